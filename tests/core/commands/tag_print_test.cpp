/*
 * Checks how a selection of cellar rows becomes the records and the report definition for tag
 * printing. MainPrintTagsForSelected fills the shared TagPrintState and the current rule, then
 * opens the print dialog through a hook that the test replaces to note what it was given. The
 * settings must be in place before the call.
 */
#include "core/commands/tag_print.h"

#include <gtest/gtest.h>

#include "core/commands/cellar_world_fixture.h"
#include "core/commands/print_entry.h"
#include "core/commands/rule_dialog_logic.h"
#include "core/storage/rule_csv.h"
#include "core/storage/tag_wizard.h"

namespace {

class TagPrintTest : public CellarWorldTest {
 protected:
  // Smith with three tagged bottles, Jones with two, Brown with none left.
  void OpenCellar() {
    TCellar smith = Wine("Smith", "Reserve", "Shiraz", 3);
    for (int b = 0; b < 3; ++b) CellarSetField(smith, xID2005TagN, b, "T" + std::to_string(b + 1));
    OpenNewCellar(
        {smith, Wine("Jones", "Hill", "Merlot", 2), Wine("Brown", "Block 5", "Shiraz", 0)});
  }

  // The handed records as "winery:tag#record".
  static std::vector<std::string> Entries(TListCellar &list) {
    std::vector<std::string> out;
    // Position 0 holds no handed record, so the wines start at 1 and the hook below subtracts one
    // from Count().
    for (int a = 1; a < list.Count(); ++a) {
      TListRecord *record = list.SelectRecord(a);
      // Where records are split per bottle, each carries its own tag as bottle 0, which is why
      // Smith reads T1, T2, T3.
      out.push_back(record->sWinery() + ":" + record->GetBottleTag(0) + "#" +
                    std::to_string(record->wID()));
    }
    return out;
  }
};

// One entry per bottle unless tags are given per record; the selection's
// order is kept; the tag report is made from the printable or the adhesive
// template; the print dialog opens on "( Selected Tags )" with the records.
TEST_F(TagPrintTest, SelectedWinesBecomeTheRecordsToPrint) {
  const struct {
    const char *perBottle;
    const char *printsTags;
    std::vector<std::string> entries;
    const char *fields;
  } cases[] = {
      {"Y", "Y", {"Jones:#2", "Jones:#2", "Smith:T1#1", "Smith:T2#1", "Smith:T3#1"}, "Winery,Tag"},
      {"N", "N", {"Jones:#2", "Smith:T1#1", "Brown:#3"}, "Vintage"},
  };
  OpenCellar();
  std::vector<std::string> opened;
  PrintHooks().ShowPrintDialog = [&opened](const std::string &name, TListCellar *records) {
    ASSERT_NE(records, nullptr);
    opened.push_back(name + " " + std::to_string(records->Count() - 1));
  };
  // Item 14 differs between the two templates, so reading it back shows which one made the report.
  Ini().inisTagDefaultFieldsPrintable = RuleCsvSetItem(14, "", "Winery,Tag");
  Ini().inisTagDefaultFieldsAdhesive = RuleCsvSetItem(14, "", "Vintage");
  // The second argument is the record number; the first ones, 3, 1, 4, are out of order to show
  // that the selection's order wins.
  const TRowSelection selection = {MainCaptureSelectedRow(3, 2), MainCaptureSelectedRow(1, 1),
                                   MainCaptureSelectedRow(4, 3)};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.perBottle);
    Ini().inisTagPerBottle = c.perBottle;
    Ini().inisPrintTagsByDefault = c.printsTags;
    // The log's length before the call limits the search below to what this case adds.
    const std::string log = RunLog();
    MainPrintTagsForSelected(selection);

    TTagPrintState &state = TagPrintState();
    EXPECT_EQ(Entries(state.Records), c.entries);
    EXPECT_EQ(state.Definition, TagMakeTagPrintReport(std::string(c.printsTags) == "Y", ""));
    EXPECT_EQ(RuleCsvGetItem(14, state.Definition), c.fields);
    EXPECT_EQ(RuleCurrentCsv(), state.Definition);
    EXPECT_EQ(RuleDialogState().ReportSetupText, RuleCsvGetItem(11, state.Definition));
    EXPECT_TRUE(RunLog().substr(log.size()).find("MainPrintTagsForSelected: " + state.Definition) !=
                std::string::npos);
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.back(), "( Selected Tags ) " + std::to_string(c.entries.size()));
  }
}

TEST_F(TagPrintTest, NoSelectedRowPrintsNothing) {
  OpenCellar();
  MainPrintTagsForSelected({});
  // Zero here means that not even the entry at position 0 was made.
  EXPECT_EQ(TagPrintState().Records.Count(), 0);
  EXPECT_TRUE(TagPrintState().Definition.empty());
  EXPECT_TRUE(answerer->Asked().empty());
}

}  // namespace
