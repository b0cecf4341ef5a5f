#include "core/commands/cellar_commands.h"

#include <filesystem>

#include "core/commands/cellar_guide_values.h"
#include "core/commands/file_dialog.h"
#include "core/commands/web_open.h"
#include "core/model/page_records.h"
#include "core/storage/backups.h"
#include "core/storage/cellar_locks.h"
#include "core/storage/cellar_open_user.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/cellar_side_files.h"
#include "core/storage/cellar_store.h"
#include "core/storage/read_only_refusals.h"
#include "core/storage/transaction_log.h"
#include "core/storage/undo.h"
#include "core/storage/web_queue.h"
#include "core/storage/wine_clipboard.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/message_table.h"
#include "core/text/run_log.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"

namespace {

constexpr const char *kCrLf = "\r\n";
constexpr const char *kCrLf2 = "\r\n\r\n";
constexpr const char *kCancel = "CANCEL";
constexpr const char *kClipboardName = "Wine Clipboard.clr";
constexpr const char *kCellarExt = "clr";
constexpr const char *kNoLogFiles =
    "Cannot open logfiles or backup csv files. Please select a cellar file (*.clr).";
constexpr const char *kDecimalPlace =
    "You cannot have a decimal place (\".\") in your cellar filename";

void call(const std::function<void()> &hook) {
  if (hook) hook();
}

void layoutCoolBar() { call(CellarCommandHooks().MainLayoutCoolBar); }

void pauseAddWineGrid(bool pause) {
  if (CellarCommandHooks().AddWineGridDisplayPause)
    CellarCommandHooks().AddWineGridDisplayPause(pause);
}

bool fileExists(const std::string &path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(std::filesystem::path(path), error);
}

bool endsWithText(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && AnsiSameText(text.substr(text.size() - end.size()), end);
}

bool hasFolder(const std::string &path) { return path.find_first_of("/\\") != std::string::npos; }

std::string folderOf(const std::string &path) {
  const size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// Every occurrence removed; with ignoreCase the letter case does not matter.
std::string removeAll(std::string text, std::string_view part, bool ignoreCase) {
  for (size_t at;
       (at = ignoreCase ? AnsiFindText(text, part) : text.find(part)) != std::string::npos;)
    text.erase(at, part.size());
  return text;
}

std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
  for (size_t at = 0; (at = AnsiFindText(text, from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

// The name without ".clr" and "www.": what the decimal-place rule looks at.
bool hasDecimalPlace(const std::string &name) {
  return removeAll(removeAll(name, ".clr", true), "www.", true).find('.') != std::string::npos;
}

// A new or saved cellar name may hold letters, digits, blanks, "." and
// characters from 128 up.
bool isSaveNameChar(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || c == ' ' ||
         c == '.' || u >= 128;
}

void resetPageRecordState() {
  CellarPageCleared("resetPageRecordState");
  PageRecords().CellarPageRecord.wRecordNumber = 0;
}

bool automaticBackup() { return Ini().inisAutomaticallyBackupCellar == "Y"; }

void writeWorkingCopy() { IOCellarBackupToCsv({}, kLocalCopyPrefix, kBackupSeparator); }

bool confirmPageChanges(const char *action) {
  return MainConfirmLoseAddWineChanges(action) && MainConfirmSaveCellarChanges(action);
}

TFileDialogRequest cellarDialog(TFileDialogKind kind, const char *title) {
  TFileDialogRequest request;
  request.Kind = kind;
  request.Title = title;
  request.InitialDir = IOCellarDefaultFolder();
  request.DefaultExt = kCellarExt;
  request.Filter = kCellarDialogFilter;
  return request;
}

// Reopens the cellar that was open before a command closed it; the status
// text is shown once the opening has finished with the status line.
void reopenRemembered(const std::string &remembered, const std::string &status = {}) {
  MainHourglassOn();
  if (!remembered.empty()) IOCellarEnsureOpen(remembered);
  MainResetCellarPage();
  MainHourglassOff();
  if (!status.empty()) MainSetStatus(status);
}

}  // namespace

TCellarCommandHooks &CellarCommandHooks() {
  static TCellarCommandHooks hooks;
  return hooks;
}

void ResetCellarCommandHooks() { CellarCommandHooks() = TCellarCommandHooks{}; }

bool CellarIsLogOrBackupName(const std::string &path) {
  // Only the file name counts: folders such as "~/.logs" or "backup of 2020/"
  // hold cellars too.
  const std::string name = AnsiLowerCase(IOCellarFileNamePart(path));
  return name.find("backup of ") != std::string::npos || name.find(".log") != std::string::npos ||
         name.find(".csv") != std::string::npos;
}

// ---- Recent cellars ----

std::vector<std::string> MainReopenCaptions() {
  std::vector<std::string> captions;
  const TStringList &list = Ini().inisRecentFileList;
  for (int i = 0; i < list.Count() && i < kRecentCellarsMax; ++i)
    captions.push_back("&" + std::to_string(i) + " " + list[i]);
  return captions;
}

void MainUpdateReopenMenu(const std::string &path) {
  if (!Hub().MainFormExists) return;
  TStringList &list = Ini().inisRecentFileList;
  // Paths differ by letter case on Linux: only the same path is moved up.
  for (int i = list.Count() - 1; i >= 0; --i)
    if (list[i].empty() || list[i] == path) list.Delete(i);
  // Without a name the menu only shows the list as it stands.
  if (!path.empty()) list.Insert(0, path);
  while (list.Count() > kRecentCellarsMax) list.Delete(list.Count() - 1);
  if (CellarCommandHooks().ReopenMenuChanged)
    CellarCommandHooks().ReopenMenuChanged(MainReopenCaptions());
}

// ---- Opening ----

void MainUserOpenCellar(const std::string &path) {
  LogLine("> MainUserOpenCellar " + path);
  if (CellarIsLogOrBackupName(path)) {
    ErrorMsg(0, kNoLogFiles);
    LogLine("< MainUserOpenCellar refused");
    return;
  }
  MainHourglassOn();
  UndoCantUndo();
  resetPageRecordState();
  const std::string previous = Ini().inisActiveCellar;
  IOCellarClipboardModeOff();
  // A refused close (its save failed and was reported) keeps the unsaved wines
  // loaded; opening another cellar over them would lose them.
  if (!IOCellarClose()) {
    MainHourglassOff();
    LogLine("< MainUserOpenCellar not opened: the open cellar could not be closed");
    return;
  }
  MainResetCellarPage();
  pauseAddWineGrid(true);
  // Reopening the same cellar must see the server copy its pending commands
  // leave behind.
  if (!previous.empty() && AnsiSameText(previous, path)) WebWaitForQueueEmpty();

  const bool opened = CellarUserOpenCellar(path);
  // The last cellar that opened is the next start's; one that failed to open
  // leaves it as it was.
  if (opened) Ini().inisCellar = path;
  MainUpdateReopenMenu(path);
  if (opened && automaticBackup()) writeWorkingCopy();
  if (Hub().ActivePageNumber != kCellarPageIndex && CellarCommandHooks().MainShowPageIndex)
    CellarCommandHooks().MainShowPageIndex(kCellarPageIndex);

  layoutCoolBar();
  MainResetCellarPage();
  call(CellarCommandHooks().MainFocusPageField);
  MainHourglassOff();
  pauseAddWineGrid(false);
  call(CellarCommandHooks().MainShowCellarPage);
  LogLine("< MainUserOpenCellar " + path);
}

void MainReopenCellar(const std::string &path) {
  MainBlockScope command(Hub().MainBusyCommand);
  if (!command.Acquired() || !confirmPageChanges("Open a cellar")) return;
  MainUserOpenCellar(path);
}

void DoMainReopenMenuClick(int n) {
  const TStringList &list = Ini().inisRecentFileList;
  if (n < 0 || n >= list.Count() || list[n].empty()) return;
  const std::string path = list[n];
  MainReopenCellar(path);
}

void DoMainReopenMenu0Click() { DoMainReopenMenuClick(0); }
void DoMainReopenMenu1Click() { DoMainReopenMenuClick(1); }
void DoMainReopenMenu2Click() { DoMainReopenMenuClick(2); }
void DoMainReopenMenu3Click() { DoMainReopenMenuClick(3); }
void DoMainReopenMenu4Click() { DoMainReopenMenuClick(4); }
void DoMainReopenMenu5Click() { DoMainReopenMenuClick(5); }
void DoMainReopenMenu6Click() { DoMainReopenMenuClick(6); }
void DoMainReopenMenu7Click() { DoMainReopenMenuClick(7); }
void DoMainReopenMenu8Click() { DoMainReopenMenuClick(8); }
void DoMainReopenMenu9Click() { DoMainReopenMenuClick(9); }

void DoMainFileOpen() { DoMainOpenCellar(); }

void DoMainOpenCellar() {
  if (MainRefuseIfCreatingSample()) return;
  bool openWebDialog = false;
  {
    MainBlockScope command(Hub().MainBusyCommand);
    if (!command.Acquired() || !confirmPageChanges("Open a cellar")) return;
    std::string chosen = FileDialogExecute(cellarDialog(TFileDialogKind::Open, "Open a Cellar"))
                             .value_or(std::string());
    if (chosen.empty()) return;
    const std::string name = IOCellarFileNamePart(chosen);
    if (AnsiSameText(name, kClipboardName)) {
      ErrorMsg(0, std::string("Sorry, you cannot open clipboard wines as a normal cellar.") +
                      kCrLf2 + "Please use \"View, Clipboard Wines\" to view clipboard wines.");
      return;
    }
    if (endsWithText(name, ".csv")) {
      ErrorMsg(0, std::string("Sorry, you cannot open backup CSV files as a normal cellar.") +
                      kCrLf2 +
                      "Please use \"Cellar, New\" to create the cellar, then restore the backup "
                      "CSV via \"Cellar, Restore\".");
      return;
    }
    if (endsWithText(name, ".log") || endsWithText(name, ".lok"))
      chosen = chosen.substr(0, chosen.size() - 4) + ".clr";
    if (WebIsWwwFileName(name) && !WebHasAccount()) {
      ConfirmMessage("You must log in to your Web Cellar Account before opening a Web Cellar.");
      openWebDialog = true;
    } else {
      MainUserOpenCellar(chosen);
    }
  }
  if (openWebDialog) {
    layoutCoolBar();
    DoMainOpenWebCellar1Click();
  }
}

std::string MainOpenWebCellar(bool takeCounter) {
  LogLine("-> MainOpenWebCellar");
  std::string result;
  if (MainRefuseIfCreatingSample()) {
    result = kCancel;
  } else {
    int &counter = Hub().MainBusyCommand;
    const bool acquired = takeCounter ? MainBlock(counter) : true;
    if (!acquired)
      result = kCancel;
    else if (confirmPageChanges("Open a web cellar"))
      WebOpenDlg();
    if (takeCounter) MainUnblock(counter);
  }
  if (Ini().inisWebCellarAccountName.empty()) result = kCancel;
  layoutCoolBar();
  LogLine("<- MainOpenWebCellar - " + result);
  return result;
}

void DoMainOpenWebCellar1Click() { MainOpenWebCellar(true); }

void MainUserOpenWebCellar(const std::string &name) {
  LogLine("> MainUserOpenWebCellar " + name);
  // Web cellar names are lower case on the server; the folder is a real path
  // whose letter case must stay as it is.
  const std::string folder = folderOf(name);
  std::string file = AnsiLowerCase(name.substr(folder.size()));
  if (CellarIsLogOrBackupName(file)) {
    ErrorMsg(0, kNoLogFiles);
    LogLine("< MainUserOpenWebCellar " + name);
    return;
  }
  MainHourglassOn();
  UndoCantUndo();
  resetPageRecordState();
  if (!IOCellarClose()) {
    MainHourglassOff();
    LogLine("< MainUserOpenWebCellar not opened: the open cellar could not be closed");
    return;
  }
  MainResetCellarPage();
  if (file.find("www.") == std::string::npos) file = "www." + file;
  // The recent-cellars list needs the full path to find the cellar again.
  const std::string path = (folder.empty() ? IOCellarDefaultFolder() : folder) + file;
  CellarUserOpenWebCellar(path);
  MainUpdateReopenMenu(path);
  if (automaticBackup() && CellarStore().IsOpen) {
    MainSetStatus("Saving backup of " + path);
    writeWorkingCopy();
  }
  call(CellarCommandHooks().MainShowCellarPage);
  MainResetCellarPage();
  call(CellarCommandHooks().MainFocusPageField);
  MainHourglassOff();
  LogLine("< MainUserOpenWebCellar " + name);
}

// ---- New ----

namespace {

// The New command once its refusals and questions let it go on.
void createCellarAsked() {
  const std::string kind = WebOpenLoginForSave(true);
  if (kind == kCancel) return;
  const TFileDialogAnswer answer =
      FileDialogExecute(cellarDialog(TFileDialogKind::Save, "Create a New Cellar"));
  if (!answer) {
    ConfirmMessage("Problem with cellar filename");
    return;
  }
  if (answer->empty()) return;
  // Only the file name counts: a new cellar always goes into the default
  // cellar folder.
  std::string name(trimBlanks(removeAll(IOCellarFileNamePart(*answer), "www.", true)));
  name = replaceAll(name, " .clr", ".clr");
  while (name.find("..") != std::string::npos) name = replaceAll(name, "..", ".");
  if (name.empty() || AnsiSameText(name, ".clr")) {
    ConfirmMessage("Your cellar filename cannot be blank");
    return;
  }
  name = kind + name;
  if (hasDecimalPlace(name)) {
    ConfirmMessage(kDecimalPlace);
    return;
  }
  if (AnsiSameText(name, kClipboardName)) {
    ErrorMsg(0, std::string("Sorry, you cannot create clipboard wines as a normal cellar.") +
                    kCrLf2 + "Please use \"View, Clipboard Wines\" to view clipboard wines.");
    return;
  }
  MainHourglassOn();
  if (!IOCellarClose()) {
    MainHourglassOff();
    return;
  }
  std::string path = IOCellarDefaultFolder() + name;
  if (!endsWithText(path, ".clr")) path += ".clr";
  LogLine(" > CellarCreate " + path);
  CellarCreateCellar(path);
  LogLine(" < CellarCreate " + path);
  if (automaticBackup() && CellarStore().IsOpen) writeWorkingCopy();
  if (!Ini().inisActiveCellar.empty()) MainUserOpenCellar(Ini().inisActiveCellar);
  MainResetCellarPage();
  UndoCantUndo();
  MainHourglassOff();
}

}  // namespace

void CellarCreate() {
  if (MainRefuseIfCreatingSample() || MainRefuseIfReadOnlyMode()) return;
  {
    MainBlockScope command(Hub().MainBusyCommand);
    if (command.Acquired() && confirmPageChanges("Create a new cellar")) createCellarAsked();
  }
  layoutCoolBar();
}

// ---- Save as, save, close ----

std::string MainSaveCellarAs(const std::string &name, const std::string &kind) {
  LogLine("> MainSaveCellarAs " + name);
  MainHourglassOn();
  std::string file = name;
  std::string result = [&]() -> std::string {
    if (kind == kWebKindWeb) {
      const std::string folder = folderOf(file);
      const std::string part = file.substr(folder.size());
      if (!(part.size() >= 4 && AnsiSameText(part.substr(0, 4), "www.")))
        file = folder + "www." + part;
      file = WebOpenCheckCellarName(file);
      if (file.empty()) return kCancel;
    }
    if (hasDecimalPlace(IOCellarFileNamePart(file))) {
      ConfirmMessage(kDecimalPlace);
      return kCancel;
    }
    if (!hasFolder(file)) file = IOCellarDefaultFolder() + file;
    if (!IOCellarSaveAs(file)) return "Unable To Save " + name;
    MainUpdateReopenMenu(file);
    Ini().inisActiveCellar = file;
    // The wines now belong to the new file: switch the store to it at once,
    // so that later saves never write into the old file.
    IOCellarEnsureOpen(file);
    MainSetStatus(file + " saved");
    call(CellarCommandHooks().CellarCaption);
    return {};
  }();
  MainHourglassOff();
  LogLine("< MainSaveCellarAs " + file + " " + result);
  return result;
}

void DoMainFileSaveAs(bool withWebLogin) {
  if (MainRefuseIfCreatingSample() || MainRefuseIfReadOnlyMode()) return;
  if (!MainConfirmLoseAddWineChanges("Save this cellar")) return;
  MainBlockScope command(Hub().MainBusyCommand);
  if (!command.Acquired()) return;
  const std::string kind = withWebLogin ? WebOpenLoginForSave(false) : std::string();
  if (kind == kCancel) return;
  const std::string chosen =
      FileDialogExecute(cellarDialog(TFileDialogKind::Save, "Save as Cellar")).value_or("");
  if (chosen.empty()) return;
  // Only the file name counts: the cellar goes into the default cellar folder.
  const std::string picked =
      replaceAll(std::string(trimBlanks(IOCellarFileNamePart(chosen))), " .clr", ".clr");
  if (removeAll(picked, "www.", false).empty() || picked == "www..clr" || picked == "www.clr" ||
      picked == ".clr")
    return;
  std::string name = picked;
  if (name.find("www.") != std::string::npos) {
    name = removeAll(name, "www.", false);
    for (char c : name)
      if (!isSaveNameChar(c)) {
        ConfirmMessage("Web Cellar names can only contain Alpha-numeric characters.");
        return;
      }
  }
  const std::string error = MainSaveCellarAs(name, kind);
  if (!error.empty() && error != kCancel) ConfirmMessage(error);
}

void DoMainSaveCellar1Click() {
  // A running sort holds the store's own semaphore too; a save then would
  // write nothing, so it is refused in the same words.
  MainBlockScope saveOrSort(Hub().MainBusySort);
  if (!saveOrSort.Acquired() || CellarSaveOrSortSemaphoreBusy()) {
    ConfirmMsg(85, MessageText(85));
    return;
  }
  MainBlockScope command(Hub().MainBusyCommand);
  if (!command.Acquired()) return;
  const std::string wine = CellarFullWineName(PageRecords().CellarPageShown);
  if (Hub().CellarPageState == kCellarPageModified) MainTapvelOrModify();
  IOCellarSave(true);
  // A failed write was reported by the writer and leaves the cellar changed;
  // a page edit the save refused (it said why) is no part of what was saved.
  if (!CellarStore().IsChanged && !Ini().inisActiveCellar.empty())
    MainSetStatus(Ini().inisActiveCellar + " saved" +
                  (Hub().CellarPageState == kCellarPageModified
                       ? ", without the changes to " + wine + " on the Cellar page"
                       : std::string()));
}

void MainCloseCellar() {
  if (Hub().CellarPageState == kCellarPageModified) MainTapvelOrModify();
  // An edit the save refused (it said why) keeps the cellar open with it.
  if (Hub().CellarPageState == kCellarPageModified) return;
  IOCellarSave(true);
  // A refused close keeps the cellar loaded: its name stays with it.
  if (IOCellarClose()) {
    Ini().inisActiveCellar.clear();
    Ini().inisCellar.clear();
  }
  call(CellarCommandHooks().CellarCaption);
  MainResetCellarPage();
  layoutCoolBar();
}

void DoMainCloseCellar1Click() {
  MainBlockScope command(Hub().MainBusyCommand);
  if (!command.Acquired()) return;
  MainCloseCellar();
}

// ---- Delete ----

void DoMainDeleteCellarItemClick() {
  if (MainRefuseIfCreatingSample()) return;
  MainBlockScope command(Hub().MainBusyCommand);
  // The open cellar is closed while another is deleted, and opened again.
  if (!command.Acquired() || !confirmPageChanges("Delete a cellar")) return;
  UndoCantUndo();
  const std::string remembered = Ini().inisActiveCellar;
  const std::string path =
      FileDialogExecute(cellarDialog(TFileDialogKind::Open, "Delete Cellar")).value_or("");
  if (path.empty()) {
    reopenRemembered(remembered);
    return;
  }
  IOCellarClose();
  if (!remembered.empty() && AnsiSameText(path, remembered)) {
    ConfirmMessage("Cannot delete " + path + kCrLf2 + "It is the current open cellar");
    return;
  }
  if (!AnsiLowerCase(path).ends_with("clr")) {
    ConfirmMessage(path + " is not a cellar");
    return;
  }
  std::string status;
  if (fileExists(path)) {
    if (ConfirmOK(9, std::string("Caution") + kCrLf + "Pressing OK will PERMANENTLY remove " +
                         path + kCrLf2 + "You cannot UNDO this action")) {
      MainHourglassOn();
      IOCellarDeleteCellar(path);
      status = path + " deleted";
      MainHourglassOff();
    }
    // The web copy is asked about separately: a user may keep the local file
    // and still remove the server's copy.
    if (AnsiFindText(IOCellarFileNamePart(path), "www.") != std::string::npos &&
        ConfirmYesNo(0, "Do you also want to also PERMANENTLY remove " + path + " from the web?" +
                            kCrLf2 + "You cannot UNDO this action") == mrYes) {
      WebQueueCommand("AspxDELETE", path, "");
      WebQueueCommand("AspxDELETE", LogLogfileName(path), "");
    }
  }
  reopenRemembered(remembered, status);
}

// ---- Recalculate ----

void DoMainRecalculateWineValue() {
  // The shown wine's value changes in the store: a later save of the page's
  // copy would write the old value back.
  if (!MainConfirmSaveCellarChanges("Recalculate wine values")) return;
  if (!ConfirmOK(20, MessageText(20))) return;
  MainBlockScope command(Hub().MainBusyCommand);
  if (!command.Acquired()) return;
  MainHourglassOn();
  IOCellarComputeWineValues();
  MainHourglassOff();
}
