#pragma once
// The web search for the shown wine: the winery without its company words and
// the fields named by "Custom Search Field Names" go into the chosen search
// engine's address template, URL-encoded, and the address opens in the
// browser. The engines are a setting; none is built in.

#include <string>

#include "core/model/packed_record.h"

// The winery with the company words ("Estate", "Winery", "Co." ...) removed.
std::string MainStripCompanyWords(const std::string &winery);
// The https address of the search for the wine; blank when the wine has no
// winery, vintage, variety or label, or the template is blank.
std::string MainWebSearchAddress(const std::string &addressTemplate, const TCellar &wine);
// Opens the search for the wine (the Add Wine page's when it is current, else
// the Cellar page's). Answers the address opened, blank when none.
std::string MainWebSearchWinery(const std::string &addressTemplate, const TCellar &wine);
// An address starting "www." gets "https://"; an empty one opens nothing.
void MainOpenUrl(const std::string &address);
