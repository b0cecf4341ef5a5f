/*
 * Carries out the backup, export, restore and import commands, from the menu click down to the
 * file work. Both exports run through exportCellar, which asks, writes and reads the file back.
 * Restore and imports run through MainGuardedImportCellar, which holds MainBusyCommand while
 * guardedImportBody picks the file, checks its password and asks the questions; runRestore or
 * runImport then calls IOCellarImportFile. A restore that replaces the wines empties the store in
 * memory first and relies on a snapshot of lines and log to undo that when the import fails.
 */
#include "core/commands/cellar_restore_export.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

#include "core/commands/cellar_commands.h"
#include "core/commands/deletion_password.h"
#include "core/commands/file_dialog.h"
#include "core/commands/list_cellar_import.h"
#include "core/commands/main_menu.h"
#include "core/commands/restore_options.h"
#include "core/settings/ini_config.h"
#include "core/storage/cellar_file.h"
#include "core/storage/cellar_open_user.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/cellar_side_files.h"
#include "core/storage/cellar_store.h"
#include "core/storage/pref_defaults.h"
#include "core/storage/read_only_refusals.h"
#include "core/storage/transaction_log.h"
#include "core/storage/undo.h"
#include "core/storage/web_queue.h"
#include "core/storage/winery_file.h"
#include "core/text/csv_codec.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/run_log.h"
#include "core/text/system_utils.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"
#include "platform/atomic_file.h"

