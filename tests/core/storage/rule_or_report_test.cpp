/*
 * Exercises TRuleOrReport, which unpacks one definition line of nested CSV, lets its items be
 * edited level by level and packs them again with ToCsv. Many tests build a definition in memory
 * and compare the packed line or single items. Others go through the report list, the rule list
 * and the tag defaults in the shared Ini(), and so fill those before the call. Field edits go
 * through one opened field, chosen with ReportFieldSelect, and must turn up in the field list.
 * Tests that look at the cellar's changed mark reset CellarStore() before and after.
 */
#include "core/storage/rule_or_report.h"

#include <gtest/gtest.h>

#include <string>

#include "core/storage/cellar_store.h"
#include "core/storage/rule_csv.h"
#include "core/text/csv_codec.h"
#include "core/text/ini_globals.h"
#include "core/text/message_test_fixture.h"

namespace {

// The report part is one quoted item of the main line, so the setup and field lists inside it
// carry doubled quotes. Tests compare against this text byte for byte.
const char kHeading[] =
    "Name,Enabled,Filter,Event,ToDo,Reserved,---,\"Report Type,\"\"Setup(Units,H,W,GapH,GapW)\"\","
    "Font,Options,\"\"Field Lists(Name,Width,Align,Left,Top,Fontname,Fontsize,FontStyle)\"\","
    "Sort List\"";

// The tag defaults as the configuration reader fills them on a first run.
void setTagDefaults() {
  // The field list here has two fields, Tag and Vintage, which tells it apart from the seven that
  // ReportSetTagLayout supplies on its own.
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
  // Gives one "name width;" per field, so the fields "Stock,39" and "Wine Name,500" become "Stock
  // 39;Wine Name 500;". The parameter is not const because the field list getter is a non-const
  // member.
  std::string text;
  for (const std::string &field : CsvSplit(definition.sReportFieldListCsv())) {
    text += CsvItem(0, field) + " " + CsvItem(1, field) + ";";
  }
  return text;
}

}  // namespace

using RuleOrReportTest = MessageTest;

// The report part is packed only once it holds something. Until then the line stops at the "---"
// mark in item 6, which makes seven items, and Clear must bring it back to that length instead of
// leaving a blank eighth item.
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
  // The heading passes through the same parser as a real definition, so
  // "Setup(Units,H,W,GapH,GapW)" is split at its commas and the first piece is "Setup(Units".
  // Packing has to join the pieces to the same text again.
  EXPECT_EQ(heading.SetupItem(0), "Setup(Units");
}

TEST_F(RuleOrReportTest, FactoryReportsAreBuiltByExactName) {
  setTagDefaults();
  // Each row gives a name and what DefaultReport derives from it: type text, kind number, option
  // letters, columns with widths, and the field and operator of the first filter row. The last row
  // shows the fallback for a name that is not recognised: a contents report with Stock and Wine
  // Name.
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
    // The packed line holds the type text and no kind number, so the copy has to work the kind out
    // again.
    EXPECT_EQ(copy.iReportType(), c.kind);
  }
}

TEST_F(RuleOrReportTest, TagReportsTakeTheTagDefaultsUnlessNested) {
  setTagDefaults();
  // One object serves the whole test, so each DefaultReport call must also wipe what the call
  // before it left behind.
  TRuleOrReport definition;
  definition.DefaultReport("[ Tags Not Yet Printed ]", false);
  EXPECT_EQ(definition.SetupItem(0), "M");
  EXPECT_EQ(definition.SetupItem(1), "72.00");
  EXPECT_EQ(definition.SetupItem(6), "24.50");
  EXPECT_EQ(definition.SetupItem(8), "4");
  EXPECT_EQ(definition.SetupItem(12), "Y");
  // The filter value is a placeholder and is stored as such; the definition does not put a tag
  // number in its place.
  EXPECT_EQ(CsvItem(2, CsvItem(0, definition.sFilterCsv())), "[Last-Tag-Printed]");

  // With true as second argument the same name leaves the report type and field list empty,
  // although the call above had just filled both.
  definition.DefaultReport("[ Tags Not Yet Printed ]", true);
  EXPECT_EQ(definition.sReportType(), "");
  EXPECT_EQ(definition.sReportFieldListCsv(), "");

  // Nested, the barcoded-tags view keeps its seventh option letter.
  definition.DefaultReport("( Print Barcoded Tags )", true);
  // The same view built with false has six letters, "NNNNNY"; the nested form carries one more.
  EXPECT_EQ(definition.sReportOptions(), "NNNNNYY");

  definition.DefaultReport("( Print a Sheet of Tags )", false);
  // A sheet of tags is bounded on both sides, so its filter has two rows, one for the first tag
  // and one for the last.
  const std::string filter = definition.sFilterCsv();
  EXPECT_EQ(CsvItem(2, CsvItem(0, filter)), "(TagSheetFirstTag)");
  EXPECT_EQ(CsvItem(2, CsvItem(1, filter)), "(TagSheetLastTag)");

  definition.DefaultReport("", false);
  EXPECT_EQ(definition.ToCsv(), ",,,,,,---");
}

