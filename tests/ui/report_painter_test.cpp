/*
 * Runs reports on small cellars and checks what reaches the page: text, totals, barcodes, page
 * numbers and the preview. A test opens a cellar first, then calls RunNamedReport with a
 * definition; a direct run writes the file named by pdf, while a previewed one leaves a form
 * behind and writes on PrintClick. SetUp hands pdf to the file dialog, and the tests read the
 * result from the same path. The preview widget has to be updated before its page count is read.
 * One test needs no cellar and measures text and a barcode directly.
 */
#include "ui/report_painter.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <set>
#include <utility>

#include "core/commands/cellar_world_fixture.h"
#include "core/commands/report_engine.h"
#include "core/commands/report_rows.h"
#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "ui/on_screen.h"

namespace {

// Reports through the program's own measuring and printing, into PDF files
// read back with poppler's tools and a barcode scanner's decoder.
class ReportPainterTest : public CellarWorldTest {
 protected:
  void SetUp() override {
    CellarWorldTest::SetUp();
    ReportInstallWindowHooks();
    Ini().inisPrinter = kReportPdfPrinter;
    Ini().inisReportSummaryFontsize = "10";
    Ini().inisReportHeaderBottomRight = "Page Number";
    Ini().inisReportHeaderTopCentre = "Report Name";
    pdf = Home() + "report.pdf";
    // The lambda holds this and reads pdf when the dialog is asked for, so a test can send the
    // output elsewhere by assigning pdf before it runs the report.
    FileDialogHooks().Answer = [this](const TFileDialogRequest &) {
      return TFileDialogAnswer(pdf);
    };
  }
  void TearDown() override {
    // A preview can still exist when the test body ends, also after a failed ASSERT, so it is
    // deleted here while the world of the base fixture still stands.
    if (TReportPreviewForm *form = ReportPreviewForm()) delete form;
    CellarWorldTest::TearDown();
  }

  // A missing tool fails the test with the names of the packages to install. The check is an
  // EXPECT because gtest's ASSERT cannot leave a function that returns a value, so the empty path
  // still goes back to Run.
  static QString Tool(const char *name) {
    const QString path = QStandardPaths::findExecutable(name);
    EXPECT_FALSE(path.isEmpty()) << name << " (poppler-utils and zbar-tools, see scripts/deps)";
    return path;
  }
  static std::string Run(const char *tool, const QStringList &arguments) {
    QProcess process;
    process.start(Tool(tool), arguments);
    // A tool gets 60 seconds. Its exit code is not looked at and just its standard output is
    // returned, so a tool that fails shows up in the caller as text or tags not found.
    EXPECT_TRUE(process.waitForFinished(60000)) << tool;
    return process.readAllStandardOutput().toStdString();
  }
  // The PDF's text laid out as on the page; pages end with a form feed.
  static std::string PdfText(const std::string &path) {
    return Run("pdftotext", {"-layout", QString::fromStdString(path), "-"});
  }
  static int PdfPages(const std::string &text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\f'));
  }

  static std::string Definition(const std::string &name, const std::string &type,
                                const std::string &options, const TStringList &fields,
                                const std::string &setup = {}) {
    // The nesting has three levels: "Stock,51" is one field, the joined fields are one item of the
    // report, and the report is the last item of the definition. Joining from the inside out keeps
    // the commas of an inner level from splitting an outer one.
    const std::string report =
        CsvJoin(TStringList{type, setup, "10", options, CsvJoin(fields), ""});
    return CsvJoin(TStringList{name, "Y", "", "", "", "", "---", report});
  }

