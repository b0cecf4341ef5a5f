/*
 * Passes the commands' requests for the print dialog on to the window through one shared hook
 * object; while nothing has filled the hook, a request is logged and goes no further.
 */
#include "core/commands/print_entry.h"

#include "core/commands/print_logic.h"
#include "core/storage/list_cellar.h"
#include "core/text/run_log.h"

TPrintHooks &PrintHooks() {
  static TPrintHooks hooks;
  return hooks;
}

namespace {

void showDialog(const std::string &name, TListCellar *records) {
  LogLine("Print dialog: " + (name.empty() ? std::string("(last report)") : name));
  if (PrintHooks().ShowPrintDialog) PrintHooks().ShowPrintDialog(name, records);
}

}  // namespace

void DoPrintShowSelectedTags(TListCellar &records) { showDialog(kPrintSelectedTags, &records); }

void DoPrintShowPrintDialogFor(const std::string &name) { showDialog(name, nullptr); }
