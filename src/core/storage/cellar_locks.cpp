#include "core/storage/cellar_locks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>

#include "core/storage/cellar_file.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/cellar_side_files.h"
#include "core/storage/cellar_store.h"
#include "core/storage/plain_text_file.h"
#include "core/storage/transaction_log.h"
#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/run_log.h"
#include "core/text/system_utils.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"
#include "platform/atomic_file.h"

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

// The lock names the user, the machine and the process that holds the
// cellar: only then can a lock be told to be left over. The user's name
// stays the first line, as older versions wrote it alone.
constexpr std::string_view kHostKey = "Host=";
constexpr std::string_view kProcessKey = "Process=";
// Two machines may share a folder and a network name; the machine's own id
// tells them apart.
constexpr std::string_view kMachineKey = "Machine=";
// Tries to create the lock before the opening gives up on a lock that keeps
// appearing and disappearing under it.
constexpr int kLockAttempts = 3;

struct TLockHolder {
  std::string content;  // as read
  std::string user;
  std::string host;
  std::string machine;
  long long pid = -1;
};

std::string lockContent() {
  // The user's name is looked up in the password database (a read of a file)
  // once per effective user, not at every opening.
  static uid_t namedUser = static_cast<uid_t>(-1);
  static std::string userName;
  if (userName.empty() || namedUser != ::geteuid()) {
    namedUser = ::geteuid();
    userName = UtilUserName();
  }
  // A machine that keeps no id (a bare container) writes no machine line.
  const std::string machine = LocalMachineId();
  return userName + kCRLF + std::string(kHostKey) + LocalHostName() + kCRLF +
         std::string(kProcessKey) + std::to_string(::getpid()) + kCRLF +
         (machine.empty() ? std::string() : std::string(kMachineKey) + machine + kCRLF);
}

// The holder the lock names; nothing when there is no lock (any more).
std::optional<TLockHolder> readLock(const std::string &lock) {
  if (!fileExists(lock)) return std::nullopt;
  TLockHolder holder;
  holder.content = StrReadTextFile(lock);
  size_t start = 0;
  for (int n = 0; start <= holder.content.size(); ++n) {
    size_t end = holder.content.find_first_of("\r\n", start);
    if (end == std::string::npos) end = holder.content.size();
    const std::string line = trimmed(holder.content.substr(start, end - start));
    if (n == 0) {
      holder.user = line;
    } else if (line.starts_with(kHostKey)) {
      holder.host = line.substr(kHostKey.size());
    } else if (line.starts_with(kMachineKey)) {
      holder.machine = line.substr(kMachineKey.size());
    } else if (line.starts_with(kProcessKey)) {
      const std::string digits = line.substr(kProcessKey.size());
      if (!digits.empty() && digits.size() <= 10 &&
          digits.find_first_not_of("0123456789") == std::string::npos)
        holder.pid = std::stoll(digits);
    }
    if (end == holder.content.size()) break;
    start = end + 1;
  }
  return holder;
}

// The lock names this machine: its network name and its id. A lock that
// names no machine id (as older versions wrote it) may come from another
// machine of the same name, unless this machine has no id either.
bool sameMachine(const TLockHolder &holder) {
  return !holder.host.empty() && holder.host == LocalHostName() &&
         holder.machine == LocalMachineId();
}

bool onThisMachine(const TLockHolder &holder) { return sameMachine(holder) && holder.pid > 0; }

// Written by this very program run.
bool isOwnLock(const TLockHolder &holder) {
  return onThisMachine(holder) && holder.pid == ::getpid();
}

// Left over: its program ended without removing it. A lock of another machine,
// or one that does not say which process holds it, can never be known to be
// left over: the program holding it may still run.
bool isLeftOver(const TLockHolder &holder) {
  return onThisMachine(holder) && !ProcessIsRunning(holder.pid);
}

// Who the question names: the user, and the machine when it is another one.
std::string holderText(const TLockHolder &holder) {
  if (holder.host.empty() || sameMachine(holder) ||
      (holder.host == LocalHostName() && holder.machine.empty()))
    return holder.user.empty() ? holder.content : holder.user + kCRLF;
  return holder.user + " on " + holder.host + kCRLF;
}

// Creates the lock only when there is none, so that two programs opening the
// cellar at once cannot both take it. False with errno EEXIST when a lock is
// there. The lock's bytes reach the disk in the background: only a crash of
// the machine needs them there (a lock read back empty could not be told to be
// left over), and waiting for the disk took a tenth of the opening of a small
// cellar. Every reader in the meantime reads the written bytes.
bool createLock(const std::string &lock, const std::string &content) {
  const int fd = ::open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  const bool written =
      ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
  if (!written) {
    const int saved = errno;
    ::close(fd);
    ::unlink(lock.c_str());
    errno = saved;
    return false;
  }
  SyncAndCloseInBackground(fd);
  return true;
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
  const std::string content = lockContent();
  for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
    if (createLock(lock, content)) return true;
    if (errno != EEXIST) break;
    const std::optional<TLockHolder> holder = readLock(lock);
    if (!holder) continue;  // closed meanwhile
    const bool lastAttempt = attempt + 1 == kLockAttempts;
    if (!lastAttempt && (isOwnLock(*holder) || isLeftOver(*holder))) {
      LogLine("  Left-over lockfile removed: " + lock);
      deleteFile(lock);
      continue;
    }
    if (!ConfirmOKText(lockQuestion(path, holderText(*holder)))) {
      CellarStore().sCellarFileName.clear();
      Ini().inisActiveCellar.clear();
      return false;
    }
    break;  // the user is certain no one else has it open
  }
  // A lock that cannot be written is reported; the cellar still opens, as the
  // lock is only advisory.
  if (!AtomicWriteFile(lock, content)) ConfirmError("Cannot save " + lock);
  return true;
}

void IOCellarDeleteLock(const std::string &path) {
  LogLine("> Delete Lock");
  const std::string lock = IOCellarLockPath(path);
  const std::optional<TLockHolder> holder = readLock(lock);
  // This program's own lock goes whatever the read-only state says now: a
  // lock left behind would stop the next opening with a question about
  // nobody.
  if (holder && isOwnLock(*holder)) {
    deleteFile(lock);
    LogLine("  Lockfile deleted");
    return;
  }
  if (IOCellarIsReadOnlyByPassword()) {
    LogLine("  Cellar was R/O");
    // The passwords themselves never reach the run log.
    LogLine(std::string("  User global read-only password ") +
            (Ini().inisUserGlobalReadOnlyModePassword.empty() ? "not set" : "set"));
    LogLine(std::string("  Global read-only password ") +
            (Ini().inisGlobalReadOnlyModePassword.empty() ? "not set" : "set"));
    return;
  }
  if (!holder) {
    LogLine("  No lockfile");
  } else if (isLeftOver(*holder)) {
    deleteFile(lock);
    LogLine("  Lockfile deleted");
  } else {
    // Another program took the cellar over (its user was asked): the lock is
    // its own now and stays until that program closes the cellar.
    LogLine("  Lockfile of another program kept: " + holder->user);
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
