#pragma once
// The cellar graphs as plain data. Each draw routine reads the open cellar
// (or one wine, of the cellar or of the wine guide), its transaction log and
// the window state, and fills the chart of the graph state: its titles, its
// two axes and the values, labels and colours of every series, and the
// states and hints of the window's buttons. The graph window
// (ui/graph_window) shows what is here with Qt Charts; the tests read it
// without a chart. The graphs read the cellar and never write it.
//
// Seven kinds: "Contents" by vintage or best year, "Added" and "Tapveled"
// each month of the last year, "Total" at each month's end over the last
// year, one wine's "Maturity" curve, the Cellar Timeline "Gantt" and a
// wine's critic-rating histogram "Consensus".

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/model/packed_record.h"
#include "platform/string_list.h"

// Colours are 0xRRGGBB.
constexpr uint32_t GraphRgb(int r, int g, int b) {
  return static_cast<uint32_t>((r << 16) | (g << 8) | b);
}
// A point without a colour of its own takes its series' colour.
inline constexpr uint32_t kGraphSeriesColour = 0xFFFFFFFFU;

// The chart's series, in the order they are drawn.
enum class TGraphSeriesId {
  Red,  // the five type series; in item mode one item each
  White,
  Blush,
  Sparkling,
  Other,
  Maturity,  // the maturity curve
  Now,       // the Now marker
  Bar,       // the Cellar Timeline
  Young,     // the five maturity stages, legend entries only
  Improving,
  DrinkNow,
  Mature,
  Aged,
  LineRed,  // cleared with the others; no graph fills them
  LineWhite,
  LineBlush,
  LineSparkling,
  LineOther,
  Ratings,  // the rating histogram
  Count
};
inline constexpr int kGraphSeriesCount = static_cast<int>(TGraphSeriesId::Count);

enum class TGraphSeriesStyle { Bar, Area, Line, Gantt };

struct TGraphPoint {
  double X = 0.0;  // a year (decimal for the curves), or a date for the monthly bars
  double Y = 0.0;
  double XEnd = 0.0;  // the end of a timeline bar
  uint32_t Colour = kGraphSeriesColour;
  std::string Label;  // the month ("mmm"), the rating bin, or the timeline row's wine
};

struct TGraphSeries {
  const char *Name = "";  // the series' name in the window ("GraphSeriesRed")
  std::string Title;
  uint32_t Colour = 0;
  TGraphSeriesStyle Style = TGraphSeriesStyle::Bar;
  bool Active = false;
  bool InLegend = true;
  std::vector<TGraphPoint> Points;
};

struct TGraphAxis {
  std::string Title;
  bool LabelsOn = true;
  // The left axis of the timeline names the rows by their wines.
  bool LabelsAsText = false;
  // The bottom axis of the monthly graphs carries dates, one label a month.
  bool DateTime = false;
  int IncrementDays = 0;  // 0 automatic
  std::string Format;     // "###0", or "mmm" for months
  // Counts step in whole numbers.
  bool WholeNumbers = false;
  // The range the graph spans (years, or rows); the window fits the axis
  // around it and around every active series.
  bool HasRange = false;
  double Minimum = 0.0;
  double Maximum = 0.0;
};

struct TGraphChart {
  std::vector<std::string> Title;
  int TitleFontSize = 0;  // 0: the window's own
  TGraphAxis Left;
  TGraphAxis Bottom;
  bool LegendVisible = true;
  // The type series of a measure that adds up (bottles, wines, value) stand
  // on each other; averages and items stand side by side.
  bool Stacked = false;
  std::array<TGraphSeries, kGraphSeriesCount> Series;

  TGraphSeries &Of(TGraphSeriesId id) { return Series[static_cast<size_t>(id)]; }
  const TGraphSeries &Of(TGraphSeriesId id) const { return Series[static_cast<size_t>(id)]; }
};

// The window's buttons, in their order on the speed bar.
enum class TGraphButton {
  SpeedButtonBottle,
  SpeedButtonWine,
  SpeedButtonVariety,
  SpeedButtonRegion,
  SpeedButtonCountry,
  SpeedButtonAvgValue,
  SpeedButtonValue,
  SpeedButtonXVintage,
  SpeedButtonXPeak,
  ButtonContents,
  ButtonAdded,
  ButtonTapveled,
  ButtonTotal,
  ButtonMaturity,
  ButtonGantt,
  ButtonActiveR,
  ButtonActiveW,
  ButtonActiveS,
  ButtonActiveB,
  ButtonActiveO,
  ButtonBack,
  ButtonForward,
  ButtonPrint,
  Count
};
inline constexpr int kGraphButtonCount = static_cast<int>(TGraphButton::Count);

struct TGraphButtonState {
  const char *Name = "";
  std::string Caption;
  std::string Hint;
  bool Enabled = true;
  bool Down = false;
  bool Visible = true;
};

using TGraphDrawRoutine = void (*)();

// The source of the window's wine.
inline constexpr int kGraphSourceCellar = 0;
inline constexpr int kGraphSourceGuide = 1;

