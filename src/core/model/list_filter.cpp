/*
 * Turns filter lines into ready-to-test criteria and decides whether a wine record passes them.
 * Add and FromOldFilter parse each criterion once into an operator code, a field index, a compare
 * mode and a converted number and date. IsMatch then folds the outcomes from left to right,
 * sending whole-record fields through recordText and outcomeOf, and tags and rack places through
 * the bottle-by-bottle search. Food-match lines are gathered during the same walk and tested last,
 * against a varietal list that every filter in the process shares and that is rebuilt when the
 * request changes.
 */
#include "core/model/list_filter.h"

#include <algorithm>

#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/model/food_match.h"
#include "core/model/guide_interface.h"
#include "core/model/packed_record.h"
#include "core/text/csv_codec.h"
#include "core/text/date_routines.h"
#include "core/text/ini_globals.h"
#include "core/text/number_routines.h"
#include "core/text/run_log.h"
#include "core/text/text_routines.h"
#include "core/text/vintage_code.h"
#include "platform/ansi_text.h"

// No identifier stands in both this list and the next. CompareMode tests the number list later, so
// an identifier added to both would compare as a number.
const std::array<int, 7> DateFieldIDs = {267, 268, 81, 80, 12, 17, 31};
const std::array<int, 12> NumberFieldIDs = {82, 83, 2, 1, 18, 212, 8, 30, 28, 29, 3, 0};

bool isDateFieldID(int xID) {
  return std::find(DateFieldIDs.begin(), DateFieldIDs.end(), xID) != DateFieldIDs.end();
}

bool isNumberFieldID(int xID) {
  return std::find(NumberFieldIDs.begin(), NumberFieldIDs.end(), xID) != NumberFieldIDs.end();
}

// Of the joined bottle lists only the tag list is here; the joined rack lists are compared as one
// text for the whole record.
bool isBottleRecordField(int recordField) {
  return recordField == rfTagCsv || recordField == rfBottleTag || recordField == rfBottleRackName ||
         recordField == rfBottleRackCol || recordField == rfBottleRackRow;
}

namespace {

constexpr float kDefaultValueRange = 0.2F;
constexpr std::string_view kLastTagPlaceholder = "[Last-Tag-Printed]";
constexpr std::string_view kFoodMatchMarker = "FoodMatch";

// Operator words and their codes, in the order CriteriaCSV writes them back.
struct OperatorWord {
  char code;
  std::string_view word;
};
constexpr OperatorWord kOperatorWords[] = {
    {'C', "Contains"}, {'D', "Does Not Contain"},
    {'B', "Is Blank"}, {'N', "Is Not Blank"},
    {'=', "="},        {'#', "<>"},
    {'>', ">"},        {'<', "<"},
    {']', ">="},       {'[', "<="},
    {'~', "InRange"},
};

}  // namespace

char recognisedOperatorCode(std::string_view op) {
  // One-character operators are matched exactly as codes before the words are tried: "]" gives
  // ']', and ">=" reaches the same code through the word loop.
  if (op.size() == 1) {
    for (const OperatorWord &w : kOperatorWords)
      if (w.code == op[0]) return w.code;
  }
  for (const OperatorWord &w : kOperatorWords)
    if (AnsiSameText(op, w.word)) return w.code;
  return 0;
}

// compareByCode answers true for a code outside this set, so callers that must not pass such a
// code check here first.
bool isOrderingCode(char code) {
  return code == '=' || code == '#' || code == '>' || code == '<' || code == ']' || code == '[';
}

namespace {

bool startsWithDigit(std::string_view text) {
  return !text.empty() && text.front() >= '0' && text.front() <= '9';
}

// An empty date is no date (0): read through the tolerant reader it would be
// today, and wines without a date would pass "after" tests.
double dateOf(std::string_view text) { return text.empty() ? 0.0 : StrToDateTolerant(text); }

// A plain substring search in which an empty value never occurs.
bool occursIn(std::string_view value, std::string_view text) {
  // Searching for an empty text succeeds at position 0, so without the first test a "Contains"
  // criterion with no value would match every wine.
  return !value.empty() && text.find(value) != std::string_view::npos;
}

// Both sides of a text test are upper-cased, then escaped as stored values
// are; upper-casing first lets accented letters fold before they become
// entities.
std::string filterText(std::string_view text) { return StrEncode(AnsiUpperCase(text)); }

struct FoodMatchCache {
  std::optional<TStringList> varietals;
  std::string food;
  std::string style;
  bool alternates = false;
};

// The cache is a function-local static, so it is constructed on first use and does not depend on
// the order in which other globals are initialised.
FoodMatchCache &foodCache() {
  static FoodMatchCache cache;
  return cache;
}

// The varietals of one column of the food table as a comma list: a single
// style's entry separates its names with ";", so both separators are made one
// before the best and the alternate lists are joined.
std::string varietalsAsCommaList(std::string text) {
  std::replace(text.begin(), text.end(), ';', ',');
  return text;
}

}  // namespace

