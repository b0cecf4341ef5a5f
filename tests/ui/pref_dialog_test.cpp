#include "ui/pref_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>

#include "core/commands/pref_options.h"
#include "core/settings/ini_config.h"
#include "core/storage/pref_defaults.h"
#include "core/text/message_test_fixture.h"
#include "platform/ansi_text.h"
#include "platform/atomic_file.h"

namespace {

class PrefDialogTest : public MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    StartupDone();
    TIniGlobals &g = Ini();
    g.sIniCellarFolder = Home() + "Cellars/";
    g.BACKUP_DIR = Home() + "Backups/";
    g.TEMP_DIR = Home() + "Temp/";
    g.sIniBackupDirectory = g.BACKUP_DIR;
    IniDefaultUserFields();
    IniResetDisplayDefaults();
    IniDefaultValueFactors();
    PrefDefaults();
    g.inisCountries = TStringList{"Australia", "France"};
    g.inisCountryCode = TStringList{"AU", "FR"};
    g.inisCountryVCR = TStringList{"1.35", "0.5"};
    g.inisMainSearchWWWList = TStringList{"Google,http://g/?q=[TESTWINE]", "Bing,http://b/"};
    g.inisCellarRackNameList = TStringList{"Rack A", "Rack B"};
    g.inisCellarAutosaveMinutes = "5";
  }

  // Runs the action on the dialog once it is shown; the dialog is rejected
  // afterwards when the action left it open.
  static void whenShown(std::function<void(TPrefDialog *)> action) {
    QTimer::singleShot(0, [action] {
      auto *dialog = dynamic_cast<TPrefDialog *>(QApplication::activeModalWidget());
      if (dialog == nullptr) {
        whenShown(action);
        return;
      }
      action(dialog);
      if (dialog->isVisible()) {
        // A refused close leaves it up: give every name a value and cancel.
        dialog->done(QDialog::Rejected);
        if (dialog->isVisible()) dialog->hide();
      }
    });
  }
  static void clickOK(TPrefDialog *d) { QTest::mouseClick(d->OKBtn, Qt::LeftButton); }

  // Opens the dialog, runs the action and presses OK.
  static bool openChangeOK(std::function<void(TPrefDialog *)> change, int page = 0) {
    whenShown([change](TPrefDialog *d) {
      change(d);
      clickOK(d);
    });
    return PrefShowOptions(page);
  }
};

// The title of the page that holds the control.
QString pageOf(TPrefDialog *d, const std::string &name) {
  for (QWidget *up = d->Control<QWidget>(name); up != nullptr; up = up->parentWidget())
    if (const int at = d->Pages->indexOf(up); at >= 0) return d->Pages->tabText(at);
  return {};
}

// What a test row sets in a control and reads back from it.
std::string shown(TPrefDialog *d, const std::string &name) {
  if (auto *e = d->Control<QLineEdit>(name)) return QStringToAnsi(e->text());
  if (auto *c = d->Control<QCheckBox>(name)) return c->isChecked() ? "on" : "off";
  if (auto *b = d->Control<QComboBox>(name)) return QStringToAnsi(b->currentText());
  if (auto *s = d->Control<QSpinBox>(name)) return std::to_string(s->value());
  ADD_FAILURE() << "no control " << name;
  return {};
}

void set(TPrefDialog *d, const std::string &name, const std::string &value) {
  if (auto *e = d->Control<QLineEdit>(name)) {
    e->setText(AnsiToQString(value));
  } else if (auto *c = d->Control<QCheckBox>(name)) {
    c->setChecked(value == "on");
  } else if (auto *b = d->Control<QComboBox>(name)) {
    if (b->isEditable())
      b->setEditText(AnsiToQString(value));
    else
      b->setCurrentIndex(b->findText(AnsiToQString(value)));
  } else if (auto *s = d->Control<QSpinBox>(name)) {
    s->setValue(std::stoi(value));
  } else {
    ADD_FAILURE() << "no control " << name;
  }
}

