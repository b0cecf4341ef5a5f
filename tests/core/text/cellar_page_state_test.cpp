/*
 * Runs nine steps from each of the four cellar page states and checks the state each one leads to,
 * and whether it was refused. State and refusals both live in the shared Hub, so every pass first
 * puts the page into its starting state and empties the refusal list.
 */
#include "core/text/cellar_page_state.h"

#include <functional>
#include <string>
#include <vector>

#include "core/text/message_test_fixture.h"

namespace {

using CellarPageStateTest = MessageTest;

// Each step from each state: where the page goes, and whether the step was
// refused because it would have put an unsettled edit out of the page.
TEST_F(CellarPageStateTest, StepsMoveThePageAndRefuseToLoseAnEdit) {
  const struct {
    const char *Step;
    std::function<void()> Run;
    // Indexed by the starting state, so the order has to follow the numeric values of the state
    // constants. "sorted under" with {3, 3, 2, 3} leaves a modified page at 2 and makes the others
    // sorted.
    int After[4];  // from empty, shown, modified, sorted
    bool RefusedWhenModified;
  } steps[] = {
      {"shows a wine", [] { CellarPageShowsWine(); }, {1, 1, 2, 1}, true},
      {"may replace", [] { CellarPageMayReplace("a test"); }, {0, 1, 2, 3}, true},
      {"user edited", [] { CellarPageUserEdited(); }, {0, 2, 2, 3}, false},
      {"takes an edit", [] { CellarPageTakesEdit(); }, {2, 2, 2, 2}, false},
      {"saved", [] { CellarPageSaved(); }, {0, 1, 1, 3}, false},
      {"edit dropped", [] { CellarPageEditDropped(); }, {0, 1, 1, 3}, false},
      {"cleared", [] { CellarPageCleared("a test"); }, {0, 0, 2, 0}, true},
      {"user cleared", [] { CellarPageUserCleared(); }, {0, 0, 0, 0}, false},
      {"sorted under", [] { CellarPageSortedUnder("a test"); }, {3, 3, 2, 3}, true},
  };
  for (const auto &step : steps) {
    for (int from = kCellarPageEmpty; from <= kCellarPageSorted; ++from) {
      SCOPED_TRACE(std::string(step.Step) + " from " + std::to_string(from));
      PutCellarPage(from);
      // Emptied after PutCellarPage, so a refusal found below comes from the step alone.
      Hub().CellarPageRefusals.clear();
      step.Run();
      EXPECT_EQ(Hub().CellarPageState, step.After[from]);
      const bool refused = !Hub().CellarPageRefusals.empty();
      EXPECT_EQ(refused, step.RefusedWhenModified && from == kCellarPageModified);
      if (refused) EXPECT_TRUE(Logged("Cellar page: an unsettled edit kept"));
    }
  }
  Hub().CellarPageRefusals.clear();
}

}  // namespace
