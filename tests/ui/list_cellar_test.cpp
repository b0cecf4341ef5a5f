/*
 * Tests the list of wines in memory and its display in a grid. Records are added as copies,
 * numbered from 1, then changed, searched, sorted, expanded per bottle or written to CSV and read
 * back. The display tests go on from there: they map fields to columns in the shared display
 * state, let DisplayAllWines fill the grid and read the cells back. Settings, display state,
 * transaction log and grid registry are shared by the program, so the fixtures reset them around
 * each test.
 */
#include "core/storage/list_cellar.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/model/field_ids.h"
#include "core/model/grid_object.h"
#include "core/storage/cellar_records.h"
#include "core/storage/transaction_log.h"
#include "core/text/ini_globals.h"
#include "core/text/run_log.h"
#include "support/test_support.h"
#include "ui/grid_view_widget.h"

namespace {

// Filled by position, so wine({"Alpha"}) is one bottle of Alpha Reserve Shiraz 2015. Tests that
// need a field empty have to pass "" for it.
struct WineFields {
  std::string winery;
  std::string label = "Reserve";
  std::string variety = "Shiraz";
  std::string vintage = "2015";
  std::string qty = "1";
};

TListRecord wine(const WineFields &fields) {
  TListRecord r;
  r.SetStr(rfWinery, fields.winery);
  r.SetStr(rfLabel, fields.label);
  r.SetStr(rfVariety, fields.variety);
  r.SetStr(rfVintage, fields.vintage);
  r.SetStr(rfQty, fields.qty);
  return r;
}

// Count is one more than the number of wines once there are any: two wines give 3 and the loop
// visits 1 and 2. An empty list gives 0 and no pass.
std::vector<std::string> wineries(TListCellar &list) {
  std::vector<std::string> out;
  for (int a = 1; a < list.Count(); ++a) out.push_back(list.SelectRecord(a)->sWinery());
  return out;
}

class ListCellarTest : public TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    ResetIniGlobals();
    IniInitialiseIDLists();
    ListCellarNeighbours() = TListCellarNeighbours{};
    ResetCellarDisplayState();
    ResetTransactionLog();
  }
  void TearDown() override {
    // The log is reset while the home folder, where a test's log may lie, still exists.
    ResetTransactionLog();
    ListCellarNeighbours() = TListCellarNeighbours{};
    ResetCellarDisplayState();
    ResetGridObjects();
    TempHomeTest::TearDown();
  }
};

// Numbers outside the list never give null: GetRecord hands back an empty record, SelectRecord the
// shared blank one. Callers that must tell the two apart compare with ListCellarBlankRecord.
TEST_F(ListCellarTest, SlotZeroIsReservedAndCountSkipsIt) {
  TListCellar list;
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.iFirst(), 1);
  EXPECT_EQ(list.GetRecord(1)->sWinery(), "");
  TListRecord *walked = nullptr;
  // On an empty list the walk ends at once with -1, and the pointer is still set, to the blank
  // record.
  EXPECT_EQ(list.AccessNextRecord(walked), -1);
  EXPECT_EQ(walked, &ListCellarBlankRecord());

  list.Add(wine({"Alpha"}), 0, "*");
  list.Add(wine({"Beta"}), 0, "*");
  // Two wines and the reserved slot 0 make 3, so 3 itself is already past the last wine.
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.SelectRecord(1)->sWinery(), "Alpha");
  EXPECT_EQ(list.SelectRecord(3), &ListCellarBlankRecord());
  EXPECT_TRUE(list.IsDirty);

  // A walk visits 1..n, ends with -1 and starts again at 1.
  EXPECT_EQ(list.AccessNextRecord(walked), 1);
  EXPECT_EQ(walked->sWinery(), "Alpha");
  EXPECT_EQ(list.AccessNextRecord(walked), 2);
  EXPECT_EQ(list.AccessNextRecord(walked), -1);
  EXPECT_EQ(list.AccessNextRecord(walked), 1);

  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_FALSE(list.IsDirty);
}

