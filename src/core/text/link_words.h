#pragma once
// Words of a text that are links: web addresses ("www." or "file://") and
// e-mail addresses ("@"), found the way the notes boxes underline them, and
// the check-digit test and tidying of barcodes typed into scan fields. Words
// are delimited by blanks, carriage returns and line feeds.

#include <string>
#include <string_view>
#include <vector>

// The word holding the character at the 1-based position (0 counts as 1); when
// that character is itself a delimiter, the word that follows it.
std::string MainWordAt(std::string_view text, int position);
// The link word holding the first occurrence of prefix; empty when the text
// has none, or when no "." is followed by a known top-level domain anywhere in
// the text. A "file://" prefix finds nothing: stored text offers no local files.
std::string MainFindLink(std::string_view prefix, std::string_view text);
// The "www." link of the text, only when it is a web address ("www.",
// "http://" or "https://" at its start); empty otherwise.
std::string MainFirstLink(std::string_view text);
// The address a link word is opened as: http, https or mailto; empty for any
// other word ("file://", "javascript:", a bare path).
std::string MainOfferedLink(std::string_view word);
std::string MainFirstEmail(std::string_view text);
// True when the text names a known top-level domain after one of its dots.
bool MainHasKnownDomain(std::string_view text);

// GS1 mod-10 check of 8, 12, 13 and 14 character codes; an empty text is valid,
// other lengths are not.
bool MainBarcodeCheckDigitOk(std::string_view text);
// Without blanks; "0" becomes empty; a code whose check digit fails gets a
// leading "0" when that makes it valid.
std::string MainNormaliseBarcode(std::string_view text);

// ---- Notes with links ----

// A stored note as the notes boxes show it: entities decoded, "/n" as line
// breaks, every later occurrence of a link in the spelling of its first, and
// two line breaks appended to a text that holds no empty line.
std::string MemoLinkText(std::string_view stored);
// Where the links of a shown text stand, in the order the notes box underlines
// them: 0-based start and length of each.
struct TLinkSpan {
  size_t Start = 0;
  size_t Length = 0;
  bool operator==(const TLinkSpan &) const = default;
};
std::vector<TLinkSpan> MemoLinkSpans(std::string_view text);
