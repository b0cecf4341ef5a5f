#pragma once
// Tag numbers of the open cellar: the next tag of a tag, the cellar tag list
// (every tag of every record, first entry blank) with its ".Taglist" side
// file, and the tags that occur more than once.

#include <string>
#include <string_view>

#include "platform/string_list.h"

// "Tag Next" when no tags are left to hand out.
inline constexpr std::string_view kTagNoneLeft = "------";

// The tag after the tag: its trailing number plus one with at least 4 digits
// and leading zeros, after the same prefix; "------" stays.
std::string TagNextTag(std::string_view tag);

// The cellar tag list and the cellar it was built for.
struct TCellarTagList {
  TStringList Tags;
  std::string BuiltFor;
};
TCellarTagList &CellarTagList();
void ResetCellarTagList();

// Builds the cellar tag list from the open cellar and writes its side file.
void TagBuildTagList(const std::string &cellarFile);
// CSV list of every non-blank tag that occurs more than once (exact), each once.
std::string TagFindDuplicateTags(const TStringList &tags);
