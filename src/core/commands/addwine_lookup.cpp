/*
 * Fills the Add Wine page from the guide or from an alternate cellar and suggests a best year,
 * merit and value for the wine shown. A chosen grid row becomes a search filter, the filter finds
 * a record, and the record is copied into the shared page record and displayed; the look-up then
 * reads some boxes back into that record, so display has to come before read-back. Text boxes are
 * reached only through hooks that the user interface installs, and without them reads give empty
 * text and writes do nothing. A star after a box's text marks a suggested figure, which later
 * suggestions may replace, while text without a star is normally kept. The vintage spins move the
 * best year and value along with the vintage and then run the same suggestion code.
 */
#include "core/commands/addwine_lookup.h"

#include <cmath>

#include "core/commands/bgnd_grid.h"
#include "core/commands/cellar_guide_values.h"
#include "core/commands/hub_page_routines.h"
#include "core/commands/page_entry.h"
#include "core/commands/search_average.h"
#include "core/commands/search_engine.h"
#include "core/commands/wine_list_display.h"
#include "core/guide/guide_lookup.h"
#include "core/guide/guide_notes.h"
#include "core/guide/guide_values.h"
#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/model/grid_object.h"
#include "core/model/guide_interface.h"
#include "core/model/page_records.h"
#include "core/storage/winery_file.h"
#include "core/text/date_routines.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/number_routines.h"
#include "core/text/run_log.h"
#include "core/text/text_routines.h"
#include "core/text/vintage_code.h"
#include "platform/ansi_text.h"

namespace {
// Lower limit handed to the vintage and best year spins; a suggested best year must lie above it.
constexpr int kFirstYear = 1875;
constexpr int kLastBestYear = 2125;

// Vintages and peaks are stored as small signed codes, and anything below -125 counts as no year.
// Test with this before turning a code into a year.
bool isNoYear(int code) { return code < -125; }

std::string addWineTrimmed(const std::string &box) { return trimmed(AddWineBox(box)); }

// A year box's text: a two-digit year is widened; 0 when it holds none.
int yearOfBox(const std::string &box) {
  // The star goes first, so a suggested "2015*" reads as 2015, the same as a typed year.
  const std::string text = StrRemoveChar(addWineTrimmed(box), '*');
  if (text.empty() || text == "n/a") return 0;
  return StrToIntTolerant(StrYear2To4(text));
}

// The colour of the row's first cell is the only mark of where a row came from, so painting and
// this test must use the same setting. A null grid counts as a guide row.
bool isAlternateRow(TGridObject *grid, int row) {
  return grid != nullptr &&
         grid->GetCellColor(0, row) == static_cast<uint32_t>(Ini().IniAlternateCellarColor);
}

std::string alternateCellarFile() { return Ini().inisAlternateCellar; }

// The row colour of a guide row.
uint32_t referenceColour() { return static_cast<uint32_t>(Ini().IniReferenceColor); }

// Zero gives empty text, so an unknown value leaves the box blank; 12 gives "12" without decimals,
// while 12.5 goes through the two-decimal formatter.
std::string valueText(double value) {
  if (value == 0) return {};
  return value == std::floor(value) ? std::to_string(static_cast<long long>(value))
                                    : StrFromFloatDecimals(2, value);
}

}  // namespace

// Created on the first call and returned by reference, so hooks assigned through it stay in force
// for later calls.
TAddWinePageHooks &AddWinePageHooks() {
  static TAddWinePageHooks hooks;
  return hooks;
}

std::string AddWineBox(const std::string &box) {
  const auto &hook = AddWinePageHooks().BoxText;
  return hook ? hook(box) : std::string();
}

void AddWineSetBox(const std::string &box, const std::string &text) {
  if (const auto &hook = AddWinePageHooks().SetBoxText) hook(box, text);
}

void AddWineReadPage() {
  if (const auto &hook = AddWinePageHooks().ReadAddWinePage) hook();
}

void AddWineDisplayPage() {
  if (const auto &hook = AddWinePageHooks().DisplayAddWinePage) hook();
}

TPageWineLinks &PageWineLinks() {
  static TPageWineLinks links;
  return links;
}

