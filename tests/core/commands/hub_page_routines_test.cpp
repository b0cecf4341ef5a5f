/*
 * Tests the routines behind the main pages: display settings, year shifting, search filters, field
 * choices, maturity and merit texts, delayed sorting, saving an edited record and dropping a
 * picture on a wine. They work on shared settings and page records, which the tests fill first and
 * inspect afterwards. The last three tests also open a real cellar and read it back, because what
 * counts there is the stored record and not the copy on the page.
 */
#include "core/commands/hub_page_routines.h"

#include <gtest/gtest.h>

#include <QFile>

#include "core/commands/cellar_world_fixture.h"
#include "core/model/maturity.h"
#include "core/model/page_records.h"
#include "core/storage/rule_engine.h"
#include "core/text/vintage_code.h"
#include "platform/app_clock.h"

namespace {

class HubPageRoutinesTest : public CellarWorldTest {
 protected:
  void SetUp() override {
    CellarWorldTest::SetUp();
    // Maturity depends on the current date, so the clock is fixed to keep the expected words from
    // changing as time passes. TearDown has to undo it, as the clock is not part of the fixture.
    SetFixedAppClock(QDateTime(QDate(2026, 12, 14), QTime(12, 0)));
  }
  void TearDown() override {
    SetAppClock({});
    CellarWorldTest::TearDown();
  }

