/*
 * Fills a grid with wines from the cellar, the guide or the transaction log and reports the
 * totals. IOCellarDisplayWines sets up the column map and the headings, then picks a source: the
 * cellar's lines, a straight run through the guide or a search walk. In the last two, each hit is
 * put in the record of DisplayHitRecord and a callback hands it to CellarDisplaySearchHit, which
 * adds a row that CellarDisplayWineRow writes through the map. The stages share
 * CellarDisplayState, so the map and headings must be set before the first row. Because messages
 * are let through during a fill, a newer display can start inside an older one, and a display
 * number tells the older one to stop.
 */
#include "core/commands/wine_list_display.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "core/commands/search_engine.h"
#include "core/guide/guide_lookup.h"
#include "core/guide/guide_values.h"
#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/model/grid_object.h"
#include "core/model/guide_interface.h"
#include "core/model/maturity.h"
#include "core/model/packed_conversion.h"
#include "core/model/page_records.h"
#include "core/storage/cellar_file.h"
#include "core/storage/cellar_open_user.h"
#include "core/storage/cellar_records.h"
#include "core/storage/cellar_store.h"
#include "core/storage/list_cellar.h"
#include "core/storage/transaction_log.h"
#include "core/storage/undo.h"
#include "core/text/csv_codec.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/number_routines.h"
#include "core/text/run_log.h"
#include "core/text/system_utils.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kBlush = 0xCCCCFF;
// The toolkit's light 3-D edge colour (COLOR_3DLIGHT) that shades report rows.
constexpr uint32_t k3DLight = 0xE3E3E3;
constexpr int kDefaultBottlesPerCase = 12;
constexpr std::string_view kTextItem = "Text:";
constexpr std::string_view k2005 = "2005";
// Window messages are let through when this row is filled, so that a newer
// request can stop a long fill.
constexpr int kPumpAtRow = 100;

bool coloursOn() { return Ini().fIniShowTypeColors; }

// An empty path is answered here without asking the file system.
bool fileExists(const std::string &path) {
  return !path.empty() && QFile::exists(QString::fromLocal8Bit(path.c_str()));
}

// Each display started counts one up; a display whose number is no longer the
// latest stops writing rows.
int &displayGeneration() {
  static int generation = 0;
  return generation;
}

bool isCellarGrid(const TGridObject *grid) { return grid != nullptr && grid->IsCellarGrid; }
bool isAddWineGrid(const TGridObject *grid) { return grid != nullptr && grid->IsAddWineGrid; }

bool isTextItem(std::string_view item) { return item.starts_with(kTextItem); }

// The field identifier of a column item among the fields offered as columns,
// tried unchanged and then with "2005" in front; -1 when none.
int columnFieldID(std::string_view item) {
  // There are two full passes, so an exact name anywhere in the choices wins over a prefixed one:
  // "Country" matches "2005Country" only when no choice is called "Country" itself.
  const std::string prefixed = std::string(k2005) + std::string(item);
  for (const int id : kFieldChoiceIDs) {
    // The identifier is used as an index into the name table, so one outside the table is skipped
    // first.
    if (id < 0 || id >= kFieldIDCount) continue;
    if (AnsiSameText(kFieldIDNames[static_cast<size_t>(id)], item)) return id;
  }
  for (const int id : kFieldChoiceIDs) {
    if (id < 0 || id >= kFieldIDCount) continue;
    if (AnsiSameText(kFieldIDNames[static_cast<size_t>(id)], prefixed)) return id;
  }
  return -1;
}

// The decimals go only when the value is strictly above the setting: with a setting of 100, a
// value of 100 keeps its two decimals and 150.25 is shown without any.
std::string moneyText(float value) {
  const double v = static_cast<double>(value);
  const double hideAbove = StrToFloatTolerant(Ini().inisHideDecimalsAbove);
  return StrFromFloatDecimals(v > hideAbove ? 0 : 2, v);
}

// Fields written only on cellar and transaction-log rows.
bool cellarOnlyField(int id) {
  // The listed fields are the ones a guide row may show. A field added to kRowFields but not here
  // stays off guide rows.
  switch (id) {
    case xIDVintage:
    case xIDPeak:
    case xIDWinery:
    case xIDLabel:
    case xIDVariety:
    case xIDValue:
    case xID2005Country:
    case xIDRegion:
    case xIDMerit:
      return false;
    default:
      return true;
  }
}

// The CR itself is kept: "Plum\rLong finish" gives "Plum\r". Text without a CR is returned
// unchanged.
std::string cutAtFirstCR(std::string text) {
  const size_t cr = text.find('\r');
  if (cr != std::string::npos) text.resize(cr + 1);
  return text;
}

