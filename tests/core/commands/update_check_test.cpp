/*
 * Runs the check for a newer program version against a loopback server and looks at what the user
 * is told. In the fixture tests a test sets pageStatus and page, runs the check on Url(), then
 * reads the texts that reached the scripted answerer. Whether a check speaks up depends on the
 * flags in the shared WebUpdateState(), so a test sets them before the call to stand for a check
 * the user asked for. The due date and the page's format are tested as plain functions, without
 * the server.
 */
#include "core/commands/update_check.h"

#include <gtest/gtest.h>

#include "core/commands/ini_startup.h"
#include "core/settings/ini_config.h"
#include "core/storage/web_test_fixture.h"
#include "core/text/message_boxes.h"

namespace {

struct DueCase {
  const char *lastChecked;
  bool beta;
  bool due;
};

TEST(WebUpdateDue, SevenDaysOneForABetaNeverFromTheFuture) {
  // Counted back from 14 Dec, 8 Dec is six days: too soon for a release, due for a beta. 7 Dec is
  // seven days and due for both. A date still ahead is not due even for a beta, while an
  // unreadable one counts as due.
  const DueCase cases[] = {
      {"8 Dec 2026", false, false}, {"8 Dec 2026", true, true},  {"7 Dec 2026", false, true},
      {"20 Dec 2026", true, false}, {"not a date", false, true},
  };
  for (const DueCase &c : cases)
    EXPECT_EQ(WebUpdateDue(c.lastChecked, "14 Dec 2026", c.beta), c.due) << c.lastChecked;
}

TEST(WebUpdateParseInfo, ReadsNameValueLines) {
  // The lines end in different ways on purpose: a carriage return before the line feed must not
  // stay in the version. Repeated notes lines add up, joined by a line break with none after the
  // last.
  const TWebUpdateInfo info = WebUpdateParseInfo(
      "version=202701150\r\nurl=https://download.vintrova.example/\nnotes=One\nnotes=Two\n");
  EXPECT_EQ(info.Version, "202701150");
  EXPECT_EQ(info.Url, "https://download.vintrova.example/");
  EXPECT_EQ(info.Notes, "One\r\nTwo");
}

class UpdateCheckTest : public WebTest {
 protected:
  void SetUp() override {
    WebTest::SetUp();
    StartupDone();
    // The handler reads pageStatus and page at each request, so a test may change them after SetUp
    // and between two checks.
    server.SetHandler("/latest_2027.htm", [this](const TLoopbackRequest &) {
      return TLoopbackReply{pageStatus, page};
    });
  }
  std::string Url() const { return server.BaseUrl() + "/latest_2027.htm"; }
  std::vector<std::string> Asked() const {
    std::vector<std::string> texts;
    for (const auto &asked : answerer->Asked()) texts.push_back(asked.text);
    return texts;
  }

