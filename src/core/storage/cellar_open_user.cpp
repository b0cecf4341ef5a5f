/*
 * Opens and creates cellars, for local files as well as for those kept on a web server. An opening
 * reads the password pair from the file's first line and checks the access password. It then
 * settles the server lock, asks for the read-only passwords, and only after that loads the file
 * and resets the page, folder and sort state that belongs to it. Server answers travel as CSV text
 * whose status decides each branch, and a local cellar passes through the same path with a plain
 * "0". Whether changes are allowed is kept in the shared cellar store and copied to the web queue,
 * while user interface work goes through hooks that may be unset. Creation empties the store,
 * writes or downloads the file, and ends by running the normal opening on it.
 */
#include "core/storage/cellar_open_user.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/model/page_records.h"
#include "core/model/rack_read.h"
#include "core/storage/cellar_file.h"
#include "core/storage/cellar_locks.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/cellar_side_files.h"
#include "core/storage/cellar_store.h"
#include "core/storage/record_sort.h"
#include "core/storage/rule_engine.h"
#include "core/storage/transaction_log.h"
#include "core/storage/undo.h"
#include "core/storage/web_http.h"
#include "core/storage/web_protocol.h"
#include "core/storage/web_queue.h"
#include "core/storage/web_sync.h"
#include "core/storage/winery_file.h"
#include "core/text/csv_codec.h"
#include "core/text/file_routines.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/ini_passwords.h"
#include "core/text/message_boxes.h"
#include "core/text/message_table.h"
#include "core/text/run_log.h"
#include "core/text/system_utils.h"
#include "platform/ansi_text.h"

