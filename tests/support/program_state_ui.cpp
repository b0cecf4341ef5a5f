// The window layer keeps its state in the widgets each test makes; the core's
// window interface is put back to none.

#include "core/text/window_interface.h"
#include "support/program_state.h"
#include "ui/label_thumbs.h"
#include "ui/page_display.h"
#include "ui/page_events.h"
#include "ui/print_dialog.h"
#include "ui/rack_grid.h"
#include "ui/row_selection.h"

void testsupport::ResetUiState() {
  InstallWindow(nullptr);
  ResetPageDisplayState();
  ResetGridClickState();
  ResetThumbs();
  MainTypedAddWineBarcode().clear();
  ResetRackGridState();
  // The print dialog is made on first use and kept; each test makes its own.
  delete PrintForm();
}
