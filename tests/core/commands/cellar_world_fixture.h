#pragma once
// Real cellars with the whole storage wired up as the program wires it: the
// transaction log, undo, records, save and close, locks, racks and the search
// engine installed; every command, dialog and page hook reset before and after
// each test, so the commands run on real files without a window.

#include "core/commands/cellar_commands.h"
#include "core/commands/cellar_restore_export.h"
#include "core/commands/file_dialog.h"
#include "core/commands/restore_options.h"
#include "core/commands/search_engine.h"
#include "core/commands/web_open.h"
#include "core/commands/wine_transfer.h"
#include "core/storage/backups.h"
#include "core/storage/cellar_locks.h"
#include "core/storage/cellar_open_user.h"
#include "core/storage/cellar_records.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/cellar_test_fixture.h"
#include "core/storage/rack_generate.h"
#include "core/storage/transaction_log.h"
#include "core/storage/undo.h"
#include "core/storage/winery_file.h"

class CellarWorldTest : public CellarTest {
 protected:
  void SetUp() override {
    CellarTest::SetUp();
    ResetHooks();
    Ini().WINERY_DIR = Home() + "Wineries/";
    Ini().sIniBackupDirectory = Ini().BACKUP_DIR;
    Ini().inisAutomaticallyBackupCellarOnClose = "N";
    Ini().sIniToday = "14 Dec 2026";
    CellarSaveState().CloseWaitSteps = 3;
    CellarSaveState().WaitStepMs = 1;
    InstallTransactionLogHooks();
    InstallUndoHooks();
    InstallCellarRecordsHooks();
    IOCellarInstallSaveCloseHooks();
    InstallCellarLockHooks();
    RackInstallGenerateHooks();
    InstallSearchEngineHooks();
    StartupDone();
  }
  void TearDown() override {
    while (CellarSaveOrSortSemaphoreBusy()) CellarSaveOrSortSemaphoreRelease();
    ResetHooks();
    CellarTest::TearDown();
  }

 private:
  static void ResetHooks() {
    ResetTransactionLog();
    ResetUndo();
    ResetCellarSaveState();
    ResetWineryState();
    ResetCellarPageState();
    ResetFileDialogHooks();
    ResetRestoreOptions();
    ResetRestoreExportHooks();
    ResetCellarCommandHooks();
    ResetWebOpenHooks();
    CellarOpenUserHooks() = TCellarOpenUserHooks{};
    UndoHooks() = TUndoHooks{};
    CellarRecordsHooks() = TCellarRecordsHooks{};
    WineTransferHooks() = TWineTransferHooks{};
  }
};
