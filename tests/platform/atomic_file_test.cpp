#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <cerrno>
#include <cstdio>
#include <random>
#include <vector>

#include "support/test_support.h"

class AtomicFile : public TempHomeTest {
 protected:
  // Commits a write of whole that replaces "old content": the file then holds
  // whole, or the old content when a failure was injected after failAfter
  // bytes, and no temporary is left either way.
  void CommitAndCheck(TAtomicFileWriter &writer, const std::string &path, long long failAfter,
                      const std::string &whole) {
    std::string error;
    EXPECT_EQ(writer.Commit(&error), failAfter < 0);
    AtomicWriteInjectFailureAfter(-1);
    std::string data;
    ASSERT_TRUE(ReadWholeFile(path, data));
    EXPECT_TRUE(failAfter < 0 ? data == whole : data == "old content");
    if (failAfter >= 0) EXPECT_FALSE(error.empty());
    EXPECT_EQ(QDir(QString::fromStdString(Home())).entryList(QDir::Files).size(), 1);
  }
};

// Both the synced write and the unsynced one of a derived file replace the
// file whole, and a failed one leaves the old file and no temporary.
TEST_F(AtomicFile, FailedWriteLeavesOldFileWhole) {
  using TWrite = bool (*)(const std::string &, std::string_view, std::string *);
  const TWrite writes[] = {[](const std::string &path, std::string_view data, std::string *error) {
                             return AtomicWriteFile(path, data, error);
                           },
                           [](const std::string &path, std::string_view data, std::string *error) {
                             return ReplaceDerivedFile(path, data, error);
                           }};
  const std::string path = Home() + "cellar.clr";
  for (const TWrite write : writes) {
    ASSERT_TRUE(write(path, "old content", nullptr));
    AtomicWriteInjectFailureAfter(3);
    std::string error;
    EXPECT_FALSE(write(path, "new content that is longer", &error));
    AtomicWriteInjectFailureAfter(-1);
    EXPECT_FALSE(error.empty());
    std::string data;
    ASSERT_TRUE(ReadWholeFile(path, data));
    EXPECT_EQ(data, "old content");
    // No temporary file is left behind.
    EXPECT_EQ(QDir(QString::fromStdString(Home())).entryList(QDir::Files).size(), 1);
    ASSERT_TRUE(write(path, "new", nullptr));
    ASSERT_TRUE(ReadWholeFile(path, data));
    EXPECT_EQ(data, "new");
  }
}

// A file is read whole whatever its size, and so is one whose size the file
// system does not tell (as in /proc).
TEST_F(AtomicFile, ReadsWholeFilesOfEverySize) {
  std::mt19937 random(7);
  for (const size_t size : {0u, 1u, 65535u, 65536u, 65537u, 300001u}) {
    std::string bytes(size, '\0');
    for (char &c : bytes) c = static_cast<char>(random());
    const std::string path = Home() + "sized";
    ASSERT_TRUE(AtomicWriteFile(path, bytes));
    std::string data = "stale";
    ASSERT_TRUE(ReadWholeFile(path, data));
    EXPECT_EQ(data, bytes) << size;
  }
  std::string status;
  ASSERT_TRUE(ReadWholeFile("/proc/self/status", status));
  EXPECT_NE(status.find("VmRSS:"), std::string::npos);
  EXPECT_FALSE(ReadWholeFile(Home() + "missing", status));
}

TEST_F(AtomicFile, MissingFolderIsReported) {
  EXPECT_FALSE(AtomicWriteFile(Home() + "no/such/folder/file.txt", "x"));
}

