/*
 * Exercises the listing of wines into the program's grids: which rows appear, their texts and
 * colours, the map from rows to records, and the status line. The fixture builds the cellar grid
 * and the add-wine grid as real widgets, registers them, and resets the shared settings, hooks and
 * display state, which are global and would otherwise leak between tests. A typical test opens a
 * cellar, displays it through ShowCellar and reads the cells back through CellarGridObject. Others
 * cover the alternate cellar, a display started inside another, the sort arrow and the word
 * search.
 */
#include "core/commands/wine_list_display.h"

#include <gtest/gtest.h>

#include <QTimer>
#include <QWidget>
#include <memory>
#include <stdexcept>
#include <vector>

#include "core/commands/search_test_fixture.h"
#include "core/model/grid_object.h"
#include "core/storage/cellar_open_user.h"
#include "core/storage/cellar_records.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/list_cellar.h"
#include "core/storage/record_sort.h"
#include "core/storage/undo.h"
#include "core/text/hub.h"
#include "core/text/system_utils.h"
#include "ui/grid_view_widget.h"

namespace {

// Three different colours, so the colour of a cell tells which source its row came from.
constexpr uint32_t kCellarColour = 0xEEEEEE;
constexpr uint32_t kReferenceColour = 0xDDDDDD;
constexpr uint32_t kAlternateColour = 0x80FFFF;

// A grid whose one cell refuses every text.
class TFailingCellView : public TGridViewWidget {
 public:
  using TGridViewWidget::TGridViewWidget;
  void setCell(int col, int row, std::string_view text) override {
    // Empty texts still pass, so clearing the grid works and only the write of a real text fails.
    if (col == 1 && row == 2 && !text.empty()) throw std::runtime_error("cell refused");
    TGridViewWidget::setCell(col, row, text);
  }
};

class WineListDisplayTest : public SearchTest {
 protected:
  void SetUp() override {
    SearchTest::SetUp();
    IniInitialiseIDLists();
    ResetCellarDisplayState();
    ResetAlternateCellarList();
    ResetGridObjects();
    Ini().IniCellarColor = kCellarColour;
    Ini().IniReferenceColor = kReferenceColour;
    Ini().IniAlternateCellarColor = kAlternateColour;
    Ini().fIniShowTypeColors = true;
    // A value above this is shown without decimals: 150000 stays bare, while 5000 becomes 5000.00.
    Ini().inisHideDecimalsAbove = "99999";
    Ini().IniMaxWines = 250;
    Ini().IniMaxVintages = 1;
    m_window = std::make_unique<QWidget>();
    // The window is the parent of both grids and deletes them; the members are plain pointers that
    // own nothing.
    m_cellar = new TGridViewWidget(QString::fromLatin1(kCellarGridName.data()), m_window.get());
    m_addWine = new TGridViewWidget(QString::fromLatin1(kAddWineGridName.data()), m_window.get());
    GridObjectSetup(m_cellar, 1, 2, 0, 1, 18);
    GridObjectSetup(m_addWine, 1, 2, 0, 1, 18);
  }
  void TearDown() override {
    // Deletes both grids along with the window, so m_cellar and m_addWine must not be used after
    // this.
    m_window.reset();
    ResetGridObjects();
    ResetCellarDisplayState();
    ResetAlternateCellarList();
    // Hooks go back to their defaults because a test may have stored a lambda that refers to its
    // own locals, which are gone by now.
    CellarRecordsHooks() = TCellarRecordsHooks{};
    CellarOpenUserHooks() = TCellarOpenUserHooks{};
    UndoHooks() = TUndoHooks{};
    ListCellarNeighbours() = TListCellarNeighbours{};
    WineListDisplayHooks() = TWineListDisplayHooks{};
    SearchTest::TearDown();
  }

  // Works on its own copy of the wine, so calls can be nested around Wine and Vintage.
  static TCellar Merit(TCellar wine, int points) {
    CellarSetField(wine, xID2005Merit, 0, std::to_string(points));
    return wine;
  }

  // The texts of one column from row 1 on.
  static std::vector<std::string> Column(TGridObject *grid, int col) {
    std::vector<std::string> out;
    for (int r = 1; r < grid->RowCount(); ++r) out.push_back(grid->GetCell(col, r));
    return out;
  }

