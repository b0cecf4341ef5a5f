/*
 * Turns a wine into the colour of its rack cell. RackRecordColor answers with the maturity colour
 * when the setting is "Y"; otherwise it converts the record to its list form, and RackGroupColor
 * looks up the group value in one shared list whose index picks the colour. A value keeps its
 * colour until the list is cleared, so a changed setting needs a cleared list too.
 */
#include "core/commands/rack_colours.h"

#include <array>
#include <cmath>

#include "core/guide/country_switch.h"
#include "core/guide/guide_lookup.h"
#include "core/model/list_record.h"
#include "core/model/maturity.h"
#include "core/model/packed_conversion.h"
#include "core/text/ini_globals.h"
#include "core/text/number_routines.h"
#include "core/text/vintage_code.h"

namespace {

constexpr std::array<uint32_t, kRackGroupColorCount + 1> kGroupColors = {
    0x008000, 0x00FF00, 0x99CCFF, 0x0000FF, 0x00FFFF, 0xFF0000, 0xF0CAA6, 0xFFB6C1, 0x9932CC};
constexpr uint32_t kNoGroupColor = 0;
// Years before this one count as one group: wines already past that year.
constexpr const char *kPastYearGroup = "0";

std::string yearOfText(std::string_view text) {
  const double year = MaturityDateYear(text);
  return year > 0.0 ? StrFromInt(static_cast<int64_t>(std::floor(year))) : std::string();
}

// The group value of the wine by the mode; empty for the year modes when the
// wine has no such year.
std::string groupValue(const TListRecord &wine, const std::string &mode, bool &yearMode) {
  yearMode = false;
  if (mode == "Country") return IniCountryToCode(wine.sCountry());
  if (mode == "Region") return RefRegionForGroupingOfListRecord(wine);
  if (mode == "Varietal") {
    const std::string variety = wine.Raw(rfVariety);
    // Without a comma find gives npos and the whole text is kept; "Merlot, Syrah" groups as
    // "Merlot".
    return variety.substr(0, variety.find(','));
  }
  yearMode = true;
  if (mode == "HoldTil") return yearOfText(wine.sHoldTil());
  if (mode == "DrinkBy") return yearOfText(wine.sDrinkBy());
  if (mode == "Peak") {
    const int8_t code = wine.iBest();
    // kNoYearCode, the code after it and anything lower count as no year.
    return code < kNoYearCode + 2 ? std::string() : StrFromInt(CodeToYear(code));
  }
  yearMode = false;
  return "-";
}

}  // namespace

uint32_t RackHighlightColors(int index) {
  return index >= 0 && index < static_cast<int>(kGroupColors.size())
             ? kGroupColors[static_cast<size_t>(index)]
             : kNoGroupColor;
}

TStringList &RackGroupList() {
  static TStringList list;
  return list;
}

void RackGroupListClear() { RackGroupList().Clear(); }

uint32_t RackGroupColor(const TListRecord &wine) {
  TStringList &groups = RackGroupList();
  bool yearMode = false;
  std::string value = groupValue(wine, Ini().inisRackShowMaturity, yearMode);
  if (yearMode) {
    const int thisYear = Ini().IniThisYear;
    // The first two places are fixed in a year mode, so past years get colour 0 and this year
    // colour 1 whichever wine comes first.
    if (groups.Empty()) {
      groups.Add(kPastYearGroup);
      groups.Add(StrFromInt(thisYear));
    }
    // If this year is 2024, "2021" becomes "0" and shares the first colour, while "2026" gets a
    // place of its own.
    if (StrToIntTolerant(value) < thisYear) value = kPastYearGroup;
  }
  int at = groups.IndexOf(value);
  // Once eight values are listed a new one is not added; its index stays -1 and the wine shows
  // black.
  if (at < 0 && groups.Count() < kRackGroupColorCount) at = groups.Add(value);
  return at >= 0 && at < kRackGroupColorCount ? RackHighlightColors(at) : kNoGroupColor;
}

uint32_t RackRecordColor(const TCellar &record) {
  if (Ini().inisRackShowMaturity == "Y")
    return CellarMaturityOrTypeColor(CellarMaturityWindow(record), record.Wine.bWineType,
                                     kRackNoMaturityColor);
  TListRecord wine;
  TCellar copy = record;
  FromOldRecord(wine, copy);
  return RackGroupColor(wine);
}
