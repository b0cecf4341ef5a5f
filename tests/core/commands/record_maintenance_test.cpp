/*
 * Runs the commands that change many records of the open cellar at once: numbering SKUs and tags,
 * finding duplicated tags, clearing a field, deleting wines and sorting by a column. A typical
 * test builds a small cellar, queues the user's replies on the scripted answerer, runs the command
 * and reads one field back from the records through Column. Replies have to be queued before the
 * command that asks for them. The tag list and the command hooks are shared state, so the fixture
 * resets them on both sides of a test.
 */
#include "core/commands/record_maintenance.h"

#include <gtest/gtest.h>

#include "core/commands/cellar_world_fixture.h"
#include "core/commands/deletion_password.h"
#include "core/storage/record_sort.h"
#include "core/storage/tag_numbers.h"
#include "core/text/ini_passwords.h"

namespace {

class RecordMaintenanceTest : public CellarWorldTest {
 protected:
  void SetUp() override {
    CellarWorldTest::SetUp();
    ResetCellarTagList();
    ResetRecordMaintenanceHooks();
  }
  void TearDown() override {
    ResetCellarTagList();
    ResetRecordMaintenanceHooks();
    CellarWorldTest::TearDown();
  }

  // The wine is taken by value, so the caller's own copy keeps its old field and calls can be
  // nested inside a list of wines.
  static TCellar WithField(TCellar wine, int id, const std::string &text, int bottle = 0) {
    CellarSetField(wine, id, bottle, text);
    return wine;
  }
  // The field of every record of the open cellar, in record order.
  static std::vector<std::string> Column(int id, int bottle = 0) {
    std::vector<std::string> out;
    // Record numbers run from 1 up to and including the count. The result keeps the record order,
    // which is what lets the sorting tests compare it directly.
    for (int n = 1; n <= IOCellarRecordCount(); ++n) {
      TCellar record;
      IOCellarReadRecord({}, record, n);
      out.push_back(CellarGetField(record, id, bottle));
    }
    return out;
  }
  static std::vector<std::string> Labels() { return Column(xID2005Label); }
  // Wines "W1".."Wn" with those labels.
  static std::vector<TCellar> Numbered(int n) {
    std::vector<TCellar> wines;
    // Wine i holds i bottles, so W10 has the largest stock of ten; the deletion test relies on
    // that when it sorts by quantity.
    for (int i = 1; i <= n; ++i)
      wines.push_back(
          Wine("Winery " + std::to_string(i % 3), "W" + std::to_string(i), "Shiraz", i));
    return wines;
  }
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const AskedMessage &m : answerer->Asked()) texts.push_back(m.text);
    return texts;
  }
};

// ---- SKUs ----

TEST_F(RecordMaintenanceTest, SkuNumberingFillsOnlyBlanks) {
  struct Case {
    std::vector<std::string> skus;
    int start;  // 0: the default the input box offers is taken
    std::string offered;
    std::vector<std::string> expected;
  } cases[] = {
      {{"1005", ""}, 0, "1006", {"1005", "1006"}},
      {{"", ""}, 0, "1001", {"1001", "1002"}},
      {{"", "2001", "2002", ""}, 2000, "", {"2000", "2001", "2002", "2003"}},
      // An SKU the user wrote in another form is the user's own.
      {{"CH-12", "", "A0042"}, 0, "1001", {"CH-12", "1001", "A0042"}},
  };
  // With a start of 2000 the first blank takes 2000, the written 2001 and 2002 are stepped over,
  // and the last blank takes 2003. With a start of 0 the box offers one past the number in use,
  // 1006 after 1005, or 1001 when no plain number is there.
  for (const Case &c : cases) {
    std::vector<TCellar> wines;
    for (const std::string &sku : c.skus)
      wines.push_back(
          WithField(Wine("Acme", "L" + std::to_string(wines.size()), "Merlot"), xIDSKU, sku));
    // The number of SKUs and the first SKU go into the file name, giving "Sku21005.clr" and
    // "Sku2.clr" for the first two cases, so the cases do not share a cellar file.
    OpenNewCellar(wines, "Sku" + std::to_string(c.skus.size()) + c.skus[0] + ".clr");
    // The old answerer is destroyed before the new one is built; assigning alone would build the
    // new one first and destroy the old one after it. The new one also starts with no recorded
    // messages.
    answerer.reset();
    answerer = std::make_unique<ScriptedAnswerer>();
    MainAllocateSKUs(c.start);
    EXPECT_EQ(Column(xIDSKU), c.expected) << c.skus.size();
    // A start of 0 brings up the input box and a closing message, hence at least two entries. A
    // start given by the caller runs without a word.
    if (c.start <= 0) {
      ASSERT_GE(answerer->Asked().size(), 2U);
      EXPECT_EQ(answerer->Asked()[0].defaultText, c.offered);
      EXPECT_EQ(answerer->Last().text, MessageText(74));
    } else {
      EXPECT_TRUE(answerer->Asked().empty());
    }
    ForgetOpenCellar();
  }
}

