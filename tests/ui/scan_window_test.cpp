#include "ui/scan_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/commands/file_dialog.h"
#include "core/commands/ini_startup.h"
#include "core/commands/page_entry.h"
#include "core/commands/scan_logic.h"
#include "core/commands/scan_queue.h"
#include "core/commands/scheduler.h"
#include "core/commands/search_engine.h"
#include "core/guide/country_list.h"
#include "core/guide/guide_load.h"
#include "core/guide/sample_guide_files.h"
#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/model/guide_interface.h"
#include "core/model/page_records.h"
#include "core/model/scan_prompts.h"
#include "core/storage/cellar_records.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/cellar_store.h"
#include "core/storage/cellar_test_fixture.h"
#include "core/storage/transaction_log.h"
#include "core/text/date_routines.h"
#include "core/text/vintage_code.h"
#include "platform/ansi_text.h"
#include "platform/app_clock.h"
#include "platform/atomic_file.h"
#include "support/test_support.h"
#include "ui/main_window.h"
#include "ui/main_window_fixture.h"
#include "ui/page_window_fixture.h"
#include "ui/scan_multi_dialog.h"
#include "ui/when_shown.h"

namespace {

constexpr const char *kAmberhill = "9399101000113";  // Amberhill Estate, the guide's first wine
constexpr int kTapvelQuestion = 15;
constexpr int kTapvelEndMessage = 14;

// The main window over a cellar and the shipped sample guide (its country
// list as shipped, the United States last); the scheduler is driven one tick
// at a time.
class ScanWindowTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    SetFixedAppClock(QDateTime(QDate(2025, 3, 5), QTime(10, 0)));
    IniInitDates();
    Ini().REF_DIR = Home() + "Ref/";
    Ini().IniInstallOK = true;
    Ini().inisCountry = "AUS";
    Ini().inisTagEnable = "DY";
    Ini().inisCellarHideZeroStock = "N";
    Ini().IniMaxVintages = 7;
    IniInitialiseIDLists();
    IniDefaultAddWineColumns();
    DefaultCellarColumns();
    guidetest::WriteShippedGuideAndCountries(Ini().REF_DIR);
    if (HasFatalFailure()) return;
    RefInitData("AUS");
    ASSERT_GT(GuideWineCount(), 0);
  }
  void TearDown() override {
    AtomicWriteInjectFailureAfter(-1);
    MainWindowTest::TearDown();
    SetAppClock({});
  }

  // The cellar saved and named as the one the window opens.
  void UseCellar(const std::vector<TCellar> &wines, const std::string &name = "Test Cellar.clr") {
    OpenNewCellar(wines, name);
    ASSERT_TRUE(IOCellarSave(true));
    Ini().inisActiveCellar = CellarPath(name);
  }
  // A saved cellar of other wines, closed again.
  void WriteOtherCellar(const std::string &name, const std::vector<TCellar> &wines) {
    OpenNewCellar(wines, name);
    ASSERT_TRUE(IOCellarSave(true));
    ASSERT_TRUE(IOCellarClose());
  }
  static TCellar Tagged(const std::string &winery, const std::string &tags, int stock) {
    TCellar wine = Wine(winery, "Reserve", "Shiraz", stock);
    wine.Data.sTags = tags;
    return wine;
  }

  // The main window as the program starts it; only the ticks a test gives run.
  TMainForm &Show() {
    TMainForm &f = MainWindowTest::Show();
    StartTestTicking();
    if (QTimer *timer = MainTimer("Timer1")) timer->stop();
    return f;
  }

  // Opens the window in the mode and runs the action while it is shown.
  static void Scan(int tagFlag, int addFlag, const std::function<void(TFormScan &)> &action) {
    bool shown = false;
    WhenShown<TFormScan>([&](TFormScan *scan) {
      shown = true;
      action(*scan);
    });
    ScanShowScanDialog(tagFlag, addFlag);
    EXPECT_TRUE(shown);
  }
  // A scanner types the code and presses Enter.
  static void Type(TFormScan &scan, const std::string &code) {
    QTest::keyClicks(scan.ScanBarcodeOrTagField, AnsiToQString(code));
    QTest::keyClick(scan.ScanBarcodeOrTagField, Qt::Key_Return);
  }
  static void Ticks(int n) {
    for (int i = 0; i < n; ++i) DoMainTimer1Timer();
  }
  // Ticks until the condition holds (at most a few seconds' worth).
  static bool TickUntil(const std::function<bool()> &done) {
    for (int i = 0; i < 60 && !done(); ++i) DoMainTimer1Timer();
    return done();
  }
  // The page displays the window's opening asked for have run.
  static void Settle() { Ticks(20); }
  static std::string TopLine() {
    const TStringList &log = ScanState().Log;
    return log.Empty() ? std::string() : log[0];
  }
  // The reminders of the take-out answered without a question.
  static void TakeOutsUnasked() {
    Ini().PromptFlags[kTapvelQuestion - 1] = 'y';
    Ini().PromptFlags[kTapvelEndMessage - 1] = 'n';
  }
  static TCellar StoredIn(const std::string &cellar, int n) {
    EXPECT_TRUE(IOCellarEnsureOpen(cellar));
    return Stored(n);
  }
  static std::string TransactionLog(const std::string &cellar) {
    return FileBytes(LogLogfileName(cellar));
  }
};

