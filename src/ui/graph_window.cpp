/*
 * Shows the cellar graph in a modal window and draws it with Qt Charts from data that other
 * routines compute. GraphShowGraph opens the window, and each click changes the shared TGraphState
 * and asks for a delayed redraw. GraphRedraw then clears the chart data, runs the state's Draw
 * routine to fill it again, and calls ShowState, which copies the state to the buttons and has
 * GraphBuildChart make a new QChart. The kind of chart is chosen there from which series are
 * active. Redraws need g_window, which is set just while the dialog runs.
 */
#include "ui/graph_window.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFrame>
#include <QGraphicsItem>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPrinter>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QStackedBarSeries>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "core/commands/file_dialog.h"
#include "core/commands/report_engine.h"
#include "core/storage/cellar_store.h"
#include "core/text/csv_codec.h"
#include "core/text/file_routines.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/number_routines.h"
#include "core/text/run_log.h"
#include "core/text/system_utils.h"
#include "platform/ansi_text.h"
#include "ui/flow_layout.h"
#include "ui/main_window.h"
#include "ui/print_dialog.h"
#include "ui/report_painter.h"
#include "ui/window_fit.h"

namespace {

using B = TGraphButton;
using S = TGraphSeriesId;

// Used while the place setting is empty: top 172, left 41, width 636, height 450.
constexpr const char *kDefaultPlace = "172,41,636,450";
// The redraw waits this many scheduler ticks, so that a burst of clicks
// draws once.
constexpr int kRedrawTicks = 2;
// The timeline's bars fill this much of their row.
constexpr double kGanttBarHeight = 0.5;
// Label steps, in years or months, from which the first that fits is taken.
constexpr int kLabelSteps[] = {1, 2, 5, 10, 20, 25, 50, 100, 200};
// Colours lighter than this get a dark outline.
constexpr int kLightColour = 200;
const QColor kOutline(90, 90, 90);

// Points at the window on GraphShowGraph's stack while its exec() runs and is null otherwise, so
// it must be tested before use.
TFormGraph1 *g_window = nullptr;
// True from the moment a redraw is scheduled until it starts; further requests in between are
// dropped.
bool g_redrawPending = false;
// A display of 256 colours shows the chart on plain grey.
bool g_plainBackground = false;

// Red is in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; the top byte is ignored. 0xC08040
// gives 192, 128, 64.
QColor colourOf(uint32_t rgb) {
  return QColor(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                static_cast<int>(rgb & 0xFF));
}

bool isLight(const QColor &colour) { return colour.lightness() > kLightColour; }

// A light colour's outline, or none.
QPen outlineOf(const QColor &colour) {
  // darker(130) divides the colour's brightness by 1.3, so a bar that is not light is edged in a
  // deeper shade of itself.
  return isLight(colour) ? QPen(kOutline, 1) : QPen(colour.darker(130), 1);
}

void logEvent(const char *control, const char *handler) {
  LogLine(std::string("== EVENT: ") + control + " " + handler);
}

// ---- Axes ----

// A step of 1, 2 or 5 times a power of ten that divides the span into at
// most maxTicks parts; at least 1 for counts.
double niceStep(double span, int maxTicks, bool whole) {
  // The floor of 1e-9 keeps the logarithm below away from zero. For a span of 37 and 6 ticks, raw
  // is 6.17 and magnitude 1; 1, 2 and 5 are too small, so the step is 10.
  const double raw = std::max(span / maxTicks, 1e-9);
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  // The next power of ten is the answer if rounding in pow or log10 lets none of the multiples
  // reach raw.
  double step = magnitude * 10.0;
  for (double m : {1.0, 2.0, 5.0, 10.0}) {
    if (m * magnitude >= raw) {
      step = m * magnitude;
      break;
    }
  }
  // Counts have no fractions: a span of 3 in 6 parts would give a step of 0.5, which is raised to
  // 1.
  return whole ? std::max(step, 1.0) : step;
}

// The value axis from 0 to a round number above top, ticks on round steps.
QValueAxis *valueAxis(const TGraphAxis &data, double top) {
  auto *axis = new QValueAxis;
  // A chart without bars still gets a usable axis from 0 to 1; a zero span would leave it no
  // range.
  if (top <= 0.0) top = 1.0;
  const double step = niceStep(top, 6, data.WholeNumbers);
  // The small subtraction keeps a quotient that rounding put just above a whole number from adding
  // an empty step. With a top of 37 and a step of 10 the axis ends at 40; a top of 40 also ends at
  // 40.
  axis->setRange(0.0, std::ceil(top / step - 1e-9) * step);
  axis->setTickType(QValueAxis::TicksDynamic);
  axis->setTickAnchor(0.0);
  axis->setTickInterval(step);
  // The decimals follow the step, so that neighbouring labels differ: a step of 5 shows none, 0.5
  // shows one and 0.05 shows two.
  axis->setLabelFormat(step >= 1.0 ? "%.0f" : step >= 0.1 ? "%.1f" : "%.2f");
  axis->setTitleText(AnsiToQString(data.Title));
  axis->setLabelsVisible(data.LabelsOn);
  return axis;
}

// A year axis over decimal years: ticks on whole years, as many as fit.
QValueAxis *yearAxis(const TGraphAxis &data, QChart *chart) {
  auto *axis = new QValueAxis;
  double minimum = data.Minimum;
  double maximum = data.Maximum;
  // An empty or reversed range becomes one year long, since the axis needs a positive span.
  if (maximum <= minimum) maximum = minimum + 1.0;
  axis->setRange(minimum, maximum);
  axis->setTickType(QValueAxis::TicksDynamic);
  axis->setTickAnchor(std::ceil(minimum));
  axis->setLabelFormat("%.0f");
  axis->setTitleText(AnsiToQString(data.Title));
  axis->setGridLineVisible(true);
  // Picks the first step whose labels fit. With 600 pixels for 30 years a year has 20; if a label
  // needs 45, steps 1 and 2 give 20 and 40, so step 5 with 100 is taken. When none fits, the
  // largest step stays.
  const auto fit = [axis, chart] {
    const QFontMetrics metrics(axis->labelsFont());
    const double room = metrics.horizontalAdvance("0000") + 2 * metrics.averageCharWidth();
    const double span = axis->max() - axis->min();
    const double perYear = chart->plotArea().width() / std::max(span, 1.0);
    int step = kLabelSteps[std::size(kLabelSteps) - 1];
    for (int s : kLabelSteps) {
      if (perYear * s >= room) {
        step = s;
        break;
      }
    }
    // A new interval can lay the chart out again and so call this handler again; leaving an equal
    // step alone ends that round.
    if (axis->tickInterval() != step) {
      // The anchor moves to a multiple of the step, so labels fall on round years: from 1993 with
      // step 5 it is 1995, then 2000.
      axis->setTickAnchor(std::ceil(axis->min() / step) * step);
      axis->setTickInterval(step);
    }
  };
  fit();
  // The first fit uses whatever plot area the chart has so far; the real width comes with the
  // layout and with each resize, and the step is chosen again then. The axis as context ends the
  // connection when the axis is deleted.
  QObject::connect(chart, &QChart::plotAreaChanged, axis, fit);
  return axis;
}

// Categories on a value axis, so that other series can stand between them:
// category i spans i - 0.5 .. i + 0.5. Labels are shown every so many
// categories, as many as fit whole; a label's key (its year, or months back
// from the current one) decides which.
QCategoryAxis *categoryAxis(const TGraphAxis &data, QChart *chart, const QStringList &labels,
                            const std::vector<int> &keys) {
  auto *axis = new QCategoryAxis;
  axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  axis->setStartValue(-0.5);
  // Half a category is added at both ends so that the outer bars are not cut: five labels give
  // -0.5 to 4.5.
  axis->setRange(-0.5, labels.size() - 0.5);
  axis->setGridLineVisible(false);
  axis->setTitleText(AnsiToQString(data.Title));
  axis->setLabelsVisible(data.LabelsOn);
  // Labels and keys are captured by copy because this runs again on later layouts, long after the
  // caller's lists are gone.
  const auto fit = [axis, chart, labels, keys] {
    const QFontMetrics metrics(axis->labelsFont());
    int widest = 0;
    for (const QString &label : labels) widest = std::max(widest, metrics.horizontalAdvance(label));
    const double room = widest + 2 * metrics.averageCharWidth();
    // The lower bound of 1 avoids a division by zero when there are no categories.
    const double perCategory = chart->plotArea().width() / std::max<qsizetype>(labels.size(), 1);
    int step = kLabelSteps[std::size(kLabelSteps) - 1];
    for (int s : kLabelSteps) {
      if (perCategory * s >= room) {
        step = s;
        break;
      }
    }
    // A property that was never set reads as 0, which is no possible step, so the first call
    // always fills the labels. Later calls stop here unless the step changes.
    if (axis->property("labelStep").toInt() == step) return;
    axis->setProperty("labelStep", step);
    for (const QString &label : axis->categoriesLabels()) axis->remove(label);
    // Labels go in by rising position, as QCategoryAxis refuses an end value that is not above the
    // last one. With keys 1998 to 2006 and step 5, just 2000 and 2005 are shown.
    for (qsizetype i = 0; i < labels.size(); ++i)
      if (keys[static_cast<size_t>(i)] % step == 0) axis->append(labels[i], static_cast<qreal>(i));
  };
  fit();
  QObject::connect(chart, &QChart::plotAreaChanged, axis, fit);
  return axis;
}

// ---- Series ----

void attach(QChart *chart, QAbstractSeries *series, QAbstractAxis *x, QAbstractAxis *y,
            bool inLegend) {
  // The order matters: a series can be attached only to axes of its own chart, and its legend
  // markers exist only once the chart has it. Both axes must have been added to the chart before
  // this call. The chart owns the series from here on.
  chart->addSeries(series);
  series->attachAxis(x);
  series->attachAxis(y);
  if (!inLegend)
    for (QLegendMarker *marker : chart->legend()->markers(series)) marker->setVisible(false);
}

// A filled block from x0 to x1 between y0 and y1.
QAreaSeries *block(double x0, double x1, double y0, double y1, const QColor &colour,
                   const QString &name) {
  auto *upper = new QLineSeries;
  auto *lower = new QLineSeries;
  upper->append(x0, y1);
  upper->append(x1, y1);
  lower->append(x0, y0);
  lower->append(x1, y0);
  auto *area = new QAreaSeries(upper, lower);
  // QAreaSeries does not take ownership of its boundary lines, so they are made its children and
  // are deleted with it.
  upper->setParent(area);
  lower->setParent(area);
  area->setName(name);
  area->setColor(colour);
  area->setBorderColor(colour.darker(150));
  return area;
}

// The Now marker from bottom to top at the points' x (mapped by toAxis).
void addNowMarker(QChart *chart, const TGraphSeries &now, QAbstractAxis *x, QAbstractAxis *y,
                  double bottom, double top, const std::function<double(double)> &toAxis) {
  // Just the first and last points are read, as the marker's left and right edges, but fewer than
  // four points count as no marker.
  if (!now.Active || now.Points.size() < 4) return;
  const double left = toAxis(now.Points.front().X);
  const double right = toAxis(now.Points.back().X);
  QAreaSeries *marker =
      block(left, right, bottom, top, colourOf(now.Colour), AnsiToQString(now.Title));
  QPen pen(Qt::black, 2);
  // Replaces the border colour that block() derived from the fill with a black line of 2 pixels.
  marker->setPen(pen);
  attach(chart, marker, x, y, now.InLegend);
}

// Legend entries of the maturity stages: series without points.
void addStageLegend(QChart *chart, const TGraphChart &data, QAbstractAxis *x, QAbstractAxis *y) {
  for (S id : {S::Young, S::Improving, S::DrinkNow, S::Mature, S::Aged}) {
    const TGraphSeries &stage = data.Of(id);
    // The entry depends on InLegend alone; whether the stage series is active plays no part.
    if (!stage.InLegend) continue;
    auto *area = new QAreaSeries(new QLineSeries);
    area->upperSeries()->setParent(area);
    const QColor colour = colourOf(stage.Colour);
    area->setName(AnsiToQString(stage.Title));
    area->setColor(colour);
    area->setPen(outlineOf(colour));
    attach(chart, area, x, y, true);
  }
}

QBarSet *barSet(const TGraphSeries &series, qsizetype count) {
  auto *set = new QBarSet(AnsiToQString(series.Title));
  const QColor colour = colourOf(series.Colour);
  set->setColor(colour);
  set->setPen(outlineOf(colour));
  // QBarSet::replace changes only values that exist, so each category gets a zero first. The set
  // has no owner until a bar series takes it by append.
  for (qsizetype i = 0; i < count; ++i) set->append(0.0);
  return set;
}

// The tallest bar (or stack) of the sets.
double tallest(const QList<QBarSet *> &sets, qsizetype count, bool stacked) {
  // Values of 3, 2 and 1 in one category give 6 when stacked and 3 side by side. Negative values
  // add nothing to a stack, and the answer is never below 0.
  double top = 0.0;
  for (qsizetype i = 0; i < count; ++i) {
    double column = 0.0;
    for (const QBarSet *set : sets)
      column = stacked ? column + std::max(set->at(i), 0.0) : std::max(column, set->at(i));
    top = std::max(top, column);
  }
  return top;
}

// The type or item series as bars over the categories; key(x) gives a
// point's category. Answers the tallest bar.
double addTypeBars(QChart *chart, const TGraphChart &data, qsizetype count,
                   const std::function<qsizetype(double)> &category, QAbstractAxis *x,
                   QValueAxis *&y) {
  // The value axis is handed back through y because its range is known only after the bars are
  // filled; the caller makes the x axis beforehand.
  QAbstractBarSeries *bars =
      data.Stacked ? static_cast<QAbstractBarSeries *>(new QStackedBarSeries) : new QBarSeries;
  for (S id : {S::Red, S::White, S::Blush, S::Sparkling, S::Other}) {
    const TGraphSeries &one = data.Of(id);
    if (!one.Active) continue;
    QBarSet *set = barSet(one, count);
    for (const TGraphPoint &point : one.Points) {
      // A point outside the categories is dropped, which is also how a lookup answering -1 is
      // ignored. Values are replaced and not summed, so of two points of one series in the same
      // category the later counts.
      const qsizetype at = category(point.X);
      if (at >= 0 && at < count) set->replace(at, point.Y);
    }
    bars->append(set);
  }
  const double top = tallest(bars->barSets(), count, data.Stacked);
  y = valueAxis(data.Left, top);
  // The axes go in even when there are no bars, so the chart still shows its scales and the caller
  // can attach the Now marker to them.
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);
  // With no active type the chart never receives the bar series, so nothing else would delete it.
  if (bars->count() == 0) {
    delete bars;
    return top;
  }
  attach(chart, bars, x, y, true);
  return top;
}

