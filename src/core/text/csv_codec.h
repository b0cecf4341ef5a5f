#pragma once
// The one codec for delimited lines: wine lines, per-bottle lists, filter
// criteria, rules, rack lines, settings lists and server replies, and the small
// string-list routines built on it. Free functions without state; any thread may
// call them as long as the list passed in is not shared.
//
// Text is Windows-1252 bytes. Item and field indexes count from 0, as in the
// lists; lengths count bytes. A "blank" here is any byte of code 1 to 32.
//
// Reading a field (after unquoting): "/n" in either case becomes CR LF, every
// "~" becomes a lone CR, then "&#" + digits + ";" becomes that character and a
// doubled backslash one backslash. Writing (with quoting on): line breaks
// become "/n", and whatever the reader would change ("/n" typed as text, "~",
// an "&" before "#", TAB and other control bytes, runs of backslashes, a
// leading blank, a ";" in a line the reader will cut at ";") is written as an
// "&#" entity or quoted. So any text a user types comes back from CsvJoin and
// CsvSplit as it was, its line ends as CR LF, also when the joined line is
// stored through StrEncode. Only a trailing empty item is not read back: a
// separator at the very end of a line adds no field.

#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/string_list.h"

// ---- Splitting and joining ----

// Clears the list and appends the decoded fields of the text in order. A
// separator at the very end adds no field; a TAB or line break between fields
// acts as one more separator.
void CsvSplitInto(char separator, std::string_view text, TStringList &list);
// CsvSplitInto with "," when the text holds a comma anywhere, else with ";".
void CsvSplit(std::string_view text, TStringList &list);
TStringList CsvSplit(std::string_view text);
// A field as it stands in the split text, for readers that look at a few
// fields of a long line without copying the others.
struct TCsvFieldView {
  std::string_view Raw;  // the bytes between its quotes, or of the unquoted field
  bool Doubled = false;  // a doubled quote stands in Raw
  bool Escaped = false;  // Raw holds an escape that reading undoes
  // The field reads as Raw exactly.
  bool Plain() const { return !Doubled && !Escaped; }
};
// The fields of the text as CsvSplit finds them, pointing into the text; only
// the first maxFields of them when the rest are not needed.
void CsvSplitViews(std::string_view text, std::vector<TCsvFieldView> &fields,
                   size_t maxFields = std::numeric_limits<size_t>::max());
// The same with the separator given: a line of a file whose lines are always
// comma separated splits at its commas only, however few it holds.
void CsvSplitViewsBy(char separator, std::string_view text, std::vector<TCsvFieldView> &fields,
                     size_t maxFields = std::numeric_limits<size_t>::max());
// The text the field reads as (what CsvSplit gives for it), into text.
void CsvFieldText(const TCsvFieldView &field, std::string &text);

// The field unchanged, or in double quotes with inner quotes doubled when it
// holds the separator or a double quote.
std::string CsvQuoteField(char separator, std::string_view field);
// One line: the items (quoted and escaped when quote is set) joined by the
// separator; with dropTrailingEmpty the line ends at the last non-empty item.
// Line breaks are written as "/n".
std::string CsvJoinList(char separator, const TStringList &list, bool quote,
                        bool dropTrailingEmpty);
// CsvJoinList with ",", quoting on, every item kept. The usual writer.
std::string CsvJoin(const TStringList &list);
// Appends the item as CsvJoin writes it in a line of more than one item.
void CsvAppendLineItem(std::string &out, std::string_view item);
// CsvJoinList with ",", quoting on, trailing empty items dropped.
std::string CsvJoinTrimmed(const TStringList &list);
// Every item followed by CR LF, without any escaping.
std::string StrListToLines(const TStringList &list);
// Every field of the text in double quotes, joined by ","; with a blank as the
// separator it turns typed words and "quoted phrases" into search terms.
std::string CsvQuoteAllFields(std::string_view text, char separator);

// ---- Items of a string list ----

// The item; empty when the index is out of range.
std::string StrListGet(int index, const TStringList &list);
// As StrListGet, with the blank placeholders "|_|" and "|_" read as one blank.
std::string StrListItem(int index, const TStringList &list);
// Pads the list with empty items up to index, then sets item index. A
// negative index, outside every list, leaves the list alone.
void StrListPut(std::string_view value, int index, TStringList &list);
// Items that StrListItem reads as non-empty (a placeholder counts).
int StrListCountNonEmpty(const TStringList &list);
// Deletes the items that StrListItem reads as empty, keeping the order.
void StrListDeleteEmpty(TStringList &list);

// ---- Fields of a delimited text (each splits the text with CsvSplit) ----

// Field index, decoded, placeholders read; empty when out of range.
std::string CsvItem(int index, std::string_view text);
// Sets field index (padding with empty fields); a negative index only
// re-joins. The answer is always a ","-separated line.
std::string CsvSetItem(std::string_view value, int index, std::string_view text);
// Deletes field index when it exists; the answer is always ","-separated.
std::string CsvDeleteItem(int index, std::string_view text);
// Index of the first field equal to value ignoring letter case, or -1.
int CsvIndexOf(std::string_view value, std::string_view text);
// The raw text before the first "," (else before the first ";"), neither
// unquoted nor decoded; the whole text when it has neither or is one byte long.
std::string CsvFirstItem(std::string_view text);
// Index of the first line whose first field equals the key line, or the key
// line's first field, ignoring ASCII case; -1 when none.
int CsvListIndexOfFirstField(std::string_view keyLine, const TStringList &lines);

// ---- Tidying ----

// Without any trailing "," and ";" characters.
std::string CsvTrimTrailingSeparators(std::string_view text);
// "," and ";" become blanks, then bytes of code 32 and below leave both ends.
std::string CsvSeparatorsToSpaces(std::string_view text);
// Without its leading "E" and "e" characters (tag numbers with a letter prefix).
std::string StrStripLeadingE(std::string_view text);