TEST_F(RuleOrReportTest, ItemRulesOfTheNestedLists) {
  TRuleOrReport definition;
  // Setup items 11 and 12 exclude each other, but only a "Y" clears the partner. Writing "N" to 12
  // leaves 11 at "Y"; writing "Y" to 12 blanks 11, and "Y" to 11 then blanks 12.
  definition.SetSetupItem(11, "Y");
  definition.SetSetupItem(12, "N");
  EXPECT_EQ(definition.SetupItem(11), "Y");
  definition.SetSetupItem(12, "Y");
  EXPECT_EQ(definition.SetupItem(11), "");
  definition.SetSetupItem(11, "Y");
  EXPECT_EQ(definition.SetupItem(12), "");
  // An index past the last setup item reads as empty.
  EXPECT_EQ(definition.SetupItem(13), "");

  definition.SetReportItem(3, "NNNNNY");
  // Options count from 1. In "NNNNNY" the sixth letter is "Y", and the seventh, beyond the end of
  // the text, reads as "N".
  EXPECT_EQ(definition.Option(6), "Y");
  EXPECT_EQ(definition.Option(7), "N");
  definition.SetReportItem(3, "NNN");
  // Writing past the end fills the gap with "N" and stores the letter as a capital: "NNN" with "y"
  // at 7 becomes "NNNNNNY".
  definition.SetOption(7, "y");
  EXPECT_EQ(definition.sReportOptions(), "NNNNNNY");
  // An empty value leaves a blank in the letter's place. Removing the letter would shift the later
  // options by one position.
  definition.SetOption(2, "");
  EXPECT_EQ(definition.sReportOptions(), "N NNNNY");

  // The object still holds setup and option items from above, so this also checks that reading a
  // short line drops the old report part. The missing items are filled up to the "---" mark when
  // packing.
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
  // The edit goes to the opened field only; reading the field list below must bring it in.
  definition.SetFieldItem(1, "400");
  // An index at the end selects nothing and keeps the opened field.
  definition.ReportFieldSelect(definition.iReportFieldCount());
  EXPECT_EQ(definition.iReportFieldIndex(), -1);
  EXPECT_EQ(definition.FieldItem(1), "400");
  EXPECT_EQ(definition.sReportFieldListCsv(), "\"Stock,39\",\"Wine Name,400\"");
  // Writing the field list closes the opened field.
  definition.SetReportItem(4, "\"Tag,15\"");
  EXPECT_EQ(definition.FieldItem(0), "");
  // The new list wins: the formerly opened "Wine Name" field is not written back over it.
  EXPECT_EQ(definition.iReportFieldCount(), 1);
}

