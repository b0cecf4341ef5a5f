#pragma once
// The configuration file "Tapvel.ini" and the settings in Ini(). One two-way
// pass, IniReadWriteIniFile, walks every setting in one fixed order (the table of
// settings_table.cpp): a read pass loads each setting from the file and applies
// its load rule, a write pass stores each setting whose trimmed value changed.
// Dialogs and commands change only the variables; nothing else touches the file.

#include <functional>
#include <string>
#include <string_view>

// The build number of this program, written to "Build".
inline constexpr const char *kIniProgramBuild = "202611260";
// The product name, written to "Name".
inline constexpr const char *kIniProductName = "Vintrova";
// The read tag start-up passes.
inline constexpr const char *kIniReadTag = "Software\\Tapveled Software\\Vintrova";

// One pass over all settings. Read mode when readTag is not blank (the file is
// Ini().sIniFile); write mode when it is blank (the file is writePath). The caller
// name only goes into the run log. Needs Ini().IniInstallOK for any file access.
void IniReadWriteIniFile(const std::string &readTag, const std::string &writePath,
                         const std::string &callerName);
// One setting, both ways, in the mode of the running pass; outside a pass it
// answers current trimmed. A current value of "DELETE" removes the key on writing.
std::string IniReadWriteValue(std::string_view section, std::string_view key,
                              const std::string &current);
// The same for an integer (0 is stored blank); fallback when the result is no number.
int IniReadWriteInt(std::string_view section, std::string_view key, int current, int fallback);

// Resets every setting before the file is read.
void IniInitRegVariables();
// The factory values of the first run.
void IniFactoryDefaults();
// Clears the open cellar, page, limits, print options, country and value settings.
void SettingsResetGlobals();

// Colours: keeps the alternate row colour apart from the guide row colour, and the
// rack colours apart from each other, so that no two of them look the same.
void IniDistinctColors();
int IniMaskColor24(int color);
// 0x7F0000 on a 256-colour screen, else 0x010101.
int IniColorStep();
// Whether the screen runs in 256 colours; tested once at start-up.
bool IniIs256ColourScreen();
void IniSetIs256ColourScreen(bool is256);

// Default groups.
void IniDefaultValueFactors();
void IniDefaultUserFields();
void IniDefaultCustomPage();
void IniDefaultPrinterMargins();
void IniDefaultPrinter();
void IniDefaultBackup();
void IniResetDisplayDefaults();
// The take-out and add sounds from the system's media folder.
void IniDefaultSounds();
inline constexpr int kMediaSpecialFolder = 25;
void DefaultOptionalFields();
void IniDefaultIfEmpty(std::string &variable, std::string_view fallback);
int IniDefaultIfZero(int value, int fallback);
double IniDefaultIfZero(double value, double fallback);

// The reversible password form, kept for the cellar file's password field and
// the web account password, which the server protocol needs in clear.
std::string IniJoinNameValue(const std::string &name, const std::string &value);
std::string IniScramblePassword(const std::string &name, const std::string &value);
std::string IniUnscramblePassword(const std::string &stored);

// Passwords the program only checks here (the read-only "Password" and the
// "Record Deletion Password") are kept as salted PBKDF2 hashes of the upper-cased
// text, so the configuration file never holds them in a readable form.
// The hash form of clear; blank for blank.
std::string IniHashLocalPassword(std::string_view clear);
// Sets a local password setting from the clear text the user typed.
void IniSetLocalPassword(std::string &setting, std::string_view clear);
// True when entry matches the setting, ignoring letter case; a blank setting
// matches only a blank entry.
bool IniLocalPasswordMatches(std::string_view setting, std::string_view entry);
bool IniIsLocalPasswordHash(std::string_view text);
// A key derived from clear as the hash of setting was, under its salt extended
// by purpose, so that the setting alone never gives the key away; blank when the
// setting is no hash. Matching clear is the caller's check.
std::string IniDeriveLocalPasswordKey(std::string_view setting, std::string_view clear,
                                      std::string_view purpose);

// What the window geometry steps take from the main window. The main window
// installs a source; without one (or when it answers false) the defaults apply.
struct TIniWindowGeometry {
  bool Maximized = false;
  bool Minimized = false;
  int Top = 0;
  int Left = 0;
  int Width = 0;
  int Height = 0;
  int CellarSplitterTop = 0;
  int AddWineSplitterTop = 0;
};
void IniSetWindowGeometrySource(std::function<bool(TIniWindowGeometry &)> source);
