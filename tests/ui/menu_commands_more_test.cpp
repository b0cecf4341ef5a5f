#include "ui/menu_commands_more.h"
#include "ui/field_events.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <algorithm>

#include "core/commands/cellar_page_access.h"
#include "core/commands/field_select.h"
#include "core/commands/file_dialog.h"
#include "core/commands/grid_columns.h"
#include "core/commands/ini_startup.h"
#include "core/commands/multi_select.h"
#include "core/commands/page_commands.h"
#include "core/commands/page_entry.h"
#include "core/commands/print_logic.h"
#include "core/commands/scan_logic.h"
#include "core/commands/scheduler.h"
#include "core/commands/search_commands.h"
#include "core/commands/search_test_fixture.h"
#include "core/commands/tag_print.h"
#include "core/commands/wine_list_display.h"
#include "core/commands/word_search.h"
#include "core/model/packed_conversion.h"
#include "core/model/page_records.h"
#include "core/settings/ini_config.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/cellar_test_fixture.h"
#include "core/storage/list_cellar.h"
#include "core/storage/tag_routines.h"
#include "core/storage/tag_wizard.h"
#include "core/text/date_routines.h"
#include "platform/ansi_text.h"
#include "support/test_support.h"
#include "ui/country_choose_dialog.h"
#include "ui/grid_view_widget.h"
#include "ui/main_window.h"
#include "ui/page_display.h"
#include "ui/page_fields.h"
#include "ui/page_window_fixture.h"
#include "ui/print_dialog.h"
#include "ui/rack_grid.h"
#include "ui/row_selection.h"
#include "ui/scan_window.h"
#include "ui/when_shown.h"

namespace {

class MenuCommandsTest : public PageWindowTest {
 protected:
  void SetUp() override {
    PageWindowTest::SetUp();
    CellarSaveState().CloseWaitSteps = 3;
    CellarSaveState().WaitStepMs = 1;
    // The cellar's word search as the word search installs it: its hits
    // written by the display's own row writer.
    WineListDisplayHooks().searchCellarWords = [](TGridObject *grid, const std::string &text,
                                                  bool allFields) {
      Hub().MainDisplayInterrupt = false;
      const TWordSearchHits hits = SearchCellar(SearchNormaliseText(text), {}, allFields);
      CellarSetGridColumns(grid, CsvJoin(Ini().inisCellarColumnList));
      CellarDisplayState().DisplayedCount = 0;
      CellarDisplayState().HeadingRows = 0;
      for (const TWordSearchHit &hit : hits) {
        TCellar record;
        IOCellarReadRecord({}, record, hit.Number);
        CellarDisplaySearchHit(text, record, grid, kDisplayCellar, 0, hit.Bottle);
      }
      CellarShowTotals(grid, true, -1);
      return static_cast<int>(hits.size());
    };
    Ini().inisCreateSampleCellar = "N";
    MainSetDefaultCellarColumns();
  }
  void TearDown() override { PageWindowTest::TearDown(); }

