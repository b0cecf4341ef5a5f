// Taking a bottle out of a 4,000-wine cellar, from the Cellar page's button to
// the repainted rows of the Cellar grid (a real grid view, offscreen): the
// stored wine read and checked, the undo snapshot, the question answered from
// its remembered letter, the record write with its wine-log line and
// transaction line, the rules, the cellar file saved and the grid rows; and
// the rules' own share.

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>
#include <string>

#include "bench_cellar.h"
#include "bench_home.h"
#include "bench_takeout.h"
#include "core/commands/ini_startup.h"
#include "core/commands/tapvel.h"
#include "core/commands/wine_list_display.h"
#include "core/model/grid_object.h"
#include "core/model/page_records.h"
#include "core/model/tag_list.h"
#include "core/storage/rule_csv.h"
#include "core/storage/rule_engine.h"
#include "core/text/hub.h"
#include "core/text/message_table.h"
#include "ui/grid_view_widget.h"

namespace {

constexpr int kWines = 4000;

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
    ShowCellarPageForTakeOut(*made.window);
    Ini().inisCreateSampleCellar = "N";
    return made;
  }();
  return b;
}

// Takes one bottle of the next wine out per iteration, with the rules list
// as given.
void takeOutBottles(benchmark::State &state, const TStringList &rules) {
  bench();
  Ini().inisRuleList = rules;
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ShowNextWineToTakeOut(n, kWines);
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

void TapvelOneBottle4000(benchmark::State &state) {
  takeOutBottles(state, TStringList{kRuleHeadingLine});
}
BENCHMARK(TapvelOneBottle4000)->Unit(benchmark::kMillisecond);

// 20 enabled rules for the take-out whose criteria the bench wines do not
// meet: every rule is read and tested, none acts.
TStringList rulesThatDoNotMatch() {
  TStringList rules{kRuleHeadingLine};
  for (int r = 1; r <= 20; ++r) {
    const std::string number = std::to_string(r);
    const std::string criteria =
        CsvJoin(TStringList{CsvJoin(TStringList{"Winery", "=", "Nobody " + number, "And"}),
                            CsvJoin(TStringList{"Stock", ">", "0", "And"})});
    const std::string target = Ini().sIniCellarFolder + "Rule " + number + ".clr";
    rules.Add(CsvJoin(
        TStringList{"Rule " + number, "Y", criteria, CsvJoin(TStringList{"Tapveled", ""}),
                    CsvJoin(TStringList{r % 2 ? "Copy wine" : "Move wine", target}), "", "---"}));
  }
  return rules;
}

// The take-out with those rules. Aim: under 1 ms above the take-out without
// rules.
void TapvelOneBottle4000With20Rules(benchmark::State &state) {
  takeOutBottles(state, rulesThatDoNotMatch());
}
BENCHMARK(TapvelOneBottle4000With20Rules)->Unit(benchmark::kMillisecond);

// The rules' share of the take-out alone, without (0) and with (20) the
// rules: the event of a bottle just taken out, run again and again.
void RuleActionAfterTapvel(benchmark::State &state) {
  bench();
  int n = 0;
  ShowNextWineToTakeOut(n, kWines);
  Ini().inisRuleList = TStringList{kRuleHeadingLine};
  MainTapvelOrSaveCellarPage();
  Ini().inisRuleList = state.range(0) == 0 ? TStringList{kRuleHeadingLine} : rulesThatDoNotMatch();
  for (auto _ : state) benchmark::DoNotOptimize(RuleAction("Tapveled", n));
}
BENCHMARK(RuleActionAfterTapvel)->Arg(0)->Arg(20)->Unit(benchmark::kMicrosecond);

// The automatic rule at work: the last bottle of a wine of a 4,000-wine
// cellar is taken out and the wine moves into a "Previous Wines.clr" of
// 3,950 wines, the most the rule still adds to. Timed from the take-out to
// the source cellar open again without the wine. Aim: under 100 ms.
void TapvelLastBottleToPreviousWines(benchmark::State &state) {
  bench();
  const std::string folder = Ini().sIniCellarFolder;
  const std::string source = folder + "Moving.clr";
  const std::string previous = folder + kRulePreviousWinesFile;
  const std::string pristine = folder + "Previous Wines Pristine.clr";
  WriteBenchCellar(pristine, kRuleTargetRecordLimit);
  WriteBenchCellar(source, kWines);
  Ini().inisRuleList = TStringList{kRuleHeadingLine};
  InitRules();
  TStringList &rules = Ini().inisRuleList;
  rules[rules.Count() - 1] = RuleCsvSetItem(1, rules[rules.Count() - 1], "Y");
  for (auto _ : state) {
    state.PauseTiming();
    QFile::remove(QString::fromStdString(previous));
    QFile::copy(QString::fromStdString(pristine), QString::fromStdString(previous));
    // The last wine, which the target does not hold yet, down to one bottle.
    const int n = IOCellarRecordCount();
    TCellar wine;
    IOCellarReadRecord({}, wine, n);
    wine.Data.nwStock = 1;
    TagPackBottleLists(wine);
    IOCellarWriteRecord({}, wine, n, false, false);
    IOCellarFlushDirtyRecord();
    IOCellarReadRecord({}, wine, n);
    state.ResumeTiming();
    MainTapvelABottle(wine, n, 0, true);
    state.PauseTiming();
    if (RuleRemovedRecordNumber() != n || IOCellarRecordCount() != n - 1 ||
        CellarStore().sCellarFileName != source) {
      state.SkipWithError("the wine did not move");
      break;
    }
    state.ResumeTiming();
  }
}
BENCHMARK(TapvelLastBottleToPreviousWines)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
