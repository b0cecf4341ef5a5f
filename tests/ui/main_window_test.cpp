#include "ui/main_window.h"
#include "ui/grid_view_widget.h"

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>
#include <algorithm>
#include <vector>

#include "core/commands/cellar_restore_export.h"
#include "core/commands/ini_startup.h"
#include "core/commands/main_form.h"
#include "core/commands/scheduler.h"
#include "core/commands/startup_window.h"
#include "core/guide/country_switch.h"
#include "core/model/page_records.h"
#include "core/settings/ini_config.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/cellar_test_fixture.h"
#include "core/storage/list_cellar.h"
#include "core/text/message_boxes.h"
#include "core/text/message_driver.h"
#include "core/text/vintage_code.h"
#include "platform/atomic_file.h"
#include "support/test_support.h"
#include "ui/grid_view_widget.h"
#include "ui/main_window_commands.h"
#include "ui/main_window_fixture.h"
#include "ui/memo_helpers.h"
#include "ui/page_display.h"
#include "ui/page_fields.h"
#include "ui/program_boxes.h"
#include "ui/rules_dialog.h"
#include "ui/scan_window.h"
#include "ui/when_shown.h"
#include "ui/window_side.h"

namespace {

TEST_F(MainWindowTest, MenusTabsAndShortcutsAreTheWindowsOwn) {
  TMainForm &f = Show();
  QStringList menus;
  for (QAction *a : f.menuBar()->actions()) menus << a->text();
  EXPECT_EQ(menus, (QStringList{"&Cellar", "&View", "R&ules", "&Sort", "&Tools", "&Help"}));
  QStringList tabs;
  for (int i = 0; i < f.WinePages->count(); ++i) tabs << f.WinePages->tabText(i);
  EXPECT_EQ(tabs, (QStringList{"Search for a Wine", "The Cellar is Closed", "Add Wine",
                               "Winery Website", "Web Search"}));
  // Ctrl+N, O, S, P and T and no other command shortcut.
  QStringList keys;
  for (QAction *a : f.findChildren<QAction *>())
    if (!a->shortcut().isEmpty()) keys << a->objectName() + "=" + a->shortcut().toString();
  keys.sort();
  EXPECT_EQ(keys, (QStringList{"FileNewItem=Ctrl+N", "FileOpenItem=Ctrl+O", "FilePrintItem=Ctrl+P",
                               "PrintBlankTags1=Ctrl+T", "SaveCellar1=Ctrl+S"}));
  EXPECT_EQ(f.Action("FileExitItem")->text(), "E&xit");
  EXPECT_EQ(f.Menu("MenuSort")->actions().size(), 19);
  // A separator is a plain line, without text to show.
  for (QAction *a : f.findChildren<QAction *>())
    if (a->isSeparator()) EXPECT_EQ(a->text(), "") << a->objectName().toStdString();
}

// The engine box lists the user's engines and the custom one; an engine no
// longer listed gives way to the first, and none is built in.
TEST_F(MainWindowTest, TheEngineBoxListsTheUsersEnginesOnly) {
  Ini().inisMainSearchWWWList =
      TStringList{"Alpha,https://a.example/?q=", "Beta,https://b.example/"};
  Ini().inisCustomSearchName = "Mine";
  Ini().inisCustomSearchURL = "https://m.example/";
  Ini().inisWwwSearch = "Gone";
  TMainForm &f = Show();
  QStringList engines;
  for (int i = 0; i < f.SearchWWWCombo->count(); ++i) engines << f.SearchWWWCombo->itemText(i);
  EXPECT_EQ(engines, (QStringList{"Alpha", "Beta", "Mine"}));
  EXPECT_EQ(f.SearchWWWCombo->currentText(), "Alpha");
  EXPECT_EQ(Ini().inisWwwSearch, "Alpha");
}

TEST_F(MainWindowTest, EveryLoggingRuleOfTheEventTable) {
  TMainForm &f = Show();
  // Plain: the sender's name and the handler's; two controls, one handler.
  std::string log = EventsOf([&] {
    // Each opens the rules dialog, closed as soon as it shows.
    WhenShown<TRuleDialog>([](TRuleDialog *) {});
    f.Action("RuleBtn")->trigger();
    WhenShown<TRuleDialog>([](TRuleDialog *) {});
    f.Action("MenuRules")->trigger();
  });
  // The window has the keyboard again, as a click on it would give it.
  f.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f, kConditionWaitMs));
  EXPECT_NE(log.find("== EVENT: RuleBtn MenuRulesClick"), std::string::npos);
  EXPECT_NE(log.find("== EVENT: MenuRules MenuRulesClick"), std::string::npos);
  // Raised by a command without a sender.
  log = EventsOf([] { RestoreExportHooks().fileNew(); });
  EXPECT_NE(log.find("== EVENT: NoSender FileNew"), std::string::npos);
  // Two lines for one action, both naming the menu item.
  log = EventsOf([&] { f.Action("AddedtoCellarGraph1")->trigger(); });
  EXPECT_NE(log.find("== EVENT: AddedtoCellarGraph1 AddedtoCellarGraph1Click"), std::string::npos);
  EXPECT_NE(log.find("== EVENT: AddedtoCellarGraph1 SpeedButtonAddedClick"), std::string::npos);
  // A text of its own in place of the event line.
  log = EventsOf([&] { f.resize(f.width() + 10, f.height()); });
  EXPECT_NE(log.find("FormResize ->"), std::string::npos);
  EXPECT_NE(log.find("FormResize <-"), std::string::npos);
  log = EventsOf([&] { f.Action("Transfer1bottleto1")->trigger(); });
  EXPECT_NE(log.find("Transfer1Bottleto1Click"), std::string::npos);
  EXPECT_EQ(log.find("== EVENT"), std::string::npos);
  // Silent: mouse moves and the wheel log nothing.
  log = EventsOf([&] {
    QTest::mouseMove(f.WinePages, QPoint(20, 20));
    QWheelEvent wheel(QPointF(20, 20), f.mapToGlobal(QPointF(20, 20)), {}, QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(f.StringGridCellarWines->viewport(), &wheel);
  });
  EXPECT_EQ(log.find("== EVENT"), std::string::npos);
  // The wheel over the window itself goes to the wheel handler, silently too.
  log = EventsOf([&] {
    QWheelEvent wheel(QPointF(2, 2), f.mapToGlobal(QPointF(2, 2)), {}, QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&f, &wheel);
  });
  EXPECT_EQ(log.find("== EVENT"), std::string::npos);
  // The Add Wine country box and the Cellar tag box: each event its own line.
  f.WinePages->setCurrentIndex(2);
  auto *country = f.findChild<QComboBox *>("sAddWineCountry");
  auto *tag = f.findChild<QComboBox *>("sCellarTag");
  ASSERT_TRUE(country != nullptr && tag != nullptr);
  log = EventsOf([&] {
    country->setFocus();
    QTest::keyClick(country, Qt::Key_F);
    country->clearFocus();
  });
  for (const char *line : {"== EVENT: sAddWineCountry sAddWineCountryKeyPress",
                           "== EVENT: sAddWineCountry sAddWineCountryChange",
                           "== EVENT: sAddWineCountry sAddWineCountryExit"})
    EXPECT_NE(log.find(line), std::string::npos) << line;
  f.WinePages->setCurrentIndex(1);
  log = EventsOf([&] {
    tag->setFocus();
    QTest::keyClick(tag, Qt::Key_7);
    tag->clearFocus();
  });
  for (const char *line :
       {"== EVENT: sCellarTag sCellarTagKeyPress", "== EVENT: sCellarTag sCellarTagChange",
        "== EVENT: sCellarTag sCellarTagExit"})
    EXPECT_NE(log.find(line), std::string::npos) << line;
  // Leaving a quantity, a year or the winery details.
  const struct {
    int Page;
    const char *Field;
  } exits[] = {{1, "sCellarTotal"},
               {2, "sAddWineBottles"},
               {2, "sAddWineBestAt"},
               {2, "AddWineWineryDetails"}};
  for (const auto &[page, name] : exits) {
    f.WinePages->setCurrentIndex(page);
    QWidget *field = f.findChild<QWidget *>(name);
    ASSERT_NE(field, nullptr) << name;
    log = EventsOf([&] {
      field->setFocus();
      field->clearFocus();
    });
    const std::string line = std::string("== EVENT: ") + name + " " + name + "Exit";
    EXPECT_NE(log.find(line), std::string::npos) << line;
  }
  // A key in a Cellar memo, a click on a scanning image: the scanning window.
  f.WinePages->setCurrentIndex(1);
  bool scanning = false;
  WhenShown<TFormScan>([&](TFormScan *) { scanning = true; });
  log = EventsOf([&] {
    QTest::keyClick(f.findChild<QWidget *>("sCellarNotes1"), Qt::Key_A);
    QTest::mouseClick(f.findChild<QWidget *>("CellarBarcodeButton"), Qt::LeftButton);
  });
  EXPECT_NE(log.find("== EVENT: sCellarNotes1 sCellarNotesKeyDown"), std::string::npos);
  EXPECT_NE(log.find("== EVENT: CellarBarcodeButton Image2Click"), std::string::npos);
  EXPECT_TRUE(scanning);
}

