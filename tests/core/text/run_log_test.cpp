/*
 * Checks the run log, which collects stamped lines in a bounded buffer and appends them to a file
 * named after the day. Lines enter through LogLine and its relatives, and leave through
 * LogWriteBuffer in batches or through LogLineFlush all at once. The buffer, the call counter and
 * the on/off state are shared by the whole process, so the fixture resets them around each test.
 * The cases cover a full buffer, a folder that cannot be written, shutdown and two threads logging
 * at once.
 */
#include "core/text/run_log.h"

#include <QDir>
#include <QObject>
#include <string>
#include <thread>

#include "core/text/ini_globals.h"
#include "core/text/system_utils.h"
#include "platform/app_clock.h"
#include "platform/atomic_file.h"
#include "platform/string_list.h"
#include "support/test_support.h"

namespace {

class RunLog : public TempHomeTest {
 protected:
  // The base set-up runs first because Home() is needed for the log folder. The folder is made
  // here since a write into a missing one fails, and the fixed day text gives the file a known
  // name.
  void SetUp() override {
    TempHomeTest::SetUp();
    runlog::Reset();
    Ini().LOG_DIR = Home() + "log/";
    QDir().mkpath(QString::fromStdString(Ini().LOG_DIR));
    Ini().sIniToday = "14 Dec 2026";
  }
  // The reset drops waiting lines and turns logging on again, so a test that ended the logger does
  // not silence the next one.
  void TearDown() override {
    runlog::Reset();
    TempHomeTest::TearDown();
  }

  std::string dayFile() const { return Ini().LOG_DIR + "Tapvel 14 Dec 2026.log"; }

  // The lines of the day's file; every line must end in CR LF.
  TStringList fileLines() const {
    std::string data;
    TStringList lines;
    // A file that does not exist gives an empty list, so a count of 0 in the tests also means
    // nothing was written yet.
    if (!ReadWholeFile(dayFile(), data)) return lines;
    EXPECT_TRUE(data.empty() || data.ends_with("\r\n"));
    lines.SetText(data);
    return lines;
  }

