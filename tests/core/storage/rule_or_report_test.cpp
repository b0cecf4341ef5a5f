#include "core/storage/rule_or_report.h"

#include <gtest/gtest.h>

#include <string>

#include "core/storage/cellar_store.h"
#include "core/text/csv_codec.h"
#include "core/text/ini_globals.h"
#include "support/test_support.h"

namespace {

const char kHeading[] =
    "Name,Enabled,Filter,Event,ToDo,Reserved,---,\"Report Type,\"\"Setup(Units,H,W,GapH,GapW)\"\","
    "Font,Options,\"\"Field Lists(Name,Width,Align,Left,Top,Fontname,Fontsize,FontStyle)\"\","
    "Sort List\"";

// The tag defaults as the configuration reader fills them on a first run.
void setTagDefaults() {
  TIniGlobals &ini = Ini();
  ini.inisTagDefaultUnits = "M";
  ini.inisTagDefaultHeight = "72.00";
  ini.inisTagDefaultWidth = "54.00";
  ini.inisTagDefaultGapHeight = "0";
  ini.inisTagDefaultGapWidth = "0";
  ini.inisTagDefaultOffsetTop = "0";
  ini.inisTagDefaultOffsetLeft = "24.50";
  ini.inisTagDefaultColumns = "3";
  ini.inisTagDefaultRows = "4";
  ini.inisTagDefaultFieldlistCsv =
      "\"Tag,15,17,L,102,251,Barcode:,10,\",\"Vintage,49,24,L,15,155,Arial,16,\"";
}

// The (name, width) pairs of a definition's field list.
std::string columns(TRuleOrReport &definition) {
  std::string text;
  for (const std::string &field : CsvSplit(definition.sReportFieldListCsv())) {
    text += CsvItem(0, field) + " " + CsvItem(1, field) + ";";
  }
  return text;
}

}  // namespace

using RuleOrReportTest = TempHomeTest;

TEST_F(RuleOrReportTest, ClearedDefinitionPacksToSevenItems) {
  TRuleOrReport definition;
  EXPECT_EQ(definition.ToCsv(), ",,,,,,---");
  EXPECT_EQ(definition.iReportType(), -1);
  definition.SetMainItem(7, "Report Cellar Menu");
  EXPECT_EQ(definition.ToCsv(), ",,,,,,---,Report Cellar Menu");
  EXPECT_EQ(definition.iReportType(), -3);
  definition.Clear();
  EXPECT_EQ(definition.ToCsv(), ",,,,,,---");
}

TEST_F(RuleOrReportTest, HeadingLineIsTheFactoryHeading) {
  EXPECT_EQ(ReportHeadingLine(), kHeading);
  TRuleOrReport heading;
  heading.FromCsv(kHeading);
  EXPECT_EQ(heading.ToCsv(), kHeading);
  EXPECT_EQ(heading.SetupItem(0), "Setup(Units");
}

