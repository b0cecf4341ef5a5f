// Rewriting typed winery, label and variety names towards the guide's forms
// before they are compared with the guide.

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "core/guide/country_switch.h"
#include "core/guide/guide_lookup.h"
#include "core/model/guide_interface.h"
#include "core/model/list_record.h"
#include "core/model/packed_conversion.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"

namespace {

using TPair = std::pair<std::string_view, std::string_view>;

// One instance serves the whole program, so every call of RefNormaliseWineNames, for whatever
// record, compares with and overwrites the same three names. They hold the result of the last run,
// not the typed input.
struct TNormaliseState {
  // The names the last normalisation gave: a record that still holds them is
  // left alone, and an unchanged variety is not worked on again.
  std::string winery;
  std::string label;
  std::string variety;
  // Empty until RefSetGuideWineSearch installs a function. normaliseLabel tests it before calling,
  // because calling an empty std::function throws.
  TGuideWineSearch search;
};

// The instance is built on first use, so a unit that installs its search during its own static
// initialisation does not depend on the order in which units start up.
TNormaliseState &state() {
  static TNormaliseState s;
  return s;
}

// An empty part counts as not found. Without that test a blank name would be found in every text
// and switch on rules meant for real matches.
bool contains(std::string_view text, std::string_view part) {
  return !part.empty() && AnsiFindText(text, part) != std::string::npos;
}
// Byte-exact search. The steps that look for run-together or badly typed varieties rely on it:
// they search for the lower-case form, so a correctly capitalised name is not a hit. A from beyond
// the end simply finds nothing.
bool containsCase(std::string_view text, std::string_view part, size_t from = 0) {
  return !part.empty() && text.find(part, from) != std::string_view::npos;
}
// Searches from the second character, so a text that merely begins with the part is no hit. The
// length test keeps the start offset inside the text.
bool containsAfterFirst(std::string_view text, std::string_view part) {
  return !part.empty() && text.size() > 1 && AnsiFindText(text, part, 1) != std::string::npos;
}
// The length is tested first, so a text shorter than the part is refused instead of being compared
// in a shortened form. An empty part matches any text.
bool startsWith(std::string_view text, std::string_view part) {
  return text.size() >= part.size() && AnsiSameText(text.substr(0, part.size()), part);
}
template <size_t N>
bool containsAny(std::string_view text, const std::array<std::string_view, N> &parts) {
  for (std::string_view part : parts)
    if (contains(text, part)) return true;
  return false;
}

// The empty search text is common here, since a wine may have no winery or no variety, and it has
// to leave the text as it is.
std::string replaced(std::string_view text, std::string_view search, std::string_view with) {
  if (search.empty()) return std::string(text);
  return StrReplace(text, search, with);
}
// Runs of blanks become one blank. One pass of replacing pairs would leave two
// blanks out of three, and a name with a double blank no longer matches the
// guide's.
std::string singleBlanks(std::string_view text) {
  // Each pass shortens the text while a pair is left, so the loop ends. Four blanks become two in
  // the first pass and one in the second.
  std::string out(text);
  while (out.find("  ") != std::string::npos) out = replaced(out, "  ", " ");
  return out;
}
// With a blank at each end, a table entry such as " Igt " also matches the first or last word of a
// name. Callers trim the blanks off again when they are done.
std::string padded(std::string_view text) { return " " + std::string(text) + " "; }

// The country of the loaded guide goes before the one in the settings, which serves when the guide
// names none.
std::string guideCountry() {
  return Guide().sCountry.empty() ? Ini().inisCountry : Guide().sCountry;
}

const TStringList &guideVarietals() { return Guide().varietals; }

// Applies a replacement table to the text, and to the text a second time with
// both sides in the escaped form where that form differs (accented letters).
void applyPairs(std::string &text, const TPair *pairs, size_t count) {
  // The pairs run in table order and each works on the result of those before it, so moving an
  // entry can change the outcome. "Smith ,Jones" becomes "Smith , Jones" by the first company pair
  // and "Smith, Jones" by the second.
  for (size_t i = 0; i < count; ++i) {
    text = replaced(text, pairs[i].first, pairs[i].second);
    // RefNormaliseWineNames encodes the names before it applies a table, so an entry with a raw
    // accented letter needs its escaped twin to match them.
    const std::string from = StrEncode(pairs[i].first);
    if (from != pairs[i].first) text = replaced(text, from, StrEncode(pairs[i].second));
  }
}

// Abbreviations that are spelled out when a name begins with them, for example "Bodegas Muga" to
// "Bodega Muga". They are tried on the label and the winery, and just for wineries the guide does
// not list.
constexpr TPair kPrefixPairs[] = {{"Ad.", "Adega "},
                                  {"Bodegas ", "Bodega "},
                                  {"Ch ", "Chateau "},
                                  {"Coop. Agr.", "Adega Cooperativa "},
                                  {"Dom ", "Domaine "}};

// A comma in front of one of these introduces a company form. RefNormaliseWineNames then leaves
// the name in its order instead of turning it round at the comma.
constexpr std::array<std::string_view, 7> kCompanySuffixes = {
    ", CRL", ", INC", ", LLC", ", LDA", ", FLADGATE", ", SA", ", S."};

// Meant for padded text: the outer blanks in an entry make it match whole words. Most entries put
// one blank back so that the next word keeps its leading blank: " Azienda Agricola Rossi " becomes
// " Agricola Rossi " and then " Rossi ". The last three entries close up the gaps that the
// removals leave, so they have to stay at the end.
constexpr TPair kCompanyWords[] = {{",", ", "},
                                   {" ,", ","},
                                   {"/N", ", N"},
                                   {" Et ", " and "},
                                   {" Et ", " and "},
                                   {"Ch.", "Chateau "},
                                   {"Ch\xE2teau", "Chateau"},
                                   {"Chateauneuf Du Pape", "Chateauneuf-Du-Pape"},
                                   {"Coop.", "Cooperativa "},
                                   {"Dom.", "Domaine "},
                                   {"D' ", "D'"},
                                   {" Vally ", " Valley "},
                                   {"Vienyard", "Vineyard "},
                                   {" Azienda ", " "},
                                   {" Agricola ", " "},
                                   {" Agricole ", " "},
                                   {" Bodegas y Vinedos ", " "},
                                   {" Bodegas ", " "},
                                   {" D.O.C. ", " "},
                                   {" Fattoria De ", "Fattoria "},
                                   {" Fattoria Des ", "Fattoria "},
                                   {" Fattoria Di ", "Fattoria "},
                                   {" Fattoria La ", "Fattoria "},
                                   {" Fattoria Le ", "Fattoria "},
                                   {" Igt ", " "},
                                   {" LDA ", " "},
                                   {" lgt ", " "},
                                   {" LLC ", " "},
                                   {" Pty. Ltd. ", " "},
                                   {" Pty Ltd ", " "},
                                   {" S.A.R.L. ", " "},
                                   {" S.A. ", " "},
                                   {" S.P.A. ", " "},
                                   {" S.R.L. ", " "},
                                   {" SPA ", " "},
                                   {" srl ", " "},
                                   {" Standard ", " "},
                                   {" Soc. Agr ", " "},
                                   {" Tenuta De ", " "},
                                   {" Tenuta Del ", " "},
                                   {" Tennuta ", " "},
                                   {" Vignobles ", " "},
                                   {" Vinicola ", " "},
                                   {" Vitivinicola ", " "},
                                   {" Weingut ", " "},
                                   {"Brunello de Montalcino", "Brunello di Montalcino"},
                                   {"    ", " "},
                                   {"   ", " "},
                                   {"  ", " "}};

// Wineries whose own names hold words that the company table would change: "Et Cetera" would turn
// into "and Cetera". A hit skips the table for the label as well as for the winery.
constexpr std::array<std::string_view, 4> kNoCompanyWordsWinery = {"Yealands", "Tenuta Vineyards",
                                                                   "Et Fille", "Et Cetera"};

// The longer forms stand before the short ones. With " 1st Gr" ahead of " 1st Growth", a winery
// ending in "1st Growth" would keep the remainder "owth".
constexpr std::string_view kGrowthWords[] = {" Gr Cru",     " 1Er Cru",    " 5Er Cru",
                                             " 1st Growth", " 2nd Growth", " 5th Growth",
                                             " 1st Gr",     " 2nd Gr",     " 5th Gr"};

// The marks around each entry make the search compare whole labels: "Western Australia" is found,
// while "Australia" alone is not, because no mark stands directly before it.
constexpr std::string_view kRegionalLabels =
    "~Cellared In Canada~~South Eastern Australia~~South East Australian~~South Australia~~West "
    "Australia~~West Australian~~Western Australia~";

// A label holding one of these keeps its winery words, since taking them out would break a name
// such as "Hahn Estate". The blanks in some entries demand a separate word on that side.
constexpr std::array<std::string_view, 11> kKeepWords = {
    "The ",  " Of ",     " De ",      " Di ",  "Apex Ii",     "Hahn Estate",
    "Napa ", "Personal", "Signature", "Saint", "Zig Zag Road"};

// Words that look like varieties but are not.
constexpr std::array<std::string_view, 13> kFancyWords = {
    "Berry",  "Blanches",  "Newport",  "Rosetto",   "Rosela", "Rouget", "Pear-A-Dise",
    "Peachy", "Portacino", "Prosecco", "Syrahtica", "Tirose", "-Petit"};

// These have a wider effect than the keep words: besides the removal of the winery, a hit also
// stops the removal of the variety, the splitting of glued words and the guess of the wine type.
constexpr std::array<std::string_view, 15> kProtectWords = {
    "Breauxmance", "Bressecco",       "The ",        " Of ",         " Di ",
    " De ",        "Experiment W8.1", "Giant Steps", "Gurdies Hill", "Rosetto",
    "Sieber Rd",   "SI.NER.GI.A",     "Yal Yal Rd",  "Yealand",      "Willamette"};

// First words shared by many wineries, or common in labels. Removing one by itself would damage
// unrelated labels, so normaliseLabel turns to the second word of the winery instead.
constexpr std::array<std::string_view, 12> kUnusableFirstWords = {
    "The",  "Bear",  "Cedar", "Chateau", "Cooper", "Domaine",
    "Fort", "Giant", "Luce",  "Mezza",   "Rocca",  "Li"};

// Words often typed without the blank before them. They count from the second character on, and
// the replacement starts with a blank: "Hillestate" becomes "Hill Estate". A doubled blank that
// this may cause is folded in the padded passes that follow.
constexpr std::string_view kGluedWords[] = {
    "blend",     "block",     "brut",    "creek",    "cru",     "clone",    "cuvee",
    "coast",     "collect",   "county",  "cabernet", "chateau", "district", "domaine",
    "estate",    "grower",    "harvest", "label",    "lable",   "limited",  "mountain",
    "method",    "private",   "ranch",   "reserv",   "release", "select",   "series",
    "sparkling", "tradition", "tawny",   "valley",   "wine"};

// Taken out of the label as whole words, in this order. Phrases stand before the words they
// contain: with "Toscana" ahead of "Di Toscana", a stray "Di" would stay in the label.
constexpr std::string_view kItalianWords[] = {
    "I.G.T.", "I.G.T",  "Super Tuscans", "Super Tuscan", "Italian", "Itilie", "Italia", "D'Italia",
    "Italy",  "Italy,", "Di Toscana",    "Toscana",      "Tuscany", "Tuscan", "WA",     "()"};

// Each search text starts with a blank, so it has to begin a word, but nothing is demanded after
// it. The label is padded first so that its first word can match too: "Timber Vine" becomes
// "Timbervine".
constexpr TPair kBrokenWords[] = {{" S Cru", " Scru"},
                                  {" Me Doc", " Medoc"},
                                  {" B ridge", " Bridge"},
                                  {" D rive", " Drive"},
                                  {" Oak Ridge", " Oakridge"},
                                  {" P Reservative", " Preservative"},
                                  {" P Rrosecco", " Prosecco"},
                                  {" Collec Table", " Collectable"},
                                  {" Ange Vine", " Angevine"},
                                  {" D' Vine", " Vine"},
                                  {" Di Vine", " Divine"},
                                  {" OrangeVineyard", " Orange Vineyard"},
                                  {" Timber Vine", " Timbervine"},
                                  {" Nur Series", " Nurseries"},
                                  {" S Tables", " Stables"}};

// Tried from the top until one gives a label, so phrases must stand before their single words.
// With "Harvest" ahead of "Late Harvest", the variety "Late Harvest Riesling" would give the label
// "Harvest" and leave "Late" in the variety.
constexpr std::string_view kLabelWords[] = {"Autumn Harvest",
                                            "Barrel Aged",
                                            "Barrel Reserve",
                                            "Barrel Select",
                                            "Cellar Selection",
                                            "Cellar Select",
                                            "Family Reserve",
                                            "Family Selection",
                                            "Family Select",
                                            "Family Reserve",
                                            "Late Harvest",
                                            "Late Picked",
                                            "Lightly Oaked",
                                            "Limited Release",
                                            "Low Oaked",
                                            "Low Preservative",
                                            "Noble Harvest",
                                            "Non Vintage Sparkling",
                                            "Non-Vintage Sparkling",
                                            "Non Vintage",
                                            "Non-Vintage",
                                            "NV Sparkling",
                                            "Oak Aged",
                                            "Old Vine",
                                            "Premium Sparkling",
                                            "Premium Vintage",
                                            "Premium Wooded",
                                            "Preservative Free",
                                            "Single Vineyard",
                                            "Special Release",
                                            "Special Reserve",
                                            "Private Reserve",
                                            "Show Reserve",
                                            "Autumn",
                                            "Botrytis",
                                            "Cellar",
                                            "Classic",
                                            "Harvest",
                                            "Liqueur",
                                            "Noble",
                                            "NV",
                                            "Oaked",
                                            "Organic",
                                            "Premium",
                                            "Reserve",
                                            "Riserva",
                                            "Select",
                                            "Signature",
                                            "Unoaked",
                                            "Unwooded",
                                            "Wooded"};

// Longer forms come before the shorter ones they contain. With "estate" ahead of "estates" an "s"
// would stay behind, and with "wine" ahead of "winery" an "ry".
constexpr std::string_view kCoreWineryWords[] = {"chateau",  "cantine", "domaine", "estates",
                                                 "estate",   "ranch",   "valley",  "vineyards",
                                                 "vineyard", "winery",  "wines",   "wine"};

// The leading blank means that the word must start inside the label, not at its beginning. No
// blank follows it, so " Ant" is also found in "Old Antique". A hit protects the label from the
// guesses about type and variety.
constexpr std::array<std::string_view, 31> kBrandWords = {
    " Ant",   " Barn",     " Belly", " Block", " Bluff", " Cat",    " Claw",      " Clay",
    " Earth", " Mountain", " Hawk",  " Hill",  " Horse", " House",  " Knight",    " Knot",
    " Label", " Mud",      " Night", " Oak",   " Port",  " Rabbit", " Rain",      " Robin",
    " Rock",  " Roof",     " Rose",  " Sofa",  " Truck", " Velvet", "Breauxmance"};

// Runs from top to bottom over the decoded variety, and the order carries meaning: signs become
// commas first, then spellings are mended, then pairs of varieties are parted, as in "Cabernet
// Merlot" to "Cabernet, Merlot". The entries with "1er Cru" and "1st Cru" must come before the
// digits are blanked out, or they could not match. RefNormaliseVariety folds the extra blanks
// afterwards.
constexpr TPair kVarietyTable[] = {{",", ", "},
                                   {"Carinyena, =carignan", "Carignan"},
                                   {"Grenache, =grenache", "Grenache"},
                                   {" 1er Cru, ", ", "},
                                   {" 1st Cru, ", ", "},
                                   {" And ", ", "},
                                   {" & ", ", "},
                                   {"+", ", "},
                                   {"(", ", "},
                                   {")", ", "},
                                   {":", ", "},
                                   {";", ", "},
                                   {"-", ", "},
                                   {"/", ", "},
                                   {"*", " "},
                                   {"%", " "},
                                   {".", " "},
                                   {"?", " "},
                                   {" and ", " "},
                                   {" amd ", " "},
                                   {"Cuvee Of ", " "},
                                   {"Estate ", " "},
                                   {"Grown ", " "},
                                   {"Magnums ", " "},
                                   {"Magnum ", " "},
                                   {"Proprietory", " "},
                                   {" wine ", " "},
                                   {" and, ", " "},
                                   {"&#241;", "n"},
                                   {"&#252;", "u"},
                                   {"&#233;", "e"},
                                   {"&#226;", "a"},
                                   {"blanc", " Blanc"},
                                   {"blend", " Blend"},
                                   {"bland", " Blend"},
                                   {"Blend of ", " Blend "},
                                   {"Cab Sav,", "Cabernet Sauvignon,"},
                                   {"Cabsav,", "Cabernet Sauvignon,"},
                                   {" Cs,", " Cabernet Sauvignon,"},
                                   {" Cf,", " Cabernet Franc,"},
                                   {"Cab ,", "Cabernet ,"},
                                   {"Cab,", "Cabernet ,"},
                                   {"Cab. ,", "Cabernet "},
                                   {"Cab. ", "Cabernet "},
                                   {"Cab ", "Cabernet "},
                                   {"Cabarnet ", "Cabernet "},
                                   {"Cabernt ", "Cabernet "},
                                   {"Caberent ", "Cabernet "},
                                   {"Cabermet ", "Cabernet "},
                                   {"Cabernet Grenache", "Cabernet, Grenache"},
                                   {"Cabernet Merlot", "Cabernet, Merlot"},
                                   {"Cabernet Shiraz", "Cabernet, Shiraz"},
                                   {"Cabernet, Sauvignon", "Cabernet Sauvignon"},
                                   {"Cabernet Durif", "Cabernet, Durif"},
                                   {"Carignane", "Carignan"},
                                   {"Chamburcin", "Chambourcin"},
                                   {"Chadonnay", "Chardonnay"},
                                   {"Chadonnays", "Chardonnay"},
                                   {"Chard ", "Chardonnay "},
                                   {"Chardonay", "Chardonnay"},
                                   {"Cinsault", "Cinsaut"},
                                   {"cuvee", " Cuvee"},
                                   {"Dechaunac", " De Chaunac"},
                                   {"durif", " Durif"},
                                   {"franc", " Franc"},
                                   {"fume", " Fume"},
                                   {"Garnacha", "Grenache"},
                                   {"Gewurtztraminer", "Gewurztraminer"},
                                   {"Gew\xFCrztraminer", "Gewurztraminer"},
                                   {"Gewurz Traminer", " Gewurztraminer"},
                                   {"Gewurz, Traminer", " Gewurztraminer"},
                                   {"gris", " Gris"},
                                   {"icewine", " Ice Wine"},
                                   {"Ice wine", "Ice Wine"},
                                   {"Lacrescent", "LaCrescent"},
                                   {"Lacrosse", "LaCrosse"},
                                   {"malbec", " Malbec"},
                                   {"meunier", " Meunier"},
                                   {"merlot", " Merlot"},
                                   {"mourvedre", " Mourvedre"},
                                   {"noir", " Noir"},
                                   {"noirs", " Noir"},
                                   {"Pino Noir", "Pinot Noir"},
                                   {"Pinots", "Pinot"},
                                   {"Porto", "Port"},
                                   {"Port Wine", "Port"},
                                   {" Pv", " Petit Verdot"},
                                   {"Red Table Wine", "Red Blend"},
                                   {"Red Wine", "Red Blend"},
                                   {"Reisling", "Riesling"},
                                   {"reserv", " Reserv"},
                                   {"riesling", " Riesling"},
                                   {"semillon", " Semillon"},
                                   {" S.,", "Sauvignon,"},
                                   {" S,", "Sauvignon,"},
                                   {"Sav,", "Sauvignon,"},
                                   {"Sav.", "Sauvignon"},
                                   {"Sauv.", "Sauvignon"},
                                   {"Sauv,", "Sauvignon,"},
                                   {"sauvingnon", "Sauvignon"},
                                   {"savingnon", "Sauvignon"},
                                   {"sauvingon", "Sauvignon"},
                                   {"sauvigon", "Sauvignon"},
                                   {"savignon", "Sauvignon"},
                                   {"Sav B,", "Sauvignon Blanc,"},
                                   {"Sav Blanc,", "Sauvignon Blanc,"},
                                   {"Sav ", "Sauvignon "},
                                   {"sauvignon", " Sauvignon"},
                                   {"Sauv Blanc", "Sauvignon Blanc"},
                                   {"Shiraz Cabernet", "Shiraz, Cabernet"},
                                   {"Shiraz Merlot", "Shiraz, Merlot"},
                                   {"Semilon", "Semillon"},
                                   {"Semillon Sauvignon", "Semillon, Sauvignon"},
                                   {"tablewine", " Table Wine"},
                                   {"table", " Table"},
                                   {"Verdello", "Verdelho"},
                                   {"Verdehlo", "Verdelho"},
                                   {"verdot", " Verdot"},
                                   {"Vintageport", " Vintage Port"},
                                   {"viognier", " Viognier"},
                                   {"Viongier", " Viognier"},
                                   {"white", " White"},
                                   {"White Table Wine", "White Blend"},
                                   {"White Wine", "White Blend"},
                                   {"Zin,", "Zinfandel, "},
                                   {"1.5L", " "},
                                   {"1.5 L ", " "},
                                   {"3.0L", " "},
                                   {"3.0 L", " "},
                                   {",,", ","},
                                   {"0", " "},
                                   {"1", " "},
                                   {"2", " "},
                                   {"3", " "},
                                   {"4", " "},
                                   {"5", " "},
                                   {"6", " "},
                                   {"7", " "},
                                   {"8", " "},
                                   {"9", " "},
                                   {", Berry", "berry"},
                                   {", Blend", " Blend"},
                                   {"Zin ", "Zinfandel "}};

// Restores the inner capital that proper-casing takes away, so it has to follow StrProperCase. It
// compares the whole variety; a list that merely contains one of the names passes unchanged.
std::string fixLaNames(std::string v) {
  if (v == "Lacrosse") return "LaCrosse";
  if (v == "Lacrescent") return "LaCrescent";
  return v;
}

// A leading comma dropped, keeping at most the next 98 characters.
std::string withoutLeadingComma(std::string v) {
  // The length limit applies just when a comma was dropped. Other texts come back at their full
  // length.
  if (!v.empty() && v[0] == ',') v = v.substr(1, 98);
  return v;
}

// The three-way test of a label word against the variety: the whole variety,
// the word followed by a blank, or the word after a blank.
bool labelFromWord(std::string_view word, std::string_view v, std::string &label) {
  // On a hit the label may carry a blank at one end, which the caller trims. For the word
  // "Reserve", the variety "Shiraz Reserve" gives " Reserve". When nothing fits, the label is left
  // as it was.
  if (AnsiSameText(word, v)) {
    label = std::string(v);
  } else if (containsCase(v, std::string(word) + " ")) {
    label = std::string(word) + " ";
  } else if (containsCase(v, " " + std::string(word))) {
    label = " " + std::string(word);
  } else {
    return false;
  }
  return true;
}

bool knownWinery(const std::string &name) { return RefWineryKnown(name); }

// Step 8: the guide's winery through variants of the typed name.
void findGuideWinery(std::string &winery, std::string &label) {
  std::string found;
  // Does nothing once a candidate has been found, so the first variant that the guide lists wins
  // and the order of the tries below decides.
  const auto tryName = [&found](const std::string &candidate) {
    if (found.empty() && knownWinery(candidate)) found = candidate;
    return !found.empty();
  };
  // When the sequence is absent the replacement returns the name unchanged, so this also tries the
  // winery as it stands after the prefix, comma and company-word steps, which may have turned it
  // into a listed one.
  tryName(replaced(winery, "'s'", "s'"));
  if (found.empty() && winery.find('\'') == std::string::npos) {
    // Tries a missing possessive apostrophe before the first lower-case s: "Browns Hill" becomes
    // "Brown's Hill". An s at the very start is skipped, as nothing could own it.
    const size_t s = winery.find('s');
    if (s != std::string::npos && s > 0) {
      std::string candidate = winery;
      candidate.insert(s, "'");
      tryName(candidate);
    }
  }
  // Unlike the other variants this changes the winery itself. The apostrophes are gone for the
  // tries that follow, and from the name handed back even if none of them succeeds.
  if (found.empty() && winery.find('\'') != std::string::npos) winery = StrRemoveChar(winery, '\'');
  if (found.empty() && winery.find('-') != std::string::npos) {
    std::string candidate = winery;
    for (char &c : candidate)
      if (c == '-') c = ' ';
    tryName(singleBlanks(candidate));
  }
  // Swaps the first two words of a name of three or more: "Estate Brown Hill" is tried as "Brown
  // Estate Hill". A name with a single blank has no second position and is not tried.
  if (found.empty() && winery.find(' ') != std::string::npos) {
    const size_t first = winery.find(' ');
    const size_t second = winery.find(' ', first + 1);
    if (second != std::string::npos) {
      tryName(trimmed(winery.substr(first + 1, second - first - 1) + " " + winery.substr(0, first) +
                      " " + winery.substr(second + 1)));
    }
  }
  if (!found.empty()) {
    winery = found;
    return;
  }
  // The caller has compared the winery with the last one already, but the apostrophes may have
  // been removed since, so the comparison is made again before the wider search by generic winery
  // words.
  if (!AnsiSameText(winery, state().winery)) {
    const std::string resolved = RefResolveWineryName(winery);
    if (!resolved.empty()) {
      winery = resolved;
      return;
    }
  }
  // A label typed into the winery field: when every guide wine of that label
  // has the same winery, the names swap into their places.
  if (!trimmed(label).empty()) return;
  // Label number 0 is treated like a label that was not found, and the guide wines are counted
  // from 1.
  const TGuideState &g = Guide();
  const int n = g.labels.IndexOf(winery);
  if (n <= 0) return;
  // -1 means that no wine of this label has been seen yet. As soon as a second winery turns up the
  // label is ambiguous, and the function returns with both names unchanged.
  int wineryNumber = -1;
  const int wines = GuideWineCount();
  for (int i = 1; i <= wines; ++i) {
    const TGuideWine &wine = g.amWine[static_cast<size_t>(i)];
    if (wine.LabelNumber() != n) continue;
    if (wineryNumber >= 0 && wine.WineryNumber() != wineryNumber) return;
    wineryNumber = wine.WineryNumber();
  }
  if (wineryNumber < 0 || wineryNumber >= g.wineryNames.Count()) return;
  // The typed name has to move into the label before the winery is overwritten, or it would be
  // lost.
  label = winery;
  winery = g.wineryNames[wineryNumber];
}

// Steps 9 to 19: the label, with the winery and variety as they are.
void normaliseLabel(TCellar &record, std::string &label, const std::string &winery,
                    const std::string &variety, bool search, bool &keep, bool &protect) {
  // Called with a label that is not blank: an empty one would ask for "~~", which does occur in
  // the list, and be taken for a region. protect may come in already set, when the guide lists the
  // winery, and the steps here can set it but do not clear it.
  if (containsCase(kRegionalLabels, "~" + label + "~")) protect = true;
  if (!protect) {
    const std::string countryName = IniCountryCodeToName(guideCountry());
    // Without a country name there is nothing to remove (a bare blank would
    // take every blank out of the label).
    if (!countryName.empty()) label = replaced(label, countryName + " ", "");
  }

  // The winery inside a longer name is part of that name: with winery "Smith", the label "Smith &
  // Sons Red" keeps it whole. The test for an empty winery matters, because otherwise the first
  // search would be for a bare "s", which nearly any label contains.
  keep = containsAny(label, kKeepWords) ||
         (!winery.empty() && (contains(label, winery + "s") || contains(label, winery + " & ") ||
                              contains(label, winery + " and "))) ||
         contains(label, " & ") || contains(label, " and ");
  const bool fancy = containsAny(label, kFancyWords);
  if (containsAny(label, kProtectWords)) protect = true;

  if (!keep && !protect) {
    // The search gets a copy holding the names as cleaned so far. The names in the record itself
    // are written by RefNormaliseWineNames at its end.
    TCellar probe = record;
    probe.Wine.Names.sWinery = winery;
    probe.Wine.Names.sLabel = label;
    probe.Wine.Names.sVariety = variety;
    // A wine found under exactly these names keeps its label, since the guide itself has the
    // winery's words there. With search off or no search installed the answer is false and the
    // removal goes ahead.
    const bool inGuide = search && state().search && state().search(probe);
    if (!inGuide) {
      label = replaced(label, winery, "");
      if (!contains(label, "Ice Wine") && !contains(label, "Eis Wine") &&
          !contains(label, "Dessert Wine") && label != "Natural Wine Co")
        label = replaced(label, "Wine", "");
      const size_t firstBlank = winery.find(' ');
      const size_t secondBlank =
          firstBlank == std::string::npos ? std::string::npos : winery.find(' ', firstBlank + 1);
      if (secondBlank != std::string::npos) {
        const std::string twoWords = winery.substr(0, secondBlank);
        // The length counts the blank, so initials are spared: "J P Moreau" gives "J P" with three
        // characters and is left alone, while "Brown Hill Estate" takes "Brown Hill" out of the
        // label.
        if (twoWords.size() > 4) label = replaced(label, twoWords, "");
      }
      if (firstBlank != std::string::npos) {
        // Picks one word of the winery to take out of the label. The first serves if it has at
        // least four letters and is not too common; otherwise the second does. As the last word of
        // the name the second may have any length, else it needs more than four letters. "Chateau
        // Margaux" gives "Margaux"; "The Lane Vineyard" gives nothing, as "Lane" has just four.
        std::string word = winery.substr(0, firstBlank);
        bool usable = word.size() >= 4;
        for (std::string_view unusable : kUnusableFirstWords)
          if (word == unusable) usable = false;
        if (!usable) {
          const std::string rest = winery.substr(firstBlank + 1);
          const size_t nextBlank = rest.find(' ');
          if (nextBlank == std::string::npos) {
            word = rest;
            usable = true;
          } else {
            word = rest.substr(0, nextBlank);
            usable = word.size() > 4;
          }
        }
        if (usable) label = replaced(label, word, "");
      }
    }
  }

  // This runs even when the guide search found the wine. Labels with a fancy word are left out,
  // because a variety's name may be a mere part of such a word.
  if (!protect && !fancy) label = replaced(label, variety, "");

  if (containsCase(label, "olivine")) protect = true;
  if (!protect) {
    for (std::string_view word : kGluedWords)
      if (containsAfterFirst(label, word)) label = replaced(label, word, " " + StrProperCase(word));
  }

  // Putting one blank in place of a word keeps its neighbours apart and the padding intact for the
  // next word: " Rosso Toscana Riserva " becomes " Rosso Riserva ".
  std::string p = padded(label);
  for (std::string_view word : kItalianWords) {
    p = replaced(p, padded(word), " ");
    p = singleBlanks(p);
  }
  p = singleBlanks(replaced(p, " Rsrv ", " Reserve "));
  p = singleBlanks(replaced(p, " Cls ", " Classico "));
  p = singleBlanks(replaced(p, " No Vine ", " Novine "));
  label = trimmed(p);

  // The label was trimmed just above, so it is padded again; the pairs begin with a blank and
  // would otherwise miss the first word.
  p = padded(label);
  for (const TPair &pair : kBrokenWords) p = replaced(p, pair.first, pair.second);
  label = trimmed(singleBlanks(p));

  if (RefLabelHasBrandWord(label)) protect = true;
  // A type that is already set is respected. The sparkling test comes last and overrides the
  // colour, so "Red Sparkling" ends as 4, not 1. The value counts again later, when
  // RefNormaliseVariety chooses between the red, white and sparkling blend.
  if (!protect && record.Wine.bWineType == 0) {
    if (startsWith(label, "White ")) record.Wine.bWineType = 2;
    if (startsWith(label, "Red ")) record.Wine.bWineType = 1;
    if (contains(label, "Sparkling") || contains(label, "Champagne") ||
        contains(label, "Frizzante"))
      record.Wine.bWineType = 4;
  }
  if (!protect && !fancy && !label.empty()) {
    for (const std::string &g : guideVarietals()) {
      // Very short variety names, and these two, turn up inside ordinary words too easily to be
      // searched for.
      if (g.size() <= 3 || AnsiSameText(g, "Berry") || AnsiSameText(g, "Blanc")) continue;
      const std::string w = AnsiLowerCase(g);
      if (!containsCase(label, w)) continue;
      if (!trimmed(variety).empty()) {
        // The added blank lets the last word of the variety match, and demands that the name ends
        // there instead of running on into a longer word.
        if (containsCase(variety + " ", w + " "))
          label = trimmed(replaced(label + " ", w + " ", ""));
      } else {
        // Without a variety to compare with, the name stays in the label and is merely set apart:
        // if the guide lists Shiraz, "Hillshiraz" becomes "Hill Shiraz".
        label = replaced(label, w, " " + StrProperCase(w));
      }
    }
  }

  label = trimmed(label);
  if (!label.empty()) {
    // One sign of each kind is dropped, in this order: "Reserve,." loses both, "Reserve.," just
    // the comma. The tests for empty are repeated because a label of a single sign is gone after
    // the first removal.
    if (label.back() == '-') label.pop_back();
    if (!label.empty() && label.back() == '.') label.pop_back();
    if (!label.empty() && label.back() == ',') label.pop_back();
    // A lone "s" at the end is what remains of a plural or possessive once the name before it has
    // been taken out.
    if (label.size() > 2 && label.compare(label.size() - 2, 2, " s") == 0)
      label.resize(label.size() - 2);
    if (!label.empty() && label[0] == '-') label.erase(0, 1);
    label = replaced(label, "- ", " ");
    label = replaced(label, "\"", " ");
    label = replaced(label, "( ", "(");
    label = replaced(label, " )", ")");
    label = trimmed(singleBlanks(label));
    // A label that says nothing but this is cleared, which lets RefNormaliseWineNames look for a
    // better one in the variety.
    if (AnsiSameText(label, "WINE")) label.clear();
  }
}

}  // namespace

