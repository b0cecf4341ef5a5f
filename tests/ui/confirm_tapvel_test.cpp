// The take-out question on the real message form, and the Cellar page's main
// button in the real main window, offscreen.

#include "ui/confirm_tapvel.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include "core/commands/ini_sample_cellar.h"
#include "core/commands/ini_startup.h"
#include "core/commands/scheduler.h"
#include "core/commands/tapvel.h"
#include "core/guide/guide_load.h"
#include "core/guide/sample_guide_files.h"
#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/model/page_records.h"
#include "core/settings/ini_config.h"
#include "core/storage/cellar_records.h"
#include "core/storage/cellar_test_fixture.h"
#include "core/storage/winery_file.h"
#include "core/text/hub.h"
#include "platform/app_clock.h"
#include "support/test_support.h"
#include "ui/control_routines.h"
#include "ui/main_window.h"
#include "ui/main_window_fixture.h"
#include "ui/message_form.h"
#include "ui/page_display.h"
#include "ui/page_fields.h"
#include "ui/when_shown.h"

namespace {

class ConfirmTapvelFormTest : public MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    answerer.reset();
    SetMessagePresenter(&WidgetMessagePresenter());
    StartupDone();
    Ini().sIniToday = "14 Dec 2026";
  }
  void TearDown() override {
    SetMessagePresenter(nullptr);
    MessageTest::TearDown();
  }
};

TEST_F(ConfirmTapvelFormTest, OkOnlyFormGivesDateAndNote) {
  Ini().inisTapvelAppendNoteTo = "";
  Ini().inisTapvelAppendNoteText = "";
  WhenShown<TMsgForm>([](TMsgForm *form) {
    EXPECT_EQ(form->sDlgMessage->text().toStdString(), "Tapvel one bottle of 2018 Acme Shiraz?");
    EXPECT_EQ(form->sDlgFieldname->text().toStdString(), "Date Tapveled");
    EXPECT_EQ(form->sDlgFieldValue->text().toStdString(), "14 Dec 2026");
    EXPECT_FALSE(form->BtnCancel->isVisible());
    EXPECT_TRUE(form->CheckBoxDontShowAgain->isVisible());
    ASSERT_EQ(form->ComboBoxAppendNote->count(), 3);
    EXPECT_EQ(form->ComboBoxAppendNote->currentIndex(), 0);
    EXPECT_FALSE(form->sDlgAppendTapvelText->isEnabled());
    EXPECT_EQ(form->DateSelectPicker->date(), QDate(2026, 12, 14));
    // The date shows once, in the picker.
    EXPECT_FALSE(form->sDlgFieldValue->isVisible());
    EXPECT_TRUE(form->DateSelectPicker->isVisible());
    form->ComboBoxAppendNote->setCurrentIndex(1);
    EXPECT_TRUE(form->sDlgAppendTapvelText->isEnabled());
    form->sDlgAppendTapvelText->setPlainText("Shared with Sam\nat dinner");
    form->DateSelectPicker->setDate(QDate(2026, 12, 12));
    form->BtnOk->click();
  });
  TConfirmTapvelClass popup;
  popup.idPrompt = 15;
  popup.Msg = "Tapvel one bottle of 2018 Acme Shiraz?";
  EXPECT_TRUE(popup.ConfirmPopup());
  EXPECT_EQ(popup.sFieldResult, "12 Dec 2026");
  EXPECT_EQ(popup.sAddNoteField, "User Notes 1");
  EXPECT_EQ(popup.sAddNoteResult, "Shared with Sam\r\nat dinner\r\n");
  // The next question offers the same note again.
  EXPECT_EQ(Ini().inisTapvelAppendNoteTo, "User Notes 1");
  EXPECT_EQ(PromptFlag(15), 'Y');
}

TEST_F(ConfirmTapvelFormTest, ClosedFormAnswersCancel) {
  WhenShown<TMsgForm>([](TMsgForm *form) {
    EXPECT_TRUE(form->BtnCancel->isVisible());
    form->reject();
  });
  TConfirmTapvelClass popup;
  popup.idPrompt = 15;
  popup.Msg = "Tapvel one bottle of X?";
  popup.Buttons = 1;
  EXPECT_FALSE(popup.ConfirmPopup());
  EXPECT_EQ(popup.sAddNoteField, "");
}

