#include "ui/main_window.h"
#include "ui/label_thumbs.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>

#include "core/commands/bgnd_grid.h"
#include "core/commands/cellar_commands.h"
#include "core/commands/ini_startup.h"
#include "core/commands/main_form.h"
#include "core/commands/scheduler.h"
#include "core/commands/startup_window.h"
#include "core/guide/country_switch.h"
#include "core/text/csv_codec.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/run_log.h"
#include "platform/ansi_text.h"
#include "ui/flow_layout.h"
#include "ui/grid_popup.h"
#include "ui/grid_view_widget.h"
#include "ui/main_event_table.h"
#include "ui/main_handlers.h"
#include "ui/main_pages.h"
#include "ui/memo_helpers.h"
#include "ui/page_events.h"
#include "ui/page_fields.h"
#include "ui/page_switching.h"
#include "ui/row_selection.h"
#include "ui/window_side.h"

namespace {

TMainForm *&formInstance() {
  static TMainForm *form = nullptr;
  return form;
}

// The bottom panel's height.
constexpr int kBottomPanelHeight = 24;
// The relayout runs only for a window at least this high.
constexpr int kMinimumRelayoutHeight = 480;
// Scheduler ticks until the delayed relayout.
constexpr int kResizeTicks = 15;

const TMainHandler *findHandler(std::string_view name) {
  for (const TMainHandler &h : MainHandlers())
    if (name == h.Name) return &h;
  return nullptr;
}

QString q(const std::string &text) { return AnsiToQString(text); }

// Empties the edits and drop-downs of a details panel as the program, so their
// change events do nothing.
void clearFields(QWidget *panel) {
  MainBlockScope screen(Hub().MainBusyScreen);
  for (QWidget *w : panel->findChildren<QWidget *>()) {
    if (auto *edit = qobject_cast<QLineEdit *>(w)) edit->clear();
    if (auto *combo = qobject_cast<QComboBox *>(w)) combo->setEditText({});
  }
}

// The freedesktop icon of each tool button, and the style's own picture when
// the desktop's icon theme has none.
struct TToolIcon {
  const char *Action;
  const char *Theme;
  QStyle::StandardPixmap Fallback;
};
constexpr TToolIcon kToolIcons[] = {
    {"SpeedButtonTapvelOrModify", "list-remove", QStyle::SP_ArrowDown},
    {"SpeedButtonUpdate", "document-save", QStyle::SP_DialogSaveButton},
    {"SpeedButtonDelete", "edit-delete", QStyle::SP_TrashIcon},
    {"SpeedButtonNew", "document-new", QStyle::SP_FileIcon},
    {"SpeedButtonOpen", "document-open", QStyle::SP_DialogOpenButton},
    {"MainPictureButton", "insert-image", QStyle::SP_FileDialogContentsView},
    {"ExportButton", "document-save-as", QStyle::SP_DriveHDIcon},
    {"RestoreButton", "document-revert", QStyle::SP_BrowserReload},
    {"PrintButton", "document-print", QStyle::SP_ComputerIcon},
    {"RuleBtn", "preferences-system", QStyle::SP_FileDialogListView},
    {"SpeedButtonSort", "view-sort-ascending", QStyle::SP_ArrowUp},
    {"SpeedButtonGraph", "x-office-spreadsheet", QStyle::SP_FileDialogInfoView},
    {"SpeedButtonUndo", "edit-undo", QStyle::SP_ArrowBack},
    {"SpeedButtonClearMost", "edit-clear", QStyle::SP_LineEditClearButton},
    {"SpeedButtonClearAll", "edit-clear-all", QStyle::SP_DialogResetButton},
    {"SpeedButtonBarcode", "scanner", QStyle::SP_DriveCDIcon},
    {"SpeedButtonTags", "bookmark-new", QStyle::SP_FileDialogDetailedView},
    {"SpeedButtonAddAWine", "list-add", QStyle::SP_DialogApplyButton},
    {"SpeedButtonEmail", "mail-message-new", QStyle::SP_MessageBoxInformation},
    {"SpeedButtonWWW", "web-browser", QStyle::SP_DriveNetIcon},
    {"SpeedButtonTapvelWww", "web-browser", QStyle::SP_DriveNetIcon},
    {"SpeedButtonWebCellar", "network-server", QStyle::SP_DriveNetIcon},
    {"SpeedButtonViewWine", "text-html", QStyle::SP_FileDialogContentsView},
    {"SpeedButtonMap", "mark-location", QStyle::SP_DirHomeIcon},
    {"SpeedButtonClearOtherWines", "view-list", QStyle::SP_FileDialogListView},
    {"SearchWWWButton", "system-search", QStyle::SP_FileDialogContentsView},
    // The rules and reports dialog's list buttons.
    {"RuleNewBtn", "document-new", QStyle::SP_FileIcon},
    {"RuleDeleteBtn", "edit-delete", QStyle::SP_TrashIcon},
    {"RuleRenameBtn", "document-properties", QStyle::SP_FileDialogDetailedView},
    {"RuleCopyBtn", "edit-copy", QStyle::SP_FileDialogNewFolder},
    {"RuleSaveBtn", "document-save", QStyle::SP_DialogSaveButton},
    {"RuleResetButton", "document-revert", QStyle::SP_DialogResetButton},
    {"ButtonRefresh", "view-refresh", QStyle::SP_BrowserReload},
};

// The least width of a label picture worth showing beside the fields.
constexpr int kLeastPictureWidth = 40;

// A details panel shares its width out in this order: its fields take what
// they need (they scroll only when the panel is narrower), the notes pages
// the width that shows every tab whole, and the label picture what its
// height asks for; what is left goes to the fields and the notes as their
// stretch says. A panel too narrow for every tab whole shortens the tabs'
// texts, so that none hides behind scroll arrows. Answers the picture's width
// (1 when there is no room for it).
int shareDetailPanel(QWidget *panel, QTabWidget *notes, int pictureWanted) {
  auto *scroll = panel->findChild<QScrollArea *>(panel->objectName() + "Scroll");
  auto *side = panel->findChild<QWidget *>(panel->objectName() + "Side");
  QLayout *layout = panel->layout();
  if (scroll == nullptr || scroll->widget() == nullptr || side == nullptr || layout == nullptr)
    return std::max(pictureWanted, 1);
  const QMargins margins = layout->contentsMargins();
  const int room = panel->width() - margins.left() - margins.right() - 2 * layout->spacing();
  const int fields = scroll->widget()->minimumSizeHint().width() +
                     scroll->verticalScrollBar()->sizeHint().width() + 2 * scroll->frameWidth();
  int tabs = 0;
  if (notes != nullptr) {
    // The bar's size hint is its tabs with their whole captions.
    tabs = notes->tabBar()->sizeHint().width() + notes->width() - notes->contentsRect().width() + 2;
  }
  const int sideLeast = side->minimumSizeHint().width();
  const int picture = std::min(pictureWanted, room - fields - std::max(tabs, sideLeast));
  const int pictureWidth = picture >= kLeastPictureWidth ? picture : 1;
  const int sideWidth = std::max(sideLeast, std::min(tabs, room - fields - pictureWidth));
  side->setMinimumWidth(sideWidth);
  scroll->setMinimumWidth(std::max(0, std::min(fields, room - sideWidth - pictureWidth)));
  return pictureWidth;
}

}  // namespace

