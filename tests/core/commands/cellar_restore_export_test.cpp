/*
 * Runs the backup, export, import and restore commands from the menu entry down to the bytes on
 * disk. File dialogs, restore options and message boxes are answered by hooks and a scripted
 * answerer, which also record what was asked, so a test queues its answers first, runs the command
 * and then compares questions, status line, store and files. The restore fixtures first save a
 * cellar and then change it, so that restored data can be told from data left alone. The last part
 * feeds the restore files re-encoded the way a spreadsheet saves them, and files whose wine lines
 * cannot be read.
 */
#include "core/commands/cellar_restore_export.h"
#include "core/commands/print_entry.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdlib>

#include "core/commands/file_dialog.h"
#include "core/commands/ini_startup.h"
#include "core/commands/list_cellar_import.h"
#include "core/commands/restore_options.h"
#include "core/model/list_record.h"
#include "core/storage/cellar_locks.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/cellar_side_files.h"
#include "core/storage/cellar_test_fixture.h"
#include "core/storage/plain_text_file.h"
#include "core/storage/rack_generate.h"
#include "core/storage/transaction_log.h"
#include "core/storage/winery_file.h"
#include "core/text/ini_passwords.h"
#include "platform/ansi_text.h"

namespace {

// Base of the fixtures here: it holds the scripted dialogs and the helpers that read the open
// cellar back, from the store or from its files.
class CellarRestoreExportTest : public CellarTest {
 protected:
  void SetUp() override {
    CellarTest::SetUp();
    InstallProgramHooks();
    Ini().sIniBackupDirectory = Ini().BACKUP_DIR;
    Ini().inisAutomaticallyBackupCellar = "N";
    Ini().inisAutomaticallyBackupCellarOnClose = "N";
    Ini().inisBackupNewFileDaily = "N";
    // Cuts the wait on closing to 3 steps of 1 ms, so that a close which has to wait does not hold
    // up the test run.
    CellarSaveState().CloseWaitSteps = 3;
    CellarSaveState().WaitStepMs = 1;
    StartupDone();
  }
  // Releases the semaphore until it is no longer busy, because a test may end while it is still
  // held. This comes before the base class takes the cellar down.
  void TearDown() override {
    while (CellarSaveOrSortSemaphoreBusy()) CellarSaveOrSortSemaphoreRelease();
    CellarTest::TearDown();
  }

  // A saved cellar holding the wines, opened as the user's cellar.
  void OpenSavedCellar(const std::vector<TCellar> &wines,
                       const std::string &name = "Test Cellar.clr") {
    OpenNewCellar(wines, name);
    Ini().inisActiveCellar = CellarPath(name);
    // The cellar is marked as modified before the save, so that there is a change to write. The
    // flag being off afterwards shows that the save went through.
    IOCellarSetModified();
    IOCellarSave(true);
    ASSERT_FALSE(CellarStore().IsChanged);
  }

