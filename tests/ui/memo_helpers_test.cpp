#include "ui/memo_helpers.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextEdit>

#include "core/text/hub.h"
#include "core/text/window_interface.h"
#include "support/test_support.h"
#include "ui/window_side.h"

namespace {

class MemoHelpersTest : public TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    ResetHub();
    InstallWindow(&WidgetWindow());
  }
  void TearDown() override {
    InstallWindow(nullptr);
    ResetHub();
    TempHomeTest::TearDown();
  }
  static bool underlinedAt(QTextEdit &edit, int position) {
    QTextCursor cursor(edit.document());
    cursor.setPosition(position + 1);
    return cursor.charFormat().fontUnderline();
  }
  QTextEdit edit;
};

TEST_F(MemoHelpersTest, ANoteShowsItsLinksUnderlined) {
  MemoLoadWithLinks("Visit www.acme.com today./n/nWrite to sales@acme.com", &edit);
  const QString text = edit.toPlainText();
  EXPECT_EQ(text, "Visit www.acme.com today.\n\nWrite to sales@acme.com");
  EXPECT_TRUE(underlinedAt(edit, text.indexOf("www.acme.com")));
  EXPECT_TRUE(underlinedAt(edit, text.indexOf("sales@")));
  EXPECT_FALSE(underlinedAt(edit, 0));
  EXPECT_FALSE(underlinedAt(edit, text.indexOf("today")));
  EXPECT_EQ(MemoFirstLink(&edit), "www.acme.com");
  EXPECT_EQ(MemoFirstEmail(&edit), "sales@acme.com");
  EXPECT_EQ(Hub().MainBusyScreen, 0);

  MemoLoadWithLinks("One line", &edit);
  EXPECT_EQ(edit.toPlainText(), "One line\n\n");
}

// A loaded note is the note as stored, not the text shown for it, for as long
// as that text stands: typing, an undo back to it and a write of the program.
TEST_F(MemoHelpersTest, ALoadedNoteStandsForTheNoteWhileItsTextStands) {
  const std::string note = "Say \"when\"\r\nLater";
  MemoLoadNote("Say 'when'/nLater", note, &edit);
  ASSERT_EQ(edit.toPlainText(), "Say 'when'\nLater\n\n");
  std::string loaded;
  EXPECT_TRUE(MemoLoadedNote(&edit, loaded));
  EXPECT_EQ(loaded, note);

  edit.moveCursor(QTextCursor::End);
  QTest::keyClicks(&edit, "x");
  EXPECT_FALSE(MemoLoadedNote(&edit, loaded));
  edit.undo();
  loaded.clear();
  EXPECT_TRUE(MemoLoadedNote(&edit, loaded));
  EXPECT_EQ(loaded, note);

  MemoSetText(&edit, "");
  EXPECT_FALSE(MemoLoadedNote(&edit, loaded));
  MemoLoadWithLinks("Say 'when'/nLater", &edit);
  EXPECT_FALSE(MemoLoadedNote(&edit, loaded));
}

TEST_F(MemoHelpersTest, TextOfMemosOnlyOtherControlsLeftAlone) {
  QPlainTextEdit plain;
  QLineEdit line("kept");
  MemoSetText(&plain, "Caf\xE9");
  MemoSetText(&line, "changed");
  std::string text = "unchanged";
  EXPECT_TRUE(MemoGetText(&plain, text));
  EXPECT_EQ(text, "Caf\xE9");
  text = "unchanged";
  EXPECT_FALSE(MemoGetText(&line, text));
  EXPECT_EQ(text, "unchanged");
  EXPECT_EQ(line.text(), "kept");
}

TEST_F(MemoHelpersTest, ClickingALinkOpensItAndPlainTextDoesNothing) {
  QTextBrowser desktop;
  QDesktopServices::setUrlHandler("http", &desktop, "setSource");
  MemoLoadWithLinks("Visit www.acme.com today", &edit);
  QTextCursor cursor = edit.textCursor();
  cursor.setPosition(2);
  edit.setTextCursor(cursor);
  MemoClickLink(&edit);
  EXPECT_TRUE(desktop.source().isEmpty());
  cursor.setPosition(9);
  edit.setTextCursor(cursor);
  MemoClickLink(&edit);
  EXPECT_EQ(desktop.source().toString(), "http://www.acme.com");
  QDesktopServices::unsetUrlHandler("http");
  EXPECT_EQ(Hub().MainBusyCommand, 0);
}

}  // namespace