// ---- Add mode ----

// A typed barcode arms the poll; the look-up runs on the tick that brings
// it to 1, and shows the guide's wine on the Add Wine page.
TEST_F(ScanWindowTest, ATypedBarcodeIsLookedUpTwoTicksLater) {
  UseCellar({});
  Show();
  Scan(0, 1, [&](TFormScan &scan) {
    EXPECT_EQ(scan.windowTitle(), "Add Wines By Scanning the Barcode");
    EXPECT_EQ(Ini().IniMaxVintages, 1);
    Settle();
    QTest::keyClicks(scan.ScanBarcodeOrTagField, kAmberhill);
    EXPECT_EQ(Hub().CountdownScan, kScanPollTicks);
    Ticks(1);
    EXPECT_EQ(Hub().CountdownScan, 2);
    EXPECT_TRUE(PageRecords().AddWinePageRecord.Wine.Names.sWinery.empty());
    Ticks(1);
    EXPECT_EQ(PageRecords().AddWinePageRecord.Wine.Names.sWinery, "Amberhill Estate");
    EXPECT_EQ(Hub().CountdownScan, kScanPollTicks) << "armed again";
  });
  EXPECT_EQ(Ini().IniMaxVintages, 7);
  EXPECT_EQ(ScanForm(), nullptr);
}

// The add takes the typed vintage as four digits, at least one bottle and
// the typed price as price and value; a vintage after this year is refused.
TEST_F(ScanWindowTest, AnAddTakesTheTypedVintageBottlesAndPrice) {
  UseCellar({});
  Show();
  struct TCase {
    const char *Barcode;
    const char *Vintage;
    const char *Bottles;
    const char *Price;
    int Year;  // 0: refused
    int Stock;
    float Price2;
  };
  const TCase cases[] = {
      {kAmberhill, "05", "", "", 2005, 1, -1},
      {"9399101000120", "51", "0", "", 1951, 1, -1},
      {"9399101000137", "2026", "2", "", 0, 0, 0},
      {"9399102000112", "", "3", "12.50", -1, 3, 12.5F},
  };
  Scan(0, 1, [&](TFormScan &scan) {
    scan.ScanShowTagsRacks->setChecked(false);
    for (const TCase &c : cases) {
      SCOPED_TRACE(c.Barcode);
      const int count = IOCellarRecordCount();
      scan.ScanVintageField->setText(c.Vintage);
      scan.sScanBottles->setText(c.Bottles);
      scan.ScanPriceField->setText(c.Price);
      Type(scan, c.Barcode);
      EXPECT_TRUE(scan.ScanBarcodeOrTagField->text().isEmpty()) << "a processed scan clears";
      EXPECT_TRUE(scan.SpeedButtonUndo->isEnabled());
      if (c.Year == 0) {
        EXPECT_EQ(IOCellarRecordCount(), count);
        EXPECT_EQ(TopLine(), "*** You cannot add wines with a vintage later than this year ***");
        continue;
      }
      ASSERT_EQ(IOCellarRecordCount(), count + 1);
      EXPECT_EQ(TopLine().rfind("Add (" + std::to_string(c.Stock) + ") ", 0), 0U) << TopLine();
      const TCellar added = Stored(count + 1);
      if (c.Year > 0) EXPECT_EQ(CodeToYear(added.Wine.iVintage), c.Year);
      EXPECT_EQ(added.Data.nwStock, c.Stock);
      EXPECT_EQ(CellarGetField(added, xID2005Barcode, 0), c.Barcode);
      if (c.Price2 > 0) {
        EXPECT_FLOAT_EQ(added.Data.rPrice, c.Price2);
        EXPECT_FLOAT_EQ(added.Wine.rValue, c.Price2);
      }
    }
  });
}

