/*
 * Turns the packed tables of the loaded guide in Guide() into full wine records, and finds the
 * guide's wine, winery or region for a name, an ID or a barcode. ID2Record is the centre: it joins
 * one wine record with the name lists and picks a vintage through RefVintageEntry, and the finders
 * below hand it the index they found. The guide must therefore be loaded first; with no wines
 * ID2Record answers a blank record. Winery names are resolved by trying variants against the known
 * names, and the consensus search goes from exact IDs to the barcode and then to a comparison of
 * names.
 */
#include "core/guide/guide_lookup.h"

#include <algorithm>
#include <utility>

#include "core/guide/country_switch.h"
#include "core/guide/guide_load.h"
#include "core/model/food_match.h"
#include "core/model/guide_interface.h"
#include "core/model/list_record.h"
#include "core/model/packed_conversion.h"
#include "core/storage/multi_section_file.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/number_routines.h"
#include "core/text/run_log.h"
#include "core/text/system_utils.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"

namespace {

// Years are stored as signed offsets from 2000, so 15 is 2015 and -2 is 1998. This value means
// that no year is given.
constexpr int kNoYear = -127;
// Slots at and beyond this index of the vintage table are never looked up.
constexpr int kVintageLookupLimit = 250000;
// Vintage ratings run 0..7; a larger stored value counts as a good year.
constexpr uint8_t kMaxRating = 7;
constexpr uint8_t kOutOfRangeRating = 6;
// A rating given to a vintage moved beyond the guide's own years.
constexpr uint8_t kExtrapolatedRating = 6;
constexpr uint8_t kNewChainBit = 0x80;

// Reads byte b of a 4-byte slot, so slot 3, byte 2 is at offset 14. A slot past the end of the
// table reads as zeros, which keeps a short vintage file from being overrun.
uint8_t slotByte(int slot, int b) {
  const std::vector<uint8_t> &table = Guide().vintages;
  const size_t at = static_cast<size_t>(slot) * kVintageSlotSize + static_cast<size_t>(b);
  return at < table.size() ? table[at] : 0;
}
// The byte has to go through int8_t: 0xFE must read as -2 (1998), not as 254.
int slotCode(int slot) { return static_cast<int8_t>(slotByte(slot, 0)); }
int slotBest(int slot) { return static_cast<int8_t>(slotByte(slot, 1)); }
// A stored 0 to 7 is passed on as it is; 8 to 255 all read as 6.
uint8_t slotRating(int slot) {
  const uint8_t r = slotByte(slot, 2);
  return r > kMaxRating ? kOutOfRangeRating : r;
}

// Bit 7 of byte 3 marks the first entry of a chain; the low 7 bits are the
// byte carried into the wine record.
uint8_t slotCarried(int slot) { return slotByte(slot, 3) & static_cast<uint8_t>(~kNewChainBit); }

// Clamps to -126, not -127, so a year moved far back cannot turn into the "no year" mark.
int8_t toCode(int code) { return static_cast<int8_t>(std::clamp(code, -126, 127)); }

// Both -127 and the clamp limit -126 give year 0, so 1875 (-125) is the earliest year that can be
// told from none.
int yearOfCode(int code) { return code < -125 ? 0 : 2000 + code; }

// A number outside the list gives an empty text, so a record with a bad list number still loads,
// only without that name.
std::string itemOf(const TStringList &list, int number) {
  return number >= 0 && number < list.Count() ? list[number] : std::string();
}

std::string firstWord(std::string_view text) {
  const size_t blank = text.find(' ');
  return std::string(blank == std::string_view::npos ? text : text.substr(0, blank));
}

}  // namespace

// ---- Vintages ----

