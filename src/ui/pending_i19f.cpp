// Stand-ins for routines of a neighbouring unit that is not built yet.

#include "ui/page_display.h"

void MainDisplayCellarPageRecord() {}
void MainDisplayAddWinePageRecord() {}
