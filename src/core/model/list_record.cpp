#include "core/model/list_record.h"

#include "core/model/wine_names.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/model/food_match.h"
#include "core/model/guide_interface.h"
#include "core/model/maturity.h"
#include "core/model/packed_conversion.h"
#include "core/model/rack_read.h"
#include "core/text/csv_codec.h"
#include "core/text/date_routines.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/number_routines.h"
#include "core/text/run_log.h"
#include "core/text/text_routines.h"
#include "core/text/vintage_code.h"
#include "core/text/wine_type.h"
#include "platform/ansi_text.h"

namespace {

const std::string kEmpty;
// "Hide Decimals Above" when the setting is blank.
constexpr const char *kDefaultHideDecimalsAbove = "99999";

bool isNoYear(int code) { return code < -125; }

// Every pair of blanks becomes one, in one pass from the left.
std::string collapseBlankPairs(std::string_view s) { return StrReplace(s, "  ", " "); }

bool quoteOutside(std::string_view text, char c) {
  bool inQuotes = false;
  for (char ch : text) {
    if (ch == '"') inQuotes = !inQuotes;
    if (ch == c && !inQuotes) return true;
  }
  return false;
}

}  // namespace

namespace {

// An entry that escaping leaves as it is: printable ASCII without the bytes
// that quote or escape it, and no leading blank. Most tags and rack places
// are such, and the list of every bottle is joined for each write of a wine.
bool isPlainBottleEntry(std::string_view entry) {
  if (!entry.empty() && entry.front() == ' ') return false;
  return std::all_of(entry.begin(), entry.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 32 && b < 128 && c != ',' && c != ';' && c != '"' && c != '/' && c != '~' &&
           c != '&' && c != '\\';
  });
}

}  // namespace

std::string BottleListJoin(const TStringList &list) {
  std::string line;
  for (int i = 0; i < list.Count(); ++i) {
    if (i > 0) line += ';';
    if (isPlainBottleEntry(list[i])) {
      line += list[i];
      continue;
    }
    // Escaped as a ","-separated field, which quotes a comma and a quote; the
    // entities the escaping writes end in ";", so any ";" left outside quotes
    // is quoted as well. Either separator inside an entry then reads back whole.
    std::string item = CsvJoinList(',', TStringList{list[i]}, true, false);
    if (item.find(';') != std::string::npos && item.front() != '"') item = '"' + item + '"';
    line += item;
  }
  return line;
}

TStringList BottleListSplit(std::string_view text) {
  TStringList list;
  BottleListSplitInto(text, list);
  return list;
}

void BottleListSplitInto(std::string_view text, TStringList &list) {
  const char separator = quoteOutside(text, ',') ? ',' : ';';
  if (text.find('\0') == std::string_view::npos) {
    CsvSplitInto(separator, text, list);
    return;
  }
  // The split ends a text at a NUL, as the stored lines always read; in a
  // list read from a field a NUL is a stray byte of its entry, and the
  // bottles after it keep their entries. Split as its entity, it reads back
  // as the byte it is.
  std::string escaped;
  escaped.reserve(text.size() + 8);
  for (const char c : text) {
    if (c == '\0') {
      appendEntity(escaped, 0);
    } else {
      escaped.push_back(c);
    }
  }
  CsvSplitInto(separator, escaped, list);
}

std::string BottleListPadded(std::string_view stored, int16_t stock) {
  TStringList list = BottleListSplit(stored);
  if (!list.Empty()) {
    while (list.Count() < stock) list.Add({});
  }
  return BottleListJoin(list);
}

int16_t ListRecordStockOf(std::string_view qty) {
  return static_cast<int16_t>(static_cast<uint16_t>(StrToIntTolerant(qty)));
}

uint8_t ListRecordTypeBitsOf(std::string_view rwsf) {
  if (rwsf.empty()) return kWineTypeOther;
  return static_cast<uint8_t>(WineTypeFromChar(rwsf.front()));
}

TListRecordNeighbours &ListRecordNeighbours() {
  static TListRecordNeighbours neighbours;
  return neighbours;
}

