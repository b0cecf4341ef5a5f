#pragma once
// The number boxes of the windows: the characters each keeps, and the
// refusal of a key or a paste it does not take (a paste whole, never the part
// that fits), said at once with the box's caption and what the box takes,
// rather than dropped without a word when the box is read.

#include <functional>
#include <string>

class QLineEdit;
class QObject;
class QString;
class QValidator;

// The validator of the wine pages' number box of that name (its name's end
// tells the kind: years, merits, alcohol, values, quantities; "Price" a sum
// of money), owned by parent.
QValidator *MainNumberValidator(QObject *parent, const QString &box);
// A page's number box says what its validator refused: the typed key or
// pasted text, the box's caption (asked when it is said) and what the box
// takes.
void MainSayRefusedTyping(QLineEdit *edit, const QString &box,
                          std::function<std::string()> caption);

// The numbers the settings' boxes take.
enum class TNumberKind {
  Whole,   // a whole number of 0 or more
  Percent  // a rate such as 2.5 or -5, one decimal place
};
// Makes the edit (a drop-down's edit too) a box of that kind, which refuses
// and says any other key.
void MainMakeNumberBox(QLineEdit *edit, TNumberKind kind, const std::string &caption);