// The button of the real window on a real cellar.
class TapvelButtonTest : public CellarTest {
 protected:
  void SetUp() override {
    CellarTest::SetUp();
    InstallProgramHooks();
    StartupDone();
    Hub().MainStartupFinished = true;
    Ini().sIniToday = "14 Dec 2026";
  }
  void TearDown() override {
    form.reset();
    SetAppClock({});
    CellarTest::TearDown();
  }
  // The window once started; its start-up load, which would ask questions of
  // its own inside the take-out's message pumping, does not run.
  void Show() {
    form = std::make_unique<TMainForm>();
    form->show();
    ASSERT_TRUE(QTest::qWaitFor([this] { return form->FirstStartDone(); }, kConditionWaitMs));
    Hub().CountdownBgndInit = 0;
  }
  std::unique_ptr<TMainForm> form;
};

TEST_F(TapvelButtonTest, ButtonTakesTheShownWineOut) {
  form = std::make_unique<TMainForm>();
  form->show();
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), kConditionWaitMs));
  // The start-up's background step would run inside the take-out's message
  // pumping on a slow machine and ask its own questions first.
  Hub().CountdownBgndInit = 0;
  OpenNewCellar({Wine("Acme", "Walk", "Shiraz", 3)});
  form->ShowPage(1);
  // The wine comes onto the page the way a click on its row brings it.
  MainDisplayCellarWine(1);
  PutCellarPage(1);
  MainUpdateButtons();
  answerer->Answer(mrOk);

  form->Action("SpeedButtonTapvelOrModify")->trigger();

  EXPECT_TRUE(Logged("== EVENT: SpeedButtonTapvelOrModify SpeedButtonTapvelOrModifyClick"));
  ASSERT_FALSE(answerer->Asked().empty());
  EXPECT_EQ(answerer->Asked()[0].kind, MessageKind::Tapvel);
  TCellar stored;
  IOCellarReadRecord({}, stored, 1);
  EXPECT_EQ(stored.Data.nwStock, 2);
  EXPECT_TRUE(Logged("RuleAction Tapveled 1"));
  // The end message tells what happened (the status line shows it too).
  EXPECT_TRUE(Logged("ConfirmMsg: One bottle of Acme Walk Shiraz tapveled"));
}

TEST_F(TapvelButtonTest, PartialClearsKeepTheirFields) {
  form = std::make_unique<TMainForm>();
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get(), kConditionWaitMs));
  form->ShowPage(1);
  struct Case {
    const char *button;
    std::vector<std::string> kept;  // winery, label, variety, region, country
  } cases[] = {
      {"SpeedButtonClearMost", {"Acme", "", "", "", "France"}},
      {"SpeedButtonClearOtherWines", {"Acme", "Reserve", "Shiraz", "", "France"}},
  };
  const std::vector<const char *> fields = {"sFieldCellarWinery", "sFieldCellarlabel",
                                            "sFieldCellarvariety", "sFieldCellarRegion",
                                            "sFieldCellarCountry"};
  for (const Case &c : cases) {
    const std::vector<std::string> texts = {"Acme", "Reserve", "Shiraz", "Barossa", "France"};
    {
      // Filled as a display fills them; this test's country list is empty, so
      // the country box's own event would not keep "France".
      MainBlockScope screen(Hub().MainBusyScreen);
      for (size_t i = 0; i < fields.size(); ++i)
        ObjCaption(form->findChild<QObject *>(fields[i]), texts[i]);
    }
    form->Action(c.button)->trigger();
    std::vector<std::string> after;
    for (const char *field : fields)
      after.push_back(ObjCaption(form->findChild<QObject *>(field), kCaptionUnchanged));
    EXPECT_EQ(after, c.kept) << c.button;
  }
}