  template <typename T>
  T *Control(const char *name) {
    T *control = form->findChild<T *>(name);
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  // Runs the handler as its control would.
  void Raise(const char *handler) { form->RaiseHandler(nullptr, handler); }
  void OpenThreeWines() {
    OpenNewCellar({Wine("Smith Estate", "Reserve", "Shiraz"), Wine("Jones", "Hill", "Merlot"),
                   Wine("Smith Estate", "Block 5", "Shiraz")});
  }
};

// The Search page's cellar search: the refusal of an empty text, the hits on
// the Cellar page with their count, and the suggestions after no hit.
TEST_F(MenuCommandsTest, SearchPageCellarSearchShowsHitsOrSuggestions) {
  OpenThreeWines();
  TMainForm &f = Show();
  struct Case {
    const char *text;
    bool allFields;
    int page;
    int gridRows;  // -1: not looked at
    std::string message;
    std::string status;
  };
  const Case cases[] = {
      {"   ", false, 0, -1, kSearchEmptyTextMessage, ""},
      {"smith", false, 1, 3, "", "2 matching wines"},
      {"merlot", true, 1, 2, "", "1 matching wines"},
      {"Pinot", false, 0, -1, MainNoCellarHitMessage(), ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    f.ShowPage(0);
    Hub().MainStatusText.clear();
    Control<QLineEdit>("SearchFor")->setText(c.text);
    const size_t asked = answerer->Asked().size();
    const bool heldBefore = Hub().MainTimerHold;
    Raise(c.allFields ? "ButtonSearchCellarAllClick" : "ButtonSearchCellarClick");
    EXPECT_EQ(f.WinePages->currentIndex(), c.page);
    if (c.message.empty()) {
      EXPECT_EQ(answerer->Asked().size(), asked);
    } else {
      ASSERT_EQ(answerer->Asked().size(), asked + 1);
      EXPECT_EQ(answerer->Last().text, c.message);
    }
    if (c.gridRows >= 0) EXPECT_EQ(f.StringGridCellarWines->rowCount(), c.gridRows);
    if (c.message.empty()) EXPECT_EQ(Hub().MainStatusText, c.status);
    // Nothing the search took is left held.
    EXPECT_FALSE(PageCommandState().CellarSearchCommand);
    EXPECT_EQ(Hub().MainTimerHold, heldBefore);
    EXPECT_TRUE(Control<QPushButton>("ButtonSearchCellar")->isEnabled());
    EXPECT_EQ(Hub().MainBusyScreen, 0);
  }
  // The last search text went into the Cellar page's own box.
  EXPECT_EQ(Control<QLineEdit>("sFieldCellarSearch")->text(), "Pinot");
}

TEST_F(MenuCommandsTest, CellarPageSearchBoxSearchesOnEnterAndNotWhileTheSearchPageSearches) {
  OpenThreeWines();
  TMainForm &f = Show();
  f.ShowPage(1);
  auto *box = Control<QLineEdit>("sFieldCellarSearch");
  box->setText("jones");
  box->setFocus();
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(f.StringGridCellarWines->rowCount(), 2);
  EXPECT_EQ(Hub().MainStatusText, "1 matching wines");
  // A change while the Search page's search runs starts no display of its own.
  Hub().CountdownBgndInit = 0;
  Hub().CountdownCellarSearch = 0;
  PageCommandState().CellarSearchCommand = true;
  box->setText("smith");
  Raise("sFieldCellarSearchChange");
  EXPECT_EQ(Hub().CountdownCellarSearch, 0);
  PageCommandState().CellarSearchCommand = false;
  Raise("sFieldCellarSearchChange");
  EXPECT_GT(Hub().CountdownCellarSearch, 0);
}

// An accented word typed into the Cellar page's box finds the wines whose
// names hold it, through the program's own word search, as the Add Wine
// page's search finds them in the guide.
TEST_F(MenuCommandsTest, CellarPageSearchFindsAccentedWordsAsTyped) {
  InstallProgramHooks();
  OpenNewCellar({Wine("Emu Flat", "Granite Ros\xE9", "Grenache"), Wine("Jones", "Hill", "Merlot"),
                 Wine("Weingut M\xFCller", "Kabinett", "Riesling"),
                 Wine("Hill", "Volcanic Ros\xE9", "Grenache")});
  TMainForm &f = Show();
  f.ShowPage(1);
  auto *box = Control<QLineEdit>("sFieldCellarSearch");
  struct Case {
    const char *typed;
    std::vector<std::string> labels;
  } cases[] = {
      {"Ros\u00e9", {"Granite Ros\xE9", "Volcanic Ros\xE9"}},
      {"M\u00dcLLER", {"Kabinett"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.typed);
    box->clear();
    box->setFocus();
    // Typed a key at a time; QTest's own key names stop at ASCII.
    for (const QChar ch : QString::fromUtf8(c.typed))
      QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    ASSERT_EQ(box->text(), QString::fromUtf8(c.typed));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(Hub().MainStatusText, std::to_string(c.labels.size()) + " matching wines");
    TGridObject *grid = CellarGridObject();
    ASSERT_NE(grid, nullptr);
    // The rows of the hits, in the cellar's order, each showing the label.
    for (size_t i = 0; i < c.labels.size(); ++i) {
      const int row = static_cast<int>(i) + 1;
      bool shown = false;
      for (int col = 0; col < grid->ColCount(); ++col)
        shown |= grid->GetCell(col, row) == c.labels[i];
      EXPECT_TRUE(shown) << c.labels[i];
    }
  }
}

// Clear Most on the Add Wine page keeps the winery, region and country, and
// searches for a kept winery when a wine had been entered.
TEST_F(MenuCommandsTest, ClearMostKeepsTheWineryAndSearchesForIt) {
  TMainForm &f = Show();
  for (const bool entered : {false, true}) {
    SCOPED_TRACE(entered);
    f.ShowPage(2);
    Control<QComboBox>("sAddWineWinery")->setEditText("Smith Estate");
    Control<QComboBox>("sAddWineRegion")->setEditText("Barossa");
    Control<QComboBox>("sAddWineLabel")->setEditText("Reserve");
    Control<QLineEdit>("sFieldAddWineSearch")->clear();
    PageRecords().AddWinePageRecord = Wine("Smith Estate", "Reserve", "Shiraz", 12);
    Hub().AddWinePageState = entered ? 1 : 0;
    Hub().DelaySlot = {};
    Raise("SpeedButtonClearMostClick");
    EXPECT_EQ(Control<QComboBox>("sAddWineWinery")->currentText(), "Smith Estate");
    EXPECT_EQ(Control<QComboBox>("sAddWineRegion")->currentText(), "Barossa");
    EXPECT_EQ(Control<QComboBox>("sAddWineLabel")->currentText(), "");
    EXPECT_EQ(Control<QComboBox>("sAddWineLabel")->itemText(1), kAddWineLabelPrompt);
    EXPECT_EQ(PageRecords().AddWinePageRecord, MainNewAddWineRecord());
    EXPECT_EQ(Control<QLineEdit>("sFieldAddWineSearch")->text(), entered ? "Smith Estate" : "");
    EXPECT_EQ(static_cast<bool>(Hub().DelaySlot.Callback), entered);
    EXPECT_EQ(CellarDisplayState().BaseRows, kAddWineBaseRows);
  }
}

// The hub's ClearAll hook clears the whole Add Wine page and asks for a display.
TEST_F(MenuCommandsTest, TheHubsClearAllClearsTheAddWinePage) {
  Ini().inisAddWineColumnList = TStringList{"Vintage", "Winery"};
  TMainForm &f = Show();
  Control<QPushButton>("ButtonAddwineConsensus")->setEnabled(true);
  Hub().CountdownPageDisplay = 0;
  MainClearAddWinePage();
  EXPECT_FALSE(Control<QPushButton>("ButtonAddwineConsensus")->isEnabled());
  EXPECT_EQ(f.StringGridAddWineWines->cell(0, 0), "Vintage");
  EXPECT_EQ(f.StringGridAddWineWines->cell(1, 0), "Winery");
  EXPECT_EQ(CellarDisplayState().BaseRows, kAddWineBaseRows);
  EXPECT_GT(Hub().CountdownPageDisplay, 0);
  EXPECT_TRUE(Logged("ClearAll: Start"));
}

// Formatted text pastes as plain text and reaches the page record's handler
// as typing would.
TEST_F(MenuCommandsTest, PasteIntoWinemakerNotesIsPlainAndTakenAsTyping) {
  TMainForm &f = Show();
  f.ShowPage(1);
  auto *memo = Control<QTextEdit>("CellarWinemakerNotesMemo");
  auto *mime = new QMimeData;
  mime->setHtml("<b>Dark</b> fruit");
  mime->setText("Dark fruit");
  QApplication::clipboard()->setMimeData(mime);
  QTest::mouseClick(memo->viewport(), Qt::RightButton);
  f.Menu("PopupMenuRichEdit")->close();
  ASSERT_EQ(f.RichEditTarget(), memo);
  Raise("PopupRichEditPasteClick");
  EXPECT_EQ(memo->toPlainText(), "Dark fruit");
  EXPECT_FALSE(memo->toHtml().contains("<b>") || memo->toHtml().contains("font-weight:700"));
  EXPECT_TRUE(Logged("CellarWinemakerNotesMemoKeyPress"));
  EXPECT_FALSE(Logged("AddWineWinemakerNotesKeyPress"));
  Raise("PopupRichEditSelectAllClick");
  Raise("PopupRichEditDeleteClick");
  EXPECT_EQ(memo->toPlainText(), "");
  Raise("Undo1Click");
  EXPECT_EQ(memo->toPlainText(), "Dark fruit");
}

// The popup shows the column and record items for one row only and names
// its delete item for what is selected.
TEST_F(MenuCommandsTest, CellarPopupFollowsTheSelection) {
  OpenThreeWines();
  TMainForm &f = Show();
  CellarRedisplayAll();
  ASSERT_EQ(f.StringGridCellarWines->rowCount(), 4);
  QMenu *menu = f.Menu("MainPopupCellarMenu");
  f.StringGridCellarWines->setSelectionMode(QAbstractItemView::MultiSelection);
  for (const bool single : {false, true}) {
    SCOPED_TRACE(single);
    f.StringGridCellarWines->clearSelection();
    f.StringGridCellarWines->selectRow(1);
    if (!single) f.StringGridCellarWines->selectRow(3);
    Raise("MainPopupCellarMenuPopup");
    EXPECT_EQ(f.Action("MenuCellarSort")->isVisible(), single);
    EXPECT_EQ(f.Action("N12")->isVisible(), single);
    EXPECT_EQ(f.Action("MoveThisRecordtoCellar1")->isVisible(), single);
    EXPECT_EQ(f.Action("N16")->isVisible(), single);
    EXPECT_EQ(f.Action("MenuCellarDeleteRecord")->text(),
              single ? "Delete This Record" : "Delete Selected Records");
    EXPECT_TRUE(f.Action("PrintTagsForSelectedRecords")->isVisible());
    EXPECT_TRUE(f.Action("AddtoWineClipboard1")->isVisible());
  }
  EXPECT_NE(menu, nullptr);
}

// "Delete Selected Records" deletes exactly the selected wines of the grid.
TEST_F(MenuCommandsTest, DeleteFromThePopupDeletesTheSelectedWines) {
  OpenThreeWines();
  TMainForm &f = Show();
  CellarRedisplayAll();
  f.StringGridCellarWines->setSelectionMode(QAbstractItemView::MultiSelection);
  f.StringGridCellarWines->selectRow(1);
  f.StringGridCellarWines->selectRow(3);
  answerer->Answer(mrOk);
  f.Action("MenuCellarDeleteRecord")->trigger();
  ASSERT_EQ(CellarStore().Lines.Count() - 1, 1);
  TCellar left;
  ASSERT_TRUE(IOCellarReadRecord({}, left, 1));
  EXPECT_EQ(left.Wine.Names.sWinery, "Jones");
}

// The popup's transfers keep the Cellar page on its own cellar's wine. While
// the target is open (the refusal of a tag in use on screen) a key released on
// the grid, as the file dialog's Return is, shows none of the target's wines;
// afterwards the page shows the source's wine, and an edit saved goes over that
// wine alone. A record moved out leaves no record behind and an empty page.
TEST_F(MenuCommandsTest, TransfersKeepThePageOnTheSourcesOwnWine) {
  DefaultOptionalFields();  // slot 0: "User Field 1", the location
  const std::string sample = CellarPath("Sample.clr");
  const std::string second = CellarPath("Second.clr");
  OpenNewCellar({Wine("Cobalt Point Vineyards", "Tidewater", "Merlot", 2),
                 Wine("Emu Flat Cellars", "Granite", "Rose", 3)},
                "Sample.clr");
  IOCellarSave(true);
  ASSERT_TRUE(IOCellarClose());
  TCellar x = Wine("Zzyzx Cellars", "Test Label", "Merlot", 4);
  for (int b = 0; b < 4; ++b) CellarSetField(x, xID2005TagN, b, "T" + std::to_string(b + 1));
  OpenNewCellar({Wine("Jones", "Hill", "Shiraz", 1), x}, "Second.clr");
  IOCellarSave(true);
  TMainForm &f = Show();
  f.ShowPage(1);
  CellarRedisplayAll();
  FileDialogHooks().Answer = [&](const TFileDialogRequest &) { return sample; };
  TGridViewWidget *grid = f.StringGridCellarWines;
  // A right click on the wine's row: the row is selected and its wine shown.
  const auto pick = [&](int record) {
    const auto &map = CellarDisplayState().RowRecordMap;
    const int row = static_cast<int>(std::find(map.begin() + 1, map.end(), record) - map.begin());
    grid->selectRow(row);
    MainCellarDisplayWineFromRow(row, "");
  };
  const auto shownWinery = [&] {
    return f.findChild<QComboBox *>("sFieldCellarWinery")->currentText().toStdString();
  };

  pick(2);
  f.Action("MenuCopyRecordtoCellar")->trigger();
  EXPECT_EQ(answerer->Last().text,
            "4 bottle(s) of Zzyzx Cellars Test Label Merlot (plus their Tag and Rack "
            "information) copied to " +
                sample);
  EXPECT_EQ(CellarWineName(PageRecords().CellarPageRecord), "Zzyzx Cellars Test Label Merlot");

  pick(2);
  MainSetPageBoxText(TPageBox::CellarTag, "T1");
  answerer->WhileShowing([grid] {
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(grid, &release);
  });
  f.Action("Transfer1bottleto1")->trigger();
  EXPECT_EQ(answerer->Last().text,
            "Tag \"T1\" is already in use in " + sample + "\r\n\r\nWine has not been transferred");
  EXPECT_EQ(CellarStore().sCellarFileName, second);
  EXPECT_EQ(CellarWineName(PageRecords().CellarPageRecord), "Zzyzx Cellars Test Label Merlot");
  EXPECT_EQ(PageRecords().CellarPageRecord.wRecordNumber, 2);
  EXPECT_EQ(shownWinery(), "Zzyzx Cellars");

  PutCellarPage(1);
  TField *location = MainOptionField(0);
  QTest::keyClicks(location->IsDropDown() ? location->Combo() : location->Field(), "Garage");
  ASSERT_EQ(Hub().CellarPageState, 2);
  answerer->Answer(mrYes);  // would let a winery rename through
  f.Action("SaveCellar1")->trigger();
  for (const AskedMessage &asked : answerer->Asked())
    EXPECT_EQ(asked.text.find("change the winery name"), std::string::npos) << asked.text;
  EXPECT_FALSE(CellarStore().IsChanged);
  TCellar stored;
  ASSERT_TRUE(IOCellarReadRecord({}, stored, 2));
  EXPECT_EQ(CellarWineName(stored), "Zzyzx Cellars Test Label Merlot");
  EXPECT_EQ(stored.Data.nwStock, 4);
  EXPECT_EQ(CellarBottleTag(stored, 3), "T4");
  EXPECT_EQ(CellarGetField(stored, xID2005UserField1, 0), "Garage");
  EXPECT_EQ(FileBytes(second).find("Emu Flat"), std::string::npos);

  // "Move This Record": the target holds the wine; this cellar does not.
  pick(1);
  f.Action("MoveThisRecordtoCellar1")->trigger();
  EXPECT_EQ(CellarStore().sCellarFileName, second);
  EXPECT_EQ(IOCellarRecordCount(), 1);
  ASSERT_TRUE(IOCellarReadRecord({}, stored, 1));
  EXPECT_EQ(CellarWineName(stored), "Zzyzx Cellars Test Label Merlot");
  EXPECT_EQ(CellarWineName(PageRecords().CellarPageRecord), "");
  EXPECT_EQ(shownWinery(), "");
  EXPECT_NE(FileBytes(sample).find("Jones"), std::string::npos);
  EXPECT_EQ(FileBytes(second).find("Jones"), std::string::npos);
}

// A note typed into the shown wine, saved on the question that the right
// click on its row asks, reaches the cellar the popup copies the wine to as
// the save wrote it: the notes box shows a note with an empty line after it,
// which is no part of the note. A later save of the shown wine keeps the note
// too.
struct TypedNote {
  std::vector<const char *> Lines;  // typed with Return between them
  const char *Stored;
};
void PrintTo(const TypedNote &note, std::ostream *out) {
  *out << ::testing::PrintToString(note.Stored);
}

class CopyNotesTest : public MenuCommandsTest, public ::testing::WithParamInterface<TypedNote> {
 protected:
  // User Notes 1 of the first wine of a cellar file, as its reader gives it.
  static std::string NotesOnDisk(const std::string &file) {
    TStringList lines;
    lines.SetText(FileBytes(file));
    if (lines.Count() < 3) return "(no wine)";
    const TStringList header = CsvSplit(lines[1]);
    const TStringList wine = CsvSplit(lines[2]);
    const int column = header.IndexOf("User Notes 1");
    return column >= 0 && column < wine.Count() ? wine[column] : "(no notes)";
  }
};

TEST_P(CopyNotesTest, CopyToCellarKeepsTheNotesAsTheSaveWroteThem) {
  const std::string source = CellarPath("Second.clr");
  const std::string target = CellarPath("Sample.clr");
  OpenNewCellar({}, "Sample.clr");
  IOCellarSave(true);
  ASSERT_TRUE(IOCellarClose());
  OpenNewCellar({Wine("Zzyzx Cellars", "Test Label", "Merlot", 2)}, "Second.clr");
  IOCellarSave(true);
  TMainForm &f = Show();
  f.ShowPage(1);
  CellarRedisplayAll();
  FileDialogHooks().Answer = [&](const TFileDialogRequest &) { return target; };
  TGridViewWidget *grid = f.StringGridCellarWines;
  const QPoint row = grid->visualRect(grid->model()->index(1, 0)).center();
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, row);
  ASSERT_EQ(PageRecords().CellarPageRecord.wRecordNumber, 1);

  auto *notes = f.findChild<QTextEdit *>("sCellarNotes1");
  auto *tabs = f.findChild<QTabWidget *>("CellarNotesPages");
  int tab = 0;
  while (tab < tabs->count() && !tabs->widget(tab)->isAncestorOf(notes)) ++tab;
  QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(tab).center());
  ASSERT_TRUE(QTest::qWaitFor([notes] { return notes->isVisible(); }, kConditionWaitMs));
  notes->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([notes] { return notes->hasFocus(); }, kConditionWaitMs));
  for (size_t i = 0; i < GetParam().Lines.size(); ++i) {
    if (i > 0) QTest::keyClick(notes, Qt::Key_Return);
    QTest::keyClicks(notes, GetParam().Lines[i]);
  }
  ASSERT_EQ(Hub().CellarPageState, 2);
  answerer->Answer(mrYes);
  QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, row);
  EXPECT_NE(answerer->Last().text.find("Do you want to save these changes"), std::string::npos)
      << answerer->Last().text;
  QMenu *popup = f.Menu("MainPopupCellarMenu");
  ASSERT_TRUE(QTest::qWaitFor([popup] { return popup->isVisible(); }, kConditionWaitMs));
  QTest::mouseClick(popup, Qt::LeftButton, {},
                    popup->actionGeometry(f.Action("MenuCopyRecordtoCellar")).center());
  EXPECT_NE(answerer->Last().text.find("copied to " + target), std::string::npos)
      << answerer->Last().text;
  EXPECT_EQ(NotesOnDisk(source), GetParam().Stored);
  EXPECT_EQ(NotesOnDisk(target), GetParam().Stored);

  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, row);
  auto *vintage = f.findChild<QLineEdit *>("sCellarVintage");
  vintage->setFocus();
  QTest::keyClicks(vintage, "2011");
  ASSERT_EQ(Hub().CellarPageState, 2);
  f.Action("SaveCellar1")->trigger();
  EXPECT_NE(FileBytes(source).find(",2011,"), std::string::npos);
  EXPECT_EQ(NotesOnDisk(source), GetParam().Stored);
}

