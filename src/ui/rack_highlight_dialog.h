#pragma once
// The legend of the rack highlight, TRackHighlight: which colour stands for
// which country, region, varietal or year while the racks are highlighted by
// that attribute of their wines. Eight rows of a colour swatch and its value,
// and a ninth, "Other", for the wines beyond the eighth value. Made on first
// use and kept for the run.

#include <QDialog>
#include <array>
#include <string>

class QLabel;
class QPushButton;
class QFrame;

class TRackHighlight : public QDialog {
  Q_OBJECT

 public:
  explicit TRackHighlight(QWidget *parent = nullptr);

  static constexpr int kRows = 8;
  QFrame *Panel1;
  // RackColor0 .. RackColor8: the swatches (8 is "Other").
  std::array<QLabel *, kRows + 1> RackColor{};
  // RackHighlight0 .. RackHighlight7: the values.
  std::array<QLabel *, kRows> RackHighlight{};
  QLabel *Label7;
  QPushButton *Button1;
};

// The dialog, made when first asked for.
TRackHighlight *RackHighlightForm();
// Fills the legend from the highlight groups met by the last rack drawing
// and shows it modally under the caption; nothing for a blank mode. For the
// mode "Country" the values show as country names; with yearGroups the
// values are years, sorted, the first "Before " and this year when it
// stands for the years gone by.
void ShowRackHighlight(const std::string &caption, const std::string &mode, bool yearGroups);
// The swatch's colour as the legend shows it (Windows colour value).
uint32_t RackHighlightSwatchColor(const QLabel *swatch);
