#pragma once
// The lock file that marks a cellar as open, the ".Taglist" side file, and the
// deletion of a cellar together with its companions.
//
// The lock is advisory: a plain text file beside the cellar holding the user
// name of whoever has it open, and the machine (its network name and its id)
// and process id of the program that holds it. Its name is always formed by IOCellarLockPath
// from the cellar's real path with the letter case kept, so that the lock the
// opening writes is exactly the one the close removes.

#include <functional>
#include <string>

// What the deletion calls of units built after this one.
struct TCellarLockHooks {
  // Deletes the web stamp of a file; nothing by default.
  std::function<void(const std::string &fileName)> deleteWebStamp;
};
TCellarLockHooks &CellarLockHooks();

// The full path of the cellar's lock file: the path (blank: the open cellar)
// with every ".clr" in its file name (any case) replaced by ".lok", or ".lok"
// appended when the name holds neither; the letter case is kept.
std::string IOCellarLockPath(const std::string &path);

// Run by the opening before the file is read: removes a left-over lock (one
// that names this machine, by name and id, and a process that no longer
// runs), asks before
// opening a cellar any other lock names - another user's, another machine's,
// another program's of the same user - and writes the lock. False when the
// user declines. Does nothing (true) for a cellar that is read-only by
// password.
bool IOCellarTakeLockAtOpening(const std::string &path);
// Removes the cellar's lock when it is this program's own or left over; a lock
// another program took over stays (all left alone while the cellar is
// read-only by password).
void IOCellarDeleteLock(const std::string &path);

// Deletes the cellar's ".Taglist" side file when present, so that the tag-list
// builder writes it anew from the current records.
void IOCellarDeleteTaglist(const std::string &path);

// Deletes the file, its transaction log and its lock, each when present (the
// lock as IOCellarDeleteLock does: only this program's own or a left-over one).
void IOCellarDeleteCellarFiles(const std::string &path);
// Deletes a cellar with its companions. A name not ending in "clr" is refused
// with a message and nothing is deleted. Any cellar but an empty file closes
// the open cellar first; the caller reopens the cellar it wants afterwards.
void IOCellarDeleteCellar(const std::string &path);
