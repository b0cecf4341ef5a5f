#include "ui/main_pages.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <string>
#include <vector>

#include "core/settings/ini_config.h"
#include "ui/grid_view_widget.h"
#include "ui/main_window.h"
#include "ui/page_fields.h"
#include "ui/page_window_fixture.h"
#include "ui/program_boxes.h"

namespace {

// Counts the key presses a control receives.
class TKeyCounter : public QObject {
 public:
  TKeyCounter(QWidget *control, int &presses) : m_presses(presses) {
    control->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject *watched, QEvent *e) override {
    if (e->type() == QEvent::KeyPress) ++m_presses;
    return QObject::eventFilter(watched, e);
  }

 private:
  int &m_presses;
};

// The window's controls laid out by their layouts from the font, at the
// screen sizes and font scales the program meets.
class MainPagesTest : public PageWindowTest {
 protected:
  void TearDown() override {
    QApplication::setFont(m_font);
    PageWindowTest::TearDown();
  }
  // The window at a size with the application font scaled, every field of the
  // two wine pages in view (the details panels as tall as their fields).
  TMainForm &ShowAt(QSize size, double fontScale) {
    QFont font = m_font;
    font.setPointSizeF(m_font.pointSizeF() * fontScale);
    QApplication::setFont(font);
    TMainForm &f = Show();
    f.resize(size);
    QApplication::processEvents();
    // The window's relayout after a resize, as its scheduler runs it.
    f.MainLayoutDetailPanels();
    QApplication::processEvents();
    return f;
  }
  void ShowFullPage(TMainForm &f, int page) {
    f.ShowPage(page);
    QWidget *panel = page == 1 ? f.PanelCellarDetails : page == 2 ? f.PanelAddWineDetails : nullptr;
    if (panel != nullptr) {
      auto *scroll = panel->findChild<QScrollArea *>(panel->objectName() + "Scroll");
      auto *splitter = qobject_cast<QSplitter *>(panel->parentWidget());
      const int full = scroll->widget()->minimumSizeHint().height() + 16;
      panel->setMaximumHeight(QWIDGETSIZE_MAX);
      splitter->setSizes({full, std::max(splitter->height() - full, 50)});
    }
    QApplication::processEvents();
  }

  // The controls a user sees, each once: a control inside another (the edit
  // of a drop-down, the bar of a tab widget) is part of its owner.
  static std::vector<QWidget *> Controls(QWidget *page) {
    std::vector<QWidget *> controls;
    for (QWidget *w : page->findChildren<QWidget *>()) {
      if (!w->isVisible() || !isControl(w)) continue;
      bool inner = false;
      for (QWidget *up = w->parentWidget(); up != nullptr && up != page; up = up->parentWidget())
        inner = inner || isControl(up) || qobject_cast<QTabWidget *>(up) != nullptr;
      if (!inner) controls.push_back(w);
    }
    return controls;
  }
  static bool isControl(QWidget *w) {
    return qobject_cast<QLabel *>(w) || qobject_cast<QLineEdit *>(w) ||
           qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractButton *>(w) ||
           qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QTextEdit *>(w) ||
           qobject_cast<QTabBar *>(w) || qobject_cast<QScrollBar *>(w);
  }
  // The plane a control moves in: the fields of a scroll area it scrolls
  // with, or the page.
  static QWidget *Plane(QWidget *w, QWidget *page) {
    for (QWidget *up = w->parentWidget(); up != nullptr && up != page; up = up->parentWidget())
      if (auto *scroll = qobject_cast<QScrollArea *>(up))
        if (scroll->widget() != nullptr && scroll->widget()->isAncestorOf(w))
          return scroll->widget();
    return page;
  }
  static QRect Place(QWidget *w, QWidget *page) {
    return QRect(w->mapTo(Plane(w, page), QPoint(0, 0)), w->size());
  }

  static std::string Name(QWidget *w) {
    std::string name = w->objectName().toStdString();
    if (name.empty()) name = w->metaObject()->className();
    if (auto *label = qobject_cast<QLabel *>(w)) name += " '" + label->text().toStdString() + "'";
    return name;
  }

