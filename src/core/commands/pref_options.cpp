/*
 * Turns what the options dialog's boxes hold into stored settings and back, and carries out the
 * dialog's button actions. The settings live in the shared Ini() globals, except the cellar's
 * read-only password, which is kept in CellarStore(). Several values have a Shown routine that
 * fills the box and a Stored one that reads it, and the two have to stay each other's reverse. A
 * password change runs from the prompts through the check and the store to a message. A folder
 * change is written to the settings before the routine that sets up or checks folders is called.
 */
#include "core/commands/pref_options.h"

#include "core/commands/info_contribute.h"
#include "core/commands/report_engine.h"
#include "core/storage/rule_csv.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

#include "core/commands/cellar_commands.h"
#include "core/commands/search_engine.h"
#include "core/guide/guide_load.h"
#include "core/model/field_ids.h"
#include "core/model/list_filter.h"
#include "core/settings/data_folders.h"
#include "core/settings/ini_config.h"
#include "core/storage/backups.h"
#include "core/storage/cellar_file.h"
#include "core/storage/cellar_side_files.h"
#include "core/storage/cellar_store.h"
#include "core/storage/pref_defaults.h"
#include "core/storage/tag_numbers.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/ini_passwords.h"
#include "core/text/message_boxes.h"
#include "core/text/message_table.h"
#include "core/text/number_routines.h"
#include "core/text/run_log.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"

namespace {

constexpr int kMaxAutosaveMinutes = 120;
constexpr int kMinMonthsOfTransactions = 12;
constexpr int kMaxHideDecimalsAbove = 99999;
constexpr int kSecondsPerMinute = 60;
constexpr int kWhiteStartColor = 0xFEFEFE;
constexpr int kWhite = 0xFFFFFF;
constexpr const char *kPasswordCaption = "Password Entry";
constexpr const char *kCRLF = "\r\n";

// Drops the whole run of E's at the start, in either case: "Ee120" gives "120". A text of nothing
// but E's gives an empty one.
std::string withoutLeadingE(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && (text[at] == 'E' || text[at] == 'e')) ++at;
  return std::string(text.substr(at));
}

// Gives the parent of a folder, without a slash at the end. Closing slashes go first, so
// "/data/wines/" and "/data/wines" both answer "/data"; a name without a slash has no parent and
// answers empty.
std::string folderPart(std::string_view path) {
  std::string text(path);
  while (!text.empty() && text.back() == '/') text.pop_back();
  const size_t slash = text.find_last_of('/');
  return slash == std::string::npos ? std::string() : text.substr(0, slash);
}

}  // namespace

// ---- Setting tests ----

bool PrefTagsEnabled() {
  // Only the first character counts, and only a D in either case switches tags off. A blank
  // setting is read as a space and so means enabled.
  const std::string &tag = Ini().inisTagEnable;
  return AnsiUpperChar(tag.empty() ? ' ' : tag.front()) != 'D';
}
bool PrefTagsAuto() { return Ini().inisTagEnable.find('Y') != std::string::npos; }
// The rack setting is read by position: the first character says automatic or not, the second is
// the side that PrefRackSideIndex reads.
bool PrefRackAuto() {
  return !Ini().inisRackAllocation.empty() && Ini().inisRackAllocation[0] == 'Y';
}
bool PrefTagPerBottle() { return Ini().inisTagPerBottle.find('Y') != std::string::npos; }

// Builds the text that PrefTagsEnabled and PrefTagsAuto take apart again: "Y" or "N" while
// enabled, "DY" or "DN" while disabled. The automatic choice thus survives switching tags off and
// on.
std::string PrefTagEnableValue(bool enabled, bool automatic) {
  return std::string(enabled ? "" : "D") + (automatic ? "Y" : "N");
}

// The numbers are the choices' positions, with 0 for no known side. "YL" gives 1 and "NR" gives 3;
// a text too short to hold a side gives 0.
int PrefRackSideIndex(std::string_view allocation) {
  if (allocation.size() < 2) return 0;
  switch (allocation[1]) {
    case 'L':
      return 1;
    case 'T':
      return 2;
    case 'R':
      return 3;
    default:
      return 0;
  }
}

