#pragma once
// The wine pages of the main window: the Search page, the Cellar and Add Wine
// pages with their detail panels, option slots, notes pages and grids, and the
// two browser tabs. Each control carries its name in the event table; the
// field binding that fills them builds on these names.

#include <functional>
#include <string>

class TMainForm;
class QLineEdit;
class QObject;
class QString;
class QTabWidget;
class QValidator;

// Number of option slots on each of the Cellar and Add Wine pages.
inline constexpr int kMainOptionSlots = 12;

// Builds the five tabs of WinePages and binds their controls' events.
void MainBuildPages(TMainForm &form, QTabWidget &pages);
// The validator of the number box of that name (its name's end tells the
// kind: years, merits, alcohol, values, quantities; "Price" a sum of money),
// owned by parent. A letter typed there is refused at once.
QValidator *MainNumberValidator(QObject *parent, const QString &box);
// A number box says what its validator refused: the typed key or pasted text,
// the box's caption (asked when it is said) and what the box takes.
void MainSayRefusedTyping(QLineEdit *edit, const QString &box,
                          std::function<std::string()> caption);
