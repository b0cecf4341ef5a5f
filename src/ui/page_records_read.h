#pragma once
// Reading the Cellar and Add Wine pages into their records.

// flag: the wine-type bits are always taken from the type buttons.
void MainReadCellarPageGuarded(bool flag);
void MainReadAddWinePageGuarded(bool flag);
