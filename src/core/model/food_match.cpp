/*
 * Answers which varietals go with a food and which foods go with a varietal, from one constant
 * table. The rows in foodGroups() are turned once into delimited column texts per group, and
 * lookups then work by position: entry n of the styles belongs to entry n of both code columns.
 * Questions that start from a food find its group and pick an entry by style. Questions that start
 * from varietals turn each name into its code and search the code columns. The notes methods turn
 * the result of that search into readable lines.
 */
#include "core/model/food_match.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <vector>

#include "core/text/csv_codec.h"
#include "core/text/text_routines.h"

namespace {

constexpr int kFoodGroupCount = 5;
constexpr int kFoodColumnCount = 4;
// The numbers are part of the interface: callers pass them as the column argument, and
// TFood::iFood and iStyle return the first two, so reordering the columns means changing those as
// well.
constexpr int kFoodColumn = 0;
constexpr int kStyleColumn = 1;
constexpr int kBestColumn = 2;
constexpr int kAlternateColumn = 3;

// Ties one code of the pairing table to the varietal names it stands for. It is read both ways:
// MatchStringCSV replaces the code by the names, MatchVarietalAbbr looks for a name and returns
// the code.
struct VarietalCode {
  const char *code;
  const char *names;
};

// A code is expanded by plain text replacement, so every code stands before the
// shorter codes it contains.
constexpr VarietalCode kVarietalCodeTable[] = {
    {"-AuAoMt", "Abouriou;Agiorgitiko;Merlot"},
    {"-CSBM", "Cabernet Sauvignon;Bordeaux;Meritage;Red Blend"},
    {"-CyMt", "Chardonnay;Merlot"},
    {"-MtMbGe", "Merlot;Malbec;Grenache;Petite Sirah;Durif"},
    {"-PGMt", "Pinot Gris;Pinot Grigio;Pinot Blanc;Merlot"},
    {"-PNMtGeSW",
     "Pinot Noir;Merlot;White Zinfandel;Rose;Grenache;Sparkling;Sparkling White;Champagne;Brut;"
     "Blanc de Blanc;Blanc de Noir"},
    {"-PNMt", "Pinot Noir;Merlot;White Zinfandel;Rose"},
    {"-SBVG", "Sauvignon Blanc;White Blend;Blanc;Viognier;Gewurztraminer;Grenache"},
    {"-SBWBBc", "Sauvignon Blanc;White Blend;Blanc;Airen;Albarino"},
    {"-SzMtGe", "Shiraz;Syrah;Hermitage;Merlot;Grenache"},
    {"-SzZl", "Shiraz;Syrah;Hermitage;Merlot;Zinfandel"},
    {"-SzNo", "Shiraz;Syrah;Hermitage;Nebbiolo"},
    {"-WZMCSA", "White Zinfandel;Rose;Merlot;Cabernet Sauvignon;Aglianico"},
    {"-WZA", "White Zinfandel;Rose;Aglianico"},
    // The two pairings of the fish group that combine codes; without their own
    // entries the shorter code's expansion would leave "Cy" or "PN" glued to the
    // last varietal name ("Pinot BlancCy").
    {"-PGCy", "Pinot Gris;Pinot Grigio;Pinot Blanc;Chardonnay"},
    {"-CyPN", "Chardonnay;Pinot Noir"},
    {"-CS", "Cabernet Sauvignon"},
    {"-Cy", "Chardonnay"},
    {"-Mt", "Merlot"},
    {"-PG", "Pinot Gris;Pinot Grigio;Pinot Blanc"},
    {"-PN", "Pinot Noir"},
    {"-Rg", "Riesling;White Riesling"},
    {"-SB", "Sauvignon Blanc"},
    {"-Se", "Sangiovese"},
    {"-Sz", "Shiraz;Syrah;Hermitage"},
    {"-WZ", "White Zinfandel;Rose"},
    {"-ZL", "Zinfandel"},
};

// Keeping a style and its two codes in one row is what keeps the three column texts built from it
// in step. An empty code still takes a place in its column.
struct StylePairing {
  const char *style;
  const char *best;
  const char *alternate;
};

// The foods text is already comma delimited and goes into the table as it stands; its first food
// also serves as the group's marker in VarietalToFoodGroupCSV.
struct FoodGroup {
  const char *foods;
  std::vector<StylePairing> styles;
};

// One row per preparation style; the first style of every group, "Any", has no
// codes of its own.
const std::array<FoodGroup, kFoodGroupCount> &foodGroups() {
  // The order of the groups and of the foods inside them is tied to kFoodGroupIndex. A food added,
  // removed or moved here needs the same change there, or MatchFoodGroup answers with another
  // food's group.
  static const std::array<FoodGroup, kFoodGroupCount> groups = {{
      {"Beef,Lamb,Veal",
       {
           {"Any", "", ""},
           {"Bar-B-Que", "-WZMCSA", "-SzZL"},
           {"Garlic", "-ZL", "-Se"},
           {"Herbs", "-AuAoMt", "-Sz"},
           {"Horseradish", "-CS", "-Mt"},
           {"Mushroom", "-SzNo", "-CS"},
           {"Mustard", "-CS", "-ZL"},
           {"Onion", "-CS", "-ZL"},
           {"Pepper", "-ZL", "-CS"},
           {"Roast or Grilled", "-CSBM", "-MtMbGe"},
           {"Tomato", "-ZL", "-Se"},
           {"Wine Sauce", "-CS", "-Mt"},
       }},
      {"Pasta,Vegetarian",
       {
           {"Any", "", ""},
           {"Basil or Pesto", "-Mt", "-Cy"},
           {"Clam Sauce", "-Cy", "-PG"},
           {"Cream Sauce", "-PN", "-Cy"},
           {"Garlic", "-Mt", "-PN"},
           {"Hot and Spicy", "-WZA", "-SB"},
           {"Italian Dressing", "-SB", "-PG"},
           {"Stir Fry or Ginger", "-Cy", "-Rg"},
           {"Parmesan", "-Mt", "-Cy"},
           {"Tomato or Marinara", "-ZL", "-Se"},
           {"Tomato or Oragano", "-Se", "-Mt"},
       }},
      {"Fish,Seafood",
       {
           {"Any", "", ""},
           {"Butter", "-SBWBBc", "-PG"},
           {"Cocktail Sauce", "-WZ", "-SB"},
           {"Garlic", "-Cy", "-PG"},
           {"Grilled Dark Fish", "-Cy", "-PNMt"},
           {"Grilled Light Fish", "-SBWBBc", "-PG"},
           {"Herbs", "-SB", "-PG"},
           {"Hot and Spicy", "-PG", "-SB"},
           {"Lemon", "-SBWBBc", "-PGCy"},
           {"Pepper", "-Cy", "-CyPN"},
       }},
      {"Chicken,Turkey,Pork",
       {
           {"Any", "", ""},
           {"Baked or Grilled", "-WZ", "-SBVG"},
           {"Bar-B-Que", "-WZ", "-SzMtGe"},
           {"Cream Sauce", "-PN", "-Mt"},
           {"Garlic", "-Cy", "-Mt"},
           {"Herbs", "-Cy", "-PNMtGeSW"},
           {"Hot and Spicy", "-WZA", "-Rg"},
           {"Lemon", "-SB", "-PG"},
           {"Mustard", "-SB", "-CyMt"},
           {"Onion", "-Cy", "-WZ"},
           {"Parmesan", "-Cy", "-PGMt"},
           {"Pepper", "-Cy", "-Rg"},
           {"Tomato", "-Mt", "-Cy"},
           {"Wine Sauce", "-Cy", "-PG"},
       }},
      {"Pizza",
       {
           {"Any", "", ""},
           {"Bar-B-Que", "-WZMCSA", "-SzMtGe"},
           {"Garlic", "-Cy", "-Mt"},
           {"Herbs", "-Cy", "-PNMt"},
           {"Hot and Spicy", "-WZA", "-Rg"},
           {"Onion", "-Cy", "-WZ"},
           {"Tomato", "-Mt", "-Cy"},
       }},
  }};
  return groups;
}

// The group of each food, in the order of all food names.
constexpr std::array<int, 11> kFoodGroupIndex = {0, 0, 0, 1, 1, 2, 2, 3, 3, 3, 4};

// FoodTable: per group the four columns as delimited texts.
using FoodTable = std::array<std::array<std::string, kFoodColumnCount>, kFoodGroupCount>;
// Written by buildTables alone and read without a lock afterwards; g_tablesBuilt makes sure the
// build has finished before a reader gets past FoodInitTables.
FoodTable g_foodTable;
std::string g_allFoods;
std::once_flag g_tablesBuilt;

// Runs inside std::call_once, so it must not use foodTable(), cell() or FoodInitTables(): entering
// the same flag again from here would never return. It writes g_foodTable directly instead.
void buildTables() {
  const auto &groups = foodGroups();
  TStringList allFoods;
  for (int g = 0; g < kFoodGroupCount; ++g) {
    const FoodGroup &group = groups[static_cast<size_t>(g)];
    TStringList styles;
    TStringList best;
    TStringList alternate;
    for (const StylePairing &row : group.styles) {
      styles.Add(row.style);
      best.Add(row.best);
      alternate.Add(row.alternate);
    }
    auto &columns = g_foodTable[static_cast<size_t>(g)];
    columns[kFoodColumn] = group.foods;
    columns[kStyleColumn] = CsvJoin(styles);
    columns[kBestColumn] = CsvJoin(best);
    columns[kAlternateColumn] = CsvJoin(alternate);
    // The foods are appended group by group, which gives Beef position 0, Pasta 3, Fish 5, Chicken
    // 7 and Pizza 10, the positions kFoodGroupIndex is laid out for.
    for (const std::string &food : CsvSplit(group.foods)) allFoods.Add(food);
  }
  g_allFoods = CsvJoin(allFoods);
}

const FoodTable &foodTable() {
  FoodInitTables();
  return g_foodTable;
}

// Guards the public lookups, whose group and column come from the caller. cell() itself does no
// checking, so code that calls it directly must pass numbers in range.
bool validCell(int group, int column) {
  return group >= 0 && group < kFoodGroupCount && column >= 0 && column < kFoodColumnCount;
}

const std::string &cell(int group, int column) {
  return foodTable()[static_cast<size_t>(group)][static_cast<size_t>(column)];
}

bool holdsText(const TStringList &list, std::string_view text) { return list.IndexOf(text) >= 0; }

// The varietals of a text: accents folded, then split.
TStringList varietalsOf(std::string_view text) { return CsvSplit(StrFoldAccentsSimple(text)); }

// "Herbs" reads "Herb" and the fish styles lose " Fish", so that a notes line
// reads "Grilled Dark Fish or Seafood" rather than naming the fish twice.
std::string styleForNotes(std::string_view style) {
  // StyleAndFoodList stores the shortened names, for example "Grilled Dark" for "Grilled Dark
  // Fish", so a style has to go through here before it is compared with those lists.
  std::string name = StrReplace(style, "Herbs", "Herb");
  StrReplaceInPlace(name, " Fish", "");
  return name;
}

}  // namespace

