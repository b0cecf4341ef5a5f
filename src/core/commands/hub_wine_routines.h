#pragma once
// Wine routines the hub shares between commands: the custom filter of the
// Cellar page with the criteria list that made it, and the guide's peak of a
// wine that has none of its own.

#include <string>

#include "core/model/packed_record.h"
#include "platform/string_list.h"

// The criteria list behind the custom filter; the custom filter points at it
// while it is in force.
TStringList &MainCustomCriteria();
// Sets the Cellar page's custom filter; its criteria become a copy of lines.
void MainSetCustomFilter(const TWineFilter &filter, const TStringList &lines);
// Drops the custom criteria and resets the custom filter to the blank filter.
void MainClearFilter();
// Clears the Cellar record's two guide identifiers, then MainClearFilter.
void MainClearSearch();
// The record's best year as text; without one, the guide's average best year
// of its vintage, winery and label followed by "*" (retried without the
// label, or without the winery when it has no label); blank when none.
std::string MainGuidePeak(const TCellar &record);