TVintageEntry RefVintageEntry(int chainStart, int k) {
  // Decodes entry k of a chain, counted from 0, by walking from the first slot, because later
  // slots can depend on earlier ones. A start outside the lookup range answers the entry as
  // constructed. The result lambda reads the running values by reference, so it returns whatever
  // the walk has reached when it is called.
  TVintageEntry e;
  if (chainStart >= kVintageLookupLimit || chainStart < 0) return e;
  int vintage = slotCode(chainStart);
  int best = slotBest(chainStart);
  uint8_t rating = slotRating(chainStart);
  uint8_t carried = slotCarried(chainStart);
  const auto result = [&] {
    e.iVintage = toCode(vintage);
    e.iBest = best <= kNoYear ? int8_t{kNoYear} : toCode(best);
    e.bRating = rating;
    e.bCarried = carried;
    return e;
  };
  // Entry 0 is the first slot itself. A chain whose first slot has no year cannot be counted on
  // from, so every k gives that first slot.
  if (vintage <= kNoYear || k <= 0) return result();

  // Entry k is the chain's k-th stored entry (the vintage count counts the
  // stored entries). Entries may leave the best year and the rating out: they
  // carry over from the entry before, the best year at the same distance.
  const auto takeSlot = [&](int i) {
    // The best year must be worked out before vintage is overwritten, as it needs the previous
    // vintage. With 2010 best in 2015, a 2012 slot without a best year gets 12 + (15 - 10) = 17,
    // so 2017.
    if (slotBest(i) > kNoYear)
      best = slotBest(i);
    else if (best > kNoYear)
      best = slotCode(i) + (best - vintage);
    // A stored 0 means "same as before" here, whereas in the first slot it is taken as the rating
    // 0.
    if (slotByte(i, 2) > 0) rating = slotRating(i);
    vintage = slotCode(i);
    // Unlike the best year and the rating, this byte is taken from each slot even when it is 0.
    carried = slotCarried(i);
  };
  // A chain ends where the next one starts, and never runs past the slots
  // the file filled.
  const auto inChain = [&](int i) {
    // The start slot has the chain bit set too, so this test is only made from the slot after it.
    return (slotByte(i, 3) & kNewChainBit) == 0 && i < kVintageLookupLimit &&
           i < Guide().iVintageCount;
  };
  // Reads up to k further slots. Afterwards i is one past the last slot taken, and the steps below
  // rely on that.
  int i = chainStart + 1;
  while (i <= chainStart + k && inChain(i)) {
    takeSlot(i);
    ++i;
  }
  // All k slots were present, so the values are stored ones or carried over, not extrapolated.
  if (i > chainStart + k) return result();
  // Asked beyond the chain: the last entry moves on a year for each entry
  // missing.
  const int missing = chainStart + k - (i - 1);
  // With a chain in slots 100 to 102 and k = 5, the loop stops at i = 103 and missing is 105 - 102
  // = 3: a last vintage of 2012 becomes 2015, and its best year moves by the same 3. The rating
  // stays that of the last stored entry, but the carried byte belongs to a real slot and is
  // dropped.
  if (best > kNoYear) best += missing;
  vintage += missing;
  carried = 0;
  return result();
}

// The counterpart of RefSetVintageOfRecord: the two must cover the same five fields, or a vintage
// taken out of a record and put back would lose one. The rating is signed in the record and
// unsigned in the entry, hence the casts.
TVintageEntry RefVintageOfRecord(const TCellar &record) {
  TVintageEntry e;
  e.iVintage = record.Wine.iVintage;
  e.iBest = record.Wine.iPeak;
  e.bRating = static_cast<uint8_t>(record.Wine.iMeritPoints);
  e.iAlcohol10 = record.Wine.iAlcohol10;
  e.bCarried = record.Wine.bConsensusRating;
  return e;
}

// Overwrites all five fields, alcohol included, and leaves the names and the other guide data of
// the record alone.
void RefSetVintageOfRecord(TCellar &record, const TVintageEntry &entry) {
  record.Wine.iVintage = entry.iVintage;
  record.Wine.iPeak = entry.iBest;
  record.Wine.iMeritPoints = static_cast<int8_t>(entry.bRating);
  record.Wine.iAlcohol10 = entry.iAlcohol10;
  record.Wine.bConsensusRating = entry.bCarried;
}

// ---- Records ----

