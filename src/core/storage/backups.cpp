#include "core/storage/backups.h"

#include "core/storage/record_sort.h"

#include <QFileInfo>
#include <algorithm>

#include "core/model/field_ids.h"
#include "core/storage/cellar_file.h"
#include "core/storage/cellar_side_files.h"
#include "core/storage/cellar_store.h"
#include "core/storage/pref_defaults.h"
#include "core/storage/web_queue.h"
#include "core/text/csv_codec.h"
#include "core/text/date_routines.h"
#include "core/text/file_routines.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/number_routines.h"
#include "core/text/run_log.h"
#include "core/text/system_utils.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"
#include "platform/app_clock.h"
#include "platform/atomic_file.h"

namespace {

const std::string kCRLF = "\r\n";
constexpr std::string_view kUndatedPrefix = "Backup";
// The prefix of the backup taken before wines without stock are removed; with
// the separator the name holds the word "of" twice in a row.
constexpr std::string_view kRemovalPrefix = "Backup of";
constexpr std::string_view kByteCopyPrefix = "Backup of ";
constexpr std::string_view kChangedFold = " of Changed of ";

bool g_removalArmed = false;

bool fileExists(const std::string &path) {
  return !path.empty() && QFileInfo(QString::fromStdString(path)).isFile();
}

bool folderExists(const std::string &path) {
  return !path.empty() && QFileInfo(QString::fromStdString(path)).isDir();
}

bool isSeparator(char c) { return c == '/' || c == '\\'; }

std::string withoutTrailingSeparator(std::string folder) {
  if (folder.size() > 1 && isSeparator(folder.back())) folder.pop_back();
  return folder;
}

std::string folderPart(const std::string &path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool dailyFlagIsOn() { return CsvItem(0, Ini().inisBackupNewFileDaily) == "Y"; }

bool isYes(const std::string &setting) { return setting == "Y"; }

void tellFolderMissing(const std::string &folder) {
  ConfirmOKText(folder + " does not exist." + kCRLF + kCRLF +
                "Check your backup folder via \"Tools, Options, Backups\"");
}

// The " of Changed " form of a backup path: every " of " of its file name
// (the base name's too) becomes " of Changed ". Only the file name is changed,
// so a folder whose name holds " of " still names the backup folder.
std::string changedTwin(const std::string &path) {
  const std::string folder = folderPart(path);
  const std::string name =
      StrReplace(IOCellarFileNamePart(path), kBackupSeparator, kChangedSeparator);
  return folder.empty() ? name : folder + "/" + name;
}

// The open cellar in the full cellar file format with its transaction log.
bool writeBackupFile(const std::string &path) {
  if (IOCellarSaveCellarFile(path, "Backup", true, "", false)) return true;
  ConfirmMessage("Problem backing up to " + path);
  return false;
}

bool cellarIsOpen() {
  const TCellarStore &s = CellarStore();
  return s.IsOpen && !s.sCellarFileName.empty();
}

// True for "Backup dd mmm yyyy of <base>.csv", the name of a day's backup of
// the cellar with that base name.
bool isDatedBackupName(const std::string &name, const std::string &base) {
  const std::string head = "Backup ";
  const std::string tail = std::string(kBackupSeparator) + base + ".csv";
  if (name.size() <= head.size() + tail.size()) return false;
  if (!AnsiSameText(std::string_view(name).substr(0, head.size()), head)) return false;
  if (!AnsiSameText(std::string_view(name).substr(name.size() - tail.size()), tail)) return false;
  const std::string date = name.substr(head.size(), name.size() - head.size() - tail.size());
  TStringList parts;
  parts.SetText(StrReplace(date, " ", "\r\n"));
  if (parts.Count() != 3) return false;
  const std::string &day = parts[0];
  const std::string &year = parts[2];
  if (day.empty() || day.size() > 2 || StrKeepDigits(day) != day) return false;
  if (year.size() != 4 || StrKeepDigits(year) != year) return false;
  return StrToDateTolerant(date) > 0;
}

// A backup entry that fell off the "Backups" list. Only a day's backup of this
// cellar in the backup folder is deleted, with its " of Changed " twin; any
// other entry is dropped from the list and its file left alone.
void pruneEntry(const std::string &entry, const std::string &cellar) {
  const std::string backupFolder = withoutTrailingSeparator(Ini().sIniBackupDirectory);
  const std::string name = IOCellarFileNamePart(entry);
  const std::string folder = folderPart(entry);
  if ((!folder.empty() && folder != backupFolder) ||
      !isDatedBackupName(name, IOCellarBaseName(cellar))) {
    LogLine("- Backup entry dropped from the list: " + entry);
    return;
  }
  const std::string path = backupFolder + "/" + name;
  LogLine("- Deleting old backup " + path);
  FileDeleteIfExists(path);
  FileDeleteIfExists(changedTwin(path));
}

}  // namespace

std::string IOCellarDatedBackupPrefix() { return "Backup " + StrDateDMY(dateToday()); }

std::string IOCellarBackupPrefix() {
  return dailyFlagIsOn() ? IOCellarDatedBackupPrefix() : std::string(kUndatedPrefix);
}

std::string IOCellarBackupCellarName(const std::string &cellar, std::string_view prefix,
                                     std::string_view separator) {
  PrefCheckBackupDirectory();
  const std::string base = IOCellarBaseName(cellar);
  const std::string &backupDir = Ini().sIniBackupDirectory;
  if (!backupDir.empty() && folderExists(backupDir) && !folderExists(IOCellarFolder(backupDir))) {
    LogLine("OneDrive filename is " + base);
    LogLine("OneDrive path is " + backupDir);
  }
  std::string folder = backupDir;
  if (folder.empty() && !CellarStore().sCellarFileName.empty()) folder = IOCellarFolder({});
  if (folder.empty()) folder = Ini().BACKUP_DIR;
  if (prefix == kLocalCopyPrefix) {
    folder = Ini().TEMP_DIR;
    if (folder.empty()) folder = withoutTrailingSeparator(Ini().sUserDir) + "/Temp";
  }
  folder = withoutTrailingSeparator(folder);
  UtilForceFolder(folder);
  std::string name = std::string(prefix) + std::string(separator) + base + ".csv";
  name = StrReplace(name, kChangedFold, kChangedSeparator);
  return folder + "/" + name;
}

bool IOCellarBackupToCsv(const std::string &cellar, std::string_view prefix,
                         std::string_view separator) {
  if (!cellarIsOpen()) return false;
  const std::string path = IOCellarBackupCellarName(cellar, prefix, separator);
  const std::string folder = folderPart(path);
  LogLine("Backup filename is " + path);
  LogLineFlush("Backup path is " + folder);
  if (!folderExists(folder)) {
    tellFolderMissing(folder);
    return false;
  }
  // The safe write replaces an older file of the same name only once the new
  // one is whole, so the old backup is not deleted beforehand.
  return writeBackupFile(path);
}

void IOCellarSaveBackupCsv() {
  MainSetStatus("Saving Backup CSV");
  MainHourglassOn();
  TIniGlobals &ini = Ini();
  const std::string working = IOCellarBackupCellarName({}, kLocalCopyPrefix, kBackupSeparator);
  if (fileExists(working) && isYes(ini.inisAutomaticallyBackupCellar)) {
    std::string &daily = ini.inisBackupNewFileDaily;
    if (daily.empty()) {
      daily = "Y,5";
    } else if (daily.size() == 1) {
      daily += ",5";
    }
    IOCellarMoveTempBackupToBackupFolder();
  }
  if (isYes(ini.inisAutomaticallyBackupCellarOnClose) && cellarIsOpen()) {
    PrefCheckBackupDirectory();
    if (folderExists(ini.sIniBackupDirectory)) {
      const std::string path =
          changedTwin(IOCellarBackupCellarName({}, IOCellarDatedBackupPrefix(), kBackupSeparator));
      writeBackupFile(path);
    } else {
      tellFolderMissing(ini.sIniBackupDirectory);
    }
  }
  MainHourglassOff();
  MainSetStatus("");
}

bool IOCellarMoveTempBackupToBackupFolder() {
  LogLine("-> IOCellarMoveTempBackupToBackupFolder");
  const std::string target =
      IOCellarBackupCellarName({}, IOCellarDatedBackupPrefix(), kBackupSeparator);
  const std::string source = IOCellarBackupCellarName({}, kLocalCopyPrefix, kBackupSeparator);
  LogLine("1. IOCellarCopyfile " + source + " to " + target);
  const bool copied = !IOCellarCopyFile(source, target, true).empty();
  LogLine("2. del old copy");
  // Until the day's backup is in the backup folder, the working copy and the
  // undated backup are the only backups there are.
  if (copied) {
    FileDeleteIfExists(source);
    if (dailyFlagIsOn())
      FileDeleteIfExists(IOCellarBackupCellarName({}, kUndatedPrefix, kBackupSeparator));
  } else {
    LogLine("   working copy kept: " + source);
  }
  LogLine("3. done copyfile");
  LogLine("<- IOCellarMoveTempBackupToBackupFolder");
  return copied;
}

void IOCellarDeleteOldBackups(const std::string &cellar) {
  if (UtilIsTerminating()) return;
  LogLine("-> IOCellarDeleteOldBackups");
  const std::string &daily = Ini().inisBackupNewFileDaily;
  const int keep = StrToIntTolerant(CsvItem(1, daily));
  if (!dailyFlagIsOn()) {
    LogLine("- IOCellarBackupCellarName  is " +
            IOCellarBackupCellarName(cellar, kUndatedPrefix, kBackupSeparator));
    LogLine("<- IOCellarDeleteOldBackups");
    return;
  }
  const std::string path =
      IOCellarBackupCellarName(cellar, IOCellarDatedBackupPrefix(), kBackupSeparator);
  LogLine("- DAILY IOCellarBackupCellarName  is " + path);
  const std::string name = IOCellarFileNamePart(path);
  TStringList &list = Ini().inisBackupList;
  if (list.IndexOf(path) < 0 && list.IndexOf(name) < 0) {
    list.Insert(0, name);
    IOCellarSetModified();
    // A count of 1 keeps every dated backup.
    if (keep > 1) {
      while (list.Count() > keep) {
        const std::string entry = list[list.Count() - 1];
        list.Delete(list.Count() - 1);
        pruneEntry(entry, cellar);
      }
    }
  }
  LogLine("<- IOCellarDeleteOldBackups");
}

void IOCellarBackupChangedCsv(const std::string &cellar) {
  PrefCheckBackupDirectory();
  if (!folderExists(Ini().sIniBackupDirectory)) {
    tellFolderMissing(Ini().sIniBackupDirectory);
    return;
  }
  if (!isYes(Ini().inisAutomaticallyBackupCellarOnClose)) return;
  IOCellarBackupToCsv(cellar, IOCellarBackupPrefix() + " of Changed", kBackupSeparator);
  WebWaitForQueueEmpty();
}

namespace {

// The folder of the "Backup of " byte copies: the folder of the backup folder
// setting (the backup folder itself, as the setting ends in a separator).
std::string byteCopyFolder() { return IOCellarFolder(Ini().sIniBackupDirectory); }

}  // namespace

int IOCellarRemoveLeftoverBackupTemporaries() {
  const TIniGlobals &ini = Ini();
  std::vector<std::string> folders;
  for (const std::string &folder :
       {withoutTrailingSeparator(ini.sIniBackupDirectory),
        ini.sIniBackupDirectory.empty() ? std::string() : byteCopyFolder(),
        withoutTrailingSeparator(ini.BACKUP_DIR), withoutTrailingSeparator(ini.TEMP_DIR)}) {
    if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end())
      folders.push_back(folder);
  }
  int removed = 0;
  for (const std::string &folder : folders) removed += RemoveAbandonedTemporariesIn(folder);
  return removed;
}