TEST_F(RuleOrReportTest, KindFollowsTheReportType) {
  // Some types are also known without the leading "Report ". The texts "0" and "1" give their own
  // number, while "10" falls back to -1, the same kind as a contents report. Case matters, so
  // "report wine tags" falls back too.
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
  // Without this reset a changed mark left by earlier work would make the IsChanged check below
  // fail.
  ResetCellarStore();
  TIniGlobals &ini = Ini();
  ini.inisReportList = {kHeading, "Mine,Y,,,,,---,Report Cellar Contents"};
  TRuleOrReport definition;
  // IndexOf takes only a name; this flag tells it to search the report list.
  definition.IsReport = true;
  // The heading line is found by its first item like a definition, so a look-up for "name" hits
  // index 0.
  EXPECT_EQ(definition.IndexOf("name"), 0);
  EXPECT_EQ(definition.IndexOf("MINE"), 1);
  EXPECT_EQ(definition.IndexOf("Other"), -1);

  // "mine" already exists as "Mine", so the list must not grow.
  definition.Add("mine,N,,,,,---", true);
  EXPECT_EQ(ini.inisReportList.Count(), 2);
  definition.Delete("Other", true);
  // Deleting an unknown name must not mark the cellar as changed. The store was not reset since
  // the Add above, so that call is covered as well.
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
  // The list is the heading plus the eight factory reports, nine lines.
  ASSERT_EQ(ini.inisReportList.Count(), 1 + names.FactoryReportNameList().Count());
  EXPECT_EQ(ini.inisReportList[0], kHeading);
  EXPECT_EQ(names.FactoryReportNameList(),
            (TStringList{"[ Inventory Check ]", "[ Inventory Value ]", "[ Menu ]",
                         "[ Rack Contents ]", "[ Tag Inventory ]", "[ Tags Not Yet Printed ]",
                         "[ Wines Added ]", "[ Wines Tapveled ]"}));

  // A user's change survives, a deleted factory report comes back, the
  // obsolete reports go.
  TStringList list = ini.inisReportList;
  // The heading is at 0 and the reports follow in the order checked above, which puts "[ Menu ]"
  // at 3. The assertion guards the index, since the edit below would otherwise hit another report.
  const int menu = 3;
  ASSERT_EQ(CsvItem(0, list[menu]), "[ Menu ]");
  list[menu] = CsvSetItem("N", 1, list[menu]);
  const std::string userMenu = list[menu];
  list.Delete(1);
  list.Add("[ Tags Added ],Y,,,,,---");
  list.Add("[ Tags Tapveled ],Y,,,,,---");
  ini.inisReportList = list;
  ReportSeedReportList();
  // Ten lines went in: nine, less the deleted one, plus the two obsolete ones. One comes back and
  // two go, which makes nine.
  EXPECT_EQ(ini.inisReportList.Count(), 9);
  TRuleOrReport finder;
  // Look-ups go by name because the test does not fix where the restored report is placed.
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
  // ReadReport sets this flag itself; Save later relies on it to choose the report list.
  EXPECT_TRUE(definition.IsReport);
  EXPECT_EQ(definition.sName(), "Mine");
  EXPECT_EQ(definition.sReportFontSize(), "12");

  // A view has no line in the report list, so its definition is built on the spot and keeps the
  // spelling it was asked for.
  definition.ReadReport("( cellar summary )");
  EXPECT_EQ(definition.iReportType(), -7);
  EXPECT_EQ(definition.sName(), "( cellar summary )");

  definition.Clear();
  definition.ReadReport("( print a sheet of tags )");
  // The kind does not follow from the type text here: "Report Wine Tags" alone gives -4, but this
  // view is read as -5.
  EXPECT_EQ(definition.iReportType(), -5);
  EXPECT_EQ(definition.sReportType(), "Report Wine Tags");
  EXPECT_EQ(definition.SetupItem(1), "72.00");
  EXPECT_GT(definition.iReportFieldCount(), 0);
  EXPECT_EQ(definition.sName(), "( print a sheet of tags )");
}

// A user whose default is a label ("Print Tags By Default" "N") gets labels
// from the three tag views: the default label's sheet and fields, or the
// factory label sheet when the default label holds no layout.
TEST_F(RuleOrReportTest, TagViewsPrintTheDefaultLabel) {
  setTagDefaults();
  TRuleOrReport shelf;
  shelf.SetReportItem(0, "Report Wine Tags");
  // Item 8 is the 10 rows expected below and item 11 is the label flag. These differ from the
  // factory sheet's 14 rows, so the source of a layout can be told from the row count.
  shelf.SetReportItem(1, "M,25.00,70.00,0.00,2.00,12.00,4.00,3,10,0,,Y,");
  shelf.SetReportItem(4, "\"Winery,100,20,L,5,5,Arial,10,\"");
  const std::string views[] = {"( Selected Tags )", "( Print Barcoded Tags )",
                               "( Print a Sheet of Tags )"};
  // The first default is a full layout and is used as it stands. The empty text and the bare name
  // "Default (4x14)" hold no layout, so both lead to the factory sheet of 14 rows with 6 fields.
  const struct {
    std::string label;
    const char *rows;
    int fields;
  } defaults[] = {{shelf.ToCsv(), "10", 1}, {"", "14", 6}, {"Default (4x14)", "14", 6}};
  Ini().inisPrintTagsByDefault = "N";
  for (const auto &d : defaults) {
    Ini().inisTagDefaultFieldsAdhesive = d.label;
    for (const std::string &view : views) {
      TRuleOrReport definition;
      definition.ReadReport(view);
      EXPECT_EQ(definition.sReportSetupIsLabel(), "Y") << view << " " << d.label;
      EXPECT_EQ(definition.sReportSetupRows(), d.rows) << view << " " << d.label;
      EXPECT_EQ(definition.iReportFieldCount(), d.fields) << view << " " << d.label;
    }
  }
  // The label default from the last round is still stored, so this setting alone turns the views
  // back to tags, with the 4 rows of the tag defaults.
  Ini().inisPrintTagsByDefault = "Y";
  for (const std::string &view : views) {
    TRuleOrReport definition;
    definition.ReadReport(view);
    EXPECT_EQ(definition.sReportSetupIsTag(), "Y") << view;
    EXPECT_EQ(definition.sReportSetupRows(), "4") << view;
  }
}

