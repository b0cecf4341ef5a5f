#include "core/storage/storage_wiring.h"

#include "core/storage/undo.h"
#include "core/storage/winery_file.h"

void InstallStorageHooks() {
  InstallUndoHooks();
  IOCellarInstallWineryHooks();
}
