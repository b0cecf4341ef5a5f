/*
 * Holds the page commands' one shared state and makes small decisions from grid counts, captions
 * and setting texts.
 */
#include "core/commands/page_commands.h"

#include "core/text/text_routines.h"

TPageCommandState &PageCommandState() {
  static TPageCommandState state;
  return state;
}

void ResetPageCommandState() { PageCommandState() = TPageCommandState(); }

// One grid row is not counted as a wine: 6 rows give "5 matching wines", and 1 or fewer give
// blank.
std::string MainMatchingWinesStatus(int gridRows) {
  if (gridRows <= 1) return {};
  return std::to_string(gridRows - 1) + " matching wines";
}

bool MainSearchAutofits(const std::string &autosizeSetting) {
  return autosizeSetting == "Y" || autosizeSetting == "Y1" || autosizeSetting == "N1";
}

bool MainPopupItemTakesNext(const std::string &caption) {
  for (const char *item : {"Sort Cellar by ...", "Autofit All Column Widths",
                           "Display Default Columns", "Move This Record to Cellar ..."})
    if (caption == item) return true;
  return false;
}

int MainStoredNotesTab(const std::string &setting, int fallback) {
  const std::string text = trimmed(setting);
  if (text.empty()) return fallback;
  for (char c : text)
    if (c < '0' || c > '9') return fallback;
  // Only digits get this far, and cutting to six of them keeps std::stoi within range: "12345678"
  // gives 123456.
  return std::stoi(text.substr(0, 6));
}
