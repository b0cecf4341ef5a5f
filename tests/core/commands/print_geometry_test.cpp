#include "core/commands/print_geometry.h"

#include <gtest/gtest.h>

#include <string>

#include "core/text/ini_globals.h"
#include "support/test_support.h"

namespace {

// A tag definition whose setup is the given list.
std::string tagWithSetup(const std::string &setup) {
  return "Tags,Y,,,,,---,\"Report Wine Tags,\"\"" + setup + "\"\",10,NNNNNY,,\"";
}

using PrintGeometryTest = TempHomeTest;

// One unit inside: an inch template and a millimetre template of one size give
// the same sheet, to the tenth of a millimetre.
TEST_F(PrintGeometryTest, InchAndMillimetreTemplatesOfOneSizeGiveTheSameSheet) {
  const TSheetGeometry inches =
      PrintSheetGeometry(tagWithSetup("I,3.00,2.00,0.10,0.125,0.50,1.00,3,4,2"));
  const TSheetGeometry mm =
      PrintSheetGeometry(tagWithSetup("M,76.20,50.80,2.54,3.175,12.70,25.40,3,4,2"));
  for (const TSheetGeometry *sheet : {&inches, &mm}) {
    EXPECT_DOUBLE_EQ(sheet->Height, 762);
    EXPECT_DOUBLE_EQ(sheet->Width, 508);
    EXPECT_NEAR(sheet->GapHeight, 25.4, 1e-9);
    EXPECT_NEAR(sheet->GapWidth, 31.75, 1e-9);
    EXPECT_DOUBLE_EQ(sheet->OffsetTop, 127);
    EXPECT_DOUBLE_EQ(sheet->OffsetLeft, 254);
    EXPECT_EQ(sheet->Columns, 3);
    EXPECT_EQ(sheet->Rows, 4);
    EXPECT_EQ(sheet->StartLabel, 2);
  }
  // Both print the same pixels: 3 inches are 288 pixels at 96 ppi, never 3.78
  // (the length divided by 254 as if it were still in inches).
  EXPECT_EQ(PrintScaleToDevice(inches.Height, 96), 288);
  EXPECT_EQ(PrintScaleToDevice(mm.Height, 96), 288);
  EXPECT_EQ(PrintScaleToDevice(inches.Height, 600), 1800);
}

TEST_F(PrintGeometryTest, LengthsBecomeDevicePixels) {
  const struct {
    const char *length;
    bool mm;
    int ppi;
    int pixels;
  } cases[] = {
      {"72", true, 96, 272},  // a 72 mm tag row at 96 ppi
      {"54", true, 96, 204},  {"2.834645669", false, 96, 272},
      {"1", false, 300, 300}, {"24.5", true, 150, 145},
      {"", true, 96, 0},      {"abc", false, 96, 0},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(PrintScaleToDevice(PrintLengthToTenths(c.length, c.mm), c.ppi), c.pixels) << c.length;
  }
  // Page sizes and label lengths are tenths of a millimetre already.
  EXPECT_DOUBLE_EQ(PrintPageUnits(2100), 2100);
  EXPECT_DOUBLE_EQ(PrintLabelUnits(480), 480);
}

TEST_F(PrintGeometryTest, OnlyASheetInMillimetresSaysSo) {
  EXPECT_TRUE(PrintSheetInMm("M"));
  EXPECT_FALSE(PrintSheetInMm(""));
  EXPECT_FALSE(PrintSheetInMm("I"));
  // The unit new tag layouts take plays no part in a template's own.
  Ini().inisPrinterMmOrInches = "mm";
  EXPECT_FALSE(PrintSheetInMm("I"));
  // A sheet with a blank unit is in inches: 1 is 254 tenths.
  EXPECT_DOUBLE_EQ(PrintSheetGeometry(tagWithSetup(",1,2,,,,,1,1")).Height, 254);
}

// Zero, missing or unreadable columns and rows count as one: a sheet always
// has a first position.
TEST_F(PrintGeometryTest, ASheetWithoutColumnsOrRowsHasOneOfEach) {
  const struct {
    const char *setup;
    int columns, rows;
  } cases[] = {
      {"M,20,48,0,3,5,2,0,0,0", 1, 1},
      {"M,20,48,0,3,5,2,,", 1, 1},
      {"M,20,48", 1, 1},
      {"M,20,48,0,3,5,2,-2,x", 1, 1},
      {"M,20,48,0,3,5,2,4,0", 4, 1},
      {"M,20,48,0,3,5,2,0,14", 1, 14},
  };
  for (const auto &c : cases) {
    const TSheetGeometry sheet = PrintSheetGeometry(tagWithSetup(c.setup));
    EXPECT_EQ(sheet.Columns, c.columns) << c.setup;
    EXPECT_EQ(sheet.Rows, c.rows) << c.setup;
    EXPECT_EQ(sheet.PositionsPerPage(), c.columns * c.rows) << c.setup;
    EXPECT_DOUBLE_EQ(sheet.PlaceOf(c.columns * c.rows).Top, sheet.OffsetTop) << c.setup;
  }
  EXPECT_EQ(PrintSheetGeometry("").PositionsPerPage(), 1);
}

// Positions count down the first column, then down the next; they start
// again on every page.
TEST_F(PrintGeometryTest, PositionsRunDownTheColumns) {
  const TSheetGeometry sheet =
      PrintSheetGeometry(tagWithSetup("M,20.00,48.00,0.25,3.00,10.00,5.00,4,14,0"));
  EXPECT_EQ(sheet.Position(0, 1), 1);
  EXPECT_EQ(sheet.Position(1, 0), 14);
  EXPECT_EQ(sheet.Position(3, 13), 55);
  EXPECT_EQ(sheet.PositionsPerPage(), 56);
  const struct {
    int position;
    double left, top;
  } cases[] = {
      {0, 50, 100},
      {1, 50, 302.5},
      {13, 50, 100 + 13 * 202.5},
      {14, 560, 100},
      {55, 1580, 100 + 13 * 202.5},
      {56, 50, 100},
  };
  for (const auto &c : cases) {
    EXPECT_DOUBLE_EQ(sheet.PlaceOf(c.position).Left, c.left) << c.position;
    EXPECT_DOUBLE_EQ(sheet.PlaceOf(c.position).Top, c.top) << c.position;
  }
}

TEST_F(PrintGeometryTest, TheDesignerShowsPixelsInItsUnit) {
  EXPECT_EQ(PrintPositionText(96, 48, false, 96), "X: 1.00    Y: 0.50");
  EXPECT_EQ(PrintPositionText(96, 48, true, 96), "X: 25.40    Y: 12.70");
  EXPECT_EQ(PrintUnitsToPixels(54, true, 96), 204);
  EXPECT_EQ(PrintUnitsToPixels(72, true, 96), 272);
  EXPECT_EQ(PrintUnitsToPixels(2.5, false, 96), 240);
  EXPECT_DOUBLE_EQ(PrintUnitTextToPixels("1.00", false, 96), 96);
  EXPECT_DOUBLE_EQ(PrintUnitTextToPixels("25.40", true, 96), 96);
  EXPECT_DOUBLE_EQ(PrintUnitTextToPixels("1", true, 96), 3.78);
  EXPECT_DOUBLE_EQ(PrintUnitTextToPixels("", true, 96), 0);
  EXPECT_EQ(PrintPixelsToUnitText(192, true, 96), "50.80");
}

TEST_F(PrintGeometryTest, FirstTagAsksTheWindowAndKeepsItsBorderChoice) {
  const std::string definition = tagWithSetup("M,20,48,0,3,5,2,4,14,0");
  // Without a window the print starts at the template's own position.
  EXPECT_EQ(LblSelectFirstTag(definition), definition);
  EXPECT_FALSE(LabelSheet().ShowBorders);
  std::string asked;
  LabelSheetHooks().SelectFirstTag = [&](const std::string &d) {
    asked = d;
    LabelSheet().ShowBorders = true;
    return std::string();
  };
  EXPECT_EQ(LblSelectFirstTag(definition), "");
  EXPECT_EQ(asked, definition);
  EXPECT_TRUE(LabelSheet().ShowBorders);
}

}  // namespace
