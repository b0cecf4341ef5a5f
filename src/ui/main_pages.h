#pragma once
// The wine pages of the main window: the Search page, the Cellar and Add Wine
// pages with their detail panels, option slots, notes pages and grids, and the
// two browser tabs. Each control carries its name in the event table; the
// field binding that fills them builds on these names.

class TMainForm;
class QTabWidget;

// Number of option slots on each of the Cellar and Add Wine pages.
inline constexpr int kMainOptionSlots = 12;

// Builds the five tabs of WinePages and binds their controls' events.
void MainBuildPages(TMainForm &form, QTabWidget &pages);
