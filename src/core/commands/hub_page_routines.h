#pragma once
// The hub's page resets and the filters it builds from a wine.

#include "core/model/packed_record.h"

// Clears the Cellar page (nothing without a main window).
void MainCellarClearAll(bool flag = false);
// Resets the display of the current page.
void MainResetPageDisplay();
// The name filter of a record: winery, label, variety, country, vintage, type.
void MainRecordToFilter(const TCellar &record, TWineFilter &filter);