std::string IOCellarBackupCellarFile(const std::string &path) {
  PrefCheckBackupDirectory();
  const std::string folder = byteCopyFolder();
  UtilForceFolder(folder);
  const std::string copy = folder + "/" + std::string(kByteCopyPrefix) + IOCellarBaseName(path);
  FileDeleteIfExists(copy + ".clr");
  if (!fileExists(path)) return {};
  return IOCellarCopyFile(path, copy, true);
}

std::string IOCellarKeepFileBeforeRepair(const std::string &path) {
  if (!fileExists(path)) return {};
  PrefCheckBackupDirectory();
  std::string folder = withoutTrailingSeparator(Ini().sIniBackupDirectory);
  if (folder.empty()) folder = withoutTrailingSeparator(Ini().BACKUP_DIR);
  if (folder.empty()) return {};
  UtilForceFolder(folder);
  // The time of day keeps a second repair of the day from replacing the first
  // kept file; the file's own name says which cellar it was.
  std::string name = IOCellarFileNamePart(path);
  std::string extension;
  if (const size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) {
    extension = name.substr(dot);
    name.resize(dot);
  }
  const std::string stem = folder + "/Before Repair " + StrDateDMY(dateToday()) + " " +
                           QStringToAnsi(AppTimeOfDay().toString("HH.mm.ss")) +
                           std::string(kBackupSeparator) + name;
  std::string copy = stem + extension;
  for (int n = 2; fileExists(copy); ++n) copy = stem + " (" + std::to_string(n) + ")" + extension;
  LogLine("Keeping " + path + " as opened: " + copy);
  return IOCellarCopyFile(path, copy, true);
}

bool IOCellarBackupAndRemoveEmptyWines() {
  if (!g_removalArmed || !cellarIsOpen()) return false;
  const std::string path = IOCellarBackupCellarName({}, kRemovalPrefix, kBackupSeparator);
  // The wines are removed only when the backup holds them.
  if (!writeBackupFile(path)) return false;
  // Stock descending puts every zero-stock wine last, where the deletion of
  // empty records finds them.
  TSortKeyIDs keys;
  keys.fill(-1);
  keys[0] = xIDStock;
  IOCellarSort("R", keys);
  IOCellarDeleteEmptyRecords();
  return true;
}

TRemoveEmptyWinesArm::TRemoveEmptyWinesArm() : m_previous(g_removalArmed) { g_removalArmed = true; }

TRemoveEmptyWinesArm::~TRemoveEmptyWinesArm() { g_removalArmed = m_previous; }