TEST_F(ListCellarTest, AddStoresACopyWithTheGivenNumber) {
  TListCellar list;
  TListRecord mine = wine({"Alpha"});
  mine.wID(3);
  // A number of 0 keeps the record's own, here 3; any other, here 7, is put on the stored copy and
  // leaves the caller's record as it was.
  list.Add(mine, 0, "*");
  list.Add(mine, 7, "*");
  EXPECT_EQ(list.SelectRecord(1)->wID(), 3);
  EXPECT_EQ(list.SelectRecord(2)->wID(), 7);
  EXPECT_EQ(mine.wID(), 3);
  mine.SetStr(rfWinery, "Changed");
  EXPECT_EQ(list.SelectRecord(1)->sWinery(), "Alpha");

  // GetRecord and GetRecordID hand out copies.
  auto copy = list.GetRecordID(7);
  copy->SetStr(rfWinery, "Other");
  EXPECT_EQ(list.SelectRecord(2)->sWinery(), "Alpha");
  // An unknown number gives an empty record, so the result can be read without a check for null.
  EXPECT_EQ(list.GetRecordID(99)->sWinery(), "");
}

TEST_F(ListCellarTest, AddWithoutCellarNameTouchesNoLog) {
  TListCellar list;
  list.IsLogChangesToLogfile = true;
  list.Add(wine({"Alpha"}), 0, "*");
  EXPECT_EQ(LogOpenLogfileName(), "");
  // Without a file name there is no log to write to, and Add switches the logging off instead of
  // trying again for the next wine.
  EXPECT_FALSE(list.IsLogChangesToLogfile);

  TListCellar named;
  named.sCellarFileName = Home() + "Cellar.clr";
  named.IsLogChangesToLogfile = true;
  named.Add(wine({"Alpha"}), 0, "*");
  EXPECT_EQ(LogOpenLogfileName(), LogLogfileName(named.sCellarFileName));
  named.Commit();
}

// The expected lines hold a literal day, so these tests depend on the program's current date being
// fixed.
TEST_F(ListCellarTest, AddLogsIntoTheWineItself) {
  TListCellar list;
  list.IsLogChangesToRecord = true;
  TListRecord none = wine({"Alpha", "", "", "", "0"});
  // An older log text must stay in front, with the new line appended after a line break.
  none.SetStr(rfWineLog, "old");
  list.Add(none, 0, "*");
  list.Add(wine({"Beta", "", "", "", "2"}), 0, "*");

  // A wine without bottles is logged as modified, one with bottles as added.
  EXPECT_EQ(list.SelectRecord(1)->sModified(), "14 Dec 2026");
  EXPECT_EQ(list.SelectRecord(1)->sWineLog(),
            "old\r\n" + IOCellarWineLogLine(kWineLogModified, 0, "14 Dec 2026", 0.0));
  EXPECT_EQ(list.SelectRecord(2)->sWineLog(),
            IOCellarWineLogLine(kWineLogBottlesAdded, 2, "14 Dec 2026", 0.0));
  // No guide estimate: price and value stay 0.
  EXPECT_EQ(list.SelectRecord(2)->rPrice(), 0.0F);
  EXPECT_EQ(list.SelectRecord(2)->rValue(), 0.0F);
}

// The third argument is the wine the caller believes is stored at that number; a blank one skips
// the check. It keeps a change from landing on another wine when the numbers have moved.
TEST_F(ListCellarTest, ModifyRecordRefusesBlankWinesAndGuardsTheExpectedWine) {
  TListCellar list;
  list.Add(wine({"Alpha", "Reserve", "Shiraz", "2015", "3"}), 0, "*");
  // Add marked the list as changed, so the flag is cleared to see what the refused write does to
  // it.
  list.IsDirty = false;

  TListRecord blank;
  TListRecord none;
  list.ModifyRecord(1, blank, none, "*", "*", false);
  EXPECT_FALSE(list.IsDirty);
  EXPECT_NE(runlog::BufferedText().find("Attempt to write blank cellar record 1"),
            std::string::npos);

  TListRecord changed = wine({"Alpha", "Reserve", "Shiraz", "2015", "2"});
  TListRecord stale = wine({"Other"});
  // The stored wine is Alpha, not Other, so its quantity stays 3, yet the list is marked as
  // changed.
  list.ModifyRecord(1, changed, stale, "*", "*", false);
  EXPECT_EQ(list.SelectRecord(1)->sQty(), "3");
  EXPECT_TRUE(list.IsDirty);

  // This one holds 1 bottle where 3 are stored and is still accepted, so the quantity takes no
  // part in the comparison.
  TListRecord expected = wine({"Alpha"});
  list.ModifyRecord(1, changed, expected, "*", "*", false);
  EXPECT_EQ(list.SelectRecord(1)->sQty(), "2");
  EXPECT_EQ(list.SelectRecord(1)->sDateLastTapveled(), "14 Dec 2026");
}