namespace {

constexpr const char *kCrLf = "\r\n";
constexpr const char *kSeparator =
    "================================================================================";
constexpr const char *kEnterToModify =
    "Please enter the password to allow cellar modifications, "
    "or leave the password blank to open the cellar in read-only mode";
// Matches the six step() calls on the successful path of openCellar; a step added or removed there
// must change this number too.
constexpr int kOpeningProgressSteps = 6;

// False for a blank name, a folder or a path that cannot be examined; the error_code overload
// keeps such a failure from throwing.
bool fileExists(const std::string &file) {
  std::error_code error;
  return !file.empty() && std::filesystem::is_regular_file(std::filesystem::path(file), error);
}

// A file that is not there, or cannot be deleted, raises no exception and reports nothing to the
// caller.
void removeFile(const std::string &file) {
  std::error_code error;
  if (!file.empty()) std::filesystem::remove(std::filesystem::path(file), error);
}

// Replies are CSV: item 0 is the status and item 5 the text for the user. In the reply 98,,,,,text
// the four blank items keep the text at position 5.
std::string status(const std::string &reply) { return CsvItem(0, reply); }
std::string serverMessage(const std::string &reply) { return CsvItem(5, reply); }

// Hooks are optional, and calling an empty std::function would throw, so each argument-free hook
// goes through here.
void call(const std::function<void()> &hook) {
  if (hook) hook();
}

// Gives a status in every case: "0" without contacting anyone when the name is no web cellar, "98"
// when no hook is installed, otherwise the server's own reply. Callers can therefore test the
// status without first asking what kind of cellar it is.
std::string serverCommand(const std::function<std::string(const std::string &)> &hook,
                          const std::string &file) {
  if (!WebIsWebCellar(IOCellarClrFileName(file))) return "0";
  if (!hook) return CellarServerUnreachableReply();
  return hook(file);
}

std::string webLock(const std::string &file) {
  return serverCommand(CellarOpenUserHooks().webLock, file);
}

// Repeats the question while a non-blank entry does not match; a blank entry
// (or a closed box) leaves the cellar read-only. The entry is never logged.
std::string askReadOnlyPassword(const std::string &prompt,
                                const std::function<bool(const std::string &)> &matches) {
  for (;;) {
    const std::string entry = IOCellarPasswordEntry(
        ConfirmPasswordBox(std::string(kPasswordEntryCaption), prompt, std::string()));
    if (entry.empty() || matches(entry)) return entry;
    ConfirmMessage("Sorry - password entered does not match the current password.");
  }
}

// Two independent questions. The global entry is cleared first, so it is asked at each opening
// while a global password is set. The cellar's own question is skipped when the entry already in
// the store still matches.
void askReadOnlyPasswords(const std::string &file, const std::string &cellarPassword) {
  TIniGlobals &ini = Ini();
  ini.inisUserGlobalReadOnlyModePassword.clear();
  if (!ini.inisGlobalReadOnlyModePassword.empty()) {
    ini.inisUserGlobalReadOnlyModePassword = askReadOnlyPassword(
        std::string("Global read-only mode") + kCrLf + kCrLf + kEnterToModify,
        [&ini](const std::string &entry) {
          return IniLocalPasswordMatches(ini.inisGlobalReadOnlyModePassword, entry);
        });
  }
  TCellarStore &store = CellarStore();
  if (!cellarPassword.empty() &&
      !IOCellarPasswordMatches(cellarPassword, store.UserReadOnlyEntry)) {
    store.UserReadOnlyEntry = askReadOnlyPassword(
        IOCellarClrFileName(file) + " is read-only" + kCrLf + kCrLf + kEnterToModify,
        [&cellarPassword](const std::string &entry) {
          return IOCellarPasswordMatches(cellarPassword, entry);
        });
  }
}

// Chooses the explanation for an opening that goes on without the server lock. The pending check
// covers both the cellar and its transaction log, since either can hold changes still to be sent.
std::string webUnavailableText(const std::string &file, const std::string &reply) {
  const std::string viewLocal = std::string(kCrLf) + kCrLf +
                                "You can still view the local copy of " + file +
                                " in Read-Only Mode";
  // Changes of this computer that the server has not had stay where they are.
  const std::string waiting =
      WebUploadIsPending(file) || WebUploadIsPending(LogLogfileName(file))
          ? std::string(kCrLf) + kCrLf +
                "The changes made on this computer that the server has not had yet are kept, "
                "and are sent when the cellar is next opened."
          : std::string();
  // 99: the server's configuration could not be fetched.
  if (status(reply) == "98" || status(reply) == "99")
    return "Sorry, the Web Cellar Server is currently unavailable" + viewLocal + waiting;
  // The server answered with what this computer does not take.
  if (status(reply) == kWebStatusReplyRefused)
    return "Sorry, " + file + " could not be opened as a web cellar. " + serverMessage(reply) +
           "." + viewLocal + waiting;
  // Something failed on this computer, not on the way to the server.
  if (status(reply) == kWebStatusLocalFailure)
    return "Sorry, " + file +
           " could not be made ready as a web cellar on this computer: " + serverMessage(reply) +
           viewLocal + waiting;
  std::string text = "Sorry, the Web Cellar is currently unavailable" + viewLocal + kCrLf + kCrLf;
  // The server's own words are shown only when an account is set up; without one the useful advice
  // is to log in.
  if (WebHasAccount())
    text += serverMessage(reply);
  else
    text += "Please log in to your Web Cellar Account via the menu command \"Cellar, Web Cellar\")";
  return text + waiting;
}

// For status 8 the message item holds the name of whoever has the lock, so it is placed twice in
// the sentence.
std::string lockedByText(const std::string &reply) {
  const std::string holder = serverMessage(reply);
  return "This Web Cellar is locked by " + holder + kCrLf + kCrLf +
         "You can still view the cellar in Read-Only Mode, but cannot make changes until " + kCrLf +
         holder + " has closed the cellar";
}

// The lock handshake of a web cellar; the final reply.
std::string lockForOpening(const std::string &file) {
  // An empty result means the user kept the other session, and the caller must stop; any other
  // result carries a status. The 15 and 7 cases are tested in turn on the latest reply, so one
  // opening can go 15, forced logout, 7, upload, and finally 0.
  TCellarOpenUserHooks &hooks = CellarOpenUserHooks();
  LogLine(" CellarUserOpenCellar > lock " + file);
  std::string reply = webLock(file);
  LogLine(" CellarUserOpenCellar  lock CSV " + WebRedactedReply(reply));
  if (status(reply) == "15") {
    if (!ConfirmOK(0, std::string("You are already logged in via another session.") + kCrLf +
                          kCrLf + "Do you want to logout the other session?"))
      return {};
    // The reply to the forced logout is only logged; the second lock attempt decides whether it
    // worked.
    LogLine(" CellarUserOpenCellar Force Unlock CSV " +
            WebRedactedReply(serverCommand(hooks.webForceLogout, file)));
    reply = webLock(file);
    LogLine(" CellarUserOpenCellar Force lock CSV " + WebRedactedReply(reply));
  }
  if (status(reply) == "7") {
    LogLine(" WebOpen: Upload non existent web cellar " + file);
    // Status 7 means the server does not hold this cellar. With a local file it is uploaded and
    // the lock tried again; with none, the 7 goes back to the caller unchanged.
    if (fileExists(file)) {
      const std::string upload = serverCommand(hooks.webUploadFile, file);
      LogLine(" CellarUserOpenCellar Immediate Upload CSV " + WebRedactedReply(upload));
      // The log follows only once the cellar itself has been accepted, and its own result does not
      // affect the opening. If the first upload fails, the reply stays 7 and the cellar opens
      // read-only.
      if (status(upload) == "0") {
        const std::string logfile = LogLogfileName(file);
        if (fileExists(logfile)) {
          LogLine("> CellarUserOpenCellar upload Logfile ");
          serverCommand(hooks.webUploadFile, logfile);
          LogLine("< CellarUserOpenCellar upload Logfile " + logfile);
        }
        reply = webLock(file);
        LogLine(" CellarUserOpenCellar Force lock after upload CSV " + WebRedactedReply(reply));
      }
    }
  }
  return reply;
}

// The file of the folder whose name differs from the given one only in
// letter case, when there is one: web cellar names are lower case on the
// server, and that file is the same cellar.
std::string sameFileIgnoringCase(const std::string &file) {
  // An exact match wins, so the folder is searched only when needed. Asked for home.clr in a
  // folder holding Home.clr, the search returns the path ending in Home.clr.
  if (fileExists(file)) return file;
  const std::filesystem::path path(file);
  const std::string name = path.filename().string();
  std::error_code error;
  // A folder that cannot be listed gives an empty loop, and the name comes back as it was given.
  for (const auto &entry : std::filesystem::directory_iterator(path.parent_path(), error)) {
    const std::string found = entry.path().filename().string();
    if (AnsiSameText(found, name) && entry.is_regular_file(error))
      return (path.parent_path() / found).string();
  }
  return file;
}

// Opening /data/Home.clr sets the cellar folder to /data/ and the winery folder to
// /data/Wineries/. A bare file name leaves both as they were.
void moveDefaultFolders(const std::string &file) {
  const std::string folder = std::filesystem::path(file).parent_path().string();
  if (folder.empty() || file.find('/') == std::string::npos) return;
  TIniGlobals &ini = Ini();
  ini.sIniCellarFolder = folder + "/";
  // Made when a winery detail is first written (IOCellarSaveWineries): an
  // opening writes nothing beside the cellar but its lock.
  ini.WINERY_DIR = ini.sIniCellarFolder + "Wineries/";
}

// The first sort key decides: blank or "Now" in any letter case leaves the records in file order.
// When another sort is running, message 86 is shown and the opening continues.
void sortAtOpening() {
  const TIniGlobals &ini = Ini();
  const std::string first = ini.inisSortList.Count() > 0 ? ini.inisSortList[0] : std::string();
  if (first.empty() || AnsiSameText(first, "Now")) return;
  Hub().MainStatusText = "Please wait... Sorting the cellar";
  if (MainBlockIsFree(Hub().MainBusySort)) {
    SortDoTheSort(first, ini.inisSortList);
  } else {
    ConfirmMessage(MessageText(86));
  }
  Hub().MainStatusText = "Please wait... Cellar sorted";
}

std::string readOnlyFileText(const std::string &file) {
  return "Cellar has been opened in read-only mode." + std::string(kCrLf) + kCrLf + file +
         " is a read-only file: to make modifications, allow changes to the file and open the "
         "cellar again.";
}

// The order matters: up to the call of IOCellarEnsureOpen a refusal leaves the cellar already open
// in the store, so settings tied to the new file are changed only after that call succeeds. False
// means not opened; the caller clears the active name and lowers the opening flag.
bool openCellar(const std::string &file) {
  TCellarOpenUserHooks &hooks = CellarOpenUserHooks();
  TCellarStore &store = CellarStore();
  const bool web = WebIsWebCellar(IOCellarClrFileName(file));
  const auto step = [&hooks] { call(hooks.progressStep); };

  LogLine("  CellarIO: CellarPasswords \"" + file + "\"");
  const std::string pair = IOCellarReadHeaderPassword(file);
  step();
  // The user has been told the file cannot be read; reading it whole would fail too.
  if (pair == kPasswordError) return false;
  if (!MainCheckCellarAccessPassword(file, true, pair)) return false;
  // The store takes the password pair from the file when it opens it; until
  // then the cellar already open keeps its own.
  const std::string cellarReadOnlyPassword = CsvItem(0, pair);
  step();

  // Raised only after the password checks; CellarUserOpenCellar lowers it once the lists are
  // rebuilt, also when this function returns false.
  Hub().MainCellarOpeningFlag = true;
  if (web) {
    LogLine("  CellarIO: Hide Splash");
    call(hooks.hideSplash);
    LogLine("  CellarIO: ShowUpload");
    call(hooks.webProgressBegin);
  }
  // A local cellar gets "0" here without any server contact, so the code below treats it as locked
  // successfully.
  const std::string reply = lockForOpening(file);
  if (reply.empty()) {  // the other session was kept
    if (web) call(hooks.webProgressEnd);
    return false;
  }
  step();
  // The program may have begun to end during the handshake, so the opening stops before the file
  // is loaded.
  if (UtilIsTerminating()) {
    LogLine("CellarUserOpenCellar _IniIsTerminating");
    if (web) call(hooks.webProgressEnd);
    return false;
  }

  const std::string code = status(reply);
  // Any status but "0" makes the cellar read-only, including a plain failure to reach the server;
  // the opening itself continues with the local copy.
  store.WebReadOnly = code != "0";
  {
    // The queue's flag is shared, so it is set while the web lock is held. The inner block
    // releases that lock before the message and password boxes that follow can wait on the user.
    TWebLock lock;
    lock.Queue().ReadOnly = store.WebReadOnly;
  }
  std::string readOnlyText;
  if (store.WebReadOnly) {
    LogLine(" CellarUserOpenCellar Make Read-Only CSV " + WebRedactedReply(reply));
    // Only a lock of this program or a left-over one: another program of
    // this user that has the cellar open keeps its lock, and the opening asks.
    IOCellarDeleteLock(file);
    readOnlyText = code == "8" ? lockedByText(reply) : webUnavailableText(file, reply);
  }
  // With status 8 the passwords are not asked, because the user is told that no changes are
  // possible until the holder closes the cellar. The other read-only statuses still ask.
  if (code != "8") askReadOnlyPasswords(file, cellarReadOnlyPassword);
  if (web) call(hooks.webProgressEnd);
  step();

  LogLine(" CellarUserOpenCellar OK to Open " + WebRedactedReply(reply));
  // The user's cellar fills the drop-downs' pick lists: the other cellars a
  // command opens for a while leave them to it.
  if (!IOCellarEnsureOpen(file, true)) return false;
  step();

  call(hooks.forgetCellarPageRecord);
  // Record number 0 stands for no record on the page, so a number from the previous cellar cannot
  // be applied to this one.
  PageRecords().CellarPageRecord.wRecordNumber = 0;
  Ini().inisCellarRackNameList.Clear();
  IOCellarDeleteTaglist(file);
  Ini().inisActiveCellar = file;
  call(hooks.clearCellarPage);
  moveDefaultFolders(file);
  LogTrimOldLines(file);
  RuleFinishInterruptedMove(file);
  // A reason from the web comes first and a write-protected file second. If neither applies, for
  // example when a password was left blank, the standard message 55 is used.
  if (readOnlyText.empty() && store.FileReadOnly) readOnlyText = readOnlyFileText(file);
  // A cellar over the limit has said why it is read-only while it opened.
  if (IOCellarIsReadOnly(file) && !store.OverCapacity && !store.RepairNotKept)
    ConfirmMsg(55, readOnlyText.empty() ? MessageText(55) : readOnlyText);
  sortAtOpening();
  step();
  return true;
}

}  // namespace