// A setting of zero or below counts as not set: 0.1 gives 0.1, while 0 or -1 gives the default.
float filterValueRange() {
  const double range = Ini().IniValueRange;
  return range > 0.0 ? static_cast<float>(range) : kDefaultValueRange;
}

// Here value is the criterion's side and text the wine's. The spelling of the operator matters
// when value starts with a digit: with value "10" and text "9", the code "]" compares numbers and
// fails (9 >= 10), while the word ">=" compares bytes and passes, because '9' sorts after '1'.
bool CellarTestCondition(std::string_view op, std::string_view value, std::string_view text) {
  const char code = recognisedOperatorCode(op);
  const bool textTest = code == 'C' || code == 'D' || code == 'B' || code == 'N';
  if (startsWithDigit(value) && op.find_first_of("=<>") == std::string_view::npos && !textTest) {
    const double x = StrToFloatTolerant(text);
    const double v = StrToFloatTolerant(value);
    switch (code) {
      case '#':
        return x != v;
      case ']':
        return x >= v;
      case '[':
        return x <= v;
      case '~':
        return FloatNear(static_cast<float>(x), static_cast<float>(v), filterValueRange());
      // Reached for an operator that is neither a code nor a word: it fails when the value starts
      // with a digit, whereas the second switch lets it pass for other values.
      default:
        return false;
    }
  }
  switch (code) {
    case 'C':
      return StrContainsText(value, text);
    case 'D':
      return !StrContainsText(value, text);
    case 'B':
      return text.empty();
    case 'N':
      return !text.empty();
    case 0:
    case '~':
      return true;
    default:
      return compareByCode(code, text, value);
  }
}

// ---- The shared food-match varietals ----

const std::optional<TStringList> &FoodMatchVarietals() { return foodCache().varietals; }

void dropFoodMatchVarietals() { foodCache().varietals.reset(); }

// The returned reference points into the shared cache. It holds until the list is dropped or a
// call with another food, style or alternates flag replaces it, so callers use it at once and do
// not keep it.
const TStringList &foodMatchVarietalsFor(std::string_view food, std::string_view style,
                                         bool alternates) {
  FoodMatchCache &cache = foodCache();
  // The key is compared exactly, so a request that differs only in letter case builds the list
  // again.
  if (cache.varietals && cache.food == food && cache.style == style &&
      cache.alternates == alternates)
    return *cache.varietals;

  const TFood table;
  std::string text = varietalsAsCommaList(table.MatchBestVarietalCSV(food, style));
  if (alternates) {
    text += ',';
    text += varietalsAsCommaList(table.MatchAlternateVarietalCSV(food, style));
  }
  TStringList list;
  // Upper-casing before the duplicate check makes names that differ only in case one entry, and
  // gives the form foodMatchOf expects when it compares with an upper-cased variety.
  for (const std::string &item : CsvSplit(AnsiUpperCase(text)))
    if (list.IndexOf(item) < 0) list.Add(item);
  list.Sort();

  // The log line is put together before the list is moved into the cache, as the local list can't
  // be relied on afterwards.
  std::string line = "Foodmatch";
  if (alternates) line += " Alt";
  line.append(": ").append(food).append(",").append(style).append(" - ").append(CsvJoin(list));
  LogLine(line);

  cache.varietals = std::move(list);
  cache.food = food;
  cache.style = style;
  cache.alternates = alternates;
  return *cache.varietals;
}

