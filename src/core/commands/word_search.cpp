/*
 * Finds wines by words, vintage, barcode or bottle tag, in a country's guide or in a cellar file,
 * and lists them in a grid. SearchForWine cleans the text and hands it to SearchCountry or
 * SearchCellar, which return only record numbers; it then reads each record and writes its row.
 * Both searches compare upper-cased words with text folded the same way, cached for the guide and
 * folded line by line for a cellar. The scans pump messages as they run, so the shared interrupt
 * flag can end them early with the hits found so far.
 */
#include "core/commands/word_search.h"

#include <QFileInfo>
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

#include "core/commands/wine_list_display.h"
#include "core/guide/country_switch.h"
#include "core/guide/guide_load.h"
#include "core/guide/guide_lookup.h"
#include "core/guide/guide_values.h"
#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/model/grid_object.h"
#include "core/model/guide_interface.h"
#include "core/storage/cellar_store.h"
#include "core/storage/list_cellar.h"
#include "core/storage/multi_section_file.h"
#include "core/text/csv_codec.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/number_routines.h"
#include "core/text/run_log.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"

namespace {

// Both bounds are exclusive: 1901 to 2099 count as years.
constexpr int kYearAbove = 1900;
constexpr int kYearBelow = 2100;
// Messages are pumped on every this many wines or lines.
constexpr int kPumpEvery = 4;
constexpr int kHitsPerLine = 10;

bool isAbortRequested() { return Hub().MainDisplayInterrupt; }

// Nine digits at most keep the number within a 32-bit int. The empty word needs its own test,
// since all_of is true for it.
bool isWholeNumber(std::string_view word) {
  return !word.empty() && word.size() <= 9 &&
         std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// 0 stands for "not a year": "1998" gives 1998, while "98", "1900" and "1998a" give 0.
int yearOfWord(std::string_view word) {
  if (!isWholeNumber(word)) return 0;
  const int n = StrToIntTolerant(word);
  return n > kYearAbove && n < kYearBelow ? n : 0;
}

// The column of a field in the cellar's wine lines; -1 when the lines hold none.
int lineColumn(int xID) {
  const std::span<const int> columns = IOCellarColumnList();
  const auto it = std::find(columns.begin(), columns.end(), xID);
  return it == columns.end() ? -1 : static_cast<int>(it - columns.begin());
}

// A column of -1 and a line with too few fields both read as blank, so callers need no check of
// their own.
std::string fieldAt(const TStringList &fields, int column) {
  return column >= 0 && column < fields.Count() ? fields[column] : std::string();
}

// The upper-cased search text of every wine of the loaded guide, made on the
// first search of a guide: the guide is read-only while it is loaded, and
// building the texts again for every search would cost more than the search.
struct TGuideNameCache {
  std::string Country;
  // Compared only, never read through: the table it points to may be gone by the next search.
  const void *Table = nullptr;
  size_t Wines = 0;
  uint64_t Fingerprint = 0;
  // Indexed by wine number; slot 0 stays blank.
  std::vector<std::string> Names;
};

uint64_t guideFingerprint() {
  // A sample of the table's bytes tells a reloaded guide from the cached one.
  constexpr size_t kSampleStep = 997;
  uint64_t hash = 1469598103934665603ULL;
  const std::vector<TGuideWine> &wines = Guide().amWine;
  // Takes entries 0, 997, 1994 and so on, and mixes in every byte of each, so the cost stays small
  // on a large table.
  for (size_t i = 0; i < wines.size(); i += kSampleStep)
    for (uint8_t b : wines[i].bytes) hash = (hash ^ b) * 1099511628211ULL;
  return hash;
}

const std::vector<std::string> &guideNames() {
  static TGuideNameCache cache;
  const TGuideState &g = Guide();
  const uint64_t fingerprint = guideFingerprint();
  // One difference is enough to rebuild. The address and size alone would not do, because a
  // reloaded guide can land in the same memory with the same number of wines.
  if (cache.Country != g.sCountry || cache.Table != g.amWine.data() ||
      cache.Wines != g.amWine.size() || cache.Fingerprint != fingerprint) {
    cache.Country = g.sCountry;
    cache.Table = g.amWine.data();
    cache.Wines = g.amWine.size();
    cache.Fingerprint = fingerprint;
    const int wines = GuideWineCount();
    // The extra slot lets a wine number serve as the index; SearchCountry takes it off again to
    // get the number of wines.
    cache.Names.assign(static_cast<size_t>(std::max(0, wines)) + 1, std::string());
    for (int i = 1; i <= wines; ++i)
      SearchFoldText(RefWineNameOfIndex(i), cache.Names[static_cast<size_t>(i)]);
  }
  return cache.Names;
}

}  // namespace

// Hits {12, -1} and {40, 2} give "12,40;2": the bottle index counts from 0 and is left out when
// negative. A line break follows the comma after every tenth hit.
std::string SearchHitListText(const TWordSearchHits &hits) {
  std::string text;
  for (size_t i = 0; i < hits.size(); ++i) {
    if (i > 0) text += i % kHitsPerLine == 0 ? ",\r\n" : ",";
    text += std::to_string(hits[i].Number);
    if (hits[i].Bottle >= 0) text += ";" + std::to_string(hits[i].Bottle);
  }
  return text;
}

// "Saint-Julien" becomes "Saint Julien". A stored name with the hyphen is still found, because its
// words are also looked for one by one.
std::string SearchNormaliseText(std::string_view text) {
  std::string out(text);
  for (char &c : out)
    if (c == '-' || c == ',' || c == ';' || c == '&') c = ' ';
  return trimmed(out);
}

// Repeated blanks yield empty parts. They are dropped here because an empty word would be found in
// every text.
TStringList SearchWordsOf(std::string_view text) {
  TStringList parts;
  CsvSplitInto(' ', AnsiUpperCase(text), parts);
  TStringList words;
  for (const std::string &part : parts)
    if (!trimBlanks(part).empty()) words.Add(trimmed(part));
  return words;
}

// Decoding comes before upper-casing, so that a letter stored as an entity is raised like a typed
// one.
void SearchFoldText(std::string_view text, std::string &folded) {
  folded.assign(text);
  StrDecode(folded);
  folded = AnsiUpperCase(folded);
}

// Words match as parts of the text and in any order: "CAB" is found in "CABERNET". An empty word
// list matches everything.
bool SearchHoldsAllWords(const std::string &folded, const TStringList &words) {
  return std::all_of(words.begin(), words.end(), [&folded](const std::string &word) {
    return folded.find(word) != std::string::npos;
  });
}

// The first year wins: "Margaux 1996 2000" gives 1996.
int SearchFindVintage(std::string_view text) {
  TStringList parts;
  CsvSplitInto(' ', text, parts);
  for (const std::string &word : parts)
    if (const int year = yearOfWord(trimBlanks(word)); year != 0) return year;
  return 0;
}

void SearchDropYears(TStringList &words) {
  // Runs backwards so that a deletion does not shift the words still to be tested.
  for (int i = words.Count() - 1; i >= 0; --i)
    if (yearOfWord(trimBlanks(words[i])) != 0) words.Delete(i);
}

// A switch to another country's guide is left in force, because the caller builds the rows from
// the loaded guide by these hit numbers. barcode is written only when the text is a known barcode;
// otherwise the caller's value stands.
TWordSearchHits SearchCountry(const std::string &text, const std::string &countryCode,
                              std::string &barcode) {
  const std::string upper = AnsiUpperCase(text);
  TStringList words = SearchWordsOf(upper);
  SearchDropYears(words);
  if (!countryCode.empty() && !AnsiSameText(countryCode, Guide().sCountry))
    IniSwitchRefCountry(countryCode);
  MainPumpAndIsClosing();
  LogLine(countryCode + " Search Country Loaded");
  LogLine(Guide().sCountry + " mReg Country");
  LogLine(" Search 1 = " + text);

  TWordSearchHits hits;
  // A known barcode names one wine, so it ends the search before the names are scanned.
  if (!trimBlanks(text).empty()) {
    if (const int n = RefIndexOfBarcode(trimBlanks(text)); n > 0) {
      barcode = trimmed(text);
      hits.push_back({n, -1});
      return hits;
    }
  }
  // Must follow the country switch: the names belong to whichever guide is loaded at this moment.
  const std::vector<std::string> &names = guideNames();
  const int wines = static_cast<int>(names.size()) - 1;
  const std::string whole = trimmed(upper);
  for (int i = 1; i <= wines; ++i) {
    if (static_cast<int>(hits.size()) >= kWordSearchGuideMaxHits || isAbortRequested()) break;
    if (i % kPumpEvery == 0) MainPumpAndIsClosing();
    const std::string &name = names[static_cast<size_t>(i)];
    // A blank text lists the wines from the first up to the hit limit. Otherwise the whole text or
    // all its words must occur; the words lack years, so "Margaux 2050" still finds MARGAUX by its
    // one remaining word.
    if (whole.empty() || name.find(whole) != std::string::npos || SearchHoldsAllWords(name, words))
      hits.push_back({i, -1});
  }
  LogLine("Search Index Done");
  return hits;
}

// Filters in two steps: the whole line must hold the words, then, unless allFields is set, the
// name columns alone must hold them. A blank cellarFile searches the cellar already in the store;
// one that cannot be opened gives no hits.
TWordSearchHits SearchCellar(const std::string &text, const std::string &cellarFile,
                             bool allFields) {
  TWordSearchHits hits;
  if (!cellarFile.empty() && !IOCellarEnsureOpen(cellarFile)) return hits;
  // The lines are searched as stored: the deferred record must be in them.
  IOCellarFlushDirtyRecord();
  // The words stay as typed: the lines are folded to the letters the user
  // sees. Escaping the words instead would miss a letter whose upper case
  // has another entity ("&#233;" is stored, "&#201;" looked for) and every
  // letter a file stores as its byte.
  const TStringList words = SearchWordsOf(text);
  const bool hasDigit = StrToIntTolerant(StrKeepDigits(text)) != 0;
  LogLineFlush();
  LogLine(" CELLAR SearchForWine 1 = " + CsvJoin(words));

  const TStringList &lines = CellarStore().Lines;
  if (lines.Count() == 0) return hits;
  const int nameColumns[] = {lineColumn(xID2005Vintage), lineColumn(xID2005Winery),
                             lineColumn(xID2005Label),   lineColumn(xID2005Variety),
                             lineColumn(xID2005Region),  lineColumn(xID2005Barcode),
                             lineColumn(xIDSKU),         lineColumn(xID2005Tags)};
  const int tagsColumn = lineColumn(xID2005Tags);
  const int stockColumn = lineColumn(xID2005Qty);
  // A text with a number in it, such as a vintage, barcode or tag, also finds wines without stock,
  // whatever the setting says.
  const bool hideZeroStock = Ini().inisCellarHideZeroStock != "N" && !hasDigit;
  const std::string typed = trimmed(text);

  TStringList fields;
  std::string folded;
  for (int n = 1; n < lines.Count(); ++n) {
    if (isAbortRequested()) break;
    if (n % kPumpEvery == 0) MainPumpAndIsClosing();
    SearchFoldText(lines[n], folded);
    if (!SearchHoldsAllWords(folded, words)) continue;
    // Only a line that holds every word is split into its fields.
    CsvSplit(lines[n], fields);
    if (hideZeroStock && StrToIntTolerant(fieldAt(fields, stockColumn)) == 0) continue;
    if (!allFields) {
      // Blanks between the values keep a word from matching across two fields. For "Margaux 1996",
      // a line whose 1996 stands only in some other column passed the first test and fails here.
      std::string names;
      for (int column : nameColumns) {
        const std::string value = fieldAt(fields, column);
        if (value.empty()) continue;
        if (!names.empty()) names += ' ';
        names += value;
      }
      SearchFoldText(names, folded);
      if (!SearchHoldsAllWords(folded, words)) continue;
    }
    TWordSearchHit hit{n, -1};
    // When the whole typed text equals a tag, the hit points at that bottle: "a2" against tags A1,
    // A2, A3 gives 1. The first equal tag counts; without one the hit stays at -1, the whole
    // record.
    const TStringList tags = CellarSplitBottleList(StrDecodeCopy(fieldAt(fields, tagsColumn)));
    for (int b = 0; b < tags.Count(); ++b)
      if (!typed.empty() && AnsiSameText(trimBlanks(tags[b]), typed)) {
        hit.Bottle = b;
        break;
      }
    hits.push_back(hit);
  }
  LogLine("Index Done");
  LogLineFlush();
  return hits;
}

// Looks for the code as text inside each country's barcode list without loading that guide.
// Leading zeros are cut first, so the code is also found where the list stores it without them.
// Countries whose list is absent or unreadable are passed over.
std::string SearchBarcodeCountries(const std::string &barcode) {
  const std::string code = StrStripLeadingZeros(trimBlanks(barcode));
  if (code.empty()) return {};
  std::string result;
  const TStringList &codes = Ini().inisCountryCode;
  for (int i = 0; i + 1 < codes.Count(); ++i) {
    const std::string path = RefResolvedFileName(RefCountryFileName(codes[i], "barc.dat"));
    if (!QFileInfo::exists(QString::fromStdString(path))) continue;
    std::string name;
    TStringList list;
    if (!StrListLoadFromFile(path, name, list)) continue;
    if (list.Text().find(code) == std::string::npos) continue;
    if (!result.empty()) result += ",";
    result += codes[i];
  }
  return result;
}

void SearchSetGridColumns(TGridObject *grid, const TStringList &columns) {
  if (grid == nullptr) return;
  // Works on a copy, since the empty names are deleted and the caller's list is a shared setting.
  TStringList shown = columns;
  StrListDeleteEmpty(shown);
  grid->SetColCount(std::max(1, shown.Count()));
  grid->SetRowCount(1);
  for (int c = 0; c < shown.Count(); ++c) grid->SetCell(c, 0, IniColumnCaption(shown[c]));
}

// Returns the number of hits, which can exceed the rows written when the user stops the display or
// no grid is given.
int SearchForWine(int target, TGridObject *grid, const std::string &text, bool allFields,
                  std::string &barcode, bool append, const std::string &countryOrCellar) {
  std::string search = SearchNormaliseText(text);
  LogLine(" SearchForWine 1 = " + search);
  int vintage = SearchFindVintage(search);
  // A year still to come is not taken as a vintage, so it stays in the search text.
  if (vintage > Ini().IniThisYear) vintage = 0;
  MainCancelDisplay();
  // Cleared after the cancel, so that a stop meant for the earlier display does not end this
  // search at its first check.
  Hub().MainDisplayInterrupt = false;
  LogLine("> Search");

  const bool guide = target == kWordSearchGuide;
  const TStringList &columns = guide ? Ini().inisAddWineColumnList : Ini().inisCellarColumnList;
  if (!append) SearchSetGridColumns(grid, columns);
  // The hits are written by the wine list display's own row writer, so a word
  // search shows each field, colour and row-to-wine entry as a listing does.
  CellarSetColumnMap(CsvJoin(columns));
  TCellarDisplayState &display = CellarDisplayState();
  const bool cellarGrid = grid != nullptr && grid->IsCellarGrid;
  // An appended search keeps the counters, totals and row map, and adds its own rows to them.
  if (!append) {
    display.DisplayedCount = 0;
    display.HeadingRows = 0;
    display.BaseRows = 0;
    if (cellarGrid) {
      display.RowRecordMap.fill(0);
      display.BottleTotal = 0;
      display.ValueTotal = 0.0F;
    }
  }
  TWordSearchHits hits;
  if (guide) {
    // The guide is searched without the vintage, which goes into each record instead: "Margaux
    // 1996" looks for "Margaux" and shows the hits as 1996 wines. A cellar search keeps the year,
    // because cellar lines have a vintage column.
    if (vintage != 0) search = trimmed(StrReplace(search, std::to_string(vintage), ""));
    hits = SearchCountry(search, countryOrCellar, barcode);
  } else {
    hits = SearchCellar(search, countryOrCellar, allFields);
  }
  LogLine("Search " + search + " found " + std::to_string(hits.size()));
  if (isAbortRequested()) LogLine("Search Aborted");

  // Row 0 holds the captions, so writing starts at 1 or below the existing rows. With six rows of
  // which row 5 is blank, an appended search starts at 5 instead of 6.
  int row = grid != nullptr ? std::max(1, grid->RowCount()) : 1;
  // An appended search writes over the one empty row the previous one left.
  if (append && grid != nullptr && row > 1 && trimBlanks(grid->GetCell(0, row - 1)).empty()) --row;
  for (size_t i = 0; i < hits.size() && !isAbortRequested(); ++i) {
    const TWordSearchHit &hit = hits[i];
    if (hit.Number <= 0) {
      LogLine("Search Wineid=0:" + std::to_string(i));
      continue;
    }
    TCellar record;
    uint32_t colour = 0;
    if (guide) {
      ID2Record(hit.Number, vintage, record);
      record.Wine.rValue = static_cast<float>(RefEstimateShownValue(record));
      colour = static_cast<uint32_t>(Ini().IniReferenceColor);
    } else {
      // The page's wine stays the one it was read from: a search changes the
      // list, and an edit of the shown wine is still saved over that wine.
      IOCellarReadRecord(countryOrCellar, record, hit.Number);
      colour = static_cast<uint32_t>(Ini().IniAlternateCellarColor);
    }
    if (grid == nullptr) continue;
    if (grid->RowCount() <= row) grid->SetRowCount(row + 1);
    CellarDisplayWineRow(record, grid, hit.Bottle, colour, row,
                         guide ? kDisplayReference : kDisplayCellar);
    ++display.DisplayedCount;
    if (cellarGrid) {
      if (row < static_cast<int>(display.RowRecordMap.size()))
        display.RowRecordMap[static_cast<size_t>(row)] = static_cast<int16_t>(hit.Number);
      // Three bottles of a wine valued at 20 add 3 to the bottles and 60 to the value.
      display.BottleTotal += record.Data.nwStock;
      display.ValueTotal += record.Wine.rValue * static_cast<float>(record.Data.nwStock);
    }
    ++row;
  }
  if (grid != nullptr) {
    // Leaves one empty row at the end, which the next appended search fills. A fresh search
    // instead passes its last written row to the totals, 0 when nothing was found.
    if (append) {
      grid->SetRowCount(row + 1);
    } else if (const auto &totals = ListCellarNeighbours().showTotals) {
      totals(grid, row - 1);
    }
  }
  if (isAbortRequested()) LogLine("Search Aborted");
  LogLine("< Search");
  return static_cast<int>(hits.size());
}
