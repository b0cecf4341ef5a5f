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
#include "core/text/text_routines.h"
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

// An edited note is what the user left in the box: the empty line shown after
// a note is not, while it still ends the text; an empty line the note or the
// user put there is.
TEST_F(MemoHelpersTest, AnEditedNoteLeavesTheShownEmptyLineOut) {
  const struct {
    const char *Note;  // loaded; null: "Plums" shown with its links, as no note
    bool AtEnd;        // typed at the end, else at the start
    const char *Typed;
    const char *Edited;
  } cases[] = {
      {"Plums", false, "Dark ", "Dark Plums"},  {"a\r\nb", false, "x", "xa\nb"},
      {"Plums", true, "more", "Plums\n\nmore"}, {"a\r\n\r\nb", true, "c", "a\n\nbc"},
      {"a\r\n\r\n", false, "x", "xa\n\n"},      {nullptr, false, "x", "xPlums\n\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Note != nullptr ? c.Note : "(no note)");
    if (c.Note != nullptr)
      MemoLoadNote(StrReplace(c.Note, "\r\n", "/n"), c.Note, &edit);
    else
      MemoLoadWithLinks("Plums", &edit);
    edit.moveCursor(c.AtEnd ? QTextCursor::End : QTextCursor::Start);
    QTest::keyClicks(&edit, c.Typed);
    EXPECT_EQ(MemoEditedNote(&edit), c.Edited);
  }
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
