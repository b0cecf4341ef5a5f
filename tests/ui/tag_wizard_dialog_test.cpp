#include "ui/tag_wizard_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionComboBox>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

#include "core/commands/field_select.h"
#include "core/commands/grid_columns.h"
#include "core/commands/print_logic.h"
#include "core/commands/report_engine.h"
#include "core/commands/tag_wizard_run.h"
#include "core/guide/guide_load.h"
#include "core/guide/sample_guide_files.h"
#include "core/model/page_records.h"
#include "core/storage/cellar_records.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/cellar_test_fixture.h"
#include "core/storage/rack_edit.h"
#include "core/storage/rack_placement.h"
#include "core/storage/rule_csv.h"
#include "core/storage/rule_engine.h"
#include "core/storage/tag_numbers.h"
#include "core/storage/tag_routines.h"
#include "core/storage/tag_wizard.h"
#include "core/text/message_table.h"
#include "ui/main_window.h"
#include "ui/memo_helpers.h"
#include "ui/page_display.h"
#include "ui/page_window_fixture.h"
#include "ui/print_dialog.h"
#include "ui/rack_grid.h"
#include "ui/tag_wizard_racks.h"
#include "ui/when_shown.h"

namespace {

// The Tag and Rack Wizard as the program opens it: the main window's
// commands, the program's own wiring and the real dialog offscreen, on real
// cellar files; the user's answers come from the scripted answerer.
class TagWizardDialogTest : public PageWindowTest {
 protected:
  void SetUp() override {
    PageWindowTest::SetUp();
    CellarSaveState().CloseWaitSteps = 3;
    CellarSaveState().WaitStepMs = 1;
    Ini().inisCreateSampleCellar = "N";
    Ini().inisTagEnable = "Y";
    Ini().inisTagPerBottle = "Y";
    Ini().inisRackAllocation = "NL";
    Ini().inisRackDualView = "N";
    MainSetDefaultCellarColumns();
  }

