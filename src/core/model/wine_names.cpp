/*
 * Builds the texts by which a wine is named and compared, and maps its type letter or type bits to
 * a number or word. Names are joined and tidied while still in their stored form and decoded as
 * the last step. The list look-ups decode their text in the same way before they search, so that
 * they compare and store decoded items.
 */
#include "core/model/wine_names.h"

#include "core/text/ini_globals.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"

// An empty part still brings its blank, which the tidying removes: "2010", "" and "Reserve" join
// with two blanks between them and end as "2010 Reserve".
std::string CellarJoinNameParts(std::initializer_list<std::string_view> parts) {
  std::string text;
  bool first = true;
  for (std::string_view part : parts) {
    if (!first) text += ' ';
    text += part;
    first = false;
  }
  text = StrReplace(trimBlanks(text), "  ", " ");
  StrDecode(text);
  return text;
}

std::string CellarFullWineName(std::string_view vintageText, std::string_view winery,
                               std::string_view label, std::string_view variety) {
  const std::string tidyVariety = StrTidyCommaList(variety);
  return CellarJoinNameParts({vintageText, winery, label, tidyVariety});
}

std::string CellarWineName(std::string_view winery, std::string_view label,
                           std::string_view variety) {
  return CellarJoinNameParts({winery, label, variety});
}

std::string CellarWineNameWithUserFields(std::string_view vintageText, std::string_view winery,
                                         std::string_view label, std::string_view variety,
                                         const std::array<std::string, 10> &userFields) {
  std::string key(trimBlanks(std::string(vintageText) + " " + std::string(winery) + " " +
                             std::string(label) + " " + std::string(variety)));
  key = StrReplace(key, "  ", " ");
  // Each field adds its bar even when empty, so a text in field 1 cannot match the same text in
  // field 2.
  for (const std::string &field : userFields) key += "|" + field;
  StrDecode(key);
  return key;
}

std::string CellarWineLocationText(std::string_view fullName, const TBottleWhere &where, int mode) {
  if (mode != 1) return std::string(fullName);
  std::string text;
  const TStringList &captions = Ini().inisUserFieldNames;
  // The caption list may be empty, so its first item is read only after a test.
  const std::string caption = captions.Empty() ? std::string() : AnsiUpperCase(captions[0]);
  if (caption == "LOCATION" && !where.userField1.empty()) text += "Location " + where.userField1;
  if (!where.rackName.empty()) text += ", Rack " + where.rackName;
  if (!where.rackColumn.empty()) text += ", Column " + where.rackColumn;
  if (!where.rackRow.empty()) text += ", Row " + where.rackRow;
  if (!where.tag.empty()) text += ", Tag " + where.tag;
  text = std::string(trimBlanks(text));
  // Each piece but the first brings its own leading comma. Without a location, ", Rack A, Row 3"
  // loses that comma here and reads "Rack A, Row 3".
  if (!text.empty() && text.front() == ',') text = std::string(trimBlanks(text.substr(1)));
  if (text.empty()) return std::string(fullName);
  return std::string(fullName) + "\r\n(" + text + ")";
}

// A known letter wins over the bits. The numbers do not follow the bit order: bit 16 is 3 and bit
// 4 is 4. Two bits together, such as 3, match no case and give 5.
int WineTypeNumber(std::string_view letter, int typeBits) {
  switch (letter.empty() ? ' ' : AnsiUpperChar(letter.front())) {
    case 'R':
      return 1;
    case 'W':
      return 2;
    case 'B':
      return 3;
    case 'S':
      return 4;
    default:
      break;
  }
  switch (typeBits) {
    case 1:
      return 1;
    case 2:
      return 2;
    case 4:
      return 4;
    case 16:
      return 3;
    default:
      return 5;
  }
}

// No bits, or several, give "?" here, where WineTypeNumber answers 5.
std::string WineTypeWord(std::string_view letter, int typeBits) {
  switch (letter.empty() ? ' ' : AnsiUpperChar(letter.front())) {
    case 'B':
      return "Blush";
    case 'F':
    case 'O':
      return "Other";
    case 'R':
      return "Red";
    case 'S':
      return "Sparkling";
    case 'W':
      return "White";
    default:
      break;
  }
  switch (typeBits) {
    case 1:
      return "Red";
    case 2:
      return "White";
    case 4:
      return "Sparkling";
    case 8:
      return "Other";
    case 16:
      return "Blush";
    default:
      return "?";
  }
}

// The order of the arguments matters: "Ab" against "Abc" is a mismatch, "Abc" against "Ab" is not.
bool CellarNameMismatch(std::string_view a, std::string_view b) {
  if (a.size() < b.size()) return true;
  return a.size() == b.size() && !AnsiSameText(a, b);
}

// A found text gives its position plus one, so 0 tells the caller that the text was blank or has
// just been appended at the end. With the list A, B, the text "B" gives 2, and "C" gives 0 and
// becomes the third item.
int ListIndexOrAdd(TStringList &list, std::string_view text) {
  if (text.empty()) {
    if (list.Empty()) list.Add({});
    return 0;
  }
  std::string decoded(text);
  StrDecode(decoded);
  const int at = list.IndexOf(decoded);
  if (at >= 0) return at + 1;
  list.Add(decoded);
  return 0;
}

int ListIndexOrAddProper(TStringList &list, std::string_view text) {
  return ListIndexOrAdd(list, StrProperCase(trimBlanks(text)));
}