QIcon ThemeIcon(const char *theme, QStyle::StandardPixmap fallback) {
  // Without a desktop's theme (a bare X server) the common theme may still be
  // installed; the style's pictures ship with the program's toolkit.
  if (QIcon::fallbackThemeName() != QLatin1String("Adwaita"))
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
  const QIcon themed = QIcon::fromTheme(QString::fromLatin1(theme));
  return themed.isNull() ? QApplication::style()->standardIcon(fallback) : themed;
}

QIcon MainToolIcon(std::string_view action) {
  for (const TToolIcon &icon : kToolIcons) {
    if (action == icon.Action) return ThemeIcon(icon.Theme, icon.Fallback);
  }
  return {};
}

TMainForm *MainForm() { return formInstance(); }

TMainForm::TMainForm(std::vector<std::string> arguments, QWidget *parent)
    : QMainWindow(parent), m_arguments(std::move(arguments)) {
  setObjectName("MainForm");
  setWindowTitle("Vintrova");
  setAcceptDrops(true);
  // The window logic starts before the window exists: nothing may tick yet.
  MainSchedulerReset();
  formInstance() = this;
  Hub().MainFormExists = true;
  LogEvent(this, "FormCreate");
  buildMenus();
  auto *central = new QWidget(this);
  central->setObjectName("MainCentral");
  auto *centralLayout = new QVBoxLayout(central);
  centralLayout->setContentsMargins(0, 0, 0, 0);
  centralLayout->setSpacing(0);
  centralLayout->addWidget(buildToolBar());
  WinePages = new QTabWidget(central);
  WinePages->setObjectName("WinePages");
  centralLayout->addWidget(WinePages, 1);
  MainBuildPages(*this, *WinePages);
  MainCreateFields(*this);
  connect(WinePages, &QTabWidget::currentChanged, this,
          [this] { RaiseHandler(WinePages, "WinePagesChange"); });
  setCentralWidget(central);
  buildStatusBar();
  for (TGridViewWidget *grid : {StringGridCellarWines, StringGridAddWineWines}) {
    grid->viewport()->installEventFilter(this);
    grid->installEventFilter(this);
    connect(grid, &QAbstractItemView::doubleClicked, this, [this, grid] {
      RaiseHandler(grid, grid == StringGridCellarWines ? "xxxStringGridCellarWinesDblClick"
                                                       : "StringGridAddWineWinesDblClick");
    });
  }
  MainInstallPageEvents(*this);
  doMainFormCreate();
}

