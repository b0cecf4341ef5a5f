/*
 * Handles the user-facing side of web cellars: it turns failed server replies into messages, logs
 * in before a cellar is saved to the web, and checks the name chosen for it. The dialog and the
 * login run through WebOpenHooks, whose slots may be unset. A blank result differs by function:
 * WebOpenLogin returns it for success, WebOpenLoginForSave for a save that does not go on the web,
 * and WebOpenCheckCellarName for a refused name the user has already been told about.
 */
#include "core/commands/web_open.h"

#include "core/storage/web_commands.h"
#include "core/storage/web_http.h"
#include "core/storage/web_protocol.h"
#include "core/storage/web_queue.h"
#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/message_table.h"
#include "core/text/run_log.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"

namespace {

constexpr const char *kCrLf2 = "\r\n\r\n";

bool isWebNameChar(char c) {
  // Without the cast, characters above 127 could be negative where char is signed.
  const unsigned char u = static_cast<unsigned char>(c);
  return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || c == ' ' ||
         AnsiIsLetter(c);
}

// Every occurrence of the part removed, ignoring letter case.
std::string removeText(std::string text, std::string_view part) {
  for (size_t at; (at = AnsiFindText(text, part)) != std::string::npos;)
    text.erase(at, part.size());
  return text;
}

}  // namespace

TWebOpenHooks &WebOpenHooks() {
  static TWebOpenHooks hooks;
  return hooks;
}

void ResetWebOpenHooks() { WebOpenHooks() = TWebOpenHooks{}; }

std::string WebOpenErrorText(const std::string &reply, const std::string &operation) {
  const TResponse response(reply);
  const std::string status = response.sStatus();
  // Login refusals are tested before the connection state, so the server's own message is shown
  // with message 70 added. The log gets the redacted reply.
  if (status == kWebStatusLoginRefused1 || status == kWebStatusLoginRefused2 ||
      status == kWebStatusLoginRefused5 || status == kWebStatusLoginRefused6) {
    LogLine("== EVENT: WebCellarLoginError - Response=" + WebRedactedReply(reply));
    return response.sMessage() + kCrLf2 + MessageText(70);
  }
  if (WebStateSnapshot().Unreachable)
    return std::string("Unable to connect to the Tapvel Server.") + kCrLf2 +
           "Check your internet connection and ensure that your internet security is not "
           "blocking Vintrova from accessing the internet.";
  const std::string message = response.sMessage();
  // With operation "Login", status 500 and no message, the text reads "Sorry, you were unable to
  // Login [ Error Code 500 ]".
  const std::string reason =
      message.empty() ? " [ Error Code " + status + " ]" : " because " + message;
  return "Sorry, you were unable to " + operation + reason + kCrLf2 + "Please try again later";
}

std::string WebOpenLogin() {
  const std::string reply = WebImmediateLogin();
  if (TResponse(reply).sStatus() == kWebStatusOk) return {};
  return WebOpenErrorText(reply, "Login");
}

bool WebOpenDlg() {
  LogLine("> WebOpenDlg");
  // Without the dialog the command would do nothing the user sees.
  if (!WebOpenHooks().Dialog) ConfirmMessage("Sorry, this function is not yet implemented");
  const bool ok = WebOpenHooks().Dialog ? WebOpenHooks().Dialog() : false;
  LogLine(std::string("< WebOpenDlg ") + (ok ? "OK" : "Cancel"));
  return ok;
}

std::string WebOpenLoginForSave(bool ask) {
  if (ask) {
    const int answer = ConfirmYesNo(76, MessageText(76), true);
    // No means saving without the web, which is a blank result; any answer other than Yes or No
    // cancels.
    if (answer == mrNo) return {};
    if (answer != mrYes) return kWebKindCancel;
    if (!WebHasAccount()) {
      if (!ConfirmOK(0, MessageText(77))) return kWebKindCancel;
      // The dialog's result is not used, because what counts is whether an account exists
      // afterwards.
      WebOpenDlg();
      // The dialog may have created or logged in an account; without one the
      // cellar cannot go on the web.
      if (!WebHasAccount()) return kWebKindCancel;
    }
  } else if (!WebHasAccount()) {
    return {};
  }
  // The password is never logged, only the account it belongs to.
  LogLine("==== Login: " + Ini().inisWebCellarAccountName);
  // A missing login hook counts as an error, so the save is cancelled instead of going on without
  // a login.
  const std::string error = WebOpenHooks().Login ? WebOpenHooks().Login()
                                                 : std::string("Web Cellar Login is not available");
  if (!error.empty()) {
    ConfirmMessage(error);
    return kWebKindCancel;
  }
  return kWebKindWeb;
}

std::string WebOpenCheckCellarName(const std::string &name) {
  const std::string trimmed = WebTidyCellarName(name);
  const size_t cut = trimmed.find_last_of("/\\");
  // The folder keeps its last separator, so folder and part can simply be joined again at the end.
  const std::string folder = cut == std::string::npos ? std::string() : trimmed.substr(0, cut + 1);
  const std::string part(
      trimBlanks(cut == std::string::npos ? trimmed : std::string_view(trimmed).substr(cut + 1)));
  // The bare name serves the checks alone; the result keeps its extension. "My Cellar.clr" is
  // checked as "My Cellar", while "My.Cellar.clr" still has a dot and is refused.
  const std::string bare = removeText(removeText(part, ".clr"), "www.");
  if (bare.find('.') != std::string::npos) {
    ConfirmMessage("You cannot have a decimal place (\".\") in your cellar filename");
    return {};
  }
  // A folder a sync tool mirrors would send the file to other computers behind
  // the server's lock.
  if (AnsiFindText(trimmed, "Dropbox") != std::string::npos) {
    ConfirmMessage(kWebSyncedFolderMessage);
    return {};
  }
  for (char c : bare)
    if (!isWebNameChar(c)) {
      ConfirmMessage("Web Cellar names can only contain Alpha-numeric characters or Spaces.");
      return {};
    }
  return folder + part;
}
