#include "core/storage/cellar_open_user.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDirIterator>
#include <algorithm>

#include "core/storage/backups.h"
#include "core/storage/cellar_locks.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/cellar_side_files.h"
#include "core/storage/cellar_test_fixture.h"
#include "core/storage/rule_engine.h"
#include "core/storage/transaction_log.h"
#include "core/storage/winery_file.h"
#include "core/text/ini_passwords.h"

namespace {

const std::string kModifyText =
    "\r\n\r\nPlease enter the password to allow cellar modifications, "
    "or leave the password blank to open the cellar in read-only mode";

class CellarOpenUserTest : public CellarTest {
 protected:
  void SetUp() override {
    CellarTest::SetUp();
    StartupDone();
  }

  static bool Exists(const std::string &path) {
    return QFile::exists(QString::fromStdString(path));
  }

  // A saved, closed empty cellar whose header holds the password pair.
  void SaveCellar(const std::string &name, const std::string &readOnly = {},
                  const std::string &access = {}) {
    const std::string path = CellarPath(name);
    ASSERT_TRUE(IOCellarCreateEmptyCellar(path));
    std::string bytes = FileBytes(path);
    const size_t eol = bytes.find("\r\n");
    const std::string header =
        CsvSetItem(IniScramblePassword(readOnly, access), 3, bytes.substr(0, eol));
    WriteBytes(path, header + bytes.substr(eol));
  }

  void UseWebAccount() {
    Ini().inisWebCellarAccountName = "ann";
    Ini().inisWebCellarPassword = "secret";
  }

