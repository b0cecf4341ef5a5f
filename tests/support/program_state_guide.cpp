// The wine guide: its loaders, files, notes and the search it was given.

#include "core/guide/guide_load.h"
#include "core/guide/guide_lookup.h"
#include "support/program_state.h"

void testsupport::ResetGuideState() {
  RefResetLoaders();
  RefSetGuideWineSearch(nullptr);
}
