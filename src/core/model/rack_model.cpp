/*
 * Keeps each rack as rows of text, one character per slot, and marks the bottles of wines in them.
 * A wine line is split into its type and three parallel lists of rack names, rows and columns;
 * each bottle becomes a spot, its rack is looked up by name or added, and the cell is written, the
 * rack growing to hold it. Rack names get numbers in a table shared by the whole program, so the
 * spots of a line can be kept and placed later. TListOfRacks adds the racks' CSV lines, rebuilt on
 * request after a change.
 */
#include "core/model/rack_model.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <string_view>
#include <unordered_map>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "core/model/field_ids.h"
#include "core/model/list_record.h"
#include "core/model/rack_labels.h"
#include "core/text/csv_codec.h"
#include "core/text/number_routines.h"
#include "core/text/text_routines.h"
#include "core/text/wine_type.h"

namespace {

// Where the wine type and the three rack lists stand in a wine line, found once
// in the cellar's column order.
struct WineLineColumns {
  int type = 8;
  int rackNames = 32;
  int rackCols = 33;
  int rackRows = 34;
  WineLineColumns() {
    auto find = [](int id, int fallback) {
      for (size_t i = 0; i < CellarColumnIDs.size(); ++i) {
        if (CellarColumnIDs[i] == id) return static_cast<int>(i);
      }
      return fallback;
    };
    type = find(175, type);
    rackNames = find(204, rackNames);
    rackCols = find(205, rackCols);
    rackRows = find(206, rackRows);
  }
};

const WineLineColumns &wineLineColumns() {
  static const WineLineColumns columns;
  return columns;
}

int rowCountWithin(int n) { return std::clamp(n, 0, kRackMaxRows); }
int colCountWithin(int n) { return std::clamp(n, 0, kRackMaxColumns); }

}  // namespace

// Takes exactly one type bit: a combination such as 3 gives '?', as 0 does.
char RackCellCharForType(int typeBits) {
  switch (typeBits) {
    case 1:
      return 'r';
    case 2:
      return 'w';
    case 4:
      return 's';
    case 8:
      return 'f';
    case 16:
      return 'b';
    default:
      return '?';
  }
}

// ---- TCellarRack ----

void TCellarRack::Clear() {
  m_rows.Clear();
  m_colCount = 0;
  sRackName.clear();
  sColAlpha = "N";
  sRowAlpha = "N";
  sColOneAtLeft = "Y";
  sRowOneAtTop = "Y";
  iRowDepth = 1;
}

void TCellarRack::SetRowCount(int n) {
  m_colCount = colCountWithin(m_colCount);
  n = rowCountWithin(n);
  while (m_rows.Count() < n)
    m_rows.Add(std::string(static_cast<size_t>(m_colCount), kRackCellFree));
  while (m_rows.Count() > n) m_rows.Delete(m_rows.Count() - 1);
}

void TCellarRack::SetColCount(int n) {
  n = colCountWithin(n);
  for (auto &row : m_rows) row.resize(static_cast<size_t>(n), kRackCellFree);
  m_colCount = n;
}

void TCellarRack::growRows(int n) {
  if (m_rows.Count() < n) SetRowCount(n);
}

void TCellarRack::growCols(int n) {
  if (m_colCount < n) SetColCount(n);
}

void TCellarRack::SetRowCol(int row, int col, char c) {
  // A position beyond the largest rack places nothing: the rack is not grown
  // past its limits for a mistyped label.
  if (row < 1 || col < 1 || row > kRackMaxRows || col > kRackMaxColumns) return;
  growRows(row);
  growCols(col);
  std::string &text = m_rows[row - 1];
  // A row read from text may be shorter than the rack is wide; the gap becomes blanks, as
  // GetRowCol reports it, not free slots: "oo" with 'r' at column 4 becomes "oo r".
  if (text.size() < static_cast<size_t>(col)) text.resize(static_cast<size_t>(col), ' ');
  text[static_cast<size_t>(col - 1)] = c;
}

// Beyond the rack's present size a cell counts as free; a position below 1 or past the end of a
// short row reads as blank.
char TCellarRack::GetRowCol(int row, int col) const {
  if (row < 1 || col < 1) return ' ';
  if (row > m_rows.Count() || col > m_colCount) return kRackCellFree;
  const std::string &text = m_rows[row - 1];
  return static_cast<size_t>(col) <= text.size() ? text[static_cast<size_t>(col - 1)] : ' ';
}

