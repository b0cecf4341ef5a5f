#include "core/storage/undo.h"

#include <gtest/gtest.h>

#include "core/model/tag_next.h"
#include "core/storage/cellar_test_fixture.h"
#include "core/storage/transaction_log.h"

namespace {

class UndoTest : public CellarTest {
 protected:
  void SetUp() override {
    CellarTest::SetUp();
    UndoHooks().MainSetUndoButton = [this](bool enabled, const std::string &hint) {
      buttonEnabled = enabled;
      buttonHint = hint;
    };
    UndoHooks().MainShowCellarLog = [this](const std::string &log) { shownLog = log; };
    TagNextBeforeWizard().clear();
  }

  static TCellar Red(const std::string &winery, const std::string &label, int stock) {
    TCellar wine = Wine(winery, label, "Shiraz", stock);
    wine.Wine.bWineType = 1;
    wine.Wine.rValue = 20.0F;
    wine.Wine.iVintage = 15;
    return wine;
  }

  // Adds a wine as the record operations do: a change from the blank record,
  // the add snapshot, then the after-image.
  static int AddLikeTheStore(const TCellar &wine) {
    LogSetBeforeOldRecord(BlankRecord());
    const int index = AddWine(wine);
    UndoSaveAdd({}, wine, index);
    TCellar stored;
    IOCellarReadRecord({}, stored, index);
    LogSetAfterOldRecord({}, stored, "14 Dec 2026");
    return index;
  }

  // Takes a bottle out as the main window does: snapshot first.
  static void TapvelOne(int index) {
    UndoSaveTapvel({}, BlankRecord(), index);
    TCellar before;
    IOCellarReadRecord({}, before, index);
    LogSetBeforeOldRecord(before);
    TCellar after = before;
    after.Data.nwStock = static_cast<int16_t>(before.Data.nwStock - 1);
    after.Data.sWineLog = "14 Dec 2026 - 1 Bottle Tapveled&#013;&#010;";
    ASSERT_TRUE(IOCellarWriteRecord({}, after, index, false, false));
    LogSetAfterOldRecord({}, after, "14 Dec 2026");
  }

  static int TransactionLines() {
    LogCloseLogfile();
    return LogLineCount({});
  }

  static int StockAt(int index) {
    TCellar record;
    IOCellarReadRecord({}, record, index);
    return record.Data.nwStock;
  }

