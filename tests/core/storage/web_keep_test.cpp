// A web cellar never loses a change: not to another computer's upload, not to
// a server that cannot be reached or answers with a file that is no cellar,
// not at the program's end. Each test runs the program's own paths (the
// queue's steps, the opening) against the loopback server, and compares the
// cellar files and their mirrors byte for byte.

#include <gtest/gtest.h>

#include <QDir>
#include <algorithm>
#include <filesystem>

#include "core/storage/cellar_open_user.h"
#include "core/storage/cellar_records.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/cellar_store.h"
#include "core/storage/transaction_log.h"
#include "core/storage/web_sync.h"
#include "core/storage/web_test_fixture.h"
#include "core/text/hub.h"

namespace {

class WebKeepTest : public WebTest {
 protected:
  void SetUp() override {
    WebTest::SetUp();
    StartupDone();
    ASSERT_EQ(Status(WebImmediateLogin()), "0");
    first = CellarText({Wine("Acme", "Red", "Merlot", 6), Wine("Brix", "White", "Riesling", 3),
                        Wine("Cole", "Rose", "Grenache", 2)});
    // The other computer added a wine at the top.
    others =
        CellarText({Wine("Dune", "Red", "Shiraz", 1), Wine("Acme", "Red", "Merlot", 6),
                    Wine("Brix", "White", "Riesling", 3), Wine("Cole", "Rose", "Grenache", 2)});
    // This computer took a bottle of the second wine out.
    mine = CellarText({Wine("Acme", "Red", "Merlot", 6), Wine("Brix", "White", "Riesling", 2),
                       Wine("Cole", "Rose", "Grenache", 2)});
    server.ClearRequests();
  }

  // A cellar file's bytes with these wines, as the program saves them.
  std::string CellarText(const std::vector<TCellar> &wines) {
    OpenNewCellar(wines, "Scratch.clr");
    EXPECT_TRUE(IOCellarSave(false));
    EXPECT_TRUE(IOCellarClose());
    return FileBytes(CellarPath("Scratch.clr"));
  }

  // The web cellar as this computer last sent it: file, log, mirrors and stamps in step.
  std::string InStep(const std::string &name, const std::string &text) {
    const std::string path = WebFile(name, text);
    LogCreateLogfile(path);
    for (const std::string &file : {path, LogLogfileName(path)}) {
      const TWebState web = WebStateSnapshot();
      std::string nickname = web.LoginNickname;
      std::string check = web.LoginCheck;
      EXPECT_EQ(
          Status(WebDoUpload("AspxUPLOAD", nickname, check, kWebAccount, kWebPassword, file,
                             std::filesystem::path(file).filename().string(), kWebAccount, "-1")),
          "0");
    }
    server.ClearRequests();
    return path;
  }

  // The program as it runs on a computer whose folders are under root: a
  // new run of the web layer, logged in with a session of its own.
  void UseComputer(const std::string &root) {
    Ini().TEMP_DIR = root + "Temp/";
    Ini().sIniCellarFolder = root + "Cellars/";
    Ini().BACKUP_DIR = root + "Backups/";
    for (const std::string &folder : {Ini().TEMP_DIR, Ini().sIniCellarFolder, Ini().BACKUP_DIR})
      QDir().mkpath(QString::fromStdString(folder));
    ResetWebQueue();
    PointAtServer();
    ASSERT_EQ(Status(WebImmediateLogin()), "0");
    server.ClearRequests();
  }

  // Runs the queue's steps on this thread until it is empty.
  static void RunQueue() {
    for (int step = 0; step < 50 && !WebQueueIsEmpty(); ++step) WebAlwaysDoWebThreadTick(false);
    EXPECT_TRUE(WebQueueIsEmpty());
  }

  // The cellars "<stem> (changes of ...)" of the cellar folder.
  std::vector<std::string> KeptCopies(const std::string &stem) const {
    std::vector<std::string> kept;
    for (const std::string &name : FilesIn(Ini().sIniCellarFolder))
      if (name.rfind(stem + " (changes of ", 0) == 0 && name.size() > 4 &&
          name.substr(name.size() - 4) == ".clr")
        kept.push_back(Ini().sIniCellarFolder + name);
    return kept;
  }

  // The commands the server received for one of its files.
  std::vector<std::string> CommandsFor(const std::string &webFile) const {
    std::vector<std::string> commands;
    for (const TLoopbackRequest &request : server.Requests())
      if (request.Field("webfilename") == webFile) commands.push_back(request.Command());
    return commands;
  }

