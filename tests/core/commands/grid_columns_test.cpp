/*
 * Runs the cellar grid's column commands without a window. Some tests put a column list and its
 * width list in the shared settings and read the settings back after the command; others pass the
 * lists in directly. A hook answers in place of the field dialog and the message fixture records
 * what the user was told, so a refusal shows up as a message, a return value or an unchanged list.
 */
#include "core/commands/grid_columns.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/commands/field_select.h"
#include "core/text/csv_codec.h"
#include "core/text/message_test_fixture.h"

namespace {

class GridColumnsTest : public MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    StartupDone();
    FldSelectHooks() = TFldSelectHooks{};
    CellarGridClick() = TCellarGridClick{};
  }
  void TearDown() override {
    // The hook is shared state, and the lambda set by Pick holds a pointer to this fixture, so it
    // must be gone before the fixture is destroyed.
    FldSelectHooks() = TFldSelectHooks{};
    MessageTest::TearDown();
  }
  // The field dialog answers the name; the number of times it opened is counted.
  void Pick(const std::string &name) {
    FldSelectHooks().Answer = [this, name](TFldSelectMode, const std::string &,
                                           const std::vector<std::string> &,
                                           const std::string &caption) {
      ++dialogs;
      lastCaption = caption;
      return name;
    };
  }
  int dialogs = 0;
  std::string lastCaption;
};

TEST_F(GridColumnsTest, DraggingMovesTheFieldAndItsWidth) {
  struct Case {
    int from, to;
    std::vector<std::string> columns;
  } cases[] = {
      {1, 3, {"Vintage", "Merit", "Value", "Peak"}},
      {3, 1, {"Vintage", "Value", "Peak", "Merit"}},
      {0, 4, {"Vintage", "Peak", "Merit", "Value"}},  // beyond the list: nothing
  };
  for (const Case &c : cases) {
    // The drag indexes count the named columns: Vintage, Peak, Merit, Value with widths 10, 20,
    // 30, 40, so 1 to 3 takes Peak to the end. Both lists must drop the same slots, or the blank's
    // width 0 would slide onto Peak.
    Ini().inisCellarColumnList = {"Vintage", "", "Peak", "Merit", "Value", ""};
    Ini().inisCellarColumnWidthList = {"10", "0", "20", "30", "40"};
    MainCellarColumnMoved(c.from, c.to);
    TStringList shown = Ini().inisCellarColumnList;
    StrListDeleteEmpty(shown);
    EXPECT_EQ(shown.Items(), c.columns) << c.from << "->" << c.to;
    // Each field keeps its width.
    const std::vector<std::string> widthOf = {"Vintage", "Peak", "Merit", "Value"};
    for (int i = 0; i < 4; ++i) {
      // A field's place in widthOf gives its width: Merit is at 2, so 10 * (1 + 2) = 30. The
      // refused move is held to this too, so even there the blank's 0 has to be gone.
      const std::string expected = std::to_string(
          10 * (1 + static_cast<int>(std::find(widthOf.begin(), widthOf.end(), c.columns[i]) -
                                     widthOf.begin())));
      EXPECT_EQ(Ini().inisCellarColumnWidthList[i], expected) << c.columns[i];
    }
  }
}

TEST_F(GridColumnsTest, RemovingRefusesTheLastColumnAndAnIndexBeyondTheList) {
  TStringList columns{"Vintage", ""};
  // The blank entry does not count as a column, so Vintage is the last one left. The width list
  // may be null.
  EXPECT_EQ(MainDeleteColumn(0, columns, nullptr), 0);
  EXPECT_EQ(answerer->Last().text, "You cannot delete any more columns");
  columns = {"Vintage", "Peak"};
  MainDeleteColumn(2, columns, nullptr);
  EXPECT_EQ(answerer->Last().text, "Please select a column");
  TStringList widths{"50", "60"};
  MainDeleteColumn(0, columns, &widths);
  EXPECT_EQ(columns, TStringList{"Peak"});
  EXPECT_EQ(widths, TStringList{"60"});
}

