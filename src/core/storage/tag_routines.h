#pragma once
// Bottle tags and rack places of one record as the take-out and the save of an
// edited wine need them: counting tagged and placed bottles, finding the
// bottle of a tag, and giving a bottle a new tag that no other bottle of the
// cellar carries.

#include <string>
#include <string_view>

#include "core/model/packed_record.h"

// True when the two tags name the same bottle tag: blanks around them, letter
// case and leading zeros do not count ("0042" is "42", "a1" is "A1").
bool TagSameTag(std::string_view a, std::string_view b);
// The last bottle (0..stock-1) whose tag is the tag (TagSameTag); -1 when no
// bottle carries it or the tag is blank. Unlike the field access's routine it
// never answers bottle 0 for a tag the wine does not have.
int CellarFindBottleOfTag(const TCellar &record, std::string_view tag);
// The number of the record's bottles in stock that carry a tag.
int TagCountTaggedBottles(const TCellar &record);
// The number of the record's bottles in stock that have a rack place.
int RackCountLocatedBottles(const TCellar &record);
// The end of the refusal when a tag is already taken: " is already used in
// this cellar as a tag" and the advice.
std::string TagInUseMessage();
// Gives the bottle whose tag is oldTag the tag newTag, after making sure no
// other bottle of the open cellar carries newTag (refused with "Tag " + newTag
// + suffix). True at once when both tags are the same or no bottle carries
// oldTag (a blank oldTag names no bottle).
bool TagReplaceTag(TCellar &record, const std::string &oldTag, const std::string &newTag,
                   const std::string &suffix);
