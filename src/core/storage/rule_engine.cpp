#include "core/storage/rule_engine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <vector>

#include "core/model/cellar_field_access.h"
#include "core/model/packed_conversion.h"
#include "core/model/packed_filter.h"
#include "core/storage/cellar_file.h"
#include "core/storage/cellar_records.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/cellar_side_files.h"
#include "core/storage/cellar_store.h"
#include "core/storage/cellar_wine_lines.h"
#include "core/storage/rule_csv.h"
#include "core/storage/rule_or_report.h"
#include "core/storage/target_places.h"
#include "core/storage/transaction_log.h"
#include "core/storage/undo.h"
#include "core/storage/wine_clipboard.h"
#include "core/text/csv_codec.h"
#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/number_routines.h"
#include "core/text/run_log.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"
#include "platform/atomic_file.h"

namespace {

constexpr int kIdRuleAction = 4001;
constexpr int kMainItems = 8;
constexpr int kReportColumnsItem = 4;
constexpr const char *kCRLF = "\r\n";

// ---- Module state ----

struct TRuleEngineState {
  bool running = false;  // a run is in progress: events raised meanwhile run no rules
  int removed = 0;
  std::string lastAction;  // what the last run did with the wine
  TStringList working;
  TStringList names;
  TRuleEngineHooks hooks;
};

TRuleEngineState &state() {
  static TRuleEngineState s;
  return s;
}

TStringList listOf(std::initializer_list<std::string> items) {
  TStringList list;
  for (const std::string &item : items) list.Add(item);
  return list;
}

TStringList paddedMainItems(const std::string &line) {
  TStringList main = CsvSplit(line);
  while (main.Count() < kMainItems) main.Add("");
  return main;
}

// The built-in reports' own columns, for a report part that has none.
const char *builtInColumns(const std::string &name) {
  static const struct {
    const char *name;
    const char *columns;
  } table[] = {
      {"[ Rack Contents ]", "Rack Name,Rack Column,Rack Row,Vintage,Winery,Label,Variety"},
      {"[ Menu ]", "Wine Name,Region"},
      {"[ Inventory Check ]", "Stock,Vintage,Winery,Label,Variety"},
      {"[ Inventory Value ]", "Stock,Price,Value,Vintage,Winery,Label,Variety"},
      {"[ Tag Inventory ]", "Tag,Vintage,Peak,Merit,Value,Winery,Label,Variety,Region"},
      {"[ Wines Added ]", "Stock,Vintage,Winery,Label,Variety"},
      {"[ Wines Tapveled ]", "Stock,Vintage,Winery,Label,Variety"},
      {"[ Tags Not Yet Printed ]", "Tag,Vintage,Peak,Merit,Value,Winery,Label,Variety,Region"},
  };
  for (const auto &entry : table)
    if (name == entry.name) return entry.columns;
  return nullptr;
}

bool fileExists(const std::string &path) {
  return !path.empty() && QFileInfo(QString::fromStdString(path)).isFile();
}

// A rule's target cellar is made when the rule first writes to it, in its
// folder when that exists; true when the target is there now.
bool createTarget(const std::string &target) {
  if (!QFileInfo(QString::fromStdString(IOCellarFolder(target))).isDir()) return false;
  LogLine("Rules: Create Empty " + target);
  if (!IOCellarCreateEmptyCellar(target) || !fileExists(target)) return false;
  LogLine("Rules: Created " + target);
  return true;
}

// The open cellar written out; true when nothing is left unsaved.
bool saveOpenCellar() {
  IOCellarFlushDirtyRecord();
  return IOCellarSave(true) && !CellarStore().IsChanged;
}

// The source cellar open again after a rule opened another one.
void returnToSource(const std::string &source) {
  const TCellarStore &store = CellarStore();
  if (store.IsOpen && store.sCellarFileName == source) return;
  if (store.IsOpen) saveOpenCellar();
  IOCellarEnsureOpen(source);
}

// ---- The wine before the event ----

bool sameWine(const TCellar &a, const TCellar &b) {
  return CellarWineNameWithUserFields(a) == CellarWineNameWithUserFields(b) &&
         a.Wine.iVintage == b.Wine.iVintage;
}

// Where the wine as it was before the event came from.
enum class TBeforeSource { None, Write, Snapshot };

// The wine as it was before the change that raised the event. The write that
// raised it left its before-image pending in the transaction log; that image
// is taken when its after-image is this wine as stored now. Otherwise the undo
// snapshot stands for it, when it was taken of this record in this cellar.
// A snapshot of another wine would make a plain change look like bottles
// taken out or added, and move or copy them a second time.
TBeforeSource wineBeforeEvent(const TCellar &after, int recordNumber, TCellar &before) {
  TListRecord pendingBefore;
  TListRecord pendingAfter;
  if (LogPendingImages(pendingBefore, pendingAfter)) {
    TCellar written;
    ToOldRecord(pendingAfter, written);
    if (sameWine(written, after) && written.Data.nwStock == after.Data.nwStock) {
      ToOldRecord(pendingBefore, before);
      return TBeforeSource::Write;
    }
  }
  TCellar snapshot;
  UndoGetRecord(snapshot);
  const std::string openCellar = IOCellarBaseName(CellarStore().sCellarFileName);
  if (UndoState().Record.sCellarName != openCellar || snapshot.wRecordNumber != recordNumber ||
      IOCellarWineName(snapshot).empty())
    return TBeforeSource::None;
  before = snapshot;
  return TBeforeSource::Snapshot;
}

int stockOf(const TCellar &record) { return std::max<int>(0, record.Data.nwStock); }

// ---- One run ----

struct TRuleRun {
  std::string event;
  std::string source;
  int recordNumber = 0;
  TCellar after = BlankRecord();
  TCellar before = BlankRecord();
  TBeforeSource beforeSource = TBeforeSource::None;
  bool hasBefore() const { return beforeSource != TBeforeSource::None; }
};

// One bottle's entries in the four per-bottle lists, as stored.
struct TBottle {
  std::string tag, rackName, rackCol, rackRow;
};

std::vector<TBottle> bottlesOf(const TCellar &record) {
  const TCellarData &d = record.Data;
  const TStringList tags = CellarSplitBottleList(d.sTags);
  const TStringList names = CellarSplitBottleList(d.sRackNames);
  const TStringList cols = CellarSplitBottleList(d.sRackCols);
  const TStringList rows = CellarSplitBottleList(d.sRackRows);
  std::vector<TBottle> bottles;
  for (int b = 0; b < stockOf(record); ++b)
    bottles.push_back(
        {StrListGet(b, tags), StrListGet(b, names), StrListGet(b, cols), StrListGet(b, rows)});
  return bottles;
}

bool isBlank(const std::string &text) { return trimBlanks(text).empty(); }

bool samePlace(const TBottle &a, const TBottle &b) {
  return a.rackName == b.rackName && a.rackCol == b.rackCol && a.rackRow == b.rackRow;
}

// The bottles of before that after no longer has, in their order. A bottle
// of after takes away the bottle of before with its tag (ignoring case); an
// untagged one takes away an untagged bottle, one at its rack place first. A
// tagged bottle that stands at the place of an untagged one of before is that
// bottle: the take-out passed the wine's only tag on to it (TagTakeOutBottle),
// and the tagged bottle of before is the one that left.
std::vector<TBottle> bottlesTakenOut(const TCellar &before, const TCellar &after) {
  std::vector<TBottle> remaining = bottlesOf(before);
  std::vector<bool> kept(remaining.size(), false);
  const auto keep = [&](const auto &matches) {
    for (size_t i = 0; i < remaining.size(); ++i) {
      if (kept[i] || !matches(remaining[i])) continue;
      kept[i] = true;
      return true;
    }
    return false;
  };
  for (const TBottle &bottle : bottlesOf(after)) {
    const bool placed = !isBlank(bottle.rackName + bottle.rackCol + bottle.rackRow);
    if (!isBlank(bottle.tag)) {
      if (keep([&](const TBottle &b) {
            return AnsiSameText(b.tag, bottle.tag) && samePlace(b, bottle);
          }))
        continue;
      if (placed && keep([&](const TBottle &b) { return isBlank(b.tag) && samePlace(b, bottle); }))
        continue;
      keep([&](const TBottle &b) { return AnsiSameText(b.tag, bottle.tag); });
      continue;
    }
    if (keep([&](const TBottle &b) { return isBlank(b.tag) && samePlace(b, bottle); })) continue;
    keep([](const TBottle &b) { return isBlank(b.tag); });
  }
  std::vector<TBottle> taken;
  for (size_t i = 0; i < remaining.size(); ++i)
    if (!kept[i]) taken.push_back(remaining[i]);
  return taken;
}

void setBottles(TCellar &record, const std::vector<TBottle> &bottles) {
  TStringList tags, names, cols, rows;
  for (const TBottle &b : bottles) {
    tags.Add(b.tag);
    names.Add(b.rackName);
    cols.Add(b.rackCol);
    rows.Add(b.rackRow);
  }
  TCellarData &d = record.Data;
  d.sTags = CellarJoinBottleList(tags);
  d.sRackNames = CellarJoinBottleList(names);
  d.sRackCols = CellarJoinBottleList(cols);
  d.sRackRows = CellarJoinBottleList(rows);
  d.sFirstTag = tags.Empty() ? std::string() : tags[0];
}

// Adds the wine to the open target and saves it; true when the target holds it.
// Its bottles keep only the places the target has free. The rule runs behind
// another command: the run log says so, no box interrupts that command.
bool addToTarget(const std::string &target, TCellar wine) {
  const int unplaced = TTargetPlaces(target).TakePlaces(wine, stockOf(wine));
  if (unplaced > 0)
    LogLine("RulePerformAction: " + std::to_string(unplaced) + " bottle(s) arrived in " + target +
            " without a rack location");
  if (IOCellarAddOrMergeWine(target, wine) < 1) return false;
  return saveOpenCellar();
}

// "Copy wine": the wine without its tags. On "Added" only the bottles this
// event added go: copying the whole stock again would count the bottles of
// every earlier addition twice.
bool copyWine(const TRuleRun &run, const std::string &target) {
  TCellar wine = run.after;
  if (run.event == "Added") {
    // The snapshot of an addition is taken after it: only the write's own
    // before-image tells how many bottles came.
    const int added = run.beforeSource == TBeforeSource::Write
                          ? stockOf(run.after) - stockOf(run.before)
                          : stockOf(run.after);
    if (added <= 0) {
      LogLine("RulePerformAction: no bottles were added, nothing to copy");
      return false;
    }
    // The new bottles are the last ones of the record.
    std::vector<TBottle> bottles = bottlesOf(run.after);
    bottles.erase(bottles.begin(), bottles.end() - added);
    setBottles(wine, bottles);
    wine.Data.nwStock = static_cast<int16_t>(added);
  }
  wine.Data.sTags.clear();
  wine.Data.sFirstTag.clear();
  wine.Data.sModified = wine.Data.sPurchased;
  return addToTarget(target, wine);
}

// "Move wine" on "Tapveled": the bottles taken out, each with its tag and
// rack place, go to the target; the record follows when its last bottle went.
bool moveTakenOutBottles(const TRuleRun &run, const std::string &target, bool &deleteSource) {
  const int count = std::max(0, stockOf(run.before) - stockOf(run.after));
  std::vector<TBottle> taken = bottlesTakenOut(run.before, run.after);
  if (static_cast<int>(taken.size()) > count) taken.resize(static_cast<size_t>(count));
  TCellar moved = run.after;
  setBottles(moved, taken);
  moved.Data.nwStock = static_cast<int16_t>(count);
  moved.Data.sModified = moved.Data.sPurchased;
  deleteSource = stockOf(run.after) == 0;
  return addToTarget(target, moved);
}

// "Move wine" on the other events: the transfer between cellars moves the
// whole stock. On "Deleted" the caller deletes the record afterwards.
bool moveByTransfer(const TRuleRun &run, const std::string &target, bool &deleteSource) {
  returnToSource(run.source);
  TRuleTransfer transfer;
  transfer.Target = target;
  transfer.Source = run.source;
  transfer.Wine = run.after;
  transfer.Filter = BlankFilter();
  transfer.Filter.Wine = run.after.Wine;
  transfer.Filter.Data = run.after.Data;
  transfer.RecordNumber = run.recordNumber;
  // The record about to be deleted is the wine that leaves.
  if (run.event == "Deleted") transfer.SourceRecord = run.after;
  const bool moved = state().hooks.transfer(transfer);
  returnToSource(run.source);
  if (moved && run.event == "Deleted") saveOpenCellar();
  deleteSource = run.event != "Deleted";
  return moved;
}

bool needsTransfer(const std::string &event) { return event != "Tapveled"; }

// ---- The note of a move under way ----
//
// A move writes the wine into the target and saves it first, and takes the
// record out of the source only afterwards: a program killed between the two
// leaves the wine in both cellars. The move is noted in the work folder
// until the source is saved without the wine; the next opening of the source
// finishes it (RuleFinishInterruptedMove).

struct TMoveNote {
  std::string Source;
  std::string Target;
  int Record = 0;
  std::string Key;       // the wine's key (names, vintage, user fields)
  int TargetBefore = 0;  // the target's stock of the wine before the move
  int Moved = 0;         // the bottles the move puts into the target
};

std::string moveNoteFile() { return Ini().TEMP_DIR + "Rule Move.csv"; }

void writeMoveNote(const TMoveNote &note) {
  TStringList items;
  for (const std::string &item : {note.Source, note.Target, std::to_string(note.Record), note.Key,
                                  std::to_string(note.TargetBefore), std::to_string(note.Moved)})
    items.Add(item);
  if (!AtomicWriteFile(moveNoteFile(), CsvJoin(items) + "\r\n"))
    LogLine("Rules: the move could not be noted in " + moveNoteFile());
}

bool readMoveNote(TMoveNote &note) {
  std::string text;
  if (!fileExists(moveNoteFile()) || !ReadWholeFile(moveNoteFile(), text)) return false;
  const TStringList items = CsvSplit(trimBlanks(text));
  if (items.Count() < 6) return false;
  note = {items[0],
          items[1],
          StrToIntTolerant(items[2]),
          items[3],
          StrToIntTolerant(items[4]),
          StrToIntTolerant(items[5])};
  return true;
}

void dropMoveNote() { QFile::remove(QString::fromStdString(moveNoteFile())); }

// The stock of the wine of that key in the open cellar.
int openCellarStockOf(const std::string &key) {
  int stock = 0;
  const int count = IOCellarRecordCount();
  for (int i = 1; i <= count; ++i) {
    TCellar record;
    IOCellarReadRecordBrief({}, record, i);
    if (StrSameText(CellarWineNameWithUserFields(record), key)) stock += stockOf(record);
  }
  return stock;
}

// The stock of the wine of that key in a cellar file that is not open, read
// from its wine lines as the opening reads them; false when the file cannot
// be read.
bool fileStockOf(const std::string &file, const std::string &key, int &stock) {
  stock = 0;
  TStringList lines;
  if (!fileExists(file) || !IOCellarReadWineLines(file, lines, nullptr)) return false;
  for (int i = 1; i < lines.Count(); ++i) {
    TListRecord wine;
    wine.CsvToList(lines[i]);
    TCellar record;
    ToOldRecord(wine, record);
    if (StrSameText(CellarWineNameWithUserFields(record), key)) stock += stockOf(record);
  }
  return true;
}

// Restores the undo when the action ends, however it ends.
class TUndoSuspension {
 public:
  TUndoSuspension() { UndoSuspend(true); }
  ~TUndoSuspension() { UndoSuspend(false); }
  TUndoSuspension(const TUndoSuspension &) = delete;
  TUndoSuspension &operator=(const TUndoSuspension &) = delete;
};

// The action of the rule that passed every test; answers the number of the
// record it deleted from the open cellar, else 0.
int RulePerformAction(const TRuleRun &run, const TRuleParts &rule, const std::string &name) {
  const std::string &target = rule.TargetCellar;
  const bool copy = AnsiFindText(rule.Action, "Copy wine") == 0;
  const bool move = !copy && AnsiFindText(rule.Action, "Move ") == 0;
  if (!copy && !move) {
    LogLine("Rule " + name + ": no action \"" + rule.Action + "\"");
    return 0;
  }
  if (move && needsTransfer(run.event) && !state().hooks.transfer) {
    LogLine("Rule " + name + ": no transfer between cellars in this program; nothing moved");
    return 0;
  }
  LogLine("> RulePerformAction " + name + " " + rule.Action + " " + target);
  bool done = false;
  bool deleteSource = false;
  bool noted = false;
  {
    TUndoSuspension suspended;
    // The store holds one cellar at a time: the source is written out before
    // the target is opened, and the window's pages wait for it meanwhile.
    TCellarSetAsideScope aside;
    if (!saveOpenCellar()) {
      LogLine("Rule " + name + ": the cellar could not be saved; nothing was done");
      return 0;
    }
    const bool opened = IOCellarEnsureOpen(target);
    if (!opened || IOCellarRecordCount(target) > kRuleTargetRecordLimit) {
      LogLine("Rule " + name + ": " + target +
              (opened ? " is full; nothing was done" : " cannot be opened; nothing was done"));
      returnToSource(run.source);
      return 0;
    }
    // A move that takes the record out of the source afterwards is noted
    // until the source is saved without it.
    const bool takesRecord =
        move && (run.event == "Tapveled" ? stockOf(run.after) == 0 : run.event != "Deleted");
    if (takesRecord) {
      const std::string key = CellarWineNameWithUserFields(run.after);
      const int moved = run.event == "Tapveled"
                            ? std::max(0, stockOf(run.before) - stockOf(run.after))
                            : stockOf(run.after);
      writeMoveNote({run.source, target, run.recordNumber, key, openCellarStockOf(key), moved});
      noted = true;
    }
    if (copy) {
      done = copyWine(run, target);
    } else if (run.event == "Tapveled") {
      done = moveTakenOutBottles(run, target, deleteSource);
    } else {
      done = moveByTransfer(run, target, deleteSource);
    }
    returnToSource(run.source);
  }
  if (!done) {
    if (noted) dropMoveNote();
    LogLine("Rule " + name + ": " + target + " did not take the wine; it stays in " + run.source);
    return 0;
  }
  state().lastAction = (copy ? "copied to " : "moved to ") + target;
  int removed = 0;
  if (deleteSource) {
    if (IOCellarDeleteRecord(run.after, run.recordNumber, true)) {
      removed = run.recordNumber;
      // The wine is in one cellar once the source is saved without it.
      saveOpenCellar();
    } else {
      LogLine("Rule " + name + ": record " + std::to_string(run.recordNumber) +
              " is no longer the wine moved; it was not deleted");
    }
  }
  if (noted && !CellarStore().IsChanged) dropMoveNote();
  // Undoing the event now would bring back bottles that are in the target.
  if (move) UndoCantUndo();
  LogLine("< RulePerformAction " + name);
  return removed;
}

void addRuleName(const std::string &name) {
  if (name.empty()) return;
  TStringList &names = state().names;
  for (const std::string &known : names)
    if (AnsiSameText(known, name)) return;
  names.Add(name);
  names.Sort();
}

// The folder of a path, cleaned, for comparing folders.
QString cleanFolder(const std::string &path) {
  return QDir::cleanPath(QString::fromStdString(IOCellarFolder(path)));
}

}  // namespace

