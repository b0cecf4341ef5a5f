// Filtering a full cellar of 4,000 wines with one set of criteria (texts,
// numbers, dates, a bottle-by-bottle tag test and an "InRange" value), on the
// wine record as the cellar list does and on the packed record as the store's
// searches do. One pass over the cellar should stay well under 20 ms.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/model/list_filter.h"
#include "core/model/list_record.h"
#include "core/model/packed_conversion.h"
#include "core/model/packed_filter.h"
#include "platform/string_list.h"

namespace {

// Generates 4,000 wines by arithmetic on their index and times one set of criteria over them in
// two forms. Both benchmarks start from the same wines and criteria; one matches the list records
// through a filter converted beforehand, the other converts the records to packed ones and passes
// the old filter to each match. Generation and conversion happen before the timing loops, so an
// iteration is one pass of matching alone.
constexpr int kWines = 4000;

std::vector<TListRecord> generatedWines() {
  static const char *const wineries[] = {"Oakridge", "Brook Hill", "Zephyr", "Alpha", "Coldstream"};
  static const char *const varieties[] = {"Shiraz", "Merlot", "Chardonnay", "Pinot Noir",
                                          "Riesling"};
  static const char *const months[] = {"Jan", "Mar", "Jun", "Sep", "Nov"};
  std::vector<TListRecord> wines(kWines);
  for (int i = 0; i < kWines; ++i) {
    TListRecord &r = wines[static_cast<size_t>(i)];
    r.SetFieldStr(rfVintage, std::to_string(2000 + i % 24));
    r.SetFieldStr(rfWinery, wineries[i % 5]);
    r.SetFieldStr(rfLabel, "Label " + std::to_string(i));
    // Dividing by 5 first lets the variety change only after all five wineries have passed, so 25
    // wines in a row cover every pairing; wine 7 is a "Zephyr" "Merlot".
    r.SetFieldStr(rfVariety, varieties[(i / 5) % 5]);
    r.SetFieldStr(rfRWSF, i % 3 ? "R" : "W");
    r.SetFieldStr(rfValue, std::to_string(40 + i % 120));
    const int stock = i % 7;
    r.SetFieldStr(rfQty, std::to_string(stock));
    // Days stay within 1 to 28, so the date exists in whichever month is picked.
    r.SetFieldStr(rfPurchased, std::to_string(1 + i % 28) + " " + months[i % 5] + " " +
                                   std::to_string(2015 + i % 10));
    std::string tags;
    // The tags number the bottles: wine 9 has a stock of 2 and gets "T90;T91". Stock stays below
    // 10, so no two wines share a tag, and a stock of 0 leaves the text empty.
    for (int b = 0; b < stock; ++b) tags += (b ? ";T" : "T") + std::to_string(i * 10 + b);
    r.SetFieldStr(rfTagCsv, tags);
    r.PadBottleLists();
  }
  return wines;
}

TStringList benchCriteria() {
  return {"Winery,Contains,oak,And", "Stock,>,2,And",       "Purchased,>,01 Jan 2020,Or",
          "Variety,=,Merlot,And",    "Tag,Contains,T1,And", "Value,InRange,100,And"};
}

void FilterListRecords(benchmark::State &state) {
  std::vector<TListRecord> wines = generatedWines();
  TStringList criteria = benchCriteria();
  TWineFilter old = BlankFilter();
  old.Criteria = &criteria;
  TListFilter filter;
  filter.FromOldFilter(old);
  for (auto _ : state) {
    int hits = 0;
    for (TListRecord &wine : wines) hits += filter.IsMatch(wine) ? 1 : 0;
    benchmark::DoNotOptimize(hits);
  }
}
BENCHMARK(FilterListRecords)->Unit(benchmark::kMillisecond);

void FilterPackedRecords(benchmark::State &state) {
  std::vector<TListRecord> wines = generatedWines();
  std::vector<TCellar> packed(wines.size());
  for (size_t i = 0; i < wines.size(); ++i) ToOldRecord(wines[i], packed[i]);
  TStringList criteria = benchCriteria();
  TWineFilter filter = BlankFilter();
  // The filter holds only a pointer, so the criteria list must outlive the loop.
  filter.Criteria = &criteria;
  for (auto _ : state) {
    int hits = 0;
    for (TCellar &wine : packed)
      hits += CellarIsFilterMatch(wine, filter, false, false, false, false);
    benchmark::DoNotOptimize(hits);
  }
}
BENCHMARK(FilterPackedRecords)->Unit(benchmark::kMillisecond);

}  // namespace