TEST_F(ListCellarTest, ModifyRecordLogsATakeOutAsKindTwo) {
  TListCellar list;
  list.Add(wine({"Alpha", "Reserve", "Shiraz", "2015", "3"}), 0, "*");
  list.IsLogChangesToRecord = true;
  TListRecord none;
  // Each modify logs into the record it writes: one bottle less is a
  // take-out, any other change a modify.
  TListRecord one = wine({"Alpha", "Reserve", "Shiraz", "2015", "2"});
  list.ModifyRecord(1, one, none, "*", "*", false);
  EXPECT_EQ(list.SelectRecord(1)->sWineLog(),
            IOCellarWineLogLine(kWineLogTapveled, 2, "14 Dec 2026", 0.0));
  TListRecord two = wine({"Alpha", "Reserve", "Shiraz", "2015", "0"});
  list.ModifyRecord(1, two, none, "*", "*", false);
  EXPECT_EQ(list.SelectRecord(1)->sWineLog(),
            IOCellarWineLogLine(kWineLogModified, 0, "14 Dec 2026", 0.0));
}

TEST_F(ListCellarTest, IndexOfComparesExactly) {
  TListCellar list;
  list.Add(wine({"Alpha", "Reserve"}), 0, "*");
  list.Add(wine({"Alpha", "Estate"}), 0, "*");
  // Variety and vintage are the defaults on both sides. The result is the wine's number from 1,
  // and a different case or vintage alone is enough for -1.
  EXPECT_EQ(list.IndexOf(wine({"Alpha", "Estate"})), 2);
  EXPECT_EQ(list.IndexOf(wine({"Alpha", "estate"})), -1);
  EXPECT_EQ(list.IndexOf(wine({"Alpha", "Estate", "Shiraz", "2016"})), -1);
}

TEST_F(ListCellarTest, CsvRoundTripKeepsNotesCommasAndEntities) {
  TListCellar list;
  // The quotes and the comma would break a field, the line breaks in the notes would break a
  // record, and the entities and backslashes would change if decoded once too often. The \xE2 is a
  // single byte of an ANSI text.
  TListRecord tricky = wine({"Ch\xE2teau, \"Le\" Pin"});
  tricky.SetStr(rfUserNotes1, "line one, with comma\r\nline two &#44; stays\r\n/n typed ~ tilde");
  tricky.SetStr(rfUserNotes2, "&amp; &#38; \\\\ back");
  list.Add(tricky, 0, "*");
  list.Add(wine({"Plain"}), 0, "*");

  const std::string csv = list.ToCsv();
  TListCellar back;
  back.CsvToListCellar(csv);
  // Two wines give 3; the heading line must not become a wine.
  ASSERT_EQ(back.Count(), 3);
  for (int a = 1; a <= 2; ++a)
    EXPECT_EQ(back.SelectRecord(a)->ToCsv(), list.SelectRecord(a)->ToCsv()) << a;
  EXPECT_EQ(back.SelectRecord(1)->sWinery(), "Ch\xE2teau, \"Le\" Pin");
  EXPECT_EQ(back.SelectRecord(1)->sUserNotes1(), tricky.sUserNotes1());
  EXPECT_EQ(back.SelectRecord(1)->sUserNotes2(), tricky.sUserNotes2());
  // Writing the list read back must give the same text, so that repeated saving and loading does
  // not alter a cellar.
  EXPECT_EQ(back.ToCsv(), csv);
}

TEST_F(ListCellarTest, HeadingIsTheColumnHeaderWithout2005) {
  const std::string heading = TListCellar::sHeadingCsv();
  EXPECT_EQ(heading.find("2005"), std::string::npos);
  EXPECT_NE(heading.find("Winery"), std::string::npos);
  TStringList lines;
  TListCellar list;
  list.Add(wine({"Alpha"}), 0, "*");
  list.ToCsvList(lines);
  // One line for the heading and one for the single wine.
  ASSERT_EQ(lines.Count(), 2);
  EXPECT_EQ(lines[0], heading);
}

