#pragma once
// The table of every setting of "Tapvel.ini", in the order the two-way pass
// walks it: the key, its section, the variable, its reset value and the rules
// that run around its step. IniReadWriteIniFile (ini_config.cpp) walks it for
// reading and writing alike; IniInitRegVariables walks it for the reset values.

#include <string>
#include <vector>

#include "core/text/ini_globals.h"

inline constexpr const char *kIniSectionProgram = "Program";
inline constexpr const char *kIniSectionCellar = "Cellar";
inline constexpr const char *kIniSectionReference = "Reference";

enum class TSettingKind {
  Text,           // IniReadWriteValue on a text variable
  Integer,        // IniReadWriteInt, fallback 0
  Colour,         // IniReadWriteInt with the row's fallback
  Number,         // two decimals in the locale's form, read tolerantly
  List,           // one delimited line
  Secret,         // in the desktop's secret store (ini_config.cpp)
  LocalPassword,  // a salted hash, see IniHashLocalPassword
  PrintOptions,   // 32 letters "Y"/"N" over entries 0..31
  Obsolete,       // "DELETE": the key is removed from the file
  Custom,         // the row's Step does the work
  StartGroupB,    // the rows before it need a file object
};

struct TSettingRow;
using TSettingHook = void (*)(const TSettingRow &row);

struct TSettingRow {
  TSettingKind Kind = TSettingKind::Custom;
  const char *Section = "";
  const char *Key = "";
  std::string TIniGlobals::*Text = nullptr;
  int TIniGlobals::*Integer = nullptr;
  double &(*Number)(TIniGlobals &) = nullptr;
  // A Number that is a rate's fraction (rate / 100): the third decimal of a
  // rate's one is kept, and either decimal point is read.
  bool RateFraction = false;
  TStringList TIniGlobals::*List = nullptr;
  TPrintOptions TIniGlobals::*Options = nullptr;
  // The value IniInitRegVariables gives the variable; without one it is kept.
  bool HasReset = false;
  const char *ResetText = "";
  double ResetValue = 0.0;
  int Fallback = 0;
  TSettingHook Before = nullptr;
  TSettingHook Step = nullptr;  // Custom rows
  TSettingHook After = nullptr;
};

const std::vector<TSettingRow> &IniSettingsTable();

// State of the running pass, for the rules of the table.
bool IniPassIsWrite();
// Runs one row's own step (without its Before and After hooks).
void IniRunSettingStep(const TSettingRow &row);
