#include "core/storage/wine_clipboard.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "core/model/cellar_field_access.h"
#include "core/model/tag_list.h"
#include "core/storage/cellar_file.h"
#include "core/storage/cellar_records.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/cellar_side_files.h"
#include "core/storage/cellar_store.h"
#include "core/storage/multi_section_file.h"
#include "core/storage/transaction_log.h"
#include "core/storage/winery_file.h"
#include "core/text/date_routines.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/run_log.h"
#include "core/text/text_routines.h"

namespace {

// Call ids in the store's busy trace.
constexpr int kIdClipboardModeOff = 3112;
constexpr int kIdClipboardAddWine = 3113;
constexpr int kIdClipboardClear = 3114;
constexpr int kIdAddOrMergeWine = 3115;

// The message number of a file that could not be saved.
constexpr int kSaveErrorNumber = 315;

constexpr std::string_view kMergedNotesSeparator = "/n/n";
constexpr std::string_view kMergedNotesHeading = " Additional Notes:/n";

bool isClipboardName(const std::string &cellarFile) {
  return IOCellarFileNamePart(cellarFile) == kWineClipboardFileName;
}

std::string todayText() {
  if (Ini().sIniToday.empty()) IniInitDates();
  return Ini().sIniToday;
}

bool fileExists(const std::string &path) { return QFile::exists(QString::fromStdString(path)); }

// A wine moved or copied into a cellar that holds it already keeps its
// history: the lines of its log that the record's own log lacks follow it.
void mergeWineLog(TCellar &existing, const TCellar &incoming) {
  constexpr std::string_view kLineEnd = "\r\n";
  const std::string own = IOCellarGetWineLog(existing);
  const std::string brought = IOCellarGetWineLog(incoming);
  std::string merged = own;
  for (size_t start = 0; start < brought.size();) {
    const size_t end = brought.find(kLineEnd, start);
    const std::string line =
        brought.substr(start, end == std::string::npos ? std::string::npos : end - start);
    start = end == std::string::npos ? brought.size() : end + kLineEnd.size();
    if (trimBlanks(line).empty() || own.find(line) != std::string::npos) continue;
    if (!merged.empty() && !merged.ends_with(kLineEnd)) merged += kLineEnd;
    merged += line + std::string(kLineEnd);
  }
  if (merged != own) IOCellarSetWineLog(existing, merged);
}

// Writes the clipboard lines in the cellar layout: the magic word alone as
// the header line, the wines, empty sections 2 to 7, an unnamed eighth
// section and no trailer. True when the file was written whole.
bool writeClipboardFile(std::string &reason) {
  TCellarStore &s = CellarStore();
  const TStringList empty;
  std::array<std::pair<std::string, const TStringList *>, 8> sections{};
  sections[0] = {std::string(kCellarMagic), &s.ClipboardLines};
  sections[1] = {std::string(kCellarLogSection), &empty};
  sections[2] = {std::string(kWineryDetailsSection), &empty};
  sections[3] = {std::string(kRacksSection), &empty};
  sections[4] = {std::string(kRulesSection), &empty};
  sections[5] = {std::string(kReportTemplatesSection), &empty};
  sections[6] = {std::string(kBackupsSection), &empty};
  sections[7] = {std::string(), &empty};
  TSafeWriteOptions options;
  options.reason = &reason;
  return Str8ListsSaveToFile(IOCellarClipboardFileName(), 8, sections, "", "", options);
}

// A per-bottle list of the record (items as stored), exactly count entries.
TStringList bottleList(const std::string &joined, int count) {
  TStringList items = CellarSplitBottleList(joined);
  TStringList out;
  for (int b = 0; b < count; ++b) out.Add(b < items.Count() ? items[b] : std::string());
  return out;
}

// The stored form of a notes text: decoding first keeps a text that is
// already escaped from having its backslashes doubled a second time.
std::string storedForm(const std::string &text) { return StrEncode(StrDecodeCopy(text)); }

}  // namespace

TWineClipboardHooks &WineClipboardHooks() {
  static TWineClipboardHooks hooks;
  return hooks;
}

std::string IOCellarClipboardFileName() {
  return IOCellarDefaultFolder() + std::string(kWineClipboardFileName);
}