INSTANTIATE_TEST_SUITE_P(MenuCommands, CopyNotesTest,
                         ::testing::Values(TypedNote{{"hello"}, "hello"},
                                           TypedNote{{"a", "b"}, "a\r\nb"}));

// After "Move 1 Bottle" and "Move All Bottles" the grid shows each wine as the
// file holds it: no stock and no place, also after a further click on it.
TEST_F(MenuCommandsTest, MovedWinesRowsShowWhatTheFileHolds) {
  const std::string sample = CellarPath("Sample.clr");
  OpenNewCellar({}, "Sample.clr");
  IOCellarSave(true);
  ASSERT_TRUE(IOCellarClose());
  TCellar one = Wine("Jones", "Hill", "Shiraz", 1);
  TCellar three = Wine("Zzyzx Cellars", "Test Label", "Merlot", 3);
  CellarSetField(one, xID2005TagN, 0, "T9");
  for (int b = 0; b < 3; ++b) CellarSetField(three, xID2005TagN, b, "T" + std::to_string(b + 1));
  for (TCellar *wine : {&one, &three})
    for (int b = 0; b < wine->Data.nwStock; ++b) {
      CellarSetField(*wine, xIDRackName, b, "Main");
      CellarSetField(*wine, xIDRackColumn, b, wine == &one ? "1" : "2");
      CellarSetField(*wine, xIDRackRow, b, std::to_string(b + 1));
    }
  OpenNewCellar({one, three}, "Second.clr");
  IOCellarSave(true);
  TMainForm &f = Show();
  f.ShowPage(1);
  CellarRedisplayAll();
  FileDialogHooks().Answer = [&](const TFileDialogRequest &) { return sample; };
  TGridObject *grid = CellarGridObject();
  ASSERT_NE(grid, nullptr);
  const auto column = [&](const std::string &heading) {
    for (int col = 0; col < grid->ColCount(); ++col)
      if (grid->GetCell(col, 0) == heading) return col;
    ADD_FAILURE() << "no column " << heading;
    return 0;
  };
  const int stock = column("Stock");
  const int place = column("Rack Row-Column");
  const auto rowOf = [&](int record) {
    const auto &map = CellarDisplayState().RowRecordMap;
    return static_cast<int>(std::find(map.begin() + 1, map.end(), record) - map.begin());
  };
  const auto pick = [&](int record) {
    f.StringGridCellarWines->selectRow(rowOf(record));
    MainCellarDisplayWineFromRow(rowOf(record), "");
  };
  pick(1);
  ASSERT_EQ(grid->GetCell(stock, rowOf(1)), "1");
  ASSERT_NE(grid->GetCell(place, rowOf(1)), "");

  f.Action("Transfer1bottleto1")->trigger();  // "Move 1 Bottle to Cellar ..."
  pick(2);
  f.Action("TransferThisRecordtoCellar1")->trigger();  // "Move All Bottles in This Record ..."
  pick(1);
  for (const int record : {1, 2}) {
    SCOPED_TRACE(record);
    TCellar stored;
    ASSERT_TRUE(IOCellarReadRecord({}, stored, record));
    EXPECT_EQ(stored.Data.nwStock, 0);
    EXPECT_EQ(grid->GetCell(stock, rowOf(record)), "0");
    EXPECT_EQ(grid->GetCell(place, rowOf(record)), "");
  }
}

