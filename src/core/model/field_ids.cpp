/*
 * Translates between field identifiers, their fixed names, the user's own captions and the texts
 * that list fields. The constant tables are copied once into the shared lists of Ini(), an
 * upper-case twin beside the plain one, and look-ups by name or number build those lists on
 * demand. Names coming in pass from caption to canonical name to identifier; names going out pass
 * from identifier to name, with a caption added or substituted. The captions are read afresh on
 * each call, so changing them needs no rebuild. The routines that reset columns work from the
 * default texts, so they make sure of the lists first.
 */
#include "core/model/field_ids.h"
#include "core/text/text_routines.h"

#include <algorithm>

#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/number_routines.h"
#include "core/text/run_log.h"
#include "platform/ansi_text.h"

namespace {

constexpr std::string_view kExportPrefix = "2005";
constexpr std::string_view kLastName = "end-names";
constexpr int kCellarColumnWidthCount = 20;

bool validID(int id) { return id >= 0 && id < kFieldIDCount; }

// Digits have no letter case, so removing "2005" ignoring case is a plain removal.
std::string removeExportPrefixes(std::string text) {
  // The search resumes where the text was cut, so a "2005" formed by the cut itself stays:
  // "20200505" becomes "2005".
  for (size_t at = text.find(kExportPrefix); at != std::string::npos;
       at = text.find(kExportPrefix, at)) {
    text.erase(at, kExportPrefix.size());
  }
  return text;
}

// The names of the list's identifiers after its first `skip` entries, up to the
// next negative entry.
TStringList namesOf(std::span<const int> ids, size_t skip) {
  TStringList names;
  for (size_t i = skip; i < ids.size() && ids[i] >= 0; ++i) names.Add(IniIDToFieldName(ids[i]));
  return names;
}

// Stops by the same rule as namesOf, and serves only the log: with a skip of 2, kFieldChoiceIDs
// gives 54.
size_t endOf(std::span<const int> ids, size_t skip) {
  size_t i = skip;
  while (i < ids.size() && ids[i] >= 0) ++i;
  return i;
}

}  // namespace

int xIDToRecordFieldIndex(int id) {
  return validID(id) ? IDFieldIndexTable[static_cast<size_t>(id)] : -1;
}

std::string fieldExportName(int id) {
  if (!validID(id)) return {};
  std::string_view name = kFieldIDNames[static_cast<size_t>(id)];
  if (name.starts_with(kExportPrefix)) name.remove_prefix(kExportPrefix.size());
  return std::string(name);
}

int userCaptionItem(int id) {
  // Both forms of a field lead to one item: 16 and 183 each give 0.
  for (const auto &[fieldID, item] : kUserCaptionItems) {
    if (fieldID == id) return item;
  }
  return -1;
}

void IniInitialiseIDLists() {
  TIniGlobals &ini = Ini();
  if (ini.IDListsReady) return;
  LogLine("> IniInitialiseIDLists");
  // Set before the work starts, so that a call coming back through IniIDToFieldName returns at
  // once instead of starting the build again.
  ini.IDListsReady = true;

  ini.inisIDList.Clear();
  for (std::string_view name : kFieldIDNames) ini.inisIDList.Add(std::string(name));
  ini.inisUpperIDList.Clear();
  // Built in step with inisIDList, so an index found in the upper-case list is the identifier
  // itself.
  for (const std::string &name : ini.inisIDList) ini.inisUpperIDList.Add(AnsiUpperCase(name));
  LogLineFlush();
  LogLine("  IniInitialiseIDLists 1");

  // Checks that the enumeration and the name table still agree at their far end. The count is
  // tested first, so a short list is never read past its end.
  if (ini.inisIDList.Count() <= xIDLastNewID || ini.inisIDList[xIDLastNewID] != kLastName) {
    const std::string last =
        ini.inisIDList.Count() > xIDLastNewID ? ini.inisIDList[xIDLastNewID] : std::string();
    ConfirmError("Init Error: xIDLastNewID=" + last);
  }

  std::string choices = namesOf(kFieldChoiceIDs, 2).CommaText();
  // 14 is the length of "Average Rating". The replacement does not contain the searched text, so
  // the loop must end.
  for (size_t at = choices.find("Average Rating"); at != std::string::npos;
       at = choices.find("Average Rating", at)) {
    choices.replace(at, 14, "Rating");
  }
  ini.sIniFieldChoices = choices;
  LogLineFlush();
  LogLine("  IniInitialiseIDLists 2 i=" + std::to_string(endOf(kFieldChoiceIDs, 2)));
  ini.sIniBarcodeFieldChoices = namesOf(kBarcodeFieldChoiceIDs, 2).CommaText();
  LogLine("  IniInitialiseIDLists 3");
  ini.sIniTransactionFieldChoices = namesOf(kTransactionFieldChoiceIDs, 2).CommaText();
  ini.sIniDefaultCellarColumns = IniIDListToCommaText(kDefaultCellarColumnIDs);
  ini.sIniDefaultAddWineColumns = namesOf(kDefaultAddWineColumnIDs, 1).CommaText();
  ini.sIniDefaultMenuFields = namesOf(kDefaultMenuFieldIDs, 1).CommaText();
  ini.sIniDefaultTransactionFields = namesOf(kDefaultTransactionFieldIDs, 1).CommaText();
  ini.sIniDefaultRackFields = namesOf(kDefaultRackFieldIDs, 1).CommaText();
  LogLine("< IniInitialiseIDLists");
}

