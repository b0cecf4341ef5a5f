#include "core/commands/graph_data.h"

#include <algorithm>
#include <string>
#include <vector>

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

// What the filter asks of a wine, worked out once for a whole tally.
struct TTallyKeys {
  int typeBits = 0;
  std::string countryCode;
  std::string countryName;
  std::string region;
  std::string variety;
};

TTallyKeys keysOf(char mode, const TWineFilter &filter) {
  TTallyKeys keys;
  keys.typeBits = filter.Wine.bWineType;
  if (mode == 'C') {
    keys.countryCode = AnsiUpperCase(filter.Data.sCountryCode);
    keys.countryName = AnsiUpperCase(IniCountryCodeToName(filter.Data.sCountryCode));
  }
  keys.region = filter.Wine.Names.sRegion;
  keys.variety = AnsiUpperCase(filter.Wine.Names.sVariety);
  return keys;
}

// What a wine adds to its year, or false when the mode does not count it.
bool tallyOf(char mode, const TTallyWine &wine, const TTallyKeys &keys, double &amount) {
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
    case 'C':
      amount = wine.stock;
      return !wine.country.empty() &&
             (wine.country == keys.countryCode || wine.country == keys.countryName);
    case 'R':
      amount = wine.stock;
      return StrSameText(RefRegionName(wine.region), keys.region);
    case 'Y':
      amount = wine.stock;
      return wine.variety.find(keys.variety) != std::string::npos;
    default:
      return false;
  }
}

// The wines read by the tally scope, for one axis.
struct TTallyCache {
  int depth = 0;
  bool filled = false;
  char axis = 0;
  std::vector<TTallyWine> wines;
};

TTallyCache &tallyCache() {
  static TTallyCache cache;
  return cache;
}

// Calls visit with each wine of the open cellar, read for the axis.
template <class TVisit>
void forEachWine(char axis, TVisit visit) {
  TTallyCache &cache = tallyCache();
  const int records = IOCellarRecordCount();
  if (cache.depth == 0) {
    for (int index = 1; index <= records; ++index) visit(readWine(index, axis));
    return;
  }
  if (!cache.filled || cache.axis != axis) {
    cache.wines.clear();
    cache.wines.reserve(static_cast<size_t>(std::max(records, 0)));
    for (int index = 1; index <= records; ++index) cache.wines.push_back(readWine(index, axis));
    cache.axis = axis;
    cache.filled = true;
  }
  for (const TTallyWine &wine : cache.wines) visit(wine);
}

}  // namespace

TCellarTallyScope::TCellarTallyScope() { ++tallyCache().depth; }

TCellarTallyScope::~TCellarTallyScope() {
  TTallyCache &cache = tallyCache();
  if (--cache.depth > 0) return;
  cache.filled = false;
  cache.wines.clear();
}

void CellarArray(char mode, char axis, const TWineFilter &filter, TYearArray &sums,
                 TYearArray &counts) {
  LogLine("  > CellarArray");
  sums.fill(0.0);
  counts.fill(0.0);
  const TTallyKeys keys = keysOf(mode, filter);
  const int bits = keys.typeBits;
  forEachWine(axis, [&](const TTallyWine &wine) {
    if (bits != 0 && bits != kAnyWineType && WineTypeFromText(wine.type) != bits) return;
    double amount = 0.0;
    if (!tallyOf(mode, wine, keys, amount)) return;
    // No cap: a year worth more than any cap would show a wrong total; the
    // graph's axis scales to it instead.
    sums[YearSlot(wine.code)] += amount;
    counts[YearSlot(wine.code)] += wine.stock;
  });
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
  // Per type the variety mode counts bottles of every wine.
  const char tally = mode == 'Y' ? 'B' : mode;
  const TTallyKeys keys = keysOf(tally, BlankFilter());
  forEachWine(axis, [&](const TTallyWine &wine) {
    double amount = 0.0;
    if (!tallyOf(tally, wine, keys, amount)) return;
    const int row = WineTypeNumber(wine.type.substr(0, 1), WineTypeFromText(wine.type));
    sums[row][YearSlot(wine.code)] += amount;
    counts[row][YearSlot(wine.code)] += wine.stock;
  });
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
