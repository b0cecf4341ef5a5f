#pragma once
// Files that hold user data are replaced atomically: the new content goes to a
// temporary file in the target's own folder, is flushed and synced, then renamed
// over the target, and the folder is synced. A crash at any instant leaves either
// the old or the new file whole.

#include <string>
#include <string_view>

// Paths here are local file-system paths as UTF-8 (QFile::encodeName form).
// mode is used for a new file; an existing target keeps its own permissions.
bool AtomicWriteFile(const std::string &path, std::string_view data, std::string *error = nullptr,
                     unsigned mode = 0644);

// Reads a whole file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string &path, std::string &data);

// Test hook: when set, the next atomic writes fail after this many bytes
// (-1 switches it off). Lets tests show that a failed save loses nothing.
void AtomicWriteInjectFailureAfter(long long bytes);
