/*
 * Fills the Cellar grid and the Add Wine grid, either from a page's filter or from a typed search
 * text, and shows the winery details of the Cellar wine. A request for the Add Wine grid only arms
 * a countdown in TAddWineGridDisplay; its Tick runs the text search or BgndDisplayTask once the
 * countdown reaches 2. BgndDisplayTask picks the fill for the page, and both page fills end in
 * BgndCellarDisplayWines. The flags that outlive one run sit in a single TBgndState, which
 * BgndInit resets. A list that comes down to one wine through a typed code can also open that
 * wine. InstallBgndGridHooks connects all this to the scheduler and the hub.
 */
#include "core/commands/bgnd_grid.h"

#include <exception>

#include "core/commands/addwine_lookup.h"
#include "core/commands/cellar_commands.h"
#include "core/commands/hub_page_routines.h"
#include "core/commands/scheduler.h"
#include "core/commands/search_commands.h"
#include "core/commands/search_engine.h"
#include "core/commands/wine_list_display.h"
#include "core/commands/wine_transfer.h"
#include "core/commands/word_search.h"
#include "core/guide/guide_notes.h"
#include "core/model/cellar_field_access.h"
#include "core/model/grid_object.h"
#include "core/model/guide_interface.h"
#include "core/model/page_records.h"
#include "core/storage/cellar_store.h"
#include "core/storage/list_cellar.h"
#include "core/storage/winery_file.h"
#include "core/text/csv_codec.h"
#include "core/text/file_routines.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/link_words.h"
#include "core/text/run_log.h"
#include "core/text/screen_cursor.h"
#include "core/text/system_utils.h"
#include "core/text/text_routines.h"
#include "core/text/vintage_code.h"
#include "platform/ansi_text.h"

namespace {
constexpr int kRefRowLimit = 500;
constexpr int kAddWineColumns = 9;
// From this many hits on, the status text says "At Least" before the number.
constexpr int kSearchAtLeastRows = 50;

// State shared by the tasks of this unit. BgndInit replaces it as a whole, so a new field needs a
// default value that suits a fresh start.
struct TBgndState {
  // Set once the winery display has run; while it is set, BgndDisplayCellarWines does not run that
  // display again.
  bool WineryDisplayDone = false;
  // The winery whose details the Cellar page's details box shows (the key of
  // the winery file), set by the winery display; blank until it has run for
  // the wine shown.
  std::string WineryDetailsShown;
  bool Stopped = false;
  bool FirstTaskDone = false;
  // The Add Wine page's two "shown" flags (cleared by its clear commands).
  bool AddWineShown1 = false;
  // Read by BgndPageListDisplayed; set when a guide fill starts, not when it ends.
  bool AddWineShown2 = false;
  // Armed means the next suitable fill may fit the columns. The fill disarms it, so later fills
  // keep the widths unless the grid was empty or a filter request arms it again.
  bool AddWineAutosizeArmed = true;
  bool CellarAutosizeArmed = true;
  TStringList WineryLabels;
  TStringList AllLabels;
};

// The state is built on first use, so callers do not depend on the order in which static objects
// of other units start.
TBgndState &bgnd() {
  static TBgndState s;
  return s;
}

// One update level of a grid for the life of the scope.
class TGridUpdate {
 public:
  // A null grid is accepted and makes the scope do nothing.
  explicit TGridUpdate(TGridObject *grid) : m_grid(grid) {
    if (m_grid != nullptr) m_grid->BeginUpdate();
  }
  ~TGridUpdate() {
    if (m_grid != nullptr) m_grid->EndUpdate();
  }
  // Not copyable, because a copy would call EndUpdate a second time for one BeginUpdate.
  TGridUpdate(const TGridUpdate &) = delete;
  TGridUpdate &operator=(const TGridUpdate &) = delete;

