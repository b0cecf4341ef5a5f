#pragma once
// The main window's commands that move a whole cellar into and out of text
// files: the backup to a CSV file in the full cellar layout, the export of the
// wines to a CSV file, the import of wines from a comma- or tab-separated file,
// the restore of a cellar from a backup, and the cellar summary report.
//
// A restore or import never changes the cellar until the file has been chosen,
// its password checked and every question answered; the cellar is emptied for a
// restore only just before the import, and a failed import puts the wines back.
// User-interface thread only.

#include <functional>
#include <string>
#include <string_view>

// The file-dialog filters of these commands ("|" is a plain character).
inline constexpr std::string_view kCsvFilter =
    "CSV Files (*.csv; *.txt)|*.csv;*.txt|All Files (*.*)|*.*";
inline constexpr std::string_view kTabFilter =
    "TAB Files (*.tab; *.txt)|*.tab;*.txt|All Files (*.*)|*.*";
// The section selection of the CSV and TAB imports: wines, log, wineries and
// racks (the others count only in a restore), identical wines consolidated.
inline constexpr std::string_view kImportSections = "YYYYNNNNYNNY";

// What these commands call of units built above the store. An uninstalled hook
// does nothing (see the defaults in the .cpp).
struct TRestoreExportHooks {
  // The New Cellar command of the main window, run when no cellar is open.
  std::function<void()> fileNew;
  // The caption of the Cellar page's tab; default: the open cellar's file name.
  std::function<std::string()> cellarPageCaption;
  // Shows the current record on the Cellar page.
  std::function<void()> displayCellarPageRecord;
  // Resets the display of the current page.
  std::function<void()> resetPageDisplay;
};
TRestoreExportHooks &RestoreExportHooks();
void ResetRestoreExportHooks();

// "&Backup Cellar to CSV file...": the full cellar layout into a chosen file.
void DoMainExportClick();
// "Export Cellar Wines to CSV File...": the column header and the wine lines.
void DoMainExportToCsvClick();
// The CSV and TAB import entries.
void DoMainImportCSVfileClick();
void DoMainTABfileClick();
// The transaction-log import entry, which imports nothing.
void DoMainImportLogFileClick();
// "Restore from Backup CSV File ...".
void DoMainRestoreCellar1Click();
// "Cellar Summary": prints the report "( Cellar Summary )".
void DoMainMenuCellarSummaryClick();

// The restore and import command body shared by the entries above (mode
// "RestoreCSV", "CSV" or "Tab"); initialFolder blank for none.
void MainGuardedImportCellar(const std::string &title, const std::string &filter,
                             const std::string &defaultExt, const std::string &mode,
                             const std::string &initialFolder);
// Empties the open cellar (its column header too), starts a new transaction log
// and saves the cellar.
void CellarDeleteAllWines();