// ---- The kinds ----

void buildYears(QChart *chart, const TGraphChart &data) {
  const TGraphSeries &now = data.Of(S::Now);
  int first = static_cast<int>(std::floor(data.Bottom.Minimum));
  int last = static_cast<int>(std::floor(data.Bottom.Maximum));
  // The axis reaches the Now marker, as it reaches every series shown.
  if (now.Active && !now.Points.empty()) {
    // A decimal year belongs to the category of its whole year: 2024.6 widens the range to include
    // 2024.
    const int nowYear = static_cast<int>(std::floor(now.Points.front().X));
    first = std::min(first, nowYear);
    last = std::max(last, nowYear);
  }
  // A reversed range shrinks to its first year, so there is at least one category.
  if (last < first) last = first;
  QStringList labels;
  std::vector<int> keys;
  for (int year = first; year <= last; ++year) {
    labels << QString::number(year);
    keys.push_back(year);
  }
  QCategoryAxis *x = categoryAxis(data.Bottom, chart, labels, keys);
  QValueAxis *y = nullptr;
  // A point's year becomes an offset from the first one: with first = 1998, the year 2005 is
  // category 7.
  addTypeBars(
      chart, data, labels.size(),
      [first](double year) { return static_cast<qsizetype>(std::lround(year)) - first; }, x, y);
  // A decimal year's place: year Y spans Y - first - 0.5 .. Y - first + 0.5.
  addNowMarker(chart, now, x, y, 0.0, y->max(),
               [first](double year) { return year - first - 0.5; });
}