// Callers that arrive together on first use wait until the one build is complete; later calls
// return at once.
void FoodInitTables() { std::call_once(g_tablesBuilt, buildTables); }

std::string TFood::MatchAbreviatedStringCSV(int group, int column) const {
  return validCell(group, column) ? cell(group, column) : std::string();
}

std::string TFood::MatchStringCSV(int group, int column) const {
  std::string text = MatchAbreviatedStringCSV(group, column);
  // Food names and styles hold no codes, so these columns go back as stored, and so does the blank
  // text of a group or column out of range.
  if (column != kBestColumn && column != kAlternateColumn) return text;
  // One pass in table order is enough. The varietal names contain no hyphen, so a later code
  // cannot match inside a text that has already been expanded.
  for (const VarietalCode &entry : kVarietalCodeTable)
    StrReplaceInPlace(text, entry.code, entry.names);
  return text;
}

std::string TFood::MatchFoodCSV(bool sorted) const {
  FoodInitTables();
  if (!sorted) return g_allFoods;
  // Sorting is done on a copy. g_allFoods has to keep its group order, because MatchFoodGroup
  // takes positions from it.
  TStringList foods = CsvSplit(g_allFoods);
  foods.Sort();
  return CsvJoin(foods);
}

int TFood::MatchFoodGroup(std::string_view food) const {
  // The unsorted list is needed here. "Turkey" stands at position 8, and kFoodGroupIndex[8] is
  // group 3; in the sorted list the position would lead to some other group.
  const int position = CsvIndexOf(food, MatchFoodCSV(false));
  return position >= 0 && position < static_cast<int>(kFoodGroupIndex.size())
             ? kFoodGroupIndex[static_cast<size_t>(position)]
             : 0;
}