TEST_F(GridColumnsTest, InsertingAsksForAFieldAndRefusesDoublesAndTheTwentyFirst) {
  TStringList columns{"Vintage", "Peak"};
  TStringList widths{"40", "50"};
  Pick("Label");
  EXPECT_EQ(MainInsertColumnIntoList(1, "Label,Peak", columns, widths), 1);
  EXPECT_EQ(lastCaption, "Select Field For This Column");
  EXPECT_EQ(columns, (TStringList{"Vintage", "Label", "Peak"}));
  // The new width of 100 goes in at the same index as the name, so Peak keeps its 50.
  EXPECT_EQ(widths, (TStringList{"40", "100", "50"}));

  Pick("Peak");
  EXPECT_EQ(MainInsertColumnIntoList(-1, "Label,Peak", columns, widths), -1);
  EXPECT_EQ(answerer->Last().text, "This field is already displayed as a column");
  Pick("");
  const size_t asked = answerer->Asked().size();
  EXPECT_EQ(MainInsertColumnIntoList(0, "Label", columns, widths), -1);
  EXPECT_EQ(answerer->Asked().size(), asked) << "a cancelled choice says nothing";

  TStringList full;
  for (int i = 0; i < kGridMaxColumns; ++i) full.Add("Text:" + std::to_string(i));
  // The limit is tested before the dialog opens, so the user is not asked for a choice that would
  // be thrown away. The count restarts because earlier steps opened the dialog.
  dialogs = 0;
  Pick("Label");
  EXPECT_EQ(MainInsertColumnIntoList(0, "Label", full, widths), -1);
  EXPECT_EQ(dialogs, 0);
  EXPECT_EQ(answerer->Last().text, "You cannot display more columns");
}

TEST_F(GridColumnsTest, ChangingAColumnReplacesItsField) {
  Ini().inisCellarColumnList = {"Vintage", "Peak", "Merit"};
  Ini().inisCellarColumnWidthList = {"1", "2", "3"};
  CellarGridClick().CellarClickedCol = 1;
  Pick("Label");
  DoMainMenuCellarChangeColumnClick();
  EXPECT_EQ(Ini().inisCellarColumnList, (TStringList{"Vintage", "Label", "Merit"}));
  EXPECT_EQ(CellarGridClick().CellarClickedCol, 1);
}

TEST_F(GridColumnsTest, TypingInTheTagBoxMarksTheShownWineModified) {
  CellarTagBox() = TCellarTagBox{};
  PutCellarPage(1);
  DoMainsCellarTagKeyPress(27, "0012");  // Escape changes nothing
  EXPECT_EQ(Hub().CellarPageState, 1);
  // Opens the list so that the next key has something to undo: typing clears CellarTagDropped, and
  // the exit below then finds no open list and keeps 0012 instead of taking 0013.
  DoMainsCellarTagDropDown();
  DoMainsCellarTagKeyPress('5', "0012");
  EXPECT_EQ(Hub().CellarPageState, 2);
  EXPECT_EQ(CellarTagBox().CellarShownTag, "0012");
  EXPECT_FALSE(CellarTagBox().CellarTagDropped);
  EXPECT_TRUE(CellarTagBox().CellarTagTyped);
  DoMainsCellarTagExit("0013");
  EXPECT_EQ(CellarTagBox().CellarShownTag, "0012") << "the list was not dropped down again";
}

TEST_F(GridColumnsTest, PopupCaptionsFollowTheSelection) {
  EXPECT_EQ(MainPopupDeleteCaption(true), "Delete This Record");
  EXPECT_EQ(MainPopupDeleteCaption(false), "Delete Selected Records");
  EXPECT_GE(MainPopupSingleRowCaptions().IndexOf("Remove This Column"), 0);
}

TEST_F(GridColumnsTest, TheFontSizeAlreadySetChangesNothing) {
  Ini().IniWinelistFontSize = 12;
  FldSelectHooks().Answer = [](auto, const std::string &, const auto &, const std::string &) {
    return std::string("12");
  };
  DoMainMenuCellarSmallFontsClick();
  EXPECT_EQ(Ini().IniWinelistFontSize, 12);
  EXPECT_TRUE(answerer->Asked().empty());
}

}  // namespace
