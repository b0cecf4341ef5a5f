#pragma once
// The tool buttons, tabs and menus that follow the cellar's and the pages'
// state. Everything is derived again on each call from that state; commands
// never enable a button themselves, and each still checks its own conditions.

// The hub's button hook: the whole tool bar and the record buttons.
void MainDoUpdateButtons();
// The captions, hints, enabling and visibility of the record buttons and the
// Add button.
void MainUpdateTapvelButtons();
// The Re-Sort menu from the saved sort requests.
void MainUpdateReSortMenu();
