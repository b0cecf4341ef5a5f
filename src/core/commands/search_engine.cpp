#include "core/commands/search_engine.h"

#include "core/commands/cellar_page_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <utility>

#include "core/guide/guide_load.h"
#include "core/guide/guide_lookup.h"
#include "core/guide/guide_values.h"
#include "core/model/cellar_field_access.h"
#include "core/model/guide_interface.h"
#include "core/model/list_filter.h"
#include "core/model/packed_conversion.h"
#include "core/model/packed_filter.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/cellar_side_files.h"
#include "core/storage/cellar_store.h"
#include "core/storage/record_sort.h"
#include "core/storage/tag_routines.h"
#include "core/storage/transaction_log.h"
#include "core/text/csv_codec.h"
#include "core/text/date_routines.h"
#include "core/text/file_routines.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/number_routines.h"
#include "core/text/run_log.h"
#include "core/text/system_utils.h"
#include "core/text/text_routines.h"

namespace {

constexpr int kNoYear = -127;
// Codes below this hold no year.
constexpr int kFirstYearCode = -125;
// While the display-interrupt flag is set only every this-many-th call works.
constexpr int kThrottleEvery = 10000;
// The walk lets window messages through once at this position.
constexpr int kPumpAtPosition = 44;
// ... and once after this many matches were handed to a callback.
constexpr int kPumpAfterMatches = 50;
// Alcohol in tenths of a percent: a guide entry matches within 1.0 %.
constexpr int kAlcoholTolerance10 = 10;
// The access sort order holds at most this many entries.
constexpr int kAccessOrderEntries = 4000;

bool isNoYear(int code) { return code < kFirstYearCode; }

bool isGuideTarget(int target) {
  return target == kSearchReference || target == kSearchWineries || target == kSearchAverage;
}

const char *targetLogName(int target) {
  switch (target) {
    case kSearchCellar:
      return "Search Cellar";
    case kSearchReference:
      return "Search Reference";
    case kSearchWineries:
      return "Search Wineries";
    case kSearchAverage:
      return "Search Average";
    case kSearchLogfile:
      return "Search Logfile";
    default:
      return "Search ????";
  }
}

// The filter's names in the stored (entity-escaped) form, so that they compare
// with the texts of stored records and of the guide's lists. A name already in
// that form is left alone: a caller walking a source calls again and again with
// the same filter, and encoding twice would double its backslashes each time.
void encodeFilterNames(TWineFilter &filter) {
  TWineStrings &names = filter.Wine.Names;
  for (std::string *text : {&names.sWinery, &names.sLabel, &names.sVariety, &names.sRegion}) {
    if (StrEncode(StrDecodeCopy(*text)) != *text) StrEncodeInPlace(*text);
  }
}

bool hasNames(const TWineStrings &names) {
  return !names.sWinery.empty() || !names.sLabel.empty() || !names.sVariety.empty();
}

bool aborted() { return Hub().MainDisplayInterrupt; }

void resetSearchState(TWineFilter &filter) {
  TSearchState &s = SearchState();
  s.LastFoundPosition = 0;
  s.ResumeCount = 0;
  s.SubItemIndex = 0;
  s.SubItemCount = 0;
  s.LastRecordRead = 0;
  s.MatchesHandedOut = 0;
  s.DisplayBottles = 0;
  s.DisplayValue = 0.0F;
  filter.Data.wAccessBottleIndex = 0;
  filter.iSearchPosition = 0;
  filter.iHitCount = 0;
}

double exchangeFactor() {
  const double factor = RefFiles().rCountryFactor;
  return factor > 0.001 ? factor : 1.0;
}

// The guide's estimate of one bottle of a guide wine at the record's vintage,
// in the guide country's currency.
double guideEstimate(const TCellar &wine) { return RefEstimateRecordValue(wine); }

int roundHalfEven(double x) { return static_cast<int>(std::nearbyint(x)); }

// The walk over one source (CellarAccessDoTheSearch).
class SearchWalk {
 public:
  SearchWalk(const std::string &cellarFile, TCellar &record, const TSearchCallback &callback,
             TWineFilter &filter, int startIndex, int maxCount, int vintagesPerWine, int target,
             bool criteriaFlag)
      : m_file(cellarFile),
        m_record(record),
        m_callback(callback),
        m_filter(filter),
        m_startIndex(startIndex),
        m_maxCount(maxCount),
        m_vintagesPerWine(std::max(1, vintagesPerWine)),
        m_target(target),
        m_criteriaFlag(criteriaFlag) {}

  int run();