std::string gridCell(TPrefDialog *d, const char *grid, int row, int column) {
  const QTableWidgetItem *item = d->Control<QTableWidget>(grid)->item(row, column);
  return item ? QStringToAnsi(item->text()) : std::string();
}
void setGridCell(TPrefDialog *d, const char *grid, int row, int column, const std::string &text) {
  d->Control<QTableWidget>(grid)->item(row, column)->setText(AnsiToQString(text));
}

TEST_F(PrefDialogTest, EveryPageRoundTripsItsSettings) {
  // One row or more per page: the control, the value typed, the value shown
  // when the dialog opens again.
  const struct {
    const char *page;
    const char *control;
    const char *value;
    const char *reopened;
  } rows[] = {
      {"Adding Wine", "PrefVintages", "3", "3"},
      {"Adding Wine", "ChkPrefRefWineNotes", "on", "on"},
      {"Adding Wine", "ChkPrefAddwinesClearAllFieldsAfterAdd", "off", "off"},
      {"Adding Wine", "sPrefRefVintagesPerWine", "4", "4"},
      {"Cellar", "sPrefHideDecimalsAbove", "500", "500"},
      {"Cellar", "ChkPrefCellarRegionCountry", "on", "on"},
      {"Cellar", "ChkPrefCellarHideZeroStockAfterClear", "on", "on"},
      {"Cellar", "PrefSetGridBgndColor", "on", "on"},
      {"Backup", "sPrefSaveMinutes", "30", "30"},
      {"Backup", "SpinKeepDailyBackups", "9", "9"},
      {"Backup", "ChkPrefCellarAutoBackupOnClose", "off", "off"},
      {"Tags and Racks", "ChkPrefTagAuto", "off", "off"},
      {"Tags and Racks", "PrefsNextTag", "E1000005", "1000005"},
      {"Tags and Racks", "PrefsLastTag", "12a34", "1234"},
      {"Tags and Racks", "ChkPrefRackAuto", "on", "on"},
      {"Tags and Racks", "PrefRackComboAuto", "Right", "Right"},
      {"Tags and Racks", "PrefRackComboName", "Rack B", "Rack B"},
      {"User Fields", "ComboDefaultBottlesPerCase", "6", "6"},
      {"Values and Ratings", "sPrefInflation", "4.5", "4.5"},
      {"Values and Ratings", "sPrefAgedRate", "-8", "-8.0"},
      {"Sounds", "PrefsSoundAdd", "", ""},
      {"General", "PrefStartupPage", "Cellar", "Cellar"},
      {"General", "PrefWineListFontSize", "14", "14"},
      {"Internet Search", "EditCustomSearchName", "Vinfind", "Vinfind"},
      {"Internet Search", "EditCustomSearchURL", "http://v/?[TESTWINE]", "http://v/?[TESTWINE]"},
      {"Internet Search", "EditCustomSearchField4", "Region", "Region"},
      {"Reports", "PrefReportMenuGroupBy", "Country", "Country"},
      {"Reports", "PrefHeaderBottomLeft", "Time", "Time"},
      {"Reports", "PrefHeaderCustomText", "My Cellar", "My Cellar"},
      {"Reports", "sPrefMonthsOfTransactions", "24", "24"},
      {"Reports", "ChkPrefCellarShadeAltLine", "on", "on"},
  };
  ASSERT_TRUE(openChangeOK([&](TPrefDialog *d) {
    for (const auto &row : rows) set(d, row.control, row.value);
    setGridCell(d, "PrefUserfieldGrid", 3, 1, "Merchant");
    setGridCell(d, "PrefUserfieldGrid", 3, 2, "Wine Shop");
    setGridCell(d, "PrefUsernotesGrid", 2, 1, "Tasting");
    setGridCell(d, "PrefGridExchangeRates", 0, 1, "1.6");
  }));
  EXPECT_EQ(Ini().inisTagNext, "1000005");
  EXPECT_EQ(Ini().inisRackAllocation, "YRight");
  EXPECT_EQ(Ini().inisSoundAddWine, "-");
  EXPECT_EQ(Ini().IniRefPrintOptions[15], 1);
  EXPECT_EQ(Ini().inisUserFieldNames[2], "Merchant");
  EXPECT_EQ(Ini().inisUserFieldDefaults[2], "Wine Shop");
  EXPECT_EQ(Ini().inisUserFieldNames[11], "Tasting");
  EXPECT_EQ(Ini().inisCountryVCR[0], "1.6");

  whenShown([&](TPrefDialog *d) {
    for (const auto &row : rows) {
      EXPECT_EQ(pageOf(d, row.control), row.page) << row.control;
      EXPECT_EQ(shown(d, row.control), row.reopened) << row.control;
    }
    EXPECT_EQ(gridCell(d, "PrefUserfieldGrid", 3, 1), "Merchant");
    EXPECT_EQ(gridCell(d, "PrefUsernotesGrid", 2, 1), "Tasting");
    EXPECT_EQ(gridCell(d, "PrefGridExchangeRates", 0, 1), "1.6");
    d->reject();
  });
  EXPECT_FALSE(PrefShowOptions(0));
  EXPECT_EQ(Hub().MainBusyOptions, 0);
  EXPECT_EQ(Hub().MainBusyScreen, 0);
}