// Only empty settings are touched, so a user's choice stays. The single space for the tags is not
// empty, which keeps it from being filled again, and it reads as enabled but not automatic.
void PrefFillBlankSettings() {
  TIniGlobals &g = Ini();
  if (g.inisContributeWineNames.empty()) g.inisContributeWineNames = "Y";
  if (g.inisTagEnable.empty()) g.inisTagEnable = " ";
  if (g.inisRackAllocation.empty()) g.inisRackAllocation = "YL";
  if (g.inisHideDecimalsAbove.empty()) g.inisHideDecimalsAbove = "99999";
}

// ---- Bounds ----

int PrefAutosaveMinutes(std::string_view text) {
  // Clamped at both ends: "500" gives 120 and "-5" gives 0.
  return std::clamp(StrToIntTolerant(trimmed(text)), 0, kMaxAutosaveMinutes);
}

int PrefMonthsOfTransactions(std::string_view text) {
  // Has a floor but no ceiling: "6" becomes 12, while "60" stays 60.
  return std::max(kMinMonthsOfTransactions, StrToIntTolerant(trimmed(text)));
}

std::string PrefHideDecimalsAbove(std::string_view text) {
  // Only a number above the limit is replaced, so "150000" becomes "99999". Other text goes back
  // exactly as typed, spaces included.
  if (StrToFloatTolerant(trimmed(text)) > kMaxHideDecimalsAbove)
    return std::to_string(kMaxHideDecimalsAbove);
  return std::string(text);
}

// The minutes are stored as clamped, not as typed, and the same number sets the period in seconds,
// so the two cannot disagree. The period is set even when autosave is disabled.
void PrefSaveAutosave(std::string_view minutesText, bool enabled) {
  const int minutes = PrefAutosaveMinutes(minutesText);
  Ini().inisCellarAutosaveMinutes = std::to_string(minutes);
  Ini().inisCellarAutosaveEnabled = enabled ? "Y" : "N";
  const int period = minutes * kSecondsPerMinute;
  Ini().IniAutosaveSeconds = period;
  int &countdown = Hub().MainAutosaveCountdown;
  // A countdown already running is kept unless it is longer than the new period. With 10 minutes
  // the period is 600: 200 seconds left stay 200, while 900 left, or a countdown at 0, restart at
  // 600.
  if (countdown == 0 || countdown > period) countdown = period;
}

// ---- Exchange rates ----

std::string PrefExchangeRateShown(std::string_view rate) {
  // Rates below 1 are real rates (a currency worth less than the guide's); only
  // a rate that would wipe out every value shows the neutral "1.0".
  if (StrToFloatTolerant(trimmed(rate)) <= 0.0) return "1.0";
  return std::string(trimmed(rate));
}

// Unlike PrefExchangeRateShown, this leaves a blank cell blank, so a cell can be emptied while
// editing. A zero or negative rate becomes "1.0", and a good one keeps its text untrimmed.
std::string PrefExchangeRateEdited(std::string_view cell) {
  if (trimmed(cell).empty()) return std::string(cell);
  return StrToFloatTolerant(trimmed(cell)) <= 0.0 ? "1.0" : std::string(cell);
}

void PrefRecomputeRateFactor() { IniSetRefFileNames(Ini().inisCountry); }

// ---- Tags ----

std::string PrefNextTagStored(std::string_view text) { return withoutLeadingE(text); }
std::string PrefLastTagStored(std::string_view text) { return StrKeepNumeric(text); }

