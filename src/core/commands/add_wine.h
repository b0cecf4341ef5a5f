#pragma once
// Adding bottles (declarations the page events need).

void MainAddWineToCellar();
