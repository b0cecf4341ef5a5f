#include "core/storage/tag_routines.h"

#include "core/model/cellar_field_access.h"
#include "core/model/field_id_enum.h"
#include "core/storage/cellar_store.h"
#include "core/text/message_boxes.h"
#include "core/text/run_log.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"
#include "platform/string_list.h"

namespace {

constexpr const char *kCrLf = "\r\n";

// The form two tags are compared in. "000" stays a tag ("0"), not a blank.
std::string tagKey(std::string_view tag) {
  const std::string trimmed(trimBlanks(tag));
  if (trimmed.empty()) return {};
  std::string key = StrStripLeadingZeros(trimmed);
  if (key.empty()) key = "0";
  return AnsiUpperCase(key);
}

int stockOf(const TCellar &record) { return record.Data.nwStock > 0 ? record.Data.nwStock : 0; }

// True when a bottle of another record, or another bottle of this one,
// carries the tag.
bool tagUsedElsewhere(const TCellar &record, int bottle, const std::string &tag) {
  const std::string key = tagKey(tag);
  for (int b = 0; b < stockOf(record); ++b)
    if (b != bottle && tagKey(CellarBottleTag(record, b)) == key) return true;
  IOCellarFlushDirtyRecord();
  const int count = IOCellarRecordCount();
  for (int n = 1; n <= count; ++n) {
    if (n == record.wRecordNumber) continue;
    const TStringList tags =
        CellarSplitBottleList(StrDecodeCopy(IOCellarReadFieldOfLine(n, xID2005Tags)));
    for (const std::string &used : tags)
      if (tagKey(used) == key) return true;
  }
  return false;
}

}  // namespace

bool TagSameTag(std::string_view a, std::string_view b) { return tagKey(a) == tagKey(b); }

int CellarFindBottleOfTag(const TCellar &record, std::string_view tag) {
  const std::string key = tagKey(tag);
  if (key.empty()) return -1;
  int found = -1;
  for (int b = 0; b < stockOf(record); ++b)
    if (tagKey(CellarBottleTag(record, b)) == key) found = b;
  return found;
}

int TagCountTaggedBottles(const TCellar &record) {
  int count = 0;
  for (int b = 0; b < stockOf(record); ++b)
    if (!trimBlanks(CellarBottleTag(record, b)).empty()) ++count;
  return count;
}

int RackCountLocatedBottles(const TCellar &record) {
  int count = 0;
  for (int b = 0; b < stockOf(record); ++b)
    if (!trimBlanks(CellarBottleRackName(record, b)).empty()) ++count;
  return count;
}

std::string TagInUseMessage() {
  return std::string(" is already used in this cellar as a tag") + kCrLf + kCrLf +
         "Please choose another tag, or remove it from the other wine first";
}

bool TagReplaceTag(TCellar &record, const std::string &oldTag, const std::string &newTag,
                   const std::string &suffix) {
  if (TagSameTag(oldTag, newTag)) return true;
  const int bottle = CellarFindBottleOfTag(record, oldTag);
  if (bottle < 0) return true;
  const std::string tag(trimBlanks(newTag));
  if (!tag.empty() && tagUsedElsewhere(record, bottle, tag)) {
    ConfirmError("Tag " + tag + suffix);
    return false;
  }
  LogLine("TagReplaceTag " + oldTag + " -> " + tag + " bottle " + std::to_string(bottle + 1));
  CellarSetField(record, xID2005TagN, bottle, tag);
  return true;
}
