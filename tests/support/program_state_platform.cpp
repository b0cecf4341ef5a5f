// The platform's own state: a write failure or observer a test installed.

#include "platform/atomic_file.h"
#include "support/program_state.h"

void testsupport::ResetPlatformState() {
  AtomicWriteInjectFailureAfter(-1);
  AtomicWriteObserveFirstByte(nullptr);
}