  int pageStatus = 200;
  // The page names this very build unless a test says otherwise, so no newer version is found.
  std::string page = std::string("version=") + kIniProgramBuild + "\n";
};

TEST_F(UpdateCheckTest, TheLatestVersionIsReportedOnlyWhenTheUserAsked) {
  WebUpdateGetInfo(Url());  // the automatic check at start-up: quiet
  EXPECT_TRUE(Asked().empty());
  EXPECT_EQ(WebUpdateState().Status, "This is the latest version");
  WebUpdateState().Quiet = false;
  WebUpdateState().Automatic = false;
  WebUpdateGetInfo(Url());
  EXPECT_EQ(Asked(), std::vector<std::string>{"This is the latest version of Vintrova"});
}

TEST_F(UpdateCheckTest, ANewerVersionIsAnnouncedAndNothingIsDownloaded) {
  Ini().sIniDownloadFolderUrl = "https://download.vintrova.example/Downloads/2027/";
  page = "version=999999999\nurl=https://download.vintrova.example/new\nnotes=Faster racks\n";
  answerer->Answer(mrCancel);
  WebUpdateGetInfo(Url());
  ASSERT_EQ(Asked().size(), 1u);
  EXPECT_NE(Asked()[0].find("Faster racks"), std::string::npos);
  EXPECT_NE(Asked()[0].find("Press OK to open the download page."), std::string::npos);
  // The single request is the one for the version page; with the empty temp folder it shows that
  // nothing else was fetched.
  EXPECT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(FilesIn(Ini().TEMP_DIR), std::vector<std::string>{});
}

TEST_F(UpdateCheckTest, OnlyAnHttpsPageOfTheMakersHostIsOfferedAndTheNotesFitTheScreen) {
  Ini().sIniDownloadFolderUrl = "https://download.vintrova.example/Downloads/2027/";
  // In turn: the right host without https, https on another host, the right name placed before an
  // @ so that the real host is the one after it, and a local file.
  for (const char *refused :
       {"http://download.vintrova.example/new", "https://evil.example/new",
        "https://download.vintrova.example@evil.example/new", "file:///bin/sh"}) {
    page = std::string("version=999999999\nurl=") + refused + "\nnotes=Faster racks\n";
    WebUpdateGetInfo(Url());
    // The newer version is still announced, only without the offer. Texts of earlier rounds stay
    // in the list, so the last one is taken.
    EXPECT_EQ(Asked().back().find("Press OK to open the download page."), std::string::npos)
        << refused;
  }
  std::string notes;
  // At 21 characters or more a line, the notes pass 100,000 characters. The message must cut them
  // with "..." and still end up showing the sentence about OK.
  for (int i = 0; i < 5000; ++i) notes += "notes=A line of the notes " + std::to_string(i) + "\n";
  page = "version=999999999\nurl=https://download.vintrova.example/new\n" + notes;
  answerer->Answer(mrCancel);
  WebUpdateGetInfo(Url());
  EXPECT_LT(Asked().back().size(), 2000u);
  EXPECT_NE(Asked().back().find("..."), std::string::npos);
  EXPECT_NE(Asked().back().find("Press OK to open the download page."), std::string::npos);
}

TEST_F(UpdateCheckTest, AFailedCheckTellsOnlyTheUserWhoAskedIt) {
  pageStatus = 404;
  WebUpdateGetInfo(Url());
  EXPECT_TRUE(Asked().empty());
  EXPECT_EQ(WebUpdateState().Status, "Cannot download from the web");
  // Quiet is not touched here: clearing Automatic is enough for a failure to be told.
  WebUpdateState().Automatic = false;
  WebUpdateState().Status = "Checking for latest version";
  WebUpdateGetInfo(Url());
  ASSERT_EQ(Asked().size(), 1u);
  EXPECT_EQ(Asked()[0].rfind("Cannot connect to 127.0.0.1:", 0), 0u) << Asked()[0];
}

TEST_F(UpdateCheckTest, ASecondCheckWhileOneRunsIsRefused) {
  // Set by hand to stand for a running check; the refusal has to come before any request goes out.
  WebUpdateState().InProgress = true;
  WebUserCheckForUpdate();
  EXPECT_EQ(Asked(), std::vector<std::string>{"Version checking or update already in progress"});
  EXPECT_TRUE(server.Requests().empty());
}

struct SettingsReadCase {
  const char *lastChecked;
  bool quietAfter;  // the check at start-up still says nothing when it finds no newer version
  const char *checkedAfter;
};

TEST_F(UpdateCheckTest, ReadingTheSettingsEndsTheQuietWhenNoCheckIsDue) {
  InstallProgramHooks();
  Ini().sIniToday = "14 Dec 2026";
  const SettingsReadCase cases[] = {
      {"", false, "14 Dec 2026"},  // a first run: checked today
      {"12 Dec 2026", false, "12 Dec 2026"},
      {"1 Nov 2026", true, "1 Nov 2026"},  // due: the check at start-up runs quietly
  };
  for (const SettingsReadCase &c : cases) {
    // Quiet ended by one round would carry over and spoil the last case, which expects it to be
    // still on.
    ResetWebUpdateState();
    // No settings file yet: the read keeps the date set here.
    Ini().IniFileExisted = false;
    Ini().inisDateCheckedForUpdate = c.lastChecked;
    IniReadWriteIniFile(kIniReadTag, "", "test");
    EXPECT_EQ(WebUpdateState().Quiet, c.quietAfter) << c.lastChecked;
    EXPECT_EQ(Ini().inisDateCheckedForUpdate, c.checkedAfter);
  }
}

}  // namespace
