#include "core/storage/tag_numbers.h"

#include <algorithm>
#include <cstdint>
#include <set>

#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/storage/cellar_side_files.h"
#include "core/storage/cellar_store.h"
#include "core/storage/multi_section_file.h"
#include "core/text/csv_codec.h"
#include "core/text/number_routines.h"
#include "core/text/text_routines.h"

namespace {
constexpr int kTagMinDigits = 4;
}  // namespace

std::string TagNextTag(std::string_view tag) {
  if (tag == kTagNoneLeft) return std::string(kTagNoneLeft);
  const int n = StrToIntTolerant(StrKeepNumeric(tag));
  const int width = std::max<int>(kTagMinDigits, static_cast<int>(std::to_string(n).size()));
  int64_t next = static_cast<int64_t>(n) + 1;
  if (static_cast<int>(std::to_string(next).size()) > width) next = 0;
  const std::string prefix =
      static_cast<int>(tag.size()) > width ? std::string(tag.substr(0, tag.size() - width)) : "";
  return StrProperCase(trimmed(prefix + StrZeroPad(next, width)));
}

TCellarTagList &CellarTagList() {
  static TCellarTagList list;
  return list;
}

void ResetCellarTagList() { CellarTagList() = TCellarTagList{}; }

void TagBuildTagList(const std::string &cellarFile) {
  TCellarTagList &list = CellarTagList();
  list.Tags.Clear();
  list.Tags.Add("");
  IOCellarFlushDirtyRecord();
  const int count = IOCellarRecordCount(cellarFile);
  for (int n = 1; n <= count; ++n) {
    const TStringList tags =
        CellarSplitBottleList(StrDecodeCopy(IOCellarReadFieldOfLine(n, xID2005Tags)));
    for (const std::string &tag : tags)
      if (!trimBlanks(tag).empty()) list.Tags.Add(tag);
  }
  const std::string open = cellarFile.empty() ? CellarStore().sCellarFileName : cellarFile;
  list.BuiltFor = open;
  // The side file serves the scanning window; failing to write it stops nothing.
  if (!open.empty()) StrListSaveToFile(IOCellarTaglistFileName(open), list.Tags, "");
}

std::string TagFindDuplicateTags(const TStringList &tags) {
  std::set<std::string> seen;
  std::set<std::string> listed;
  TStringList dups;
  for (const std::string &tag : tags) {
    if (trimBlanks(tag).empty()) continue;
    if (!seen.insert(tag).second && listed.insert(tag).second) dups.Add(tag);
  }
  return CsvJoin(dups);
}