 private:
  TGridObject *m_grid;
};

// Tells whether the alternate cellar takes part in a search. The setting must be exactly "Y"; a
// blank file name then counts, while a named file counts only if its size reads as zero or more.
bool alternateCellarCounts() {
  if (Ini().inisAlternateCellarEnabled != "Y") return false;
  const std::string &file = Ini().inisAlternateCellar;
  return file.empty() || UtilFileSize(file) >= 0;
}

// Points and commas pass as well as digits, so "12.5" counts as a number. Empty text does not.
bool onlyDigits(const std::string &text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!(c >= '0' && c <= '9') && c != '.' && c != ',') return false;
  return true;
}

// Setting values "Y1" and "N1" ask for one autosize; it then becomes "Y" or "N".
bool autosizeWanted(const std::string &setting) {
  return setting == "Y" || setting == "Y1" || setting == "N1";
}
// "N1" becomes "N", which autosizeWanted refuses, so the fit happens once. "Y1" becomes "Y", which
// stays wanted.
void reduceToFirstLetter(std::string &setting) {
  if (setting == "Y1" || setting == "N1") setting = setting.substr(0, 1);
}

// "00120" gives "120"; a code of zeros only gives an empty string.
std::string stripLeadingZeros(const std::string &code) {
  const size_t first = code.find_first_not_of('0');
  return first == std::string::npos ? std::string() : code.substr(first);
}

// True when the list holds the barcode, leading zeros ignored on both sides.
bool barcodeListHolds(const std::string &list, const std::string &barcode) {
  const std::string wanted = stripLeadingZeros(trimmed(barcode));
  // A blank or all-zero barcode matches nothing; without this test it would equal a blank entry in
  // the list.
  if (wanted.empty()) return false;
  for (const std::string &entry : CsvSplit(list))
    if (stripLeadingZeros(trimmed(entry)) == wanted) return true;
  return false;
}

}  // namespace

// ---- The debounced Add Wine display ----

TAddWineGridDisplay &AddWineGridDisplay() {
  static TAddWineGridDisplay display;
  return display;
}

// Unlike Abort, this also drops the search text and returns to search mode.
void TAddWineGridDisplay::Clear() {
  sSearchText.clear();
  m_searchMode = true;
  m_countdown = 0;
  m_paused = false;
}

void TAddWineGridDisplay::Abort() {
  m_countdown = 0;
  m_paused = false;
}

void TAddWineGridDisplay::StopTimer() { Abort(); }

// Text and mode are stored even when StartTimer refuses to arm, so a later DisplayNextTick works
// with the newest text.
void TAddWineGridDisplay::SelectSearch(const std::string &text) {
  sSearchText = text;
  m_searchMode = true;
  StartTimer();
}

void TAddWineGridDisplay::SelectFilter() {
  m_searchMode = false;
  StartTimer();
}

void TAddWineGridDisplay::StartTimer() {
  // Requests made during a pause or the start-up load arm nothing; they are not queued.
  if (m_paused || Hub().CountdownBgndInit != 0) return;
  // Tick runs the display when the countdown falls to 2. From 5 that is the third tick; a further
  // keystroke while it still counts sets it back to 4, which leaves two ticks to wait.
  m_countdown = m_countdown > 0 ? 4 : 5;
}

// While paused nothing is armed, so a paused display never blocks the
// scheduler's later jobs.
void TAddWineGridDisplay::DisplayNextTick() {
  // The next Tick lowers 3 to 2 and so runs the display at once.
  if (!m_paused) m_countdown = 3;
}

// A pause keeps the countdown where it stands; lifting it lets Tick go on from there and starts no
// new request.
void TAddWineGridDisplay::DisplayPause(bool paused) { m_paused = paused; }

