/*
 * Lets the user pick the first position to print on a sheet of tags. LblReportSelectFirstTag
 * builds the dialog, hands the template to Setup and waits; Setup must run before the dialog is
 * shown, because it sizes the grid and sets the start position to 0. Each press on a cell goes
 * through SelectCell, which recolours the grid and writes the position into m_definition, the copy
 * that is returned on OK.
 */
#include "ui/label_report_dialog.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/commands/print_geometry.h"
#include "core/model/grid_object.h"
#include "core/storage/rule_csv.h"
#include "core/text/number_routines.h"
#include "core/text/system_utils.h"
#include "ui/grid_view_widget.h"
#include "ui/main_window.h"
#include "ui/sheet_grid.h"

namespace {

// These are item positions inside the template line, counted from kRuleCsvSetupBase;
// RuleCsvGetItem and RuleCsvSetItem take them as their first argument.
constexpr int kSetupColumns = kRuleCsvSetupBase + 7;
constexpr int kSetupRows = kRuleCsvSetupBase + 8;
constexpr int kSetupStartLabel = kRuleCsvSetupBase + 9;
constexpr int kGridFrame = 5;
// The high byte is blue and the low byte red: 0x80 blue, 0x80 green and 0 red make teal. Read as
// red-green-blue the same number would be olive.
constexpr uint32_t kChosenColor = 0x808000;  // teal

}  // namespace

TLabelReportDlg::TLabelReportDlg(QWidget *parent) : QDialog(parent) {
  setObjectName("LabelReportDlg");
  setWindowTitle("Select First Tag");
  setModal(true);
  auto *bevel = new QFrame(this);
  bevel->setObjectName("Bevel1");
  bevel->setFrameShape(QFrame::StyledPanel);
  Label1 = new QLabel("Select the first tag to print", bevel);
  Label1->setObjectName("Label1");
  LblReportGrid = new TGridViewWidget("LblReportGrid", bevel);
  LblReportGrid->setToolTip("Click on the first tag to print");
  LblReportGrid->setShowGrid(true);
  // Without a selection Qt paints no highlight over the cells, so the cell colours alone show the
  // choice.
  LblReportGrid->setSelectionMode(QAbstractItemView::NoSelection);
  LblReportGrid->setFocusPolicy(Qt::NoFocus);
  LblReportGrid->setSizeAdjustPolicy(QAbstractScrollArea::AdjustIgnored);
  CheckBoxShowBorder = new QCheckBox("Show Border Around Tags", bevel);
  CheckBoxShowBorder->setObjectName("CheckBoxShowBorder");
  auto *inside = new QVBoxLayout(bevel);
  inside->addWidget(Label1);
  inside->addWidget(LblReportGrid, 0, Qt::AlignHCenter);
  inside->addWidget(CheckBoxShowBorder);

  OKBtn = new QPushButton("OK", this);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton("Cancel", this);
  CancelBtn->setObjectName("CancelBtn");
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(bevel);
  layout->addLayout(buttons);
  // The dialog keeps to the layout's size hint and the user can't resize it, so its size follows
  // the grid.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // The signal comes when the button goes down. SelectCell takes the column first, the reverse of
  // Qt's usual row, column order.
  connect(LblReportGrid, &QTableView::pressed, this,
          [this](const QModelIndex &cell) { SelectCell(cell.column(), cell.row()); });
}

// This body runs before QObject deletes the child widgets, so LblReportGrid is still a live
// pointer when its grid object is removed.
TLabelReportDlg::~TLabelReportDlg() { GridObjectRemove(LblReportGrid); }

void TLabelReportDlg::Setup(const std::string &definition) {
  // OK without a click therefore returns position 0, which matches the cell coloured below,
  // whatever start position the template came with.
  m_definition = RuleCsvSetItem(kSetupStartLabel, definition, "0");
  // A sheet without columns or rows has one of each.
  m_columns = std::max(1, StrToIntTolerant(RuleCsvGetItem(kSetupColumns, definition)));
  m_rows = std::max(1, StrToIntTolerant(RuleCsvGetItem(kSetupRows, definition)));
  SheetGridSetup(LblReportGrid, m_columns, m_rows, kGridFrame);
  TGridObject *grid = GridObjectOf(LblReportGrid);
  grid->SetCellColor(0, 0, kChosenColor);
}

void TLabelReportDlg::SelectCell(int column, int row) {
  // Setup can draw a smaller sheet than a caller expects, so the cell is checked against the
  // current counts; one outside them leaves the choice unchanged.
  if (column < 0 || row < 0 || column >= m_columns || row >= m_rows) return;
  TSheetGeometry sheet;
  sheet.Columns = m_columns;
  sheet.Rows = m_rows;
  // Positions start at 0 and run down the columns: with 3 columns and 10 rows, column 1, row 2 is
  // 1 * 10 + 2 = 12.
  const int chosen = sheet.Position(column, row);
  SheetGridShowFirst(LblReportGrid, m_columns, m_rows, chosen, kChosenColor);
  m_definition = RuleCsvSetItem(kSetupStartLabel, m_definition, StrFromInt(chosen));
}

// The border choice is stored only on OK, so Cancel leaves the sheet's setting as it was. The
// definition is read before result is written, so both may be the same string.
bool LblReportSelectFirstTag(const std::string &definition, std::string &result) {
  TLabelReportDlg dialog(MainForm());
  dialog.Setup(definition);
  const bool ok = dialog.exec() == QDialog::Accepted;
  if (ok) LabelSheet().ShowBorders = dialog.CheckBoxShowBorder->isChecked();
  result = ok ? dialog.Definition() : std::string();
  return ok;
}
