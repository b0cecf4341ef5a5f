#include "core/storage/record_sort.h"

#include <algorithm>
#include <vector>

#include "core/model/field_ids.h"
#include "core/model/page_records.h"
#include "core/storage/cellar_file.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/cellar_store.h"
#include "core/storage/sort_keys.h"
#include "core/storage/undo.h"
#include "core/text/csv_codec.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/message_table.h"
#include "core/text/number_routines.h"
#include "core/text/run_log.h"
#include "core/text/text_routines.h"
#include "platform/app_locale.h"

namespace {

// IOCellarSort's id among the holders of the save/sort semaphore.
constexpr int kSortSemaphoreId = 9;
constexpr int kRecordDigits = 4;
constexpr int kBottleDigits = 4;
// "Cannot sort - Cellar Sort or Save currently in progress".
constexpr int kSortBusyMessage = 86;

void progressStart(int maximum) {
  if (const auto &hook = RecordSortNeighbours().progressStart)
    hook(kSortProgressJob, 1, maximum, "Sorting", "Sorting Records");
}

void progressStep() {
  if (const auto &hook = RecordSortNeighbours().progressStep) hook(kSortProgressJob);
}

void progressEnd() {
  if (const auto &hook = RecordSortNeighbours().progressEnd) hook(kSortProgressJob);
}

// What a kept key text depends on besides the wine: the money setting and the
// locale's numbers and dates. Kept texts made under another are worked out anew.
std::string keyTextContext() {
  const TAppLocale &locale = AppLocale();
  std::string context = Ini().inisHideDecimalsAbove;
  context += '\x01';
  context += locale.ShortDateFormat;
  context += {locale.DecimalSeparator, locale.ThousandSeparator, locale.DateSeparator};
  for (const std::string &month : locale.ShortMonthNames) context += '\x01' + month;
  for (const std::string &month : locale.LongMonthNames) context += '\x01' + month;
  return context;
}

// The key text of the field, from the wine's parsed line when it keeps one.
const std::string &keyText(TParsedWineLine *parsed, const TCellar &record, int xID, int bottle,
                           std::string &scratch) {
  if (parsed == nullptr || bottle != 0 || !CellarSortKeyTextIsOwn(xID)) {
    scratch = CellarSortKeyText(record, xID, bottle);
    return scratch;
  }
  for (const auto &[id, text] : parsed->SortKeyTexts)
    if (id == xID) return text;
  parsed->SortKeyTexts.emplace_back(xID, CellarSortKeyText(record, xID, bottle));
  return parsed->SortKeyTexts.back().second;
}

std::string keyLine(const TCellar &record, TParsedWineLine *parsed, int bottle,
                    std::string_view direction, const TSortKeyIDs &keys) {
  std::string line;
  std::string scratch;
  for (int k = 0; k < kSortKeyCount; ++k) {
    const int xID = keys[static_cast<size_t>(k)];
    // A short direction text reads as ascending for the rest.
    const bool descending =
        static_cast<size_t>(k) < direction.size() && direction[static_cast<size_t>(k)] != ' ';
    if (xID >= 0) line += encodeSortKey(keyText(parsed, record, xID, bottle, scratch), descending);
    line += ',';
  }
  return line;
}

// The order as record numbers old(1..N); empty unless it names every record
// 1..N exactly once, so that a damaged order never loses or doubles a line.
std::vector<int> permutationOf(const TStringList &order, int n) {
  std::vector<int> old(static_cast<size_t>(n) + 1, 0);
  std::vector<bool> seen(static_cast<size_t>(n) + 1, false);
  if (order.Count() != n) return {};
  for (int i = 1; i <= n; ++i) {
    const int r = StrToIntTolerant(order[i - 1]);
    if (r < 1 || r > n || seen[static_cast<size_t>(r)]) return {};
    seen[static_cast<size_t>(r)] = true;
    old[static_cast<size_t>(i)] = r;
  }
  return old;
}

// Keys made from names, dates of the wine and numbers only: a sort by these
// reads each wine briefly, without its notes, log and per-bottle lists. The
// dates named here are each kept in a column of its own; the dates of the last
// bottle added or taken out are not among them.
bool keysReadNoLongText(const TSortKeyIDs &keys) {
  static constexpr std::array kShortKeys = {
      xIDWinery,  xIDLabel,     xIDVariety,    xIDVintage,   xIDValue,     xIDPrice,
      xIDCountry, xIDRegion,    xID2005Region, xIDMerit,     xIDStock,     xIDPeak,
      xIDBest,    xIDPurchased, xIDModified,   xIDTasteNext, xIDHoldUntil, xIDDrinkBy};
  return std::all_of(keys.begin(), keys.end(), [](int id) {
    return id == -1 || std::find(kShortKeys.begin(), kShortKeys.end(), id) != kShortKeys.end();
  });
}

}  // namespace

