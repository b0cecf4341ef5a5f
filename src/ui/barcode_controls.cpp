/*
 * Draws barcodes for two controls, one placed on forms and one for report pages. A control fills a
 * TBarcodeDrawContext with resolution, origin, size and colours; DrawSymbol then picks the layout
 * for the type, which records drawing steps in the context, and PaintBarcodeSteps replays them on
 * a painter. With no painter the layout still runs, so the symbol's size can be learned without
 * drawing. TPrintBarcode takes on that size and can be dragged with the mouse, while TQRBarcode
 * keeps its place and draws at a position worked out for the page.
 */
#include "ui/barcode_controls.h"

#include <QFont>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QRubberBand>
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace {

// A text cell of the digits' face is this much taller than its em: the
// layouts give the cell's height, a QFont takes the em's.
constexpr double kDigitFontCellPerEm = (1854.0 + 434.0) / 2048.0;
constexpr double kEanMagnificationLeast = 0.8;
constexpr double kEanMagnificationMost = 2.0;
constexpr double kCode128MagnificationLeast = 0.2;
constexpr double kCode128MagnificationMost = 1.25;
// How near an edge the pointer grabs it, and the smallest rectangle a drag
// may leave.
constexpr int kGrab = 3;
// A side must be longer than this, so 9 pixels is the shortest accepted.
constexpr int kLeastDragSize = 8;

// Goes through fromRgba because QColor's constructor from a plain number drops the alpha value.
QColor rgbColor(uint32_t rgba) { return QColor::fromRgba(rgba); }

// A null surface means layout only; the caller still gets the results in the context.
void paintIf(TBarcodeDrawContext &context, QPainter *surface) {
  if (surface) PaintBarcodeSteps(context, *surface);
}

// QPagedPaintDevice is the base of both QPrinter and QPdfWriter, so PDF output counts as a
// printer.
bool isPrinter(QPaintDevice *device) {
  return device != nullptr && dynamic_cast<QPagedPaintDevice *>(device) != nullptr;
}

// The types whose width and height TPrintBarcode::DrawBarcode converts to the target's resolution
// when auto sizing is on.
bool scalesWithTarget(TBarCodeType type) {
  return type == TBarCodeType::Code39 || type == TBarCodeType::Interleaved2Of5 ||
         type == TBarCodeType::ITF14;
}

std::string firstCharacters(const std::string &text) {
  return text.substr(0, std::min(text.size(), kBarcodeMaxTextLength));
}

// Rounds to a thousandth of an inch: 100 pixels at 96 ppi are 1.0417, returned as 1.042. toPixels
// turns that into 100.03 and rounds it back to 100. A resolution of zero or less gives 0 instead
// of a division by zero.
double toInches(int pixels, int ppi) {
  return ppi > 0 ? std::nearbyint(pixels / double(ppi) * 1000.0) / 1000.0 : 0.0;
}

int toPixels(double inches, int ppi) { return static_cast<int>(std::nearbyint(ppi * inches)); }

}  // namespace

// --- The painters ---------------------------------------------------------------

void DrawCode39(TBarcodeDrawContext &context, QPainter *surface, const std::string &text) {
  BarcodeLayoutCode39(context, text);
  paintIf(context, surface);
}

void DrawInterleaved2Of5(TBarcodeDrawContext &context, QPainter *surface, const std::string &text) {
  BarcodeLayoutInterleaved2Of5(context, text);
  paintIf(context, surface);
}

void DrawITF14(TBarcodeDrawContext &context, QPainter *surface, const std::string &text) {
  BarcodeLayoutITF14(context, text);
  paintIf(context, surface);
}

void DrawPostNet(TBarcodeDrawContext &context, QPainter *surface, TBarCodeType type,
                 const std::string &text) {
  BarcodeLayoutPostNet(context, type, text);
  paintIf(context, surface);
}

void DrawFIM(TBarcodeDrawContext &context, QPainter *surface, char letter) {
  BarcodeLayoutFIM(context, letter);
  paintIf(context, surface);
}

