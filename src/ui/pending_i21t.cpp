// Stand-ins for the page display and the page reading that come with the pages.
#include "core/model/page_records.h"
#include "core/storage/cellar_store.h"
#include "ui/page_display.h"
#include "ui/page_records_read.h"

void MainDisplayCellarPageRecord() {}

void MainDisplayCellarWine(int n) {
  TPageRecords &pages = PageRecords();
  if (n <= 0 || n > IOCellarRecordCount()) return;
  IOCellarReadRecord({}, pages.CellarPageRecord, n);
  pages.CellarPageShown = pages.CellarPageRecord;
}

void MainReadCellarPageGuarded(bool) {}
