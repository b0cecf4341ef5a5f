#pragma once
// Small services over the operating system that the whole program shares: the
// throttled message pump, the terminating test, input boxes, screen measures,
// special folders, mail and links, process priority, system facts and a few file
// routines. Linux stand-ins: the user's folders come from QStandardPaths, mail
// goes to xdg-email, links open through QDesktopServices, the single-instance
// semaphore is a QLockFile in the runtime folder.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TStringList;

// Message pump and run state.
// Pumps waiting window messages on the first call and then on every 4th; a forced
// call pumps at once and restarts the count. Does nothing off the main thread.
void UtilProcessMessages(bool force = false);
void UtilYield();
// _IniIsTerminating is set, or the application object is gone. Any thread.
bool UtilIsTerminating();
// How many times the pump actually ran (tests).
long UtilPumpCount();
// Back to the unit's initial state: the next call pumps, and no hold of the
// user's input is left.
void UtilResetMessagePump();

// While a hold lives, the pumps leave the user's keys and clicks waiting, in
// their order, for the event loop: work done inside the handling of one click
// or key (a box's check as the mouse takes the keyboard to a button) ends
// before the next key or click is handled, so the button gets its press and
// its release in turn. Holds nest; main thread only.
class UtilUserInputHold {
 public:
  UtilUserInputHold();
  ~UtilUserInputHold();
  UtilUserInputHold(const UtilUserInputHold &) = delete;
  UtilUserInputHold &operator=(const UtilUserInputHold &) = delete;
};
// A hold lives.
bool UtilUserInputHeld();

// Dialogs (through the message driver where one is installed).
std::string UtilInputBox(std::string_view caption, std::string_view prompt,
                         std::string_view defaultText);
bool UtilInputQuery(std::string_view caption, std::string_view prompt, std::string &text);
// The chosen folder, or blank when cancelled; a blank start folder starts at home.
std::string UtilSelectDirectory(std::string_view startFolder, std::string_view caption);

// Screen.
float UtilScreenScale();
int UtilPixelsPerInch();
int UtilWorkAreaHeight(int monitor);
int UtilWorkAreaWidth(int monitor);
// The window the monitor routines treat as the main window (the window registers it).
int UtilMainFormMonitor();
std::string UtilMonitorList();
void UtilScreenFontList(TStringList &list);

// Folders. Folder results end in "/"; UtilDocumentsFolder does not.
std::string UtilSpecialFolder(int number);
std::string UtilDocumentsFolder();
// The folder of the sounds the program ships; stands in for the Windows media
// folder, and is what a special folder without a value falls back to.
std::string UtilMediaFolder();
void UtilForceFolder(const std::string &path);

// Mail and links.
std::string UtilDefaultMailAddress();
void SendMail(std::string_view subject, std::string_view body, std::string_view attachment,
              std::string_view senderName, std::string_view senderAddress,
              std::string_view recipientName, std::string_view recipientAddress);
void SendMailTo(std::string_view recipientAddress, std::string_view subject, std::string_view body,
                std::string_view attachment);
// Sends to the address word of the text (the word holding the first "@").
void SendEmail(std::string_view text, std::string_view subject, std::string_view body,
               std::string_view attachment);
// Opens http, https and mailto addresses, local files inside the program's
// help and template folders, and the HTML pages the program writes into its
// temporary folder; anything else is refused and logged.
void UtilOpenUrl(std::string_view address);

// The address UtilOpenUrl would open, after its "?&" and "++" tidying; blank when
// the address is refused.
std::string UtilOpenUrlTarget(std::string_view address);
// The mail program and its arguments for one message, as SendMail runs them
// (xdg-email, never through a shell; texts as UTF-8).
struct TMailCommand {
  std::string Program;
  std::vector<std::string> Arguments;
};
TMailCommand UtilMailCommand(std::string_view subject, std::string_view body,
                             std::string_view attachment, std::string_view recipientAddress);

// Priority.
void UtilPriorityBelowNormal();
void UtilPriorityNormal();

// System facts.
int64_t UtilTotalMemory();
std::string UtilUserName();
// The kernel's name and release (stands in for the Windows version).
std::string UtilOsVersion();

// Where the copy that holds the single-instance lock runs.
struct TInstanceHolder {
  std::string Host;
  long long Process = 0;
};
// Single instance: true when no other copy runs on the folder (a lock file
// named after name in it is held until UtilReleaseSingleInstance or the end of
// the run). On false, holder (when given) says where the other copy runs.
bool UtilAcquireSingleInstance(const std::string &folder, std::string_view name,
                               TInstanceHolder *holder = nullptr);
void UtilReleaseSingleInstance();

// Files.
std::string UtilFileFirstLine(const std::string &path);
bool UtilFileCopy(const std::string &source, const std::string &target);
bool UtilFileCopyStream(const std::string &source, const std::string &target);
bool UtilFileCopyBlocks(const std::string &source, const std::string &target);
// The modification time (seconds since the epoch), -1 when the file is missing.
int64_t UtilFileAge(const std::string &path);
// -1 when the file is missing or cannot be opened.
int64_t UtilFileSize(const std::string &path);
