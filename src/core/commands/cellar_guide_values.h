#pragma once
// Store routines that combine cellar wines with the wine guide: the filters by
// which a wine is looked up again, recomputing every wine's value, setting a
// scanned wine's vintage together with its estimates, and finding the
// winemaker notes of a wine (the guide switched to the wine's country first).

#include <cstdint>
#include <functional>
#include <string>

#include "core/model/packed_record.h"

// The blank filter with the record's winery, label, variety and region.
TWineFilter IOCellarFilterFromNames(const TCellar &record);
// IOCellarFilterFromNames, the vintage (and its copy), the wine-type bits and
// user fields 1 to 10.
TWineFilter IOCellarFilterFromRecord(const TCellar &record);
// IOCellarFilterFromRecord, the vintage block (peak, merit points, alcohol,
// consensus rating), the value, stock, price, actual cost, first tag,
// barcode, SKU and the rack locations.
TWineFilter IOCellarFilterFromRecordFull(const TCellar &record);

// Recomputes the value of every wine of the open cellar from the guide's
// estimate; a record whose value already equals it is left untouched.
void IOCellarComputeWineValues();
// Sets the record's vintage and re-estimates its value, peak and drinking
// window: from the same wine of that vintage in the cellar, else from the
// guide wine of its names and the guide's averages.
void IOCellarSetVintageAndEstimate(const std::string &cellarFile, TCellar &record,
                                   int8_t vintageCode);
// The guide's notes of the filter's wine; blank when none. The filter is
// changed by the look-ups and given back so.
std::string LoadWinemakerNotes(const TCellar &record, TWineFilter &filter);
// The guide wine's "Wine Notes", else its "Winery Notes", else its "Notes".
std::string MainRefWineNotes(int guideWine);

// What these routines show of the window: the progress bar of the value
// recomputation. Uninstalled, nothing is shown.
struct TCellarGuideValuesNeighbours {
  std::function<void(int job, int position, int maximum, const std::string &message,
                     const std::string &caption)>
      progressStart;
  std::function<void(int job, int position)> progressStep;
  std::function<void(int job)> progressEnd;
};
TCellarGuideValuesNeighbours &CellarGuideValuesNeighbours();

// Puts MainRefWineNotes into the field access.
void InstallCellarGuideValuesHooks();
