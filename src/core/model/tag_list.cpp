/*
 * Keeps the four per-bottle lists of a wine in step, so that index i means the same bottle in each
 * of them. Packing and sorting split the stored texts into string lists, rearrange all four alike
 * and join them back into the record. A sort ends in a pack, so both cut the lists to the stock.
 * Reading goes bottle by bottle up to the stock, while clearing blanks whole stored fields.
 */
#include "core/model/tag_list.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <vector>

#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/model/list_record.h"
#include "core/model/rack_labels.h"
#include "core/text/csv_codec.h"
#include "core/text/number_routines.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"

namespace {

constexpr int kSortNumberDigits = 4;
constexpr int kSortBottleDigits = 3;
constexpr const char *kSortKeySeparator = "z~";

// A negative stock counts as none, since the bottle loops and the vector sizes below need a count
// of 0 or more.
int stockOf(const TCellar &record) { return std::max<int>(record.Data.nwStock, 0); }

// The pointers lead into the record itself, so writing through them changes it.
std::array<std::string *, 4> bottleLists(TCellar &record) {
  TCellarData &data = record.Data;
  return {&data.sTags, &data.sRackNames, &data.sRackCols, &data.sRackRows};
}

std::string withoutQuotes(std::string text) {
  std::erase(text, '"');
  return text;
}

}  // namespace

// Entries with any content move down over those blank in all four lists, then the stock cuts the
// end. With tags A, blank, C, D, no racks and a stock of 2, C and D move up to 1 and 2, and A and
// C are kept. Whatever lies beyond the stock is lost, so the stock must be right before the call.
void TagPackBottleLists(TCellar &record) {
  const std::array<std::string *, 4> joined = bottleLists(record);
  std::array<TStringList, 4> lists;
  int length = 0;
  for (size_t k = 0; k < 4; ++k) {
    lists[k] = CellarSplitBottleList(*joined[k]);
    length = std::max(length, lists[k].Count());
  }
  // Equal lengths make index i valid in each list below.
  for (TStringList &list : lists)
    while (list.Count() < length) list.Add("");
  int write = 0;
  for (int i = 0; i < length; ++i) {
    const std::string all = lists[0][i] + lists[1][i] + lists[2][i] + lists[3][i];
    if (trimBlanks(all).empty()) continue;
    // Without this test an entry already in place would be cleared.
    if (i != write) {
      for (TStringList &list : lists) {
        list[write] = list[i];
        list[i].clear();
      }
    }
    ++write;
  }
  TCellarData &data = record.Data;
  if (data.nwStock < 0) data.nwStock = 0;
  const int keep = std::min<int>(length, data.nwStock);
  for (size_t k = 0; k < 4; ++k) {
    while (lists[k].Count() > keep) lists[k].Delete(lists[k].Count() - 1);
    *joined[k] = CellarJoinBottleList(lists[k]);
  }
}

void TagTidyBottleLists(const std::string & /*cellarFile*/, TCellar &record) {
  TagPackBottleLists(record);
}

// The zero padding makes text order follow number order: column 9 gives "0009" and sorts before
// "0010". The bottle index comes last and only decides between bottles alike in all else.
std::string TagBottleSortKey(const TCellar &record, int bottle) {
  const std::string separator = kSortKeySeparator;
  return trimmed(
      CellarBottleTag(record, bottle) + separator + CellarBottleRackName(record, bottle) +
      separator +
      StrZeroPad(RackLabelToNumber(CellarBottleRackCol(record, bottle)), kSortNumberDigits) +
      separator +
      StrZeroPad(RackLabelToNumber(CellarBottleRackRow(record, bottle)), kSortNumberDigits) +
      separator + StrZeroPad(bottle, kSortBottleDigits));
}

void TagSortBottles(TCellar &record) {
  const int stock = stockOf(record);
  std::vector<std::string> keys;
  keys.reserve(static_cast<size_t>(stock));
  for (int b = 0; b < stock; ++b) keys.push_back(TagBottleSortKey(record, b));
  // The bottle of each key is kept beside it rather than read back from the
  // key's last digits, which hold three digits only.
  std::vector<int> order(static_cast<size_t>(stock));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) {
    return AnsiCompareText(keys[static_cast<size_t>(a)], keys[static_cast<size_t>(b)]) < 0;
  });
  const std::array<std::string *, 4> joined = bottleLists(record);
  for (std::string *list : joined) {
    const TStringList items = CellarSplitBottleList(*list);
    TStringList sorted;
    // One order serves all four lists, which keeps a bottle's tag with its own place. Entries
    // beyond the stock are not in the order and drop out.
    for (const int b : order) sorted.Add(StrListItem(b, items));
    *list = CellarJoinBottleList(sorted);
  }
  TagPackBottleLists(record);
}

// Blank tags are skipped, so a position in the result is not a bottle number: with A, blank, C the
// second item belongs to the third bottle.
void TagGetBottleTags(const TCellar &record, TStringList &tags) {
  tags.Clear();
  for (int b = 0; b < stockOf(record); ++b) {
    std::string tag = CellarBottleTag(record, b);
    if (!trimBlanks(tag).empty()) tags.Add(std::move(tag));
  }
}

std::string TagBottleTagsText(const TCellar &record) {
  TStringList tags;
  TagGetBottleTags(record, tags);
  std::string text;
  for (const std::string &tag : tags) text += (text.empty() ? "" : ", ") + withoutQuotes(tag);
  return text;
}

void TagClearRecordTags(TCellar &record) { CellarSetField(record, xID2005Tags, 0, ""); }

void TagClearListRecordTags(TListRecord &record) { record.sTagCSV(""); }

// Only the texts go; the stock stays.
void RackClearRecordLocations(TCellar &record) {
  CellarSetField(record, xID2005RackNames, 0, "");
  CellarSetField(record, xID2005RackRows, 0, "");
  CellarSetField(record, xID2005RackCols, 0, "");
}

void RackClearListRecordLocations(TListRecord &record) {
  record.sRackNameCSV("");
  record.sRackRowCsv("");
  record.sRackColCsv("");
}

void RackClearRecordTagsAndLocations(TCellar &record) {
  TagClearRecordTags(record);
  RackClearRecordLocations(record);
}

void RackClearListRecordTagsAndLocations(TListRecord &record) {
  TagClearListRecordTags(record);
  RackClearListRecordLocations(record);
}
