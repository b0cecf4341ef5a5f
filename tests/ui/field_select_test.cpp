/*
 * Drives the real field selection dialog through the calls the program makes, and checks both what
 * the user sees and what the call answers. In all but the last test an action is queued with
 * whenShown before the pick or edit call; that call stays in the dialog until the action, run from
 * its event loop, has inspected the widgets and closed it. Without a queued action nothing would
 * close the dialog and the call would not return. Several tests open it again in another mode,
 * since the layout of one use must not leak into the next. The last test answers through a hook
 * instead.
 */
#include "core/commands/field_select.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <functional>
#include <string>

#include "core/model/field_ids.h"
#include "core/settings/ini_config.h"
#include "core/text/ini_globals.h"
#include "platform/ansi_text.h"
#include "support/test_support.h"
#include "ui/field_select_dialog.h"

namespace {

class FldSelectTest : public TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    // The reset comes first so that the default user field names are laid on a known state; tests
    // then overwrite single names on top of them.
    ResetIniGlobals();
    IniDefaultUserFields();
    // Clearing all hooks before setting ShowDialog drops an Answer function that would otherwise
    // reply in place of the dialog.
    FldSelectHooks() = TFldSelectHooks{};
    FldSelectHooks().ShowDialog = FldSelectShowDialog;
  }
  // The hooks go before the base class cleans up. ScriptHookAnswersInPlaceOfTheDialog leaves a
  // lambda in them that refers to its own local vector, which is gone by now.
  void TearDown() override {
    FldSelectHooks() = TFldSelectHooks{};
    TempHomeTest::TearDown();
  }

  // Runs the action on the dialog once it is on screen. The action must close it.
  static void whenShown(std::function<void(TDlgFieldSelect *)> action) {
    // A timer of zero fires once events are processed, which is inside the pick call made after
    // this one. The action is captured by copy because whenShown has returned by then.
    QTimer::singleShot(0, [action] {
      TDlgFieldSelect *dialog = FldSelectDialog();
      // Events may be processed before the dialog is up; wait for it.
      if (!dialog->isVisible()) {
        // Queueing again, instead of looping here, returns to the event loop so that the dialog
        // gets its chance to come up.
        whenShown(action);
        return;
      }
      action(dialog);
      // A failed assertion in the action must not leave the test waiting.
      if (dialog->isVisible()) dialog->reject();
    });
  }
  static QStringList listItems(const TDlgFieldSelect *d) {
    QStringList items;
    for (int i = 0; i < d->sFldFields->count(); ++i) items << d->sFldFields->itemText(i);
    return items;
  }
  static void clickOK(TDlgFieldSelect *d) { QTest::mouseClick(d->OKBtn, Qt::LeftButton); }
};

TEST_F(FldSelectTest, PickFieldShowsCaptionsAndAnswersThePlainName) {
  // The names count from zero, so index 2 is the caption of "User Field 3".
  Ini().inisUserFieldNames[2] = "Cases";
  whenShown([](TDlgFieldSelect *d) {
    EXPECT_EQ(d->windowTitle(), "Select Field For This Column");
    // "2005" is gone from the names and the user's caption shows beside its field.
    EXPECT_EQ(listItems(d), QStringList({"", "Value", "User Field 3 (Cases)", "Winery"}));
    EXPECT_EQ(d->sFldFields->currentText(), "User Field 3 (Cases)");
    EXPECT_TRUE(d->sFldFields->isVisible());
    EXPECT_FALSE(d->sFldText->isVisible());
    EXPECT_TRUE(d->CancelBtn->isVisible());
    clickOK(d);
  });
  // The leading comma gives the blank first item, "2005Value" is listed as "Value", and "User
  // Field 3" gains " (Cases)" for display only: the answer is the plain name again.
  EXPECT_EQ(FldSelectPickField("User Field 3", ",2005Value,User Field 3,Winery",
                               "Select Field For This Column"),
            "User Field 3");
}

