#pragma once
// The Cellar page showing a wine to take a bottle out of, as the page shows
// one picked in the grid, for benchmarks of the take-out.

#include <QString>
#include <QWidget>
#include <cstdint>

#include "core/commands/grid_columns.h"
#include "core/commands/wine_list_display.h"
#include "core/model/cellar_field_access.h"
#include "core/model/grid_object.h"
#include "core/model/page_records.h"
#include "core/storage/cellar_store.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/message_table.h"
#include "ui/grid_view_widget.h"

// The Cellar grid's columns while a bottle is taken out.
inline const char *const kTakeOutColumns =
    "Vintage,Peak,Merit,Value,Winery,Label,Variety,Region,Stock,Rack Row-Column";

// The Cellar page shown, its grid (a real grid view in window) listing the
// open cellar, and the take-out's question and end message answered as a
// user who ticked "Do not show this reminder again" answers them.
inline void ShowCellarPageForTakeOut(QWidget &window) {
  auto *view = new TGridViewWidget(QString::fromLatin1(kCellarGridName.data()), &window);
  GridObjectSetup(view, 1, 2, 0, 1, 18);
  Ini().inisCellarColumnList.SetCommaText(kTakeOutColumns);
  IOCellarDisplayWines({}, BlankRecord(), BlankFilter(), CellarGridObject(), 0, kTakeOutColumns,
                       kDisplayCellar, -1);
  SetPromptFlag(15, 'N');
  SetPromptFlag(14, 'N');
  Hub().ActivePageNumber = 1;
}

// Shows the next wine after n with more than one bottle on the Cellar page,
// its first bottle's tag in the tag box; n becomes its number.
inline void ShowNextWineToTakeOut(int &n, int wines) {
  TPageRecords &pages = PageRecords();
  do {
    n = n % wines + 1;
    IOCellarReadRecord({}, pages.CellarPageRecord, n);
  } while (pages.CellarPageRecord.Data.nwStock < 2);
  pages.CellarPageShown = pages.CellarPageRecord;
  CellarTagBox().CellarShownTag = CellarBottleTag(pages.CellarPageRecord, 0);
  pages.CellarPageRecord.Data.sFirstTag = CellarTagBox().CellarShownTag;
  pages.CellarPageRecord.wRecordNumber = static_cast<int16_t>(n);
  CellarPageReset();
  CellarPageShowsWine();
}