// Expects a cleared rack. The first row sets the width, while rows are stored at their own
// lengths, so a later row may be shorter or longer than m_colCount.
void TCellarRack::readRows(std::string_view rowsText) {
  const TStringList rows = CsvSplit(rowsText);
  growRows(rows.Count());
  growCols(rows.Empty() ? 0 : static_cast<int>(rows[0].size()));
  // Rows and cells beyond the limits are left behind: the rack line written
  // back holds the largest rack at most.
  for (int i = 0; i < rows.Count() && i < m_rows.Count(); ++i)
    m_rows[i] = rows[i].substr(0, static_cast<size_t>(kRackMaxColumns));
}

void TCellarRack::CSV2Rack(std::string_view rackLine) {
  Clear();
  // Replaced before the split, because the mark itself ends in the ';' that parts list entries.
  const std::string line = StrReplace(rackLine, "&#000;", "o");
  const TStringList fields = CsvSplit(line);
  sRackName = StrListGet(0, fields);
  sColAlpha = StrListGet(2, fields) == "Y" ? "Y" : "N";
  sRowAlpha = StrListGet(3, fields) == "Y" ? "Y" : "N";
  iRowDepth = RackRowDepthOfItem(StrListGet(4, fields));
  sColOneAtLeft = StrListGet(5, fields) == "N" ? "N" : "Y";
  sRowOneAtTop = StrListGet(6, fields) == "N" ? "N" : "Y";
  readRows(StrListGet(1, fields));
}

void TCellarRack::CSV2RackRowCol(std::string_view rowsText) {
  Clear();
  readRows(StrReplace(rowsText, "&#000;", "o"));
}

std::string TCellarRack::ToCSV() const {
  TStringList fields;
  fields.Add(sRackName);
  fields.Add(CsvJoin(m_rows));
  fields.Add(sColAlpha == "Y" ? "Y" : "N");
  fields.Add(sRowAlpha == "Y" ? "Y" : "N");
  fields.Add(std::to_string(iRowDepth));
  fields.Add(sColOneAtLeft == "N" ? "N" : "Y");
  fields.Add(sRowOneAtTop == "N" ? "N" : "Y");
  return CsvJoin(fields);
}

void TCellarRack::ClearAllBottles() {
  for (auto &row : m_rows) {
    for (char &c : row) {
      if (c != kRackCellNoSlot) c = kRackCellFree;
    }
  }
}

// ---- TCellarRackList ----

void TCellarRackList::Clear() {
  m_racks.clear();
  m_names.Clear();
  m_exactNamesValid = false;
}

// m_names and m_racks run in parallel, so a change must touch both at the same index. A name
// already present, in whatever letter case, is ignored and its first rack stays. The copy goes
// through the CSV text, which also cuts it to the largest size.
void TCellarRackList::Add(std::string_view name, const TCellarRack &rack) {
  const std::string key = name.empty() ? rack.sRackName : std::string(name);
  if (m_names.IndexOf(key) >= 0) return;
  auto copy = std::make_unique<TCellarRack>();
  copy->CSV2Rack(rack.ToCSV());
  m_names.Add(key);
  m_exactNamesValid = false;
  m_racks.push_back(std::move(copy));
  markDirty();
}

// Later racks move down one, so an index kept outside, such as in the racks argument of
// PlaceWineLineBottles, is no longer right afterwards.
void TCellarRackList::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  m_names.Delete(index);
  m_exactNamesValid = false;
  m_racks.erase(m_racks.begin() + index);
}

// The pointer stays good while racks are added, because the vector moves only the unique_ptrs; it
// ends with Delete or Clear.
TCellarRack *TCellarRackList::GetRack(int index) {
  if (index < 0 || index >= Count()) return nullptr;
  return m_racks[static_cast<size_t>(index)].get();
}

namespace {

// Spreads high bits down and low bits up, since the slot look-up uses only the lowest bits of the
// result.
uint64_t mixBits(uint64_t hash) {
  hash = (hash ^ (hash >> 33)) * 0xFF51AFD7ED558CCDULL;
  hash = (hash ^ (hash >> 33)) * 0xC4CEB9FE1A85EC53ULL;
  return hash ^ (hash >> 33);
}

// Up to eight bytes from at, filled with zeros past the end. The fill makes "ab" and "ab" plus a
// zero byte alike, which is why callers also take the size in.
uint64_t wordAt(std::string_view name, size_t at) {
  uint64_t word = 0;
  if (at < name.size())
    std::memcpy(&word, name.data() + at, std::min(sizeof word, name.size() - at));
  return word;
}

}  // namespace