TMainForm::~TMainForm() {
  LogLine("DoMain Finalization");
  MainSchedulerStop();
  Hub().MainFormExists = false;
  MainFreeFields();
  if (formInstance() == this) formInstance() = nullptr;
}

// ---- Event table ----

void TMainForm::RaiseHandler(QObject *sender, const char *handler) {
  const TMainHandler *h = findHandler(handler);
  if (h != nullptr && h->OwnText != nullptr) {
    if (*h->OwnText != '\0') LogLine(h->OwnText);
  } else {
    LogEvent(sender, handler);
  }
  if (h == nullptr) return;
  if (h->Raises != nullptr) RaiseHandler(sender, h->Raises);
  if (h->Command != nullptr) h->Command();
}

void TMainForm::RaiseCommand(QObject *sender, const char *handler) {
  if (MainCommandLeavesPages(handler) || FinishFieldInUse(this)) RaiseHandler(sender, handler);
}

QAction *TMainForm::makeAction(QObject *parent, const QString &name, const QString &caption,
                               const QString &key, const std::string &handler) {
  // A separator carries no text: with one, the style draws it as a section
  // heading showing "-".
  const bool separator = caption == "-";
  auto *action = new QAction(separator ? QString() : caption, parent);
  action->setObjectName(name);
  if (separator) action->setSeparator(true);
  if (!key.isEmpty()) action->setShortcut(QKeySequence(key));
  if (!handler.empty() && handler[0] != '@') {
    const TMainHandler *h = findHandler(handler);
    const char *stored = h != nullptr ? h->Name : nullptr;
    // Each control names the handler it raises, as the event table lists it.
    action->setProperty("handler", stored);
    connect(action, &QAction::triggered, this, [this, action, stored] {
      if (stored != nullptr) RaiseCommand(action, stored);
    });
  }
  m_actions.insert(name, action);
  return action;
}

void TMainForm::fillMenu(QMenu *menu, const std::vector<TMainItemDef> &items) {
  for (const TMainItemDef &item : items) {
    if (item.Handler == "@reopen" || item.Handler == "@import" || item.Handler == "@resort") {
      QMenu *sub = menu->addMenu(q(item.Caption));
      sub->setObjectName(q(item.Name));
      sub->menuAction()->setObjectName(q(item.Name));
      m_menus.insert(q(item.Name), sub);
      std::vector<TMainItemDef> subItems;
      if (item.Handler == "@reopen") {
        for (int i = 0; i <= 9; ++i)
          subItems.push_back({"ReopenMenu" + std::to_string(i), "&" + std::to_string(i), "",
                              "ReopenMenu" + std::to_string(i) + "Click"});
        subItems.push_back({"N8", "-", "", ""});
        subItems.push_back(
            {"ClearCellarHistory2", "Clear Cellar History", "", "ClearCellarHistory2Click"});
      } else if (item.Handler == "@import") {
        subItems = {{"ImportCSVfile", "&CSV file", "", "ImportCSVfileClick"},
                    {"TABfile", "&TAB file", "", "TABfileClick"}};
      } else {
        for (int i = 1; i <= 9; ++i)
          subItems.push_back({"ReSortMenu" + std::to_string(i), "&" + std::to_string(i), "",
                              "ReSort" + std::to_string(i) + "Click"});
        subItems.push_back({"N32", "-", "", ""});
        subItems.push_back(
            {"ClearReSortCellarList1", "&Clear Re-Sort List", "", "ClearReSortCellarList1Click"});
      }
      fillMenu(sub, subItems);
      continue;
    }
    menu->addAction(makeAction(menu, q(item.Name), q(item.Caption), q(item.Key), item.Handler));
  }
}

void TMainForm::buildMenus() {
  QMenuBar *bar = menuBar();
  bar->setObjectName("MainMenu");
  for (const TMainMenuDef &def : MainMenuDefs()) {
    if (def.Items.empty()) {
      // "R&ules" has no items: choosing the menu itself opens the rules.
      bar->addAction(makeAction(bar, q(def.Name), q(def.Caption), {}, "MenuRulesClick"));
      continue;
    }
    QMenu *menu = bar->addMenu(q(def.Caption));
    menu->setObjectName(q(def.Name));
    m_menus.insert(q(def.Name), menu);
    fillMenu(menu, def.Items);
  }
  // The reopen and re-sort entries show only once relabelled with a cellar or
  // a saved sort.
  for (int i = 0; i <= 9; ++i) m_actions.value(QString("ReopenMenu%1").arg(i))->setVisible(false);
  for (int i = 1; i <= 9; ++i) m_actions.value(QString("ReSortMenu%1").arg(i))->setVisible(false);
  struct TPopup {
    const char *Name;
    const std::vector<TMainItemDef> &Items;
  };
  for (const TPopup &popup : {TPopup{"MainPopupCellarMenu", MainCellarPopupDefs()},
                              TPopup{"MainPopupAddwineMenu", MainAddwinePopupDefs()},
                              TPopup{"PopupMenuRichEdit", MainRichEditPopupDefs()}}) {
    auto *menu = new QMenu(this);
    menu->setObjectName(popup.Name);
    m_menus.insert(popup.Name, menu);
    fillMenu(menu, popup.Items);
  }
  QMenu *cellarPopup = m_menus.value("MainPopupCellarMenu");
  connect(cellarPopup, &QMenu::aboutToShow, this,
          [this, cellarPopup] { RaiseHandler(cellarPopup, "MainPopupCellarMenuPopup"); });
}

