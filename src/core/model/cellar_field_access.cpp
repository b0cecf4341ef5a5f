/*
 * Reads and writes single fields of a cellar record, each chosen by a numeric identifier.
 * CellarGetField and CellarGetFieldText pass through reading(), and the answer is decoded from its
 * stored, escaped form unless reading() marked it plain. CellarSetField encodes the text and hands
 * both forms to writing(). Per-bottle tags and rack places lie in the record as joined texts; they
 * are split through a static cache that all records share, keyed by the joined text itself. The
 * cellar store and the guide are reached through the optional hooks in CellarFieldNeighbours.
 */
#include "core/model/cellar_field_access.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <utility>

#include "core/model/field_ids.h"
#include "core/model/food_match.h"
#include "core/model/guide_interface.h"
#include "core/model/list_record.h"
#include "core/model/maturity.h"
#include "core/model/packed_conversion.h"
#include "core/model/rack_read.h"
#include "core/model/wine_names.h"
#include "core/text/csv_codec.h"
#include "core/text/date_routines.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/number_routines.h"
#include "core/text/text_routines.h"
#include "core/text/wine_type.h"
#include "platform/ansi_text.h"

namespace {

// Call ids of the store's busy markers, for crash reports.
constexpr int kCallSetField = 3124;
constexpr int kCallBottleRack = 3123;
constexpr int kCallBottleIndexOfTag = 3126;
constexpr int kCallFillBarcode = 3127;

// "Hide Decimals Above" when the setting is blank.
constexpr const char *kDefaultHideDecimalsAbove = "99999";
// Bottles per case stored when "Bottles/Case" is written as 0.
constexpr uint16_t kDefaultBottlesPerCase = 12;
// Alcohol in tenths of a percent above this is no alcohol.
constexpr int kMaxAlcohol10 = 1000;
// The longest web link taken from a text.
constexpr size_t kWebLinkLimit = 99;
// Length of a link that meets no stop character inside the window of kWebLinkLimit characters; see
// webLinkOf.
constexpr size_t kWebLinkUnended = 98;
// Leading years newer than this many years ago are stripped from a name.
constexpr int kLeadingYearSpan = 15;
// Exclusive upper bound: a leading 2099 can be stripped, while 2100 stays part of the name.
constexpr int kLeadingYearLimit = 2100;

// Every code below -125 counts as no year, so -126 has no year and -125 still is one. isBlankWine
// is stricter and compares with kNoYearCode alone.
bool isNoYearCode(int code) { return code < -125; }

// ---- The busy markers of the cellar store ----

class StoreBusyScope {
 public:
  // Scopes can nest: CellarSetField opens one, and writing a rack row opens another inside it
  // through CellarBottleRack. The hooks therefore have to cope with an enter that follows an
  // enter.
  explicit StoreBusyScope(int callId) {
    if (CellarFieldNeighbours().busyEnter) CellarFieldNeighbours().busyEnter(callId);
  }
  // Leaving in the destructor covers early returns too, such as those of CellarFillBarcode and
  // CellarBottleIndexOfTag. The leave hook gets no call id, so it can only pair with the latest
  // enter.
  ~StoreBusyScope() {
    if (CellarFieldNeighbours().busyLeave) CellarFieldNeighbours().busyLeave();
  }
  // A copy would run the destructor twice and report two leaves for one enter.
  StoreBusyScope(const StoreBusyScope &) = delete;
  StoreBusyScope &operator=(const StoreBusyScope &) = delete;
};

// Called only by the writings that report the change themselves: the four valuation fields near
// the end of writing() and the rack list.
void markCellarModified() {
  if (CellarFieldNeighbours().setModified) CellarFieldNeighbours().setModified();
}

// ---- The bottle-list split cache ----

enum BottleList { kTags = 0, kRackNames = 1, kRackCols = 2, kRackRows = 3 };

// The items are the split form of key and stay escaped as stored. Whoever changes one of the two
// must change the other, because an equal key is taken as proof that the items are current.
struct TSplitPair {
  std::string key;
  TStringList items;
};

// One pair for each BottleList value, which is also its index, so a new list kind needs a larger
// array. Records take turns in the same four pairs; two records with the same joined text share a
// split.
std::array<TSplitPair, 4> &splitCache() {
  static std::array<TSplitPair, 4> cache;
  return cache;
}

// kRackRows leaves the switch and is answered by the last line, which gives the function a return
// on every path.
const std::string &joinedOf(const TCellar &record, BottleList which) {
  switch (which) {
    case kTags:
      return record.Data.sTags;
    case kRackNames:
      return record.Data.sRackNames;
    case kRackCols:
      return record.Data.sRackCols;
    case kRackRows:
      break;
  }
  return record.Data.sRackRows;
}

// std::as_const picks the const overload above; without it this function would call itself
// forever. The cast only takes off the const added here, since the record came in as non-const.
std::string &joinedOf(TCellar &record, BottleList which) {
  return const_cast<std::string &>(joinedOf(std::as_const(record), which));
}

// The pair of the list, split again when the record's text is not its key.
TSplitPair &refreshedPair(const TCellar &record, BottleList which) {
  // The reference points into the shared cache. It holds this record's items only until the same
  // list of a record with another text is asked for, so callers use it at once and don't keep it.
  TSplitPair &pair = splitCache()[which];
  const std::string &joined = joinedOf(record, which);
  // A new or cleared pair has an empty key and no items, so an empty joined text matches it and is
  // not split at all. The key is set after the split, so a split that throws leaves the old pair
  // whole.
  if (pair.key != joined) {
    pair.items = CellarSplitBottleList(joined);
    pair.key = joined;
  }
  return pair;
}

// Entry i as stored (escaped form).
std::string storedEntry(const TCellar &record, BottleList which, int bottle) {
  return StrListItem(bottle, refreshedPair(record, which).items);
}

// The cache keeps the escaped form, so the entry is decoded in a copy at each read.
std::string bottleEntry(const TCellar &record, BottleList which, int bottle) {
  return StrDecodeCopy(storedEntry(record, which, bottle));
}

// The value must already be encoded. The new entry goes into the cached items, the record's text
// is joined from them again, and the key is set to that text, so the next read finds the pair
// current. A negative bottle changes nothing.
void setStoredEntry(TCellar &record, BottleList which, int bottle, std::string_view value) {
  if (bottle < 0) return;
  TSplitPair &pair = refreshedPair(record, which);
  StrListPut(value, bottle, pair.items);
  std::string &joined = joinedOf(record, which);
  joined = CellarJoinBottleList(pair.items);
  pair.key = joined;
  // The first tag is kept in step, so readers of it see the tag just written.
  if (which == kTags) record.Data.sFirstTag = StrListItem(0, pair.items);
}

// The joined text of typed or exported entries ("A;B", either separator).
void setJoinedFromText(TCellar &record, BottleList which, std::string_view text) {
  // Replaces the whole list, unlike setStoredEntry, and takes plain text because it encodes each
  // entry itself.
  TStringList stored;
  for (const std::string &item : BottleListSplit(text)) {
    // Spreadsheets put an apostrophe around entries to keep them text; only
    // those are dropped, so a name such as "Bob's" keeps its own.
    std::string_view entry = item;
    while (!entry.empty() && entry.front() == '\'') entry.remove_prefix(1);
    while (!entry.empty() && entry.back() == '\'') entry.remove_suffix(1);
    // An entry left empty by the stripping is still added; dropping it would move the entries of
    // all later bottles one place down. The loops take any number of outer apostrophes, so ''A'
    // becomes A.
    stored.Add(encodeTypedText(entry));
  }
  // The split cache is not touched here. If the text changed, its key no longer matches and the
  // next read splits again.
  joinedOf(record, which) = CellarJoinBottleList(stored);
  if (which == kTags) record.Data.sFirstTag = StrListItem(0, stored);
}

// The decoded entries of a list as one ";"-joined text without trailing separators.
std::string exportedList(const TStringList &decoded) {
  return CsvTrimTrailingSeparators(BottleListJoin(decoded));
}

// Decodes into a new list. Decoding the cached items in place would make the next setStoredEntry
// join unescaped text into the record.
TStringList decodedEntries(const TCellar &record, BottleList which) {
  TStringList list;
  for (const std::string &item : refreshedPair(record, which).items) list.Add(StrDecodeCopy(item));
  return list;
}

// ---- Racks ----

// The bottle's label in the style of its rack (rackName: the bottle's).
std::string rackFormattedLabel(const TCellar &record, int bottle, bool row,
                               const std::string &rackName) {
  // The label is read before the busy scope opens, so the scope spans only the use of the rack
  // cache.
  const std::string stored =
      row ? CellarBottleRackRow(record, bottle) : CellarBottleRackCol(record, bottle);
  StoreBusyScope busy(kCallBottleRack);
  // Only the rack's label style is needed: the cached rack, not a copy.
  const TRackRecord &rack = RackCachedRack(rackName);
  return row ? RackFormatRowLabel(rack, stored) : RackFormatColumnLabel(rack, stored);
}

std::string rackFormattedLabel(const TCellar &record, int bottle, bool row) {
  return rackFormattedLabel(record, bottle, row, CellarBottleRackName(record, bottle));
}

// Builds "rack:row-column" or "rack:column-row". Rack A with row 3 and column B gives "A:3-B" with
// rowFirst and "A:B-3" without; with the name left out it gives "3-B". The rack name is read once
// and passed on to both labels.
std::string bottleLocation(const TCellar &record, int bottle, bool rowFirst, bool withName) {
  const std::string rackName = CellarBottleRackName(record, bottle);
  std::string text;
  if (withName) {
    text = rackName;
    if (!trimBlanks(text).empty()) text += ':';
  }
  const std::string row = rackFormattedLabel(record, bottle, true, rackName);
  const std::string col = rackFormattedLabel(record, bottle, false, rackName);
  text += rowFirst ? row : col;
  // The test looks at the whole text so far, rack name included. With a name the dash is set even
  // when the first label is blank ("A:-B"); without a name a blank first label leaves just "B".
  if (!trimBlanks(text).empty()) text += '-';
  text += rowFirst ? col : row;
  return text;
}

std::string locationList(const TCellar &record, bool rowFirst) {
  // The three lists may differ in length, so the longest one decides how many bottles are listed.
  // A bottle that has only a rack name still gets its entry.
  const int n = std::max({refreshedPair(record, kRackNames).items.Count(),
                          refreshedPair(record, kRackRows).items.Count(),
                          refreshedPair(record, kRackCols).items.Count()});
  TStringList entries;
  for (int i = 0; i < n; ++i) {
    // Only the bottle just before is compared. Racks A, A, B, A give their names at the first,
    // third and fourth entry, as in "A:1-2;1-3;B:2-1;A:4-4".
    const bool sameRack =
        i > 0 && CellarBottleRackName(record, i) == CellarBottleRackName(record, i - 1);
    entries.Add(bottleLocation(record, i, rowFirst, !sameRack));
  }
  return exportedList(entries);
}

// Every label of a joined list in the style of its own bottle's rack. (Taking
// the style of one bottle's rack for all wrote the other racks' labels in a
// style not theirs.)
std::string reformattedLabels(const TCellar &record, bool row) {
  // The bottle count comes from the list being written, not from the stock, so the answer has no
  // entries beyond the labels held in the record.
  const int n = refreshedPair(record, row ? kRackRows : kRackCols).items.Count();
  TStringList labels;
  for (int i = 0; i < n; ++i) labels.Add(rackFormattedLabel(record, i, row));
  return exportedList(labels);
}

// The name is the first item of each rack line. The lines are read back from the rack list, so
// this has to run after SetRackList, as the xIDRacks writing does.
void reloadRackNames() {
  TStringList &names = Ini().inisCellarRackNameList;
  names.Clear();
  for (const std::string &line : CellarRackList().sRackList()) names.Add(CsvItem(0, line));
}

// ---- Countries, regions and the guide number ----

// The country name of a listed code; the text itself without a country list or
// for the test country; blank for an unknown code.
std::string countryCodeToName(std::string_view code) {
  const TIniGlobals &ini = Ini();
  // The text goes back untrimmed here. CellarGuessCountry relies on this: without a country list,
  // any country it is given equals its own name and is accepted as it stands.
  if (ini.inisCountryCode.Empty() || AnsiSameText(trimBlanks(code), "TST"))
    return std::string(code);
  int at = ini.inisCountryCode.IndexOf(trimBlanks(code));
  // A code that isn't listed as written gets a second try in the form GuideCountryTextPrefix gives
  // it.
  if (at < 0) at = ini.inisCountryCode.IndexOf(GuideCountryTextPrefix(trimBlanks(code)));
  // Codes and names are parallel lists read from settings. A code whose place lies past the end of
  // the names counts as unknown.
  if (at < 0 || at >= ini.inisCountries.Count()) return {};
  return ini.inisCountries[at];
}

std::string regionOfRecord(const TCellar &record) {
  return RefRegionName(StrDecodeCopy(record.Wine.Names.sRegion));
}

std::string regionForGrouping(const TCellar &record) {
  const std::string region = StrDecodeCopy(record.Wine.Names.sRegion);
  if (trimBlanks(region).empty()) return {};
  // The letters C, S and R choose the full region, the part after the dash or the part before it.
  // Any other setting, blank included, gives the same text as xIDBriefRegion.
  const std::string &format = Ini().inisRegionFormat;
  if (format == "C") return region;
  if (format == "S") return RefRegionAfterDash(region);
  if (format == "R") return RefRegionBeforeDash(region);
  return RefRegionName(region);
}

// The first two letters of the country code in capitals, then the number: "aus" with 1234 gives
// "AU1234". Without a number or with a country shorter than two characters there is nothing to
// show.
std::string tapvelIDText(const TCellar &record) {
  const uint32_t id = record.Wine.TapvelID();
  const std::string &country = record.Data.sCountryCode;
  if (id == 0 || country.size() < 2) return {};
  return AnsiUpperCase(country.substr(0, 2)) + StrFromInt(id);
}

void setTapvelIDFromText(TCellar &record, std::string_view text) {
  const std::string t = trimmed(text);
  // In ASCII the digits lie just below ':', so "1234" is taken as a bare number while "AU1234"
  // goes on to the country test. Texts shorter than three characters have no room for two letters
  // and a digit and are read as numbers too.
  if (t.size() < 3 || static_cast<unsigned char>(t[0]) < ':') {
    record.Wine.SetTapvelID(static_cast<uint32_t>(StrToIntTolerant(t)));
    return;
  }
  // A record without a country takes the guide's before the comparison, and keeps it even if the
  // number is then refused.
  if (record.Data.sCountryCode.empty()) record.Data.sCountryCode = Guide().sCountry;
  const std::string &country = record.Data.sCountryCode;
  // Only the first two letters count, in either case. A record of "AUS" accepts "AU1234", but
  // "NZ1234" stores 0, because a number means a wine only within its own country's guide.
  const bool sameCountry =
      country.size() >= 2 && AnsiSameText(t.substr(0, 2), country.substr(0, 2));
  record.Wine.SetTapvelID(sameCountry ? static_cast<uint32_t>(RefParseWineIDText(t)) : 0U);
}

// ---- Readings ----

bool isBlankWine(const TCellar &record) {
  // The region doesn't count: a record with nothing but a region is still a blank wine, and
  // reading() then leaves most of its fields empty.
  const TWineStrings &n = record.Wine.Names;
  return n.sWinery.empty() && n.sLabel.empty() && n.sVariety.empty() &&
         record.Wine.iVintage == kNoYearCode;
}

// Amounts up to and including the limit are written with two decimals, larger ones with none. With
// a limit of 100, an amount of 100 keeps its decimals and 100.5 loses them.
std::string moneyText(double amount) {
  std::string setting = Ini().inisHideDecimalsAbove;
  if (trimBlanks(setting).empty()) setting = kDefaultHideDecimalsAbove;
  return StrFromFloatOrBlank(StrToIntTolerant(setting) >= amount ? 2 : 0, amount);
}

int meritPointsOf(const TCellar &record) {
  return RatingScaleToPoints(record.Wine.iMeritPoints, record.Wine.bMerit);
}

int meritScaleOf(const TCellar &record) {
  // The record's own points come first; bMerit2, which holds the first merit written through
  // xIDMerit, stands in when they are 0.
  const int points = record.Wine.iMeritPoints != 0 ? record.Wine.iMeritPoints : record.Wine.bMerit2;
  return RatingPointsToScale(points, record.Wine.bMerit);
}

std::string estimatedYear(const TCellar &record, int level) {
  // Without both a vintage and a peak there is nothing to estimate from, so the answer is blank.
  if (isNoYearCode(record.Wine.iVintage) || isNoYearCode(record.Wine.iPeak)) return {};
  double date = DateFromFractionalYear(CellarAgebreak(record, level));
  // A next tasting can't lie in the past: if level 1 works out to 2010 and today is in 2024, the
  // answer is 2024. Levels 2 and 4 keep a year that has passed.
  if (level == 1) date = std::max(date, dateTimeNow());
  const std::string text = StrDateDMY(date);
  return text.size() >= 4 ? text.substr(text.size() - 4) : text;
}

std::string maturityWord(const TCellar &record) {
  switch (CellarMaturityColor(record)) {
    case kMaturityColorDrinkNow:
      return "Drink Now";
    case kMaturityColorYoung:
      return "Young";
    case kMaturityColorImproving:
      return "Improving";
    case kMaturityColorMature:
      return "Mature";
    case kMaturityColorAged:
      return "Aged";
    default:
      return {};
  }
}

std::string bottleSizeText(std::string text) {
  text = StrReplace(text, " ml", "ml");
  text = StrReplace(text, " l", "l");
  // An m anywhere keeps the text from being read as litres: "750 ml" has become "750ml" and stays
  // so, and a word such as "Magnum" is left alone. "1.5 l" has no m, so its number 1.5 is
  // multiplied by 1000 and gives "1500ml".
  const bool hasM = text.find_first_of("mM") != std::string::npos;
  if (!hasM && text.find_first_of("lL") != std::string::npos) {
    std::string number = StrRemoveChar(StrRemoveChar(text, 'l'), 'L');
    text = StrFromInt(static_cast<int64_t>(StrToFloatTolerant(number) * 1000.0)) + "ml";
  }
  // Compared after the conversion to millilitres, so "3 l" becomes "3000ml" and then gets its
  // named form. The accented letter is a single byte of the ANSI code page; its hex escape ends by
  // itself because the r or h after it is no hex digit.
  static const std::pair<const char *, const char *> kNamedSizes[] = {
      {"3000ml", "3000ml-J\xE9r"},
      {"4500ml", "4500ml-R\xE9h"},
      {"6000ml", "6000ml-Imp"},
      {"9000ml", "9000ml-Sal"},
  };
  for (const auto &[size, named] : kNamedSizes)
    if (text == size) text = named;
  return StrRemoveChar(text, ' ');
}

// Notes on one line: CR LF as "/n", a lone CR as "~", double quotes as apostrophes.
std::string oneLineNotes(std::string_view stored) {
  std::string text = StrDecodeCopy(stored);
  // Pairs go first: with the lone CR replaced before them, every line break would turn into "~"
  // and a stray LF. "a CR LF b CR c" becomes "a/nb~c". Decoding comes earlier still, so escaped
  // breaks and quotes are caught as well.
  text = StrReplace(text, "\r\n", "/n");
  std::replace(text.begin(), text.end(), '\r', '~');
  std::replace(text.begin(), text.end(), '"', '\'');
  return text;
}

// The first web link of the text (algorithm of the web link readers).
std::string webLinkOf(std::string_view text) {
  const size_t www = AnsiFindText(text, "www.");
  const size_t file = AnsiFindText(text, "file://");
  const size_t p = std::min(www, file);
  if (p == std::string_view::npos) return {};
  const std::string_view part = text.substr(p, kWebLinkLimit);
  size_t end = std::string_view::npos;
  // The earliest stop wins. The last one is a backslash followed by the letter n, not a line feed.
  for (std::string_view stop : {" ", "~", "\r\n", "?", "\\n"}) end = std::min(end, part.find(stop));
  // With no stop in the window, a link running on for 120 characters is cut to 98, while a text
  // that ends after 50 gives all 50.
  if (end == std::string_view::npos) end = std::min(part.size(), kWebLinkUnended);
  // The answer ends in a blank that is not part of the link; cachedWineLink trims it off before it
  // compares or stores.
  return std::string(part.substr(0, end)) + " ";
}

// As in the readers that follow, a hook that isn't set gives a blank answer, so records can be
// read without a store behind them.
std::string cellarWineryLink(const TCellar &record) {
  const auto &reader = CellarFieldNeighbours().cellarWineryDetails;
  return reader ? webLinkOf(StrDecodeCopy(reader(record))) : std::string();
}

std::string wineryDetailItem(const TCellar &record, int item) {
  const auto &reader = CellarFieldNeighbours().wineryDetailField;
  return reader ? reader(record, item) : std::string();
}

// Entry 0 means no text and is never passed to the reader.
std::string guideNotesEntry(uint32_t entry) {
  const auto &reader = CellarFieldNeighbours().readNotesEntry;
  return entry != 0 && reader ? reader(entry) : std::string();
}

uint32_t wineryNotesEntryOf(const TCellar &record) {
  const auto &reader = CellarFieldNeighbours().wineryNotesEntry;
  return reader ? reader(record) : 0U;
}

std::string winerySentence(const TCellar &record) {
  const auto &reader = CellarFieldNeighbours().winerySentence;
  return reader ? reader(record) : std::string();
}

std::string wineNotes(const TCellar &record, bool firstStepOnly) {
  // A note entry number takes precedence over the text held in the record, even when the entry
  // turns out to be empty.
  std::string notes = record.Wine.iNotesEntry != 0 ? guideNotesEntry(record.Wine.iNotesEntry)
                                                   : record.sGuideWineNotes;
  // xIDWineNotes stops here. xIDNotes_74 goes on while the text is blank: to the winery's notes,
  // then to the notes of the same wine in the guide, and last to the winery sentence, which is
  // used only for wines without a variety.
  if (firstStepOnly) return notes;
  if (trimBlanks(notes).empty()) notes = guideNotesEntry(wineryNotesEntryOf(record));
  if (trimBlanks(notes).empty()) notes = CellarRefWineNotes(record);
  if (trimBlanks(notes).empty() && record.Wine.Names.sVariety.empty())
    notes = winerySentence(record);
  return notes;
}

// An address read from a delimited list. The list's reader turns "/n" into a
// line break and "~" into a lone CR, which an address never holds: its own
// "/n" and "~" ("http://acme.example/news", "/~ann/") come back.
std::string addressItem(const TStringList &items, int index) {
  std::string address = StrListItem(index, items);
  // Pairs go first here too, or the CR of a pair would be taken for a "~".
  StrReplaceInPlace(address, "\r\n", "/n");
  StrReplaceInPlace(address, "\r", "~");
  return trimmed(address);
}

// The web link of the wine, found once for each guide data year and written
// back into the stored record.
std::string cachedWineLink(std::string_view cellarFile, const TCellar &record) {
  // While the program closes no look-up starts, since it could end in a write to the cellar file.
  if (MainPumpAndIsClosing()) return {};
  // The stored entry has two items: the link and the guide data year it was looked up for.
  TStringList items = CsvSplit(record.Data.sWebAddress);
  std::string link = addressItem(items, 0);
  const int year = StrToIntTolerant(StrListItem(1, items));
  const int guideYear = Guide().iDataYear;
  // The year also records a search that found nothing: an empty link stored with the guide's
  // current year is not refreshed again until a guide with a later year is loaded. An entry with
  // neither link nor year is refreshed even if the guide's year is 0.
  const bool refresh = (link.empty() && year == 0) || year < guideYear;
  // This source is asked on every call that has no stored link, refresh or not. Outside a refresh
  // its answer is returned but not stored.
  if (link.empty()) link = trimmed(cellarWineryLink(record));
  if (refresh) {
    if (link.empty()) link = trimmed(webLinkOf(wineryDetailItem(record, 16)));
    StrListPut(link, 0, items);
    StrListPut(StrFromInt(guideYear), 1, items);
    const TCellarFieldNeighbours &store = CellarFieldNeighbours();
    // The record is read afresh and only its web entry is changed, so edits the caller has made to
    // its own copy are not written along with it.
    TCellar stored = BlankRecord();
    if (store.readRecord && store.readRecord(cellarFile, record.wRecordNumber, stored)) {
      const std::string entry = CsvJoin(items);
      // Only a changed entry is written, so showing a wine never rewrites it.
      if (CellarGetField(stored, xIDWww, 0) != entry) {
        CellarSetField(stored, xIDWww, 0, entry);
        // The record number may by now belong to another wine, so the file is rewritten only when
        // the names still agree.
        if (CellarWineNameWithUserFields(stored) == CellarWineNameWithUserFields(record) &&
            store.rewriteRecord) {
          store.rewriteRecord(cellarFile, stored);
        }
      }
    }
  }
  return link;
}

// Table W: the winery-details item of an identifier; 0 for any other identifier.
int wineryDetailItemOf(int xID) {
  // reading() and writing() both ask this table before their switches, so a case added there for
  // an identifier listed here would never be reached. 0 is free to mean "none" because the items
  // in use start at 1.
  switch (xID) {
    case xIDBox:
      return 1;
    case xID_a1:
      return 2;
    case xID_a2:
      return 3;
    case xIDPhone:
      return 4;
    case xIDFax:
      return 5;
    case xIDEmail:
      return 6;
    case xID_nop:
      return 7;
    case xIDWinemaker:
      return 8;
    case xID_c1:
      return 9;
    case xID_g:
      return 10;
    case xID_ca:
      return 11;
    case xID_cEmail:
      return 12;
    case xIDEstablished:
      return 13;
    case xIDCasesYear:
      return 14;
    case xIDOpenHours:
      return 15;
    case xIDHttp:
      return 16;
    case xID_wwwok:
      return 17;
    case xIDHa:
      return 18;
    case xIDSignature:
      return 19;
    case xID_UserWine:
      return 20;
    default:
      return 0;
  }
}

// User field number 1..10 read by an identifier; 0 for any other.
int userFieldReadOf(int xID) {
  // The table for writing, userFieldWriteOf, is not the same: it takes more identifiers for the
  // first three fields and leaves out xIDUserField3.
  switch (xID) {
    case xIDUserField1:
    case xID2005UserField1:
      return 1;
    case xIDUserField2:
    case xID2005UserField2:
      return 2;
    case xIDUserField3:
    case xID2005UserField3:
      return 3;
    case xIDUserField4:
    case xID2005UserField4:
      return 4;
    case xIDUserField5:
    case xID2005UserField5:
      return 5;
    case xIDUserField6:
    case xID2005UserField6:
      return 6;
    case xID2005UserField7:
      return 7;
    case xID2005UserField8:
      return 8;
    case xID2005UserField9:
      return 9;
    case xID2005UserField10:
      return 10;
    default:
      return 0;
  }
}

// The reading of an identifier. Stored texts are answered as they stand and
// decoded by the caller; readings that build their text from decoded parts set
// plain, so nothing is decoded twice.
std::string reading(std::string_view cellarFile, const TCellar &record, int xID, int bottle,
                    bool &plain) {
  const TWinedata &w = record.Wine;
  const TCellarData &d = record.Data;
  const bool blankWine = isBlankWine(record);
  // Keeps a blank wine's line empty, where its numbers and codes would otherwise show as if they
  // meant something.
  const auto rule = [blankWine](std::string text) { return blankWine ? std::string() : text; };
  const auto money = [&](double amount) { return rule(moneyText(amount)); };
  // Wrap a text in this when its parts are already decoded. Without it CellarGetFieldText decodes
  // the text a second time and changes names that contain the escape characters themselves.
  const auto plainText = [&plain](std::string text) {
    plain = true;
    return text;
  };

  if (const int item = wineryDetailItemOf(xID); item != 0) {
    std::string text = wineryDetailItem(record, item);
    if (xID == xIDEmail || xID == xIDHttp || xID == xID_cEmail) text = StrRemoveChar(text, ' ');
    return text;
  }
  if (const int n = userFieldReadOf(xID); n != 0) return d.asUserField[static_cast<size_t>(n - 1)];
  // The twelve identifiers follow one another, so the difference is the bottle: xIDTag1 is bottle
  // 0 and xIDTag12 is bottle 11. The bottle argument is not used for them.
  if (xID >= xIDTag1 && xID <= xIDTag12) return plainText(CellarBottleTag(record, xID - xIDTag1));

  switch (xID) {
    case xIDVintage:
    case xID2005Vintage:
      return rule(CodeToYearText(w.iVintage));
    case xIDPeak:
    case xIDBest:
    case xID2005Best:
      return rule(CodeToYearText(w.iPeak));
    case xIDMerit:
      return rule(StrFromIntOrBlank(meritScaleOf(record)));
    case xIDMerit_70: {
      const int points = meritPointsOf(record);
      // Points are shown only for a wine that has points of its own, a value of at least 0.5 and a
      // result above 50. A wine of 90 points without a value stays blank here, while xID2005Merit
      // shows it.
      const bool shown = w.rValue >= 0.5F && w.iMeritPoints != 0 && points > 50;
      return rule(shown ? StrFromInt(points) : std::string());
    }
    case xID2005Merit: {
      const int points = meritPointsOf(record);
      // 68 is what an old import wrote for "no merit".
      return rule(points <= 50 || points == 68 ? std::string() : StrFromInt(points));
    }
    case xIDRating:
      // Bit 7 of the byte is a flag apart from the rating: a byte of 213 is the flag plus a rating
      // of 85.
      return StrFromIntOrBlank(w.bConsensusRating & 127);
    case xIDAverageRating:
      return StrFromInt(w.bConsensusRating & 127);
    case xIDValue:
    case xIDValue_163:
    case xID2005Value:
      return money(w.rValue);
    case xIDPrice:
    case xID2005Price:
      return money(d.rPrice);
    case xIDActualCost:
      return money(d.rActualCost);
    case xIDTotalPrice:
      return money(CellarTotalPrice(record));
    case xIDTotalValue:
      return money(CellarTotalValue(record));
    case xIDTotalGain:
      return money(CellarTotalGain(record));
    case xIDTotalActualCost:
      return money(CellarTotalActualCost(record));
    case xIDWinery:
    case xID2005Winery:
      return w.Names.sWinery;
    case xIDLabel:
    case xID2005Label:
      return rule(w.Names.sLabel);
    case xIDVariety:
    case xID2005Variety:
      return rule(w.Names.sVariety);
    case xIDFirstVarietal:
      return plainText(CsvItem(0, rule(w.Names.sVariety)));
    case xIDRegion:
    case xIDFullRegion:
    case xID2005Region:
      return w.Names.sRegion;
    case xIDBriefRegion:
      return plainText(regionOfRecord(record));
    case xIDCountryPlusRegion:
      return countryCodeToName(d.sCountryCode) + " " + regionForGrouping(record);
    case xIDCountry:
    case xID2005Country:
      return countryCodeToName(d.sCountryCode);
    case xID_VLTCountryCode:
      return d.sCountryCode;
    case xIDStock:
    case xIDTotalBottles:
    case xIDPlusMinus:
    case xID2005Qty:
      return StrFromInt(d.nwStock);
    case xIDQty:
      return StrFromIntOrBlank(d.nwStock);
    case xIDBottlesCase:
    case xID2005QtyCase:
      return StrFromInt(d.nwBottlesPerCase);
    case xIDQtyCase:
      return StrFromIntOrBlank(d.nwBottlesPerCase);
    case xIDCases:
      // Bottles per case may be 0, since xID2005QtyCase stores a 0 as written; hence the guarded
      // division. With 30 bottles at 12 a case this gives 2.
      return StrFromInt(IntSafeDiv(d.nwStock, d.nwBottlesPerCase));
    case xIDBottles:
      // The bottles left over from full cases: 30 - 2 * 12 = 6.
      return StrFromInt(d.nwStock - IntSafeDiv(d.nwStock, d.nwBottlesPerCase) * d.nwBottlesPerCase);
    case xIDMaturity:
      return rule(maturityWord(record));
    case xIDWineType:
      return rule(WineTypeWord("?", w.bWineType));
    case xIDRwsb1:
    case xID2005WineType:
      return rule(WineTypeLetter(w.bWineType));
    case xIDBarcode:
      return plainText(CsvItem(0, d.sBarcode));
    case xID2005Barcode:
      return d.sBarcode;
    case xIDSKU:
      return d.sSKU;
    case xIDModified:
    case xID2005Modified:
      return rule(d.sModified);
    case xIDPurchased:
    case xID2005Purchased:
      return rule(d.sPurchased);
    case xIDTasteNext:
    case xID2005TasteNext:
      return rule(d.sTasteNext);
    case xIDHoldUntil:
    case xID2005HoldUntil:
      return rule(d.sHoldUntil);
    case xIDDrinkBy:
    case xID2005DrinkBy:
      return rule(d.sDrinkBy);
    case xIDDateAdded:
      return rule(d.sDateLastAdded);
    case xIDDateTapveled:
      return rule(d.sDateLastTapveled);
    case xIDEst_TasteNext:
      return estimatedYear(record, 1);
    case xIDEst_HoldTil:
      return estimatedYear(record, 2);
    case xIDEst_DrinkBy:
      return estimatedYear(record, 4);
    case xIDBottleSize:
      // The size has no field of its own: it is user field 2, at index 1.
      return plainText(bottleSizeText(StrDecodeCopy(d.asUserField[1])));
    case xIDNotes:
    case xIDNotes_105:
    case xID2005UserNotes1:
      return plainText(oneLineNotes(d.sUserNotes1));
    case xID2005UserNotes2:
      return plainText(oneLineNotes(d.sUserNotes2));
    case xIDWinemakerNotes:
      return d.sWinemakerNotes;
    case xIDImage:
    case xID2005Image:
      return d.sImage;
    case xIDLog:
    case xID2005Log:
      return d.sWineLog;
    case xIDID:
    case xID2005RecordID:
      return StrFromInt(record.wRecordNumber);
    case xIDRefYr:
      // The current year goes through the year code and back, so it has the same form as a data
      // year that was stored as a code.
      return StrFromInt(CodeToYear(VintageToCode(CurrentYear())));
    case xID2005RefYr:
      return StrFromInt(CodeToYear(w.iDataYear));
    case xID_asof:
      return CodeToYearText(w.iDataYear);
    case xID_alc:
      // Stored in tenths of a percent: 135 reads as 13.5.
      return rule(StrFromFloatOrBlank(1, w.iAlcohol10 / 10.0));
    case xIDPctAlcohol:
    case xID2005PctAlcohol:
      return StrFromFloatDecimals(1, w.iAlcohol10 / 10.0);
    case xID_mr:
      return rule(StrFromIntOrBlank(w.bExtraRating));
    case xIDDovrin:
      return StrFromIntOrBlank(w.bDovrin);
    case xIDMelvar:
      return StrFromIntOrBlank(w.bMelvar);
    case xIDSpectator:
      return StrFromIntOrBlank(w.bSpectator);
    case xIDConsensus:
      return StrListItem(static_cast<int>(w.ConsensusIndex()), Guide().consensus);
    case xIDTapvelID:
      return tapvelIDText(record);
    case xID2005VltWineID:
      return StrFromInt64OrBlank(w.iVltID);
    case xID2005Contributed:
      return d.sContributed;
    case xID2005DateValued:
      return d.sValued;
    case xID2005VltCurrency:
      return d.sVltCurrency;
    case xID_nVintages:
      return StrFromInt(w.nVintages);
    case xIDFullName: {
      // An empty label leaves two blanks side by side, which the replacement below makes one.
      std::string text = CodeToYearText(w.iVintage) + " " + w.Names.sWinery + " " + w.Names.sLabel +
                         " " + w.Names.sVariety;
      return StrReplace(trimmed(text), "  ", " ");
    }
    case xID_XMLName: {
      std::string text = w.Names.sWinery + " " + w.Names.sLabel + " " + w.Names.sVariety;
      // Each pass turns two blanks into one and so halves a run; six passes bring a run of up to
      // 64 down to a single blank.
      for (int pass = 0; pass < 6; ++pass) text = StrReplace(text, "  ", " ");
      return trimmed(text);
    }
    case xIDWineName:
      return plainText(CellarFullWineName(record));
    case xID2005Tags:
      return plainText(exportedList(decodedEntries(record, kTags)));
    case xID2005RackNames:
      return plainText(exportedList(decodedEntries(record, kRackNames)));
    case xID2005RackCols:
      return plainText(reformattedLabels(record, false));
    case xID2005RackRows:
      return plainText(reformattedLabels(record, true));
    case xIDTag:
    case xID2005TagN:
      return plainText(CellarBottleTag(record, bottle));
    case xIDRackName:
      return plainText(trimmed(CellarBottleRackName(record, bottle)));
    case xIDRackColumn: {
      // The stored label is first turned into a number and then written the way this rack labels
      // that place. The lists under xID2005RackCols and xID2005RackRows format the stored label
      // directly.
      TRackRecord rack;
      CellarBottleRack(record, bottle, rack);
      return plainText(
          RackColumnLabel(rack, RackLabelToNumber(CellarBottleRackCol(record, bottle))));
    }
    case xIDRackRow: {
      TRackRecord rack;
      CellarBottleRack(record, bottle, rack);
      return plainText(RackRowLabel(rack, RackLabelToNumber(CellarBottleRackRow(record, bottle))));
    }
    case xIDRack:
      // Here the bottle argument is the index of a line in the rack list, not a bottle.
      return StrListItem(bottle, CellarRackList().sRackList());
    case xIDRacks:
      return CellarRackListText();
    case xIDRackRowColumnList:
      return plainText(locationList(record, true));
    case xIDRackColumnRowList:
      return plainText(locationList(record, false));
    case xIDRackRowColumn:
      return plainText(bottleLocation(record, bottle, true, true));
    case xIDRackColumnRow:
      return plainText(bottleLocation(record, bottle, false, true));
    case xIDFoodSuggestions:
      return plainText(TFood().VarietalToFoodGroupCSV(StrDecodeCopy(w.Names.sVariety)));
    case xIDWineryNotes: {
      // An entry number decides, even if its text is empty; the record's own text is used only
      // without one. xIDWineryNotes_72 looks at the text instead and falls back to the winery
      // sentence when it is blank.
      const uint32_t entry = wineryNotesEntryOf(record);
      return entry != 0 ? guideNotesEntry(entry) : record.sGuideWineryNotes;
    }
    case xIDWineryNotes_72: {
      const std::string notes = guideNotesEntry(wineryNotesEntryOf(record));
      return trimBlanks(notes).empty() ? winerySentence(record) : notes;
    }
    case xIDWineNotes:
      return rule(wineNotes(record, true));
    case xIDNotes_74:
      return rule(wineNotes(record, false));
    case xID_Userwww:
      return plainText(cellarWineryLink(record));
    case xID_Tapvelwww:
      return plainText(webLinkOf(wineryDetailItem(record, 16)));
    case xIDWineWww:
      // Gives the address alone; xIDWww gives the whole stored entry with its look-up year.
      return plainText(addressItem(CsvSplit(d.sWebAddress), 0));
    case xIDWww:
      return trimmed(d.sWebAddress);
    case xIDCellarWww:
      // This reading can write: cachedWineLink may store a link it found in the record of
      // cellarFile. Through CellarGetField the file name is blank.
      return plainText(trimmed(cachedWineLink(cellarFile, record)));
    default:
      return {};
  }
}

// ---- Writings ----

// A strength holds no thousands separator, so either separator is its point:
// a cellar saved with a decimal comma holds 1.5 % as "1,5", which the reading
// of amounts leaves as it is (three characters) and so takes for 0.
int16_t alcohol10Of(std::string_view text, bool refuseNegative) {
  // Rounded to whole tenths, so "13.5" gives 135 even where the product falls just beside it.
  const double tenths = std::nearbyint(StrToFloatEitherPoint(text) * 10.0);
  // xID2005PctAlcohol turns a negative strength into 0; the other two identifiers only drop the
  // sign, so "-13.5" is stored as 135.
  if (refuseNegative && tenths < 0) return 0;
  const double value = std::fabs(tenths);
  // The limit is tested before the cast, so a value too large for 16 bits never reaches it.
  // Exactly 100 percent (1000) is kept, and 100.1 (1001) becomes 0.
  return value > kMaxAlcohol10 ? int16_t{0} : static_cast<int16_t>(value);
}

// A lone CR and "/n" as written by the one-line forms, back to line breaks.
std::string withLineBreaks(std::string_view text) {
  // Undoes the break marks of oneLineNotes. Double quotes don't come back: they were made
  // apostrophes, which can't be told from real ones.
  return StrReplace(StrReplace(text, "/n", "\r\n"), "~", "\r");
}

uint32_t consensusIndexOf(std::string_view text) {
  if (text.empty()) return 0;
  // New texts are appended to the guide's own list and nothing in it is moved, because wines store
  // the index and would otherwise point to another text. The first text added to an empty list
  // gets index 1.
  TStringList &list = Guide().consensus;
  int at = list.IndexOf(text);
  if (at < 0) {
    // Position 0 stands for "no consensus", so a first text never takes it.
    if (list.Empty()) list.Add({});
    at = list.Add(std::string(text));
  }
  return static_cast<uint32_t>(at);
}

int userFieldWriteOf(int xID) {
  // xIDUserField3 is left out on purpose of order: its case in writing() sends the text through
  // StrFromScientific, and that switch is reached only when this answers 0.
  switch (xID) {
    case xIDUserField1:
    case xIDLocn:
    case xIDUser1_153:
    case xID2005UserField1:
      return 1;
    case xIDUserField2:
    case xIDBSize:
    case xIDUser2_154:
    case xID2005UserField2:
      return 2;
    case xIDUser3:
    case xID2005UserField3:
      return 3;
    case xIDUserField4:
    case xID2005UserField4:
      return 4;
    case xIDUserField5:
    case xID2005UserField5:
      return 5;
    case xIDUserField6:
    case xID2005UserField6:
      return 6;
    case xID2005UserField7:
      return 7;
    case xID2005UserField8:
      return 8;
    case xID2005UserField9:
      return 9;
    case xID2005UserField10:
      return 10;
    default:
      return 0;
  }
}

// text is the field's stored (encoded) form, taken over by the field it sets.
void writing(TCellar &record, int xID, int bottle, std::string_view plainText, std::string text) {
  // The field receives text, the encoded form. plainText is for the cases that encode by
  // themselves or take the typed characters apart; giving those the encoded form would escape it
  // twice.
  TWinedata &w = record.Wine;
  TCellarData &d = record.Data;
  // Read as a number only by the fields that hold one.
  const auto number = [&text] { return StrToIntTolerant(text); };

  if (const int item = wineryDetailItemOf(xID); item != 0) {
    record.sWineryDetailsList = CsvSetItem(text, item, record.sWineryDetailsList);
    return;
  }
  if (const int n = userFieldWriteOf(xID); n != 0) {
    d.asUserField[static_cast<size_t>(n - 1)] = std::move(text);
    return;
  }
  if (xID >= xIDTag1 && xID <= xIDTag12) {
    // The older identifiers for tags and bar codes pass through StrFromScientific, while
    // xID2005TagN and xID2005Barcode store the text as it came.
    setStoredEntry(record, kTags, xID - xIDTag1, StrFromScientific(text));
    return;
  }

  switch (xID) {
    case xIDVintage:
    case xID2005Vintage:
      w.iVintage = static_cast<int8_t>(VintageToCode(number()));
      // The copy follows each write of the vintage, so the two don't drift apart.
      w.iVintageCopy = w.iVintage;
      break;
    case xIDPeak:
    case xIDBest:
    case xID2005Best:
      w.iPeak = static_cast<int8_t>(VintageToCode(number()));
      break;
    case xIDMerit:
    case xIDMerit_70:
      w.iMeritPoints = static_cast<int8_t>(number());
      // Only the first merit other than 0 is kept here. Writing 90 and then 92 leaves iMeritPoints
      // at 92 and bMerit2 at 90.
      if (w.bMerit2 == 0) w.bMerit2 = static_cast<uint8_t>(number());
      break;
    case xID2005Merit:
      w.iMeritPoints = static_cast<int8_t>(number());
      break;
    case xIDRating:
      w.bMerit = static_cast<uint8_t>(number());
      break;
    case xIDAverageRating:
      // Replaces the rating and keeps the flag in bit 7: a byte of 213 written with 90 becomes 90
      // + 128 = 218.
      w.bConsensusRating = static_cast<uint8_t>((number() & 127) | (w.bConsensusRating & 128));
      break;
    case xIDValue:
    case xIDNewDollar:
    case xIDValue_163:
      w.rValue = static_cast<float>(StrToFloatTolerant(StrToDotDecimal(text)));
      break;
    case xID2005Value:
      w.rValue = static_cast<float>(StrToFloatTolerant(StrToDotDecimal(text)));
      // A value written through this identifier is dated with the current year. Code that also
      // sets the data year has to do so afterwards, or it is overwritten here.
      w.iDataYear = static_cast<int8_t>(VintageToCode(CurrentYear()));
      break;
    case xIDPrice:
    case xID2005Price:
      d.rPrice = static_cast<float>(StrToFloatTolerant(text));
      break;
    case xIDActualCost:
      d.rActualCost = static_cast<float>(StrToFloatTolerant(text));
      break;
    case xIDWinery:
    case xID2005Winery:
      w.Names.sWinery = std::move(text);
      break;
    case xIDLabel:
    case xID2005Label:
      w.Names.sLabel = std::move(text);
      break;
    case xIDVariety:
    case xID2005Variety:
      w.Names.sVariety = std::move(text);
      break;
    case xIDRegion:
      w.Names.sRegion = trimmed(text);
      break;
    case xIDFullRegion:
    case xID2005Region:
      w.Names.sRegion = std::move(text);
      break;
    case xIDBriefRegion:
      // Adds to the region instead of replacing it: "Victoria" written with "Yarra" becomes
      // "Victoria Yarra". The full region must therefore be written first, and writing the same
      // part twice repeats it. The outer trim removes the leading blank when there was no region.
      w.Names.sRegion = trimmed(trimmed(w.Names.sRegion) + " " + text);
      break;
    case xID2005Country:
      // Up to three characters are taken for a code and stored as they are; "Australia" is longer
      // and is converted.
      d.sCountryCode = text.size() > 3 ? GuideCountryToCode(text) : text;
      break;
    case xID_VLTCountryCode:
      d.sCountryCode = std::move(text);
      break;
    case xIDStock:
    case xIDTotalBottles:
    case xIDQty:
    case xID2005Qty:
      d.nwStock = static_cast<int16_t>(number());
      break;
    case xIDBottlesCase:
    case xIDQtyCase:
      // A 0 becomes a case of 12 here, while xID2005QtyCase below stores the 0.
      d.nwBottlesPerCase = number() == 0 ? kDefaultBottlesPerCase : static_cast<uint16_t>(number());
      break;
    case xID2005QtyCase:
      d.nwBottlesPerCase = static_cast<uint16_t>(number());
      break;
    case xIDWineType:
    case xIDRwsb1:
    case xID2005WineType:
      w.bWineType = static_cast<uint8_t>(WineTypeFromText(text));
      break;
    case xIDBarcode:
      d.sBarcode = StrFromScientific(text);
      break;
    case xID2005Barcode:
      d.sBarcode = std::move(text);
      break;
    case xIDSKU:
      d.sSKU = std::move(text);
      break;
    case xIDModified:
    case xID2005Modified:
      d.sModified = std::move(text);
      break;
    case xIDPurchased:
    case xID2005Purchased:
      d.sPurchased = std::move(text);
      break;
    case xIDTasteNext:
    case xID2005TasteNext:
      d.sTasteNext = std::move(text);
      break;
    case xIDHoldUntil:
    case xID2005HoldUntil:
      d.sHoldUntil = std::move(text);
      break;
    case xIDDrinkBy:
    case xID2005DrinkBy:
      d.sDrinkBy = std::move(text);
      break;
    case xIDDateAdded:
      d.sDateLastAdded = std::move(text);
      break;
    case xIDDateTapveled:
      d.sDateLastTapveled = std::move(text);
      break;
    case xIDUserField3:
      d.asUserField[2] = StrFromScientific(text);
      break;
    case xIDBottleSize: {
      // Puts one blank before the unit in three steps: "750ml" becomes "750m l", then "750ml"
      // again, then "750 ml". "1.5l" becomes "1.5 l" in the first step and is not touched by the
      // others. bottleSizeText takes the blanks out again.
      std::string size = StrReplace(text, "l", " l");
      size = StrReplace(size, "m l", "ml");
      d.asUserField[1] = StrReplace(size, "ml", " ml");
      break;
    }
    // Notes arrive in their one-line form ("/n", "~" and entities stand for
    // line breaks), as grids and imports hand them over.
    case xIDNotes_105:
      // The marks are replaced after the encoding, so the line breaks are stored as real CR and LF
      // characters.
      d.sUserNotes1 = withLineBreaks(StrEncode(plainText));
      break;
    case xID2005UserNotes1:
      d.sUserNotes1 = CellarUnescapeText(StrEncode(plainText));
      break;
    case xID2005UserNotes2:
      d.sUserNotes2 = CellarUnescapeText(StrEncode(plainText));
      break;
    case xIDWinemakerNotes:
      d.sWinemakerNotes = std::move(text);
      break;
    case xID2005Image:
      d.sImage = std::move(text);
      break;
    case xIDLog:
      d.sWineLog = withLineBreaks(text);
      break;
    case xID2005Log:
      d.sWineLog = std::move(text);
      break;
    case xIDID:
    case xID2005RecordID:
      record.wRecordNumber = static_cast<int16_t>(number());
      break;
    case xID_asof:
    case xIDRefYr:
    case xID2005RefYr:
      w.iDataYear = static_cast<int8_t>(VintageToCode(number()));
      break;
    case xID_alc:
    case xIDPctAlcohol:
      w.iAlcohol10 = alcohol10Of(text, false);
      break;
    case xID2005PctAlcohol:
      w.iAlcohol10 = alcohol10Of(text, true);
      break;
    case xID_mr:
      w.bExtraRating = static_cast<uint8_t>(number());
      break;
    case xIDDovrin:
      w.bDovrin = static_cast<uint8_t>(number());
      break;
    case xIDMelvar:
      w.bMelvar = static_cast<uint8_t>(number());
      break;
    case xIDSpectator:
      w.bSpectator = static_cast<uint8_t>(number());
      break;
    case xIDConsensus:
      w.SetConsensusIndex(consensusIndexOf(text));
      break;
    case xIDTapvelID:
      setTapvelIDFromText(record, plainText);
      break;
    case xID2005Contributed:
      // This field and the next three mark the cellar as modified themselves; the other fields of
      // the record set here do not.
      d.sContributed = std::move(text);
      markCellarModified();
      break;
    case xID2005DateValued:
      d.sValued = std::move(text);
      markCellarModified();
      break;
    case xID2005VltCurrency:
      d.sVltCurrency = std::move(text);
      markCellarModified();
      break;
    case xID2005VltWineID:
      w.iVltID = StrToIntDigits(text);
      markCellarModified();
      break;
    case xIDWineWww:
    case xIDWww:
      d.sWebAddress = std::move(text);
      break;
    case xIDTag:
      // Writes the first bottle's tag whatever the bottle argument says; xID2005TagN writes the
      // tag of the bottle given.
      setStoredEntry(record, kTags, 0, StrFromScientific(text));
      break;
    case xID2005TagN:
      setStoredEntry(record, kTags, bottle, text);
      break;
    case xIDRackName:
      setStoredEntry(record, kRackNames, bottle, trimmed(text));
      break;
    case xIDRackColumn:
    case xIDRackRow: {
      const bool row = xID == xIDRackRow;
      TRackRecord rack;
      // The rack is found by the rack name the bottle has now, so the name must be written before
      // the row and column. In the other order the labels take the style of the earlier rack.
      CellarBottleRack(record, bottle, rack);
      std::string label =
          row ? RackFormatRowLabel(rack, plainText) : RackFormatColumnLabel(rack, plainText);
      // A label of "0" stands for no place and is stored as an empty entry.
      if (label == "0") label.clear();
      setStoredEntry(record, row ? kRackRows : kRackCols, bottle, encodeTypedText(label));
      break;
    }
    case xID2005Tags:
      // These four lists take plainText because setJoinedFromText encodes each entry after
      // splitting.
      setJoinedFromText(record, kTags, plainText);
      break;
    case xID2005RackNames:
      setJoinedFromText(record, kRackNames, plainText);
      break;
    case xID2005RackCols:
      setJoinedFromText(record, kRackCols, plainText);
      break;
    case xID2005RackRows:
      setJoinedFromText(record, kRackRows, plainText);
      break;
    case xIDRack: {
      // As in the reading, bottle is the index of a line in the rack list here.
      if (bottle < 0) break;
      TStringList lines = CellarRackList().sRackList();
      StrListPut(text, bottle, lines);
      CellarRackList().SetRackList(lines);
      // Cached racks were built from the old lines, so they are dropped once the new list is in
      // place.
      RackClearRackCache();
      markCellarModified();
      break;
    }
    case xIDRacks:
      CellarRackList().SetRackList(CsvSplit(text));
      // Needs the new list to be set already, because the names are read back from it.
      reloadRackNames();
      RackClearRackCache();
      markCellarModified();
      break;
    default:
      break;
  }
}

}  // namespace

