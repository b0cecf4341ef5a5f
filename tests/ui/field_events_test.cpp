#include "ui/field_events.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <functional>
#include <memory>
#include <vector>

#include "core/commands/addwine_lookup.h"
#include "core/commands/file_dialog.h"
#include "core/commands/page_field_rules.h"
#include "core/commands/scheduler.h"
#include "core/commands/tapvel.h"
#include "core/commands/wine_list_display.h"
#include "core/model/field_ids.h"
#include "core/model/list_record.h"
#include "core/model/page_records.h"
#include "core/settings/ini_config.h"
#include "core/storage/cellar_store.h"
#include "core/storage/web_test_fixture.h"
#include "core/storage/wine_clipboard.h"
#include "core/text/csv_codec.h"
#include "core/text/date_routines.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/message_table.h"
#include "core/text/number_routines.h"
#include "core/text/screen_cursor.h"
#include "core/text/vintage_code.h"
#include "core/text/wine_type.h"
#include "platform/ansi_text.h"
#include "support/loopback_server.h"
#include "ui/grid_view_widget.h"
#include "ui/label_picture_fixture.h"
#include "ui/main_handlers.h"
#include "ui/message_form.h"
#include "ui/page_display.h"
#include "ui/page_fields.h"
#include "ui/page_window_fixture.h"
#include "ui/program_boxes.h"
#include "ui/tag_wizard_dialog.h"
#include "ui/when_shown.h"

namespace {

class FieldEventsTest : public PageWindowTest {
 protected:
  void SetUp() override {
    PageWindowTest::SetUp();
    Ini().IniThisYear = 2026;
  }
  std::string Text(const char *name) {
    QWidget *w = form->findChild<QWidget *>(name);
    if (auto *edit = qobject_cast<QLineEdit *>(w)) return QStringToAnsi(edit->text());
    if (auto *combo = qobject_cast<QComboBox *>(w)) return QStringToAnsi(combo->currentText());
    ADD_FAILURE() << name;
    return {};
  }
  void SetText(const char *name, const char *text) {
    form->findChild<QLineEdit *>(name)->setText(text);
  }
  // Types into a box as the user does: the box takes the keyboard, its text
  // is selected and typed over.
  static void TypeInto(QWidget *box, const char *typed) {
    ASSERT_NE(box, nullptr) << typed;
    // A page just shown hands its focus on a tick later.
    QApplication::processEvents();
    box->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([box] { return box->hasFocus(); }, kConditionWaitMs)) << typed;
    if (auto *combo = qobject_cast<QComboBox *>(box)) box = combo->lineEdit();
    if (auto *edit = qobject_cast<QLineEdit *>(box)) edit->selectAll();
    QTest::keyClicks(box, typed);
  }
  void TypeInto(const char *name, const char *typed) {
    TypeInto(form->findChild<QWidget *>(name), typed);
  }
  // The box an option slot shows, its edit or its drop-down.
  static QWidget *SlotBox(int n) {
    TField *field = MainOptionField(n);
    return field->IsDropDown() ? field->Combo() : field->Field();
  }
  void Spin(const char *spin, bool up, int times) {
    auto *button = form->findChild<QToolButton *>(QString(spin) + (up ? "Up" : "Down"));
    ASSERT_NE(button, nullptr) << spin;
    for (int i = 0; i < times; ++i) QTest::mouseClick(button, Qt::LeftButton);
  }
};

// The tool bar's button of the action: the tool bar takes no keyboard, so a
// click on it leaves the box in use holding it.
QToolButton *ToolButton(TMainForm &f, const char *action) {
  for (QToolButton *button : f.findChildren<QToolButton *>())
    if (button->defaultAction() == f.Action(action)) return button;
  ADD_FAILURE() << action;
  return nullptr;
}

TEST_F(FieldEventsTest, SpinButtonsKeepToTheirLimits) {
  const struct {
    int Page;
    const char *Spin;
    const char *Box;
    const char *Start;
    bool Up;
    int Times;
    const char *Result;
  } cases[] = {
      {1, "CellarbestSpin", "sCellarBestAt", "2049", true, 3, "2050"},
      {1, "CellarbestSpin", "sCellarBestAt", "1951", false, 3, "1950"},
      {1, "CellarbestSpin", "sCellarBestAt", "", false, 1, "2025"},
      {1, "CellarbestSpin", "sCellarBestAt", "", true, 1, "2026"},
      {2, "SpinAddWineBestAt", "sAddWineBestAt", "2124", true, 3, "2125"},
      {2, "SpinAddWineBestAt", "sAddWineBestAt", "1876", false, 3, "1875"},
      {2, "SpinAddWineBestAt", "sAddWineBestAt", "", false, 1, "2025"},
      {2, "SpinAddWineBestAt", "sAddWineBestAt", "08", true, 1, "2009"},
      {2, "SpinAddWineVintage", "sAddWineVintage", "2025", true, 3, "2026"},
      {2, "SpinAddWineVintage", "sAddWineVintage", "1876", false, 3, "1875"},
      {2, "SpinAddWineVintageRating", "sAddWineMerit", "98", true, 1, "100"},
      {2, "SpinAddWineAlc", "sAddWineAlc", "", true, 1, "12.00"},
      {2, "SpinAddWineValue", "sAddWineValue", "$19.50*", true, 1, "20.00*"},
      {1, "CellarvalueSpin", "sCellarValue", "120", true, 1, "125"},
      {1, "CellarVRSpin", "sCellarVR", "3", false, 1, "1"},
      {1, "SpinCellarAlc", "sCellarAlc", "99.8", true, 1, "100.00"},
      {2, "SpinAddWineAlc", "sAddWineAlc", "1,5", true, 1, "2.00"},
      {1, "CellarvalueSpin", "sCellarValue", "9,5", true, 1, "10.00"},
  };
  TMainForm &f = Show();
  for (const auto &c : cases) {
    f.ShowPage(c.Page);
    SetText(c.Box, c.Start);
    Spin(c.Spin, c.Up, c.Times);
    EXPECT_EQ(Text(c.Box), c.Result) << c.Spin << " from '" << c.Start << "'";
  }
}

TEST_F(FieldEventsTest, APeakBeforeTheVintageFollowsTheVintage) {
  TMainForm &f = Show();
  f.ShowPage(2);
  SetText("sAddWineVintage", "2005");
  SetText("sAddWineBestAt", "2004");
  Spin("SpinAddWineBestAt", false, 1);
  EXPECT_EQ(Text("sAddWineBestAt"), "2005");
  // On the Cellar page the peak moves with a changed vintage.
  f.ShowPage(1);
  SetText("sCellarVintage", "2010");
  SetText("sCellarBestAt", "2015");
  Spin("CellarVintageSpin", true, 2);
  EXPECT_EQ(Text("sCellarVintage"), "2012");
  EXPECT_EQ(Text("sCellarBestAt"), "2017");
}

