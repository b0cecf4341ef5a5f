// Sorting a cellar of 4,000 wines in memory by several keys at once, as the
// reports and tag sheets sort their lists: one text key per wine, one sort.
// Wineries repeat so that the later keys decide, and dates and numbers go
// through their key forms.

#include <benchmark/benchmark.h>

#include <string>

#include "core/model/field_ids.h"
#include "core/storage/list_cellar.h"

namespace {

constexpr int kWines = 4000;
const char *const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

void fillCellar(TListCellar &list) {
  IniInitialiseIDLists();
  for (int i = 0; i < kWines; ++i) {
    TListRecord r;
    const int seed = (i * 7919) % kWines;
    r.SetStr(rfWinery, "Winery " + std::to_string(seed % 300));
    r.SetStr(rfLabel, "Label " + std::to_string(seed % 41));
    r.SetStr(rfVariety, seed % 3 == 0 ? "Shiraz" : "Chardonnay");
    r.SetStr(rfVintage, std::to_string(1990 + seed % 33));
    r.SetStr(rfQty, std::to_string(seed % 13));
    r.SetStr(rfValue, std::to_string(seed % 200) + ".50");
    r.SetStr(rfPurchased, std::to_string(1 + seed % 28) + " " + kMonths[seed % 12] + " " +
                              std::to_string(2000 + seed % 25));
    list.Add(r, i + 1, "*");
  }
}

void BM_ListCellarSortBy(benchmark::State &state) {
  TListCellar list;
  fillCellar(list);
  bool descending = false;
  for (auto _ : state) {
    list.SortBy(descending ? ",Winery,Down,Vintage,Up,Purchased,Down,Value,Up"
                           : ",Winery,Up,Vintage,Down,Purchased,Up,Value,Down");
    descending = !descending;
  }
}
BENCHMARK(BM_ListCellarSortBy)->Unit(benchmark::kMillisecond);

void BM_ListCellarSortedOrder(benchmark::State &state) {
  TListCellar list;
  fillCellar(list);
  TStringList order;
  for (auto _ : state) {
    list.SortCreateSortedList(order, ",Winery,Up,Vintage,Down,Purchased,Up,Value,Down");
    benchmark::DoNotOptimize(order.Count());
  }
}
BENCHMARK(BM_ListCellarSortedOrder)->Unit(benchmark::kMillisecond);

}  // namespace