void buildMonths(QChart *chart, const TGraphChart &data) {
  // The red series supplies the months for all types, whether or not it is active itself, so its
  // points must cover each month to be shown, in order.
  const TGraphSeries &months = data.Of(S::Red);
  QStringList labels;
  std::vector<int> keys;
  std::vector<double> dates;
  for (const TGraphPoint &point : months.Points) {
    labels << AnsiToQString(point.Label);
    dates.push_back(point.X);
  }
  // The current month, the last, always has its label.
  for (qsizetype i = 0; i < labels.size(); ++i)
    keys.push_back(static_cast<int>(labels.size() - 1 - i));
  QCategoryAxis *x = categoryAxis(data.Bottom, chart, labels, keys);
  QValueAxis *y = nullptr;
  addTypeBars(
      chart, data, labels.size(),
      [dates](double date) {
        // Dates are compared exactly as doubles, so another type's point finds its month only if
        // it carries the very same X as the red point; otherwise it is dropped.
        const auto at = std::find(dates.begin(), dates.end(), date);
        return at == dates.end() ? qsizetype{-1} : static_cast<qsizetype>(at - dates.begin());
      },
      x, y);
}

void buildRatings(QChart *chart, const TGraphChart &data) {
  const TGraphSeries &ratings = data.Of(S::Ratings);
  const qsizetype count = static_cast<qsizetype>(ratings.Points.size());
  auto *x = new QBarCategoryAxis;
  // Stacking gives each bin the full width of its category. Side by side, every set would claim
  // its share there, and five bins would draw bars a fifth as wide.
  auto *bars = new QStackedBarSeries;
  bars->setName(AnsiToQString(ratings.Title));
  // One set a bin, each holding only its own bin's bar: every bin its colour.
  for (qsizetype i = 0; i < count; ++i) {
    const TGraphPoint &point = ratings.Points[static_cast<size_t>(i)];
    x->append(AnsiToQString(point.Label));
    TGraphSeries bin;
    bin.Title = point.Label;
    // kGraphSeriesColour marks a bin without a colour of its own, which then takes the series
    // colour.
    bin.Colour = point.Colour == kGraphSeriesColour ? ratings.Colour : point.Colour;
    QBarSet *set = barSet(bin, count);
    set->replace(i, point.Y);
    bars->append(set);
  }
  x->setTitleText(AnsiToQString(data.Bottom.Title));
  // Each stack holds one bin's value and zeros otherwise, so the stacked height is simply the
  // tallest bin.
  QValueAxis *y = valueAxis(data.Left, tallest(bars->barSets(), count, true));
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);
  attach(chart, bars, x, y, false);
}