namespace {

const std::string kCrLf = "\r\n";
constexpr std::string_view kModeRestoreCsv = "RestoreCSV";
// The header-password answers of a file that could not be read.
constexpr std::string_view kPasswordErrorComma = "Password Er,or";
constexpr int kReminderReplace = 5;
constexpr int kReminderDeleteAll = 8;

bool fileExists(const std::string &path) {
  return QFileInfo(QString::fromStdString(path)).isFile();
}

bool folderExists(const std::string &path) {
  return !path.empty() && QFileInfo(QString::fromStdString(path)).isDir();
}

// Stops at one character so that the root "/" survives: "/data/backups//" gives "/data/backups".
std::string withoutTrailingSeparator(std::string folder) {
  while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  return folder;
}

bool samePath(const std::string &a, const std::string &b) {
  // An empty name stands for no file, so it matches nothing, not even another empty name.
  if (a.empty() || b.empty()) return false;
  return QFileInfo(QString::fromStdString(a)).absoluteFilePath() ==
         QFileInfo(QString::fromStdString(b)).absoluteFilePath();
}

void call(const std::function<void()> &hook) {
  if (hook) hook();
}

// The written file is read back before the user is told it was exported: its
// first line must be what the export put there.
bool exportReadsBack(const std::string &fileName, bool winesOnly, const std::string &columnHeader) {
  std::string data;
  if (!ReadWholeFile(fileName, data)) return false;
  // The line ends at the first CR or LF. A wines-only export starts with the column header itself,
  // a full backup with a line whose first CSV field is kCellarMagic.
  const std::string firstLine = data.substr(0, data.find_first_of("\r\n"));
  if (winesOnly) return firstLine == columnHeader;
  return CsvItem(0, firstLine) == kCellarMagic;
}

// Both exports: the save dialog, the overwrite question, the write.
void exportCellar(const std::string &title, const std::string &initialFolder, bool winesOnly) {
  // The export clears the Cellar page after it; saved first, an edit goes
  // into the file too.
  if (!MainConfirmSaveCellarChanges(winesOnly ? "Export the cellar" : "Back up the cellar")) return;
  const std::string fileName =
      FileDialogSave(title, initialFolder, "csv", std::string(kCsvFilter), std::string());
  if (fileName.empty()) {
    MainSetStatus("CLEAR");
    return;
  }
  const std::string shown = AnsiUpperCase(fileName);
  MainHourglassOn();
  bool exported = false;
  // The open cellar is known both to the store and to the settings; a match with either name
  // refuses the export.
  if (samePath(fileName, CellarStore().sCellarFileName) ||
      samePath(fileName, Ini().inisActiveCellar)) {
    // Writing the export over the open cellar's own file would replace the
    // cellar by a copy the store does not expect; the open cellar is saved
    // with the Save command instead.
    ConfirmMessage("Sorry - You cannot overwrite the current cellar");
  } else if (!fileExists(fileName) ||
             ConfirmOKText("CAUTION: " + fileName + " already Exists.." + kCrLf + kCrLf +
                           "Pressing OK will delete ALL prior contents of this file")) {
    // Puts the record being edited into the store's lines, so that the header lookup and the save
    // below work on current data.
    IOCellarFlushDirtyRecord();
    const TStringList &lines = CellarStore().Lines;
    const std::string columnHeader = lines.Empty() ? IOCellarColumnHeader() : lines[0];
    if (IOCellarSaveCellarFile(fileName, "CSV", true, std::string(), winesOnly)) {
      exported = exportReadsBack(fileName, winesOnly, columnHeader);
      if (!exported) ErrorMsg(315, "Unable to create " + fileName);
    }
    MainResetCellarPage();
  }
  MainHourglassOff();
  LogLine((exported ? "Exported " : "Not exported ") + fileName);
  // exported is still false after a refusal, a declined overwrite, a failed save or a failed
  // read-back, so one message covers them all.
  MainSetStatus(shown + (exported ? " exported" : " not exported"));
}

// What a restore empties, kept so that a failed import puts it back.
struct CellarSnapshot {
  std::string cellar;
  TStringList lines;
  TStringList logLines;
  bool changed = false;
  std::string logFile;
  // Stays unset when no log could be read, which is different from an empty log: putBack then
  // deletes the log file instead of writing one.
  std::optional<std::string> logBytes;
};

CellarSnapshot takeSnapshot() {
  CellarSnapshot snap;
  const TCellarStore &s = CellarStore();
  snap.cellar = s.sCellarFileName;
  snap.lines = s.Lines;
  snap.logLines = s.LogLines;
  snap.changed = s.IsChanged;
  snap.logFile = LogLogfileName(s.sCellarFileName);
  std::string bytes;
  if (!snap.logFile.empty() && ReadWholeFile(snap.logFile, bytes)) snap.logBytes = bytes;
  return snap;
}

void putBack(const CellarSnapshot &snap) {
  LogLine("Restore failed: cellar wines and transaction log put back");
  // The log is closed before its file is replaced or removed, and opened again at the end, so that
  // later entries go to the file put back.
  LogCloseLogfile();
  if (!snap.logFile.empty()) {
    if (snap.logBytes) {
      if (!AtomicWriteFile(snap.logFile, *snap.logBytes))
        ConfirmError("Cannot write the transaction log " + snap.logFile);
    } else {
      QFile::remove(QString::fromStdString(snap.logFile));
    }
  }
  TCellarStore &s = CellarStore();
  // The import may have closed the cellar or opened another; the kept lines belong to snap.cellar
  // and must not land in a different one.
  if (s.IsOpen && s.sCellarFileName == snap.cellar) {
    // Index 0 is the column header, so no wine counts as edited; a pending edit from the failed
    // import is not written over the lines put back.
    s.DirtyIndex = 0;
    s.Lines = snap.lines;
    s.LogLines = snap.logLines;
    s.IsChanged = snap.changed;
  }
  if (!snap.cellar.empty()) LogOpenLogfile(snap.cellar);
}

// Empties the wines in memory and starts a new log, without saving: the
// emptied cellar reaches the file only through the import's own save.
void emptyCellarForRestore() {
  TCellarStore &s = CellarStore();
  s.Lines.Clear();
  LogLine("CellarDeleteAllWines ");
  LogCreateLogfile(s.sCellarFileName);
  // Nothing may save the empty state should the import close the cellar.
  s.IsChanged = false;
}

// The restore itself, once every question is answered: true when the import
// ran and was taken.
bool runRestore(const std::string &file, const std::string &sections, const std::string &password,
                int lineCount, int recordCount) {
  // The first character of sections is the flag for the wines. With 'Y' they are replaced; with
  // anything else, or with empty sections, they stay in memory, and the password, the warning, the
  // emptying and putBack are all skipped.
  const bool replaceWines = !sections.empty() && sections[0] == 'Y';
  // Asked only when there are wines to lose: a cellar with 0 records is restored without password
  // or warning. Both questions come before the store is touched, so a refusal needs no undoing.
  if (recordCount > 0 && replaceWines && !MainDeletionPasswordOk()) return false;
  if (recordCount > 0 && replaceWines &&
      !ConfirmOK(kReminderDeleteAll,
                 "Caution" + kCrLf + "Pressing OK will PERMANENTLY delete all wines from " +
                     Ini().inisActiveCellar + kCrLf + kCrLf + "You cannot UNDO this action")) {
    return false;
  }
  MainHourglassOn();
  // Pending edits of the cellar are written first, so that only the emptied
  // state is kept out of the file.
  if (CellarStore().IsChanged) IOCellarSave(true);
  // Must follow the save above and precede the emptying: it then holds the lines, log and changed
  // flag as the save left them.
  const CellarSnapshot snap = takeSnapshot();
  if (replaceWines) {
    emptyCellarForRestore();
    WebWaitForQueueEmpty();
  }
  MainClearAddWinePage();
  UtilPriorityBelowNormal();
  const bool ok = IOCellarImportFile(file, kModeRestoreCsv, sections, password, lineCount);
  // Without replacement nothing was emptied, so a failed import of the other sections puts nothing
  // back.
  if (!ok && replaceWines) putBack(snap);
  // In support mode the backup folder and web account name do not stay in the settings after the
  // restore; the blank folder is then handed to PrefCheckBackupDirectory.
  if (ok && RestoreOptions().RestoreSupportMode) {
    Ini().sIniBackupDirectory.clear();
    Ini().inisWebCellarAccountName.clear();
    PrefCheckBackupDirectory();
  }
  WebWaitForQueueEmpty();
  // There is no return between raising the hourglass and here, so priority and cursor are put back
  // after a failed import too.
  UtilPriorityNormal();
  MainHourglassOff();
  return ok;
}

// Adds to the cellar without emptying it first, so unlike runRestore it takes no snapshot and asks
// nothing more.
bool runImport(const std::string &file, const std::string &mode, const std::string &sections,
               const std::string &password, int lineCount) {
  MainHourglassOn();
  UtilPriorityBelowNormal();
  UtilProcessMessages();
  const bool ok = IOCellarImportFile(file, mode, sections, password, lineCount);
  UtilPriorityNormal();
  MainHourglassOff();
  return ok;
}

// The file-open dialog of the command, repaired once when it cannot start.
std::string chooseFile(const std::string &title, const std::string &filter,
                       const std::string &defaultExt, const std::string &initialFolder) {
  TFileDialogRequest request;
  request.Kind = TFileDialogKind::Open;
  request.Title = title;
  request.Filter = filter;
  request.DefaultExt = defaultExt;
  request.InitialDir = withoutTrailingSeparator(Ini().BACKUP_DIR);
  const std::string given = withoutTrailingSeparator(initialFolder);
  // The caller's folder wins only if it exists; a blank or vanished one leaves the backup folder
  // in place.
  if (!given.empty() && folderExists(given)) request.InitialDir = given;
  LogLine("Select restore file from default folder of " + request.InitialDir);

  TFileDialogAnswer answer = FileDialogExecute(request);
  // No answer means that the dialog did not start, while an empty answer is a cancelled choice and
  // must not trigger the repair.
  if (!answer) {
    // An unusable backup folder: repair the setting, keep it, and start again
    // from the backups folder.
    Ini().sIniBackupDirectory.clear();
    PrefCheckBackupDirectory();
    IniReadWriteIniFile(std::string(), Ini().sIniFile, "MainGuardedImportCellar");
    LogLineFlush("MainGuardedImportCellar back from IniReadWriteIniFile");
    // BACKUP_DIR is read again because the repair may have changed it.
    request.InitialDir = withoutTrailingSeparator(Ini().BACKUP_DIR);
    answer = FileDialogExecute(request);
  }
  // A second failure to start comes back as an empty name, which the caller treats like a cancel.
  return answer.value_or(std::string());
}

// From the file choice to the import; true when an import ran and changed the
// cellar.
bool guardedImportBody(const std::string &title, const std::string &filter,
                       const std::string &defaultExt, const std::string &mode,
                       const std::string &initialFolder) {
  const bool restore = mode == kModeRestoreCsv;
  const std::string file = chooseFile(title, filter, defaultExt, initialFolder);
  if (file.empty()) return false;
  UtilProcessMessages();
  if (file == Ini().inisActiveCellar) return false;

  MainHourglassOn();
  const std::string password = IOCellarReadHeaderPassword(file);
  MainHourglassOff();
  // Either marker means that the file could not be read. Any other text, blank included, goes on
  // to the access check.
  if (password == kPasswordError || password == kPasswordErrorComma) return false;
  if (!MainCheckCellarAccessPassword(file, true, password)) return false;

  const int recordCount = IOCellarRecordCount();
  // An import keeps these default sections; a restore replaces them with the user's choice, where
  // an empty string means cancelled. That return also guarantees that the restore's first flag can
  // be read further down.
  std::string sections(kImportSections);
  int lineCount = 0;
  if (restore) {
    sections = RestoreSelectOptions(file, lineCount);
    if (sections.empty()) {
      LogLine("MainGuardedImportCellar: restore options cancelled");
      return false;
    }
  } else {
    lineCount = RestoreCountRecords(file);
  }

  const std::string caption = RestoreExportHooks().cellarPageCaption
                                  ? RestoreExportHooks().cellarPageCaption()
                                  : IOCellarClrFileName(Ini().inisActiveCellar);
  std::string text = "This will add all wines in " + file + " to cellar " + caption;
  if (restore && recordCount > 0) {
    text = "This will REPLACE the selected items in " + caption + " with those in " + file + kCrLf;
  }
  // Asked only if the cellar already holds wines and the wines section is chosen. A restore with
  // 120 wines and 'Y' asks here and again in runRestore; with 0 wines it asks in neither place.
  if (recordCount > 0 && sections[0] == 'Y' && !ConfirmOK(kReminderReplace, text)) return false;

  UndoCantUndo();
  // Has to come before runRestore, whose save and snapshot work on the store's lines: an edit
  // still pending would be missing from both.
  IOCellarFlushDirtyRecord();
  const bool imported = restore ? runRestore(file, sections, password, lineCount, recordCount)
                                : runImport(file, mode, sections, password, lineCount);
  // Called on both sides of the import, so that steps recorded during it are not left to undo
  // either.
  UndoCantUndo();
  call(RestoreExportHooks().displayCellarPageRecord);
  return imported;
}

}  // namespace

