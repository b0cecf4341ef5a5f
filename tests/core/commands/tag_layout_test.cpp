#include "core/commands/tag_layout.h"

#include <gtest/gtest.h>

#include <string>

#include "core/storage/rule_or_report.h"
#include "core/storage/tag_templates.h"
#include "core/text/csv_codec.h"
#include "core/text/ini_globals.h"
#include "support/test_support.h"

namespace {

using TagLayoutTest = TempHomeTest;

std::string field(TRuleOrReport &tmpl, int index) {
  return StrListItem(index, CsvSplit(tmpl.sReportFieldListCsv()));
}

// At 96 pixels per inch a 54 x 72 mm tag is a panel of 204 x 272 pixels: the
// factory tag's barcode sits centred at its foot, its large tag number at
// 14, 59 mm and 29.5 mm wide.
TEST_F(TagLayoutTest, TheFactoryTagIsPlacedInThePanelsPixels) {
  TRuleOrReport tag;
  LblPlaceFactoryTagFields(tag, 96, 204, 272, 16);
  ASSERT_EQ(LblFieldCount(tag), 7);
  EXPECT_EQ(field(tag, 0), "Tag,102,68,L,102,251,Barcode:,10,");
  EXPECT_EQ(field(tag, 1), "Tag,111,68,L,53,223,Arial,18,");
  EXPECT_EQ(field(tag, 2), "Vintage,49,68,L,15,155,Arial,16,");
  EXPECT_EQ(field(tag, 6), "Variety,178,68,L,15,208,Arial,10,");

  TRuleOrReport label;
  LblPlaceFactoryLabelFields(label, 96, 181, 76);
  ASSERT_EQ(LblFieldCount(label), 6);
  EXPECT_EQ(field(label, 0), "Vintage,53,19,L,8,0,,10,");
  EXPECT_EQ(field(label, 5), "Tag,113,19,L,83,53,Barcode:,10,");
}

TEST_F(TagLayoutTest, FieldsAreAddedUpToTwenty) {
  TRuleOrReport tmpl;
  ASSERT_TRUE(LblAddField(tmpl, "Winery", "", 10, 20, 204, 272));
  EXPECT_EQ(field(tmpl, 0), "Winery,102,68,L,10,20,,10,");
  EXPECT_FALSE(LblAddField(tmpl, "", "", 0, 0, 204, 272));
  for (int i = 1; i < kLblMaxFields; ++i) ASSERT_TRUE(LblAddField(tmpl, "Tag", "", 0, 0, 204, 272));
  EXPECT_FALSE(LblAddField(tmpl, "Label", "", 0, 0, 204, 272));
  EXPECT_EQ(LblFieldCount(tmpl), kLblMaxFields);
  LblSetFieldItem(tmpl, 3, 0, "Label");
  EXPECT_EQ(LblFieldItem(tmpl, 3, 0), "Label");
  LblDeleteField(tmpl, 3);
  EXPECT_EQ(LblFieldItem(tmpl, 3, 0), "Tag");
  EXPECT_EQ(LblFieldCount(tmpl), kLblMaxFields - 1);
  EXPECT_EQ(LblFieldItem(tmpl, 0, 0), "Winery");
  EXPECT_EQ(LblFieldItem(tmpl, 0, 9), "");
  EXPECT_EQ(LblFieldItem(tmpl, 40, 0), "");
}

// The unit switch converts the tag's size, gaps and offsets and leaves
// columns, rows and the fields' pixels alone; a blank unit is inches.
TEST_F(TagLayoutTest, SwitchingUnitsConvertsTheSetup) {
  TRuleOrReport tmpl;
  TLblSetupLengths lengths;
  tmpl.set_sReportSetup("M,72.00,54.00,0.25,3.00,10.00,24.50,3,4,0");
  tmpl.set_sReportFieldListCsv("\"Tag,111,27,L,53,223,Arial,18,\"");
  LblSwitchUnits(tmpl, lengths);
  tmpl.ToCsv();
  EXPECT_EQ(tmpl.sReportSetup(), "I,2.83,2.13,0.01,0.12,0.39,0.96,3,4,0");
  EXPECT_FALSE(LblTemplateInMm(tmpl));
  // Back in millimetres, the lengths are as they were, not the conversions of
  // their rounded inches (54.10, 71.88, 24.38).
  LblSwitchUnits(tmpl, lengths);
  tmpl.ToCsv();
  EXPECT_EQ(tmpl.sReportSetup(), "M,72.00,54.00,0.25,3.00,10.00,24.50,3,4,0");
  EXPECT_EQ(tmpl.sReportFieldListCsv(), "\"Tag,111,27,L,53,223,Arial,18,\"");
  // A length typed in inches is the one converted; the others stay as given.
  LblSwitchUnits(tmpl, lengths);
  tmpl.set_sReportSetupWidth("2.50");
  LblSwitchUnits(tmpl, lengths);
  tmpl.ToCsv();
  EXPECT_EQ(tmpl.sReportSetup(), "M,72.00,63.50,0.25,3.00,10.00,24.50,3,4,0");
  // A template set up anew in millimetres is taken as it comes.
  tmpl.set_sReportSetup("M,20.00,48.00,0.25,3.00,5.00,2.00,4,14,0");
  LblSwitchUnits(tmpl, lengths);
  LblSwitchUnits(tmpl, lengths);
  tmpl.ToCsv();
  EXPECT_EQ(tmpl.sReportSetup(), "M,20.00,48.00,0.25,3.00,5.00,2.00,4,14,0");

  TRuleOrReport blank;
  TLblSetupLengths blankLengths;
  blank.set_sReportSetup(",1,2");
  LblSwitchUnits(blank, blankLengths);
  EXPECT_EQ(blank.sReportSetupUnits(), "M");
  EXPECT_EQ(blank.sReportSetupHeight(), "25.40");
  EXPECT_EQ(blank.sReportSetupWidth(), "50.80");
}

// "Create a New Tag" from the remembered default: its layout and name, the
// working template's filter, and the default left without one.
TEST_F(TagLayoutTest, ARememberedDefaultKeepsTheTemplatesFilter) {
  TRuleOrReport remembered;
  remembered.FromCsv("Shelf,Y,\"\"\"Stock,>,0,And\"\"\",,,,---,Report Wine Tags");
  remembered.set_sReportSetup("M,20.00,48.00");
  remembered.set_sReportOptions("NNNNNY");
  remembered.set_sReportFieldListCsv("\"Winery,50,16,L,1,2,Arial,9,\"");
  std::string setting = remembered.ToCsv();

  TRuleOrReport tmpl;
  tmpl.FromCsv("Mine,Y,\"\"\"Winery,Contains,Smith,And\"\"\",,,,---,Report Wine Tags");
  LblTakeRememberedDefault(tmpl, setting, true);
  EXPECT_EQ(tmpl.sName(), "Shelf");
  EXPECT_EQ(tmpl.sFilterCsv(), "\"Winery,Contains,Smith,And\"");
  EXPECT_EQ(tmpl.sReportOptionOneRecordOnly(), "Y");
  EXPECT_EQ(LblFieldItem(tmpl, 0, 0), "Winery");
  TRuleOrReport stored;
  stored.FromCsv(setting);
  EXPECT_EQ(stored.sFilterCsv(), "");
  EXPECT_EQ(stored.sReportSetupHeight(), "20.00");
}

}  // namespace