void buildMaturity(QChart *chart, const TGraphChart &data) {
  QValueAxis *x = yearAxis(data.Bottom, chart);
  auto *y = new QValueAxis;
  // The top at 1.05 leaves a little room above 1.0, where the Now marker ends.
  y->setRange(0.0, 1.05);
  y->setLabelsVisible(data.Left.LabelsOn);
  y->setTitleText(AnsiToQString(data.Left.Title));
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);
  // Each stretch of the curve has the colour of the point it ends in.
  const std::vector<TGraphPoint> &points = data.Of(S::Maturity).Points;
  // Starts at the second point because each area needs a pair; one point or none draws no curve.
  for (size_t i = 1; i < points.size(); ++i) {
    const TGraphPoint &from = points[i - 1];
    const TGraphPoint &to = points[i];
    // Points at the same X have no width between them, so a jump in height or a change of stage
    // there adds no area; points that go back are passed over too.
    if (to.X <= from.X) continue;
    auto *upper = new QLineSeries;
    upper->append(from.X, from.Y);
    upper->append(to.X, to.Y);
    // Without a lower line the area is filled down to the bottom of the plot.
    auto *area = new QAreaSeries(upper);
    upper->setParent(area);
    // Stretches of one stage join without a seam.
    const QColor colour = colourOf(to.Colour);
    area->setColor(colour);
    area->setPen(QPen(colour, 1));
    attach(chart, area, x, y, false);
  }
  addStageLegend(chart, data, x, y);
  addNowMarker(chart, data.Of(S::Now), x, y, 0.0, 1.0, [](double year) { return year; });
}

// The timeline's bars, painted over the plot area where the axes put them,
// and the rows' wine names in the chart's left margin, right-aligned against
// the plot: an axis would cut long names to nothing.
class TGanttBars : public QGraphicsItem {
 public:
  // Being a child item of the chart, it is deleted with it. The reference series must stay in the
  // same chart, as the positions are mapped through its axes.
  TGanttBars(QChart *chart, QAbstractSeries *reference, std::vector<TGraphPoint> bars,
             QStringList names, QFont font)
      : QGraphicsItem(chart),
        m_chart(chart),
        m_reference(reference),
        m_bars(std::move(bars)),
        m_names(std::move(names)),
        m_font(std::move(font)) {
    // A high Z value paints the bars above the grid and the chart's own series.
    setZValue(10);
    // The names it shows, for whoever looks at the chart's items.
    setData(0, m_names);
  }
  // Covers the whole chart and not just the plot, because the names are drawn in the margin.
  QRectF boundingRect() const override { return QRectF(QPointF(0, 0), m_chart->size()); }
  void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override {
    const QRectF plot = m_chart->plotArea();
    painter->save();
    // Bars that begin or end outside the year range are cut at the edge of the plot and do not run
    // into the names.
    painter->setClipRect(plot);
    for (const TGraphPoint &bar : m_bars) {
      const double half = kGanttBarHeight / 2;
      // A bar in row 2 reaches from 1.75 to 2.25. The two opposite corners are mapped separately,
      // and normalized() below accepts them in either order.
      const QPointF a = m_chart->mapToPosition(QPointF(bar.X, bar.Y - half), m_reference);
      const QPointF b = m_chart->mapToPosition(QPointF(bar.XEnd, bar.Y + half), m_reference);
      const QColor colour = colourOf(bar.Colour);
      painter->setBrush(colour);
      painter->setPen(outlineOf(colour));
      painter->drawRect(QRectF(a, b).normalized());
    }
    // The names lie outside the plot, so the clip for the bars has to be lifted before they are
    // drawn.
    painter->setClipping(false);
    painter->setFont(m_font);
    painter->setPen(QGuiApplication::palette().color(QPalette::WindowText));
    const QFontMetricsF metrics(m_font);
    const double gap = metrics.averageCharWidth();
    // One gap is kept on each side of a name. With the plot at 120 and a gap of 6, names get 108
    // and run from 6 to 114; a margin too narrow gives 0, not a negative width.
    const double width = std::max(plot.left() - 2 * gap, 0.0);
    for (qsizetype row = 0; row < m_names.size(); ++row) {
      // Only the row's height on the screen is used, so the X of 0 may lie outside the year range.
      const double y =
          m_chart->mapToPosition(QPointF(0.0, static_cast<double>(row)), m_reference).y();
      const QRectF place(plot.left() - gap - width, y - metrics.height() / 2, width,
                         metrics.height());
      painter->drawText(place, Qt::AlignRight | Qt::AlignVCenter,
                        metrics.elidedText(m_names[row], Qt::ElideRight, width));
    }
    painter->restore();
  }
  // paint() reads the plot area afresh each time and nothing is cached, so a repaint is enough
  // after a new layout.
  void plotAreaChanged() {
    prepareGeometryChange();
    update();
  }

