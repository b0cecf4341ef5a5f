#pragma once
// Reading the pages' controls into the page records.

// The Cellar page's controls into CellarPageRecord, inside the screen guard.
void MainReadCellarPageGuarded(bool flag = false);