// The Tools menu places every bottle it can in the chosen rack and saves;
// the popup hands one record per bottle of the selected wines to the print
// dialog, which opens on "( Selected Tags )".
TEST_F(MenuCommandsTest, RackAllocationAndTagPrintRunFromTheMenus) {
  OpenThreeWines();
  TCellar unused = BlankRecord();
  CellarSetField(unused, xIDRacks, 0, CsvJoin({CsvJoin({"Cellar", "oooo,oooo,oooo"})}));
  TMainForm &f = Show();
  std::vector<std::string> captions;
  FldSelectHooks().Answer = [&captions](TFldSelectMode, const std::string &,
                                        const std::vector<std::string> &,
                                        const std::string &caption) {
    captions.push_back(caption);
    return std::string(captions.size() == 1 ? "Cellar" : "Top");
  };
  f.Action("AllocateaUniqueRackLocationtoEveryBottle1")->trigger();
  EXPECT_EQ(captions.size(), 2U);
  EXPECT_FALSE(CellarStore().IsChanged);
  std::vector<int> located;
  for (int n = 1; n <= 3; ++n) {
    TCellar record;
    ASSERT_TRUE(IOCellarReadRecord({}, record, n));
    located.push_back(RackCountLocatedBottles(record));
  }
  EXPECT_EQ(located, (std::vector<int>{6, 6, 0}));

  // Row 3 clicked first, then row 1 added: the tags come in that order.
  Ini().inisTagPerBottle = "Y";
  CellarRedisplayAll();
  MultiSelect().Select(3, kShiftLeft);
  MultiSelect().Select(1, kShiftLeft | kShiftCtrl);
  MainPaintCellarSelection();
  std::string shown;
  WhenShown<TFormPrint>([&shown](TFormPrint *dialog) {
    shown = dialog->ComboReportName->currentText().toStdString();
  });
  f.Action("PrintTagsForSelectedRecords")->trigger();
  EXPECT_EQ(shown, "( Selected Tags )");
  EXPECT_EQ(PrintState().PrintList.Count() - 1, 12);
  TListCellar &printed = TagPrintState().Records;
  ASSERT_EQ(printed.Count() - 1, 12);
  EXPECT_EQ(printed.SelectRecord(1)->wID(), CellarDisplayState().RowRecordMap[3]);
  EXPECT_EQ(printed.SelectRecord(12)->wID(), CellarDisplayState().RowRecordMap[1]);
}

