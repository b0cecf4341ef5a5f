/*
 * Assigns start, step and end functions to six hook tables, all of which lead to the same progress
 * bar routines. The lambdas capture nothing, so they stay valid after InstallProgressSlots
 * returns, and a second call only assigns equivalent functions again. The store pass, the opening
 * and the import get a fixed job number here, while the sort, the guide values and the update pass
 * their own with each call. The adapters put the arguments into the order the bar takes: job,
 * position, maximum, caption, message.
 */
#include "core/commands/progress_slots.h"

#include <string>
#include <string_view>

#include "core/commands/cellar_guide_values.h"
#include "core/commands/guide_update.h"
#include "core/commands/list_cellar_import.h"
#include "core/storage/cellar_file.h"
#include "core/storage/cellar_open_user.h"
#include "core/storage/record_sort.h"
#include "core/text/main_progress.h"

void InstallProgressSlots() {
  TCellarFileHooks &store = CellarFileHooks();
  // This slot gets its text before its caption, so the two change places in the call. Both are
  // strings, and a wrong order would still compile.
  store.progressStart = [](int range, const std::string &text, const std::string &caption) {
    MainProgressStart(kProgressJobStorePass, 1, range, caption, text);
  };
  store.progressStep = [](int position) { MainProgressStep(kProgressJobStorePass, position); };
  store.progressEnd = [] { MainProgressEnd(kProgressJobStorePass); };

  TRecordSortNeighbours &sort = RecordSortNeighbours();
  sort.progressStart = [](int job, int position, int maximum, std::string_view caption,
                          std::string_view message) {
    MainProgressStart(job, position, maximum, caption, message);
  };
  sort.progressStep = [](int job) { mainProgressStepOne(job); };
  sort.progressEnd = [](int job) { MainProgressEnd(job); };

  TCellarOpenUserHooks &opening = CellarOpenUserHooks();
  opening.progressStart = [](int steps, const std::string &text, const std::string &caption) {
    MainProgressStart(kProgressJobOpening, 0, steps, caption, text);
  };
  opening.progressStep = [] { mainProgressStepOne(kProgressJobOpening); };
  opening.progressEnd = [] { MainProgressEnd(kProgressJobOpening); };

  TImportHooks &import = ImportHooks();
  import.progressStart = [](int range, const std::string &caption, const std::string &message) {
    // The import already passes caption before message, so here the order stays as it is.
    MainProgressStart(kProgressJobImport, 0, range, caption, message);
};
import.progressStep = [] { mainProgressStepOne(kProgressJobImport);
}
;
import.progressEnd = [] { MainProgressEnd(kProgressJobImport);
}
;

TCellarGuideValuesNeighbours &values = CellarGuideValuesNeighbours();
values.progressStart = [](int job, int position, int maximum, const std::string &message,
                          const std::string &caption) {
  MainProgressStart(job, position, maximum, caption, message);
};
values.progressStep = MainProgressStep;
values.progressEnd = [](int job) { MainProgressEnd(job); };

TUpdateHooks &update = UpdateHooks();
update.ProgressStart = [](int job, int maximum, const std::string &message,
                          const std::string &caption) {
  MainProgressStart(job, 0, maximum, caption, message);
};
update.ProgressStep = MainProgressStep;
update.ProgressEnd = [](int job) { MainProgressEnd(job); };
}