  std::string Texts() const {
    std::string texts;
    for (const AskedMessage &asked : answerer->Asked()) texts += asked.text + "\n";
    return texts;
  }

  std::string first;
  std::string others;
  std::string mine;
};

TEST_F(WebKeepTest, AnUploadNeverGoesOverAnotherComputersCopy) {
  // With its mirror the change would go as changed lines; without it whole.
  for (const bool withMirror : {true, false}) {
    const std::string path = InStep("www.Shop.clr", first);
    server.StoreAsOtherComputer("shop.clr", others);
    WriteBytes(path, mine);
    if (!withMirror) std::filesystem::remove(std::filesystem::path(WebMirrorFileName(path)));
    WebQueueUploadFilePlusLog(path, "", true);
    RunQueue();

    // Nothing went to the server's copy; it is now this computer's too.
    for (const std::string &command : CommandsFor("shop.clr"))
      EXPECT_TRUE(command == "TIME" || command == "DOWNLOAD") << command;
    EXPECT_EQ(server.File("shop.clr"), others);
    EXPECT_EQ(FileBytes(path), others);
    EXPECT_EQ(FileBytes(WebMirrorFileName(path)), others);
    // This computer's copy is kept beside it, a local cellar, and named.
    const std::vector<std::string> kept = KeptCopies("Shop");
    ASSERT_EQ(kept.size(), 1u) << withMirror;
    EXPECT_EQ(FileBytes(kept[0]), mine);
    EXPECT_NE(answerer->Last().text.find(kept[0]), std::string::npos) << answerer->Last().text;
    EXPECT_NE(answerer->Last().text.find(path + " now holds the server's copy"), std::string::npos);
    EXPECT_FALSE(WebUploadIsPending(path));
    std::filesystem::remove(std::filesystem::path(kept[0]));
    std::filesystem::remove(std::filesystem::path(LogLogfileName(kept[0])));
    server.ClearRequests();
  }
}

TEST_F(WebKeepTest, TheOpenCellarGoesOnInItsKeptCopy) {
  const std::string path = InStep("www.Home.clr", first);
  ASSERT_TRUE(CellarUserOpenCellar(path));
  server.StoreAsOtherComputer("home.clr", others);
  // A take-out saved here: its upload finds the other computer's copy.
  TCellar wine = Stored(2);
  const TCellar before = wine;
  wine.Data.nwStock = 2;
  ASSERT_TRUE(IOCellarModifyRecord({}, wine, 2, before, "*", "*", false));
  ASSERT_TRUE(IOCellarSave(true));
  const std::string saved = FileBytes(path);
  RunQueue();
  const std::vector<std::string> kept = KeptCopies("Home");
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(FileBytes(kept[0]), saved);
  EXPECT_EQ(FileBytes(path), others);
  EXPECT_EQ(CellarStore().DivertedTo, kept[0]);
  EXPECT_NE(
      answerer->Last().text.find("Until the cellar is opened again, its changes are saved there"),
      std::string::npos);
  // The next change of this session goes there too; the web cellar and the
  // server keep the other computer's copy.
  wine = Stored(1);
  const TCellar earlier = wine;
  wine.Data.nwStock = 5;
  ASSERT_TRUE(IOCellarModifyRecord({}, wine, 1, earlier, "*", "*", false));
  IOCellarSave(true);
  RunQueue();
  EXPECT_NE(FileBytes(kept[0]), saved);
  EXPECT_EQ(FileBytes(path), others);
  EXPECT_EQ(server.File("home.clr"), others);
  EXPECT_EQ(KeptCopies("Home").size(), 1u);
}

TEST_F(WebKeepTest, AFailedUploadAtOpeningOpensReadOnlyAndTheNextOpeningKeepsBoth) {
  const std::string path = InStep("www.Home.clr", first);
  server.StoreAsOtherComputer("home.clr", others);
  // Changed here after it was last sent, and the server cannot take it now.
  std::filesystem::last_write_time(
      std::filesystem::path(WebMirrorFileName(path)),
      std::filesystem::last_write_time(std::filesystem::path(path)) - std::chrono::seconds(5));
  WriteBytes(path, mine);
  server.AddFault(TLoopbackFault::Http("TIME", 500));
  answerer->Answer(mrOk);
  EXPECT_TRUE(CellarUserOpenCellar(path));
  EXPECT_TRUE(IOCellarIsReadOnly());
  EXPECT_NE(answerer->Last().text.find("Sorry, the Web Cellar Server is currently unavailable"),
            std::string::npos);
  EXPECT_NE(answerer->Last().text.find("are kept, and are sent when the cellar is next opened"),
            std::string::npos)
      << answerer->Last().text;
  // Nothing was fetched over the change, no lock taken, nothing sent.
  EXPECT_EQ(CommandsFor("home.clr"), std::vector<std::string>{"TIME"});
  EXPECT_EQ(FileBytes(path), mine);
  EXPECT_EQ(FileBytes(WebMirrorFileName(path)), first);
  EXPECT_EQ(server.File("home.clr"), others);
  EXPECT_TRUE(WebUploadIsPending(path));

  // The next opening sends the change first: the server's copy changed
  // meanwhile, so both are kept and the cellar opens as the server has it.
  ASSERT_TRUE(IOCellarClose());
  ResetWebQueue();
  CellarStore().WebReadOnly = false;
  EXPECT_TRUE(CellarUserOpenCellar(path));
  EXPECT_FALSE(IOCellarIsReadOnly());
  EXPECT_EQ(FileBytes(path), others);
  EXPECT_EQ(FileBytes(WebMirrorFileName(path)), others);
  const std::vector<std::string> kept = KeptCopies("Home");
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(FileBytes(kept[0]), mine);
  EXPECT_NE(Texts().find(kept[0]), std::string::npos) << Texts();
  EXPECT_FALSE(WebUploadIsPending(path));
  EXPECT_EQ(server.File("home.clr"), others);
}

TEST_F(WebKeepTest, ADownloadReplacesTheCellarOnlyWithAWholeOneAndAfterABackup) {
  const struct {
    std::string what;
    std::string body;  // blank: the server's own copy
  } cases[] = {
      {"cut at 60 %", others.substr(0, others.size() * 6 / 10)},
      {"an error page", "<html><body>503 Service Unavailable</body></html>\r\n"},
      {"the server's copy", ""},
  };
  for (const auto &c : cases) {
    const std::string path = InStep("www.Home.clr", first);
    server.StoreAsOtherComputer("home.clr", others);
    if (!c.body.empty()) server.ServeForgedDownload("home.clr", c.body);
    answerer->Answer(mrOk);
    EXPECT_TRUE(CellarUserOpenCellar(path)) << c.what;
    EXPECT_FALSE(std::filesystem::exists(WebTempFileName(path))) << c.what;
    if (!c.body.empty()) {
      // Refused with a message: the local file and its mirror stay byte for byte.
      EXPECT_TRUE(IOCellarIsReadOnly()) << c.what;
      EXPECT_NE(answerer->Last().text.find("cannot be used"), std::string::npos)
          << answerer->Last().text;
      EXPECT_EQ(FileBytes(path), first) << c.what;
      EXPECT_EQ(FileBytes(WebMirrorFileName(path)), first) << c.what;
    } else {
      EXPECT_FALSE(IOCellarIsReadOnly());
      EXPECT_EQ(FileBytes(path), others);
      EXPECT_EQ(FileBytes(WebMirrorFileName(path)), others);
      // The replaced file is in the backups folder.
      std::vector<std::string> backups;
      for (const std::string &name : FilesIn(Ini().BACKUP_DIR))
        if (name.find("before download") != std::string::npos &&
            FileBytes(Ini().BACKUP_DIR + name) == first)
          backups.push_back(name);
      EXPECT_EQ(backups.size(), 1u) << ::testing::PrintToString(FilesIn(Ini().BACKUP_DIR));
    }
    EXPECT_TRUE(KeptCopies("Home").empty()) << c.what;
    ASSERT_TRUE(IOCellarClose());
    ResetWebQueue();
    CellarStore().WebReadOnly = false;
    server.ClearRequests();
  }
}

TEST_F(WebKeepTest, AChangeMadeWhileTheServerIsDownWaitsAndGoesAtTheNextOpening) {
  const std::string path = InStep("www.Home.clr", first);
  ASSERT_TRUE(CellarUserOpenCellar(path));
  ASSERT_FALSE(IOCellarIsReadOnly());
  server.ClearRequests();
  // A bottle taken out, the cellar saved, the server stopped meanwhile.
  TCellar wine = Stored(2);
  const TCellar before = wine;
  wine.Data.nwStock = 2;
  ASSERT_TRUE(IOCellarModifyRecord({}, wine, 2, before, "*", "*", false));
  server.SetListening(false);
  ASSERT_TRUE(IOCellarSave(true));
  RunQueue();
  EXPECT_TRUE(WebUploadIsPending(path));
  // The program ends before the failure was shown: the close says once that
  // the change waits, and why.
  const std::string saved = FileBytes(path);
  const size_t asked = answerer->Asked().size();
  Hub().MainClosing = true;
  ASSERT_TRUE(IOCellarClose());
  Hub().MainClosing = false;
  ASSERT_EQ(answerer->Asked().size(), asked + 1);
  const std::string told = answerer->Last().text;
  EXPECT_NE(told.find("The changes to www.Home.clr could not be sent to the web cellar server ("),
            std::string::npos)
      << told;
  EXPECT_NE(told.find("They are kept on this computer"), std::string::npos) << told;
  std::string failure;
  while (WebTakeFailure(failure))
    EXPECT_EQ(WebFailureText(failure).find("The changes to"), std::string::npos) << failure;
  EXPECT_EQ(server.File("home.clr"), first);

  // The next run, with the server back: the opening sends the change first.
  server.SetListening(true);
  ResetWebQueue();
  PointAtServer();
  EXPECT_TRUE(CellarUserOpenCellar(path));
  EXPECT_FALSE(IOCellarIsReadOnly());
  EXPECT_EQ(server.File("home.clr"), saved);
  EXPECT_EQ(FileBytes(path), saved);
  EXPECT_EQ(FileBytes(WebMirrorFileName(path)), saved);
  EXPECT_FALSE(WebUploadIsPending(path));
  EXPECT_TRUE(KeptCopies("Home").empty());
}

// The server stores an upload and ends before it answers. The next opening
// finds there what this computer sent (the waiting upload's bytes): taken as
// sent, with no copy kept and nothing to tell, or, when the cellar changed
// again since, sent whole over it.
TEST_F(WebKeepTest, AnUploadTheServerKeptWithoutAnsweringCountsAsSent) {
  for (const bool changedSince : {false, true}) {
    SCOPED_TRACE(changedSince);
    const std::string path = InStep("www.Home.clr", first);
    ASSERT_TRUE(CellarUserOpenCellar(path));
    ASSERT_FALSE(IOCellarIsReadOnly());
    const auto takeOut = [this](int n) {
      TCellar wine = Stored(n);
      const TCellar before = wine;
      --wine.Data.nwStock;
      ASSERT_TRUE(IOCellarModifyRecord({}, wine, n, before, "*", "*", false));
      ASSERT_TRUE(IOCellarSave(true));
      RunQueue();
    };
    // The network sends a post again once when the connection drops before
    // an answer: the server ends before it answers both.
    server.AddFault(
        TLoopbackFault::Of(TLoopbackFault::Kind::RunThenDrop, "UPLOADOPENLINESCHANGED", 2));
    takeOut(2);
    ASSERT_EQ(server.File("home.clr"), FileBytes(path));
    ASSERT_TRUE(WebUploadIsPending(path));
    if (changedSince) {
      server.SetListening(false);
      takeOut(1);
      server.SetListening(true);
    }
    const std::string saved = FileBytes(path);
    ASSERT_TRUE(IOCellarClose());

    // The next run.
    ResetWebQueue();
    PointAtServer();
    server.ClearRequests();
    const size_t asked = answerer->Asked().size();
    EXPECT_TRUE(CellarUserOpenCellar(path));
    EXPECT_FALSE(IOCellarIsReadOnly());
    EXPECT_EQ(answerer->Asked().size(), asked) << Texts();
    EXPECT_TRUE(KeptCopies("Home").empty());
    EXPECT_EQ(FileBytes(path), saved);
    EXPECT_EQ(server.File("home.clr"), saved);
    EXPECT_EQ(FileBytes(WebMirrorFileName(path)), saved);
    EXPECT_FALSE(WebUploadIsPending(path));
    // The server's copy was fetched only to be compared: nothing was
    // replaced by it.
    for (const std::string &name : FilesIn(Ini().BACKUP_DIR))
      EXPECT_EQ(name.find("before download"), std::string::npos) << name;
    const std::vector<std::string> commands = CommandsFor("home.clr");
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "UPLOAD"), changedSince ? 1 : 0);
    ASSERT_TRUE(IOCellarClose());
    ResetWebQueue();
    CellarStore().WebReadOnly = false;
    server.ClearRequests();
  }
}