TEST_F(FieldEventsTest, StockSpinsFoldCasesAndBottles) {
  TMainForm &f = Show();
  f.ShowPage(2);
  PageRecords().AddWinePageRecord.Data.nwBottlesPerCase = 12;
  SetText("sAddWineCases", "0");
  SetText("sAddWineBottles", "13");
  Spin("SpinAddWineBottles", true, 1);
  EXPECT_EQ(Text("sAddWineCases"), "1");
  EXPECT_EQ(Text("sAddWineBottles"), "2");
  EXPECT_EQ(PageRecords().AddWinePageRecord.Data.nwStock, 14);
  Spin("SpinAddWineCartons", true, 1);
  EXPECT_EQ(Text("sAddWineCases"), "2");
  EXPECT_EQ(Text("sAddWineBottles"), "0");
  EXPECT_EQ(PageRecords().AddWinePageRecord.Data.nwStock, 24);
}

TEST_F(FieldEventsTest, LeavingTheCountryBoxChoosesTheFirstCountryItBegins) {
  TMainForm &f = Show();
  // The start-up's background step clears the Add Wine boxes: on a slow tick it
  // would land between typing and leaving the box.
  Hub().CountdownBgndInit = 0;
  f.ShowPage(2);
  auto *country = f.findChild<QComboBox *>("sAddWineCountry");
  country->clear();
  country->addItems({"Uruguay", "United Kingdom", "United States", "Italy"});
  const struct {
    const char *Typed;
    const char *Chosen;
  } cases[] = {{"usa", "United States"}, {"uni", "United Kingdom"}, {"Spain", "Spain"}};
  // The choice is the point here, not loading that country's guide: a held
  // command counter keeps the change event from switching guides.
  MainBlockScope command(Hub().MainBusyCommand);
  for (const auto &c : cases) {
    country->setEditText(c.Typed);
    country->setFocus();
    const std::string log = LogOf([&] { country->clearFocus(); });
    EXPECT_EQ(QStringToAnsi(country->currentText()), c.Chosen) << c.Typed;
  }
  // Enter leaves it the same way.
  country->setEditText("us");
  QTest::keyClick(country, Qt::Key_Return);
  EXPECT_EQ(QStringToAnsi(country->currentText()), "United States");
}

TEST_F(FieldEventsTest, EachDatePickerActsOnItsOwnSlot) {
  TMainForm &f = Show();
  const QDate picked(2021, 3, 7);
  for (const bool cellar : {true, false}) {
    f.ShowPage(cellar ? 1 : 2);
    for (int i = 0; i < 12; ++i) {
      const QString slot = (cellar ? "sCellarOption" : "sAddWineOption") + QString::number(i);
      auto *combo = f.findChild<QComboBox *>(slot);
      auto *picker = f.findChild<QDateEdit *>(
          (cellar ? "CellarDateTimePicker" : "AddWineDateTimePicker") + QString::number(i));
      ASSERT_TRUE(combo != nullptr && picker != nullptr) << slot.toStdString();
      combo->setEditText("");
      // Every slot's picker is put in use here, whatever field its slot shows.
      picker->setEnabled(true);
      picker->show();
      picker->setFocus();
      EXPECT_EQ(QStringToAnsi(combo->currentText()), StrDateDMY(dateToday())) << slot.toStdString();
      picker->setDate(picked.addDays(i));
      EXPECT_EQ(QStringToAnsi(combo->currentText()), StrDateDMY(dateFromQDate(picked.addDays(i))))
          << slot.toStdString();
      picker->hide();
    }
  }
}

TEST_F(FieldEventsTest, AWineTypeDropDownPressesItsTypeButton) {
  Ini().inisOptionalFieldList.Clear();
  Ini().inisOptionalFieldList.Add("Wine Type");
  TMainForm &f = Show();
  f.ShowPage(1);
  auto *combo = f.findChild<QComboBox *>("sCellarOption0");
  combo->clear();
  combo->addItems({"Sparkling", "", "Red"});
  const struct {
    int Item;
    const char *Pressed;
  } cases[] = {{0, "ButtonCellarSparkling"}, {1, "ButtonCellarOther"}, {2, "ButtonCellarRed"}};
  for (const auto &c : cases) {
    combo->setCurrentIndex(c.Item);
    emit combo->activated(c.Item);
    for (const char *name : {"ButtonCellarRed", "ButtonCellarWhite", "ButtonCellarSparkling",
                             "ButtonCellarBlush", "ButtonCellarOther"})
      EXPECT_EQ(f.findChild<QPushButton *>(name)->isChecked(), std::string(name) == c.Pressed)
          << c.Item << " " << name;
  }
}

// A typed price is kept like any other edit (the save of a modified wine
// writes it).
TEST_F(FieldEventsTest, EditingADetailOrThePriceMarksAShownWine) {
  Ini().inisOptionalFieldList.Clear();
  Ini().inisOptionalFieldList.Add("Price");
  TMainForm &f = Show();
  f.ShowPage(1);
  PutCellarPage(1);
  f.findChild<QComboBox *>("sCellarOption0")->setEditText("12.50");
  EXPECT_EQ(Hub().CellarPageState, 2);
  PutCellarPage(1);
  QTest::keyClicks(f.findChild<QTextEdit *>("sCellarNotes1"), "x");
  EXPECT_EQ(Hub().CellarPageState, 2);
  // The edit is in the record at once, not only after the next display tick.
  QTest::keyClicks(f.findChild<QLineEdit *>("sCellarVintage"), "2011");
  EXPECT_EQ(PageRecords().CellarPageRecord.Wine.iVintage, VintageToCode(2011));
  EXPECT_EQ(IOCellarNotesText(PageRecords().CellarPageRecord.Data.sUserNotes1), "x");
  // A write of the program leaves the state alone, and so does the deferred
  // button update while the program writes or a display task runs.
  PutCellarPage(1);
  {
    MainBlockScope screen(Hub().MainBusyScreen);
    f.findChild<QTextEdit *>("sCellarNotes1")->setPlainText("by the program");
    MainUpdateButtonsDeferred(false);
  }
  {
    MainBlockScope display(Hub().MainBusyDisplay);
    MainUpdateButtonsDeferred(false);
  }
  EXPECT_EQ(Hub().CellarPageState, 1);
  MainUpdateButtonsDeferred(false);
  EXPECT_EQ(Hub().CellarPageState, 2);
}

TEST_F(FieldEventsTest, ATypedCellarBarcodeIsCheckedAndMarksTheWine) {
  TMainForm &f = Show();
  f.ShowPage(1);
  PutCellarPage(1);
  auto *box = f.findChild<QLineEdit *>("sCellarBarcode");
  auto *hint = f.findChild<QLabel *>("CellarBarcodeImage");
  QTest::keyClicks(box, "4006381333932");
  EXPECT_EQ(hint->toolTip(), "Incorrect check digit in EAN/UPC Barcode");
  EXPECT_EQ(Hub().CellarPageState, 2);
  box->clear();
  QTest::keyClicks(box, "4006381333931");
  EXPECT_EQ(hint->toolTip(), "EAN/UPC Barcode on the bottle");
}

