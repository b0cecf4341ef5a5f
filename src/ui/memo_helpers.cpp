#include "ui/memo_helpers.h"

#include <QByteArray>
#include <QPlainTextEdit>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVariant>
#include <string>

#include "core/text/hub.h"
#include "core/text/link_words.h"
#include "core/text/system_utils.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"

namespace {

// What MemoLoadNote leaves on the memo: the note, and the text shown for it.
constexpr const char *kLoadedNote = "vintrovaLoadedNote";
constexpr const char *kLoadedText = "vintrovaLoadedText";

std::string textOf(const QTextEdit *edit) { return QStringToAnsi(edit->toPlainText()); }

void underline(QTextEdit *edit, size_t start, size_t length) {
  QTextCursor cursor(edit->document());
  cursor.setPosition(static_cast<int>(start));
  cursor.setPosition(static_cast<int>(start + length), QTextCursor::KeepAnchor);
  QTextCharFormat format;
  format.setFontUnderline(true);
  cursor.mergeCharFormat(format);
}

// A shown line is what the first-found routines look at, one at a time.
std::string firstByLine(const QTextEdit *edit, std::string (*find)(std::string_view)) {
  const std::string text = textOf(edit);
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string found = find(std::string_view(text).substr(start, end - start));
    if (!found.empty()) return found;
    start = end + 1;
  }
  return {};
}

}  // namespace

void MemoSetText(QWidget *control, std::string_view text) {
  if (auto *rich = qobject_cast<QTextEdit *>(control))
    rich->setPlainText(AnsiToQString(text));
  else if (auto *plain = qobject_cast<QPlainTextEdit *>(control))
    plain->setPlainText(AnsiToQString(text));
}

bool MemoGetText(const QWidget *control, std::string &text) {
  if (const auto *rich = qobject_cast<const QTextEdit *>(control)) {
    text = textOf(rich);
    return true;
  }
  if (const auto *plain = qobject_cast<const QPlainTextEdit *>(control)) {
    text = QStringToAnsi(plain->toPlainText());
    return true;
  }
  return false;
}

bool MemoTyped(const QWidget *control) {
  if (const auto *rich = qobject_cast<const QTextEdit *>(control))
    return rich->document()->isModified();
  if (const auto *plain = qobject_cast<const QPlainTextEdit *>(control))
    return plain->document()->isModified();
  return false;
}

void MemoClear(QTextEdit *edit) {
  if (edit != nullptr) edit->clear();
}

void MemoLoadWithLinks(std::string_view stored, QTextEdit *edit) {
  if (edit == nullptr) return;
  MainBlockScope screen(Hub().MainBusyScreen);
  edit->clear();
  // The box keeps line feeds alone; a carriage return would show as a character.
  edit->setPlainText(AnsiToQString(StrReplace(MemoLinkText(stored), "\r\n", "\n")));
  MemoUnderlineLinks(edit);
  // Underlining is an edit of the document, but not the user's.
  edit->document()->setModified(false);
  edit->setProperty(kLoadedNote, QVariant());
  edit->setProperty(kLoadedText, QVariant());
}

// The shown text is not the note: MemoLinkText adds an empty line after it,
// and the one-line form it comes from shows quotes as apostrophes. Read back
// as the note, a wine shown and written again would gain those changes.
void MemoLoadNote(std::string_view shown, const std::string &note, QTextEdit *edit) {
  if (edit == nullptr) return;
  MemoLoadWithLinks(shown, edit);
  edit->setProperty(kLoadedNote, QByteArray(note.data(), static_cast<qsizetype>(note.size())));
  edit->setProperty(kLoadedText, edit->toPlainText());
}

bool MemoLoadedNote(const QTextEdit *edit, std::string &note) {
  if (edit == nullptr) return false;
  const QVariant shown = edit->property(kLoadedText);
  if (!shown.isValid() || shown.toString() != edit->toPlainText()) return false;
  const QByteArray bytes = edit->property(kLoadedNote).toByteArray();
  note.assign(bytes.constData(), static_cast<size_t>(bytes.size()));
  return true;
}

// The display shows a note that holds no empty line with one after it; a
// note that ends in an empty line of its own is shown as it is.
std::string MemoEditedNote(const QTextEdit *edit) {
  if (edit == nullptr) return {};
  constexpr char kEmptyLine[] = "\n\n";
  QString text = edit->toPlainText();
  QByteArray note = edit->property(kLoadedNote).toByteArray();
  note.removeIf([](char c) { return c == '\r'; });
  if (edit->property(kLoadedText).toString().endsWith(kEmptyLine) && !note.endsWith(kEmptyLine) &&
      text.endsWith(kEmptyLine))
    text.chop(static_cast<qsizetype>(std::char_traits<char>::length(kEmptyLine)));
  return QStringToAnsi(text);
}

void MemoUnderlineLinks(QTextEdit *edit) {
  if (edit == nullptr) return;
  MainBlockScope screen(Hub().MainBusyScreen);
  for (const TLinkSpan &span : MemoLinkSpans(textOf(edit)))
    underline(edit, span.Start, span.Length);
}

std::string MemoUnderlineLinkAt(int start, std::string_view prefix, QTextEdit *edit) {
  if (edit == nullptr) return {};
  const std::string text = textOf(edit);
  const size_t at = AnsiFindText(text, prefix, static_cast<size_t>(std::max(start, 0)));
  if (at == std::string::npos) return {};
  size_t wordStart = at;
  while (wordStart > 0 && text[wordStart - 1] != ' ' && text[wordStart - 1] != '\r' &&
         text[wordStart - 1] != '\n')
    --wordStart;
  const std::string link = MainFindLink(prefix, std::string_view(text).substr(wordStart));
  if (link.size() > 3) underline(edit, wordStart, link.size());
  return link;
}

std::string MemoFirstLink(const QTextEdit *edit) {
  return edit == nullptr ? std::string() : firstByLine(edit, MainFirstLink);
}

std::string MemoFirstEmail(const QTextEdit *edit) {
  return edit == nullptr ? std::string() : firstByLine(edit, MainFirstEmail);
}

void MemoClickLink(QTextEdit *edit) {
  if (edit == nullptr) return;
  MainBlockScope command(Hub().MainBusyCommand);
  const std::string word = MainWordAt(textOf(edit), edit->textCursor().position() + 1);
  if (!MainFirstEmail(word).empty())
    SendEmail(word, "", "", "");
  else if (!MainFirstLink(word).empty())
    UtilOpenUrl(MainOfferedLink(word));
}
