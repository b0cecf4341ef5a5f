/*
 * Decides whether a version check is due, fetches the information page, compares its build number
 * with this program's and tells the user the result. The timer and the user's request both end in
 * WebCheckForUpdate, which picks the page address and hands it to WebUpdateGetInfo. They share one
 * TWebUpdateState: its flags, set before the check starts, decide which messages appear. The date
 * of the check is stored in the settings before the download, so a failed check also counts as
 * that day's check.
 */
#include "core/commands/update_check.h"

#include <QUrl>

#include "core/commands/about_support.h"
#include "core/commands/ini_startup.h"
#include "core/model/field_ids.h"
#include "core/settings/data_folders.h"
#include "core/settings/ini_config.h"
#include "core/storage/web_protocol.h"
#include "core/text/date_routines.h"
#include "core/text/file_routines.h"
#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/message_table.h"
#include "core/text/number_routines.h"
#include "core/text/run_log.h"
#include "core/text/system_utils.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"

namespace {

// Whole days between the stored check date and today. With 7, a check on day 100 is due again on
// day 107, not on day 106; a beta build is due on day 101.
constexpr double kCheckEveryDays = 7;
constexpr double kBetaCheckEveryDays = 1;
// Fills the "[year]" placeholder of the configured page address.
constexpr const char *kVersionYear = "2027";
// Message 45, also a reminder the user can switch off.
constexpr int kLatestVersionMessage = 45;

// These texts are also compared: WebUpdateGetInfo reports a failed connection only while Status
// still equals this one.
constexpr const char *kChecking = "Checking for latest version";
constexpr const char *kLatest = "This is the latest version";
constexpr const char *kCannotDownload = "Cannot download from the web";
constexpr const char *kNewerFound = "A newer version is available";

std::string hostOf(const std::string &url) {
  const size_t start = url.find("://");
  const size_t from = start == std::string::npos ? 0 : start + 3;
  return url.substr(from, url.find('/', from) - from);
}

// Automatic is left alone here. Quiet starts out true and is cleared after the first check, so a
// later one in the same run does report that the version is the latest.
void endCheck() {
  TWebUpdateState &state = WebUpdateState();
  state.InProgress = false;
  state.Quiet = false;
}

// The notes as one message box shows them: a screenful at most.
std::string shownNotes(const std::string &notes) {
  constexpr size_t kMostLines = 20;
  constexpr size_t kMostCharacters = 1500;
  std::string shown;
  size_t lines = 0;
  for (size_t start = 0; start < notes.size() && lines < kMostLines; ++lines) {
    size_t end = notes.find('\n', start);
    if (end == std::string::npos) end = notes.size();
    // The count includes the line break. On a last line without one it reaches one past the end,
    // which append cuts to the text's length.
    shown.append(notes, start, end + 1 - start);
    start = end + 1;
  }
  if (shown.size() > kMostCharacters) shown.resize(kMostCharacters);
  // The mark is added after both cuts, so the result can be slightly longer than kMostCharacters.
  if (shown.size() < notes.size()) shown = trimmed(shown) + "\r\n...";
  return shown;
}

// The download page is offered only over https on the maker's own hosts:
// the configured download host, or the host of the information page.
bool pageIsTheMakers(const std::string &page, const std::string &infoUrl) {
  const QUrl url(AnsiToQString(page), QUrl::StrictMode);
  // An address with a user part before the host is refused, because that part can be made to look
  // like a host name.
  if (!url.isValid() || url.scheme() != QLatin1String("https") || !url.userInfo().isEmpty())
    return false;
  const QString host = url.host().toLower();
  // Hosts must be equal apart from letter case; a subdomain of an allowed host does not match. A
  // setting without a host is skipped.
  for (const std::string &allowed : {Ini().sIniDownloadFolderUrl, infoUrl}) {
    const QUrl known(AnsiToQString(allowed));
    if (!known.host().isEmpty() && known.host().toLower() == host) return true;
  }
  return false;
}

// A newer version: its notes, and OK opens its download page.
void announce(const TWebUpdateInfo &info, const std::string &infoUrl) {
  std::string text = "A new version of Vintrova is available (build " + info.Version + ").";
  if (!info.Notes.empty()) text += "\r\n\r\n" + shownNotes(info.Notes);
  const bool pageUsable = pageIsTheMakers(info.Url, infoUrl);
  // The version is still announced when its page is refused, but with a plain message and no offer
  // to open anything.
  if (!pageUsable) {
    if (!info.Url.empty()) LogLine("WebUpdate: the download page " + info.Url + " is not offered");
    ConfirmMessage(text);
    return;
  }
  text += "\r\n\r\nPress OK to open the download page.";
  if (ConfirmOK(0, text)) UtilOpenUrl(info.Url);
}

}  // namespace

TWebUpdateState &WebUpdateState() {
  static TWebUpdateState state;
  return state;
}

void ResetWebUpdateState() { WebUpdateState() = TWebUpdateState{}; }

