// Opens any bytes as a cellar file: the opening and the record reads must
// never crash, and the file must never be changed by being opened.
//
//   cellar_open_fuzz tests/data/storage/fuzz

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/model/rack_read.h"
#include "core/settings/ini_config.h"
#include "core/storage/cellar_store.h"
#include "core/text/ini_globals.h"
#include "core/text/run_log.h"
#include "fuzz_home.h"
#include "platform/atomic_file.h"

namespace {

std::string cellarPath;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  FuzzPrepareHome("cellar_open_fuzz");
  cellarPath = Ini().sIniCellarFolder + "Fuzz.clr";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string bytes(reinterpret_cast<const char *>(data), size);
  std::FILE *file = std::fopen(cellarPath.c_str(), "wb");
  if (!file) return 0;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  ResetCellarStore();
  CellarRackList().Clear();
  Ini().inisActiveCellar.clear();
  IOCellarEnsureOpen(cellarPath);
  const int count = IOCellarRecordCount();
  for (int n = 0; n <= count + 1; ++n) {
    TCellar record;
    IOCellarReadRecord({}, record, n);
  }
  std::string after;
  ReadWholeFile(cellarPath, after);
  if (after != bytes) std::abort();
  // The run log is not what is being tested; keep it from growing.
  runlog::Reset();
  return 0;
}