  std::vector<std::string> AskedTexts() const {
    std::vector<std::string> texts;
    for (const AskedMessage &asked : answerer->Asked()) texts.push_back(asked.text);
    return texts;
  }
};

TEST_F(CellarOpenUserTest, HeaderPasswordIsThePairOfACellarHeaderOnly) {
  SaveCellar("Locked.clr", "Ro1", "Acc2");
  EXPECT_EQ(IOCellarReadHeaderPassword(CellarPath("Locked.clr")), "Ro1,Acc2");
  SaveCellar("Plain.clr");
  EXPECT_EQ(IOCellarReadHeaderPassword(CellarPath("Plain.clr")), "");
  EXPECT_EQ(IOCellarReadHeaderPassword(CellarPath("Missing.clr")), "");

  WriteBytes(CellarPath("Other.clr"), "Winery,Label," + IniScramblePassword("x", "y") + "\r\n");
  EXPECT_EQ(IOCellarReadHeaderPassword(CellarPath("Other.clr")), "");
  const std::string lowerMagic = "tapvelcellar,2027,1," + IniScramblePassword("ro", "") + ",x\r\n";
  WriteBytes(CellarPath("Lower.clr"), lowerMagic);
  EXPECT_EQ(IOCellarReadHeaderPassword(CellarPath("Lower.clr")), "ro");

  // A blank name means the open cellar.
  ASSERT_TRUE(IOCellarEnsureOpen(CellarPath("Locked.clr")));
  EXPECT_EQ(IOCellarReadHeaderPassword(""), "Ro1,Acc2");
}

// The user's opening fills the drop-downs' pick lists from the cellar's wines,
// sorted, each value once, with the bottle sizes while user field 2 is the
// bottle size; a cellar a command opens for a while leaves them alone.
TEST_F(CellarOpenUserTest, TheUsersCellarFillsThePickListsWithTheBottleSizes) {
  TCellar riesling = Wine("Copper Canyon", "Sunrise Riesling", "Riesling", 2);
  CellarSetField(riesling, xID2005UserField2, 0, "750 ml");
  CellarSetField(riesling, xID2005Tags, 0, "1000205,1000206");
  for (int b = 0; b < 2; ++b) CellarSetField(riesling, xIDRackName, b, "Sample Rack");
  TCellar red = Wine("Alder Springs", "Copper Red", "Merlot, Shiraz", 1);
  CellarSetField(red, xID2005UserField2, 0, "0.7 l");
  CellarSetField(red, xID2005Barcode, 0, "0899300000124");
  OpenNewCellar({riesling, red});
  IOCellarSave(true);
  OpenNewCellar({Wine("Other", "Elsewhere", "Pinot")}, "Other.clr");
  IOCellarSave(true);
  ForgetOpenCellar();
  PickLists().Wineries = TStringList{"From before"};

  ASSERT_TRUE(CellarUserOpenCellar(CellarPath()));
  const TPickLists &lists = PickLists();
  EXPECT_EQ(lists.Wineries, (TStringList{"", "Alder Springs", "Copper Canyon"}));
  EXPECT_EQ(lists.Varieties, (TStringList{"", "Merlot", "Riesling", "Shiraz"}));
  EXPECT_EQ(lists.Barcodes, (TStringList{"", "899300000124"}));
  EXPECT_EQ(lists.RackNames, (TStringList{"", "Sample Rack"}));
  // The sizes by size, the cellar's own among them, as a user looks for one.
  EXPECT_EQ(lists.UserFields[1],
            (TStringList{"", "200 ml", "375 ml", "500 ml", "0.7 l", "750 ml", "1.0 l", "1.5 l",
                         "2.25 l", "3.0 l", "4.5 l", "6.0 l", "9.0 l", "12.0 l", "18.0 l"}));
  // A wine added later puts its size in its place; a text that is no size
  // goes last, and a size the list has in other letters is not added again.
  for (const char *size : {"Magnum", "75 cl", "750 ML", "100 ml"})
    PickListAddUnique(PickLists().UserFields[1], size);
  EXPECT_EQ(lists.UserFields[1],
            (TStringList{"", "100 ml", "200 ml", "375 ml", "500 ml", "0.7 l", "75 cl", "750 ml",
                         "1.0 l", "1.5 l", "2.25 l", "3.0 l", "4.5 l", "6.0 l", "9.0 l", "12.0 l",
                         "18.0 l", "Magnum"}));

  ASSERT_TRUE(IOCellarEnsureOpen(CellarPath("Other.clr")));
  EXPECT_EQ(lists.Wineries, (TStringList{"", "Alder Springs", "Copper Canyon"}));
}

TEST_F(CellarOpenUserTest, LocalCellarOpensWithoutQuestionsAndTakesOverTheFolders) {
  const std::string folder = Home() + "Elsewhere/";
  QDir().mkpath(QString::fromStdString(folder));
  const std::string path = folder + "Home.clr";
  ASSERT_TRUE(IOCellarCreateEmptyCellar(path));
  WriteBytes(IOCellarTaglistFileName(path), "old tags\r\n");
  Ini().inisCellarRackNameList.Add("Old rack");
  // The opening refills the Cellar page's drop-downs from the cellar's lists.
  int comboRebuilds = 0;
  DropDownHooks().fillFieldDropDowns = [&] { ++comboRebuilds; };

  EXPECT_TRUE(CellarUserOpenCellar(path));
  EXPECT_TRUE(answerer->Asked().empty());
  EXPECT_TRUE(CellarStore().IsOpen);
  EXPECT_FALSE(IOCellarIsReadOnly());
  EXPECT_EQ(Ini().inisActiveCellar, path);
  EXPECT_EQ(Ini().sIniCellarFolder, folder);
  EXPECT_EQ(Ini().WINERY_DIR, folder + "Wineries/");
  // The winery folder is made when a winery detail is first written.
  EXPECT_FALSE(QDir(QString::fromStdString(folder + "Wineries")).exists());
  EXPECT_FALSE(Exists(IOCellarTaglistFileName(path)));
  EXPECT_EQ(Ini().inisCellarRackNameList.Count(), 0);
  EXPECT_EQ(comboRebuilds, 1);
  EXPECT_FALSE(Hub().MainCellarOpeningFlag);
  EXPECT_TRUE(Logged(" CellarUserOpenCellar  lock CSV 0"));
  EXPECT_TRUE(Logged("<  CellarUserOpenCellar " + path));

  EXPECT_FALSE(CellarUserOpenCellar(""));
}

TEST_F(CellarOpenUserTest, AccessPasswordMustMatchAndAWrongOneOpensNothing) {
  SaveCellar("Private.clr", "", "Vault9");
  const std::string path = CellarPath("Private.clr");
  const std::string question =
      "Access to Private.clr is protected by a password\r\n\r\n"
      "Please enter the access password for this cellar";

  answerer->AnswerInput("wrong");
  EXPECT_FALSE(CellarUserOpenCellar(path));
  ASSERT_EQ(answerer->Asked().size(), 2u);
  EXPECT_EQ(answerer->Asked()[0].kind, MessageKind::Password);
  EXPECT_EQ(answerer->Asked()[0].caption, "Password Entry");
  EXPECT_EQ(answerer->Asked()[0].text, question);
  EXPECT_EQ(answerer->Asked()[1].text,
            "Sorry - the password you entered does not match the current password.");
  EXPECT_FALSE(CellarStore().IsOpen);
  EXPECT_EQ(Ini().inisActiveCellar, "");
  EXPECT_FALSE(Exists(IOCellarLockPath(path)));

  // Letter case and stray punctuation do not decide the match.
  answerer->AnswerInput(" vault-9 ");
  EXPECT_TRUE(CellarUserOpenCellar(path));
  EXPECT_TRUE(CellarStore().IsOpen);
  // What was typed never reaches the run log.
  EXPECT_FALSE(Logged("wrong"));
  EXPECT_FALSE(Logged("vault-9"));
}

TEST_F(CellarOpenUserTest, OlderCellarIsRewrittenWithVerifiersAndAsksOnceAtEachOpening) {
  SaveCellar("Private.clr", "Cork7", "Vault9");
  const std::string path = CellarPath("Private.clr");
  answerer->AnswerInput("vault9");
  answerer->AnswerInput("cork7");
  EXPECT_TRUE(CellarUserOpenCellar(path));
  EXPECT_EQ(answerer->Asked().size(), 2u);
  EXPECT_FALSE(IOCellarIsReadOnly());
  ASSERT_TRUE(IOCellarClose());
  const std::string bytes = FileBytes(path);
  for (const std::string &secret :
       {std::string("Cork7"), std::string("Vault9"), StrScramble("Cork7,Vault9")})
    EXPECT_EQ(bytes.find(secret), std::string::npos) << secret;

  // A new run: the file itself now tells nothing, the user's entries decide.
  ResetCellarStore();
  answerer->AnswerInput("Cork7");
  EXPECT_FALSE(CellarUserOpenCellar(path));
  EXPECT_FALSE(CellarStore().IsOpen);
  answerer->AnswerInput("VAULT9");
  answerer->AnswerInput("CORK7");
  EXPECT_TRUE(CellarUserOpenCellar(path));
  // The store's own opening did not ask the access password a second time.
  EXPECT_EQ(answerer->Asked().size(), 6u);
  EXPECT_TRUE(CellarStore().IsOpen);
  EXPECT_FALSE(IOCellarIsReadOnly());
  EXPECT_FALSE(Logged("Vault9"));
  EXPECT_FALSE(Logged("Cork7"));
}

TEST_F(CellarOpenUserTest, WrongReadOnlyPasswordRepeatsAndBlankOpensReadOnly) {
  SaveCellar("Shared.clr", "Cork7");
  const std::string path = CellarPath("Shared.clr");
  answerer->AnswerInput("cork8");
  answerer->Answer(mrOk);
  answerer->AnswerInput("");
  answerer->Answer(mrOk);

  EXPECT_TRUE(CellarUserOpenCellar(path));
  const std::string question = "Shared.clr is read-only" + kModifyText;
  ASSERT_EQ(answerer->Asked().size(), 4u);
  EXPECT_EQ(answerer->Asked()[0].text, question);
  EXPECT_EQ(answerer->Asked()[1].text,
            "Sorry - password entered does not match the current password.");
  EXPECT_EQ(answerer->Asked()[2].text, question);
  EXPECT_EQ(answerer->Asked()[3].reminder, 55);
  EXPECT_NE(answerer->Asked()[3].text.find("Cellar has been opened in read-only mode."),
            std::string::npos);
  EXPECT_TRUE(IOCellarIsReadOnly());
}

TEST_F(CellarOpenUserTest, RightReadOnlyPasswordIsRememberedForTheRun) {
  SaveCellar("Shared.clr", "Cork7");
  const std::string path = CellarPath("Shared.clr");
  answerer->AnswerInput("CORK7");
  EXPECT_TRUE(CellarUserOpenCellar(path));
  EXPECT_EQ(answerer->Asked().size(), 1u);
  EXPECT_FALSE(IOCellarIsReadOnly());

  ASSERT_TRUE(IOCellarClose());
  EXPECT_TRUE(CellarUserOpenCellar(path));
  EXPECT_EQ(answerer->Asked().size(), 1u);
  EXPECT_FALSE(IOCellarIsReadOnly());
}

TEST_F(CellarOpenUserTest, ReadOnlyFileOpensReadOnlyAndSaysWhy) {
  SaveCellar("Shown.clr");
  const std::string path = CellarPath("Shown.clr");
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  answerer->Answer(mrOk);
  EXPECT_TRUE(CellarUserOpenCellar(path));
  ASSERT_EQ(answerer->Asked().size(), 1u);
  EXPECT_EQ(answerer->Last().reminder, 55);
  EXPECT_EQ(answerer->Last().text, "Cellar has been opened in read-only mode.\r\n\r\n" + path +
                                       " is a read-only file: to make modifications, allow "
                                       "changes to the file and open the cellar again.");
  EXPECT_TRUE(IOCellarIsReadOnly());
  EXPECT_FALSE(Exists(IOCellarLockPath(path)));
  ASSERT_TRUE(IOCellarClose());
  EXPECT_FALSE(IOCellarIsReadOnly());
}

TEST_F(CellarOpenUserTest, GlobalReadOnlyPasswordIsCheckedAgainstItsStoredHash) {
  SaveCellar("Home.clr");
  IniSetLocalPassword(Ini().inisGlobalReadOnlyModePassword, "Chief");
  ASSERT_NE(Ini().inisGlobalReadOnlyModePassword, "Chief");
  answerer->AnswerInput("chief");
  EXPECT_TRUE(CellarUserOpenCellar(CellarPath("Home.clr")));
  ASSERT_EQ(answerer->Asked().size(), 1u);
  EXPECT_EQ(answerer->Last().text, "Global read-only mode" + kModifyText);
  EXPECT_EQ(answerer->Last().caption, "Password Entry");
  EXPECT_FALSE(IOCellarIsReadOnly());

  // The entry is asked afresh at each opening; a blank one leaves it read-only.
  ASSERT_TRUE(IOCellarClose());
  answerer->AnswerInput("");
  answerer->Answer(mrOk);
  EXPECT_TRUE(CellarUserOpenCellar(CellarPath("Home.clr")));
  EXPECT_TRUE(IOCellarIsGlobalReadOnly());
  EXPECT_EQ(answerer->Last().reminder, 55);
}

TEST_F(CellarOpenUserTest, WebCellarWithServerUnreachableOpensTheLocalCopyReadOnly) {
  UseWebAccount();
  SaveCellar("www.Home.clr");
  const std::string path = CellarPath("www.Home.clr");
  answerer->Answer(mrOk);
  EXPECT_TRUE(CellarUserOpenCellar(path));
  ASSERT_EQ(answerer->Asked().size(), 1u);
  EXPECT_EQ(answerer->Last().reminder, 55);
  EXPECT_EQ(answerer->Last().text,
            "Sorry, the Web Cellar Server is currently unavailable\r\n\r\n"
            "You can still view the local copy of " +
                path + " in Read-Only Mode");
  EXPECT_TRUE(CellarStore().WebReadOnly);
  EXPECT_TRUE(IOCellarIsReadOnly());
  // The local copy was never sent: its upload is the first command that
  // finds no server (no configuration could be fetched: 99).
  EXPECT_TRUE(Logged(" CellarUserOpenCellar Make Read-Only CSV 99"));
}

TEST_F(CellarOpenUserTest, WebCellarRepliesDecideTheReadOnlyText) {
  UseWebAccount();
  SaveCellar("www.Home.clr", "Cork7");
  const std::string path = CellarPath("www.Home.clr");

  // Held by someone else: no password questions, the holder named.
  CellarOpenUserHooks().webLock = [](const std::string &) { return std::string("8,,,,,Bob"); };
  answerer->Answer(mrOk);
  EXPECT_TRUE(CellarUserOpenCellar(path));
  ASSERT_EQ(answerer->Asked().size(), 1u);
  EXPECT_EQ(answerer->Last().text,
            "This Web Cellar is locked by Bob\r\n\r\n"
            "You can still view the cellar in Read-Only Mode, but cannot make changes until "
            "\r\nBob has closed the cellar");
  ASSERT_TRUE(IOCellarClose());

  // Any other refusal shows the server's message after the read-only question.
  CellarOpenUserHooks().webLock = [](const std::string &) {
    return std::string("3,,,,,Account suspended");
  };
  answerer->AnswerInput("");
  answerer->Answer(mrOk);
  EXPECT_TRUE(CellarUserOpenCellar(path));
  EXPECT_EQ(answerer->Last().text,
            "Sorry, the Web Cellar is currently unavailable\r\n\r\n"
            "You can still view the local copy of " +
                path + " in Read-Only Mode\r\n\r\nAccount suspended");
}

TEST_F(CellarOpenUserTest, LoggedInElsewhereCancelOpensNothingAndOkForcesTheLock) {
  UseWebAccount();
  SaveCellar("www.Home.clr");
  const std::string path = CellarPath("www.Home.clr");
  int locks = 0;
  int logouts = 0;
  CellarOpenUserHooks().webLock = [&](const std::string &) {
    return ++locks == 1 || locks == 3 ? std::string("15") : std::string("0");
  };
  CellarOpenUserHooks().webForceLogout = [&](const std::string &) {
    ++logouts;
    return std::string("0");
  };
  const std::string question =
      "You are already logged in via another session.\r\n\r\n"
      "Do you want to logout the other session?";

  answerer->Answer(mrOk);
  EXPECT_TRUE(CellarUserOpenCellar(path));
  EXPECT_EQ(answerer->Last().text, question);
  EXPECT_EQ(logouts, 1);
  EXPECT_FALSE(IOCellarIsReadOnly());
  ASSERT_TRUE(IOCellarClose());

  answerer->Answer(mrCancel);
  EXPECT_FALSE(CellarUserOpenCellar(path));
  EXPECT_EQ(logouts, 1);
  EXPECT_FALSE(CellarStore().IsOpen);
}

TEST_F(CellarOpenUserTest, SortAtOpeningFollowsTheFirstSortByItem) {
  SaveCellar("Home.clr");
  Ini().inisSortList = TStringList{"Now", "Winery"};
  EXPECT_TRUE(CellarUserOpenCellar(CellarPath("Home.clr")));
  EXPECT_FALSE(Logged("SortDoTheSort"));
  ASSERT_TRUE(IOCellarClose());

  Ini().inisSortList = TStringList{"Winery", "Vintage"};
  EXPECT_TRUE(CellarUserOpenCellar(CellarPath("Home.clr")));
  EXPECT_TRUE(Logged("SortDoTheSort Winery,Vintage"));
}

TEST_F(CellarOpenUserTest, OpenWebCellarByNameWithoutLocalCopy) {
  UseWebAccount();
  CellarUserOpenWebCellar("www.Away.clr");
  EXPECT_EQ(AskedTexts(), std::vector<std::string>{
                              "Sorry, the web server cannot be reached - please try again later"});
  EXPECT_TRUE(Logged("  CellarUserOpenWebCellar No Local File " + CellarPath("www.Away.clr")));

  CellarOpenUserHooks().webLock = [](const std::string &) {
    return std::string("7,,,,,No such cellar");
  };
  CellarUserOpenWebCellar("www.Away.clr");
  EXPECT_EQ(answerer->Last().text,
            "Sorry, we could not retrieve www.Away.clr\r\n\r\n"
            "The server returned the message... \r\nNo such cellar");
  EXPECT_FALSE(CellarStore().IsOpen);
}

TEST_F(CellarOpenUserTest, NewCellarNamesAreTidiedInTheNamePartOnly) {
  const std::pair<std::string, std::string> cases[] = {
      {"/c/x_y.clr.clr", "/c/x y.clr"},
      {"/c/Wine.COM.clr", "/c/Wine.clr"},
      {"/my_folder/a_b.CLR.clr", "/my_folder/a b.clr"},
      {"/c/plain.clr", "/c/plain.clr"},
  };
  for (const auto &[chosen, tidy] : cases) {
    SCOPED_TRACE(chosen);
    EXPECT_EQ(CellarTidyNewCellarName(chosen), tidy);
  }
}

TEST_F(CellarOpenUserTest, CreateCellarReplacesAnExistingFileOnlyOnYes) {
  OpenNewCellar({Wine("Alpha", "Red", "Shiraz")}, "Old One.clr");
  ASSERT_EQ(IOCellarRecordCount(), 1);
  IOCellarSave(false);

  CellarCreateCellar(CellarPath("x_y.clr.clr"));
  EXPECT_TRUE(Exists(CellarPath("x y.clr")));
  EXPECT_FALSE(Exists(CellarPath("x_y.clr.clr")));
  EXPECT_EQ(Ini().inisActiveCellar, CellarPath("x y.clr"));
  EXPECT_EQ(IOCellarRecordCount(), 0);

  answerer->Answer(mrNo);
  CellarCreateCellar(CellarPath("Old_One.clr"));
  EXPECT_EQ(answerer->Last().text.find(CellarPath("Old One.clr") + " already exists."), 0u);
  EXPECT_EQ(Ini().inisActiveCellar, CellarPath("x y.clr"));
  ASSERT_TRUE(IOCellarEnsureOpen(CellarPath("Old One.clr")));
  EXPECT_EQ(IOCellarRecordCount(), 1);

  answerer->Answer(mrYes);
  CellarCreateCellar(CellarPath("Old_One.clr"));
  EXPECT_EQ(Ini().inisActiveCellar, CellarPath("Old One.clr"));
  EXPECT_EQ(IOCellarRecordCount(), 0);
}

TEST_F(CellarOpenUserTest, CreatingAnUnreachableWebCellarCreatesNothing) {
  UseWebAccount();
  OpenNewCellar({Wine("Alpha", "Red", "Shiraz")});
  IOCellarCreateCellar(CellarPath("www.New.clr"));
  EXPECT_EQ(answerer->Last().text,
            "Sorry, there was a problem accessing the internet so the web cellar server could not "
            "be reached.\r\n\r\nPlease try again later.");
  EXPECT_FALSE(Exists(CellarPath("www.New.clr")));
  EXPECT_EQ(CellarStore().sCellarFileName, CellarPath());
  EXPECT_EQ(IOCellarRecordCount(), 1);
}

TEST_F(CellarOpenUserTest, CreatingAWebCellarTheServerLacksQueuesItsUpload) {
  UseWebAccount();
  int locks = 0;
  CellarOpenUserHooks().webLock = [&](const std::string &) {
    return ++locks == 1 ? std::string("7") : std::string("0");
  };
  const std::string path = CellarPath("www.New.clr");
  IOCellarCreateCellar(path);
  EXPECT_TRUE(Exists(path));
  EXPECT_EQ(Ini().inisActiveCellar, path);
  EXPECT_FALSE(IOCellarIsReadOnly());
  EXPECT_TRUE(Logged("Web Q AspxUPLOAD " + path));
  EXPECT_TRUE(Logged("Web Q AspxUPLOAD " + CellarPath("www.New.log")));
}

}  // namespace