void TAddWineGridDisplay::Tick() {
  THub &hub = Hub();
  // These returns come before the decrement, so a request that must wait keeps its place and is
  // not lost.
  if (m_paused || hub.CountdownBgndInit != 0 || m_countdown <= 0 || hub.MainTimerHold ||
      MainIsClosing())
    return;
  // Only the step from 3 to 2 displays. The two ticks after it count down to 0, and IsActive stays
  // true until then.
  if (--m_countdown != 2) return;
  if (!hub.MainDisplayRunning) {
    hub.MainDisplayRunning = true;
    if (m_searchMode) {
      LogLine(" Main pre Search");
      BgndCellarDisplayAddwineSearchTask();
      LogLine(" Main Post Search");
    } else {
      BgndDisplayTask(-1);
    }
    TGridObject *grid = AddWineGridObject();
    std::string &autosize = Ini().inisAutosizeAddwineColumns;
    // More than two rows means the heading and at least two wines. This is the only column fit for
    // the text search; after a filter display, BgndDisplayRefWines may already have turned "N1"
    // into "N", and then nothing is fitted twice.
    if (grid != nullptr && grid->RowCount() > 2 && autosizeWanted(autosize)) {
      grid->AutoFitColsAndSave();
      bgnd().AddWineAutosizeArmed = false;
      reduceToFirstLetter(autosize);
    }
    EndWaitCursor();
    hub.MainDisplayRunning = false;
  }
  // A display that was interrupted runs again as a fresh request, never
  // beside this one.
  if (hub.MainDisplayInterrupt) MainRequestDisplay();
  hub.MainDisplayInterrupt = false;
}

// ---- The tasks ----

void BgndClearAddWineShownFlags() {
  bgnd().AddWineShown1 = false;
  bgnd().AddWineShown2 = false;
}

bool BgndPageListDisplayed(int page) {
  // The guide's list stays until something clears its flags; the Cellar list
  // follows the open cellar and is filled again on each visit.
  return page == kAddWinePage && bgnd().AddWineShown2;
}

int BgndDisplayTask(int page) {
  THub &hub = Hub();
  if (MainIsClosing()) return 0;
  // Resolved when the task runs, so -1 means the page active now and not the one active at the
  // time of the request.
  if (page < 0) page = hub.ActivePageNumber;
  if (hub.CountdownBgndInit > 2 || Ini().inisCreateSampleCellar == "Y" ||
      CellarStore().IOCellarImportRunning)
    return 0;
  int shown = 0;
  {
    MainBlockScope display(hub.MainBusyDisplay);
    // When another display holds MainBusyDisplay this call fills nothing and answers 0.
    if (display.Acquired()) {
      if (page == kCellarPage) {
        LogLine("====>> BgndDisplayTask Cellar " + Ini().inisActiveCellar + " " +
                std::to_string(CellarStore().Lines.Count()) + " records");
        shown = BgndDisplayCellarWines();
        LogLineKept("====<< BgndDisplayTask Cellar " + std::to_string(shown) + " Wines displayed");
      } else if (page == kAddWinePage && (!bgnd().AddWineShown1 || !bgnd().AddWineShown2)) {
        // Set before the fill, so a guide list that turns out empty still counts as displayed and
        // a page switch asks for no other.
        bgnd().AddWineShown2 = true;
        LogLine("====>> BgndDisplayTask Ref");
        shown = BgndDisplayRefWines(MainIsClosing() ? 0 : kRefRowLimit);
        LogLine("====<< BgndDisplayTask Ref");
      }
    }
  }
  // The first task that gets past the checks above starts the resize countdown, once until
  // BgndInit, even if it displayed no wine.
  if (!bgnd().FirstTaskDone) {
    bgnd().FirstTaskDone = true;
    hub.CountdownResize = 2;
  }
  return shown;
}

int BgndCellarDisplayWines(int /*first*/, TWineFilter &filter, bool reference,
                           const std::string &columns, int limit, TGridObject *grid) {
  if (grid == nullptr) return 0;
  int count = 0;
  {
    // The update level lies outside the try block, so the grid is released after an exception too.
    TGridUpdate update(grid);
    try {
      static const TGridDisplay marker;
      (void)marker;
      if (reference) {
        count = IOCellarDisplayWines({}, PageRecords().AddWinePageRecord, filter, grid, limit,
                                     columns, kDisplayReference, -1);
        // One row more than the wines, for the heading. With no hits the guide list shrinks to the
        // heading alone, whereas the cellar branch leaves the row count as it is.
        grid->SetRowCount(count + 1);
        LogLine("BgndCellarDisplayWines " + std::to_string(count));
      } else {
        LogLineFlush(std::string(32, '-'));
        LogLine("Bgnd Cellar Display: Start");
        count = IOCellarDisplayWines({}, PageRecords().CellarPageRecord, filter, grid, limit,
                                     columns, kDisplayCellar, -1);
        if (count > 0) grid->SetRowCount(count + 1);
        grid->GridSetColWidths();
        LogLine("Bgnd Cellar Display: End " + std::to_string(grid->RowCount()));
        LogLineFlush(std::string(32, '-'));
      }
    } catch (const std::exception &e) {
      LogLine(std::string("BgndCellarDisplayWines: ") + e.what());
      count = 0;
    }
  }
  LogLine("< BgndCellarDisplayWines");
  return count;
}

