#pragma once
// Printing the tags of the wines selected in the Cellar grid: the selected
// records, one entry per bottle unless tags are given per record, become the
// shared list of records to print, and the tag report's definition is built
// for them before the print dialog takes over.

#include <string>

#include "core/commands/record_maintenance.h"
#include "core/storage/list_cellar.h"

// What the last tag print handed to the print dialog: the records to print
// and the definition line of their tag report. One for the whole run.
struct TTagPrintState {
  TListCellar Records;
  std::string Definition;
};
TTagPrintState &TagPrintState();
void ResetTagPrintState();

// "Print Bottle Tags For Selected Records ..." on the selected rows, in
// selection order; nothing happens without a selected row.
void MainPrintTagsForSelected(const TRowSelection &selection);
