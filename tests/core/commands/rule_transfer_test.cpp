#include "core/commands/rule_transfer.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <string>
#include <vector>

#include "core/commands/cellar_world_fixture.h"
#include "core/commands/record_maintenance.h"
#include "core/commands/tapvel.h"
#include "core/storage/rule_csv.h"
#include "core/storage/rule_engine.h"

namespace {

// The rules run by the record commands on the user's cellar "Home.clr", with
// target cellars beside it; the program is wired as it runs
// (InstallProgramHooks), and every check reads the cellar files and their
// transaction logs back from disk.
class RuleActionTest : public CellarWorldTest {
 protected:
  void SetUp() override {
    CellarWorldTest::SetUp();
    Ini().inisRuleList = TStringList{kRuleHeadingLine};
  }

  std::string HomePath() const { return CellarPath("Home.clr"); }
  std::string TargetPath(const std::string &name = "Target") const {
    return CellarPath(name + ".clr");
  }

  // Writes the target cellars, then opens the home cellar as the user's one.
  void MakeCellars(const std::vector<TCellar> &home,
                   const std::vector<std::string> &targets = {"Target"},
                   const std::vector<TCellar> &targetWines = {}) {
    // The targets have the racks the home cellar's wines lie in.
    for (const std::string &name : targets)
      MakeCellarWithRacks(name + ".clr", targetWines,
                          {RackLine("North"), RackLine("South"), RackLine("East")});
    OpenNewCellar(home, "Home.clr");
    Ini().inisActiveCellar = HomePath();
    IOCellarSave(true);
    LogOpenLogfile(HomePath());
  }

  // A rule line as the rules dialog stores it; criteria rows are field,
  // operator, value.
  static void AddRule(const std::string &name, const std::string &event, const std::string &action,
                      const std::string &target,
                      const std::vector<std::vector<std::string>> &criteria = {}) {
    TStringList rows;
    for (const auto &row : criteria) rows.Add(CsvJoin({row[0], row[1], row[2], "And"}));
    Ini().inisRuleList.Add(CsvJoin(
        {name, "Y", CsvJoin(rows), CsvJoin({event, ""}), CsvJoin({action, target}), "", "---"}));
  }

  static TCellar Hill(int stock, const std::vector<std::string> &tags = {},
                      const std::vector<std::string> &racks = {}) {
    TCellar wine = Wine("Hill", "Reserve", "Shiraz", stock);
    for (size_t b = 0; b < tags.size(); ++b)
      CellarSetField(wine, xID2005TagN, static_cast<int>(b), tags[b]);
    for (size_t b = 0; b < racks.size(); ++b) {
      CellarSetField(wine, xIDRackName, static_cast<int>(b), racks[b]);
      CellarSetField(wine, xIDRackRow, static_cast<int>(b), std::to_string(b + 1));
    }
    return wine;
  }

  // The wines of a cellar file, each "winery stock [bottles]" with every
  // bottle "tag@rack:row"; the home cellar is open again afterwards.
  std::vector<std::string> WinesOf(const std::string &path) {
    IOCellarFlushDirtyRecord();
    IOCellarSave(true);
    LogCloseLogfile();
    ForgetOpenCellar();
    std::vector<std::string> wines;
    EXPECT_TRUE(IOCellarEnsureOpen(path));
    for (int i = 1; i <= IOCellarRecordCount(); ++i) {
      TCellar record;
      IOCellarReadRecord({}, record, i);
      std::string text = record.Wine.Names.sWinery + " " + std::to_string(record.Data.nwStock);
      for (int b = 0; b < record.Data.nwStock; ++b) {
        const std::string bottle = CellarBottleTag(record, b) + "@" +
                                   CellarBottleRackName(record, b) + ":" +
                                   CellarBottleRackRow(record, b);
        if (bottle != "@:") text += " " + bottle;
      }
      wines.push_back(text);
    }
    ForgetOpenCellar();
    Ini().inisActiveCellar = HomePath();
    EXPECT_TRUE(IOCellarEnsureOpen(HomePath()));
    return wines;
  }

