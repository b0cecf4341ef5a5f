/*
 * Reads or replaces one item of a comma-separated definition line whose items can themselves be
 * joined lists. Reading unwraps only the levels the index needs; writing unwraps main line, report
 * part and setup, then joins them again from the innermost outwards.
 */
#include "core/storage/rule_csv.h"

#include "core/text/csv_codec.h"
#include "platform/string_list.h"

namespace {

constexpr int kMainItems = 8;
constexpr int kReportItems = 6;
constexpr int kSetupItems = 13;
constexpr int kReportPart = 7;
constexpr int kSetupPart = 1;
// Main items that hold nested lists of their own (filter, event, action).
constexpr int kNestedMainItems[] = {2, 3, 4};

// Only lengthens: items beyond the count survive a rewrite.
void padTo(TStringList &list, int count) {
  while (list.Count() < count) list.Add("");
}

bool inRange(int index, int base, int count) { return index >= base && index < base + count; }

}  // namespace

std::string RuleCsvGetItem(int index, std::string_view line) {
  const TStringList main = CsvSplit(line);
  if (inRange(index, kRuleCsvReportBase, kReportItems) ||
      inRange(index, kRuleCsvSetupBase, kSetupItems - 2)) {
    const TStringList report = CsvSplit(StrListItem(kReportPart, main));
    if (index < kRuleCsvSetupBase) return StrListItem(index - kRuleCsvReportBase, report);
    // Index 25 reads main item 7, its item 1, then item 5 of that.
    const TStringList setup = CsvSplit(StrListItem(kSetupPart, report));
    return StrListItem(index - kRuleCsvSetupBase, setup);
  }
  return StrListItem(index, main);
}

std::string RuleCsvSetItem(int index, std::string_view line, std::string_view value) {
  TStringList main = CsvSplit(line);
  // Padding must come before the indexed access below, since a short line may lack the report
  // part.
  padTo(main, kMainItems);
  TStringList report = CsvSplit(main[kReportPart]);
  padTo(report, kReportItems);
  TStringList setup = CsvSplit(report[kSetupPart]);
  padTo(setup, kSetupItems);

  const bool setsMain = inRange(index, 0, kMainItems);
  const bool setsReport = inRange(index, kRuleCsvReportBase, kReportItems);
  // The last two of the 13 setup items have no index of their own; they change only with the whole
  // setup or report.
  const bool setsSetup = inRange(index, kRuleCsvSetupBase, kSetupItems - 2);
  if (setsSetup) setup[index - kRuleCsvSetupBase] = std::string(value);

  // The setup written back into the report part would undo a value given
  // for the whole setup (index 11): that value stays as it is.
  if (index != kRuleCsvReportBase + kSetupPart) report[kSetupPart] = CsvJoin(setup);
  if (setsReport) report[index - kRuleCsvReportBase] = std::string(value);

  // Splits one level only, so a list inside an item stays one text.
  for (const int item : kNestedMainItems)
    if (item != index) main[item] = CsvJoin(CsvSplit(main[item]));
  if (index != kReportPart) main[kReportPart] = CsvJoin(report);
  if (setsMain) main[index] = std::string(value);
  return CsvJoin(main);
}
