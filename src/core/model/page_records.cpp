/*
 * Holds the one set of page records, built on first use.
 */
#include "core/model/page_records.h"

TPageRecords &PageRecords() {
  static TPageRecords records;
  return records;
}

void ResetPageRecords() { PageRecords() = TPageRecords{}; }