// A chosen picture file is linked to the Cellar page's wine; another kind
// of file is refused; cancelling on a linked wine offers to clear it.
// A linked picture is filed in the images folder under the wine's image name;
// the record names that file, never the one the user chose elsewhere.
TEST_F(MenuCommandsTest, PictureButtonLinksAndClearsTheLabel) {
  Ini().WINE_IMAGE_DIR = Home() + "Images/";
  QDir().mkpath(QString::fromStdString(Ini().WINE_IMAGE_DIR));
  OpenThreeWines();
  Show();
  const std::string picture = Home() + "label.png";
  QImage(4, 4, QImage::Format_RGB32).save(QString::fromStdString(picture));
  const std::string text = Home() + "label.jpg";
  ASSERT_TRUE(AtomicWriteFile(text, "not a picture"));
  TCellar shown;
  ASSERT_TRUE(IOCellarReadRecord({}, shown, 2));
  PageRecords().CellarPageRecord = shown;
  PutCellarPage(1);
  TListRecord wine;
  FromOldRecord(wine, shown);
  const std::string filed = wine.sWineImageFilenameNoExtent("") + ".png";
  struct Case {
    std::string chosen;
    int answer;
    std::string message;
    std::string stored;
  };
  const Case cases[] = {
      {text, 0, "Linked file must be an image file", ""},
      {picture, 0, "", filed},
      {"", mrCancel, "Press OK to clear this label", filed},
      {"", mrOk, "Press OK to clear this label", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.chosen + " " + std::to_string(c.answer));
    FileDialogHooks().Answer = [&c](const TFileDialogRequest &request) {
      EXPECT_EQ(request.Title, "Open a Label");
      return TFileDialogAnswer(c.chosen);
    };
    if (c.answer != 0) answerer->Answer(c.answer);
    const size_t asked = answerer->Asked().size();
    Raise("MainPictureButtonClick");
    if (c.message.empty()) {
      EXPECT_EQ(answerer->Asked().size(), asked);
    } else {
      ASSERT_GT(answerer->Asked().size(), asked);
      EXPECT_EQ(answerer->Asked()[asked].text, c.message);
    }
    TCellar stored;
    ASSERT_TRUE(IOCellarReadRecord({}, stored, 2));
    EXPECT_EQ(stored.Data.sImage, c.stored);
    EXPECT_EQ(PageRecords().CellarPageRecord.Data.sImage, c.stored);
  }
  // The filed copy stays when the link is cleared: only the record forgets it.
  EXPECT_EQ(FileBytes(Ini().WINE_IMAGE_DIR + filed), FileBytes(picture));
}

