#pragma once
// Adding bottles to the open cellar from the Add Wine page: to a record of the
// same wine already held (after asking, with the average purchase price and
// the notes of both kept) or as a new record; then the Tag and Rack Wizard for
// the new bottles, the "Added" rules and the end message. The Cellar page's add
// button adds more bottles of its wine through the same routine.
//
// Cancel at any question writes nothing. User-interface thread only: the
// questions and the wizard pump window messages.

#include <string>

#include "core/model/packed_record.h"

// Adds the Add Wine page's wine: the record number added to or created, 0 when
// nothing was added, a negative number when the cellar is full. readPage reads
// the page's controls into the page record again before writing.
int AddWineAddWine(bool readPage);
// AddWineAddWine(true) under the command counter; 0 when the counter was taken.
int MainAddWineToCellar();
// What an add of a page without a winery, label or variety is told (and the
// Add button's hint then).
inline constexpr const char *kAddWineNoNameMessage =
    "Click on a Wine or enter a Winery Name and Varietal";
// Adds bottles of the Cellar page's wine; the record number, 0 when none.
int MainAddCellarPageBottles();
int MainAddCellarPageBottlesGuarded();
// The end message of an add: status line and reminder 22.
void MainReportBottlesAdded(const TCellar &record, int existing);

// The text of the end message (also the status line).
std::string MainBottlesAddedText(const TCellar &record, int existing);
// The merged user notes of an add to an existing record: blank sides give the
// other side; two different texts are joined under a dated line.
std::string MainMergeAddedNotes(const std::string &recordNotes, const std::string &pageNotes,
                                const std::string &today);
// The average purchase price of existing bottles at oldPrice and added ones at
// addedPrice; with no bottles at all the old price stays.
float MainAveragePrice(int existing, float oldPrice, int added, float addedPrice);
