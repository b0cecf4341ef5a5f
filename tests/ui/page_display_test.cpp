#include "ui/page_display.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>

#include "core/commands/file_dialog.h"
#include "core/commands/grid_columns.h"
#include "core/commands/ini_startup.h"
#include "core/commands/tapvel.h"
#include "core/commands/wine_list_display.h"
#include "core/guide/guide_load.h"
#include "core/guide/sample_guide_files.h"
#include "core/model/grid_object.h"
#include "core/model/guide_interface.h"
#include "core/model/page_records.h"
#include "core/storage/cellar_records.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/cellar_test_fixture.h"
#include "core/storage/list_cellar.h"
#include "core/storage/winery_file.h"
#include "core/text/vintage_code.h"
#include "platform/app_clock.h"
#include "ui/main_window.h"
#include "ui/page_window_fixture.h"

namespace {

class PageDisplayTest : public PageWindowTest {
 protected:
  void SetUp() override {
    PageWindowTest::SetUp();
    CellarSaveState().CloseWaitSteps = 3;
    CellarSaveState().WaitStepMs = 1;
    SetFixedAppClock(QDateTime(QDate(2026, 12, 14), QTime(12, 0)));
    Ini().inisDefaultBottlesPerCase = "12";
  }
  void TearDown() override {
    SetAppClock({});
    PageWindowTest::TearDown();
  }

  static TCellar Dated(TCellar wine, int vintage, int peak) {
    wine.Wine.iVintage = static_cast<int8_t>(VintageToCode(vintage));
    wine.Wine.iVintageCopy = wine.Wine.iVintage;
    wine.Wine.iPeak = static_cast<int8_t>(VintageToCode(peak));
    return wine;
  }

  // The Cellar grid as a listing leaves it: one row per wine, row r showing record r.
  void ListWines(int count) {
    TGridObject *grid = CellarGridObject();
    grid->SetRowCount(count + 1);
    grid->SetColCount(1);
    for (int r = 1; r <= count; ++r) {
      grid->SetCell(0, r, "wine " + std::to_string(r));
      CellarDisplayState().RowRecordMap[static_cast<size_t>(r)] = static_cast<int16_t>(r);
    }
  }

