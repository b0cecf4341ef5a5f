#pragma once
// The country list of the wine guide: "Country.txt" in the reference folder, one
// comma-separated row per country (name, code, unused, exchange factor), read
// into Ini().inisCountries, inisCountryCode, inisXMLCountryCode and inisCountryVCR.

#include <string>

// Reads the country list. A missing file leaves the lists as they are; a name seen
// before keeps its first row; a factor of 0.001 or less (or missing or
// unreadable) is stored as "1.0".
void IniLoadCountryList();
// The path of "Country.txt" (the reference folder's).
std::string IniCountryListFileName();
