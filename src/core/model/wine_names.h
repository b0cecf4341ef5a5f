#pragma once
// How the program speaks about a wine: its name in messages, logs and
// look-ups, the key by which two records count as the same wine, a bottle's
// location text, and the words and numbers of the five wine types. The routines
// take the record's texts as stored (entity-escaped) and answer decoded text.

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/string_list.h"

// The parts joined by blanks, trimmed, with each pair of blanks made one and
// the entities decoded: the form every wine name is shown in.
std::string CellarJoinNameParts(std::initializer_list<std::string_view> parts);

// Vintage, winery, label and the variety tidied as a comma list ("a,b," reads
// "a, b"), joined with blanks, trimmed, double blanks made single, decoded.
std::string CellarFullWineName(std::string_view vintageText, std::string_view winery,
                               std::string_view label, std::string_view variety);
// Winery, label and variety in the same way (the variety not tidied).
std::string CellarWineName(std::string_view winery, std::string_view label,
                           std::string_view variety);
// The full name (variety not tidied) followed by user fields 1 to 10, each
// after a "|": two wines with equal keys, ignoring case, are the same wine.
std::string CellarWineNameWithUserFields(std::string_view vintageText, std::string_view winery,
                                         std::string_view label, std::string_view variety,
                                         const std::array<std::string, 10> &userFields);

// One bottle's whereabouts.
struct TBottleWhere {
  std::string tag;
  std::string rackName;
  std::string rackRow;
  std::string rackColumn;
  std::string userField1;
};
// In mode 1 the full name, CR LF and the bottle's location in brackets
// ("Location ..." when user field 1 is captioned "Location", then rack, column,
// row and tag, each only when given); in any other mode, or with nothing to
// say, the full name alone.
std::string CellarWineLocationText(std::string_view fullName, const TBottleWhere &where, int mode);

// 1 red, 2 white, 3 blush, 4 sparkling, 5 other: by letter, else by exactly
// one type bit.
int WineTypeNumber(std::string_view letter, int typeBits);
// "Red", "White", "Blush", "Sparkling", "Other" by letter, else by exactly one
// type bit; "?" otherwise.
std::string WineTypeWord(std::string_view letter, int typeBits);

// True when a is shorter than b, or both have the same length and differ
// ignoring case; false when both are empty.
bool CellarNameMismatch(std::string_view a, std::string_view b);
// 1-based position of the (decoded) text in the list ignoring case, or 0 after
// appending it. An empty text adds one blank item to an empty list.
int ListIndexOrAdd(TStringList &list, std::string_view text);
// ListIndexOrAdd of the trimmed, proper-cased text.
int ListIndexOrAddProper(TStringList &list, std::string_view text);
