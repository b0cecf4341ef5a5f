/*
 * Draws each kind of graph into the shared GraphState and checks series, axes, titles and buttons
 * without a window. GraphStartWindow sets the kind, measure, axis and filter and picks the draw
 * routine; Redraw clears the chart and runs that routine, which reads the open cellar or its
 * transaction log. Toggles and paging change only the state, so a redraw must follow before the
 * chart shows them. Expected years rest on a today of 14 Dec 2026, except where a test sets the
 * clock itself.
 */
#include "core/commands/graph_series.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/commands/cellar_names.h"
#include "core/commands/cellar_world_fixture.h"
#include "core/commands/graph_data.h"
#include "core/model/field_id_enum.h"
#include "core/model/page_records.h"
#include "core/storage/multi_section_file.h"
#include "core/text/date_routines.h"
#include "core/text/wine_type.h"
#include "platform/app_clock.h"

namespace {

using S = TGraphSeriesId;
using Btn = TGraphButton;

class GraphSeriesTest : public CellarWorldTest {
 protected:
  void SetUp() override {
    CellarWorldTest::SetUp();
    // Works out the stored dates, such as this year's fraction, that the year ranges and the Now
    // marker rely on.
    IniInitDates();
    ResetGraphState();
  }
  void TearDown() override {
    ResetGraphState();
    CellarWorldTest::TearDown();
  }
  static TCellar Vintage(const std::string &winery, int stock, const std::string &vintage,
                         const std::string &type = "R", const std::string &value = "10") {
    TCellar wine = Wine(winery, "Reserve", "Shiraz", stock);
    CellarSetField(wine, xID2005Vintage, 0, vintage);
    CellarSetField(wine, xID2005WineType, 0, type);
    CellarSetField(wine, xID2005Value, 0, value);
    return wine;
  }
  // Opens the window's state on the kind as the menu's commands do, then
  // draws it as a redraw does.
  static void Draw(const std::string &kind, char measure = 'B', char axis = 'G',
                   const TWineFilter &filter = BlankFilter()) {
    // A failed ASSERT leaves only this helper, not the test that called it, so later checks there
    // still run.
    ASSERT_TRUE(GraphStartWindow(kind, axis, measure, kGraphSourceCellar, filter));
    Redraw();
  }
  static void Redraw() {
    GraphClearChart();
    // Runs whatever routine the state holds; changing Kind alone would draw the old graph again.
    GraphState().Draw();
  }
  // The timeline on a chart four rows high.
  static void DrawTimelineFourRowsHigh() {
    GraphState().LabelFontHeight = -11;
    // Comes to 50 + 82 + 1 = 133, as the cast drops the half of 82.5. The assert below confirms
    // that this height gives four rows.
    GraphState().ChartHeight = 50 + static_cast<int>(15 * 1.1 * 5) + 1;
    Draw("Gantt");
    ASSERT_EQ(GraphState().GanttRowsPerPage, 4);
  }
  static TGraphSeries &Series(S id) { return GraphState().Series(id); }
  static TGraphButtonState &Button(Btn b) { return GraphState().Button(b); }
  static std::string Title() {
    std::string joined;
    for (const std::string &line : GraphState().Chart.Title) joined += line + "|";
    return joined;
  }
  // Returns -1 when no point has exactly this X, which keeps a missing point apart from a real
  // value of 0.
  static double ValueAt(S id, double x) {
    for (const TGraphPoint &point : Series(id).Points)
      if (point.X == x) return point.Y;
    return -1.0;
  }
  // Writes the cellar's transaction log: one line per entry of month (of
  // 2026), type, old and new stock, old and new value.
  struct LogEntry {
    int month;
    const char *type;
    int oldStock;
    int newStock;
    double oldValue;
    double newValue;
  };
  void WriteLog(const std::vector<LogEntry> &entries) {
    TStringList lines{LogHeaderLine()};
    for (const LogEntry &e : entries)
      lines.Add("2026," + std::to_string(e.month) + ",1," + e.type + ",2015,W,L,V," +
                std::to_string(e.oldStock) + "," + std::to_string(e.newStock) + "," +
                std::to_string(e.oldValue) + "," + std::to_string(e.newValue) + ",0,0,0,0,0,0,0");
    // The log is closed before its file is replaced, so the program's own open log does not get in
    // the way.
    LogCloseLogfile();
    StrListSaveToFile(LogLogfileName(CellarPath()), lines, std::string(kLogNameLine));
  }
  // The bar of month (of 2026) m: the 15th.
  static double Month(int m) { return dateFromYmd(2026, m, 15); }
};

TEST_F(GraphSeriesTest, TogglesChooseTheTypesAndSayWhatTheyDo) {
  // Four types have data and blush has none, which separates a type that is hidden from one that
  // is absent.
  OpenNewCellar({Vintage("Acme", 3, "2010", "R"), Vintage("Bolt", 2, "2011", "W"),
                 Vintage("Coda", 4, "2012", "S"), Vintage("Dune", 1, "2012", "O")});
  ASSERT_TRUE(GraphStartWindow("Contents", 'G', 'B', kGraphSourceCellar, BlankFilter()));
  // With no toggle down all types show, so pressing one would narrow to it. With one down,
  // releasing it brings all back; with two down, releasing one hides that type.
  EXPECT_EQ(Button(Btn::ButtonActiveR).Hint, "Show only red wines");
  GraphStoreTypeToggle('R', true);
  EXPECT_EQ(Button(Btn::ButtonActiveR).Hint, "Show all wines");
  GraphStoreTypeToggle('W', true);
  EXPECT_EQ(Button(Btn::ButtonActiveR).Hint, "Hide red wines");
  EXPECT_EQ(Button(Btn::ButtonActiveS).Hint, "Show sparkling wines");
  Redraw();
  EXPECT_TRUE(Series(S::Red).Active);
  EXPECT_TRUE(Series(S::White).Active);
  for (S hidden : {S::Sparkling, S::Other, S::Blush}) EXPECT_FALSE(Series(hidden).Active);
  // Hidden types are not looked at: their toggles go off though they have data.
  for (Btn off : {Btn::ButtonActiveS, Btn::ButtonActiveO, Btn::ButtonActiveB})
    EXPECT_FALSE(Button(off).Enabled);
  EXPECT_EQ(Button(Btn::ButtonActiveB).Hint, "No blush wines to show");
  EXPECT_EQ(Button(Btn::ButtonActiveS).Hint, "No sparkling wines to show");

  // The monthly graphs look at every type: each with data keeps its toggle.
  WriteLog({{11, "R", 0, 3, 10, 10}, {11, "S", 0, 4, 10, 10}, {12, "O", 2, 1, 10, 10}});
  for (const char *kind : {"Added", "Tapveled", "Total"}) {
    SCOPED_TRACE(kind);
    GraphState().Kind = kind;
    // Kind and routine are changed together here, which leaves the red and white toggles as they
    // were pressed.
    GraphState().Draw = GraphDrawRoutineOf(kind);
    Redraw();
    // Sparkling only came in (0 to 4) and other only went out (2 to 1), so each is missing from
    // one graph, while Total sees both.
    EXPECT_EQ(Button(Btn::ButtonActiveS).Enabled, std::string(kind) != "Tapveled");
    EXPECT_EQ(Button(Btn::ButtonActiveO).Enabled, std::string(kind) != "Added");
    EXPECT_FALSE(Button(Btn::ButtonActiveB).Enabled);
    EXPECT_FALSE(Series(S::Sparkling).Active);  // enabled, but its toggle is up
  }
}

TEST_F(GraphSeriesTest, ContentsRangesEndAtTheDataOrSpanLastYear) {
  // 14 Dec 2026: last year is 2025.
  OpenNewCellar({Vintage("Acme", 3, "2001", "R"), Vintage("Bolt", 2, "2019", "W")});
  Draw("Contents");
  const TGraphAxis &bottom = GraphState().Chart.Bottom;
  EXPECT_EQ(bottom.Minimum, 2001);
  EXPECT_EQ(bottom.Maximum, 2019);
  // One point for each year, gaps included: 2001 to 2019 makes 19.
  EXPECT_EQ(Series(S::Red).Points.size(), 19U);
  EXPECT_EQ(ValueAt(S::Red, 2001), 3.0);
  EXPECT_EQ(ValueAt(S::White, 2019), 2.0);
  EXPECT_EQ(Title(), "Bottles by Vintage: Test Cellar|");
  // The Now marker stands at the decimal year, as high as the tallest year.
  ASSERT_EQ(Series(S::Now).Points.size(), 4U);
  // Point 1 is on the marker's left side, half a width before the decimal year. Half a width is
  // the axis range / 400, here 18 / 400 = 0.045, and December adds 11 / 12 to 2026.
  EXPECT_NEAR(Series(S::Now).Points[1].X, 2026 + 11 / 12.0 - 18 / 400.0, 1e-9);
  EXPECT_EQ(Series(S::Now).Points[1].Y, 3.0);

  // A start this year or later goes back to last year.
  ForgetOpenCellar();
  OpenNewCellar({Vintage("Acme", 3, "2027", "R")}, "Young.clr");
  Draw("Contents");
  EXPECT_EQ(GraphState().Chart.Bottom.Minimum, 2025);
  EXPECT_EQ(GraphState().Chart.Bottom.Maximum, 2027);
}

TEST_F(GraphSeriesTest, EveryKindOfAnEmptyCellarDrawsItsCaptionAndAnEmptyRange) {
  // No wine at all, a wine without a vintage, and a wine with one but no other dates: each leaves
  // different graphs with nothing to draw.
  for (const auto &wines : std::vector<std::vector<TCellar>>{
           {}, {Vintage("Acme", 3, "", "R")}, {Vintage("Acme", 3, "2015", "W")}}) {
    ForgetOpenCellar();
    ResetGraphState();
    OpenNewCellar(wines, "Cellar " + std::to_string(wines.size()) + ".clr");
    for (const char *kind : {"Contents", "Added", "Tapveled", "Total", "Maturity", "Gantt"}) {
      SCOPED_TRACE(std::string(kind) + " of " + std::to_string(wines.size()) + " wines");
      for (char measure : {'B', 'A', 'Y'}) {
        Draw(kind, measure);
        const TGraphChart &chart = GraphState().Chart;
        ASSERT_FALSE(chart.Title.empty());
        EXPECT_FALSE(chart.Title.front().empty());
        // An average over no bottles would be a division by zero, so each point must still be a
        // finite number.
        for (const TGraphSeries &one : chart.Series)
          for (const TGraphPoint &point : one.Points) EXPECT_TRUE(std::isfinite(point.Y));
        if (!chart.Bottom.DateTime) EXPECT_LE(chart.Bottom.Minimum, chart.Bottom.Maximum);
      }
    }
    // No wine with a vintage: the contents span last year and this year.
    if (wines.empty() || CellarGetField(wines[0], xID2005Vintage, 0).empty()) {
      Draw("Contents");
      EXPECT_EQ(GraphState().Chart.Bottom.Minimum, 2025);
      EXPECT_EQ(GraphState().Chart.Bottom.Maximum, 2026);
      // The marker takes its height from the tallest year, and here no year has any bottles.
      EXPECT_TRUE(Series(S::Now).Points.empty());
    }
  }
}

TEST_F(GraphSeriesTest, ItemListsPageByFiveAndReachTheLastItem) {
  std::vector<TCellar> wines;
  for (int n = 0; n < 12; ++n) {
    TCellar wine = Vintage("Winery " + std::to_string(n), 2, "2010");
    CellarSetField(wine, xID2005Variety, 0, "Variety " + std::string(1, char('A' + n)));
    wines.push_back(wine);
  }
  OpenNewCellar(wines);
  // The pick list gives the items and their order, so it is refilled from these wines alone:
  // Variety A to Variety L.
  PickLists().Varieties.Clear();
  for (const TCellar &wine : wines) PickListAddUnique(PickLists().Varieties, CellarVariety(wine));
  PageRecords().CellarPageRecord = wines[0];
  GraphStartWindow("Contents", 'G', 'B', kGraphSourceCellar, BlankFilter());
  GraphStartItemList('Y');
  Redraw();
  EXPECT_EQ(GraphState().ItemCount, 12);
  EXPECT_EQ(Series(S::Red).Title, "Variety A");
  EXPECT_EQ(Series(S::Other).Title, "Variety E");
  EXPECT_EQ(ValueAt(S::Red, 2010), 2.0);
  EXPECT_TRUE(Button(Btn::ButtonForward).Enabled);
  // The last page shows the last five items, so the twelfth is reached.
  for (int expected : {5, 7, 7}) {
    // Forward adds five but stops where five items remain: 0 + 5 = 5, then 7 (12 - 5) instead of
    // 10, then no further move.
    GraphForward();
    EXPECT_EQ(GraphState().Index, expected);
  }
  Redraw();
  EXPECT_EQ(Series(S::Other).Title, "Variety L");
  // Back takes off five and stops at 0: 7 - 5 = 2, then 0 instead of -3.
  for (int expected : {2, 0, 0}) {
    GraphBack();
    EXPECT_EQ(GraphState().Index, expected);
  }
  // BV starts at the Cellar page's variety.
  PageRecords().CellarPageRecord = wines[8];
  GraphStartItemList('Y');
  Redraw();
  EXPECT_EQ(Series(S::Red).Title, "Variety I");
  EXPECT_EQ(Series(S::Sparkling).Title, "Variety L");
  EXPECT_FALSE(Series(S::Other).Active);
  EXPECT_TRUE(Series(S::Other).Title.empty());
}

TEST_F(GraphSeriesTest, TimelineRowsShowStagesOrFiveLimeYears) {
  const std::string longName(85, 'x');
  TCellar undated = Vintage("Acme", 3, "2015");
  TCellar named = Vintage(longName, 2, "2010");
  TCellar kept = Vintage("Bolt", 4, "2012");
  CellarSetField(kept, xID2005Best, 0, "2020");
  OpenNewCellar({undated, named, kept});
  Draw("Gantt");
  const std::vector<TGraphPoint> &bars = Series(S::Bar).Points;
  // Each row is five bars, whether or not the wine has maturity data, so row r holds bars 5r to 5r
  // + 4. The checks below index by that.
  ASSERT_EQ(bars.size(), 15U);
  EXPECT_EQ(GraphState().RowsDrawn, 3);
  // No maturity data: five lime years from the vintage, the last labelled.
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(bars[i].Colour, GraphRgb(0, 255, 0));
    EXPECT_DOUBLE_EQ(bars[i].XEnd - bars[i].X, 1.0);
    EXPECT_EQ(bars[i].Y, 0.0);
    EXPECT_EQ(bars[i].Label.empty(), i < 4);
  }
  // The last bar of the second row. The 85 letter name is cut to 65 and ends in dots, while the
  // vintage in front is kept.
  EXPECT_EQ(bars[9].Label, "2010 " + longName.substr(0, 65) + "... ");
  // A drinking window: five stages, each labelled, from blue to red.
  EXPECT_EQ(bars[10].Colour, GraphRgb(100, 149, 237));
  EXPECT_EQ(bars[14].Colour, GraphRgb(255, 0, 0));
  // The stages run without a gap at either end of the window: the first starts at age break 0 and
  // the last ends at age break 6.
  EXPECT_EQ(bars[10].X, CellarAgebreak(kept, 0));
  EXPECT_EQ(bars[14].XEnd, CellarAgebreak(kept, 6));
  EXPECT_EQ(bars[12].Y, 2.0);
  EXPECT_EQ(Title(), "Cellar Timeline|Test Cellar|");
}

