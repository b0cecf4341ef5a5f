#include "ui/page_switching.h"

#include <QSignalBlocker>

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "core/commands/cellar_names.h"
#include "core/commands/main_form.h"
#include "core/model/grid_object.h"
#include "core/settings/ini_config.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/run_log.h"
#include "platform/ansi_text.h"
#include "ui/main_window.h"
#include "ui/memo_helpers.h"

namespace {

bool g_pagesVisible = true;

// The option slots that bound a details panel's splitter: the 9th and the 11th.
constexpr int kSplitterTopSlot = 8;
constexpr int kSplitterBottomSlot = 10;
constexpr int kSplitterBottomMargin = 4;

// MainInputComboDlg's sizes in dialog units (a quarter of the average
// character width across, an eighth of its height down).
constexpr int kComboDlgWidth = 180;
constexpr int kComboDlgMargin = 8;
constexpr int kComboDlgFieldWidth = 164;

QString q(const std::string &text) { return AnsiToQString(text); }

// Top and bottom of an option slot inside its panel: its caption and field
// together, as the fields lie unscrolled.
bool slotSpan(QWidget *panel, const QString &name, int &top, int &bottom) {
  auto *field = panel != nullptr ? panel->findChild<QWidget *>(name + "Holder") : nullptr;
  QWidget *slot = field != nullptr ? field->parentWidget() : nullptr;
  if (slot == nullptr) return false;
  top = slot->mapTo(panel, QPoint(0, 0)).y();
  if (auto *scroll = panel->findChild<QScrollArea *>(panel->objectName() + "Scroll"))
    top -= scroll->widget()->y();
  bottom = top + slot->height();
  return true;
}

void restoreSplitter(QSplitter *splitter, QWidget *panel, const QString &option, int saved) {
  int top = 0, ignored = 0, bottom = 0;
  if (!slotSpan(panel, option + QString::number(kSplitterTopSlot), top, ignored) ||
      !slotSpan(panel, option + QString::number(kSplitterBottomSlot), ignored, bottom))
    return;
  MainBlockScope screen(Hub().MainBusyScreen);
  // The panel never becomes smaller than its fields need, whatever was saved.
  const int height = MainSplitterTop(saved, top, bottom);
  const int total = std::max(splitter->height(), height + 1);
  splitter->setSizes({height, total - height});
}

// A page's option slots have their places only once the page is first shown;
// its splitter is restored then.
// The name of a splitter's restore while its page has not been shown.
const char *const kSplitterRestorePending = "SplitterRestorePending";

class TSplitterRestore : public QObject {
 public:
  TSplitterRestore(QSplitter *splitter, QWidget *panel, QString option, const int &saved)
      : QObject(splitter), m_panel(panel), m_option(std::move(option)), m_saved(saved) {
    setObjectName(kSplitterRestorePending);
  }
  void RestoreWhenShown() {
    auto *splitter = static_cast<QSplitter *>(parent());
    if (splitter->isVisible())
      restoreNow();
    else
      splitter->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject *watched, QEvent *e) override {
    if (e->type() == QEvent::Show) {
      watched->removeEventFilter(this);
      restoreNow();
    }
    return false;
  }

 private:
  void restoreNow() {
    restoreSplitter(static_cast<QSplitter *>(parent()), m_panel, m_option, m_saved);
    setObjectName(QString());
    deleteLater();
  }
  QWidget *m_panel;
  QString m_option;
  const int &m_saved;
};

}  // namespace

int MainSplitterTop(int saved, int slotTop, int slotBottom) {
  const int top = std::min(std::max(saved, slotTop), slotBottom + kSplitterBottomMargin);
  // A saved height that would cut the row of those slots in two shows the
  // nearer whole: the row hidden, or the row shown.
  if (top > slotTop && top < slotBottom)
    return top - slotTop < slotBottom - top ? slotTop : slotBottom + kSplitterBottomMargin;
  return top;
}

int MainPageIndexOfNumber(int number) { return number; }
int MainPageNumberOfIndex(int index) { return index; }

void MainShowPage(QWidget *sheet, bool flag) {
  TMainForm *form = MainForm();
  if (form == nullptr || sheet == nullptr) return;
  QTabWidget *pages = form->WinePages;
  const int index = pages->indexOf(sheet);
  if (index < 0) return;
  if (pages->currentIndex() != index) {
    {
      // The page-change event runs after the pending display is cancelled.
      const QSignalBlocker quiet(pages);
      pages->setCurrentIndex(index);
    }
    MainCancelDisplay();
    emit pages->currentChanged(index);
    if (flag) MainCancelDisplay();
  }
  MainSetActivePage(MainPageNumberOfIndex(pages->currentIndex()));
}

void MainShowPageIndex(int index) {
  TMainForm *form = MainForm();
  if (form != nullptr) MainShowPage(form->WinePages->widget(MainPageIndexOfNumber(index)), true);
}

void MainSetPagesVisible(bool visible) {
  g_pagesVisible = visible;
  TMainForm *form = MainForm();
  if (form == nullptr) return;
  // Hiding the tabs moves the current one; that is no page change of the user's.
  const QSignalBlocker quiet(form->WinePages);
  for (int i = 0; i < form->WinePages->count(); ++i) form->WinePages->setTabVisible(i, visible);
}