void ID2Record(int n, int year, TCellar &out) {
  // The record is blanked before any test, so a caller that passes a bad index gets a blank wine
  // and never the data of an earlier call.
  out = BlankRecord();
  out.Wine.bMerit = 0;
  const TGuideState &g = Guide();
  const int wines = GuideWineCount();
  if (wines <= 0) return;
  // The index is held against both the wine count and the real table size, as the table grows in
  // steps and can be larger than the count.
  if (n > Ini().iWines || n >= static_cast<int>(g.amWine.size()) || n < 0) {
    LogLine(" iWineIndex>_iWines ... " + StrFromInt(n) + ">" + StrFromInt(Ini().iWines));
    return;
  }
  const TGuideWine &wine = g.amWine[static_cast<size_t>(n)];
  out.Wine.SetGuideBlock(wine);
  TWineStrings &names = out.Wine.Names;
  names.sWinery = itemOf(g.wineryNames, wine.WineryNumber());
  // The region is looked up through the winery, not the wine, so all wines of one winery get the
  // same region here.
  names.sRegion = itemOf(g.regions, RefWineryRegionNumber(wine.WineryNumber()));
  names.sVariety = itemOf(g.varietals, wine.VarietyNumber());
  names.sLabel = itemOf(g.labels, wine.LabelNumber());
  out.Data.sBarcode = itemOf(g.barcodes, wine.BarcodeGroup());
  out.Data.sCountryCode = g.sCountry;

  const int count = wine.VintageCount();
  const int start = wine.VintageChainStart();
  // Slot 0 is the table header, so a start of 0 means no chain. The names are already filled at
  // this point; only the vintage stays unset.
  if (count == 0 || start <= 0) return;
  // Without a year the latest vintage is used: with 4 vintages that is entry 3.
  if (year <= 0) {
    RefSetVintageOfRecord(out, RefVintageEntry(start, count - 1));
    return;
  }
  const TVintageEntry firstEntry = RefVintageEntry(start, 0);
  const TVintageEntry lastEntry = RefVintageEntry(start, count - 1);
  const int first = yearOfCode(firstEntry.iVintage);
  const int last = yearOfCode(lastEntry.iVintage);
  TVintageEntry e;
  // A year before the guide's first vintage moves that entry back and keeps the span to its best
  // year. With a first vintage of 2010 best in 2015, asking for 2007 gives 2007 best in 2012, with
  // the fixed rating 6 in place of the stored one. A missing best year must stay missing, so it is
  // tested before the shift.
  if (year < first) {
    e = firstEntry;
    e.iVintage = toCode(e.iVintage - (first - year));
    if (e.iBest != kNoYear) e.iBest = toCode(e.iBest - (first - year));
    e.bRating = kExtrapolatedRating;
  } else if (year > last) {
    // The same shift forwards: a last vintage of 2018 best in 2023, asked for 2020, gives 2020
    // best in 2025.
    e = lastEntry;
    e.iVintage = toCode(e.iVintage + (year - last));
    if (e.iBest != kNoYear) e.iBest = toCode(e.iBest + (year - last));
    e.bRating = kExtrapolatedRating;
  } else {
    // The asked year, or the next later vintage the guide holds.
    for (int k = 0; k < count; ++k) {
      // Expects the chain in rising order of years. With 2010 and 2012 stored, 2011 gives 2012.
      // The year is not after the last vintage here, so the loop stops at the last entry at the
      // latest.
      e = RefVintageEntry(start, k);
      if (yearOfCode(e.iVintage) >= year) break;
    }
  }
  RefSetVintageOfRecord(out, e);
}

void RefRecordOfTapvelID(int tapvelID, int year, TCellar &out) {
  // Index 0 counts as not found, as it does in the other finders here.
  const int n = RefIndexOfTapvelID(tapvelID);
  if (n > 0)
    ID2Record(n, year, out);
  else
    out = BlankRecord();
}

int RefFindWineByNames(TCellar &out, std::string_view winery, std::string_view label,
                       std::string_view variety) {
  // Answers the guide index, or 0 with a blank record when nothing matches or the program is
  // closing. A match is filled in with its latest vintage, as year 0 is passed on.
  out = BlankRecord();
  if (MainIsClosing()) return 0;
  const int n = RefIndexOfWineryLabelVariety(winery, label, variety);
  if (n <= 0) return 0;
  ID2Record(n, 0, out);
  return n;
}

int RefIndexOfNames(TCellar &out, const TWineFilter &filter) {
  const TWineStrings &names = filter.Wine.Names;
  return RefFindWineByNames(out, names.sWinery, names.sLabel, names.sVariety);
}

