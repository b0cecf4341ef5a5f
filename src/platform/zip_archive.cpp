/*
 * Wraps libzip for listing, unpacking and building zip files. Archives are held by ArchivePtr,
 * whose deleter discards pending changes, so an early return neither leaks nor leaves a half-built
 * archive. Unpacking checks an entry's name, applies the filter, reads the entry whole into memory
 * and then writes it out. Packing a folder gathers sorted files into entries and hands them to
 * ZipCreate, where the disk is not touched until zip_close. Failures return false and put a reason
 * in the optional error string.
 */
#include "platform/zip_archive.h"

#include <fnmatch.h>
#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Discards rather than closes: zip_close would commit changes, which must not happen on an error
// path. ZipCreate therefore calls zip_close itself and then releases the pointer.
struct ArchiveCloser {
  void operator()(zip_t *archive) const { zip_discard(archive); }
};
using ArchivePtr = std::unique_ptr<zip_t, ArchiveCloser>;

struct EntryCloser {
  void operator()(zip_file_t *file) const { zip_fclose(file); }
};
using EntryPtr = std::unique_ptr<zip_file_t, EntryCloser>;

// A null error means the caller wants no reason.
void setError(std::string *error, const std::string &text) {
  if (error) *error = text;
}

// A failed zip_open leaves no archive to ask for its error, just a code. The text is copied into a
// std::string before zip_error_fini, which frees what the error object owns.
std::string openErrorText(int code) {
  zip_error_t err;
  zip_error_init_with_code(&err, code);
  std::string text = zip_error_strerror(&err);
  zip_error_fini(&err);
  return text;
}

ArchivePtr openForReading(const std::string &zipPath, std::string *error) {
  int code = 0;
  // ZIP_CHECKCONS makes libzip compare the archive's headers and refuse an inconsistent file here,
  // before an entry is used.
  zip_t *archive = zip_open(zipPath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (!archive) setError(error, zipPath + ": " + openErrorText(code));
  return ArchivePtr(archive);
}

// Archives made on Windows may separate folders with "\".
std::string withForwardSlashes(std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  return name;
}

// Tests the last path component alone, ignoring case: "cfg/App.INI" gives "App.INI" and matches
// "*.ini". Trailing slashes go first, so the folder "a/b/" is tested as "b". A folder that fails
// the filter does not hold back the files below it, which are tested by their own names.
bool matchesFilter(const std::string &name, const std::string &filter) {
  if (filter.empty()) return true;
  std::string leaf = name;
  while (!leaf.empty() && leaf.back() == '/') leaf.pop_back();
  const size_t slash = leaf.rfind('/');
  if (slash != std::string::npos) leaf.erase(0, slash + 1);
  return fnmatch(filter.c_str(), leaf.c_str(), FNM_CASEFOLD) == 0;
}

bool readEntry(zip_t *archive, zip_uint64_t index, std::string &data, std::string *error) {
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(archive, index, 0, &st) != 0) {
    setError(error, zip_strerror(archive));
    return false;
  }
  EntryPtr file(zip_fopen_index(archive, index, 0));
  if (!file) {
    setError(error, zip_strerror(archive));
    return false;
  }
  // From here data is overwritten; on a failure below it may hold part of the entry, so callers
  // must not use it after false.
  data.clear();
  char buffer[64 * 1024];
  for (;;) {
    const zip_int64_t got = zip_fread(file.get(), buffer, sizeof buffer);
    if (got < 0) {
      setError(error, zip_file_strerror(file.get()));
      return false;
    }
    if (got == 0) break;
    data.append(buffer, static_cast<size_t>(got));
  }
  // Catches an entry that ends early or runs long, such as 90 bytes read where 100 are recorded.
  // The size counts only when libzip marks the field as valid.
  if ((st.valid & ZIP_STAT_SIZE) && data.size() != st.size) {
    setError(error, "entry size does not match");
    return false;
  }
  return true;
}

bool writeFile(const fs::path &path, const std::string &data, std::string *error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  // Closed before the test because buffered bytes may fail only when flushed. A failed open or
  // write also leaves the stream in a failed state, so one test covers all three.
  out.close();
  if (!out) {
    setError(error, "cannot write " + path.string());
    return false;
  }
  return true;
}

}  // namespace

bool ZipIsSafeEntryName(const std::string &rawName) {
  const std::string name = withForwardSlashes(rawName);
  if (name.empty() || name.front() == '/') return false;
  // A drive letter ("C:") makes a Windows name absolute.
  if (name.size() >= 2 && name[1] == ':') return false;
  // Compares whole components, so "a/../b" is refused while "a..b" passes. For "a/" the last round
  // starts at name.size() and sees an empty component, which compare accepts.
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

bool ZipListEntries(const std::string &zipPath, std::vector<std::string> &names,
                    std::string *error) {
  // Cleared first, so a failed open leaves an empty list; a failure midway leaves the names read
  // so far. Names keep the separators they were stored with.
  names.clear();
  ArchivePtr archive = openForReading(zipPath, error);
  if (!archive) return false;
  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char *name = zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
    if (!name) {
      setError(error, zip_strerror(archive.get()));
      return false;
    }
    names.emplace_back(name);
  }
  return true;
}

