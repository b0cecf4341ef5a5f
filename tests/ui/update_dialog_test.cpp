/*
 * Drives the update dialog with a prepared form: one test reads back what ShowForm put into the
 * widgets, one unticks a field, and one leaves the modal dialog by its buttons and its close box.
 * UpdateFindDifferences must run again after a change to the suggestions, or the marks would
 * belong to the old texts. Since UpdateShowDialog blocks, its clicks are queued with WhenShown
 * beforehand.
 */
#include "ui/update_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "core/text/message_test_fixture.h"
#include "ui/when_shown.h"

namespace {

class UpdateDialogTest : public MessageTest {
 protected:
  // Cellar and Suggested are parallel lists: a slot holds the same field in both.
  static TUpdateForm form() {
    TUpdateForm f;
    f.LabelCellarWine = "1 2011 Acme Cellars Reserve";
    f.LabelReferencePeak = "Peak *";
    f.Cellar = {"2019", "", "", "", "", "20.00", "", "Cellar details"};
    f.Suggested = {"2020", "2021", "2018", "2030", "87", "25.00", "93", "Guide details"};
    UpdateFindDifferences(f);
    return f;
  }
};

TEST_F(UpdateDialogTest, ShowsTheWineAndMarksWhatDiffers) {
  TDlgUpdate dialog;
  TUpdateForm f = form();
  // The suggestion now repeats the cellar's 2019, which leaves Peak as a field that must not be
  // bold.
  f.Suggested[ufPeak] = "2019";
  UpdateFindDifferences(f);
  dialog.ShowForm(f);
  EXPECT_EQ(dialog.windowTitle(), "Update Cellar from Reference");
  EXPECT_EQ(dialog.LabelCellarWine->text(), "1 2011 Acme Cellars Reserve");
  EXPECT_EQ(dialog.LabelReferencePeak->text(), "Peak *");
  EXPECT_EQ(dialog.sCellarValue->text(), "20.00");
  EXPECT_EQ(dialog.sReferenceValue->text(), "25.00");
  EXPECT_TRUE(dialog.sReferenceValue->font().bold());
  EXPECT_FALSE(dialog.sReferencePeak->font().bold());
  EXPECT_TRUE(dialog.MemoCellarWineryDetails->font().bold());
  EXPECT_EQ(dialog.MemoReferenceWineryDetails->toPlainText(), "Guide details");
  EXPECT_TRUE(dialog.sCellarValue->isReadOnly());
  EXPECT_FALSE(dialog.sReferenceValue->isReadOnly());
  EXPECT_TRUE(dialog.sReferenceBarcode->isReadOnly());
  EXPECT_TRUE(dialog.ButtonChange->isDefault());
}

TEST_F(UpdateDialogTest, UntickingAFieldSaysItIsKeptAndGreysItsSuggestion) {
  TDlgUpdate dialog;
  dialog.ShowForm(form());
  EXPECT_EQ(dialog.CheckBoxValue->toolTip(), "Check for updated Value information");
  const QColor ticked = dialog.sReferenceValue->palette().color(QPalette::Base);
  // A check box reacts to clicks on its box and label only, so the click goes 5 pixels from the
  // left edge instead of the middle of the widget.
  QTest::mouseClick(dialog.CheckBoxValue, Qt::LeftButton, {},
                    QPoint(5, dialog.CheckBoxValue->height() / 2));
  EXPECT_FALSE(dialog.CheckBoxValue->isChecked());
  EXPECT_EQ(dialog.CheckBoxValue->toolTip(),
            "Ignore this field - keep existing Value information in cellar - do not check for "
            "updates");
  EXPECT_NE(dialog.sReferenceValue->palette().color(QPalette::Base), ticked);
}

TEST_F(UpdateDialogTest, EachButtonGivesItsAnswerWithTheEdits) {
  struct Case {
    QPushButton *TDlgUpdate::*button;
    int answer;
  } cases[] = {{&TDlgUpdate::ButtonChange, kUpdateChange},
               {&TDlgUpdate::ButtonChangeAll, kUpdateChangeAll},
               {&TDlgUpdate::ButtonIgnore, kUpdateIgnore},
               {&TDlgUpdate::CancelBtn, kUpdateCancel},
               {nullptr, kUpdateCancel}};  // the close box
  for (const Case &c : cases) {
    WhenShown<TDlgUpdate>([&c](TDlgUpdate *d) {
      d->sReferenceValue->setText("30.00");
      QTest::mouseClick(d->CheckBoxMerit, Qt::LeftButton, {},
                        QPoint(5, d->CheckBoxMerit->height() / 2));
      // The row without a button clicks nothing: WhenShown then rejects the open dialog, which has
      // to give the same answer as Cancel.
      if (c.button != nullptr) QTest::mouseClick(d->*c.button, Qt::LeftButton);
    });
    // Each case needs a fresh form, because the dialog writes the edits back into it, on Cancel
    // too.
    TUpdateForm f = form();
    EXPECT_EQ(UpdateShowDialog(f), c.answer);
    EXPECT_EQ(f.Suggested[ufValue], "30.00");
    EXPECT_FALSE(f.Ticked[ufMerit]);
    EXPECT_TRUE(f.Ticked[ufValue]);
  }
}

}  // namespace