// ---- The bottle-list split cache ----

TCellarFieldNeighbours &CellarFieldNeighbours() {
  static TCellarFieldNeighbours neighbours;
  return neighbours;
}

std::string CellarJoinBottleList(const TStringList &items) { return CsvJoin(items); }

TStringList CellarSplitBottleList(std::string_view joined) { return BottleListSplit(joined); }

void CellarClearBottleListCache() {
  // An empty key with no items is a valid pair for an empty text, so such a text is answered
  // without a split. CellarInvalidateBottleListCache differs in just this.
  for (TSplitPair &pair : splitCache()) {
    pair.key.clear();
    pair.items.Clear();
  }
}

void CellarInvalidateBottleListCache() {
  for (TSplitPair &pair : splitCache()) {
    // With this key an empty text fails the comparison as well, so the next read of each list
    // splits again whatever the record holds.
    pair.key = kRackNeverMatch;
    pair.items.Clear();
  }
}

std::string CellarBottleTag(const TCellar &record, int bottle) {
  return bottleEntry(record, kTags, bottle);
}
std::string CellarBottleRackName(const TCellar &record, int bottle) {
  return bottleEntry(record, kRackNames, bottle);
}
std::string CellarBottleRackCol(const TCellar &record, int bottle) {
  return bottleEntry(record, kRackCols, bottle);
}
std::string CellarBottleRackRow(const TCellar &record, int bottle) {
  return bottleEntry(record, kRackRows, bottle);
}