TEST_F(GraphSeriesTest, TimelinePagesForwardAndBack) {
  std::vector<TCellar> wines;
  for (int n = 0; n < 9; ++n) wines.push_back(Vintage("Winery " + std::to_string(n), 1, "2010"));
  OpenNewCellar(wines);
  DrawTimelineFourRowsHigh();
  // Takes the last bar drawn, which belongs to the bottom row of the page: Winery 3 when wines 0
  // to 3 fill the four rows.
  const auto firstRow = [] { return Series(S::Bar).Points.back().Label; };
  EXPECT_EQ(firstRow(), "2010 Winery 3 Reserve Shiraz ");
  GraphForward();
  Redraw();
  EXPECT_EQ(Series(S::Bar).Points.front().Y, 0.0);
  // Bar 4 ends the top row and carries its label, so this is the first wine of the second page.
  EXPECT_EQ(Series(S::Bar).Points[4].Label, "2010 Winery 4 Reserve Shiraz ");
  GraphBack();
  Redraw();
  EXPECT_EQ(Series(S::Bar).Points[4].Label, "2010 Winery 0 Reserve Shiraz ");

  // The Cellar page's wine starts the first page; Forward goes on after the
  // last wine drawn, and a redraw of the first page (a resize) starts at the
  // same wine.
  PageRecords().CellarPageRecord = wines[2];
  Draw("Gantt", 'B', 'G', MainCellarPageFilter());
  EXPECT_EQ(Series(S::Bar).Points[4].Label, "2010 Winery 2 Reserve Shiraz ");
  // Drawing moves Index past the wines it drew, so a repeat of the same page must first put back
  // the start kept in SavedIndex. Without that the redraw would show the next page.
  GraphState().Index = GraphState().SavedIndex;
  Redraw();
  EXPECT_EQ(Series(S::Bar).Points[4].Label, "2010 Winery 2 Reserve Shiraz ");
  // The page held wines 2, 3, 4 and 5, so the next begins at 6.
  GraphForward();
  Redraw();
  EXPECT_EQ(Series(S::Bar).Points[4].Label, "2010 Winery 6 Reserve Shiraz ");
}