TEST_F(MainWindowTest, CreationRestoresNotesTabsAndShowsTheProgramPicture) {
  Ini().IMG_DIR = Home() + "Images/";
  QDir().mkpath(QString::fromStdString(Ini().IMG_DIR));
  QImage picture(8, 8, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(QString::fromStdString(Ini().IMG_DIR + "AboutTapvel.png")));
  Ini().IniCellarNotesPageIndex = 3;
  Ini().IniRefNotesPageIndex = 2;
  Ini().inisCountry = "FRA";
  TMainForm &f = Show();
  const std::string country = IniCountryCodeToName("FRA");
  ASSERT_FALSE(country.empty());
  EXPECT_EQ(f.findChild<QComboBox *>("sAddWineCountry")->currentText().toStdString(), country);
  EXPECT_EQ(f.findChild<QTabWidget *>("CellarNotesPages")->currentIndex(), 3);
  EXPECT_EQ(f.findChild<QTabWidget *>("AddWineNotesPages")->currentIndex(), 2);
  EXPECT_FALSE(f.findChild<QLabel *>("MainProgramIcon")->pixmap().isNull());
  EXPECT_FALSE(f.windowIcon().isNull());
  form.reset();
  // A damaged picture and an index beyond the tabs: no picture, the first tab.
  ASSERT_TRUE(AtomicWriteFile(Ini().IMG_DIR + "AboutTapvel.png", "not a picture"));
  Ini().IniCellarNotesPageIndex = 40;
  TMainForm &again = Show();
  EXPECT_EQ(again.findChild<QTabWidget *>("CellarNotesPages")->currentIndex(), 0);
  EXPECT_TRUE(again.findChild<QLabel *>("MainProgramIcon")->pixmap().isNull());
}

