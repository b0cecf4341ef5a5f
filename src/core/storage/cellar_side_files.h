#pragma once
// The names of a cellar file's companions and the safe copy of a file.
//
// A cellar file has a transaction log, a lock file, a ".Taglist" side file,
// backups and the temporaries of a safe copy; all their names are formed here
// from the cellar's own name, so that a side file is always found again under
// exactly the name it was written with. A blank path stands for the open cellar.
// Paths use "/"; a path read from a file made on Windows may hold "\", and both
// count as folder separators.

#include <string>

// The default cellar folder, ending in "/": the "Cellar Folder" setting, else
// the "Cellars" folder of the user folder.
std::string IOCellarDefaultFolder();
// The folder of the path, without its final separator (a root keeps it); for a
// blank path the folder of the open cellar, and with none open the default
// cellar folder without its final "/".
std::string IOCellarFolder(const std::string &path);
// The file name part, proper-cased, every ".clr" removed (ignoring case) and
// one ".clr" appended; no folder. A blank name with no cellar open stays blank.
std::string IOCellarClrFileName(const std::string &path);
// The file name part, proper-cased, with every ".clr", ".txt", ".csv" and
// ".log" removed ignoring case, in that order.
std::string IOCellarBaseName(const std::string &path);
// IOCellarBaseName + ".lok" unless it already holds ".lok"; no folder.
std::string IOCellarLockFileName(const std::string &path);
// The work folder + IOCellarBaseName + ".Taglist".
std::string IOCellarTaglistFileName(const std::string &path);
// The file name part of a path (after the last "/" or "\").
std::string IOCellarFileNamePart(const std::string &path);

// Copies source to target through the temporary "Prewrite " + the target's
// name in the target's folder ("Pre write " when that would be the source
// itself). The target is replaced by renaming the fully written and synced
// temporary over it, so the target is at every instant either the old file or
// the new one, whole. Answers the target on success, blank otherwise.
std::string IOCellarCopyFile(const std::string &source, const std::string &target, bool showError);
// The copy temporary IOCellarCopyFile uses for a target ("Prewrite " + name in
// the given folder), and its second form for a source that is the first.
std::string IOCellarCopyTemporary(const std::string &folder, const std::string &target,
                                  const std::string &source);