 private:
  bool openSource();
  bool loadItem(int position, TCellar &item, int &recordNumber);
  bool namesPass(const TCellar &item) const;
  bool itemPasses(const TCellar &item, int recordNumber, bool resumedFirst);
  bool fixedCellarFieldsPass(const TCellar &item) const;
  int subItemCount(const TCellar &item) const;
  int firstSubItem(int count) const;
  void loadSubItem(TCellar &item, int index) const;
  bool subItemPasses(const TCellar &item) const;
  void complete(TCellar &item, int recordNumber) const;
  bool handOut(TCellar &&match, int recordNumber);
  void addToAverages(const TCellar &match);
  void writeAverages();
  bool perBottle() const {
    return (m_target == kSearchCellar || m_target == kSearchLogfile) &&
           (m_filter.Data.bFlags & kFilterPerBottle) != 0;
  }
  bool hasCriteria() const { return m_filter.Criteria != nullptr && !m_filter.Criteria->Empty(); }
  // A winery the guide walk may skip: neither its winery nor (for a filter
  // without a label) its label holds the filter's winery.
  bool outsideFilterWinery(const TCellar &item) const;

  const std::string &m_file;
  std::string m_logFile;
  TCellar &m_record;
  const TSearchCallback &m_callback;
  TWineFilter &m_filter;
  int m_startIndex;
  int m_maxCount;
  int m_vintagesPerWine;
  int m_target;
  bool m_criteriaFlag;

  int m_last = 0;
  bool m_useAccessOrder = false;
  bool m_vintageAsked = false;
  float m_valueRange = 0.2F;
  double m_factor = 1.0;
  int m_handedHere = 0;
  int m_averaged = 0;

