#pragma once
// The program-update check.

// At exit: while an update download runs, asks whether to abort it; false keeps
// the program open.
bool WebUpdateCanClose();
// The scheduler's automatic check, run once shortly after start-up. The check
// itself is not built yet: the entry is logged and nothing is fetched.
void WebTimerCheckForUpdate();
