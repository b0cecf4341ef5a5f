/*
 * Shows a sort request in a dialog, reads it back and, for the cellar's own sort, carries it out.
 * A request is a flat string list that SetRequest spreads over the controls and Request gathers
 * again, with display names turned back to plain field names. SortGuardedDlg runs the whole
 * exchange and changes the caller's list only after OK and, for the cellar, after the page's
 * pending edit is settled. The menu handlers around it hold busy counters so that two sorts cannot
 * overlap.
 */
#include "ui/sort_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/commands/cellar_sort_commands.h"
#include "core/commands/grid_columns.h"
#include "core/commands/sort_request.h"
#include "core/model/field_ids.h"
#include "core/storage/record_sort.h"
#include "core/text/csv_codec.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/message_table.h"
#include "core/text/run_log.h"
#include "core/text/system_utils.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"

namespace {

constexpr int kMsgSortBusy = 86;
constexpr int kDropDownRows = 25;
const char *const kApplyNow = "Now";

// Starts as an empty function, which SortGuardedDlg reads as "use the normal modal loop".
std::function<int(TSortDialog &)> &runner() {
  static std::function<int(TSortDialog &)> r;
  return r;
}

std::string displayName(const std::string &name) { return IniDecoratedFieldName(name); }

// A display name back to its plain field name: a user field or notes name
// followed by its caption is cut back to the name.
std::string plainName(const std::string &shown) {
  // Thirteen characters hold the prefix, a space and a two-digit number. "User Field 1 Region" is
  // cut to "User Field 1 " and trimmed to "User Field 1", while "User Field 10" just fits.
  if (StrContainsText("User Field", shown) || StrContainsText("User Notes", shown))
    return trimmed(shown.substr(0, std::min<size_t>(shown.size(), 13)));
  return trimmed(shown);
}

}  // namespace

