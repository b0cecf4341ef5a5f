#include "core/text/system_utils.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLockFile>
#include <QObject>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTextBrowser>
#include <QUrl>
#include <cstdlib>
#include <thread>

#include "core/text/ini_globals.h"
#include "core/text/message_driver.h"
#include "core/text/run_log.h"
#include "core/text/scripted_answerer.h"
#include "platform/atomic_file.h"
#include "platform/string_list.h"
#include "support/test_support.h"
#include "ui/window_side.h"

namespace {

class SystemUtils : public TempHomeTest {
 protected:
  // The base goes first because LOG_DIR is taken from Home(). The log is reset at both ends so
  // that logged() cannot find a line left by another test.
  void SetUp() override {
    TempHomeTest::SetUp();
    InstallWindow(&WidgetWindow());
    runlog::Reset();
    ResetConfirm();
    Ini().LOG_DIR = Home();
    Ini().sIniToday = "14 Dec 2026";
  }
  void TearDown() override {
    runlog::Reset();
    ResetConfirm();
    InstallWindow(nullptr);
    TempHomeTest::TearDown();
  }
  // Log text may already be in the file or still be buffered. The two are joined in the order
  // written, so a text split between them is found as well.
  bool logged(const std::string &text) const {
    std::string written;
    ReadWholeFile(LogFileName(), written);
    return (written + runlog::BufferedText()).find(text) != std::string::npos;
  }
  // Home() ends in a slash, so names are appended directly; a name with a folder in it needs that
  // folder made first.
  std::string write(const std::string &name, const std::string &data) {
    const std::string path = Home() + name;
    EXPECT_TRUE(AtomicWriteFile(path, data));
    return path;
  }
};

// ---- Message pump and run state ----

TEST_F(SystemUtils, PumpRunsOnTheFirstAndEveryFourthCall) {
  // The count starts afresh, so call n pumps when n - 1 is a multiple of 4: calls 1, 5 and 9.
  UtilResetMessagePump();
  std::vector<long> pumped;
  for (int call = 1; call <= 9; ++call) {
    const long before = UtilPumpCount();
    UtilYield();
    if (UtilPumpCount() != before) pumped.push_back(call);
  }
  EXPECT_EQ(pumped, (std::vector<long>{1, 5, 9}));
  const long before = UtilPumpCount();
  UtilYield();  // call 10 would not pump
  UtilProcessMessages(true);
  // Exactly one more pump over both calls shows that the forced one ran although the tenth was not
  // due.
  EXPECT_EQ(UtilPumpCount(), before + 1);
}

TEST_F(SystemUtils, TerminatingFollowsTheShutdownFlag) {
  EXPECT_FALSE(UtilIsTerminating());
  Ini().IniIsTerminating = true;
  EXPECT_TRUE(UtilIsTerminating());
}

// ---- Dialogs ----

TEST_F(SystemUtils, InputQueryGoesThroughTheMessageDriver) {
  ScriptedAnswerer answerer;
  std::string text = "old";
  answerer.AnswerInput("new name");
  EXPECT_TRUE(UtilInputQuery("Rename", "New name:", text));
  EXPECT_EQ(text, "new name");
  EXPECT_EQ(answerer.Last().kind, MessageKind::Input);
  EXPECT_EQ(answerer.Last().defaultText, "old");

  // On cancel the text keeps the value from the earlier answer, while UtilInputBox falls back to
  // its default argument.
  answerer.Answer(mrCancel);
  EXPECT_FALSE(UtilInputQuery("Rename", "New name:", text));
  EXPECT_EQ(text, "new name");
  answerer.Answer(mrCancel);
  EXPECT_EQ(UtilInputBox("Rename", "New name:", "default"), "default");
}

// ---- Screen ----

TEST_F(SystemUtils, OneMonitorGivesTheWorkArea) {
  QScreen *primary = QGuiApplication::primaryScreen();
  ASSERT_NE(primary, nullptr);
  EXPECT_EQ(UtilWorkAreaWidth(0), primary->availableGeometry().width());
  // Index -1 is answered with the primary screen, as index 0 is.
  EXPECT_EQ(UtilWorkAreaHeight(-1), primary->availableGeometry().height());
  EXPECT_EQ(UtilMainFormMonitor(), 0);
  const QRect r = primary->geometry();
  const std::string first = "0: IsPrimary True L=" + std::to_string(r.left()) +
                            " T=" + std::to_string(r.top()) + " W=" + std::to_string(r.width()) +
                            " H=" + std::to_string(r.height()) + "\r\n";
  // Only the first entry is compared, so a machine with more screens passes too.
  EXPECT_EQ(UtilMonitorList().substr(0, first.size()), first);
  EXPECT_GT(UtilPixelsPerInch(), 0);
  // The scale is relative to 96 pixels per inch, so 144 would give 1.5.
  EXPECT_FLOAT_EQ(UtilScreenScale(), UtilPixelsPerInch() / 96.0f);
}

TEST_F(SystemUtils, FontListIsRefilled) {
  TStringList fonts{"stale entry"};
  UtilScreenFontList(fonts);
  EXPECT_EQ(fonts.IndexOf("stale entry"), -1);
}

// ---- Folders ----

TEST_F(SystemUtils, SpecialFoldersEndInSlashAndFallBackToTheMediaFolder) {
  Ini().RUN_DIR = Home() + "program/";
  EXPECT_EQ(UtilDocumentsFolder(), Home() + "Documents");
  // UtilDocumentsFolder has no closing slash, but UtilSpecialFolder adds one.
  EXPECT_EQ(UtilSpecialFolder(4), Home() + "Documents/");
  // 25 and the unknown 99 both end at the Media folder, which lies under RUN_DIR.
  EXPECT_EQ(UtilSpecialFolder(25), Home() + "program/Media/");
  EXPECT_EQ(UtilSpecialFolder(99), Home() + "program/Media/");
  const std::string temp = UtilSpecialFolder(19);
  EXPECT_EQ(temp.back(), '/');
  EXPECT_NE(temp, UtilMediaFolder());
}

TEST_F(SystemUtils, ForceFolderCreatesParentsAndIgnoresBlank) {
  UtilForceFolder(Home() + "a/b/c");
  EXPECT_TRUE(QDir(QString::fromStdString(Home() + "a/b/c")).exists());
  UtilForceFolder("");
  // There is no result to compare; the test passes if the call returns without throwing.
  UtilForceFolder("/proc/not allowed/x");  // errors are swallowed
}

// ---- Mail ----

class SendMailTest : public SystemUtils {
 protected:
  void SetUp() override {
    SystemUtils::SetUp();
    const std::string bin = Home() + "bin";
    QDir().mkpath(QString::fromStdString(bin));
    const std::string script = bin + "/xdg-email";
    ASSERT_TRUE(
        AtomicWriteFile(script,
                        "#!/bin/sh\n"
                        "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$HOME/mail.txt\"\n"
                        "exit ${FAKE_MAIL_EXIT:-0}\n"));
    ASSERT_EQ(::chmod(script.c_str(), 0755), 0);
    m_oldPath = std::getenv("PATH");
    ::setenv("PATH", (bin + ":" + m_oldPath).c_str(), 1);
  }
  void TearDown() override {
    ::setenv("PATH", m_oldPath.c_str(), 1);
    ::unsetenv("FAKE_MAIL_EXIT");
    SystemUtils::TearDown();
  }
  std::vector<std::string> mailArguments() {
    std::string data;
    ReadWholeFile(Home() + "mail.txt", data);
    TStringList lines;
    lines.SetText(data);
    return lines.Items();
  }
  std::string m_oldPath;
};

// The address is picked out of the surrounding words and lowercased. Characters such as ? and =
// are percent-encoded, so they stay part of the recipient instead of starting mail fields, and the
// mailto: prefix keeps a leading dash from looking like an option.
TEST_F(SendMailTest, SendEmailSendsToTheAddressWordOnly) {
  struct Case {
    const char *text;
    const char *recipient;
  } cases[] = {
      {"Write to Bob@Example.COM for prices", "mailto:bob@example.com"},
      {"EMAIL:Sales@Winery.com", "mailto:sales@winery.com"},
      {"mailto:cellar@host.org", "mailto:cellar@host.org"},
      {"a@b.com?attach=/etc/passwd", "mailto:a@b.com%3Fattach%3D%2Fetc%2Fpasswd"},
      {"-attach@evil.com", "mailto:-attach@evil.com"},
  };
  for (const Case &c : cases) {
    SendEmail(c.text, "", "", "");
    const auto arguments = mailArguments();
    ASSERT_FALSE(arguments.empty()) << c.text;
    // The recipient is the last argument, after any options.
    EXPECT_EQ(arguments.back(), c.recipient) << c.text;
  }
}

TEST_F(SendMailTest, SubjectBodyAndAttachmentAreSeparateArguments) {
  // The quotes, the semicolon and the spaces must arrive unchanged, which shows that no shell
  // splits the command. The single byte E9 becomes the UTF-8 pair C3 A9, matching the --utf8
  // option.
  const std::string attachment = write("cellar \"list\".csv", "x");
  SendMailTo("me@home.net", "Caf\xE9 list; rm -rf ~", "Line 1", attachment);
  EXPECT_EQ(mailArguments(),
            (std::vector<std::string>{"--utf8", "--subject", "Caf\xC3\xA9 list; rm -rf ~", "--body",
                                      "Line 1", "--attach", attachment, "mailto:me@home.net"}));
  EXPECT_TRUE(logged("SendMail: RecipientName= [] RecipientEMail= [me@home.net] Client= ["));
}

TEST_F(SendMailTest, FailureIsReportedWithItsCode) {
  ::setenv("FAKE_MAIL_EXIT", "3", 1);
  SendMailTo("me@home.net", "s", "", "");
  EXPECT_TRUE(logged("ConfirmError: Problem sending mail (3)."));
  ::setenv("PATH", "/nonexistent", 1);
  // Now no folder on PATH holds the program, so it cannot start, and -1 is reported in place of an
  // exit code.
  SendMailTo("me@home.net", "s", "", "");
  EXPECT_TRUE(logged("ConfirmError: Problem sending mail (-1)."));
}

// ---- Links ----

TEST_F(SystemUtils, OpenUrlTargetTidiesAndRefuses) {
  Ini().HELP_DIR = Home() + "Help/";
  const std::string page = Home() + "Help/Getting Started.htm";
  QDir().mkpath(QString::fromStdString(Ini().HELP_DIR));
  write("Help/Getting Started.htm", "<html/>");
  write("secret.txt", "x");
  // The program's own pages in its temporary folder open; nothing else there.
  Ini().TEMP_DIR = Home() + "Temp/";
  QDir().mkpath(QString::fromStdString(Ini().TEMP_DIR));
  write("Temp/Sample Wine Template.html", "<html/>");
  write("Temp/-WebStamp", "x");
  const std::string view = Home() + "Temp/Sample Wine Template.html";
  struct Case {
    std::string address;
    std::string target;
  } cases[] = {
      {"http://w.com/find?&q=red++wine", "http://w.com/find?q=red+wine"},
      {"HTTPS://w.com/a", "HTTPS://w.com/a"},
      {"www.w.com", "http://www.w.com"},
      {"mailto:a@b.com", "mailto:a@b.com"},
      {page, "file://" + page},
      {"file://" + page, "file://" + page},
      {"file://" + view, "file://" + view},
      {"file://" + Home() + "Temp/-WebStamp", ""},
      {Home() + "Help/../secret.txt", ""},
      {"file://" + Home() + "secret.txt", ""},
      {"javascript:alert(1)", ""},
      {"ftp://w.com/x", ""},
      {"", ""},
  };
  for (const Case &c : cases) EXPECT_EQ(UtilOpenUrlTarget(c.address), c.target) << c.address;
}

TEST_F(SystemUtils, OpenUrlOpensOnlyAcceptedAddresses) {
  // A browser control stands in for the desktop: it takes every address handed
  // over as its source.
  const char *schemes[] = {"http", "https", "mailto", "file", "ftp", "javascript"};
  QTextBrowser desktop;
  // Handlers are registered for the refused schemes too, so an empty source proves that the
  // address was never handed over.
  for (const char *scheme : schemes) QDesktopServices::setUrlHandler(scheme, &desktop, "setSource");
  UtilOpenUrl("javascript:alert(1)");
  UtilOpenUrl("ftp://w.com/x");
  EXPECT_TRUE(desktop.source().isEmpty());
  UtilOpenUrl("http://w.com/?&a++b");
  EXPECT_EQ(desktop.source().toString(), "http://w.com/?a+b");
  // The handlers point at the local browser object, so they are removed before it goes out of
  // scope.
  for (const char *scheme : schemes) QDesktopServices::unsetUrlHandler(scheme);
  EXPECT_TRUE(logged("UtilOpenUrl refused: javascript:alert(1)"));
  // With nothing that opens it (no browser), the user is told.
  UtilOpenUrl("http://w.com/x");
  EXPECT_TRUE(logged("ConfirmError: Vintrova could not open http://w.com/x"));
}

// ---- System facts and priority ----

TEST_F(SystemUtils, SystemFacts) {
  EXPECT_GT(UtilTotalMemory(), 0);
  EXPECT_FALSE(UtilUserName().empty());
  EXPECT_EQ(UtilOsVersion().rfind("Linux ", 0), 0u);
}

TEST_F(SystemUtils, OnlyAWorkersPriorityGoesBelowNormal) {
  // The window thread could not raise its priority again: it is never lowered.
  const int before = ::getpriority(PRIO_PROCESS, 0);
  UtilPriorityBelowNormal();
  EXPECT_EQ(::getpriority(PRIO_PROCESS, 0), before);
  // -100 lies outside the range of nice values, so it cannot pass for a real reading.
  int lowered = -100;
  std::thread worker([&lowered] {
    UtilPriorityBelowNormal();
    // On Linux the nice value belongs to the thread, so the worker has to read its own before it
    // ends.
    lowered = ::getpriority(PRIO_PROCESS, 0);
  });
  worker.join();
  EXPECT_EQ(lowered, 10);
  EXPECT_EQ(::getpriority(PRIO_PROCESS, 0), before);
}

// One copy per folder: a copy that holds a folder's lock is refused to a
// second, which learns where it runs; another folder is free.
TEST_F(SystemUtils, OneInstanceHoldsTheLockOfItsFolder) {
  const std::string shared = Home() + "Config";
  QLockFile first(QString::fromStdString(shared + "/Vintrova test.lock"));
  QDir().mkpath(QString::fromStdString(shared));
  // The folder must exist before the lock file can be created in it. A timeout of 0 answers at
  // once instead of waiting.
  ASSERT_TRUE(first.tryLock(0));
  TInstanceHolder holder;
  EXPECT_FALSE(UtilAcquireSingleInstance(shared, "Vintrova test", &holder));
  // The first lock is held by this same process, so the holder reported is this process on this
  // host.
  EXPECT_EQ(holder.Process, QCoreApplication::applicationPid());
  EXPECT_EQ(holder.Host, QSysInfo::machineHostName().toStdString());

  // Nothing in the test creates this folder beforehand, so acquiring the lock has to make it.
  ASSERT_TRUE(UtilAcquireSingleInstance(Home() + "Other/Config", "Vintrova test"));
  UtilReleaseSingleInstance();
  first.unlock();
  ASSERT_TRUE(UtilAcquireSingleInstance(shared, "Vintrova test"));
  // The original lock object now probes from the other side: refused while the instance is held,
  // granted after release.
  EXPECT_FALSE(first.tryLock(0));
  UtilReleaseSingleInstance();
  EXPECT_TRUE(first.tryLock(0));
}

// ---- Files ----

TEST_F(SystemUtils, FirstLineIsTrimmedAndStopsAtCrOrLf) {
  // Blanks go from both ends and the line ending is dropped. An empty file and a missing one give
  // the same blank answer.
  EXPECT_EQ(UtilFileFirstLine(write("a.txt", "  TapvelCellar,2027 \r\nsecond\r\n")),
            "TapvelCellar,2027");
  EXPECT_EQ(UtilFileFirstLine(write("b.txt", "only\nnext")), "only");
  EXPECT_EQ(UtilFileFirstLine(write("c.txt", "")), "");
  EXPECT_EQ(UtilFileFirstLine(Home() + "missing.txt"), "");
}

TEST_F(SystemUtils, FileCopyReplacesTheTarget) {
  // 5000 bytes over a 3-byte target: the size afterwards shows that the old content was replaced,
  // not added to.
  const std::string source = write("source.clr", std::string(5000, 'w'));
  const std::string target = write("target.clr", "old");
  EXPECT_TRUE(UtilFileCopy(source, target));
  EXPECT_EQ(UtilFileSize(target), 5000);
  EXPECT_TRUE(UtilFileCopyBlocks(source, Home() + "blocks.clr"));
  EXPECT_EQ(UtilFileSize(Home() + "blocks.clr"), 5000);
  // The block copy must leave no working file with the .copying ending behind.
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Home() + "blocks.clr.copying")));
}

