/*
 * Settles when two tags are the same and finds, counts and replaces tags within one record.
 * Comparison goes through TagSameTagKey, which the cellar tag list also uses for its counts, so a
 * change to the key reaches both. TagReplaceTag only finds the bottle; TagSetBottleTag tests the
 * new tag and makes the change.
 */
#include "core/storage/tag_routines.h"

#include "core/model/cellar_field_access.h"
#include "core/storage/tag_numbers.h"
#include "core/text/run_log.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"

namespace {

constexpr const char *kCrLf = "\r\n";

int stockOf(const TCellar &record) { return record.Data.nwStock > 0 ? record.Data.nwStock : 0; }

}  // namespace

std::string TagSameTagKey(std::string_view tag) {
  const std::string_view trimmed = trimBlanks(tag);
  if (trimmed.empty()) return {};
  std::string key = StrStripLeadingZeros(trimmed);
  // "000" is stripped to nothing and would pass for a blank tag, so it gets the key "0".
  if (key.empty()) key = "0";
  return AnsiUpperCase(key);
}

bool TagSameTag(std::string_view a, std::string_view b) {
  return TagSameTagKey(a) == TagSameTagKey(b);
}

int CellarFindBottleOfTag(const TCellar &record, std::string_view tag) {
  const std::string key = TagSameTagKey(tag);
  if (key.empty()) return -1;
  int found = -1;
  // Runs to the end of the stock, so the last bottle with the tag wins.
  for (int b = 0; b < stockOf(record); ++b)
    if (TagSameTagKey(CellarBottleTag(record, b)) == key) found = b;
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
  for (int b = 0; b < stockOf(record); ++b) {
    const std::string location = CellarBottleRackName(record, b) + CellarBottleRackCol(record, b) +
                                 CellarBottleRackRow(record, b);
    // One non-blank part of the three is enough to count the bottle.
    if (!trimBlanks(location).empty()) ++count;
  }
  return count;
}

std::string TagInUseMessage(char code) {
  // An empty suffix makes TagIsTagAvailable answer without an error message.
  if (code == 'X') return {};
  return std::string("\" is already used in this cellar as a tag") + kCrLf + kCrLf +
         (code == 'Y' ? "Change \"Next Tag\" on the Add Wine preference page"
                      : "Please enter another tag");
}

bool TagReplaceTag(TCellar &record, const std::string &oldTag, const std::string &newTag,
                   const std::string &suffix) {
  // The same tag in another spelling ("a1" made "A1", "007" made "7") is
  // stored as the user wrote it: TagSetBottleTag takes it as the bottle's own.
  if (trimBlanks(oldTag) == trimBlanks(newTag)) return true;
  const int bottle = CellarFindBottleOfTag(record, oldTag);
  // No bottle holds the old tag, so there is nothing to replace and that counts as done.
  if (bottle < 0) return true;
  const std::string tag(trimBlanks(newTag));
  if (!TagSetBottleTag({}, record, bottle, tag, suffix)) return false;
  LogLine("TagReplaceTag " + oldTag + " -> " + tag + " bottle " + std::to_string(bottle + 1));
  return true;
}