bool &MainAddWineFirstRowShown() {
  static bool shown = false;
  return shown;
}

// ---- Suggestions ----

std::string MainMarkSuggestion(const std::string &suggestion, const std::string &current) {
  // Typed text wins: with "90" in the box the result is "90" whatever is suggested. An empty,
  // "n/a" or starred box takes the suggestion, so "85*" with suggestion "88" becomes "88*". A
  // suggestion that is empty, "n/a" or already starred is passed on without another star.
  const std::string now = trimmed(current);
  if (!now.empty() && now != "n/a" && now.find('*') == std::string::npos) return current;
  const std::string s = trimmed(suggestion);
  if (!s.empty() && s != "n/a" && s.find('*') == std::string::npos) return suggestion + "*";
  return suggestion;
}

// Doubling, rounding to a whole number and halving gives steps of 0.5. Under the default rounding
// mode ties go to the even number: 12.25 gives 12, 12.75 gives 13.
double MainRoundToHalf(double value) { return std::nearbyint(value * 2.0) / 2.0; }

// The downward factor 1 - r + r² approximates 1 / (1 + r), so a step up and a step down nearly
// cancel. With r = 0.1, 20 goes up to 22, and 22 × 0.91 = 20.02 rounds back to 20.
double MainVintageSpinValue(double value, int direction, double inflation) {
  const double r = inflation;
  const double factor = direction > 0 ? 1.0 + r : 1.0 - r + r * r;
  return MainRoundToHalf(value * factor);
}

// Tries three sources in order: the guide wine of the same vintage, a guide wine with the same
// names, then averages over variety and region. It needs a vintage and at least a variety or a
// region; otherwise the boxes stay untouched. A figure that no source supplies falls back to the
// text passed in.
void MainSuggestFromGuide(TWineFilter &filter, const std::string &meritText,
                          const std::string &bestText, const std::string &valueText_) {
  const TWinedata &fw = filter.Wine;
  if ((fw.Names.sVariety.empty() && fw.Names.sRegion.empty()) || isNoYear(fw.iVintage)) return;
  int8_t peak = kNoYearCode;
  int merit = 0;
  double value = 0;
  // Averages guide wines of the same variety, region and vintage, filling both peak and value.
  const auto averages = [&] {
    TWineFilter average = BlankFilter();
    average.Wine.Names.sVariety = fw.Names.sVariety;
    average.Wine.Names.sRegion = fw.Names.sRegion;
    average.Wine.iVintage = fw.iVintage;
    average.Wine.iVintageCopy = fw.iVintage;
    int averageMerit = 0;
    double averageValue = 0;
    int8_t best = kNoYearCode;
    const int found = RefSearchAverage(average, best, averageMerit, false, averageValue);
    peak = best;
    value = averageValue;
    // One match or none is too thin for an average value, so the region is dropped and the value
    // is taken from the wider search. The peak still comes from the first search.
    if (found <= 1) {
      average.Wine.Names.sRegion.clear();
      int8_t unused = kNoYearCode;
      RefSearchAverage(average, unused, averageMerit, false, averageValue);
      value = averageValue;
    }
  };
  TCellar guide = BlankRecord();
  // The search works on a copy, so the caller's filter is unchanged for the name search that may
  // follow.
  TWineFilter exact = filter;
  if (CellarFindWine({}, guide, {}, exact, 0, 1, 1, kSearchReference) > 0 &&
      guide.Wine.iVintage == fw.iVintage) {
    peak = guide.Wine.iPeak;
    value = RefEstimateRecordValue(guide);
  } else if (RefIndexOfNames(guide, filter) > 0) {
    merit = guide.Wine.bMerit;
    // The guide wine lacks a vintage or a peak, so averages fill the gap. If it does have a
    // vintage, its own estimate at the average peak replaces the average value, provided that
    // estimate is above zero.
    if (isNoYear(guide.Wine.iVintage) || isNoYear(guide.Wine.iPeak)) {
      averages();
      if (!isNoYear(guide.Wine.iVintage) && !isNoYear(peak)) {
        TCellar atVintage = guide;
        atVintage.Wine.iPeak = peak;
        const double v = RefEstimateRecordValue(atVintage);
        if (v > 0) value = v;
      }
    } else if (guide.Wine.iVintage != fw.iVintage) {
      // Emptying the box first makes MainMarkSuggestion treat it as free, so the new estimate goes
      // in even over a typed value.
      AddWineSetBox("sAddWineValue", "");
      // The guide's peak belongs to another vintage, so the estimate is made without it. The local
      // peak also stays unset, which leaves the best year at the text passed in.
      TCellar noPeak = guide;
      noPeak.Wine.iPeak = kNoYearCode;
      value = RefEstimateRecordValue(noPeak);
    }
  } else {
    averages();
  }
  // Merit is suggested only from a match by names; the exact match and the plain averages leave it
  // at 0, and the box is not written.
  if (merit > 0 && Ini().inisVLTRatingOrMerit == "Merit")
    AddWineSetBox("sAddWineMerit",
                  MainMarkSuggestion(std::to_string(merit), AddWineBox("sAddWineMerit")));
  // The suggested best year keeps the guide wine's distance from its vintage.
  std::string best = bestText;
  if (!isNoYear(peak)) {
    const int year = CodeToYear(peak);
    if (year > kFirstYear && year < kLastBestYear - 1) best = std::to_string(year);
  }
  // The box is left alone when the guide's year equals the text passed in exactly.
  if (isNoYear(fw.iVintage) || isNoYear(peak) || best != bestText)
    AddWineSetBox("sAddWineBestAt", MainMarkSuggestion(best, AddWineBox("sAddWineBestAt")));
  const std::string suggested = value != 0 ? valueText(MainRoundToHalf(value)) : valueText_;
  AddWineSetBox("sAddWineValue", MainMarkSuggestion(suggested, AddWineBox("sAddWineValue")));
  (void)meritText;
}

