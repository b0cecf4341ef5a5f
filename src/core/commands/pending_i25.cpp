// Stand-ins for routines that neighbouring work brings; each does the least
// harmless thing until its own unit replaces it.
#include "core/commands/bgnd_grid.h"
#include "core/commands/cellar_page_commands.h"
#include "core/commands/hub_page_routines.h"

int BgndDisplayRefWines(int) { return 0; }
