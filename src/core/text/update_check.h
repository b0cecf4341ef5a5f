#pragma once
// What the hub asks of the program-update check at exit.

// At exit: while an update download runs, asks whether to abort it; false keeps
// the program open.
bool WebUpdateCanClose();