// ---- The target of a rule ----

bool RuleIsSameCellarFile(const std::string &a, const std::string &b) {
  if (AnsiSameText(a, b)) return true;
  const QFileInfo first(QString::fromStdString(a));
  const QFileInfo second(QString::fromStdString(b));
  return first.exists() && second.exists() &&
         first.canonicalFilePath() == second.canonicalFilePath();
}

std::string RuleFullCellarPath(const std::string &typed) {
  const std::string path = trimmed(typed);
  const bool windows = path.find('\\') != std::string::npos || (path.size() > 1 && path[1] == ':');
  if (path.empty() || path.front() == '/' || windows) return path;
  return IOCellarDefaultFolder() + path;
}

bool RuleIsCellarFileName(const std::string &path) {
  return path.size() > 4 && AnsiSameText(path.substr(path.size() - 4), ".clr");
}

// ---- Start-up ----

void RuleEnsureHeadings() {
  TIniGlobals &ini = Ini();
  if (ini.inisRuleList.Empty() || ini.inisRuleList[0] != kRuleHeadingLine)
    ini.inisRuleList.Insert(0, kRuleHeadingLine);
  // The "[ Heading ]" definition is the heading: it is a definition line like
  // every other, so the dialog and the print read it in the same way. An
  // older heading is replaced, never left standing as a second one.
  TStringList &reports = ini.inisReportList;
  for (int i = reports.Count() - 1; i >= 0; --i)
    if (reports[i] == kRuleOldReportHeadingLine) reports.Delete(i);
  const std::string reportHeading = ReportHeadingLine();
  if (reports.Empty() || reports[0] != reportHeading) reports.Insert(0, reportHeading);
}

