#include "core/model/packed_filter.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/model/list_filter.h"
#include "core/text/csv_codec.h"
#include "core/text/date_routines.h"
#include "core/text/number_routines.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"
#include "platform/string_list.h"

namespace {

// Call ids on the cellar store's busy stack, for crash notes.
constexpr int kFilterMatchCallId = 3007;
constexpr int kFoodMatchCallId = 3008;
constexpr int kNoYearCode = -125;  // codes below it hold no year
constexpr int kAlcoholTolerance10 = 10;
constexpr std::string_view kFoodMatchMarker = "FoodMatch";

class BusyMark {
 public:
  explicit BusyMark(int callId) {
    if (CellarFieldNeighbours().busyEnter) CellarFieldNeighbours().busyEnter(callId);
  }
  ~BusyMark() {
    if (CellarFieldNeighbours().busyLeave) CellarFieldNeighbours().busyLeave();
  }
  BusyMark(const BusyMark &) = delete;
  BusyMark &operator=(const BusyMark &) = delete;
};

bool isAnyYear(int code) { return code < kNoYearCode; }

// A text of the filter that is set, contained in the record's. The record's
// text is not looked at when the filter's is blank: a walk over a large cellar
// then touches only the parts of each record that the filter sets.
bool containsSet(const std::string &part, const std::string &whole) {
  return part.empty() || StrContainsText(part, whole);
}

// The filter's per-bottle list contained in the record's: the whole list, or
// else the filter's first entry in the record's entry at the filter's bottle.
bool locationPasses(const std::string &filterList, const std::string &recordList, int bottle) {
  if (containsSet(filterList, recordList)) return true;
  return StrContainsText(CsvItem(0, filterList), CsvItem(bottle, recordList));
}

bool fixedFieldsPass(const TCellar &record, const TWineFilter &filter) {
  const TWinedata &fw = filter.Wine;
  const TWinedata &rw = record.Wine;
  const TCellarData &fd = filter.Data;
  const TCellarData &rd = record.Data;

  if (rw.bWineType != 0 && fw.bWineType != 0 && fw.bWineType != kAnyWineType &&
      (rw.bWineType & fw.bWineType) == 0)
    return false;
  if (!containsSet(fw.Names.sWinery, rw.Names.sWinery) &&
      !(fw.Names.sLabel.empty() && StrContainsText(fw.Names.sWinery, rw.Names.sLabel)))
    return false;
  if (!containsSet(fw.Names.sLabel, rw.Names.sLabel) ||
      !containsSet(fw.Names.sVariety, rw.Names.sVariety) ||
      !containsSet(fw.Names.sRegion, rw.Names.sRegion))
    return false;
  if (fw.bMerit != 0 && rw.bMerit < fw.bMerit) return false;
  if (!containsSet(fd.sBarcode, rd.sBarcode) || !containsSet(fd.sSKU, rd.sSKU)) return false;
  for (size_t i = 0; i < fd.asUserField.size(); ++i)
    if (!containsSet(fd.asUserField[i], rd.asUserField[i])) return false;
  if (fd.nwStock > 0 && rd.nwStock < fd.nwStock) return false;
  if (fd.nwStock < 0 && rd.nwStock > fd.nwStock) return false;
  if (fd.bFlags & (kFilterModifiedBefore | kFilterModifiedAfter)) {
    const double filterDate = StrToDateTolerant(fd.sModified);
    const double recordDate = StrToDateTolerant(rd.sModified);
    const bool before = (fd.bFlags & kFilterModifiedBefore) && filterDate > recordDate;
    const bool after = (fd.bFlags & kFilterModifiedAfter) && filterDate < recordDate;
    if (!before && !after) return false;
  }
  if (!isAnyYear(fw.iVintage)) {
    if (fw.iVintage != rw.iVintage) return false;
  } else if (!isAnyYear(fw.iPeak) && fw.iPeak != rw.iPeak) {
    return false;
  }
  if (fw.iMeritPoints != 0 && rw.iMeritPoints != 0 && rw.iMeritPoints < fw.iMeritPoints)
    return false;
  if (fw.iAlcohol10 != 0 && std::abs(rw.iAlcohol10 - fw.iAlcohol10) > kAlcoholTolerance10)
    return false;
  const float range = filterValueRange();
  if (fw.rValue != 0.0F && !FloatNear(rw.rValue, fw.rValue, range)) return false;
  if (fd.rPrice != 0.0F && rd.rPrice != 0.0F && !FloatNear(rd.rPrice, fd.rPrice, range))
    return false;
  if (fd.rActualCost != 0.0F && rd.rActualCost != 0.0F &&
      !FloatNear(rd.rActualCost, fd.rActualCost, range))
    return false;
  const int bottle = fd.wAccessBottleIndex;
  return locationPasses(fd.sRackNames, rd.sRackNames, bottle) &&
         locationPasses(fd.sRackCols, rd.sRackCols, bottle) &&
         locationPasses(fd.sRackRows, rd.sRackRows, bottle);
}

// One criteria line, split and looked up once per evaluation.
struct Line {
  int xID = -1;
  char code = 0;  // 0: an operator no test knows
  std::string value;
  bool isAnd = false;  // the conjunction is "And"
  bool isOr = false;   // the conjunction is "Or"
  // The value read once as a number and as a date.
  double number = 0.0;
  double date = 0.0;
};

bool lineOf(const std::string &text, Line &line) {
  if (text.empty()) return false;
  const TStringList fields = CsvSplit(text);
  if (fields.Count() < 4 || fields[0].empty()) return false;
  line.xID = IniFieldNameToID(IniStripFieldCaption(fields[0]));
  line.code = recognisedOperatorCode(trimBlanks(fields[1]));
  line.value = AnsiUpperCase(fields[2]);
  line.isAnd = fields[3] == "And";
  line.isOr = fields[3] == "Or";
  line.number = StrToFloatTolerant(line.value);
  if (isDateFieldID(line.xID)) line.date = StrToDateTolerant(line.value);
  return true;
}

// A criteria list split and looked up once.
struct ParsedCriteria {
  std::vector<Line> lines;
  bool foodMatch = false;  // the list is a food-match request
};

// The last criteria list, split and looked up once: a search or a report
// tests one list against every wine of a cellar.
std::shared_ptr<const ParsedCriteria> criteriaOf(const TStringList &criteria) {
  static TStringList source;
  static std::shared_ptr<const ParsedCriteria> parsed;
  if (!parsed || source != criteria) {
    auto fresh = std::make_shared<ParsedCriteria>();
    fresh->foodMatch = !criteria.Empty() && CsvItem(0, criteria[0]) == kFoodMatchMarker;
    for (const std::string &text : criteria) {
      Line line;
      if (lineOf(text, line)) fresh->lines.push_back(std::move(line));
    }
    parsed = std::move(fresh);
    source = criteria;
  }
  return parsed;
}

bool isBottleFieldID(int xID) {
  return xID == xIDTag || xID == xIDRackName || xID == xIDRackColumn || xID == xIDRackRow;
}

bool startsNumber(std::string_view text) {
  const char c = text.empty() ? '\0' : text.front();
  return (c >= '0' && c <= '9') || c == '-' || c == '+';
}

bool readsAsNumber(std::string_view text, double number) { return number != 0.0 || text == "0"; }

// The outcome of one line's text, date and number tests.
bool lineOutcome(const Line &line, const std::string &text) {
  const char code = line.code;
  const std::string &value = line.value;
  // Only the comparing codes and "InRange" look at the text as a number.
  const bool numeric = isOrderingCode(code) || code == '~';
  const double textNumber = numeric ? StrToFloatTolerant(text) : 0.0;
  const double valueNumber = line.number;
  bool outcome = true;
  if (textNumber == 0.0 || valueNumber == 0.0 || code == 'C' || code == 'D' || code == 'B' ||
      code == 'N') {
    switch (code) {
      case 'C':
        outcome = StrContainsText(value, text);
        break;
      case 'D':
        outcome = !StrContainsText(value, text);
        break;
      case 'B':
        outcome = text.empty();
        break;
      case 'N':
        outcome = !text.empty();
        break;
      default:
        if (isOrderingCode(code)) outcome = compareByCode(code, text, value);
        break;
    }
  }
  if (!text.empty() && isDateFieldID(line.xID) && isOrderingCode(code))
    outcome = compareByCode(code, StrToDateTolerant(text), line.date);
  if (!text.empty() && startsNumber(text) && isOrderingCode(code)) {
    const bool bothNumbers = readsAsNumber(text, textNumber) && readsAsNumber(value, valueNumber);
    if (bothNumbers || isNumberFieldID(line.xID))
      outcome = compareByCode(code, textNumber, valueNumber);
  }
  // "InRange" means here what it means to a list filter: in range of the
  // value, and always true on a date.
  if (code == '~')
    outcome =
        isDateFieldID(line.xID) || FloatNear(static_cast<float>(textNumber),
                                             static_cast<float>(valueNumber), filterValueRange());
  return outcome;
}

// The operator handed to the single-condition test: its code, as a list
// filter stores it, so that both evaluators test a bottle alike.
std::string conditionCode(const Line &line) { return std::string(1, line.code ? line.code : 'C'); }

bool bottlePassesAll(const TCellar &record, const std::vector<Line> &lines, int bottle) {
  for (const Line &line : lines) {
    const std::string text = AnsiUpperCase(CellarGetField(record, line.xID, bottle));
    if (!CellarTestCondition(conditionCode(line), line.value, text)) return false;
  }
  return true;
}

// Removes the bottles (ascending positions) from the record's four per-bottle
// lists, last first, and lowers the stock by one for each.
void stripBottles(TCellar &record, const std::vector<int> &bottles) {
  TCellarData &d = record.Data;
  for (std::string *joined : {&d.sTags, &d.sRackNames, &d.sRackCols, &d.sRackRows}) {
    TStringList items = CellarSplitBottleList(*joined);
    for (auto it = bottles.rbegin(); it != bottles.rend(); ++it)
      if (*it < items.Count()) items.Delete(*it);
    *joined = CellarJoinBottleList(items);
    if (joined == &d.sTags) d.sFirstTag = StrListItem(0, items);
  }
  for (size_t i = 0; i < bottles.size() && d.nwStock > 0; ++i) --d.nwStock;
}

}  // namespace

