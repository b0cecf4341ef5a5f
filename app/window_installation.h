#pragma once
// The one place where the window's implementations are installed into the
// core: the cursor and sounds, the message dialogs and the start-up window.

void InstallWindowSide();
