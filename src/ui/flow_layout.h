#pragma once
// A row of controls that wraps onto further rows when the window is too
// narrow for it, so that a window of many buttons fits a small screen (or a
// large scale) with every button shown. Each control takes its size hint;
// the rows start at the left.

#include <QLayout>
#include <QList>

class TFlowLayout : public QLayout {
 public:
  explicit TFlowLayout(QWidget *parent = nullptr);
  ~TFlowLayout() override;
  TFlowLayout(const TFlowLayout &) = delete;
  TFlowLayout &operator=(const TFlowLayout &) = delete;

  void addItem(QLayoutItem *item) override;
  int count() const override;
  QLayoutItem *itemAt(int index) const override;
  QLayoutItem *takeAt(int index) override;
  Qt::Orientations expandingDirections() const override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int width) const override;
  // The widest control: the narrowest the row can be.
  QSize minimumSize() const override;
  // Every control on one row.
  QSize sizeHint() const override;
  void setGeometry(const QRect &rect) override;

 private:
  // Places the controls in the rectangle (or only measures); the height used.
  int place(const QRect &rect, bool measureOnly) const;

  QList<QLayoutItem *> m_items;
};