 private:
  QChart *m_chart;
  QAbstractSeries *m_reference;
  std::vector<TGraphPoint> m_bars;
  QStringList m_names;
  QFont m_font;
};

void buildGantt(QChart *chart, const TGraphChart &data) {
  const std::vector<TGraphPoint> &bars = data.Of(S::Bar).Points;
  // Maximum is the number of the last row, counted from 0: 9 means ten rows.
  const int rows = static_cast<int>(data.Left.Maximum) + 1;
  // The rows' names: the label of each row's labelled bar.
  QStringList names;
  for (int row = 0; row < rows; ++row) names << QString();
  for (const TGraphPoint &bar : bars) {
    // Bars outside the rows give no name, and when several bars of one row have labels the last
    // one wins.
    const int row = static_cast<int>(bar.Y);
    if (row >= 0 && row < rows && !bar.Label.empty())
      names[row] = AnsiToQString(bar.Label).trimmed();
  }
  QValueAxis *x = yearAxis(data.Bottom, chart);
  auto *y = new QValueAxis;
  // Half a row is added above the first and below the last, so ten rows span -0.5 to 9.5 and their
  // bars are whole.
  y->setRange(-0.5, rows - 0.5);
  // Row 0 comes at the top, so the wines read downwards.
  y->setReverse(true);
  y->setGridLineVisible(false);
  // TGanttBars writes the names itself, so the axis must not print its row numbers as well.
  y->setLabelsVisible(false);
  y->setTickCount(2);
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);
  // The names take the left margin, as wide as the widest.
  const QFont font = x->labelsFont();
  const QFontMetrics metrics(font);
  int widest = 0;
  if (data.Left.LabelsOn)
    for (const QString &name : names) widest = std::max(widest, metrics.horizontalAdvance(name));
  QMargins margins = chart->margins();
  // The two extra character widths are the gaps that TGanttBars::paint leaves on either side of a
  // name; the two must change together.
  margins.setLeft(margins.left() + widest + 2 * metrics.averageCharWidth());
  chart->setMargins(margins);
  // The series the bars are mapped through: it holds no points.
  auto *reference = new QLineSeries;
  // It has to be attached to both axes before the bars are painted, since mapToPosition uses the
  // axes of the series it is given.
  attach(chart, reference, x, y, false);
  addStageLegend(chart, data, x, y);
  addNowMarker(chart, data.Of(S::Now), x, y, -0.5, rows - 0.5, [](double year) { return year; });
  auto *item = new TGanttBars(chart, reference, bars, names, font);
  // A graphics item is not a QObject and cannot be a connection's context; the chart stands in,
  // which also owns the item.
  QObject::connect(chart, &QChart::plotAreaChanged, chart, [item] { item->plotAreaChanged(); });
}

QString titleHtml(const std::vector<std::string> &lines) {
  if (lines.empty()) return {};
  QStringList escaped;
  // Escaped because the title is shown as HTML: an ampersand or an angle bracket in a name would
  // otherwise be taken as markup.
  for (const std::string &line : lines) escaped << AnsiToQString(line).toHtmlEscaped();
  // Lines of different lengths centre on each other.
  return "<p align=\"center\">" + escaped.join("<br>") + "</p>";
}

// ---- The window's handlers ----

void redrawLaterIfOpen() {
  // Without an open cellar the changed options stay in the state, but no redraw is scheduled.
  if (CellarStore().IsOpen) GraphRedrawLater();
}

void DoGraphFormShow() {
  // What the window does on its activation happens once it is shown: without
  // a window manager a window may never be activated.
  TGraphState &s = GraphState();
  s.SavedIndex = 0;
  s.ItemCount = 0;
  s.Button(B::SpeedButtonRegion).Visible = true;
  s.Button(B::SpeedButtonCountry).Visible = true;
  // Schedules the first real drawing, as the window opens on an empty chart. It works because
  // GraphShowGraph sets g_window before exec() shows the window.
  GraphRedrawLater();
}

void DoGraphFormResize() {
  TGraphState &s = GraphState();
  // Before its first page the timeline still starts at its wine.
  if (s.Kind != "Gantt" || s.RowsDrawn == 0) return;
  // Goes back to SavedIndex, or to 0 if that is negative, so that the redraw lays the page out for
  // the new chart height from there and does not move on.
  s.Index = std::max(s.SavedIndex, 0);
  GraphRedrawLater();
}

