#pragma once
// A whole set of wines in memory: printing, reports, tag sheets, the grid
// display of a cellar, saving and importing work on such lists rather than on
// the open cellar's lines. Records stand at positions 1..n; slot 0 is reserved
// and holds none, so loops run from 1 to Count() - 1. A list that stands for a
// cellar can carry the cellar's side effects of a change (the wine's own log,
// the transaction log, the undo snapshot), switched on by its flags.
//
// The list owns its records. SelectRecord and AccessNextRecord lend a record;
// GetRecord and GetRecordID hand out a copy. User-interface thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/list_record.h"
#include "core/model/packed_record.h"
#include "platform/string_list.h"

class TGridObject;

// Grid columns a list fills, and the last row the cellar grid maps to a record.
inline constexpr int kListCellarGridCols = 21;
inline constexpr int kListCellarFilledCols = 20;
inline constexpr int kCellarGridMaxMappedRow = 4000;

class TListCellar {
 public:
  TListCellar();
  ~TListCellar();
  TListCellar(const TListCellar &) = delete;
  TListCellar &operator=(const TListCellar &) = delete;

  int iAccessIndex = -1;
  bool IsDirty = false;
  bool IsUndoEnabled = false;
  bool IsLogChangesToLogfile = false;
  bool IsLogChangesToRecord = false;
  std::string sCellarFileName;

  std::vector<std::unique_ptr<TListRecord>> &List() { return m_records; }
  void Clear();
  // Finishes the pending transaction-log change and closes the log.
  void Commit();
  // Slots, or 0 for a list without records.
  int Count();
  int iFirst() const { return 1; }

  void Add(const TListRecord &record, int recordID, std::string_view wineryDetails);
  // As Add, taking the record's texts over rather than copying them (the
  // record is left cleared); the answer is the wine as the list now holds it.
  TListRecord &Add(TListRecord &&record, int recordID, std::string_view wineryDetails);
  void ModifyRecord(int position, TListRecord &record, TListRecord &expected,
                    std::string_view wineryDetails, std::string_view wineLog, bool deleteDetails);
  void SetRecord(int position, const TListRecord &record);
  // A copy; of the blank record outside 1..Count()-1.
  std::unique_ptr<TListRecord> GetRecord(int position);
  std::unique_ptr<TListRecord> GetRecordID(int recordID);
  // The record itself; the shared blank record outside 1..Count()-1, which
  // nobody may change.
  TListRecord *SelectRecord(int position);
  // The next record of a walk and its position; -1 and the blank record at the end.
  int AccessNextRecord(TListRecord *&record);
  // Position of the first wine with the same winery, label, variety, vintage
  // and user fields 1 and 2 (compared exactly); -1.
  int IndexOf(const TListRecord &record);

  // Rebuilds from the cellar store's lines (line 0, the header, skipped).
  void StringlistToListCellar(const TStringList &lines, bool useDirtyRecord);
  // Rebuilds from the delimited text of a list (item 0, the heading, skipped).
  void CsvToListCellar(std::string_view csv);
  void FromCsv(std::string_view csv) { CsvToListCellar(csv); }
  static std::string sHeadingCsv();
  void ToCsvList(TStringList &list);
  std::string ToCsv();

  // Reads a file into the list (core/commands/list_cellar_import.cpp). Modes
  // "RestoreCLR", "RestoreCSV", "CSV" and "Tab"; sections is the text of
  // "Y"/"N" letters by position; password the CSV whose field 1 is the file's
  // header password; lineCount the expected lines, for the progress. True
  // when the import ran to its end; false when the file was missing or
  // unreadable, the list became full or the program began closing.
  bool ImportFromFile(const std::string &fileName, std::string_view mode, std::string sections,
                      std::string_view password, int lineCount, bool quiet);
  // The wines (and, unless quiet, the racks and backups) of a cellar file.
  bool LoadFromFile(const std::string &fileName, bool quiet);

  void ExpandBottleListTo(TListCellar &target);
  void SelectTo(TListCellar &target, const TWineFilter &filter);
  void CopyTo(TListCellar &target);

