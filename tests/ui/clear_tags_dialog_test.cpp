#include "ui/clear_tags_dialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/storage/winery_file.h"
#include "platform/ansi_text.h"
#include "ui/page_window_fixture.h"
#include "ui/when_shown.h"

namespace {

class ClearTagsDialogTest : public PageWindowTest {
 protected:
  // Two wines with tags and places in the racks "Main" (lettered columns)
  // and "Side", opened as the program opens a cellar.
  void OpenTaggedCellar() {
    TCellar one = Wine("Acme", "One", "Shiraz", 2);
    one.Data.sTags = "1001,A17";
    one.Data.sRackNames = "Main,Main";
    one.Data.sRackCols = "B,D";
    one.Data.sRackRows = "2,3";
    TCellar two = Wine("Acme", "Two", "Merlot", 2);
    two.Data.sTags = "Red,1002";
    two.Data.sRackNames = "Side,Side";
    two.Data.sRackCols = "1,2";
    two.Data.sRackRows = "1,1";
    OpenNewCellar({one, two});
    TCellar unused = BlankRecord();
    CellarSetField(unused, xIDRacks, 0,
                   CsvJoin({"Main,\"oooo,oooo,oooo\",Y,N,1,Y,Y", "Side,\"oo,oo\",N,N,1,Y,Y"}));
    ASSERT_TRUE(IOCellarSave(true));
    ForgetOpenCellar();
    ASSERT_TRUE(IOCellarEnsureOpen(CellarPath(), true));
  }
  static QStringList Items(const QComboBox *combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    return items;
  }
  static std::string Spot(int n, int bottle) {
    TCellar record;
    IOCellarReadRecord({}, record, n);
    return CellarBottleTag(record, bottle) + "@" + CellarBottleRackName(record, bottle) + "/" +
           CellarBottleRackCol(record, bottle) + "/" + CellarBottleRackRow(record, bottle);
  }
};

// The Tools menu opens the dialog with the range of the numbered tags and the
// racks the bottles name; choosing a rack offers its labels; the buttons
// remove what they say and the dialog stays open until OK.
TEST_F(ClearTagsDialogTest, OpensFromTheToolsMenuAndRemovesWhatIsChosen) {
  OpenTaggedCellar();
  TMainForm &f = Show();
  bool shown = false;
  WhenShown<TFormClearTagsOrRacks>([&](TFormClearTagsOrRacks *d) {
    shown = true;
    EXPECT_EQ(d->windowTitle(), "Remove Bottle Tag Numbers Or Rack Locations");
    EXPECT_EQ(d->EditClearTagFrom->text(), "1001");
    EXPECT_EQ(d->EditClearTagTo->text(), "1002");
    EXPECT_EQ(Items(d->ComboRackName), (QStringList{"", "Main", "Side"}));
    EXPECT_EQ(d->ComboRackName->currentIndex(), -1);
    EXPECT_FALSE(d->ClearRowFrom->isEnabled());

    d->ComboRackName->setCurrentIndex(1);
    EXPECT_TRUE(d->ClearColTo->isEnabled());
    EXPECT_EQ(Items(d->ClearColFrom), (QStringList{"A", "B", "C", "D"}));
    EXPECT_EQ(Items(d->ClearRowTo), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(d->ClearRowFrom->currentIndex(), -1);

    // Rows 2..3, columns B..C: the bottle at D/3 stays.
    d->ClearRowFrom->setCurrentIndex(1);
    d->ClearRowTo->setCurrentIndex(2);
    d->ClearColFrom->setCurrentIndex(1);
    d->ClearColTo->setCurrentIndex(2);
    answerer->Answer(mrOk);
    QTest::mouseClick(d->ButtonRemoveSelectedRackLocations, Qt::LeftButton);
    EXPECT_EQ(answerer->Last().text, "1 rack locations removed from Main");

    answerer->Answer(mrOk);
    QTest::mouseClick(d->ButtonRemoveTagRange, Qt::LeftButton);
    EXPECT_EQ(answerer->Last().text,
              "Tag Numbers betweeen 1001 and 1002 have been removed from bottles in this cellar");
    EXPECT_TRUE(d->isVisible());
    QTest::mouseClick(d->OKButton, Qt::LeftButton);
  });
  f.Action("RemoveRackOrTagInformation")->trigger();
  EXPECT_TRUE(shown);
  // The bottle left with neither tag nor place is packed behind the other.
  EXPECT_EQ(Spot(1, 0), "A17@Main/D/3");
  EXPECT_EQ(Spot(1, 1), "@//");
  EXPECT_EQ(Spot(2, 0), "Red@Side/1/1");
  EXPECT_EQ(Spot(2, 1), "@Side/2/1");
}

TEST_F(ClearTagsDialogTest, RemovingAllTagsOrAllRacksAsksFirst) {
  OpenTaggedCellar();
  Show();
  WhenShown<TFormClearTagsOrRacks>([&](TFormClearTagsOrRacks *d) {
    answerer->Answer(mrOk);
    QTest::mouseClick(d->ButtonRemoveAllTags, Qt::LeftButton);
    answerer->Answer(mrOk);
    QTest::mouseClick(d->ButtonRemoveAllRacks, Qt::LeftButton);
    EXPECT_EQ(answerer->Last().text, "4 rack locations removed from ALL racks");
    // Nothing chosen: the range is asked for.
    QTest::mouseClick(d->ButtonRemoveSelectedRackLocations, Qt::LeftButton);
    EXPECT_EQ(answerer->Last().text, "Please enter a range of Rack Locations to clear from ");
  });
  DoClearTagsShowDialog();
  EXPECT_EQ(answerer->Asked()[0].text,
            "Are you sure you want to remove ALL Tag Numbers from this cellar?\r\n\r\n"
            "This cannot be undone.");
  for (int n : {1, 2})
    for (int b : {0, 1}) EXPECT_EQ(Spot(n, b), "@//") << n << b;
}

}  // namespace