// An edit after a take-out, saved with the page's button: the wine keeps its
// log lines and its winery's details, and the typed location and price are
// written.
TEST_F(TapvelButtonTest, ALaterEditKeepsTheLogAndTheWineryAndSavesThePrice) {
  DefaultOptionalFields();  // slot 0 "User Field 1" (Location), slot 1 "Price"
  Show();
  OpenNewCellar({Wine("Acme", "Walk", "Shiraz", 6)});
  TCellar stored;
  IOCellarReadRecord({}, stored, 1);
  IOCellarWriteWineryDetails(stored, "Acme Wines\r\nPhone 555 0101", false);
  form->ShowPage(1);
  MainDisplayCellarWine(1);
  PutCellarPage(1);
  MainUpdateButtons();
  answerer->Answer(mrOk);
  form->Action("SpeedButtonTapvelOrModify")->trigger();
  ASSERT_TRUE(IOCellarReadRecord({}, stored, 1));
  ASSERT_EQ(stored.Data.nwStock, 5);

  MainDisplayCellarWine(1);
  PutCellarPage(1);
  QTest::keyClicks(SlotBox(0), "Garage");
  QWidget *price = SlotBox(1);
  QTest::keyClick(price, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(price, "31.50");
  ASSERT_EQ(Hub().CellarPageState, 2);
  MainUpdateButtons();
  form->Action("SpeedButtonUpdate")->trigger();

  ASSERT_TRUE(IOCellarReadRecord({}, stored, 1));
  EXPECT_EQ(CellarGetField(stored, xID2005UserField1, 0), "Garage");
  EXPECT_FLOAT_EQ(stored.Data.rPrice, 31.5F);
  const std::string log = IOCellarGetWineLog(stored);
  const size_t tapveled = log.find("1 Bottle Tapveled - Stock is 5");
  const size_t modified = log.find("Record Modified - Stock is 5");
  EXPECT_TRUE(tapveled < modified && modified != std::string::npos) << log;
  EXPECT_EQ(IOCellarReadWineryDetails(stored), "Acme Wines\r\nPhone 555 0101");
}

// A letter typed into the Price slot is refused at once, as the other number
// boxes refuse it, and said once the typing is done with: the letters typed
// meanwhile raise no box of their own. A sum of money goes in.
TEST_F(TapvelButtonTest, ThePriceSlotTakesOnlyASumOfMoney) {
  DefaultOptionalFields();  // slot 1 "Price" on both pages
  Show();
  OpenNewCellar({Wine("Acme", "Walk", "Shiraz", 6)});
  form->ShowPage(1);
  MainDisplayCellarWine(1);
  for (const int slot : {1, kAddWineFirstSlot + 1}) {
    SCOPED_TRACE(slot);
    TField *field = MainOptionField(slot);
    ASSERT_NE(field, nullptr);
    auto *price = qobject_cast<QLineEdit *>(field->Field());
    ASSERT_NE(price, nullptr);
    price->clear();
    const size_t before = answerer->Asked().size();
    QTest::keyClicks(price, "xyz12.5q0");
    EXPECT_EQ(price->text().toStdString(), "12.50");
    const auto said = [&](size_t n) {
      return QTest::qWaitFor([&] { return answerer->Asked().size() >= before + n; },
                             kConditionWaitMs);
    };
    ASSERT_TRUE(said(1));
    EXPECT_EQ(answerer->Asked()[before].text,
              "\"x\" was not taken: the Price box takes only a sum of 0 or more.");
    QTest::keyClick(price, Qt::Key_Q);
    ASSERT_TRUE(said(2));
    EXPECT_EQ(answerer->Asked().size(), before + 2);
    EXPECT_EQ(answerer->Last().text,
              "\"q\" was not taken: the Price box takes only a sum of 0 or more.");
  }
  // A slot of text takes letters.
  auto *location = qobject_cast<QComboBox *>(SlotBox(0));
  ASSERT_NE(location, nullptr);
  QTest::keyClicks(location, "Garage");
  EXPECT_EQ(location->currentText().toStdString(), "Garage");
}

// The sample cellar on the shipped guide: Kestrel Ridge keeps no notes of its
// own, so the Cellar page shows the guide's. The user clicks into them, the
// scheduler reads the page, and a bottle goes out with the question's note
// left empty: the wine's notes stay its own (none), and its log gains the
// take-out line and nothing else.
TEST_F(TapvelButtonTest, ATakeOutKeepsTheGuidesNotesOutOfTheWine) {
  Show();
  SetFixedAppClock(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
  Ini().REF_DIR = Home() + "Ref/";
  Ini().IniInstallOK = true;
  guidetest::WriteShippedGuideAndCountries(Ini().REF_DIR);
  RefInitData("AUS");
  const std::string path = CellarPath("Sample Cellar.clr");
  ASSERT_GT(IniCreateSampleCellar(path), 0);
  ASSERT_TRUE(IOCellarEnsureOpen(path));
  int n = 0;
  for (int i = 1; i <= IOCellarRecordCount() && n == 0; ++i)
    if (Stored(i).Wine.Names.sLabel == "Kestrel Ridge") n = i;
  ASSERT_GT(n, 0);
  const TCellar before = Stored(n);
  ASSERT_EQ(before.Data.sWinemakerNotes, "");
  ASSERT_GT(before.Data.nwStock, 1);
  form->ShowPage(1);
  MainDisplayCellarWine(n);
  PutCellarPage(1);
  MainUpdateButtons();
  auto *notes = form->findChild<QTextEdit *>("CellarWinemakerNotesMemo");
  ASSERT_NE(notes, nullptr);
  ASSERT_TRUE(notes->toPlainText().startsWith("Deep plum and black pepper"));
  QTest::mouseClick(notes->viewport(), Qt::LeftButton);
  Scheduler().Window.UpdatePageRecordFromScreen(kCellarPage);
  answerer->AnswerTapvel(mrOk, "14 Dec 2026", "Add Note To User Notes 1", "\r\n");
  const size_t asked = answerer->Asked().size();

  form->Action("SpeedButtonTapvelOrModify")->trigger();

  ASSERT_GT(answerer->Asked().size(), asked);
  EXPECT_EQ(answerer->Asked()[asked].kind, MessageKind::Tapvel);
  const TCellar after = Stored(n);
  EXPECT_EQ(after.Data.nwStock, before.Data.nwStock - 1);
  EXPECT_EQ(after.Data.sWinemakerNotes, "");
  EXPECT_EQ(after.Data.sUserNotes1, before.Data.sUserNotes1);
  EXPECT_EQ(IOCellarGetWineLog(after),
            IOCellarGetWineLog(before) + IOCellarWineLogLine(kWineLogTapveled, after.Data.nwStock,
                                                             "14 Dec 2026", after.Wine.rValue));
  // Shown again, the page still shows the guide's notes.
  EXPECT_TRUE(notes->toPlainText().startsWith("Deep plum and black pepper"));
}

// A tag edited only in its letter case is saved as the user wrote it.
TEST_F(TapvelButtonTest, ATagEditedOnlyInItsLetterCaseIsSaved) {
  Show();
  TCellar wine = Wine("Acme", "Walk", "Shiraz", 2);
  CellarSetField(wine, xID2005Tags, 0, "a1,b2");
  OpenNewCellar({wine});
  form->ShowPage(1);
  MainDisplayCellarWine(1);
  PutCellarPage(1);
  auto *tag = form->findChild<QComboBox *>("sCellarTag");
  ASSERT_NE(tag, nullptr);
  ASSERT_EQ(tag->currentText().toStdString(), "a1");
  tag->setCurrentText("A1");
  PutCellarPage(2);
  MainUpdateButtons();
  form->Action("SpeedButtonUpdate")->trigger();
  TCellar stored;
  ASSERT_TRUE(IOCellarReadRecord({}, stored, 1));
  EXPECT_EQ(CellarBottleTag(stored, 0), "A1");
  EXPECT_EQ(CellarBottleTag(stored, 1), "b2");
}

}  // namespace