// The cellar's first wines have no stock: Back from any page, as often as
// pressed, comes back to the first page, which starts at the first wine with
// stock.
TEST_F(GraphSeriesTest, TimelineBackReachesTheFirstPage) {
  std::vector<TCellar> wines{Vintage("Empty", 0, "2010"), Vintage("Gone", 0, "2011")};
  for (int n = 0; n < 9; ++n) wines.push_back(Vintage("Winery " + std::to_string(n), 1, "2010"));
  OpenNewCellar(wines);
  DrawTimelineFourRowsHigh();
  const auto firstRow = [] { return Series(S::Bar).Points[4].Label; };
  EXPECT_EQ(firstRow(), "2010 Winery 0 Reserve Shiraz ");
  // The second round begins on the first page, where the first round's Back presses ended.
  for (int forward : {1, 2}) {
    SCOPED_TRACE(forward);
    for (int n = 0; n < forward; ++n) {
      GraphForward();
      Redraw();
    }
    // Makes sure Forward did leave the first page; otherwise the check after Back would pass
    // without Back doing anything.
    EXPECT_NE(firstRow(), "2010 Winery 0 Reserve Shiraz ");
    // Three presses are more than the one or two pages gone forward, so the extra ones must stay
    // on the first page.
    for (int press = 0; press < 3; ++press) {
      GraphBack();
      Redraw();
    }
    EXPECT_EQ(firstRow(), "2010 Winery 0 Reserve Shiraz ");
  }
}

