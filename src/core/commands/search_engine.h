#pragma once
// The cellar search engine: one walk that answers "which is the next wine after
// position P that matches this filter?" over five sources (the open or a named
// cellar, the loaded wine guide, the guide's wine entries, the guide counted
// into averages, and a cellar's transaction log), and the finders built on it:
// exact wine by names, by barcode, and the guide wine of a scanned barcode.
//
// One set of search state serves every caller between calls (the bottle or
// vintage the next call continues with, the last found position and its
// resume count); searches are not re-entrant. User-interface thread only: the
// walk pumps window messages, so a newer display request may set the hub's
// display-interrupt flag, which ends the walk after the current item.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "core/model/packed_record.h"

// Search targets.
inline constexpr int kSearchCellar = 0;
inline constexpr int kSearchReference = 1;
inline constexpr int kSearchWineries = 2;
inline constexpr int kSearchAverage = 3;
inline constexpr int kSearchLogfile = 4;

// Passed as MaxCount or VintagesPerWine to mean "all".
inline constexpr int kSearchAll = 65499;
// Resume counts stop here.
inline constexpr int kSearchMaxResumeCount = 127;
// Flag-byte bit of a filter: walk a cellar record bottle by bottle (the
// filter evaluation then leaves its own bottle pass out).
inline constexpr uint8_t kFilterPerBottle = kFilterNoBottlePass;
// Search-filter slots, one per page number.
inline constexpr int kSearchFilterSlots = 11;

// The callback takes no arguments: it reads the match from the record handed
// to the search.
using TSearchCallback = std::function<void()>;

// The state kept between calls; one for the whole run.
struct TSearchState {
  int SubItemIndex = 0;    // bottle of a record or vintage of a guide wine next
  int SubItemCount = 0;    // sub-items of the item at the last found position
  int LastRecordRead = 0;  // a different record resets the bottle index
  int LastFoundPosition = 0;
  int ResumeCount = 0;  // 0..127
  int MatchesHandedOut = 0;
  int LastCallbackRecord = 0;  // record number of the last cellar match given to a callback
  // Display totals while a display runs (Hub().MainDisplayRunning).
  int DisplayBottles = 0;
  float DisplayValue = 0.0F;
  // Throttle of calls made while the abort flag is set.
  int ThrottleCount = 0;
  // How many values went into each average of the last averaging walk.
  int AverageValueCount = 0;
  int AverageMeritCount = 0;
  int AveragePointsCount = 0;
  int AveragePeakCount = 0;
  // A walk with a callback keeps its filter in the slot of the last page shown.
  TWineFilter PageFilters[kSearchFilterSlots];
};
TSearchState &SearchState();
// A fresh search state (tests; a new run).
void ResetSearchState();

// Keeps the pages' filters over walks that list no page (a report's rows):
// each page lists again by the filter it was listed by, not by the last walk
// with a callback.
class TPageFiltersKept {
 public:
  TPageFiltersKept();
  ~TPageFiltersKept();
  TPageFiltersKept(const TPageFiltersKept &) = delete;
  TPageFiltersKept &operator=(const TPageFiltersKept &) = delete;

 private:
  std::array<TWineFilter, kSearchFilterSlots> m_kept;
};

// The next match after StartIndex (0: from the start) in the source Target,
// copied into Record (the blank record when none). With a callback the whole
// source is walked and the callback runs once per match, up to MaxCount
// matches (0: no limit); the answer is then the last match's number, 0 when
// nothing matched. CriteriaFlag forces the criteria's bottle pass.
// Answers and StartIndex are item numbers: in a cellar the record number,
// also while the cellar is visited in a report's order (never the place in
// that order), in the guide the guide wine number, in a log the line number.
int CellarSearchNext(const std::string &cellarFile, TCellar &record,
                     const TSearchCallback &callback, TWineFilter &filter, int startIndex,
                     int maxCount, int vintagesPerWine, int target, bool criteriaFlag = false);
// Sets the abort flag when a search is running.
void CellarSearchAbortIfRunning();

// The first wine whose winery, label (and variety when the filter has one)
// equal the filter's, in a cellar also its vintage; target 0 a cellar (blank:
// the open one), 1 the wine guide. Its number, 0 when none (Record blank).
int CellarFindWine(const std::string &cellarFile, TCellar &record, const TSearchCallback &callback,
                   TWineFilter &filter, int startIndex, int count, int vintagesPerWine, int target);

// The first wine of the source whose barcode list holds the filter's barcode,
// leading zeros ignored on both sides; the matching entry becomes the
// record's barcode.
int CellarSearchBarcode(const std::string &cellarFile, TCellar &record, int target,
                        int vintagesPerWine, TWineFilter &filter);
// A barcode looked up in the open cellar, then the alternate cellar, then the
// wine guide.
int CellarFindBarcode(const std::string &cellarFile, TCellar &record, const std::string &barcode);
// The guide wine of the record's names that carries the barcode: the record
// takes the barcode and the guide wine's data part.
int RefFindWineWithBarcode(const std::string &cellarFile, TCellar &record,
                           const std::string &barcode);

// The first wine of the source whose tag list holds the filter's tag, compared
// as TagSameTag does (leading zeros and letter case ignored); the matching
// entry becomes the record's tag and its bottle its bottle index.
int CellarFindTag(TCellar &record, int target, int vintagesPerWine, TWineFilter &filter);
// The next (previous) record of the open cellar after (before) index with
// stock that passes the filter becomes the current one: index and record are
// set to it. When there is none, they go back to the record at index; false.
bool CellarFindNextMatch(TCellar &record, int &index, const TWineFilter &filter);
bool CellarFindPreviousMatch(TCellar &record, int &index, const TWineFilter &filter);

// Puts CellarFindWine into the field access (the notes of a wine read through
// its fields look wines up with it).
void InstallSearchEngineHooks();
