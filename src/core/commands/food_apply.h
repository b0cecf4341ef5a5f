#pragma once
// Matching food and wine: the criteria lines of a food, its preparation and the
// wine styles chosen, set as the Cellar page's custom filter, so that the wine
// list of the current page shows only the wines that suit the dish. The
// dialog's widget lives in food_dialog.cpp.

#include <string>
#include <string_view>
#include <vector>

#include "platform/string_list.h"

// The wine-style bits: "Red" 1, "White" 2, "Sparkling" 4, "Other" 8,
// "Rose or Blush" 16, "All Wines" 31; 0 for any other caption.
int FoodWineStyleMask(std::string_view caption);
// "FoodMatch", the food and the preparation lines, and the alternates line
// when asked for.
TStringList FoodMatchLines(std::string_view food, std::string_view style, bool showAlternates);
// The captions of preparation slots 1 to slots for the food, from the guide's
// preparation list; blank beyond its end.
std::vector<std::string> FoodStyleCaptions(std::string_view food, int slots);
// Sets the custom filter of the current page (the Add Wine page's when it is
// active, else the Cellar page's, which is then brought to the front) to the
// match with the mask and at least one bottle, and asks for a display.
void FoodApplyMatch(std::string_view food, std::string_view style, int mask, bool showAlternates);
