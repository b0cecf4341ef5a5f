// The program's wiring keeps no state of its own: it fills the slots of the
// layers below, which their own resets empty.

#include "support/program_state.h"

void testsupport::ResetAppState() {}