// The tool buttons stand in rows that wrap where the window is too narrow for
// one (a small screen, a large scale): every button stays in sight, none
// hidden behind a tool bar's overflow menu.
QWidget *TMainForm::buildToolBar() {
  auto *bar = new QWidget(this);
  bar->setObjectName("MainCoolBar");
  auto *flow = new TFlowLayout(bar);
  const int margin = style()->pixelMetric(QStyle::PM_ToolBarFrameWidth) +
                     style()->pixelMetric(QStyle::PM_ToolBarItemMargin);
  flow->setContentsMargins(margin, margin, margin, margin);
  flow->setSpacing(style()->pixelMetric(QStyle::PM_ToolBarItemSpacing));
  const int iconSize = style()->pixelMetric(QStyle::PM_ToolBarIconSize);
  const auto addButton = [&](QAction *action) {
    auto *button = new QToolButton(bar);
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIconSize(QSize(iconSize, iconSize));
    button->setAutoRaise(true);
    // As on a tool bar: a click leaves the keyboard where it was.
    button->setFocusPolicy(Qt::NoFocus);
    // A hidden action takes its button off the row.
    button->setVisible(action->isVisible());
    connect(action, &QAction::changed, button,
            [button, action] { button->setVisible(action->isVisible()); });
    flow->addWidget(button);
  };
  std::vector<TMainItemDef> buttons = MainToolButtonDefs();
  // Save and Delete share the Tapvel button's place: one of the three shows.
  const auto sharesTapvelPlace = [](const TMainItemDef &def) {
    return def.Name == "SpeedButtonUpdate" || def.Name == "SpeedButtonDelete";
  };
  std::stable_partition(buttons.begin() + 1, buttons.end(), sharesTapvelPlace);
  for (const TMainItemDef &def : buttons) {
    QAction *action = makeAction(bar, q(def.Name), q(def.Caption), {}, def.Handler);
    action->setToolTip(q(def.Key).replace("&&", "&"));
    action->setIcon(MainToolIcon(def.Name));
    addButton(action);
  }
  auto *icon = new QLabel(bar);
  icon->setObjectName("MainProgramIcon");
  flow->addWidget(icon);
  auto *www = new QWidget(bar);
  www->setObjectName("SearchWWWPanel");
  auto *layout = new QHBoxLayout(www);
  layout->setContentsMargins(0, 0, 0, 0);
  SearchWWWCombo = new QComboBox(www);
  SearchWWWCombo->setObjectName("SearchWWWCombo");
  layout->addWidget(SearchWWWCombo);
  flow->addWidget(www);
  auto *button = new QAction("Search the Web", www);
  button->setObjectName("SearchWWWButton");
  button->setIcon(MainToolIcon("SearchWWWButton"));
  connect(button, &QAction::triggered, this,
          [this, button] { RaiseCommand(button, "SearchWWWButtonClick"); });
  addButton(button);
  connect(SearchWWWCombo, &QComboBox::activated, this,
          [this] { RaiseHandler(SearchWWWCombo, "SearchWWWComboChange"); });
  return bar;
}

void TMainForm::buildStatusBar() {
  QStatusBar *bar = statusBar();
  bar->setObjectName("PanelBottom");
  // As high as the bottom panel's design, or as its text needs.
  bar->setFixedHeight(std::max(kBottomPanelHeight, bar->fontMetrics().height() + 8));
  bar->setSizeGripEnabled(false);
  ProgressPanel = new QLabel(bar);
  ProgressPanel->setObjectName("ProgressPanel");
  ProgressBar = new QProgressBar(bar);
  ProgressBar->setObjectName("ProgressBar");
  ProgressBar->setMaximumWidth(200);
  ProgressBar->setVisible(false);
  StatusText = new QLabel(bar);
  StatusText->setObjectName("StatusText");
  bar->addWidget(ProgressPanel);
  bar->addWidget(ProgressBar);
  bar->addWidget(StatusText, 1);
}

void TMainForm::BindClick(QObject *control, const char *handler) {
  control->setProperty("handler", handler);
  if (auto *button = qobject_cast<QAbstractButton *>(control))
    connect(button, &QAbstractButton::clicked, this,
            [this, button, handler] { RaiseCommand(button, handler); });
}

void TMainForm::BindMouseDown(QWidget *control, const char *handler) {
  control->setProperty("handler", handler);
  m_bindings[control].MouseDown = handler;
  control->installEventFilter(this);
}