std::string TFood::MatchFoodStyleCSV(std::string_view food) const {
  return MatchAbreviatedStringCSV(MatchFoodGroup(food), kStyleColumn);
}

// Finds the style's position in the styles column and takes the entry at that position from the
// expanded code column. Beef with "Garlic" in the best column is position 2, "-ZL", which gives
// "Zinfandel".
std::string TFood::ToVarietalGroupCSV(std::string_view food, std::string_view style,
                                      int column) const {
  const int group = MatchFoodGroup(food);
  const int position = CsvIndexOf(style, MatchAbreviatedStringCSV(group, kStyleColumn));
  // Expanding the whole column before picking the item keeps the positions right, since the names
  // of one code are joined by ";" and add no commas.
  const std::string expanded = MatchStringCSV(group, column);
  std::string item = CsvItem(position, expanded);
  // "Any" has an empty code and ends up below, where the whole column is returned. There the names
  // are separated by commas instead of ";", and a name that several styles share appears several
  // times.
  if (!item.empty()) return item;
  std::string all = expanded;
  StrReplaceChar(all, ';', ',');
  return all;
}

std::string TFood::MatchBestVarietalCSV(std::string_view food, std::string_view style) const {
  return ToVarietalGroupCSV(food, style, kBestColumn);
}

std::string TFood::MatchAlternateVarietalCSV(std::string_view food, std::string_view style) const {
  return ToVarietalGroupCSV(food, style, kAlternateColumn);
}