// The four scanning entries open the scanning window in their mode, inside
// the command block; the sample-cellar refusal and the command counter come
// first.
TEST_F(MenuCommandsTest, ScanningEntriesOpenTheWindowInTheirMode) {
  Show();
  Ini().inisSpeedBarcode = "Barcode";
  struct TCase {
    const char *Handler;
    int Page;
    const char *Caption;
    int TagFlag;
  };
  const TCase cases[] = {
      {"SpeedButtonBarcodeClick", 0, "Add Wines By Scanning the Barcode", 0},
      {"SpeedButtonBarcodeClick", 1, "Tapvel Wines By Scanning the Tag", 0},
      {"CellarBarcodeImageClick", 1, "Tapvel Wines By Scanning the Tag", 0},
      {"Image2Click", 1, "Tapvel Wines By Scanning the Tag", 1},
      {"AddWineBarcodeImageClick", 2, "Add Wines By Scanning the Barcode", 0},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Handler);
    form->ShowPage(c.Page);
    std::string caption;
    int tagFlag = -1;
    int command = 0;
    WhenShown<TFormScan>([&](TFormScan *scan) {
      caption = QStringToAnsi(scan->windowTitle());
      tagFlag = ScanState().TagFlag;
      command = Hub().MainBusyCommand;
    });
    Raise(c.Handler);
    EXPECT_EQ(caption, c.Caption);
    EXPECT_EQ(tagFlag, c.TagFlag);
    EXPECT_EQ(command, 1);
    EXPECT_EQ(Hub().MainBusyCommand, 0);
    EXPECT_EQ(ScanForm(), nullptr);
  }
  Ini().inisCreateSampleCellar = "Y";
  Raise("AddWineBarcodeImageClick");
  EXPECT_EQ(answerer->Last().text, "Please wait until the sample cellar has been created");
  Ini().inisCreateSampleCellar = "N";
  // Held by another command: nothing at all.
  const size_t asked = answerer->Asked().size();
  Hub().MainBusyCommand = 1;
  Raise("Image2Click");
  Hub().MainBusyCommand = 0;
  EXPECT_EQ(answerer->Asked().size(), asked);
  EXPECT_EQ(ScanForm(), nullptr);
}

