#include "core/storage/storage_wiring.h"

#include "core/storage/tag_numbers.h"
#include "core/storage/undo.h"
#include "core/storage/winery_file.h"

void InstallStorageHooks() {
  InstallUndoHooks();
  IOCellarInstallWineryHooks();
  // The drop-down rebuild refills the Cellar page's tag list of the open cellar.
  DropDownHooks().fillTagDropDown = [] { TagFillTagDropDown({}); };
}
