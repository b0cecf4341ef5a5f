#include "ui/print_dialog.h"

#include <gtest/gtest.h>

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
#include <map>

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
#include "core/commands/wine_list_display.h"
#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/model/page_records.h"
#include "core/settings/ini_config.h"
#include "core/storage/rule_csv.h"
#include "core/storage/rule_or_report.h"
#include "ui/grid_view_widget.h"
#include "ui/label_report_dialog.h"
#include "ui/page_window_fixture.h"
#include "ui/report_painter.h"
#include "ui/row_selection.h"
#include "ui/rules_dialog.h"
#include "ui/tag_layout_dialog.h"
#include "ui/when_shown.h"

namespace {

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
    for (int n = 0; n < positions; ++n) {
      const TSheetPlace place = sheet.PlaceOf(n);
      const QString file = dir.filePath(QString("label%1.png").arg(n));
      page.copy(pixels(place.Left), pixels(place.Top), pixels(sheet.Width), pixels(sheet.Height))
          .save(file);
      read.push_back(
          QString::fromStdString(Run("zbarimg", {"--raw", "-q", file})).trimmed().toStdString());
    }
    return read;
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

TEST_F(PrintDialogTest, CellarSummaryPrintsTheCellarsLines) {
  OpenNewCellar({Wine("Smith", "Reserve", "Shiraz", 3), Wine("Jones", "Hill", "Merlot", 2)});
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
  for (const char *line : {"Variety", "Stock", "Shiraz", "Merlot"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
  const size_t total = text.find("Total", text.find("Merlot"));
  ASSERT_NE(total, std::string::npos);
  EXPECT_NE(text.substr(total, text.find('\n', total) - total).find(" 5 "), std::string::npos);
  EXPECT_TRUE(Ini().inisReportName.empty()) << "opened with a name";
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

// Units, the first-tag grid, the buttons whose dialogs come later, and a
// preview that leaves the dialog open.
TEST_F(PrintDialogTest, TheDialogsControls) {
  OpenNewCellar({Wine("Smith", "Reserve", "Shiraz", 3)});
  Show();
  Ini().inisPrinterMmOrInches.clear();
  WhenShown<TFormPrint>([&](TFormPrint *dialog) {
    EXPECT_TRUE(dialog->RadioInches->isChecked());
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

}  // namespace

namespace {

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

}  // namespace

namespace {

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

}  // namespace
