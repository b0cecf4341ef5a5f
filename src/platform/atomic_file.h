#pragma once
// Files that hold user data are replaced atomically: the new content goes to a
// temporary file in the target's own folder, is flushed and synced, then renamed
// over the target, and the folder is synced. A crash at any instant leaves either
// the old or the new file whole.

#include <sys/types.h>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Mode limits for AtomicWriteFile: any mode, or readable by the owner only
// (files that hold what a password protects).
inline constexpr unsigned kAnyFileMode = 07777;
inline constexpr unsigned kPrivateFileMode = 0600;

// Which file a file on disk is: a file replaced by another program's save (a
// rename onto its name) is a different inode, and one rewritten in place has
// another size or modification time. Empty when the file is missing.
struct TFileIdentity {
  bool Known = false;
  dev_t Device = 0;
  ino_t Inode = 0;
  off_t Size = 0;
  timespec Modified{};
  bool operator==(const TFileIdentity &other) const;
};
// The identity of the file at path; empty (Known false) when it cannot be stat'ed.
TFileIdentity FileIdentityOf(const std::string &path);

// Paths here are local file-system paths as UTF-8 (QFile::encodeName form).
// A file that replaces another keeps that file's mode; a new file gets the
// mode the user's umask gives. Either way only the bits of modeLimit remain.
// With modeFrom the mode is that file's instead, when it exists (a copy that
// another step puts in its place). The temporary has its mode from its
// creation on, before its first byte. On failure errno tells the system's
// reason.
bool AtomicWriteFile(const std::string &path, std::string_view data, std::string *error = nullptr,
                     unsigned modeLimit = kAnyFileMode, const std::string &modeFrom = {});

// An atomic write made piece by piece: each piece goes to the temporary file
// as it comes (small ones gathered first, a large one written as it stands),
// so the content never has to be held whole. Commit syncs the file and
// renames it over path, as AtomicWriteFile does; a writer dropped without
// Commit, or whose Commit fails, leaves no temporary behind.
class TAtomicFileWriter {
 public:
  TAtomicFileWriter() = default;
  TAtomicFileWriter(const TAtomicFileWriter &) = delete;
  TAtomicFileWriter &operator=(const TAtomicFileWriter &) = delete;
  ~TAtomicFileWriter();

  // modeFrom: as for AtomicWriteFile.
  bool Open(const std::string &path, unsigned modeLimit = kAnyFileMode,
            std::string *error = nullptr, const std::string &modeFrom = {});
  // False once a write failed; Commit then reports it.
  bool Write(std::string_view data);
  // As Write, for data that stays where it lies until Commit or Abandon: it
  // goes to the file from there, gathered with the pieces around it, and is
  // never copied first.
  bool WriteKept(std::string_view data);
  // Without syncFolder the new name may be lost in a machine crash, though
  // never the content: for a copy that a following AtomicMoveFile puts in
  // place, which syncs the folder that counts.
  bool Commit(std::string *error = nullptr, bool syncFolder = true);
  // As Commit without any sync: for a file derived from others and made
  // again from them whenever it is needed. A reader never finds it
  // half-written, but a machine crash may leave the old file or an empty one.
  bool CommitUnsynced(std::string *error = nullptr);
  void Abandon();
  // The identity of the file the last Commit put in place (a rename keeps it).
  const TFileIdentity &Committed() const { return m_committed; }

 private:
  // A piece waiting to go out: kept bytes where they lie, or bytes copied
  // into the buffer (Data null, Offset their place there).
  struct TPiece {
    const char *Data = nullptr;
    size_t Offset = 0;
    size_t Size = 0;
  };
  bool commit(std::string *error, bool syncContent, bool syncFolder);
  bool writeOut(std::string_view data);
  void observeFirstByte();
  bool addPiece(TPiece piece);
  bool writePieces();

  int m_fd = -1;
  std::string m_path;
  std::string m_temporary;
  std::string m_buffer;
  std::vector<TPiece> m_pieces;
  size_t m_pending = 0;  // the bytes of the pieces
  long long m_written = 0;
  bool m_failed = false;
  int m_errno = 0;
  bool m_observed = false;  // the first-byte test hook was called
  TFileIdentity m_committed;
};

// Writes a derived file (see CommitUnsynced) by a temporary and a rename,
// without syncing it.
bool ReplaceDerivedFile(const std::string &path, std::string_view data,
                        std::string *error = nullptr);

