#pragma once
// The configuration file "Tapvel.ini" and the settings in Ini(). One two-way
// pass, IniReadWriteIniFile, walks every setting in one fixed order (the table of
// settings_table.cpp): a read pass loads each setting from the file and applies
// its load rule, a write pass stores each setting whose trimmed value changed.
// Dialogs and commands change only the variables; nothing else touches the file.

#include <functional>
#include <string>
#include <string_view>

#include "core/text/ini_globals.h"
#include "core/text/ini_passwords.h"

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

// The update check's rule of whether a check is due, which every pass over the
// settings runs once the settings are read (it may clear the check's quiet
// flag). Installed by the program's hooks; without one nothing runs.
void IniSetUpdateDueCheck(std::function<void()> check);