  double m_peakSum = 0.0, m_meritSum = 0.0, m_pointsSum = 0.0, m_valueSum = 0.0;
  int m_peakCount = 0, m_meritCount = 0, m_pointsCount = 0, m_valueCount = 0;
};

bool SearchWalk::openSource() {
  switch (m_target) {
    case kSearchCellar: {
      std::string &region = m_filter.Wine.Names.sRegion;
      if (!region.empty()) region = RefRegionName(region);
      if (!IOCellarEnsureOpen(m_file)) return false;
      m_last = IOCellarRecordCount(m_file);
      m_useAccessOrder = AccessSortOrder().Active;
      return true;
    }
    case kSearchLogfile:
      m_logFile = m_file.empty() ? CellarStore().sCellarFileName : m_file;
      if (m_logFile.empty()) return false;
      LogOpenLogfile(m_logFile);
      m_last = LogLineCount(m_logFile);
      return m_last > 0;
    case kSearchReference:
    case kSearchWineries:
    case kSearchAverage:
      m_last = GuideWineCount();
      return true;
    default:
      return false;
  }
}

// The item's own number: a record number for a cellar, whatever order the
// walk visits it in, else the position itself. Callers are only ever given
// this number, and hand it back as their StartIndex.
bool SearchWalk::loadItem(int position, TCellar &item, int &recordNumber) {
  recordNumber = position;
  switch (m_target) {
    case kSearchCellar:
      if (m_useAccessOrder && position <= kAccessOrderEntries)
        recordNumber = AccessSortOrder().Order[static_cast<size_t>(position)];
      if (!IOCellarReadRecord(m_file, item, recordNumber)) return false;
      item.wRecordNumber = static_cast<int16_t>(recordNumber);
      return true;
    case kSearchLogfile: {
      TListRecord line = LogReadRecord(m_logFile, position);
      ToOldRecord(line, item);
      return true;
    }
    default:
      ID2Record(position, 0, item);
      return true;
  }
}

bool SearchWalk::namesPass(const TCellar &item) const {
  const TWineStrings &f = m_filter.Wine.Names;
  const TWineStrings &w = item.Wine.Names;
  if (!StrContainsText(f.sWinery, w.sWinery) &&
      !(f.sLabel.empty() && StrContainsText(f.sWinery, w.sLabel)))
    return false;
  if (!StrContainsText(f.sLabel, w.sLabel) || !StrContainsText(f.sVariety, w.sVariety))
    return false;
  if (!f.sRegion.empty()) return StrContainsText(f.sRegion, w.sRegion);
  return StrContainsText(m_filter.Data.sCountryCode, item.Data.sCountryCode);
}

bool SearchWalk::outsideFilterWinery(const TCellar &item) const {
  const TWineStrings &f = m_filter.Wine.Names;
  const TWineStrings &w = item.Wine.Names;
  if (StrContainsText(f.sWinery, w.sWinery)) return false;
  return !f.sLabel.empty() || !StrContainsText(f.sWinery, w.sLabel);
}

bool SearchWalk::fixedCellarFieldsPass(const TCellar &item) const {
  const TCellarData &f = m_filter.Data;
  const TCellarData &d = item.Data;
  if (!StrContainsText(f.asUserField[0], d.asUserField[0])) return false;
  if (!f.sFirstTag.empty()) {
    bool tagged = false;
    for (const std::string &tag : CellarSplitBottleList(d.sTags))
      if (StrContainsText(f.sFirstTag, tag)) {
        tagged = true;
        break;
      }
    if (!tagged) return false;
  }
  if (f.rPrice != 0.0F && d.rPrice != 0.0F && !FloatNear(d.rPrice, f.rPrice, m_valueRange))
    return false;
  if (f.rActualCost != 0.0F && d.rActualCost != 0.0F &&
      !FloatNear(d.rActualCost, f.rActualCost, m_valueRange))
    return false;
  for (size_t i = 1; i < f.asUserField.size(); ++i)
    if (!StrContainsText(f.asUserField[i], d.asUserField[i])) return false;
  if (!StrContainsText(f.sRackNames, d.sRackNames) || !StrContainsText(f.sRackCols, d.sRackCols) ||
      !StrContainsText(f.sRackRows, d.sRackRows))
    return false;
  if (f.nwStock > 0 && d.nwStock < f.nwStock) return false;
  if (f.nwStock < 0 && d.nwStock > f.nwStock) return false;
  if (f.bFlags & (kFilterModifiedBefore | kFilterModifiedAfter)) {
    const double filterDate = StrToDateTolerant(f.sModified);
    const double itemDate = StrToDateTolerant(d.sModified);
    if ((f.bFlags & kFilterModifiedBefore) && filterDate > itemDate) return true;
    if ((f.bFlags & kFilterModifiedAfter) && filterDate < itemDate) return true;
    return false;
  }
  return true;
}

bool SearchWalk::itemPasses(const TCellar &item, int recordNumber, bool resumedFirst) {
  if (!hasNames(item.Wine.Names)) return false;
  if (hasCriteria()) {
    TCellar completed = item;
    complete(completed, recordNumber);
    UtilProcessMessages();
    return CellarIsFilterMatch(completed, m_filter, m_criteriaFlag, false, true, false);
  }
  const TWinedata &f = m_filter.Wine;
  const TWinedata &w = item.Wine;
  const bool typePasses = w.bWineType == 0 || f.bWineType == 0 || f.bWineType == kAnyWineType ||
                          (w.bWineType & f.bWineType) != 0;
  const bool names = namesPass(item);
  // A walk resumed inside a wine keeps to that wine, whatever type it reads as.
  if (!typePasses && !(resumedFirst && names)) return false;
  if (!names) return false;
  if (!hasNames(f.Names)) {
    if (!StrContainsText(m_filter.Data.sBarcode, item.Data.sBarcode) ||
        !StrContainsText(m_filter.Data.sSKU, item.Data.sSKU))
      return false;
  }
  if (f.bMerit != 0 && w.bMerit < f.bMerit) return false;
  if (isGuideTarget(m_target)) return true;
  return fixedCellarFieldsPass(item);
}

int SearchWalk::subItemCount(const TCellar &item) const {
  if (isGuideTarget(m_target)) {
    if (item.Wine.iFirstVintage <= 0) return 1;
    return std::max<int>(1, item.Wine.nVintages);
  }
  if (perBottle()) return std::abs(item.Data.nwStock);
  return 1;
}

int SearchWalk::firstSubItem(int count) const {
  if (!isGuideTarget(m_target)) return 0;
  const bool vintageWanted = m_vintageAsked || !isNoYear(m_filter.Wine.iVintage);
  if (count > m_vintagesPerWine && !vintageWanted) return count - m_vintagesPerWine;
  return 0;
}

void SearchWalk::loadSubItem(TCellar &item, int index) const {
  if (isGuideTarget(m_target)) {
    if (item.Wine.iFirstVintage > 0 && item.Wine.nVintages > 0)
      RefSetVintageOfRecord(item, RefVintageEntry(item.Wine.iFirstVintage, index));
    return;
  }
  if (perBottle()) {
    item.Data.wAccessBottleIndex = static_cast<uint16_t>(index);
    item.Data.sFirstTag = StrEncode(CellarBottleTag(item, index));
  }
}

bool SearchWalk::subItemPasses(const TCellar &item) const {
  const TWinedata &f = m_filter.Wine;
  const TWinedata &w = item.Wine;
  if (!isNoYear(f.iVintage) && f.iVintage != w.iVintage) return false;
  if (isNoYear(f.iVintage) && !isNoYear(f.iPeak) && w.iPeak != f.iPeak) return false;
  if (f.iMeritPoints != 0 && RatingScaleToPoints(w.iMeritPoints, w.bMerit) < f.iMeritPoints)
    return false;
  if (f.iAlcohol10 != 0 && std::abs(w.iAlcohol10 - f.iAlcohol10) > kAlcoholTolerance10)
    return false;
  if (f.rValue != 0.0F) {
    const double value = isGuideTarget(m_target) ? guideEstimate(item) * m_factor : w.rValue;
    if (!FloatNear(static_cast<float>(value), f.rValue, m_valueRange)) return false;
  }
  if (perBottle() && !CellarIsBottleMatch(item, m_filter)) return false;
  return true;
}

void SearchWalk::complete(TCellar &item, int recordNumber) const {
  if (isGuideTarget(m_target)) {
    item.Wine.rValue = static_cast<float>(RefEstimateShownValue(item));
    item.Data.sCountryCode = Guide().sCountry;
    item.wRecordNumber = 0;
  } else if (m_target == kSearchCellar) {
    item.wRecordNumber = static_cast<int16_t>(recordNumber);
  }
  item.Data.bFlags = m_filter.Data.bFlags;
}

bool SearchWalk::handOut(TCellar &&match, int recordNumber) {
  TSearchState &s = SearchState();
  // A caller's MaxCount is the number of matches it wants, no more.
  if (m_maxCount != 0 && s.MatchesHandedOut >= m_maxCount) {
    s.SubItemIndex = 0;
    s.SubItemCount = 0;
    return false;
  }
  if (m_target != kSearchLogfile) ++s.MatchesHandedOut;
  if (Hub().MainDisplayRunning) {
    const int bottles = isGuideTarget(m_target) ? 1 : match.Data.nwStock;
    s.DisplayBottles += bottles;
    s.DisplayValue += match.Wine.rValue * static_cast<float>(bottles);
  }
  if (m_target == kSearchCellar) s.LastCallbackRecord = recordNumber;
  m_record = std::move(match);
  if (m_callback) m_callback();
  if (++m_handedHere == kPumpAfterMatches) UtilProcessMessages();
  return true;
}

void SearchWalk::addToAverages(const TCellar &match) {
  const TWinedata &w = match.Wine;
  if (!isNoYear(w.iVintage) && !isNoYear(w.iPeak) && w.iVintage < w.iPeak) {
    m_peakSum += w.iPeak - w.iVintage;
    ++m_peakCount;
  }
  if (w.bMerit != 0) {
    m_meritSum += w.bMerit;
    ++m_meritCount;
  }
  if (w.iMeritPoints != 0) {
    m_pointsSum += RatingScaleToPoints(w.iMeritPoints, w.bMerit);
    ++m_pointsCount;
  }
  const double value = guideEstimate(match);
  if (value != 0.0) {
    m_valueSum += value;
    ++m_valueCount;
  }
}

void SearchWalk::writeAverages() {
  const auto average = [](double sum, int count) {
    return count >= 2 ? roundHalfEven(sum / count) : 0;
  };
  TWinedata &f = m_filter.Wine;
  f.rValue = static_cast<float>(average(m_valueSum, m_valueCount));
  f.iMeritPoints = static_cast<int8_t>(std::clamp(average(m_meritSum, m_meritCount), 0, 127));
  f.bMerit = static_cast<uint8_t>(std::clamp(average(m_pointsSum, m_pointsCount), 0, 255));
  f.iPeak =
      m_peakCount >= 2
          ? static_cast<int8_t>(std::clamp(average(m_peakSum, m_peakCount), kFirstYearCode, 127))
          : int8_t{kNoYear};
  TSearchState &s = SearchState();
  s.AverageValueCount = m_valueCount;
  s.AverageMeritCount = m_meritCount;
  s.AveragePointsCount = m_pointsCount;
  s.AveragePeakCount = m_peakCount;
}

int SearchWalk::run() {
  TSearchState &s = SearchState();
  const TWineStrings &names = m_filter.Wine.Names;
  LogLine("-> CellarAccessDoTheSearch " + names.sWinery + " " + names.sLabel + " " +
          names.sVariety);
  encodeFilterNames(m_filter);
  m_vintageAsked = false;
  m_valueRange = filterValueRange();
  m_factor = exchangeFactor();
  if (!openSource()) return 0;

  if (m_callback && m_target != kSearchAverage) {
    const int page = Ini().IniPage;
    if (page >= 0 && page < kSearchFilterSlots) s.PageFilters[page] = m_filter;
  }
  if (m_callback && m_target != kSearchCellar &&
      (!names.sWinery.empty() || !names.sLabel.empty())) {
    // Every vintage of a wine found by its names is listed.
    TWinedata &f = m_filter.Wine;
    f.rValue = 0.0F;
    f.iMeritPoints = 0;
    f.iPeak = kNoYear;
    f.iAlcohol10 = 0;
    m_vintageAsked = !isNoYear(f.iVintage);
    f.iVintage = kNoYear;
  }
  s.AverageValueCount = s.AverageMeritCount = s.AveragePointsCount = s.AveragePeakCount = 0;
  m_record = BlankRecord();

  const TWinedata &f = m_filter.Wine;
  if (m_callback && isNoYear(f.iVintage) && isNoYear(f.iPeak) && f.iMeritPoints == 0 &&
      f.iAlcohol10 == 0)
    m_vintagesPerWine = std::min(m_vintagesPerWine, std::max(1, Ini().IniMaxVintages));

  int position = 1;
  int resumeSubItem = -1;
  if (m_startIndex > 0) {
    // StartIndex is an item number (see loadItem): under the visiting order
    // the walk goes on from the place that holds that record.
    int startPosition = m_startIndex;
    if (m_target == kSearchCellar && m_useAccessOrder) {
      const auto &order = AccessSortOrder().Order;
      startPosition = m_last + 1;
      for (int i = 1; i <= std::min(m_last, kAccessOrderEntries); ++i)
        if (order[static_cast<size_t>(i)] == m_startIndex) {
          startPosition = i;
          break;
        }
    }
    if (isGuideTarget(m_target) && m_startIndex > m_last) {
      LogLine("  --  Access DONT start search, NOT fWineIndexOK");
      return 0;
    }
    const bool subItemsLeft = s.LastFoundPosition == m_startIndex && s.SubItemIndex > 0 &&
                              s.SubItemIndex < s.SubItemCount;
    if (subItemsLeft) {
      position = startPosition;
      resumeSubItem = s.SubItemIndex;
    } else {
      position = startPosition + 1;
    }
  } else {
    resetSearchState(m_filter);
  }
  s.SubItemIndex = 0;
  s.SubItemCount = 0;
  LogLine(std::string("  --  ") + targetLogName(m_target));
  UtilProcessMessages();

  const bool oneMatch = !m_callback && m_target != kSearchAverage;
  int result = 0;
  bool matched = false;
  bool stop = false;
  for (; position <= m_last && !stop; ++position) {
    if (position == kPumpAtPosition) UtilProcessMessages();
    TCellar item;
    int recordNumber = 0;
    if (!loadItem(position, item, recordNumber)) break;
    s.LastRecordRead = recordNumber;
    const bool resumed = resumeSubItem >= 0;
    if (m_target == kSearchReference && !matched && !names.sWinery.empty() &&
        outsideFilterWinery(item)) {
      // Guide wines are grouped by winery: skip the rest of this one.
      const int next = RefNextWineryIndex(position);
      if (next <= position) break;
      position = next - 1;
      resumeSubItem = -1;
      continue;
    }
    if (itemPasses(item, recordNumber, resumed)) {
      const int count = subItemCount(item);
      for (int j = resumed ? resumeSubItem : firstSubItem(count); j < count; ++j) {
        // The last sub-item takes the item itself: a record is not copied
        // once more for each wine of a list.
        TCellar sub = j + 1 == count ? std::move(item) : item;
        loadSubItem(sub, j);
        if (subItemPasses(sub)) {
          complete(sub, recordNumber);
          if (oneMatch) {
            m_record = sub;
            s.SubItemIndex = j + 1 < count ? j + 1 : 0;
            s.SubItemCount = count;
            return recordNumber;
          }
          matched = true;
          if (m_target == kSearchAverage) {
            addToAverages(sub);
            result = recordNumber;
            if (m_maxCount != 0 && ++m_averaged >= m_maxCount) stop = true;
          } else if (handOut(std::move(sub), recordNumber)) {
            result = recordNumber;
            // Enough matches: visit no further wines.
            if (m_maxCount != 0 && s.MatchesHandedOut >= m_maxCount) stop = true;
          } else {
            stop = true;
          }
        }
        if (stop || aborted()) {
          stop = true;
          break;
        }
      }
    }
    resumeSubItem = -1;
    if (aborted()) break;
  }
  if (m_target == kSearchAverage) writeAverages();
  return matched ? result : 0;
}

// The guide position after which a guide search by the filter's names starts;
// found is false when the filter names a winery that no list holds.
int guideStartPosition(TWineFilter &filter, bool &found) {
  found = true;
  const uint32_t id = filter.Wine.TapvelID();
  if (id != 0) {
    const int n = RefIndexOfTapvelID(static_cast<int>(id));
    if (n > 0) return n - 1;
  }
  const std::string &winery = filter.Wine.Names.sWinery;
  if (winery.empty()) return 0;
  const TStringList &wineries = IniRefWineries().sWineryName();
  const auto firstHolding = [&](const TStringList &list) {
    for (int i = 1; i < list.Count(); ++i)
      if (StrContainsText(winery, list[i])) return i;
    return -1;
  };
  int wineryNumber = RefWineryKnown(winery) ? RefWineryNumberOf(winery) : -1;
  const bool exact = wineryNumber > 0;
  if (!exact) wineryNumber = firstHolding(wineries);
  const int wineryStart = wineryNumber > 0 ? RefIndexOfWineryNumber(wineryNumber) : -1;

  int labelStart = -1;
  if (filter.Wine.Names.sLabel.empty() && !exact) {
    const TStringList &labels = Guide().labels;
    int label = labels.IndexOf(winery);
    if (label <= 0) label = firstHolding(labels);
    if (label > 0) {
      const int wines = GuideWineCount();
      for (int i = 1; i <= wines; ++i)
        if (Guide().amWine[static_cast<size_t>(i)].LabelNumber() == label) {
          labelStart = i;
          break;
        }
    }
  }
  int start = -1;
  for (int candidate : {wineryStart, labelStart})
    if (candidate > 0 && (start < 0 || candidate < start)) start = candidate;
  found = start > 0;
  return found ? start - 1 : 0;
}

}  // namespace

