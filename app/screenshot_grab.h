#pragma once
// The program's picture of itself, for the README: with VINTROVA_SCREENSHOT
// naming a PNG file, the program lets its main window paint and settle, grabs
// it into that file and ends. scripts/screenshot runs it offscreen.

// Arms the grab when the environment asks for it; call once the application
// object exists.
void InstallScreenshotGrab();
