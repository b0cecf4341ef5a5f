/*
 * Builds the colour legend of the rack highlight and refills it whenever it is shown.
 * ShowRackHighlight takes the group values in the order the rack drawing met them, since a value's
 * place in that order picks its colour, then paints the swatches, writes the values beside them
 * and hides the rows left over. The dialog is made on the first request and kept, with the last
 * colours and texts still in it, so the rows are written anew on each showing.
 */
#include "ui/rack_highlight_dialog.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/commands/rack_colours.h"
#include "core/guide/country_switch.h"
#include "core/text/ini_globals.h"
#include "core/text/number_routines.h"
#include "platform/ansi_text.h"
#include "platform/string_list.h"
#include "ui/grid_view_widget.h"
#include "ui/main_window.h"

namespace {

constexpr const char *kSwatchHint =
    "Click to select background color used when displaying wines from a cellar";
// The group that stands for every year before this one.
constexpr const char *kPastYearGroup = "0";
constexpr uint32_t kOtherColor = 0;

// Guarded: the pointer turns null when the main window destroys the dialog with its other
// children, and the next request then makes a new one.
QPointer<TRackHighlight> &form() {
  static QPointer<TRackHighlight> dialog;
  return dialog;
}

QLabel *makeSwatch(QWidget *parent, int index) {
  auto *swatch = new QLabel(parent);
  swatch->setObjectName(QStringLiteral("RackColor%1").arg(index));
  swatch->setToolTip(QString::fromLatin1(kSwatchHint));
  swatch->setAutoFillBackground(true);
  swatch->setFrameShape(QFrame::Box);
  // A square as tall as a line of text, at any resolution.
  const int side = std::max(20, swatch->fontMetrics().height());
  swatch->setFixedSize(side, side);
  return swatch;
}

// The colour is kept twice, converted to a Qt colour in the palette and unconverted in a property,
// from which RackHighlightSwatchColor reads it back.
void paintSwatch(QLabel *swatch, uint32_t colour) {
  QPalette palette = swatch->palette();
  palette.setColor(QPalette::Window, gridColorToQColor(colour));
  swatch->setPalette(palette);
  swatch->setProperty("windowsColour", static_cast<uint>(colour));
}

}  // namespace

TRackHighlight::TRackHighlight(QWidget *parent) : QDialog(parent) {
  setObjectName("RackHighlight");
  setModal(true);
  Panel1 = new QFrame(this);
  Panel1->setObjectName("Panel1");
  auto *rows = new QGridLayout(Panel1);
  // Runs up to and including kRows, for the extra swatch beside "Other"; the value labels below
  // stop one earlier.
  for (int k = 0; k <= kRows; ++k) {
    RackColor[static_cast<size_t>(k)] = makeSwatch(Panel1, k);
    rows->addWidget(RackColor[static_cast<size_t>(k)], k, 0);
  }
  for (int k = 0; k < kRows; ++k) {
    auto *label = new QLabel(QStringLiteral("Color"), Panel1);
    label->setObjectName(QStringLiteral("RackHighlight%1").arg(k));
    RackHighlight[static_cast<size_t>(k)] = label;
    rows->addWidget(label, k, 1);
  }
  Label7 = new QLabel(QStringLiteral("Other"), Panel1);
  Label7->setObjectName("Label7");
  rows->addWidget(Label7, kRows, 1);
  rows->setColumnStretch(1, 1);
  Button1 = new QPushButton(QStringLiteral("OK"), this);
  Button1->setObjectName("Button1");
  Button1->setDefault(true);
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(Panel1);
  layout->addWidget(Button1, 0, Qt::AlignRight);
  // The window takes its size from its visible contents, so it shrinks and grows with the rows
  // hidden or shown.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

TRackHighlight *RackHighlightForm() {
  if (!form()) form() = new TRackHighlight(MainForm());
  return form();
}

uint32_t RackHighlightSwatchColor(const QLabel *swatch) {
  return swatch->property("windowsColour").toUInt();
}

void ShowRackHighlight(const std::string &caption, const std::string &mode, bool yearGroups) {
  if (mode.empty()) return;
  TRackHighlight *dialog = RackHighlightForm();
  const TStringList groups = RackGroupList();
  // Only this copy is sorted; groups must keep its order, because the colours are looked up by it.
  TStringList shown = groups;
  dialog->setWindowTitle(AnsiToQString(caption));
  for (int k = 0; k < TRackHighlight::kRows; ++k)
    paintSwatch(dialog->RackColor[static_cast<size_t>(k)], RackHighlightColors(k));
  paintSwatch(dialog->RackColor[TRackHighlight::kRows], kOtherColor);
  if (yearGroups) {
    // In text order: "0" (the years gone by) first.
    std::sort(shown.begin(), shown.end());
  }
  for (int k = 0; k < TRackHighlight::kRows; ++k) {
    QLabel *label = dialog->RackHighlight[static_cast<size_t>(k)];
    std::string value = k < shown.Count() ? shown[k] : std::string();
    // With the groups met as 2027, 0, 2025 the rows read 0, 2025, 2027 and take colours 1, 2 and
    // 0.
    if (yearGroups && k < shown.Count()) {
      // Each year keeps the colour of its place in the list as it was met.
      paintSwatch(dialog->RackColor[static_cast<size_t>(k)],
                  RackHighlightColors(groups.IndexOf(value)));
      // Sorting has put "0" in the first row if it is there at all. In 2025 that row reads "Before
      // 2025".
      if (k == 0 && value == kPastYearGroup) value = "Before " + StrFromInt(Ini().IniThisYear);
    } else if (mode == "Country" && !value.empty()) {
      value = IniCountryCodeToName(value);
    }
    label->setText(AnsiToQString(value));
  }
  for (int k = 0; k < TRackHighlight::kRows; ++k) {
    // The first row stays, blank, even when no group was met; three groups show rows 0 to 2.
    const bool visible = k == 0 || k < groups.Count();
    dialog->RackColor[static_cast<size_t>(k)]->setVisible(visible);
    dialog->RackHighlight[static_cast<size_t>(k)]->setVisible(visible);
  }
  dialog->exec();
}
