/*
 * Runs the modal rack view for one wine. RackViewShow puts a copy of the wine into the wizard's
 * state, draws the default rack and opens the dialog; the dialog's handlers hold no data of their
 * own but work on TagWizard(). The state therefore has to be reset and filled before the dialog
 * runs. After OK the copy is compared with the caller's wine and written if it differs, and the
 * state is reset again whatever the answer was.
 */
#include "ui/rack_view_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/model/cellar_field_access.h"
#include "core/storage/cellar_records.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/cellar_store.h"
#include "core/storage/image_threads.h"
#include "core/storage/rack_placement.h"
#include "core/storage/tag_wizard.h"
#include "core/text/ini_globals.h"
#include "core/text/run_log.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"
#include "ui/main_window.h"
#include "ui/rack_grid.h"

namespace {

// The double click of a rack grid: on a cell, that cell; on a heading, the
// position the pointer left in the wizard's state.
void doubleClickOn(TRackGridWidget *grid, TRackRecord &rack) {
  // The grid is the context of the connections, so they end with it. The rack is captured by
  // reference and has to outlive them.
  QObject::connect(grid, &QAbstractItemView::doubleClicked, grid,
                   [grid, &rack](const QModelIndex &index) {
                     // The cell clicked, wherever the pointer was seen last.
                     const QPoint at = grid->gridPosition(grid->visualRect(index).center());
                     // visualRect counts from the viewport, the wizard's MouseX and MouseY from
                     // the grid's corner with its headings; gridPosition converts. They are set
                     // before RackGridDblClick, which is handed only the rack.
                     TagWizard().MouseX = at.x();
                     TagWizard().MouseY = at.y();
                     RackGridDblClick(rack);
                   });
  // A double click on a header does not raise the view's doubleClicked, so both headers are
  // connected themselves. The section number is not used.
  for (QHeaderView *header : {grid->horizontalHeader(), grid->verticalHeader()})
    QObject::connect(header, &QHeaderView::sectionDoubleClicked, grid,
                     [&rack](int) { RackGridDblClick(rack); });
}

}  // namespace

TRackViewDialog::TRackViewDialog(QWidget *parent) : QDialog(parent) {
  setObjectName("RackViewDialog");
  setWindowTitle("Tags & Racks");
  setModal(true);
  PopUpRackNameComboBox = new QComboBox(this);
  PopUpRackNameComboBox->setObjectName("PopUpRackNameComboBox");
  PopUpRackNameComboBox->setMinimumContentsLength(24);
  RackMaturity = new QToolButton(this);
  RackMaturity->setObjectName("RackMaturity");
  RackMaturity->setText("Maturity");
  RackMaturity->setToolTip("Colour the bottles by their maturity");
  RackMaturity->setCheckable(true);
  RackMaturity->setChecked(Ini().inisRackShowMaturity == "Y");
  PanelRack = new TRackGridPanel(this);
  Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  auto *top = new QHBoxLayout();
  top->addWidget(new QLabel("Rack:", this));
  top->addWidget(PopUpRackNameComboBox);
  top->addWidget(RackMaturity);
  top->addStretch(1);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(PanelRack, 1);
  layout->addWidget(Buttons);
  connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(RackMaturity, &QToolButton::clicked, this, [this] {
    DoTagDialogRackMaturityClick();
    // The click has already toggled the button; it is set again from the setting so that the two
    // agree. setChecked does not raise clicked, so this does not call itself.
    RackMaturity->setChecked(Ini().inisRackShowMaturity == "Y");
  });
  doubleClickOn(PanelRack->RackLeftGrid, TagWizard().LeftRack);
  resize(760, 560);
}

void TRackViewDialog::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  // Not again when the window system shows it once more (restored).
  if (event->spontaneous()) return;
  // Scrolling depends on how many rows and columns fit, which is known once the dialog has its
  // size; RackViewShow therefore leaves the first scroll to this event.
  TTagWizardState &w = TagWizard();
  RackScrollToWine(w.LeftRack, w.Record);
}

bool RackViewShow(TCellar &record) {
  LogLine("> RackViewShow " + CellarFullWineName(record));
  ResetTagWizard();
  // Label pictures shown while the wizard is up show blank and fetch nothing.
  TagWizardSetRunning(true);
  TagCopySettings();
  TTagWizardState &w = TagWizard();
  // A copy: the caller's record stays as it was on Cancel and when the write fails.
  w.Record = record;
  TRackViewDialog dialog(MainForm());
  RackLoadRackNameList();
  QComboBox *names = dialog.PopUpRackNameComboBox;
  for (int i = 0; i < Ini().inisCellarRackNameList.Count(); ++i)
    names->addItem(AnsiToQString(Ini().inisCellarRackNameList[i]));
  const std::string first = RackDefaultRackName();
  RackDisplayRack(w.LeftRack, first, false);
  // The search ignores case and gives -1 for a name not in the list, which becomes the first
  // entry.
  names->setCurrentIndex(
      std::max(names->findText(AnsiToQString(w.LeftRack.RackName), Qt::MatchFixedString), 0));
  // Connected after the list is filled and the first name chosen, since both would raise the
  // signal and draw the rack again, with write-back.
  QObject::connect(names, &QComboBox::currentTextChanged, &dialog, [](const QString &name) {
    TTagWizardState &w = TagWizard();
    RackDisplayRack(w.LeftRack, QStringToAnsi(name), true);
    RackScrollToWine(w.LeftRack, w.Record);
  });
  const bool ok = dialog.exec() == QDialog::Accepted;
  bool written = false;
  if (ok && !IOCellarIsReadOnly()) {
    RackWriteDisplayedRack(w.LeftRack);
    TCellar stored;
    const int index = record.wRecordNumber;
    // Writes only for a real record number, a wine that differs from the caller's and a stored
    // record that could be read, which goes to the write beside the changed one.
    if (index > 0 && !(w.Record == record) && IOCellarReadRecord({}, stored, index)) {
      TCellar changed = w.Record;
      written = IOCellarModifyRecord({}, changed, index, stored, "*", "*", false);
      if (written) {
        record = changed;
        record.wRecordNumber = static_cast<int16_t>(index);
      }
    }
    // Runs after OK even if the wine is unchanged, since the displayed rack was handed over for
    // writing above.
    IOCellarSave(true);
  }
  ResetTagWizard();
  TagWizardSetRunning(false);
  LogLine(std::string("< RackViewShow ") + (written ? "saved" : ok ? "unchanged" : "cancelled"));
  return written;
}
