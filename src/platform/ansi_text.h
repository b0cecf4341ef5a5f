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
// A QString to Windows-1252 bytes; a character Windows-1252 cannot hold becomes
// "?", and is counted in replaced when it is given.
std::string QStringToAnsi(const QString &text, int *replaced = nullptr);

// How the bytes of a text file that another program wrote are encoded: UTF-8 or
// UTF-16 when the file starts with that byte-order mark, UTF-8 when it is valid
// UTF-8 holding bytes above 127, else Windows-1252 as the program's own files.
enum class TTextEncoding { Ansi, Utf8, Utf16LE, Utf16BE };
TTextEncoding DetectTextEncoding(std::string_view bytes);
// The file's bytes as Windows-1252 text without the byte-order mark. Letters
// written as a base and a combining accent are joined first, so that they keep
// their Windows-1252 letter; replaced counts the characters that became "?".
std::string TextBytesToAnsi(std::string_view bytes, TTextEncoding encoding, int *replaced);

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
