/*
 * Turns the text form of a wine guide into the tables and bytes of its files. TReader goes through
 * the "key: value" lines and collects countries, their wineries and their wines as plain text
 * structures. buildCountry then sorts one country, numbers its names and packs each wine into a
 * record that refers to them by number. RefReadGuideDescription runs both steps, building the
 * variety list shared between countries in between because the records need its numbers.
 * RefWriteGuideDescription puts the finished result on disk.
 */
#include "core/guide/guide_description.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <optional>
#include <set>

#include "core/text/text_routines.h"
#include "platform/ansi_text.h"

namespace {

// The keys of a winery's details entry and the field each fills.
constexpr std::array<std::pair<std::string_view, int>, 21> kDetailKeys = {{
    {"name", 0},           {"post box", 1},     {"address", 2},   {"town", 3},
    {"phone", 4},          {"fax", 5},          {"email", 6},     {"no post", 7},
    {"winemaker", 8},      {"contact", 9},      {"group", 10},    {"contact address", 11},
    {"contact email", 12}, {"established", 13}, {"cases", 14},    {"open", 15},
    {"web", 16},           {"web checked", 17}, {"hectares", 18}, {"signature", 19},
    {"updated by", 20},
}};

// Each word is one bit, so a wine can have several types: "red sparkling" gives 1 | 4 = 5.
constexpr std::array<std::pair<std::string_view, uint8_t>, 5> kTypeWords = {
    {{"red", 1}, {"white", 2}, {"sparkling", 4}, {"fortified", 8}, {"blush", 16}}};

// One wine as read, before any name has a number. Several defaults mean "not given" and are filled
// in by buildCountry: a data year of 0 takes the winery's year, a base vintage of 0 the latest
// vintage, and a base merit of -1 the wine's merit. The line is kept because errors found while
// building must still name the place in the text.
struct TWineText {
  int line = 0;
  std::string label;
  std::string variety;
  uint8_t type = 0;
  int merit = 0;
  double value = 0;
  int baseVintage = 0;
  int baseMerit = -1;
  int dataYear = 0;
  std::string barcodes;
  std::string consensus;
  // Has to be given: 0 or less, or an id already used in the same country, makes buildCountry
  // fail.
  int id = 0;
  uint32_t vlt = 0;
  int bottleSize = 0;
  std::vector<TGuideVintage> vintages;
  std::string notes;
};

// The name sorts and lists the winery, while fields[0] is the name in its details entry and falls
// back to the former when no "name" key is given. The keys fill fields 0 to 20 of the 24.
struct TWineryText {
  std::string name;
  std::string region;
  int dataYear = 0;
  std::string notes;
  std::array<std::string, 24> fields;
  std::vector<TWineText> wines;
};

struct TCountryText {
  std::string code;
  int dataYear = 0;
  // When true, the wines' variety numbers count in the list common to all sharing countries, not
  // in one of the country's own.
  bool sharedVarieties = false;
  std::vector<TWineryText> wineries;
};

struct TVarietalText {
  std::string name;
  std::string related;
  std::string notes;
};

// The one order for the name sets and for sorting the wineries. It ignores case, so two spellings
// that differ only in case are one name in a set, and the spelling inserted first stays.
bool lessText(const std::string &a, const std::string &b) { return AnsiCompareText(a, b) < 0; }

// The number must take up the whole text: "12a", "+5", an empty text and a value too large for an
// int all give nothing, while "-5" is accepted.
std::optional<int> wholeNumber(std::string_view text) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// As wholeNumber, with a point as the decimal sign in any locale: "12.5" is read, "12,5" is
// refused because the comma is left over.
std::optional<double> realNumber(std::string_view text) {
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// "year[/best[/rating[/carried]]]", "-" or nothing for "none".
std::optional<TGuideVintage> vintageOf(std::string_view text) {
  // The parts are filled by position: "1998/-/88" sets the year to 1998, leaves best at its
  // default and sets the rating to 88. The fourth part goes through a local int, because the field
  // is a single byte and must be range-checked before it is narrowed.
  TGuideVintage v;
  std::array<int *, 4> parts = {&v.year, &v.best, &v.rating, nullptr};
  int carried = 0;
  parts[3] = &carried;
  size_t part = 0;
  size_t at = 0;
  // The "<=" lets an empty item after a last slash count as a part; after the final item the
  // position is one past the size, which ends the loop. A fifth part is refused.
  while (at <= text.size()) {
    const size_t slash = std::min(text.find('/', at), text.size());
    const std::string_view item = text.substr(at, slash - at);
    if (part >= parts.size()) return std::nullopt;
    if (!item.empty() && item != "-") {
      const auto n = wholeNumber(item);
      if (!n) return std::nullopt;
      *parts[part] = *n;
    }
    ++part;
    at = slash + 1;
  }
  // Checked after all parts are read, so the narrowing to a byte below cannot lose anything:
  // carried is then between 0 and 127.
  if (v.year < 1874 || v.year > 2127 || carried < 0 || carried > 127) return std::nullopt;
  v.carried = static_cast<uint8_t>(carried);
  return v;
}

// The list items of a set of names, sorted ignoring case; item 0 is "none".
TStringList sortedList(const std::set<std::string, decltype(&lessText)> &names) {
  // The blank item takes position 0, so real names are numbered from 1 and a wine without a name
  // can store 0.
  TStringList list{""};
  for (const std::string &name : names) list.Add(name);
  return list;
}

// Reads one text per object, since the line count, the open block and the collected items are not
// reset. Keys apply to the last item added, which is why the order of the lines matters.
class TReader {
 public:
  bool read(const std::string &text, std::string &error);

  std::vector<TCountryText> countries;
  std::vector<TVarietalText> varietals;

 private:
  // The result is false in every case, so that a key handler can record the message and give up in
  // one return statement.
  bool fail(const std::string &message) {
    m_error = "line " + std::to_string(m_line) + ": " + message;
    return false;
  }
  bool number(std::string_view value, int &out) {
    const auto n = wholeNumber(value);
    if (!n) return fail("not a whole number: " + std::string(value));
    out = *n;
    return true;
  }
  bool countryKey(const std::string &key, const std::string &value);
  bool wineryKey(const std::string &key, const std::string &value);
  bool wineKey(const std::string &key, const std::string &value);

  int m_line = 0;
  std::string m_error;
  // Names the block that the following keys belong to. The key handlers call back() without a
  // check and rely on this: a block is set only after its item was added.
  enum class Block { none, country, winery, wine, varietal } m_block = Block::none;
};

bool TReader::countryKey(const std::string &key, const std::string &value) {
  TCountryText &c = countries.back();
  if (key == "data year") return number(value, c.dataYear);
  if (key == "variety list") {
    if (value != "own" && value != "shared") return fail("variety list is own or shared");
    c.sharedVarieties = value == "shared";
    return true;
  }
  return fail("unknown country key: " + key);
}

bool TReader::wineryKey(const std::string &key, const std::string &value) {
  TWineryText &w = countries.back().wineries.back();
  if (key == "region") {
    w.region = value;
    return true;
  }
  if (key == "data year") return number(value, w.dataYear);
  if (key == "notes") {
    w.notes = value;
    return true;
  }
  // The remaining winery keys are looked up in the table; a key given twice keeps its last value.
  for (const auto &[name, field] : kDetailKeys) {
    if (key == name) {
      w.fields[static_cast<size_t>(field)] = value;
      return true;
    }
  }
  return fail("unknown winery key: " + key);
}

// Handles a key of the last wine. Types and vintages add up over repeated lines, whereas the other
// keys replace what was there.
bool TReader::wineKey(const std::string &key, const std::string &value) {
  TWineText &w = countries.back().wineries.back().wines.back();
  if (key == "variety") {
    w.variety = value;
  } else if (key == "type") {
    for (const std::string &word : RefWordsOfText(value)) {
      const auto found = std::find_if(kTypeWords.begin(), kTypeWords.end(),
                                      [&word](const auto &t) { return t.first == word; });
      if (found == kTypeWords.end()) return fail("unknown wine type: " + word);
      w.type = static_cast<uint8_t>(w.type | found->second);
    }
  } else if (key == "merit") {
    return number(value, w.merit);
  } else if (key == "value") {
    const auto v = realNumber(value);
    if (!v) return fail("not a number: " + value);
    w.value = *v;
  } else if (key == "base vintage") {
    return number(value, w.baseVintage);
  } else if (key == "base merit") {
    return number(value, w.baseMerit);
  } else if (key == "data year") {
    return number(value, w.dataYear);
  } else if (key == "barcodes") {
    w.barcodes = value;
  } else if (key == "consensus") {
    w.consensus = value;
  } else if (key == "id") {
    return number(value, w.id);
  } else if (key == "vlt id") {
    int vlt = 0;
    if (!number(value, vlt)) return false;
    w.vlt = static_cast<uint32_t>(vlt);
  } else if (key == "bottle size") {
    return number(value, w.bottleSize);
  } else if (key == "vintages") {
    for (const std::string &item : RefWordsOfText(value)) {
      const auto v = vintageOf(item);
      if (!v) return fail("not a vintage: " + item);
      w.vintages.push_back(*v);
    }
  } else if (key == "notes") {
    w.notes = value;
  } else {
    return fail("unknown wine key: " + key);
  }
  return true;
}

// Splits the text into lines and stops at the first one that cannot be read, with its message in
// error. An empty text succeeds and yields no countries.
bool TReader::read(const std::string &text, std::string &error) {
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = std::min(text.find('\n', at), text.size());
    std::string line(trimBlanks(std::string_view(text).substr(at, end - at)));
    at = end + 1;
    // Counted before blank and "#" lines are skipped, so that messages give the line number of the
    // text itself.
    ++m_line;
    if (line.empty() || line[0] == '#') continue;
    // Only the first colon separates key and value; later ones stay in the value, as in a web
    // address.
    const size_t colon = line.find(':');
    if (colon == std::string::npos) {
      fail("no \"key: value\"");
      error = m_error;
      return false;
    }
    // Keys are compared in lower case, so "Winery" and "winery" are the same; the value keeps its
    // case.
    const std::string key = AnsiLowerCase(trimBlanks(std::string_view(line).substr(0, colon)));
    // "\n" in a text stands for a line end.
    const std::string value = StrReplace(
        std::string(trimBlanks(std::string_view(line).substr(colon + 1))), "\\n", "\r\n");
    bool ok = true;
    if (key == "country") {
      countries.push_back({});
      countries.back().code = value;
      m_block = Block::country;
    } else if (key == "winery") {
      // Only a country has to exist, so a winery may also follow a varietal block and then joins
      // the last country.
      if (countries.empty())
        ok = fail("a winery before its country");
      else {
        countries.back().wineries.push_back({});
        countries.back().wineries.back().name = value;
        m_block = Block::winery;
      }
    } else if (key == "wine") {
      // Right after a country line the country has no winery yet, and back() on its empty list
      // would be undefined. After a varietal, too, the winery must be named again.
      if (m_block != Block::winery && m_block != Block::wine) {
        ok = fail("a wine outside a winery");
      } else {
        TWineText wine;
        wine.line = m_line;
        wine.label = value == "-" ? std::string() : value;
        countries.back().wineries.back().wines.push_back(std::move(wine));
        m_block = Block::wine;
      }
    } else if (key == "varietal") {
      varietals.push_back({value, {}, {}});
      m_block = Block::varietal;
    } else if (m_block == Block::country) {
      ok = countryKey(key, value);
    } else if (m_block == Block::winery) {
      ok = wineryKey(key, value);
    } else if (m_block == Block::wine) {
      ok = wineKey(key, value);
    } else if (m_block == Block::varietal && key == "related") {
      varietals.back().related = value;
    } else if (m_block == Block::varietal && key == "notes") {
      varietals.back().notes = value;
    } else {
      ok = fail("unexpected key: " + key);
    }
    if (!ok) {
      error = m_error;
      return false;
    }
  }
  return true;
}

// Builds the files of one country: sort, collect the names, number them, then pack the wines. The
// order is fixed, because a record stores positions in lists that must be complete and sorted by
// then. The country is sorted in place. On failure g is left partly filled, and the caller
// discards it.
bool buildCountry(TCountryText &c, const TStringList *sharedVarieties, TGuideFiles &g,
                  std::string &error) {
  // Wineries in name order: the initial-letter index and the jumps to the
  // next winery need each letter's and each winery's wines together.
  std::stable_sort(
      c.wineries.begin(), c.wineries.end(),
      [](const TWineryText &a, const TWineryText &b) { return lessText(a.name, b.name); });
  std::set<std::string, decltype(&lessText)> labels(&lessText);
  std::set<std::string, decltype(&lessText)> varieties(&lessText);
  std::set<std::string, decltype(&lessText)> regions(&lessText);
  for (TWineryText &w : c.wineries) {
    if (!w.region.empty()) regions.insert(w.region);
    // Within a winery the wines go by label and then by variety; equal ones keep the order of the
    // description.
    std::stable_sort(w.wines.begin(), w.wines.end(), [](const TWineText &a, const TWineText &b) {
      const int byLabel = AnsiCompareText(a.label, b.label);
      return byLabel != 0 ? byLabel < 0 : lessText(a.variety, b.variety);
    });
    for (const TWineText &wine : w.wines) {
      if (!wine.label.empty()) labels.insert(wine.label);
      if (!wine.variety.empty()) varieties.insert(wine.variety);
    }
  }
  g.labels = sortedList(labels);
  g.regions = sortedList(regions);
  if (c.sharedVarieties) {
    g.varietals = *sharedVarieties;
    // Names the shared list in place of a list of the country's own: the guide loader compares the
    // first line of the type file with this word and then reads the shared file.
    g.varietyRedirect = "VARIETY.INI";
  } else {
    g.varietals = sortedList(varieties);
  }
  // The loader reads slot 0 as the header with the country's data year, so it has to be there
  // before the first wine's vintages are appended.
  g.vintages = {RefVintageHeader(c.dataYear)};

  THxtWriter hxt;
  // Ids and barcodes have to be unique within one country only, because both sets start empty for
  // each.
  std::set<int> ids;
  std::set<std::string> barcodes;
  for (size_t n = 0; n < c.wineries.size(); ++n) {
    TWineryText &w = c.wineries[n];
    if (w.fields[0].empty()) w.fields[0] = w.name;
    const int wineryYear = w.dataYear != 0 ? w.dataYear : c.dataYear;
    // Each of the four lists gets exactly one item per winery, also when there is no region
    // (stored as 0), so that one winery number fits them all.
    g.wineries.Add(w.name);
    g.wineryRegions.Add(std::to_string(w.region.empty() ? 0 : g.regions.IndexOf(w.region)));
    g.wineryDetails.Add(std::to_string(hxt.AddWineryEntry(w.notes, w.fields)));
    g.wineryDataYears.Add(std::to_string(wineryYear));
    for (const TWineText &t : w.wines) {
      const auto fail = [&](const std::string &message) {
        error = "line " + std::to_string(t.line) + ": " + message;
        return false;
      };
      TGuideWine wine;
      // The first winery in sorted order is number 1.
      wine.SetWineryNumber(static_cast<uint16_t>(n + 1));
      wine.SetLabelNumber(static_cast<uint16_t>(t.label.empty() ? 0 : g.labels.IndexOf(t.label)));
      const int variety = t.variety.empty() ? 0 : g.varietals.IndexOf(t.variety);
      if (variety < 0) return fail("variety not in the shared list: " + t.variety);
      wine.SetVarietyNumber(static_cast<uint16_t>(variety));
      RefAppendVintageChain(g.vintages, wine, t.vintages);
      // The value refers to the base vintage: the latest vintage unless given.
      int base = t.baseVintage;
      // With vintages 1996 and 1999 and no base vintage the base becomes 1999. Without vintages it
      // stays 0.
      if (base == 0 && !t.vintages.empty())
        for (const TGuideVintage &v : t.vintages) base = std::max(base, v.year);
      // Only the first byte of the slot, the year's code, is wanted; going through the slot
      // routine gives the base year the same coding as the vintages.
      wine.bytes[guideblock::kBaseVintageCode] = RefVintageSlot({base, 0, 0, 0}, false)[0];
      wine.bytes[guideblock::kMerit] = static_cast<uint8_t>(t.merit);
      wine.SetTypeFlags(t.type);
      wine.SetValue(static_cast<float>(t.value));
      if (!t.notes.empty()) {
        // The text's position is stored in four bytes, lowest first: 1000 becomes 232, 3, 0, 0.
        const uint32_t at = hxt.AddText(t.notes);
        for (size_t i = 0; i < 4; ++i)
          wine.bytes[guideblock::kNotesEntry + i] = static_cast<uint8_t>(at >> (8 * i));
      }
      // A given base merit of 0 counts; only the default of -1 falls back to the merit.
      wine.bytes[guideblock::kBaseMerit] =
          static_cast<uint8_t>(t.baseMerit >= 0 ? t.baseMerit : t.merit);
      // The year is stored as a signed distance from 2000, so 1998 becomes -2 and 2015 becomes 15.
      // The wine's own year goes before the winery's, which in turn falls back to the country's.
      wine.SetDataYearCode(static_cast<int8_t>((t.dataYear != 0 ? t.dataYear : wineryYear) - 2000));
      wine.bytes[guideblock::kBottleSizeFactor] = static_cast<uint8_t>(t.bottleSize);
      if (!t.barcodes.empty()) {
        // Each code is checked by itself, so a repeat is refused within one wine as well as
        // between two wines of the country.
        for (const std::string &code : RefWordsOfText(StrReplace(t.barcodes, ",", " ")))
          if (!barcodes.insert(code).second) return fail("barcode given twice: " + code);
        g.barcodes.Add(StrReplace(t.barcodes, " ", ""));
        // The group is the position of the line just added, so the number has to be taken after
        // the Add.
        wine.SetBarcodeGroup(static_cast<uint16_t>(g.barcodes.Count() - 1));
      }
      if (!t.consensus.empty()) {
        int line = g.consensus.IndexOf(t.consensus);
        // Wines with the same consensus text share one line. A match at item 0 does not count, and
        // the text is then added as a new line.
        if (line <= 0) {
          g.consensus.Add(t.consensus);
          line = g.consensus.Count() - 1;
        }
        wine.SetConsensusIndex(static_cast<uint32_t>(line));
      }
      if (t.id <= 0 || !ids.insert(t.id).second)
        return fail("a wine needs an id of its own: " + std::to_string(t.id));
      wine.SetTapvelID(static_cast<uint32_t>(t.id));
      wine.SetVltID(t.vlt);
      g.wines.push_back(wine);
    }
  }
  // Taken only after the last winery and wine, when the writer holds all the texts whose positions
  // were stored above.
  g.words = hxt.Words();
  g.hxt = hxt.Bytes();
  return true;
}

}  // namespace

