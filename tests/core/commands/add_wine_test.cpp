/*
 * Tests adding wine from the Add Wine page and the cellar page, together with the price, notes,
 * suggestion and tag-matching rules and the search display that runs on ticks. An add test opens a
 * cellar, puts a wine into the shared page records with Enter, queues the answers to the coming
 * questions and then calls the command. AddWineAddWine returns the number of the record that took
 * the bottles, 0 after a cancel and a negative number when the cellar is full. Page boxes are read
 * and written through hooks, while Hub() and Ini() carry state and settings between the parts.
 */
#include "core/commands/add_wine.h"

#include <QDateTime>
#include <map>

#include "core/commands/addwine_lookup.h"
#include "core/commands/bgnd_grid.h"
#include "core/model/page_records.h"
#include "core/storage/cellar_records.h"
#include "core/storage/cellar_store.h"
#include "core/text/message_boxes.h"
#include "platform/app_clock.h"
#include "search_test_fixture.h"

namespace {

// A cellar and a guide on real files; the Add Wine page's boxes are a map the
// way the window keeps them.
class AddWineTest : public SearchTest {
 protected:
  void SetUp() override {
    SearchTest::SetUp();
    // The dated notes line expected further down, 05 Mar 2025, comes from this fixed day.
    SetFixedAppClock(QDateTime(QDate(2025, 3, 5), QTime(10, 0)));
    IniInitDates();
    StartupDone();
    ResetPageRecords();
    Ini().inisTagEnable = "DY";
    Ini().inisCountry = "USA";
    loadGuide();
    TAddWinePageHooks &h = AddWinePageHooks();
    // The hooks are shared by the whole program, so they start blank and only the ones set below
    // are active.
    h = TAddWinePageHooks{};
    // Reading a box that was never filled gives an empty text, because the map creates the missing
    // entry.
    h.BoxText = [this](const std::string &box) { return boxes[box]; };
    h.SetBoxText = [this](const std::string &box, const std::string &text) { boxes[box] = text; };
  }
  void TearDown() override {
    // The hooks hold a pointer to this fixture, so they must go before it is destroyed.
    AddWinePageHooks() = TAddWinePageHooks{};
    SetAppClock({});
    SearchTest::TearDown();
  }

  // Sets a wine type as well as the price, because an add without a type can stop at the question
  // of reminder 17.
  static TCellar Priced(TCellar wine, float price) {
    wine.Data.rPrice = price;
    wine.Wine.bWineType = 1;
    return wine;
  }
  // The page record of a wine about to be added.
  static void Enter(const TCellar &wine) {
    PageRecords().AddWinePageRecord = wine;
    PageRecords().AddWinePageRecord.wRecordNumber = 0;
  }
  // Record numbers start at 1. A failed read marks the test as failed but still returns a record,
  // so the checks after it run on default values.
  static TCellar Stored(int n) {
    TCellar record;
    EXPECT_TRUE(IOCellarReadRecord({}, record, n));
    return record;
  }
  bool Asked(int reminder) const {
    for (const AskedMessage &m : answerer->Asked())
      if (m.reminder == reminder) return true;
    return false;
  }

