#pragma once
// The web-cellar side of the cellar commands: the "Open or Create a Web
// Cellar" dialog, the question whether a new or saved cellar goes on the web
// (logging the account in when it does), the text of a failed account
// command, and the rules for web-cellar names.
//
// The dialog and the log-in go through the hooks below: the window's wiring
// (MainInstallWindowHooks) installs the dialog, the program's wiring
// (InstallProgramHooks) the log-in, which sends LOGIN to the server.

#include <functional>
#include <string>

#include "core/storage/web_state.h"

// The kinds WebOpenLoginForSave answers.
inline constexpr const char *kWebKindWeb = "www.";
inline constexpr const char *kWebKindCancel = "CANCEL";
// Why a web cellar cannot be kept in a folder that a file sync tool mirrors.
inline constexpr const char *kWebSyncedFolderMessage =
    "Web Cellars cannot be kept in a folder that a file synchronisation tool copies to other "
    "computers\r\n\r\nSave as a local cellar in this folder or as a web cellar in another folder";

struct TWebOpenHooks {
  // Shows the "Open or Create a Web Cellar" dialog; true on OK.
  std::function<bool()> Dialog;
  // Logs the web account in; answers blank on success, else the error text.
  std::function<std::string()> Login;
};
TWebOpenHooks &WebOpenHooks();
void ResetWebOpenHooks();

// What the user is told when an account command failed: a refused log-in
// names the account problem; otherwise "Sorry, you were unable to " +
// operation and the server's reason, or that the server cannot be reached.
std::string WebOpenErrorText(const std::string &reply, const std::string &operation);
// The log-in the program installs: blank on success, else the error text.
std::string WebOpenLogin();
// True on OK of the "Open or Create a Web Cellar" dialog.
bool WebOpenDlg();
// Asks (with the flag) whether the cellar goes on the web: "www." for a web
// cellar once the account is logged in, blank for a local cellar, "CANCEL" to
// stop. Without the flag a missing account gives a local cellar unasked.
std::string WebOpenLoginForSave(bool ask);
// The name tidied, or blank after telling the user why it cannot be a web
// cellar name.
std::string WebOpenCheckCellarName(const std::string &name);