// The text of one shown field of the wine.
std::string rowText(const std::string &cellarFile, const TCellar &record, int id, int bottle,
                    int displayType) {
  const TWinedata &w = record.Wine;
  const TCellarData &d = record.Data;
  switch (id) {
    case xIDVintage:
      return CodeToYearText(w.iVintage);
    case xIDPeak:
      return CodeToYearText(w.iPeak);
    case xIDRegion:
      return RefRegionForGrouping(record);
    case xIDMerit:
      // A guide row without a value or without a vintage shows no merit; cellar and log rows show
      // theirs regardless.
      if (displayType == kDisplayReference && (w.rValue == 0.0F || CodeToYear(w.iVintage) == 0))
        return {};
      return CellarGetFieldText(cellarFile, record, xID2005Merit, bottle);
    case xIDStock:
      return StrFromInt(d.nwStock);
    case xIDBottlesCase:
      return StrFromInt(d.nwBottlesPerCase == 0 ? kDefaultBottlesPerCase : d.nwBottlesPerCase);
    case xIDCases: {
      // A count of 0 bottles per case stands for 12, which also keeps the division valid. Only
      // whole cases count: 30 bottles give 2, and 7 bottles give a blank cell rather than 0.
      const int perCase = d.nwBottlesPerCase == 0 ? kDefaultBottlesPerCase : d.nwBottlesPerCase;
      const int cases = d.nwStock / perCase;
      return cases == 0 ? std::string() : StrFromInt(cases);
    }
    case xIDTotalPrice:
      return moneyText(CellarTotalPrice(record));
    case xIDTotalValue:
      return moneyText(CellarTotalValue(record));
    case xIDTotalGain:
      return moneyText(CellarTotalGain(record));
    case xID2005UserNotes1:
    case xID2005UserNotes2:
      return cutAtFirstCR(CellarGetFieldText(cellarFile, record, id, bottle));
    default:
      return CellarGetFieldText(cellarFile, record, id, bottle);
  }
}

// The fields a row may show, in the order the row writer visits them.
constexpr std::array kRowFields = {
    xIDVintage,        xIDPeak,
    xIDWinery,         xIDLabel,
    xIDVariety,        xIDValue,
    xID2005Country,    xIDRegion,
    xIDMerit,          xIDRating,
    xID2005PctAlcohol, xIDFoodSuggestions,
    xIDMaturity,       xIDWineType,
    xIDPrice,          xIDActualCost,
    xIDWineName,       xIDTag,
    xIDRackName,       xIDRackColumn,
    xIDRackRow,        xIDRackRowColumnList,
    xIDRackRowColumn,  xIDRackColumnRowList,
    xIDRackColumnRow,  xIDStock,
    xIDBottlesCase,    xIDCases,
    xIDTotalPrice,     xIDTotalValue,
    xIDTotalGain,      xIDModified,
    xIDPurchased,      xIDTasteNext,
    xIDHoldUntil,      xIDDrinkBy,
    xIDDateAdded,      xIDDateTapveled,
    xIDBarcode,        xIDSKU,
    xIDUserField1,     xIDUserField2,
    xIDUserField3,     xIDUserField4,
    xIDUserField5,     xIDUserField6,
    xID2005UserField7, xID2005UserField8,
    xID2005UserField9, xID2005UserField10,
    xID2005UserNotes1, xID2005UserNotes2,
};

// White and blush are the light backgrounds that need black text; the other type colours get
// white.
uint32_t typeFontColor(uint32_t background) {
  return background == kWhite || background == kBlush ? kBlack : kWhite;
}

// Three maturity colours take white text; another stage colour falls through to black.
uint32_t maturityFontColor(uint32_t background) {
  return background == kMaturityColorAged || background == kMaturityColorImproving ||
                 background == kMaturityColorYoung
             ? kWhite
             : kBlack;
}

// One cell of a row: its text is made and written, then its looks; a failure
// leaves the cell as it was and the row goes on.
template <typename MakeText>
bool writeCell(TGridObject *grid, int col, int row, uint32_t background, bool colours,
               MakeText makeText) {
  // The text is made inside the try, so a field that throws while it is read costs one cell and
  // not the whole row.
  try {
    grid->SetCell(col, row, makeText());
    if (colours) {
      grid->SetCellColor(col, row, background);
      // The font goes back to kNoCellColor here; the type and maturity columns get their own font
      // from paintCell afterwards, so that call has to follow this one.
      grid->SetCellFontColor(col, row, kNoCellColor);
    }
    return true;
  } catch (...) {
    LogLine("  Display cell skipped " + StrFromInt(col) + "," + StrFromInt(row));
    return false;
  }
}

void paintCell(TGridObject *grid, int col, int row, uint32_t background, uint32_t font) {
  // A failure is swallowed without a log line: the cell's text is already written and only its
  // colours are lost.
  try {
    grid->SetCellColor(col, row, background);
    grid->SetCellFontColor(col, row, font);
  } catch (...) {
  }
}

// The "Text:" columns of the grid being filled, read from its heading row once
// per display rather than once per row; grid is nullptr outside a display.
struct TTextColumns {
  const TGridObject *grid = nullptr;
  // Pairs of column number and full heading; the "Text:" prefix is still on the heading and is cut
  // off when a cell is written.
  std::vector<std::pair<int, std::string>> columns;
};

// The columns are kept outside the row writer's parameters, so CellarDisplayWineRow can also be
// called for a single row when no display is running.
TTextColumns &textColumns() {
  static TTextColumns known;
  return known;
}

// Reads the grid's "Text:" headings for the display that fills it now, and
// forgets them when that display ends (the display before it, which a newer
// one stops, writes no more rows).
class TTextColumnsScope {
 public:
  explicit TTextColumnsScope(TGridObject *grid) : m_previous(std::move(textColumns())) {
    TTextColumns &known = textColumns();
    // A move leaves the old grid pointer in place, so the record is reset before it is filled for
    // this grid.
    known = TTextColumns();
    known.grid = grid;
    // The headings are read from row 0, so this object must be made after CellarSetGridColumns has
    // written them.
    const int cols = grid->ColCount();
    for (int c = 0; c < cols; ++c) {
      std::string heading = grid->GetCell(c, 0);
      if (isTextItem(heading)) known.columns.emplace_back(c, std::move(heading));
    }
  }
  // Putting the saved columns back, rather than clearing them, lets displays nest: the outer one
  // finds its own grid and columns again when the inner one ends.
  ~TTextColumnsScope() { textColumns() = std::move(m_previous); }
  // A copy would put the saved columns back a second time, so copying is ruled out.
  TTextColumnsScope(const TTextColumnsScope &) = delete;
  TTextColumnsScope &operator=(const TTextColumnsScope &) = delete;

