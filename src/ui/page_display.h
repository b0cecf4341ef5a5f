#pragma once
// Showing a wine on the pages.

// Writes CellarPageRecord into the Cellar page.
void MainDisplayCellarPageRecord();
// Reads cellar record n into CellarPageRecord and CellarPageShown and shows it.
void MainDisplayCellarWine(int n);