TEST_F(MainWindowTest, KeysInAFieldRestartTheDisplayOnDownAndUp) {
  TMainForm &f = Show();
  f.WinePages->setCurrentIndex(1);
  QWidget *vintage = f.findChild<QWidget *>("sCellarVintage");
  ASSERT_NE(vintage, nullptr);
  const std::string log = EventsOf([&] { QTest::keyClick(vintage, Qt::Key_5); });
  const std::string line = "== EVENT: sCellarVintage MainDefaultKeyUpRestartDisplay";
  size_t lines = 0;
  for (size_t p = log.find(line); p != std::string::npos; p = log.find(line, p + 1)) ++lines;
  EXPECT_EQ(lines, 2u);
}

TEST_F(MainWindowTest, FirstActivationOpensTheCellarNamedOnTheCommandLine) {
  OpenNewCellar({Wine("Penfolds", "Bin 389", "Cabernet Shiraz")}, "Start.clr");
  IOCellarClose();
  TMainForm &f = Show({CellarPath("Start.clr")});
  EXPECT_TRUE(f.FirstStartDone());
  EXPECT_TRUE(CellarStore().IsOpen);
  EXPECT_EQ(f.WinePages->tabText(1), "Start");
}

TEST_F(MainWindowTest, AFailedSaveKeepsTheWindowAndTheCellarOpen) {
  TMainForm &f = Show();
  OpenNewCellar({Wine("Penfolds", "Bin 389", "Cabernet Shiraz")});
  Ini().inisActiveCellar = CellarPath();
  IOCellarSave(true);
  AddWine(Wine("Henschke", "Hill of Grace", "Shiraz", 2));
  AtomicWriteInjectFailureAfter(100);
  EXPECT_FALSE(f.close());
  AtomicWriteInjectFailureAfter(-1);
  EXPECT_TRUE(f.isVisible());
  EXPECT_TRUE(CellarStore().IsOpen);
  EXPECT_TRUE(CellarStore().IsChanged);
  EXPECT_FALSE(Hub().MainFormClosed);
  EXPECT_NE(answerer->Last().text.find("could not be saved"), std::string::npos);
  // Once the folder takes the file again the close goes ahead.
  EXPECT_TRUE(f.close());
  EXPECT_FALSE(CellarStore().IsOpen);
}

