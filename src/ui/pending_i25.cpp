// Stand-ins for routines that neighbouring work brings; each does the least
// harmless thing until its own unit replaces it.
#include "ui/page_display.h"
#include "ui/page_records_read.h"

void MainReadCellarPageGuarded(bool) {}
void MainReadAddWinePageGuarded(bool) {}
