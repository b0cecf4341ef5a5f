#pragma once
// The three record operations by which user commands change a cellar's
// stock: adding a wine, modifying one (taking a bottle out and adding bottles
// included) and deleting one. They sit on the open cellar store and add what
// a change of stock needs: date stamps, the per-wine log kept inside the
// record, the transaction log's before- and after-images, the add's undo
// snapshot, the winery details, and guards that refuse to overwrite or delete
// a record that is not the wine the caller believes it is.
//
// User-interface thread only; each runs inside the store's busy bracket.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/model/packed_record.h"

// The notes fields each hold at most this many characters.
inline constexpr int kCellarNotesLimit = 10000;

// Kinds of wine-log line.
enum TWineLogKind : int {
  kWineLogAdded = 1,
  kWineLogTapveled = 2,
  kWineLogModified = 3,
  kWineLogBottlesAdded = 4,
};

// Appends the wine as the open cellar's new last record (or to the wine
// clipboard in clipboard mode). The record receives the stored form; answers
// the new index, or -1 when nothing was added. unused has no effect. A
// winery-details text of "*" gives no details; a wine-log text of "*" keeps
// the record's own log, any other text replaces it before the new line.
int IOCellarAddRecord(const std::string &cellarFile, TCellar &record, int unused,
                      const std::string &wineryDetails, const std::string &wineLog);

// True when the wine at the index is the expected one (the same winery, label
// and variety, exactly), or when the expected record names no wine. Otherwise
// logs "Attempt to modify cellar record ..." and answers false.
bool IOCellarHoldsExpectedWine(const std::string &cellarFile, int index, const TCellar &expected);

// Stores the changed wine at the index. With an expected record that names a
// wine, the record is written only over that wine. The record receives the
// record as stored; true when it was written. A refused modify leaves the
// cellar, the record and the transaction log as they were.
bool IOCellarModifyRecord(const std::string &cellarFile, TCellar &record, int index,
                          const TCellar &expected, const std::string &wineryDetails,
                          const std::string &wineLog, bool deleteDetails);

// Writes a wine back at the index as it was stored before a change to it (an
// undo): no date is stamped, no wine-log line appended and no guide
// identifier cleared, since nothing new happened to the wine. With an
// expected record that names a wine, it is written only over that wine; true
// when it was written.
bool IOCellarRestoreRecord(const std::string &cellarFile, const TCellar &record, int index,
                           const TCellar &expected);

// Deletes the wine at the index when it is the expected one (same names and
// vintage); true when it did. redisplay shows the cellar's wines again.
bool IOCellarDeleteRecord(const TCellar &expected, int index, bool redisplay);

// Cuts over-long notes, telling the user once.
void IOCellarLimitNotesSize(TCellar &record);

// The wine-log field, as plain text (lines ending with CR LF).
std::string IOCellarGetWineLog(const TCellar &record);
void IOCellarSetWineLog(TCellar &record, const std::string &wineLog);

// Appends one line of the kind to the record's wine log; wineLog replaces the
// log first unless it is "*".
void IOCellarAppendWineLog(const std::string &cellarFile, TCellar &record, int kind,
                           const std::string &wineLog, double value, const std::string &date,
                           int number);

// The wine-log line of the kind; empty for an unknown kind.
std::string IOCellarWineLogLine(int kind, int number, const std::string &date, double value);

// "value [Total number*value]" and CR LF.
std::string IOCellarStockValueText(int number, double value);

// What these operations call of units built after them: the wine guide's three
// are installed by InstallProgramHooks, the window's two by the window. An
// uninstalled hook does nothing (see each).
struct TCellarRecordsHooks {
  // The guide's wine with the TapvelID, as a packed record; none leaves the
  // record's guide identifiers alone.
  std::function<std::optional<TCellar>(uint32_t tapvelId)> guideWineOfTapvelID;
  // The estimated value of the wine; unset gives 0 (the price stays 0).
  std::function<float(const TCellar &record)> estimateWineValue;
  // Removes the variety's varietal-notes block from the winemaker notes.
  std::function<void(TCellar &record)> removeVarietalNotes;
  // The main window's alternate cellar name (no folder); blank when none.
  std::function<std::string()> alternateCellar;
  // Shows the open cellar's wines again with an empty filter.
  std::function<void()> displayWines;
};
TCellarRecordsHooks &CellarRecordsHooks();
