#pragma once
// The data folders: where every file of the system lives, laid out at start-up
// for a standard installation (everything under Documents/Tapvel) or a custom one
// (a "Config" folder beside the program), and the first-run installation that
// unpacks the shipped data packages "Help", "Images", "Ref" and "Templates".
// The folder variables live in Ini() and each ends in "/" once set up.
//
// The package folder (Ini().ZIP_DIR) is the folder "packages" beside the program
// file, or "../share/vintrova/packages" beside it in an installed layout; the
// build writes Help.zip, Images.zip, Ref.zip and Templates.zip into
// <build>/app/packages, beside the program it builds.

#include <functional>
#include <string>

// The four shipped packages, in installation order.
inline constexpr int kDataPackageCount = 4;

// The program file's path and folder; a blank path takes the running program's.
// Sets Ini().RUN_DIR. Runs before the folders are laid out.
void UtilSetProgramPaths(const std::string &exePath = {});
// The program's folder, ending in "/".
std::string UtilExeFolder();
// The program file's full path.
std::string UtilExeName();

// Custom installation: a "Config" folder stands beside the program.
bool UtilIsCustomFolderInstall();
// Documents + "/" + "Tapvel" (no trailing "/").
std::string UtilUserFolder();
// The configuration folder the layout gives (without a trailing "/"), worked
// out without creating a folder: beside the program in a custom installation,
// else in the user folder. One running copy is allowed per such folder.
std::string UtilConfigFolder();
// Where the packages are unpacked: Ini().CONFIG_DIR.
std::string UtilInstallFolder();

// Paths read from files made on Windows may use "\": turns every "\" into "/".
void UtilSlashToBackslash(std::string &path);

// The whole layout, creation, logging, migration and first-run installation.
void UtilSetupFoldersEntry();
void UtilSetupFolders();

// Moves the data of the older layout ($APPDATA/Tapvel) into the current one.
void UtilMigrateOldDataFolder();
// Moves every entry of from into to; an entry whose name is taken gets a
// "name (2).ext" style name. True when everything moved.
bool UtilMoveFolderContents(const std::string &from, const std::string &to);

// Installs the four packages; sets Ini().IniInstallOK.
void UtilFirstRunInstall();
// Unpacks package name into UtilInstallFolder() + name when its zip's time stamp
// differs from the one stored in name + "Date.txt" or its check file is missing.
bool UtilInstallZipPackage(const std::string &name, const std::string &checkFile, int step,
                           int stepCount);
// Unpacks zipFile into targetFolder (created when missing). A non-blank filter
// takes only the entries whose file name matches the wildcard pattern. False with
// a reason in error when the archive cannot be read or an entry cannot be written.
bool UtilUnzip(const std::string &zipFile, const std::string &targetFolder,
               const std::string &filter = {}, std::string *error = nullptr);

// Deletes the four package zips of the package folder when the "Zipped Database"
// value loaded from the configuration file (Ini().inisZippedDatabase) differs
// from the current package download address (Ini().sIniDownloadFolderUrl).
// Nothing else is ever deleted.
void UtilDeleteOldZipPackages();

// The folder report of the About box, lines ending in CR LF.
std::string UtilFolderReport();

// The start-up window shows the installation's progress through this hook
// (step 0 of 0: the installation text). An empty function removes it.
void UtilSetInstallProgressHook(std::function<void(int step, int stepCount)> hook);
