// Runs the resets of the layers this test program links (VINTROVA_TEST_LAYER,
// 0 for the platform up to 8 for the program's wiring), bottom up: a layer's reset may
// install what the layer itself sets up below it (the store's readers).

#include "support/program_state.h"
#include "support/test_support.h"

void testsupport::ResetProgramState() {
#if VINTROVA_TEST_LAYER >= 3
  StopLayerThreads();
#endif
  ResetPlatformState();
#if VINTROVA_TEST_LAYER >= 1
  ResetTextState();
#endif
#if VINTROVA_TEST_LAYER >= 2
  ResetModelState();
#endif
#if VINTROVA_TEST_LAYER >= 3
  ResetStorageState();
#endif
#if VINTROVA_TEST_LAYER >= 4
  ResetGuideState();
#endif
#if VINTROVA_TEST_LAYER >= 5
  ResetSettingsState();
#endif
#if VINTROVA_TEST_LAYER >= 6
  ResetCommandsState();
#endif
#if VINTROVA_TEST_LAYER >= 7
  ResetUiState();
#endif
#if VINTROVA_TEST_LAYER >= 8
  ResetAppState();
#endif
}
