#pragma once
// The cellar file (".clr"): its layout, the full save that writes it, the
// empty cellar, the opening that reads it into the store and checks and
// repairs every wine, the corruption check run before exports, and the racks
// section of a cellar that is not open.
//
// Layout, section by section (name line, lines, "EOF"; lines end in CR LF):
//   1 the header line  - the column header, then one line per wine
//   2 "Cellar Log"     - the transaction log lines, or "See Logfile"
//   3 "Extra Winery Details", 4 "Racks", 5 "Rules", 6 "Report Templates",
//   7 "Backups"
//   trailer "Config"   - the configuration file as one entity-escaped line,
//                        cut before "Sequence=" and without any password
// The header line is "TapvelCellar", "2027", the build, the password checkers
// (see below) and a text kept from the header as read.

#include <functional>
#include <string>
#include <string_view>

#include "platform/string_list.h"

class TListRecord;

inline constexpr std::string_view kCellarMagic = "TapvelCellar";
inline constexpr std::string_view kCellarVersion = "2027";
inline constexpr std::string_view kCellarBuild = "202611260";
inline constexpr std::string_view kCellarLogSection = "Cellar Log";
inline constexpr std::string_view kWineryDetailsSection = "Extra Winery Details";
inline constexpr std::string_view kRacksSection = "Racks";
inline constexpr std::string_view kRulesSection = "Rules";
inline constexpr std::string_view kReportTemplatesSection = "Report Templates";
inline constexpr std::string_view kBackupsSection = "Backups";
inline constexpr std::string_view kConfigTrailer = "Config";
inline constexpr std::string_view kSeeLogfile = "See Logfile";

// The progress of the opening's pass, shown by the window, which installs it;
// nothing is shown while it is not installed.
struct TCellarFileHooks {
  std::function<void(int range, const std::string &text, const std::string &caption)> progressStart;
  std::function<void(int position)> progressStep;
  std::function<void()> progressEnd;
};
TCellarFileHooks &CellarFileHooks();

// Writes the open cellar to the file (blank: the open cellar's ".clr" name).
// True when the file was written whole; a failure is reported to the user with
// the file name and the system's reason, the previous file stays in place and
// the cellar stays marked as changed. A read-only file is never replaced, nor
// is the file of a cellar opened read-only for any reason (its changes stay in
// memory, marked as changed, and go with the close). When another program saved the open cellar's
// file since this one read or wrote it, the cellar is written beside it instead, as
// "<name> (changes of <date> <time>).clr", and the user is told. The file of a
// cellar with an access password is readable by its owner only.
bool IOCellarSaveCellarFile(const std::string &fileName, const std::string &kind, bool withLog,
                            const std::string &logFileName, bool winesOnly);
// Where this program's copy of a cellar file goes when the file must be left
// as another program or computer made it: "<name> (changes of <date>
// <time>)" + the file's extension (".clr" without one), beside it, a name no
// file has yet.
std::string IOCellarChangesFileName(const std::string &path);
// True when the bytes read as a whole file of their kind: for a ".clr" name
// the cellar reader's header line, numbered wine lines and every section
// ended by its "EOF" line, for a ".log" name the log's marker line and an
// ended last line; any other name as it stands. why says what is wrong.
bool IOCellarTextIsWhole(const std::string &fileName, std::string_view text,
                         std::string *why = nullptr);
