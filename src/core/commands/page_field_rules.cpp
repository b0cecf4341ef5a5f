#include "core/commands/page_field_rules.h"

#include <utility>

#include "core/storage/cellar_store.h"
#include "core/text/date_routines.h"
#include "core/text/hub.h"
#include "core/text/text_routines.h"
#include "core/text/vintage_code.h"

namespace {

bool startsWithText(const std::string &whole, const std::string &part) {
  return whole.size() >= part.size() && StrSameText(whole.substr(0, part.size()), part);
}

bool isKeptYear(const std::string &text) { return CodeToYear(YearTextToCode(text)) != 0; }

}  // namespace

std::string MainRefusedYearMessage(const std::string &caption, const std::string &text) {
  const std::string typed = trimmed(text);
  // A blank box and a 0 both say "no year".
  if (typed.find_first_not_of('0') == std::string::npos || isKeptYear(typed)) return {};
  // The first and last years the one-byte year code reads back.
  static const std::pair<int, int> kept = [] {
    int first = 0;
    int last = 0;
    for (int year = 1000; year < 3000; ++year) {
      if (!isKeptYear(std::to_string(year))) continue;
      if (first == 0) first = year;
      last = year;
    }
    return std::pair{first, last};
  }();
  return "The " + caption + " \"" + typed + "\" was not taken: only years from " +
         std::to_string(kept.first) + " to " + std::to_string(kept.second) + " can be kept.";
}

std::string MainRefusedTypingMessage(const std::string &caption, const std::string &refused,
                                     const std::string &takes) {
  return "\"" + refused + "\" was not taken: the " + caption + " box takes only " + takes + ".";
}

std::string MainSearchForNumber(const std::string &typed) {
  const std::string text = StrStripLeadingZeros(trimmed(typed));
  if (text.empty()) return {};
  for (const char c : text) {
    const auto code = static_cast<unsigned char>(c);
    const bool allowed = (c >= '0' && c <= '9') || c == '.' || c == ',' || code > 127;
    if (!allowed) return {};
  }
  return text;
}

std::string MainCountryChoice(const std::string &typed, const std::vector<std::string> &items) {
  std::string text = trimmed(typed);
  if (StrSameText(text, "USA") || StrSameText(text, "US")) text = "United States";
  if (text.empty()) return {};
  // Several countries may begin with a short text: the first is the one the
  // user sees at the top of the list, so it is the one taken.
  for (const std::string &item : items)
    if (startsWithText(item, text)) return item;
  return {};
}

std::string MainWidenYearText(const std::string &text) {
  const std::string t = trimmed(text);
  if (t.size() != 2 || StrKeepDigits(t) != t) return text;
  return StrYear2To4(t);
}

void MainUpdateButtonsDeferred(bool request) {
  static bool running = false;
  if (running) {
    MainRunAfterDelay([request] { MainUpdateButtonsDeferred(request); });
    return;
  }
  running = true;
  {
    THub &hub = Hub();
    MainBlockScope screen(hub.MainBusyScreen);
    MainBlockScope display(hub.MainBusyDisplay);
    // A page the program is filling, or a display task under way, is no edit
    // of the user's.
    if (screen.Acquired() && display.Acquired()) CellarPageUserEdited();
  }
  // The button hook runs only while no display task holds its counter.
  MainUpdateButtons();
  if (request) MainRequestDisplaySoon();
  running = false;
}

bool MainCellarHoldsBarcodeOrTag(const std::string &text) {
  if (text.empty() || !CellarStore().IsOpen) return false;
  const int count = IOCellarRecordCount();
  for (int i = 1; i <= count; ++i) {
    TCellar record;
    if (!IOCellarReadRecord({}, record, i)) continue;
    if (StrContainsText(text, record.Data.sBarcode) || StrContainsText(text, record.Data.sTags))
      return true;
  }
  return false;
}
