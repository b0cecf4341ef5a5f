#include "core/commands/graph_data.h"

#include <string>

#include "core/guide/country_switch.h"
#include "core/model/field_id_enum.h"
#include "core/model/guide_interface.h"
#include "core/model/wine_names.h"
#include "core/storage/cellar_store.h"
#include "core/text/number_routines.h"
#include "core/text/run_log.h"
#include "core/text/text_routines.h"
#include "core/text/vintage_code.h"
#include "core/text/wine_type.h"
#include "platform/ansi_text.h"
#include "platform/string_list.h"

namespace {

// Codes that name a real year; the none codes at both ends are never divided.
constexpr int kFirstYearCode = -125;
constexpr int kLastYearCode = 125;

// The fields of one wine line that the tallies read, upper-cased.
struct TTallyWine {
  int code = kNoYearCode;
  std::string type;
  double stock = 0.0;
  double value = 0.0;
  std::string variety;
  std::string region;
  std::string country;
};

std::string fieldOf(const TStringList &fields, int xID) {
  const int column = IOCellarColumnIndexOf(xID);
  // A short line reads as padded with blanks.
  if (column < 0 || column >= fields.Count()) return {};
  return AnsiUpperCase(fields[column]);
}

TTallyWine readWine(int index, char axis) {
  TStringList fields;
  IOCellarReadLineFields(index, fields, false);
  TTallyWine wine;
  wine.code = YearTextToCode(fieldOf(fields, axis == 'P' ? xID2005Best : xID2005Vintage));
  if (wine.code < kFirstYearCode - 1) wine.code = kNoYearCode;
  wine.type = fieldOf(fields, xID2005WineType);
  wine.stock = StrToFloatTolerant(fieldOf(fields, xID2005Qty));
  wine.value = StrToFloatTolerant(fieldOf(fields, xID2005Value));
  wine.variety = fieldOf(fields, xID2005Variety);
  wine.region = fieldOf(fields, xID2005Region);
  wine.country = fieldOf(fields, xID2005Country);
  return wine;
}

// What a wine adds to its year, or false when the mode does not count it.
bool tallyOf(char mode, const TTallyWine &wine, const TWineFilter &filter, double &amount) {
  switch (mode) {
    case 'A':
    case 'V':
      amount = wine.stock * wine.value;
      return true;
    case 'B':
      amount = wine.stock;
      return true;
    case 'W':
      amount = 1.0;
      return true;
    case 'C': {
      const std::string code = AnsiUpperCase(filter.Data.sCountryCode);
      const std::string name = AnsiUpperCase(IniCountryCodeToName(filter.Data.sCountryCode));
      amount = wine.stock;
      return !wine.country.empty() && (wine.country == code || wine.country == name);
    }
    case 'R':
      amount = wine.stock;
      return StrSameText(RefRegionName(wine.region), filter.Wine.Names.sRegion);
    case 'Y':
      amount = wine.stock;
      return wine.variety.find(AnsiUpperCase(filter.Wine.Names.sVariety)) != std::string::npos;
    default:
      return false;
  }
}

}  // namespace

void CellarArray(char mode, char axis, const TWineFilter &filter, TYearArray &sums,
                 TYearArray &counts) {
  LogLine("  > CellarArray");
  sums.fill(0.0);
  counts.fill(0.0);
  const int bits = filter.Wine.bWineType;
  const int records = IOCellarRecordCount();
  for (int index = 1; index <= records; ++index) {
    const TTallyWine wine = readWine(index, axis);
    if (bits != 0 && bits != kAnyWineType && WineTypeFromText(wine.type) != bits) continue;
    double amount = 0.0;
    if (!tallyOf(mode, wine, filter, amount)) continue;
    // No cap: a year worth more than any cap would show a wrong total; the
    // graph's axis scales to it instead.
    sums[YearSlot(wine.code)] += amount;
    counts[YearSlot(wine.code)] += wine.stock;
  }
  if (mode == 'A') {
    for (int code = kFirstYearCode; code <= kLastYearCode; ++code) {
      if (counts[YearSlot(code)] != 0.0) sums[YearSlot(code)] /= counts[YearSlot(code)];
    }
  }
  LogLine("  < CellarArray");
}

void CellarArrayRWSBO(char mode, char axis, TTypeYearArray &sums, TTypeYearArray &counts) {
  LogLine("  > CellarArrayRWSBO");
  for (TYearArray &row : sums) row.fill(0.0);
  for (TYearArray &row : counts) row.fill(0.0);
  const TWineFilter &all = BlankFilter();
  const int records = IOCellarRecordCount();
  for (int index = 1; index <= records; ++index) {
    const TTallyWine wine = readWine(index, axis);
    double amount = 0.0;
    // Per type the variety mode counts bottles of every wine.
    if (!tallyOf(mode == 'Y' ? 'B' : mode, wine, all, amount)) continue;
    const int row = WineTypeNumber(wine.type.substr(0, 1), WineTypeFromText(wine.type));
    sums[row][YearSlot(wine.code)] += amount;
    counts[row][YearSlot(wine.code)] += wine.stock;
  }
  if (mode == 'A') {
    for (int row = 1; row < static_cast<int>(sums.size()); ++row) {
      for (int code = kFirstYearCode; code <= kLastYearCode; ++code) {
        double &count = counts[row][YearSlot(code)];
        double &sum = sums[row][YearSlot(code)];
        sum = count != 0.0 ? sum / count : 0.0;
      }
    }
  }
  LogLine("  < CellarArrayRWSBO");
}
