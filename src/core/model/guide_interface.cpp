/*
 * Decodes 40-byte guide wine blocks, searches the loaded wines and turns region and country texts
 * into display names and codes. The tables live in one shared TGuideState, while the wine count
 * and the country lists come from Ini(). The look-ups therefore find wines only once both amWine
 * and iWines are filled. GuideWineCount joins the two into a limit that keeps the scans inside the
 * vector. The searches are plain linear scans, so the lowest matching wine number wins.
 */
#include "core/model/guide_interface.h"

#include <bit>
#include <cctype>

#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/number_routines.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"

namespace {

TGuideState &guideState() {
  static TGuideState state;
  return state;
}

// Barcode lines hold plain codes separated by "," (or ";" when no comma).
std::vector<std::string> splitCodes(std::string_view line) {
  // One comma makes the comma the separator of the whole line: "12;34,56" gives "12;34" and "56".
  const char sep = line.find(',') != std::string_view::npos ? ',' : ';';
  std::vector<std::string> items;
  size_t start = 0;
  // The test is <= so that a separator at the very end still yields a last, empty item, which is
  // dropped below.
  while (start <= line.size()) {
    const size_t at = line.find(sep, start);
    const size_t end = at == std::string_view::npos ? line.size() : at;
    items.emplace_back(trimmed(line.substr(start, end - start)));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  // Only one empty item is dropped: "1,2,," still ends with an empty one.
  if (!items.empty() && items.back().empty() && !line.empty() && line.back() == sep)
    items.pop_back();
  return items;
}

std::string collapseDoubleBlanks(std::string_view s) {
  // One pass from the left: "   " becomes "  "->" " only once per pair.
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    // Both blanks of a pair are consumed for the one written, so three or four blanks come out as
    // two, not one.
    if (s[i] == ' ' && i + 1 < s.size() && s[i + 1] == ' ') {
      out += ' ';
      ++i;
    } else {
      out += s[i];
    }
  }
  return out;
}

bool startsWithText(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && AnsiSameText(s.substr(0, prefix.size()), prefix);
}

}  // namespace

// The float travels as its raw 32 bits, so the bit pattern in the block is kept exactly and no
// numeric conversion takes place.
float TGuideWine::Value() const { return std::bit_cast<float>(u32(guideblock::kValue)); }
void TGuideWine::SetValue(float v) { put32(guideblock::kValue, std::bit_cast<uint32_t>(v)); }

uint16_t TGuideWine::u16(size_t at) const {
  return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}
// Low byte first: 01 02 03 reads as 0x030201. The field at offset 37 uses bytes 37 to 39, the end
// of the block, so a four-byte read there would run past it. The index is not checked.
uint32_t TGuideWine::u24(size_t at) const {
  return static_cast<uint32_t>(bytes[at]) | (static_cast<uint32_t>(bytes[at + 1]) << 8) |
         (static_cast<uint32_t>(bytes[at + 2]) << 16);
}
uint32_t TGuideWine::u32(size_t at) const {
  return u24(at) | (static_cast<uint32_t>(bytes[at + 3]) << 24);
}
void TGuideWine::put16(size_t at, uint16_t v) {
  bytes[at] = static_cast<uint8_t>(v);
  bytes[at + 1] = static_cast<uint8_t>(v >> 8);
}
// The top eight bits of v are dropped, so only numbers up to 16777215 survive; 0x01000005 is
// stored as 5.
void TGuideWine::put24(size_t at, uint32_t v) {
  bytes[at] = static_cast<uint8_t>(v);
  bytes[at + 1] = static_cast<uint8_t>(v >> 8);
  bytes[at + 2] = static_cast<uint8_t>(v >> 16);
}
void TGuideWine::put32(size_t at, uint32_t v) {
  put24(at, v);
  bytes[at + 3] = static_cast<uint8_t>(v >> 24);
}

// The caller must supply at least 40 readable bytes; no length is passed or checked.
TGuideWine GuideWineFromBytes(const uint8_t *raw) {
  TGuideWine wine;
  for (size_t i = 0; i < kGuideWineSize; ++i) wine.bytes[i] = raw[i];
  return wine;
}

TGuideState &Guide() { return guideState(); }