int BgndDisplayCellarWines() {
  THub &hub = Hub();
  LogLine("BgndDisplayCellarWines:" + std::to_string(hub.ActivePageNumber));
  TGridObject *grid = CellarGridObject();
  if (!hub.MainFormExists || grid == nullptr) return 0;
  TWineFilter filter = MainCellarPageFilter();
  int shown = 0;
  // A fill of an empty grid fits its columns to what it shows, as the first
  // one did: a column set for no rows would cut every name.
  const bool wasEmpty = grid->RowCount() <= 1;
  // State 0 fills the list; state 1 leads to the winery details further down. Other values do
  // neither.
  if (hub.CellarPageState == 0) {
    WaitCursorPush();
    grid->SelectRow(0);
    shown = BgndCellarDisplayWines(0, filter, false, CsvJoin(Ini().inisCellarColumnList), 0, grid);
    const TWineStrings &names = filter.Wine.Names;
    const bool typedCode = !filter.Data.sBarcode.empty() || !filter.Data.sFirstTag.empty();
    // A sole hit is opened only if a barcode or tag was typed and no winery, label, variety or
    // region narrowed the list; otherwise one remaining wine need not be the one asked for.
    if (shown == 1 && names.sWinery.empty() && names.sLabel.empty() && names.sVariety.empty() &&
        names.sRegion.empty() && typedCode) {
      LogLine("Bgnd Cellar Display: Only 1 wine displayed - by entering a barcode or tag");
      // BgndShowUniqueTagMatch runs later and has no parameters, so it reads the typed tag back
      // from this stored filter. It must be stored before the delay starts.
      SearchState().PageFilters[kCellarPage] = filter;
      if (!filter.Data.sFirstTag.empty()) {
        RunAfterDelay(2, BgndShowUniqueTagMatch);
      } else if (const auto &show = WineListDisplayHooks().showCellarWineFromRow) {
        show(1, {});
      }
    }
    WaitCursorPop();
  }
  // Leaving state 1 forgets that the details were shown, so they are read again on the next visit
  // to a wine. Within state 1 they are read once.
  if (hub.CellarPageState != 1)
    bgnd().WineryDisplayDone = false;
  else if (!bgnd().WineryDisplayDone)
    BgndShowCellarWinery();
  std::string &autosize = Ini().inisAutosizeCellarColumns;
  // "-" forces a fit whatever the fill gave, even with no wines, and then turns autosizing off.
  if (autosize == "-") {
    grid->AutoFitColsAndSave();
    autosize = "N";
  } else if ((bgnd().CellarAutosizeArmed || wasEmpty) && shown > 0) {
    // The arming flag is cleared even when the setting wants no fit, so only a fill of an empty
    // grid can fit the columns after that.
    if (autosizeWanted(autosize)) grid->AutoFitColsAndSave();
    bgnd().CellarAutosizeArmed = false;
    if (autosize == "N1") autosize = "N";
  }
  grid->GridSetColWidths();
  return shown;
}

// Adds a label once, compared after decoding and trimming but with case respected. The list's
// first entry is blank, so wines without a label add nothing.
void BgndLabelToWineryLabels(const std::string &label) {
  const std::string text = trimmed(StrDecodeCopy(label));
  TStringList &labels = bgnd().WineryLabels;
  for (const std::string &known : labels)
    if (known == text) return;
  labels.Add(text);
}

