#include "core/storage/rule_engine.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <string>

#include "core/storage/rule_or_report.h"
#include "core/text/csv_codec.h"
#include "core/text/ini_globals.h"
#include "support/test_support.h"

namespace {

class InitRulesTest : public TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    Ini().sIniCellarFolder = Home() + "Cellars/";
    QDir().mkpath(QString::fromStdString(Ini().sIniCellarFolder));
  }
  std::string Target() const { return Home() + "Cellars/Previous Wines.clr"; }
  std::string TargetText() const {
    QFile file(QString::fromStdString(Target()));
    if (!file.open(QIODevice::ReadOnly)) return "<missing>";
    return file.readAll().toStdString();
  }
};

}  // namespace

TEST_F(InitRulesTest, AddsHeadingsTheAutomaticRuleAndItsCellar) {
  InitRules();
  const TIniGlobals &ini = Ini();
  ASSERT_EQ(ini.inisRuleList.Count(), 2);
  EXPECT_EQ(ini.inisRuleList[0], kRuleHeadingLine);
  EXPECT_EQ(ini.inisReportList[0], ReportHeadingLine());

  const std::string rule = ini.inisRuleList[1];
  EXPECT_EQ(CsvItem(0, rule), "[ Previous Wines ]");
  EXPECT_EQ(CsvItem(1, rule), "N");
  const std::string row = CsvItem(0, CsvItem(2, rule));
  EXPECT_EQ(CsvSplit(row), (TStringList{"Stock", "=", "0", "And"}));
  EXPECT_EQ(CsvSplit(CsvItem(3, rule)), (TStringList{"Tapveled"}));
  EXPECT_EQ(CsvSplit(CsvItem(4, rule)), (TStringList{"Move wine", Target()}));
  EXPECT_EQ(CsvItem(6, rule), "---");
  // The target is an empty cellar file.
  EXPECT_EQ(TargetText().rfind("TapvelCellar", 0), 0u);

  // The class reads the same line.
  TRuleOrReport definition;
  definition.ReadRule("[ previous wines ]");
  EXPECT_EQ(definition.sName(), "[ Previous Wines ]");
  EXPECT_EQ(definition.sEnabled(), "N");
}

TEST_F(InitRulesTest, SecondRunChangesNothing) {
  InitRules();
  const TStringList rules = Ini().inisRuleList;
  const TStringList reports = Ini().inisReportList;
  InitRules();
  EXPECT_EQ(Ini().inisRuleList, rules);
  EXPECT_EQ(Ini().inisReportList, reports);
}

TEST_F(InitRulesTest, KeepsTheUsersRulesAndPutsHeadingsInFront) {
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
  file.write("my old wines");
  file.close();
  InitRules();
  EXPECT_EQ(TargetText(), "my old wines");
}