// The keyword is field 1 and its value field 3, so "And,Food,=,Beef" sets the food to "Beef". A
// line with fewer fields, such as a bare "FoodMatch", sets nothing, and a repeated keyword keeps
// its last value. SHOWALTERNATES counts by its presence; its value is not read.
TFoodMatchRequest foodMatchRequestOf(const TStringList &lines) {
  TFoodMatchRequest request;
  for (const std::string &line : lines) {
    const TStringList fields = CsvSplit(line);
    const std::string keyword = fields.Count() > 1 ? fields[1] : std::string();
    const std::string value = fields.Count() > 3 ? fields[3] : std::string();
    if (AnsiSameText(keyword, "FOOD")) request.food = value;
    if (AnsiSameText(keyword, "FOODSTYLE")) request.style = value;
    if (AnsiSameText(keyword, "SHOWALTERNATES")) request.alternates = true;
  }
  return request;
}

bool foodMatchOf(const TFoodMatchRequest &request, bool hasFoodField, std::string_view wineFood,
                 std::string_view wineStyle, std::string_view upperVariety) {
  if (hasFoodField && AnsiSameText(wineFood, request.food) &&
      (wineStyle.empty() || AnsiSameText(wineStyle, request.style)))
    return true;
  const TStringList &varietals =
      foodMatchVarietalsFor(request.food, request.style, request.alternates);
  for (const std::string &item : varietals) {
    // An empty best list joined to the alternates leaves an empty item before the comma. An empty
    // item occurs in every text, so with alternates it would match every wine.
    if (item.empty()) continue;
    if (upperVariety == item) return true;
    // With alternates a variety that merely contains a name is enough: "CABERNET FRANC BLEND"
    // matches "CABERNET FRANC", which the equality test above refuses.
    if (request.alternates && upperVariety.find(item) != std::string_view::npos) return true;
  }
  return false;
}

// ---- TListFilter ----

TListFilter::TListFilter() = default;
TListFilter::~TListFilter() = default;

void TListFilter::Clear() { m_criteria.clear(); }

// Blanks around the operator are ignored. The result is never 0, so a stored criterion always has
// a code that the table knows.
char TListFilter::OperatorCode(std::string_view op) {
  const char code = recognisedOperatorCode(trimBlanks(op));
  return code == 0 ? 'C' : code;
}

// Later tests override earlier ones: the value suggests a mode, the field's kind replaces it, and
// a bottle field wins over everything. A value of "0" parses to zero and so stays text, unless the
// operator is in-range or the field is in the number list.
char TListFilter::CompareMode(std::string_view value, char code, int xID) {
  char mode = kCompareText;
  if (StrToFloatTolerant(value) != 0.0) mode = kCompareNumber;
  if (code == '~') mode = kCompareNumber;
  if (isDateFieldID(xID)) mode = kCompareDate;
  if (isNumberFieldID(xID)) mode = kCompareNumber;
  if (isBottleRecordField(xIDToRecordFieldIndex(xID))) mode = kCompareBottle;
  return mode;
}

TListFilter::Criterion TListFilter::makeCriterion(std::string_view fieldName, std::string value,
                                                  std::string_view op,
                                                  std::string_view conjunction) const {
  Criterion c;
  c.fieldName = fieldName;
  // The argument is moved from here, so everything below reads c.value and not value.
  c.value = std::move(value);
  c.code = OperatorCode(op);
  c.xID = IniFieldNameToID(IniStripFieldCaption(fieldName));
  // An unknown field keeps index -1, for which recordText gives an empty text: "Is Blank" then
  // passes and "Is Not Blank" fails.
  c.recordField = c.xID < 0 ? -1 : xIDToRecordFieldIndex(c.xID);
  c.mode = CompareMode(c.value, c.code, c.xID);
  c.conjunction = conjunction;
  // The comparison is exact, so any conjunction other than "And" is evaluated as an "Or".
  c.isAnd = conjunction == "And";
  c.number = StrToFloatTolerant(c.value);
  c.date = dateOf(c.value);
  return c;
}

void TListFilter::Add(std::string_view fieldName, std::string_view value, std::string_view op,
                      std::string_view conjunction) {
  if (conjunction.empty()) return;
  std::string stored = filterText(value);
  // The tag is compared with upper-cased bottle tags, so it is stored in the
  // same form as the rest of the value.
  if (AnsiFindText(stored, kLastTagPlaceholder) != std::string::npos)
    stored = StrReplace(stored, kLastTagPlaceholder, filterText(Ini().inisPreviousPrintedTag));
  m_criteria.push_back(makeCriterion(fieldName, std::move(stored), op, conjunction));
}

