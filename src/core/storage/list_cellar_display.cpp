// The grid display of a wine list: every record of a TListCellar as one row of
// a wine grid, reached through the grid's shadow object.

#include <algorithm>

#include "core/model/grid_object.h"
#include "core/model/packed_conversion.h"
#include "core/model/wine_names.h"
#include "core/storage/cellar_store.h"
#include "core/storage/list_cellar.h"
#include "core/text/ini_globals.h"
#include "core/text/number_routines.h"
#include "core/text/run_log.h"
#include "core/text/system_utils.h"
#include "platform/ansi_text.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0;
// Points a merit byte may come to that mean "not rated".
constexpr int kNoMeritPointsMax = 50;
constexpr int kNoMeritPointsOld = 68;
// The type bits the wine-type word is asked for alongside the letter.
constexpr int kTypeWordBits = 8;
constexpr size_t kYearTextLength = 4;
// A field identifier in the numbering of GroupXID and the state's ColumnMap, not a record field
// index such as rfCountry; xIDToRecordFieldIndex converts between the two.
constexpr int kVarietyFieldID = 6;

bool typeColoursOn() { return Ini().fIniShowTypeColors; }

uint32_t cellarColor() { return static_cast<uint32_t>(Ini().IniCellarColor); }

std::string shownText(TListRecord &record, int f) {
  // The record holds plain text already: decoding it again would turn a typed
  // "&#38;" into "&".
  std::string t = record.GetBottleStr(f, 0);
  switch (f) {
    case rfCountry:
      // Only texts of up to three characters are taken for country codes; a longer one passes as a
      // name already.
      if (t.size() <= 3) {
        if (const auto &hook = ListCellarNeighbours().countryCodeToName) t = hook(t);
      }
      return t;
    case rfRWSF: {
      // An empty type is looked up as a single space, so the lookup is never given an empty
      // letter.
      const std::string letter = t.empty() ? std::string(" ") : AnsiUpperCase(t.substr(0, 1));
      return WineTypeWord(letter, kTypeWordBits);
    }
    case rfMerit: {
      const uint8_t merit = record.iVR();
      const int points = merit != 0 ? RatingScaleToPoints(merit, 0) : 0;
      // An unrated wine shows an empty cell: 50 points and 68 points both give no text, 51 gives
      // "51".
      if (points <= kNoMeritPointsMax || points == kNoMeritPointsOld) return {};
      return StrFromInt(points);
    }
    case rfValue:
    case rfPrice:
    case rfTotalGain:
    case rfTotalPrice:
    case rfTotalValue: {
      const double v = StrToFloatTolerant(t);
      // The limit itself keeps its decimals: with a limit of 100, a stored "100.00" is shown
      // unchanged and only larger amounts lose them.
      if (v > StrToFloatTolerant(Ini().inisHideDecimalsAbove)) return StrFromFloatDecimals(0, v);
      return t;
    }
    case rfUserNotes1:
    case rfUserNotes2:
    case rfUserWinemakerNotes: {
      const size_t cr = t.find('\r');
      // Just the first line of a note fits the row. The cut falls after the carriage return, so
      // "a\r\nb" yields "a\r"; a text without one is shown whole.
      return cr == std::string::npos ? t : t.substr(0, cr + 1);
    }
    case rfHoldTil:
    case rfDrinkBy:
      // Keeps the last four characters, so "12/2015" becomes "2015".
      return t.size() > kYearTextLength ? t.substr(t.size() - kYearTextLength) : t;
    default:
      return t;
  }
}

uint32_t maturityTextColor(uint32_t background) {
  return background == 0x0000FF || background == 0x4CBB17 || background == 0xED9564 ? kWhite
                                                                                    : kBlack;
}

// White is the default here, so a new light colour in RwsfDarkColor must be added to this test or
// its text will be hard to read.
uint32_t typeTextColor(uint32_t background) {
  return background == kWhite || background == 0xCCCCFF || background == kNoCellColor ? kBlack
                                                                                      : kWhite;
}

}  // namespace