TListRecord::TListRecord() { Clear(); }

void TListRecord::Clear() {
  std::vector<std::string> &fields = m_fields.Items();
  fields.clear();
  fields.resize(kListRecordFieldCount);
  for (TStringList &list : m_bottle) list.Clear();
  for (uint8_t &flag : m_stale) flag = 1;
  sTag.clear();
}

namespace {

// Whether writing the field into a wine line and reading it back can change
// it: only line breaks, control bytes and the bytes the escaping protects do.
bool lineMayChange(std::string_view field) {
  return std::any_of(field.begin(), field.end(), [](char c) {
    return static_cast<unsigned char>(c) < 32 || c == '/' || c == '~' || c == '&' || c == '\\';
  });
}

// Whether the writer and the reader leave the field as it is although it
// holds bytes they look at: line breaks as CR LF pairs, and an "&" that neither
// the writer escapes nor the reader takes for the start of an entity. Notes
// with line breaks and "&" are common, and working them out through a line
// for every wine of an import costs more than everything else of the copy.
bool readsBackUnchanged(std::string_view field) {
  const size_t n = field.size();
  for (size_t i = 0; i < n; ++i) {
    const auto b = static_cast<unsigned char>(field[i]);
    if (b < 32) {
      if (b != '\r' || i + 1 >= n || field[i + 1] != '\n') return false;
      ++i;
    } else if (b == '/' || b == '~' || b == '\\') {
      return false;
    } else if (b == '&' && i + 1 < n) {
      const auto next = static_cast<unsigned char>(field[i + 1]);
      if (next < 32 || next == '#' || next == '&' || next == '~' || next == '/' || next == '\\' ||
          next == ',')
        return false;
    }
  }
  return true;
}

// The field as a wine line gives it back: written as the first of two fields
// of a ","-separated line, which every wine line with more than one field is,
// and read again.
void asReadFromLine(std::string &field) {
  if (!lineMayChange(field) || readsBackUnchanged(field)) return;
  TStringList pair;
  pair.Add(std::move(field));
  pair.Add("-");
  TStringList back;
  CsvSplitInto(',', CsvJoin(pair), back);
  field = back.Empty() ? std::string() : std::move(back[0]);
}

}  // namespace

void TListRecord::CopyFrom(const TListRecord &other) {
  if (this != &other) {
    m_fields = other.m_fields;
    for (int k = 0; k < 4; ++k) m_bottle[k] = other.m_bottle[k];
  }
  readAsFromItsLine();
}

void TListRecord::TakeFrom(TListRecord &&other) {
  if (this == &other) {
    readAsFromItsLine();
    return;
  }
  // Exchanged rather than moved: the other keeps this record's storage, which
  // its clearing then reuses.
  m_fields.Items().swap(other.m_fields.Items());
  for (int k = 0; k < 4; ++k) m_bottle[k].Items().swap(other.m_bottle[k].Items());
  other.Clear();
  readAsFromItsLine();
}