std::string RulePreviousWinesLine(const std::string &targetCellar) {
  const std::string filter = CsvJoin(listOf({CsvJoin(listOf({"Stock", "=", "0", "And"}))}));
  return CsvJoin(listOf({kRulePreviousWines, "N", filter, CsvJoin(listOf({"Tapveled", ""})),
                         CsvJoin(listOf({"Move wine", targetCellar})), "", "---"}));
}

void InitRules() {
  TIniGlobals &ini = Ini();
  RuleEnsureHeadings();
  const std::string target = IOCellarDefaultFolder() + kRulePreviousWinesFile;
  bool present = false;
  for (const std::string &line : ini.inisRuleList) {
    if (AnsiSameText(CsvItem(0, line), kRulePreviousWines)) present = true;
  }
  // The target cellar itself is made when the rule first moves a wine into
  // it (RuleAction): a start, or a cellar opened from another folder, makes
  // no file of its own.
  if (!present) ini.inisRuleList.Add(RulePreviousWinesLine(target));
}

// ---- Definition lines ----

bool RuleSplitRuleCsv(const std::string &line, std::string &filter, std::string &event,
                      std::string &action, std::string &report) {
  const TStringList main = paddedMainItems(line);
  filter = main[2];
  event = main[3];
  action = main[4];
  report = main[7];
  TStringList parts = CsvSplit(report);
  if (StrListGet(0, parts).find("Report") != std::string::npos &&
      StrListItem(kReportColumnsItem, parts).empty()) {
    TStringList columns;
    if (const char *fixed = builtInColumns(main[0])) {
      columns = CsvSplit(fixed);
    } else {
      for (const std::string &column : Ini().inisCellarColumnList)
        if (!isBlank(column)) columns.Add(column);
    }
    StrListPut(CsvJoin(columns), kReportColumnsItem, parts);
    report = CsvJoin(parts);
  }
  return main[1] == "Y";
}