// The state is assigned in place, so a reference obtained from Guide() stays valid, but references
// to elements of its old tables do not. The count is kept outside the state and has to be cleared
// separately.
void ResetGuide() {
  guideState() = TGuideState{};
  Ini().iWines = 0;
}

// The smaller number wins: iWines 5 with four elements gives 3, as element 0 is no wine. Scans
// that run up to and including this count rely on that.
int GuideWineCount() {
  const int loaded = static_cast<int>(guideState().amWine.size()) - 1;
  return Ini().iWines < loaded ? Ini().iWines : loaded;
}

uint32_t RefGetTapvelID(const TGuideWine &wine) { return wine.TapvelID(); }
void RefSetTapvelID(TGuideWine &wine, uint32_t id) { wine.SetTapvelID(id); }
uint32_t RefGetConsensusIndex(const TGuideWine &wine) { return wine.ConsensusIndex(); }
void RefSetConsensusIndex(TGuideWine &wine, uint32_t index) { wine.SetConsensusIndex(index); }

int RefParseWineIDText(std::string_view text) {
  std::string digits = trimmed(text);
  // ':' follows '9' in the character table, so this asks whether the text starts with a letter or
  // another character beyond the digits. "AU1234" becomes "1234"; "AU" is too short to be cut and
  // ends as 0.
  if (digits.size() >= 3 && static_cast<unsigned char>(digits[0]) >= ':') digits = digits.substr(2);
  // The guide number is a plain decimal; anything else reads as 0.
  if (digits.empty() || digits.size() > 9) return 0;
  // At most nine digits get here, so the largest value, 999999999, fits an int without overflow.
  int value = 0;
  for (char c : digits) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
    value = value * 10 + (c - '0');
  }
  return value;
}

int RefIndexOfTapvelID(int id) {
  const int n = GuideWineCount();
  // Element 0 carries the id 0 and is part of the scan, so an id of 0 has to be refused first or
  // it would match there.
  if (n <= 0 || id <= 0) return -1;
  for (int i = 0; i <= n; ++i)
    if (guideState().amWine[static_cast<size_t>(i)].TapvelID() == static_cast<uint32_t>(id))
      return i;
  return -1;
}

int RefIndexOfVLTID(uint32_t id) {
  const int n = GuideWineCount();
  if (n <= 0) return -1;
  for (int i = 0; i <= n; ++i)
    if (guideState().amWine[static_cast<size_t>(i)].VltID() == id) return i;
  return -1;
}

int RefIndexOfWineryNumber(int wineryNumber) {
  const int n = GuideWineCount();
  for (int i = 0; i <= n; ++i)
    if (guideState().amWine[static_cast<size_t>(i)].WineryNumber() == wineryNumber) return i;
  return -1;
}

int RefIndexOfBarcode(std::string_view code) {
  const int n = GuideWineCount();
  if (n <= 0) return -1;
  const std::string given = trimmed(code);
  size_t zeros = 0;
  while (zeros < given.size() && given[zeros] == '0') ++zeros;
  // The code is compared without its leading zeros and in one zero-led form. "0123" and "123" both
  // look for "123" and "0123", but "00123" looks for "123" and "00123". A code of nothing but
  // zeros leaves an empty key and is refused.
  const std::string key = given.substr(zeros);
  if (key.empty() || !std::isdigit(static_cast<unsigned char>(key[0])) ||
      key.find("000000") != std::string::npos)
    return -1;
  const TStringList &lines = guideState().barcodes;
  int found = -1;
  int matches = 0;
  for (int line = 0; line < lines.Count() && matches < 2; ++line) {
    const std::string &text = lines[line];
    // Both accepted forms contain the key, so this cheap test skips lines without splitting them.
    // It is no match by itself: "123" also occurs inside "91234".
    if (text.find(key) == std::string::npos) continue;
    const std::string alternative = zeros > 0 ? given : "0" + given;
    for (const std::string &item : splitCodes(text)) {
      if (item == key || item == alternative) {
        if (matches == 0) found = line;
        ++matches;
        // A line counts once even if it lists both forms; otherwise it would look like two groups.
        break;
      }
    }
  }
  // A barcode listed in two groups is ambiguous and counts as not found.
  if (matches != 1) return -1;
  for (int i = 1; i <= n; ++i)
    if (guideState().amWine[static_cast<size_t>(i)].BarcodeGroup() == found) return i;
  return -1;
}

