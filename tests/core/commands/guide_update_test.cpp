/*
 * Tests the walk that compares cellar wines with the guide and offers the differences for change,
 * along with the smaller functions for bottle size scaling, form comparison and hint texts. The
 * fixture loads a test guide and a new cellar, replaces the dialog with a queue of answers, and
 * then checks the forms shown, the stored records, the change list file and the messages. Guide,
 * cellar and answers have to be in place before the walk starts, since answers are used up in the
 * order in which forms open.
 */
#include "core/commands/guide_update.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/commands/search_test_fixture.h"
#include "core/guide/guide_lookup.h"
#include "core/model/cellar_field_access.h"
#include "core/storage/cellar_store.h"
#include "platform/atomic_file.h"

namespace {

TEST(UpdateBottleSizeFactor, ScalesByVolumeWithAPremium) {
  // The expected factor is the volume over 750 ml, times 1.1 unless the result is the standard
  // size: 1.5 l gives 2 * 1.1 = 2.2. The guide's tenths go in before the premium: 1.5 l with 5
  // gives 2 * 0.5 = 1.0 and no premium, not 2.2 * 0.5 = 1.1. Text without a size counts as 750 ml.
  struct Case {
    const char *userField2;
    int guideByte;
    double factor;
  } cases[] = {
      {"1.5 l", 0, 2.2},
      {"MAGNUM", 0, 2.2},
      {"Double Magnum", 0, 4.4},
      {"375 ml", 0, 0.55},
      {"750 ml", 0, 1.0},
      {"750", 0, 1.0},
      {"", 0, 1.0},
      {"Gift box", 0, 1.0},
      // Litres are decimals: not 7000 ml or 125000 ml.
      {"0.7 l", 0, 700.0 / 750.0 * 1.1},
      {"1.25 l", 0, 1250.0 / 750.0 * 1.1},
      {"0,375 l", 0, 0.55},
      {"0.375l", 0, 0.55},
      // A guide wine priced for its own bottle size scales by tenths of it.
      {"", 20, 2.2},
      {"1.5 l", 5, 1.0},
  };
  for (const Case &c : cases)
    EXPECT_NEAR(UpdateBottleSizeFactor(c.userField2, c.guideByte), c.factor, 1e-9) << c.userField2;
}

TEST(UpdateFindDifferences, ComparesOnlyTickedRowsEachInItsOwnWay) {
  TUpdateForm form;
  form.Cellar = {"2019", "2020", "2018", "2025", "88", "20.00", "0093", "Old details"};
  form.Suggested = form.Cellar;
  form.Suggested[ufBarcode] = "93";  // the same number
  form.Suggested[ufDetails] = "";    // the guide has none
  EXPECT_FALSE(UpdateFindDifferences(form));

  form.Suggested[ufValue] = "25.00";
  // Blanks and line ends around the details do not count as a difference.
  form.Suggested[ufDetails] = "  Old details \r\n";
  EXPECT_TRUE(UpdateFindDifferences(form));
  EXPECT_TRUE(form.Bold[ufValue]);
  EXPECT_FALSE(form.Bold[ufDetails]);

  // An unticked row is skipped, and its Bold mark from the previous comparison has to be cleared
  // as well.
  form.Ticked[ufValue] = false;
  form.Suggested[ufBarcode] = "94";
  EXPECT_TRUE(UpdateFindDifferences(form));
  EXPECT_FALSE(form.Bold[ufValue]);
  EXPECT_TRUE(form.Bold[ufBarcode]);
  form.Ticked[ufBarcode] = false;
  EXPECT_FALSE(UpdateFindDifferences(form));
}

TEST(UpdateCheckBoxHint, SaysWhatTheTickDoes) {
  EXPECT_EQ(UpdateCheckBoxHint(true, "Hold Until"), "Check for updated Hold Until information");
  EXPECT_EQ(UpdateCheckBoxHint(false, "Value"),
            "Ignore this field - keep existing Value information in cellar - do not check for "
            "updates");
}

class GuideUpdateTest : public SearchTest {
 protected:
  void SetUp() override {
    SearchTest::SetUp();
    InstallSearchEngineHooks();
    StartupDone();
    ResetUpdateHooks();
    Ini().sIniToday = "14 Dec 2026";
    // The Acme Reserve is worth 25 in the guide.
    guide.wines[0].SetValue(25.0F);
    // The form is copied before beforeAnswer can edit it, so forms keeps what was first shown. An
    // empty queue answers Cancel, which ends the walk when a test supplies too few answers.
    UpdateHooks().ShowDialog = [this](TUpdateForm &form) {
      forms.push_back(form);
      if (beforeAnswer) beforeAnswer(form);
      if (answers.empty()) return kUpdateCancel;
      const int answer = answers.front();
      answers.erase(answers.begin());
      return answer;
    };
  }
  void TearDown() override {
    // The dialog hook points into this fixture and outlives it unless it is reset here.
    ResetUpdateHooks();
    RefSetGuideWineSearch(nullptr);
    SearchTest::TearDown();
  }