bool RuleParseRule(const std::string &line, TWineFilter &filter, TRuleParts &parts) {
  std::string criteria, event, action;
  parts.Enabled = RuleSplitRuleCsv(line, criteria, event, action, parts.Report);
  CsvSplit(criteria, parts.Criteria);
  filter = BlankFilter();
  filter.Criteria = &parts.Criteria;
  const TStringList eventItems = CsvSplit(event);
  parts.Event = StrListItem(0, eventItems);
  parts.EventCellar = StrListItem(1, eventItems);
  const TStringList actionItems = CsvSplit(action);
  parts.Action = StrListItem(0, actionItems);
  parts.TargetCellar = StrListItem(1, actionItems);
  return parts.Enabled;
}

std::string RuleGetReportCsv(const std::string &line) {
  LogLine("Rule= " + line);
  std::string filter, event, action, report;
  RuleSplitRuleCsv(line, filter, event, action, report);
  return report;
}

std::string RuleGetReportType(const std::string &line) {
  return RuleCsvGetItem(kRuleCsvReportBase, line);
}

std::string RuleGetReportSortCsv(const std::string &line) {
  LogLine("Rule= " + line);
  return RuleCsvGetItem(kRuleCsvReportBase + 5, line);
}

std::string RuleCsvName(const std::string &line) { return line.empty() ? "" : CsvItem(0, line); }

