// The program-wide state of the core, from the settings up.

#include "core/text/ini_globals.h"
#include "support/test_support.h"

void testsupport::ResetProgramState() { ResetIniGlobals(); }
