#include "core/storage/record_sort.h"

#include <algorithm>
#include <cstring>
#include <utility>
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
// The sort's walk over the wines on the store's busy stack, for crash notes.
constexpr int kSortWalkCallId = 3141;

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

// One item of a sort: a record (or one bottle of it), the leading bytes of
// its keys as the order compares them, and the slot of its key texts.
constexpr size_t kPrefixWords = 3;
struct SortEntry {
  // The keys' leading bytes, one key after another (see prefixOf): the
  // cheap test that settles most comparisons without reaching the texts.
  std::array<uint64_t, kPrefixWords> prefix{};
  int record = 0;
  int bottle = -1;  // -1: the line of the whole record
  uint32_t slot = 0;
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

// The keys of a sort: which fields, in which direction, and what the
// entries' prefixes take of them.
struct SortKeys {
  std::vector<int> fieldIDs;  // the fields given, in key order
  std::vector<bool> descending;
  // Per key, the bytes every entry's text starts with: they decide nothing,
  // so the prefixes leave them out.
  std::vector<size_t> shared;
  // The prefixes hold the keys before this one (see prefixOf).
  size_t prefixKeys = 0;
};

constexpr size_t kPrefixBytes = kPrefixWords * sizeof(uint64_t);

// The entry's keys one after another, less their shared bytes, each byte as
// the order compares it (reversed when descending) and each text ended by a
// 0, cut after kPrefixBytes: comparing two prefixes as numbers gives the
// order of the keys' texts wherever they differ, as 0 is below every byte. A
// text byte that reads as 0 (0, or 255 descending) would pass for the end of
// its text: answers the first key that holds one within the prefix, so that
// the caller leaves that key and the ones after it out of every prefix.
size_t prefixOf(SortEntry &entry, const TSortKeyTexts &texts, const SortKeys &keys) {
  std::array<unsigned char, kPrefixBytes> bytes{};
  size_t at = 0;
  size_t unclear = keys.fieldIDs.size();
  for (size_t k = 0; k < keys.prefixKeys && at < kPrefixBytes; ++k) {
    const std::string_view text = texts.Text(entry.slot, k).substr(keys.shared[k]);
    const unsigned char flip = keys.descending[k] ? 255 : 0;
    const size_t take = std::min(text.size(), kPrefixBytes - at);
    for (size_t i = 0; i < take; ++i) {
      const auto byte = static_cast<unsigned char>(static_cast<unsigned char>(text[i]) ^ flip);
      if (byte == 0) unclear = std::min(unclear, k);
      bytes[at++] = byte;
    }
    if (at < kPrefixBytes) bytes[at++] = 0;
  }
  for (size_t w = 0; w < kPrefixWords; ++w) {
    uint64_t word = 0;
    for (size_t i = 0; i < sizeof(uint64_t); ++i) word = (word << 8) | bytes[w * 8 + i];
    entry.prefix[w] = word;
  }
  return unclear;
}

void fillPrefixes(std::vector<SortEntry> &entries, const TSortKeyTexts &texts, SortKeys &keys) {
  keys.shared.assign(keys.fieldIDs.size(), 0);
  if (!entries.empty()) {
    for (size_t k = 0; k < keys.fieldIDs.size(); ++k) {
      const std::string_view first = texts.Text(entries.front().slot, k);
      size_t shared = first.size();
      for (const SortEntry &entry : entries) {
        const std::string_view text = texts.Text(entry.slot, k);
        shared = std::min(shared, text.size());
        shared = static_cast<size_t>(std::mismatch(first.begin(),
                                                   first.begin() + static_cast<ptrdiff_t>(shared),
                                                   text.begin())
                                         .first -
                                     first.begin());
        if (shared == 0) break;
      }
      keys.shared[k] = shared;
    }
  }
  keys.prefixKeys = keys.fieldIDs.size();
  size_t unclear = keys.prefixKeys;
  for (SortEntry &entry : entries) unclear = std::min(unclear, prefixOf(entry, texts, keys));
  if (unclear == keys.prefixKeys) return;
  keys.prefixKeys = unclear;
  for (SortEntry &entry : entries) prefixOf(entry, texts, keys);
}

size_t prefixByte(const SortEntry &entry, size_t i) {
  const size_t shift = 8 * (sizeof(uint64_t) - 1 - i % sizeof(uint64_t));
  return static_cast<size_t>((entry.prefix[i / sizeof(uint64_t)] >> shift) & 0xFF);
}

bool prefixLess(const SortEntry &a, const SortEntry &b) { return a.prefix < b.prefix; }

// Orders the entries by their prefixes from the byte given on, one byte at a
// time from the first (most significant digit first), taking each group of
// equal bytes on to the next byte, so the work grows with the number of
// entries and the bytes it takes to tell them apart; a byte that every entry
// of a group shares costs one count and no move. Small groups are sorted by
// comparison.
void radixSortByPrefix(SortEntry *first, SortEntry *last, size_t byte,
                       std::vector<SortEntry> &scratch) {
  constexpr ptrdiff_t kSmallGroup = 32;
  constexpr size_t kBuckets = 256;
  while (byte < kPrefixBytes && last - first > 1) {
    const auto size = static_cast<size_t>(last - first);
    if (last - first <= kSmallGroup) {
      std::sort(first, last, prefixLess);
      return;
    }
    std::array<uint32_t, kBuckets> count{};
    for (const SortEntry *e = first; e != last; ++e) ++count[prefixByte(*e, byte)];
    if (count[prefixByte(*first, byte)] == size) {
      ++byte;
      continue;
    }
    // Each group's end, counted down to its start as its entries go in.
    std::array<uint32_t, kBuckets> end{};
    uint32_t total = 0;
    for (size_t b = 0; b < kBuckets; ++b) end[b] = total += count[b];
    scratch.assign(first, last);
    for (auto e = scratch.rbegin(); e != scratch.rend(); ++e)
      first[--end[prefixByte(*e, byte)]] = *e;
    // The scratch is free again: each group takes it in turn.
    for (size_t b = 0; b < kBuckets; ++b)
      if (count[b] > 1)
        radixSortByPrefix(first + end[b], first + end[b] + count[b], byte + 1, scratch);
    return;
  }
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

// Every record (or bottle) of the cellar with its key texts, in sorted order.
// Keys are compared as texts in the order their encoded digits would give, so
// no key is encoded and no line is built.
std::vector<SortEntry> sortedEntries(const std::string &cellarFile, TCellar &work, bool perBottle,
                                     std::string_view direction, const TSortKeyIDs &keysGiven) {
  TCellarBusyScope busy(kSortWalkCallId);
  LogLine("Sort order started");
  const int n = IOCellarRecordCount(cellarFile);
  SortKeys keys;
  for (size_t k = 0; k < keysGiven.size(); ++k) {
    if (keysGiven[k] < 0) continue;
    keys.fieldIDs.push_back(keysGiven[k]);
    keys.descending.push_back(isDescending(direction, static_cast<int>(k)));
  }
  TCellarStore &store = CellarStore();
  const bool openCellar = cellarFile.empty() || cellarFile == store.sCellarFileName;
  // The open cellar keeps the texts of whole records while they depend on
  // the wine, the money setting and the locale alone.
  const bool keep = openCellar && !perBottle && !store.ClipboardMode && !store.IsOpening &&
                    std::all_of(keys.fieldIDs.begin(), keys.fieldIDs.end(), CellarSortKeyTextIsOwn);
  TSortKeyTexts own(keys.fieldIDs.size());
  TSortKeyTexts &texts = keep ? store.SortKeyBlock.Serve(keys.fieldIDs, keyTextContext()) : own;
  const auto held = [&](int i, uint32_t &slot) {
    return i != store.DirtyIndex && store.SortKeyBlock.Find(store.Lines, i, slot);
  };
  std::vector<SortEntry> entries;
  entries.reserve(static_cast<size_t>(std::max(n, 0)));
  const bool brief = keysReadNoLongText(keysGiven);
  const auto addOf = [&](const TCellar &wine, int record, int bottle) {
    SortEntry entry;
    entry.record = record;
    entry.bottle = bottle;
    entry.slot = texts.Open();
    for (const int xID : keys.fieldIDs)
      texts.Append(CellarSortKeyText(wine, xID, std::max(bottle, 0)));
    entries.push_back(entry);
    return entry.slot;
  };
  const auto add = [&](int record, int bottle) { return addOf(work, record, bottle); };
  bool heldUsed = false;
  for (int i = 1; i <= n; ++i) {
    uint32_t slot = 0;
    if (keep) {
      // A wine whose texts are held is not read: only the others' records,
      // which the read copies whole, are asked for ahead.
      for (const int ahead : {i + 2 * kPrefetchWines, i + kPrefetchWines})
        if (uint32_t unused = 0; ahead <= n && !held(ahead, unused))
          IOCellarPrefetchParsedLine(ahead, ahead == i + kPrefetchWines, sizeof(TCellar));
      if (held(i, slot)) {
        SortEntry entry;
        entry.record = i;
        entry.slot = slot;
        entries.push_back(entry);
        heldUsed = true;
        continue;
      }
      // Keys read briefly are worked out where the wine's record is kept
      // (parsed into it now when it is not), without a copy of it.
      if (brief && IOCellarTestKeptRecord(i, [&](TCellar &kept) {
            slot = addOf(kept, i, -1);
            return true;
          })) {
        store.SortKeyBlock.Keep(i, store.Lines.Stamp(i), slot);
        heldUsed = true;
        continue;
      }
    } else if (openCellar && !perBottle) {
      IOCellarPrefetchParsedLine(i + 2 * kPrefetchWines, false);
      IOCellarPrefetchParsedLine(i + kPrefetchWines, true);
    }
    if (brief) {
      IOCellarReadRecordBrief(cellarFile, work, i);
    } else {
      IOCellarReadRecord(cellarFile, work, i);
    }
    const int quantity = work.Data.nwStock;
    if (!perBottle || quantity == 0) {
      slot = add(i, -1);
      // Kept only when the record came from the line as it stands now.
      if (const TParsedWineLine *parsed = keep ? IOCellarServedParsedLine(i) : nullptr;
          parsed != nullptr && parsed->Holds(store.Lines, i))
        store.SortKeyBlock.Keep(i, store.Lines.Stamp(i), slot);
    } else if (quantity > 0) {
      for (int b = 0; b < quantity; ++b) add(i, b);
    }
  }
  // The caller's record ends as the last wine, whole, as after a full pass.
  if ((brief || heldUsed) && n >= 1) IOCellarReadRecord(cellarFile, work, n);
  LogLine("Sort list done");
  fillPrefixes(entries, texts, keys);
  std::vector<SortEntry> scratch;
  radixSortByPrefix(entries.data(), entries.data() + entries.size(), 0, scratch);
  // Entries whose prefixes tie are ordered by their whole texts, then by
  // record and bottle number.
  const auto less = [&](const SortEntry &a, const SortEntry &b) {
    for (size_t k = 0; k < keys.fieldIDs.size(); ++k) {
      if (const int c =
              compareKeyTexts(texts.Text(a.slot, k), texts.Text(b.slot, k), keys.descending[k]);
          c != 0)
        return c < 0;
    }
    if (a.record != b.record) return numberTextLess(a.record, b.record, kRecordDigits);
    return numberTextLess(a.bottle, b.bottle, kBottleDigits);
  };
  for (auto run = entries.begin(); run != entries.end();) {
    const auto end = std::find_if(run + 1, entries.end(),
                                  [&](const SortEntry &e) { return e.prefix != run->prefix; });
    if (end - run > 1) std::sort(run, end, less);
    run = end;
  }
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
      store.SortKeyBlock.Reorder(old);
      for (int i = 1; i <= n; ++i) {
        LogLine("  ListSort old to new " + StrFromInt(old[static_cast<size_t>(i)]) + " -> " +
                StrFromInt(i));
        progressStep();
      }
      LogWriteBuffer();
      CellarResetIDs();
      IOCellarSetModified();
    }
    store.SortedByID = keys[0];
    store.SortedDescending = isDescending(direction, 0);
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
  LogLine("IOCellarAccessResetSortOrder");
  for (size_t i = 0; i < state.Order.size(); ++i) state.Order[i] = static_cast<uint16_t>(i);
  state.Active = false;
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
