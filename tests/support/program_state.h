#pragma once
// The program-wide state of each layer, put back as a fresh run starts: every
// module's state and every registry of slots emptied. Each layer's routine is
// in tests/support/program_state_<layer>.cpp and links only with that layer;
// ResetProgramState runs those of the layers its test program links, bottom up.

namespace testsupport {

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