// The graph window's state (the window's and the graphs' own), alive for the
// run; each opening sets what it needs.
struct TGraphState {
  // The wine or filter the window started with; its names name the current wine.
  TWineFilter CurrentWine = BlankFilter();
  // The current record number (Maturity, Gantt), or the scroll position in
  // the item list (Contents by variety, region or country).
  int Index = 0;
  int SavedIndex = 0;  // where the current timeline page started
  int ItemCount = 0;
  std::string MeasureTitle;
  char Measure = 'B';
  char XAxis = 'G';
  int Row = 0;        // the next timeline row, from 0
  int RowsDrawn = 0;  // the rows of the last timeline page
  int Source = kGraphSourceCellar;
  std::string Kind = "Contents";
  TGraphDrawRoutine Draw = nullptr;
  std::string Caption = "Vintrova";  // the window's caption
  bool SpeedBarVisible = true;

  TCellar CurrentRecord = BlankRecord();
  // Per wine type 1..5 (entry 0 unused): its toggle is down; it has data.
  std::array<bool, 6> Toggle{};
  std::array<bool, 6> Present{};
  int GanttRowsPerPage = 0;
  // The items the BV, BR and BC buttons start at; blank once used.
  std::string StartVariety;
  std::string StartRegion;
  std::string StartCountry;
  TStringList Varieties;
  TStringList Regions;
  TStringList Countries;

  // The chart's height in pixels and the height of the left axis' label font
  // (negative for pixels), which size a timeline page; the window sets them.
  int ChartHeight = 400;
  int LabelFontHeight = -11;

  TGraphChart Chart;
  std::array<TGraphButtonState, kGraphButtonCount> Buttons;

  TGraphButtonState &Button(TGraphButton b) { return Buttons[static_cast<size_t>(b)]; }
  TGraphSeries &Series(TGraphSeriesId id) { return Chart.Of(id); }
};
TGraphState &GraphState();
// A fresh state with the buttons' captions and hints and the series' titles
// and colours (tests; a new run).
void ResetGraphState();

// ---- Kinds, measures and types ----

// The draw routine of a kind name; any other name draws "Contents".
TGraphDrawRoutine GraphDrawRoutineOf(const std::string &kind);
// The type toggle of a type number 1..5, and of a type letter.
TGraphButton GraphToggleOfType(int type);
int GraphTypeOfLetter(char letter);
// The type word of a type number 1..5.
const char *GraphTypeWord(int type);

// ---- The routines of the window's logic ----

// True when a cellar is open, else says "The cellar is closed".
bool GraphCellarIsOpen();
// How many type toggles are down.
int GraphCountActiveButtons();
// The type (by its type bits) is shown: its toggle is down, or none is.
bool GraphIsTypeShown(int typeBits);
void GraphSetTypeButtonHint(TGraphButton toggle, char letter);
void GraphUpdateTypeButtons();
// A type toggle pressed or released: its flag and its hint.
void GraphStoreTypeToggle(char letter, bool down);
// Present flags cleared, the five toggles disabled, hourglass on.
void GraphResetRanges();
// Hourglass off.
void GraphEndDraw();
void GraphCopyWineStrings(const TCellar &record, TWineFilter &filter);
// The Now marker: a thin block at the current decimal year from 0 to height,
// its half width 1/400 of the span from left to right.
void GraphDrawNowMarker(TGraphSeries &series, double height, double left, double right);
// Every series emptied, the buttons and axes as a draw starts from.
void GraphClearChart();

// ---- Draw routines ----

void GraphDrawContents();
void GraphDrawTypeSeries();
void GraphDrawVarietySeries();
void GraphDrawRegionSeries();
void GraphDrawCountrySeries();
// One item's values in series slot 0..4; the range grows from first..last
// (both year codes; first above last before any data) and largest.
void GraphDrawItemSeries(int slot, const std::string &item, int &first, int &last, double &largest);
void GraphDrawAdded();
// The twelve months of one type (1..5) from the monthly values (12 entries,
// month 1 the month after the current month of last year).
void GraphDrawMonthBars(int type, const std::array<double, 12> &values);
void GraphDrawTotal();
void GraphDrawMaturity();
void GraphDrawGantt();
void GraphDrawGanttRow();
void GraphDrawConsensus();

// The critic ratings of a "Consensus" field: five counts in the bins 50-79,
// 80-84, 85-89, 90-94 and 95-100.
struct TGraphConsensus {
  std::array<double, 5> Counts{};
  int Ratings = 0;  // the sum of the counts, to the nearest whole number
  int Average = 0;  // the weighted average, halves to even; 0 for fewer than 2 ratings
};
TGraphConsensus GraphConsensusOf(const std::string &consensusField);

// ---- Opening and the window's buttons ----

// Steps of the opening before the window exists: the wine found in its
// source, the consensus looked up in the guide, the state set. True when the
// window is to be shown (a guide wine always, the cellar only when open).
bool GraphStartWindow(const std::string &kind, char xAxis, char measure, int source,
                      const TWineFilter &filter);
// Rows of a timeline page from the chart's height and its label font.
int GraphGanttRowsPerPage();
// BV, BR and BC: the list scrolls to the Cellar page wine's variety, region
// or country; measure "Y", "R" or "C".
void GraphStartItemList(char measure);
// The Maturity button: the first wine with stock that matches the current
// wine filter becomes the current wine.
void GraphStartMaturity();
// The Cellar Timeline button: it starts from the beginning.
void GraphStartGantt();
// Forward and Back: the next page, wine or items of the kind shown.
void GraphForward();
void GraphBack();