  // Every file dialog answers with this path ("" cancels).
  static void DialogAnswers(const std::string &path) {
    // The path is captured by value, so the hook stays valid after the caller's string is gone. An
    // empty string means the user cancelled; a dialog that could not be shown is std::nullopt,
    // which this helper does not produce.
    FileDialogHooks().Answer = [path](const TFileDialogRequest &) { return path; };
  }
  static std::string Status() { return Hub().MainStatusText; }
  static bool Exists(const std::string &path) {
    return QFileInfo::exists(QString::fromStdString(path));
  }
  // Reads the wineries through the store, in record order. Records count from 1 up to and
  // including the record count.
  static std::vector<std::string> Wineries() {
    std::vector<std::string> names;
    for (int n = 1; n <= IOCellarRecordCount(); ++n) {
      TCellar record;
      IOCellarReadRecord({}, record, n);
      names.push_back(CellarGetField(record, xID2005Winery, 0));
    }
    return names;
  }
  // A new answerer with an empty record; the old one is removed first, so that
  // each puts back the presenter it found.
  void FreshAnswerer() {
    answerer.reset();
    answerer = std::make_unique<ScriptedAnswerer>();
  }
  static std::string FirstLine(const std::string &data) {
    // Without a line end, find_first_of gives npos and substr returns the whole text, so a
    // one-line file works too.
    return data.substr(0, data.find_first_of("\r\n"));
  }
  // The open cellar's file and transaction log, byte for byte.
  std::string CellarFiles() const {
    return FileBytes(CellarPath()) + "\n--log--\n" + FileBytes(LogLogfileName(CellarPath()));
  }
  // The questions and messages put in front of the user.
  std::vector<std::string> QuestionsAsked() const {
    std::vector<std::string> texts;
    for (const AskedMessage &m : answerer->Asked()) texts.push_back(m.text);
    return texts;
  }
};

// ---- Backup and export ----

TEST_F(CellarRestoreExportTest, BackupWritesTheFullCellarLayout) {
  OpenSavedCellar(
      {Wine("Penfolds", "Bin 389", "Cabernet Shiraz"), Wine("Henschke", "Keyneton", "Shiraz", 2)});
  // The comma shows that a rule is written as it stands: the Rules section below must hold
  // Rule,One without quotes.
  Ini().inisRuleList.Add("Rule,One");
  const std::string target = Ini().BACKUP_DIR + "backup.csv";
  DialogAnswers(target);

  DoMainExportClick();

  ASSERT_EQ(FileDialogHooks().Asked.size(), 1u);
  const TFileDialogRequest &asked = FileDialogHooks().Asked[0];
  EXPECT_EQ(asked.Kind, TFileDialogKind::Save);
  EXPECT_EQ(asked.Title, "Backup Cellar");
  EXPECT_EQ(asked.InitialDir, Ini().BACKUP_DIR);
  EXPECT_EQ(asked.DefaultExt, "csv");
  EXPECT_EQ(asked.Filter, kCsvFilter);
  EXPECT_TRUE(asked.FileName.empty());

  const std::string data = FileBytes(target);
  // A backup starts with this marker item, whereas a plain wine export starts with the column
  // header.
  EXPECT_EQ(CsvItem(0, FirstLine(data)), "TapvelCellar");
  // Each section title is searched together with the line break before it, so the same word inside
  // a wine line would not count as the section.
  for (const char *part : {"Henschke", "\r\nCellar Log", "\r\nRacks", "\r\nRules\r\nRule,One",
                           "\r\nReport Templates", "\r\nBackups", "\r\nConfig"}) {
    EXPECT_NE(data.find(part), std::string::npos) << part;
  }
  EXPECT_EQ(Status(), AnsiUpperCase(target) + " exported");
}

TEST_F(CellarRestoreExportTest, WineExportHoldsTheColumnHeaderAndTheWinesOnly) {
  OpenSavedCellar(
      {Wine("Penfolds", "Bin 389", "Cabernet Shiraz"), Wine("Henschke", "Keyneton", "Shiraz", 2)});
  const std::string target = Home() + "wines.csv";
  DialogAnswers(target);

  DoMainExportToCsvClick();

  EXPECT_EQ(FileDialogHooks().Asked.at(0).Title, "Save to CSV file");
  EXPECT_TRUE(FileDialogHooks().Asked.at(0).InitialDir.empty());
  const TStringList lines = StrListFromFile(target);
  // One header line and two wines make three lines.
  ASSERT_EQ(lines.Count(), 3);
  EXPECT_EQ(lines[0], IOCellarColumnHeader());
  EXPECT_NE(lines[2].find("Henschke"), std::string::npos);
  EXPECT_EQ(FileBytes(target).find("Cellar Log"), std::string::npos);
  EXPECT_EQ(Status(), AnsiUpperCase(target) + " exported");
}

TEST_F(CellarRestoreExportTest, OverwriteNeedsTheUsersOk) {
  OpenSavedCellar({Wine("Penfolds", "Bin 389", "Cabernet Shiraz")});
  const std::string target = Home() + "old.csv";
  WriteBytes(target, "keep me\r\n");
  DialogAnswers(target);

  // The same export runs twice. Cancel must leave the old bytes in place, and OK must replace
  // them, so that the file then starts with the column header.
  answerer->Answer(mrCancel);
  DoMainExportToCsvClick();
  EXPECT_EQ(answerer->Last().text, "CAUTION: " + target + " already Exists..\r\n\r\n" +
                                       "Pressing OK will delete ALL prior contents of this file");
  EXPECT_EQ(FileBytes(target), "keep me\r\n");
  EXPECT_EQ(Status(), AnsiUpperCase(target) + " not exported");

  answerer->Answer(mrOk);
  DoMainExportToCsvClick();
  EXPECT_EQ(FirstLine(FileBytes(target)), IOCellarColumnHeader());
  EXPECT_EQ(Status(), AnsiUpperCase(target) + " exported");
}

TEST_F(CellarRestoreExportTest, ExportThatWritesNothingNeverSaysExported) {
  OpenSavedCellar({Wine("Penfolds", "Bin 389", "Cabernet Shiraz")});
  const std::string cellarBytes = FileBytes(CellarPath());

  // Cancelling the dialog only clears the status line.
  DialogAnswers("");
  DoMainExportClick();
  EXPECT_EQ(Status(), "CLEAR");

  // The open cellar's own file is no export target.
  DialogAnswers(CellarPath());
  // An OK is queued in case the command asks about overwriting: even with the user's consent the
  // cellar file must keep its bytes.
  answerer->Answer(mrOk);
  DoMainExportToCsvClick();
  EXPECT_EQ(FileBytes(CellarPath()), cellarBytes);
  EXPECT_EQ(Status(), AnsiUpperCase(CellarPath()) + " not exported");

  // A write that fails leaves no file and is not reported as done.
  const std::string target = Home() + "failed.csv";
  DialogAnswers(target);
  // The failure is armed just before the export and switched off with -1 right after it, so that
  // later writes in this process are not hit as well.
  AtomicWriteInjectFailureAfter(10);
  DoMainExportClick();
  AtomicWriteInjectFailureAfter(-1);
  EXPECT_FALSE(Exists(target));
  EXPECT_EQ(Status(), AnsiUpperCase(target) + " not exported");
}

TEST_F(CellarRestoreExportTest, ExportsRefuseInReadOnlyModeAndWhileTheSampleIsMade) {
  OpenSavedCellar({Wine("Penfolds", "Bin 389", "Cabernet Shiraz")});
  DialogAnswers(Home() + "x.csv");
  // With this setting at Y both commands return before they open a file dialog, which is why no
  // dialog is recorded and no file appears.
  Ini().inisCreateSampleCellar = "Y";
  DoMainExportClick();
  DoMainExportToCsvClick();
  EXPECT_TRUE(FileDialogHooks().Asked.empty());
  EXPECT_FALSE(Exists(Home() + "x.csv"));
}

TEST_F(CellarRestoreExportTest, LogFileImportAndSummaryEntries) {
  DoMainImportLogFileClick();
  EXPECT_TRUE(Logged("Sorry, this function is not yet implemented"));

  // The summary goes to the print dialog.
  std::vector<std::string> opened;
  // Takes the place of the print dialog. The summary is passed by its report name alone, with a
  // null list of records.
  PrintHooks().ShowPrintDialog = [&opened](const std::string &name, TListCellar *records) {
    EXPECT_EQ(records, nullptr);
    opened.push_back(name);
  };
  DoMainMenuCellarSummaryClick();
  EXPECT_EQ(opened, std::vector<std::string>{"( Cellar Summary )"});
  EXPECT_TRUE(Logged("Print dialog: ( Cellar Summary )"));
}

// ---- Restore and import ----

class CellarRestoreTest : public CellarRestoreExportTest {
 protected:
  // Leaves a backup and a cellar that differ in every part the tests look at. The backup holds two
  // wines and the lists ending in One; the cellar has Yalumba as a third wine and the lists ending
  // in Two. A test can therefore tell for each section whether it was restored or kept.
  void SetUp() override {
    CellarRestoreExportTest::SetUp();
    OpenSavedCellar({Wine("Penfolds", "Bin 389", "Cabernet Shiraz"),
                     Wine("Henschke", "Keyneton", "Shiraz", 2)});
    Ini().inisRuleList = TStringList{"Rule,One"};
    Ini().inisReportList = TStringList{"Report,One"};
    Ini().inisBackupList = TStringList{"Backup One.csv"};
    // The log is closed after the line is added, so that the line is in the log file when the
    // backup below is made.
    LogAddLine(CellarPath(), "kept log line");
    LogCloseLogfile();
    // The backup the restores read: the full layout of the cellar as it is now.
    m_backup = Ini().BACKUP_DIR + "backup.csv";
    DialogAnswers(m_backup);
    DoMainExportClick();
    ASSERT_TRUE(Exists(m_backup));
    // Forgets the dialog and the messages of the backup, so that the first entries a test sees
    // belong to its own command.
    FileDialogHooks().Asked.clear();
    FreshAnswerer();

    // Then the cellar moves on.
    AddWine(Wine("Yalumba", "Signature", "Cabernet Shiraz", 3));
    Ini().inisRuleList = TStringList{"Rule,Two"};
    Ini().inisReportList = TStringList{"Report,Two"};
    Ini().inisBackupList = TStringList{"Backup Two.csv"};
    IOCellarSetModified();
    // Saving ends the set-up with an unchanged cellar, which the refusal test relies on when it
    // expects IsChanged to stay off.
    IOCellarSave(true);
    LogCloseLogfile();
    ASSERT_EQ(Wineries(), (std::vector<std::string>{"Penfolds", "Henschke", "Yalumba"}));
  }

