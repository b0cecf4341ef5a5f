// Reading a wine's per-bottle fields bottle after bottle, as the grids, the
// reports and the rack display do: tag, rack name, column, row and location of
// each of 24 bottles. The split cache should make each joined list split once
// per record; the second case forgets the cache before every read to show what
// it saves.

#include <benchmark/benchmark.h>

#include <string>

#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/model/rack_read.h"

namespace {

constexpr int kBottles = 24;

TCellar wineWithBottles() {
  CellarRackList().SetRackList({"Main,,Y,N,2,Y,Y", "Side,,N,Y,1,Y,Y"});
  RackClearRackCache();
  TCellar r = BlankRecord();
  r.Wine.Names = {"Alpha", "Reserve", "Shiraz", "Barossa"};
  r.Data.nwStock = kBottles;
  for (int i = 0; i < kBottles; ++i) {
    CellarSetField(r, xID2005TagN, i, "E" + std::to_string(1000 + i));
    CellarSetField(r, xIDRackName, i, i % 3 == 0 ? "Side" : "Main");
    CellarSetField(r, xIDRackColumn, i, std::to_string(i % 12 + 1));
    CellarSetField(r, xIDRackRow, i, std::to_string(i / 12 + 1));
  }
  return r;
}

void readAllBottles(benchmark::State &state, bool forgetCache) {
  const TCellar wine = wineWithBottles();
  for (auto _ : state) {
    for (int i = 0; i < kBottles; ++i) {
      for (int id : {xID2005TagN, xIDRackName, xIDRackColumn, xIDRackRow, xIDRackRowColumn}) {
        if (forgetCache) CellarInvalidateBottleListCache();
        benchmark::DoNotOptimize(CellarGetField(wine, id, i));
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * kBottles * 5);
}

void BM_PerBottleFieldsCached(benchmark::State &state) { readAllBottles(state, false); }
void BM_PerBottleFieldsSplitEveryRead(benchmark::State &state) { readAllBottles(state, true); }

BENCHMARK(BM_PerBottleFieldsCached);
BENCHMARK(BM_PerBottleFieldsSplitEveryRead);

}  // namespace