// Suggests the tag to print next. In an open cellar that is the first tag of the first wine found
// with a tag above the last printed one, so gaps in the numbering are skipped; otherwise it is the
// last printed number plus one. With nothing printed yet the answer is empty.
std::string PrefNextTagToPrintShown() {
  const std::string previous = Ini().inisPreviousPrintedTag;
  if (trimmed(previous).empty()) return {};
  if (CellarStore().IsOpen) {
    TStringList criteria;
    criteria.Add("Tag,>," + previous + ",And");
    TWineFilter filter = BlankFilter();
    // The filter holds a pointer to the local list, so criteria has to outlive the search.
    filter.Criteria = &criteria;
    TCellar found = BlankRecord();
    if (CellarSearchNext({}, found, nullptr, filter, 1, 1, kSearchAll, kSearchCellar) > 0 &&
        !found.Data.sFirstTag.empty())
      return found.Data.sFirstTag;
  }
  return TagNumberPlus(previous, 1);
}

// The box shows the next tag but the setting keeps the previous one, hence the step back by one.
// Typing 1 gives 0, which is stored as blank, and PrefNextTagToPrintShown reads blank as nothing
// printed yet.
std::string PrefPreviousPrintedTagStored(std::string_view typed) {
  const std::string number = TagNumberPlus(withoutLeadingE(trimmed(typed)), -1);
  return number == "0" ? std::string() : number;
}

// ---- Sounds and factors ----

std::string PrefSoundShown(std::string_view setting) {
  // These three values are switches and not sound names, so the box stays empty for them.
  if (setting == "Y" || setting == "N" || setting == "-") return {};
  return std::string(setting);
}
std::string PrefSoundStored(std::string_view field) {
  // A cleared box is stored as "-", not as an empty setting, and PrefSoundShown turns that back
  // into an empty box.
  return trimmed(field).empty() ? "-" : std::string(field);
}

// Factors are stored as fractions and shown as percentages: 0.125 is shown as 12.5. Zero shows an
// empty box.
std::string PrefFactorShown(double factor) {
  return factor == 0.0 ? std::string() : StrFromFloatDecimals(1, factor * 100.0);
}
// A rate's box takes one separator, its decimal point, typed as a comma or a
// point: "1,5" is 1.5 under either locale, never a thousands group read as 0.
double PrefFactorStored(std::string_view text) { return StrToFloatEitherPoint(text) / 100.0; }

// ---- Colours ----

int PrefColorStart(int setting) { return setting == kWhiteStartColor ? kWhite : setting; }

void PrefStoreColor(int &setting, int chosen) {
  // The colour has to be written before IniDistinctColors runs, since that call gets no argument
  // and can find the new colour only in the settings.
  setting = chosen;
  IniDistinctColors();
}

// ---- Defaults ----

void PrefAddWineDefaults() {
  TIniGlobals &g = Ini();
  g.IniReferenceColor = kWhite;
  g.IniAlternateCellarColor = kWhite;
  g.inisAlternateCellarEnabled.clear();
  g.inisCopyBarcodeToSKU.clear();
  g.inisAlternateCellar.clear();
  // "N" means tags stay enabled without being automatic; switching them off would take a leading
  // D.
  g.inisTagEnable = "N";
  g.inisTagPerBottle = "N";
  g.inisAutoClearAllAddWineFieldsAfterAdd = "Y";
  g.inisAddVarietalNotesToWinemakerNotes = "Y";
  g.IniMaxVintages = 1;
  PrefGuidePrintOptionDefaults();
}

void PrefCellarDefaults() {
  TIniGlobals &g = Ini();
  g.IniCellarColor = kWhite;
  // The platform's grey-text colour, as the display defaults give it.
  g.IniRackLocationColor = 0xA0A0A0;
  g.IniRackUnavailableColor = 0xF0CAA6;
  // Called once the colours above are set, so that it works on the defaults and not on the user's
  // former colours.
  IniDistinctColors();
  g.inisContributeWineNames = "Y";
  g.inisCellarHideZeroStock = "N";
  g.inisCellarShowValue.clear();
  g.inisSelectPartiallyEnteredTags.clear();
  g.inisAddVarietalNotesToWinemakerNotes = "Y";
  g.inisHideDecimalsAbove = "99999";
  DefaultCellarColumns();
  PrefCellarPrintOptionDefaults();
  PrefUserNameDefaults();
  IniDefaultBackup();
  // Emptied before the check, so PrefCheckBackupDirectory starts from a blank setting and not from
  // the folder the user had chosen.
  g.sIniBackupDirectory.clear();
  PrefCheckBackupDirectory();
}

