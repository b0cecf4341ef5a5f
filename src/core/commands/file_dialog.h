#pragma once
// The open and save file dialogs of the commands. A command describes the
// dialog (title, initial folder, default extension, filter, file name) and gets
// back the chosen path, blank when the user cancelled.
//
// The real dialog lives in file_dialog_window.cpp. Tests set
// FileDialogHooks().Answer, which then answers every dialog instead of a person
// and can read what was asked.

#include <functional>
#include <optional>
#include <string>
#include <vector>

enum class TFileDialogKind { Open, Save };

struct TFileDialogRequest {
  TFileDialogKind Kind = TFileDialogKind::Open;
  std::string Title;
  // Folder the dialog starts in; blank: the dialog's own choice.
  std::string InitialDir;
  // Added to a typed name without an extension ("clr", no dot).
  std::string DefaultExt;
  // Pairs of description and pattern joined by "|": "Cellar (*.clr)|*.clr".
  std::string Filter;
  // File name shown at the start; blank for none.
  std::string FileName;
};

// The answer of a dialog: the chosen path, "" on cancel, std::nullopt when the
// dialog could not be shown at all.
using TFileDialogAnswer = std::optional<std::string>;

struct TFileDialogHooks {
  // Answers in place of the real dialog while set.
  std::function<TFileDialogAnswer(const TFileDialogRequest &)> Answer;
  // The window's dialog (FileDialogShowWindow of ui, installed by app/); without
  // a window the dialog cannot be shown and answers std::nullopt.
  std::function<TFileDialogAnswer(const TFileDialogRequest &)> ShowWindow;
  // Every request asked since the last reset, newest last (tests read them).
  std::vector<TFileDialogRequest> Asked;
};
TFileDialogHooks &FileDialogHooks();
void ResetFileDialogHooks();

// Runs the dialog (through the hook when one is set).
TFileDialogAnswer FileDialogExecute(const TFileDialogRequest &request);
// Shorthands: the chosen path, blank on cancel or failure.
std::string FileDialogOpen(const std::string &title, const std::string &initialDir,
                           const std::string &defaultExt, const std::string &filter,
                           const std::string &fileName = {});
std::string FileDialogSave(const std::string &title, const std::string &initialDir,
                           const std::string &defaultExt, const std::string &filter,
                           const std::string &fileName = {});

// The "|" filter as the dialog's name filters: one entry per pair, each
// "description (pattern)" unless the description already shows the pattern.
std::vector<std::string> FileDialogNameFilters(const std::string &filter);
// The chosen name with ".ext" appended when it has no extension (save dialogs).
std::string FileDialogApplyDefaultExt(const std::string &path, const std::string &defaultExt);