int RefNextWineryIndex(int i) {
  // Scans forward to the first record of another winery, so it needs the wines of a winery to
  // stand together. The wine count is itself a valid index here. With winery numbers 7, 7, 9, 9, 9
  // at 1 to 5, index 1 gives 3, but index 3 gives 5, which is still winery 9: a result equal to
  // the count means the end was reached, not that a new winery starts there.
  const int wines = GuideWineCount();
  if (i < 0 || i > wines) return wines;
  const TGuideState &g = Guide();
  const int winery = g.amWine[static_cast<size_t>(i)].WineryNumber();
  for (int j = i; j <= wines; ++j)
    if (g.amWine[static_cast<size_t>(j)].WineryNumber() != winery) return j;
  return wines;
}

int RefWineIndexesOfWinery(std::string_view name, TStringList &out) {
  // Puts the indexes into out as decimal texts and answers the winery's number, even when the
  // guide has no wines. An unknown winery leaves the list empty.
  out.Clear();
  const int n = RefWineryNumberOf(name);
  const int wines = GuideWineCount();
  if (wines <= 0 || n <= 0) return n;
  // Only the stretch of wines under the name's initial is searched, which relies on the table
  // being ordered by winery initial. The upper end is cut to the wine count so that the loop stays
  // within the loaded wines.
  const int last = std::min(RefLastIndexOfInitial(name), wines);
  const TGuideState &g = Guide();
  for (int i = RefFirstIndexOfInitial(name); i <= last; ++i)
    if (g.amWine[static_cast<size_t>(i)].WineryNumber() == n) out.Add(StrFromInt(i));
  return n;
}

std::string RefWineNameOfIndex(int i) {
  const int wines = GuideWineCount();
  if (wines <= 0 || i < 0 || i > wines) return {};
  const TGuideState &g = Guide();
  const TGuideWine &wine = g.amWine[static_cast<size_t>(i)];
  std::string text = itemOf(g.wineryNames, wine.WineryNumber());
  // Number 0 stands for "none" in these lists and is skipped, so no stray blank is added for a
  // missing part.
  const auto append = [&text](const TStringList &list, int number) {
    if (number > 0 && number < list.Count()) text += " " + list[number];
  };
  append(g.labels, wine.LabelNumber());
  append(g.varietals, wine.VarietyNumber());
  append(g.barcodes, wine.BarcodeGroup());
  append(g.regions, RefWineryRegionNumber(wine.WineryNumber()));
  // Decoding comes last, over the joined text, since the parts are taken from the lists in their
  // stored form.
  StrDecode(text);
  return text;
}

int RefSameIndex(int i) { return i; }

void RefSetTapvelIDFromText(TCellar &record, std::string_view text) {
  const std::string t = trimmed(text);
  // Text of fewer than 3 characters, or starting with a digit or another character below ':', is
  // taken as a bare number and gets no country check.
  if (t.size() < 3 || static_cast<unsigned char>(t[0]) < ':') {
    record.Wine.SetTapvelID(static_cast<uint32_t>(RefParseWineIDText(t)));
    return;
  }
  std::string &country = record.Data.sCountryCode;
  // A record without a country takes that of the loaded guide, and keeps it even when the ID is
  // then refused.
  if (country.empty()) country = Guide().sCountry;
  const bool sameCountry =
      country.size() >= 2 && AnsiSameText(t.substr(0, 2), country.substr(0, 2));
  // With the country "USA", "US1234" passes because both start with "US". An ID of another country
  // is set to 0, since the same number would name a different wine in this guide.
  record.Wine.SetTapvelID(sameCountry ? static_cast<uint32_t>(RefParseWineIDText(t)) : 0U);
}

std::string RefTapvelIDText(const TCellar &record) {
  const uint32_t id = record.Wine.TapvelID();
  const std::string &country = record.Data.sCountryCode;
  // Answers the form that RefSetTapvelIDFromText reads: ID 1234 with country "USA" gives "US1234".
  // Without an ID or a two-letter prefix the text is empty.
  if (id == 0 || country.size() < 2) return {};
  return AnsiUpperCase(country.substr(0, 2)) + StrFromInt(id);
}

// ---- Regions ----

std::string RefRegionOfRecord(const TCellar &record) {
  return RefRegionName(record.Wine.Names.sRegion);
}

