#pragma once
// The desktop's secret store: passwords the program must give back in clear
// (the web cellar account's, which the server needs) are kept there rather
// than in a file. It is the freedesktop Secret Service (GNOME Keyring,
// KeePassXC) or KWallet, reached through QtKeychain over the session bus.
//
// A headless machine, a CI runner or a session without a keyring daemon has
// none: every call then answers NoService at once, without waiting, and the
// caller keeps the secret its own way. A call never waits longer than
// kSecretStoreWaitMs (a keyring may ask its user to unlock it first).
// Call from a thread that may run a local event loop (the user-interface
// thread); the values are bytes, kept exactly.

#include <string>

enum class TSecretStatus {
  Ok,
  NotFound,   // the store runs but holds no secret of that name
  NoService,  // no secret store runs in this session
  Failed,     // the store refused or did not answer in time
};

// The longest a read, write or deletion waits for the store's answer.
inline constexpr int kSecretStoreWaitMs = 20000;

// True when a secret store runs (or starts on demand) in this session. Looked
// up on the session bus once and remembered; each question to the bus is
// bounded to a second.
bool SecretStoreAvailable();
// The secret of that name, under the program's own service name.
TSecretStatus SecretStoreRead(const std::string &name, std::string &value);
TSecretStatus SecretStoreWrite(const std::string &name, const std::string &value);
// Removes the secret; NotFound when there was none.
TSecretStatus SecretStoreDelete(const std::string &name);
// Looks for the store again on the next call (a new session; tests).
void SecretStoreForget();