void TListRecord::readAsFromItsLine() {
  // The record reads as written into its line and read back. Each field stays
  // where it is and goes through the codec only when the line could change
  // it; that gives the same record as joining and splitting the whole line,
  // without doing so for every wine of an import.
  std::string joined[4];
  // A list of plain entries reads back from its joined text as it was written
  // but for its last entry when that is empty (a ";" at the very end adds no
  // entry): known without reading the text again.
  bool plain[4] = {};
  const int stock = nwQty();
  for (int k = 0; k < 4; ++k) {
    TStringList &list = m_bottle[k];
    plain[k] = std::all_of(list.begin(), list.end(), isPlainBottleEntry);
    if (list.Empty() || list.Count() >= stock) {
      joined[k] = BottleListJoin(list);
    } else {
      TStringList padded = list;
      while (padded.Count() < stock) padded.Add({});
      joined[k] = BottleListJoin(padded);
    }
  }
  const auto lineField = [&](int i) -> const std::string & {
    return i >= rfTagCsv && i <= rfRackRowCsv ? joined[i - rfTagCsv] : Raw(i);
  };
  int last = std::max(m_fields.Count(), rfRackRowCsv + 1) - 1;
  while (last > 0 && lineField(last).empty()) --last;
  if (last == 0) {
    // A line of one field is read with ";" as its separator: the whole line.
    const std::string line = ToCsv();
    Clear();
    CsvToList(line);
    PadBottleLists();
    return;
  }
  std::vector<std::string> &fields = m_fields.Items();
  fields.resize(static_cast<size_t>(std::max(last + 1, kListRecordFieldCount)));
  for (int i = 0; i < static_cast<int>(fields.size()); ++i) {
    std::string &field = fields[static_cast<size_t>(i)];
    if (i > last) {
      field.clear();
      continue;
    }
    if (i >= rfTagCsv && i <= rfRackRowCsv) field = std::move(joined[i - rfTagCsv]);
    asReadFromLine(field);
  }
  EnsureLastField();
  sTag.clear();
  for (int k = 0; k < 4; ++k) {
    TStringList &list = m_bottle[k];
    if (plain[k]) {
      std::vector<std::string> &entries = list.Items();
      if (!entries.empty()) {
        while (static_cast<int>(entries.size()) < stock) entries.emplace_back();
        if (entries.back().empty()) entries.pop_back();
      }
      m_stale[k] = 1;
    } else {
      setBottleCsv(static_cast<BottleList>(k), fields[static_cast<size_t>(rfTagCsv + k)]);
    }
  }
  PadBottleLists();
}

void TListRecord::EnsureLastField() { StrListPut("", rfLast, m_fields); }

void TListRecord::PadBottleLists() {
  const int n = nwQty();
  for (TStringList &list : m_bottle) {
    if (list.Empty()) continue;
    while (list.Count() < n) list.Add({});
  }
}

void TListRecord::LimitNotesSize() {
  bool cut = false;
  for (int index : {rfUserNotes1, rfUserNotes2, rfUserWinemakerNotes}) {
    std::string &notes = m_fields[index];
    if (notes.size() > kListRecordNotesLimit) {
      notes.resize(kListRecordNotesLimit);
      cut = true;
    }
  }
  if (cut)
    ConfirmMessage("Your notes for " + sWineName() +
                   " have been truncated to 10,000 characters (about 3-4 pages)");
}

const std::string &TListRecord::Raw(int index) const {
  if (index < 0 || index >= m_fields.Count()) return kEmpty;
  return m_fields[index];
}

void TListRecord::SetStr(int index, std::string_view text) {
  if (index < 0) return;
  // Into the field's own slot where it stands: assigning handles a text that
  // is a view of the field itself.
  if (index < m_fields.Count()) {
    m_fields[index].assign(text.data(), text.size());
    return;
  }
  // The text may be a view of one of our own fields, which growing the list
  // would move.
  const std::string copy(text);
  StrListPut(copy, index, m_fields);
}

void TListRecord::SetFieldStr(int index, std::string_view text) {
  if (index < rfTagCsv || index > rfRackRowCsv) {
    SetStr(index, text);
    return;
  }
  const std::string copy(text);
  SetStr(index, copy);
  setBottleCsv(static_cast<BottleList>(index - rfTagCsv), copy);
}

int TListRecord::xIDToRecordFieldIndex(int xID) { return ::xIDToRecordFieldIndex(xID); }

std::string TListRecord::ID2Str(int xID, int bottle) {
  const int index = xIDToRecordFieldIndex(xID);
  if (index < 0) return {};
  return GetBottleStr(index, bottle);
}

std::string TListRecord::noStockOr(const std::string &text) const {
  const std::string &stock = Raw(rfQty);
  return stock.empty() || stock == "0" ? std::string() : text;
}

std::string TListRecord::moneyField(double amount) const {
  std::string setting = Ini().inisHideDecimalsAbove;
  if (trimmed(setting).empty()) setting = kDefaultHideDecimalsAbove;
  const int hideAbove = StrToIntTolerant(setting);
  return StrFromFloatOrBlank(hideAbove >= amount ? 2 : 0, amount);
}

