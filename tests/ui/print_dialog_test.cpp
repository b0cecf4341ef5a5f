#include "ui/print_dialog.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <array>
#include <functional>
#include <map>
#include <set>

#include "core/commands/add_wine.h"
#include "core/commands/cellar_sort_commands.h"
#include "core/commands/field_select.h"
#include "core/commands/file_dialog.h"
#include "core/commands/main_menu.h"
#include "core/commands/multi_select.h"
#include "core/commands/pref_options.h"
#include "core/commands/print_geometry.h"
#include "core/commands/print_logic.h"
#include "core/commands/report_engine.h"
#include "core/commands/search_engine.h"
#include "core/commands/wine_list_display.h"
#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/model/page_records.h"
#include "core/settings/ini_config.h"
#include "core/storage/rule_csv.h"
#include "core/storage/rule_or_report.h"
#include "core/text/number_routines.h"
#include "platform/atomic_file.h"
#include "ui/grid_view_widget.h"
#include "ui/label_report_dialog.h"
#include "ui/page_window_fixture.h"
#include "ui/pdf_words.h"
#include "ui/report_painter.h"
#include "ui/row_selection.h"
#include "ui/rules_dialog.h"
#include "ui/tag_layout_dialog.h"
#include "ui/tag_wizard_dialog.h"
#include "ui/when_shown.h"

namespace {

// A word of a printed page in tenths of a millimetre from the page's
// top-left corner, pages counted from 1.
struct TPrintedWord {
  int Page = 0;
  double Left = 0.0;
  double Top = 0.0;
  double Right = 0.0;
  double Bottom = 0.0;
  std::string Text;
};

std::vector<TPrintedWord> PrintedWords(const std::string &pdf) {
  const auto units = [](double points) { return points * kTenthsPerInch / 72.0; };
  std::vector<TPrintedWord> words;
  for (const TPdfWord &w : ReadPdfWords(pdf).Words)
    words.push_back(
        {w.Page + 1, units(w.Left), units(w.Top), units(w.Right), units(w.Bottom), w.Text});
  return words;
}

// The print dialog in the running program: opened by the commands, printing
// into PDF files that poppler's tools and a barcode scanner's decoder read.
class PrintDialogTest : public PageWindowTest {
 protected:
  void SetUp() override {
    PageWindowTest::SetUp();
    // A new user's settings, as the program reads them at start.
    Ini().IniFileExisted = false;
    IniReadWriteIniFile(kIniReadTag, "", "test");
    Ini().IniPrinterOrientation = 0;
    Ini().inisReportHeaderBottomRight = "Page Number";
    Ini().inisReportSummaryFontsize = "10";
    pdf = Home() + "print.pdf";
    FileDialogHooks().Answer = [this](const TFileDialogRequest &request) {
      asked.push_back(request.Title);
      return TFileDialogAnswer(pdf);
    };
  }
  void TearDown() override {
    if (TReportPreviewForm *preview = ReportPreviewForm()) delete preview;
    PageWindowTest::TearDown();
  }

