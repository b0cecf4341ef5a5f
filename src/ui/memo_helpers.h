#pragma once
// The texts of memos and rich edits, and the web links and e-mail addresses
// in the notes boxes: underlined, and acted on when clicked.

#include <string>
#include <string_view>

class QTextEdit;
class QWidget;

// The text of a plain memo or a rich edit; any other control is left alone.
void MemoSetText(QWidget *control, std::string_view text);
// False, leaving text unchanged, for any other control.
bool MemoGetText(const QWidget *control, std::string &text);
// True when the user changed the memo's text since the program last wrote it.
bool MemoTyped(const QWidget *control);
void MemoClear(QTextEdit *edit);
// Loads a stored note (entities, "/n" line breaks) and underlines its links;
// the memo then holds the program's text, not typed text.
void MemoLoadWithLinks(std::string_view stored, QTextEdit *edit);
// MemoLoadWithLinks for a record's note, shown from its one-line form; the memo
// stands for the note itself (MemoLoadedNote) until its text changes.
void MemoLoadNote(std::string_view shown, const std::string &note, QTextEdit *edit);
// The note that MemoLoadNote showed, while the memo still shows that text;
// false once the user or the program changed it.
bool MemoLoadedNote(const QTextEdit *edit, std::string &note);
// The memo's text as the user left it; the empty line that MemoLoadNote
// showed after the note is no part of it while it still ends the text.
std::string MemoEditedNote(const QTextEdit *edit);
void MemoUnderlineLinks(QTextEdit *edit);
// Underlines the link holding prefix at or after the 0-based start; the link,
// blank when none.
std::string MemoUnderlineLinkAt(int start, std::string_view prefix, QTextEdit *edit);
std::string MemoFirstLink(const QTextEdit *edit);
std::string MemoFirstEmail(const QTextEdit *edit);
// An e-mail address at the caret starts an e-mail to it; a web link opens.
void MemoClickLink(QTextEdit *edit);
