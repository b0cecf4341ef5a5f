/*
 * Turns the length texts of a tag or label definition into tenths of a millimetre, and these into
 * places on a page and device pixels. PrintSheetGeometry reads the unit first and converts the
 * setup's lengths with it, so PlaceOf needs no unit. The designer's conversions go another way,
 * straight between screen pixels and the display unit. The dialog hook and the border choice are
 * single shared objects that keep their values until ResetLabelSheet.
 */
#include "core/commands/print_geometry.h"

#include <algorithm>
#include <cmath>

#include "core/storage/rule_csv.h"
#include "core/text/number_routines.h"
#include "core/text/system_utils.h"

namespace {

// Flat indexes of the setup items a sheet reads (rule_csv.h).
constexpr int kSetupUnits = kRuleCsvSetupBase + 0;
constexpr int kSetupHeight = kRuleCsvSetupBase + 1;
constexpr int kSetupWidth = kRuleCsvSetupBase + 2;
constexpr int kSetupGapHeight = kRuleCsvSetupBase + 3;
constexpr int kSetupGapWidth = kRuleCsvSetupBase + 4;
constexpr int kSetupOffsetTop = kRuleCsvSetupBase + 5;
constexpr int kSetupOffsetLeft = kRuleCsvSetupBase + 6;
constexpr int kSetupColumns = kRuleCsvSetupBase + 7;
constexpr int kSetupRows = kRuleCsvSetupBase + 8;
constexpr int kSetupStartLabel = kRuleCsvSetupBase + 9;

int screenPpi(int ppi) { return ppi > 0 ? ppi : UtilPixelsPerInch(); }

double pixelsPerUnit(bool mm, int ppi) { return mm ? screenPpi(ppi) / kMmPerInch : screenPpi(ppi); }

}  // namespace

bool PrintSheetInMm(std::string_view setupUnits) { return setupUnits == "M"; }

double PrintLengthToTenths(std::string_view text, bool mm) {
  return StrToFloatTolerant(text) * (mm ? kTenthsPerMm : kTenthsPerInch);
}

double PrintPageUnits(double length) { return length; }

double PrintLabelUnits(double length) { return length; }

// The design divided by 254 for reports in inches: its report unit was then
// the inch's own. Here every length is in tenths of a millimetre by now.
int PrintScaleToDevice(double length, int ppi) {
  // At 300 ppi an A4 height of 2970 tenths gives 2970 x 300 / 254 = 3507.9, rounded to 3508
  // pixels.
  return static_cast<int>(std::lround(length * screenPpi(ppi) / kTenthsPerInch));
}

TSheetPlace TSheetGeometry::PlaceOf(int position) const {
  // With 3 columns and 4 rows, position 17 is place 5 of its page (17 mod 12), so column 1 and row
  // 1. A negative position counts as 0. Rows must not be 0, as it divides here.
  const int onPage = std::max(0, position) % PositionsPerPage();
  const int column = onPage / Rows;
  const int row = onPage % Rows;
  return {OffsetLeft + column * (Width + GapWidth), OffsetTop + row * (Height + GapHeight)};
}

TSheetGeometry PrintSheetGeometry(const std::string &definition) {
  const bool mm = PrintSheetInMm(RuleCsvGetItem(kSetupUnits, definition));
  auto length = [&](int index) {
    return PrintLengthToTenths(RuleCsvGetItem(index, definition), mm);
  };
  auto count = [&](int index) {
    return std::max(1, StrToIntTolerant(RuleCsvGetItem(index, definition)));
  };
  TSheetGeometry sheet;
  sheet.Height = length(kSetupHeight);
  sheet.Width = length(kSetupWidth);
  sheet.GapHeight = length(kSetupGapHeight);
  sheet.GapWidth = length(kSetupGapWidth);
  sheet.OffsetTop = length(kSetupOffsetTop);
  sheet.OffsetLeft = length(kSetupOffsetLeft);
  sheet.Columns = count(kSetupColumns);
  sheet.Rows = count(kSetupRows);
  // The start may lie beyond one page; PlaceOf wraps it.
  sheet.StartLabel = std::max(0, StrToIntTolerant(RuleCsvGetItem(kSetupStartLabel, definition)));
  return sheet;
}

TLabelSheetHooks &LabelSheetHooks() {
  static TLabelSheetHooks hooks;
  return hooks;
}

TLabelSheetState &LabelSheet() {
  static TLabelSheetState state;
  return state;
}

void ResetLabelSheet() {
  LabelSheet() = TLabelSheetState{};
  LabelSheetHooks() = TLabelSheetHooks{};
}

std::string LblSelectFirstTag(const std::string &definition) {
  const auto &select = LabelSheetHooks().SelectFirstTag;
  return select ? select(definition) : definition;
}

int PrintUnitsToPixels(double value, bool mm, int ppi) {
  return static_cast<int>(std::lround(value * pixelsPerUnit(mm, ppi)));
}

std::string PrintPixelsToUnitText(double pixels, bool mm, int ppi) {
  return StrFromFloatDecimals(2, pixels / pixelsPerUnit(mm, ppi));
}

double PrintUnitTextToPixels(std::string_view text, bool mm, int ppi) {
  // 1 mm at 96 ppi is 3.7795 pixels, kept as 3.78. Rounded to 4 whole pixels it would read back as
  // 1.06 mm.
  return std::round(StrToFloatTolerant(text) * pixelsPerUnit(mm, ppi) * 100.0) / 100.0;
}

std::string PrintPositionText(int x, int y, bool mm, int ppi) {
  return "X: " + PrintPixelsToUnitText(x, mm, ppi) + "    Y: " + PrintPixelsToUnitText(y, mm, ppi);
}