std::string RefRegionFromRegionList(const TCellar &record) {
  // Looks for the full entry of the region in the country's own region list. The list is read from
  // disk on each call that gets that far, so calling this in a long loop is costly.
  std::string country = record.Data.sCountryCode;
  if (country.empty()) country = Guide().sCountry;
  const std::string code = IniValidCountryCode(country);
  std::string region = record.Wine.Names.sRegion;
  if (trimmed(region).empty()) return trimmed(country + " Unknown");
  const std::string first = firstWord(region);
  // A region whose first word is already a valid country code is taken as complete, which also
  // saves reading the file.
  if (IniValidCountryCode(first) == first) return trimmed(region);

  // A country without an installed guide has no region list: the region
  // stays as the wine holds it.
  const std::string file = RefCountryFileName(code, "regn.dat");
  if (!RefFileExists(file)) return trimmed(region);
  TStringList lines;
  std::string name;
  StrListLoadFromFile(RefResolvedFileName(file), name, lines);
  StrListEncodeLines(lines);
  // The blanks around both texts make it a match of whole words: "Napa" is found in "USA Napa
  // Valley" but would not be found in "USA Napanee".
  const std::string paddedRegion = " " + region + " ";
  const std::string start = " " + code;
  const std::string *best = nullptr;
  for (const std::string &line : lines) {
    const std::string padded = " " + line + " ";
    if (padded.compare(0, start.size(), start) != 0) continue;
    if (AnsiFindText(padded, paddedRegion) == std::string::npos) continue;
    // The shortest matching line wins, as it adds the least to what the wine says: for "Napa",
    // "USA Napa" is preferred to "USA California Napa Valley". Of equally short lines the first is
    // kept. The pointer stays valid because the list is not changed during the loop.
    if (best == nullptr || line.size() < best->size()) best = &line;
  }
  if (best != nullptr) region = *best;
  return trimmed(region);
}

std::string RefRegionFromRegionListOfListRecord(const TListRecord &record) {
  // The conversion works on a copy, so the caller's record stays as it is.
  TListRecord copy = record;
  TCellar packed;
  ToOldRecord(copy, packed);
  return RefRegionFromRegionList(packed);
}

std::string RefRegionForGrouping(const TCellar &record) {
  const std::string &region = record.Wine.Names.sRegion;
  // Tested before the format, so a wine without a region groups under an empty text in every
  // format, and not under the "Unknown" of RefRegionFromRegionList.
  if (trimmed(region).empty()) return {};
  const std::string &format = Ini().inisRegionFormat;
  if (format == "C") return RefRegionFromRegionList(record);
  if (format == "S") return RefRegionAfterDash(region);
  if (format == "R") return RefRegionBeforeDash(region);
  return RefRegionName(region);
}

std::string RefRegionForGroupingOfListRecord(const TListRecord &record) {
  TListRecord copy = record;
  TCellar packed;
  ToOldRecord(copy, packed);
  return RefRegionForGrouping(packed);
}

// ---- Winery names ----

bool RefWineryKnown(std::string_view name) { return IniRefWineries().RefWineryExists(name); }

std::string RefMatchWineryName(std::string_view name) {
  if (RefWineryKnown(name)) return std::string(name);
  // Names of up to 5 characters must match as they are, since so short a text would turn up inside
  // many unrelated names.
  if (name.size() <= 5) return {};
  const TStringList &names = Guide().wineryNames;
  // Entry 0 is skipped. The first name that contains the text wins, so the order of the winery
  // list decides between several.
  for (int i = 1; i < names.Count(); ++i)
    if (AnsiFindText(names[i], name) != std::string::npos) return names[i];
  return {};
}

std::string RefFixNameStart(std::string_view name, std::string_view fixed) {
  // When the start matches, the whole name becomes the fixed spelling: anything after it is
  // dropped.
  if (name.size() >= fixed.size() && AnsiSameText(name.substr(0, fixed.size()), fixed))
    return std::string(fixed);
  return std::string(name);
}

std::string RefProperCaseWinery(std::string_view name) {
  // The fixed spellings must come after the proper casing, which would otherwise change capitals
  // such as "JM" again.
  std::string t = StrProperCase(name);
  if (Guide().sCountry == "USA" || Ini().inisCountry == "USA") {
    t = RefFixNameStart(t, "JM Cellars");
    t = RefFixNameStart(t, "CAVU Cellars");
  }
  return t;
}

