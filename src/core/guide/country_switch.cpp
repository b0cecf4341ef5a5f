/*
 * Converts between country names and codes through the parallel lists in Ini(), and switches the
 * loaded guide. A text is turned into a position in the names, and the code at the same position
 * is the answer, so the lists must stay in step. IniSwitchRefCountry compares that code with
 * Ini().inisCountry, asks IniCheckCountryGuide about the files and then has RefInitData load them.
 * InitCountryChosen changes the setting alone.
 */
#include "core/guide/country_switch.h"

#include "core/guide/guide_load.h"
#include "core/model/guide_interface.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/run_log.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"

namespace {

bool isTestCountry(std::string_view text) { return AnsiSameText(text, "TST"); }

// The position of a name (or of a code turned into its name) in the country
// names; -1 when not listed.
int countryNameIndex(std::string_view text) {
  std::string name(trimBlanks(text));
  // A text of up to three characters is taken as a code. An unknown code turns blank here and is
  // then not found, since the list reader skips blank names.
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
  // The code is tried as written first, and in its normalised form only when that is not listed.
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

bool IniCheckCountryGuide(std::string_view code) {
  // Without a data installation no guide is loaded at all: there is nothing
  // to tell apart.
  if (!Ini().IniInstallOK || RefCountryInstalled(code)) return true;
  std::string name = IniCountryCodeToName(code);
  if (name.empty()) name = std::string(code);
  const std::string text = "No wine guide is installed for " + name + ": its wines have no " +
                           "guide notes, values or winery details.";
  LogLine("IniCheckCountryGuide: " + text);
  MainSetStatus(text);
  return false;
}

bool IniSwitchRefCountry(std::string_view nameOrCode) {
  const std::string code = IniCountryToCode(nameOrCode);
  // An unlisted name has been replaced by the guide country's code above, so it does not lead to
  // another country's guide.
  if (code == Ini().inisCountry) return true;
  const int at = Ini().inisCountryCode.IndexOf(code);
  if (at < 0) return true;
  // Loading a country without its guide would fall back to another
  // country's guide and look the wine up there.
  if (!IniCheckCountryGuide(code)) return false;
  RefInitData(Ini().inisCountryCode[at]);
  return true;
}

bool InitCountryChosen(std::string_view name) {
  TIniGlobals &ini = Ini();
  const int at = ini.inisCountries.IndexOf(trimBlanks(name));
  if (at < 0 || at >= ini.inisCountryCode.Count()) return false;
  // From here on IniSwitchRefCountry takes this country for the loaded one, so the caller has to
  // reload the guide itself.
  ini.inisCountry = ini.inisCountryCode[at];
  return true;
}
