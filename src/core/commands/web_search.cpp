/*
 * Builds a search address for one wine from an engine's template and opens it in the browser.
 * MainWebSearchWinery runs the chain: MainWebSearchAddress makes the address, MainOpenUrl opens
 * it. The order inside MainWebSearchAddress matters: the listed fields are filled in first, then
 * the placeholders of the remaining known fields are emptied, then the joined words go in, and
 * last the scheme is added. No state is kept between calls; the field list comes from the
 * settings.
 */
#include "core/commands/web_search.h"

#include <array>

#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/run_log.h"
#include "core/text/system_utils.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"

namespace {

constexpr int kFieldIdCount = 274;
// The words are matched with a blank on both sides, so "Co" does not catch "Co." and both forms
// are listed.
const std::array<const char *, 17> kCompanyWords = {"Vineyards and Winery",
                                                    "Winery and Vineyard",
                                                    "and",
                                                    "Cellars",
                                                    "Cellar",
                                                    "Co",
                                                    "Co.",
                                                    "Company",
                                                    "Estates",
                                                    "Estate",
                                                    "Inc",
                                                    "Ltd",
                                                    "Vineyards",
                                                    "Vineyard",
                                                    "Winery",
                                                    "Wines",
                                                    "Wine"};

bool startsWithText(const std::string &text, std::string_view start) {
  return text.size() >= start.size() && AnsiSameText(text.substr(0, start.size()), start);
}

// The search goes on behind the inserted text, so a replacement that holds the searched text is
// not replaced again and the loop ends.
void replaceAllIgnoringCase(std::string &text, std::string_view search, std::string_view with) {
  size_t at = 0;
  while ((at = AnsiFindText(text, search, at)) != std::string::npos) {
    text.replace(at, search.size(), with);
    at += with.size();
  }
}

}  // namespace

// The added outer blanks let the first and last word match as whole words: " Ridge Vineyards "
// becomes " Ridge " and then "Ridge". A winery made up of company words alone comes back blank.
std::string MainStripCompanyWords(const std::string &winery) {
  std::string text = " " + winery + " ";
  for (const char *word : kCompanyWords) {
    const std::string padded = " " + std::string(word) + " ";
    // Each removal leaves one blank, which the next word may need as its edge.
    size_t at = 0;
    while ((at = AnsiFindText(text, padded, at)) != std::string::npos)
      text.replace(at, padded.size(), " ");
  }
  while (text.find("  ") != std::string::npos) StrReplaceInPlace(text, "  ", " ");
  return trimmed(text);
}

std::string MainWebSearchAddress(const std::string &addressTemplate, const TCellar &wine) {
  TCellar copy = wine;
  // The winery is shortened in the copy alone; the test at the end reads the caller's wine, so a
  // winery of nothing but company words still counts as a name.
  CellarSetField(copy, xID2005Winery, 0,
                 MainStripCompanyWords(CellarGetField(copy, xID2005Winery, 0)));
  std::string address = addressTemplate;
  std::string words;
  for (const std::string &entry : Ini().inisMainCustomSearchFieldList) {
    const int id = IniFieldNameToID(trimmed(entry));
    // A blank or unknown entry is passed over and adds nothing to the joined words.
    if (trimBlanks(entry).empty() || id < 0) continue;
    const std::string text = trimmed(CellarGetField(copy, id, 0));
    // The texts go into an address: every byte that is not a letter or a digit
    // is encoded, so a wine's name can never change the address's meaning.
    const std::string encoded = StrUrlEncode(text, true);
    // Templates name a field as the list does or by its own name.
    const std::string own = IniIDToFieldName(id);
    for (const std::string &name : {own, StrReplace(own, "2005", ""), trimmed(entry)}) {
      replaceAllIgnoringCase(address, "[" + name + "]", encoded);
      replaceAllIgnoringCase(address, "[-" + name + "-]", encoded);
    }
    // The plain text is collected here and encoded once after the loop, so the joining blanks are
    // encoded too. Blank fields add no blank.
    if (!text.empty()) words += (words.empty() ? "" : " ") + text;
  }
  // Placeholders of fields outside the list are emptied, otherwise their bracketed names would
  // reach the engine as search text.
  for (int id = 0; id < kFieldIdCount; ++id) {
    const std::string name = IniIDToFieldName(id);
    if (name.empty()) continue;
    for (const std::string &form : {name, StrReplace(name, "2005", "")}) {
      replaceAllIgnoringCase(address, "[" + form + "]", "");
      replaceAllIgnoringCase(address, "[-" + form + "-]", "");
    }
  }
  const std::string encodedWords = StrUrlEncode(trimmed(words), true);
  // The bracketed form goes first; the bare form would match inside it and leave the brackets
  // behind.
  StrReplaceInPlace(address, "[TESTWINE]", encodedWords);
  StrReplaceInPlace(address, "TESTWINE", encodedWords);
  address = trimmed(address);
  if (address.empty()) return {};
  // The engine's own address is opened directly, and over https unless the
  // engine's template names http itself.
  if (!startsWithText(address, "http://") && !startsWithText(address, "https://"))
    address = "https://" + std::string(startsWithText(address, "www.") ? "" : "www.") + address;
  // An emptied placeholder straight after the question mark leaves a stray "&" there.
  StrReplaceInPlace(address, "?&", "?");
  bool named = false;
  for (int id : {xID2005Winery, xID2005Vintage, xID2005Variety, xID2005Label})
    if (!trimBlanks(CellarGetField(wine, id, 0)).empty()) named = true;
  return named ? address : std::string();
}

std::string MainWebSearchWinery(const std::string &addressTemplate, const TCellar &wine) {
  const std::string address = MainWebSearchAddress(addressTemplate, wine);
  LogLine("MainWebSearchWinery " + address);
  // A blank address is passed on too, and MainOpenUrl returns without opening it.
  MainOpenUrl(address);
  return address;
}

void MainOpenUrl(const std::string &address) {
  std::string target = trimmed(address);
  if (target.empty()) return;
  if (startsWithText(target, "www.")) target = "https://" + target;
  MainHourglassOn();
  UtilOpenUrl(target);
  MainHourglassOff();
}
