/*
 * Builds the ordered list of rows that ties each section and key to a variable in Ini(), together
 * with its reset value and the rules that run around it. Small builder functions fill the rows.
 * The hooks above the table supply defaults, tidy values, derive other variables and exchange the
 * few settings that fit no plain row. Hooks pass nothing to one another directly: they meet in the
 * shared settings object and find there what earlier rows have left. The position of a row or rule
 * is therefore part of its meaning, and IniSettingsTable hands the finished list out.
 */
#include "core/settings/settings_table.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include "core/model/field_ids.h"
#include "core/settings/ini_config.h"
#include "core/storage/pref_defaults.h"
#include "core/storage/rule_engine.h"
#include "core/storage/rule_or_report.h"
#include "core/storage/wine_html.h"
#include "core/text/csv_codec.h"
#include "core/text/message_boxes.h"
#include "core/text/message_table.h"
#include "core/text/number_routines.h"
#include "core/text/run_log.h"
#include "core/text/system_utils.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"

namespace {

using G = TIniGlobals;
constexpr const char *P = kIniSectionProgram;
constexpr const char *C = kIniSectionCellar;
constexpr const char *R = kIniSectionReference;

// The number of user fields with a caption: user fields 1..10, user notes 1 and 2.
constexpr int kUserFieldCaptions = 12;
// Column width lists always hold this many entries.
constexpr int kColumnWidthEntries = 20;
// Notes tabs are numbered 0..5.
constexpr int kLastNotesPage = 5;

// A list within a list: each quoted item describes one field and is itself a row of
// comma-separated values. The quotes keep those inner commas from splitting the outer list, so an
// edit must keep both levels intact. The same text serves as the row's reset value and as the
// default in tagLayoutDefaults.
const char *const kDefaultTagFieldlist =
    "\"Tag,15,17,L,102,251,Barcode:,10,\",\"Tag,111,27,L,53,223,Arial,18,\","
    "\"Vintage,49,24,L,15,155,Arial,16,\",\"Peak,49,24,L,140,155,Arial,16,\","
    "\"Winery,178,16,L,15,178,Arial,10,\",\"Label,178,16,L,15,193,Arial,10,\","
    "\"Variety,178,16,L,15,208,Arial,10,\"";
// Five entries, of which the default below names four and leaves the last blank.
// customSearchFieldsStep pads to this count after splitting, so code that indexes the list finds
// an entry at 0 to 4.
constexpr int kCustomSearchFields = 5;
const char *const kDefaultCustomSearchFields = "\"Vintage\",\"Winery\",\"Label\",\"Variety\",\"\"";

G &g() { return Ini(); }

// ---- Row builders ----

TSettingRow text(const char *section, const char *key, std::string G::*member,
                 const char *reset = "", TSettingHook after = nullptr,
                 TSettingHook before = nullptr) {
  // A null reset and an empty reset mean different things here. With nullptr the row is marked as
  // having no reset, which is how kept() makes its rows; with "" the setting is reset to blank.
  // ResetText gets "" in both cases, so HasReset is the one to test.
  TSettingRow row;
  row.Kind = TSettingKind::Text;
  row.Section = section;
  row.Key = key;
  row.Text = member;
  row.HasReset = reset != nullptr;
  row.ResetText = reset ? reset : "";
  row.Before = before;
  row.After = after;
  return row;
}

// A text setting that keeps its value when the settings are reset.
TSettingRow kept(const char *section, const char *key, std::string G::*member,
                 TSettingHook after = nullptr, TSettingHook before = nullptr) {
  // Passing nullptr explicitly matters: leaving the argument to its default would give "" and turn
  // the row into one that is blanked on reset.
  return text(section, key, member, nullptr, after, before);
}

// Integer rows always take part in a reset, so the caller has to state a value even when it is 0.
// The two hooks come in the order after, then before, as in text().
TSettingRow integer(const char *section, const char *key, int G::*member, int reset,
                    TSettingHook after = nullptr, TSettingHook before = nullptr) {
  TSettingRow row;
  row.Kind = TSettingKind::Integer;
  row.Section = section;
  row.Key = key;
  row.Integer = member;
  row.HasReset = true;
  row.ResetValue = reset;
  row.Before = before;
  row.After = after;
  return row;
}

// Starts as an integer row in the program section and then changes its kind, so the member is
// still reached through row.Integer. The reset and the fallback are separate: "Alternate Cellar
// Color" resets to 0x80FFFF, but a value of 0 after loading becomes 0xFFFFFF through
// colourFallbacks.
TSettingRow colour(const char *key, int G::*member, int reset, int fallback,
                   TSettingHook after = nullptr) {
  TSettingRow row = integer(P, key, member, reset, after);
  row.Kind = TSettingKind::Colour;
  row.Fallback = fallback;
  return row;
}

// Takes a function that returns a reference instead of a member pointer, because several of these
// numbers sit inside IniValueFactors and a pointer to a member of the settings object cannot reach
// into a nested record.
TSettingRow number(const char *section, const char *key, double &(*access)(G &)) {
  TSettingRow row;
  row.Kind = TSettingKind::Number;
  row.Section = section;
  row.Key = key;
  row.Number = access;
  row.HasReset = true;  // SettingsResetGlobals clears every number setting
  return row;
}

// A value factor that the Options show as a rate with one decimal.
TSettingRow rate(const char *section, const char *key, double &(*access)(G &)) {
  // Differs from number() in the flag alone; section, key, access and reset behaviour are the
  // same.
  TSettingRow row = number(section, key, access);
  row.RateFraction = true;
  return row;
}

// The caller decides whether a reset applies. The column, column width and optional field lists
// pass false and so carry no reset mark, while the recent cellars, sort, report and rule lists
// pass true.
TSettingRow list(const char *section, const char *key, TStringList G::*member, bool reset,
                 TSettingHook after = nullptr) {
  TSettingRow row;
  row.Kind = TSettingKind::List;
  row.Section = section;
  row.Key = key;
  row.List = member;
  row.HasReset = reset;
  row.After = after;
  return row;
}

// Built as a text row with a blank reset, then given the kind that decides how the value is kept
// in the file. The kind must be set after text() returns, since text() always sets its own.
TSettingRow password(const char *key, std::string G::*member, TSettingKind kind,
                     TSettingHook after = nullptr) {
  TSettingRow row = text(P, key, member, "", after);
  row.Kind = kind;
  return row;
}

// The key is fixed, so the cellar and reference rows are told apart by their section alone. Two
// such rows in one section would share a single entry in the file.
TSettingRow printOptions(const char *section, TPrintOptions G::*member,
                         TSettingHook after = nullptr, TSettingHook before = nullptr) {
  TSettingRow row;
  row.Kind = TSettingKind::PrintOptions;
  row.Section = section;
  row.Key = "Print Options";
  row.Options = member;
  row.HasReset = true;
  row.Before = before;
  row.After = after;
  return row;
}

// No variable is attached, so the row carries only the place of a key that no setting uses any
// more.
TSettingRow obsolete(const char *section, const char *key) {
  TSettingRow row;
  row.Kind = TSettingKind::Obsolete;
  row.Section = section;
  row.Key = key;
  return row;
}

// The step does the whole exchange itself: no variable is attached to the row. It gets the row as
// its argument and takes section and key from it, which lets one step function avoid repeating
// those names.
TSettingRow custom(const char *section, const char *key, TSettingHook step) {
  TSettingRow row;
  row.Kind = TSettingKind::Custom;
  row.Section = section;
  row.Key = key;
  row.Step = step;
  return row;
}

// A rule between steps, with no key of its own.
TSettingRow rule(TSettingHook step) { return custom("", "", step); }

// A marker row with neither key nor variable. It splits the table in two: rows above it belong to
// group A, rows below it to group B, so moving a row across it changes when that row is handled.
TSettingRow startGroupB() {
  TSettingRow row;
  row.Kind = TSettingKind::StartGroupB;
  return row;
}

// ---- Program identity ----

void writeName(const TSettingRow &row) {
  // The product name has no variable behind it, so a read pass skips the key entirely and whatever
  // name the file holds is ignored.
  if (IniPassIsWrite()) IniReadWriteValue(row.Section, row.Key, kIniProductName);
}
// The file records the program that wrote it; reading shows which one that was.
void stampVersion(const TSettingRow &) {
  // Runs before its own row exchanges the value. On writing, the row then stores the running
  // program's version; on reading, nothing is stamped and the variable receives what the file
  // says. Stamping without the mode test would put the running version in the variable ahead of
  // the read.
  if (IniPassIsWrite()) g().inisVersion = IniProductVersion();
}
void stampBuild(const TSettingRow &) {
  if (IniPassIsWrite()) g().inisBuild = kIniProgramBuild;
}
// Also a stamp before the row: a write pass copies the current download folder address over the
// variable first, so an edit made to inisZippedDatabase itself does not reach the file.
void stampZippedDatabase(const TSettingRow &) {
  if (IniPassIsWrite()) g().inisZippedDatabase = g().sIniDownloadFolderUrl;
}

void logCellar(const TSettingRow &) { LogLine(">Init:Cellar = " + g().inisCellar); }

// ---- Print options ----

void copyCellarOption26(const TSettingRow &) {
  // Mirrors one entry of the options array into a bool. It is hooked both before and after the
  // print options row, so the bool agrees with the array as it stood and again with the array as
  // just loaded. Code that changes entry 26 elsewhere must refresh the bool itself.
  g().IniCellarPrintOption26 = g().IniCellarPrintOptions[26] != 0;
}
void afterCellarPrintOptions(const TSettingRow &row) { copyCellarOption26(row); }

// One entry of the print options also has a key of its own, and this step lets that key decide. It
// has to come after the matching "Print Options" row, which would otherwise overwrite the entry. A
// count of 0 is not accepted: a blank or non-numeric value gives the fallback 0, which becomes 1.
void printVintagesStep(TPrintOptions &options, const TSettingRow &row) {
  int vintages = IniReadWriteInt(row.Section, row.Key, options[kPrintOptionVintages], 0);
  if (vintages == 0) vintages = 1;
  options[kPrintOptionVintages] = static_cast<uint8_t>(vintages);
}
void cellarPrintVintages(const TSettingRow &row) {
  printVintagesStep(g().IniCellarPrintOptions, row);
  // Entry 22 is always on for cellar reports.
  g().IniCellarPrintOptions[22] = 1;
}
void refPrintVintages(const TSettingRow &row) { printVintagesStep(g().IniRefPrintOptions, row); }

void winelistFontSize(const TSettingRow &) {
  // A size below 1 means none was chosen. If entry 25 is on in either options array the size
  // becomes 6, otherwise 10. Both arrays are consulted, so this row must stay below the cellar and
  // the reference print options; placed earlier it would judge by values not yet loaded.
  if (g().IniWinelistFontSize < 1)
    g().IniWinelistFontSize =
        (g().IniCellarPrintOptions[25] || g().IniRefPrintOptions[25]) ? 6 : 10;
}

// ---- Value calculation ----

void calculateStep(const TSettingRow &row) {
  // Done by a custom step because the field is a 16-bit number inside a record, which the int
  // member pointer of an integer row cannot address. A result that is no number gives 0.
  g().IniValueFactors.Calculate =
      static_cast<int16_t>(IniReadWriteInt(row.Section, row.Key, g().IniValueFactors.Calculate, 0));
}

// A file written before "Max Vintages" existed has no usable factors either.
void maxVintagesRule(const TSettingRow &) {
  // Zero stands for a key that was not there. This rule closes group A, after all factor rows, so
  // that IniDefaultValueFactors replaces whatever they loaded. Setting the count to 1 also ends
  // the condition: the next pass finds 1, returns at once and leaves factors changed by the user
  // alone. A wine limit other than 0 is kept.
  if (g().IniMaxVintages != 0) return;
  g().IniMaxVintages = 1;
  if (g().IniMaxWines == 0) g().IniMaxWines = 2000;
  IniDefaultValueFactors();
}

// ---- User-field captions ----

void userFieldLabels(const TSettingRow &) {
  // During shutdown the captions are neither read nor written, and both lists stay as they are.
  if (g().IniIsTerminating) return;
  TStringList &names = g().inisUserFieldNames;
  TStringList &defaults = g().inisUserFieldDefaults;
  while (names.Count() < kUserFieldCaptions) names.Add("");
  while (defaults.Count() < kUserFieldCaptions) defaults.Add("");
  // Keys count from 1 and the lists from 0: "Label 3" goes with names[2] and "Label 3 Default"
  // with defaults[2]. Both lists were padded to twelve entries just above, so the last turn, i =
  // 12, reads index 11 within bounds.
  for (int i = 1; i <= kUserFieldCaptions; ++i) {
    const std::string label = "Label " + std::to_string(i);
    names[i - 1] = IniReadWriteValue(C, label, names[i - 1]);
    // Pending messages get their turn once, on the last caption, rather than on each of the twelve
    // rounds.
    if (i == kUserFieldCaptions) UtilProcessMessages();
    defaults[i - 1] = IniReadWriteValue(C, label + " Default", defaults[i - 1]);
  }
}

// ---- Wine guide ----

void bottlesPerCase(const TSettingRow &) {
  // Tests the number, not the text, so "0" is replaced as well as a blank. The count is meant as a
  // divisor-like quantity of at least one bottle, and "12" is also the row's reset value.
  if (StrToIntTolerant(g().inisDefaultBottlesPerCase) == 0) g().inisDefaultBottlesPerCase = "12";
}

// The number of keys is not fixed: there is one for each country code, built from the code itself,
// so a code "CAD" uses "Exchange Rate (CAD)". Codes and rates are parallel lists joined by index;
// the rates are lengthened with blanks as needed. Changing the order of the codes without moving
// the rates would pair them wrongly.
void exchangeRates(const TSettingRow &) {
  TStringList &codes = g().inisCountryCode;
  TStringList &rates = g().inisCountryVCR;
  for (int i = 0; i < codes.Count(); ++i) {
    while (rates.Count() <= i) rates.Add("");
    rates[i] = IniReadWriteValue(P, "Exchange Rate (" + codes[i] + ")", rates[i]);
  }
}

// ---- Cellar history ----

bool isWineClipboard(const std::string &path) {
  // Looks for both kinds of slash, so a path written in either style works. A bare file name has
  // no slash and is compared whole. The comparison ignores case: "D:\Cellars\wine clipboard.clr"
  // counts as the clipboard.
  const size_t slash = path.find_last_of("/\\");
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return AnsiSameText(name, "Wine Clipboard.clr");
}
void activeCellar(const TSettingRow &) {
  // Hooked to the "Active Cellar" row, which lies below "Cellar", so both names are loaded when
  // they are compared. The clipboard cellar is not reopened as the main one; the active cellar
  // takes its place. If that one is blank too, the result stays blank.
  if (g().inisCellar.empty() || isWineClipboard(g().inisCellar))
    g().inisCellar = g().inisActiveCellar;
}

// ---- Printer, report header ----

void afterPrinterGroup(const TSettingRow &) {
  // Hooked to the last printer row, so one blank value can speak for its whole group: the left
  // indent for the margins, the custom width for the custom page. The report header rows come
  // after this hook, so its defaults are already in the variables when those rows run and serve as
  // their current values.
  if (g().inisPrinterLeftIndent.empty()) IniDefaultPrinterMargins();
  if (g().inisPrinterCustomWidth.empty()) IniDefaultCustomPage();
  if (g().inisReportHeaderFontSize.empty()) PrefDefaultReportHeader();
}
void reportMenuGroupBy(const TSettingRow &) {
  // Runs before the row, so the row starts from the default instead of a blank.
  IniDefaultIfEmpty(g().inisReportMenuGroupBy, "Varietal");
}
void reportHeaderText(const TSettingRow &) {
  IniDefaultIfEmpty(g().inisReportHeaderText, "Tapvel");
}
// The footer is kept on one line: line breaks as the two characters "\n".
void reportFooterText(const TSettingRow &) {
  std::string &footer = g().inisReportFooterText;
  // First each line break becomes the two characters, then a doubled pair is reduced to one. "A",
  // an empty line and "B" first turn into "A\n\nB" and then into "A\nB". In the other order the
  // empty line would survive, because the doubled pair does not exist until the breaks are
  // converted.
  StrReplaceInPlace(footer, "\r\n", "\\n");
  StrReplaceInPlace(footer, "\\n\\n", "\\n");
}
void reportLogo(const TSettingRow &) {
  std::string &logo = g().inisReportLogo;
  // The bare word counts as no logo, so it is blanked first and then replaced by the picture in
  // the image folder, just like an empty value. The path is put together from IMG_DIR, which must
  // be set by then.
  if (logo == "Tapvel") logo.clear();
  IniDefaultIfEmpty(logo, g().IMG_DIR + "tapveled.jpg");
}
void reportSummaryFontsize(const TSettingRow &) {
  IniDefaultIfEmpty(g().inisReportSummaryFontsize, "10");
}
void htmlTemplates(const TSettingRow &) { HtmlSetDefaultTemplateNames(); }

void defaultSounds(const TSettingRow &) {
  // Placed ahead of the two sound rows, so the defaults are their current values. The add sound
  // alone decides: while it is set, a blank in the other sound is left blank.
  if (g().inisSoundAddWine.empty()) IniDefaultSounds();
}

// ---- Group B ----

void padPrompts(const TSettingRow &) { g().PromptFlags = PadPromptFlags(g().PromptFlags); }

// Fills the four offsets well ahead of their own rows, which stand further down after the tag
// layout. The values are the same as those rows' reset values, and the two sets should be changed
// together.
void tagPageOffsetDefaults(const TSettingRow &) {
  IniDefaultIfEmpty(g().inisTagPageTopOffsetPrintable, "0.00");
  IniDefaultIfEmpty(g().inisTagPageLeftOffsetPrintable, "24.50");
  IniDefaultIfEmpty(g().inisTagPageTopOffsetAdhesive, "5.00");
  IniDefaultIfEmpty(g().inisTagPageLeftOffsetAdhesive, "2.00");
}
void tagLayoutDefaults(const TSettingRow &) {
  // The unit decides for the whole layout. When it is blank, all ten values are replaced, even
  // sizes that were loaded, because a height or width means nothing without its unit. The hook
  // sits on the last row of the layout, so no later row of the group can undo the replacement.
  if (!g().inisTagDefaultUnits.empty()) return;
  g().inisTagDefaultUnits = "M";
  g().inisTagDefaultHeight = "72.00";
  g().inisTagDefaultWidth = "54.00";
  g().inisTagDefaultGapHeight = "0";
  g().inisTagDefaultGapWidth = "0";
  g().inisTagDefaultOffsetTop = "0";
  g().inisTagDefaultOffsetLeft = "24.50";
  g().inisTagDefaultColumns = "3";
  g().inisTagDefaultRows = "4";
  g().inisTagDefaultFieldlistCsv = kDefaultTagFieldlist;
}

// Together with logPreviousTagAfter this brackets the row: the run log shows the value before and
// after the exchange, which tells whether the pass changed it.
void logPreviousTagBefore(const TSettingRow &) {
  LogLine(">Previous Printed Tag=" + g().inisPreviousPrintedTag);
}
void logPreviousTagAfter(const TSettingRow &) {
  LogLine("<Previous Printed Tag=" + g().inisPreviousPrintedTag);
}
void printTagsByDefault(const TSettingRow &) { IniDefaultIfEmpty(g().inisPrintTagsByDefault, "Y"); }

void checkBackupDirectory(const TSettingRow &) { PrefCheckBackupDirectory(); }

// Hooked to the last display colour row, so one walk covers all six. Zero counts as not set, which
// means pure black cannot be kept for a display colour: "Cellar Color" at 0 becomes 0xFFFFFF. The
// walk reads the very table this hook belongs to, which works because the table is complete before
// a row's hook can run.
void colourFallbacks(const TSettingRow &) {
  // The six display colours; the report header's font may well be black.
  for (const TSettingRow &row : IniSettingsTable())
    if (row.Kind == TSettingKind::Colour && row.Integer != &G::IniReportHeaderFontColor &&
        g().*row.Integer == 0)
      g().*row.Integer = row.Fallback;
}
void highlightFromOldGreen(const TSettingRow &) {
  // Exchanges one exact earlier colour for the present reset value; any other highlight colour is
  // the user's and stays. It is hooked to a row below the highlight colour, so it acts on the
  // loaded value.
  if (g().IniRackHighlitColor == 0x00F000) g().IniRackHighlitColor = 0x00FFFF;
}
void rackShowMaturity(const TSettingRow &) {
  if (g().inisRackShowMaturity != "Y") g().inisRackShowMaturity.clear();
}

// Hooked to the last row of the pages group, so every value tested here has been through its own
// row. Only blanks are filled; an explicit "N" survives.
void afterPagesGroup(const TSettingRow &) {
  G &s = g();
  IniDefaultIfEmpty(s.inisAutoClearAllCellarFieldsAfterModify, "Y");
  IniDefaultIfEmpty(s.inisAutosizeAddwineColumns, "Y");
  IniDefaultIfEmpty(s.inisAutosizeAddWineColumnsOnStartup, "Y");
  IniDefaultIfEmpty(s.inisAutosizeCellarColumns, "Y");
  IniDefaultIfEmpty(s.inisAutosizeCellarColumnsOnStartup, "Y");
  IniDefaultIfEmpty(s.inisAddVarietalNotesToWinemakerNotes, "Y");
  IniDefaultIfEmpty(s.inisRetrieveWineImagesFromServer, "Y");
  IniDefaultIfEmpty(s.inisShowWineTypeAndMaturityAsBackgroundColors, "Y");
  // The bool is derived from the text and has no key, so it must be set after the default is in.
  // Anything other than "Y" turns the colours off.
  s.fIniShowTypeColors = s.inisShowWineTypeAndMaturityAsBackgroundColors == "Y";
  IniDefaultIfEmpty(s.inisStartPage, "Search");
  // The "1" asks for one autosize at start-up.
  if (s.inisAutosizeAddWineColumnsOnStartup != "N") {
    // Only the plain letters are marked, so a value that already carries the mark stays as it is:
    // "N" becomes "N1", while "N1" is not lengthened again. Code that compares this setting with a
    // bare "Y" or "N" has to allow for the marked forms.
    if (s.inisAutosizeAddwineColumns == "N")
      s.inisAutosizeAddwineColumns = "N1";
    else if (s.inisAutosizeAddwineColumns == "Y")
      s.inisAutosizeAddwineColumns = "Y1";
  }
  if (s.inisAutosizeCellarColumnsOnStartup != "N" && s.inisAutosizeCellarColumns == "N")
    s.inisAutosizeCellarColumns = "N1";
  // Needs the field names to be available. The default is the name of field 196 with the text
  // "2005" taken out; a target already chosen is not touched.
  if (s.inisTapvelAppendNoteTo.empty())
    s.inisTapvelAppendNoteTo = StrReplace(IniIDToFieldName(196), "2005", "");
}

void webPasswordPercent(const TSettingRow &) { std::erase(g().inisWebCellarPassword, '%'); }

void cellarHideZeroStock(const TSettingRow &) {
  IniDefaultIfEmpty(g().inisCellarHideZeroStock, "N");
}
void hideDecimalsAbove(const TSettingRow &) {
  IniDefaultIfEmpty(g().inisHideDecimalsAbove, "99999");
}
void autosaveMinutes(const TSettingRow &) {
  IniDefaultIfEmpty(g().inisCellarAutosaveMinutes, "5");
  // The seconds have no key of their own and follow from the minutes: "5" gives 300. The default
  // has to be filled in first, or a blank setting would not yield the five minutes. A dialog that
  // changes the minutes must recompute the seconds too.
  g().IniAutosaveSeconds = StrToIntTolerant(g().inisCellarAutosaveMinutes) * 60;
}
// The search site of that name is gone.
// A retired engine is forgotten rather than replaced by one the user never
// chose: the engines are the user's own list, and none is built in.
void wwwSearch(const TSettingRow &) {
  if (g().inisWwwSearch.find("Vaultrine") != std::string::npos) g().inisWwwSearch.clear();
}
void clearNotesPageAbove5(std::string &page) {
  // Works on the number but clears the text: "5" is the last page and stays, "6" is cleared. Blank
  // then means that no default page is set.
  if (StrToIntTolerant(page) > kLastNotesPage) page.clear();
}
void defaultCellarPage(const TSettingRow &) { clearNotesPageAbove5(g().inisDefaultCellarPage); }
void defaultAddWinePage(const TSettingRow &) { clearNotesPageAbove5(g().inisDefaultAddWinePage); }

// Stands below all colour rows, so the comparison uses the loaded colours with the zero fallbacks
// and the highlight exchange already applied. Run earlier, it would part colours that the
// following rows then overwrite.
void distinctColorsTwice(const TSettingRow &) {
  IniDistinctColors();
  IniDistinctColors();
}

// Applied once per file: the marker key says it was.
void rackCustomMouseover(const TSettingRow &) {
  // The mouseover row comes just before the marker row that carries this hook, so the loaded
  // choice is overwritten the first time. Setting the marker to "Y" prevents a second time: once
  // it is in the file, the hook returns at once and a later choice by the user is kept.
  if (!g().inisRackCustomMouseoverExists.empty()) return;
  g().inisRackCustomMouseover = "Maturity";
  g().inisRackCustomMouseoverExists = "Y";
}

void tagEnable(const TSettingRow &) {
  // Blank does not mean the same as reset here. The row resets to "Y", but a value still blank
  // after the row has run is taken as switched off.
  if (g().inisTagEnable.empty()) g().inisTagEnable = "N";
}
void reSortAddToList(const TSettingRow &) { IniDefaultIfEmpty(g().inisReSortAddToList, "Y"); }

void updateState(const TSettingRow &) {
  std::string &state = g().inisUpdateState;
  // Both texts report something that is over, so they are not carried into the next session. Other
  // states are left alone. The match is exact, so a change of wording where these states are set
  // must be repeated here.
  if (state == "This is the latest version" || state == "Installing New Version") state.clear();
}
void reportTemplatesAndRules(const TSettingRow &) {
  // Stands below the "Report Templates" and "Rule Table" rows, since both steps work on lists that
  // those rows load. Moved above them, the lists would be overwritten after they were prepared.
  ReportSeedReportList();
  LogLine("Init InitRules ");
  InitRules();
  LogLine("Init InitRules Done");
}

// Overrides the loaded value without a test, so this setting begins as "N" after the pass whatever
// the file held.
void restorePlusCodedCellar(const TSettingRow &) { g().inisRestorePlusCodedCellar = "N"; }

void normaliseColumns(const TSettingRow &) { IniNormaliseFieldNameList(g().inisCellarColumnList); }
void optionalFields(const TSettingRow &) {
  LogLine("Init DefaultOptionalFields");
  DefaultOptionalFields();
}
void columnRule(const TSettingRow &) {
  // A list with fewer than five columns is treated as unusable and replaced whole, not filled up:
  // four columns lead to the defaults, five are kept. The rule follows the column and width rows,
  // so it judges what was loaded.
  if (g().inisCellarColumnList.Count() < 5) DefaultCellarColumns();
  if (g().inisAddWineColumnList.Count() < 5) IniDefaultAddWineColumns();
  // Padding to twenty lets a width be looked up by column index from 0 to 19 without a length
  // test. Blank stands for a width that is not stored, and a list that is already longer is not
  // cut.
  while (g().inisCellarColumnWidthList.Count() < kColumnWidthEntries)
    g().inisCellarColumnWidthList.Add("");
  while (g().inisAddWineColumnWidthList.Count() < kColumnWidthEntries)
    g().inisAddWineColumnWidthList.Add("");
}

// The holder is a static inside the function, created on first use, so a source can be installed
// at any time without depending on the order in which files are initialised. It returns a
// reference because the setter assigns through it.
std::function<bool(TIniWindowGeometry &)> &geometrySource() {
  static std::function<bool(TIniWindowGeometry &)> source;
  return source;
}
// Must stand directly ahead of the form rows. On writing, those rows then store the window as it
// is now; on reading, what is set here is only their starting value.
void captureWindowGeometry(const TSettingRow &) {
  G &s = g();
  TIniWindowGeometry window;
  if (geometrySource() && geometrySource()(window)) {
    s.IniFormState = window.Maximized ? 1 : 0;
    // The place and size are taken only from a window in its normal state. A maximised one gives
    // state 1 and a minimised one state 0, but in both cases the last normal bounds stay in the
    // variables, so the window can return to them. Storing the maximised size here would lose
    // that.
    if (!window.Maximized && !window.Minimized) {
      s.IniFormTop = window.Top;
      s.IniFormLeft = window.Left;
      s.IniFormWidth = window.Width;
      s.IniFormHeight = window.Height;
      LogLine("Init Main Top,left,width,height=" + std::to_string(window.Top) + " " +
              std::to_string(window.Left) + " " + std::to_string(window.Width) + " " +
              std::to_string(window.Height));
    }
    // The splitter positions are taken in every window state, unlike the bounds above.
    s.IniCellarDetailsHeight = window.CellarSplitterTop;
    s.IniWineDetailsHeight = window.AddWineSplitterTop;
    LogLine("Init Mainform not nil");
  } else {
    LogLine("Init Mainform is nil");
    // These match the reset values of the rows that follow: 800 by 600 at the top left, with both
    // detail areas 258 high. A change to one set belongs in the other as well.
    s.IniFormState = 0;
    s.IniFormTop = 0;
    s.IniFormLeft = 0;
    s.IniFormWidth = 800;
    s.IniFormHeight = 600;
    s.IniCellarDetailsHeight = 258;
    s.IniWineDetailsHeight = 258;
  }
  // The notes tabs always open on their first page.
  s.IniCellarNotesPageIndex = 0;
  s.IniRefNotesPageIndex = 0;
}

void vltRatingOrMerit(const TSettingRow &) { IniDefaultIfEmpty(g().inisVLTRatingOrMerit, "Merit"); }

void customInstallFolder(const TSettingRow &) {
  // Works in one direction: custom folders force "Y", but their absence does not clear a "Y" that
  // is already there. It runs before the row, so a write pass stores the forced value.
  if (g().IniIsCustomFolders) g().inisCustomInstallFolder = "Y";
}

// Removes any number of slashes of either kind but stops at one character, so the root "/" is not
// reduced to nothing. "/data/cellars//" becomes "/data/cellars".
std::string withoutTrailingSeparator(std::string folder) {
  while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  return folder;
}
void cellarFolderStep(const TSettingRow &row) {
  std::string &current = g().sIniCellarFolder;
  const std::string stored = IniReadWriteValue(row.Section, row.Key, current);
  // Compared without closing slashes because the variable is kept with one and the file may hold
  // the path either way. "/data/cellars" and "/data/cellars/" are the same folder, and neither the
  // disk test nor the message is needed. The comparison is otherwise exact, including case.
  if (stored.empty() || withoutTrailingSeparator(stored) == withoutTrailingSeparator(current))
    return;
  const std::string folder = withoutTrailingSeparator(stored);
  if (QDir(QFile::decodeName(QByteArray::fromStdString(folder))).exists()) {
    // The closing slash is put back so that file names can be appended directly. It was removed
    // first, so there is just one even if the stored path ended in several.
    current = folder + "/";
    return;
  }
  // The variable is not touched on this path, so the folder in use before the pass stays in force.
  // The message shows the path as stored, which helps the user find the typing error.
  ConfirmOK(0, "User specified folder at Tools, Options, Cellar Folder of " + stored +
                   " does not exist" + StrCRLF() + StrCRLF() + "Reverted to default folder");
}

void customSearchFieldsStep(const TSettingRow &row) {
  TStringList &fields = g().inisMainCustomSearchFieldList;
  // The list travels as a single CSV line, so it is joined before the exchange and split
  // afterwards.
  std::string line = IniReadWriteValue(row.Section, row.Key, CsvJoin(fields));
  // A write pass ends here because the list is the source then; splitting the line back into it
  // could only change what the user set up.
  if (IniPassIsWrite()) return;
  if (line.empty()) line = kDefaultCustomSearchFields;
  CsvSplit(line, fields);
  // The line form cannot end in an empty item, so the list's blank fifth entry
  // would be lost on every round trip.
  while (fields.Count() < kCustomSearchFields) fields.Add("");
}

void deleteSequence(const TSettingRow &row) {
  // Takes an outdated key out of the file when it is written; a read pass does nothing with it.
  if (IniPassIsWrite()) IniReadWriteValue(row.Section, row.Key, "DELETE");
}

// Numbers live inside records; the table reaches them through these.
double &factorRating(G &s) { return s.IniValueFactors.Rating; }
double &factorInflation(G &s) { return s.IniValueFactors.Inflation; }
double &factorYoung(G &s) { return s.IniValueFactors.Young; }
double &factorImprove(G &s) { return s.IniValueFactors.Improve; }
double &factorMature(G &s) { return s.IniValueFactors.Mature; }
double &factorAged(G &s) { return s.IniValueFactors.Aged; }
double &valueRange(G &s) { return s.IniValueRange; }
double &inflationFactor(G &s) { return s.IniInflationFactor; }
double &improveFactor(G &s) { return s.IniImproveFactor; }

// Adds a Before hook to a finished row and saves spelling out the empty After argument that comes
// first in the builders. The row is taken by value and returned changed; a Before hook it already
// had is replaced.
template <typename Hook>
TSettingRow withBefore(TSettingRow row, Hook before) {
  row.Before = before;
  return row;
}

// The order below is relied on throughout. A hook may use any setting above it, a group rule sits
// on or after the last row of its group, and defaults meant as starting values sit ahead of their
// rows. Before moving or inserting a row, check which hooks read its variable.
std::vector<TSettingRow> buildTable() {
  return {
      // Group A: only with a file object.
      custom(P, "Name", writeName),
      withBefore(kept(P, "Version", &G::inisVersion), stampVersion),
      withBefore(kept(P, "Build", &G::inisBuild), stampBuild),
      withBefore(kept(P, "Zipped Database", &G::inisZippedDatabase), stampZippedDatabase),
      integer(P, "Page", &G::IniPage, 0),
      text(C, "Cellar", &G::inisCellar, "", logCellar),
      printOptions(C, &G::IniCellarPrintOptions, afterCellarPrintOptions, copyCellarOption26),
      custom(C, "Print Vintages", cellarPrintVintages),
      custom(C, "Calculate", calculateStep),
      number(C, "Factor Rating", factorRating),
      rate(C, "Factor Inflation", factorInflation),
      rate(C, "Factor Young", factorYoung),
      rate(C, "Factor Improve", factorImprove),
      rate(C, "Factor Mature", factorMature),
      rate(C, "Factor Aged", factorAged),
      number(C, "Value Range", valueRange),
      rule(userFieldLabels),
      text(R, "Default Bottles Per Case", &G::inisDefaultBottlesPerCase, "12", bottlesPerCase),
      text(R, "Country", &G::inisCountry),
      number(R, "Inflation Factor", inflationFactor),
      number(R, "Improve Factor", improveFactor),
      integer(R, "MaxWines", &G::IniMaxWines, 0),
      integer(R, "Max Vintages", &G::IniMaxVintages, 0),
      text(P, "Active Cellar", &G::inisActiveCellar, "", activeCellar),
      list(P, "Recent Cellars", &G::inisRecentFileList, true),
      printOptions(R, &G::IniRefPrintOptions),
      integer(P, "Winelist Font Size", &G::IniWinelistFontSize, 12, winelistFontSize),
      custom(R, "Print Vintages", refPrintVintages),
      text(P, "Printer", &G::inisPrinter),
      text(P, "Tag Page Orientation", &G::inisTagPageOrientation),
      text(P, "Tag Page Size", &G::inisTagPageSize),
      integer(P, "Printer Orientation", &G::IniPrinterOrientation, 0),
      text(P, "Printer Page Size", &G::inisPrinterPageSize),
      text(P, "Printer mm or Inches", &G::inisPrinterMmOrInches),
      text(P, "Printer Custom Width(mm)", &G::inisPrinterCustomWidth, "150"),
      text(P, "Printer Custom Height(mm)", &G::inisPrinterCustomHeight, "250"),
      text(P, "Printer Custom Top Margin(mm)", &G::inisPrinterCustomTopMargin, "10.0"),
      text(P, "Printer Custom Bottom Margin(mm)", &G::inisPrinterCustomBottomMargin, "10.0"),
      text(P, "Printer Custom Left Margin(mm)", &G::inisPrinterCustomLeftMargin, "20.0"),
      text(P, "Printer Custom Right Margin(mm)", &G::inisPrinterCustomRightMargin, "10.0"),
      text(P, "Printer Top Margin(mm)", &G::inisPrinterTopMargin, "10.0"),
      text(P, "Printer Bottom Margin(mm)", &G::inisPrinterBottomMargin, "10.0"),
      text(P, "Printer Left Margin(mm)", &G::inisPrinterLeftMargin, "10.0"),
      text(P, "Printer Right Margin(mm)", &G::inisPrinterRightMargin, "10.0"),
      text(P, "Printer Left Indent(mm)", &G::inisPrinterLeftIndent, "0.1"),
      text(P, "Printer Right Indent(mm)", &G::inisPrinterRightIndent, "0.1", afterPrinterGroup),
      // The header's defaults come from the rule above while its font size is blank.
      text(P, "Report Header Top Centre", &G::inisReportHeaderTopCentre),
      text(P, "Report Header Top Right", &G::inisReportHeaderTopRight),
      text(P, "Report Header Mid Centre", &G::inisReportHeaderMidCentre),
      text(P, "Report Header Mid Right", &G::inisReportHeaderMidRight),
      text(P, "Report Header Bottom Left", &G::inisReportHeaderBottomLeft),
      text(P, "Report Header Bottom Centre", &G::inisReportHeaderBottomCentre),
      text(P, "Report Header Bottom Right", &G::inisReportHeaderBottomRight),
      text(P, "Report Header Font Name", &G::inisReportHeaderFontName),
      text(P, "Report Header Font Size", &G::inisReportHeaderFontSize),
      colour("Report Header Font Color", &G::IniReportHeaderFontColor, 128, 128),
      text(P, "Report Header Font Bold", &G::inisReportHeaderFontBold),
      text(P, "Report Header Font Italic", &G::inisReportHeaderFontItalic),
      text(P, "Report Name", &G::inisReportName),
      text(P, "Report Menu Group By", &G::inisReportMenuGroupBy, "", nullptr, reportMenuGroupBy),
      text(P, "Report Header Text", &G::inisReportHeaderText, "", nullptr, reportHeaderText),
      text(P, "Report Footer Text", &G::inisReportFooterText, "", nullptr, reportFooterText),
      text(P, "Report Logo", &G::inisReportLogo, "", nullptr, reportLogo),
      text(P, "Report Summary Fontsize", &G::inisReportSummaryFontsize, "", reportSummaryFontsize),
      text(P, "Html Wine Template", &G::inisHtmlWineTemplate, "", htmlTemplates),
      text(P, "Html Winelist Header", &G::inisHtmlWinelistHeader, "", htmlTemplates),
      rule(defaultSounds),
      text(P, "Sound Add Wine", &G::inisSoundAddWine),
      text(P, "Sound Tapvel Wine", &G::inisSoundTapvelWine),
      rule(exchangeRates),
      rule(maxVintagesRule),

      // Group B: always.
      startGroupB(),
      text(P, "Create Sample Cellar", &G::inisCreateSampleCellar, "Y"),
      text(P, "Prompts", &G::PromptFlags, "", padPrompts),
      rule(tagPageOffsetDefaults),
      text(P, "Tag Default Fields Printable", &G::inisTagDefaultFieldsPrintable),
      text(P, "Tag Default Fields Adhesive", &G::inisTagDefaultFieldsAdhesive),
      text(P, "Tag Default Units", &G::inisTagDefaultUnits, "M"),
      text(P, "Tag Default Height", &G::inisTagDefaultHeight, "72.00"),
      text(P, "Tag Default Width", &G::inisTagDefaultWidth, "54.00"),
      text(P, "Tag Default GapHeight", &G::inisTagDefaultGapHeight, "0"),
      text(P, "Tag Default GapWidth", &G::inisTagDefaultGapWidth, "0"),
      text(P, "Tag Default OffsetTop", &G::inisTagDefaultOffsetTop, "0"),
      text(P, "Tag Default OffsetLeft", &G::inisTagDefaultOffsetLeft, "24.50"),
      text(P, "Tag Default Columns", &G::inisTagDefaultColumns, "3"),
      text(P, "Tag Default Rows", &G::inisTagDefaultRows, "4"),
      text(P, "Tag Default Fieldlist Csv", &G::inisTagDefaultFieldlistCsv, kDefaultTagFieldlist,
           tagLayoutDefaults),
      text(P, "Previous Printed Tag", &G::inisPreviousPrintedTag, "", logPreviousTagAfter,
           logPreviousTagBefore),
      text(P, "Print Tags By Default", &G::inisPrintTagsByDefault, "Y", printTagsByDefault),
      text(P, "Tag Page Top Offset Printable", &G::inisTagPageTopOffsetPrintable, "0.00"),
      text(P, "Tag Page Left Offset Printable", &G::inisTagPageLeftOffsetPrintable, "24.50"),
      text(P, "Tag Page Top Offset Adhesive", &G::inisTagPageTopOffsetAdhesive, "5.00"),
      text(P, "Tag Page Left Offset Adhesive", &G::inisTagPageLeftOffsetAdhesive, "2.00"),
      text(C, "Automatically Backup Cellar", &G::inisAutomaticallyBackupCellar, "Y"),
      text(C, "Automatically Backup Cellar On Close", &G::inisAutomaticallyBackupCellarOnClose,
           "Y"),
      text(C, "Backup New File Daily", &G::inisBackupNewFileDaily),
      text(C, "Backup Directory", &G::sIniBackupDirectory, "", checkBackupDirectory),
      colour("Cellar Color", &G::IniCellarColor, 0xFFFFFF, 0xFFFFFF),
      colour("Alternate Cellar Color", &G::IniAlternateCellarColor, 0x80FFFF, 0xFFFFFF),
      colour("Reference Color", &G::IniReferenceColor, 0xFFFFFF, 0xFFFFFF),
      // The fallback is the system's grey-text colour.
      colour("Rack Location Color", &G::IniRackLocationColor, 0xA0A0A0,
             static_cast<int>(0xFF000011u)),
      colour("Rack Unavailable Color", &G::IniRackUnavailableColor, 0xF0CAA6, 0xF0CAA6),
      colour("Rack Highlit Color", &G::IniRackHighlitColor, 0x00FFFF, 0x00FFFF, colourFallbacks),
      text(P, "Rack", &G::inisRack),
      text(P, "Rack Allocation Name", &G::inisRackAllocationName),
      text(P, "Rack Allocation", &G::inisRackAllocation, "NL", highlightFromOldGreen),
      text(P, "Rack Show Hint", &G::inisRackShowHint),
      text(P, "Rack Show Wine Names", &G::inisRackShowWineNames),
      text(P, "Rack Dual View", &G::inisRackDualView),
      text(P, "Rack Right Rack", &G::inisRackRightRack),
      text(P, "Rack Left Rack", &G::inisRackLeftRack),
      text(P, "Rack Show Maturity", &G::inisRackShowMaturity, "", nullptr, rackShowMaturity),
      text(P, "Alternate Cellar", &G::inisAlternateCellar),
      text(P, "Alternate Cellar Enabled", &G::inisAlternateCellarEnabled),
      text(P, "Copy Barcode To SKU", &G::inisCopyBarcodeToSKU),
      text(P, "Auto Clear All Add Wine Fields", &G::inisAutoClearAllAddWineFields),
      text(P, "Auto Clear All Add Wine Fields After Add", &G::inisAutoClearAllAddWineFieldsAfterAdd,
           "Y"),
      text(P, "Auto Clear All Cellar Fields", &G::inisAutoClearAllCellarFields),
      text(P, "Auto Clear All Cellar Fields After Tapvel",
           &G::inisAutoClearAllCellarFieldsAfterTapvel),
      text(P, "Auto Clear All Cellar Fields After Modify",
           &G::inisAutoClearAllCellarFieldsAfterModify, "Y"),
      text(P, "Autosize Addwine Columns", &G::inisAutosizeAddwineColumns, "Y"),
      text(P, "Autosize AddWine Columns On Startup", &G::inisAutosizeAddWineColumnsOnStartup, "Y"),
      text(P, "Autosize Cellar Columns", &G::inisAutosizeCellarColumns, "Y"),
      text(P, "Autosize Cellar Columns On Startup", &G::inisAutosizeCellarColumnsOnStartup, "Y"),
      text(P, "Add Varietal Notes to Winemaker Notes", &G::inisAddVarietalNotesToWinemakerNotes,
           "Y"),
      text(P, "Retrieve Wine Images From Server", &G::inisRetrieveWineImagesFromServer, "Y"),
      text(P, "Show Wine Type and Maturity as Background Colors",
           &G::inisShowWineTypeAndMaturityAsBackgroundColors, "Y"),
      text(P, "Ignore Build", &G::inisIgnoreBuild),
      text(P, "Start Page", &G::inisStartPage, "Search"),
      text(P, "Most Recent Start Page", &G::inisMostRecentStartPage),
      text(P, "Tapvel Append Note To", &G::inisTapvelAppendNoteTo),
      text(P, "Tapvel Append Note Text", &G::inisTapvelAppendNoteText, "", afterPagesGroup),
      text(P, "Contribute Wine Names", &G::inisContributeWineNames),
      // Only the web account's password must be had back in clear (the server
      // needs it); the others are checked here, against their salted hashes.
      password("Password", &G::inisGlobalReadOnlyModePassword, TSettingKind::LocalPassword),
      password("Access Password", &G::inisAccessPassword, TSettingKind::LocalPassword),
      password("Record Deletion Password", &G::inisRecordDeletionPassword,
               TSettingKind::LocalPassword),
      password("Web Cellar Account Password", &G::inisWebCellarPassword, TSettingKind::Secret,
               webPasswordPercent),
      text(P, "Web Cellar Account Name", &G::inisWebCellarAccountName),
      text(P, "Cellar Hide Zero Stock", &G::inisCellarHideZeroStock, "N", cellarHideZeroStock),
      text(P, "Cellar Show Value", &G::inisCellarShowValue),
      text(P, "Select Partially Entered Tags", &G::inisSelectPartiallyEnteredTags),
      text(P, "Hide Decimals Above", &G::inisHideDecimalsAbove, "99999", hideDecimalsAbove),
      text(P, "Cellar Autosave Enabled", &G::inisCellarAutosaveEnabled),
      text(P, "Cellar Autosave Minutes", &G::inisCellarAutosaveMinutes, "5", autosaveMinutes),
      text(P, "www Search", &G::inisWwwSearch, "", wwwSearch),
      text(P, "Default Cellar Page", &G::inisDefaultCellarPage, "", defaultCellarPage),
      text(P, "Default Add Wine Page", &G::inisDefaultAddWinePage, "", defaultAddWinePage),
      rule(distinctColorsTwice),
      obsolete(P, "Rack Columns Alpha"),
      obsolete(P, "Rack Rows Alpha"),
      obsolete(P, "Rack Dual Columns"),
      obsolete(P, "Rack Dual Rows"),
      obsolete(P, "VLT Account Email"),
      obsolete(P, "VLT Password"),
      text(P, "Rack Custom Mouseover", &G::inisRackCustomMouseover),
      text(P, "Rack Custom Mouseover Exists", &G::inisRackCustomMouseoverExists, "",
           rackCustomMouseover),
      text(P, "Tag Enable", &G::inisTagEnable, "Y", tagEnable),
      text(P, "Tag Next", &G::inisTagNext, "1000001"),
      text(P, "Tag Last", &G::inisTagLast),
      text(P, "Tag Per Bottle", &G::inisTagPerBottle, "Y"),
      list(P, "ReSort By", &G::inisReSortList, true),
      text(P, "ReSort Add To List", &G::inisReSortAddToList, "Y", reSortAddToList),
      list(P, "Sort By", &G::inisSortList, true),
      list(P, "Report Templates", &G::inisReportList, true),
      list(P, "Rule Table", &G::inisRuleList, true),
      text(P, "Date Checked For Update", &G::inisDateCheckedForUpdate),
      text(P, "Date Checked For Contribute", &G::inisDateCheckedForContribute),
      text(P, "Update State", &G::inisUpdateState, "", updateState),
      rule(reportTemplatesAndRules),
      text(P, "Restore Plus Coded Cellar", &G::inisRestorePlusCodedCellar, "",
           restorePlusCodedCellar),
      list(C, "Columns", &G::inisCellarColumnList, false, normaliseColumns),
      list(P, "Show Fields", &G::inisOptionalFieldList, false, optionalFields),
      list(C, "Column Widths", &G::inisCellarColumnWidthList, false),
      // Stored twice in a row; the second step's result is the one kept.
      list(R, "Column Widths", &G::inisAddWineColumnWidthList, false),
      list(R, "Column Widths", &G::inisAddWineColumnWidthList, false),
      rule(columnRule),
      rule(captureWindowGeometry),
      integer(P, "Form State", &G::IniFormState, 0),
      integer(P, "Form Top", &G::IniFormTop, 0),
      integer(P, "Form Left", &G::IniFormLeft, 0),
      integer(P, "Form Width", &G::IniFormWidth, 800),
      integer(P, "Form Height", &G::IniFormHeight, 600),
      integer(P, "ScanForm Top", &G::IniScanFormTop, 0),
      integer(P, "ScanForm Left", &G::IniScanFormLeft, 0),
      text(P, "Graph TopLeftHeightWidth", &G::inisGraphTopLeftHeightWidth),
      integer(P, "Cellar Details Height", &G::IniCellarDetailsHeight, 258),
      integer(P, "Wine Details Height", &G::IniWineDetailsHeight, 258),
      integer(C, "Notes Page Index", &G::IniCellarNotesPageIndex, 0),
      integer(R, "Notes Page Index", &G::IniRefNotesPageIndex, 0),
      integer(P, "Rack Wizard State", &G::IniRackWizardState, 0),
      integer(P, "Rack Wizard Top", &G::IniRackWizardTop, 0),
      integer(P, "Rack Wizard Left", &G::IniRackWizardLeft, 0),
      integer(P, "Rack Wizard Width", &G::IniRackWizardWidth, 0),
      integer(P, "Rack Wizard Height", &G::IniRackWizardHeight, 0),
      text(C, "Region Format", &G::inisRegionFormat),
      text(P, "Speed Barcode", &G::inisSpeedBarcode),
      text(P, "Multi Cellars", &G::inisMultiCellars),
      text(P, "Multi Cellar Enabled", &G::inisMultiCellarEnabled),
      integer(C, "Months of Transactions", &G::IniMonthsOfTransactions, 12),
      text(P, "VLT Rating or Merit", &G::inisVLTRatingOrMerit, "Merit", vltRatingOrMerit),
      text(P, "Custom Search URL", &G::inisCustomSearchURL),
      text(P, "Custom Search Name", &G::inisCustomSearchName),
      text(P, "Custom Install Folder", &G::inisCustomInstallFolder, "", nullptr,
           customInstallFolder),
      custom(P, "Cellar Folder", cellarFolderStep),
      custom(P, "Custom Search Field Names", customSearchFieldsStep),
      text(P, "Image Select Folder", &G::inisImageSelectFolder),
      custom(R, "Sequence", deleteSequence),
  };
}

}  // namespace

// The table is built on the first call and then shared, so the rows and references to them stay
// valid until the program ends. It is handed out as const: settings change through the variables
// the rows point to, not through the rows.
const std::vector<TSettingRow> &IniSettingsTable() {
  static const std::vector<TSettingRow> table = buildTable();
  return table;
}

void IniSetWindowGeometrySource(std::function<bool(TIniWindowGeometry &)> source) {
  // Replaces the source installed before. Passing an empty function removes it, and
  // captureWindowGeometry then uses its fixed defaults. Whatever the source captures must live as
  // long as it is installed, because it is called again on later passes.
  geometrySource() = std::move(source);
}
