// Imports any bytes as a comma-separated file, a tab-separated file and a
// backup restored section by section, quietly, into a cellar list: the import
// must never crash, hang or leak, and must always give back the store's
// save/sort semaphore and its import flag.
//
//   import_fuzz tests/data/storage/fuzz

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/commands/list_cellar_import.h"
#include "core/model/field_ids.h"
#include "core/model/rack_read.h"
#include "core/settings/ini_config.h"
#include "core/storage/cellar_store.h"
#include "core/storage/list_cellar.h"
#include "core/storage/winery_file.h"
#include "core/text/ini_globals.h"
#include "core/text/run_log.h"
#include "fuzz_home.h"

namespace {

std::string importPath;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  const std::string dir = FuzzPrepareHome("import_fuzz");
  IniInitialiseIDLists();
  importPath = dir + "Import.csv";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::FILE *file = std::fopen(importPath.c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  const std::string_view modes[] = {kImportModeCSV, kImportModeTab, kImportModeRestoreCSV};
  for (std::string_view mode : modes) {
    TListCellar list;
    // Every section and the merge and guide match as well; the configuration
    // is never written while the settings are not installed.
    list.ImportFromFile(importPath, mode, "YYYYYYYYYYY", "", 0, true);
    if (list.Count() > kCellarMaxWines + 1) std::abort();
    if (CellarSaveOrSortSemaphoreBusy() || CellarStore().IOCellarImportRunning) std::abort();
  }
  // What a restore replaced is not what is being tested; keep it from growing.
  CellarRackList().Clear();
  Ini().inisRuleList.Clear();
  Ini().inisReportList.Clear();
  Ini().inisBackupList.Clear();
  WineryState().WineryList.Clear();
  IniDefaultUserFields();
  runlog::Reset();
  return 0;
}
