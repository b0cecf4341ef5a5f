#include "core/commands/search_average.h"

#include <algorithm>

#include "core/commands/search_engine.h"

namespace {

constexpr int8_t kNoYear = -127;

bool isNoYear(int code) { return code < -125; }

struct Averages {
  int8_t best = kNoYear;
  int merit = 0;
  double value = 0.0;
  int count = 0;
};

// One averaging walk over the whole guide; the averages come back in the filter.
Averages averageOver(TWineFilter &work) {
  TCellar scratch;
  CellarSearchNext({}, scratch, nullptr, work, 0, 0, kSearchAll, kSearchAverage);
  const TSearchState &s = SearchState();
  Averages a;
  a.best = work.Wine.iPeak;
  a.merit = work.Wine.bMerit != 0 ? work.Wine.bMerit : work.Wine.iMeritPoints;
  a.value = work.Wine.rValue;
  a.count = std::min(
      {s.AverageValueCount, s.AverageMeritCount, s.AveragePointsCount, s.AveragePeakCount});
  return a;
}

}  // namespace

int RefSearchAverage(const TWineFilter &filter, int8_t &bestCode, int &merit, bool exact,
                     double &value) {
  TWineFilter work = filter;
  work.Wine.iPeak = kNoYear;
  work.Wine.iMeritPoints = 0;
  work.Wine.rValue = 0.0F;
  Averages a = averageOver(work);
  if (!exact && isNoYear(a.best)) {
    // Nothing for this vintage: every vintage of the matching wines.
    work.Wine.iVintage = kNoYear;
    work.Wine.iVintageCopy = kNoYear;
    work.Wine.iMeritPoints = 0;
    work.Wine.rValue = 0.0F;
    // The first walk left its averages in the filter; the minimum merit of
    // the caller's filter applies again.
    work.Wine.bMerit = filter.Wine.bMerit;
    work.Wine.iPeak = kNoYear;
    a = averageOver(work);
  }
  bestCode = a.best;
  if (!isNoYear(a.best) && !isNoYear(filter.Wine.iVintage))
    bestCode = static_cast<int8_t>(std::clamp(a.best + filter.Wine.iVintage, -125, 127));
  merit = a.merit;
  value = a.value;
  return a.count;
}