TRestoreExportHooks &RestoreExportHooks() {
  static TRestoreExportHooks hooks;
  return hooks;
}

void ResetRestoreExportHooks() { RestoreExportHooks() = TRestoreExportHooks(); }

void DoMainExportClick() {
  if (MainRefuseIfCreatingSample() || MainRefuseIfReadOnlyMode()) return;
  // A full backup starting in the backup folder; the CSV command below passes true for wines only
  // and names no folder.
  exportCellar("Backup Cellar", Ini().BACKUP_DIR, false);
}

void DoMainExportToCsvClick() {
  if (MainRefuseIfCreatingSample() || MainRefuseIfReadOnlyMode()) return;
  exportCellar("Save to CSV file", std::string(), true);
}

void DoMainImportCSVfileClick() {
  if (MainRefuseIfCreatingSample() || MainRefuseIfReadOnly()) return;
  MainGuardedImportCellar("Import Cellar from CSV file", std::string(kCsvFilter), "csv", "CSV",
                          std::string());
}

void DoMainTABfileClick() {
  if (MainRefuseIfCreatingSample() || MainRefuseIfReadOnly()) return;
  MainGuardedImportCellar("Import Cellar from TAB file", std::string(kTabFilter), "tab", "Tab",
                          std::string());
}

namespace {
constexpr const char *kNotYetImplemented = "Sorry, this function is not yet implemented";
}  // namespace

