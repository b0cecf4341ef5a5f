/*
 * Moves the hub's page state between its four values without silently losing an unsettled edit.
 * Guarded steps test for kCellarPageModified and end in refuse(), which logs and records the
 * attempt and leaves the state alone; the others write unconditionally or only from one expected
 * state.
 */
#include "core/text/cellar_page_state.h"

#include "core/text/hub.h"
#include "core/text/run_log.h"

// The one writer of the state; the steps below decide when.
void setCellarPageState(int state) { Hub().CellarPageState.m_state = state; }

namespace {

int state() { return Hub().CellarPageState; }

// Keeps the edit: the step does not happen, and says so where the tests and
// the run log see it.
bool refuse(const char *step, const char *by) {
  // A null name becomes "?", because appending a null pointer to a std::string is undefined.
  const std::string what = std::string(step) + " by " + (by != nullptr ? by : "?");
  LogLine("Cellar page: an unsettled edit kept, " + what + " refused");
  Hub().CellarPageRefusals.push_back(what);
  return false;
}

}  // namespace

void CellarPageShowsWine() {
  if (state() == kCellarPageModified) {
    refuse("showing a stored wine", "the display");
    return;
  }
  setCellarPageState(kCellarPageShown);
}

bool CellarPageMayReplace(const char *by) {
  // The || reaches refuse() only on a modified page, so merely asking then records a refusal.
  return state() != kCellarPageModified || refuse("replacing the wine shown", by);
}

void CellarPageUserEdited() {
  if (state() == kCellarPageShown) setCellarPageState(kCellarPageModified);
}

void CellarPageTakesEdit() { setCellarPageState(kCellarPageModified); }

void CellarPageSaved() {
  // An empty page stays 0 here instead of becoming 1 with no wine shown.
  if (state() == kCellarPageModified) setCellarPageState(kCellarPageShown);
}

void CellarPageEditDropped() {
  if (state() == kCellarPageModified) setCellarPageState(kCellarPageShown);
}

bool CellarPageCleared(const char *by) {
  if (state() == kCellarPageModified) return refuse("clearing the page", by);
  setCellarPageState(kCellarPageEmpty);
  return true;
}

// Without the test in CellarPageCleared, 2 goes straight to 0 and no refusal is recorded.
void CellarPageUserCleared() { setCellarPageState(kCellarPageEmpty); }

bool CellarPageSortedUnder(const char *by) {
  if (state() == kCellarPageModified) return refuse("sorting under the page", by);
  setCellarPageState(kCellarPageSorted);
  return true;
}

void CellarPageReset() { setCellarPageState(kCellarPageEmpty); }