std::string RuleFindRule(const std::string &name, const TStringList &list) {
  std::string found;
  for (const std::string &line : list)
    if (RuleCsvName(line) == name) found = line;
  return found;
}

// ---- Running the rules ----

TStringList &RuleWorkingList() { return state().working; }
TStringList &RuleNameSet() { return state().names; }
int &RuleRemovedRecordNumber() { return state().removed; }
std::string &RuleLastAction() { return state().lastAction; }
TRuleEngineHooks &RuleEngineHooks() { return state().hooks; }
void ResetRuleEngine() { state() = TRuleEngineState{}; }

int RuleAction(const std::string &event, int recordNumber) {
  TRuleEngineState &s = state();
  CellarClearFoodMatchCache();
  s.removed = 0;
  if (!s.running) s.lastAction.clear();
  LogLine("RuleAction " + event + " " + std::to_string(recordNumber));
  if (s.running) return 0;
  s.running = true;
  struct TRunningFlag {
    ~TRunningFlag() { state().running = false; }
  } runningFlag;
  TCellarBusyScope busy(kIdRuleAction);

  const TCellarStore &store = CellarStore();
  if (!store.IsOpen || store.ClipboardMode || recordNumber < 1 ||
      recordNumber > IOCellarRecordCount())
    return 0;
  TRuleRun run;
  run.event = event;
  run.source = store.sCellarFileName;
  run.recordNumber = recordNumber;
  LogLine("> ReadRecord(2) RuleAction Modified");
  IOCellarReadRecord({}, run.after, recordNumber);
  run.beforeSource = wineBeforeEvent(run.after, recordNumber, run.before);
  LogLine("< ReadRecord(2) RuleAction Modified");

  // Taking out and changing are told apart from the wine before the change.
  if ((event == "Modified" || event == "Tapveled") && !run.hasBefore()) return 0;
  if (event == "Modified") {
    if (stockOf(run.before) > stockOf(run.after)) run.event = "Tapveled";
    if (stockOf(run.before) < stockOf(run.after)) run.event = "Added";
  }

  s.working = Ini().inisRuleList;
  for (int i = 1; i < s.working.Count(); ++i) addRuleName(RuleCsvName(s.working[i]));

  const TStringList names = s.names;
  for (const std::string &name : names) {
    const std::string line = RuleFindRule(name, s.working);
    TWineFilter filter;
    TRuleParts rule;
    if (!RuleParseRule(line, filter, rule)) continue;
    // A rule stored with a bare cellar name means a cellar of the cellars'
    // folder, never a file in whatever folder the program runs in.
    rule.EventCellar = RuleFullCellarPath(rule.EventCellar);
    rule.TargetCellar = RuleFullCellarPath(rule.TargetCellar);
    if (!rule.EventCellar.empty() && !RuleIsSameCellarFile(rule.EventCellar, run.source)) continue;
    const std::string &target = rule.TargetCellar;
    if (target.empty() || rule.Action.empty() || AnsiSameText(target, run.source)) continue;
    if (rule.Event != run.event) continue;
    // The criteria decide alone: a "Stock" criterion means what it says.
    TCellar candidate = run.after;
    if (!CellarIsFilterMatch(candidate, filter, false, true, true, false)) continue;
    // Another name of the open cellar (a link, another spelling of its folder).
    if (RuleIsSameCellarFile(target, run.source)) continue;
    // A rule moves wines into cellar files only, never into another kind of file.
    if (!RuleIsCellarFileName(target)) {
      LogLine("Rule " + name + ": " + target + " is not a cellar file");
      continue;
    }
    if (!fileExists(target) && !createTarget(target)) {
      ConfirmMessage(target + " specified in " + name + " does not exist" + kCRLF + kCRLF +
                     "Rule " + name + " aborted");
      break;
    }
    s.removed = RulePerformAction(run, rule, name);
    returnToSource(run.source);
    break;
  }
  return s.removed;
}