TEST_F(ListCellarTest, SortKeysEncodeEachByteAsThreeDigits) {
  TListRecord r = wine({"A"});
  r.SetStr(rfQty, "7");
  // The letter A is byte 65, hence 065; the fixed width makes the keys compare as text in byte
  // order. A negative field asks for descending order and gives 835, which is 900 - 65, so higher
  // bytes come first.
  EXPECT_EQ(TListCellar::SortKey(r, rfWinery), "065");
  EXPECT_EQ(TListCellar::SortKey(r, -rfWinery), "835");
  // Numbers are padded to five digits before the encoding, which puts 9 before 10.
  EXPECT_EQ(TListCellar::SortKey(r, rfQty), "048048048048055");  // "00007"
  r.SetFieldStr(rfTagCsv, "T2;T1");
  // Only the tag before the semicolon counts: T is 084 and 2 is 050.
  EXPECT_EQ(TListCellar::SortKey(r, rfTagCsv), "084050");
}

// NewA and NewB share 2019 and must keep the order they were added in. Sorting moves the records
// and renumbers them 1 to 4, so a number kept from before the sort may name another wine.
TEST_F(ListCellarTest, SortByVintageDescendingKeepsTiesAndNumbersFromOne) {
  TListCellar list;
  list.Add(wine({"Old", "", "", "2001"}), 0, "*");
  list.Add(wine({"NewA", "", "", "2019"}), 0, "*");
  list.Add(wine({"Mid", "", "", "2010"}), 0, "*");
  list.Add(wine({"NewB", "", "", "2019"}), 0, "*");
  list.IsDirty = false;
  // The text starts with a comma, followed by pairs of a column name and a direction.
  list.SortBy(",Vintage,D");
  EXPECT_EQ(wineries(list), (std::vector<std::string>{"NewA", "NewB", "Mid", "Old"}));
  for (int a = 1; a < list.Count(); ++a) EXPECT_EQ(list.SelectRecord(a)->wID(), a);
  EXPECT_TRUE(list.IsDirty);

  list.SortBy(",Winery,Up,Vintage");  // a name without direction is ignored
  EXPECT_EQ(wineries(list), (std::vector<std::string>{"Mid", "NewA", "NewB", "Old"}));
}

TEST_F(ListCellarTest, SortByTagUsesTheFirstTag) {
  TListCellar list;
  TListRecord a = wine({"A", "", "", "", "2"});
  // T1 would put A first if the lowest tag counted. By the first tags T5 comes before T9, so the
  // order is wine 2, then wine 1.
  a.SetFieldStr(rfTagCsv, "T9;T1");
  TListRecord b = wine({"B", "", "", "", "2"});
  b.SetFieldStr(rfTagCsv, "T5;T8");
  list.Add(a, 0, "*");
  list.Add(b, 0, "*");
  TStringList order;
  // Gives the sorted order as record numbers in a string list.
  list.SortCreateSortedList(order, ",Tag,Up");
  EXPECT_EQ(order.CommaText(), "2,1");
}

TEST_F(ListCellarTest, ExpandGivesOneEntryPerBottle) {
  TListCellar list;
  TListRecord three = wine({"Three", "", "", "", "3"});
  three.SetBottleTag(0, "T1");
  // The comma inside the tag must not split it into two.
  three.SetBottleTag(1, "T,2");
  list.Add(three, 0, "*");
  list.Add(wine({"None", "", "", "", "0"}), 0, "*");
  list.Add(wine({"Negative", "", "", "", "-2"}), 0, "*");
  list.Add(wine({"Text", "", "", "", "many"}), 0, "*");

  TListCellar target;
  target.Add(wine({"Stale"}), 0, "*");
  list.ExpandBottleListTo(target);
  // Three bottles and the reserved slot make 4: quantities of 0, below 0 or not a number give no
  // entry, and the target's earlier wine is gone.
  ASSERT_EQ(target.Count(), 4);
  const char *tags[] = {"T1", "T,2", ""};
  for (int i = 0; i < 3; ++i) {
    TListRecord *entry = target.SelectRecord(i + 1);
    EXPECT_EQ(entry->sWinery(), "Three");
    // Each entry carries its own bottle's tag in place 0, and the third bottle has none. The
    // quantity stays 3, so summing it over the entries would count the bottles threefold.
    EXPECT_EQ(entry->GetBottleTag(0), tags[i]) << i;
    EXPECT_EQ(entry->sQty(), "3");
  }
}