void TMainForm::BindKeys(QWidget *control) {
  m_bindings[control].KeyRestart = true;
  control->installEventFilter(this);
}

void TMainForm::BindKeyPress(QWidget *control, const char *handler) {
  m_bindings[control].KeyPress = handler;
  control->installEventFilter(this);
}

void TMainForm::BindKeyUp(QWidget *control, const char *handler) {
  m_bindings[control].KeyUp = handler;
  control->installEventFilter(this);
}

// The menu bar, a menu, a drop-down's list or a box took the keyboard from
// the control only while it is open, and gives it back when it closes: the
// control is not left, as it is not when a menu's command comes by its
// shortcut. Its check may raise a box of its own, which would then wait in its
// loop inside the menu bar's opening of the menu or the box's showing; and a
// box raised by a key the control refused would find the check run on what
// the control held before the refusal had put its text back.
void TMainForm::BindExit(QWidget *control, const char *handler) {
  WatchFieldLeft(control, [this, control, handler] { RaiseHandler(control, handler); });
}

void TMainForm::BindRichEdit(QTextEdit *memo) {
  // The window's own popup replaces the editor's.
  memo->setContextMenuPolicy(Qt::NoContextMenu);
  m_richEdits.insert(memo->viewport(), memo);
  memo->viewport()->installEventFilter(this);
}

void TMainForm::richEditMouseDown(QTextEdit *memo, const QMouseEvent &mouse) {
  RaiseHandler(memo, "RichEditMouseDownEvent");
  if (mouse.button() == Qt::LeftButton) {
    // The link is the word under the pointer: the caret goes there first.
    memo->setTextCursor(memo->cursorForPosition(mouse.position().toPoint()));
    MemoClickLink(memo);
  }
  if (mouse.button() == Qt::RightButton || (mouse.modifiers() & Qt::ShiftModifier)) {
    MainBlockScope command(Hub().MainBusyCommand);
    if (!command.Acquired()) return;
    m_richEditTarget = memo;
    m_menus.value("PopupMenuRichEdit")->popup(mouse.globalPosition().toPoint());
  }
}

bool TMainForm::eventFilter(QObject *watched, QEvent *e) {
  const QEvent::Type type = e->type();
  if (type == QEvent::MouseButtonPress) {
    auto memo = m_richEdits.constFind(watched);
    if (memo != m_richEdits.constEnd())
      richEditMouseDown(memo.value(), *static_cast<QMouseEvent *>(e));
  }
  // The grids: the mouse goes to their viewport.
  for (TGridViewWidget *grid : {StringGridCellarWines, StringGridAddWineWines}) {
    if (grid == nullptr) continue;
    const bool cellar = grid == StringGridCellarWines;
    if (watched == grid->viewport() && type == QEvent::MouseButtonPress) {
      const auto *mouse = static_cast<QMouseEvent *>(e);
      if (cellar) {
        LogLine("StringGridCellarWinesMouseDown " +
                std::to_string(grid->rowAt(mouse->position().toPoint().y())));
        if (!MainCellarGridPress()) return true;
      } else {
        RaiseHandler(grid, "StringGridAddWineWinesMouseDown");
      }
    }
    // A key released over the grid acts only when the grid saw it pressed:
    // the Return that answered a box comes up over the grid too.
    if (watched == grid && m_keysDown[grid].ReleasedHere(*e))
      RaiseHandler(grid, cellar ? "StringGridCellarWinesKeyUp" : "StringGridAddWineWinesKeyUp");
  }
  auto found = m_bindings.constFind(watched);
  if (found != m_bindings.constEnd()) {
    const TBinding &b = found.value();
    // A click on a picture or a label takes no keyboard: its command first
    // finishes the box in use, as a tool button's does.
    if (type == QEvent::MouseButtonPress && b.MouseDown != nullptr)
      RaiseCommand(watched, b.MouseDown);
    const bool ownRelease = b.KeyUp != nullptr && m_keysDown[watched].ReleasedHere(*e);
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
      const auto *key = static_cast<QKeyEvent *>(e);
      // Command shortcuts reach the menu, not the field.
      if (!(key->modifiers() & Qt::ControlModifier)) {
        if (type == QEvent::KeyPress) LastKey = key->key();
        if (b.KeyRestart) RaiseHandler(watched, "MainDefaultKeyUpRestartDisplay");
        if (type == QEvent::KeyPress && b.KeyPress != nullptr) RaiseHandler(watched, b.KeyPress);
        if (ownRelease) RaiseHandler(watched, b.KeyUp);
      }
    }
  }
  return QMainWindow::eventFilter(watched, e);
}

// ---- Creation and activation ----

