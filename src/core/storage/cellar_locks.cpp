#include "core/storage/cellar_locks.h"
#include "core/text/text_routines.h"

#include "core/storage/cellar_save_close.h"

#include <sys/stat.h>

#include <cstdio>

#include "core/storage/cellar_file.h"
#include "core/storage/cellar_side_files.h"
#include "core/storage/cellar_store.h"
#include "core/storage/plain_text_file.h"
#include "core/storage/transaction_log.h"
#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/run_log.h"
#include "core/text/system_utils.h"
#include "platform/ansi_text.h"

namespace {

constexpr const char *kCRLF = "\r\n";

bool fileExists(const std::string &path) {
  struct stat info {};
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool deleteFile(const std::string &path) {
  return fileExists(path) && std::remove(path.c_str()) == 0;
}

std::string openCellarOr(const std::string &path) {
  return path.empty() ? CellarStore().sCellarFileName : path;
}

std::string lockQuestion(const std::string &path, const std::string &holder) {
  return path + " is currently opened by " + holder + kCRLF + "Do you want to open it again?" +
         kCRLF + kCRLF + "Caution:" + kCRLF + "Data in your cellar may be lost if the" + kCRLF +
         "cellar is currently open and you press OK" + kCRLF + kCRLF +
         "If you are certain that no one else has this cellar open, press OK";
}

}  // namespace

TCellarLockHooks &CellarLockHooks() {
  static TCellarLockHooks hooks;
  return hooks;
}

void InstallCellarLockHooks() { CellarFileHooks().takeLockAtOpening = IOCellarTakeLockAtOpening; }

std::string IOCellarLockPath(const std::string &path) {
  const std::string full = openCellarOr(path);
  if (full.empty()) return {};
  const std::string name = IOCellarFileNamePart(full);
  const std::string folder = full.substr(0, full.size() - name.size());
  // Only the file name is changed: a folder called "x.clr" stays as it is.
  const std::string lower = AnsiLowerCase(name);
  std::string lockName;
  size_t from = 0;
  for (size_t at = lower.find(".clr"); at != std::string::npos; at = lower.find(".clr", from)) {
    lockName += name.substr(from, at - from) + ".lok";
    from = at + 4;
  }
  lockName += name.substr(from);
  // A name without ".clr" must never make the lock the cellar file itself.
  if (AnsiLowerCase(lockName).find(".lok") == std::string::npos) lockName += ".lok";
  return folder + lockName;
}

bool IOCellarTakeLockAtOpening(const std::string &path) {
  if (IOCellarIsReadOnlyByPassword()) return true;
  const std::string lock = IOCellarLockPath(path);
  if (lock.empty()) return true;
  const std::string user = UtilUserName();
  if (fileExists(lock) && trimmed(StrReadTextFile(lock)) == user) deleteFile(lock);
  if (fileExists(lock)) {
    if (!ConfirmOKText(lockQuestion(path, StrReadTextFile(lock)))) {
      CellarStore().sCellarFileName.clear();
      Ini().inisActiveCellar.clear();
      return false;
    }
  }
  // A lock that cannot be written is reported by the writer; the cellar still
  // opens, as the lock is only advisory.
  StrWriteTextFile(lock, user);
  return true;
}

void IOCellarDeleteLock(const std::string &path) {
  LogLine("> Delete Lock");
  if (IOCellarIsReadOnlyByPassword()) {
    LogLine("  Cellar was R/O");
    // The passwords themselves never reach the run log.
    LogLine(std::string("  User global read-only password ") +
            (Ini().inisUserGlobalReadOnlyModePassword.empty() ? "not set" : "set"));
    LogLine(std::string("  Global read-only password ") +
            (Ini().inisGlobalReadOnlyModePassword.empty() ? "not set" : "set"));
    return;
  }
  const std::string lock = IOCellarLockPath(path);
  if (fileExists(lock)) {
    deleteFile(lock);
    LogLine("  Lockfile deleted");
  } else {
    LogLine("  No lockfile");
  }
}

void IOCellarDeleteTaglist(const std::string &path) {
  const std::string full = openCellarOr(path);
  if (full.empty()) return;
  deleteFile(IOCellarTaglistFileName(full));
}

void IOCellarDeleteCellarFiles(const std::string &path) {
  const std::string full = openCellarOr(path);
  if (full.empty()) return;
  deleteFile(full);
  deleteFile(LogLogfileName(full));
  IOCellarDeleteLock(full);
}

void IOCellarDeleteCellar(const std::string &path) {
  const std::string name = IOCellarFileNamePart(path);
  // The test is on the file name: a folder whose name ends in "clr" is no cellar.
  struct stat info {};
  const bool isFolder = ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  if (isFolder || name.size() < 3 || AnsiLowerCase(name.substr(name.size() - 3)) != "clr") {
    ConfirmMessage(path + " is not a cellar");
    return;
  }
  bool empty = false;
  if (fileExists(path)) {
    char head[4];
    size_t got = 0;
    if (FILE *file = std::fopen(path.c_str(), "rb")) {
      got = std::fread(head, 1, sizeof head, file);
      std::fclose(file);
    }
    // An empty file cannot be the open cellar: the open one stays open.
    empty = got == 0;
    if (empty) deleteFile(path);
  }
  if (!empty) IOCellarClose();
  LogCloseLogfile();
  if (CellarLockHooks().deleteWebStamp) {
    CellarLockHooks().deleteWebStamp(path);
    CellarLockHooks().deleteWebStamp(LogLogfileName(path));
  }
  IOCellarDeleteCellarFiles(path);
}
