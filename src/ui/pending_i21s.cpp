// Routines of neighbouring work that the page display calls before they are
// built; each does the least harmless thing.
#include "ui/page_fields.h"

void MainSetupOptionFields() {}
