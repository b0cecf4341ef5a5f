#pragma once
// The routines the hub shares between the page commands that need no widget:
// whether the Cellar page shows a wine, the region format cycle, wine filters
// built from the page records, the pending re-sort, the drinking years moved
// with a changed vintage, the guide's peak and value of a wine, the write-back
// of a record edited in the tag dialog, the maturity label and merit text the
// pages show, the reminders hidden at once, and a dropped picture filed as a
// wine's label image. The pages' widgets are written by ui/page_display.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/model/packed_record.h"
#include "platform/string_list.h"

// ---- Page state ----

// True when the Cellar page shows a wine (state 1 or 2 with a winery, label or
// variety); a shown state with all three blank becomes 0.
bool MainCellarHasWine();
// "Region Format": "" -> "S" -> "R" -> "C" -> "" (any other value -> "C"),
// then reminder 27 says what the region names now show.
void MainCycleRegionFormat();

// ---- Filters ----

// The name filter of a record: winery, label, variety, country code, vintage,
// wine-type bits and, when user field 2 is the bottle size, user field 2.
void MainRecordToFilter(const TCellar &record, TWineFilter &filter);
// The name filter with every other searched field of the record; the rating
// and value criteria are cleared again when a name is given.
void MainRecordToFullFilter(const TCellar &record, TWineFilter &filter);
void MainCellarPageNameFilter(TWineFilter &filter);
void MainFilterClearUserFields(TWineFilter &filter);
// The two filters of the Add Wine page; both are kept in the search filters.
void MainAddWinePageNameFilter(TWineFilter &filter);
void MainAddWinePageFilter(TWineFilter &filter);
void MainClearAddWineServiceId();

// ---- Sorting ----

// A cellar re-sort by the first saved sort request is waiting.
void MainSetResortPending(bool pending);
bool MainResortPending();
// Runs a waiting re-sort; while a sort or save holds the sort counter it
// stays waiting.
void MainResortIfPending();

// ---- Text routines ----

// Adds the text, "&#nnn;" entities decoded, unless the list holds it.
void MainListAddUnique(TStringList &list, std::string_view text);
// The comma text of a field's drop-down choices; " ," when it has none.
std::string MainFieldChoicesCsv(int xID);

// ---- Record routines ----

// Moves "Hold Until", "Drink By", "Taste Next" and a shared best year of the
// new record by the change of vintage from the old one. Only texts that read
// as years move; others ("n/a", a date) are kept as they are.
void MainShiftYearsWithVintage(TCellar &newRecord, const TCellar &oldRecord);
// The peak (MainGuidePeak) and the value of a record; a value of 0 takes the
// guide's average value followed by "*".
void MainGuideValueAndPeak(const TCellar &record, std::string &peak, std::string &value);
// Writes back a record changed by the tag and rack wizard over record number
// (or over the same wine found by its names) and runs its rules. False when
// the wine was not found or not written.
bool MainSaveEditedRecord(TCellar &record, int number);
// Every name gets no year override.
int MainYearOverrideForName(std::string_view name);
void MainSwitchGuideToRecordCountry(const TCellar &record);
// The once-per-run backup before wines are added or moved.
void MainBackupCellarOnce();
// Lets the next MainBackupCellarOnce back up again (a new run; tests).
void MainResetBackupCellarOnce();
// Every reminder hidden; the remembered answers kept.
void MainHideAllReminders();
void MainLogRecordRack();
// The notes size limit, then the varietal-notes block refreshed in the
// record's winemaker notes.
void MainRefreshRowNotes(TCellar &record);

// ---- What the pages show ----

// The maturity label of a wine: its word, panel colour and text colour
// (Windows colour values: red in the low byte); Shown false for a wine
// without vintage or best year, whose label reads "Wine Maturity".
struct TMaturityLabel {
  std::string Word = "Wine Maturity";
  uint32_t PanelColor = 0;
  uint32_t TextColor = 0x000000;
  bool Shown = false;
};
TMaturityLabel MainMaturityLabel(const TCellar &record);
// The Add Wine merit box: points (already on the user's scale) when the merit
// setting is "Merit" and they are at least 70, else the rating's 7 low bits;
// blank for 0.
std::string MainMeritText(int points, const TCellar &record);
// The Cellar merit box's text.
std::string MainCellarMeritText(const TCellar &record);

// ---- Dropped pictures ----

// Files the dropped picture as the label image of the Cellar page's wine (or
// of the Add Wine page's wine found in the cellar) after the checks the user
// is told about; runs the "Linked to a label" rules.
void MainDropImageOnCellarWine(const std::string &file);
// Links a picture already kept in the wine-image folder to the Cellar page's
// wine: the stored wine changes only its image, and the page's edit, if any,
// stays an edit. False, after telling the user, when the cellar did not store
// the change.
bool MainLinkCellarWineImage(const std::string &keptFile);
void MainDropImageOnAddWine(const std::string &file);
