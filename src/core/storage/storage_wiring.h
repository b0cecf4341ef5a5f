#pragma once
// Connects the storage to the units below it that read the open cellar: the
// record's fields read the winery list, and the hub switches undo off; and the
// store's units to the web layer built after them (the web cellar's lock and
// transfers, its stamps, the upload of its transaction log). The program's
// installation runs it; until then those read nothing from the store.

void InstallStorageHooks();
