/*
 * Hands guide functions to the lower units through their hook tables, so that those units can call
 * the guide without including it. The small lambdas convert argument and result types or fix the
 * normalise flag; they capture nothing, so no lifetime has to be kept. The assignments don't
 * depend on each other's order, and running them again sets the same hooks.
 */
#include "core/guide/guide_wiring.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/guide/country_switch.h"
#include "core/guide/guide_lookup.h"
#include "core/guide/guide_notes.h"
#include "core/guide/guide_values.h"
#include "core/model/cellar_field_access.h"
#include "core/model/guide_interface.h"
#include "core/model/list_record.h"
#include "core/model/packed_record.h"
#include "core/storage/cellar_records.h"
#include "core/storage/list_cellar.h"
#include "core/storage/wine_clipboard.h"
#include "core/storage/winery_file.h"
#include "core/text/text_routines.h"

namespace {

// The list record knows its winery and country only as text; the guide's
// details are read for a record holding just those two.
void listRecordWineryDetails(std::string_view country, std::string_view winery, TStringList &out) {
  TCellar record = BlankRecord();
  record.Wine.Names.sWinery = std::string(winery);
  record.Data.sCountryCode = std::string(country);
  // Normalised, and without the extended range: the list gets fields 0 to 23.
  RefWineryDetailsToList(record, out, true, false);
}

// The guide wine of the TapvelID into the record; false when the guide has none.
bool guideRecordOfTapvelID(uint32_t tapvelId, TCellar &record) {
  // Looked up first, so that the caller's record stays untouched when the ID is unknown.
  if (RefIndexOfTapvelID(static_cast<int>(tapvelId)) <= 0) return false;
  RefRecordOfTapvelID(static_cast<int>(tapvelId), 0, record);
  return true;
}

}  // namespace

void InstallGuideHooks() {
  TCellarFieldNeighbours &fields = CellarFieldNeighbours();
  fields.readNotesEntry = [](uint32_t entry) {
    return RefReadWineHxtEntry(static_cast<int>(entry));
  };
  fields.wineryDetailField = RefGetWineryDetailField;
  fields.winerySentence = RefWinerySentence;
  fields.recordOfTapvelID = guideRecordOfTapvelID;

  WineryGuideHooks().wineryHxtEntryNumber = [](int guideWinery) {
    return static_cast<uint32_t>(RefWineryHxtEntryNumber(guideWinery));
  };

  TListCellarNeighbours &list = ListCellarNeighbours();
  // This is the estimate before the country's exchange factor; RefEstimateShownValue is the one
  // that applies it.
  list.estimateValue = [](const TCellar &record) {
    return static_cast<float>(RefEstimateRecordValue(record));
  };
  list.wineryDetailsOfRecord = [](const TCellar &record) {
    return RefWineryDetailsOfRecord(record, true);
  };
  list.countryCodeToName = IniCountryCodeToName;
  list.regionForGrouping = RefRegionForGrouping;

  WineClipboardHooks().wineryDetailsOfRecord = [](const TCellar &record) {
    return RefWineryDetailsOfRecord(record, true);
  };

  ListRecordNeighbours().wineryDetails = listRecordWineryDetails;

  // Adding a wine checks it against the wine guide, which sits above the store.
  TCellarRecordsHooks &records = CellarRecordsHooks();
  // Turns the flag and output record into an optional, so an unknown ID can't pass for a blank
  // wine.
  records.guideWineOfTapvelID = [](uint32_t tapvelId) -> std::optional<TCellar> {
    TCellar wine;
    if (!guideRecordOfTapvelID(tapvelId, wine)) return std::nullopt;
    return wine;
  };
  records.estimateWineValue = [](const TCellar &record) {
    return static_cast<float>(RefEstimateRecordValue(record));
  };
  // The variety list is stored escaped and is decoded for the lookup, while the notes are passed
  // as stored and changed in place.
  records.removeVarietalNotes = [](TCellar &record) {
    RefRemoveVarietalNotes(record.Data.sWinemakerNotes, StrDecodeCopy(record.Wine.Names.sVariety),
                           record.Wine.bWineType);
  };
}