void TMainForm::fillSearchEngines() {
  SearchWWWCombo->clear();
  TIniGlobals &ini = Ini();
  // The engines are the user's list, then the custom engine; no engine is
  // built in. A chosen engine no longer listed gives way to the first one.
  for (const std::string &line : ini.inisMainSearchWWWList) {
    const std::string name = CsvItem(0, line);
    if (!name.empty()) SearchWWWCombo->addItem(q(name));
  }
  if (!ini.inisCustomSearchURL.empty() && !ini.inisCustomSearchName.empty())
    SearchWWWCombo->addItem(q(ini.inisCustomSearchName));
  int index = SearchWWWCombo->findText(q(ini.inisWwwSearch));
  if (index < 0 && SearchWWWCombo->count() > 0) {
    index = 0;
    ini.inisWwwSearch = QStringToAnsi(SearchWWWCombo->itemText(0));
  }
  SearchWWWCombo->setCurrentIndex(index);
}

// The tool strip shows the program's picture when the images folder has it;
// a picture that cannot be read leaves the place empty. The window takes the
// icon the desktop installed for the program, else that picture.
void TMainForm::loadProgramIcon() {
  auto *icon = findChild<QLabel *>("MainProgramIcon");
  QPixmap picture;
  if (!picture.load(AnsiToQString(Ini().IMG_DIR + "AboutTapvel.png"))) picture = QPixmap();
  // The picture stands as high as the tool buttons beside it, not higher.
  const int height = 2 * style()->pixelMetric(QStyle::PM_ToolBarIconSize);
  if (icon != nullptr)
    icon->setPixmap(picture.isNull() ? picture
                                     : picture.scaledToHeight(height, Qt::SmoothTransformation));
  QIcon windowIcon = QIcon::fromTheme("example.vintrova.Vintrova");
  if (windowIcon.isNull() && !picture.isNull()) windowIcon = QIcon(picture);
  if (!windowIcon.isNull()) setWindowIcon(windowIcon);
}

// The notes tabs the user last looked at; restoring them is not a change of
// the user's, so it raises no event.
void TMainForm::selectSavedNotesTabs() {
  const std::pair<const char *, int> saved[] = {{"CellarNotesPages", Ini().IniCellarNotesPageIndex},
                                                {"AddWineNotesPages", Ini().IniRefNotesPageIndex}};
  for (const auto &[name, index] : saved) {
    auto *notes = findChild<QTabWidget *>(name);
    if (notes == nullptr || index < 0 || index >= notes->count()) continue;
    const QSignalBlocker quiet(notes);
    notes->setCurrentIndex(index);
  }
}

void TMainForm::showCountryName() {
  MainBlockScope screen(Hub().MainBusyScreen);
  const std::string name = IniCountryCodeToName(Ini().inisCountry);
  auto *country = findChild<QComboBox *>("sAddWineCountry");
  if (country == nullptr || name.empty()) return;
  const QSignalBlocker quiet(country);
  country->setCurrentText(AnsiToQString(name));
}

void TMainForm::wheelEvent(QWheelEvent *e) {
  RaiseHandler(this, "FormMouseWheel");
  QMainWindow::wheelEvent(e);
}

void TMainForm::doMainFormCreate() {
  MainSchedulerHoldForCreation();
  MainInstallWindowHooks();
  MainSetupWineGrids(*this);
  loadProgramIcon();
  selectSavedNotesTabs();
  MainSetPageOrder();
  MainRestoreWindowPosition();
  fillSearchEngines();
  MainSetupGridsAndFields();
  if (const std::string country = IniCountryCodeToName(Ini().inisCountry); !country.empty())
    MainSetSearchCountryCaption(country);
  if (Ini().IniPage < 0) Ini().IniPage = 0;
  UpdateCellarCaption();
  MainUpdateReopenMenu("");
}

bool TMainForm::event(QEvent *e) {
  if (e->type() == QEvent::WindowActivate) {
    LogEvent(this, "FormActivate");
    doMainFormActivate();
  }
  // A modal window over it shows it as it stands, painted.
  if (e->type() == QEvent::WindowBlocked) EndStartPaintHold();
  return QMainWindow::event(e);
}

void TMainForm::doMainFormActivate() {
  if (!Hub().MainStartupFinished) return;
  firstStart();
  if (WinePages->currentIndex() == 0) ShowPage(MainStartPageNumber(0));
  doMainFormResize();
  MainSchedulerActivate();
}

// The start cellar and the scheduler wait only for the window to be shown and
// the event loop to run. Waiting for the first activation instead left a
// window without a window manager (a kiosk, a remote display) closed and idle
// until the user clicked it.
void TMainForm::firstStart() {
  if (m_started || !Hub().MainStartupFinished || Hub().MainClosing || Hub().MainFormClosed) return;
  m_started = true;
  // The window is up and its event loop runs: messages may show from now on.
  Hub().MainRunningFlag = true;
  MainHourglassOn();
  MainSetStatus("Please wait...Opening the cellar");
  LogLine("Main Create - Open");
  MainOpenStartCellar(m_arguments);
  MainHourglassOff();
  showCountryName();
  UpdateCellarCaption();
  ShowPage(MainStartPageNumber(Hub().ActivePageNumber));
  startScheduler();
  MainSchedulerActivate();
}

