/*
 * Keeps the latest mouse or key input for handlers that take no arguments, and runs what happens
 * when the user changes page, resizes a detail panel or types in certain fields.
 * MainInstallPageEvents sets up the filters: an application-wide one stores each press, and one on
 * each detail panel raises its resize handler, which queues the panel layout for a later tick.
 * PageChange takes the page being left, makes the new one active, applies its resets and fills the
 * browser tabs from the wine page last left. Code that writes controls holds the hub's
 * MainBusyScreen counter meanwhile.
 */
#include "ui/page_events.h"

#include "ui/page_display.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>

#include "core/commands/bgnd_grid.h"
#include "core/commands/cellar_commands.h"
#include "core/commands/hub_page_routines.h"
#include "core/commands/hub_wine_routines.h"
#include "core/commands/ini_startup.h"
#include "core/commands/main_form.h"
#include "core/commands/main_menu.h"
#include "core/commands/page_field_rules.h"
#include "core/commands/web_search.h"
#include "core/guide/guide_notes.h"
#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/model/grid_object.h"
#include "core/model/page_records.h"
#include "core/settings/ini_config.h"
#include "core/storage/winery_file.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/run_log.h"
#include "core/text/screen_cursor.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"
#include "ui/command_availability.h"
#include "ui/field_events.h"
#include "ui/label_thumbs.h"
#include "ui/main_handlers.h"
#include "ui/main_window.h"
#include "ui/main_window_commands.h"
#include "ui/memo_helpers.h"
#include "ui/page_records_read.h"
#include "ui/row_selection.h"

namespace {
// Ticks until a page's first list display.
constexpr int kFirstDisplayTicks = 3;
// The panel layout runs at the next scheduler tick.
constexpr int kPanelLayoutTicks = 2;
// The Add Wine page's first option slot.
constexpr int kAddWineFirstSlot = 20;

// One record for the whole program, built at first use. The recorder and MainSetLastInput both
// write it, so a handler sees whichever wrote last.
TMainInput &lastInput() {
  static TMainInput input;
  return input;
}

// Sees every press before the widget and its handlers do.
class TInputRecorder : public QObject {
 public:
  using QObject::QObject;

 protected:
  // As a filter on the application it runs before the receiver's own handling. One press can pass
  // here several times, for the window, the widget and then its parents if it is ignored. Each
  // pass overwrites the last, so Target is the object about to handle it.
  bool eventFilter(QObject *watched, QEvent *e) override {
    const QEvent::Type type = e->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
      const auto *mouse = static_cast<QMouseEvent *>(e);
      TMainInput input;
      input.Target = watched;
      input.Button = mouse->button();
      input.Buttons = mouse->buttons();
      input.Modifiers = mouse->modifiers();
      input.Pos = mouse->position().toPoint();
      input.Global = mouse->globalPosition().toPoint();
      // The whole record is replaced, so a mouse press leaves no key or text behind from earlier
      // typing.
      lastInput() = input;
    } else if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
      // Releases are recorded as well as presses, so a key-up handler reads the key that was let
      // go.
      const auto *key = static_cast<QKeyEvent *>(e);
      TMainInput input;
      input.Target = watched;
      input.Modifiers = key->modifiers();
      input.Key = key->key();
      input.Text = key->text();
      lastInput() = input;
    }
    // The recorder does not consume the event; the base class lets it go on to the widget.
    return QObject::eventFilter(watched, e);
  }
};

// Raises a handler when the watched control is resized.
class TResizeWatcher : public QObject {
 public:
  // The handler name is kept as a pointer, not copied, so it must outlive the watcher; the string
  // literals passed below do. The form is the parent and deletes the watcher.
  TResizeWatcher(TMainForm &form, const char *handler)
      : QObject(&form), m_form(form), m_handler(handler) {}

 protected:
  bool eventFilter(QObject *watched, QEvent *e) override {
    if (e->type() == QEvent::Resize) m_form.RaiseHandler(watched, m_handler);
    return QObject::eventFilter(watched, e);
  }

