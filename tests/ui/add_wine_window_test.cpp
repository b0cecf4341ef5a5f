#include "ui/add_wine_window.h"

#include <QAction>
#include <QDateTime>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <algorithm>
#include <ostream>
#include <string>

#include "core/commands/addwine_lookup.h"
#include "core/commands/bgnd_grid.h"
#include "core/commands/cellar_sort_commands.h"
#include "core/commands/ini_startup.h"
#include "core/commands/scheduler.h"
#include "core/commands/wine_list_display.h"
#include "core/guide/country_list.h"
#include "core/guide/guide_load.h"
#include "core/guide/guide_values.h"
#include "core/guide/sample_guide_files.h"
#include "core/model/field_ids.h"
#include "core/model/guide_interface.h"
#include "core/model/page_records.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/cellar_store.h"
#include "core/storage/cellar_test_fixture.h"
#include "core/text/date_routines.h"
#include "core/text/vintage_code.h"
#include "core/text/wine_type.h"
#include "platform/app_clock.h"
#include "support/test_support.h"
#include "ui/food_dialog.h"
#include "ui/grid_view_widget.h"
#include "ui/main_window.h"
#include "ui/page_display.h"
#include "ui/page_window_fixture.h"
#include "ui/when_shown.h"

namespace {

// The main window over a cellar and the shipped sample guide; the scheduler
// is driven one tick at a time.
class AddWineWindowTest : public CellarTest {
 protected:
  void SetUp() override {
    CellarTest::SetUp();
    InstallProgramHooks();
    StartupDone();
    Hub().MainStartupFinished = true;
    SetFixedAppClock(QDateTime(QDate(2025, 3, 5), QTime(10, 0)));
    IniInitDates();
    Ini().REF_DIR = Home() + "Ref/";
    Ini().IniInstallOK = true;
    Ini().inisCountry = "AUS";
    Ini().inisTagEnable = "DY";
    Ini().inisCellarHideZeroStock = "N";
    IniInitialiseIDLists();
    IniDefaultAddWineColumns();
    guidetest::WriteShippedGuide(Ini().REF_DIR);
    if (HasFatalFailure()) return;
    RefInitData("AUS");
    ASSERT_GT(GuideWineCount(), 0);
    OpenNewCellar({});
    Ini().inisActiveCellar = CellarPath();
    ResetPageRecords();
  }
  void TearDown() override {
    form.reset();
    SetAppClock({});
    CellarTest::TearDown();
  }

  TMainForm &Show() {
    form = std::make_unique<TMainForm>();
    form->show();
    form->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get(), kConditionWaitMs));
    StartTestTicking();
    form->ShowPage(2);
    return *form;
  }
  static void Ticks(int n) {
    for (int i = 0; i < n; ++i) DoMainTimer1Timer();
  }
  std::string Cell(int col, int row) const { return form->StringGridAddWineWines->cell(col, row); }
  QLineEdit *Box(const char *name) const { return form->findChild<QLineEdit *>(name); }

  std::unique_ptr<TMainForm> form;
};

TEST_F(AddWineWindowTest, ATypedWineIsFoundFilledAndAddedThenMerged) {
  TMainForm &f = Show();
  QLineEdit *search = Box("sFieldAddWineSearch");
  ASSERT_NE(search, nullptr);
  QTest::keyClicks(search, "kestrel ridge");
  EXPECT_FALSE(Logged(" Main pre Search")) << "no search while typing";
  Ticks(3);
  ASSERT_GE(f.StringGridAddWineWines->rowCount(), 2);
  EXPECT_EQ(Cell(4, 1), "Amberhill Estate");
  EXPECT_EQ(Cell(5, 1), "Kestrel Ridge");

  // The row's wine on the page, its suggested best year and value filled in.
  AddWineLookUpGridRow(1, "");
  TCellar &page = PageRecords().AddWinePageRecord;
  EXPECT_EQ(page.Wine.Names.sWinery, "Amberhill Estate");
  EXPECT_EQ(page.Wine.Names.sLabel, "Kestrel Ridge");
  EXPECT_GT(page.Wine.TapvelID(), 0U);
  EXPECT_EQ(Hub().AddWinePageState, 1);
  EXPECT_FALSE(Box("sAddWineBestAt")->text().isEmpty());
  EXPECT_FALSE(Box("sAddWineValue")->text().isEmpty());

  // Added as a new record, then two more bottles joined to it.
  Box("sAddWineTotal")->setText("3");
  page.Data.rPrice = 20.0F;
  f.Action("SpeedButtonAddAWine")->trigger();
  ASSERT_EQ(IOCellarRecordCount(), 1);
  answerer->Answer(mrYes);
  Box("sAddWineTotal")->setText("2");
  page.Data.rPrice = 26.0F;
  f.Action("SpeedButtonAddAWine")->trigger();
  ASSERT_EQ(IOCellarRecordCount(), 1);
  ASSERT_TRUE(IOCellarSave(false));
  const std::string file = FileBytes(CellarPath());
  EXPECT_NE(file.find("Amberhill Estate"), std::string::npos);
  EXPECT_NE(file.find("Kestrel Ridge"), std::string::npos);
  TCellar stored;
  ASSERT_TRUE(IOCellarReadRecord({}, stored, 1));
  EXPECT_EQ(stored.Data.nwStock, 5);
  EXPECT_FLOAT_EQ(stored.Data.rPrice, 22.4F);
  EXPECT_NE(answerer->Last().text.find("New total is 5 bottle(s)"), std::string::npos);
}

