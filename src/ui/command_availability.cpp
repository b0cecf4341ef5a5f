/*
 * Derives the state of the main window's tool buttons, record buttons and Re-Sort menu from the
 * hub, the cellar's mode and the page's fields. MainDoUpdateButtons makes the full pass:
 * write-dependent controls first, then the record buttons through MainUpdateTapvelButtons, then
 * Add and the web buttons. Several steps write the same control again, so their order matters and
 * the last one wins. Controls are found by object name, and without a main form nothing is done.
 */
#include "ui/command_availability.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QTabWidget>
#include <string>

#include "core/commands/about_support.h"
#include "core/commands/add_wine.h"
#include "core/commands/addwine_lookup.h"
#include "core/commands/main_form.h"
#include "core/commands/sort_request.h"
#include "core/model/page_records.h"
#include "core/storage/cellar_store.h"
#include "core/text/csv_codec.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"
#include "ui/main_window.h"

namespace {

constexpr const char *kWriteProtected =
    "Cellar is write protected: Reopen the cellar to make any changes";
constexpr int kClearablePages[] = {0, 1, 2, 5};

// For names the window must have: callers use the result without a check, and a release build
// drops the assertion. Where a name may be absent the code calls form.Action itself and tests the
// answer.
QAction *action(TMainForm &form, const char *name) {
  QAction *a = form.Action(name);
  Q_ASSERT(a != nullptr);
  return a;
}

void setHint(QAction *a, const std::string &hint) { a->setToolTip(AnsiToQString(hint)); }

// A missing combo box counts as empty, and so does one holding only blanks.
bool fieldHasText(TMainForm &form, const char *name) {
  auto *combo = form.findChild<QComboBox *>(name);
  return combo != nullptr && !combo->currentText().trimmed().isEmpty();
}

bool anyNameHasText(TMainForm &form, const char *winery, const char *label, const char *variety) {
  return fieldHasText(form, winery) || fieldHasText(form, label) || fieldHasText(form, variety);
}

// The winery's web and e-mail address found for the wine of a wine page.
std::string wineryWebAddress(int page) {
  // The page number indexes the link arrays, so this test keeps the other pages, and a negative
  // number, away from them.
  if (page != kCellarPage && page != kAddWinePage) return {};
  return trimmed(PageWineLinks().PageWineryLink[page]);
}
std::string wineryEmail(int page) {
  if (page != kCellarPage && page != kAddWinePage) return {};
  return trimmed(PageWineLinks().PageWineEmail[page]);
}

// Enables what changes the open cellar. MainDoUpdateButtons adjusts two of these controls again
// afterwards: MainPictureButton and the CellarBarcodeButton widget.
void updateWriteGroup(TMainForm &form, bool clipboard, bool globalReadOnly) {
  const bool writable = !IOCellarIsReadOnly() && !clipboard;
  for (const char *name :
       {"SpeedButtonBarcode", "MainPictureButton", "RestoreButton", "SpeedButtonSort",
        "CellarBarcodeImage", "AddWineBarcodeImage", "CellarBarcodeButton"}) {
    if (QAction *a = form.Action(name)) a->setEnabled(writable);
    if (auto *w = form.findChild<QWidget *>(name)) w->setEnabled(writable);
  }
  action(form, "SpeedButtonNew")->setEnabled(!globalReadOnly);
  const std::pair<const char *, const char *> hints[] = {
      {"SpeedButtonBarcode", "Add or Tapvel bottles using the Barcode on the bottle, or wine tag"},
      {"MainPictureButton", "Link selected wine in Cellar to image file"},
      {"RestoreButton", "Restore cellar from a CSV file"},
      {"SpeedButtonSort", "Sort the cellar"},
      {"SpeedButtonNew", "Create a New Cellar"}};
  for (const auto &[name, hint] : hints)
    setHint(action(form, name), writable ? hint : kWriteProtected);
}

// Here enabled says whether the button takes clicks and named whether the hint may offer the
// addition. They differ on the Add Wine page with no name typed: the button works, but its hint is
// the no-name message. On the Cellar page a single filled name, such as the label, is enough for
// both.
void updateAddButton(TMainForm &form, int page, bool clipboard, bool globalReadOnly) {
  QAction *add = action(form, "SpeedButtonAddAWine");
  bool enabled = false;
  bool named = false;
  // The Add Wine page's Next takes every click: the names may be typed since
  // the buttons were last set, and the command itself says what is missing.
  if (page == kAddWinePage) {
    named = anyNameHasText(form, "sAddWineWinery", "sAddWineLabel", "sAddWineVariety");
    enabled = true;
  }
  if (page == kCellarPage)
    enabled = named =
        anyNameHasText(form, "sFieldCellarWinery", "sFieldCellarlabel", "sFieldCellarvariety");
  if (page == kSearchPage) enabled = named = true;
  enabled = enabled && !clipboard;
  std::string hint = "Add Wine to Cellar";
  // These two fields belong to the Add Wine page, whichever page is open. A winery and a variety
  // standing there give "Wine Saved"; with either one blank the hint is the no-name message.
  if (!enabled || !named)
    hint = fieldHasText(form, "sAddWineVariety") && fieldHasText(form, "sAddWineWinery")
               ? "Wine Saved"
               : kAddWineNoNameMessage;
  // Comes last so that global write protection overrides the hint and the enabling worked out
  // above.
  if (globalReadOnly) {
    hint = kWriteProtected;
    enabled = false;
  }
  add->setEnabled(enabled);
  setHint(add, hint);
}

// Exactly one of the two web buttons is visible: SpeedButtonWWW when the page's wine has a winery
// address, the other one otherwise.
void updateWebButtons(TMainForm &form, int page) {
  const std::string web = wineryWebAddress(page);
  const bool www = (page == kCellarPage || page == kAddWinePage) && !web.empty();
  action(form, "SpeedButtonWWW")->setVisible(www);
  action(form, "SpeedButtonTapvelWww")->setVisible(!www);
  setHint(action(form, "SpeedButtonTapvelWww"), kMakerWebSite);
  setHint(action(form, "SpeedButtonWWW"), www ? web : std::string());
  const std::string email = wineryEmail(page);
  setHint(action(form, "SpeedButtonEmail"), email.empty() ? kSupportEmail : email);
}

}  // namespace