// Works from what the page holds now. With the same vintage in the guide or no guide wine of that
// name, it hands over to MainSuggestFromGuide; otherwise it derives a value from another vintage
// of the same wine.
void MainSuggestFromOtherVintage(const std::string &meritText, const std::string &bestText,
                                 const std::string &valueText_) {
  TWineFilter filter = BlankFilter();
  MainAddWinePageNameFilter(filter);
  TCellar found = BlankRecord();
  TWineFilter search = filter;
  const int first = CellarSearchNext({}, found, {}, search, 0, 1, 1, kSearchReference);
  if (first > 0 && found.Wine.iVintage == filter.Wine.iVintage) {
    TCellar second = BlankRecord();
    TWineFilter again = filter;
    // Searching on from the first hit tells whether it is the only one. Only a single match is
    // shown as a whole wine; with several, the page keeps its wine and gets suggestions alone.
    if (CellarSearchNext({}, second, {}, again, first, 1, 1, kSearchReference) <= 0) {
      TWineFilter show = filter;
      MainAddWineDisplay(show, referenceColour());
    }
    MainSuggestFromGuide(filter, meritText, bestText, valueText_);
    return;
  }
  TCellar named = BlankRecord();
  const int index = RefIndexOfNames(named, filter);
  if (index <= 0) {
    MainSuggestFromGuide(filter, meritText, bestText, valueText_);
    return;
  }
  double v = named.Wine.rValue;
  int w = named.Wine.iVintage;
  const int u = filter.Wine.iVintage;
  // Without a guide value and both vintages there is nothing to scale, so the boxes stay as they
  // are.
  if (v <= 0 || isNoYear(w) || isNoYear(u)) return;
  // A later vintage of the same label comes closer to the page's.
  for (int next = index + 1; u > w && next <= GuideWineCount(); ++next) {
    TCellar later = BlankRecord();
    ID2Record(next, 0, later);
    if (!AnsiSameText(later.Wine.Names.sLabel, named.Wine.Names.sLabel) ||
        !AnsiSameText(later.Wine.Names.sWinery, named.Wine.Names.sWinery) ||
        isNoYear(later.Wine.iVintage) || later.Wine.rValue <= 0)
      break;
    v = later.Wine.rValue;
    w = later.Wine.iVintage;
  }
  // At most one of these two loops runs, compounding once per year of difference. With a guide
  // value of 20 for 2010, a page vintage of 2012 and an inflation factor of 0.05, 20 × 1.05 × 1.05
  // = 22.05, which rounds to 22.
  for (int year = w; year < u; ++year) v *= 1.0 + Ini().IniInflationFactor;
  for (int year = u; year < w; ++year) v *= 1.0 + Ini().IniImproveFactor;
  v = MainRoundToHalf(v);
  // Written directly instead of through MainMarkSuggestion, so it replaces whatever the box holds.
  if (v > 0) AddWineSetBox("sAddWineValue", valueText(v) + "*");
}

