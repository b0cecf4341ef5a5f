/*
 * Builds the single settings object on first use and hands out references to it; a reset assigns
 * over it in place, so those references stay valid.
 */
#include "core/text/ini_globals.h"

namespace {
TIniGlobals &instance() {
  static TIniGlobals globals;
  return globals;
}
}  // namespace

TIniGlobals &Ini() { return instance(); }

// Also empties the user field lists; IniDefaultUserFields is not run here.
void ResetIniGlobals() { instance() = TIniGlobals(); }

void IniDefaultUserFields() {
  TIniGlobals &g = Ini();
  g.inisUserFieldNames = {"Location",     "Bottle Size",   "User Field 3", "User Field 4",
                          "User Field 5", "User Field 6",  "User Field 7", "User Field 8",
                          "User Field 9", "User Field 10", "User Notes 1", "User Notes 2"};
  // Matched to the names by position: the second, "Bottle Size", gets "750 ml". Keep both lists at
  // twelve entries.
  g.inisUserFieldDefaults = {"", "750 ml", "", "", "", "", "", "", "", "", "", ""};
}
