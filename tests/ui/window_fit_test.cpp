#include "ui/window_fit.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <memory>

#include "core/text/ini_globals.h"
#include "ui/flow_layout.h"
#include "ui/main_event_table.h"
#include "ui/on_screen.h"
#include "ui/page_window_fixture.h"
#include "ui/pref_dialog.h"
#include "ui/print_dialog.h"
#include "ui/tag_wizard_dialog.h"
#include "ui/when_shown.h"

namespace {

// A window of forty buttons on one row, as wide as three screens.
struct TWideWindow {
  QWidget Window;
  QWidget *Bar = new QWidget(&Window);
  TWideWindow() {
    auto *flow = new TFlowLayout(Bar);
    for (int i = 0; i < 40; ++i) {
      auto *button = new QToolButton(Bar);
      button->setText(QStringLiteral("Button %1").arg(i));
      button->setObjectName(button->text());
      flow->addWidget(button);
    }
    auto *layout = new QVBoxLayout(&Window);
    layout->addWidget(Bar);
    layout->addStretch();
  }
};

// A window saved larger than the screen and beyond its right and bottom
// edges comes back whole on the screen; one that fits stays where it was.
TEST(WindowFit, AWindowIsMadeToFitAndPlacedOnTheScreen) {
  TWideWindow wide;
  const QRect area = ScreenWorkArea(&wide.Window);
  ASSERT_GT(wide.Window.sizeHint().width(), area.width());
  wide.Window.setGeometry(area.right() - 50, area.bottom() - 50, 3 * area.width(), 200);
  FitOnScreen(&wide.Window);
  wide.Window.show();
  // Shown, the window has its frame.
  FitOnScreen(&wide.Window);
  ExpectWholeOnScreen(&wide.Window);
  // The buttons wrapped onto rows: the window is as high as they need.
  EXPECT_GE(wide.Window.height(), wide.Bar->heightForWidth(wide.Bar->width()));

  QWidget small;
  small.setGeometry(area.left() + 40, area.top() + 30, 200, 100);
  FitOnScreen(&small);
  EXPECT_EQ(small.geometry(), QRect(area.left() + 40, area.top() + 30, 200, 100));
  // A margin kept free at the bottom.
  small.setGeometry(area.left(), area.top(), 200, area.height());
  FitOnScreen(&small, 35);
  EXPECT_EQ(small.geometry().bottom(), area.bottom() - 35);
}

// The row of buttons wraps where it is narrow and keeps one row where it has
// the room; hidden buttons take no place.
TEST(WindowFit, AFlowLayoutWrapsItsButtons) {
  TWideWindow wide;
  auto *flow = static_cast<TFlowLayout *>(wide.Bar->layout());
  const QSize row = flow->sizeHint();
  EXPECT_EQ(flow->heightForWidth(row.width()), row.height());
  EXPECT_GT(flow->heightForWidth(row.width() / 3), 3 * row.height());
  EXPECT_LE(flow->minimumSize().width(), row.width() / 10);
  wide.Bar->findChild<QToolButton *>("Button 0")->hide();
  EXPECT_LT(flow->sizeHint().width(), row.width());
}

// The program's windows on the screen the tests run on: the ordinary one, and
// a 1920 x 1080 screen at twice the scale (ctest runs these tests there too).
class WindowFitTest : public PageWindowTest {};

// The main window as wide as the screen: every tool button whole in its
// window, the rows wrapped where one row does not fit, none behind a "»".
TEST_F(WindowFitTest, TheMainToolButtonsWrapIntoTheWindow) {
  TMainForm &f = Show();
  const QRect area = ScreenWorkArea(&f);
  f.setGeometry(area);
  QApplication::processEvents();
  auto *bar = f.findChild<QWidget *>("MainCoolBar");
  ASSERT_NE(bar, nullptr);
  int shown = 0;
  for (const TMainItemDef &def : MainToolButtonDefs()) {
    QAction *action = f.Action(QString::fromStdString(def.Name));
    ASSERT_NE(action, nullptr) << def.Name;
    if (!action->isVisible()) continue;
    QWidget *button = nullptr;
    for (QObject *o : action->associatedObjects())
      if (auto *b = qobject_cast<QToolButton *>(o); b != nullptr && b->isVisibleTo(&f)) button = b;
    ASSERT_NE(button, nullptr) << def.Name << " has no button in sight";
    EXPECT_TRUE(f.rect().contains(QRect(button->mapTo(&f, QPoint(0, 0)), button->size())))
        << def.Name << " lies outside the window";
    ++shown;
  }
  EXPECT_GT(shown, 15);
  ExpectButtonsInSight(&f, bar);
  QWidget *combo = f.findChild<QComboBox *>("SearchWWWCombo");
  EXPECT_TRUE(f.rect().contains(QRect(combo->mapTo(&f, QPoint(0, 0)), combo->size())));
}

// The Tag and Rack Wizard fits the screen with every button whole in sight:
// the tag buttons' last row ("Resize Rack", "Help on Tags") and the rack
// side's "Colour Legend..." included.
TEST_F(WindowFitTest, TheWizardsButtonsAreWholeInSight) {
  // The wizard is laid out for 960 x 540 and more (1920 x 1080 at twice the
  // scale), not for a smaller screen.
  const QRect area = ScreenWorkArea(nullptr);
  if (area.width() < 960 || area.height() < 540) GTEST_SKIP() << "a screen smaller than 960 x 540";
  Ini().inisTagEnable = "Y";
  Ini().inisTagPerBottle = "Y";
  Ini().inisRackDualView = "N";
  OpenNewCellar({Wine("Smith", "Plain", "Shiraz", 3)});
  Show();
  ShowWine(1);
  bool shown = false;
  WhenShown<TTagDialog>([&shown](TTagDialog *d) {
    shown = true;
    QApplication::processEvents();
    ExpectWholeOnScreen(d);
    for (QPushButton *button : {d->ButtonResizeRack, d->ButtonHelpTags, d->ButtonLegend}) {
      EXPECT_TRUE(button->isVisible()) << button->text().toStdString();
      EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
    }
  });
  form->RaiseHandler(nullptr, "SpeedButtonTagsClick");
  EXPECT_TRUE(shown);
}

// Watches the modal windows while a command runs: the first one of the name
// wanted is checked once it is on screen, then it and every modal window
// still open under it are closed as by Cancel.
struct TModalWatch {
  QString Name;
  std::function<void(QDialog *)> Check;
  bool Seen = false;
  bool Finished = false;
};

void watchModals(const std::shared_ptr<TModalWatch> &watch) {
  QTimer::singleShot(0, [watch] {
    if (watch->Finished) return;
    auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    if (dialog != nullptr && (watch->Seen || dialog->objectName() == watch->Name)) {
      if (!watch->Seen) {
        watch->Seen = true;
        QApplication::processEvents();
        watch->Check(dialog);
      }
      dialog->reject();
    }
    watchModals(watch);
  });
}

// Options scrolls its pages where the screen is lower than they are: the
// window, OK, Cancel and the page shown are on the screen.
void expectOptionsOnScreen(QDialog *dialog) {
  auto *options = dynamic_cast<TPrefDialog *>(dialog);
  ASSERT_NE(options, nullptr);
  ExpectWindowOnScreen(options);
  const QRect inside = options->rect();
  for (QWidget *shown :
       {static_cast<QWidget *>(options->OKBtn), static_cast<QWidget *>(options->CancelBtn),
        options->Pages->currentWidget()})
    EXPECT_TRUE(inside.contains(QRect(shown->mapTo(options, QPoint(0, 0)), shown->size())))
        << shown->objectName().toStdString() << " lies outside the window";
}

// Every dialog the menus and tool buttons open fits the screen with each of
// its buttons in sight (OK, Cancel and Close included).
TEST_F(WindowFitTest, TheDialogsOfTheMenusFitTheScreen) {
  // The dialogs are laid out for 800 x 540 and more (1920 x 1080 at twice
  // the scale is 960 x 540), not for a smaller screen.
  const QRect area = ScreenWorkArea(nullptr);
  if (area.width() < 800 || area.height() < 540) GTEST_SKIP() << "a screen smaller than 800 x 540";
  Ini().inisTagEnable = "Y";
  OpenNewCellar({Wine("Smith", "Plain", "Shiraz", 3)});
  Ini().inisActiveCellar = CellarPath();
  TMainForm &f = Show();
  ShowWine(1);
  const auto raise = [&f](const char *handler) {
    return [&f, handler] { f.RaiseHandler(nullptr, handler); };
  };
  const struct {
    const char *what;
    const char *dialog;
    std::function<void()> open;
    std::function<void(QDialog *)> check = ExpectWholeOnScreen;
  } dialogs[] = {
      {"Tools > Options", "PrefDialog", raise("Preferences1Click"), expectOptionsOnScreen},
      {"Rules", "RuleDialog", raise("MenuRulesClick")},
      {"the print dialog's report wizard", "RuleDialog",
       [&f] {
         WhenShown<TFormPrint>([](TFormPrint *d) { d->ButtonReportWizard->click(); });
         f.RaiseHandler(nullptr, "FilePrint");
       }},
      {"File > Print a Report", "FormPrint", raise("FilePrint")},
      {"Sort > Sort Cellar by Multiple Fields", "SortDialog", raise("MultipleFieldSortClick")},
      {"View > Match Food and Wine", "fMatchFood", raise("FoodMatch1Click")},
      {"View > Cellar Contents Graph", "FormGraph1", raise("CellarContents1Click")},
      {"Tools > Load another country database", "LoadCountryDlg",
       raise("Loadcountrydatabase1Click")},
      {"Tools > Remove Bottle Tag or Rack Information", "FormClearTagsOrRacks",
       raise("RemoveRackOrTagInformationClick")},
      {"the barcode button", "FormScan", raise("SpeedButtonBarcodeClick")},
      {"Help > About", "AboutBox", raise("HelpAbout")},
  };
  for (const auto &row : dialogs) {
    SCOPED_TRACE(row.what);
    auto watch = std::make_shared<TModalWatch>();
    watch->Name = row.dialog;
    watch->Check = row.check;
    watchModals(watch);
    row.open();
    watch->Finished = true;
    EXPECT_TRUE(watch->Seen) << row.dialog << " was not shown";
  }
}

}  // namespace