// Every entry is tried and a later match overwrites an earlier one. The single-varietal codes
// stand near the end of the table, so "Merlot" passes through "-AuAoMt" and others and ends as
// "-Mt", while "Malbec", which has no code of its own, ends as "-MtMbGe".
std::string TFood::MatchVarietalAbbr(std::string_view varietal) const {
  const std::string name = StrProperCase(varietal);
  std::string answer = name;
  for (const VarietalCode &entry : kVarietalCodeTable) {
    for (const std::string &candidate : CsvSplit(entry.names)) {
      if (StrSameText(candidate, name)) {
        answer = entry.code;
        // Leaves the names of this entry only; the search goes on with the next code.
        break;
      }
    }
  }
  return answer;
}

// A group is suggested when one of its codes equals the varietal's code as a whole. Merlot, "-Mt",
// therefore brings in the beef, pasta, chicken and pizza groups but not fish, where it occurs only
// inside "-PNMt". StyleAndFoodList is wider and does accept such combined codes.
std::string TFood::VarietalToFoodGroupCSV(std::string_view varietals) const {
  TStringList foods;
  for (const std::string &varietal : varietalsOf(varietals)) {
    const std::string code = MatchVarietalAbbr(varietal);
    // An empty varietal (",," in the text) would equal the empty codes of
    // "Any" and suggest every food.
    if (code.empty()) continue;
    for (int g = 0; g < kFoodGroupCount; ++g) {
      TStringList codes = CsvSplit(cell(g, kBestColumn));
      for (const std::string &c : CsvSplit(cell(g, kAlternateColumn))) codes.Add(c);
      if (!holdsText(codes, code)) continue;
      const TStringList groupFoods = CsvSplit(cell(g, kFoodColumn));
      // Foods are added a whole group at a time, so finding the group's first food means that an
      // earlier varietal has already added all of them.
      if (holdsText(foods, groupFoods[0])) continue;
      for (const std::string &food : groupFoods) foods.Add(food);
    }
  }
  foods.Sort();
  return CsvJoin(foods);
}

