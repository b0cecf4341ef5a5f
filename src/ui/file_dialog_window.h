#pragma once
// The real open and save dialogs over QFileDialog.

#include "core/commands/file_dialog.h"

// Shows the dialog the request describes; std::nullopt without a window system.
TFileDialogAnswer FileDialogShowWindow(const TFileDialogRequest &request);
