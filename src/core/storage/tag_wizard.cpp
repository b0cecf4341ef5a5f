#include "core/storage/tag_wizard.h"

#include <utility>

#include "core/storage/rule_csv.h"
#include "core/text/ini_globals.h"
#include "core/text/run_log.h"

namespace {
constexpr const char *kTempTagReportName = "_temp_1_Record_Report_";
constexpr const char *kTagReportType = "Report Wine Tags";
constexpr const char *kTagPrintOptions = "NNNNNYY";
}  // namespace

bool TagEditTags(TCellar &record, const std::string &prompt, int bottlesToPlace,
                 const std::string &message) {
  (void)record;
  // Without the wizard's window, new bottles stay untagged and the command
  // goes on; choosing a bottle to take out cannot be done, so that is a Cancel.
  const bool placing = bottlesToPlace > 0;
  LogLine(std::string("TagEditTags: ") + (placing ? "bottles left untagged" : "cancelled") + " (" +
          prompt + ", " + std::to_string(bottlesToPlace) + " bottles) " + message);
  return placing;
}

int &TagWizardSavedRecord() {
  static int record = 0;
  return record;
}

std::string TagMakeTagPrintReport(bool printable, const std::string &name) {
  const TIniGlobals &ini = Ini();
  std::string line =
      printable ? ini.inisTagDefaultFieldsPrintable : ini.inisTagDefaultFieldsAdhesive;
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