void TListFilter::AddIfNonBlank(int xID, std::string_view value) {
  if (!value.empty()) Add(IniIDToFieldName(xID), value, "C", "And");
}

void TListFilter::AddIfNonZero(int xID, std::string_view value) {
  if (!value.empty() && StrToFloatTolerant(value) > 0.0)
    Add(IniIDToFieldName(xID), value, "]", "And");
}

void TListFilter::Insert(int position, std::string_view fieldName, std::string_view value,
                         std::string_view op, std::string_view conjunction) {
  if (position < 0) position = 0;
  if (position >= Count()) {
    Add(fieldName, value, op, conjunction);
    return;
  }
  // The place in the list matters, because IsMatch folds the criteria in order; a negative
  // position has become 0 and goes to the front.
  m_criteria.insert(m_criteria.begin() + position,
                    makeCriterion(fieldName, AnsiUpperCase(value), op, conjunction));
}

std::string TListFilter::CriteriaCSV(int position) const {
  if (position < 0 || position >= Count()) return {};
  const Criterion &c = m_criteria[static_cast<size_t>(position)];
  std::string word(1, c.code);
  // Turns the code back into its word, so ']' is written as ">=". The stored value is upper case,
  // which is why it is put into proper case for the line.
  for (const OperatorWord &w : kOperatorWords)
    if (w.code == c.code) word = w.word;
  return CsvJoin(TStringList{c.fieldName, word, StrProperCase(c.value), c.conjunction});
}

// The fixed fields come first, all joined with "And", and the free criteria lines follow, so an
// "Or" among those lines applies to the combined result of everything before it.
void TListFilter::FromOldFilter(const TWineFilter &filter) {
  Clear();
  const TWinedata &w = filter.Wine;
  const TCellarData &d = filter.Data;
  // The old filter keeps its texts in the stored (escaped) form; Add escapes
  // what it is given, so each text goes in plain.
  const auto addText = [this](int xID, std::string_view text) {
    AddIfNonBlank(xID, StrDecodeCopy(text));
  };
  addText(xIDWinery, w.Names.sWinery);
  addText(xIDLabel, w.Names.sLabel);
  addText(xIDVariety, w.Names.sVariety);
  addText(xIDRegion, w.Names.sRegion);
  AddIfNonBlank(xID2005Vintage, CodeToYearText(w.iVintage));
  AddIfNonBlank(xID2005Best, CodeToYearText(w.iPeak));
  addText(xIDPurchased, d.sPurchased);
  addText(xIDDateAdded, d.sDateLastAdded);
  addText(xIDDateTapveled, d.sDateLastTapveled);
  addText(xIDModified, d.sModified);
  addText(xIDTasteNext, d.sTasteNext);
  addText(xIDCountry, d.sCountryCode);
  addText(xIDBarcode, d.sBarcode);
  addText(xIDSKU, d.sSKU);
  for (int i = 0; i < kCellarUserFieldCount; ++i)
    addText(UserFieldIDs[static_cast<size_t>(i)], d.asUserField[static_cast<size_t>(i)]);
  addText(xIDHoldUntil, d.sHoldUntil);
  addText(xIDDrinkBy, d.sDrinkBy);
  if (d.nwStock > 0) Add("Stock", StrFromInt(d.nwStock), ">=", "And");
  AddIfNonZero(xID2005QtyCase, StrFromIntOrBlank(d.nwBottlesPerCase));
  // Strength is held in tenths: 135 becomes 13.5 and asks for at least that much, while 0 becomes
  // blank and adds nothing.
  AddIfNonZero(xID2005PctAlcohol, StrFromFloatOrBlank(1, w.iAlcohol10 / 10.0));
  // Amounts are matched within the value range rather than exactly; an amount of 0 means the old
  // filter did not ask for one.
  const auto addAmount = [this](int xID, float amount) {
    if (amount != 0.0F)
      Add(IniIDToFieldName(xID), std::string(trimBlanks(StrFromFloat(amount))), "InRange", "And");
  };
  addAmount(xIDValue, w.rValue);
  addAmount(xID2005Price, d.rPrice);
  addAmount(xIDActualCost, d.rActualCost);
  AddIfNonZero(xIDMerit, StrFromInt(w.iMeritPoints));
  AddIfNonZero(xIDMerit_70, StrFromInt(w.bMerit));
  const std::string typeLetter = RefTypeLetter(w.bWineType);
  if (typeLetter != "?") AddIfNonBlank(xIDWineType, typeLetter);
  const TStringList rackNames = CellarSplitBottleList(d.sRackNames);
  if (!rackNames.Empty()) addText(xID2005RackNames, rackNames[0]);

  const TStringList *lines = filter.Criteria;
  if (lines == nullptr || lines->Empty() || (*lines)[0].empty()) return;
  if (CsvItem(0, (*lines)[0]) == kFoodMatchMarker) {
    // The whole line goes into the field name, because IsMatch collects field names and hands them
    // on as the food-match lines.
    for (const std::string &line : *lines) Add(line, "", "", "And");
    return;
  }
  for (const std::string &line : *lines) {
    if (line.empty()) continue;
    const TStringList fields = CsvSplit(line);
    if (fields.Empty() || fields[0].empty()) continue;
    const auto field = [&fields](int i) { return i < fields.Count() ? fields[i] : std::string(); };
    // Upper-casing the operator first lets a lower-case code such as "c" be recognised. A line
    // with fewer than four fields has an empty conjunction, so Add drops it.
    Add(IniStripFieldCaption(field(0)), AnsiUpperCase(field(2)),
        std::string(1, OperatorCode(AnsiUpperCase(field(1)))), field(3));
  }
}