std::string RefWineryWithWord(std::string_view name, std::string_view word, bool testPlain) {
  // Tries variants of the name with one word added or taken away and answers the first that the
  // guide knows, in proper case, or an empty text. For "Ridge" and "Winery" these are "Ridge
  // Winery" and "Winery Ridge"; for "Ridge Winery" the word is already there, so "Ridge" is tried
  // instead.
  if (trimmed(name).empty()) return {};
  const std::string t = RefProperCaseWinery(name);
  if (testPlain && RefWineryKnown(t)) return t;
  std::string candidate;
  // candidate is only set when the name is known, so it can be returned straight after a true
  // answer.
  const auto tryName = [&candidate](std::string c) {
    if (!RefWineryKnown(c)) return false;
    candidate = std::move(c);
    return true;
  };
  const std::string w(word);
  // "s" is a plural ending, so it is joined on without a blank and tried even when the name
  // already contains that letter.
  if (w == "s") {
    if (tryName(t + "s")) return candidate;
  } else if (w.empty() || AnsiFindText(t, w) == std::string::npos) {
    if (tryName(t + " " + w) || tryName(w + " " + t)) return candidate;
  }
  if (!w.empty()) {
    const bool atStart = t.size() >= w.size() && AnsiSameText(t.substr(0, w.size()), w);
    const bool atEnd = t.size() >= w.size() && AnsiSameText(t.substr(t.size() - w.size()), w);
    if (atStart || atEnd) {
      const std::string without = trimmed(StrReplace(t, w, ""));
      if (!without.empty() && tryName(without)) return candidate;
    }
  }
  // The last attempt closes up the name, so "Stone Hill" also finds "StoneHill".
  if (t.find(' ') != std::string::npos) {
    const std::string joined = StrRemoveChar(t, ' ');
    if (!joined.empty() && tryName(joined)) return candidate;
  }
  return {};
}

// Longer phrases stand before the shorter ones they contain, so "Domaine de la" is taken off as a
// whole before "Domaine" alone could leave "de la" behind; keep this order when adding words. The
// literals with \xF1 are split because the "ed" that follows are hex digits too and would be read
// as part of the escape.
std::string RefWineryByWords(std::string_view name, bool testPlain) {
  // The words wineries carry in their names, in the order they are tried.
  static const char *const kGenericWords[] = {"Adega Cooperativa de",
                                              "Adega Cooperativa de",
                                              "Adega Cooperativa do",
                                              "Adega Cooperativa",
                                              "Az Agr",
                                              "Azienda Agricola",
                                              "Bodega Y Vi\xF1"
                                              "edos del",
                                              "Bodega Y Vi\xF1"
                                              "edos de",
                                              "Bodega Y Vi\xF1"
                                              "edos",
                                              "Bodega Y Vinedos",
                                              "Celler",
                                              "Domaine des",
                                              "Domaine de la",
                                              "Domaine de",
                                              "Domaine du",
                                              "Vinas del",
                                              "Vinas de",
                                              "Vinos del",
                                              "Vinos de",
                                              "Vinedos del",
                                              "Vineyards and Winery",
                                              "Winery and Vineyard",
                                              "Azienda",
                                              "Bodegas",
                                              "Bodega",
                                              "Cantina",
                                              "Cantine",
                                              "Cellars",
                                              "Cellar",
                                              "Chateau",
                                              "Champagne",
                                              "Domaine",
                                              "Estates",
                                              "Estate",
                                              "Tenuta la",
                                              "Tenuta le",
                                              "Vinos",
                                              "Vinas",
                                              "Vineyards",
                                              "Vineyard",
                                              "Vinedos",
                                              "Vinhos",
                                              "Vi\xF1"
                                              "edos",
                                              "Weingut",
                                              "Winery",
                                              "Wines",
                                              "Wine",
                                              "s"};
  // One phrase has several rows, one for each replacement, and they are tried from top to bottom.
  // An empty replacement takes the phrase out.
  struct PhrasePair {
    const char *phrase;
    const char *replacement;
  };
  static const PhrasePair kPhrases[] = {
      {"Vineyards and Winery", "Winery"},
      {"Vineyards and Winery", "Vineyards"},
      {"Vineyards and Winery", "Vineyard"},
      {"Vineyards and Winery", "Winery and Vineyards"},
      {"Vineyards and Winery", "Winery and Vineyard"},
      {"Vineyards and Winery", ""},
      {"Vineyard and Winery", "Winery"},
      {"Vineyard and Winery", "Vineyards"},
      {"Vineyard and Winery", "Vineyard"},
      {"Vineyard and Winery", "Winery and Vineyards"},
      {"Vineyard and Winery", "Winery and Vineyard"},
      {"Vineyard and Winery", ""},
      {"Wine Cellars", "Cellars"},
      {"Wine Cellars", "Winery"},
      {"Wine Cellars", ""},
      {"Winery and Vineyards", "Winery"},
      {"Winery and Vineyards", "Vineyards"},
      {"Winery and Vineyards", "Vineyard"},
      {"Winery and Vineyards", "Vineyards and Winery"},
      {"Winery and Vineyards", "Vineyard and Winery"},
      {"Winery and Vineyards", ""},
      {"Winery and Vineyard", "Winery"},
      {"Winery and Vineyard", "Vineyards"},
      {"Winery and Vineyard", "Vineyard"},
      {"Winery and Vineyard", "Vineyards and Winery"},
      {"Winery and Vineyard", "Vineyard and Winery"},
      {"Winery and Vineyard", ""},
  };
  UtilProcessMessages();
  for (const char *word : kGenericWords) {
    std::string found = RefWineryWithWord(name, word, testPlain);
    if (!found.empty()) return found;
  }
  // Dots become blanks and double blanks are closed up: "A.B. Hill" turns into "A B Hill". The
  // word "s" then also brings in "A B Hills" and the closed-up "ABHill".
  if (name.find('.') != std::string_view::npos) {
    std::string dotless(name);
    std::replace(dotless.begin(), dotless.end(), '.', ' ');
    while (dotless.find("  ") != std::string::npos) StrReplaceInPlace(dotless, "  ", " ");
    std::string found = RefWineryWithWord(dotless, "s", testPlain);
    if (!found.empty()) return found;
  }
  const std::string base(name);
  // Here the name is used as it was given, without proper casing. Each row tries the phrase
  // replaced, then the phrase added, then the replacement added.
  for (const PhrasePair &pair : kPhrases) {
    UtilProcessMessages();
    const std::string replaced = StrReplace(base, pair.phrase, pair.replacement);
    // An unchanged name means the phrase was not in it. It is passed over, or the plain name could
    // be answered although testPlain is false.
    if (replaced != base && RefWineryKnown(replaced)) return replaced;
    const std::string withPhrase = base + " " + pair.phrase;
    if (RefWineryKnown(withPhrase)) return withPhrase;
    if (*pair.replacement != '\0') {
      const std::string withReplacement = base + " " + pair.replacement;
      if (RefWineryKnown(withReplacement)) return withReplacement;
    }
  }
  return {};
}

