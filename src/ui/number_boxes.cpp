#include "ui/number_boxes.h"

#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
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

// A number box's refusals: the text of the last key pressed in it (the
// validator's refusal does not say what it refused), a paste that the box
// would take only in part, and whether the refusal waits to be said.
class TTypedKeys : public QObject {
 public:
  TTypedKeys(QLineEdit *edit, std::function<std::string()> caption, std::string takes)
      : QObject(edit), m_edit(edit), m_caption(std::move(caption)), m_takes(std::move(takes)) {
    edit->installEventFilter(this);
    // A drop-down takes the keys itself and hands them to its edit past any
    // filter of the edit's.
    if (auto *combo = qobject_cast<QComboBox *>(edit->parentWidget()))
      combo->installEventFilter(this);
  }

  // Says that the text was not taken, once the key is done with.
  void Refuse(const QString &refused) {
    // Keys typed on while the refusal waits or is on the screen are refused
    // too, and said by it: one box for the lot, not a box for each.
    if (m_waiting) return;
    const std::string message =
        MainRefusedTypingMessage(m_caption(), QStringToAnsi(refused), m_takes);
    // Said once the key is done with: the box holds the refused text until
    // then, and the message's box, which takes the keyboard, would have the
    // box's leaving and every reading of the page find it there.
    m_waiting = true;
    QTimer::singleShot(0, this, [this, message] {
      const QPointer<TTypedKeys> alive(this);
      ConfirmMessage(message);
      if (alive) alive->m_waiting = false;
    });
  }
  QString Last;

 protected:
  bool eventFilter(QObject *watched, QEvent *e) override {
    if (e->type() == QEvent::KeyPress) {
      auto *key = static_cast<QKeyEvent *>(e);
      Last = key->text();
      // The edit would cut a paste to the room left and keep the cut part
      // when that passes the check ("12ab" after "12" in a box of four made
      // "1212"): a paste is taken whole or not at all.
      if (key->matches(QKeySequence::Paste) && !pasteFits()) {
        Refuse(QGuiApplication::clipboard()->text());
        return true;
      }
    }
    return QObject::eventFilter(watched, e);
  }

 private:
  bool pasteFits() const {
    const QValidator *validator = m_edit->validator();
    if (validator == nullptr || m_edit->isReadOnly()) return true;
    // The box's text as the paste would leave it, over the selection.
    const QString pasted = QGuiApplication::clipboard()->text();
    QString text = m_edit->text();
    int at = m_edit->cursorPosition();
    if (m_edit->hasSelectedText()) {
      at = m_edit->selectionStart();
      text.remove(at, static_cast<int>(m_edit->selectedText().size()));
    }
    text.insert(at, pasted);
    at += static_cast<int>(pasted.size());
    return text.size() <= m_edit->maxLength() &&
           validator->validate(text, at) != QValidator::Invalid;
  }

  QLineEdit *m_edit;
  std::function<std::string()> m_caption;
  std::string m_takes;
  bool m_waiting = false;
};

// The box says what its validator refused: the typed key or the pasted
// text, the box's caption (asked when it is said) and what the box takes.
void sayRefusedTyping(QLineEdit *edit, std::function<std::string()> caption,
                      const std::string &takes) {
  auto *keys = new TTypedKeys(edit, std::move(caption), takes);
  QObject::connect(edit, &QLineEdit::inputRejected, keys, [keys] {
    QString refused = keys->Last;
    // No printable key (a paste from the box's menu) refuses what the paste
    // would insert.
    if (refused.isEmpty() || !refused.at(0).isPrint())
      refused = QGuiApplication::clipboard()->text();
    keys->Refuse(refused);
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
