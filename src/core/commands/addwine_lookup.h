#pragma once
// Add Wine look-up (declarations the grid events need).

#include <string>

void AddWineLookUpGridRow(int row, const std::string &barcode);
