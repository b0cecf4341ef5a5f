/*
 * Converts and edits byte texts for storage, web forms, file names and name display, as free
 * functions that mostly take a view and return a new string. The searching routines work on
 * AnsiFindText offsets from 0, while positions in the character routines count from 1 and are
 * shifted inside. At the centre stands the entity escape: encodeInto writes it, StrDecode reads it
 * back in place, and encodeTypedText first guards any "&#" in plain text so that the round trip is
 * exact. The file-name and accent-folding routines decode first and then substitute. The one piece
 * of changeable shared state is the static list object, which StrProperCase reads and
 * UsefullInitLists replaces whole.
 */
#include "core/text/text_routines.h"

#include <algorithm>
#include <array>
#include <cstdint>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "core/text/csv_codec.h"
#include "platform/ansi_text.h"

namespace {

constexpr char kCR = '\r';
constexpr char kLF = '\n';

bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// Plain char may be signed, so bytes above 127 could compare as negative. Range tests and table
// lookups go through this conversion for that reason.
unsigned char byteOf(char c) { return static_cast<unsigned char>(c); }

// Folds a to z only, so "\xC9" and "\xE9" count as different here, unlike in the searches that use
// the Windows-1252 tables.
bool asciiSameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (UpCaseChar(a[i]) != UpCaseChar(b[i])) return false;
  }
  return true;
}

// Replaces every occurrence of search (ignoring case) in text; inserted text is
// never scanned again. Answers whether anything changed.
bool replaceAllIgnoringCase(std::string &text, std::string_view search,
                            std::string_view replacement) {
  if (text.empty() || search.empty()) return false;
  size_t pos = AnsiFindText(text, search, 0);
  if (pos == std::string::npos) return false;
  std::string out;
  out.reserve(text.size());
  size_t from = 0;
  while (pos != std::string::npos) {
    out.append(text, from, pos - from);
    out.append(replacement);
    from = pos + search.size();
    pos = AnsiFindText(text, search, from);
  }
  out.append(text, from, std::string::npos);
  text = std::move(out);
  return true;
}

// Every pair of blanks becomes one, in a single pass from the left.
std::string foldBlankPairs(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    out.push_back(text[i]);
    // Skipping the second blank of a pair means a run is halved, not reduced to one: two blanks
    // give one, three give two, four give two.
    if (text[i] == ' ' && i + 1 < text.size() && text[i + 1] == ' ') ++i;
  }
  return out;
}

// keep is asked only about bytes below 128, so the predicates passed in need no rule for accented
// letters.
template <typename Keep>
std::string keepOnly(std::string_view text, Keep keep) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (byteOf(c) >= 128 || keep(c)) out.push_back(c);
  }
  return out;
}

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Words starting with "Mac" whose fourth letter must stay small. StrProperCase first turns "macon"
// into "MacOn", and replacing "Macon" by itself without regard to case then restores the spelling.
constexpr std::string_view kProperCaseExceptionList =
    "Macon,Macabeo,Macabeu,Macari,Macaroni,Macadamia,Macauley,Macaw,Macay,Maccabeu,Maccia,"
    "Macclesfield,Macek,Maceratino,Macchia,Macchiole,Macchiona,Macchioni,Macciarelle,Macedon,"
    "Macedonia,Macellio,Machado,Machard,Machiavelli,Machin,Machina,Machine,Machorre,Machotte,"
    "Macintosh,Mack ,Mackey,Mackie,Mackereth,Macle,Macquariedale,Macul";

TTextSharedLists buildSharedLists() {
  TTextSharedLists lists;
  lists.HtmlEntityPairs = {
      {"&#009;", " "}, {"&#010;", " "},  {"&#013;", " "},  {"&#045;", "-"},   {"&#9;", " "},
      {"&#10;", " "},  {"&#13;", " "},   {"&#45;", "-"},   {"&#133;", " "},   {"&#145;", "'"},
      {"&#146;", "'"}, {"&#150;", "-"},  {"&#151;", " "},  {"&#153;", " "},   {"&#160;", " "},
      {"&#169;", "'"}, {"&#186;", "o "}, {"&#189;", " "},  {"&#244;", "o"},   {"&#232;", "e"},
      {"&#776;", "e"}, {"&#770;", ""},   {"&#8647;", " "}, {"&#61615;", " "}, {"&#61616;", "o"},
  };
  // Split with the codec so that "Mack " keeps its trailing blank.
  CsvSplit(kProperCaseExceptionList, lists.ProperCaseExceptions);
  return lists;
}

