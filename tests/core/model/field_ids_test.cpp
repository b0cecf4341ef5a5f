/*
 * Pins down how numeric field identifiers map to names, record fields and user captions, and how
 * the lists and default column texts built from them come out. The tests share one settings
 * object, reached through Ini(), which the fixture resets around each of them. Captions therefore
 * have to be set before the call that reads them, while the name lists are built by the first
 * look-up that needs them or by an explicit initialise call. Expected values are mostly literal
 * numbers and strings, so renumbering an identifier or rewording a name shows up here.
 */
#include "core/model/field_ids.h"

#include <gtest/gtest.h>

#include <set>

#include "core/text/ini_globals.h"
#include "core/text/run_log.h"
#include "support/test_support.h"

namespace {

// Resetting both before and after a test keeps captions and built lists from leaking into the next
// one, and also clears whatever an earlier test outside this fixture left behind.
class FieldIDs : public ::testing::Test {
 protected:
  void SetUp() override { ResetIniGlobals(); }
  void TearDown() override { ResetIniGlobals(); }

  // Captions for user fields 1 to 10 and user notes 1 and 2.
  static void setCaptions() {
    // Position decides meaning: entry n-1 is the caption of user field n, and entries 10 and 11
    // belong to the two notes. "Shelf" at index 6 is thus the caption of user field 7.
    Ini().inisUserFieldNames = {"Location",  "Bin",       "Supplier",      "Owner",
                                "Gift From", "Box",       "Shelf",         "Grape",
                                "Score",     "Reference", "Tasting Notes", "Menu"};
  }
};

struct IdentifierCase {
  int id;
  std::string_view name;
  // Several identifiers may share one record field: "Tag 1", "2005TagN" and the Vinoté number all
  // read field 66. kNoRecordField marks a name with no field behind it.
  int recordField;
};

}  // namespace

TEST_F(FieldIDs, NamesAndRecordFieldsAcrossTheRange) {
  const IdentifierCase cases[] = {
      {xIDVintage, "Vintage", 2},
      {xIDMerit, "Merit", 9},
      {xIDMerit_70, "Merit", 9},
      {xID_10, "_10", kNoRecordField},
      {xIDUserField2, "User Field 2", 17},
      {xIDHttp, "http:", 48},
      {xID_asof, "_asof", 1},
      {xIDRwsb1, "rwsb1", 73},
      {xIDTag1, "Tag 1", 66},
      {xIDTag12, "Tag 12", kNoRecordField},
      {xIDVinoteCountry, "Vinot\xE9 Country", 7},
      {xIDVinoteNumber, "Vinot\xE9 Number", 66},
      {xIDPlusMinus, "+/-", 13},
      {xIDEndExport, "EndExport", 53},
      {xID2005RecordID, "2005Record ID", 0},
      {xID2005PctAlcohol, "2005%Alcohol", 12},
      {xID2005UserNotes2, "2005User Notes 2", 40},
      {xIDActualCost, "Actual Cost", 45},
      {xID2005TagN, "2005TagN", 66},
      {xIDRacks, "Racks", 80},
      {xIDWww, "www.", kNoRecordField},
      {xIDTapvelID, "TapvelID", 50},
      {xIDFoodSuggestions, "Food Suggestions", 65},
      {xIDTotalPrice_261, "Total-Price", kNoRecordField},
      {xIDDateTapveled, "Date Tapveled", 47},
      {xIDAverageRating, "Average Rating", 49},
      {xIDEndNames, "end-names", kNoRecordField},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.id);
    // The fixed table and the look-up function are checked side by side, so the name lists cannot
    // drift from the table they mirror.
    EXPECT_EQ(kFieldIDNames[static_cast<size_t>(c.id)], c.name);
    EXPECT_EQ(IniIDToFieldName(c.id), c.name);
    EXPECT_EQ(xIDToRecordFieldIndex(c.id), c.recordField);
  }
  // 273 is the last valid identifier, which is why the next test uses 274 as the first one out of
  // range.
  EXPECT_EQ(xIDLastNewID, 273);
}

