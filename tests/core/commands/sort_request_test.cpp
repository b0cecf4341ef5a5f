/*
 * Checks the list of remembered sort requests in Ini().inisReSortList, where each entry is one CSV
 * line: a leading item, then pairs of field and direction. One test reads captions from entries
 * set by hand; the other fills the list through SortAddToReSortList and empties it again.
 */
#include "core/commands/sort_request.h"

#include <gtest/gtest.h>

#include "core/text/csv_codec.h"
#include "core/text/message_test_fixture.h"

namespace {

using SortRequestTest = MessageTest;

TStringList request(const std::string &field) {
  return {"", field, "Up", "", "Up", "", "Up", "", "Up", "", "Up", "", "Up"};
}

TEST_F(SortRequestTest, MenuCaptionNamesEachFieldWithItsDirection) {
  Ini().inisReSortList = {CsvJoin({"", "Winery", "Up", "Vintage", "Down", "", "Up"}),
                          CsvJoin({"Always", "", "Up", "", "Down"})};
  EXPECT_EQ(SortMenuCaption(0), "&1 Winery (Up), Vintage (Down)");
  // Entry 1 has directions but no field, and index 2 is past the end; both give an empty caption.
  EXPECT_EQ(SortMenuCaption(1), "");
  EXPECT_EQ(SortMenuCaption(2), "");
}

TEST_F(SortRequestTest, TheReSortListKeepsNineRequestsOnceEach) {
  TStringList &list = Ini().inisReSortList;
  for (int i = 1; i <= 9; ++i) SortAddToReSortList(request("F" + std::to_string(i)));
  ASSERT_EQ(list.Count(), 9);
  // Confirming a listed request again keeps the list as it is, the oldest too.
  SortAddToReSortList(request("F1"));
  SortAddToReSortList(request("F5"));
  EXPECT_EQ(list.Count(), 9);
  // F1 still leads, so repeating it did not move it to the end.
  EXPECT_EQ(list[0], CsvJoin(request("F1")));
  // A tenth distinct one pushes out the oldest.
  SortAddToReSortList(request("F10"));
  EXPECT_EQ(list.Count(), 9);
  EXPECT_EQ(list[0], CsvJoin(request("F2")));
  EXPECT_EQ(list[8], CsvJoin(request("F10")));
  DoMainClearReSortCellarList1Click();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(Ini().inisReSortAddToList, "Y");
}

}  // namespace
