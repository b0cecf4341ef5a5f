#pragma once
// Background filling of the two wine grids. Commands never fill a grid: they
// ask for a display and the scheduler later runs one of these tasks: the page
// display of the Cellar or the Add Wine grid from the page's filter, the Add
// Wine text search, the Cellar text search. The Add Wine grid's display waits
// a few ticks after the last keystroke (TAddWineGridDisplay) so that only the
// last text is searched.
//
// Every task runs under MainBusyDisplay or MainDisplayRunning, wraps the grid
// in one update level, stops early when MainDisplayInterrupt is set (which then
// becomes a fresh display request) and waits for the background start-up load.
// User-interface thread only.

#include <string>

#include "core/model/packed_record.h"

class TGridObject;

// The debounced display of the Add Wine grid; one for the run.
class TAddWineGridDisplay {
 public:
  ~TAddWineGridDisplay() { Abort(); }
  std::string sSearchText;

  void Clear();
  void Abort();
  void StopTimer();
  bool IsActive() const { return m_countdown != 0; }
  void SelectSearch(const std::string &text);
  void SelectFilter();
  void StartTimer();
  void DisplayNextTick();
  void DisplayPause(bool paused);
  void Tick();

  bool SearchMode() const { return m_searchMode; }
  bool Paused() const { return m_paused; }
  int Countdown() const { return m_countdown; }

 private:
  bool m_searchMode = true;
  bool m_paused = false;
  int m_countdown = 0;
};
TAddWineGridDisplay &AddWineGridDisplay();

// The caller's marker handed to the grid display; it carries no data.
class TGridDisplay {};

// The display of a page (-1: the active page); the number of wines shown.
int BgndDisplayTask(int page);
int BgndDisplayCellarWines();
int BgndDisplayRefWines(int limit);
// The common fill of the Cellar grid (reference false) or the Add Wine grid
// from the guide (true); the number of wines shown, 0 after a failure.
int BgndCellarDisplayWines(int first, TWineFilter &filter, bool reference,
                           const std::string &columns, int limit, TGridObject *grid);
void BgndCellarDisplayAddwineSearchTask();
void BgndDisplayCellarSearchTask();
// The entries of the comma or semicolon list containing the text (and equal to
// it unless "Select Partially Entered Tags" is "Y"); entry is the one entry
// when exactly one counts. Answers the count.
int BgndUniqueMatch(const std::string &text, const std::string &list, std::string &entry);
void BgndShowUniqueTagMatch();
// Adds a guide wine's label to the current winery's label list.
void BgndLabelToWineryLabels(const std::string &label);
// The winery details of the Cellar wine.
void BgndRestartDisplay();
// True when the Cellar page's winery-details box shows the details of this
// wine's winery: the winery display has run since that wine was shown.
bool BgndWineryDetailsShownFor(const TCellar &record);
void BgndShowCellarWinery();
void BgndDisplayCellarWinery();
// The Add Wine page's two "shown" flags: either clear lets the page display
// fill the Add Wine grid from the guide; the clear commands clear both.
void BgndClearAddWineShownFlags();
// True once the page's list has been displayed; a page switch then asks for no display.
bool BgndPageListDisplayed(int page);
// The unit's start (tests, the window logic's start) and end.
void BgndInit();
void BgndFinish();

// Installs the scheduler's and the hub's Add Wine slots.
void InstallBgndGridHooks();
