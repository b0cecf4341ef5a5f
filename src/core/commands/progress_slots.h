#pragma once
// Puts the main window's progress bar (core/text/main_progress.h) into the
// progress slots of the store, the sort, the opening, the import, the value
// recomputation and the update from the guide, each with its job number.
void InstallProgressSlots();
