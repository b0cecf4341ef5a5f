#pragma once
// The main window's event table: which handler each control raises, what the
// handler logs and which command it runs.

#include <string>
#include <string_view>
#include <vector>

using TMainCommand = void (*)();

struct TMainHandler {
  const char *Name;
  TMainCommand Command;  // nullptr: the handler only logs (or raises another)
  const char *Raises;    // a handler raised with the same sender after the log line
  const char *OwnText;   // logged in place of the event line; "": logs nothing
};

// A menu item, popup item or tool button; Caption "-" is a separator, and a
// Handler starting "@" names a submenu. Key is a menu item's shortcut and a
// tool button's hint.
struct TMainItemDef {
  std::string Name;
  std::string Caption;
  std::string Key;
  std::string Handler;
};

struct TMainMenuDef {
  std::string Name;
  std::string Caption;
  std::vector<TMainItemDef> Items;
};

const std::vector<TMainHandler> &MainHandlers();
// True for a command that neither reads nor changes what the wine pages
// show (a view of a page, help, the lists' fonts and columns, the
// reminders): it leaves the box in use as it stands. Every other command of
// a menu, the tool bar or a button finishes that box first.
bool MainCommandLeavesPages(std::string_view handler);
const std::vector<TMainMenuDef> &MainMenuDefs();
const std::vector<TMainItemDef> &MainCellarPopupDefs();
const std::vector<TMainItemDef> &MainAddwinePopupDefs();
const std::vector<TMainItemDef> &MainRichEditPopupDefs();
const std::vector<TMainItemDef> &MainToolButtonDefs();
