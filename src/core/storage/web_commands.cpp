/*
 * Sends web commands to the server and hands back the reply line. WebDoCommand picks the route for
 * one command and adds the follow-up steps that appends and syncs need. WebImmediateCommand wraps
 * it with the log-in check, the progress caption and the raised immediate counter, while the
 * account commands go through accountCommand straight to WebDoSendHttpCommand. Nickname and check
 * are copied out of the shared web state under TWebLock, and that lock is released before the
 * request starts.
 */
#include "core/storage/web_commands.h"

#include <memory>

#include "core/storage/web_http.h"
#include "core/storage/web_progress.h"
#include "core/storage/web_protocol.h"
#include "core/storage/web_queue.h"
#include "core/storage/web_state.h"
#include "core/storage/web_sync.h"
#include "core/text/csv_codec.h"
#include "core/text/ini_globals.h"
#include "core/text/main_progress.h"
#include "core/text/run_log.h"
#include "core/text/system_utils.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"

namespace {

// Takes both kinds of slash, so "a\b/c.csv" gives "c.csv"; a name without a slash comes back
// whole, and a path ending in one gives a blank.
std::string fileNameOf(const std::string &path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Raises the immediate-command counter while it lives: the worker does not
// step the queue meanwhile.
class TImmediateScope {
 public:
  // Scopes nest: an automatic log-in raises the counter a second time, and the queue stays held
  // until the outer scope ends too.
  TImmediateScope() {
    bool busy = false;
    {
      TWebLock lock;
      busy = lock.Queue().ImmediateBusy > 0;
    }
    // Runs with no TWebLock held, so the worker and the message handlers can still take the lock.
    if (busy) UtilProcessMessages(true);
    TWebLock lock;
    ++lock.Queue().ImmediateBusy;
  }
  ~TImmediateScope() {
    TWebLock lock;
    if (lock.Queue().ImmediateBusy > 0) --lock.Queue().ImmediateBusy;
  }
  // A copy would lower the counter twice for one raise and release the queue too early.
  TImmediateScope(const TImmediateScope &) = delete;
  TImmediateScope &operator=(const TImmediateScope &) = delete;
};

// The caption of progress job 20 while the scope lives.
class TCaptionScope {
 public:
  explicit TCaptionScope(const std::string &caption) {
    MainProgressStart(kProgressJobWeb, 0, 100, caption, "");
  }
  ~TCaptionScope() { MainProgressEnd(kProgressJobWeb); }
  TCaptionScope(const TCaptionScope &) = delete;
  TCaptionScope &operator=(const TCaptionScope &) = delete;
};

struct TLogin {
  std::string nickname;
  std::string check;
};

// Both values are read under one lock, so they belong to the same login.
TLogin currentLogin() {
  TWebLock lock;
  return {lock.Web().LoginNickname, lock.Web().LoginCheck};
}

// An account command: sent at once with its caption on the progress bar.
std::string accountCommand(const std::string &caption, const std::string &command,
                           std::string &nickname, std::string &check, const std::string &userName,
                           const std::string &password, const std::string &file,
                           const std::string &email) {
  // The caption scope is declared after the immediate scope and so ends first: the progress job
  // closes while the queue is still held.
  WebPublishAccount();
  TImmediateScope immediate;
  TCaptionScope shown(caption);
  return WebDoSendHttpCommand(command, nickname, check, userName, password, file, file, email,
                              "-1");
}

std::string accountName() { return Ini().inisWebCellarAccountName; }

}  // namespace

std::string WebDoCommand(const std::string &command, std::string &nickname, std::string &check,
                         const std::string &userName, const std::string &password,
                         const std::string &pcFileName, const std::string &webFileName,
                         const std::string &userEmail, const std::string &checksum) {
  // Only the logged text changes; the command gets pcFileName as it came. The pair "\r\n" must go
  // first: "a\r\nb" becomes "a/nb", where replacing the single characters first would give
  // "a/n/nb".
  std::string shownFile = pcFileName;
  StrReplaceInPlace(shownFile, "\r\n", "/n");
  StrReplaceInPlace(shownFile, "\r", "/n");
  StrReplaceInPlace(shownFile, "\n", "/n");
  LogLine("Web " + command + ":" + shownFile);
  if (WebSameCommand(command, "SYNC")) LogLine(" ***** WebSync ****");
  if (WebSameCommand(command, "UPLOAD"))
    return WebDoUpload(command, nickname, check, userName, password, pcFileName, webFileName,
                       userEmail, checksum);
  if (WebSameCommand(command, "DOWNLOAD"))
    return WebDoDownload(command, nickname, check, userName, password, pcFileName, webFileName,
                         userEmail, checksum);
  std::string reply = WebDoSendHttpCommand(command, nickname, check, userName, password, pcFileName,
                                           webFileName, userEmail, checksum);
  // The second reply is final, even when it has the same status. The resend uses nickname and
  // check as the first call left them.
  if (command.starts_with("AspxAPPEND") && TResponse(reply).sStatus() == kWebStatusNotOnServer)
    reply = WebDoSendHttpCommand(command, nickname, check, userName, password, pcFileName,
                                 webFileName, userEmail, checksum);
  if (WebSameCommand(command, "SYNC") && TResponse(reply).sStatus() == kWebStatusOk) {
    LogLine("> WebSyncWebStampCSVFile");
    WebSyncWebStampCSVFile(pcFileName, reply);
    LogLine("< WebSyncWebStampCSVFile");
  }
  return reply;
}

// For example, "UPLOAD" with "my.csv" gives "Uploading my.csv"; a command without "load" keeps its
// name.
std::string WebCommandCaption(const std::string &command, const std::string &fileName) {
  return StrReplace(StrProperCase(command), "load", "loading") + " " + fileName;
}

std::string WebImmediateCommand(const std::string &command, const std::string &pcFileName,
                                const std::string &webFileName) {
  WebPublishAccount();
  TImmediateScope immediate;
  std::string reply;
  bool cancelled = false;
  // These commands must skip the cellar test: WebImmediateLogin comes back into this routine with
  // LOGIN, and testing for a login there would recurse without end.
  const bool needsNoCellar = WebSameCommand(command, "LOGOUT") ||
                             WebSameCommand(command, "FORCELOGOUT") ||
                             WebSameCommand(command, "LOGIN");
  if (!needsNoCellar) {
    if (WebIsWebCellar(fileNameOf(pcFileName))) {
      if (WebLoginNickname().empty()) {
        // The automatic log-in also empties the queue, so commands waiting there are dropped.
        const std::string login = WebImmediateLogin();
        LogLine("  WebImmediateLogin " + command + " Response=" + WebRedactedReply(login));
        LogLine("  WebDoImmediateCommand " + command + " NEW NICKNAME=" + WebLoginNickname());
        if (TResponse(login).sStatus() != kWebStatusOk) {
          reply = login;
          cancelled = true;
        }
      } else {
        LogLine("  WebDoImmediateCommand " + command + " OLD nickname=" + WebLoginNickname());
      }
    } else {
      // Leaves the reply blank, which tells the caller that nothing was sent.
      cancelled = true;
    }
  }
  if (WebSameCommand(command, "FORCELOGOUT") && WebLoginNickname().empty()) {
    TWebLock lock;
    lock.Web().LoginNickname = accountName();
  }
  if (!cancelled && WebHasAccount()) {
    // Read only after a possible log-in, because WebImmediateLogin changes the stored name to
    // lower case.
    const std::string account = accountName();
    const std::string fileName = fileNameOf(pcFileName);
    // Held by pointer so that the caption outlasts the test and covers the whole command; a SYNC
    // shows none.
    std::unique_ptr<TCaptionScope> shown;
    if (!WebSameCommand(command, "SYNC"))
      shown = std::make_unique<TCaptionScope>(WebCommandCaption(command, fileName));
    {
      TWebLock lock;
      lock.Queue().RunningCaption = command + "," + fileName;
    }
    WebShowQueueInDialog();
    LogLine("Web Immediate ->" + command + " " + pcFileName + " www[" + account + "]" +
            webFileName);
    // Fetched this late to pick up the login just made, or the nickname that FORCELOGOUT filled in
    // above.
    TLogin login = currentLogin();
    reply = WebDoCommand(command, login.nickname, login.check, account, WebAccountPassword(),
                         pcFileName, webFileName, account, "-1");
    LogLine("Web Immediate <-" + command + " " + pcFileName + " www[" + account + "]" +
            webFileName);
  }
  // Reached on each path, sent or not. This lock is released before the immediate scope's
  // destructor takes its own.
  TWebLock lock;
  lock.Queue().RunningCaption.clear();
  return reply;
}

std::string WebImmediateLogin() {
  TCaptionScope shown("Login");
  WebClearQueue();
  // Must precede the command, which reads the account name from the configuration.
  Ini().inisWebCellarAccountName = AnsiLowerCase(Ini().inisWebCellarAccountName);
  return WebImmediateCommand("AspxLOGIN", "*", "*");
}

std::string WebImmediateForceLogout() {
  WebClearQueue();
  return WebImmediateCommand("AspxFORCELOGOUT", "", "");
}

// Nickname and check start blank and are dropped afterwards, so a new account does not touch the
// current login.
std::string WebNewUser(const std::string &email, const std::string &password,
                       const std::string &lowerEmail) {
  std::string nickname;
  std::string check;
  return accountCommand("New Account", "AspxNEWUSER", nickname, check, trimmed(email), password, "",
                        lowerEmail);
}

std::string WebNewEmail(const std::string &newAddress) {
  TLogin login = currentLogin();
  return accountCommand("Account Update", "AspxNEWEMAIL", login.nickname, login.check,
                        accountName(), WebAccountPassword(), "", newAddress);
}

std::string WebResendPassword(const std::string &name, const std::string &email) {
  std::string user = trimmed(name);
  std::string address = trimmed(email);
  // Trimming comes first, so a name of blanks counts as missing. With name "" and e-mail "x" both
  // become "x"; if both are blank, the command still goes out with blanks.
  if (user.empty()) user = address;
  if (address.empty()) address = user;
  std::string nickname;
  std::string check;
  // The RESEND reply carries the password: it is neither kept nor shown.
  const std::string reply =
      accountCommand("Resend Password", "RESEND", nickname, check, user, "", "", address);
  const TResponse response(reply);
  if (response.sStatus() == kWebStatusOk) WebClearLogin();
  // Field 2 is the same one that WebRedactedReply masks for the log.
  return CsvSetItem("", 2, reply);
}

// Unlike WebImmediateCommand this makes no automatic log-in: the current nickname and check are
// sent even when blank.
std::string WebGetCellarList() {
  TLogin login = currentLogin();
  const std::string account = accountName();
  return accountCommand("Retrieve Cellar List", "AspxDIR", login.nickname, login.check, account,
                        WebAccountPassword(), "*", account);
}

// The name must pass the web cellar test in WebImmediateCommand; otherwise the answer is blank and
// nothing is deleted.
std::string WebDeleteWebCellar(const std::string &file) {
  return WebImmediateCommand("AspxDELETE", file, fileNameOf(file));
}