TRecordSortNeighbours &RecordSortNeighbours() {
  static TRecordSortNeighbours neighbours;
  return neighbours;
}

TAccessSortOrder &AccessSortOrder() {
  static TAccessSortOrder order = [] {
    TAccessSortOrder o;
    for (size_t i = 0; i < o.Order.size(); ++i) o.Order[i] = static_cast<uint16_t>(i);
    return o;
  }();
  return order;
}

void CellarBuildSortOrder(const std::string &cellarFile, TCellar &work, bool perBottle,
                          TStringList &order, std::string_view direction, const TSortKeyIDs &keys) {
  LogLine("Sort order started");
  const int n = IOCellarRecordCount(cellarFile);
  std::vector<std::string> lines;
  lines.reserve(static_cast<size_t>(std::max(n, 0)));
  const bool brief = keysReadNoLongText(keys);
  // Kept key texts serve only the open cellar, and only under the context
  // they were made in.
  static std::string keptContext;
  const std::string context = keyTextContext();
  TCellarStore &store = CellarStore();
  if (context != keptContext) {
    for (TParsedWineLine &parsed : store.ParsedLines) parsed.SortKeyTexts.clear();
    keptContext = context;
  }
  const bool openCellar = cellarFile.empty() || cellarFile == store.sCellarFileName;
  for (int i = 1; i <= n; ++i) {
    if (brief) {
      IOCellarReadRecordBrief(cellarFile, work, i);
    } else {
      IOCellarReadRecord(cellarFile, work, i);
    }
    TParsedWineLine *parsed = openCellar ? IOCellarServedParsedLine(i) : nullptr;
    const int quantity = work.Data.nwStock;
    const std::string number = StrZeroPad(i, kRecordDigits);
    if (!perBottle || quantity == 0) {
      lines.push_back(keyLine(work, parsed, 0, direction, keys) + number);
    } else if (quantity > 0) {
      for (int b = 0; b < quantity; ++b)
        lines.push_back(keyLine(work, parsed, b, direction, keys) + number + "," +
                        StrZeroPad(b, kBottleDigits));
    }
  }
  // The caller's record ends as the last wine, whole, as after a full pass.
  if (brief && n >= 1) IOCellarReadRecord(cellarFile, work, n);
  LogLine("Sort list done");
  // Keys hold only digits and commas: plain byte order is the order they were built for.
  std::sort(lines.begin(), lines.end());
  order.Clear();
  for (const std::string &line : lines) {
    // Field 9 is the record number, field 10 the bottle.
    size_t at = 0;
    for (int k = 0; k < kSortKeyCount; ++k) at = line.find(',', at) + 1;
    std::string_view rest = std::string_view(line).substr(at);
    if (perBottle) {
      order.Add(rest.find(',') == std::string_view::npos ? std::string(rest) + ","
                                                         : std::string(rest));
    } else {
      order.Add(std::string(rest.substr(0, rest.find(','))));
    }
  }
  LogLine("Sort order done ");
}

void IOCellarSort(std::string_view direction, const TSortKeyIDs &keys) {
  LogLine("IOCellarSort");
  // A read-only cellar keeps its order: reordering would mark it changed and
  // ask for a save that must not happen.
  if (IOCellarIsReadOnly()) {
    LogLine("  IOCellarSort refused: Cellar is Read Only");
    return;
  }
  if (!CellarSaveOrSortSemaphoreTryAcquire(kSortSemaphoreId)) {
    // A sort the user asked for must not pass for done.
    LogLine("  IOCellarSort blocked by a save or sort");
    ConfirmMessage(MessageText(kSortBusyMessage));
    return;
  }
  LogLine("> ListSort");
  UndoCantUndo();
  IOCellarFlushDirtyRecord();
  TAccessSortOrder &state = AccessSortOrder();
  if (!state.SortRunning) {
    state.SortRunning = true;
    TCellarStore &store = CellarStore();
    IOCellarCorruptionCheck(false);
    TStringList order;
    TCellar work;
    CellarBuildSortOrder({}, work, false, order, direction, keys);
    LogLine("  ListSort sorted list created");
    const int n = IOCellarRecordCount();
    progressStart(3 * n);
    const std::vector<int> old = permutationOf(order, n);
    bool changed = false;
    for (int i = 1; i < static_cast<int>(old.size()); ++i)
      changed = changed || old[static_cast<size_t>(i)] != i;
    LogWriteBuffer();
    if (changed) {
      LogLine("  ListSort sorted Records start -----");
      if (store.Lines.Count() == n + 1) {
        for (int i = 0; i <= n; ++i) progressStep();
      } else {
        changed = false;
      }
      LogLine("  ListSort sorted Records end -----");
    }
    if (changed) {
      // The lines move into their new places in one step, between two pumps of
      // the progress steps, so a reader entering meanwhile sees either the old
      // order or the new one whole; the order is a permutation, so each line
      // is taken exactly once and none is copied.
      std::vector<std::string> &lines = store.Lines.Items();
      std::vector<std::string> sorted(lines.size());
      sorted[0] = std::move(lines[0]);
      for (int i = 1; i <= n; ++i)
        sorted[static_cast<size_t>(i)] =
            std::move(lines[static_cast<size_t>(old[static_cast<size_t>(i)])]);
      lines.swap(sorted);
      // The parsed lines follow their lines, so the next read of each wine
      // finds its record kept under its new place.
      std::vector<TParsedWineLine> &parsed = store.ParsedLines;
      if (parsed.size() == lines.size()) {
        std::vector<TParsedWineLine> moved(parsed.size());
        for (int i = 1; i <= n; ++i)
          moved[static_cast<size_t>(i)] =
              std::move(parsed[static_cast<size_t>(old[static_cast<size_t>(i)])]);
        parsed.swap(moved);
      }
      for (int i = 1; i <= n; ++i) {
        LogLine("  ListSort old to new " + StrFromInt(old[static_cast<size_t>(i)]) + " -> " +
                StrFromInt(i));
        progressStep();
      }
      LogWriteBuffer();
      CellarResetIDs();
      IOCellarSetModified();
    }
    state.SortRunning = false;
  }
  progressEnd();
  UndoCantUndo();
  PageRecords().CellarPageRecord.wRecordNumber = 0;
  LogLine("  Sort Check for Corruption");
  IOCellarCorruptionCheck(false);
  LogLine("< Sort");
  CellarSaveOrSortSemaphoreRelease();
}

