#pragma once
// Finding an item of the main window's menu bar by its captions, as the user
// reads them: without the "&" of the shortcut letter and ignoring case.

#include <string_view>

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;

// The first direct sub-item of the menu whose caption matches; nullptr when none.
QAction *MenuFindItem(const QMenu *parent, std::string_view caption);
// The item under the top-level menu of that caption; nullptr when either is missing.
QAction *MenuFindTopItem(const QMenuBar *mainMenu, std::string_view topCaption,
                         std::string_view itemCaption);
// Answers whether the item was enabled; mode 1 enables it, 2 disables it, any
// other mode leaves it. False when there is no menu bar or no such item.
bool MenuSetItemEnabled(const QMenuBar *mainMenu, std::string_view topCaption,
                        std::string_view itemCaption, int mode);
// The same on the window's menu bar.
bool MenuSetItemEnabled(QMainWindow *window, std::string_view topCaption,
                        std::string_view itemCaption, int mode);
