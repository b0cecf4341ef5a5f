#include "core/commands/print_entry.h"

#include <string>

#include "core/storage/list_cellar.h"
#include "core/text/message_boxes.h"
#include "core/text/run_log.h"

void DoPrintShowSelectedTags(TListCellar &records) {
  const int count = records.Count() > 0 ? records.Count() - 1 : 0;
  LogLine("DoPrintShowSelectedTags: " + std::to_string(count) + " records: not built yet");
  ConfirmMessage("Printing tags is not built yet in this version of Vintrova.");
}
