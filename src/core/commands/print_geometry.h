#pragma once
// Lengths of printed reports, tags and label sheets, and the sheet a tag print
// starts on.
//
// One unit inside the report engine: tenths of a millimetre. A definition's
// lengths are texts in its own unit (setup item 0, "M" millimetres or "I"
// inches) and become tenths of a millimetre once, where they are read
// (PrintLengthToTenths); from then on nothing depends on the unit, so an inch
// template and a millimetre template of one size give the same page.
// PrintScaleToDevice turns tenths of a millimetre into a device's pixels.
//
// What the report engine calls:
//   - PrintSheetInMm: the unit of a sheet's lengths (a blank unit is inches);
//   - PrintLengthToTenths: a length text of a definition or setting;
//   - PrintPageUnits (page sizes), PrintLabelUnits (label lengths): the page's
//     unit is tenths of a millimetre already, so both hand the length back;
//   - PrintScaleToDevice: tenths of a millimetre as pixels;
//   - PrintSheetGeometry: a tag or label definition as a sheet (columns and
//     rows at least 1) with the place of each position on its page;
//   - LblSelectFirstTag before a sheet is printed (the first-tag dialog), and
//     LabelSheet().ShowBorders, the border choice that dialog leaves.
// The tag layout designer converts between its screen pixels and the
// template's display unit with PrintUnitsToPixels, PrintPixelsToUnitText,
// PrintUnitTextToPixels and PrintPositionText.

#include <functional>
#include <string>
#include <string_view>

inline constexpr double kTenthsPerMm = 10.0;
inline constexpr double kTenthsPerInch = 254.0;
inline constexpr double kMmPerInch = 25.4;

// ---- Units ----

// A tag or label sheet's lengths: millimetres only when the unit is exactly "M".
bool PrintSheetInMm(std::string_view setupUnits);
// A length text (tolerant: what is no number reads 0) in tenths of a millimetre.
double PrintLengthToTenths(std::string_view text, bool mm);
// Page sizes and label lengths in the report's unit: tenths of a millimetre
// already, so unchanged.
double PrintPageUnits(double length);
double PrintLabelUnits(double length);
// Tenths of a millimetre as pixels at ppi pixels per inch (0: the screen's).
int PrintScaleToDevice(double length, int ppi = 0);

// ---- Label sheets ----

// A place on a page, tenths of a millimetre from its top-left corner.
struct TSheetPlace {
  double Left = 0;
  double Top = 0;
};

// A tag or label sheet as its definition's setup gives it, lengths in tenths
// of a millimetre. Positions are numbered from 0 down the first column, then
// down the next: column x Rows + row.
struct TSheetGeometry {
  double Height = 0;
  double Width = 0;
  double GapHeight = 0;
  double GapWidth = 0;
  double OffsetTop = 0;
  double OffsetLeft = 0;
  int Columns = 1;  // at least 1
  int Rows = 1;     // at least 1
  // The first position to print on the first page.
  int StartLabel = 0;

  int PositionsPerPage() const { return Columns * Rows; }
  int Position(int column, int row) const { return column * Rows + row; }
  // The top-left corner of position n (counted over all pages) on its page.
  TSheetPlace PlaceOf(int position) const;
};

// The sheet of a definition line (setup items 0 to 9). Columns or rows of 0,
// missing or unreadable count as 1: a sheet always has one position.
TSheetGeometry PrintSheetGeometry(const std::string &definition);

// ---- The first tag of a sheet ----

struct TLabelSheetHooks {
  // The first-tag dialog (LblReportSelectFirstTag of the window): the
  // definition with its start position set, blank when the user cancelled.
  // On OK it also sets LabelSheet().ShowBorders.
  std::function<std::string(const std::string &definition)> SelectFirstTag;
};
TLabelSheetHooks &LabelSheetHooks();

struct TLabelSheetState {
  // "Show Border Around Tags" of the last first-tag dialog; off until one ran.
  bool ShowBorders = false;
};
TLabelSheetState &LabelSheet();
void ResetLabelSheet();

// Asks for the first tag to print (the slot; without a window the definition
// comes back unchanged). Blank: the user cancelled the print.
std::string LblSelectFirstTag(const std::string &definition);

// ---- The designer's screen pixels ----

// A length of the display unit (millimetres or inches) in screen pixels.
int PrintUnitsToPixels(double value, bool mm, int ppi);
// Screen pixels in the display unit, two decimals ("1.00").
std::string PrintPixelsToUnitText(double pixels, bool mm, int ppi);
// A length typed in the display unit as screen pixels, kept to two decimals.
double PrintUnitTextToPixels(std::string_view text, bool mm, int ppi);
// The pointer's readout: "X: 1.00    Y: 0.50".
std::string PrintPositionText(int x, int y, bool mm, int ppi);