  static TCellar CellarWine(const std::string &winery, const std::string &label,
                            const std::string &variety, const std::string &vintage,
                            const std::string &value) {
    TCellar wine = With(Wine(winery, label, variety), xID2005Region, "USA California Napa");
    wine = With(With(wine, xID2005Vintage, vintage), xID2005Value, value);
    return wine;
  }
  static TCellar Stored(int index) {
    TCellar record;
    IOCellarReadRecord({}, record, index);
    return record;
  }
  std::string ChangeList() const {
    std::string text;
    ReadWholeFile(Ini().TEMP_DIR + kUpdateListFileName, text);
    return text;
  }
  bool Told(const std::string &text) const {
    for (const AskedMessage &asked : answerer->Asked())
      if (asked.text.find(text) != std::string::npos) return true;
    return false;
  }

  guidetest::TTestGuide guide = usaGuide();
  std::vector<TUpdateForm> forms;
  std::vector<int> answers;
  std::function<void(TUpdateForm &)> beforeAnswer;
};

TEST_F(GuideUpdateTest, ChangeAllUpdatesEveryLaterWineWithoutAsking) {
  loadGuide(guide);
  OpenNewCellar({CellarWine("Acme Cellars", "Reserve", "Cabernet Sauvignon", "2011", "20"),
                 CellarWine("Nobody Knows", "Old Block", "Gamay", "2011", "9"),
                 CellarWine("Acme Cellars", "Estate Red", "Merlot", "2014", "0"),
                 CellarWine("Zephyr Vineyards", "Reserve", "Cabernet Sauvignon", "2011", "0")});
  // One answer serves the whole cellar: given for wine 1, it also covers 3 and 4. Wine 2 has no
  // match in the guide and is passed over without a form.
  answers = {kUpdateChangeAll};

  UpdateCellarFromGuide();

  ASSERT_EQ(forms.size(), 1U);
  EXPECT_EQ(forms[0].LabelCellarWine, "1 2011 Acme Cellars Reserve Cabernet Sauvignon");
  const std::string list = ChangeList();
  // rfind from position 0 can match only at the very start, so the count has to head the list,
  // ahead of the first wine.
  EXPECT_EQ(list.rfind("3 wines updated\r\n\r\n\r\n1 \"2011 Acme Cellars Reserve", 0), 0U) << list;
  EXPECT_NE(list.find("+    Value: From  20.00  to 25.00\r\n"), std::string::npos) << list;
  EXPECT_NE(list.find("+    Peak: From    to 2019\r\n"), std::string::npos) << list;
  EXPECT_EQ(list.find("Nobody Knows"), std::string::npos);
  EXPECT_TRUE(Told("3 wines updated"));

  EXPECT_EQ(Stored(1).Wine.rValue, 25.0F);
  EXPECT_EQ(CodeToYear(Stored(1).Wine.iPeak), 2019);
  EXPECT_EQ(Stored(1).Wine.TapvelID(), 501U);  // the identity fill
  EXPECT_EQ(Stored(3).Wine.rValue, 20.0F);
  EXPECT_EQ(Stored(4).Wine.rValue, 60.0F);
  EXPECT_EQ(Stored(2).Wine.rValue, 9.0F);
  EXPECT_EQ(Stored(1).Data.sModified, "14 Dec 2026");

  // A second walk finds nothing left to change.
  forms.clear();
  // If a difference were left, a form would open and take this answer, so the empty forms list
  // shows that the first walk stored what the guide suggests.
  answers = {kUpdateChangeAll};
  UpdateCellarFromGuide();
  EXPECT_TRUE(forms.empty());
  EXPECT_TRUE(Told("All wines were up to date"));
}

TEST_F(GuideUpdateTest, ChangeIgnoreAndCancelActOnTheirOwnWine) {
  loadGuide(guide);
  OpenNewCellar({CellarWine("Acme Cellars", "Reserve", "Cabernet Sauvignon", "2011", "20"),
                 CellarWine("Zephyr Vineyards", "Reserve", "Cabernet Sauvignon", "2011", "0"),
                 CellarWine("Acme Cellars", "Estate Red", "Merlot", "2014", "0"),
                 CellarWine("Smithfield Estate", "Estate Red", "Cabernet Sauvignon", "2011", "0")});
  // Wine 1 is written as soon as it is answered and keeps its 25 although the walk is cancelled at
  // wine 3. The zeros of wines 2 and 3 are a real check, because the test above gives the same two
  // wines 60 and 20.
  answers = {kUpdateChange, kUpdateIgnore, kUpdateCancel};

  UpdateCellarFromGuide();

  EXPECT_EQ(forms.size(), 3U);  // the fourth wine is never reached
  EXPECT_EQ(Stored(1).Wine.rValue, 25.0F);
  EXPECT_EQ(Stored(2).Wine.rValue, 0.0F);
  EXPECT_EQ(Stored(3).Wine.rValue, 0.0F);
  EXPECT_EQ(Stored(4).Wine.rValue, 0.0F);
  // Cancel ends the walk with neither report nor message.
  EXPECT_EQ(ChangeList(), "");
  EXPECT_FALSE(Told("wines updated"));
  EXPECT_FALSE(Told("All wines were up to date"));
}

TEST_F(GuideUpdateTest, AnUntickedValueIsNeverWritten) {
  loadGuide(guide);
  // Found by its barcode in a vintage the guide does not hold: the guide's
  // value stands in for the cellar's 0 only as a suggestion.
  OpenNewCellar({With(CellarWine("Acme Cellars", "Reserve", "Cabernet Sauvignon", "2013", "0"),
                      xID2005Barcode, "12345")});
  // The tick comes off while the dialog is open, after the suggestions were filled in, so the
  // write has to go by the ticks as the dialog leaves them.
  beforeAnswer = [](TUpdateForm &form) {
    EXPECT_EQ(form.Suggested[ufValue], "25.00");
    form.Ticked[ufValue] = false;
  };
  answers = {kUpdateChange};

  UpdateCellarFromGuide();

  ASSERT_EQ(forms.size(), 1U);
  EXPECT_EQ(Stored(1).Wine.rValue, 0.0F);
  EXPECT_NE(ChangeList().find("1 wines updated"), std::string::npos);
  EXPECT_EQ(ChangeList().find("Value"), std::string::npos);
}

TEST_F(GuideUpdateTest, ALowGuideMeritSuggestsNothing) {
  // The 2010 vintage is rated 5: a guide merit of 70 is 65 points for it.
  guide.wines[0].bytes[guideblock::kMerit] = 70;
  loadGuide(guide);
  TCellar wine = CellarWine("Acme Cellars", "Reserve", "Cabernet Sauvignon", "2010", "20");
  OpenNewCellar({With(wine, xID2005Merit, "88")});
  answers = {kUpdateIgnore};

  UpdateCellarFromGuide();

  ASSERT_EQ(forms.size(), 1U);
  EXPECT_EQ(forms[0].Cellar[ufMerit], "88");
  // A guide merit that is too low is replaced by the cellar's own 88 in the suggestion column, so
  // the comparison sees equal texts and sets no Bold.
  EXPECT_EQ(forms[0].Suggested[ufMerit], "88");
  EXPECT_FALSE(forms[0].Bold[ufMerit]);
  // The form did open, so the wine differed in some field. The closing message goes by changes
  // made, not by differences found.
  EXPECT_TRUE(Told("All wines were up to date"));
}

TEST_F(GuideUpdateTest, AWineRenamedMeanwhileIsNeitherWrittenNorCounted) {
  loadGuide(guide);
  OpenNewCellar({CellarWine("Acme Cellars", "Reserve", "Cabernet Sauvignon", "2011", "20")});
  beforeAnswer = [](TUpdateForm &) {
    // Renames the stored record while the dialog is open. The walk still holds the old names, so
    // its save no longer matches record 1 and must be refused with a log line; otherwise one
    // wine's guide data would land on another.
    TCellar renamed = Stored(1);
    CellarSetField(renamed, xID2005Winery, 0, "Other Winery");
    IOCellarWriteRecord({}, renamed, 1, false, false);
    IOCellarFlushDirtyRecord();
  };
  answers = {kUpdateChange};

  UpdateCellarFromGuide();

  EXPECT_EQ(Stored(1).Wine.rValue, 20.0F);
  EXPECT_EQ(Stored(1).Wine.Names.sWinery, "Other Winery");
  EXPECT_TRUE(Told("All wines were up to date"));
  EXPECT_TRUE(Logged("Attempt to modify cellar record 1"));
}

TEST_F(GuideUpdateTest, WithoutAnOpenCellarNothingIsAsked) {
  UpdateCellarFromGuide();
  EXPECT_TRUE(forms.empty());
  EXPECT_TRUE(answerer->Asked().empty());
  // Leaving early must not leave the busy counter raised.
  EXPECT_EQ(Hub().MainBusyScreen, 0);
}

}  // namespace
