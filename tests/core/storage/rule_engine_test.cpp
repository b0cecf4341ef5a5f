/*
 * Runs the routines that seed, repair and read the rule and report lists held in the shared Ini(),
 * from the first start to adopting rules out of a restored cellar. The tests fill those lists,
 * call one routine and compare whole lines, or unwrap them level by level with CsvItem and
 * CsvSplit. TRuleOrReport and RuleParseRule read the same lines back, which ties the free
 * functions to the class. The fixture sets the cellar folder first, because the automatic rule's
 * target path is built from it.
 */
#include "core/storage/rule_engine.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <string>

#include "core/storage/rule_csv.h"
#include "core/storage/rule_or_report.h"
#include "core/text/csv_codec.h"
#include "core/text/ini_globals.h"
#include "core/text/message_test_fixture.h"

namespace {

class InitRulesTest : public MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    Ini().sIniCellarFolder = Home() + "Cellars/";
    QDir().mkpath(QString::fromStdString(Ini().sIniCellarFolder));
  }
  // Spelled out separately from sIniCellarFolder, so the folder here and in SetUp must change
  // together.
  std::string Target() const { return Home() + "Cellars/Previous Wines.clr"; }
  // An absent file gives "<missing>", which keeps it distinct from a file that exists but is
  // empty.
  std::string TargetText() const {
    QFile file(QString::fromStdString(Target()));
    if (!file.open(QIODevice::ReadOnly)) return "<missing>";
    return file.readAll().toStdString();
  }
};

}  // namespace

TEST_F(InitRulesTest, AddsHeadingsAndTheAutomaticRule) {
  InitRules();
  const TIniGlobals &ini = Ini();
  ASSERT_EQ(ini.inisRuleList.Count(), 2);
  EXPECT_EQ(ini.inisRuleList[0], kRuleHeadingLine);
  EXPECT_EQ(ini.inisReportList[0], ReportHeadingLine());

  const std::string rule = ini.inisRuleList[1];
  EXPECT_EQ(CsvItem(0, rule), "[ Previous Wines ]");
  EXPECT_EQ(CsvItem(1, rule), "N");
  // Two levels are unwrapped: item 2 is the filter, a list of rows, and item 0 of that is the
  // first row, itself a list of four cells.
  const std::string row = CsvItem(0, CsvItem(2, rule));
  EXPECT_EQ(CsvSplit(row), (TStringList{"Stock", "=", "0", "And"}));
  EXPECT_EQ(CsvSplit(CsvItem(3, rule)), (TStringList{"Tapveled"}));
  EXPECT_EQ(CsvSplit(CsvItem(4, rule)), (TStringList{"Move wine", Target()}));
  EXPECT_EQ(CsvItem(6, rule), "---");
  // The target cellar is made when the rule first moves a wine into it.
  EXPECT_EQ(TargetText(), "<missing>");

  // The class reads the same line.
  TRuleOrReport definition;
  // The look-up ignores case, and the name comes back as stored, not as asked for.
  definition.ReadRule("[ previous wines ]");
  EXPECT_EQ(definition.sName(), "[ Previous Wines ]");
  EXPECT_EQ(definition.sEnabled(), "N");
}

TEST_F(InitRulesTest, SecondRunChangesNothing) {
  InitRules();
  // These are copies by value; references would compare the lists with themselves after the second
  // run.
  const TStringList rules = Ini().inisRuleList;
  const TStringList reports = Ini().inisReportList;
  InitRules();
  EXPECT_EQ(Ini().inisRuleList, rules);
  EXPECT_EQ(Ini().inisReportList, reports);
}

TEST_F(InitRulesTest, KeepsTheUsersRulesAndPutsHeadingsInFront) {
  // The name in capitals counts as the automatic rule, so no second one is added and the user's
  // "Y" stays.
  Ini().inisRuleList = {"[ PREVIOUS WINES ],Y,,,,,---", "Mine,Y,,,,,---"};
  Ini().inisReportList = {"Old heading,x"};
  InitRules();
  EXPECT_EQ(Ini().inisRuleList,
            (TStringList{kRuleHeadingLine, "[ PREVIOUS WINES ],Y,,,,,---", "Mine,Y,,,,,---"}));
  EXPECT_EQ(Ini().inisReportList, (TStringList{ReportHeadingLine(), "Old heading,x"}));
}

TEST_F(InitRulesTest, ExistingTargetCellarIsNotRecreated) {
  QFile file(QString::fromStdString(Target()));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // This text is no cellar, so a rewrite of the file would show.
  file.write("my old wines");
  file.close();
  InitRules();
  EXPECT_EQ(TargetText(), "my old wines");
}

// A report list headed by the older heading line gets the current heading in
// its place, once.
TEST_F(InitRulesTest, OlderReportHeadingIsReplaced) {
  const std::string mine = "Mine,Y,,,,,---,Report Cellar Menu";
  const TStringList lists[] = {
      {kRuleOldReportHeadingLine, mine},
      {ReportHeadingLine(), kRuleOldReportHeadingLine, mine},
  };
  for (const TStringList &list : lists) {
    Ini().inisReportList = list;
    RuleEnsureHeadings();
    RuleEnsureHeadings();
    EXPECT_EQ(Ini().inisReportList, (TStringList{ReportHeadingLine(), mine}));
  }
}

