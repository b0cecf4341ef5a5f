/*
 * Keeps a shared list of the cellar's tags and uses it to decide whether a tag is free before a
 * bottle takes it. TagSetBottleTag asks TagIsTagAvailable, which rebuilds the list when
 * tagListCurrent finds a wine line written since, then changes the record and patches the lists
 * through followTagChange. Numbers in tags are counted and compared as digit strings, so they can
 * be of any length. Tags are read from the stored lines, so a pending edit is flushed before each
 * pass over them.
 */
#include "core/storage/tag_numbers.h"

#include <algorithm>
#include <set>

#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/storage/cellar_side_files.h"
#include "core/storage/cellar_store.h"
#include "core/storage/multi_section_file.h"
#include "core/storage/tag_routines.h"
#include "core/storage/winery_file.h"
#include "core/text/csv_codec.h"
#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/number_routines.h"
#include "core/text/run_log.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"
#include "platform/atomic_file.h"

namespace {

constexpr size_t kTagMinDigits = 4;

// The answer is a view into the argument and lives no longer than the text behind it. A run of
// zeros gives an empty view, which compares as 0.
std::string_view withoutLeadingZeros(std::string_view digits) {
  const size_t first = digits.find_first_not_of('0');
  return first == std::string_view::npos ? std::string_view() : digits.substr(first);
}

int compareDigits(std::string_view a, std::string_view b) {
  a = withoutLeadingZeros(a);
  b = withoutLeadingZeros(b);
  // Without leading zeros the longer number is the larger, and at equal length text order is
  // number order: "0100" against "99" is decided by 3 digits against 2.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  const int order = a.compare(b);
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

// The sum of two digit strings, as wide as the wider at least, so leading
// zeros stay and a carry out of the top digit adds one ("0009" + "1" gives
// "0010", "9999" + "1" gives "10000").
std::string addDigits(std::string_view a, std::string_view b) {
  // sum starts as the wider one, so b runs out of digits first or at the same time.
  if (a.size() < b.size()) std::swap(a, b);
  std::string sum(a);
  int carry = 0;
  size_t i = sum.size();
  size_t j = b.size();
  while (i > 0) {
    --i;
    int digit = (sum[i] - '0') + carry;
    if (j > 0) digit += b[--j] - '0';
    carry = digit / 10;
    sum[i] = static_cast<char>('0' + digit % 10);
    if (carry == 0 && j == 0) break;
  }
  if (carry != 0) sum.insert(0, 1, '1');
  return sum;
}

// a - b for a >= b, as wide as a.
std::string subtractDigits(std::string_view a, std::string_view b) {
  std::string difference(a);
  int borrow = 0;
  size_t j = b.size();
  // Goes on past b's last digit only while a borrow is open: "1000" less "1" borrows through three
  // places and gives "0999". With a below b the last borrow would be lost.
  for (size_t i = difference.size(); i > 0 && (borrow != 0 || j > 0);) {
    --i;
    int digit = (difference[i] - '0') - borrow;
    if (j > 0) digit -= b[--j] - '0';
    borrow = digit < 0 ? 1 : 0;
    difference[i] = static_cast<char>('0' + digit + borrow * 10);
  }
  return difference;
}

// The tags of stored wine line n, as the records keep them.
TStringList lineTags(int n) {
  // Does not flush; the callers do that once before their loops.
  return CellarSplitBottleList(StrDecodeCopy(IOCellarReadFieldOfLine(n, xID2005Tags)));
}

const std::string &cellarOf(const std::string &cellarFile) {
  return cellarFile.empty() ? CellarStore().sCellarFileName : cellarFile;
}

// True when the list was built for the cellar, which is the open one, and no
// wine line of it was written since.
bool tagListCurrent(const std::string &cellarFile) {
  const TCellarTagList &list = CellarTagList();
  const TCellarStore &s = CellarStore();
  const std::string &wanted = cellarOf(cellarFile);
  if (wanted.empty() || list.BuiltFor != wanted || wanted != s.sCellarFileName) return false;
  if (list.FromClipboard || s.ClipboardMode) return false;
  // A pending edit has to reach its line first, or the stamp would still look unchanged.
  IOCellarFlushDirtyRecord();
  if (static_cast<size_t>(std::max(s.Lines.Count() - 1, 0)) != list.LineStamps.size()) return false;
  for (size_t i = 0; i < list.LineStamps.size(); ++i)
    if (s.Lines.Stamp(static_cast<int>(i) + 1) != list.LineStamps[i]) return false;
  return true;
}

// Entry 0 is the blank one and is left out. "007" and "7" share a key, so the count tells how many
// entries hold it, and giving up one leaves the other taken.
void makeKeys(TCellarTagList &list) {
  if (list.KeysMade) return;
  list.KeyCounts.clear();
  for (int i = 1; i < list.Tags.Count(); ++i) ++list.KeyCounts[TagSameTagKey(list.Tags[i])];
  list.KeysMade = true;
}

bool inWizardRecordTags(const std::string &key) {
  for (const std::string &tag : TagWizardRecordTags())
    if (TagSameTagKey(tag) == key) return true;
  return false;
}

// A bottle changed its tag from old to now: the lists that hold the open
// cellar's tags follow, so a tag given in this run is taken at once.
void followTagChange(const std::string &cellarFile, const std::string &old,
                     const std::string &now) {
  TCellarTagList &list = CellarTagList();
  if (!list.BuiltFor.empty() && list.BuiltFor == cellarOf(cellarFile)) {
    if (!trimBlanks(old).empty()) {
      int at = -1;
      // The exact spelling is looked for first, so with "7" and "007" listed the one given up is
      // the one removed; another spelling is taken only when that fails.
      for (int i = 1; i < list.Tags.Count() && at < 0; ++i)
        if (list.Tags[i] == old) at = i;
      for (int i = 1; i < list.Tags.Count() && at < 0; ++i)
        if (TagSameTag(list.Tags[i], old)) at = i;
      if (at > 0) {
        if (list.KeysMade) {
          // The key is dropped at 0 because the availability test asks only whether it is there,
          // not for its count.
          const auto count = list.KeyCounts.find(TagSameTagKey(list.Tags[at]));
          if (count != list.KeyCounts.end() && --count->second <= 0) list.KeyCounts.erase(count);
        }
        list.Tags.Delete(at);
      }
    }
    if (!now.empty()) {
      list.Tags.Add(now);
      if (list.KeysMade) ++list.KeyCounts[TagSameTagKey(now)];
    }
  }
  if (!cellarFile.empty()) return;
  TStringList &dropDown = Ini().inisCellarTagList;
  if (!trimBlanks(old).empty()) {
    const int at = dropDown.IndexOf(StrProperCase(trimmed(old)));
    if (at >= 0) dropDown.Delete(at);
  }
  if (!now.empty()) TagAddTagsToList(now);
  if (const auto &box = DropDownHooks().changeCellarTag) box(trimmed(old), now);
}

// A suffix that starts with a double quote closes the one opened here: 12 with the text of
// TagInUseMessage starts as Tag "12" is already used.
std::string conflictMessage(const std::string &tag, const std::string &suffix) {
  const std::string quote = suffix.starts_with('"') ? "\"" : "";
  return "Tag " + quote + tag + suffix;
}

}  // namespace

std::string TagNextTag(std::string_view tag) {
  // Without this the marker, having no trailing digits, would start again at "0001".
  if (tag == kTagNoneLeft) return std::string(kTagNoneLeft);
  const std::string text = trimmed(tag);
  size_t start = text.size();
  while (start > 0 && IsAsciiDigit(text[start - 1])) --start;
  // Text without trailing digits is dropped, not kept as a prefix: "AB" gives "0001".
  if (start == text.size()) return StrZeroPad(1, static_cast<int>(kTagMinDigits));
  // Counted up in the text itself, so a number of any length steps on and
  // a full run grows by a digit instead of starting again at 0.
  std::string digits = addDigits(std::string_view(text).substr(start), "1");
  // "A7" becomes "A0008": the count gives 8 and three zeros fill it up.
  if (digits.size() < kTagMinDigits) digits.insert(0, kTagMinDigits - digits.size(), '0');
  return text.substr(0, start) + digits;
}

std::string TagSeries(std::string_view tag) {
  const std::string text = trimmed(tag);
  size_t start = text.size();
  while (start > 0 && IsAsciiDigit(text[start - 1])) --start;
  return AnsiUpperCase(text.substr(0, start));
}

int TagCompareNumbers(std::string_view a, std::string_view b) {
  return compareDigits(StrKeepDigits(a), StrKeepDigits(b));
}

std::string TagNumberPlus(std::string_view tag, int64_t delta) {
  const std::string digits = StrKeepDigits(tag);
  // The sign is turned in unsigned arithmetic, because the lowest int64_t has no positive
  // counterpart.
  const std::string step =
      std::to_string(delta < 0 ? -static_cast<uint64_t>(delta) : static_cast<uint64_t>(delta));
  // Stays empty when a negative delta takes away as much as the number or more, and so ends as
  // "0". "0010" with -3 gives "0007", answered as "7".
  std::string result;
  if (delta >= 0)
    result = addDigits(digits, step);
  else if (compareDigits(digits, step) > 0)
    result = subtractDigits(digits, step);
  const std::string_view number = withoutLeadingZeros(result);
  return number.empty() ? std::string("0") : std::string(number);
}

TCellarTagList &CellarTagList() {
  static TCellarTagList list;
  return list;
}

void ResetCellarTagList() {
  CellarTagList() = TCellarTagList{};
  TagWizardRecordTags().Clear();
}

TStringList &TagWizardRecordTags() {
  static TStringList tags;
  return tags;
}

void TagBuildTagList(const std::string &cellarFile) {
  TCellarTagList &list = CellarTagList();
  list = TCellarTagList{};
  // Entry 0 stays blank; the loops over the list start at 1.
  list.Tags.Add("");
  IOCellarFlushDirtyRecord();
  const int count = IOCellarRecordCount(cellarFile);
  for (int n = 1; n <= count; ++n) {
    TStringList tags = lineTags(n);
    for (std::string &tag : tags.Items())
      if (!trimBlanks(tag).empty()) list.Tags.Add(std::move(tag));
  }
  const TCellarStore &s = CellarStore();
  list.BuiltFor = cellarOf(cellarFile);
  list.FromClipboard = s.ClipboardMode;
  // A list made in clipboard mode takes no stamps, since tagListCurrent never accepts it.
  if (!s.ClipboardMode) {
    list.LineStamps.reserve(static_cast<size_t>(std::max(s.Lines.Count() - 1, 0)));
    for (int n = 1; n < s.Lines.Count(); ++n) list.LineStamps.push_back(s.Lines.Stamp(n));
  }
  // The side file serves the scanning window; failing to write it stops
  // nothing. It is made again from the cellar at every build, so it is
  // replaced whole but not synced, which would cost more than the build.
  if (!list.BuiltFor.empty()) {
    const std::string side = IOCellarTaglistFileName(list.BuiltFor);
    std::string error;
    if (!ReplaceDerivedFile(side, StrListFileText(list.Tags, ""), &error))
      LogLine("Write " + side + " not OK - " + error);
  }
}

std::string TagFindDuplicateTags(const TStringList &tags) {
  std::set<std::string> seen;
  std::set<std::string> listed;
  TStringList dups;
  for (const std::string &tag : tags) {
    if (trimBlanks(tag).empty()) continue;
    // The second set keeps a third occurrence from being added again. Spellings count as they
    // stand, so "7" and "007" are no duplicates here.
    if (!seen.insert(tag).second && listed.insert(tag).second) dups.Add(tag);
  }
  return CsvJoin(dups);
}

namespace {

void addToDropDown(const TStringList &tags) {
  TStringList &dropDown = Ini().inisCellarTagList;
  for (const std::string &item : tags) {
    std::string tag = StrProperCase(trimmed(item));
    if (!tag.empty() && dropDown.IndexOf(tag) < 0) dropDown.Add(std::move(tag));
  }
}

}  // namespace

void TagAddTagsToList(std::string_view tags) { addToDropDown(CellarSplitBottleList(tags)); }

void TagFillTagDropDown(const std::string &cellarFile) {
  Ini().inisCellarTagList.Clear();
  IOCellarFlushDirtyRecord();
  const int count = IOCellarRecordCount(cellarFile);
  // The limit is tested between records, so the last one is added whole: at 50 entries a record
  // with 6 new tags makes 56.
  for (int n = 1; n <= count && Ini().inisCellarTagList.Count() <= kTagDropDownLimit; ++n)
    addToDropDown(lineTags(n));
}

bool TagIsTagAvailable(const std::string &cellarFile, const TCellar &record, int skipBottle,
                       const TStringList *tags, const std::string &tag, const std::string &suffix) {
  if (!tagListCurrent(cellarFile)) TagBuildTagList(cellarFile);
  TCellarTagList &list = CellarTagList();
  makeKeys(list);
  const int stock = std::max<int>(record.Data.nwStock, 0);
  const auto taken = [&](const std::string &candidate) {
    const std::string key = TagSameTagKey(candidate);
    if (key.empty()) return false;
    // A wizard tag gets past the cellar list but is still compared with the record's other bottles
    // below.
    if (list.KeyCounts.contains(key) && !inWizardRecordTags(key)) return true;
    if (skipBottle < 0) return false;
    for (int b = 0; b < stock; ++b)
      if (b != skipBottle && TagSameTagKey(CellarBottleTag(record, b)) == key) return true;
    return false;
  };
  const std::vector<std::string> one{tag};
  // With a list given, the single tag is not tested. The first conflict ends the test, silently
  // when the suffix is empty.
  for (const std::string &candidate : tags != nullptr ? tags->Items() : one) {
    if (!taken(candidate)) continue;
    if (!suffix.empty()) ErrorMsg(0, conflictMessage(candidate, suffix));
    return false;
  }
  return true;
}

bool TagSetBottleTag(const std::string &cellarFile, TCellar &record, int bottle,
                     const std::string &newTag, const std::string &suffix) {
  if (bottle < 0) return false;
  const std::string old = CellarBottleTag(record, bottle);
  const std::string tag = trimmed(newTag);
  if (old == tag) return true;
  // The same tag written another way (letter case, leading zeros) is still
  // this bottle's own, not one taken from another bottle.
  if (!tag.empty() && !TagSameTag(old, tag) &&
      !TagIsTagAvailable(cellarFile, record, bottle, nullptr, tag, suffix))
    return false;
  CellarSetField(record, xID2005TagN, bottle, tag);
  if (tag.empty()) {
    CellarSetField(record, xIDRackName, bottle, "");
    CellarSetField(record, xIDRackColumn, bottle, "");
    CellarSetField(record, xIDRackRow, bottle, "");
  }
  // Patches the lists at once, because the record is not stored here and the line stamps would not
  // show the change.
  followTagChange(cellarFile, old, tag);
  return true;
}

// Does not call followTagChange, so the cellar tag list learns of these tags only when it is next
// built from the stored record.
void TagSetBottleTags(TCellar &record, const TStringList &tags) {
  const int stock = std::max<int>(record.Data.nwStock, 0);
  for (int b = 0; b < stock; ++b) {
    std::string tag = StrListItem(b, tags);
    std::erase(tag, '"');
    std::erase(tag, '\'');
    CellarSetField(record, xID2005TagN, b, tag);
  }
}

std::string TagFindMatchingTag(const TCellar &record, std::string_view search) {
  const int stock = std::max<int>(record.Data.nwStock, 0);
  for (int b = 0; b < stock; ++b) {
    std::string tag = CellarBottleTag(record, b);
    if (!trimBlanks(tag).empty() && StrContainsText(search, tag)) return tag;
  }
  return {};
}
