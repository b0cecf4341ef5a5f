#include "core/commands/print_logic.h"

#include <gtest/gtest.h>

#include <set>

#include "core/commands/print_geometry.h"
#include "core/commands/report_test_fixture.h"
#include "core/settings/ini_config.h"
#include "core/storage/record_sort.h"
#include "core/storage/rule_csv.h"
#include "core/text/hub.h"

namespace {

class PrintLogicTest : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    // A new user's settings, as the program reads them at start: the report
    // list and the tag defaults seeded.
    Ini().IniFileExisted = false;
    IniReadWriteIniFile(kIniReadTag, "", "test");
    Ini().inisPrinter = kReportPdfPrinter;
    Ini().IniPrinterOrientation = 0;
  }

  // The dialog's controls as a new user finds them, for a report or view.
  TPrintFormData Form(const std::string &report) {
    TPrintFormData form;
    form.ReportName = report;
    form.Printer = kReportPdfPrinter;
    form.Paper = "A4";
    form.Top = form.Bottom = form.Left = form.Right = "0.39";
    form.CustomWidth = "5.91";
    form.CustomHeight = "9.84";
    return form;
  }

  static std::vector<std::string> Barcodes(const TReportDocument &document) {
    std::vector<std::string> values;
    for (const TReportPage &page : document.Pages)
      for (const TReportItem &item : page.Items)
        if (item.Kind == TReportItemKind::Barcode) values.push_back(item.Text);
    return values;
  }
};

// A length typed is converted from its unit; a length that still shows its
// setting shows the setting itself in the other unit, so that switching the
// unit back and forth never moves it by the rounding of two decimals.
TEST_F(PrintLogicTest, LengthsInEitherUnit) {
  const struct {
    const char *text;
    const char *settingMm;
    bool toMm;
    const char *converted;
  } cases[] = {{"0.39", "12", true, "9.91"},     {"9.91", "12", false, "0.39"},
               {"5.91", "200", true, "150.11"},  {"150.11", "200", false, "5.91"},
               {"", "10", true, "0.00"},         {"5.91", "150", true, "150"},
               {"150", "150", false, "5.91"},    {"0.39", "10.0", true, "10.0"},
               {"249.94", "250", false, "9.84"}, {"9.84", "250", true, "250"}};
  for (const auto &c : cases)
    EXPECT_EQ(DoPrintConvertLength(c.text, c.settingMm, c.toMm), c.converted)
        << c.text << " (" << c.settingMm << " mm)";
  Ini().inisPrinterMmOrInches = "mm";
  EXPECT_EQ(DoPrintMmToFormValue("10.0"), "10.0");
  Ini().inisPrinterMmOrInches.clear();
  EXPECT_EQ(DoPrintMmToFormValue("10.0"), "0.39");
}

// The page the settings give: "Default" paper is A4; a custom page of 8 x 10
// inches is 2032 x 2540 tenths of a millimetre, and no custom page is
// smaller than 100 mm.
TEST_F(PrintLogicTest, PageSettingsReachTheReport) {
  OpenNewCellar({Wine("Smith", "Reserve", "Shiraz")});
  DoPrintOpen("[ Inventory Check ]", nullptr);
  TPrintFormData form = Form("[ Inventory Check ]");
  form.Paper = "Default";
  form.OrientationIndex = 1;
  DoPrintComboPaperSizeChange(form, false);
  DoPrintSaveFormData(form);
  EXPECT_EQ(Ini().inisPrinterPageSize, "A4");
  EXPECT_EQ(Ini().inisPrinterTopMargin, "10.0") << "0.39 in still shows 10 mm";
  EXPECT_EQ(Ini().inisPrinter, kReportPdfPrinter);
  TReportTarget target = ReportTargetFromSettings(false);
  EXPECT_EQ(target.Paper, "A4");
  EXPECT_TRUE(target.Landscape);

  form.Paper = "Custom";
  form.CustomWidth = "8";
  form.CustomHeight = "10";
  form.Top = "0.5";
  DoPrintSaveFormData(form);
  target = ReportTargetFromSettings(false);
  EXPECT_EQ(target.Paper, "Custom");
  EXPECT_DOUBLE_EQ(target.CustomWidth, 2032.0);
  EXPECT_DOUBLE_EQ(target.CustomHeight, 2540.0);
  EXPECT_EQ(Ini().inisPrinterCustomTopMargin, "12.70");
  EXPECT_EQ(Ini().inisPrinterTopMargin, "10.0") << "the named papers keep theirs";
  form.Millimetres = true;
  form.CustomWidth = "80";
  form.Top = "12.70";
  DoPrintSaveFormData(form);
  EXPECT_DOUBLE_EQ(ReportTargetFromSettings(false).CustomWidth, 1000.0);

  // The paper box shows the custom margins for a custom page, in the unit
  // the radio buttons show.
  const TPrintPageSettings shown = DoPrintComboPaperSizeChange(form, false);
  EXPECT_TRUE(shown.CustomEnabled);
  EXPECT_EQ(shown.Top, "12.70");
  form.Paper = "Letter";
  form.Millimetres = false;
  EXPECT_EQ(DoPrintComboPaperSizeChange(form, false).Top, "0.39");
}

