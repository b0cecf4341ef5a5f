#pragma once
// The open cellar store: the one cellar the user has open, held in memory as
// its wine lines (line 0 the column header, line n the CSV line of wine n).
// Every other part reads and writes wines only through the record routines
// here, which turn a line into a packed record (TCellar) on demand and a
// changed record back into its line.
//
// A written record is not put into its line at once: the store keeps exactly
// one deferred dirty record and flushes it before any other record is read or
// written, and before a sort, a save or a close. The cellar file itself is
// written only by a full save (core/storage/cellar_file.h).
//
// User-interface thread only. Long passes pump window messages, so a timer
// tick may enter the store again: the busy depth tells the background steps
// that a store routine is running, and the save/sort semaphore keeps a save
// and a sort apart.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/model/packed_record.h"
#include "core/storage/sort_key_block.h"
#include "core/storage/store_lines.h"
#include "platform/atomic_file.h"
#include "platform/string_list.h"

// A cellar holds at most this many wines.
inline constexpr int kCellarMaxWines = 4000;
// Depth of the call-id stack kept for crash reports.
inline constexpr int kCellarBusyStackSize = 22;
// Call ids listed for the holders of the save/sort semaphore.
inline constexpr int kCellarSemaphoreIdLimit = 18;
// A key no per-bottle list ever holds: the next use splits again.
inline constexpr std::string_view kNeverMatch = "Never Match This";

// The generation of what reading a wine line may depend on besides the line:
// the country list and the guide's country, by which a country given by name
// and a guide number with a country prefix are read. A new one whenever
// either has changed since the last call; never 0.
uint32_t IOCellarCountryContext();
// Says that the country list or the guide's country is about to change or
// has changed, within a run of store routines too (which otherwise compares
// them only once).
void IOCellarCountryContextChanged();

// The record a wine line was last turned into. Reading the line again copies
// the record instead of splitting and converting the line, while the line
// still bears the stamp it had then (and the country list and guide country
// are those it was read under, where it depends on them); any write of the
// line (a write, a repair, an assignment to Lines) gives it a new stamp, and
// it is read afresh. What a walk over the wines tests first lies together at
// the front.
struct TParsedWineLine {
  uint64_t Stamp = 0;    // the line's stamp when the record was made; 0 for none
  uint32_t Context = 0;  // the country context it was read under; 0: none needed
  bool Valid = false;
  bool Brief = false;    // the record lacks the long texts (a brief read made it)
  bool Filling = false;  // a read is parsing the line into Record now
  TCellar Record;

  // True when line index of lines is the one the record was made from.
  bool Holds(const TStoreLines &lines, int index) const {
    return Valid && Stamp == lines.Stamp(index) &&
           (Context == 0 || Context == IOCellarCountryContext());
  }
};

// The store's module state: one instance for the whole run.
struct TCellarStore {
  // The open cellar's full path; blank when none is open.
  std::string sCellarFileName;
  // Line 0 the column header, line n wine n (entity-escaped CSV).
  TStoreLines Lines;
  // The wine clipboard's lines, the same form (not entity-escaped).
  TStringList ClipboardLines;
  // The in-memory transaction log lines ("Cellar Log" section).
  TStringList LogLines;
  // The parsed form of the wine lines, by line index (see TParsedWineLine);
  // null where none was made. Held by pointer so that a sort moves pointers,
  // not whole records, and an entry stays put while the list grows.
  std::vector<TParsedWineLine *> ParsedLines;
  // Where the entries live: made a block at a time, so that the first walk
  // over a cellar does not allocate every wine's entry on its own. An entry
  // lives as long as the store.
  std::vector<std::unique_ptr<TParsedWineLine[]>> ParsedBlocks;
  size_t ParsedBlockUsed = 0;  // entries handed out of the last block
  // The index whose record the last read took from or put into ParsedLines;
  // 0 when the last read did neither (a pending change, the clipboard).
  int ParsedLineServed = 0;
  // The key texts of the last sort, by line (see TSortKeyBlock).
  TSortKeyBlock SortKeyBlock;
  // The field the wines were last sorted by (its first key; -1: none since the
  // opening) and whether downwards: the Cellar grid's heading shows it.
  int SortedByID = -1;
  bool SortedDescending = false;
  // Field 4 of the header line as read, written back unchanged.
  std::string HeaderField4;

  // The one deferred dirty record; index 0 means there is none.
  TCellar DirtyRecord;
  int DirtyIndex = 0;
  std::string DirtyFileName;

  bool IsOpen = false;
  bool IsChanged = false;  // a save is due
  bool IsReading = false;  // a line is being turned into a record
  bool IsOpening = false;  // guards IOCellarEnsureOpen against re-entry
  bool OpenFailed = false;
  bool ClipboardMode = false;
  bool ClipboardChanged = false;
  bool ValueRepairRunning = false;
  bool IOCellarImportRunning = false;