// Clears the remembered names and leaves the installed search in place. The next record is then
// worked on in full, unless its three names are blank as well.
void RefNormaliseForget() {
  state().winery.clear();
  state().label.clear();
  state().variety.clear();
}

// Replaces the search installed before. An empty function switches it off, and normaliseLabel then
// treats each wine as not found.
void RefSetGuideWineSearch(TGuideWineSearch search) { state().search = std::move(search); }

bool RefLabelHasBrandWord(std::string_view label) { return containsAny(label, kBrandWords); }

void RefNormaliseWineNames(TCellar &record, bool search) {
  // Because the remembered names are the finished ones, a second call for the same record stops
  // here. A record that again holds the raw typed names goes through all the steps once more.
  TNormaliseState &last = state();
  TWineStrings &names = record.Wine.Names;
  if ((AnsiSameText(names.sWinery, last.winery) && AnsiSameText(names.sLabel, last.label) &&
       AnsiSameText(names.sVariety, last.variety)) ||
      MainIsClosing())
    return;

  // The work is done on encoded copies. Until the end the record changes in two places:
  // normaliseLabel may set the wine type, and the variety is written early for
  // RefNormaliseVariety.
  std::string winery = StrEncode(names.sWinery);
  std::string label = StrEncode(names.sLabel);
  std::string variety = StrEncode(names.sVariety);
  winery = RefProperCaseWinery(winery);
  // Settled once, before any rewriting. A listed winery skips the steps that would alter it and
  // protects its label; a winery that findGuideWinery recognises later does not change either
  // flag.
  const bool listed = knownWinery(winery);
  bool protect = listed;

  if (!listed) {
    for (const TPair &pair : kPrefixPairs) {
      if (startsWith(label, pair.first)) label = replaced(label, pair.first, pair.second);
      if (startsWith(winery, pair.first)) winery = replaced(winery, pair.first, pair.second);
    }
    // Turns an inverted name round at its first comma: "Margaux, Chateau" becomes "Chateau
    // Margaux". This comes before the company table, which would alter the commas.
    const size_t comma = winery.find(',');
    bool companySuffix = false;
    for (std::string_view suffix : kCompanySuffixes)
      if (containsAfterFirst(winery, suffix)) companySuffix = true;
    if (comma != std::string::npos && !companySuffix)
      winery = trimmed(trimmed(winery.substr(comma + 1)) + " " + trimmed(winery.substr(0, comma)));
  }

  std::string paddedLabel = padded(label);
  std::string paddedWinery = padded(winery);
  if (!containsAny(winery, kNoCompanyWordsWinery) && !contains(label, "Et Al")) {
    applyPairs(paddedLabel, kCompanyWords, std::size(kCompanyWords));
    // The label goes through the table in either case, but a listed winery already has the guide's
    // form and must not be changed.
    if (!listed) applyPairs(paddedWinery, kCompanyWords, std::size(kCompanyWords));
  }
  if (!listed)
    for (std::string_view growth : kGrowthWords) paddedWinery = replaced(paddedWinery, growth, "");
  winery = trimmed(paddedWinery);
  label = trimmed(paddedLabel);
  // The tables above spell out "Ch." as "Chateau", while on an Italian wine it stands for Chianti.
  // The correction therefore has to follow them: "Ch. Classico" becomes "Chateau Classico" and
  // then "Chianti Classico".
  if (AnsiSameText(record.Data.sCountryCode, "IT")) {
    label = replaced(label, "Chateau ", "Chianti ");
    winery = replaced(winery, "Chateau ", "Chianti ");
  }

  // Comes before the label steps because it may move the typed winery into an empty label, which
  // then has to be cleaned as well.
  if (search && !listed && !AnsiSameText(winery, last.winery)) findGuideWinery(winery, label);

  bool keep = false;
  if (!trimmed(label).empty())
    normaliseLabel(record, label, winery, variety, search, keep, protect);

  bool varietyDone = false;
  // A variety equal to the last result needs no further work. varietyDone stays false then, so no
  // label is drawn from it a second time.
  if (!AnsiSameText(variety, last.variety)) {
    std::string v = replaced(variety, "/", ",");
    const TStringList &varietals = guideVarietals();
    // A variety that the guide lists as typed is left whole. Otherwise each lower-case variety
    // name after a blank starts a new item: "Cabernet merlot" becomes "Cabernet,  Merlot", and the
    // double blank is folded later. Guide entries that are themselves lists with commas are passed
    // over.
    if (varietals.IndexOf(v) < 0) {
      for (const std::string &g : varietals) {
        if (g.empty() || g.find(',') != std::string::npos) continue;
        const std::string w = " " + AnsiLowerCase(g);
        if (containsCase(v, w, 1)) v = replaced(v, w, ",  " + StrProperCase(w));
      }
    }
    // "Blend" is dropped when the rest is a variety of the guide, as in "Shiraz Blend" to
    // "Shiraz". This must happen before RefNormaliseVariety, which would turn the whole text into
    // a colour blend if the wine type is known.
    if (containsCase(v, " Blend", 1)) {
      const std::string r = replaced(v, " Blend", "");
      if (varietals.IndexOf(r) > 0) v = r;
    }
    // RefNormaliseVariety works on the field of the record, so the text is passed in and read back
    // through it.
    record.Wine.Names.sVariety = v;
    RefNormaliseVariety(record);
    variety = record.Wine.Names.sVariety;
    varietyDone = true;
  }

  label = trimmed(singleBlanks(replaced(label, "sVariety", " ")));
  if (label.empty() && varietyDone) {
    std::string v = variety;
    for (std::string_view word : kLabelWords) {
      if (!label.empty()) break;
      labelFromWord(word, v, label);
    }
    const TStringList &regions = Guide().regions;
    // Regions are tried when no label word fitted. A variety that is nothing but the region name
    // is left alone.
    for (int i = 1; i < regions.Count() && label.empty(); ++i) {
      const std::string r = RefRegionName(regions[i]);
      if (r.empty() || r == v) continue;
      // A name that is both a region and a variety must stay in the variety. Clearing the label
      // also lets the loop go on to the next region.
      if (labelFromWord(r, v, label) && guideVarietals().IndexOf(r) >= 0) label.clear();
    }
    label = trimmed(label);
    if (!label.empty()) {
      // What became the label leaves the variety: "Late Harvest Riesling" splits into "Late
      // Harvest" and "Riesling". If the whole variety was the label word, nothing is left and the
      // variety ends up blank.
      v = replaced(v, label, "");
      if (!trimmed(v).empty()) label = trimmed(replaced(label, trimmed(v), ""));
    }
    variety = trimmed(v);
  }

  // A second removal of the winery, now by its name without the generic words. It is needed
  // because the label may have been filled from the variety since normaliseLabel ran, or not have
  // passed through it at all.
  std::string core = RefProperCaseWinery(winery);
  if (!keep && !protect) {
    for (std::string_view word : kCoreWineryWords) core = replaced(core, word, " ");
    core = trimmed(singleBlanks(core));
    // The same rule as in normaliseLabel, applied to the shortened name. An empty core has to be
    // ruled out first, since it would search for a bare "s".
    if (!core.empty() && (contains(label, core + "s") || contains(label, core + " & ") ||
                          contains(label, core + " and ") || core == "Willamette"))
      keep = true;
    // A short core could cut into unrelated words, so it needs more than four characters. The full
    // winery goes first; removing the core before it would break up the full name and leave its
    // generic words in the label.
    if (!keep && core.size() > 4) {
      label = replaced(label, winery, " ");
      label = replaced(label, core, " ");
    }
  }
  label = trimmed(singleBlanks(label));

  // The record and the memory get the same three texts, which is what lets the test at the top
  // recognise the record next time.
  names.sWinery = winery;
  names.sLabel = label;
  names.sVariety = variety;
  last.winery = winery;
  last.label = label;
  last.variety = variety;
}