// A cursor left by a link goes back to the ordinary one as the mouse moves
// over the pages, either notes tab or the wine age; a busy cursor stays.
TEST_F(FieldEventsTest, MovingOverThePagesPutsBackTheOrdinaryCursor) {
  Show();
  for (const char *name : {"WinePages", "CellarNotesPages", "AddWineNotesPages", "LblCellarWineAge",
                           "LblAddWineWineAge", "PanelAddWineDetails"}) {
    QWidget *widget = form->findChild<QWidget *>(name);
    ASSERT_NE(widget, nullptr) << name;
    MainScreenCursor(crHandPoint);
    QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), widget->mapToGlobal(QPointF(3, 3)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    EXPECT_EQ(MainScreenCursor(-1), crDefault) << name;
  }
  MainScreenCursor(crHourGlass);
  QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), QPointF(3, 3), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(form->findChild<QWidget *>("CellarNotesPages"), &move);
  EXPECT_EQ(MainScreenCursor(-1), crHourGlass);
  MainScreenCursor(crDefault);
}

}  // namespace

namespace {

// A type button clicked while it is down stays down: the wine keeps its type
// and its link to the guide's wine, on both pages, and the shown wine is not
// modified by it. Another type button takes over, one type at a time.
TEST_F(FieldEventsTest, ATypeButtonClickedWhileDownStaysDown) {
  TMainForm &f = Show();
  TCellar wine = Wine("Copper Canyon", "Sunrise Riesling", "Riesling", 2);
  wine.Wine.bWineType = kWineTypeWhite;
  wine.Data.sCountryCode = "USA";
  wine.Wine.SetTapvelID(3009);  // the guide's wine it came from
  OpenNewCellar({wine});
  ASSERT_TRUE(IOCellarSave(true));
  const struct {
    int Page;
    const char *White;
    const char *Red;
  } pages[] = {{kCellarPage, "ButtonCellarWhite", "ButtonCellarRed"},
               {kAddWinePage, "ButtonAddWineWhite", "ButtonAddWineRed"}};
  for (const auto &p : pages) {
    SCOPED_TRACE(p.Page);
    f.ShowPage(p.Page);
    auto *white = f.findChild<QPushButton *>(p.White);
    auto *red = f.findChild<QPushButton *>(p.Red);
    ASSERT_TRUE(white != nullptr && red != nullptr);
    if (p.Page == kCellarPage) {
      ShowWine(1);
    } else {
      DoMainButtonAddWineClearFieldsClick();
      QTest::mouseClick(white, Qt::LeftButton);
    }
    const TCellar &record =
        p.Page == kCellarPage ? PageRecords().CellarPageRecord : PageRecords().AddWinePageRecord;
    ASSERT_TRUE(white->isChecked());
    QTest::mouseClick(white, Qt::LeftButton);
    EXPECT_TRUE(white->isChecked());
    EXPECT_EQ(record.Wine.bWineType, kWineTypeWhite);
    if (p.Page == kCellarPage) {
      EXPECT_EQ(Hub().CellarPageState, 1);
      EXPECT_EQ(record.Wine.TapvelID(), 3009u);
      f.Action("SaveCellar1")->trigger();
      EXPECT_EQ(Stored(1).Wine.bWineType, kWineTypeWhite);
      EXPECT_EQ(Stored(1).Wine.TapvelID(), 3009u);
    }
    QTest::mouseClick(red, Qt::LeftButton);
    EXPECT_TRUE(red->isChecked());
    EXPECT_FALSE(white->isChecked());
    EXPECT_EQ(record.Wine.bWineType, kWineTypeRed);
    if (p.Page == kCellarPage) EXPECT_EQ(Hub().CellarPageState, 2);
  }
}

// An Add Wine type button pressed before the wine is named enters the page:
// the type goes into its record at once.
TEST_F(FieldEventsTest, AnAddWineTypeButtonEntersThePage) {
  TMainForm &f = Show();
  f.ShowPage(2);
  Hub().AddWinePageState = 0;
  f.findChild<QPushButton *>("ButtonAddWineWhite")->click();
  EXPECT_EQ(Hub().AddWinePageState, 1);
  EXPECT_EQ(PageRecords().AddWinePageRecord.Wine.bWineType & kWineTypeWhite, kWineTypeWhite);
}

}  // namespace