  // Busy trace.
  int BusyDepth = 0;
  // How many commands have set the user's cellar aside (see
  // TCellarSetAsideScope).
  int SetAsideDepth = 0;
  std::array<int, kCellarBusyStackSize> BusyStack{};
  // Save/sort semaphore.
  int SemaphoreCount = 0;
  std::vector<int> SemaphoreIds;

  // What checks the passwords of the open cellar: the salted verifier that its
  // file keeps (the clear text only while a password just set is not saved
  // yet, or for a file of the older form); the user's entry for the read-only
  // one; the web cellar's read-only flag (another user holds its server lock).
  std::string ReadOnlyPassword;
  std::string UserReadOnlyEntry;
  std::string AccessPassword;
  bool WebReadOnly = false;
  // The keys of the scrambled wine lines, by access verifier, for the access
  // passwords entered in this run; never written anywhere.
  std::map<std::string, std::string> AccessKeys;
  // The cellar file itself is read-only: it is shown, never replaced.
  bool FileReadOnly = false;
  // The open cellar holds more wines than a cellar can: it is kept whole and
  // read-only, since the program numbers and shows at most kCellarMaxWines.
  bool OverCapacity = false;
  // The opening repaired the file, and the file as read could not be kept
  // first: the repair is not written over it, so the cellar is only read.
  bool RepairNotKept = false;
  // The cellar file as this program last read or wrote it. A save that finds
  // another file there (another program saved the cellar meanwhile) does not
  // overwrite it: it writes this program's cellar beside it, to DivertedTo,
  // and so does every later save of this opening.
  TFileIdentity FileOnDisk;
  std::string DivertedTo;

  // The last wine name IOCellarReadRecord wrote to the run log.
  std::string LastLoggedName;

  // What the kept records of lines that depend on the country list were read
  // under (see IOCellarCountryContext), and whether it was compared with the
  // settings during the store routines running now.
  struct TCountryContext {
    std::vector<std::string> Names;
    std::vector<std::string> Codes;
    std::string GuideSetting;
    std::string GuideCountry;
    uint32_t Generation = 1;
  };
  TCountryContext CountryContext;
  bool CountryContextChecked = false;
};

TCellarStore &CellarStore();
// A fresh store (tests; a new run). Also installs the store's readers into
// the field access.
void ResetCellarStore();

// ---- Busy trace and semaphore ----

// Records the call id; true when the depth became 1.
bool IOCellarBusyEnter(int callId);
// Writes "< " + text to the run log when a text is given.
void IOCellarBusyLeave(std::string_view text = {});
bool CellarSaveOrSortSemaphoreAcquire(int callId);
// As Acquire, but gives the count back and answers false when it was held.
bool CellarSaveOrSortSemaphoreTryAcquire(int callId);
void CellarSaveOrSortSemaphoreRelease();
bool CellarSaveOrSortSemaphoreBusy();

// Brackets a store routine with IOCellarBusyEnter and IOCellarBusyLeave.
class TCellarBusyScope {
 public:
  explicit TCellarBusyScope(int callId) { IOCellarBusyEnter(callId); }
  ~TCellarBusyScope() { IOCellarBusyLeave(); }
  TCellarBusyScope(const TCellarBusyScope &) = delete;
  TCellarBusyScope &operator=(const TCellarBusyScope &) = delete;
};

// ---- The user's cellar set aside ----

// Marks the time a command (a transfer, a rule's move) has closed the cellar
// the window shows and works in another one. The store's records are then the
// other cellar's: the window's pages read and write none of them meanwhile,
// though a message box of the command lets keys and timers through.
class TCellarSetAsideScope {
 public:
  TCellarSetAsideScope();
  ~TCellarSetAsideScope();
  TCellarSetAsideScope(const TCellarSetAsideScope &) = delete;
  TCellarSetAsideScope &operator=(const TCellarSetAsideScope &) = delete;
};
// True while the open cellar is not the one the window shows.
bool IOCellarUserCellarSetAside();

// ---- Read-only tests (the file name is ignored) ----

bool IOCellarIsGlobalReadOnly(const std::string &cellarFile = {});
bool IOCellarIsReadOnlyByPassword(const std::string &cellarFile = {});
bool IOCellarIsReadOnly(const std::string &cellarFile = {});

// ---- Cellar passwords ----

// True when entry is the password that checker stands for, ignoring letter
// case; the checker is a salted verifier or, from a file of the older form,
// the password itself. A blank checker matches only a blank entry.
bool IOCellarPasswordMatches(std::string_view checker, std::string_view entry);
// When entry matches the access verifier, derives the key of the wine lines
// from it, remembers the key for the run and answers true.
bool IOCellarUnlockAccess(std::string_view accessVerifier, std::string_view entry);
// The key remembered for the access verifier; blank when none was entered.
std::string IOCellarAccessKey(std::string_view accessVerifier);

