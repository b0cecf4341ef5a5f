/*
 * Runs the main window's menu and button commands: searches of the cellar and the country guides,
 * page clearing and switching, the tag wizard, scanning, label pictures, and the popups of the
 * notes and grids. The handlers find their widgets by object name on the main form and pass data
 * through shared state: the page records, the settings in Ini(), the loaded Guide() and
 * CellarDisplayState(). Commands that would replace the wine on the Cellar page ask
 * MainConfirmSaveCellarChanges before they change anything. Several then take the MainBusyCommand
 * counter and give up when it is already held, while MainBusyScreen is held as the program itself
 * writes into fields. Searches also stop or hold the page displays, so that a display does not
 * list over the hits.
 */
#include "ui/menu_commands_more.h"
#include "ui/label_thumbs.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QDateEdit>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPixmap>
#include <QSplitter>
#include <QTabWidget>
#include <QTextEdit>
#include <algorithm>
#include <cstdlib>
#include <set>
#include <unordered_map>

#include "core/commands/bgnd_grid.h"
#include "core/commands/cellar_commands.h"
#include "core/commands/cellar_page_commands.h"
#include "core/commands/file_dialog.h"
#include "core/commands/grid_columns.h"
#include "core/commands/hub_page_routines.h"
#include "core/commands/hub_wine_routines.h"
#include "core/commands/ini_startup.h"
#include "core/commands/main_help.h"
#include "core/commands/main_menu.h"
#include "core/commands/multi_select.h"
#include "core/commands/page_commands.h"
#include "core/commands/page_entry.h"
#include "core/commands/page_field_rules.h"
#include "core/commands/rack_allocate.h"
#include "core/commands/record_maintenance.h"
#include "core/commands/scheduler.h"
#include "core/commands/search_commands.h"
#include "core/commands/search_engine.h"
#include "core/commands/tag_print.h"
#include "core/commands/tag_wizard_run.h"
#include "core/commands/tapvel.h"
#include "core/commands/update_check.h"
#include "core/commands/web_search.h"
#include "core/commands/wine_list_display.h"
#include "core/commands/wine_transfer.h"
#include "core/guide/country_switch.h"
#include "core/guide/guide_notes.h"
#include "core/model/field_ids.h"
#include "core/model/grid_object.h"
#include "core/model/guide_interface.h"
#include "core/model/packed_conversion.h"
#include "core/model/page_records.h"
#include "core/storage/cellar_records.h"
#include "core/storage/cellar_store.h"
#include "core/storage/list_cellar.h"
#include "core/storage/rule_engine.h"
#include "core/storage/tag_wizard.h"
#include "core/storage/undo.h"
#include "core/storage/wine_clipboard.h"
#include "core/storage/wine_image.h"
#include "core/text/csv_codec.h"
#include "core/text/date_routines.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/link_words.h"
#include "core/text/message_boxes.h"
#include "core/text/message_driver.h"
#include "core/text/run_log.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"
#include "ui/clear_tags_dialog.h"
#include "ui/field_events.h"
#include "ui/grid_view_widget.h"
#include "ui/main_graph_commands.h"
#include "ui/main_window.h"
#include "ui/main_window_commands.h"
#include "ui/page_display.h"
#include "ui/page_records_read.h"
#include "ui/rules_dialog.h"
#include "ui/scan_window.h"
#include "ui/sort_dialog.h"

namespace {
// The Cellar notes pages' tabs that act as buttons.
constexpr int kCellarWineryWebsiteTab = 7;
// These two tabs are known by index, so adding or moving a tab of CellarNotesPages means changing
// the numbers too. The Add Wine handler tells its button tabs by caption instead.
constexpr int kCellarWebSearchTab = 8;
// The Add Wine notes pages' tab a command returns to when none is stored.
constexpr int kAddWineDefaultNotesTab = 1;
// A kept winery is searched for two scheduler ticks after the clear.
constexpr int kDelayedSearchTicks = 2;
// Year codes below this one read back as no year.
constexpr int kLowestYearCode = -125;
// Compared whole with the tabs' captions on both notes pages: a tab renamed without this constant
// is no longer found by showNotesTab, and DoMainAddWineNotesPagesChange would store it as the
// default tab.
constexpr const char *kSearchTabCaption = "Search";

// Looks the child up anew at each call. The result is null when there is no main form, when no
// child has the name, or when the child of that name is not a T, so it has to be tested before
// use.
template <typename T>
T *control(const char *name) {
  TMainForm *form = MainForm();
  return form != nullptr ? form->findChild<T *>(name) : nullptr;
}

// The name is looked up as a plain QObject because the caller need not know the widget's type; the
// casts then pick the right way to read it. An empty result can mean an empty field, an unknown
// name, another kind of widget or no form at all.
std::string textOf(const char *name) {
  TMainForm *form = MainForm();
  if (form == nullptr) return {};
  QObject *object = form->findChild<QObject *>(name);
  if (auto *edit = qobject_cast<QLineEdit *>(object)) return QStringToAnsi(edit->text());
  if (auto *combo = qobject_cast<QComboBox *>(object)) return QStringToAnsi(combo->currentText());
  if (auto *memo = qobject_cast<QTextEdit *>(object)) return QStringToAnsi(memo->toPlainText());
  if (auto *label = qobject_cast<QLabel *>(object)) return QStringToAnsi(label->text());
  return {};
}

// At most one of the casts succeeds, as the four classes are unrelated. For a combo box,
// setEditText changes only the text of the edit line: it selects no item and has no effect on a
// box that is not editable. The country box is therefore set with setCurrentText elsewhere here.
void setTextOf(const char *name, const std::string &text) {
  TMainForm *form = MainForm();
  if (form == nullptr) return;
  QObject *object = form->findChild<QObject *>(name);
  if (auto *edit = qobject_cast<QLineEdit *>(object)) edit->setText(AnsiToQString(text));
  if (auto *combo = qobject_cast<QComboBox *>(object)) combo->setEditText(AnsiToQString(text));
  if (auto *memo = qobject_cast<QTextEdit *>(object)) memo->setPlainText(AnsiToQString(text));
  if (auto *label = qobject_cast<QLabel *>(object)) label->setText(AnsiToQString(text));
}

void setEnabled(const char *name, bool enabled) {
  if (auto *widget = control<QWidget>(name)) widget->setEnabled(enabled);
}

// The hook may be unset, and calling an empty one would fail; the focus then stays where it is.
void focusPageField() {
  if (CellarCommandHooks().MainFocusPageField) CellarCommandHooks().MainFocusPageField();
}

void showPage(int page) {
  if (TMainForm *form = MainForm()) form->ShowPage(page);
}

void clearStatus() { Confirm().ClearStatus(); }

// The notes tab with the caption; no tab of that caption changes nothing.
void showNotesTab(const char *notesPages, const QString &caption) {
  auto *tabs = control<QTabWidget>(notesPages);
  if (tabs == nullptr) return;
  for (int i = 0; i < tabs->count(); ++i)
    if (tabs->tabText(i) == caption) {
      tabs->setCurrentIndex(i);
      return;
    }
}

TGridViewWidget *cellarGrid() {
  TMainForm *form = MainForm();
  return form != nullptr ? form->StringGridCellarWines : nullptr;
}

TGridViewWidget *addWineGrid() {
  TMainForm *form = MainForm();
  return form != nullptr ? form->StringGridAddWineWines : nullptr;
}

// The caller passes the setting of its own grid, inisAutosizeCellarColumns or
// inisAutosizeAddwineColumns. When the setting says no, the widths are actively restored and not
// merely left as the search made them.
void autofitAfterSearch(TGridObject *grid, const std::string &setting) {
  if (grid == nullptr) return;
  if (MainSearchAutofits(setting))
    grid->AutoFitColsAndSave();
  else
    grid->RestoreColWidths();
}

// The Cellar grid's current data row and the record it shows; 0 when the
// current row shows no wine.
int currentCellarRecord() {
  // RowRecordMap is indexed by grid row, with row 0 the heading. With a map of 5 entries, rows 1
  // to 4 can give a record; row 0, row 5 and the -1 of no current row give 0, which the menu
  // commands take as nothing to do.
  TGridViewWidget *grid = cellarGrid();
  if (grid == nullptr) return 0;
  const int row = grid->currentRow();
  const auto &map = CellarDisplayState().RowRecordMap;
  if (row <= 0 || row >= static_cast<int>(map.size())) return 0;
  return map[static_cast<size_t>(row)];
}

// The selected data rows of the Cellar grid with their wines, in row order.
TRowSelection selectedCellarRows() {
  TRowSelection selection;
  TGridViewWidget *grid = cellarGrid();
  if (grid == nullptr) return selection;
  // selectedIndexes yields one index per cell, so a row selected over ten columns comes ten times.
  // The set keeps it once and also puts the rows in ascending order.
  std::set<int> rows;
  for (const QModelIndex &index : grid->selectionModel()->selectedIndexes())
    rows.insert(index.row());
  const auto &map = CellarDisplayState().RowRecordMap;
  // The heading, rows beyond the map and rows without a record are dropped, so the result can be
  // shorter than the number of rows highlighted.
  for (int row : rows)
    if (row > 0 && row < static_cast<int>(map.size()) && map[static_cast<size_t>(row)] > 0)
      selection.push_back(MainCaptureSelectedRow(row, map[static_cast<size_t>(row)]));
  return selection;
}

// The selected rows in the order the user selected them; rows selected
// otherwise (the grid's own selection) follow in row order.
TRowSelection selectedCellarRowsInSelectionOrder() {
  TRowSelection rows = selectedCellarRows();
  // Each row's place in the selection, looked up once: selecting every row of
  // a large cellar would otherwise search the list at every comparison.
  const TStringList &order = MultiSelect().SelectedRows();
  std::unordered_map<int, int> place;
  // Filled from the end so that a row listed twice keeps its earliest place: for "7", "3", "7" the
  // loop stores 7 at 2, 3 at 1, then overwrites 7 with 0.
  for (int i = order.Count() - 1; i >= 0; --i) place[std::atoi(order[i].c_str())] = i;
  const auto rank = [&place, &order](const TSelectedRow &entry) {
    const auto at = place.find(entry.Row);
    return at == place.end() ? order.Count() : at->second;
  };
  // Rows that the list does not hold all rank at Count(), behind every listed one, and the stable
  // sort leaves them in the row order they came in. With 7 then 3 picked and rows 3, 5, 7, 9
  // selected, the ranks are 1, 2, 0, 2 and the result is 7, 3, 5, 9.
  std::stable_sort(rows.begin(), rows.end(), [&rank](const TSelectedRow &a, const TSelectedRow &b) {
    return rank(a) < rank(b);
  });
  return rows;
}

void setSearchCountryCaption(const std::string &countryName) {
  if (auto *button = control<QAbstractButton>("ButtonSearchCountry"))
    button->setText(AnsiToQString("Search " + countryName));
}

QTextEdit *richEditTarget() {
  TMainForm *form = MainForm();
  return form != nullptr ? form->RichEditTarget() : nullptr;
}

QLabel *labelImage(bool cellar) {
  return control<QLabel>(cellar ? "CellarLabelImage" : "AddWineLabelImage");
}

}  // namespace

