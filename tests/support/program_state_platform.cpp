// The platform's own state: a write failure a test injected.

#include "platform/atomic_file.h"
#include "support/program_state.h"

void testsupport::ResetPlatformState() { AtomicWriteInjectFailureAfter(-1); }