// The message of a failed save: "Exception occurred when attempting to save
// to " + the file, and on its own line the system's reason when known ("No
// space left on device").
std::string IOCellarSaveFailedText(const std::string &fileName, const std::string &reason);
// Writes an empty cellar file and a new transaction log for it.
bool IOCellarCreateEmptyCellar(const std::string &fileName);
// Opens the cellar file into the store (run by IOCellarEnsureOpen); answers
// the checkers of the cellar's passwords as a CSV text (read-only, access).
// Without the access password entered in this run, it asks for it first.
// A cellar file that is itself read-only opens in read-only mode. A failed
// opening leaves no lock behind; a successful one removes the temporary files
// of that cellar that killed programs left.
std::string IOCellarOpenTheCellar(const std::string &fileName, bool rebuild);
// Removes the temporary files of the cellar and of its transaction log that
// no running program owns: those of the atomic write beside them, and the
// "Prewrite " and "Previous " copies of the safe write in the work folder
// while the file itself is whole; and those of the backups and byte copies
// that killed programs of this machine left (IOCellarRemoveLeftoverBackupTemporaries).
void IOCellarRemoveLeftoverTemporaries(const std::string &path);
// Scans the wine lines for blank wines and reports them.
void IOCellarCorruptionCheck(bool progress);
// The "Racks" section of a cellar file that need not be open, as one CSV text.
std::string IOCellarReadRacksSection(const std::string &fileName);
// Rebuilds line 0 of the wine lines (of the clipboard lines in clipboard mode).
void IOCellarSetHeaderLine();
// The column header: the captions of the 51 columns with every "2005" removed.
std::string IOCellarColumnHeader();

// ---- The header's passwords and the scramble of the wine lines ----
//
// Field 3 of the header line holds what checks the cellar's passwords, never
// the passwords: the salted verifier of the read-only password, that of the
// access password and, with an access password, the salt of the save's line
// scramble (a CSV text; blank without passwords). The key of the wine lines is
// derived from the access password the user types, so a copy of the file gives
// neither the passwords nor the wines away. Files of the older form hold the
// passwords themselves in the packed, scrambled form of the settings, and
// lines scrambled with the password: they still open, and their next save
// writes the new form.

// The caption of every password question.
inline constexpr std::string_view kPasswordEntryCaption = "Password Entry";

// The key that scrambles the wine lines of a cellar with an access password.
struct TCellarLineKey {
  // Derived from the access password; for a file of the older form, the
  // password itself.
  std::string Key;
  // The salt of the save that scrambled the lines; blank for the older form.
  std::string Salt;
  bool empty() const { return Key.empty(); }
};

// The first line of a file as it stands, its stray control bytes kept as the
// characters they are; false on an I/O error. Only its first 4,096 bytes are
// looked at.
bool IOCellarReadHeaderLine(const std::string &path, std::string &line);
// Field 0 of a header line without the stray control bytes a damaged file may
// hold in it: the magic word of a cellar file.
std::string IOCellarHeaderWord(std::string_view headerLine);
// The password checkers of a header line when its field 0 is the magic word in
// any letter case, else blank: a CSV text of the read-only checker, the access
// checker and the salt of the lines (see IOCellarPasswordMatches). From a file
// of the older form the checkers are the passwords themselves.
std::string IOCellarHeaderPassword(std::string_view headerLine);
// True when the checkers are those of a file of the older form.
bool IOCellarHeaderPasswordIsOlderForm(std::string_view passwords);
// The key of the wine lines of a file with these header checkers: the older
// form's password, or the key remembered when the access password was entered
// in this run (IOCellarUnlockAccess); blank when neither is known.
TCellarLineKey IOCellarLineKey(std::string_view passwords);
// Asks for the access password of the file whose header checkers are given,
// and on a match remembers the key of its wine lines; false (after telling the
// user) when the entry does not match. True at once without an access password.
bool IOCellarAskAccessPassword(const std::string &file, std::string_view passwords);
// The characters a password entry keeps: letters, digits and every character
// from 128 up, so that stray blanks and punctuation never decide a match.
std::string IOCellarPasswordEntry(std::string_view typed);

// The scramble of a wine line of a cellar with an access password, and its
// inverse; a line not in the scrambled form comes back unchanged.
std::string IOCellarScrambleLine(int recordNumber, std::string_view line,
                                 const TCellarLineKey &key);
std::string IOCellarUnscrambleLine(int recordNumber, std::string_view line,
                                   const TCellarLineKey &key);
