#pragma once
// The main window: the menus, the tool bar, the wine pages and the status bar,
// every user action logged and dispatched through the event table, the start
// cellar opened once the window is first shown, the layout kept between runs, dropped
// label images, and the close query with its close sequence.

#include <QHash>
#include <QIcon>
#include <QMainWindow>
#include <QStyle>
#include <string>
#include <string_view>
#include <vector>

#include "ui/field_input.h"

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QTabWidget;
class TGridViewWidget;
class QTextEdit;
class QMouseEvent;
class QComboBox;
struct TMainItemDef;

class TMainForm : public QMainWindow {
 public:
  // arguments: the program's command-line arguments after its own name.
  explicit TMainForm(std::vector<std::string> arguments = {}, QWidget *parent = nullptr);
  ~TMainForm() override;

  // Runs the handler as the control sender raised it: logs it as the event
  // table says, then runs its command (sender nullptr: "NoSender").
  void RaiseHandler(QObject *sender, const char *handler);
  // A command of a menu, the tool bar, a shortcut or a button: it acts on
  // what the page shows, so the box that holds the keyboard is finished first
  // (FinishFieldInUse), unless the command leaves the pages alone
  // (MainCommandLeavesPages); a box that refuses what it holds stops it.
  void RaiseCommand(QObject *sender, const char *handler);

  // The full relayout (MainBgndResize) and the detail-panel layout.
  void MainBgndResize();
  void MainLayoutDetailPanels();
  void MainLayoutCoolBar();
  void MainRestoreWindowPosition();
  // Takes the last of the dropped local files as a label image.
  void MainDropFiles(const QList<QUrl> &urls);
  // The Cellar tab's caption from the open cellar.
  void UpdateCellarCaption();
  // Shows the tab of a page number through the page-change logic.
  void ShowPage(int page);
  // Shows the start page's tab ("Start Page") through the page-change logic.
  void MainSetPageOrder();
  void ClearAddWinePage();
  void ResetCellarPage();
  void UpdateButtons();
  void SetReopenCaptions(const std::vector<std::string> &captions);

  // Controls by their names in the event table.
  QAction *Action(const QString &name) const { return m_actions.value(name); }
  QMenu *Menu(const QString &name) const { return m_menus.value(name); }
  QTabWidget *WinePages = nullptr;
  QLabel *StatusText = nullptr;
  QLabel *ProgressPanel = nullptr;
  QProgressBar *ProgressBar = nullptr;
  TGridViewWidget *StringGridCellarWines = nullptr;
  TGridViewWidget *StringGridAddWineWines = nullptr;
  QComboBox *SearchWWWCombo = nullptr;
  QWidget *PanelCellarDetails = nullptr;
  QWidget *PanelAddWineDetails = nullptr;

  // True once the start cellar was opened and the scheduler started: just
  // after the window was first shown, or at its first activation if sooner.
  bool FirstStartDone() const { return m_started; }
  // The window paints again after the start-up's quick ticks held it back.
  void EndStartPaintHold();
  // What the last relayout decided (tests).
  bool LabelImagesEnabled() const { return m_labelImagesEnabled; }
  int NotesPagesWidth() const { return m_notesWidth; }

  // Page construction (main_pages.cpp) binds its controls with these.
  void BindClick(QObject *control, const char *handler);
  void BindMouseDown(QWidget *control, const char *handler);
  void BindKeys(QWidget *control);
  void BindKeyPress(QWidget *control, const char *handler);
  void BindKeyUp(QWidget *control, const char *handler);
  void BindExit(QWidget *control, const char *handler);
  // A memo whose clicks open links and whose right click opens the rich-edit popup.
  void BindRichEdit(QTextEdit *memo);
  // The key of the last key press a bound control saw (Qt::Key).
  int LastKey = 0;
  // The memo the rich-edit popup was last opened on.
  QTextEdit *RichEditTarget() const { return m_richEditTarget; }

 protected:
  bool event(QEvent *e) override;
  void closeEvent(QCloseEvent *e) override;
  void resizeEvent(QResizeEvent *e) override;
  void showEvent(QShowEvent *e) override;
  void dragEnterEvent(QDragEnterEvent *e) override;
  void dropEvent(QDropEvent *e) override;
  void wheelEvent(QWheelEvent *e) override;
  bool eventFilter(QObject *watched, QEvent *e) override;

 private:
  struct TBinding {
    const char *MouseDown = nullptr;
    const char *KeyPress = nullptr;
    const char *KeyUp = nullptr;
    bool KeyRestart = false;
  };

  void buildMenus();
  // The tool buttons' rows ("MainCoolBar").
  QWidget *buildToolBar();
  void buildStatusBar();
  QAction *makeAction(QObject *parent, const QString &name, const QString &caption,
                      const QString &key, const std::string &handler);
  void fillMenu(QMenu *menu, const std::vector<TMainItemDef> &items);
  void doMainFormCreate();
  void doMainFormActivate();
  void firstStart();
  void doMainFormResize();
  void startScheduler();
  void fillSearchEngines();
  void loadProgramIcon();
  void selectSavedNotesTabs();
  void showCountryName();
  void richEditMouseDown(QTextEdit *memo, const QMouseEvent &mouse);

  std::vector<std::string> m_arguments;
  QHash<QString, QAction *> m_actions;
  QHash<QString, QMenu *> m_menus;
  QHash<QObject *, TBinding> m_bindings;
  QHash<QObject *, TKeysDown> m_keysDown;     // the grids' and the key-up controls
  QHash<QObject *, QTextEdit *> m_richEdits;  // by their viewports
  QTextEdit *m_richEditTarget = nullptr;
  bool m_started = false;
  bool m_shown = false;
  bool m_startPaintHeld = false;  // no painting while the start's quick ticks run
  bool m_labelImagesEnabled = true;
  int m_notesWidth = 0;
  // What the last relayout saw.
  int m_lastWidth = -1;
  int m_lastHeight = -1;
  bool m_lastMaximized = false;
  QString m_lastScreen;
  bool m_inResize = false;
};

// The icon of a tool button: the desktop theme's, else the style's own.
QIcon MainToolIcon(std::string_view action);
QIcon ThemeIcon(const char *theme, QStyle::StandardPixmap fallback);

// The one main window of the run, or nullptr before it exists.
TMainForm *MainForm();
// Installs what the hub and the commands reach of the main window.
void MainInstallWindowHooks();