// ---- Search commands ----

void MainSetSearchButtons(bool enabled) {
  // MainSearchCellar and MainSearchCountry switch these four off when they start and on again
  // before they end, so a click that arrives during a search cannot start a second one.
  for (const char *name : {"ButtonSearchCellar", "ButtonSearchCellarAll", "ButtonSearchCountry",
                           "ButtonSearchAllCountries"})
    setEnabled(name, enabled);
}

void MainShowSearchPage() {
  setTextOf("SearchFor", {});
  MainSetSearchButtons(true);
  showPage(kSearchPage);
}

void MainSearchCellar(bool allFields) {
  // The sample check, the empty text and the unsaved edit are dealt with before any state is
  // touched, so these early returns have nothing to put back. From the flag below onwards the
  // routine runs to its end.
  if (MainRefuseIfCreatingSample()) return;
  const std::string text = trimmed(textOf("SearchFor"));
  if (text.empty()) {
    ConfirmMessage(kSearchEmptyTextMessage);
    if (auto *searchFor = control<QWidget>("SearchFor")) searchFor->setFocus();
    return;
  }
  // The search shows the Cellar page anew, without the wine it showed.
  if (!MainConfirmSaveCellarChanges("Search the cellar")) return;
  TPageCommandState &state = PageCommandState();
  // While this is set, DoMainsFieldCellarSearchChange returns at once: putting the words into the
  // Cellar page's search box below must not start a background search beside this one. It is
  // cleared on the last line.
  state.CellarSearchCommand = true;
  // The hold is put back as it was: before the first activation the
  // scheduler is held anyway, and the search must not release it.
  const bool heldBefore = Hub().MainTimerHold;
  Hub().MainTimerHold = true;
  LogLine("> Search Cellar");
  MainHourglassOn();
  MainSetSearchButtons(false);
  showPage(kCellarPage);
  showNotesTab("CellarNotesPages", kSearchTabCaption);
  // The column map is shared by both grids, and MainSearchCountry sets it to the Add Wine columns.
  // It has to describe the Cellar columns again before the hits are written.
  CellarSetColumnMap(CsvJoin(Ini().inisCellarColumnList));
  MainBlockReset(Hub().MainBusyScreen);
  MainResetCellarPage();
  MainCancelDisplay();
  setTextOf("sFieldCellarSearch", text);
  // Cancelled on both sides of the text change, so that a display asked for by the page reset or
  // by the new text is not left to run over the search's rows.
  MainCancelDisplay();
  TGridObject *grid = CellarGridObject();
  if (grid != nullptr) IOCellarSearchCellarAndDisplay(BlankRecord(), grid, text, allFields);
  Hub().MainTimerHold = heldBefore;
  // The row count includes the heading: 1 means no hit, 4 means three wines. A missing grid gives
  // 0 and is treated as no hit as well.
  const int rows = grid != nullptr ? grid->Grid->rowCount() : 0;
  if (rows > 1) MainSetStatus(MainMatchingWinesStatus(rows));
  MainSetSearchButtons(true);
  LogLine("Autofit=" + Ini().inisAutosizeCellarColumns);
  autofitAfterSearch(grid, Ini().inisAutosizeCellarColumns);
  MainHourglassOff();
  // By now the timer hold, the buttons and the hourglass are back as they were, so the message
  // comes up over a usable window, on the Search page where other words can be typed.
  if (rows <= 1) {
    showPage(kSearchPage);
    ConfirmMessage(MainNoCellarHitMessage());
  }
  LogLine("< Search");
  state.CellarSearchCommand = false;
}

// The search from the Cellar page's own box. It works within the page as it stands: no page is
// shown, no column widths are set, and a search without hits gives no message of its own.
void MainSearchCellarPage(bool allFields) {
  const std::string text = trimmed(textOf("sFieldCellarSearch"));
  if (text.empty()) {
    ConfirmMessage(kSearchEmptyTextMessage);
    return;
  }
  setEnabled("ButtonCellarSearch", false);
  setEnabled("ButtonCellarSearchAll", false);
  MainBlockReset(Hub().MainBusyScreen);
  MainCancelDisplay();
  if (MainCurrentPage() != kCellarPage) setTextOf("sFieldCellarSearch", text);
  TGridObject *grid = CellarGridObject();
  if (grid != nullptr) {
    IOCellarSearchCellarAndDisplay(BlankRecord(), grid, text, allFields);
    const int rows = grid->Grid->rowCount();
    if (rows > 1) MainSetStatus(MainMatchingWinesStatus(rows));
  }
  setEnabled("ButtonCellarSearch", true);
  setEnabled("ButtonCellarSearchAll", true);
}