  static std::string Run(const char *tool, const QStringList &arguments) {
    const QString path = QStandardPaths::findExecutable(tool);
    EXPECT_FALSE(path.isEmpty()) << tool << " (poppler-utils and zbar-tools, see scripts/deps)";
    QProcess process;
    process.start(path, arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << tool;
    return process.readAllStandardOutput().toStdString();
  }
  std::string PdfText() const {
    return Run("pdftotext", {"-layout", QString::fromStdString(pdf), "-"});
  }
  // Each position of the first page's sheet, read by the scanner in sheet
  // order (blank where none scans).
  std::vector<std::string> ScanSheet(const std::string &definition, int positions) const {
    std::vector<int> all;
    for (int n = 0; n < positions; ++n) all.push_back(n);
    return ScanSheet(definition, all);
  }
  std::vector<std::string> ScanSheet(const std::string &definition,
                                     const std::vector<int> &positions) const {
    QTemporaryDir dir;
    Run("pdftoppm", {"-r", "300", "-png", "-f", "1", "-l", "1", QString::fromStdString(pdf),
                     dir.filePath("page")});
    const QStringList pages = QDir(dir.path()).entryList({"page*.png"});
    EXPECT_EQ(pages.size(), 1);
    if (pages.isEmpty()) return {};
    const QImage page(dir.filePath(pages.first()));
    const TSheetGeometry sheet = PrintSheetGeometry(definition);
    const auto pixels = [](double tenths) { return PrintScaleToDevice(tenths, 300); };
    std::vector<std::string> read;
    for (int n : positions) {
      const TSheetPlace place = sheet.PlaceOf(n);
      const QString file = dir.filePath(QString("label%1.png").arg(n));
      page.copy(pixels(place.Left), pixels(place.Top), pixels(sheet.Width), pixels(sheet.Height))
          .save(file);
      read.push_back(
          QString::fromStdString(Run("zbarimg", {"--raw", "-q", file})).trimmed().toStdString());
    }
    return read;
  }

  // As a user makes it: the designer's factory tag saved as the default
  // first, then its factory label.
  void MakeTheFactoryLabelTheDefault() {
    WhenShown<TFormPrint>([](TFormPrint *print) {
      WhenShown<TLabelDlg>([](TLabelDlg *d) {
        d->ButtonDefaultTag->click();
        QTest::mouseClick(d->BtnOK, Qt::LeftButton);
      });
      print->ButtonTagLayout->click();
      WhenShown<TLabelDlg>([](TLabelDlg *d) {
        d->ButtonDefaultLabel4x14->click();
        QTest::mouseClick(d->BtnOK, Qt::LeftButton);
      });
      print->ButtonTagLayout->click();
      print->reject();
    });
    DoPrintShowPrintDialog(kPrintBarcodedTags, nullptr);
    ASSERT_EQ(Ini().inisPrintTagsByDefault, "N");
  }

  // Prints a run of new tags from the print dialog, from the start typed (as
  // offered when none is given); the definition printed.
  std::string PrintBarcodedTags(const std::string &count, const std::string &start) {
    std::string definition;
    WhenShown<TFormPrint>([&](TFormPrint *print) {
      answerer->AnswerInput(count);
      if (start.empty())
        answerer->Answer(mrOk);
      else
        answerer->AnswerInput(start);
      QTest::mouseClick(print->PrintButton, Qt::LeftButton);
      definition = ReportEngine().Definition;
    });
    DoPrintShowPrintDialog(kPrintBarcodedTags, nullptr);
    return definition;
  }
  // Prints the tags of the Cellar grid's first wine; the definition printed.
  std::string PrintTagsOfTheFirstWine() {
    CellarRedisplayAll();
    MultiSelect().Select(1, kShiftLeft);
    MainPaintCellarSelection();
    std::string definition;
    WhenShown<TFormPrint>([&](TFormPrint *print) {
      QTest::mouseClick(print->PrintButton, Qt::LeftButton);
      definition = ReportEngine().Definition;
    });
    form->Action("PrintTagsForSelectedRecords")->trigger();
    return definition;
  }

  // Prints the tags of the Cellar page's wine from the Tag and Rack Wizard;
  // the definition printed.
  std::string PrintTagsFromTheWizard() {
    ShowWine(1);
    std::string definition;
    WhenShown<TTagDialog>([&](TTagDialog *wizard) {
      WhenShown<TFormPrint>([&](TFormPrint *print) {
        QTest::mouseClick(print->PrintButton, Qt::LeftButton);
        definition = ReportEngine().Definition;
      });
      wizard->TagPrintButton->click();
      wizard->CancelBtn->click();
    });
    form->RaiseHandler(nullptr, "SpeedButtonTagsClick");
    return definition;
  }

  bool Told(const std::string &text) const {
    for (const AskedMessage &asked : answerer->Asked())
      if (asked.text.find(text) != std::string::npos) return true;
    return false;
  }
  // What the last question of the text offered.
  std::string Offered(const std::string &text) const {
    const std::vector<AskedMessage> &asked = answerer->Asked();
    for (auto it = asked.rbegin(); it != asked.rend(); ++it)
      if (it->text == text) return it->defaultText;
    return {};
  }

  static void Choose(QComboBox *combo, const QString &text) {
    const int at = combo->findText(text);
    ASSERT_GE(at, 0) << text.toStdString();
    combo->setCurrentIndex(at);
    emit combo->textActivated(text);
  }

  std::string pdf;
  std::vector<std::string> asked;
};

TEST_F(PrintDialogTest, CtrlPPrintsAReportIntoAPdfFile) {
  std::vector<TCellar> wines;
  for (int i = 0; i < 70; ++i) {
    TCellar wine = Wine("Estate " + std::to_string(100 + i), "Reserve", "Shiraz", 2);
    CellarSetField(wine, xID2005Price, 0, "20");
    CellarSetField(wine, xID2005Value, 0, "30");
    wines.push_back(wine);
  }
  OpenNewCellar(wines);
  TMainForm &f = Show();
  QStringList printers;
  WhenShown<TFormPrint>([&](TFormPrint *dialog) {
    for (int i = 0; i < dialog->sRepSetupPrinter->count(); ++i)
      printers << dialog->sRepSetupPrinter->itemText(i);
    Choose(dialog->ComboReportName, "[ Inventory Value ]");
    EXPECT_FALSE(dialog->GroupBoxTags->isEnabled()) << "no tags in this report";
    QTest::mouseClick(dialog->PrintButton, Qt::LeftButton);
  });
  QTest::keyClick(&f, Qt::Key_P, Qt::ControlModifier);
  ASSERT_FALSE(printers.isEmpty());
  EXPECT_EQ(printers.last(), "PDF file");
  EXPECT_EQ(PrintForm()->isVisible(), false);
  ASSERT_TRUE(QFile::exists(QString::fromStdString(pdf)));
  EXPECT_EQ(asked, std::vector<std::string>{"Print to a PDF File"});
  const std::string text = PdfText();
  EXPECT_GE(std::count(text.begin(), text.end(), '\f'), 2) << "two pages or more";
  EXPECT_NE(text.find("Page 1"), std::string::npos);
  EXPECT_NE(text.find("Page 2"), std::string::npos);
  size_t at = 0;
  for (int i = 0; i < 70; ++i) {
    const size_t found = text.find("Estate " + std::to_string(100 + i), at);
    ASSERT_NE(found, std::string::npos) << i;
    at = found;
  }
  const size_t totals = text.find("140", at);
  ASSERT_NE(totals, std::string::npos);
  const std::string line = text.substr(totals, text.find('\n', totals) - totals);
  EXPECT_NE(line.find("2800.00"), std::string::npos) << line;
  EXPECT_NE(line.find("4200.00"), std::string::npos) << line;
  EXPECT_EQ(Ini().inisReportName, "[ Inventory Value ]") << "opened without a name";
}

// A PDF file that cannot be written says why and leaves the dialog open for
// another name; the file then written has the mode the umask gives.
TEST_F(PrintDialogTest, AFailedPdfWriteSaysWhyAndKeepsTheDialog) {
  OpenNewCellar({Wine("Smith", "Reserve", "Shiraz", 2)});
  const std::string plain = Home() + "plain.txt";
  ASSERT_TRUE(AtomicWriteFile(plain, "text"));
  const struct {
    std::string File;
    std::string Reason;
  } cases[] = {
      {Home() + "no such folder/report.pdf", "there is no folder " + Home() + "no such folder"},
      {plain + "/report.pdf", plain + " is a file, not a folder"},
      {Home(), "that is a folder"},
  };
  TMainForm &f = Show();
  const mode_t umaskBefore = ::umask(027);
  WhenShown<TFormPrint>([&](TFormPrint *dialog) {
    Choose(dialog->ComboReportName, "[ Inventory Value ]");
    for (const auto &c : cases) {
      SCOPED_TRACE(c.File);
      pdf = c.File;
      QTest::mouseClick(dialog->PrintButton, Qt::LeftButton);
      EXPECT_TRUE(dialog->isVisible());
      EXPECT_EQ(answerer->Last().text, "The report could not be written to " + c.File + ": " +
                                           c.Reason + ". Choose another file name.");
    }
    pdf = Home() + "print.pdf";
    QTest::mouseClick(dialog->PrintButton, Qt::LeftButton);
  });
  QTest::keyClick(&f, Qt::Key_P, Qt::ControlModifier);
  ::umask(umaskBefore);
  EXPECT_FALSE(PrintForm()->isVisible());
  EXPECT_EQ(
      QFile::permissions(QString::fromStdString(pdf)),
      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup);
  EXPECT_NE(PdfText().find("Smith"), std::string::npos);
  EXPECT_EQ(QDir(QString::fromStdString(Home())).entryList({"*.pdf*"}, QDir::Files).size(), 1);
}

// The cellar summary from the menu: its varieties, a blank line, its types,
// a blank line and the total; a variety too long for the page wraps in its
// column, whole, beside its numbers.
TEST_F(PrintDialogTest, CellarSummaryPrintsTheCellarsLines) {
  const std::string blend =
      "Cabernet Sauvignon Merlot Cabernet Franc Petit Verdot Malbec Carmenere Tannat Shiraz "
      "Grenache Mourvedre Cinsault Counoise Touriga Nacional Blend";
  TCellar wide = Wine("Jones", "Hill", blend, 2);
  CellarSetField(wide, xIDWineType, 0, "Red");
  TCellar white = Wine("Smith", "Reserve", "Shiraz", 3);
  CellarSetField(white, xIDWineType, 0, "White");
  OpenNewCellar({white, wide});
  TMainForm &f = Show();
  std::string shown;
  WhenShown<TFormPrint>([&](TFormPrint *dialog) {
    shown = dialog->ComboReportName->currentText().toStdString();
    EXPECT_FALSE(dialog->ButtonReportWizard->isEnabled()) << "a view has no template";
    QTest::mouseClick(dialog->PrintButton, Qt::LeftButton);
  });
  f.Action("MenuCellarSummary")->trigger();
  EXPECT_EQ(shown, "( Cellar Summary )");
  const std::string text = PdfText();
  for (const char *line : {"Variety", "Stock", "Shiraz"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
  const size_t total = text.find("Total", text.find("Shiraz"));
  ASSERT_NE(total, std::string::npos);
  EXPECT_NE(text.substr(total, text.find('\n', total) - total).find(" 5 "), std::string::npos);
  EXPECT_TRUE(Ini().inisReportName.empty()) << "opened with a name";

  const TPdfWords words = ReadPdfWords(pdf);
  words.ExpectApartAndOnThePage();
  const TPdfWord *first = words.Find("Cabernet");
  const TPdfWord *shiraz = words.Find("Shiraz");
  const TPdfWord *stock = words.Find("Stock");
  const TPdfWord *red = words.Find("Red");
  const TPdfWord *whites = words.Find("White");
  const TPdfWord *sum = nullptr;  // the last line's, not the heading's
  for (const TPdfWord &w : words.Words)
    if (w.Text == "Total") sum = &w;
  ASSERT_TRUE(first && shiraz && stock && red && whites && sum);
  // The blend's words in order over its lines, left of the numbers.
  std::string joined;
  double lastLine = first->Top;
  for (const TPdfWord &w : words.Words)
    if (w.Top > first->Top - 1 && w.Top < red->Top - 1 && w.Right < stock->Left) {
      joined += (joined.empty() ? "" : " ") + w.Text;
      lastLine = w.Top;
    }
  EXPECT_EQ(joined, blend);
  EXPECT_GT(lastLine, first->Top + 5) << "the variety wraps";
  // A line's pitch between lines; about two before the types and the total.
  const double pitch = whites->Top - red->Top;
  EXPECT_NEAR(first->Top - shiraz->Top, pitch, 0.5);
  EXPECT_GT(red->Top - lastLine, 1.8 * pitch) << "a blank line before the types";
  EXPECT_NEAR(sum->Top - whites->Top, 2 * pitch, 0.5) << "a blank line before the total";
}

// The tool bar's Print on the Cellar page prints the grid as shown, with
// columns as wide as their texts need where the page has room (the grid's
// are narrower); on a page without that room a tag and a rack location wrap
// in their column and stay whole. Nothing runs past its column or the page.
TEST_F(PrintDialogTest, TheCellarPageViewKeepsItsCellsWhole) {
  const struct {
    int orientation;
    int bottles;   // in rack places, each with a tag
    bool oneLine;  // every text whole on one line
  } cases[] = {{1, 2, true}, {0, 9, false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.orientation);
    TCellar wine = Wine("Bellbird Creek Wines", "Morning Frost", "Sparkling Blend", c.bottles);
    for (int b = 0; b < c.bottles; ++b) {
      CellarSetField(wine, xIDRackName, b, "Sample Rack");
      CellarSetField(wine, xIDRackColumn, b, std::to_string(16 + b));
      CellarSetField(wine, xIDRackRow, b, "12");
      CellarSetField(wine, xID2005TagN, b, "T" + std::to_string(1000240 + b));
    }
    OpenNewCellar({wine, Wine("Cobalt Point Vineyards", "Lighthouse", "Sauvignon Blanc", 1)},
                  "Page" + std::to_string(c.orientation) + ".clr");
    Ini().inisCellarColumnList = {"Winery", "Label", "Variety", "Rack Row-Column List", "Tag"};
    Ini().inisCellarColumnWidthList = {"60", "60", "60", "60", "40"};
    Ini().IniPrinterOrientation = c.orientation;
    TMainForm &f = Show();
    f.ShowPage(1);
    // The Cellar page lists the whole cellar, as after the start's display.
    SearchState().PageFilters[kCellarPage] = BlankFilter();
    CellarRedisplayAll();
    std::string shown;
    WhenShown<TFormPrint>([&](TFormPrint *dialog) {
      shown = dialog->ComboReportName->currentText().toStdString();
      QTest::mouseClick(dialog->PrintButton, Qt::LeftButton);
    });
    f.Action("PrintButton")->trigger();
    EXPECT_EQ(shown, "( Cellar Page View )");
    const TPdfWords words = ReadPdfWords(pdf);
    ASSERT_EQ(words.Pages.size(), 1U);
    EXPECT_EQ(words.Pages[0].first > words.Pages[0].second, c.orientation == 1);
    words.ExpectApartAndOnThePage();
    ASSERT_NE(words.Find("Row-Column"), nullptr) << "the heading whole";
    std::string places = "Sample Rack:";
    for (int b = 0; b < c.bottles; ++b) {
      places += (b > 0 ? ";12-" : "12-") + std::to_string(16 + b);
      const std::string tag = "T" + std::to_string(1000240 + b);
      EXPECT_TRUE(words.Find(tag) || words.Find(tag + ",")) << tag << " whole";
    }
    EXPECT_TRUE(c.oneLine ? words.OnOneLine(places) : words.Find(places.substr(7)) != nullptr)
        << places;
    if (c.oneLine) {
      for (const char *text : {"Bellbird Creek Wines", "Cobalt Point Vineyards", "Sauvignon Blanc",
                               "T1000240, T1000241"})
        EXPECT_TRUE(words.OnOneLine(text)) << text;
    } else {
      EXPECT_FALSE(
          words.OnOneLine("T1000240, T1000241, T1000242, T1000243, T1000244, T1000245, "
                          "T1000246, T1000247, T1000248"))
          << "the tags wrap in their column";
    }
    form.reset();
    QFile::remove(QString::fromStdString(pdf));
  }
}

// The Cellar grid's tag print: one tag per selected bottle, printed on the
// tag sheet from the position clicked in the first-tag grid; each reads back
// in sheet order.
TEST_F(PrintDialogTest, SelectedTagsPrintFromTheFirstTagChosen) {
  TCellar smith = Wine("Smith", "Reserve", "Shiraz", 3);
  for (int b = 0; b < 3; ++b) CellarSetField(smith, xID2005TagN, b, "T01" + std::to_string(b));
  OpenNewCellar({smith, Wine("Jones", "Hill", "Merlot", 1)});
  Ini().inisTagPerBottle = "Y";
  TMainForm &f = Show();
  CellarRedisplayAll();
  MultiSelect().Select(1, kShiftLeft);
  MainPaintCellarSelection();
  std::string definition;
  WhenShown<TFormPrint>([&](TFormPrint *dialog) {
    EXPECT_EQ(dialog->ComboReportName->currentText(), "( Selected Tags )");
    EXPECT_TRUE(dialog->GroupBoxTags->isEnabled());
    // The second column's second cell of the 3 x 4 sheet: position 5.
    DoPrintPrint_LblReportGridMouseDown(1, 1);
    EXPECT_EQ(DoPrintFirstTagPosition(), 5);
    QTest::mouseClick(dialog->PrintButton, Qt::LeftButton);
    definition = ReportEngine().Definition;
  });
  f.Action("PrintTagsForSelectedRecords")->trigger();
  ASSERT_TRUE(QFile::exists(QString::fromStdString(pdf)));
  EXPECT_EQ(ScanSheet(definition, 8),
            (std::vector<std::string>{"", "", "", "", "", "T010", "T011", "T012"}));
  EXPECT_EQ(Ini().inisPreviousPrintedTag, "T012");
}

// A sheet of new tags never offers a number that a sheet of new tags has
// printed: the tags of a wine numbered lower, printed between two sheets from
// the Cellar grid or from the Tag and Rack Wizard, leave "Previous Printed
// Tag" where the sheets left it, and the next sheet goes on after the last.
TEST_F(PrintDialogTest, ASheetOfNewTagsGoesOnAfterTheLastSheet) {
  TCellar wine = Wine("Smith", "Reserve", "Shiraz", 1);
  CellarSetField(wine, xID2005TagN, 0, "0091533");
  OpenNewCellar({wine});
  Ini().inisTagPerBottle = "Y";
  Show();
  const auto sheet = [](int first) {
    std::vector<std::string> run;
    for (int n = first; n < first + 12; ++n) run.push_back(std::to_string(n));
    return run;
  };
  std::string definition = PrintBarcodedTags("12", "1000300");
  EXPECT_EQ(ScanSheet(definition, 12), sheet(1000300));
  const std::pair<const char *, std::function<std::string()>> ways[] = {
      {"the Cellar grid", [this] { return PrintTagsOfTheFirstWine(); }},
      {"the Tag and Rack Wizard", [this] { return PrintTagsFromTheWizard(); }}};
  int next = 1000312;
  for (const auto &[way, printTheWinesTags] : ways) {
    SCOPED_TRACE(way);
    definition = printTheWinesTags();
    EXPECT_EQ(ScanSheet(definition, 1), std::vector<std::string>{"0091533"});
    EXPECT_EQ(Ini().inisPreviousPrintedTag, std::to_string(next - 1));
    definition = PrintBarcodedTags("12", "");
    EXPECT_EQ(Offered("Starting Tag Number"), std::to_string(next));
    EXPECT_EQ(ScanSheet(definition, 12), sheet(next));
    next += 12;
  }
  EXPECT_EQ(Ini().inisTagNext, "1000300") << "the bottles still take the printed tags in order";
}

// A saved report of adhesive labels on the 4 x 14 sheet, its tags in sheet
// order down the first column.
TEST_F(PrintDialogTest, ALabelSheetPrintsDownItsColumns) {
  std::vector<TCellar> wines;
  for (int n = 0; n < 16; ++n) {
    TCellar wine = Wine("Winery " + std::to_string(n), "Label", "Shiraz", 1);
    CellarSetField(wine, xID2005TagN, 0, "L" + std::to_string(200 + n));
    wines.push_back(wine);
  }
  OpenNewCellar(wines);
  Ini().inisTagPerBottle = "Y";
  // A label template as the tag layout designer stores it.
  const std::string fields =
      CsvJoin(TStringList{"Tag,4,19,L,83,53,Barcode:,10,", "Tag,66,16,L,113,0,Arial,12,"});
  const std::string labels = CsvJoin(TStringList{
      "Shelf Labels", "Y", CsvJoin(TStringList{"Stock,>,0,And"}), "", "", "", "---",
      CsvJoin(TStringList{"Report Wine Tags", "M,20.00,48.00,0.00,3.00,5.00,2.00,4,14,0,,Y,", "10",
                          "NNNNNY", fields, ""})});
  Ini().inisReportList.Add(labels);
  Ini().inisTagDefaultFieldsAdhesive = labels;
  TMainForm &f = Show();
  std::string definition;
  WhenShown<TFormPrint>([&](TFormPrint *dialog) {
    Choose(dialog->ComboReportName, "Shelf Labels");
    EXPECT_TRUE(dialog->GroupBoxTags->isEnabled());
    QTest::mouseClick(dialog->PrintButton, Qt::LeftButton);
    definition = ReportEngine().Definition;
  });
  f.Action("FilePrintItem")->trigger();
  ASSERT_TRUE(QFile::exists(QString::fromStdString(pdf)));
  std::vector<std::string> expected;
  for (int n = 0; n < 16; ++n) expected.push_back("L" + std::to_string(200 + n));
  EXPECT_EQ(ScanSheet(definition, 16), expected);
}

// A sorted report previewed and closed leaves nothing of its order behind:
// adding bottles to a wine already in the cellar changes that wine alone.
TEST_F(PrintDialogTest, APreviewedMenuLeavesTheWinesWhereTheyAre) {
  const std::vector<std::array<std::string, 3>> names = {
      {"Beta", "C", "Shiraz"},  {"Alpha", "B", "Riesling"},   {"Gamma", "D", "Pinot Noir"},
      {"Delta", "E", "Merlot"}, {"Epsilon", "F", "Cabernet"}, {"Zeta", "A", "Merlot"}};
  std::vector<TCellar> wines;
  for (const auto &[winery, label, variety] : names) {
    TCellar wine = Wine(winery, label, variety, 3);
    wine.Wine.bWineType = 1;
    wines.push_back(wine);
  }
  OpenNewCellar(wines);
  Ini().inisTagEnable = "Disabled";
  TMainForm &f = Show();
  bool previewed = false;
  WhenShown<TFormPrint>([&](TFormPrint *dialog) {
    Choose(dialog->ComboReportName, "[ Menu ]");
    QTest::mouseClick(dialog->PreviewButton, Qt::LeftButton);
    previewed = ReportPreviewForm() != nullptr && ReportPreviewForm()->isVisible();
    if (previewed) ReportPreviewForm()->close();
    dialog->reject();
  });
  QTest::keyClick(&f, Qt::Key_P, Qt::ControlModifier);
  ASSERT_TRUE(previewed);

  std::map<std::string, std::string> before;
  for (int n = 1; n <= IOCellarRecordCount(); ++n)
    before[CellarGetField(Stored(n), xIDWinery, 0)] = Columns(Stored(n));
  TCellar zeta = wines.back();
  CellarSetField(zeta, xID2005Qty, 0, "2");
  PageRecords().AddWinePageRecord = zeta;
  answerer->Answer(mrYes);  // "... is already in your cellar": add to its stock
  EXPECT_GT(AddWineAddWine(false), 0);
  ASSERT_EQ(IOCellarRecordCount(), 6);
  for (int n = 1; n <= IOCellarRecordCount(); ++n) {
    const TCellar wine = Stored(n);
    const std::string winery = CellarGetField(wine, xIDWinery, 0);
    if (winery == "Zeta")
      EXPECT_EQ(wine.Data.nwStock, 5);
    else
      EXPECT_EQ(Columns(wine), before[winery]) << winery;
  }
}

// A print of the Cellar page as listed after a report of one line per bottle
// still lists each wine once, with its own stock: no run leaves its bottle by
// bottle walk to the next.
TEST_F(PrintDialogTest, TheCellarPagePrintsTheSameAfterARackReport) {
  const auto placed = [](TCellar wine, const std::string &column, float value) {
    const int stock = wine.Data.nwStock;
    std::string racks, columns, rows;
    for (int b = 0; b < stock; ++b) {
      racks += (b > 0 ? "," : "") + std::string("Main");
      columns += (b > 0 ? "," : "") + column;
      rows += (b > 0 ? "," : "") + std::to_string(b + 1);
    }
    wine.Data.sRackNames = racks;
    wine.Data.sRackCols = columns;
    wine.Data.sRackRows = rows;
    wine.Wine.rValue = value;
    return wine;
  };
  IOCellarInitLists();  // as the program starts: every page listed by the blank filter
  OpenNewCellar({placed(Wine("Smith", "Reserve", "Shiraz", 3), "A", 10.0F),
                 placed(Wine("Jones", "Hill", "Merlot", 4), "B", 20.0F),
                 Wine("Brown", "Creek", "Riesling", 0)});
  TMainForm &f = Show();
  f.WinePages->setCurrentIndex(kCellarPage);
  CellarRedisplayAll();
  const auto printPage = [&](const std::string &file) {
    pdf = Home() + file;
    WhenShown<TFormPrint>(
        [](TFormPrint *dialog) { QTest::mouseClick(dialog->PrintButton, Qt::LeftButton); });
    f.Action("PrintButton")->trigger();
    return PdfText();
  };
  const std::string fresh = printPage("page.pdf");
  for (const char *shown : {"Smith", "Jones", "Brown", "110.00"})
    EXPECT_NE(fresh.find(shown), std::string::npos) << shown << "\n" << fresh;

  pdf = Home() + "racks.pdf";
  WhenShown<TFormPrint>([&](TFormPrint *dialog) {
    Choose(dialog->ComboReportName, "[ Rack Contents ]");
    QTest::mouseClick(dialog->PrintButton, Qt::LeftButton);
  });
  f.Action("FilePrintItem")->trigger();
  EXPECT_NE(PdfText().find("Main"), std::string::npos) << "the rack report printed";
  const std::string again = printPage("again.pdf");
  EXPECT_EQ(again, fresh);
}

// "Show Border Around Tags" is the choice of the print it was ticked for: the
// next tag print, from the print dialog, draws its tags without borders.
TEST_F(PrintDialogTest, ATagBorderLastsForItsOwnPrint) {
  TCellar smith = Wine("Smith", "Reserve", "Shiraz", 2);
  for (int b = 0; b < 2; ++b) CellarSetField(smith, xID2005TagN, b, "T01" + std::to_string(b));
  OpenNewCellar({smith});
  Ini().inisTagPerBottle = "Y";
  Ini().inisPrinter = kReportPdfPrinter;
  TMainForm &f = Show();
  const auto borders = [] {
    int frames = 0;
    for (const TReportItem &item : ReportPreviewForm()->Document().Pages.at(0).Items)
      frames += item.Kind == TReportItemKind::Frame ? 1 : 0;
    return frames;
  };
  // The designer's print asks for the first tag, with the border choice.
  TRuleOrReport tags;
  tags.ReadReport("( Selected Tags )");
  WhenShown<TLabelReportDlg>([](TLabelReportDlg *d) {
    d->CheckBoxShowBorder->setChecked(true);
    QTest::mouseClick(d->OKBtn, Qt::LeftButton);
  });
  RunNamedReport("( Selected Tags )", Stored(1), tags.ToCsv(), true, true, false);
  ASSERT_NE(ReportPreviewForm(), nullptr);
  EXPECT_EQ(borders(), 2);
  delete ReportPreviewForm();

  CellarRedisplayAll();
  MultiSelect().Select(1, kShiftLeft);
  MainPaintCellarSelection();
  WhenShown<TFormPrint>(
      [](TFormPrint *dialog) { QTest::mouseClick(dialog->PreviewButton, Qt::LeftButton); });
  f.Action("PrintTagsForSelectedRecords")->trigger();
  ASSERT_NE(ReportPreviewForm(), nullptr);
  EXPECT_EQ(borders(), 0);
}

// Units (a length typed converts from the unit it was typed in), the
// first-tag grid, the buttons whose dialogs come later, and a
// preview that leaves the dialog open.
TEST_F(PrintDialogTest, TheDialogsControls) {
  OpenNewCellar({Wine("Smith", "Reserve", "Shiraz", 3)});
  Show();
  Ini().inisPrinterMmOrInches.clear();
  // Lengths typed over those stored: 12 mm shows as 0.47 in, 200 mm as 7.87.
  Ini().inisPrinterLeftMargin = Ini().inisPrinterCustomLeftMargin = "12";
  Ini().inisPrinterCustomWidth = "200";
  WhenShown<TFormPrint>([&](TFormPrint *dialog) {
    EXPECT_TRUE(dialog->RadioInches->isChecked());
    EXPECT_EQ(dialog->sRepSetupCustomPaperLeft->text(), "0.47");
    EXPECT_EQ(dialog->sRepSetupCustomPaperWidth->text(), "7.87");
    dialog->sRepSetupCustomPaperLeft->setText("0.39");
    dialog->sRepSetupCustomPaperWidth->setText("5.91");
    QTest::mouseClick(dialog->RadioMillimeters, Qt::LeftButton);
    EXPECT_EQ(dialog->sRepSetupCustomPaperLeft->text(), "9.91");
    EXPECT_EQ(dialog->sRepSetupCustomPaperWidth->text(), "150.11");
    QTest::mouseClick(dialog->RadioInches, Qt::LeftButton);
    EXPECT_EQ(dialog->sRepSetupCustomPaperLeft->text(), "0.39");
    EXPECT_EQ(dialog->sRepSetupCustomPaperWidth->text(), "5.91");

    Choose(dialog->ComboReportName, "[ Tag Inventory ]");
    DoPrintPrint_LblReportGridMouseDown(1, 2);
    EXPECT_EQ(DoPrintFirstTagPosition(), 6);
    TGridObject *grid = GridObjectOf(dialog->Print_LblReportGrid);
    EXPECT_EQ(grid->GetCellColor(1, 1), grid->GetCellColor(0, 0)) << "used tags are grey";
    EXPECT_EQ(grid->GetCellColor(1, 2), 0xF0CAA6U);
    bool reports = false;
    WhenShown<TRuleDialog>([&](TRuleDialog *rules) {
      reports = true;
      rules->CancelBtn->click();
    });
    QTest::mouseClick(dialog->ButtonReportWizard, Qt::LeftButton);
    EXPECT_TRUE(reports) << "the Report Wizard opens the reports dialog";
    EXPECT_EQ(dialog->ComboReportName->currentText(), "[ Tag Inventory ]");
    Choose(dialog->ComboReportName, "[ Inventory Check ]");
    EXPECT_EQ(DoPrintFirstTagPosition(), 0) << "a new report starts at the first tag";

    QTest::mouseClick(dialog->PreviewButton, Qt::LeftButton);
    EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open after a preview";
    ASSERT_NE(ReportPreviewForm(), nullptr);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(pdf)));
    ReportPreviewForm()->close();
  });
  DoMainFilePrint();
  EXPECT_EQ(Ini().inisPrinterMmOrInches, "") << "stored as the radio buttons show";
}

// The print dialog writes back only what the user changed. Opened and
// closed (Escape, Close, or the unit switched there and back), it leaves the
// settings file as it was; printed without an edit, it leaves its page
// settings: lengths shown in inches, to two decimals, keep the millimetres
// stored, a blank tag paper and orientation stay blank and a report
// orientation never chosen stays -1. A length typed is stored from the unit
// it was typed in, and the lengths not typed keep their values.
TEST_F(PrintDialogTest, TheDialogWritesBackOnlyWhatTheUserChanged) {
  OpenNewCellar({Wine("Smith", "Reserve", "Shiraz", 1)});
  TMainForm &f = Show();
  // A new user's settings (the fixture prints reports portrait).
  Ini().IniPrinterOrientation = -1;
  Ini().inisReportName = "[ Inventory Check ]";
  Ini().sIniFile = Home() + "Tapvel.ini";
  Ini().IniInstallOK = true;
  const auto written = [] {
    IniReadWriteIniFile({}, Ini().sIniFile, "test");
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(Ini().sIniFile, bytes));
    return bytes;
  };
  const auto pageSettings = [](const std::string &bytes) {
    std::string lines;
    for (const QString &line : QString::fromStdString(bytes).split("\r\n"))
      if (line.startsWith("Printer ") || line.startsWith("Tag Page "))
        lines += line.toStdString() + "\n";
    return lines;
  };
  // As the program runs: the settings read from the file it wrote.
  written();
  Ini().IniFileExisted = true;
  IniReadWriteIniFile(kIniReadTag, "", "test");
  std::string before = written();
  for (const char *line :
       {"Printer Custom Width(mm)=150\r\n", "Printer Custom Height(mm)=250\r\n",
        "Printer Top Margin(mm)=10.0\r\n", "Printer Orientation=-1\r\n", "Tag Page Size=\r\n"})
    ASSERT_NE(before.find(line), std::string::npos) << line;