// ---- Records (a blank cellar file name means the open cellar) ----

// Opens the cellar unless it is the open one; true when it is open afterwards.
// rebuild: the opening also refills the drop-down pick lists.
bool IOCellarEnsureOpen(const std::string &cellarFile, bool rebuild = false);
int IOCellarRecordCount(const std::string &cellarFile = {});
// The record with the read repairs; false only when the cellar cannot be opened.
bool IOCellarReadRecord(const std::string &cellarFile, TCellar &record, int index);
// As IOCellarReadRecord, with the notes, the winemaker notes, the log and the
// per-bottle lists left blank (a pending change comes whole): for passes that
// read only names, dates and numbers, such as most sorts.
bool IOCellarReadRecordBrief(const std::string &cellarFile, TCellar &record, int index);
// The record from the dirty record or its line, without repairs.
void IOCellarGetRecord(const std::string &cellarFile, TCellar &record, int index, bool notes);
// The parsed form of the line the last read of this index came from; null
// when that read did not come from a parsed line.
TParsedWineLine *IOCellarServedParsedLine(int index);
// Asks the processor early for what a walk reads of wine index: a walk over
// the wines calls it some wines ahead, first far (the kept entry, or the line
// when none was kept), then near (the names of a current entry, or the line
// that a stale one leaves to be split), so that it waits for memory once per
// stretch instead of once per wine.
// recordBytes: how many leading bytes of the kept record the walk reads
// (sizeof(TCellar) for all of it); with none, neither the record nor its
// names are asked for.
void IOCellarPrefetchParsedLine(int index, bool near, size_t recordBytes = 0);
// A yes or no for the record's bytes says nothing of how many.
void IOCellarPrefetchParsedLine(int index, bool near, bool recordBytes) = delete;
// Runs the test on the record a brief read of the open cellar's wine would
// give, where the wine's parsed line keeps it (a line without one, or changed
// since, is parsed into it first), without copying it; the test may move the
// bottle index only, and the record is left as it was. Empty when only a read
// can give that record (a pending change, a repair a read would make, the
// first wine, whose read lets window messages through): read the wine
// instead. For tests that read none of the texts a brief read leaves out.
std::optional<bool> IOCellarTestKeptRecord(int index, const std::function<bool(TCellar &)> &test);
// Makes the record the dirty record after the write guards; true when it did.
bool IOCellarWriteRecord(const std::string &cellarFile, const TCellar &record, int index,
                         bool clearGuideIds, bool checkIds);
void IOCellarFlushDirtyRecord();
bool IOCellarWriteRecordChecked(const std::string &cellarFile, const TCellar &record, int index,
                                bool force);
bool IOCellarModifyRecordChecked(const std::string &cellarFile, const TCellar &newRecord, int index,
                                 const TCellar &expected);
void IOCellarRewriteRecord(const std::string &cellarFile, const TCellar &record, int index);
// Reads the last record into the variable, removes its line; the new count.
int IOCellarDeleteLastRecord(const std::string &cellarFile, TCellar &record);
void IOCellarDeleteEmptyRecords();
// Renumbers the "Record ID" column after lines were removed.
void CellarResetIDs(bool unused = false);
// Sets the changed flag, except while a line is being read into a record.
void IOCellarSetModified();
void IOCellarStampModified(TCellar &record);
void IOCellarInvalidateBottleListCache();

// ---- Records and lines ----

// The 51 stored columns, in line order (CellarColumnIDs up to "EndExport").
std::span<const int> IOCellarColumnList();
// The record's text for each column, joined by CsvJoin (not entity-escaped).
// User notes as typed (real line breaks, quotes, "~" and "/n" as text) from the
// form a record keeps them in, and back. Notes boxes hold the typed form.
std::string IOCellarNotesText(const std::string &stored);
std::string IOCellarStoredNotes(std::string_view typed);
std::string IOCellarRecordToCsv(const std::string &cellarFile, const TCellar &record,
                                std::span<const int> columns);
void IOCellarFieldsToRecord(TCellar &record, std::span<const int> columns,
                            const TStringList &fields);
void IOCellarCsvToRecord(TCellar &record, std::string_view csv);
void IOCellarLineToRecord(TCellar &record, int index);
void IOCellarReadLineFields(int index, TStringList &fields, bool save);
std::string IOCellarReadFieldOfLine(int index, int xID);
// The column of a field identifier, 0 when it has none.
int IOCellarColumnIndexOf(int xID);
// The captions of the identifiers up to the terminator, joined by CsvJoin.
std::string IOCellarFieldNamesCsv(std::span<const int> ids, int terminator);
std::string IOCellarWineName(const TCellar &record);
std::string IOCellarWineNameWithVintage(const TCellar &record);