// With allCountries false the work is handed to the Add Wine search button's handler, which starts
// the page's search display. With true, MainSearchAllCountries runs here and returns the number of
// hits, which decides what follows.
void MainSearchCountry(const std::string &searchText, bool allCountries) {
  if (MainRefuseIfCreatingSample()) return;
  // The search runs whether or not the screen counter was free.
  MainBlock(Hub().MainBusyScreen);
  const int pageBefore = MainCurrentPage();
  LogLine("--> SearchCountryClick");
  CellarSetColumnMap(CsvJoin(Ini().inisAddWineColumnList));
  MainHourglassOn();
  MainSetSearchButtons(false);
  // Kept as a copy, because Guide().sCountry changes as the search loads one country after
  // another; the end of the routine compares against it to return to the guide the user had.
  const std::string remembered = Guide().sCountry;
  // Undoes the button state, the screen counter and the hourglass set above. Once those are set,
  // an exit that does not call it would leave the search buttons dead and the screen counter held.
  const auto finish = [] {
    MainSetSearchButtons(true);
    MainUnblock(Hub().MainBusyScreen);
    MainHourglassOff();
  };
  const std::string text = trimmed(searchText);
  setTextOf("sFieldAddWineSearch", text);
  if (text.empty()) {
    ConfirmMessage(kSearchEmptyTextMessage);
    finish();
    return;
  }
  if (MainCurrentPage() != kAddWinePage) showPage(kAddWinePage);
  // Showing the page may clear it (the first visit resets it for its column
  // widths): the words searched for go into its search box afterwards too.
  setTextOf("sFieldAddWineSearch", text);
  showNotesTab("AddWineNotesPages", kSearchTabCaption);
  TGridObject *grid = AddWineGridObject();
  if (!allCountries) {
    LogLine("DoMainButtonSearchCountryClick");
    DoMainButtonAddWineSearchClick();
    autofitAfterSearch(grid, Ini().inisAutosizeAddwineColumns);
    LogLine("<-- SearchCountryClick");
    finish();
    // The page just shown would list the whole guide over the search's hits.
    Hub().CountdownPageDisplay = 0;
    return;
  }
  int hits = 0;
  std::string barcode;
  if (grid != nullptr) {
    // The search pumps messages between the guides it loads: no scheduler
    // tick may start a display of the page meanwhile, which would list the
    // loaded guide over the hits.
    THub &hub = Hub();
    const bool held = hub.MainTimerHold;
    hub.MainTimerHold = true;
    hits = MainSearchAllCountries(text, grid, barcode);
    hub.MainTimerHold = held;
    AddWineGridDisplay().Abort();
    // The hits stand above any display that follows: the totals count them
    // as such, whichever writer put them into the grid.
    CellarDisplayState().BaseRows = hits;
    // The hits are booked under BaseRows alone: 12 hits give BaseRows 12 and DisplayedCount 0, so
    // they are not counted a second time as displayed wines.
    CellarDisplayState().DisplayedCount = 0;
    CellarShowTotals(grid, true, hits);
  }
  if (hits == 1 && MainSearchTextIsBarcode(text) && grid != nullptr) {
    // The one wine found: its country's guide, and the barcode it was found by.
    const int countryCol = CellarDisplayState().ColumnMap[xID2005Country];
    // Row 1 is the first row under the heading, here the only hit. ColumnMap gives the grid column
    // of a field; it is negative when the Add Wine columns leave the country out, and the guide is
    // then not switched.
    const std::string country = countryCol >= 0 ? grid->Grid->cell(countryCol, 1) : std::string();
    if (!country.empty()) IniSwitchRefCountry(country);
    TCellar &record = PageRecords().AddWinePageRecord;
    if (!barcode.empty()) record.Data.sBarcode = barcode;
    // Read after the switch to the hit's country and before the user's own guide is put back
    // below, so the record gets the country the wine was found in.
    record.Data.sCountryCode = Guide().sCountry;
    MainPumpAndIsClosing();
    MainDisplayAddWinePageRecord();
  }
  if (hits > 0) MainSetStatus(std::to_string(hits) + " matching wines");
  autofitAfterSearch(grid, Ini().inisAutosizeAddwineColumns);
  LogLine("<-- SearchCountryClick");
  // The search, or the single barcode hit, may have left another country loaded. An empty code
  // means no guide was loaded at the start, and there is nothing to return to.
  if (!remembered.empty() && !AnsiSameText(remembered, Guide().sCountry))
    IniSwitchRefCountry(remembered);
  finish();
  // The guides' loads fill the run log's buffer past what it keeps.
  LogLineKept("Search All Countries: " + text + " found " + std::to_string(hits));
  if (hits == 0) {
    // Returns to the Search page only when this search itself moved the user away from another
    // page. A search started on the Add Wine page stays there and just gives the message.
    if (MainCurrentPage() != pageBefore) showPage(kSearchPage);
    ConfirmMessage(MainNoGuideHitMessage());
  }
  // No page display follows the search.
  Hub().CountdownPageDisplay = 0;
}

void MainSelectCountry(const std::string &countryName) {
  MainBlockScope screen(Hub().MainBusyScreen);
  // inisCountries and inisCountryCode are parallel lists: a name at index 4 has its code at index
  // 4. An unknown name gives -1, and a code list that is too short is caught by the second test;
  // either way nothing is changed.
  const int i = Ini().inisCountries.IndexOf(countryName);
  if (i < 0 || i >= Ini().inisCountryCode.Count()) return;
  if (!AnsiSameText(Ini().inisCountryCode[i], Guide().sCountry)) {
    MainHourglassOn();
    IniSwitchRefCountry(Ini().inisCountryCode[i]);
    MainBgndInit(false);
    if (auto *combo = control<QComboBox>("sAddWineCountry"))
      combo->setCurrentText(AnsiToQString(countryName));
    setSearchCountryCaption(countryName);
    MainHourglassOff();
  }
  // Stands outside the test above, so choosing the country already loaded still clears the Add
  // Wine page. On the Search page the choice only switches the guide.
  if (MainCurrentPage() != kSearchPage) ClearAll();
}

void MainAddWineSelectCountry(const std::string &countryName) {
  auto *combo = control<QComboBox>("sAddWineCountry");
  // findText looks for the whole item text by default, so a name still being typed into the box
  // does not switch the guide.
  if (combo == nullptr || combo->findText(AnsiToQString(countryName)) < 0) return;
  // Brings the typed fields into the page record first; without this the copy below would miss
  // what was entered since the page was last read.
  MainReadAddWinePageGuarded(false);
  LogLine("MainAddWineSelectCountry");
  // The typed wine survives the switch: it comes back under the new country.
  const TCellar kept = PageRecords().AddWinePageRecord;
  // Away from the Search page this ends in ClearAll, which replaces the Add Wine record with a new
  // one. The wine therefore has to be held in a copy, not in a reference to the page record.
  MainSelectCountry(countryName);
  TCellar &record = PageRecords().AddWinePageRecord;
  record = kept;
  // The kept wine still carries the code of the former country, so that one field is renewed
  // before the record is displayed.
  record.Data.sCountryCode = Ini().inisCountry;
  MainDisplayAddWinePageRecord();
}

// Runs some ticks after it was queued, and the user may have emptied the box meanwhile. That
// passes silently here, where a direct call of the button's handler would complain about the
// missing text.
void MainDelayedAddWineSearch() {
  LogLine("DelayedDoMainButtonAddWineSearchClick");
  if (!textOf("sFieldAddWineSearch").empty()) DoMainButtonAddWineSearchClick();
}

void DoMainButtonSearchCellarClick() { MainSearchCellar(false); }
void DoMainButtonSearchCellarAllClick() { MainSearchCellar(true); }
void DoMainButtonCellarSearchClick() { MainSearchCellarPage(false); }
void DoMainButtonCellarSearchAllClick() { MainSearchCellarPage(true); }

// The handler has no key argument and takes the key from the form's LastKey. Qt reports the main
// Return key and the keypad's Enter as different keys, so both are tested.
void DoMainsFieldCellarSearchKeyPress() {
  TMainForm *form = MainForm();
  if (form != nullptr && (form->LastKey == Qt::Key_Return || form->LastKey == Qt::Key_Enter))
    MainSearchCellarPage(false);
}