TEST_F(FieldIDs, OutOfRangeIdentifiersReadNothing) {
  EXPECT_EQ(xIDToRecordFieldIndex(-1), -1);
  EXPECT_EQ(xIDToRecordFieldIndex(274), -1);
  EXPECT_EQ(IniIDToFieldName(-1), "");
  EXPECT_EQ(IniIDToFieldName(274), "");
  EXPECT_EQ(IniFieldCaption(-1), "");
  EXPECT_EQ(fieldExportName(274), "");
}

TEST_F(FieldIDs, IdentifiersWithoutARecordField) {
  // Single identifiers without a record field; the inclusive ranges below supply the runs, so {36,
  // 44} adds nine more.
  std::set<int> expected = {10,  19,  20,  21,  22,  25,  26,  27,  32,  33,
                            34,  108, 213, 219, 220, 221, 222, 223, 241, 242,
                            243, 244, 248, 255, 256, 269, 270, 271, 273};
  const std::pair<int, int> ranges[] = {{36, 44},   {46, 53},   {55, 69},   {72, 76},
                                        {90, 100},  {116, 118}, {135, 138}, {140, 147},
                                        {156, 159}, {225, 239}, {258, 266}};
  for (const auto &[from, to] : ranges) {
    for (int id = from; id <= to; ++id) expected.insert(id);
  }
  std::set<int> actual;
  std::set<int> fieldsRead;
  // Walking every identifier and comparing whole sets catches both a mapping that was lost and one
  // that was added by mistake.
  for (int id = 0; id < kFieldIDCount; ++id) {
    const int field = xIDToRecordFieldIndex(id);
    if (field == kNoRecordField) actual.insert(id);
    fieldsRead.insert(field);
  }
  EXPECT_EQ(actual, expected);
  // The reverse view: no identifier at all leads to these record fields.
  for (int unread : {51, 52, 55, 56, 57, 72, 81, 82, 83}) {
    EXPECT_FALSE(fieldsRead.contains(unread)) << unread;
  }
}

TEST_F(FieldIDs, CellarColumnsAreTheStoredFieldsInOrder) {
  for (int i = 0; i < kStoredFieldCount; ++i) {
    // The web-address column is named "www." in the heading but read through "http:".
    const int expected = i == 48 ? kNoRecordField : i;
    EXPECT_EQ(xIDToRecordFieldIndex(CellarColumnIDs[static_cast<size_t>(i)]), expected) << i;
  }
  // Slots past the stored fields are filled with xIDEndExport. That identifier has record field 53
  // of its own, so testing for kNoRecordField would not detect the filler.
  for (int i = kStoredFieldCount; i < kCellarColumnIDCount; ++i) {
    EXPECT_EQ(CellarColumnIDs[static_cast<size_t>(i)], xIDEndExport);
  }
  std::string heading;
  for (int i = 0; i < 6; ++i)
    heading += fieldExportName(CellarColumnIDs[static_cast<size_t>(i)]) + ",";
  EXPECT_EQ(heading, "Record ID,Ref Yr,Vintage,Winery,Label,Variety,");
  EXPECT_EQ(fieldExportName(CellarColumnIDs[48]), "www.");
  EXPECT_EQ(fieldExportName(CellarColumnIDs[50]), "TapvelID");
}

TEST_F(FieldIDs, NameLookUps) {
  // The two look-ups differ on case and on duplicates. "Merit" names two identifiers: the
  // case-insensitive look-up gives 70 and the exact one gives 2. An unknown or empty name gives -1
  // from both.
  const struct {
    std::string_view name;
    int id;
    int exact;
  } cases[] = {
      {"Merit", 70, 2},
      {"MERIT", 70, -1},
      {"merit", 70, -1},
      {"Notes", 15, 15},
      {"Vintage", 0, 0},
      {"vintage", 0, -1},
      {"2005Vintage", 169, 169},
      {"Record ID", 167, 167},  // through "2005Record ID"
      {"record id", 167, -1},
      {"Rating", 103, 103},
      {"vinot\xE9 country", 115, -1},  // the accented letter is upper-cased too
      {"end-names", 273, 273},
      {"", -1, -1},
      {"No Such Field", -1, -1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.name));
    EXPECT_EQ(IniFieldNameToID(c.name), c.id);
    EXPECT_EQ(IniFieldNameToIDExact(c.name), c.exact);
  }
}