namespace {

// Leaving Bottles shows the page again from its record at once, before the
// page display's reading of the page has come round: what was typed and
// clicked just before stays on the page and is in the record, on both pages.
// The names and the type button come last: their events do not read the page.
TEST_F(FieldEventsTest, LeavingBottlesKeepsWhatWasJustTyped) {
  DefaultOptionalFields();  // slot 1 "Price" on both pages
  TMainForm &f = Show();
  OpenNewCellar({Wine("Acme", "Walk", "Shiraz", 6)});
  const struct {
    int Page;
    std::vector<const char *> Names;
    const char *Vintage;
    const char *Value;
    const char *White;
    const char *Bottles;
    int PriceSlot;
  } pages[] = {
      {kAddWinePage,
       {"sAddWineWinery", "sAddWineLabel", "sAddWineVariety"},
       "sAddWineVintage",
       "sAddWineValue",
       "ButtonAddWineWhite",
       "sAddWineBottles",
       kAddWineFirstSlot + 1},
      {kCellarPage,
       {"sFieldCellarWinery", "sFieldCellarlabel", "sFieldCellarvariety"},
       "sCellarVintage",
       "sCellarValue",
       "ButtonCellarWhite",
       "sCellarBottles",
       1},
  };
  const char *names[] = {"Zzyzx Cellars", "Test Label", "Merlot"};
  for (const auto &p : pages) {
    SCOPED_TRACE(p.Page);
    f.ShowPage(p.Page);
    if (p.Page == kCellarPage) {
      MainDisplayCellarWine(1);
      PutCellarPage(1);
    } else {
      DoMainButtonAddWineClearFieldsClick();
    }
    TypeInto(SlotBox(p.PriceSlot), "15.00");
    TypeInto(p.Vintage, "2022");
    TypeInto(p.Value, "21.50");
    for (int i = 0; i < 3; ++i) TypeInto(p.Names[i], names[i]);
    auto *white = f.findChild<QPushButton *>(p.White);
    ASSERT_NE(white, nullptr);
    QTest::mouseClick(white, Qt::LeftButton);
    TypeInto(p.Bottles, "2");
    QTest::keyClick(f.findChild<QWidget *>(p.Bottles), Qt::Key_Tab);

    for (int i = 0; i < 3; ++i) EXPECT_EQ(Text(p.Names[i]), names[i]);
    EXPECT_EQ(Text(p.Vintage), "2022");
    EXPECT_TRUE(white->isChecked());
    const TCellar &record =
        p.Page == kCellarPage ? PageRecords().CellarPageRecord : PageRecords().AddWinePageRecord;
    EXPECT_EQ(StrDecodeCopy(record.Wine.Names.sWinery), "Zzyzx Cellars");
    EXPECT_EQ(StrDecodeCopy(record.Wine.Names.sVariety), "Merlot");
    EXPECT_EQ(CodeToYear(record.Wine.iVintage), 2022);
    EXPECT_EQ(record.Wine.bWineType, kWineTypeWhite);
    EXPECT_FLOAT_EQ(record.Wine.rValue, 21.5F);
    EXPECT_FLOAT_EQ(record.Data.rPrice, 15.0F);
    EXPECT_EQ(record.Data.nwStock, 2);
  }
}

// A year no record keeps is said, and the box shows again the year it held
// before, when the box is left or a command reads the page with it still
// there; a sign the Value box refuses is said as it is typed. Nothing else is
// taken in their place silently.
TEST_F(FieldEventsTest, RefusedYearsAndSignsAreSaid) {
  TMainForm &f = Show();
  TCellar wine = Wine("Acme", "Walk", "Shiraz");
  wine.Wine.iVintage = wine.Wine.iVintageCopy = static_cast<int8_t>(YearTextToCode("2022"));
  wine.Wine.iPeak = static_cast<int8_t>(YearTextToCode("2028"));
  OpenNewCellar({wine});
  ShowWine(1);
  SetText("sAddWineVintage", "2019");
  SetText("sAddWineBestAt", "2025");
  const std::string kept = "only years from 1875 to 2126 can be kept.";
  const struct {
    int Page;
    const char *Box;
    const char *Typed;
    std::string Said;  // empty: nothing
    const char *Left;  // the box afterwards
  } cases[] = {
      {kAddWinePage, "sAddWineVintage", "1800", "The Vintage \"1800\" was not taken: " + kept,
       "2019"},
      {kAddWinePage, "sAddWineBestAt", "2500", "The Peak \"2500\" was not taken: " + kept, "2025"},
      {kAddWinePage, "sAddWineBestAt", "0", "", "0"},
      {kCellarPage, "sCellarVintage", "1874", "The Vintage \"1874\" was not taken: " + kept,
       "2022"},
      {kCellarPage, "sCellarBestAt", "3000", "The Peak \"3000\" was not taken: " + kept, "2028"},
      {kAddWinePage, "sAddWineVintage", "98", "", "1998"},
      {kAddWinePage, "sAddWineVintage", "1800", "The Vintage \"1800\" was not taken: " + kept,
       "1998"},
      {kAddWinePage, "sAddWineValue", "-5",
       "\"-\" was not taken: the Value Guide box takes only a sum of 0 or more.", "5"},
      {kCellarPage, "sCellarValue", "-5",
       "\"-\" was not taken: the Value box takes only a sum of 0 or more.", "5"},
      {kCellarPage, "sCellarBottles", "2x",
       "\"x\" was not taken: the Bottles box takes only a whole number of 0 or more.", "2"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.Box) + "=" + c.Typed);
    f.ShowPage(c.Page);
    const size_t before = answerer->Asked().size();
    TypeInto(c.Box, c.Typed);
    QTest::keyClick(f.findChild<QWidget *>(c.Box), Qt::Key_Tab);
    EXPECT_EQ(Text(c.Box), c.Left);
    const std::vector<AskedMessage> &asked = answerer->Asked();
    // A refused key is said once the key is done with.
    const size_t said = before + (c.Said.empty() ? 0 : 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return asked.size() >= said; }, kConditionWaitMs));
    ASSERT_EQ(asked.size(), said);
    if (!c.Said.empty()) EXPECT_EQ(asked.back().text, c.Said);
  }
  // The tool bar takes no keyboard: its Next finishes the year box first,
  // which refuses the year, and the command stops there, the box keeping the
  // keyboard and the year it held before, and no wine added.
  Ini().inisActiveCellar = CellarPath();
  IOCellarSave(true);
  const int wines = IOCellarRecordCount();
  f.ShowPage(kAddWinePage);
  TypeInto("sAddWineWinery", "Zzyzx Cellars");
  TypeInto("sAddWineVintage", "1800");
  MainUpdateButtons();
  ASSERT_TRUE(f.Action("SpeedButtonAddAWine")->isEnabled());
  QTest::mouseClick(ToolButton(f, "SpeedButtonAddAWine"), Qt::LeftButton);
  EXPECT_EQ(answerer->Last().text, "The Vintage \"1800\" was not taken: " + kept);
  EXPECT_EQ(Text("sAddWineVintage"), "1998");
  EXPECT_TRUE(f.findChild<QWidget *>("sAddWineVintage")->hasFocus());
  EXPECT_EQ(CodeToYear(PageRecords().AddWinePageRecord.Wine.iVintage), 1998);
  EXPECT_EQ(IOCellarRecordCount(), wines);
  // So does the Cellar page's Save before it saves.
  f.ShowPage(kCellarPage);
  ShowWine(1);
  TypeInto("sCellarBestAt", "1800");
  MainUpdateButtons();
  QTest::mouseClick(ToolButton(f, "SpeedButtonUpdate"), Qt::LeftButton);
  EXPECT_EQ(answerer->Last().text, "The Peak \"1800\" was not taken: " + kept);
  EXPECT_EQ(Text("sCellarBestAt"), "2028");
  EXPECT_EQ(CodeToYear(PageRecords().CellarPageRecord.Wine.iPeak), 2028);
  // Nothing saved, and the year put back left no edit to save.
  EXPECT_EQ(Hub().CellarPageState, 1);
}

