// Stand-ins for routines of neighbouring units that the page events call;
// each does the least harmless thing until its unit brings the real one.

#include <string>

#include "ui/page_display.h"
#include "ui/page_fields.h"
#include "ui/page_records_read.h"

void MainReadCellarPageGuarded(bool) {}
void MainReadAddWinePageGuarded(bool) {}
void MainChooseSlotField(int) {}
void MainDisplayCellarPageRecord() {}
void MainDisplayAddWinePageRecord() {}
void MainCellarDisplayWineFromRow(int, const std::string &) {}
void MainRefreshRowNotes(TCellar &) {}