TEST_F(FieldIDs, UserCaptionsStandForTheirFields) {
  setCaptions();
  // Captions are accepted as field names, whatever their case.
  EXPECT_EQ(IniFieldNameToID("location"), xIDUserField1);
  EXPECT_EQ(IniFieldNameWithCaption(xIDUserField1), "User Field 1 (Location)");
  EXPECT_EQ(IniStripFieldCaption("User Field 1 (Location)"), "User Field 1");
  // The whole number has to be matched: taking "User Field 1" as a prefix here would lose the 0.
  EXPECT_EQ(IniStripFieldCaption("User Field 10 (Reference)"), "User Field 10");
  // Stripping is case-sensitive, unlike the look-up, so a name in lower case comes back untouched.
  EXPECT_EQ(IniStripFieldCaption("user field 1 (Location)"), "user field 1 (Location)");

  EXPECT_EQ(IniCanonicalFieldName("MENU"), "2005User Notes 2");
  EXPECT_EQ(IniFieldNameToID("Menu"), xID2005UserNotes2);
  // The canonical name of field 10 has no "2005" prefix although its identifier is a 2005 one,
  // whereas "Menu" above yields the prefixed form. Both still resolve to the right identifier.
  EXPECT_EQ(IniCanonicalFieldName("Reference"), "User Field 10");
  EXPECT_EQ(IniFieldNameToID("Reference"), xID2005UserField10);
  EXPECT_EQ(IniCanonicalFieldName("Winery"), "Winery");

  EXPECT_EQ(IniFieldCaption(xID2005UserField1), "Location");
  EXPECT_EQ(IniFieldCaption(xID2005UserNotes1), "Tasting Notes");
  // A field that takes no caption returns its raw name, prefix included; IniFieldNameWithCaption
  // drops the prefix, as the Vintage check below shows.
  EXPECT_EQ(IniFieldCaption(xID2005RecordID), "2005Record ID");
  EXPECT_EQ(IniFieldNameWithCaption(xID2005UserNotes1), "User Notes 1 (Tasting Notes)");
  EXPECT_EQ(IniFieldNameWithCaption(xID2005Vintage), "Vintage");
  // 183 shares user field 1's caption but is shown without it.
  EXPECT_EQ(IniFieldNameWithCaption(xID2005UserField1), "User Field 1");
}

TEST_F(FieldIDs, CaptionsMissingFromTheSettingsReadBlank) {
  // With a single entry, user field 2 would read index 1, past the end. The caption comes back
  // blank, but the brackets are still added.
  Ini().inisUserFieldNames = {"Location"};
  EXPECT_EQ(IniFieldCaption(xIDUserField2), "");
  EXPECT_EQ(IniFieldNameWithCaption(xIDUserField2), "User Field 2 ()");
}

TEST_F(FieldIDs, DecoratedFieldNames) {
  setCaptions();
  const struct {
    std::string_view name;
    std::string_view shown;
  } cases[] = {
      {"2005User Field 7", "User Field 7 (Shelf)"},
      {"User Field 1", "User Field 1 (Location)"},
      {"User Field 10", "User Field 10 (Reference)"},
      {"User Field 11", "User Field 11"},
      {"User Notes 2", "User Notes 2 (Menu)"},
      {"User Notes 3", "User Notes 3"},
      {"2005Vintage", "Vintage"},
      {"Winery", "Winery"},
  };
  // Only fields 1 to 10 and notes 1 and 2 have captions, so "User Field 11" and "User Notes 3"
  // stay bare.
  for (const auto &c : cases) EXPECT_EQ(IniDecoratedFieldName(c.name), c.shown) << c.name;
}