void DrawEAN(TBarcodeDrawContext &context, QPainter *surface, const std::string &text) {
  BarcodeLayoutEAN(context, text);
  paintIf(context, surface);
}

void DrawCode128(TBarcodeDrawContext &context, QPainter *surface, const std::string &text,
                 bool ean128) {
  BarcodeLayoutCode128(context, text, ean128);
  paintIf(context, surface);
}

// Rectangles of one colour go out together, one fill for a run of them, which
// a PDF page takes as one path. A space that lies on a background already
// painted, right of every bar painted since, is left out: the picture is
// the same.
void PaintBarcodeSteps(const TBarcodeDrawContext &context, QPainter &surface) {
  const QColor bar = rgbColor(context.iBarRgb);
  const QColor background = rgbColor(context.iBackgroundRgb);
  // Paired with restore at the end, so the caller's pen, brush and font come back unchanged.
  surface.save();
  surface.setPen(Qt::NoPen);
  QFont digitFont(kBarcodeDigitFontFamily);
  digitFont.setStyleHint(QFont::SansSerif);
  digitFont.setBold(true);
  const int cell = context.iDigitCellHeight;
  // A cell height of 20 gives 20 / 1.117 = 17.9, so 18 pixels. The floor of 1 is there because Qt
  // refuses a pixel size of zero.
  digitFont.setPixelSize(std::max(1, int(std::lround(cell / kDigitFontCellPerEm))));
  surface.setFont(digitFont);
  const QFontMetrics metrics = surface.fontMetrics();

  std::vector<QRect> run;
  bool runIsBar = false;
  // Paints the waiting rectangles in their common colour. Whatever draws directly on the surface
  // must call this first, or older rectangles would land on top of it.
  const auto flush = [&] {
    if (run.empty()) return;
    surface.setBrush(runIsBar ? bar : background);
    surface.drawRects(run.data(), static_cast<int>(run.size()));
    run.clear();
  };
  const auto add = [&](bool isBar, const QRect &area) {
    // A change of colour ends the run, which keeps the painting order where bars and background
    // overlap.
    if (isBar != runIsBar) flush();
    runIsBar = isBar;
    run.push_back(area);
  };
  QRect painted;            // the last background painted
  int barsRight = INT_MIN;  // the right edge of the bars painted on it
  for (const TBarcodeDrawOp &op : context.ops) {
    // Right and bottom lie just outside the area: left 10 and right 13 cover three pixels.
    const QRect area(op.left, op.top, op.right - op.left, op.bottom - op.top);
    switch (op.step) {
      case TBarcodeStep::Bar:
        add(true, area);
        barsRight = std::max(barsRight, op.right);
        break;
      case TBarcodeStep::Background:
        // With a background from 0 to 100 and a bar from 10 to 13, barsRight is 13. A space
        // starting at 13 is skipped, being background already; one starting at 5 is painted, as it
        // may cover the bar.
        if (painted.contains(area) && op.left >= barsRight) break;
        add(false, area);
        painted = area;
        // The new background covers the earlier bars inside its area, so they no longer matter for
        // spaces within it.
        barsRight = INT_MIN;
        break;
      case TBarcodeStep::Digit: {
        flush();
        // Written on its own background-coloured cell, its top-left at the point.
        const QString digit(QChar::fromLatin1(op.cDigit));
        const QRect textCell(op.left, op.top, metrics.horizontalAdvance(digit), cell);
        surface.fillRect(textCell, background);
        surface.setPen(rgbColor(context.iFontRgb));
        surface.drawText(textCell, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, digit);
        surface.setPen(Qt::NoPen);
        // Forgets the background, as the digit has been drawn over part of the surface. An empty
        // QRect contains nothing, so the next space is painted in any case.
        painted = QRect();
        break;
      }
      case TBarcodeStep::Outline:
        flush();
        surface.setPen(bar);
        surface.setBrush(background);
        // With a one-pixel pen drawRect reaches one pixel beyond the given width and height, so 1
        // is taken off to keep the outline inside the area.
        surface.drawRect(op.left, op.top, area.width() - 1, area.height() - 1);
        surface.setPen(Qt::NoPen);
        painted = QRect();
        break;
    }
  }
  // The last run has no later step to push it out.
  flush();
  surface.restore();
}

