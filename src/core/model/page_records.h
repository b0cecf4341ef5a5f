#pragma once
// The two wine pages each edit one wine held in a page record: the Cellar page a
// wine of the open cellar, the Add Wine page a wine about to be added. Commands
// work on these records, never on the page controls; the pages write a record
// into their controls and read the controls back into it.

#include <string>

#include "core/model/packed_record.h"

struct TPageRecords {
  TCellar CellarPageRecord = BlankRecord();
  // The Cellar record as it was last shown; the save commands compare with it.
  TCellar CellarPageShown = BlankRecord();
  TCellar AddWinePageRecord = BlankRecord();
};

// The program's page records, alive for the whole run.
TPageRecords &PageRecords();
void ResetPageRecords();
