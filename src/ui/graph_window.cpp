#include "ui/graph_window.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDialog>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <array>

#include "core/commands/graph_data.h"
#include "core/storage/cellar_store.h"
#include "core/text/csv_codec.h"
#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/number_routines.h"
#include "core/text/run_log.h"
#include "core/text/system_utils.h"
#include "core/text/vintage_code.h"
#include "platform/ansi_text.h"

namespace {

constexpr const char *kDefaultPlace = "172,41,636,450";
constexpr int kFirstYearCode = -125;
constexpr int kLastYearCode = 125;

struct TTypeSeries {
  const char *title;
  QColor color;
};
// Rows 1..5 of the per-type tallies.
const std::array<TTypeSeries, 5> kTypes = {{{"Red", QColor(164, 0, 0)},
                                            {"White", QColor(255, 255, 255)},
                                            {"Blush", QColor(255, 204, 204)},
                                            {"Sparkling", QColor(192, 192, 192)},
                                            {"Other", QColor(128, 0, 128)}}};

const char *measureTitle(char measure) {
  switch (measure) {
    case 'W':
      return "Wines";
    case 'V':
      return "Total Value";
    case 'A':
      return "Average Value per bottle";
    default:
      return "Bottles";
  }
}

// The contents by year and type: one bar set per type over the years that hold any.
void drawContents(QChart *chart, char xAxis, char measure) {
  TTypeYearArray sums{};
  TTypeYearArray counts{};
  CellarArrayRWSBO(measure, xAxis, sums, counts);
  int first = kLastYearCode + 1;
  int last = kFirstYearCode - 1;
  for (int row = 1; row <= 5; ++row) {
    for (int code = kFirstYearCode; code <= kLastYearCode; ++code) {
      if (sums[row][YearSlot(code)] <= 0.0) continue;
      first = std::min(first, code);
      last = std::max(last, code);
    }
  }
  const char *axisTitle = xAxis == 'P' ? "Peak Year" : "Vintage";
  chart->setTitle(
      QString("%1 by %2: %3")
          .arg(measureTitle(measure), axisTitle, AnsiToQString(CellarStore().sCellarFileName)));
  if (first > last) return;
  auto *series = new QBarSeries;
  QStringList years;
  for (int code = first; code <= last; ++code) years << AnsiToQString(CodeToYearText(code));
  for (int row = 1; row <= 5; ++row) {
    auto *set = new QBarSet(kTypes[row - 1].title);
    set->setColor(kTypes[row - 1].color);
    for (int code = first; code <= last; ++code) *set << sums[row][YearSlot(code)];
    series->append(set);
  }
  chart->addSeries(series);
  auto *x = new QBarCategoryAxis;
  x->append(years);
  x->setTitleText(axisTitle);
  chart->addAxis(x, Qt::AlignBottom);
  series->attachAxis(x);
  auto *y = new QValueAxis;
  y->setTitleText(measureTitle(measure));
  chart->addAxis(y, Qt::AlignLeft);
  series->attachAxis(y);
}

}  // namespace

void GraphShowGraph(const std::string &kind, const std::string &xAxis, const std::string &measure,
                    bool oneWine, const TWineFilter &filter) {
  LogLine("GraphShowGraph " + kind + " " + xAxis + measure + (oneWine ? " one wine" : ""));
  (void)filter;
  if (!CellarStore().IsOpen) {
    ConfirmMessage("The cellar is closed");
    return;
  }
  QDialog window;
  window.setObjectName("FormGraph1");
  window.setWindowTitle("Vintrova");
  auto *layout = new QVBoxLayout(&window);
  auto *view = new QChartView(&window);
  view->setObjectName("GraphChart");
  layout->addWidget(view);
  auto *chart = new QChart;
  const char axis = xAxis.empty() ? 'G' : AnsiUpperChar(xAxis[0]);
  const char what = measure.empty() ? 'B' : AnsiUpperChar(measure[0]);
  if (kind == "Contents" || kind.empty()) {
    drawContents(chart, axis, what);
  } else {
    chart->setTitle(AnsiToQString(kind + ": this graph is not drawn in this version yet"));
  }
  view->setChart(chart);

  // The window's place is kept in "Graph TopLeftHeightWidth" as top, left,
  // width and height.
  std::string &place = Ini().inisGraphTopLeftHeightWidth;
  const TStringList items = CsvSplit(place.empty() ? std::string(kDefaultPlace) : place);
  const auto item = [&items](int n) { return n < items.Count() ? StrToIntTolerant(items[n]) : 0; };
  int top = item(0);
  int left = item(1);
  if (top < 0 || top > UtilWorkAreaHeight(0)) top = 0;
  if (left < 0 || left > UtilWorkAreaWidth(0)) left = 0;
  window.setGeometry(left, top, std::max(item(2), 320), std::max(item(3), 240));
  window.exec();
  const QRect shown = window.geometry();
  place = std::to_string(shown.top()) + "," + std::to_string(shown.left()) + "," +
          std::to_string(shown.width()) + "," + std::to_string(shown.height());
}
