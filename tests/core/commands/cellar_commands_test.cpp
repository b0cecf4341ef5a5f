/*
 * Tests the cellar commands of the main window, from the user's choice in a file dialog to the
 * files on disk. File names come from a queue of dialog answers and button presses from the queued
 * message answers. The outcome is read from the files, the store, the active cellar and recent
 * list in Ini(), and the web command queue. Hub().MainBusyCommand keeps commands from running
 * inside one another, so tests that set it by hand expect refused commands to leave it unchanged.
 */
#include "core/commands/cellar_commands.h"

#include <gtest/gtest.h>

#include <QFile>
#include <deque>

#include "core/commands/cellar_guide_values.h"
#include "core/commands/file_dialog.h"
#include "core/commands/ini_startup.h"
#include "core/commands/web_open.h"
#include "core/storage/cellar_locks.h"
#include "core/storage/cellar_open_user.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/cellar_test_fixture.h"
#include "core/storage/transaction_log.h"
#include "core/storage/web_test_fixture.h"
#include "core/text/message_table.h"
#include "platform/ansi_text.h"

namespace {

const std::string kCrLf2 = "\r\n\r\n";

class CellarCommandsTest : public CellarTest {
 protected:
  void SetUp() override {
    CellarTest::SetUp();
    InstallProgramHooks();
    // Each dialog takes the next queued answer. With none left it returns an empty name, which the
    // commands treat as a cancelled dialog; std::nullopt is a separate answer that means no usable
    // name at all.
    FileDialogHooks().Answer = [this](const TFileDialogRequest &) -> TFileDialogAnswer {
      if (dialogAnswers.empty()) return std::string();
      TFileDialogAnswer answer = dialogAnswers.front();
      dialogAnswers.pop_front();
      return answer;
    };
    // With "Y" the commands refuse to run until the sample cellar has been made, so it is switched
    // off for the tests.
    Ini().inisCreateSampleCellar = "N";
    Ini().inisAutomaticallyBackupCellar = "N";
    StartupDone();
  }

  static bool Exists(const std::string &path) {
    return QFile::exists(QString::fromStdString(path));
  }
  // A saved, closed cellar with one wine.
  void SavedCellar(const std::string &name, const std::string &winery = "Alpha") {
    // The cellar is written to disk and then dropped from the store, so a later open has to read
    // the file.
    OpenNewCellar({Wine(winery, "Red", "Shiraz")}, name);
    IOCellarSave(false);
    ForgetOpenCellar();
  }
  bool WasAsked(const std::string &text) const {
    // Compares whole texts over all messages so far, so a message from an earlier step of the same
    // test also counts.
    for (const AskedMessage &asked : answerer->Asked())
      if (asked.text == text) return true;
    return false;
  }
  // The account, known to a loopback server the web layer talks to.
  void UseWebAccount() { PointWebAt(webServer, "ann", "secret"); }
  // Valid only after a dialog has been shown, because back() on an empty list is undefined.
  const TFileDialogRequest &LastDialog() const { return FileDialogHooks().Asked.back(); }

