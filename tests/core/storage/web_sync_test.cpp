#include "core/storage/web_sync.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/storage/cellar_open_user.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/storage_wiring.h"
#include "core/storage/transaction_log.h"
#include "core/storage/web_test_fixture.h"
#include "platform/ansi_text.h"

namespace {

// Transfers against the loopback server, sent with the account's login as
// the queue sends them.
class WebSyncTest : public WebTest {
 protected:
  void SetUp() override {
    WebTest::SetUp();
    ASSERT_EQ(Status(WebImmediateLogin()), "0");
    server.ClearRequests();
  }

  static std::string FileName(const std::string &path) {
    return std::filesystem::path(path).filename().string();
  }
  static std::string Upload(const std::string &path) {
    const TWebState web = WebStateSnapshot();
    std::string nickname = web.LoginNickname;
    std::string check = web.LoginCheck;
    return WebDoUpload("AspxUPLOAD", nickname, check, kWebAccount, kWebPassword, path,
                       FileName(path), kWebAccount, "-1");
  }
  static std::string Download(const std::string &path) {
    const TWebState web = WebStateSnapshot();
    std::string nickname = web.LoginNickname;
    std::string check = web.LoginCheck;
    return WebDoDownload("AspxDOWNLOAD", nickname, check, kWebAccount, kWebPassword, path,
                         FileName(path), kWebAccount, "-1");
  }
  // Numbered lines "<prefix> 1" .. with CR LF ends.
  static std::string Lines(int count, const std::string &prefix = "Wine") {
    std::string text;
    for (int i = 1; i <= count; ++i) text += prefix + " " + std::to_string(i) + "\r\n";
    return text;
  }
  static std::string Stamp(const std::string &path) { return WebLoadWebStampCSVFile(path); }
  // A cellar file's bytes with these wines, as the program saves them.
  std::string CellarText(const std::vector<TCellar> &wines) {
    OpenNewCellar(wines, "Scratch.clr");
    EXPECT_TRUE(IOCellarSave(false));
    EXPECT_TRUE(IOCellarClose());
    return FileBytes(CellarPath("Scratch.clr"));
  }
  // The requests after the last ClearRequests, the first of a command.
  std::optional<TLoopbackRequest> RequestOf(const std::string &command) const {
    for (const TLoopbackRequest &request : server.Requests())
      if (request.Command() == command) return request;
    return std::nullopt;
  }
};

TEST_F(WebSyncTest, StampReadsNewWritesSixLinesAndFollowsReplies) {
  const std::string path = WebFile("www.Shop.clr", Lines(3));
  // A missing stamp is written new; a file changed after it reads PC time 1.
  EXPECT_EQ(Stamp(path), path + ",,0,0,0,0");
  std::string text;
  ASSERT_TRUE(ReadWholeFile(WebStampFileName(path), text));
  EXPECT_EQ(text, path + "\r\n\r\n0\r\n0\r\n0\r\n0\r\n");

  // A transfer's reply also gives the server's time of the mirror (line 7).
  WebSaveWebStampCSVFile(path, WebStampFromReply(path, "0,Nick,,12,,", 3));
  EXPECT_EQ(Stamp(path), path + ",Nick,12,12,12,3,12");
  WebSyncWebStampCSVFile(path, "0,Nick,,14,15,");
  EXPECT_EQ(Stamp(path), path + ",Nick,14,12,15,3,12");
  WebStampSetPcNewer(path);
  EXPECT_EQ(Stamp(path), path + ",Nick,14,16,15,3,12");
  EXPECT_TRUE(WebStampPcIsNewer(path));
  // A lock older than the server's file: the PC copy still counts as newer.
  WebSyncWebStampCSVFile(path, "0,Nick,,20,15,");
  WebStampSetPcNewer(path);
  EXPECT_EQ(Stamp(path), path + ",Nick,20,21,15,3,12");
  EXPECT_TRUE(WebStampPcIsNewer(path));

  // A path holding a comma is quoted and read back whole.
  const std::string comma = WebFile("www.Smith, Jones.clr", Lines(1));
  WebSaveWebStampCSVFile(comma, WebStampFromReply(comma, "0,Nick,,4,5,", 1));
  EXPECT_EQ(TWebStamp::FromCsv(Stamp(comma)).File, comma);
  EXPECT_EQ(TWebStamp::FromCsv(Stamp(comma)).TimeLastLocked, "5");

  WebDeleteWebStamp(path);
  EXPECT_FALSE(std::filesystem::exists(WebStampFileName(path)));
  // The password never reaches the run log.
  EXPECT_EQ(BothLogs().find(kWebPassword), std::string::npos);
}

TEST_F(WebSyncTest, ChangedLinesAreListedUpToThirty) {
  const std::string mirror = Lines(50);
  struct Case {
    std::string file;
    int answer;
    std::vector<int> numbers;
  };
  std::string twelve = mirror;
  twelve.replace(twelve.find("Wine 12\r\n"), 7, "x,y");
  std::string forty;
  for (int i = 1; i <= 50; ++i) forty += (i <= 40 ? "New " : "Wine ") + std::to_string(i) + "\r\n";
  const Case cases[] = {
      {mirror, 50, {}},
      {twelve, 50, {12}},
      {mirror + "Wine 51\r\n\r\n", 52, {51, 52}},  // added lines count, blank ones too
      {forty, -1, {}},
  };
  for (const Case &c : cases) {
    TChangedLines changed;
    EXPECT_EQ(WebListChangedLines(WebTextLines(c.file), WebTextLines(mirror), changed), c.answer);
    EXPECT_EQ(changed.Numbers, c.numbers);
  }
}

TEST_F(WebSyncTest, UploadTakesTheSmallestMethodThatFits) {
  // Each case: the file first sent whole (mirror and stamp follow), then
  // changed, then sent again; the server's copy always equals the file.
  std::string twelve = Lines(50);
  twelve.replace(twelve.find("Wine 12\r\n"), 7, "x,y");
  std::string forty;
  for (int i = 1; i <= 50; ++i) forty += (i <= 40 ? "New " : "Wine ") + std::to_string(i) + "\r\n";
  const struct {
    std::string name;
    std::string first;
    std::string second;
    std::vector<std::string> commands;
    std::string payload;  // the first command's attached file; "*" any
  } cases[] = {
      // Each upload of a change asks the server for its copy's time and checksum first.
      {"www.A.clr", Lines(50), twelve, {"TIME", "UPLOADOPENLINESCHANGED"}, "12,\"x,y\"\r\n"},
      {"www.B.clr", Lines(50), forty, {"TIME", "UPLOAD"}, "*"},
      {"www.C.log",
       Lines(10),
       Lines(10) + Lines(35, "Added"),
       {"TIME", "APPEND-10"},
       Lines(35, "Added")},
      // Shorter: the server would keep the lost lines as they were.
      {"www.D.clr", Lines(50), Lines(45), {"TIME", "UPLOAD"}, "*"},
      {"www.E.clr", Lines(50), Lines(50), {}, ""},
  };
  for (const auto &c : cases) {
    const std::string path = WebFile(c.name, c.first);
    ASSERT_EQ(Status(Upload(path)), "0") << c.name;
    WriteBytes(path, c.second);
    server.ClearRequests();
    EXPECT_EQ(Status(Upload(path)), "0") << c.name;
    EXPECT_EQ(server.Commands(), c.commands) << c.name;
    if (!c.commands.empty() && c.payload != "*")
      EXPECT_EQ(RequestOf(c.commands.back())->FileData, c.payload) << c.name;
    EXPECT_EQ(server.File(AnsiLowerCase(c.name.substr(4))), c.second) << c.name;
    std::string mirror;
    ReadWholeFile(WebMirrorFileName(path), mirror);
    EXPECT_EQ(mirror, c.second) << c.name;
  }
}

TEST_F(WebSyncTest, GrownLogIsAppendedAndAnUnchangedOneSyncs) {
  const std::string path = WebFile("www.Shop.log", Lines(10));
  ASSERT_EQ(Status(Upload(path)), "0");
  WriteBytes(path, Lines(10) + Lines(3, "Added"));
  server.ClearRequests();
  const TWebState web = WebStateSnapshot();
  std::string nickname = web.LoginNickname;
  std::string check = web.LoginCheck;
  EXPECT_EQ(Status(WebUploadAppendedLines(path, nickname, check, kWebAccount, kWebPassword,
                                          kWebAccount, "www.Shop.log")),
            "0");
  EXPECT_EQ(server.Commands(), std::vector<std::string>{"APPEND-10"});
  EXPECT_EQ(RequestOf("APPEND-10")->FileData, Lines(3, "Added"));
  EXPECT_EQ(server.File("shop.log"), Lines(10) + Lines(3, "Added"));

  // An unchanged log: the check says SYNC, which the append does not send.
  const std::string same = WebFile("www.Same.log", Lines(10));
  ASSERT_EQ(Status(Upload(same)), "0");
  std::string command = "AspxUPLOAD";
  std::string checksum = "-1";
  WebCheckForAppend(command, same, checksum);
  EXPECT_EQ(command, "AspxSYNC");
  server.ClearRequests();
  EXPECT_EQ(WebUploadAppendedLines(same, nickname, check, kWebAccount, kWebPassword, kWebAccount,
                                   "www.Same.log"),
            "");
  EXPECT_EQ(server.RequestCount(), 0);
}

TEST_F(WebSyncTest, LargeFileGoesInPartsOfItsOwnBytes) {
  // Empty lines and bytes above 127 reach the server as they stand.
  std::string text;
  for (int i = 0; text.size() < 2500000; ++i)
    text += (i % 7 == 0 ? std::string() : "Ch\xe2teau \xe9t\xe9 " + std::to_string(i)) + "\r\n";
  text.resize(2500000);
  const std::string path = WebFile("www.Big.clr", text);
  EXPECT_EQ(Status(Upload(path)), "0");
  EXPECT_EQ(server.Commands(),
            (std::vector<std::string>{"TIME", "UPLOADOPEN", "UPLOADNEXT", "UPLOADNEXT",
                                      "UPLOADNEXT", "UPLOADCLOSE"}));
  EXPECT_EQ(server.File("big.clr"), text);

  // A part refused: the rest and the close are not sent, and the reply stands.
  server.ClearRequests();
  server.AddFault(TLoopbackFault::Reply("UPLOADNEXT", "8,Bob,,,,Bob"));
  WriteBytes(WebMirrorFileName(path), "");
  std::filesystem::remove(std::filesystem::path(WebMirrorFileName(path)));
  EXPECT_EQ(Status(Upload(path)), "8");
  EXPECT_EQ(server.Commands(), (std::vector<std::string>{"TIME", "UPLOADOPEN", "UPLOADNEXT"}));
}

TEST_F(WebSyncTest, FailedUploadKeepsMirrorAndStampAndStaysDue) {
  const std::string path = WebFile("www.Shop.clr", Lines(5));
  ASSERT_EQ(Status(Upload(path)), "0");
  const std::string stamp = Stamp(path);
  WriteBytes(path, Lines(6));
  WebStampSetPcNewer(path);
  server.AddFault(TLoopbackFault::Reply("UPLOADOPENLINESCHANGED", "8,Bob,,,,Bob"));
  EXPECT_EQ(Status(Upload(path)), "8");
  std::string mirror;
  ReadWholeFile(WebMirrorFileName(path), mirror);
  EXPECT_EQ(mirror, Lines(5));
  EXPECT_TRUE(WebStampPcIsNewer(path));
  EXPECT_EQ(server.File("shop.clr"), Lines(5));
  EXPECT_NE(Stamp(path), stamp);
  // The change waits, noted beside the file, until an upload takes it.
  EXPECT_TRUE(WebUploadIsPending(path));
  EXPECT_EQ(Status(Upload(path)), "0");
  EXPECT_FALSE(WebUploadIsPending(path));
  EXPECT_EQ(server.File("shop.clr"), Lines(6));
}

TEST_F(WebSyncTest, DownloadReplacesTheFileOnlyWhenTheChecksumMatches) {
  const std::string local = CellarText({Wine("Acme", "Red", "Merlot")});
  const std::string servers =
      CellarText({Wine("Acme", "Red", "Merlot"), Wine("Brix", "White", "")});
  const std::string path = WebFile("www.Shop.clr", local);
  server.PutFile("shop.clr", servers);
  const std::string wrong = "0,,,5,5,0000";
  struct Case {
    std::vector<TLoopbackFault> faults;
    std::string status;
    std::string local;
  };
  const Case cases[] = {
      {{TLoopbackFault::Reply("TIME", wrong)}, "0", servers},
      {{TLoopbackFault::Reply("TIME", wrong, 2)}, "17", local},
      {{TLoopbackFault::Reply("DOWNLOAD", Lines(12), 2)}, "17", local},
      {{TLoopbackFault::Reply("TIME", "7,,,,,Not on the server")}, "7", local},
  };
  for (const Case &c : cases) {
    // This computer's copy is what it last fetched: nothing of it waits.
    WriteBytes(path, local);
    WriteBytes(WebMirrorFileName(path), local);
    for (const TLoopbackFault &fault : c.faults) server.AddFault(fault);
    const std::string reply = Download(path);
    EXPECT_EQ(Status(reply), c.status) << c.status;
    if (c.status == "17") EXPECT_EQ(Message(reply), "Internet communication error - please retry");
    EXPECT_EQ(FileBytes(path), c.local) << c.status;
    EXPECT_EQ(FileBytes(WebMirrorFileName(path)), c.local) << c.status;
    EXPECT_FALSE(std::filesystem::exists(WebTempFileName(path))) << c.status;
  }
}

// ---- The opening handshake ----

class WebOpeningTest : public WebSyncTest {
 protected:
  void SetUp() override {
    WebSyncTest::SetUp();
    // Messages are shown once start-up is done.
    StartupDone();
  }
  // A saved, closed empty cellar.
  std::string SaveCellar(const std::string &name) {
    const std::string path = CellarPath(name);
    EXPECT_TRUE(IOCellarCreateEmptyCellar(path));
    return path;
  }
  // A local copy already in step with the server's (mirror written after it).
  std::string InStep(const std::string &name, const std::string &text) {
    const std::string path = WebFile(name, text);
    EXPECT_EQ(Status(Upload(path)), "0");
    server.ClearRequests();
    return path;
  }
};

TEST_F(WebOpeningTest, ServerNewerByItsStampDownloads) {
  const std::string nine = CellarText({Wine("Acme", "Red", "Merlot"), Wine("Brix", "White", "")});
  const std::string path = InStep("www.Shop.clr", CellarText({Wine("Acme", "Red", "Merlot")}));
  server.PutFile("shop.clr", nine);
  WebSaveWebStampCSVFile(path, path + ",,5,5,5,10");
  server.SetHandler("SYNC", [](const TLoopbackRequest &request) {
    return TLoopbackReply{200, "0," + request.Field("nickname") + ",,7,8,"};
  });
  EXPECT_EQ(Status(WebImmediateCellarLock(path)), "0");
  EXPECT_EQ(FileBytes(path), nine);
  const std::vector<std::string> commands = server.Commands();
  EXPECT_EQ(commands.front(), "SYNC");
  EXPECT_NE(std::find(commands.begin(), commands.end(), "DOWNLOAD"), commands.end());
}

TEST_F(WebOpeningTest, LocalNewerUploadsFirstAndOnlyATakenUploadLocks) {
  const std::string three = CellarText({Wine("Acme", "Red", "Merlot")});
  const std::string four = CellarText({Wine("Acme", "Red", "Merlot"), Wine("Brix", "White", "")});
  for (const bool uploadKeptNothing : {false, true}) {
    const std::string path = InStep("www.Shop.clr", three);
    server.ReleaseLock("shop.clr");
    // The file written after its mirror.
    std::filesystem::last_write_time(
        std::filesystem::path(WebMirrorFileName(path)),
        std::filesystem::last_write_time(std::filesystem::path(path)) - std::chrono::seconds(5));
    WriteBytes(path, four);
    // A server that answers "0" but keeps nothing: the upload is checked and failed.
    if (uploadKeptNothing) server.AddFault(TLoopbackFault::Reply("UPLOADOPENLINESCHANGED", "0"));
    const std::string reply = WebImmediateCellarLock(path);
    const std::vector<std::string> commands = server.Commands();
    ASSERT_GE(commands.size(), 3u);
    EXPECT_EQ(commands[0], "TIME");
    EXPECT_EQ(commands[1], "UPLOADOPENLINESCHANGED");
    if (!uploadKeptNothing) {
      EXPECT_EQ(Status(reply), "0");
      EXPECT_EQ(commands[2], "SYNC");
      EXPECT_EQ(server.LockHolder("shop.clr"), "Nick");
      EXPECT_EQ(server.File("shop.clr"), four);
    } else {
      // No lock is taken over a change that did not go, and nothing is fetched over it.
      EXPECT_EQ(Status(reply), "17");
      EXPECT_EQ(std::count(commands.begin(), commands.end(), "SYNC"), 0);
      EXPECT_EQ(std::count(commands.begin(), commands.end(), "DOWNLOAD"), 0);
      EXPECT_EQ(server.LockHolder("shop.clr"), "");
      EXPECT_EQ(FileBytes(path), four);
      EXPECT_TRUE(WebUploadIsPending(path));
    }
    server.ClearRequests();
    WebStopWebThread(true);
    ResetWebQueue();
  }
}

TEST_F(WebOpeningTest, NoWebCellarNeedsNoLock) {
  const std::string path = WebFile("Shop.clr", Lines(2));
  EXPECT_EQ(WebImmediateCellarLock(path), "0");
  EXPECT_EQ(server.RequestCount(), 0);
}

TEST_F(WebOpeningTest, SecondClientOfTheAccountOpensReadOnlyWhileTheFirstHoldsTheLock) {
  server.SetSessionPerLogin(true);
  WebClearLogin();
  const std::string path = InStep("www.Shop.clr", Lines(3));
  ASSERT_EQ(Status(WebImmediateCellarLock(path)), "0");
  const std::string first = server.LockHolder("shop.clr");
  ASSERT_FALSE(first.empty());

  // The second computer: its own login.
  WebClearLogin();
  const std::string refused = WebImmediateCellarLock(path);
  EXPECT_EQ(Status(refused), "8");
  EXPECT_EQ(server.LockHolder("shop.clr"), first);

  // Through the opening: read-only, with the holder named.
  const std::string home = SaveCellar("www.Home.clr");
  WebClearLogin();
  WebImmediateCellarLock(home);
  const std::string holder = server.LockHolder("home.clr");
  WebClearLogin();
  answerer->Answer(mrOk);
  EXPECT_TRUE(CellarUserOpenCellar(home));
  EXPECT_TRUE(IOCellarIsReadOnly());
  EXPECT_NE(answerer->Last().text.find("This Web Cellar is locked by " + holder), std::string::npos)
      << answerer->Last().text;
  EXPECT_EQ(server.LockHolder("home.clr"), holder);
}

TEST_F(WebOpeningTest, LoggedInElsewhereForcesTheOtherSessionOut) {
  const std::string home = SaveCellar("www.Home.clr");
  ASSERT_EQ(Status(WebImmediateCellarLock(home)), "0");
  ASSERT_TRUE(IOCellarClose());
  server.ClearRequests();
  server.AddFault(TLoopbackFault::Reply("SYNC", "15,,,,,Logged in elsewhere"));
  answerer->Answer(mrOk);
  EXPECT_TRUE(CellarUserOpenCellar(home));
  EXPECT_FALSE(IOCellarIsReadOnly());
  const std::vector<std::string> commands = server.Commands();
  EXPECT_NE(std::find(commands.begin(), commands.end(), "FORCELOGOUT"), commands.end());
  EXPECT_EQ(server.LockHolder("home.clr"), "Nick");
}

}  // namespace