// Up to 16 bytes, the two words and the size are the name itself, so equal values mean equal
// names. Beyond that Tail becomes a hash of the second word and the rest, and equality is only a
// hint: a 20-byte name mixes in its last 4 bytes.
TCellarRackList::TExactName TCellarRackList::exactName(std::string_view name) {
  TExactName exact{wordAt(name, 0), wordAt(name, sizeof(uint64_t)), name.size()};
  if (name.size() > 2 * sizeof(uint64_t)) {
    uint64_t hash = exact.Tail;
    for (size_t at = 2 * sizeof(uint64_t); at < name.size(); at += sizeof(uint64_t))
      hash = mixBits(hash ^ wordAt(name, at));
    exact.Tail = hash;
  }
  return exact;
}

int TCellarRackList::GetRackIndex(std::string_view name) const {
  // Names are unique ignoring letter case (Add refuses a second), so a name
  // found byte for byte is the one match; wines nearly always spell their
  // rack's name as the rack does, and bytes compare far faster than letters.
  const auto slotOf = [](const TExactName &exact, size_t mask) {
    return mixBits(exact.Head ^ (exact.Tail * 0x9E3779B97F4A7C15ULL) ^ exact.Size) & mask;
  };
  if (!m_exactNamesValid) {
    // A power of two lets a mask do the wrap-around, and at least half the slots stay free so that
    // a probe meets an empty one and ends: 10 names get 32 slots.
    size_t slots = 16;
    while (slots < 2 * static_cast<size_t>(m_names.Count())) slots *= 2;
    m_exactSlots.assign(slots, TExactSlot{});
    for (int i = 0; i < m_names.Count(); ++i) {
      const TExactName exact = exactName(m_names[i]);
      for (size_t at = slotOf(exact, slots - 1);; at = (at + 1) & (slots - 1)) {
        TExactSlot &slot = m_exactSlots[at];
        if (slot.Index < 0) {
          slot = {exact, i};
          break;
        }
        if (m_names[slot.Index] == m_names[i]) break;  // the first of a spelling stands
      }
    }
    m_exactNamesValid = true;
  }
  const TExactName exact = exactName(name);
  const size_t mask = m_exactSlots.size() - 1;
  for (size_t at = slotOf(exact, mask);; at = (at + 1) & mask) {
    const TExactSlot &slot = m_exactSlots[at];
    if (slot.Index < 0) break;
    // Short names are settled by the words alone; a longer one needs its bytes compared, as two
    // can share a Tail.
    if (slot.Name == exact && (exact.Size <= 2 * sizeof(uint64_t) || m_names[slot.Index] == name))
      return slot.Index;
  }
  // Reached for a spelling in another letter case or an unknown name, which gives a negative
  // index.
  return m_names.IndexOf(name);
}

// The new rack has no rows or columns and grows with its first bottle. Adding drops the exact-name
// table, so the second look-up rebuilds it.
int TCellarRackList::rackIndexAdding(std::string_view name) {
  const int index = GetRackIndex(name);
  if (index >= 0) return index;
  TCellarRack empty;
  empty.sRackName = name;
  Add(name, empty);
  return GetRackIndex(name);
}

// The counts may be larger than the lists: entries past a list's end read as blank. A bottle
// without both a row and a column still adds its rack but marks no cell.
template <typename Entries>
void TCellarRackList::placeBottleEntries(int typeBits, int bottles, const Entries &names,
                                         int nameCount, const Entries &rows, int rowCount,
                                         const Entries &cols, int colCount) {
  markDirty();
  const char cell = RackCellCharForType(typeBits);
  // The bottles of a wine mostly lie in one rack: a name like the last one
  // finds the same rack without a look-up (racks are only added meanwhile).
  std::string_view lastName;
  // Negative until the first look-up, so a blank first name is not taken for a repeat of the blank
  // lastName.
  int lastIndex = -1;
  for (int i = 0; i < bottles; ++i) {
    const std::string_view name =
        i < nameCount && i < static_cast<int>(names.size()) ? std::string_view(names[i]) : "";
    const int index = lastIndex >= 0 && name == lastName ? lastIndex : rackIndexAdding(name);
    lastName = name;
    lastIndex = index;
    if (i < rowCount && i < colCount) {
      const auto entry = [](const Entries &list, int k) {
        return k < static_cast<int>(list.size()) ? std::string_view(list[k]) : std::string_view();
      };
      const int row = RackLabelToNumber(entry(rows, i));
      const int col = RackLabelToNumber(entry(cols, i));
      if (row >= 1 && col >= 1) GetRack(index)->SetRowCol(row, col, cell);
    }
  }
}

