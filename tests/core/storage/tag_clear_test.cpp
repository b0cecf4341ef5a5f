/*
 * Removes tag numbers or rack locations by range and checks both the messages and what is left on
 * the bottles. The tests build wines with Bottles(), queue the answer to the confirmation
 * question, run the removal and then mostly compare SavedBottles(), which goes through the file.
 * Refusals are told apart by their messages: they must come without the question, and the bottles
 * must stay as they were. An answer has to be queued before the call that asks for it.
 */
#include "core/storage/tag_clear.h"

#include <gtest/gtest.h>

#include "core/storage/cellar_save_close.h"
#include "core/storage/cellar_test_fixture.h"
#include "core/storage/tag_numbers.h"

namespace {

// Every removal is checked in the cellar file after a save.
class TagClearTest : public CellarTest {
 protected:
  void SetUp() override {
    CellarTest::SetUp();
    // From here on messages reach the answerer at once, which is what lets the tests read them
    // right after a call.
    StartupDone();
  }
  // A wine whose bottle i carries tags[i] and lies at spots[i] ("rack/column/row").
  static TCellar Bottles(const std::string &label, const std::vector<std::string> &tags,
                         const std::vector<std::string> &spots = {}) {
    // The stock is the longer of the two lists, so two tags without any spots still make two
    // bottles.
    TCellar wine =
        Wine("Acme", label, "Shiraz", static_cast<int>(std::max(tags.size(), spots.size())));
    TStringList tagList, names, columns, rows;
    for (const std::string &tag : tags) tagList.Add(tag);
    for (const std::string &spot : spots) {
      TStringList parts;
      // A spot may leave parts empty: "/3/3" gives an empty rack name with column 3 and row 3.
      CsvSplitInto('/', spot, parts);
      names.Add(StrListGet(0, parts));
      columns.Add(StrListGet(1, parts));
      rows.Add(StrListGet(2, parts));
    }
    wine.Data.sTags = CellarJoinBottleList(tagList);
    wine.Data.sRackNames = CellarJoinBottleList(names);
    wine.Data.sRackCols = CellarJoinBottleList(columns);
    wine.Data.sRackRows = CellarJoinBottleList(rows);
    return wine;
  }
  // Saves, opens the file afresh and answers each record's bottles as
  // "tag@rack/column/row".
  std::vector<std::vector<std::string>> SavedBottles() {
    // Copied before the open cellar is forgotten, because reopening needs the name.
    const std::string path = CellarStore().sCellarFileName;
    EXPECT_TRUE(IOCellarSave(true));
    ForgetOpenCellar();
    EXPECT_TRUE(IOCellarEnsureOpen(path));
    std::vector<std::vector<std::string>> wines;
    // Records are numbered from 1, bottles within a record from 0.
    for (int n = 1; n <= IOCellarRecordCount(); ++n) {
      TCellar record;
      IOCellarReadRecord({}, record, n);
      std::vector<std::string> bottles;
      // Bottles are listed up to the stock, and one with neither tag nor place reads as "@//", so
      // an emptied bottle still shows in the comparison.
      for (int b = 0; b < record.Data.nwStock; ++b)
        bottles.push_back(CellarBottleTag(record, b) + "@" + CellarBottleRackName(record, b) + "/" +
                          CellarBottleRackCol(record, b) + "/" + CellarBottleRackRow(record, b));
      wines.push_back(bottles);
    }
    return wines;
  }
  std::vector<std::string> Said() const {
    std::vector<std::string> texts;
    for (const AskedMessage &m : answerer->Asked()) texts.push_back(m.text);
    return texts;
  }
};

TEST_F(TagClearTest, TagRangesAreProposedFromTheTagNumbers) {
  const struct {
    TStringList tags;
    int low, high;
  } cases[] = {
      {{"", "1001", "A17", "1002", "Red"}, 1001, 1002},
      {{"", "A17", "Red"}, 0, 99999999},
      {{"", "0", "7", "12345678901"}, 7, 7},  // ten or more characters read as 0
      {{""}, 0, 99999999},
  };
  // The range runs from the lowest to the highest tag number above 0. Tags such as "A17" and "Red"
  // give no number, and "0" does not pull the low end down, so "0" and "7" propose 7 to 7. With no
  // number left the range is 0 to 99999999.
  for (const auto &c : cases) {
    const TClearTagRange range = ClearTagsProposedRange(c.tags);
    EXPECT_EQ(range.Low, c.low) << c.tags.CommaText();
    EXPECT_EQ(range.High, c.high) << c.tags.CommaText();
  }
}

TEST_F(TagClearTest, TagNumbersInTheRangeLeaveEveryBottle) {
  // Tags that read as no number count as 0; bounds typed in reverse order
  // are put in order.
  struct Case {
    std::string from, to;
    std::vector<std::vector<std::string>> left;
    std::string range;
  } cases[] = {
      {"1001", "1002", {{"@R/1/1", "A17@R/1/2"}, {"Red@//", "@//"}}, "1001 and 1002"},
      {"0", "99999999", {{"@R/1/1", "@R/1/2"}, {"@//", "@//"}}, "0 and 99999999"},
      {"500", "100", {{"1001@R/1/1", "A17@R/1/2"}, {"Red@//", "1002@//"}}, "100 and 500"},
  };
  // "A17" counts as 0, so it survives 1001 to 1002 but goes with 0 to 99999999. The bounds 500 and
  // 100 become 100 to 500, which leaves 1001 and 1002 alone. Rack places stay in every case.
  for (const Case &c : cases) {
    ForgetOpenCellar();
    OpenNewCellar({Bottles("One", {"1001", "A17"}, {"R/1/1", "R/1/2"}),
                   Bottles("Two", {"Red", "1002"}), Bottles("Three", {"250"})},
                  "Range " + c.from + ".clr");
    // The old answerer is destroyed before the next one is built; assigning alone would build the
    // new one while the old still lived. The new one starts with no messages, so Asked()[0] below
    // is this case's question.
    answerer.reset();
    answerer = std::make_unique<ScriptedAnswerer>();
    answerer->Answer(mrOk);
    ClearTagsRemoveTagRange(c.from, c.to);
    // The checks below index the first message, so a shorter list has to end the test here.
    ASSERT_GE(answerer->Asked().size(), 2U) << c.from;
    EXPECT_EQ(answerer->Asked()[0].text,
              "Are you sure you want to remove Tag Numbers betweeen " + c.range +
                  " from bottles in this cellar?\r\n\r\nThis cannot be undone.");
    EXPECT_EQ(answerer->Last().text,
              "Tag Numbers betweeen " + c.range + " have been removed from bottles in this cellar");
    const auto saved = SavedBottles();
    EXPECT_EQ(std::vector(saved.begin(), saved.begin() + 2), c.left) << c.from;
    // The tag lists were built again from what is left.
    TagBuildTagList({});
    EXPECT_EQ(CellarTagList().Tags.IndexOf("1001") > 0, c.from == "500") << c.from;
  }
}

TEST_F(TagClearTest, NegativeBoundsAndCancelChangeNothing) {
  OpenNewCellar({Bottles("One", {"5", "A17"})});
  // Saved before the attempts, so that IsChanged at the end tells of them alone.
  ASSERT_TRUE(IOCellarSave(true));
  ClearTagsRemoveTagRange("-1", "10");
  EXPECT_EQ(Said(), std::vector<std::string>{"Tag numbers start at 0.\r\n\r\nPlease enter a range "
                                             "of tag numbers that are not negative."});
  TCellar record;
  IOCellarReadRecord({}, record, 1);
  // The record is tried directly as well. Both tags would fall between -5 and 10, since 5 is
  // inside and "A17" counts as 0, so only the refusal of the negative bound keeps them.
  EXPECT_FALSE(ClearTagsFromRecord(record, xID2005Tags, -5, 10));
  answerer->Answer(mrCancel);
  ClearTagsRemoveTagRange("1", "10");
  EXPECT_FALSE(CellarStore().IsChanged);
  EXPECT_EQ(SavedBottles(), (std::vector<std::vector<std::string>>{{"5@//", "A17@//"}}));
}

TEST_F(TagClearTest, RackLocationsInARangeOfOneRackGoAndTheTagsStay) {
  // The racks first: the store writes the labels in the style of each
  // bottle's rack.
  OpenNewCellar({});
  // This record is never added to the cellar; it only fills the parameter of the call that sets
  // the racks. Three groups of four places give Main the columns A to D and the rows 1 to 3
  // checked below.
  TCellar unused = BlankRecord();
  CellarSetField(unused, xIDRacks, 0,
                 CsvJoin({"Main,\"oooo,oooo,oooo\",Y,N,1,Y,Y", "Side,oooo,Y,N,1,Y,Y"}));
  AddWine(
      Bottles("One", {"T1", "T2", "T3", "T4"}, {"Main/A/2", "Main/B/2", "Main/C/3", "Main/D/3"}));
  AddWine(Bottles("Two", {"T5", "T6"}, {"main/B/2", "Side/B/2"}));
  // A rack is one rack however its bottles spell its name.
  EXPECT_EQ(ClearRackNameChoices().Items(), (std::vector<std::string>{"", "Main", "Side"}));
  TStringList columns, rows;
  ClearRackRangeLabels("Main", columns, rows);
  EXPECT_EQ(columns, (TStringList{"A", "B", "C", "D"}));
  EXPECT_EQ(rows, (TStringList{"1", "2", "3"}));

  answerer->Answer(mrOk);
  // Rows come before columns, and the rows are given in reverse order. Rows 2 to 3 and columns B
  // to C take T2, T3 and T5, whose rack is spelt "main", which makes the three of the message. T1
  // in column A, T4 in column D and T6 in Side stay.
  ClearRackLocationsFromCellar("Main", "3", "2", "B", "C");
  EXPECT_EQ(answerer->Asked()[0].text,
            "Are you sure you want to remove selected bottle locations from Main ?\r\n\r\n"
            "This cannot be undone.");
  EXPECT_EQ(answerer->Last().text, "3 rack locations removed from Main");
  EXPECT_EQ(SavedBottles(),
            (std::vector<std::vector<std::string>>{{"T1@Main/A/2", "T2@//", "T3@//", "T4@Main/D/3"},
                                                   {"T5@//", "T6@Side/B/2"}}));

  answerer.reset();
  answerer = std::make_unique<ScriptedAnswerer>();
  // One missing bound is enough for the request to enter a range, and no answer is queued because
  // no question may come.
  ClearRackLocationsFromCellar("Main", "", "2", "A", "B");
  EXPECT_EQ(answerer->Last().text, "Please enter a range of Rack Locations to clear from Main");
  answerer->Answer(mrOk);
  ClearRackLocationsFromCellar("Cellar", "1", "999", "1", "999");
  EXPECT_EQ(answerer->Last().text, "No occupied rack locations found in Cellar");
}

// Every rack: the message counts the bottles whose locations went.
TEST_F(TagClearTest, AllRackLocationsOfAllRacksGo) {
  OpenNewCellar({Bottles("One", {"T1", "T2", "T3"}, {"Main/1/1", "Side/2/2", "/3/3"}),
                 Bottles("Two", {"T4"}, {"Main/4/4"}), Bottles("Three", {"T5"})});
  answerer->Answer(mrOk);
  // T3 has a column and a row but no rack name and still counts, so the four are three bottles of
  // the first wine and one of the second. T5 has no place and is not counted.
  ClearRackLocationsFromCellar(std::string(kClearAnyRack), "1", "999", "1", "999");
  EXPECT_EQ(answerer->Asked()[0].text,
            "Are you sure you want to remove selected bottle locations from ALL racks ?\r\n\r\n"
            "This cannot be undone.");
  EXPECT_EQ(answerer->Last().text, "4 rack locations removed from ALL racks");
  EXPECT_EQ(SavedBottles(), (std::vector<std::vector<std::string>>{
                                {"T1@//", "T2@//", "T3@//"}, {"T4@//"}, {"T5@//"}}));
}

TEST_F(TagClearTest, AReadOnlyCellarIsRefused) {
  OpenNewCellar({Bottles("One", {"5"}, {"Main/1/1"})});
  // Set only after the cellar is filled, so that the wines can still be added.
  CellarStore().FileReadOnly = true;
  ClearTagsRemoveTagRange("1", "10");
  ClearRackLocationsFromCellar(std::string(kClearAnyRack), "1", "999", "1", "999");
  for (const std::string &text : Said()) EXPECT_NE(text.find("Read-Only"), std::string::npos);
  // One message for each call, with no answer queued. The count also keeps the loop above from
  // passing on an empty list.
  EXPECT_EQ(Said().size(), 2U);
  TCellar record;
  // Read from the open cellar and not through SavedBottles(), which would have to save first.
  IOCellarReadRecord({}, record, 1);
  EXPECT_EQ(CellarBottleTag(record, 0), "5");
  EXPECT_EQ(CellarBottleRackName(record, 0), "Main");
}

}  // namespace