// Compares the whole value rather than testing single bits: a combination such as 1 + 2 = 3 gets
// the default colour, as 0 and 8 do.
uint32_t TListCellar::RwsfDarkColor(int typeBits) {
  switch (typeBits) {
    case 1:
      return 0x000080;
    case 2:
      return 0xFFFFFF;
    case 4:
      return 0x808000;
    case 16:
      return 0xCCCCFF;
    default:
      return 0x800080;
  }
}

// Count() includes slot 0, hence the minus one. A list without records passes -1, which
// displayRecords treats like 0.
int TListCellar::DisplayAllWines(TGridObject *grid, int passedOn) {
  return displayRecords(
      Count() - 1, [this](int a) -> TListRecord & { return *SelectRecord(a); }, grid, passedOn);
}

// One record object serves every line, so the reference lent for a position holds that wine only
// until the next position is asked for.
int TListCellar::DisplayAllLines(const TStringList &lines, bool useDirtyRecord, TGridObject *grid) {
  const TCellarStore &store = CellarStore();
  TListRecord record;
  return displayRecords(
      std::max(lines.Count() - 1, 0),
      [&](int a) -> TListRecord & {
        // The store's edited record stands in for its line at DirtyIndex. The shared record is
        // reset first so that nothing of the previous wine remains in it.
        if (useDirtyRecord && store.DirtyIndex == a) {
          TCellar dirty = store.DirtyRecord;
          record = TListRecord();
          FromOldRecord(record, dirty);
        } else {
          record.ReadLineReusing(lines[a]);
        }
        return record;
      },
      grid, 0);
}

// Returns the last grid row used, group headings included. Without a grid the records are still
// walked for the totals, and the result is simply the number of wines.
int TListCellar::displayRecords(int n, const std::function<TListRecord &(int)> &recordAt,
                                TGridObject *grid, int passedOn) {
  int r = 0;
  try {
    LogLine("> ListCellarDisplayAllWines " + StrFromInt(n) + " " +
            StrFromInt(grid ? grid->RowCount() : 0));
    TCellarDisplayState &state = CellarDisplayState();
    m_columnMap.fill(-1);
    // Turns the field-to-column map round: if ColumnMap[6] is 3, m_columnMap[3] receives the
    // record field index of identifier 6. When two fields claim one column, the higher identifier
    // wins. Columns left at -1 are skipped by DisplayThisRow.
    for (int j = 0; j < static_cast<int>(state.ColumnMap.size()); ++j) {
      const int col = state.ColumnMap[static_cast<size_t>(j)];
      if (col >= 0 && col < kListCellarFilledCols)
        m_columnMap[static_cast<size_t>(col)] =
            static_cast<int16_t>(TListRecord::xIDToRecordFieldIndex(j));
    }
    int totalBottles = 0;
    float totalValue = 0.0F;
    if (grid) {
      grid->BeginUpdate();
      grid->SetRowCount(2);
      // A list without records keeps its heading row and one blank row.
      grid->SetRowCount(std::max(n + 1, 2));
      if (n < 1) {
        TListRecord blank;
        DisplayARow(r, blank, passedOn, grid);
      }
    }
    LogLine("  DisplayAllWines 1 " + StrFromInt(n));
    LogLine("  DisplayAllWines 1-1 " + StrFromInt(n) + " " + StrFromInt(r));
    for (int a = 1; a <= n; ++a) {
      TListRecord &record = recordAt(a);
      const int16_t stock = record.nwQty();
      totalBottles += stock;
      totalValue += record.rValue() * static_cast<float>(stock);
      // Must be set before DisplayARow, which reads it to map the grid row to this wine.
      state.HitRecordNo = record.wID();
      DisplayARow(r, record, passedOn, grid);
    }
    LogLine("  DisplayAllWines 2 " + StrFromInt(n) + " " + StrFromInt(r));
    // Stored before the showTotals hook runs, so that the hook can read the totals of this
    // display.
    state.BottleTotal = totalBottles;
    state.ValueTotal = totalValue;
    if (grid) {
      if (const auto &hook = ListCellarNeighbours().showTotals) hook(grid, r);
      grid->EndUpdate();
    }
    LogLine("< ListCellarDisplayAllWines");
  } catch (...) {
    // An exception jumps over EndUpdate, so the pending updates are ended here. The error goes no
    // further: the caller gets the row reached so far, and the state's totals keep their earlier
    // values.
    if (grid) grid->EndAllUpdates();
    UtilProcessMessages();
  }
  return r;
}