 private:
  TTextColumns m_previous;
};

// The walk of the display type's source with the per-hit callback.
void searchAndShow(const std::string &searchText, const TWineFilter &filter, int displayType,
                   int maximum) {
  // The walk gets a copy of its own, which keeps the caller's const filter out of its reach.
  TWineFilter walkFilter = filter;
  CellarFindWine(searchText, DisplayHitRecord(), DisplayHitCallback, walkFilter, 0, maximum,
                 kSearchAll, displayType);
}

// loadedName is set only after a successful load, so a blank name means the list holds nothing
// usable. While the name stays the same the file is not read again, until ResetAlternateCellarList
// clears both.
struct TAlternateCache {
  TListCellar list;
  std::string loadedName;
};

TAlternateCache &alternateCache() {
  static TAlternateCache cache;
  return cache;
}

}  // namespace

// One record is shared by the sources and the callbacks. The next hit overwrites it, so a callback
// has to use it, or copy it, before it returns.
TCellar &DisplayHitRecord() {
  static TCellar hit;
  return hit;
}

// The hooks start out empty and the search below tests each one before calling it, so a program
// that installs none still runs.
TWineListDisplayHooks &WineListDisplayHooks() {
  static TWineListDisplayHooks hooks;
  return hooks;
}

// ---- Columns ----

void CellarSetColumnMap(const std::string &columns) {
  TCellarDisplayState &state = CellarDisplayState();
  // -1 marks a field that is not shown. The map must be cleared first, or fields of the previous
  // column list would still be written.
  state.ColumnMap.fill(-1);
  TStringList items = CsvSplit(columns);
  IniNormaliseFieldNameList(items);
  int col = 0;
  for (const std::string &raw : items) {
    const std::string_view item = trimBlanks(raw);
    // Blank items take no column here or in CellarSetGridColumns; the two must skip alike or the
    // values move away from their headings.
    if (item.empty()) continue;
    const int id = isTextItem(item) ? -1 : columnFieldID(item);
    // With the items Winery, Text:Buy, Vintage the winery gets column 0 and the vintage column 2,
    // while column 1 has no entry and is filled from its heading. A field named twice keeps the
    // later column.
    if (id >= 0) state.ColumnMap[static_cast<size_t>(id)] = static_cast<int16_t>(col);
    // An item that names no column field still takes its column, as its heading
    // does, so that the fields after it stay under their own headings.
    ++col;
  }
}

void CellarSetGridColumns(TGridObject *grid, const std::string &columns) {
  TCellarDisplayState &state = CellarDisplayState();
  if (isCellarGrid(grid)) {
    state.BottleTotal = 0;
    state.ValueTotal = 0.0F;
  }
  // Grouping is switched off here, even without a grid, so a caller that wants groups has to set
  // GroupXID after this call, as IOCellarDisplayWines does.
  state.GroupXID = -1;
  if (!grid) return;
  const TStringList items = CsvSplit(columns);
  if (!items.Empty()) {
    grid->SetRowCount(2);
    // The shown items are counted before the headings are written, because the column count leaves
    // out the blank ones.
    int shown = 0;
    for (int i = 0; i < items.Count() && i < kDisplayMaxColumns; ++i)
      if (!trimBlanks(items[i]).empty()) ++shown;
    grid->SetColCount(shown);
    int col = 0;
    int sortedColumn = -1;
    const TCellarStore &store = CellarStore();
    for (int i = 0; i < items.Count() && i < kDisplayMaxColumns; ++i) {
      if (trimBlanks(items[i]).empty()) continue;
      // The first column that names the sorted field gets the arrow. The number stays -1 when the
      // cellar is unsorted or the field is not shown.
      if (store.SortedByID >= 0 && sortedColumn < 0) {
        // The item is normalised as CellarSetColumnMap does it, so both find the same field for
        // the same text. The helper works on a list, hence the list of one.
        TStringList item{items[i]};
        IniNormaliseFieldNameList(item);
        const std::string_view name = trimBlanks(item[0]);
        if (!isTextItem(name) && columnFieldID(name) == store.SortedByID) sortedColumn = col;
      }
      // An item that names no field keeps its own text as its heading, and its
      // column, as the column map gives it one.
      std::string heading = IniColumnCaption(items[i]);
      if (heading.empty()) heading = items[i];
      // A user field whose heading is the name joined with its caption is shortened to the caption
      // alone.
      for (const int id : UserFieldIDs)
        if (AnsiSameText(heading, IniFieldNameWithCaption(id))) heading = IniFieldCaption(id);
      grid->EnsureCell(col, 0);
      grid->SetCell(col, 0, heading);
      ++col;
    }
    // The heading of the column the cellar is sorted by carries the arrow.
    if (isCellarGrid(grid)) grid->SetSortIndicator(sortedColumn, store.SortedDescending);
  }
  // Done for an empty column list too: the grid ends up with its headings and one blank row, and
  // that row is where CellarDisplaySearchHit writes the first wine.
  grid->SetRowCount(2);
  const int cols = grid->ColCount();
  for (int c = 0; c < cols; ++c) grid->SetCell(c, 1, "");
}