// A letter a number box refuses, said by the program's own box while the
// test looks: the box, and the wine the page display's reading takes from the
// page meanwhile, keep what the box held before the letter, and the box is
// not left. Answered with Return, left and saved, the Cellar wine keeps its
// stock, tags, places, price and merit in the file; the Add Wine page adds
// the bottles typed before the letter.
TEST_F(FieldEventsTest, ALetterANumberBoxRefusesChangesNoWine) {
  DefaultOptionalFields();  // slot 1 "Price" on both pages
  Ini().inisVLTRatingOrMerit = "Merit";
  Ini().inisTagEnable = "DY";  // the added bottles open no Tag and Rack Wizard
  TMainForm &f = Show();
  TCellar wine = Wine("Acme", "Walk", "Riesling", 2);
  CellarSetField(wine, xID2005Tags, 0, "1000205,1000206");
  for (int b = 0; b < 2; ++b) {
    CellarSetField(wine, xIDRackName, b, "Sample Rack");
    CellarSetField(wine, xIDRackColumn, b, "7");
    CellarSetField(wine, xIDRackRow, b, std::to_string(7 + b));
  }
  CellarSetField(wine, xID2005Price, 0, "20.00");
  wine.Wine.iMeritPoints = 60;
  OpenNewCellar({wine});
  ASSERT_TRUE(IOCellarSave(true));
  // The program's own boxes, which would close by themselves only long after.
  UseProgramBoxes(answerer, 2 * kConditionWaitMs);

  const auto stock = [](const TCellar &r) { return std::to_string(r.Data.nwStock); };
  const std::string takes = "\" was not taken: the ";
  const struct {
    int Page;
    const char *Box;  // nullptr: the Price slot
    bool SelectAll;   // else the caret goes to the end
    const char *Typed;
    const char *Kept;
    // The wine's value in the page's record; the Add Wine page takes its
    // bottles into the record only when Bottles is left.
    std::function<std::string(const TCellar &)> Read;
    bool ReadWhileSaid;
    std::string Said;
  } cases[] = {
      {kCellarPage, "sCellarBottles", false, "x", "2", stock, true,
       "\"x" + takes + "Bottles box takes only a whole number of 0 or more."},
      {kCellarPage, nullptr, true, "x", "20.00",
       [](const TCellar &r) { return CellarGetField(r, xID2005Price, 0); }, true,
       "\"x" + takes + "Price box takes only a sum of 0 or more."},
      {kCellarPage, "sCellarVR", true, "x", "60",
       [](const TCellar &r) { return std::to_string(r.Wine.iMeritPoints); }, true,
       "\"x" + takes + "Merit box takes only a whole number."},
      {kAddWinePage, "sAddWineBottles", true, "3x", "3", stock, false,
       "\"x" + takes + "Bottles box takes only a whole number of 0 or more."},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Box != nullptr ? c.Box : "Price");
    f.ShowPage(c.Page);
    if (c.Page == kCellarPage) {
      ShowWine(1);
    } else {
      DoMainButtonAddWineClearFieldsClick();
      TypeInto("sAddWineWinery", "Zzyzx Cellars");
      TypeInto("sAddWineLabel", "Test Label");
      TypeInto("sAddWineVariety", "Merlot");
      TypeInto("sAddWineVintage", "2022");
      QTest::mouseClick(f.findChild<QPushButton *>("ButtonAddWineWhite"), Qt::LeftButton);
    }
    QWidget *box = c.Box != nullptr ? f.findChild<QWidget *>(c.Box) : SlotBox(1);
    ASSERT_NE(box, nullptr);
    auto *edit = qobject_cast<QLineEdit *>(box);
    ASSERT_NE(edit, nullptr);
    QTest::mouseClick(edit, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([edit] { return edit->hasFocus(); }, kConditionWaitMs));
    if (c.SelectAll)
      QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    else
      QTest::keyClick(edit, Qt::Key_End);
    const TCellar &record =
        c.Page == kCellarPage ? PageRecords().CellarPageRecord : PageRecords().AddWinePageRecord;
    QString said;
    QString shown;
    std::string read;
    std::string loggedMeanwhile;
    const size_t logged = RunLog().size();
    WhenShown<TMsgForm>([&](TMsgForm *box) {
      ASSERT_TRUE(
          QTest::qWaitFor([box] { return QApplication::activeWindow() == box; }, kConditionWaitMs));
      said = box->sDlgMessage->text();
      shown = edit->text();
      // As the page display's timer reads the page.
      Scheduler().Window.UpdatePageRecordFromScreen(c.Page);
      read = c.Read(record);
      loggedMeanwhile = RunLog().substr(logged);
      QTest::keyClick(box, Qt::Key_Return);
    });
    QTest::keyClicks(edit, c.Typed);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !said.isEmpty() && QApplication::activeModalWidget() == nullptr; },
        kConditionWaitMs));
    EXPECT_EQ(QStringToAnsi(said), c.Said);
    EXPECT_EQ(QStringToAnsi(shown), c.Kept);
    if (c.ReadWhileSaid) EXPECT_EQ(read, c.Kept);
    EXPECT_EQ(loggedMeanwhile.find("Exit"), std::string::npos) << loggedMeanwhile;
    // The user gives the window the keyboard back and leaves the box.
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f, kConditionWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([edit] { return edit->hasFocus(); }, kConditionWaitMs));
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(QStringToAnsi(edit->text()), c.Kept);
    EXPECT_EQ(c.Read(record), c.Kept);
  }

  answerer = std::make_unique<ScriptedAnswerer>();
  // The tool bar as the page display's next reading leaves it.
  MainUpdateButtons();
  ASSERT_TRUE(f.Action("SpeedButtonAddAWine")->isEnabled());
  f.Action("SpeedButtonAddAWine")->trigger();
  EXPECT_EQ(answerer->Last().text.rfind("3 bottles of 2022 ", 0), 0u) << answerer->Last().text;
  f.ShowPage(kCellarPage);
  f.Action("SaveCellar1")->trigger();
  ForgetOpenCellar();
  ASSERT_TRUE(IOCellarEnsureOpen(CellarPath()));
  ASSERT_EQ(IOCellarRecordCount(), 2);
  const TCellar kept = Stored(1);
  EXPECT_EQ(kept.Data.nwStock, 2);
  EXPECT_EQ(Tags(kept), (std::vector<std::string>{"1000205", "1000206"}));
  EXPECT_EQ(Spots(1), (std::vector<std::string>{"Sample Rack/7/7", "Sample Rack/7/8"}));
  EXPECT_EQ(CellarGetField(kept, xID2005Price, 0), "20.00");
  EXPECT_EQ(kept.Wine.iMeritPoints, 60);
  EXPECT_EQ(Stored(2).Wine.Names.sWinery, "Zzyzx Cellars");
  EXPECT_EQ(Stored(2).Data.nwStock, 3);
}

// A Vintage of 1800 typed over a wine's 2022 and saved, after Tab or at once
// by the save (Ctrl+S): the message says it was not taken, and the wine keeps
// 2022, in the cellar file too.
TEST_F(FieldEventsTest, ARefusedVintageLeavesTheWinesVintage) {
  TMainForm &f = Show();
  TCellar wine = Wine("Acme", "Walk", "Shiraz");
  wine.Wine.iVintage = wine.Wine.iVintageCopy = static_cast<int8_t>(YearTextToCode("2022"));
  OpenNewCellar({wine});
  IOCellarSave(true);
  for (const bool tab : {true, false}) {
    SCOPED_TRACE(tab ? "Tab" : "Ctrl+S");
    f.ShowPage(kCellarPage);
    ShowWine(1);
    const size_t before = answerer->Asked().size();
    TypeInto("sCellarVintage", "1800");
    if (tab) QTest::keyClick(f.findChild<QWidget *>("sCellarVintage"), Qt::Key_Tab);
    // The year Tab refused is put back, and with it the wine as stored.
    ASSERT_EQ(Hub().CellarPageState, tab ? 1 : 2);
    MainUpdateButtons();
    f.Action("SaveCellar1")->trigger();
    ASSERT_GT(answerer->Asked().size(), before);
    EXPECT_EQ(answerer->Asked()[before].text,
              "The Vintage \"1800\" was not taken: only years from 1875 to 2126 can be kept.");
    EXPECT_EQ(Text("sCellarVintage"), "2022");
    EXPECT_FALSE(CellarStore().IsChanged);
    ForgetOpenCellar();
    ASSERT_TRUE(IOCellarEnsureOpen(CellarPath()));
    EXPECT_EQ(CodeToYear(Stored(1).Wine.iVintage), 2022);
  }
}

// A stock typed into Bottles and saved while the box still holds the
// keyboard: every route of the save finishes the box first, as leaving it
// would, so the file holds the 9 the page shows (through the Tag and Rack
// Wizard on the new bottles, answered OK), and the wine's log says so.
TEST_F(FieldEventsTest, ATypedStockIsSavedByEveryRouteOfTheSave) {
  TMainForm &f = Show();
  const struct {
    const char *Route;
    std::function<void()> Save;
  } routes[] = {
      {"Ctrl+S",
       [&f] {
         QTest::keyClick(f.findChild<QWidget *>("sCellarBottles"), Qt::Key_S, Qt::ControlModifier);
       }},
      {"Cellar > Save Cellar", [&f] { f.Action("SaveCellar1")->trigger(); }},
      {"the tool bar's Save",
       [&f] {
         MainUpdateButtons();
         QTest::mouseClick(ToolButton(f, "SpeedButtonUpdate"), Qt::LeftButton);
         IOCellarSave(true);
       }},
      {"closing the window", [&f] { EXPECT_TRUE(f.close()); }},
  };
  for (const auto &r : routes) {
    SCOPED_TRACE(r.Route);
    const std::string name = std::string(r.Route).substr(0, 6) + ".clr";
    OpenNewCellar({Wine("Copper Canyon", "Sunrise Riesling", "Riesling", 2)}, name);
    ASSERT_TRUE(IOCellarSave(true));
    Ini().inisActiveCellar = CellarPath(name);
    // The user gives the window the keyboard back after the last wizard.
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f, kConditionWaitMs));
    f.ShowPage(kCellarPage);
    ShowWine(1);
    TypeInto("sCellarBottles", "9");
    int wizards = 0;
    WhenShown<TTagDialog>([&wizards](TTagDialog *wizard) {
      ++wizards;
      wizard->OKBtn->click();
    });
    r.Save();
    EXPECT_EQ(wizards, 1);
    EXPECT_EQ(Text("sCellarBottles"), "9");
    // The wine's line in the file, as the next run reads it.
    const std::string file = FileBytes(CellarPath(name));
    const size_t at = file.rfind("\r\n", file.find("Sunrise Riesling")) + 2;
    TStringList fields;
    CsvSplit(file.substr(at, file.find("\r\n", at) - at), fields);
    ASSERT_GT(fields.Count(), rfQty);
    EXPECT_EQ(fields[rfQty], "9");
    EXPECT_NE(file.find("Record Modified - Stock is 9 valued at"), std::string::npos);
  }
}

