#pragma once
// A cellar test with the web layer pointed at a loopback server of its own:
// the configuration comes from the server, an account "ann@example.com" is
// set on both sides, and the log and work folders exist. Every server
// request must keep to the protocol.

#include <QDir>
#include <string>

#include "core/storage/cellar_test_fixture.h"
#include "core/storage/web_commands.h"
#include "core/storage/web_protocol.h"
#include "core/storage/web_queue.h"
#include "core/storage/web_state.h"
#include "core/storage/web_worker.h"
#include "support/loopback_server.h"

inline constexpr const char *kWebAccount = "ann@example.com";
inline constexpr const char *kWebPassword = "Pinot#Noir-2019";

// A fresh run of the web layer that talks to the server, with the account
// set on the program's side and known to the server.
inline void PointWebAt(TLoopbackServer &server, const std::string &account = kWebAccount,
                       const std::string &password = kWebPassword) {
  ResetWebState();
  TWebSettings settings;
  settings.ConfigurationAddress = server.ConfigurationUrl();
  settings.SendInfoAddress = server.BaseUrl() + "/cmd/vtv_send_info.aspx";
  settings.Build = "202611260";
  settings.ProductName = "Vintrova";
  settings.AllowLoopbackHttp = true;
  WebSetSettings(settings);
  Ini().inisWebCellarAccountName = account;
  Ini().inisWebCellarPassword = password;
  server.AddAccount(account, StrScrambleHex(password), password);
  WebPublishAccount();
}

class WebTest : public CellarTest {
 protected:
  void SetUp() override {
    CellarTest::SetUp();
    Ini().LOG_DIR = Home() + "Log/";
    QDir().mkpath(QString::fromStdString(Ini().LOG_DIR));
    PointAtServer();
  }
  void TearDown() override {
    WebStopWebThread(true);
    EXPECT_EQ(server.ProtocolErrors(), std::vector<std::string>{});
    CellarTest::TearDown();
  }

  void PointAtServer() { PointWebAt(server); }

  // A web cellar file on disk with the given text.
  std::string WebFile(const std::string &name, const std::string &text) {
    const std::string path = CellarPath(name);
    WriteBytes(path, text);
    return path;
  }

  static std::string Status(const std::string &reply) { return TResponse(reply).sStatus(); }
  static std::string Message(const std::string &reply) { return TResponse(reply).sMessage(); }

  // Sends a command as the queue does, with the account and the login.
  static std::string Send(const std::string &command, const std::string &pcFile,
                          const std::string &webFile, const std::string &checksum = "-1") {
    const TWebState web = WebStateSnapshot();
    std::string nickname = web.LoginNickname;
    std::string check = web.LoginCheck;
    return WebDoSendHttpCommand(command, nickname, check, kWebAccount, kWebPassword, pcFile,
                                webFile, kWebAccount, checksum);
  }

  // Everything the program wrote to its two logs.
  std::string BothLogs() {
    std::string errors;
    ReadWholeFile(Ini().LOG_DIR + "TapvelWebError.Log", errors);
    return RunLog() + errors;
  }

  TLoopbackServer server;
};