// ---- Rows ----

void CellarDisplayWineRow(const TCellar &record, TGridObject *grid, int bottle, uint32_t rowColor,
                          int row, int displayType) {
  if (!grid) return;
  const TCellarDisplayState &state = CellarDisplayState();
  const bool colours = coloursOn();
  const bool cellarRow = displayType == kDisplayCellar || displayType == kDisplayLogfile;
  // The record is copied only when the row shows it changed.
  const bool fromLog = displayType == kDisplayLogfile && (state.ColumnMap[xIDDateAdded] >= 0 ||
                                                          state.ColumnMap[xIDDateTapveled] >= 0);
  // Stays blank unless a bottle is asked for or log dates are shown, which saves a full record
  // copy on ordinary rows.
  TCellar adjusted;
  if (bottle > 0 || fromLog) {
    adjusted = record;
    // A bottle number of 0 leaves the record's own bottle index in force.
    if (bottle > 0) adjusted.Data.wAccessBottleIndex = static_cast<uint16_t>(bottle);
  }
  // This is a reference, so the price and dates changed in the copy further down are seen through
  // it as well.
  const TCellar &wine = bottle > 0 || fromLog ? adjusted : record;
  const int b = wine.Data.wAccessBottleIndex;
  if (fromLog) {
    // A log line carries the dates of its own day: the wine's own dates and
    // price come from the open cellar when it still holds it.
    TWineFilter names = BlankFilter();
    // The cellar wine is looked up by its names and vintage alone; other differences between the
    // log line and the stored wine do not prevent a match.
    names.Wine.Names = adjusted.Wine.Names;
    names.Wine.iVintage = adjusted.Wine.iVintage;
    TCellar stored;
    if (CellarStore().IsOpen && CellarFindWine({}, stored, nullptr, names, 0, 0, 1, 0) > 0) {
      // A stored price of 0 or a blank stored date does not replace what the log line carries.
      if (stored.Data.rPrice > 0.0F) adjusted.Data.rPrice = stored.Data.rPrice;
      if (!stored.Data.sDateLastTapveled.empty())
        adjusted.Data.sDateLastTapveled = stored.Data.sDateLastTapveled;
      if (!stored.Data.sDateLastAdded.empty())
        adjusted.Data.sDateLastAdded = stored.Data.sDateLastAdded;
    }
  }
  const uint32_t typeColor = WineTypeColor(wine.Wine.bWineType);
  // The stage is read once per row, and only for a row that shows it.
  bool maturityKnown = false;
  uint32_t maturityColor = 0;
  for (const int id : kRowFields) {
    const int col = state.ColumnMap[static_cast<size_t>(id)];
    if (col < 0) continue;
    // The cell is left untouched on a guide row, even though the column is there.
    if (!cellarRow && cellarOnlyField(id)) continue;
    // The text is made by a lambda, so it is read inside writeCell's try.
    const bool written = writeCell(grid, col, row, rowColor, colours,
                                   [&] { return rowText({}, wine, id, b, displayType); });
    // A cell that could not be written is not painted either.
    if (!written || !colours) continue;
    if (id == xIDWineName || id == xIDVariety || id == xIDWineType)
      paintCell(grid, col, row, typeColor, typeFontColor(typeColor));
    else if (id == xIDMaturity || id == xIDPeak || id == xIDDrinkBy) {
      // Up to three columns can need the stage colour; the first of them works it out and the
      // others reuse it.
      if (!maturityKnown) maturityColor = CellarMaturityColor(wine);
      maturityKnown = true;
      paintCell(grid, col, row, maturityColor, maturityFontColor(maturityColor));
    }
  }
  // Guide rows leave before the "Text:" columns are written, so those stay blank on them.
  if (displayType == kDisplayReference) return;
  // A column headed "Text:Buy" shows "Buy" in its cell on each row, on white instead of the row's
  // colour.
  const auto writeText = [&](int c, std::string_view heading) {
    writeCell(grid, c, row, kWhite, colours,
              [&] { return std::string(heading.substr(kTextItem.size())); });
  };
  const TTextColumns &known = textColumns();
  // The remembered headings hold for one grid. A row written into another grid, or outside a
  // display, reads the heading row itself below.
  if (known.grid == grid) {
    for (const auto &[c, heading] : known.columns) writeText(c, heading);
    return;
  }
  const int cols = grid->ColCount();
  for (int c = 0; c < cols; ++c) {
    const std::string heading = grid->GetCell(c, 0);
    if (isTextItem(heading)) writeText(c, heading);
  }
}