TEST_F(FieldIDs, ColumnCaptions) {
  setCaptions();
  TStringList columns{"",        "Text:Cellar Book", "Location", "User Field 2",
                      "Vintage", "No Such Field"};
  // The list is rewritten in place. Blank and "Text:" entries pass through, known fields become
  // their captions or names, and an unknown name turns blank while keeping its position.
  IniColumnCaptions(columns);
  EXPECT_EQ(columns.Items(),
            (std::vector<std::string>{"", "Text:Cellar Book", "Location", "Bin", "Vintage", ""}));

  TStringList names{"Location", "User Field 2 (Bin)", "Vintage"};
  // The opposite direction: a bare caption and a decorated name both reduce to the plain field
  // name.
  IniNormaliseFieldNameList(names);
  EXPECT_EQ(names.Items(), (std::vector<std::string>{"User Field 1", "User Field 2", "Vintage"}));
}

TEST_F(FieldIDs, InitialiseBuildsTheListsAndChoiceTexts) {
  IniInitialiseIDLists();
  const TIniGlobals &ini = Ini();
  ASSERT_EQ(ini.inisIDList.Count(), kFieldIDCount);
  // Upper-casing covers the accented letter in its single-byte form, 0xE9 becoming 0xC9, which is
  // what lets the case-insensitive look-up find this name.
  EXPECT_EQ(ini.inisUpperIDList[xIDVinoteCountry], "VINOT\xC9 COUNTRY");
  EXPECT_EQ(ini.inisUpperIDList[xIDEndNames], "END-NAMES");
  // The leading comma is a blank first column, and names containing a space are quoted so that
  // they survive as one item of comma text.
  EXPECT_EQ(ini.sIniDefaultCellarColumns,
            ",Vintage,Peak,Merit,Value,Winery,Label,Variety,Region,Stock,\"Rack Row-Column\"");
  EXPECT_EQ(ini.sIniDefaultAddWineColumns,
            "Vintage,Peak,Merit,Value,Winery,Label,Variety,Region,Country");
  EXPECT_EQ(ini.sIniDefaultMenuFields, "Winery,Label,Vintage,Price,Stock");
  EXPECT_EQ(ini.sIniDefaultTransactionFields, "Modified,Winery,Label,Variety,Vintage,Stock");
  EXPECT_EQ(ini.sIniDefaultRackFields, "Tag,Vintage,Peak,Winery,Label,Variety,Tag");
  EXPECT_EQ(ini.sIniBarcodeFieldChoices,
            "Barcode,SKU,Tag,\"User Field 1\",\"User Field 2\",\"User Field 3\",\"User Field "
            "4\",\"User Field 5\",\"User Field 6\",\"2005User Field 7\",\"2005User Field "
            "8\",\"2005User Field 9\",\"2005User Field 10\"");

  // Parsing the text back removes the quoting, so the checks compare plain names. "Average Rating"
  // is a valid identifier but is not offered as a choice.
  TStringList choices;
  choices.SetCommaText(ini.sIniFieldChoices);
  ASSERT_EQ(choices.Count(), 52);
  EXPECT_EQ(choices[0], "2005%Alcohol");
  EXPECT_EQ(choices[1], "Actual Cost");
  EXPECT_EQ(choices[25], "Rating");
  EXPECT_EQ(choices[51], "Wine Type");
  EXPECT_EQ(choices.IndexOf("Average Rating"), -1);

  TStringList transactions;
  transactions.SetCommaText(ini.sIniTransactionFieldChoices);
  ASSERT_EQ(transactions.Count(), 27);
  EXPECT_EQ(transactions[0], "Date Added");
  EXPECT_EQ(transactions[26], "Wine Type");
}