// One set for the whole program, made at first use and returned by reference, so that other units
// can fill in the hooks they supply.
TCellarOpenUserHooks &CellarOpenUserHooks() {
  static TCellarOpenUserHooks hooks;
  return hooks;
}

// Built in the same shape as a server reply, so callers need no separate path for a missing
// connection: status() reads 98 and serverMessage() reads the sentence.
std::string CellarServerUnreachableReply() {
  return CsvJoin(TStringList{"98", "", "", "", "", "The Web Cellar Server could not be reached"});
}

// A blank name means the open cellar. A missing file gives an empty pair, as if no passwords were
// set, while an unreadable one tells the user and returns kPasswordError, which openCellar must
// test before using the result.
std::string IOCellarReadHeaderPassword(const std::string &file) {
  const std::string name = file.empty() ? CellarStore().sCellarFileName : file;
  if (!fileExists(name)) return {};
  std::ifstream in(std::filesystem::path(name), std::ios::binary);
  std::string line;
  // An empty file also fails getline but sets the end-of-file state, so it passes as a blank
  // header instead of being reported as unreadable.
  if (!in || (!std::getline(in, line) && !in.eof())) {
    ConfirmMsg(0, "Cannot read " + name + kCrLf +
                      "Check that you do not have the file already open in another application");
    return std::string(kPasswordError);
  }
  // Binary mode keeps the carriage return of a CRLF line, which would otherwise become part of the
  // last header item.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return IOCellarHeaderPassword(line);
}