std::string TListRecord::estimatedYear(int breakNumber) {
  if (isNoYear(iVintage()) || isNoYear(iBest())) return {};
  double date = DateFromFractionalYear(Agebreak(breakNumber));
  if (breakNumber == 1) {
    const double now = dateTimeNow();
    if (date < now) date = now;
  }
  return StrFromInt(qDateFromDate(date).year());
}

std::string TListRecord::GetBottleStr(int index, int bottle) {
  if (index < 0) return {};
  if (index >= rfTagCsv && index <= rfRackRowCsv && m_stale[index - rfTagCsv]) {
    const int which = index - rfTagCsv;
    SetStr(index, BottleListJoin(m_bottle[which]));
    m_stale[which] = 0;
  }
  const std::string stored = Raw(index);

  // Totals as the packed record gives them: the stock as a 16-bit count times
  // single-precision amounts.
  const auto totalOf = [this](int field) {
    const float each = static_cast<float>(StrToFloatTolerant(Raw(field)));
    return static_cast<float>(nwQty()) * each;
  };

  switch (index) {
    case rfRegion: {
      const std::string &format = Ini().inisRegionFormat;
      if (format == "C") return stored;
      if (format == "S") return RefRegionAfterDash(stored);
      if (format == "R") return RefRegionBeforeDash(stored);
      return RefRegionName(stored);
    }
    case rfVLTConsensus:
      return stored == "0" ? std::string() : stored;
    case rfMaturityWord:
      return MaturityCodeWord(sMaturityColorCodeChar());
    case rfMaturityCode:
      return sMaturityColorCodeChar();
    case rfBottleRackName:
      return noStockOr(GetBottleRackName(bottle));
    case rfBottleRackCol:
      return noStockOr(GetBottleRackCol(bottle));
    case rfBottleRackRow:
      return noStockOr(GetBottleRackRow(bottle));
    case rfRackColRowList:
      return noStockOr(RackLocationList(true, false));
    case rfRackColRow:
      return noStockOr(BottleLocation(0, false));
    case rfRackRowColList:
      return noStockOr(RackLocationList(true, true));
    case rfRackRowCol:
      return noStockOr(BottleLocation(0, true));
    case rfFoodSuggestions:
      return TFood().VarietalToFoodGroupCSV(Raw(rfVariety));
    case rfBottleTag:
      return GetBottleTag(bottle);
    case rfTotalActualCost:
      return moneyField(totalOf(rfActualCost));
    case rfTotalGain:
      return moneyField(totalOf(rfValue) - totalOf(rfActualCost));
    case rfTotalPrice:
      return moneyField(totalOf(rfPrice));
    case rfTotalValue:
      return moneyField(totalOf(rfValue));
    case rfFullName:
      return CellarJoinNameParts({Raw(rfVintage), Raw(rfWinery), Raw(rfLabel), Raw(rfVariety)});
    case rfGenericName:
      return CellarJoinNameParts({Raw(rfWinery), Raw(rfLabel), Raw(rfVariety)});
    case rfTypeLetter:
      return Raw(rfRWSF).empty() ? std::string("F") : Raw(rfRWSF).substr(0, 1);
    case rfCases:
    case rfLooseBottles: {
      const int perCase = StrToIntTolerant(Raw(rfQtyPerCase));
      const int stock = StrToIntTolerant(Raw(rfQty));
      if (perCase == 0) return index == rfCases ? Raw(rfQty) : std::string("0");
      const int cases = stock / perCase;
      return StrFromInt(index == rfCases ? cases : stock - perCase * cases);
    }
    case rfEstTasteNext:
      return estimatedYear(1);
    case rfEstHoldTil:
      return estimatedYear(2);
    case rfEstDrinkBy:
      return estimatedYear(4);
    case rfWebAddress: {
      // The packed record's field access finds the link in the notes and the
      // winery details.
      TCellar packed;
      ToOldRecord(*this, packed);
      return CellarGetField(packed, xIDCellarWww, 0);
    }
    case rfRackNames:
      return CellarRackListText();
    case rfEndOfColumns:
    case rfOldMeritPoints:
    case rfOldConsensusByte:
    case rfVLTConsensusCsv:
    case rfUnused82:
    case rfHxtTextIndex:
    case rfLast:
      return {};
    default:
      return stored;
  }
}

