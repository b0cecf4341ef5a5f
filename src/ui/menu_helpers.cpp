/*
 * Finds menu actions by caption and switches them on or off. The top-level caption is sought among
 * the menu bar's actions, then the item's caption among the direct entries of the menu that action
 * opens. A miss at either step comes back as nullptr or false.
 */
#include "ui/menu_helpers.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "platform/ansi_text.h"

namespace {

bool captionMatches(const QAction *action, std::string_view caption) {
  QString text = action->text();
  text.remove(QLatin1Char('&'));
  // Just the action's text is stripped: a sought caption that holds "&" matches nothing.
  return AnsiSameText(QStringToAnsi(text), caption);
}

QAction *findAmong(const QList<QAction *> &actions, std::string_view caption) {
  for (QAction *action : actions)
    if (!action->isSeparator() && captionMatches(action, caption)) return action;
  return nullptr;
}

}  // namespace

QAction *MenuFindItem(const QMenu *parent, std::string_view caption) {
  return parent == nullptr ? nullptr : findAmong(parent->actions(), caption);
}

QAction *MenuFindTopItem(const QMenuBar *mainMenu, std::string_view topCaption,
                         std::string_view itemCaption) {
  if (mainMenu == nullptr) return nullptr;
  const QAction *top = findAmong(mainMenu->actions(), topCaption);
  // An action that opens no menu has a null menu(), which MenuFindItem answers with nullptr.
  return top == nullptr ? nullptr : MenuFindItem(top->menu(), itemCaption);
}

bool MenuSetItemEnabled(const QMenuBar *mainMenu, std::string_view topCaption,
                        std::string_view itemCaption, int mode) {
  QAction *item = MenuFindTopItem(mainMenu, topCaption, itemCaption);
  if (item == nullptr) return false;
  // Read before the change, so false means disabled until now, or not found.
  const bool wasEnabled = item->isEnabled();
  if (mode == 1) item->setEnabled(true);
  if (mode == 2) item->setEnabled(false);
  return wasEnabled;
}

bool MenuSetItemEnabled(QMainWindow *window, std::string_view topCaption,
                        std::string_view itemCaption, int mode) {
  // menuBar() would make a bar for a window without one; only an existing one counts.
  if (window == nullptr) return false;
  return MenuSetItemEnabled(qobject_cast<const QMenuBar *>(window->menuWidget()), topCaption,
                            itemCaption, mode);
}