void TCellarRackList::placeBottles(int typeBits, const TStringList &names, const TStringList &rows,
                                   const TStringList &cols) {
  const int bottles = std::max({names.Count(), rows.Count(), cols.Count()});
  placeBottleEntries(typeBits, bottles, names.Items(), names.Count(), rows.Items(), rows.Count(),
                     cols.Items(), cols.Count());
}

namespace {

// Looked up by a view of the name: placing a bottle builds no string. Rack
// names are short, so their words are mixed as the exact-name slots mix them
// rather than hashed byte by byte.
struct TRackNameHash {
  using is_transparent = void;
  size_t operator()(std::string_view name) const {
    uint64_t hash = mixBits(wordAt(name, 0) ^ name.size());
    for (size_t at = sizeof(uint64_t); at < name.size(); at += sizeof(uint64_t))
      hash = mixBits(hash ^ wordAt(name, at));
    return static_cast<size_t>(hash);
  }
};

// names[n] is the name with number n, and numbers maps it back. Numbers start at 0 in the order
// names are first met and are never given up, so kept spots stay valid. Spelling counts: "Rack 1"
// and "rack 1" get two numbers, which GetRackIndex later leads to one rack.
struct TRackNameTable {
  std::vector<std::string> names;
  std::unordered_map<std::string, uint32_t, TRackNameHash, std::equal_to<>> numbers;
};

TRackNameTable &rackNameTable() {
  static TRackNameTable table;
  return table;
}

uint32_t rackNameNumber(std::string_view name) {
  TRackNameTable &table = rackNameTable();
  if (const auto it = table.numbers.find(name); it != table.numbers.end()) return it->second;
  const auto number = static_cast<uint32_t>(table.names.size());
  table.names.emplace_back(name);
  table.numbers.emplace(table.names.back(), number);
  return number;
}

}  // namespace

// The reference lasts until another new name is numbered, as the vector may then move its strings.
// A number not handed out throws std::out_of_range.
const std::string &WineLineRackName(uint32_t rack) { return rackNameTable().names.at(rack); }

TWineLineBottles WineLineBottles(std::string_view wineLine) {
  const WineLineColumns &c = wineLineColumns();
  // Split into the slots of the last line: working out the bottles of every
  // wine line then allocates only where a field outgrows its slot.
  static TStringList fields;
  // The shared list means calls must not overlap. The result holds numbers, not views, so the next
  // call may overwrite the fields.
  CsvSplit(wineLine, fields);
  return WineLineBottlesOfFields(StrListGet(c.type, fields), StrListGet(c.rackNames, fields),
                                 StrListGet(c.rackRows, fields), StrListGet(c.rackCols, fields));
}

TWineLineBottles WineLineBottlesOfFields(std::string_view type, std::string_view rackNames,
                                         std::string_view rackRows, std::string_view rackCols) {
  return WineLineBottlesOfEntries(type, CsvSplit(rackNames).Items(), CsvSplit(rackRows).Items(),
                                  CsvSplit(rackCols).Items());
}

// Reads the lists as placeBottleEntries does but touches no rack, so one result can be placed in
// several lists. A bottle without both row and column keeps the spot's default place; its rack is
// still recorded.
template <typename Entries>
TWineLineBottles WineLineBottlesOfEntries(std::string_view type, const Entries &names,
                                          const Entries &rows, const Entries &cols) {
  TWineLineBottles bottles;
  bottles.TypeBits = WineTypeFromText(type);
  const size_t count = std::max({names.size(), rows.size(), cols.size()});
  bottles.Spots.resize(count);
  std::string_view previous;
  for (size_t i = 0; i < count; ++i) {
    TWineLineBottles::TSpot &spot = bottles.Spots[i];
    // The bottles of a wine mostly share a rack: a name like the one before
    // is not looked up again.
    const std::string_view name =
        i < names.size() ? std::string_view(names[i]) : std::string_view();
    spot.Rack = i > 0 && name == previous ? bottles.Spots[i - 1].Rack : rackNameNumber(name);
    previous = name;
    if (i < rows.size() && i < cols.size()) {
      spot.Row = RackLabelToNumber(rows[i]);
      spot.Col = RackLabelToNumber(cols[i]);
    }
  }
  return bottles;
}
// The template's body stands here, so other files can link only to the two entry types
// instantiated below.
template TWineLineBottles WineLineBottlesOfEntries(std::string_view,
                                                   const std::vector<std::string> &,
                                                   const std::vector<std::string> &,
                                                   const std::vector<std::string> &);
