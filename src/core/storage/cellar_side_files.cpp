#include "core/storage/cellar_side_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/storage/cellar_store.h"
#include "core/text/file_routines.h"
#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/run_log.h"
#include "core/text/system_utils.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"
#include "platform/atomic_file.h"

namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

size_t lastSeparator(const std::string &path) { return path.find_last_of("/\\"); }

bool pathExists(const std::string &path) {
  struct stat info {};
  return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

bool folderExists(const std::string &path) {
  struct stat info {};
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Every occurrence of the search text removed, ignoring letter case.
std::string removeText(std::string text, std::string_view search) {
  return StrReplace(text, search, "");
}

std::string withoutTrailingSeparator(std::string folder) {
  if (folder.size() > 1 && isSeparator(folder.back())) folder.pop_back();
  return folder;
}

// The rename that replaces the target must reach the disk before the caller
// relies on it, so the folder entry is synced too.
void syncFolder(const std::string &folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::string IOCellarDefaultFolder() {
  std::string folder = Ini().sIniCellarFolder;
  if (folder.empty()) {
    std::string user = Ini().sUserDir;
    if (user.empty()) user = UtilDocumentsFolder() + "/Tapvel";
    folder = withoutTrailingSeparator(user) + "/Cellars";
  }
  if (!isSeparator(folder.back())) folder += '/';
  return folder;
}

std::string IOCellarFileNamePart(const std::string &path) {
  const size_t slash = lastSeparator(path);
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string IOCellarFolder(const std::string &path) {
  std::string source = path.empty() ? CellarStore().sCellarFileName : path;
  if (source.empty()) return withoutTrailingSeparator(IOCellarDefaultFolder());
  const size_t slash = lastSeparator(source);
  if (slash == std::string::npos) return {};
  // A root keeps its separator: the folder of "/a.clr" is "/".
  if (slash == 0) return source.substr(0, 1);
  return source.substr(0, slash);
}

std::string IOCellarClrFileName(const std::string &path) {
  const std::string source = path.empty() ? CellarStore().sCellarFileName : path;
  if (source.empty()) return {};
  std::string name = StrProperCase(IOCellarFileNamePart(source));
  return removeText(name, ".clr") + ".clr";
}

std::string IOCellarBaseName(const std::string &path) {
  const std::string source = path.empty() ? CellarStore().sCellarFileName : path;
  std::string name = StrProperCase(IOCellarFileNamePart(source));
  for (std::string_view ext : {".clr", ".txt", ".csv", ".log"}) name = removeText(name, ext);
  return name;
}

std::string IOCellarLockFileName(const std::string &path) {
  const std::string base = IOCellarBaseName(path);
  if (AnsiFindText(base, ".lok") != std::string::npos) return base;
  return base + ".lok";
}

std::string IOCellarTaglistFileName(const std::string &path) {
  return Ini().TEMP_DIR + IOCellarBaseName(path) + ".Taglist";
}

std::string IOCellarCopyTemporary(const std::string &folder, const std::string &target,
                                  const std::string &source) {
  auto tidy = [](std::string name) {
    // A folder that ends in a separator would otherwise give a doubled one.
    std::string out;
    for (char c : name) {
      if (isSeparator(c) && !out.empty() && isSeparator(out.back())) continue;
      out += c;
    }
    return out;
  };
  const std::string name = IOCellarFileNamePart(target);
  std::string temporary = tidy(folder + "/Prewrite " + name);
  if (AnsiSameText(temporary, source)) temporary = tidy(folder + "/Pre write " + name);
  return temporary;
}

std::string IOCellarCopyFile(const std::string &source, const std::string &target, bool showError) {
  IOCellarBusyEnter(3201);
  std::string result;
  std::string folder = IOCellarFolder(target);
  if (!folderExists(folder)) {
    if (AnsiFindText(target, ".csv") != std::string::npos) {
      folder = Ini().BACKUP_DIR.empty() ? withoutTrailingSeparator(Ini().sUserDir) + "/Backups"
                                        : Ini().BACKUP_DIR;
    } else {
      folder = IOCellarDefaultFolder();
    }
    folder = withoutTrailingSeparator(folder);
  }
  UtilForceFolder(folder);
  const std::string temporary = IOCellarCopyTemporary(folder, target, source);
  // The temporary lives in the target's own folder, so the final rename never
  // crosses file systems. Without that folder the rename below fails and the
  // copy is reported as failed.
  const std::string &finalTarget = target;

  if (!pathExists(source)) {
    if (showError) {
      LogLine("  IOCellarCopyFile from " + source + " to " + target);
      ConfirmMessage("Cannot read " + source);
    }
    IOCellarBusyLeave();
    return result;
  }
  if (pathExists(temporary)) {
    ::unlink(temporary.c_str());
    if (pathExists(temporary)) ConfirmMessage("Cannot delete " + temporary);
  }
  // A failed copy is told, not only logged: callers trim or delete nothing
  // whose copy did not succeed, and the user should know a backup is missing.
  auto report = [&](const std::string &what, int code) {
    LogLine("  IOCellarCopyFile failed from " + source + " to " + target + ": " + what + " " +
            std::strerror(code));
    if (showError) ConfirmMessage(what + "\r\n" + std::strerror(code));
  };
  std::string data;
  std::string error;
  if (!ReadWholeFile(source, data)) {
    report("Cannot read " + source, errno ? errno : EIO);
    IOCellarBusyLeave();
    return result;
  }
  // A copy is never more open than its source (the copy of a private cellar
  // stays private), and a target it replaces keeps its own mode: the
  // temporary has that mode from its first byte.
  struct stat info {};
  const unsigned modeLimit =
      ::stat(source.c_str(), &info) == 0 ? (info.st_mode & 0777) | 0600 : 0600;
  if (!AtomicWriteFile(temporary, data, &error, modeLimit, finalTarget)) {
    report("Cannot write " + target, errno ? errno : EIO);
    ::unlink(temporary.c_str());
    IOCellarBusyLeave();
    return result;
  }
  // rename() replaces the target in one step: there is no moment at which the
  // target is missing, as there would be with a delete followed by a rename.
  if (::rename(temporary.c_str(), finalTarget.c_str()) != 0) {
    const int code = errno;
    LogLine("  IOCellarCopyFile rename failed " + temporary + " errno " + std::to_string(code));
    report("Cannot write " + target, code);
  }
  syncFolder(folder);
  if (pathExists(temporary)) {
    LogLine(temporary + " still exists after rename");
    LogLineFlush("Most probable cause is Apple user protection");
    ::unlink(temporary.c_str());
  } else if (pathExists(finalTarget)) {
    result = finalTarget;
  }
  IOCellarBusyLeave();
  return result;
}