// ---- Clipboard mode ----

void IOCellarClipboardModeOn() { CellarStore().ClipboardMode = true; }

void IOCellarClipboardModeOff() {
  TCellarBusyScope busy(kIdClipboardModeOff);
  TCellarStore &s = CellarStore();
  if (s.ClipboardMode) {
    if (IOCellarRecordCount() >= 1) {
      if (s.ClipboardChanged) {
        // A failed write keeps the flag, so the next mode change tries again.
        std::string reason;
        if (writeClipboardFile(reason)) {
          s.ClipboardChanged = false;
        } else {
          ErrorMsg(kSaveErrorNumber, IOCellarSaveFailedText(IOCellarClipboardFileName(), reason));
        }
      }
    } else {
      const std::string file = IOCellarClipboardFileName();
      if (fileExists(file) && !QFile::remove(QString::fromStdString(file)))
        LogLine("IOCellarClipboardModeOff: cannot delete " + file);
    }
  }
  s.ClipboardMode = false;
}

int IOCellarClipboardAddWine(const TCellar &wine) {
  TCellarStore &s = CellarStore();
  const bool switchedOn = !s.ClipboardMode;
  if (switchedOn) IOCellarClipboardModeOn();
  int index;
  {
    TCellarBusyScope busy(kIdClipboardAddWine);
    index = IOCellarAddOrMergeWine(std::string(kWineClipboardFileName), wine);
    s.ClipboardChanged = true;
  }
  // Also after a failed add: clipboard mode never stays on behind it.
  if (switchedOn) IOCellarClipboardModeOff();
  return index;
}

void IOCellarClipboardClear() {
  TCellarStore &s = CellarStore();
  const bool switchedOn = !s.ClipboardMode;
  if (switchedOn) IOCellarClipboardModeOn();
  {
    TCellarBusyScope busy(kIdClipboardClear);
    std::string header = s.Lines.Empty() ? std::string() : s.Lines[0];
    // Without an open cellar the clipboard still gets a real column header,
    // so wines added later are written under one that reads back.
    if (header.empty()) header = IOCellarColumnHeader();
    s.ClipboardLines.Clear();
    s.ClipboardLines.Add(header);
    s.ClipboardChanged = true;
  }
  if (switchedOn) IOCellarClipboardModeOff();
}

void IOCellarClipboardSave() {
  IOCellarClipboardModeOn();
  IOCellarClipboardModeOff();
}

// ---- Adding or merging a wine ----

