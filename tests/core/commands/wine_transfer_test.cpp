/*
 * Moves and copies wines between cellar files, by the bottle, by the record or in batches, and
 * checks what reaches the target, what stays in the source and which messages appear. A test
 * writes its cellars to disk, starts a transfer through a request or a command with a scripted
 * file dialog, then reads the files back in a fresh store. The open cellar is shared state: the
 * home cellar is opened and saved before a transfer, and the read-back helper opens it again
 * afterwards. A derived fixture gives the target one small rack to check which places survive the
 * move.
 */
#include "core/commands/wine_transfer.h"
#include "core/commands/cellar_page_access.h"
#include "core/model/page_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "core/commands/cellar_world_fixture.h"
#include "core/commands/file_dialog.h"
#include "core/commands/record_maintenance.h"
#include "core/commands/search_engine.h"
#include "core/storage/backups.h"
#include "core/storage/cellar_locks.h"
#include "core/storage/cellar_records.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/cellar_side_files.h"
#include "core/storage/cellar_test_fixture.h"
#include "core/storage/rack_generate.h"
#include "core/storage/transaction_log.h"
#include "core/storage/undo.h"
#include "core/storage/wine_clipboard.h"
#include "core/storage/winery_file.h"

namespace {

// The user's cellar "Home.clr" and a second cellar "Away.clr", both real
// files; every check reads them back from disk.
class WineTransferTest : public CellarWorldTest {
 protected:
  std::string HomePath() const { return CellarPath("Home.clr"); }
  std::string AwayPath() const { return CellarPath("Away.clr"); }

  // The racks the home cellar's wines lie in; the other cellars have them too.
  static TStringList HomeRacks() {
    return {RackLine("North"), RackLine("South"), RackLine("East"), RackLine("West")};
  }

  // Writes the away cellar, then opens the home cellar as the user's one.
  void MakeCellars(const std::vector<TCellar> &home, const std::vector<TCellar> &away = {},
                   const TStringList &awayRacks = HomeRacks()) {
    // The away cellar is written first and the home cellar opened last, so that home is the one in
    // the store when the test body starts.
    MakeCellarWithRacks("Away.clr", away, awayRacks);
    OpenNewCellar(home, "Home.clr");
    Ini().inisActiveCellar = HomePath();
    IOCellarSave(true);
    // WinesOf expects a store without unsaved changes, and several tests compare file bytes taken
    // from this point on.
    ASSERT_FALSE(CellarStore().IsChanged);
  }

  // Gives bottle b the tag tags[b] and the place racks[b], row b + 1, column A, so a place shows
  // which bottle it came from: {"North", "South"} becomes North row 1 and South row 2. Either list
  // may be shorter than the stock; the remaining bottles have no tag or no place. The wine is
  // taken by value, so the caller's record stays as it was.
  static TCellar Bottles(TCellar wine, const std::vector<std::string> &tags,
                         const std::vector<std::string> &racks) {
    for (size_t b = 0; b < tags.size(); ++b)
      CellarSetField(wine, xID2005TagN, static_cast<int>(b), tags[b]);
    for (size_t b = 0; b < racks.size(); ++b) {
      CellarSetField(wine, xIDRackName, static_cast<int>(b), racks[b]);
      CellarSetField(wine, xIDRackRow, static_cast<int>(b), std::to_string(b + 1));
      CellarSetField(wine, xIDRackColumn, static_cast<int>(b), "A");
    }
    return wine;
  }
  static TCellar WithField(TCellar wine, int id, const std::string &text) {
    CellarSetField(wine, id, 0, text);
    return wine;
  }

  // The request the Cellar page makes for its wine at the index.
  static TCellarTransferRequest Request(const std::string &target, int index, int quantity,
                                        const std::string &tag = {}) {
    CellarPageShowRecord(index);
    TCellar &page = PageRecords().CellarPageRecord;
    // The quantity and tag are put on the page after the record is shown, standing in for what a
    // user typed there. The page's stock is here the number of bottles to move, not the wine's
    // stock.
    page.Data.nwStock = static_cast<int16_t>(quantity);
    MainSetPageBoxText(TPageBox::CellarTag, tag);
    TCellarTransferRequest r;
    r.Target = target;
    r.SourceFilter = MainCellarPageFilter();
    r.RecordIndex = static_cast<uint16_t>(index);
    r.Notes1 = MainPageBoxText(TPageBox::CellarNotes1);
    r.Notes2 = MainPageBoxText(TPageBox::CellarNotes2);
    r.WineryDetails = "*";
    r.Quantity = static_cast<uint16_t>(quantity);
    r.BottlesPerCase = page.Data.nwBottlesPerCase;
    r.Tag = tag;
    r.UserField1 = CellarGetField(page, xID2005UserField1, 0);
    r.UserField2 = CellarGetField(page, xID2005UserField2, 0);
    return r;
  }