bool CellarIsFilterMatch(TCellar &record, const TWineFilter &filter, bool forceBottles,
                         bool clearFoodCache, bool criteriaOnly, bool stripBottlesAsked) {
  const BusyMark busy(kFilterMatchCallId);
  bool result = criteriaOnly || fixedFieldsPass(record, filter);
  if (!result || filter.Criteria == nullptr) return result;
  const TStringList &criteria = *filter.Criteria;
  if (clearFoodCache) CellarClearFoodMatchCache();
  // Held for the whole evaluation: a field read below may run a neighbour
  // that filters again with other criteria.
  const std::shared_ptr<const ParsedCriteria> held = criteriaOf(criteria);
  if (held->foodMatch) return CellarIsFoodMatch(record, filter);
  const std::vector<Line> &lines = held->lines;
  const bool bottlePassAllowed = forceBottles || !(filter.Data.bFlags & kFilterNoBottlePass);
  bool bottlePassed = false;
  for (const Line &line : lines) {
    const bool isAnd = line.isAnd;
    const bool isOr = line.isOr;
    const bool bottlePass =
        bottlePassAllowed && isBottleFieldID(line.xID) && record.Data.nwStock > 0;
    // A line whose outcome cannot change the result is not worked out; a
    // bottle pass still runs, as it moves the bottle index and strips bottles.
    if (!bottlePass && (isAnd ? !result : !isOr || result)) continue;
    const std::string text =
        AnsiUpperCase(CellarGetField(record, line.xID, record.Data.wAccessBottleIndex));
    bool outcome = lineOutcome(line, text);
    if (bottlePass) {
      const int readID = line.xID == xIDTag ? xID2005TagN : line.xID;
      std::vector<int> failing;
      int firstPassing = -1;
      for (int h = filter.Data.wAccessBottleIndex; h < record.Data.nwStock; ++h) {
        std::string bottleText = CellarGetField(record, readID, h);
        if (bottleText.empty()) continue;
        bottleText = AnsiUpperCase(bottleText);
        if (CellarTestCondition(conditionCode(line), line.value, bottleText) &&
            bottlePassesAll(record, lines, h)) {
          if (firstPassing < 0) firstPassing = h;
          bottlePassed = true;
        } else {
          failing.push_back(h);
        }
      }
      if (stripBottlesAsked && !failing.empty()) {
        stripBottles(record, failing);
        // The matching bottle keeps its place among the bottles that are left.
        if (firstPassing >= 0)
          firstPassing -= static_cast<int>(std::count_if(failing.begin(), failing.end(),
                                                         [&](int b) { return b < firstPassing; }));
      }
      if (firstPassing >= 0) record.Data.wAccessBottleIndex = static_cast<uint16_t>(firstPassing);
      outcome = bottlePassed;
    }
    if (isAnd)
      result = result && outcome;
    else if (isOr)
      result = result || outcome;
  }
  return result;
}