TEST_F(PrintLogicTest, ThePrinterTheSettingNames) {
  const std::vector<std::string> printers = {"Office", "Laser 7", "7", kReportPdfPrinter};
  const struct {
    const char *setting;
    int chosen;
    bool noted;
  } cases[] = {{"", 0, false},  {"Laser 7", 1, false}, {"7", 2, false},
               {"1", 1, false}, {"Gone", 0, true},     {kReportPdfPrinter, 3, false}};
  for (const auto &c : cases) {
    Ini().inisPrinter = c.setting;
    std::string note;
    EXPECT_EQ(DoPrintChoosePrinter(printers, note), c.chosen) << c.setting;
    EXPECT_EQ(!note.empty(), c.noted) << c.setting;
  }
  Ini().inisPrinter = "Gone";
  std::string note;
  EXPECT_EQ(DoPrintChoosePrinter({kReportPdfPrinter}, note), 0);
  EXPECT_EQ(note, "The printer \"Gone\" is not available: \"PDF file\" is chosen instead.");
}

TEST_F(PrintLogicTest, FirstTagPositionCountsDownTheColumns) {
  EXPECT_EQ(DoPrintFirstTagPositionOf(1, 2, 4), 6);
  EXPECT_EQ(DoPrintFirstTagPositionOf(0, 1, 14), 1);
  EXPECT_EQ(DoPrintFirstTagPositionOf(1, 0, 14), 14);
}

// A run of new tags: three from T0098 print T0098 to T0100 and "Tag Next"
// stays where it was; a preview moves no tag, a print moves "Previous
// Printed Tag" to the last.
TEST_F(PrintLogicTest, BarcodedTagsRunFromTagNext) {
  OpenNewCellar({Wine("Smith", "Reserve", "Shiraz")});
  const struct {
    const char *tagNext;
    const char *first;
  } starts[] = {{"b7-12", "B0712"}, {"T98", "0098"}};
  for (const auto &s : starts) {
    Ini().inisTagNext = s.tagNext;
    DoPrintOpen(kPrintBarcodedTags, nullptr);
    answerer->AnswerInput("1");
    answerer->AnswerInput(s.tagNext);
    DoPrintButtonClick(Form(kPrintBarcodedTags), true);
    ASSERT_FALSE(documents.empty());
    EXPECT_EQ(Barcodes(documents.back()), std::vector<std::string>{s.first});
  }
  Ini().inisTagNext = "T0098";
  Ini().inisPreviousPrintedTag = "T0050";
  DoPrintOpen(kPrintBarcodedTags, nullptr);
  answerer->AnswerInput("3");
  answerer->AnswerInput("T0098");
  EXPECT_EQ(DoPrintButtonClick(Form(kPrintBarcodedTags), true), TPrintClickResult::StayOpen);
  EXPECT_EQ(Barcodes(documents.back()), (std::vector<std::string>{"T0098", "T0099", "T0100"}));
  EXPECT_EQ(Ini().inisTagNext, "T0098");
  EXPECT_EQ(Ini().inisPreviousPrintedTag, "T0050") << "a preview prints nothing";
  answerer->AnswerInput("3");
  answerer->AnswerInput("T0098");
  EXPECT_EQ(DoPrintButtonClick(Form(kPrintBarcodedTags), false), TPrintClickResult::Close);
  EXPECT_EQ(Ini().inisPreviousPrintedTag, "T0100");
  // A full sheet is one page: no empty page after its last tag.
  answerer->AnswerInput("12");
  answerer->AnswerInput("T0098");
  DoPrintButtonClick(Form(kPrintBarcodedTags), true);
  EXPECT_EQ(Barcodes(documents.back()).size(), 12U);
  EXPECT_EQ(documents.back().Pages.size(), 1U);
  // No number of tags, no print.
  const size_t printed = documents.size();
  answerer->AnswerInput("0");
  DoPrintButtonClick(Form(kPrintBarcodedTags), false);
  EXPECT_EQ(documents.size(), printed);
}

