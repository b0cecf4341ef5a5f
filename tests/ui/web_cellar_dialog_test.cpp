/*
 * Runs the web-cellar dialog, the wait window and the web commands behind them against a loopback
 * server that the fixture owns. A test first gives the server its files, replies or faults. What
 * the user does is queued with WhenShown or WhenTrue ahead of the call that blocks, and the
 * results are read from the widgets, the answered messages and the commands the server received.
 * The wait window's tests call the timer handler by hand.
 */
#include "ui/web_cellar_dialog.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <algorithm>

#include "core/commands/scheduler.h"
#include "core/commands/web_open.h"
#include "core/storage/cellar_file.h"
#include "core/storage/web_commands.h"
#include "core/storage/web_progress.h"
#include "core/storage/web_test_fixture.h"
#include "main_window_fixture.h"
#include "ui/web_progress_dialog.h"
#include "when_shown.h"

namespace {

// The web-cellar dialog and the wait window on the running main window,
// talking to a loopback server.
class WebCellarDialogTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    Ini().LOG_DIR = Home() + "Log/";
    QDir().mkpath(QString::fromStdString(Ini().LOG_DIR));
    PointWebAt(server);
  }
  void TearDown() override {
    // The worker stops before the server's error list is read, so no request still under way can
    // add to it afterwards. The check makes a protocol error fail whichever test caused it.
    WebStopWebThread(true);
    EXPECT_EQ(server.ProtocolErrors(), std::vector<std::string>{});
    MainWindowTest::TearDown();
  }

  // The bytes of an empty cellar, as the server keeps a web cellar.
  std::string EmptyCellarBytes() {
    const std::string path = Home() + "empty.clr";
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile in
    // a function that returns a string.
    EXPECT_TRUE(IOCellarCreateEmptyCellar(path));
    return FileBytes(path);
  }

  // Copies the texts out, so a test can compare them after the dialog has closed.
  static QStringList Listed(const TDlgOpenWebCellar &dialog) {
    QStringList names;
    for (int i = 0; i < dialog.ListboxWebCellars->count(); ++i)
      names << dialog.ListboxWebCellars->item(i)->text();
    return names;
  }

  TLoopbackServer server;
};

TEST_F(WebCellarDialogTest, ListsNamesChecksAndAddresses) {
  Show();
  // Put in as beta then alpha but expected as alpha then beta; alpha.log must not appear as a
  // cellar.
  server.PutFile("beta.clr", EmptyCellarBytes());
  server.PutFile("alpha.clr", EmptyCellarBytes());
  server.PutFile("alpha.log", "Cellar Log\r\nDate,Wine\r\n");
  QStringList listed;
  std::vector<std::string> messages;
  // The action may capture locals by reference because WebOpenDlg returns only once the dialog is
  // closed.
  WhenShown<TDlgOpenWebCellar>([&](TDlgOpenWebCellar *dialog) {
    listed = Listed(*dialog);
    EXPECT_EQ(dialog->EditWebUsername->text().toStdString(), kWebAccount);
    EXPECT_EQ(dialog->EditWebPassword->echoMode(), QLineEdit::Password);
    // Names: a "." and a hyphen are refused, each with its own message.
    for (const char *name : {"My.Cellar", "My-Cellar"}) {
      dialog->EditWebCellar->setText(name);
      dialog->BtnNewWebCellar->click();
      messages.push_back(answerer->Last().text);
    }
    // A new address needs an "@" and a "." anywhere.
    answerer->AnswerInput("a@b");
    dialog->ButtonWebUpdateEmail->click();
    messages.push_back(answerer->Last().text);
    answerer->AnswerInput("a.b@c");
    dialog->ButtonWebUpdateEmail->click();
    EXPECT_EQ(dialog->EditWebEmail->text(), "a.b@c");
  });
  // WhenShown closes the dialog by rejecting it, so no cellar was opened.
  EXPECT_FALSE(WebOpenDlg());
  // The count the server puts first is no cellar.
  EXPECT_EQ(listed, (QStringList{"www.alpha", "www.beta"}));
  EXPECT_EQ(messages, (std::vector<std::string>{
                          "You cannot have a decimal place (\".\") in your cellar filename",
                          "Web Cellar names can only contain Alpha-numeric characters or Spaces.",
                          "Please enter a valid email address"}));
  EXPECT_EQ(Ini().inisWebCellarAccountName, "a.b@c");
  EXPECT_EQ(server.Commands().back(), "NEWEMAIL");
  // The password must not reach the run log.
  EXPECT_EQ(RunLog().find(kWebPassword), std::string::npos);
}

