/*
 * Checks the binding that makes one field out of an edit, a drop-down and a date picker, and the
 * option slots that use such bindings on the Cellar and Add Wine pages. The first fixture binds a
 * lone TField to bare controls. The second builds the main window over a list of blank slot names;
 * MainSetupOptionFields turns the names set there into control kinds, lists and texts, and
 * MainReadOptionField carries a slot's text into the page record. The last test follows the same
 * path in a shown window, with a cellar saved to disk and opened again.
 */
#include "ui/page_fields.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QTest>
#include <QWidget>
#include <memory>

#include "core/commands/field_select.h"
#include "core/commands/ini_startup.h"
#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/model/page_records.h"
#include "core/settings/ini_config.h"
#include "core/storage/cellar_open_user.h"
#include "core/storage/cellar_test_fixture.h"
#include "core/storage/winery_file.h"
#include "core/text/date_routines.h"
#include "core/text/hub.h"
#include "ui/lookup_edit.h"
#include "ui/main_window.h"
#include "ui/page_display.h"
#include "ui/page_window_fixture.h"

namespace {

// One binding over real controls in a shown window.
class FieldBindingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<QWidget>();
    edit = new TAdvEdit(window.get());
    combo = new QComboBox(window.get());
    combo->setEditable(true);
    picker = new QDateEdit(window.get());
    field.SetField(edit);
    field.SetCombo(combo);
    field.SetDatePicker(picker);
    // isVisible() is false for the children of a hidden window, so the visibility and focus checks
    // need this one really shown.
    window->show();
  }
  // Owns the three controls as their Qt parent, so the raw pointers below are never deleted by
  // hand. The binding is declared last and is therefore destroyed before the controls it points
  // to.
  std::unique_ptr<QWidget> window;
  TAdvEdit *edit = nullptr;
  QComboBox *combo = nullptr;
  QDateEdit *picker = nullptr;
  TField field;
};

TEST_F(FieldBindingTest, AddIfUniqueAddsOnceProperCasedAfterABlankEntry) {
  // -1 means that the text was not in the list and has been added; a match in whatever letter case
  // returns its index instead. The first add also puts a blank entry at 0, so "old vine" lands at
  // 1 as "Old Vine".
  EXPECT_EQ(field.FieldAddIfUnique("old vine"), -1);
  EXPECT_EQ(edit->LookupItems(), (QStringList{"", "Old Vine"}));
  EXPECT_EQ(field.FieldAddIfUnique("OLD VINE"), 1);
  EXPECT_EQ(edit->LookupItems(), (QStringList{"", "Old Vine"}));
  EXPECT_EQ(field.FieldIndexOf("Old Vine"), 1);
  EXPECT_EQ(field.FieldIndexOf("Young Vine"), -1);
}

TEST_F(FieldBindingTest, TextGoesToTheActiveControlAndNulLeavesIt) {
  field.SetText("Shiraz");
  EXPECT_EQ(edit->text(), "Shiraz");
  // This text is a marker for "leave the field alone" and never reaches the control.
  field.SetText("-nul-");
  EXPECT_EQ(field.Text(), "Shiraz");
  field.SetIsDropDown(true);
  field.SetCsv(",Red,White");
  field.SetText("White");
  EXPECT_EQ(combo->currentText(), "White");
  // Turning the field into a drop-down changes which control is read and written. The edit keeps
  // the text it had.
  EXPECT_EQ(edit->text(), "Shiraz");
  EXPECT_EQ(field.Text(), "White");

  // A drop-down field without a drop-down reads blank and ignores writes.
  TField bare;
  bare.SetField(edit);
  bare.SetIsDropDown(true);
  bare.SetText("Merlot");
  EXPECT_EQ(bare.Text(), "");
  EXPECT_EQ(edit->text(), "Shiraz");
}

TEST_F(FieldBindingTest, CsvAssignedAgainLeavesAnEditedListAlone) {
  field.SetCsv("a,b");
  EXPECT_EQ(edit->LookupItems(), (QStringList{"a", "b"}));
  edit->SetLookupItems({"a", "b", "typed"});
  // The new list is compared with the one last assigned, not with what the edit holds now. Both
  // are "a,b", so nothing is assigned and the added entry survives.
  field.SetCsv("a,b");
  EXPECT_EQ(edit->LookupItems(), (QStringList{"a", "b", "typed"}));
  field.SetCsv("c");
  EXPECT_EQ(field.Csv(), "c");
}