TBottleWhere CellarBottleWhere(const TCellar &record, int bottle) {
  TBottleWhere where;
  where.tag = CellarBottleTag(record, bottle);
  where.rackName = CellarBottleRackName(record, bottle);
  where.rackRow = CellarBottleRackRow(record, bottle);
  where.rackColumn = CellarBottleRackCol(record, bottle);
  where.userField1 = CellarGetField(record, xID2005UserField1, 0);
  return where;
}

// Fills the caller's own rack, which stays valid when the rack cache changes; rackFormattedLabel
// works on the cached rack by reference instead.
void CellarBottleRack(const TCellar &record, int bottle, TRackRecord &rack) {
  StoreBusyScope busy(kCallBottleRack);
  RackReadRack(rack, CellarBottleRackName(record, bottle), false);
}

// ---- Reading and writing a field ----

std::string CellarGetFieldText(std::string_view cellarFile, const TCellar &record, int xID,
                               int bottle) {
  // xIDAverageRating is the highest identifier that can be read. One numbered above it answers
  // blank here, whatever cases reading() has, until this bound is raised.
  if (xID < 0 || xID > xIDAverageRating) return {};
  bool plain = false;
  std::string text = reading(cellarFile, record, xID, bottle, plain);
  // Decoded where it stands: the text goes back without a copy either way.
  if (!plain) StrDecode(text);
  return text;
}