int BgndDisplayRefWines(int limit) {
  if (GuideWineCount() <= 0) return 0;
  TGridObject *grid = AddWineGridObject();
  if (grid == nullptr) return 0;
  int shown = 0;
  const bool wasEmpty = grid->RowCount() <= 1;
  // This level encloses the one taken in BgndCellarDisplayWines and lasts until the columns are
  // fitted, so the grid stays in update over all the steps.
  TGridUpdate update(grid);
  LogLine("Bgnd Ref Display: Start");
  WaitCursorPush();
  TWineFilter filter = BlankFilter();
  MainAddWinePageFilter(filter);
  const std::string barcode = filter.Data.sBarcode;
  // The search works on a copy without stock and user fields; the page's own filter is kept
  // unchanged for the winery and barcode tests below.
  TWineFilter search = filter;
  search.Data.nwStock = 0;
  for (std::string &field : search.Data.asUserField) field.clear();
  search.Wine.bExtraRating = search.Wine.bMerit;
  grid->SetColCount(kAddWineColumns);
  TCellar probe = BlankRecord();
  TWineFilter probeFilter = search;
  // A probe with a limit of 1 decides between the guide and the alternate cellar before the grid
  // is filled. It gets its own filter copy, so the real search starts from an untouched one.
  if (CellarSearchNext({}, probe, {}, probeFilter, 0, 1, 1, kSearchReference) > 0) {
    LogLine("  BgndDisplayRefWines: display some wines 1");
    if (!filter.Wine.Names.sWinery.empty() && filter.Wine.Names.sLabel.empty()) {
      bgnd().WineryLabels.Clear();
      bgnd().WineryLabels.Add("");
      // Only the winery goes into this filter, so the label choices cover its other wines too and
      // not just those that fit the variety or region on the page.
      TWineFilter winery = BlankFilter();
      winery.Wine.Names.sWinery = filter.Wine.Names.sWinery;
      TCellar wine = BlankRecord();
      CellarSearchNext(
          {}, wine, [&] { BgndLabelToWineryLabels(wine.Wine.Names.sLabel); }, winery, 0, limit, 1,
          kSearchReference);
      LogLine("  BgndDisplayRefWines: display some wines 2");
      bgnd().WineryLabels.Sort();
      // The count includes the blank entry added above, so 2 is the first count with a real label
      // in it.
      if (const auto &set = AddWinePageHooks().SetAddWineLabelChoices)
        set(bgnd().WineryLabels.Count() < 2 ? bgnd().AllLabels.CommaText()
                                            : bgnd().WineryLabels.CommaText());
      LogLine("  BgndDisplayRefWines: display some wines 3");
    }
    LogLine("> BgndCellarDisplayREFWines 1");
    shown =
        BgndCellarDisplayWines(0, search, true, CsvJoin(Ini().inisAddWineColumnList), limit, grid);
    LogLine("< BgndCellarDisplayREFWines 1");
    const TCellar &page = PageRecords().AddWinePageRecord;
    // A typed barcode with a single hit may fill the page, but only while the winery box is blank,
    // so that details already entered are not replaced.
    if (shown == 1 && !barcode.empty() && trimmed(AddWineBox("sAddWineWinery")).empty()) {
      TCellar found = BlankRecord();
      TWineFilter byCode = BlankFilter();
      byCode.Data.sBarcode = barcode;
      const bool sameWine = false;
      // The barcode is looked up afresh. The wine is taken over only if its winery, label or
      // variety differs from the page's, which keeps a wine already shown from being loaded again,
      // and if its barcode list really holds the code: "0012" matches an entry "12" but not "123".
      if (CellarSearchBarcode({}, found, kSearchReference, 1, byCode) > 0 && !sameWine &&
          (found.Wine.Names.sWinery != page.Wine.Names.sWinery ||
           found.Wine.Names.sLabel != page.Wine.Names.sLabel ||
           found.Wine.Names.sVariety != page.Wine.Names.sVariety) &&
          barcodeListHolds(found.Data.sBarcode, barcode)) {
        LogLine("Bgnd Ref Display: Only 1 wine displayed - by entering a barcode");
        MainAddWineDisplayFirstRow();
        TCellar &shownWine = PageRecords().AddWinePageRecord;
        CellarFillBarcode({}, shownWine);
        // The typed barcode is put back after CellarFillBarcode, so the record and the box both
        // carry what the user entered.
        shownWine.Data.sBarcode = barcode;
        AddWineSetBox("sAddwineBarcode", barcode);
        AddWineDisplayPage();
        MainCancelDisplay();
      }
    }
  } else {
    LogLine("  No matching wines in reference");
    // The alternate cellar is asked only when the guide has no match at all; its hits are counted
    // from its own list.
    if (alternateCellarCounts()) {
      TWineFilter alternate = search;
      CellarAlternateCellarFill(alternate, limit, DisplayAlternateHitCallback);
      shown = AlternateCellarList().Count();
      LogLine("BgndCellarDisplayRefWines 2");
    }
  }
  LogLine("Bgnd Ref Display: Colcount=9");
  grid->SetColCount(kAddWineColumns);
  // The active page is tested because the fill may run while another page is in front. With fewer
  // than two wines the fit stays armed for a longer list.
  if ((bgnd().AddWineAutosizeArmed || wasEmpty) && Hub().ActivePageNumber == kAddWinePage &&
      shown > 0 && grid->RowCount() > 2) {
    std::string &autosize = Ini().inisAutosizeAddwineColumns;
    if (autosizeWanted(autosize)) grid->AutoFitColsAndSave();
    bgnd().AddWineAutosizeArmed = false;
    reduceToFirstLetter(autosize);
  }
  grid->GridSetColWidths();
  WaitCursorPop();
  LogLine("Bgnd Ref Display: End");
  return shown;
}

