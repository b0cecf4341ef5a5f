#pragma once
// Real cellars with everything below the window wired up as the program wires
// it (InstallProgramHooks) on a freshly reset program (ResetProgramState), so
// the commands run on real files without a window.

#include <string>
#include <vector>

#include "core/commands/cellar_commands.h"
#include "core/commands/cellar_restore_export.h"
#include "core/commands/file_dialog.h"
#include "core/commands/ini_startup.h"
#include "core/commands/restore_options.h"
#include "core/commands/search_engine.h"
#include "core/commands/web_open.h"
#include "core/commands/wine_transfer.h"
#include "core/model/rack_labels.h"
#include "core/storage/backups.h"
#include "core/storage/cellar_locks.h"
#include "core/storage/cellar_open_user.h"
#include "core/storage/cellar_records.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/cellar_test_fixture.h"
#include "core/storage/transaction_log.h"
#include "core/storage/undo.h"
#include "core/storage/winery_file.h"

class CellarWorldTest : public CellarTest {
 protected:
  void SetUp() override {
    CellarTest::SetUp();
    InstallProgramHooks();
    Ini().sIniBackupDirectory = Ini().BACKUP_DIR;
    Ini().inisAutomaticallyBackupCellarOnClose = "N";
    Ini().sIniToday = "14 Dec 2026";
    CellarSaveState().CloseWaitSteps = 3;
    CellarSaveState().WaitStepMs = 1;
    StartupDone();
  }
  void TearDown() override {
    while (CellarSaveOrSortSemaphoreBusy()) CellarSaveOrSortSemaphoreRelease();
    CellarTest::TearDown();
  }

  // A rack line as a cellar file holds it: the name, the picture (rows of
  // cells: "o" a place, "_" none) and the style; 12 by 12 places by default.
  static std::string RackLine(const std::string &name,
                              const std::string &picture = RackDefaultPicture()) {
    return CsvJoin({name, picture, "N", "N", "1", "Y", "Y"});
  }
  // Makes the cellar with these wines and racks in the cellars' folder and
  // closes it.
  void MakeCellarWithRacks(const std::string &name, const std::vector<TCellar> &wines,
                           const TStringList &racks) {
    OpenNewCellar(wines, name);
    CellarRackList().SetRackList(racks);
    IOCellarSetModified();
    IOCellarSave(true);
    ASSERT_FALSE(CellarStore().IsChanged);
    ASSERT_TRUE(IOCellarClose());
  }

  // The transaction lines of a cellar's log file: winery, old and new stock.
  static std::vector<std::string> TransactionLines(const std::string &path) {
    LogCloseLogfile();
    TStringList lines;
    lines.SetText(FileBytes(LogLogfileName(path)));
    std::vector<std::string> out;
    for (int i = 2; i < lines.Count(); ++i) {
      const TStringList f = CsvSplit(lines[i]);
      if (f.Count() > 9) out.push_back(StrDecodeCopy(f[5]) + "|" + f[8] + "|" + f[9]);
    }
    return out;
  }
};