std::string CellarGetField(const TCellar &record, int xID, int bottle) {
  // Passes no file name, which only matters to readings that use the file, such as xIDCellarWww.
  return CellarGetFieldText({}, record, xID, bottle);
}

void CellarSetField(TCellar &record, int xID, int bottle, std::string_view text) {
  StoreBusyScope busy(kCallSetField);
  writing(record, xID, bottle, text, encodeTypedText(text));
}

void CellarSetFieldUntraced(TCellar &record, int xID, int bottle, std::string_view text) {
  // Same as CellarSetField but without its busy marker. Writing a rack row or column still sets
  // the marker of CellarBottleRack.
  writing(record, xID, bottle, text, encodeTypedText(text));
}

// ---- Small record routines ----

std::string CellarGuessCountry(std::string_view country, std::string_view region) {
  // A country that is its own listed name needs no guess and goes back unchanged.
  if (countryCodeToName(country) == country) return std::string(country);
  std::string w(region);
  const size_t blank = region.find(' ');
  // A first word of one to three characters is tried as a country code. In "NZ Marlborough" the
  // "NZ" is taken out and turned into its listed name; if it isn't listed, the short word itself
  // goes on to the tables below. Any other region is compared as a whole.
  if (blank != std::string_view::npos && blank >= 1 && blank <= 3) {
    w = trimmed(region.substr(0, blank));
    const std::string name = countryCodeToName(w);
    if (!name.empty()) w = name;
  }
  if (trimBlanks(w).empty()) return {};
  w = AnsiUpperCase(w);
  // Compared with text in capitals, so each alias has to be written in capitals. An answer also
  // matches itself: "USA" gives "USA" without an alias of its own.
  static const std::pair<const char *, const char *> kAliases[] = {
      {"UNITED STATES", "USA"},
      {"U.S.A.", "USA"},
      {"U.S.A", "USA"},
      {"US", "USA"},
      {"NZL", "NZ"},
      {"ENGLAND", "UK"},
      {"BRITAN", "UK"},
      {"UNITED KINGDOM", "UK"},
      {"AMERICA", "USA"},
      {"NEW ZEALAND", "NZ"},
  };
  for (const auto &[alias, answer] : kAliases)
    if (w == alias || w == answer) return answer;
  const TIniGlobals &ini = Ini();
  // The two lists belong together by index but may differ in length, so the loop stops at the
  // shorter one. Either the name or the code gives the code.
  for (int i = 0; i < ini.inisCountries.Count() && i < ini.inisCountryCode.Count(); ++i) {
    const std::string answer = AnsiUpperCase(ini.inisCountryCode[i]);
    if (w == AnsiUpperCase(ini.inisCountries[i]) || w == answer) return answer;
  }
  return {};
}

