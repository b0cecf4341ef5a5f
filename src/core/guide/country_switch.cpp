#include "core/guide/country_switch.h"

#include "core/guide/guide_load.h"
#include "core/model/guide_interface.h"
#include "core/text/ini_globals.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"

namespace {

bool isTestCountry(std::string_view text) { return AnsiSameText(text, "TST"); }

// The position of a name (or of a code turned into its name) in the country
// names; -1 when not listed.
int countryNameIndex(std::string_view text) {
  std::string name(trimBlanks(text));
  if (name.size() <= 3) name = IniCountryCodeToName(name);
  return Ini().inisCountries.IndexOf(name);
}

}  // namespace

std::string IniCountryTextPrefix(std::string_view text) { return GuideCountryTextPrefix(text); }

std::string IniValidCountryCode(std::string_view text) { return GuideValidCountryCode(text); }

std::string IniCountryCodeToName(std::string_view code) {
  const TIniGlobals &ini = Ini();
  if (ini.inisCountryCode.Empty() || isTestCountry(code)) return std::string(code);
  int at = ini.inisCountryCode.IndexOf(code);
  if (at < 0) at = ini.inisCountryCode.IndexOf(IniValidCountryCode(code));
  if (at < 0 || at >= ini.inisCountries.Count()) return {};
  return ini.inisCountries[at];
}

std::string IniCountryToCodeStrict(std::string_view text) {
  if (isTestCountry(trimBlanks(text))) return std::string(trimBlanks(text));
  const int at = countryNameIndex(text);
  if (at < 0 || at >= Ini().inisCountryCode.Count()) return {};
  return IniValidCountryCode(Ini().inisCountryCode[at]);
}

std::string IniCountryToCode(std::string_view text) {
  if (isTestCountry(trimBlanks(text))) return std::string(trimBlanks(text));
  const int at = countryNameIndex(text);
  if (at < 0 || at >= Ini().inisCountryCode.Count()) return IniValidCountryCode(Ini().inisCountry);
  return IniValidCountryCode(Ini().inisCountryCode[at]);
}

void IniSwitchRefCountry(std::string_view nameOrCode) {
  const std::string code = IniCountryToCode(nameOrCode);
  if (code == Ini().inisCountry) return;
  const int at = Ini().inisCountryCode.IndexOf(code);
  if (at < 0) return;
  RefInitData(Ini().inisCountryCode[at]);
}

bool InitCountryChosen(std::string_view name) {
  TIniGlobals &ini = Ini();
  const int at = ini.inisCountries.IndexOf(trimBlanks(name));
  if (at < 0 || at >= ini.inisCountryCode.Count()) return false;
  ini.inisCountry = ini.inisCountryCode[at];
  return true;
}