TEST_F(GraphSeriesTest, ConsensusAveragesAndTitle) {
  const struct {
    const char *field;
    int ratings;
    int average;
  } cases[] = {{"1,1,1,1,1", 5, 85}, {"0,1,1,0,0", 2, 84}, {"0,0,0,2,0", 2, 92},
               {"0,0,0,1,0", 1, 0},  {"", 0, 0},           {"0,0,0,0.6,0", 1, 0}};
  // An average needs at least two ratings and is 0 below that. Two ratings in the fourth bin give
  // 92, the middle of 90-94, and a share of 0.6 counts as one rating.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.field);
    const TGraphConsensus consensus = GraphConsensusOf(c.field);
    EXPECT_EQ(consensus.Ratings, c.ratings);
    EXPECT_EQ(consensus.Average, c.average);
  }

  // The title of a wine without a vintage.
  OpenNewCellar({Vintage("Acme", 3, "")});
  // No window is started here, so the record and source that the draw routine reads are set by
  // hand.
  GraphState().CurrentRecord = Vintage("Acme", 3, "");
  GraphState().Source = kGraphSourceCellar;
  Guide().consensus = TStringList{"", "0,0,0,1,0", "0,0,0,2,0"};
  for (const auto &[index, title] :
       {std::pair{1, " Consensus Rating Summary|| Number of Critic Ratings: 1|"},
        std::pair{2,
                  " Consensus Rating Summary||Average Rating: 92| Number of Critic "
                  "Ratings: 2|"}}) {
    // The index picks the line of the guide's consensus list: 1 has a single rating and so no
    // average in the title, 2 has two ratings and shows 92.
    GraphState().CurrentRecord.Wine.SetConsensusIndex(static_cast<uint32_t>(index));
    GraphClearChart();
    GraphDrawConsensus();
    EXPECT_EQ(Title(), title);
  }
  EXPECT_FALSE(GraphState().SpeedBarVisible);
  EXPECT_FALSE(GraphState().Chart.LegendVisible);
  EXPECT_EQ(GraphState().Caption, "Acme Reserve Shiraz");
  // These are the bins of the second record drawn, hence two ratings in 90-94.
  const std::vector<TGraphPoint> &bins = Series(S::Ratings).Points;
  ASSERT_EQ(bins.size(), 5U);
  EXPECT_EQ(bins[3].Label, "90-94");
  EXPECT_EQ(bins[3].Y, 2.0);
  EXPECT_EQ(bins[4].Colour, GraphRgb(255, 255, 255));
}