// The Price box takes a comma for the decimal point as it takes a point,
// whatever the locale's separator and however few digits stand before it, as
// the wine pages' price boxes do: the added wine's price and value are the sum
// typed.
TEST_F(ScanWindowTest, APriceTypedWithEitherDecimalSeparatorIsAddedAsTyped) {
  UseCellar({});
  Show();
  const struct {
    const char *Barcode;
    const char *Price;
    float Sum;
  } cases[] = {{kAmberhill, "1,5", 1.5F},
               {"9399101000120", "9,5", 9.5F},
               {"9399101000137", "12,50", 12.5F},
               {"9399102000112", "0.5", 0.5F}};
  Scan(0, 1, [&](TFormScan &scan) {
    scan.ScanShowTagsRacks->setChecked(false);
    for (const auto &c : cases) {
      SCOPED_TRACE(c.Price);
      const int count = IOCellarRecordCount();
      scan.ScanPriceField->setText(c.Price);
      Type(scan, c.Barcode);
      ASSERT_EQ(IOCellarRecordCount(), count + 1);
      const TCellar added = Stored(count + 1);
      EXPECT_FLOAT_EQ(added.Data.rPrice, c.Sum);
      EXPECT_FLOAT_EQ(added.Wine.rValue, c.Sum);
    }
  });
}

// An error line and the blank line below it go at the next Enter.
TEST_F(ScanWindowTest, TheNextEnterRemovesAnErrorLine) {
  UseCellar({});
  Show();
  Scan(0, 1, [&](TFormScan &scan) {
    scan.ScanShowTagsRacks->setChecked(false);
    scan.ScanVintageField->setText("2030");
    Type(scan, kAmberhill);
    ASSERT_EQ(ScanState().Log.Count(), 2);
    EXPECT_EQ(ScanState().Log[1], "");
    Type(scan, kAmberhill);
    EXPECT_EQ(IOCellarRecordCount(), 1);
    EXPECT_EQ(ScanState().Log.Text().find("***"), std::string::npos);
  });
}

// A wine the cellar holds lends its notes, drinking dates and merit to the
// new record of the same wine. (The purchase date it lends is kept only where
// the Add Wine page shows that field, as for every add from that page.)
TEST_F(ScanWindowTest, AWineInTheCellarLendsItsNotesDatesAndMerit) {
  TCellar held = Wine("Amberhill Estate", "Quarry Road", "Shiraz", 2);
  TCellar guide = BlankRecord();
  ASSERT_GT(CellarFindBarcode({}, guide, kAmberhill), 0);
  held.Wine.Names = guide.Wine.Names;
  held.Wine.iVintage = guide.Wine.iVintage;
  held.Wine.bWineType = guide.Wine.bWineType;
  // Added as wines are: with the user fields' defaults (the bottle size).
  held.Data.asUserField = MainNewAddWineRecord().Data.asUserField;
  CellarSetField(held, xID2005UserNotes1, 0, "Opened for Ada");
  CellarSetField(held, xID2005DrinkBy, 0, "2031");
  CellarSetField(held, xID2005Merit, 0, "5");
  UseCellar({held});
  Show();
  Scan(0, 1, [&](TFormScan &scan) {
    answerer->Answer(mrNo);  // "... is already in your cellar": a record of its own
    Type(scan, kAmberhill);
  });
  ASSERT_EQ(IOCellarRecordCount(), 2);
  const TCellar added = Stored(2);
  EXPECT_EQ(CellarGetField(added, xID2005UserNotes1, 0), "Opened for Ada");
  EXPECT_EQ(CellarGetField(added, xID2005DrinkBy, 0), "2031");
  EXPECT_EQ(CellarGetField(added, xID2005Merit, 0), CellarGetField(Stored(1), xID2005Merit, 0));
}

