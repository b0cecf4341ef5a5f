/*
 * Exercises the file helpers, the nested wait cursor and the word wrapping against real files, the
 * application's cursor and real font metrics. The file tests work in a temporary home folder and
 * read the log back to see which checks ran. The cursor tests share one depth counter and one
 * override cursor across the process, so their fixture clears both around each test. The wrapping
 * tests measure their widths with the font they wrap in, so they do not depend on the installed
 * fonts.
 */
#include "foundation/file_routines.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QRegularExpression>

#include "foundation/ini_globals.h"
#include "foundation/run_log.h"
#include "pages/screen_cursor.h"
#include "platform/app_locale.h"
#include "platform/atomic_file.h"
#include "platform/string_list.h"
#include "support/test_support.h"

namespace {

class FileRoutines : public TempHomeTest {
 protected:
  // The log is emptied before LOG_DIR moves to this test's home, so logText() finds only lines of
  // this test.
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
  // The name is appended without a separator, so Home() has to end in a slash. EXPECT is used
  // because ASSERT cannot return from a function that has a result.
  std::string write(const std::string &name, const std::string &data) {
    const std::string path = Home() + name;
    EXPECT_TRUE(AtomicWriteFile(path, data));
    return path;
  }
  // Lines may have reached the file or still wait in the buffer. Joining them in that order lets a
  // test compare positions to tell which line came first. The result of the read is ignored, as
  // there may be no log file yet.
  std::string logText() const {
    std::string written;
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

// Only the last extension of the last path part is replaced, whether folders are split by slashes
// or backslashes. A name without an extension gets none added, so /home/u.v/Cellar stays as it is.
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
  // Qt can set a file's time only while the file is open. The single-digit day and month show the
  // difference between the padded 05 Mar and the plain 5/3.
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

// A size of zero is looked at twice, with a delay between, and each look logs its own line. The
// positions prove the order.
TEST_F(FileRoutines, EmptyFileIsReportedButNotDeleted) {
  const std::string empty = write("empty.clr", "");
  EXPECT_FALSE(FileExistsNonEmpty(empty));
  EXPECT_TRUE(exists(empty));
  const std::string log = logText();
  const size_t first = log.find("Filesize ZERO for " + empty);
  const size_t second = log.find("Filesize STILL ZERO after delay for " + empty);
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

// A missing file gets the first log line but not the second, which shows that the delayed second
// look is skipped. FileExistsNonEmpty, in contrast, logs nothing for a missing file.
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
  // From here on there is nothing to delete: the file is gone, the name is empty or it names a
  // folder. Each call must return quietly and the folder must survive.
  FileDeleteIfExists(a);
  FileDelete(a);
  FileDelete("");
  FileDeleteIfExists("");
  QDir().mkpath(QString::fromStdString(Home() + "folder"));
  FileDeleteIfExists(Home() + "folder");
  EXPECT_TRUE(QDir(QString::fromStdString(Home() + "folder")).exists());
}

class WaitCursor : public ::testing::Test {
 protected:
  void SetUp() override { EndWaitCursor(); }
  void TearDown() override { EndWaitCursor(); }
  // Qt returns null when no override cursor is set, so the pointer is tested before its shape.
  static bool hourglassOnScreen() {
    const QCursor *c = QGuiApplication::overrideCursor();
    return c && c->shape() == Qt::WaitCursor;
  }
};

// A push returns the cursor shown before it: first the default, then the hourglass. The depth goes
// 0, 1, 2, 1, 0, and only the last step takes the override cursor away. Passing -1 to
// MainScreenCursor reads the cursor without changing it.
TEST_F(WaitCursor, TwoPushesAndOnePopKeepTheHourglass) {
  EXPECT_EQ(WaitCursorPush(), crDefault);
  EXPECT_EQ(WaitCursorPush(), crHourGlass);
  EXPECT_EQ(WaitCursorPop(), crHourGlass);
  EXPECT_EQ(WaitCursorDepth(), 1);
  EXPECT_EQ(MainScreenCursor(-1), crHourGlass);
  EXPECT_TRUE(hourglassOnScreen());
  WaitCursorPop();
  EXPECT_EQ(MainScreenCursor(-1), crDefault);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// An extra pop must not take the depth below zero, or the next push would be cancelled out. It
// also replaces the hand cursor by the default one.
TEST_F(WaitCursor, PopAtDepthZeroShowsTheDefaultCursor) {
  MainScreenCursor(crHandPoint);
  WaitCursorPop();
  EXPECT_EQ(WaitCursorDepth(), 0);
  EXPECT_EQ(MainScreenCursor(-1), crDefault);
}

// WaitCursorSet returns the requested cursor even while a push keeps the hourglass on screen, so
// its result does not tell what is shown.
TEST_F(WaitCursor, SetLeavesTheHourglassAlone) {
  WaitCursorPush();
  EXPECT_EQ(WaitCursorSet(crHandPoint), crHandPoint);
  EXPECT_EQ(MainScreenCursor(-1), crHourGlass);
  EndWaitCursor();
  EXPECT_EQ(WaitCursorSet(crHandPoint), crHandPoint);
  EXPECT_EQ(MainScreenCursor(-1), crHandPoint);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
}

TEST_F(WaitCursor, EndClearsEveryPush) {
  for (int i = 0; i < 3; ++i) WaitCursorPush();
  EndWaitCursor();
  EXPECT_EQ(WaitCursorDepth(), 0);
  EXPECT_EQ(MainScreenCursor(-1), crDefault);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

class WordWrap : public ::testing::Test {
 protected:
  QFont font{"Monospace", 10};
  // Members are initialised in the order they are declared, so font has to stay above metrics.
  QFontMetrics metrics{font};
  int widthOf(const std::string &text) const {
    return metrics.horizontalAdvance(QString::fromLatin1(text.c_str()));
  }
  // The list starts with one line to prove that wrapping appends and does not clear. That line is
  // removed before the result is returned.
  TStringList wrap(const std::string &text, int width) const {
    TStringList lines{"kept"};
    CanvasWordWrap(text, width, lines, metrics);
    EXPECT_EQ(lines[0], "kept");  // appends
    lines.Delete(0);
    return lines;
  }
};

TEST_F(WordWrap, NarrowTextIsOneLine) {
  EXPECT_EQ(wrap("Red wine", widthOf("Red wine")).Items(), std::vector<std::string>{"Red wine"});
  EXPECT_EQ(wrap("", 10).Items(), std::vector<std::string>{""});
}

// Joining the lines with one blank each must give back the text, so a break drops exactly the
// blank it falls on.
TEST_F(WordWrap, WordsBreakAtBlanksWhichAreDropped) {
  const std::string text = "Shiraz from the Barossa Valley in South Australia";
  const int width = widthOf("the Barossa Valley");
  const TStringList lines = wrap(text, width);
  ASSERT_GT(lines.Count(), 1);
  std::string joined;
  for (const std::string &line : lines) {
    EXPECT_LE(widthOf(line), width) << line;
    EXPECT_FALSE(line.starts_with(" ") || line.ends_with(" ")) << line;
    joined += (joined.empty() ? "" : " ") + line;
  }
  EXPECT_EQ(joined, text);
}

// With no blank to break at, the pieces are joined without a separator and must restore every
// byte, including the single-byte \xFC.
TEST_F(WordWrap, LongWordIsCutIntoPiecesThatFit) {
  const std::string word = "Gew\xFCrztraminerbeerenauslesewein";
  const int width = widthOf("Gewurz");
  const TStringList lines = wrap(word, width);
  ASSERT_GT(lines.Count(), 2);
  std::string joined;
  for (const std::string &line : lines) {
    EXPECT_FALSE(line.empty());
    EXPECT_LE(widthOf(line), width) << line;
    joined += line;
  }
  EXPECT_EQ(joined, word);
}

// No character fits these widths, so each line must still take one or the wrapping would never
// advance.
TEST_F(WordWrap, ZeroOrNegativeWidthStillEnds) {
  EXPECT_EQ(wrap("abc", 0).Count(), 4);  // one character a line, then the empty rest
  EXPECT_EQ(wrap("abc", -5).Count(), 4);
}

// Only the form is checked, as in 10.0, not a particular version.
TEST(WindowsVersionText, IsMajorDotMinor) {
  EXPECT_TRUE(QRegularExpression("^\\d+\\.\\d+$")
                  .match(QString::fromStdString(WindowsVersion()))
                  .hasMatch());
}

}  // namespace
