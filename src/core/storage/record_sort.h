#pragma once
// Sorting the open cellar: every record (or every bottle) becomes one line of
// up to eight encoded keys and its record number, and the lines are sorted as
// bytes. The order either rewrites the order of the cellar's wine lines
// (IOCellarSort) or fills the access sort order that the cellar search follows
// for reports and rules without touching the file.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/model/packed_record.h"
#include "platform/string_list.h"

inline constexpr int kSortKeyCount = 8;
inline constexpr int kSortRequestPairs = 6;
// The progress job of a sort.
inline constexpr int kSortProgressJob = 9;
using TSortKeyIDs = std::array<int, kSortKeyCount>;

// Record numbers (or "record,bottle" in the per-bottle mode) in sorted order.
// The direction text holds one character per key: blank or missing ascending,
// any other descending. A blank cellar file name is the open cellar.
void CellarBuildSortOrder(const std::string &cellarFile, TCellar &work, bool perBottle,
                          TStringList &order, std::string_view direction, const TSortKeyIDs &keys);
// Reorders the wine lines of the open cellar; does nothing while a save or
// another sort holds the save/sort semaphore.
void IOCellarSort(std::string_view direction, const TSortKeyIDs &keys);

// The access sort order: position i (1..4000) holds the record number the
// search visits i-th while the order is active. A report sets it for its run
// only; the search answers record numbers whatever order it visits them in.
struct TAccessSortOrder {
  std::array<uint16_t, 4001> Order{};
  bool Active = false;
  // Set while IOCellarSort reorders, so that the reorder stays single.
  bool SortRunning = false;
};
TAccessSortOrder &AccessSortOrder();
void IOCellarAccessSETSortOrder(const std::string &cellarFile, TCellar &work,
                                std::string_view direction, const TSortKeyIDs &keys);
void IOCellarAccessResetSortOrder();

// Item n of a sort request list; "Up" reads as empty.
std::string SortItem(int n, const TStringList &request);
// Sorts the open cellar by a sort request (apply mode, then six pairs of field
// name and "Up"/"Down") unless the apply text is empty or the cellar is read-only.
void SortDoTheSort(std::string_view apply, const TStringList &request);

// What the sort calls of the window: the progress display. Uninstalled, nothing
// is shown.
struct TRecordSortNeighbours {
  std::function<void(int job, int position, int maximum, std::string_view caption,
                     std::string_view message)>
      progressStart;
  std::function<void(int job)> progressStep;
  std::function<void(int job)> progressEnd;
};
TRecordSortNeighbours &RecordSortNeighbours();