std::string TFood::MatchBestFoodCSV(std::string_view varietals, bool force) const {
  if (force || varietals.find(',') == std::string_view::npos) {
    return VarietalToFoodGroupCSV(varietals);
  }
  return {};
}

// Looks in every group for styles whose code contains the varietal's code and merges the group's
// foods into that style's entry. A style found in several groups gets one entry: for Merlot,
// "Tomato" collects the chicken foods and then Pizza. Both lists are added to, not cleared, and
// must stay in the same order, so neither may be sorted on its own.
void TFood::StyleAndFoodList(TStringList &styles, TStringList &foods, bool alternate,
                             std::string_view varietals, const TStringList *excludedFoods,
                             const TStringList *excludedStyles) const {
  const int column = alternate ? kAlternateColumn : kBestColumn;
  for (const std::string &varietal : varietalsOf(varietals)) {
    // Without its hyphen the code can be found inside a combined one: "Mt" occurs in "-PNMt",
    // "-Mt" does not.
    const std::string code = StrRemoveChar(MatchVarietalAbbr(varietal), '-');
    // An empty code is found in every text and would pair every style.
    if (code.empty()) continue;
    for (int g = 0; g < kFoodGroupCount; ++g) {
      const std::string &codesText = cell(g, column);
      // A quick look at the whole column text skips groups without the code before any text is
      // split.
      if (codesText.find(code) == std::string::npos) continue;
      const TStringList groupStyles = CsvSplit(cell(g, kStyleColumn));
      const TStringList styleCodes = CsvSplit(codesText);
      const TStringList groupFoods = CsvSplit(cell(g, kFoodColumn));
      for (int i = 0; i < styleCodes.Count() && i < groupStyles.Count(); ++i) {
        if (styleCodes[i].find(code) == std::string::npos) continue;
        const std::string style = styleForNotes(groupStyles[i]);
        if (excludedStyles != nullptr && excludedFoods != nullptr) {
          const int excluded = excludedStyles->IndexOf(style);
          if (excluded >= 0) {
            const TStringList already = CsvSplit(StrListGet(excluded, *excludedFoods));
            // The foods must be compared too, since a style name occurs in several groups. For
            // Merlot, "Garlic" is a best style with pasta, and the alternate "Garlic" with chicken
            // is still kept because none of the chicken foods are in that entry.
            const bool suggested =
                std::any_of(groupFoods.begin(), groupFoods.end(),
                            [&](const std::string &food) { return holdsText(already, food); });
            if (suggested) continue;
          }
        }
        int at = styles.IndexOf(style);
        if (at < 0) {
          at = styles.Add(style);
          // Gives the new style a blank foods entry at the same index, which keeps the two lists
          // parallel.
          StrListPut("", at, foods);
        }
        TStringList entry = CsvSplit(StrListGet(at, foods));
        for (const std::string &food : groupFoods) {
          if (!holdsText(entry, food)) entry.Add(food);
        }
        StrListPut(CsvJoin(entry), at, foods);
      }
    }
  }
}

