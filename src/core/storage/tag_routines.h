#pragma once
// Bottle tags and rack places of one record as the take-out and the save of an
// edited wine need them: counting tagged and placed bottles, finding the
// bottle of a tag, and giving a bottle a new tag that no other bottle of the
// cellar carries.
//
// How names compare: two tags are the same bottle tag when they are equal
// ignoring blanks around them, letter case and leading zeros ("0042" is "42",
// "a1" is "A1"), so that a scanned or typed tag finds its bottle and no two
// bottles carry tags that would read as one. Rack names compare exactly
// (byte for byte), as the rack of a bottle is the one it names.

#include <string>
#include <string_view>

#include "core/model/packed_record.h"

// True when the two tags name the same bottle tag (see above).
bool TagSameTag(std::string_view a, std::string_view b);
// The form a tag is compared in: equal keys are the same tag; blank for a
// blank tag. "000" is the tag "0", not a blank.
std::string TagSameTagKey(std::string_view tag);
// The last bottle (0..stock-1) whose tag is the tag (TagSameTag); -1 when no
// bottle carries it or the tag is blank. Unlike the field access's routine it
// never answers bottle 0 for a tag the wine does not have.
int CellarFindBottleOfTag(const TCellar &record, std::string_view tag);
// The number of the record's bottles in stock that carry a tag.
int TagCountTaggedBottles(const TCellar &record);
// The number of the record's bottles in stock that have a location: a rack
// name, a column or a row.
int RackCountLocatedBottles(const TCellar &record);
// The end of the refusal "Tag " + tag + suffix when a tag is already taken: a
// double quote (so the tag stands quoted), " is already used in this cellar as
// a tag" and the advice: for code 'Y' to change "Next Tag" on the Add Wine
// preference page, for any other code to enter another tag; code 'X' gives an
// empty suffix, which asks for no message at all.
std::string TagInUseMessage(char code);
// Gives the bottle whose tag is oldTag the tag newTag through TagSetBottleTag
// (core/storage/tag_numbers.h), which refuses a tag another bottle of the open
// cellar carries. True at once when both tags are spelt alike or no bottle
// carries oldTag (a blank oldTag names no bottle); the same tag spelt anew
// (letter case, leading zeros) is stored in its new spelling.
bool TagReplaceTag(TCellar &record, const std::string &oldTag, const std::string &newTag,
                   const std::string &suffix);