// The object is built on the first call. UsefullInitLists assigns new contents to this same
// object, so a reference from TextSharedLists stays valid but iterators and element references
// taken from it do not.
TTextSharedLists &sharedListsStorage() {
  static TTextSharedLists lists = buildSharedLists();
  return lists;
}

}  // namespace

// Writes three digits with leading zeros, so code 9 gives "&#009;" and 233 gives "&#233;". The
// divisions pick out hundreds, tens and units, for example 2, 3 and 3.
void appendEntity(std::string &out, unsigned char code) {
  out += "&#";
  out.push_back(static_cast<char>('0' + code / 100));
  out.push_back(static_cast<char>('0' + code / 10 % 10));
  out.push_back(static_cast<char>('0' + code % 10));
  out.push_back(';');
}

// ---- Characters and small texts ----

int StrLength(std::string_view text) { return static_cast<int>(text.size()); }

std::string StrCharAt(std::string_view text, int n) {
  if (n < 1 || n > StrLength(text)) return {};
  return std::string(1, text[static_cast<size_t>(n - 1)]);
}

// The result is the unsigned byte code, so "\xE9" gives 233 and not a negative number.
int StrCharCodeAt(std::string_view text, int n) {
  if (n < 1 || n > StrLength(text)) return ' ';
  return byteOf(text[static_cast<size_t>(n - 1)]);
}

void StrSetCharAt(std::string &text, int n, char c) {
  if (n >= 1 && n <= StrLength(text)) text[static_cast<size_t>(n - 1)] = c;
}

// The pointer belongs to text: it goes stale when the string is changed or destroyed, so it must
// not be kept from a temporary.
const char *StrPChar(const std::string &text) { return text.c_str(); }

char UpCaseChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

std::string StrFirstCharUpper(std::string_view text) {
  return std::string(1, text.empty() ? ' ' : UpCaseChar(text[0]));
}

std::string StrCRLF() { return "\r\n"; }
std::string StrTab() { return "\t"; }

// Both start and the result count from 1, so a caller can continue from the result plus 1. After a
// hit on the last character that start lies past the end and gives 0, which ends such a loop.
int StrPosChar(char c, std::string_view text, int start) {
  if (start < 1 || start > StrLength(text)) return 0;
  const size_t pos = text.find(c, static_cast<size_t>(start - 1));
  return pos == std::string_view::npos ? 0 : static_cast<int>(pos) + 1;
}

std::string StrPadRight(std::string_view text, int n, char c) {
  std::string out(text);
  // The signed comparison comes before the subtraction. With n = 3 and five characters, or with a
  // negative n, the unsigned difference would wrap to a huge count.
  if (n > StrLength(text)) out.append(static_cast<size_t>(n) - text.size(), c);
  return out;
}

bool StrHasEdgeSpace(std::string_view text) {
  return !text.empty() && (text.front() == ' ' || text.back() == ' ');
}

bool StrContainsText(std::string_view part, std::string_view whole) {
  if (part.empty() || asciiSameText(part, whole)) return true;
  return AnsiFindText(whole, part, 0) != std::string_view::npos;
}

bool StrSameText(std::string_view a, std::string_view b) { return asciiSameText(a, b); }

// The result points into the caller's bytes and must not outlive them. Comparing through byteOf
// keeps accented letters, which as signed chars would be below 32, and the test of e against b
// makes an all-blank text end as an empty view.
std::string_view trimBlanks(std::string_view text) {
  size_t b = 0;
  size_t e = text.size();
  while (b < e && byteOf(text[b]) <= 32) ++b;
  while (e > b && byteOf(text[e - 1]) <= 32) --e;
  return text.substr(b, e - b);
}

std::string trimmed(std::string_view text) { return std::string(trimBlanks(text)); }

// ---- Replacing and removing ----

std::string StrReplace(std::string_view text, std::string_view search,
                       std::string_view replacement) {
  std::string out(text);
  replaceAllIgnoringCase(out, search, replacement);
  return out;
}

