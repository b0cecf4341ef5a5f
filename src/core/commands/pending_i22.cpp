// Stand-ins for hub routines another change brings; the least each caller needs.
#include "core/commands/hub_page_routines.h"
#include "core/model/page_records.h"

void MainAddWinePageNameFilter(TWineFilter &filter) {
  const TCellar &page = PageRecords().AddWinePageRecord;
  filter = BlankFilter();
  filter.Wine.Names = page.Wine.Names;
  filter.Wine.Names.sRegion.clear();
  filter.Wine.iVintage = page.Wine.iVintage;
  filter.Wine.iVintageCopy = page.Wine.iVintage;
}

void MainAddWinePageFilter(TWineFilter &filter) { MainAddWinePageNameFilter(filter); }

void MainShiftYearsWithVintage(TCellar &, const TCellar &) {}

void MainGuideValueAndPeak(const TCellar &, std::string &peakText, std::string &valueText) {
  peakText.clear();
  valueText.clear();
}