std::string CellarUnescapeText(std::string_view text) {
  std::string out = withLineBreaks(text);
  // Few texts hold numeric entities, so one search saves three replacements for the rest.
  if (out.find("&#") != std::string::npos) {
    out = StrReplace(out, "&#013;", "\r");
    out = StrReplace(out, "&#010;", "\n");
    out = StrReplace(out, "&#009;", "\t");
  }
  // Takes trailing tabs off, and a trailing CR only while a tab is still somewhere in the text.
  // "Nice TAB CR TAB" loses the last tab in the first pass, then the CR and the other tab in the
  // second; the third finds nothing and ends the loop. "Nice CR" keeps its CR.
  for (bool removed = true; removed;) {
    removed = false;
    if (out.find('\t') != std::string::npos && !out.empty() && out.back() == '\r') {
      out.pop_back();
      removed = true;
    }
    if (!out.empty() && out.back() == '\t') {
      out.pop_back();
      removed = true;
    }
  }
  return out;
}

std::string CellarRefWineNotes(const TCellar &record) {
  static bool running = false;
  // The hooks called below may ask for the notes of a wine again and come back here through
  // wineNotes. The inner call answers blank, which ends the circle.
  if (running) return {};
  running = true;
  // Clears the flag on every return below. It is declared after the test, so an inner call that
  // returns early doesn't clear the flag of the outer one.
  struct Reset {
    ~Reset() { running = false; }
  } reset;

  const TCellarFieldNeighbours &n = CellarFieldNeighbours();
  const uint32_t id = record.Wine.TapvelID();
  // With a guide number of the loaded country the wine is read directly. If that fails the answer
  // is blank, and no search by name follows.
  if (id != 0 && !record.Data.sCountryCode.empty() &&
      AnsiSameText(record.Data.sCountryCode, Guide().sCountry)) {
    TCellar guideWine = BlankRecord();
    if (!n.recordOfTapvelID || !n.recordOfTapvelID(id, guideWine)) return {};
    return guideWine.Wine.iNotesEntry != 0 ? guideNotesEntry(guideWine.Wine.iNotesEntry)
                                           : guideWine.sGuideWineNotes;
  }
  if (!n.findWine) return {};
  TWineFilter filter = BlankFilter();
  filter.Wine.Names = record.Wine.Names;
  filter.Wine.iVintage = record.Wine.iVintage;
  TCellar found = BlankRecord();
  // The exact vintage is tried first; if there is none, the same names are searched again without
  // a year. An index of 0 or less means not found.
  int index = n.findWine({}, found, 1, filter);
  if (index <= 0) {
    filter.Wine.iVintage = kNoYearCode;
    index = n.findWine({}, found, 1, filter);
  }
  if (index <= 0 || !n.refWineNotes) return {};
  return n.refWineNotes(index);
}

