#include "core/storage/read_only_refusals.h"

#include <string>

#include "core/storage/cellar_store.h"
#include "core/text/message_boxes.h"

namespace {

const char *const kReadOnlyAdvice =
    "To make modifications please clear the Read-only password on the Preferences page";

}  // namespace

bool MainRefuseIfReadOnlyMode() {
  if (!IOCellarIsGlobalReadOnly()) return false;
  ConfirmMessage(std::string("Sorry, Currently operating in Read-Only mode.\r\n\r\n") +
                 kReadOnlyAdvice);
  return true;
}

bool MainRefuseIfReadOnly() {
  if (MainRefuseIfReadOnlyMode()) return true;
  if (!IOCellarIsReadOnly()) return false;
  ConfirmMessage(std::string("Sorry, This Cellar is Read-Only.\r\n\r\n") + kReadOnlyAdvice);
  return true;
}
