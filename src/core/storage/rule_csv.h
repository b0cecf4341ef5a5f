#pragma once
// One item of a rule or report definition line by a single flat index, for
// the routines that read or change a line without holding it in a
// TRuleOrReport: 0..7 the main items, 10..15 the items of the report part
// (main item 7) and 20..30 the items of its setup (report item 1).

#include <string>
#include <string_view>

inline constexpr int kRuleCsvReportBase = 10;
inline constexpr int kRuleCsvSetupBase = 20;

// The item; any index outside 10..15 and 20..30 reads the main item of that
// number, blank beyond the line.
std::string RuleCsvGetItem(int index, std::string_view line);
// The line with the item set. The line is padded to 8 main items, its report
// part to 6 items and the setup to 13, and every nested item is written back
// in its joined form, except the item set, which keeps the value as given.
// An index outside 0..7, 10..15 and 20..30 sets nothing.
std::string RuleCsvSetItem(int index, std::string_view line, std::string_view value);