// The unnamed flag is not used. On refusal the active cellar is forgotten only when it is this
// same file, and the caption is refreshed to show it.
bool MainCheckCellarAccessPassword(const std::string &file, bool, const std::string &passwordPair) {
  if (IOCellarAskAccessPassword(file, passwordPair)) return true;
  if (Ini().inisActiveCellar == file) Ini().inisActiveCellar.clear();
  call(CellarOpenUserHooks().cellarCaption);
  return false;
}

// Wraps openCellar with progress display, logging and the refresh of lists and buttons. The result
// is true only when the cellar opened and the program is not ending.
bool CellarUserOpenCellar(const std::string &file) {
  LogLine(kSeparator);
  LogLine(">  CellarUserOpenCellar " + file);
  if (file.empty()) return false;
  TCellarOpenUserHooks &hooks = CellarOpenUserHooks();
  std::string shortName = file;
  // The short title drops the extension in any letter case, so Home.CLR is shown as Home; the full
  // name is kept for the opening itself.
  if (shortName.size() >= 4 && AnsiSameText(shortName.substr(shortName.size() - 4), ".clr"))
    shortName.resize(shortName.size() - 4);
  if (hooks.progressStart)
    hooks.progressStart(kOpeningProgressSteps, "Opening " + file, "Opening " + shortName);

  bool opened = false;
  // Exceptions stop here, so the progress display is closed on this path as well and the caller
  // simply gets false.
  try {
    opened = openCellar(file);
    const bool ending = UtilIsTerminating();
    if (!opened && !ending) {
      Ini().inisActiveCellar.clear();
      call(hooks.cellarCaption);
    }
    // The refresh also runs after a failed opening, so that buttons and lists fit whatever state
    // was left. It is skipped when the program is ending.
    if (!ending) {
      call(Hub().Hooks.MainDoUpdateButtons);
      IOCellarReadWineryFile();
      LogLine(" CellarUserOpenCellar -- About to CellarUpdateComboLists");
      CellarUpdateComboLists();
      LogLine(" CellarUserOpenCellar -- Back from CellarUpdateComboLists");
      Hub().MainCellarOpeningFlag = false;
    } else {
      call(hooks.hideSplash);
      opened = false;
    }
  } catch (const std::exception &error) {
    LogLineFlush(std::string(" CellarUserOpenCellar -- Except occurred - ") + typeid(error).name() +
                     " Error message is " + error.what(),
                 true);
    opened = false;
  }
  call(hooks.progressEnd);
  LogLine("<  CellarUserOpenCellar " + file);
  LogLine(kSeparator);
  return opened;
}

