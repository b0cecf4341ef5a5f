// Writes the wine guide of a readable description (data/guide/sample_guide.txt)
// into a reference folder, every file byte for byte in the guide's formats. The
// build runs it before it packs "Ref", so the shipped guide always comes from
// the description.
//
//   make_guide <description> <reference folder>
//   make_guide <description> --fuzz-seeds <folder>
//
// With --fuzz-seeds it writes the seeds of the guide files' fuzz target
// instead: one seed per file of each country, a byte naming the file (its
// place in kRefCountryFileNames) followed by the file's bytes.

#include <QDir>
#include <QFile>
#include <cstdio>
#include <string>

#include "core/guide/guide_description.h"
#include "core/guide/guide_writer.h"

namespace {

bool writeSeeds(const TGuideDescription &guide, const std::string &folder) {
  QDir().mkpath(QString::fromStdString(folder));
  bool ok = true;
  for (const auto &[code, files] : guide.countries) {
    const auto bytes = RefGuideFileBytes(files);
    for (size_t i = 0; i < kRefCountryFileNames.size(); ++i) {
      const auto found = bytes.find(kRefCountryFileNames[i]);
      if (found == bytes.end()) continue;
      const std::string seed = std::string(1, static_cast<char>(i)) + found->second;
      ok = RefWriteFileBytes(folder + "/" + code + "-" + kRefCountryFileNames[i], seed) && ok;
    }
  }
  return ok;
}

}  // namespace

int main(int argc, char **argv) {
  const bool seeds = argc == 4 && std::string(argv[2]) == "--fuzz-seeds";
  if (argc != 3 && !seeds) {
    std::fprintf(stderr, "usage: %s <description> <reference folder>\n", argv[0]);
    std::fprintf(stderr, "       %s <description> --fuzz-seeds <folder>\n", argv[0]);
    return 2;
  }
  QFile file(QString::fromLocal8Bit(argv[1]));
  if (!file.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  TGuideDescription guide;
  std::string error;
  if (!RefReadGuideDescription(file.readAll().toStdString(), guide, error)) {
    std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
    return 1;
  }
  if (seeds) return writeSeeds(guide, argv[3]) ? 0 : 1;
  std::string folder = argv[2];
  if (folder.empty() || folder.back() != '/') folder += '/';
  QDir().mkpath(QString::fromStdString(folder));
  if (!RefWriteGuideDescription(guide, folder)) {
    std::fprintf(stderr, "cannot write the guide into %s\n", folder.c_str());
    return 1;
  }
  return 0;
}