TEST_F(RuleOrReportTest, IncompleteLayoutGetsTheDefaultTagOrLabelFields) {
  setTagDefaults();
  TRuleOrReport tag;
  // This definition has neither a sheet nor fields, so it receives both the tag flag's options and
  // the seven default fields.
  tag.ReportSetTagLayout("mm");
  EXPECT_EQ(tag.iReportType(), -4);
  EXPECT_EQ(tag.sReportOptions(), "NNNNNY");
  ASSERT_EQ(tag.iReportFieldCount(), 7);
  EXPECT_EQ(CsvItem(0, CsvSplit(tag.sReportFieldListCsv())[0]), "Tag");
  EXPECT_EQ(CsvSplit(tag.sReportFieldListCsv())[1], "Vintage,49,68,L,15,155,Arial,16,");

  // An adhesive-label definition gets the label fields on the 4 x 14 label
  // sheet and stays a label tag print, whatever its name and whether a
  // default tag template is kept or not.
  TRuleOrReport kept;
  // A tag template in inches with a single Winery field. If it leaked into the label below, the
  // units, the height and the field count would all differ.
  kept.SetMainItem(0, "Tags");
  kept.SetReportItem(0, "Report Wine Tags");
  kept.SetReportItem(1, "I,1.00,2.00");
  kept.SetReportItem(4, "\"Winery,100,20,L,5,5,Arial,10,\"");
  for (const std::string &tagTemplate : {std::string(), kept.ToCsv()}) {
    Ini().inisTagDefaultFieldsPrintable = tagTemplate;
    TRuleOrReport label;
    label.SetMainItem(0, "Shelf labels");
    label.SetSetupItem(11, "Y");
    // Inches are asked for, yet the units come back as "M", because the label sheet brings its own
    // measurements.
    label.ReportSetTagLayout("in");
    EXPECT_EQ(label.sName(), "Shelf labels");
    EXPECT_EQ(label.sReportType(), "Report Wine Tags") << tagTemplate;
    EXPECT_EQ(label.iReportType(), -4);
    EXPECT_EQ(label.sReportSetupIsLabel(), "Y");
    EXPECT_EQ(label.sReportSetupUnits(), "M");
    EXPECT_EQ(label.sReportSetupHeight(), "20.00");
    EXPECT_EQ(label.sReportSetupWidth(), "48.00");
    EXPECT_EQ(label.sReportSetupColumns(), "4");
    EXPECT_EQ(label.sReportSetupRows(), "14");
    // This has to stop the test on failure, since the next line indexes the second field.
    ASSERT_EQ(label.iReportFieldCount(), 6);
    EXPECT_EQ(CsvSplit(label.sReportFieldListCsv())[1], "Vintage,53,68,L,8,0,MS Sans Serif,10,");
  }
  // A tag of its own name with no default tag template is still a tag print.
  Ini().inisTagDefaultFieldsPrintable.clear();
  TRuleOrReport named;
  named.SetMainItem(0, "Cellar door tags");
  named.ReportSetTagLayout("mm");
  EXPECT_EQ(named.sReportType(), "Report Wine Tags");
  EXPECT_EQ(named.sReportSetupHeight(), "72.00");

  // A complete layout is left as it is, a label's included.
  for (const char *flag : {"", "Y"}) {
    // Size and fields are both present, so asking for "mm" must not touch the inch values. The one
    // addition is the tag flag, set only when the definition is not marked as a label.
    TRuleOrReport complete;
    complete.SetReportItem(1, "I,2.00,3.00");
    complete.SetSetupItem(11, flag);
    complete.SetReportItem(4, "\"Winery,100,20,L,5,5,Arial,10,\"");
    complete.ReportSetTagLayout("mm");
    EXPECT_EQ(complete.SetupItem(0), "I");
    EXPECT_EQ(complete.SetupItem(1), "2.00");
    EXPECT_EQ(complete.iReportFieldCount(), 1);
    EXPECT_EQ(complete.sReportSetupIsLabel(), flag);
    EXPECT_EQ(complete.sReportSetupIsTag(), *flag ? "" : "Y");
  }
}

