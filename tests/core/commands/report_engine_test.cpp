/*
 * Builds reports from definition texts and checks them at three stages: the column layout kept in
 * ReportEngine(), the captions and places of the controls on its form, and the items on the
 * finished pages. A cellar has to be opened before Reportsetup or Build is called, as the rows
 * come from it. The engine is shared and holds the state of the last report set up, so its columns
 * and form are looked at before the next one. Tag sheets and barcodes, printing and preview, the
 * form's control functions and the HTML export follow the layout tests.
 */
#include "core/commands/report_engine.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/commands/print_geometry.h"
#include "core/commands/report_test_fixture.h"
#include "core/model/packed_conversion.h"
#include "core/storage/transaction_log.h"
#include "core/text/number_routines.h"

namespace {

// Places and widths are sums of converted floating-point values, so they are compared within this
// margin and not for equality.
constexpr double kNear = 1e-6;

// Columns stand side by side: a gap of 3 pixels, 9 more after a
// right-aligned column before one that is not, 3 fewer after a left-aligned
// one before one that is not; what passes the printable width is cut.
TEST_F(ReportTest, ColumnsStandSideBySide) {
  // In the first case Wine Name starts at 39 + 3 + 9 = 51, since Stock is right-aligned and Wine
  // Name is not. In the second, Price starts at 51 + 3 = 54, Value at 54 + 80 + 3 = 137 and Wine
  // Name at 137 + 80 + 3 + 9 = 229. In the last, Region starts at 603 and its 200 pixels would
  // pass the edge, so it is cut there and Winery is left with no width.
  const struct {
    TStringList fields;
    std::vector<double> lefts;   // design pixels from the first column
    std::vector<double> widths;  // negative: as the field list says
  } cases[] = {
      {{"Stock,39", "Wine Name,500"}, {0, 51}, {-1, -1}},
      {{"Stock,51", "Price,80", "Value,80", "Wine Name,500"}, {0, 54, 137, 229}, {-1, -1, -1, -2}},
      {{"Wine Name,300,,R", "Region,100,,C", "Vintage,40,,L"}, {0, 312, 415}, {-1, -1, -1}},
      // A4 less 10 mm margins and 0.1 mm indents: 717 pixels to print on.
      {{"Wine Name,600", "Region,200", "Winery,50"}, {0, 603, ReportUnitsToPx(1898)}, {-1, -2, 0}},
  };
  OpenNewCellar({Wine("Smith", "Reserve", "Shiraz")});
  for (const auto &c : cases) {
    SCOPED_TRACE(c.fields[0]);
    Reportsetup(Definition("Report Cellar Contents", "NNNYNN", c.fields), BlankFilter());
    const TReportEngine &e = ReportEngine();
    // In tenths of a millimetre: a page 2100 wide, less two margins of 100 and two indents of 1.
    // At 96 pixels per inch, 1898 / 254 * 96 gives the 717 pixels named above.
    ASSERT_NEAR(e.PrintableWidth, 1898.0, kNear);
    for (size_t i = 0; i < c.lefts.size(); ++i) {
      const TReportColumn &column = e.Columns[i];
      EXPECT_NEAR(column.Left, ReportPx(c.lefts[i]), kNear) << column.Name;
      // The width is the second item of the field text, so "Stock,39" gives 39.
      const double given = StrToFloatTolerant(CsvItem(1, c.fields[static_cast<int>(i)]));
      if (c.widths[i] == -1) EXPECT_NEAR(column.Width, ReportPx(given), kNear) << column.Name;
      if (c.widths[i] == -2) EXPECT_NEAR(column.Width, 1898.0 - column.Left, kNear);
      if (c.widths[i] == 0) EXPECT_EQ(column.Width, 0.0);
    }
  }
}

// A printed column takes the width its texts need where the page has room,
// whatever the definition says; the page's room left over goes back to the
// columns the definition made wider. On a page without room the columns
// that wrap (tags, rack places) narrow first and a one-line text stays
// whole; a column of width 0 stays hidden.
TEST_F(ReportTest, ColumnsTakeTheWidthTheirTextsNeed) {
  const std::string winery = "Bellbird Creek Wines of the Southern Marrow Hills";
  TCellar wine = Wine(winery, "Reserve", "Shiraz", 20);
  std::string tags;
  // Twenty tags, T1000240 to T1000259, are too long together for one line; the joined text is kept
  // for comparison with the printed cell.
  for (int b = 0; b < 20; ++b) {
    const std::string tag = "T" + std::to_string(1000240 + b);
    CellarSetField(wine, xID2005TagN, b, tag);
    tags += (b > 0 ? ", " : "") + tag;
  }
  OpenNewCellar({wine});
  TReportFont font;
  const auto width = [&](const std::string &text) { return ReportTextSize(text, font, 96).Width; };
  const TReportEngine &e = ReportEngine();
  const double edge = 1898.0;  // A4 less 10 mm margins and 0.1 mm indents

  TReportDocument document =
      Build(Definition("Report Cellar Contents", "NNNNNN", {"Winery,20", "Label,300"}));
  EXPECT_GE(e.Columns[0].Width, width(winery));
  EXPECT_NEAR(e.Columns[1].Width, ReportPx(300), kNear) << "wider than its text: kept";
  EXPECT_EQ(Count(Texts(document), winery), 1);

  // Label asks for 700 of the roughly 717 pixels, so once Winery has grown to fit its name Label
  // must shrink, and the two columns together end at the page edge.
  Build(Definition("Report Cellar Contents", "NNNNNN", {"Winery,20", "Label,700"}));
  EXPECT_GE(e.Columns[0].Width, width(winery));
  EXPECT_NEAR(e.Columns[1].Left + e.Columns[1].Width, edge, 0.5) << "the rest of the page";

  document = Build(Definition("Report Cellar Contents", "NNNNNN", {"Winery,100", "Tag,100"}));
  EXPECT_GE(e.Columns[0].Width, width(winery));
  EXPECT_EQ(Count(Texts(document), winery), 1) << "whole on one line";
  std::string printed;
  // The wrapped cell is a single item whose text begins with the first tag, so finding that start
  // finds the whole list.
  for (const std::string &text : Texts(document))
    if (text.rfind("T1000240", 0) == 0) printed = text;
  EXPECT_NE(printed.find('\n'), std::string::npos) << "the tags wrap";
  // Line breaks stand where the blanks after the commas were. Turning them back must give the
  // joined list exactly, which shows that no tag was lost or split.
  std::replace(printed.begin(), printed.end(), '\n', ' ');
  EXPECT_EQ(printed, tags);
  EXPECT_LE(e.Columns[1].Left + e.Columns[1].Width, edge + kNear);

  document = Build(Definition("Report Cellar Contents", "NNNNNN", {"Winery,0", "Label,100"}));
  EXPECT_EQ(e.Columns[0].Width, 0.0);
  EXPECT_EQ(Count(Texts(document), winery), 0);

  // The totals under the columns are texts of the columns too.
  std::vector<TCellar> priced(60, PricedWine("Smith", "Reserve", "Shiraz", 2, "20", "30"));
  // Sixty wines of two bottles give 120 * 20 = 2400.00 for the price and 120 * 30 = 3600.00 for
  // the value, both too wide for the 10 pixels the definition allows.
  OpenNewCellar(priced, "Priced.clr");
  Build(Definition("Report Cellar Contents", "NNNNNN", {"Price,10", "Value,10", "Winery,100"}));
  const TReportControl &price = ReportEngine().Form->QRSummaryLabel[1];
  const TReportControl &value = ReportEngine().Form->QRSummaryLabel[0];
  EXPECT_EQ(price.Caption, "2400.00");
  EXPECT_GE(price.Width, width("2400.00"));
  EXPECT_GE(value.Width, width("3600.00"));
  // Price stands before Value in the definition, so a price total that grew without moving the
  // next column would run into the value total.
  EXPECT_LE(price.Left + price.Width, value.Left);
}

TEST_F(ReportTest, KindAndOptionsComeFromTheDefinition) {
  // The sixth option letter turns a contents report into one row per tag, but leaves the kind of a
  // wine tag or rack report alone. The word "Report" in front is not needed for a contents report,
  // and a type that is not recognised counts as contents.
  const struct {
    const char *type;
    const char *options;
    int kind;
  } kinds[] = {
      {"Report Cellar Contents", "NNNYNN", kReportKindContents},
      {"Cellar Contents", "NNNNNY", kReportKindPerTag},
      {"Report Cellar Transactions", "", kReportKindTransactions},
      {"Report Cellar Menu", "", kReportKindMenu},
      {"Report Wine Tags", "NNNNNY", kReportKindWineTags},
      {"Cellar Record Labels", "", kReportKindLabels},
      {"Report Rack Contents", "NNNYNY", kReportKindRackContents},
      {"List Report", "NNNNNNN", kReportKindList},
      {"0", "", kReportKindCellarPage},
      {"1", "", kReportKindAddWinePage},
      {"Anything", "", kReportKindContents},
  };
  OpenNewCellar({Wine("Smith", "Reserve", "Shiraz")});
  for (const auto &k : kinds) {
    Reportsetup(Definition(k.type, k.options, {"Wine Name,300"}), BlankFilter());
    EXPECT_EQ(ReportEngine().Kind, k.kind) << k.type;
  }
  // Six letters: option 1 off, option 7 off; a blank text colours the cells.
  Reportsetup(Definition("Report Cellar Contents", "NNNNNN", {"Wine Name,300"}), BlankFilter());
  EXPECT_FALSE(ReportEngine().ColouredCells);
  EXPECT_FALSE(ReportEngine().OneRecordOnly);
  Reportsetup(Definition("Report Cellar Contents", "", {"Wine Name,300"}), BlankFilter());
  EXPECT_TRUE(ReportEngine().ColouredCells);
}

// A contents report: the wines in cellar order, one row each, with their
// totals under the columns that carry one; the page header repeats on every
// page with its page number, the footer stands at every page's foot.
TEST_F(ReportTest, ContentsReportPagesRowsAndTotals) {
  std::vector<TCellar> wines;
  // Numbering from 100 keeps three digits in the names, so text order and cellar order agree and
  // the sorted check below means something. Seventy rows are enough to need a second page.
  for (int i = 0; i < 70; ++i)
    wines.push_back(
        PricedWine("Winery " + std::to_string(100 + i), "Label", "Shiraz", 2, "20", "30"));
  OpenNewCellar(wines);
  Ini().inisReportHeaderBottomRight = "Page Number";
  Ini().inisReportHeaderTopCentre = "Report Name";
  Ini().inisReportFooterText = "Prices as entered";
  const TReportDocument document = Build(Definition(
      "Report Cellar Contents", "NNNNNN",
      {"Stock,40", "Value,80", "Price,80", "Actual Cost,80", "Total Gain,80", "Winery,200"}, {},
      {"Stock,>,0,And"}, "[ Inventory Value ]"));
  ASSERT_GE(document.Pages.size(), 2U);
  for (size_t p = 0; p < document.Pages.size(); ++p) {
    const std::vector<std::string> texts = PageTexts(document, p);
    EXPECT_EQ(Count(texts, "Page " + std::to_string(p + 1)), 1) << p;
    EXPECT_EQ(Count(texts, "[ Inventory Value ]"), 1);
    EXPECT_EQ(Count(texts, "Prices as entered"), 1);
    EXPECT_EQ(Count(texts, "Winery"), 1) << "the column heading";
  }
  const std::vector<std::string> texts = Texts(document);
  std::vector<std::string> wineries;
  // The blank after "Winery" leaves out the column heading, which would otherwise be counted as a
  // row on every page.
  for (const std::string &text : texts)
    if (text.rfind("Winery ", 0) == 0) wineries.push_back(text);
  ASSERT_EQ(wineries.size(), 70U);
  EXPECT_TRUE(std::is_sorted(wineries.begin(), wineries.end()));
  // Quantity 2 at value 30 and price 20, 70 times.
  const std::vector<std::string> last = PageTexts(document, document.Pages.size() - 1);
  // There are 140 bottles. Price and Actual Cost both come to 140 * 20, so 2800.00 stands twice;
  // the gain is 4200.00 - 2800.00 = 1400.00.
  for (const std::string total : {"140", "4200.00", "2800.00", "1400.00"})
    EXPECT_EQ(Count(last, total), total == "2800.00" ? 2 : 1) << total;
  // Every row on the page, above the footer.
  for (const TReportPage &page : document.Pages)
    for (const TReportItem &item : page.Items) {
      // Item places are in tenths of a millimetre, so 100 is the 10 mm margin at the top and at
      // the foot.
      EXPECT_LE(item.Top + item.Height, document.Device.PageHeight - 100.0 + kNear);
      EXPECT_GE(item.Top, 100.0 - kNear);
    }
}

TEST_F(ReportTest, TotalsOfOneRow) {
  OpenNewCellar({PricedWine("Smith", "Reserve", "Shiraz", 2, "20", "30")});
  const TReportDocument document = Build(Definition(
      "Report Cellar Contents", "NNNNNN",
      {"Stock,40", "Value,80", "Price,80", "Actual Cost,80", "Total Gain,80", "Wine Name,200"}));
  // Value 60.00, price 40.00, cost 40.00 (the price stands in), gain 20.00,
  // each under its column.
  const TReportForm &form = *ReportEngine().Form;
  // A summary label belongs to one total whatever the order of the columns: label 0 is the value,
  // for example, and here it has to stand under column 1. The third number is the column whose
  // left edge the label must share.
  const struct {
    int label;
    const char *text;
    int column;
  } totals[] = {{0, "60.00", 1}, {1, "40.00", 2}, {2, "2", 0}, {5, "20.00", 4}, {6, "40.00", 3}};
  for (const auto &t : totals) {
    const TReportControl &label = form.QRSummaryLabel[static_cast<size_t>(t.label)];
    EXPECT_TRUE(label.Enabled) << label.Name;
    EXPECT_EQ(label.Caption, t.text) << label.Name;
    EXPECT_NEAR(label.Left, ReportEngine().Columns[static_cast<size_t>(t.column)].Left, kNear);
    EXPECT_EQ(label.Alignment, 'R');
    // At least one, not exactly one, because the price and cost totals have the same text and a
    // single row can repeat its total.
    EXPECT_GE(Count(PageTexts(document, 0), t.text), 1) << t.text;
  }
  EXPECT_FALSE(form.QRSummaryLabel[3].Enabled) << "no Total Price column";
}

TEST_F(ReportTest, OneRowPerBottleInSortOrder) {
  TCellar smith = Wine("Smith", "Reserve", "Shiraz", 3);
  // Smith's tags run backwards, T3 to T1, so cellar order cannot pass for sorted order.
  for (int b = 0; b < 3; ++b) CellarSetField(smith, xID2005TagN, b, "T" + std::to_string(3 - b));
  TCellar jones = Wine("Jones", "Hill", "Merlot", 2);
  CellarSetField(jones, xID2005TagN, 0, "T9");
  CellarSetField(jones, xID2005TagN, 1, "T0");
  OpenNewCellar({smith, jones});
  const TReportDocument document = Build(Definition(
      "Report Cellar Contents", "NNNNNY", {"Tag,60", "Winery,200"}, {}, {}, "Tags", ",Tag,Up"));
  EXPECT_EQ(ReportEngine().Kind, kReportKindPerTag);
  std::vector<std::string> tags;
  // Two characters starting with T picks out the tags and passes over the heading "Tag" and the
  // title "Tags".
  for (const std::string &text : Texts(document))
    if (text.size() == 2 && text[0] == 'T') tags.push_back(text);
  // Jones's T0 and T9 end up on either side of Smith's three, so the sort works on bottle rows and
  // does not keep a wine's bottles together.
  EXPECT_EQ(tags, (std::vector<std::string>{"T0", "T1", "T2", "T3", "T9"}));
}

TEST_F(ReportTest, TransactionsShowWhatWasAdded) {
  OpenNewCellar({PricedWine("Smith", "Reserve", "Shiraz", 6, "20", "30")});
  const std::string path = CellarPath();
  // The log is closed, deleted and created again, so that it holds only the two changes written
  // below and the +5 total has no other source.
  LogCloseLogfile();
  LogDeleteLogfile(path);
  LogCreateLogfile(path);
  for (const auto &[winery, before, after] :
       {std::tuple{"Smith", 0, 3}, std::tuple{"Jones", 1, 3}}) {
    TCellar earlier = Wine(winery, "Reserve", "Shiraz", before);
    TCellar changed = Wine(winery, "Reserve", "Shiraz", after);
    TListRecord a, b;
    FromOldRecord(a, earlier);
    FromOldRecord(b, changed);
    // The later state goes in before the earlier one. Smith goes from 0 to 3 bottles and Jones
    // from 1 to 3, which the report shows as +3 and +2.
    LogLogChange(path, b, a, "01 Dec 2026", 0);
  }
  LogFlushDirtyLogfile();
  LogCloseLogfile();
  const TReportDocument document = Build(
      Definition("Report Cellar Transactions", "NNNNNN", {"Stock,40", "Price,80", "Winery,200"}));
  const std::vector<std::string> texts = Texts(document);
  EXPECT_EQ(Count(texts, "+3"), 1);
  EXPECT_EQ(Count(texts, "+2"), 1);
  EXPECT_EQ(Count(texts, "+5"), 1) << "the stock total";
  // The line's price was 0: Smith takes the cellar wine's, Jones has none.
  EXPECT_EQ(ReportEngine().Form->QRSummaryLabel[1].Caption, "60.00");
}

TEST_F(ReportTest, AReportStopsAtTheWineLimit) {
  OpenNewCellar({Wine("Smith", "Reserve", "Shiraz", 1)});
  const std::string line = CellarStore().Lines[1];
  while (CellarStore().Lines.Count() <= kCellarMaxWines + 1) CellarStore().Lines.Add(line);
  ASSERT_EQ(IOCellarRecordCount(), kReportRowLimit + 1);
  const TReportDocument document =
      Build(Definition("Report Cellar Contents", "NNNNNN", {"Winery,200"}));
  EXPECT_EQ(Count(Texts(document), "Smith"), kReportRowLimit);
  EXPECT_TRUE(Told("Maximum of 4000 wines per report"));
}

TEST_F(ReportTest, NotesAndColours) {
  TCellar red = PricedWine("Smith", "Reserve", "Shiraz", 2, "20", "30");
  CellarSetField(red, xIDWineType, 0, "Red");
  CellarSetField(red, xID2005UserNotes1, 0, "Decant an hour ahead");
  TCellar white = Wine("Jones", "Hill", "Chardonnay", 1);
  CellarSetField(white, xIDWineType, 0, "White");
  OpenNewCellar({red, white});
  const TReportDocument document =
      Build(Definition("Report Cellar Contents", "YYNNNN", {"Stock,40", "Wine Name,300"}));
  const std::vector<std::string> texts = Texts(document);
  bool noted = false;
  for (const std::string &text : texts)
    noted = noted || text.find("Decant an hour ahead") != std::string::npos;
  EXPECT_TRUE(noted);
  // The pointers lead into the document's own items, which stay put because the document is const
  // and lives to the end of the test.
  const TReportItem *smith = nullptr;
  const TReportItem *jones = nullptr;
  for (const TReportItem &item : document.Pages[0].Items) {
    if (item.Text.find("Smith") != std::string::npos) smith = &item;
    if (item.Text.find("Jones") != std::string::npos) jones = &item;
  }
  ASSERT_NE(smith, nullptr);
  ASSERT_NE(jones, nullptr);
  // The red wine's cell gets a dark background, so its text turns white, while the white wine's
  // text stays black.
  EXPECT_EQ(smith->Background, 0x800000U);
  EXPECT_EQ(smith->Color, kReportWhite);
  EXPECT_EQ(jones->Color, kReportBlack);
}

// A printer must be chosen; a print that fails says so and moves no tag.
TEST_F(ReportTest, AReportThatCannotBePrintedSaysSo) {
  TCellar wine = Wine("Smith", "Reserve", "Shiraz", 2);
  CellarSetField(wine, xID2005TagN, 0, "T0101");
  CellarSetField(wine, xID2005TagN, 1, "T0102");
  OpenNewCellar({wine});
  Ini().inisPreviousPrintedTag = "T0100";
  const std::string tags =
      Definition("Report Wine Tags", "NNNNNYY", {"Tag,100,20,L,10,10,Arial,10"},
                 "M,30.00,50.00,0,0,0,0,1,5,0");
  // Without a printer the command stops before any document reaches the output, so the list of
  // documents stays empty.
  Ini().inisPrinter.clear();
  RunNamedReport("Tags", Stored(1), tags, false, false, true);
  EXPECT_TRUE(documents.empty());
  EXPECT_TRUE(Told("Please select a printer"));

  Ini().inisPrinter = kReportPdfPrinter;
  failOutput = true;
  RunNamedReport("Tags", Stored(1), tags, false, false, true);
  // The document was built and handed over, and only the writing failed. The last printed tag must
  // then stay at T0100, or these labels would count as printed.
  ASSERT_EQ(documents.size(), 1U);
  EXPECT_TRUE(Told("could not be written"));
  EXPECT_EQ(Ini().inisPreviousPrintedTag, "T0100");

  failOutput = false;
  RunNamedReport("Tags", Stored(1), tags, false, true, true);
  EXPECT_EQ(Ini().inisPreviousPrintedTag, "T0100") << "a preview prints nothing";
  ASSERT_TRUE(previewPrint);
  // Runs the print action handed to the preview. Only now does the last printed tag move, to
  // T0102, the wine's second and last tag.
  previewPrint();
  EXPECT_EQ(Ini().inisPreviousPrintedTag, "T0102") << "printed from the preview";
  // Set back so that the direct print below has to move the tag by itself.
  Ini().inisPreviousPrintedTag = "T0100";
  RunNamedReport("Tags", Stored(1), tags, false, false, true);
  EXPECT_EQ(Ini().inisPreviousPrintedTag, "T0102");
  EXPECT_EQ(targets.back().PdfFile, Home() + "report.pdf");
}

// Tag sheets: one label per bottle of the wine; a template in inches and
// one in millimetres of the same size lay out the same page; zero columns
// count as one.
TEST_F(ReportTest, TagSheetsInEitherUnit) {
  TCellar wine = Wine("Smith", "Reserve", "Shiraz", 3);
  for (int b = 0; b < 3; ++b) CellarSetField(wine, xID2005TagN, b, "T" + std::to_string(b + 1));
  OpenNewCellar({wine});
  const TStringList fields = {"Tag,40,20,L,102,10,Barcode:,10", "Winery,150,16,L,10,40,Arial,10",
                              "Text:Cellar Door,150,16,R,10,60,Arial,8"};
  const auto sheet = [&](const std::string &setup) {
    // A tag sheet prints the bottles of the record held by the engine, so it is set before each
    // build.
    ReportEngine().Record = Stored(1);
    return Build(Definition("Report Wine Tags", "NNNNNYY", fields, setup));
  };
  // The two setups describe one sheet: 25.40 mm is 1.00 inch, 50.80 is 2.00, 2.54 is 0.10, and so
  // on through the gaps and margins.
  const TReportDocument mm = sheet("M,25.40,50.80,2.54,5.08,10.16,12.70,2,3,1");
  const TReportDocument inches = sheet("I,1.00,2.00,0.10,0.20,0.40,0.50,2,3,1");
  ASSERT_EQ(mm.Pages.size(), 1U);
  ASSERT_EQ(mm.Pages[0].Items.size(), inches.Pages[0].Items.size());
  for (size_t i = 0; i < mm.Pages[0].Items.size(); ++i) {
    const TReportItem &a = mm.Pages[0].Items[i];
    const TReportItem &b = inches.Pages[0].Items[i];
    EXPECT_EQ(a.Text, b.Text);
    EXPECT_NEAR(a.Left, b.Left, kNear);
    EXPECT_NEAR(a.Top, b.Top, kNear);
  }
  // Start position 1: the first label stays blank; the other three follow
  // down the first column (3 rows), then the next.
  std::vector<const TReportItem *> barcodes;
  for (const TReportItem &item : mm.Pages[0].Items)
    if (item.Kind == TReportItemKind::Barcode) barcodes.push_back(&item);
  ASSERT_EQ(barcodes.size(), 3U);
  EXPECT_EQ(barcodes[0]->Text, "T1");
  EXPECT_EQ(barcodes[2]->Text, "T3");
  const double labelPitch = 254.0 + 25.0;  // 25.4 mm and a 2.5 mm gap, whole tenths
  EXPECT_NEAR(barcodes[1]->Top - barcodes[0]->Top, labelPitch, 1.0);
  // With the first place blank, T1 and T2 fill the rest of the first column and T3 opens the
  // second. The step sideways is one label width of 50.8 mm plus the 5.08 mm gap.
  EXPECT_NEAR(barcodes[2]->Left - barcodes[0]->Left, 508.0 + 50.8, kNear);
  EXPECT_EQ(Count(Texts(mm), "Cellar Door"), 3);
  EXPECT_EQ(Count(Texts(mm), "Smith"), 3);

  // A 72 mm row is 272 pixels at 96 ppi.
  sheet("M,72.00,54.00,0,0,0,24.50,3,4,0");
  EXPECT_EQ(PrintScaleToDevice(ReportEngine().Form->QRRow.Height, 96), 272);
  // With zero rows and columns the sheet holds a single label, yet the three bottles must still
  // all be printed.
  const TReportDocument zero = sheet("M,20.00,48.00,0,0,0,0,0,0,0");
  EXPECT_EQ(ReportEngine().Form->Page.Columns, 1);
  EXPECT_EQ(ReportEngine().RowsPerSheet, 1);
  EXPECT_EQ(Count(Texts(zero), "Smith"), 3);
}

// A barcode too long to scan on its label is named before the sheet prints:
// No prints nothing, Yes prints the sheet without that barcode. A long one
// that still scans is narrowed, and a barcode near the tag's right edge is
// moved in: each stays on its own label.
TEST_F(ReportTest, BarcodesStayOnTheirLabels) {
  // Both tags have twenty characters, so length alone does not decide: the one mixing letters and
  // digits is refused, the one of digits only still fits when narrowed.
  const std::string tooLong = "A1B2C3D4E5F6G7H8I9J0";
  const std::string narrowed = "12345678901234567890";
  TCellar wine = Wine("Smith", "Reserve", "Shiraz", 3);
  CellarSetField(wine, xID2005TagN, 0, "T1001");
  CellarSetField(wine, xID2005TagN, 1, tooLong);
  CellarSetField(wine, xID2005TagN, 2, narrowed);
  OpenNewCellar({wine});
  // Labels 48 mm wide, the barcode centred 4 mm from the right edge.
  const std::string labels =
      Definition("Report Wine Tags", "NNNNNYY",
                 {"Tag,40,20,L,166,10,Barcode:,10", "Tag,100,16,L,10,40,Arial,10"},
                 "M,20.00,48.00,0.25,3.00,10.00,5.00,4,14,0,,Y,");
  answerer->Answer(mrNo);
  EXPECT_FALSE(RunNamedReport("Labels", Stored(1), labels, false, false, true));
  EXPECT_TRUE(documents.empty());
  ASSERT_TRUE(Told(tooLong));
  EXPECT_FALSE(Told(narrowed + ",")) << "a narrowed barcode scans";
  EXPECT_TRUE(Told("48.0 mm"));

  answerer->Answer(mrYes);
  EXPECT_TRUE(RunNamedReport("Labels", Stored(1), labels, false, false, true));
  ASSERT_EQ(documents.size(), 1U);
  const TSheetGeometry sheet = PrintSheetGeometry(labels);
  std::vector<std::string> barcodes;
  for (const TReportItem &item : documents[0].Pages[0].Items) {
    if (item.Kind != TReportItemKind::Barcode) continue;
    barcodes.push_back(item.Text);
    // The second barcode printed belongs to the third label, because the label between them has
    // lost its barcode; hence places 0 and 2.
    const TSheetPlace place = sheet.PlaceOf(static_cast<int>(barcodes.size() == 1 ? 0 : 2));
    EXPECT_GE(item.Left, place.Left - kNear) << item.Text;
    EXPECT_LE(item.Left + item.Width, place.Left + sheet.Width + kNear) << item.Text;
  }
  EXPECT_EQ(barcodes, (std::vector<std::string>{"T1001", narrowed}));
  // The tag is also a plain text field on the label, and leaving out the barcode does not remove
  // that.
  EXPECT_EQ(Count(Texts(documents[0]), tooLong), 1) << "its number still prints";
}

TEST(ReportSheetGap, RowPitchCarriesItsFraction) {
  double carried = 0.0;
  std::vector<double> gaps;
  // The gaps come out as whole numbers while the lost fractions of 3.4 gather in carried, which
  // must therefore live outside the loop. Here the fifth gap is the one that gets the extra unit.
  for (int n = 1; n <= 6; ++n) gaps.push_back(ReportSheetGap(n, 3.4, carried));
  EXPECT_EQ(gaps, (std::vector<double>{3, 3, 3, 3, 4, 3}));
}

TEST(ReportForm, ControlOperations) {
  TReportForm form;
  EXPECT_TRUE(QRControlEnabled(&form.QRSummary, kReportAsk));
  EXPECT_TRUE(form.QRSummary.Enabled);
  // The function returns the state from before the call, so switching off still answers true;
  // asking with kReportAsk changes nothing.
  EXPECT_TRUE(QRControlEnabled(&form.QRSummary, kReportOff));
  EXPECT_FALSE(form.QRSummary.Visible);
  EXPECT_FALSE(QRControlEnabled(&form.QRShape1, kReportOff)) << "a shape is left alone";
  EXPECT_TRUE(form.QRShape1.Enabled);
  TReportControl &label = *ReportDetailLabel(form, 9);
  EXPECT_EQ(label.Name, "QRLabel9");
  EXPECT_EQ(ReportHeaderLabel(form, 14)->Name, "QRhead14");
  EXPECT_EQ(ReportHeaderLabel(form, 22), nullptr);
  EXPECT_EQ(ReportDetailLabel(form, 21), nullptr);
  // The code returned is the alignment before the call. "right" answers "L" and sets 'R'; "x"
  // answers "R" and changes nothing. An alignment it has no code for, such as 'J', answers "?" and
  // is put back to 'L'.
  EXPECT_EQ(QRLabelAlignCode(&label, "right"), "L");
  EXPECT_EQ(QRLabelAlignCode(&label, "x"), "R");
  EXPECT_EQ(label.Alignment, 'R');
  label.Alignment = 'J';
  EXPECT_EQ(QRLabelAlignCode(&label, ""), "?");
  EXPECT_EQ(label.Alignment, 'L');
  // Setting a caption likewise returns the old one, blank here, while "?" only reads it.
  EXPECT_EQ(QRLabelCaption(&label, "Smith"), "");
  EXPECT_EQ(QRLabelCaption(&label, "?"), "Smith");
  EXPECT_EQ(label.Caption, "Smith");
}

TEST_F(ReportTest, HtmlExportHoldsThePages) {
  OpenNewCellar({Wine("Smith & Sons", "Reserve", "Shiraz")});
  const TReportDocument document =
      Build(Definition("Report Cellar Contents", "NNNNNN", {"Stock,40", "Winery,200"}));
  const std::string html = ReportDocumentHtml(document);
  // The ampersand must be escaped, or the winery name would not be valid HTML text.
  EXPECT_NE(html.find("Smith &amp; Sons"), std::string::npos);
  // The page keeps its paper size in the export: 210 is the width of A4 in millimetres.
  EXPECT_NE(html.find("class=\"page\" style=\"width:210"), std::string::npos);
}

}  // namespace