int RefWineryNumberOf(std::string_view name) { return guideState().wineryNames.IndexOf(name); }

int RefIndexOfWineryLabelVariety(std::string_view winery, std::string_view label,
                                 std::string_view variety) {
  if (MainIsClosing()) return 0;
  const int n = GuideWineCount();
  const TGuideState &g = guideState();
  // The guide's lists hold the escaped form of the names.
  const std::string wineryText = StrEncode(winery);
  const std::string labelText = StrEncode(label);
  const std::string varietyText = StrEncode(variety);
  const int w = RefWineryNumberOf(wineryText);
  const int l = trimmed(labelText).empty() ? 0 : g.labels.IndexOf(labelText);
  const int v = trimmed(varietyText).empty() ? 0 : g.varietals.IndexOf(varietyText);
  // A blank label or variety searches for number 0, but one that is given and not listed ends the
  // search. Winery position 0 is refused too, so element 0 can never match.
  if (n <= 0 || w <= 0 || l < 0 || v < 0) return 0;
  // The letter index only moves the start forward; the scan still runs to the last wine.
  for (int i = RefFirstIndexOfInitial(winery); i <= n; ++i) {
    const TGuideWine &wine = g.amWine[static_cast<size_t>(i)];
    if (wine.WineryNumber() == w && wine.LabelNumber() == l && wine.VarietyNumber() == v) return i;
  }
  return 0;
}

int RefWineryRegionNumber(int wineryNumber) {
  const TStringList &regions = guideState().wineryRegions;
  if (wineryNumber < 0 || wineryNumber >= regions.Count()) return 0;
  // The file is outside input: a line that holds no region number (negative,
  // out of range, not a number) counts as no region.
  const int region = StrToIntTolerant(regions[wineryNumber]);
  return region > 0 ? region : 0;
}

int RefInitialSlot(std::string_view name) {
  const std::string first = AnsiUpperCase(name.substr(0, 1));
  // The unsigned type matters: a byte from 128 up would be negative as a signed char and land in
  // slot 0 instead of 25. An empty name takes slot 0.
  const unsigned char c = first.empty() ? 'A' : static_cast<unsigned char>(first[0]);
  if (c < 'A') return 0;
  if (c > 'Z') return 25;
  return c - 'A';
}

int RefFirstIndexOfInitial(std::string_view name) {
  const TGuideState &g = guideState();
  if (name.empty() || !g.initialIndexReady) return 0;
  // Starts one wine early: a stored 240 gives 239. A letter without an entry holds 0 and gives 0,
  // a full scan.
  const int first = g.firstOfInitial[static_cast<size_t>(RefInitialSlot(name))] - 1;
  return first < 0 ? 0 : first;
}

int RefLastIndexOfInitial(std::string_view name) {
  const TGuideState &g = guideState();
  if (name.empty() || !g.initialIndexReady) return GuideWineCount();
  // The result lies one past the stored wine and may exceed GuideWineCount by one, so a caller's
  // loop must check that limit as well.
  return g.lastOfInitial[static_cast<size_t>(RefInitialSlot(name))] + 1;
}

std::string RefTypeLetter(uint8_t typeFlags) {
  // 31 is all five flags together, 1+2+4+8+16. Below, 16 is tested before 4 and 8, so 20 gives "B"
  // and not "S".
  if (typeFlags == 0 || typeFlags == 31) return "?";
  if (typeFlags & 1) return "R";
  if (typeFlags & 2) return "W";
  if (typeFlags & 16) return "B";
  if (typeFlags & 4) return "S";
  if (typeFlags & 8) return "F";
  return "?";
}

std::string GuideCountryTextPrefix(std::string_view text) {
  // Tested first because the first three letters of Austria would give "AUS", the same as
  // Australia. For two-letter codes the trim below removes the blank: "US Napa" gives "US".
  if (startsWithText(text, "Austria")) return "AT";
  std::string prefix(text.substr(0, 3));
  return trimmed(AnsiUpperCase(prefix));
}

