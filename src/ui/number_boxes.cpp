#include "ui/number_boxes.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <utility>

#include "core/commands/page_field_rules.h"
#include "core/text/message_boxes.h"
#include "platform/ansi_text.h"

// The characters a number box must keep: years, merits, alcohol, values and
// sums of money. A letter typed there is refused at once rather than dropped
// on reading.
QValidator *MainNumberValidator(QObject *parent, const QString &box) {
  QString pattern = R"(\d{0,4})";
  if (box.endsWith("VR") || box.endsWith("Merit")) pattern = R"(\d{0,3})";
  if (box.endsWith("Alc")) pattern = R"(\d{0,3}([.,]\d{0,2})?)";
  if (box.endsWith("Value")) pattern = R"(\$?\d{0,7}([.,]\d{0,2})?\*?|n/a|n/|n)";
  if (box.endsWith("Price")) pattern = R"(\$?\d{0,7}([.,]\d{0,2})?)";
  if (box.endsWith("Bottles") || box.endsWith("Cases") || box.endsWith("Total"))
    pattern = R"(\d{0,4})";
  return new QRegularExpressionValidator(QRegularExpression(pattern), parent);
}

namespace {

// What a number box takes, in the words of its refusal; the kinds are those
// of MainNumberValidator.
std::string numberBoxTakes(const QString &box) {
  if (box.endsWith("VR") || box.endsWith("Merit")) return "a whole number";
  if (box.endsWith("Alc")) return "a number such as 12.5";
  if (box.endsWith("Value") || box.endsWith("Price")) return "a sum of 0 or more";
  if (box.endsWith("Bottles") || box.endsWith("Cases") || box.endsWith("Total"))
    return "a whole number of 0 or more";
  return "a year";
}

// The text of the last key pressed in a box (the validator's refusal does not
// say what it refused), and whether the box's refusal waits to be said.
class TTypedKeys : public QObject {
 public:
  explicit TTypedKeys(QLineEdit *edit) : QObject(edit) { edit->installEventFilter(this); }
  QString Last;
  bool Waiting = false;

 protected:
  bool eventFilter(QObject *watched, QEvent *e) override {
    if (e->type() == QEvent::KeyPress) Last = static_cast<QKeyEvent *>(e)->text();
    return QObject::eventFilter(watched, e);
  }
};

// The box says what its validator refused: the typed key or the pasted
// text, the box's caption (asked when it is said) and what the box takes.
void sayRefusedTyping(QLineEdit *edit, std::function<std::string()> caption,
                      const std::string &takes) {
  auto *keys = new TTypedKeys(edit);
  QObject::connect(edit, &QLineEdit::inputRejected, edit, [keys, caption, takes] {
    // Keys typed on while the refusal waits or is on the screen are refused
    // too, and said by it: one box for the lot, not a box for each.
    if (keys->Waiting) return;
    QString refused = keys->Last;
    // A paste (its key is a control character) refuses what it would insert.
    if (refused.isEmpty() || !refused.at(0).isPrint())
      refused = QGuiApplication::clipboard()->text();
    const std::string message = MainRefusedTypingMessage(caption(), QStringToAnsi(refused), takes);
    // Said once the key is done with: the box holds the refused text until
    // then, and the message's box, which takes the keyboard, would have the
    // box's leaving and every reading of the page find it there.
    keys->Waiting = true;
    QTimer::singleShot(0, keys, [keys, message] {
      const QPointer<TTypedKeys> alive(keys);
      ConfirmMessage(message);
      if (alive) alive->Waiting = false;
    });
  });
}

}  // namespace

void MainSayRefusedTyping(QLineEdit *edit, const QString &box,
                          std::function<std::string()> caption) {
  sayRefusedTyping(edit, std::move(caption), numberBoxTakes(box));
}

void MainMakeNumberBox(QLineEdit *edit, TNumberKind kind, const std::string &caption) {
  if (edit == nullptr) return;
  const bool whole = kind == TNumberKind::Whole;
  // The box's length is its own (setMaxLength); a rate keeps one decimal, in
  // the user's separator or a point.
  const QString pattern = whole ? R"(\d*)" : R"(-?\d*([.,]\d?)?)";
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
  sayRefusedTyping(
      edit, [caption] { return caption; },
      whole ? "a whole number of 0 or more" : "a rate such as 2.5 or -5");
}
