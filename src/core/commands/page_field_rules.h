#pragma once
// The rules behind the page field events that need no window: how a typed
// search text, country or year is read, and the deferred button update after an edit.

#include <string>
#include <vector>

// The Search page's text on Enter, trimmed and without leading zeros; empty
// when it is no number a barcode or tag could hold (digits, "." and ",";
// characters above 127 pass too).
std::string MainSearchForNumber(const std::string &typed);
// The item of the country box that the typed text chooses: "USA" and "US"
// name "United States"; else the first item that begins with the text,
// ignoring case. Empty when none does.
std::string MainCountryChoice(const std::string &typed, const std::vector<std::string> &items);
// A two-digit year widened to four digits (up to 50 is 20xx); other texts
// unchanged.
std::string MainWidenYearText(const std::string &text);
// What a page says when a year box holds a year the record cannot keep
// ("1800", "0", "3000"): the box's caption, the text and the years kept.
// Empty for a blank box and for a year that is kept (two-digit years widen).
std::string MainRefusedYearMessage(const std::string &caption, const std::string &text);
// What a page says when a number box refused what was typed into it: the
// refused text, the box's caption and what the box takes.
std::string MainRefusedTypingMessage(const std::string &caption, const std::string &refused,
                                     const std::string &takes);
// After an edit: a shown Cellar wine becomes modified and the buttons follow;
// with request set a display is asked for soon. A call while one runs is
// queued through the hub's delayed callback.
void MainUpdateButtonsDeferred(bool request);
// True when a wine of the open cellar holds the text in its barcodes or in
// its bottle tags.
bool MainCellarHoldsBarcodeOrTag(const std::string &text);