// Two computers on one account, each with a home of its own, share a cellar
// holding one wine bought twice (two equal lines). Computer A takes a bottle
// of the first line and its change cannot go; computer B takes a bottle of
// the second and sends it. Both files then have the same checksum. When A
// opens the cellar again, the server's copy must not pass for A's own: A's
// copy is kept beside it and A is told, exactly as when the checksums differ.
TEST_F(WebKeepTest, TwoComputersChangesWithTheSameChecksumAreBothKept) {
  enum class TFailure { ServerStopped, UnansweredUpload, OlderNote };
  const struct {
    std::string what;
    TFailure failure;
    int bTakes;  // bottles B takes out of the second line
  } cases[] = {
      {"server stopped, same checksum", TFailure::ServerStopped, 1},
      {"server stopped, other checksum", TFailure::ServerStopped, 2},
      {"upload went out unanswered and not kept, same checksum", TFailure::UnansweredUpload, 1},
      {"an earlier version's note names the same checksum", TFailure::OlderNote, 1},
  };
  server.SetSessionPerLogin(true);
  const std::string twin =
      CellarText({Wine("Acme", "Red", "Merlot", 5), Wine("Acme", "Red", "Merlot", 5)});
  const auto takeOut = [this](int n, int bottles) {
    TCellar wine = Stored(n);
    const TCellar before = wine;
    wine.Data.nwStock -= bottles;
    ASSERT_TRUE(IOCellarModifyRecord({}, wine, n, before, "*", "*", false));
    ASSERT_TRUE(IOCellarSave(true));
    RunQueue();
  };
  int run = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // A cellar of its own for each case, on computers of their own.
    const std::string stem = "Twin" + std::to_string(run);
    const std::string name = "www." + stem + ".clr";
    const std::string webFile = "twin" + std::to_string(run) + ".clr";
    const std::string a = Home() + "A" + std::to_string(run) + "/";
    const std::string b = Home() + "B" + std::to_string(run++) + "/";
    // The locks a computer held lapse on the server once it has gone.
    const auto locksLapse = [this, &webFile] {
      server.ReleaseLock(webFile);
      server.ReleaseLock(webFile.substr(0, webFile.size() - 4) + ".log");
    };
    UseComputer(a);
    const std::string path = InStep(name, twin);

    // A takes a bottle of the first line; the change waits.
    ASSERT_TRUE(CellarUserOpenCellar(path));
    ASSERT_FALSE(IOCellarIsReadOnly());
    if (c.failure == TFailure::UnansweredUpload) {
      // The server ends before it runs the post (the network sends it twice).
      server.AddFault(TLoopbackFault::Of(TLoopbackFault::Kind::Drop, "UPLOADOPENLINESCHANGED", 2));
    } else {
      server.SetListening(false);
    }
    takeOut(1, 1);
    server.SetListening(true);
    const std::string aText = FileBytes(path);
    ASSERT_TRUE(WebUploadIsPending(path));
    // An attempt is noted only when its request went out.
    EXPECT_EQ(WebPendingUploadSent(path, aText), c.failure == TFailure::UnansweredUpload);
    if (c.failure == TFailure::OlderNote)
      WriteBytes(WebPendingFileName(path), "The change of " + path +
                                               " has not reached the web cellar server yet.\r\n"
                                               "Sent with checksum " +
                                               StrChecksum(aText) + "\r\n");
    ASSERT_TRUE(IOCellarClose());
    ASSERT_EQ(server.File(webFile), twin);
    locksLapse();

    // B fetches the cellar, takes bottles of the second line, and sends them.
    UseComputer(b);
    CellarUserOpenWebCellar(name);
    ASSERT_EQ(CellarStore().sCellarFileName, CellarPath(name));
    ASSERT_FALSE(IOCellarIsReadOnly()) << Texts();
    takeOut(2, c.bTakes);
    const std::string bText = FileBytes(CellarPath(name));
    ASSERT_EQ(server.File(webFile), bText);
    ASSERT_TRUE(IOCellarClose());
    RunQueue();
    locksLapse();
    ASSERT_NE(aText, bText);
    ASSERT_EQ(StrChecksum(aText) == StrChecksum(bText), c.bTakes == 1);

    // A opens again: both changes survive, and A is told where its own went.
    UseComputer(a);
    const size_t asked = answerer->Asked().size();
    EXPECT_TRUE(CellarUserOpenCellar(path));
    const std::vector<std::string> kept = KeptCopies(stem);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(FileBytes(kept[0]), aText);
    EXPECT_EQ(FileBytes(path), bText);
    EXPECT_EQ(server.File(webFile), bText);
    EXPECT_FALSE(WebUploadIsPending(path));
    ASSERT_GT(answerer->Asked().size(), asked);
    EXPECT_NE(answerer->Asked()[asked].text.find(kept[0]), std::string::npos)
        << answerer->Asked()[asked].text;
    EXPECT_FALSE(IOCellarIsReadOnly()) << Texts();
    ASSERT_TRUE(IOCellarClose());
    RunQueue();
  }
}

