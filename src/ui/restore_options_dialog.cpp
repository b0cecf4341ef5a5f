/*
 * Builds a modal dialog of check boxes in two groups and turns a set of available items and ticks
 * into the ticks the user leaves behind. RestoreShowDialog runs one use from start to end: it
 * constructs the dialog, lets SetupFor load the boxes, waits in exec and reads them back through
 * Ticks. SetupFor and Ticks both go through Boxes, which ties each flag index to its box. A click
 * on the label below the global group acts outside the ticks, on the shared restore options.
 */
#include "ui/restore_options_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "core/text/run_log.h"
#include "platform/ansi_text.h"

namespace {

// The box starts disabled, so it cannot be ticked by the user until SetupFor enables it. The
// parent owns it.
QCheckBox *makeBox(QWidget *parent, const char *name, const char *caption) {
  auto *box = new QCheckBox(AnsiToQString(caption), parent);
  box->setObjectName(name);
  box->setEnabled(false);
  return box;
}

}  // namespace

TDlgRestore::TDlgRestore(QWidget *parent) : QDialog(parent) {
  setObjectName("DlgRestore");
  setWindowTitle(QStringLiteral("Restore Options"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setModal(true);

  GroupBoxCellar =
      new QGroupBox(QStringLiteral("Select The Cellar Specific Items To Restore"), this);
  GroupBoxCellar->setObjectName("GroupBoxCellar");
  CheckBoxRecords = makeBox(GroupBoxCellar, "CheckBoxRecords", "&Cellar Records");
  CheckBoxConsolidate =
      makeBox(GroupBoxCellar, "CheckBoxConsolidate", "Consolidate &Identical Wines");
  CheckBoxRenameWinesWithID = makeBox(GroupBoxCellar, "CheckBoxRenameWinesWithID",
                                      "Re&name Wines with ID or Barcode to the Database Wine Name");
  CheckBoxLog = makeBox(GroupBoxCellar, "CheckBoxLog", "Cellar Transaction &Log");
  CheckBoxRacks = makeBox(GroupBoxCellar, "CheckBoxRacks", "&Rack Layouts For This Cellar");
  CheckBoxBackups = makeBox(GroupBoxCellar, "CheckBoxBackups", "Backup &History of This Cellar");
  auto *cellarLayout = new QVBoxLayout(GroupBoxCellar);
  for (QCheckBox *box : {CheckBoxRecords, CheckBoxConsolidate, CheckBoxRenameWinesWithID,
                         CheckBoxLog, CheckBoxRacks, CheckBoxBackups}) {
    cellarLayout->addWidget(box);
  }

  GroupBoxGlobal = new QGroupBox(QStringLiteral("Select The Global Items To Restore"), this);
  GroupBoxGlobal->setObjectName("GroupBoxGlobal");
  CheckBoxUserFieldnames = makeBox(GroupBoxGlobal, "CheckBoxUserFieldnames", "User &Fieldnames");
  CheckBoxWineries = makeBox(GroupBoxGlobal, "CheckBoxWineries", "Winery &Details");
  CheckBoxRules = makeBox(GroupBoxGlobal, "CheckBoxRules", "R&ules");
  CheckBoxReports = makeBox(GroupBoxGlobal, "CheckBoxReports", "Report &Templates");
  CheckBoxCompleteConfig =
      makeBox(GroupBoxGlobal, "CheckBoxCompleteConfig", "Complete Configuration");
  Label1 = new QLabel(QStringLiteral("(Tick ONLY if instructed by Tapvel support staff)"),
                      GroupBoxGlobal);
  Label1->setObjectName("Label1");
  // QLabel has no clicked signal, so the dialog watches the label's events and picks out the mouse
  // release in eventFilter.
  Label1->installEventFilter(this);
  auto *globalLayout = new QVBoxLayout(GroupBoxGlobal);
  for (QCheckBox *box : {CheckBoxUserFieldnames, CheckBoxWineries, CheckBoxRules, CheckBoxReports,
                         CheckBoxCompleteConfig}) {
    globalLayout->addWidget(box);
  }
  globalLayout->addWidget(Label1);
  // QCheckBox emits clicked for a user's click but not for setChecked, so SetupFor can set this
  // tick without running the handler.
  connect(CheckBoxCompleteConfig, &QCheckBox::clicked, this,
          &TDlgRestore::CheckBoxCompleteConfigClick);

  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setDefault(true);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  // A restore replaces data, so the choice of parts can be given up here too.
  CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  CancelBtn->setObjectName("CancelBtn");
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

  auto *groups = new QHBoxLayout();
  groups->addWidget(GroupBoxCellar);
  groups->addWidget(GroupBoxGlobal);
  auto *buttons = new QHBoxLayout();
  buttons->addWidget(OKBtn, 1);
  buttons->addWidget(CancelBtn);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(groups);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

// The position here is the index into TRestoreFlags and differs from the order on screen:
// Consolidate is second in its group but has index 8. Moving an entry would tie flags to the wrong
// boxes. Eleven boxes are listed; a larger kRestoreItemCount would still compile and leave null
// pointers at the end, which SetupFor and Ticks would dereference.
std::array<QCheckBox *, kRestoreItemCount> TDlgRestore::Boxes() const {
  return {CheckBoxRecords,
          CheckBoxLog,
          CheckBoxWineries,
          CheckBoxRacks,
          CheckBoxRules,
          CheckBoxReports,
          CheckBoxBackups,
          CheckBoxUserFieldnames,
          CheckBoxConsolidate,
          CheckBoxCompleteConfig,
          CheckBoxRenameWinesWithID};
}

// Enabling and ticking are independent: with available[1] false and ticks[1] true, the log box is
// greyed but ticked, and Ticks still answers true at index 1.
void TDlgRestore::SetupFor(const TRestoreFlags &available, const TRestoreFlags &ticks) {
  const auto boxes = Boxes();
  for (size_t i = 0; i < boxes.size(); ++i) {
    boxes[i]->setEnabled(available[i]);
    boxes[i]->setChecked(ticks[i]);
  }
}

TRestoreFlags TDlgRestore::Ticks() const {
  TRestoreFlags ticks{};
  const auto boxes = Boxes();
  for (size_t i = 0; i < boxes.size(); ++i) ticks[i] = boxes[i]->isChecked();
  return ticks;
}

void TDlgRestore::CheckBoxCompleteConfigClick() {
  // The complete configuration holds these four, so they cannot be chosen apart
  // from it; their ticks stay and are answered.
  const bool whole = CheckBoxCompleteConfig->isEnabled() && CheckBoxCompleteConfig->isChecked();
  for (QCheckBox *box :
       {CheckBoxUserFieldnames, CheckBoxWineries, CheckBoxRules, CheckBoxReports}) {
    box->setEnabled(!whole);
  }
}

// The flag is set at once and is no part of the ticks, so pressing Cancel afterwards does not take
// it back.
void TDlgRestore::Label1Click() {
  RestoreOptions().RestoreSupportMode = true;
  LogLine("Restore support mode on");
}

bool TDlgRestore::eventFilter(QObject *watched, QEvent *event) {
  if (watched == Label1 && event->type() == QEvent::MouseButtonRelease) {
    Label1Click();
    // Answering true ends the handling of this release; other events go on to QDialog.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

bool RestoreShowDialog(const TRestoreFlags &available, TRestoreFlags &ticks) {
  // A widget cannot exist without the application object; here ticks stays as the caller passed
  // it.
  if (QApplication::instance() == nullptr) return false;
  auto dialog = std::make_unique<TDlgRestore>();
  dialog->SetupFor(available, ticks);
  const bool ok = dialog->exec() == QDialog::Accepted;
  // The ticks are written back after Cancel too, so the caller has to look at the result before
  // acting on them.
  ticks = dialog->Ticks();
  return ok;
}