namespace {

unsigned modeOf(const std::string &path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

}  // namespace

// The save's second name for the old file is a link, not a copy, unless the
// link would show a private file's bytes to others; the moved file takes the
// replaced file's mode within the limit.
TEST_F(AtomicFile, LinkOrCopyKeepsPrivateFilesPrivateAndMoveReplacesWhole) {
  const std::string path = Home() + "cellar.clr";
  ASSERT_TRUE(AtomicWriteFile(path, "old"));
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  ASSERT_TRUE(LinkOrCopyFile(path, Home() + "linked"));
  struct stat a {
  }, b{};
  ASSERT_EQ(::stat(path.c_str(), &a), 0);
  ASSERT_EQ(::stat((Home() + "linked").c_str(), &b), 0);
  EXPECT_EQ(a.st_ino, b.st_ino);
  ASSERT_TRUE(LinkOrCopyFile(path, Home() + "copied", nullptr, kPrivateFileMode));
  ASSERT_EQ(::stat((Home() + "copied").c_str(), &b), 0);
  EXPECT_NE(a.st_ino, b.st_ino);
  EXPECT_EQ(modeOf(Home() + "copied"), 0600u);

  ASSERT_TRUE(AtomicWriteFile(Home() + "new", "new"));
  ASSERT_EQ(::chmod((Home() + "new").c_str(), 0600), 0);
  ASSERT_TRUE(AtomicMoveFile(Home() + "new", path));
  std::string data;
  ASSERT_TRUE(ReadWholeFile(path, data));
  EXPECT_EQ(data, "new");
  EXPECT_EQ(modeOf(path), 0644u);
  ASSERT_TRUE(ReadWholeFile(Home() + "linked", data));
  EXPECT_EQ(data, "old");
  EXPECT_FALSE(AtomicMoveFile(Home() + "new", path));
}

// The user's umask decides a new file's mode; a replaced file keeps the mode
// it had; a private file is its owner's alone either way.
TEST_F(AtomicFile, ModesFollowTheUmaskTheReplacedFileAndThePrivateLimit) {
  const mode_t previous = ::umask(077);
  const std::string path = Home() + "backup.csv";
  ASSERT_TRUE(AtomicWriteFile(path, "one"));
  EXPECT_EQ(modeOf(path), 0600u);
  ::umask(022);
  ASSERT_TRUE(AtomicWriteFile(Home() + "other.csv", "one"));
  EXPECT_EQ(modeOf(Home() + "other.csv"), 0644u);
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  ASSERT_TRUE(AtomicWriteFile(path, "two"));
  EXPECT_EQ(modeOf(path), 0640u);
  ASSERT_TRUE(AtomicWriteFile(path, "three", nullptr, kPrivateFileMode));
  EXPECT_EQ(modeOf(path), 0600u);
  ::umask(previous);
}

// A file another writer fills by its name takes the umask's mode, or the mode
// of the file it replaces; a failed fill leaves the old file and no temporary,
// and a missing folder says so through errno.
TEST_F(AtomicFile, AFileFilledByNameIsPutInPlaceWhole) {
  const mode_t previous = ::umask(022);
  const std::string path = Home() + "report.pdf";
  const auto fillWith = [](const std::string &text) {
    return [text](const std::string &temporary) {
      FILE *file = std::fopen(temporary.c_str(), "w");
      if (file == nullptr) return false;
      std::fputs(text.c_str(), file);
      return std::fclose(file) == 0;
    };
  };
  ASSERT_TRUE(AtomicWriteByName(path, fillWith("one")));
  EXPECT_EQ(modeOf(path), 0644u);
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  ::umask(002);
  ASSERT_TRUE(AtomicWriteByName(path, fillWith("two")));
  EXPECT_EQ(modeOf(path), 0640u);
  ASSERT_TRUE(AtomicWriteByName(Home() + "other.pdf", fillWith("one")));
  EXPECT_EQ(modeOf(Home() + "other.pdf"), 0664u);
  ::umask(previous);
  EXPECT_FALSE(AtomicWriteByName(path, [](const std::string &) { return false; }));
  std::string data;
  ASSERT_TRUE(ReadWholeFile(path, data));
  EXPECT_EQ(data, "two");
  EXPECT_EQ(QDir(QString::fromStdString(Home())).entryList(QDir::Files).size(), 2);
  std::string error;
  EXPECT_FALSE(AtomicWriteByName(Home() + "none/report.pdf", fillWith("one"), &error));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(error.empty());
}

// Whoever looks at a temporary while it is written sees the mode the file is
// to have: a private cellar's copy is never readable by others, not even
// before its first byte.
TEST_F(AtomicFile, TemporaryHasItsModeBeforeItsFirstByte) {
  struct Case {
    const char *what;
    mode_t umask;
    int target;      // the replaced file's mode; -1: none
    int modeSource;  // the mode of the file named as modeFrom; -1: none given
    unsigned limit;
    unsigned expected;
  };
  const Case cases[] = {
      {"replaces a private file", 022, 0600, -1, kAnyFileMode, 0600},
      {"copy for a private file", 022, -1, 0600, kAnyFileMode, 0600},
      {"mode source before the target", 022, 0644, 0600, kAnyFileMode, 0600},
      {"new file under the umask", 027, -1, -1, kAnyFileMode, 0640},
      {"bits the umask takes given back", 022, 0664, -1, kAnyFileMode, 0664},
      {"private limit", 022, 0644, -1, kPrivateFileMode, 0600},
  };
  std::vector<unsigned> seen;
  AtomicWriteObserveFirstByte([&seen](const std::string &temporary) {
    struct stat info {};
    seen.push_back(::stat(temporary.c_str(), &info) == 0 ? info.st_mode & 07777 : 01);
  });
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const mode_t previous = ::umask(c.umask);
    const std::string path = Home() + "cellar.clr";
    const std::string source = Home() + "source.clr";
    ::unlink(path.c_str());
    ::unlink(source.c_str());
    if (c.target >= 0) {
      ASSERT_TRUE(AtomicWriteFile(path, "old"));
      ASSERT_EQ(::chmod(path.c_str(), static_cast<mode_t>(c.target)), 0);
    }
    if (c.modeSource >= 0) {
      ASSERT_TRUE(AtomicWriteFile(source, "source"));
      ASSERT_EQ(::chmod(source.c_str(), static_cast<mode_t>(c.modeSource)), 0);
    }
    seen.clear();
    ASSERT_TRUE(AtomicWriteFile(path, "new content", nullptr, c.limit,
                                c.modeSource >= 0 ? source : std::string()));
    ::umask(previous);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], c.expected);
    EXPECT_EQ(modeOf(path), c.expected);
  }
  AtomicWriteObserveFirstByte(nullptr);
}