  // Takes out the bottle (index) of the home cellar's wine n.
  static void TakeOut(int n, int bottle) {
    TCellar wine;
    IOCellarReadRecord({}, wine, n);
    MainTapvelABottle(wine, n, bottle, true);
  }
  // Writes the wine's new stock as the save command does, then raises the event.
  static void ChangeStock(int n, int stock, const std::string &event) {
    TCellar stored;
    IOCellarReadRecord({}, stored, n);
    UndoSaveWineDetails({}, stored, n);
    TCellar changed = stored;
    changed.Data.nwStock = static_cast<int16_t>(stock);
    ASSERT_TRUE(IOCellarModifyRecord({}, changed, n, stored, "*", "*", false));
    RuleAction(event, n);
  }
};

using Wines = std::vector<std::string>;

TEST_F(RuleActionTest, AutomaticRuleMovesTheLastBottleToPreviousWines) {
  MakeCellars({Wine("Plain", "Label", "Merlot", 2), Hill(1, {"T7"}, {"North"})}, {});
  InitRules();
  TStringList &rules = Ini().inisRuleList;
  ASSERT_EQ(RuleCsvName(rules[1]), kRulePreviousWines);
  rules[1] = RuleCsvSetItem(1, rules[1], "Y");
  const std::string previous = CellarPath(kRulePreviousWinesFile);

  TCellar page;
  IOCellarReadRecord({}, page, 2);
  MainTapvelABottle(page, 2, 0, true);

  EXPECT_EQ(RuleRemovedRecordNumber(), 2);
  EXPECT_EQ(page.Data.nwStock, 0);
  EXPECT_EQ(CellarStore().sCellarFileName, HomePath());
  // The cellar made for it has no racks: the bottle arrives without a place.
  EXPECT_EQ(WinesOf(previous), (Wines{"Hill 1 T7@:"}));
  EXPECT_EQ(WinesOf(HomePath()), (Wines{"Plain 2"}));
  EXPECT_EQ(TransactionLines(previous), (std::vector<std::string>{"Hill|0|1"}));
  EXPECT_EQ(TransactionLines(HomePath()), (std::vector<std::string>{"Hill|1|0", "Hill|0|0"}));
  EXPECT_EQ(UndoState().Action, kUndoNone);
}

TEST_F(RuleActionTest, OneBottleOfThreeMovesWithItsTagAndPlace) {
  MakeCellars({Hill(3, {"T1", "T2", "T3"}, {"North", "South", "East"})});
  AddRule("Drunk", "Tapveled", "Move wine", TargetPath());
  TakeOut(1, 1);

  EXPECT_EQ(RuleRemovedRecordNumber(), 0);
  EXPECT_EQ(WinesOf(TargetPath()), (Wines{"Hill 1 T2@South:2"}));
  EXPECT_EQ(WinesOf(HomePath()), (Wines{"Hill 2 T1@North:1 T3@East:3"}));
  EXPECT_EQ(TransactionLines(TargetPath()), (std::vector<std::string>{"Hill|0|1"}));
  EXPECT_EQ(TransactionLines(HomePath()), (std::vector<std::string>{"Hill|3|2"}));
}

// A bottle a rule moves to a place the target has taken arrives without it,
// keeping its tag, whether the rule takes the bottle that left or the whole
// record; the rule runs behind the command, which asks nothing more.
TEST_F(RuleActionTest, MovedBottleWhosePlaceIsTakenThereArrivesWithoutIt) {
  TCellar there = Wine("Other", "Wine", "Merlot", 1);
  CellarSetField(there, xIDRackName, 0, "South");
  CellarSetField(there, xIDRackColumn, 0, "1");
  CellarSetField(there, xIDRackRow, 0, "2");
  TCellar hill = Hill(3, {"T1", "T2", "T3"}, {"North", "South", "East"});
  for (int b = 0; b < 3; ++b) CellarSetField(hill, xIDRackColumn, b, "1");
  const struct {
    const char *event;
    Wines target, home;
  } cases[] = {
      {"Tapveled", {"Other 1 @South:2", "Hill 1 T2@:"}, {"Hill 2 T1@North:1 T3@East:3"}},
      {"Deleted", {"Other 1 @South:2", "Hill 3 T1@North:1 T2@: T3@East:3"}, {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.event);
    ForgetOpenCellar();
    Ini().inisRuleList = TStringList{kRuleHeadingLine};
    MakeCellars({hill}, {"Target"}, {there});
    AddRule("Gone", c.event, "Move wine", TargetPath());
    const size_t asked = answerer->Asked().size();
    if (std::string(c.event) == "Tapveled")
      TakeOut(1, 1);
    else
      ASSERT_TRUE(MainDeleteRecord(1, false));
    EXPECT_EQ(answerer->Asked().size(), asked) << answerer->Last().text;
    EXPECT_EQ(WinesOf(TargetPath()), c.target);
    EXPECT_EQ(WinesOf(HomePath()), c.home);
  }
}

// The first of two bottles leaves with the wine's only tag, which stays with
// the bottle left: the bottle that moves is the first, at its own place.
TEST_F(RuleActionTest, BottleThatLeftMovesWhenTheWinesOnlyTagStays) {
  MakeCellars({Hill(2, {"T1"}, {"North", "North"})});
  AddRule("Drunk", "Tapveled", "Move wine", TargetPath());
  TakeOut(1, 0);

  EXPECT_EQ(WinesOf(TargetPath()), (Wines{"Hill 1 T1@North:1"}));
  EXPECT_EQ(WinesOf(HomePath()), (Wines{"Hill 1 T1@North:2"}));
}

// Rules run in name order ignoring case, at most one per event, and a stock
// criterion decides by itself.
TEST_F(RuleActionTest, FirstMatchingRuleByNameIsTheOnlyOne) {
  MakeCellars({Hill(8)}, {"A", "B", "C"});
  AddRule("Beta", "Tapveled", "Copy wine", TargetPath("B"));
  AddRule("alpha", "Tapveled", "Copy wine", TargetPath("A"), {{"Stock", ">", "5"}});
  AddRule("Aardvark", "Tapveled", "Copy wine", TargetPath("C"), {{"Winery", "=", "Other"}});
  TakeOut(1, 0);

  EXPECT_EQ(WinesOf(TargetPath("A")), (Wines{"Hill 7"}));
  EXPECT_EQ(WinesOf(TargetPath("B")), Wines{});
  EXPECT_EQ(WinesOf(TargetPath("C")), Wines{});
  EXPECT_EQ(WinesOf(HomePath()), (Wines{"Hill 7"}));
  EXPECT_EQ(TransactionLines(TargetPath("A")), (std::vector<std::string>{"Hill|0|7"}));
}

TEST_F(RuleActionTest, ModifiedStockRunsTheRulesOfTheChange) {
  const struct {
    int from, to;
    const char *target;
  } cases[] = {{3, 2, "T"}, {2, 3, "A"}, {3, 3, "M"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.target);
    ForgetOpenCellar();
    Ini().inisRuleList = TStringList{kRuleHeadingLine};
    MakeCellars({Hill(c.from)}, {"T", "A", "M"});
    AddRule("1", "Tapveled", "Copy wine", TargetPath("T"));
    AddRule("2", "Added", "Copy wine", TargetPath("A"));
    AddRule("3", "Modified", "Copy wine", TargetPath("M"));
    ChangeStock(1, c.to, "Modified");
    for (const char *target : {"T", "A", "M"}) {
      const bool chosen = std::string(target) == c.target;
      EXPECT_EQ(WinesOf(TargetPath(target)).size(), chosen ? 1u : 0u) << target;
      EXPECT_EQ(TransactionLines(TargetPath(target)).size(), chosen ? 1u : 0u) << target;
    }
  }
}

// A rule never writes into the open cellar nor acts for another cellar's
// events, and it moves wines into cellar files only. A bare cellar name, as
// older settings may hold one, is a cellar of the cellars' folder.
TEST_F(RuleActionTest, RulesForOtherCellarsOrFilesAreSkipped) {
  MakeCellars({Hill(2)});
  const std::string notes = CellarPath("Notes.txt");
  WriteBytes(notes, "my notes");
  std::string upperHome = HomePath();
  upperHome.replace(upperHome.size() - 8, 8, "HOME.CLR");
  AddRule("a", "Added", "Copy wine", upperHome);
  AddRule("a bare", "Added", "Copy wine", "Home.clr");
  Ini().inisRuleList.Add(CsvJoin({"b", "Y", "", CsvJoin({"Added", CellarPath("Other.clr")}),
                                  CsvJoin({"Copy wine", TargetPath()}), "", "---"}));
  AddRule("c", "Added", "Copy wine", notes);
  AddRule("d", "Added", "Copy wine", "Target.clr");
  ChangeStock(1, 4, "Added");

  EXPECT_EQ(WinesOf(TargetPath()), (Wines{"Hill 2"}));
  EXPECT_EQ(WinesOf(HomePath()), (Wines{"Hill 4"}));
  EXPECT_EQ(FileBytes(notes), "my notes");
  EXPECT_EQ(TransactionLines(HomePath()), (std::vector<std::string>{"Hill|2|4"}));
}

// Copying on "Added" copies the bottles added, not the stock merged again.
TEST_F(RuleActionTest, CopyOnAddedCopiesTheAddedBottles) {
  MakeCellars({Wine("Plain", "Label", "Merlot", 2)});
  AddRule("Copy", "Added", "Copy wine", TargetPath());
  TCellar hill = Hill(6, {"T1"});
  const int n = IOCellarAddRecord({}, hill, 0, "*", "*");
  ASSERT_EQ(n, 2);
  RuleAction("Added", n);
  ChangeStock(n, 8, "Added");

  EXPECT_EQ(WinesOf(TargetPath()), (Wines{"Hill 8"}));
  EXPECT_EQ(TransactionLines(TargetPath()), (std::vector<std::string>{"Hill|0|6", "Hill|6|8"}));
  EXPECT_EQ(WinesOf(HomePath()), (Wines{"Plain 2", "Hill 8 T1@:"}));
}

TEST_F(RuleActionTest, MoveOfAnAddedOrDeletedWineTakesTheWholeRecord) {
  MakeCellars({Wine("Plain", "Label", "Merlot", 2), Hill(3, {"T1", "T2"}, {"North"})});
  AddRule("Gone", "Deleted", "Move wine", TargetPath());
  ASSERT_TRUE(MainDeleteRecord(2, false));
  EXPECT_EQ(WinesOf(TargetPath()), (Wines{"Hill 3 T1@North:1 T2@:"}));
  EXPECT_EQ(WinesOf(HomePath()), (Wines{"Plain 2"}));

  Ini().inisRuleList = TStringList{kRuleHeadingLine};
  AddRule("New", "Added", "Move wine", TargetPath());
  ChangeStock(1, 5, "Added");
  EXPECT_EQ(RuleRemovedRecordNumber(), 1);
  EXPECT_EQ(WinesOf(HomePath()), Wines{});
  EXPECT_EQ(WinesOf(TargetPath()), (Wines{"Hill 3 T1@North:1 T2@:", "Plain 5"}));
  EXPECT_EQ(TransactionLines(TargetPath()), (std::vector<std::string>{"Hill|0|3", "Plain|0|5"}));
}

// A move the transfer refuses, or that no transfer can carry out, leaves the
// wine where it is.
TEST_F(RuleActionTest, RefusedMoveKeepsTheWine) {
  MakeCellars({Hill(2, {"T1"})}, {"Target"}, {Wine("Other", "Label", "Merlot", 1)});
  // The target already uses the tag the wine brings.
  ForgetOpenCellar();
  ASSERT_TRUE(IOCellarEnsureOpen(TargetPath()));
  TCellar other;
  IOCellarReadRecord({}, other, 1);
  CellarSetField(other, xID2005TagN, 0, "T1");
  IOCellarWriteRecord({}, other, 1, false, false);
  IOCellarSave(true);
  ForgetOpenCellar();
  ASSERT_TRUE(IOCellarEnsureOpen(HomePath()));
  const std::string target = FileBytes(TargetPath());
  AddRule("New", "Added", "Move wine", TargetPath());

  ChangeStock(1, 3, "Added");
  EXPECT_EQ(RuleRemovedRecordNumber(), 0);
  EXPECT_NE(answerer->Last().text.find("is already in use in"), std::string::npos);
  EXPECT_EQ(WinesOf(HomePath()), (Wines{"Hill 3 T1@:"}));
  EXPECT_EQ(FileBytes(TargetPath()), target);

  RuleEngineHooks().transfer = nullptr;
  ChangeStock(1, 4, "Added");
  EXPECT_EQ(RuleRemovedRecordNumber(), 0);
  EXPECT_EQ(WinesOf(HomePath()), (Wines{"Hill 4 T1@:"}));
  EXPECT_EQ(FileBytes(TargetPath()), target);
}

// A target cellar is made when a rule first writes to it; a target in a
// folder that is gone stops the run with a message.
TEST_F(RuleActionTest, MissingTargetIsMadeAndOneInAMissingFolderStopsTheRun) {
  MakeCellars({Hill(2)}, {});
  const std::string gone = Home() + "Gone/Target.clr";
  AddRule("a", "Added", "Copy wine", gone);
  AddRule("b", "Added", "Copy wine", TargetPath());
  ChangeStock(1, 3, "Added");
  EXPECT_EQ(answerer->Last().text,
            gone + " specified in a does not exist\r\n\r\n" + "Rule a aborted");
  EXPECT_FALSE(QFile::exists(QString::fromStdString(TargetPath())));

  Ini().inisRuleList = TStringList{kRuleHeadingLine};
  AddRule("b", "Added", "Copy wine", TargetPath());
  ChangeStock(1, 4, "Added");
  EXPECT_EQ(WinesOf(TargetPath()), (Wines{"Hill 1"}));
}

// The last bottle taken out moves the wine into "Previous Wines.clr", made
// then, with the wine's log; the take-out's message says where it went.
TEST_F(RuleActionTest, AWineMovedByTheAutomaticRuleKeepsItsLogAndTheMessageSaysWhere) {
  TCellar hill = Hill(1, {"T7"}, {"North"});
  const std::string earlier = "01 Jan 2026 - 3 Bottles added at 20.00 [Total 60.00]\r\n";
  IOCellarSetWineLog(hill, earlier);
  MakeCellars({hill}, {});
  InitRules();
  TStringList &rules = Ini().inisRuleList;
  rules[1] = RuleCsvSetItem(1, rules[1], "Y");
  const std::string previous = CellarPath(kRulePreviousWinesFile);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(previous)));