void StrReplaceInPlace(std::string &text, std::string_view search, std::string_view replacement) {
  if (text.empty() || search.empty()) return;
  // Called in long chains while a cellar loads: most calls end at this test.
  const char upper = AnsiUpperChar(search[0]);
  const char lower = AnsiLowerChar(search[0]);
  // A match has to begin with one case form of the first search byte, so if neither form occurs
  // there is nothing to replace. When the byte has no other case, the second scan is skipped.
  if (text.find(upper) == std::string::npos &&
      (lower == upper || text.find(lower) == std::string::npos)) {
    return;
  }
  replaceAllIgnoringCase(text, search, replacement);
}

std::string StrReplaceAtStart(std::string_view text, std::string_view search,
                              std::string_view replacement) {
  if (search.empty() || text.size() < search.size() ||
      !AnsiSameText(text.substr(0, search.size()), search)) {
    return std::string(text);
  }
  // The start is only the condition: once it holds, later occurrences are replaced too. With "AB"
  // to "x", "ab-ab" becomes "x-x", while "-ab" stays as it is.
  return StrReplace(text, search, replacement);
}

void StrReplaceChar(std::string &text, char from, char to) {
  if (text.size() == 1) return;
  const char upper = AnsiUpperChar(from);
  for (char &c : text) {
    // Both sides are folded for the comparison, but to is written exactly as given, whichever case
    // was found.
    if (AnsiUpperChar(c) == upper) c = to;
  }
}