  void ExpectLegible(QWidget *page) {
    const std::vector<QWidget *> controls = Controls(page);
    ASSERT_FALSE(controls.empty());
    for (size_t i = 0; i < controls.size(); ++i) {
      for (size_t j = i + 1; j < controls.size(); ++j) {
        // Only controls in one plane can cover each other.
        if (Plane(controls[i], page) != Plane(controls[j], page)) continue;
        EXPECT_FALSE(Place(controls[i], page).intersects(Place(controls[j], page)))
            << Name(controls[i]) << " overlaps " << Name(controls[j]);
      }
      QWidget *w = controls[i];
      const QFontMetrics metrics = w->fontMetrics();
      if (auto *label = qobject_cast<QLabel *>(w); label != nullptr && !label->wordWrap() &&
                                                   !label->text().isEmpty() &&
                                                   label->pixmap().isNull()) {
        EXPECT_GE(label->width(), metrics.horizontalAdvance(label->text())) << Name(w) << " cut";
        EXPECT_GE(label->height(), metrics.height()) << Name(w) << " cut";
      }
      if (auto *button = qobject_cast<QPushButton *>(w); button != nullptr)
        EXPECT_GE(button->width(), metrics.horizontalAdvance(button->text())) << Name(w) << " cut";
      if (qobject_cast<QLineEdit *>(w) != nullptr || qobject_cast<QComboBox *>(w) != nullptr)
        EXPECT_GE(w->height(), metrics.height()) << Name(w) << " lower than its text";
    }
  }

 private:
  QFont m_font = QApplication::font();
};

TEST_F(MainPagesTest, NoControlOfAPageCoversAnotherOrCutsItsText) {
  // 960 x 540 is a 1920 x 1080 screen at twice the scale: the same room for
  // the window's font.
  const struct {
    QSize Size;
    double FontScale;
  } screens[] = {{{1366, 768}, 1.0}, {{1920, 1080}, 1.0}, {{1920, 1080}, 2.0}, {{960, 540}, 1.0}};
  for (const auto &screen : screens) {
    SCOPED_TRACE(std::to_string(screen.Size.width()) + " x" + std::to_string(screen.FontScale));
    TMainForm &f = ShowAt(screen.Size, screen.FontScale);
    for (int page = 0; page < f.WinePages->count(); ++page) {
      SCOPED_TRACE(page);
      ShowFullPage(f, page);
      ExpectLegible(f.WinePages->widget(page));
    }
    form.reset();
  }
}

// The wine pages at the screens the program meets: the fields are whole beside
// the notes (no scrolling sideways), every notes tab is in view without
// scroll arrows (its whole caption wherever there is room for it), and the
// grid's columns take the grid's width.
TEST_F(MainPagesTest, FieldsTabsAndGridsTakeTheRoomTheyAreGiven) {
  const struct {
    QSize Size;
    bool WholeTabs;
  } screens[] = {{{1366, 768}, true}, {{1920, 1080}, true}, {{960, 540}, false}};
  for (const auto &screen : screens) {
    SCOPED_TRACE(std::to_string(screen.Size.width()));
    TMainForm &f = ShowAt(screen.Size, 1.0);
    for (const int page : {1, 2}) {
      SCOPED_TRACE(page);
      f.ShowPage(page);
      QApplication::processEvents();
      QWidget *panel = page == 1 ? f.PanelCellarDetails : f.PanelAddWineDetails;
      auto *scroll = panel->findChild<QScrollArea *>(panel->objectName() + "Scroll");
      EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible()) << "the fields scroll sideways";
      auto *notes =
          panel->findChild<QTabWidget *>(page == 1 ? "CellarNotesPages" : "AddWineNotesPages");
      QTabBar *bar = notes->tabBar();
      EXPECT_LE(bar->tabRect(bar->count() - 1).right(), bar->width()) << "a tab is out of view";
      if (screen.WholeTabs) {
        for (int i = 0; i < bar->count(); ++i)
          EXPECT_GE(bar->tabRect(i).width(), bar->fontMetrics().horizontalAdvance(bar->tabText(i)))
              << bar->tabText(i).toStdString() << " cut";
      }
      TGridViewWidget *grid = page == 1 ? f.StringGridCellarWines : f.StringGridAddWineWines;
      int columns = 0;
      for (int c = 0; c < grid->model()->columnCount(); ++c) columns += grid->columnWidth(c);
      if (grid->model()->columnCount() > 0)
        EXPECT_GE(columns + grid->verticalScrollBar()->sizeHint().width(),
                  grid->viewport()->width())
            << "the columns leave the grid's width unused";
    }
    form.reset();
  }
}