// Searches the guide for the typed text and then, if enabled, the alternate cellar, adding its
// hits below. With 3 guide hits and 2 cellar hits the count is 5, the grid gets 6 rows and the
// status reads "5 matching wines".
void BgndCellarDisplayAddwineSearchTask() {
  LogLine(" BGND pre Search 1");
  TGridObject *grid = AddWineGridObject();
  if (grid == nullptr) return;
  TGridUpdate update(grid);
  std::string barcode;
  const std::string text = AddWineGridDisplay().sSearchText;
  // The heading row first; the search then only adds rows, so the list
  // display's totals (which count its own rows) never cut the hits short.
  SearchSetGridColumns(grid, Ini().inisAddWineColumnList);
  grid->SetRowCount(1);
  int count = SearchForWine(kWordSearchGuide, grid, text, false, barcode, true, Ini().inisCountry);
  grid->SetRowCount(count + 1);
  // After an interrupt the rest is skipped, since Tick asks for a fresh display that would replace
  // these results.
  if (!Hub().MainDisplayInterrupt) {
    if (alternateCellarCounts()) {
      grid->SetRowCount(grid->RowCount() + 1);
      // A separate string, so the cellar search cannot overwrite the barcode left by the guide
      // search, which the look-up below uses.
      std::string unused;
      count += SearchForWine(kWordSearchCellar, grid, text, false, unused, true,
                             Ini().inisAlternateCellar);
      grid->SetRowCount(count + 1);
    }
    const int rows = grid->RowCount();
    if (count > 0)
      MainSetStatus(count >= kSearchAtLeastRows
                        ? "At Least " + std::to_string(rows - 1) + " matching wines"
                        : std::to_string(rows - 1) + " matching wines");
    // A typed number with exactly one hit counts as a barcode entry, and row 1, the first below
    // the heading, is looked up.
    if (count == 1 && onlyDigits(trimmed(text))) AddWineLookUpGridRow(1, barcode);
  }
}