// ---- Showing a wine ----

void MainLogWine(const TCellar &record) {
  LogLine("Wine: ----- " + std::to_string(record.wRecordNumber) + "-----");
  LogLine("Wine: " + record.Wine.Names.sWinery);
  LogLine("Wine: " + record.Wine.Names.sLabel);
  LogLine("Wine: " + record.Wine.Names.sVariety);
  LogLine("Wine: " + CodeToYearText(record.Wine.iVintage));
}

void MainAddWineShowRefImage(TCellar &record) {
  // The default country is written into the caller's record too, before the page's links are taken
  // from it.
  if (record.Data.sCountryCode.empty()) record.Data.sCountryCode = Ini().inisCountry;
  TPageWineLinks &links = PageWineLinks();
  links.PageWineCountry[kAddWinePage] = record.Data.sCountryCode;
  links.PageWineryLink[kAddWinePage] = CellarGetField(record, xIDHttp, 0);
  links.PageWineEmail[kAddWinePage] = CellarGetField(record, xIDEmail, 0);
}

// The row colour selects the source: the alternate cellar's colour searches that cellar's file,
// any other colour searches the guide. When nothing is found the page record stays as it was and
// only the log is written.
void MainAddWineDisplay(TWineFilter &filter, uint32_t rowColour) {
  LogLine("> MainAddWineDisplay");
  const bool guide = rowColour != static_cast<uint32_t>(Ini().IniAlternateCellarColor);
  const std::string source = guide ? std::string() : alternateCellarFile();
  const int target = guide ? kSearchReference : kSearchCellar;
  LogLine("  MainAddWineDisplay 1");
  TCellar found = BlankRecord();
  TWineFilter search = filter;
  int id = CellarFindWine(source, found, {}, search, 0, 1, kSearchAll, target);
  LogLine("  MainAddWineDisplay 2: ID=" + std::to_string(id));
  // The guide may hold the wine under another vintage only. The match by names is then copied for
  // the wanted year, and that vintage is set on the copy. Alternate cellars get no such second
  // try.
  if (id <= 0 && guide && !isNoYear(filter.Wine.iVintage)) {
    TCellar named = BlankRecord();
    id = RefIndexOfNames(named, filter);
    if (id > 0) ID2Record(id, CodeToYear(filter.Wine.iVintage), found);
    if (id > 0) {
      found.Wine.iVintage = filter.Wine.iVintage;
      found.Wine.iVintageCopy = filter.Wine.iVintage;
      // The wine copied for the vintage carries the estimate the lists show
      // for it, as a wine found by the search does, not the guide's figure.
      found.Wine.rValue = static_cast<float>(RefEstimateShownValue(found));
    }
  }
  TCellar &page = PageRecords().AddWinePageRecord;
  if (id > 0) {
    {
      MainBlockScope screen(Hub().MainBusyScreen);
      page.Wine = found.Wine;
    }
    // A default that is not a positive number leaves the page's own bottles per case.
    const int perCase = StrToIntTolerant(Ini().inisDefaultBottlesPerCase);
    if (perCase > 0) page.Data.nwBottlesPerCase = static_cast<uint16_t>(perCase);
    // An alternate cellar row brings its whole data block, but quantity and bottles per case
    // belong to this add, so they are saved around the copy.
    if (!guide) {
      const int16_t qty = page.Data.nwStock;
      const uint16_t perCaseKept = page.Data.nwBottlesPerCase;
      page.Data = found.Data;
      page.Data.nwStock = qty;
      page.Data.nwBottlesPerCase = perCaseKept;
    }
    // For a guide row only the fields named from here on change; the rest of the page's data is
    // kept. Price and actual cost start at the wine's value for both kinds of row.
    page.Data.sBarcode = found.Data.sBarcode;
    page.Data.rPrice = page.Wine.rValue;
    page.Data.rActualCost = page.Wine.rValue;
    // Guide rows get the notes of a fresh record, so notes from a wine shown earlier do not carry
    // over.
    const TCellar defaults = MainNewAddWineRecord();
    page.Data.sUserNotes1 = guide ? defaults.Data.sUserNotes1 : found.Data.sUserNotes1;
    page.Data.sUserNotes2 = guide ? defaults.Data.sUserNotes2 : found.Data.sUserNotes2;
    page.Data.sCountryCode = found.Data.sCountryCode;
    LogLine("  MainAddWineDisplay 2");
    page.sGuideWineNotes = guide ? trimmed(MainRefWineNotes(id)) : std::string();
    LogLine("  MainAddWineDisplay 3");
    page.sGuideWineryDetails = IOCellarReadWineryDetails(found);
    AddWineDisplayPage();
  }
  LogLine("MainAddWineDisplay 4");
  MainLogWine(found);
  // Runs after the page is displayed because it reads the best year box. Peak and value are filled
  // in only when that box holds no year, and an empty result does not clear a box.
  if (id > 0 && !found.Wine.Names.sVariety.empty() && yearOfBox("sAddWineBestAt") == 0) {
    std::string peak;
    std::string value;
    MainGuideValueAndPeak(page, peak, value);
    if (!peak.empty()) AddWineSetBox("sAddWineBestAt", peak);
    if (!value.empty()) AddWineSetBox("sAddWineValue", value);
  }
  LogLine("< MainAddWineDisplay");
}

