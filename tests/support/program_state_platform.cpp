// The platform keeps no program-wide state of its own.

#include "support/test_support.h"

void testsupport::ResetProgramState() {}