// Each change to a text that is not empty starts the background search display; emptying the box
// starts none.
void DoMainsFieldCellarSearchChange() {
  if (PageCommandState().CellarSearchCommand) return;
  if (!textOf("sFieldCellarSearch").empty()) MainStartBgndCellarSearchDisplay();
}

void DoMainButtonSearchCountryClick() { MainSearchCountry(textOf("SearchFor"), false); }
void DoMainButtonSearchAllCountriesClick() { MainSearchCountry(textOf("SearchFor"), true); }

// Takes the words from the search box and not from an argument. A caller with words of its own has
// to write them there first, as MainSearchCountry and MainClearMost do.
void DoMainButtonAddWineSearchClick() {
  LogLine("--> SearchClick");
  const std::string text = textOf("sFieldAddWineSearch");
  if (trimmed(text).empty()) {
    ConfirmMessage(kSearchEmptyTextMessage);
    return;
  }
  LogLine("--> sFieldAddWineSearch.Text=" + text);
  MainStartBgndAddwineSearchDisplay();
}

void DoMainButtonAddWineSearchAllClick() {
  LogLine("DoMainButtonAddWineSearchAllClick");
  const std::string text = textOf("sFieldAddWineSearch");
  if (!trimmed(text).empty()) MainSearchCountry(text, true);
}

// The Add Wine search box hands its text over on key release; a press or a
// change does nothing of its own.
void DoMainsFieldAddWineSearchKeyPress() {}
void DoMainsFieldAddWineSearchChange() {}

void DoMainButtonSearchSelectCountryClick() {
  if (TMainForm *form = MainForm()) form->RaiseHandler(nullptr, "Loadcountrydatabase1Click");
}

void DoMainLoadcountrydatabase1Click() {
  if (MainRefuseIfCreatingSample()) return;
  // Taken before the dialog, which writes its choice into Ini().inisCountry. Comparing with it
  // shows whether the choice is a change at all, and it is the value to fall back on.
  const std::string loaded = Guide().sCountry;
  if (!InitCountryChoose()) return;
  const std::string chosen = Ini().inisCountry;
  if (chosen.empty() || AnsiSameText(chosen, loaded)) return;
  MainHourglassOn();
  // The choice has already set the country, which would make the switch see
  // nothing to do: the loaded one is cleared first, and taken back when the
  // chosen country's guide cannot be loaded.
  Ini().inisCountry.clear();
  if (!IniSwitchRefCountry(chosen)) Ini().inisCountry = loaded;
  MainBgndInit(false);
  // Looked up by the guide that is loaded and not by the user's choice, so that after a switch
  // that failed the box and the button name the country really in use.
  const int i = Ini().inisCountryCode.IndexOf(Guide().sCountry);
  if (i >= 0 && i < Ini().inisCountries.Count()) {
    if (auto *combo = control<QComboBox>("sAddWineCountry"))
      combo->setCurrentText(AnsiToQString(Ini().inisCountries[i]));
    setSearchCountryCaption(Ini().inisCountries[i]);
  }
  MainHourglassOff();
  ClearAll();
}

void DoMainCellarNotesPagesChange() {
  auto *tabs = control<QTabWidget>("CellarNotesPages");
  TMainForm *form = MainForm();
  if (tabs == nullptr || form == nullptr) return;
  form->MainLayoutDetailPanels();
  const int index = tabs->currentIndex();
  // A button tab runs its command through the form's handler, then gives way to the notes tab
  // stored last. The branch below stores ordinary tabs only, so index 7 or 8 is not what the page
  // returns to, and -1 for no tab is not stored either.
  if (index == kCellarWineryWebsiteTab || index == kCellarWebSearchTab) {
    form->RaiseHandler(
        tabs, index == kCellarWineryWebsiteTab ? "SpeedButtonWWWClick" : "SearchWWWButtonClick");
    MainBlockScope screen(Hub().MainBusyScreen);
    tabs->setCurrentIndex(MainStoredNotesTab(Ini().inisDefaultCellarPage, 0));
  } else if (index >= 0) {
    Ini().inisDefaultCellarPage = std::to_string(index);
  }
  focusPageField();
}

void DoMainAddWineNotesPagesChange() {
  auto *tabs = control<QTabWidget>("AddWineNotesPages");
  TMainForm *form = MainForm();
  if (tabs == nullptr || form == nullptr || tabs->currentIndex() < 0) return;
  const QString caption = tabs->tabText(tabs->currentIndex());
  // Returns before the tab is stored: the Search tab is not remembered as the default, and the
  // notes tab chosen before it remains the one to come back to.
  if (caption == kSearchTabCaption) {
    focusPageField();
    return;
  }
  if (caption == "Winery Website" || caption == "Web Search") {
    form->RaiseHandler(
        tabs, caption == "Winery Website" ? "SpeedButtonWWWClick" : "SearchWWWButtonClick");
    int back = MainStoredNotesTab(Ini().inisDefaultAddWinePage, kAddWineDefaultNotesTab);
    // Tab 0 is not a place to return to here, so a stored 0 becomes kAddWineDefaultNotesTab, that
    // is 1, like a missing one.
    if (back == 0) back = kAddWineDefaultNotesTab;
    MainBlockScope screen(Hub().MainBusyScreen);
    tabs->setCurrentIndex(back);
    return;
  }
  Ini().inisDefaultAddWinePage = std::to_string(tabs->currentIndex());
}

void DoMainSearchWWWButtonClick() {
  const int page = MainCurrentPage();
  if (page == kSearchPage) {
    MainShowHelpTopic("How Do I\\HowDoI-Search the web");
    return;
  }
  const TCellar &record =
      page == kAddWinePage ? PageRecords().AddWinePageRecord : PageRecords().CellarPageRecord;
  const TWineStrings &names = record.Wine.Names;
  const bool noVintage = record.Wine.iVintage < kLowestYearCode;
  // The help topic is shown only when there is nothing at all to search for. With blank names, a
  // vintage code of -126 counts as no year and leads to the help, while -125 is a year and goes on
  // to the search. Joining the three names lets one trim find them all blank.
  if (noVintage && trimmed(names.sWinery + names.sLabel + names.sVariety).empty()) {
    MainShowHelpTopic("How Do I\\HowDoI-Search the web");
    return;
  }
  const std::string address = MainSearchEngineAddressOrDefault();
  if (address.empty()) {
    MainShowHelpTopic("How Do I\\HowDoI-Search the web");
    return;
  }
  MainWebSearchWinery(address, record);
}

void DoMainWatchtheVideoClick() { MainOpenUrl(IniWebHostAddress() + "/video.htm"); }

// ---- Clearing the pages ----

void MainClearAddWineFields() {
  if (Ini().IniIsTerminating) return;
  // The record is replaced first, and the display at the end of the routine then writes the new
  // one into the page's fields. Displaying before this line would bring the old wine back.
  PageRecords().AddWinePageRecord = MainNewAddWineRecord();
  LogLine("-- MainClearAddWineFields Add Dropdown Labels");
  if (auto *labels = control<QComboBox>("sAddWineLabel")) {
    MainBlockScope screen(Hub().MainBusyScreen);
    labels->clear();
    // A combo box filled from empty selects its first item, so the blank entry comes first and the
    // prompt shows only when the list is opened.
    labels->addItems({QString(), kAddWineLabelPrompt});
  }
  LogLine("-- MainClearAddWineFields 4");
  {
    MainBlockScope screen(Hub().MainBusyScreen);
    for (const char *memo :
         {"AddWineWinemakerNotes", "AddWineWineryDetails", "AddWineVarietalNotes"})
      setTextOf(memo, {});
    if (QLabel *image = labelImage(false)) {
      image->clear();
      image->setToolTip({});
    }
    MainDisplayAddWinePageRecord();
  }
  LogLine("-- MainClearAddWineFields 6");
}