std::string RefResolveWineryName(std::string_view name) {
  // The few cheap forms come first; the long word lists are only gone through when these fail. An
  // empty answer means no variant is known.
  std::string found = RefWineryWithWord(name, "", true);
  if (found.empty()) found = RefWineryByWords(name, true);
  return found;
}

std::string RefBlendVariety(std::string_view variety) {
  // Brings the many ways of naming a mixed wine down to "Blend", so that "Cabernet, Merlot" and
  // "Red Blend" compare as equal. The style names must match exactly, letter case included; any
  // other variety comes back unchanged.
  if (variety.find(',') != std::string_view::npos) return "Blend";
  if (AnsiFindText(" " + std::string(variety) + " ", " Blend ") != std::string::npos)
    return "Blend";
  static const char *const kStyles[] = {"Rouge", "Blanc", "Rose", "Sparkling", "Champagne"};
  for (const char *style : kStyles)
    if (variety == style) return "Blend";
  return std::string(variety);
}

// ---- Matching a cellar wine to the guide ----

int RefIndexOfFuzzy(const TCellar &record) {
  // The names are normalised on a copy, so the caller's record keeps its own. Answers the first
  // wine of the same winery with the same type, label and reduced variety that has a consensus, or
  // -1.
  TCellar normalised = record;
  RefNormaliseWineNames(normalised, true);
  TStringList candidates;
  RefWineIndexesOfWinery(normalised.Wine.Names.sWinery, candidates);
  const std::string wantedLabel = normalised.Wine.Names.sLabel;
  const std::string wantedVariety = RefBlendVariety(normalised.Wine.Names.sVariety);
  const TGuideState &g = Guide();
  for (const std::string &text : candidates) {
    const int n = StrToIntTolerant(text);
    if (n <= 0 || n >= static_cast<int>(g.amWine.size())) continue;
    const TGuideWine &wine = g.amWine[static_cast<size_t>(n)];
    // The consensus is tested first so that only likely wines are copied.
    if (wine.ConsensusIndex() == 0 || wine.TypeFlags() != record.Wine.bWineType) continue;
    TCellar guideWine;
    ID2Record(n, 0, guideWine);
    if (guideWine.Wine.Names.sLabel == wantedLabel &&
        RefBlendVariety(guideWine.Wine.Names.sVariety) == wantedVariety)
      return n;
  }
  return -1;
}

