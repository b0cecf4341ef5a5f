#include "core/commands/rule_dialog_logic.h"

#include <gtest/gtest.h>

#include <string>

#include "core/commands/cellar_world_fixture.h"
#include "core/storage/rule_csv.h"
#include "core/storage/rule_engine.h"
#include "core/storage/rule_or_report.h"
#include "core/storage/tag_wizard.h"
#include "core/text/csv_codec.h"

namespace {

constexpr const char *kCRLF = "\r\n";

// The rules and reports dialog's logic on the program's lists, with a cellar
// open where a test needs one.
class RuleDialogLogicTest : public CellarWorldTest {
 protected:
  void SetUp() override {
    CellarWorldTest::SetUp();
    Ini().inisRuleList = TStringList{kRuleHeadingLine};
    RuleMode() = kRuleModeRule;
    RuleLoadWorkingList();
  }

  // The controls of a rule whose rows are (field, test word, value).
  static TRuleDialogControls Rows(const std::vector<std::vector<std::string>> &rows) {
    TRuleDialogControls controls;
    for (size_t r = 0; r < rows.size(); ++r)
      controls.Rows[r] = {"And", rows[r][0], rows[r][1], rows[r][2]};
    return controls;
  }

  static std::string RuleLine(const std::string &name, const std::string &target = "",
                              const std::string &action = "Move wine") {
    TRuleDialogControls controls = Rows({{"Stock", "Is Equal To", "0"}});
    controls.Event = "Tapveled";
    controls.Action = action;
    controls.ActionCellar = target;
    return RuleCsvFromDialog(name, controls);
  }
};

}  // namespace

TEST(RuleDialogWords, TestWordsAndOperatorsMapBothWaysExactly) {
  const std::pair<const char *, const char *> table[] = {
      {"Is Blank", "Is Blank"},      {"Is Not Blank", "Is Not Blank"},
      {"Contains", "Contains"},      {"Does not Contain", "Does not Contain"},
      {"Is Equal To", "="},          {"Is Not Equal To", "<>"},
      {"Is Less Than", "<"},         {"Is More Than", ">"},
      {"Is Less or Equal To", "<="}, {"Is More or Equal To", ">="},
  };
  ASSERT_EQ(RuleTestWords().Count(), 10);
  for (const auto &[word, op] : table) {
    SCOPED_TRACE(word);
    EXPECT_EQ(RuleOperatorOfTestWord(word), op);
    EXPECT_EQ(RuleTestWordOfOperator(op), word);
  }
  // Letter case counts; anything else maps to a blank.
  for (const char *outside : {"is more or equal to", "InRange", "~", "Does Not Contain", ""}) {
    EXPECT_EQ(RuleOperatorOfTestWord(outside), "") << outside;
    EXPECT_EQ(RuleTestWordOfOperator(outside), "") << outside;
  }
}

TEST(RuleDialogWords, DateFieldsPickDatesWrittenDayMonthYear) {
  for (const char *field : {"Modified", "Purchased", "Taste Next", "Hold Until", "Drink By",
                            "Date Added", "Date Tapveled", "purchased"})
    EXPECT_TRUE(RuleIsDateField(field)) << field;
  for (const char *field : {"Vintage", "Winery", "Stock", "", "No Such Field"})
    EXPECT_FALSE(RuleIsDateField(field)) << field;
  EXPECT_EQ(RuleDefaultTestWord("Purchased"), "Is More or Equal To");
  EXPECT_EQ(RuleDefaultTestWord("Winery"), "Contains");
  EXPECT_EQ(RuleDateValue(QDate(2024, 3, 5)), "05 Mar 2024");
}

TEST(RuleDialogWords, ReportTypesShowWithoutTheirWordReport) {
  const std::pair<const char *, const char *> table[] = {
      {"Report Cellar Contents", "Cellar Contents"},
      {"Report Cellar Menu", "Cellar Menu"},
      {"Report Wine Tags", "Wine Tags"},
      {"Report", "Cellar Contents"},
      {"Report Cellar", "Cellar Contents"},
      {"Cellar Transactions", "Cellar Transactions"},
  };
  for (const auto &[stored, shown] : table) EXPECT_EQ(RuleShownReportType(stored), shown);
}