bool ZipExtractAll(const std::string &zipPath, const std::string &targetFolder,
                   const std::string &filter, std::string *error) {
  ArchivePtr archive = openForReading(zipPath, error);
  if (!archive) return false;
  const fs::path target(targetFolder);
  std::error_code ec;
  // The error code is not tested, since what matters is whether a folder stands there afterwards,
  // new or old.
  fs::create_directories(target, ec);
  if (!fs::is_directory(target)) {
    setError(error, "cannot create " + targetFolder);
    return false;
  }
  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    const char *rawName = zip_get_name(archive.get(), index, ZIP_FL_ENC_GUESS);
    if (!rawName) {
      setError(error, zip_strerror(archive.get()));
      return false;
    }
    // Refused before anything is written for it: an absolute name or ".." would
    // let the archive write outside the target folder.
    if (!ZipIsSafeEntryName(rawName)) {
      setError(error, std::string("unsafe entry name ") + rawName);
      return false;
    }
    const std::string name = withForwardSlashes(rawName);
    // Comes after the name check, so a refused name ends the unpacking even if the filter would
    // have skipped it.
    if (!matchesFilter(name, filter)) continue;
    const fs::path path = target / fs::path(name).relative_path();
    if (name.back() == '/') {
      fs::create_directories(path, ec);
      if (!fs::is_directory(path)) {
        setError(error, "cannot create " + path.string());
        return false;
      }
      continue;
    }
    // An archive may hold "a/b.txt" without an entry for "a/", so the parent folders are made here
    // too.
    fs::create_directories(path.parent_path(), ec);
    std::string data;
    // The entry is read completely before writeFile truncates the target, so an unreadable entry
    // leaves an existing file as it was.
    if (!readEntry(archive.get(), index, data, error)) {
      if (error) *error = name + ": " + *error;
      return false;
    }
    if (!writeFile(path, data, error)) return false;
  }
  return true;
}

bool ZipCreate(const std::string &zipPath, const std::vector<TZipEntry> &entries,
               std::string *error) {
  int code = 0;
  zip_t *raw = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!raw) {
    setError(error, zipPath + ": " + openErrorText(code));
    return false;
  }
  ArchivePtr archive(raw);
  for (const TZipEntry &entry : entries) {
    const bool isFolder = !entry.name.empty() && entry.name.back() == '/';
    if (isFolder) {
      if (zip_dir_add(archive.get(), entry.name.c_str(), ZIP_FL_ENC_UTF_8) < 0) {
        setError(error, zip_strerror(archive.get()));
        return false;
      }
      continue;
    }
    // libzip keeps a pointer to entry.data and copies nothing (the final 0 also tells it not to
    // free it). The entries must stay alive and unchanged until zip_close, and the loop must go by
    // reference.
    zip_source_t *source =
        zip_source_buffer(archive.get(), entry.data.data(), entry.data.size(), 0);
    if (!source) {
      setError(error, zip_strerror(archive.get()));
      return false;
    }
    // On success the archive owns the source; on failure it is still ours and must be freed. With
    // ZIP_FL_OVERWRITE a later entry of the same name replaces the earlier one.
    if (zip_file_add(archive.get(), entry.name.c_str(), source,
                     ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
      zip_source_free(source);
      setError(error, zip_strerror(archive.get()));
      return false;
    }
  }
  // The compressing and writing happen here, so this is where a full disk shows up. After a
  // failure the archive is still open and ArchivePtr discards it.
  if (zip_close(archive.get()) != 0) {
    setError(error, zip_strerror(archive.get()));
    return false;
  }
  archive.release();  // zip_close freed it
  return true;
}

bool ZipCreateFromFolder(const std::string &zipPath, const std::string &sourceFolder,
                         std::string *error) {
  const fs::path root(sourceFolder);
  std::error_code ec;
  if (!fs::is_directory(root, ec)) {
    setError(error, sourceFolder + " is not a folder");
    return false;
  }
  std::vector<fs::path> files;
  // An error in increment also ends the walk, which is why ec is tested after the loop. Only
  // regular files are gathered, so an empty folder leaves no entry.
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file()) files.push_back(it->path());
  }
  if (ec) {
    setError(error, ec.message());
    return false;
  }
  // Sorted, so the same folder always packs the same way.
  std::sort(files.begin(), files.end());
  std::vector<TZipEntry> entries;
  for (const fs::path &file : files) {
    TZipEntry entry;
    // Worked out from the path text alone: root "/data/x" and file "/data/x/sub/a.txt" give
    // "sub/a.txt", with "/" on every platform.
    entry.name = file.lexically_relative(root).generic_string();
    std::ifstream in(file, std::ios::binary);
    entry.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
      setError(error, "cannot read " + file.string());
      return false;
    }
    entries.push_back(std::move(entry));
  }
  return ZipCreate(zipPath, entries, error);
}