std::string StrSlashNToCRLF(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // A slash not followed by n is copied alone and the next character is looked at afresh, so
    // "a//n" keeps its first slash and then gets the line break.
    if (text[i] == '/' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == 'N')) {
      out += "\r\n";
      ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

std::string StrRemoveChar(std::string_view text, char c) {
  std::string out;
  out.reserve(text.size());
  for (char x : text) {
    if (x != c) out.push_back(x);
  }
  return out;
}

void StrRemoveCharInPlace(std::string &text, char c) {
  // The test spares a text without c the building of a copy.
  if (text.find(c) != std::string::npos) text = StrRemoveChar(text, c);
}

std::string StrStripLeadingZeros(std::string_view text) {
  const size_t first = text.find_first_not_of('0');
  return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

std::string StrRemoveBetween(std::string_view text, std::string_view startTag,
                             std::string_view endTag) {
  // Both tags are looked up from the beginning, so the first end tag decides: if it stands before
  // the start tag nothing is cut, even when another follows later. For "ab<x>cd</x>ef" start is 2
  // and end is 7, the tail begins at 7 + 4 = 11, and the result is "abef".
  const size_t start = AnsiFindText(text, startTag, 0);
  const size_t end = AnsiFindText(text, endTag, 0);
  // Position 1 (index 0) keeps the text: the template's first tag is never cut.
  if (text.empty() || startTag.empty() || endTag.empty() || start == std::string_view::npos ||
      start == 0 || end == std::string_view::npos || end <= start) {
    return std::string(text);
  }
  std::string out(text.substr(0, start));
  out.append(text.substr(end + endTag.size()));
  return out;
}

namespace {

// Only a blank or the end of the text counts as a word edge. A comma, bracket or tab next to the
// word does not.
bool isWordEdgeBefore(std::string_view text, size_t pos) {
  return pos == 0 || text[pos - 1] == ' ';
}
bool isWordEdgeAfter(std::string_view text, size_t end) {
  return end == text.size() || text[end] == ' ';
}

// Replaces by a blank every occurrence of pattern (ignoring case) that passes
// the edge tests, then trims.
std::string replaceWordPattern(std::string_view text, std::string_view pattern, bool edgeBefore,
                               bool edgeAfter) {
  std::string out;
  out.reserve(text.size());
  size_t from = 0;
  size_t pos = AnsiFindText(text, pattern, 0);
  while (pos != std::string_view::npos) {
    const size_t end = pos + pattern.size();
    if ((!edgeBefore || isWordEdgeBefore(text, pos)) &&
        (!edgeAfter || isWordEdgeAfter(text, end))) {
      out.append(text.substr(from, pos - from));
      // The blanks around the word are kept as well, so removing "b" from "a b c" leaves three
      // blanks in the middle. Only the outer ends are trimmed.
      out.push_back(' ');
      from = end;
      pos = AnsiFindText(text, pattern, end);
    } else {
      // After a hit that fails the edge tests the search moves on by one byte, so an overlapping
      // candidate is still found. The start of the uncopied text stays put, and the skipped part
      // is copied later.
      pos = AnsiFindText(text, pattern, pos + 1);
    }
  }
  out.append(text.substr(from));
  return std::string(trimBlanks(out));
}

}  // namespace

std::string StrRemoveWord(std::string_view text, std::string_view word) {
  if (word.empty()) return std::string(trimBlanks(text));
  std::string out = replaceWordPattern(text, word, true, true);
  // Three hyphen passes follow the one for the word alone. Removing "rose" from
  // "Cabernet-Rose-Sec" needs this form, because there neither "rose-" has a blank before it nor
  // "-rose" a blank after it. "Rose-Sec" and "Sec-Rose" are left to the two later passes.
  const std::string both = "-" + std::string(word) + "-";
  if (AnsiFindText(out, both) != std::string::npos)
    out = replaceWordPattern(out, both, false, false);
  const std::string leading = std::string(word) + "-";
  if (AnsiFindText(out, leading) != std::string::npos) {
    out = replaceWordPattern(out, leading, true, false);
  }
  const std::string trailing = "-" + std::string(word);
  if (AnsiFindText(out, trailing) != std::string::npos) {
    out = replaceWordPattern(out, trailing, false, true);
  }
  return out;
}

std::string StrTidyCommaList(std::string_view text) {
  std::string out(trimBlanks(text));
  if (!out.empty() && out.back() == ',') out.pop_back();
  // Commas already followed by a blank are closed up first. Otherwise the next step would turn "a,
  // b" into "a" and "b" with two blanks between them.
  replaceAllIgnoringCase(out, ", ", ",");
  replaceAllIgnoringCase(out, ",", ", ");
  return out;
}

// ---- Filters ----

std::string StrKeepNumeric(std::string_view text) {
  return keepOnly(text, [](char c) { return isAsciiDigit(c) || c == '.' || c == ','; });
}

std::string StrKeepDigits(std::string_view text) { return keepOnly(text, isAsciiDigit); }

std::string StrKeepAlnum(std::string_view text) {
  return keepOnly(text, [](char c) { return isAsciiDigit(c) || isAsciiLetter(c); });
}

std::string StrKeepAlnumSpace(std::string_view text) {
  return keepOnly(text, [](char c) { return isAsciiDigit(c) || isAsciiLetter(c) || c == ' '; });
}

// ---- Names, encodings and protocol forms ----

std::string StrProperCase(std::string_view text) {
  if (text.empty()) return {};
  if (text.size() == 1) return std::string(1, UpCaseChar(text[0]));

  // Everything is lowered first, so the capitals met further down come from the rules in this
  // routine and not from the input. The exact-case tests for "Mc", "Mac" and "Von" depend on that.
  std::string s = AnsiLowerCase(text);
  s.push_back(' ');  // lets the particle rules see the last word
  s[0] = UpCaseChar(s[0]);
  bool prefixSeen = false;
  for (size_t i = 1; i < s.size(); ++i) {
    // After a character that starts a word.
    static constexpr std::string_view kWordStarters = " '\".,()-/{}[]!";
    // Only a to z are raised, so a word that starts with an accented letter keeps it small.
    if (kWordStarters.find(s[i - 1]) != std::string_view::npos) s[i] = UpCaseChar(s[i]);
    // From the fourth character on: the letter after a word-initial Mc, Mac or Von.
    if (i >= 3) {
      const std::string_view before2(s.data() + i - 2, 2);
      const std::string_view before3(s.data() + i - 3, 3);
      // A capital M or V here marks a word start, so "mac" inside a word does not match. In
      // "chateau mcdonald" the m is raised after the blank, then the d after "Mc", giving "Chateau
      // McDonald".
      if (before2 == "Mc" || before3 == "Mac" || before3 == "Von") {
        s[i] = UpCaseChar(s[i]);
        prefixSeen = true;
      }
    }
  }
  // The exceptions undo only capitals made by the prefix rule, so the whole list is skipped when
  // that rule did not apply.
  if (prefixSeen) {
    for (const std::string &word : TextSharedLists().ProperCaseExceptions) {
      StrReplaceInPlace(s, word, word);
    }
  }
  // The blanks on both sides keep a particle that opens the text capitalised: "la tour de la
  // plaine" gives "La Tour de la Plaine". Each entry has its own pass, so "De" and "La" both match
  // although they share a blank. The "'S" entry is needed because an apostrophe starts a word,
  // which makes "king's" into "King'S" first.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kParticles = {{
      {" Und ", " und "},
      {" And ", " and "},
      {" Or ", " or "},
      {" Del ", " del "},
      {" De ", " de "},
      {" La ", " la "},
      {" Le ", " le "},
      {"'S", "'s"},
      {"www.", "www."},
  }};
  for (const auto &[from, to] : kParticles) StrReplaceInPlace(s, from, to);
  return std::string(trimBlanks(s));
}