 private:
  TMainForm &m_form;
  const char *m_handler;
};

// Finds a control of the main form by object name, at any depth. The result is null without a
// form, without such a name, or when the control is not a W, so callers must test it.
template <typename W = QWidget>
W *child(const char *name) {
  TMainForm *form = MainForm();
  return form != nullptr ? form->findChild<W *>(name) : nullptr;
}

// Two values count as on. A plain "Y" is off here, unlike the auto-clear settings, which are
// compared with "Y".
bool isOn(const std::string &setting) { return setting == "N1" || setting == "Y1"; }

// The hook is optional; nothing happens until one has been installed.
void focusPageField() {
  if (CellarCommandHooks().MainFocusPageField) CellarCommandHooks().MainFocusPageField();
}

// The panel's height is kept between the bottom of its value field and the
// bottom of its last row of fields, as the fields lie in their scroll area.
void layoutPanel(bool cellar) {
  TMainForm *form = MainForm();
  if (form == nullptr) return;
  form->update();
  QWidget *panel = cellar ? form->PanelCellarDetails : form->PanelAddWineDetails;
  auto *image = panel->findChild<QWidget *>(cellar ? "CellarLabelImage" : "AddWineLabelImage");
  // Taken before the layout call below, so that a change of the picture's slot can be seen after
  // it.
  const int imageWidth = image != nullptr ? image->maximumWidth() : 0;
  form->MainLayoutDetailPanels();
  // A label picture whose slot the panel's new size changed is fitted to it.
  if (image != nullptr && image->maximumWidth() != imageWidth && image->isVisible())
    QTimer::singleShot(0, form, [cellar] { (cellar ? ThumbCellar() : ThumbAddWine()).Resize(); });
  // The scroll area is found by the panel's object name with "Scroll" added, so renaming one
  // without the other leaves the height limits unset.
  auto *scroll = panel->findChild<QScrollArea *>(panel->objectName() + "Scroll");
  auto *value = panel->findChild<QWidget *>(cellar ? "sCellarValue" : "sAddWineValue");
  if (scroll == nullptr || scroll->widget() == nullptr || value == nullptr) return;
  QWidget *fields = scroll->widget();
  // Distance from the panel's top to the scroll area, which turns positions among the fields into
  // panel heights.
  const int top = scroll->mapTo(panel, QPoint(0, 0)).y();
  const int bottomMargin =
      panel->layout() != nullptr ? panel->layout()->contentsMargins().bottom() : 0;
  // With top 10 and the value field ending at 120 inside the scrolled fields, the minimum height
  // is 10 + 120 + 2 = 132.
  const int lowest = top + value->mapTo(fields, QPoint(0, value->height())).y() + 2;
  // With top 10, fields that need 300 and a bottom margin of 9, the maximum height is 10 + 300 + 9
  // + 2 = 321.
  const int highest = top + fields->minimumSizeHint().height() + bottomMargin + 2;
  // Limits are set just when they differ, since setting them can resize the panel and raise this
  // layout again. A maximum below the minimum is not applied.
  if (panel->minimumHeight() != lowest) panel->setMinimumHeight(lowest);
  if (highest >= lowest && panel->maximumHeight() != highest) panel->setMaximumHeight(highest);
  if (!cellar)
    if (auto *splitter = form->findChild<QSplitter *>("AddWineSplitter")) {
      QList<int> sizes = splitter->sizes();
      if (sizes.size() == 2 && sizes[0] != panel->height()) {
        // The second part takes up the difference, so the total stays the same: 300 and 500 with a
        // panel height of 260 become 260 and 540. This must come before sizes[0] is overwritten.
        sizes[1] += sizes[0] - panel->height();
        sizes[0] = panel->height();
        splitter->setSizes(sizes);
      }
    }
}

}  // namespace

