#pragma once
// Reading the pages into their records (declarations the page events need).

void MainReadCellarPageGuarded(bool flag);
void MainReadAddWinePageGuarded(bool flag);