void ClearAll() {
  LogLine("ClearAll: Start");
  // Waiting runs go before anything is emptied: one that fired afterwards, such as the search
  // MainClearMost queues, would fill the cleared page again.
  MainCancelDelays();
  setTextOf("LabelAddwinePeak", "Peak");
  MainClearFilter();
  MainClearAddWineFields();
  RefClearWineryDetailsCache({});
  MainUpdateButtons();
  // An all-countries search leaves its number of hits here. The ordinary base has to be back
  // before the display asked for below counts its rows.
  CellarDisplayState().BaseRows = kAddWineBaseRows;
  if (TGridObject *grid = AddWineGridObject())
    CellarSetGridColumns(grid, CsvJoin(Ini().inisAddWineColumnList));
  setEnabled("ButtonAddwineConsensus", false);
  focusPageField();
  LogLine("ClearAll: MainStartBgndDisplay .2");
  if (QLabel *image = labelImage(false)) image->clear();
  // Asked for last, when the filter, the record and the columns are in their cleared state, so the
  // listing is not made from the old ones.
  MainRequestDisplayNow();
}

void MainClearMost() {
  CellarDisplayState().BaseRows = kAddWineBaseRows;
  setTextOf("LabelAddwinePeak", "Peak");
  // This flag and the three texts are read before MainClearAddWineFields, which displays a new
  // record over them.
  const bool entered = Hub().AddWinePageState != 0;
  const std::string winery = textOf("sAddWineWinery");
  const std::string region = textOf("sAddWineRegion");
  const std::string country = textOf("sAddWineCountry");
  MainClearAddWineFields();
  {
    MainBlockScope screen(Hub().MainBusyScreen);
    setTextOf("sAddWineWinery", winery);
    setTextOf("sAddWineRegion", region);
    if (auto *combo = control<QComboBox>("sAddWineCountry"))
      combo->setCurrentText(AnsiToQString(country));
  }
  // Only a winery that belonged to an entered wine is searched for again. The delayed run reads
  // the box when it fires and not now, so words typed in the meantime are the ones searched.
  if (entered && !trimmed(winery).empty()) {
    setTextOf("sFieldAddWineSearch", winery);
    RunAfterDelay(kDelayedSearchTicks, MainDelayedAddWineSearch);
  }
  focusPageField();
}

// Queues the clear instead of doing it, so the button's handler can finish and let go of the
// command counter first.
void MainDelayedClearMost() { MainRunAfterDelay(MainClearMost); }

void DoMainSpeedButtonClearAllClick() {
  clearStatus();
  MainBlockScope command(Hub().MainBusyCommand);
  // Another command holds the counter: the click is dropped, not kept for later.
  if (!command.Acquired()) return;
  // Clear is the user's own: an edit of the Cellar page goes with the rest.
  if (Hub().ActivePageNumber == kCellarPage) CellarPageUserCleared();
  MainResetPageDisplay();
}

void DoMainSpeedButtonClearMostClick() {
  clearStatus();
  const int page = MainCurrentPage();
  // Decided before the counter is taken. DoMainSpeedButtonClearAllClick takes the same counter and
  // would find it held, and so do nothing, if it were called from inside the block below.
  if (page == kSearchPage) {
    DoMainSpeedButtonClearAllClick();
    return;
  }
  MainBlockScope command(Hub().MainBusyCommand);
  if (!command.Acquired()) return;
  if (page == kCellarPage) {
    CellarPageUserCleared();
    ClearSome();
    CellarTagBox().CellarTagTyped = false;
    focusPageField();
  } else if (page == kAddWinePage) {
    MainDelayedClearMost();
    focusPageField();
  }
}

void DoMainSpeedButtonClearOtherWinesClick() {
  clearStatus();
  MainBlockScope command(Hub().MainBusyCommand);
  if (!command.Acquired() || MainCurrentPage() != kCellarPage) return;
  // The wine's other vintages take the page's place: an edit of the wine
  // shown is saved or dropped first, as the user says.
  if (!MainConfirmSaveCellarChanges("Show all vintages of this wine")) return;
  ClearOtherWines();
  CellarTagBox().CellarTagTyped = false;
  focusPageField();
}

// ---- Page commands ----

void DoMainCellar1Click() {
  // The wine clipboard is shown on the Cellar page as well. In clipboard mode the command is
  // therefore not refused, but leads back from the clipboard to the cellar.
  if (MainCurrentPage() == kCellarPage && !CellarStore().ClipboardMode) {
    ConfirmMessage(
        "You are already viewing your cellar page.\r\n\r\nPress \"Clear\" to see all wines in "
        "your cellar");
    return;
  }
  if (!MainConfirmSaveCellarChanges("View the cellar")) return;
  // The mode is switched before the grid is listed again, since the same page and grid serve both
  // the cellar and the clipboard.
  IOCellarClipboardModeOff();
  showPage(kCellarPage);
  MainCellarClearAndRedisplay();
  PageRecords().CellarPageRecord = BlankRecord();
  MainDisplayCellarPageRecord();
}

void DoMainWineReference1Click() {
  if (MainCurrentPage() == kAddWinePage) {
    ConfirmMessage(
        "You are already viewing the \"Add Wine to Cellar\" page.\r\n\r\nSelect the country of "
        "the winery then press \"Clear\" to start a new search");
    return;
  }
  showPage(kAddWinePage);
}

void MainShowClipboardWine() {
  if (!MainConfirmSaveCellarChanges("View the wine clipboard")) return;
  IOCellarClipboardModeOn();
  showPage(kCellarPage);
  MainCellarClearAndRedisplay();
  PageRecords().CellarPageRecord = BlankRecord();
  // Built after the page record was blanked, so that the wine shown before does not narrow the
  // clipboard's list. The final redisplay comes after it for the same reason.
  SearchState().PageFilters[kCellarPage] = MainCellarPageFilter();
  MainDisplayCellarPageRecord();
  CellarRedisplayAll();
}

void DoMainWineClipboard1Click() { MainShowClipboardWine(); }
void DoMainViewWineClipboard1Click() { MainShowClipboardWine(); }

// The menu handler without arguments: it reads the typed fields into the page record, then calls
// the overload that takes a record. The Cellar grid is listed again only when that overload
// reports success.
void DoMainAddtoWineClipboard2Click() {
  MainReadAddWinePageGuarded(false);
  if (DoMainAddtoWineClipboard2Click(PageRecords().AddWinePageRecord))
    MainCellarClearAndRedisplay();
}

// Only the page in view is read, so its typed changes are part of the wine shown. A page other
// than Add Wine hands over the Cellar page's record, then the call goes to the overload with
// arguments.
void DoMainViewSelectedWineInBrowserClick() {
  const int page = MainCurrentPage();
  if (page == kAddWinePage) MainReadAddWinePageGuarded(false);
  if (page == kCellarPage) MainReadCellarPageGuarded(false);
  DoMainViewSelectedWineInBrowserClick(page, page == kAddWinePage ? PageRecords().AddWinePageRecord
                                                                  : PageRecords().CellarPageRecord);
}

void DoMainSpeedButtonViewWineClick() { DoMainViewSelectedWineInBrowserClick(); }

void DoMainButtonConsensusClick() {
  TWineFilter filter = BlankFilter();
  MainAddWinePageFilter(filter);
  // A wine looked up in the guide carries its guide number.
  const bool lookedUp = PageRecords().AddWinePageRecord.Wine.TapvelID() != 0;
  DoMainButtonConsensusClick(MainCurrentPage(), filter, lookedUp);
}

void DoMainsCellarRegionLabelClick() {
  MainCycleRegionFormat();
  MainDisplayCellarPageRecord();
}

void DoMainLabelRefRegionClick() {
  MainCycleRegionFormat();
  MainDisplayAddWinePageRecord();
}

void DoMainRefresh1Click() {
  if (TMainForm *form = MainForm()) form->repaint();
}

