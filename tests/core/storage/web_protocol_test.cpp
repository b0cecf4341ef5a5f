/*
 * Exercises the web command protocol end to end: how a reply line is taken apart, how a command is
 * named, posted and logged, and what the caller gets when the server or the connection fails. The
 * tests send to a loopback server that plays answers set with SetHandler or AddFault and records
 * the requests it receives. The first command of a run also fetches the configuration text, which
 * names the endpoint and decides whether later posts go out. Settings, texts and faults must
 * therefore be in place before the send they are meant for, and request counts must allow for that
 * fetch.
 */
#include "core/storage/web_protocol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/storage/web_http.h"
#include "core/storage/web_sync.h"
#include "core/storage/web_test_fixture.h"

namespace {

// Adds a reader for the endpoint. It takes a new snapshot on each call, so a value read after
// WebSetupWebCommandURLs reflects that set-up.
class WebProtocolTest : public WebTest {
 protected:
  // The endpoint the set-up settled on.
  static std::string Endpoint() { return WebStateSnapshot().CommandEndpoint; }
};

// Semicolons separate the fields here, while other tests use commas. The text "|_" in the third
// field reads back as a single space, and a missing seventh field gives an empty sHexData instead
// of an error.
TEST_F(WebProtocolTest, ReplyLineFields) {
  const TResponse reply("8;[Bob];|_;1700;1701;Locked by Bob");
  EXPECT_EQ(reply.sStatus(), "8");
  EXPECT_EQ(reply.iStatus(), 8);
  EXPECT_EQ(reply.sNickname(), "[Bob]");
  EXPECT_EQ(reply.sNicknameCheck(), " ");
  EXPECT_EQ(reply.sDateOfFile(), "1700");
  EXPECT_EQ(reply.sMessage(), "Locked by Bob");
  EXPECT_EQ(reply.sHexData(), "");
  // A status that is not a number reads as 0, the same number a successful reply gives, so iStatus
  // alone cannot tell "OK" from "0"; sStatus can.
  EXPECT_EQ(TResponse("OK").iStatus(), 0);
  // The program's own failures carry their text where callers read it.
  EXPECT_EQ(TResponse(WebCannotConnectReply()).sMessage(), "Cannot Connect to Tapvel Server");
}

TEST_F(WebProtocolTest, CommandNames) {
  const struct {
    const char *a, *b;
    bool same;
  } cases[] = {
      {"AspxSYNC", "SYNC", true},       {"aspxupload", "UPLOAD", true},
      {"UPLOAD", "UPLOADNEXT", false},  {"AspxAPPEND-12", "APPEND-12", true},
      {"LOGOUT", "FORCELOGOUT", false},
  };
  // Names are compared whole, without regard to case and after dropping "Aspx". A prefix match
  // would confuse UPLOAD with UPLOADNEXT, and a suffix match LOGOUT with FORCELOGOUT.
  for (const auto &c : cases) EXPECT_EQ(WebSameCommand(c.a, c.b), c.same) << c.a << " " << c.b;
  EXPECT_EQ(WebSentCommand("AspxAPPEND-12"), "APPEND-12");
  EXPECT_EQ(WebSentCommand("UPLOADOPENLINESCHANGED"), "UPLOADOPENLINESCHANGED");
  EXPECT_TRUE(WebIsFileBearingCommand("APPEND-12"));
  // The number after the dash does not affect whether a command carries a file. UPLOADOPEN must
  // stay out although it is the beginning of UPLOADOPENLINESCHANGED.
  EXPECT_TRUE(WebIsFileBearingCommand("UPLOADOPENLINESCHANGED-3"));
  EXPECT_FALSE(WebIsFileBearingCommand("UPLOADOPEN"));
}

TEST_F(WebProtocolTest, OnlyLoopbackTestsMayUsePlainHttp) {
  const struct {
    const char *url;
    const char *allowed;  // with plain http allowed to 127.0.0.1
    const char *refused;  // as the program runs
  } cases[] = {
      {"https://h/c.aspx", "https://h/c.aspx", "https://h/c.aspx"},
      {"http://h/c.aspx?a=b", "https://h/c.aspx?a=b", "https://h/c.aspx?a=b"},
      {"HTTP://127.0.0.1:80/x", "HTTP://127.0.0.1:80/x", "https://127.0.0.1:80/x"},
      {"http://127.0.0.10/x", "https://127.0.0.10/x", "https://127.0.0.10/x"},
      // The host is what follows the "@": never plain http to it.
      {"http://127.0.0.1:80@evil.example/x", "https://127.0.0.1:80@evil.example/x",
       "https://127.0.0.1:80@evil.example/x"},
  };
  for (const auto &c : cases) EXPECT_EQ(WebNormaliseUrl(c.url), c.allowed) << c.url;
  TWebSettings settings = WebGetSettings();
  settings.AllowLoopbackHttp = false;
  WebSetSettings(settings);
  // The same rows run again with the exception switched off, so the loopback address is now
  // rewritten to https like the others.
  for (const auto &c : cases) EXPECT_EQ(WebNormaliseUrl(c.url), c.refused) << c.url;
}

TEST_F(WebProtocolTest, ConfigurationNamesTheEndpoint) {
  const struct {
    std::string text;
    std::string answer;
    std::string endpoint;
  } cases[] = {
      {"STATUS=\r\nASPTX=https://h/c.aspx", "", "https://h/c.aspx"},
      {"status = \rasptx= https://h/c.aspx \n", "", "https://h/c.aspx"},
      {"STATUS=,ASPTX=a=b", "", "a"},
      {"ASPTX=https://h/c.aspx", "98,,,,,0", "https://h/c.aspx"},
      {"STATUS=Closed for the night\nASPTX=https://h/c.aspx", "98,,,,,Closed for the night",
       "https://h/c.aspx"},
  };
  // CR, LF, CR LF and a comma each end an entry, and blanks around names and values are dropped. A
  // value stops at a second "=", so "ASPTX=a=b" gives "a". Only a STATUS that is present and empty
  // lets commands through: a missing one is answered with 98 and the message "0", any other text
  // with 98 and that text. The endpoint is taken over even then.
  for (const auto &c : cases) {
    // Each row needs a fresh start, because a set-up that has already run answers with an empty
    // string whatever the text says.
    PointAtServer();
    server.SetConfigurationText(c.text);
    EXPECT_EQ(WebSetupWebCommandURLs(), c.answer) << c.text;
    EXPECT_EQ(Endpoint(), c.endpoint) << c.text;
    // The configuration is fetched once per run.
    EXPECT_EQ(WebSetupWebCommandURLs(), "");
  }
}

TEST_F(WebProtocolTest, ConfigurationWithoutStatusRefusesTheFirstCommandOnly) {
  server.SetConfigurationText("ASPTX=" + server.CommandUrl());
  const std::string file = WebFile("www.Shop.clr", "wine");
  // This send triggers the set-up, whose refusal is handed back in place of a server reply.
  const std::string first = Send("AspxSYNC", file, "www.Shop.clr");
  EXPECT_EQ(Status(first), "98");
  EXPECT_EQ(Message(first), "0");
  EXPECT_EQ(WebLastStatus(), "98");
  // Commands() is empty although the configuration was fetched: that request is not counted as a
  // command.
  EXPECT_EQ(server.Commands(), std::vector<std::string>{});
  // Commands of the "Aspx" kind are posted to the endpoint the text named.
  EXPECT_EQ(Status(Send("AspxSYNC", file, "www.Shop.clr")), "7");
  // One SYNC only, so the refused first command was neither posted nor kept for later.
  EXPECT_EQ(server.Commands(), std::vector<std::string>{"SYNC"});
}

TEST_F(WebProtocolTest, UnreachableConfigurationFailsEveryLaterPostWithoutARequest) {
  const struct {
    std::string address;
    int httpStatus;
  } cases[] = {{server.ConfigurationUrl(), 404}, {TLoopbackServer::ClosedPortUrl(), 200}};
  // One row has a server that answers 404, the other a port where nobody listens. Both must end
  // alike: 99 for the command that ran the set-up, 98 for those after it.
  for (const auto &c : cases) {
    PointAtServer();
    TWebSettings settings = WebGetSettings();
    settings.ConfigurationAddress = c.address;
    WebSetSettings(settings);
    // The second row sets 200 again, so that the closed port alone makes it fail.
    server.SetConfigurationHttpStatus(c.httpStatus);
    // The server's count runs on through both rows, so the requests of one row are found as a
    // difference.
    const int before = server.RequestCount();
    const std::string file = WebFile("www.Shop.clr", "wine");
    const std::string first = Send("AspxUPLOAD", file, "www.Shop.clr");
    EXPECT_EQ(first, "99,,,,,the web cellar server cannot be reached") << c.address;
    const int afterSetUp = server.RequestCount();
    EXPECT_EQ(Status(Send("AspxUPLOAD", file, "www.Shop.clr")), "98");
    // A direct post with a full address is held back as well, not just commands that take their
    // endpoint from the configuration.
    EXPECT_EQ(Status(WebPostQueryString(server.CommandUrl(), "command=AspxEMAILSUPPORT")), "98");
    EXPECT_EQ(WebSetupWebCommandURLs(), "");
    EXPECT_EQ(server.RequestCount(), afterSetUp) << c.address;
    // The 404 row reaches the server once; the closed port row adds nothing to its count. More
    // than one would mean the fetch was repeated.
    EXPECT_LE(afterSetUp - before, 1);
  }
  EXPECT_TRUE(Logged("WebSetupWebCommandURLs: 99,,,,,the web cellar server cannot be reached"));
}

// A configuration the server answers with more than this computer takes, or
// sends on to another host, is reported as what happened, not as a server
// that cannot be reached; and it is asked for once.
TEST_F(WebProtocolTest, AConfigurationAnswerNotTakenSaysWhatHappened) {
  const std::string elsewhere = "https://example.org/cellar/cellar_commands.txt";
  const struct {
    std::string what;
    long long maxReplyBytes;  // 0: the default
    bool sentOn;
  } cases[] = {
      {"the reply is larger than 16 bytes", 16, false},
      {"the server sent the request on to " + elsewhere +
           ", which is not the same server; it was not followed",
       0, true},
  };
  for (const auto &c : cases) {
    PointAtServer();
    TWebSettings settings = WebGetSettings();
    if (c.maxReplyBytes > 0) settings.MaxReplyBytes = c.maxReplyBytes;
    WebSetSettings(settings);
    if (c.sentOn)
      server.SetHandler("/cellar/cellar_commands.txt", [elsewhere](const TLoopbackRequest &) {
        return TLoopbackReply(307, "Moved", elsewhere);
      });
    // Clearing here makes the final count of 1 stand for the configuration fetch alone, with
    // nothing added by the later SYNC.
    server.ClearRequests();
    const std::string reply = WebImmediateLogin();
    // Status 94 means an answer came but was not used, which keeps it apart from the 99 of an
    // unreachable server.
    EXPECT_EQ(Status(reply), "94") << reply;
    EXPECT_EQ(Message(reply), "The web cellar server's answer was not used: " + c.what);
    EXPECT_TRUE(Logged("WebSetupWebCommandURLs: " + reply));
    EXPECT_EQ(Status(Send("AspxSYNC", WebFile("www.Shop.clr", "wine"), "www.Shop.clr")), "98");
    EXPECT_EQ(server.RequestCount(), 1) << c.what;
  }
}

TEST_F(WebProtocolTest, CommandArrivesAsTheServerExpects) {
  // A log that was written on Windows: CR LF does not count in the checksum.
  const std::string lines = "Cellar Log,2027\r\nadded,1\r\n";
  const std::string file = WebFile("www.My Cellar.log", lines);
  std::string nickname = "[Nick]";
  std::string check = "C0FFEE";
  const std::string reply =
      WebDoSendHttpCommand("AspxAPPEND-12", nickname, check, "Ann@Example.com", kWebPassword, file,
                           "WWW.My Cellar.CLR", kWebAccount, "-1");
  EXPECT_EQ(Status(reply), "7");  // nothing to append to yet
  // The configuration fetch is request 0 and the command request 1. The assertion stops the test
  // here if the second is missing, since indexing it would then run past the end.
  ASSERT_EQ(server.RequestCount(), 2);
  const TLoopbackRequest request = server.Requests()[1];
  EXPECT_EQ(request.Command(), "APPEND-12");
  EXPECT_EQ(request.Field("nickname"), "Nick");
  // The brackets are removed in the caller's own variable too, as the nickname is passed by
  // reference.
  EXPECT_EQ(nickname, "Nick");
  EXPECT_EQ(request.Field("username"), kWebAccount);
  EXPECT_EQ(request.Field("hashpass"), StrScrambleHex(kWebPassword));
  EXPECT_EQ(request.Field("webfilename"), "my cellar.clr");
  EXPECT_EQ(request.Field("pcfilename"), file);
  EXPECT_EQ(request.Field("chksum"), TLoopbackServer::Checksum(lines));
  EXPECT_EQ(request.Field("client"), "VTV");
  EXPECT_EQ(request.Field("Build"), "202611260");
  EXPECT_EQ(request.Field("file_to_upload"), file);
  ASSERT_TRUE(request.HasFile);
  EXPECT_EQ(request.FileName, "www.My Cellar.log");
  // The CR LF pairs arrive untouched; they are left out of the checksum only, not out of the data.
  EXPECT_EQ(request.FileData, lines);
}

// Sorts failures by what is worth repeating. A checksum error is sent once more: if the repeat
// works the caller sees 0, if it fails too the 17 is handed back. Status 14 and HTTP 500 are not
// repeated and become 98, and an oversized answer becomes 94 after a single post.
TEST_F(WebProtocolTest, FailuresOfTheServerAndOfTheLine) {
  const struct {
    TLoopbackFault fault;
    std::string reply;  // status and message handed back
    int posts;          // UPLOAD posts the server saw
  } cases[] = {
      {TLoopbackFault::Reply("UPLOAD", "17,,,,,Checksum error"), "0", 2},
      {TLoopbackFault::Reply("UPLOAD", "17,,,,,Checksum error", 2), "17 Checksum error", 2},
      {TLoopbackFault::Reply("UPLOAD", "14,,,,,Disk full"),
       "98 Cannot Connect to Tapvel Server - Please try again", 1},
      {TLoopbackFault::Http("UPLOAD", 500),
       "98 Cannot Connect to Tapvel Server - 500 Internal Server Error", 1},
      // The network layer sends once more on a dropped connection.
      {TLoopbackFault::Of(TLoopbackFault::Kind::Drop, "UPLOAD", 2),
       "98 Cannot Connect to Tapvel Server - ", 2},
      // Reached, but answered with more than this computer takes.
      {TLoopbackFault::Reply("UPLOAD", std::string(5000, '0')),
       "94 The web cellar server's answer was not used: the reply is larger than 1000 bytes", 1},
  };
  TWebSettings settings = WebGetSettings();
  settings.MaxReplyBytes = 1000;
  WebSetSettings(settings);
  const std::string file = WebFile("www.Shop.clr", "wine lines");
  for (const auto &c : cases) {
    server.AddFault(c.fault);
    // Commands accumulate over the rows, so the posts of one row are the growth since this point.
    const int before = static_cast<int>(server.Commands().size());
    const TResponse reply(Send("AspxUPLOAD", file, "www.Shop.clr"));
    const std::string shown =
        reply.sStatus() + (reply.sMessage().empty() ? "" : " " + reply.sMessage());
    // Only the beginning is compared, because after a dropped connection the message goes on with
    // text that the row does not fix.
    EXPECT_EQ(shown.substr(0, c.reply.size()), c.reply) << c.fault.Body << c.fault.HttpStatus;
    EXPECT_EQ(static_cast<int>(server.Commands().size()) - before, c.posts) << c.fault.Body;
  }
  // Every refused command left its block in the error log.
  std::string errors;
  ReadWholeFile(Ini().LOG_DIR + "TapvelWebError.Log", errors);
  EXPECT_NE(errors.find("\r\n=================================\r\n14 Dec 2026\r\n"
                        "Web Command       :=UPLOAD\r\n"),
            std::string::npos);
  // The caller saw only the general 98 for this reply, so the log is where the server's own words
  // remain.
  EXPECT_NE(errors.find("Error             :=14,,,,,Disk full"), std::string::npos);
}

TEST_F(WebProtocolTest, DownloadAnswerIsAReplyOrTheFile) {
  const struct {
    std::string answer;
    std::string reply;
    std::string file;  // what the received file holds afterwards; a reply line leaves none
  } cases[] = {
      {"a\nb", "0,,,", "a\r\nb"},
      {"a\r\nb\nc", "0,,,", "a\r\nb\nc"},
      {"12,Nick,,x", "0,,,", "12,Nick,,x"},  // a two-digit status is file text
      {"8,Nick,,1700,1701,Bob has it", "8,Nick,,1700,1701,Bob has it", ""},
      {"7,[Bob],,,,Not there", "7,[Bob],,,,Not there", ""},
  };
  // Line ends are completed only where the text has no CR LF at all: "a\nb" becomes "a\r\nb",
  // while the mixed "a\r\nb\nc" is kept as it is.
  const std::string target = CellarPath("www.Shop.clr-WebTemp");
  for (const auto &c : cases) {
    // Old content is put in place first, so that a reply line which left the target alone would
    // show up as "old".
    WriteBytes(target, "old");
    // The handler refers to the current row, which outlives the send below; the next row sets a
    // new handler.
    server.SetHandler("DOWNLOAD", [&c](const TLoopbackRequest &) {
      return TLoopbackReply{200, c.answer};
    });
    std::string nickname = "Nick";
    std::string check;
    EXPECT_EQ(WebDoSendHttpCommand("AspxDOWNLOAD", nickname, check, kWebAccount, kWebPassword,
                                   target, "www.Shop.clr", kWebAccount, "-1"),
              c.reply)
        << c.answer;
    EXPECT_EQ(FileBytes(target), c.file) << c.answer;
  }
}

TEST_F(WebProtocolTest, FileBearingCommandWithoutAFileSendsNothing) {
  const std::string empty = WebFile("www.Empty.clr", "");
  // An empty file and a missing one give the same 97, before any command is posted.
  for (const std::string &file : {empty, CellarPath("www.Missing.clr")}) {
    const std::string reply = Send("AspxUPLOAD", file, "www.Shop.clr");
    EXPECT_EQ(reply, "97,,,,,Nothing sent") << file;
  }
  EXPECT_EQ(server.Commands(), std::vector<std::string>{});
  EXPECT_TRUE(Logged("Web DO ->UPLOAD Empty EXISTING file:" + empty));
}

TEST_F(WebProtocolTest, ReplyIsUrlDecodedAndTrimmed) {
  // "%41" becomes "A" and "+" a blank, while the leading blank and the closing CR LF are cut off.
  server.SetHandler("SYNC", [](const TLoopbackRequest &) {
    return TLoopbackReply{200, " 0,,,,,%41BC+D\r\n"};
  });
  const std::string file = WebFile("www.Shop.clr", "wine");
  EXPECT_EQ(Send("AspxSYNC", file, "www.Shop.clr"), "0,,,,,ABC D");
}

TEST_F(WebProtocolTest, SecretsReachNeitherLog) {
  const std::string file = WebFile("www.Shop.clr", "wine");
  std::string nickname;
  std::string check;
  EXPECT_EQ(WebDoSendHttpCommand("AspxLOGIN", nickname, check, kWebAccount, kWebPassword, "*", "*",
                                 kWebAccount, "-1"),
            "0,Nick,C0FFEE,,,");
  // The check value really is held in memory, so its absence from the logs below is due to masking
  // and not to its never having arrived.
  EXPECT_EQ(WebStateSnapshot().LoginCheck, "C0FFEE");
  // A refused command writes its reply to the error log, and this reply carries the check value in
  // its third field.
  server.AddFault(TLoopbackFault::Reply("SYNC", "14,Nick,C0FFEE,,,Busy"));
  EXPECT_EQ(Status(Send("AspxSYNC", file, "www.Shop.clr")), "98");
  const std::string logs = BothLogs();
  EXPECT_NE(logs.find("Web Nickname Check:=***"), std::string::npos);
  // The scrambled password is looked for as well, because that is the form in which it is sent.
  for (const std::string &secret :
       {std::string(kWebPassword), StrScrambleHex(kWebPassword), std::string("C0FFEE")})
    EXPECT_EQ(logs.find(secret), std::string::npos) << secret;
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Ini().TEMP_DIR + "TempWebLoginResponse.txt")));
  // Neither do the replies the opening's handshake logs.
  server.AddFault(TLoopbackFault::Reply("SYNC", "0,Nick,C0FFEE,5,5,"));
  WebImmediateCellarLock(file);
  // The logs are read again, since the text collected above was taken before the lock was asked
  // for.
  EXPECT_EQ(BothLogs().find("C0FFEE"), std::string::npos);
}