  // The wines of a cellar file, read back in a fresh store; the home
  // cellar is open again afterwards.
  std::vector<TCellar> WinesOf(const std::string &path) {
    // The result comes from the file, so a change held only in the store would be missing from it.
    // That is why this is checked before the store is dropped.
    EXPECT_FALSE(CellarStore().IsChanged) << "unsaved changes in " << CellarStore().sCellarFileName;
    LogCloseLogfile();
    ForgetOpenCellar();
    std::vector<TCellar> wines;
    EXPECT_TRUE(IOCellarEnsureOpen(path));
    // Record indexes start at 1, so the loop includes the count itself.
    for (int i = 1; i <= IOCellarRecordCount(); ++i) {
      TCellar record;
      IOCellarReadRecord({}, record, i);
      wines.push_back(record);
    }
    ForgetOpenCellar();
    // The setting goes back to home together with the store, which lets a test call this between
    // two transfers.
    Ini().inisActiveCellar = HomePath();
    EXPECT_TRUE(IOCellarEnsureOpen(HomePath()));
    return wines;
  }
  // Written as tag@rack:row, so T7 in row 2 of South reads "T7@South:2" and a bottle with neither
  // tag nor place reads "@:". The column is left out.
  static std::string Bottle(const TCellar &record, int b) {
    return CellarBottleTag(record, b) + "@" + CellarBottleRackName(record, b) + ":" +
           CellarBottleRackRow(record, b);
  }
  // Stops at the stock count, so a tag or place stored beyond it does not show up here.
  static std::vector<std::string> BottlesOf(const TCellar &record) {
    std::vector<std::string> out;
    for (int b = 0; b < record.Data.nwStock; ++b) out.push_back(Bottle(record, b));
    return out;
  }
  std::vector<std::string> ErrorsShown() const {
    std::vector<std::string> out;
    for (const AskedMessage &asked : answerer->Asked()) out.push_back(asked.text);
    return out;
  }

