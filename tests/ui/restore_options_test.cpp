/*
 * Checks how the parts offered for a restore follow from what the backup file holds. The dialog
 * tests write a file, arm whenShown and then call RestoreSelectOptions, which blocks in the modal
 * dialog until the armed action closes it; arming later would be too late. The result is a string
 * of eleven Y/N letters in box order, or an empty one after a cancel, and the line count comes
 * back through the second argument. The options behind RestoreOptions() are shared state, reset
 * before and after each test.
 */
#include "core/commands/restore_options.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>

#include "core/text/message_test_fixture.h"
#include "platform/ansi_text.h"
#include "platform/atomic_file.h"
#include "ui/restore_options_dialog.h"

namespace {

class RestoreOptionsTest : public MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    ResetRestoreOptions();
    // The dialog is reached through this hook, which is set after the reset so that the reset
    // cannot undo it.
    RestoreOptions().ShowDialog = RestoreShowDialog;
  }
  void TearDown() override {
    // The options outlive a test: without this, the support flag or the Answer hook set by one
    // test could reach the next.
    ResetRestoreOptions();
    MessageTest::TearDown();
  }

  std::string writeFile(const std::string &name, const std::string &text) {
    const std::string path = Home() + name;
    EXPECT_TRUE(AtomicWriteFile(path, text));
    return path;
  }

  // A backup: the header line, the column header, n wine lines, "EOF", then
  // the named sections, each with one line.
  static std::string backupText(int wines, std::initializer_list<const char *> sections) {
    std::string text = "TapvelCellar,2027,202611260,,\r\nRecord ID,Vintage,Winery\r\n";
    for (int i = 1; i <= wines; ++i)
      text += std::to_string(i) + ",2015,Winery " + std::to_string(i) + "\r\n";
    text += "EOF\r\n";
    for (const char *section : sections) text += std::string(section) + "\r\nline\r\nEOF\r\n";
    return text;
  }

  // Runs the action on the dialog once it is on screen; the action closes it.
  static void whenShown(std::function<void(TDlgRestore *)> action) {
    // The zero timer fires in the event loop that the modal dialog runs, after whenShown has
    // returned, so the action is captured by copy.
    QTimer::singleShot(0, [action] {
      auto *dialog = qobject_cast<TDlgRestore *>(QApplication::activeModalWidget());
      // Events may be processed before the dialog is up; wait for it.
      if (dialog == nullptr) {
        // Arms a new timer for the next turn of the loop. There is no limit on the tries.
        whenShown(action);
        return;
      }
      action(dialog);
      // An action that left the dialog open would block the test for good, so it is rejected here.
      // The pointer is used after the action, which may therefore close the dialog but not delete
      // it.
      if (dialog->isVisible()) dialog->reject();
    });
  }
  static void clickOK(TDlgRestore *d) { QTest::mouseClick(d->OKBtn, Qt::LeftButton); }
  // Clicks near the left edge, on the tick mark. The default is the centre, which in a wide box
  // can lie beyond the label, where a check box does not react.
  static void click(QCheckBox *box) {
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
  }
  // The dialog's enabled boxes as "Y"/"N" letters in answer order.
  static std::string enabledText(const TDlgRestore *d) {
    std::string text;
    for (const QCheckBox *box : d->Boxes()) text += box->isEnabled() ? "Y" : "N";
    return text;
  }
};