// A file put in place by a rename is the one the writer committed; a save by
// another program gives another identity, even with the same bytes.
TEST_F(AtomicFile, IdentityTellsAFileReplacedByAnotherWrite) {
  const std::string path = Home() + "cellar.clr";
  TAtomicFileWriter writer;
  ASSERT_TRUE(writer.Open(path));
  writer.Write("content");
  ASSERT_TRUE(writer.Commit());
  const TFileIdentity first = FileIdentityOf(path);
  EXPECT_TRUE(first.Known);
  EXPECT_EQ(writer.Committed(), first);
  ASSERT_TRUE(AtomicWriteFile(path, "content"));
  EXPECT_FALSE(FileIdentityOf(path) == first);
  EXPECT_FALSE(FileIdentityOf(Home() + "missing").Known);
  EXPECT_EQ(FileIdentityOf(Home() + "missing"), TFileIdentity{});
}

// A writer killed in the middle leaves its temporary, named after its owner;
// it is removed once its process has ended, and a temporary being written by a
// running process stays.
TEST_F(AtomicFile, TemporaryOfAKilledWriterIsRemovedOnceItsProcessEnded) {
  const std::string path = Home() + "cellar.clr";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::signal(SIGXFSZ, SIG_DFL);
    AtomicWriteFile(path, std::string(64 * 1024, 'x'));  // killed by SIGXFSZ
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  const QStringList left = QDir(QString::fromStdString(Home())).entryList(QDir::Files);
  ASSERT_EQ(left.size(), 1);
  EXPECT_TRUE(left[0].contains("-" + QString::number(child) + "-")) << left[0].toStdString();

  std::string host;
  for (char c : LocalHostName()) {
    if (std::isalnum(static_cast<unsigned char>(c))) host += c;
  }
  const std::string running = path + ".tmp-" + host + "-" + std::to_string(::getpid()) + "-Abc123";
  ASSERT_TRUE(AtomicWriteFile(running, "part"));
  EXPECT_EQ(RemoveAbandonedTemporaries(path), 1);
  EXPECT_EQ(QDir(QString::fromStdString(Home())).entryList(QDir::Files),
            QStringList{QString::fromStdString(running.substr(Home().size()))});
}