  // Records made here share winery, label and variety, so two of them are the same wine unless a
  // test changes another field, such as user field 1.
  static TCellar Hill(int stock) { return Wine("Hill", "Reserve", "Shiraz", stock); }
};

TEST_F(WineTransferTest, OneTaggedBottleTakesItsTagAndPlaceToANewRecord) {
  MakeCellars({Wine("Penfolds", "Bin 389", "Cabernet", 6),
               Bottles(Hill(3), {"T5", "T7", "T9"}, {"North", "South", "East"})});
  // The tag picks the bottle, not its position. T7 is the second of three, so South row 2 travels
  // with it, and T9 keeps East row 3 although it becomes the second bottle at home.
  TCellarTransferRequest r = Request(AwayPath(), 2, 1, "T7");
  ASSERT_TRUE(CellarTransfer(r));
  EXPECT_EQ(CellarStore().sCellarFileName, HomePath());
  EXPECT_EQ(Hub().MainStatusText,
            "1 bottle(s) of Hill Reserve Shiraz transferred to " + AwayPath());

  const std::vector<TCellar> away = WinesOf(AwayPath());
  ASSERT_EQ(away.size(), 1u);
  EXPECT_EQ(away[0].Data.nwStock, 1);
  EXPECT_EQ(BottlesOf(away[0]), (std::vector<std::string>{"T7@South:2"}));
  EXPECT_NE(CellarGetField(away[0], xID2005Log, 0).find("1 Bottles added"), std::string::npos);

  const std::vector<TCellar> home = WinesOf(HomePath());
  ASSERT_EQ(home.size(), 2u);
  EXPECT_EQ(home[0].Data.nwStock, 6);
  EXPECT_EQ(home[1].Data.nwStock, 2);
  EXPECT_EQ(BottlesOf(home[1]), (std::vector<std::string>{"T5@North:1", "T9@East:3"}));

  // A line holds the winery, the stock before and the stock after. One bottle takes Away from 0 to
  // 1 and Home from 3 to 2.
  EXPECT_EQ(TransactionLines(AwayPath()), (std::vector<std::string>{"Hill|0|1"}));
  EXPECT_EQ(TransactionLines(HomePath()), (std::vector<std::string>{"Hill|3|2"}));
}

TEST_F(WineTransferTest, RefusedRequestsChangeNothing) {
  MakeCellars({Bottles(Hill(5), {"T1", "T2"}, {}), Wine("Plain", "Label", "Merlot", 2)});
  // Comparing whole files also catches a write that would leave the records reading the same.
  const std::string home = FileBytes(HomePath());
  const std::string away = FileBytes(AwayPath());
  // An empty target means the away cellar. The first two cases use the tagged wine: a single
  // bottle needs a tag to tell which one, and 2 of 5 is neither one bottle nor the whole stock.
  // The last two use the untagged wine, so the tag rules cannot be what refuses them.
  struct Case {
    std::string target;
    int index, quantity;
    std::string tag, message;
  } const cases[] = {
      {"", 1, 1, "", "Please specify the tag to transfer."},
      {"", 1, 2, "",
       "Sorry, This record has multiple tags.\r\n\r\nPlease transfer wines one at a time.\r\n\r\n"
       "You can also transfer the entire stock at once."},
      {"Home.clr", 2, 1, "",
       "You cannot transfer wine within the same cellar\r\n"
       "Please choose another cellar to transfer the wine to"},
      {"Nowhere.clr", 2, 1, "", "Cannot Open " + CellarPath("Nowhere.clr")},
  };
  for (const Case &c : cases) {
    TCellarTransferRequest r =
        Request(c.target.empty() ? AwayPath() : CellarPath(c.target), c.index, c.quantity, c.tag);
    EXPECT_FALSE(CellarTransfer(r)) << c.message;
    EXPECT_EQ(answerer->Last().text, c.message);
  }
  EXPECT_EQ(FileBytes(HomePath()), home);
  EXPECT_EQ(FileBytes(AwayPath()), away);
  EXPECT_EQ(CellarStore().sCellarFileName, HomePath());

  // The batch move too: into itself it would add the wines, then remove them.
  CellarMoveWinesToCellar(HomePath(), true);
  // The messages are taken from the table by position, so its order matters: 2 is the move within
  // one cellar, 3 the target that cannot be opened.
  EXPECT_EQ(answerer->Last().text, cases[2].message);
  CellarMoveWinesToCellar(CellarPath("Nowhere.clr"), true);
  EXPECT_EQ(answerer->Last().text, cases[3].message);
  EXPECT_EQ(WinesOf(HomePath()).size(), 2u);
}

TEST_F(WineTransferTest, WholeStockCarriesEveryTagAndPlace) {
  // Five bottles with four places and a blank third tag: the bottles must keep their positions and
  // not close up over the gaps.
  MakeCellars({Bottles(Hill(5), {"T1", "T2", "", "T4"}, {"North", "North", "West", "East"})});
  // A quantity equal to the stock needs no tag, although the wine has several.
  TCellarTransferRequest r = Request(AwayPath(), 1, 5);
  ASSERT_TRUE(CellarTransfer(r));
  const std::vector<TCellar> away = WinesOf(AwayPath());
  ASSERT_EQ(away.size(), 1u);
  EXPECT_EQ(BottlesOf(away[0]),
            (std::vector<std::string>{"T1@North:1", "T2@North:2", "@West:3", "T4@East:4", "@:"}));
  const std::vector<TCellar> home = WinesOf(HomePath());
  EXPECT_EQ(home[0].Data.nwStock, 0);
  // With a stock of 0 BottlesOf returns an empty list whatever is stored, so the tag and rack
  // strings are checked directly.
  EXPECT_EQ(home[0].Data.sTags, "");
  EXPECT_EQ(home[0].Data.sRackNames, "");
}

TEST_F(WineTransferTest, SameWineInTheTargetTakesTheBottlesWithoutAQuestion) {
  // Both records are the same wine and differ only in stock, bottles and notes, which is not
  // enough to raise a question.
  TCellar there = Bottles(Hill(2), {"A1"}, {});
  CellarSetField(there, xID2005UserNotes1, 0, "Bought at auction");
  TCellar here = Bottles(Hill(3), {"T5", "T7"}, {"North", "South"});
  CellarSetField(here, xID2005UserNotes1, 0, "Drink soon");
  MakeCellars({here}, {there});
  TCellarTransferRequest r = Request(AwayPath(), 1, 1, "T7");
  ASSERT_TRUE(CellarTransfer(r));
  EXPECT_TRUE(answerer->Asked().empty());

  const std::vector<TCellar> away = WinesOf(AwayPath());
  ASSERT_EQ(away.size(), 1u);
  EXPECT_EQ(away[0].Data.nwStock, 3);
  // The new bottle has the tag, no rack place of the source's racks.
  EXPECT_EQ(BottlesOf(away[0]), (std::vector<std::string>{"A1@:", "T7@:", "@:"}));
  // The "/n" is a slash and an n, literal text in the stored note and not a newline escape. The
  // target's own note comes first, and the arriving one follows under a dated heading.
  EXPECT_EQ(CellarGetField(away[0], xID2005UserNotes1, 0),
            "Bought at auction/n/n14 Dec 2026 Additional Notes:/nDrink soon");
  const std::vector<TCellar> home = WinesOf(HomePath());
  EXPECT_EQ(home[0].Data.nwStock, 2);
  // T7 was the second bottle, so the untagged third one moves up behind T5. The source keeps its
  // note.
  EXPECT_EQ(BottlesOf(home[0]), (std::vector<std::string>{"T5@North:1", "@:"}));
  EXPECT_EQ(CellarGetField(home[0], xID2005UserNotes1, 0), "Drink soon");
}

TEST_F(WineTransferTest, JoinThatWouldCutTheNotesAddsARecordInstead) {
  // Each note fits a record by itself, but joined they would pass 12000 characters. Both must then
  // survive whole, in two records, with the existing record first.
  const std::string theirs(6000, 'a');
  const std::string ours(6000, 'b');
  MakeCellars({WithField(Hill(2), xID2005UserNotes1, ours)},
              {WithField(Hill(1), xID2005UserNotes1, theirs)});
  TCellarTransferRequest r = Request(AwayPath(), 1, 1);
  ASSERT_TRUE(CellarTransfer(r));
  const std::vector<TCellar> away = WinesOf(AwayPath());
  ASSERT_EQ(away.size(), 2u);
  EXPECT_EQ(CellarGetField(away[0], xID2005UserNotes1, 0), theirs);
  EXPECT_EQ(CellarGetField(away[1], xID2005UserNotes1, 0), ours);
  EXPECT_EQ(away[1].Data.nwStock, 1);
  EXPECT_EQ(WinesOf(HomePath())[0].Data.nwStock, 1);
}

TEST_F(WineTransferTest, OtherLocationAsksNamingBothAndCancelMovesNothing) {
  // User field 1 is named "Location" here, and the question quotes the value the target's record
  // has in it.
  Ini().inisUserFieldNames[0] = "Location";
  TCellar garage = WithField(Hill(4), xID2005UserField1, "Garage");
  CellarSetField(garage, xID2005Log, 0, "01 Jan 2020 - 4 Bottles added at 10\r\n");
  MakeCellars({garage}, {WithField(Hill(2), xID2005UserField1, "Basement")});
  const std::string home = FileBytes(HomePath());
  const std::string away = FileBytes(AwayPath());

  // The answer is set up before the call, because the question is asked and answered inside the
  // transfer.
  answerer->Answer(mrCancel);
  TCellarTransferRequest r = Request(AwayPath(), 1, 1);
  EXPECT_FALSE(CellarTransfer(r));
  EXPECT_EQ(answerer->Last().text, "This wine is already in " + AwayPath() +
                                       " at location Basement.\r\n\r\n"
                                       "Add to existing stock record at Basement?");
  EXPECT_EQ(answerer->Last().buttons, mbYesNoCancel);
  EXPECT_EQ(FileBytes(AwayPath()), away);
  EXPECT_EQ(FileBytes(HomePath()), home);
  EXPECT_EQ(CellarStore().sCellarFileName, HomePath());

  // No: a record of its own beside the existing one, with the wine's log.
  answerer->Answer(mrNo);
  r = Request(AwayPath(), 1, 1);
  ASSERT_TRUE(CellarTransfer(r));
  const std::vector<TCellar> wines = WinesOf(AwayPath());
  ASSERT_EQ(wines.size(), 2u);
  EXPECT_EQ(wines[0].Data.nwStock, 2);
  EXPECT_EQ(wines[1].Data.nwStock, 1);
  EXPECT_EQ(CellarGetField(wines[1], xID2005UserField1, 0), "Garage");
  const std::string log = CellarGetField(wines[1], xID2005Log, 0);
  EXPECT_NE(log.find("01 Jan 2020 - 4 Bottles added"), std::string::npos) << log;
  // The new record's log holds the wine's earlier history and also names the file it came from.
  EXPECT_NE(log.find("Moved from " + HomePath()), std::string::npos) << log;
  // Only the second attempt took a bottle, so 4 becomes 3; a cancelled attempt that lowered the
  // stock would leave 2.
  EXPECT_EQ(WinesOf(HomePath())[0].Data.nwStock, 3);
}

TEST_F(WineTransferTest, CopyLeavesTheSourceAndMoreThanInStockSetsItToZero) {
  // The copy's tag is in use in Away afterwards: the move goes elsewhere.
  const std::string third = CellarPath("Third.clr");
  // This extra cellar is written before MakeCellars, which has to come last because it leaves home
  // open.
  MakeCellarWithRacks("Third.clr", {}, HomeRacks());
  MakeCellars({Bottles(Hill(3), {"T1"}, {"North"})});
  TCellarTransferRequest copy = Request(AwayPath(), 1, 3);
  // With this off the bottles are added to the target and nothing is taken from the source, so
  // home still has 3 afterwards.
  copy.AdjustSource = false;
  ASSERT_TRUE(CellarTransfer(copy));
  EXPECT_EQ(Hub().MainStatusText, "3 bottle(s)  copied to " + AwayPath());
  EXPECT_EQ(WinesOf(HomePath())[0].Data.nwStock, 3);

  // Asking for 4 bottles out of 3 is allowed: the third cellar gets 4, and home stops at 0 and
  // does not go below it.
  TCellarTransferRequest more = Request(third, 1, 4);
  ASSERT_TRUE(CellarTransfer(more));
  EXPECT_EQ(answerer->Last().text,
            "You transferred more than you have in this cellar\r\n"
            "Total in " +
                HomePath() + " has been set to zero and all tags cleared");
  const std::vector<TCellar> home = WinesOf(HomePath());
  EXPECT_EQ(home[0].Data.nwStock, 0);
  EXPECT_EQ(home[0].Data.sTags, "");
  // The earlier copy is unaffected by the later move: it still has its tagged bottle and two
  // without tag or place.
  EXPECT_EQ(BottlesOf(WinesOf(AwayPath())[0]),
            (std::vector<std::string>{"T1@North:1", "@:", "@:"}));
  EXPECT_EQ(WinesOf(third)[0].Data.nwStock, 4);
}

TEST_F(WineTransferTest, TagAlreadyUsedInTheTargetStopsTheMove) {
  // T7 belongs to a different wine in the target, so a tag must be unique in the whole cellar and
  // not just within one record.
  MakeCellars({Bottles(Hill(3), {"T5", "T7"}, {"North", "South"})},
              {Bottles(Wine("Other", "Wine", "Merlot", 1), {"T7"}, {})});
  const std::string away = FileBytes(AwayPath());
  TCellarTransferRequest r = Request(AwayPath(), 1, 1, "T7");
  EXPECT_FALSE(CellarTransfer(r));
  EXPECT_EQ(answerer->Last().text, "Tag \"T7\" is already in use in " + AwayPath() +
                                       "\r\n\r\nWine has not been transferred");
  EXPECT_EQ(FileBytes(AwayPath()), away);
  EXPECT_EQ(CellarStore().sCellarFileName, HomePath());
  EXPECT_EQ(WinesOf(HomePath())[0].Data.nwStock, 3);

  // A whole record bringing the tag is stopped too.
  TCellarTransferRequest whole = Request(AwayPath(), 1, 3);
  // No tag is passed for the whole stock of 3, so the clash has to be found among the tags stored
  // in the record.
  EXPECT_FALSE(CellarTransfer(whole));
  EXPECT_EQ(FileBytes(AwayPath()), away);
}

// A tag the target holds in another spelling ("0042" for "42") is the same
// tag there, for one bottle and for a whole record.
TEST_F(WineTransferTest, TagTheTargetHoldsInAnotherSpellingStopsTheMove) {
  MakeCellars({Bottles(Hill(2), {"42", "43"}, {"North", "South"})},
              {Bottles(Wine("Other", "Wine", "Merlot", 1), {"0042"}, {})});
  const std::string away = FileBytes(AwayPath());
  // One bottle out of two names its tag in the request, while two are the whole stock and pass
  // none. In both rounds the message quotes the source's spelling, 42, and not the target's 0042.
  for (const int quantity : {1, 2}) {
    TCellarTransferRequest r = Request(AwayPath(), 1, quantity, quantity == 1 ? "42" : "");
    EXPECT_FALSE(CellarTransfer(r)) << quantity;
    EXPECT_EQ(answerer->Last().text, "Tag \"42\" is already in use in " + AwayPath() +
                                         "\r\n\r\nWine has not been transferred");
    EXPECT_EQ(FileBytes(AwayPath()), away);
    EXPECT_EQ(WinesOf(HomePath())[0].Data.nwStock, 2);
  }
}

TEST_F(WineTransferTest, OnlyTheTransferredRecordIsLowered) {
  // Two records of one wine that differ only in user field 1: the first one
  // would match a search on the other fields.
  MakeCellars({WithField(Hill(5), xID2005UserField1, "Garage"),
               WithField(Hill(4), xID2005UserField1, "Cellar")});
  // The second record is requested, so its stock goes from 4 to 3 while the first keeps its 5.
  // Lowering whichever record matches by name would take the bottle from the wrong one.
  TCellarTransferRequest r = Request(AwayPath(), 2, 1);
  ASSERT_TRUE(CellarTransfer(r));
  const std::vector<TCellar> home = WinesOf(HomePath());
  EXPECT_EQ(home[0].Data.nwStock, 5);
  EXPECT_EQ(CellarGetField(home[0], xID2005UserField1, 0), "Garage");
  EXPECT_EQ(home[1].Data.nwStock, 3);
  EXPECT_EQ(CellarGetField(home[1], xID2005UserField1, 0), "Cellar");
}

TEST_F(WineTransferTest, MoveThisRecordDeletesItOnlyWhenTheTargetTookIt) {
  // The target already uses T7, so moving Hill is refused and both cellars keep their record
  // counts. The untagged second wine has nothing in its way.
  MakeCellars({Bottles(Hill(2), {"T7"}, {}), Wine("Plain", "Label", "Merlot", 2)},
              {Bottles(Wine("Other", "Wine", "Merlot", 1), {"T7"}, {})});
  // The hook answers in the user's place: the path it returns is the chosen target, and an empty
  // string means the dialog was cancelled.
  FileDialogHooks().Answer = [&](const TFileDialogRequest &) { return AwayPath(); };
  MainMoveOrCopyRecord(true, 1);
  // at(0) throws if no dialog was opened, which fails the test and avoids a read past the end of
  // the list.
  EXPECT_EQ(FileDialogHooks().Asked.at(0).Title, "Move Record To Cellar");
  EXPECT_EQ(FileDialogHooks().Asked.at(0).Filter, "Cellar (*.clr)|*.clr");
  EXPECT_EQ(FileDialogHooks().Asked.at(0).InitialDir, IOCellarDefaultFolder());
  EXPECT_EQ(WinesOf(HomePath()).size(), 2u);
  EXPECT_EQ(WinesOf(AwayPath()).size(), 1u);

  MainMoveOrCopyRecord(true, 2);
  const std::vector<TCellar> home = WinesOf(HomePath());
  ASSERT_EQ(home.size(), 1u);
  // The moved record is gone from home and the refused one remains, so a deletion really depends
  // on the outcome of its own transfer.
  EXPECT_EQ(CellarWineName(home[0]), "Hill Reserve Shiraz");
  const std::vector<TCellar> away = WinesOf(AwayPath());
  ASSERT_EQ(away.size(), 2u);
  EXPECT_EQ(away[1].Data.nwStock, 2);

  // Cancelling the dialog does nothing.
  FileDialogHooks().Answer = [](const TFileDialogRequest &) { return std::string(); };
  MainMoveOrCopyRecord(true, 1);
  EXPECT_EQ(WinesOf(HomePath()).size(), 1u);
}

TEST_F(WineTransferTest, ARecordOfOneTaggedBottleMovesWhole) {
  // A stock of 1 is a single bottle and the whole record at once. It must pass as the whole
  // record, so that no message asks for a tag, and the record leaves home instead of staying with
  // a stock of 0.
  MakeCellars({Bottles(Hill(1), {"T3"}, {"North"})});
  FileDialogHooks().Answer = [&](const TFileDialogRequest &) { return AwayPath(); };
  MainMoveOrCopyRecord(true, 1);
  EXPECT_TRUE(answerer->Asked().empty());
  const std::vector<TCellar> away = WinesOf(AwayPath());
  ASSERT_EQ(away.size(), 1u);
  EXPECT_EQ(BottlesOf(away[0]), (std::vector<std::string>{"T3@North:1"}));
  EXPECT_TRUE(WinesOf(HomePath()).empty());
}

// A copied record is the wine as it is here, its winemaker notes too; its log
// there starts with the bottles that came, once.
TEST_F(WineTransferTest, CopiedRecordKeepsItsWinemakerNotesAndLogsTheBottlesOnce) {
  TCellar x = Bottles(Hill(4), {"T1", "T2", "T3", "T4"}, {});
  CellarSetField(x, xIDWinemakerNotes, 0, "Dark fruit, a long finish");
  // The source log already has the line that the copy writes for its 4 bottles, with the same
  // date. Keeping the old log and adding a new line would show it twice.
  CellarSetField(x, xID2005Log, 0, IOCellarWineLogLine(kWineLogAdded, 4, "14 Dec 2026", 0));
  MakeCellars({x});
  FileDialogHooks().Answer = [&](const TFileDialogRequest &) { return AwayPath(); };
  MainMoveOrCopyRecord(false, 1);
  const std::vector<TCellar> away = WinesOf(AwayPath());
  ASSERT_EQ(away.size(), 1u);
  EXPECT_EQ(CellarGetField(away[0], xIDWinemakerNotes, 0), "Dark fruit, a long finish");
  // The whole log is compared, not searched for a part, so one extra line fails the test.
  EXPECT_EQ(CellarGetField(away[0], xID2005Log, 0),
            IOCellarWineLogLine(kWineLogAdded, 4, "14 Dec 2026", 0));
}

TEST_F(WineTransferTest, PageCommandsMoveTheShownBottleOrCopyTheRecord) {
  MakeCellarWithRacks("Third.clr", {}, HomeRacks());
  MakeCellars({Bottles(Hill(3), {"T5", "T7"}, {"North", "South"})});
  FileDialogHooks().Answer = [&](const TFileDialogRequest &) { return AwayPath(); };
  // "Move 1 Bottle": the page shows the wine with a quantity of 1 and the tag.
  CellarPageShowRecord(1);
  PageRecords().CellarPageRecord.Data.nwStock = 1;
  MainSetPageBoxText(TPageBox::CellarTag, "T7");
  // A transfer command already running keeps this one out.
  MainBlock(Hub().MainBusyTransfer);
  CellarTransferWineToCellar();
  // The blocked command must leave the target empty. The block is lifted only after this check.
  EXPECT_TRUE(WinesOf(AwayPath()).empty());
  MainUnblock(Hub().MainBusyTransfer);

  // WinesOf has closed and reopened the home cellar, so the page is filled in again before the
  // command runs.
  CellarPageShowRecord(1);
  PageRecords().CellarPageRecord.Data.nwStock = 1;
  MainSetPageBoxText(TPageBox::CellarTag, "T7");
  CellarTransferWineToCellar();
  EXPECT_EQ(FileDialogHooks().Asked.back().Title, "Transfer Wine To Cellar");
  // A value left above 0 would keep the next transfer out, so the command has to end with the
  // block released.
  EXPECT_EQ(Hub().MainBusyTransfer, 0);
  EXPECT_EQ(BottlesOf(WinesOf(AwayPath()).at(0)), (std::vector<std::string>{"T7@South:2"}));

  // "Copy All Bottles": the source keeps its 2 bottles.
  FileDialogHooks().Answer = [&](const TFileDialogRequest &) { return CellarPath("Third.clr"); };
  MainMoveOrCopyRecord(false, 1);
  EXPECT_EQ(answerer->Last().text,
            "2 bottle(s) of Hill Reserve Shiraz (plus their Tag and Rack "
            "information) copied to " +
                CellarPath("Third.clr"));
  // Three bottles less the moved T7 leave 2, and copying them does not lower that number.
  EXPECT_EQ(WinesOf(HomePath()).at(0).Data.nwStock, 2);
  EXPECT_EQ(BottlesOf(WinesOf(CellarPath("Third.clr")).at(0)),
            (std::vector<std::string>{"T5@North:1", "@:"}));
}

// The away cellar's rack "Main": 4 columns of 2 rows, no place at column 4
// of row 1; another wine lies at columns 1 and 2 of row 1.
class TransferPlacesTest : public WineTransferTest {
 protected:
  // The order is tag, rack, column, row: {"T2", "Main", "3", "2"} lies in column 3 of row 2. The
  // numbers are text because the record fields are set from text.
  struct TBottle {
    std::string tag, rack, column, row;
  };
  // Unlike Bottles, this takes the exact column and row of each bottle, so a test can give two
  // bottles the same place or one that the rack lacks.
  static TCellar Placed(TCellar wine, const std::vector<TBottle> &bottles) {
    for (size_t b = 0; b < bottles.size(); ++b) {
      const int i = static_cast<int>(b);
      CellarSetField(wine, xID2005TagN, i, bottles[b].tag);
      CellarSetField(wine, xIDRackName, i, bottles[b].rack);
      CellarSetField(wine, xIDRackColumn, i, bottles[b].column);
      CellarSetField(wine, xIDRackRow, i, bottles[b].row);
    }
    return wine;
  }
  // Six bottles: at a taken place, at a free one, in a rack the away cellar
  // lacks, where its rack has no place, beyond its rack, and at the free
  // place of the second bottle.
  static TCellar PlacedHill() {
    // T2 and T6 claim the same free place, so a transfer must also count the places it has just
    // given out: T2 gets it and T6 arrives without one.
    return Placed(Hill(6), {{"T1", "Main", "1", "1"},
                            {"T2", "Main", "3", "2"},
                            {"T3", "Garage", "1", "1"},
                            {"T4", "Main", "4", "1"},
                            {"T5", "Main", "5", "1"},
                            {"T6", "Main", "3", "2"}});
  }
  static TCellar Other() {
    return Placed(Wine("Other", "Wine", "Merlot", 2),
                  {{"A1", "Main", "1", "1"}, {"A2", "Main", "2", "1"}});
  }
  void MakePlacedCellars(const std::vector<TCellar> &away = {Other()}) {
    // Each part between commas is a row and each character a column. An o is a free place, and the
    // _ is the gap at column 4 of row 1.
    MakeCellars({PlacedHill()}, away, {RackLine("Main", "ooo_,oooo")});
  }
  // The place of every bottle in stock of a cellar's wines, as
  // "rack column-row", sorted: a place two bottles take stands twice.
  std::vector<std::string> PlacesOf(const std::string &path) {
    // Bottles without a rack name are skipped. Sorting at the end keeps the result independent of
    // the order of the records in the file.
    std::vector<std::string> places;
    for (const TCellar &wine : WinesOf(path))
      for (int b = 0; b < wine.Data.nwStock; ++b)
        if (!CellarBottleRackName(wine, b).empty())
          places.push_back(CellarBottleRackName(wine, b) + " " + CellarBottleRackCol(wine, b) +
                           "-" + CellarBottleRackRow(wine, b));
    std::sort(places.begin(), places.end());
    return places;
  }
  // Hill's record in the away cellar that holds the moved bottles.
  TCellar AwayHill() {
    // The first bottle's tag tells the records apart: moved bottles have tags starting with T, the
    // other wine's start with A, and a Hill that was already there has none. A search by name
    // could return that older Hill.
    for (const TCellar &wine : WinesOf(AwayPath()))
      if (CellarBottleTag(wine, 0).rfind("T", 0) == 0) return wine;
    // ADD_FAILURE records the failure without leaving the function, so a blank record is returned
    // for the caller to compare.
    ADD_FAILURE() << "no Hill with the moved bottles in the away cellar";
    return BlankRecord();
  }
};

// A bottle arrives at its place only when the target has that place free;
// otherwise it arrives without one and keeps its tag, and the message counts
// it. Every command that carries places does so.
TEST_F(TransferPlacesTest, BottlesWhosePlacesTheTargetCannotGiveArriveWithoutOne) {
  // Of the six bottles only T2 keeps its place, which leaves five. The wording itself is checked
  // in the next test.
  const std::string unplaced = CellarTransferUnplacedMessage(5, AwayPath());
  struct Case {
    const char *command;
    std::function<void()> run;
    // True for the copies, after which home must hold the same bottles as before. The next field
    // is what the target contains before the command runs.
    bool sourceKept;
    std::vector<TCellar> away;
  } const cases[] = {
      {"Copy All Bottles", [] { MainMoveOrCopyRecord(false, 1); }, true, {Other()}},
      {"Move All Bottles", [] { MainMoveAllBottlesOfRecord(1); }, false, {Other()}},
      {"Move This Record", [] { MainMoveOrCopyRecord(true, 1); }, false, {Other()}},
      {"Move All Entries", [] { CellarTransferAllWines(); }, false, {Other()}},
      // The away cellar holds the wine at another location: a record of its own.
      {"Copy beside the wine there",
       [] { MainMoveOrCopyRecord(false, 1); },
       true,
       {Other(), WithField(Hill(1), xID2005UserField1, "Garage")}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.command);
    // The cellar left open by the previous round is dropped before the files are written anew, so
    // each command starts from the same state.
    ForgetOpenCellar();
    MakePlacedCellars(c.away);
    FileDialogHooks().Answer = [&](const TFileDialogRequest &) { return AwayPath(); };
    // The answerer keeps its messages from round to round, so the count is taken here and must be
    // exactly one higher after the command.
    const size_t asked = answerer->Asked().size();
    c.run();

    EXPECT_EQ(BottlesOf(AwayHill()),
              (std::vector<std::string>{"T1@:", "T2@Main:2", "T3@:", "T4@:", "T5@:", "T6@:"}));
    // The other wine keeps its two places and just 3-2 is added. A place given out twice would be
    // listed twice.
    EXPECT_EQ(PlacesOf(AwayPath()), (std::vector<std::string>{"Main 1-1", "Main 2-1", "Main 3-2"}));
    // No rack is added to the away cellar, nor grown.
    const TStringList racks = CsvSplit(IOCellarReadRacksSection(AwayPath()));
    ASSERT_EQ(racks.Count(), 1) << CsvJoin(racks);
    EXPECT_EQ(CsvItem(0, racks[0]), "Main");
    // Starting from "ooo_,oooo", an f marks a place in use: columns 1 and 2 of row 1 hold the
    // other wine, and column 3 of row 2 now holds T2. The gap stays, and no fifth column was added
    // for T5.
    EXPECT_EQ(CsvItem(1, racks[0]), "ffo_,oofo") << racks[0];
    ASSERT_EQ(answerer->Asked().size(), asked + 1);
    const std::string said = answerer->Last().text;
    // Only the end is compared, because a command's own report may stand before the note on
    // places. The min keeps the start position from going below zero when the message is shorter
    // than the note.
    EXPECT_EQ(said.substr(said.size() - std::min(said.size(), unplaced.size())), unplaced) << said;
    const std::vector<TCellar> home = WinesOf(HomePath());
    if (c.sourceKept) {
      ASSERT_EQ(home.size(), 1u);
      EXPECT_EQ(BottlesOf(home[0]), BottlesOf(PlacedHill()));
    } else {
      // A move may delete the record or leave it with a stock of 0, and both are accepted. The
      // check for an empty list comes first, so home[0] is not read when there is no record.
      EXPECT_TRUE(home.empty() || home[0].Data.nwStock == 0);
    }
  }
}

TEST_F(TransferPlacesTest, TheMessagesSayHowManyBottlesArrivedWithoutAPlace) {
  MakePlacedCellars();
  FileDialogHooks().Answer = [&](const TFileDialogRequest &) { return AwayPath(); };
  MainMoveOrCopyRecord(false, 1);
  // Two parts joined by a blank line: the report of all 6 bottles copied, then the 5 that arrived
  // without a place.
  EXPECT_EQ(answerer->Last().text,
            "6 bottle(s) of Hill Reserve Shiraz (plus their Tag and Rack information) copied to " +
                AwayPath() + "\r\n\r\n5 bottle(s) arrived in " + AwayPath() +
                " without a rack location\r\n"
                "Their places there are already taken, or its racks do not have them\r\n\r\n"
                "Their tags are kept. Select the wine there and press \"Tags and Racks\" to give "
                "them a place");
}

// "Move 1 Bottle": the bottle keeps a free place, and arrives without a taken
// one.
TEST_F(TransferPlacesTest, OneBottleKeepsAFreePlaceAndLosesATakenOne) {
  // T2 wants the free place at column 3 of row 2 and arrives without a message. T1 wants column 1
  // of row 1, which the other wine holds, so the user must be told.
  const struct {
    std::string tag, arrives;
    bool told;
  } cases[] = {{"T2", "T2@Main:2", false}, {"T1", "T1@:", true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.tag);
    ForgetOpenCellar();
    MakePlacedCellars();
    FileDialogHooks().Answer = [&](const TFileDialogRequest &) { return AwayPath(); };
    const size_t asked = answerer->Asked().size();
    // The tag on the page says which of the six bottles goes; the argument of the command is just
    // the record's index.
    MainSetPageBoxText(TPageBox::CellarTag, c.tag);
    MainMoveOneBottle(1);
    EXPECT_EQ(BottlesOf(AwayHill()), (std::vector<std::string>{c.arrives}));
    ASSERT_EQ(answerer->Asked().size(), asked + (c.told ? 1 : 0));
    if (c.told)
      EXPECT_EQ(answerer->Last().text.rfind("1 bottle(s) arrived in " + AwayPath(), 0), 0u)
          << answerer->Last().text;
    const std::vector<TCellar> home = WinesOf(HomePath());
    ASSERT_EQ(home.size(), 1u);
    // The cellars are rebuilt in each round, so one bottle less than 6 is 5 both times.
    EXPECT_EQ(home[0].Data.nwStock, 5);
  }
}

TEST_F(WineTransferTest, ZeroStockWinesMoveWithTheirNotesAndLogs) {
  TCellar empty = WithField(Wine("Empty", "One", "Merlot", 0), xID2005UserNotes2, "Lovely");
  CellarSetField(empty, xID2005Log, 0, "01 Jan 2020 - 6 Bottles added at 10\r\n");
  // The stocked wine stands first, with the two empty ones behind it. They must arrive after the
  // target's own record and in their order at home.
  MakeCellars({Wine("Full", "One", "Merlot", 4), empty, Wine("Empty", "Two", "Merlot", 0)},
              {Wine("Already", "There", "Merlot", 1)});
  FileDialogHooks().Answer = [&](const TFileDialogRequest &) { return AwayPath(); };
  CellarTransferZeroStockWines();
  EXPECT_EQ(FileDialogHooks().Asked.at(0).Title, "Transfer Wines With Zero Stock To Cellar");
  EXPECT_EQ(CellarStore().sCellarFileName, HomePath());

  const std::vector<TCellar> away = WinesOf(AwayPath());
  ASSERT_EQ(away.size(), 3u);
  EXPECT_EQ(CellarWineName(away[1]), "Empty One Merlot");
  EXPECT_EQ(CellarGetField(away[1], xID2005UserNotes2, 0), "Lovely");
  // The earlier log must arrive too: with no stock left, it is what tells that there were bottles
  // once.
  EXPECT_NE(CellarGetField(away[1], xID2005Log, 0).find("01 Jan 2020 - 6 Bottles added"),
            std::string::npos);
  EXPECT_EQ(CellarWineName(away[2]), "Empty Two Merlot");
  const std::vector<TCellar> home = WinesOf(HomePath());
  ASSERT_EQ(home.size(), 1u);
  EXPECT_EQ(CellarWineName(home[0]), "Full One Merlot");
}

TEST_F(WineTransferTest, ZeroStockWineAheadOfAStockedOneLeavesTheSource) {
  // Here the empty wine comes first. Once record 1 is deleted, the stocked wine moves up to index
  // 1, and the removal must not take it as well.
  MakeCellars({Wine("Empty", "One", "Merlot", 0), Wine("Full", "One", "Merlot", 4)},
              {Wine("Already", "There", "Merlot", 1)});
  FileDialogHooks().Answer = [&](const TFileDialogRequest &) { return AwayPath(); };
  CellarTransferZeroStockWines();
  const std::vector<TCellar> home = WinesOf(HomePath());
  ASSERT_EQ(home.size(), 1u);
  EXPECT_EQ(CellarWineName(home[0]), "Full One Merlot");

  // A second transfer finds nothing left to copy.
  CellarTransferZeroStockWines();
  // The target still has 2 records after the second run. A wine left behind in the source would
  // have been copied again and made it 3.
  const std::vector<TCellar> away = WinesOf(AwayPath());
  ASSERT_EQ(away.size(), 2u);
  EXPECT_EQ(CellarWineName(away[1]), "Empty One Merlot");
}

TEST_F(WineTransferTest, AllWinesMoveWithTheirBottlesAndLeaveTheSourceEmpty) {
  // One wine without tags and one with a single tagged and placed bottle: both must land behind
  // the record already there, in the same order, with the second bottle of Hill still blank.
  MakeCellars({Wine("First", "One", "Merlot", 4), Bottles(Hill(2), {"T1"}, {"North"})},
              {Wine("Already", "There", "Merlot", 1)});
  FileDialogHooks().Answer = [&](const TFileDialogRequest &) { return AwayPath(); };
  CellarTransferAllWines();
  EXPECT_EQ(FileDialogHooks().Asked.at(0).Title, "Transfer All Wines to Cellar");
  const std::vector<TCellar> away = WinesOf(AwayPath());
  ASSERT_EQ(away.size(), 3u);
  EXPECT_EQ(away[1].Data.nwStock, 4);
  EXPECT_EQ(BottlesOf(away[2]), (std::vector<std::string>{"T1@North:1", "@:"}));
  EXPECT_TRUE(WinesOf(HomePath()).empty());
}

TEST_F(WineTransferTest, BatchMoveIntoATargetThatCannotBeSavedRemovesNothing) {
  MakeCellars({Wine("Empty", "One", "Merlot", 0), Wine("Full", "One", "Merlot", 3)});
  // The disk refuses every write from the first add until the source is
  // opened again (the second opening after the first add: the target is
  // opened first), so the target's save fails and nothing else does.
  WineTransferHooks().showNames = [](const TCellar &) { AtomicWriteInjectFailureAfter(0); };
  int openings = 0;
  // This hook runs when a cellar file is opened, which makes it a counter of openings. An argument
  // of 0 makes the very next write fail, and -1 turns the failure off again.
  CellarFileHooks().progressStart = [&openings](int, const std::string &, const std::string &) {
    if (++openings == 2) AtomicWriteInjectFailureAfter(-1);
  };
  CellarMoveWinesToCellar(AwayPath(), false);
  // Switched off here too, in case the second opening did not happen, so that the failure cannot
  // reach later writes.
  AtomicWriteInjectFailureAfter(-1);
  // The store is dropped before WinesOf, which expects no unsaved changes, and the check then
  // rests on what is on disk.
  ForgetOpenCellar();
  const std::vector<TCellar> home = WinesOf(HomePath());
  // Both wines are still at home, because removing them from the source has to wait until the
  // target is saved.
  ASSERT_EQ(home.size(), 2u);
  EXPECT_EQ(CellarWineName(home[0]), "Empty One Merlot");
}

}  // namespace