// The notes the page shows from the guide stay the guide's: a guide wine
// added as shown keeps no notes of its own; notes typed over them are its own.
struct AddedNotesCase {
  const char *search;
  const char *label;
  const char *guideNotes;
  const char *typed;
};

void PrintTo(const AddedNotesCase &c, std::ostream *out) { *out << c.label; }

class AddWineNotesTest : public AddWineWindowTest,
                         public testing::WithParamInterface<AddedNotesCase> {};

TEST_P(AddWineNotesTest, AnAddedWineKeepsOnlyTheNotesTypedForIt) {
  const AddedNotesCase &c = GetParam();
  TMainForm &f = Show();
  auto *notes = f.findChild<QTextEdit *>("AddWineWinemakerNotes");
  ASSERT_NE(notes, nullptr);
  QTest::keyClicks(Box("sFieldAddWineSearch"), c.search);
  Ticks(3);
  int row = 1;
  while (row < f.StringGridAddWineWines->rowCount() && Cell(5, row) != c.label) ++row;
  AddWineLookUpGridRow(row, "");
  ASSERT_EQ(PageRecords().AddWinePageRecord.Wine.Names.sLabel, c.label);
  ASSERT_TRUE(notes->toPlainText().startsWith(c.guideNotes));
  if (*c.typed != 0) {
    notes->selectAll();
    QTest::keyClicks(notes, c.typed);
  }
  Box("sAddWineTotal")->setText("1");
  f.Action("SpeedButtonAddAWine")->trigger();
  ASSERT_EQ(IOCellarRecordCount(), 1);
  TCellar stored;
  ASSERT_TRUE(IOCellarReadRecord({}, stored, 1));
  EXPECT_EQ(stored.Wine.Names.sLabel, c.label);
  EXPECT_EQ(IOCellarNotesText(stored.Data.sWinemakerNotes), c.typed);
}

INSTANTIATE_TEST_SUITE_P(AsShownOrTyped, AddWineNotesTest,
                         testing::Values(AddedNotesCase{"kestrel ridge", "Kestrel Ridge",
                                                        "Deep plum and black pepper", ""},
                                         AddedNotesCase{"quarry block", "Quarry Block",
                                                        "Cassis and cedar", "Opened at Christmas"}),
                         [](const testing::TestParamInfo<AddedNotesCase> &info) {
                           return std::string(*info.param.typed != 0 ? "Typed" : "AsShown");
                         });

TEST_F(AddWineWindowTest, ABarcodeWithoutItsLeadingZeroShowsTheOneGuideWine) {
  // The guide stores this wine's code as "0629100000116".
  RefInitData("CAN");
  Ini().inisCountry = "CAN";
  Show();
  TCellar &page = PageRecords().AddWinePageRecord;
  page = BlankRecord();
  page.Data.sBarcode = "629100000116";
  Box("sAddwineBarcode")->setText("629100000116");
  MainRequestDisplay();
  Ticks(20);
  EXPECT_EQ(page.Wine.Names.sWinery, "Aurora Bench Winery");
  EXPECT_EQ(page.Wine.Names.sLabel, "Bench Riesling");
  EXPECT_EQ(page.Data.sBarcode, "629100000116");
  EXPECT_EQ(Box("sAddwineBarcode")->text(), "629100000116");
}

}  // namespace