// Puts a whole file that was written and synced (source) in place of path by
// one rename, so path never lacks a whole file, and syncs path's folder. The
// file takes the mode of the file it replaces, or keeps its own for a new
// path; either way only the bits of modeLimit remain. Fails with EXDEV when
// the two are on different file systems, leaving both as they were.
bool AtomicMoveFile(const std::string &source, const std::string &path,
                    std::string *error = nullptr, unsigned modeLimit = kAnyFileMode);

// A file that another writer fills by its name (a printer's PDF file) put in
// place as the atomic write puts its own: fill gets the name of a temporary
// made beside path with the mode the umask gives a new file; the temporary,
// once filled, is synced and renamed over path, whose mode a replaced file
// keeps. False when it could not be done, with errno the system's reason
// (left as fill leaves it when fill fails); no temporary is left.
bool AtomicWriteByName(const std::string &path,
                       const std::function<bool(const std::string &temporary)> &fill,
                       std::string *error = nullptr);

// Gives the file at source a second name (a hard link, no byte copied) where
// the file system allows it and the file's mode lies within modeLimit; else
// writes a copy by AtomicWriteFile. target must not exist yet.
bool LinkOrCopyFile(const std::string &source, const std::string &target,
                    std::string *error = nullptr, unsigned modeLimit = kAnyFileMode);

// Reads a whole file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string &path, std::string &data);

// The size of the pieces TFilePieces reads: large enough that a cellar of
// thousands of wines takes a few reads, small enough to stay in the
// processor's cache while its lines are taken out.
inline constexpr size_t kFilePieceBytes = size_t{256} << 10;

// A file read from its start to its end a piece at a time, so that only one
// piece is held in memory however large the file (a large cellar is read on
// every opening). The pieces are not cleared before the file is read into
// them.
class TFilePieces {
 public:
  explicit TFilePieces(const std::string &path);
  ~TFilePieces();
  TFilePieces(const TFilePieces &) = delete;
  TFilePieces &operator=(const TFilePieces &) = delete;
  // False when the file could not be opened; errno says why.
  bool IsOpen() const { return m_fd >= 0; }
  // The next piece, valid until the next call; empty at the end of the file
  // and after a failed read.
  std::string_view Next();
  // A read failed before the end of the file; errno of that read.
  bool Failed() const { return m_error != 0; }
  int Error() const { return m_error; }

 private:
  int m_fd = -1;
  int m_error = 0;
  std::unique_ptr<char[]> m_buffer;
};

// The temporary files of the atomic write are named path + ".tmp-" + the
// machine's name (letters and digits only) + "-" + the writing process's id +
// "-" + six random characters, so that a temporary left by a program that was
// killed can be told from one still being written, also in a folder that
// several machines share. Removes those of path that a process of this
// machine wrote and that no longer runs, and those of the older form without
// an owner once they are older than any write takes. Answers how many.
int RemoveAbandonedTemporaries(const std::string &path);
// As above for each of paths, reading each folder once.
int RemoveAbandonedTemporaries(const std::vector<std::string> &paths);
// True while a process with this id runs on this machine.
bool ProcessIsRunning(long long pid);
// Syncs the open file to the disk and closes it on a small thread of its own
// (at once, when no thread can be had). The descriptor passes to it.
void SyncAndCloseInBackground(int fd);
// Removes the file's name at once and leaves the freeing of its blocks, which
// takes a while for a large file, to a small thread of its own. False when the
// name could not be removed.
bool RemoveFileFreeingInBackground(const std::string &path);
// As above for every temporary of this form in the folder, whatever file it
// was written for (a folder where many files are written, such as the
// backups'). Only this machine's temporaries of ended processes go.
int RemoveAbandonedTemporariesIn(const std::string &folder);
// This machine's network name; blank when it cannot be had.
std::string LocalHostName();
// This machine's identity ("/etc/machine-id"), which two machines that share
// a folder and a network name do not share; blank when the system keeps none.
std::string LocalMachineId();

// Test hook: when set, the next atomic writes fail after this many bytes
// (-1 switches it off). Lets tests show that a failed save loses nothing.
void AtomicWriteInjectFailureAfter(long long bytes);
// Test hook: when set, is called with the temporary's path just before the
// first byte goes into it (an empty function switches it off). Lets tests see
// what others could see of a file while it is written.
void AtomicWriteObserveFirstByte(std::function<void(const std::string &temporary)> observer);