TEST_F(RecordMaintenanceTest, SkuStartBelowOneIsRefused) {
  OpenNewCellar({Wine("Acme", "Red", "Merlot")});
  // The argument 0 only opens the input box; it is the typed 0 that is refused, and the blank SKU
  // stays blank.
  answerer->AnswerInput("0");
  MainAllocateSKUs(0);
  EXPECT_EQ(answerer->Last().text, "The Minimum SKU is 1");
  EXPECT_EQ(Column(xIDSKU), std::vector<std::string>{""});
}

// ---- Tags ----

TEST_F(RecordMaintenanceTest, TagNumbersReadAndStepAsThePrefixAndFourDigits) {
  const std::pair<std::string, std::string> starts[] = {{"a0042", "A0042"},
                                                        {"TAG7", "0007"},
                                                        {"", "0001"},
                                                        {"------", "------"},
                                                        {"X123456", "X123456"}};
  // One letter before the digits is kept and upper-cased, while "TAG7" loses its three letters and
  // is padded to four digits. "X123456" is not cut down to four.
  for (const auto &[given, expected] : starts)
    EXPECT_EQ(MainNormaliseTagStart(given), expected) << given;
  // The trailing digits count up with at least four of them and grow rather
  // than wrap; what stands before them stays as typed.
  const std::pair<std::string, std::string> steps[] = {
      {"A0042", "A0043"},
      {"T0009", "T0010"},
      {"9999", "10000"},
      {"A99999", "A100000"},
      {"A09999", "A10000"},
      {"Box12", "Box0013"},
      {"12-34", "12-0035"},
      {"1000001", "1000002"},
      {"ABC", "0001"},
      {"------", "------"},
      {"99999999999999999999", "100000000000000000000"}};
  // "A09999" becomes "A10000" because the leading zero takes up the carry, while "A99999" has none
  // and gains a digit. A tag without digits, such as "ABC", starts again at "0001". The last pair
  // has twenty nines, more than a 64-bit integer holds, so the count cannot go through one.
  for (const auto &[tag, next] : steps) EXPECT_EQ(TagNextTag(tag), next) << tag;
}

TEST_F(RecordMaintenanceTest, TagAllocationPerBottleSkipsUsedTagsAndKeepsWrittenOnes) {
  // The first wine's first bottle already reads "A0043"; "AB" is the user's own tag.
  TCellar first = WithField(Wine("Acme", "Red", "Merlot", 3), xID2005TagN, "A0043", 0);
  TCellar second = WithField(Wine("Acme", "White", "Riesling", 2), xID2005TagN, "AB", 0);
  OpenNewCellar({first, second, Wine("Acme", "Empty", "Merlot", 0)});
  answerer->AnswerInput("a0042");
  // From A0042 on, the first wine's second bottle takes A0042, A0043 is skipped because its first
  // bottle has it, and its third bottle takes A0044. The second wine keeps "AB" and its other
  // bottle takes A0045, which leaves A0046 as the next tag. The wine with no bottles gets nothing.
  MainAllocateTagNumbers(true);
  EXPECT_EQ(Column(xID2005TagN, 0), (std::vector<std::string>{"A0043", "AB", ""}));
  EXPECT_EQ(Column(xID2005TagN, 1), (std::vector<std::string>{"A0042", "A0045", ""}));
  EXPECT_EQ(Column(xID2005TagN, 2), (std::vector<std::string>{"A0044", "", ""}));
  EXPECT_EQ(Ini().inisTagNext, "A0046");
}