// Each named property reads and writes its own item of the definition line,
// the item the flat index of the rule routines addresses.
TEST_F(RuleOrReportTest, NamedPropertiesAreTheirItems) {
  using Get = std::string (TRuleOrReport::*)();
  using Set = void (TRuleOrReport::*)(const std::string &);
  // The flat index has three ranges: 0 to 7 for main items, 10 to 15 for the report part and 20 to
  // 30 for its setup. Item 6, the "---" mark, has no property and is left out.
  const struct {
    Get get;
    Set set;
    int flat;
  } items[] = {
      {&TRuleOrReport::sName, &TRuleOrReport::set_sName, 0},
      {&TRuleOrReport::sEnabled, &TRuleOrReport::set_sEnabled, 1},
      {&TRuleOrReport::sFilterCsv, &TRuleOrReport::set_sFilterCsv, 2},
      {&TRuleOrReport::sEventCsv, &TRuleOrReport::set_sEventCsv, 3},
      {&TRuleOrReport::sToDoCsv, &TRuleOrReport::set_sToDoCsv, 4},
      {&TRuleOrReport::sSpare, &TRuleOrReport::set_sSpare, 5},
      {&TRuleOrReport::sReportCsv, &TRuleOrReport::set_sReportCsv, 7},
      {&TRuleOrReport::sReportType, &TRuleOrReport::set_sReportType, 10},
      {&TRuleOrReport::sReportSetup, &TRuleOrReport::set_sReportSetup, 11},
      {&TRuleOrReport::sReportFontSize, &TRuleOrReport::set_sReportFontSize, 12},
      {&TRuleOrReport::sReportOptions, &TRuleOrReport::set_sReportOptions, 13},
      {&TRuleOrReport::sReportFieldListCsv, &TRuleOrReport::set_sReportFieldListCsv, 14},
      {&TRuleOrReport::sReportSortCsv, &TRuleOrReport::set_sReportSortCsv, 15},
  };
  using GetSetup = std::string (TRuleOrReport::*)() const;
  // Items 11 and 12 lie beyond the flat range, which ends at 30 for item 10. They are checked by
  // unwrapping the report part instead.
  const struct {
    GetSetup get;
    Set set;
    int index;
  } setup[] = {
      {&TRuleOrReport::sReportSetupUnits, &TRuleOrReport::set_sReportSetupUnits, 0},
      {&TRuleOrReport::sReportSetupHeight, &TRuleOrReport::set_sReportSetupHeight, 1},
      {&TRuleOrReport::sReportSetupWidth, &TRuleOrReport::set_sReportSetupWidth, 2},
      {&TRuleOrReport::sReportSetupGapHeight, &TRuleOrReport::set_sReportSetupGapHeight, 3},
      {&TRuleOrReport::sReportSetupGapWidth, &TRuleOrReport::set_sReportSetupGapWidth, 4},
      {&TRuleOrReport::sReportSetupOffsetTop, &TRuleOrReport::set_sReportSetupOffsetTop, 5},
      {&TRuleOrReport::sReportSetupOffsetLeft, &TRuleOrReport::set_sReportSetupOffsetLeft, 6},
      {&TRuleOrReport::sReportSetupColumns, &TRuleOrReport::set_sReportSetupColumns, 7},
      {&TRuleOrReport::sReportSetupRows, &TRuleOrReport::set_sReportSetupRows, 8},
      {&TRuleOrReport::sReportSetupStartlabel, &TRuleOrReport::set_sReportSetupStartlabel, 9},
      {&TRuleOrReport::sReportSetupShowBorders, &TRuleOrReport::set_sReportSetupShowBorders, 10},
      {&TRuleOrReport::sReportSetupIsLabel, &TRuleOrReport::set_sReportSetupIsLabel, 11},
      {&TRuleOrReport::sReportSetupIsTag, &TRuleOrReport::set_sReportSetupIsTag, 12},
  };
  // Positions count from 1, as Option and SetOption do, so the expected text is changed at
  // position - 1.
  const struct {
    GetSetup get;
    Set set;
    int position;
  } options[] = {
      {&TRuleOrReport::sReportOptionColoredBgnd, &TRuleOrReport::set_sReportOptionColoredBgnd, 1},
      {&TRuleOrReport::sReportOptionWineNotes, &TRuleOrReport::set_sReportOptionWineNotes, 2},
      {&TRuleOrReport::sReportOptionWineryDetails, &TRuleOrReport::set_sReportOptionWineryDetails,
       3},
      {&TRuleOrReport::sReportOptionShadeAltLines, &TRuleOrReport::set_sReportOptionShadeAltLines,
       4},
      {&TRuleOrReport::sReportOptionOneLineperWine, &TRuleOrReport::set_sReportOptionOneLineperWine,
       5},
      {&TRuleOrReport::sReportOptionOneLineperTag, &TRuleOrReport::set_sReportOptionOneLineperTag,
       6},
      {&TRuleOrReport::sReportOptionOneRecordOnly, &TRuleOrReport::set_sReportOptionOneRecordOnly,
       7},
  };
  const struct {
    GetSetup get;
    Set set;
    int index;
  } field[] = {
      {&TRuleOrReport::sReportFieldName, &TRuleOrReport::set_sReportFieldName, 0},
      {&TRuleOrReport::sReportFieldWidth, &TRuleOrReport::set_sReportFieldWidth, 1},
      {&TRuleOrReport::sReportFieldHeight, &TRuleOrReport::set_sReportFieldHeight, 2},
      {&TRuleOrReport::sReportFieldAlign, &TRuleOrReport::set_sReportFieldAlign, 3},
      {&TRuleOrReport::sReportFieldLeft, &TRuleOrReport::set_sReportFieldLeft, 4},
      {&TRuleOrReport::sReportFieldTop, &TRuleOrReport::set_sReportFieldTop, 5},
      {&TRuleOrReport::sReportFieldFontname, &TRuleOrReport::set_sReportFieldFontname, 6},
      {&TRuleOrReport::sReportFieldFontsize, &TRuleOrReport::set_sReportFieldFontsize, 7},
      {&TRuleOrReport::sReportFieldFontstyle, &TRuleOrReport::set_sReportFieldFontstyle, 8},
  };

  for (const auto &item : items) {
    TRuleOrReport definition;
    // The number is part of the value, so a setter that wrote to a neighbour's item would be
    // noticed. A fresh definition each round keeps earlier writes out.
    const std::string value = "v" + std::to_string(item.flat);
    (definition.*item.set)(value);
    EXPECT_EQ((definition.*item.get)(), value) << item.flat;
    EXPECT_EQ(RuleCsvGetItem(item.flat, definition.ToCsv()), value) << item.flat;
  }
  for (const auto &item : setup) {
    TRuleOrReport definition;
    const std::string value = "s" + std::to_string(item.index);
    (definition.*item.set)(value);
    EXPECT_EQ((definition.*item.get)(), value) << item.index;
    EXPECT_EQ(CsvItem(item.index, CsvItem(1, definition.sReportCsv())), value) << item.index;
    if (item.index <= 10)
      EXPECT_EQ(RuleCsvGetItem(20 + item.index, definition.ToCsv()), value) << item.index;
  }
  for (const auto &item : options) {
    TRuleOrReport definition;
    definition.set_sReportOptions("NNNNNNN");
    (definition.*item.set)("y");
    EXPECT_EQ((definition.*item.get)(), "Y") << item.position;
    std::string expected = "NNNNNNN";
    expected[static_cast<size_t>(item.position - 1)] = 'Y';
    EXPECT_EQ(RuleCsvGetItem(13, definition.ToCsv()), expected);
  }
  for (const auto &item : field) {
    TRuleOrReport definition;
    // The second field is there to show that editing the opened one leaves its neighbour alone.
    definition.set_sReportFieldListCsv("\"Winery,100,20,L,5,6,Arial,10,B\",\"Label,90\"");
    // The field setters work on the opened field, so one must be selected before they are used.
    definition.ReportFieldSelect(0);
    const std::string value = "f" + std::to_string(item.index);
    (definition.*item.set)(value);
    EXPECT_EQ((definition.*item.get)(), value) << item.index;
    const std::string fields = RuleCsvGetItem(14, definition.ToCsv());
    EXPECT_EQ(CsvItem(item.index, CsvItem(0, fields)), value) << item.index;
    EXPECT_EQ(CsvItem(1, fields), "Label,90");
  }
}