std::string StrHtmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const unsigned char b = byteOf(c);
    if (b < 32 || b >= 127) {
      // The code is written without leading zeros, and byte 127 is included, both unlike the
      // stored-value escape.
      out += "&#" + std::to_string(b) + ";";
    } else if (c == '"') {
      out += "&quot;";
    } else if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string StrUrlEncode(std::string_view text, bool blankAsPlus) {
  std::string out;
  out.reserve(text.size() * 3);
  for (char c : text) {
    if (isAsciiDigit(c) || isAsciiLetter(c)) {
      out.push_back(c);
    } else if (c == ' ' && blankAsPlus) {
      out.push_back('+');
    } else {
      // Anything but an ASCII letter or digit ends up here, one byte at a time. Byte 0xE9 splits
      // into 14 and 9 and gives "%E9". A real plus sign becomes "%2B", so it is not mistaken for a
      // blank on decoding.
      out.push_back('%');
      out.push_back(kHexDigits[byteOf(c) >> 4]);
      out.push_back(kHexDigits[byteOf(c) & 15]);
    }
  }
  return out;
}

std::string StrUrlDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%') {
      if (i + 2 >= text.size()) {
        // Fewer than two characters left: the "%" and the rest read as code 0.
        out.push_back('\0');
        break;
      }
      // HexToInt64 answers 0 for characters that are not hexadecimal, so "%zz" decodes to a zero
      // byte and still consumes all three characters.
      out.push_back(static_cast<char>(HexToInt64(text.substr(i + 1, 2)) & 0xFF));
      i += 2;
    } else if (c == '+') {
      out.push_back(' ');
    } else {
      out.push_back(c);
    }
  }
  return out;
}

int64_t HexToInt64(std::string_view text) {
  std::string s = AnsiUpperCase(text);
  if (!s.empty() && s.back() == 'H') s.pop_back();
  // Unsigned arithmetic lets long input wrap without undefined behaviour: only the low 64 bits
  // remain, and sixteen F digits give -1. "1Fh" loses its suffix and gives 1 * 16 + 15 = 31. An
  // empty text gives 0, so the result alone does not tell zero from invalid input.
  uint64_t value = 0;
  for (char c : s) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return 0;
    }
    value = value * 16 + static_cast<uint64_t>(digit);
  }
  return static_cast<int64_t>(value);
}

std::string StrToHex(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (char c : text) {
    out.push_back(kHexDigits[byteOf(c) >> 4]);
    out.push_back(kHexDigits[byteOf(c) & 15]);
  }
  return out;
}

std::string StrChecksum(std::string_view text) {
  unsigned sum = 0;
  for (char c : text) {
    // Line-end bytes are left out, so the sum is the same however the lines are ended: "AB" with
    // or without CR LF gives 65 + 66 = 131.
    if (c != kCR && c != kLF) sum = (sum + byteOf(c)) % 65536;
  }
  return std::to_string(sum);
}

std::string StrScramble(std::string_view text) {
  // Each byte is mirrored inside its own printable range around a point that
  // moves with the position: mirroring twice restores it, and printable text
  // stays printable, so the settings file never receives a line break. Blanks
  // stay blanks, so no character turns into one that trimming would drop.
  std::string out(text);
  for (size_t i = 0; i < out.size(); ++i) {
    const int b = byteOf(out[i]);
    if (b >= 33 && b <= 126) {
      // The key depends only on the position, which is why the same call also restores the text.
      // At position 0 the key is 11: "A" (65) has offset 32, 11 - 32 = -21 becomes 73, giving "j"
      // (106). From "j", 11 - 73 = -62 becomes 32 and gives "A" again. Adding 94 is needed because
      // a C++ remainder can be negative.
      const int key = static_cast<int>((i * 37 + 11) % 94);
      out[i] = static_cast<char>(33 + ((key - (b - 33)) % 94 + 94) % 94);
    } else if (b >= 160) {
      const int key = static_cast<int>((i * 37 + 11) % 95);
      // The upper range has 96 values, 160 to 255, so this modulus must be 96 for the mirror to
      // stay inside it. Bytes 127 to 159 belong to neither range and pass unchanged.
      out[i] = static_cast<char>(160 + ((key - (b - 160)) % 96 + 96) % 96);
    }
  }
  return out;
}

