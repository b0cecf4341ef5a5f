#pragma once
// The winery map link: the place of the wine of the Cellar or Add Wine page,
// opened on an outside map service's place page in the browser.

#include <string>

#include "core/model/packed_record.h"

// The map service's place page; the encoded place text follows it.
inline constexpr const char *kWineryMapAddress = "https://www.openstreetmap.org/search?query=";

// The place text of a wine: a "Map Address" field's value when the wine has
// one, else the guide's winery address (none when it reads "Closed"), else
// the brief region; commas read as blanks and the guide country's name ends it.
std::string MainWineryMapPlace(const TCellar &wine);
// The map address of a place text.
std::string MainWineryMapUrl(const std::string &place);
// The Winery Map button and menu item.
void DoMainWineryMap1Click();