// A second run of new tags starts after the last one printed: no tag number
// is printed twice. Cancel at either question, or at the file name, prints
// nothing and leaves the dialog open.
TEST_F(PrintLogicTest, BarcodedTagsGoOnAfterTheLastPrinted) {
  OpenNewCellar({Wine("Smith", "Reserve", "Shiraz")});
  Ini().inisTagNext = "1000248";
  Ini().inisPreviousPrintedTag.clear();
  DoPrintOpen(kPrintBarcodedTags, nullptr);
  const auto proposed = [this] {
    const std::vector<AskedMessage> &asked = answerer->Asked();
    return asked.empty() ? std::string() : asked.back().defaultText;
  };
  answerer->AnswerInput("6");
  answerer->AnswerInput("1000248");
  EXPECT_EQ(DoPrintButtonClick(Form(kPrintBarcodedTags), false), TPrintClickResult::Close);
  EXPECT_EQ(Barcodes(documents.back()).back(), "1000253");
  EXPECT_EQ(proposed(), "1000248");
  answerer->AnswerInput("6");
  answerer->AnswerInput("1000254");
  DoPrintButtonClick(Form(kPrintBarcodedTags), false);
  EXPECT_EQ(proposed(), "1000254") << "after the last printed, as a sheet of tags proposes";
  EXPECT_EQ(Barcodes(documents.back()).front(), "1000254");
  EXPECT_EQ(Ini().inisTagNext, "1000248") << "the bottles still take the printed tags in order";
  // A tag typed past the printed ones is the next tag from then on.
  answerer->AnswerInput("2");
  answerer->AnswerInput("1000500");
  DoPrintButtonClick(Form(kPrintBarcodedTags), false);
  EXPECT_EQ(Ini().inisTagNext, "1000500");

  const size_t printed = documents.size();
  answerer->AnswerInput("6", mrCancel);
  EXPECT_EQ(DoPrintButtonClick(Form(kPrintBarcodedTags), false), TPrintClickResult::StayOpen);
  answerer->AnswerInput("6");
  answerer->AnswerInput("1000600", mrCancel);
  EXPECT_EQ(DoPrintButtonClick(Form(kPrintBarcodedTags), false), TPrintClickResult::StayOpen);
  EXPECT_EQ(Ini().inisTagNext, "1000500") << "cancelled: the next tag stays";
  FileDialogHooks().Answer = [](const TFileDialogRequest &) { return TFileDialogAnswer(); };
  answerer->AnswerInput("6");
  answerer->AnswerInput("1000502");
  EXPECT_EQ(DoPrintButtonClick(Form(kPrintBarcodedTags), false), TPrintClickResult::StayOpen);
  EXPECT_EQ(documents.size(), printed);
  EXPECT_EQ(Ini().inisPreviousPrintedTag, "1000501");
}