int RefConsensusIndexOfVLTIDorBarcode(TCellar &record) {
  const uint32_t tapvelID = record.Wine.TapvelID();
  const uint32_t vltID = record.Wine.iVltID;
  // With nothing to identify the wine by, the record is left untouched, and the search by names is
  // not tried either.
  if (trimmed(record.Data.sBarcode).empty() && vltID == 0 && tapvelID == 0) return -1;
  LogLine("> RefConsensusIndexOfVLTIDorBarcode");
  int n = -1;
  uint32_t consensus = 0;
  TCellar guideWine;
  if (tapvelID > 0) n = RefIndexOfTapvelID(static_cast<int>(tapvelID));
  if (n < 0 && vltID != 0) n = RefIndexOfVLTID(vltID);
  LogLine("  RefIndexOfVLTID " + StrFromInt(n));
  if (n > 0) {
    ID2Record(n, 0, guideWine);
    LogLine("  ID2Record");
    // The guide's variety replaces the record's even if this wine has no consensus, so a later
    // search by names compares with the guide's variety.
    record.Wine.Names.sVariety = guideWine.Wine.Names.sVariety;
    consensus = guideWine.Wine.ConsensusIndex();
  }
  // A wine that was found but has no consensus is not enough: the search goes on to the barcode,
  // and after that to the names.
  if ((n < 0 || consensus == 0) && !trimmed(record.Data.sBarcode).empty()) {
    n = RefIndexOfBarcode(record.Data.sBarcode);
    LogLine("  RefIndexOfBarcode " + StrFromInt(n));
    if (n > 0) {
      ID2Record(n, 0, guideWine);
      // A barcode hit only counts when the winery is the same too, so a code listed under another
      // winery is not taken over.
      if (guideWine.Wine.Names.sWinery != record.Wine.Names.sWinery) {
        n = -1;
      } else {
        record.Wine.Names.sVariety = guideWine.Wine.Names.sVariety;
        consensus = guideWine.Wine.ConsensusIndex();
      }
    }
  }
  if (n < 0 || consensus == 0) {
    LogLine("  RefIndexOfFuzzy ----");
    n = RefIndexOfFuzzy(record);
    LogLine("  RefIndexOfFuzzy " + StrFromInt(n));
    if (n > 0) {
      ID2Record(n, 0, guideWine);
      record.Wine.Names.sVariety = guideWine.Wine.Names.sVariety;
      consensus = guideWine.Wine.ConsensusIndex();
    }
  }
  int result = -1;
  // On success the consensus number and its text are set together. On failure only the text is
  // cleared; the number in the record stays as it was.
  if (n > 0) {
    record.Wine.SetConsensusIndex(consensus);
    record.Data.sConsensus = itemOf(Guide().consensus, static_cast<int>(consensus));
    result = n;
  } else {
    record.Data.sConsensus.clear();
  }
  LogLine("< RefConsensusIndexOfVLTIDorBarcode");
  return result;
}

// ---- Food matching under guide names ----

std::string RefMatchFoodStyleCsv(std::string_view food) {
  // This and the three functions below call FoodInitTables before each lookup, so callers need no
  // set-up of their own. The TFood object is a temporary and carries nothing over to the next
  // call.
  FoodInitTables();
  return TFood().MatchFoodStyleCSV(food);
}

std::string RefVarietalToFoodGroupCsv(std::string_view varietal) {
  FoodInitTables();
  return TFood().VarietalToFoodGroupCSV(varietal);
}

std::string RefMatchBestVarietalCsv(std::string_view food, std::string_view style) {
  FoodInitTables();
  return TFood().MatchBestVarietalCSV(food, style);
}

std::string RefMatchAlternateVarietalCsv(std::string_view food, std::string_view style) {
  FoodInitTables();
  return TFood().MatchAlternateVarietalCSV(food, style);
}
