#pragma once
// Country names and codes of the guide's country list, and switching the loaded
// guide to another country. The list itself is read by country_list.h; the
// conversions that the data model already uses are in guide_interface.h.

#include <string>
#include <string_view>

std::string IniCountryTextPrefix(std::string_view text);
std::string IniValidCountryCode(std::string_view text);
// The name of a listed code; the code itself before the lists exist or for
// "TST"; blank for an unknown code.
std::string IniCountryCodeToName(std::string_view code);
// The code of a listed name (or of a code turned into its name); blank when the
// name is not listed.
std::string IniCountryToCodeStrict(std::string_view text);
// As IniCountryToCodeStrict, but an unlisted name gives the guide country.
std::string IniCountryToCode(std::string_view text);
// True when the guide of the country (a code) is installed. A listed country
// whose guide is not has nothing to look its wines up in: the run log and the
// status line name the country, and nothing is loaded in its place.
bool IniCheckCountryGuide(std::string_view code);
// Loads the guide of the country named (name or code) when it is listed and
// not the loaded one. False only when that country's guide is not installed
// (see IniCheckCountryGuide): the loaded guide stays, and a wine of that
// country is not looked up in it.
bool IniSwitchRefCountry(std::string_view nameOrCode);

// The country-choice dialog: the user picks the guide's country by name. On
// OK a listed name's code becomes the guide country setting (the guide itself
// is not reloaded here: the command that opened the dialog does that). True
// exactly when the dialog ended with OK. Its widget is in
// country_choose_dialog.cpp.
bool InitCountryChoose();
// What OK does with the chosen text: a listed name's code becomes the guide
// country setting. False, changing nothing, for a name not listed.
bool InitCountryChosen(std::string_view name);
