/*
 * Drives the modal country dialog from within its own event loop and checks which country code is
 * left in the global settings. InitCountryChoose() blocks until the dialog closes, so whenShown
 * must queue the typing and clicking before that call. SetUp puts the settings back to the same
 * three countries for each test.
 */
#include "ui/country_choose_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "core/guide/country_switch.h"
#include "core/text/ini_globals.h"
#include "support/test_support.h"

namespace {

class CountryChooseDialogTest : public TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    // Names and codes pair up by position: "Canada" at index 1 gives "CAN". "USA" is the same in
    // both lists.
    Ini().inisCountries = {"Australia", "Canada", "USA"};
    Ini().inisCountryCode = {"AUS", "CAN", "USA"};
    Ini().inisCountry = "USA";
  }

  // Runs the action on the dialog once it is on screen; the action closes it.
  static void whenShown(std::function<void(TLoadCountryDlg *)> action) {
    // The timer fires only once an event loop runs, after whenShown has returned, so the action is
    // captured by copy. It queues itself again until the dialog is the active modal window.
    QTimer::singleShot(0, [action] {
      auto *dialog = qobject_cast<TLoadCountryDlg *>(QApplication::activeModalWidget());
      if (dialog == nullptr) {
        whenShown(action);
        return;
      }
      action(dialog);
      // Closes a dialog that the action left open; otherwise the blocked call would never return
      // and the test would hang.
      if (dialog->isVisible()) dialog->reject();
    });
  }
  static void choose(TLoadCountryDlg *d, const char *text) {
    d->sInitCountry->lineEdit()->selectAll();
    QTest::keyClicks(d->sInitCountry->lineEdit(), text);
  }
};

}  // namespace

TEST_F(CountryChooseDialogTest, OkSetsTheChosenCountrysCode) {
  whenShown([](TLoadCountryDlg *d) {
    // What the user sees: the listed countries, the guide country chosen.
    EXPECT_EQ(d->windowTitle(), "Vintrova");
    EXPECT_EQ(d->Label1->text(), "Select the wine Country of Origin");
    EXPECT_EQ(d->Label4->text(), "at any time on the \"Add Wine\" page");
    EXPECT_EQ(d->sInitCountry->count(), 3);
    EXPECT_EQ(d->sInitCountry->currentText(), "USA");
    EXPECT_TRUE(d->OKBtn->isDefault());
    choose(d, "Canada");
    QTest::mouseClick(d->OKBtn, Qt::LeftButton);
  });
  EXPECT_TRUE(InitCountryChoose());
  EXPECT_EQ(Ini().inisCountry, "CAN");
}

TEST_F(CountryChooseDialogTest, CancelOrAnUnlistedNameKeepsTheCountry) {
  whenShown([](TLoadCountryDlg *d) {
    choose(d, "Australia");
    QTest::mouseClick(d->CancelBtn, Qt::LeftButton);
  });
  EXPECT_FALSE(InitCountryChoose());
  EXPECT_EQ(Ini().inisCountry, "USA");

  // OK with a name that is not listed ends with OK and changes nothing.
  whenShown([](TLoadCountryDlg *d) {
    choose(d, "Atlantis");
    QTest::mouseClick(d->OKBtn, Qt::LeftButton);
  });
  EXPECT_TRUE(InitCountryChoose());
  EXPECT_EQ(Ini().inisCountry, "USA");
  // Skips the dialog: the name is matched without its outer spaces and stored as its code.
  EXPECT_TRUE(InitCountryChosen(" Australia "));
  EXPECT_EQ(Ini().inisCountry, "AUS");
}