  // The sort key of one record field; a negative index sorts descending.
  static std::string SortKey(TListRecord &record, int signedFieldIndex);
  // Record positions in sorted order, as texts.
  void SortCreateSortedList(TStringList &order, std::string_view sortText);
  // Reorders the list and numbers the wines 1..n in their new order.
  void SortBy(std::string_view sortText);

  // Grid display (list_cellar_display.cpp).
  static uint32_t RwsfDarkColor(int typeBits);
  int DisplayAllWines(TGridObject *grid, int passedOn = 0);
  // As StringlistToListCellar and then DisplayAllWines, without keeping the
  // records: the lines are read one after another through one record. The
  // list itself is left as it was.
  int DisplayAllLines(const TStringList &lines, bool useDirtyRecord, TGridObject *grid);
  void DisplayARow(int &row, TListRecord &record, int passedOn, TGridObject *grid);
  void DisplayThisRow(int row, TListRecord &record, uint32_t background, uint32_t unused,
                      TGridObject *grid);
  const std::array<int16_t, kListCellarGridCols> &ColumnMap() const { return m_columnMap; }

  void Undo() {}

 private:
  void ensureSlotZero();
  void addRecord(std::unique_ptr<TListRecord> copy, int recordID, std::string_view wineryDetails);
  // The display of wines 1..n, each lent by recordAt.
  int displayRecords(int n, const std::function<TListRecord &(int)> &recordAt, TGridObject *grid,
                     int passedOn);
  int recordCount();
  std::array<int16_t, kListCellarGridCols> m_columnMap;
  std::vector<std::unique_ptr<TListRecord>> m_records;
};

// The shared blank record lent for positions outside a list.
TListRecord &ListCellarBlankRecord();
// The record field indices of a sort text: items 1, 3, 5... are
// field names, each followed by its direction ("D" or "d" anywhere: descending,
// negated index). A name without a direction item is ignored.
std::vector<int> ListCellarSortFields(std::string_view sortText);

// What the list calls of units built after it: the wine guide, the wine-log
// line and the cellar display. Each unit installs its own at start-up; an uninstalled one does
// nothing and reads as blank or 0.
struct TListCellarNeighbours {
  std::function<float(const TCellar &record)> estimateValue;
  // The details the record's winery has now (guide or cellar); the cellar's
  // winery list when uninstalled.
  std::function<std::string(const TCellar &record)> wineryDetailsOfRecord;
  // The country's name of a country code; the code itself when uninstalled.
  std::function<std::string(std::string_view code)> countryCodeToName;
  // The region as the region grouping presents it; the stored region when uninstalled.
  std::function<std::string(const TCellar &record)> regionForGrouping;
  // The totals line of the cellar grid after the row.
  std::function<void(TGridObject *grid, int row)> showTotals;
};
TListCellarNeighbours &ListCellarNeighbours();

// The display state shared by every routine that fills a wine grid: one set for
// the whole program. RowRecordMap stays valid for the cellar grid until its next
// display, which is how a clicked row finds its wine.
struct TCellarDisplayState {
  // Field identifier to grid column; -1 for a field not shown.
  std::array<int16_t, 274> ColumnMap;
  // Cellar-grid row to record number (0 = none), rows 0..4001.
  std::array<int16_t, kCellarGridMaxMappedRow + 2> RowRecordMap{};
  // The running display: its grid, its source (0 cellar, 1 wine guide, 4
  // transaction log) and the field that groups its rows (-1 none).
  TGridObject *DisplayGrid = nullptr;
  int DisplayType = 0;
  int GroupXID = -1;
  std::string LastGroupValue;
  // Wine rows added by the running display; the group heading rows it added.
  int DisplayedCount = 0;
  int HeadingRows = 0;
  // Add-wine grid only: wine rows shown above those of the running display.
  int BaseRows = 0;
  int BottleTotal = 0;
  float ValueTotal = 0.0F;
  // Record number of the hit being shown.
  int HitRecordNo = 0;
  // 0 off; 1 and 2 alternate while a report preview shades every second row.
  int AltRowShading = 0;

  TCellarDisplayState() { ColumnMap.fill(-1); }
};
TCellarDisplayState &CellarDisplayState();
void ResetCellarDisplayState();