// A local copy, when found, is opened directly and the opening does the locking. Otherwise the
// lock is tried first, to learn whether the server can supply the cellar at all.
void CellarUserOpenWebCellar(const std::string &name) {
  LogLine("> CellarUserOpenWebCellar " + name);
  std::string file = name;
  if (file.find('/') == std::string::npos && file.find('\\') == std::string::npos)
    file = IOCellarDefaultFolder() + file;
  // The name came from the server's list: it must name a file of the folder,
  // and no part of the path may climb out of it.
  const std::string folderPart = file.substr(0, file.size() - IOCellarFileNamePart(file).size());
  if (!WebServerNameIsSafe(IOCellarFileNamePart(file)) ||
      ("/" + folderPart).find("/../") != std::string::npos) {
    LogLine("  CellarUserOpenWebCellar refused the name " + WebPrintableName(name));
    ConfirmMessage("Sorry, a web cellar of that name cannot be kept on this computer.");
    LogLine("< CellarUserOpenWebCellar " + name);
    return;
  }
  file = sameFileIgnoringCase(file);
  if (fileExists(file)) {
    CellarUserOpenCellar(file);
  } else {
    LogLine("  CellarUserOpenWebCellar No Local File " + file);
    const std::string reply = webLock(file);
    LogLine("  CellarUserOpenWebCellar Lock CSV " + WebRedactedReply(reply));
    // A name that is no web cellar also yields "0", without the server being asked; that is why
    // the last branch tests WebIsWebCellar again before opening.
    const std::string code = status(reply);
    if (code == "7")
      ConfirmMessage("Sorry, we could not retrieve " + IOCellarFileNamePart(file) + kCrLf + kCrLf +
                     "The server returned the message... " + kCrLf + serverMessage(reply));
    else if (code == kWebStatusReplyRefused)
      ConfirmMessage("Sorry, we could not retrieve " + IOCellarFileNamePart(file) + kCrLf + kCrLf +
                     serverMessage(reply) + ".");
    else if (code != "0")
      ConfirmMessage("Sorry, the web server cannot be reached - please try again later");
    else if (WebIsWebCellar(IOCellarClrFileName(file)))
      CellarUserOpenCellar(file);
  }
  LogLine("< CellarUserOpenWebCellar " + name);
}

