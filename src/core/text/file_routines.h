#pragma once
// Small file operations with the checks the storage code relies on, the nested
// hourglass cursor, word-wrapping a text for a drawing surface and the system
// version text. File names are full paths; an empty name counts as missing.
// File routines never fail loudly: a missing file gives an empty text, -1, false
// or nothing.

#include <cstdint>
#include <string>
#include <string_view>

class TStringList;

// Files.
// The name with the folder in front when the name has no folder part.
std::string FileDefaultPath(const std::string &fileName, const std::string &defaultFolder);
// The file's own extension (from the last "." of its name on) replaced by the
// new one; folders are left alone; a name without extension is unchanged.
std::string FileChangeExt(const std::string &fileName, std::string_view newExt);
// Modification date and time in the short date format and "hh:nn:ss"; empty
// when the file is missing.
std::string FileDateText(const std::string &fileName);
// The size in bytes; -1 when the file is missing or cannot be opened.
int64_t FileSizeOf(const std::string &fileName);
// The size, read again once after 100 ms when it is 0 or less (a file another
// process may still be writing); both cases are logged.
int64_t FileSizeRetry(const std::string &fileName);
// The file exists and is not empty. Deletes nothing.
bool FileExistsNonEmpty(const std::string &fileName);
void FileDeleteIfExists(const std::string &fileName);
void FileDelete(const std::string &fileName);

// The nested hourglass.
// Shows the hourglass and adds 1 to the depth; answers the cursor showing before.
int WaitCursorPush();
// Takes 1 from the depth (not below 0); the hourglass stays while the depth is
// above 0, else the default cursor shows. Answers the cursor showing before.
int WaitCursorPop();
// Depth 0 and the default cursor (after errors and at the end of start-up).
void EndWaitCursor();
// Shows the cursor unless the hourglass is showing; answers the cursor given.
int WaitCursorSet(int cursor);
int WaitCursorDepth();

// The kernel's major and minor version as "major.minor" (stands in for the
// Windows version).
std::string WindowsVersion();