TEST_F(RecordMaintenanceTest, TagAllocationPerRecordTagsOneBottleAndSwitchesTheOption) {
  OpenNewCellar({Wine("Acme", "Red", "Merlot", 3), Wine("Acme", "Gone", "Merlot", 0),
                 Wine("Acme", "White", "Riesling", 2)});
  // The option starts as "Y" so that the switch to "N" can be seen. "TAG7" is read as 0007; the
  // wine without bottles uses up no number, so the third record gets 0008.
  Ini().inisTagPerBottle = "Y";
  answerer->AnswerInput("TAG7");
  answerer->Answer(mrOk);
  MainAllocateTagNumbers(false);
  EXPECT_EQ(Column(xID2005TagN, 0), (std::vector<std::string>{"0007", "", "0008"}));
  EXPECT_EQ(Column(xID2005TagN, 1), (std::vector<std::string>{"", "", ""}));
  EXPECT_EQ(Ini().inisTagPerBottle, "N");
  EXPECT_EQ(answerer->Last().text,
            "Tag options have been set to 1 tag per record (See Tools, Options, Tags and Racks)");
}

TEST_F(RecordMaintenanceTest, DuplicatedTagsAreListedUpToTen) {
  // Blank tags do not count as duplicates of one another, and a tag found three times is named
  // once.
  EXPECT_EQ(TagFindDuplicateTags({"", "7", "7", "8", "7"}), "7");
  // Three duplicated tags: the one-tag heading and all three; the search hook
  // is given the first.
  std::vector<TCellar> wines;
  for (const std::string tag : {"11", "12", "13"})
    for (int copy = 0; copy < 2; ++copy)
      wines.push_back(
          WithField(Wine("Acme", "L" + tag + std::to_string(copy), "Merlot", 1), xID2005TagN, tag));
  OpenNewCellar(wines);
  std::string searched;
  RecordMaintenanceHooks().searchCellarFor = [&searched](const std::string &t) { searched = t; };
  MainCheckDuplicatedTags();
  EXPECT_EQ(searched, "11");
  EXPECT_EQ(answerer->Last().text,
            "This tag number is duplicated\r\n\r\n11\r\n12\r\n13\r\n\r\n"
            "Correct these tag(s) then check again\r\n\r\n"
            "The Cellar page will show the wines containing the duplicated tag\r\n"
            "Select a wine then press \"Tags and Racks\" to correct the tag number");

  // Eight more pairs, 14 to 21, make eleven duplicated tags, one over the limit of ten, so the
  // list must end at 20.
  for (int t = 14; t <= 21; ++t)
    for (int copy = 0; copy < 2; ++copy)
      AddWine(WithField(Wine("Acme", "M" + std::to_string(t) + std::to_string(copy), "Merlot", 1),
                        xID2005TagN, std::to_string(t)));
  MainCheckDuplicatedTags();
  const std::string text = answerer->Last().text;
  EXPECT_EQ(text.rfind("The first 10 duplicated tag numbers are \r\n\r\n11\r\n12\r\n", 0), 0U);
  // The long list has one more blank line before "Correct" than the short list above.
  EXPECT_NE(text.find("20\r\n\r\n\r\nCorrect"), std::string::npos);
  EXPECT_EQ(text.find("21"), std::string::npos);
}

