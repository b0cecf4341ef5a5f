#pragma once
// What the main window decides without a widget: the cellar it opens first,
// the page it starts on, the Cellar tab's caption, the sizes of its layout and
// the close query with the close sequence that saves and closes the cellar and
// ends the configuration unit. The window (ui/main_window) calls these; tests
// drive them with plain numbers.

#include <string>
#include <vector>

// The Cellar tab's caption while no cellar is open.
inline constexpr const char *kCellarClosedCaption = "The Cellar is Closed";
// What the close query says while a write is still running.
inline constexpr const char *kCloseRefusedMessage =
    "Your cellar is currently being saved\r\n\r\nPlease wait until your cellar has been "
    "completely saved";
// What the close query says when the cellar could not be saved.
inline constexpr const char *kCloseSaveFailedMessage =
    "Your cellar could not be saved, so Vintrova stays open with it.\r\n\r\nPlease check that "
    "its folder can be written to, then close again, or use \"Save Cellar As\"";

// ---- Start ----

// The cellar the window opens first: the first argument when it names an
// existing regular ".clr" file (any letter case); otherwise (logged) the saved
// "Cellar". A name whose folder no longer exists becomes blank.
std::string MainStartCellarName(const std::vector<std::string> &arguments);
// Step 17 of the window's creation, under the user-command counter: opens the
// start cellar, or tells the user (reminder 87) how to reopen the last one.
// True when a cellar is open afterwards.
bool MainOpenStartCellar(const std::vector<std::string> &arguments);

// The page number the "Start Page" setting names; any other value leaves
// current unchanged.
int MainStartPageNumber(int current);
// ActivePageNumber := page, and "Most Recent Start Page" := the number.
void MainSetActivePage(int page);

// The Cellar tab's caption: the open cellar's name with its marks
// (CellarCaptionText), or "The Cellar is Closed".
std::string MainCellarTabCaption();

// ---- Layout ----

// The detail panels' layout (MainLayoutDetailPanels) for a window width.
struct TMainDetailLayout {
  int ThumbTop = 0;
  int ThumbWidth = 0;
  int ThumbHeight = 0;
  int NotesRight = 0;  // the notes pages' right edge
  int NotesWidth = 0;
  int SearchBarWidth = 0;
  bool LabelImagesEnabled = true;
};
// windowWidth: the form; panel: the Add Wine details panel; wineryTop: the Add
// Wine winery box's top; notesLeft: the notes pages' left; searchLeft: the Add
// Wine search box's left.
TMainDetailLayout MainComputeDetailLayout(int windowWidth, int panelWidth, int panelHeight,
                                          int wineryTop, int notesLeft, int searchLeft);

// The relayout's new bounds (MainBgndResize steps 3 to 5).
struct TMainBounds {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  bool Maximized = false;
};
TMainBounds MainComputeResize(const TMainBounds &window, int workWidth, int workHeight,
                              int monitorCount);
// MainRestoreWindowPosition's decision for a saved position; false when
// "Form Width" is 0 or below, or the bounds are the settings' defaults (a
// window never placed), and the window takes its first-run bounds. The bounds
// are kept inside the work area.
bool MainComputeRestore(const TMainBounds &saved, int workWidth, int workHeight, int monitorCount,
                        bool onAMonitor, TMainBounds &out);
// The window's bounds before any were saved: most of the work area, centred.
TMainBounds MainFirstRunBounds(int workWidth, int workHeight);

// ---- Dropped files ----

// The file a drop on the main window links as a label image: the last of the
// dropped files. Blank, after telling the user why, when the page (the
// "Page" setting) takes no image or the file is no picture it takes: a
// folder, a missing, empty or too large file, or another type.
std::string MainDroppedImage(const std::vector<std::string> &files, int page);

// ---- Close ----

// The close query and, when it allows, the close sequence: the clipboard
// written, the cellar saved and closed, the web queue drained, the scheduler
// stopped, the configuration written and its unit ended. False keeps the
// window open: a write still running, or a save that failed (reported; the
// cellar stays open and nothing is lost).
bool DoMainFormCloseQuery();
