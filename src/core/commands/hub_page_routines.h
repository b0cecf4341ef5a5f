#pragma once
// Page resets and the page records' filters that many commands share.

#include "core/model/packed_record.h"

// Resets the display of the current page.
void MainResetPageDisplay();
// Clears the Cellar page and shows the cellar again.
void MainCellarClearAndRedisplay();
// The next "Region Format" setting, said as a reminder.
void MainCycleRegionFormat();
// The Add Wine page record's full filter.
void MainAddWinePageFilter(TWineFilter &filter);