// --- What both controls share ----------------------------------------------------

TBarcodeControl::TBarcodeControl(QWidget *parent, const char *text, TBarCodeType type,
                                 int leastWidth)
    : QWidget(parent), m_text(text), m_type(type) {
  resize(std::max(width(), leastWidth), height());
}

// The text is cut to kBarcodeMaxTextLength. As in the other setters, the value is stored before
// SettingChanged, because TPrintBarcode lays the symbol out from within that call.
void TBarcodeControl::SetText(const std::string &text) {
  m_text = firstCharacters(text);
  SettingChanged();
}

void TBarcodeControl::SetBarCodeType(TBarCodeType type) {
  m_type = type;
  SettingChanged();
}

void TBarcodeControl::SetClearZone(bool on) {
  m_clearZone = on;
  SettingChanged();
}

void TBarcodeControl::SetBarColor(const QColor &color) {
  m_barColor = color;
  SettingChanged();
}

void TBarcodeControl::SetColor(const QColor &color) {
  m_color = color;
  SettingChanged();
}

// Encodes the current text afresh, so the answer cannot lag behind a changed text or type.
std::string TBarcodeControl::Warning() const {
  return BarcodeWarning(BarcodeEncode(m_type, m_text));
}

void TBarcodeControl::FillSettings(TBarcodeDrawContext &context) const {
  context.iBarRgb = m_barColor.rgba();
  context.iBackgroundRgb = m_color.rgba();
  // The digits follow the widget's palette, not the bar colour.
  context.iFontRgb = palette().color(QPalette::WindowText).rgba();
  context.ClearZone = m_clearZone;
}

void TBarcodeControl::DrawSymbol(TBarcodeDrawContext &c, QPainter *surface) const {
  // Text with characters the type cannot encode gets an outline in place of a symbol, so a wrong
  // code is not drawn. The check uses the same encoder as Warning.
  if (!BarcodeEncode(m_type, m_text).sUnencodable.empty()) {
    BarcodeLayoutOutline(c);
    paintIf(c, surface);
    return;
  }
  const std::string &text = m_text;
  switch (m_type) {
    case TBarCodeType::Code39:
      DrawCode39(c, surface, text);
      break;
    case TBarCodeType::Interleaved2Of5:
      DrawInterleaved2Of5(c, surface, text);
      break;
    case TBarCodeType::Code128:
    case TBarCodeType::EAN128:
      DrawCode128(c, surface, text, m_type == TBarCodeType::EAN128);
      break;
    case TBarCodeType::PostNet:
    case TBarCodeType::PostnetZip:
    case TBarCodeType::PostNetZipPlus4:
    case TBarCodeType::Postnet11:
      DrawPostNet(c, surface, m_type, text);
      break;
    case TBarCodeType::EAN:
    case TBarCodeType::EAN8:
    case TBarCodeType::EAN13:
      DrawEAN(c, surface, text);
      break;
    case TBarCodeType::ITF14:
      DrawITF14(c, surface, text);
      break;
    case TBarCodeType::FIMA:
    case TBarCodeType::FIMB:
    case TBarCodeType::FIMC:
      // Turns the type into its letter: FIMB is one past FIMA and gives 'B'. This relies on the
      // three types standing next to each other in the enum.
      DrawFIM(c, surface, static_cast<char>('A' + (int(m_type) - int(TBarCodeType::FIMA))));
      break;
  }
}

void TBarcodeControl::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  // The painter's device is this widget, which DrawBarcode recognises as its own surface; 0 asks
  // for the screen's resolution.
  DrawBarcode(&painter, 0);
}

// --- TPrintBarcode -----------------------------------------------------------------

TPrintBarcode::TPrintBarcode(QWidget *parent)
    : TBarcodeControl(parent, "1234", TBarCodeType::Interleaved2Of5, 100) {
  // Needed for mouseMoveEvent to set the pointer shape while no button is down.
  setMouseTracking(true);
}