std::string IniIDToFieldName(int id) {
  if (id < 0) return {};
  // An unbuilt list is empty, so any valid identifier triggers the build. An identifier past the
  // end comes here too, but the ready flag makes that call cheap and the result is blank.
  if (id >= Ini().inisIDList.Count()) IniInitialiseIDLists();
  const TStringList &names = Ini().inisIDList;
  return id < names.Count() ? names[id] : std::string();
}

int IniFieldNameToID(std::string_view name) {
  if (name.empty()) return -1;
  // Look-ups made before start-up has built the lists build them first, rather
  // than answering "unknown" for every name.
  IniInitialiseIDLists();
  // Captions are resolved before names, so a caption wins over a field of the same name: if user
  // field 1 is captioned "Region", then "Region" answers 16, not 7.
  const std::string upper = AnsiUpperCase(IniCanonicalFieldName(name));
  const std::string upper2005 = std::string(kExportPrefix) + upper;
  const TStringList &list = Ini().inisUpperIDList;
  for (int i = 0; i < list.Count(); ++i) {
    // The first match wins, so "Country" gives 35 although 174 would match as "2005COUNTRY".
    // "2005Merit" matches at 176 and is untouched by the rule for "Merit".
    if (list[i] == upper || list[i] == upper2005) return i == xIDMerit ? xIDMerit_70 : i;
  }
  return -1;
}

int IniFieldNameToIDExact(std::string_view name) {
  if (name.empty()) return -1;
  IniInitialiseIDLists();
  const std::string with2005 = std::string(kExportPrefix) + std::string(name);
  const TStringList &list = Ini().inisIDList;
  for (int i = 0; i < list.Count(); ++i) {
    // With no special rule, "Merit" gives 2 here.
    if (list[i] == name || list[i] == with2005) return i;
  }
  return -1;
}

std::string IniCanonicalFieldName(std::string_view name) {
  const TStringList &captions = Ini().inisUserFieldNames;
  const std::string upper = AnsiUpperCase(name);
  for (int k = 0; k < captions.Count(); ++k) {
    if (AnsiUpperCase(captions[k]) != upper) continue;
    // Items 0 to 9 are user fields and later ones notes. The last digit is cut off and the number
    // appended: item 9 gives "User Field 10", item 11 gives "2005User Notes 2".
    if (k <= 9) {
      const std::string base = IniIDToFieldName(xIDUserField1);
      return base.substr(0, base.size() - 1) + std::to_string(k + 1);
    }
    const std::string base = IniIDToFieldName(xID2005UserNotes1);
    return base.substr(0, base.size() - 1) + std::to_string(k - 9);
  }
  return std::string(name);
}

std::string IniStripFieldCaption(std::string_view name) {
  const std::string_view head = name.substr(0, 11);
  // 13 characters hold the longest form, "User Field 10"; for a single digit the cut takes in the
  // following space, which trimming removes. Names that begin with "2005" do not match and pass
  // unchanged.
  if (head == "User Field " || head == "User Notes ") return trimmed(name.substr(0, 13));
  return std::string(name);
}

void IniNormaliseFieldNameList(TStringList &list) {
  for (std::string &item : list) item = IniStripFieldCaption(IniCanonicalFieldName(item));
}