bool CellarIsFoodMatch(const TCellar &record, const TWineFilter &filter) {
  const BusyMark busy(kFoodMatchCallId);
  const TFoodMatchRequest request =
      foodMatchRequestOf(filter.Criteria ? *filter.Criteria : TStringList());
  foodMatchVarietalsFor(request.food, request.style, request.alternates);
  const uint8_t types = filter.Wine.bWineType;
  if (types != 0 && types != kAnyWineType && (record.Wine.bWineType & types) != types) return false;
  if (record.Data.nwStock < filter.Data.nwStock) return false;
  if (trimBlanks(CellarWineName(record)).empty()) return false;
  const int foodID = IniFieldNameToID("Food");
  const int styleID = IniFieldNameToID("FoodStyle");
  const std::string food = foodID > 0 ? CellarGetField(record, foodID, 0) : std::string();
  const std::string style = styleID > 0 ? CellarGetField(record, styleID, 0) : std::string();
  const std::string variety = AnsiUpperCase(CellarGetField(record, xID2005Variety, 0));
  return foodMatchOf(request, foodID > 0, food, style, variety);
}

bool CellarIsBottleMatch(TCellar record, const TWineFilter &filter) {
  if (record.Data.nwStock < 2) return true;
  if (filter.Criteria != nullptr)
    return CellarIsFilterMatch(record, filter, false, false, false, false);
  TCellar asRecord;
  asRecord.Wine = filter.Wine;
  asRecord.Data = filter.Data;
  const int bottle = record.Data.wAccessBottleIndex;
  for (const int xID : {xID2005TagN, xIDRackColumn, xIDRackRow, xIDRackName})
    if (!StrContainsText(CellarGetField(asRecord, xID, bottle),
                         CellarGetField(record, xID, bottle)))
      return false;
  return true;
}

