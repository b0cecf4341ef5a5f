#pragma once
// Connects the storage to the units below it that read the open cellar: the
// record's fields read the winery list, and the hub switches undo off. The
// program's installation runs it; until then those read nothing from the store.

void InstallStorageHooks();