namespace {

// Gives both detail panels the height asked for, kept between the least that
// shows their basic fields and the whole page.
void setDetailPanelHeights(int height) {
  TMainForm *form = MainForm();
  if (form == nullptr) return;
  for (QWidget *panel : {form->PanelCellarDetails, form->PanelAddWineDetails}) {
    // The panel's height is set through the splitter it lies in; a panel with another kind of
    // parent is left alone.
    auto *splitter = qobject_cast<QSplitter *>(panel->parentWidget());
    if (splitter == nullptr) continue;
    const int total = splitter->height();
    // With a splitter 600 high and a panel needing 180, a request of 0 gives 180 and one of 900
    // gives 600. In a splitter only 120 high, the inner min lowers the bound from 180 to 120:
    // std::clamp is undefined when its lower bound is above the upper one.
    const int shown = std::clamp(height, std::min(panel->minimumSizeHint().height(), total), total);
    // The sizes go to the splitter's widgets in order, so the details panel has to be the first of
    // the two; the second gets what remains.
    splitter->setSizes({shown, total - shown});
  }
  form->MainLayoutDetailPanels();
}

}  // namespace

// Zero is below the least height, so the clamp raises it to just what the basic fields need.
void DoMainBasicFieldsintopofpage1Click() { setDetailPanelHeights(0); }

void DoMainExtendedFieldsintopofpage1Click() {
  // The form is at least as high as the splitters inside it, so this request is cut down to the
  // whole height of each.
  if (TMainForm *form = MainForm()) setDetailPanelHeights(form->height());
}

void DoMainRecreatetheSampleCellar1Click() {
  if (!MainConfirmSaveCellarChanges("Recreate the sample cellar")) return;
  // The wish for a sample is passed on through the settings, which are set before
  // Ini1stRunAfterInstall is called. Both pages are reset afterwards, so neither goes on showing a
  // wine of the former cellar.
  Ini().inisCreateSampleCellar = "Y";
  Ini().IniForceWrite = true;
  Ini1stRunAfterInstall();
  MainShowSearchPage();
  MainResetCellarPage();
  ClearAll();
}

void DoMainCheckwebforversionupdatesClick() {
  MainBlockScope command(Hub().MainBusyCommand);
  if (command.Acquired()) WebUserCheckForUpdate();
}

void DoMainMenuRulesClick() {
  if (Hub().MainBusyTick > 0) return;
  RuleRulesDlg();
}

// ---- Pictures, scanning and tags ----

namespace {

// The label pictures' clipboard items: copy puts the page's shown label
// picture on the system clipboard; paste has no effect of its own (the wine's
// picture is linked with the picture button).
void copyLabelImage(bool cellar) {
  QLabel *image = labelImage(cellar);
  if (image == nullptr) return;
  const QPixmap picture = image->pixmap();
  // A label without a picture gives a null pixmap; the clipboard then keeps what it holds.
  if (!picture.isNull()) QApplication::clipboard()->setPixmap(picture);
}

// The scanning window in the entry's mode, inside the command block.
void startScanning(bool (*entry)()) {
  // The scan commands differ only in the function passed as entry, whose result is not used. The
  // question about unsaved changes comes before the command counter is taken, so a refusal holds
  // nothing.
  if (MainRefuseIfCreatingSample()) return;
  // Each scan shows its wine on the Cellar page, or clears it, while the
  // scanning window keeps the main window from the user.
  if (!MainConfirmSaveCellarChanges("Scan bottles")) return;
  MainBlockScope command(Hub().MainBusyCommand);
  if (command.Acquired()) entry();
}

}  // namespace

void DoMainCopyImagetoClipboard1Click() { copyLabelImage(true); }
void DoMainCopyImagetoClipboard2Click() { copyLabelImage(false); }
void DoMainPasteImagefromClipboard1Click() { LogLine("PasteImagefromClipboard1: no effect"); }
void DoMainPasteImagefromClipboard2Click() { LogLine("PasteImagefromClipboard2: no effect"); }

void DoMainMainPictureButtonClick() {
  if (MainRefuseIfCreatingSample()) return;
  MainLinkLabelImage();
}

void DoMainSpeedButtonBarcodeClick() {
  LogLine("  DoMainSpeedButtonBarcodeClick");
  // On the Cellar page the button scans bottles of the cellar; from any other page it looks for
  // wines to add by their barcode.
  startScanning(MainCurrentPage() == kCellarPage ? ScanTapvelWines : ScanAddWinesByBarcode);
}
void DoMainCellarBarcodeImageClick() { startScanning(ScanTapvelWines); }
void DoMainImage2Click() { startScanning(ScanTapvelWinesByTag); }
void DoMainAddWineBarcodeImageClick() { startScanning(ScanAddWinesByBarcode); }

namespace {

constexpr const char *kCellarWizardSuffix = "Modified record will be saved when you press OK";

// The wizard needs a wine: without one it says where to choose it.
bool refuseWithoutWine(const TCellar &wine, const char *where) {
  // True means refused, with the message already shown, so the caller just returns. A name made of
  // blanks only counts as no wine.
  if (!trimBlanks(CellarFullWineName(wine)).empty()) return false;
  ConfirmMessage(std::string("Please choose a wine on the ") + where +
                 " page first: Tags & Racks shows that wine's tags and the racks its bottles "
                 "lie in.");
  return true;
}

}  // namespace

void MainRunTagWizard() {
  if (MainIsClosing() || Hub().TagWizardWriting) return;
  TCellar &page = PageRecords().CellarPageRecord;
  if (refuseWithoutWine(page, "Cellar")) return;
  // page is a reference to the live record, which is overwritten further down. The state before
  // the wizard has to be a copy, as the grid update at the end needs both the old wine and the new
  // one. The wizard gets a second copy to work on.
  const TCellar before = page;
  TCellar wizardRecord = page;
  const int countBefore = IOCellarRecordCount();
  const bool ok = TagEditTags({}, wizardRecord, 0, 0, kTagNoActivationMessage, kTagEntryCellarPage,
                              0, kCellarWizardSuffix);
  LogLine("Main: Back from Wizard");
  if (ok)
    MainFillCellarTagBox(wizardRecord);
  else
    MainResetCellarPage();
  // An equal count is taken to mean that the wizard neither added nor removed a record, so its
  // wine goes on the page. The test does not depend on ok: after a cancelled wizard the page was
  // just reset, and this puts the wine back. With another count the page is left as the lines
  // above made it.
  if (IOCellarRecordCount() == countBefore) {
    PageRecords().CellarPageRecord = wizardRecord;
    // The record being edited and the record last shown are set together, so that the two start
    // out equal.
    PageRecords().CellarPageShown = wizardRecord;
    MainDisplayCellarPageRecord();
    if (TGridViewWidget *grid = cellarGrid()) grid->clearSelection();
    CellarPageShowsWine();
    // The places show in the Cellar grid at once.
    MainCellarGridUpdateRows(before, wizardRecord);
  }
  LogLine("Main: Wizard post processing complete");
}

void AddWineRunTagWizard() {
  // No copy is made here, unlike in MainRunTagWizard: the page's own record is handed to the
  // wizard.
  TCellar &page = PageRecords().AddWinePageRecord;
  if (refuseWithoutWine(page, "Add Wine")) return;
  TagEditTags({}, page, 0, 0, kTagNoActivationMessage, kTagEntryAddWinePage, 0, {});
}

void DoMainSpeedButtonTagsClick() {
  if (!MainConfirmSaveCellarChanges("Select Tags And Racks")) return;
  TPageCommandState &state = PageCommandState();
  // The wizard can stay open for long, and a second click meanwhile must not start another.
  // Nothing returns between setting the flag and clearing it on the last line; an early return
  // added there would disable the command for good.
  if (state.TagsCommandRunning) return;
  state.TagsCommandRunning = true;
  LogLine("> Clearall: Get Tag list");
  const bool addWinePage = MainCurrentPage() == kAddWinePage;
  // From a page that is neither of the two, the command moves to the Cellar page, provided a
  // cellar file is open. addWinePage was settled before this, so the choice of wizard below
  // follows the page the user clicked on.
  if (!CellarStore().sCellarFileName.empty() && MainCurrentPage() != kCellarPage && !addWinePage)
    showPage(kCellarPage);
  {
    MainBlockScope command(Hub().MainBusyCommand);
    if (command.Acquired()) {
      MainBlockReset(Hub().MainBusyScreen);
      IniInitDates();
      LogLine("> DoMainSpeedButtonTagsClick");
      if (addWinePage)
        AddWineRunTagWizard();
      else
        MainRunTagWizard();
      LogLine("< DoMainSpeedButtonTagsClick");
    }
  }
  // The block above has ended, so the command counter is free again before the focus moves. The
  // test keeps the form from taking the focus while another window is active.
  if (TMainForm *form = MainForm())
    if (form->isVisible() && form->isActiveWindow()) form->setFocus();
  state.TagsCommandRunning = false;
}