std::string StrScrambleHex(std::string_view text) { return StrToHex(StrScramble(text)); }

std::string StrFoldAccentsSimple(std::string_view text) {
  // Decoding comes first so that a stored "&#233;" is folded like the byte it stands for.
  std::string out = StrDecodeCopy(text);
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 13> kFolds = {{
      {"\xE1", "a"},
      {"\xE3", "a"},
      {"\xE4", "ae"},
      {"\xE9", "e"},
      {"\xE8", "e"},
      {"\xED", "i"},
      {"\xEF", "i"},
      {"\xF3", "o"},
      {"\xFC", "u"},
      {"\xFA", "u"},
      {"\xE7", "c"},
      {"\xF1", "n"},
      {"\x9A", "s"},
  }};
  // The replacement ignores case but writes the small form, so both "\xC9" and "\xE9" become "e".
  for (const auto &[from, to] : kFolds) StrReplaceInPlace(out, from, to);
  return out;
}

std::string StrFilenameSafe(std::string_view text) {
  if (text.empty()) return {};
  static constexpr std::string_view kUnsafe = "/\\:><\"`',.|&%#@+";
  std::string out(text);
  for (char &c : out) {
    if (kUnsafe.find(c) != std::string_view::npos) c = ' ';
  }
  return foldBlankPairs(out);
}

std::string StrWineFileName(std::string_view wineName, std::string_view prefix) {
  if (wineName.empty()) return {};
  std::string s = StrDecodeCopy(wineName);
  // Bytes that would become entities, accented letters among them, turn into blanks here.
  // Backslashes are doubled, but the file-name step below turns each pair into blanks and folds
  // them into one.
  StrEncodeChars(s, std::string_view(" "));
  // Drops percentages from 10% to 100%. This has to happen before StrFilenameSafe, which blanks
  // the percent sign and would leave the bare number in the name.
  for (int n = 100; n >= 10; --n) StrReplaceInPlace(s, std::to_string(n) + "%", " ");
  s = StrFilenameSafe(s);
  // Only the first two characters are compared, ignoring ASCII case. With prefix "FR", "Margaux
  // 12%" gives "FR Margaux", while "Fronsac" already begins with the same letters and gets no
  // prefix.
  if (!StrSameText(prefix.substr(0, 2), std::string_view(s).substr(0, 2))) {
    s = std::string(prefix) + " " + std::string(trimBlanks(s));
  }
  return foldBlankPairs(s);
}

// ---- Entity escape of stored values ----