TEST_F(FieldBindingTest, DateReadsThePickerAndIsZeroWithoutOne) {
  const double day = dateFromYmd(2020, 3, 7);
  field.SetDate(day);
  EXPECT_EQ(field.Date(), day);
  TField noPicker;
  noPicker.SetField(edit);
  // Without a picker the written day has nowhere to go, so it is dropped and the reading below
  // gives zero.
  noPicker.SetDate(day);
  EXPECT_EQ(noPicker.Date(), 0.0);
}

TEST_F(FieldBindingTest, VisibilityFollowsTheFlagsAndWaitsForEndUpdate) {
  // The first four flags go into the binding, the other three are the controls that must then
  // show. A date keeps its edit beside the picker, a drop-down hides the edit, and a field that is
  // not visible hides all three whatever its kind.
  struct Case {
    bool date, dropDown, enabled, visible;
    bool editShown, pickerShown, comboShown;
  };
  const Case cases[] = {
      {false, false, true, true, true, false, false},
      {true, false, true, true, true, true, false},
      {false, true, true, true, false, false, true},
      // A disabled plain field shows its disabled drop-down beside its edit.
      {false, false, false, true, true, false, true},
      {true, true, true, false, false, false, false},
  };
  for (const Case &c : cases) {
    // One binding runs through the whole table, so each row sets all four flags and owes nothing
    // to the row before it.
    field.SetIsDate(c.date);
    field.SetIsDropDown(c.dropDown);
    field.SetEnabled(c.enabled);
    field.SetVisible(c.visible);
    EXPECT_EQ(edit->isVisible(), c.editShown);
    EXPECT_EQ(picker->isVisible(), c.pickerShown);
    EXPECT_EQ(combo->isVisible(), c.comboShown);
    EXPECT_EQ(combo->isEnabled(), c.enabled);
  }

  // Back to a plain, visible edit, so that the changes held back below have a known state to
  // differ from.
  field.SetVisible(true);
  field.SetEnabled(true);
  field.SetIsDate(false);
  field.SetIsDropDown(false);
  // From here to FieldEndUpdate the flags are only remembered. The edit stays on screen although
  // the field is already a drop-down and a date.
  field.FieldBeginUpdate();
  field.SetIsDropDown(true);
  field.SetIsDate(true);
  field.SetEnabled(false);
  EXPECT_TRUE(edit->isVisible());
  EXPECT_FALSE(picker->isVisible());
  EXPECT_FALSE(edit->isEnabled());  // enabling acts at once
  // Applies the remembered flags in one go: drop-down and date together show the combo and the
  // picker and hide the edit.
  field.FieldEndUpdate();
  EXPECT_FALSE(edit->isVisible());
  EXPECT_TRUE(picker->isVisible());
  EXPECT_TRUE(combo->isVisible());
}

TEST_F(FieldBindingTest, FocusGoesToTheActiveControl) {
  EXPECT_TRUE(field.FieldCanFocus());
  field.SetIsDropDown(true);
  EXPECT_TRUE(field.FieldCanFocus());
  field.SetEnabled(false);
  EXPECT_FALSE(field.FieldCanFocus());
  // A binding without controls is a valid state: it refuses the focus and reads as blank.
  TField unbound;
  EXPECT_FALSE(unbound.FieldCanFocus());
  EXPECT_EQ(unbound.Text(), "");
  EXPECT_EQ(unbound.Csv(), "");
}

// The option slots of the main window's two pages.
class OptionSlotTest : public CellarTest {
 protected:
  void SetUp() override {
    CellarTest::SetUp();
    InstallProgramHooks();
    TStringList &fields = Ini().inisOptionalFieldList;
    fields.Clear();
    // Slots are found by their position in this list, and 40 entries reach past the highest slot,
    // 31. The window is built afterwards, so it starts with blank slot names.
    for (int i = 0; i < 40; ++i) fields.Add("");
    form = std::make_unique<TMainForm>();
  }
  void TearDown() override {
    // The window goes first, while what the base fixture has set up still stands.
    form.reset();
    CellarTest::TearDown();
  }
  static void SetSlot(int n, const std::string &name) { Ini().inisOptionalFieldList[n] = name; }
  std::unique_ptr<TMainForm> form;
};

