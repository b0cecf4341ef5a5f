#pragma once
// Zip packages through libzip. Unpacking refuses any entry whose name is an
// absolute path or holds a ".." component, so an archive can never write
// outside its target folder.

#include <string>
#include <vector>

struct TZipEntry {
  std::string name;  // as stored, "/" separated; a folder ends in "/"
  std::string data;  // empty for a folder
};

// Unpacks every entry (or those whose file name matches the wildcard filter, when
// it is not blank) into targetFolder, creating it and the entries' folders.
// False with a reason in error when the archive cannot be opened, an entry is
// refused, or a file cannot be written; entries written before stay.
bool ZipExtractAll(const std::string &zipPath, const std::string &targetFolder,
                   const std::string &filter = {}, std::string *error = nullptr);

// Writes a new archive at zipPath holding the entries (replacing any file there).
bool ZipCreate(const std::string &zipPath, const std::vector<TZipEntry> &entries,
               std::string *error = nullptr);

// Packs every file under sourceFolder, named relative to it, into zipPath.
bool ZipCreateFromFolder(const std::string &zipPath, const std::string &sourceFolder,
                         std::string *error = nullptr);

// The names of the entries of an archive; false when it cannot be read.
bool ZipListEntries(const std::string &zipPath, std::vector<std::string> &names,
                    std::string *error = nullptr);

// True when the entry name is safe to unpack: relative, no ".." component.
bool ZipIsSafeEntryName(const std::string &name);