  std::string pdf;
};

TEST_F(ReportPainterTest, ContentsReportPrintsToPdf) {
  std::vector<TCellar> wines;
  // Counting from 100 gives names of equal length, "Estate 100" to "Estate 159", so none is the
  // start of another and a search cannot hit the wrong wine. Two bottles of each make the 120 of
  // the totals line.
  for (int i = 0; i < 60; ++i) {
    TCellar wine = Wine("Estate " + std::to_string(100 + i), "Reserve", "Shiraz", 2);
    CellarSetField(wine, xID2005Price, 0, "20");
    CellarSetField(wine, xID2005Value, 0, "30");
    wines.push_back(wine);
  }
  OpenNewCellar(wines);
  RunNamedReport("[ Inventory Value ]", BlankRecord(),
                 Definition("[ Inventory Value ]", "Report Cellar Contents", "NNNYNN",
                            {"Stock,51", "Price,80", "Value,80", "Winery,500"}),
                 false, false, false);
  ASSERT_TRUE(QFile::exists(QString::fromStdString(pdf)));
  const std::string text = PdfText(pdf);
  const int pages = PdfPages(text);
  EXPECT_GE(pages, 2);
  for (int p = 1; p <= pages; ++p)
    EXPECT_NE(text.find("Page " + std::to_string(p)), std::string::npos) << p;
  EXPECT_NE(text.find("[ Inventory Value ]"), std::string::npos);
  // Each search starts where the previous wine was found, so the test fails on a wine out of order
  // as well as on one left out.
  size_t at = 0;
  for (int i = 0; i < 60; ++i) {
    const size_t found = text.find("Estate " + std::to_string(100 + i), at);
    ASSERT_NE(found, std::string::npos) << i;
    at = found;
  }
  // The totals line: 120 bottles, price 2400.00, value 3600.00.
  const size_t totals = text.find("120", at);
  // The search for the total begins at the last wine, "Estate 159"; from the top of the text it
  // could stop at "Estate 120".
  ASSERT_NE(totals, std::string::npos);
  // Cutting at the end of the line makes the two amounts count only when they are printed beside
  // the 120. If no newline follows, substr takes the rest of the text.
  const std::string line = text.substr(totals, text.find('\n', totals) - totals);
  EXPECT_NE(line.find("2400.00"), std::string::npos) << line;
  EXPECT_NE(line.find("3600.00"), std::string::npos) << line;
}

// Each tag of a sheet comes back from the scanner's decoder, read off the
// printed page at 300 ppi.
TEST_F(ReportPainterTest, TagBarcodesScanFromThePrintedSheet) {
  TCellar wine = Wine("Smith", "Reserve", "Shiraz", 5);
  const std::vector<std::string> tags = {"T0098", "T0099", "T0100", "T0101", "T0102"};
  for (int b = 0; b < 5; ++b) CellarSetField(wine, xID2005TagN, b, tags[static_cast<size_t>(b)]);
  OpenNewCellar({wine});
  RunNamedReport("( Print Barcoded Tags )", Stored(1),
                 Definition("( Print Barcoded Tags )", "Report Wine Tags", "NNNNNYY",
                            {"Tag,33,68,L,102,180,Barcode:,10", "Tag,111,68,L,53,223,Arial,18",
                             "Winery,178,68,L,15,150,Arial,10"},
                            "M,72.00,54.00,0.00,0.00,0.00,24.50,3,4,0"),
                 false, false, true);
  ASSERT_TRUE(QFile::exists(QString::fromStdString(pdf)));
  QTemporaryDir dir;
  Run("pdftoppm", {"-r", "300", "-png", QString::fromStdString(pdf), dir.filePath("page")});
  // A multiset ignores the order in which the labels are decoded, yet still fails when a tag is
  // missing or is read twice.
  std::multiset<std::string> read;
  for (const QString &page : QDir(dir.path()).entryList({"page*.png"})) {
    // With --raw the decoder prints the bare data, one code per line, without the name of the code
    // type in front, so a line can be compared with a tag as it is.
    const std::string out = Run("zbarimg", {"--raw", "-q", dir.filePath(page)});
    for (const QString &line : QString::fromStdString(out).split('\n', Qt::SkipEmptyParts))
      read.insert(line.trimmed().toStdString());
  }
  EXPECT_EQ(read, std::multiset<std::string>(tags.begin(), tags.end()));
  // The decoder reads the bars alone; this second look covers the tag printed as readable text by
  // the "Tag" field in Arial.
  const std::string text = PdfText(pdf);
  for (const std::string &tag : tags) EXPECT_NE(text.find(tag), std::string::npos) << tag;
  EXPECT_EQ(Ini().inisPreviousPrintedTag, "T0102");
}

TEST_F(ReportPainterTest, CellarSummaryPreviewsAndPrints) {
  OpenNewCellar({Wine("Smith", "Reserve", "Shiraz")});
  // The figures agree with each other: 3 + 1 = 4 bottles, 60 + 10 = 70 and 90 + 12 = 102.
  const TStringList lines = {
      "Shiraz,3,60.00,90.00", "Merlot,1,10.00,12.00", "", "Red,4,70.00,102.00", "",
      "Total,4,70.00,102.00"};
  RunNamedReport("( Cellar Summary )", BlankRecord(), BuildListReportFields("Cellar Summary"), true,
                 true, false, &lines);
  TReportPreviewForm *form = ReportPreviewForm();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->windowTitle(), "Tapveled Report");
  EXPECT_FALSE(QFile::exists(QString::fromStdString(pdf))) << "a preview writes nothing";
  ASSERT_EQ(form->Document().Pages.size(), 1U);
  form->Preview()->updatePreview();
  EXPECT_EQ(form->Preview()->pageCount(), 1);
  const QImage page = ReportPaintToImage(form->Document(), 0, 96);
  EXPECT_EQ(page.width(), 794);
  // Samples one pixel in four, every second one in both directions, and counts those darker than
  // mid grey. A blank page would give 0, and the low bound does not hang on how a font is drawn.
  int dark = 0;
  for (int y = 0; y < page.height(); y += 2)
    for (int x = 0; x < page.width(); x += 2) dark += qGray(page.pixel(x, y)) < 128 ? 1 : 0;
  EXPECT_GT(dark, 100) << "the page shows its text";

