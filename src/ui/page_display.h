#pragma once
// Showing a wine on the pages (declarations the page events need).

#include <string>

#include "core/model/packed_record.h"

void MainDisplayCellarPageRecord();
void MainDisplayAddWinePageRecord();
void MainCellarDisplayWineFromRow(int row, const std::string &tag);
void MainRefreshRowNotes(TCellar &record);
