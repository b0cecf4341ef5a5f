/*
 * Checks where the rows of a report come from: wines read from the transaction log, rack places
 * sorted from the open cellar, and ready-made text lines handed in by the caller. The transaction
 * test and the first rack test call the row functions directly and compare what they return. The
 * other two also run whole definitions and look at the texts of the finished document. The log is
 * read through a shared position, so closing it is part of the order of calls.
 */
#include "core/commands/report_rows.h"

#include <gtest/gtest.h>

#include "core/commands/report_test_fixture.h"
#include "core/model/packed_conversion.h"
#include "core/storage/rule_csv.h"
#include "core/storage/transaction_log.h"

namespace {

class ReportRowsTest : public ReportTest {
 protected:
  // A wine with one bottle in each of the places (rack, column, row).
  static TCellar Located(const std::string &winery,
                         const std::vector<std::array<const char *, 3>> &places) {
    // The stock equals the number of places, because the loop uses the bottle number as the index
    // of the three rack fields: two places give a stock of 2 and bottles 0 and 1.
    TCellar wine = Wine(winery, "Reserve", "Shiraz", static_cast<int>(places.size()));
    for (size_t b = 0; b < places.size(); ++b) {
      CellarSetField(wine, xIDRackName, static_cast<int>(b), places[b][0]);
      CellarSetField(wine, xIDRackColumn, static_cast<int>(b), places[b][1]);
      CellarSetField(wine, xIDRackRow, static_cast<int>(b), places[b][2]);
    }
    return wine;
  }

