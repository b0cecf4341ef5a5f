/*
 * Connects the add-wine logic of the core with the controls of the main window.
 * AddWineInstallWindowHooks fills a table of callbacks through which the core reads and writes
 * boxes by object name, without knowing Qt. DoMainSpeedButtonAddAWineClick acts according to the
 * page in front: it searches, adds bottles from the cellar page or adds the wine typed on the Add
 * Wine page. Program writes hold the MainBusyScreen counter, and the search box's key handler
 * ignores keys while it is held.
 */
#include "ui/add_wine_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>

#include "core/commands/add_wine.h"
#include "core/commands/addwine_lookup.h"
#include "core/commands/bgnd_grid.h"
#include "core/commands/cellar_commands.h"
#include "core/commands/wine_list_display.h"
#include "core/model/grid_object.h"
#include "core/storage/cellar_store.h"
#include "core/storage/read_only_refusals.h"
#include "core/text/csv_codec.h"
#include "core/text/date_routines.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/run_log.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"
#include "ui/field_events.h"
#include "ui/main_handlers.h"
#include "ui/main_window.h"
#include "ui/memo_helpers.h"
#include "ui/page_display.h"
#include "ui/page_records_read.h"

namespace {
constexpr int kVisibleRowsBelow = 5;

// Looked up by object name at each call, so nothing dangles when a control goes away. Gives null
// without a main window or for an unknown name, and callers must test for that.
QWidget *control(const std::string &name) {
  TMainForm *form = MainForm();
  return form != nullptr ? form->findChild<QWidget *>(QString::fromStdString(name)) : nullptr;
}

// A missing control and an empty one both give an empty string. qobject_cast passes null through,
// so w needs testing only before MemoGetText.
std::string boxText(const std::string &name) {
  QWidget *w = control(name);
  if (auto *edit = qobject_cast<QLineEdit *>(w)) return QStringToAnsi(edit->text());
  if (auto *combo = qobject_cast<QComboBox *>(w)) return QStringToAnsi(combo->currentText());
  if (auto *label = qobject_cast<QLabel *>(w)) return QStringToAnsi(label->text());
  std::string text;
  if (w != nullptr && MemoGetText(w, text)) return text;
  return {};
}

// Program writes hold the screen-update counter, so change events stay quiet.
void setBoxText(const std::string &name, const std::string &text) {
  QWidget *w = control(name);
  if (w == nullptr) return;
  // Held until the function returns, so it covers whichever of the writes below is made.
  MainBlockScope screen(Hub().MainBusyScreen);
  if (auto *edit = qobject_cast<QLineEdit *>(w))
    edit->setText(AnsiToQString(text));
  else if (auto *combo = qobject_cast<QComboBox *>(w))
    combo->setEditText(AnsiToQString(text));
  else if (auto *label = qobject_cast<QLabel *>(w))
    label->setText(AnsiToQString(text));
  else
    MemoSetText(w, text);
}

}  // namespace

void AddWineInstallWindowHooks() {
  TAddWinePageHooks &h = AddWinePageHooks();
  h.BoxText = boxText;
  h.SetBoxText = setBoxText;
  h.ReadAddWinePage = [] { MainReadAddWinePageGuarded(false); };
  h.DisplayAddWinePage = MainDisplayAddWinePageRecord;
  h.ReadCellarPage = [] { MainReadCellarPageGuarded(false); };
  // typeBits is a sum of the bits below: 5 is 1 + 4, which checks Red and Sparkling and clears the
  // other three.
  h.SetAddWineTypeButtons = [](int typeBits) {
    const std::pair<const char *, int> buttons[] = {{"ButtonAddWineRed", 1},
                                                    {"ButtonAddWineWhite", 2},
                                                    {"ButtonAddWineSparkling", 4},
                                                    {"ButtonAddWineOther", 8},
                                                    {"ButtonAddWineBlush", 16}};
    MainBlockScope screen(Hub().MainBusyScreen);
    for (const auto &[name, bit] : buttons) {
      if (auto *button = qobject_cast<QAbstractButton *>(control(name))) {
        // Must come first, since Qt ignores setChecked on a button that is not checkable.
        button->setCheckable(true);
        button->setChecked((typeBits & bit) != 0);
      }
    }
  };
  h.SetAddWineLabelChoices = [](const std::string &choices) {
    auto *label = qobject_cast<QComboBox *>(control("sAddWineLabel"));
    if (label == nullptr) return;
    MainBlockScope screen(Hub().MainBusyScreen);
    // Clearing and refilling the combo box changes its edit text, so what the user typed is saved
    // here and put back at the end.
    const QString typed = label->currentText();
    label->clear();
    for (const std::string &choice : CsvSplit(choices)) label->addItem(AnsiToQString(choice));
    label->setEditText(typed);
  };
  h.FocusAddWineVintage = [] {
    // A vintage box on a page that is not in front is not visible, and the focus then stays where
    // it is.
    if (QWidget *vintage = control("sAddWineVintage"); vintage != nullptr && vintage->isVisible())
      vintage->setFocus();
  };
}

