// Taking a bottle out of a 4,000-wine cellar, from the Cellar page's button to
// the repainted rows of the Cellar grid (a real grid view, offscreen): the
// stored wine read and checked, the undo snapshot, the question answered from
// its remembered letter, the record write with its wine-log line and
// transaction line, the rules and the grid rows.

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <QWidget>
#include <memory>
#include <string>

#include "bench_cellar.h"
#include "bench_home.h"
#include "core/commands/ini_startup.h"
#include "core/commands/tapvel.h"
#include "core/commands/wine_list_display.h"
#include "core/model/grid_object.h"
#include "core/model/page_records.h"
#include "core/text/hub.h"
#include "core/text/message_table.h"
#include "ui/grid_view_widget.h"

namespace {

constexpr int kWines = 4000;
const char *const kColumns =
    "Vintage,Peak,Merit,Value,Winery,Label,Variety,Region,Stock,Rack Row-Column";

// The widget application is the one the wine list's benchmark makes first.
struct TTapvelBench {
  std::unique_ptr<QTemporaryDir> home;
  std::unique_ptr<QWidget> window;
};

TTapvelBench &bench() {
  static TTapvelBench b = [] {
    TTapvelBench made;
    made.home = MakeBenchHome();
    InstallProgramHooks();
    IniInitialiseIDLists();
    WriteBenchCellar(Ini().sIniCellarFolder + "Tapvel.clr", kWines);
    made.window = std::make_unique<QWidget>();
    auto *view =
        new TGridViewWidget(QString::fromLatin1(kCellarGridName.data()), made.window.get());
    GridObjectSetup(view, 1, 2, 0, 1, 18);
    Ini().inisCellarColumnList.SetCommaText(kColumns);
    IOCellarDisplayWines({}, BlankRecord(), BlankFilter(), CellarGridObject(), 0, kColumns,
                         kDisplayCellar, -1);
    // The question and the end message answered as a user who ticked
    // "Do not show this reminder again".
    SetPromptFlag(15, 'N');
    SetPromptFlag(14, 'N');
    Ini().inisCreateSampleCellar = "N";
    Hub().ActivePageNumber = 1;
    return made;
  }();
  return b;
}

// Shows the next wine with more than one bottle on the Cellar page, its
// first bottle's tag in the tag box.
void showNextWine(int &n) {
  TPageRecords &pages = PageRecords();
  do {
    n = n % kWines + 1;
    IOCellarReadRecord({}, pages.CellarPageRecord, n);
  } while (pages.CellarPageRecord.Data.nwStock < 2);
  pages.CellarPageShown = pages.CellarPageRecord;
  pages.CellarShownTag = CellarBottleTag(pages.CellarPageRecord, 0);
  pages.CellarPageRecord.Data.sFirstTag = pages.CellarShownTag;
  pages.CellarPageRecord.wRecordNumber = static_cast<int16_t>(n);
  Hub().CellarPageState = 1;
}

void TapvelOneBottle4000(benchmark::State &state) {
  bench();
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    showNextWine(n);
    const int before = PageRecords().CellarPageRecord.Data.nwStock;
    state.ResumeTiming();
    MainTapvelOrSaveCellarPage();
    state.PauseTiming();
    TCellar stored;
    IOCellarReadRecord({}, stored, n);
    if (stored.Data.nwStock != before - 1) {
      state.SkipWithError("no bottle was taken out");
      break;
    }
    state.ResumeTiming();
  }
}
BENCHMARK(TapvelOneBottle4000)->Unit(benchmark::kMillisecond);

}  // namespace