// A barcode only the last country's list holds switches the guide and the
// Add Wine page's country; an unknown one is said plainly and adds nothing;
// a test scan adds nothing either.
TEST_F(ScanWindowTest, BarcodesOfOtherCountriesUnknownOnesAndTestScans) {
  UseCellar({});
  TMainForm &f = Show();
  Scan(0, 1, [&](TFormScan &scan) {
    scan.ScanShowTagsRacks->setChecked(false);
    Type(scan, "0899500000139");
    EXPECT_EQ(Ini().inisCountry, "USA");
    EXPECT_EQ(f.findChild<QComboBox *>("sAddWineCountry")->currentText(), "USA");
    EXPECT_EQ(scan.sScanCountryField->currentText(), "USA") << "the window follows the page";
    ASSERT_EQ(IOCellarRecordCount(), 1);
    EXPECT_EQ(Stored(1).Data.sCountryCode, "USA");

    scan.ScanShowTagsRacks->setChecked(true);
    Type(scan, "123");
    EXPECT_EQ(answerer->Last().text,
              "Bottle Barcode 123 not found\r\nManually add on the \"Add Wine to Cellar\" page");
    EXPECT_EQ(IOCellarRecordCount(), 1);
    EXPECT_EQ(TopLine(), "Bottle Barcode 123 not found");
    EXPECT_TRUE(scan.GroupBoxScanWineDescription->isEnabled());
    EXPECT_EQ(scan.ScanBarcodeOrTagField->text(), "123") << "the fields stay";

    scan.ScanBarcodeOrTagField->clear();
    QTest::mouseClick(scan.ScanTestScanOnly, Qt::LeftButton);
    Type(scan, kAmberhill);
    EXPECT_EQ(IOCellarRecordCount(), 1);
    EXPECT_EQ(TopLine().rfind("Barcode 9399101000113 - ", 0), 0U) << TopLine();
    EXPECT_NE(TopLine().find("Amberhill Estate"), std::string::npos);
    EXPECT_TRUE(scan.SpeedButtonUndo->isEnabled());
  });
}

// ---- Immediate take-out ----

// The tag's wine is the one that carries the tag itself (not a longer tag
// holding it) on a bottle in stock, of the typed vintage when one is typed.
TEST_F(ScanWindowTest, AnImmediateTakeOutTakesTheBottleOfTheTag) {
  TCellar empty = Tagged("Cedar", "55", 1);
  empty.Data.nwStock = 0;
  UseCellar({Tagged("Acme", "177,A5", 2), Tagged("Brook", "77,88", 2), empty});
  Show();
  Ini().inisSpeedBarcode = "Barcode";
  bool shown = false;
  WhenShown<TFormScan>([&](TFormScan *scan) {
    shown = true;
    EXPECT_EQ(scan->windowTitle(), "Tapvel Wines By Scanning the Tag");
    EXPECT_TRUE(scan->ScanDateTapveled->isEnabled());
    EXPECT_FALSE(scan->sScanBottles->isEnabled());
    for (const char *code : {"17", "55"}) {
      Type(*scan, code);
      EXPECT_EQ(TopLine(), std::string("Wine Tag Barcode ") + code + " - Not found");
      EXPECT_TRUE(scan->ScanBarcodeOrTagField->text().isEmpty());
      EXPECT_FALSE(scan->SpeedButtonUndo->isEnabled());
    }
    scan->ScanVintageField->setText("1999");
    Type(*scan, "88");
    EXPECT_EQ(TopLine(), "Wine Tag Barcode 88 - Not found");
    scan->ScanVintageField->clear();
    scan->ScanDateTapveled->setText("02 Mar 2025");
    Type(*scan, "077");
    ASSERT_GE(ScanState().Log.Count(), 2);
    // The status line the take-out left.
    EXPECT_NE(TopLine().find("Brook Reserve Shiraz"), std::string::npos) << TopLine();
    EXPECT_EQ(ScanState().Log[1], "");
    EXPECT_TRUE(scan->SpeedButtonUndo->isEnabled());
  });
  ScanTapvelWines();
  EXPECT_TRUE(shown);
  EXPECT_EQ(Stored(1).Data.nwStock, 2);
  const TCellar taken = Stored(2);
  EXPECT_EQ(taken.Data.nwStock, 1);
  EXPECT_EQ(Tags(taken), std::vector<std::string>{"88"});
  EXPECT_EQ(CellarGetField(taken, xIDDateTapveled, 0), "02 Mar 2025");
  EXPECT_EQ(Stored(3).Data.nwStock, 0);
  // The cellar file holds the take-out: a stop now would not bring it back.
  ForgetOpenCellar();
  ASSERT_TRUE(IOCellarEnsureOpen(CellarPath()));
  EXPECT_EQ(Tags(Stored(2)), std::vector<std::string>{"88"});
}