namespace {
// A click on Next that comes while the page display reads the page (its
// searches pump the window's events) waits for the reading, a tenth of a
// second at a time, at most five seconds.
constexpr int kAddRetryMs = 100;
constexpr int kAddRetries = 50;
// Kept between calls because each retry is a fresh call from the timer.
int &addRetries() {
  static int retries = 0;
  return retries;
}
}  // namespace

void DoMainSpeedButtonAddAWineClick() {
  TMainForm *form = MainForm();
  if (form == nullptr) return;
  // After the last retry the click goes ahead even if the display is still running, so it is not
  // put off for ever.
  if (form->WinePages->currentIndex() == kAddWinePage && Hub().MainDisplayRunning &&
      addRetries() < kAddRetries) {
    ++addRetries();
    LogLine("Addwine waits for the page display");
    // Returning to the event loop lets the reading finish. With form as the context object, Qt
    // drops the call if the window is destroyed first.
    QTimer::singleShot(kAddRetryMs, form, [] { DoMainSpeedButtonAddAWineClick(); });
    return;
  }
  // Reset so that the next click has its full number of retries.
  addRetries() = 0;
  if (Ini().inisActiveCellar.empty() || !IOCellarEnsureOpen(Ini().inisActiveCellar)) {
    ConfirmMessage("Open a Cellar before adding a wine to it");
    DoMainFileOpen();
    form->ShowPage(kAddWinePage);
    // Still no cellar after the open command means that there is nothing to add to.
    if (Ini().inisActiveCellar.empty()) return;
  }
  IniInitDates();
  if (MainRefuseIfCreatingSample() || MainRefuseIfReadOnly()) return;
  LogLine("Addwine 1");
  // Read this late because ShowPage above can change the page.
  const int page = form->WinePages->currentIndex();
  // Stays 0 on the search page and on pages without a branch, so the follow-up below runs only
  // after a real add.
  int added = 0;
  if (page == 0) {
    const std::string text = boxText("SearchFor");
    if (trimmed(text).empty())
      ConfirmMessage("Please enter a few letters of the wine name");
    else
      DoMainButtonSearchCountryClick();
  } else if (page == kCellarPage) {
    added = MainAddCellarPageBottlesGuarded();
  } else if (page == kAddWinePage) {
    // One of the three boxes is enough; blanks alone do not count.
    const bool named = !trimmed(boxText("sAddWineWinery")).empty() ||
                       !trimmed(boxText("sAddWineLabel")).empty() ||
                       !trimmed(boxText("sAddWineVariety")).empty();
    if (!named) {
      ConfirmMessage(kAddWineNoNameMessage);
      return;
    }
    added = MainAddWineToCellar();
    // With 40 rows the top row becomes 35, which brings the end of the grid into view. Grids of
    // five rows or fewer are left alone, as the result would be 0 or negative.
    if (TGridObject *grid = CellarGridObject(); grid != nullptr && grid->RowCount() > 5)
      grid->SetTopRow(grid->RowCount() - kVisibleRowsBelow);
  }
  LogLine("Addwine 2");
  if (added > 0) {
    // The two settings default differently: clearing needs exactly "Y", while column fitting runs
    // for anything but "N", an empty setting included. Columns are not fitted when the page is
    // cleared.
    if (Ini().inisAutoClearAllAddWineFieldsAfterAdd == "Y") {
      MainClearAddWinePage();
      BgndClearAddWineShownFlags();
    } else if (Ini().inisAutosizeCellarColumns != "N") {
      if (TGridObject *grid = CellarGridObject()) grid->AutoFitColsAndSave();
    }
  }
  // Qt stacks override cursors, so the loop below pops them until none is left.
  LogLine("Addwine 3");
  while (QApplication::overrideCursor() != nullptr) QApplication::restoreOverrideCursor();
  if (form->isVisible()) form->activateWindow();
}

void DoMainsFieldAddWineSearchKeyUp() {
  // A held counter means the program itself is filling boxes, and the text is then not taken as a
  // search.
  if (MainBlockIsFree(Hub().MainBusyScreen)) {
    AddWineGridDisplay().SelectSearch(boxText("sFieldAddWineSearch"));
    LogLine(" Main Search 1");
  } else {
    LogLine(" Main Search ignored - adjusting fields");
  }
}
