#pragma once
// Writing the page records into the Cellar and Add Wine pages.

void MainDisplayCellarPageRecord();
void MainDisplayAddWinePageRecord();