TEST_F(ListCellarTest, CopyToNumbersCopiesByTheirPosition) {
  TListCellar list;
  list.Add(wine({"A"}), 0, "*");
  list.Add(wine({"B"}), 0, "*");
  TListCellar target;
  list.CopyTo(target);
  EXPECT_EQ(wineries(target), (std::vector<std::string>{"A", "B"}));
  // Both wines were added with the number 0; the copy is numbered by its place.
  EXPECT_EQ(target.SelectRecord(2)->wID(), 2);
}

// Only the exact values 1, 2, 4 and 16 have a colour of their own. A combination such as 3, which
// is 1 and 2 together, gets the same fallback as 0. Colours are written blue, green, red: 0x000080
// is a dark red.
TEST(ListCellarColours, WineTypeColourByExactBits) {
  const struct {
    int bits;
    uint32_t color;
  } cases[] = {{1, 0x000080}, {2, 0xFFFFFF}, {4, 0x808000}, {16, 0xCCCCFF},
               {3, 0x800080}, {0, 0x800080}, {8, 0x800080}};
  for (const auto &c : cases) EXPECT_EQ(TListCellar::RwsfDarkColor(c.bits), c.color) << c.bits;
}

// ---- The grid display ----

class ListCellarDisplayTest : public ListCellarTest {
 protected:
  void SetUp() override {
    ListCellarTest::SetUp();
    // Set high, so that prices in the tests keep their decimals unless a test lowers it.
    Ini().inisHideDecimalsAbove = "99999";
    Ini().fIniShowTypeColors = true;
    Ini().IniCellarColor = 0xEEEEEE;
    m_grid = std::make_unique<TGridViewWidget>(QString(kCellarGridName.data()), &m_window);
    GridObjectSetup(m_grid.get(), 20, 1, 0, 1, 20);
    grid = GridObjectOf(m_grid.get());
  }
  void TearDown() override {
    // The registry's entry goes first, as it refers to the widget destroyed on the next line.
    ResetGridObjects();
    m_grid.reset();
    ListCellarTest::TearDown();
  }

  // Shows columns by field identifier, with their headings in row 0.
  void showColumns(const std::vector<std::pair<int, std::string>> &columns) {
    // Columns are numbered in the order given. Fields left out are not mapped, which the grouping
    // tests rely on.
    int col = 0;
    for (const auto &[id, heading] : columns) {
      CellarDisplayState().ColumnMap[static_cast<size_t>(id)] = static_cast<int16_t>(col);
      grid->SetCell(col++, 0, heading);
    }
  }

  // Declared before the grid that is its child: members are destroyed in reverse, so the grid goes
  // first and the window does not delete it a second time.
  QWidget m_window;
  std::unique_ptr<TGridViewWidget> m_grid;
  TGridObject *grid = nullptr;
};