TEST_F(GraphSeriesTest, MonthlyMeasures) {
  OpenNewCellar({Vintage("Acme", 3, "2010", "R", "20")});
  // The stock runs 0, 2, 3, 0, 3, 2, 3 and ends at the 3 bottles the cellar holds. The two must
  // agree, because the totals are worked out backwards from today's stock.
  WriteLog({{3, "R", 0, 2, 10, 10},
            {3, "R", 2, 3, 10, 30},
            {5, "R", 3, 0, 30, 30},
            {6, "R", 0, 3, 20, 20},
            {11, "R", 3, 2, 20, 20},
            {12, "R", 2, 3, 20, 20}});
  // Added with a counting measure shows bottles.
  Draw("Added", 'C');
  // The monthly graphs have no count of wines, so the measure falls back to bottles and the wine
  // button goes off.
  EXPECT_EQ(GraphState().Measure, 'B');
  EXPECT_TRUE(Button(Btn::SpeedButtonBottle).Down);
  EXPECT_FALSE(Button(Btn::SpeedButtonWine).Enabled);
  EXPECT_TRUE(GraphState().Chart.Left.WholeNumbers);
  // March has two entries, 2 - 0 and 3 - 2, which add up to 3 bottles.
  EXPECT_EQ(ValueAt(S::Red, Month(3)), 3.0);
  EXPECT_EQ(ValueAt(S::Red, Month(6)), 3.0);
  EXPECT_EQ(ValueAt(S::Red, Month(12)), 1.0);
  EXPECT_EQ(ValueAt(S::Red, Month(5)), 0.0);
  EXPECT_EQ(Series(S::Red).Points.front().Label, "Jan");
  EXPECT_EQ(Series(S::Red).Points.back().Label, "Dec");
  EXPECT_EQ(GraphState().Chart.Bottom.Title, "2025 - 2026");
  EXPECT_EQ(Title(), "Bottles Added Each Month: Test Cellar|");
  EXPECT_FALSE(Series(S::Now).Active);
  Draw("Tapveled", 'V');
  // The 3 bottles that left in May were worth 30 each, so 90; the one in November was worth 20.
  // March only gained bottles and shows 0.
  EXPECT_EQ(ValueAt(S::Red, Month(5)), 90.0);
  EXPECT_EQ(ValueAt(S::Red, Month(11)), 20.0);
  EXPECT_EQ(ValueAt(S::Red, Month(3)), 0.0);
  // Averages: value per bottle where bottles came.
  Draw("Added", 'A');
  // Each entry adds new stock times new value less old stock times old value: 2 x 10 = 20, then 3
  // x 30 - 2 x 10 = 70. The rise in value of the older bottles is thus included, and 90 / 3 gives
  // 30.
  EXPECT_DOUBLE_EQ(ValueAt(S::Red, Month(3)), (20.0 + 70.0) / 3.0);

  // Totals at each month's end, back from today's 3 bottles through the log.
  Draw("Total", 'W');
  EXPECT_EQ(GraphState().Measure, 'B');
  // Read from the right: December ends with 3, undoing its entry leaves 2 for November, undoing
  // that gives 3 back to June, then 0 for May, 3 for April and March, and 0 before.
  const double ends[] = {0, 0, 3, 3, 0, 3, 3, 3, 3, 3, 2, 3};
  for (int m = 1; m <= 12; ++m) EXPECT_EQ(ValueAt(S::Red, Month(m)), ends[m - 1]) << m;
  EXPECT_EQ(Title(), "Number of Bottles: Test Cellar|");
  // A month that ends without bottles repeats the average of the month before.
  Draw("Total", 'A');
  EXPECT_GT(ValueAt(S::Red, Month(4)), 0.0);
  EXPECT_DOUBLE_EQ(ValueAt(S::Red, Month(5)), ValueAt(S::Red, Month(4)));
  EXPECT_EQ(Title(), "Average Value per Bottle: Test Cellar|");
}