TEST_F(RecordMaintenanceTest, DuplicateCheckNeedsAnOpenCellar) {
  MainCheckDuplicatedTags();
  EXPECT_EQ(answerer->Last().text, "Open a Cellar first");
}

TEST_F(RecordMaintenanceTest, ClearingAFieldEmptiesItInEveryRecord) {
  OpenNewCellar({WithField(Wine("Acme", "Red", "Merlot", 2), xID2005TagN, "0001"),
                 WithField(Wine("Acme", "White", "Merlot", 2), xID2005TagN, "0002", 1)});
  answerer->Answer(mrOk);
  // The tags were written bottle by bottle through xID2005TagN, but the clearing names
  // xID2005Tags, the field for the whole record. The second wine has its tag on the second bottle,
  // so looking at first bottles alone would miss it.
  MainClearFieldInAllRecords(xID2005Tags, "Tag Numbers", "ALL Tag Numbers");
  EXPECT_EQ(answerer->Asked()[0].text,
            "Are you sure you want to remove ALL Tag Numbers from this cellar?\r\n\r\n"
            "This cannot be undone.");
  EXPECT_EQ(Column(xID2005Tags), (std::vector<std::string>{"", ""}));
  // The tag list in memory has to follow the records; it ends with a single blank entry, not with
  // the old tags.
  EXPECT_EQ(CellarTagList().Tags, TStringList{""});
}

// A read-only cellar is refused, as the other removals refuse it: nothing
// is cleared and the cellar is not marked changed.
TEST_F(RecordMaintenanceTest, ClearingAFieldRefusesAReadOnlyCellar) {
  OpenNewCellar({WithField(Wine("Acme", "Red", "Merlot", 2), xID2005TagN, "0001")});
  // Saving first leaves the cellar unchanged, so a change mark found at the end could only come
  // from the clearing.
  IOCellarSave(true);
  CellarStore().FileReadOnly = true;
  MainClearFieldInAllRecords(xID2005Tags, "Tag Numbers", "ALL Tag Numbers");
  ASSERT_EQ(answerer->Asked().size(), 1u);
  EXPECT_NE(answerer->Last().text.find("Read-Only"), std::string::npos) << answerer->Last().text;
  EXPECT_EQ(Column(xID2005Tags), (std::vector<std::string>{"0001"}));
  EXPECT_FALSE(CellarStore().IsChanged);
}

// ---- Deleting ----

TEST_F(RecordMaintenanceTest, DeletingSelectedRowsDeletesExactlyThoseWinesAlsoAfterASort) {
  for (bool sortBetween : {false, true}) {
    OpenNewCellar(Numbered(10), sortBetween ? "Sorted.clr" : "Plain.clr");
    TRowSelection selection;
    // Rows are captured before the sort, while rows 2, 5 and 9 still hold W2, W5 and W9. Sorted by
    // quantity downwards, those rows hold W9, W6 and W2, so deleting by the old row numbers would
    // remove W6 and spare W5.
    for (int row : {2, 5, 9}) selection.push_back(MainCaptureSelectedRow(row, row));
    if (sortBetween) {
      // The sort moves every selected wine to another record number.
      SortDoTheSort("Y", TStringList{"", "2005Qty", "Down", "", "Up", "", "Up", "", "Up", "", "Up",
                                     "", "Up"});
      ASSERT_EQ(Labels().front(), "W10");
    }
    EXPECT_EQ(MainDeleteSelectedRecords(selection), 3);
    std::vector<std::string> left = Labels();
    // The two passes leave the records in different orders, so the labels are sorted as text
    // before comparing, which puts W10 right after W1.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"W1", "W10", "W3", "W4", "W6", "W7", "W8"}))
        << "sorted between: " << sortBetween;
    ForgetOpenCellar();
  }
}

