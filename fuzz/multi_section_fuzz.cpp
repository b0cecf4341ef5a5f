// Reads any bytes as a multi-section file with every reader option, and checks
// that a list written back and read again keeps its name and its lines.
//
//   multi_section_fuzz tests/data/storage/fuzz

#include <QCoreApplication>
#include <QTemporaryDir>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/storage/multi_section_file.h"
#include "core/text/ini_globals.h"

namespace {

std::unique_ptr<QTemporaryDir> home;
std::string inputPath;
std::string outputPath;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  static int argc = 1;
  static char name[] = "multi_section_fuzz";
  static char *argv[] = {name, nullptr};
  new QCoreApplication(argc, argv);
  home = std::make_unique<QTemporaryDir>();
  const std::string dir = home->path().toStdString() + "/";
  Ini().TEMP_DIR = dir;
  inputPath = dir + "input.clr";
  outputPath = dir + "output.clr";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::FILE *file = std::fopen(inputPath.c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);

  std::array<std::string, 8> names;
  std::array<TStringList, 8> lists;
  std::array<TFileSection, 8> sections{};
  for (size_t i = 0; i < sections.size(); ++i) sections[i] = {&names[i], &lists[i]};
  std::string trailerName = "Config", trailer, header;
  TStr8ListsLoadOptions options;
  options.entityGuard = size % 2 == 0;
  options.skipEmpty = size % 3 == 0;
  options.plainForm = size % 5 < 2;
  options.returnHeader = true;
  Str8ListsLoadFromFile(inputPath, sections, &trailerName, &trailer, options, &header);
  // Read in the plain form, a line holds printable characters only: a stray
  // byte is in it as its entity.
  if (options.plainForm) {
    for (const TStringList &list : lists)
      for (const std::string &line : list)
        for (const char c : line)
          if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 127)
            std::abort();
  }

  // Whatever was read, written back as one list, reads back as as many lines
  // under the same name: no line can end a section or split in two.
  TStringList original = lists[0];
  if (!StrListSaveToFile(outputPath, original, "Fuzz")) std::abort();
  std::string name;
  TStringList back;
  StrListLoadFromFile(outputPath, name, back);
  if (name != "Fuzz" || back.Count() != original.Count()) std::abort();
  return 0;
}