// The screen barcode draws at once, when it is on screen.
void TPrintBarcode::SettingChanged() {
  // With a null painter the control takes the symbol's new size at once and asks for a repaint.
  if (parentWidget() != nullptr && isVisible()) DrawBarcode(nullptr, 0);
}

void TPrintBarcode::SetBarCodeType(TBarCodeType type) {
  // Set before the base call, which leads to a layout that reads m_autoSizing. The range test
  // depends on the order of the enum, and the flag stays on when another type is chosen later.
  if (type >= TBarCodeType::PostNet && type <= TBarCodeType::Postnet11) m_autoSizing = true;
  TBarcodeControl::SetBarCodeType(type);
}

// Clamps to the limits of the current type, so the type has to be set first: 3.0 becomes 2.0 for
// EAN, and 0.1 becomes 0.2 for Code 128. For other types the call changes nothing and does not
// redraw.
void TPrintBarcode::SetMagnification(double value) {
  switch (BarCodeType()) {
    case TBarCodeType::EAN:
    case TBarCodeType::EAN8:
    case TBarCodeType::EAN13:
      m_magnification = std::clamp(value, kEanMagnificationLeast, kEanMagnificationMost);
      break;
    case TBarCodeType::Code128:
    case TBarCodeType::EAN128:
      m_magnification = std::clamp(value, kCode128MagnificationLeast, kCode128MagnificationMost);
      break;
    default:
      return;
  }
  SettingChanged();
}

double TPrintBarcode::HeightInInches() const { return toInches(height(), logicalDpiY()); }
double TPrintBarcode::WidthInInches() const { return toInches(width(), logicalDpiX()); }
double TPrintBarcode::TopInInches() const { return toInches(y(), logicalDpiY()); }
double TPrintBarcode::LeftInInches() const { return toInches(x(), logicalDpiX()); }
void TPrintBarcode::SetHeightInInches(double inches) {
  // Resizes in whole pixels and keeps the width: 1.5 inches at 96 ppi give 144.
  resize(width(), toPixels(inches, logicalDpiY()));
}
void TPrintBarcode::SetWidthInInches(double inches) {
  resize(toPixels(inches, logicalDpiX()), height());
}
void TPrintBarcode::SetTopInInches(double inches) { move(x(), toPixels(inches, logicalDpiY())); }
void TPrintBarcode::SetLeftInInches(double inches) { move(toPixels(inches, logicalDpiX()), y()); }

void TPrintBarcode::DataChange() {
  // Without a source, a field name or a matching field the present text stays.
  if (m_dataField.empty() || m_dataSource == nullptr || !m_dataSource->HasField(m_dataField))
    return;
  SetText(
      BarcodePadBoundText(BarCodeType(), firstCharacters(m_dataSource->FieldText(m_dataField))));
}

void TPrintBarcode::DrawBarcode(QPainter *target, int ppi) {
  // Own surface means the control itself, painted now or, with a null target, later. A foreign
  // target needs an origin and must not change the control's size.
  const bool own = target == nullptr || target->device() == this;
  QPaintDevice *device = own ? nullptr : target->device();
  const int screenPpi = logicalDpiX();
  TBarcodeDrawContext c;
  c.bOwnSurface = own;
  // A ppi below 5 stands for "not given". For a printer both values are then replaced by the
  // device's own, which may differ between the axes.
  c.iPpiX = ppi < 5 ? screenPpi : ppi;
  c.iPpiY = c.iPpiX;
  if (isPrinter(device)) {
    c.iPpiX = device->logicalDpiX();
    c.iPpiY = device->logicalDpiY();
  }
  if (!own) {
    c.iOriginX = x();
    c.iOriginY = y();
    if (m_autoPosition) {
      // Keeps the position in inches: x = 96 on a 96 ppi screen becomes 600 on a 600 ppi printer.
      c.iOriginX = static_cast<int>(double(c.iPpiX) * x() / screenPpi);
      c.iOriginY = static_cast<int>(double(c.iPpiY) * y() / screenPpi);
    }
  }
  c.iWidth = c.iControlWidth = width();
  c.iHeight = c.iControlHeight = height();
  // iWidth and iHeight are scaled for the target, while iControlWidth and iControlHeight stay in
  // the control's own pixels.
  if (m_autoSizing && scalesWithTarget(BarCodeType())) {
    c.iWidth = static_cast<int>(double(c.iPpiX) * width() / screenPpi);
    c.iHeight = static_cast<int>(double(c.iPpiY) * height() / screenPpi);
  }
  FillSettings(c);
  c.Magnification = m_magnification;
  c.AutoSizing = m_autoSizing;
  c.AutoPosition = m_autoPosition;

  // Comes after the context is complete, and before the new control size is read from it below.
  DrawSymbol(c, target);

  if (!own) return;
  // The control follows its symbol's size; without a painter the new
  // picture comes with the next paint.
  const int newWidth = c.iNewControlWidth >= 0 ? c.iNewControlWidth : width();
  const int newHeight = c.iNewControlHeight >= 0 ? c.iNewControlHeight : height();
  if (newWidth != width() || newHeight != height()) resize(newWidth, newHeight);
  if (target == nullptr) update();
}