// The reference is to the live record, so the next press or key changes what it shows. Copy it to
// keep an input.
const TMainInput &MainLastInput() { return lastInput(); }
void MainSetLastInput(const TMainInput &input) { lastInput() = input; }

TShiftState MainShiftStateOf(const TMainInput &input) {
  TShiftState shift = 0;
  if (input.Modifiers & Qt::ShiftModifier) shift |= kShiftShift;
  if (input.Modifiers & Qt::AltModifier) shift |= kShiftAlt;
  if (input.Modifiers & Qt::ControlModifier) shift |= kShiftCtrl;
  // The pressed button and the held buttons are joined, so an input that fills in just one of the
  // two still gives its flag. Ctrl with a left press yields kShiftCtrl and kShiftLeft together.
  const Qt::MouseButtons buttons = input.Buttons | input.Button;
  if (buttons & Qt::LeftButton) shift |= kShiftLeft;
  if (buttons & Qt::RightButton) shift |= kShiftRight;
  if (buttons & Qt::MiddleButton) shift |= kShiftMiddle;
  return shift;
}

// Call once, when the application and the form's panels exist; a second call would add a second
// set of filters and raise each resize handler twice. The form owns the filters.
void MainInstallPageEvents(TMainForm &form) {
  qApp->installEventFilter(new TInputRecorder(&form));
  form.PanelCellarDetails->installEventFilter(new TResizeWatcher(form, "PanelCellarDetailsResize"));
  form.PanelAddWineDetails->installEventFilter(
      new TResizeWatcher(form, "PanelAddWineDetailsResize"));
  // The menu is brought up to date each time it is about to open, and once below for its first
  // state.
  if (QMenu *resort = form.Menu("ResortCellar1"))
    QObject::connect(resort, &QMenu::aboutToShow, &form, [] { MainUpdateReSortMenu(); });
  MainUpdateReSortMenu();
  MainInstallFieldEvents(form);
  MainInstallRowSelection(form);
}

// ---- The browser tabs ----

namespace {

// Written by PageChange and read by MainShowBrowserTab, so it must be set before the tab is shown.
struct TBrowserTabs {
  // The wine page (0, 1 or 2) the browser tabs show the wine of.
  int FromPage = kCellarPage;
};
TBrowserTabs &browserTabs() {
  static TBrowserTabs tabs;
  return tabs;
}

// The browser name is a prefix: "WineryBrowser" needs a label "WineryBrowserAddress" and a button
// "WineryBrowserOpen". The address is also stored on the button for openAddress to read. An empty
// address shows the note alone and disables the button.
void showAddress(const char *browser, const std::string &address, const std::string &note) {
  TMainForm *form = MainForm();
  if (form == nullptr) return;
  auto *label = form->findChild<QLabel *>(QString(browser) + "Address");
  auto *open = form->findChild<QPushButton *>(QString(browser) + "Open");
  if (label == nullptr || open == nullptr) return;
  label->setText(AnsiToQString(address.empty() ? note : note + "\n" + address));
  open->setProperty("address", AnsiToQString(address));
  open->setEnabled(!address.empty());
}

// The address comes from the button's property, because the label's text holds the note as well.
void openAddress(const char *browser) {
  TMainForm *form = MainForm();
  auto *open =
      form != nullptr ? form->findChild<QPushButton *>(QString(browser) + "Open") : nullptr;
  if (open != nullptr) MainOpenUrl(QStringToAnsi(open->property("address").toString()));
}

}  // namespace