void MainDoUpdateButtons() {
  TMainForm *form = MainForm();
  THub &hub = Hub();
  // A pass skipped because of MainWineryDisplayRunning is not made up for here; the buttons stay
  // as they were until the next call.
  if (form == nullptr || hub.MainWineryDisplayRunning) return;
  TMainForm &f = *form;
  const bool clipboard = CellarStore().ClipboardMode;
  const bool globalReadOnly = IOCellarIsGlobalReadOnly();
  if (auto *bar = f.findChild<QWidget *>("MainCoolBar")) bar->setVisible(true);
  if (auto *panel = f.findChild<QWidget *>("SearchWWWPanel")) panel->setVisible(true);
  for (const char *name : {"SpeedButtonViewWine", "ViewSelectedWineInBrowser"}) {
    action(f, name)->setVisible(true);
    action(f, name)->setEnabled(true);
  }
  for (int i = 0; i < f.WinePages->count(); ++i) f.WinePages->setTabVisible(i, true);
  const int page = hub.ActivePageNumber;
  bool clearable = false;
  for (int p : kClearablePages) clearable = clearable || p == page;
  action(f, "SpeedButtonClearMost")->setEnabled(clearable);
  action(f, "SpeedButtonClearAll")->setEnabled(clearable);
  updateWriteGroup(f, clipboard, globalReadOnly);
  MainUpdateTapvelButtons();
  action(f, "SpeedButtonTags")->setEnabled(!clipboard);
  // Overrides updateWriteGroup, which greys this widget for a read-only cellar too; here only
  // clipboard mode does. The line must stay after that call.
  if (auto *scanner = f.findChild<QWidget *>("CellarBarcodeButton"))
    scanner->setEnabled(!clipboard);
  // Must follow MainUpdateTapvelButtons, which enables Add on the Search page without asking about
  // clipboard mode or write protection.
  updateAddButton(f, page, clipboard, globalReadOnly);
  action(f, "SpeedButtonTags")->setVisible(f.WinePages->isTabVisible(kCellarPage));
  if (hub.ActivePageNumber < 0) MainSetActivePage(0);
  updateWebButtons(f, hub.ActivePageNumber);
  const bool hasWine = hub.CellarPageState == 1 || hub.CellarPageState == 2;
  // Narrows what updateWriteGroup allowed: a picture also needs the Cellar page with a wine on it.
  // Reading isEnabled works because updateWriteGroup has set it afresh in this pass.
  action(f, "MainPictureButton")
      ->setEnabled(action(f, "MainPictureButton")->isEnabled() &&
                   hub.ActivePageNumber == kCellarPage && hasWine);
}

