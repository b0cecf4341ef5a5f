// Stand-ins for the hub's page routines that come with the page display.
#include "core/commands/hub_page_routines.h"
#include "core/text/hub.h"

void MainCellarClearAll(bool) { MainResetCellarPage(); }
void MainResetPageDisplay() { MainRefreshPage(); }
void MainRecordToFilter(const TCellar &, TWineFilter &filter) { filter = BlankFilter(); }