TWebUpdateInfo WebUpdateParseInfo(const std::string &page) {
  TWebUpdateInfo info;
  size_t start = 0;
  while (start < page.size()) {
    size_t end = page.find('\n', start);
    if (end == std::string::npos) end = page.size();
    const std::string line = trimmed(page.substr(start, end - start));
    start = end + 1;
    // The line is split at its first equals sign, so a value may contain more of them, as
    // addresses with parameters do. Lines without one are skipped.
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string name = AnsiLowerCase(trimmed(line.substr(0, equals)));
    const std::string value = trimmed(line.substr(equals + 1));
    // A repeated version or url replaces the earlier value, while repeated notes are joined as
    // further lines.
    if (name == "version")
      info.Version = value;
    else if (name == "url")
      info.Url = value;
    else if (name == "notes")
      info.Notes += (info.Notes.empty() ? "" : "\r\n") + value;
  }
  return info;
}

bool WebUpdateDue(const std::string &lastChecked, const std::string &today, bool beta) {
  const double last = StrToDateTolerant(lastChecked);
  const double now = StrToDateTolerant(today);
  return now >= last && now - last >= (beta ? kBetaCheckEveryDays : kCheckEveryDays);
}

bool WebCheckIfUpdateToday() {
  LogLine("> WebCheckIfUpdateToday");
  TIniGlobals &ini = Ini();
  // A first run therefore finds a difference of 0 days and is not due; the first automatic check
  // comes a full interval later.
  if (ini.inisDateCheckedForUpdate.empty()) ini.inisDateCheckedForUpdate = ini.sIniToday;
  const bool due = WebUpdateDue(ini.inisDateCheckedForUpdate, ini.sIniToday, VersionIsBeta());
  if (!due) {
    WebUpdateState().InProgress = false;
    WebUpdateState().Quiet = false;
  }
  return due;
}

void WebTimerCheckForUpdate() {
  LogLine("> WebTimerCheckForUpdate");
  TWebUpdateState &state = WebUpdateState();
  if (!state.Automatic || WebCheckIfUpdateToday()) {
    // Stamped before the request, so a failed download is not tried again until the next interval
    // has passed.
    Ini().inisDateCheckedForUpdate = Ini().sIniToday;
    LogLine("WebCheckForUpdate");
    WebCheckForUpdate();
  } else {
    state.Quiet = false;
  }
}

void WebUserCheckForUpdate() {
  TWebUpdateState &state = WebUpdateState();
  if (state.InProgress) {
    ConfirmMessage("Version checking or update already in progress");
    return;
  }
  // With Automatic cleared, a failed connection is reported, and the latest-version message comes
  // as a plain message instead of the reminder that can be switched off.
  state.Automatic = false;
  state.InProgress = true;
  state.Quiet = false;
  Ini().inisDateCheckedForUpdate = Ini().sIniToday;
  WebCheckForUpdate();
  state.InProgress = false;
}

std::string WebUpdatePageUrl() {
  const TIniAddresses &a = IniAddresses();
  const std::string version = IniProductVersion();
  std::string page = a.LatestStandard;
  // The order matters: a version text starting with "Test" wins over beta, and the custom-folder
  // page is reached only by builds that are neither. It needs both the custom install and the
  // setting "Y".
  if (version.rfind("Test", 0) == 0)
    page = a.LatestTest;
  else if (VersionIsBeta())
    page = a.LatestBetaWindows;
  else if (UtilIsCustomFolderInstall() && Ini().inisCustomInstallFolder == "Y")
    page = a.LatestCustomFolder;
  StrReplaceInPlace(page, "[year]", kVersionYear);
  return page;
}

void WebCheckForUpdate() {
  WebUpdateState().Status = kChecking;
  try {
    WebUpdateGetInfo(WebUpdatePageUrl());
  } catch (...) {
    // The exception ends here so that endCheck still runs. If InProgress stayed set,
    // WebUserCheckForUpdate would refuse further requests.
    LogLine("WebCheckForUpdate: failed");
  }
  endCheck();
}

bool WebUpdateGetInfo(const std::string &url) {
  TWebUpdateState &state = WebUpdateState();
  const bool quiet = state.Quiet;
  const std::string target = Ini().TEMP_DIR + "TempWebUpdate.txt";
  const std::string page = url.empty() ? std::string() : WebGetUrlText(url, target);
  // The text is already in memory, so the temporary file can go before parsing, whatever the page
  // contained.
  FileDeleteIfExists(target);
  const TWebUpdateInfo info = WebUpdateParseInfo(page);
  LogLine("Product Build: " + std::string(kIniProgramBuild));
  LogLine("Web Build: " + info.Version);
  LogLine("UpdateURL: " + info.Url);
  // A page without a version line is treated the same as a failed download, since there is nothing
  // to compare.
  if (info.Version.empty()) {
    LogLine("WebUpdateDownloadError");
    if (!state.Automatic && state.Status == kChecking)
      ConfirmMessage("Cannot connect to " + hostOf(url) +
                     "\r\n\r\nPlease check your internet connections and firewall settings to "
                     "ensure the program \"Vintrova.exe\" can access the internet");
    state.Status = kCannotDownload;
    return false;
  }
  // Build numbers are nine digits: the larger is the newer.
  if (StrToInt64Digits(info.Version) > StrToInt64Digits(kIniProgramBuild)) {
    state.Status = kNewerFound;
    // Quiet is not consulted here: a newer version is announced even during a silent check.
    announce(info, url);
    return true;
  }
  if (!quiet) {
    const std::string text = MessageText(kLatestVersionMessage);
    if (state.Automatic)
      ConfirmMsg(kLatestVersionMessage, text);
    else
      ConfirmMessage(text);
  }
  state.Status = kLatest;
  return true;
}