  bool buttonEnabled = false;
  std::string buttonHint;
  std::string shownLog;
};

TEST_F(UndoTest, UndoingAnAddRemovesTheWineAndLeavesNoLogLine) {
  OpenNewCellar({Red("Penfolds", "Bin 28", 6)});
  AddLikeTheStore(Red("Wynns", "Black Label", 2));
  EXPECT_TRUE(buttonEnabled);
  EXPECT_EQ(buttonHint, "Oops...Undo \"Add 2015 Wynns Black Label Shiraz\"");
  ASSERT_EQ(IOCellarRecordCount(), 2);

  EXPECT_TRUE(UndoUndo());
  EXPECT_EQ(IOCellarRecordCount(), 1);
  EXPECT_FALSE(buttonEnabled);
  EXPECT_EQ(buttonHint, "Can't Undo");
  EXPECT_EQ(TransactionLines(), 0);
}

TEST_F(UndoTest, UndoingATapvelWritesTheWineBackOnce) {
  TCellar wine = Red("Penfolds", "Bin 28", 6);
  wine.Data.sDateLastAdded = "27 Nov 2024";
  wine.Data.sModified = "28 Nov 2024";
  OpenNewCellar({wine});
  TCellar original;
  IOCellarReadRecord({}, original, 1);
  TagNextBeforeWizard() = "1000007";
  TapvelOne(1);
  Ini().inisTagNext = "1000009";
  EXPECT_EQ(buttonHint, "Oops...Undo \"Tapvel a bottle of 2015 Penfolds Bin 28 Shiraz\"");
  ASSERT_EQ(StockAt(1), 5);

  EXPECT_TRUE(UndoUndo());
  EXPECT_EQ(StockAt(1), 6);
  // A take-out gave no tag numbers back: those given since stay given.
  EXPECT_EQ(Ini().inisTagNext, "1000009");
  EXPECT_EQ(UndoState().Action, kUndoNone);
  // The wine's own log is back as it was, with no line for the take-out or
  // for its undo; the Cellar page shows the log as stored.
  EXPECT_EQ(shownLog, CellarGetField(original, xID2005Log, 0));
  TCellar stored;
  IOCellarReadRecord({}, stored, 1);
  EXPECT_EQ(shownLog, CellarGetField(stored, xID2005Log, 0));
  // Undoing is no new change: no date of the wine becomes today's.
  EXPECT_EQ(Columns(stored), Columns(original));
  EXPECT_EQ(TransactionLines(), 0) << "the take-out and its undo left a line";

  // A second press finds nothing to undo.
  TapvelOne(1);
  UndoCantUndo();
  UndoUndo();
  EXPECT_EQ(StockAt(1), 5);
}

TEST_F(UndoTest, SwitchingOffCommitsThePendingChange) {
  OpenNewCellar({Red("Penfolds", "Bin 28", 6)});
  TapvelOne(1);
  UndoCantUndo();
  UndoUndo();
  EXPECT_EQ(StockAt(1), 5);
  EXPECT_EQ(TransactionLines(), 1);
}

TEST_F(UndoTest, AWineMovedAwayIsNotOverwritten) {
  StartupDone();
  OpenNewCellar({Red("Penfolds", "Bin 28", 6), Red("Wynns", "Black Label", 3)});
  TapvelOne(1);
  // A sort (which would normally switch undo off) puts the other wine there.
  IOCellarFlushDirtyRecord();
  CellarStore().Lines.Exchange(1, 2);
  EXPECT_FALSE(UndoUndo());

  TCellar atPosition;
  IOCellarReadRecord({}, atPosition, 1);
  EXPECT_EQ(atPosition.Wine.Names.sWinery, "Wynns");
  EXPECT_EQ(atPosition.Data.nwStock, 3);
  ASSERT_FALSE(answerer->Asked().empty());
  EXPECT_NE(answerer->Last().text.find("nothing was undone"), std::string::npos);
  EXPECT_FALSE(buttonEnabled);
}

TEST_F(UndoTest, SnapshotOfAnotherCellarIsKeptButNotUndone) {
  OpenNewCellar({Red("Penfolds", "Bin 28", 6)}, "A.clr");
  TapvelOne(1);
  // Opening normally switches undo off; here the snapshot outlives it.
  UndoSuspend(true);
  OpenNewCellar({Red("Wynns", "Black Label", 3)}, "B.clr");
  UndoSuspend(false);
  UndoCantUndo();
  EXPECT_FALSE(buttonEnabled);
  EXPECT_EQ(UndoState().Action, kUndoTapvel);
  EXPECT_FALSE(UndoUndo());
  EXPECT_EQ(StockAt(1), 3);
}

TEST_F(UndoTest, SuspendedUndoTakesNoSnapshotAndCommitsNothing) {
  OpenNewCellar({Red("Penfolds", "Bin 28", 6)});
  UndoSuspend(true);
  AddLikeTheStore(Red("Wynns", "Black Label", 2));
  EXPECT_FALSE(buttonEnabled);
  EXPECT_EQ(UndoState().Action, kUndoNone);
  UndoCantUndo();
  EXPECT_TRUE(LogChangePending());
  UndoSuspend(false);
  UndoCantUndo();
  EXPECT_FALSE(LogChangePending());
}

TEST_F(UndoTest, GetRecordBlanksTheWineWhenNothingIsPending) {
  OpenNewCellar({Red("Penfolds", "Bin 28", 6)});
  TapvelOne(1);
  TCellar record;
  UndoGetRecord(record);
  EXPECT_EQ(record.Wine.Names.sWinery, "Penfolds");
  EXPECT_EQ(record.Data.nwStock, 6);
  EXPECT_EQ(record.wRecordNumber, 1);

  UndoCantUndo();
  UndoGetRecord(record);
  EXPECT_EQ(record.wRecordNumber, 0);
  EXPECT_EQ(record.Wine.Names.sWinery, "");
  EXPECT_EQ(record.Wine.Names.sLabel, "");
  EXPECT_EQ(record.Data.nwStock, 6);
}

}  // namespace