  // The packed record of the state after the change is passed before the one of the state before,
  // so LogChange("Smith", 0, 3) logs a stock going from 0 to 3. Neither record is given a price,
  // which lets the test tell a price looked up in the cellar from the logged one.
  void LogChange(const std::string &winery, int before, int after) {
    TCellar earlier = Wine(winery, "Reserve", "Shiraz", before);
    TCellar changed = Wine(winery, "Reserve", "Shiraz", after);
    TListRecord a, b;
    FromOldRecord(a, earlier);
    FromOldRecord(b, changed);
    LogLogChange(CellarPath(), b, a, "01 Dec 2026", 0);
  }
};

TEST_F(ReportRowsTest, TransactionLinesTakeTheCellarWinesPrice) {
  OpenNewCellar({PricedWine("Smith", "Reserve", "Shiraz", 6, "20", "30")});
  // The log is started afresh so that it holds just the two changes below. The third read relies
  // on this: it must return false after Smith and Jones.
  LogCloseLogfile();
  LogDeleteLogfile(CellarPath());
  LogCreateLogfile(CellarPath());
  LogChange("Smith", 0, 3);
  LogChange("Jones", 0, 1);
  LogFlushDirtyLogfile();
  LogCloseLogfile();
  TWineFilter filter = BlankFilter();
  TCellar record;
  ASSERT_TRUE(ReportNextTransaction({}, filter, true, false, record));
  EXPECT_EQ(CellarGetField(record, xIDWinery, 0), "Smith");
  EXPECT_FLOAT_EQ(record.Data.rPrice, 20.0F);
  ASSERT_TRUE(ReportNextTransaction({}, filter, true, false, record));
  EXPECT_EQ(CellarGetField(record, xIDWinery, 0), "Jones");
  EXPECT_FLOAT_EQ(record.Data.rPrice, 0.0F) << "no such wine in the cellar";
  EXPECT_FALSE(ReportNextTransaction({}, filter, true, false, record));
  // The reads above ran to the end of the log. Closing it lets the next call start over and find a
  // line again.
  LogCloseLogfile();
  // Without a price column the line keeps its own.
  ASSERT_TRUE(ReportNextTransaction({}, filter, false, false, record));
  EXPECT_FLOAT_EQ(record.Data.rPrice, 0.0F);
  LogCloseLogfile();
}

// Rack rows sort as text: the numbers of the labels plus 1000 keep "10"
// after "A" (1) and "9"; "Row" first puts the row before the column.
TEST_F(ReportRowsTest, RackRowsInRackOrder) {
  OpenNewCellar({Located("Smith", {{"Cellar", "10", "2"}, {"Cellar", "A", "3"}}),
                 Located("Jones", {{"Cellar", "9", "1"}, {"Attic", "B", "1"}}),
                 Wine("Brown", "Block", "Merlot", 2)});
  const TWineFilter filter = BlankFilter();
  // A line holds rack, column, row, record and bottle. The second place of Jones (Attic, B, 1)
  // becomes "Attic,1002,1001,2,1": record 2 counted from 1, bottle 1 counted from 0. Brown has two
  // bottles but no places, so it gives no line.
  EXPECT_EQ(ReportRackContentsRows({}, filter, false).Items(),
            (std::vector<std::string>{"Attic,1002,1001,2,1", "Cellar,1001,1003,1,1",
                                      "Cellar,1009,1001,2,0", "Cellar,1010,1002,1,0"}));
  EXPECT_EQ(ReportRackContentsRows({}, filter, true).Items(),
            (std::vector<std::string>{"Attic,1001,1002,2,1", "Cellar,1001,1009,2,0",
                                      "Cellar,1002,1010,1,0", "Cellar,1003,1001,1,1"}));
  const TReportRowRef row = ReportRowOfRackLine("Cellar,1009,1001,2,0");
  EXPECT_EQ(row.Record, 2);
  EXPECT_EQ(row.Bottle, 0);
}

TEST_F(ReportRowsTest, RackContentsWithoutPlacesSaysSo) {
  // The stock of 2 passes the filter, so it is the lack of places that brings the message. The
  // built document is ignored.
  OpenNewCellar({Wine("Brown", "Block", "Merlot", 2)});
  Build(Definition("Report Rack Contents", "NNNYNY",
                   {"Rack Name,92", "Rack Column,85", "Rack Row,70", "Wine Name,500"}, {},
                   {"Stock,>,0,And"}, "[ Rack Contents ]", "Row"));
  EXPECT_TRUE(Told("No wines have been allocated to a rack"));

  // The places are entered as column 2, then 1, and must print as 1, then 2, shown as labels and
  // not as 1001 and 1002. The definition leaves out the rack row, whose "1" would otherwise mix
  // with the collected columns.
  OpenNewCellar({Located("Smith", {{"Cellar", "2", "1"}, {"Cellar", "1", "1"}})}, "Racked.clr");
  const TReportDocument document =
      Build(Definition("Report Rack Contents", "NNNYNY", {"Rack Column,85", "Winery,200"}, {},
                       {"Stock,>,0,And"}, "[ Rack Contents ]"));
  std::vector<std::string> columns;
  for (const std::string &text : Texts(document))
    if (text == "1" || text == "2") columns.push_back(text);
  EXPECT_EQ(columns, (std::vector<std::string>{"1", "2"}));
}

TEST_F(ReportRowsTest, ListReportsPrintTheirLines) {
  const std::string summary = BuildListReportFields("Cellar Summary");
  const std::pair<int, const char *> items[] = {
      {0, "Cellar Summary"},
      {1, "Y"},
      {2, ""},
      {6, "---"},
      {10, "List Report"},
      {12, ""},
      {13, "NNNNNNN"},
      {15, ""},
      {20, ""},
      {23, "0"},
      {24, "0"},
      {29, "3"},
      {14,
       "\"Variety,200,,L,10\",\"Stock,80,,R,410\",\"Total Price,80,,R,500\","
       "\"Total Value,80,,R,600\""}};
  // Item 14 is a CSV list inside the CSV line, so each column stands in quotes with its own
  // commas.
  for (const auto &[index, text] : items) EXPECT_EQ(RuleCsvGetItem(index, summary), text) << index;
  EXPECT_EQ(
      RuleCsvGetItem(14, BuildListReportFields("Rack Summary")),
      "\"Rack Name,200,,L,10\",\"Capacity,80,,R,0\",\"In Use,80,,R,0\",\"Available,80,,R,0\"");
  EXPECT_EQ(RuleCsvGetItem(14, BuildListReportFields("Wines Updated")),
            "\"Wines Updated,700,,L,10\"");
  EXPECT_EQ(RuleCsvGetItem(14, BuildListReportFields("Other")), "");

  OpenNewCellar({Wine("Smith", "Reserve", "Shiraz")});
  const TStringList lines = {"Shiraz,3,60.00,90.00", "Merlot,1,10.00,12.00",
                             "Total,4,70.00,102.00"};
  // This puts the report's name in the page header, where the "Cellar Summary" expected below
  // comes from. Count compares whole texts, so "( Cellar Summary )" would not match.
  Ini().inisReportHeaderTopCentre = "Report Name";
  RunNamedReport("( Cellar Summary )", BlankRecord(), BuildListReportFields("Cellar Summary"),
                 false, true, false, &lines);
  ASSERT_EQ(documents.size(), 1U);
  const std::vector<std::string> texts = Texts(documents[0]);
  for (const char *text :
       {"Variety", "Stock", "Shiraz", "90.00", "Merlot", "Total", "102.00", "Cellar Summary"})
    EXPECT_EQ(Count(texts, text), 1) << text;
  // The total line is an ordinary row to the engine: two varieties and the total make 3.
  EXPECT_EQ(ReportEngine().PrintedRows, 3);
}

}  // namespace
