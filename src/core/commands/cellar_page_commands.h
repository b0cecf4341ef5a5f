#pragma once
// Commands of the Cellar page: clearing most fields or the other vintages.

// Clears the Cellar page but for the winery and the country.
void ClearSome();
// Clears the Cellar page but for the winery, label, variety and country.
void ClearOtherWines();