TSearchState &SearchState() {
  static TSearchState state;
  return state;
}

void ResetSearchState() { SearchState() = TSearchState{}; }

TPageFiltersKept::TPageFiltersKept() : m_kept(std::to_array(SearchState().PageFilters)) {}

TPageFiltersKept::~TPageFiltersKept() {
  std::copy(m_kept.begin(), m_kept.end(), std::begin(SearchState().PageFilters));
}

namespace {

// A finder starts its walk afresh, but each page keeps the filter it was
// listed by: the page lists again from it.
void freshWalk() {
  const TPageFiltersKept kept;
  ResetSearchState();
}

}  // namespace

int CellarSearchNext(const std::string &cellarFile, TCellar &record,
                     const TSearchCallback &callback, TWineFilter &filter, int startIndex,
                     int maxCount, int vintagesPerWine, int target, bool criteriaFlag) {
  TSearchState &s = SearchState();
  THub &hub = Hub();
  // A display being replaced calls again and again: let those calls do nothing.
  if (hub.MainDisplayInterrupt && ++s.ThrottleCount % kThrottleEvery != 0) return 0;
  s.ThrottleCount = 0;
  struct Running {
    Running() { Hub().MainSearchRunning = true; }
    ~Running() {
      Hub().MainSearchRunning = false;
      MainFlushDisplayRequest();
    }
  } running;

  startIndex = std::max(0, startIndex);
  CellarClearFoodMatchCache();
  encodeFilterNames(filter);
  record = BlankRecord();

  if (target == kSearchReference && GuideWineCount() > 0 && startIndex == 0) {
    resetSearchState(filter);
    if (filter.Wine.Names.sWinery.empty()) filter.Wine.bMerit = 0;
    bool found = true;
    startIndex = guideStartPosition(filter, found);
    if (!found) return 0;
  }

  filter.iSearchPosition = s.LastFoundPosition;
  filter.iHitCount = static_cast<int8_t>(s.ResumeCount);
  const int result = SearchWalk(cellarFile, record, callback, filter, startIndex, maxCount,
                                vintagesPerWine, target, criteriaFlag)
                         .run();
  if (result > 0) {
    if (result == s.LastFoundPosition) {
      if (s.ResumeCount >= kSearchMaxResumeCount) UtilProcessMessages();
      s.ResumeCount = std::min(s.ResumeCount + 1, kSearchMaxResumeCount);
    } else {
      s.ResumeCount = 1;
    }
    s.LastFoundPosition = result;
  } else {
    s.ResumeCount = 0;
    s.LastFoundPosition = 0;
    record = BlankRecord();
  }
  filter.iSearchPosition = s.LastFoundPosition;
  filter.iHitCount = static_cast<int8_t>(s.ResumeCount);
  return result;
}

