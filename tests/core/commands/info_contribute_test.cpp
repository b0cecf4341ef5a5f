#include "core/commands/info_contribute.h"

#include <gtest/gtest.h>

#include "core/commands/page_entry.h"
#include "core/model/cellar_field_access.h"
#include "core/storage/web_test_fixture.h"
#include "core/text/hub.h"
#include "core/text/main_progress.h"
#include "core/text/message_boxes.h"
#include "core/text/message_driver.h"

namespace {

class ContributionTest : public WebTest {
 protected:
  void SetUp() override {
    WebTest::SetUp();
    Ini().sIniToday = "14 Dec 2026";
    server.SetHandler("/cmd/vtv_send_info.aspx", [this](const TLoopbackRequest &request) {
      sent.push_back(request.Field("Text"));
      return TLoopbackReply{infoStatus, infoReply};
    });
  }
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
  EXPECT_EQ(text.rfind("{br}{br}Country{c}Winery", 0), 0u) << text;
}

TEST_F(ContributionTest, WinesAreMarkedOnlyWhenTheirListWasTaken) {
  OpenNewCellar({Wine("Smith, Jones", "Red", "Merlot"), Wine("Acme", "White", "Riesling")});
  Ini().inisContributeWineNames = "Y";
  infoReply = "98,,,,,Cannot Connect";
  MainInfoContributeSend(false);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_NE(sent[0].find("Smith{c} Jones"), std::string::npos);
  EXPECT_EQ(Contributed(1), "");

  infoReply = "0,,,,,Thank you";
  MainInfoContributeSend(false);
  EXPECT_EQ(Contributed(1), "14 Dec 2026");
  EXPECT_EQ(Contributed(2), "14 Dec 2026");
  // Nothing new: nothing sent.
  MainInfoContributeSend(false);
  EXPECT_EQ(sent.size(), 2u);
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
  EXPECT_EQ(Ini().inisDateCheckedForContribute, "14 Dec 2026");
  EXPECT_TRUE(sent.empty());

  // Not due again before 120 days; asked never again.
  Ini().inisContributeWineNames.clear();
  MainInfoContribute();
  EXPECT_EQ(answerer->Asked().size(), 1u);
  Ini().inisDateCheckedForContribute = "15 Aug 2026";
  answerer->Answer(mrYes);
  MainInfoContribute();
  EXPECT_EQ(Ini().inisContributeWineNames, "Y");
  EXPECT_EQ(sent.size(), 1u);
}

}  // namespace
