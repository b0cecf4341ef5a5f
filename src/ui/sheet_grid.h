#pragma once
// The picture of a sheet of tags or labels as a grid of cells, one a
// position, on which a click picks the first position to print: the
// positions before it grey (used already), it in its colour, the rest white.
// Positions count down the first column, then down the next. The first-tag
// dialog and the print dialog show it.

#include <cstdint>

class QWidget;
class TGridViewWidget;

// Makes the grid columns x rows cells of a sheet picture about 153 by 178
// pixels, frame pixels larger than its cells, every cell white.
void SheetGridSetup(TGridViewWidget *grid, int columns, int rows, int frame);
// Colours the cells for the first position (a Windows colour for it).
void SheetGridShowFirst(TGridViewWidget *grid, int columns, int rows, int position,
                        uint32_t chosenColor);