// Fills the tab for the wine in FromPage's record. The winery tab falls back to the program's own
// website; the search tab has no address until there is both a wine and a search engine. Other
// page numbers change nothing.
void MainShowBrowserTab(int page) {
  const int from = browserTabs().FromPage;
  const TCellar &wine =
      from == kAddWinePage ? PageRecords().AddWinePageRecord : PageRecords().CellarPageRecord;
  const TWineStrings &names = wine.Wine.Names;
  // Coming from the Search page counts as having no wine, even if the Cellar record is filled. So
  // does a record with blank winery, label and variety, whatever else it holds.
  const bool hasWine =
      from != kSearchPage && !trimmed(names.sWinery + names.sLabel + names.sVariety).empty();
  const std::string name = StrDecodeCopy(CellarFullWineName(wine));
  if (page == kWineryWebsitePage) {
    const std::string own = trimmed(MainPageWineryLink(from));
    if (hasWine && !own.empty())
      showAddress("WineryBrowser", own, "The website of the winery of " + name + ":");
    else
      showAddress("WineryBrowser", IniWebHostAddress(),
                  hasWine
                      ? "No website is known for the winery of " + name + ". Vintrova's website:"
                      : "Show a wine on the Cellar or Add Wine page to see its winery's "
                        "website. Vintrova's website:");
  } else if (page == kWebSearchPage) {
    const std::string engine = MainSearchEngineAddressOrDefault();
    const std::string address = hasWine ? MainWebSearchAddress(engine, wine) : std::string();
    if (!hasWine)
      showAddress("SearchBrowser", {},
                  "Show a wine on the Cellar or Add Wine page to search the web for it.");
    else if (address.empty())
      showAddress("SearchBrowser", {},
                  "Choose a search engine beside the tool bar to search the web for " + name + ".");
    else
      showAddress("SearchBrowser", address, "Search the web for " + name + ":");
  }
}

void DoMainWineryBrowserOpenClick() { openAddress("WineryBrowser"); }
void DoMainSearchBrowserOpenClick() { openAddress("SearchBrowser"); }

// ---- Page change ----

void PageChange() {
  TMainForm *form = MainForm();
  THub &hub = Hub();
  if (form == nullptr || !hub.MainFormExists) return;
  TIniGlobals &ini = Ini();
  form->Action("SpeedButtonClearOtherWines")->setVisible(true);
  QApplication::setApplicationDisplayName(kIniProductName);
  form->setWindowTitle(kIniProductName);
  // Must be read before MainSetActivePage, since the browser tabs need the page being left.
  const int previous = hub.ActivePageNumber;
  int page = form->WinePages->currentIndex();
  MainSetActivePage(page);
  if (page == kAddWinePage) {
    LogEvent(form, "New Page=Add Wine");
    // The country is dealt with first because the guide switch below works from the same record.
    if (PageRecords().AddWinePageRecord.Data.sCountryCode.empty()) DoMainsAddWineCountryChange();
    MainSwitchGuideToRecordCountry(PageRecords().AddWinePageRecord);
    if (ini.inisAutoClearAllAddWineFields == "Y") MainResetPageDisplay();
    if (isOn(ini.inisAutosizeAddwineColumns)) MainResetPageDisplay();
  }
  const bool cellar = page == kCellarPage;
  if (cellar) {
    LogEvent(form, "New Page=Cellar");
    LogLine("PageChange -  Entering Cellar Page ");
    // Clearing on the way in is a convenience, not the user's clear: an edit
    // of the wine shown stays for the user to save or drop.
    const bool edited = hub.CellarPageState == kCellarPageModified;
    // The edited flag was taken before this reset, so both tests use the state the page had on
    // entry.
    if (ini.inisAutoClearAllCellarFields == "Y" && !edited) MainResetPageDisplay();
    if (isOn(ini.inisAutosizeCellarColumns) && !edited) MainResetPageDisplay();
  }
  form->Action("SpeedButtonClearOtherWines")->setVisible(cellar);
  form->MainLayoutDetailPanels();
  // The two browser tabs show the address of the wine of the page they were
  // chosen from, with a button that opens it in the desktop's browser: no
  // web view is built in, and a tab that sent the user back at once looked
  // broken.
  if (previous >= kSearchPage && previous <= kAddWinePage) browserTabs().FromPage = previous;
  // Going from Cellar to the winery tab and on to the search tab keeps FromPage at Cellar, because
  // the page then left is not a wine page.
  if (page == kWineryWebsitePage) {
    LogEvent(form, "New Page=Winery Website");
    MainShowBrowserTab(page);
  }
  if (page == kWebSearchPage) {
    LogEvent(form, "Search Results");
    MainShowBrowserTab(page);
  }
  // The browser tabs are not stored, so IniPage stays at the last wine page.
  if (page >= kSearchPage && page <= kAddWinePage) ini.IniPage = page;
  if (page == kSearchPage) LogEvent(form, "New Page=" + std::to_string(page));
  LogLine("PageChange -  SaveAllColWidths ");
  for (const char *grid : {"StringGridAddWineWines", "StringGridCellarWines"})
    if (TGridObject *object = MainGridObjectNamed(grid)) object->GridSetColWidths();
  // The tab widget gives -1 when it has no current tab; from here on that is treated as page 0.
  if (page < 0) page = 0;
  // The first list display is started by a countdown, and just when this page's list has not been
  // shown and no display is running.
  if (!BgndPageListDisplayed(page) && !hub.MainDisplayRunning)
    hub.CountdownPageDisplay = kFirstDisplayTicks;
  form->Action("MainPictureButton")->setEnabled(page == kCellarPage && hub.CellarPageState == 1);
  form->Action("PrintButton")
      ->setToolTip(page == kCellarPage || page == kAddWinePage
                       ? "Print the current view (Clear all fields to print all wines)"
                       : "Print a report");
  MainSetStatus("");
  form->setAcceptDrops(page == kCellarPage || page == kAddWinePage);
  LogLine("< Main: PagesChange " + std::to_string(page));
  LogLine("PageChange -  SetHints ");
  MainClearFilter();
  MainDoUpdateButtons();
  LogLine("PageChange -  SetFocus ");
  focusPageField();
  LogLine("PageChange done ");
}