// Only the five type buttons use down. For the others the click is a command, and the next
// ShowState sets which of them are down.
void DoGraphButtonClick(B id, bool down) {
  TGraphState &s = GraphState();
  switch (id) {
    case B::SpeedButtonBottle:
      return GraphSetMeasure("B");
    case B::SpeedButtonWine:
      return GraphSetMeasure("W");
    case B::SpeedButtonAvgValue:
      return GraphSetMeasure("A");
    case B::SpeedButtonValue:
      return GraphSetMeasure("V");
    case B::SpeedButtonVariety:
    case B::SpeedButtonRegion:
    case B::SpeedButtonCountry:
      GraphStartItemList(id == B::SpeedButtonVariety  ? 'Y'
                         : id == B::SpeedButtonRegion ? 'R'
                                                      : 'C');
      return GraphRefresh();
    case B::SpeedButtonXVintage:
      return GraphSetXAxis("G");
    case B::SpeedButtonXPeak:
      return GraphSetXAxis("P");
    case B::ButtonContents:
    case B::ButtonAdded:
    case B::ButtonTapveled:
    case B::ButtonTotal: {
      // The caption doubles as the name of the kind and selects the draw routine, so changing one
      // of these captions changes what is looked up.
      const std::string kind = s.Button(id).Caption;
      return GraphSetKind(kind, GraphDrawRoutineOf(kind));
    }
    case B::ButtonMaturity:
      // The timeline and maturity views set up their own starting state before the kind is
      // switched and a redraw is asked for.
      GraphStartMaturity();
      return GraphSetKind("Maturity", GraphDrawMaturity);
    case B::ButtonGantt:
      GraphStartGantt();
      return GraphSetKind("Gantt", GraphDrawGantt);
    case B::ButtonActiveR:
    case B::ButtonActiveW:
    case B::ButtonActiveS:
    case B::ButtonActiveB:
    case B::ButtonActiveO:
      // The first letter of the caption names the type, so these captions must not be empty.
      return GraphTypeButtonClick(s.Button(id).Caption.front(), down);
    case B::ButtonBack:
      GraphBack();
      return GraphRefresh();
    case B::ButtonForward:
      GraphForward();
      return GraphRefresh();
    case B::ButtonPrint:
      if (g_window != nullptr) GraphPrint(g_window->GraphChart);
      return;
    // Listed so that the switch covers the whole enumeration and a compiler can warn about a new
    // button left out.
    case B::Count:
      return;
  }
}

bool isCheckable(B id) {
  return id != B::ButtonBack && id != B::ButtonForward && id != B::ButtonPrint;
}

// The printed chart's margin on each side.
constexpr double kGraphPrintMarginMm = 10.0;

// Renders the view proportionally, as large as the page allows, in the
// middle of the page.
bool renderChart(QPaintDevice &device, QChartView *view) {
  QPainter painter(&device);
  // A device that cannot start printing leaves the painter inactive; this is reported as a failure
  // before anything is drawn.
  if (!painter.isActive()) return false;
  const QRect source = view->viewport()->rect();
  const QRectF page(painter.viewport());
  // The smaller of the two ratios decides. A view of 800 by 500 on a page of 2770 by 1900 grows by
  // 3.46 to 2770 by 1731, leaving about 84 above and below.
  const QSizeF size = QSizeF(source.size()).scaled(page.size(), Qt::KeepAspectRatio);
  const QRectF target(page.center() - QPointF(size.width() / 2, size.height() / 2), size);
  view->render(&painter, target, source, Qt::KeepAspectRatio);
  return painter.end();
}

}  // namespace

// ---- The window ----

TFormGraph1::TFormGraph1(QWidget *parent) : QDialog(parent) {
  setObjectName("FormGraph1");
  setWindowTitle("Vintrova");
  GraphSpeedBar = new QWidget(this);
  GraphSpeedBar->setObjectName("GraphSpeedBar");
  auto *bar = new QHBoxLayout(GraphSpeedBar);
  bar->setContentsMargins(2, 2, 2, 2);
  bar->setSpacing(1);
  // The graph's buttons wrap onto further rows where the window is too narrow
  // for them; Back, Forward and Print keep the right end.
  auto *choices = new QWidget(GraphSpeedBar);
  auto *flow = new TFlowLayout(choices);
  flow->setContentsMargins(0, 0, 0, 0);
  flow->setSpacing(1);
  auto *ends = new QHBoxLayout;
  ends->setSpacing(1);
  bar->addWidget(choices, 1);
  bar->addLayout(ends);
  // The separator lambda holds this variable by reference, so pointing it at another layout moves
  // both the buttons and the separators that follow.
  QLayout *row = flow;
  std::vector<QFrame *> separators;
  const auto separator = [this, &row, &separators](const char *name) {
    auto *line = new QFrame(this);
    line->setObjectName(name);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    row->addWidget(line);
    separators.push_back(line);
  };
  const TGraphState &s = GraphState();
  // The buttons appear in the order of the enumeration. From Back onwards everything goes to the
  // right end, so a button added after it lands there too.
  for (int n = 0; n < kGraphButtonCount; ++n) {
    const auto id = static_cast<B>(n);
    const TGraphButtonState &state = s.Buttons[static_cast<size_t>(n)];
    if (id == B::ButtonBack) {
      row = ends;
      separator("PanelGraphPrintSeperator");
    }
    auto *button = new QToolButton(this);
    button->setObjectName(state.Name);
    button->setText(AnsiToQString(state.Caption));
    button->setToolTip(AnsiToQString(state.Hint));
    button->setAutoRaise(true);
    button->setCheckable(isCheckable(id));
    Buttons[static_cast<size_t>(n)] = button;
    row->addWidget(button);
    const char *name = state.Name;
    // clicked comes from the user and not from setChecked, so showing the state does not run the
    // handlers.
    connect(button, &QToolButton::clicked, this, [id, name](bool checked) {
      logEvent(name, "Click");
      DoGraphButtonClick(id, checked);
    });
    if (id == B::SpeedButtonValue) separator("SpeedBarSeperator0");
    if (id == B::SpeedButtonXPeak) separator("SpeedBarSeperator1");
    if (id == B::ButtonGantt) separator("SpeedBarSeperator2");
    if (id == B::ButtonActiveO) separator("SpeedbarSeperator3");
  }
  QPalette red = Button(B::SpeedButtonValue)->palette();
  red.setColor(QPalette::ButtonText, QColor(192, 0, 0));
  Button(B::SpeedButtonValue)->setPalette(red);
  const auto icon = [this](B id, const char *theme, QStyle::StandardPixmap fallback) {
    // The standard icon of the widget style is used when the desktop theme has none by this name.
    Button(id)->setIcon(QIcon::fromTheme(theme, style()->standardIcon(fallback)));
    Button(id)->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  };
  icon(B::ButtonBack, "go-previous", QStyle::SP_ArrowBack);
  icon(B::ButtonForward, "go-next", QStyle::SP_ArrowForward);
  icon(B::ButtonPrint, "document-print", QStyle::SP_DialogSaveButton);
  // A line between buttons is as high as they are, on a wrapped row too.
  for (QFrame *line : separators) line->setFixedHeight(Button(B::ButtonBack)->sizeHint().height());

  GraphChart = new QChartView(this);
  GraphChart->setObjectName("GraphChart");
  GraphChart->setRenderHint(QPainter::Antialiasing);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(GraphSpeedBar);
  layout->addWidget(GraphChart, 1);
}