  // Lists into the cellar grid with 0 for no row limit; a group of -1 means no group headings.
  // Returns the number of wines shown.
  static int ShowCellar(const TWineFilter &filter, const std::string &columns, int group = -1) {
    return IOCellarDisplayWines({}, BlankRecord(), filter, CellarGridObject(), 0, columns,
                                kDisplayCellar, group);
  }

  std::unique_ptr<QWidget> m_window;
  TGridViewWidget *m_cellar = nullptr;
  TGridViewWidget *m_addWine = nullptr;
};

TEST_F(WineListDisplayTest, FiltersThatHoldOnlyAVintageOrATagListTheWholeCellar) {
  OpenNewCellar({Vintage(Wine("Acme Cellars", "Reserve", "Merlot", 2), "2015"),
                 Vintage(Wine("Smithfield Estate", "Estate Red", "Cabernet", 3), "2016")});
  struct Case {
    const char *name;
    TWineFilter filter;
    int shown;
  };
  TWineFilter vintageOnly = BlankFilter();
  // This filter would be expected to narrow the list, but a vintage alone does not: the 2015 and
  // the 2016 wine are both listed.
  vintageOnly.Wine.iVintage = 15;
  TWineFilter tagOnly = BlankFilter();
  tagOnly.Data.sFirstTag = "0042";
  TWineFilter allTypes = BlankFilter();
  allTypes.Wine.bWineType = kAnyWineType;
  const Case cases[] = {{"vintage only", vintageOnly, 2},
                        {"tag only", tagOnly, 2},
                        {"all five types", allTypes, 2},
                        {"winery", NameFilter("Smith", "", ""), 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ShowCellar(c.filter, "Vintage,Winery,Stock"), c.shown);
    // One row more than the wines, for the heading.
    EXPECT_EQ(CellarGridObject()->RowCount(), c.shown + 1);
  }
  // The winery filter ran last. Its single hit is the second wine of the cellar, so grid row 1
  // maps to record 2, not to 1.
  EXPECT_EQ(CellarDisplayState().RowRecordMap[1], 2);
}

TEST_F(WineListDisplayTest, WineRowsShowTheirFieldsColoursAndTextColumns) {
  // The merits 68, 69 and 50 lie around the limit for display: 69 is shown, while 68 and 50 leave
  // the cell blank.
  TCellar acme = Merit(Vintage(Wine("Acme Cellars", "Reserve", "Merlot", 4), "2015"), 68);
  acme.Wine.bWineType = 1;
  CellarSetField(acme, xIDPrice, 0, "37500");
  TCellar zephyr = Merit(Wine("Zephyr Vineyards", "Cuvee", "Chardonnay", 2), 69);
  zephyr.Wine.bWineType = 2;
  CellarSetField(zephyr, xIDPrice, 0, "2500");
  TCellar low = Merit(Wine("Acme Cellars", "Second", "Merlot", 1), 50);
  OpenNewCellar({acme, zephyr, low});
  // A type filter (all but blush) makes the display walk the search engine.
  TWineFilter filter = BlankFilter();
  filter.Wine.bWineType = 15;
  // "Bogus" is no known item, and "Text:" repeats what follows it in each wine row.
  ShowCellar(filter, "Vintage,Merit,Winery,Bogus,Variety,Total Price,Text:[Barcode]");
  TGridObject *grid = CellarGridObject();
  ASSERT_EQ(grid->RowCount(), 4);
  EXPECT_EQ(Column(grid, 0), (std::vector<std::string>{"2015", "", ""}));
  EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"", "69", ""}));
  // An unknown item keeps its column, so Variety stays under its heading.
  EXPECT_EQ(grid->GetCell(4, 0), "Variety");
  EXPECT_EQ(Column(grid, 4), (std::vector<std::string>{"Merlot", "Chardonnay", "Merlot"}));
  // Price times stock: 37500 x 4 = 150000 is above the limit of 99999 and loses its decimals, 2500
  // x 2 gives 5000.00, and the wine without a price gives 0.00.
  EXPECT_EQ(Column(grid, 5), (std::vector<std::string>{"150000", "5000.00", "0.00"}));
  EXPECT_EQ(Column(grid, 6), (std::vector<std::string>{"[Barcode]", "[Barcode]", "[Barcode]"}));
  // Winery in the row colour, Variety in the type colour, text to match.
  EXPECT_EQ(grid->GetCellColor(2, 1), kCellarColour);
  EXPECT_EQ(grid->GetCellColor(4, 1), 0x000080U);
  EXPECT_EQ(grid->GetCellFontColor(4, 1), 0xFFFFFFU);
  EXPECT_EQ(grid->GetCellColor(4, 2), kCellarColour);  // white stands for the grid's own
  EXPECT_EQ(grid->GetCellFontColor(4, 2), 0U);
  // What the view shows is what the shadow holds.
  EXPECT_EQ(m_cellar->gridModel()->data(m_cellar->gridModel()->index(1, 2), Qt::DisplayRole),
            QVariant(QString("Acme Cellars")));
  // The bottles are 4 + 2 + 1. The value is 0.00 although two wines have a price, so this figure
  // does not come from the Total Price column.
  EXPECT_EQ(Hub().MainStatusText, "3 matching wines  (7 bottles valued at $0.00)");

  Ini().fIniShowTypeColors = false;
  // A marker colour: it is still there after the next display only if that display leaves the
  // cell's colour alone.
  grid->SetCellColor(4, 1, 0x123456);
  ShowCellar(filter, "Vintage,Merit,Winery,Bogus,Variety");
  EXPECT_EQ(grid->GetCellColor(4, 1), 0x123456U);
}

