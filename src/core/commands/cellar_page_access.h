#pragma once
// What the commands read and write of the wine pages beyond the page records:
// the texts of the boxes that a record does not carry as the page shows them
// (the user's notes, the winery details, the tag box), and the custom filter
// of the Cellar page. The records themselves are PageRecords(); the record
// number of the wine shown on the Cellar page is CellarPageRecord.wRecordNumber.

#include <functional>
#include <string>

#include "core/model/packed_record.h"

// The page boxes the commands reach; texts are plain, as shown.
enum class TPageBox {
  CellarNotes1,
  CellarNotes2,
  CellarWineryDetails,
  CellarTag,
  AddWineNotes1,
};

// The window installs these. Without a window the texts are kept here, so the
// commands work (and are tested) the same way on their own.
struct TPageBoxHooks {
  std::function<std::string(TPageBox box)> boxText;
  std::function<void(TPageBox box, const std::string &text)> setBoxText;
};
TPageBoxHooks &PageBoxHooks();

std::string MainPageBoxText(TPageBox box);
// Writes the box as the program: its change events do nothing meanwhile.
void MainSetPageBoxText(TPageBox box, const std::string &text);

// A custom filter of the Cellar page in force (a food match): the page's
// commands use it instead of the filter made from the page record.
struct TCellarPageFilter {
  bool CustomFilterActive = false;
  TWineFilter CustomFilter = BlankFilter();
};
TCellarPageFilter &CellarPageFilter();

// The kept box texts, the custom filter and the box hooks put back (tests).
void ResetCellarPageAccess();