// An opening whose lock, or the run's first fetch of the configuration, the
// server answers by sending it on to another host: read-only, and the message
// names where it was sent.
TEST_F(WebKeepTest, AnOpeningSentOnElsewhereSaysWhere) {
  const std::string path = InStep("www.Home.clr", first);
  const std::string elsewhere = "https://example.org/cmd/vtv.aspx";
  for (const bool configuration : {false, true}) {
    SCOPED_TRACE(configuration);
    if (configuration) {
      PointAtServer();
      server.SetHandler("/cellar/cellar_commands.txt", [elsewhere](const TLoopbackRequest &) {
        return TLoopbackReply(307, "Moved", elsewhere);
      });
    } else {
      server.AddFault(TLoopbackFault::RedirectTo("SYNC", elsewhere));
    }
    answerer->Answer(mrOk);
    const size_t asked = answerer->Asked().size();
    EXPECT_TRUE(CellarUserOpenCellar(path));
    EXPECT_TRUE(IOCellarIsReadOnly());
    ASSERT_GT(answerer->Asked().size(), asked);
    const std::string told = answerer->Asked()[asked].text;
    EXPECT_NE(told.find("sent the request on to " + elsewhere + ", which is not the same server"),
              std::string::npos)
        << told;
    EXPECT_EQ(told.find("unavailable"), std::string::npos) << told;
    EXPECT_EQ(FileBytes(path), first);
    ASSERT_TRUE(IOCellarClose());
    ResetWebQueue();
    CellarStore().WebReadOnly = false;
  }
}

