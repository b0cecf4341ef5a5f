/*
 * Drives the sort dialog without a user. A runner installed through SortDialogSetRunner receives
 * the dialog, works its controls and hands back its result, while SortGuardedDlg or SortDlg is the
 * call under test. The request list carries the choices in and, after OK, the answer out. The
 * runner must be set before that call, and the fixture removes it afterwards so that no later test
 * meets it.
 */
#include "ui/sort_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "core/commands/sort_request.h"
#include "core/text/csv_codec.h"
#include "core/text/message_test_fixture.h"
#include "platform/ansi_text.h"

namespace {

class SortDialogTest : public MessageTest {
 protected:
  void TearDown() override {
    SortDialogSetRunner(nullptr);
    MessageTest::TearDown();
  }
  // Runs the dialog with the action, which ends it with a click.
  static void Run(std::function<void(TSortDialog &)> action) {
    // The runner holds its own copy of the action, but whatever the action captures by reference,
    // such as seen, must outlive the dialog call.
    SortDialogSetRunner([action](TSortDialog &dialog) {
      dialog.show();
      action(dialog);
      return dialog.result();
    });
  }
  static void Choose(QComboBox *box, const char *text) {
    const int at = box->findText(QString::fromLatin1(text));
    // A failed assertion leaves only Choose, so the caller's action goes on to its closing click.
    ASSERT_GE(at, 0) << text;
    box->setCurrentIndex(at);
  }
};

TEST_F(SortDialogTest, OpensOnTheRequestAndAnswersThirteenItems) {
  TStringList request{"", "2005Winery", "Up", "2005Vintage", "Down"};
  Ini().inisReSortAddToList = "N";
  std::vector<QString> seen;
  Run([&seen](TSortDialog &d) {
    seen = {d.GroupBoxes[0]->title(), d.Sortby[0]->currentText(), d.Sortby[1]->currentText(),
            d.ComboApplySort->currentText()};
    EXPECT_TRUE(d.Descending[1]->isChecked());
    EXPECT_FALSE(d.ButtonRuleHelp->isVisible());
    EXPECT_FALSE(d.AlwaysSort->isVisible());
    EXPECT_FALSE(d.ChkAddToReSortList->isChecked());
    QTest::mouseClick(d.ButtonClear, Qt::LeftButton);
    Choose(d.Sortby[0], "Label");
    d.Descending[0]->setChecked(true);
    Choose(d.ComboApplySort, "Always");
    d.ChkAddToReSortList->setChecked(true);
    QTest::mouseClick(d.OKBtn, Qt::LeftButton);
  });
  ASSERT_TRUE(SortGuardedDlg("Sort Report by", request));
  EXPECT_EQ(seen, (std::vector<QString>{"Sort Report by", "Winery", "Vintage", "Now"}));
  // The apply word comes first, then six pairs of field and direction. After Clear only Label is
  // chosen, so the other five pairs read blank and Up: 1 + 6 * 2 = 13.
  EXPECT_EQ(request, (TStringList{"Always", "Label", "Down", "", "Up", "", "Up", "", "Up", "", "Up",
                                  "", "Up"}));
  EXPECT_EQ(Ini().inisReSortAddToList, "Y");
  ASSERT_EQ(Ini().inisReSortList.Count(), 1);
  EXPECT_EQ(SortMenuCaption(0), "&1 Label (Down)");
}

TEST_F(SortDialogTest, CancelLeavesTheRequestAndTheListsAlone) {
  TStringList request{"Always", "2005Winery", "Down"};
  const TStringList before = request;
  Run([](TSortDialog &d) {
    Choose(d.Sortby[0], "Label");
    QTest::mouseClick(d.CancelBtn, Qt::LeftButton);
  });
  EXPECT_FALSE(SortGuardedDlg("Sort Tags by", request));
  EXPECT_EQ(request, before);
  EXPECT_EQ(Ini().inisReSortList.Count(), 0);
}

TEST_F(SortDialogTest, TheBusyCommandCounterRefusesTheDialog) {
  bool shown = false;
  SortDialogSetRunner([&shown](TSortDialog &) {
    shown = true;
    return 0;
  });
  TStringList request;
  // The scope object has to be alive during the SortDlg call, since it marks the counter busy.
  MainBlockScope busy(Hub().MainBusyCommand);
  EXPECT_FALSE(SortDlg({}, request));
  EXPECT_FALSE(shown);
}

}  // namespace