// ---- Per-bottle lists ----

std::string TListRecord::getBottleItem(BottleList which, int bottle) {
  PadBottleLists();
  if (bottle < 0) return BottleListJoin(m_bottle[which]);
  return StrListItem(bottle, m_bottle[which]);
}

void TListRecord::setBottleItem(BottleList which, int bottle, std::string_view text) {
  if (bottle < 0) return;
  StrListPut(text, bottle, m_bottle[which]);
  m_stale[which] = 1;
}

void TListRecord::setBottleCsv(BottleList which, std::string_view text) {
  m_stale[which] = 1;
  BottleListSplitInto(text, m_bottle[which]);
}

std::string TListRecord::joinedBottleCsv(BottleList which) {
  PadBottleLists();
  return BottleListJoin(m_bottle[which]);
}

std::string TListRecord::GetBottleTag(int bottle) { return getBottleItem(kTags, bottle); }
std::string TListRecord::GetBottleRackName(int bottle) { return getBottleItem(kRackNames, bottle); }
std::string TListRecord::GetBottleRackCol(int bottle) { return getBottleItem(kRackCols, bottle); }
std::string TListRecord::GetBottleRackRow(int bottle) { return getBottleItem(kRackRows, bottle); }
void TListRecord::SetBottleTag(int bottle, std::string_view text) {
  setBottleItem(kTags, bottle, text);
}
void TListRecord::SetBottleRackName(int bottle, std::string_view text) {
  setBottleItem(kRackNames, bottle, text);
}
void TListRecord::SetBottleRackCol(int bottle, std::string_view text) {
  setBottleItem(kRackCols, bottle, text);
}
void TListRecord::SetBottleRackRow(int bottle, std::string_view text) {
  setBottleItem(kRackRows, bottle, text);
}

std::string TListRecord::sTagCSV() { return joinedBottleCsv(kTags); }
void TListRecord::sTagCSV(std::string_view v) { setBottleCsv(kTags, v); }
std::string TListRecord::sRackNameCSV() { return joinedBottleCsv(kRackNames); }
void TListRecord::sRackNameCSV(std::string_view v) { setBottleCsv(kRackNames, v); }
std::string TListRecord::sRackColCsv() { return joinedBottleCsv(kRackCols); }
void TListRecord::sRackColCsv(std::string_view v) { setBottleCsv(kRackCols, v); }
std::string TListRecord::sRackRowCsv() { return joinedBottleCsv(kRackRows); }
void TListRecord::sRackRowCsv(std::string_view v) { setBottleCsv(kRackRows, v); }

// ---- Rack locations ----

std::string TListRecord::BottleLocation(int bottle, bool rowFirst) {
  const std::string rackName = GetBottleRackName(bottle);
  const std::string storedRow = GetBottleRackRow(bottle);
  const std::string storedCol = GetBottleRackCol(bottle);
  // A label that was never given stays empty rather than becoming the rack's
  // label for position 0.
  const TRackRecord *rack = nullptr;
  const auto label = [&](const std::string &stored, bool row) {
    const std::string text = trimmed(stored);
    if (text.empty()) return text;
    if (!rack) rack = &RackCachedRack(rackName);
    return row ? RackFormatRowLabel(*rack, text) : RackFormatColumnLabel(*rack, text);
  };
  const std::string row = label(storedRow, true);
  const std::string col = label(storedCol, false);
  if (rowFirst) return row.empty() ? col : row + "-" + col;
  return col.empty() ? row : col + "-" + row;
}

std::string TListRecord::BottleRackLocation(int bottle, bool rowFirst) {
  const std::string rackName = GetBottleRackName(bottle);
  const std::string location = BottleLocation(bottle, rowFirst);
  if (rackName.empty()) return location;
  return StrProperCase(rackName) + ":" + location;
}

