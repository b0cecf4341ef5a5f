/*
 * Carries wine data between cellar records and the guide: it builds search filters from records,
 * recomputes stored wine values, refills a record after a change of vintage, and looks up guide
 * notes. A record becomes a filter, the filter finds a cellar or guide wine, and what that wine
 * holds goes back into the record or to the caller. Searches answer a position, and 0 or less
 * means nothing was found. The loaded guide is shared state: the notes lookup can switch it to
 * another country and does not switch it back.
 */
#include "core/commands/cellar_guide_values.h"

#include "core/commands/search_average.h"
#include "core/commands/search_engine.h"
#include "core/guide/country_switch.h"
#include "core/guide/guide_load.h"
#include "core/guide/guide_lookup.h"
#include "core/guide/guide_values.h"
#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/model/guide_interface.h"
#include "core/storage/cellar_store.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/number_routines.h"
#include "core/text/run_log.h"
#include "core/text/system_utils.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"

namespace {

constexpr int8_t kNoYear = -127;
// The progress job of the value recomputation.
constexpr int kComputeValuesJob = 14;

// Every code below -125 counts as no year, so both -127 and -126 do, while -125 is still taken as
// a year.
bool isNoYear(int code) { return code < -125; }

// An empty code is refused first, because a blank entry in the country list would otherwise match
// it. Only the list's entries are trimmed here, so callers pass a code that is already trimmed.
bool isListedCountry(const std::string &code) {
  if (code.empty()) return false;
  for (const std::string &listed : Ini().inisCountryCode)
    if (AnsiSameText(trimmed(listed), code)) return true;
  return false;
}

double storedEstimate(const TCellar &wine, bool estimate) {
  return RefEstimateWineValue(wine.Wine.GuideBlock(), RefVintageOfRecord(wine),
                              Ini().IniValueFactors, estimate);
}

// The first guide wine of the filter's winery (the winery's name compared
// whole); 0 when the guide has none.
int guideWineOfWinery(TWineFilter &filter, TCellar &wine) {
  // The search state is reset once, before the loop. Each further call resumes from the last
  // position, so hits from other wineries are passed over instead of being found again.
  ResetSearchState();
  int position = 0;
  do {
    position = CellarSearchNext({}, wine, nullptr, filter, position, 0, 1, kSearchReference);
  } while (position > 0 && !StrSameText(wine.Wine.Names.sWinery, filter.Wine.Names.sWinery));
  return position;
}

}  // namespace

TWineFilter IOCellarFilterFromNames(const TCellar &record) {
  TWineFilter filter = BlankFilter();
  filter.Wine.Names = record.Wine.Names;
  return filter;
}

TWineFilter IOCellarFilterFromRecord(const TCellar &record) {
  TWineFilter filter = IOCellarFilterFromNames(record);
  filter.Wine.iVintage = record.Wine.iVintage;
  // The copy is taken from iVintage, not from the record's own iVintageCopy, so the filter's two
  // vintage fields agree.
  filter.Wine.iVintageCopy = record.Wine.iVintage;
  filter.Wine.bWineType = record.Wine.bWineType;
  filter.Data.asUserField = record.Data.asUserField;
  return filter;
}

// Adds the ratings, value, stock, price, tag and rack fields to the narrower filter. The vintage
// copy, wine type and user fields come from IOCellarFilterFromRecord.
TWineFilter IOCellarFilterFromRecordFull(const TCellar &record) {
  TWineFilter filter = IOCellarFilterFromRecord(record);
  const TWinedata &w = record.Wine;
  const TCellarData &d = record.Data;
  filter.Wine.iVintage = w.iVintage;
  filter.Wine.iPeak = w.iPeak;
  filter.Wine.iMeritPoints = w.iMeritPoints;
  filter.Wine.iAlcohol10 = w.iAlcohol10;
  filter.Wine.bConsensusRating = w.bConsensusRating;
  filter.Wine.bMerit2 = static_cast<uint8_t>(w.iMeritPoints);
  filter.Wine.rValue = w.rValue;
  filter.Data.nwStock = d.nwStock;
  filter.Data.rPrice = d.rPrice;
  filter.Data.rActualCost = d.rActualCost;
  filter.Data.sFirstTag = d.sFirstTag;
  filter.Data.sBarcode = d.sBarcode;
  filter.Data.sSKU = d.sSKU;
  filter.Data.sRackNames = d.sRackNames;
  filter.Data.sRackCols = d.sRackCols;
  filter.Data.sRackRows = d.sRackRows;
  return filter;
}

