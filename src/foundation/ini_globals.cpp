/*
 * Creates the settings on first use; resetting overwrites them in place, so references stay valid.
 */
#include "foundation/ini_globals.h"

namespace {
TIniGlobals &instance() {
  static TIniGlobals globals;
  return globals;
}
}  // namespace

TIniGlobals &Ini() { return instance(); }

void ResetIniGlobals() { instance() = TIniGlobals(); }