void CellarDisplaySearchHit(const std::string &searchText, const TCellar &record, TGridObject *grid,
                            int displayType, uint32_t rowColor, int bottle) {
  if (!grid) return;
  TCellarDisplayState &state = CellarDisplayState();
  // The count feeds the row total and the result of the display, so it stops once the program is
  // closing.
  if (!Ini().IniIsTerminating) ++state.DisplayedCount;
  // The grid keeps one blank row at its end. With 2 rows the hit goes into row 1 and row 2 is
  // added as the next blank one; CellarShowTotals cuts the last one off.
  const int r = grid->RowCount();
  grid->EnsureCell(0, r);
  int row = r - 1;
  if (state.GroupXID >= 0) {
    const std::string value = CellarGetFieldText(searchText, record, state.GroupXID, bottle);
    // The first group is compared with the value taken from the display's buffer record, so a
    // first wine that matches the buffer gets no heading row.
    if (value != state.LastGroupValue) {
      state.LastGroupValue = value;
      ++state.HeadingRows;
      // The heading takes the blank row and the wine moves one down: with 5 rows the heading goes
      // into row 4, the wine into row 5, and row 6 becomes the blank one.
      grid->EnsureCell(0, r + 1);
      row = r;
      grid->SetRowColor(row, rowColor);
      const int cols = grid->ColCount();
      if (coloursOn()) {
        for (int c = 0; c < cols; ++c) {
          grid->SetCellColor(c, r - 1, rowColor);
          grid->SetCellColor(c, r, rowColor);
        }
      }
      for (int c = 0; c < cols; ++c) grid->SetCell(c, r - 1, "");
      // A variety heading goes under the "Variety" column, else under "Winery", else into the
      // first column. Other groupings use the first column.
      int col = 0;
      if (state.GroupXID == xIDVariety) {
        col = grid->FindColInRow(0, "Variety");
        if (col < 0) col = grid->FindColInRow(0, "Winery");
        if (col < 0) col = 0;
      }
      grid->SetCell(col, r - 1, value);
    }
  }
  CellarDisplayWineRow(record, grid, bottle, rowColor, row, displayType);
  // The map leads from a grid row back to a cellar record and covers the cellar grid alone; rows
  // past its end are shown but not recorded.
  if (isCellarGrid(grid) && row < static_cast<int>(state.RowRecordMap.size())) {
    const int hit = state.HitRecordNo;
    int entry = hit;
    // Without a number from the walk the record's own number is used, and a number above
    // kDisplayCellarLimit is stored as 0, which stands for no record.
    if (hit < 1)
      entry = record.wRecordNumber;
    else if (hit > kDisplayCellarLimit)
      entry = 0;
    state.RowRecordMap[static_cast<size_t>(row)] = static_cast<int16_t>(entry);
  }
  // The Add Wine grid lets messages through after each row, other grids once at row 100. A newer
  // display may run to its end inside this call, so nothing that relies on the shared state may
  // follow it.
  if (isAddWineGrid(grid) || row == kPumpAtRow) UtilProcessMessages();
}

namespace {

// Runs a hit into the display grid unless a newer display has started since
// this one; that display owns the grid now, so this one stops its walk.
bool displayIsCurrent(int generation) {
  if (generation == displayGeneration()) return true;
  // The walk itself knows nothing of display numbers; this flag is what makes it stop.
  Hub().MainDisplayInterrupt = true;
  return false;
}

// The number of the display whose walk is running now. If display 5 lets messages through and
// display 6 runs inside it, this returns to 5 afterwards while the latest number is 6, so the next
// hit of 5 is refused.
int g_runningGeneration = 0;

void showHit(const std::string &text, uint32_t color, int displayType) {
  if (!displayIsCurrent(g_runningGeneration)) return;
  TCellarDisplayState &state = CellarDisplayState();
  // Only a cellar walk has a record number to hand on; 0 makes CellarDisplaySearchHit fall back on
  // the number in the record.
  state.HitRecordNo = displayType == kDisplayCellar ? SearchState().LastCallbackRecord : 0;
  CellarDisplaySearchHit(text, DisplayHitRecord(), state.DisplayGrid, displayType, color, 0);
}

}  // namespace

void DisplayHitCallback() {
  TCellarDisplayState &state = CellarDisplayState();
  const int type = state.DisplayType;
  uint32_t color = static_cast<uint32_t>(type == kDisplayCellar || type == kDisplayLogfile
                                             ? Ini().IniCellarColor
                                             : Ini().IniReferenceColor);
  // 0 means no shading. From 1 the rows alternate: the first is shaded and sets 2, the second
  // keeps its plain colour and sets 1 again, so rows 1, 3 and 5 are shaded.
  if (state.AltRowShading == 1) {
    color = k3DLight;
    state.AltRowShading = 2;
  } else if (state.AltRowShading == 2) {
    state.AltRowShading = 1;
  }
  showHit({}, color, type);
}

void DisplayAlternateHitCallback() {
  // These wines are shown as guide rows, so the cellar-only fields stay blank even though they
  // come from a cellar.
  showHit(Ini().inisAlternateCellar, static_cast<uint32_t>(Ini().IniAlternateCellarColor),
          kDisplayReference);
}

// ---- Totals ----

