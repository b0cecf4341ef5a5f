#pragma once
// The core keeps text as std::string holding Windows-1252 bytes, exactly as the
// files store them. This unit is the one edge where such bytes meet QString, and
// it holds the Windows-1252 case tables, so that no compare or case change ever
// depends on the process locale.

#include <QString>
#include <string>
#include <string_view>

// Windows-1252 bytes to a QString. The five bytes Windows-1252 leaves undefined
// map to the C1 control of the same code, so every byte survives a round trip.
QString AnsiToQString(std::string_view ansi);
// A QString to Windows-1252 bytes; a character Windows-1252 cannot hold becomes "?".
std::string QStringToAnsi(const QString &text);

// The Unicode code point of one Windows-1252 byte.
char32_t AnsiCharToUnicode(unsigned char c);
// The Windows-1252 byte of a code point, or '?' when it has none.
char UnicodeToAnsiChar(char32_t u);

// Case folding through the Windows-1252 tables: accented letters fold too.
char AnsiUpperChar(char c);
char AnsiLowerChar(char c);
std::string AnsiUpperCase(std::string_view s);
std::string AnsiLowerCase(std::string_view s);
bool AnsiIsLetter(char c);

// Compare ignoring case (Windows-1252 folding to upper case, then bytes):
// negative, 0 or positive.
int AnsiCompareText(std::string_view a, std::string_view b);
bool AnsiSameText(std::string_view a, std::string_view b);
// First position (0-based) of needle in hay ignoring case, or npos.
size_t AnsiFindText(std::string_view hay, std::string_view needle, size_t from = 0);
