// The platform's own state: a write failure or observer a test installed, and
// the secret store found (or not) on the session bus.

#include "platform/atomic_file.h"
#include "platform/secret_store.h"
#include "support/program_state.h"

void testsupport::ResetPlatformState() {
  AtomicWriteInjectFailureAfter(-1);
  AtomicWriteObserveFirstByte(nullptr);
  SecretStoreForget();
}