// A rule saved with two criteria rows keeps six, the four unused ones ",,,".
TEST_F(RuleDialogLogicTest, TwoRowsAreStoredAsSixRows) {
  TRuleDialogControls controls =
      Rows({{"Stock", "Is Equal To", "0"}, {"Winery", "Contains", "Smith"}});
  controls.Enabled = true;
  controls.Event = "Tapveled";
  controls.Action = "Move wine";
  controls.ActionCellar = "/c/Old.clr";
  const std::string line = RuleCsvFromDialog("Gone", controls);
  EXPECT_EQ(RuleCsvGetItem(2, line),
            "\"Stock,=,0,And\",\"Winery,Contains,Smith,And\",\",,,\",\",,,\",\",,,\",\",,,\"");
  // The last item, the report part, is blank in rule mode.
  EXPECT_EQ(CsvSplit(line).Items(),
            (std::vector<std::string>{"Gone", "Y", RuleCsvGetItem(2, line), "Tapveled,",
                                      "Move wine,/c/Old.clr", "", "---"}));
  // The engine reads it back as the dialog wrote it.
  TWineFilter filter;
  TRuleParts parts;
  EXPECT_TRUE(RuleParseRule(line, filter, parts));
  EXPECT_EQ(parts.Criteria.Count(), 6);
  EXPECT_EQ(parts.Event, "Tapveled");
  EXPECT_EQ(parts.TargetCellar, "/c/Old.clr");
}

// In report mode the line gets its report part: the type, the setup carried
// unchanged, the font size, the option letters of the boxes checked and
// enabled, the columns with their shown widths and stored extras (blank
// names left out) and the sort list.
TEST_F(RuleDialogLogicTest, ReportPartComesFromThePrintStyleAndColumns) {
  RuleMode() = kRuleModeReport;
  RuleDialogState().ReportSetupText = "M,72.00,54.00";
  RuleDialogState().SortList = TStringList{"", "Winery", "Down"};
  TRuleDialogControls controls = Rows({{"Stock", "Is More Than", "0"}});
  controls.ReportType = "Cellar Contents";
  controls.FontSize = "12";
  controls.Options = {false, true, false, true, false, true};
  controls.Columns = {{"Stock,39", 51}, {"Wine Name,500,,R,7", 220}, {",30", 30}};
  const std::string line = RuleCsvFromDialog("[ Inventory Value ]", controls);
  EXPECT_EQ(RuleCsvGetItem(10, line), "Report Cellar Contents");
  EXPECT_EQ(RuleCsvGetItem(11, line), "M,72.00,54.00");
  EXPECT_EQ(RuleCsvGetItem(12, line), "12");
  EXPECT_EQ(RuleCsvGetItem(13, line), "NYNYNY");
  EXPECT_EQ(CsvSplit(RuleCsvGetItem(14, line)).Items(),
            (std::vector<std::string>{"Stock,51", "Wine Name,220,,R,7"}));
  EXPECT_EQ(RuleCsvGetItem(15, line), ",Winery,Down");
  // The report engine's class reads the same line.
  TRuleOrReport report;
  report.FromCsv(line);
  EXPECT_EQ(report.iReportFieldCount(), 2);
  report.ReportFieldSelect(1);
  EXPECT_EQ(report.sReportFieldAlign(), "R");
  EXPECT_EQ(report.sReportOptionShadeAltLines(), "Y");
}

