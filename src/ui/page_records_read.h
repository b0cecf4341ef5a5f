#pragma once
// Reading the wine pages' controls into their page records.

// The Add Wine page into AddWinePageRecord, under the screen-update guard.
void MainReadAddWinePageGuarded();
// The Cellar page into CellarPageRecord, under the screen-update guard.
void MainReadCellarPageGuarded();