// Creation ends with the start cellar open: the scheduler's start-up
// countdowns are armed and its timers run. The background load in the 4th
// working tick hides the start-up window and does the first-run work.
void TMainForm::startScheduler() {
  MainSchedulerArm();
  MainUpdateReopenMenu("");
  MainStartTimers(this);
  // The start's quick ticks follow each other with the event loop idle in
  // between; painting the window there only to paint it again at the first
  // listing slows the start. The window, painted once when shown, stands as it
  // is until the quick ticks end or are held up (a message, a hold, the close).
  if (MainStartupTicking()) {
    m_startPaintHeld = true;
    setUpdatesEnabled(false);
  }
}

void TMainForm::EndStartPaintHold() {
  if (!m_startPaintHeld) return;
  m_startPaintHeld = false;
  setUpdatesEnabled(true);
}

void TMainForm::MainSetPageOrder() { ShowPage(MainStartPageNumber(Hub().ActivePageNumber)); }

void TMainForm::showEvent(QShowEvent *e) {
  QMainWindow::showEvent(e);
  if (!m_shown) {
    m_shown = true;
    UtilSetMainFormWindow(windowHandle());
    MainBgndResize();
    MainRestoreSplitters(*this);
    QTimer::singleShot(0, this, [this] { firstStart(); });
  }
  LogLine("FormResize ->");
  doMainFormResize();
  LogLine("FormResize <-");
}

void TMainForm::resizeEvent(QResizeEvent *e) {
  QMainWindow::resizeEvent(e);
  if (!m_shown) return;
  LogLine("FormResize ->");
  doMainFormResize();
  LogLine("FormResize <-");
}

void TMainForm::doMainFormResize() {
  THub &hub = Hub();
  if (hub.MainFormExists && hub.CountdownResize != 1) hub.CountdownResize = kResizeTicks;
}

// ---- Pages ----

void TMainForm::ShowPage(int page) {
  if (page < 0 || page >= WinePages->count()) page = 0;
  WinePages->setCurrentIndex(page);
  MainSetActivePage(page);
}

void TMainForm::UpdateCellarCaption() { WinePages->setTabText(1, q(MainCellarTabCaption())); }

void TMainForm::ClearAddWinePage() {
  clearFields(PanelAddWineDetails);
  StringGridAddWineWines->setRowCount(0);
  BgndClearAddWineShownFlags();
  Hub().AddWinePageState = 0;
}

void TMainForm::ResetCellarPage() {
  if (!CellarPageCleared("ResetCellarPage")) return;
  clearFields(PanelCellarDetails);
  UpdateCellarCaption();
  MainRequestDisplay();
}

void TMainForm::UpdateButtons() { MainLayoutCoolBar(); }

void TMainForm::SetReopenCaptions(const std::vector<std::string> &captions) {
  for (int i = 0; i <= 9; ++i) {
    QAction *item = m_actions.value(QString("ReopenMenu%1").arg(i));
    const bool used = i < static_cast<int>(captions.size());
    item->setVisible(used);
    if (used) item->setText(q(captions[i]));
  }
}

// ---- Layout ----