// ---- The rich-edit popup ----

void DoMainUndo1Click() {
  if (QTextEdit *memo = richEditTarget()) memo->undo();
}
void DoMainPopupRichEditCutClick() {
  if (QTextEdit *memo = richEditTarget()) memo->cut();
}
void DoMainPopupRichEditCopyClick() {
  if (QTextEdit *memo = richEditTarget()) memo->copy();
}
void DoMainPopupRichEditDeleteClick() {
  // Removes the selection without touching the clipboard, which cut() would overwrite.
  // textCursor() returns a copy, but deleting through it still changes the memo's document.
  if (QTextEdit *memo = richEditTarget()) memo->textCursor().removeSelectedText();
}
void DoMainPopupRichEditSelectAllClick() {
  if (QTextEdit *memo = richEditTarget()) memo->selectAll();
}

void DoMainPopupRichEditPasteClick() {
  QTextEdit *memo = richEditTarget();
  TMainForm *form = MainForm();
  if (memo == nullptr || form == nullptr) return;
  // Both memos are noted beforehand, since the popup serves several of them and only a comparison
  // afterwards shows which one, if either, the paste changed.
  const std::string addWineBefore = textOf("AddWineWinemakerNotes");
  const std::string cellarBefore = textOf("CellarWinemakerNotesMemo");
  QClipboard *clipboard = QApplication::clipboard();
  if (clipboard->mimeData() != nullptr && clipboard->mimeData()->hasText()) {
    // Formatted text arrives as plain text only.
    const QString text = clipboard->text();
    // The text was read before this line, as clearing discards it. The clipboard is then left
    // holding plain text as well, so a later paste elsewhere also comes without formatting.
    clipboard->clear();
    clipboard->setText(text);
    memo->insertPlainText(text);
  }
  // Inserting text from code raises no key press, so the memo's key handler is called by hand to
  // treat the paste as typing. A paste that leaves the text equal, such as a word over the same
  // word, calls none.
  if (textOf("AddWineWinemakerNotes") != addWineBefore)
    form->RaiseHandler(control<QObject>("AddWineWinemakerNotes"), "AddWineWinemakerNotesKeyPress");
  if (textOf("CellarWinemakerNotesMemo") != cellarBefore)
    form->RaiseHandler(control<QObject>("CellarWinemakerNotesMemo"),
                       "CellarWinemakerNotesMemoKeyPress");
}

namespace {

// Pairs of a description and its patterns, all parted by "|", with ";" between the patterns of one
// pair: "All Files (*.*)" goes with "*.*". Leaving out one half would shift every pair after it.
constexpr const char *kLabelFileFilter =
    "All Pictures (*.bmp,*.gif,*.jpg,*.png)|*.bmp;*.gif;*.jpg;*.jpeg;*.png|Bitmap (*.bmp)|*.bmp;|"
    "Graphic Interchange Format (*.gif)|*.gif;|JPEG File Interchange Format (*.jpg, "
    "*.jpeg)|*.jpg;*.jpeg|Portable Network Graphics (*.png)|*.png|All Files (*.*)|*.*";
// The reminder that asks before a wine's label picture is unlinked.
constexpr int kClearLabelReminder = 13;

// The Cellar page's wine as stored now; false when its record holds another wine.
bool readShownWine(int index, TCellar &stored) {
  const TCellar &page = PageRecords().CellarPageRecord;
  // Record numbers start at 1. After a false result, stored may still hold the other wine that was
  // read, so it must not be used.
  if (index <= 0 || !IOCellarReadRecord({}, stored, index)) return false;
  // Winery, label and variety have to agree, upper and lower case aside. The vintage is not
  // compared, so this tells wines apart but not their years.
  return AnsiSameText(stored.Wine.Names.sWinery, page.Wine.Names.sWinery) &&
         AnsiSameText(stored.Wine.Names.sLabel, page.Wine.Names.sLabel) &&
         AnsiSameText(stored.Wine.Names.sVariety, page.Wine.Names.sVariety);
}

}  // namespace

void MainLinkLabelImage() {
  TCellar &page = PageRecords().CellarPageRecord;
  const int index = page.wRecordNumber;
  // One command serves both directions: a chosen file links a picture, while an empty file name
  // from the dialog leads on to the offer to unlink the present one. Either way it needs a stored
  // record shown on the page.
  if (index <= 0 || Hub().CellarPageState == 0) {
    ConfirmMessage("Please select a wine first");
    return;
  }
  const std::string file =
      FileDialogOpen("Open a Label", Ini().WINE_IMAGE_DIR, {}, kLabelFileFilter);
  TCellar stored;
  if (!file.empty()) {
    const std::string refusal = MainLinkLabelImageRefusal(file);
    if (!refusal.empty()) {
      ConfirmMessage(refusal);
      return;
    }
    UndoCantUndo();
    // The record is read afresh and matched with the page before the picture is filed, so a
    // picture does not end up on another wine that now has this number.
    if (!readShownWine(index, stored)) return;
    // The picture is kept in the images folder under the wine's image name:
    // the record never points at a file elsewhere.
    TListRecord wine;
    TCellar copy = stored;
    FromOldRecord(wine, copy);
    std::string error;
    const std::string filed = WineImageFilePicture(wine, file, &error);
    if (filed.empty()) {
      ConfirmError("Unable to upload " + file + "\r\n\r\n" + error);
      return;
    }
    if (MainLinkCellarWineImage(filed)) {
      RuleAction("Linked to a label", index);
      ThumbCellar().ClearPreviousImage();
      ThumbShowPageWine(kCellarPage, page);
    }
    MainUpdateButtons();
    return;
  }
  if (page.Data.sImage.empty()) return;
  if (!ConfirmOK(kClearLabelReminder, "Press OK to clear this label")) return;
  UndoCantUndo();
  if (!readShownWine(index, stored)) return;
  // Made from the stored wine, not from the page, so that unsaved edits are not written along with
  // it. Only the picture and the modification date differ, and the unchanged copy goes to
  // IOCellarModifyRecord beside it. If that fails, the page keeps its picture.
  TCellar changed = stored;
  changed.Data.sImage.clear();
  changed.Data.sModified = Ini().sIniToday;
  if (!IOCellarModifyRecord({}, changed, index, stored, "*", "*", false)) return;
  page.Data.sImage.clear();
  RuleAction("Unlinked from a label", index);
  ThumbCellar().ClearPreviousImage();
  // The picture went from the stored wine alone: an edit of the page stays
  // the page's.
  ThumbShowPageWine(kCellarPage, page);
  MainUpdateButtons();
}

// ---- The grids' popup menus and the record commands on their rows ----

