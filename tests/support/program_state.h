#pragma once
// The program-wide state of each layer, put back as a fresh run starts: every
// module's state and every registry of slots emptied. Each layer's routine is
// in tests/support/program_state_<layer>.cpp and links only with that layer;
// ResetProgramState runs those of the layers its test program links, bottom up.

namespace testsupport {

// Threads of the layers that run on their own (the web worker) end first, so
// that nothing reads the state the resets put back.
void StopLayerThreads();
void ResetPlatformState();
void ResetTextState();
void ResetModelState();
void ResetStorageState();
void ResetGuideState();
void ResetSettingsState();
void ResetCommandsState();
void ResetUiState();
void ResetAppState();

}  // namespace testsupport
