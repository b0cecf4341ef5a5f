#include "core/text/update_check.h"

// No update download runs yet in this build, so nothing holds the exit.
bool WebUpdateCanClose() { return true; }
