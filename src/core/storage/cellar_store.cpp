#include "core/storage/cellar_store.h"

#include <algorithm>
#include <cassert>

#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/model/guide_interface.h"
#include "core/model/rack_read.h"
#include "core/model/tag_list.h"
#include "core/storage/cellar_file.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/undo.h"
#include "core/text/csv_codec.h"
#include "core/text/date_routines.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/ini_passwords.h"
#include "core/text/message_boxes.h"
#include "core/text/number_routines.h"
#include "core/text/run_log.h"
#include "core/text/system_utils.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"

namespace {

// Call ids of the store routines (crash reports only).
enum TStoreCallId : int {
  kIdRecordCount = 3001,
  kIdReadRecord = 3002,
  kIdGetRecord = 3003,
  kIdWriteRecord = 3004,
  kIdFlush = 3005,
  kIdWriteChecked = 3006,
  kIdModifyChecked = 3007,
  kIdRewrite = 3008,
  kIdDeleteLast = 3009,
  kIdDeleteEmpty = 3010,
  kIdResetIDs = 3011,
  kIdEnsureOpen = 3012,
  kIdRecordToCsv = 3013,
  kIdFieldsToRecord = 3014,
  kIdReadLineFields = 3015,
  kIdReadFieldOfLine = 3016,
};

// Kept entries are made this many at a time (some 100 KB).
constexpr size_t kParsedBlockEntries = 64;

// CellarResetIDs lets window messages through once per this many wines.
constexpr int kResetIDsPumpEvery = 64;
// CellarResetIDs asks twice this many wines ahead for the first bytes of the
// lines it patches (it reads a line up to its first comma), and this many
// ahead for the rest of a line whose number will change length.
constexpr int kResetIDsPrefetch = 8;
constexpr size_t kResetIDsPrefetchBytes = 64;

// Values outside this range are damage from old versions and read as no value.
constexpr float kLowestValue = 0.1F;
constexpr float kHighestValue = 9999999.0F;

void installFieldAccessReaders() {
  TCellarFieldNeighbours &n = CellarFieldNeighbours();
  n.busyEnter = [](int id) { IOCellarBusyEnter(id); };
  n.busyLeave = [] { IOCellarBusyLeave(); };
  n.readRecord = [](std::string_view file, int index, TCellar &record) {
    return IOCellarReadRecord(std::string(file), record, index);
  };
  n.rewriteRecord = [](std::string_view file, const TCellar &record) {
    IOCellarRewriteRecord(std::string(file), record, record.wRecordNumber);
  };
  n.setModified = [] { IOCellarSetModified(); };
  n.recordCount = [] { return IOCellarRecordCount(); };
  n.columnIndexOf = [](int xID) {
    const int column = IOCellarColumnIndexOf(xID);
    return column == 0 && xID != xID2005RecordID ? -1 : column;
  };
  n.readLineFields = [](int index, TStringList &fields) {
    IOCellarReadLineFields(index, fields, false);
  };
}

TCellarStore &storeInstance() {
  static TCellarStore store;
  return store;
}

TCellarStore &S() {
  static const bool installed = [] {
    installFieldAccessReaders();
    return true;
  }();
  (void)installed;
  return storeInstance();
}

bool isBottleListColumn(int xID) {
  return xID == xID2005Tags || xID == xID2005RackNames || xID == xID2005RackCols ||
         xID == xID2005RackRows;
}

// The columns a brief read leaves blank: the long texts and the per-bottle
// lists, whose reading costs most and which sorts by names and numbers never read.
bool isLongTextColumn(int xID) {
  return xID == xID2005UserNotes1 || xID == xID2005UserNotes2 || xID == xID2005Log ||
         xID == xIDWinemakerNotes || isBottleListColumn(xID);
}

template <typename FieldText>
void fieldsToRecord(TCellar &record, std::span<const int> columns, FieldText &&fieldText,
                    bool brief, bool recordIsNew = false);
void lineToRecord(TCellar &record, int index, bool brief);
void getRecord(TCellar &record, int index, bool brief);
bool readRecord(const std::string &cellarFile, TCellar &record, int index, bool brief);

void commaToSemicolon(std::string &text) { std::replace(text.begin(), text.end(), ',', ';'); }

const TStringList &activeLines() {
  return S().ClipboardMode ? S().ClipboardLines : S().Lines.List();
}

// Deletes the last line of the clipboard's or the open cellar's lines.
void deleteLastActiveLine() {
  TCellarStore &s = S();
  if (s.ClipboardMode) {
    s.ClipboardLines.Delete(s.ClipboardLines.Count() - 1);
  } else {
    s.Lines.Delete(s.Lines.Count() - 1);
  }
}

// Extends the access verifier's salt for the key of the wine lines, so that
// the verifier in the file never is that key.
constexpr std::string_view kWineLinesKeyPurpose = "|wine lines";

int lineRecordCount(const TStringList &lines) { return lines.Empty() ? 0 : lines.Count() - 1; }

std::string namesOf(const TCellar &record) {
  return record.Wine.Names.sWinery + " " + record.Wine.Names.sLabel + " " +
         record.Wine.Names.sVariety;
}

bool isBlankWine(const TCellar &record) {
  return record.Wine.Names.sWinery.empty() && record.Wine.Names.sLabel.empty() &&
         record.Wine.Names.sVariety.empty();
}

// Winery, label or variety stored and different, ignoring letter case.
bool wineDiffers(const TCellar &stored, const TCellar &record) {
  const TWineStrings &a = stored.Wine.Names;
  const TWineStrings &b = record.Wine.Names;
  if (a.sWinery.empty() && a.sLabel.empty() && a.sVariety.empty()) return false;
  return !AnsiSameText(a.sWinery, b.sWinery) || !AnsiSameText(a.sLabel, b.sLabel) ||
         !AnsiSameText(a.sVariety, b.sVariety);
}

bool sameWineExact(const TCellar &a, const TCellar &b) {
  return a.Wine.Names.sWinery == b.Wine.Names.sWinery &&
         a.Wine.Names.sLabel == b.Wine.Names.sLabel &&
         a.Wine.Names.sVariety == b.Wine.Names.sVariety;
}

std::string lineAt(const TStringList &lines, int index) {
  return index >= 0 && index < lines.Count() ? lines[index] : std::string();
}

// Old versions wrote some backslashes three deep; two is the stored form.
void collapseTripleBackslashes(std::string &text) {
  if (text.find("\\\\\\") == std::string::npos) return;
  size_t pos;
  while ((pos = text.find("\\\\\\")) != std::string::npos) text.replace(pos, 3, "\\\\");
}

bool isPlainNumber(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The length of a wine line's first field when it is a plain number ending
// at the line's first comma, so that a renumbering patches it in place and
// the rest of the line stays as it is, byte for byte; nullopt when the line
// needs splitting.
std::optional<size_t> plainFirstField(std::string_view line) {
  const size_t comma = line.find(',');
  if (comma == std::string_view::npos || !isPlainNumber(line.substr(0, comma))) return std::nullopt;
  return comma;
}

}  // namespace

TCellarStore &CellarStore() { return S(); }

uint32_t IOCellarCountryContext() {
  TCellarStore &s = S();
  // Within one run of store routines (the busy depth above 0) they are
  // compared once, as a walk over the wines would otherwise compare them for
  // every wine; the routines that change them (loading the country list or
  // a country's guide) say so (IOCellarCountryContextChanged).
  if (s.BusyDepth > 0 && s.CountryContextChecked) return s.CountryContext.Generation;
  TCellarStore::TCountryContext &context = s.CountryContext;
  const TIniGlobals &ini = Ini();
  const std::string &guideCountry = Guide().sCountry;
  if (ini.inisCountry != context.GuideSetting || guideCountry != context.GuideCountry ||
      ini.inisCountries.Items() != context.Names || ini.inisCountryCode.Items() != context.Codes) {
    context.Names = ini.inisCountries.Items();
    context.Codes = ini.inisCountryCode.Items();
    context.GuideSetting = ini.inisCountry;
    context.GuideCountry = guideCountry;
    if (++context.Generation == 0) context.Generation = 1;
  }
  s.CountryContextChecked = s.BusyDepth > 0;
  return context.Generation;
}

void IOCellarCountryContextChanged() { S().CountryContextChecked = false; }

void ResetCellarStore() {
  storeInstance() = TCellarStore{};
  installFieldAccessReaders();
}

// ---- Busy trace and semaphore ----

bool IOCellarBusyEnter(int callId) {
  TCellarStore &s = S();
  if (!UtilIsTerminating()) {
    const int d = s.BusyDepth;
    if (d >= 0 && d <= 19 && s.BusyStack[static_cast<size_t>(d)] != callId) {
      s.BusyStack[static_cast<size_t>(d) + 1] = callId;
      s.BusyStack[static_cast<size_t>(d) + 2] = 0;
    }
  }
  ++s.BusyDepth;
  return s.BusyDepth == 1;
}

void IOCellarBusyLeave(std::string_view text) {
  if (!text.empty()) LogLine("< " + std::string(text));
  TCellarStore &s = S();
  if (s.BusyDepth > 0) --s.BusyDepth;
  if (s.BusyDepth == 0) s.CountryContextChecked = false;
}

bool CellarSaveOrSortSemaphoreAcquire(int callId) {
  TCellarStore &s = S();
  ++s.SemaphoreCount;
  if (static_cast<int>(s.SemaphoreIds.size()) < kCellarSemaphoreIdLimit)
    s.SemaphoreIds.push_back(callId);
  return s.SemaphoreCount == 1;
}

bool CellarSaveOrSortSemaphoreTryAcquire(int callId) {
  if (CellarSaveOrSortSemaphoreAcquire(callId)) return true;
  CellarSaveOrSortSemaphoreRelease();
  return false;
}

void CellarSaveOrSortSemaphoreRelease() {
  TCellarStore &s = S();
  if (s.SemaphoreCount > 0) --s.SemaphoreCount;
  if (!s.SemaphoreIds.empty()) s.SemaphoreIds.pop_back();
}

bool CellarSaveOrSortSemaphoreBusy() { return S().SemaphoreCount > 0; }

// ---- The user's cellar set aside ----

TCellarSetAsideScope::TCellarSetAsideScope() { ++S().SetAsideDepth; }

TCellarSetAsideScope::~TCellarSetAsideScope() {
  TCellarStore &s = S();
  if (s.SetAsideDepth > 0) --s.SetAsideDepth;
}

bool IOCellarUserCellarSetAside() { return S().SetAsideDepth > 0; }

// ---- Read-only tests ----

bool IOCellarIsGlobalReadOnly(const std::string &) {
  const TIniGlobals &ini = Ini();
  if (ini.inisGlobalReadOnlyModePassword.empty()) return false;
  // The setting holds a salted hash; the match ignores letter case.
  return !IniLocalPasswordMatches(ini.inisGlobalReadOnlyModePassword,
                                  ini.inisUserGlobalReadOnlyModePassword);
}

bool IOCellarIsReadOnlyByPassword(const std::string &cellarFile) {
  if (IOCellarIsGlobalReadOnly(cellarFile)) return true;
  const TCellarStore &s = S();
  return !s.ReadOnlyPassword.empty() &&
         !IOCellarPasswordMatches(s.ReadOnlyPassword, s.UserReadOnlyEntry);
}

bool IOCellarIsReadOnly(const std::string &cellarFile) {
  return IOCellarIsGlobalReadOnly(cellarFile) || S().WebReadOnly || S().FileReadOnly ||
         S().OverCapacity || S().RepairNotKept || IOCellarIsReadOnlyByPassword(cellarFile);
}

// ---- Cellar passwords ----

bool IOCellarPasswordMatches(std::string_view checker, std::string_view entry) {
  if (!IniIsLocalPasswordHash(checker)) return AnsiSameText(checker, entry);
  // The read-only test runs for many commands, and each check of a verifier
  // costs a deliberately slow key derivation: the last answer is kept.
  static std::string lastChecker;
  static std::string lastEntry;
  static bool lastAnswer = false;
  if (checker != lastChecker || entry != lastEntry) {
    lastAnswer = IniLocalPasswordMatches(checker, entry);
    lastChecker = checker;
    lastEntry = entry;
  }
  return lastAnswer;
}

bool IOCellarUnlockAccess(std::string_view accessVerifier, std::string_view entry) {
  if (!IniIsLocalPasswordHash(accessVerifier) || !IniLocalPasswordMatches(accessVerifier, entry))
    return false;
  S().AccessKeys[std::string(accessVerifier)] =
      IniDeriveLocalPasswordKey(accessVerifier, entry, kWineLinesKeyPurpose);
  return true;
}

std::string IOCellarAccessKey(std::string_view accessVerifier) {
  const auto &keys = S().AccessKeys;
  const auto found = keys.find(std::string(accessVerifier));
  return found == keys.end() ? std::string() : found->second;
}

// ---- Records ----

bool IOCellarEnsureOpen(const std::string &cellarFile, bool rebuild) {
  TCellarStore &s = S();
  s.OpenFailed = false;
  if (s.IsOpening) return true;
  // Every record routine asks first; for the open cellar the answer needs no
  // opening pass, and keeping the split caches keeps record reads cheap.
  if (s.IsOpen && (cellarFile.empty() || cellarFile == s.sCellarFileName)) return true;
  TCellarBusyScope busy(kIdEnsureOpen);
  s.IsOpening = true;
  IOCellarInvalidateBottleListCache();
  std::string passwords;
  passwords = IOCellarOpenTheCellar(cellarFile, rebuild);
  // A cellar that stays open, as it could not be closed, keeps its passwords
  // (the answer is its own).
  if (!s.IsOpen) {
    s.ReadOnlyPassword.clear();
    s.AccessPassword.clear();
  } else {
    s.ReadOnlyPassword = CsvItem(0, passwords);
    s.AccessPassword = CsvItem(1, passwords);
  }
  s.IsOpening = false;
  return s.IsOpen && !s.OpenFailed;
}

int IOCellarRecordCount(const std::string &cellarFile) {
  TCellarBusyScope busy(kIdRecordCount);
  TCellarStore &s = S();
  UndoSetRecordCountFlag(true);
  if (s.ClipboardMode) return lineRecordCount(s.ClipboardLines);
  // A cellar that did not open has no records, even while another stays open.
  const bool open = IOCellarEnsureOpen(cellarFile);
  const int count = open ? lineRecordCount(s.Lines) : 0;
  UndoSetRecordCountFlag(false);
  return count;
}

void IOCellarLineToRecord(TCellar &record, int index) { lineToRecord(record, index, false); }

namespace {

// The long texts a brief read leaves blank, as members of the record.
template <typename Record>
auto longTextsOf(Record &record) {
  TCellarData &d = record.Data;
  return std::array<std::string *, 8>{&d.sUserNotes1,     &d.sUserNotes2, &d.sWineLog,
                                      &d.sWinemakerNotes, &d.sTags,       &d.sRackNames,
                                      &d.sRackCols,       &d.sRackRows};
}

// The record of a whole parsed wine, without its long texts, as a brief read
// gives it; the texts are moved aside for the copy and put back.
void copyBrief(TCellar &record, TCellar &whole) {
  std::array<std::string, 8> aside;
  const auto texts = longTextsOf(whole);
  for (size_t i = 0; i < texts.size(); ++i) aside[i].swap(*texts[i]);
  record = whole;
  for (size_t i = 0; i < texts.size(); ++i) aside[i].swap(*texts[i]);
}

// Whether the record of a line depends on the country list and the guide's
// country besides the line: a country given by name is looked up in the
// list, and a guide number with a country prefix is read against the record's
// country, or the guide's when it has none.
bool readsCountryContext(std::string_view country, std::string_view tapvelID) {
  if (country.size() > 3) return true;
  const size_t first = tapvelID.find_first_not_of(' ');
  return first != std::string_view::npos && tapvelID.size() - first >= 3 &&
         static_cast<unsigned char>(tapvelID[first]) >= ':';
}

// The kept entry of the open cellar's wine line, when there may be one;
// made tells whether it was made just now, its record as constructed.
TParsedWineLine *parsedEntry(int index, bool &made) {
  TCellarStore &s = S();
  if (s.ClipboardMode || s.IsOpening || index <= 0 || index >= s.Lines.Count()) return nullptr;
  if (s.ParsedLines.size() < static_cast<size_t>(s.Lines.Count()))
    s.ParsedLines.resize(static_cast<size_t>(s.Lines.Count()));
  TParsedWineLine *&entry = s.ParsedLines[static_cast<size_t>(index)];
  made = entry == nullptr;
  if (made) {
    if (s.ParsedBlocks.empty() || s.ParsedBlockUsed == kParsedBlockEntries) {
      s.ParsedBlocks.push_back(std::make_unique<TParsedWineLine[]>(kParsedBlockEntries));
      s.ParsedBlockUsed = 0;
    }
    entry = &s.ParsedBlocks.back()[s.ParsedBlockUsed++];
  }
  return entry;
}

// The kept entry of the open cellar's wine line when one was made; makes none.
TParsedWineLine *keptEntry(int index) {
  TCellarStore &s = S();
  if (s.ClipboardMode || s.IsOpening || index <= 0 || index >= s.Lines.Count() ||
      static_cast<size_t>(index) >= s.ParsedLines.size())
    return nullptr;
  return s.ParsedLines[static_cast<size_t>(index)];
}

// Turns line index (of the clipboard's lines in clipboard mode) into record;
// true when that record depends on the country list besides the line.
// recordIsNew: the record is as its constructor left it.
bool parseLine(TCellar &record, int index, bool brief, bool recordIsNew = false) {
  // The line's fields are read where they stand, and only those a field is
  // set from are decoded (a brief read skips the long texts). A read nested
  // in another (a field setter reading a wine) has a scratch of its own.
  struct Scratch {
    std::vector<TCsvFieldView> views;
    std::string decoded;
    std::string collapsed;
  };
  static Scratch shared;
  static bool sharedInUse = false;
  Scratch nested;
  Scratch &scratch = sharedInUse ? nested : shared;
  const bool ownsScratch = !sharedInUse;
  sharedInUse = true;
  const TStringList &lines = activeLines();
  std::string_view line =
      index >= 0 && index < lines.Count() ? std::string_view(lines[index]) : std::string_view();
  if (line.find("\\\\\\") != std::string_view::npos) {
    scratch.collapsed.assign(line);
    collapseTripleBackslashes(scratch.collapsed);
    line = scratch.collapsed;
  }
  CsvSplitViews(line, scratch.views);
  const auto fieldText = [&scratch](int k) -> std::string_view {
    if (k < 0 || static_cast<size_t>(k) >= scratch.views.size()) return {};
    const TCsvFieldView &view = scratch.views[static_cast<size_t>(k)];
    if (view.Plain()) return view.Raw;
    CsvFieldText(view, scratch.decoded);
    return scratch.decoded;
  };
  fieldsToRecord(record, IOCellarColumnList(), fieldText, brief, recordIsNew);
  static const int country = IOCellarColumnIndexOf(xID2005Country);
  static const int tapvel = IOCellarColumnIndexOf(xIDTapvelID);
  const bool contextual = readsCountryContext(std::string(fieldText(country)), fieldText(tapvel));
  if (ownsScratch) sharedInUse = false;
  return contextual;
}

// Parses line index into its kept entry; null, with nothing parsed, when the
// line can have none (clipboard mode, an opening, an index beyond the lines)
// or its entry is being filled by a read further up.
TParsedWineLine *parseIntoKept(int index, bool brief) {
  TCellarStore &s = S();
  bool made = false;
  TParsedWineLine *kept = parsedEntry(index, made);
  if (kept == nullptr || kept->Filling) return nullptr;
  kept->Filling = true;
  kept->Valid = false;
  const bool contextual = parseLine(kept->Record, index, brief, made);
  kept->Stamp = s.Lines.Stamp(index);
  kept->Context = contextual ? IOCellarCountryContext() : 0;
  kept->Brief = brief;
  kept->Valid = true;
  kept->Filling = false;
  return kept;
}

void lineToRecord(TCellar &record, int index, bool brief) {
  TCellarStore &s = S();
  s.IsReading = true;
  if (index == 1) UtilProcessMessages();
  if (TParsedWineLine *kept = keptEntry(index);
      kept && (brief || !kept->Brief) && kept->Holds(s.Lines, index)) {
    if (brief && !kept->Brief) {
      copyBrief(record, kept->Record);
    } else {
      record = kept->Record;
    }
    s.ParsedLineServed = index;
  } else if (TParsedWineLine *made = parseIntoKept(index, brief)) {
    record = made->Record;
    s.ParsedLineServed = index;
  } else {
    parseLine(record, index, brief);
  }
  s.IsReading = false;
}

void getRecord(TCellar &record, int index, bool brief) {
  TCellarBusyScope busy(kIdGetRecord);
  TCellarStore &s = S();
  s.ParsedLineServed = 0;
  if (index == s.DirtyIndex && index != 0 && !s.ClipboardMode) {
    record = s.DirtyRecord;
  } else {
    lineToRecord(record, index, brief);
  }
  record.Wine.nVintages = 1;
}

}  // namespace

void IOCellarGetRecord(const std::string &, TCellar &record, int index, bool notes) {
  getRecord(record, index, false);
  // The notes come out of the line with their real line breaks already (see
  // IOCellarFieldsToRecord), so asking for them needs no second pass: that pass
  // would turn a typed "/n" or "~" into a line break.
  (void)notes;
}

TParsedWineLine *IOCellarServedParsedLine(int index) {
  TCellarStore &s = S();
  if (index <= 0 || s.ParsedLineServed != index ||
      static_cast<size_t>(index) >= s.ParsedLines.size())
    return nullptr;
  return s.ParsedLines[static_cast<size_t>(index)];
}

namespace {

// The run log names a wine read now and then, when the names changed.
void logRead(const TCellar &record) {
  if (record.wRecordNumber % 10 != 1) return;
  TCellarStore &s = S();
  std::string name = namesOf(record);
  if (name == s.LastLoggedName) return;
  LogLine("IOCellarReadRecord " + std::to_string(record.wRecordNumber) + " " + name);
  s.LastLoggedName = std::move(name);
}

// Values outside the stored range are repaired by a read.
bool valueNeedsRepair(float value) {
  return value != 0.0F && (value < kLowestValue || value > kHighestValue);
}

// Stores only a value that differs: a walk that tests the kept records where
// they lie then leaves them clean, so the memory need not take them back.
template <class T>
void storeIfDiffers(T &field, T value) {
  if (field != value) field = value;
}

// Asks for every cache line the bytes touch: a range that does not start on
// a line's edge reaches into one line more than its size would suggest.
void prefetchBytes(const void *start, size_t size) {
  constexpr uintptr_t kCacheLine = 64;
  const auto first = reinterpret_cast<uintptr_t>(start) & ~(kCacheLine - 1);
  const uintptr_t end = reinterpret_cast<uintptr_t>(start) + size;
  for (uintptr_t line = first; line < end; line += kCacheLine)
    __builtin_prefetch(reinterpret_cast<const void *>(line));
}

}  // namespace

void IOCellarPrefetchParsedLine(int index, bool near, size_t recordBytes) {
  const TCellarStore &s = S();
  if (index <= 0 || index >= s.Lines.Count() || static_cast<size_t>(index) >= s.ParsedLines.size())
    return;
  const TParsedWineLine *kept = s.ParsedLines[static_cast<size_t>(index)];
  // A line whose kept record stands for it is not read at all; any other line
  // is split.
  const std::string &line = s.Lines[index];
  if (!near) {
    if (kept == nullptr) {
      prefetchBytes(line.data(), line.size());
      return;
    }
    // The entry's front, and as much of its record as the walk tests.
    const auto *front = reinterpret_cast<const char *>(kept);
    const auto *record = reinterpret_cast<const char *>(&kept->Record);
    prefetchBytes(front,
                  static_cast<size_t>(record - front) + std::min(recordBytes, sizeof kept->Record));
    return;
  }
  if (kept == nullptr) return;
  // Only a hint: the stamp tells which the read will take, near enough.
  if (!kept->Valid || kept->Stamp != s.Lines.Stamp(index)) {
    prefetchBytes(line.data(), line.size());
    return;
  }
  if (recordBytes != 0) {
    // The names, which nearly every filter reads, may lie outside the record.
    const TWineStrings &names = kept->Record.Wine.Names;
    for (const std::string *name : {&names.sWinery, &names.sLabel, &names.sVariety})
      prefetchBytes(name->data(), name->size());
  }
}

std::optional<bool> IOCellarTestKeptRecord(int index, const std::function<bool(TCellar &)> &test) {
  TCellarStore &s = S();
  // The first wine's read lets window messages through: it is read as ever.
  if (!s.IsOpen || s.ClipboardMode || s.DirtyIndex != 0 || index <= 1) return std::nullopt;
  TParsedWineLine *kept = keptEntry(index);
  // The stamp proves the line unchanged: every write of a line, by whatever
  // path, gives it a new one. A line without a current record is parsed into
  // its entry here, so that the test reads it where it is kept.
  if (kept == nullptr || !kept->Holds(s.Lines, index)) {
    TCellarBusyScope busy(kIdGetRecord);
    s.IsReading = true;
    kept = parseIntoKept(index, true);
    s.IsReading = false;
    if (kept == nullptr) return std::nullopt;
  }
  TCellar &record = kept->Record;
  // A read turns old merit points into the 0..100 scale and repairs a damaged
  // value; a record that needs either is read.
  if ((record.Wine.iMeritPoints < 10 && record.Wine.iMeritPoints != 0) ||
      valueNeedsRepair(record.Wine.rValue))
    return std::nullopt;
  // What every read sets is set for the test and put back afterwards.
  struct Restore {
    TCellar &record;
    uint8_t vintages = record.Wine.nVintages;
    uint8_t merit = record.Wine.bMerit;
    uint8_t merit2 = record.Wine.bMerit2;
    uint16_t bottle = record.Data.wAccessBottleIndex;
    ~Restore() {
      storeIfDiffers(record.Wine.nVintages, vintages);
      storeIfDiffers(record.Wine.bMerit, merit);
      storeIfDiffers(record.Wine.bMerit2, merit2);
      storeIfDiffers(record.Data.wAccessBottleIndex, bottle);
    }
  } restore{record};
  storeIfDiffers(record.Wine.nVintages, uint8_t{1});
  storeIfDiffers(record.Wine.bMerit, static_cast<uint8_t>(record.Wine.iMeritPoints));
  storeIfDiffers(record.Wine.bMerit2, static_cast<uint8_t>(record.Wine.iMeritPoints));
  logRead(record);
  return test(record);
}

bool IOCellarReadRecord(const std::string &cellarFile, TCellar &record, int index) {
  return readRecord(cellarFile, record, index, false);
}

bool IOCellarReadRecordBrief(const std::string &cellarFile, TCellar &record, int index) {
  return readRecord(cellarFile, record, index, true);
}

namespace {

bool readRecord(const std::string &cellarFile, TCellar &record, int index, bool brief) {
  TCellarBusyScope busy(kIdReadRecord);
  TCellarStore &s = S();
  s.ParsedLineServed = 0;
  if (s.ClipboardMode) {
    if (index <= 0 || index >= s.ClipboardLines.Count()) {
      record = BlankRecord();
    } else {
      TStringList fields;
      CsvSplit(s.ClipboardLines[index], fields);
      // Reading a clipboard wine changes nothing, so the clipboard file is not
      // rewritten when the view is left.
      s.IsReading = true;
      IOCellarFieldsToRecord(record, IOCellarColumnList(), fields);
      s.IsReading = false;
      record.wRecordNumber = static_cast<int16_t>(index);
    }
    return true;
  }
  if (!IOCellarEnsureOpen(cellarFile)) {
    record = BlankRecord();
    return false;
  }
  if (index <= 0 || (index == 1 && s.Lines.Empty())) {
    record = BlankRecord();
    return true;
  }
  // Reading another wine first puts the pending change into its line.
  if (s.DirtyIndex != 0 && s.DirtyIndex != index) IOCellarFlushDirtyRecord();
  getRecord(record, index, brief);
  // Merit points from the old 0..9 scale.
  if (record.Wine.iMeritPoints < 10)
    record.Wine.iMeritPoints = static_cast<int8_t>(record.Wine.iMeritPoints * 10);
  record.Wine.bMerit = static_cast<uint8_t>(record.Wine.iMeritPoints);
  record.Wine.bMerit2 = static_cast<uint8_t>(record.Wine.iMeritPoints);
  if (valueNeedsRepair(record.Wine.rValue)) {
    // The repair writes the whole wine back, so it needs the whole wine.
    if (brief) return readRecord(cellarFile, record, index, false);
    record.Wine.rValue = 0.0F;
    s.ValueRepairRunning = true;
    IOCellarRewriteRecord(cellarFile, record, index);
    s.ValueRepairRunning = false;
  }
  logRead(record);
  return true;
}

}  // namespace

bool IOCellarWriteRecord(const std::string &cellarFile, const TCellar &record, int index,
                         bool clearGuideIds, bool checkIds) {
  TCellarBusyScope busy(kIdWriteRecord);
  TCellarStore &s = S();
  const std::string name = CellarWineName(record);
  if (isBlankWine(record)) {
    LogLine("Attempt to write blank cellar record " + std::to_string(index));
    return false;
  }
  if (s.ClipboardMode) {
    if (s.ClipboardLines.Empty()) IOCellarSetHeaderLine();
    int id = record.wRecordNumber;
    // An id of 0 would overwrite the column header: it is a new wine.
    if (id < 1 || id >= s.ClipboardLines.Count()) {
      s.ClipboardLines.Add("");
      id = s.ClipboardLines.Count() - 1;
    }
    TCellar copy = record;
    copy.wRecordNumber = static_cast<int16_t>(id);
    s.ClipboardLines[id] = IOCellarRecordToCsv(cellarFile, copy, IOCellarColumnList());
    s.ClipboardChanged = true;
    return true;
  }
  LogLine("IOCellarWriteRecord " + s.sCellarFileName + " " + std::to_string(record.wRecordNumber) +
          " " + name);
  LogLine("==============");
  if (!IOCellarEnsureOpen(cellarFile)) return false;
  IOCellarFlushDirtyRecord();
  const int count = lineRecordCount(s.Lines);
  if (index > count) {
    LogLine("IOCellarWriteRecord Error ********");
    ConfirmMsg(0, "Attempt to write record " + std::to_string(index) + " to file " +
                      s.sCellarFileName + " which has only " + std::to_string(count) + " records");
    return false;
  }
  // Index 0 is the column header's line; writing there would overwrite wine 1
  // (the dirty index of 0 became 1), so it is refused whatever the flags say.
  if (index <= 0 || (checkIds && record.wRecordNumber != 0 && record.wRecordNumber != index)) {
    LogLine("IOCellarWriteRecord ******** Overwriting Record " + std::to_string(index) + " with " +
            name);
    ConfirmMsg(0, "Attempt to overwrite record " + std::to_string(index) + " with " + name);
    return false;
  }
  TCellar stored;
  IOCellarGetRecord(cellarFile, stored, index, false);
  bool changed = wineDiffers(stored, record);
  if (changed) {
    LogLine("IOCellarWriteRecord CHANGED WINE ********");
    LogLine(std::to_string(index) + " [" + std::to_string(stored.wRecordNumber) + "] FROM " +
            CellarFullWineName(stored) + " -TO- " + CellarFullWineName(record));
  }
  if (checkIds && stored.wRecordNumber != 0 && stored.wRecordNumber != record.wRecordNumber)
    changed = true;
  if (changed && index == 1 && count >= 2) {
    TCellar second;
    IOCellarGetRecord(cellarFile, second, 2, false);
    if (CellarWineName(second) == name) {
      LogLine("IOCellarWriteRecord ******** Overwriting Record 1 with record 2");
      ConfirmMsg(0, "Attempt to overwrite record 1 with Record 2");
      return false;
    }
  }
  s.DirtyRecord = record;
  if (clearGuideIds && wineDiffers(stored, record)) {
    s.DirtyRecord.Wine.SetTapvelID(0);
    s.DirtyRecord.Wine.SetConsensusIndex(0);
    s.DirtyRecord.Wine.iVltID = 0;
  }
  IOCellarSetModified();
  s.DirtyIndex = index;
  s.DirtyRecord.wRecordNumber = static_cast<int16_t>(index);
  s.DirtyFileName = cellarFile.empty() ? Ini().inisActiveCellar : cellarFile;
  TagTidyBottleLists(s.DirtyFileName, s.DirtyRecord);
  return true;
}

void IOCellarFlushDirtyRecord() {
  TCellarStore &s = S();
  if (!s.IsOpen || s.DirtyIndex == 0) return;
  TCellarBusyScope busy(kIdFlush);
  const std::string name = CellarWineName(s.DirtyRecord);
  LogLine("==== IOCellarFlushDirtyRecord " + std::to_string(s.DirtyRecord.wRecordNumber) + " " +
          name);
  const int index = s.DirtyIndex;
  s.DirtyIndex = 0;
  if (name.empty()) {
    LogLine("#### IOCellarFlushDirtyRecord Attempt to write empty record");
    return;
  }
  std::string line =
      StrEncode(IOCellarRecordToCsv(s.DirtyFileName, s.DirtyRecord, IOCellarColumnList()));
  while (s.Lines.Count() <= index) s.Lines.Add("");
  s.Lines.Set(index, std::move(line));
  IOCellarSetModified();
}

bool IOCellarWriteRecordChecked(const std::string &cellarFile, const TCellar &record, int index,
                                bool force) {
  TCellarBusyScope busy(kIdWriteChecked);
  if (force) return IOCellarWriteRecord(cellarFile, record, index, false, false);
  TCellar stored;
  IOCellarGetRecord(cellarFile, stored, index, false);
  if (sameWineExact(stored, record))
    return IOCellarWriteRecord(cellarFile, record, index, true, true);
  LogLine("Attempt to modify cellar record " + std::to_string(index) + " [" +
          std::to_string(record.wRecordNumber) + "] FROM " + CellarFullWineName(stored) + " -TO- " +
          CellarFullWineName(record));
  return false;
}

bool IOCellarModifyRecordChecked(const std::string &cellarFile, const TCellar &newRecord, int index,
                                 const TCellar &expected) {
  TCellarBusyScope busy(kIdModifyChecked);
  TCellar stored;
  IOCellarGetRecord(cellarFile, stored, index, false);
  if (sameWineExact(stored, expected) &&
      (expected.wRecordNumber == 0 || expected.wRecordNumber == stored.wRecordNumber))
    return IOCellarWriteRecord(cellarFile, newRecord, index, true, true);
  LogLine("Attempt to modify cellar record " + std::to_string(index) + " [" +
          std::to_string(expected.wRecordNumber) + "] FROM " + CellarFullWineName(expected) +
          " -TO- " + CellarFullWineName(stored));
  return false;
}

void IOCellarRewriteRecord(const std::string &cellarFile, const TCellar &record, int index) {
  TCellarBusyScope busy(kIdRewrite);
  TCellar stored;
  IOCellarGetRecord(cellarFile, stored, index, false);
  if (record.wRecordNumber == stored.wRecordNumber)
    IOCellarWriteRecordChecked(cellarFile, record, index, false);
}

int IOCellarDeleteLastRecord(const std::string &cellarFile, TCellar &record) {
  TCellarBusyScope busy(kIdDeleteLast);
  IOCellarFlushDirtyRecord();
  TCellarStore &s = S();
  const TStringList &lines = activeLines();
  const int count = lineRecordCount(lines);
  IOCellarReadRecord(cellarFile, record, count);
  if (count > 0) {
    deleteLastActiveLine();
    if (s.ClipboardMode) {
      s.ClipboardChanged = true;
    } else {
      IOCellarSetModified();
    }
  }
  return lineRecordCount(lines);
}

void IOCellarDeleteEmptyRecords() {
  TCellarBusyScope busy(kIdDeleteEmpty);
  IOCellarFlushDirtyRecord();
  const TStringList &lines = activeLines();
  while (lineRecordCount(lines) > 0) {
    TCellar last;
    IOCellarGetRecord({}, last, lines.Count() - 1, false);
    if (last.Data.nwStock != 0) break;
    deleteLastActiveLine();
    IOCellarSetModified();
  }
}

namespace {

size_t decimalDigits(int n) {
  size_t digits = 1;
  for (; n >= 10; n /= 10) ++digits;
  return digits;
}

// Puts each wine's number into the first field of its line; true when a line
// changed. The clipboard's lines are not entity-escaped; the open cellar's
// are, and a record kept for a line follows the line's new number.
template <typename Lines>
bool renumberLines(Lines &lines) {
  constexpr bool kStore = std::is_same_v<Lines, TStoreLines>;
  bool changed = false;
  TStringList fields;
  for (int n = 1; n < lines.Count(); ++n) {
    // Messages go through now and then: a pump per wine would cost more than
    // the renumbering itself.
    if (n % kResetIDsPumpEvery == 1 && MainPumpAndIsClosing()) break;
    if (n + 2 * kResetIDsPrefetch < lines.Count()) {
      const std::string &ahead = std::as_const(lines)[n + 2 * kResetIDsPrefetch];
      prefetchBytes(ahead.data(), std::min(ahead.size(), kResetIDsPrefetchBytes));
      if constexpr (kStore) IOCellarPrefetchParsedLine(n + 2 * kResetIDsPrefetch, false);
    }
    // A number of another length moves the whole rest of its line: such a
    // line is asked for whole, once its first bytes have shown it.
    if (const int ahead = n + kResetIDsPrefetch; ahead < lines.Count()) {
      const std::string &line = std::as_const(lines)[ahead];
      const size_t comma = std::string_view(line).substr(0, kResetIDsPrefetchBytes).find(',');
      if (comma != std::string_view::npos && comma != decimalDigits(ahead))
        prefetchBytes(line.data(), line.size());
    }
    const std::string &line = std::as_const(lines)[n];
    const std::string id = std::to_string(n);
    if (const std::optional<size_t> first = plainFirstField(line)) {
      if (std::string_view(line).substr(0, *first) == id) continue;
      changed = true;
      if constexpr (kStore) {
        // The number is the record's number and nothing else, so a record
        // kept for the line stays that line's record, with the new number.
        TParsedWineLine *kept = keptEntry(n);
        const bool current = kept != nullptr && kept->Holds(lines, n);
        const uint64_t before = lines.Stamp(n);
        lines.Edit(n, [&](std::string &text) { text.replace(0, *first, id); });
        S().SortKeyBlock.Restamp(n, before, lines.Stamp(n));
        if (current) {
          kept->Stamp = lines.Stamp(n);
          kept->Record.wRecordNumber = static_cast<int16_t>(n);
        }
      } else {
        lines[n].replace(0, *first, id);
      }
      continue;
    }
    CsvSplit(line, fields);
    if (fields.Empty()) fields.Add("");
    if (fields[0] != id) {
      fields[0] = id;
      lines[n] = kStore ? StrEncode(CsvJoin(fields)) : CsvJoin(fields);
      changed = true;
    }
  }
  return changed;
}

}  // namespace

void CellarResetIDs(bool) {
  TCellarBusyScope busy(kIdResetIDs);
  IOCellarFlushDirtyRecord();
  TCellarStore &s = S();
  LogLine("> CellarResetIDs of " + std::to_string(lineRecordCount(activeLines())) + " records");
  const bool changed = s.ClipboardMode ? renumberLines(s.ClipboardLines) : renumberLines(s.Lines);
  if (changed) IOCellarSetModified();
  LogLine("< CellarResetIDs");
}

void IOCellarSetModified() {
  TCellarStore &s = S();
  if (s.IsReading) return;
  if (s.ClipboardMode) {
    s.ClipboardChanged = true;
  } else {
    s.IsChanged = true;
  }
}

void IOCellarStampModified(TCellar &record) { record.Data.sModified = StrDateDMY(dateToday()); }

void IOCellarInvalidateBottleListCache() {
  RackClearRackCache();
  CellarInvalidateBottleListCache();
}

// ---- Records and lines ----

namespace {

// The user notes a stored column holds, or null for any other column.
template <typename Record>
auto userNotesOf(Record &record, int id) -> decltype(&record.Data.sUserNotes1) {
  if (id == xID2005UserNotes1) return &record.Data.sUserNotes1;
  if (id == xID2005UserNotes2) return &record.Data.sUserNotes2;
  return nullptr;
}

}  // namespace

std::string IOCellarNotesText(const std::string &stored) { return StrDecodeCopy(stored); }

// Encoded, with real line breaks and tabs, as the notes setter keeps them.
std::string IOCellarStoredNotes(std::string_view text) {
  std::string stored = encodeTypedText(text);
  if (stored.find("&#0") != std::string::npos) {
    stored = StrReplace(stored, "&#013;", "\r");
    stored = StrReplace(stored, "&#010;", "\n");
    stored = StrReplace(stored, "&#009;", "\t");
  }
  return stored;
}

std::span<const int> IOCellarColumnList() {
  return std::span<const int>(CellarColumnIDs.data(), kStoredFieldCount);
}

std::string IOCellarRecordToCsv(const std::string &cellarFile, const TCellar &record,
                                std::span<const int> columns) {
  TCellarBusyScope busy(kIdRecordToCsv);
  TStringList fields;
  for (int id : columns) {
    if (id == xIDEndExport) break;
    std::string text;
    if (const std::string *notes = userNotesOf(record, id)) {
      // The notes go out as typed, with their real line breaks: the line
      // writer turns those into "/n" and escapes a typed "/n", "~" or quote,
      // which the one-line form of the grids would have made look alike.
      text = IOCellarNotesText(*notes);
    } else {
      text = CellarGetFieldText(cellarFile, record, id, 0);
    }
    if (isBottleListColumn(id)) commaToSemicolon(text);
    fields.Add(std::move(text));
  }
  return CsvJoin(fields);
}

void IOCellarFieldsToRecord(TCellar &record, std::span<const int> columns,
                            const TStringList &fields) {
  fieldsToRecord(
      record, columns,
      [&fields](int k) {
        return k < fields.Count() ? std::string_view(fields[k]) : std::string_view();
      },
      false);
}

namespace {

// Whether setting the empty text of the field leaves a blank record as it
// is: an empty field of a line then needs no setter. The fields a line sets
// change nothing of one another, so what holds for a blank record holds for
// one half built.
bool emptyLeavesBlank(int xID) {
  static const std::array<bool, xIDAverageRating + 1> table = [] {
    std::array<bool, xIDAverageRating + 1> leaves{};
    // A setter marks the cellar changed unless a line is being read.
    TCellarStore &s = S();
    const bool reading = s.IsReading;
    s.IsReading = true;
    // Only the stored columns: setters of other fields reach beyond the
    // record (the rack list, for one).
    for (const int id : IOCellarColumnList()) {
      if (id < 0 || id > xIDAverageRating) continue;
      TCellar record = BlankRecord();
      CellarSetFieldUntraced(record, id, 0, {});
      leaves[static_cast<size_t>(id)] = record == BlankRecord();
    }
    s.IsReading = reading;
    return leaves;
  }();
  return xID >= 0 && xID <= xIDAverageRating && table[static_cast<size_t>(xID)];
}

// The code of a country given by name, as the field's setter finds it, kept
// for the next wine: a cellar's wines come from a few countries.
const std::string &countryCodeOfName(const std::string &name) {
  static std::string lastName;
  static std::string lastCode;
  static uint32_t lastContext = 0;
  const uint32_t context = IOCellarCountryContext();
  if (context != lastContext || name != lastName) {
    lastCode = GuideCountryToCode(name);
    lastName = name;
    lastContext = context;
  }
  return lastCode;
}

// fieldText(k) gives the text of field k, valid until its next call.
template <typename FieldText>
void fieldsToRecord(TCellar &record, std::span<const int> columns, FieldText &&fieldText,
                    bool brief, bool recordIsNew) {
  TCellarBusyScope busy(kIdFieldsToRecord);
  if (recordIsNew) {
    BlankNewRecord(record);
    assert(record == BlankRecord());
  } else {
    record = BlankRecord();
  }
  std::string refYear;
  int k = 0;
  std::string bottleList;
  for (int id : columns) {
    if (id == xIDEndExport) break;
    const int column = k++;
    if (brief && isLongTextColumn(id)) continue;
    std::string_view text = fieldText(column);
    if (isBottleListColumn(id)) {
      bottleList.assign(text);
      commaToSemicolon(bottleList);
      text = bottleList;
    }
    if (id == xID2005RefYr) {
      refYear = text;
      continue;
    }
    if (std::string *notes = userNotesOf(record, id)) {
      // The line reader has already turned "/n" and "~" into line breaks and
      // decoded the entities; reading them again would break a typed "/n".
      *notes = IOCellarStoredNotes(text);
      continue;
    }
    if (text.empty() && emptyLeavesBlank(id)) continue;
    if (id == xID2005Country) {
      const std::string stored = encodeTypedText(text);
      record.Data.sCountryCode = stored.size() > 3 ? countryCodeOfName(stored) : stored;
      continue;
    }
    // The conversion is traced as a whole, not field by field.
    CellarSetFieldUntraced(record, id, 0, text);
  }
  if (!refYear.empty()) CellarSetFieldUntraced(record, xID2005RefYr, 0, refYear);
}

}  // namespace

void IOCellarCsvToRecord(TCellar &record, std::string_view csv) {
  TStringList fields;
  CsvSplit(csv, fields);
  IOCellarFieldsToRecord(record, IOCellarColumnList(), fields);
}

void IOCellarReadLineFields(int index, TStringList &fields, bool save) {
  TCellarBusyScope busy(kIdReadLineFields);
  IOCellarFlushDirtyRecord();
  if (save) IOCellarSave(true);
  CsvSplit(lineAt(activeLines(), index), fields);
}

std::string IOCellarReadFieldOfLine(int index, int xID) {
  TCellarBusyScope busy(kIdReadFieldOfLine);
  const std::span<const int> columns = IOCellarColumnList();
  const auto it = std::find(columns.begin(), columns.end(), xID);
  if (it == columns.end()) return {};
  return CsvItem(static_cast<int>(it - columns.begin()), lineAt(activeLines(), index));
}

int IOCellarColumnIndexOf(int xID) {
  const std::span<const int> columns = IOCellarColumnList();
  const auto it = std::find(columns.begin(), columns.end(), xID);
  return it == columns.end() ? 0 : static_cast<int>(it - columns.begin());
}

std::string IOCellarFieldNamesCsv(std::span<const int> ids, int terminator) {
  TStringList names;
  for (int id : ids) {
    if (id == terminator) break;
    names.Add(IniFieldCaption(id));
  }
  return CsvJoin(names);
}

std::string IOCellarWineName(const TCellar &record) {
  std::string name(trimBlanks(namesOf(record)));
  size_t pos;
  while ((pos = name.find("  ")) != std::string::npos) name.erase(pos, 1);
  return std::string(trimBlanks(name));
}

std::string IOCellarWineNameWithVintage(const TCellar &record) {
  const std::string vintage = CellarGetField(record, xID2005Vintage, 0);
  if (StrToIntTolerant(vintage) > 0) return vintage + " " + IOCellarWineName(record);
  return IOCellarWineName(record);
}