void CellarShowTotals(TGridObject *grid, bool show, int count) {
  if (!grid) return;
  TCellarDisplayState &state = CellarDisplayState();
  grid->SetScrollBars(1);
  if (isCellarGrid(grid)) {
    // Group heading rows stay: they are rows of the display, not wines.
    const int rows = state.DisplayedCount + state.HeadingRows + 1;
    // This also drops the blank last row: 10 wines under 2 group headings need 13 rows, the column
    // headings included.
    grid->SetRowCount(rows);
    LogLine("===== StringGridCellarWines Rowcount= " + StrFromInt(rows));
  } else if (isAddWineGrid(grid)) {
    // BaseRows holds the guide rows already shown and DisplayedCount the alternate cellar's rows
    // after them; the extra 1 is the heading row.
    grid->SetRowCount(state.BaseRows + state.DisplayedCount + 1);
  }
  // With show off, the rows are still trimmed but the status line stays as it was.
  if (!show || !(isCellarGrid(grid) || isAddWineGrid(grid))) return;
  const int n = grid->DataRowCount();
  if (n <= 0) return;
  std::string text;
  if (isAddWineGrid(grid)) {
    // When the walk found more than the grid shows, the text gives both, as in "50 of 120 matching
    // wines".
    const int matches = SearchState().MatchesHandedOut;
    if (n >= kDisplayAtLeastRows) text = "At Least ";
    text += StrFromInt(n);
    if (n < matches) text += " of " + StrFromInt(matches);
    text += " matching wines";
  } else {
    // A count of -1 means the number of rows in the grid; a caller that knows its own count passes
    // it in.
    text = StrFromInt(count == -1 ? n : count) + " matching wines  (" +
           StrFromInt(state.BottleTotal) + " bottles";
    if (Ini().inisCellarShowValue != "N")
      text += " valued at $" + StrFromFloatDecimals(2, static_cast<double>(state.ValueTotal));
    text += ")";
  }
  MainSetStatus(text);
}

// A true answer lets IOCellarDisplayWines take a route that never applies the filter. A new search
// field therefore has to be tested here as well, or a search by it alone would list all wines.
bool CellarFilterIsEmpty(const TWineFilter &filter) {
  const TWinedata &w = filter.Wine;
  const TCellarData &d = filter.Data;
  const auto blank = [](const std::string &s) { return s.empty(); };
  if (!blank(w.Names.sWinery) || !blank(w.Names.sLabel) || !blank(w.Names.sVariety) ||
      !blank(w.Names.sRegion) || !blank(d.sCountryCode) || !blank(d.sBarcode) || !blank(d.sSKU) ||
      !blank(d.sRackNames) || !blank(d.sRackCols) || !blank(d.sRackRows))
    return false;
  for (const std::string &field : d.asUserField)
    if (!field.empty()) return false;
  // Type 0 and kAnyWineType both mean no restriction, and the vintage is decoded first so that a
  // code for no year counts as blank.
  return d.nwStock == 0 && d.rPrice == 0.0F && d.rActualCost == 0.0F && w.bMerit == 0 &&
         CodeToYear(w.iVintage) == 0 && (w.bWineType == 0 || w.bWineType == kAnyWineType) &&
         filter.Criteria == nullptr;
}

// ---- The fills ----

void FastDisplayAllRefWines(const std::function<void()> &callback, int maximum) {
  LogLine("> FastDisplayAllRefWines " + StrFromInt(maximum));
  CellarDisplayState().DisplayedCount = 0;
  // Guide wines are numbered from 1, so the smaller of the guide's size and the maximum is itself
  // the last one shown.
  const int last = std::min(GuideWineCount(), maximum);
  for (int n = 1; n <= last && !Ini().IniIsTerminating; ++n) {
    TCellar &hit = DisplayHitRecord();
    ID2Record(n, 0, hit);
    // The guide's own figure is for its base vintage and data year: the list
    // shows the estimate, as every other list of guide wines does.
    hit.Wine.rValue = static_cast<float>(RefEstimateShownValue(hit));
    if (callback) callback();
    // Tested after the callback, because the callback is what raises the flag when a newer display
    // has taken over.
    if (Hub().MainDisplayInterrupt) break;
  }
  LogLine("< FastDisplayAllRefWines");
}

TListCellar &AlternateCellarList() { return alternateCache().list; }

// The name goes with the list; if it stayed, the next fill would take the emptied list for a
// loaded one.
void ResetAlternateCellarList() {
  alternateCache().list.Clear();
  alternateCache().loadedName.clear();
}

void CellarAlternateCellarFill(const TWineFilter &filter, int maximum,
                               const std::function<void()> &callback) {
  const std::string name = Ini().inisAlternateCellar;
  TAlternateCache &cache = alternateCache();
  TListCellar own;
  // The source points either at the cached file or at a list built here from the open cellar,
  // which lives until the function returns.
  TListCellar *source = &own;
  // A blank name, or the name of the open cellar, means the open cellar itself, so its current
  // lines are used and not the file.
  if (!name.empty() && !StrSameText(name, CellarStore().sCellarFileName)) {
    LogLine("> ================= Open vs Copy");
    const bool exists = fileExists(name);
    if (exists && !StrSameText(name, cache.loadedName)) {
      // Both are cleared before the load, so a failed load leaves a blank name and the next fill
      // tries again.
      cache.list.Clear();
      cache.loadedName.clear();
      if (cache.list.LoadFromFile(name, true)) {
        LogLine("Open vs Copy: Loaded");
        cache.loadedName = name;
        LogLine("Open vs Copy: Saved");
      }
    } else if (exists) {
      LogLine("Open vs Copy: Copy");
    }
    LogLine("< ================= Open vs Copy");
    // A file that has gone shows nothing, even if its wines are still cached.
    if (!exists || cache.loadedName.empty()) return;
    source = &cache.list;
  } else {
    // The flush comes before the lines are read, so that a record not yet written back is part of
    // the list.
    IOCellarFlushDirtyRecord();
    const TCellarStore &store = CellarStore();
    own.StringlistToListCellar(store.ClipboardMode ? store.ClipboardLines : store.Lines.List(),
                               true);
  }
  TListCellar selected;
  source->SelectTo(selected, filter);
  int shown = 0;
  // The walk begins at entry 1 and passes over entry 0. The maximum counts wines shown, not
  // entries looked at.
  for (int i = 1; i < selected.Count() && shown < maximum; ++i) {
    if (Ini().IniIsTerminating || Hub().MainDisplayInterrupt) break;
    ToOldRecord(*selected.SelectRecord(i), DisplayHitRecord());
    ++shown;
    if (callback) callback();
  }
}