  void Raise(const char *handler) { form->RaiseHandler(nullptr, handler); }
  static TCellar Placed(const std::string &label, int stock,
                        const std::vector<std::array<std::string, 3>> &spots) {
    TCellar wine = Wine("Acme", label, "Shiraz", stock);
    for (size_t b = 0; b < spots.size(); ++b) {
      CellarSetField(wine, xIDRackName, static_cast<int>(b), spots[b][0]);
      CellarSetField(wine, xIDRackColumn, static_cast<int>(b), spots[b][1]);
      CellarSetField(wine, xIDRackRow, static_cast<int>(b), spots[b][2]);
    }
    return wine;
  }
  // The centre of a rack cell in the viewport of its grid.
  static QPoint CellCentre(TRackRecord &rack, int column, int row) {
    TRackGridWidget *grid = RackGridOf(rack);
    const QModelIndex cell = grid->model()->index(RackDisplayRow(rack, row, rack.RowCount + 1),
                                                  RackDisplayColumn(rack, column));
    return grid->visualRect(cell).center();
  }
  static TRackCellState State(TRackRecord &rack, int column, int row) {
    return RackGridOf(rack)->cellState(RackDisplayColumn(rack, column),
                                       RackDisplayRow(rack, row, rack.RowCount + 1));
  }
  void Reopen() {
    const std::string path = CellarStore().sCellarFileName;
    ForgetOpenCellar();
    ASSERT_TRUE(IOCellarEnsureOpen(path));
  }
};

// "Tags & Racks" opens the wizard on the Cellar page's wine: a click on an
// empty cell places one of its unplaced bottles there. Esc forgets the place;
// OK keeps it in the cellar file, and the Cellar page shows it at once.
TEST_F(TagWizardDialogTest, TagsAndRacksPlacesABottleWhereClicked) {
  OpenNewCellar({Wine("Smith Estate", "Reserve", "Shiraz", 2), Wine("Jones", "Hill", "Merlot", 2)});
  Show();
  IOCellarSave(true);
  for (const bool accept : {false, true}) {
    SCOPED_TRACE(accept);
    ShowWine(2);
    std::string rack;
    std::string caption;
    WhenShown<TTagDialog>([&](TTagDialog *dialog) {
      TRackRecord &left = TagWizard().LeftRack;
      rack = left.RackName;
      caption = dialog->windowTitle().toStdString();
      EXPECT_EQ(dialog->TagAndRackGrid->rowCount(), 2);
      EXPECT_EQ(dialog->LabelDescription->text().toStdString(), "Jones Hill Merlot");
      QTest::mouseClick(RackGridOf(left)->viewport(), Qt::LeftButton, {}, CellCentre(left, 3, 2));
      EXPECT_EQ(State(left, 3, 2), TRackCellState::ThisWine);
      EXPECT_EQ(dialog->TagAndRackGrid->item(0, 3)->text(), "3");
      if (accept) dialog->OKBtn->click();
    });
    Raise("SpeedButtonTagsClick");
    EXPECT_EQ(Hub().MainBusyCommand, 0);
    EXPECT_EQ(caption,
              "Jones Hill Merlot (2 bottles) - Modified record will be saved when you press OK");
    EXPECT_EQ(Spots(2)[0], accept ? rack + "/3/2" : "//");
    EXPECT_EQ(CellarGetField(PageRecords().CellarPageRecord, xIDRackColumn, 0), accept ? "3" : "");
  }
  Reopen();
  EXPECT_EQ(Spots(2)[0], TagWizard().LeftRack.RackName + "/3/2");
}

// A wine without notes of its own shows the guide's on the Cellar page; a
// click into them, then a place given in the wizard and OK: the wine written
// has its new place and still no notes of its own.
TEST_F(TagWizardDialogTest, TheWizardsOkKeepsTheGuidesNotesOutOfTheWine) {
  Ini().REF_DIR = Home() + "Ref/";
  Ini().IniInstallOK = true;
  guidetest::WriteShippedGuide(Ini().REF_DIR);
  RefInitData("AUS");
  OpenNewCellar({Wine("Amberhill Estate", "Kestrel Ridge", "Shiraz", 2)});
  Show();
  ShowWine(1);
  auto *notes = form->findChild<QTextEdit *>("CellarWinemakerNotesMemo");
  ASSERT_NE(notes, nullptr);
  ASSERT_TRUE(notes->toPlainText().startsWith("Deep plum and black pepper"));
  QTest::mouseClick(notes->viewport(), Qt::LeftButton);
  std::string rack;
  WhenShown<TTagDialog>([&](TTagDialog *dialog) {
    TRackRecord &left = TagWizard().LeftRack;
    rack = left.RackName;
    QTest::mouseClick(RackGridOf(left)->viewport(), Qt::LeftButton, {}, CellCentre(left, 3, 2));
    dialog->OKBtn->click();
  });
  Raise("SpeedButtonTagsClick");
  ASSERT_EQ(Spots(1)[0], rack + "/3/2");
  EXPECT_EQ(Stored(1).Data.sWinemakerNotes, "");
}

// The rack opens scrolled so that the wine's bottle far down it is in view.
TEST_F(TagWizardDialogTest, TheRackOpensAtTheWinesBottles) {
  OpenNewCellar(
      {Wine("Smith Estate", "Reserve", "Shiraz"), Placed("Far", 1, {{"Cave", "2", "60"}})});
  Show();
  ShowWine(2);
  int top = 0;
  bool inView = false;
  WhenShown<TTagDialog>([&](TTagDialog *) {
    TRackRecord &rack = TagWizard().LeftRack;
    ASSERT_EQ(rack.RackName, "Cave");
    TRackGridWidget *grid = RackGridOf(rack);
    top = grid->topRow();
    inView = grid->viewport()->rect().contains(grid->visualRect(grid->model()->index(
        RackDisplayRow(rack, 60, rack.RowCount + 1), RackDisplayColumn(rack, 2))));
  });
  Raise("SpeedButtonTagsClick");
  EXPECT_GT(top, 1);
  EXPECT_TRUE(inView);
}

// The maturity button colours the wine's bottle by its maturity and back; the
// setting follows it.
TEST_F(TagWizardDialogTest, MaturityButtonColoursTheBottles) {
  OpenNewCellar({Placed("Cave Wine", 1, {{"Cave", "1", "1"}})});
  Show();
  ShowWine(1);
  Ini().inisRackShowMaturity.clear();
  std::vector<uint32_t> backgrounds;
  std::vector<std::string> settings;
  WhenShown<TTagDialog>([&](TTagDialog *dialog) {
    TRackRecord &rack = TagWizard().LeftRack;
    const auto look = [&] {
      backgrounds.push_back(rack.Grid->GetCellColor(RackDisplayColumn(rack, 1),
                                                    RackDisplayRow(rack, 1, rack.RowCount + 1)));
      settings.push_back(Ini().inisRackShowMaturity);
    };
    look();
    for (int click = 0; click < 2; ++click) {
      QTest::mouseClick(dialog->RackMaturity, Qt::LeftButton);
      look();
    }
  });
  Raise("SpeedButtonTagsClick");
  EXPECT_EQ(settings, (std::vector<std::string>{"", "Y", ""}));
  ASSERT_EQ(backgrounds.size(), 3U);
  EXPECT_EQ(backgrounds[0], kRackThisWineMarker);
  EXPECT_NE(backgrounds[1], kRackThisWineMarker);
  EXPECT_EQ(backgrounds[2], kRackThisWineMarker);
}

// Taking out a bottle of a wine with places opens the wizard on it: a double
// click on the bottle asks for the take-out, OK writes it once.
TEST_F(TagWizardDialogTest, ALocatedBottlesTakeOutPicksItInTheRack) {
  OpenNewCellar(
      {Placed("Racked", 3, {{"Cave", "1", "1"}, {"Cave", "2", "1"}, {"Cave", "3", "1"}})});
  Show();
  ShowWine(1);
  form->ShowPage(kCellarPage);
  answerer->Answer(mrOk);  // "Select which bottle(s) to tapvel ..."
  answerer->AnswerTapvel(mrOk, "13 Dec 2026", "", "");
  bool picked = false;
  WhenShown<TTagDialog>([&](TTagDialog *dialog) {
    TRackRecord &rack = TagWizard().LeftRack;
    EXPECT_EQ(TagWizard().EntryKind, kTagEntryTakeOut);
    // The take-out flow's message comes first, over the dialog.
    EXPECT_TRUE(
        QTest::qWaitFor([this] { return answerer->PendingAnswers() == 1; }, kConditionWaitMs));
    QWidget *viewport = RackGridOf(rack)->viewport();
    const QPoint at = CellCentre(rack, 2, 1);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
    picked = QTest::qWaitFor([] { return TagWizard().Record.Data.nwStock == 2; }, kConditionWaitMs);
    EXPECT_EQ(State(rack, 2, 1), TRackCellState::Empty);
    dialog->OKBtn->click();
  });
  Raise("SpeedButtonTapvelOrModifyClick");
  EXPECT_TRUE(picked);
  const TCellar record = Stored(1);
  EXPECT_EQ(record.Data.nwStock, 2);
  EXPECT_EQ(Spots(1), (std::vector<std::string>{"Cave/1/1", "Cave/3/1"}));
  EXPECT_EQ(CellarGetField(record, xIDDateTapveled, 0), "13 Dec 2026");
  // The message of the take-out flow was shown as the dialog came up.
  bool told = false;
  for (const AskedMessage &m : answerer->Asked())
    told = told || m.text.find("Select which bottle(s) to tapvel") != std::string::npos;
  EXPECT_TRUE(told);
}

// The rack lists' "Create New Rack": the size questions keep within the
// limits; a rename cancelled at its first question renames nothing; renaming
// the unnamed rack names its located bottles; deleting the allocation rack
// switches the automatic places off.
TEST_F(TagWizardDialogTest, RackListActionsCreateRenameAndDelete) {
  OpenNewCellar(
      {Placed("Unnamed", 2, {{"", "1", "1"}, {"", "", ""}}), Wine("Other", "Plain", "Red", 1)});
  Show();
  IOCellarSave(true);
  ShowWine(1);
  Ini().inisRackAllocation = "YL";
  Ini().inisRackAllocationName = "Spare";
  struct Created {
    std::string name, columns, rows, depth;
    int columnsAfter, rowsAfter, depthAfter;
  };
  const Created created[] = {{"Narrow", "0", "3", "1", 1, 3, 1},
                             {"Wide", "700", "2", "1", 675, 2, 1},
                             {"Deep", "4", "30", "20", 4, 500, 20},
                             {"Spare", "2", "2", "1", 2, 2, 1}};
  std::vector<std::string> shapes;
  size_t askedAfterCancel = 0;
  WhenShown<TTagDialog>([&](TTagDialog *) {
    TTagWizardState &w = TagWizard();
    for (const Created &c : created) {
      for (const std::string &answer : {c.name, c.columns, c.rows, c.depth})
        answerer->AnswerInput(answer);
      DoTagDialogPopUpRackNameComboBoxChange("Create New Rack");
      shapes.push_back(w.LeftRack.RackName + " " + std::to_string(w.LeftRack.ColumnCount) + "x" +
                       std::to_string(w.LeftRack.RowCount) + "/" +
                       std::to_string(w.LeftRack.RowDepth));
    }
    // Cancel at "Rename Rack From" ends the rename: nothing more is asked.
    FldSelectHooks().Answer = [](TFldSelectMode, const std::string &,
                                 const std::vector<std::string> &,
                                 const std::string &) { return std::string(); };
    const size_t asked = answerer->Asked().size();
    DoTagDialogPopUpRackNameComboBoxChange("Rename Rack");
    askedAfterCancel = answerer->Asked().size() - asked;
    // Rename the unnamed rack, listed by its text.
    FldSelectHooks().Answer = [](TFldSelectMode, const std::string &,
                                 const std::vector<std::string> &items,
                                 const std::string &caption) {
      if (caption != "Rename Rack From") return std::string("Spare");
      EXPECT_NE(std::find(items.begin(), items.end(), kUnnamedRackText), items.end());
      return std::string(kUnnamedRackText);
    };
    answerer->AnswerInput("Cellar Door");
    DoTagDialogPopUpRackNameComboBoxChange("Rename Rack");
    // Delete the allocation rack.
    answerer->Answer(mrYes);
    DoTagDialogPopUpRackNameComboBoxChange("Delete Rack");
    FldSelectHooks().Answer = nullptr;
  });
  Raise("SpeedButtonTagsClick");
  EXPECT_EQ(shapes, (std::vector<std::string>{"Narrow 1x3/1", "Wide 675x2/1", "Deep 4x500/20",
                                              "Spare 2x2/1"}));
  EXPECT_EQ(askedAfterCancel, 0U);
  EXPECT_EQ(Spots(1), (std::vector<std::string>{"Cellar Door/1/1", "//"}));
  EXPECT_EQ(Ini().inisRackAllocation, "N");
  EXPECT_TRUE(Ini().inisRackAllocationName.empty());
  TStringList names;
  for (const std::string &line : CellarRackList().sRackList()) names.Add(CsvItem(0, line));
  EXPECT_EQ(names.IndexOf("Spare"), -1);
  EXPECT_GE(names.IndexOf("Cellar Door"), 0);
  EXPECT_GE(names.IndexOf("Deep"), 0);
}

// "Insert/Remove Column or Row" offers its eight choices whole, so that Left
// and Right can be told apart; the one chosen changes the rack.
TEST_F(TagWizardDialogTest, TheColumnOrRowChoicesShowWhole) {
  OpenNewCellar({Placed("Racked", 1, {{"Cave", "1", "1"}})});
  TCellar unused = BlankRecord();
  CellarSetField(unused, xIDRacks, 0, CsvJoin(TStringList{"Cave,\"ooo,ooo\",N,N,1,Y,Y"}));
  Show();
  ShowWine(1);
  std::vector<std::string> cut;
  int choices = 0;
  int columns = 0;
  WhenShown<TTagDialog>([&](TTagDialog *dialog) {
    WhenShown<QDialog>([&](QDialog *box) {
      ASSERT_EQ(box->objectName(), "MainInputComboDlg");
      auto *choice = box->findChild<QComboBox *>("MainInputComboDlgChoice");
      QStyleOptionComboBox option;
      option.initFrom(choice);
      option.rect = choice->rect();
      const int room =
          choice->style()
              ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, choice)
              .width();
      choices = choice->count();
      for (int i = 0; i < choice->count(); ++i)
        if (choice->fontMetrics().horizontalAdvance(choice->itemText(i)) > room)
          cut.push_back(choice->itemText(i).toStdString());
      choice->setCurrentText("Insert Column on the Right");
      box->accept();
    });
    dialog->RackButtonInsertColumnOrRow->click();
    columns = TagWizard().LeftRack.ColumnCount;
    dialog->OKBtn->click();
  });
  Raise("SpeedButtonTagsClick");
  EXPECT_EQ(choices, 8);
  EXPECT_EQ(cut, std::vector<std::string>{});
  EXPECT_EQ(columns, 4);
}