int IOCellarAddOrMergeWine(const std::string &cellarFile, const TCellar &wine) {
  TCellarStore &s = CellarStore();
  const bool toClipboard = isClipboardName(cellarFile);
  // The clipboard file only mirrors the clipboard lines: a wine for it goes
  // into the lines, never into the file opened as a cellar (which would also
  // close the user's cellar).
  const bool switchedOn = toClipboard && !s.ClipboardMode;
  if (switchedOn) IOCellarClipboardModeOn();
  // A wine for a cellar goes into that cellar, not into the clipboard being
  // viewed: the record routines would otherwise work on the clipboard lines.
  if (!toClipboard && s.ClipboardMode) IOCellarClipboardModeOff();
  int answer = -1;
  // A wine without names is no wine: it is never merged into another's
  // record nor added as a blank line.
  const TWineStrings &names = wine.Wine.Names;
  const bool named = !names.sWinery.empty() || !names.sLabel.empty() || !names.sVariety.empty();
  if (named) {
    TCellarBusyScope busy(kIdAddOrMergeWine);
    TCellar incoming = wine;
    if (toClipboard) {
      // The clipboard holds wines, not bottle places.
      TCellarData &d = incoming.Data;
      d.sTags.clear();
      d.sFirstTag.clear();
      d.sRackNames.clear();
      d.sRackCols.clear();
      d.sRackRows.clear();
      d.sWineLog.clear();
      if (s.ClipboardLines.Empty()) IOCellarSetHeaderLine();
    }
    const std::string target = toClipboard ? std::string(kWineClipboardFileName) : cellarFile;
    const bool logged = !s.ClipboardMode;
    const int count = IOCellarRecordCount(target);
    const std::string key = CellarWineNameWithUserFields(incoming);
    bool merged = false;
    for (int i = 1; i <= count && !merged; ++i) {
      MainPumpAndIsClosing();
      // The key needs the names and user fields only; the whole record is
      // read for the wine that has it.
      TCellar existing;
      IOCellarReadRecordBrief(target, existing, i);
      if (!StrSameText(CellarWineNameWithUserFields(existing), key)) continue;
      IOCellarReadRecord(target, existing, i);
      if (logged) LogSetBeforeOldRecord(existing);
      IOCellarMergeRecord(existing, incoming);
      if (!toClipboard) mergeWineLog(existing, incoming);
      existing.wRecordNumber = static_cast<int16_t>(i);
      merged = true;
      if (!IOCellarWriteRecord(target, existing, i, true, true)) {
        // Refused by the store's guards: nothing was added, and a second
        // record of the same wine is not made instead.
        if (logged) LogCancelChange();
        LogLine("IOCellarAddOrMergeWine: merge into record " + std::to_string(i) + " refused");
        break;
      }
      IOCellarSetModified();
      if (logged) {
        LogSetAfterOldRecord(target, existing, todayText());
        IOCellarSave(true);
      }
      answer = i;
    }
    if (!merged) {
      const TWineClipboardHooks &hooks = WineClipboardHooks();
      const std::string details = hooks.wineryDetailsOfRecord
                                      ? hooks.wineryDetailsOfRecord(incoming)
                                      : IOCellarReadWineryDetails(incoming);
      // The wine keeps its log ("*"): a wine moved or copied into another
      // cellar takes its history along (the clipboard's wines have none).
      answer = IOCellarAddRecord(target, incoming, 0, details, "*");
    }
  }
  if (switchedOn) IOCellarClipboardModeOff();
  return answer;
}

void IOCellarMergeRecord(TCellar &existing, const TCellar &incoming) {
  TCellarData &e = existing.Data;
  const TCellarData &in = incoming.Data;
  const int incomingStock = std::max<int>(0, in.nwStock);
  const int existingStock = std::max<int>(0, e.nwStock);
  const int total = incomingStock + existingStock;

  // The incoming wine's bottles come first, the existing bottles follow; the
  // four lists are taken bottle by bottle, so a bottle keeps its tag and its
  // rack place together even where an earlier bottle has no tag.
  auto merged = [&](const std::string &incomingList, const std::string &existingList) {
    TStringList out = bottleList(incomingList, incomingStock);
    const TStringList mine = bottleList(existingList, existingStock);
    for (int b = 0; b < existingStock; ++b) out.Add(mine[b]);
    return CellarJoinBottleList(out);
  };
  const std::string tags = merged(in.sTags, e.sTags);
  const std::string names = merged(in.sRackNames, e.sRackNames);
  const std::string rows = merged(in.sRackRows, e.sRackRows);
  const std::string cols = merged(in.sRackCols, e.sRackCols);

  e.sUserNotes1 = IOCellarMergeNotes(in.sUserNotes1, e.sUserNotes1);
  e.sUserNotes2 = IOCellarMergeNotes(in.sUserNotes2, e.sUserNotes2);
  e.sWinemakerNotes = IOCellarMergeNotes(in.sWinemakerNotes, e.sWinemakerNotes);

  e.nwStock = static_cast<int16_t>(std::min<int>(total, INT16_MAX));
  e.sTags = tags;
  e.sRackNames = names;
  e.sRackRows = rows;
  e.sRackCols = cols;
  TagPackBottleLists(existing);
  const TStringList packedTags = CellarSplitBottleList(e.sTags);
  e.sFirstTag = packedTags.Empty() ? std::string() : packedTags[0];
  if (e.sImage.empty()) e.sImage = in.sImage;
}

std::string IOCellarMergeNotes(const std::string &first, const std::string &second) {
  const std::string a = storedForm(first);
  const std::string b = storedForm(second);
  if (a.empty()) return b;
  if (b.empty()) return a;
  if (StrContainsText(b, a)) return a;
  if (StrContainsText(a, b)) return b;
  return a + std::string(kMergedNotesSeparator) + todayText() + std::string(kMergedNotesHeading) +
         b;
}
