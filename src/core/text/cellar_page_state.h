#pragma once
// The Cellar page's state has one owner: every routine that shows a wine on
// the page, clears it, or learns that the user edited, saved or dropped the
// wine shown goes through the steps below, never round them. An edit is the
// user's until it is settled: saved, dropped by the user's No, or cleared by
// the user's own Clear or Clear Most. A step that would clear the page or
// show another wine in its place while an edit is unsettled is refused: the
// edit stays, the run log names the step, and the hub keeps the refusal
// (THub::CellarPageRefusals) for the tests, which fail on any.

// The states the program reads: no wine shown (the page's fields are a
// search), a stored wine shown unchanged, that wine edited, and the moment
// after a sort.
inline constexpr int kCellarPageEmpty = 0;
inline constexpr int kCellarPageShown = 1;
inline constexpr int kCellarPageModified = 2;
inline constexpr int kCellarPageSorted = 3;

// The state as the hub holds it: read as a number anywhere, changed only by
// the steps.
class TCellarPageState {
 public:
  operator int() const { return m_state; }  // NOLINT: read as the number it stands for

 private:
  friend void setCellarPageState(int state);
  int m_state = kCellarPageEmpty;
};

// A stored wine was read onto the page and is shown as stored; refused (the
// state kept) while an edit is unsettled, which the display should have
// asked about first (CellarPageMayReplace).
void CellarPageShowsWine();
// Whether a routine may put another wine (or none) in the page's place: not
// while the page holds an unsettled edit. "by" names the routine for the log.
bool CellarPageMayReplace(const char *by);
// The user changed the wine shown (a key, a click, a pick); no wine shown,
// the page's fields are a search and nothing is edited.
void CellarPageUserEdited();
// A window of the program's (the tag and rack wizard) wrote its changes into
// the wine shown: they are the page's edit until saved.
void CellarPageTakesEdit();
// The page's edit was written into the cellar.
void CellarPageSaved();
// The user's No, or a refused entry put back: the edit is gone and the wine
// shows as stored.
void CellarPageEditDropped();
// The page shows no wine: refused while an edit is unsettled.
bool CellarPageCleared(const char *by);
// Clear and Clear Most: the user clears the page, an edit with it.
void CellarPageUserCleared();
// The cellar was sorted under the page: refused while an edit is unsettled.
bool CellarPageSortedUnder(const char *by);
// The program starts, or a test begins: nothing is shown.
void CellarPageReset();