// Tag numbers compare as whole numbers of any length: above 2,147,483,647 and
// above what 64 bits hold the proposal never starts at a tag already handed
// out, and "Previous Printed Tag" follows the tags printed.
TEST_F(PrintLogicTest, BarcodedTagsOfLongNumbersGoOnAfterTheLastPrinted) {
  OpenNewCellar({Wine("Smith", "Reserve", "Shiraz")});
  const struct {
    const char *previous;
    const char *next;
    const char *proposed;
    const char *lastPrinted;
  } cases[] = {
      {"3000000005", "3000000010", "3000000010", "3000000012"},
      {"3000000012", "3000000010", "3000000013", "3000000015"},
      {"2147483648", "2147483647", "2147483649", "2147483651"},
      {"123456789012345678901", "123456789012345678905", "123456789012345678905",
       "123456789012345678907"},
      {"99999999999999999999", "1000", "100000000000000000000", "100000000000000000002"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.previous);
    Ini().inisPreviousPrintedTag = c.previous;
    Ini().inisTagNext = c.next;
    DoPrintOpen(kPrintBarcodedTags, nullptr);
    answerer->AnswerInput("3");
    answerer->AnswerInput(c.proposed);
    ASSERT_EQ(DoPrintButtonClick(Form(kPrintBarcodedTags), false), TPrintClickResult::Close);
    EXPECT_EQ(answerer->Asked().back().defaultText, c.proposed);
    EXPECT_EQ(Ini().inisPreviousPrintedTag, c.lastPrinted);
  }
}

// "Previous Printed Tag" never goes back to a lower number, so that a sheet
// of new tags never offers one already on paper: a sheet printed again from
// a lower start leaves it at the highest, as do the wines' own tags. A sheet
// of new tags of another series takes it into that series.
TEST_F(PrintLogicTest, ThePreviousPrintedTagNeverGoesBack) {
  TCellar wine = Wine("Smith", "Reserve", "Shiraz", 2);
  CellarSetField(wine, xID2005TagN, 0, "1000100");
  CellarSetField(wine, xID2005TagN, 1, "B0007");
  OpenNewCellar({wine});
  Ini().inisTagPerBottle = "Y";
  const struct {
    const char *previous;
    const char *start;  // blank: the wine's tags, printed by a saved report
    const char *count;
    const char *after;
    const char *offered;
  } cases[] = {
      {"1000311", "1000300", "6", "1000311", "1000312"},
      {"1000311", "1000305", "12", "1000316", "1000317"},
      {"1000311", "A0001", "3", "A0003", "A0004"},
      {"A0012", "0100", "2", "0101", "0102"},
      {"1000311", "", "", "1000311", "1000312"},
      {"0000050", "", "", "1000100", "1000300"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.previous) + " then " + c.start);
    Ini().inisPreviousPrintedTag = c.previous;
    Ini().inisTagNext = "1000300";
    if (*c.start != '\0') {
      DoPrintOpen(kPrintBarcodedTags, nullptr);
      answerer->AnswerInput(c.count);
      answerer->AnswerInput(c.start);
      ASSERT_EQ(DoPrintButtonClick(Form(kPrintBarcodedTags), false), TPrintClickResult::Close);
    } else {
      DoPrintOpen("[ Tag Inventory ]", nullptr);
      ASSERT_EQ(DoPrintButtonClick(Form("[ Tag Inventory ]"), false), TPrintClickResult::Close);
      EXPECT_EQ(Barcodes(documents.back()).size(), 2U);
    }
    EXPECT_EQ(Ini().inisPreviousPrintedTag, c.after);
    EXPECT_EQ(DoPrintProposedTagStart(), c.offered);
  }
}