TEST_F(WebProtocolTest, ARequestEndsAtItsDeadlineOrAtTheUsersCancel) {
  const std::string file = WebFile("www.Shop.clr", "wine");
  // Logging in first gets the configuration fetch and the login done under the usual deadline, so
  // the short one below applies to the SYNC alone.
  ASSERT_EQ(Status(WebImmediateLogin()), "0");
  // A byte every 200 ms: the stall bound never ends it, the whole time does.
  TWebSettings settings = WebGetSettings();
  // At one byte every 200 ms about four bytes arrive in this time, far from a whole answer.
  settings.RequestDeadlineMs = 800;
  WebSetSettings(settings);
  server.AddFault(TLoopbackFault::Trickling("SYNC", 200));
  std::string reply = Send("AspxSYNC", file, "www.Shop.clr");
  EXPECT_EQ(Status(reply), "98");
  EXPECT_NE(Message(reply).find("no whole answer within 800 ms"), std::string::npos) << reply;
  // A server that never answers: the progress window's Cancel, pressed once
  // the request waits at the server, ends the wait.
  settings.RequestDeadlineMs = 600000;
  WebSetSettings(settings);
  server.AddFault(TLoopbackFault::Of(TLoopbackFault::Kind::Silent, "SYNC"));
  const auto syncs = [this] {
    const std::vector<std::string> sent = server.Commands();
    return std::count(sent.begin(), sent.end(), "SYNC");
  };
  // The trickling SYNC was the first, so a count of 2 means the silent one has reached the server.
  // The watch must be set up before Send, which does not return until the request ends.
  const auto cancel = WhenTrue([syncs] { return syncs() == 2; }, [] { WebCancelRequests(); });
  reply = Send("AspxSYNC", file, "www.Shop.clr");
  EXPECT_EQ(Status(reply), "98");
  EXPECT_NE(Message(reply).find("cancelled by the user"), std::string::npos) << reply;
}