// What the server says comes first. Status 7 leads to a new empty cellar that is then uploaded, 0
// leads to downloading the server's copy, and anything else shows a message and returns before
// local files or the store are touched.
void IOCellarCreateCellar(const std::string &file) {
  TCellarOpenUserHooks &hooks = CellarOpenUserHooks();
  const bool web = WebIsWebCellar(IOCellarClrFileName(file));
  std::string reply = "0";
  bool lockHeld = false;
  bool fetched = false;
  if (web) {
    reply = webLock(file);
    // Really tells that the answer was something other than "not on the server": it is also true
    // for status 8 or 98, where no lock was obtained.
    lockHeld = status(reply) != "7";
  }
  if (web && lockHeld && status(reply) == "0") {
    // The server already holds this cellar: its copy is opened, never
    // replaced by an empty one. A copy that cannot be fetched creates nothing.
    call(hooks.webProgressBegin);
    const std::string download = serverCommand(hooks.webDownloadFile, file);
    if (status(download) == "0") {
      // The log's download result is not checked; the cellar file alone decides whether the fetch
      // succeeded.
      serverCommand(hooks.webDownloadFile, LogLogfileName(file));
      fetched = true;
    } else {
      // The failed download replaces the lock reply, so the message below reports that failure and
      // nothing is created.
      reply = download;
    }
    call(hooks.webProgressEnd);
  }
  // For a local cellar, or one the server does not hold, the reply is reset so that a 7 is not
  // taken for an error.
  if (!lockHeld) reply = "0";
  const std::string code = status(reply);
  if (web && lockHeld && code != "0") {
    const std::string again = std::string(kCrLf) + kCrLf + "Please try again later.";
    if (code == "8")
      ConfirmMessage(file + " is currently locked by " + serverMessage(reply) + again);
    else if (code == "98" || code == "99")
      ConfirmMessage(
          "Sorry, there was a problem accessing the internet so the web cellar server could not be "
          "reached." +
          again);
    else
      ConfirmMessage(
          "Sorry, there was a problem accessing the internet so the web cellar could not be "
          "created." +
          again + kCrLf + kCrLf + "The error reported by the web was...." + kCrLf +
          serverMessage(reply));
    return;
  }

  UndoCantUndo();
  if (!IOCellarClose()) {
    // Emptying the store now would lose the open cellar's unsaved changes.
    ConfirmMessage(IOCellarKeptOpenText("Cannot create " + file));
    return;
  }
  IOCellarWaitForWebQueue();
  TCellarStore &store = CellarStore();
  // Done only after the close succeeded, as the lines still in the store belonged to the previous
  // cellar until then.
  store.Lines.Clear();
  store.LogLines.Clear();
  CellarRackList().Clear();
  Ini().inisBackupList.Clear();
  Ini().inisActiveCellar.clear();
  store.AccessPassword.clear();
  WaitCursorPush();
  IOCellarWaitForWebQueue();
  // Must return before the removals below, which would delete the copy just downloaded.
  if (fetched) {
    LogLine("  Createcellar => the server's copy of " + file);
    CellarUserOpenCellar(file);
    WaitCursorPop();
    return;
  }

  // The old log goes with the old file, so the new cellar does not start with another one's
  // transactions.
  removeFile(file);
  removeFile(LogLogfileName(file));
  IOCellarWaitForWebQueue();
  LogLine("  Createcellar => CreateEmptycellar ");
  IOCellarCreateEmptyCellar(file);
  LogLine("  Createcellar <= CreateEmptycellar " + file);

  // The upload is made only if the last web status shows that the server answered; 7 counts, being
  // its normal answer for a cellar it does not yet hold.
  const std::string lastStatus = WebLastStatus();
  if (web && !lockHeld && (lastStatus == "0" || lastStatus == "7")) {
    call(hooks.webProgressBegin);
    LogLine("  Createcellar => Save " + file + "  To Web");
    IOCellarCreateEmptyCellar(file);
    IOCellarQueueWebUploadPlusLog(file);
    LogLine("  Createcellar <= Saved " + file + "  To Web");
    call(hooks.webProgressEnd);
  }
  CellarUserOpenCellar(file);
  WaitCursorPop();
}