  std::map<std::string, std::string> boxes;
};

TEST_F(AddWineTest, AcceptedMatchTakesTheBottlesAtTheAveragePrice) {
  OpenNewCellar({Priced(Wine("Acme Cellars", "Reserve", "Merlot", 4), 10.0F)});
  Enter(Priced(Wine("Acme Cellars", "Reserve", "Merlot", 2), 16.0F));
  // Answers are queued before the call, since the question comes up while the command is running.
  answerer->Answer(mrYes);
  EXPECT_EQ(AddWineAddWine(false), 1);
  const TCellar stored = Stored(1);
  EXPECT_EQ(stored.Data.nwStock, 6);
  // The average is weighted by bottles: (4 * 10 + 2 * 16) / 6 = 72 / 6 = 12.
  EXPECT_FLOAT_EQ(stored.Data.rPrice, 12.0F);
  EXPECT_EQ(IOCellarRecordCount(), 1);
  // The first message asks about the 4 bottles already held; the last one sums up the 2 added and
  // the new total of 6.
  EXPECT_NE(answerer->Asked().front().text.find("4 bottle(s) of "), std::string::npos);
  EXPECT_NE(answerer->Last().text.find("2 bottles of "), std::string::npos);
  EXPECT_NE(answerer->Last().text.find("New total is 6 bottle(s)"), std::string::npos);
  // The page keeps its wine with the stock it had, in state "added".
  EXPECT_EQ(PageRecords().AddWinePageRecord.Data.nwStock, 2);
  EXPECT_EQ(Hub().AddWinePageState, 2);
}

TEST_F(AddWineTest, WithTagsOnTheNewBottlesGetTheNextTags) {
  // The Tag and Rack Wizard opens on the new bottles (unseen here) and hands
  // them the next tags; the record is written once, with them.
  Ini().inisTagEnable = "Y";
  Ini().inisTagNext = "A0001";
  Ini().inisTagPerBottle = "Y";
  OpenNewCellar({Priced(Wine("Zephyr", "Cuvee", "Shiraz", 1), 5.0F)});
  Enter(Priced(Wine("Acme Cellars", "Reserve", "Merlot", 3), 16.0F));
  EXPECT_EQ(AddWineAddWine(false), 2);
  EXPECT_EQ(IOCellarRecordCount(), 2);
  EXPECT_EQ(Stored(2).Data.nwStock, 3);
  // Three bottles take one tag each, A0001 to A0003, which leaves A0004 as the next free tag.
  EXPECT_EQ(Tags(Stored(2)), (std::vector<std::string>{"A0001", "A0002", "A0003"}));
  EXPECT_EQ(Ini().inisTagNext, "A0004");
}

TEST_F(AddWineTest, NoToEveryMatchMakesANewRecordAndCancelWritesNothing) {
  const TCellar merlot = Priced(Wine("Acme Cellars", "Reserve", "Merlot", 4), 10.0F);
  // The same Merlot is stored as records 1 and 3, so two match questions come up; the Shiraz
  // between them raises none.
  OpenNewCellar({merlot, Priced(Wine("Zephyr", "Cuvee", "Shiraz", 1), 5.0F), merlot});
  Enter(Priced(Wine("Acme Cellars", "Reserve", "Merlot", 3), 16.0F));
  answerer->Answer(mrNo);
  answerer->Answer(mrNo);
  EXPECT_EQ(AddWineAddWine(false), 4);
  EXPECT_EQ(answerer->Asked()[0].reminder, 18);
  EXPECT_EQ(answerer->Asked()[1].reminder, 18);
  EXPECT_EQ(IOCellarRecordCount(), 4);
  EXPECT_EQ(Stored(4).Data.nwStock, 3);
  EXPECT_EQ(Stored(1).Data.nwStock, 4);
  EXPECT_NE(answerer->Last().text.find("New total is 3 bottle(s)"), std::string::npos);

  // Cancel at the match question: nothing written, the page is "entered" again.
  const std::string before = Columns(Stored(1)) + Columns(Stored(3)) + Columns(Stored(4));
  // Records 1, 3 and 4 now hold this wine, but one Cancel ends the whole add instead of moving on
  // to the next match.
  answerer->Answer(mrCancel);
  EXPECT_EQ(AddWineAddWine(false), 0);
  EXPECT_EQ(IOCellarRecordCount(), 4);
  EXPECT_EQ(Columns(Stored(1)) + Columns(Stored(3)) + Columns(Stored(4)), before);
  EXPECT_EQ(Hub().AddWinePageState, 1);
}

TEST_F(AddWineTest, AWineWithoutTypeAsksReminder17AndCancelWritesNothing) {
  OpenNewCellar({});
  // This variety yields no type from the guide, so the user has to be asked. The Chardonnay test
  // below is the opposite case.
  TCellar untyped = Wine("Nobody", "Plain", "Nothing Known", 2);
  untyped.Wine.bWineType = 0;
  Enter(untyped);
  answerer->Answer(mrCancel);
  EXPECT_EQ(AddWineAddWine(false), 0);
  EXPECT_TRUE(Asked(17));
  EXPECT_EQ(IOCellarRecordCount(), 0);
}

TEST_F(AddWineTest, AGuideWineOfTheSameVarietyGivesTheMissingType) {
  OpenNewCellar({});
  TCellar untyped = Wine("Nobody", "Plain", "Chardonnay", 2);
  untyped.Wine.bWineType = 0;
  Enter(untyped);
  EXPECT_EQ(AddWineAddWine(false), 1);
  EXPECT_FALSE(Asked(17));
  // The mask keeps only the type bits, so other flags in the field cannot upset the comparison.
  EXPECT_EQ(Stored(1).Wine.bWineType & kAnyWineType, 2);
}

TEST_F(AddWineTest, NotesOfBothSidesAreKeptUnderADatedLine) {
  TCellar held = Priced(Wine("Acme Cellars", "Reserve", "Merlot", 4), 10.0F);
  held.Data.sUserNotes1 = "old";
  OpenNewCellar({held});
  Enter(Priced(Wine("Acme Cellars", "Reserve", "Merlot", 1), 10.0F));
  // The held wine has text in its first notes field only. The first box is therefore joined to old
  // text, while the second goes into an empty field.
  boxes["AddWineNotes1"] = "new";
  boxes["AddWineNotes2"] = "second";
  answerer->Answer(mrYes);
  ASSERT_EQ(AddWineAddWine(false), 1);
  EXPECT_EQ(IOCellarNotesText(Stored(1).Data.sUserNotes1),
            "old\r\n----Notes for wine added 05 Mar 2025 start here----\r\nnew");
  // A record without notes keeps what the page had (the notes are not lost).
  EXPECT_EQ(IOCellarNotesText(Stored(1).Data.sUserNotes2), "second");
  // The joined text is also written back to the page, so the box shows what the record now holds.
  EXPECT_EQ(boxes["AddWineNotes1"],
            "old\r\n----Notes for wine added 05 Mar 2025 start here----\r\nnew");
}

TEST_F(AddWineTest, MergedNotesRules) {
  // An empty side yields the other side, and equal texts are not doubled. Only two different texts
  // that both have content are joined by the dated line.
  struct Case {
    std::string own, typed, merged;
  } cases[] = {{"", "", ""},
               {"", "mine", "mine"},
               {"kept", "", "kept"},
               {"same", "same", "same"},
               {"a", "b", "a\r\n----Notes for wine added 01 Jan 2026 start here----\r\nb"}};
  for (const Case &c : cases)
    EXPECT_EQ(MainMergeAddedNotes(c.own, c.typed, "01 Jan 2026"), c.merged) << c.own << c.typed;
}

TEST_F(AddWineTest, AveragePriceKeepsTheOldPriceWithoutBottles) {
  EXPECT_FLOAT_EQ(MainAveragePrice(4, 10.0F, 2, 16.0F), 12.0F);
  // With no bottles on either side the weighted average would divide by zero, so the old price
  // stands.
  EXPECT_FLOAT_EQ(MainAveragePrice(0, 10.0F, 0, 16.0F), 10.0F);
  EXPECT_FLOAT_EQ(MainAveragePrice(0, 0.0F, 3, 9.0F), 9.0F);
}

TEST_F(AddWineTest, EndMessageNamesOneBottlesPlaceOrTheCount) {
  TCellar one = Wine("Acme Cellars", "Reserve", "Merlot", 5);
  CellarSetField(one, xID2005Vintage, 0, "2016");
  // With 0 the message counts the record's whole stock. With 4 it speaks of one bottle, although
  // the total still comes from the record and stays 5.
  EXPECT_EQ(MainBottlesAddedText(one, 0),
            "5 bottles of 2016 Acme Cellars Reserve Merlot\r\n... added to your cellar.\r\n"
            "New total is 5 bottle(s)");
  EXPECT_EQ(MainBottlesAddedText(one, 4).rfind("One bottle of 2016 Acme Cellars Reserve Merlot", 0),
            0U);
  EXPECT_NE(MainBottlesAddedText(one, 4).find("New total is 5 bottle(s)"), std::string::npos);
}

TEST_F(AddWineTest, AFullCellarSaysSoAndWritesNoHalfRecord) {
  OpenNewCellar({Priced(Wine("Acme Cellars", "Reserve", "Merlot", 1), 5.0F)});
  // Row 1 belongs to the only wine. Copying it straight into the store fills the cellar without
  // going through the add command and its questions for each row.
  const std::string line = CellarStore().Lines[1];
  while (IOCellarRecordCount() < kCellarMaxWines) CellarStore().Lines.Add(line);
  Enter(Priced(Wine("Brand", "New", "Shiraz", 2), 7.0F));
  // A negative result sets a full cellar apart from a cancel, which returns 0.
  EXPECT_LT(AddWineAddWine(false), 0);
  EXPECT_EQ(IOCellarRecordCount(), kCellarMaxWines);
  EXPECT_EQ(answerer->Last().text.rfind("This cellar is FULL.", 0), 0U);
  EXPECT_EQ(Hub().AddWinePageState, 1);
}

TEST_F(AddWineTest, CellarPageAddRefusesMoreThan9999AndAsksHowMany) {
  OpenNewCellar({Priced(Wine("Acme Cellars", "Reserve", "Merlot", 4), 10.0F)});
  // This is a reference to the page record itself, so the assignments below change what the
  // command sees.
  TCellar &cellar = PageRecords().CellarPageRecord;
  cellar = Stored(1);
  PutCellarPage(1);
  // One more than would be needed to reach the limit of 9999.
  cellar.Data.nwStock = 10000;
  // The page's stock is read from the page; the record keeps it here.
  AddWinePageHooks().ReadCellarPage = [] { PageRecords().CellarPageRecord.Data.nwStock = 10000; };
  EXPECT_EQ(MainAddCellarPageBottles(), 0);
  EXPECT_EQ(answerer->Last().text, "You cannot have more than 9999 bottle(s) per record");

  // State 1: how many, the caution, then the add to the shown record.
  AddWinePageHooks().ReadCellarPage = {};
  cellar = Stored(1);
  PutCellarPage(1);
  answerer->AnswerInput("3");
  answerer->Answer(mrOk);
  answerer->Answer(mrYes);
  EXPECT_EQ(MainAddCellarPageBottles(), 1);
  // The 4 bottles held plus the 3 typed in make 7.
  EXPECT_EQ(Stored(1).Data.nwStock, 7);
  // The caution is searched for among all messages, so the test does not depend on where it falls
  // in the sequence.
  bool cautioned = false;
  for (const AskedMessage &m : answerer->Asked())
    cautioned |= m.reminder == 16 && m.text.rfind("Caution: This will add 3 bottle(s) of ", 0) == 0;
  EXPECT_TRUE(cautioned);
  EXPECT_EQ(Hub().CellarPageState, 0);

  // No wine shown.
  PageRecords().CellarPageRecord = BlankRecord();
  EXPECT_EQ(MainAddCellarPageBottles(), 0);
  EXPECT_EQ(answerer->Last().text, "No wine selected");
}

TEST_F(AddWineTest, BottleSizeOtherThan750ResetsTheServiceIdentifier) {
  OpenNewCellar({});
  // The size is part of the winery name, so the second wine does not match the first and each gets
  // its own record.
  for (const auto &[size, id] :
       {std::pair<std::string, uint32_t>{"1500 ml", 0}, {"750 ml", 4321}}) {
    TCellar wine = Priced(Wine("Size " + size, "L", "Merlot", 1), 5.0F);
    wine.Wine.iVltID = 4321;
    wine.Data.asUserField[1] = size;
    Enter(wine);
    const int n = AddWineAddWine(false);
    // A cancelled or failed add gives no valid record number, so the test stops before Stored is
    // called with one.
    ASSERT_GT(n, 0);
    EXPECT_EQ(Stored(n).Wine.iVltID, id) << size;
  }
}

// ---- Suggestions ----

TEST(AddWineSuggestion, MarkRule) {
  // A star marks a suggested value. A typed "25" stays, while "25*", an empty box and "n/a" give
  // way to the new suggestion. The suggestion "n/a" gets no star, "30*" gets no second one, and an
  // empty suggestion clears an old one.
  struct Case {
    std::string suggestion, current, shown;
  } cases[] = {{"30", "25", "25"},   {"30", "25*", "30*"}, {"30", "", "30*"}, {"n/a", "", "n/a"},
               {"30", "n/a", "30*"}, {"30*", "", "30*"},   {"", "25*", ""}};
  for (const Case &c : cases)
    EXPECT_EQ(MainMarkSuggestion(c.suggestion, c.current), c.shown) << c.suggestion << c.current;
}

TEST(AddWineSuggestion, VintageSpinMovesTheValueByInflation) {
  EXPECT_DOUBLE_EQ(MainVintageSpinValue(100, 1, 0.1), 110);
  EXPECT_DOUBLE_EQ(MainVintageSpinValue(100, -1, 0.1), 91);
  // 95.25 is 190.5 halves; the tie goes to the even 190 halves, which is 95.
  EXPECT_DOUBLE_EQ(MainVintageSpinValue(100, -1, 0.05), 95);  // 95.25
  // Ties go to the even number of halves.
  EXPECT_DOUBLE_EQ(MainRoundToHalf(0.25), 0);
  // 0.75 is 1.5 halves and goes to 2 halves, which is 1. Below, 10.3 is 20.6 halves and goes to
  // 21, which is 10.5.
  EXPECT_DOUBLE_EQ(MainRoundToHalf(0.75), 1);
  EXPECT_DOUBLE_EQ(MainRoundToHalf(10.3), 10.5);
}

TEST_F(AddWineTest, VintageSpinUpKeepsTheUsersValueAndMovesASuggestion) {
  Ini().IniInflationFactor = 0.1;
  Ini().IniThisYear = 2026;
  for (const auto &[typed, shown] :
       {std::pair<std::string, std::string>{"100*", "110*"}, {"100", "110"}}) {
    // The boxes outlive one round of the loop, so text left by the first value must not reach the
    // second.
    boxes.clear();
    TCellar wine = Wine("Nobody", "Plain", "Nothing Known", 1);
    CellarSetField(wine, xID2005Vintage, 0, "2018");
    Enter(wine);
    boxes["sAddWineVintage"] = "2018";
    boxes["sAddWineValue"] = typed;
    SpinAddWineVintageUpClick();
    EXPECT_EQ(boxes["sAddWineVintage"], "2019");
    // The record holds the vintage as a code, so it is turned back into a year. Box and record
    // must both have moved on.
    EXPECT_EQ(CodeToYear(PageRecords().AddWinePageRecord.Wine.iVintage), 2019);
    // The spin moves the number either way; the suggestion that follows keeps
    // the mark of a suggested value and never marks the user's own.
    EXPECT_EQ(boxes["sAddWineValue"], shown) << typed;
  }
}

// ---- The debounced display ----

TEST_F(AddWineTest, FiveKeysOnePerTickSearchOnceTwoTicksAfterTheLast) {
  Hub().MainTimerHold = false;
  // The display is one shared object; Clear drops any request that an earlier test left in it.
  TAddWineGridDisplay &d = AddWineGridDisplay();
  d.Clear();
  int ticksAfterLast = 0;
  const std::string text = "acme1";
  // Types "a", "ac", "acm" and so on with one tick after each key. Every key starts the wait
  // again, so no search may run before the last one.
  for (size_t i = 1; i <= text.size(); ++i) {
    d.SelectSearch(text.substr(0, i));
    d.Tick();
  }
  // Counts the searches by their marker in the run log, reading the log afresh on each call
  // because it grows between calls.
  const auto searches = [this] {
    const std::string log = RunLog();
    size_t n = 0;
    for (size_t at = log.find(" Main pre Search"); at != std::string::npos;
         at = log.find(" Main pre Search", at + 1))
      ++n;
    return n;
  };
  EXPECT_EQ(searches(), 0U);
  // The limit of 5 ends the loop even if the search never comes; the tick count checked below
  // would then fail.
  while (searches() == 0 && ticksAfterLast < 5) {
    d.Tick();
    ++ticksAfterLast;
  }
  // The last key's own tick, then one more.
  EXPECT_EQ(ticksAfterLast, 1);
  EXPECT_EQ(d.sSearchText, "acme1");
  // Further ticks must not repeat the search, since one request is used up by one run.
  for (int i = 0; i < 5; ++i) d.Tick();
  EXPECT_EQ(searches(), 1U);
  EXPECT_FALSE(d.IsActive());
}

TEST_F(AddWineTest, APausedDisplayWaitsAndAnInterruptBecomesAFreshRequest) {
  Hub().MainTimerHold = false;
  TAddWineGridDisplay &d = AddWineGridDisplay();
  d.Clear();
  d.DisplayPause(true);
  d.SelectSearch("acme");
  d.DisplayNextTick();
  EXPECT_FALSE(d.IsActive());
  d.DisplayPause(false);
  // The request made during the pause is not made up for afterwards: five ticks bring no search.
  for (int i = 0; i < 5; ++i) d.Tick();
  EXPECT_FALSE(Logged(" Main pre Search"));

  // A display that runs while another one is running does not start; the
  // interrupt it met turns into one fresh request.
  d.SelectSearch("acme");
  // These flags imitate a display that is still running and has been interrupted.
  Hub().MainDisplayRunning = true;
  Hub().MainDisplayInterrupt = true;
  Hub().CountdownPageDisplay = 0;
  for (int i = 0; i < 3; ++i) d.Tick();
  EXPECT_FALSE(Logged(" Main pre Search"));
  EXPECT_FALSE(Hub().MainDisplayInterrupt);
  // A countdown above zero is the fresh request; it was set to 0 before the ticks.
  EXPECT_GT(Hub().CountdownPageDisplay, 0);
  // Hub() is shared, so the flag is given back to keep later displays from being held off.
  Hub().MainDisplayRunning = false;
}

TEST(AddWineUniqueMatch, CountsContainingEntriesAndEqualOnesUnlessPartial) {
  // With "Y" an entry counts if it contains the text: "12" is only in 0012, but "3" is in both
  // 0345 and 333. With "N" it must be equal, so 03456 does not count for 0345. The entry is
  // returned only when exactly one matches.
  struct Case {
    std::string partial, text, list;
    int count;
    std::string entry;
  } cases[] = {{"Y", "12", "0012;0345;777", 1, "0012"},
               {"Y", "3", "0012;0345;333", 2, ""},
               {"N", "0345", "0012;0345;03456", 1, "0345"},
               {"N", "34", "0012;0345", 0, ""}};
  for (const Case &c : cases) {
    Ini().inisSelectPartiallyEnteredTags = c.partial;
    // Starting from "x" shows whether the function clears the entry when it finds none or several.
    std::string entry = "x";
    EXPECT_EQ(BgndUniqueMatch(c.text, c.list, entry), c.count) << c.text << " in " << c.list;
    EXPECT_EQ(entry, c.entry);
  }
}

}  // namespace