  QString Text(const char *name) const {
    if (auto *edit = form->findChild<QLineEdit *>(name)) return edit->text();
    if (auto *combo = form->findChild<QComboBox *>(name)) return combo->currentText();
    if (auto *label = form->findChild<QLabel *>(name)) return label->text();
    return "?";
  }
};

// A click on a grid row goes through the list display's slot that the
// window installs, and the page shows that wine.
TEST_F(PageDisplayTest, AGridRowsWineComesOntoTheCellarPage) {
  TCellar tagged = Dated(Wine("Penfolds", "Bin 28", "Shiraz", 25), 2016, 2026);
  tagged.Data.nwBottlesPerCase = 12;
  CellarSetField(tagged, xID2005TagN, 0, "A1");
  CellarSetField(tagged, xID2005TagN, 2, "A2");
  tagged.Wine.iAlcohol10 = 145;
  TCellar plain = Wine("Brook", "Creek", "Pinot", 3);
  OpenNewCellar({tagged, plain});
  Show();
  ListWines(2);
  ASSERT_TRUE(WineListDisplayHooks().showCellarWineFromRow);

  PutCellarPage(3);  // just sorted
  WineListDisplayHooks().showCellarWineFromRow(1, "");
  // A wine shown is shown, sorted or not: what is typed there is an edit.
  EXPECT_EQ(Hub().CellarPageState, 1);
  EXPECT_EQ(PageRecords().CellarPageRecord.wRecordNumber, 1);
  EXPECT_EQ(Text("sFieldCellarWinery"), "Penfolds");
  EXPECT_EQ(Text("sFieldCellarlabel"), "Bin 28");
  EXPECT_EQ(Text("sFieldCellarvariety"), "Shiraz");
  EXPECT_EQ(Text("sCellarVintage"), "2016");
  EXPECT_EQ(Text("sCellarBestAt"), "2026");
  EXPECT_EQ(Text("sCellarAlc"), "14.5");
  EXPECT_EQ(Text("sCellarCases"), "2");
  EXPECT_EQ(Text("sCellarBottles"), "1");
  EXPECT_EQ(Text("sCellarTotal"), "25");
  auto *tags = form->findChild<QComboBox *>("sCellarTag");
  ASSERT_EQ(tags->count(), 2);
  EXPECT_EQ(tags->itemText(0), "A1");
  EXPECT_EQ(tags->itemText(1), "A2");
  EXPECT_EQ(Text("LblCellarWineAge"), "DRINK NOW");
  auto *maturity = form->findChild<QLabel *>("LblCellarWineAge");
  EXPECT_EQ(maturity->palette().color(QPalette::Window), QColor(0, 255, 0));
  EXPECT_FALSE(form->findChild<QWidget *>("CellarButtonMaturity")->isHidden());
  EXPECT_TRUE(form->findChild<QAbstractButton *>("ButtonCellarRed")->isChecked() ==
              ((tagged.Wine.bWineType & 1) != 0));
  EXPECT_EQ(PageRecords().CellarPageShown, PageRecords().CellarPageRecord);
  EXPECT_EQ(Hub().MainBusyScreen, 0);

  // The next row: shown state, no maturity for a wine without years.
  WineListDisplayHooks().showCellarWineFromRow(2, "");
  EXPECT_EQ(Hub().CellarPageState, 1);
  EXPECT_EQ(Text("sFieldCellarWinery"), "Brook");
  EXPECT_EQ(Text("sCellarVintage"), "");
  EXPECT_EQ(Text("LblCellarWineAge"), "Wine Maturity");
  EXPECT_TRUE(form->findChild<QWidget *>("CellarButtonMaturity")->isHidden());
  EXPECT_EQ(Text("sCellarTotal"), "3");

  // The heading row and a blank row show nothing and leave the page record alone.
  const TCellar shown = PageRecords().CellarPageRecord;
  CellarGridObject()->SetRowCount(4);
  CellarDisplayState().RowRecordMap[3] = 1;
  for (int row : {0, 3, -1}) {
    WineListDisplayHooks().showCellarWineFromRow(row, "");
    EXPECT_EQ(PageRecords().CellarPageRecord, shown) << row;
    EXPECT_EQ(Text("sFieldCellarWinery"), "Brook") << row;
  }
}

// The stored cellar of the storage tests, opened as the user would open it.
TEST_F(PageDisplayTest, TheWinesOfAStoredCellarComeOntoThePage) {
  ASSERT_TRUE(QFile::copy(VINTROVA_TEST_DATA_DIR "/storage/small_cellar.clr",
                          QString::fromStdString(CellarPath())));
  ASSERT_TRUE(IOCellarEnsureOpen(CellarPath()));
  Show();
  ListWines(3);
  MainCellarDisplayWineFromRow(1, "");
  EXPECT_EQ(Text("sFieldCellarWinery"), "Penfolds");
  EXPECT_EQ(Text("sFieldCellarlabel"), "Bin 28 \"Kalimna\"");
  EXPECT_EQ(Text("sCellarVintage"), "2019");
  EXPECT_EQ(Text("sCellarTotal"), "2");
  EXPECT_EQ(Text("LblCellarWineAge"), "Wine Maturity");  // no best year
  EXPECT_EQ(form->findChild<QComboBox *>("sCellarTag")->count(), 0);
  MainCellarDisplayWineFromRow(2, "");
  EXPECT_EQ(Text("sFieldCellarWinery"), QString::fromUtf8("Ch\u00e2teau Margaux"));
  EXPECT_EQ(Text("sCellarVintage"), "");
  MainCellarDisplayWineFromRow(3, "");
  EXPECT_EQ(Text("sFieldCellarWinery"), "Backslash Estate");
  auto *tags = form->findChild<QComboBox *>("sCellarTag");
  ASSERT_EQ(tags->count(), 1);
  EXPECT_EQ(tags->itemText(0), "T1");
  EXPECT_EQ(Text("sCellarTotal"), "3");
  EXPECT_EQ(PageRecords().CellarPageRecord.wRecordNumber, 3);
  EXPECT_EQ(Hub().CellarPageState, 1);
}

TEST_F(PageDisplayTest, ANamedTagIsShownAndKept) {
  TCellar wine = Wine("Penfolds", "Bin 28", "Shiraz", 3);
  CellarSetField(wine, xID2005TagN, 0, "A1");
  CellarSetField(wine, xID2005TagN, 1, "A2");
  OpenNewCellar({wine});
  Show();
  ListWines(1);
  MainCellarDisplayWineFromRow(1, "A2");
  EXPECT_EQ(Text("sCellarTag"), "A2");
  EXPECT_EQ(PageRecords().CellarPageRecord.Data.wAccessBottleIndex, 1);
  EXPECT_EQ(CellarTagBox().CellarShownTag, "A2");
}

// A picture deleted since it was linked is forgotten when the wine is read;
// one still there is kept and shown.
TEST_F(PageDisplayTest, ALabelPictureThatIsGoneIsForgotten) {
  Ini().WINE_IMAGE_DIR = Home() + "Images/";
  QDir().mkpath(QString::fromStdString(Ini().WINE_IMAGE_DIR));
  QImage picture(8, 8, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(QString::fromStdString(Ini().WINE_IMAGE_DIR + "kept.png")));
  TCellar gone = Wine("Penfolds", "Bin 28", "Shiraz", 2);
  gone.Data.sImage = "gone.jpg";
  TCellar kept = Wine("Brook", "Creek", "Pinot", 2);
  kept.Data.sImage = "kept.png";
  OpenNewCellar({gone, kept});
  Show();
  MainDisplayCellarWine(1);
  EXPECT_EQ(PageRecords().CellarPageRecord.Data.sImage, "");
  EXPECT_EQ(PageRecords().CellarPageShown.Data.sImage, "");
  MainDisplayCellarWine(2);
  EXPECT_EQ(PageRecords().CellarPageRecord.Data.sImage, "kept.png");
  EXPECT_FALSE(form->findChild<QLabel *>("CellarLabelImage")->pixmap().isNull());
}

TEST_F(PageDisplayTest, ResettingTheCellarPageClearsItToTheUsersDefaults) {
  OpenNewCellar({Dated(Wine("Penfolds", "Bin 28", "Shiraz", 25), 2016, 2026)});
  Show();
  ListWines(1);
  MainCellarDisplayWineFromRow(1, "");
  ASSERT_EQ(Text("sFieldCellarWinery"), "Penfolds");
  Ini().inisDefaultBottlesPerCase = "6";
  Ini().inisUserFieldDefaults[10] = "Bought at/nthe door";
  MainResetCellarPage();
  EXPECT_EQ(Hub().CellarPageState, 0);
  EXPECT_EQ(PageRecords().CellarPageRecord.wRecordNumber, 0);
  EXPECT_EQ(Text("sFieldCellarWinery"), "");
  EXPECT_EQ(Text("sCellarVintage"), "");
  EXPECT_EQ(Text("LblCellarWineAge"), "Wine Maturity");
  const TCellar &record = PageRecords().CellarPageRecord;
  EXPECT_EQ(record.Data.nwBottlesPerCase, 6);
  EXPECT_EQ(IOCellarNotesText(record.Data.sUserNotes1), "Bought at\r\nthe door");
  EXPECT_EQ(Hub().MainBusyScreen, 0);
}

TEST_F(PageDisplayTest, TheAddWinePageShowsItsRecord) {
  Show();
  TCellar &record = PageRecords().AddWinePageRecord;
  record = Wine("Brook", "Creek", "Pinot", 0);
  record.Wine.iPeak = static_cast<int8_t>(VintageToCode(2030));
  record.Wine.iAlcohol10 = 135;
  MainDisplayAddWinePageRecord();
  // Without a vintage there are no years and no alcohol.
  EXPECT_EQ(Text("sAddWineWinery"), "Brook");
  EXPECT_EQ(Text("sAddWineVintage"), "");
  EXPECT_EQ(Text("sAddWineBestAt"), "");
  EXPECT_EQ(Text("sAddWineAlc"), "");
  EXPECT_EQ(Text("sAddWineCases"), "0");
  EXPECT_EQ(Text("LblAddWineWineAge"), "Wine Maturity");
  EXPECT_FALSE(form->findChild<QWidget *>("ButtonAddwineConsensus")->isEnabled());
  record = Dated(record, 2026, 2045);
  record.Data.nwStock = 25;
  record.Data.nwBottlesPerCase = 0;
  MainDisplayAddWinePageRecord();
  EXPECT_EQ(Text("sAddWineVintage"), "2026");
  EXPECT_EQ(Text("sAddWineBestAt"), "2045");
  EXPECT_EQ(Text("sAddWineAlc"), "13.5");
  EXPECT_EQ(Text("sAddWineCases"), "2");
  EXPECT_EQ(Text("sAddWineBottles"), "1");
  EXPECT_EQ(Text("LblAddWineWineAge"), "YOUNG");
  EXPECT_EQ(Hub().MainBusyScreen, 0);
}

}  // namespace