namespace {

// A Cellar search equal to one bottle's tag shows that bottle; a part of a tag
// only with "Select Partially Entered Tags".
TEST_F(AddWineWindowTest, ACellarSearchForATagShowsThatBottle) {
  TCellar wine = Wine("Acme Cellars", "Reserve", "Merlot", 2);
  wine.Data.sTags = "10012;10345";
  OpenNewCellar({wine});
  Ini().inisActiveCellar = CellarPath();
  TMainForm &f = Show();
  f.ShowPage(1);
  std::vector<std::string> shown;
  WineListDisplayHooks().showCellarWineFromRow = [&](int row, const std::string &tag) {
    shown.push_back(std::to_string(row) + ":" + tag);
  };
  struct Case {
    std::string text, partial, shown;
  } cases[] = {{"10345", "N", "1:10345"}, {"0345", "Y", "1:10345"}, {"0345", "N", ""}};
  for (const Case &c : cases) {
    shown.clear();
    Ini().inisSelectPartiallyEnteredTags = c.partial;
    Box("sFieldCellarSearch")->setText(QString::fromStdString(c.text));
    MainDoStartBgndCellarSearchDisplay();
    Ticks(8);
    EXPECT_EQ(shown.empty() ? std::string() : shown.back(), c.shown) << c.text << " " << c.partial;
  }
  WineListDisplayHooks().showCellarWineFromRow = {};
}

}  // namespace