// The temporaries of several files are looked for together, in each of their
// folders; a file listed twice has its temporaries counted once, and those of
// running writers or of files not listed stay.
TEST_F(AtomicFile, AbandonedTemporariesOfSeveralFilesAreRemovedTogether) {
  const std::string other = Home() + "other/";
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(other)));
  std::string host;
  for (char c : LocalHostName()) {
    if (std::isalnum(static_cast<unsigned char>(c))) host += c;
  }
  // More digits than a process id has: a writer that cannot be running.
  const std::string ended = ".tmp-" + host + "-99999999999-Abc123";
  const std::string running = ".tmp-" + host + "-" + std::to_string(::getpid()) + "-Abc123";
  const std::vector<std::string> files = {Home() + "a.clr", Home() + "Prewrite a.clr",
                                          other + "a.clr"};
  for (const std::string &file : files) ASSERT_TRUE(AtomicWriteFile(file + ended, "left"));
  ASSERT_TRUE(AtomicWriteFile(Home() + "a.clr" + running, "being written"));
  ASSERT_TRUE(AtomicWriteFile(Home() + "b.clr" + ended, "not listed"));

  EXPECT_EQ(RemoveAbandonedTemporaries({files[0], files[1], files[2], files[0]}), 3);
  QStringList left = QDir(QString::fromStdString(Home())).entryList(QDir::Files);
  left.sort();
  EXPECT_EQ(left, (QStringList{QString::fromStdString("a.clr" + running),
                               QString::fromStdString("b.clr" + ended)}));
  EXPECT_TRUE(QDir(QString::fromStdString(other)).entryList(QDir::Files).isEmpty());
}

// In a folder many files are written to, every temporary of an ended writer
// of this machine goes, whatever file it was for; those of running writers,
// of other machines, of the older form and other files stay.
TEST_F(AtomicFile, AbandonedTemporariesOfAFolderAreRemovedWhateverTheirFile) {
  std::string host;
  for (char c : LocalHostName()) {
    if (std::isalnum(static_cast<unsigned char>(c))) host += c;
  }
  const std::string ended = ".tmp-" + host + "-99999999999-Abc123";
  const std::vector<std::string> removed = {"Prewrite Backup of Home" + ended,
                                            "Backup 14 Dec 2026 of Home.csv" + ended};
  const std::vector<std::string> kept = {
      "Backup of Home" + std::string(".tmp-") + host + "-" + std::to_string(::getpid()) + "-Abc123",
      "Backup of Home.tmp-otherpc-99999999999-Abc123", "Backup of Home.tmp-Abc123",
      "Backup of Home", ".tmp-" + host + "-99999999999-Abc123x"};
  for (const std::string &name : removed) ASSERT_TRUE(AtomicWriteFile(Home() + name, "left"));
  for (const std::string &name : kept) ASSERT_TRUE(AtomicWriteFile(Home() + name, "kept"));

  EXPECT_EQ(RemoveAbandonedTemporariesIn(Home().substr(0, Home().size() - 1)), 2);
  QStringList left = QDir(QString::fromStdString(Home())).entryList(QDir::Files | QDir::Hidden);
  left.sort();
  QStringList expected;
  for (const std::string &name : kept) expected << QString::fromStdString(name);
  expected.sort();
  EXPECT_EQ(left, expected);
  EXPECT_EQ(RemoveAbandonedTemporariesIn(Home() + "missing"), 0);
}