// The working list: a line replaces the last line of its name, the heading
// stays first, names are listed ignoring case without the heading's.
TEST_F(RuleDialogLogicTest, UpdateReplacesTheLineOfItsNameAndKeepsTheHeadingFirst) {
  TStringList &working = RuleWorkingList();
  working.Add(RuleLine("beta"));
  working.Add(RuleLine("Alpha"));
  EXPECT_FALSE(RuleUpdateRule(RuleLine("")));
  EXPECT_TRUE(RuleUpdateRule(RuleCsvSetItem(1, RuleLine("beta"), "Y")));
  EXPECT_EQ(RuleRefreshNameSet().Items(), (std::vector<std::string>{"Alpha", "beta"}));
  ASSERT_EQ(working.Count(), 3);
  EXPECT_EQ(working[0], kRuleHeadingLine);
  EXPECT_EQ(RuleCsvName(working[1]), "Alpha");
  EXPECT_EQ(RuleCsvGetItem(1, working[2]), "Y");
  EXPECT_TRUE(RuleNameTaken("ALPHA"));
  EXPECT_TRUE(RuleRemoveRule("Alpha"));
  EXPECT_FALSE(RuleRemoveRule("alpha"));
  // Written back, the engine runs them from line 1 on.
  RuleWriteBackWorkingList();
  EXPECT_EQ(Ini().inisRuleList[0], kRuleHeadingLine);
  EXPECT_EQ(Ini().inisRuleList.Count(), 2);
}

TEST_F(RuleDialogLogicTest, CopyAndRenameAskForAFreeName) {
  RuleUpdateRule(RuleLine("Old"));
  RuleUpdateRule(RuleLine("Taken"));
  const std::string shown = RuleLine("Old", "/c/Shown.clr");

  // Nothing current: the select-first message.
  EXPECT_EQ(RuleCopyOrRename(false, "Old", shown), "");
  EXPECT_EQ(answerer->Last().text,
            "Please select a rule or create a new rule by pressing the button marked \"New\"");

  RuleCurrentCsv() = RuleLine("Old");
  answerer->AnswerInput("taken");
  EXPECT_EQ(RuleCopyOrRename(false, "Old", shown), "");
  EXPECT_EQ(answerer->Last().text,
            std::string("taken already exists.") + kCRLF + kCRLF + "Please choose another name.");

  answerer->AnswerInput("  Copied  ");
  EXPECT_EQ(RuleCopyOrRename(false, "Old", shown), "Copied");
  EXPECT_EQ(answerer->Asked()[answerer->Asked().size() - 1].caption, "Copy Rule Old");
  EXPECT_EQ(RuleRefreshNameSet().Items(), (std::vector<std::string>{"Copied", "Old", "Taken"}));
  // The copy is the definition as the dialog shows it.
  EXPECT_EQ(RuleCsvGetItem(4, RuleFindRule("Copied", RuleWorkingList())), "Move wine,/c/Shown.clr");
  EXPECT_EQ(RuleCurrentCsv(), RuleFindRule("Copied", RuleWorkingList()));

  answerer->AnswerInput("New Name");
  EXPECT_EQ(RuleCopyOrRename(true, "Old", shown), "New Name");
  EXPECT_EQ(RuleRefreshNameSet().Items(),
            (std::vector<std::string>{"Copied", "New Name", "Taken"}));

  // The automatic rule keeps its name.
  RuleUpdateRule(RulePreviousWinesLine("/c/Previous Wines.clr"));
  const size_t asked = answerer->Asked().size();
  EXPECT_EQ(RuleCopyOrRename(true, kRulePreviousWines, shown), "");
  EXPECT_EQ(answerer->Asked().size(), asked + 1);
  EXPECT_EQ(answerer->Last().text.rfind("[ Previous Wines ] is created automatically.", 0), 0u);
}