// A notes tab chosen by the user is remembered; the Add Wine page's
// "Search" tab only focuses its search box.
TEST_F(MenuCommandsTest, NotesTabsAreRemembered) {
  TMainForm &f = Show();
  f.ShowPage(1);
  Control<QTabWidget>("CellarNotesPages")->setCurrentIndex(3);
  EXPECT_EQ(Ini().inisDefaultCellarPage, "3");
  f.ShowPage(2);
  Control<QTabWidget>("AddWineNotesPages")->setCurrentIndex(4);
  EXPECT_EQ(Ini().inisDefaultAddWinePage, "4");
}

TEST_F(MenuCommandsTest, BasicAndExtendedFieldsSizeTheDetailPanels) {
  TMainForm &f = Show();
  f.ShowPage(1);
  Raise("ExtendedFieldsintopofpage1Click");
  const int extended = f.PanelCellarDetails->height();
  Raise("BasicFieldsintopofpage1Click");
  const int basic = f.PanelCellarDetails->height();
  EXPECT_LT(basic, extended);
  EXPECT_GE(basic,
            std::min(f.PanelCellarDetails->minimumSizeHint().height(),
                     qobject_cast<QSplitter *>(f.PanelCellarDetails->parentWidget())->height()));
}

TEST_F(MenuCommandsTest, PageCommandsOfTheViewMenu) {
  OpenThreeWines();
  TMainForm &f = Show();
  f.ShowPage(1);
  Raise("Cellar1Click");
  EXPECT_EQ(answerer->Last().text,
            "You are already viewing your cellar page.\r\n\r\nPress \"Clear\" to see all wines "
            "in your cellar");
  Raise("WineReference1Click");
  EXPECT_EQ(f.WinePages->currentIndex(), 2);
  Raise("WineReference1Click");
  EXPECT_EQ(answerer->Last().text,
            "You are already viewing the \"Add Wine to Cellar\" page.\r\n\r\nSelect the country "
            "of the winery then press \"Clear\" to start a new search");
  Raise("Cellar1Click");
  EXPECT_EQ(f.WinePages->currentIndex(), 1);
  // The page is cleared: no wine shown, the record holds only the page's defaults.
  EXPECT_EQ(PageRecords().CellarPageRecord.Wine.Names, BlankRecord().Wine.Names);
  EXPECT_EQ(Hub().CellarPageState, 0);
}

}  // namespace

namespace {

// Cases and loose bottles become the page's stock; a shown wine becomes modified.
TEST_F(MenuCommandsTest, CasesAndBottlesBecomeTheCellarStock) {
  Show();
  struct Case {
    const char *bottles, *cases;
    int perCase;
    const char *bottlesAfter, *casesAfter;
    int stock;
  };
  const Case cases[] = {
      {"14", "0", 12, "2", "1", 14},
      {"3", "1500", 6, "3", "999", 999 * 6 + 3},
      {"5", "", 0, "5", "0", 5},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.bottles + std::string("/") + c.cases);
    Control<QLineEdit>("sCellarBottles")->setText(c.bottles);
    Control<QLineEdit>("sCellarCases")->setText(c.cases);
    PageRecords().CellarPageRecord.Data.nwBottlesPerCase = static_cast<uint16_t>(c.perCase);
    PutCellarPage(1);
    MainCellarCasesToStock();
    EXPECT_EQ(Control<QLineEdit>("sCellarBottles")->text(), c.bottlesAfter);
    EXPECT_EQ(Control<QLineEdit>("sCellarCases")->text(), c.casesAfter);
    EXPECT_EQ(PageRecords().CellarPageRecord.Data.nwStock, c.stock);
    EXPECT_EQ(Hub().CellarPageState, 2);
    EXPECT_EQ(Hub().MainBusyScreen, 0);
  }
}

TEST_F(MenuCommandsTest, SpinButtonsStepTheValueBox) {
  Show();
  auto *value = Control<QLineEdit>("sCellarValue");
  value->setText("$19.50*");
  MainSpinValue(value, 0.5, 15, 0, 0);
  EXPECT_EQ(value->text(), "20.00*");
  const std::tuple<const char *, int, const char *> cases[] = {
      {"120", 1, "125"}, {"30", 1, "31"}, {"10", 1, "10.50"}, {"", -1, "15.00"}};
  for (const auto &[before, direction, after] : cases) {
    value->setText(before);
    MainSpinCellarValue(direction);
    EXPECT_EQ(value->text(), after) << before;
  }
}