void IOCellarComputeWineValues() {
  const TCellarGuideValuesNeighbours &window = CellarGuideValuesNeighbours();
  // Pending edits go out first, so that the loop reads records that already include them.
  IOCellarFlushDirtyRecord();
  const int count = IOCellarRecordCount();
  if (window.progressStart)
    window.progressStart(kComputeValuesJob, 1, count, "Computing", "Computing Wine Values");
  for (int i = 1; i <= count; ++i) {
    if (window.progressStep) window.progressStep(kComputeValuesJob, i);
    UtilProcessMessages();
    TCellar record;
    // A failed read ends the whole run, not just this record. Records already rewritten keep their
    // new values, and the progress job is still closed below.
    if (!IOCellarReadRecord({}, record, i)) break;
    const double estimate = storedEstimate(record, true);
    // Records whose stored value already equals the estimate are left alone, so only changed ones
    // are rewritten and flushed.
    if (estimate == StrToFloatTolerant(CellarGetField(record, xID2005Value, 0))) continue;
    CellarSetField(record, xID2005Value, 0, StrFromFloat(estimate));
    IOCellarRewriteRecord({}, record, i);
    IOCellarFlushDirtyRecord();
  }
  if (window.progressEnd) window.progressEnd(kComputeValuesJob);
}

// Looks for the wine with the new vintage in the cellar first and copies its ratings, peak and
// value. Without such a wine, or without a year, the peak and value come from the guide and its
// averages. The drinking window is derived last because it depends on both.
void IOCellarSetVintageAndEstimate(const std::string &cellarFile, TCellar &record,
                                   int8_t vintageCode) {
  TWinedata &w = record.Wine;
  w.iVintage = vintageCode;
  w.iVintageCopy = vintageCode;
  // Built after the new vintage is stored in the record, so the cellar search looks for the new
  // year, not the old one.
  TWineFilter filter = IOCellarFilterFromRecord(record);
  // Copied before the other filter's vintage is blanked below: the averages still go by the new
  // vintage, while the guide lookup by name ignores it.
  TWineFilter averageFilter = filter;

  bool found = false;
  if (!isNoYear(vintageCode)) {
    TCellar same;
    if (CellarFindWine(cellarFile, same, nullptr, filter, 0, 1, kSearchAll, kSearchCellar) > 0) {
      found = true;
      w.iVintage = same.Wine.iVintage;
      w.iVintageCopy = same.Wine.iVintageCopy;
      w.iPeak = same.Wine.iPeak;
      w.iMeritPoints = same.Wine.iMeritPoints;
      w.iAlcohol10 = same.Wine.iAlcohol10;
      w.bConsensusRating = same.Wine.bConsensusRating;
      w.rValue = static_cast<float>(storedEstimate(same, false));
    }
  }
  if (!found) {
    filter.Wine.iVintage = kNoYear;
    filter.Wine.iVintageCopy = kNoYear;
    TCellar guideWine;
    const int n = RefIndexOfNames(guideWine, filter);

    // The guide's averages for the variety and region; over the whole variety
    // when too few wines of the region say anything.
    averageFilter.Wine.Names.sWinery.clear();
    averageFilter.Wine.Names.sLabel.clear();
    int8_t peak = kNoYear;
    int merit = 0;
    double value = 0.0;
    if (RefSearchAverage(averageFilter, peak, merit, false, value) <= 1) {
      averageFilter.Wine.Names.sRegion.clear();
      RefSearchAverage(averageFilter, peak, merit, false, value);
    }

    const float guideValue = guideWine.Wine.rValue;
    // With no guide wine the average becomes the value and the record's peak stays as it was.
    if (n <= 0) {
      w.rValue = static_cast<float>(value);
    } else if (isNoYear(guideWine.Wine.iVintage) || !isNoYear(guideWine.Wine.iPeak)) {
      w.iPeak = peak;
      w.rValue = guideValue;
    } else {
      // The guide wine has a vintage but no peak, so its value counts only when above zero. With a
      // guide value of 0 the record keeps the value it had; the branch above would have stored the
      // 0.
      w.iPeak = peak;
      if (guideValue > 0.0F) w.rValue = guideValue;
    }
  }

  // The drinking window follows the new vintage and peak.
  CellarSetField(record, xID2005TasteNext, 0, "");
  CellarSetField(record, xID2005HoldUntil, 0, "");
  CellarSetField(record, xID2005DrinkBy, 0, "");
  // All three stored dates are blank by now, and all three estimates are read before any is
  // stored, so no estimate can pick up an old or a just-written date.
  const std::string tasteNext = CellarGetField(record, xIDEst_TasteNext, 0);
  const std::string holdUntil = CellarGetField(record, xIDEst_HoldTil, 0);
  const std::string drinkBy = CellarGetField(record, xIDEst_DrinkBy, 0);
  CellarSetField(record, xID2005TasteNext, 0, tasteNext);
  CellarSetField(record, xID2005HoldUntil, 0, holdUntil);
  CellarSetField(record, xID2005DrinkBy, 0, drinkBy);
}