TEST_F(WebCellarDialogTest, ServerNamesThatAreNoFileNamesAreLeftOut) {
  Show();
  server.SetHandler("DIR", [](const TLoopbackRequest &) {
    return TLoopbackReply{200, "0,,,,,3;good;old/../../x;" + std::string(250, 'y')};
  });
  QStringList listed;
  std::string refusal;
  WhenShown<TDlgOpenWebCellar>([&](TDlgOpenWebCellar *dialog) {
    listed = Listed(*dialog);
    // A name typed in is held to the same rule.
    dialog->EditWebCellar->setText("old/../../x");
    dialog->BtnOpen->click();
    refusal = answerer->Last().text;
  });
  WebOpenDlg();
  EXPECT_EQ(listed, QStringList{"www.good"});
  EXPECT_EQ(refusal, "Sorry, a web cellar of that name cannot be kept on this computer.");
  EXPECT_TRUE(Logged("the server listed a name that is left out: old/../../x"));
  // The typed name was refused before any request for it went out.
  EXPECT_EQ(server.Commands(), std::vector<std::string>{"DIR"});
}

TEST_F(WebCellarDialogTest, WhileARequestWaitsOnlyTheProgressWindowsCancelTakesInput) {
  Show();
  const std::string path = Ini().sIniCellarFolder + "www.Shop.clr";
  WriteBytes(path, "wine\r\n");
  ASSERT_EQ(TResponse(WebImmediateLogin()).sStatus(), "0");
  // SYNC gets no reply, so the command below can end here only through Cancel.
  server.AddFault(TLoopbackFault::Of(TLoopbackFault::Kind::Silent, "SYNC"));
  QLineEdit *typedInto = form->findChild<QLineEdit *>();
  ASSERT_NE(typedInto, nullptr);
  typedInto->clear();
  // The user types and cancels once the request waits at the server.
  const auto syncSent = [this] {
    // One copy is searched, so begin and end belong to the same vector.
    const std::vector<std::string> sent = server.Commands();
    return std::find(sent.begin(), sent.end(), "SYNC") != sent.end();
  };
  // Set up before WebImmediateCommand, which does not return while the request waits.
  const auto cancel = WhenTrue(syncSent, [&] {
    QTest::keyClicks(typedInto, "abc");
    TfWebUploadDialog *progress = WebProgressDialog();
    // Shown by hand, as the window otherwise appears on a timer tick.
    progress->show();
    QTest::mouseClick(progress->ButtonCancel, Qt::LeftButton);
  });
  const std::string reply = WebImmediateCommand("AspxSYNC", path, "www.Shop.clr");
  EXPECT_NE(reply.find("cancelled by the user"), std::string::npos) << reply;
  // The keys were sent straight to the main window's field, yet none may arrive while the request
  // waits.
  EXPECT_EQ(typedInto->text(), "");
}

