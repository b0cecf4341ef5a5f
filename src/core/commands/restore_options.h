#pragma once
// The restore options: which parts of a backup file a restore takes, offered from
// what the file holds, and the line count of a file to be imported. Both read the
// file themselves, line by line, and change nothing. The dialog's widget lives in
// restore_options_dialog.cpp.

#include <array>
#include <functional>
#include <string>

// The eleven restore items, in the order of the answer's letters.
inline constexpr int kRestoreItemCount = 11;
enum TRestoreItem {
  riRecords,
  riLog,
  riWineries,
  riRacks,
  riRules,
  riReports,
  riBackups,
  riUserFieldnames,
  riConsolidate,
  riCompleteConfig,
  riRenameWinesWithID,
};
using TRestoreFlags = std::array<bool, kRestoreItemCount>;

// What a scan of a backup file found.
struct TRestoreScan {
  TRestoreFlags Available{};  // the items the file offers
  int LineCount = 0;          // lines before the first "EOF" line, markers not counted
  bool ReadFailed = false;    // the file could not be read to its end
};

// The run's restore state and the hook for tests and scripts.
struct TRestoreOptions {
  // Set for the rest of the run by a click on the support note; a restore then
  // clears the backup folder and web account settings afterwards.
  bool RestoreSupportMode = false;
  // When set it is called in place of showing the dialog with what the file offers
  // and the ticks the dialog would start with; it answers the eleven letters, or
  // an empty text for a cancelled dialog.
  std::function<std::string(const TRestoreFlags &available, const std::string &ticks)> Answer;
  // The window's dialog (RestoreShowDialog of ui, installed by app/): shows it
  // with the available items enabled and the ticks set, answers whether OK was
  // pressed and leaves the final ticks in ticks. Without a window it answers false.
  std::function<bool(const TRestoreFlags &available, TRestoreFlags &ticks)> ShowDialog;
};
TRestoreOptions &RestoreOptions();
// The state as at start-up (tests).
void ResetRestoreOptions();

// Scans the file for the sections it offers and counts its wine lines.
TRestoreScan RestoreScanFile(const std::string &fileName);
// The ticks the dialog starts with: every available item, less rename and the
// complete configuration.
TRestoreFlags RestoreInitialTicks(const TRestoreFlags &available);
// The answer's letters for a set of ticks.
std::string RestoreTicksText(const TRestoreFlags &ticks);

// Scans the file, asks which parts to restore and answers the eleven letters; sets
// the line count. A cancelled dialog (Cancel or the close box) answers an empty
// text, and the caller stops. An unreadable file is reported ("Cannot read " +
// the name in capitals) and the dialog still offers what was found.
std::string RestoreSelectOptions(const std::string &fileName, int &lineCount);
// The number of lines before the first line that begins with "EOF" (all lines
// when there is none); 0 for a missing file.
int RestoreCountRecords(const std::string &fileName);