void CellarStripLeadingYear(std::string &text) {
  // Only names that start with a 2 are looked at, so a 19xx year always stays.
  if (text.empty() || text[0] != '2') return;
  const int year = StrToIntTolerant(text.substr(0, 4));
  // Old years may belong to the name and are kept. In 2024 the years 2010 to 2099 are stripped:
  // "2015 Acme Shiraz" becomes "Acme Shiraz", while "2001 Acme" stays. A text that is only such a
  // year becomes empty.
  if (year > CurrentYear() - kLeadingYearSpan && year < kLeadingYearLimit)
    text = trimmed(text.size() > 4 ? text.substr(4) : std::string());
}

int CellarBottleIndexOfTag(std::string_view cellarFile, const TCellar &record,
                           std::string_view tag) {
  StoreBusyScope busy(kCallBottleIndexOfTag);
  // 0 is also the index of the first bottle, so the answer alone doesn't tell a missing tag from a
  // match there.
  if (trimBlanks(tag).empty() || record.Data.nwStock <= 0) return 0;
  int found = 0;
  // The loop doesn't stop at a match, so the last bottle with the tag is answered: for tags A, B,
  // A a search for A gives 2. The stock sets the range, and tags stored beyond it are not looked
  // at.
  for (int i = 0; i < record.Data.nwStock; ++i)
    if (CellarGetFieldText(cellarFile, record, xID2005TagN, i) == tag) found = i;
  return found;
}

