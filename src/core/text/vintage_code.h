#pragma once
// The one-byte year codes in which the packed wine record keeps vintage and
// best year: year - 2000 as a signed byte, with -127 (byte 129) for no year.

#include <string>
#include <string_view>

inline constexpr int kNoYearCode = -127;

// The code of a year from 1874 to 2126; kNoYearCode for 0 and any other year
// (1873 gives -127 and so reads as none).
int VintageToCode(int year);
// The year of a code, read as a signed byte; 0 for codes below -125.
int CodeToYear(int code);
// The year of a code as text; empty for codes below -125.
std::string CodeToYearText(int code);
// A typed year ("2005", "05", "99") as a code; kNoYearCode for an empty or
// unreadable text.
int YearTextToCode(std::string_view text);
