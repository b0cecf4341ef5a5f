#pragma once
// Page filters and shared wine routines of the hub.

#include <string>

#include "core/model/packed_record.h"

// The Add Wine page record's names, vintage and type (and the bottle size when
// User Field 2 is captioned "Bottle Size").
void MainAddWinePageNameFilter(TWineFilter &filter);
// The Add Wine page record's fields.
void MainAddWinePageFilter(TWineFilter &filter);
// Moves the drinking years of the new record with its vintage.
void MainShiftYearsWithVintage(TCellar &newRecord, const TCellar &oldRecord);
// The Add Wine record's value and best year, else the guide's marked with "*".
void MainGuideValueAndPeak(const TCellar &record, std::string &peakText, std::string &valueText);