void BgndDisplayCellarSearchTask() {
  const std::string text = AddWineBox("sFieldCellarSearch");
  // Blank text leaves the present list standing.
  if (trimmed(text).empty()) return;
  TGridObject *grid = CellarGridObject();
  if (grid == nullptr) return;
  TGridUpdate update(grid);
  std::string barcode;
  SearchSetGridColumns(grid, Ini().inisCellarColumnList);
  grid->SetRowCount(1);
  const int count = SearchForWine(kWordSearchCellar, grid, text, false, barcode, true, {});
  grid->SetRowCount(count + 1);
  grid->SelectRow(0);
  AddWineSetBox("CellarWineryDetailsMemo", "");
  if (grid->RowCount() > 1)
    MainSetStatus(count > 0 ? std::to_string(count) + " matching wines" : "No matching wines");
  const std::string typed = trimmed(text);
  if (count != 1 || !onlyDigits(typed)) return;
  // The one hit's record, in the list's first row.
  const int record = CellarDisplayState().RowRecordMap[1];
  TCellar wine = BlankRecord();
  // Row 1 may stand for no record; in that case no wine is opened.
  if (record <= 0 || !IOCellarReadRecord({}, wine, record)) return;
  std::string tag;
  int matches = 0;
  // At least one pass, so a wine with no stock still has its first tag compared.
  const int bottles = std::max<int>(wine.Data.nwStock, 1);
  for (int b = 0; b < bottles && tag.empty(); ++b)
    if (AnsiSameText(CellarBottleTag(wine, b), typed)) tag = CellarBottleTag(wine, b);
  const bool exact = !tag.empty();
  if (exact) matches = 1;
  // Parts of a tag count only from four characters on: "123" is not tried, "1234" is. Shorter text
  // leaves matches at 0 and the tag empty.
  if (!exact && typed.size() > 3) matches = BgndUniqueMatch(typed, wine.Data.sTags, tag);
  LogLineFlush("BgndDisplayCellarSearchTask MainCellarDisplayWineFromRow");
  THub &hub = Hub();
  const bool allowed = hub.MainSchedulerAllowed;
  // The scheduler is held off while the wine is shown, and its earlier value is restored
  // afterwards, so a caller that had already switched it off finds it still off.
  hub.MainSchedulerAllowed = false;
  // Two or more matching tags are ambiguous and open nothing. With none or one, the wine opens if
  // the tag was exact or partial entry is allowed. MainSearchHitMayReplaceCellarWine comes last,
  // so it is asked only when the wine would really be replaced.
  if (matches <= 1 && (Ini().inisSelectPartiallyEnteredTags == "Y" || exact) &&
      MainSearchHitMayReplaceCellarWine(record)) {
    if (const auto &show = WineListDisplayHooks().showCellarWineFromRow) show(1, tag);
    MainCancelDisplay();
  }
  hub.MainSchedulerAllowed = allowed;
}

int BgndUniqueMatch(const std::string &text, const std::string &list, std::string &entry) {
  // Cleared before the inputs are read, so entry must not be the same string as text or list.
  entry.clear();
  const bool partial = Ini().inisSelectPartiallyEnteredTags == "Y";
  const std::string wanted = AnsiUpperCase(text);
  int count = 0;
  std::string last;
  for (const std::string &item : CsvSplit(list)) {
    const std::string upper = AnsiUpperCase(item);
    if (upper.find(wanted) == std::string::npos) continue;
    // Case is ignored in both modes. For "12" in the list "A12,B12", partial entry gives 2 and a
    // blank entry, and whole entry gives 0. For "a12" both give 1 and the entry "A12".
    if (!partial && upper != wanted) continue;
    ++count;
    last = item;
  }
  if (count == 1) entry = last;
  return count;
}

// Runs after a delay, so it takes the record of row 1 as it is now and reads it again. With no
// match or several, nothing is shown.
void BgndShowUniqueTagMatch() {
  const int record = CellarDisplayState().RowRecordMap[1];
  TCellar wine = BlankRecord();
  if (record <= 0 || !IOCellarReadRecord({}, wine, record)) return;
  std::string tag;
  const TWineFilter &filter = SearchState().PageFilters[kCellarPage];
  if (BgndUniqueMatch(filter.Data.sFirstTag, wine.Data.sTags, tag) == 1)
    if (const auto &show = WineListDisplayHooks().showCellarWineFromRow) show(1, tag);
}

// ---- Winery details of the Cellar wine ----

