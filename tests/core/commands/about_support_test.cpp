/*
 * Tests how a version text is judged to be a beta, and how the support command mails the
 * configuration with its passwords taken out. The fixture writes a configuration with two password
 * lines and puts a small xdg-email script first on PATH. What the command hands to its mail
 * program then lands in mail.txt, and the tests read it back from there.
 */
#include "core/commands/about_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <cstdlib>
#include <string>

#include "core/storage/cellar_test_fixture.h"
#include "core/text/run_log.h"
#include "platform/atomic_file.h"
#include "platform/string_list.h"

namespace {

TEST(VersionIsBeta, OnlyTheWordWithItsCapital) {
  EXPECT_TRUE(VersionIsBeta("Vintrova 2027 Beta 3"));
  EXPECT_FALSE(VersionIsBeta("Vintrova 2027 beta 3"));
  EXPECT_FALSE(VersionIsBeta("Vintrova 2027"));
  EXPECT_FALSE(VersionIsBeta());
}

class SupportMailTest : public CellarTest {
 protected:
  void SetUp() override {
    CellarTest::SetUp();
    StartupDone();
    Ini().sIniFile = Home() + "Tapvel.ini";
    // The two password keys differ on purpose: one is the bare word, the other only ends in it,
    // and they sit in different sections.
    WriteBytes(Ini().sIniFile,
               "[Program]\r\nName=Vintrova\r\nPassword=PBKDF2-SHA256$abc\r\n"
               "[Cellar]\r\nWeb Cellar Account Password=xyz\r\nactive cellar=a.clr\r\n");
    // A mail program that writes down its arguments.
    const std::string bin = Home() + "bin";
    QDir().mkpath(QString::fromStdString(bin));
    WriteBytes(bin + "/xdg-email",
               "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$HOME/mail.txt\"\n");
    // A PATH search passes over a file without the execute bit, so a mail program installed on the
    // machine could start instead.
    ASSERT_EQ(::chmod((bin + "/xdg-email").c_str(), 0755), 0);
    // The environment belongs to the whole process, so the old value is kept for TearDown to put
    // back.
    m_path = std::getenv("PATH");
    ::setenv("PATH", (bin + ":" + m_path).c_str(), 1);
  }
  void TearDown() override {
    ::setenv("PATH", m_path.c_str(), 1);
    CellarTest::TearDown();
  }
  std::string m_path;
};

TEST_F(SupportMailTest, TheCopyForSupportHoldsNoPassword) {
  const std::string copy = SupportWriteConfigCopy();
  ASSERT_EQ(copy, Ini().TEMP_DIR + kSupportConfigCopyName);
  EXPECT_EQ(FileBytes(copy), "[Program]\r\nName=Vintrova\r\n[Cellar]\r\nactive cellar=a.clr\r\n");
  // The configuration itself is left as it was.
  EXPECT_NE(FileBytes(Ini().sIniFile).find("Password="), std::string::npos);
}

TEST_F(SupportMailTest, TheMailAttachesTheCopyAndNamesTheRealFiles) {
  OpenNewCellar({});
  SupportSendConfiguration();

  TStringList arguments;
  arguments.SetText(FileBytes(Home() + "mail.txt"));
  const std::string copy = Ini().TEMP_DIR + kSupportConfigCopyName;
  // An argument with line breaks fills several entries, so the closing arguments are counted from
  // the end of the list.
  ASSERT_GE(arguments.Count(), 7);
  EXPECT_EQ(arguments[2], kSupportSubject);
  EXPECT_EQ(arguments[arguments.Count() - 3], "--attach");
  EXPECT_EQ(arguments[arguments.Count() - 2], copy);
  EXPECT_EQ(arguments[arguments.Count() - 1], std::string("mailto:") + kSupportEmail);
  const std::string body = SupportMailBody(copy);
  EXPECT_NE(body.find("Run Log file:     " + LogFileName() + "\r\n"), std::string::npos);
  EXPECT_NE(body.find("Configuration file: " + Ini().sIniFile), std::string::npos);
  EXPECT_NE(body.find("Cellar log:  " + Ini().sIniCellarFolder + "Test Cellar.log"),
            std::string::npos);
}

TEST_F(SupportMailTest, AMissingConfigurationIsReportedAndNothingIsSent) {
  Ini().sIniFile = Home() + "missing.ini";
  SupportSendConfiguration();
  // Only the script creates mail.txt here, so an empty read means that no arguments reached it.
  EXPECT_EQ(FileBytes(Home() + "mail.txt"), "");
  // With a start position of 0, rfind returns 0 only if the text begins with these words.
  EXPECT_EQ(answerer->Last().text.rfind("Cannot read ", 0), 0U);
}

}  // namespace
