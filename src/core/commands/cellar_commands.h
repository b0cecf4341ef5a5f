#pragma once
// The commands of the main window's "Cellar" menu and tool bar: new cellar,
// open, reopen, web cellar, save as (local or web), save, close, delete and
// recalculate wine values. Each takes the user-command counter, refuses while
// the sample cellar is being created, asks about unsaved page input, checks the
// names the user picked, and then calls the storage routines.
//
// The file dialogs go through core/commands/file_dialog.h. The window pieces the
// commands touch (tool bar layout, page focus, page switch, caption, Add Wine
// grid pause, Reopen menu) are reached through the hooks below; an uninstalled
// hook does nothing. User-interface thread only.

#include <functional>
#include <string>
#include <vector>

// The dialog filter of every cellar command.
inline constexpr const char *kCellarDialogFilter = "Cellar (*.clr)|*.clr";
// Entries kept in the recent-cellars list behind the Reopen menu.
inline constexpr int kRecentCellarsMax = 9;
// The Cellar page's tab index.
inline constexpr int kCellarPageIndex = 1;

struct TCellarCommandHooks {
  std::function<void()> MainLayoutCoolBar;
  std::function<void()> MainFocusPageField;
  std::function<void(int index)> MainShowPageIndex;
  // Brings the Cellar page to the front (MainShowPage of the Cellar tab).
  std::function<void()> MainShowCellarPage;
  // Sets the Cellar page caption from the open cellar (CellarCaption).
  std::function<void()> CellarCaption;
  // Pauses (true) or resumes the Add Wine grid's deferred display.
  std::function<void(bool pause)> AddWineGridDisplayPause;
  // The Reopen menu shows these entries ("&0 " ... "&8 " + entry).
  std::function<void(const std::vector<std::string> &captions)> ReopenMenuChanged;
};
TCellarCommandHooks &CellarCommandHooks();
void ResetCellarCommandHooks();

// ---- Opening ----

// Opens the path as the user's cellar (checks, close, open, backup, pages).
void MainUserOpenCellar(const std::string &path);
// Reopen entry N: item N of the recent-cellars list.
void MainReopenCellar(const std::string &path);
void DoMainReopenMenuClick(int n);
void DoMainReopenMenu0Click();
void DoMainReopenMenu1Click();
void DoMainReopenMenu2Click();
void DoMainReopenMenu3Click();
void DoMainReopenMenu4Click();
void DoMainReopenMenu5Click();
void DoMainReopenMenu6Click();
void DoMainReopenMenu7Click();
void DoMainReopenMenu8Click();
void DoMainReopenMenu9Click();
// The Open command (DoMainFileOpen runs DoMainOpenCellar): the open dialog,
// the checks of the choice, then MainUserOpenCellar.
void DoMainFileOpen();
void DoMainOpenCellar();
// The web-cellar dialog; answers "CANCEL" when it did not run or no account is set.
std::string MainOpenWebCellar(bool takeCounter);
void DoMainOpenWebCellar1Click();
// Opens a web cellar named in the web-cellar dialog.
void MainUserOpenWebCellar(const std::string &name);

// ---- New, save, close, delete ----

void CellarCreate();
// Save As; withWebLogin: a web cellar when the account logs in.
void DoMainFileSaveAs(bool withWebLogin);
// Writes the open cellar under the name as the kind ("www." or blank) and
// makes it the open cellar. Answers blank when saved, "CANCEL" when the name
// was refused (the user has been told), else the error text to show.
std::string MainSaveCellarAs(const std::string &name, const std::string &kind);
void DoMainSaveCellar1Click();
void MainCloseCellar();
void DoMainCloseCellar1Click();
void DoMainDeleteCellarItemClick();
void DoMainRecalculateWineValue();

// ---- Recent cellars ----

// Moves the path to the top of the recent-cellars list, keeping at most nine,
// and sets the Reopen menu's entries; nothing before the main window exists.
void MainUpdateReopenMenu(const std::string &path);
// The Reopen captions of the current list: "&0 " + entry ...
std::vector<std::string> MainReopenCaptions();

// True when the file name part names a log, a backup or a CSV file, which
// cannot be opened as a cellar.
bool CellarIsLogOrBackupName(const std::string &path);