// ---- The display ----

int IOCellarDisplayWines(const std::string &searchText, const TCellar &buffer,
                         const TWineFilter &filter, TGridObject *grid, int limit,
                         const std::string &columns, int displayType, int groupXID) {
  LogLine("-> IOCellarDisplayWines");
  TCellarDisplayState &state = CellarDisplayState();
  // Declared before the first return, so the shading is reset and the closing log line written on
  // each way out, even for a missing grid.
  struct TEnd {
    ~TEnd() {
      CellarDisplayState().AltRowShading = 0;
      LogLine("<- IOCellarDisplayWines");
    }
  } end;
  if (!grid) return 0;
  // Taking the next number is what retires an older display still running: its next hit no longer
  // matches the latest number.
  const int generation = ++displayGeneration();
  const int outerGeneration = g_runningGeneration;
  g_runningGeneration = generation;
  // The walk of a display this one replaced may resume after this one ends.
  struct TRestore {
    int previous;
    ~TRestore() { g_runningGeneration = previous; }
  } restore{outerGeneration};
  // A flag left over from an earlier stop would end this walk at once.
  Hub().MainDisplayInterrupt = false;

  // The grid is emptied and filled again in one update: it redraws once, and
  // the rows it empties are the ones it fills.
  grid->BeginUpdate();
  // Both calls take the same column text, and the headings have to be in place before the "Text:"
  // columns are read from them.
  CellarSetColumnMap(columns);
  CellarSetGridColumns(grid, columns);
  const TTextColumnsScope textColumnsOfThisDisplay(grid);
  // A limit of 0 asks for the default, which for the guide and the log is the smaller of the
  // user's setting and a fixed cap.
  if (limit == 0) {
    limit = displayType == kDisplayCellar ? kDisplayCellarLimit
                                          : std::min(Ini().IniMaxWines, kDisplayDefaultLimitCap);
  }
  state.DisplayGrid = grid;
  state.DisplayType = displayType;
  // Set after CellarSetGridColumns, which clears it.
  state.GroupXID = groupXID;
  state.LastGroupValue =
      groupXID >= 0 ? CellarGetFieldText(searchText, buffer, groupXID, 0) : std::string();
  state.DisplayedCount = 0;
  state.HeadingRows = 0;
  state.BaseRows = 0;
  // Rows that this display does not fill then answer 0, not a record of the previous list.
  if (isCellarGrid(grid)) state.RowRecordMap.fill(0);

  TWineFilter copy = filter;
  copy.Wine.iVintage = kNoYearCode;
  copy.Wine.iPeak = kNoYearCode;
  copy.Data.nwStock = 0;
  const bool empty = CellarFilterIsEmpty(copy);
  // The old value is kept because this display may be running inside another one that is still
  // marked as running.
  const bool wasRunning = Hub().MainDisplayRunning;
  Hub().MainDisplayRunning = true;
  if (empty && displayType == kDisplayCellar) {
    IOCellarFlushDirtyRecord();
    const TCellarStore &store = CellarStore();
    const TStringList &lines = store.ClipboardMode ? store.ClipboardLines : store.Lines.List();
    // The whole cellar is shown straight from its lines, without a search and without the hit
    // callback.
    TListCellar().DisplayAllLines(lines, true, grid);
    // One line or none means there is no wine to count.
    if (lines.Count() <= 1) state.DisplayedCount = 0;
  } else if (empty && displayType == kDisplayReference && Ini().IniMaxVintages == 1) {
    // This shortcut gives one row for each guide wine, so it is taken only when the setting allows
    // a single vintage per wine.
    FastDisplayAllRefWines(DisplayHitCallback, limit - state.DisplayedCount);
  } else {
    searchAndShow(searchText, filter, displayType, limit - state.DisplayedCount);
    state.BottleTotal = SearchState().DisplayBottles;
    state.ValueTotal = SearchState().DisplayValue;
  }
  Hub().MainDisplayRunning = wasRunning;
  if (generation != displayGeneration()) {
    // A newer display filled the grid meanwhile: leave it as that one left it.
    Hub().MainDisplayInterrupt = false;
    // BeginUpdate needs its matching EndUpdate on this way out too; a new early return after it
    // must do the same.
    grid->EndUpdate();
    return 0;
  }
  LogLine("   Wines Displayed");
  if (displayType == kDisplayReference && !Ini().IniIsTerminating) {
    // The heading row and the blank last row are taken off: 40 guide wines leave 42 rows and give
    // 40. The count then starts again for the alternate cellar, so 3 wines from there make the
    // result 43.
    state.BaseRows = grid->RowCount() - 2;
    state.DisplayedCount = 0;
    const std::string &alternate = Ini().inisAlternateCellar;
    // A blank name passes, since it stands for the open cellar. The alternate cellar gets only
    // what the guide left of the limit.
    if (state.BaseRows < limit && Ini().inisAlternateCellarEnabled == "Y" &&
        (alternate.empty() || fileExists(alternate)))
      CellarAlternateCellarFill(filter, limit - state.BaseRows, DisplayAlternateHitCallback);
  }
  if (displayType == kDisplayLogfile) LogCloseLogfile();
  CellarShowTotals(grid, true, -1);
  grid->EndUpdate();
  return state.DisplayedCount + (displayType == kDisplayReference ? state.BaseRows : 0);
}

