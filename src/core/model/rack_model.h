#pragma once
// The cellar's racks as grids of cell characters, and the lists that hold them.
// A rack line (seven fields) is a rack's form in the cellar file's "Racks"
// section. A rack has at most kRackMaxColumns columns and kRackMaxRows rows
// (core/model/rack_labels.h): larger counts are cut to them, positions beyond
// them are ignored (they never empty or shrink a rack), and reading a cell
// never changes the rack.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/rack_labels.h"
#include "platform/string_list.h"

class TListRecord;

// Cell characters.
inline constexpr char kRackCellFree = 'o';
inline constexpr char kRackCellNoSlot = '_';

// The cell character of a bottle of these wine-type bits.
char RackCellCharForType(int typeBits);

class TCellarRack {
 public:
  TCellarRack() { Clear(); }

  std::string sRackName;
  std::string sColAlpha;
  std::string sRowAlpha;
  int iRowDepth = 1;
  std::string sColOneAtLeft;
  std::string sRowOneAtTop;

  bool IsColOneAtLeft() const { return sColOneAtLeft != "N"; }
  void SetIsColOneAtLeft(bool v) { sColOneAtLeft = v ? "Y" : "N"; }
  bool IsRowOneAtTop() const { return sRowOneAtTop != "N"; }
  void SetIsRowOneAtTop(bool v) { sRowOneAtTop = v ? "Y" : "N"; }

  void Clear();
  void SetRowCount(int n);
  int GetRowCount() const { return m_rows.Count(); }
  void SetColCount(int n);
  int GetColCount() const { return m_colCount; }
  // Rows and columns count from 1; beyond the limits nothing happens.
  void SetRowCol(int row, int col, char c);
  // The cell; "o" for a cell beyond the grid, a blank beyond the end of a short row.
  char GetRowCol(int row, int col) const;
  void CSV2Rack(std::string_view rackLine);
  void CSV2RackRowCol(std::string_view rowsText);
  std::string ToCSV() const;
  void ClearAllBottles();
  const TStringList &Rows() const { return m_rows; }

 private:
  void growRows(int n);
  void growCols(int n);
  void readRows(std::string_view rowsText);

  int m_colCount = 0;
  TStringList m_rows;
};

using TRack = TCellarRack;

// The entries of a stored per-bottle list of plain entries: letters, digits,
// inner blanks, "-" and "." between single ";" separators. Such a list reads,
// pads, joins and splits again without any byte changing, so its entries are
// taken as they stand in the text. False for any other list (quotes,
// entities, escapes, commas, blanks at an entry's edge, empty entries).
bool BottleListPlainEntries(std::string_view stored, std::vector<std::string_view> &entries);

// The bottles of a wine line as AddCSV2Racks places them, worked out once so
// that they can be placed again without reading the line.
struct TWineLineBottles {
  struct TSpot {
    uint32_t Rack = 0;  // the rack's name, as its number in WineLineRackName
    int Row = 0;        // 0 (or an invalid position): the bottle names its rack only
    int Col = 0;
    bool operator==(const TSpot &) const = default;
  };
  int TypeBits = 0;
  std::vector<TSpot> Spots;
  bool operator==(const TWineLineBottles &) const = default;
};
TWineLineBottles WineLineBottles(std::string_view wineLine);
// The rack names the bottles of wine lines have named, each spelling once
// and numbered in the order first seen, for the whole run.
const std::string &WineLineRackName(uint32_t rack);

class TCellarRackList {
 public:
  virtual ~TCellarRackList() = default;

  virtual void Clear();
  int Count() const { return static_cast<int>(m_racks.size()); }
  // Adds a copy of the rack under the name (the rack's own when empty), unless
  // the name is listed already (ignoring case).
  virtual void Add(std::string_view name, const TCellarRack &rack);
  virtual void Delete(int index);
  // The rack itself; nullptr outside 0..Count()-1.
  TCellarRack *GetRack(int index);
  int GetRackIndex(std::string_view name) const;
  // Places the bottles of a wine line (stored fields in record-field order).
  void AddCSV2Racks(std::string_view wineLine);
  // racks, when given, remembers the list's rack of each WineLineRackName
  // number between calls (-1: not looked up yet) while no rack is deleted.
  void PlaceWineLineBottles(const TWineLineBottles &bottles, std::vector<int> *racks = nullptr);
  void AddRecord2Racks(TListRecord &record);
  // As AddRecord2Racks, from the per-bottle lists as the record joins them
  // (see BottleListPadded).
  void AddBottleLists2Racks(int typeBits, std::string_view names, std::string_view rows,
                            std::string_view cols);
  // As AddBottleLists2Racks of the stored lists each padded to the stock
  // (BottleListPadded), without building the padded texts where the lists
  // hold plain entries only.
  void AddStoredBottleLists(int typeBits, std::string_view names, std::string_view rows,
                            std::string_view cols, int16_t stock);
  const TStringList &RackNameList() const { return m_names; }

 protected:
  virtual void markDirty() {}
  void placeBottles(int typeBits, const TStringList &names, const TStringList &rows,
                    const TStringList &cols);
  // The rack of that name, added empty when the list lacks it.
  int rackIndexAdding(std::string_view name);
  // Places bottle i in rack names(i) at rows(i), cols(i) for i below bottles;
  // an entry beyond a list's count reads as blank.
  template <typename Entries>
  void placeBottleEntries(int typeBits, int bottles, const Entries &names, int nameCount,
                          const Entries &rows, int rowCount, const Entries &cols, int colCount);

  std::vector<std::unique_ptr<TCellarRack>> m_racks;
  TStringList m_names;

 private:
  // The racks' numbers by their names byte for byte, built when first looked
  // in after a change of the names: placing the bottles of an opening looks
  // up a rack for every bottle. An open table probed from the name's hash;
  // a slot holds a name of up to 16 bytes as two words, so that most look-ups
  // compare two numbers and read no rack name.
  struct TExactName {
    uint64_t Head = 0;  // the first eight bytes, zero-padded
    uint64_t Tail = 0;  // the next eight, or a hash of the name beyond 16 bytes
    size_t Size = 0;
    bool operator==(const TExactName &) const = default;
  };
  struct TExactSlot {
    TExactName Name;
    int Index = -1;  // -1: a free slot
  };
  static TExactName exactName(std::string_view name);
  mutable std::vector<TExactSlot> m_exactSlots;
  mutable bool m_exactNamesValid = false;
};

class TListOfRacks : public TCellarRackList {
 public:
  void Clear() override;
  // As Clear, but the rack lines are kept.
  void ClearMost();
  void Init() {}
  void Add(std::string_view name, const TCellarRack &rack) override;
  void Delete(int index) override;
  bool IsDirty() const { return m_dirty; }
  // The rack lines, rebuilt from the racks first when out of date; the caller may change them.
  TStringList &sRackList();
  // Replaces everything from the given rack lines.
  void SetRackList(const TStringList &lines);
  void UpdateRackList();
  // Goes up with every Clear: a list emptied (a cellar closed or opened) makes
  // whatever was read from it before out of date.
  int ClearCount() const { return m_clearCount; }

 protected:
  void markDirty() override { m_dirty = true; }

 private:
  bool m_dirty = false;
  int m_clearCount = 0;
  TStringList m_lines;
};