void DoMainWinePagesChange() { PageChange(); }

// ---- Window events ----

void DoMainPanelCellarDetailsResize() {
  // The layout changes the panel's height limits, so it is put off rather than run inside the
  // resize event that asked for it.
  RunAfterDelay(kPanelLayoutTicks, [] { layoutPanel(true); });
}
void DoMainPanelAddWineDetailsResize() {
  RunAfterDelay(kPanelLayoutTicks, [] { layoutPanel(false); });
}

// The field bindings live with the window's controls and go with them.
void DoMainFormDestroy() { LogLine("FormDestroy"); }

void DoMainzzzWinePagesMouseMove() {
  // An hourglass is left alone, so moving the mouse does not hide that work is going on.
  if (MainScreenCursor(-1) != crHourGlass) MainScreenCursor(crDefault);
}

void DoMainLblWineAgeMouseMove() { MainResetCursor(); }
void DoMainCellarNotesPagesMouseMove() { MainResetCursor(); }
void DoMainAddWineNotesPagesMouseMove() { MainResetCursor(); }

// ---- Field events ----

void MainDefaultKeyUpRestartDisplay() {
  // A key-up during an Add Wine grid click asks for no new display.
  if (!MainAddWineGridClickRunning()) MainRequestDisplay();
}

void DoMainSearchForKeyPress() {
  const TMainInput &input = MainLastInput();
  // Both the main Return key and the keypad's Enter start the search.
  if (input.Key != Qt::Key_Return && input.Key != Qt::Key_Enter) return;
  auto *searchFor = child<QLineEdit>("SearchFor");
  if (searchFor == nullptr) return;
  // An empty result ends the handler here, leaving the typed text as it was.
  const std::string text = MainSearchForNumber(QStringToAnsi(searchFor->text()));
  if (text.empty()) return;
  {
    // The counter is held just for this write; the inner braces release it before a search handler
    // is called.
    MainBlockScope screen(Hub().MainBusyScreen);
    searchFor->setText(AnsiToQString(text));
  }
  if (MainCellarHoldsBarcodeOrTag(text)) {
    LogLine("SearchFor: " + text + " is in the cellar");
    DoMainButtonSearchCellarClick();
  } else {
    LogLine("SearchFor: " + text + " is searched in the wine guide");
    DoMainButtonSearchCountryClick();
  }
}