void PrefValueDefaults() { IniDefaultValueFactors(); }

// Also reached through PrefCellarDefaults, so resetting the cellar page resets the user field
// names and the bottles per case too.
void PrefUserNameDefaults() {
  IniDefaultUserFields();
  Ini().inisDefaultBottlesPerCase = "12";
}

// ---- Passwords ----

namespace {

// The prompts and message numbers of one kind of protection. The numbers go to ConfirmMsg and,
// through messageOf, pick the text given along with them. passwordTexts fills the struct by
// position, so the order of the fields matters.
struct TPasswordTexts {
  const char *name;
  std::string currentPrompt;
  std::string newPrompt;
  int wrong;
  int changed;
  int set;
  int removed;
};

// Some numbers share a text because each protection has its own set: 53 and 58 both report a
// change, 54 and 59 a wrong password. A number without a text answers an empty string, never null.
const char *messageOf(int n) {
  switch (n) {
    case 51:
      return "Password protection removed.";
    case 52:
      return "Global password protection will be applied when you next open a cellar.";
    case 53:
    case 58:
      return "Password changed.";
    case 54:
    case 59:
      return "Sorry - that was not the current password";
    case 56:
      return "Cellar password protection removed.";
    case 57:
      return "Cellar Read-Only protection will be applied when you next open this cellar.";
    case 61:
      return "Cellar Access password protection removed from this cellar.";
    case 62:
      return "Cellar Access password protection applied to this cellar.";
    case 63:
      return "Cellar Access Password changed for this cellar.";
    case 64:
      return "Sorry - that was not the correct access password for this cellar";
    default:
      return "";
  }
}

// Reads the name of the current cellar at each call, so the prompts for the two cellar protections
// name the file in use at that moment.
TPasswordTexts passwordTexts(TPrefPassword kind) {
  const std::string path = IOCellarClrFileName(CellarStore().sCellarFileName);
  switch (kind) {
    case TPrefPassword::GlobalReadOnly:
      return {"Global Read Only",
              "Please enter the current password",
              std::string("Please enter the new Read-Only-Mode password") + kCRLF + kCRLF +
                  " ... or leave blank to turn off Read-Only-Mode",
              54,
              53,
              52,
              51};
    case TPrefPassword::CellarReadOnly:
      return {"Read Only",
              "Please enter the current password for Read-Only protection of " + path,
              "Please enter the new Read-Only password for " + path + kCRLF +
                  "       (or leave blank to remove Read-Only protection)",
              59,
              58,
              57,
              56};
    case TPrefPassword::CellarAccess:
      return {"Cellar Access",
              "Please enter the current password for Cellar Access protection of " + path,
              "Please enter the new Cellar Access password for " + path + kCRLF +
                  "       (or leave blank to remove Read-Only protection)",
              64,
              63,
              62,
              61};
    case TPrefPassword::RecordDeletion:
      return {"Record Deletion",
              "Please enter the current password for Record Deletion",
              std::string("Please enter the new password for Record-Deletion") + kCRLF +
                  "or leave blank to remove Record-Deletion protection",
              54,
              53,
              53,
              51};
  }
  return {};
}

// The stored form of each protection: a salted verifier, which no password
// can be had back from.
bool passwordMatches(TPrefPassword kind, const std::string &entry) {
  switch (kind) {
    case TPrefPassword::GlobalReadOnly:
      return IniLocalPasswordMatches(Ini().inisGlobalReadOnlyModePassword, entry);
    // The read-only password belongs to the cellar and has its own matching routine; the other
    // three are matched as local passwords from the settings.
    case TPrefPassword::CellarReadOnly:
      return IOCellarPasswordMatches(CellarStore().ReadOnlyPassword, entry);
    case TPrefPassword::CellarAccess:
      return IniLocalPasswordMatches(Ini().inisAccessPassword, entry);
    case TPrefPassword::RecordDeletion:
      return IniLocalPasswordMatches(Ini().inisRecordDeletionPassword, entry);
  }
  return false;
}

// Takes the password in clear and keeps only what the hashing or setting routine makes of it.
// PrefPasswordIsSet counts any stored text that is not empty as protection.
void storePassword(TPrefPassword kind, const std::string &clear) {
  TIniGlobals &g = Ini();
  switch (kind) {
    case TPrefPassword::GlobalReadOnly:
      IniSetLocalPassword(g.inisGlobalReadOnlyModePassword, clear);
      break;
    case TPrefPassword::CellarReadOnly:
      CellarStore().ReadOnlyPassword = IniHashLocalPassword(clear);
      break;
    case TPrefPassword::CellarAccess:
      IniSetLocalPassword(g.inisAccessPassword, clear);
      break;
    case TPrefPassword::RecordDeletion:
      IniSetLocalPassword(g.inisRecordDeletionPassword, clear);
      break;
  }
}

// Both the current and the new password come through here, so what IOCellarPasswordEntry does to
// the typed text is the same for checking and for storing. A change to it would affect passwords
// already stored.
std::string askPassword(const std::string &prompt) {
  return IOCellarPasswordEntry(ConfirmPasswordBox(kPasswordCaption, prompt, {}));
}

}  // namespace