  static TCellar Vintage(TCellar wine, int year, int peak) {
    // Years are held as one-byte codes, so they go through VintageToCode. A peak of 0 stands for
    // no best year and is stored as kNoYearCode.
    wine.Wine.iVintage = static_cast<int8_t>(VintageToCode(year));
    wine.Wine.iVintageCopy = wine.Wine.iVintage;
    wine.Wine.iPeak = static_cast<int8_t>(peak == 0 ? kNoYearCode : VintageToCode(peak));
    return wine;
  }
};

TEST_F(HubPageRoutinesTest, RegionFormatCyclesAndSaysWhatItShows) {
  const struct {
    const char *before;
    const char *after;
    const char *message;
  } cases[] = {
      {"", "S", "Only the sub region will be displayed in the region name"},
      {"S", "R", "Only the major region will be displayed in the region name"},
      {"R", "C", "Country code will be displayed in the region name"},
      {"C", "", "Country code will not be displayed in the region name"},
      {"X", "C", "Country code will be displayed in the region name"},
  };
  for (const auto &c : cases) {
    // The setting goes round from empty to S, R, C and back to empty. A value outside that round,
    // here X, goes to C.
    Ini().inisRegionFormat = c.before;
    MainCycleRegionFormat();
    EXPECT_EQ(Ini().inisRegionFormat, c.after) << c.before;
    ASSERT_FALSE(answerer->Asked().empty());
    EXPECT_EQ(answerer->Last().text, c.message);
    EXPECT_EQ(answerer->Last().reminder, 27);
  }
}

// Only texts that read as years move with the vintage; the best year moves
// when it was the same in both records.
TEST_F(HubPageRoutinesTest, ShiftingYearsWithTheVintage) {
  const struct {
    const char *holdUntil;
    const char *drinkBy;
    const char *tasteNext;
    const char *hold;
    const char *drink;
    const char *taste;
  } cases[] = {
      {"2025", "2030", "2027", "2027", "2032", "2029"},
      {"n/a", "", "12 Jan 2027", "n/a", "", "12 Jan 2027"},
      {"0", "2abc", " 2031 ", "0", "2abc", "2033"},
  };
  for (const auto &c : cases) {
    TCellar old = Vintage(Wine("A", "B", "C"), 2018, 2024);
    // The vintage moves from 2018 to 2020, so years gain two: 2025 becomes 2027. The peak is 2024
    // in both records and becomes 2026. The texts 12 Jan 2027, 0 and 2abc do not read as years and
    // stay, while " 2031 " loses its blanks and becomes 2033.
    TCellar changed = Vintage(old, 2020, 2024);
    changed.Data.sHoldUntil = c.holdUntil;
    changed.Data.sDrinkBy = c.drinkBy;
    changed.Data.sTasteNext = c.tasteNext;
    MainShiftYearsWithVintage(changed, old);
    EXPECT_EQ(changed.Data.sHoldUntil, c.hold);
    EXPECT_EQ(changed.Data.sDrinkBy, c.drink);
    EXPECT_EQ(changed.Data.sTasteNext, c.taste);
    EXPECT_EQ(CodeToYear(changed.Wine.iPeak), 2026);
  }
  // A best year the user changed too, or a wine without a vintage, stays.
  TCellar old = Vintage(Wine("A", "B", "C"), 2018, 2024);
  TCellar changed = Vintage(old, 2020, 2030);
  MainShiftYearsWithVintage(changed, old);
  EXPECT_EQ(CodeToYear(changed.Wine.iPeak), 2030);
  TCellar noVintage = Wine("A", "B", "C");
  noVintage.Data.sHoldUntil = "2025";
  MainShiftYearsWithVintage(noVintage, old);
  EXPECT_EQ(noVintage.Data.sHoldUntil, "2025");
}

TEST_F(HubPageRoutinesTest, HidingAllRemindersKeepsTheRememberedAnswers) {
  Ini().PromptFlags = "YynNY";
  MainHideAllReminders();
  EXPECT_GT(Ini().PromptFlags.size(), 100U);
  // Only a capital Y turns into N; the small y and n are the remembered answers and keep their
  // places. The text also grows beyond the five flags given, so reminders without a flag are
  // hidden too.
  EXPECT_EQ(Ini().PromptFlags.substr(0, 5), "NynNN");
  EXPECT_EQ(Ini().PromptFlags.find('Y'), std::string::npos);
}

TEST_F(HubPageRoutinesTest, TheCellarPageHasAWineOnlyWhenShownWithAName) {
  TCellar &record = PageRecords().CellarPageRecord;
  record = Wine("", "", "");
  PutCellarPage(1);
  // This question has a side effect: a shown page whose record has no name is set back to state 0.
  // In states 0 and 3 the state is left alone.
  EXPECT_FALSE(MainCellarHasWine());
  EXPECT_EQ(Hub().CellarPageState, 0);
  record = Wine("", "", "Shiraz");
  for (int state : {0, 3}) {
    PutCellarPage(state);
    EXPECT_FALSE(MainCellarHasWine());
    EXPECT_EQ(Hub().CellarPageState, state);
  }
  PutCellarPage(2);
  EXPECT_TRUE(MainCellarHasWine());
}

TEST_F(HubPageRoutinesTest, FiltersFromARecord) {
  TCellar wine = Vintage(Wine("Ab", "Cd", "Ef"), 2019, 2025);
  wine.Data.sCountryCode = "AUS";
  wine.Data.asUserField[1] = "375 ml";
  wine.Data.asUserField[2] = "Cellar B";
  wine.Wine.rValue = 20.0F;
  wine.Wine.iMeritPoints = 90;
  wine.Data.sBarcode = "9300000000000";
  wine.Data.nwStock = 4;
  TWineFilter filter;
  MainRecordToFilter(wine, filter);
  EXPECT_EQ(filter.Wine.Names.sWinery, "Ab");
  EXPECT_EQ(filter.Data.sCountryCode, "AUS");
  EXPECT_EQ(filter.Wine.iVintageCopy, wine.Wine.iVintage);
  EXPECT_EQ(filter.Data.asUserField[1], "375 ml");  // the bottle size tells wines apart
  EXPECT_EQ(filter.Data.asUserField[2], "");
  EXPECT_EQ(filter.Data.sBarcode, "");
  // With a name of its own, user field 1 no longer counts as the bottle size and must not narrow
  // the search. The filter still holds 375 ml from the call above, so the field has to be emptied,
  // not just skipped.
  Ini().inisUserFieldNames[1] = "Shelf";
  MainRecordToFilter(wine, filter);
  EXPECT_EQ(filter.Data.asUserField[1], "");

  // The full filter: everything searched, but a named wine not by its rating or value.
  MainRecordToFullFilter(wine, filter);
  EXPECT_EQ(filter.Data.sBarcode, "9300000000000");
  EXPECT_EQ(filter.Data.asUserField[2], "Cellar B");
  EXPECT_EQ(filter.Data.nwStock, 4);
  EXPECT_EQ(filter.Wine.rValue, 0.0F);
  EXPECT_EQ(filter.Wine.iMeritPoints, 0);
  // Without names, rating and value are kept to search by, so the 90 and 20 dropped for the named
  // wine stay in.
  TCellar unnamed = wine;
  unnamed.Wine.Names = {};
  MainRecordToFullFilter(unnamed, filter);
  EXPECT_EQ(filter.Wine.rValue, 20.0F);
  EXPECT_EQ(filter.Wine.iMeritPoints, 90);
  MainFilterClearUserFields(filter);
  EXPECT_EQ(filter.Data.asUserField[2], "");

  // The Add Wine filters are kept for the search engine.
  PageRecords().AddWinePageRecord = wine;
  MainAddWinePageFilter(filter);
  // The barcode is missing from the plain filter, so finding it here and in slot 1 shows that both
  // are the full one.
  EXPECT_EQ(filter.Data.sBarcode, "9300000000000");
  EXPECT_EQ(SearchState().PageFilters[1].Data.sBarcode, "9300000000000");
  EXPECT_EQ(SearchState().PageFilters[0].Wine.Names.sLabel, "Cd");
}

TEST_F(HubPageRoutinesTest, FieldChoices) {
  // Pick list 0 belongs to xIDUserField1, one lower than the field's number. User field 3 has no
  // list here and gives the same " ," as the winery.
  PickLists().UserFields[0] = TStringList{"Rack A", "Rack B"};
  const struct {
    int id;
    const char *choices;
  } cases[] = {
      {xIDUserField1, "\"Rack A\",\"Rack B\""},
      {xIDUserField3, " ,"},
      {xIDWineType, ",Red,White,Blush,Sparkling,Other"},
      {xID2005WineType, ",Red,White,Blush,Sparkling,Other"},
      {xIDBottlesCase, ",1,3,6,12"},
      {xIDPurchased, "Date_Field"},
      {xIDWinery, " ,"},
  };
  for (const auto &c : cases) EXPECT_EQ(MainFieldChoicesCsv(c.id), c.choices) << c.id;
}

TEST_F(HubPageRoutinesTest, ListAddUniqueDecodesEntities) {
  TStringList list;
  // Entity 226 is hex E2, so the first two names are equal once decoded. Decoding has to come
  // before the comparison, or the name would be listed twice.
  MainListAddUnique(list, "Ch&#226;teau");
  MainListAddUnique(list, "Ch\xE2teau");
  MainListAddUnique(list, "Other");
  EXPECT_EQ(list, (TStringList{"Ch\xE2teau", "Other"}));
}

TEST_F(HubPageRoutinesTest, MaturityWordsAndColours) {
  const struct {
    int vintage;
    int peak;
    const char *word;
    uint32_t panel;
    uint32_t text;
  } cases[] = {
      {2026, 2045, "YOUNG", kMaturityColorYoung, 0xFFFFFF},
      {1980, 1985, "AGED", kMaturityColorAged, 0xFFFFFF},
      {2016, 2026, "DRINK NOW", kMaturityColorDrinkNow, 0},
  };
  for (const auto &c : cases) {
    // Seen from the fixed year 2026, a peak in 2045 is 19 years ahead and gives YOUNG, one in 1985
    // is 41 years past and gives AGED, and one in 2026 gives DRINK NOW.
    const TMaturityLabel label = MainMaturityLabel(Vintage(Wine("A", "B", "C"), c.vintage, c.peak));
    EXPECT_EQ(label.Word, c.word) << c.vintage;
    EXPECT_EQ(label.PanelColor, c.panel) << c.vintage;
    EXPECT_EQ(label.TextColor, c.text) << c.vintage;
    EXPECT_TRUE(label.Shown);
  }
  // One wine lacks the best year and the other the vintage as well; either way there is no
  // maturity to show, only the neutral caption.
  for (const TCellar &wine : {Vintage(Wine("A", "B", "C"), 2016, 0), Wine("A", "B", "C")}) {
    const TMaturityLabel none = MainMaturityLabel(wine);
    EXPECT_EQ(none.Word, "Wine Maturity");
    EXPECT_FALSE(none.Shown);
  }
}

TEST_F(HubPageRoutinesTest, MeritTexts) {
  Ini().inisVLTRatingOrMerit = "Merit";
  TCellar blank = Wine("", "", "");
  // In a record without names a merit of 50 shows as blank, while 60 is shown; once there is a
  // winery, 50 is shown too. MainMeritText below has a different limit and starts at 70.
  CellarSetField(blank, xID2005Merit, 0, "50");
  EXPECT_EQ(MainCellarMeritText(blank), "");
  CellarSetField(blank, xID2005Merit, 0, "60");
  EXPECT_EQ(MainCellarMeritText(blank), "60");
  TCellar named = Wine("A", "", "");
  CellarSetField(named, xID2005Merit, 0, "50");
  EXPECT_EQ(MainCellarMeritText(named), "50");
  EXPECT_EQ(MainMeritText(69, named), "");
  EXPECT_EQ(MainMeritText(70, named), "70");
  Ini().inisVLTRatingOrMerit = "VLT Rating";
  // With this setting the wine's own rating replaces the merit of 95 passed in. The top bit is not
  // part of the number: 0x80 | 4 is 132 but shows as 4.
  named.Wine.bConsensusRating = 0x80 | 4;
  EXPECT_EQ(MainMeritText(95, named), "4");
  EXPECT_EQ(MainCellarMeritText(named), "4");
}

TEST_F(HubPageRoutinesTest, APendingResortWaitsForTheSortCounter) {
  OpenNewCellar({Wine("Zeta", "L", "V"), Wine("Alpha", "L", "V")});
  Ini().inisSortList = TStringList{"Always", "Winery", "Up"};
  MainSetResortPending(true);
  {
    // Holds the sort counter up until the closing brace. The blocked call must keep the request
    // pending, because the call after the scope relies on it to sort Alpha ahead of Zeta.
    MainBlockScope held(Hub().MainBusySort);
    MainResortIfPending();
  }
  EXPECT_TRUE(MainResortPending());
  EXPECT_TRUE(Logged("Main Sort blocked"));
  MainResortIfPending();
  EXPECT_FALSE(MainResortPending());
  TCellar first;
  ASSERT_TRUE(IOCellarReadRecord({}, first, 1));
  EXPECT_EQ(first.Wine.Names.sWinery, "Alpha");
}

TEST_F(HubPageRoutinesTest, SavingAnEditedRecordRunsTheRuleOfItsStockChange) {
  OpenNewCellar({Wine("Ab", "Cd", "Ef", 5), Wine("Gh", "Ij", "Kl", 2)});
  const struct {
    int number;
    int stock;
    const char *rule;
  } cases[] = {
      {1, 4, "RuleAction Tapveled 1"},
      {1, 6, "RuleAction Added 1"},
      {1, 6, "RuleAction Modified 1"},
      // Record 2 is another wine: the edited one is found by its names.
      {2, 3, "RuleAction Tapveled 1"},
  };
  // The rows build on one another through the stock left in record 1: 5 to 4 is Tapveled, 4 to 6
  // Added, 6 to 6 Modified and 6 to 3 Tapveled again, so their order matters.
  for (const auto &c : cases) {
    TCellar edited;
    ASSERT_TRUE(IOCellarReadRecord({}, edited, 1));
    edited.Data.nwStock = static_cast<int16_t>(c.stock);
    // Searching from the old end of the log finds only what this save wrote; the first and last
    // rows expect the same text.
    const size_t logged = RunLog().size();
    ASSERT_TRUE(MainSaveEditedRecord(edited, c.number));
    EXPECT_NE(RunLog().find(c.rule, logged), std::string::npos) << c.rule;
    TCellar stored;
    ASSERT_TRUE(IOCellarReadRecord({}, stored, 1));
    EXPECT_EQ(stored.Data.nwStock, c.stock);
    TCellar other;
    ASSERT_TRUE(IOCellarReadRecord({}, other, 2));
    EXPECT_EQ(other.Wine.Names.sWinery, "Gh");
    EXPECT_EQ(other.Data.nwStock, 2);
  }
  // A wine the cellar does not hold is not written anywhere.
  TCellar stranger = Wine("No", "Such", "Wine", 3);
  EXPECT_FALSE(MainSaveEditedRecord(stranger, 1));
  EXPECT_EQ(IOCellarRecordCount(), 2);
}

TEST_F(HubPageRoutinesTest, DroppedPicturesOnTheCellarWine) {
  OpenNewCellar({Wine("Ab", "Cd", "Ef", 5)});
  Ini().WINE_IMAGE_DIR = Home() + "Images/";
  QDir().mkpath(QString::fromStdString(Ini().WINE_IMAGE_DIR));
  // A file that begins as a JPEG picture does; only a picture is kept.
  const auto picture = [this](const std::string &name, size_t size) {
    const std::string path = Home() + name;
    // size must be at least 3, or the unsigned size - 3 wraps to a huge count. The JPEG bytes go
    // in whatever the name says, so the .tif below is refused for its extension alone.
    WriteBytes(path, std::string("\xFF\xD8\xFF", 3) + std::string(size - 3, 'x'));
    return path;
  };
  // No wine shown yet.
  MainDropImageOnCellarWine(picture("label.png", 10));
  EXPECT_EQ(answerer->Last().text, "Please select a wine before you drop the image");
  ASSERT_TRUE(IOCellarReadRecord({}, PageRecords().CellarPageRecord, 1));
  PageRecords().CellarPageRecord.wRecordNumber = 1;
  // Keeps the wine as it was loaded, apart from the page's edits. The drop checks the stored
  // record against this copy, so it is taken before the stock is changed.
  PageRecords().CellarPageShown = PageRecords().CellarPageRecord;
  // An edit on the page that is not saved yet.
  PageRecords().CellarPageRecord.Data.nwStock = 99;
  PutCellarPage(2);
  MainDropImageOnCellarWine(picture("label.tif", 10));
  EXPECT_EQ(answerer->Last().text, "You can drop GIF, JPEG or PNG image files");
  // The limit includes 4,000,000 bytes: one byte more is refused here, and the exact size passes
  // below.
  MainDropImageOnCellarWine(picture("big.jpg", 4'000'001));
  EXPECT_EQ(answerer->Last().text, "Please select a smaller file (less than 4Mb");
  const size_t asked = answerer->Asked().size();
  MainDropImageOnCellarWine(picture("label.JPEG", 4'000'000));
  EXPECT_EQ(answerer->Asked().size(), asked);
  TCellar stored;
  ASSERT_TRUE(IOCellarReadRecord({}, stored, 1));
  ASSERT_FALSE(stored.Data.sImage.empty());
  EXPECT_EQ(stored.Data.sImage.substr(stored.Data.sImage.size() - 4), ".jpg");
  EXPECT_EQ(QFile(QString::fromStdString(Ini().WINE_IMAGE_DIR + stored.Data.sImage)).size(),
            4'000'000);
  // Only the picture was stored: the page's edit is still the page's.
  EXPECT_EQ(stored.Data.nwStock, 5);
  EXPECT_EQ(PageRecords().CellarPageRecord.Data.nwStock, 99);
  EXPECT_EQ(PageRecords().CellarPageRecord.Data.sImage, stored.Data.sImage);
  // A file that is no picture the program can show is not kept, and the user hears why.
  const std::string shown = stored.Data.sImage;
  const std::string notPicture = Home() + "notes.png";
  // The .png name passes the check on extensions, so this refusal has to come from the contents.
  WriteBytes(notPicture, "just text");
  // A picture not linked runs no rule of linked pictures.
  const auto linkedRules = [] {
    const std::string log = RunLog();
    size_t count = 0;
    for (size_t at = log.find("RuleAction Linked to a label"); at != std::string::npos;
         at = log.find("RuleAction Linked to a label", at + 1))
      ++count;
    return count;
  };
  // Taken after a drop that succeeded, so it is above zero; it must stay the same through the two
  // refused drops that follow.
  const size_t rules = linkedRules();
  EXPECT_GT(rules, 0u);
  MainDropImageOnCellarWine(notPicture);
  EXPECT_NE(answerer->Last().text.find("is no picture that can be shown"), std::string::npos);
  ASSERT_TRUE(IOCellarReadRecord({}, stored, 1));
  EXPECT_EQ(stored.Data.sImage, shown);

  // The wine shown is no longer the one stored there: nothing is linked, and
  // the user hears so.
  PageRecords().CellarPageShown.Wine.Names.sWinery = "Moved Away";
  PageRecords().CellarPageRecord.Data.sImage.clear();
  MainDropImageOnCellarWine(picture("other.png", 10));
  EXPECT_NE(answerer->Last().text.find("The cellar did not store the change."), std::string::npos);
  ASSERT_TRUE(IOCellarReadRecord({}, stored, 1));
  EXPECT_EQ(stored.Data.sImage.substr(stored.Data.sImage.size() - 4), ".jpg");
  EXPECT_TRUE(PageRecords().CellarPageRecord.Data.sImage.empty());
  EXPECT_EQ(linkedRules(), rules);
}

}  // namespace