// A rule is saved only with a target the engine would move wines into.
TEST_F(RuleDialogLogicTest, TargetMustBeAnotherCellarFile) {
  OpenNewCellar({Wine("Hill", "Reserve", "Shiraz")}, "Home.clr");
  const std::string home = CellarPath("Home.clr");
  EXPECT_EQ(RuleTargetRefusal(RuleLine("Ok", CellarPath("Other.clr"))), "");
  // A rule that moves or copies needs a target; one that does nothing yet does not.
  for (const char *action : {"Move wine", "Copy wine"})
    EXPECT_EQ(RuleTargetRefusal(RuleLine("Nowhere", "", action)),
              std::string("The rule Nowhere cannot be saved: it has no target cellar.") + kCRLF +
                  kCRLF + "Please choose a cellar with the button \"...\".")
        << action;
  EXPECT_EQ(RuleTargetRefusal(RuleLine("No action yet", "", "")), "");
  EXPECT_NE(RuleTargetRefusal(RuleLine("Text", CellarPath("Notes.txt"))).find("not a cellar file"),
            std::string::npos);
  const std::string open = RuleTargetRefusal(RuleLine("Self", home));
  EXPECT_NE(open.find("is the cellar that is open"), std::string::npos);
  // Another name of the same file, and its bare name typed by hand.
  EXPECT_NE(RuleTargetRefusal(RuleLine("Self", Home() + "Cellars/../Cellars/Home.clr")), "");
  EXPECT_NE(RuleTargetRefusal(RuleLine("Self", "Home.clr")).find("is the cellar that is open"),
            std::string::npos);
  // Report templates have no target.
  RuleMode() = kRuleModeReport;
  EXPECT_EQ(RuleTargetRefusal(RuleLine("Self", home)), "");
}

// A cellar typed by hand is stored as the "..." button would give it: a bare
// name, or a path below no folder, is a file of the cellars' folder.
TEST_F(RuleDialogLogicTest, TypedCellarsAreStoredWithTheirFolder) {
  const struct {
    const char *typed;
    std::string stored;
  } cases[] = {
      {"Second.clr", CellarPath("Second.clr")},
      {"  Second.clr ", CellarPath("Second.clr")},
      {"Old/Second.clr", CellarPath("Old/Second.clr")},
      {"/elsewhere/Second.clr", "/elsewhere/Second.clr"},
      {"C:\\Cellars\\Second.clr", "C:\\Cellars\\Second.clr"},
      {"", ""},
  };
  for (const auto &c : cases) {
    TRuleDialogControls controls = Rows({{"Stock", "Is Equal To", "0"}});
    controls.Event = "Tapveled";
    controls.EventCellar = c.typed;
    controls.Action = "Copy wine";
    controls.ActionCellar = c.typed;
    TWineFilter filter;
    TRuleParts rule;
    RuleParseRule(RuleCsvFromDialog("Typed", controls), filter, rule);
    EXPECT_EQ(rule.TargetCellar, c.stored) << c.typed;
    EXPECT_EQ(rule.EventCellar, c.stored) << c.typed;
  }
}

// A "Wine Tags" report prints as the tag print definition carrying the
// report's own name, filter, type, setup, options and sort.
TEST_F(RuleDialogLogicTest, WineTagsPrintAsTheTagPrintOfTheReport) {
  TRuleDialogControls controls = Rows({{"Variety", "Contains", "Shiraz"}, {"Stock", ">", "0"}});
  controls.Rows[1].Test = "Is More Than";
  RuleMode() = kRuleModeReport;
  RuleDialogState().SortList = TStringList{"", "Tag", "Down"};
  RuleDialogState().ReportSetupText = "M,20.00,48.00";
  controls.ReportType = "Wine Tags";
  controls.Options = {false, false, false, false, false, true};
  const std::string report = RuleCsvFromDialog("Shiraz Tags", controls);

  const std::string definition = RuleTagPrintDefinition(report);
  for (int item : {0, 1, 2, 10, 13, 15, 20, 21, 22})
    EXPECT_EQ(RuleCsvGetItem(item, definition), RuleCsvGetItem(item, report)) << item;
  // The columns are the tag layout's own.
  const std::string tagPrint = TagMakeTagPrintReport(Ini().inisPrintTagsByDefault != "N", "");
  EXPECT_EQ(RuleCsvGetItem(14, definition), RuleCsvGetItem(14, tagPrint));
}
