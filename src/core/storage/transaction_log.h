#pragma once
// The per-cellar transaction log: a one-section text file beside each cellar
// (the cellar's own file name with ".log"), holding one CSV line for every
// change of a wine's stock or identity, with the running stock values of the
// open cellar per wine type. It feeds searches and reports over past changes
// and the graphs of the last twelve months.
//
// A change arrives in two halves: the before-image, then the after-image with
// the change date. The pair stays pending until the next change begins, the
// log is closed or LogCommitChange runs; the undo cancels a pending change, so
// that an undone action leaves no line. One log at a time is held in memory
// (the one of the cellar last used); it is written back only when lines were
// added. User-interface thread only.

#include <array>
#include <string>
#include <string_view>

#include "core/model/list_record.h"
#include "core/model/packed_record.h"
#include "core/storage/backups.h"
#include "platform/string_list.h"

// The marker of the log's name line, and the name line with the format number.
inline constexpr std::string_view kLogMarker = "Cellar Log";
inline constexpr std::string_view kLogNameLine = "Cellar Log,2027";
// A log whose name line carries a format number below this is of the older
// format that LogConvertOldLogfile rewrites.
inline constexpr int kLogFirstCurrentFormat = 2006;
// The monthly totals: 14 rows of 6 columns (rows 1 to 12 the last twelve
// months, columns 1 to 5 the wine types, 6 all types).
inline constexpr int kLogTotalsRows = 14;
inline constexpr int kLogTotalsColumns = 6;
using TLogMonthlyTotals = std::array<float, kLogTotalsRows * kLogTotalsColumns>;

// The cellar's log file: its folder and its own file name, ".clr" changed to
// ".log", letter case kept. Blank for a blank name with no cellar open.
std::string LogLogfileName(const std::string &cellarFile);
// The CSV header line (34 column names).
std::string LogHeaderLine();

// Makes the cellar's log the open log (loading it, or recovering it from an
// interrupted safe write).
void LogOpenLogfile(const std::string &cellarFile);
// Writes the open log when lines were added since it was loaded or written.
void LogFlushDirtyLogfile();
// Commits the pending change, writes the log when needed and forgets it.
void LogCloseLogfile();
void LogDeleteLogfile(const std::string &cellarFile);
// Writes a new empty log for the cellar: "Cellar Log" and the header.
void LogCreateLogfile(const std::string &cellarFile);

// ---- The pending change ----

// Commits any pending change, then takes the record as the before-image.
void LogSetBeforeOldRecord(const TCellar &record);
void LogSetBeforeRecord(const TListRecord &record);
// Takes the after-image and makes the change pending (nothing is written yet).
void LogSetAfterOldRecord(const std::string &cellarFile, const TCellar &record,
                          std::string_view date);
void LogSetAfterRecord(const std::string &cellarFile, const TListRecord &record,
                       std::string_view date);
// Writes the pending change as one line, or two when the wine's identity
// (type, names or vintage) changed.
void LogCommitChange();
// Forgets the pending change.
void LogCancelChange();
// True while a change is pending.
bool LogChangePending();
// The pending change's before- and after-image; false when none is pending.
bool LogPendingImages(TListRecord &before, TListRecord &after);

// ---- Lines ----

// Appends one transaction line for the change from earlier to changed.
void LogLogChange(const std::string &cellarFile, const TListRecord &changed,
                  const TListRecord &earlier, std::string_view date, int adjust);
// A record holding the difference of the two versions: the stock difference
// and the bottles whose tag or rack place differs.
TListRecord LogChangeRecord(const TListRecord &changed, const TListRecord &earlier);
// Opens the cellar's log and appends the text unchanged as a line.
void LogAddLine(const std::string &cellarFile, const std::string &text);
// Line number n of the cellar's log (0 the header); "EOF" when blank or missing.
std::string LogReadLine(const std::string &cellarFile, int lineNumber);
// LogReadLine at the read cursor, which moves on unless the answer is "EOF".
std::string LogReadNextLine(const std::string &cellarFile);
// Field n of the line last parsed by LogLineToRecord; blank beyond its end.
std::string LogLineField(int fieldNumber);
TListRecord LogLineToRecord(const std::string &line);
TListRecord LogReadRecord(const std::string &cellarFile, int lineNumber);
// The number of transaction lines (the header not counted).
int LogLineCount(const std::string &cellarFile);

// ---- Upkeep ----

// Removes the lines older than the "Months of Transactions" setting keeps.
void LogTrimOldLines(const std::string &cellarFile);
// Monthly totals of the open cellar's log over the last twelve months. Mode
// "B" bottles, "V" (or "A") values; direction "+", "-" or " ".
void LogMonthlyTotals(std::string_view mode, std::string_view direction, TLogMonthlyTotals &table);
// LogMonthlyTotals of "B" and of "V" from one reading of the log.
void LogMonthlyBottleAndValueTotals(std::string_view direction, TLogMonthlyTotals &bottles,
                                    TLogMonthlyTotals &values);
// Rewrites a log of the older format (lines split over several physical lines)
// with one line per transaction and the current header.
void LogConvertOldLogfile(const std::string &cellarFile);

// ---- Module state ----

// What the log calls of units built after it; a null one does nothing.
// queueWebUpload hands a written log to the web-cellar upload (installed by
// the storage wiring).
struct TTransactionLogHooks {
  void (*queueWebUpload)(const std::string &path) = nullptr;
};
TTransactionLogHooks &TransactionLogHooks();
// Back to the state of a fresh start: no log open, nothing pending.
void ResetTransactionLog();
// The open log's file name; blank when none is open (tests, diagnostics).
std::string LogOpenLogfileName();