// A wine of three tagged bottles may not lose two at once: typed into
// Bottles and saved with Ctrl+S at once, the lowering is refused as it is
// after Tab, and the wine keeps its three bottles.
TEST_F(FieldEventsTest, ALoweringOfATaggedWineIsRefusedByTheSaveToo) {
  TMainForm &f = Show();
  TCellar wine = Wine("Acme", "Walk", "Riesling", 3);
  CellarSetField(wine, xID2005Tags, 0, "1000205,1000206,1000207");
  OpenNewCellar({wine});
  ASSERT_TRUE(IOCellarSave(true));
  f.ShowPage(kCellarPage);
  ShowWine(1);
  TypeInto("sCellarBottles", "1");
  QTest::keyClick(f.findChild<QWidget *>("sCellarBottles"), Qt::Key_S, Qt::ControlModifier);
  const std::vector<AskedMessage> &asked = answerer->Asked();
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.front().text.rfind("Sorry, This record has multiple tags.", 0), 0u)
      << asked.front().text;
  ForgetOpenCellar();
  ASSERT_TRUE(IOCellarEnsureOpen(CellarPath()));
  EXPECT_EQ(Stored(1).Data.nwStock, 3);
  EXPECT_EQ(Tags(Stored(1)), (std::vector<std::string>{"1000205", "1000206", "1000207"}));
}

// On the Add Wine page the tool bar's Next adds the wine the page shows:
// Bottles typed last and still holding the keyboard (after a Return too)
// gives its four bottles, not the one Total held; a type button clicked
// after a number box was typed in and left gives the wine that type, not the
// guide's type of its variety, nor no type at all.
TEST_F(FieldEventsTest, NextAddsTheWineThePageShows) {
  Ini().inisTagEnable = "DY";  // the added bottles open no Tag and Rack Wizard
  TMainForm &f = Show();
  OpenNewCellar({});
  ASSERT_TRUE(IOCellarSave(true));
  Ini().inisActiveCellar = CellarPath();
  const struct {
    const char *Label;
    const char *Variety;
    Qt::Key AfterBottles;  // Qt::Key_unknown: none
    bool WhiteLast;        // else before Bottles
  } cases[] = {
      {"Bottles typed last", "Merlot", Qt::Key_unknown, false},
      {"Return in Bottles", "Merlot", Qt::Key_Return, false},
      {"White after Bottles", "Merlot", Qt::Key_Tab, true},
      {"White after Bottles of a grape no guide knows", "Testgrape", Qt::Key_Tab, true},
  };
  int wines = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Label);
    f.ShowPage(kAddWinePage);
    DoMainButtonAddWineClearFieldsClick();
    TypeInto("sAddWineWinery", "Zzyzx Cellars");
    TypeInto("sAddWineLabel", c.Label);
    TypeInto("sAddWineVariety", c.Variety);
    auto *white = f.findChild<QPushButton *>("ButtonAddWineWhite");
    if (!c.WhiteLast) QTest::mouseClick(white, Qt::LeftButton);
    TypeInto("sAddWineBottles", "4");
    if (c.AfterBottles != Qt::Key_unknown)
      QTest::keyClick(f.findChild<QWidget *>("sAddWineBottles"), c.AfterBottles);
    if (c.WhiteLast) QTest::mouseClick(white, Qt::LeftButton);
    EXPECT_TRUE(white->isChecked());
    MainUpdateButtons();
    const size_t before = answerer->Asked().size();
    QTest::mouseClick(ToolButton(f, "SpeedButtonAddAWine"), Qt::LeftButton);
    for (size_t i = before; i < answerer->Asked().size(); ++i)
      EXPECT_EQ(answerer->Asked()[i].text.find("You have not set a wine type"), std::string::npos);
    EXPECT_EQ(answerer->Last().text.rfind("4 bottles of Zzyzx Cellars", 0), 0u)
        << answerer->Last().text;
    ASSERT_EQ(IOCellarRecordCount(), ++wines);
    EXPECT_EQ(Stored(wines).Data.nwStock, 4);
    EXPECT_EQ(Stored(wines).Wine.bWineType & kAnyWineType, kWineTypeWhite);
  }
}

}  // namespace

namespace {

// The wine a stored cellar line holds in a field, as the next run reads it.
std::string FieldOfStoredWine(const std::string &file, const std::string &label, int field) {
  const size_t name = file.find(label);
  if (name == std::string::npos) return "(no " + label + ")";
  const size_t at = file.rfind("\r\n", name) + 2;
  TStringList fields;
  CsvSplit(file.substr(at, file.find("\r\n", at) - at), fields);
  return field < fields.Count() ? fields[field] : std::string("(short line)");
}

class PageEditTest : public FieldEventsTest {
 protected:
  // A saved cellar of five Copper Canyon wines and one other, the first
  // Sunrise Riesling of 2022 with two bottles at 20.00, shown on the Cellar
  // page as a click on its row shows it.
  TMainForm &ShowSunrise(const std::string &name = "Test Cellar.clr") {
    DefaultCellarColumns();
    TMainForm &f = form ? *form : Show();
    TCellar sunrise = Wine("Copper Canyon Vineyards", "Sunrise Riesling", "Riesling", 2);
    sunrise.Wine.iVintage = sunrise.Wine.iVintageCopy = static_cast<int8_t>(YearTextToCode("2022"));
    sunrise.Data.rPrice = 20.0F;
    OpenNewCellar({sunrise, Wine("Copper Canyon Vineyards", "Dusk", "Merlot", 3),
                   Wine("Acme", "Walk", "Shiraz", 4), Wine("Copper Hill", "Noon", "Syrah", 1),
                   Wine("Copper Canyon Vineyards", "Dawn", "Pinot Noir", 5),
                   Wine("Old Copper", "Night", "Malbec", 6)},
                  name);
    EXPECT_TRUE(IOCellarSave(true));
    Ini().inisActiveCellar = CellarPath(name);
    f.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&f, kConditionWaitMs));
    f.ShowPage(kCellarPage);
    CellarRedisplayAll();
    ShowWine(1);
    return f;
  }
  std::string SunriseField(int field, const std::string &name = "Test Cellar.clr") {
    return FieldOfStoredWine(FileBytes(CellarPath(name)), "Sunrise Riesling", field);
  }
};