// Escape closes the window in every mode; "Speed Barcode" chooses the
// take-out's mode, a blank one becoming "Tag".
TEST_F(ScanWindowTest, EscapeClosesEveryModeAndSpeedBarcodeChoosesTheTakeOut) {
  UseCellar({});
  Show();
  for (const auto &[tag, add] : {std::pair{0, 1}, std::pair{0, 0}, std::pair{1, 0}}) {
    bool visibleAfter = true;
    Scan(tag, add, [&](TFormScan &scan) {
      QTest::keyClicks(scan.ScanBarcodeOrTagField, "12");
      QTest::keyClick(scan.ScanBarcodeOrTagField, Qt::Key_Escape);
      visibleAfter = scan.isVisible();
    });
    EXPECT_FALSE(visibleAfter) << tag << add;
    EXPECT_TRUE(ScanShowTagsAndRacks());
  }
  const std::pair<const char *, int> speeds[] = {{"", 1}, {"Tag", 1}, {"Barcode", 0}};
  for (const auto &[speed, tagFlag] : speeds) {
    Ini().inisSpeedBarcode = speed;
    int seen = -1;
    WhenShown<TFormScan>([&](TFormScan *) { seen = ScanState().TagFlag; });
    ScanTapvelWines();
    EXPECT_EQ(seen, tagFlag) << speed;
  }
  EXPECT_EQ(Ini().inisSpeedBarcode, "Barcode");
  Ini().inisSpeedBarcode.clear();
  WhenShown<TFormScan>([&](TFormScan *) {});
  ScanTapvelWines();
  EXPECT_EQ(Ini().inisSpeedBarcode, "Tag");
}

// ---- Queued tags ----

// Three tags typed quickly are queued; each tick takes one out with its
// confirmation, in the cellar file and its transaction log, and the bar
// moves 10, 20, 30 of 31, then hides. Tags compare without leading zeros and
// letter case.
TEST_F(ScanWindowTest, QueuedTagsAreTakenOutOneATick) {
  UseCellar({Tagged("Acme", "123,ABC", 2), Tagged("Brook", "77", 1)});
  Show();
  Scan(1, 0, [&](TFormScan &scan) {
    EXPECT_EQ(scan.windowTitle(), "Tapvel Wines By Scanning the Tag");
    EXPECT_FALSE(scan.ScanVintageField->isEnabled());
    for (const char *tag : {"0123", "abc", "77"}) Type(scan, tag);
    const TScanProgress &bar = ScanState().Progress;
    EXPECT_EQ(bar.Maximum, 31);
    EXPECT_TRUE(scan.ScanProgressBar->isVisibleTo(&scan));
    EXPECT_EQ(ScanQueue().Actions.size(), 3U);
    std::vector<int> positions;
    for (int line = 1; line <= 3; ++line) {
      answerer->Answer(mrOk);  // "Tapvel one bottle of ...?"
      answerer->Answer(mrOk);  // "One bottle of ... tapveled"
      ASSERT_TRUE(TickUntil([&] { return ScanQueue().ReadIndex == line; }));
      positions.push_back(bar.Position);
    }
    EXPECT_EQ(positions, (std::vector<int>{10, 20, 30}));
    EXPECT_FALSE(scan.ScanProgressBar->isVisibleTo(&scan));
    EXPECT_EQ(answerer->Asked()[answerer->Asked().size() - 2].text.rfind("Tapvel one bottle", 0),
              0U);
    EXPECT_NE(TopLine().find("Tag 77 Tapveled - "), std::string::npos) << TopLine();
    EXPECT_NE(ScanState().Log.Text().find("Tag abc Tapveled - "), std::string::npos);
  });
  // The cellar as its file holds it.
  ASSERT_TRUE(IOCellarClose());
  ASSERT_TRUE(IOCellarEnsureOpen(CellarPath()));
  EXPECT_EQ(Stored(1).Data.nwStock, 0);
  EXPECT_EQ(Stored(2).Data.nwStock, 0);
  const std::string log = TransactionLog(CellarPath());
  EXPECT_GE(std::count(log.begin(), log.end(), '\n'), 3) << log;
}