int CellarIndexOfNames(const TWineFilter &filter) {
  const TCellarFieldNeighbours &n = CellarFieldNeighbours();
  if (!n.recordCount || !n.readLineFields) return 0;
  const int count = n.recordCount();
  // Without the hook each column is -1, the index that then goes to StrListGet.
  const auto column = [&n](int xID) { return n.columnIndexOf ? n.columnIndexOf(xID) : -1; };
  const int wineryCol = column(xID2005Winery);
  const int labelCol = column(xID2005Label);
  const int varietyCol = column(xID2005Variety);
  // The lines hold their fields in stored form, so the names are encoded once before the loop
  // rather than each line decoded in it. The comparison is exact, letter case included.
  const std::string winery = StrEncode(filter.Wine.Names.sWinery);
  const std::string label = StrEncode(filter.Wine.Names.sLabel);
  const std::string variety = StrEncode(filter.Wine.Names.sVariety);
  TStringList fields;
  // Records are numbered from 1, which leaves 0 to mean that no line matched.
  for (int i = 1; i <= count; ++i) {
    n.readLineFields(i, fields);
    if (StrListGet(wineryCol, fields) == winery && StrListGet(labelCol, fields) == label &&
        StrListGet(varietyCol, fields) == variety) {
      return i;
    }
  }
  return 0;
}