void DoMainImportLogFileClick() { ConfirmMessage(kNotYetImplemented); }

void DoMainRestoreCellar1Click() {
  if (MainRefuseIfCreatingSample() || MainRefuseIfReadOnly()) return;
  // The mode, not the file type, makes this a restore: the CSV import uses the same filter. If the
  // folder setting is blank or gone, chooseFile starts in BACKUP_DIR.
  MainGuardedImportCellar("Restore Cellar from CSV file", std::string(kCsvFilter), "csv",
                          std::string(kModeRestoreCsv), Ini().sIniBackupDirectory);
}

void DoMainMenuCellarSummaryClick() { DoMainPrint("( Cellar Summary )"); }

void MainGuardedImportCellar(const std::string &title, const std::string &filter,
                             const std::string &defaultExt, const std::string &mode,
                             const std::string &initialFolder) {
  LogLine("> MainGuardedImportCellar " + mode);
  if (MainRefuseIfCreatingSample()) return;
  // Without an active cellar one is created first. That can end without a cellar, so the name is
  // tested again before the import.
  if (Ini().inisActiveCellar.empty()) {
    if (RestoreExportHooks().fileNew) {
      RestoreExportHooks().fileNew();
    } else {
      CellarCreate();
    }
  }
  bool imported = false;
  {
    // Held through all dialogs and the import, which let window messages run. When another command
    // already holds it, the import is skipped and only the page display is reset.
    MainBlockScope busy(Hub().MainBusyCommand);
    if (busy.Acquired()) {
      const std::string action =
          mode == kModeRestoreCsv ? "Restore a cellar" : "Import wines into this cellar";
      if (MainConfirmLoseAddWineChanges(action) && MainConfirmSaveCellarChanges(action)) {
        if (Ini().inisActiveCellar.empty()) {
          ErrorMsg(0,
                   "Please either create a new cellar, or open an existing cellar before using "
                   "the RESTORE command");
        } else {
          imported = guardedImportBody(title, filter, defaultExt, mode, initialFolder);
        }
      }
      // Runs after a cancelled or failed import as well, so the winery data and combo lists are
      // reloaded in each case.
      IOCellarReadWineryFile();
      CellarUpdateComboLists();
    }
  }
  // Stands outside the block so that MainBusyCommand is already released when the page is reset.
  call(RestoreExportHooks().resetPageDisplay);
  // Only an import that ran changed the cellar; a cancelled or refused one
  // leaves it exactly as it was, unsaved changes included.
  if (imported) IOCellarSetModified();
  LogLine("< MainGuardedImportCellar " + mode);
}

// Unlike emptyCellarForRestore, this saves at once, so the wines leave the file too and no
// snapshot is kept. The flush comes first: an edit still pending after the clear could be written
// into the emptied lines.
void CellarDeleteAllWines() {
  TCellarStore &s = CellarStore();
  IOCellarFlushDirtyRecord();
  s.Lines.Clear();
  LogLine("CellarDeleteAllWines ");
  LogCreateLogfile(s.sCellarFileName);
  IOCellarSetModified();
  IOCellarSave(true);
}