// A queued take-out is in the cellar file before its message says what
// happened, and the window's Undo takes it back whole: the wine's line as it
// was (its bottle with tag and place, its dates of another day, its log), no
// transaction line, "Tag Next" as it stands; the file follows.
TEST_F(ScanWindowTest, AQueuedTakeOutIsSavedBeforeItIsSaidAndUndoTakesItBack) {
  TCellar wine = Tagged("Acme", "A5,Q7X", 2);
  for (int b = 0; b < 2; ++b) {
    CellarSetField(wine, xIDRackName, b, "Cave");
    CellarSetField(wine, xIDRackColumn, b, std::to_string(b + 1));
    CellarSetField(wine, xIDRackRow, b, "1");
  }
  wine.Data.sDateLastAdded = "27 Nov 2024";
  wine.Data.sDateLastTapveled = "02 Dec 2024";
  wine.Data.sModified = "03 Dec 2024";
  IOCellarSetWineLog(wine, "27 Nov 2024 - 2 Bottles added\r\n");
  UseCellar({wine});
  LogOpenLogfile(CellarPath());
  const TCellar before = Stored(1);
  const std::string transactionsBefore = TransactionLog(CellarPath());
  Ini().inisTagNext = "1000500";
  Show();
  Scan(1, 0, [&](TFormScan &scan) {
    std::string fileWhenSaid;
    answerer->WhileShowing([&] {
      EXPECT_EQ(answerer->Last().text,
                "Tapvel one bottle of Acme Reserve Shiraz\r\n(Rack Cave, "
                "Column 2, Row 1, Tag Q7X)?");
      answerer->WhileShowing([&] { fileWhenSaid = FileBytes(CellarPath()); });
    });
    answerer->Answer(mrOk);  // the question: OK only
    answerer->Answer(mrOk);  // what happened
    Type(scan, "q7x");
    ASSERT_TRUE(TickUntil([] { return !ScanQueue().HasUnread(); }));
    ASSERT_EQ(answerer->Asked().size(), 2U);
    EXPECT_EQ(answerer->Asked()[0].buttons, mbOK);
    EXPECT_EQ(answerer->Last().text,
              "1 bottle of Acme Reserve Shiraz taken out\r\n(Rack Cave, Column 2, Row 1, Tag Q7X)");
    EXPECT_NE(fileWhenSaid.find("A5"), std::string::npos);
    EXPECT_EQ(fileWhenSaid.find("Q7X"), std::string::npos) << "the file held the bottle";
    EXPECT_EQ(TopLine(), "Tag q7x Tapveled - Acme Reserve Shiraz");
    EXPECT_EQ(Stored(1).Data.nwStock, 1);

    ASSERT_TRUE(scan.SpeedButtonUndo->isEnabled());
    QTest::mouseClick(scan.SpeedButtonUndo, Qt::LeftButton);
    EXPECT_FALSE(scan.SpeedButtonUndo->isEnabled());
    EXPECT_EQ(ScanState().Log.Text().find("Tapveled"), std::string::npos) << ScanState().Log.Text();
  });
  ForgetOpenCellar();
  ASSERT_TRUE(IOCellarEnsureOpen(CellarPath()));
  const TCellar after = Stored(1);
  EXPECT_EQ(Tags(after), (std::vector<std::string>{"A5", "Q7X"}));
  EXPECT_EQ(Spots(1), (std::vector<std::string>{"Cave/1/1", "Cave/2/1"}));
  EXPECT_EQ(IOCellarGetWineLog(after), IOCellarGetWineLog(before));
  // Every other field as it was: the undo is no new change of the wine.
  TCellar afterButLog = after;
  TCellar beforeButLog = before;
  IOCellarSetWineLog(afterButLog, "");
  IOCellarSetWineLog(beforeButLog, "");
  EXPECT_EQ(Columns(afterButLog), Columns(beforeButLog));
  LogCloseLogfile();
  EXPECT_EQ(TransactionLog(CellarPath()), transactionsBefore);
  EXPECT_EQ(Ini().inisTagNext, "1000500");
}

// Undo refused because the wine moved since its take-out (a command that
// moved it left undo on): the take-out stands, and so do its lines in the
// scan log; nothing is left to undo.
TEST_F(ScanWindowTest, ARefusedUndoKeepsTheTakeOutInTheScanLog) {
  UseCellar({Tagged("Acme", "A5,Q7X", 2), Tagged("Brook", "77", 1)});
  Show();
  Scan(1, 0, [&](TFormScan &scan) {
    answerer->Answer(mrOk);  // "Tapvel one bottle of ...?"
    answerer->Answer(mrOk);  // what happened
    Type(scan, "Q7X");
    ASSERT_TRUE(TickUntil([] { return !ScanQueue().HasUnread(); }));
    ASSERT_EQ(TopLine(), "Tag Q7X Tapveled - Acme Reserve Shiraz");
    const std::string logBefore = ScanState().Log.Text();
    IOCellarFlushDirtyRecord();
    CellarStore().Lines.Exchange(1, 2);

    answerer->Answer(mrOk);  // "... nothing was undone."
    ASSERT_TRUE(scan.SpeedButtonUndo->isEnabled());
    QTest::mouseClick(scan.SpeedButtonUndo, Qt::LeftButton);
    EXPECT_NE(answerer->Last().text.find("nothing was undone"), std::string::npos);
    EXPECT_EQ(ScanState().Log.Text(), logBefore);
    EXPECT_FALSE(scan.SpeedButtonUndo->isEnabled());
  });
  EXPECT_EQ(Stored(2).Data.nwStock, 1);
  EXPECT_EQ(Stored(1).Wine.Names.sWinery, "Brook");
}