// In two-rack view a bottle dragged from the left grid and let go over the
// right grid lands in the right rack.
TEST_F(TagWizardDialogTest, ADragFromTheLeftGridLandsInTheRightRack) {
  OpenNewCellar({Placed("Moving", 1, {{"Cave", "1", "1"}})});
  TCellar unused = BlankRecord();
  CellarSetField(unused, xIDRacks, 0,
                 CsvJoin(TStringList{"Cave,\"ooo,ooo\",N,N,1,Y,Y", "Shelf,\"ooo,ooo\",N,N,1,Y,Y"}));
  Show();
  ShowWine(1);
  WhenShown<TTagDialog>([&](TTagDialog *dialog) {
    dialog->ButtonSplitView->click();
    TTagWizardState &w = TagWizard();
    ASSERT_TRUE(w.TwoRackView);
    if (w.RightRack.RackName != "Shelf") DoTagDialogPopUpRackNameComboBoxChange("Shelf");
    ASSERT_EQ(w.LeftRack.RackName, "Cave");
    ASSERT_EQ(w.RightRack.RackName, "Shelf");
    QWidget *left = RackGridOf(w.LeftRack)->viewport();
    QWidget *right = RackGridOf(w.RightRack)->viewport();
    const QPoint from = CellCentre(w.LeftRack, 1, 1);
    const QPoint to = left->mapFromGlobal(right->mapToGlobal(CellCentre(w.RightRack, 2, 2)));
    QTest::mousePress(left, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, to, left->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(left, &move);
    QTest::mouseRelease(left, Qt::LeftButton, {}, to);
    EXPECT_EQ(State(w.RightRack, 2, 2), TRackCellState::ThisWine);
    dialog->OKBtn->click();
  });
  Raise("SpeedButtonTagsClick");
  EXPECT_EQ(Spots(1), (std::vector<std::string>{"Shelf/2/2"}));
}

// A read-only cellar: the changing buttons are off, every rack action is
// refused, the close box is Cancel, and the file stays as it was.
TEST_F(TagWizardDialogTest, ReadOnlyCellarRefusesEveryRackAction) {
  OpenNewCellar({Placed("Kept", 2, {{"Cave", "1", "1"}, {"", "", ""}})});
  Show();
  IOCellarSave(true);
  const std::string file = FileBytes(CellarStore().sCellarFileName);
  CellarStore().FileReadOnly = true;
  ShowWine(1);
  bool disabled = false;
  WhenShown<TTagDialog>([&](TTagDialog *dialog) {
    disabled = !dialog->OKBtn->isEnabled() && !dialog->TagClearButton->isEnabled() &&
               !dialog->ButtonResizeRack->isEnabled();
    TTagWizardState &w = TagWizard();
    QTest::mouseClick(RackGridOf(w.LeftRack)->viewport(), Qt::LeftButton, {},
                      CellCentre(w.LeftRack, 3, 3));
    EXPECT_FALSE(RackInsertOrRemove("Insert Column on the Left"));
    RackSetLeftRackSize(2, 2, 1);
    EXPECT_FALSE(RackRenameInCellar("Cave", "Attic"));
    answerer->AnswerInput("New Rack");
    DoTagDialogPopUpRackNameComboBoxChange("Create New Rack");
    dialog->close();
  });
  Raise("SpeedButtonTagsClick");
  EXPECT_TRUE(disabled);
  EXPECT_TRUE(TagWizard().Cancelled);
  IOCellarSave(true);
  EXPECT_EQ(FileBytes(CellarStore().sCellarFileName), file);
}

// The close box keeps what was done (the help says so); Esc forgets it.
TEST_F(TagWizardDialogTest, TheCloseBoxKeepsTheEdits) {
  OpenNewCellar({Wine("Tagged", "Wine", "Shiraz", 1)});
  Show();
  for (const bool byCloseBox : {false, true}) {
    SCOPED_TRACE(byCloseBox);
    ShowWine(1);
    WhenShown<TTagDialog>([&](TTagDialog *dialog) {
      EXPECT_NE(dialog->LabelRackHelp->text().indexOf("close box"), -1);
      dialog->TagAndRackGrid->item(0, 1)->setText("C7");
      if (byCloseBox)
        dialog->close();
      else
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    Raise("SpeedButtonTagsClick");
    EXPECT_EQ(CellarBottleTag(Stored(1), 0), byCloseBox ? "C7" : "");
  }
}

// Without a wine on the page the wizard does not open and says why; it opens
// within the screen's work area.
TEST_F(TagWizardDialogTest, WithoutAWineItSaysSoAndItFitsTheScreen) {
  OpenNewCellar({Wine("Smith", "Plain", "Shiraz", 1)});
  Show();
  PageRecords().CellarPageRecord = BlankRecord();
  Raise("SpeedButtonTagsClick");
  EXPECT_EQ(TagWizardDialog(), nullptr);
  EXPECT_NE(answerer->Last().text.find("Please choose a wine on the Cellar page first"),
            std::string::npos);

  ShowWine(1);
  Ini().IniRackWizardWidth = 5000;
  Ini().IniRackWizardHeight = 5000;
  QRect bounds;
  QRect area;
  WhenShown<TTagDialog>([&](TTagDialog *dialog) {
    bounds = dialog->frameGeometry();
    area = dialog->screen()->availableGeometry();
  });
  Raise("SpeedButtonTagsClick");
  EXPECT_LE(bounds.width(), area.width());
  EXPECT_LE(bounds.height(), area.height());
  EXPECT_LE(Ini().IniRackWizardWidth, area.width());
}

// The Add Wine page's "Tags & Racks" shows the racks alone, with their help
// in place of the tags; a click in a rack changes nothing there.
TEST_F(TagWizardDialogTest, AddWinePageShowsTheRacksAlone) {
  OpenNewCellar({Placed("Placed", 1, {{"Cave", "1", "1"}})});
  Show();
  form->ShowPage(kAddWinePage);
  PageRecords().AddWinePageRecord = Wine("New", "Wine", "Merlot", 3);
  std::string title;
  bool tagsHidden = false;
  WhenShown<TTagDialog>([&](TTagDialog *dialog) {
    title = dialog->windowTitle().toStdString();
    tagsHidden = !dialog->GroupBoxTags->isVisible() && dialog->MemoRackHelp->isVisible();
    TRackRecord &rack = TagWizard().LeftRack;
    QTest::mouseClick(RackGridOf(rack)->viewport(), Qt::LeftButton, {}, CellCentre(rack, 2, 2));
    EXPECT_EQ(State(rack, 2, 2), TRackCellState::Empty);
    dialog->OKBtn->click();
  });
  Raise("SpeedButtonTagsClick");
  EXPECT_EQ(title, "Tags & Racks");
  EXPECT_TRUE(tagsHidden);
  EXPECT_EQ(RackCountLocatedBottles(PageRecords().AddWinePageRecord), 0);
}

// The rack side's buttons tell what they find: the winery search marks its
// bottles, the duplicate check answers in a message, the rack summary goes
// to the report preview, the legend explains the colours; Print Tags hands
// the ticked bottles on.
TEST_F(TagWizardDialogTest, RackSideButtonsTellWhatTheyFind) {
  // Their bottle names the rack in other letters: the same rack.
  OpenNewCellar({Placed("Mine", 2, {{"Cave", "1", "1"}, {"Cave", "2", "1"}}),
                 Placed("Theirs", 1, {{"cave ", "3", "1"}})});
  TCellar unused = BlankRecord();
  CellarSetField(unused, xIDRacks, 0, CsvJoin(TStringList{"Cave,\"oooo,oooo\",N,N,1,Y,Y"}));
  Show();
  // Saved: the stored pictures, which the summary counts, hold the bottles.
  IOCellarSave(true);
  ShowWine(1);
  std::vector<std::string> shown;
  std::string printedAs;
  const auto lastShown = [this] { return answerer->Last().text; };
  Ini().inisPrinter = "Test Printer";
  bool previewed = false;
  ReportHooks().OpenDevice = [](const TReportTarget &, TReportDevice &, std::string &) {
    return true;
  };
  ReportHooks().Output = [&previewed](const TReportDocument &, const TReportTarget &, bool preview,
                                      const std::function<void()> &, std::string &) {
    previewed = preview;
    return TReportOutcome::Previewed;
  };
  WhenShown<TTagDialog>([&](TTagDialog *dialog) {
    TRackRecord &rack = TagWizard().LeftRack;
    // Every bottle of the wineries holding "acm" in their name: all three here.
    EXPECT_EQ(State(rack, 3, 1), TRackCellState::OtherWine);
    answerer->AnswerInput("acm");
    dialog->ButtonSearch->click();
    EXPECT_EQ(State(rack, 3, 1), TRackCellState::ThisWine);
    dialog->ButtonHighlightMultiples->click();
    shown.push_back(lastShown());
    answerer->Answer(mrNo);
    dialog->ButtonRackSummary->click();
    dialog->ButtonLegend->click();
    shown.push_back(lastShown());
    dialog->TagAndRackGrid->item(1, 0)->setCheckState(Qt::Checked);
    WhenShown<TFormPrint>([&printedAs](TFormPrint *print) {
      printedAs = print->ComboReportName->currentText().toStdString();
    });
    dialog->TagPrintButton->click();
  });
  const std::string log = LogOf([this] { Raise("SpeedButtonTagsClick"); });
  ASSERT_EQ(shown.size(), 2U);
  EXPECT_EQ(shown[0], "No location in this rack has more than 1 bottle assigned");
  EXPECT_NE(shown[1].find("This Wine: a large disc"), std::string::npos);
  // The summary went to the report preview as the list report.
  EXPECT_TRUE(previewed);
  EXPECT_EQ(ReportEngine().ListLines.IndexOf("Cave,8,3,5"), 0);
  // Print Tags opened the print dialog on the one ticked bottle.
  EXPECT_EQ(printedAs, "( Selected Tags )");
  EXPECT_EQ(PrintState().PrintList.Count() - 1, 1);
}

// On the Cellar page's run a click on another wine's bottle moves the wizard
// to that wine, after asking whether to keep the edits of the one it leaves.
TEST_F(TagWizardDialogTest, AnotherWinesBottleSwitchesTheWizardToIt) {
  OpenNewCellar(
      {Placed("First", 1, {{"Cave", "1", "1"}}), Placed("Second", 1, {{"Cave", "2", "1"}})});
  Show();
  ShowWine(1);
  std::string caption;
  WhenShown<TTagDialog>([&](TTagDialog *dialog) {
    TRackRecord &rack = TagWizard().LeftRack;
    dialog->TagAndRackGrid->item(0, 1)->setText("F1");
    answerer->Answer(mrOk);  // keep the edits of the first wine
    QTest::mouseClick(RackGridOf(rack)->viewport(), Qt::LeftButton, {}, CellCentre(rack, 2, 1));
    caption = dialog->windowTitle().toStdString();
    EXPECT_EQ(State(rack, 2, 1), TRackCellState::ThisWine);
    EXPECT_EQ(State(rack, 1, 1), TRackCellState::OtherWine);
    dialog->TagAndRackGrid->item(0, 1)->setText("S1");
    dialog->OKBtn->click();
  });
  Raise("SpeedButtonTagsClick");
  EXPECT_EQ(caption.rfind("Acme Second Shiraz (1 bottles)", 0), 0U) << caption;
  EXPECT_EQ(CellarBottleTag(Stored(1), 0), "F1");
  EXPECT_EQ(CellarBottleTag(Stored(2), 0), "S1");
  EXPECT_EQ(PageRecords().CellarPageRecord.wRecordNumber, 2);
}

// The wine left behind is saved and a rule moves it out of the cellar (its
// last bottle taken out): the wizard still moves on to the wine whose bottle
// was clicked, now one place up in the cellar.
TEST_F(TagWizardDialogTest, AWineMovedByARuleOnSavingLeadsToTheClickedWine) {
  OpenNewCellar(
      {Placed("First", 1, {{"Cave", "1", "1"}}), Placed("Second", 1, {{"Cave", "2", "1"}}),
       Placed("Third", 1, {{"Cave", "3", "1"}}), Placed("Fourth", 1, {{"Cave", "4", "1"}})});
  Show();
  RuleEnsureHeadings();
  Ini().inisRuleList.Add(
      RuleCsvSetItem(1, RulePreviousWinesLine(CellarPath("Previous Wines.clr")), "Y"));
  IOCellarSave(true);
  ShowWine(1);
  answerer->AnswerTapvel(mrOk, "13 Dec 2026", "", "");  // the first wine's last bottle
  answerer->Answer(mrOk);                               // keep that edit
  std::string caption;
  WhenShown<TTagDialog>([&](TTagDialog *dialog) {
    TRackRecord &rack = TagWizard().LeftRack;
    QWidget *viewport = RackGridOf(rack)->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, CellCentre(rack, 1, 1));
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, CellCentre(rack, 1, 1));
    ASSERT_TRUE(
        QTest::qWaitFor([] { return TagWizard().Record.Data.nwStock == 0; }, kConditionWaitMs));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, CellCentre(rack, 3, 1));
    caption = dialog->windowTitle().toStdString();
    dialog->OKBtn->click();
  });
  Raise("SpeedButtonTagsClick");
  EXPECT_EQ(caption.rfind("Acme Third Shiraz (1 bottles)", 0), 0U) << caption;
  ASSERT_EQ(IOCellarRecordCount(), 3);
  EXPECT_EQ(Stored(1).Wine.Names.sLabel, "Second");
  EXPECT_EQ(PageRecords().CellarPageRecord.Wine.Names.sLabel, "Third");
  EXPECT_EQ(PageRecords().CellarPageRecord.wRecordNumber, 2);
}

