#pragma once
// Showing the page records' wines on the pages.

// AddWinePageRecord into the Add Wine page's controls.
void MainDisplayAddWinePageRecord();