void DoMainMainPopupCellarMenuPopup() {
  TMainForm *form = MainForm();
  TGridViewWidget *grid = cellarGrid();
  if (form == nullptr || grid == nullptr) return;
  {
    MainBlockScope command(Hub().MainBusyCommand);
    if (command.Acquired()) {
      // The clicked row's wine is put on the page before the menu is arranged. When another
      // command holds the counter this is left out, but the menu items are still adjusted below.
      const int row = CellarGridClick().CellarShownRow;
      if (WineListDisplayHooks().showCellarWineFromRow)
        WineListDisplayHooks().showCellarWineFromRow(row, {});
      grid->viewport()->update();
      if (Hub().CellarPageState == 2) form->RaiseHandler(nullptr, "SpeedButtonTapvelOrModifyClick");
    }
  }
  // No selected wine counts as single too, so the items for one row stay visible then.
  const bool single = selectedCellarRows().size() < 2;
  QMenu *menu = form->Menu("MainPopupCellarMenu");
  if (menu == nullptr) return;
  const QList<QAction *> items = menu->actions();
  // The last item of the caption, "&" removed; -1 when none.
  const auto indexOf = [&items](const std::string &caption) {
    int found = -1;
    // Qt marks an item's shortcut letter with "&", which is removed from a copy of the text so
    // that the captions compare as they are read.
    for (int i = 0; i < items.size(); ++i)
      if (QStringToAnsi(QString(items[i]->text()).remove('&')) == caption) found = i;
    return found;
  };
  for (int i = 0; i < MainPopupSingleRowCaptions().Count(); ++i) {
    const std::string &caption = MainPopupSingleRowCaptions()[i];
    const int at = indexOf(caption);
    if (at < 0) continue;
    items[at]->setVisible(single);
    // Some items bring the one after them along, and both are hidden or shown together. The bound
    // matters when the item is the last in the menu.
    if (MainPopupItemTakesNext(caption) && at + 1 < items.size()) items[at + 1]->setVisible(single);
  }
  // The item is renamed each time the menu opens, so it can stand under either caption. The absent
  // one gives -1: found at 6 as "Delete Selected Records", the result is max(-1, 6) = 6. Only when
  // both are absent does it stay negative.
  const int del = std::max(indexOf("Delete This Record"), indexOf("Delete Selected Records"));
  if (del >= 0) items[del]->setText(AnsiToQString(MainPopupDeleteCaption(single)));
  const int print = indexOf("Print Bottle Tags For Selected Records ...");
  if (print >= 0) items[print]->setVisible(true);
}

void DoMainMenuCellarSortClick() { MainSortByClickedColumn(CellarGridClick().CellarClickedCol); }

void DoMainMenuCellarSortbyClick() { DoMainMultipleFieldSortClick(); }

void DoMainMenuCellarAutofitcolumnwidthClick() {
  MainAutofitClickedColumn(CellarGridObject(), CellarGridClick().CellarClickedCol);
}

void DoMainMenuCellarAutofitallcolumnwidthsClick() { MainAutofitAllColumns(CellarGridObject()); }

void DoMainMenuCellarDefaultColumnsClick() {
  MainSetDefaultCellarColumns();
  TGridObject *grid = CellarGridObject();
  if (grid == nullptr) return;
  // The number of columns has to match the new default list before the wines are written into
  // them. The widths are fitted last, when the cells hold the text they are measured by.
  grid->Grid->setColCount(Ini().inisCellarColumnList.Count());
  IOCellarDisplayWines({}, DisplayHitRecord(), BlankFilter(), grid, 0,
                       CsvJoin(Ini().inisCellarColumnList), kDisplayCellar, -1);
  for (int col = 0; col < grid->Grid->colCount(); ++col) grid->AutoFitCol(col);
}

void DoMainTransfer1bottleto1Click() {
  // A row without a wine gives record 0, which ends the command silently; the other record
  // commands below use the same test.
  if (const int record = currentCellarRecord()) MainMoveOneBottle(record);
}

void DoMainMenuCopyRecordtoCellarClick() {
  // The flag chooses between the two menu items: false here copies the record, true in
  // DoMainMoveThisRecordtoCellar1Click moves it.
  if (const int record = currentCellarRecord()) MainMoveOrCopyRecord(false, record);
}

void DoMainMoveAllWinesInThisRecordtoCellar1Click() {
  if (const int record = currentCellarRecord()) MainMoveAllBottlesOfRecord(record);
}

void DoMainMoveThisRecordtoCellar1Click() {
  if (const int record = currentCellarRecord()) MainMoveOrCopyRecord(true, record);
}

void DoMainMenuCellarDeleteRecordClick() {
  DoMainMenuCellarDeleteRecordClick(selectedCellarRows(), CellarGridObject());
}

void DoMainPrintTagsForSelectedRecordsClick() {
  // The tags follow the order in which the user picked the rows, while the delete command above
  // takes them in row order.
  MainPrintTagsForSelected(selectedCellarRowsInSelectionOrder());
}

void DoMainAllocateaUniqueRackLocationtoEveryBottle1Click() { MainAllocateRackLocations(); }

void DoMainRemoveRackOrTagInformationClick() { DoClearTagsShowDialog(); }

void DoMainMainAddwineSmallFontsClick() { DoMainMenuCellarSmallFontsClick(); }

void DoMainMainAddwineAutofitThisColumnWidthClick() {
  TGridObject *grid = AddWineGridObject();
  TGridViewWidget *view = addWineGrid();
  if (grid != nullptr && view != nullptr && view->currentIndex().isValid())
    grid->AutoFitCol(view->currentIndex().column());
}

void DoMainMainAddwineAutofitAllColumnWidthsClick() {
  if (TGridObject *grid = AddWineGridObject()) grid->AutoFitColsAndSave();
}

void DoMainMainAddwineDisplayAllWinesClick() {
  PageCommandState().AddWineShowAllFlag = true;
  MainClearAddWineFields();
  RefClearWineryDetailsCache({});
  MainUpdateButtons();
  MainSetStatus("Please wait...");
  BgndDisplayRefWines(kDisplayAllGuideWines);
}

// ---- Page entry routines of the window ----

namespace {

// Vintages the Add Wine grid lists of each guide wine while all are shown.
constexpr int kAllVintages = 99;
}  // namespace

void MainSpinCellarValue(int direction) {
  auto *value = control<QLineEdit>("sCellarValue");
  // Calls the overload that takes the value as text and returns the new text; this one only
  // carries it from the field and back.
  if (value != nullptr)
    value->setText(AnsiToQString(MainSpinCellarValue(QStringToAnsi(value->text()), direction)));
}

void MainRedisplayAddWinePage() { MainDisplayAddWinePageRecord(); }
void MainRedisplayCellarPage() { MainDisplayCellarPageRecord(); }

void MainUpdateButtonsLater() { MainUpdateButtonsDeferred(false); }
void MainUpdateButtonsAndRequestLater() { MainUpdateButtonsDeferred(true); }

void MainAddWineShowAllVintages() {
  // The limit is raised for one listing only: a user's 3 becomes 99 and then 3 again. It must be
  // restored on every way out, or later listings would keep the raised limit. The cancels on both
  // sides keep other displays out of that span.
  const int kept = Ini().IniMaxVintages;
  Ini().IniMaxVintages = kAllVintages;
  MainCancelDisplay();
  MainReadAddWinePageGuarded(false);
  BgndDisplayRefWines(kAddWineBaseRows);
  MainCancelDisplay();
  Ini().IniMaxVintages = kept;
}

int MainChooseColor(int start) {
  const int shown = MainChooseColorStart(start);
  // Colours hold red in their low byte.
  const QColor initial(shown & 0xFF, (shown >> 8) & 0xFF, (shown >> 16) & 0xFF);
  const QColor picked = QColorDialog::getColor(initial, MainForm());
  // A cancelled dialog gives an invalid colour. The caller then gets start back and not shown,
  // which MainChooseColorStart may have made different.
  if (!picked.isValid()) return start;
  // Packs the parts the same way round as they were unpacked: red 10, green 20 and blue 30 give 10
  // + 20 * 256 + 30 * 65536 = 1971210.
  return picked.red() | (picked.green() << 8) | (picked.blue() << 16);
}

void MainBarcodeHint(const std::string &barcode, QLabel *picture) {
  if (picture == nullptr) return;
  // The picture is shown for a wrong check digit as well; only the hint tells the two cases apart.
  picture->setVisible(true);
  picture->setToolTip(MainBarcodeCheckDigitOk(barcode)
                          ? "EAN/UPC Barcode on the bottle"
                          : "Incorrect check digit in EAN/UPC Barcode");
}