void RuleFinishInterruptedMove(const std::string &cellar) {
  TMoveNote note;
  if (!readMoveNote(note) || !RuleIsSameCellarFile(note.Source, cellar)) return;
  // A cellar that is only read cannot lose the record: the note waits for an
  // opening that can.
  const TCellarStore &store = CellarStore();
  if (!store.IsOpen || IOCellarIsReadOnly()) return;
  int held = 0;
  const bool readable = fileStockOf(note.Target, note.Key, held);
  if (!readable || held < note.TargetBefore + note.Moved) {
    // The target never took the wine: the source keeps it, as if no rule had run.
    LogLineFlush("Rules: the move of " + note.Key + " into " + note.Target +
                 " was interrupted before the wine got there; it stays in " + note.Source);
    dropMoveNote();
    return;
  }
  // The target holds the wine: the source's record goes, as the move would
  // have taken it: the record of the note when it is still that wine, else
  // the first record of the wine left with no bottles or the bottles moved.
  const auto isWine = [&note](int index, TCellar &record) {
    return index >= 1 && index <= IOCellarRecordCount() && IOCellarReadRecord({}, record, index) &&
           StrSameText(CellarWineNameWithUserFields(record), note.Key);
  };
  TCellar record;
  int index = isWine(note.Record, record) ? note.Record : 0;
  for (int i = 1; index == 0 && i <= IOCellarRecordCount(); ++i)
    if (isWine(i, record) && (stockOf(record) == 0 || stockOf(record) == note.Moved)) index = i;
  if (index > 0 && IOCellarDeleteRecord(record, index, false)) {
    LogLineFlush("Rules: the move of " + note.Key + " into " + note.Target +
                 " was interrupted; finished now: its record " + std::to_string(index) +
                 " has been removed from " + note.Source);
    if (!saveOpenCellar()) return;  // the note stays for the next opening
  } else {
    LogLine("Rules: the interrupted move of " + note.Key + " left nothing in " + note.Source);
  }
  dropMoveNote();
}

