#pragma once
// Files read and written as plain text (lock files, the configuration copy a
// cellar carries, server replies, page templates, images sent as hexadecimal
// text) and the folding of text for matching and display. Every file is opened,
// used and closed within one call.

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/string_list.h"

// The whole file, every line followed by CR LF; empty for a missing file. A line
// ends at a CR (the line feed after it is consumed); a lone line feed stays inside it.
std::string StrReadTextFile(const std::string &fileName);
std::string StrReadTextFileSkipLines(const std::string &fileName, int skip);
std::string StrReadFirstLine(const std::string &fileName);
TStringList StrListFromFile(const std::string &fileName);
// Creates or replaces the file (atomically). A text without any CR gets CR LF
// appended. Shows "Cannot save " + the file name on failure; false then.
bool StrWriteTextFile(const std::string &fileName, std::string_view text);
// Writes the bytes of the hexadecimal text. The answer is the error text, empty
// on success; when errorText is empty on entry a failure is also shown.
std::string StrHexToFile(const std::string &fileName, std::string_view hex, std::string &errorText);

// Reads lines of an open text file, splitting them at line feeds as well; an
// empty line at the end of the file answers "EOF". Keeps the rest of a split
// line between calls (one reader at a time).
std::string StrReadLineSplitLF(std::FILE *file);
// Forgets the pending rest of StrReadLineSplitLF (a new file).
void StrResetLineSplitLF();

std::string StrFoldAccents(std::string_view text);
// Simple markup replaced, then entity-escaped; longList adds the numeric entities.
std::string StrStripHtml(std::string_view text, bool longList);
void StrDecodeHtmlEntities(std::string &text);
