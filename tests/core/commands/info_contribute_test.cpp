/*
 * Runs the wine-name contribution against a loopback web server, checking when it is due, how its
 * text is escaped, and what it leaves behind in the open cellar and the settings. The fixture's
 * handler records the Text field of a request and answers with a status and reply that a test can
 * change between sends. Tests then compare the recorded posts with the contributed date in the
 * wine records, the returned outcome or the message shown. Several tests depend on call order,
 * since a successful send marks the wines and leaves nothing for the next one.
 */
#include "core/commands/info_contribute.h"

#include <gtest/gtest.h>

#include "core/commands/page_entry.h"
#include "core/commands/pref_options.h"
#include "core/model/cellar_field_access.h"
#include "core/storage/web_test_fixture.h"
#include "core/text/hub.h"
#include "core/text/main_progress.h"
#include "core/text/message_boxes.h"
#include "core/text/message_driver.h"
#include "core/text/message_table.h"

namespace {

class ContributionTest : public WebTest {
 protected:
  void SetUp() override {
    WebTest::SetUp();
    Ini().sIniToday = "14 Dec 2026";
    // The text is recorded before the status is returned, so a post answered with 500 still counts
    // in sent. The reply members are read at request time, which lets a test change them between
    // two sends.
    server.SetHandler("/cmd/vtv_send_info.aspx", [this](const TLoopbackRequest &request) {
      sent.push_back(request.Field("Text"));
      return TLoopbackReply{infoStatus, infoReply};
    });
  }
  // Record numbers start at 1. A blank result means the wine has not been marked as contributed.
  static std::string Contributed(int n) {
    TCellar record;
    IOCellarReadRecord({}, record, n);
    return CellarGetField(record, xID2005Contributed, 0);
  }

  std::vector<std::string> sent;
  int infoStatus = 200;
  std::string infoReply = "0,,,,,Thank you";
};

struct DueCase {
  const char *lastChecked;
  bool due;
};

TEST_F(ContributionTest, DueAfter120DaysOrWhenTheDateIsOdd) {
  // Counted to 14 Dec 2026, 15 Aug is 121 days back and due, while 16 Aug is exactly 120 and not
  // yet due. A date in the future or one that cannot be read counts as due.
  const DueCase cases[] = {
      {"15 Aug 2026", true}, {"16 Aug 2026", false}, {"1 Jan 2027", true}, {"someday", true}};
  for (const DueCase &c : cases)
    EXPECT_EQ(MainInfoContributeDue(c.lastChecked, "14 Dec 2026"), c.due) << c.lastChecked;
}

TEST_F(ContributionTest, TheTextEscapesWhatAQueryStringCannotCarry) {
  const std::string text = MainInfoContributeText(TStringList{"AU,\"Smith, Jones\",a=b?,[br]"});
  EXPECT_NE(text.find("Smith{c} Jones"), std::string::npos) << text;
  EXPECT_NE(text.find("a{eq}b{q}"), std::string::npos) << text;
  for (char c : {',', '=', '?', '&', '\r', '\n'}) EXPECT_EQ(text.find(c), std::string::npos) << c;
  // Searching backwards from position 0 can match only at the start, so this checks that the text
  // begins with the heading line.
  EXPECT_EQ(text.rfind("{br}{br}Country{c}Winery", 0), 0u) << text;
}

TEST_F(ContributionTest, WinesAreMarkedOnlyWhenTheirListWasTaken) {
  OpenNewCellar({Wine("Smith, Jones", "Red", "Merlot"), Wine("Acme", "White", "Riesling")});
  Ini().inisContributeWineNames = "Y";
  // A post that failed marks nothing, and says why.
  infoStatus = 500;
  TContribution outcome = MainInfoContributeSend(false);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_NE(sent[0].find("Smith{c} Jones"), std::string::npos);
  EXPECT_EQ(Contributed(1), "");
  EXPECT_EQ(outcome.Sent, 0);
  EXPECT_NE(outcome.Failure.find("500"), std::string::npos) << outcome.Failure;

  // The information page's reply says nothing more than that it took them.
  infoStatus = 200;
  infoReply = "OK";
  outcome = MainInfoContributeSend(false);
  EXPECT_EQ(outcome.Sent, 2);
  EXPECT_EQ(Contributed(1), "14 Dec 2026");
  EXPECT_EQ(Contributed(2), "14 Dec 2026");
  // Nothing new: nothing sent, and nothing to thank for.
  outcome = MainInfoContributeSend(false);
  // The count stays at 2, one failed post and one successful, because both wines now carry the
  // date.
  EXPECT_EQ(sent.size(), 2u);
  EXPECT_EQ(outcome.Sent, 0);
  EXPECT_EQ(outcome.Failure, "");
}

TEST_F(ContributionTest, SendWineNamesNowThanksOnlyForWhatWasSent) {
  StartupDone();
  OpenNewCellar({Wine("Acme", "White", "Riesling")});
  Ini().inisContributeWineNames = "Y";
  infoStatus = 500;
  PrefSendWineNamesNow();
  EXPECT_NE(answerer->Last().text.find("The wine names could not be sent"), std::string::npos)
      << answerer->Last().text;
  infoStatus = 200;
  // The failed attempt left the wine unmarked, so it is still there to send; this success is what
  // makes the third call find nothing new.
  PrefSendWineNamesNow();
  EXPECT_EQ(answerer->Last().text, ConfirmPromptText(47));
  PrefSendWineNamesNow();
  EXPECT_EQ(answerer->Last().text, "There are no new wine names in the open cellar to send.");
}

TEST_F(ContributionTest, TheScanOfTheCellarShowsItsProgress) {
  Hub().MainFormExists = true;
  Hub().MainSchedulerAllowed = true;
  OpenNewCellar({Wine("Acme", "White", "Riesling"), Wine("Brix", "Red", "Merlot")});
  Ini().inisContributeWineNames = "Y";
  MainInfoContributeSend(false);
  const TConfirm &bar = Confirm();
  EXPECT_EQ(MainProgressJob(), kProgressJobContribution);
  EXPECT_EQ(bar.progressHint, "Checking");
  EXPECT_EQ(bar.maximum, 2);
  EXPECT_EQ(bar.position, 2);
  EXPECT_EQ(bar.progressCaption, "");  // ended before the list was sent
  EXPECT_EQ(sent.size(), 1u);
}

TEST_F(ContributionTest, TheFirstAutomaticContributionAsksFirst) {
  OpenNewCellar({Wine("Acme", "White", "Riesling")});
  Ini().inisDateCheckedForContribute = "15 Aug 2026";
  answerer->Answer(mrNo);
  MainInfoContribute();
  EXPECT_EQ(answerer->Asked().size(), 1u);
  EXPECT_EQ(Ini().inisContributeWineNames, "N");
  // Declining also stores today's date, which starts a new 120-day wait.
  EXPECT_EQ(Ini().inisDateCheckedForContribute, "14 Dec 2026");
  EXPECT_TRUE(sent.empty());

  // Not due again before 120 days; asked never again.
  Ini().inisContributeWineNames.clear();
  MainInfoContribute();
  EXPECT_EQ(answerer->Asked().size(), 1u);
  // Setting the date back to 121 days makes it due again, and Yes sends the list within the same
  // call.
  Ini().inisDateCheckedForContribute = "15 Aug 2026";
  answerer->Answer(mrYes);
  MainInfoContribute();
  EXPECT_EQ(Ini().inisContributeWineNames, "Y");
  EXPECT_EQ(sent.size(), 1u);
}

}  // namespace