TEST_F(MainWindowTest, ACloseDuringAWriteIsRefusedEveryTimeAndTheMarkerStays) {
  TMainForm &f = Show();
  Hub().TagWizardWriting = true;
  EXPECT_FALSE(f.close());
  EXPECT_FALSE(f.close());
  EXPECT_TRUE(Hub().TagWizardWriting);
  EXPECT_NE(answerer->Last().text.find("Your cellar is currently being saved"), std::string::npos);
  Hub().TagWizardWriting = false;
  Hub().MainWineryDisplayRunning = true;
  EXPECT_FALSE(f.close());
  EXPECT_TRUE(Hub().MainWineryDisplayRunning);
  Hub().MainWineryDisplayRunning = false;
  // A save or sort the close came in under cannot end before the close
  // returns: the close is refused at once, not after waiting for it.
  CellarSaveOrSortSemaphoreAcquire(0);
  const size_t before = RunLog().size();
  EXPECT_FALSE(f.close());
  EXPECT_NE(RunLog().substr(before).find("Close Query refused: a write is running"),
            std::string::npos);
  CellarSaveOrSortSemaphoreRelease();
  // Nor is a cellar closed while it is being opened: its check lets the
  // window's events (a close among them) run before the cellar is whole.
  OpenNewCellar({Wine("Acme", "Walk", "Shiraz", 3)});
  CellarStore().IsOpening = true;
  EXPECT_FALSE(f.close());
  EXPECT_TRUE(CellarStore().IsOpen);
  CellarStore().IsOpening = false;
  EXPECT_TRUE(f.close());
  EXPECT_FALSE(CellarStore().IsOpen);
}

TEST_F(MainWindowTest, TheSchedulerFinishesTheStartUpAndCloseStopsItsTimers) {
  Ini().REF_DIR = Home() + "Ref/";
  Ini().sIniCountryListFile = Ini().REF_DIR + "Country.txt";
  QDir().mkpath(QString::fromStdString(Ini().REF_DIR));
  WriteBytes(Ini().sIniCountryListFile, "USA,US,USA,1\r\n");
  WriteBytes(Ini().REF_DIR + "startup.htm",
             FileBytes(testsupport::TestDataPath("../../data/Ref/startup.htm")));
  Ini().inisCountries.Add("Australia");
  StartupInstallWidget();
  StartupShow();
  TMainForm &f = Show();
  // Creation armed the start-up and the first activation let the timers work.
  for (const char *name : {"Timer1", "Timer1Sec", "Timer0p5Sec", "TimerConfirm"}) {
    ASSERT_NE(MainTimer(name), nullptr) << name;
    EXPECT_TRUE(MainTimer(name)->isActive()) << name;
  }
  EXPECT_TRUE(Hub().MainSchedulerAllowed);
  EXPECT_TRUE(StartupIsShown());
  // The background load runs by the 4th working tick, whatever the real timer did meanwhile.
  MainSchedulerArm();
  for (int tick = 0; tick < 4; ++tick) DoMainTimer1Timer();
  EXPECT_TRUE(Scheduler().BgndLoadDone);
  EXPECT_FALSE(StartupIsShown());
  auto *country = f.findChild<QComboBox *>("sAddWineCountry");
  ASSERT_NE(country, nullptr);
  EXPECT_EQ(country->findText("Australia"), 0);
  EXPECT_EQ(f.findChild<QComboBox *>("sFieldCellarCountry")->itemText(1), "Australia");
  // Four ticks later both browser tabs show their start page.
  for (int tick = 0; tick < 5; ++tick) DoMainTimer1Timer();
  for (const char *name : {"WineryBrowser", "SearchBrowser"}) {
    auto *browser = f.findChild<QTextBrowser *>(name);
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->source().isLocalFile()) << name;
  }
  EXPECT_NE(f.findChild<QTextBrowser *>("WineryBrowser")->toPlainText(),
            f.findChild<QTextBrowser *>("SearchBrowser")->toPlainText());
  EXPECT_TRUE(f.close());
  EXPECT_TRUE(Hub().MainClosing);
  EXPECT_FALSE(Hub().MainSchedulerAllowed);
  for (const char *name : {"Timer1", "Timer1Sec", "Timer0p5Sec", "TimerConfirm"})
    EXPECT_FALSE(MainTimer(name)->isActive()) << name;
  StartupWindowHooks() = TStartupWindowHooks{};
}