TEST_F(PrintLogicTest, ASheetOfTagsPrintsARangeOfTags) {
  std::vector<TCellar> wines;
  for (int tag : {99, 100, 105, 111, 112}) {
    TCellar wine = Wine("Winery " + std::to_string(tag), "Reserve", "Shiraz", 1);
    CellarSetField(wine, xID2005TagN, 0, std::to_string(tag));
    wines.push_back(wine);
  }
  OpenNewCellar(wines);
  Ini().inisTagPerBottle = "Y";
  DoPrintOpen(kPrintSheetOfTags, nullptr);
  answerer->AnswerInput("100");
  answerer->AnswerInput("12");
  DoPrintButtonClick(Form(kPrintSheetOfTags), false);
  ASSERT_EQ(documents.size(), 1U);
  const std::string definition = ReportEngine().Definition;
  EXPECT_EQ(RuleCsvGetItem(2, definition), "\"Tag,>=,100,And\",\"Tag,<,112,And\"");
  std::vector<std::string> tags = Barcodes(documents[0]);
  std::sort(tags.begin(), tags.end());
  EXPECT_EQ(tags, (std::vector<std::string>{"100", "105", "111"}));
  // Cancelled: nothing is printed.
  DoPrintButtonClick(Form(kPrintSheetOfTags), false);
  EXPECT_EQ(documents.size(), 1U);
  // Past 2,147,483,647 the first tag proposed follows the last printed, and
  // the range ends where its count does.
  Ini().inisPreviousPrintedTag = "3000000005";
  answerer->AnswerInput("3000000006");
  answerer->AnswerInput("12");
  DoPrintButtonClick(Form(kPrintSheetOfTags), false);
  const std::vector<AskedMessage> &asked = answerer->Asked();
  ASSERT_GE(asked.size(), 2U);
  EXPECT_EQ(asked[asked.size() - 2].defaultText, "3000000006");
  EXPECT_EQ(RuleCsvGetItem(2, ReportEngine().Definition),
            "\"Tag,>=,3000000006,And\",\"Tag,<,3000000018,And\"");
}

// The cellar summary: varieties (one line whatever their case, those not in
// the variety list too; one called like a type stays a variety), the types,
// lines without bottles left out, and the total.
TEST_F(PrintLogicTest, CellarSummaryLines) {
  TCellar a = PricedWine("Smith", "Reserve", "shiraz", 1, "10.50", "12");
  TCellar b = PricedWine("Jones", "Hill", "Shiraz", 1, "10.50", "12");
  TCellar c = PricedWine("Brown", "Block", "Red", 2, "5", "6");
  TCellar d = PricedWine("Green", "Gone", "Merlot", 0, "5", "6");
  for (TCellar *wine : {&a, &b, &c}) CellarSetField(*wine, xIDWineType, 0, "Red");
  OpenNewCellar({a, b, c, d});
  EXPECT_EQ(CsvSplit(DoPrintCellarSummary()).Items(),
            (std::vector<std::string>{"Shiraz,2,21.00,24.00", "Red,2,10.00,12.00", "",
                                      "Red,4,31.00,36.00", "", "Total,4,31.00,36.00"}));
  // Opened from the page-view print, which holds the command block, it still
  // reads the cellar.
  MainBlockScope held(Hub().MainBusyCommand);
  EXPECT_NE(DoPrintCellarSummary().find("Total,4,"), std::string::npos);
}

TEST_F(PrintLogicTest, CellarSummaryPrintsItsLines) {
  OpenNewCellar({PricedWine("Smith", "Reserve", "Shiraz", 3, "20", "30")});
  DoPrintOpen(kPrintCellarSummary, nullptr);
  EXPECT_EQ(DoPrintButtonClick(Form(kPrintCellarSummary), false), TPrintClickResult::Close);
  ASSERT_EQ(documents.size(), 1U);
  const std::vector<std::string> texts = Texts(documents[0]);
  for (const char *text : {"Shiraz", "Total", "60.00", "90.00"})
    EXPECT_GE(Count(texts, text), 1) << text;
}

TEST_F(PrintLogicTest, NothingPrintsWithoutPrinterOrReport) {
  OpenNewCellar({Wine("Smith", "Reserve", "Shiraz")});
  DoPrintOpen({}, nullptr);
  TPrintFormData form = Form("[ Inventory Check ]");
  form.Printer.clear();
  EXPECT_EQ(DoPrintButtonClick(form, false), TPrintClickResult::FocusPrinter);
  EXPECT_TRUE(Told("Please Select a Printer"));
  EXPECT_EQ(DoPrintButtonClick(Form(""), false), TPrintClickResult::FocusReport);
  EXPECT_TRUE(Told("Please Select a Report to print"));
  EXPECT_TRUE(documents.empty());
  EXPECT_EQ(DoPrintButtonClick(Form(kPrintCellarChanges), false), TPrintClickResult::Close);
  EXPECT_TRUE(documents.empty());
}