TEST_F(PrefDialogTest, OKBoundsWhatWasTyped) {
  const struct {
    const char *control;
    const char *typed;
    std::function<std::string()> stored;
    const char *expected;
  } cases[] = {
      {"sPrefSaveMinutes", "200", [] { return Ini().inisCellarAutosaveMinutes; }, "120"},
      {"sPrefSaveMinutes", "-5", [] { return Ini().inisCellarAutosaveMinutes; }, "0"},
      {"sPrefSaveMinutes", "abc", [] { return Ini().inisCellarAutosaveMinutes; }, "0"},
      {"sPrefMonthsOfTransactions", "6",
       [] { return std::to_string(Ini().IniMonthsOfTransactions); }, "12"},
      {"sPrefHideDecimalsAbove", "150000", [] { return Ini().inisHideDecimalsAbove; }, "99999"},
      {"sPrefHideDecimalsAbove", "abc", [] { return Ini().inisHideDecimalsAbove; }, "abc"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.control) + "=" + c.typed);
    ASSERT_TRUE(openChangeOK([&](TPrefDialog *d) { set(d, c.control, c.typed); }));
    EXPECT_EQ(c.stored(), c.expected);
  }
  // OK shortens a longer countdown to the bounded period.
  Hub().MainAutosaveCountdown = 30000;
  ASSERT_TRUE(openChangeOK([](TPrefDialog *d) { set(d, "sPrefSaveMinutes", "500"); }));
  EXPECT_EQ(Hub().MainAutosaveCountdown, 7200);
}

TEST_F(PrefDialogTest, OpeningFillsBlankRackAllocationAndSelectsThePage) {
  Ini().inisRackAllocation.clear();
  Ini().inisTagEnable.clear();
  const struct {
    int page;
    const char *title;
  } pages[] = {{0, "Adding Wine"}, {1, "Tags and Racks"}, {2, "Reports"}};
  for (const auto &p : pages) {
    whenShown([&](TPrefDialog *d) {
      EXPECT_EQ(QStringToAnsi(d->Pages->tabText(d->Pages->currentIndex())), p.title);
      EXPECT_EQ(shown(d, "ChkPrefRackAuto"), "on");
      EXPECT_EQ(shown(d, "PrefRackComboAuto"), "Left");
      EXPECT_EQ(shown(d, "ChkPrefTagEnable"), "on");
      EXPECT_EQ(shown(d, "ChkPrefTagAuto"), "off");
      d->reject();
    });
    EXPECT_FALSE(PrefShowOptions(p.page));
    EXPECT_EQ(Ini().inisRackAllocation, "YL");  // kept although cancelled
  }
  // Tags off with automatic tags on stores "DY".
  ASSERT_TRUE(openChangeOK([](TPrefDialog *d) {
    set(d, "ChkPrefTagEnable", "off");
    set(d, "ChkPrefTagAuto", "on");
  }));
  EXPECT_EQ(Ini().inisTagEnable, "DY");
}

