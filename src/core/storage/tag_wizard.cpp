/*
 * Hands out bottle tags for the wizard's wine and builds the report line that prints them.
 * TagWizard holds the one shared state, and TagCopySettings has to fill its tag settings before
 * DoAllocateTags reads them. DoAllocateTags changes the working record and leaves the tag to go on
 * from in TagNext, which lets TagAllocateTags run it again after a refusal. TagMakeTagPrintReport
 * stands apart from that state and reads the settings directly.
 */
#include "core/storage/tag_wizard.h"

#include <utility>

#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/storage/rule_csv.h"
#include "core/storage/tag_numbers.h"
#include "core/text/csv_codec.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/number_routines.h"
#include "core/text/run_log.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"

namespace {
constexpr const char *kTempTagReportName = "_temp_1_Record_Report_";
constexpr const char *kTagReportType = "Report Wine Tags";
constexpr const char *kTagPrintOptions = "NNNNNYY";
// The number part of a tag handed out: its last four characters.
constexpr int kTagNumberDigits = 4;

// The candidate in the form tags are handed out in: its last four characters
// read as a number of four digits, what stands before them kept.
std::string normalisedTag(const std::string &candidate) {
  // Example: "AB0042" is cut at 2, so "AB" is kept while "0042" is read as 42 and padded back to
  // "0042".
  const size_t cut = candidate.size() > kTagNumberDigits ? candidate.size() - kTagNumberDigits : 0;
  const int number = StrToIntTolerant(StrKeepNumeric(candidate.substr(cut)));
  std::string digits = StrZeroPad(number, kTagNumberDigits);
  digits = digits.substr(digits.size() - kTagNumberDigits);
  return StrProperCase(trimmed(candidate.substr(0, cut) + digits));
}

}  // namespace

TTagWizardState &TagWizard() {
  static TTagWizardState state;
  return state;
}

void ResetTagWizard() { TagWizard() = TTagWizardState(); }

void TagCopySettings() {
  const TIniGlobals &ini = Ini();
  TTagWizardState &w = TagWizard();
  w.TagEnable = ini.inisTagEnable;
  w.TagPerBottle = ini.inisTagPerBottle;
  w.TagNext = ini.inisTagNext;
  w.TagLast = ini.inisTagLast;
  w.RackAllocation = ini.inisRackAllocation;
  w.RackAllocationName = ini.inisRackAllocationName;
  w.ShowHints = ini.inisRackShowHint != "N";
}

bool DoAllocateTags(bool fromButton, bool firstPass) {
  TTagWizardState &w = TagWizard();
  TCellar &record = w.Record;
  MainHourglassOn();
  std::string candidate = AnsiUpperCase(w.TagNext);
  TagBuildTagList({});
  const TStringList &used = CellarTagList().Tags;
  if (!trimBlanks(candidate).empty()) {
    for (;;) {
      const int at = used.IndexOf(candidate);
      if (at <= 0) break;
      const std::string next = TagNextTag(candidate);
      // Should TagNextTag answer the same tag again, the search would otherwise never end.
      if (next == candidate) break;
      candidate = next;
    }
  }
  if (candidate == kTagNoneLeft) {
    if (fromButton)
      ConfirmError(
          "No tags left to assign - go to Tag and Racks Setup and set \"Next Tag "
          "Number\"");
    // This early exit has to turn the hourglass off itself. It answers true although nothing was
    // handed out: no tag was refused, so TagAllocateTags does not try again.
    MainHourglassOff();
    return true;
  }
  int firstBlank = -1;
  // Counting down leaves the lowest untagged bottle in firstBlank. A bottle holding the none-left
  // marker is blanked first, so it counts as untagged.
  for (int b = record.Data.nwStock - 1; b >= 0; --b) {
    if (CellarBottleTag(record, b) == kTagNoneLeft) CellarSetField(record, xID2005TagN, b, "");
    if (trimBlanks(CellarBottleTag(record, b)).empty()) firstBlank = b;
  }
  candidate = normalisedTag(candidate);
  // Without an untagged bottle the loop below has nothing to do. With a stock of 6 it otherwise
  // looks at 6 bottles when tags are per bottle, and at bottle 0 alone when they are not.
  const int considered = firstBlank < 0 ? 0 : w.TagPerBottle == "Y" ? record.Data.nwStock : 1;
  bool anySelected = false;
  for (int b = 0; b < record.Data.nwStock; ++b)
    anySelected = anySelected || StrListGet(b, w.BottleSelection) == "Y";
  bool refused = false;
  for (int b = 0; b < considered && !refused && candidate != kTagNoneLeft; ++b) {
    if (!trimBlanks(CellarBottleTag(record, b)).empty()) continue;
    if (anySelected && StrListGet(b, w.BottleSelection) != "Y") continue;
    const std::string suffix = firstPass ? " was already in this cellar and has been skipped" : "";
    if (!TagSetBottleTag({}, record, b, candidate, suffix)) {
      refused = true;
      break;
    }
    // The tag is now the wine's own: the cellar's tag list holds it, and it
    // must not count against the bottle that has it.
    TagWizardRecordTags().Add(candidate);
    // A blank last tag sets no limit. Once the last tag is given, the marker ends the loop and is
    // stored in TagNext, so the next run stops at the none-left check.
    if (!trimBlanks(w.TagLast).empty() && AnsiSameText(w.TagLast, candidate)) {
      candidate = std::string(kTagNoneLeft);
    } else {
      candidate = TagNextTag(candidate);
    }
  }
  w.TagNext = candidate;
  MainHourglassOff();
  return !refused;
}

void TagAllocateTags(bool fromButton) {
  if (DoAllocateTags(fromButton, true)) return;
  // A stock of 6 allows seven quiet runs after the first. Bottles tagged by an earlier run are
  // passed over, so each run carries on from there.
  const int tries = TagWizard().Record.Data.nwStock + 1;
  for (int i = 0; i < tries; ++i)
    if (DoAllocateTags(fromButton, false)) return;
}

int &TagWizardSavedRecord() {
  static int record = 0;
  return record;
}

std::string TagMakeTagPrintReport(bool printable, const std::string &name) {
  const TIniGlobals &ini = Ini();
  std::string line =
      printable ? ini.inisTagDefaultFieldsPrintable : ini.inisTagDefaultFieldsAdhesive;
  // Positions missing from this list, such as report items 2 and 4, keep what the default template
  // holds.
  const std::pair<int, std::string> items[] = {
      {0, name.empty() ? kTempTagReportName : name},
      {1, "Y"},
      {2, ""},
      {3, ""},
      {4, ""},
      {6, "---"},
      {kRuleCsvReportBase + 0, kTagReportType},
      {kRuleCsvReportBase + 1, ""},
      {kRuleCsvReportBase + 3, kTagPrintOptions},
      {kRuleCsvReportBase + 5, ""},
  };
  for (const auto &[index, value] : items) line = RuleCsvSetItem(index, line, value);
  return line;
}
