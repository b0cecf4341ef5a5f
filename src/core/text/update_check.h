#pragma once
// The program-update check.

// At exit: while an update download runs, asks whether to abort it; false keeps
// the program open.
bool WebUpdateCanClose();
