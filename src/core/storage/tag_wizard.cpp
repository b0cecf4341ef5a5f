#include "core/storage/tag_wizard.h"

#include "core/text/run_log.h"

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
