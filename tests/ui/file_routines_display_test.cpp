// The hourglass on the real screen cursor, and word wrapping by real text widths.

#include <gtest/gtest.h>

#include <QCursor>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>

#include "core/text/file_routines.h"
#include "core/text/screen_cursor.h"
#include "platform/string_list.h"
#include "ui/control_routines.h"
#include "ui/window_side.h"

namespace {

// Connects the cursor calls to the real widgets for one test at a time. The push depth and the
// screen cursor outlive a test, so both ends of it clear them.
class WaitCursor : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallWindow(&WidgetWindow());
    EndWaitCursor();
  }
  void TearDown() override {
    // The wait cursor ends while the window is still installed, so that the override cursor on the
    // screen is taken down too.
    EndWaitCursor();
    InstallWindow(nullptr);
  }
  static bool hourglassOnScreen() {
    const QCursor *c = QGuiApplication::overrideCursor();
    // Qt returns a null pointer when no override cursor is set, so the shape is read only after
    // that check.
    return c && c->shape() == Qt::WaitCursor;
  }
};

// Each push returns the cursor it found: the default first, then the hourglass. The depth goes 2,
// 1, 0, and only the last pop takes the hourglass away. Passing -1 to MainScreenCursor serves as a
// query throughout.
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

// A surplus pop leaves the depth at 0 instead of -1, so the next push still counts properly. It
// also replaces a cursor that was set directly.
TEST_F(WaitCursor, PopAtDepthZeroShowsTheDefaultCursor) {
  MainScreenCursor(crHandPoint);
  WaitCursorPop();
  EXPECT_EQ(WaitCursorDepth(), 0);
  EXPECT_EQ(MainScreenCursor(-1), crDefault);
}

TEST_F(WaitCursor, SetLeavesTheHourglassAlone) {
  WaitCursorPush();
  // The return value is the requested cursor even though the hourglass stays, so it does not tell
  // whether the request took effect.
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
  // The font must stay declared before the metrics, because members are initialised in that order
  // and the metrics are built from it.
  QFont font{"Monospace", 10};
  QFontMetrics metrics{font};
  int widthOf(const std::string &text) const {
    // Latin-1 turns each byte into one character, so an accented letter such as \xFC is measured
    // as a single letter.
    return metrics.horizontalAdvance(QString::fromLatin1(text.c_str()));
  }
  TStringList wrap(const std::string &text, int width) const {
    // A line planted beforehand shows that wrapping appends to the list; it is removed again so
    // that callers count only the wrapped lines.
    TStringList lines{"kept"};
    CanvasWordWrap(text, width, lines, metrics);
    EXPECT_EQ(lines[0], "kept");  // appends
    lines.Delete(0);
    return lines;
  }
};

TEST_F(WordWrap, NarrowTextIsOneLine) {
  // A width exactly equal to the text still fits, so the limit is inclusive. Empty text gives one
  // empty line, not none.
  EXPECT_EQ(wrap("Red wine", widthOf("Red wine")).Items(), std::vector<std::string>{"Red wine"});
  EXPECT_EQ(wrap("", 10).Items(), std::vector<std::string>{""});
}

TEST_F(WordWrap, WordsBreakAtBlanksWhichAreDropped) {
  const std::string text = "Shiraz from the Barossa Valley in South Australia";
  // This width holds any single word of the text, so lines break only between words. Joining them
  // with one blank must then restore the text, which proves that each break drops just its blank.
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

TEST_F(WordWrap, LongWordIsCutIntoPiecesThatFit) {
  const std::string word = "Gew\xFCrztraminerbeerenauslesewein";
  // The word has 31 letters and no blank, and about six fit on a line. The pieces are joined with
  // nothing between them, so a lost or doubled letter would show.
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

// At least one character is taken per line even when none fits, which is what lets the wrapping
// finish.
TEST_F(WordWrap, ZeroOrNegativeWidthStillEnds) {
  EXPECT_EQ(wrap("abc", 0).Count(), 4);  // one character a line, then the empty rest
  EXPECT_EQ(wrap("abc", -5).Count(), 4);
}

}  // namespace