void RefNormaliseVariety(TCellar &record) {
  std::string v = withoutLeadingComma(record.Wine.Names.sVariety);
  if (!v.empty() && v.back() == ',') v.pop_back();
  v = StrProperCase(v);
  // The table is written with raw letters, so escaped ones are decoded before it and encoded again
  // after it. This is also why the loop below applies the pairs directly and does without
  // applyPairs.
  StrDecode(v);
  v = fixLaNames(v);
  // The added blank lets a variety that is just "Blend" match. With a known type the whole text is
  // replaced, so "Shiraz Blend" of type 1 becomes "Red Blend"; with type 0 it stays.
  if (contains(" " + v, " Blend")) {
    switch (record.Wine.bWineType) {
      case 1:
        v = "Red Blend";
        break;
      case 2:
        v = "White Blend";
        break;
      case 4:
        v = "Sparkling Blend";
        break;
      default:
        break;
    }
  }
  if (v == "Red") v = "Red Blend";
  if (v == "White") v = "White Blend";
  // Either the guide's country or the wine's own is enough. This has to follow the two lines
  // above, so that a bare "Red" becomes "Red Blend" first and "Rouge" from there.
  if (AnsiSameText(guideCountry(), "FR") || AnsiSameText(record.Data.sCountryCode, "FR")) {
    if (v == "White Blend") v = "Blanc";
    if (v == "Red Blend") v = "Rouge";
  }
  for (const TPair &pair : kVarietyTable) v = replaced(v, pair.first, pair.second);

  StrEncodeInPlace(v);
  v = replaced(v, ",,", ", ");
  v = trimmed(withoutLeadingComma(v));
  // Two rounds, because removing a comma can uncover another behind a blank: "Shiraz, ," becomes
  // "Shiraz," and then "Shiraz".
  for (int i = 0; i < 2; ++i) {
    if (!v.empty() && v.back() == ',') v.pop_back();
    v = trimmed(v);
  }
  if (v.find(',') != std::string::npos) v = replaced(v, "Blend", ", ");
  v = replaced(v, ", ,", ", ");
  v = singleBlanks(v);
  // StrProperCase comes first, as it would otherwise take the inner capital away again.
  v = fixLaNames(StrProperCase(trimmed(v)));
  record.Wine.Names.sVariety = v;
}

void RefNormaliseListRecordNames(TListRecord &record, bool search) {
  // Tested before the conversion, so a closing program leaves the list record untouched.
  if (MainIsClosing()) return;
  TCellar packed;
  // The rules exist for the packed form, so the record makes a round trip through it. This shares
  // the remembered names with direct calls of RefNormaliseWineNames, and the conversion back takes
  // place even when the names needed no work.
  ToOldRecord(record, packed);
  RefNormaliseWineNames(packed, search);
  FromOldRecord(record, packed);
}