TEST_F(ListCellarDisplayTest, RowsShowTheWinesAsTheGridPresentsThem) {
  showColumns({{xIDWinery, "Winery"},
               {xIDMerit, "Merit"},
               {xIDHoldUntil, "Hold"},
               {xIDValue, "Value"},
               {xIDLabel, "Label"}});
  // Checks the mapping between column and record identifiers first, since the ratings expected
  // below depend on it.
  ASSERT_EQ(TListRecord::xIDToRecordFieldIndex(xIDMerit), rfMerit);
  TListCellar list;
  TListRecord a = wine({"Alpha", "Red Label"});
  a.iVR(92);
  a.SetStr(rfHoldTil, "15 Mar 2030");
  a.SetStr(rfValue, "123.45");
  a.bRedOrWhite(1);
  TListRecord b = wine({"Beta &#38; Co"});
  b.iVR(68);
  TListRecord c = wine({"Gamma"});
  c.iVR(0);
  list.Add(a, 1, "*");
  list.Add(b, 2, "*");
  list.Add(c, 3, "*");

  EXPECT_EQ(list.DisplayAllWines(grid), 3);
  // The return value counts the rows below the heading, RowCount includes it: 3 wines, 4 rows.
  EXPECT_EQ(grid->RowCount(), 4);
  EXPECT_EQ(grid->GetCell(0, 1), "Alpha");
  EXPECT_EQ(grid->GetCell(1, 1), "92");
  EXPECT_EQ(grid->GetCell(0, 2), "Beta &#38; Co");  // shown as typed
  EXPECT_EQ(grid->GetCell(1, 2), "");               // 68 points: not rated
  EXPECT_EQ(grid->GetCell(1, 3), "");
  EXPECT_EQ(grid->GetCell(2, 1), "2030");
  EXPECT_EQ(grid->GetCell(3, 1), "123.45");
  EXPECT_EQ(grid->GetCell(0, 0), "Winery");  // the heading stays
  // The label shows the wine-type colour with white text, the rest the cellar colour.
  EXPECT_EQ(grid->GetCellColor(4, 1), 0x000080u);
  EXPECT_EQ(grid->GetCellFontColor(4, 1), 0xFFFFFFu);
  EXPECT_EQ(grid->GetCellColor(0, 1), 0xEEEEEEu);
  // The model's index takes row then column, the reverse of GetCell, so this is the label of the
  // first wine. It shows the stored 0x000080 reaching the widget as red 0x80.
  const QModelIndex label = m_grid->gridModel()->index(1, 4);
  EXPECT_EQ(label.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(0x80, 0, 0));
  EXPECT_EQ(CellarDisplayState().RowRecordMap[2], 2);

  Ini().inisHideDecimalsAbove = "100";
  list.DisplayAllWines(grid);
  // 123.45 lies above the new limit of 100 and loses its decimals; under 99999 it kept them.
  EXPECT_EQ(grid->GetCell(3, 1), "123");
}

TEST_F(ListCellarDisplayTest, GroupingInsertsOneHeaderPerVariety) {
  showColumns({{xIDWinery, "Winery"}, {xIDVariety, "Variety"}});
  CellarDisplayState().GroupXID = xIDVariety;
  TListCellar list;
  list.Add(wine({"A", "", "Merlot"}), 0, "*");
  list.Add(wine({"B", "", "Merlot"}), 0, "*");
  list.Add(wine({"C", "", "Shiraz"}), 0, "*");
  // Three wines and two group headers. The list is already in variety order, so each variety forms
  // one run.
  EXPECT_EQ(list.DisplayAllWines(grid), 5);
  // A header row has the variety in its own column and nothing under Winery, which is how it
  // differs from a wine's row.
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"", "Merlot"}, {"A", "Merlot"}, {"B", "Merlot"}, {"", "Shiraz"}, {"C", "Shiraz"}};
  for (int r = 0; r < 5; ++r) {
    EXPECT_EQ(grid->GetCell(0, r + 1), rows[static_cast<size_t>(r)].first) << r;
    EXPECT_EQ(grid->GetCell(1, r + 1), rows[static_cast<size_t>(r)].second) << r;
  }
}

TEST_F(ListCellarDisplayTest, GroupHeaderGoesToColumnZeroWithoutNamedColumns) {
  showColumns({{xIDLabel, "Label"}, {xIDVintage, "Year"}});
  CellarDisplayState().GroupXID = xIDVariety;
  TListCellar list;
  list.Add(wine({"A", "Estate", "Merlot"}), 0, "*");
  list.DisplayAllWines(grid);
  // Neither Winery nor Variety is shown, so the header text goes to the first column, here Label,
  // and the wine follows in row 2.
  EXPECT_EQ(grid->GetCell(0, 1), "Merlot");
  EXPECT_EQ(grid->GetCell(0, 2), "Estate");
}

TEST_F(ListCellarDisplayTest, EmptyListShowsOneBlankRow) {
  showColumns({{xIDWinery, "Winery"}});
  TListCellar list;
  // The blank row is counted although no wine stands behind it, so a result of 1 does not prove
  // that the list holds a wine.
  EXPECT_EQ(list.DisplayAllWines(grid), 1);
  EXPECT_EQ(grid->RowCount(), 2);
  EXPECT_EQ(grid->GetCell(0, 0), "Winery");
  EXPECT_EQ(grid->GetCell(0, 1), "");
  EXPECT_NE(runlog::BufferedText().find("> ListCellarDisplayAllWines -1"), std::string::npos);

  list.Add(wine({"A"}), 0, "*");
  list.Add(wine({"B"}), 0, "*");
  // Without a grid nothing is drawn, but the rows are still counted.
  EXPECT_EQ(list.DisplayAllWines(nullptr), 2);
}

}  // namespace
