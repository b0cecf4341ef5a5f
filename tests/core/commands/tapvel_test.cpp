#include "core/commands/tapvel.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/commands/cellar_page_commands.h"
#include "core/commands/cellar_world_fixture.h"
#include "core/commands/grid_columns.h"
#include "core/commands/tag_wizard_run.h"
#include "core/model/page_records.h"
#include "core/storage/rack_placement.h"
#include "core/storage/tag_routines.h"
#include "core/storage/tag_wizard.h"
#include "core/text/hub.h"
#include "core/text/ini_passwords.h"

namespace {

// Taking a bottle out and saving an edited wine, walked on a real cellar as
// the Cellar page's button runs them (the page's controls are the page
// records; no window is installed).
class TapvelTest : public CellarWorldTest {
 protected:
  void SetUp() override {
    CellarWorldTest::SetUp();
    Ini().sIniToday = "14 Dec 2026";
  }

  // A fresh answerer; the old one goes first, so that it hands the driver back.
  void NewAnswerer() {
    answerer.reset();
    answerer = std::make_unique<ScriptedAnswerer>();
  }

  // A wine with tags and rack places on its first bottles.
  static TCellar Bottled(const std::string &label, int stock,
                         const std::vector<std::string> &tags = {},
                         const std::vector<std::string> &racks = {}) {
    TCellar wine = Wine("Acme", label, "Shiraz", stock);
    CellarSetField(wine, xIDVintage, 0, "2018");
    for (size_t i = 0; i < tags.size(); ++i)
      CellarSetField(wine, xID2005TagN, static_cast<int>(i), tags[i]);
    for (size_t i = 0; i < racks.size(); ++i)
      CellarSetField(wine, xIDRackName, static_cast<int>(i), racks[i]);
    return wine;
  }

  // A cellar of one plain wine and the wine under test (record 2), shown on
  // the Cellar page with the tag named in its tag box.
  int ShowNew(const TCellar &wine, const std::string &pageTag) {
    OpenNewCellar({Bottled("Other", 4), wine});
    LogOpenLogfile(CellarPath());
    Show(2, pageTag);
    return 2;
  }
  static void Show(int n, const std::string &pageTag) {
    TPageRecords &pages = PageRecords();
    IOCellarReadRecord({}, pages.CellarPageRecord, n);
    pages.CellarPageShown = pages.CellarPageRecord;
    CellarTagBox().CellarShownTag = StrDecodeCopy(pages.CellarPageRecord.Data.sFirstTag);
    pages.CellarPageRecord.Data.sFirstTag = pageTag;
    pages.CellarPageRecord.wRecordNumber = static_cast<int16_t>(n);
    PutCellarPage(1);
    Hub().ActivePageNumber = 1;
  }
  std::vector<AskedMessage> AskedOf(MessageKind kind) const {
    std::vector<AskedMessage> asked;
    for (const AskedMessage &m : answerer->Asked())
      if (m.kind == kind) asked.push_back(m);
    return asked;
  }
  bool AskedText(const std::string &text) const {
    for (const AskedMessage &m : answerer->Asked())
      if (m.text.find(text) != std::string::npos) return true;
    return false;
  }
  // The cellar's transaction log as written once the pending change is committed.
  std::string TransactionLog() {
    LogCloseLogfile();
    return FileBytes(LogLogfileName(CellarPath()));
  }