bool PrefPasswordIsSet(TPrefPassword kind) {
  switch (kind) {
    case TPrefPassword::GlobalReadOnly:
      return !Ini().inisGlobalReadOnlyModePassword.empty();
    case TPrefPassword::CellarReadOnly:
      return !CellarStore().ReadOnlyPassword.empty();
    case TPrefPassword::CellarAccess:
      return !Ini().inisAccessPassword.empty();
    case TPrefPassword::RecordDeletion:
      return !Ini().inisRecordDeletionPassword.empty();
  }
  return false;
}

// Asks for the current password if there is one, then for a new one. A wrong current password ends
// the change with the stored one untouched. Each way out updates the buttons.
void PrefPasswordButton(TPrefPassword kind) {
  const TPasswordTexts texts = passwordTexts(kind);
  LogLine(std::string("PrefPasswordButton: ") + texts.name);
  if (Ini().inisAccessPassword.empty() &&
      CellarStore().sCellarFileName.find("www.") != std::string::npos) {
    ConfirmMessage(StrReplace("You cannot apply ~~ protection to web cellars", "~~", texts.name));
    MainUpdateButtons();
    return;
  }
  // Remembered now because the old password is cleared before the new one is asked for; later it
  // decides between the "set" and "changed" messages.
  const bool wasSet = PrefPasswordIsSet(kind);
  bool askNew = true;
  if (wasSet) {
    const std::string entry = askPassword(texts.currentPrompt);
    if (!passwordMatches(kind, entry)) {
      ConfirmMsg(texts.wrong, messageOf(texts.wrong));
      askNew = false;
    } else {
      // The old protection goes before the second prompt, so a blank answer there leaves it
      // removed.
      storePassword(kind, {});
    }
  }
  if (askNew) {
    const std::string entry = askPassword(texts.newPrompt);
    if (!entry.empty()) {
      storePassword(kind, entry);
      const int n = wasSet ? texts.changed : texts.set;
      ConfirmMsg(n, messageOf(n));
    } else if (wasSet) {
      // A blank entry with no earlier password changes no protection, so no message appears.
      ConfirmMsg(texts.removed, messageOf(texts.removed));
    }
    // The extra step of each protection.
    switch (kind) {
      case TPrefPassword::GlobalReadOnly:
        // The program stays writable in this run for whoever just set it.
        if (!entry.empty()) Ini().inisUserGlobalReadOnlyModePassword = entry;
        break;
      case TPrefPassword::CellarReadOnly:
        // A blank entry is copied as well, so removing the protection also clears what the user
        // had entered for it.
        CellarStore().UserReadOnlyEntry = entry;
        if (CellarStore().IsOpen) IOCellarSetModified();
        break;
      case TPrefPassword::CellarAccess:
      case TPrefPassword::RecordDeletion:
        if (CellarStore().IsOpen) IOCellarSetModified();
        break;
    }
  }
  MainUpdateButtons();
}