// A search changes the list, not the wine the page shows: the wine typed into
// and then searched for is still the stored wine it was read from, and the
// save writes the edit over it.
TEST_F(PageEditTest, TheShownWinesEditIsSavedAfterASearch) {
  TMainForm &f = ShowSunrise();
  TypeInto("sCellarBottles", "1");
  QTest::keyClick(f.findChild<QWidget *>("sCellarBottles"), Qt::Key_Tab);
  TypeInto("sFieldCellarSearch", "Copper");
  QTest::keyClick(f.findChild<QWidget *>("sFieldCellarSearch"), Qt::Key_Return);
  EXPECT_EQ(Text("sFieldCellarvariety"), "Riesling");
  EXPECT_EQ(Text("sCellarBottles"), "1");
  const size_t before = answerer->Asked().size();
  QTest::keyClick(f.findChild<QWidget *>("sFieldCellarSearch"), Qt::Key_S, Qt::ControlModifier);
  for (size_t i = before; i < answerer->Asked().size(); ++i)
    EXPECT_EQ(answerer->Asked()[i].text.find("does not match"), std::string::npos)
        << answerer->Asked()[i].text;
  IOCellarSave(true);
  EXPECT_EQ(SunriseField(rfQty), "1");
}

// Every command that clears the Cellar page or shows another wine in its
// place asks first while the page holds an edit: Yes saves it, No drops it,
// Cancel stops the command. Bottles is typed into and left holding the
// keyboard.
TEST_F(PageEditTest, ACommandThatClearsTheShownWineAsksFirst) {
  bool scanShown = false;
  const struct {
    const char *Command;
    const char *Action;  // in the question
    std::function<void(TMainForm &)> Run;
    // Whether the command ran, from the run log it wrote.
    std::function<bool(const std::string &)> Ran;
  } commands[] = {
      {"Sort > Winery", "sort the cellar", [](TMainForm &f) { f.Action("Winery2")->trigger(); },
       [](const std::string &log) { return log.find("> MainCellarSort") != std::string::npos; }},
      {"View > Wine Clipboard", "view the wine clipboard",
       [](TMainForm &f) { f.Action("WineClipboard1")->trigger(); },
       [](const std::string &) { return CellarStore().ClipboardMode; }},
      {"the Search page's Search Cellar", "search the cellar",
       [](TMainForm &f) {
         f.ShowPage(kSearchPage);
         f.findChild<QLineEdit *>("SearchFor")->setText("Night");
         QTest::mouseClick(f.findChild<QPushButton *>("ButtonSearchCellar"), Qt::LeftButton);
       },
       [](const std::string &log) { return log.find("> Search Cellar") != std::string::npos; }},
      {"a Cellar search of one other wine", "display another wine",
       [](TMainForm &f) {
         QWidget *search = f.findChild<QWidget *>("sFieldCellarSearch");
         TypeInto(search, "Noon");
         QTest::keyClick(search, Qt::Key_Return);
       },
       [](const std::string &) {
         return StrDecodeCopy(PageRecords().CellarPageRecord.Wine.Names.sLabel) == "Noon";
       }},
      {"the tool bar's Barcode", "scan bottles",
       [](TMainForm &f) { f.Action("SpeedButtonBarcode")->trigger(); },
       [&scanShown](const std::string &) { return scanShown; }},
  };
  const struct {
    int Answer;
    const char *Qty;  // in the file afterwards
  } answers[] = {{mrYes, "1"}, {mrNo, "2"}, {mrCancel, "2"}};
  int cellar = 0;
  for (const auto &c : commands) {
    for (const auto &a : answers) {
      SCOPED_TRACE(std::string(c.Command) + ", answered " + std::to_string(a.Answer));
      const std::string name = "Cellar " + std::to_string(++cellar) + ".clr";
      TMainForm &f = ShowSunrise(name);
      TypeInto("sCellarBottles", "1");
      const size_t before = answerer->Asked().size();
      answerer->Answer(a.Answer);
      scanShown = false;
      // The scanning window, when the command opens it, is closed at once.
      if (a.Answer != mrCancel && std::string(c.Command) == "the tool bar's Barcode")
        WhenShown<QDialog>([&scanShown](QDialog *) { scanShown = true; });
      const std::string log = LogOf([&] { c.Run(f); });
      ASSERT_GT(answerer->Asked().size(), before);
      EXPECT_EQ(answerer->Asked()[before].text,
                MessageText(3) + "\r\n\r\nDo you want to save these changes before you " +
                    c.Action + "?");
      EXPECT_EQ(c.Ran(log), a.Answer != mrCancel);
      if (a.Answer == mrCancel) {
        // Back to the edit, as it was typed.
        f.ShowPage(kCellarPage);
        EXPECT_EQ(StrDecodeCopy(PageRecords().CellarPageRecord.Wine.Names.sLabel),
                  "Sunrise Riesling");
        EXPECT_EQ(Text("sCellarBottles"), "1");
        EXPECT_EQ(Hub().CellarPageState, 2);
        DoMainSpeedButtonClearAllClick();
      }
      IOCellarClipboardModeOff();
      IOCellarSave(true);
      EXPECT_EQ(SunriseField(rfQty, name), a.Qty);
    }
  }
}

// A click on the label picture finishes the box in use first, and a year the
// box refuses stops it. The picture chosen goes to the stored wine alone: the
// page's edit stays an edit, dropped by the tool bar's Clear as any edit is,
// and the wine's log tells of no stock but the stored one.
TEST_F(PageEditTest, ThePictureLinksToTheStoredWineAlone) {
  DefaultOptionalFields();  // slot 1 "Price"
  MakeImageAndLogFolders(Home());
  TLoopbackServer server;
  PointWebAt(server);
  const std::string picture = Home() + "label.png";
  WriteBytes(picture, PngBytes(30, 40));
  FileDialogHooks().Answer = [picture](const TFileDialogRequest &) {
    return TFileDialogAnswer(picture);
  };
  TMainForm &f = ShowSunrise();
  auto *slot = f.findChild<QLabel *>("CellarLabelImage");
  ASSERT_NE(slot, nullptr);

  TypeInto("sCellarVintage", "1800");
  QTest::mouseClick(slot, Qt::LeftButton);
  EXPECT_EQ(answerer->Last().text.rfind("The Vintage \"1800\" was not taken", 0), 0u)
      << answerer->Last().text;
  EXPECT_TRUE(FileDialogHooks().Asked.empty());
  EXPECT_EQ(Text("sCellarVintage"), "2022");

  TypeInto(SlotBox(1), "25");
  QTest::keyClick(SlotBox(1), Qt::Key_Tab);
  TypeInto("sCellarBottles", "1");
  QTest::mouseClick(slot, Qt::LeftButton);
  ASSERT_EQ(FileDialogHooks().Asked.size(), 1u);
  EXPECT_EQ(Hub().CellarPageState, 2);
  EXPECT_EQ(Text("sCellarBottles"), "1");
  TCellar stored = Stored(1);
  EXPECT_FALSE(stored.Data.sImage.empty());
  EXPECT_EQ(stored.Data.nwStock, 2);
  EXPECT_FLOAT_EQ(stored.Data.rPrice, 20.0F);
  MainUpdateButtons();
  QTest::mouseClick(ToolButton(f, "SpeedButtonClearAll"), Qt::LeftButton);
  IOCellarSave(true);
  EXPECT_EQ(SunriseField(rfQty), "2");
  EXPECT_EQ(SunriseField(rfPrice), "20.00");
  EXPECT_EQ(SunriseField(rfWineLog).find("Stock is 1"), std::string::npos)
      << SunriseField(rfWineLog);
  EXPECT_FALSE(Stored(1).Data.sImage.empty());
}

