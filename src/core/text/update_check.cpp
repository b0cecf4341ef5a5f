#include "core/text/update_check.h"

// The program downloads no update itself (the check only points the user at
// the download page), so nothing holds the exit.
bool WebUpdateCanClose() { return true; }