// ---- Rules from another cellar file ----

void RuleAdoptRestoredRules(const TStringList &rules, const std::string &restoredCellar) {
  std::vector<QString> folders = {QDir::cleanPath(QString::fromStdString(IOCellarDefaultFolder()))};
  if (!restoredCellar.empty()) folders.push_back(cleanFolder(restoredCellar));
  for (const std::string &recent : Ini().inisRecentFileList)
    if (!recent.empty()) folders.push_back(cleanFolder(recent));
  const auto local = [&folders](const std::string &target) {
    return RuleIsCellarFileName(target) &&
           std::find(folders.begin(), folders.end(), cleanFolder(target)) != folders.end();
  };

  // Every line is looked at: a list without its heading gets one in front at
  // the next start, and its first line then runs as a rule.
  TStringList adopted = rules;
  std::string disabled;
  for (int i = 0; i < adopted.Count(); ++i) {
    TWineFilter filter;
    TRuleParts rule;
    if (!RuleParseRule(adopted[i], filter, rule) || rule.TargetCellar.empty() ||
        local(rule.TargetCellar))
      continue;
    adopted[i] = RuleCsvSetItem(1, adopted[i], "N");
    disabled += std::string(kCRLF) + RuleCsvName(adopted[i]);
    LogLine("Rules: disabled " + RuleCsvName(adopted[i]) + ", its target " + rule.TargetCellar +
            " is outside the cellar folders");
  }
  Ini().inisRuleList = adopted;
  if (!disabled.empty())
    ConfirmMessage(std::string("These rules came with the restored cellar and move or copy wines "
                               "into cellars outside your cellar folders. They have been "
                               "disabled:") +
                   kCRLF + disabled);
}
