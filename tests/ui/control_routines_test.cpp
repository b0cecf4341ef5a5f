/*
 * Checks free functions that read or change one property of a widget in a single call. For a
 * widget kind they serve, the Obj functions, ComboText and ComboItemIndex answer the value from
 * before the call, so an expectation often rests on the writes above it and the lines can't be
 * reordered. Some arguments only read, and they differ by function: a negative for a position or
 * size, 0 for a flag, "~" or "-nul-" for text. A kind that a function does not serve gets a fixed
 * answer and stays as it was.
 */
#include "ui/control_routines.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QWidget>

#include "ui/barcode_controls.h"
#include "ui/lookup_edit.h"

namespace {

// Real widgets on one offscreen window.
class ControlRoutines : public ::testing::Test {
 protected:
  // Outlives the locals of a test body, so each child widget on the stack is destroyed first and
  // takes itself off the window, which then has no stack object to delete.
  QWidget window;
};

TEST_F(ControlRoutines, PositionReadsWithNegativeAndMovesWithZero) {
  QLabel label("Winery", &window);
  label.setGeometry(30, 40, 100, 20);
  EXPECT_EQ(ObjLeft(&label, -1), 30);
  EXPECT_EQ(label.x(), 30);
  EXPECT_EQ(ObjLeft(&label, 0), 30);
  EXPECT_EQ(label.x(), 0);
  EXPECT_EQ(ObjTop(&label, 7), 40);
  EXPECT_EQ(ObjWidth(&label, 150), 100);
  EXPECT_EQ(ObjHeight(&label, -5), 20);
  // Left became 0 because zero is a real position; the height stayed 20 because -5, like -1, only
  // reads.
  EXPECT_EQ(label.geometry(), QRect(0, 7, 150, 20));

  // The barcode controls move like any other; a radio button is not listed.
  TPrintBarcode barcode(&window);
  barcode.setGeometry(5, 6, 70, 30);
  EXPECT_EQ(ObjWidth(&barcode, 90), 70);
  EXPECT_EQ(barcode.width(), 90);
  QRadioButton radio(&window);
  radio.move(12, 12);
  // The answer is 0 rather than the real 12, so for an unlisted kind it can't be told from a
  // widget at the left edge.
  EXPECT_EQ(ObjLeft(&radio, 50), 0);
  EXPECT_EQ(radio.x(), 12);
  EXPECT_EQ(ObjLeft(nullptr, 3), 0);
}

TEST_F(ControlRoutines, CaptionTildeReadsEmptyTextEmpties) {
  QLabel label("Vintage", &window);
  EXPECT_EQ(ObjCaption(&label, "~"), "Vintage");
  EXPECT_EQ(label.text(), "Vintage");
  // Empty text is a write, which is why reading needs a marker of its own.
  EXPECT_EQ(ObjCaption(&label, ""), "Vintage");
  EXPECT_EQ(label.text(), "");
  // Windows-1252 bytes reach the widget as the right characters.
  ObjCaption(&label, "Ros\xE9");
  EXPECT_EQ(label.text(), QString::fromUtf8("Ros\u00e9"));
  EXPECT_EQ(ObjCaption(&label, "~"), "Ros\xE9");

  // The tabs take over the page as its parent, so the page must be declared after them: it is then
  // destroyed first and is not deleted a second time.
  QTabWidget tabs(&window);
  QWidget page;
  tabs.addTab(&page, "Cellar");
  EXPECT_EQ(ObjCaption(&page, "Wines"), "Cellar");
  EXPECT_EQ(tabs.tabText(0), "Wines");
}

TEST_F(ControlRoutines, CaptionOfComboBoxGoesToComboText) {
  QComboBox combo(&window);
  combo.setEditable(true);
  combo.setEditText("Merlot");
  // For a combo box "~" is ordinary text and gets written; "-nul-" is what reads.
  EXPECT_EQ(ObjCaption(&combo, "~"), "Merlot");
  EXPECT_EQ(combo.currentText(), "~");
  EXPECT_EQ(ObjCaption(&combo, "-nul-"), "~");
  EXPECT_EQ(combo.currentText(), "~");
}

TEST_F(ControlRoutines, EnabledOffGreysEditAndAnswersOldState) {
  QLineEdit edit(&window);
  EXPECT_TRUE(ObjEnabled(&edit, 0));
  EXPECT_TRUE(edit.isEnabled());
  // 2 switches off, 1 switches on and 0 reads, so a plain false passed as 0 would change nothing.
  EXPECT_TRUE(ObjEnabled(&edit, 2));
  EXPECT_FALSE(edit.isEnabled());
  EXPECT_EQ(edit.palette().color(QPalette::Base), QApplication::palette().color(QPalette::Button));
  EXPECT_FALSE(ObjEnabled(&edit, 1));
  EXPECT_TRUE(edit.isEnabled());
  EXPECT_EQ(edit.palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
  // A group box is not among the kinds.
  QGroupBox group(&window);
  // False here means the kind is not served, not that the group box is disabled.
  EXPECT_FALSE(ObjEnabled(&group, 2));
  EXPECT_TRUE(group.isEnabled());
}

TEST_F(ControlRoutines, BoldAnswersAnyStyleAndReplacesIt) {
  QLineEdit edit(&window);
  QFont italic = edit.font();
  italic.setItalic(true);
  edit.setFont(italic);
  // True comes from the italic alone; the write then sets bold as the whole style, dropping the
  // italic.
  EXPECT_TRUE(ObjBold(&edit, 1));
  EXPECT_TRUE(edit.font().bold());
  EXPECT_FALSE(edit.font().italic());
  EXPECT_TRUE(ObjBold(&edit, 2));
  EXPECT_FALSE(edit.font().bold());
  EXPECT_FALSE(ObjBold(&edit, 0));
}

TEST_F(ControlRoutines, FontColourOfUnlistedKindAnswersOne) {
  QGroupBox group(&window);
  const QPalette before = group.palette();
  EXPECT_EQ(ObjFontColor(&group, 0x0000FF), 1);
  EXPECT_EQ(group.palette(), before);

  QLabel label(&window);
  ObjFontColor(&label, 0x0000FF);  // red in the low byte
  // The number holds blue, green and red from high byte to low, so 0x0000FF is full red, and the
  // next call answers it in the same order.
  EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(255, 0, 0));
  EXPECT_EQ(ObjFontColor(&label, 1), 0x0000FF);
}

TEST_F(ControlRoutines, FlagsOfButtonsMenuItemsAndLabels) {
  QCheckBox box(&window);
  EXPECT_FALSE(ObjChecked(&box, 1));
  EXPECT_TRUE(box.isChecked());
  QAction item("Show");
  EXPECT_FALSE(ObjChecked(&item, 1));
  EXPECT_TRUE(item.isChecked());
  EXPECT_TRUE(ObjVisible(&item, 2));
  EXPECT_FALSE(item.isVisible());

  QToolButton speed(&window);
  speed.setCheckable(true);
  EXPECT_FALSE(ObjDown(&speed, 1));
  // ObjDown and ObjChecked share the button's checked state, so the press made through one is read
  // through the other.
  EXPECT_TRUE(ObjChecked(&speed, 0));
  EXPECT_FALSE(ObjAutoSize(&speed, 1));
  // A checkable push button is a speed button of a group too (the pages'
  // wine-type buttons); a plain one is never down.
  QPushButton type("White", &window);
  type.setCheckable(true);
  EXPECT_FALSE(ObjDown(&type, 1));
  EXPECT_TRUE(type.isChecked());
  EXPECT_TRUE(ObjDown(&type, 2));
  QPushButton plain("OK", &window);
  EXPECT_FALSE(ObjDown(&plain, 1));
  EXPECT_FALSE(plain.isDown());

  QLabel label("Region", &window);
  // The window is never shown, so isVisible() would be false for the label; the true answer tells
  // of the label's own setting.
  EXPECT_TRUE(ObjVisible(&label, 2));
  EXPECT_FALSE(ObjVisible(&label, 0));
  EXPECT_FALSE(ObjAutoSize(&label, 1));
  EXPECT_TRUE(ObjAutoSize(&label, 0));

  EXPECT_EQ(ObjCursor(&label, -21), 0);
  EXPECT_EQ(label.cursor().shape(), Qt::PointingHandCursor);
  // Negative numbers such as -21 are real cursors, so reading takes a separate constant instead of
  // any negative.
  EXPECT_EQ(ObjCursor(&label, kCursorRead), -21);
  ObjFontName(&label, "Arial");
  // An empty font name reads, whereas an empty caption clears the text.
  EXPECT_EQ(ObjFontName(&label, ""), "Arial");
  EXPECT_EQ(ObjFontName(&box, "Arial"), "");  // not a kind that has one here
}

TEST_F(ControlRoutines, ComboItemsJoinedAsDelimitedText) {
  QComboBox combo(&window);
  combo.addItems({"Red", "Cabernet, Merlot"});
  // The item with a comma inside is quoted, so that it still reads back as one item.
  EXPECT_EQ(ComboItems(&combo, "-nul-"), "Red,\"Cabernet, Merlot\"");
  EXPECT_EQ(combo.count(), 2);
  // Semicolons part the items too, and the new list replaces the old one: three items, not five.
  ComboItems(&combo, "Shiraz;Grenache;Mataro");
  ASSERT_EQ(combo.count(), 3);
  EXPECT_EQ(combo.itemText(2), "Mataro");
}

// A fill while the window holds its painting leaves the box painting again
// once the window does; a box that was held itself stays held.
TEST_F(ControlRoutines, ComboFillWhileTheWindowIsHeldPaintsAgainWithIt) {
  QComboBox open(&window);
  QComboBox held(&window);
  held.setUpdatesEnabled(false);
  // Qt passes this hold on to the children but remembers which of them were held by their own
  // call. A fill that ended with setUpdatesEnabled(false) on the first box would turn the
  // inherited hold into its own, and the box would stay frozen after the window is released.
  window.setUpdatesEnabled(false);
  ComboFill(&open, TStringList{"Red"}, false);
  ComboFill(&held, TStringList{"Red"}, false);
  window.setUpdatesEnabled(true);
  EXPECT_TRUE(open.updatesEnabled());
  EXPECT_FALSE(held.updatesEnabled());
  EXPECT_EQ(open.count(), 1);
}

TEST_F(ControlRoutines, ComboTextSelectsItemOfDropDownList) {
  QComboBox list(&window);
  list.addItems({"Red", "White", "Sparkling"});
  list.setCurrentIndex(0);
  // The match ignores case, so "white" picks item 1.
  EXPECT_EQ(ComboText(&list, "white"), "Red");
  EXPECT_EQ(list.currentIndex(), 1);
  // Not an item: a drop-down list keeps its choice.
  ComboText(&list, "Blue");
  EXPECT_EQ(list.currentText(), "White");
  ComboText(&list, "");
  EXPECT_EQ(list.currentIndex(), -1);
  EXPECT_EQ(ComboText(&list, "-nul-"), "");

  TAdvEdit lookup(&window);
  lookup.SetLookupItems({"Barossa", "Coonawarra"});
  ComboText(&lookup, "Eden Valley");
  EXPECT_EQ(lookup.text(), "Eden Valley");
  // Free text that is no item counts as index -1; setting index 1 then puts that item's text in
  // the edit.
  EXPECT_EQ(ComboItemIndex(&lookup, 1), -1);
  EXPECT_EQ(lookup.text(), "Coonawarra");
  // An index past the end clears the text instead of stopping at the last item.
  EXPECT_EQ(ComboItemIndex(&lookup, 5), 1);
  EXPECT_EQ(lookup.text(), "");
}

TEST_F(ControlRoutines, ComboFillBlankFirstAddsNoSecondBlank) {
  QComboBox combo(&window);
  ComboFill(&combo, TStringList{"", "Red", "|_|"}, true);
  // The list's own leading blank serves as the first item, so three entries stay three.
  ASSERT_EQ(combo.count(), 3);
  EXPECT_EQ(combo.itemText(0), "");
  EXPECT_EQ(combo.itemText(2), " ");  // a placeholder reads as a blank
  ComboFill(&combo, TStringList{"Red"}, true);
  ASSERT_EQ(combo.count(), 2);
  EXPECT_EQ(combo.itemText(0), "");
  EXPECT_EQ(ComboIndexOf(&combo, "RED"), 1);
  EXPECT_EQ(ComboIndexOf(&combo, "Rose"), -1);
  ComboInsert(&combo, 0, "White");
  ComboAdd(&combo, "Rose");
  ComboDelete(&combo, 1);
  // Traced from blank, Red: the insert gives White, blank, Red; the add puts Rose last; deleting
  // index 1 takes out the blank.
  EXPECT_EQ(ComboItems(&combo, "-nul-"), "White,Red,Rose");
}

TEST_F(ControlRoutines, ComboIndexOfNameAddsProperCasedName) {
  QComboBox combo(&window);
  EXPECT_EQ(ComboIndexOfName(&combo, ""), 0);
  EXPECT_EQ(combo.count(), 1);  // one blank item for an empty list
  // A name just added answers 0, although it lands at index 1 after the blank.
  EXPECT_EQ(ComboIndexOfName(&combo, "  penfolds  "), 0);
  EXPECT_EQ(combo.itemText(1), "Penfolds");
  // A name already in a combo box answers its index plus one, here 1 + 1 = 2, while the lookup
  // edit below answers the plain index 1 and gives -1 for a name just added.
  EXPECT_EQ(ComboIndexOfName(&combo, "PENFOLDS"), 2);
  EXPECT_EQ(combo.count(), 2);

  TAdvEdit lookup(&window);
  EXPECT_EQ(ComboIndexOfName(&lookup, ""), -1);
  EXPECT_TRUE(lookup.LookupItems().isEmpty());
  EXPECT_EQ(ComboIndexOfName(&lookup, "yalumba"), -1);
  EXPECT_EQ(lookup.LookupItems(), QStringList({"", "Yalumba"}));
  EXPECT_EQ(ComboIndexOfName(&lookup, "YALUMBA"), 1);
}

TEST_F(ControlRoutines, CheckBoxFromYesNo) {
  QCheckBox box(&window);
  EXPECT_EQ(CheckBoxFromYesNo(&box, "yes"), "Y");
  EXPECT_TRUE(box.isChecked());
  // A word that is neither yes nor no leaves the box alone, and the answer is its present state.
  EXPECT_EQ(CheckBoxFromYesNo(&box, "maybe"), "Y");
  EXPECT_TRUE(box.isChecked());
  EXPECT_EQ(CheckBoxFromYesNo(&box, "-"), "N");
  EXPECT_FALSE(box.isChecked());
  box.setEnabled(false);
  // The answer needs the box both checked and enabled, so CheckBoxIsChecked is the one to ask for
  // the tick alone.
  EXPECT_EQ(CheckBoxFromYesNo(&box, "Y"), "N");  // checked but disabled
  EXPECT_TRUE(CheckBoxIsChecked(&box));

  QRadioButton radio(&window);
  RadioSetChecked(&radio, true);
  EXPECT_TRUE(RadioIsChecked(&radio));
  // The radio button is checked, but the check box function answers false for another kind of
  // widget.
  EXPECT_FALSE(CheckBoxIsChecked(&radio));
}

}  // namespace