// ---- Matching ----

bool TListFilter::outcomeOf(const Criterion &c, const std::string &text) const {
  // The blank tests come before the mode, because an empty text converts to 0 and could no longer
  // be told from a real zero.
  switch (c.code) {
    case 'B':
      return text.empty();
    case 'N':
      return !text.empty();
    default:
      break;
  }
  switch (c.mode) {
    case kCompareText:
      if (isOrderingCode(c.code)) return compareByCode(c.code, text, c.value);
      if (c.code == 'D') return !occursIn(c.value, text);
      return occursIn(c.value, text);
    case kCompareDate:
      if (c.code == 'C') return occursIn(c.value, text);
      if (c.code == 'D') return !occursIn(c.value, text);
      return compareByCode(c.code, dateOf(text), c.date);
    case kCompareNumber: {
      const double x = StrToFloatTolerant(text);
      // In number mode "Contains" means equal and "Does Not Contain" means different, so 2005 does
      // not match 12005.
      if (c.code == 'C') return x == c.number;
      if (c.code == 'D') return x != c.number;
      if (c.code == '~')
        return FloatNear(static_cast<float>(x), static_cast<float>(c.number), filterValueRange());
      return compareByCode(c.code, x, c.number);
    }
    // Bottle mode does not arrive here from IsMatch, which sends it to bottleOutcome.
    default:
      return false;
  }
}

namespace {

// The text a criterion compares for the whole record.
std::string recordText(TListRecord &record, int recordField) {
  if (recordField < 0) return {};
  const std::string text = record.GetStr(recordField);
  if (recordField != rfCountry) return filterText(text);
  // A country is compared by its code. When the strict lookup finds none, the code is derived from
  // the record's own country instead.
  std::string code = GuideCountryToCodeStrict(text);
  if (code.empty()) code = GuideValidCountryCode(record.sCountry());
  return filterText(code);
}

// One bottle's text of a bottle-by-bottle field.
std::string bottleText(TListRecord &record, int recordField, int bottle) {
  switch (recordField) {
    case rfBottleRackName:
      return filterText(record.GetBottleRackName(bottle));
    case rfBottleRackCol:
      return filterText(record.GetBottleRackCol(bottle));
    case rfBottleRackRow:
      return filterText(record.GetBottleRackRow(bottle));
    default:
      return filterText(record.GetBottleTag(bottle));
  }
}

}  // namespace