TEST_F(RecordMaintenanceTest, TheDeletionPasswordIsAskedOncePerCommand) {
  IniSetLocalPassword(Ini().inisRecordDeletionPassword, "Cork5");
  OpenNewCellar(Numbered(4));
  // The refused attempt deletes nothing, so the same captured rows can be used again for the
  // second attempt.
  TRowSelection selection{MainCaptureSelectedRow(1, 1), MainCaptureSelectedRow(3, 3)};

  answerer->AnswerInput("wrong");
  EXPECT_EQ(MainDeleteSelectedRecords(selection), 0);
  EXPECT_EQ(answerer->Last().text, "Sorry - that was not the current password");
  EXPECT_EQ(IOCellarRecordCount(), 4);

  answerer.reset();
  answerer = std::make_unique<ScriptedAnswerer>();
  // Letters and digits count, in any case.
  answerer->AnswerInput("cork-5");
  EXPECT_EQ(MainDeleteSelectedRecords(selection), 2);
  // Two wines are deleted but only one question is recorded: the password covers the whole
  // selection.
  EXPECT_EQ(answerer->Asked().size(), 1U);
  EXPECT_EQ(answerer->Asked()[0].caption, "Password Entry");
  EXPECT_EQ(Labels(), (std::vector<std::string>{"W2", "W4"}));

  // The next command asks again; a transfer of zero-stock wines is refused
  // before any cellar is chosen.
  answerer.reset();
  answerer = std::make_unique<ScriptedAnswerer>();
  answerer->AnswerInput("nope");
  CellarTransferZeroStockWines();
  EXPECT_TRUE(FileDialogHooks().Asked.empty());
  EXPECT_EQ(answerer->Last().text, "Sorry - that was not the current password");
}

TEST_F(RecordMaintenanceTest, TheDeleteCommandCautionsUnlessItsReminderIsOff) {
  OpenNewCellar(Numbered(3));
  const TRowSelection second{MainCaptureSelectedRow(2, 2)};
  answerer->Answer(mrCancel);
  DoMainMenuCellarDeleteRecordClick(second, nullptr);
  EXPECT_EQ(answerer->Last().text,
            "CAUTION: Deleted records and their history cannot be recovered!");
  EXPECT_EQ(IOCellarRecordCount(), 3);
  // With this flag at 'N' the same command deletes at once, and the message count taken below must
  // not move.
  SetPromptFlag(10, 'N');
  const size_t asked = answerer->Asked().size();
  DoMainMenuCellarDeleteRecordClick(second, nullptr);
  EXPECT_EQ(answerer->Asked().size(), asked);
  EXPECT_EQ(Labels(), (std::vector<std::string>{"W1", "W3"}));
}

TEST_F(RecordMaintenanceTest, RemovingZeroStockAsksThenKeepsOnlyStockedWines) {
  OpenNewCellar({Wine("Acme", "Red", "Merlot", 0), Wine("Acme", "White", "Merlot", 3)});
  IOCellarSave(true);
  answerer->Answer(mrCancel);
  MainRemoveZeroStockRecords();
  EXPECT_EQ(IOCellarRecordCount(), 2);
  answerer->Answer(mrOk);
  MainRemoveZeroStockRecords();
  EXPECT_EQ(Labels(), std::vector<std::string>{"White"});
}

TEST_F(RecordMaintenanceTest, SortingByTheClickedColumnUsesItsField) {
  OpenNewCellar({Wine("Bravo", "A", "Merlot"), Wine("Alpha", "B", "Merlot")});
  // Columns count from 0, so a click on column 1 picks "2005Winery" and column 2 is the blank
  // entry. The wineries start in the wrong order to make the sort visible.
  Ini().inisCellarColumnList = {"Vintage", "2005Winery", ""};
  MainSortByClickedColumn(1);
  EXPECT_EQ(Column(xID2005Winery), (std::vector<std::string>{"Alpha", "Bravo"}));
  MainSortByClickedColumn(2);  // a blank column sorts nothing
  EXPECT_EQ(Column(xID2005Winery), (std::vector<std::string>{"Alpha", "Bravo"}));
}

}  // namespace