namespace {

// Byte 127 is not escaped. Both tables below are filled from this rule, and the SSE2 test in
// mayChangeByEncoding repeats it, so the three must change together.
constexpr bool becomesEntity(unsigned char b) { return b < 32 || b > 127; }

// The bytes that make a text need the escape, and those that the escape
// writes otherwise than as they are ("&" only where an entity follows).
constexpr std::array<bool, 256> kNeedsEncoding = [] {
  std::array<bool, 256> t{};
  for (int b = 0; b < 256; ++b)
    t[static_cast<size_t>(b)] = becomesEntity(static_cast<unsigned char>(b));
  // A quote or plus sign sends the text through encodeInto, which copies both as they are. "&" is
  // not needed here: it changes only in front of a byte that is itself marked.
  t['\\'] = t['\''] = t['+'] = true;
  return t;
}();
constexpr std::array<bool, 256> kEncodingStop = [] {
  std::array<bool, 256> t{};
  for (int b = 0; b < 256; ++b)
    t[static_cast<size_t>(b)] = becomesEntity(static_cast<unsigned char>(b));
  t['\\'] = t['&'] = true;
  return t;
}();

// Writes the escaped text; plain runs go in at once. An "&" right before an
// entity would make the reader take "&&#..." as text ("R&\xE9" came back as
// "R&&#233;"), so such an "&" goes in as an entity too; and so, in turn, does
// an "&" before that one: a run of "&" is written as entities when the byte
// after it becomes one.
void encodeInto(std::string_view text, std::string &out,
                std::optional<std::string_view> replacement) {
  const size_t n = text.size();
  out.reserve(n + n / 4 + 8);
  // The verdict for a run of "&" is worked out at its first character and reused up to this end,
  // so a long run is scanned ahead only once.
  size_t ampersandRunEnd = 0;
  bool ampersandRunAsEntities = false;
  for (size_t i = 0; i < n; ++i) {
    size_t run = i;
    while (run < n && !kEncodingStop[byteOf(text[run])]) ++run;
    out.append(text, i, run - i);
    if (run == n) break;
    i = run;
    const char c = text[i];
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '&') {
      // With a replacement no entity is written, so an "&" cannot run into one and stays plain.
      if (replacement) {
        out.push_back(c);
        continue;
      }
      if (i >= ampersandRunEnd) {
        ampersandRunEnd = i + 1;
        while (ampersandRunEnd < n && text[ampersandRunEnd] == '&') ++ampersandRunEnd;
        // "&&\xE9" becomes "&#038;&#038;&#233;", while "&&a" and a run that ends the text stay as
        // they are.
        ampersandRunAsEntities =
            ampersandRunEnd < n && becomesEntity(byteOf(text[ampersandRunEnd]));
      }
      if (ampersandRunAsEntities) {
        appendEntity(out, '&');
      } else {
        out.push_back(c);
      }
    } else if (replacement) {
      out.append(*replacement);
    } else {
      appendEntity(out, byteOf(c));
    }
  }
}

}  // namespace

bool StrNeedsEncoding(std::string_view text) {
  for (char c : text) {
    if (kNeedsEncoding[byteOf(c)]) return true;
  }
  return false;
}

void StrEncodeChars(std::string &text, std::optional<std::string_view> replacement) {
  // Leaves the string untouched, without a new buffer, when nothing in it is marked.
  if (!StrNeedsEncoding(text)) return;
  std::string out;
  encodeInto(text, out, replacement);
  text = std::move(out);
}

void StrEncodeInPlace(std::string &text) { StrEncodeChars(text); }

std::string StrEncode(std::string_view text) {
  if (!StrNeedsEncoding(text)) return std::string(text);
  std::string out;
  encodeInto(text, out, std::nullopt);
  return out;
}

void StrDecode(std::string &text) {
  if (text.empty()) return;
  // Decoding never lengthens the text, so it is done in place: every stored
  // field passes through here when a cellar is read.
  if (text.find('&') != std::string::npos && text != "&") {
    enum class State { Outside, AfterAmpersand, Digits };
    State state = State::Outside;
    unsigned code = 0;
    // The write index never passes the read index, because each state writes at most as many bytes
    // as it has read. This is what allows decoding over the same buffer.
    size_t w = 0;
    for (size_t r = 0; r < text.size(); ++r) {
      const char c = text[r];
      switch (state) {
        case State::Outside:
          if (c == '&') {
            state = State::AfterAmpersand;
          } else {
            text[w++] = c;
          }
          break;
        case State::AfterAmpersand:
          if (c == '#') {
            state = State::Digits;
            code = 0;
          } else {
            // The second character is written as plain text even if it is another "&", so in
            // "&&#233;" no entity is recognised. encodeInto escapes runs of "&" because of this.
            text[w++] = '&';
            text[w++] = c;
            state = State::Outside;
          }
          break;
        case State::Digits:
          if (isAsciiDigit(c)) {
            // Reducing at every digit keeps any length of number from overflowing: 8364 passes
            // through 8, 83 and 68 to 172. With no digits at all the code stays 0.
            code = (code * 10 + static_cast<unsigned>(c - '0')) % 256;
          } else {
            text[w++] = static_cast<char>(code);
            // A semicolon is swallowed, and so is byte 0xBB, which equals it once the top bit is
            // masked off. Any other character ends the number and is kept, so "&#65x" gives "Ax".
            if ((byteOf(c) & 0x7F) != ';') text[w++] = c;
            state = State::Outside;
          }
          break;
      }
    }
    // The text may end inside an entity: a last "&" is put back, and "&#65" without its semicolon
    // still gives "A".
    if (state == State::AfterAmpersand) text[w++] = '&';
    if (state == State::Digits) text[w++] = static_cast<char>(code);
    text.resize(w);
  }
  if (text.find('\\') != std::string::npos) {
    // Folds each pair of backslashes into one and keeps a single one, so three become two. It runs
    // over the text after entities are decoded.
    size_t w = 0;
    for (size_t r = 0; r < text.size(); ++r) {
      text[w++] = text[r];
      if (text[r] == '\\' && r + 1 < text.size() && text[r + 1] == '\\') ++r;
    }
    text.resize(w);
  }
}