TEST_F(PrefDialogTest, DuplicateUserFieldNamesKeepTheDialogOpen) {
  whenShown([this](TPrefDialog *d) {
    setGridCell(d, "PrefUserfieldGrid", 1, 1, "Location");
    setGridCell(d, "PrefUserfieldGrid", 2, 1, "location");
    clickOK(d);
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(Logged("location is duplicated - Each user field must have a unique name"));
    // Cancel checks the names as well.
    QTest::mouseClick(d->CancelBtn, Qt::LeftButton);
    EXPECT_TRUE(d->isVisible());
    // A field-identifier name gets a full stop; the corrected name is shown.
    setGridCell(d, "PrefUserfieldGrid", 2, 1, "Vintage");
    clickOK(d);
    EXPECT_EQ(gridCell(d, "PrefUserfieldGrid", 2, 1), "Vintage.");
    clickOK(d);
    EXPECT_FALSE(d->isVisible());
  });
  EXPECT_TRUE(PrefShowOptions(0));
  EXPECT_EQ(Ini().inisUserFieldNames[1], "Vintage.");
}

TEST_F(PrefDialogTest, ExchangeRatesBelowOneSurvive) {
  whenShown([](TPrefDialog *d) {
    EXPECT_EQ(gridCell(d, "PrefGridExchangeRates", 1, 1), "0.5");
    // A rate of 0 is no rate: the cell becomes the neutral 1.0 when edited.
    setGridCell(d, "PrefGridExchangeRates", 0, 1, "0");
    EXPECT_EQ(gridCell(d, "PrefGridExchangeRates", 0, 1), "1.0");
    setGridCell(d, "PrefGridExchangeRates", 1, 1, "0.7");
    clickOK(d);
  });
  ASSERT_TRUE(PrefShowOptions(0));
  EXPECT_EQ(Ini().inisCountryVCR[0], "1.0");
  EXPECT_EQ(Ini().inisCountryVCR[1], "0.7");
}

TEST_F(PrefDialogTest, CancelKeepsWhatWasWrittenAtOnceAndShowsIt) {
  Ini().IniReferenceColor = 0x00FF00;
  Ini().inisCopyBarcodeToSKU = "Y";
  whenShown([](TPrefDialog *d) {
    QTest::mouseClick(d->Control<QPushButton>("BtnPrefAddWineDefaults"), Qt::LeftButton);
    // The swatch shows the colour the defaults stored.
    EXPECT_TRUE(d->Control<QPushButton>("PrefAddWineBGColor")->styleSheet().contains("#ffffff"));
    EXPECT_EQ(shown(d, "ChkPrefCopyBarcodeToSKU"), "off");
    QTest::mouseClick(d->CancelBtn, Qt::LeftButton);
  });
  EXPECT_FALSE(PrefShowOptions(0));
  EXPECT_EQ(Ini().IniReferenceColor, 0xFFFFFF);
  EXPECT_EQ(Ini().inisCopyBarcodeToSKU, "");
}

TEST_F(PrefDialogTest, CancelKeepsTheAutosaveMinutesAndTheirCountdown) {
  Hub().MainAutosaveCountdown = 240;
  whenShown([](TPrefDialog *d) {
    auto *minutes = d->Control<QLineEdit>("sPrefSaveMinutes");
    minutes->setFocus();
    minutes->selectAll();
    QTest::keyClicks(minutes, "10");
    EXPECT_EQ(shown(d, "sPrefSaveMinutes"), "10");
    QTest::mouseClick(d->CancelBtn, Qt::LeftButton);
  });
  EXPECT_FALSE(PrefShowOptions(0));
  EXPECT_EQ(Ini().inisCellarAutosaveMinutes, "5");
  EXPECT_EQ(Hub().MainAutosaveCountdown, 240);
  // Opened again, the dialog shows what is kept.
  whenShown([](TPrefDialog *d) {
    EXPECT_EQ(shown(d, "sPrefSaveMinutes"), "5");
    QTest::mouseClick(d->CancelBtn, Qt::LeftButton);
  });
  EXPECT_FALSE(PrefShowOptions(0));
}

