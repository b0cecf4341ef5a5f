#pragma once
// Showing a wine on the pages.

// Writes CellarPageRecord into the Cellar page.
void MainDisplayCellarPageRecord();
// Writes AddWinePageRecord into the Add Wine page.
void MainDisplayAddWinePageRecord();