void TFormGraph1::ShowState() {
  const TGraphState &s = GraphState();
  setWindowTitle(AnsiToQString(s.Caption));
  GraphSpeedBar->setVisible(s.SpeedBarVisible);
  for (int n = 0; n < kGraphButtonCount; ++n) {
    const TGraphButtonState &state = s.Buttons[static_cast<size_t>(n)];
    QToolButton *button = Buttons[static_cast<size_t>(n)];
    // Setting the buttons from the state must not send signals as if someone had changed them.
    const QSignalBlocker quiet(button);
    button->setEnabled(state.Enabled);
    if (button->isCheckable()) button->setChecked(state.Down);
    button->setToolTip(AnsiToQString(state.Hint));
    button->setVisible(state.Visible);
  }
  // Each call builds a complete new chart, so nothing of the last kind, its axes or its
  // connections carries over.
  auto *chart = new QChart;
  GraphBuildChart(s.Chart, chart);
  QChart *old = GraphChart->chart();
  GraphChart->setChart(chart);
  // setChart hands the previous chart back to the caller without deleting it. It is deleted only
  // after the view has let go of it.
  if (old != chart) delete old;
}

void TFormGraph1::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  // A spontaneous event comes from the window system, for instance on restoring a minimised
  // window; it must not reset the paging.
  if (event->spontaneous()) return;
  // Its frame known now, the window fits the screen with it.
  FitOnScreen(this);
  DoGraphFormShow();
}

void TFormGraph1::resizeEvent(QResizeEvent *event) {
  QDialog::resizeEvent(event);
  // Sizes set before the window is shown need no redraw, as showing it schedules one.
  if (isVisible()) DoGraphFormResize();
}

// ---- Opening ----

void GraphShowGraph(const std::string &kind, const std::string &xAxis, const std::string &measure,
                    bool oneWine, const TWineFilter &filter) {
  LogLine("> GraphShowGraph " + kind + " " + xAxis + measure + (oneWine ? " one wine" : ""));
  // Missing options fall back to axis G and measure B; just the first letter of each is used.
  const char axis = xAxis.empty() ? 'G' : xAxis[0];
  const char what = measure.empty() ? 'B' : measure[0];
  const int source = oneWine ? kGraphSourceGuide : kGraphSourceCellar;
  // When the start is refused no window is made, and the kept place stays as it is.
  if (!GraphStartWindow(kind, axis, what, source, filter)) {
    LogLine("< GraphShowGraph closed");
    return;
  }
  TFormGraph1 window(MainForm());
  const QScreen *screen = QGuiApplication::primaryScreen();
  g_plainBackground = screen != nullptr && screen->depth() <= 8;

  // The window's place is kept in "Graph TopLeftHeightWidth" as top, left,
  // width and height.
  std::string &place = Ini().inisGraphTopLeftHeightWidth;
  const TStringList items = CsvSplit(place.empty() ? std::string(kDefaultPlace) : place);
  // Items that are missing count as 0. A setting of "172,41" thus gives no width or height, and
  // the minimum sizes below apply.
  const auto item = [&items](int n) { return n < items.Count() ? StrToIntTolerant(items[n]) : 0; };
  int top = item(0);
  int left = item(1);
  // A place beyond the work area, as after a change to a smaller screen, goes back to the edge.
  if (top < 0 || top > UtilWorkAreaHeight(0)) top = 0;
  if (left < 0 || left > UtilWorkAreaWidth(0)) left = 0;
  // As wide as the speed bar on one row, where the screen has the room.
  const int width = std::max(item(2), window.sizeHint().width());
  window.setGeometry(left, top, width, std::max(item(3), 240));
  FitOnScreen(&window);
  // Empties the chart data first, so that the window does not open with the graph of an earlier
  // use; the buttons already show the new state.
  GraphClearChart();
  window.ShowState();
  g_window = &window;
  window.exec();
  // Cleared before the window is destroyed at the end of this function, so a redraw still waiting
  // finds no window and returns.
  g_window = nullptr;
  // Without this reset, closing with a redraw pending could make the next window's first request
  // be dropped.
  g_redrawPending = false;
  // geometry() leaves out the frame, as setGeometry does, so the window does not creep each time
  // it is reopened.
  const QRect shown = window.geometry();
  place = std::to_string(shown.top()) + "," + std::to_string(shown.left()) + "," +
          std::to_string(shown.width()) + "," + std::to_string(shown.height());
  LogLine("< GraphShowGraph");
}

// ---- Options and redrawing ----

void GraphSetOptions(const std::string &kind, const std::string &xAxis,
                     const std::string &measure) {
  TGraphState &s = GraphState();
  // An empty argument leaves its option alone. Kind and Draw change together, because GraphRedraw
  // runs Draw while other code tests Kind.
  if (!kind.empty()) {
    s.Kind = kind;
    s.Draw = GraphDrawRoutineOf(kind);
  }
  if (!xAxis.empty()) s.XAxis = AnsiUpperChar(xAxis[0]);
  if (!measure.empty()) s.Measure = AnsiUpperChar(measure[0]);
  GraphRefresh();
}

