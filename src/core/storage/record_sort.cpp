#include "core/storage/record_sort.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/model/field_ids.h"
#include "core/model/packed_filter.h"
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

// How many wines ahead a walk asks for what it reads of each wine.
constexpr int kPrefetchWines = 8;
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

// One item of a sort: a record (or one bottle of it) and where its key texts
// start in the arena of the sort.
struct SortEntry {
  // The first key's first bytes, as the order compares them: the cheap test
  // that settles most comparisons without reaching the texts.
  uint64_t prefix = 0;
  int record = 0;
  int bottle = -1;  // -1: the line of the whole record
  size_t firstText = 0;
};

// The key texts of every item, one after another, and where each ends.
struct SortTexts {
  std::string arena;
  // 0, then kSortKeyCount ends per item.
  std::vector<uint32_t> ends;
  std::string_view text(const SortEntry &entry, int key) const {
    const size_t at = entry.firstText + static_cast<size_t>(key);
    return std::string_view(arena).substr(ends[at], ends[at + 1] - ends[at]);
  }
};

bool isDescending(std::string_view direction, int key) {
  // A short direction text reads as ascending for the rest.
  return static_cast<size_t>(key) < direction.size() && direction[static_cast<size_t>(key)] != ' ';
}

// The order of two key texts that encodeSortKey's digits give when compared
// as bytes: the first differing byte decides (reversed when descending); a
// text that is the start of the other comes first in both directions, as its
// digits end at the comma that follows them.
int compareKeyTexts(std::string_view x, std::string_view y, bool descending) {
  const size_t common = std::min(x.size(), y.size());
  if (common > 0) {
    if (const int c = std::memcmp(x.data(), y.data(), common); c != 0)
      return (c < 0) != descending ? -1 : 1;
  }
  return x.size() < y.size() ? -1 : (x.size() > y.size() ? 1 : 0);
}

uint64_t prefixOf(std::string_view text, bool descending) {
  uint64_t prefix = 0;
  for (size_t i = 0; i < sizeof prefix; ++i) {
    // A missing byte is 0, below every byte: the shorter text first.
    uint64_t byte = 0;
    if (i < text.size()) {
      const auto c = static_cast<unsigned char>(text[i]);
      byte = descending ? 255U - c : c;
    }
    prefix = (prefix << 8) | byte;
  }
  return prefix;
}

// Record and bottle numbers end each line as four zero-padded digits (a longer
// number keeps its last four), compared as text.
bool numberTextLess(int a, int b, int width) {
  if (a >= 0 && b >= 0 && a < 10000 && b < 10000) return a < b;
  return StrZeroPad(a, width) < StrZeroPad(b, width);
}