TEST_F(WebCellarDialogTest, NewAccountEntriesAreChecked) {
  // The rows also show which message wins. "abcde" has five characters where six are needed. "abc
  // def" contains a blank, but the differing repeat is what gets reported. " abcdef " differs from
  // its password only by outer blanks and gets the message about characters. An empty message
  // means the entries are accepted.
  const struct {
    const char *email, *password, *repeat, *message;
  } cases[] = {
      {"a.b@c", "abcde", "abcde",
       "You must enter a password of at least 6 characters for your Web Cellar Account"},
      {"a.b@c", "abc def", "abc  def", "Your repeated password does not match"},
      {"a.b@c", "abcdef", " abcdef ",
       "Your password must contain only alpha-numeric characters. (a-z, A-Z or 0-9)"},
      {"a@b", "abcdef", "abcdef", "Please enter a valid email address"},
      {"a.b@c", "abc123", "abc123", ""},
  };
  for (const auto &c : cases)
    EXPECT_EQ(DoWebNewAccountCheck(c.email, c.password, c.repeat), c.message) << c.repeat;
}

TEST_F(WebCellarDialogTest, OpeningAWebCellarFromTheDialogEndsHoldingTheLock) {
  Show();
  server.PutFile("alpha.clr", EmptyCellarBytes());
  server.PutFile("alpha.log", "Cellar Log\r\nDate,Wine\r\n");
  WhenShown<TDlgOpenWebCellar>([](TDlgOpenWebCellar *dialog) {
    dialog->EditWebCellar->setText("alpha");
    dialog->BtnOpen->click();
  });
  WebOpenDlg();
  const std::string path = Ini().sIniCellarFolder + "www.alpha.clr";
  EXPECT_EQ(CellarStore().sCellarFileName, path);
  // Holding the lock and being able to write go together: the cellar is not read-only and the
  // server names this user as the holder.
  EXPECT_FALSE(IOCellarIsReadOnly());
  EXPECT_EQ(server.LockHolder("alpha.clr"), "Nick");
  EXPECT_EQ(FileBytes(path), *server.File("alpha.clr"));
}

TEST_F(WebCellarDialogTest, WaitWindowShowsOnTheNextTickAndHidesSevenTicksAfterTheQueueEmpties) {
  Show();
  ResetWebProgress();
  WebProgressBegin();
  ASSERT_NE(WebProgressDialog(), nullptr);
  EXPECT_FALSE(WebProgressDialog()->isVisible());
  // Calling the handler directly makes the count of ticks exact, with no real time to wait for.
  DoMainTimer0p5SecTimer();
  EXPECT_TRUE(WebProgressDialog()->isVisible());
  // The queue step finds the queue empty: no longer wanted.
  WebAlwaysDoWebThreadTick(false);
  // With a limit of seven, ticks 1 to 6 leave the window up and the call after the loop is the
  // seventh, which hides it.
  for (int tick = 1; tick < kWebProgressHideTicks; ++tick) {
    DoMainTimer0p5SecTimer();
    EXPECT_TRUE(WebProgressDialog()->isVisible()) << tick;
  }
  DoMainTimer0p5SecTimer();
  EXPECT_FALSE(WebProgressDialog()->isVisible());
}

TEST_F(WebCellarDialogTest, WaitWindowStaysHiddenWhileTheWorkerSyncs) {
  Show();
  ResetWebProgress();
  const std::string path = Ini().sIniCellarFolder + "www.Shop.clr";
  WriteBytes(path, "wine\r\n");
  server.PutFile("shop.clr", "wine\r\n");
  server.AddFault(TLoopbackFault::Of(TLoopbackFault::Kind::Hold, "SYNC"));
  WebQueueCommand("AspxSYNC", path, "");
  WebStartThread();
  // Without this wait the check below could run before the worker has sent its command, and would
  // then prove nothing.
  ASSERT_TRUE(WaitUntil([this] { return server.HeldCount() == 1; }));
  // Wanted, but the worker's command runs: no window.
  WebProgressBegin();
  DoMainTimer0p5SecTimer();
  EXPECT_FALSE(WebProgressDialog()->isVisible());
  // The held reply has to go out first, or the queue would never empty.
  server.ReleaseHeld();
  ASSERT_TRUE(WaitUntil([] { return WebQueueIsEmpty(); }));
}

}  // namespace