// Slots 0 to 11 belong to the Cellar page and 20 to 31 to the Add Wine page, so 23 is the latter's
// option 3. The numbers just outside the two ranges give null, which a caller looping over slot
// numbers must expect.
TEST_F(OptionSlotTest, SlotNumbersNameTheTwoPagesSlots) {
  EXPECT_EQ(MainOptionField(0), MainCellarOptionField(0));
  EXPECT_EQ(MainOptionField(11), MainCellarOptionField(11));
  EXPECT_EQ(MainOptionField(12), nullptr);
  EXPECT_EQ(MainOptionField(20), MainAddWineOptionField(0));
  EXPECT_EQ(MainOptionField(31), MainAddWineOptionField(11));
  EXPECT_EQ(MainOptionField(19), nullptr);
  EXPECT_EQ(MainOptionField(32), nullptr);
  EXPECT_EQ(MainOptionLabel(3)->objectName(), "sCellarOption3Label");
  EXPECT_EQ(MainOptionField(23)->Combo()->objectName(), "sAddWineOption3");
  EXPECT_EQ(MainOptionField(5)->DatePicker()->objectName(), "CellarDateTimePicker5");
}

TEST_F(OptionSlotTest, EachSlotEditsItsFieldTheWayItsChoicesSay) {
  PickLists().UserFields[0] = TStringList{"Cellar A", "Cellar B"};
  PickLists().RackColumns = TStringList{"1", "2"};
  TCellar &record = PageRecords().CellarPageRecord;
  record = Wine("Hill", "Reserve", "Shiraz");
  CellarSetField(record, xIDUserField1, 0, "Cellar B");
  CellarSetField(record, xID2005Purchased, 0, "07 Mar 2020");
  SetSlot(0, "Purchased");
  SetSlot(1, "User Field 1");
  SetSlot(2, "Rack Column");
  SetSlot(3, "No Such Field");
  SetSlot(4, "2005Wine Type");
  // Reads the slot names and the page record together, so both have to be filled in before this
  // call.
  MainSetupOptionFields();

  TField *purchased = MainOptionField(0);
  EXPECT_TRUE(purchased->IsDate());
  EXPECT_FALSE(purchased->IsDropDown());
  EXPECT_EQ(purchased->Text(), "07 Mar 2020");
  // isHidden() looks at the control's own flag, so it answers whether or not the window is on
  // screen.
  EXPECT_FALSE(purchased->DatePicker()->isHidden());
  EXPECT_FALSE(purchased->Field()->isHidden());

  TField *user = MainOptionField(1);
  EXPECT_TRUE(user->IsDropDown());
  EXPECT_EQ(user->Csv(), "Cellar A,Cellar B");
  EXPECT_EQ(user->Text(), "Cellar B");
  EXPECT_TRUE(user->Field()->isHidden());

  // This field has a list as well, but it stays an edit and offers the list as lookup entries, so
  // having choices does not by itself make a drop-down.
  TField *column = MainOptionField(2);
  EXPECT_FALSE(column->IsDropDown());
  EXPECT_EQ(column->Csv(), "1,2");

  // A name that matches no field leaves the slot with a blank caption and a plain, empty edit.
  TField *unknown = MainOptionField(3);
  EXPECT_EQ(MainOptionLabel(3)->text(), "");
  EXPECT_FALSE(unknown->IsDropDown());
  EXPECT_FALSE(unknown->IsDate());
  EXPECT_EQ(unknown->Text(), "");

  // The wine type of the export names is a lookup edit; the record has no type.
  TField *type = MainOptionField(4);
  EXPECT_FALSE(type->IsDropDown());
  EXPECT_EQ(type->Csv(), ",Red,White,Blush,Sparkling,Other");
  EXPECT_EQ(type->Text(), "");
  EXPECT_EQ(Hub().MainBusyScreen, 0);
}

TEST_F(OptionSlotTest, AFieldTwiceOnAPageIsEditableOnlyInItsFirstSlot) {
  SetSlot(1, "Price");
  SetSlot(6, "Price");
  // Slot 21 is on the other page. Repeats are looked for within one page, so this Price stays
  // editable.
  SetSlot(21, "Price");
  MainSetupOptionFields();
  EXPECT_TRUE(MainOptionField(1)->Enabled());
  EXPECT_FALSE(MainOptionField(6)->Enabled());
  EXPECT_FALSE(MainOptionField(6)->Combo()->isHidden());
  EXPECT_TRUE(MainOptionField(21)->Enabled());

  // The disabled slot is not read: the first slot's text reaches the record.
  PageRecords().CellarPageRecord = Wine("Hill", "Reserve", "Shiraz");
  // The wine stands on the page, as the user sees it while typing.
  MainDisplayCellarPageRecord();
  MainOptionField(1)->SetText("12.5");
  MainOptionField(6)->SetText("99");
  // The slots are read in ascending order, so if slot 6 were read its 99 would come after the 12.5
  // of slot 1 and replace it. The price comes back with two decimals.
  for (int n = 0; n < 12; ++n) MainReadOptionField(n);
  EXPECT_EQ(CellarGetField(PageRecords().CellarPageRecord, xIDPrice, 0), "12.50");
}

