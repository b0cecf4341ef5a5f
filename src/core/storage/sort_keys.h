#pragma once
// Keys that make the cellar's fields sort correctly as plain bytes.

#include <string>
#include <string_view>

// "yyyymmdd" of a date text. A blank, "." or "-" (an undated wine) sorts as
// 1 Dec 2199, after every dated wine; a text that is no date as 30 Dec 1899.
std::string CellarSortDateKey(std::string_view dateText);

// Each byte of the text as three digits: its code, or 900 minus its code when
// descending, so that a descending key sorts ascending as plain bytes.
std::string encodeSortKey(std::string_view text, bool descending);

struct TCellar;

// The key text of one field of a record for one bottle, before encoding.
std::string CellarSortKeyText(const TCellar &record, int xID, int bottle);
// True when the key text of the field is worked out from the wine's own
// values, the money setting and the locale only (no guide, no hook, no rack).
bool CellarSortKeyTextIsOwn(int xID);

// The encoded key of one field of a record for one bottle. A non-empty key
// text override is encoded as it is. The direction is ascending when it is
// empty or starts with a blank, descending otherwise.
std::string CellarSortKey(const TCellar &record, int xID, int bottle, std::string_view keyText,
                          std::string_view direction);
