/*
 * Drives the shown main window with Qt input, such as tab changes, typed keys and button clicks,
 * and checks what the page events leave behind. The results are read from the widgets and from
 * state shared across the pages, such as Hub(), Ini() and the kept barcode text. Settings and
 * records that an event reads are put in place before the input is sent, and the display countdown
 * is zeroed first so that a new value can be traced to that one event.
 */
#include "ui/page_events.h"

#include <QAction>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>

#include "core/commands/addwine_lookup.h"
#include "core/model/page_records.h"
#include "core/text/ini_globals.h"
#include "platform/ansi_text.h"
#include "ui/page_window_fixture.h"
#include "ui/row_selection.h"
#include "ui/window_side.h"

namespace {

class PageEventsTest : public PageWindowTest {};

// The browser tabs stay shown with the address of the wine of the page they
// were chosen from; their button opens it in the desktop's browser.
TEST_F(PageEventsTest, TheBrowserTabsShowTheWinesAddressesAndOpenThemOnRequest) {
  QTextBrowser desktop;
  InstallWindow(&WidgetWindow());
  // Opening an address with one of these schemes now calls setSource on this text browser instead
  // of starting a real one, so source() tells which address was opened.
  QDesktopServices::setUrlHandler("https", &desktop, "setSource");
  QDesktopServices::setUrlHandler("http", &desktop, "setSource");
  Ini().inisMainSearchWWWList = TStringList{"Engine,https://search.example/?q=[TESTWINE]"};
  TMainForm &f = Show();
  f.ShowPage(1);
  TCellar &wine = PageRecords().CellarPageRecord;
  wine = Wine("Acme Cellars", "Reserve", "Merlot", 4);
  PageWineLinks().PageWineryLink[1] = "www.acme.example.com";
  const std::string log = LogOf([&] { f.WinePages->setCurrentIndex(3); });
  EXPECT_NE(log.find("New Page=Winery Website"), std::string::npos);
  EXPECT_EQ(f.WinePages->currentIndex(), 3);
  EXPECT_TRUE(desktop.source().isEmpty()) << "nothing opens before the button is pressed";
  auto *address = f.findChild<QLabel *>("WineryBrowserAddress");
  EXPECT_TRUE(address->text().contains("www.acme.example.com"));
  f.findChild<QPushButton *>("WineryBrowserOpen")->click();
  EXPECT_EQ(desktop.source().toString(), "https://www.acme.example.com");
  // The web search of the same wine, from the Web Search tab.
  f.WinePages->setCurrentIndex(4);
  EXPECT_EQ(f.WinePages->currentIndex(), 4);
  auto *open = f.findChild<QPushButton *>("SearchBrowserOpen");
  ASSERT_TRUE(open->isEnabled());
  const QString search = open->property("address").toString();
  EXPECT_TRUE(f.findChild<QLabel *>("SearchBrowserAddress")->text().contains(search));
  open->click();
  // contains() is true for an empty string, so the label check above proves nothing unless the
  // address is known not to be empty.
  EXPECT_FALSE(search.isEmpty());
  EXPECT_EQ(desktop.source().toString(), search);
  // Chosen from the Search page, no wine is shown: the search has nothing to do.
  f.ShowPage(0);
  f.WinePages->setCurrentIndex(4);
  EXPECT_FALSE(f.findChild<QPushButton *>("SearchBrowserOpen")->isEnabled());
  // The handlers are registered for the whole process, so they are taken out once the test is done
  // with them.
  QDesktopServices::unsetUrlHandler("https");
  QDesktopServices::unsetUrlHandler("http");
}

TEST_F(PageEventsTest, APageChangeSetsThePagesToolsAndDrops) {
  TMainForm &f = Show();
  const struct {
    int Page;
    bool AllVintages;
    bool Drops;
    const char *PrintHint;
  } cases[] = {
      {1, true, true, "Print the current view (Clear all fields to print all wines)"},
      {2, false, true, "Print the current view (Clear all fields to print all wines)"},
      {0, false, false, "Print a report"},
  };
  // Neighbouring rows name different pages, because a tab widget reports a change only when its
  // index really changes.
  for (const auto &c : cases) {
    Hub().CountdownPageDisplay = 0;
    f.WinePages->setCurrentIndex(c.Page);
    EXPECT_EQ(Hub().ActivePageNumber, c.Page);
    EXPECT_EQ(Ini().IniPage, c.Page);
    EXPECT_EQ(f.Action("SpeedButtonClearOtherWines")->isVisible(), c.AllVintages) << c.Page;
    EXPECT_EQ(f.acceptDrops(), c.Drops) << c.Page;
    EXPECT_EQ(QStringToAnsi(f.Action("PrintButton")->toolTip()), c.PrintHint) << c.Page;
    EXPECT_EQ(Hub().CountdownPageDisplay, 3) << c.Page;
  }
}

TEST_F(PageEventsTest, EnterInTheSearchFieldLooksForANumberInTheCellarThenTheGuide) {
  TMainForm &f = Show();
  TCellar scanned = Wine("Acme", "Reserve", "Shiraz");
  scanned.Data.sBarcode = "9300123";
  OpenNewCellar({scanned});
  f.ShowPage(0);
  auto *searchFor = f.findChild<QLineEdit *>("SearchFor");
  ASSERT_NE(searchFor, nullptr);
  // Blanks and leading zeros are dropped before the search: 00123 becomes 123, which the barcode
  // 9300123 ends with, so the cellar has it. 0555 becomes 555, which is not in the cellar, so the
  // guide is next. Text that is no number stays as typed and logs no search.
  const struct {
    const char *Typed;
    const char *Left;
    const char *Logged;
  } cases[] = {{"00123", "123", "SearchFor: 123 is in the cellar"},
               {" 0555 ", "555", "SearchFor: 555 is searched in the wine guide"},
               {"abc", "abc", nullptr}};
  for (const auto &c : cases) {
    searchFor->setText(c.Typed);
    const std::string log = LogOf([&] { QTest::keyClick(searchFor, Qt::Key_Return); });
    EXPECT_EQ(QStringToAnsi(searchFor->text()), c.Left) << c.Typed;
    if (c.Logged != nullptr)
      EXPECT_NE(log.find(c.Logged), std::string::npos) << c.Typed;
    else
      EXPECT_EQ(log.find("SearchFor:"), std::string::npos) << c.Typed;
  }
  // Any other key does nothing.
  searchFor->setText("00123");
  // The 5 is typed like any digit and the zeros stay: the tidying waits for Return.
  QTest::keyClick(searchFor, Qt::Key_5);
  EXPECT_EQ(QStringToAnsi(searchFor->text()), "001235");
}

TEST_F(PageEventsTest, TheAddWineBarcodeIsKeptAsTyped) {
  TMainForm &f = Show();
  f.ShowPage(2);
  auto *barcode = f.findChild<QLineEdit *>("sAddwineBarcode");
  ASSERT_NE(barcode, nullptr);
  QTest::keyClicks(barcode, "9312");
  EXPECT_EQ(MainTypedAddWineBarcode(), "9312");
  QTest::keyClick(barcode, Qt::Key_Backspace);
  EXPECT_EQ(MainTypedAddWineBarcode(), "931");
  // Empties the kept text while the box still shows 931. The next Backspace has nothing left to
  // remove there, and must not fill the kept text again from the box.
  MainTypedAddWineBarcode().clear();
  QTest::keyClick(barcode, Qt::Key_Backspace);
  EXPECT_EQ(MainTypedAddWineBarcode(), "");
}

TEST_F(PageEventsTest, KeysDoNotRestartTheDisplayWhileAnAddWineClickRuns) {
  TMainForm &f = Show();
  f.ShowPage(1);
  QWidget *vintage = f.findChild<QWidget *>("sCellarVintage");
  Hub().CountdownPageDisplay = 0;
  QTest::keyClick(vintage, Qt::Key_Left);
  EXPECT_GT(Hub().CountdownPageDisplay, 0);
  Hub().CountdownPageDisplay = 0;
  // With this flag up the same key leaves the countdown at zero, so it cannot set off a display in
  // the middle of the click.
  GridClickState().AddWineMouseDownBusy = true;
  QTest::keyClick(vintage, Qt::Key_Left);
  EXPECT_EQ(Hub().CountdownPageDisplay, 0);
  GridClickState().AddWineMouseDownBusy = false;
}

}  // namespace