std::string IniFieldCaption(int id) {
  const int item = userCaptionItem(id);
  if (item < 0) return IniIDToFieldName(id);
  const TStringList &captions = Ini().inisUserFieldNames;
  return item < captions.Count() ? captions[item] : std::string();
}

std::string IniFieldNameWithCaption(int id) {
  std::string name = IniIDToFieldName(id);
  const bool captioned = std::ranges::find(UserFieldIDs, id) != UserFieldIDs.end() ||
                         std::ranges::find(UserNotesIDs, id) != UserNotesIDs.end();
  if (captioned) name += " (" + IniFieldCaption(id) + ")";
  // Removal runs over the finished text, so a "2005" inside the user's caption disappears as well.
  return removeExportPrefixes(std::move(name));
}

std::string IniDecoratedFieldName(std::string_view name) {
  std::string t = removeExportPrefixes(std::string(name) + "  ");
  const std::string head = t.substr(0, 11);
  // The two added spaces let a one-digit number be read as two characters, "3 " giving 3. The
  // std::min keeps substr from throwing when the name is shorter than 11 characters.
  const int n = StrToIntTolerant(t.substr(std::min<size_t>(11, t.size()), 2) + "  ");
  if (head == "User Field " && n >= 1 && n <= 10) {
    t = IniFieldNameWithCaption(UserFieldIDs[static_cast<size_t>(n - 1)]);
  } else if (head == "User Notes " && n >= 1 && n <= 2) {
    t = IniFieldNameWithCaption(UserNotesIDs[static_cast<size_t>(n - 1)]);
  }
  return trimmed(t);
}

std::string IniColumnCaption(std::string_view item) {
  if (item.find("Text:") != std::string_view::npos) return std::string(item);
  const int id = IniFieldNameToID(IniCanonicalFieldName(item));
  return id < 0 ? std::string() : IniFieldCaption(id);
}

void IniColumnCaptions(TStringList &list) {
  for (std::string &item : list) item = IniColumnCaption(item);
}

std::string IniIDListToCommaText(std::span<const int> ids) {
  size_t first = 0;
  while (first < ids.size() && ids[first] < 0) ++first;
  TStringList names = namesOf(ids, first);
  // The empty item shifts each name one place on, so the first identifier's name is item 1.
  names.Insert(0, std::string());
  return names.CommaText();
}

void IniDefaultAddWineColumns() {
  LogLine("> IniDefaultAddWineColumns");
  IniInitialiseIDLists();
  Ini().inisAddWineColumnList.SetCommaText(Ini().sIniDefaultAddWineColumns);
  LogLine("< IniDefaultAddWineColumns");
}

void DefaultCellarColumns() {
  LogLine("> DefaultCellarColumns");
  // Without this the default text could still be empty and the column list would be cleared.
  IniInitialiseIDLists();
  TIniGlobals &ini = Ini();
  ini.inisCellarColumnList.SetCommaText(ini.sIniDefaultCellarColumns);
  IniNormaliseFieldNameList(ini.inisCellarColumnList);

  TStringList &cellarWidths = ini.inisCellarColumnWidthList;
  TStringList &addWineWidths = ini.inisAddWineColumnWidthList;
  cellarWidths.Clear();
  addWineWidths.Clear();
  // Both lists get their 20 items first, because the assignments by index below need existing
  // items. Positions 9 to 19 keep the width 40.
  for (int i = 0; i < kCellarColumnWidthCount; ++i) {
    cellarWidths.Add("40");
    addWineWidths.Add("40");
  }
  LogLine("  DefaultCellarColumns 2");
  constexpr std::array<int, 9> kCellarWidths = {48, 32, 32, 48, 160, 160, 120, 160, 40};
  for (size_t i = 0; i < kCellarWidths.size(); ++i) {
    cellarWidths[static_cast<int>(i)] = std::to_string(kCellarWidths[i]);
  }
  LogLine("  DefaultCellarColumns 3");
  for (int i = 0; i < kCellarColumnWidthCount; ++i) addWineWidths[i] = cellarWidths[i];
  // Runs after the copy, which would otherwise overwrite it: position 8 becomes 80 here and stays
  // 40 in the cellar list.
  addWineWidths[8] = std::to_string(2 * kCellarWidths[8]);
  LogLine("< DefaultCellarColumns ");
}

std::string IniProductVersion() { return "Vintrova 2027"; }