void CellarSearchAbortIfRunning() {
  if (Hub().MainSearchRunning) Hub().MainDisplayInterrupt = true;
}

namespace {

// A look-up of one wine is no display. A display request left standing while
// no display or search runs (it is answered by the next page display) must not
// make it find nothing: the first-run sample cellar came out empty that way.
// The request itself stays for the display it asks for.
class TStandingRequestLifted {
 public:
  explicit TStandingRequestLifted(bool lookUp) {
    THub &hub = Hub();
    m_lifted =
        lookUp && hub.MainDisplayInterrupt && !hub.MainDisplayRunning && !hub.MainSearchRunning;
    if (m_lifted) hub.MainDisplayInterrupt = false;
  }
  ~TStandingRequestLifted() {
    if (m_lifted) Hub().MainDisplayInterrupt = true;
  }
  TStandingRequestLifted(const TStandingRequestLifted &) = delete;
  TStandingRequestLifted &operator=(const TStandingRequestLifted &) = delete;

 private:
  bool m_lifted = false;
};

}  // namespace

int CellarFindWine(const std::string &cellarFile, TCellar &record, const TSearchCallback &callback,
                   TWineFilter &filter, int startIndex, int count, int vintagesPerWine,
                   int target) {
  record = BlankRecord();
  if (MainIsClosing()) return 0;
  const TStandingRequestLifted lifted(!callback);
  encodeFilterNames(filter);
  const TWineStrings &names = filter.Wine.Names;
  int start = std::max(0, startIndex);
  int maxCount = count;
  if (callback) {
    maxCount = start + count;
  } else {
    filter.Wine.rValue = 0.0F;
    const TCellarData &d = filter.Data;
    if (!hasNames(names) && names.sRegion.empty() && d.sBarcode.empty() && d.sSKU.empty() &&
        d.sFirstTag.empty())
      return 0;
    if (target == kSearchReference) {
      const bool wineryKnown = names.sWinery.empty() || RefWineryKnown(names.sWinery) ||
                               Guide().labels.IndexOf(names.sWinery) >= 0;
      const bool labelKnown = names.sLabel.empty() || Guide().labels.IndexOf(names.sLabel) >= 0;
      const bool varietyKnown =
          names.sVariety.empty() || Guide().varietals.IndexOf(names.sVariety) >= 0;
      if (!wineryKnown || !labelKnown || !varietyKnown) return 0;
      const uint32_t id = filter.Wine.TapvelID();
      const int byId = id != 0 ? RefIndexOfTapvelID(static_cast<int>(id)) : -1;
      start = byId > 0 ? byId - 1 : RefFirstIndexOfInitial(names.sWinery);
    }
  }
  freshWalk();
  resetSearchState(filter);
  if (target == kSearchCellar && !CellarStore().IsOpen && cellarFile.empty()) return 0;

  int position = CellarSearchNext(cellarFile, record, callback, filter, start, maxCount,
                                  vintagesPerWine, target);
  if (callback) return position;
  const TWinedata &f = filter.Wine;
  while (position > 0) {
    const TWinedata &w = record.Wine;
    const bool same =
        StrSameText(w.Names.sWinery, f.Names.sWinery) &&
        StrSameText(w.Names.sLabel, f.Names.sLabel) &&
        (f.Names.sVariety.empty() || StrSameText(w.Names.sVariety, f.Names.sVariety)) &&
        (target != kSearchCellar || w.iVintage == f.iVintage);
    if (same) return position;
    position = CellarSearchNext(cellarFile, record, callback, filter, position, maxCount,
                                vintagesPerWine, target);
  }
  record = BlankRecord();
  return 0;
}

