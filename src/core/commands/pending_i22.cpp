// Stand-ins for hub routines another change brings; the least each caller needs.
#include "core/commands/hub_page_routines.h"
#include "core/commands/hub_wine_routines.h"
#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/model/page_records.h"

void MainAddWinePageNameFilter(TWineFilter &filter) {
  const TCellar &page = PageRecords().AddWinePageRecord;
  filter = BlankFilter();
  filter.Wine.Names = page.Wine.Names;
  // Cleared after the whole name group was copied, so the region on the page does not narrow the
  // filter.
  filter.Wine.Names.sRegion.clear();
  filter.Wine.iVintage = page.Wine.iVintage;
  filter.Wine.iVintageCopy = page.Wine.iVintage;
}

// The barcode has to be set last, because MainAddWinePageNameFilter replaces the whole filter with
// a blank one first.
void MainAddWinePageFilter(TWineFilter &filter) {
  MainAddWinePageNameFilter(filter);
  filter.Data.sBarcode = PageRecords().AddWinePageRecord.Data.sBarcode;
}

void MainShiftYearsWithVintage(TCellar &, const TCellar &) {}

// The peak falls back to MainGuidePeak when the record's own field is blank; the value has no
// fallback and may stay empty.
void MainGuideValueAndPeak(const TCellar &record, std::string &peakText, std::string &valueText) {
  peakText = CellarGetField(record, xID2005Best, 0);
  if (peakText.empty()) peakText = MainGuidePeak(record);
  valueText = CellarGetField(record, xID2005Value, 0);
}
