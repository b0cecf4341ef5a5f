/*
 * Turns a food, its preparation and the chosen wine styles into a filter for the page in use.
 * FoodApplyMatch combines the style mask and a stock condition with the criteria lines from
 * FoodMatchLines, while the other routines supply mask values and preparation captions.
 */
#include "core/commands/food_apply.h"

#include "core/commands/cellar_commands.h"
#include "core/commands/hub_wine_routines.h"
#include "core/commands/wine_transfer.h"
#include "core/guide/guide_lookup.h"
#include "core/model/packed_record.h"
#include "core/text/csv_codec.h"
#include "core/text/hub.h"
#include "core/text/run_log.h"

namespace {

struct TStyleBit {
  std::string_view caption;
  int mask;
};
// Each style has its own bit, so choices can be added up: Red and Sparkling give 1 + 4 = 5, and 31
// is all five together.
constexpr TStyleBit kStyleBits[] = {
    {"Red", 1},   {"White", 2},          {"Sparkling", 4},
    {"Other", 8}, {"Rose or Blush", 16}, {"All Wines", 31},
};

}  // namespace

int FoodWineStyleMask(std::string_view caption) {
  for (const TStyleBit &bit : kStyleBits)
    if (bit.caption == caption) return bit.mask;
  return 0;
}

TStringList FoodMatchLines(std::string_view food, std::string_view style, bool showAlternates) {
  TStringList lines;
  lines.Add("FoodMatch");
  lines.Add("And,Food,=," + std::string(food));
  lines.Add("And,FoodStyle,=," + std::string(style));
  if (showAlternates) lines.Add("And,ShowAlternates,=,T");
  return lines;
}

std::vector<std::string> FoodStyleCaptions(std::string_view food, int slots) {
  TStringList items;
  CsvSplit(RefMatchFoodStyleCsv(food), items);
  // A negative slot count is raised to 0, because the cast would turn it into a huge size.
  std::vector<std::string> captions(static_cast<size_t>(std::max(slots, 0)));
  for (int n = 0; n < slots && n < items.Count(); ++n) captions[static_cast<size_t>(n)] = items[n];
  return captions;
}

void FoodApplyMatch(std::string_view food, std::string_view style, int mask, bool showAlternates) {
  LogLine("FoodApply " + std::string(food) + "," + std::string(style) + "," + std::to_string(mask));
  const TCellarCommandHooks &window = CellarCommandHooks();
  TWineFilter filter = BlankFilter();
  if (Hub().ActivePageNumber == kAddWinePage) {
    if (window.MainShowPageIndex) window.MainShowPageIndex(kAddWinePage);
  } else {
    // Taken before MainClearSearch runs; the conditions it holds besides style and stock go into
    // the new filter, whereas the Add Wine page starts from a blank one.
    filter = MainCellarPageFilter();
    if (window.MainShowCellarPage) window.MainShowCellarPage();
  }
  MainClearSearch();
  filter.Wine.bWineType = static_cast<uint8_t>(mask);
  filter.Data.nwStock = 1;
  MainSetCustomFilter(filter, FoodMatchLines(food, style, showAlternates));
  if (Hub().ActivePageNumber != kAddWinePage) CellarPageCleared("FoodApplyMatch");
  MainRequestDisplaySoon();
  MainRequestDisplay();
}