int CellarSearchBarcode(const std::string &cellarFile, TCellar &record, int target,
                        int vintagesPerWine, TWineFilter &filter) {
  record = BlankRecord();
  if (MainIsClosing()) return 0;
  const std::string barcode = StrStripLeadingZeros(trimBlanks(filter.Data.sBarcode));
  if (barcode.empty()) return 0;
  // The search tests containment: look for the code without its zeros.
  filter.Data.sBarcode = barcode;
  freshWalk();
  int position = 0;
  do {
    position =
        CellarSearchNext(cellarFile, record, nullptr, filter, position, 0, vintagesPerWine, target);
    if (position <= 0) break;
    for (const std::string &entry : CsvSplit(record.Data.sBarcode)) {
      if (StrStripLeadingZeros(trimBlanks(entry)) == barcode) {
        record.Data.sBarcode = std::string(trimBlanks(entry));
        return position;
      }
    }
  } while (!aborted());
  record = BlankRecord();
  return 0;
}

int CellarFindBarcode(const std::string &cellarFile, TCellar &record, const std::string &barcode) {
  record = BlankRecord();
  TWineFilter filter = BlankFilter();
  filter.Data.sBarcode = barcode;
  filter.Data.nwStock = 0;
  TWineFilter work = filter;
  int position = 0;
  if (CellarStore().IsOpen || !cellarFile.empty())
    position = CellarSearchBarcode(cellarFile, record, kSearchCellar, kSearchAll, work);
  if (position > 0) return position;

  const std::string alternate =
      Ini().inisAlternateCellar.empty()
          ? std::string()
          : FileDefaultPath(Ini().inisAlternateCellar, IOCellarDefaultFolder());
  const std::string openCellar = CellarStore().sCellarFileName;
  if (!alternate.empty() && alternate != openCellar && alternate != cellarFile &&
      FileExistsNonEmpty(alternate)) {
    // The alternate cellar is searched through the store, which can hold one
    // cellar only: the user's cellar is opened again afterwards, so that a
    // scan never leaves another cellar open in its place.
    work = filter;
    TCellar found = BlankRecord();
    position = CellarSearchBarcode(alternate, found, kSearchCellar, 1, work);
    if (!openCellar.empty()) {
      IOCellarEnsureOpen(openCellar);
    } else if (CellarStore().IsOpen) {
      IOCellarClose();
    }
    if (position > 0) {
      record = found;
      return position;
    }
  }
  work = filter;
  return CellarSearchBarcode({}, record, kSearchReference, 1, work);
}