int IOCellarSearchCellarAndDisplay(const TCellar & /*buffer*/, TGridObject *grid,
                                   const std::string &text, bool allFields) {
  LogLine("> IOCellarSearchCellarAndDisplay");
  THub &hub = Hub();
  // Held off for the whole search and allowed again at the end; a return added in between has to
  // allow it as well.
  hub.MainSchedulerAllowed = false;
  int result = 0;
  if (const auto &search = WineListDisplayHooks().searchCellarWords)
    result = search(grid, text, allFields);
  // Row 1 is the first wine row, so this is the record of the hit when exactly one was found.
  const int record = CellarDisplayState().RowRecordMap[1];
  // The last test may ask the user, so the plain ones come first and no question appears for a
  // search with several hits.
  if (result == 1 && isCellarGrid(grid) && record > 0 &&
      MainSearchHitMayReplaceCellarWine(record)) {
    TCellar wine;
    IOCellarReadRecord({}, wine, record);
    std::string tag;
    // A wine with no stock still has its first tag tried.
    const int bottles = std::max<int>(wine.Data.nwStock, 1);
    for (int b = 0; b < bottles && tag.empty(); ++b)
      if (AnsiSameText(CellarBottleTag(wine, b), text)) tag = CellarBottleTag(wine, b);
    // Only when no tag equals the text is it looked for inside the tags, and only from 4
    // characters on, so a short word does not pick a bottle by chance. The first bottle that
    // matches wins.
    if (tag.empty() && text.size() > 3) {
      const std::string wanted = AnsiUpperCase(text);
      for (int b = 0; b < bottles && tag.empty(); ++b) {
        const std::string candidate = CellarBottleTag(wine, b);
        if (AnsiUpperCase(candidate).find(wanted) != std::string::npos) tag = candidate;
      }
    }
    LogLine("Cellar Search and Display from row 1");
    if (const auto &show = WineListDisplayHooks().showCellarWineFromRow) show(1, tag);
    MainCancelDisplay();
  }
  LogLine("< IOCellarSearchCellarAndDisplay");
  hub.MainSchedulerAllowed = true;
  return result;
}

// In any page state but 2 the hit may be shown unasked. In state 2 the wine already on the page is
// refused without a question, and another wine needs the user's consent.
bool MainSearchHitMayReplaceCellarWine(int n) {
  if (Hub().CellarPageState != 2) return true;
  if (n == PageRecords().CellarPageRecord.wRecordNumber) return false;
  return MainConfirmSaveCellarChanges("Display another wine");
}

// ---- The program's redisplay ----

namespace {

TGridObject *gridNamed(std::string_view name) {
  TGridObjectRegistry &reg = GridObjects();
  // The names are looked up in lower case, and their position is also the position in the object
  // list. Position 0 is treated like a name not found, and an object without a grid also gives
  // nullptr.
  const int i = reg.GridObjectNames.IndexOf(AnsiLowerCase(std::string(name)));
  if (i <= 0 || i >= static_cast<int>(reg.GridObjectList.size())) return nullptr;
  TGridObject *object = reg.GridObjectList[static_cast<size_t>(i)].get();
  return object->Grid != nullptr ? object : nullptr;
}

}  // namespace

TGridObject *CellarGridObject() { return gridNamed(kCellarGridName); }
TGridObject *AddWineGridObject() { return gridNamed(kAddWineGridName); }

TWineFilter CurrentPageFilter() {
  const int page = Ini().IniPage;
  // A page without a filter slot gets the blank filter, so the index stays within the array.
  if (page < 0 || page >= kSearchFilterSlots) return BlankFilter();
  return SearchState().PageFilters[page];
}

// Keeps the search filter of the current page, unlike the hook below that shows the whole cellar.
// The limit of 0 picks the cellar's default and -1 means no grouping.
void CellarRedisplayAll() {
  TGridObject *grid = CellarGridObject();
  if (!grid) return;
  IOCellarDisplayWines({}, BlankRecord(), CurrentPageFilter(), grid, 0,
                       CsvJoin(Ini().inisCellarColumnList), kDisplayCellar, -1);
}

void InstallWineListDisplayHooks() {
  // A wine removed or a cellar opened shows the whole cellar again.
  const auto displayAll = [] {
    // The grid is looked up on each call and not at installation, so the hooks may be installed
    // before the grid is registered.
    TGridObject *grid = CellarGridObject();
    if (!grid) return;
    IOCellarDisplayWines({}, BlankRecord(), BlankFilter(), grid, 0,
                         CsvJoin(Ini().inisCellarColumnList), kDisplayCellar, -1);
  };
  CellarRecordsHooks().displayWines = displayAll;
  CellarOpenUserHooks().displayWines = displayAll;
  CellarRecordsHooks().alternateCellar = [] {
    if (Ini().inisAlternateCellarEnabled != "Y") return std::string();
    const std::string &path = Ini().inisAlternateCellar;
    // Both kinds of slash end the folder part, so "cellars/old.txt" gives "old.txt". A path
    // without one is returned whole.
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
  };
  // The list passes its own count, so the status text uses that and not the number of grid rows.
  ListCellarNeighbours().showTotals = [](TGridObject *grid, int rows) {
    CellarShowTotals(grid, true, rows);
  };
  UndoHooks().CellarRedisplayAll = CellarRedisplayAll;
}
