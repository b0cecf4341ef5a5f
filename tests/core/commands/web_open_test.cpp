#include "core/commands/web_open.h"

#include <gtest/gtest.h>

#include "core/commands/ini_startup.h"
#include "core/storage/web_test_fixture.h"

namespace {

// The log-in goes to a loopback server through the program's own wiring.
class WebOpenTest : public CellarTest {
 protected:
  void SetUp() override {
    CellarTest::SetUp();
    InstallProgramHooks();
    Ini().LOG_DIR = Home() + "Log/";
    QDir().mkpath(QString::fromStdString(Ini().LOG_DIR));
    StartupDone();
    // The run log keeps about 100 lines between writes; start with none waiting.
    LogLineFlush();
  }
  // This is the pair the server accepts; a test that wants a refusal changes the password
  // afterwards.
  void UseWebAccount() { PointWebAt(server, "ann", "secret"); }

  TLoopbackServer server;
};

TEST_F(WebOpenTest, LoginForSaveWithoutAccountIsALocalCellarUnasked) {
  EXPECT_EQ(WebOpenLoginForSave(false), "");
  EXPECT_TRUE(answerer->Asked().empty());
  EXPECT_EQ(server.RequestCount(), 0);
  UseWebAccount();
  EXPECT_EQ(WebOpenLoginForSave(false), "www.");
  EXPECT_EQ(server.Commands(), std::vector<std::string>{"LOGIN"});
  EXPECT_EQ(WebLoginNickname(), "Nick");
  // The log names the account, never its password.
  EXPECT_TRUE(Logged("==== Login: ann"));
  EXPECT_FALSE(Logged("secret"));
}

TEST_F(WebOpenTest, RefusedOrUnreachableLoginCancelsWithItsReason) {
  PointWebAt(server, "ann", "secret");
  Ini().inisWebCellarPassword = "guess";
  EXPECT_EQ(WebOpenLoginForSave(false), "CANCEL");
  EXPECT_EQ(answerer->Last().text,
            "Login refused: wrong user name or password\r\n\r\n" + ConfirmPromptText(70));
  EXPECT_EQ(WebLoginNickname(), "");

  // Read before the reset and put back after it with just the address changed, to a closed port:
  // the log-in now fails to connect instead of being refused.
  TWebSettings settings = WebGetSettings();
  settings.ConfigurationAddress = TLoopbackServer::ClosedPortUrl();
  ResetWebState();
  WebSetSettings(settings);
  EXPECT_EQ(WebOpenLoginForSave(false), "CANCEL");
  EXPECT_EQ(answerer->Last().text.rfind("Unable to connect to the Tapvel Server.", 0), 0u);
}

TEST_F(WebOpenTest, LoginForSaveAsksWhetherTheCellarGoesOnTheWeb) {
  const struct {
    int answer;
    bool account;
    std::string kind;
  } cases[] = {
      {mrNo, true, ""},
      {mrCancel, true, "CANCEL"},
      {mrYes, true, "www."},
      {mrYes, false, "CANCEL"},  // message 77, then the dialog makes no account
  };
  UseWebAccount();
  int dialogs = 0;
  // The dialog counts its calls and reports success, but fills in no account. The last case must
  // still cancel, so the dialog's result alone is not enough.
  WebOpenHooks().Dialog = [&dialogs] { return ++dialogs > 0; };
  for (const auto &c : cases) {
    Ini().inisWebCellarAccountName = c.account ? "ann" : "";
    Ini().inisWebCellarPassword = c.account ? "secret" : "";
    answerer->Answer(c.answer);
    if (!c.account) answerer->Answer(mrOk);
    // The answerer keeps the questions of all rounds, so the count before the call is the index of
    // this round's first question.
    const size_t before = answerer->Asked().size();
    EXPECT_EQ(WebOpenLoginForSave(true), c.kind) << c.answer << c.account;
    EXPECT_EQ(answerer->Asked()[before].text,
              "Would you like the new cellar to be available via the internet?");
  }
  EXPECT_EQ(answerer->Last().text, "Please Login or Create a Web-Cellar-Account first.");
  EXPECT_EQ(dialogs, 1);
}

// Until the window installs its dialog, the command says so instead of
// doing nothing.
TEST_F(WebOpenTest, WithoutItsDialogTheCommandSaysItIsNotThere) {
  // A hook left by another test would make this one meaningless, and could count in a variable
  // that is gone.
  ASSERT_FALSE(WebOpenHooks().Dialog);
  EXPECT_FALSE(WebOpenDlg());
  EXPECT_EQ(answerer->Last().text, "Sorry, this function is not yet implemented");
}

TEST_F(WebOpenTest, FailedLoginCancelsWithItsError) {
  UseWebAccount();
  // A text returned by the hook means failure and is shown as it stands. The account is needed
  // first, since without one no log-in is tried.
  WebOpenHooks().Login = [] { return std::string("Wrong password"); };
  EXPECT_EQ(WebOpenLoginForSave(false), "CANCEL");
  EXPECT_EQ(answerer->Last().text, "Wrong password");
}

TEST_F(WebOpenTest, CellarNameRules) {
  const struct {
    std::string name;
    std::string tidied;
    std::string message;
  } cases[] = {
      {"  www.My Cellar.clr ", "www.My Cellar.clr", ""},
      {"/home/ann/Cellars/www.Shop.clr", "/home/ann/Cellars/www.Shop.clr", ""},
      {"www.My.Cellar.clr", "", "You cannot have a decimal place (\".\") in your cellar filename"},
      {"/home/ann/Dropbox/www.Shop.clr", "", kWebSyncedFolderMessage},
      {"www.My-Cellar.clr", "",
       "Web Cellar names can only contain Alpha-numeric characters or Spaces."},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(WebOpenCheckCellarName(c.name), c.tidied) << c.name;
    // Checked for refusals only: an accepted name shows nothing, so the last text would not be its
    // own.
    if (!c.message.empty()) EXPECT_EQ(answerer->Last().text, c.message) << c.name;
  }
}

}  // namespace