void CellarClearFoodMatchCache() { dropFoodMatchVarietals(); }

namespace {

// The bytes of a record up to the end of one of its members.
size_t reachOf(const TCellar &record, const auto &member) {
  return static_cast<size_t>(reinterpret_cast<const char *>(&member) + sizeof member -
                             reinterpret_cast<const char *>(&record));
}

// The fields whose text a brief read holds, with how far into a record
// reading one goes: the member the text comes from, and the names and the
// vintage, which tell whether the wine is blank.
struct ShortField {
  int xID;
  size_t reach;
};

const std::vector<ShortField> &shortFields() {
  static const std::vector<ShortField> fields = [] {
    const TCellar &r = BlankRecord();
    const TCellarData &d = r.Data;
    const size_t front = reachOf(r, r.Wine);
    const auto past = [&](const auto &member) { return std::max(front, reachOf(r, member)); };
    return std::vector<ShortField>{
        {xIDWinery, front},
        {xIDLabel, front},
        {xIDVariety, front},
        {xIDVintage, front},
        {xIDValue, front},
        {xIDPrice, past(d.rPrice)},
        {xIDCountry, past(d.sCountryCode)},
        {xIDRegion, front},
        {xID2005Region, front},
        {xIDMerit, front},
        {xIDStock, past(d.nwStock)},
        {xIDPeak, front},
        {xIDBest, front},
        {xIDPurchased, past(d.sPurchased)},
        {xIDModified, past(d.sModified)},
        {xIDTasteNext, past(d.sTasteNext)},
        {xIDHoldUntil, past(d.sHoldUntil)},
        {xIDDrinkBy, past(d.sDrinkBy)},
    };
  }();
  return fields;
}

const ShortField *shortFieldOf(int xID) {
  const std::vector<ShortField> &fields = shortFields();
  const auto found = std::find_if(fields.begin(), fields.end(),
                                  [xID](const ShortField &field) { return field.xID == xID; });
  return found == fields.end() ? nullptr : &*found;
}

// True when the filter sets a fixed field that lies beyond the numbers at
// the front of a record's cellar data.
bool setsFarFixedField(const TWineFilter &filter) {
  const TCellarData &d = filter.Data;
  return !d.sBarcode.empty() || !d.sSKU.empty() ||
         std::any_of(d.asUserField.begin(), d.asUserField.end(),
                     [](const std::string &text) { return !text.empty(); }) ||
         (d.bFlags & (kFilterModifiedBefore | kFilterModifiedAfter)) || d.rPrice != 0.0F ||
         d.rActualCost != 0.0F || !d.sRackNames.empty() || !d.sRackCols.empty() ||
         !d.sRackRows.empty();
}

}  // namespace