TEST_F(RuleOrReportTest, FieldDeleteRemovesTheOpenedOrTheNamedField) {
  TRuleOrReport definition;
  definition.set_sReportFieldListCsv("\"Tag,15\",\"Vintage,49\",\"Winery,178\"");
  definition.ReportFieldSelect(1);
  definition.set_sReportFieldWidth("50");
  // -1 stands for the opened field. It goes together with its unsaved width of 50, and afterwards
  // no field is open, so its name reads empty.
  definition.ReportFieldDelete(-1);
  EXPECT_EQ(definition.sReportFieldListCsv(), "\"Tag,15\",\"Winery,178\"");
  EXPECT_EQ(definition.sReportFieldName(), "");

  // The opened field's edits are kept when another field goes.
  definition.ReportFieldSelect(1);
  definition.set_sReportFieldWidth("170");
  definition.ReportFieldDelete(0);
  EXPECT_EQ(definition.sReportFieldListCsv(), "\"Winery,170\"");
  // Index 3 is past the end, and by the next call no field is open, so neither call removes
  // anything.
  definition.ReportFieldDelete(3);
  definition.ReportFieldDelete(-1);
  EXPECT_EQ(definition.iReportFieldCount(), 1);

  // The field text by itself: the opened field, else the field at the index.
  definition.ReportFieldSelect(0);
  EXPECT_EQ(definition.sReportFieldCsv(), "Winery,170");
  // Replaces the opened field as a whole: "Label,60,,R" has a blank height, so the "R" lands in
  // item 3, the alignment.
  definition.set_sReportFieldCsv("Label,60,,R");
  EXPECT_EQ(definition.sReportFieldAlign(), "R");
  EXPECT_EQ(definition.sReportFieldListCsv(), "\"Label,60,,R\"");
}

