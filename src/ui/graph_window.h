#pragma once
// The graph window TFormGraph1: a modal window over the open cellar, or over
// one wine of the cellar or the wine guide, that draws one of the seven
// graphs of core/commands/graph_series with Qt Charts and prints it. A speed
// bar along the top holds the measures, the two x axes, the kinds, the five
// type toggles, Back, Forward and Print; the chart fills the rest.
//
// How the plain data becomes a chart:
// - the type and item series are bar series over year (or month) categories
//   on a value axis, so that the Now marker, an area series, stands at its
//   decimal year between them; measures that add up stack;
// - year and month labels are spaced so that each is whole: every year, or
//   every 2nd, 5th, 10th ... as the plot's width allows;
// - count axes step in whole numbers; light colours get a dark outline, on
//   the bars and on their legend swatches;
// - the maturity curve is one area series per stage, each coloured as the
//   stage it ends in;
// - Qt Charts has no Gantt series: the Cellar Timeline's bars are painted as
//   rectangles by one graphics item on the chart, mapped through the chart's
//   axes whenever the plot area changes; the same item writes the rows' wine
//   names whole into the chart's left margin, which is made as wide as the
//   widest (an axis would cut them to "...");
// - printing renders the chart view, as large as the page allows in
//   landscape, keeping its proportions.

#include <QDialog>
#include <array>
#include <string>

#include "core/commands/graph_series.h"
#include "core/model/packed_record.h"

class QChart;
class QChartView;
class QToolButton;
class QPainter;

class TFormGraph1 : public QDialog {
  Q_OBJECT
 public:
  explicit TFormGraph1(QWidget *parent = nullptr);

  QWidget *GraphSpeedBar;
  std::array<QToolButton *, kGraphButtonCount> Buttons{};
  QChartView *GraphChart;

  QToolButton *Button(TGraphButton b) const { return Buttons[static_cast<size_t>(b)]; }
  // Shows the graph state: the buttons, the caption and a new chart.
  void ShowState();

 protected:
  void showEvent(QShowEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
};

// Opens the graph window modally and draws the kind: "Contents", "Added",
// "Tapveled", "Total", "Gantt", "Maturity" or "Consensus"; xAxis "G" by
// vintage, "P" by best year; measure "B" bottles, "W" wines, "V" value, "A"
// average value, "Y", "R", "C" bottles per variety, region or country. With
// oneWine the filter names a wine of the wine guide (the Add Wine page's),
// else the wine or filter of the open cellar.
void GraphShowGraph(const std::string &kind, const std::string &xAxis, const std::string &measure,
                    bool oneWine, const TWineFilter &filter);

// Sets what is not empty (the first character, upper-cased, of the letters)
// and refreshes.
void GraphSetOptions(const std::string &kind, const std::string &xAxis, const std::string &measure);
void GraphSetKind(const std::string &kind, TGraphDrawRoutine draw);
void GraphSetXAxis(const std::string &letter);
void GraphSetMeasure(const std::string &letter);
// Redraws later when a cellar is open.
void GraphRefresh();
// Redraws two scheduler ticks later (once, however often asked meanwhile).
void GraphRedrawLater();
// Clears the chart, runs the kind's draw routine and shows the result.
void GraphRedraw();
// A type toggle pressed or released.
void GraphTypeButtonClick(char letter, bool down);

// The chart of the plain data, drawn into chart (empty, not yet shown).
void GraphBuildChart(const TGraphChart &data, QChart *chart);
// Prints the window's chart in landscape on the printer and paper of the
// print dialog, or into a PDF file the user names when it chooses "PDF file",
// as a report prints. False when nothing was printed.
bool GraphPrint(QChartView *view);