// Requires one bottle to meet every criterion, whatever the conjunctions. For rack A and column 3,
// a wine with one bottle in A column 1 and another in B column 3 fails, although each value occurs
// somewhere in the record.
bool TListFilter::bottlePasses(TListRecord &record, int bottle) {
  for (const Criterion &c : m_criteria) {
    const std::string code(1, c.code);
    if (c.recordField == rfCountry) {
      const std::string text =
          AnsiUpperCase(GuideCountryToCodeStrict(record.GetBottleStr(rfCountry, bottle)));
      if (!CellarTestCondition(code, AnsiUpperCase(GuideCountryToCodeStrict(c.value)), text))
        return false;
      continue;
    }
    std::string text;
    // GetBottleStr would return the joined tags of all bottles for this field, so the single
    // bottle's tag is read directly.
    if (c.recordField == rfTagCsv)
      text = filterText(record.GetBottleTag(bottle));
    else if (c.recordField >= 0)
      text = filterText(record.GetBottleStr(c.recordField, bottle));
    if (!CellarTestCondition(code, c.value, text)) return false;
  }
  return true;
}

// Finds the first bottle that meets this criterion and then all the others, and leaves its number
// for the caller. With no stock the loop does not run and the criterion fails.
bool TListFilter::bottleOutcome(const Criterion &c, TListRecord &record) {
  const std::string code(1, c.code);
  const int stock = record.nwQty();
  for (int k = 0; k < stock; ++k) {
    if (CellarTestCondition(code, c.value, bottleText(record, c.recordField, k)) &&
        bottlePasses(record, k)) {
      iAccessBottleIndex = static_cast<uint16_t>(k);
      return true;
    }
  }
  return false;
}

bool TListFilter::IsMatch(TListRecord &record) {
  // Each record's bottle search starts at its first bottle: carrying the last
  // match over would skip the earlier bottles of the next wine.
  iAccessBottleIndex = 0;
  // Starting from true makes an empty filter match every wine. For A And, B Or, C And, the result
  // is (A or B) and C: if A fails and B passes, C decides.
  bool result = true;
  TStringList foodLines;
  for (const Criterion &c : m_criteria) {
    // From the marker on, every remaining criterion is taken as a food-match line, so ordinary
    // field tests have to stand before it.
    if (!foodLines.Empty() || c.fieldName == kFoodMatchMarker) {
      foodLines.Add(c.fieldName);
      continue;
    }
    // An outcome that cannot change the result is not worked out.
    if (c.isAnd ? !result : result) continue;
    const bool outcome = c.mode == kCompareBottle ? bottleOutcome(c, record)
                                                  : outcomeOf(c, recordText(record, c.recordField));
    result = c.isAnd ? result && outcome : result || outcome;
  }
  // The food test is joined to the field tests as an "And", and is skipped when they have already
  // failed.
  if (!foodLines.Empty() && result) result = IsFastFoodMatch(record, foodLines);
  return result;
}

// Dropping the list first forces the food table to be consulted again even for the same request; a
// caller looping over many wines would pay that for each one.
bool TListFilter::IsFoodMatch(TListRecord &record, const TStringList &lines) {
  ClearFoodMatch();
  return IsFastFoodMatch(record, lines);
}

bool TListFilter::IsFastFoodMatch(TListRecord &record, const TStringList &lines) {
  const TFoodMatchRequest request = foodMatchRequestOf(lines);
  // Called for its effect: the shared list matches this request even when the wine has no variety
  // and the method returns early.
  foodMatchVarietalsFor(request.food, request.style, request.alternates);
  const std::string variety = record.sVariety();
  if (variety.empty()) return false;
  const int foodID = IniFieldNameToID("Food");
  const int styleID = IniFieldNameToID("FoodStyle");
  // Whether a food field exists at all is passed on separately from its text, so that an absent
  // field is not taken for an empty food that equals an empty request.
  const int foodField = foodID < 0 ? -1 : xIDToRecordFieldIndex(foodID);
  const int styleField = styleID < 0 ? -1 : xIDToRecordFieldIndex(styleID);
  const std::string food = foodField < 0 ? std::string() : record.GetStr(foodField);
  const std::string style = styleField < 0 ? std::string() : record.GetStr(styleField);
  return foodMatchOf(request, foodField >= 0, food, style, AnsiUpperCase(variety));
}

void TListFilter::ClearFoodMatch() { dropFoodMatchVarietals(); }