  // The take-out was written: stock, wine-log line, undo snapshot, rules
  // event and transaction line.
  void ExpectTapveled(int n, int stock) {
    const TCellar record = Stored(n);
    EXPECT_EQ(record.Data.nwStock, stock);
    EXPECT_NE(IOCellarGetWineLog(record).find("1 Bottle Tapveled - Stock is " +
                                              std::to_string(stock) + " valued at"),
              std::string::npos)
        << IOCellarGetWineLog(record);
    EXPECT_EQ(UndoState().Action, kUndoTapvel);
    EXPECT_EQ(UndoState().Position, n);
    EXPECT_EQ(UndoState().Record.Snapshot.Data.nwStock, Stored(n).Data.nwStock + 1);
    EXPECT_TRUE(Logged("RuleAction Tapveled " + std::to_string(n)));
    EXPECT_NE(TransactionLog().find(CellarGetField(record, xID2005Label, 0)), std::string::npos);
    EXPECT_EQ(Hub().CellarPageState, 1);
  }
  // Nothing of the take-out happened.
  void ExpectNothingWritten(int n, const TCellar &before) {
    EXPECT_EQ(Columns(Stored(n)), Columns(before));
    EXPECT_FALSE(Logged("RuleAction Tapveled"));
    EXPECT_EQ(TransactionLog().find(CellarGetField(before, xID2005Label, 0)), std::string::npos);
  }
};

TEST_F(TapvelTest, UntaggedWineAsksWithCancelAndTakesOneBottle) {
  const int n = ShowNew(Bottled("Plain", 3), "");
  answerer->Answer(mrOk);
  MainTapvelOrSaveCellarPage();

  const std::vector<AskedMessage> asked = AskedOf(MessageKind::Tapvel);
  ASSERT_EQ(asked.size(), 1U);
  EXPECT_EQ(asked[0].text, "Tapvel one bottle of 2018 Acme Plain Shiraz?");
  EXPECT_EQ(asked[0].buttons, mbOKCancel);
  EXPECT_EQ(asked[0].defaultText, "14 Dec 2026");
  ExpectTapveled(n, 2);
  EXPECT_EQ(Hub().MainStatusText, "One bottle of 2018 Acme Plain Shiraz tapveled");
  EXPECT_EQ(PageRecords().CellarPageRecord.Data.nwStock, 2);
  EXPECT_EQ(CellarGetField(Stored(1), xID2005Qty, 0), "4");
}

TEST_F(TapvelTest, NamedTagTakesThatBottle) {
  struct Case {
    const char *name;
    int stock;
    std::vector<std::string> tags;
    std::string named;
    std::vector<std::string> tagsAfter;
  } cases[] = {
      {"A2 of A1 and A2", 2, {"A1", "A2"}, "A2", {"A1"}},
      // A single tag on the first bottle stands for the whole record; one
      // tag among others is that bottle's and leaves with it.
      {"B7 on the first of six", 6, {"B7"}, "B7", {"B7", "", "", "", ""}},
      {"A1 of A1, an untagged one and C3", 3, {"A1", "", "C3"}, "A1", {"C3", ""}},
      // Leading zeros and letter case do not tell tags apart.
      {"0042 named 42", 3, {"a1", "0042", "C3"}, "42", {"a1", "C3"}},
      {"A1 named a1", 2, {"A1", "A2"}, "a1", {"A2"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ForgetOpenCellar();
    ResetUndo();
    NewAnswerer();
    const int n = ShowNew(Bottled(std::string("Tagged ") + c.name, c.stock, c.tags), c.named);
    answerer->Answer(mrOk);
    MainTapvelOrSaveCellarPage();

    const std::vector<AskedMessage> asked = AskedOf(MessageKind::Tapvel);
    ASSERT_EQ(asked.size(), 1U);
    EXPECT_EQ(asked[0].buttons, mbOK);
    EXPECT_EQ(Stored(n).Data.nwStock, c.stock - 1);
    EXPECT_EQ(Tags(Stored(n)), c.tagsAfter);
    // The wine's first tag is its first bottle's, for the next take-out.
    EXPECT_EQ(StrDecodeCopy(Stored(n).Data.sFirstTag), c.tagsAfter[0]);
    // The end message says what happened, once the file holds it.
    const std::vector<AskedMessage> said = AskedOf(MessageKind::Message);
    ASSERT_EQ(said.size(), 1U);
    EXPECT_EQ(said[0].text.rfind("1 bottle of 2018 Acme Tagged " + std::string(c.name) +
                                     " Shiraz taken out\r\n(Tag ",
                                 0),
              0U)
        << said[0].text;
    EXPECT_EQ(Hub().MainStatusText.rfind("1 bottle of 2018 Acme Tagged", 0), 0U);
    EXPECT_EQ(UndoState().Action, kUndoTapvel);
    // A stop of the program now keeps the take-out: the file holds it.
    ForgetOpenCellar();
    ASSERT_TRUE(IOCellarEnsureOpen(CellarPath()));
    EXPECT_EQ(Stored(n).Data.nwStock, c.stock - 1);
    EXPECT_EQ(Tags(Stored(n)), c.tagsAfter);
  }
}

TEST_F(TapvelTest, RefusalsWriteNothing) {
  struct Case {
    TCellar wine;
    std::string named;
    std::string message;  // the error shown, or blank
    bool snapshot;        // the undo snapshot was taken before the refusal
  } cases[] = {
      {Bottled("Tagged Unnamed", 3, {"A1", "A2"}), "", "Please specify a tag for this wine", false},
      {Bottled("Tagged Stranger", 3, {"A1", "A2"}), "A3", "The tag A3 is not in this wine", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(CellarFullWineName(c.wine));
    ForgetOpenCellar();
    ResetUndo();
    NewAnswerer();
    const int n = ShowNew(c.wine, c.named);
    const TCellar before = Stored(n);
    answerer->Answer(mrOk);
    answerer->Answer(mrOk);
    MainTapvelOrSaveCellarPage();
    if (!c.message.empty()) EXPECT_TRUE(AskedText(c.message));
    EXPECT_TRUE(AskedOf(MessageKind::Tapvel).empty());
    ExpectNothingWritten(n, before);
    EXPECT_EQ(UndoState().Action, c.snapshot ? kUndoTapvel : kUndoNone);
    EXPECT_EQ(Hub().CellarPageState, 1);
  }
}

TEST_F(TapvelTest, UnansweredQuestionWritesNothing) {
  struct Case {
    const char *name;
    std::function<void(ScriptedAnswerer &)> script;
  } cases[] = {
      {"Cancel", [](ScriptedAnswerer &a) { a.Answer(mrCancel); }},
      {"nobody to answer", [](ScriptedAnswerer &) {}},
      {"failed on screen",
       [](ScriptedAnswerer &a) {
         a.WhileShowing([] { throw std::runtime_error("no screen"); });
         a.Answer(mrOk);
       }},
      {"remembered No", [](ScriptedAnswerer &) { SetPromptFlag(15, 'n'); }},
      {"another question open",
       [](ScriptedAnswerer &a) {
         MainBlock(Hub().MainBusyPopup);
         a.Answer(mrOk);
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ForgetOpenCellar();
    ResetUndo();
    Ini().PromptFlags = PadPromptFlags("");
    MainBlockReset(Hub().MainBusyPopup);
    NewAnswerer();
    const int n = ShowNew(Bottled(std::string("Q ") + c.name, 3), "");
    const TCellar before = Stored(n);
    c.script(*answerer);
    MainTapvelOrSaveCellarPage();
    EXPECT_EQ(Columns(Stored(n)), Columns(before));
    EXPECT_FALSE(Logged("RuleAction Tapveled"));
    EXPECT_EQ(Hub().CellarPageState, 1);
  }
  MainBlockReset(Hub().MainBusyPopup);
}

// An untagged wine whose bottles have places: the bottle to take out is
// picked in the Tag and Rack Wizard's rack (the test clicks it, as the user's
// double click does), and the take-out is written once: stock, places, the
// wine's log, the transaction log and the rules event.
TEST_F(TapvelTest, LocatedBottleIsPickedInTheWizardAndWrittenOnce) {
  TCellar wine = Bottled("Racked", 3, {}, {"Cave", "Cave", "Cave"});
  for (int b = 0; b < 3; ++b) {
    CellarSetField(wine, xIDRackColumn, b, std::to_string(b + 1));
    CellarSetField(wine, xIDRackRow, b, "1");
  }
  const int n = ShowNew(wine, "");
  TagWizardHooks().ShowDialog = [] {
    TTagWizardState &w = TagWizard();
    EXPECT_EQ(w.EntryKind, kTagEntryTakeOut);
    EXPECT_EQ(w.LeftRack.RackName, "Cave");
    RackSelectRackColRow(w.LeftRack, 2, 1, kRackThisWineMarker, false, true, false, true);
    return DoTagDialogOKBtnClick();
  };
  answerer->AnswerTapvel(mrOk, "13 Dec 2026", "", "");
  MainTapvelOrSaveCellarPage();
  const std::vector<AskedMessage> asked = AskedOf(MessageKind::Tapvel);
  ASSERT_EQ(asked.size(), 1U);
  EXPECT_EQ(asked[0].reminder, kRackTakeOutReminder);
  const TCellar record = Stored(n);
  EXPECT_EQ(record.Data.nwStock, 2);
  EXPECT_EQ(CellarBottleRackCol(record, 0), "1");
  EXPECT_EQ(CellarBottleRackCol(record, 1), "3");
  EXPECT_EQ(RackCountLocatedBottles(record), 2);
  EXPECT_EQ(CellarGetField(record, xIDDateTapveled, 0), "13 Dec 2026");
  const std::string log = IOCellarGetWineLog(record);
  EXPECT_NE(log.find("1 Bottle Tapveled - Stock is 2"), std::string::npos) << log;
  EXPECT_EQ(log.find("Stock is 1"), std::string::npos) << log;
  const std::string run = RunLog();
  const std::string event = "RuleAction Tapveled " + std::to_string(n);
  EXPECT_NE(run.find(event), std::string::npos);
  EXPECT_EQ(run.find(event), run.rfind(event));
  const std::string transactions = TransactionLog();
  const size_t line = transactions.find("Racked");
  EXPECT_NE(line, std::string::npos);
  EXPECT_EQ(line, transactions.rfind("Racked"));
  EXPECT_EQ(TagWizardSavedRecord(), n);
  EXPECT_EQ(Hub().MainStatusText, "One bottle of 2018 Acme Racked Shiraz tapveled");
}

TEST_F(TapvelTest, SilentTakeOutAsksNothingAndStillRunsTheRules) {
  const int n = ShowNew(Bottled("Scan", 3), "");
  MainTapvelOrModifyRecord(true, true, true);
  EXPECT_TRUE(answerer->Asked().empty());
  ExpectTapveled(n, 2);
}

TEST_F(TapvelTest, QuestionGivesDateAndNoteAndRemembersItsAnswer) {
  const int n = ShowNew(Bottled("Noted", 3), "");
  answerer->AnswerTapvel(mrOk, "10 Dec 2026", TapvelNoteChoice("User Notes 2"),
                         "Opened for Sam\r\n", true);
  MainTapvelOrSaveCellarPage();
  const TCellar record = Stored(n);
  EXPECT_EQ(CellarGetField(record, xIDDateTapveled, 0), "10 Dec 2026");
  EXPECT_NE(CellarGetField(record, xID2005UserNotes2, 0).find("Opened for Sam"), std::string::npos);
  EXPECT_EQ(Ini().inisTapvelAppendNoteTo, "User Notes 2");
  EXPECT_EQ(PromptFlag(15), 'N');

  // The next take-out answers from the remembered letter and offers the note again.
  NewAnswerer();
  Show(n, "");
  MainTapvelOrSaveCellarPage();
  EXPECT_TRUE(AskedOf(MessageKind::Tapvel).empty());
  EXPECT_EQ(Stored(n).Data.nwStock, 1);
}

// A note typed when one wine is taken out is offered again for that wine,
// never for another.
TEST_F(TapvelTest, ATypedNoteIsOfferedAgainOnlyForItsWine) {
  const int noted = ShowNew(Bottled("Noted", 3), "");
  answerer->AnswerTapvel(mrOk, "10 Dec 2026", TapvelNoteChoice("User Notes 1"), "For Sam\r\n");
  MainTapvelOrSaveCellarPage();
  const int other = 1;
  const struct {
    int wine;
    const char *offered;
  } cases[] = {{other, ""}, {noted, "For Sam\r\n"}};
  for (const auto &c : cases) {
    NewAnswerer();
    Show(c.wine, "");
    answerer->AnswerTapvel(mrOk, "11 Dec 2026", "", "");
    MainTapvelOrSaveCellarPage();
    const std::vector<AskedMessage> asked = AskedOf(MessageKind::Tapvel);
    ASSERT_EQ(asked.size(), 1U);
    EXPECT_EQ(asked[0].noteText, c.offered);
  }
}

TEST_F(TapvelTest, NoteChoiceNamesTheBareField) {
  const std::string choice = TapvelNoteChoice("User Notes 1");
  EXPECT_EQ(choice.rfind("Add Note To User Notes 1", 0), 0U);
  EXPECT_EQ(choice.find("()"), std::string::npos);
  EXPECT_EQ(TapvelNoteFieldOfChoice(choice), "User Notes 1");
  EXPECT_EQ(TapvelNoteFieldOfChoice("Add Note To User Notes 1 (Tasting)"), "User Notes 1");
  EXPECT_EQ(TapvelNoteFieldOfChoice("add note to User Notes 2"), "User Notes 2");
  EXPECT_EQ(TapvelNoteChoice(""), "");
}

TEST_F(TapvelTest, EmptyStockOffersDeletionBehindItsPassword) {
  const int n = ShowNew(Bottled("Empty", 0), "");
  IniSetLocalPassword(Ini().inisRecordDeletionPassword, "cellar");
  answerer->Answer(mrOk);
  answerer->AnswerInput("cellar");
  const std::string name = CellarFullWineName(Stored(n));
  MainTapvelOrSaveCellarPage();
  // The question names the wine and says that OK deletes it.
  EXPECT_TRUE(AskedText("There are no bottles left of " + name));
  EXPECT_TRUE(AskedText("Press OK to delete this wine from the cellar."));
  EXPECT_TRUE(AskedText("CAUTION: Deleted records cannot be recovered!"));
  ASSERT_EQ(AskedOf(MessageKind::Password).size(), 1U);
  EXPECT_EQ(IOCellarRecordCount(), n - 1);
  EXPECT_TRUE(Logged("RuleAction Deleted " + std::to_string(n)));
  // The page does not show the wine that took the deleted one's number.
  EXPECT_EQ(PageRecords().CellarPageRecord.wRecordNumber, 0);
  EXPECT_TRUE(PageRecords().CellarPageRecord.Wine.Names.sLabel.empty());
}

TEST_F(TapvelTest, EmptyStockKeptOnWrongPassword) {
  const int n = ShowNew(Bottled("Kept", 0), "");
  IniSetLocalPassword(Ini().inisRecordDeletionPassword, "cellar");
  answerer->Answer(mrOk);
  answerer->AnswerInput("guess");
  MainTapvelOrSaveCellarPage();
  EXPECT_EQ(IOCellarRecordCount(), n);
  EXPECT_FALSE(Logged("RuleAction Deleted"));
}

TEST_F(TapvelTest, PageWineThatIsNoLongerTheStoredOneIsRefused) {
  const int n = ShowNew(Bottled("Mine", 3), "");
  const TCellar before = Stored(n);
  CellarSetField(PageRecords().CellarPageRecord, xID2005Label, 0, "Someone Else");
  answerer->Answer(mrOk);
  MainTapvelOrModifyRecord(true, true, false);
  EXPECT_TRUE(AskedText("Wine record does not match the wine selected"));
  ExpectNothingWritten(n, before);
}

// ---- Saving an edited wine ----

TEST_F(TapvelTest, SavingLowerStockOfTaggedWine) {
  struct Case {
    int stock;
    bool saved;
    std::vector<std::string> tagsAfter;
  } cases[] = {
      // Refused first: the run log keeps the rules events of the later cases.
      {3, false, {"T1", "T2", "T3", "", ""}},
      {4, true, {"T1", "T2", "T3", ""}},
      {0, true, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.stock);
    ForgetOpenCellar();
    ResetUndo();
    NewAnswerer();
    const int n = ShowNew(Bottled("Stock " + std::to_string(c.stock), 5, {"T1", "T2", "T3"}), "T1");
    PageRecords().CellarPageRecord.Data.nwStock = static_cast<int16_t>(c.stock);
    PutCellarPage(2);
    MainTapvelOrSaveCellarPage();

    const TCellar record = Stored(n);
    EXPECT_EQ(record.Data.nwStock, c.saved ? c.stock : 5);
    EXPECT_EQ(Tags(record), c.tagsAfter);
    EXPECT_EQ(Logged("RuleAction Modified " + std::to_string(n)), c.saved);
    EXPECT_EQ(AskedText("Sorry, This record has multiple tags."), !c.saved);
    EXPECT_EQ(Hub().CellarPageState, c.saved ? 1 : 2);
    EXPECT_EQ(UndoState().Action, c.saved ? kUndoSaveWineDetails : kUndoNone);
  }
}

TEST_F(TapvelTest, SavingAnotherWineryNameAsksFirst) {
  struct Case {
    std::string winery;
    int answer;  // -1: nothing asked
    std::string stored;
  } cases[] = {
      {"AB", -1, "AB"},
      {"Xy", mrYes, "Xy"},
      {"Xy", mrNo, "Ab"},
      {"Xy", mrCancel, "Ab"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.winery + " " + std::to_string(c.answer));
    ForgetOpenCellar();
    NewAnswerer();
    TCellar wine = Bottled("Rename", 2);
    CellarSetField(wine, xID2005Winery, 0, "Ab");
    const int n = ShowNew(wine, "");
    CellarSetField(PageRecords().CellarPageRecord, xID2005Winery, 0, c.winery);
    PutCellarPage(2);
    if (c.answer >= 0) answerer->Answer(c.answer);
    MainTapvelOrSaveCellarPage();

    const std::vector<AskedMessage> asked = AskedOf(MessageKind::Question);
    if (c.answer < 0) {
      EXPECT_TRUE(asked.empty());
    } else {
      ASSERT_EQ(asked.size(), 1U);
      EXPECT_EQ(asked[0].text, "Do you want to change the winery name from \"Ab\" to \"Xy\"");
    }
    EXPECT_EQ(CellarGetField(Stored(n), xID2005Winery, 0), c.stored);
    EXPECT_EQ(Hub().CellarPageState, c.stored == c.winery ? 1 : 2);
  }
}

// The page's changes go over the wine it read at that place only. A page that
// holds another wine there (another cellar's, as a read during a transfer
// left it) is told so and writes nothing, whatever a winery question would get.
TEST_F(TapvelTest, SavingOverAnotherWineThanThePageReadIsRefused) {
  const int n = ShowNew(Bottled("Mine", 3, {"T1", "T2", "T3"}), "");
  const TCellar before = Stored(n);
  TCellar foreign = Wine("Emu Flat Cellars", "Granite", "Rose", 0);
  foreign.wRecordNumber = static_cast<int16_t>(n);
  PageRecords().CellarPageShown = foreign;
  CellarSetField(foreign, xID2005UserField1, 0, "Garage");
  PageRecords().CellarPageRecord = foreign;
  PutCellarPage(2);
  answerer->Answer(mrYes);
  MainTapvelOrSaveCellarPage();

  EXPECT_FALSE(AskedText("change the winery name"));
  EXPECT_EQ(answerer->Last().text,
            "Wine record does not match the wine shown\r\n\r\nYour changes to Emu Flat Cellars "
            "Granite Rose have not been saved\r\n\r\nPlease reselect the wine and make the "
            "changes again");
  EXPECT_EQ(Columns(Stored(n)), Columns(before));
  EXPECT_FALSE(Logged("RuleAction Modified"));
  // The page shows the wine that is there.
  EXPECT_EQ(CellarWineName(PageRecords().CellarPageRecord), CellarWineName(before));
  EXPECT_EQ(Hub().CellarPageState, 1);
}

TEST_F(TapvelTest, SavingATagAnotherWineUsesIsRefused) {
  OpenNewCellar({Bottled("First", 2, {"K1"}), Bottled("Second", 2, {"K2"})});
  Show(2, "K1");
  PutCellarPage(2);
  MainTapvelOrModifyRecord(false, true, false);
  EXPECT_TRUE(AskedText("Tag \"K1\" is already used in this cellar as a tag"));
  EXPECT_EQ(Tags(Stored(2)), (std::vector<std::string>{"K2", ""}));
  EXPECT_EQ(Hub().CellarPageState, 2);
}

}  // namespace

namespace {

TEST(FlushDisplayRequestTest, ADisplayAskedForDuringTheSearchIsAskedForOnceAfterIt) {
  ResetHub();
  THub &hub = Hub();
  hub.MainSearchRunning = true;
  MainRequestDisplay();
  hub.CountdownPageDisplay = 0;
  MainFlushDisplayRequest();
  EXPECT_EQ(hub.CountdownPageDisplay, 0) << "not while the search still runs";
  hub.MainSearchRunning = false;
  MainFlushDisplayRequest();
  EXPECT_GT(hub.CountdownPageDisplay, 0);
  EXPECT_FALSE(hub.MainDisplayPending);
  hub.CountdownPageDisplay = 0;
  MainFlushDisplayRequest();
  EXPECT_EQ(hub.CountdownPageDisplay, 0);
  ResetHub();
}

// A bottle taken out on a rack grid follows the take-out's one tag rule: the
// first of two bottles leaves, and its tag, the wine's only one, stays with
// the wine on the bottle left, as when the Cellar page takes it out.
TEST_F(TapvelTest, RackTakeOutKeepsTheWinesOnlyTagAsTheCellarPageDoes) {
  TCellar wine = Bottled("Racked", 2, {"W1"}, {"North", "North"});
  for (const int bottle : {0, 1}) {
    CellarSetField(wine, xIDRackColumn, bottle, "1");
    CellarSetField(wine, xIDRackRow, bottle, std::to_string(bottle + 1));
  }
  OpenNewCellar({Bottled("Other", 4), wine});
  TCellar page = Stored(2);
  MainTapvelABottle(page, 2, 0, true);
  const TCellar byPage = Stored(2);
  EXPECT_EQ(Tags(byPage), (std::vector<std::string>{"W1"}));
  EXPECT_EQ(CellarGetField(byPage, xIDRackRow, 0), "2");

  ForgetOpenCellar();
  OpenNewCellar({Bottled("Other", 4), wine});
  TTagWizardState &w = TagWizard();
  w.Record = Stored(2);
  w.Record.wRecordNumber = 2;
  RackLoadRackCells(w.LeftRack, "North", 2, &w.Record);
  answerer->AnswerTapvel(mrOk, "10 Dec 2026", "", "");
  RackSelectRackColRow(w.LeftRack, 1, 1, kRackEmptyMarker, false, true, true, true);

  ASSERT_EQ(AskedOf(MessageKind::Tapvel).size(), 1U);
  EXPECT_EQ(answerer->Last().text,
            "A bottle of 2018 Acme Racked Shiraz\r\n(Rack North, Column 1, Row 1, Tag W1)\r\n"
            " .... will be tapveled from this record when you press OK");
  EXPECT_EQ(answerer->Last().reminder, kRackTakeOutReminder);
  EXPECT_EQ(w.TakeOutDate, "10 Dec 2026");
  EXPECT_EQ(w.ExtraBottles, -1);
  EXPECT_EQ(w.Record.Data.nwStock, 1);
  EXPECT_EQ(Tags(w.Record), Tags(byPage));
  EXPECT_EQ(CellarGetField(w.Record, xIDRackRow, 0), "2");
  EXPECT_EQ(w.LeftRack.Cell(1, 1), kRackCellEmpty);
  EXPECT_EQ(w.LeftRack.Cell(1, 2), 2);
}

}  // namespace