TEST_F(GraphSeriesTest, TheNowMarkerStandsAtTheDecimalYear) {
  SetFixedAppClock(QDateTime(QDate(2027, 3, 9), QTime(12, 0)));
  // The year's fraction is stored, so a change of clock has no effect until the dates are worked
  // out again.
  IniInitDates();
  TGraphSeries marker;
  GraphDrawNowMarker(marker, 5.0, 2000.0, 2040.0);
  ASSERT_EQ(marker.Points.size(), 4U);
  // March is two full months into the year: 2027 + 2 / 12 = 2027.1667, and the day of the month
  // plays no part. The width is the axis range / 200, here 40 / 200 = 0.2.
  EXPECT_NEAR((marker.Points[0].X + marker.Points[3].X) / 2, 2027.1667, 1e-4);
  EXPECT_NEAR(marker.Points[3].X - marker.Points[0].X, 0.2, 1e-9);
  EXPECT_EQ(marker.Points[1].Y, 5.0);
  EXPECT_TRUE(marker.Active);
  SetFixedAppClock(QDateTime(QDate(2027, 1, 9), QTime(12, 0)));
  IniInitDates();
  // January has no full month behind it, and 0.01 of a month stands in for zero, so the fraction
  // is never exactly the whole year.
  EXPECT_NEAR(Ini().IniThisYearFraction, 2027 + 0.01 / 12, 1e-9);
}

