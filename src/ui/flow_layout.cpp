/*
 * Lays items out from left to right and wraps to a new row at the right edge. The same routine,
 * place, measures for heightForWidth and positions for setGeometry, so the height asked for agrees
 * with the rows made. Items that report themselves empty, such as hidden widgets, take no room.
 */
#include "ui/flow_layout.h"

#include <QWidget>
#include <algorithm>

TFlowLayout::TFlowLayout(QWidget *parent) : QLayout(parent) {}

TFlowLayout::~TFlowLayout() {
  while (QLayoutItem *item = takeAt(0)) delete item;
}

void TFlowLayout::addItem(QLayoutItem *item) { m_items.append(item); }

int TFlowLayout::count() const { return static_cast<int>(m_items.size()); }

QLayoutItem *TFlowLayout::itemAt(int index) const { return m_items.value(index); }

// The caller owns the item it gets. The null for a bad index is also what ends the destructor's
// loop.
QLayoutItem *TFlowLayout::takeAt(int index) {
  return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

Qt::Orientations TFlowLayout::expandingDirections() const { return {}; }

bool TFlowLayout::hasHeightForWidth() const { return true; }

int TFlowLayout::heightForWidth(int width) const { return place(QRect(0, 0, width, 0), true); }

QSize TFlowLayout::minimumSize() const {
  QSize size;
  for (const QLayoutItem *item : m_items)
    if (!item->isEmpty()) size = size.expandedTo(item->minimumSize());
  const QMargins m = contentsMargins();
  return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize TFlowLayout::sizeHint() const {
  int width = 0;
  int height = 0;
  int shown = 0;
  for (const QLayoutItem *item : m_items) {
    if (item->isEmpty()) continue;
    const QSize hint = item->sizeHint();
    width += hint.width();
    height = std::max(height, hint.height());
    ++shown;
  }
  const QMargins m = contentsMargins();
  return {width + std::max(shown - 1, 0) * spacing() + m.left() + m.right(),
          height + m.top() + m.bottom()};
}

void TFlowLayout::setGeometry(const QRect &rect) {
  QLayout::setGeometry(rect);
  place(rect, false);
}

int TFlowLayout::place(const QRect &rect, bool measureOnly) const {
  const QRect area = rect.marginsRemoved(contentsMargins());
  const int gap = std::max(spacing(), 0);
  int x = area.x();
  int y = area.y();
  int rowHeight = 0;
  for (QLayoutItem *item : m_items) {
    if (item->isEmpty()) continue;
    const QSize hint = item->sizeHint();
    // The first test keeps an item wider than the area from leaving an empty row above it. QRect's
    // right() is the last pixel inside, hence the + 1. In a width of 200 with a gap of 6, items 90
    // wide start at 0 and 96; the third would end at 282 and wraps.
    if (x > area.x() && x + hint.width() > area.right() + 1) {
      x = area.x();
      y += rowHeight + gap;
      rowHeight = 0;
    }
    if (!measureOnly) item->setGeometry(QRect(QPoint(x, y), hint));
    x += hint.width() + gap;
    rowHeight = std::max(rowHeight, hint.height());
  }
  const QMargins m = contentsMargins();
  // The top margin is already counted, since y started below it.
  return y + rowHeight - rect.y() + m.bottom();
}
