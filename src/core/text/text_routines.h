#pragma once
// The small text routines every other unit calls: character access,
// case-insensitive replacing, removal and filtering, proper-casing of names, the
// entity escape of stored values, HTML and URL forms, hexadecimal text, the
// protocol checksum, accent folding and the file-name forms of wine names.
//
// Text is Windows-1252 bytes. Character positions count from 1 (position 1 is
// the first byte); lengths count bytes. "Ignoring case" folds through the
// Windows-1252 tables of platform/ansi_text.h, never the process locale; where a
// routine says ASCII, only a to z fold. No routine throws or shows a message.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/string_list.h"

// Passed as a section name to say that a section of a multi-section file has no
// name line.
inline constexpr std::string_view kNoFirstLineMarker = "--No 1st line marker in CSV--";

// ---- Characters and small texts (positions from 1) ----

int StrLength(std::string_view text);
// Character n as a one-character text; empty when n is out of range.
std::string StrCharAt(std::string_view text, int n);
// Code (0-255) of character n; 32 when n is out of range.
int StrCharCodeAt(std::string_view text, int n);
// Sets character n when 1 <= n <= length; otherwise does nothing.
void StrSetCharAt(std::string &text, int n, char c);
// A zero-terminated view for platform calls.
const char *StrPChar(const std::string &text);
// ASCII upper case: only a to z change.
char UpCaseChar(char c);
// The ASCII classes of a byte: a byte above 127 is in none of them.
constexpr bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsAsciiUpper(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool IsAsciiLower(char c) { return c >= 'a' && c <= 'z'; }
constexpr bool IsAsciiLetter(char c) { return IsAsciiUpper(c) || IsAsciiLower(c); }
// The first character ASCII upper-cased; a blank for an empty text.
std::string StrFirstCharUpper(std::string_view text);
std::string StrCRLF();
std::string StrTab();
// Position of the first c at or after start (exact case); 0 when none.
int StrPosChar(char c, std::string_view text, int start);
// Padded on the right with c up to n characters; a longer text is unchanged.
std::string StrPadRight(std::string_view text, int n, char c);
// True when the text starts or ends with a blank.
bool StrHasEdgeSpace(std::string_view text);
// True when part is empty or occurs in whole ignoring case.
bool StrContainsText(std::string_view part, std::string_view whole);
// Same length and equal ignoring ASCII case.
bool StrSameText(std::string_view a, std::string_view b);
// Without bytes of code 32 and below at both ends.
std::string_view trimBlanks(std::string_view text);
// trimBlanks as a string of its own.
std::string trimmed(std::string_view text);

// ---- Replacing and removing (searches ignore case) ----

// Every occurrence replaced, left to right, inserted text not re-scanned.
std::string StrReplace(std::string_view text, std::string_view search,
                       std::string_view replacement);
void StrReplaceInPlace(std::string &text, std::string_view search, std::string_view replacement);
// StrReplace, but only when the text begins with the search text.
std::string StrReplaceAtStart(std::string_view text, std::string_view search,
                              std::string_view replacement);
// Every from (either case) becomes to; a one-character text is left alone.
void StrReplaceChar(std::string &text, char from, char to);
// Every "/n" (either case) becomes CR LF.
std::string StrSlashNToCRLF(std::string_view text);
std::string StrRemoveChar(std::string_view text, char c);
void StrRemoveCharInPlace(std::string &text, char c);
// "000" gives an empty text.
std::string StrStripLeadingZeros(std::string_view text);
// Cuts out the start tag, the end tag and all between them when the start tag
// stands at position 2 or later and the end tag follows it.
std::string StrRemoveBetween(std::string_view text, std::string_view startTag,
                             std::string_view endTag);
// Removes a word standing alone or hyphenated to another word, then trims.
std::string StrRemoveWord(std::string_view text, std::string_view word);
// "a,b ,c," gives "a, b , c".
std::string StrTidyCommaList(std::string_view text);

// ---- Filters (bytes of code 128 or more always stay) ----

std::string StrKeepNumeric(std::string_view text);  // digits, "." and ","
std::string StrKeepDigits(std::string_view text);
std::string StrKeepAlnum(std::string_view text);       // digits, a-z, A-Z
std::string StrKeepAlnumSpace(std::string_view text);  // and blanks

// ---- Names, encodings and protocol forms ----

// Winery, label and region names: "CHATEAU DE LA TOUR" gives
// "Chateau de la Tour"; Mc/Mac/Von names get their inner capital.
std::string StrProperCase(std::string_view text);
std::string StrHtmlEscape(std::string_view text);
std::string StrUrlEncode(std::string_view text, bool blankAsPlus);
std::string StrUrlDecode(std::string_view text);
// Hexadecimal text (an "H" suffix allowed); 0 when any character is not a digit.
int64_t HexToInt64(std::string_view text);
// Two upper-case hexadecimal digits per byte.
std::string StrToHex(std::string_view text);
// Sum of the byte codes except CR and LF, modulo 65536, as decimal text.
std::string StrChecksum(std::string_view text);
// The stored-password scramble: keeps the length; applied twice gives the text.
std::string StrScramble(std::string_view text);
std::string StrScrambleHex(std::string_view text);
// Decodes entities, then folds the accented letters food matching meets.
std::string StrFoldAccentsSimple(std::string_view text);
// Path and markup characters become blanks; pairs of blanks become one.
std::string StrFilenameSafe(std::string_view text);
// The base name of a wine's label-image files, prefixed with prefix (the
// country letters) unless the name already begins with them.
std::string StrWineFileName(std::string_view wineName, std::string_view prefix);

// ---- Entity escape of stored values ----
// Backslashes are doubled; bytes below 32 or above 127 become "&#" + three
// digits + ";", and so does an "&" standing right before such a byte. Any other
// "&#" is left alone, so escaping an escaped text again changes only its
// backslashes (the stored lines rely on that); StrDecode reads the form back,
// and reads an "&#" + digits that was typed as text as an entity too.

bool StrNeedsEncoding(std::string_view text);
// Escapes in place; with a replacement, bytes that would become an entity
// become the replacement instead.
void StrEncodeChars(std::string &text, std::optional<std::string_view> replacement = std::nullopt);
void StrEncodeInPlace(std::string &text);
std::string StrEncode(std::string_view text);
void StrDecode(std::string &text);
std::string StrDecodeCopy(std::string_view text);
// The stored form of text as a user typed it: StrEncode, with an "&" typed
// before "#" written as "&#038;", so that StrDecodeCopy gives back exactly the
// typed text. Unlike StrEncode it must be applied once, to plain text only.
std::string encodeTypedText(std::string_view text);
// Appends "&#" + the code in three digits + ";".
void appendEntity(std::string &out, unsigned char code);

// ---- Shared lists ----

// A new empty, unsorted list; the caller owns it.
TStringList IniCreateStringList();
// Makes the variable a new empty list.
void IniCreateStringList(TStringList &list);

// The two lists this unit builds once and only reads afterwards.
struct TTextSharedLists {
  // Entity and replacement, applied in order by StrDecodeHtmlEntities.
  std::vector<std::pair<std::string, std::string>> HtmlEntityPairs;
  // Words whose exact letters StrProperCase puts back ("Mack " keeps its blank).
  TStringList ProperCaseExceptions;
};

// The shared lists, built on first use.
const TTextSharedLists &TextSharedLists();
// Builds the lists again (start-up; tests).
void UsefullInitLists();