// A path holding "/n" (a folder named "new") is not read as a line break,
// whichever routine wrote the line last.
TEST_F(InitRulesTest, TargetPathWithSlashNReadsBackUnchanged) {
  const std::string target = "/home/u/new/Previous Wines.clr";
  const std::string line = RulePreviousWinesLine(target);
  const std::string enabled = RuleCsvSetItem(1, line, "Y");
  TRuleOrReport definition;
  definition.FromCsv(enabled);
  // The three writers are the line builder, the item setter and the class's own packing.
  for (const std::string &written : {line, enabled, definition.ToCsv()}) {
    TWineFilter filter;
    TRuleParts rule;
    RuleParseRule(written, filter, rule);
    EXPECT_EQ(rule.TargetCellar, target) << written;
    EXPECT_EQ(rule.Action, "Move wine");
    EXPECT_EQ(rule.Event, "Tapveled");
    EXPECT_EQ(rule.Criteria, (TStringList{"Stock,=,0,And"}));
    ASSERT_NE(filter.Criteria, nullptr);
    EXPECT_EQ(*filter.Criteria, rule.Criteria);
  }
  EXPECT_EQ(CsvItem(1, definition.sToDoCsv()), target);
  EXPECT_EQ(definition.sEnabled(), "Y");
}

TEST_F(InitRulesTest, ReportPartOfAReportTypeGetsDefaultColumns) {
  // The blank entry must be dropped: the second case expects "Vintage,Winery" with no gap between
  // them.
  Ini().inisCellarColumnList = TStringList{"Vintage", "", "Winery"};
  const struct {
    const char *line;
    const char *columns;
  } cases[] = {
      {"[ Menu ],Y,,,,,---,\"Report Cellar Menu,,10\"", "Wine Name,Region"},
      {"Mine,Y,,,,,---,\"Report Cellar Contents,,10\"", "Vintage,Winery"},
      {"Mine,Y,,,,,---,\"Report Cellar Contents,,10,,Stock\"", "Stock"},
      {"Mine,Y,,,,,---,\"0,,10\"", ""},
  };
  for (const auto &c : cases) {
    const std::string report = RuleGetReportCsv(c.line);
    EXPECT_EQ(CsvItem(4, report), c.columns) << c.line;
    EXPECT_EQ(CsvItem(0, report), RuleGetReportType(c.line));
  }
}

// Rules that come with a restored cellar act only on the user's own cellars.
TEST_F(InitRulesTest, RestoredRulesWithOutsideTargetsArriveDisabled) {
  StartupDone();
  const std::string home = Home() + "Cellars/";
  // One recent file vouches for its whole folder: Recent.clr lets the rule aimed at Archive.clr
  // beside it stay enabled.
  Ini().inisRecentFileList = TStringList{Home() + "Elsewhere/Recent.clr"};
  const auto rule = [](const std::string &name, const std::string &enabled,
                       const std::string &target) {
    return CsvJoin({name, enabled, "", "Tapveled", CsvJoin({"Move wine", target}), "", "---"});
  };
  // "Up" begins with the cellar folder but climbs out through "..", and "Text" lies inside it with
  // the wrong extension; both must end disabled. "Restored" passes because it shares the folder of
  // the backup given below.
  const TStringList restored = {
      rule("Outside", "Y", "C:\\Users\\bob\\Cellars\\Previous Wines.clr"),
      kRuleHeadingLine,
      rule("Mine", "Y", home + "Archive.clr"),
      rule("Up", "Y", home + "../Secret/Archive.clr"),
      rule("Text", "Y", home + "Archive.txt"),
      rule("Off", "N", "/tmp/Archive.clr"),
      rule("Recent", "Y", Home() + "Elsewhere/Archive.clr"),
      rule("Restored", "Y", Home() + "Restored/Archive.clr"),
  };
  RuleAdoptRestoredRules(restored, Home() + "Restored/Backup.clr");

  const TStringList &rules = Ini().inisRuleList;
  ASSERT_EQ(rules.Count(), restored.Count());
  std::string enabled;
  // The heading travels with the rules and shows up as "Name=Enabled", proving it is left alone.
  for (const std::string &line : rules) enabled += RuleCsvName(line) + "=" + CsvItem(1, line) + " ";
  EXPECT_EQ(enabled, "Outside=N Name=Enabled Mine=Y Up=N Text=N Off=N Recent=Y Restored=Y ");
  // Only the enabled item is switched; the foreign target path stays readable to the user.
  EXPECT_EQ(CsvItem(1, CsvItem(4, rules[0])), "C:\\Users\\bob\\Cellars\\Previous Wines.clr");
  // One message names the disabled rules in list order, skipping "Mine", which stood between
  // "Outside" and "Up".
  ASSERT_EQ(answerer->Asked().size(), 1u);
  EXPECT_NE(answerer->Asked()[0].text.find("\r\nOutside\r\nUp\r\nText"), std::string::npos);
}
