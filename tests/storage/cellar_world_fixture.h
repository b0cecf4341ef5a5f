#pragma once
// Real cellars with the whole storage wired up as the program wires it: the
// transaction log, undo, records, save and close, locks, racks and the search
// engine installed; every command, dialog and page hook reset before and after
// each test, so the commands run on real files without a window.

#include "foundation/transaction_log.h"
#include "mainwindow/file_dialog.h"
#include "mainwindow/restore_options.h"
#include "model/undo.h"
#include "online/web_open.h"
#include "pages/search_engine.h"
#include "racks/rack_generate.h"
#include "storage/backups.h"
#include "storage/cellar_commands.h"
#include "storage/cellar_locks.h"
#include "storage/cellar_open_user.h"
#include "storage/cellar_records.h"
#include "storage/cellar_restore_export.h"
#include "storage/cellar_save_close.h"
#include "storage/cellar_test_fixture.h"
#include "storage/wine_transfer.h"
#include "storage/winery_file.h"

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
    BackupHooks() = TBackupHooks{};
  }
};