TEST_F(PrefDialogTest, OnlyOneDialogAndThePreviewLeavesOnlyAHeldCounter) {
  whenShown([](TPrefDialog *d) {
    EXPECT_FALSE(PrefShowOptions(0));  // a second one is refused
    // Opened without the command counter: the preview must not take one away.
    QTest::mouseClick(d->Control<QPushButton>("ButtonPreview"), Qt::LeftButton);
    EXPECT_EQ(Hub().MainBusyCommand, 0);
    d->reject();
  });
  EXPECT_FALSE(PrefShowOptions(0));
  // Opened by a command that holds the counter: it is left and taken again.
  MainBlock(Hub().MainBusyCommand);
  whenShown([](TPrefDialog *d) {
    QTest::mouseClick(d->Control<QPushButton>("ButtonPreview"), Qt::LeftButton);
    EXPECT_EQ(Hub().MainBusyCommand, 1);
    d->reject();
  });
  EXPECT_FALSE(PrefShowOptions(0));
  EXPECT_EQ(Hub().MainBusyCommand, 1);
  MainUnblock(Hub().MainBusyCommand);
}

TEST_F(PrefDialogTest, RestartQuestionOnlyForAChangedBackgroundSetting) {
  Ini().inisShowWineTypeAndMaturityAsBackgroundColors.clear();  // blank reads as on
  ASSERT_TRUE(openChangeOK([](TPrefDialog *) {}));
  EXPECT_FALSE(Logged("Please restart Vintrova to apply changed settings"));
  ASSERT_TRUE(openChangeOK([](TPrefDialog *d) { set(d, "PrefSetGridBgndColor", "off"); }));
  EXPECT_TRUE(Logged("Please restart Vintrova to apply changed settings"));
  EXPECT_EQ(Ini().inisShowWineTypeAndMaturityAsBackgroundColors, "N");
}

// The number boxes refuse a key that is no digit (a rate takes a sign and
// one decimal too), and say so as the pages' boxes do; the box keeps what it
// held, and OK stores it. A blank "Vintages to display" is stored as 1, as a
// 0 is read: a 0 would be taken at the next start for a file without the
// setting, which puts the value factors back to their defaults.
TEST_F(PrefDialogTest, NumberBoxesRefuseOtherKeysAndKeepTheirSettings) {
  const std::string takesWhole = " box takes only a whole number of 0 or more.";
  const struct {
    const char *Box;
    const char *Typed;  // at the end of what the box holds
    std::string Said;   // empty: taken
    const char *Shown;
  } cases[] = {
      {"PrefVintages", "x", "\"x\" was not taken: the Vintages to display" + takesWhole, "1"},
      {"sPrefRefVintagesPerWine", "q", "\"q\" was not taken: the Vintages per wine" + takesWhole,
       "1"},
      {"sPrefSaveMinutes", "-", "\"-\" was not taken: the Minutes" + takesWhole, "5"},
      {"sPrefHideDecimalsAbove", "e",
       "\"e\" was not taken: the Hide decimal places for values more than" + takesWhole, "99999"},
      {"sPrefMonthsOfTransactions", "m",
       "\"m\" was not taken: the Keep Transactions for (Months)" + takesWhole, "12"},
      {"sPrefAgedRate", "%",
       "\"%\" was not taken: the Aged Rate (% pa) box takes only a rate such as 2.5 or -5.",
       "-7.0"},
      {"sPrefAgedRate", "5",
       "\"5\" was not taken: the Aged Rate (% pa) box takes only a rate "
       "such as 2.5 or -5.",
       "-7.0"},
  };
  Ini().IniMaxVintages = 1;
  Ini().inisHideDecimalsAbove = "99999";
  const double mature = Ini().IniValueFactors.Mature;
  whenShown([&](TPrefDialog *d) {
    for (const auto &c : cases) {
      SCOPED_TRACE(std::string(c.Box) + " " + c.Typed);
      auto *box = d->Control<QLineEdit>(c.Box);
      ASSERT_NE(box, nullptr);
      d->Pages->setCurrentIndex(d->Pages->indexOf(box->parentWidget()));
      box->setFocus();
      QTest::keyClick(box, Qt::Key_End);
      const size_t before = answerer->Asked().size();
      QTest::keyClicks(box, c.Typed);
      ASSERT_TRUE(
          QTest::qWaitFor([&] { return answerer->Asked().size() > before; }, kConditionWaitMs));
      EXPECT_EQ(answerer->Last().text, c.Said);
      EXPECT_EQ(QStringToAnsi(box->text()), c.Shown);
    }
    // A rate typed with its sign and decimal is taken.
    set(d, "sPrefMatureRate", "");
    QTest::keyClicks(d->Control<QLineEdit>("sPrefMatureRate"), "-4.5");
    EXPECT_EQ(shown(d, "sPrefMatureRate"), "-4.5");
    d->Control<QLineEdit>("PrefVintages")->clear();
    clickOK(d);
  });
  ASSERT_TRUE(PrefShowOptions(0));
  EXPECT_EQ(Ini().IniMaxVintages, 1);
  EXPECT_EQ(Ini().IniRefPrintOptions[kPrintOptionVintages], 1);
  EXPECT_EQ(Ini().inisCellarAutosaveMinutes, "5");
  EXPECT_DOUBLE_EQ(Ini().IniValueFactors.Mature, -0.045);
  EXPECT_NE(mature, -0.045);
}