// ---- The close check of the user field names ----

std::string PrefCheckUserFieldNames(std::array<std::string, 12> &names) {
  LogLine("> DoTPrefDialogFormCloseQuery");
  std::string message;
  // Comparisons use these proper-case copies, while names keeps the user's spelling unless an
  // entry has to be repaired.
  std::array<std::string, 12> proper;
  for (size_t n = 0; n < names.size(); ++n) {
    proper[n] = StrProperCase(names[n]);
    if (trimmed(proper[n]).empty()) continue;
    // Each name is compared with those before it, ignoring case and outer spaces, and blanks are
    // skipped. With "Cork" second and "cork" fifth the message names the fifth. Duplicates are
    // reported but not renamed, and the last one found gives the message.
    for (size_t before = 0; before < n; ++before) {
      if (AnsiSameText(trimmed(proper[before]), trimmed(proper[n])))
        message = names[n] + " is duplicated - Each user field must have a unique name";
    }
  }
  // Blank and reserved names are looked at only when there are no duplicates. The loop stops at
  // its first repair, so a second problem comes up only at the next call.
  if (message.empty()) {
    for (size_t n = 0; n < names.size(); ++n) {
      const bool field = n < 10;
      // The first ten entries are fields and the last two are notes: index 9 is "Field 10", index
      // 10 is "Notes 1" and index 11 is "Notes 2".
      const std::string which =
          std::string(field ? "Field" : "Notes") + " " + std::to_string(field ? n + 1 : n - 9);
      const std::string own = "User " + which;
      if (trimmed(proper[n]).empty()) {
        names[n] = own;
        message = "You cannot have a blank name for " + own + kCRLF +
                  "We have changed it to a default setting to avoid the problem";
        break;
      }
      const int id = IniFieldNameToIDExact(proper[n]);
      // Zero counts as a real field ID. A name that leads to the entry's own default field is no
      // conflict, so "User Field 3" may stay on the third field but not on another.
      if (id >= 0 && id != IniFieldNameToIDExact(own)) {
        names[n] = proper[n] + ".";
        message = "The name you have chosen for " + own +
                  " conflicts with a pre-defined fieldname" + kCRLF + kCRLF +
                  "We have added a full stop to the name you have entered for " + own +
                  " to avoid the problem";
        break;
      }
    }
  }
  if (!message.empty()) ConfirmMessage(message);
  LogLine("< DoTPrefDialogFormCloseQuery");
  // An empty answer means the names passed. Otherwise the message was already shown, and names may
  // hold a repaired entry the dialog has to display.
  return message;
}

// ---- Header cells ----

std::array<bool, 4> PrefHeaderCellsEnabled(int fontSize, std::string_view topCentre,
                                           std::string_view topRight, std::string_view midCentre,
                                           std::string_view midRight) {
  constexpr int kLargeCustomText = 15;
  // Below size 15 each cell is free. From there on, custom text blocks the cell beneath it: at 16
  // with only topRight set to "Custom Text", the answer is true, false, true, true.
  if (fontSize < kLargeCustomText) return {true, true, true, true};
  const auto free = [](std::string_view above) { return above != "Custom Text"; };
  return {free(topCentre), free(topRight), free(midCentre), free(midRight)};
}

// ---- Folders ----

