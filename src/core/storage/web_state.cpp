/*
 * Keeps the web layer's state in one static object, reached through TWebLock while it holds the
 * mutex. The mutex is not recursive, so calling a function that locks, such as WebGetSettings,
 * while the same thread holds a TWebLock would deadlock. Account values live in Ini() and get into
 * the shared state when WebPublishAccount copies them.
 */
#include "core/storage/web_state.h"

#include <QDir>

#include "core/text/ini_globals.h"
#include "core/text/system_utils.h"

namespace {

struct TShared {
  TWebState web;
  TWebQueueState queue;
};

TShared &shared() {
  static TShared s;
  return s;
}

}  // namespace

std::mutex &WebStateMutex() {
  static std::mutex m;
  return m;
}

std::condition_variable &WebStateChanged() {
  static std::condition_variable c;
  return c;
}

TWebState &TWebLock::Web() { return shared().web; }

TWebQueueState &TWebLock::Queue() { return shared().queue; }

// The copy is made before the lock is released, so its fields belong together.
TWebState WebStateSnapshot() {
  TWebLock lock;
  return lock.Web();
}

TWebSettings WebGetSettings() {
  TWebLock lock;
  return lock.Web().Settings;
}

void WebSetSettings(const TWebSettings &settings) {
  TWebLock lock;
  lock.Web().Settings = settings;
}

std::string WebAccountPassword() { return Ini().inisWebCellarPassword; }

// Changes only Ini(); the shared copy keeps the old password until the next WebPublishAccount.
void WebSetAccountPassword(const std::string &password) { Ini().inisWebCellarPassword = password; }

std::string WebWorkFolder() {
  {
    TWebLock lock;
    if (!lock.Web().TempDir.empty()) return lock.Web().TempDir;
  }
  return QDir::tempPath().toStdString() + "/";
}

bool WebHasAccount() {
  return !Ini().inisWebCellarAccountName.empty() && !WebAccountPassword().empty();
}

void WebPublishAccount() {
  // Settings and user name are read before locking, which keeps the mutex hold down to the
  // assignments.
  const TIniGlobals &ini = Ini();
  std::string password = WebAccountPassword();
  std::string user = UtilUserName();
  TWebLock lock;
  TWebState &web = lock.Web();
  web.AccountName = ini.inisWebCellarAccountName;
  web.AccountPassword = std::move(password);
  web.TempDir = ini.TEMP_DIR;
  web.LogDir = ini.LOG_DIR;
  web.WineImageDir = ini.WINE_IMAGE_DIR;
  web.PcName = user.empty() ? "Unknown" : std::move(user);
}

void ResetWebState() {
  TWebLock lock;
  // Settings return to their defaults too, so WebSetSettings must run again before a send.
  shared() = TShared{};
}