TEST_F(WebProtocolTest, ARedirectToAnotherHostIsNotFollowed) {
  TLoopbackServer elsewhere;
  std::string other = elsewhere.CommandUrl();
  other.replace(other.find("127.0.0.1"), 9, "localhost");
  server.AddFault(TLoopbackFault::RedirectTo("LOGIN", other));
  const std::string reply = WebImmediateLogin();
  EXPECT_EQ(Status(reply), "94");
  EXPECT_EQ(Message(reply),
            "The web cellar server's answer was not used: the server sent the "
            "request on to " +
                other + ", which is not the same server; it was not followed")
      << reply;
  EXPECT_EQ(elsewhere.RequestCount(), 0);
  // A login that ended in a redirect must leave no nickname behind, or the program would seem to
  // be logged in.
  EXPECT_EQ(WebLoginNickname(), "");
}

TEST_F(WebProtocolTest, TheErrorLogFollowsNoPlantedLink) {
  const std::string secret = Home() + "secret.txt";
  WriteBytes(secret, "SECRET");
  const std::string log = Ini().LOG_DIR + "TapvelWebError.Log";
  // The link has to exist before the first refused command, as that is when the log is written.
  std::filesystem::create_symlink(std::filesystem::path(secret), std::filesystem::path(log));
  server.AddFault(TLoopbackFault::Reply("LOGIN", "2,,,,,Refused"));
  EXPECT_EQ(Status(WebImmediateLogin()), "2");
  // The block is neither written through the link nor does it replace the link, and the caller
  // still gets the server's status 2.
  EXPECT_EQ(FileBytes(secret), "SECRET");
  EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::path(log)));
}