// The slot's date picker and its text follow each other.
TEST_F(MenuCommandsTest, DatePickersAndTheirSlots) {
  Show();
  auto *box = Control<QComboBox>("sCellarOption2");
  auto *picker = Control<QDateEdit>("CellarDateTimePicker2");
  box->setEditText("");
  MainDatePickerEnter(2);
  EXPECT_EQ(QStringToAnsi(box->currentText()), Ini().sIniToday);
  EXPECT_EQ(picker->date(), qDateFromDate(dateToday()));
  picker->setDate(QDate(2019, 3, 7));
  MainCellarDatePickerChange(2);
  EXPECT_EQ(box->currentText(), "07 Mar 2019");
  auto *addWineBox = Control<QComboBox>("sAddWineOption0");
  addWineBox->setEditText("1 Jan 2020");
  MainDatePickerEnter(20);
  EXPECT_EQ(Control<QDateEdit>("AddWineDateTimePicker0")->date(), QDate(2020, 1, 1));
}

TEST_F(MenuCommandsTest, BarcodeHintSaysWhetherTheCheckDigitIsRight) {
  Show();
  QLabel picture;
  const std::pair<const char *, const char *> cases[] = {
      {"4006381333931", "EAN/UPC Barcode on the bottle"},
      {"4006381333932", "Incorrect check digit in EAN/UPC Barcode"},
      {"1234567890", "Incorrect check digit in EAN/UPC Barcode"}};
  for (const auto &[code, hint] : cases) {
    MainBarcodeHint(code, &picture);
    EXPECT_EQ(picture.toolTip(), hint) << code;
  }
}

}  // namespace

namespace {

class GuideSearchCommandTest : public SearchTest {
 protected:
  void TearDown() override {
    form.reset();
    SearchTest::TearDown();
  }
  std::unique_ptr<TMainForm> form;
};

// "Search All Countries" with a barcode that one country's guide lists
// searches that country only, takes the wine's country and barcode into the
// Add Wine page and puts the loaded guide back.
TEST_F(GuideSearchCommandTest, AllCountriesBarcodeSearchFindsTheOneCountry) {
  guidetest::TTestGuide france = usaGuide();
  france.barcodes = {"", "0093,54321", "999"};
  loadGuide(france, "FRA");
  loadGuide();
  // The country list ends with its separator entry, as the guide's list does.
  Ini().inisCountryCode = {"USA", "FRA", "---"};
  Ini().inisCountries = {"USA", "France", "-----"};
  Ini().inisAddWineColumnList = TStringList{"Winery", "Label", "Country"};
  StartupDone();
  form = std::make_unique<TMainForm>();
  form->show();
  ScriptedAnswerer answers;
  form->findChild<QLineEdit *>("SearchFor")->setText("54321");
  form->RaiseHandler(nullptr, "ButtonSearchAllCountriesClick");
  EXPECT_EQ(form->WinePages->currentIndex(), 2);
  EXPECT_TRUE(answers.Asked().empty());
  EXPECT_EQ(form->StringGridAddWineWines->cell(0, 1), "Acme Cellars");
  EXPECT_EQ(Hub().MainStatusText, "1 matching wines");
  EXPECT_EQ(PageRecords().AddWinePageRecord.Data.sBarcode, "54321");
  EXPECT_EQ(PageRecords().AddWinePageRecord.Data.sCountryCode, "FRA");
  EXPECT_EQ(Guide().sCountry, "USA");
  EXPECT_EQ(Hub().MainBusyScreen, 0);
  EXPECT_EQ(Hub().CountdownPageDisplay, 0);
  // A text no guide holds: the guide search's suggestions.
  form->findChild<QLineEdit *>("SearchFor")->setText("Nowhere");
  form->RaiseHandler(nullptr, "ButtonSearchAllCountriesClick");
  ASSERT_FALSE(answers.Asked().empty());
  EXPECT_EQ(answers.Last().text, MainNoGuideHitMessage());
}

// "Load another country database": the country the user picks is loaded and
// named on the pages; Cancel leaves the loaded one.
TEST_F(GuideSearchCommandTest, LoadAnotherCountryLoadsTheChosenGuide) {
  guidetest::TTestGuide france = usaGuide();
  loadGuide(france, "FRA");
  loadGuide();
  Ini().inisCountryCode = {"USA", "FRA", "---"};
  Ini().inisCountries = {"USA", "France", "-----"};
  StartupDone();
  form = std::make_unique<TMainForm>();
  form->show();
  // The drop-down lists as the start-up's background load fills them.
  MainBgndInit(false);
  ScriptedAnswerer answers;
  const auto choose = [this](const char *country, bool ok) {
    WhenShown<TLoadCountryDlg>([country, ok](TLoadCountryDlg *d) {
      d->sInitCountry->lineEdit()->selectAll();
      QTest::keyClicks(d->sInitCountry->lineEdit(), country);
      QTest::mouseClick(ok ? d->OKBtn : d->CancelBtn, Qt::LeftButton);
    });
    form->RaiseHandler(nullptr, "Loadcountrydatabase1Click");
  };
  choose("France", false);
  EXPECT_EQ(Guide().sCountry, "USA");
  EXPECT_EQ(Ini().inisCountry, "USA");
  choose("France", true);
  EXPECT_EQ(Guide().sCountry, "FRA");
  EXPECT_EQ(Ini().inisCountry, "FRA");
  EXPECT_EQ(form->findChild<QComboBox *>("sAddWineCountry")->currentText(), "France");
  choose("USA", true);
  EXPECT_EQ(Guide().sCountry, "USA");
  EXPECT_TRUE(answers.Asked().empty());
}

}  // namespace