  std::deque<TFileDialogAnswer> dialogAnswers;
  TLoopbackServer webServer;
};

// ---- Names a cellar cannot be opened from ----

TEST_F(CellarCommandsTest, OnlyTheFileNameMarksALogOrBackup) {
  // Folders named .logs, backup or .csv.d do not count. The file name does, in either letter case:
  // ".CSV" is refused, and the last path is refused for its "BACKUP OF" although it ends in .clr.
  const struct {
    std::string path;
    bool refused;
  } cases[] = {
      {"/home/ann/.logs/Cellar.clr", false},
      {"/home/ann/backup of old pc/Cellar.clr", false},
      {"/home/ann/cellars.csv.d/Cellar.clr", false},
      {"/home/ann/Cellar.log", true},
      {"/home/ann/Backup 14 Dec 2026 of Cellar.csv", true},
      {"/home/ann/Cellar.CSV", true},
      {"C:\\Old\\BACKUP OF Cellar.clr", true},
  };
  for (const auto &c : cases) EXPECT_EQ(CellarIsLogOrBackupName(c.path), c.refused) << c.path;
}

TEST_F(CellarCommandsTest, UserOpenOfALogFileIsRefusedAndTheCellarInAHiddenFolderOpens) {
  // The folder name contains ".log", so a check over the whole path would wrongly refuse every
  // cellar in it.
  const std::string folder = Home() + ".logs/";
  QDir().mkpath(QString::fromStdString(folder));
  Ini().sIniCellarFolder = folder;
  SavedCellar("Kept.clr");
  // Switched on only after the cellar was saved, so the working copy found at the end must come
  // from the opening.
  Ini().inisAutomaticallyBackupCellar = "Y";

  MainUserOpenCellar(folder + "Kept.log");
  EXPECT_TRUE(
      WasAsked("Cannot open logfiles or backup csv files. Please select a cellar file (*.clr)."));
  EXPECT_FALSE(CellarStore().IsOpen);

  MainUserOpenCellar(folder + "Kept.clr");
  EXPECT_TRUE(CellarStore().IsOpen);
  EXPECT_EQ(Ini().inisActiveCellar, folder + "Kept.clr");
  EXPECT_EQ(IOCellarRecordCount(), 1);
  ASSERT_GE(Ini().inisRecentFileList.Count(), 1);
  EXPECT_EQ(Ini().inisRecentFileList[0], folder + "Kept.clr");
  // The working copy of the day is written at opening.
  EXPECT_TRUE(Exists(Ini().TEMP_DIR + "Local_Copy of Kept.csv"));
}

// ---- Open ----

TEST_F(CellarCommandsTest, OpenDialogAsksForACellarAndALogPickOpensItsCellar) {
  SavedCellar("Cellar.clr");
  // From the dialog a picked log leads to its cellar, Cellar.log to Cellar.clr, whereas
  // MainUserOpenCellar refuses the name of a log.
  dialogAnswers.push_back(CellarPath("Cellar.log"));
  DoMainFileOpen();
  ASSERT_EQ(FileDialogHooks().Asked.size(), 1u);
  EXPECT_EQ(LastDialog().Kind, TFileDialogKind::Open);
  EXPECT_EQ(LastDialog().Title, "Open a Cellar");
  EXPECT_EQ(LastDialog().InitialDir, Ini().sIniCellarFolder);
  EXPECT_EQ(LastDialog().DefaultExt, "clr");
  EXPECT_EQ(LastDialog().Filter, "Cellar (*.clr)|*.clr");
  EXPECT_EQ(LastDialog().FileName, "");
  EXPECT_EQ(CellarStore().sCellarFileName, CellarPath("Cellar.clr"));
  // The command must hand back its busy counter, or the next command would do nothing.
  EXPECT_EQ(Hub().MainBusyCommand, 0);
}

TEST_F(CellarCommandsTest, OpenDialogRefusesClipboardAndCsvPicks) {
  const struct {
    std::string pick;
    std::string message;
  } cases[] = {
      {"Wine Clipboard.clr", "Sorry, you cannot open clipboard wines as a normal cellar." + kCrLf2 +
                                 "Please use \"View, Clipboard Wines\" to view clipboard wines."},
      {"Backup 14 Dec 2026 of Cellar.csv",
       "Sorry, you cannot open backup CSV files as a normal cellar." + kCrLf2 +
           "Please use \"Cellar, New\" to create the cellar, then restore the backup CSV via "
           "\"Cellar, Restore\"."},
  };
  // The clipboard file really exists, so it is refused for its name and not because it cannot be
  // found.
  SavedCellar("Wine Clipboard.clr");
  for (const auto &c : cases) {
    dialogAnswers.push_back(CellarPath(c.pick));
    DoMainFileOpen();
    EXPECT_TRUE(WasAsked(c.message)) << c.pick;
    EXPECT_FALSE(CellarStore().IsOpen) << c.pick;
  }
}

TEST_F(CellarCommandsTest, OpenOfAWebCellarWithoutAccountLeadsToTheWebCellarDialog) {
  int dialogs = 0;
  // The hook runs inside the command, so it can look at the counter at the very moment the web
  // dialog would open.
  WebOpenHooks().Dialog = [&dialogs] {
    ++dialogs;
    // The counter was given back before the web-cellar dialog took it.
    EXPECT_EQ(Hub().MainBusyCommand, 1);
    return false;
  };
  dialogAnswers.push_back(CellarPath("www.shop.clr"));
  DoMainFileOpen();
  EXPECT_TRUE(WasAsked("You must log in to your Web Cellar Account before opening a Web Cellar."));
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(Hub().MainBusyCommand, 0);
}

TEST_F(CellarCommandsTest, CommandsDoNothingWhileAnotherCommandRuns) {
  SavedCellar("Cellar.clr");
  // Set by hand, as if another command were still running.
  Hub().MainBusyCommand = 1;
  dialogAnswers.push_back(CellarPath("Cellar.clr"));
  DoMainFileOpen();
  DoMainSaveCellar1Click();
  EXPECT_TRUE(FileDialogHooks().Asked.empty());
  EXPECT_FALSE(CellarStore().IsOpen);
  // A refused command may neither add to the counter nor clear it, since it belongs to the command
  // that is running.
  EXPECT_EQ(Hub().MainBusyCommand, 1);
}

TEST_F(CellarCommandsTest, CommandsAreRefusedWhileTheSampleCellarIsCreated) {
  Ini().inisCreateSampleCellar = "Y";
  DoMainFileOpen();
  CellarCreate();
  DoMainFileSaveAs(true);
  DoMainDeleteCellarItemClick();
  // This function reports a refusal through its result, so its caller can tell it from a dialog
  // that went through.
  EXPECT_EQ(MainOpenWebCellar(true), "CANCEL");
  EXPECT_TRUE(FileDialogHooks().Asked.empty());
  EXPECT_TRUE(WasAsked("Please wait until the sample cellar has been created"));
}

// ---- Reopen ----

TEST_F(CellarCommandsTest, ReopenOfTheOpenCellarWaitsForItsWebCommands) {
  SavedCellar("First.clr");
  SavedCellar("Second.clr");
  // Opened one after the other, Second heads the recent list and First is entry 1.
  MainUserOpenCellar(CellarPath("First.clr"));
  MainUserOpenCellar(CellarPath("Second.clr"));
  ASSERT_EQ(Ini().inisRecentFileList[0], CellarPath("Second.clr"));

  // Opening another cellar leaves the queue to the web worker.
  WebQueue().WebCommandQueue.Add("ASPXSYNC,second,");
  DoMainReopenMenu1Click();
  EXPECT_EQ(CellarStore().sCellarFileName, CellarPath("First.clr"));
  // No worker is running, so the entry stays queued, and the switch to another cellar did not wait
  // for it.
  EXPECT_EQ(WebQueue().WebCommandQueue.Count(), 1);

  // Reopening the open one first lets the pending commands finish.
  WebStartThread();
  // First moved to the top of the list when it was opened, so entry 0 is now the open cellar
  // itself.
  DoMainReopenMenu0Click();
  EXPECT_EQ(CellarStore().sCellarFileName, CellarPath("First.clr"));
  // The worker is stopped before the queue is looked at, so the queue cannot change during the
  // check.
  WebStopWebThread(true);
  EXPECT_TRUE(WebQueue().WebCommandQueue.Empty());
  EXPECT_EQ(Ini().inisRecentFileList[0], CellarPath("First.clr"));

  // An entry beyond the list does nothing.
  DoMainReopenMenu9Click();
  EXPECT_EQ(CellarStore().sCellarFileName, CellarPath("First.clr"));
}

TEST_F(CellarCommandsTest, ReopenMenuKeepsNineNewestFirstWithoutDuplicates) {
  std::vector<std::string> shown;
  CellarCommandHooks().ReopenMenuChanged = [&shown](const std::vector<std::string> &captions) {
    shown = captions;
  };
  // Eleven names leave the nine newest, 10 down to 2. Adding 5 again moves it to the top without a
  // second entry: 5, 10, 9, 8, 7, 6, 4, 3, 2.
  for (int i = 0; i < 11; ++i) MainUpdateReopenMenu("/c/" + std::to_string(i) + ".clr");
  MainUpdateReopenMenu("/c/5.clr");
  // A reference to the live list, so the later updates show up in it as well.
  const TStringList &list = Ini().inisRecentFileList;
  ASSERT_EQ(list.Count(), 9);
  EXPECT_EQ(list[0], "/c/5.clr");
  EXPECT_EQ(list[1], "/c/10.clr");
  EXPECT_EQ(list[8], "/c/2.clr");
  ASSERT_EQ(shown.size(), 9u);
  // The digit is the position in the list, and the & makes it the key that picks the entry.
  EXPECT_EQ(shown[0], "&0 /c/5.clr");
  EXPECT_EQ(shown[8], "&8 /c/2.clr");
  // Linux paths differing in letter case are different cellars.
  MainUpdateReopenMenu("/c/5.CLR");
  EXPECT_EQ(list[1], "/c/5.clr");

  // Without a main window the update leaves the list alone, so /c/5.CLR stays on top.
  Hub().MainFormExists = false;
  MainUpdateReopenMenu("/c/new.clr");
  EXPECT_EQ(list[0], "/c/5.CLR");
}

// ---- New ----

TEST_F(CellarCommandsTest, NewCellarGoesIntoTheDefaultFolderWithItsNameTidied) {
  const struct {
    std::string pick;
    std::string created;
  } cases[] = {
      {"/tmp/elsewhere/Home Cellar.clr", "Home Cellar.clr"},
      {"www.Shop .clr", "Shop.clr"},
      {"Double..clr", "Double.clr"},
      {"Plain", "Plain.clr"},
  };
  for (const auto &c : cases) {
    // The question about the web comes before the file dialog, so each round needs an answer to it
    // first.
    answerer->Answer(mrNo);  // not on the web
    dialogAnswers.push_back(c.pick);
    CellarCreate();
    EXPECT_TRUE(Exists(CellarPath(c.created))) << c.pick;
    EXPECT_EQ(Ini().inisActiveCellar, CellarPath(c.created)) << c.pick;
    EXPECT_TRUE(CellarStore().IsOpen) << c.pick;
  }
  EXPECT_FALSE(Exists("/tmp/elsewhere/Home Cellar.clr"));
  const TFileDialogRequest &asked = FileDialogHooks().Asked.front();
  EXPECT_EQ(asked.Kind, TFileDialogKind::Save);
  EXPECT_EQ(asked.Title, "Create a New Cellar");
  EXPECT_EQ(asked.InitialDir, Ini().sIniCellarFolder);
  EXPECT_EQ(Hub().MainBusyCommand, 0);
}

TEST_F(CellarCommandsTest, NewCellarRefusesBadNames) {
  // An empty name, a dot inside the name, the reserved clipboard name and a dialog without a
  // usable name each have their own message.
  const struct {
    TFileDialogAnswer pick;
    std::string message;
  } cases[] = {
      {std::string(".clr"), "Your cellar filename cannot be blank"},
      {std::string("My.Cellar.clr"),
       "You cannot have a decimal place (\".\") in your cellar filename"},
      {std::string("Wine Clipboard.clr"),
       "Sorry, you cannot create clipboard wines as a normal cellar." + kCrLf2 +
           "Please use \"View, Clipboard Wines\" to view clipboard wines."},
      {std::nullopt, "Problem with cellar filename"},
  };
  for (const auto &c : cases) {
    answerer->Answer(mrNo);
    dialogAnswers.push_back(c.pick);
    CellarCreate();
    EXPECT_TRUE(WasAsked(c.message)) << c.message;
  }
  EXPECT_FALSE(Exists(CellarPath("Wine Clipboard.clr")));
  EXPECT_FALSE(Exists(CellarPath("My.Cellar.clr")));
  EXPECT_FALSE(CellarStore().IsOpen);
}

TEST_F(CellarCommandsTest, NewCellarStopsWhenTheWebQuestionIsCancelled) {
  answerer->Answer(mrCancel);
  // Cancel at the web question ends the command before any file dialog is shown.
  CellarCreate();
  EXPECT_EQ(answerer->Last().text, MessageText(76));
  EXPECT_TRUE(FileDialogHooks().Asked.empty());
  EXPECT_EQ(Hub().MainBusyCommand, 0);
}

TEST_F(CellarCommandsTest, NewWebCellarGetsTheWebPrefix) {
  UseWebAccount();
  // The server does not know the cellar yet.
  CellarOpenUserHooks().webLock = [](const std::string &) { return std::string("7,,,,,"); };
  answerer->Answer(mrYes);
  dialogAnswers.push_back(std::string("Shop.clr"));
  CellarCreate();
  EXPECT_TRUE(Exists(CellarPath("www.Shop.clr")));
  EXPECT_EQ(Ini().inisActiveCellar, CellarPath("www.Shop.clr"));
}

// ---- Save as ----

TEST_F(CellarCommandsTest, SaveAsWritesTheNewFileAndLaterSavesGoThere) {
  SavedCellar("Old.clr");
  MainUserOpenCellar(CellarPath("Old.clr"));
  // Kept from before the Save As, to show later that the old file is not written again.
  const std::string oldBytes = FileBytes(CellarPath("Old.clr"));
  // Both the foreign folder and the space before the extension are dropped, so the result is
  // New.clr in the cellar folder.
  dialogAnswers.push_back(std::string("/somewhere/else/New .clr"));
  DoMainFileSaveAs(false);
  const std::string fresh = CellarPath("New.clr");
  ASSERT_TRUE(Exists(fresh));
  EXPECT_EQ(Ini().inisActiveCellar, fresh);
  EXPECT_EQ(Ini().inisRecentFileList[0], fresh);
  EXPECT_EQ(Hub().MainStatusText, fresh + " saved");
  EXPECT_EQ(LastDialog().Title, "Save as Cellar");

  // A wine added after the Save As belongs to the new file only.
  AddWine(Wine("Beta", "White", "Riesling"));
  DoMainSaveCellar1Click();
  // The plain Save that follows goes to the new file, because Save As made it the open cellar.
  EXPECT_NE(FileBytes(fresh).find("Beta"), std::string::npos);
  EXPECT_EQ(FileBytes(CellarPath("Old.clr")), oldBytes);
}

TEST_F(CellarCommandsTest, SaveAsRefusesWebNamesThatAreNotAlphanumeric) {
  SavedCellar("Old.clr");
  MainUserOpenCellar(CellarPath("Old.clr"));
  UseWebAccount();
  dialogAnswers.push_back(std::string("www.My-Cellar.clr"));
  DoMainFileSaveAs(true);
  EXPECT_TRUE(WasAsked("Web Cellar names can only contain Alpha-numeric characters."));
  EXPECT_FALSE(Exists(CellarPath("www.My-Cellar.clr")));
  // The refused name must not be written without its prefix either.
  EXPECT_FALSE(Exists(CellarPath("My-Cellar.clr")));
  EXPECT_EQ(Ini().inisActiveCellar, CellarPath("Old.clr"));

  // The same name through the web-cellar rules of the web kind.
  EXPECT_EQ(MainSaveCellarAs("My-Cellar.clr", "www."), "CANCEL");
  // This path has its own message, which also mentions spaces, so the two texts must not be mixed
  // up.
  EXPECT_TRUE(WasAsked("Web Cellar names can only contain Alpha-numeric characters or Spaces."));
  EXPECT_FALSE(Exists(CellarPath("www.My-Cellar.clr")));
}

TEST_F(CellarCommandsTest, SaveAsWebCellarQueuesItsUpload) {
  SavedCellar("Old.clr");
  MainUserOpenCellar(CellarPath("Old.clr"));
  UseWebAccount();
  dialogAnswers.push_back(std::string("Shared.clr"));
  DoMainFileSaveAs(true);
  const std::string web = CellarPath("www.Shared.clr");
  EXPECT_TRUE(Exists(web));
  EXPECT_EQ(Ini().inisActiveCellar, web);
  EXPECT_GE(WebQueue().WebCommandQueue.IndexOf("ASPXUPLOAD," + AnsiLowerCase(web) + ","), 0);
}

TEST_F(CellarCommandsTest, SaveAsIgnoresEmptyNamesAndRefusesDecimalPlaces) {
  SavedCellar("Old.clr");
  MainUserOpenCellar(CellarPath("Old.clr"));
  // Nothing is left of these names once the prefix, dots and extension are gone. Save As then
  // stops without a message, whereas creating a cellar reports a blank name.
  for (const char *pick : {"www..clr", "www.clr", ".clr"}) {
    dialogAnswers.push_back(std::string(pick));
    DoMainFileSaveAs(false);
  }
  // Checked before the next pick, because that one does bring up a message.
  EXPECT_TRUE(answerer->Asked().empty());
  EXPECT_EQ(Ini().inisActiveCellar, CellarPath("Old.clr"));
  dialogAnswers.push_back(std::string("Two.Dots.clr"));
  DoMainFileSaveAs(false);
  EXPECT_TRUE(WasAsked("You cannot have a decimal place (\".\") in your cellar filename"));
  EXPECT_FALSE(Exists(CellarPath("Two.Dots.clr")));
}

// ---- Save and close ----

TEST_F(CellarCommandsTest, SaveWhileASortRunsShowsMessage85AndSavesNothing) {
  SavedCellar("Cellar.clr");
  MainUserOpenCellar(CellarPath("Cellar.clr"));
  // Gives the save something to write, so that unchanged file bytes prove that nothing was saved.
  AddWine(Wine("Beta", "White", "Riesling"));
  const std::string before = FileBytes(CellarPath("Cellar.clr"));

  Hub().MainBusySort = 1;  // the main window's sort
  DoMainSaveCellar1Click();
  // The refused save must not clear the counter, since the sort that set it is still running.
  EXPECT_EQ(Hub().MainBusySort, 1);
  // The store has a semaphore of its own. It is taken before the window's counter is cleared, so
  // the second refusal can only come from the store.
  ASSERT_TRUE(CellarSaveOrSortSemaphoreAcquire(1));  // the store's own sort
  Hub().MainBusySort = 0;
  DoMainSaveCellar1Click();
  CellarSaveOrSortSemaphoreRelease();

  int shown = 0;
  for (const AskedMessage &asked : answerer->Asked())
    if (asked.text == "Cannot save - Cellar Sort or Save currently in progress") ++shown;
  // One message for each of the two refused saves.
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(FileBytes(CellarPath("Cellar.clr")), before);
  EXPECT_TRUE(CellarStore().IsChanged);
  EXPECT_EQ(Hub().MainStatusText.find(" saved"), std::string::npos);

  // With both locks free the same command goes through, and only now may the status text say
  // "saved".
  DoMainSaveCellar1Click();
  EXPECT_NE(FileBytes(CellarPath("Cellar.clr")).find("Beta"), std::string::npos);
  EXPECT_EQ(Hub().MainStatusText, CellarPath("Cellar.clr") + " saved");
  EXPECT_EQ(Hub().MainBusySort, 0);
}

TEST_F(CellarCommandsTest, CloseSavesAndForgetsTheCellar) {
  SavedCellar("Cellar.clr");
  MainUserOpenCellar(CellarPath("Cellar.clr"));
  AddWine(Wine("Beta", "White", "Riesling"));
  int captions = 0;
  // Counts how often the window is told to renew its caption; one close must do so once.
  CellarCommandHooks().CellarCaption = [&captions] { ++captions; };
  DoMainCloseCellar1Click();
  EXPECT_NE(FileBytes(CellarPath("Cellar.clr")).find("Beta"), std::string::npos);
  EXPECT_FALSE(CellarStore().IsOpen);
  EXPECT_TRUE(Ini().inisActiveCellar.empty());
  // The lock file goes with the close, or the cellar would still look as if it were in use.
  EXPECT_FALSE(Exists(IOCellarLockPath(CellarPath("Cellar.clr"))));
  EXPECT_EQ(captions, 1);
}

TEST_F(CellarCommandsTest, FailedWriteIsNeverReportedAsSavedAndTheCellarStaysLoaded) {
  SavedCellar("Cellar.clr");
  MainUserOpenCellar(CellarPath("Cellar.clr"));
  AddWine(Wine("Beta", "White", "Riesling"));
  const std::string before = FileBytes(CellarPath("Cellar.clr"));
  Hub().MainStatusText.clear();

  // Makes the file write fail partway; -1 switches the failure off again.
  AtomicWriteInjectFailureAfter(10);
  DoMainSaveCellar1Click();
  EXPECT_EQ(Hub().MainStatusText.find(" saved"), std::string::npos);
  // Closing saves first. As that write fails too, the cellar must stay open, or the added wine
  // would be lost.
  DoMainCloseCellar1Click();
  AtomicWriteInjectFailureAfter(-1);

  EXPECT_EQ(FileBytes(CellarPath("Cellar.clr")), before);
  EXPECT_TRUE(CellarStore().IsOpen);
  EXPECT_EQ(Ini().inisActiveCellar, CellarPath("Cellar.clr"));

  // Nor does opening another cellar drop the unsaved wine.
  SavedCellar("Other.clr");
  MainUserOpenCellar(CellarPath("Cellar.clr"));
  AddWine(Wine("Beta", "White", "Riesling"));
  AtomicWriteInjectFailureAfter(10);
  // Opening another cellar has to save the current one first, and the failed write must stop the
  // switch.
  MainUserOpenCellar(CellarPath("Other.clr"));
  AtomicWriteInjectFailureAfter(-1);
  EXPECT_EQ(CellarStore().sCellarFileName, CellarPath("Cellar.clr"));
  // The file held only Alpha while writes failed. A count of 3 shows that the first Beta reached
  // the disk after the failure was switched off, and that the second is still in memory.
  EXPECT_EQ(IOCellarRecordCount(), 3);  // Alpha, Beta and the unsaved Beta

  // Writes work again, so the close that was refused before now saves and lets go of the cellar.
  DoMainCloseCellar1Click();
  EXPECT_NE(FileBytes(CellarPath("Cellar.clr")).find("Beta"), std::string::npos);
  EXPECT_FALSE(CellarStore().IsOpen);
}

// ---- Delete ----

TEST_F(CellarCommandsTest, DeleteRefusesTheOpenCellarAndFilesThatAreNoCellar) {
  SavedCellar("Cellar.clr");
  MainUserOpenCellar(CellarPath("Cellar.clr"));
  // The file exists, so it is refused for what it is and not because it is missing.
  WriteBytes(CellarPath("Notes.txt"), "notes");

  dialogAnswers.push_back(CellarPath("Cellar.clr"));
  DoMainDeleteCellarItemClick();
  EXPECT_TRUE(WasAsked("Cannot delete " + CellarPath("Cellar.clr") + kCrLf2 +
                       "It is the current open cellar"));
  EXPECT_TRUE(Exists(CellarPath("Cellar.clr")));
  EXPECT_EQ(LastDialog().Title, "Delete Cellar");

  dialogAnswers.push_back(CellarPath("Notes.txt"));
  DoMainDeleteCellarItemClick();
  EXPECT_TRUE(WasAsked(CellarPath("Notes.txt") + " is not a cellar"));
  EXPECT_TRUE(Exists(CellarPath("Notes.txt")));

  // The store's next access brings the cellar back.
  EXPECT_EQ(IOCellarRecordCount(Ini().inisActiveCellar), 1);
}

TEST_F(CellarCommandsTest, DeleteRemovesTheCellarOnOkAndReopensTheOpenOne) {
  SavedCellar("Keep.clr");
  SavedCellar("Gone.clr");
  // Opening and closing the log creates it, so the delete has a log file to remove along with the
  // cellar.
  LogOpenLogfile(CellarPath("Gone.clr"));
  LogCloseLogfile();
  MainUserOpenCellar(CellarPath("Keep.clr"));

  // The first round is cancelled at the caution, and the file must survive it.
  answerer->Answer(mrCancel);
  dialogAnswers.push_back(CellarPath("Gone.clr"));
  DoMainDeleteCellarItemClick();
  EXPECT_TRUE(Exists(CellarPath("Gone.clr")));

  answerer->Answer(mrOk);
  dialogAnswers.push_back(CellarPath("Gone.clr"));
  DoMainDeleteCellarItemClick();
  EXPECT_TRUE(WasAsked("Caution\r\nPressing OK will PERMANENTLY remove " + CellarPath("Gone.clr") +
                       kCrLf2 + "You cannot UNDO this action"));
  EXPECT_FALSE(Exists(CellarPath("Gone.clr")));
  EXPECT_FALSE(Exists(LogLogfileName(CellarPath("Gone.clr"))));
  EXPECT_EQ(Hub().MainStatusText, CellarPath("Gone.clr") + " deleted");
  EXPECT_TRUE(CellarStore().IsOpen);
  // The delete command closes the open cellar while it works, so Keep.clr has to be back
  // afterwards.
  EXPECT_EQ(CellarStore().sCellarFileName, CellarPath("Keep.clr"));
  // Gone.clr is a local cellar, so nothing may be queued for removal from the web.
  EXPECT_TRUE(WebQueue().WebCommandQueue.Empty());

  // Cancel in the dialog only reopens the open cellar.
  DoMainDeleteCellarItemClick();
  EXPECT_EQ(CellarStore().sCellarFileName, CellarPath("Keep.clr"));
}

TEST_F(CellarCommandsTest, DeleteOfAWebCellarCanRemoveTheWebCopyAlone) {
  UseWebAccount();
  SavedCellar("www.shop.clr");
  const std::string web = CellarPath("www.shop.clr");
  // There are two separate questions, one for the local file and one for the web copy, and the
  // second is asked even after a Cancel to the first.
  answerer->Answer(mrCancel);  // keep the local file
  answerer->Answer(mrYes);     // but remove the web copy
  dialogAnswers.push_back(web);
  DoMainDeleteCellarItemClick();
  EXPECT_TRUE(Exists(web));
  EXPECT_EQ(answerer->Last().text, "Do you also want to also PERMANENTLY remove " + web +
                                       " from the web?" + kCrLf2 + "You cannot UNDO this action");
  const TStringList &queue = WebQueue().WebCommandQueue;
  // The web copy consists of the cellar and its log, so each gets a delete command, both with the
  // path in lower case.
  EXPECT_GE(queue.IndexOf("ASPXDELETE," + AnsiLowerCase(web) + ","), 0);
  EXPECT_GE(queue.IndexOf("ASPXDELETE," + AnsiLowerCase(LogLogfileName(web)) + ","), 0);
}

// ---- Recalculate ----

TEST_F(CellarCommandsTest, RecalculateAsksReminder20First) {
  // The answer is Cancel, so this test looks only at the question and starts no calculation.
  answerer->Answer(mrCancel);
  DoMainRecalculateWineValue();
  const AskedMessage asked = answerer->Last();
  EXPECT_EQ(asked.reminder, 20);
  EXPECT_EQ(asked.text,
            "CAUTION:\r\nThis recalculates the value for every wine in your cellar and cannot be "
            "undone.\r\n\r\nChanges to your most recent wine values are based on inflation and "
            "wine maturity.\r\nYou only need to perform this calculation (at most) once per "
            "year.\r\n\r\nRecalculate wine values?");
  EXPECT_EQ(Hub().MainBusyCommand, 0);
}

TEST_F(CellarCommandsTest, RecalculateRunsOverTheOpenCellarOnOkWhenNoCommandRuns) {
  SavedCellar("Cellar.clr");
  MainUserOpenCellar(CellarPath("Cellar.clr"));
  // Collects the maximum of each progress display that is started; an empty list means that no
  // calculation ran.
  std::vector<int> ranges;
  CellarGuideValuesNeighbours().progressStart =
      [&ranges](int, int, int maximum, const std::string &, const std::string &) {
        ranges.push_back(maximum);
      };
  answerer->Answer(mrCancel);
  DoMainRecalculateWineValue();
  // Even with an OK waiting, the command must not run while another one holds the counter.
  Hub().MainBusyCommand = 1;
  answerer->Answer(mrOk);
  DoMainRecalculateWineValue();
  Hub().MainBusyCommand = 0;
  EXPECT_TRUE(ranges.empty());
  answerer->Answer(mrOk);
  DoMainRecalculateWineValue();
  // One run over one wine gives a single progress display with a maximum of 1.
  EXPECT_EQ(ranges, std::vector<int>{1});
}

// ---- Web cellars ----

TEST_F(CellarCommandsTest, WebCellarDialogAnswersCancelWithoutAnAccount) {
  int dialogs = 0;
  // The expression counts the call and is true each time, so the dialog itself reports success.
  WebOpenHooks().Dialog = [&dialogs] { return ++dialogs > 0; };
  // The dialog is shown and succeeds, but without an account the result is still CANCEL.
  EXPECT_EQ(MainOpenWebCellar(true), "CANCEL");
  EXPECT_EQ(dialogs, 1);
  UseWebAccount();
  EXPECT_EQ(MainOpenWebCellar(true), "");
  EXPECT_EQ(dialogs, 2);
  Hub().MainBusyCommand = 1;
  // With true the busy counter is respected: the answer is CANCEL and the dialog is not shown.
  EXPECT_EQ(MainOpenWebCellar(true), "CANCEL");
  EXPECT_EQ(dialogs, 2);
  // With false the counter is not consulted, so the dialog opens although it stands at 1, and the
  // counter is left as it was.
  EXPECT_EQ(MainOpenWebCellar(false), "");
  EXPECT_EQ(dialogs, 3);
  EXPECT_EQ(Hub().MainBusyCommand, 1);
}

TEST_F(CellarCommandsTest, UserOpenOfAWebCellarLowerCasesOnlyItsFileName) {
  UseWebAccount();
  // The folder name has capitals. Lower-casing the whole path would lead to a folder that does not
  // exist on a file system that minds letter case.
  const std::string folder = Home() + "Mixed Case/";
  QDir().mkpath(QString::fromStdString(folder));
  Ini().sIniCellarFolder = folder;
  SavedCellar("www.shop.clr");
  MainUserOpenWebCellar(folder + "Shop.clr");
  EXPECT_EQ(CellarStore().sCellarFileName, folder + "www.shop.clr");
  EXPECT_EQ(Ini().inisRecentFileList[0], folder + "www.shop.clr");

  // The check for logs and backups also applies on this path, even to a name without a folder.
  MainUserOpenWebCellar("Backup of Shop.csv");
  EXPECT_TRUE(
      WasAsked("Cannot open logfiles or backup csv files. Please select a cellar file (*.clr)."));
}

}  // namespace