  TCellar page;
  IOCellarReadRecord({}, page, 1);
  for (int i = 0; i < 4; ++i) answerer->Answer(mrOk);
  MainTapvelABottle(page, 1, 0, false);
  EXPECT_EQ(RuleRemovedRecordNumber(), 1);
  EXPECT_NE(answerer->Last().text.find("has been moved to " + previous), std::string::npos)
      << answerer->Last().text;

  EXPECT_EQ(WinesOf(previous), (Wines{"Hill 1 T7@:"}));
  ForgetOpenCellar();
  ASSERT_TRUE(IOCellarEnsureOpen(previous));
  TCellar moved;
  ASSERT_TRUE(IOCellarReadRecord({}, moved, 1));
  EXPECT_EQ(IOCellarGetWineLog(moved).rfind(earlier, 0), 0u) << IOCellarGetWineLog(moved);
}

// A program killed in the middle of a move (the target holds the wine, the
// source still has its record) is finished at the next opening of the source:
// its record goes, with a run-log line. Killed before the target took the
// wine, the source keeps it. Either way the wine is in one cellar. The
// target's wine lines are read as its opening reads them: stray bytes in the
// wine's line (before its stock) do not hide the wine.
TEST_F(RuleActionTest, AMoveKilledHalfWayIsFinishedOrUndoneAtTheNextOpening) {
  for (const auto &[targetTookIt, damaged] :
       {std::pair{true, false}, {false, false}, {true, true}}) {
    SCOPED_TRACE(std::to_string(targetTookIt) + " " + std::to_string(damaged));
    ForgetOpenCellar();
    Ini().inisRuleList = TStringList{kRuleHeadingLine};
    MakeCellars({Wine("Plain", "Label", "Merlot", 2), Hill(3)}, {"Target"});
    AddRule("Move", "Added", "Move wine", TargetPath());
    // The program that is killed is the one that has the cellar open.
    IOCellarDeleteLock(HomePath());
    const pid_t child = ::fork();
    if (child == 0) {
      // The program ends at once, as a kill would end it: right after the
      // target took the wine and was saved, or before.
      const auto transfer = RuleEngineHooks().transfer;
      RuleEngineHooks().transfer = [transfer, targetTookIt](const TRuleTransfer &move) {
        if (targetTookIt) transfer(move);
        ::_exit(0);
        return false;
      };
      ChangeStock(2, 4, "Added");
      ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    if (damaged) {
      std::string bytes = FileBytes(TargetPath());
      const size_t region = bytes.find(",Hill,Reserve,Shiraz,");
      ASSERT_NE(region, std::string::npos);
      bytes.insert(region + 21, "\xE9\x0E\xF4");
      WriteBytes(TargetPath(), bytes);
    }

    ForgetOpenCellar();
    ASSERT_TRUE(CellarUserOpenCellar(HomePath()));
    if (targetTookIt) {
      EXPECT_EQ(WinesOf(TargetPath()), (Wines{"Hill 4"}));
      EXPECT_EQ(WinesOf(HomePath()), (Wines{"Plain 2"}));
      EXPECT_TRUE(Logged("was interrupted; finished now"));
    } else {
      EXPECT_EQ(WinesOf(TargetPath()), Wines{});
      EXPECT_EQ(WinesOf(HomePath()), (Wines{"Plain 2", "Hill 4"}));
    }
    // Opened again, nothing more happens.
    ForgetOpenCellar();
    ASSERT_TRUE(CellarUserOpenCellar(HomePath()));
    EXPECT_EQ(IOCellarRecordCount(), targetTookIt ? 1 : 2);
  }
}

}  // namespace