// A year the box refuses is put back, and the wine with nothing else changed
// is no edit: showing another wine asks nothing and writes nothing.
TEST_F(PageEditTest, ARefusedYearPutBackIsNoEdit) {
  TMainForm &f = ShowSunrise();
  TypeInto("sCellarVintage", "1800");
  QTest::keyClick(f.findChild<QWidget *>("sCellarVintage"), Qt::Key_Tab);
  EXPECT_EQ(Text("sCellarVintage"), "2022");
  EXPECT_EQ(Hub().CellarPageState, 1);
  const size_t before = answerer->Asked().size();
  TGridViewWidget *grid = f.StringGridCellarWines;
  // Every row in view, whatever room the details panel leaves the grid.
  grid->verticalHeader()->setMinimumSectionSize(4);
  grid->verticalHeader()->setDefaultSectionSize(6);
  grid->scrollToTop();
  const QRect row = grid->visualRect(grid->model()->index(2, 0));
  ASSERT_GE(grid->viewport()->height(), row.bottom());
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, row.center());
  EXPECT_EQ(answerer->Asked().size(), before);
  EXPECT_NE(StrDecodeCopy(PageRecords().CellarPageRecord.Wine.Names.sLabel), "Sunrise Riesling");
  IOCellarSave(true);
  EXPECT_EQ(FileBytes(CellarPath()).find("Record Modified"), std::string::npos);
}

// The decimal boxes of both wine pages (Price, Value and Alc) take a comma for
// the decimal point as they take a point, whatever the locale's separator and
// however few digits stand before it. The Cellar page's boxes keep the number
// through the background display that follows the typing (Price shows it as
// the sum the wine holds), and the cellar file keeps the wine the Cellar
// page's Ctrl+S saves and the one the Add Wine page's Next adds right after
// the last key, in the locale's form.
TEST_F(PageEditTest, ADecimalSeparatorTypedEitherWayIsTheDecimalPoint) {
  const struct {
    const char *Typed;
    double Number;
  } cases[] = {{"1,5", 1.5},   {"0,5", 0.5},  {"9,5", 9.5},
               {"12,5", 12.5}, {"1,50", 1.5}, {"1.5", 1.5}};
  DefaultOptionalFields();     // slot 1 "Price" on both pages
  Ini().inisTagEnable = "DY";  // the added bottles open no Tag and Rack Wizard
  constexpr int kDisplayTicksAtMost = 100;
  int cellar = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Typed);
    const std::string name = "Cellar " + std::to_string(++cellar) + ".clr";
    const std::string sum = StrFromFloatDecimals(2, c.Number);
    const std::string strength = StrFromFloatDecimals(1, c.Number);
    const auto expectStored = [&](const std::string &wine) {
      const std::string file = FileBytes(CellarPath(name));
      EXPECT_EQ(FieldOfStoredWine(file, wine, rfPrice), sum) << wine;
      EXPECT_EQ(FieldOfStoredWine(file, wine, rfValue), sum) << wine;
      EXPECT_EQ(FieldOfStoredWine(file, wine, rfAlc), strength) << wine;
    };
    TMainForm &f = ShowSunrise(name);
    StartTicking();
    auto *price = qobject_cast<QLineEdit *>(SlotBox(1));
    ASSERT_NE(price, nullptr);
    TypeInto(price, c.Typed);
    TypeInto("sCellarValue", c.Typed);
    TypeInto("sCellarAlc", c.Typed);
    ASSERT_GT(Hub().CountdownPageDisplay, 0);
    for (int i = 0; i < kDisplayTicksAtMost && Hub().CountdownPageDisplay > 0; ++i) Ticks(1);
    ASSERT_EQ(Hub().CountdownPageDisplay, 0);
    EXPECT_EQ(QStringToAnsi(price->text()), sum);
    EXPECT_EQ(Text("sCellarValue"), c.Typed);
    EXPECT_EQ(Text("sCellarAlc"), c.Typed);
    QTest::keyClick(f.findChild<QWidget *>("sCellarAlc"), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(IOCellarSave(true));
    expectStored("Sunrise Riesling");

    f.ShowPage(kAddWinePage);
    DoMainButtonAddWineClearFieldsClick();
    TypeInto("sAddWineWinery", "Zzyzx Cellars");
    TypeInto("sAddWineVariety", "Merlot");
    QTest::mouseClick(f.findChild<QPushButton *>("ButtonAddWineRed"), Qt::LeftButton);
    TypeInto("sAddWineBottles", "1");
    TypeInto(SlotBox(kAddWineFirstSlot + 1), c.Typed);
    TypeInto("sAddWineValue", c.Typed);
    TypeInto("sAddWineAlc", c.Typed);
    const int wines = IOCellarRecordCount();
    QTest::mouseClick(ToolButton(f, "SpeedButtonAddAWine"), Qt::LeftButton);
    ASSERT_EQ(IOCellarRecordCount(), wines + 1);
    ASSERT_TRUE(IOCellarSave(true));
    expectStored("Zzyzx Cellars");
  }
}

// The Add Wine page's Next takes a click at once: right after the last key
// of a wine typed whole it adds the wine, and on a page with no name it says
// what is missing and adds nothing.
TEST_F(FieldEventsTest, NextTakesAClickRightAfterTheLastKey) {
  Ini().inisTagEnable = "DY";  // the added bottles open no Tag and Rack Wizard
  TMainForm &f = Show();
  OpenNewCellar({});
  ASSERT_TRUE(IOCellarSave(true));
  Ini().inisActiveCellar = CellarPath();
  f.ShowPage(kAddWinePage);
  DoMainButtonAddWineClearFieldsClick();
  QTest::mouseClick(ToolButton(f, "SpeedButtonAddAWine"), Qt::LeftButton);
  EXPECT_EQ(answerer->Last().text, "Click on a Wine or enter a Winery Name and Varietal");
  EXPECT_EQ(IOCellarRecordCount(), 0);
  TypeInto("sAddWineWinery", "Zzyzx Cellars");
  TypeInto("sAddWineVariety", "Merlot");
  QTest::mouseClick(f.findChild<QPushButton *>("ButtonAddWineRed"), Qt::LeftButton);
  TypeInto("sAddWineBottles", "3");
  QTest::mouseClick(ToolButton(f, "SpeedButtonAddAWine"), Qt::LeftButton);
  ASSERT_EQ(IOCellarRecordCount(), 1);
  EXPECT_EQ(StrDecodeCopy(Stored(1).Wine.Names.sWinery), "Zzyzx Cellars");
  EXPECT_EQ(Stored(1).Data.nwStock, 3);
}

}  // namespace
