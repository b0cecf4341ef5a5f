// The cellar graphs on a 4,000-wine cellar with three years of transaction
// log: the series data of each kind (aim under 20 ms), each kind drawn
// offscreen from its data to a painted chart of the window's size (aim under
// 200 ms), and one page of the Cellar Timeline after Forward (aim under
// 100 ms).

#include <benchmark/benchmark.h>

#include <QChart>
#include <QChartView>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "../bench_cellar.h"
#include "../bench_home.h"
#include "../bench_widgets.h"
#include "core/commands/graph_series.h"
#include "core/storage/cellar_store.h"
#include "core/storage/multi_section_file.h"
#include "core/storage/transaction_log.h"
#include "core/text/date_routines.h"
#include "core/text/run_log.h"
#include "platform/app_clock.h"
#include "ui/graph_window.h"

namespace {

constexpr int kWines = 4000;
constexpr int kLogMonths = 36;
constexpr int kLogLinesPerMonth = 350;

struct GraphBenchCellar {
  std::unique_ptr<QTemporaryDir> home;
  std::string path;
};

GraphBenchCellar &benchCellar() {
  static GraphBenchCellar cellar = [] {
    MakeWidgetApplication();
    GraphBenchCellar c;
    c.home = MakeBenchHome();
    runlog::Reset();
    IniInitDates();
    c.path = Ini().sIniCellarFolder + "Graph Bench.clr";
    WriteBenchCellar(c.path, kWines);
    // Three years of stock changes, of every type, the newest this month.
    const QDate today = AppToday();
    TStringList lines{LogHeaderLine()};
    const char *types[] = {"R", "W", "B", "S", "O"};
    for (int back = kLogMonths - 1; back >= 0; --back) {
      const QDate month = today.addMonths(-back);
      for (int n = 0; n < kLogLinesPerMonth; ++n) {
        const int stock = 1 + n % 11;
        const bool added = n % 3 != 0;
        lines.Add(std::to_string(month.year()) + "," + std::to_string(month.month()) + "," +
                  std::to_string(1 + n % 28) + "," + types[n % 5] + ",2015,Winery " +
                  std::to_string(n % 300) + ",Label " + std::to_string(n) + ",Shiraz," +
                  std::to_string(added ? stock : stock + 1) + "," +
                  std::to_string(added ? stock + 1 : stock) + ",20,20,0,0,0,0,0,0,0");
      }
    }
    StrListSaveToFile(LogLogfileName(c.path), lines, std::string(kLogNameLine));
    // Opened as the user opens a cellar: the pick lists the item graphs
    // list are filled.
    ResetCellarStore();
    IOCellarEnsureOpen(c.path, true);
    ResetGraphState();
    return c;
  }();
  return cellar;
}

// The window's state as the menu's command leaves it for the kind.
void startKind(const std::string &kind, char measure) {
  benchCellar();
  ResetGraphState();
  GraphStartWindow(kind, 'G', measure, kGraphSourceCellar, BlankFilter());
  GraphState().ChartHeight = 400;
}

void drawData() {
  GraphClearChart();
  GraphState().Draw();
}

// The chart of the state's data, painted at the window's size.
void paintChart(QChartView &view, QImage &image) {
  auto *chart = new QChart;
  GraphBuildChart(GraphState().Chart, chart);
  QChart *old = view.chart();
  view.setChart(chart);
  delete old;
  image.fill(Qt::white);
  QPainter painter(&image);
  view.render(&painter);
}

struct KindCase {
  const char *kind;
  char measure;
};
const KindCase kKinds[] = {{"Contents", 'B'}, {"Contents", 'Y'}, {"Added", 'B'},
                           {"Tapveled", 'A'}, {"Total", 'V'},    {"Maturity", 'B'},
                           {"Gantt", 'B'},    {"Consensus", 'B'}};

void BM_GraphSeriesData(benchmark::State &state) {
  const KindCase &c = kKinds[state.range(0)];
  startKind(c.kind, c.measure);
  for (auto _ : state) {
    GraphState().Index = GraphState().SavedIndex;
    drawData();
    benchmark::DoNotOptimize(GraphState().Chart.Series[0].Points.data());
  }
  state.SetLabel(std::string(c.kind) + " " + c.measure);
}
BENCHMARK(BM_GraphSeriesData)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

void BM_GraphDrawnOffscreen(benchmark::State &state) {
  const KindCase &c = kKinds[state.range(0)];
  startKind(c.kind, c.measure);
  QChartView view;
  view.resize(740, 417);
  QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    GraphState().Index = GraphState().SavedIndex;
    drawData();
    paintChart(view, image);
  }
  state.SetLabel(std::string(c.kind) + " " + c.measure);
}
BENCHMARK(BM_GraphDrawnOffscreen)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

// Forward through the timeline: each step draws and paints the next page.
void BM_GraphTimelinePage(benchmark::State &state) {
  startKind("Gantt", 'B');
  QChartView view;
  view.resize(740, 417);
  QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
  drawData();
  int pages = 0;
  for (auto _ : state) {
    GraphForward();
    drawData();
    paintChart(view, image);
    // Back to the start after the last page.
    if (GraphState().RowsDrawn < GraphState().GanttRowsPerPage) GraphStartGantt();
    ++pages;
  }
  state.counters["rows_per_page"] = GraphState().GanttRowsPerPage;
}
BENCHMARK(BM_GraphTimelinePage)->Unit(benchmark::kMillisecond);

}  // namespace