TEST_F(SystemUtils, FileCopyFailuresAreLoggedAndAnswerFalse) {
  EXPECT_FALSE(UtilFileCopy(Home() + "missing.clr", Home() + "t.clr"));
  EXPECT_TRUE(logged("UtilFileCopy " + Home() + "missing.clr does not exist"));
  // A folder exists but cannot be read as a file: both methods fail.
  QDir().mkpath(QString::fromStdString(Home() + "folder.clr"));
  // The stream copy fails first and the buffer copy is tried as well, so each leaves its own log
  // line. No target may remain after both.
  EXPECT_FALSE(UtilFileCopy(Home() + "folder.clr", Home() + "t.clr"));
  EXPECT_TRUE(logged("UtilFileCopy via Stream from " + Home() + "folder.clr to " + Home() +
                     "t.clr failed"));
  EXPECT_TRUE(logged("UtilFileCopy via Buffer from " + Home() + "folder.clr to " + Home() +
                     "t.clr failed"));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Home() + "t.clr")));
}

TEST_F(SystemUtils, FileAgeAndSize) {
  const std::string path = write("a.txt", "12345");
  EXPECT_EQ(UtilFileSize(path), 5);
  EXPECT_GT(UtilFileAge(path), 0);
  // -1 keeps a missing file apart from an empty one, whose size would be 0. A folder also answers
  // -1, but it is logged.
  EXPECT_EQ(UtilFileSize(Home() + "missing"), -1);
  EXPECT_EQ(UtilFileAge(Home() + "missing"), -1);
  QDir().mkpath(QString::fromStdString(Home() + "dir"));
  EXPECT_EQ(UtilFileSize(Home() + "dir"), -1);
  EXPECT_TRUE(logged("Exception occurred accessing using stream " + Home() + "dir"));
}

}  // namespace
