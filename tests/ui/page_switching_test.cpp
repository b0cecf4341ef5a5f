/*
 * Checks how the main window changes pages and keeps its surroundings in step: the progress bar,
 * the tab captions, the popups, the splitter heights and the undo button. The tests call the free
 * Main routines or act on the widgets, then read the result from the window, Hub(), Ini() or the
 * run log. Settings that the window needs when it is first shown are set before Show(), and
 * progress is looked at after a Confirm().Tick().
 */
#include "ui/page_switching.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "core/commands/cellar_names.h"
#include "core/commands/ini_startup.h"
#include "core/commands/wine_list_display.h"
#include "core/model/grid_object.h"
#include "core/settings/ini_config.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/cellar_test_fixture.h"
#include "core/text/main_progress.h"
#include "ui/grid_view_widget.h"
#include "ui/main_window.h"
#include "ui/main_window_fixture.h"
#include "ui/when_shown.h"

namespace {

class PageSwitchingTest : public MainWindowTest {
 protected:
  // Counts the places where line occurs in text. The search goes on one character after each hit,
  // and the tests compare counts because the log keeps earlier events.
  static size_t Count(const std::string &text, const std::string &line) {
    size_t n = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
    return n;
  }
};

TEST_F(PageSwitchingTest, TheProgressBarShowsOnlyTheJobThatStartedIt) {
  TMainForm &f = Show();
  ASSERT_TRUE(Hub().MainSchedulerAllowed);
  // Job 20 owns the bar from here on. The "Aspx" in front of its caption shows as a blank on the
  // panel.
  MainProgressStart(20, 0, 100, "AspxLOGOUT", "Logging out");
  Confirm().Tick();
  EXPECT_EQ(f.ProgressPanel->text(), " LOGOUT");
  EXPECT_TRUE(f.ProgressBar->isVisible());
  MainProgressStep(20, 50);
  // Job 11 did not start the bar, so its 90 is ignored and the value stays at the 50 of job 20.
  // Its end, below, does not hide the bar either.
  MainProgressStep(11, 90);
  Confirm().Tick();
  EXPECT_EQ(f.ProgressBar->value(), 50);
  MainProgressEnd(11);
  Confirm().Tick();
  EXPECT_TRUE(f.ProgressBar->isVisible());
  MainProgressEnd(20);
  Confirm().Tick();
  EXPECT_FALSE(f.ProgressBar->isVisible());
}

TEST_F(PageSwitchingTest, TheCellarTabShowsTheCaptionWithItsMarks) {
  OpenNewCellar({Wine("Penfolds", "Bin 389", "Cabernet Shiraz")}, "my cellar.clr");
  IOCellarClose();
  // Opens the closed file by its path. The caption drops the extension and capitalises the words.
  TMainForm &f = Show({CellarPath("my cellar.clr")});
  EXPECT_EQ(f.WinePages->tabText(1), "My Cellar");
  Ini().inisAccessPassword = "secret";
  // Set after the password, yet its mark comes first: the order of the marks is fixed.
  CellarStore().FileReadOnly = true;
  EXPECT_EQ(CellarCaption(), "My Cellar  [Read Only]  [Protected]");
  EXPECT_EQ(f.WinePages->tabText(1), "My Cellar  [Read Only]  [Protected]");
  CellarStore().FileReadOnly = false;
  Ini().inisAccessPassword.clear();
}

TEST_F(PageSwitchingTest, ARightClickInAWineGridOpensItsPagesPopup) {
  TMainForm &f = Show();
  // The display reaches the window's own grids through their shadows.
  EXPECT_EQ(GridObjectOf(f.StringGridCellarWines), CellarGridObject());
  EXPECT_EQ(GridObjectOf(f.StringGridAddWineWines), AddWineGridObject());
  struct Case {
    int page;
    TGridViewWidget *grid;
    const char *menu;
  };
  for (const Case &c : {Case{1, f.StringGridCellarWines, "MainPopupCellarMenu"},
                        Case{2, f.StringGridAddWineWines, "MainPopupAddwineMenu"}}) {
    f.ShowPage(c.page);
    // Sent to the viewport, because that is the child of a scrolling widget which receives the
    // mouse.
    QTest::mouseClick(c.grid->viewport(), Qt::RightButton, {}, QPoint(5, 5));
    QMenu *menu = f.Menu(c.menu);
    EXPECT_TRUE(menu->isVisible()) << c.menu;
    // The popup does not block, so the click returns with the menu still open, and it is closed
    // before the next page is tried.
    menu->close();
  }
}

// Needs no window, since the result follows from the three numbers. The bounds are 180 and 240 + 4
// = 244. A height inside the row goes to the nearer bound: 200 is 20 from 180 and becomes 180, 220
// is 24 from 244 and becomes 244. 242 lies below the row and is kept.
TEST(MainSplitterTop, StaysBetweenTheNinthSlotsTopAndTheEleventhsBottomPlus4AndCutsNoRow) {
  struct Case {
    int saved;
    int top;
  };
  // The 9th slot's top at 180, the 11th's bottom at 240; their row is never cut.
  for (const Case &c : {Case{1, 180}, Case{180, 180}, Case{200, 180}, Case{220, 244},
                        Case{242, 242}, Case{244, 244}, Case{245, 244}, Case{100000, 244}})
    EXPECT_EQ(MainSplitterTop(c.saved, 180, 240), c.top) << c.saved;
}

TEST_F(PageSwitchingTest, SavedSplitterHeightsAreKeptInBoundsAndWrittenBack) {
  // Far too large on purpose, and set before Show() so that the first layout has to bring them
  // down.
  Ini().IniCellarDetailsHeight = 100000;
  Ini().IniWineDetailsHeight = 100000;
  TMainForm &f = Show();
  // Each page's slots get their places when the page is first shown.
  for (int page : {1, 2}) {
    f.ShowPage(page);
    QApplication::processEvents();
  }
  const int least = f.PanelCellarDetails->minimumSizeHint().height();
  for (QWidget *panel : {f.PanelCellarDetails, f.PanelAddWineDetails}) {
    EXPECT_GE(panel->height(), least);
    // Compared with the panel's own minimum, as exact pixels depend on the fonts and style in use.
    EXPECT_LT(panel->height(), 2 * least);
  }
  TIniWindowGeometry geometry;
  ASSERT_TRUE(MainWindowGeometry(geometry));
  EXPECT_EQ(geometry.CellarSplitterTop, f.PanelCellarDetails->height());
  EXPECT_EQ(geometry.AddWineSplitterTop, f.PanelAddWineDetails->height());
}

// A page the run never showed has not laid its panel out: its saved height
// is written back as it was, not the height of a panel never placed.
TEST_F(PageSwitchingTest, APageNeverShownKeepsItsSavedSplitterHeight) {
  // Two different heights, so that a mix-up of the pages would show.
  Ini().IniCellarDetailsHeight = 243;
  Ini().IniWineDetailsHeight = 251;
  TMainForm &f = Show();
  f.ShowPage(0);
  QApplication::processEvents();
  TIniWindowGeometry geometry;
  ASSERT_TRUE(MainWindowGeometry(geometry));
  EXPECT_EQ(geometry.CellarSplitterTop, 243);
  EXPECT_EQ(geometry.AddWineSplitterTop, 251);
  // Once shown, the page's own height counts.
  f.ShowPage(1);
  QApplication::processEvents();
  // The page is hidden again before the heights are asked for: having been shown once is enough
  // for its real height to count.
  f.ShowPage(0);
  ASSERT_TRUE(MainWindowGeometry(geometry));
  EXPECT_EQ(geometry.CellarSplitterTop, f.PanelCellarDetails->height());
  EXPECT_EQ(geometry.AddWineSplitterTop, 251);
}

TEST_F(PageSwitchingTest, ShowingAPageRunsThePageChangeOnlyWhenItChanges) {
  TMainForm &f = Show();
  // Starts from a known page, so that going to page 2 is a real change.
  f.ShowPage(0);
  const std::string change = "== EVENT: WinePages WinePagesChange";
  const size_t before = Count(RunLog(), change);
  Hub().CountdownPageDisplay = 5;
  MainShowPageIndex(2);
  EXPECT_EQ(f.WinePages->currentIndex(), 2);
  EXPECT_EQ(Hub().ActivePageNumber, 2);
  EXPECT_EQ(Ini().inisMostRecentStartPage, "2");
  EXPECT_EQ(Count(RunLog(), change), before + 1);
  Ini().inisMostRecentStartPage = "0";
  // The page is already showing, so no page change is logged, but the start page setting is
  // written all the same.
  MainShowPageIndex(2);
  EXPECT_EQ(Count(RunLog(), change), before + 1);
  EXPECT_EQ(Ini().inisMostRecentStartPage, "2");

  MainSetPagesVisible(false);
  for (int i = 0; i < f.WinePages->count(); ++i) EXPECT_FALSE(f.WinePages->isTabVisible(i));
  MainSetPagesVisible(true);
  for (int i = 0; i < f.WinePages->count(); ++i) EXPECT_TRUE(f.WinePages->isTabVisible(i));
}

TEST_F(PageSwitchingTest, WindowRoutinesReachTheirControls) {
  Ini().inisCountryCode = TStringList{"AUS", "FRA"};
  Ini().inisCountries = TStringList{"Australia", "France"};
  // The code's position in the first list picks the name from the second: FRA is at 1, and so is
  // France.
  Ini().inisCountry = "FRA";
  TMainForm &f = Show();
  EXPECT_EQ(f.findChild<QPushButton *>("ButtonSearchCountry")->text(), "Search France");

  MainSetUndoButton(false, "Can't Undo");
  EXPECT_FALSE(f.Action("SpeedButtonUndo")->isEnabled());
  EXPECT_EQ(f.Action("SpeedButtonUndo")->toolTip(), "Can't Undo");
  MainSetUndoButton(true, "Undo Tapvel");
  EXPECT_TRUE(f.Action("SpeedButtonUndo")->isEnabled());

  // Registered before the dialog is opened, because MainInputComboDlg returns only after the
  // dialog has closed. Index 1 of 8, 10 and 12 is the 10 expected below, and a rejected dialog
  // gives an empty string.
  WhenShown<QDialog>([](QDialog *dialog) {
    auto *choice = dialog->findChild<QComboBox *>("MainInputComboDlgChoice");
    choice->setCurrentIndex(1);
    dialog->accept();
  });
  EXPECT_EQ(MainInputComboDlg("Font Size", "Font size of the wine list", {"8", "10", "12"}), "10");
  WhenShown<QDialog>([](QDialog *dialog) { dialog->reject(); });
  EXPECT_EQ(MainInputComboDlg("Font Size", "Font size of the wine list", {"8", "10"}), "");
}

}  // namespace
