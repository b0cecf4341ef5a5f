#include "core/storage/tag_wizard.h"

#include "core/text/run_log.h"

bool TagEditTags(TCellar &record, const std::string &prompt, int bottlesToPlace,
                 const std::string &message) {
  (void)record;
  LogLine("TagEditTags: cancelled (" + prompt + ", " + std::to_string(bottlesToPlace) +
          " bottles) " + message);
  return false;
}

int &TagWizardSavedRecord() {
  static int record = 0;
  return record;
}