  const std::pair<const char *, const char *> openings[] = {
      {"Print Barcoded Tags (Ctrl+T)", "PrintBlankTags1"},
      {"Print a Report (Ctrl+P)", "FilePrintItem"}};
  const std::pair<const char *, std::function<void(TFormPrint *)>> closings[] = {
      {"Escape", [](TFormPrint *print) { QTest::keyClick(print, Qt::Key_Escape); }},
      {"Close", [](TFormPrint *print) { print->CancelBtn->click(); }},
      {"millimetres and back",
       [](TFormPrint *print) {
         QTest::mouseClick(print->RadioMillimeters, Qt::LeftButton);
         EXPECT_EQ(print->sRepSetupCustomPaperWidth->text(), "150");
         EXPECT_EQ(print->sRepSetupCustomPaperHeight->text(), "250");
         EXPECT_EQ(print->sRepSetupCustomPaperTop->text(), "10.0");
         QTest::mouseClick(print->RadioInches, Qt::LeftButton);
         EXPECT_EQ(print->sRepSetupCustomPaperWidth->text(), "5.91");
         print->CancelBtn->click();
       }},
      {"Print", [this](TFormPrint *print) {
         if (print->ComboReportName->currentText() == kPrintBarcodedTags) {
           answerer->AnswerInput("12");
           answerer->AnswerInput("1000300");
         }
         QTest::mouseClick(print->PrintButton, Qt::LeftButton);
         EXPECT_FALSE(print->isVisible());
       }}};
  for (const auto &[opening, action] : openings) {
    for (const auto &[closing, close] : closings) {
      SCOPED_TRACE(std::string(opening) + ", " + closing);
      bool shown = false;
      WhenShown<TFormPrint>([&](TFormPrint *print) {
        shown = true;
        EXPECT_EQ(print->sRepSetupCustomPaperWidth->text(), "5.91");
        EXPECT_EQ(print->sRepSetupCustomPaperTop->text(), "0.39");
        close(print);
      });
      f.Action(action)->trigger();
      ASSERT_TRUE(shown);
      const std::string after = written();
      if (std::string(closing) == "Print")
        EXPECT_EQ(pageSettings(after), pageSettings(before));
      else
        EXPECT_EQ(after, before);
      // A print names its printer and its last tag: the next case starts here.
      before = after;
    }
  }
  ASSERT_TRUE(QFile::exists(QString::fromStdString(pdf)));