namespace {

// The start holds the window's painting while its quick ticks run; once they
// end the window and every control in it paint again, the drop-downs the
// start filled while held among them.
TEST_F(PageDisplayTest, TheWindowPaintsAgainOnceTheStartTicksEnd) {
  OpenNewCellar({Wine("Acme Cellars", "Reserve", "Merlot", 4)});
  DefaultCellarColumns();
  Show();
  StartTicking();
  form->ShowPage(1);
  Ticks(10);
  ASSERT_EQ(CellarGridObject()->RowCount(), 2);
  EXPECT_TRUE(form->updatesEnabled());
  for (const QWidget *control : form->findChildren<QWidget *>())
    EXPECT_TRUE(control->updatesEnabled()) << control->objectName().toStdString();
}

// The winery details box follows the wine shown: after a second wine of
// another winery is shown, saving it never writes the first winery's details
// as its own, whether or not the winery display has run yet.
TEST_F(PageDisplayTest, SavingAWineKeepsItsOwnWinerysDetails) {
  const TCellar first = Wine("Acme Cellars", "Reserve", "Merlot", 4);
  TCellar second = Wine("Brook Winery", "Creek", "Pinot", 3);
  IOCellarSetWineLog(second, "01 Jan 2026 - 3 Bottles Added\r\n");
  OpenNewCellar({first, second});
  IOCellarWriteWineryDetails(first, "Acme Cellars\r\nwww.acme.example.com", false);
  IOCellarWriteWineryDetails(second, "Brook Winery\r\nHill Road", false);
  DefaultCellarColumns();
  Show();
  StartTicking();
  form->ShowPage(1);
  Ticks(10);
  ASSERT_EQ(CellarGridObject()->RowCount(), 3);
  const auto rowOf = [](const std::string &winery) {
    for (int row = 1; row <= 2; ++row) {
      TCellar wine;
      if (IOCellarReadRecord({}, wine, MainCellarRowToRecord(row)) &&
          wine.Wine.Names.sWinery == winery)
        return row;
    }
    return 0;
  };
  auto *details = form->findChild<QTextEdit *>("CellarWineryDetailsMemo");
  auto *notes = form->findChild<QTextEdit *>("sCellarNotes1");
  for (const int ticksBeforeEdit : {10, 0}) {
    SCOPED_TRACE(ticksBeforeEdit);
    MainCellarDisplayWineFromRow(rowOf("Acme Cellars"), "");
    Ticks(10);
    EXPECT_TRUE(details->toPlainText().startsWith("Acme Cellars"));
    MainCellarDisplayWineFromRow(rowOf("Brook Winery"), "");
    Ticks(ticksBeforeEdit);
    if (ticksBeforeEdit > 0) EXPECT_TRUE(details->toPlainText().startsWith("Brook Winery"));
    notes->setFocus();
    QTest::keyClicks(notes, "x");
    ASSERT_EQ(Hub().CellarPageState, 2);
    MainTapvelOrSaveCellarPage();
    EXPECT_EQ(IOCellarReadWineryDetails(second), "Brook Winery\r\nHill Road");
    EXPECT_EQ(IOCellarReadWineryDetails(first), "Acme Cellars\r\nwww.acme.example.com");
    // The wine's log is kept, the save's own line added to it.
    TCellar saved;
    ASSERT_TRUE(IOCellarReadRecord({}, saved, MainCellarRowToRecord(rowOf("Brook Winery"))));
    EXPECT_EQ(IOCellarGetWineLog(saved).rfind("01 Jan 2026 - 3 Bottles Added\r\n", 0), 0u)
        << IOCellarGetWineLog(saved);
  }
}

// Wines of countries whose guide is not installed (the shipped guide holds
// Australia, Canada and the USA) are imported and shown without a box naming
// a guide file, and without loading another country's guide in their place:
// the status line says in words that their country has no guide.
TEST_F(PageDisplayTest, WinesOfCountriesWithoutAGuideAreImportedAndShownWithoutBoxes) {
  Ini().REF_DIR = Home() + "Ref/";
  Ini().IniInstallOK = true;
  guidetest::WriteShippedGuideAndCountries(Ini().REF_DIR);
  ASSERT_FALSE(HasFatalFailure());
  RefInitData("USA");
  ASSERT_EQ(Guide().sCountry, "USA");
  OpenNewCellar({Wine("Kestrel Ridge", "Reserve", "Syrah", 2)});
  Ini().inisActiveCellar = CellarPath();
  IOCellarSetModified();
  IOCellarSave(true);
  DefaultCellarColumns();
  const std::string file = Home() + "Imported.csv";
  WriteBytes(file,
             "Winery,Label,Variety,Country,Region,Qty\r\n"
             "Chateau Margaux,Grand Vin,Cabernet Sauvignon,France,,2\r\n"
             "Vega Sicilia,Unico,Tempranillo,Spain,,1\r\n"
             "Domaine Leflaive,Puligny,Chardonnay,France,Bourgogne,3\r\n"
             "Alder Springs Winery,Hillside Cabernet,Cabernet Sauvignon,Italy,,1\r\n"
             "Bruendlmayer,Heiligenstein,Riesling,Austria,,1\r\n");
  FileDialogHooks().Answer = [file](const TFileDialogRequest &) { return file; };
  Show();
  StartTicking();
  form->ShowPage(1);
  Ticks(10);
  const size_t asked = answerer->Asked().size();
  answerer->Answer(mrOk);
  const std::string log = LogOf([this] {
    form->RaiseHandler(nullptr, "ImportCSVfileClick");
    Ticks(10);
    ASSERT_EQ(IOCellarRecordCount(), 6);
    // Every wine shown, twice over. The Italian wine bears the names of a
    // wine of the American guide, whose notes and details are not its own.
    auto *notes = form->findChild<QTextEdit *>("CellarWinemakerNotesMemo");
    auto *details = form->findChild<QTextEdit *>("CellarWineryDetailsMemo");
    for (int pass = 0; pass < 2; ++pass) {
      for (int row = 1; row <= 6; ++row) {
        MainCellarDisplayWineFromRow(row, "");
        Ticks(10);
        EXPECT_FALSE(notes->toPlainText().contains("Black cherry")) << row;
        EXPECT_FALSE(details->toPlainText().contains("Springs Road")) << row;
      }
    }
  });
  // The import's own question, and no box after it.
  ASSERT_EQ(answerer->Asked().size(), asked + 1);
  EXPECT_EQ(answerer->Asked()[asked].text.rfind("This will add all wines in ", 0), 0u);
  EXPECT_EQ(log.find("Cannot Open"), std::string::npos);
  EXPECT_EQ(log.find("> Ref: RefInitData"), std::string::npos);
  EXPECT_NE(log.find("No wine guide is installed for France: its wines have no guide notes"),
            std::string::npos);
  EXPECT_EQ(Guide().sCountry, "USA");
  // The wines as they came: no region taken from another country's guide
  // (the American one's "USA CA Alder Springs").
  std::vector<std::string> regions;
  for (int n = 2; n <= 6; ++n) {
    TCellar wine;
    ASSERT_TRUE(IOCellarReadRecord({}, wine, n));
    regions.push_back(wine.Wine.Names.sRegion);
  }
  EXPECT_EQ(regions, (std::vector<std::string>{"", "", "Bourgogne", "", ""}));
}

}  // namespace