// Undo after the wizard's OK puts the wine back as it was, its log too: no
// line is left that reads as the change undone.
TEST_F(TagWizardDialogTest, UndoAfterOkPutsTheTagsAndTheLogBack) {
  TCellar wine = Wine("Acme", "Tagged", "Shiraz", 2);
  TagSetBottleTags(wine, TStringList{"T1", "T2"});
  IOCellarSetWineLog(wine, "01 Jan 2026 - 2 Bottles added at 20.00 [Total 40.00]\r\n");
  OpenNewCellar({wine});
  Show();
  IOCellarSave(true);
  const TCellar before = Stored(1);
  ShowWine(1);
  WhenShown<TTagDialog>([](TTagDialog *dialog) {
    dialog->TagAndRackGrid->item(1, 1)->setText("T7");
    dialog->OKBtn->click();
  });
  Raise("SpeedButtonTagsClick");
  ASSERT_EQ(Tags(Stored(1)), (std::vector<std::string>{"T1", "T7"}));
  EXPECT_NE(IOCellarGetWineLog(Stored(1)).find("Record Modified"), std::string::npos);
  ASSERT_TRUE(form->Action("SpeedButtonUndo")->isEnabled());
  form->Action("SpeedButtonUndo")->trigger();
  EXPECT_EQ(Tags(Stored(1)), (std::vector<std::string>{"T1", "T2"}));
  EXPECT_EQ(IOCellarGetWineLog(Stored(1)), IOCellarGetWineLog(before));
  std::string shown;
  ASSERT_TRUE(MemoGetText(form->findChild<QWidget *>("MemoCellarLog"), shown));
  EXPECT_EQ(shown.find("Record Modified"), std::string::npos) << shown;
}