void GraphSetKind(const std::string &kind, TGraphDrawRoutine draw) {
  GraphState().Draw = draw;
  GraphState().Kind = kind;
  GraphRefresh();
}

void GraphSetXAxis(const std::string &letter) { GraphSetOptions({}, letter, {}); }

void GraphSetMeasure(const std::string &letter) { GraphSetOptions({}, {}, letter); }

void GraphRefresh() { redrawLaterIfOpen(); }

void GraphRedrawLater() {
  // No window means nothing to draw, and a pending redraw will read the newest state anyway, so
  // further requests can be dropped.
  if (g_window == nullptr || g_redrawPending) return;
  g_redrawPending = true;
  RunAfterDelay(kRedrawTicks, [] {
    // Cleared before drawing, so that a request made during the redraw schedules another one and
    // is not lost.
    g_redrawPending = false;
    GraphRedraw();
  });
}

void GraphRedraw() {
  if (g_window == nullptr) return;
  TGraphState &s = GraphState();
  LogLine("> GraphRedraw " + s.Kind);
  // The draw routine works from the state, so the measurements of the real window must be there
  // before it runs.
  s.ChartHeight = g_window->GraphChart->height();
  s.LabelFontHeight = -QFontMetrics(QValueAxis().labelsFont()).height();
  GraphClearChart();
  // With no routine set the chart stays cleared, and the window shows empty axes.
  if (s.Draw != nullptr) s.Draw();
  g_window->ShowState();
  LogLine("< GraphRedraw " + s.Kind + ": " +
          (s.Chart.Title.empty() ? std::string() : s.Chart.Title.front()));
}

void GraphTypeButtonClick(char letter, bool down) {
  GraphStoreTypeToggle(letter, down);
  redrawLaterIfOpen();
}

// ---- The chart ----

void GraphBuildChart(const TGraphChart &data, QChart *chart) {
  chart->setTitle(titleHtml(data.Title));
  QFont titleFont = chart->titleFont();
  titleFont.setBold(true);
  // A size of 0 or less keeps the chart's own title size.
  if (data.TitleFontSize > 0) titleFont.setPointSize(data.TitleFontSize);
  chart->setTitleFont(titleFont);
  chart->legend()->setVisible(data.LegendVisible);
  chart->legend()->setAlignment(Qt::AlignRight);
  // Last series first: the legend reads down as the stacked bars do.
  chart->legend()->setReverseMarkers(true);
  if (g_plainBackground) {
    chart->setBackgroundBrush(QGuiApplication::palette().color(QPalette::Disabled, QPalette::Text));
  } else {
    QLinearGradient gradient(0.0, 0.0, 0.0, 1.0);
    // Object coordinates run from 0 to 1 over the chart, so the gradient stretches with it on a
    // resize.
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setColorAt(0.0, QColor(255, 255, 255));
    gradient.setColorAt(1.0, QColor(226, 232, 240));
    chart->setBackgroundBrush(gradient);
  }
  // The first match wins: ratings, timeline, maturity curve, then months for a date axis, and
  // years for everything else. A chart with both ratings and bars active is drawn as ratings.
  if (data.Of(S::Ratings).Active) return buildRatings(chart, data);
  if (data.Of(S::Bar).Active) return buildGantt(chart, data);
  if (data.Of(S::Maturity).Active) return buildMaturity(chart, data);
  if (data.Bottom.DateTime) return buildMonths(chart, data);
  buildYears(chart, data);
}

// ---- Printing ----

bool GraphPrint(QChartView *view) {
  LogLine("> GraphPrint");
  // The chart as it is shown, on the printer and paper the print dialog
  // chooses, in landscape; the first title line names the document.
  const std::vector<std::string> &title = GraphState().Chart.Title;
  const QString name = AnsiToQString(title.empty() ? "Vintrova" : title.front());
  std::string note;
  // Starts from the report settings and then overrides the printer and the orientation for this
  // print.
  TReportTarget target = ReportTargetFromSettings(false);
  target.Printer = DoPrintChosenPrinter(note);
  target.Landscape = true;
  if (!note.empty()) LogLine("  " + note);
  if (target.Printer == kReportPdfPrinter) {
    target.PdfFile = FileDialogSave("Print to a PDF File", Ini().sIniCellarFolder, "pdf",
                                    "PDF Files (*.pdf)|*.pdf", "Cellar Graph.pdf");
    // Cancelling the file dialog ends here without a message, and before the wait cursor is
    // pushed, so there is nothing to undo.
    if (target.PdfFile.empty()) {
      LogLine("< GraphPrint cancelled");
      return false;
    }
  }
  WaitCursorPush();
  std::string error;
  const bool printed = ReportPrintOnTarget(
      target, "graph",
      [view, &name](QPrinter &printer, std::string &failed) {
        printer.setDocName(name);
        // With full page off the painter's area begins inside the margins, and renderChart centres
        // the graph in what is left: A4 landscape, 297 by 210 mm, leaves 277 by 190.
        printer.setFullPage(false);
        printer.setPageMargins(QMarginsF(kGraphPrintMarginMm, kGraphPrintMarginMm,
                                         kGraphPrintMarginMm, kGraphPrintMarginMm),
                               QPageLayout::Millimeter);
        if (renderChart(printer, view)) return true;
        failed = "The graph could not be printed on " + QStringToAnsi(printer.printerName()) + ".";
        return false;
      },
      error);
  // Matches the push above on success and failure alike, and comes before the message so that it
  // is not shown under a wait cursor.
  WaitCursorPop();
  if (!printed) ConfirmMessage(error);
  LogLine(std::string("< GraphPrint ") + (printed ? "printed" : "failed"));
  return printed;
}
