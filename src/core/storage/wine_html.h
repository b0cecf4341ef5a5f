#pragma once
// The wine HTML page: a user-editable text template turned into a page for
// one wine. Every token "[-" field name "-]" becomes that field's value for
// the wine, every "[-" field name " Text" "-]" the field's caption. Values are
// HTML-escaped, so nothing of a wine's texts becomes markup in the page; line
// breaks stored in them become "<br>". Also the template settings' defaults.

#include <functional>
#include <string>

#include "core/model/packed_record.h"

// Gives blank template settings their default files in the templates folder:
// "Sample Wine Template.html", "Sample Winelist Header.txt",
// "Sample Winelist Body.txt" and "Sample Winelist Footer.txt".
void HtmlSetDefaultTemplateNames();

// The template expanded for the wine of the cellar file (blank: the open
// cellar).
std::string HtmlExpandTemplate(const std::string &cellarFile, const TCellar &wine,
                               const std::string &templateText);
// Replaces the tokens from the first "[-" on. An unknown field name stays as
// it is; a "[-" without its "-]" ends the expansion. The scan goes on after
// each inserted value, so a value holding a token is never expanded again.
std::string HtmlReplaceFieldTokens(const std::string &cellarFile, const TCellar &wine,
                                   const std::string &templateText);
// The page text of one field of the wine. "Cellar www" (the "http:" token) is
// an address to link to: http, https and mailto addresses, and bare ones as
// http; any other scheme gives no address.
std::string HtmlFieldValue(const std::string &cellarFile, const TCellar &wine, int id);

// What the page takes from above the store, installed by the program.
struct THtmlHooks {
  // The guide's winemaker notes of the wine, for a wine without its own.
  std::function<std::string(const TCellar &wine)> guideWinemakerNotes;
};
THtmlHooks &HtmlHooks();
