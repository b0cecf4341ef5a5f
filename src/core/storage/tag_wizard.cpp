#include "core/storage/tag_wizard.h"

#include <utility>

#include "core/storage/rule_csv.h"
#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/run_log.h"

namespace {
constexpr const char *kTempTagReportName = "_temp_1_Record_Report_";
constexpr const char *kTagReportType = "Report Wine Tags";
constexpr const char *kTagPrintOptions = "NNNNNYY";
constexpr const char *kWizardNotBuilt =
    "The Tag and Rack Wizard is not built yet in this version of Vintrova, so a bottle "
    "cannot be chosen from its rack here.";
}  // namespace

bool TagEditTags(TCellar &record, const std::string &prompt, int bottlesToPlace,
                 const std::string &message) {
  (void)record;
  // Without the wizard's window, added bottles stay untagged and the command
  // goes on; adding none places nothing. Choosing a bottle cannot be done, so
  // the user hears why and the command ends as after a Cancel.
  const bool placing = bottlesToPlace > 0 || message == kTagWizardAddMessage;
  LogLine(std::string("TagEditTags: ") + (placing ? "bottles left untagged" : "cancelled") + " (" +
          prompt + ", " + std::to_string(bottlesToPlace) + " bottles) " + message);
  if (!placing) ConfirmMessage(kWizardNotBuilt);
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
