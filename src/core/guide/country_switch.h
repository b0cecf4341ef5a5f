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
// Loads the guide of the country named (name or code) when it is listed and
// not the loaded one.
void IniSwitchRefCountry(std::string_view nameOrCode);

// The country-choice dialog: the user picks the guide's country by name. On
// OK a listed name's code becomes the guide country setting (the guide itself
// is not reloaded here: the command that opened the dialog does that). True
// exactly when the dialog ended with OK. Its widget is in
// country_choose_dialog.cpp.
bool InitCountryChoose();
// What OK does with the chosen text: a listed name's code becomes the guide
// country setting. False, changing nothing, for a name not listed.
bool InitCountryChosen(std::string_view name);
