// The commands: start-up, searches, background step, page state, the dialogs'
// answers and every slot of the commands that the window fills.

#include "core/commands/cellar_background.h"
#include "core/commands/cellar_commands.h"
#include "core/commands/cellar_guide_values.h"
#include "core/commands/cellar_page_access.h"
#include "core/commands/cellar_page_commands.h"
#include "core/commands/cellar_restore_export.h"
#include "core/commands/field_select.h"
#include "core/commands/file_dialog.h"
#include "core/commands/graph_series.h"
#include "core/commands/grid_columns.h"
#include "core/commands/guide_update.h"
#include "core/commands/hub_page_routines.h"
#include "core/commands/ini_startup.h"
#include "core/commands/list_cellar_import.h"
#include "core/commands/multi_select.h"
#include "core/commands/page_commands.h"
#include "core/commands/print_entry.h"
#include "core/commands/print_geometry.h"
#include "core/commands/print_logic.h"
#include "core/commands/record_maintenance.h"
#include "core/commands/report_engine.h"
#include "core/commands/restore_options.h"
#include "core/commands/rule_dialog_logic.h"
#include "core/commands/scan_logic.h"
#include "core/commands/scan_queue.h"
#include "core/commands/scheduler.h"
#include "core/commands/search_engine.h"
#include "core/commands/startup_window.h"
#include "core/commands/tag_print.h"
#include "core/commands/tag_wizard_run.h"
#include "core/commands/tapvel.h"
#include "core/commands/update_check.h"
#include "core/commands/web_open.h"
#include "core/commands/wine_transfer.h"
#include "support/program_state.h"

// Puts the commands layer back to its starting state between tests, partly through the modules'
// own reset routines and partly by assigning a default-built value through accessors that return a
// reference to shared state. ResetProgramState calls it after the storage, guide and settings
// resets and before the window's, with the layers' threads already stopped. A new module with
// state or slots of its own needs a line here, or what one test sets carries over into the next.
void testsupport::ResetCommandsState() {
  IniResetStartup();
  ResetWebUpdateState();
  ResetSearchState();
  ResetCellarBackground();
  ResetCellarPageAccess();
  ResetMultiSelect();
  ResetRestoreOptions();
  ResetFileDialogHooks();
  ResetGraphState();
  ResetRestoreExportHooks();
  ResetCellarCommandHooks();
  ResetWebOpenHooks();
  ResetImportHooks();
  ResetScheduler();
  ResetUpdateHooks();
  ResetRecordMaintenanceHooks();
  ResetTagPrintState();
  ResetReportEngine();
  // The assignment overwrites the whole shared object, so a slot later added to the struct is
  // emptied without a change here.
  ReportMeasureHooks() = TReportMeasureHooks{};
  ReportHooks() = TReportHooks{};
  ResetLabelSheet();
  ResetPrintState();
  PrintHooks() = TPrintHooks{};
  ResetRuleDialogState();
  FldSelectHooks() = TFldSelectHooks{};
  StartupWindowHooks() = TStartupWindowHooks{};
  WineTransferHooks() = TWineTransferHooks{};
  CellarGuideValuesNeighbours() = TCellarGuideValuesNeighbours{};
  MainResetBackupCellarOnce();
  ResetPageCommandState();
  TapvelWindowHooks() = TTapvelWindowHooks{};
  // Emptied in place through the returned reference, so a date left by one test is gone before the
  // next.
  TapvelOfferedDate().clear();
  CellarPageWindowHooks() = TCellarPageWindowHooks{};
  TagWizardHooks() = TTagWizardHooks{};
  // These two are overwritten where they stand, not built anew elsewhere, so a reference taken
  // earlier still reaches the current object.
  CellarTagBox() = TCellarTagBox{};
  CellarGridClick() = TCellarGridClick{};
  ResetScanState();
  ResetScanQueue();
  ScanWindowHooks() = TScanWindowHooks{};
}