  static void addLines(int count, const std::string &prefix = "line ") {
    for (int i = 0; i < count; ++i) LogLine(prefix + std::to_string(i));
  }
};

TEST_F(RunLog, TimeStampHasHourWithoutLeadingZeroAndMilliseconds) {
  // Hour, minute, second and milliseconds, with a closing blank that parts the stamp from the
  // text. Only the hour goes without padding.
  SetFixedAppClock(QDateTime(QDate(2026, 12, 14), QTime(9, 5, 7, 42)));
  EXPECT_EQ(LogTimeStamp(), "9:05.07.042 ");
  SetFixedAppClock(QDateTime(QDate(2026, 12, 14), QTime(23, 59, 0, 5)));
  EXPECT_EQ(LogTimeStamp(), "23:59.00.005 ");
}

TEST_F(RunLog, LineIsAppendedToTheDaysExistingFile) {
  ASSERT_TRUE(AtomicWriteFile(dayFile(), "earlier run\r\n"));
  SetFixedAppClock(QDateTime(QDate(2026, 12, 14), QTime(9, 5, 7, 42)));
  LogLine("Started");
  LogWriteBuffer();
  const TStringList lines = fileLines();
  ASSERT_EQ(lines.Count(), 2);
  EXPECT_EQ(lines[0], "earlier run");
  EXPECT_EQ(lines[1], "9:05.07.042 Started");
}

TEST_F(RunLog, BlankLogFolderBecomesTapvelLogInDocuments) {
  // No folder is made by the test for this case: the write must fill in the setting and create the
  // path itself.
  Ini().LOG_DIR.clear();
  LogLine("x");
  LogWriteBuffer();
  EXPECT_EQ(Ini().LOG_DIR, Home() + "Documents/Tapvel/Log/");
  EXPECT_EQ(LogFileName(), Home() + "Documents/Tapvel/Log/Tapvel 14 Dec 2026.log");
  EXPECT_EQ(fileLines().Count(), 1);
}

TEST_F(RunLog, BufferHoldsAtMost101Lines) {
  // 101 lines fill the buffer exactly; a plain LogLine beyond that is lost without an error.
  addLines(101);
  EXPECT_EQ(runlog::BufferedLineCount(), 101u);
  LogLine("dropped");
  EXPECT_EQ(runlog::BufferedLineCount(), 101u);
  EXPECT_EQ(runlog::BufferedText().find("dropped"), std::string::npos);
}

TEST_F(RunLog, AKeptLineWritesAFullBufferOutFirstWithoutPumping) {
  UtilResetMessagePump();
  const long pumped = UtilPumpCount();
  LogLineKept("kept while there is room");  // no write while the buffer has room
  EXPECT_EQ(fileLines().Count(), 0);
  // With the kept line already waiting, 100 more reach the bound of 101. The next plain line is
  // lost, while the kept one first empties the buffer, so the file ends with 1 + 100 + 1 = 102
  // lines.
  addLines(100);
  LogLine("dropped");
  LogLineKept("kept after a burst");
  EXPECT_EQ(UtilPumpCount(), pumped);
  LogLineFlush();
  const TStringList lines = fileLines();
  ASSERT_EQ(lines.Count(), 102);
  EXPECT_TRUE(lines[0].ends_with(" kept while there is room"));
  EXPECT_TRUE(lines[100].ends_with(" line 99"));
  EXPECT_TRUE(lines[101].ends_with(" kept after a burst"));
}

TEST_F(RunLog, OnlyATextLongerThan200CharactersPumpsFirst) {
  UtilResetMessagePump();
  const long before = UtilPumpCount();
  // The length counted is that of the text without its stamp: 200 characters pass quietly and 201
  // pump once. Both lines are kept.
  LogLine(std::string(200, 'a'));
  EXPECT_EQ(UtilPumpCount(), before);
  LogLine(std::string(201, 'a'));
  EXPECT_EQ(UtilPumpCount(), before + 1);
  EXPECT_EQ(runlog::BufferedLineCount(), 2u);
}

TEST_F(RunLog, WritesOnFirstCallThenEveryTenthIn50LineBatches) {
  // Two batches of 50 leave one of the 101 lines waiting. The reset in SetUp makes the first call
  // here count as call 1.
  addLines(101);
  LogWriteBuffer();  // call 1 writes
  EXPECT_EQ(fileLines().Count(), 50);
  for (int call = 2; call <= 10; ++call) LogWriteBuffer();
  EXPECT_EQ(fileLines().Count(), 50);  // calls 2 to 10 only count down
  LogWriteBuffer();                    // call 11 writes again
  EXPECT_EQ(fileLines().Count(), 100);
  EXPECT_EQ(runlog::BufferedLineCount(), 1u);
}

TEST_F(RunLog, FlushWritesEveryBatchInOrder) {
  // 101 lines need three batches, 50, 50 and 1, so the flush has to go on until the buffer is
  // empty.
  addLines(101);
  LogLineFlush();
  const TStringList lines = fileLines();
  ASSERT_EQ(lines.Count(), 101);
  for (int i = 0; i < lines.Count(); ++i)
    EXPECT_TRUE(lines[i].ends_with(" line " + std::to_string(i))) << lines[i];
  EXPECT_EQ(runlog::BufferedLineCount(), 0u);
}

TEST_F(RunLog, FlushWithTextBuffersItFirst) {
  LogLineFlush("last words");
  const TStringList lines = fileLines();
  ASSERT_EQ(lines.Count(), 1);
  EXPECT_TRUE(lines[0].ends_with(" last words"));
}

// A message box's line comes through a burst that filled the buffer: the
// waiting lines are written first, then it.
TEST_F(RunLog, FlushWithTextKeepsItAfterABurst) {
  addLines(101);
  LogLineFlush("ConfirmYesNo: asked");
  const TStringList lines = fileLines();
  ASSERT_EQ(lines.Count(), 102);
  EXPECT_TRUE(lines[100].ends_with(" line 100"));
  EXPECT_TRUE(lines[101].ends_with(" ConfirmYesNo: asked"));
}

TEST_F(RunLog, UnwritableFileKeepsLinesForTheNextBatch) {
  // Unlike a blank setting, a named folder that is missing is not created, so the write fails. The
  // line must then stay buffered and reach the file once the folder is right.
  Ini().LOG_DIR = Home() + "missing folder/";
  LogLine("kept");
  LogLineFlush();
  EXPECT_EQ(runlog::BufferedLineCount(), 1u);
  Ini().LOG_DIR = Home() + "log/";
  LogLineFlush();
  EXPECT_EQ(fileLines().Count(), 1);
}

TEST_F(RunLog, TerminationDropsUnforcedLinesAndWrites) {
  // From here both adding and writing need their force argument: the forced line waits until a
  // forced write takes it out.
  Ini().IniIsTerminating = true;
  LogLine("unforced");
  EXPECT_EQ(runlog::BufferedLineCount(), 0u);
  LogLine("forced", true);
  EXPECT_EQ(runlog::BufferedLineCount(), 1u);
  LogWriteBuffer();
  EXPECT_EQ(fileLines().Count(), 0);
  LogWriteBuffer(true);
  ASSERT_EQ(fileLines().Count(), 1);
  EXPECT_TRUE(fileLines()[0].ends_with(" forced"));
}

TEST_F(RunLog, FixedLineForms) {
  QObject button;
  button.setObjectName("B");
  LogEvent(&button, "H");
  LogEvent(nullptr, "H");
  LogTrace("t");
  LogLogin("user");
  LogLineText("plain");
  TStringList lines;
  lines.SetText(runlog::BufferedText());
  ASSERT_EQ(lines.Count(), 5);
  // The stamp is taken again after logging, so the comparison only holds while the app clock
  // stands still.
  const std::string stamp = LogTimeStamp();
  EXPECT_EQ(lines[0], stamp + "== EVENT: B H");
  EXPECT_EQ(lines[1], stamp + "== EVENT: NoSender H");
  EXPECT_EQ(lines[2], stamp + "==== Trace t");
  EXPECT_EQ(lines[3], stamp + "==== Login: user");
  EXPECT_EQ(lines[4], stamp + "plain");
}

TEST_F(RunLog, FinalizationWritesTheLastLinesThenStops) {
  // 60 is more than one batch of 50, so finalization must write repeatedly before it turns logging
  // off.
  addLines(60);
  LoggerFinalization();
  EXPECT_FALSE(runlog::LoggingOn());
  EXPECT_EQ(fileLines().Count(), 60);
  LogLine("after the end");
  LogLineFlush("after the end");
  EXPECT_EQ(runlog::BufferedLineCount(), 0u);
  EXPECT_EQ(fileLines().Count(), 60);
}

TEST_F(RunLog, TwoThreadsLoggingAtOnceLoseAndTearNoLine) {
  // Long lines make a torn write visible; 2 x 50 lines stay within the buffer
  // bound, so every line must arrive while the main thread writes batches.
  const std::string padding(150, 'x');
  // The padding is captured by reference, which holds because both threads are joined before it
  // goes out of scope.
  auto writer = [&padding](char name) {
    for (int i = 0; i < 50; ++i) LogLine(std::string(1, name) + std::to_string(i) + padding);
  };
  std::thread a(writer, 'A');
  std::thread b(writer, 'B');
  // Only each tenth call writes, so 200 calls give 20 writes spread over the time the threads are
  // adding lines.
  for (int i = 0; i < 200; ++i) LogWriteBuffer();
  // Both joins must come before the flush, or lines logged after it would be missing from the
  // count.
  a.join();
  b.join();
  LogLineFlush();
  const TStringList lines = fileLines();
  ASSERT_EQ(lines.Count(), 100);
  int nextA = 0, nextB = 0;
  for (const std::string &line : lines) {
    // The stamp's only blank is its last character, so the text starts right after the first blank
    // found.
    const size_t text = line.find(' ') + 1;
    ASSERT_TRUE(line.ends_with(padding)) << line;
    const char name = line[text];
    // std::stoi reads in base ten and stops at the first x of the padding, so only the line number
    // is taken.
    const int number = std::stoi(line.substr(text + 1));
    // Each thread's lines arrive whole and in the order it logged them.
    if (name == 'A')
      EXPECT_EQ(number, nextA++);
    else
      EXPECT_EQ(number, nextB++);
  }
  EXPECT_EQ(nextA, 50);
  EXPECT_EQ(nextB, 50);
}

}  // namespace