// Rebuilds a search filter from the row's cells: vintage, peak and merit in columns 0 to 2,
// winery, label, variety and region in 4 to 7. Changing the grid's column order breaks this.
void MainAddWineDisplayFromGrid(TGridObject *grid, int row) {
  LogLine("> MainAddWineDisplayFromGrid:" + std::to_string(row));
  if (grid == nullptr) return;
  const bool alternate = isAlternateRow(grid, row);
  const uint32_t colour =
      alternate ? static_cast<uint32_t>(Ini().IniAlternateCellarColor) : referenceColour();
  TWineFilter filter = BlankFilter();
  const std::string vintage = trimmed(grid->GetCell(0, row));
  // An empty cell must become the no-year code rather than go through the year conversion.
  filter.Wine.iVintage =
      static_cast<int8_t>(vintage.empty() ? kNoYearCode : YearTextToCode(vintage));
  filter.Wine.iVintageCopy = filter.Wine.iVintage;
  const std::string peak = trimmed(grid->GetCell(1, row));
  filter.Wine.iPeak = static_cast<int8_t>(peak.empty() ? kNoYearCode : YearTextToCode(peak));
  filter.Wine.bMerit = static_cast<uint8_t>(StrToIntTolerant(grid->GetCell(2, row)));
  filter.Wine.Names.sWinery = trimmed(grid->GetCell(4, row));
  filter.Wine.Names.sLabel = trimmed(grid->GetCell(5, row));
  filter.Wine.Names.sVariety = trimmed(grid->GetCell(6, row));
  const std::string region = trimmed(grid->GetCell(7, row));
  // A region whose text occurs within "unknown", in any letter case, is left out of the filter, so
  // "Unknown" and "unk" do not narrow the search.
  if (!region.empty() &&
      AnsiUpperCase("unknown").find(AnsiUpperCase(region)) == std::string::npos) {
    TCellar withRegion = BlankRecord();
    withRegion.Wine.Names.sRegion = region;
    if (!alternate) withRegion.Data.sCountryCode = Ini().inisCountry;
    filter.Wine.Names.sRegion = RefRegionFromRegionList(withRegion);
    // A region that the region list does not resolve is searched for as written.
    if (filter.Wine.Names.sRegion.empty()) filter.Wine.Names.sRegion = region;
  }
  if (!alternate) filter.Data.sCountryCode = Ini().inisCountry;
  MainAddWineDisplay(filter, colour);
  LogLine("< MainAddWineDisplayFromGrid:" + std::to_string(row));
}

