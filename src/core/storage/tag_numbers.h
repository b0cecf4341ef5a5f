#pragma once
// Tag numbers of the open cellar: the next tag of a tag, the cellar tag list
// (every tag of every record, first entry blank) with its ".Taglist" side
// file, the Cellar page's tag drop-down list, the cellar-wide test that a tag
// is free, and setting a bottle's tag through that test. Tags compare as
// TagSameTag (core/storage/tag_routines.h) says.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/model/packed_record.h"
#include "platform/string_list.h"

// "Tag Next" when no tags are left to hand out.
inline constexpr std::string_view kTagNoneLeft = "------";
// The tag drop-down list takes the tags of further records while it holds at
// most this many.
inline constexpr int kTagDropDownLimit = 50;

// The tag after the tag: the trailing run of digits is the number and counts
// up with at least 4 digits (leading zeros), growing a digit rather than
// wrapping ("9999" gives "10000"); what stands before it is kept as typed.
// "------" stays; a tag without trailing digits gives "0001".
std::string TagNextTag(std::string_view tag);

// The tag's series: its text before the trailing digits, trimmed and
// upper-cased. Tags of one series differ only in their numbers.
std::string TagSeries(std::string_view tag);

// A tag's number is the run of its digits read as a whole number of any
// length: tags are handed out past what an int holds, and longer than any
// fixed-size integer, so they are compared and counted as digit strings.
// Answers below 0, 0 or above 0 as a's number is below, equal to or above b's
// (a tag without digits counts as 0).
int TagCompareNumbers(std::string_view a, std::string_view b);
// The tag's number plus delta, in digits without leading zeros; "0" when the
// sum would be below 1.
std::string TagNumberPlus(std::string_view tag, int64_t delta);

// The cellar tag list, the cellar it was built for, and what tells whether it
// is still current.
struct TCellarTagList {
  TStringList Tags;
  std::string BuiltFor;
  // The stamps of the open cellar's wine lines when the list was built: any
  // line written since, by whatever path, makes it out of date.
  std::vector<uint64_t> LineStamps;
  bool FromClipboard = false;
  // How often each tag occurs, by TagSameTagKey; made on first use.
  std::unordered_map<std::string, int> KeyCounts;
  bool KeysMade = false;
};
TCellarTagList &CellarTagList();
void ResetCellarTagList();
// The tags the Tag and Rack Wizard's record had when the run started: the
// availability test never counts them as used elsewhere.
TStringList &TagWizardRecordTags();

// Builds the cellar tag list from the cellar (blank: the open one) and writes
// its side file.
void TagBuildTagList(const std::string &cellarFile);
// CSV list of every non-blank tag that occurs more than once (exact), each once.
std::string TagFindDuplicateTags(const TStringList &tags);

// The tag drop-down list is Ini().inisCellarTagList. Adds each non-blank item
// of the delimited list, trimmed and proper-cased, unless it is there already.
void TagAddTagsToList(std::string_view tags);
// Refills it from the records' tags while it holds at most kTagDropDownLimit.
void TagFillTagDropDown(const std::string &cellarFile);

// True when the tag (or, with a list, every tag of the list) is free in the
// cellar (blank: the open one): not in the cellar tag list, which is built or
// brought up to date first, unless it is one of the wizard's record tags, and,
// when skipBottle is 0 or more, on no other bottle in stock of the record. On
// a conflict with a non-empty suffix the error "Tag " + tag + suffix is shown
// (the tag quoted when the suffix starts with a double quote).
bool TagIsTagAvailable(const std::string &cellarFile, const TCellar &record, int skipBottle,
                       const TStringList *tags, const std::string &tag, const std::string &suffix);
// Gives bottle i the new tag (trimmed) after the availability test with the
// record's other bottles checked; a blank tag also takes the bottle's rack
// place. The cellar tag list, and for the open cellar (blank file) the tag
// drop-down list and the Cellar page's tag box, follow the change. True when
// set or unchanged; false, with nothing changed, when the tag is taken.
bool TagSetBottleTag(const std::string &cellarFile, TCellar &record, int bottle,
                     const std::string &newTag, const std::string &suffix);
// Bottle i of the stock takes item i without double quotes and apostrophes;
// bottles beyond the list take a blank tag. No test is made.
void TagSetBottleTags(TCellar &record, const TStringList &tags);
// The first non-blank tag of the bottles in stock that contains the text
// ignoring case (an empty text matches the first tag); blank when none.
std::string TagFindMatchingTag(const TCellar &record, std::string_view search);
