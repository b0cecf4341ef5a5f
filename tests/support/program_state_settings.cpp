// The settings keep their values in the text core's settings object, reset
// there; the configuration pass keeps nothing between runs.

#include "support/program_state.h"

void testsupport::ResetSettingsState() {}
