/*
 * Turns a wine's address fields into a place text and opens it in the browser as a map search. The
 * click handler takes the record of the page in front, MainWineryMapPlace builds plain text from
 * it, and MainWineryMapUrl encodes that text behind the service's address. The country comes from
 * the loaded guide, not from the wine.
 */
#include "core/commands/winery_map.h"

#include "core/commands/web_search.h"
#include "core/guide/country_switch.h"
#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/model/guide_interface.h"
#include "core/model/page_records.h"
#include "core/text/hub.h"
#include "core/text/message_boxes.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"

namespace {

// A name without a field ID reads as blank, so callers treat an unknown field like an empty one.
std::string fieldOf(const TCellar &wine, const char *name) {
  const int xID = IniFieldNameToID(name);
  return xID >= 0 ? CellarGetField(wine, xID, 0) : std::string();
}

// The search resumes behind the inserted text, so a replacement that holds the searched text
// cannot loop forever.
void replaceAll(std::string &text, const std::string &what, const std::string &with) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

}  // namespace

std::string MainWineryMapPlace(const TCellar &wine) {
  std::string address;
  std::string city;
  const std::string mapAddress = fieldOf(wine, "Map Address");
  if (!trimmed(mapAddress).empty()) {
    address = mapAddress;
  } else {
    const std::string line1 = fieldOf(wine, "_a1");
    const std::string line2 = fieldOf(wine, "_a2");
    std::string lines = trimmed(line1 + " " + line2);
    // A winery the guide knows as closed has no place to show.
    if (lines.find("Closed") != std::string::npos) lines.clear();
    if (!lines.empty()) {
      address = line1;
      city = line2;
    } else {
      address = fieldOf(wine, "Brief Region");
    }
  }
  // Lines "1 Rue Haute" and "Beaune, Bourgogne" with the guide on France give "1 Rue Haute Beaune
  // Bourgogne France". A place that already names the country gets no second one.
  std::string place = "[Address] [City]";
  replaceAll(place, "[Address]", address);
  replaceAll(place, "[City]", city);
  replaceAll(place, ",", " ");
  const std::string country = IniCountryCodeToName(Guide().sCountry);
  if (!country.empty() && AnsiFindText(place, country) == std::string::npos) place += " " + country;
  return place;
}

std::string MainWineryMapUrl(const std::string &place) {
  return std::string(kWineryMapAddress) + StrUrlEncode(place, true);
}

void DoMainWineryMap1Click() {
  const int page = Hub().ActivePageNumber;
  if (page != kCellarPage && page != kAddWinePage) {
    ConfirmMessage("Please select a wine on the Cellar or Add-Wine page");
    return;
  }
  const TCellar &wine =
      page == kAddWinePage ? PageRecords().AddWinePageRecord : PageRecords().CellarPageRecord;
  if (trimmed(wine.Wine.Names.sWinery).empty()) {
    ConfirmMessage("Please select a wine");
    return;
  }
  MainOpenUrl(MainWineryMapUrl(MainWineryMapPlace(wine)));
}
