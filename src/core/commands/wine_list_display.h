#pragma once
// The wine list display: one pipeline turns every request to show the wines
// that match a filter, with given columns, in a given grid into a filled grid
// (the Cellar grid, the Add Wine grid, the report preview). It maps fields to
// columns, writes the heading row, shows the whole cellar at once when the
// filter is empty or walks the search engine with a per-hit callback, writes
// each wine as one row with its colours, adds the alternate cellar's wines
// below wine-guide results, inserts group heading rows and ends with the
// totals line on the status bar.
//
// Every grid is reached through its shadow object; the display state it fills
// is CellarDisplayState() (core/storage/list_cellar.h), shared with the wine
// list's own display. User-interface thread only: the search pumps window
// messages, and a newer display started meanwhile ends this one after its
// current row, so a grid never shows the rows of two requests.

#include <cstdint>
#include <functional>
#include <string>

#include "core/model/packed_record.h"

class TGridObject;
class TListCellar;

// Display types: the sources of the search engine.
inline constexpr int kDisplayCellar = 0;
inline constexpr int kDisplayReference = 1;
inline constexpr int kDisplayLogfile = 4;
// Rows the cellar grid can map to records (a cellar holds at most 4000 wines).
inline constexpr int kDisplayCellarLimit = 4000;
// The largest default row limit of the other grids.
inline constexpr int kDisplayDefaultLimitCap = 100;
// The Add Wine totals say "At Least " from this many rows on.
inline constexpr int kDisplayAtLeastRows = 500;
// Every grid heading shows at most this many columns.
inline constexpr int kDisplayMaxColumns = 20;

// The shown wine's hit record: the search engine and the two fills copy each
// hit into it before they call the hit callback.
TCellar &DisplayHitRecord();

// Shows the wines of the display type's source that match the filter in the
// grid; the number of wines shown. searchText names the cellar file searched
// (blank: the open cellar); limit 0 is the default; columns is the delimited
// list of field names; groupXID -1 for no grouping.
int IOCellarDisplayWines(const std::string &searchText, const TCellar &buffer,
                         const TWineFilter &filter, TGridObject *grid, int limit,
                         const std::string &columns, int displayType, int groupXID);

// Field identifiers to grid columns from a column list.
void CellarSetColumnMap(const std::string &columns);
// The heading row of the grid from a column list; the grid keeps one empty row.
void CellarSetGridColumns(TGridObject *grid, const std::string &columns);
// Appends one wine row (after a group heading row when the group value changes).
void CellarDisplaySearchHit(const std::string &searchText, const TCellar &record, TGridObject *grid,
                            int displayType, uint32_t rowColor, int bottle);
// Fills one row of the grid with the wine (bottle 0: the record's own).
void CellarDisplayWineRow(const TCellar &record, TGridObject *grid, int bottle, uint32_t rowColor,
                          int row, int displayType);
// Fixes the grid's row count and writes the totals line to the status line;
// count -1 counts the rows.
void CellarShowTotals(TGridObject *grid, bool show, int count);
// True when the filter holds none of the conditions a display searches by.
bool CellarFilterIsEmpty(const TWineFilter &filter);

// Shows the loaded wine guide's wines in their order, at most maximum.
void FastDisplayAllRefWines(const std::function<void()> &callback, int maximum);
// Shows the alternate cellar's wines that match the filter, at most maximum.
void CellarAlternateCellarFill(const TWineFilter &filter, int maximum,
                               const std::function<void()> &callback);
// The program-wide list of the alternate cellar's wines as loaded last.
TListCellar &AlternateCellarList();
// Forgets the loaded alternate cellar (tests; a new run).
void ResetAlternateCellarList();

// The per-hit callbacks handed to the search engine.
void DisplayHitCallback();
void DisplayAlternateHitCallback();

// Searches the open cellar for the words of the text into the grid; when one
// wine matched in the Cellar grid, shows it on the Cellar page. The number of
// hits.
int IOCellarSearchCellarAndDisplay(const TCellar &buffer, TGridObject *grid,
                                   const std::string &text, bool allFields);
// Whether a search's one hit, record n, may be shown on the Cellar page in
// place of its wine: not while the page holds an edit of that same wine, and
// for another wine only once the user has saved or dropped the edit.
bool MainSearchHitMayReplaceCellarWine(int n);

// The search filter kept for the last page shown.
TWineFilter CurrentPageFilter();
// The Cellar grid again with the current page's filter.
void CellarRedisplayAll();

// The two main wine grids as the window registered them; nullptr before.
TGridObject *CellarGridObject();
TGridObject *AddWineGridObject();

// What the display calls of units that come with the pages and the word
// search; an uninstalled one does nothing and answers 0.
struct TWineListDisplayHooks {
  // The word search of the open cellar into the grid; the number of hits.
  std::function<int(TGridObject *grid, const std::string &text, bool allFields)> searchCellarWords;
  // Shows the wine of a Cellar grid row on the Cellar page, with a bottle tag.
  std::function<void(int row, const std::string &tag)> showCellarWineFromRow;
};
TWineListDisplayHooks &WineListDisplayHooks();

// Installs the display slots that storage, undo and the wine list wait for.
void InstallWineListDisplayHooks();
