#pragma once
// The store's background steps and its life for the whole run: the one-second
// tick (autosave, working-copy backup, web sync, one web failure shown), the
// scheduler's per-tick step, and the start and end of the store.
//
// The ticks run on the user-interface thread, driven by the main window's
// timers; tests call them directly, one tick at a time.

#include <functional>

// The first sync of a web cellar comes after this many ticks, then one every
// kWebSyncInterval - 1.
inline constexpr int kWebSyncStart = 120;
inline constexpr int kWebSyncInterval = 60;
// At program end the store waits for the web queue at most this many steps of
// kFinalWaitStepMs (90 seconds).
inline constexpr int kFinalWaitSteps = 900;
inline constexpr int kFinalWaitStepMs = 100;

struct TCellarBackgroundState {
  // Ticks until the next sync of a web cellar.
  int WebSyncCountdown = kWebSyncStart;
  // Steps and the wait of one step at program end; tests shorten them.
  int FinalWaitSteps = kFinalWaitSteps;
  std::function<void(int ms)> Sleep;
  bool Initialized = false;
};
TCellarBackgroundState &CellarBackground();
void ResetCellarBackground();

// The one-second timer's step.
void IOCellarAutosaveTick();
// The scheduler's per-tick step; no work, returns at once.
void IOCellarTick();
// Program start, once: store flags cleared, lists created, countdowns set.
void CellarIOInitialization();
// Program end, once: waits (bounded) for the web queue, frees the store.
void CellarIOFinalization();
// The window toolkit's question whether the program may end: always yes.
bool CellarIOTerminateProc();