int RefFindWineWithBarcode(const std::string &cellarFile, TCellar &record,
                           const std::string &barcode) {
  TWineFilter filter = BlankFilter();
  filter.Wine.Names = record.Wine.Names;
  filter.Wine.iVintage = record.Wine.iVintage;
  filter.Wine.iVintageCopy = record.Wine.iVintage;
  TCellar found = BlankRecord();
  TWineFilter first = filter;
  if (CellarFindWine(cellarFile, found, nullptr, first, 0, 1, 1, kSearchReference) > 0) {
    const std::string code = StrStripLeadingZeros(trimBlanks(barcode));
    const TStringList codes = CsvSplit(found.Data.sBarcode);
    for (int i = 1; i < codes.Count(); ++i)
      if (StrStripLeadingZeros(trimBlanks(codes[i])) == code) {
        // A code after the first belongs to the wine, not to one vintage.
        filter.Wine.iVintage = kNoYear;
        filter.Wine.iVintageCopy = kNoYear;
        break;
      }
  }
  found = BlankRecord();
  const int position =
      CellarFindWine(cellarFile, found, nullptr, filter, 0, 1, kSearchAll, kSearchReference);
  if (position > 0) {
    record.Wine = found.Wine;
    record.Data.sBarcode = StrEncode(barcode);
  }
  return position;
}