TEST_F(RestoreOptionsTest, DialogOffersAndTicksWhatTheBackupHolds) {
  // Against the first case, "Racks" turns on the fourth letter and "Rules" the fifth. The answer
  // repeats the enabled letters except for the tenth and eleventh, complete configuration and
  // rename: these boxes can be offered but start without a tick.
  struct Case {
    const char *name;
    std::initializer_list<const char *> sections;
    const char *enabled;
    const char *answer;
  };
  // A backup's column header starts "Record ID", which offers the user field names.
  const Case cases[] = {
      {"wines only", {}, "YYNNNNNYYNY", "YYNNNNNYYNN"},
      {"racks and rules", {"Racks", "Rules"}, "YYNYYNNYYNY", "YYNYYNNYYNN"},
      {"every section",
       {"Cellar Log", "Extra Winery Details", "Racks", "Rules", "Report Templates", "Backups",
        "Config"},
       "YYYYYYYYYYY",
       "YYYYYYYYYNN"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = writeFile("backup.csv", backupText(3, c.sections));
    whenShown([&c](TDlgRestore *d) {
      EXPECT_EQ(d->windowTitle(), "Restore Options");
      EXPECT_EQ(enabledText(d), c.enabled);
      clickOK(d);
    });
    // Starts at a value no count can have, so a call that leaves it alone is noticed.
    int lines = -1;
    EXPECT_EQ(RestoreSelectOptions(file, lines), c.answer);
    // The file has five lines before "EOF", two of them headings; one heading is not counted.
    EXPECT_EQ(lines, 4);  // the header line and three wines
  }
}

TEST_F(RestoreOptionsTest, PlainWineListOffersRecordsLogConsolidateAndRename) {
  // Without a "Record ID" column the eighth letter, the user field names, is N, unlike in a
  // backup.
  const std::string file = writeFile("wines.csv", "Vintage,Winery\r\n2015,A\r\nEOF\r\n");
  whenShown([](TDlgRestore *d) {
    EXPECT_EQ(enabledText(d), "YYNNNNNNYNY");
    EXPECT_FALSE(d->CheckBoxRenameWinesWithID->isChecked());
    clickOK(d);
  });
  int lines = 0;
  EXPECT_EQ(RestoreSelectOptions(file, lines), "YYNNNNNNYNN");
}

TEST_F(RestoreOptionsTest, CompleteConfigurationLocksTheFourGlobalBoxesKeepingTheirTicks) {
  const std::string file = writeFile(
      "backup.csv", backupText(1, {"Extra Winery Details", "Rules", "Report Templates", "Config"}));
  whenShown([](TDlgRestore *d) {
    click(d->CheckBoxUserFieldnames);  // untick, then tick again
    click(d->CheckBoxUserFieldnames);
    click(d->CheckBoxCompleteConfig);
    for (QCheckBox *box :
         {d->CheckBoxUserFieldnames, d->CheckBoxWineries, d->CheckBoxRules, d->CheckBoxReports}) {
      EXPECT_FALSE(box->isEnabled());
    }
    // Unticking frees the boxes again; the third click leaves the complete configuration ticked,
    // which gives the tenth Y of the answer.
    click(d->CheckBoxCompleteConfig);
    EXPECT_TRUE(d->CheckBoxRules->isEnabled());
    click(d->CheckBoxCompleteConfig);
    clickOK(d);
  });
  int lines = 0;
  const std::string answer = RestoreSelectOptions(file, lines);
  // Letters three, five, six and eight stay Y although their boxes are disabled: the answer is
  // made from the ticks, not from what is enabled.
  EXPECT_EQ(answer, "YYYNYYNYYYN");
}

TEST_F(RestoreOptionsTest, SupportNoteOnlySetsTheRunFlag) {
  const std::string file = writeFile("backup.csv", backupText(1, {"Racks"}));
  whenShown([](TDlgRestore *d) {
    // Taken before the click, so that a change to the boxes or their ticks through the label would
    // show.
    const std::string before = enabledText(d);
    const TRestoreFlags ticks = d->Ticks();
    QTest::mouseClick(d->Label1, Qt::LeftButton);
    EXPECT_EQ(enabledText(d), before);
    EXPECT_EQ(d->Ticks(), ticks);
    clickOK(d);
  });
  int lines = 0;
  EXPECT_FALSE(RestoreOptions().RestoreSupportMode);
  EXPECT_EQ(RestoreSelectOptions(file, lines), "YYNYNNNYYNN");
  EXPECT_TRUE(RestoreOptions().RestoreSupportMode);
}

TEST_F(RestoreOptionsTest, CancelAndCloseBoxAnswerNothing) {
  const std::string file = writeFile("backup.csv", backupText(2, {"Racks"}));
  for (const bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox ? "close box" : "Cancel");
    whenShown([closeBox](TDlgRestore *d) {
      // Changes a tick first, so that the empty answer is seen to drop a choice already made. An
      // empty string differs from eleven N letters, which would be an answer.
      click(d->CheckBoxRacks);
      if (closeBox) {
        d->close();
      } else {
        QTest::mouseClick(d->CancelBtn, Qt::LeftButton);
      }
    });
    int lines = 0;
    EXPECT_EQ(RestoreSelectOptions(file, lines), "");
  }
}

TEST_F(RestoreOptionsTest, UnreadableFileIsReportedAndTheDialogStillShows) {
  // The folder "gone" is not created, so the read fails. The boxes offered are then those of a
  // plain wine list, and the count is set to 0.
  const std::string missing = Home() + "gone/backup.csv";
  whenShown([](TDlgRestore *d) {
    EXPECT_EQ(enabledText(d), "YYNNNNNNYNY");
    clickOK(d);
  });
  int lines = -1;
  EXPECT_EQ(RestoreSelectOptions(missing, lines), "YYNNNNNNYNN");
  EXPECT_EQ(lines, 0);
  // The log line carries the path in upper case, so the expected text is converted too.
  EXPECT_TRUE(Logged("Cannot read " + AnsiUpperCase(missing)));
}

TEST_F(RestoreOptionsTest, CountRecordsStopsAtTheFirstEofLine) {
  std::string text;
  for (int i = 0; i < 120; ++i) text += "line " + std::to_string(i) + "\n";
  // The section after the first "EOF" has lines and an "EOF" of its own; none of them may add to
  // the 120.
  text += "EOF\r\nRacks\r\nrack\r\nEOF\r\n";
  const std::string file = writeFile("long.csv", text);
  EXPECT_EQ(RestoreCountRecords(file), 120);
  EXPECT_EQ(RestoreScanFile(file).LineCount, 120);
  // Without an "EOF" the count runs to the end of the file, and the last line counts though no
  // line break ends it: 3.
  EXPECT_EQ(RestoreCountRecords(writeFile("noeof.tab", "a\tb\r\n1\t2\r\n3\t4")), 3);
  EXPECT_EQ(RestoreCountRecords(Home() + "missing.csv"), 0);
}

TEST_F(RestoreOptionsTest, ScriptHookAnswersInPlaceOfTheDialog) {
  const std::string file = writeFile("backup.csv", backupText(2, {"Rules"}));
  // No whenShown is armed here, so the hook has to answer alone. It gets what the file offers and
  // the ticks the dialog would start with, and its string comes back unchanged, while the lines
  // are still counted.
  RestoreOptions().Answer = [](const TRestoreFlags &available, const std::string &ticks) {
    EXPECT_TRUE(available[riRules]);
    EXPECT_FALSE(available[riRacks]);
    EXPECT_EQ(ticks, "YYNNYNNYYNN");
    return std::string("NNNNYNNNNNN");
  };
  int lines = 0;
  EXPECT_EQ(RestoreSelectOptions(file, lines), "NNNNYNNNNNN");
  EXPECT_EQ(lines, 3);
}

}  // namespace
