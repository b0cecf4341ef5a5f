#include "platform/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

namespace {

std::atomic<long long> injectedFailureAfter{-1};

std::string folderOf(const std::string &path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool fail(std::string *error, const std::string &what) {
  if (error) *error = what + ": " + std::strerror(errno);
  return false;
}

bool writeAll(int fd, std::string_view data) {
  size_t done = 0;
  const long long limit = injectedFailureAfter.load();
  while (done < data.size()) {
    size_t chunk = data.size() - done;
    if (limit >= 0) {
      if (static_cast<long long>(done) >= limit) {
        errno = ENOSPC;
        return false;
      }
      chunk = std::min<size_t>(chunk, static_cast<size_t>(limit) - done);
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

}  // namespace

void AtomicWriteInjectFailureAfter(long long bytes) { injectedFailureAfter = bytes; }

bool AtomicWriteFile(const std::string &path, std::string_view data, std::string *error,
                     unsigned mode) {
  const std::string folder = folderOf(path);
  std::string tmpl = path + ".tmp-XXXXXX";
  int fd = ::mkstemp(tmpl.data());
  if (fd < 0) return fail(error, "cannot create a temporary file in " + folder);

  struct stat old {};
  const mode_t wanted = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : mode;
  ::fchmod(fd, wanted);

  if (!writeAll(fd, data) || ::fsync(fd) != 0) {
    const int saved = errno;
    ::close(fd);
    ::unlink(tmpl.c_str());
    errno = saved;
    return fail(error, "cannot write " + path);
  }
  if (::close(fd) != 0) {
    ::unlink(tmpl.c_str());
    return fail(error, "cannot close " + path);
  }
  if (::rename(tmpl.c_str(), path.c_str()) != 0) {
    const int saved = errno;
    ::unlink(tmpl.c_str());
    errno = saved;
    return fail(error, "cannot replace " + path);
  }
  const int dirfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (dirfd >= 0) {
    ::fsync(dirfd);
    ::close(dirfd);
  }
  return true;
}

bool ReadWholeFile(const std::string &path, std::string &data) {
  data.clear();
  FILE *f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) data.append(buffer, n);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}