// A tag of the second other cellar: that cellar is opened, the bottle taken
// out and saved there, the first cellar open again and the log says where
// the bottle came from. Switched off, only the open cellar is searched; a
// tag no cellar holds changes nothing.
TEST_F(ScanWindowTest, ATagOfAnotherCellarIsTakenOutThere) {
  WriteOtherCellar("Second.clr", {Tagged("Second Wines", "500", 1)});
  WriteOtherCellar("Third.clr", {Tagged("Third Wines", "900,901", 2)});
  UseCellar({Tagged("Home", "1,2", 2)});
  const std::string home = CellarPath();
  const std::string third = CellarPath("Third.clr");
  const std::string thirdBefore = FileBytes(third);
  ScanStoreMultiCellars(false, {"", CellarPath("Second.clr"), third, ""});
  TakeOutsUnasked();
  Show();
  Scan(1, 0, [&](TFormScan &scan) {
    Type(scan, "901");
    ASSERT_TRUE(TickUntil([] { return !ScanQueue().HasUnread(); }));
    EXPECT_EQ(TopLine(), "Tag 901 not found");
    EXPECT_EQ(FileBytes(third), thirdBefore);
    EXPECT_EQ(CellarStore().sCellarFileName, home);

    ScanStoreMultiCellars(true, ScanMultiCellars());
    Type(scan, "901");
    ASSERT_TRUE(TickUntil([] { return !ScanQueue().HasUnread(); }));
    EXPECT_EQ(CellarStore().sCellarFileName, home) << "the first cellar is open again";
    ASSERT_GE(ScanState().Log.Count(), 2);
    EXPECT_EQ(ScanState().Log[0], "Tag 901 Tapveled - Third Wines Reserve Shiraz")
        << ScanState().Log.Text();
    EXPECT_EQ(ScanState().Log[1], "  from the cellar Third");
    Type(scan, "4711");
    ASSERT_TRUE(TickUntil([] { return !ScanQueue().HasUnread(); }));
    EXPECT_EQ(TopLine(), "Tag 4711 not found");
  });
  // The immediate take-out looks there too.
  Scan(0, 0, [&](TFormScan &scan) {
    Type(scan, "900");
    ASSERT_GE(ScanState().Log.Count(), 2);
    EXPECT_NE(TopLine().find("Third Wines"), std::string::npos) << TopLine();
    EXPECT_EQ(ScanState().Log[1], "  from the cellar Third");
    EXPECT_EQ(CellarStore().sCellarFileName, home);
  });
  const TCellar taken = StoredIn(third, 1);
  EXPECT_EQ(taken.Data.nwStock, 0);
  EXPECT_TRUE(Tags(taken).empty());
  EXPECT_NE(TransactionLog(third).find("Third Wines"), std::string::npos);
  EXPECT_EQ(StoredIn(home, 1).Data.nwStock, 2);
}

// A save of the other cellar that fails is said, and the first cellar is
// open again all the same.
TEST_F(ScanWindowTest, AFailingSaveOfTheOtherCellarStillReopensTheFirst) {
  std::vector<TCellar> wines{Tagged("Third Wines", "900,901", 2)};
  for (int i = 0; i < 40; ++i)
    wines.push_back(Wine("Filler " + std::to_string(i), "Red", "Merlot"));
  WriteOtherCellar("Third.clr", wines);
  UseCellar({Tagged("Home", "1,2", 2)});
  const std::string third = CellarPath("Third.clr");
  const std::string thirdBefore = FileBytes(third);
  ScanStoreMultiCellars(true, {third, "", "", ""});
  TakeOutsUnasked();
  Show();
  Scan(1, 0, [&](TFormScan &scan) {
    Type(scan, "900");
    // Small files (the tag index, the home cellar's backup) are written; the
    // other cellar's file is not.
    AtomicWriteInjectFailureAfter(static_cast<long long>(thirdBefore.size() / 2));
    ASSERT_TRUE(TickUntil([] { return !ScanQueue().HasUnread(); }));
    AtomicWriteInjectFailureAfter(-1);
    EXPECT_EQ(CellarStore().sCellarFileName, CellarPath());
    EXPECT_NE(ScanState().Log.Text().find("could not be saved"), std::string::npos)
        << ScanState().Log.Text();
  });
  EXPECT_EQ(FileBytes(third), thirdBefore);
}