  // Answers the options form with one Y or N for each of its eleven options; an empty string
  // cancels it. The tests below show the fifth tick bringing back the rules and the tenth the
  // configuration.
  static void OptionsAnswer(const std::string &ticks) {
    RestoreOptions().Answer = [ticks](const TRestoreFlags &, const std::string &) { return ticks; };
  }
  // Full path of the backup that SetUp writes.
  std::string m_backup;
};

TEST_F(CellarRestoreTest, RestoreReplacesTheWinesAndTakesTheTickedSections) {
  OptionsAnswer("YYYYYYYNYNN");
  answerer->Answer(mrOk);  // replace the selected items
  answerer->Answer(mrOk);  // permanently delete all wines

  DoMainRestoreCellar1Click();

  const TFileDialogRequest &asked = FileDialogHooks().Asked.at(0);
  EXPECT_EQ(asked.Kind, TFileDialogKind::Open);
  EXPECT_EQ(asked.Title, "Restore Cellar from CSV file");
  // The dialog gets the folder without the closing slash that BACKUP_DIR carries, so the slash is
  // added for the comparison.
  EXPECT_EQ(asked.InitialDir + "/", Ini().BACKUP_DIR);
  const std::vector<std::string> asks = QuestionsAsked();
  ASSERT_EQ(asks.size(), 2u);
  EXPECT_EQ(answerer->Asked()[0].reminder, 5);
  EXPECT_EQ(asks[0], "This will REPLACE the selected items in " +
                         IOCellarClrFileName(CellarPath()) + " with those in " + m_backup);
  EXPECT_EQ(answerer->Asked()[1].reminder, 8);
  EXPECT_EQ(asks[1], "Caution\r\nPressing OK will PERMANENTLY delete all wines from " +
                         CellarPath() + "\r\n\r\nYou cannot UNDO this action");

  EXPECT_EQ(Wineries(), (std::vector<std::string>{"Penfolds", "Henschke"}));
  EXPECT_EQ(Ini().inisRuleList, TStringList{"Rule,One"});
  EXPECT_EQ(Ini().inisReportList, TStringList{"Report,One"});
  EXPECT_EQ(Ini().inisBackupList, TStringList{"Backup One.csv"});
  EXPECT_EQ(FileBytes(CellarPath()).find("Yalumba"), std::string::npos);
  EXPECT_NE(FileBytes(CellarPath()).find("Henschke"), std::string::npos);
  EXPECT_NE(FileBytes(LogLogfileName(CellarPath())).find("kept log line"), std::string::npos);
  // The busy mark has to be back at 0, since a command that finds it set does not start.
  EXPECT_EQ(Hub().MainBusyCommand, 0);
  // The restored wines are already in the file, as the checks above show, yet the cellar still
  // counts as changed after a restore.
  EXPECT_TRUE(CellarStore().IsChanged);
}

// The settings come back as typed, "+" and all, from a backup as the program
// writes it and from one of older versions, which held the "+" as it stands.
TEST_F(CellarRestoreTest, RestoreTakesTheConfigurationTheBackupCarries) {
  Ini().IniInstallOK = true;
  // Points the settings at a file in the test's own folder, so its bytes can be written and read
  // back here.
  Ini().sIniFile = Home() + "Tapvel.ini";
  WriteBytes(Ini().sIniFile,
             "[Program]\r\nCustom Search Name=Before\r\nReport Header Text=Wine+Food & R&+D\r\n"
             "Web Cellar Account Password=secret\r\n");
  const std::string backup = Ini().BACKUP_DIR + "with config.csv";
  DialogAnswers(backup);
  DoMainExportClick();
  const std::string written = FileBytes(backup);
  // The web account password stays out of the backup although the settings file holds it.
  EXPECT_EQ(written.find("secret"), std::string::npos);
  std::string older = written;
  // In the backup each + becomes an entity, and so does the & directly before a +, while the &
  // between two spaces stays as it is. Putting the plain text back in this place gives the older
  // form of the file.
  const std::string plus = "Wine&#43;Food & R&#038;&#43;D";
  ASSERT_NE(older.find(plus), std::string::npos);
  older.replace(older.find(plus), plus.size(), "Wine+Food & R&+D");

  for (const std::string &bytes : {written, older}) {
    WriteBytes(backup, bytes);
    // The settings are overwritten before each pass, so Before and the report header can only come
    // out of the backup.
    WriteBytes(Ini().sIniFile, "[Program]\r\nCustom Search Name=After\r\n");
    // Only the configuration is ticked, so the three wines must still be there afterwards.
    OptionsAnswer("NNNNNNNNNYN");
    DoMainRestoreCellar1Click();

    const std::string restored = FileBytes(Ini().sIniFile);
    EXPECT_NE(restored.find("Custom Search Name=Before"), std::string::npos);
    EXPECT_NE(restored.find("Report Header Text=Wine+Food & R&+D\r\n"), std::string::npos)
        << restored;
    EXPECT_EQ(Wineries(), (std::vector<std::string>{"Penfolds", "Henschke", "Yalumba"}));
  }
}

TEST_F(CellarRestoreTest, RestoreWithoutRecordsKeepsTheWinesAndAsksNothing) {
  // Only the rules are ticked. As no wines are to be replaced, neither of the two questions comes
  // up, and the rules go back from Rule,Two to Rule,One.
  OptionsAnswer("NNNNYNNNNNN");
  DoMainRestoreCellar1Click();
  EXPECT_TRUE(QuestionsAsked().empty());
  EXPECT_EQ(Wineries(), (std::vector<std::string>{"Penfolds", "Henschke", "Yalumba"}));
  EXPECT_EQ(Ini().inisRuleList, TStringList{"Rule,One"});
  // Sections left unticked stay as they were.
  EXPECT_EQ(Ini().inisReportList, TStringList{"Report,Two"});
  EXPECT_EQ(Ini().inisBackupList, TStringList{"Backup Two.csv"});
}

TEST_F(CellarRestoreTest, RestoreIntoAnEmptyCellarStillEmptiesItWithoutAsking) {
  OpenSavedCellar({}, "Empty.clr");
  LogAddLine(CellarPath("Empty.clr"), "old empty-cellar line");
  LogCloseLogfile();
  // No answers are queued, because with no wines to lose the restore is expected to ask nothing.
  // The second tick is N, so the log in the backup must be left out.
  OptionsAnswer("YNNNNNNNYNN");
  DoMainRestoreCellar1Click();
  EXPECT_TRUE(QuestionsAsked().empty());
  EXPECT_EQ(Wineries(), (std::vector<std::string>{"Penfolds", "Henschke"}));
  // The restore started a new transaction log and did not take the backup's.
  const std::string log = FileBytes(LogLogfileName(CellarPath("Empty.clr")));
  EXPECT_EQ(log.find("old empty-cellar line"), std::string::npos);
  EXPECT_EQ(log.find("kept log line"), std::string::npos);
}

TEST_F(CellarRestoreTest, EveryRefusalOrCancelLeavesTheCellarAsItWas) {
  const std::string wrongPassword = Home() + "locked.csv";
  // A small backup whose first line carries the scrambled access password. It is quoted as a CSV
  // field, so that a separator or quote within the scrambled text cannot shift the items after it.
  WriteBytes(wrongPassword, "TapvelCellar,2027,202611260," +
                                CsvQuoteField(',', IniScramblePassword("", "secret")) +
                                ",\r\nRecord ID,Winery\r\n1,Locked\r\nEOF\r\n");
  const std::string empty = Home() + "empty.csv";
  WriteBytes(empty, "");
  struct Case {
    const char *name;
    std::string file;
    std::string ticks;
    // Answers to the message boxes, in the order they are asked. Three are queued for the unusable
    // files: two for the questions and one more for a message that may follow.
    std::vector<int> answers;
    std::string input;
  };
  const Case cases[] = {
      {"dialog cancelled", "", "YYNNNNNNYNN", {}, ""},
      {"the open cellar itself", CellarPath(), "YYNNNNNNYNN", {}, ""},
      {"wrong access password", wrongPassword, "YYNNNNNNYNN", {}, "guess"},
      {"options cancelled", m_backup, "", {}, ""},
      {"replace question cancelled", m_backup, "YYNNNNNNYNN", {mrCancel}, ""},
      {"delete question cancelled", m_backup, "YYNNNNNNYNN", {mrOk, mrCancel}, ""},
      {"file gone before the import", Home() + "gone.csv", "YYNNNNNNYNN", {mrOk, mrOk, mrOk}, ""},
      {"empty file", empty, "YYNNNNNNYNN", {mrOk, mrOk, mrOk}, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Taken anew for each case, because the save at the end of the previous pass writes the files
    // again.
    const std::string before = CellarFiles();
    FreshAnswerer();
    for (const int a : c.answers) answerer->Answer(a);
    // Only the password case types something; for the others no input is scripted.
    if (!c.input.empty()) answerer->AnswerInput(c.input);
    DialogAnswers(c.file);
    OptionsAnswer(c.ticks);

    DoMainRestoreCellar1Click();

    // The log is compared along with the cellar, so a refused restore may not even add a log line.
    EXPECT_EQ(CellarFiles(), before);
    EXPECT_EQ(Wineries(), (std::vector<std::string>{"Penfolds", "Henschke", "Yalumba"}));
    EXPECT_FALSE(CellarStore().IsChanged);
    EXPECT_EQ(Hub().MainBusyCommand, 0);
    // Saving now writes the same cellar: nothing emptied is left in memory.
    IOCellarSetModified();
    IOCellarSave(true);
    LogCloseLogfile();
    EXPECT_EQ(Wineries().size(), 3u);
  }
}

TEST_F(CellarRestoreTest, ImportMergesIdenticalWinesFromCsvAndTab) {
  struct Case {
    const char *name;
    // Plain function pointer to the menu command, so that one loop covers both separators.
    void (*command)();
    std::string file;
    char separator;
    const char *title;
  };
  const Case cases[] = {
      {"CSV", DoMainImportCSVfileClick, "import.csv", ',', "Import Cellar from CSV file"},
      {"TAB", DoMainTABfileClick, "import.tab", '\t', "Import Cellar from TAB file"},
  };
  // The cellar's wines carry no bottle size, so the imported ones get none either.
  for (std::string &value : Ini().inisUserFieldDefaults) value.clear();
  // Both passes work on the same cellar, so the quantity adds up: 2 from the set-up, 5 after the
  // CSV file and 8 after the TAB file.
  int expectedHenschke = 2;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string sep(1, c.separator);
    const std::string file = Home() + c.file;
    WriteBytes(file, "Winery" + sep + "Label" + sep + "Variety" + sep + "Qty\r\n" +  //
                         "Henschke" + sep + "Keyneton" + sep + "Shiraz" + sep + "3\r\n" + "Wynns" +
                         sep + "Black Label" + sep + "Cabernet Sauvignon" + sep + "1\r\n");
    FreshAnswerer();
    answerer->Answer(mrOk);
    FileDialogHooks().Asked.clear();
    DialogAnswers(file);

    c.command();

    EXPECT_EQ(FileDialogHooks().Asked.at(0).Title, c.title);
    ASSERT_FALSE(answerer->Asked().empty());
    EXPECT_EQ(answerer->Asked()[0].text, "This will add all wines in " + file + " to cellar " +
                                             IOCellarClrFileName(CellarPath()));
    const std::vector<std::string> wineries = Wineries();
    // The imported Henschke matches the wine in the cellar, so its bottles are added to that
    // record and no second one appears. It also stays the second record, which the read below
    // depends on.
    EXPECT_EQ(std::count(wineries.begin(), wineries.end(), "Henschke"), 1);
    expectedHenschke += 3;
    TCellar henschke;
    IOCellarReadRecord({}, henschke, 2);
    EXPECT_EQ(CellarGetField(henschke, xID2005Winery, 0), "Henschke");
    EXPECT_EQ(CellarGetField(henschke, xID2005Qty, 0), std::to_string(expectedHenschke));
    // Black Label is new to the cellar. Finding it in the file shows that the import also saved
    // the cellar.
    EXPECT_NE(FileBytes(CellarPath()).find("Black Label"), std::string::npos);
  }
}

TEST_F(CellarRestoreTest, RestoreNeedsAnOpenCellar) {
  IOCellarClose();
  ForgetOpenCellar();
  bool newCellarOffered = false;
  // Stands in for the command that offers a new cellar. It must be reached instead of the file
  // dialog.
  RestoreExportHooks().fileNew = [&newCellarOffered] { newCellarOffered = true; };
  DoMainRestoreCellar1Click();
  EXPECT_TRUE(newCellarOffered);
  EXPECT_TRUE(FileDialogHooks().Asked.empty());
  EXPECT_TRUE(
      Logged("Please either create a new cellar, or open an existing cellar before using "
             "the RESTORE command"));
}

TEST_F(CellarRestoreTest, ACommandAlreadyRunningKeepsTheRestoreOut) {
  const std::string before = CellarFiles();
  Hub().MainBusyCommand = 1;
  DoMainRestoreCellar1Click();
  EXPECT_TRUE(FileDialogHooks().Asked.empty());
  // The mark belongs to the command already running, so the refused restore must leave it at 1 and
  // not clear it on its way out.
  EXPECT_EQ(Hub().MainBusyCommand, 1);
  EXPECT_EQ(CellarFiles(), before);
}

TEST_F(CellarRestoreTest, UnusableBackupFolderIsRepairedAndTheDialogShownAgain) {
  Ini().sIniBackupDirectory = Home() + "Elsewhere/";
  // The folder really exists, so the repair is set off by the dialog's answer and not by a missing
  // folder.
  QDir().mkpath(QString::fromStdString(Ini().sIniBackupDirectory));
  int shown = 0;
  FileDialogHooks().Answer = [&shown](const TFileDialogRequest &) -> TFileDialogAnswer {
    // std::nullopt tells the command that the dialog could not be shown, which makes it reset the
    // folder and ask again. The empty string the second time is a normal cancel and ends the
    // command.
    if (++shown == 1) return std::nullopt;
    return std::string();
  };
  DoMainRestoreCellar1Click();
  ASSERT_EQ(FileDialogHooks().Asked.size(), 2u);
  EXPECT_EQ(FileDialogHooks().Asked[0].InitialDir, Home() + "Elsewhere");
  EXPECT_EQ(FileDialogHooks().Asked[1].InitialDir + "/", Ini().BACKUP_DIR);
  // The default folder is kept in the settings, not just used for the second dialog.
  EXPECT_EQ(Ini().sIniBackupDirectory, Ini().BACKUP_DIR);
  EXPECT_TRUE(Logged("MainGuardedImportCellar back from IniReadWriteIniFile"));
}

TEST_F(CellarRestoreTest, SupportRestoreClearsTheBackupFolderAndWebAccount) {
  // In this mode the web account and the backup folder are reset although only the rules are
  // ticked. The folder exists, so a missing folder cannot be the reason for the reset.
  RestoreOptions().RestoreSupportMode = true;
  Ini().inisWebCellarAccountName = "someone";
  Ini().sIniBackupDirectory = Home() + "Elsewhere/";
  QDir().mkpath(QString::fromStdString(Ini().sIniBackupDirectory));
  OptionsAnswer("NNNNYNNNNNN");
  DoMainRestoreCellar1Click();
  EXPECT_TRUE(Ini().inisWebCellarAccountName.empty());
  EXPECT_EQ(Ini().sIniBackupDirectory, Ini().BACKUP_DIR);
}

// ---- A backup or export saved again by a spreadsheet ----

// How a spreadsheet saves a text file again.
enum class TSavedAs { Utf16LE, Utf16BE, Utf8Bom, Utf8 };

// The file's Windows-1252 text in the encoding a spreadsheet saves it in.
std::string SavedAs(const std::string &ansi, TSavedAs as) {
  // Goes through Unicode first, because a Windows-1252 byte need not equal its code point: byte 80
  // is the euro sign, U+20AC.
  const QString text = AnsiToQString(ansi);
  if (as == TSavedAs::Utf8) return text.toUtf8().toStdString();
  // toUtf8 writes no byte order mark, so its three bytes are put in front by hand.
  if (as == TSavedAs::Utf8Bom) return "\xEF\xBB\xBF" + text.toUtf8().toStdString();
  const bool little = as == TSavedAs::Utf16LE;
  std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
  for (const QChar c : text) {
    // Each UTF-16 unit is split into two bytes. The euro sign 20AC becomes AC 20 in little endian
    // and 20 AC in big endian, matching the mark written at the start.
    const char low = static_cast<char>(c.unicode() & 0xFF);
    const char high = static_cast<char>(c.unicode() >> 8);
    bytes += little ? std::string{low, high} : std::string{high, low};
  }
  return bytes;
}

// The text with the accented letters that the program writes as entities
// written as the letters themselves, as a user who typed them into the
// spreadsheet leaves them.
std::string WithLettersTyped(const std::string &text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Matches only entities of exactly three digits, with the semicolon five places after the
    // ampersand. The size check comes first, so the text is not read past its end.
    const bool entity = text.compare(i, 2, "&#") == 0 && i + 5 < text.size() && text[i + 5] == ';';
    const int code = entity ? std::atoi(text.substr(i + 2, 3).c_str()) : 0;
    // Only codes that fit one accented byte are turned back: &#226; becomes the byte E2, while
    // &#038; stays as written, since a typed ampersand is not the point here.
    if (code >= 128 && code <= 255) {
      out.push_back(static_cast<char>(code));
      // Skips five characters; the loop's own step takes the sixth, the semicolon.
      i += 5;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

class CellarRestoreSavedAgainTest : public CellarRestoreExportTest {
 protected:
  void SetUp() override {
    CellarRestoreExportTest::SetUp();
    // The texts mix accented letters, the euro sign, quotes and commas, all of which must survive
    // the round trip. Some literals are split after a hex escape because a following e would
    // otherwise be read as another hex digit.
    std::vector<TCellar> wines = {
        Wine("Ch\xE2teau d'Yquem", "Sauternes", "S\xE9millon", 2),
        Wine("M\xFCllerhof",
             "Cuv\xE9"
             "e \x80 Prestige",
             "Gr\xFCner Veltliner", 3),
        Wine("Bodega Ib\xE1\xF1"
             "ez",
             "Crianza", "Tempranillo", 1),
        Wine("Penfolds", "Bin 28 \"Kalimna\", old vines", "Shiraz, Mataro", 4),
    };
    CellarSetField(wines[0], xID2005Country, 0, "France");
    // The note has a comma, a line break and the signs & + ~, so one field tests both the CSV
    // quoting and the entities.
    CellarSetField(wines[0], xID2005UserNotes1, 0,
                   "Line one, with comma\r\nLine two & more + plus ~ tilde \xE9t\xE9");
    CellarSetField(wines[1], xID2005Tags, 0, "T1;T2;T3");
    CellarSetField(wines[2], xID2005Region, 0, "Ribera del Duero \xB7 \xD1");
    for (int n = 5; n <= 10; ++n)
      wines.push_back(Wine("Winery " + std::to_string(n), "Label", "Shiraz", n));
    OpenSavedCellar(wines);
    m_lines = CellarStore().Lines;
    m_wines = Wines();
  }

  // The open cellar's wines, each with every field as the store reads it.
  static std::vector<std::string> Wines() {
    std::vector<std::string> wines;
    for (int n = 1; n < CellarStore().Lines.Count(); ++n) {
      TListRecord wine;
      wine.CsvToList(CellarStore().Lines[n]);
      wines.push_back(wine.ToCsv());
    }
    return wines;
  }

  // Restores the file as the menu runs it: the options as offered, OK to
  // every question. Answers the ticks the options offered.
  std::string RestoreAsOffered(const std::string &file) {
    FreshAnswerer();
    // Five answers are more than the tests expect to be used. An extra question is thus answered
    // as well and shows up in the count of questions asked.
    for (int n = 0; n < 5; ++n) answerer->Answer(mrOk);
    DialogAnswers(file);
    std::string offered;
    RestoreOptions().Answer = [&offered](const TRestoreFlags &, const std::string &ticks) {
      offered = ticks;
      return ticks;
    };
    DoMainRestoreCellar1Click();
    // The hook holds a reference to the local variable above, so it has to be removed before this
    // method returns.
    RestoreOptions().Answer = nullptr;
    return offered;
  }

  TStringList m_lines;               // the cellar's wine lines as saved
  std::vector<std::string> m_wines;  // and its wines
};

// An export or a backup that a spreadsheet saved again in its own encoding,
// accented letters as the program wrote them or typed in, restores the same
// wines, and offers the same options as the file it was.
TEST_F(CellarRestoreSavedAgainTest, RestoreGivesBackTheSameWinesInEveryEncoding) {
  const std::string exported = Home() + "wines.csv";
  DialogAnswers(exported);
  DoMainExportToCsvClick();
  const std::string backup = Ini().BACKUP_DIR + "backup.csv";
  DialogAnswers(backup);
  DoMainExportClick();
  struct Source {
    const char *name;
    std::string ansi;
  };
  const Source sources[] = {
      {"export", FileBytes(exported)},
      {"backup", FileBytes(backup)},
      {"export with letters typed", WithLettersTyped(FileBytes(exported))},
  };
  // Makes sure the sources really differ: the export writes the letter as an entity, and the
  // converted copy holds the single byte. Otherwise the third source would only repeat the first.
  ASSERT_NE(sources[0].ansi.find("Ch&#226;teau"), std::string::npos);
  ASSERT_NE(sources[2].ansi.find("Ch\xE2teau"), std::string::npos);
  const std::pair<const char *, TSavedAs> encodings[] = {{"UTF-16 LE", TSavedAs::Utf16LE},
                                                         {"UTF-16 BE", TSavedAs::Utf16BE},
                                                         {"UTF-8 with BOM", TSavedAs::Utf8Bom},
                                                         {"UTF-8", TSavedAs::Utf8}};
  for (const Source &source : sources) {
    // The options the file offers as the program wrote it.
    WriteBytes(Home() + "as written.csv", source.ansi);
    // The ticks offered for the unconverted file are the yardstick for its four encodings.
    const std::string offeredAsWritten = RestoreAsOffered(Home() + "as written.csv");
    for (const auto &[encoding, as] : encodings) {
      SCOPED_TRACE(std::string(source.name) + " saved as " + encoding);
      const std::string file = Home() + "saved again.csv";
      WriteBytes(file, SavedAs(source.ansi, as));
      // The cellar has moved on since: the restore takes it back.
      AddWine(Wine("Yalumba", "Signature", "Cabernet Shiraz", 3));
      IOCellarSetModified();
      IOCellarSave(true);

      EXPECT_EQ(RestoreAsOffered(file), offeredAsWritten);

      // The two questions before the wines are replaced, and nothing else.
      EXPECT_EQ(QuestionsAsked().size(), 2u) << testing::PrintToString(QuestionsAsked());
      EXPECT_EQ(Wines(), m_wines);
      // Whichever way the letter came in, the saved cellar holds it as an entity again.
      EXPECT_NE(FileBytes(CellarPath()).find("Ch&#226;teau d'Yquem"), std::string::npos);
    }
  }
}

// A restore that can read no wine from a file holding lines of wines would
// leave the cellar empty: it takes nothing, and says why.
TEST_F(CellarRestoreSavedAgainTest, FileWhoseWinesCannotBeReadLeavesTheCellarAsItWas) {
  // Copies taken before the restore, to show that neither the captions nor the rules of the
  // refused file were taken over.
  const TStringList captions = Ini().inisUserFieldNames;
  const std::string header = IOCellarColumnHeader();
  struct Case {
    const char *name;
    std::string content;
  };
  // Both files hold two wine lines that stop before the winery, label and variety columns. The
  // backup also renames the Location column to Shelf and brings a different rule, so a restore
  // that took over its captions or lists before giving up would be noticed.
  const Case cases[] = {
      {"export", header + "\r\n1,2019\r\n2,2020,,\r\n"},
      {"backup", "TapvelCellar,2027,202611260,,\r\n" + StrReplace(header, ",Location,", ",Shelf,") +
                     "\r\n1,2019\r\n2,2020,,\r\nEOF\r\nRules\r\nRule,Other\r\nEOF\r\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = Home() + "unreadable.csv";
    WriteBytes(file, SavedAs(c.content, TSavedAs::Utf16LE));
    const std::string before = CellarFiles();
    const TStringList rules = Ini().inisRuleList;

    RestoreAsOffered(file);

    EXPECT_EQ(CellarFiles(), before);
    // The store is checked as well as the files, because wines emptied in memory would be lost
    // with the next save.
    EXPECT_EQ(CellarStore().Lines, m_lines);
    EXPECT_FALSE(CellarStore().IsChanged);
    EXPECT_EQ(Ini().inisUserFieldNames, captions);
    EXPECT_EQ(Ini().inisRuleList, rules);
    // The two usual questions come first, then the message that says why nothing was restored.
    ASSERT_EQ(QuestionsAsked().size(), 3u) << testing::PrintToString(QuestionsAsked());
    EXPECT_EQ(QuestionsAsked()[2],
              file +
                  " holds 2 lines of wines, but no wine could be read from them: none "
                  "of its lines has a winery, a label or a variety in a column that "
                  "was understood.\r\n\r\nNothing has been restored: " +
                  CellarPath() + " is left as it was.");
  }
}

}  // namespace