// A press on a bottle's Rack cell opens the rack names over it; the choice
// becomes the bottle's rack and the rack shown.
TEST_F(TagWizardDialogTest, TheRackCellOfTheTagGridChoosesTheBottlesRack) {
  OpenNewCellar({Wine("Loose", "Bottle", "Shiraz", 1)});
  TCellar unused = BlankRecord();
  CellarSetField(unused, xIDRacks, 0, CsvJoin(TStringList{",oo,N,N,1,Y,Y", "Shelf,oo,N,N,1,Y,Y"}));
  Show();
  ShowWine(1);
  bool opened = false;
  std::string shownRack;
  WhenShown<TTagDialog>([&](TTagDialog *dialog) {
    QTableWidget *grid = dialog->TagAndRackGrid;
    const QRect cell = grid->visualItemRect(grid->item(0, 2));
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QComboBox *names = dialog->PopUpRackNameComboBox;
    opened = names->isVisible();
    const int shelf = names->findText("Shelf");
    ASSERT_GE(shelf, 0);
    emit names->activated(shelf);
    shownRack = TagWizard().LeftRack.RackName;
    EXPECT_FALSE(names->isVisible());
    EXPECT_EQ(grid->item(0, 2)->text(), "Shelf");
    dialog->OKBtn->click();
  });
  Raise("SpeedButtonTagsClick");
  EXPECT_TRUE(opened);
  EXPECT_EQ(shownRack, "Shelf");
  EXPECT_EQ(CellarBottleRackName(Stored(1), 0), "Shelf");
}

}  // namespace