// The caption picks which of the three record buttons is visible. In state 1 a wine with 2 bottles
// gives "Tapvel" and one with 0 gives "Delete"; state 2 gives "Save".
void MainUpdateTapvelButtons() {
  TMainForm *form = MainForm();
  if (form == nullptr) return;
  TMainForm &f = *form;
  const THub &hub = Hub();
  const int page = hub.ActivePageNumber;
  const bool clipboard = CellarStore().ClipboardMode;
  std::string hint;
  std::string caption = "Tapvel";
  switch (hub.CellarPageState) {
    case 1:
      if (PageRecords().CellarPageRecord.Data.nwStock > 0) {
        hint = "Tapvel a Bottle";
      } else {
        hint = "Delete this wine record";
        caption = "Delete";
      }
      break;
    case 2:
      hint = "Update Details";
      caption = "Save";
      break;
    case 0:
      hint = "Click on a wine";
      break;
    default:
      break;
  }
  QAction *tapvel = action(f, "SpeedButtonTapvelOrModify");
  QAction *update = action(f, "SpeedButtonUpdate");
  QAction *remove = action(f, "SpeedButtonDelete");
  const bool enabled = page == kCellarPage && hub.CellarPageState != 0 && !clipboard;
  for (QAction *a : {tapvel, update, remove}) a->setEnabled(enabled);
  if (page != kCellarPage) {
    hint = "View the Cellar page to Tapvel or Modify wine records";
    // An empty caption is neither "Tapvel" nor "Delete", so the greyed update button is the one
    // left visible; the Search and Add Wine pages hide it further down.
    caption.clear();
  }
  if (IOCellarIsGlobalReadOnly()) {
    hint = kWriteProtected;
    tapvel->setEnabled(false);
  }
  for (QAction *a : {tapvel, update, remove}) setHint(a, hint);
  tapvel->setText(AnsiToQString(caption));
  tapvel->setVisible(caption == "Tapvel");
  remove->setVisible(caption == "Delete");
  remove->setText("Delete");
  update->setVisible(caption != "Tapvel" && caption != "Delete");
  update->setText("Save");
  bool recordShown = true;
  QAction *add = action(f, "SpeedButtonAddAWine");
  if (page == kSearchPage) {
    add->setVisible(true);
    add->setEnabled(true);
    recordShown = false;
  }
  // The emptiness test guards the access to the first character.
  add->setText((!Ini().inisTagEnable.empty() && Ini().inisTagEnable[0] == 'D') ? "Add" : "Next");
  if (page == kCellarPage) {
    add->setText("Add");
    tapvel->setText("Tapvel");
  }
  if (page == kAddWinePage) {
    tapvel->setText(QString());
    recordShown = false;
  }
  if (!recordShown)
    for (QAction *a : {tapvel, update, remove}) a->setVisible(false);
}

void MainUpdateReSortMenu() {
  TMainForm *form = MainForm();
  if (form == nullptr || !Hub().MainFormExists) return;
  const int saved = Ini().inisReSortList.Count();
  // Item names count from 1, SortMenuCaption from 0. With 3 saved requests items 1 to 3 show; with
  // none, item 1 stays visible under its own caption.
  for (int k = 1; k <= kReSortListMax; ++k) {
    QAction *item = form->Action(QString("ReSortMenu%1").arg(k));
    if (item == nullptr) continue;
    std::string caption = SortMenuCaption(k - 1);
    if (k == 1 && saved == 0) caption = "Sort Cellar by Multiple Fields..";
    item->setText(AnsiToQString(caption));
    item->setVisible(k == 1 || saved >= k);
  }
}
