/*
 * Passes file dialog requests from the commands to whichever hook can answer them and completes
 * the result. The open and save shorthands build their request in runDialog; FileDialogExecute
 * records it, prefers the Answer hook to the window's dialog, and adds the default extension to
 * save names. The stored filter text is turned into the dialog's name filters by a separate
 * routine.
 */
#include "core/commands/file_dialog.h"

#include "core/text/run_log.h"

TFileDialogHooks &FileDialogHooks() {
  static TFileDialogHooks hooks;
  return hooks;
}

void ResetFileDialogHooks() {
  // The window's dialog stays installed; only what tests and scripts set goes.
  TFileDialogHooks &hooks = FileDialogHooks();
  hooks.Answer = nullptr;
  hooks.Asked.clear();
}

TFileDialogAnswer FileDialogExecute(const TFileDialogRequest &request) {
  TFileDialogHooks &hooks = FileDialogHooks();
  // Recorded before a hook runs, so a request that is cancelled or cannot be shown still appears
  // in Asked.
  hooks.Asked.push_back(request);
  TFileDialogAnswer answer = hooks.Answer       ? hooks.Answer(request)
                             : hooks.ShowWindow ? hooks.ShowWindow(request)
                                                : TFileDialogAnswer{};
  // A cancelled or unshown dialog passes through unchanged, and so does a file picked for opening,
  // whose name must stay as it is.
  if (answer && !answer->empty() && request.Kind == TFileDialogKind::Save)
    *answer = FileDialogApplyDefaultExt(*answer, request.DefaultExt);
  return answer;
}

static std::string runDialog(TFileDialogKind kind, const std::string &title,
                             const std::string &initialDir, const std::string &defaultExt,
                             const std::string &filter, const std::string &fileName) {
  TFileDialogRequest request;
  request.Kind = kind;
  request.Title = title;
  request.InitialDir = initialDir;
  request.DefaultExt = defaultExt;
  request.Filter = filter;
  request.FileName = fileName;
  return FileDialogExecute(request).value_or(std::string{});
}

std::string FileDialogOpen(const std::string &title, const std::string &initialDir,
                           const std::string &defaultExt, const std::string &filter,
                           const std::string &fileName) {
  return runDialog(TFileDialogKind::Open, title, initialDir, defaultExt, filter, fileName);
}

std::string FileDialogSave(const std::string &title, const std::string &initialDir,
                           const std::string &defaultExt, const std::string &filter,
                           const std::string &fileName) {
  return runDialog(TFileDialogKind::Save, title, initialDir, defaultExt, filter, fileName);
}

std::vector<std::string> FileDialogNameFilters(const std::string &filter) {
  std::vector<std::string> parts;
  size_t start = 0;
  // The "<=" lets an empty text behind a final bar count as a part: "a|" gives "a" and "".
  while (start <= filter.size()) {
    const size_t bar = filter.find('|', start);
    parts.push_back(
        filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  std::vector<std::string> filters;
  // Parts are read in twos; a last description without a pattern is paired with a blank one and
  // shown alone.
  for (size_t i = 0; i < parts.size(); i += 2) {
    const std::string &description = parts[i];
    const std::string pattern = i + 1 < parts.size() ? parts[i + 1] : std::string{};
    if (description.empty() && pattern.empty()) continue;
    // The dialog reads the patterns from the brackets; several patterns are
    // separated by ";" in the stored form and by blanks in the dialog's.
    std::string shownPattern = pattern;
    for (char &c : shownPattern)
      if (c == ';') c = ' ';
    // "Cellar (*.clr)" with "*.clr" stays as it is, while "Text" with "*.csv;*.txt" becomes "Text
    // (*.csv *.txt)".
    if (pattern.empty() || description.find("(" + pattern + ")") != std::string::npos ||
        description.find("(" + shownPattern + ")") != std::string::npos)
      filters.push_back(description);
    else if (description.empty())
      filters.push_back(shownPattern);
    else
      filters.push_back(description + " (" + shownPattern + ")");
  }
  return filters;
}

std::string FileDialogApplyDefaultExt(const std::string &path, const std::string &defaultExt) {
  if (defaultExt.empty() || path.empty()) return path;
  const size_t slash = path.find_last_of("/\\");
  // Only a dot behind the last slash counts as an extension, so "a.b/wine" with "clr" becomes
  // "a.b/wine.clr".
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  if (path.find('.', nameStart) != std::string::npos) return path;
  // A path ending in a slash has no file name to extend.
  if (nameStart == path.size()) return path;
  return path + "." + defaultExt;
}