TEST_F(RuleOrReportTest, TagLayoutGoesToTheTagDefaultsAndBack) {
  TRuleOrReport layout;
  layout.set_sReportType("Report Wine Tags");
  layout.set_sReportSetup("I,3.00,2.00,0.10,0.20,0.50,0.25,2,5,0,,,Y");
  layout.set_sReportFieldListCsv("\"Tag,15,17,L,102,251,Barcode:,10,\"");
  layout.ReportFieldSelect(0);
  layout.set_sReportFieldFontsize("12");
  // Packed while a field is open, so the line already includes the font size of 12.
  const std::string line = layout.ToCsv();
  layout.ToGlobalVars();
  layout.FromGlobalVars();
  EXPECT_EQ(layout.ToCsv(), line);

  layout.ToGlobalTagDefaults();
  EXPECT_EQ(Ini().inisTagDefaultUnits, "I");
  EXPECT_EQ(Ini().inisTagDefaultRows, "5");
  EXPECT_TRUE(Logged("TRuleOrReport.ToGlobalTagDefault: " + line));
  TRuleOrReport fresh;
  // The flag is set before the defaults are read, so the definition is a tag print when they
  // arrive.
  fresh.set_sReportSetupIsTag("Y");
  fresh.FromGlobalTagDefaults();
  for (int i = 0; i <= 8; ++i) EXPECT_EQ(fresh.SetupItem(i), layout.SetupItem(i)) << i;
  // The edited field is packed without its blank last item: "Barcode:,10," became "Barcode:,12"
  // with no comma at the end.
  EXPECT_EQ(fresh.sReportFieldListCsv(), "\"Tag,15,17,L,102,251,Barcode:,12\"");

  // The default templates give their field lists to a tag definition.
  TRuleOrReport labelTemplate;
  labelTemplate.set_sReportFieldListCsv("\"Winery,163,19,L,8,15,MS Sans Serif,9,\"");
  Ini().inisTagDefaultFieldsAdhesive = labelTemplate.ToCsv();
  Ini().inisTagDefaultFieldsPrintable = ",,,,,,---";
  TRuleOrReport label;
  label.set_sReportType("Report Wine Tags");
  label.set_sReportSetupIsLabel("Y");
  label.DefaultTagTemplate();
  EXPECT_EQ(label.sReportFieldListCsv(), labelTemplate.sReportFieldListCsv());
  // Setting the tag flag clears the label flag, so the other template applies now. That one has no
  // fields, and the list already present must survive instead of being emptied.
  label.set_sReportSetupIsTag("Y");
  label.DefaultTagTemplate();
  EXPECT_EQ(label.sReportFieldListCsv(), labelTemplate.sReportFieldListCsv());
}