void MainAddWineDisplayFirstRow() {
  // Set before the display, so the flag is on even when there is no grid. Row 0 is the heading,
  // hence row 1.
  MainAddWineFirstRowShown() = true;
  MainAddWineDisplayFromGrid(AddWineGridObject(), 1);
}

// Shows the row's wine, then completes the page record from the boxes, the estimates and the
// barcode. Row 0 or below skips that and only resets the status, page state and buttons. The busy
// counter is raised here and lowered on the last line, so a return added in between would leave it
// raised.
void AddWineLookUpTheWine(int row, const std::string &barcode) {
  THub &hub = Hub();
  MainBlock(hub.MainBusyScreen);
  TGridObject *grid = AddWineGridObject();
  const int guideRows = grid != nullptr ? grid->RowCount() - 1 : 0;
  LogLine("->AddWineLookUpTheWine:" + std::to_string(row) + ", " + std::to_string(guideRows));
  TCellar &page = PageRecords().AddWinePageRecord;
  // Has to run before the display, while the page record still names the previous winery.
  if (!page.Wine.Names.sWinery.empty()) RefClearWineryDetailsCache(page.Wine.Names.sWinery);
  if (row > 0) {
    LogLine("->AddWineLookUpTheWine:MainAddWineDisplayFromGrid" + std::to_string(row));
    MainAddWineDisplayFromGrid(grid, row);
    LogLine("<-AddWineLookUpTheWine:MainAddWineDisplayFromGrid" + std::to_string(row));
    // Taken after the display, so the later comparison shows whether the barcode steps changed
    // what is on screen.
    const std::string remembered = page.Data.sBarcode;
    const bool alternate = isAlternateRow(grid, row);
    TWineFilter filter = BlankFilter();
    MainAddWinePageNameFilter(filter);
    // User fields on the page would otherwise take part in the search for this wine.
    for (std::string &field : filter.Data.asUserField) field.clear();
    LogLine("  ... AddWineLookUpTheWine 1");
    TCellar found = BlankRecord();
    const int id =
        CellarFindWine(alternate ? alternateCellarFile() : std::string(), found, {}, filter, 0, 1,
                       kSearchAll, alternate ? kSearchCellar : kSearchReference);
    LogLine("  ... AddWineLookUpTheWine 2:ID=" + std::to_string(id));
    if (id > 0) {
      LogLine("AddWineLookUpTheWine:Wine Found");
      MainLogWine(found);
      LogLine("AddWineLookUpTheWine > DisplayWineDetails");
      // The identifier is taken over only from a guide row, not from another cellar's record.
      if (!alternate) page.Wine.SetTapvelID(found.Wine.TapvelID());
      MainAddWineShowRefImage(found);
      LogLine("AddWineLookUpTheWine < DisplayWineDetails");
    } else {
      LogLine("AddWineLookUpTheWine:Wine NOT found");
      MainLogWine(found);
      TCellar blank = BlankRecord();
      blank.Wine.Names = filter.Wine.Names;
      blank.Wine.iVintage = filter.Wine.iVintage;
      LogLine("AddWineLookUpTheWine:Wine NOT found was");
      MainLogWine(blank);
    }
    LogLine("AddWineLookUpTheWine < MainUpdateAddWinePageRecordFromScreen");
    const std::string best = AddWineBox("sAddWineBestAt");
    const std::string value = AddWineBox("sAddWineValue");
    const std::string merit = AddWineBox("sAddWineMerit");
    const std::string meritName = Ini().inisVLTRatingOrMerit;
    AddWineSetBox("LabelAddwinePeak", best.find('*') != std::string::npos ? "Peak* " : "Peak");
    AddWineSetBox("LabelAddwineValue",
                  value.find('*') != std::string::npos ? "Value Guide* " : "Value Guide");
    AddWineSetBox("LabelAddwineMerit",
                  merit.find('*') != std::string::npos ? meritName + "* " : meritName);
    // From here the boxes are read back into the record, since suggestions may have been written
    // to the boxes alone. Empty boxes leave the record's figure as it is.
    if (const int year = yearOfBox("sAddWineBestAt"); year > 0)
      page.Wine.iPeak = static_cast<int8_t>(VintageToCode(year));
    if (!trimmed(merit).empty()) CellarSetField(page, xID2005Merit, 0, StrRemoveChar(merit, '*'));
    const std::string alcohol = addWineTrimmed("sAddWineAlc");
    if (!alcohol.empty()) {
      // Alcohol is held in tenths of a percent: "13.5" becomes 135. Results outside 1 to 1000,
      // that is above 100 percent or rounding to nothing, are ignored.
      const long tenths = std::lround(typedDecimalValue(alcohol) * 10);
      if (tenths > 0 && tenths <= 1000) page.Wine.iAlcohol10 = static_cast<int16_t>(tenths);
    }
    if (!trimmed(value).empty()) page.Wine.rValue = static_cast<float>(typedDecimalValue(value));
    bool showAgain = false;
    const std::pair<int, int> estimates[] = {{xIDTasteNext, xIDEst_TasteNext},
                                             {xIDHoldUntil, xIDEst_HoldTil},
                                             {xIDDrinkBy, xIDEst_DrinkBy}};
    // Each estimate overwrites its date field, and an empty estimate clears it. One non-empty
    // estimate is enough to require a redisplay.
    for (const auto &[field, estimate] : estimates) {
      const std::string text = CellarGetField(page, estimate, 0);
      CellarSetField(page, field, 0, text);
      if (!text.empty()) showAgain = true;
    }
    // The other cellar's data is copied again, keeping this add's quantity and any barcode already
    // set. Tags and rack places describe bottles in that cellar, so they are cleared for the new
    // ones.
    if (alternate && id > 0) {
      const int16_t qty = page.Data.nwStock;
      const std::string barcodeKept = page.Data.sBarcode;
      page.Data = found.Data;
      page.Data.nwStock = qty;
      if (!barcodeKept.empty()) page.Data.sBarcode = barcodeKept;
      page.Data.sTags.clear();
      page.Data.sRackNames.clear();
      page.Data.sRackCols.clear();
      page.Data.sRackRows.clear();
      page.Data.sFirstTag.clear();
    }
    LogLine("AddWineLookUpTheWine : AddBarcode");
    // The order sets the priority: a barcode is filled in only when missing, one passed by the
    // caller overrides it, and the SKU copy comes last so that it gets the final one.
    if (page.Data.sBarcode.empty()) CellarFillBarcode({}, page);
    if (!barcode.empty()) page.Data.sBarcode = barcode;
    if (Ini().inisCopyBarcodeToSKU == "Y") {
      page.Data.sSKU = page.Data.sBarcode;
      showAgain = true;
    }
    if (page.Data.sBarcode != remembered) {
      LogLine("AddWineLookUpTheWine : Redisplay Wine with barcode");
      showAgain = true;
    }
    if (showAgain) AddWineDisplayPage();
    LogLine("AddWineLookUpTheWine : ShowAge");
  }
  MainSetStatus("");
  hub.AddWinePageState = 1;
  MainUpdateButtons();
  LogLine("<-AddWineLookUpTheWine:" + std::to_string(row) + ", " + std::to_string(guideRows));
  MainUnblock(hub.MainBusyScreen);
}