TEST_F(GraphSeriesTest, MaturityDrawsTheWineOfTheFilter) {
  TCellar first = Vintage("Acme", 3, "2010");
  TCellar chosen = Vintage("Bolt", 2, "2015");
  CellarSetField(chosen, xID2005Best, 0, "2022");
  OpenNewCellar({first, chosen});
  TWineFilter filter = BlankFilter();
  // Names and vintage together single out the second wine; a blank filter would not name one.
  filter.Wine.Names = chosen.Wine.Names;
  filter.Wine.iVintage = chosen.Wine.iVintage;
  Draw("Maturity", 'B', 'G', filter);
  EXPECT_EQ(Title(), "Wine Maturity|2015 Bolt Reserve Shiraz (2 bottles)|");
  const std::vector<TGraphPoint> &curve = Series(S::Maturity).Points;
  ASSERT_EQ(curve.size(), 7U);
  EXPECT_EQ(curve[0].X, CellarAgebreak(chosen, 0));
  // The middle of the seven points is the peak, at height 1 and in green.
  EXPECT_EQ(curve[3].Y, 1.0);
  EXPECT_EQ(curve[3].Colour, GraphRgb(0, 255, 0));
  EXPECT_TRUE(Series(S::Young).InLegend);
  EXPECT_FALSE(Button(Btn::SpeedButtonBottle).Enabled);
  EXPECT_TRUE(Button(Btn::ButtonForward).Enabled);
  EXPECT_EQ(GraphState().Chart.Bottom.Minimum, CellarAgebreak(chosen, 0));
  // Forward walks on to the next wine with stock.
  GraphForward();
  Redraw();
  // Bolt is the last wine, so Forward has nowhere to go and the same wine is drawn again.
  EXPECT_EQ(Title(), "Wine Maturity|2015 Bolt Reserve Shiraz (2 bottles)|");
  GraphBack();
  Redraw();
  EXPECT_EQ(Title(), "Wine Maturity|2010 Acme Reserve Shiraz (3 bottles)|");
  // Without maturity data there is no curve; the axis spans last year to next year.
  EXPECT_TRUE(Series(S::Maturity).Points.empty());
  EXPECT_EQ(GraphState().Chart.Bottom.Minimum, 2025);
  EXPECT_EQ(GraphState().Chart.Bottom.Maximum, 2027);
}

TEST_F(GraphSeriesTest, ValuesAboveTheOldCapShowWhole) {
  OpenNewCellar({Vintage("Acme", 100, "2010", "W", "250")});
  TYearArray sums{};
  TYearArray counts{};
  CellarArray('V', 'G', BlankFilter(), sums, counts);
  // 100 bottles at 250 make 25000. The tally is checked before the chart, so a failure shows which
  // of the two changed the value.
  EXPECT_DOUBLE_EQ(sums[YearSlot(10)], 25000.0);
  Draw("Contents", 'V');
  EXPECT_EQ(ValueAt(S::White, 2010), 25000.0);
  EXPECT_FALSE(GraphState().Chart.Left.WholeNumbers);
  EXPECT_EQ(Series(S::Now).Points[1].Y, 25000.0);
}

TEST_F(GraphSeriesTest, TheClosedCellarIsRefused) {
  // No cellar is opened in this test, so the start must return false and leave a message in the
  // log.
  EXPECT_FALSE(GraphStartWindow("Contents", 'G', 'B', kGraphSourceCellar, BlankFilter()));
  EXPECT_TRUE(Logged("The cellar is closed"));
}

}  // namespace
