#include "core/commands/info_contribute.h"

#include "core/text/run_log.h"

void MainInfoContribute() { LogLine("> MainInfoContribute"); }