TEST_F(OptionSlotTest, ASlotKeepsTypedTextAsTyped) {
  SetSlot(0, "User Field 3");
  PageRecords().CellarPageRecord = Wine("Hill", "Reserve", "Shiraz");
  MainSetupOptionFields();
  // Both texts could tempt a conversion, one into a link and the other into a plain "&". The
  // record must give back the very characters that were typed.
  for (const std::string typed : {"http://x.org", "Bread &amp; Wine"}) {
    MainOptionField(0)->SetText(typed);
    MainReadOptionField(0);
    EXPECT_EQ(CellarGetField(PageRecords().CellarPageRecord, xIDUserField3, 0), typed);
  }
}

TEST_F(OptionSlotTest, ChoosingASlotFieldChangesShowFieldsUnlessCancelled) {
  SetSlot(2, "Price");
  std::string answer = "SKU";
  std::string caption;
  // Answers in place of the field dialog. It holds answer by reference, so clearing that string
  // later changes what the next call returns.
  FldSelectHooks().Answer = [&](TFldSelectMode, const std::string &,
                                const std::vector<std::string> &, const std::string &asked) {
    caption = asked;
    return answer;
  };
  MainChooseSlotField(2);
  EXPECT_EQ(caption, "Select Field To Display");
  EXPECT_EQ(Ini().inisOptionalFieldList[2], "SKU");
  EXPECT_EQ(MainOptionLabel(2)->text(), "SKU");
  // An empty answer stands for a cancelled dialog: the slot keeps its name.
  answer.clear();
  MainChooseSlotField(2);
  EXPECT_EQ(Ini().inisOptionalFieldList[2], "SKU");
}

// The Bottle Size slot of the user's cellar: its list holds the sizes in
// size order, and the list opened and closed with Return leaves the wine's
// size as it was, also in the file.
class BottleSizeSlotTest : public PageWindowTest {};

TEST_F(BottleSizeSlotTest, TheListHoldsTheSizesAndReturnKeepsTheWinesSize) {
  DefaultOptionalFields();  // slot 2 "User Field 2", captioned "Bottle Size"
  TCellar wine = Wine("Copper Canyon", "Sunrise Riesling", "Riesling", 2);
  CellarSetField(wine, xID2005UserField2, 0, "750 ml");
  OpenNewCellar({wine});
  // The wine has to be in the file before the open cellar is forgotten, because the page is then
  // filled from what is read back from disk.
  ASSERT_TRUE(IOCellarSave(true));
  ForgetOpenCellar();
  TMainForm &f = Show();
  ASSERT_TRUE(CellarUserOpenCellar(CellarPath()));
  f.ShowPage(kCellarPage);
  MainDisplayCellarWine(1);
  PutCellarPage(1);
  auto *size = qobject_cast<QComboBox *>(MainOptionField(2)->Combo());
  ASSERT_NE(size, nullptr);
  ASSERT_TRUE(MainOptionField(2)->IsDropDown());
  EXPECT_EQ(MainOptionLabel(2)->text(), "Bottle Size");
  // From the smallest size, as a user looks for one.
  QStringList items;
  for (int i = 0; i < size->count(); ++i) items << size->itemText(i);
  // Ordered by volume and not as text, where "1.0 l" would come before "200 ml" and "12.0 l"
  // before "2.25 l".
  EXPECT_EQ(items, (QStringList{"", "200 ml", "375 ml", "500 ml", "750 ml", "1.0 l", "1.5 l",
                                "2.25 l", "3.0 l", "4.5 l", "6.0 l", "9.0 l", "12.0 l", "18.0 l"}));
  EXPECT_EQ(size->currentText(), "750 ml");

  size->setFocus();
  // Focus and the popup arrive through the event loop, so each step is waited for before the next
  // key is sent. A key sent too early could miss its target.
  ASSERT_TRUE(QTest::qWaitFor([size] { return size->hasFocus(); }, kConditionWaitMs));
  QTest::keyClick(size, Qt::Key_F4);
  QAbstractItemView *list = size->view();
  ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }, kConditionWaitMs));
  // Sent to the popup's view, which has the keyboard while the list is open. Return there picks
  // the current entry, which must be the wine's own size.
  QTest::keyClick(list, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([list] { return !list->isVisible(); }, kConditionWaitMs));
  EXPECT_EQ(size->currentText(), "750 ml");
  f.Action("SaveCellar1")->trigger();
  EXPECT_EQ(CellarGetField(Stored(1), xID2005UserField2, 0), "750 ml");
}

}  // namespace