// A saved report prints the cellar's wines through its filter, in the order
// of its sort list (a menu by the grouping setting), and the cellar's
// visiting order is back to the file's afterwards.
TEST_F(PrintLogicTest, SavedReportsInTheirOrder) {
  OpenNewCellar({Wine("Cobb", "A", "Shiraz", 1), Wine("Abel", "B", "Merlot", 2),
                 Wine("Bell", "C", "Riesling", 0)});
  TRuleOrReport report;
  report.DefaultReport("By Winery", false);
  report.set_sReportSortCsv(CsvJoin(TStringList{"", "Winery", "Up"}));
  report.set_sReportFieldListCsv(CsvJoin(TStringList{"Winery,200"}));
  report.SaveReport("By Winery");
  DoPrintOpen("By Winery", nullptr);
  DoPrintButtonClick(Form("By Winery"), false);
  ASSERT_EQ(documents.size(), 1U);
  std::vector<std::string> wineries;
  for (const std::string &text : Texts(documents[0]))
    if (text == "Abel" || text == "Bell" || text == "Cobb") wineries.push_back(text);
  EXPECT_EQ(wineries, (std::vector<std::string>{"Abel", "Cobb"}));
  EXPECT_FALSE(AccessSortOrder().Active);

  Ini().inisReportMenuGroupBy = "Country";
  TRuleOrReport menu;
  menu.DefaultReport("[ Menu ]", false);
  EXPECT_EQ(DoPrintMenuSortList(menu),
            ",Wine Type,Down,Country,Down,First Varietal,Down,Variety,Down,Winery,Down,Label,"
            "Down,Vintage,Down,Value,Down");
}

// The menu: on every page a group reaches, its heading goes once before its
// first row there; a variety found under two wine types is a group under
// each, and those headings name their type.
TEST_F(PrintLogicTest, MenuHeadingsStandBeforeTheirRows) {
  const auto wine = [](const std::string &winery, const std::string &variety,
                       const std::string &type) {
    TCellar made = Wine(winery, "Reserve", variety, 1);
    CellarSetField(made, xIDWineType, 0, type);
    return made;
  };
  // One long group over the pages; groups of two rows, which pages break
  // before, between and after.
  std::vector<TCellar> overPages, pairs;
  for (int i = 0; i < 90; ++i)
    overPages.push_back(wine("Estate " + std::to_string(100 + i), "Chardonnay", "White"));
  overPages.push_back(wine("Hill", "Pinot Noir", "Red"));
  overPages.push_back(wine("Vale", "Pinot Noir", "Sparkling"));
  for (int i = 0; i < 70; ++i)
    pairs.push_back(
        wine("Field " + std::to_string(i), "Grape " + std::to_string(100 + i / 2), "White"));
  for (const std::vector<TCellar> *wines : {&overPages, &pairs}) {
    OpenNewCellar(*wines, "Menu" + std::to_string(wines->size()) + ".clr");
    documents.clear();
    DoPrintOpen("[ Menu ]", nullptr);
    DoPrintButtonClick(Form("[ Menu ]"), false);
    ASSERT_EQ(documents.size(), 1U);
    const TReportDocument &menu = documents[0];
    ASSERT_GE(menu.Pages.size(), 2U);
    std::set<std::string> named;
    for (size_t p = 0; p < menu.Pages.size(); ++p) {
      SCOPED_TRACE("page " + std::to_string(p + 1));
      std::vector<const TReportItem *> items;  // headings and rows
      std::multiset<std::string> headings;
      std::set<std::string> varieties;
      for (const TReportItem &item : menu.Pages[p].Items) {
        const size_t label = item.Text.find("Reserve ");
        if (item.Kind == TReportItemKind::Text && item.Font.Size == 15) {
          headings.insert(item.Text.substr(0, item.Text.find(" (")));
          named.insert(item.Text);
        } else if (label != std::string::npos) {
          varieties.insert(item.Text.substr(label + 8));
        } else {
          continue;
        }
        items.push_back(&item);
      }
      const auto top = std::min_element(items.begin(), items.end(),
                                        [](auto *a, auto *b) { return a->Top < b->Top; });
      ASSERT_NE(top, items.end());
      EXPECT_EQ((*top)->Font.Size, 15) << "the page starts with " << (*top)->Text;
      for (const std::string &variety : varieties)
        EXPECT_EQ(headings.count(variety), variety == "Pinot Noir" ? 2U : 1U) << variety;
      EXPECT_EQ(headings.size(), varieties.size() + (varieties.count("Pinot Noir") ? 1 : 0));
    }
    if (wines == &overPages) {
      EXPECT_EQ(named.count("Pinot Noir (Red)"), 1U);
      EXPECT_EQ(named.count("Pinot Noir (Sparkling)"), 1U);
      EXPECT_EQ(named.count("Chardonnay"), 1U) << "one type, no type named";
    }
  }
}

