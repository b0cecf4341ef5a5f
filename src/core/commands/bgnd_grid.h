#pragma once
// The background filling of the Add Wine grid.

// Shows up to limit guide wines in the Add Wine grid; the number shown.
int BgndDisplayRefWines(int limit);
