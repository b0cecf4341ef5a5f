#pragma once
// Keys that make the cellar's fields sort correctly as plain bytes.

#include <string>
#include <string_view>

// "yyyymmdd" of a date text. A blank, "." or "-" (an undated wine) sorts as
// 1 Dec 2199, after every dated wine; a text that is no date as 30 Dec 1899.
std::string CellarSortDateKey(std::string_view dateText);