// Keys made from names, dates of the wine and numbers only: a sort by these
// reads each wine briefly, without its notes, log and per-bottle lists.
bool keysReadNoLongText(const TSortKeyIDs &keys) {
  return std::all_of(keys.begin(), keys.end(),
                     [](int id) { return id == -1 || CellarFieldReadsNoLongText(id); });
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

namespace {

// The kept parsed line of wine i when its key texts can stand for a read of
// the wine: the line is unchanged since it was parsed (so the texts were
// worked out from the record a read gives now) and every key is among them.
const TParsedWineLine *keptKeyTexts(int i, const TSortKeyIDs &keys) {
  const TCellarStore &store = CellarStore();
  if (store.ClipboardMode || store.IsOpening || i == store.DirtyIndex ||
      static_cast<size_t>(i) >= store.ParsedLines.size() || i >= store.Lines.Count())
    return nullptr;
  const TParsedWineLine *kept = store.ParsedLines[static_cast<size_t>(i)].get();
  if (kept == nullptr) return nullptr;
  const TParsedWineLine &parsed = *kept;
  if (!parsed.Holds(store.Lines, i)) return nullptr;
  for (const int xID : keys) {
    if (xID < 0) continue;
    if (!CellarSortKeyTextIsOwn(xID)) return nullptr;
    if (std::none_of(parsed.SortKeyTexts.begin(), parsed.SortKeyTexts.end(),
                     [xID](const auto &kept) { return kept.first == xID; }))
      return nullptr;
  }
  return &parsed;
}

std::string_view keptText(const TParsedWineLine &parsed, int xID) {
  for (const auto &[id, text] : parsed.SortKeyTexts)
    if (id == xID) return text;
  return {};
}

// Every record (or bottle) of the cellar with its key texts, in sorted order.
// Keys are compared as texts in the order their encoded digits would give, so
// no key is encoded and no line is built.
std::vector<SortEntry> sortedEntries(const std::string &cellarFile, TCellar &work, bool perBottle,
                                     std::string_view direction, const TSortKeyIDs &keys) {
  LogLine("Sort order started");
  const int n = IOCellarRecordCount(cellarFile);
  std::vector<SortEntry> entries;
  entries.reserve(static_cast<size_t>(std::max(n, 0)));
  SortTexts texts;
  texts.ends.reserve(static_cast<size_t>(std::max(n, 0)) * kSortKeyCount + 1);
  texts.ends.push_back(0);
  const bool brief = keysReadNoLongText(keys);
  // Kept key texts serve only the open cellar, and only under the context
  // they were made in.
  static std::string keptContext;
  const std::string context = keyTextContext();
  TCellarStore &store = CellarStore();
  if (context != keptContext) {
    for (const auto &parsed : store.ParsedLines)
      if (parsed) parsed->SortKeyTexts.clear();
    keptContext = context;
  }
  const bool openCellar = cellarFile.empty() || cellarFile == store.sCellarFileName;
  const auto firstKey = std::find_if(keys.begin(), keys.end(), [](int id) { return id >= 0; });
  const int prefixKey = firstKey == keys.end() ? -1 : static_cast<int>(firstKey - keys.begin());
  std::string prefixScratch;
  const auto add = [&](int record, int bottle, auto &&textOf) {
    SortEntry entry;
    entry.record = record;
    entry.bottle = bottle;
    entry.firstText = texts.ends.size() - 1;
    for (int k = 0; k < kSortKeyCount; ++k) {
      const int xID = keys[static_cast<size_t>(k)];
      if (xID >= 0) texts.arena += textOf(xID);
      texts.ends.push_back(static_cast<uint32_t>(texts.arena.size()));
    }
    if (prefixKey >= 0)
      entry.prefix = prefixOf(texts.text(entry, prefixKey), isDescending(direction, prefixKey));
    entries.push_back(entry);
  };
  bool keptUsed = false;
  std::string scratch;
  for (int i = 1; i <= n; ++i) {
    if (openCellar && !perBottle) {
      IOCellarPrefetchParsedLine(i + 2 * kPrefetchWines, false);
      IOCellarPrefetchParsedLine(i + kPrefetchWines, true);
    }
    if (const TParsedWineLine *kept = openCellar && !perBottle ? keptKeyTexts(i, keys) : nullptr) {
      add(i, -1, [&](int xID) { return keptText(*kept, xID); });
      keptUsed = true;
      continue;
    }
    if (brief) {
      IOCellarReadRecordBrief(cellarFile, work, i);
    } else {
      IOCellarReadRecord(cellarFile, work, i);
    }
    TParsedWineLine *parsed = openCellar ? IOCellarServedParsedLine(i) : nullptr;
    const int quantity = work.Data.nwStock;
    if (!perBottle || quantity == 0) {
      add(i, -1, [&](int xID) { return std::string_view(keyText(parsed, work, xID, 0, scratch)); });
    } else if (quantity > 0) {
      for (int b = 0; b < quantity; ++b)
        add(i, b,
            [&](int xID) { return std::string_view(keyText(parsed, work, xID, b, scratch)); });
    }
  }
  // The caller's record ends as the last wine, whole, as after a full pass.
  if ((brief || keptUsed) && n >= 1) IOCellarReadRecord(cellarFile, work, n);
  LogLine("Sort list done");
  std::array<bool, kSortKeyCount> descending{};
  for (int k = 0; k < kSortKeyCount; ++k)
    descending[static_cast<size_t>(k)] = isDescending(direction, k);
  std::sort(entries.begin(), entries.end(), [&](const SortEntry &a, const SortEntry &b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    for (int k = 0; k < kSortKeyCount; ++k) {
      if (keys[static_cast<size_t>(k)] < 0) continue;
      if (const int c = compareKeyTexts(texts.text(a, k), texts.text(b, k),
                                        descending[static_cast<size_t>(k)]);
          c != 0)
        return c < 0;
    }
    if (a.record != b.record) return numberTextLess(a.record, b.record, kRecordDigits);
    return numberTextLess(a.bottle, b.bottle, kBottleDigits);
  });
  return entries;
}

// The order as record numbers old(1..N); empty unless it names every record
// 1..N exactly once, so that a damaged order never loses or doubles a line.
std::vector<int> permutationOf(const std::vector<SortEntry> &order, int n) {
  std::vector<int> old(static_cast<size_t>(n) + 1, 0);
  std::vector<bool> seen(static_cast<size_t>(n) + 1, false);
  if (static_cast<int>(order.size()) != n) return {};
  for (int i = 1; i <= n; ++i) {
    const int r = order[static_cast<size_t>(i - 1)].record;
    if (r < 1 || r > n || seen[static_cast<size_t>(r)]) return {};
    seen[static_cast<size_t>(r)] = true;
    old[static_cast<size_t>(i)] = r;
  }
  return old;
}

// Puts item old(i) at place i, following each cycle of the permutation, so
// every item is moved once and nothing is copied or made afresh.
template <typename T>
void permuteInPlace(std::vector<T> &items, const std::vector<int> &old) {
  std::vector<bool> placed(old.size(), false);
  for (size_t start = 1; start < old.size(); ++start) {
    if (placed[start] || old[start] == static_cast<int>(start)) continue;
    T held = std::move(items[start]);
    size_t at = start;
    while (true) {
      placed[at] = true;
      const auto from = static_cast<size_t>(old[at]);
      if (from == start) {
        items[at] = std::move(held);
        break;
      }
      items[at] = std::move(items[from]);
      at = from;
    }
  }
}

}  // namespace

void CellarBuildSortOrder(const std::string &cellarFile, TCellar &work, bool perBottle,
                          TStringList &order, std::string_view direction, const TSortKeyIDs &keys) {
  const std::vector<SortEntry> entries =
      sortedEntries(cellarFile, work, perBottle, direction, keys);
  order.Clear();
  for (const SortEntry &entry : entries) {
    std::string item = StrZeroPad(entry.record, kRecordDigits);
    if (perBottle) {
      item += ',';
      if (entry.bottle >= 0) item += StrZeroPad(entry.bottle, kBottleDigits);
    }
    order.Add(std::move(item));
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
    TCellar work;
    const std::vector<SortEntry> order = sortedEntries({}, work, false, direction, keys);
    LogLine("Sort order done ");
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
      store.Lines.Reorder(old);
      // The parsed lines follow their lines, so the next read of each wine
      // finds its record kept under its new place.
      if (store.ParsedLines.size() == old.size()) permuteInPlace(store.ParsedLines, old);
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
