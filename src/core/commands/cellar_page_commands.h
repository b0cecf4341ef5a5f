#pragma once
// Cellar page commands and checks (declarations the page events need).

void MainCellarFieldChanged();