template TWineLineBottles WineLineBottlesOfEntries(std::string_view,
                                                   const std::vector<std::string_view> &,
                                                   const std::vector<std::string_view> &,
                                                   const std::vector<std::string_view> &);

void TCellarRackList::AddCSV2Racks(std::string_view wineLine) {
  PlaceWineLineBottles(WineLineBottles(wineLine));
}

// racks, when given, remembers the list index of each rack number between calls, -1 marking one
// not yet looked up; number 5 grows a vector of 2 to 6. It belongs to one list and must be emptied
// once a rack is deleted or the list cleared.
void TCellarRackList::PlaceWineLineBottles(const TWineLineBottles &bottles,
                                           std::vector<int> *racks) {
  markDirty();
  const char cell = RackCellCharForType(bottles.TypeBits);
  for (const TWineLineBottles::TSpot &spot : bottles.Spots) {
    int index;
    if (racks && spot.Rack < racks->size() && (*racks)[spot.Rack] >= 0) {
      index = (*racks)[spot.Rack];
    } else {
      index = rackIndexAdding(WineLineRackName(spot.Rack));
      if (racks) {
        if (racks->size() <= spot.Rack) racks->resize(spot.Rack + 1, -1);
        (*racks)[spot.Rack] = index;
      }
    }
    if (spot.Row >= 1 && spot.Col >= 1) GetRack(index)->SetRowCol(spot.Row, spot.Col, cell);
  }
}

void TCellarRackList::AddRecord2Racks(TListRecord &record) {
  AddBottleLists2Racks(record.bRedOrWhite(), record.sRackNameCSV(), record.sRackRowCsv(),
                       record.sRackColCsv());
}

void TCellarRackList::AddBottleLists2Racks(int typeBits, std::string_view names,
                                           std::string_view rows, std::string_view cols) {
  placeBottles(typeBits, CsvSplit(names), CsvSplit(rows), CsvSplit(cols));
}

// A shortcut for lists that need no CSV decoding: "A1;B 2" gives two views into stored, which must
// outlive them. It returns false for other bytes, an empty entry as in "A1;;B2" or "A1;", or a
// blank at an entry's edge; entries may then be half filled and must not be used. An empty text is
// true with no entries.
bool BottleListPlainEntries(std::string_view stored, std::vector<std::string_view> &entries) {
  // The bytes an entry may hold: letters, digits, blank, "-" and ".".
  static constexpr std::array<bool, 256> kPlain = [] {
    std::array<bool, 256> plain{};
    for (int c = 0; c < 256; ++c)
      plain[static_cast<size_t>(c)] = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                                      (c >= 'a' && c <= 'z') || c == ' ' || c == '-' || c == '.';
    return plain;
  }();
  entries.clear();
  if (stored.empty()) return true;
  size_t start = 0;
  auto endEntry = [&](size_t end) {
    const std::string_view entry = stored.substr(start, end - start);
    if (entry.empty() || entry.front() == ' ' || entry.back() == ' ') return false;
    entries.push_back(entry);
    start = end + 1;
    return true;
  };
  size_t i = 0;
#ifdef __SSE2__
  // Sixteen bytes at a time: every byte plain or a separator, the separators
  // ending the entries. A byte above 127 reads as negative and fails the
  // ranges, which compare signed.
  const auto inRange = [](__m128i block, char low, char high) {
    // Both comparisons are strict, so the bounds are moved out by one to include low and high.
    return _mm_and_si128(_mm_cmpgt_epi8(block, _mm_set1_epi8(static_cast<char>(low - 1))),
                         _mm_cmplt_epi8(block, _mm_set1_epi8(static_cast<char>(high + 1))));
  };
  for (; i + sizeof(__m128i) <= stored.size(); i += sizeof(__m128i)) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(stored.data() + i));
    const __m128i separators = _mm_cmpeq_epi8(block, _mm_set1_epi8(';'));
    // Setting bit 0x20 lays A-Z over a-z and brings no other byte into that range.
    const __m128i plain =
        _mm_or_si128(_mm_or_si128(inRange(block, '0', '9'),
                                  inRange(_mm_or_si128(block, _mm_set1_epi8(0x20)), 'a', 'z')),
                     _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(' ')),
                                               _mm_cmpeq_epi8(block, _mm_set1_epi8('-'))),
                                  _mm_cmpeq_epi8(block, _mm_set1_epi8('.'))));
    if (_mm_movemask_epi8(_mm_or_si128(plain, separators)) != 0xFFFF) return false;
    // Takes separators from the lowest bit up, that is in text order, as endEntry needs; ends &=
    // ends - 1 drops the one just used. Bits 2 and 5 end entries at i + 2 and i + 5.
    for (auto ends = static_cast<unsigned>(_mm_movemask_epi8(separators)); ends != 0;
         ends &= ends - 1)
      if (!endEntry(i + static_cast<size_t>(__builtin_ctz(ends)))) return false;
  }