std::string StrDecodeCopy(std::string_view text) {
  std::string out(text);
  StrDecode(out);
  return out;
}

namespace {

// Whether the text holds a byte the escape may change ("&" included). Sixteen
// bytes are looked at at once where the processor can; the last look may
// overlap the one before, which only looks at some bytes twice.
bool mayChangeByEncoding(std::string_view text) {
  const size_t n = text.size();
#ifdef __SSE2__
  if (n >= sizeof(uint64_t)) {
    const auto marked = [](__m128i block) {
      const __m128i lastControl = _mm_set1_epi8(31);
      // The unsigned maximum equals 31 only for bytes up to 31, and the signed comparison with
      // zero catches those from 128 up. Together with the two equality tests below, this must mark
      // the same bytes as kEncodingStop.
      const __m128i outside =
          _mm_or_si128(_mm_cmpeq_epi8(_mm_max_epu8(block, lastControl), lastControl),
                       _mm_cmplt_epi8(block, _mm_setzero_si128()));
      const __m128i escaped = _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('\\')),
                                           _mm_cmpeq_epi8(block, _mm_set1_epi8('&')));
      return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(outside, escaped)));
    };
    const char *bytes = text.data();
    if (n < sizeof(__m128i)) {
      // Eight bytes a look: the upper half of each block is zeros, left out.
      constexpr unsigned kLowHalf = 0xFF;
      const auto half = [&](size_t at) {
        return marked(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(bytes + at))) & kLowHalf;
      };
      // Two looks cover any length from 8 to 15: for 11 bytes they read 0 to 7 and 3 to 10.
      return (half(0) | half(n - sizeof(uint64_t))) != 0;
    }
    // The strict comparison leaves the last block to the look after the loop. For 20 bytes the
    // loop reads 0 to 15 and the final look 4 to 19, and for exactly 16 the loop does not run. No
    // read goes past the end.
    for (size_t i = 0; i + sizeof(__m128i) < n; i += sizeof(__m128i))
      if (marked(_mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + i))) != 0) return true;
    return marked(_mm_loadu_si128(
               reinterpret_cast<const __m128i *>(bytes + n - sizeof(__m128i)))) != 0;
  }
#endif
  // Handles texts under eight bytes, and every length where SSE2 is absent.
  return std::any_of(text.begin(), text.end(), [](char c) { return kEncodingStop[byteOf(c)]; });
}

}  // namespace

std::string encodeTypedText(std::string_view text) {
  // Most typed texts hold neither an "&" nor a byte the escape changes: one
  // look at the bytes tells, and the text is the answer.
  if (!mayChangeByEncoding(text)) return std::string(text);
  if (text.find("&#") == std::string_view::npos) return StrEncode(text);
  std::string guarded;
  guarded.reserve(text.size() + 8);
  for (size_t i = 0; i < text.size(); ++i) {
    // Before "&" too: "&&#" would otherwise read back as "&&#038;#".
    if (text[i] == '&' && i + 1 < text.size() && (text[i + 1] == '#' || text[i + 1] == '&')) {
      // A typed "&#65;" becomes "&#038;#65;". StrDecode turns the entity into "&" and then copies
      // "#65;" as plain text, which gives back what was typed.
      appendEntity(guarded, '&');
    } else {
      guarded.push_back(text[i]);
    }
  }
  // The entities just written pass through unchanged, since the "#" after each "&" is not a byte
  // that becomes an entity. This step still doubles backslashes and escapes the remaining bytes.
  return StrEncode(guarded);
}

// ---- Shared lists ----

TStringList IniCreateStringList() { return TStringList(); }

void IniCreateStringList(TStringList &list) { list = TStringList(); }

const TTextSharedLists &TextSharedLists() { return sharedListsStorage(); }

// Runs at start-up before any other thread exists; the lists are only read after.
void UsefullInitLists() { sharedListsStorage() = buildSharedLists(); }
