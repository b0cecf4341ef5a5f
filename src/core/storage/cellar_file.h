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
// The header line is "TapvelCellar", "2027", the build, the packed passwords
// and a text kept from the header as read.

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

// What the cellar file calls of units built after it. Each unit installs its
// part at start-up; the defaults (see the .cpp) keep a cellar file whole
// without them.
struct TCellarFileHooks {
  // Transaction log.
  std::function<void()> closeLogfile;
  std::function<void(const std::string &cellarFile)> createLogfile;
  std::function<void(const std::string &cellarFile)> openLogfile;
  std::function<void(const std::string &cellarFile)> convertOldLogfile;
  // The cellar's transaction log file; default the path with ".log".
  std::function<std::string(const std::string &cellarFile)> logfileName;
  // Winery details list and its file.
  std::function<const TStringList *()> wineryList;
  std::function<void()> saveWineryFile;
  // Rebuilds the open cellar's rack lines from the bottle locations.
  std::function<void(const std::string &cellarFile)> generateRacklist;
  // Checks and takes the lock file; false when the user declines to open.
  std::function<bool(const std::string &cellarFile)> takeLockAtOpening;
  // Drop-down pick lists: emptied, and fed from each wine.
  std::function<void()> resetPickLists;
  std::function<void(TListRecord &record)> updateFieldLists;
  // Progress of the opening's pass.
  std::function<void(int range, const std::string &text, const std::string &caption)> progressStart;
  std::function<void(int position)> progressStep;
  std::function<void()> progressEnd;
};
TCellarFileHooks &CellarFileHooks();

// Writes the open cellar to the file (blank: the open cellar's ".clr" name).
// True when the file was written whole; a failure is reported to the user with
// the file name, the previous file stays in place and the cellar stays marked
// as changed.
bool IOCellarSaveCellarFile(const std::string &fileName, const std::string &kind, bool withLog,
                            const std::string &logFileName, bool winesOnly);
// Writes an empty cellar file and a new transaction log for it.
bool IOCellarCreateEmptyCellar(const std::string &fileName);
// Opens the cellar file into the store (run by IOCellarEnsureOpen); answers
// the cellar's passwords as a CSV text (read-only password, access password).
std::string IOCellarOpenTheCellar(const std::string &fileName, bool rebuild);
// Scans the wine lines for blank wines and reports them.
void IOCellarCorruptionCheck(bool progress);
// The "Racks" section of a cellar file that need not be open, as one CSV text.
std::string IOCellarReadRacksSection(const std::string &fileName);
// Rebuilds line 0 of the wine lines (of the clipboard lines in clipboard mode).
void IOCellarSetHeaderLine();
// The column header: the captions of the 51 columns with every "2005" removed.
std::string IOCellarColumnHeader();

// The password pair (read-only, access) of a header line, unscrambled, when
// its field 0 is the magic word in any letter case; else blank.
std::string IOCellarHeaderPassword(std::string_view headerLine);
// The scramble of a wine line of a cellar with an access password, and its
// inverse; a line not in the scrambled form comes back unchanged.
std::string IOCellarScrambleLine(int recordNumber, std::string_view line,
                                 std::string_view password);
std::string IOCellarUnscrambleLine(int recordNumber, std::string_view line,
                                   std::string_view password);