// Sheets: positions left empty at the start, one wine's bottles, and labels
// that flow down each column and on to the next page.
TEST_F(PrintLogicTest, SheetsFillTheirPositions) {
  TCellar four = Wine("Smith", "Reserve", "Shiraz", 4);
  for (int b = 0; b < 4; ++b) CellarSetField(four, xID2005TagN, b, "T" + std::to_string(b));
  OpenNewCellar({four, Wine("Jones", "Hill", "Merlot", 0)});
  const std::string labels =
      Definition("Report Wine Tags", "NNNNNYY", {"Tag,40,20,L,60,10,Barcode:,10"},
                 "M,20.00,48.00,0.00,3.00,5.00,2.00,4,14,3,,Y,");
  ReportEngine().Record = Stored(1);
  const TReportDocument started = Build(labels);
  const std::vector<std::string> tags = Barcodes(started);
  EXPECT_EQ(tags, (std::vector<std::string>{"T0", "T1", "T2", "T3"}));
  // Three positions left empty: the first tag in the fourth row.
  const TSheetGeometry sheet = PrintSheetGeometry(labels);
  double top = 0.0;
  for (const TReportItem &item : started.Pages[0].Items)
    if (item.Kind == TReportItemKind::Barcode && item.Text == "T0") top = item.Top;
  EXPECT_NEAR(top - ReportPx(10), sheet.PlaceOf(3).Top, 1.0);

  ReportEngine().Record = Stored(2);
  EXPECT_TRUE(Barcodes(Build(labels)).empty()) << "no bottles, no labels";

  // 60 wines on a 4 x 14 sheet: 56 on the first page, down each column.
  std::vector<TCellar> wines;
  for (int n = 0; n < 60; ++n) {
    TCellar wine = Wine("Winery", "Label", "Shiraz", 1);
    CellarSetField(wine, xID2005TagN, 0, "L" + std::to_string(100 + n));
    wines.push_back(wine);
  }
  OpenNewCellar(wines, "Sheet.clr");
  Ini().inisTagPerBottle = "Y";
  TRuleOrReport d;
  d.FromCsv(RuleCsvSetItem(13, RuleCsvSetItem(29, labels, "0"), "NNNNNY"));
  DoPrintPrepareReport(d);
  const TReportDocument sheets = Build(d.ToCsv());
  ASSERT_EQ(sheets.Pages.size(), 2U);
  std::vector<const TReportItem *> first;
  for (const TReportItem &item : sheets.Pages[0].Items)
    if (item.Kind == TReportItemKind::Barcode) first.push_back(&item);
  ASSERT_EQ(first.size(), 56U);
  for (int n = 0; n < 56; ++n) {
    const TSheetPlace place = sheet.PlaceOf(n);
    EXPECT_EQ(first[static_cast<size_t>(n)]->Text, "L" + std::to_string(100 + n));
    EXPECT_NEAR(first[static_cast<size_t>(n)]->Top - ReportPx(10), place.Top, 14.0) << n;
  }
  EXPECT_EQ(Barcodes(sheets).back(), "L159");
}

}  // namespace