TEST_F(CellarOpenUserTest, AccessPasswordWithPunctuationMatchesAsTyped) {
  // Both sides keep only letters and digits: a stored "p@ss-1" is entered as
  // typed, also after the cellar was rewritten with its verifier.
  SaveCellar("Punct.clr", "", "p@ss-1");
  const std::string path = CellarPath("Punct.clr");
  answerer->AnswerInput("p@ss-1");
  ASSERT_TRUE(CellarUserOpenCellar(path));
  ASSERT_TRUE(IOCellarClose());
  answerer->AnswerInput("P@SS 1");
  EXPECT_TRUE(CellarUserOpenCellar(path));
}

// The files in a folder and its subfolders, by their names there.
static std::vector<std::string> FilesUnder(const std::string &folder) {
  std::vector<std::string> names;
  QDirIterator it(QString::fromStdString(folder), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext())
    names.push_back(QDir(QString::fromStdString(folder)).relativeFilePath(it.next()).toStdString());
  std::sort(names.begin(), names.end());
  return names;
}

// A cellar copied alone into a folder of its own (no log beside it), opened,
// backed up and closed as the program does: no box, and nothing written
// beside it but its lock while open and its log once it has one; the start's
// settings pass makes no automatic rule's cellar there either.
TEST_F(CellarOpenUserTest, ACellarCopiedAloneOpensAndClosesQuietlyAndLeavesNothingBesideIt) {
  OpenNewCellar({Wine("Acme", "Reserve", "Shiraz")}, "Mine.clr");
  ASSERT_TRUE(IOCellarClose());
  const std::string folder = Home() + "Elsewhere/";
  QDir().mkpath(QString::fromStdString(folder));
  const std::string path = folder + "Mine.clr";
  WriteBytes(path, FileBytes(CellarPath("Mine.clr")));

  ASSERT_TRUE(CellarUserOpenCellar(path));
  EXPECT_EQ(FilesUnder(folder), (std::vector<std::string>{"Mine.clr", "Mine.lok"}));
  EXPECT_TRUE(IOCellarBackupToCsv({}, kLocalCopyPrefix, kBackupSeparator));
  InitRules();
  ASSERT_TRUE(IOCellarClose());
  EXPECT_TRUE(answerer->Asked().empty());
  EXPECT_EQ(FilesUnder(folder), (std::vector<std::string>{"Mine.clr"}));
  EXPECT_FALSE(Logged("Cannot Open"));
}

