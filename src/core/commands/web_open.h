#pragma once
// The web-cellar side of the cellar commands: the "Open or Create a Web
// Cellar" dialog, the question whether a new or saved cellar goes on the web
// (logging the account in when it does), and the rules for web-cellar names.
//
// The server is not reached from here: the dialog and the log-in go through
// the hooks below, which the window and the web worker install. Uninstalled,
// the dialog answers Cancel and the log-in succeeds without a server (it is
// only logged); the web commands themselves are queued by the callers.

#include <functional>
#include <string>

// The kinds WebOpenLoginForSave answers.
inline constexpr const char *kWebKindWeb = "www.";
inline constexpr const char *kWebKindCancel = "CANCEL";

struct TWebOpenHooks {
  // Shows the "Open or Create a Web Cellar" dialog; true on OK.
  std::function<bool()> Dialog;
  // Logs the web account in; answers blank on success, else the error text.
  std::function<std::string()> Login;
};
TWebOpenHooks &WebOpenHooks();
void ResetWebOpenHooks();

// True when both the web account name and its password are set.
bool WebHasAccount();
// True on OK of the "Open or Create a Web Cellar" dialog.
bool WebOpenDlg();
// Asks (with the flag) whether the cellar goes on the web: "www." for a web
// cellar once the account is logged in, blank for a local cellar, "CANCEL" to
// stop. Without the flag a missing account gives a local cellar unasked.
std::string WebOpenLoginForSave(bool ask);
// The name tidied, or blank after telling the user why it cannot be a web
// cellar name.
std::string WebOpenCheckCellarName(const std::string &name);