int CellarFindTag(TCellar &record, int target, int vintagesPerWine, TWineFilter &filter) {
  record = BlankRecord();
  const std::string tag = StrStripLeadingZeros(trimBlanks(filter.Data.sFirstTag));
  if (tag.empty()) return 0;
  filter.Data.sFirstTag = tag;
  freshWalk();
  int position = 0;
  do {
    position = CellarSearchNext({}, record, nullptr, filter, position, 0, vintagesPerWine, target);
    if (position <= 0) break;
    const TStringList tags = CellarSplitBottleList(record.Data.sTags);
    for (int i = 0; i < tags.Count(); ++i) {
      if (TagSameTag(tags[i], tag)) {
        record.Data.sFirstTag = std::string(trimBlanks(tags[i]));
        record.Data.wAccessBottleIndex = static_cast<uint16_t>(i);
        return position;
      }
    }
  } while (!aborted());
  record = BlankRecord();
  return 0;
}

namespace {

// How many wines ahead the walk asks for what it reads of each wine.
constexpr int kPrefetchWines = 8;
// The find walk on the store's busy stack, for crash notes.
constexpr int kFindWalkCallId = 3142;

// Steps from index towards the first or the last record to the first stocked
// record that passes the filter. The search starts beyond the current record,
// never on it: at either end of the cellar it finds nothing, so that a caller
// stepping "until there is no more" ends there.
bool findStockedMatch(TCellar &record, int &index, const TWineFilter &filter, int step) {
  if (!IOCellarEnsureOpen({})) return false;
  // One store routine for the whole walk, as the wines' reads are.
  TCellarBusyScope busy(kFindWalkCallId);
  const int count = IOCellarRecordCount();
  CellarClearFoodMatchCache();
  const int first = step > 0 ? std::max(index + 1, 1) : std::min(index - 1, count);
  // One record serves the whole walk: each read fills the texts it already
  // holds, so no wine costs a fresh record. A filter that needs no notes, log
  // or bottle lists tests brief reads, and only the wine found is read whole.
  TCellar candidate;
  const bool brief = CellarFilterReadsNoLongText(filter);
  // Only what the test reads of a wine is asked for ahead: a large cellar's
  // records do not fit the processor's caches, so the walk would wait for
  // memory most of the time.
  const size_t reach = brief ? CellarFilterRecordReach(filter) : 0;
  // Such a filter tests a wine's kept record where it lies, so the walk copies
  // no record but the one found.
  const std::function<bool(TCellar &)> keptTest = [&filter](TCellar &kept) {
    return kept.Data.nwStock != 0 && CellarIsFilterMatch(kept, filter, false, false, false, false);
  };
  for (int i = first; i >= 1 && i <= count; i += step) {
    if (brief) {
      IOCellarPrefetchParsedLine(i + 2 * kPrefetchWines * step, false, reach);
      IOCellarPrefetchParsedLine(i + kPrefetchWines * step, true, reach);
    }
    if (const std::optional<bool> keptMatch =
            brief ? IOCellarTestKeptRecord(i, keptTest) : std::nullopt) {
      if (!*keptMatch) continue;
      index = i;
      IOCellarReadRecord({}, record, i);
      return true;
    }
    if (!(brief ? IOCellarReadRecordBrief({}, candidate, i) : IOCellarReadRecord({}, candidate, i)))
      break;
    if (candidate.Data.nwStock == 0) continue;
    // A test without stripping changes nothing but the bottle index, and the
    // record found keeps the index it was read with.
    const uint16_t bottle = candidate.Data.wAccessBottleIndex;
    const bool match = CellarIsFilterMatch(candidate, filter, false, false, false, false);
    candidate.Data.wAccessBottleIndex = bottle;
    if (match) {
      index = i;
      if (brief) {
        IOCellarReadRecord({}, record, i);
      } else {
        record = std::move(candidate);
      }
      return true;
    }
  }
  index = std::max(index, 1);
  IOCellarReadRecord({}, record, index);
  return false;
}

}  // namespace

bool CellarFindNextMatch(TCellar &record, int &index, const TWineFilter &filter) {
  return findStockedMatch(record, index, filter, 1);
}

bool CellarFindPreviousMatch(TCellar &record, int &index, const TWineFilter &filter) {
  return findStockedMatch(record, index, filter, -1);
}

void InstallSearchEngineHooks() {
  CellarFieldNeighbours().findWine = [](std::string_view cellarFile, TCellar &record, int scope,
                                        const TWineFilter &filter) {
    TWineFilter work = filter;
    const int vintages = scope == kSearchReference ? 1 : kSearchAll;
    return CellarFindWine(std::string(cellarFile), record, nullptr, work, 0, 1, vintages, scope);
  };
  RefSetGuideWineSearch([](const TCellar &wine) {
    TWineFilter filter = BlankFilter();
    filter.Wine.Names = wine.Wine.Names;
    TCellar found;
    return CellarSearchNext({}, found, nullptr, filter, 0, 0, 1, kSearchReference) > 0;
  });
}