std::string RefRegionName(std::string_view region) {
  const std::string collapsed = collapseDoubleBlanks(region);
  const size_t blank = collapsed.find(' ');
  std::string rest = trimmed(blank == std::string::npos ? collapsed : collapsed.substr(blank));
  if (rest.size() > 99) rest.resize(99);
  std::string shortRest = rest;
  const size_t restBlank = rest.find(' ');
  // A first word of up to three letters is taken as the state: "AUS SA Barossa" leaves "SA
  // Barossa" in rest and "Barossa" in shortRest. "San " and "Bay " begin place names, so "USA San
  // Diego" keeps "San Diego".
  if (restBlank != std::string::npos && restBlank + 1 <= 4 && !startsWithText(rest, "San ") &&
      !startsWithText(rest, "Bay ")) {
    shortRest = trimmed(rest.substr(restBlank));
    if (shortRest.size() > 99) shortRest.resize(99);
  }
  const std::string code = GuideCountryTextPrefix(collapsed);
  if (AnsiFindText(rest, "UNKNOWN") != std::string::npos) rest.clear();
  const int position = Ini().inisCountryCode.IndexOf(code);
  // A code at position 0 is treated like an unlisted one: the text comes back whole, with its
  // country code and without the limit of 99 characters.
  if (position <= 0) return collapsed;
  static const char *const kStateCountries[] = {"AUS", "USA", "CAN", "AU", "US", "CA", "TST"};
  for (const char *c : kStateCountries)
    if (code == c) return shortRest;
  return rest;
}

std::string RefRegionAfterDash(std::string_view region) {
  std::string name = RefRegionName(region);
  const size_t dash = name.find(" - ");
  if (dash == std::string::npos) return name;
  // Cuts at the first dash only: "Barossa - Eden - High" gives "Eden - High", while
  // RefRegionBeforeDash gives "Barossa".
  std::string after = name.substr(dash + 3);
  if (after.size() > 99) after.resize(99);
  return after;
}

std::string RefRegionBeforeDash(std::string_view region) {
  std::string name = RefRegionName(region);
  const size_t dash = name.find(" - ");
  if (dash == std::string::npos) return name;
  return trimmed(name.substr(0, dash));
}

std::string GuideValidCountryCode(std::string_view text) {
  if (AnsiSameText(trimmed(text), "TST")) return trimmed(text);
  // Trimming comes first, since leading blanks would use up some of the three characters the
  // prefix is taken from.
  const std::string code = GuideCountryTextPrefix(trimmed(text));
  const TStringList &codes = Ini().inisCountryCode;
  if (codes.Empty()) return code;
  const int at = codes.IndexOf(code);
  if (at >= 0) return codes[at];
  const int guideAt = codes.IndexOf(GuideCountryTextPrefix(Ini().inisCountry));
  if (guideAt >= 0) return codes[guideAt];
  return "AUS";
}

std::string GuideCountryToCodeStrict(std::string_view text) {
  std::string name = trimmed(text);
  if (AnsiSameText(name, "TST")) return name;
  const TStringList &codes = Ini().inisCountryCode;
  const TStringList &names = Ini().inisCountries;
  // Codes and names are parallel lists. A listed code is turned into its name, then looked up like
  // any name; a short text that is no code is tried as a name unchanged. The bounds checks cover
  // lists of different lengths.
  if (name.size() <= 3) {
    const int at = codes.IndexOf(name);
    if (at >= 0 && at < names.Count()) name = names[at];
  }
  const int at = names.IndexOf(name);
  if (at < 0 || at >= codes.Count()) return {};
  return GuideValidCountryCode(codes[at]);
}

std::string GuideCountryToCode(std::string_view text) {
  const std::string name = trimmed(text);
  if (AnsiSameText(name, "TST")) return name;
  if (std::string code = GuideCountryToCodeStrict(name); !code.empty()) return code;
  // Without this test, each name would become the guide country's code while no country list is
  // loaded; its own prefix is used instead.
  if (Ini().inisCountries.Empty()) return GuideValidCountryCode(name);
  return GuideValidCountryCode(Ini().inisCountry);
}
