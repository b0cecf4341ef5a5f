/*
 * Keeps the Cellar page's custom filter in step with the criteria list it points to, and works out
 * a best year for display. That year comes from the record if it has one, otherwise from guide
 * averages searched first narrowly, then once more widely.
 */
#include "core/commands/hub_wine_routines.h"

#include "core/commands/cellar_page_access.h"
#include "core/commands/search_average.h"
#include "core/model/page_records.h"
#include "core/text/text_routines.h"
#include "core/text/vintage_code.h"
#include "platform/ansi_text.h"

namespace {

bool isNoYear(int code) { return code < -125; }

std::string averagePeak(const TWineFilter &filter) {
  // Starts as a no-year code, so a search that finds no best year gives an empty text.
  int8_t best = -127;
  int merit = 0;
  double value = 0.0;
  RefSearchAverage(filter, best, merit, false, value);
  return isNoYear(best) ? std::string() : CodeToYearText(best);
}

}  // namespace

// The static list outlives every filter that points to it.
TStringList &MainCustomCriteria() {
  static TStringList criteria;
  return criteria;
}

void MainSetCustomFilter(const TWineFilter &filter, const TStringList &lines) {
  MainCustomCriteria() = lines;
  TCellarPageFilter &page = CellarPageFilter();
  page.CustomFilter = filter;
  // The copied filter still carries the caller's pointer, so it is turned to the lasting list.
  page.CustomFilter.Criteria = &MainCustomCriteria();
  page.CustomFilterActive = true;
}

void MainClearFilter() {
  MainCustomCriteria().Clear();
  TCellarPageFilter &page = CellarPageFilter();
  page.CustomFilterActive = false;
  page.CustomFilter = BlankFilter();
}

void MainClearSearch() {
  TCellar &record = PageRecords().CellarPageRecord;
  record.Wine.SetTapvelID(0);
  record.Wine.SetConsensusIndex(0);
  MainClearFilter();
}

std::string MainGuidePeak(const TCellar &record) {
  if (!isNoYear(record.Wine.iPeak)) return CodeToYearText(record.Wine.iPeak);
  TWineFilter filter = BlankFilter();
  filter.Wine.iVintage = record.Wine.iVintage;
  filter.Wine.iVintageCopy = record.Wine.iVintage;
  filter.Wine.Names.sWinery = record.Wine.Names.sWinery;
  filter.Wine.Names.sLabel = record.Wine.Names.sLabel;
  if (AnsiFindText(filter.Wine.Names.sLabel, "Unknown") != std::string::npos)
    filter.Wine.Names.sLabel.clear();
  std::string peak = averagePeak(filter);
  // Without a vintage, the wider search would have too little left to go by.
  if (peak.empty() && !isNoYear(record.Wine.iVintage)) {
    if (!filter.Wine.Names.sLabel.empty())
      filter.Wine.Names.sLabel.clear();
    else
      filter.Wine.Names.sWinery.clear();
    peak = averagePeak(filter);
  }
  return peak.empty() ? peak : peak + "*";
}