std::string TListRecord::RackLocationList(bool collapse, bool rowFirst) {
  const int stock = nwQty();
  TStringList entries;
  std::string previous;
  for (int i = 0; i < stock; ++i) {
    // The rack name list itself, so that a name set a moment ago is seen even
    // before the joined field is rebuilt.
    const std::string name = StrProperCase(GetBottleRackName(i));
    std::string shown = name;
    if (collapse && !name.empty() && name == previous) shown.clear();
    previous = name;
    std::string entry = shown.empty() ? std::string() : shown + ":";
    entry += BottleLocation(i, rowFirst);
    entries.Add(entry);
  }
  std::string joined = CsvJoin(entries);
  for (char &c : joined)
    if (c == ',') c = ';';
  return CsvTrimTrailingSeparators(joined);
}

// ---- The stored line ----

void TListRecord::CsvToList(std::string_view line) {
  // Into the fields' own slots, so that a record reused line after line
  // allocates only where a field outgrows its slot.
  CsvSplit(line, m_fields);
  EnsureLastField();
  sTagCSV(Raw(rfTagCsv));
  sRackNameCSV(Raw(rfRackNameCsv));
  sRackColCsv(Raw(rfRackColCsv));
  sRackRowCsv(Raw(rfRackRowCsv));
  PadBottleLists();
}

void TListRecord::ReadLineReusing(std::string_view line) {
  m_wineryDetails.Clear();
  sTag.clear();
  iAccessBottleIndex = 0;
  bAccessControl = 0;
  CsvToList(line);
}

std::string TListRecord::ToCsv() {
  // Padded once: joining a padded list pads nothing more.
  PadBottleLists();
  for (int k = 0; k < 4; ++k) SetStr(rfTagCsv + k, BottleListJoin(m_bottle[k]));
  return CsvJoinTrimmed(m_fields);
}

// ---- Plain properties with rules of their own ----

bool TListRecord::isNamed() const {
  return !Raw(rfWinery).empty() || !Raw(rfLabel).empty() || !Raw(rfVariety).empty() ||
         !Raw(rfVintage).empty();
}

std::string TListRecord::sBest() const { return isNamed() ? Raw(rfBest) : std::string(); }

void TListRecord::sWinery(std::string_view v) {
  if (Raw(rfWinery) != v) m_wineryDetails.Clear();
  SetStr(rfWinery, v);
}

void TListRecord::sQty(std::string_view v) { SetStr(rfQty, v.empty() ? std::string_view("0") : v); }

std::string TListRecord::sUserField(int n) const {
  if (n >= 1 && n <= 6) return Raw(rfUserField1 + n - 1);
  if (n >= 7 && n <= 10) return Raw(rfUserField7 + n - 7);
  return {};
}

void TListRecord::sUserField(int n, std::string_view v) {
  if (n >= 1 && n <= 6) SetStr(rfUserField1 + n - 1, v);
  if (n >= 7 && n <= 10) SetStr(rfUserField7 + n - 7, v);
}

std::string TListRecord::sImage() const {
  // Only the file name is taken from the record: a path from another machine or
  // a crafted "../" can never point the program outside the wine-image folder.
  const std::string &stored = Raw(rfImage);
  const size_t slash = stored.find_last_of("/\\");
  const std::string name = trimmed(slash == std::string::npos ? stored : stored.substr(slash + 1));
  if (name.empty() || name == "." || name == "..") return {};
  return Ini().WINE_IMAGE_DIR + name;
}

void TListRecord::sImage(std::string_view v) {
  const std::string &folder = Ini().WINE_IMAGE_DIR;
  const size_t slash = v.find_last_of("/\\");
  if (!folder.empty() && slash != std::string_view::npos &&
      AnsiSameText(v.substr(0, slash + 1), folder)) {
    SetStr(rfImage, StrReplace(v, folder, ""));
    return;
  }
  SetStr(rfImage, v);
}

void TListRecord::sWineLog(std::string_view v) {
  std::string text = StrReplace(v, "/n", "\r\n");
  text = StrReplace(text, "~", "\r");
  SetStr(rfWineLog, text);
}

