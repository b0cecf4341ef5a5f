#pragma once
// The start-up and shut-down of the configuration unit: the single-instance
// check, the preparation that runs before the main window exists (folders,
// run-log banner, settings read, guide load), the first-run work the main
// window's background step calls, and the orderly end that writes the
// configuration file and frees the unit's objects.

#include <functional>
#include <string>
#include <string_view>

#include "core/model/packed_record.h"
#include "core/text/system_utils.h"

class TStringList;

// The name of the lock that keeps a second copy of the program from running.
inline constexpr const char *kIniInstanceLockName = "Tapveled_Cellar";
// What a second copy says before it ends.
inline constexpr const char *kIniAlreadyRunningSuffix = " is already running.";

// Installs every hook the storage and model units need at program start.
// Safe to call more than once.
void InstallProgramHooks();
// The maker's web site, which the program's own links open.
std::string IniWebHostAddress();

// True when no other copy runs with this configuration folder; the lock is
// kept for the whole run. On false, holder says where the other copy runs.
bool IniCheckSingleInstance(TInstanceHolder *holder = nullptr);
// The text a second copy shows: the product name + " is already running.",
// then where the other copy runs (host and process) and the folder they share.
std::string IniAlreadyRunningMessage(const TInstanceHolder &holder = {});

// The configuration unit's initialisation: runs once per run (later calls do
// nothing until IniResetStartup). The single-instance check is the caller's
// (main()), so that a second copy ends before anything is prepared.
void IniStartup();
// The body of the start-up preparation.
void IniInitialiseVariables();
// Back to the state before IniStartup (tests).
void IniResetStartup();

// Copies the blank filter record into filter.
void IniBlankFilter(TWineFilter &filter);
// The blank wine record used as a template.
const TCellar &IniBlankWineRecord();

// The maker's contact texts.
void IniSetMakerDetails();
struct TIniMakerDetails {
  std::string CompanyName;
  std::string WebDomain;
  std::string HelpDeskEmail;
  std::string OrderPage;
  std::string Extra1;
  std::string Extra2;
};
const TIniMakerDetails &IniMakerDetails();

// Addresses set at start-up (before the address normaliser of the online unit).
struct TIniAddresses {
  std::string LatestStandard;
  std::string LatestCustomFolder;
  std::string LatestMac;
  std::string LatestTest;
  std::string LatestBetaWindows;
  std::string LatestBetaMac;
  std::string LatestPatch;
  std::string ServerCommands;
};
const TIniAddresses &IniAddresses();

// The six placeholder pictures of the label-image panel.
struct TIniPlaceholderPictures {
  std::string Wait;
  std::string Blank;
  std::string Upload;
  std::string Tapveled200;
  std::string Tapveled;
  std::string VTapveled;
};
const TIniPlaceholderPictures &IniPlaceholderPictures();

// The rack-cell glyphs: "=" and "n" in the symbol font when it is installed,
// else "o" and "O".
struct TRackCellGlyphs {
  bool SymbolFont = false;
  char Empty = 'o';
  char Full = 'O';
};
const TRackCellGlyphs &RackCellGlyphs();

// The first-run work: the sample cellar
// and the forced settings write, when "Create Sample Cellar" is "Y".
void Ini1stRunAfterInstall();

// A unit that runs a worker thread registers how to stop it and wait for it;
// IniFinalization stops and joins every registered worker before it frees the
// shared lists and guide objects the workers read. stopAndJoin must return
// only once the thread has ended.
void IniRegisterWorker(const std::string &name, std::function<void()> stopAndJoin);
// For a worker that ended on its own.
void IniUnregisterWorker(const std::string &name);

// Writes the configuration file, then IniFinalization.
void IniClose();
// Stops the workers, frees the unit's lists and guide objects and ends the run
// log. Runs once.
void IniFinalization();
// Clears one shared list, logging "IniClose " + name.
void IniCloseList(TStringList &list, std::string_view name);
