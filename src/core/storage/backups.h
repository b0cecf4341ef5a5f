#pragma once
// The rolling backups of a cellar. While a cellar is in use a working copy
// "Local_Copy of <name>.csv" is kept in the work folder; at closing it becomes
// the day's backup "Backup dd mmm yyyy of <name>.csv" in the backup folder, the
// day's name is recorded at the top of the cellar's "Backups" list
// (Ini().inisBackupList) and the oldest dated backups beyond the count that
// "Backup New File Daily" keeps are deleted. Every backup is written in the full
// cellar file format, transaction log included, and only under a ".csv" name;
// the date is today's, from the program's clock.
//
// All backup names are formed by IOCellarBackupCellarName from the cellar's own
// path, so a backup is always found again under the name it was written with.
// User-interface thread only.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kLocalCopyPrefix = "Local_Copy";
inline constexpr std::string_view kBackupSeparator = " of ";
inline constexpr std::string_view kChangedSeparator = " of Changed ";

// "Backup " + today's date ("dd mmm yyyy").
std::string IOCellarDatedBackupPrefix();
// "Backup " + date when the flag of "Backup New File Daily" is "Y", else "Backup".
std::string IOCellarBackupPrefix();
// The backup path for a cellar (blank: the open cellar): the backup folder (the
// work folder for the prefix "Local_Copy"), created when missing, + prefix +
// separator + the cellar's base name + ".csv".
std::string IOCellarBackupCellarName(const std::string &cellar, std::string_view prefix,
                                     std::string_view separator);
// Writes the open cellar as a backup under IOCellarBackupCellarName of the same
// values. True when it was written.
bool IOCellarBackupToCsv(const std::string &cellar, std::string_view prefix,
                         std::string_view separator);
// The closing backups: the working copy becomes the day's backup, and with
// "Automatically Backup Cellar On Close" the " of Changed " backup is written.
void IOCellarSaveBackupCsv();
// Copies the working copy to the day's backup; the working copy is deleted
// only once the copy succeeded. True when the day's backup was written.
bool IOCellarMoveTempBackupToBackupFolder();
// Records the day's backup in the "Backups" list and prunes the oldest.
void IOCellarDeleteOldBackups(const std::string &cellar);
// The " of Changed" backup of the loaded cellar, named after the given cellar.
void IOCellarBackupChangedCsv(const std::string &cellar);
// A byte copy "Backup of " + base name (no extension) of any file beside the
// backup folder; answers its path, blank when the file is missing or the copy
// failed.
std::string IOCellarBackupCellarFile(const std::string &path);
// Keeps a cellar file as the opening read it, before the repairs of its
// opening are saved over it: a byte copy "Before Repair dd mmm yyyy hh.mm.ss
// of <file name>" in the backup folder. Answers the copy's path, blank when it
// could not be made.
std::string IOCellarKeepFileBeforeRepair(const std::string &path);
// Removes the temporaries that programs of this machine, killed while they
// wrote a backup or a working copy, left in the backup folders and the work
// folder (a temporary of a running program stays). Answers how many.
int IOCellarRemoveLeftoverBackupTemporaries();

// A backup, then the removal of the wines without stock. It works only while
// armed (see TRemoveEmptyWinesArm); answers true when the wines were removed.
// Nothing is removed unless the backup was written.
bool IOCellarBackupAndRemoveEmptyWines();
// Arms IOCellarBackupAndRemoveEmptyWines for its lifetime (MainBackupCellarOnce).
class TRemoveEmptyWinesArm {
 public:
  TRemoveEmptyWinesArm();
  ~TRemoveEmptyWinesArm();
  TRemoveEmptyWinesArm(const TRemoveEmptyWinesArm &) = delete;
  TRemoveEmptyWinesArm &operator=(const TRemoveEmptyWinesArm &) = delete;

 private:
  bool m_previous;
};