TEST_F(RuleOrReportTest, SaveStoresInTheDefinitionsList) {
  ResetCellarStore();
  TIniGlobals &ini = Ini();
  ini.inisRuleList = {"Name,Enabled,Filter,Event,Action,Reserved,Mark", "Keep,Y,,,,,---"};
  ini.inisReportList = {kHeading, "Mine,Y,,,,,---,Report Cellar Menu"};
  TRuleOrReport rule;
  rule.set_sEnabled("N");
  // "New" is not in the list yet, so it is appended at index 2, behind the heading and "Keep".
  rule.SaveRule("New");
  EXPECT_EQ(ini.inisRuleList[2], "New,N,,,,,---");
  rule.set_sEnabled("Y");
  // Finds "New" in spite of the case and replaces it in place, taking over the new spelling. Save
  // is not told which list to use; this definition was never read as a report, so it goes to the
  // rules.
  rule.Save("NEW");
  EXPECT_EQ(ini.inisRuleList.Count(), 3);
  EXPECT_EQ(ini.inisRuleList[2], "NEW,Y,,,,,---");
  EXPECT_TRUE(CellarStore().IsChanged);

  TRuleOrReport report;
  report.ReadReport("mine");
  report.set_sReportFontSize("12");
  // ReadReport marked this one as a report, so the same Save call now writes to the report list.
  report.Save("Mine");
  EXPECT_EQ(ini.inisReportList[1], "Mine,Y,,,,,---,\"Report Cellar Menu,,12\"");

  // The views keep nothing but the tag and label layouts.
  report.SaveReport("( Cellar Summary )");
  EXPECT_EQ(ini.inisReportList.Count(), 2);
  // The flag must be set before saving, because the stored template is compared with the
  // definition as a whole, flags included.
  report.set_sReportSetupIsTag("Y");
  report.SaveReport("( Print Barcoded Tags )");
  EXPECT_EQ(ini.inisTagDefaultFieldsPrintable, report.ToCsv());
  report.set_sReportSetupIsLabel("Y");
  report.SaveReport("( print a sheet of tags )");
  EXPECT_EQ(ini.inisTagDefaultFieldsAdhesive, report.ToCsv());
  EXPECT_EQ(ini.inisReportList.Count(), 2);
  ResetCellarStore();
}

TEST_F(RuleOrReportTest, TagPrintStartsAtTheNextTag) {
  Ini().inisTagNext = "E0100";
  Ini().inisPreviousPrintedTag = "41";
  // A filter of one row that asks for tags after the last printed one; this is what leads to
  // counting on from inisPreviousPrintedTag.
  const std::string last = CsvJoin({CsvJoin({"Tag", ">", "[Last-Tag-Printed]", "And"})});
  // The first row takes the first selected tag, the second takes inisTagNext, and the rows with
  // the last-tag filter add one to the previous tag, 41 giving 42. A previous tag of "0" gives
  // nothing. The two long numbers exceed 32 and 64 bits, so the sum must not go through a plain
  // integer. A transactions report counts only with "Y" as sixth option, and a contents report
  // gets no tag even under a view's name.
  const struct {
    const char *name;
    const char *type;
    const char *options;
    std::string filter;
    const char *previous;
    const char *expected;
  } cases[] = {
      {"( Selected Tags )", "Report Wine Tags", "", "", "41", "T9"},
      {"( Print Barcoded Tags )", "Cellar Record Labels", "", "", "41", "E0100"},
      {"Mine", "Report Wine Tags", "", last, "41", "42"},
      {"Mine", "Report Wine Tags", "", last, "0", ""},
      {"Mine", "Report Wine Tags", "", last, "3000000005", "3000000006"},
      {"Mine", "Report Wine Tags", "", last, "99999999999999999999", "100000000000000000000"},
      {"Mine", "Report Wine Tags", "", "", "41", ""},
      {"Mine", "Report Cellar Transactions", "NNNNNY", last, "41", "42"},
      {"Mine", "Report Cellar Transactions", "NNNNNN", last, "41", ""},
      {"( Print Barcoded Tags )", "Report Cellar Contents", "", "", "41", ""},
  };
  for (const auto &c : cases) {
    TRuleOrReport definition;
    definition.set_sName(c.name);
    definition.set_sReportType(c.type);
    definition.set_sReportOptions(c.options);
    definition.set_sFilterCsv(c.filter);
    // Set for every row, to show that only the selected-tags view uses this list.
    definition.sReportSelectedTags = TStringList{"T9", "T10"};
    Ini().inisPreviousPrintedTag = c.previous;
    EXPECT_EQ(definition.sReportNextTagToPrint(), c.expected) << c.name << " " << c.type;
  }
}