// The name goes at once; another name of the same file, or a file a link
// points at, keeps its content.
TEST_F(AtomicFile, RemovalInBackgroundTakesOnlyTheName) {
  const std::string kept = Home() + "kept.clr";
  const std::string second = Home() + "Previous kept.clr";
  const std::string link = Home() + "link.clr";
  ASSERT_TRUE(AtomicWriteFile(kept, std::string(1 << 20, 'w')));
  ASSERT_EQ(::link(kept.c_str(), second.c_str()), 0);
  ASSERT_EQ(::symlink(kept.c_str(), link.c_str()), 0);

  EXPECT_TRUE(RemoveFileFreeingInBackground(second));
  EXPECT_TRUE(RemoveFileFreeingInBackground(link));
  EXPECT_FALSE(RemoveFileFreeingInBackground(Home() + "missing.clr"));
  EXPECT_EQ(QDir(QString::fromStdString(Home())).entryList(QDir::Files | QDir::System),
            QStringList{"kept.clr"});
  std::string data;
  ASSERT_TRUE(ReadWholeFile(kept, data));
  EXPECT_EQ(data, std::string(1 << 20, 'w'));
}

// Pieces of every size come out in order; a write that fails after the first
// pieces went to the disk still leaves the old file whole and no temporary.
TEST_F(AtomicFile, PieceByPieceWriteIsWholeOrNothing) {
  const std::string path = Home() + "cellar.clr";
  std::mt19937 random(3);
  std::vector<std::string> pieces;
  std::string whole;
  for (size_t size : {10u, 300000u, 700000u, 1u, 600000u, 5u}) {
    std::string piece(size, '\0');
    for (char &c : piece) c = static_cast<char>('a' + random() % 26);
    whole += piece;
    pieces.push_back(std::move(piece));
  }
  for (long long failAfter : {-1LL, 900000LL}) {
    ASSERT_TRUE(AtomicWriteFile(path, "old content"));
    AtomicWriteInjectFailureAfter(failAfter);
    TAtomicFileWriter writer;
    ASSERT_TRUE(writer.Open(path));
    for (const std::string &piece : pieces) writer.Write(piece);
    CommitAndCheck(writer, path, failAfter, whole);
  }
}

// Kept pieces go out from where they lie, gathered with copied ones around
// them: thousands of small pieces of both kinds (more than one gathered write
// takes), empty ones and large ones still come out in order, and a failure
// in the middle of a gathered write still leaves the old file whole.
TEST_F(AtomicFile, KeptAndCopiedPiecesComeOutInOrder) {
  const std::string path = Home() + "cellar.clr";
  std::mt19937 random(5);
  std::vector<std::string> pieces;
  std::vector<bool> kept;
  std::string whole;
  for (int n = 0; n < 6000; ++n) {
    const size_t size = n % 1500 == 7 ? 600000 : random() % 400;
    std::string piece(size, '\0');
    for (char &c : piece) c = static_cast<char>('a' + random() % 26);
    whole += piece;
    pieces.push_back(std::move(piece));
    kept.push_back(random() % 3 != 0);
  }
  for (long long failAfter : {-1LL, 1000LL, 1500000LL}) {
    SCOPED_TRACE(failAfter);
    ASSERT_TRUE(AtomicWriteFile(path, "old content"));
    AtomicWriteInjectFailureAfter(failAfter);
    TAtomicFileWriter writer;
    ASSERT_TRUE(writer.Open(path));
    for (size_t i = 0; i < pieces.size(); ++i) {
      std::string transient = pieces[i];  // gone before the pieces go out
      if (kept[i]) {
        writer.WriteKept(pieces[i]);
      } else {
        writer.Write(transient);
      }
    }
    CommitAndCheck(writer, path, failAfter, whole);
  }
}
