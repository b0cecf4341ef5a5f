#pragma once
// What the search controls of the wine pages run below the window: the
// messages they show, the countries "Search All Countries" visits and the
// search over them into the Add Wine grid.

#include <string>
#include <vector>

class TGridObject;

inline constexpr const char *kSearchEmptyTextMessage =
    "Please enter part of the wine name before pressing the search button";

// The message after a cellar search without a hit.
std::string MainNoCellarHitMessage();
// The message after a guide search without a hit.
std::string MainNoGuideHitMessage();

// Only digits, "." and ",": the text is a barcode.
bool MainSearchTextIsBarcode(const std::string &text);
// The country codes "Search All Countries" visits: the loaded country first,
// then every listed country whose name holds no "--"; for a barcode only the
// countries whose guide lists it.
std::vector<std::string> MainSearchCountryList(const std::string &text);
// Searches the text in every country of the list into the grid (appending),
// then loads the country that was loaded before. Answers the number of hits;
// barcode receives a barcode the search recognised.
int MainSearchAllCountries(const std::string &text, TGridObject *grid, std::string &barcode);