TEST_F(FieldIDs, InitialiseRunsOnceAndLogsOnce) {
  // The fixture resets only the settings, so the log has to be emptied separately.
  runlog::Reset();
  IniInitialiseIDLists();
  EXPECT_TRUE(Ini().IDListsReady);
  EXPECT_NE(runlog::BufferedText().find("  IniInitialiseIDLists 2 i=54"), std::string::npos);
  EXPECT_NE(runlog::BufferedText().find("< IniInitialiseIDLists"), std::string::npos);

  // The altered default and the flushed log must both come before the second call: a rebuild would
  // overwrite the first and put lines back into the second.
  Ini().sIniDefaultMenuFields = "changed";
  LogLineFlush();
  IniInitialiseIDLists();
  EXPECT_EQ(runlog::BufferedLineCount(), 0u);
  EXPECT_EQ(Ini().sIniDefaultMenuFields, "changed");
}

TEST_F(FieldIDs, LookUpsBuildTheListsOnDemand) {
  ASSERT_FALSE(Ini().IDListsReady);
  EXPECT_EQ(IniIDToFieldName(xIDLabel), "Label");
  EXPECT_TRUE(Ini().IDListsReady);

  // The reset clears the ready flag, so the name-to-identifier look-up also starts with no lists
  // built.
  ResetIniGlobals();
  EXPECT_EQ(IniFieldNameToID("Label"), xIDLabel);
}

TEST_F(FieldIDs, IDListToCommaTextPutsAnEmptyItemFirst) {
  // The two leading -1 entries give a single blank item, while the -1 after "Ref Yr" ends the
  // list, so Winery is never reached.
  const int ids[] = {-1, -1, xIDVintage, xIDRefYr, -1, xIDWinery};
  EXPECT_EQ(IniIDListToCommaText(ids), ",Vintage,\"Ref Yr\"");
  const int none[] = {-1};
  // A lone blank item is written as a pair of quotes, which keeps it distinct from an empty list.
  EXPECT_EQ(IniIDListToCommaText(none), "\"\"");
}

TEST_F(FieldIDs, DefaultColumns) {
  DefaultCellarColumns();
  const TIniGlobals &ini = Ini();
  ASSERT_EQ(ini.inisCellarColumnList.Count(), 11);
  EXPECT_EQ(ini.inisCellarColumnList[0], "");
  EXPECT_EQ(ini.inisCellarColumnList[10], "Rack Row-Column");

  const std::vector<std::string> cellarWidths = {"48",  "32", "32", "48", "160", "160", "120",
                                                 "160", "40", "40", "40", "40",  "40",  "40",
                                                 "40",  "40", "40", "40", "40",  "40"};
  EXPECT_EQ(ini.inisCellarColumnWidthList.Items(), cellarWidths);
  std::vector<std::string> addWineWidths = cellarWidths;
  // Index 8 is Country among the add-wine columns checked below. These widths are already in place
  // before IniDefaultAddWineColumns is called.
  addWineWidths[8] = "80";
  EXPECT_EQ(ini.inisAddWineColumnWidthList.Items(), addWineWidths);

  IniDefaultAddWineColumns();
  EXPECT_EQ(ini.inisAddWineColumnList.Items(),
            (std::vector<std::string>{"Vintage", "Peak", "Merit", "Value", "Winery", "Label",
                                      "Variety", "Region", "Country"}));
}

TEST_F(FieldIDs, DefaultColumnsTakeAFieldNamedByACaptionAsTheUserField) {
  Ini().inisUserFieldNames = {"Region"};
  DefaultCellarColumns();
  // Index 8 of the default columns is "Region". Because user field 1 now carries that caption, the
  // caption wins over the built-in field of the same name.
  EXPECT_EQ(Ini().inisCellarColumnList[8], "User Field 1");
}

TEST_F(FieldIDs, ProductVersionIsAWordAndTheVersionYear) {
  EXPECT_EQ(IniProductVersion(), "Vintrova 2027");
}