void AddWineLookUpGridRow(int row, const std::string &barcode) {
  // A call arriving while a look-up is still running is dropped, which prevents nested look-ups
  // from changing the same page record.
  static bool running = false;
  if (running) return;
  running = true;
  if (row > 0) AddWineLookUpTheWine(row, barcode);
  running = false;
}

// ---- The vintage spins ----

namespace {

// One step of the vintage, -1 for down and 1 for up. While the screen is busy the step itself is
// skipped, but the list refresh and the focus call still happen.
void spinVintage(int direction) {
  THub &hub = Hub();
  if (MainBlockIsFree(hub.MainBusyScreen)) {
    MainBlockScope screen(hub.MainBusyScreen);
    TCellar &page = PageRecords().AddWinePageRecord;
    // The record before the step is needed later for the guide search, for shifting the other
    // years and for restoring the barcode.
    const TCellar old = page;
    const std::string before = addWineTrimmed("sAddWineVintage");
    bool written = false;
    const std::string widened = before.empty() ? before : StrYear2To4(StrRemoveChar(before, '*'));
    const std::string after = MainSpinText(widened, direction, Ini().IniThisYear - 1,
                                           Ini().IniThisYear, kFirstYear, written);
    if (written) AddWineSetBox("sAddWineVintage", after);
    if (direction > 0 && written)
      page.Wine.iVintage = static_cast<int8_t>(VintageToCode(StrToIntTolerant(after)));
    // Best year and value follow only when the vintage text really changed, so spinning against a
    // limit does not keep altering them.
    if (written && after != before) {
      const std::string best = addWineTrimmed("sAddWineBestAt");
      if (!best.empty() && best != "n/a") {
        bool bestWritten = false;
        std::string moved = MainSpinText(StrYear2To4(StrRemoveChar(best, '*')), direction, 0,
                                         kLastBestYear, kFirstYear, bestWritten);
        const int newVintage = StrToIntTolerant(after);
        // A best year before the vintage makes no sense, so it is emptied: with vintage 2016, a
        // moved best year of 2015 is cleared.
        if (moved == "0" || StrToIntTolerant(moved) < newVintage) moved.clear();
        if (bestWritten) AddWineSetBox("sAddWineBestAt", moved);
      }
      TCellar guide = BlankRecord();
      if (RefFindWineByNames(guide, old.Wine.Names.sWinery, old.Wine.Names.sLabel,
                             old.Wine.Names.sVariety) > 0) {
        const int index = RefFindWineByNames(guide, old.Wine.Names.sWinery, old.Wine.Names.sLabel,
                                             old.Wine.Names.sVariety);
        TCellar atVintage = BlankRecord();
        ID2Record(index, StrToIntTolerant(after), atVintage);
        // The guide's own peak replaces the moved best year, but only when the record came back
        // for exactly the new vintage and has a peak.
        if (CodeToYear(atVintage.Wine.iVintage) == StrToIntTolerant(after) &&
            !isNoYear(atVintage.Wine.iPeak)) {
          AddWineSetBox("sAddWineBestAt", CellarGetField(atVintage, xID2005Best, 0));
          page.Wine.iPeak = atVintage.Wine.iPeak;
        }
      }
      const std::string valueBox = addWineTrimmed("sAddWineValue");
      const double value = typedDecimalValue(valueBox);
      if (value > 0) {
        const double moved = MainVintageSpinValue(value, direction, Ini().IniInflationFactor);
        // The star is carried over, so a typed value stays typed and a suggested one can still be
        // replaced.
        AddWineSetBox("sAddWineValue",
                      valueText(moved) + (valueBox.find('*') != std::string::npos ? "*" : ""));
      }
    }
    // The record takes its vintage from the box in both directions. This must precede the
    // suggestions and the shift of the other years, which depend on the new vintage.
    const int year = StrToIntTolerant(addWineTrimmed("sAddWineVintage"));
    if (year > 0) {
      page.Wine.iVintage = static_cast<int8_t>(VintageToCode(year));
      page.Wine.iVintageCopy = page.Wine.iVintage;
    }
    if (direction > 0) {
      TWineFilter filter = BlankFilter();
      MainAddWinePageFilter(filter);
    }
    MainSuggestFromOtherVintage(AddWineBox("sAddWineMerit"), AddWineBox("sAddWineBestAt"),
                                AddWineBox("sAddWineValue"));
    MainShiftYearsWithVintage(page, old);
    // The suggestions may have displayed a guide wine, which overwrites the page's barcode,
    // possibly with nothing; the earlier one is then put back.
    if (page.Data.sBarcode.empty()) page.Data.sBarcode = old.Data.sBarcode;
    AddWineDisplayPage();
  }
  // Stepping down reads the page back and refreshes the guide list in between two cancels of
  // pending display requests; stepping up just requests the display.
  if (direction < 0) {
    MainCancelDisplay();
    AddWineReadPage();
    BgndDisplayRefWines(500);
    MainCancelDisplay();
  } else {
    MainRequestDisplayNow();
  }
  if (const auto &focus = AddWinePageHooks().FocusAddWineVintage) focus();
}

}  // namespace

void SpinAddWineVintageDownClick() { spinVintage(-1); }
void SpinAddWineVintageUpClick() { spinVintage(1); }