// A cellar with a damaged line: the opening removes the line, and keeps the
// file as it was read in the backup folder under a name that says so before
// the repair is written over it; the message names that copy, says the line
// is kept there, and names the menu item that restores a backup.
TEST_F(CellarOpenUserTest, ADamagedCellarIsKeptAsReadBeforeItsRepairIsWritten) {
  OpenNewCellar({Wine("Acme", "Reserve", "Shiraz"), Wine("Bell", "Estate", "Riesling")},
                "Mine.clr");
  ASSERT_TRUE(IOCellarClose());
  const std::string path = CellarPath("Mine.clr");
  std::string damaged = FileBytes(path);
  const size_t wines = damaged.find("\r\n", damaged.find("\r\n") + 2) + 2;
  damaged.insert(wines, "garbage that is no wine ###\r\n");
  WriteBytes(path, damaged);

  answerer->Answer(mrOk);
  ASSERT_TRUE(CellarUserOpenCellar(path));
  EXPECT_EQ(IOCellarRecordCount(), 2);
  std::vector<std::string> kept;
  for (const std::string &name : FilesIn(Ini().sIniBackupDirectory))
    if (name.rfind("Before Repair ", 0) == 0) kept.push_back(name);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_TRUE(kept[0].ends_with(" of Mine.clr")) << kept[0];
  const std::string copy = Ini().sIniBackupDirectory + kept[0];
  EXPECT_EQ(FileBytes(copy), damaged);
  ASSERT_EQ(answerer->Asked().size(), 1u);
  const std::string &text = answerer->Last().text;
  EXPECT_EQ(text.find("A line before the first wine of " + path +
                      "\r\n was no part of any wine and has been removed."),
            0u)
      << text;
  EXPECT_NE(text.find("is kept as\r\n" + copy +
                      "\r\nThe lines removed are kept in that \"Before "
                      "Repair\" copy."),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\"Cellar, Restore from Backup CSV File ...\""), std::string::npos);

  // The repair stands; the copy keeps the line.
  ASSERT_TRUE(IOCellarClose());
  EXPECT_EQ(FileBytes(path).find("garbage"), std::string::npos);
  EXPECT_EQ(FileBytes(copy), damaged);

  // A damaged cellar that is only read is never written: no copy is made.
  ForgetOpenCellar();
  WriteBytes(path, damaged);
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  answerer->Answer(mrOk);
  answerer->Answer(mrOk);
  ASSERT_TRUE(CellarUserOpenCellar(path));
  ASSERT_TRUE(IOCellarClose());
  EXPECT_EQ(FileBytes(path), damaged);
  int copies = 0;
  for (const std::string &name : FilesIn(Ini().sIniBackupDirectory))
    copies += name.rfind("Before Repair ", 0) == 0 ? 1 : 0;
  EXPECT_EQ(copies, 1);
}