bool MainPagesVisible() { return g_pagesVisible; }

void MainSetUndoButton(bool enabled, const std::string &hint) {
  TMainForm *form = MainForm();
  if (form == nullptr || Ini().IniIsTerminating) return;
  if (QAction *undo = form->Action("SpeedButtonUndo")) {
    undo->setToolTip(q(hint));
    undo->setEnabled(enabled);
  }
}

void MainSetSearchCountryCaption(const std::string &countryName) {
  TMainForm *form = MainForm();
  if (form == nullptr) return;
  if (auto *button = form->findChild<QPushButton *>("ButtonSearchCountry"))
    button->setText(q("Search " + countryName));
}

std::string MainInputComboDlg(const std::string &caption, const std::string &prompt,
                              const std::vector<std::string> &items) {
  QDialog dialog(MainForm());
  dialog.setObjectName("MainInputComboDlg");
  dialog.setWindowTitle(q(caption));
  const QString letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  const QFontMetrics metrics(dialog.font());
  // A dialog unit is a fraction of a character: counted in whole pixels it
  // comes out at 1, which cut the choices to a few characters.
  const double unitX = std::max(1.0, metrics.horizontalAdvance(letters) / 52.0 / 4.0);
  const auto units = [unitX](int n) { return static_cast<int>(n * unitX + 0.5); };
  auto *layout = new QVBoxLayout(&dialog);
  layout->setContentsMargins(units(kComboDlgMargin), units(kComboDlgMargin), units(kComboDlgMargin),
                             units(kComboDlgMargin));
  auto *label = new QLabel(q(prompt), &dialog);
  label->setWordWrap(true);
  auto *choice = new QComboBox(&dialog);
  choice->setObjectName("MainInputComboDlgChoice");
  choice->setEditable(false);
  for (const std::string &item : items) choice->addItem(q(item));
  // Every choice whole, however long.
  choice->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  choice->setFixedWidth(std::max(units(kComboDlgFieldWidth), choice->sizeHint().width()));
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(label);
  layout->addWidget(choice);
  layout->addWidget(buttons);
  dialog.setFixedWidth(
      std::max(units(kComboDlgWidth), choice->width() + 2 * units(kComboDlgMargin)));
  if (dialog.exec() != QDialog::Accepted) return {};
  return QStringToAnsi(choice->currentText());
}

void MainGridEndColumnSize(TGridObject *grid, int column) {
  if (grid == nullptr) return;
  const std::string name = grid->GridName();
  LogLine("EndGrid ColumnSize " + name);
  const int width = grid->GetColWidth(column);
  LogLine("Col EndResize: " + name + " " + std::to_string(column) + " : " + std::to_string(width));
  grid->SaveColWidth(column, width);
  grid->SaveColWidths();
}

void MainDoNothing() {}

void MainClearCellarPage() {
  TMainForm *form = MainForm();
  if (form == nullptr) return;
  MainBlockScope screen(Hub().MainBusyScreen);
  CellarCaption();
  for (const char *name : {"CellarWinemakerNotesMemo", "sCellarNotes1", "sCellarNotes2",
                           "CellarWineryDetailsMemo", "MemoCellarLog"})
    if (auto *memo = form->findChild<QWidget *>(name)) MemoSetText(memo, "");
  form->ResetCellarPage();
}

void MainRestoreSplitters(TMainForm &form) {
  const TIniGlobals &ini = Ini();
  const struct {
    QWidget *panel;
    const char *splitter;
    const char *option;
    const int &saved;
  } sides[] = {
      {form.PanelCellarDetails, "CellarSplitter", "sCellarOption", ini.IniCellarDetailsHeight},
      {form.PanelAddWineDetails, "AddWineSplitter", "sAddWineOption", ini.IniWineDetailsHeight}};
  for (const auto &side : sides) {
    auto *splitter = form.findChild<QSplitter *>(side.splitter);
    if (splitter == nullptr || side.panel == nullptr) continue;
    (new TSplitterRestore(splitter, side.panel, side.option, side.saved))->RestoreWhenShown();
  }
}

bool MainWindowGeometry(TIniWindowGeometry &geometry) {
  TMainForm *form = MainForm();
  if (form == nullptr) return false;
  geometry.Maximized = form->isMaximized();
  geometry.Minimized = form->isMinimized();
  const QRect normal = form->normalGeometry().isValid() ? form->normalGeometry() : form->geometry();
  geometry.Top = normal.y();
  geometry.Left = normal.x();
  geometry.Width = normal.width();
  geometry.Height = normal.height();
  // A page the run never showed has not placed its panel: its saved height
  // stays what it was.
  const auto panelHeight = [form](const char *splitter, QWidget *panel, int saved) {
    auto *s = form->findChild<QSplitter *>(splitter);
    const bool pending =
        s != nullptr &&
        s->findChild<QObject *>(kSplitterRestorePending, Qt::FindDirectChildrenOnly) != nullptr;
    return pending ? saved : panel->height();
  };
  geometry.CellarSplitterTop =
      panelHeight("CellarSplitter", form->PanelCellarDetails, Ini().IniCellarDetailsHeight);
  geometry.AddWineSplitterTop =
      panelHeight("AddWineSplitter", form->PanelAddWineDetails, Ini().IniWineDetailsHeight);
  return true;
}
