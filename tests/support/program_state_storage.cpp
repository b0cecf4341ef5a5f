// The storage: the open cellar and everything kept with it, and the slots
// through which it reaches the guide, the commands and the window.

#include <cstddef>
#include <cstdint>

#include "core/storage/cellar_file.h"
#include "core/storage/cellar_locks.h"
#include "core/storage/cellar_open_user.h"
#include "core/storage/cellar_records.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/cellar_store.h"
#include "core/storage/image_threads.h"
#include "core/storage/list_cellar.h"
#include "core/storage/multi_section_file.h"
#include "core/storage/plain_text_file.h"
#include "core/storage/rack_placement.h"
#include "core/storage/record_sort.h"
#include "core/storage/rule_engine.h"
#include "core/storage/tag_numbers.h"
#include "core/storage/tag_wizard.h"
#include "core/storage/transaction_log.h"
#include "core/storage/undo.h"
#include "core/storage/web_progress.h"
#include "core/storage/web_queue.h"
#include "core/storage/web_state.h"
#include "core/storage/web_worker.h"
#include "core/storage/wine_clipboard.h"
#include "core/storage/wine_html.h"
#include "core/storage/wine_image.h"
#include "core/storage/winery_file.h"
#include "support/program_state.h"

// Ends the storage layer's threads and, in a separate step, puts its shared state back.
// ResetProgramState stops the threads before any layer's reset, because a running one could read
// state while it is overwritten. The storage reset must follow the model's, which empties the
// field access slots: in the other order the readers that ResetCellarStore puts back would be
// lost.
void testsupport::StopLayerThreads() {
  WebStopWebThread(true);
  ThumbThreadsStopAll();
  ImageUploadThreadStop();
}

void testsupport::ResetStorageState() {
  // The store puts its readers back into the field access.
  ResetCellarStore();
  ResetWebState();
  ResetWebProgress();
  WebProgressWindow() = TWebProgressWindow{};
  ResetTransactionLog();
  ResetUndo();
  ResetCellarSaveState();
  ResetWineryState();
  ResetCellarDisplayState();
  StrResetBuffer();
  StrResetLineSplitLF();
  // A reference, so the lines below change the shared order itself and not a copy.
  TAccessSortOrder &order = AccessSortOrder();
  order = TAccessSortOrder{};
  // Each position gets its own index (Order[0] is 0, Order[3] is 3), so the order starts out
  // unsorted. This has to follow the assignment above, which would wipe it out.
  for (size_t i = 0; i < order.Order.size(); ++i) order.Order[i] = static_cast<uint16_t>(i);
  CellarFileHooks() = TCellarFileHooks{};
  CellarLockHooks() = TCellarLockHooks{};
  CellarOpenUserHooks() = TCellarOpenUserHooks{};
  CellarRecordsHooks() = TCellarRecordsHooks{};
  ListCellarNeighbours() = TListCellarNeighbours{};
  RecordSortNeighbours() = TRecordSortNeighbours{};
  TransactionLogHooks() = TTransactionLogHooks{};
  UndoHooks() = TUndoHooks{};
  WineClipboardHooks() = TWineClipboardHooks{};
  DropDownHooks() = TDropDownHooks{};
  WineryGuideHooks() = TWineryGuideHooks{};
  // The saved record and the running flag are put back by their own lines, beside the wizard's
  // reset routine.
  TagWizardSavedRecord() = 0;
  ResetTagWizard();
  RackPlacementHooks() = TRackPlacementHooks{};
  TagWizardSetRunning(false);
  WineImageHooks() = TWineImageHooks{};
  ResetRuleEngine();
  HtmlHooks() = THtmlHooks{};
  ResetCellarTagList();
}
