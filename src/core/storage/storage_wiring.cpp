#include "core/storage/storage_wiring.h"

#include "core/model/cellar_field_access.h"
#include "core/storage/undo.h"
#include "core/storage/winery_file.h"

void InstallStorageHooks() {
  CellarFieldAccessInstallListRecordReaders();
  InstallUndoHooks();
  IOCellarInstallWineryHooks();
}