TEST_F(WebKeepTest, ATooLargeDownloadIsRefusedAndLeavesNothingBehind) {
  TWebSettings settings = WebGetSettings();
  settings.MaxReplyBytes = 100000;
  WebSetSettings(settings);
  std::string big = others;
  while (big.size() < 300000) big += others;
  server.PutFile("big.clr", big);
  CellarUserOpenWebCellar("www.Big.clr");
  const std::string path = CellarPath("www.Big.clr");
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_FALSE(std::filesystem::exists(WebTempFileName(path)));
  EXPECT_FALSE(std::filesystem::exists(WebStampFileName(path)));
  EXPECT_TRUE(Logged("the reply is larger than 100000 bytes"));
  // The user is told what happened: the server answered, with too much.
  EXPECT_NE(Texts().find("the reply is larger than 100000 bytes"), std::string::npos) << Texts();
  EXPECT_EQ(Texts().find("unavailable"), std::string::npos) << Texts();
}

TEST_F(WebKeepTest, ServerNamesStayInTheCellarFolderAndOneLetterCaseIsOneCellar) {
  // A listed name that climbs out of the folder opens and writes nothing.
  const std::string outside = Home() + "x.clr";
  server.PutFile("old/../../x.clr", first);
  QDir().mkpath(QString::fromStdString(Ini().sIniCellarFolder + "www.old"));
  CellarUserOpenWebCellar(CellarPath("www.old/../../x.clr"));
  EXPECT_FALSE(std::filesystem::exists(outside));
  EXPECT_NE(answerer->Last().text.find("cannot be kept on this computer"), std::string::npos);
  EXPECT_EQ(CommandsFor("old/../../x.clr"), std::vector<std::string>{});
  EXPECT_EQ(Ini().sIniCellarFolder, Home() + "Cellars/");

  // The server's lower-case name is the local cellar of other letter case.
  const std::string path = InStep("www.Shared.clr", first);
  CellarUserOpenWebCellar(CellarPath("www.shared.clr"));
  EXPECT_EQ(CellarStore().sCellarFileName, path);
  EXPECT_FALSE(std::filesystem::exists(CellarPath("www.shared.clr")));
  const std::vector<std::string> commands = server.Commands();
  EXPECT_EQ(std::count(commands.begin(), commands.end(), "DOWNLOAD"), 0);
}

}  // namespace
