/*
 * Runs a word search over an open cellar and reads the hits back from a grid object bound to a
 * real grid widget. The fixture sets up the grid for the widget first, then fetches the object
 * that the search writes to and the tests read. A second search on the same grid checks that old
 * hits do not linger.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/commands/word_search.h"
#include "core/model/grid_object.h"
#include "core/model/page_records.h"
#include "core/storage/cellar_test_fixture.h"
#include "core/storage/list_cellar.h"
#include "ui/grid_view_widget.h"

namespace {

class WordSearchGridTest : public CellarTest {
 protected:
  void SetUp() override {
    CellarTest::SetUp();
    ResetGridObjects();
    m_view = std::make_unique<TGridViewWidget>("StringGridCellarWines", &m_window);
    GridObjectSetup(m_view.get(), 4, 1, 0, 1, 20);
    grid = GridObjectOf(m_view.get());
    // The fourth heading is blank, and Row reads just the first three columns.
    Ini().inisCellarColumnList = {"Vintage", "Winery", "Label", ""};
    Ini().inisCellarHideZeroStock = "N";
    Ini().IniThisYear = 2026;
  }
  void TearDown() override {
    // The grid objects are reset while the widget they were set up for still exists.
    ResetGridObjects();
    m_view.reset();
    CellarTest::TearDown();
  }
  std::vector<std::string> Row(int row) {
    std::vector<std::string> cells;
    for (int c = 0; c < 3; ++c) cells.push_back(grid->GetCell(c, row));
    return cells;
  }
  TGridObject *grid = nullptr;

 private:
  QWidget m_window;
  std::unique_ptr<TGridViewWidget> m_view;
};

TEST_F(WordSearchGridTest, CellarHitsBecomeRowsUnderTheColumnHeadings) {
  TCellar red = Wine("Acme Cellars", "Reserve", "Cabernet", 2);
  CellarSetField(red, xID2005Vintage, 0, "2016");
  OpenNewCellar({red, Wine("Zephyr", "Cuvee", "Merlot"), Wine("Acme Cellars", "Estate", "Merlot")});
  std::string barcode;
  // The query differs from the stored "Acme Cellars" in case and in its hyphen, yet both wines of
  // that winery match.
  EXPECT_EQ(SearchForWine(kWordSearchCellar, grid, "acme-cellars", false, barcode, false, {}), 2);
  EXPECT_EQ(Row(0), (std::vector<std::string>{"Vintage", "Winery", "Label"}));
  EXPECT_EQ(Row(1), (std::vector<std::string>{"2016", "Acme Cellars", "Reserve"}));
  // Zephyr, the second wine, is skipped, so row 2 shows the third one; its vintage was never set
  // and stays empty.
  EXPECT_EQ(Row(2), (std::vector<std::string>{"", "Acme Cellars", "Estate"}));
  EXPECT_EQ(grid->RowCount(), 3);
  EXPECT_EQ(grid->GetCellColor(0, 1), static_cast<uint32_t>(Ini().IniAlternateCellarColor));
  // The rows name their wines; the wine the Cellar page shows stays its own.
  EXPECT_EQ(CellarDisplayState().RowRecordMap[2], 3);
  EXPECT_EQ(PageRecords().CellarPageRecord.wRecordNumber, 0);

  // Nothing found: the heading row and one empty row stay.
  EXPECT_EQ(SearchForWine(kWordSearchCellar, grid, "Nebbiolo", false, barcode, false, {}), 0);
  EXPECT_EQ(Row(0)[1], "Winery");
  // This cell held "Acme Cellars" after the first search, so being empty shows it was cleared.
  EXPECT_TRUE(Row(1)[1].empty());
}

}  // namespace
