#include "core/model/tag_list.h"

#include <algorithm>
#include <array>

#include "core/model/cellar_field_access.h"
#include "core/text/text_routines.h"
#include "platform/string_list.h"

void TagPackBottleLists(TCellar &record) {
  TCellarData &data = record.Data;
  std::array<std::string *, 4> joined = {&data.sTags, &data.sRackNames, &data.sRackCols,
                                         &data.sRackRows};
  std::array<TStringList, 4> lists;
  int length = 0;
  for (size_t k = 0; k < 4; ++k) {
    lists[k] = CellarSplitBottleList(*joined[k]);
    length = std::max(length, lists[k].Count());
  }
  for (TStringList &list : lists)
    while (list.Count() < length) list.Add("");
  int write = 0;
  for (int i = 0; i < length; ++i) {
    const std::string all = lists[0][i] + lists[1][i] + lists[2][i] + lists[3][i];
    if (trimBlanks(all).empty()) continue;
    if (i != write) {
      for (TStringList &list : lists) {
        list[write] = list[i];
        list[i].clear();
      }
    }
    ++write;
  }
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
