// The text core: settings, hub, message driver, run log, cursor and pump.

#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/main_progress.h"
#include "core/text/message_boxes.h"
#include "core/text/message_driver.h"
#include "core/text/run_log.h"
#include "core/text/screen_cursor.h"
#include "core/text/system_utils.h"
#include "support/program_state.h"

void testsupport::ResetTextState() {
  ResetIniGlobals();
  ResetHub();
  ResetConfirm();
  ConfirmModuleReset();
  runlog::Reset();
  MainResetCursor();
  UtilResetMessagePump();
  ResetMainProgress();
}
