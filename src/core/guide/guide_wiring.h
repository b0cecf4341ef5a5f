#pragma once
// Connects the wine guide to the units below it that show guide data (the
// record's fields, the list record, the wine list, the clipboard and the
// winery file): until this runs, those read the guide as blank.

void InstallGuideHooks();