void CellarFillBarcode(std::string_view cellarFile, TCellar &record) {
  StoreBusyScope busy(kCallFillBarcode);
  // A bar code already present is never replaced, and a record without any name gives nothing to
  // search by.
  if (!trimBlanks(record.Data.sBarcode).empty() || CellarGetField(record, xIDFullName, 0).empty())
    return;
  const TCellarFieldNeighbours &n = CellarFieldNeighbours();
  // Filters hold the names as typed; the look-up escapes them itself.
  TWineFilter filter = BlankFilter();
  filter.Wine.Names.sWinery = StrDecodeCopy(record.Wine.Names.sWinery);
  filter.Wine.Names.sLabel = StrDecodeCopy(record.Wine.Names.sLabel);
  filter.Wine.Names.sVariety = StrDecodeCopy(record.Wine.Names.sVariety);
  TCellar found = BlankRecord();
  int index = CellarIndexOfNames(filter);
  if (index > 0 && n.readRecord) n.readRecord({}, index, found);
  // A match without a bar code is of no use here, so it counts as none and the alternate cellar
  // gets its turn.
  if (trimBlanks(found.Data.sBarcode).empty()) index = 0;

  const TIniGlobals &ini = Ini();
  const std::string &alternate = ini.inisAlternateCellar;
  // The alternate cellar is searched only when it is switched on, is not the very file being
  // worked on and exists as a file.
  if (index == 0 && ini.inisAlternateCellarEnabled == "Y" && !alternate.empty() &&
      alternate != cellarFile &&
      QFileInfo(QFile::decodeName(QByteArray::fromStdString(alternate))).isFile() && n.findWine) {
    // Emptied first, so nothing read from the first cellar can pass for a result of the second.
    found = BlankRecord();
    index = n.findWine(alternate, found, 0, filter);
    if (trimBlanks(found.Data.sBarcode).empty()) index = 0;
  }
  // The index is still set only if the wine found has a bar code. It is copied from record to
  // record in stored form, so no encoding is needed.
  if (index != 0) record.Data.sBarcode = found.Data.sBarcode;
}
