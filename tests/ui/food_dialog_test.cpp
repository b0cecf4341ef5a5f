/*
 * Runs the food matching dialog and checks that its buttons rewrite the Cellar page's filter at
 * once, while it is still open. Clicks on a food, a preparation or the alternates toggle change
 * the criteria lines, and the wine style buttons change a bit mask. The expected lines come from
 * the same guide functions the program uses, so the tests do not fix the guide's wording. The last
 * test covers the captions of the multiline button by itself.
 */
#include "ui/food_dialog.h"

#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "core/commands/cellar_page_access.h"
#include "core/commands/food_apply.h"
#include "core/commands/hub_wine_routines.h"
#include "core/commands/wine_transfer.h"
#include "core/guide/guide_lookup.h"
#include "core/text/csv_codec.h"
#include "core/text/message_test_fixture.h"
#include "ui/when_shown.h"

namespace {

// The form and the page filter both live on after a dialog closes, so they are reset before and
// after each test; otherwise the food chosen in one test would be checked in the next.
class FoodDialogTest : public MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    FoodFormReset();
    ResetCellarPageAccess();
    MainClearFilter();
  }
  void TearDown() override {
    FoodFormReset();
    MainClearFilter();
    ResetCellarPageAccess();
    MessageTest::TearDown();
  }
  static std::vector<std::string> criteria() { return MainCustomCriteria().Items(); }
  static int mask() { return CellarPageFilter().CustomFilter.Wine.bWineType; }
  static QToolButton *button(TfMatchFood *d, const char *name) {
    return d->findChild<QToolButton *>(name);
  }
  static int visibleStyles(TfMatchFood *d) {
    // Visibility is asked relative to the dialog, which counts the buttons not hidden themselves
    // whether or not the dialog is on the screen.
    int n = 0;
    for (QToolButton *b : d->StyleButtons) n += b->isVisibleTo(d);
    return n;
  }
};

TEST_F(FoodDialogTest, OpeningFiltersForBeefWithTheFirstPreparationAndAllWines) {
  const std::string firstBeef = FoodStyleCaptions("Beef", 1)[0];
  WhenShown<TfMatchFood>([&](TfMatchFood *d) {
    EXPECT_EQ(d->windowTitle(), "Match Food with Wine");
    EXPECT_EQ(criteria(), FoodMatchLines("Beef", firstBeef, false).Items());
    // 31 is binary 11111, all five wine type bits set. Red leaves only the lowest bit, 1, and the
    // All button brings back 31.
    EXPECT_EQ(mask(), 31);
    EXPECT_EQ(CellarPageFilter().CustomFilter.Data.nwStock, 1);
    QTest::mouseClick(button(d, "FoodButtonFoodstyleRed"), Qt::LeftButton);
    EXPECT_EQ(mask(), 1);
    QTest::mouseClick(button(d, "FoodButtonFoodstyleAll"), Qt::LeftButton);
    EXPECT_EQ(mask(), 31);
  });
  FoodShow();
  // Closing keeps the match.
  EXPECT_TRUE(CellarPageFilter().CustomFilterActive);
}

TEST_F(FoodDialogTest, ChoosingAFoodResetsThePreparationToItsFirst) {
  TStringList fish;
  CsvSplit(RefMatchFoodStyleCsv("Fish"), fish);
  WhenShown<TfMatchFood>([&](TfMatchFood *d) {
    // The second preparation is chosen first so that the return to the first one, after the food
    // changes, can be seen.
    QTest::mouseClick(d->StyleButtons[1], Qt::LeftButton);
    EXPECT_EQ(criteria()[2], "And,FoodStyle,=," + d->StyleButtons[1]->text().toStdString());
    QTest::mouseClick(button(d, "SpeedButton3"), Qt::LeftButton);
    EXPECT_TRUE(d->StyleButtons[0]->isChecked());
    // At most 14 preparations are shown: a food with 9 would show 9 buttons, one with 20 only 14.
    EXPECT_EQ(visibleStyles(d), std::min(fish.Count(), 14));
    EXPECT_EQ(criteria(), FoodMatchLines("Fish", fish[0], false).Items());
    // The toggle adds the alternates line and takes it away again.
    QTest::mouseClick(d->FoodSpeedButtonSuggestAlternateWines, Qt::LeftButton);
    EXPECT_EQ(criteria().back(), "And,ShowAlternates,=,T");
    QTest::mouseClick(d->FoodSpeedButtonSuggestAlternateWines, Qt::LeftButton);
    // A match without alternates has three lines, the preparation being the third; the toggle's
    // line is a fourth at the end.
    EXPECT_EQ(criteria().size(), 3U);
  });
  FoodShow();
  // The form keeps its state for the next use.
  WhenShown<TfMatchFood>(
      [](TfMatchFood *d) { EXPECT_TRUE(button(d, "SpeedButton3")->isChecked()); });
  FoodShow();
}

TEST(SpeedButtonMultiline, WrapsAtTheCharacterAndReadsBackUnchanged) {
  TSpeedButtonMultiline b;
  b.SetWordWrapChar(QLatin1Char('~'));
  b.SetWordWrap(true);
  b.SetCaption(QStringLiteral("Suggest~Alternate~Wines"));
  // The shown text has line breaks while Caption still returns the string with its "~" marks.
  // Resizing must not change either form.
  EXPECT_EQ(b.text(), "Suggest\nAlternate\nWines");
  EXPECT_EQ(b.Caption(), "Suggest~Alternate~Wines");
  b.resize(200, 90);
  EXPECT_EQ(b.text(), "Suggest\nAlternate\nWines");
  b.SetWordWrap(false);
  EXPECT_EQ(b.text(), "Suggest~Alternate~Wines");
  b.SetWordWrap(true);
  // A null character cannot mark a break, so setting it switches wrapping off, which was on just
  // before, and the wrap character reads back as a blank. The caption is then shown with its "~"
  // marks as they are.
  b.SetWordWrapChar(QChar());
  EXPECT_FALSE(b.WordWrap());
  EXPECT_EQ(b.WordWrapChar(), QLatin1Char(' '));
  EXPECT_EQ(b.text(), "Suggest~Alternate~Wines");
}

}  // namespace
