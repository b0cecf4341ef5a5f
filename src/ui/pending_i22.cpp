// Stand-ins for page routines another change brings: reading and showing the
// pages do nothing yet, so the page records keep what the commands put there.
#include "ui/page_display.h"
#include "ui/page_records_read.h"

void MainReadAddWinePageGuarded() {}
void MainReadCellarPageGuarded() {}
void MainDisplayAddWinePageRecord() {}
