#include "ui/main_pending_commands.h"

#include <string>

#include "core/text/message_boxes.h"
#include "core/text/run_log.h"

namespace {

void notBuiltYet(const char *command) {
  LogLine(std::string(command) + ": not built yet");
  ConfirmMessage("Sorry - this command is not built yet in this version of Vintrova.");
}

// A field or wheel event fires many times a minute; a message each time
// would stop the user typing.

}  // namespace

void DoMainWineryMap1Click() { notBuiltYet("DoMainWineryMap1Click"); }


// The wheel logs nothing at all: a line per notch would bury the run log.