void TMainForm::MainRestoreWindowPosition() {
  MainBlockScope screen(Hub().MainBusyScreen);
  const TIniGlobals &ini = Ini();
  const TMainBounds saved{ini.IniFormLeft, ini.IniFormTop, ini.IniFormWidth, ini.IniFormHeight,
                          ini.IniFormState == 1};
  QScreen *screenNow = QGuiApplication::screenAt(QPoint(saved.Left, saved.Top));
  const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
  TMainBounds bounds;
  if (!MainComputeRestore(saved, work.width(), work.height(),
                          static_cast<int>(QGuiApplication::screens().size()), screenNow != nullptr,
                          bounds)) {
    bounds = MainFirstRunBounds(work.width(), work.height());
    setGeometry(work.x() + bounds.Left, work.y() + bounds.Top, bounds.Width, bounds.Height);
    return;
  }
  setGeometry(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
  if (bounds.Maximized) setWindowState(windowState() | Qt::WindowMaximized);
  LogLine("Screen Top:" + std::to_string(saved.Top) + " Left:" + std::to_string(saved.Left) +
          " Width:" + std::to_string(saved.Width) + "(" + std::to_string(width()) + ")" +
          " Height:" + std::to_string(saved.Height) + "(" + std::to_string(height()) + ")");
}

void TMainForm::MainLayoutDetailPanels() {
  // Each page's label image takes its size from its own panel: the page not
  // shown is laid out apart, and its size said nothing of the page shown
  // (the Cellar page's picture was a strip a few pixels wide).
  for (QWidget *panel : {PanelCellarDetails, PanelAddWineDetails}) {
    const bool cellar = panel == PanelCellarDetails;
    const TMainDetailLayout layout = MainComputeDetailLayout(
        width(), panel->width(), panel->height(),
        panel->findChild<QWidget *>(cellar ? "sFieldCellarWinery" : "sAddWineWinery")->y(),
        panel->findChild<QWidget *>(cellar ? "CellarNotesPages" : "AddWineNotesPages")->x(),
        panel->findChild<QWidget *>(cellar ? "sFieldCellarSearch" : "sFieldAddWineSearch")->x());
    (cellar ? ThumbCellar() : ThumbAddWine()).IsImageEnable = layout.LabelImagesEnabled;
    if (!cellar) {
      m_labelImagesEnabled = layout.LabelImagesEnabled;
      m_notesWidth = layout.NotesWidth;
    }
    // The label image is as wide as the rules say; its height is the panel's.
    auto *notes = panel->findChild<QTabWidget *>(cellar ? "CellarNotesPages" : "AddWineNotesPages");
    const int wanted = shareDetailPanel(panel, notes, std::max(layout.ThumbWidth, 1));
    if (auto *image =
            panel->findChild<QWidget *>(cellar ? "CellarLabelImage" : "AddWineLabelImage")) {
      image->setFixedWidth(wanted);
      image->setEnabled(layout.LabelImagesEnabled);
    }
  }
}

void TMainForm::MainLayoutCoolBar() {
  const bool open = MainCellarTabCaption() != kCellarClosedCaption;
  for (const char *name : {"ButtonSearchCellar", "ButtonSearchCellarAll"})
    if (auto *b = findChild<QWidget *>(name)) b->setEnabled(open);
}

void TMainForm::MainBgndResize() {
  const bool maximized = isMaximized();
  const QString screenName = screen() != nullptr ? screen()->name() : QString();
  const bool changed = width() != m_lastWidth ||
                       (height() != m_lastHeight && height() >= kMinimumRelayoutHeight) ||
                       maximized != m_lastMaximized;
  const bool stillMaximized = maximized && m_lastMaximized;
  if (m_inResize) return;
  if (!(screenName != m_lastScreen || (changed && !stillMaximized))) return;
  m_lastWidth = width();
  m_lastHeight = height();
  m_lastMaximized = maximized;
  m_lastScreen = screenName;
  m_inResize = true;
  MainBlockScope layoutCounter(Hub().MainBusyLayout);
  LogLine("> MainBgndResize");
  const QRect work = screen() != nullptr ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
  const TMainBounds now{x(), y(), width(), height(), maximized};
  const TMainBounds b = MainComputeResize(now, work.width(), work.height(),
                                          static_cast<int>(QGuiApplication::screens().size()));
  LogLine("Form Width, Height =" + std::to_string(b.Width) + "," + std::to_string(b.Height));
  if (b.Maximized && !maximized) {
    setWindowState(windowState() | Qt::WindowMaximized);
  } else if (!maximized) {
    if (b.Left != now.Left || b.Top != now.Top) move(b.Left, b.Top);
    if (b.Width != now.Width || b.Height != now.Height) resize(b.Width, b.Height);
  }
  MainLayoutCoolBar();
  for (QWidget *panel : {PanelCellarDetails, PanelAddWineDetails})
    if (panel->height() > height() - 200) panel->setMaximumHeight(std::max(height() - 200, 0));
  MainLayoutDetailPanels();
  // The label pictures are fitted again to the panels' new sizes, and an
  // empty slot takes the logo of the new width.
  ThumbCellar().Resize();
  ThumbAddWine().Resize();
  Hub().CountdownResize = 0;
  update();
  MainUpdateButtons();
  m_lastWidth = width();
  m_lastHeight = height();
  LogLine("< MainBgndResize");
  m_inResize = false;
}

// ---- Dropped files ----

void TMainForm::dragEnterEvent(QDragEnterEvent *e) {
  if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent *e) {
  MainDropFiles(e->mimeData()->urls());
  e->acceptProposedAction();
}

void TMainForm::MainDropFiles(const QList<QUrl> &urls) {
  raise();
  activateWindow();
  std::vector<std::string> files;
  for (const QUrl &url : urls)
    if (url.isLocalFile()) files.push_back(QStringToAnsi(url.toLocalFile()));
  const int page = Ini().IniPage;
  const std::string file = MainDroppedImage(files, page);
  if (file.empty()) return;
  if (page == 1) MainDropImageOnCellarWine(file);
  if (page == 2) MainDropImageOnAddWine(file);
}

// ---- Close ----

void TMainForm::closeEvent(QCloseEvent *e) {
  if (Hub().MainFormClosed) {
    e->accept();
    return;
  }
  LogEvent(this, "FormCloseQuery");
  // The close saves what the page shows: the box in use is finished first,
  // and one that refuses what it holds keeps the window open.
  if (!FinishFieldInUse(this) || !DoMainFormCloseQuery()) {
    e->ignore();
    return;
  }
  LogEvent(this, "Close");
  MainSchedulerStop();
  e->accept();
}