std::string TListRecord::sVltID() const {
  return Raw(rfVltID) == "0" ? std::string() : Raw(rfVltID);
}

// ---- Typed properties ----

int16_t TListRecord::wID() const { return static_cast<int16_t>(StrToIntTolerant(Raw(rfRecordID))); }
void TListRecord::wID(int16_t v) { SetStr(rfRecordID, StrFromIntOrBlank(v)); }
int32_t TListRecord::iDataYr() const { return StrToIntTolerant(Raw(rfDataYr)); }
void TListRecord::iDataYr(int32_t v) { SetStr(rfDataYr, StrFromIntOrBlank(v)); }
int8_t TListRecord::iVintage() const { return static_cast<int8_t>(YearTextToCode(Raw(rfVintage))); }
void TListRecord::iVintage(int8_t code) { SetStr(rfVintage, CodeToYearText(code)); }
int8_t TListRecord::iBest() const { return static_cast<int8_t>(YearTextToCode(sBest())); }
void TListRecord::iBest(int8_t code) { SetStr(rfBest, CodeToYearText(code)); }

uint8_t TListRecord::bRedOrWhite() const { return ListRecordTypeBitsOf(Raw(rfRWSF)); }
void TListRecord::bRedOrWhite(uint8_t bits) { SetStr(rfRWSF, WineTypeLetter(bits)); }

uint8_t TListRecord::iVR() const {
  const int merit = StrToIntTolerant(Raw(rfMerit));
  // 68 was written by an old import as "no merit".
  if (merit <= 50 || merit == 68) return 0;
  return static_cast<uint8_t>(merit);
}
void TListRecord::iVR(uint8_t v) { SetStr(rfMerit, StrFromIntOrBlank(v)); }

float TListRecord::rValue() const { return static_cast<float>(StrToFloatTolerant(Raw(rfValue))); }
void TListRecord::rValue(float v) { SetStr(rfValue, StrFromFloatOrBlank(2, v)); }

// Either separator is the strength's point, as the stored wine reads it.
int16_t TListRecord::iAlcohol10() const {
  return static_cast<int16_t>(std::lround(StrToFloatEitherPoint(Raw(rfAlc)) * 10.0));
}
void TListRecord::iAlcohol10(int16_t v) { SetStr(rfAlc, StrFromFloatOrBlank(1, v / 10.0)); }

int16_t TListRecord::nwQty() const { return ListRecordStockOf(Raw(rfQty)); }
void TListRecord::nwQty(int16_t v) { SetStr(rfQty, StrFromInt(v)); }

uint16_t TListRecord::nwBottlesPerCase() const {
  return static_cast<uint16_t>(StrToIntTolerant(Raw(rfQtyPerCase)));
}
void TListRecord::nwBottlesPerCase(uint16_t v) { SetStr(rfQtyPerCase, StrFromIntOrBlank(v)); }

float TListRecord::rPrice() const { return static_cast<float>(StrToFloatTolerant(Raw(rfPrice))); }
void TListRecord::rPrice(float v) { SetStr(rfPrice, StrFromFloatOrBlank(2, v)); }

uint32_t TListRecord::iVltID() const { return static_cast<uint32_t>(StrToIntTolerant(sVltID())); }
void TListRecord::iVltID(uint32_t v) { SetStr(rfVltID, StrFromInt(v)); }
uint32_t TListRecord::iTapvelID() const {
  return static_cast<uint32_t>(StrToIntTolerant(Raw(rfTapvelID)));
}
void TListRecord::iTapvelID(uint32_t v) { SetStr(rfTapvelID, StrFromInt(v)); }
uint32_t TListRecord::iHxtTextIndex() const {
  return static_cast<uint32_t>(StrToIntTolerant(Raw(rfHxtTextIndex)));
}
void TListRecord::iHxtTextIndex(uint32_t v) { SetStr(rfHxtTextIndex, StrFromInt(v)); }

// ---- Winery details ----

