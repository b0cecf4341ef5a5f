// The mini preview of the rules and reports dialog over a 4,000-wine cellar
// (a real grid, offscreen): the rule's criteria tested against the cellar in
// the report's sort order until the preview's rows are full. Aim: under
// 20 ms for one refresh.
//   - a contents report sorted by two keys, every wine passing (20 rows);
//   - a rule whose criteria few wines pass, so every wine is looked at;
//   - a menu, grouped by variety, in its eight-key order.

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <QWidget>
#include <memory>
#include <string>

#include "../bench_cellar.h"
#include "../bench_home.h"
#include "../bench_widgets.h"
#include "core/commands/ini_startup.h"
#include "core/commands/rule_dialog_logic.h"
#include "core/model/grid_object.h"
#include "core/storage/rule_csv.h"
#include "core/text/csv_codec.h"
#include "ui/grid_view_widget.h"

namespace {

constexpr int kWines = 4000;

[[maybe_unused]] const bool g_application = [] {
  MakeWidgetApplication();
  return true;
}();

struct TPreviewBench {
  std::unique_ptr<QTemporaryDir> home;
  std::unique_ptr<QWidget> window;
  TGridObject *grid = nullptr;
};

// A 4,000-wine cellar open in the store and the preview grid in a window.
TPreviewBench &bench() {
  static TPreviewBench b = [] {
    TPreviewBench made;
    made.home = MakeBenchHome();
    InstallProgramHooks();
    IniInitialiseIDLists();
    WriteBenchCellar(Ini().sIniCellarFolder + "Preview.clr", kWines);
    made.window = std::make_unique<QWidget>();
    made.window->resize(760, 200);
    auto *view = new TGridViewWidget(QStringLiteral("PrintPreviewReportGrid"), made.window.get());
    view->resize(made.window->size());
    GridObjectSetup(view, kRuleMostColumns, 2, 0, 1, 18);
    made.grid = GridObjectOf(view);
    made.window->show();
    return made;
  }();
  return b;
}

// A report definition line: criteria rows of (field, operator, value), a
// type, columns and a sort list.
std::string reportLine(const std::vector<std::vector<std::string>> &criteria,
                       const std::string &type, const std::string &sort) {
  TStringList rows;
  for (const auto &row : criteria) rows.Add(CsvJoin({row[0], row[1], row[2], "And"}));
  std::string line = CsvJoin({"Preview", "Y", CsvJoin(rows), "", "", "", "---"});
  line = RuleCsvSetItem(10, line, type);
  line = RuleCsvSetItem(12, line, "10");
  line = RuleCsvSetItem(13, line, "YNNYNN");
  line = RuleCsvSetItem(
      14, line,
      CsvJoin({"Stock,39", "Vintage,40", "Winery,120", "Label,120", "Variety,100", "Value,50"}));
  return RuleCsvSetItem(15, line, sort);
}

// wanted: the rows the preview must show; -1 for any number.
void runPreview(benchmark::State &state, const std::string &line, int wanted) {
  TPreviewBench &b = bench();
  int shown = 0;
  for (auto _ : state) shown = RuleReportTimerDisplayWines(line, b.grid);
  if (wanted >= 0 && shown != wanted)
    state.SkipWithError(("the preview showed " + std::to_string(shown) + " rows").c_str());
}

void RulePreviewSortedContents4000(benchmark::State &state) {
  runPreview(state,
             reportLine({{"Stock", ">", "0"}}, "Report Cellar Contents", ",Winery,,Vintage,Down"),
             kRulePreviewWines);
}
BENCHMARK(RulePreviewSortedContents4000)->Unit(benchmark::kMillisecond);

void RulePreviewFewMatches4000(benchmark::State &state) {
  // Ridge's Pinot Noir bottled in 1990: a handful of wines, found only by
  // looking at all of them.
  runPreview(state,
             reportLine({{"Winery", "Contains", "Ridge"},
                         {"Variety", "Contains", "Pinot"},
                         {"Vintage", "=", "1990"}},
                        "Report Cellar Contents", ""),
             -1);
}
BENCHMARK(RulePreviewFewMatches4000)->Unit(benchmark::kMillisecond);

void RulePreviewMenu4000(benchmark::State &state) {
  runPreview(state, reportLine({{"Stock", ">", "0"}}, "Report Cellar Menu", ""), kRulePreviewWines);
}
BENCHMARK(RulePreviewMenu4000)->Unit(benchmark::kMillisecond);

}  // namespace