void BgndRestartDisplay() {
  bgnd().WineryDisplayDone = false;
  bgnd().WineryDetailsShown.clear();
  MainRequestDisplaySoon();
}

// A blank stored key is never a match, so two wines without a winery key are not taken for the
// same winery.
bool BgndWineryDetailsShownFor(const TCellar &record) {
  const TBgndState &s = bgnd();
  return s.WineryDisplayDone && !s.WineryDetailsShown.empty() &&
         s.WineryDetailsShown == IOCellarWineryKey(record);
}

// Clears an earlier stop before it starts; a running close still prevents the display.
void BgndShowCellarWinery() {
  bgnd().Stopped = false;
  if (!Hub().MainCloseRunning) BgndDisplayCellarWinery();
}

void BgndDisplayCellarWinery() {
  THub &hub = Hub();
  hub.MainWineryDisplayRunning = true;
  LogLine(">BgndDisplayCellarWinery");
  // MainBusyScreen is raised by two levels and must be lowered by two at the end. A return added
  // between them would leave it blocked.
  MainBlock(hub.MainBusyScreen);
  MainBlock(hub.MainBusyScreen);
  if (!bgnd().Stopped) {
    TCellar &record = PageRecords().CellarPageRecord;
    // The cellar's own winery details come first; the guide is asked only when they are blank.
    std::string details = IOCellarReadWineryDetails(record);
    if (details.empty() && !MainIsClosing()) {
      LogLine("============= ReadWineryDetails");
      details = RefWineryDetailsOfRecord(record, true);
    }
    // Looked at after the reading, so an interrupt or a close that arrived meanwhile keeps the
    // box, the links and the key as they were. These change together, which lets
    // BgndWineryDetailsShownFor trust the key.
    if (!hub.MainDisplayInterrupt && !MainIsClosing()) {
      AddWineSetBox("CellarWineryDetailsMemo", details);
      LogLine("============= Winery Details Displayed");
      TPageWineLinks &links = PageWineLinks();
      links.PageWineryLink[kCellarPage] = MainFirstLink(details);
      links.PageWineEmail[kCellarPage] = MainFirstEmail(details);
      bgnd().WineryDetailsShown = IOCellarWineryKey(record);
    }
    bgnd().WineryDisplayDone = true;
  }
  hub.MainWineryDisplayRunning = false;
  MainUnblock(hub.MainBusyScreen);
  MainUnblock(hub.MainBusyScreen);
  MainUpdateButtons();
  LogLine("<BgndDisplayCellarWinery");
}

// ---- Life ----

void BgndInit() {
  TBgndState &s = bgnd();
  s = TBgndState{};
  AddWineGridDisplay().Clear();
  MainAddWineFirstRowShown() = false;
}

// Stops the winery display and disarms the Add Wine countdown; the lists and the other flags stay
// until BgndInit.
void BgndFinish() {
  bgnd().Stopped = true;
  AddWineGridDisplay().Abort();
}

void InstallBgndGridHooks() {
  TSchedulerWindowHooks &w = Scheduler().Window;
  w.AddWineGridShowFilter = [](bool rearmAutosize) {
    if (rearmAutosize) bgnd().AddWineAutosizeArmed = true;
    AddWineGridDisplay().SelectFilter();
    // Must follow SelectFilter, whose StartTimer sets 4 or 5. This shortens the wait to one tick,
    // as a filter request has no typing to wait for.
    AddWineGridDisplay().DisplayNextTick();
  };
  w.AddWineGridDisplayActive = [] { return AddWineGridDisplay().IsActive(); };
  w.AddWineGridDisplayTick = [] { AddWineGridDisplay().Tick(); };
  w.BgndDisplayCellarSearchTask = BgndDisplayCellarSearchTask;
  THub &hub = Hub();
  hub.AddWineGridSelectSearch = [](const std::string &text) {
    AddWineGridDisplay().SelectSearch(text);
  };
  hub.AddWineSearchText = [] { return AddWineBox("sFieldAddWineSearch"); };
  CellarCommandHooks().AddWineGridDisplayPause = [](bool pause) {
    AddWineGridDisplay().DisplayPause(pause);
  };
}