TSortDialog::TSortDialog(QWidget *parent) : QDialog(parent) {
  setObjectName("SortDialog");
  setWindowTitle(QStringLiteral("Sort By Multiple Fields"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setModal(true);
  auto *layout = new QVBoxLayout(this);
  // Keys 1 to 6 stacked from the top; the form names them as the design does.
  const char *boxNames[] = {"GroupBox4", "GroupBox3", "GroupBox2",
                            "GroupBox1", "GroupBox5", "GroupBox6"};
  for (int k = 0; k < kSortDialogKeys; ++k) {
    const QString n = QString::number(k + 1);
    GroupBoxes[k] =
        new QGroupBox(k == 0 ? QStringLiteral("Sort Cellar by") : QStringLiteral("Then by"), this);
    GroupBoxes[k]->setObjectName(boxNames[k]);
    Sortby[k] = new QComboBox(GroupBoxes[k]);
    Sortby[k]->setObjectName("Sortby" + n);
    Sortby[k]->setMaxVisibleItems(kDropDownRows);
    Sortby[k]->setMinimumContentsLength(24);
    Ascending[k] = new QRadioButton(
        k == 0 ? QStringLiteral("&Ascending") : QStringLiteral("Ascending"), GroupBoxes[k]);
    Ascending[k]->setObjectName("Ascending" + n);
    Descending[k] = new QRadioButton(
        k == 0 ? QStringLiteral("&Descending") : QStringLiteral("Descending"), GroupBoxes[k]);
    Descending[k]->setObjectName("Descending" + n);
    // Radio buttons with the same parent exclude one another, so the group box keeps this pair
    // apart from the other keys' pairs.
    Ascending[k]->setChecked(true);
    auto *row = new QHBoxLayout(GroupBoxes[k]);
    row->addWidget(Sortby[k], 1);
    row->addWidget(Ascending[k]);
    row->addWidget(Descending[k]);
    layout->addWidget(GroupBoxes[k]);
  }
  AlwaysSort =
      new QCheckBox(QStringLiteral("Apply sort whenever a wine is added or changed"), this);
  AlwaysSort->setObjectName("AlwaysSort");
  AlwaysSort->hide();
  LabelApplySort = new QLabel(QStringLiteral("Apply Sort"), this);
  LabelApplySort->setObjectName("LabelApplySort");
  ComboApplySort = new QComboBox(this);
  ComboApplySort->setObjectName("ComboApplySort");
  ComboApplySort->addItems({QStringLiteral("Always"), QStringLiteral("Now"),
                            QStringLiteral("On startup or opening a cellar")});
  auto *apply = new QHBoxLayout;
  apply->addWidget(LabelApplySort);
  apply->addWidget(ComboApplySort, 1);
  layout->addLayout(apply);
  ChkAddToReSortList = new QCheckBox(QStringLiteral("Add to Re-Sort menu list"), this);
  ChkAddToReSortList->setObjectName("ChkAddToReSortList");
  layout->addWidget(ChkAddToReSortList);

  ButtonClear = new QPushButton(QStringLiteral("Clear"), this);
  ButtonClear->setObjectName("ButtonClear");
  ButtonRuleHelp = new QPushButton(QStringLiteral("Help"), this);
  ButtonRuleHelp->setObjectName("ButtonRuleHelp");
  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  CancelBtn->setObjectName("CancelBtn");
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(ButtonClear);
  buttons->addWidget(ButtonRuleHelp);
  buttons->addStretch(1);
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  layout->addLayout(buttons);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(ButtonClear, &QPushButton::clicked, this, [this] { ButtonClearClick(); });
  connect(ButtonRuleHelp, &QPushButton::clicked, this, [this] { ButtonRuleHelpClick(); });

  // The field choices in display form, one list for all six drop-downs.
  QStringList choices{QString()};
  // The list already holds one blank entry, so index 0 means "no field"; SortDialogClear relies on
  // that.
  for (const std::string &name : CsvSplit(MainColumnFieldChoices()))
    if (!name.empty()) choices << AnsiToQString(displayName(name));
  for (QComboBox *box : Sortby) box->addItems(choices);
}

void TSortDialog::SetRequest(const TStringList &request) {
  const std::string mode = request.Count() > 0 ? request[0] : std::string();
  const int at = ComboApplySort->findText(AnsiToQString(mode.empty() ? kApplyNow : mode));
  // Index 1 is "Now", the fallback for a mode the box does not list.
  ComboApplySort->setCurrentIndex(at >= 0 ? at : 1);
  for (int k = 0; k < kSortDialogKeys; ++k) {
    // Item 0 is the apply mode, so key 0 reads items 1 and 2 and key 5 reads items 11 and 12.
    const std::string field = StrListGet(2 * k + 1, request);
    const std::string direction = StrListGet(2 * k + 2, request);
    const QString shown = field.empty() ? QString() : AnsiToQString(displayName(field));
    int index = Sortby[k]->findText(shown);
    // A field missing from the choices is added to this key's box; otherwise showing and
    // confirming the request would lose it.
    if (index < 0) {
      Sortby[k]->addItem(shown);
      index = Sortby[k]->count() - 1;
    }
    Sortby[k]->setCurrentIndex(index);
    // Qt ignores unchecking the checked button of an exclusive pair. Going from "Down" to "Up",
    // this call does nothing and the next one, by checking Ascending, clears Descending.
    Descending[k]->setChecked(direction == "Down");
    Ascending[k]->setChecked(direction != "Down");
  }
}

TStringList TSortDialog::Request() const {
  TStringList request;
  const std::string mode = QStringToAnsi(ComboApplySort->currentText());
  // "Now" is stored as an empty string, which SetRequest turns back into "Now".
  request.Add(mode == kApplyNow ? std::string() : mode);
  for (int k = 0; k < kSortDialogKeys; ++k) {
    // An unused key still adds an empty name and a direction, which keeps the later keys at their
    // fixed places: 1 + 6 * 2 = 13 items.
    request.Add(plainName(QStringToAnsi(Sortby[k]->currentText())));
    request.Add(Ascending[k]->isChecked() ? "Up" : "Down");
  }
  return request;
}

void TSortDialog::ButtonRuleHelpClick() {
  LogLine("ButtonRuleHelpClick");
  SortHelp();
}

void TSortDialog::ButtonClearClick() {
  LogLine("ButtonClearClick");
  SortDialogClear(*this);
}

// The apply mode and the re-sort check box keep their values.
void SortDialogClear(TSortDialog &dialog) {
  for (int k = 0; k < kSortDialogKeys; ++k) {
    dialog.Sortby[k]->setCurrentIndex(0);
    dialog.Ascending[k]->setChecked(true);
    dialog.Descending[k]->setChecked(false);
  }
}

void SortHelp() {
  UtilOpenUrl(Ini().HELP_DIR + "How Do I/HowdoI-Sort Displayed Wines in my Cellar.htm");
}

void SortDialogSetRunner(std::function<int(TSortDialog &)> r) { runner() = std::move(r); }

// With an empty caption, request has to be Ini().inisSortList itself: the sort below reads that
// list, not the parameter. Any false answer leaves request as it was.
bool SortGuardedDlg(const std::string &caption, TStringList &request) {
  TSortDialog dialog;
  if (!caption.empty()) {
    dialog.GroupBoxes[0]->setTitle(AnsiToQString(caption));
    dialog.ButtonRuleHelp->hide();
  }
  dialog.SetRequest(request);
  // A blank setting counts as "Y", so the box starts checked until the user has confirmed once
  // without it.
  dialog.ChkAddToReSortList->setChecked(Ini().inisReSortAddToList == "Y" ||
                                        Ini().inisReSortAddToList.empty());
  const int result = runner() ? runner()(dialog) : dialog.exec();
  if (result != QDialog::Accepted) return false;
  // The sort clears the page: its edit is saved or dropped first.
  if (caption.empty() && !MainConfirmSaveCellarChanges(kSortCellarAction)) return false;
  request = dialog.Request();
  if (dialog.ChkAddToReSortList->isChecked()) {
    Ini().inisReSortAddToList = "Y";
    SortAddToReSortList(request);
  } else {
    Ini().inisReSortAddToList = "N";
  }
  if (caption.empty()) {
    LogLine("SortGuardedDlg " + CsvJoin(request));
    SortDoTheSort("Y", Ini().inisSortList);
    MainResetCellarPage();
  }
  return true;
}

bool SortDlg(const std::string &caption, TStringList &request) {
  LogLine("SortDlg");
  // The counter stays taken while the dialog is open and through the sort that follows it.
  MainBlockScope busy(Hub().MainBusyCommand);
  if (!busy.Acquired()) return false;
  return SortGuardedDlg(caption, request);
}

// Two counters guard this path: a running sort is reported with a message, while a running command
// makes SortDlg return silently.
void DoMainMultipleFieldSortClick() {
  if (MainRefuseIfCreatingSample()) return;
  MainBlockScope sorting(Hub().MainBusySort);
  if (!sorting.Acquired()) {
    ConfirmMsg(0, MessageText(kMsgSortBusy));
    return;
  }
  SortDlg({}, Ini().inisSortList);
}

void DoMainReSortClick(int n) {
  if (MainRefuseIfCreatingSample()) return;
  if (Ini().inisReSortList.Count() == 0) {
    DoMainMultipleFieldSortClick();
    return;
  }
  // The pending edit is settled before the sort counter is taken, so a refusal leaves nothing to
  // release.
  if (!MainConfirmSaveCellarChanges(kSortCellarAction)) return;
  {
    // The inner block gives the counter back before the page is reset. Menu entries count from 1
    // and the stored list from 0, so entry 1 sorts by item 0.
    MainBlockScope sorting(Hub().MainBusySort);
    if (!sorting.Acquired()) {
      ConfirmMsg(0, MessageText(kMsgSortBusy));
      return;
    }
    SortByReSortEntry(n - 1);
  }
  MainResetCellarPage();
}

void DoMainReSort1Click() { DoMainReSortClick(1); }
void DoMainReSort2Click() { DoMainReSortClick(2); }
void DoMainReSort3Click() { DoMainReSortClick(3); }
void DoMainReSort4Click() { DoMainReSortClick(4); }
void DoMainReSort5Click() { DoMainReSortClick(5); }
void DoMainReSort6Click() { DoMainReSortClick(6); }
void DoMainReSort7Click() { DoMainReSortClick(7); }
void DoMainReSort8Click() { DoMainReSortClick(8); }
void DoMainReSort9Click() { DoMainReSortClick(9); }
