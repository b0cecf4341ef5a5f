/*
 * Turns the selected rows into a list of records to print and a tag report definition, keeps both
 * in one shared state and opens the print dialog. The definition is also put where the reports
 * dialog and the rule dialog look for it, so this has to happen before the dialog is shown.
 */
#include "core/commands/tag_print.h"

#include "core/commands/print_entry.h"
#include "core/commands/rule_dialog_logic.h"
#include "core/storage/rule_csv.h"
#include "core/storage/tag_wizard.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/run_log.h"

namespace {

constexpr std::string_view kNoDetails = "*";

// Every record of the list into the target, each keeping its record number.
void copyRecords(TListCellar &list, TListCellar &target) {
  target.Clear();
  for (int a = 1; a < list.Count(); ++a) target.Add(*list.SelectRecord(a), 0, kNoDetails);
}

}  // namespace

TTagPrintState &TagPrintState() {
  static TTagPrintState state;
  return state;
}

void ResetTagPrintState() {
  TagPrintState().Records.Clear();
  TagPrintState().Definition.clear();
}

void MainPrintTagsForSelected(const TRowSelection &selection) {
  if (selection.empty()) return;
  const TIniGlobals &ini = Ini();
  TTagPrintState &state = TagPrintState();
  MainHourglassOn();
  TListCellar chosen;
  MainCollectSelectedRecords(selection, chosen);
  // Any setting but "N" prints one tag per bottle; with "N" the chosen records are copied as they
  // are, one tag each.
  if (ini.inisTagPerBottle != "N")
    chosen.ExpandBottleListTo(state.Records);
  else
    copyRecords(chosen, state.Records);
  state.Definition = TagMakeTagPrintReport(ini.inisPrintTagsByDefault != "N", "");
  // The reports dialog opened from the print dialog shows this tag report.
  RuleCurrentCsv() = state.Definition;
  RuleDialogState().ReportSetupText = RuleCsvGetItem(kRuleCsvReportBase + 1, state.Definition);
  LogLine("MainPrintTagsForSelected: " + state.Definition);
  MainHourglassOff();
  // The print dialog gets a list of its own, apart from the shared Records.
  TListCellar handed;
  copyRecords(state.Records, handed);
  DoPrintShowSelectedTags(handed);
}