// The fields grow with the window instead of keeping one width.
TEST_F(MainPagesTest, FieldsWidenWithTheWindow) {
  TMainForm &f = ShowAt({1000, 768}, 1.0);
  ShowFullPage(f, 1);
  QWidget *winery = f.findChild<QWidget *>("sFieldCellarWinery");
  const int narrow = winery->width();
  f.resize(1800, 768);
  QApplication::processEvents();
  EXPECT_GT(winery->width(), narrow + 100);
}

// The number boxes refuse letters as they are typed.
TEST_F(MainPagesTest, NumberBoxesTakeOnlyWhatTheyCanHold) {
  TMainForm &f = ShowAt({1366, 768}, 1.0);
  f.ShowPage(1);
  const struct {
    const char *Box;
    const char *Typed;
    const char *Kept;
  } cases[] = {
      {"sCellarVintage", "2o16", "216"}, {"sCellarAlc", "13.5%", "13.5"},
      {"sCellarVR", "9x2", "92"},        {"sCellarValue", "$42.50", "$42.50"},
      {"sCellarValue", "4a2", "42"},     {"sCellarBottles", "1two", "1"},
  };
  for (const auto &c : cases) {
    auto *box = f.findChild<QLineEdit *>(c.Box);
    box->clear();
    box->setFocus();
    QTest::keyClicks(box, c.Typed);
    EXPECT_EQ(box->text().toStdString(), c.Kept) << c.Box << " " << c.Typed;
  }
}

// Letters typed fast into the Price slot, as keys wait in the queue for
// whichever loop runs next: the first is said by one box, which closes by
// itself; the letters that came while it waited to come up, or stood on the
// screen, raise no box of their own, and the slot keeps its sum.
TEST_F(MainPagesTest, LettersTypedWhileARefusalWaitsRaiseNoBoxOfTheirOwn) {
  DefaultOptionalFields();  // slot 1 "Price"
  TMainForm &f = Show();
  f.ShowPage(1);
  MainSetupOptionFields();
  auto *price = qobject_cast<QLineEdit *>(MainOptionField(1)->Field());
  ASSERT_NE(price, nullptr);
  price->setText("20.00");
  price->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([price] { return price->hasFocus(); }, kConditionWaitMs));
  // The program's own boxes, as it runs them, with a short watchdog.
  UseProgramBoxes(answerer, 300);
  TBoxesSeen seen;
  const QString typed = "abcdef";
  int pressed = 0;
  TKeyCounter counter(price, pressed);
  for (const QChar letter : typed) {
    const auto key = static_cast<Qt::Key>(Qt::Key_A + (letter.unicode() - 'a'));
    QCoreApplication::postEvent(price,
                                new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, letter));
    QCoreApplication::postEvent(price,
                                new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, letter));
  }
  const auto over = [&] {
    return pressed == typed.size() && QApplication::activeModalWidget() == nullptr &&
           !Confirm().FormOpen() && Confirm().PendingMessage().empty();
  };
  ASSERT_TRUE(QTest::qWaitFor(over, kConditionWaitMs));
  // A refusal of the last letters would be asked for by now.
  QApplication::processEvents();
  ASSERT_TRUE(QTest::qWaitFor(over, kConditionWaitMs));
  seen.Stop();
  SetMessagePresenter(nullptr);
  ASSERT_EQ(seen.Texts().size(), 1u);
  EXPECT_EQ(seen.Texts()[0], "\"a\" was not taken: the Price box takes only a sum of 0 or more.");
  EXPECT_EQ(price->text(), "20.00");
}

}  // namespace