void TPrintBarcode::setCursorByPlace(QPoint at) {
  const int x = at.x(), y = at.y();
  // The bottom zone begins a little inside the edge: at a height of 50, 46 - y < 3 holds from y =
  // 44 down. The right side is measured in the same way.
  const bool nearBottom = height() - 4 - y < kGrab;
  Qt::CursorShape shape = Qt::ArrowCursor;
  if (x < kGrab)
    shape = y < kGrab ? Qt::SizeFDiagCursor : nearBottom ? Qt::SizeBDiagCursor : Qt::SizeHorCursor;
  else if (width() - 4 - x < kGrab)
    shape = y < 2 ? Qt::SizeBDiagCursor : nearBottom ? Qt::SizeFDiagCursor : Qt::SizeHorCursor;
  else if (y < 2 || nearBottom)
    shape = Qt::SizeVerCursor;
  setCursor(shape);
}

void TPrintBarcode::mousePressEvent(QMouseEvent *event) {
  // Sent before the test, so listeners hear of presses on a control that cannot be moved too.
  emit MouseDown(event);
  if (!m_movable) return;
  const QPoint at = event->position().toPoint();
  m_dragLeft = at.x() < kGrab;
  m_dragTop = at.y() < kGrab;
  m_dragBottom = height() - 4 - at.y() < kGrab;
  m_dragRight = width() - 4 - at.x() < kGrab;
  // Two edge flags together mean a corner; with none set the drag moves the whole control.
  m_dragMove = !m_dragLeft && !m_dragTop && !m_dragBottom && !m_dragRight;
  m_pressPoint = at;
  m_startRect = geometry();
  m_newRect = m_startRect;
  // The band belongs to the parent, so it can reach beyond this control. Without a parent there is
  // no band, but the drag still works.
  if (parentWidget() != nullptr) m_band = new QRubberBand(QRubberBand::Rectangle, parentWidget());
  m_dragging = true;
}

void TPrintBarcode::mouseMoveEvent(QMouseEvent *event) {
  emit MouseMove(event);
  const QPoint at = event->position().toPoint();
  if (!m_movable) return;
  if (!m_dragging) {
    setCursorByPlace(at);
    return;
  }
  // The control stays put until the release, so positions inside it can be compared with the press
  // point throughout the drag.
  const int dx = at.x() - m_pressPoint.x();
  const int dy = at.y() - m_pressPoint.y();
  // Edges as left, top, right, bottom with right and bottom just outside.
  int left = m_startRect.x(), top = m_startRect.y();
  int right = left + m_startRect.width(), bottom = top + m_startRect.height();
  // Moving both edges keeps the size; moving one changes it. With dx = 10 a control 100 wide
  // becomes 90 by its left edge and 110 by its right.
  if (m_dragLeft || m_dragMove) left += dx;
  if (m_dragRight || m_dragMove) right += dx;
  if (m_dragTop || m_dragMove) top += dy;
  if (m_dragBottom || m_dragMove) bottom += dy;
  m_newRect = QRect(left, top, right - left, bottom - top);
  if (m_band == nullptr) return;
  // Edges dragged past each other give a negative size, which fails this test as well. A hidden
  // band shows that a release now would change nothing.
  if (m_newRect.width() > kLeastDragSize && m_newRect.height() > kLeastDragSize) {
    m_band->setGeometry(m_newRect);
    m_band->show();
  } else {
    m_band->hide();
  }
}