std::string TListRecord::GetWineryDetail(int n) {
  if (m_wineryDetails.Empty()) {
    const auto reader = ListRecordNeighbours().wineryDetails;
    if (reader) reader(Raw(rfCountry), Raw(rfWinery), m_wineryDetails);
  }
  if (m_wineryDetails.Empty()) return {};
  return StrListItem(n, m_wineryDetails);
}

// ---- Names ----

std::string TListRecord::sWineName() { return collapseBlankPairs(GetStr(rfFullName)); }

std::string TListRecord::sGenericWineName() { return collapseBlankPairs(GetStr(rfGenericName)); }

std::string TListRecord::sCountryPlusWineName(std::string_view suffix) {
  std::string name = GetStr(rfGenericName);
  if (name.empty()) return {};
  for (char &c : name)
    if (c == '/') c = '_';
  const std::string code = GuideCountryToCode(Raw(rfCountry)) + " ";
  std::string text = StrReplace(code + name, code + code, code);
  text = collapseBlankPairs(text);
  return text + std::string(suffix);
}

std::string TListRecord::sWineImageFilenameNoExtent(std::string_view suffix) {
  const std::string &guideNumber = Raw(rfTapvelID);
  std::string text;
  if (!guideNumber.empty()) {
    if (StrToIntTolerant(guideNumber) <= 0)
      text = guideNumber + std::string(suffix);
    else
      text = Raw(rfCountry).substr(0, 2) + guideNumber + std::string(suffix);
  } else {
    text = sCountryPlusWineName(suffix);
  }
  return StrWineFileName(text, GuideCountryToCode(Raw(rfCountry)));
}

std::string TListRecord::sRegionWineryName() {
  if (Raw(rfWinery).empty()) return {};
  return GuideValidCountryCode(Raw(rfRegion)) + " " + Raw(rfWinery);
}

// ---- From the wine guide ----

void TListRecord::FromRefIndex(int n) {
  std::string country = Raw(rfCountry);
  if (country.empty()) country = Guide().sCountry;
  Clear();
  sCountry(country);
  const int count = GuideWineCount();
  if (n > count || n < 0) {
    LogLine(" iWineIndex>_iWines ... " + StrFromInt(n) + ">" + StrFromInt(count));
    return;
  }
  const TGuideState &guide = Guide();
  const TGuideWine &wine = guide.amWine[static_cast<size_t>(n)];
  const auto itemOf = [](const TStringList &list, int number) {
    return number < list.Count() ? StrListItem(number, list) : std::string();
  };
  if (wine.WineryNumber() < guide.wineryNames.Count())
    sWinery(itemOf(guide.wineryNames, wine.WineryNumber()));
  sRegion(itemOf(guide.regions, RefWineryRegionNumber(wine.WineryNumber())));
  sVariety(itemOf(guide.varietals, wine.VarietyNumber()));
  sLabel(itemOf(guide.labels, wine.LabelNumber()));
  sBarcode(itemOf(guide.barcodes, wine.BarcodeGroup()));
  rValue(wine.Value());
  bRedOrWhite(wine.TypeFlags());
  sDataYr(CodeToYearText(wine.DataYearCode()));
  sTapvelID(StrFromIntOrBlank(wine.TapvelID()));
  iVltID(wine.VltID());
  sVLTConsensusCsv(StrListItem(static_cast<int>(RefGetConsensusIndex(wine)), guide.consensus));
}

void TListRecord::SearchForTapvelId() {
  if (!Raw(rfTapvelID).empty() || GetStr(rfGenericName).empty()) return;
  int index = RefIndexOfBarcode(Raw(rfBarcode));
  if (index <= 0) {
    const int vltID = StrToIntTolerant(Raw(rfVltID));
    if (vltID != 0) index = RefIndexOfVLTID(static_cast<uint32_t>(vltID));
  }
  if (index <= 0) index = RefIndexOfWineryLabelVariety(Raw(rfWinery), Raw(rfLabel), Raw(rfVariety));
  if (index > 0)
    sTapvelID(StrFromInt64OrBlank(RefGetTapvelID(Guide().amWine[static_cast<size_t>(index)])));
}
