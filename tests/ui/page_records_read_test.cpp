/*
 * Types into the main window's controls, runs a reading and checks what arrives in the Cellar or
 * Add Wine page record. A reading clamps numbers, tidies names and encodes text on the way, and
 * may write back to the page, as when a barcode typed as a winery is moved to its own field.
 * Readings asked for through the guarded functions or the scheduler do nothing while
 * Hub().MainBusyScreen is held, since the program itself is then filling the page. The last tests
 * call the hooks through which other parts of the program reach the page.
 */
#include "ui/page_records_read.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <memory>

#include "core/commands/cellar_page_access.h"
#include "core/commands/ini_startup.h"
#include "core/commands/scheduler.h"
#include "core/commands/wine_transfer.h"
#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/model/page_records.h"
#include "core/storage/cellar_store.h"
#include "core/storage/cellar_test_fixture.h"
#include "core/text/hub.h"
#include "core/text/vintage_code.h"
#include "core/text/wine_type.h"
#include "platform/ansi_text.h"
#include "ui/main_window.h"
#include "ui/memo_helpers.h"
#include "ui/page_fields.h"

namespace {

class PageRecordsTest : public CellarTest {
 protected:
  void SetUp() override {
    CellarTest::SetUp();
    InstallProgramHooks();
    TStringList &fields = Ini().inisOptionalFieldList;
    fields.Clear();
    for (int i = 0; i < 40; ++i) fields.Add("");
    // Set before the window is built, like the blank slot names above, so that the form finds both
    // from the start.
    Ini().inisVLTRatingOrMerit = "Merit";
    form = std::make_unique<TMainForm>();
  }
  void TearDown() override {
    form.reset();
    CellarTest::TearDown();
  }
  // Replaces a control's whole text, choosing the call by the kind of control. A missing control
  // fails the test but returns only from this helper, so the caller still goes on.
  void Type(const char *name, const std::string &text) {
    QWidget *w = form->findChild<QWidget *>(name);
    ASSERT_NE(w, nullptr) << name;
    if (auto *combo = qobject_cast<QComboBox *>(w))
      combo->setEditText(AnsiToQString(text));
    else if (auto *edit = qobject_cast<QLineEdit *>(w))
      edit->setText(AnsiToQString(text));
    else if (auto *memo = qobject_cast<QTextEdit *>(w)) {
      // Inserted over a selection, as an edit by the user would be. setPlainText would also clear
      // the undo history and the document's modified mark.
      memo->selectAll();
      memo->insertPlainText(AnsiToQString(text));
    }
  }
  // Sets the checked state without a click, so clicked() is not sent.
  void Press(const char *name) { form->findChild<QPushButton *>(name)->setChecked(true); }
  static TCellar &Cellar() { return PageRecords().CellarPageRecord; }
  static TCellar &AddWine() { return PageRecords().AddWinePageRecord; }
  std::unique_ptr<TMainForm> form;
};

TEST_F(PageRecordsTest, MeritIsClampedAsEachPageKeepsIt) {
  struct Case {
    const char *page;
    const char *typed;
    int points;
  };
  // The Cellar page keeps 0 as it is and brings other values into 50 to 100, so 20 and -5 both
  // become 50. The Add Wine page uses 0 to 100, so 20 stays and -5 becomes 0.
  const Case cases[] = {{"sCellarVR", "20", 50},       {"sCellarVR", "0", 0},
                        {"sCellarVR", "150", 100},     {"sCellarVR", "-5", 50},
                        {"sAddWineMerit", "150", 100}, {"sAddWineMerit", "-5", 0},
                        {"sAddWineMerit", "20", 20}};
  for (const Case &c : cases) {
    Type(c.page, c.typed);
    const bool cellar = std::string(c.page) == "sCellarVR";
    // Page 1 is the Cellar page and page 2 the Add Wine page, here and in the other calls.
    UpdatePageRecordFromScreen(cellar ? 1 : 2, false);
    const TCellar &record = cellar ? Cellar() : AddWine();
    EXPECT_EQ(record.Wine.iMeritPoints, c.points) << c.page << " " << c.typed;
    // The points are stored twice, and a reading must keep the two in step.
    EXPECT_EQ(record.Wine.bMerit2, c.points) << c.page << " " << c.typed;
  }
}

TEST_F(PageRecordsTest, AlcoholAndYearsAsStored) {
  struct Case {
    const char *alcohol;
    int tenths;
    const char *vintage;
    int year;
  };
  // Alcohol is stored in tenths without its sign: 13.5 and -13.5 both give 135, and 250 would give
  // 2500 but stops at 1000. Two-digit years get their century, 98 becoming 1998 and 07 becoming
  // 2007, and an empty box gives 0.
  const Case cases[] = {{"13.5", 135, "98", 1998},
                        {"-13.5", 135, "07", 2007},
                        {"250", 1000, "2011", 2011},
                        {"12.3", 123, "", 0}};
  for (const Case &c : cases) {
    for (const bool cellar : {true, false}) {
      Type(cellar ? "sCellarAlc" : "sAddWineAlc", c.alcohol);
      Type(cellar ? "sCellarVintage" : "sAddWineVintage", c.vintage);
      UpdatePageRecordFromScreen(cellar ? 1 : 2, false);
      const TCellar &record = cellar ? Cellar() : AddWine();
      EXPECT_EQ(record.Wine.iAlcohol10, c.tenths) << c.alcohol;
      // The record holds a vintage code and not the year, so it is turned back before comparing.
      // The copy beside it must hold the same code.
      EXPECT_EQ(CodeToYear(record.Wine.iVintage), c.year) << c.vintage;
      EXPECT_EQ(record.Wine.iVintageCopy, record.Wine.iVintage);
    }
  }
}

TEST_F(PageRecordsTest, AScannedCodeInTheWineryBoxMovesIntoTheBarcode) {
  struct Case {
    const char *typed;
    const char *barcode;
    const char *winery;
  };
  // 96385074 is a valid EAN-8 number: 3 times 9, 3, 5 and 7 plus 6, 8 and 0 makes 86, and the
  // check digit 4 brings it to 90. With 5 as its last digit the check fails, so the text stays a
  // winery name.
  const Case cases[] = {
      {"96385074", "96385074", ""}, {"96385075", "", "96385075"}, {"Penfolds", "", "Penfolds"}};
  for (const Case &c : cases) {
    // Blanked in each round, so that a barcode in the record can come only from the winery box.
    Type("sAddwineBarcode", "");
    Type("sAddWineWinery", c.typed);
    MainReadAddWinePageGuarded(false);
    EXPECT_EQ(AddWine().Data.sBarcode, c.barcode) << c.typed;
    EXPECT_EQ(AddWine().Wine.Names.sWinery, c.winery) << c.typed;
    EXPECT_EQ(PageFields().AddWineWinery.Text(), c.winery) << c.typed;
  }
  Type("sCellarBarcode", "");
  Type("sFieldCellarWinery", "96385074");
  MainReadCellarPageGuarded(false);
  EXPECT_EQ(Cellar().Data.sBarcode, "96385074");
  EXPECT_EQ(Cellar().Wine.Names.sWinery, "");
}

TEST_F(PageRecordsTest, ATagTypedIntoTheCellarWineryBoxBecomesTheCurrentTag) {
  TCellar wine = Wine("Hill", "Reserve", "Shiraz", 2);
  CellarSetField(wine, xID2005Tags, 0, "A0012,A0013");
  // The tag is looked for in the open cellar, so the wine that carries it must be there first.
  OpenNewCellar({wine});
  struct Case {
    const char *tagBox, *winery, *tag, *wineryAfter;
  };
  // The tag box is joined with the winery text: A00 and 13 make A0013, which the wine has, so it
  // becomes the tag and the winery box is emptied. A0099 belongs to no wine, so both boxes keep
  // what was typed.
  const Case cases[] = {{"A00", "13", "A0013", ""}, {"A00", "99", "A00", "99"}};
  for (const Case &c : cases) {
    Type("sCellarBarcode", "");
    Type("sCellarTag", c.tagBox);
    Type("sFieldCellarWinery", c.winery);
    MainReadCellarPageGuarded(false);
    EXPECT_EQ(Cellar().Data.sFirstTag, c.tag) << c.winery;
    EXPECT_EQ(Cellar().Wine.Names.sWinery, c.wineryAfter) << c.winery;
    EXPECT_EQ(PageFields().CellarWinery.Text(), c.wineryAfter) << c.winery;
  }
}

TEST_F(PageRecordsTest, NotesReachTheRecordExactlyAsTyped) {
  // Entities that the user typed must come back as entities, neither decoded nor encoded a second
  // time.
  for (const std::string typed : {"see http://x.org", "Bread &amp; Wine", "1+1 &#43; more"}) {
    Type("sCellarNotes1", typed);
    Type("AddWineNotes2", typed);
    Type("CellarWinemakerNotesMemo", typed);
    UpdatePageRecordFromScreen(1, false);
    UpdatePageRecordFromScreen(2, false);
    EXPECT_EQ(IOCellarNotesText(Cellar().Data.sUserNotes1), typed);
    EXPECT_EQ(IOCellarNotesText(AddWine().Data.sUserNotes2), typed);
    EXPECT_EQ(IOCellarNotesText(Cellar().Data.sWinemakerNotes), typed);
  }
}

// What the program shows in the winemaker notes (for a wine without notes of
// its own, the guide's, with their links underlined) is not the wine's: the
// reading keeps the wine's own notes until the user types there.
TEST_F(PageRecordsTest, WinemakerNotesTheProgramShowedAreNotRead) {
  auto *memo = form->findChild<QTextEdit *>("CellarWinemakerNotesMemo");
  ASSERT_NE(memo, nullptr);
  Cellar().Data.sWinemakerNotes = "Own notes";
  MemoLoadWithLinks("Guide notes, see http://x.org", memo);
  UpdatePageRecordFromScreen(1, false);
  EXPECT_EQ(Cellar().Data.sWinemakerNotes, "Own notes");
  Type("CellarWinemakerNotesMemo", "Typed notes");
  UpdatePageRecordFromScreen(1, false);
  EXPECT_EQ(Cellar().Data.sWinemakerNotes, "Typed notes");
  // Written by the program again (holding the screen counter, as its writes
  // do), the box holds no typing any more.
  {
    // The inner block releases the counter before the next reading. What that reading leaves out
    // is then due to who wrote the text, not to a screen still held.
    MainBlockScope screen(Hub().MainBusyScreen);
    MemoSetText(memo, "Guide notes");
  }
  UpdatePageRecordFromScreen(1, false);
  EXPECT_EQ(Cellar().Data.sWinemakerNotes, "Typed notes");
}

TEST_F(PageRecordsTest, AReadingWhileTheProgramFillsThePageChangesNothing) {
  Type("sFieldCellarWinery", "Penfolds");
  Type("sAddWineWinery", "Hill");
  // Copies and not references, since the records themselves are what a reading would change.
  const TCellar cellarBefore = Cellar();
  const TCellar addWineBefore = AddWine();
  MainBlock(Hub().MainBusyScreen);
  MainReadCellarPageGuarded(false);
  MainReadAddWinePageGuarded(false);
  Scheduler().Window.UpdatePageRecordFromScreen(1);
  EXPECT_EQ(Cellar(), cellarBefore);
  EXPECT_EQ(AddWine(), addWineBefore);
  MainUnblock(Hub().MainBusyScreen);
  // The same call reads the page once the counter is back at zero, which shows that the hold alone
  // had stopped it.
  Scheduler().Window.UpdatePageRecordFromScreen(1);
  EXPECT_EQ(StrDecodeCopy(Cellar().Wine.Names.sWinery), "Penfolds");
  EXPECT_EQ(Hub().MainBusyScreen, 0);
}

TEST_F(PageRecordsTest, WineTypeComesFromASlotUnlessTheButtonsAreAskedFor) {
  Cellar() = Wine("Hill", "Reserve", "Shiraz");
  Ini().inisOptionalFieldList[4] = "2005Wine Type";
  MainSetupOptionFields();
  // The slot's edit is read at once and its type shows on the buttons; the
  // user then presses Red instead.
  MainOptionField(4)->SetText("White");
  EXPECT_TRUE(form->findChild<QPushButton *>("ButtonCellarWhite")->isChecked());
  // White is released by hand because the buttons can be down together, and the reading would then
  // count both types.
  form->findChild<QPushButton *>("ButtonCellarWhite")->setChecked(false);
  Press("ButtonCellarRed");
  // With false the slot's White wins over the pressed Red; with true, further down, the buttons
  // are read although a slot shows the type.
  UpdateCellarPageRecordFromScreen(false);
  EXPECT_EQ(Cellar().Wine.bWineType, kWineTypeWhite);
  UpdateCellarPageRecordFromScreen(true);
  EXPECT_EQ(Cellar().Wine.bWineType, kWineTypeRed);
  // With no slot showing the wine type, the buttons decide.
  Ini().inisOptionalFieldList[4] = "SKU";
  MainSetupOptionFields();
  Press("ButtonCellarBlush");
  UpdateCellarPageRecordFromScreen(false);
  // The type is a set of bits. Red is still down from before, so pressing Blush gives both.
  EXPECT_EQ(Cellar().Wine.bWineType, kWineTypeRed | kWineTypeBlush);
}

TEST_F(PageRecordsTest, NamesAreTidiedAndQuantityFallsBackToTheDefaultCase) {
  Ini().inisDefaultBottlesPerCase = "6";
  // Split at the commas, trimmed and joined again with ", ". The blank part after the last comma
  // is dropped.
  Type("sFieldCellarvariety", " Shiraz ,Grenache,");
  // A total below zero is stored as 0, and the bottles per case then come from the setting above.
  Type("sCellarTotal", "-3");
  // The byte e9 is an accented e in the ANSI text used here; the record holds the name in its
  // encoded form.
  Type("sFieldCellarWinery", "Caf\xe9");
  UpdateCellarPageRecordFromScreen(false);
  EXPECT_EQ(Cellar().Wine.Names.sVariety, "Shiraz, Grenache");
  EXPECT_EQ(Cellar().Wine.Names.sWinery, StrEncode("Caf\xe9"));
  EXPECT_EQ(Cellar().Data.nwStock, 0);
  EXPECT_EQ(Cellar().Data.nwBottlesPerCase, 6);
}

TEST_F(PageRecordsTest, AddWineEntryStateFollowsTheNameFields) {
  struct Case {
    const char *winery, *label;
    int before, after;
  };
  // With both names blank the state falls to 0 from 1 or 2. One name, winery or label, is enough
  // to raise 0 to 1, while a state of 2 is kept.
  const Case cases[] = {{"", "", 1, 0}, {"", "", 2, 0}, {"Hill", "", 0, 1}, {"", "Reserve", 2, 2}};
  for (const Case &c : cases) {
    Type("sAddWineWinery", c.winery);
    Type("sAddWineLabel", c.label);
    Hub().AddWinePageState = c.before;
    Scheduler().Window.AddWineEntryState();
    EXPECT_EQ(Hub().AddWinePageState, c.after) << c.winery << c.label << c.before;
  }
}

TEST_F(PageRecordsTest, TheMainWindowInstallsThePageRecordSlots) {
  TCellar wine = BlankRecord();
  CellarSetField(wine, xID2005Winery, 0, "Caf\xe9 & Co");
  CellarSetField(wine, xID2005Label, 0, "Reserve");
  // Called through the hook, as a wine transfer would. The name stored encoded in the record must
  // show decoded in its box, and the two guards checked below must be released again.
  WineTransferHooks().showNames(wine);
  EXPECT_EQ(PageFields().CellarWinery.Text(), "Caf\xe9 & Co");
  EXPECT_EQ(PageFields().CellarLabel.Text(), "Reserve");
  EXPECT_FALSE(Hub().MainWritingNameFields);
  EXPECT_EQ(Hub().MainBusyScreen, 0);

  Cellar().Wine.Names.sWinery = "Hill";
  Hub().PageRecords.CellarAcceptRecord();
  EXPECT_EQ(Hub().PageRecords.CellarShownWinery(), "Hill");
  AddWine().Wine.iVintage = 5;
  // The slot passes on the stored code as it is, without turning it into a year.
  EXPECT_EQ(Hub().PageRecords.AddWineVintageCode(), 5);

  MainSetPageBoxText(TPageBox::CellarTag, "T7");
  EXPECT_EQ(form->findChild<QComboBox *>("sCellarTag")->currentText(), "T7");
  Type("sCellarNotes2", "kept");
  EXPECT_EQ(MainPageBoxText(TPageBox::CellarNotes2), "kept");
}

}  // namespace