#endif
  // Finishes the last bytes, fewer than 16, or the whole text without SSE2; start may lie in an
  // earlier block, as an entry can cross blocks.
  for (; i < stored.size(); ++i) {
    if (stored[i] == ';') {
      if (!endEntry(i)) return false;
    } else if (!kPlain[static_cast<unsigned char>(stored[i])]) {
      return false;
    }
  }
  return endEntry(stored.size());
}

namespace {

// How many entries the padded list splits into again: the padding blanks
// after the last entry join as separators at the end of the text, and the
// last of those adds no entry.
int paddedEntryCount(int entries, int16_t stock) {
  // Two entries and a stock of 5 give 4; a stock of 3 gives 2 again.
  if (entries == 0 || stock <= entries) return entries;
  return stock - 1;
}

}  // namespace

void TCellarRackList::AddStoredBottleLists(int typeBits, std::string_view names,
                                           std::string_view rows, std::string_view cols,
                                           int16_t stock) {
  static std::vector<std::string_view> nameEntries, rowEntries, colEntries;
  // If one list is not plain, all three go the padded way; both ways have to place the same
  // bottles.
  if (!BottleListPlainEntries(names, nameEntries) || !BottleListPlainEntries(rows, rowEntries) ||
      !BottleListPlainEntries(cols, colEntries)) {
    AddBottleLists2Racks(typeBits, BottleListPadded(names, stock), BottleListPadded(rows, stock),
                         BottleListPadded(cols, stock));
    return;
  }
  const int nameCount = paddedEntryCount(static_cast<int>(nameEntries.size()), stock);
  const int rowCount = paddedEntryCount(static_cast<int>(rowEntries.size()), stock);
  const int colCount = paddedEntryCount(static_cast<int>(colEntries.size()), stock);
  placeBottleEntries(typeBits, std::max({nameCount, rowCount, colCount}), nameEntries, nameCount,
                     rowEntries, rowCount, colEntries, colCount);
}

// ---- TListOfRacks ----

void TListOfRacks::Clear() {
  TCellarRackList::Clear();
  m_lines.Clear();
  m_dirty = false;
  ++m_clearCount;
}

// Leaves m_lines and the clear count as they are; SetRackList puts the new lines in itself.
void TListOfRacks::ClearMost() {
  TCellarRackList::Clear();
  m_dirty = false;
}

void TListOfRacks::Add(std::string_view name, const TCellarRack &rack) {
  TCellarRackList::Add(name, rack);
  m_dirty = true;
}

void TListOfRacks::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  // The lines must match the racks first, or index could remove another rack's line.
  UpdateRackList();
  TCellarRackList::Delete(index);
  m_lines.Delete(index);
  m_dirty = true;
}

// Without a change since the last build the lines stay as they came in, not respelled through
// ToCSV.
void TListOfRacks::UpdateRackList() {
  if (!m_dirty) return;
  m_lines.Clear();
  for (const auto &rack : m_racks) m_lines.Add(rack->ToCSV());
  m_dirty = false;
}

// An edit made through this reference lasts only until a rack changes and the lines are rebuilt
// from the racks.
TStringList &TListOfRacks::sRackList() {
  UpdateRackList();
  return m_lines;
}

void TListOfRacks::SetRackList(const TStringList &lines) {
  // Each line is decoded once on the way in, as the lines of the file were.
  const TStringList copy = CsvSplit(CsvJoin(lines));
  ClearMost();
  for (const auto &line : copy) {
    TCellarRack scratch;
    scratch.CSV2Rack(line);
    TCellarRackList::Add("", scratch);
  }
  m_lines = copy;
  // Cleared after the adds, so the given lines stand instead of being rebuilt.
  m_dirty = false;
}