  // The file goes to the same path that was found empty above, while there was just the preview.
  form->PrintClick();
  ASSERT_TRUE(QFile::exists(QString::fromStdString(pdf)));
  const std::string text = PdfText(pdf);
  for (const char *shown : {"Cellar Summary", "Shiraz", "90.00", "Total", "102.00"})
    EXPECT_NE(text.find(shown), std::string::npos) << shown;
  form->close();
}

// The preview fills the screen with every tool in sight, and its page label
// says the page its buttons go to.
TEST_F(ReportPainterTest, ThePreviewFitsTheScreenAndSaysItsPage) {
  OpenNewCellar({Wine("Smith", "Reserve", "Shiraz")});
  TStringList lines;
  // 150 lines must overflow one page; with a single page the Next and Previous steps below would
  // have nowhere to go.
  for (int i = 0; i < 150; ++i) lines.Add("Variety " + std::to_string(i) + ",1,10.00,12.00");
  RunNamedReport("( Cellar Summary )", BlankRecord(), BuildListReportFields("Cellar Summary"), true,
                 true, false, &lines);
  TReportPreviewForm *form = ReportPreviewForm();
  ASSERT_NE(form, nullptr);
  // The window's place and size are settled once it is really shown, so the exposure is awaited
  // before they are checked.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form, kConditionWaitMs));
  ExpectWholeOnScreen(form);
  form->Preview()->updatePreview();
  const int pages = form->Preview()->pageCount();
  ASSERT_GE(pages, 2);
  const auto *label = form->findChild<QLabel *>("PageLabel");
  ASSERT_NE(label, nullptr);
  // The order makes the expected page change at each step: with 2 pages the label reads 2, 1, 2,
  // 1, so an action that does nothing fails. The first entry spells out std::pair to fix the
  // element type of the list; the other braces convert to it.
  for (const auto &[action, page] : {std::pair{"LastPageAction", pages},
                                     {"FirstPageAction", 1},
                                     {"NextPageAction", 2},
                                     {"PreviousPageAction", 1}}) {
    form->findChild<QAction *>(action)->trigger();
    EXPECT_EQ(label->text(), QString(" Page %1 of %2 ").arg(page).arg(pages)) << action;
  }
}

TEST_F(ReportPainterTest, AFileThatCannotBeWrittenIsReported) {
  OpenNewCellar({Wine("Smith", "Reserve", "Shiraz")});
  // From here the file dialog answers with a path in a folder that was not created.
  pdf = Home() + "no such folder/report.pdf";
  RunNamedReport("[ Inventory Check ]", BlankRecord(),
                 Definition("[ Inventory Check ]", "Report Cellar Contents", "NNNYNN",
                            {"Stock,39", "Wine Name,500"}),
                 false, false, false);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(pdf)));
  // Looks through all the messages asked, not just the last. The text must match in full, with the
  // folder named without a trailing slash.
  bool told = false;
  for (const AskedMessage &asked : answerer->Asked())
    told = told || asked.text == "The report could not be written to " + pdf +
                                     ": there is no folder " + Home() +
                                     "no such folder. Choose another file name.";
  EXPECT_TRUE(told);
}

TEST_F(ReportPainterTest, TextIsMeasuredForTheDevice) {
  TReportFont font;
  font.Name = "Arial";
  font.Size = 10;
  const TReportTextSize screen = ReportMeasureText("Cellar Contents", font, 96);
  const TReportTextSize printer = ReportMeasureText("Cellar Contents", font, 1200);
  EXPECT_GT(screen.Width, ReportPx(60));
  // The second resolution is 12.5 times the first (1200 / 96), yet the widths may differ by a
  // tenth at most: they are lengths on the page, not counts of device pixels.
  EXPECT_NEAR(printer.Width, screen.Width, screen.Width * 0.1);
  EXPECT_GT(ReportMeasureText("Cellar Contents and more", font, 1200).Width, printer.Width);
  // Code 128 of "T0098": 99 modules of one pixel at 96 ppi.
  EXPECT_NEAR(ReportBarcodeWidth("T0098"), ReportPx(99), 3.0);
}

}  // namespace
