#pragma once
// Reading the wine pages back into their page records, so that every command
// works on PageRecords() and never on the controls; and the page-record side
// of the hub, the transfers, the imports and the scheduler, installed into
// them by the main window.
//
// A reading while the program itself writes into a page (MainBusyScreen held)
// does nothing, so a half-filled page never reaches a record.

#include "core/model/packed_record.h"

class TListRecord;

// Read the Cellar or the Add Wine page into its record; flag set means the
// wine-type bits always come from the type buttons.
void UpdateCellarPageRecordFromScreen(bool flag);
void UpdateAddWinePageRecordFromScreen(bool flag);
// Page 1 the Cellar page, 2 the Add Wine page; other pages have no record.
void UpdatePageRecordFromScreen(int page, bool flag);

// The Cellar page read inside MainBusyScreen, with the rescue of a code that
// a scanner typed into the winery box, then the option slots set up again.
void MainReadCellarPageGuarded(bool flag);
// The Add Wine page read inside MainBusyScreen.
void MainReadAddWinePageGuarded(bool flag);
// What the user just typed or clicked on page 1 or 2 goes into the page's
// record at once, by the reading the page display makes: a page shown again
// from its record (leaving a quantity box, a spin) then shows what was typed.
void MainReadTypedPageEdit(int page);

// Writes a wine's winery, label and variety into the Cellar page's name
// fields, decoded, with their change events quiet.
void MainSetCellarNameFieldsFromRecord(const TCellar &record);
void MainSetCellarNameFieldsFromListRecord(TListRecord &record);

// The Add Wine page's state from its name fields: 0 when winery, label and
// variety are all blank, else 1 (2 stays 2); then the buttons are re-evaluated.
void MainAddWineEntryState();

// Installs the page-record slots of the hub, the scheduler, the transfers,
// the imports and the page boxes.
void MainInstallPageRecordHooks();
