#pragma once
// Background grid filling (declarations the page change needs).

// True once the page's list has been displayed.
bool BgndPageListDisplayed(int page);
