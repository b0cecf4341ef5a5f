#pragma once
// The contribution of new wine data to the maker's server.

// The scheduler's check whether to contribute, run once shortly after start-up.
// Sending is not built yet: the entry is logged and the date of the last check
// is left alone, so the first real check still finds a contribution due.
void MainInfoContribute();