TEST_F(MainWindowTest, MenuItemsOpenTheirDialogs) {
  TMainForm &f = Show();
  const struct {
    const char *item;
    const char *dialog;
    bool underCommandCounter;
  } cases[] = {{"Preferences1", "PrefDialog", true},
               {"FoodMatch1", "fMatchFood", true},
               {"HelpAboutItem", "AboutBox", false}};
  for (const auto &c : cases) {
    QString shown;
    int commandHeld = -1;
    WhenShown<QDialog>([&](QDialog *dialog) {
      shown = dialog->objectName();
      commandHeld = Hub().MainBusyCommand;
    });
    f.Action(c.item)->trigger();
    EXPECT_EQ(shown, c.dialog) << c.item;
    EXPECT_EQ(commandHeld > 0, c.underCommandCounter) << c.item;
    EXPECT_EQ(Hub().MainBusyCommand, 0) << c.item;
  }
}

TEST_F(MainWindowTest, ANoteOpensTheClickedLinkAndARightClickItsPopup) {
  InstallWindow(&WidgetWindow());
  QTextBrowser desktop;
  QDesktopServices::setUrlHandler("http", &desktop, "setSource");
  TMainForm &f = Show();
  f.ShowPage(1);
  auto *memo = f.findChild<QTextEdit *>("CellarWineryDetailsMemo");
  ASSERT_NE(memo, nullptr);
  MemoLoadWithLinks("Visit www.acme.com today", memo);
  const auto pointAt = [memo](int position) {
    QTextCursor cursor(memo->document());
    cursor.setPosition(position);
    return memo->cursorRect(cursor).center();
  };
  QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, pointAt(1));
  EXPECT_TRUE(desktop.source().isEmpty());
  const std::string log =
      EventsOf([&] { QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, pointAt(9)); });
  EXPECT_EQ(desktop.source().toString(), "http://www.acme.com");
  EXPECT_NE(log.find("== EVENT: CellarWineryDetailsMemo RichEditMouseDownEvent"),
            std::string::npos);
  QTest::mouseClick(memo->viewport(), Qt::RightButton, {}, pointAt(1));
  EXPECT_TRUE(f.Menu("PopupMenuRichEdit")->isVisible());
  EXPECT_EQ(f.RichEditTarget(), memo);
  f.Menu("PopupMenuRichEdit")->close();
  QDesktopServices::unsetUrlHandler("http");
  EXPECT_EQ(Hub().MainBusyCommand, 0);
}

TEST_F(MainWindowTest, SelectedCellarRowsGiveTheirRecordsInRowOrder) {
  TMainForm &f = Show();
  TGridViewWidget *grid = f.StringGridCellarWines;
  grid->setRowCount(4);
  grid->setColCount(1);
  auto &map = CellarDisplayState().RowRecordMap;
  map[1] = 5;
  map[2] = 0;  // a heading or totals row shows no wine
  map[3] = 7;
  grid->setSelectionMode(QAbstractItemView::MultiSelection);
  for (int row : {3, 1, 2}) grid->selectRow(row);
  EXPECT_EQ(MainSelectedCellarRecords(), (std::vector<int>{5, 7}));
  grid->clearSelection();
  EXPECT_TRUE(MainSelectedCellarRecords().empty());
}

TEST_F(MainWindowTest, DetailLayoutFollowsTheWindowWidth) {
  TMainForm &f = Show();
  f.resize(1023, 700);
  f.MainBgndResize();
  ASSERT_EQ(f.width(), 1023);
  const int narrow = f.NotesPagesWidth();
  f.resize(1024, 700);
  f.MainBgndResize();
  ASSERT_EQ(f.width(), 1024);
  EXPECT_NE(f.NotesPagesWidth(), narrow);
}

}  // namespace