// Only the file name is changed, never the folder: /my_data/red_wine.com.clr becomes /my_data/red
// wine.clr.
std::string CellarTidyNewCellarName(const std::string &file) {
  const size_t cut = file.find_last_of("/\\");
  const size_t start = cut == std::string::npos ? 0 : cut + 1;
  std::string part = file.substr(start);
  const auto replaceAll = [&part](std::string_view from, std::string_view to) {
    // The search runs on an upper-case copy while the change is made in the original, so case is
    // ignored but kept elsewhere. Going on after the inserted text stops a replacement from being
    // matched again.
    for (size_t at = 0;
         (at = AnsiUpperCase(part).find(AnsiUpperCase(from), at)) != std::string::npos;) {
      part.replace(at, from.size(), to);
      at += to.size();
    }
  };
  replaceAll(".clr.clr", ".clr");
  replaceAll(".com", "");
  replaceAll("_", " ");
  return file.substr(0, start) + part;
}

// The name is tidied before the existence check, so the question concerns the file that will
// really be written. Any answer but Yes leaves everything as it was.
void CellarCreateCellar(const std::string &chosen) {
  const std::string file = CellarTidyNewCellarName(chosen);
  if (fileExists(file)) {
    if (ConfirmYesNo(0, file + " already exists.[br][br]Delete the existing cellar ?") != mrYes)
      return;
    IOCellarDeleteCellar(file);
  }
  LogLine(" > CellarCreateCellar ");
  IOCellarCreateCellar(file);
  LogLine(" < CellarCreateCellar " + file);
  CellarPageCleared("CellarCreateCellar");
  // Repeated here because IOCellarCreateCellar can return early, without an opening having reset
  // the record number.
  PageRecords().CellarPageRecord.wRecordNumber = 0;
  if (Hub().MainFormExists) call(CellarOpenUserHooks().displayWines);
  CellarUpdateComboLists();
}
