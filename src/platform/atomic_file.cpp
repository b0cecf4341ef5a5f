#include "platform/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <mutex>
#include <random>
#include <vector>

namespace {

std::atomic<long long> injectedFailureAfter{-1};

constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr size_t kRandomChars = 6;
constexpr int kCreateAttempts = 100;
// A temporary of the older form (no process id) that is older than this was
// left by a process that ended: no write takes an hour.
constexpr time_t kAbandonedAfterSeconds = 3600;

std::string randomChars() {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937_64 engine{std::random_device{}() ^ static_cast<uint64_t>(::getpid())
                                                                   << 32};
  std::uniform_int_distribution<size_t> pick(0, sizeof kAlphabet - 2);
  std::string out;
  for (size_t i = 0; i < kRandomChars; ++i) out += kAlphabet[pick(engine)];
  return out;
}

// The machine part of a temporary's owner: the host name's letters and
// digits, so that the parts of the name stay apart.
std::string hostTag() {
  std::string tag;
  for (char c : LocalHostName()) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) tag += c;
  }
  return tag;
}

// Creates the temporary beside path with the given mode, less what the umask
// takes (mkstemp would make it 0600 whatever the user asked for).
int createTemporary(const std::string &path, std::string &name, mode_t mode) {
  const std::string stem =
      path + std::string(kTemporaryMark) + hostTag() + "-" + std::to_string(::getpid()) + "-";
  for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
    name = stem + randomChars();
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

std::function<void(const std::string &)> &firstByteObserver() {
  static std::function<void(const std::string &)> observer;
  return observer;
}

std::string baseNameOf(const std::string &path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool allDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::string folderOf(const std::string &path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool fail(std::string *error, const std::string &what) {
  const int saved = errno;
  if (error) *error = what + ": " + std::strerror(saved);
  errno = saved;
  return false;
}

void syncFolder(const std::string &folder) {
  const int dirfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirfd >= 0) {
    ::fsync(dirfd);
    ::close(dirfd);
  }
}

// Writes data whole; offset is where it starts in the file, for the test
// hook that fails writes after a number of bytes.
bool writeAll(int fd, std::string_view data, long long offset) {
  size_t done = 0;
  const long long limit = injectedFailureAfter.load();
  while (done < data.size()) {
    size_t chunk = data.size() - done;
    if (limit >= 0) {
      const long long at = offset + static_cast<long long>(done);
      if (at >= limit) {
        errno = ENOSPC;
        return false;
      }
      chunk = std::min<size_t>(chunk, static_cast<size_t>(limit - at));
    }
    const ssize_t n = ::write(fd, data.data() + done, chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Pieces are gathered up to this size, and this many, before they go to the
// file (the most one gathered write takes).
constexpr size_t kWriterChunk = 512 * 1024;
constexpr size_t kWriterPieces = IOV_MAX;

}  // namespace

void AtomicWriteInjectFailureAfter(long long bytes) { injectedFailureAfter = bytes; }

void AtomicWriteObserveFirstByte(std::function<void(const std::string &)> observer) {
  firstByteObserver() = std::move(observer);
}

bool TFileIdentity::operator==(const TFileIdentity &other) const {
  if (Known != other.Known) return false;
  return !Known ||
         (Device == other.Device && Inode == other.Inode && Size == other.Size &&
          Modified.tv_sec == other.Modified.tv_sec && Modified.tv_nsec == other.Modified.tv_nsec);
}

namespace {

TFileIdentity identityOf(const struct stat &info) {
  TFileIdentity identity;
  identity.Known = true;
  identity.Device = info.st_dev;
  identity.Inode = info.st_ino;
  identity.Size = info.st_size;
  identity.Modified = info.st_mtim;
  return identity;
}

}  // namespace

TFileIdentity FileIdentityOf(const std::string &path) {
  struct stat info {};
  if (path.empty() || ::stat(path.c_str(), &info) != 0) return {};
  return identityOf(info);
}

TAtomicFileWriter::~TAtomicFileWriter() { Abandon(); }

bool TAtomicFileWriter::Open(const std::string &path, unsigned modeLimit, std::string *error,
                             const std::string &modeFrom) {
  Abandon();
  m_path = path;
  m_written = 0;
  m_failed = false;
  m_observed = false;
  m_committed = {};

  // The temporary is created with its mode, so a private file is never
  // readable by others, not even for a moment: that of the file whose mode it
  // is to have, else the one the umask gives a new file.
  struct stat info {};
  bool known = false;
  mode_t wanted = 0;
  for (const std::string *from : {&modeFrom, &path}) {
    if (!from->empty() && ::stat(from->c_str(), &info) == 0) {
      wanted = info.st_mode & 07777;
      known = true;
      break;
    }
  }
  const mode_t createMode = (known ? wanted : 0666) & modeLimit & 0777;
  m_fd = createTemporary(path, m_temporary, createMode);
  if (m_fd < 0) return fail(error, "cannot create a temporary file in " + folderOf(path));
  // The umask may have taken bits the replaced file has; they are given back
  // before the first byte.
  if (!known) wanted = ::fstat(m_fd, &info) == 0 ? info.st_mode & 07777 : 0600;
  ::fchmod(m_fd, wanted & modeLimit);
  return true;
}

void TAtomicFileWriter::observeFirstByte() {
  if (m_observed) return;
  m_observed = true;
  if (firstByteObserver()) firstByteObserver()(m_temporary);
}

bool TAtomicFileWriter::writeOut(std::string_view data) {
  if (data.empty()) return true;
  observeFirstByte();
  if (!writeAll(m_fd, data, m_written)) {
    m_failed = true;
    m_errno = errno;
    return false;
  }
  m_written += static_cast<long long>(data.size());
  return true;
}

bool TAtomicFileWriter::Write(std::string_view data) {
  if (m_fd < 0 || m_failed) return false;
  if (data.size() >= kWriterChunk) {
    // A large piece goes out as it is, without a copy.
    return writePieces() && writeOut(data);
  }
  const TPiece piece{nullptr, m_buffer.size(), data.size()};
  m_buffer.append(data);
  return addPiece(piece);
}

bool TAtomicFileWriter::WriteKept(std::string_view data) {
  if (m_fd < 0 || m_failed) return false;
  return addPiece({data.data(), 0, data.size()});
}

bool TAtomicFileWriter::addPiece(TPiece piece) {
  if (piece.Size == 0) return true;
  // A piece that follows its neighbour in the buffer joins it.
  if (piece.Data == nullptr && !m_pieces.empty() && m_pieces.back().Data == nullptr) {
    m_pieces.back().Size += piece.Size;
  } else {
    m_pieces.push_back(piece);
  }
  m_pending += piece.Size;
  if (m_pending >= kWriterChunk || m_pieces.size() >= kWriterPieces) return writePieces();
  return true;
}

// The waiting pieces go to the file by gathered writes; while the test hook
// is set they go one by one, so that it fails at its byte.
bool TAtomicFileWriter::writePieces() {
  if (m_pieces.empty()) return !m_failed;
  observeFirstByte();
  std::vector<iovec> vectors;
  vectors.reserve(m_pieces.size());
  for (const TPiece &piece : m_pieces) {
    const char *data = piece.Data ? piece.Data : m_buffer.data() + piece.Offset;
    vectors.push_back({const_cast<char *>(data), piece.Size});
  }
  m_pieces.clear();
  const size_t total = m_pending;
  m_pending = 0;
  bool ok = true;
  if (injectedFailureAfter.load() >= 0) {
    for (const iovec &vector : vectors)
      if (!(ok = writeOut({static_cast<const char *>(vector.iov_base), vector.iov_len}))) break;
  } else {
    size_t done = 0;
    size_t first = 0;
    while (done < total) {
      const ssize_t n =
          ::writev(m_fd, vectors.data() + first, static_cast<int>(vectors.size() - first));
      if (n <= 0) {
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = ENOSPC;
        m_failed = true;
        m_errno = errno;
        ok = false;
        break;
      }
      done += static_cast<size_t>(n);
      m_written += n;
      // Past the pieces written whole, and into the one written in part.
      for (auto left = static_cast<size_t>(n); left > 0 && first < vectors.size();) {
        iovec &vector = vectors[first];
        const size_t taken = std::min(left, vector.iov_len);
        vector.iov_base = static_cast<char *>(vector.iov_base) + taken;
        vector.iov_len -= taken;
        left -= taken;
        if (vector.iov_len == 0) ++first;
      }
    }
  }
  m_buffer.clear();
  return ok;
}

bool TAtomicFileWriter::Commit(std::string *error, bool syncFolderAfter) {
  return commit(error, true, syncFolderAfter);
}

bool TAtomicFileWriter::CommitUnsynced(std::string *error) { return commit(error, false, false); }

bool TAtomicFileWriter::commit(std::string *error, bool syncContent, bool syncFolderAfter) {
  if (m_fd < 0) {
    errno = EBADF;
    return fail(error, "cannot write " + m_path);
  }
  writePieces();
  if (m_failed || (syncContent && ::fsync(m_fd) != 0)) {
    if (m_failed) errno = m_errno;
    const int saved = errno;
    Abandon();
    errno = saved;
    return fail(error, "cannot write " + m_path);
  }
  const int fd = m_fd;
  m_fd = -1;
  // A rename keeps the inode, size and modification time: this is the file
  // that will stand at m_path.
  struct stat info {};
  if (::fstat(fd, &info) == 0) m_committed = identityOf(info);
  if (::close(fd) != 0) {
    const int saved = errno;
    ::unlink(m_temporary.c_str());
    errno = saved;
    return fail(error, "cannot close " + m_path);
  }
  if (::rename(m_temporary.c_str(), m_path.c_str()) != 0) {
    const int saved = errno;
    ::unlink(m_temporary.c_str());
    errno = saved;
    return fail(error, "cannot replace " + m_path);
  }
  if (syncFolderAfter) syncFolder(folderOf(m_path));
  return true;
}

void TAtomicFileWriter::Abandon() {
  if (m_fd < 0) return;
  ::close(m_fd);
  ::unlink(m_temporary.c_str());
  m_fd = -1;
  m_buffer.clear();
  m_pieces.clear();
  m_pending = 0;
}

bool AtomicWriteFile(const std::string &path, std::string_view data, std::string *error,
                     unsigned modeLimit, const std::string &modeFrom) {
  TAtomicFileWriter writer;
  if (!writer.Open(path, modeLimit, error, modeFrom)) return false;
  writer.Write(data);
  return writer.Commit(error);
}

bool ReplaceDerivedFile(const std::string &path, std::string_view data, std::string *error) {
  TAtomicFileWriter writer;
  if (!writer.Open(path, kAnyFileMode, error)) return false;
  writer.Write(data);
  return writer.CommitUnsynced(error);
}

bool AtomicMoveFile(const std::string &source, const std::string &path, std::string *error,
                    unsigned modeLimit) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 || ::stat(source.c_str(), &info) == 0) {
    if (::chmod(source.c_str(), info.st_mode & 07777 & modeLimit) != 0)
      return fail(error, "cannot set the mode of " + source);
  }
  if (::rename(source.c_str(), path.c_str()) != 0) return fail(error, "cannot replace " + path);
  syncFolder(folderOf(path));
  return true;
}

bool AtomicWriteByName(const std::string &path,
                       const std::function<bool(const std::string &temporary)> &fill,
                       std::string *error) {
  std::string temporary;
  const int fd = createTemporary(path, temporary, 0666);
  if (fd < 0) return fail(error, "cannot create a temporary file in " + folderOf(path));
  ::close(fd);
  const auto dropTemporary = [&temporary] {
    const int saved = errno;
    ::unlink(temporary.c_str());
    errno = saved;
  };
  if (!fill(temporary)) {
    dropTemporary();
    return false;
  }
  const int filled = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
  if (filled < 0 || ::fsync(filled) != 0) {
    const bool failed = fail(error, "cannot write " + temporary);
    if (filled >= 0) ::close(filled);
    dropTemporary();
    return failed;
  }
  ::close(filled);
  if (!AtomicMoveFile(temporary, path, error)) {
    dropTemporary();
    return false;
  }
  return true;
}

bool LinkOrCopyFile(const std::string &source, const std::string &target, std::string *error,
                    unsigned modeLimit) {
  struct stat info {};
  // A link shares the file's mode: one wider than the limit would open the
  // copy to others, so such a file is copied with the limit instead.
  if (::stat(source.c_str(), &info) == 0 && (info.st_mode & 07777 & ~modeLimit) == 0 &&
      ::link(source.c_str(), target.c_str()) == 0)
    return true;
  std::string data;
  if (!ReadWholeFile(source, data)) return fail(error, "cannot read " + source);
  // The copy has the source's mode from its first byte.
  return AtomicWriteFile(target, data, error, modeLimit, source);
}

bool ProcessIsRunning(long long pid) {
  if (pid <= 0 || pid > INT_MAX) return false;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

std::string LocalHostName() {
  char name[HOST_NAME_MAX + 1] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

std::string LocalMachineId() {
  // The id does not change while the program runs.
  static const std::string id = [] {
    for (const char *file : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
      std::string text;
      if (!ReadWholeFile(file, text)) continue;
      std::string kept;
      for (char c : text) {
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')) kept += c;
      }
      if (!kept.empty()) return kept;
    }
    return std::string();
  }();
  return id;
}

namespace {

// Whether the file named name in folder, a temporary whose owner part is
// rest, was abandoned (see RemoveAbandonedTemporaries).
bool isAbandonedTemporary(const std::string &folder, std::string_view name, std::string_view rest,
                          const std::string &ownHost, time_t now) {
  if (rest.size() == kRandomChars) {
    // The older form names no owner: only its age tells it was left.
    const std::string full = folder + "/" + std::string(name);
    struct stat info {};
    return ::lstat(full.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           now - info.st_mtime > kAbandonedAfterSeconds;
  }
  // Host tag, process id, random part; a process of another machine may
  // still be writing it.
  if (!rest.starts_with(ownHost) || rest.size() < ownHost.size() + 2 + kRandomChars) return false;
  const std::string_view pid =
      rest.substr(ownHost.size(), rest.size() - ownHost.size() - 1 - kRandomChars);
  if (rest[rest.size() - 1 - kRandomChars] != '-' || !allDigits(pid)) return false;
  // More digits than any process id has cannot name a running process.
  const long long id = pid.size() <= 10 ? std::stoll(std::string(pid)) : -1;
  return !ProcessIsRunning(id);
}

}  // namespace

int RemoveAbandonedTemporaries(const std::vector<std::string> &paths) {
  // Each folder is read once for all the files in it.
  std::vector<std::pair<std::string, std::vector<std::string>>> folders;
  for (const std::string &path : paths) {
    const std::string folder = folderOf(path);
    const std::string prefix = baseNameOf(path) + std::string(kTemporaryMark);
    auto found = std::find_if(folders.begin(), folders.end(),
                              [&](const auto &entry) { return entry.first == folder; });
    if (found == folders.end()) found = folders.insert(folders.end(), {folder, {}});
    if (std::find(found->second.begin(), found->second.end(), prefix) == found->second.end())
      found->second.push_back(prefix);
  }
  const std::string ownHost = hostTag() + "-";
  const time_t now = std::time(nullptr);
  std::vector<std::string> abandoned;
  for (const auto &[folder, prefixes] : folders) {
    DIR *dir = ::opendir(folder.c_str());
    if (!dir) continue;
    while (const dirent *entry = ::readdir(dir)) {
      const std::string_view name = entry->d_name;
      for (const std::string &prefix : prefixes) {
        if (name.starts_with(prefix) &&
            isAbandonedTemporary(folder, name, name.substr(prefix.size()), ownHost, now)) {
          abandoned.push_back(folder + "/" + std::string(name));
          break;
        }
      }
    }
    ::closedir(dir);
  }
  int removed = 0;
  for (const std::string &file : abandoned) {
    if (::unlink(file.c_str()) == 0) ++removed;
  }
  return removed;
}

int RemoveAbandonedTemporaries(const std::string &path) {
  return RemoveAbandonedTemporaries(std::vector<std::string>{path});
}

int RemoveAbandonedTemporariesIn(const std::string &folder) {
  const std::string ownHost = hostTag() + "-";
  const time_t now = std::time(nullptr);
  std::vector<std::string> abandoned;
  DIR *dir = ::opendir(folder.c_str());
  if (!dir) return 0;
  while (const dirent *entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    const size_t mark = name.rfind(kTemporaryMark);
    if (mark == std::string_view::npos || mark == 0) continue;
    const std::string_view rest = name.substr(mark + kTemporaryMark.size());
    // The older form names no owner: without the file it was written for, its
    // age alone is no proof, so it stays.
    if (rest.size() == kRandomChars) continue;
    if (isAbandonedTemporary(folder, name, rest, ownHost, now))
      abandoned.push_back(folder + "/" + std::string(name));
  }
  ::closedir(dir);
  int removed = 0;
  for (const std::string &file : abandoned) {
    if (::unlink(file.c_str()) == 0) ++removed;
  }
  return removed;
}

namespace {

// Reads the file into a buffer that buffer(room, kept) makes room in (keeping
// the first kept bytes), sized to the file; filled counts the bytes read.
// False when the file could not be opened or read.
template <typename Buffer>
bool readWhole(const std::string &path, size_t &filled, Buffer &&buffer) {
  filled = 0;
  FILE *f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  // The bytes go straight into the buffer, sized to the file: growing it chunk
  // by chunk copied a large cellar several times over and held two copies.
  struct stat info {};
  size_t size = 0;
  if (::fstat(::fileno(f), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
    size = static_cast<size_t>(info.st_size);
  // One byte more than the size finds the end at once, and a file that grew
  // since the size was taken is still read whole.
  for (size_t room = size + 1;; room = std::max<size_t>(room, 65536) * 2) {
    char *into = buffer(room, filled);
    const size_t n = std::fread(into + filled, 1, room - filled, f);
    filled += n;
    if (filled < room) break;
  }
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

}  // namespace

bool ReadWholeFile(const std::string &path, std::string &data) {
  data.clear();
  size_t filled = 0;
  const bool ok = readWhole(path, filled, [&data](size_t room, size_t) {
    data.resize(room);
    return data.data();
  });
  data.resize(filled);
  return ok;
}

TFilePieces::TFilePieces(const std::string &path) {
  do {
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (m_fd < 0 && errno == EINTR);
}

TFilePieces::~TFilePieces() {
  if (m_fd >= 0) ::close(m_fd);
}

std::string_view TFilePieces::Next() {
  if (m_fd < 0 || m_error != 0) return {};
  if (!m_buffer) m_buffer = std::unique_ptr<char[]>(new char[kFilePieceBytes]);
  for (;;) {
    const ssize_t n = ::read(m_fd, m_buffer.get(), kFilePieceBytes);
    if (n >= 0) return {m_buffer.get(), static_cast<size_t>(n)};
    if (errno != EINTR) {
      m_error = errno;
      return {};
    }
  }
}

namespace {

constexpr size_t kSyncThreadStack = 64 * 1024;

void *syncAndClose(void *descriptor) {
  const auto fd = static_cast<int>(reinterpret_cast<intptr_t>(descriptor));
  ::fsync(fd);
  ::close(fd);
  return nullptr;
}

void *closeOnly(void *descriptor) {
  ::close(static_cast<int>(reinterpret_cast<intptr_t>(descriptor)));
  return nullptr;
}

// The work handed to the small thread of runOnThread.
struct TWorkQueue {
  std::mutex lock;
  std::condition_variable ready;
  std::deque<std::pair<void *(*)(void *), int>> items;
  bool started = false;
  bool failed = false;
};

// Never destroyed: the thread may still wait on it while the program ends.
TWorkQueue *workQueue = [] {
  // A forked child has no such thread: it takes a queue of its own, as the
  // parent's lock and condition may be held by the parent's thread at the
  // fork, and starts its own thread when it first needs one.
  ::pthread_atfork([] { workQueue->lock.lock(); }, [] { workQueue->lock.unlock(); },
                   [] { workQueue = new TWorkQueue; });
  return new TWorkQueue;
}();

// Runs work(fd) on one small thread of its own, which takes such work in
// turn for the whole run (starting a thread for each took the caller about as
// long as the work it handed over), or at once when no thread can be had.
void runOnThread(void *(*work)(void *), int fd) {
  TWorkQueue *const queue = workQueue;
  const auto serve = [](void *) -> void * {
    while (true) {
      std::pair<void *(*)(void *), int> item;
      {
        std::unique_lock<std::mutex> held(workQueue->lock);
        workQueue->ready.wait(held, [] { return !workQueue->items.empty(); });
        item = workQueue->items.front();
        workQueue->items.pop_front();
      }
      item.first(reinterpret_cast<void *>(static_cast<intptr_t>(item.second)));
    }
    return nullptr;
  };
  {
    std::lock_guard<std::mutex> held(queue->lock);
    if (!queue->started && !queue->failed) {
      pthread_attr_t attributes;
      pthread_attr_init(&attributes);
      pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
      // The work needs no more stack than this; the default would add to the
      // memory of the process.
      pthread_attr_setstacksize(&attributes, kSyncThreadStack);
      pthread_t thread;
      queue->started = ::pthread_create(&thread, &attributes, serve, nullptr) == 0;
      queue->failed = !queue->started;
      pthread_attr_destroy(&attributes);
    }
    if (queue->started) {
      queue->items.emplace_back(work, fd);
      queue->ready.notify_one();
      return;
    }
  }
  work(reinterpret_cast<void *>(static_cast<intptr_t>(fd)));
}

}  // namespace

void SyncAndCloseInBackground(int fd) { runOnThread(syncAndClose, fd); }

bool RemoveFileFreeingInBackground(const std::string &path) {
  // The file stays open past its unlink, so the file system frees its blocks
  // only when the small thread closes it; the name is gone at once.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  const bool removed = ::unlink(path.c_str()) == 0;
  if (fd >= 0) runOnThread(closeOnly, fd);
  return removed;
}