namespace {

TEST_F(MainWindowTest, ADropLinksTheLastLocalFileAndIgnoresAddresses) {
  TMainForm &f = Show();
  const std::string png = Home() + "label.png";
  ASSERT_TRUE(AtomicWriteFile(png, "picture"));
  Ini().IniPage = 1;
  std::string log = EventsOf([&] { f.MainDropFiles({QUrl("https://example.com/label.png")}); });
  EXPECT_EQ(log.find("MainDropImageOnCellarWine"), std::string::npos);
  log = EventsOf([&] {
    f.MainDropFiles({QUrl::fromLocalFile(QString::fromStdString(Home() + "other.png")),
                     QUrl::fromLocalFile(QString::fromStdString(png)),
                     QUrl("https://example.com/label.png")});
  });
  EXPECT_NE(log.find("MainDropImageOnCellarWine " + png), std::string::npos);
}

}  // namespace

namespace {

// Closing the window with an edit of the shown wine keeps the edit, as
// closing the cellar does.
TEST_F(MainWindowTest, ClosingTheWindowSavesAnEditOfTheShownWine) {
  DefaultOptionalFields();  // slot 0: "User Field 1", the location
  OpenNewCellar({Wine("Acme", "Walk", "Shiraz", 3)}, "Start.clr");
  IOCellarClose();
  TMainForm &f = Show({CellarPath("Start.clr")});
  f.ShowPage(1);
  MainDisplayCellarWine(1);
  PutCellarPage(1);
  QTest::keyClicks(SlotBox(0), "Garage");
  ASSERT_EQ(Hub().CellarPageState, 2);
  EXPECT_TRUE(f.close());
  EXPECT_NE(FileBytes(CellarPath("Start.clr")).find(",Garage,"), std::string::npos);
}

// A start file that is no cellar: the user is told why, the file is left as
// it was, and the cellar of the last run stays the one the next start opens.
TEST_F(MainWindowTest, AStartFileThatIsNoCellarIsRefusedAndTheLastCellarKept) {
  OpenNewCellar({Wine("Acme", "Walk", "Shiraz", 3)}, "Good.clr");
  IOCellarClose();
  const struct {
    const char *Name;
    std::string Bytes;
    const char *Said;
  } cases[] = {
      {"notes.clr", "A shopping list\r\nbread, wine\r\n", "Cellar file format incorrect"},
      {"empty.clr", "", "empty.clr"},
      {"noise.clr", std::string("\x9c\x01\xff\x00\x7f", 5), "Cellar file format incorrect"},
      {"notes.txt", "A shopping list\r\n", "It is not a cellar file"},
  };
  for (const auto &c : cases) {
    Ini().inisCellar = CellarPath("Good.clr");
    const std::string bad = CellarPath(c.Name);
    WriteBytes(bad, c.Bytes);
    answerer->Answer(mrOk);
    Show({bad});
    ASSERT_FALSE(answerer->Asked().empty()) << c.Name;
    EXPECT_NE(answerer->Last().text.find(c.Said), std::string::npos)
        << c.Name << ": " << answerer->Last().text;
    EXPECT_EQ(FileBytes(bad), c.Bytes) << c.Name;
    const QString base = QFileInfo(c.Name).completeBaseName();
    for (const QString &file : QDir(QString::fromStdString(CellarPath(""))).entryList(QDir::Files))
      EXPECT_FALSE(file.endsWith(".lok") && file.startsWith(base, Qt::CaseInsensitive))
          << c.Name << ": " << file.toStdString();
    EXPECT_EQ(Ini().inisCellar, CellarPath("Good.clr")) << c.Name;
    form.reset();
    IOCellarClose();
  }
}

// The Reopen menu lists the recent cellars from the start.
TEST_F(MainWindowTest, TheReopenMenuListsTheRecentCellarsFromTheStart) {
  Ini().inisRecentFileList = TStringList{"/cellars/First.clr", "/cellars/Second.clr"};
  TMainForm &f = Show();
  EXPECT_TRUE(f.Action("ReopenMenu0")->isVisible());
  EXPECT_EQ(f.Action("ReopenMenu0")->text(), "&0 /cellars/First.clr");
  EXPECT_EQ(f.Action("ReopenMenu1")->text(), "&1 /cellars/Second.clr");
  EXPECT_FALSE(f.Action("ReopenMenu2")->isVisible());
}

// Once the window runs, a command's message is shown in a message box, not
// only on the status line.
TEST_F(MainWindowTest, AMessageIsShownOnceTheWindowRuns) {
  Hub().MainRunningFlag = false;
  TMainForm &f = Show();
  EXPECT_TRUE(Hub().MainRunningFlag);
  const size_t before = answerer->Asked().size();
  f.Action("ShowAllOptionalPrompts1")->trigger();
  ASSERT_EQ(answerer->Asked().size(), before + 1);
  EXPECT_EQ(answerer->Last().text, MessageText(1));  // the reminders are shown again
}

// Boxes that nobody answers, as a quick hand raises them on the Cellar page: a
// year no wine keeps typed in the Vintage box, then at once Alt+V and C (View
// > Cellar). The menu bar, its menu and the box that says the page is shown
// already only borrow the keyboard: the Vintage box is not left, and its year
// is not refused meanwhile. Left by Tab, it refuses the year, and a message
// raised while that box is up waits for it. Each box closes itself; the window
// goes on, and the box and the wine keep the wine's year.
TEST_F(MainWindowTest, UnansweredBoxesCloseThemselvesAndTheWindowGoesOn) {
  TCellar wine = Wine("Acme", "Walk", "Shiraz", 3);
  wine.Wine.iVintage = wine.Wine.iVintageCopy = static_cast<int8_t>(YearTextToCode("2022"));
  OpenNewCellar({wine}, "Start.clr");
  IOCellarClose();
  TMainForm &f = Show({CellarPath("Start.clr")});
  f.ShowPage(kCellarPage);
  MainDisplayCellarWine(1);
  PutCellarPage(1);
  auto *vintage = f.findChild<QLineEdit *>("sCellarVintage");
  ASSERT_NE(vintage, nullptr);
  ASSERT_EQ(vintage->text(), "2022");
  vintage->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([vintage] { return vintage->hasFocus(); }, kConditionWaitMs));
  vintage->selectAll();
  QTest::keyClicks(vintage, "1800");
  // The program's own boxes, as it runs them, with a short watchdog.
  UseProgramBoxes(answerer, 300);
  const auto allClosed = [] {
    return QApplication::activeModalWidget() == nullptr && !Confirm().FormOpen() &&
           Confirm().PendingMessage().empty();
  };