bool CellarFieldReadsNoLongText(int xID) { return shortFieldOf(xID) != nullptr; }

size_t CellarFilterRecordReach(const TWineFilter &filter) {
  const TCellar &r = BlankRecord();
  if (setsFarFixedField(filter)) return sizeof(TCellar);
  // Every test reads the wine data and the numbers of the cellar data.
  size_t reach = reachOf(r, r.Data.bFlags);
  if (filter.Criteria == nullptr) return reach;
  const std::shared_ptr<const ParsedCriteria> criteria = criteriaOf(*filter.Criteria);
  if (criteria->foodMatch) return sizeof(TCellar);
  for (const Line &line : criteria->lines) {
    const ShortField *field = shortFieldOf(line.xID);
    reach = std::max(reach, field ? field->reach : sizeof(TCellar));
  }
  return reach;
}

bool CellarFilterReadsNoLongText(const TWineFilter &filter) {
  const TCellarData &d = filter.Data;
  if (!d.sRackNames.empty() || !d.sRackCols.empty() || !d.sRackRows.empty()) return false;
  if (filter.Criteria == nullptr) return true;
  const TStringList &criteria = *filter.Criteria;
  const std::shared_ptr<const ParsedCriteria> parsed = criteriaOf(criteria);
  if (parsed->foodMatch) return false;
  return std::all_of(parsed->lines.begin(), parsed->lines.end(),
                     [](const Line &line) { return CellarFieldReadsNoLongText(line.xID); });
}
