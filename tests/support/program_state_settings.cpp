// The settings keep their values in the text core's settings object, reset
// there; the configuration pass keeps only the update check the program
// installs.

#include "support/program_state.h"

#include "core/settings/ini_config.h"

void testsupport::ResetSettingsState() { IniSetUpdateDueCheck(nullptr); }