TEST_F(WebProtocolTest, SupportAndInformationMessages) {
  const std::string reply = WebEmailSupport("Label", "Is this a?\r\nx=1 & y=2");
  EXPECT_EQ(reply, "0,,,,,Thank you");
  const TLoopbackRequest support = server.Requests().back();
  EXPECT_EQ(support.FieldNames(), (std::vector<std::string>{"command", "subject", "body"}));
  EXPECT_EQ(support.Command(), "AspxEMAILSUPPORT");
  // Characters with a meaning in a query string travel as words in brackets, and CR LF as "[br]".
  EXPECT_EQ(support.Field("body"), "Is this a[qm][br]x[eq]1 [amp] y[eq]2");

  WebSendInfo("Updated wines for Tapvel", "Penfolds Bin 389");
  const TLoopbackRequest info = server.Requests().back();
  EXPECT_EQ(info.Path, "/cmd/vtv_send_info.aspx");
  EXPECT_EQ(info.FieldNames(),
            (std::vector<std::string>{"subject", "lastname", "recipient", "Text"}));
  // The text ends in a backslash and the letter n, two characters, not in a line break.
  EXPECT_EQ(info.Field("Text"), "Penfolds Bin 389\\n");
}

TEST_F(WebProtocolTest, ImageOfAWineIsWrittenFromItsHexText) {
  Ini().WINE_IMAGE_DIR = Home() + "Images/";
  QDir().mkpath(QString::fromStdString(Ini().WINE_IMAGE_DIR));
  // Called after the image directory is changed and created; the other image test keeps the same
  // order.
  WebPublishAccount();
  // The handler is registered without a number yet receives "-2" and "-3" alike. Number 2 gets a
  // picture, and number 3 gets status 7, which leads to an empty path at the end of the test.
  server.SetHandler("IMAGEGETANDSELECT", [](const TLoopbackRequest &request) {
    return TLoopbackReply{200, request.Command() == "IMAGEGETANDSELECT-2"
                                   ? "0,,,,,label.png,89504E4700"
                                   : "7,,,,,No image"};
  });
  TListRecord wine;
  wine.sCountry("TST");
  wine.sTapvelID("4711");
  std::string message;
  const TWebImageWine values = WebImageWineOf(wine, "-std");
  const std::string path = WebGetImage(values, 600, 600, true, 2, message);
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.substr(0, Ini().WINE_IMAGE_DIR.size()), Ini().WINE_IMAGE_DIR);
  // The ending joins the "-std" given to WebImageWineOf with the extension of "label.png" from the
  // reply.
  EXPECT_EQ(path.substr(path.size() - 8), "-std.png");
  // The hex text stands for five bytes, 89 50 4E 47 00, but four are expected in the file: the
  // closing zero byte is not written.
  EXPECT_EQ(FileBytes(path), "\x89PNG");
  const TLoopbackRequest request = server.Requests().back();
  EXPECT_EQ(request.FieldNames(),
            (std::vector<std::string>{"command", "cc", "searchfor", "id", "height", "width"}));
  // The country "TST" and the number "4711" go out joined as "TS4711".
  EXPECT_EQ(request.Field("id"), "TS4711");
  EXPECT_TRUE(WebGetImage(values, 600, 600, true, 3, message).empty());
}

}  // namespace

