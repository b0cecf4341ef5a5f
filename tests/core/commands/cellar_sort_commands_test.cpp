/*
 * Opens small cellars through the storage fixture and checks two commands by the global state they
 * leave behind. One test repeats a menu sort and reads the records back by number to see the
 * direction flip; the other calls IOCellarInitLists twice and checks that the second call clears
 * nothing. Sort order and run-once state outlive a test, so SetUp and TearDown reset both.
 */
#include "core/commands/cellar_sort_commands.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/commands/search_engine.h"
#include "core/model/field_ids.h"
#include "core/storage/cellar_test_fixture.h"
#include "core/storage/record_sort.h"
#include "core/text/hub.h"

namespace {

class CellarSortCommandsTest : public CellarTest {
 protected:
  void SetUp() override {
    CellarTest::SetUp();
    IniInitialiseIDLists();
    IOCellarResetInitLists();
    AccessSortOrder() = TAccessSortOrder{};
  }
  void TearDown() override {
    IOCellarResetInitLists();
    AccessSortOrder() = TAccessSortOrder{};
    CellarTest::TearDown();
  }

  // Reads records by number from 1, not 0, so the result shows the order the sort left them in.
  static std::vector<std::string> wineries() {
    std::vector<std::string> out;
    for (int i = 1; i <= IOCellarRecordCount(); ++i) {
      TCellar record;
      IOCellarReadRecord({}, record, i);
      out.push_back(CellarGetField(record, xIDWinery, 0));
    }
    return out;
  }
};

TEST_F(CellarSortCommandsTest, TheSameMenuSortGoesAscendingDescendingAscending) {
  OpenNewCellar({Wine("Brook", "L", "V"), Wine("Cove", "L", "V"), Wine("Acme", "L", "V")});
  const std::vector<std::string> up = {"Acme", "Brook", "Cove"};
  const std::vector<std::string> down = {"Cove", "Brook", "Acme"};
  DoMainWinery1Click();
  EXPECT_EQ(wineries(), up);
  EXPECT_EQ(Hub().CellarPageState, 3);
  DoMainWinery1Click();
  EXPECT_EQ(wineries(), down);
  DoMainWinery1Click();
  EXPECT_EQ(wineries(), up);
  // Another field starts ascending again.
  DoMainTotalBottles1Click();
  EXPECT_EQ(MainLastSortField(), xIDStock);
}

TEST_F(CellarSortCommandsTest, InitListsRunsOncePerRun) {
  OpenNewCellar({Wine("Acme", "L", "V")});
  // A filter value, an active sort and the open cellar give the first call something to clear in
  // each place.
  SearchState().PageFilters[3].Wine.Names.sWinery = "Acme";
  AccessSortOrder().Active = true;
  IOCellarInitLists();
  EXPECT_FALSE(CellarStore().IsOpen);
  EXPECT_TRUE(CellarStore().sCellarFileName.empty());
  EXPECT_EQ(SearchState().PageFilters[3].Wine.Names.sWinery, "");
  EXPECT_FALSE(AccessSortOrder().Active);
  // A second call leaves what came since alone.
  SearchState().PageFilters[3].Wine.Names.sWinery = "Brook";
  IOCellarInitLists();
  EXPECT_EQ(SearchState().PageFilters[3].Wine.Names.sWinery, "Brook");
}

}  // namespace