std::string &MainTypedAddWineBarcode() {
  static std::string typed;
  return typed;
}

// Keeps the barcode as it will read after the key. The press is seen before the field takes it, so
// the field still has the old text: "1234" with key 5 gives "12345".
void DoMainsAddwineBarcodeKeyPress() {
  const TMainInput &input = MainLastInput();
  std::string &typed = MainTypedAddWineBarcode();
  // Backspace carries a text of its own, so it must be dealt with before the append below. It
  // shortens the kept text instead.
  if (input.Key == Qt::Key_Backspace) {
    if (!trimmed(typed).empty()) typed.pop_back();
    return;
  }
  auto *field = child<QLineEdit>("sAddwineBarcode");
  const std::string text = field != nullptr ? QStringToAnsi(field->text()) : std::string();
  typed = trimmed(text + QStringToAnsi(input.Text));
}

void DoMainAddWineWineryDetailsExit() {
  MainBlockScope screen(Hub().MainBusyScreen);
  // If the counter cannot be taken, other code is busy with the controls and the memo is not
  // saved.
  if (!screen.Acquired()) return;
  auto *memo = child<QTextEdit>("AddWineWineryDetails");
  if (memo == nullptr) return;
  const TCellar &record = PageRecords().AddWinePageRecord;
  const std::string typed = trimmed(QStringToAnsi(memo->toPlainText()));
  const std::string stored = trimmed(RefWineryDetailsOfRecord(record, true));
  // Both sides are trimmed, so spaces or blank lines added at the ends cause no write.
  if (typed == stored) return;
  IOCellarWriteWineryDetails(record, typed, false);
}

// The page is read into the record first, then the first option box is stored separately. The
// state, buttons and display request follow, so they work from the updated record.
void MainAddWineFieldChanged() {
  MainReadAddWinePageGuarded(false);
  const TStringList &fields = Ini().inisOptionalFieldList;
  auto *first = child<QComboBox>("sAddWineOption0");
  // Slots count from 0, so the list needs at least 21 entries before the first Add Wine option has
  // a field.
  if (first != nullptr && kAddWineFirstSlot < fields.Count()) {
    // A negative number means the name matches no field, and nothing is stored.
    const int xID = IniFieldNameToID(fields[kAddWineFirstSlot]);
    if (xID >= 0)
      CellarSetField(PageRecords().AddWinePageRecord, xID, 0, QStringToAnsi(first->currentText()));
  }
  Hub().AddWinePageState = 1;
  MainUpdateButtons();
  MainRequestDisplaySoon();
}

void MainFillFieldDropDowns() {
  const TPickLists &lists = PickLists();
  const std::pair<const char *, const TStringList *> boxes[] = {
      {"sFieldCellarWinery", &lists.Wineries},
      {"sFieldCellarlabel", &lists.Labels},
      {"sFieldCellarRegion", &lists.Regions},
      {"sFieldCellarvariety", &lists.Varieties}};
  // Clearing and refilling the boxes raises change events; holding the counter keeps them from
  // being taken for the user's edits.
  MainBlockScope screen(Hub().MainBusyScreen);
  for (const auto &[name, list] : boxes) {
    auto *combo = child<QComboBox>(name);
    if (combo == nullptr) continue;
    // The variety list is recognised by its address, so the comma rule leaves the others alone:
    // "Merlot, Syrah" is dropped as a variety but kept as a label.
    const bool variety = list == &lists.Varieties;
    // Saved because clear() also empties the edit text. It is put back after the refill, even when
    // it is not among the new items.
    const QString text = combo->currentText();
    QStringList items;
    for (const std::string &item : *list)
      // A variety list holding a comma names a blend, not one variety.
      if (!variety || item.find(',') == std::string::npos) items << AnsiToQString(item);
    combo->clear();
    combo->addItems(items);
    combo->setEditText(text);
  }
}