namespace {

TEST_F(WebProtocolTest, ADownloadReplacesAnImageOnlyWithAPicture) {
  Ini().WINE_IMAGE_DIR = Home() + "Images/";
  QDir().mkpath(QString::fromStdString(Ini().WINE_IMAGE_DIR));
  WebPublishAccount();
  std::string answer;
  // The answer is captured by reference, so assigning it in the loop changes what the server sends
  // next.
  server.SetHandler("IMAGEGET", [&answer](const TLoopbackRequest &) {
    return TLoopbackReply{200, answer};
  });
  TListRecord wine;
  wine.sCountry("TST");
  wine.sTapvelID("4711");
  std::string message;
  // This is the name a download for this wine and suffix would use, so a wrongly accepted answer
  // would overwrite it.
  const std::string kept = Ini().WINE_IMAGE_DIR + "ts4711-thumb.png";
  WriteBytes(kept, "\x89PNG old");
  // The first row has a picture's name but other data, the second a PNG beginning under the name
  // "label.sh". Name and content must both fit, and either mismatch gives an empty path.
  for (const char *refused :
       {"0,,,,,label.png,23212F62696E2F736800", "0,,,,,label.sh,89504E4700"}) {
    answer = refused;
    EXPECT_EQ(WebGetImage(WebImageWineOf(wine, "-thumb"), 98, 131, false, -1, message), "")
        << refused;
  }
  EXPECT_EQ(FileBytes(kept), "\x89PNG old");
  // The directory holds just the old image, so a refused download leaves no partial or differently
  // named file there.
  EXPECT_EQ(FilesIn(Ini().WINE_IMAGE_DIR), std::vector<std::string>{"ts4711-thumb.png"});
}

}  // namespace
