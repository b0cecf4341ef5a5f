#include "core/storage/storage_wiring.h"

#include "core/storage/cellar_locks.h"
#include "core/storage/cellar_open_user.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/tag_numbers.h"
#include "core/storage/transaction_log.h"
#include "core/storage/undo.h"
#include "core/storage/web_commands.h"
#include "core/storage/web_sync.h"
#include "core/storage/winery_file.h"

void InstallStorageHooks() {
  InstallUndoHooks();
  IOCellarInstallWineryHooks();
  // The drop-down rebuild refills the Cellar page's tag list of the open cellar.
  DropDownHooks().fillTagDropDown = [] { TagFillTagDropDown({}); };
  // A web cellar's server side: the lock handshake, the log-out of another
  // session, and the immediate transfers of the opening and creation.
  TCellarOpenUserHooks &open = CellarOpenUserHooks();
  open.webLock = WebImmediateCellarLock;
  open.webForceLogout = [](const std::string &) { return WebImmediateForceLogout(); };
  open.webUploadFile = WebImmediateUploadFile;
  open.webDownloadFile = WebImmediateDownloadFile;
  // A deleted cellar's web stamps go with it; a written transaction log of a
  // web cellar goes to the server.
  CellarLockHooks().deleteWebStamp = WebDeleteWebStamp;
  TransactionLogHooks().queueWebUpload = IOCellarQueueWebUpload;
}