void TPrintBarcode::mouseReleaseEvent(QMouseEvent *event) {
  if (m_dragging) {
    if (m_newRect.width() > kLeastDragSize && m_newRect.height() > kLeastDragSize) {
      hide();
      setGeometry(m_newRect);
      show();
    }
    delete m_band;
    m_dragging = m_dragLeft = m_dragTop = m_dragRight = m_dragBottom = m_dragMove = false;
  }
  // Sent last, so listeners already see the new geometry.
  emit MouseUp(event);
}

// --- TQRBarcode --------------------------------------------------------------------

TQRBarcode::TQRBarcode(QWidget *parent)
    : TBarcodeControl(parent, "12", TBarCodeType::Code39, 120) {}

// Remembers whether the field can be read, so Print need not ask again. It has to run again after
// the data set or field name changes; SetDataField, Loaded and Prepare do so.
void TQRBarcode::bindField() {
  m_bound = m_dataSet != nullptr && !m_dataField.empty() && m_dataSet->HasField(m_dataField);
}

void TQRBarcode::SetDataField(const std::string &name) {
  m_dataField = name;
  bindField();
}

void TQRBarcode::Loaded() { bindField(); }
void TQRBarcode::Prepare() { bindField(); }

void TQRBarcode::Print(double bandX, double bandY) {
  // Without a printer or an active painter there is nothing to draw on, and the text is left as it
  // was.
  if (m_printer == nullptr || m_printer->Canvas() == nullptr) return;
  if (m_bound)
    SetText(BarcodePadBoundText(BarCodeType(), firstCharacters(m_dataSet->FieldText(m_dataField))));
  const TQRReportPrinter &p = *m_printer;
  // m_size is relative to the band, so the band's offset is added first. Width and height are then
  // taken between two converted edges, so the right and bottom edges land exactly where the
  // printer maps them.
  const double left = m_size.left() + bandX;
  const double top = m_size.top() + bandY;
  // The control keeps its own place: the page's place goes to this draw only.
  const QRect place(p.X(left), p.Y(top), p.X(left + m_size.width()) - p.X(left),
                    p.Y(top + m_size.height()) - p.Y(top));
  // The ppi of 0 is a placeholder: drawAt sees the printer's own canvas and takes the resolution
  // from its device.
  drawAt(m_printer->Canvas(), 0, place);
}

void TQRBarcode::DrawBarcode(QPainter *target, int ppi) { drawAt(target, ppi, geometry()); }

void TQRBarcode::drawAt(QPainter *target, int ppi, const QRect &place) {
  const bool own = target == nullptr || target->device() == this;
  TBarcodeDrawContext c;
  c.bOwnSurface = own;
  c.bReportBarcode = true;
  c.iPpiX = c.iPpiY = ppi < 5 ? logicalDpiX() : ppi;
  QPaintDevice *device = own ? nullptr : target->device();
  // Another painter, such as one for a preview, keeps the ppi it was called with.
  if (device != nullptr && m_printer != nullptr && target == m_printer->Canvas()) {
    c.iPpiX = device->logicalDpiX();
    c.iPpiY = device->logicalDpiY();
  }
  if (!own) {
    c.iOriginX = place.x();
    c.iOriginY = place.y();
  }
  // Taken as they are, since place is already in the target's units.
  c.iWidth = c.iControlWidth = place.width();
  c.iHeight = c.iControlHeight = place.height();
  FillSettings(c);
  DrawSymbol(c, target);
  // Unlike TPrintBarcode, the control does not take on the symbol's size; it just asks for a
  // repaint.
  if (target == nullptr) update();
}
