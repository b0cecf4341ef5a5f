/*
 * Runs the file helpers against real files in the temporary home folder that the base fixture
 * provides. The fixture also sends the run log there, so a test can judge a helper by its answer,
 * by what is left on disk and by the lines it logged. A typical test makes its input with write(),
 * calls one routine and then looks at exists() or logText(). The log and the settings are global,
 * which is why both set-up and tear-down reset the log.
 */
#include "core/text/file_routines.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "core/text/ini_globals.h"
#include "core/text/run_log.h"
#include "platform/app_locale.h"
#include "platform/atomic_file.h"
#include "platform/string_list.h"
#include "support/test_support.h"

namespace {

class FileRoutines : public TempHomeTest {
 protected:
  // The base set-up goes first: it resets the program's state and provides Home(), so settings
  // assigned before it would be lost.
  void SetUp() override {
    TempHomeTest::SetUp();
    runlog::Reset();
    Ini().LOG_DIR = Home();
    Ini().sIniToday = "14 Dec 2026";
  }
  void TearDown() override {
    runlog::Reset();
    TempHomeTest::TearDown();
  }
  std::string write(const std::string &name, const std::string &data) {
    // The name is appended without a separator, so Home() has to end in one for the file to land
    // inside the folder.
    const std::string path = Home() + name;
    EXPECT_TRUE(AtomicWriteFile(path, data));
    return path;
  }
  std::string logText() const {
    std::string written;
    // Lines already on disk come first and the buffered ones after them, which keeps the log in
    // order for tests that compare positions.
    ReadWholeFile(LogFileName(), written);
    return written + runlog::BufferedText();
  }
  static bool exists(const std::string &path) {
    return QFile::exists(QString::fromStdString(path));
  }
};

TEST_F(FileRoutines, DefaultPathOnlyForABareName) {
  EXPECT_EQ(FileDefaultPath("Cellar.clr", "/home/u/Cellars/"), "/home/u/Cellars/Cellar.clr");
  EXPECT_EQ(FileDefaultPath("/tmp/Cellar.clr", "/home/u/Cellars/"), "/tmp/Cellar.clr");
  EXPECT_EQ(FileDefaultPath("C:\\Data\\Cellar.clr", "/home/u/Cellars/"), "C:\\Data\\Cellar.clr");
}

// A dot in a folder name is no extension, so "/home/u.v/Cellar" stays as it is and gains no
// ".log". The old extension is replaced whatever its case, and of "Cellar.tar.clr" just the last
// part goes.
TEST_F(FileRoutines, ChangeExtTouchesOnlyTheFilesOwnExtension) {
  struct Case {
    const char *name;
    const char *ext;
    const char *expected;
  } cases[] = {
      {"/home/u/My Cellar.clr", ".log", "/home/u/My Cellar.log"},
      {"/home/u/old.clr files/My Cellar.CLR", ".log", "/home/u/old.clr files/My Cellar.log"},
      {"C:\\x.clr\\Cellar.clr", ".csv", "C:\\x.clr\\Cellar.csv"},
      {"/home/u.v/Cellar", ".log", "/home/u.v/Cellar"},
      {"Cellar.tar.clr", "", "Cellar.tar"},
      {"", ".log", ""},
  };
  for (const Case &c : cases) EXPECT_EQ(FileChangeExt(c.name, c.ext), c.expected) << c.name;
}

TEST_F(FileRoutines, DateTextInTheShortDateFormat) {
  TAppLocale locale = AppLocale();
  locale.ShortDateFormat = "dd mmm yyyy";
  SetAppLocale(locale);
  const std::string path = write("a.clr", "x");
  QFile file(QString::fromStdString(path));
  // Qt sets a file time through an open file. The day and month have one digit each, so "dd mmm"
  // and "d/m" give visibly different texts for the same time stamp.
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2026, 3, 5), QTime(7, 8, 9)),
                               QFileDevice::FileModificationTime));
  file.close();
  EXPECT_EQ(FileDateText(path), "05 Mar 2026 07:08:09");
  locale.ShortDateFormat = "d/m/yy";
  SetAppLocale(locale);
  EXPECT_EQ(FileDateText(path), "5/3/26 07:08:09");
  EXPECT_EQ(FileDateText(Home() + "missing"), "");
  EXPECT_EQ(FileDateText(""), "");
}

TEST_F(FileRoutines, SizeOfMissingOrFolderIsMinusOne) {
  EXPECT_EQ(FileSizeOf(write("a", "abc")), 3);
  EXPECT_EQ(FileSizeOf(Home() + "missing"), -1);
  EXPECT_EQ(FileSizeOf(""), -1);
}

TEST_F(FileRoutines, EmptyFileIsReportedButNotDeleted) {
  const std::string empty = write("empty.clr", "");
  EXPECT_FALSE(FileExistsNonEmpty(empty));
  EXPECT_TRUE(exists(empty));
  const std::string log = logText();
  const size_t first = log.find("Filesize ZERO for " + empty);
  const size_t second = log.find("Filesize STILL ZERO after delay for " + empty);
  // Both lines are checked for on their own because npos is the largest size_t: with the second
  // line absent, the order check below would still pass.
  EXPECT_NE(first, std::string::npos);
  EXPECT_NE(second, std::string::npos);
  EXPECT_LT(first, second);
}

TEST_F(FileRoutines, MissingFileIsNotNonEmptyAndLogsNothing) {
  EXPECT_FALSE(FileExistsNonEmpty(Home() + "missing.clr"));
  EXPECT_FALSE(FileExistsNonEmpty(""));
  EXPECT_EQ(logText().find("Filesize"), std::string::npos);
  EXPECT_TRUE(FileExistsNonEmpty(write("full.clr", "x")));
}

// The log stands in for a clock here: "STILL ZERO" is written after the delay, so its absence
// shows that the wait was skipped.
TEST_F(FileRoutines, SizeRetryOfAMissingFileAnswersAtOnce) {
  EXPECT_EQ(FileSizeRetry(Home() + "missing.clr"), -1);
  EXPECT_NE(logText().find("Filesize ZERO for "), std::string::npos);
  EXPECT_EQ(logText().find("STILL ZERO"), std::string::npos);
}

TEST_F(FileRoutines, DeletesRemoveFilesAndIgnoreTheRest) {
  const std::string a = write("a", "x");
  const std::string b = write("b", "x");
  FileDeleteIfExists(a);
  FileDelete(b);
  EXPECT_FALSE(exists(a));
  EXPECT_FALSE(exists(b));
  // From here on there is nothing to delete: a file already gone, an empty name and a folder. The
  // calls just have to return, and the folder has to survive.
  FileDeleteIfExists(a);
  FileDelete(a);
  FileDelete("");
  FileDeleteIfExists("");
  QDir().mkpath(QString::fromStdString(Home() + "folder"));
  FileDeleteIfExists(Home() + "folder");
  EXPECT_TRUE(QDir(QString::fromStdString(Home() + "folder")).exists());
}

// The number depends on the machine running the test, so its shape is checked and not its value.
TEST(WindowsVersionText, IsMajorDotMinor) {
  EXPECT_TRUE(QRegularExpression("^\\d+\\.\\d+$")
                  .match(QString::fromStdString(WindowsVersion()))
                  .hasMatch());
}

}  // namespace