TEST_F(RuleOrReportTest, FactoryReportsAreBuiltByExactName) {
  setTagDefaults();
  const struct {
    const char *name;
    const char *type;
    int kind;
    const char *options;
    const char *columns;
    const char *filterField;
    const char *filterOp;
  } cases[] = {
      {"[ Menu ]", "Report Cellar Menu", -3, "NNNNNN", "Wine Name 500;Region 190;", "Stock", ">"},
      {"[ Rack Contents ]", "Report Rack Contents", -6, "NNNYNY",
       "Rack Name 92;Rack Column 85;Rack Row 70;Wine Name 500;", "Stock", ">"},
      {"[ Inventory Check ]", "Report Cellar Contents", -1, "NNNYNN", "Stock 39;Wine Name 500;",
       "Stock", ">"},
      {"[ Inventory Value ]", "Report Cellar Contents", -1, "NNNYNN",
       "Stock 51;Price 80;Value 80;Wine Name 500;", "Stock", ">"},
      {"[ Wines Added ]", "Report Cellar Transactions", -2, "NNNNNN", "Stock 39;Wine Name 500;",
       "Stock", ">"},
      {"[ Wines Tapveled ]", "Report Cellar Transactions", -2, "NNNNNN", "Stock 39;Wine Name 500;",
       "Stock", "<"},
      {"[ Tag Inventory ]", "Report Wine Tags", -4, "NNNNNY", "Tag 15;Vintage 49;", "Stock", ">"},
      {"[ Tags Not Yet Printed ]", "Report Wine Tags", -4, "NNNNNY", "Tag 15;Vintage 49;", "Tag",
       ">"},
      {"( Print Barcoded Tags )", "Report Wine Tags", -4, "NNNNNY", "Tag 15;Vintage 49;", "Stock",
       ">"},
      // Names are compared exactly: the menu in capitals is an ordinary report.
      {"[ MENU ]", "Report Cellar Contents", -1, "NNNYNN", "Stock 39;Wine Name 500;", "Stock", ">"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    TRuleOrReport definition;
    definition.DefaultReport(c.name, false);
    EXPECT_EQ(definition.sName(), c.name);
    EXPECT_EQ(definition.sEnabled(), "Y");
    EXPECT_EQ(definition.sReportType(), c.type);
    EXPECT_EQ(definition.iReportType(), c.kind);
    EXPECT_EQ(definition.sReportOptions(), c.options);
    EXPECT_EQ(columns(definition), c.columns);
    const std::string row = CsvItem(0, definition.sFilterCsv());
    EXPECT_EQ(CsvItem(0, row), c.filterField);
    EXPECT_EQ(CsvItem(1, row), c.filterOp);
    EXPECT_EQ(CsvItem(3, row), "And");

    // The packed line reads back to the same line.
    TRuleOrReport copy;
    copy.FromCsv(definition.ToCsv());
    EXPECT_EQ(copy.ToCsv(), definition.ToCsv());
    EXPECT_EQ(copy.iReportType(), c.kind);
  }
}

TEST_F(RuleOrReportTest, TagReportsTakeTheTagDefaultsUnlessNested) {
  setTagDefaults();
  TRuleOrReport definition;
  definition.DefaultReport("[ Tags Not Yet Printed ]", false);
  EXPECT_EQ(definition.SetupItem(0), "M");
  EXPECT_EQ(definition.SetupItem(1), "72.00");
  EXPECT_EQ(definition.SetupItem(6), "24.50");
  EXPECT_EQ(definition.SetupItem(8), "4");
  EXPECT_EQ(definition.SetupItem(12), "Y");
  EXPECT_EQ(CsvItem(2, CsvItem(0, definition.sFilterCsv())), "[Last-Tag-Printed]");

  definition.DefaultReport("[ Tags Not Yet Printed ]", true);
  EXPECT_EQ(definition.sReportType(), "");
  EXPECT_EQ(definition.sReportFieldListCsv(), "");

  // Nested, the barcoded-tags view keeps its seventh option letter.
  definition.DefaultReport("( Print Barcoded Tags )", true);
  EXPECT_EQ(definition.sReportOptions(), "NNNNNYY");

  definition.DefaultReport("( Print a Sheet of Tags )", false);
  const std::string filter = definition.sFilterCsv();
  EXPECT_EQ(CsvItem(2, CsvItem(0, filter)), "(TagSheetFirstTag)");
  EXPECT_EQ(CsvItem(2, CsvItem(1, filter)), "(TagSheetLastTag)");

  definition.DefaultReport("", false);
  EXPECT_EQ(definition.ToCsv(), ",,,,,,---");
}

TEST_F(RuleOrReportTest, ItemRulesOfTheNestedLists) {
  TRuleOrReport definition;
  definition.SetSetupItem(11, "Y");
  definition.SetSetupItem(12, "N");
  EXPECT_EQ(definition.SetupItem(11), "Y");
  definition.SetSetupItem(12, "Y");
  EXPECT_EQ(definition.SetupItem(11), "");
  definition.SetSetupItem(11, "Y");
  EXPECT_EQ(definition.SetupItem(12), "");
  EXPECT_EQ(definition.SetupItem(13), "");

  definition.SetReportItem(3, "NNNNNY");
  EXPECT_EQ(definition.Option(6), "Y");
  EXPECT_EQ(definition.Option(7), "N");
  definition.SetReportItem(3, "NNN");
  definition.SetOption(7, "y");
  EXPECT_EQ(definition.sReportOptions(), "NNNNNNY");
  definition.SetOption(2, "");
  EXPECT_EQ(definition.sReportOptions(), "N NNNNY");

  definition.FromCsv("Only A Name");
  EXPECT_EQ(definition.sName(), "Only A Name");
  EXPECT_EQ(definition.sReportCsv(), "");
  EXPECT_EQ(definition.SetupItem(0), "");
  EXPECT_EQ(definition.iReportType(), -1);
  EXPECT_EQ(definition.ToCsv(), "Only A Name,,,,,,---");
}

TEST_F(RuleOrReportTest, OpenedFieldEditsReachTheFieldList) {
  TRuleOrReport definition;
  definition.SetReportItem(0, "Report Cellar Contents");
  definition.SetReportItem(4, "\"Stock,39\",\"Wine Name,500\"");
  definition.ReportFieldSelect(1);
  EXPECT_EQ(definition.FieldItem(0), "Wine Name");
  definition.SetFieldItem(1, "400");
  // An index at the end selects nothing and keeps the opened field.
  definition.ReportFieldSelect(definition.iReportFieldCount());
  EXPECT_EQ(definition.iReportFieldIndex(), -1);
  EXPECT_EQ(definition.FieldItem(1), "400");
  EXPECT_EQ(definition.sReportFieldListCsv(), "\"Stock,39\",\"Wine Name,400\"");
  // Writing the field list closes the opened field.
  definition.SetReportItem(4, "\"Tag,15\"");
  EXPECT_EQ(definition.FieldItem(0), "");
  EXPECT_EQ(definition.iReportFieldCount(), 1);
}

TEST_F(RuleOrReportTest, KindFollowsTheReportType) {
  const struct {
    const char *type;
    int kind;
  } cases[] = {
      {"Report Cellar Transactions", -2},
      {"Cellar Menu", -3},
      {"Report Wine Tags", -4},
      {"Cellar Record Labels", -5},
      {"Report Rack Contents", -6},
      {"List Report", -7},
      {"0", 0},
      {"1", 1},
      {"10", -1},
      {"Report Cellar Contents", -1},
      {"report wine tags", -1},
  };
  TRuleOrReport definition;
  for (const auto &c : cases) {
    definition.SetReportItem(0, c.type);
    EXPECT_EQ(definition.iReportType(), c.kind) << c.type;
  }
}

TEST_F(RuleOrReportTest, ListLookUpsDeleteAndAdd) {
  ResetCellarStore();
  TIniGlobals &ini = Ini();
  ini.inisReportList = {kHeading, "Mine,Y,,,,,---,Report Cellar Contents"};
  TRuleOrReport definition;
  definition.IsReport = true;
  EXPECT_EQ(definition.IndexOf("name"), 0);
  EXPECT_EQ(definition.IndexOf("MINE"), 1);
  EXPECT_EQ(definition.IndexOf("Other"), -1);

  definition.Add("mine,N,,,,,---", true);
  EXPECT_EQ(ini.inisReportList.Count(), 2);
  definition.Delete("Other", true);
  EXPECT_FALSE(CellarStore().IsChanged);
  definition.Delete("mine", true);
  EXPECT_EQ(ini.inisReportList.Count(), 1);
  EXPECT_TRUE(CellarStore().IsChanged);
  ResetCellarStore();
}

TEST_F(RuleOrReportTest, SeedingCompletesTheReportList) {
  TIniGlobals &ini = Ini();
  ReportSeedReportList();
  TRuleOrReport names;
  ASSERT_EQ(ini.inisReportList.Count(), 1 + names.FactoryReportNameList().Count());
  EXPECT_EQ(ini.inisReportList[0], kHeading);
  EXPECT_EQ(names.FactoryReportNameList(),
            (TStringList{"[ Inventory Check ]", "[ Inventory Value ]", "[ Menu ]",
                         "[ Rack Contents ]", "[ Tag Inventory ]", "[ Tags Not Yet Printed ]",
                         "[ Wines Added ]", "[ Wines Tapveled ]"}));

  // A user's change survives, a deleted factory report comes back, the
  // obsolete reports go.
  TStringList list = ini.inisReportList;
  const int menu = 3;
  ASSERT_EQ(CsvItem(0, list[menu]), "[ Menu ]");
  list[menu] = CsvSetItem("N", 1, list[menu]);
  const std::string userMenu = list[menu];
  list.Delete(1);
  list.Add("[ Tags Added ],Y,,,,,---");
  list.Add("[ Tags Tapveled ],Y,,,,,---");
  ini.inisReportList = list;
  ReportSeedReportList();
  EXPECT_EQ(ini.inisReportList.Count(), 9);
  TRuleOrReport finder;
  finder.IsReport = true;
  EXPECT_EQ(ini.inisReportList[finder.IndexOf("[ Menu ]")], userMenu);
  EXPECT_GE(finder.IndexOf("[ Inventory Check ]"), 0);
  EXPECT_EQ(finder.IndexOf("[ Tags Added ]"), -1);
  EXPECT_EQ(finder.IndexOf("[ Tags Tapveled ]"), -1);
}

TEST_F(RuleOrReportTest, ReadReportFindsSavedReportsAndViews) {
  setTagDefaults();
  TIniGlobals &ini = Ini();
  ini.inisReportList = {kHeading, "Mine,Y,,,,,---,\"Report Cellar Menu,,12\""};
  TRuleOrReport definition;
  definition.ReadReport("MINE");
  EXPECT_TRUE(definition.IsReport);
  EXPECT_EQ(definition.sName(), "Mine");
  EXPECT_EQ(definition.sReportFontSize(), "12");

  definition.ReadReport("( cellar summary )");
  EXPECT_EQ(definition.iReportType(), -7);
  EXPECT_EQ(definition.sName(), "( cellar summary )");

  definition.Clear();
  definition.ReadReport("( print a sheet of tags )");
  EXPECT_EQ(definition.iReportType(), -5);
  EXPECT_EQ(definition.sReportType(), "Report Wine Tags");
  EXPECT_EQ(definition.SetupItem(1), "72.00");
  EXPECT_GT(definition.iReportFieldCount(), 0);
  EXPECT_EQ(definition.sName(), "( print a sheet of tags )");
}

TEST_F(RuleOrReportTest, IncompleteLayoutGetsTheDefaultTagOrLabelFields) {
  setTagDefaults();
  TRuleOrReport tag;
  tag.ReportSetTagLayout("mm");
  EXPECT_EQ(tag.iReportType(), -4);
  EXPECT_EQ(tag.sReportOptions(), "NNNNNY");
  ASSERT_EQ(tag.iReportFieldCount(), 7);
  EXPECT_EQ(CsvItem(0, CsvSplit(tag.sReportFieldListCsv())[0]), "Tag");
  EXPECT_EQ(CsvSplit(tag.sReportFieldListCsv())[1], "Vintage,49,68,L,15,155,Arial,16,");

  // An adhesive-label definition keeps its label fields.
  TRuleOrReport label;
  label.SetSetupItem(11, "Y");
  label.ReportSetTagLayout("mm");
  ASSERT_EQ(label.iReportFieldCount(), 6);
  EXPECT_EQ(CsvSplit(label.sReportFieldListCsv())[1], "Vintage,53,68,L,8,0,MS Sans Serif,10,");

  // A complete layout is left as it is.
  TRuleOrReport complete;
  complete.SetReportItem(1, "I,2.00,3.00");
  complete.SetReportItem(4, "\"Winery,100,20,L,5,5,Arial,10,\"");
  complete.ReportSetTagLayout("mm");
  EXPECT_EQ(complete.SetupItem(0), "I");
  EXPECT_EQ(complete.SetupItem(1), "2.00");
  EXPECT_EQ(complete.iReportFieldCount(), 1);
}