// Clears out at once and fills it only by the final move, so a failure in either step leaves an
// empty guide.
bool RefReadGuideDescription(const std::string &text, TGuideDescription &out, std::string &error) {
  out = TGuideDescription{};
  TReader reader;
  // The description is UTF-8; the guide's files hold Windows-1252.
  if (!reader.read(
          QStringToAnsi(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))),
          error))
    return false;

  // The varieties of all sharing countries are gathered before any country is built. If one has
  // only "Merlot" and another only "Syrah", both use the list blank, Merlot, Syrah, and the
  // numbers 1 and 2 mean the same in each.
  std::set<std::string, decltype(&lessText)> shared(&lessText);
  for (const TCountryText &c : reader.countries)
    if (c.sharedVarieties)
      for (const TWineryText &w : c.wineries)
        for (const TWineText &wine : w.wines)
          if (!wine.variety.empty()) shared.insert(wine.variety);
  TGuideDescription built;
  if (!shared.empty()) built.sharedVarieties = sortedList(shared);

  for (TCountryText &c : reader.countries) {
    TGuideFiles files;
    if (!buildCountry(c, &built.sharedVarieties, files, error)) return false;
    built.countries.emplace_back(c.code, std::move(files));
  }
  // Without a varietal block the list stays empty, heading included, and no notes file is written.
  if (!reader.varietals.empty()) {
    built.varietalNotes.Add(RefVarietalNotesLine("Name", "Related", "Notes"));
    for (const TVarietalText &v : reader.varietals)
      built.varietalNotes.Add(RefVarietalNotesLine(v.name, v.related, v.notes));
  }
  out = std::move(built);
  return true;
}

// Each write stands before "&& ok", so one failure does not keep the remaining files from being
// written; the result still reports it.
bool RefWriteGuideDescription(const TGuideDescription &guide, const std::string &refDir) {
  bool ok = true;
  for (const auto &[code, files] : guide.countries)
    ok = RefWriteGuideFiles(refDir, code, files) && ok;
  if (!guide.sharedVarieties.Empty()) {
    // The heading goes into a copy, because the guide passed in is const and its item 0 stays
    // blank.
    TStringList list = guide.sharedVarieties;
    // Item 0 of the shared list is its heading; the loader empties it.
    list[0] = "Varieties";
    ok = RefWriteFileBytes(refDir + "Variety.ini", RefListFileBytes(list, "Varieties")) && ok;
  }
  if (!guide.varietalNotes.Empty())
    ok = RefWriteFileBytes(refDir + "VarietalNotes.hxt",
                           RefListFileBytes(guide.varietalNotes, "Varietal Notes")) &&
         ok;
  return ok;
}