  // A custom page: the width typed in inches, then the height in millimetres.
  WhenShown<TFormPrint>([&](TFormPrint *print) {
    Choose(print->ComboPaperSize, "Custom");
    print->sRepSetupCustomPaperWidth->selectAll();
    QTest::keyClicks(print->sRepSetupCustomPaperWidth, "6");
    print->CancelBtn->click();
  });
  f.Action("FilePrintItem")->trigger();
  std::string after = written();
  EXPECT_NE(after.find("Printer Page Size=Custom\r\n"), std::string::npos);
  EXPECT_NE(after.find("Printer Custom Width(mm)=152.40\r\n"), std::string::npos);
  EXPECT_NE(after.find("Printer Custom Height(mm)=250\r\n"), std::string::npos);
  EXPECT_NE(after.find("Printer Custom Left Margin(mm)=20.0\r\n"), std::string::npos);
  WhenShown<TFormPrint>([&](TFormPrint *print) {
    QTest::mouseClick(print->RadioMillimeters, Qt::LeftButton);
    EXPECT_EQ(print->sRepSetupCustomPaperWidth->text(), "152.40");
    EXPECT_EQ(print->sRepSetupCustomPaperLeft->text(), "20.0");
    print->sRepSetupCustomPaperHeight->selectAll();
    QTest::keyClicks(print->sRepSetupCustomPaperHeight, "148");
    QTest::keyClick(print, Qt::Key_Escape);
  });
  f.Action("FilePrintItem")->trigger();
  after = written();
  EXPECT_NE(after.find("Printer mm or Inches=mm\r\n"), std::string::npos);
  EXPECT_NE(after.find("Printer Custom Width(mm)=152.40\r\n"), std::string::npos);
  EXPECT_NE(after.find("Printer Custom Height(mm)=148\r\n"), std::string::npos);
  EXPECT_NE(after.find("Printer Custom Left Margin(mm)=20.0\r\n"), std::string::npos);
  EXPECT_NE(after.find("Printer Orientation=-1\r\n"), std::string::npos);
}

// The options dialog's report preview shows the page header and footer as
// they stand.
TEST_F(PrintDialogTest, TheOptionsPreviewShowsHeaderAndFooter) {
  OpenNewCellar({Wine("Smith", "Reserve", "Shiraz", 3)});
  Show();
  Ini().inisPrinter = kReportPdfPrinter;
  Ini().inisReportHeaderText = "The Hill Cellar";
  Ini().inisReportHeaderTopCentre = "Custom Text";
  Ini().inisReportFooterText = "Kept since 1998";
  PrefPreviewReport();
  TReportPreviewForm *preview = ReportPreviewForm();
  ASSERT_NE(preview, nullptr);
  std::vector<std::string> texts;
  for (const TReportItem &item : preview->Document().Pages.at(0).Items) texts.push_back(item.Text);
  for (const char *text : {"The Hill Cellar", "Kept since 1998", "Page 1"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << text;
  preview->close();
}

// The field list of a definition line.
std::string FieldsOf(const std::string &line) {
  TRuleOrReport definition;
  definition.FromCsv(line);
  return definition.sReportFieldListCsv();
}

// "Tag Layout" opens the designer on the tag view shown; a layout saved there
// becomes the default tag template, and Cancel keeps the one before.
TEST_F(PrintDialogTest, TagLayoutOpensTheDesignerOnTheTagsShown) {
  OpenNewCellar({Wine("Smith", "Reserve", "Shiraz", 2)});
  Show();
  FldSelectHooks().Answer = [](TFldSelectMode, const std::string &,
                               const std::vector<std::string> &,
                               const std::string &) { return std::string("Text:Cellar door"); };
  int designed = 0;
  WhenShown<TFormPrint>([&designed](TFormPrint *print) {
    EXPECT_EQ(print->ComboReportName->currentText(), "( Print a Sheet of Tags )");
    ASSERT_TRUE(print->ButtonTagLayout->isEnabled());
    WhenShown<TLabelDlg>([&designed](TLabelDlg *d) {
      ++designed;
      EXPECT_TRUE(d->TagMode);
      EXPECT_FALSE(d->PrintButton->isVisible());
      d->SpeedButtonText->click();
      QTest::mouseClick(d->BtnOK, Qt::LeftButton);
    });
    print->ButtonTagLayout->click();
    WhenShown<TLabelDlg>([&designed](TLabelDlg *d) {
      ++designed;
      d->ButtonDefaultTag->click();
      QTest::mouseClick(d->CancelBtn, Qt::LeftButton);
    });
    print->ButtonTagLayout->click();
    print->reject();
  });
  DoPrintShowPrintDialog("( Print a Sheet of Tags )", nullptr);
  EXPECT_EQ(designed, 2);
  EXPECT_NE(FieldsOf(Ini().inisTagDefaultFieldsPrintable).find("Text:Cellar door"),
            std::string::npos);
}

// A label template of its own name opens as a label: with the label sheet
// while its layout is incomplete, not as the contents report or a tag.
TEST_F(PrintDialogTest, TagLayoutOpensALabelTemplateAsALabel) {
  OpenNewCellar({Wine("Smith", "Reserve", "Shiraz", 2)});
  Show();
  TRuleOrReport labels;
  labels.set_sName("Shelf labels");
  labels.set_sReportType("Report Wine Tags");
  labels.set_sReportSetupIsLabel("Y");
  labels.SaveReport("Shelf labels");
  int designed = 0;
  WhenShown<TFormPrint>([&designed](TFormPrint *print) {
    ASSERT_EQ(print->ComboReportName->currentText(), "Shelf labels");
    WhenShown<TLabelDlg>([&designed](TLabelDlg *d) {
      ++designed;
      EXPECT_FALSE(d->TagMode);
      EXPECT_EQ(d->Template.sReportType(), "Report Wine Tags");
      EXPECT_EQ(d->Template.sReportSetupHeight(), "20.00");
      EXPECT_EQ(d->Template.sReportSetupRows(), "14");
      QTest::mouseClick(d->CancelBtn, Qt::LeftButton);
    });
    print->ButtonTagLayout->click();
    print->reject();
  });
  DoPrintShowPrintDialog("Shelf labels", nullptr);
  EXPECT_EQ(designed, 1);
}

// The place of a field of a definition's field list on its tag, from the
// tag's top-left corner.
TSheetPlace FieldPlace(const std::string &definition, const std::string &name) {
  TRuleOrReport d;
  d.FromCsv(definition);
  const TStringList fields = CsvSplit(d.sReportFieldListCsv());
  for (const std::string &field : fields.Items())
    if (CsvItem(0, field) == name && CsvItem(6, field) != "Barcode:")
      return {ReportPx(StrToFloatTolerant(CsvItem(4, field))),
              ReportPx(StrToFloatTolerant(CsvItem(5, field)))};
  ADD_FAILURE() << "no field " << name;
  return {};
}

// A label made the default in the designer: the tag views print the label's
// fields on the label's 4 x 14 sheet, and the default stays a label.
TEST_F(PrintDialogTest, ALabelMadeTheDefaultPrintsLabels) {
  TCellar smith = Wine("Smith", "Reserve", "Shiraz", 2);
  for (int b = 0; b < 2; ++b) CellarSetField(smith, xID2005TagN, b, "S" + std::to_string(b));
  OpenNewCellar({smith});
  Show();
  MakeTheFactoryLabelTheDefault();

  std::string definition = PrintBarcodedTags("56", "2000100");
  const TSheetGeometry sheet = PrintSheetGeometry(definition);
  EXPECT_EQ(sheet.Columns, 4);
  EXPECT_EQ(sheet.Rows, 14);
  const TSheetPlace tagField = FieldPlace(definition, "Tag");
  std::set<long> rows;
  int placed = 0;
  for (const TPrintedWord &word : PrintedWords(pdf)) {
    if (word.Page != 1) continue;
    const int n = std::stoi(word.Text) - 2000100;
    ASSERT_TRUE(n >= 0 && n < 56) << word.Text;
    const TSheetPlace place = sheet.PlaceOf(n);
    EXPECT_NEAR(word.Left, place.Left + tagField.Left, 15.0) << word.Text;
    EXPECT_NEAR(word.Top, place.Top + tagField.Top, 25.0) << word.Text;
    rows.insert(std::lround(word.Top / 10));
    ++placed;
  }
  EXPECT_EQ(placed, 56);
  EXPECT_EQ(rows.size(), 14U);
  EXPECT_EQ(Ini().inisPrintTagsByDefault, "N") << "the user's default is kept";

  // The wine's own tags: its winery where the label has it.
  definition = PrintTagsOfTheFirstWine();
  const TSheetPlace wineryField = FieldPlace(definition, "Winery");
  std::vector<const TPrintedWord *> wineries;
  const std::vector<TPrintedWord> words = PrintedWords(pdf);
  for (const TPrintedWord &word : words)
    if (word.Text == "Smith") wineries.push_back(&word);
  ASSERT_EQ(wineries.size(), 2U);
  for (int n = 0; n < 2; ++n) {
    const TSheetPlace place = PrintSheetGeometry(definition).PlaceOf(n);
    EXPECT_NEAR(wineries[static_cast<size_t>(n)]->Left, place.Left + wineryField.Left, 15.0);
    EXPECT_NEAR(wineries[static_cast<size_t>(n)]->Top, place.Top + wineryField.Top, 25.0);
  }
  EXPECT_EQ(Ini().inisPrintTagsByDefault, "N");
}

// "Show Border Around Tags" draws a frame round each label; the sheet keeps
// its places and gets no footer.
TEST_F(PrintDialogTest, BordersShiftNoLabel) {
  std::vector<TCellar> wines;
  for (int n = 0; n < 57; ++n) {
    TCellar wine = Wine("Winery", "Label", "Shiraz", 1);
    CellarSetField(wine, xID2005TagN, 0, std::to_string(300 + n));
    wines.push_back(wine);
  }
  OpenNewCellar(wines);
  Ini().inisTagPerBottle = "Y";
  Ini().inisReportFooterText = "Kept since 1998";
  const std::string labels = CsvJoin(TStringList{
      "Shelf Labels", "Y", CsvJoin(TStringList{"Stock,>,0,And"}), "", "", "", "---",
      CsvJoin(TStringList{"Report Wine Tags", "M,20.00,48.00,0.25,3.00,10.00,5.00,4,14,0,,Y,", "10",
                          "NNNNNY", CsvJoin(TStringList{"Tag,66,16,L,113,0,Arial,12,"}), ""})});
  Ini().inisReportList.Add(labels);
  Ini().inisTagDefaultFieldsAdhesive = labels;
  // As the first-tag dialog leaves it for the rest of the run.
  LabelSheet().ShowBorders = true;
  TMainForm &f = Show();
  std::string definition;
  WhenShown<TFormPrint>([&](TFormPrint *dialog) {
    Choose(dialog->ComboReportName, "Shelf Labels");
    QTest::mouseClick(dialog->PrintButton, Qt::LeftButton);
    definition = ReportEngine().Definition;
  });
  f.Action("FilePrintItem")->trigger();
  const TSheetGeometry sheet = PrintSheetGeometry(definition);
  const TSheetPlace field = FieldPlace(definition, "Tag");
  int onFirstPage = 0;
  for (const TPrintedWord &word : PrintedWords(pdf)) {
    if (word.Text.find_first_not_of("0123456789") != std::string::npos) {
      ADD_FAILURE() << word.Text << ": a sheet has no footer";
      continue;
    }
    const int n = std::stoi(word.Text) - 300;
    EXPECT_EQ(word.Page, n < 56 ? 1 : 2) << word.Text;
    const TSheetPlace place = sheet.PlaceOf(n);
    EXPECT_NEAR(word.Left, place.Left + field.Left, 15.0) << word.Text;
    EXPECT_NEAR(word.Top, place.Top + field.Top, 25.0) << word.Text;
    if (word.Page == 1) ++onFirstPage;
  }
  EXPECT_EQ(onFirstPage, 56);
  // Each label of the first page framed: its left edge is drawn half-way down.
  QTemporaryDir dir;
  Run("pdftoppm", {"-r", "100", "-png", "-f", "1", "-l", "1", QString::fromStdString(pdf),
                   dir.filePath("page")});
  const QImage page(dir.filePath(QDir(dir.path()).entryList({"page*.png"}).value(0)));
  ASSERT_FALSE(page.isNull());
  for (int n = 0; n < 56; ++n) {
    const TSheetPlace place = sheet.PlaceOf(n);
    const int x = PrintScaleToDevice(place.Left, 100);
    const int y = PrintScaleToDevice(place.Top + sheet.Height / 2, 100);
    int darkest = 255;
    for (int dx = -1; dx <= 1; ++dx) darkest = std::min(darkest, qGray(page.pixel(x + dx, y)));
    EXPECT_LT(darkest, 128) << "no frame at position " << n;
  }
}

// A tag or label of the width on the sheet (in print order from the sheet's
// first position) holds every word printed on it.
void ExpectWordsOnTheirTags(const std::string &pdf, const std::string &definition) {
  const TSheetGeometry sheet = PrintSheetGeometry(definition);
  constexpr double kSlack = 2.0;  // units
  int words = 0;
  for (const TPrintedWord &word : PrintedWords(pdf)) {
    ++words;
    int on = -1;
    for (int n = 0; n < sheet.PositionsPerPage() && on < 0; ++n) {
      const TSheetPlace place = sheet.PlaceOf(n);
      if (word.Left >= place.Left - kSlack && word.Left < place.Left + sheet.Width &&
          word.Top >= place.Top - kSlack && word.Top < place.Top + sheet.Height)
        on = n;
    }
    ASSERT_GE(on, 0) << word.Text << " starts on no tag";
    const TSheetPlace place = sheet.PlaceOf(on);
    EXPECT_LE(word.Right, place.Left + sheet.Width + kSlack) << word.Text << " runs on";
    EXPECT_LE(word.Bottom, place.Top + sheet.Height + kSlack) << word.Text << " runs down";
  }
  EXPECT_GT(words, 0);
}

// A text of letters and digits that Code 128 carries one character a symbol
// character, the longest kind of tag of its length.
std::string LettersAndDigits(int length) {
  std::string text;
  for (int i = 0; i < length; ++i) text += i % 2 == 0 ? char('A' + i / 2) : char('0' + i % 10);
  return text;
}

// Long tags on the tag sheet and on the label sheet: every number whole on its
// own tag (in a smaller font where it must), every barcode scanning on its
// own tag (with a narrower module where it must), and the tags whose
// barcodes cannot scan at the narrowest module named before printing.
TEST_F(PrintDialogTest, LongTagsStayOnTheirTags) {
  TCellar wine = Wine("Smith", "Reserve", "Shiraz", 9);
  std::vector<std::string> longTags;
  for (int length = 12; length <= 20; ++length) {
    longTags.push_back(LettersAndDigits(length));
    CellarSetField(wine, xID2005TagN, length - 12, longTags.back());
  }
  OpenNewCellar({wine});
  Ini().inisTagPerBottle = "Y";
  Show();
  std::string definition;
  const auto numbers = [](long long first, int count) {
    std::vector<std::string> run;
    for (int n = 0; n < count; ++n) run.push_back(std::to_string(first + n));
    return run;
  };

  // The factory tag sheet: twelve digits, and letters and digits up to 20.
  definition = PrintBarcodedTags("12", "123456789012");
  ExpectWordsOnTheirTags(pdf, definition);
  EXPECT_EQ(ScanSheet(definition, 12), numbers(123456789012LL, 12));
  definition = PrintTagsOfTheFirstWine();
  ExpectWordsOnTheirTags(pdf, definition);
  EXPECT_EQ(ScanSheet(definition, 9), longTags);
  EXPECT_FALSE(Told("too long")) << "every barcode fits a tag";

  // The 4 x 14 label sheet: fourteen digits, each column's first and the
  // last label scanned; letters and digits of 18 and more do not scan on a
  // label 48 mm wide, are named and print without their barcodes.
  MakeTheFactoryLabelTheDefault();
  definition = PrintBarcodedTags("56", "12345678901234");
  ExpectWordsOnTheirTags(pdf, definition);
  const std::vector<std::string> run = numbers(12345678901234LL, 56);
  EXPECT_EQ(ScanSheet(definition, {0, 14, 28, 42, 55}),
            (std::vector<std::string>{run[0], run[14], run[28], run[42], run[55]}));
  answerer->Answer(mrYes);
  definition = PrintTagsOfTheFirstWine();
  ASSERT_TRUE(Told("too long"));
  EXPECT_NE(answerer->Last().text.find(longTags[6] + ", " + longTags[7] + ", " + longTags[8]),
            std::string::npos)
      << answerer->Last().text;
  EXPECT_EQ(answerer->Last().text.find(longTags[5] + ","), std::string::npos);
  ExpectWordsOnTheirTags(pdf, definition);
  std::vector<std::string> scanning = longTags;
  for (size_t n = 6; n < scanning.size(); ++n) scanning[n].clear();
  EXPECT_EQ(ScanSheet(definition, 9), scanning);
  for (const std::string &tag : longTags)
    EXPECT_NE(PdfText().find(tag), std::string::npos) << tag << " is printed whole";
}

}  // namespace