// Where the user's keys go in the box: a drop-down takes them itself and
// hands them to its edit.
QWidget *keyTarget(TPrefDialog *d, const std::string &name) {
  if (auto *combo = d->Control<QComboBox>(name)) return combo;
  return d->Control<QLineEdit>(name);
}

// A refused paste or key is said with what was refused, in a drop-down as in
// a plain box, and leaves the box as it was: a paste is not cut to what the
// box has room for, nor is what fits of it taken.
TEST_F(PrefDialogTest, ARefusedPasteOrKeyLeavesTheBoxAsItWas) {
  const std::string takesWhole = " box takes only a whole number of 0 or more.";
  const struct {
    const char *Box;
    const char *Input;
    bool Pasted;  // else typed
    std::string Said;
    const char *Shown;
  } cases[] = {
      {"sPrefMonthsOfTransactions", "12ab", true,
       "\"12ab\" was not taken: the Keep Transactions for (Months)" + takesWhole, "12"},
      {"sPrefRefVintagesPerWine", "12ab", true,
       "\"12ab\" was not taken: the Vintages per wine" + takesWhole, "4"},
      // Digits alone, but more than the box holds.
      {"sPrefMonthsOfTransactions", "345", true,
       "\"345\" was not taken: the Keep Transactions for (Months)" + takesWhole, "12"},
      {"ComboDefaultBottlesPerCase", "x", false,
       "\"x\" was not taken: the Default Bottles/Case" + takesWhole, "12"},
      {"ComboDefaultBottlesPerCase", "6x", true,
       "\"6x\" was not taken: the Default Bottles/Case" + takesWhole, "12"},
      {"PrefWineListFontSize", "x", false,
       "\"x\" was not taken: the Font Size of Wine List on Addwine and Cellar pages" + takesWhole,
       "12"},
      {"PrefWineListFontSize", "4", true,
       "\"4\" was not taken: the Font Size of Wine List on Addwine and Cellar pages" + takesWhole,
       "12"},
  };
  Ini().IniMonthsOfTransactions = 12;
  Ini().IniRefPrintOptions[kPrintOptionVintages] = 4;
  Ini().inisDefaultBottlesPerCase = "12";
  Ini().IniWinelistFontSize = 12;
  whenShown([&](TPrefDialog *d) {
    for (const auto &c : cases) {
      SCOPED_TRACE(std::string(c.Box) + " " + c.Input);
      QWidget *target = keyTarget(d, c.Box);
      ASSERT_NE(target, nullptr);
      d->Pages->setCurrentIndex(d->Pages->indexOf(target->parentWidget()));
      target->setFocus();
      QTest::keyClick(target, Qt::Key_End);
      const size_t before = answerer->Asked().size();
      if (c.Pasted) {
        QGuiApplication::clipboard()->setText(c.Input);
        QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
      } else {
        QTest::keyClicks(target, c.Input);
      }
      ASSERT_TRUE(
          QTest::qWaitFor([&] { return answerer->Asked().size() > before; }, kConditionWaitMs));
      EXPECT_EQ(answerer->Asked().size(), before + 1);
      EXPECT_EQ(answerer->Last().text, c.Said);
      EXPECT_EQ(shown(d, c.Box), c.Shown);
    }
    clickOK(d);
  });
  ASSERT_TRUE(PrefShowOptions(0));
  EXPECT_EQ(Ini().IniMonthsOfTransactions, 12);
  EXPECT_EQ(Ini().IniRefPrintOptions[kPrintOptionVintages], 4);
  EXPECT_EQ(Ini().inisDefaultBottlesPerCase, "12");
  EXPECT_EQ(Ini().IniWinelistFontSize, 12);
}