void IOCellarAccessSETSortOrder(const std::string &cellarFile, TCellar &work,
                                std::string_view direction, const TSortKeyIDs &keys) {
  if (std::all_of(keys.begin(), keys.end(), [](int id) { return id == -1; })) return;
  LogLine("> IOCellarAccessSETSortOrder " + IniIDToFieldName(keys[0]) + " " +
          IniIDToFieldName(keys[1]) + " " + IniIDToFieldName(keys[2]));
  TStringList order;
  CellarBuildSortOrder(cellarFile, work, false, order, direction, keys);
  TAccessSortOrder &state = AccessSortOrder();
  for (int i = 1; i <= order.Count() && i < static_cast<int>(state.Order.size()); ++i)
    state.Order[static_cast<size_t>(i)] = static_cast<uint16_t>(StrToIntTolerant(order[i - 1]));
  LogLine("< IOCellarAccessSETSortOrder " + StrFromInt(state.Order[1]) + " " +
          StrFromInt(state.Order[2]) + " " + StrFromInt(state.Order[3]));
  state.Active = true;
}

void IOCellarAccessResetSortOrder() {
  TAccessSortOrder &state = AccessSortOrder();
  if (state.ResetBlocked) return;
  LogLine("IOCellarAccessResetSortOrder");
  for (size_t i = 0; i < state.Order.size(); ++i) state.Order[i] = static_cast<uint16_t>(i);
  state.Active = false;
}

void IOCellarAccessBlockResetSortOrder() {
  AccessSortOrder().ResetBlocked = true;
  LogLine("===== Block IOCellarAccessResetSortOrder");
}

void IOCellarAccessUnblockResetSortOrder() {
  AccessSortOrder().ResetBlocked = false;
  LogLine("==== Unblock IOCellarAccessResetSortOrder");
}

std::string SortItem(int n, const TStringList &request) {
  std::string item = StrListGet(n, request);
  return item == "Up" ? std::string() : item;
}

void SortDoTheSort(std::string_view apply, const TStringList &request) {
  if (apply.empty() || IOCellarIsReadOnly()) return;
  LogLine("SortDoTheSort " + CsvJoin(request));
  MainHourglassOn();
  const auto save = [] { IOCellarSave(true); };
  IOCellarFlushDirtyRecord();
  save();
  LogLine("> Sort");
  IOCellarCorruptionCheck(false);
  std::string direction;
  TSortKeyIDs keys;
  keys.fill(-1);
  for (int k = 1; k <= kSortRequestPairs; ++k) {
    direction += trimBlanks(SortItem(2 * k, request)).empty() ? ' ' : 'R';
    const std::string name = SortItem(2 * k - 1, request);
    keys[static_cast<size_t>(k - 1)] = name.empty() ? -1 : IniFieldNameToID(name);
  }
  IOCellarSort(direction, keys);
  IOCellarFlushDirtyRecord();
  save();
  LogLine("  Sorted");
  IOCellarCorruptionCheck(false);
  MainUpdateButtons();
  LogLine("< Sort");
  MainHourglassOff();
}