  // The hand goes on whatever loop runs: C as soon as the View menu is open.
  // Each box is noted as it comes up and left to close itself. (A timer
  // does not fire again while its own call runs.)
  QTimer hand;
  QObject::connect(&hand, &QTimer::timeout, [&hand] {
    if (QWidget *menu = QApplication::activePopupWidget()) {
      hand.stop();
      QTest::keyClick(menu, Qt::Key_C);
    }
  });
  TBoxesSeen seen;
  hand.start(5);
  QTest::keyClick(vintage, Qt::Key_V, Qt::AltModifier);
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return !seen.Texts().empty() && allClosed(); }, kConditionWaitMs));
  ASSERT_EQ(seen.Texts().size(), 1u);
  EXPECT_TRUE(seen.Texts()[0].startsWith("You are already viewing your cellar page."));
  EXPECT_EQ(RunLog().find("The Vintage \"1800\" was not taken"), std::string::npos);
  EXPECT_EQ(vintage->text(), "1800");

  // Left, the box refuses the year; a message raised meanwhile waits.
  QTimer later;
  later.setSingleShot(true);
  QObject::connect(&later, &QTimer::timeout, [&later] {
    if (!Confirm().FormOpen()) {
      later.start(5);
      return;
    }
    ConfirmMessage("Another message while the first is up.");
  });
  later.start(5);
  // Without a window manager the user gives the window the keyboard back.
  f.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f, kConditionWaitMs));
  vintage->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([vintage] { return vintage->hasFocus(); }, kConditionWaitMs));
  QTest::keyClick(vintage, Qt::Key_Tab);
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return seen.Texts().size() >= 3 && allClosed(); }, kConditionWaitMs));
  seen.Stop();
  SetMessagePresenter(nullptr);

  const std::vector<QString> &boxes = seen.Texts();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_TRUE(boxes[1].startsWith("The Vintage \"1800\" was not taken")) << boxes[1].toStdString();
  EXPECT_EQ(boxes[2], "Another message while the first is up.");
  const std::string log = RunLog();
  size_t closed = 0;
  for (size_t at = log.find("TConfirm AntiFreeze CloseModal"); at != std::string::npos;
       at = log.find("TConfirm AntiFreeze CloseModal", at + 1))
    ++closed;
  EXPECT_EQ(closed, 3u);
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(f.WinePages->currentIndex(), kCellarPage);
  EXPECT_EQ(vintage->text(), "2022");
  EXPECT_EQ(CodeToYear(PageRecords().CellarPageRecord.Wine.iVintage), 2022);
}

}  // namespace