// The locale's decimal separator in place of every "." of an expected text.
std::string local(std::string text) {
  for (char &c : text)
    if (c == '.') c = testsupport::TestDecimalSeparator();
  return text;
}

// A rate is read with either decimal point, as the pages' number boxes read
// theirs, and keeps its decimal through the settings file and a new start:
// the factor is stored with the third decimal the rate's one needs, and a
// whole rate's as it always was, with two.
TEST_F(PrefDialogTest, RatesTypedWithEitherDecimalSeparatorSurviveARestart) {
  const struct {
    const char *Box;
    const char *Typed;
    const char *Line;  // with ".", the locale's separator in the file
    const char *Shown;
  } cases[] = {
      {"sPrefImprovingRate", "1,5", "Factor Improve=0.015", "1.5"},
      {"sPrefAgedRate", "0,5", "Factor Aged=0.005", "0.5"},
      {"sPrefInflation", "12.5", "Factor Inflation=0.125", "12.5"},
      {"sPrefMatureRate", "-2.5", "Factor Mature=-0.025", "-2.5"},
      {"sPrefYoungRate", "3", "Factor Young=0.03", "3.0"},
  };
  Ini().sIniFile = Home() + "Tapvel.ini";
  Ini().IniInstallOK = true;
  ASSERT_TRUE(openChangeOK(
      [&](TPrefDialog *d) {
        for (const auto &c : cases) {
          auto *box = d->Control<QLineEdit>(c.Box);
          box->setFocus();
          QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
          QTest::keyClicks(box, c.Typed);
          EXPECT_EQ(shown(d, c.Box), c.Typed);
        }
      },
      0));
  EXPECT_TRUE(answerer->Asked().empty());
  // The settings file written, as the program writes it on closing.
  Ini().IniFileExisted = false;
  IniReadWriteIniFile({}, Ini().sIniFile, "test");
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(Ini().sIniFile, bytes));
  for (const auto &c : cases)
    EXPECT_NE(bytes.find("\r\n" + local(c.Line) + "\r\n"), std::string::npos) << c.Line;

  // A new start: every setting reset and read again from the file.
  IniInitRegVariables();
  Ini().IniFileExisted = true;
  IniReadWriteIniFile(kIniReadTag, {}, "test");
  whenShown([&](TPrefDialog *d) {
    for (const auto &c : cases) EXPECT_EQ(shown(d, c.Box), local(c.Shown)) << c.Box;
    d->reject();
  });
  EXPECT_FALSE(PrefShowOptions(0));
}

}  // namespace