// On entry row is the last row used, on return the row of this wine. It moves by one, or by two
// when the group value changes: from row 4, the heading goes to row 5 and the wine to row 6.
void TListCellar::DisplayARow(int &row, TListRecord &record, int /*passedOn*/, TGridObject *grid) {
  TCellarDisplayState &state = CellarDisplayState();
  ++state.DisplayedCount;
  ++row;
  if (!grid) return;
  const int g = state.GroupXID;
  if (g >= 0) {
    // Compared only with the preceding wine's value, so records must arrive ordered by the group
    // field or the same heading appears repeatedly.
    const std::string value = record.GetStr(TListRecord::xIDToRecordFieldIndex(g));
    if (value != state.LastGroupValue) {
      state.LastGroupValue = value;
      ++state.HeadingRows;
      ++row;
      // Header rows push the wines below the rows the list asked for.
      grid->EnsureCell(0, row);
      const int cols = grid->ColCount();
      if (typeColoursOn()) {
        grid->SetRowColor(row, cellarColor());
        for (int c = 0; c < cols; ++c) {
          grid->SetCellColor(c, row - 1, cellarColor());
          grid->SetCellColor(c, row, cellarColor());
        }
      }
      for (int c = 0; c < cols; ++c) grid->SetCell(c, row - 1, "");
      int col = 0;
      // A variety heading stands under the column titled "Variety", failing that "Winery"; other
      // groups use column 0.
      if (g == kVarietyFieldID) {
        col = grid->FindColInRow(0, "Variety");
        if (col < 0) col = grid->FindColInRow(0, "Winery");
        if (col < 0) col = 0;
      }
      grid->SetCell(col, row - 1, value);
    }
  }
  grid->EnsureCell(0, row);
  DisplayThisRow(row, record, cellarColor(), 0, grid);
  // Record numbers 1 to 4000 are stored as they are and larger ones as 0, meaning no wine. With
  // HitRecordNo below 1 the record's own number is used. Rows beyond the end of the map are not
  // recorded.
  if (grid->IsCellarGrid && row < static_cast<int>(state.RowRecordMap.size())) {
    const int current = state.HitRecordNo;
    int16_t entry = record.wID();
    if (current > kCellarGridMaxMappedRow)
      entry = 0;
    else if (current >= 1)
      entry = static_cast<int16_t>(current);
    state.RowRecordMap[static_cast<size_t>(row)] = entry;
  }
}

// Relies on m_columnMap as displayRecords last filled it, so a row drawn on its own uses the
// columns of that display.
void TListCellar::DisplayThisRow(int row, TListRecord &record, uint32_t background,
                                 uint32_t /*unused*/, TGridObject *grid) {
  if (!grid) return;
  const bool colours = typeColoursOn();
  // The stage is read once per row, however many maturity columns show it.
  uint32_t maturityColour = kNoCellColor;
  for (int i = 0; i < kListCellarGridCols; ++i) {
    const int f = m_columnMap[static_cast<size_t>(i)];
    if (f < 0) continue;
    const std::string text = shownText(record, f);
    if (colours) {
      // The base colours go in first; the maturity and type columns then overwrite them below.
      grid->SetCellColor(i, row, background);
      grid->SetCellFontColor(i, row, kNoCellColor);
    }
    grid->SetCell(i, row, text);
    if (!colours) continue;
    if (f == rfDataYr || f == rfBest || f == rfMaturityWord) {
      if (maturityColour == kNoCellColor)
        maturityColour = TListRecord::MaturityColorCodeToColor(record.sMaturityColorCodeChar());
      const uint32_t c = maturityColour;
      grid->SetCellColor(i, row, c);
      grid->SetCellFontColor(i, row, maturityTextColor(c));
    } else if (f == rfLabel || f == rfRWSF || f == rfFullName) {
      const uint32_t c = RwsfDarkColor(record.bRedOrWhite());
      grid->SetCellColor(i, row, c);
      grid->SetCellFontColor(i, row, typeTextColor(c));
    }
  }
}
