// Packs one data package: every file under the source folder, named relative to
// it, into the zip file named first on the command line.

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/zip_archive.h"

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <package.zip> <source folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path zipPath(argv[1]);
  std::error_code ec;
  std::filesystem::create_directories(zipPath.parent_path(), ec);
  std::string error;
  if (!ZipCreateFromFolder(zipPath.string(), argv[2], &error)) {
    std::fprintf(stderr, "cannot pack %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  return 0;
}