// Tries the guide with the filter's names, then with normalised names and no region, then with the
// winery alone. The caller's filter is changed on the way: its vintage, peak and ratings are
// blanked, and its names may be replaced or cleared.
std::string LoadWinemakerNotes(const TCellar &record, TWineFilter &filter) {
  TCellar cellarWine;
  const bool inCellar = CellarStore().IsOpen && CellarFindWine({}, cellarWine, nullptr, filter, 0,
                                                               1, kSearchAll, kSearchCellar) > 0;
  // The cellar's wine serves only to settle the country; the guide lookups go by the filter.
  const TCellar &wine = inCellar ? cellarWine : record;

  std::string country = IniCountryTextPrefix(trimmed(wine.Wine.Names.sRegion));
  // The region's prefix decides the country when it is a listed one; otherwise the record's
  // country code does. If that is not listed either, the guide already loaded is searched.
  if (!isListedCountry(country)) country = trimmed(wine.Data.sCountryCode);
  if (!AnsiSameText(country, Guide().sCountry)) {
    // A country without an installed guide has no notes: the guide loaded in
    // its place would give another wine's.
    if (isListedCountry(country) && !IniCheckCountryGuide(country)) return {};
    LogLine("> LoadWinemakerNotes");
    if (isListedCountry(country)) RefInitData(country);
    LogLine("< LoadWinemakerNotes");
  }

  TWinedata &f = filter.Wine;
  f.iVintage = kNoYear;
  f.iVintageCopy = kNoYear;
  f.iPeak = kNoYear;
  f.iMeritPoints = 0;
  f.iAlcohol10 = 0;
  f.bConsensusRating = 0;
  TCellar guideWine;
  int n = RefIndexOfNames(guideWine, filter);
  if (n <= 0) {
    // The names are normalised in a scratch record, so neither the given record nor the cellar
    // wine changes. The normalised winery also serves the winery-only search further down.
    TCellar names = BlankRecord();
    names.Wine.Names = f.Names;
    RefNormaliseWineNames(names, true);
    f.Names.sWinery = names.Wine.Names.sWinery;
    f.Names.sLabel = names.Wine.Names.sLabel;
    f.Names.sVariety = names.Wine.Names.sVariety;
    f.Names.sRegion.clear();
    f.bWineType = kAnyWineType;
    n = RefIndexOfNames(guideWine, filter);
  }
  if (n > 0) return MainRefWineNotes(n);

  f.Names.sLabel.clear();
  f.Names.sVariety.clear();
  f.Names.sRegion.clear();
  f.bWineType = 0;
  // A blank winery would leave the last search nothing to go by.
  if (f.Names.sWinery.empty() || MainIsClosing()) return {};
  // Any guide wine of the same winery carries the winery's notes. (A search
  // for the exact names would ask for a guide wine without a label and
  // variety, which the guide rarely holds.)
  TCellar sameWinery;
  if (guideWineOfWinery(filter, sameWinery) <= 0) return {};
  return CellarGetField(sameWinery, xIDWineryNotes, 0);
}

// Answers the first notes that are not blank, in the order wine, winery, general. Blanks are
// trimmed only for the test; the text is returned as stored.
std::string MainRefWineNotes(int guideWine) {
  if (guideWine <= 0) return {};
  TCellar wine;
  ID2Record(guideWine, 0, wine);
  for (int xID : {xIDWineNotes, xIDWineryNotes, xIDNotes}) {
    std::string notes = CellarGetField(wine, xID, 0);
    if (!trimBlanks(notes).empty()) return notes;
  }
  return {};
}

// One set of hooks for the whole run. A progress hook left unset is skipped by the recomputation,
// which then runs without showing progress.
TCellarGuideValuesNeighbours &CellarGuideValuesNeighbours() {
  static TCellarGuideValuesNeighbours neighbours;
  return neighbours;
}

// Lets the field access code fetch guide notes through a hook; until this has run,
// MainRefWineNotes is not connected to it from here.
void InstallCellarGuideValuesHooks() {
  CellarFieldNeighbours().refWineNotes = [](int guideWine) { return MainRefWineNotes(guideWine); };
}