namespace {

// The Add Wine vintage spin carries the wine to the next vintage: the year
// steps and the guide's wine of that vintage, with its peak and value, comes
// onto the page in place of the value typed for the vintage before.
TEST_F(AddWineWindowTest, TheVintageSpinCarriesTheValueAndPeakToTheNewVintage) {
  TMainForm &f = Show();
  QTest::keyClicks(Box("sFieldAddWineSearch"), "kestrel ridge");
  Ticks(3);
  AddWineLookUpGridRow(1, "");
  const int vintage = Box("sAddWineVintage")->text().toInt();
  ASSERT_GT(vintage, 2000);
  Ini().IniInflationFactor = 0.1;
  Box("sAddWineValue")->setText("100");
  auto *down = f.findChild<QToolButton *>("SpinAddWineVintageDown");
  ASSERT_NE(down, nullptr);
  QTest::mouseClick(down, Qt::LeftButton);
  EXPECT_EQ(Box("sAddWineVintage")->text().toInt(), vintage - 1);
  EXPECT_NE(Box("sAddWineValue")->text(), "100");
  EXPECT_GT(Box("sAddWineValue")->text().remove('*').toDouble(), 0.0);
  EXPECT_EQ(PageRecords().AddWinePageRecord.Wine.iVintage, VintageToCode(vintage - 1));
  EXPECT_FALSE(Box("sAddWineBestAt")->text().isEmpty());
}

}  // namespace
namespace {

// The whole guide listed (with one vintage a wine, the listing's own quick
// path) and a word search show one wine at one value: the guide's estimate
// for the vintage today, not the guide's raw figure.
TEST_F(AddWineWindowTest, AWineShowsOneValueInTheListingAndTheWordSearch) {
  SetFixedAppClock(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
  IniInitDates();
  Ini().IniValueFactors = RefDefaultValueFactors();
  Ini().IniMaxVintages = 1;
  TMainForm &f = Show();
  const auto valueOf = [&](const std::string &label) {
    for (int r = 1; r < f.StringGridAddWineWines->rowCount(); ++r)
      if (Cell(5, r) == label) return Cell(0, r) + " " + Cell(3, r);
    return std::string("none");
  };
  MainRequestDisplay();
  Ticks(20);
  const std::string listed = valueOf("Basket Press");
  EXPECT_EQ(listed, "2016 53.00");
  QTest::keyClicks(Box("sFieldAddWineSearch"), "basket press");
  Ticks(5);
  EXPECT_EQ(valueOf("Basket Press"), listed);
  // Chosen, the wine comes onto the page at that value too.
  AddWineLookUpGridRow(1, "");
  EXPECT_EQ(Box("sAddWineValue")->text().remove('*').toDouble(), 53.0);
}

}  // namespace

namespace {

// The first search of this country's guide from the Search page lists what
// matches the typed words, not the whole guide that the newly shown page
// would otherwise list over it.
TEST_F(AddWineWindowTest, TheFirstCountrySearchListsOnlyItsHits) {
  TMainForm &f = Show();
  f.ShowPage(0);
  // As after start: the first visit of the Add Wine page resets it.
  Ini().inisAutosizeAddwineColumns = "Y1";
  f.findChild<QLineEdit *>("SearchFor")->setText("basket press");
  f.findChild<QPushButton *>("ButtonSearchCountry")->click();
  Ticks(20);
  EXPECT_EQ(f.WinePages->currentIndex(), 2);
  ASSERT_EQ(f.StringGridAddWineWines->rowCount(), 2);
  EXPECT_EQ(Cell(5, 1), "Basket Press");
  EXPECT_EQ(Box("sFieldAddWineSearch")->text(), "basket press");
}

}  // namespace

namespace {

// "Search All Countries" searches each installed guide once: wines of other
// countries are found, none twice, and a country of Country.txt without a
// guide is passed over.
TEST_F(AddWineWindowTest, SearchAllCountriesFindsEachWineOnceInTheInstalledGuides) {
  // The shipped country list names more countries than the sample guide has.
  ASSERT_TRUE(
      QFile::copy(QString::fromStdString(testsupport::TestDataPath("../../data/Ref/Country.txt")),
                  QString::fromStdString(Ini().REF_DIR + "Country.txt")));
  IniLoadCountryList();
  ASSERT_GT(Ini().inisCountries.Count(), 3);
  TMainForm &f = Show();
  f.ShowPage(0);
  f.findChild<QLineEdit *>("SearchFor")->setText("syrah");
  f.findChild<QPushButton *>("ButtonSearchAllCountries")->click();
  Ticks(5);
  std::vector<std::string> wines;
  for (int r = 1; r < f.StringGridAddWineWines->rowCount(); ++r)
    if (!Cell(4, r).empty()) wines.push_back(Cell(4, r) + " " + Cell(5, r));
  std::sort(wines.begin(), wines.end());
  EXPECT_EQ(wines, (std::vector<std::string>{"Cedar Cove Cellars Sunset Syrah",
                                             "Copper Canyon Vineyards Canyon Syrah"}));
  EXPECT_EQ(Hub().MainStatusText, "2 matching wines");
  EXPECT_FALSE(Logged("Cannot Open"));
  EXPECT_EQ(Ini().inisCountry, "AUS");
}

}  // namespace

namespace {

// After wines are added from the Add Wine page the Cellar grid lists the
// whole cellar, whatever wine the Cellar page showed before, and so it does
// after the commands that clear the page.
TEST_F(AddWineWindowTest, TheCellarGridListsEveryWineAfterAnAdd) {
  DefaultCellarColumns();
  OpenNewCellar({Wine("Acme Cellars", "Reserve", "Merlot", 4), Wine("Brook", "Creek", "Pinot", 3)});
  Ini().inisActiveCellar = CellarPath();
  TMainForm &f = Show();
  f.ShowPage(1);
  Ticks(10);
  ASSERT_EQ(f.StringGridCellarWines->rowCount(), 3);
  MainCellarDisplayWineFromRow(1, "");
  Ticks(10);
  f.ShowPage(2);
  QTest::keyClicks(Box("sFieldAddWineSearch"), "kestrel ridge");
  Ticks(3);
  AddWineLookUpGridRow(1, "");
  Box("sAddWineTotal")->setText("2");
  f.Action("SpeedButtonAddAWine")->trigger();
  ASSERT_EQ(IOCellarRecordCount(), 3);
  Ticks(20);
  EXPECT_EQ(f.StringGridCellarWines->rowCount(), 4);
  f.ShowPage(1);
  Ticks(20);
  EXPECT_EQ(f.StringGridCellarWines->rowCount(), 4);
  for (const char *command : {"SpeedButtonClearAll", "Refresh1"}) {
    MainCellarDisplayWineFromRow(1, "");
    Ticks(10);
    f.Action(command)->trigger();
    Ticks(20);
    EXPECT_EQ(f.StringGridCellarWines->rowCount(), 4) << command;
  }
  // After a search that lists one wine, Clear lists them all again.
  Box("sFieldCellarSearch")->setText("Brook");
  MainDoStartBgndCellarSearchDisplay();
  Ticks(10);
  ASSERT_EQ(f.StringGridCellarWines->rowCount(), 2);
  f.Action("SpeedButtonClearAll")->trigger();
  Ticks(20);
  EXPECT_EQ(f.StringGridCellarWines->rowCount(), 4);
  // The food match starts from the whole cellar too, and closing its dialog
  // leaves the wines that suit the food listed, not the search before.
  Box("sFieldCellarSearch")->setText("Brook");
  MainDoStartBgndCellarSearchDisplay();
  Ticks(10);
  ASSERT_EQ(f.StringGridCellarWines->rowCount(), 2);
  WhenShown<TfMatchFood>([](TfMatchFood *dialog) { dialog->reject(); });
  f.Action("FoodMatch1")->trigger();
  EXPECT_EQ(Box("sFieldCellarSearch")->text(), "");
  Ticks(20);
  EXPECT_EQ(f.StringGridCellarWines->rowCount(), 3);  // the two wines that suit beef
}

// The Cellar page's Next, answered that the wine is a new one rather than
// more bottles of the wine shown, gives the new wine the shown wine's notes as
// the save keeps them: not the empty line the page shows after a note, and a
// note the user edited, and saved when asked, as typed.
TEST_F(AddWineWindowTest, ANewWineFromTheCellarPageGetsTheNotesAsSaved) {
  const struct {
    const char *Note;
    const char *Typed;  // before the note; empty: not edited
    const char *Added;
  } cases[] = {
      {"hello", "", "hello"},
      {"a\r\nb", "", "a\r\nb"},
      {"hello", "Well, ", "Well, hello"},
      {"a\r\nb", "c", "ca\r\nb"},
  };
  DefaultCellarColumns();
  TMainForm &f = Show();
  int cellar = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.Typed) + c.Note);
    const std::string name = "Cellar " + std::to_string(++cellar) + ".clr";
    TCellar wine = Wine("Acme Cellars", "Reserve", "Merlot", 4);
    wine.Wine.bWineType = kWineTypeRed;
    wine.Data.sUserNotes1 = IOCellarStoredNotes(c.Note);
    wine.Data.sUserNotes2 = IOCellarStoredNotes(std::string(c.Note) + "!");
    OpenNewCellar({wine}, name);
    ASSERT_TRUE(IOCellarSave(true));
    Ini().inisActiveCellar = CellarPath(name);
    f.ShowPage(1);
    Ticks(10);
    MainCellarDisplayWineFromRow(1, "");
    Ticks(10);
    const bool edit = *c.Typed != 0;
    if (edit) {
      for (const char *box : {"sCellarNotes1", "sCellarNotes2"}) {
        auto *notes = f.findChild<QTextEdit *>(box);
        ASSERT_NE(notes, nullptr);
        notes->setFocus();
        notes->moveCursor(QTextCursor::Start);
        QTest::keyClicks(notes, c.Typed);
      }
      answerer->Answer(mrYes);  // save the edit before the add
    }
    answerer->AnswerInput("1");  // "Add how many bottles?"
    answerer->Answer(mrOk);      // the caution that bottles are added
    answerer->Answer(mrNo);      // "... is already in your cellar": a new wine
    ASSERT_EQ(Hub().CellarPageState, edit ? 2 : 1);
    f.Action("SpeedButtonAddAWine")->trigger();
    EXPECT_EQ(answerer->PendingAnswers(), 0u);
    ASSERT_EQ(IOCellarRecordCount(), 2);
    ASSERT_TRUE(IOCellarSave(true));
    ForgetOpenCellar();
    ASSERT_TRUE(IOCellarEnsureOpen(CellarPath(name)));
    for (int n : {1, 2}) {
      SCOPED_TRACE(n);
      const std::string note = n == 1 && !edit ? c.Note : c.Added;
      EXPECT_EQ(IOCellarNotesText(Stored(n).Data.sUserNotes1), note);
      EXPECT_EQ(IOCellarNotesText(Stored(n).Data.sUserNotes2), note + "!");
    }
  }
}