// "Multiple Cellars" shows the other cellars' settings: OK stores what the
// dialog shows, its browse buttons take a cellar file that exists, Cancel
// stores nothing.
TEST_F(ScanWindowTest, TheMultipleCellarsDialogStoresItsSettingsOnOk) {
  WriteOtherCellar("Second.clr", {Tagged("Second Wines", "500", 1)});
  UseCellar({});
  ScanStoreMultiCellars(false, {"/old/One.clr", "", "", ""});
  Show();
  std::vector<TFileDialogRequest> asked;
  FileDialogHooks().Answer = [&](const TFileDialogRequest &request) -> TFileDialogAnswer {
    asked.push_back(request);
    return asked.size() == 1 ? CellarPath("Second.clr") : CellarPath("Missing.clr");
  };
  Scan(1, 0, [&](TFormScan &scan) {
    EXPECT_TRUE(scan.ButtonMultiCellars->isEnabled());
    WhenShown<TScanMultiDialog>([&](TScanMultiDialog *dialog) {
      EXPECT_FALSE(dialog->ChkMultiEnabled->isChecked());
      EXPECT_EQ(dialog->sMultiCellar[0]->text(), "/old/One.clr");
      dialog->ChkMultiEnabled->setChecked(true);
      QTest::mouseClick(dialog->MultiBrowse[2], Qt::LeftButton);
      QTest::mouseClick(dialog->MultiBrowse[3], Qt::LeftButton);  // a file that is not there
      dialog->sMultiCellar[0]->clear();
      QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
    });
    QTest::mouseClick(scan.ButtonMultiCellars, Qt::LeftButton);
    EXPECT_TRUE(ScanMultiCellarEnabled());
    const std::array<std::string, kScanMultiCellarCount> chosen = {"", "", CellarPath("Second.clr"),
                                                                   ""};
    EXPECT_EQ(ScanMultiCellars(), chosen);
    WhenShown<TScanMultiDialog>([&](TScanMultiDialog *dialog) {
      dialog->ChkMultiEnabled->setChecked(false);
      QTest::mouseClick(dialog->CancelBtn, Qt::LeftButton);
    });
    QTest::mouseClick(scan.ButtonMultiCellars, Qt::LeftButton);
    EXPECT_TRUE(ScanMultiCellarEnabled());
  });
  ASSERT_EQ(asked.size(), 2U);
  EXPECT_EQ(asked[0].Title, "Search wines from Cellar ...");
  EXPECT_EQ(asked[0].Filter, "Cellar (*.clr)|*.clr");
  EXPECT_EQ(asked[0].DefaultExt, "clr");
}

// Lines not yet taken stay queued when the window closes, and the next
// opening takes them; after another window came and went the next scan is
// handled.
TEST_F(ScanWindowTest, UnreadTagsSurviveTheWindowAndScansGoOnAfterAnotherWindow) {
  UseCellar({Tagged("Acme", "11,12,13", 3)});
  TakeOutsUnasked();
  Show();
  Scan(1, 0, [&](TFormScan &scan) {
    Type(scan, "11");
    Type(scan, "12");
  });
  EXPECT_EQ(ScanQueue().Actions.size(), 2U);
  EXPECT_EQ(Stored(1).Data.nwStock, 3);
  Scan(1, 0, [&](TFormScan &scan) {
    ASSERT_TRUE(TickUntil([] { return !ScanQueue().HasUnread(); }));
    EXPECT_EQ(Stored(1).Data.nwStock, 1);
    EXPECT_FALSE(ScanQueue().HasUnread());
    QDialog other(&scan);
    other.show();
    other.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&other, kConditionWaitMs));
    other.close();
    scan.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&scan, kConditionWaitMs));
    Type(scan, "13");
    EXPECT_EQ(ScanQueue().Actions.size(), 1U) << "the read lines went first";
    ASSERT_TRUE(TickUntil([] { return !ScanQueue().HasUnread(); }));
    EXPECT_EQ(Stored(1).Data.nwStock, 0);
  });
}

}  // namespace