TEST_F(WineListDisplayTest, ACellThatCannotBeWrittenIsLeftAndTheDisplayGoesOn) {
  // Deleting the grid also takes it out of its parent window. The replacement has the same name
  // and must be set up again, so that CellarGridObject reaches the new widget.
  delete m_cellar;
  m_cellar = new TFailingCellView(QString::fromLatin1(kCellarGridName.data()), m_window.get());
  GridObjectSetup(m_cellar, 1, 2, 0, 1, 18);
  OpenNewCellar(
      {Wine("Acme", "A", "Merlot"), Wine("Brook", "B", "Shiraz"), Wine("Cove", "C", "Syrah")});
  TWineFilter filter = BlankFilter();
  filter.Wine.bWineType = 15;
  EXPECT_EQ(ShowCellar(filter, "Winery,Label,Variety"), 3);
  TGridObject *grid = CellarGridObject();
  // Only the label of the second wine is missing; its variety and the whole third row were written
  // after the failure.
  EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"A", "", "C"}));
  EXPECT_EQ(Column(grid, 2), (std::vector<std::string>{"Merlot", "Shiraz", "Syrah"}));
}

TEST_F(WineListDisplayTest, TotalsLines) {
  TGridObject *cellar = CellarGridObject();
  TGridObject *addWine = AddWineGridObject();
  struct Case {
    const char *name;
    TGridObject *grid;
    int wines;
    int matches;
    const char *showValue;
    const char *status;
  };
  // For the add-wine grid the status compares rows with matches: 600 rows of 750 matches read "At
  // Least 600 of 750", while 40 of 40 give the plain count. The bottle figures belong to the
  // cellar grid only.
  const Case cases[] = {
      {"cellar", cellar, 12, 0, "Y", "12 matching wines  (34 bottles valued at $1234.50)"},
      {"cellar without value", cellar, 12, 0, "N", "12 matching wines  (34 bottles)"},
      {"add wine, capped", addWine, 600, 750, "Y", "At Least 600 of 750 matching wines"},
      {"add wine, all", addWine, 40, 40, "Y", "40 matching wines"},
      {"no rows", cellar, 0, 0, "Y", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Hub().MainStatusText.clear();
    Ini().inisCellarShowValue = c.showValue;
    TCellarDisplayState &state = CellarDisplayState();
    // No wines are listed here. The counters a display would leave behind are set by hand, with
    // the wine count in DisplayedCount for the cellar grid and in BaseRows for the add-wine grid.
    state.BottleTotal = 34;
    state.ValueTotal = 1234.5F;
    state.DisplayedCount = c.grid == cellar ? c.wines : 0;
    state.BaseRows = c.grid == addWine ? c.wines : 0;
    state.HeadingRows = 0;
    SearchState().MatchesHandedOut = c.matches;
    c.grid->SetRowCount(c.wines + 1);
    // Without wines the grid has only its heading row, so there is no row 1 to write to.
    if (c.wines > 0) c.grid->SetCell(0, 1, "wine");
    CellarShowTotals(c.grid, true, -1);
    EXPECT_EQ(c.grid->RowCount(), c.wines + 1);
    EXPECT_EQ(Hub().MainStatusText, c.status);
  }
}

TEST_F(WineListDisplayTest, GroupHeadingsStartWheneverTheGroupValueChanges) {
  // The wines already stand in order of variety. Merlot, Merlot, Shiraz gives two headings, hence
  // five rows: heading, Acme, Brook, heading, Cove.
  OpenNewCellar({Wine("Acme Cellars", "A", "Merlot"), Wine("Brook", "B", "Merlot"),
                 Wine("Cove", "C", "Shiraz")});
  TWineFilter filter = BlankFilter();
  filter.Wine.bWineType = 15;
  ShowCellar(filter, "Winery,Variety", xIDVariety);
  TGridObject *grid = CellarGridObject();
  EXPECT_EQ(Column(grid, 0), (std::vector<std::string>{"", "Acme Cellars", "Brook", "", "Cove"}));
  EXPECT_EQ(Column(grid, 1),
            (std::vector<std::string>{"Merlot", "Merlot", "Merlot", "Shiraz", "Shiraz"}));
  // Heading rows map to no record; wine rows to theirs.
  const auto &map = CellarDisplayState().RowRecordMap;
  // A zero in the map is how a heading row is told from a wine row, as records count from 1.
  EXPECT_EQ((std::vector<int>{map[1], map[2], map[3], map[4], map[5]}),
            (std::vector<int>{0, 1, 2, 0, 3}));
}

TEST_F(WineListDisplayTest, GuideWinesThenTheAlternateCellarUpToTheLimit) {
  loadGuide();
  std::vector<TCellar> wines;
  for (const char *winery : {"Own A", "Own B", "Own C", "Own D", "Own E", "Own F"})
    wines.push_back(Wine(winery, "L", "Merlot"));
  OpenNewCellar(wines);
  Ini().inisAlternateCellarEnabled = "Y";
  // No other file is named, and the rows expected after the guide's are wines of the open cellar.
  Ini().inisAlternateCellar.clear();
  TGridObject *grid = AddWineGridObject();
  // The limit of 10 covers both sources together. The list ends at the fourth of the six own
  // wines, so the guide supplied six rows, and "Own E" and "Own F" no longer fit.
  const int shown = IOCellarDisplayWines({}, BlankRecord(), BlankFilter(), grid, 10,
                                         "Vintage,Winery,Variety", kDisplayReference, -1);
  EXPECT_EQ(shown, 10);
  EXPECT_EQ(grid->RowCount(), 11);
  EXPECT_EQ(grid->GetCell(1, 1), "Acme Cellars");
  EXPECT_EQ(grid->GetCellColor(1, 1), kReferenceColour);
  EXPECT_EQ(Column(grid, 1).back(), "Own D");
  EXPECT_EQ(grid->GetCellColor(1, 10), kAlternateColour);
  EXPECT_EQ(Hub().MainStatusText, "10 matching wines");
}

TEST_F(WineListDisplayTest, AnotherCellarFileIsLoadedOnceAndKeptForTheNextDisplay) {
  OpenNewCellar({Wine("Other One", "L", "V"), Wine("Other Two", "L", "V")}, "Other.clr");
  // Saved and then forgotten, so its wines can only come back by reading the file.
  IOCellarSave(false);
  ForgetOpenCellar();
  OpenNewCellar({Wine("Mine", "L", "V")});
  Ini().inisAlternateCellar = CellarPath("Other.clr");
  std::vector<std::string> seen;
  // Called once for each hit; the wine is read from DisplayHitRecord during the call.
  const auto collect = [&] { seen.push_back(DisplayHitRecord().Wine.Names.sWinery); };
  // The first fill loads the file and lists both wines. The second, filtered to "Two", works from
  // the copy kept in memory, which is why the log must hold both a "Loaded" and a "Copy" line.
  CellarAlternateCellarFill(BlankFilter(), 5, collect);
  CellarAlternateCellarFill(NameFilter("Two", "", ""), 5, collect);
  EXPECT_EQ(seen, (std::vector<std::string>{"Other One", "Other Two", "Other Two"}));
  EXPECT_TRUE(Logged("Open vs Copy: Loaded"));
  EXPECT_TRUE(Logged("Open vs Copy: Copy"));
  // A file that does not exist adds no hits: the count stays at the three from before.
  Ini().inisAlternateCellar = CellarPath("Missing.clr");
  CellarAlternateCellarFill(BlankFilter(), 5, collect);
  EXPECT_EQ(seen.size(), 3U);
}

TEST_F(WineListDisplayTest, ANewerDisplayReplacesARunningOneWithoutMixingRows) {
  loadGuide();
  TGridObject *grid = AddWineGridObject();
  const std::string columns = "Vintage,Winery,Label";
  bool started = false;
  // The first row of the Acme listing lets window messages through; the
  // request waiting there lists Zephyr into the same grid.
  QTimer::singleShot(0, [&] {
    // This display runs from start to finish inside the outer one, which has to give up its
    // remaining rows when control comes back to it.
    started = true;
    IOCellarDisplayWines({}, BlankRecord(), NameFilter("Zephyr", "", ""), grid, 0, columns,
                         kDisplayReference, -1);
  });
  // Done right before the outer display, so that its first row is the point where the queued
  // request gets its turn.
  UtilResetMessagePump();
  IOCellarDisplayWines({}, BlankRecord(), NameFilter("Acme", "", ""), grid, 0, columns,
                       kDisplayReference, -1);
  ASSERT_TRUE(started);
  const std::vector<std::string> wineries = Column(grid, 1);
  // An empty list would let the loop below pass without checking anything.
  ASSERT_FALSE(wineries.empty());
  for (const std::string &winery : wineries) EXPECT_EQ(winery, "Zephyr Vineyards");
  // The flag that stops the outer display must be down again, or it would still be set for the
  // next one.
  EXPECT_FALSE(Hub().MainDisplayInterrupt);
}

// The heading of the column the cellar is sorted by shows the sort's arrow,
// pointing down once the sort runs downwards; another cellar shows none.
TEST_F(WineListDisplayTest, TheSortedColumnsHeadingShowsTheArrow) {
  OpenNewCellar({Wine("Brook", "B", "Merlot"), Wine("Acme Cellars", "A", "Merlot")});
  const std::string columns = "Label,Winery,Stock";
  TSortKeyIDs keys;
  // Unused sort keys are -1; only the first one names a field here.
  keys.fill(-1);
  keys[0] = xIDWinery;
  IOCellarSort("", keys);
  ShowCellar(BlankFilter(), columns);
  EXPECT_EQ(Column(CellarGridObject(), 1), (std::vector<std::string>{"Acme Cellars", "Brook"}));
  // Columns count from 0, so Winery, the second in the list, is column 1.
  EXPECT_EQ(m_cellar->sortIndicatorColumn(), 1);
  EXPECT_FALSE(m_cellar->sortIndicatorDescending());
  IOCellarSort("D", keys);
  ShowCellar(BlankFilter(), columns);
  EXPECT_EQ(m_cellar->sortIndicatorColumn(), 1);
  EXPECT_TRUE(m_cellar->sortIndicatorDescending());
  // The add-wine grid was not part of the sort and keeps no arrow.
  EXPECT_EQ(m_addWine->sortIndicatorColumn(), -1);
  // The sort belongs to the cellar that was open: once it is closed and another is opened, the
  // arrow must be gone.
  ASSERT_TRUE(IOCellarClose());
  OpenNewCellar({Wine("Cork", "C", "Merlot")}, "Other.clr");
  ShowCellar(BlankFilter(), columns);
  EXPECT_EQ(m_cellar->sortIndicatorColumn(), -1);
}

TEST_F(WineListDisplayTest, TheProgramsSlotsRedisplayTheCellarGrid) {
  // Fills the hooks through which other parts of the program ask for a display; the calls below go
  // through those hooks and not to the display function itself.
  InstallWineListDisplayHooks();
  OpenNewCellar({Wine("Acme Cellars", "A", "Merlot"), Wine("Brook", "B", "Merlot")});
  Ini().inisCellarColumnList = {"Winery", "Stock"};
  ASSERT_TRUE(CellarOpenUserHooks().displayWines);
  CellarOpenUserHooks().displayWines();
  EXPECT_EQ(Column(CellarGridObject(), 0), (std::vector<std::string>{"Acme Cellars", "Brook"}));
  // The page's stored filter lists that page again.
  Ini().IniPage = 1;
  // The filter is stored at the index of the current page, so redisplaying page 1 lists only
  // Brook.
  SearchState().PageFilters[1] = NameFilter("Brook", "", "");
  UndoHooks().CellarRedisplayAll();
  EXPECT_EQ(Column(CellarGridObject(), 0), (std::vector<std::string>{"Brook"}));
  Ini().inisAlternateCellarEnabled = "Y";
  Ini().inisAlternateCellar = "/cellars/Shopping.clr";
  // The hook gives the file's name without its folder.
  EXPECT_EQ(CellarRecordsHooks().alternateCellar(), "Shopping.clr");
}

TEST_F(WineListDisplayTest, TheCellarPageWordSearchWritesDisplayRowsAndShowsALoneHit) {
  // The program's wiring (installed by the fixture) fills the word-search slot.
  ASSERT_TRUE(WineListDisplayHooks().searchCellarWords);
  TCellar acme = Merit(Vintage(Wine("Acme Cellars", "Reserve", "Merlot", 4), "2015"), 68);
  acme.Wine.bWineType = 1;
  TCellar zephyr = Merit(Wine("Zephyr Vineyards", "Cuvee", "Chardonnay", 2), 69);
  OpenNewCellar({acme, zephyr, Merit(Wine("Acme Cellars", "Second", "Merlot", 1), 70)});
  Ini().inisCellarColumnList = {"Winery", "Merit", "Variety", "Stock"};
  std::vector<int> shownRows;
  // Replaces the hook that would show the wine, so the test can record which grid rows it was
  // called with.
  WineListDisplayHooks().showCellarWineFromRow = [&](int row, const std::string &) {
    shownRows.push_back(row);
  };
  TGridObject *grid = CellarGridObject();
  EXPECT_EQ(IOCellarSearchCellarAndDisplay(BlankRecord(), grid, "acme", false), 2);
  // The rows are the listing's: merit 68 blank, the variety in its type
  // colour, each row mapped to its wine, the totals of the hits.
  EXPECT_EQ(Column(grid, 0), (std::vector<std::string>{"Acme Cellars", "Acme Cellars"}));
  EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"", "70"}));
  EXPECT_EQ(grid->GetCellColor(2, 1), 0x000080U);
  // The hits are the first and third wine of the cellar: grid rows 1 and 2 map to records 1 and 3,
  // passing over Zephyr.
  EXPECT_EQ(CellarDisplayState().RowRecordMap[1], 1);
  EXPECT_EQ(CellarDisplayState().RowRecordMap[2], 3);
  // Only the first 35 characters are compared, which leaves the value out. The five bottles are
  // the 4 and 1 of the two hits.
  EXPECT_EQ(Hub().MainStatusText.substr(0, 35), "2 matching wines  (5 bottles valued");
  // With more than one hit no wine is picked for the page.
  EXPECT_TRUE(shownRows.empty());

  // One hit shows its wine on the page.
  EXPECT_EQ(IOCellarSearchCellarAndDisplay(BlankRecord(), grid, "zephyr", false), 1);
  EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"69"}));
  EXPECT_EQ(CellarDisplayState().RowRecordMap[1], 2);
  // The hook gets the grid row, 1, and not the record number, which is 2 here.
  EXPECT_EQ(shownRows, (std::vector<int>{1}));
}

}  // namespace
