#include "core/text/update_check.h"

#include "core/text/run_log.h"

// No update download runs yet in this build, so nothing holds the exit.
bool WebUpdateCanClose() { return true; }

void WebTimerCheckForUpdate() { LogLine("> WebTimerCheckForUpdate"); }
