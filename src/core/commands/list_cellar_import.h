#pragma once
// Reading a file into a cellar list: restoring a cellar from its backup CSV or
// cellar file with a choice of sections, importing wines from a comma- or
// tab-separated text whose first line names the columns, and loading another
// cellar's wines quietly for display beside the wine guide. The engine itself
// is TListCellar::ImportFromFile and TListCellar::LoadFromFile (declared with
// the list in core/storage/list_cellar.h); IOCellarImportFile brings a file into the
// open cellar.
//
// Section selection: a text of "Y"/"N" letters by position (1 wines, 2 "Cellar
// Log", 3 "Extra Winery Details", 4 "Racks", 5 "Rules", 6 "Report Templates",
// 7 "Backups", 8 user field captions from the column header, 9 merge identical
// wines, 10 the "Config" trailer, 11 rename wines to the wine guide's names);
// a missing position reads "N".
//
// User-interface thread only. The import holds the store's save/sort semaphore
// and its IOCellarImportRunning flag from start to end.

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class TListRecord;

// The headings an import knows: 123 field identifiers and the terminator
// "EndImport".
inline constexpr int kImportHeadingCount = 124;
inline constexpr int kImportEndImportID = 165;
// Columns beyond this one are neither mapped nor read.
inline constexpr int kImportLastColumn = 122;
extern const std::array<int, kImportHeadingCount> ImportHeadingIDs;

// The import modes (compared exactly).
inline constexpr std::string_view kImportModeRestoreCLR = "RestoreCLR";
inline constexpr std::string_view kImportModeRestoreCSV = "RestoreCSV";
inline constexpr std::string_view kImportModeCSV = "CSV";
inline constexpr std::string_view kImportModeTab = "Tab";

// The known heading names in ImportHeadingIDs order: each entry's caption (so a
// user field is known by the user's caption) with every "2005" removed.
std::vector<std::string> ImportKnownHeadings();
// The field identifier a column heading maps to, matched as the import matches
// it (name, caption or canonical name, ignoring case; "Type" is the wine type,
// "_CONTRIBUTED" is Contributed); -1 when the heading is not known.
int ImportHeadingToID(std::string_view heading);

// Imports a file into the open cellar. The import runs on a list built from the
// cellar's wines; only an import that ran to its end replaces the cellar's
// wines, is saved, and the cellar is closed and opened again. After a failed
// or stopped import the open cellar stays exactly as it was. True when the
// import was taken and saved.
bool IOCellarImportFile(const std::string &fileName, std::string_view mode,
                        std::string_view sections, std::string_view password = {},
                        int lineCount = 0);

// What the import calls of the pages, which are built above it. The pages
// install their own; an uninstalled hook does nothing.
struct TImportHooks {
  // Brings the Cellar page to the front when another page shows.
  std::function<void()> showCellarPage;
  // Shows a wine's winery, label and variety in the Cellar page's fields.
  std::function<void(TListRecord &wine)> showWine;
  // The progress bar of the import job.
  std::function<void(int range, const std::string &caption, const std::string &message)>
      progressStart;
  std::function<void()> progressStep;
  std::function<void()> progressEnd;
};
TImportHooks &ImportHooks();
void ResetImportHooks();