void TFood::StyleAndFoodList(TStringList &styles, TStringList &foods, bool alternate,
                             std::string_view varietals) const {
  if (!alternate) {
    StyleAndFoodList(styles, foods, false, varietals, nullptr, nullptr);
    return;
  }
  // The best pairs are collected first, into lists of their own, to serve as the exclusions. With
  // "Cabernet Sauvignon,Merlot", horseradish beef is best for the first, so it is not offered
  // again as the alternate for the second.
  TStringList bestStyles;
  TStringList bestFoods;
  StyleAndFoodList(bestStyles, bestFoods, false, varietals, nullptr, nullptr);
  StyleAndFoodList(styles, foods, true, varietals, &bestFoods, &bestStyles);
}

// Adds to whatever the list already holds, leaves out a line that is there already, and sorts the
// whole list at the end.
void TFood::NotesList(TStringList &list, std::string_view varietals, bool alternate) const {
  TStringList styles;
  TStringList foods;
  StyleAndFoodList(styles, foods, alternate, varietals);
  for (int i = 0; i < styles.Count(); ++i) {
    // The foods are sorted in a copy, so foods[i] still belongs to styles[i]. Putting " or " in
    // place of the last comma then turns "Beef,Lamb,Veal" into "Beef,Lamb or Veal".
    TStringList styleFoods = CsvSplit(StrListGet(i, foods));
    styleFoods.Sort();
    std::string joined = CsvJoin(styleFoods);
    if (styleFoods.Count() >= 2) {
      const size_t lastComma = joined.rfind(',');
      if (lastComma != std::string::npos) joined.replace(lastComma, 1, " or ");
    }
    const std::string line = styles[i] + " " + joined;
    if (!holdsText(list, line)) list.Add(line);
  }
  list.Sort();
}

std::string TFood::NotesCsv(std::string_view varietals, bool alternate) const {
  TStringList lines;
  NotesList(lines, varietals, alternate);
  return CsvJoin(lines);
}

std::string TFood::NotesText(std::string_view varietals, bool alternate) const {
  TStringList lines;
  NotesList(lines, varietals, alternate);
  return StrListToLines(lines);
}

// Tries the wine's own varietals first, best and alternate, and turns to the wine type only when
// both give nothing. Alternates that stand alone are shown under the "Suggested Food:" heading.
std::string TFood::NotesWithHeading(std::string_view varietals, int wineTypeBits) const {
  const std::string crlf = "\r\n";
  const std::string best = NotesText(varietals, false);
  const std::string alternates = NotesText(varietals, true);
  if (!best.empty()) {
    std::string text = "Suggested Food:" + crlf + best;
    // The best lines already end with CR LF, so the extra one leaves a blank line between the two
    // blocks.
    if (!alternates.empty()) text += crlf + "Alternative Food:" + crlf + alternates;
    return text;
  }
  if (!alternates.empty()) return "Suggested Food:" + crlf + alternates + crlf;

  // Varietals the table does not know: suggest for the blend of the wine's type.
  const char *blend = nullptr;
  // The value is compared as a whole, so a combination such as 3 matches no case and gives a blank
  // text.
  switch (wineTypeBits) {
    case 1:
      blend = "Red Blend";
      break;
    case 2:
      blend = "White Blend";
      break;
    case 4:
      blend = "Sparkling";
      break;
    case 16:
      blend = "Rose";
      break;
    default:
      return {};
  }
  std::string fallback = NotesText(blend, false);
  // Needed for "Sparkling": its code "-PNMtGeSW" stands only in an alternate column, so the first
  // try finds nothing and this one gives the herb line of the chicken group.
  if (fallback.empty()) fallback = NotesText(blend, true);
  if (fallback.empty()) return {};
  return "Suggested Food " + crlf + fallback + crlf;
}