// Tags just handed out by "Allocate Selected Tags" are the wine's own: a
// click on a Tag cell afterwards finds no duplicate. A real duplicate is told
// once in a run, after the click is done: the box's wait (a modal loop that
// takes the keyboard from the cell's editor) leaves the grid whole, and the
// cell can be edited again.
TEST_F(TagWizardDialogTest, ATagCellClickedAfterAnAllocationWarnsOnlyOfARealDuplicate) {
  TCellar mine = Wine("Mine", "Tawny", "Shiraz", 3);
  TCellar theirs = Wine("Theirs", "Red", "Merlot", 1);
  TagSetBottleTags(mine, TStringList{"T1", "T2", "T3"});
  TagSetBottleTags(theirs, TStringList{"X9"});
  OpenNewCellar({mine, theirs});
  Show();
  IOCellarSave(true);
  Ini().inisTagNext = "T3";
  // The box as the user meets it: a window of its own, in front, waiting;
  // once answered, the window under it has the keyboard again.
  const auto box = [] {
    QWidget *owner = QApplication::activeModalWidget();
    QDialog shown(owner);
    QTimer::singleShot(20, &shown, &QDialog::accept);
    shown.exec();
    owner->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(owner, kConditionWaitMs));
  };
  const auto duplicateBoxes = [this] {
    int boxes = 0;
    for (const AskedMessage &m : answerer->Asked())
      boxes += m.text.find("is duplicated or already in use") != std::string::npos ? 1 : 0;
    return boxes;
  };
  for (const bool realDuplicate : {false, true}) {
    SCOPED_TRACE(realDuplicate);
    ShowWine(1);
    const size_t askedBefore = answerer->Asked().size();
    int boxesBefore = duplicateBoxes();
    bool edited = false;
    WhenShown<TTagDialog>([&](TTagDialog *dialog) {
      QTableWidget *grid = dialog->TagAndRackGrid;
      // Bottles 2 and 3 ticked, their tags cleared and handed out again.
      grid->item(1, 0)->setCheckState(Qt::Checked);
      grid->item(2, 0)->setCheckState(Qt::Checked);
      dialog->TagClearButton->click();
      dialog->TagAutoButton->click();
      if (realDuplicate) grid->item(2, 1)->setText("X9");
      const QPoint cell = grid->visualItemRect(grid->item(0, 1)).center();
      for (int click = 0; click < 2; ++click) {
        answerer->WhileShowing(box);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
        QTest::qWait(100);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
        QTest::qWait(100);
      }
      // The double click left the cell's editor open.
      QLineEdit *editor = nullptr;
      for (QLineEdit *open : grid->viewport()->findChildren<QLineEdit *>())
        if (open->isVisible()) editor = open;
      edited = editor != nullptr;
      if (edited) {
        editor->setText("T1");
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::qWait(20);
      }
      dialog->OKBtn->click();
    });
    Raise("SpeedButtonTagsClick");
    EXPECT_TRUE(edited);
    EXPECT_EQ(duplicateBoxes() - boxesBefore, realDuplicate ? 1 : 0);
    if (!realDuplicate) EXPECT_EQ(answerer->Asked().size(), askedBefore);
    // The tags handed out and the one typed are the file's.
    EXPECT_EQ(CellarGetField(Stored(1), xID2005Tags, 0),
              realDuplicate ? "T1;T0006;X9" : "T1;T0004;T0005");
  }
}