// A sort is one command, not typing: the Cellar grid lists the wines in their
// new order by the second tick after it (a fifth of a second), not after the
// typing pause.
TEST_F(AddWineWindowTest, ASortedCellarIsListedAtTheNextTicks) {
  DefaultCellarColumns();
  OpenNewCellar({Wine("Cedar", "C", "Merlot"), Wine("Acme Cellars", "A", "Merlot"),
                 Wine("Brook", "B", "Pinot")});
  Ini().inisActiveCellar = CellarPath();
  TMainForm &f = Show();
  f.ShowPage(1);
  Ticks(10);
  TGridViewWidget *grid = f.StringGridCellarWines;
  ASSERT_EQ(grid->rowCount(), 4);
  int winery = -1;
  for (int c = 0; c < grid->colCount(); ++c)
    if (grid->cell(c, 0) == "Winery") winery = c;
  ASSERT_GE(winery, 0);
  const auto wineries = [&] {
    return std::vector<std::string>{grid->cell(winery, 1), grid->cell(winery, 2),
                                    grid->cell(winery, 3)};
  };
  ASSERT_EQ(wineries(), (std::vector<std::string>{"Cedar", "Acme Cellars", "Brook"}));
  MainCellarSort(xIDWinery);
  Ticks(2);
  EXPECT_EQ(wineries(), (std::vector<std::string>{"Acme Cellars", "Brook", "Cedar"}));
  MainCellarSort(xIDWinery);
  Ticks(2);
  EXPECT_EQ(wineries(), (std::vector<std::string>{"Cedar", "Brook", "Acme Cellars"}));
}

}  // namespace