// A cellar read-only by its own password takes no lock, and its close leaves
// none: also when it is opened after a cellar the user may change, whose lock
// goes at its close as always.
TEST_F(CellarOpenUserTest, ACellarReadOnlyByItsPasswordLeavesNoLockBehind) {
  SaveCellar("Home.clr");
  SaveCellar("Shared.clr", "Cork7");
  for (const bool homeFirst : {false, true}) {
    SCOPED_TRACE(homeFirst);
    if (homeFirst) {
      ASSERT_TRUE(CellarUserOpenCellar(CellarPath("Home.clr")));
      EXPECT_TRUE(Exists(IOCellarLockPath(CellarPath("Home.clr"))));
    }
    answerer->AnswerInput("");
    answerer->Answer(mrOk);
    ASSERT_TRUE(CellarUserOpenCellar(CellarPath("Shared.clr")));
    EXPECT_TRUE(IOCellarIsReadOnly());
    EXPECT_FALSE(Exists(IOCellarLockPath(CellarPath("Home.clr"))));
    EXPECT_FALSE(Exists(IOCellarLockPath(CellarPath("Shared.clr"))));
    ASSERT_TRUE(IOCellarClose());
    EXPECT_FALSE(Exists(IOCellarLockPath(CellarPath("Shared.clr"))));
  }
}