void PrefSaveCellarsFolder(std::string_view text) {
  std::string folder = trimmed(text);
  while (!folder.empty() && folder.back() == '/') folder.pop_back();
  // Trimmed again because removing the slash can uncover a space, as in "Wines /". A text of only
  // slashes and spaces ends up empty and leaves the folder as it was.
  folder = trimmed(folder);
  if (folder.empty()) return;
  Ini().sIniCellarFolder = folder + "/";
  UtilSetupFolders();
}

void PrefSaveBackupFolder(std::string_view text) {
  TIniGlobals &g = Ini();
  // Without this test, saving an unchanged folder would still write a backup.
  if (std::string(text) == g.sIniBackupDirectory) return;
  // The day's backup goes to the folder in force before the change.
  if (CellarStore().IsOpen) IOCellarBackupToCsv({}, IOCellarBackupPrefix(), kBackupSeparator);
  g.sIniBackupDirectory = std::string(text);
  PrefCheckBackupDirectory();
  // The second backup is written after the folder has changed, and only with automatic backups on;
  // the one before the change does not depend on that setting.
  if (g.inisAutomaticallyBackupCellar == "Y" && CellarStore().IsOpen)
    IOCellarBackupToCsv({}, "_Copy", kBackupSeparator);
}

std::string PrefBackupChooserStart(std::string_view field) {
  std::string start = trimmed(field).empty() ? Ini().BACKUP_DIR : std::string(field);
  // Compares parents, not the folders themselves: with cellars in "/data/wines/", both that folder
  // and "/data/other" have the parent "/data", so the chooser starts at BACKUP_DIR for either.
  if (AnsiSameText(folderPart(start), folderPart(Ini().sIniCellarFolder))) start = Ini().BACKUP_DIR;
  return start;
}

// ---- After OK, preview and contribution ----

void PrefAfterOK() {
  // The next display fills both wine lists again with the new settings.
  MainRequestDisplaySoon();
  // The caption hook is optional, so it is tested before the call.
  if (CellarCommandHooks().CellarCaption) CellarCommandHooks().CellarCaption();
}

void PrefPreviewReport() {
  LogLine("PrefPreviewReport: Cellar Summary");
  // A list report of one line shows the page header and footer as they
  // stand in the dialog.
  std::string line;
  const std::pair<int, const char *> items[] = {{0, "Cellar Summary"},
                                                {1, "Y"},
                                                {2, ""},
                                                {3, ""},
                                                {4, ""},
                                                {6, "---"},
                                                {10, "List Report"},
                                                {11, ""},
                                                {12, ""},
                                                {13, "NNNNNNN"},
                                                {14, ""},
                                                {15, ""},
                                                {20, ""},
                                                {21, ""},
                                                {22, ""},
                                                {23, "0"},
                                                {24, "0"},
                                                {25, ""},
                                                {27, ""},
                                                {28, ""},
                                                {29, "3"},
                                                {30, ""}};
  // Each call returns the line with one more item set, so the result has to be fed back in. The
  // indexes have gaps, such as 5 and 7 to 9, and the table gives no value for those.
  for (const auto &[index, value] : items) line = RuleCsvSetItem(index, line, value);
  const TStringList lines = {"."};
  RunNamedReport("Cellar Summary", BlankRecord(), line, false, true, false, &lines);
}

void PrefSendWineNamesNow() {
  LogLine("PrefSendWineNamesNow");
  const TContribution outcome = MainInfoContributeSend(false);
  // Switched off before the outcome is looked at, so no message box opens under the waiting
  // cursor.
  MainHourglassOff();
  // Tested first, so a run that sent some names gets the thanks even if Failure is set as well.
  if (outcome.Sent > 0) {
    // Message 47: the thanks for the contribution.
    ConfirmMessage(MessageText(47));
  } else if (outcome.SwitchedOff) {
    ConfirmMessage("Sending wine names is switched off in the options.");
  } else if (!outcome.Failure.empty()) {
    ConfirmMessage("The wine names could not be sent (" + outcome.Failure +
                   ").\r\n\r\nPlease try again later.");
  } else {
    ConfirmMessage("There are no new wine names in the open cellar to send.");
  }
}
