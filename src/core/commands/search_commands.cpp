/*
 * Runs one wine search over several country guides and supplies the texts shown when a search
 * finds nothing. The search first builds its list of country codes, where a barcode text takes a
 * different route from a name, then passes the codes one by one to the word search and adds up the
 * hits. The loaded guide is shared state that the walk can change, so its country is noted first
 * and loaded again at the end.
 */
#include "core/commands/search_commands.h"

#include <algorithm>

#include "core/commands/word_search.h"
#include "core/guide/country_switch.h"
#include "core/guide/guide_load.h"
#include "core/model/grid_object.h"
#include "core/model/guide_interface.h"
#include "core/text/csv_codec.h"
#include "core/text/ini_globals.h"
#include "core/text/run_log.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"

namespace {
const std::string kLine = "\r\n";
}  // namespace

std::string MainNoCellarHitMessage() {
  return "No matching wines found in your cellar." + kLine + kLine + "Suggestions:" + kLine +
         "* Check your spelling." + kLine + "* Try fewer words.";
}

std::string MainNoGuideHitMessage() {
  return "No matching wines found." + kLine + kLine + "Suggestions:" + kLine +
         "* Check you have the correct country of origin for this wine." + kLine +
         "* Check your spelling." + kLine + "* Try fewer words.";
}

// Blanks around the text are ignored and at least one digit is required: "9,310.5" and "1998"
// pass, ".," does not.
bool MainSearchTextIsBarcode(const std::string &text) {
  const std::string t = trimmed(text);
  return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == ',';
  }) && !StrKeepDigits(t).empty();
}

std::vector<std::string> MainSearchCountryList(const std::string &text) {
  const TIniGlobals &ini = Ini();
  const std::string loaded = Guide().sCountry;
  std::vector<std::string> codes;
  // Only the guides that are installed are searched: a country without one
  // would leave the loaded guide in place and count its hits again.
  const auto add = [&codes](const std::string &code) {
    // Codes are compared without regard to case, so the loaded country, added first, is not
    // searched twice when the country list names it too.
    if (!code.empty() && RefCountryInstalled(code) &&
        std::none_of(codes.begin(), codes.end(),
                     [&code](const std::string &known) { return AnsiSameText(known, code); }))
      codes.push_back(code);
  };
  add(loaded);
  // Names and codes are paired by index, so the loop ends with the shorter list.
  for (int i = 0; i < ini.inisCountries.Count() && i < ini.inisCountryCode.Count(); ++i) {
    if (ini.inisCountries[i].find("--") != std::string::npos) continue;
    add(ini.inisCountryCode[i]);
  }
  if (MainSearchTextIsBarcode(text)) {
    LogLine(" > BarcodeSearch");
    const std::string listing = SearchBarcodeCountries(trimmed(text));
    LogLine(" < BarcodeSearch " + listing);
    // The barcode listing replaces the list built so far, including the loaded country; an empty
    // listing leaves no country to search.
    codes.clear();
    for (const std::string &code : CsvSplit(listing)) add(code);
  }
  return codes;
}

int MainSearchAllCountries(const std::string &text, TGridObject *grid, std::string &barcode) {
  const std::string remembered = Guide().sCountry;
  SearchSetGridColumns(grid, Ini().inisAddWineColumnList);
  int hits = 0;
  for (const std::string &code : MainSearchCountryList(text))
    hits += SearchForWine(kWordSearchGuide, grid, text, false, barcode, true, code);
  // With no country loaded at the start there is nothing to go back to, and an unchanged guide is
  // not loaded again.
  if (!remembered.empty() && !AnsiSameText(remembered, Guide().sCountry))
    IniSwitchRefCountry(remembered);
  LogLine("<-- SearchCountryClick");
  return hits;
}