// A blank answer stands for every way of not choosing: OK with nothing selected, Cancel, Escape
// and the close box. The current value passed in is not handed back.
TEST_F(FldSelectTest, ListModesAnswerBlankWithoutASelectionOrOnCancel) {
  struct Case {
    const char *name;
    std::string current;
    std::function<void(TDlgFieldSelect *)> close;
    std::string expected;
  };
  const auto pressEscape = [](TDlgFieldSelect *d) { QTest::keyClick(d, Qt::Key_Escape); };
  const Case cases[] = {
      {"current missing, OK", "Label", [](TDlgFieldSelect *d) { clickOK(d); }, ""},
      {"other item chosen, OK", "Winery",
       [](TDlgFieldSelect *d) {
         // Index 0 is "Vintage" while the current value is "Winery", so the expected answer can
         // only come from the selection in the box.
         d->sFldFields->setCurrentIndex(0);
         clickOK(d);
       },
       "Vintage"},
      {"Cancel", "Winery",
       [](TDlgFieldSelect *d) { QTest::mouseClick(d->CancelBtn, Qt::LeftButton); }, ""},
      {"Escape", "Winery", pressEscape, ""},
      {"close box", "Winery", [](TDlgFieldSelect *d) { d->close(); }, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Holding c by reference is sound because the action runs before the pick call below returns,
    // within the same turn of the loop.
    whenShown([&c](TDlgFieldSelect *d) {
      // "Label" is not among "Vintage,Winery", so the box must open with no selection rather than
      // fall back to the first item.
      if (c.current == "Label") EXPECT_EQ(d->sFldFields->currentIndex(), -1);
      c.close(d);
    });
    EXPECT_EQ(FldSelectPickFieldOrText(c.current, "Vintage,Winery", "Pick", false), c.expected);
  }
}

// Unlike PickField, this call does not treat its items as field names: "2005 Vintage" keeps its
// "2005". The last argument false hides the Cancel button.
TEST_F(FldSelectTest, PickItemKeepsItemsAsGivenAndCanHideCancel) {
  whenShown([](TDlgFieldSelect *d) {
    EXPECT_EQ(listItems(d), QStringList({"Column by Column", "Row by Row", "2005 Vintage"}));
    EXPECT_EQ(d->sFldFields->currentText(), "Row by Row");
    EXPECT_FALSE(d->CancelBtn->isVisible());
    clickOK(d);
  });
  EXPECT_EQ(
      FldSelectPickItem("Row by Row", "Column by Column,Row by Row,2005 Vintage", "Order", false),
      "Row by Row");

  // Without the Cancel button the close box still gives the choice up.
  whenShown([](TDlgFieldSelect *d) { d->close(); });
  // The answer is blank and not the current "Row by Row", so the caller can tell giving up from
  // confirming the present choice.
  EXPECT_EQ(FldSelectPickItem("Row by Row", "Column by Column,Row by Row", "Order", false), "");
}

// A list that begins with "Text:" switches the dialog to free text: the rest fills the edit box,
// and the prefix is put back on the answer.
TEST_F(FldSelectTest, FreeTextShowsTheTextAndAnswersItWithItsPrefix) {
  whenShown([](TDlgFieldSelect *d) {
    EXPECT_TRUE(d->sFldText->isVisible());
    EXPECT_FALSE(d->sFldFields->isVisible());
    // The edit and the list share one place in the layout, so just one of them may be visible at a
    // time.
    EXPECT_EQ(d->sFldText->pos(), d->sFldFields->pos());
    EXPECT_EQ(d->sFldText->text(), "Cellar Book");
    d->sFldText->clear();
    clickOK(d);
  });
  // Text emptied and confirmed answers the bare prefix "Text:", which differs from the blank
  // answer that Cancel gives further down.
  EXPECT_EQ(FldSelectPickField("", "Text:Cellar Book", "Enter Text To Print On Every Tag"),
            "Text:");

  // A typed year is the user's text, not a field name: it stays.
  whenShown([](TDlgFieldSelect *d) {
    QTest::keyClicks(d->sFldText, " caf");
    // The accented letter goes in as the two UTF-8 bytes C3 A9 and must come back as the single
    // byte E9, the program's own text encoding.
    d->sFldText->insert(QString::fromUtf8("\xC3\xA9"));
    clickOK(d);
  });
  EXPECT_EQ(FldSelectPickField("", "Text:Best of 2005", "Tag"), "Text:Best of 2005 caf\xE9");

  whenShown([](TDlgFieldSelect *d) { QTest::mouseClick(d->CancelBtn, Qt::LeftButton); });
  EXPECT_EQ(FldSelectPickFieldOrText("", "Text:Kept", "Tag", true), "");

  // The next list use is laid out for a list again.
  whenShown([](TDlgFieldSelect *d) {
    EXPECT_TRUE(d->sFldFields->isVisible());
    EXPECT_FALSE(d->sFldText->isVisible());
    clickOK(d);
  });
  EXPECT_EQ(FldSelectPickField("Vintage", "Vintage,Winery", "Pick"), "Vintage");
}

TEST_F(FldSelectTest, EditTextShowsLinesAndStacksTheButtons) {
  // The template holds its line break as the two characters "/n", not as a real newline, and its
  // accent as one byte. The box shows both decoded, and OK must encode them back to exactly the
  // same string.
  const std::string tmpl = "Nose:/nPalate: ros\xE9";
  whenShown([](TDlgFieldSelect *d) {
    EXPECT_EQ(d->windowTitle(), "User Notes 1 Template");
    EXPECT_TRUE(d->FieldNotesDetails->isVisible());
    EXPECT_TRUE(d->ButtonClear->isVisible());
    EXPECT_FALSE(d->sFldFields->isVisible());
    EXPECT_FALSE(d->Bevel1->isVisible());
    // The Clear button takes the top place, which moves Cancel from 12 to 44 and OK from 44 to 76,
    // steps of 32; the height grows from 117 to 150. The list use at the end of the test checks
    // the smaller values.
    EXPECT_EQ(d->ButtonClear->y(), 12);
    EXPECT_EQ(d->CancelBtn->y(), 44);
    EXPECT_EQ(d->OKBtn->y(), 76);
    EXPECT_EQ(d->height(), 150);
    EXPECT_EQ(d->FieldNotesDetails->toPlainText(), QString::fromUtf8("Nose:\nPalate: ros\xC3\xA9"));
    clickOK(d);
  });
  EXPECT_EQ(FldSelectEditText(tmpl, "User Notes 1 Template"), tmpl);

  whenShown([](TDlgFieldSelect *d) {
    QTest::mouseClick(d->ButtonClear, Qt::LeftButton);
    EXPECT_TRUE(d->FieldNotesDetails->toPlainText().isEmpty());
    QTest::mouseClick(d->CancelBtn, Qt::LeftButton);
  });
  // Cancel answers the original template although the box had been cleared, whereas the pick calls
  // answer blank on Cancel.
  EXPECT_EQ(FldSelectEditText(tmpl, "User Notes 1 Template"), tmpl);

  whenShown([](TDlgFieldSelect *d) {
    d->FieldNotesDetails->setPlainText("one\ntwo\nthree");
    clickOK(d);
  });
  // Each newline becomes "/n", so three lines come back joined by two of them, with none at the
  // end.
  EXPECT_EQ(FldSelectEditText(tmpl, "T"), "one/ntwo/nthree");

  // A list use after the text box is back in the designed layout.
  whenShown([](TDlgFieldSelect *d) {
    EXPECT_FALSE(d->FieldNotesDetails->isVisible());
    EXPECT_FALSE(d->ButtonClear->isVisible());
    EXPECT_TRUE(d->Bevel1->isVisible());
    EXPECT_EQ(d->CancelBtn->y(), 12);
    EXPECT_EQ(d->OKBtn->y(), 44);
    EXPECT_EQ(d->height(), 117);
    clickOK(d);
  });
  EXPECT_EQ(FldSelectPickItem("a", "a,b", "Pick", true), "a");
}

TEST_F(FldSelectTest, PickFieldCalledWhileShowingAnswersCurrentAtOnce) {
  std::string nested;
  whenShown([&nested](TDlgFieldSelect *d) {
    // This call is made from within the outer call's event loop while the dialog is in use. It
    // must answer its own current value, "Winery", at once and leave the outer dialog open, as the
    // next check shows.
    nested = FldSelectPickField("Winery", "Vintage,Winery", "Nested");
    EXPECT_TRUE(d->isVisible());
    clickOK(d);
  });
  EXPECT_EQ(FldSelectPickField("Vintage", "Vintage,Winery", "Outer"), "Vintage");
  EXPECT_EQ(nested, "Winery");
}

// SetUp has installed ShowDialog as well, so this also shows that Answer takes precedence. No
// action is queued here to close a dialog.
TEST_F(FldSelectTest, ScriptHookAnswersInPlaceOfTheDialog) {
  Ini().inisUserFieldNames[0] = "Bin";
  std::vector<std::string> seen;
  FldSelectHooks().Answer = [&seen](TFldSelectMode mode, const std::string &,
                                    const std::vector<std::string> &items,
                                    const std::string &caption) {
    EXPECT_EQ(mode, TFldSelectMode::Field);
    EXPECT_EQ(caption, "Please select a field for \"PRODUCER\".");
    seen = items;
    return std::string("Winery");
  };
  EXPECT_EQ(FldSelectPickField("", "Winery,User Field 1,2005Value",
                               "Please select a field for \"PRODUCER\"."),
            "Winery");
  // The hook receives the items as the list would show them, in the given order: "2005Value" as
  // "Value" and "User Field 1" with its caption "Bin".
  EXPECT_EQ(seen, (std::vector<std::string>{"Winery", "User Field 1 (Bin)", "Value"}));
}

}  // namespace
