/*
 * Decides where the program keeps its data, creates those folders and fills the settings folder
 * from zipped packages. UtilSetupFolders leads: it finds the program's folder, picks the layout
 * beside the program or the one under the user's documents, and stores each path in the shared
 * Ini() settings. It then takes over data of an older layout and installs the packages. Those
 * later steps append names straight to the stored paths, so they rely on the closing slash that
 * the setup adds.
 */
#include "core/settings/data_folders.h"
#include "core/text/text_routines.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <cstdlib>

#include "core/settings/ini_config.h"
#include "core/storage/cellar_side_files.h"
#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/run_log.h"
#include "core/text/system_utils.h"
#include "platform/ansi_text.h"
#include "platform/atomic_file.h"
#include "platform/zip_archive.h"

namespace {

const char kSeparator[] = "/";

// The name serves three times: as the zip file, as the folder it unpacks into and as the start of
// the date file's name. The check file is a path inside that folder; when it is missing the
// package is unpacked again.
struct TDataPackage {
  const char *name;
  const char *checkFile;
};

const TDataPackage kDataPackages[kDataPackageCount] = {
    {"Help", "Getting Started/Whats New.htm"},
    {"Images", "AboutTapvel.png"},
    {"Ref", "Country.txt"},
    {"Templates", "Sample Wine Template.html"},
};

struct TProgramPaths {
  std::string exeName;
  std::string exeFolder;  // ends in "/"
};

// Made on first use, so it is ready whatever the order in which other static objects are set up.
// Empty texts mean that the paths have not been found yet.
TProgramPaths &programPaths() {
  static TProgramPaths paths;
  return paths;
}

// Empty until a hook is set. Callers test it first, because calling an empty std::function throws.
std::function<void(int, int)> &progressHook() {
  static std::function<void(int, int)> hook;
  return hook;
}

// Folder variables hold paths in the file system's own encoding (as the
// documents folder comes from the system), so no character of a user's folder
// name is lost on the way to the file system.
QString qPath(const std::string &path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}
std::string fromQPath(const QString &path) { return QFile::encodeName(path).toStdString(); }
const std::string &localPath(const std::string &path) { return path; }
bool fileExists(const std::string &path) { return QFileInfo(qPath(path)).isFile(); }
bool folderExists(const std::string &path) { return QFileInfo(qPath(path)).isDir(); }

// The size test leaves the root "/" as it is.
std::string withoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// Exactly one trailing "/"; a blank value stays blank.
std::string withTrailingSlash(const std::string &path) {
  // A slash added to a blank value would turn an unset folder into the root of the file system.
  if (path.empty()) return path;
  std::string result = withoutTrailingSlash(path);
  if (result != kSeparator) result += kSeparator;
  return result;
}

// Exactly one slash joins the two, whether or not left ends in one. Left must not be blank: "" and
// "Ref" would give "/Ref".
std::string joinPath(const std::string &left, const std::string &right) {
  return withoutTrailingSlash(left) + kSeparator + right;
}

// The folder that holds the shipped packages: "packages" beside the program, or
// the shared data folder of an installed layout.
std::string packageFolder(const std::string &runDir) {
  const std::string besideProgram = joinPath(runDir, "packages");
  if (folderExists(besideProgram)) return besideProgram;
  const QString installed = QDir::cleanPath(qPath(joinPath(runDir, "../share/vintrova/packages")));
  if (QFileInfo(installed).isDir()) return fromQPath(installed);
  // With neither folder present the path beside the program is still answered. The install then
  // finds no zip file there and treats that as nothing to do.
  return besideProgram;
}

// The whole modification time stamp of a file, blank when it cannot be read.
// Kept in UTC so that a change of time zone or daylight saving does not make an
// unchanged package look new.
std::string fileTimeStamp(const std::string &path) {
  const QDateTime modified = QFileInfo(qPath(path)).lastModified();
  if (!modified.isValid()) return {};
  return fromQPath(modified.toUTC().toString(Qt::ISODateWithMs));
}

// A free name for an entry moved into a folder that already holds its name:
// "name (2).ext", "name (3).ext" ...
QString freeNameIn(const QDir &folder, const QString &name) {
  // "notes.txt" becomes "notes (2).txt" and "a.tar.gz" becomes "a.tar (2).gz". A name such as
  // ".profile" has no base before its dot, so it is taken whole and becomes ".profile (2)".
  if (!folder.exists(name)) return name;
  const QFileInfo info(name);
  const QString base = info.completeBaseName().isEmpty() ? name : info.completeBaseName();
  const QString suffix = info.completeBaseName().isEmpty() || info.suffix().isEmpty()
                             ? QString()
                             : QStringLiteral(".") + info.suffix();
  for (int n = 2;; ++n) {
    const QString candidate = QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(suffix);
    if (!folder.exists(candidate)) return candidate;
  }
}

// Copies a file or folder tree; used when a rename cannot cross file systems.
bool copyTree(const QString &from, const QString &to) {
  // The target name must be free, since QFile::copy does not overwrite. The first failure ends the
  // copy and leaves in place what was copied by then.
  const QFileInfo info(from);
  if (!info.isDir()) return QFile::copy(from, to);
  if (!QDir().mkpath(to)) return false;
  const QDir source(from);
  // Hidden and system entries are listed too; moveEntry removes the source after the copy, and
  // entries left out here would be lost with it.
  for (const QString &entry :
       source.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
    if (!copyTree(source.filePath(entry), QDir(to).filePath(entry))) return false;
  }
  return true;
}

// The source is removed only after a complete copy. A false result can therefore also mean that
// the copy is there but the source could not be removed.
bool moveEntry(const QString &from, const QString &to) {
  if (QFile::rename(from, to) || QDir().rename(from, to)) return true;
  if (!copyTree(from, to)) return false;
  return QFileInfo(from).isDir() ? QDir(from).removeRecursively() : QFile::remove(from);
}

// Moves every file of the unpacked tree into the target, replacing files of the
// same name (as unpacking over the folder would) and keeping the others.
bool mergeInto(const QString &staging, const QString &target) {
  QDirIterator it(staging, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  const QDir stagingDir(staging);
  while (it.hasNext()) {
    const QString source = it.next();
    // The path below the staging folder is kept, so "staging/a/b.txt" goes to "target/a/b.txt".
    const QString destination = QDir(target).filePath(stagingDir.relativeFilePath(source));
    if (!QDir().mkpath(QFileInfo(destination).absolutePath())) return false;
    // A folder standing where a file should go ends the merge; it is not removed to make room.
    if (QFileInfo(destination).isDir()) return false;
    // QFile::rename does not replace an existing file, so the old one has to go first.
    QFile::remove(destination);
    if (!QFile::rename(source, destination)) return false;
  }
  // Folders that only hold folders in the archive are still created.
  QDirIterator folders(staging, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                       QDirIterator::Subdirectories);
  while (folders.hasNext()) {
    const QString source = folders.next();
    if (!QDir().mkpath(QDir(target).filePath(stagingDir.relativeFilePath(source)))) return false;
  }
  return true;
}

void logFolder(const char *label, const std::string &value) { LogLine(label + value); }

}  // namespace

// A given path is taken as it stands. For a blank one the path comes from Qt, which needs an
// application object for it, or else from the link the system keeps to the running program.
// RUN_DIR is set along with the stored paths.
void UtilSetProgramPaths(const std::string &exePath) {
  std::string path = exePath;
  if (path.empty()) {
    if (QCoreApplication::instance()) {
      path = fromQPath(QCoreApplication::applicationFilePath());
    } else {
      path = fromQPath(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath());
    }
  }
  TProgramPaths &paths = programPaths();
  paths.exeName = path;
  const size_t slash = path.rfind('/');
  // The slash is kept as part of the folder: "/opt/app/run" gives "/opt/app/". A bare file name
  // gives the current folder.
  paths.exeFolder = slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
  Ini().RUN_DIR = paths.exeFolder;
}

// The paths are looked up on the first request, unless UtilSetProgramPaths was called before with
// a path of its own.
std::string UtilExeFolder() {
  if (programPaths().exeFolder.empty()) UtilSetProgramPaths();
  return programPaths().exeFolder;
}

std::string UtilExeName() {
  if (programPaths().exeName.empty()) UtilSetProgramPaths();
  return programPaths().exeName;
}

// The Windows test on "PROGRAM FILES" has no meaning here: a program that keeps
// its data beside itself says so with a "Config" folder of its own.
bool UtilIsCustomFolderInstall() { return folderExists(joinPath(UtilExeFolder(), "Config")); }

// No closing slash here, unlike most stored folder variables.
std::string UtilUserFolder() { return UtilDocumentsFolder() + kSeparator + "Tapvel"; }

std::string UtilConfigFolder() {
  return joinPath(UtilIsCustomFolderInstall() ? UtilExeFolder() : UtilUserFolder(), "Config");
}

// The closing slash that callers count on is there once UtilSetupFolders has run.
std::string UtilInstallFolder() { return Ini().CONFIG_DIR; }

// Changes backslashes into forward slashes, in place: "Ref\Country.txt" becomes "Ref/Country.txt".
// A backslash that is really part of a file name is changed as well.
void UtilSlashToBackslash(std::string &path) {
  for (char &c : path) {
    if (c == '\\') c = '/';
  }
}

// Replaces the hook set before; an empty one turns the progress reports off.
void UtilSetInstallProgressHook(std::function<void(int, int)> hook) {
  progressHook() = std::move(hook);
}

void UtilSetupFoldersEntry() { UtilSetupFolders(); }

// The order counts: the user folder and the layout come first, the paths built from them next,
// then the folders are made, and only after that do the closing slashes, the migration and the
// install follow.
void UtilSetupFolders() {
  TIniGlobals &ini = Ini();
  ini.IniIsCustomFolders = true;
  ini.RUN_DIR = UtilExeFolder();
  const std::string runDir = ini.RUN_DIR;

  ini.sUserDir = UtilUserFolder();
  // Backups stay under the user's documents in both layouts.
  ini.BACKUP_DIR = joinPath(ini.sUserDir, "Backups");
  UtilForceFolder(ini.sUserDir);
  UtilForceFolder(ini.BACKUP_DIR);
  ini.BACKUP_DIR = withTrailingSlash(ini.BACKUP_DIR);

  ini.CONFIG_DIR = UtilConfigFolder();
  if (UtilIsCustomFolderInstall()) {
    // A cellar folder that is already set is kept; only a blank one gets the default of the
    // layout.
    if (ini.sIniCellarFolder.empty()) ini.sIniCellarFolder = joinPath(runDir, "Cellars");
    ini.HELP_DIR = joinPath(runDir, "Help");
    ini.IMG_DIR = joinPath(runDir, "Images");
    ini.LOG_DIR = joinPath(runDir, "Log");
    ini.REF_DIR = joinPath(runDir, "Ref");
    ini.TEMPLATE_DIR = joinPath(ini.CONFIG_DIR, "Templates");
    ini.TEMP_DIR = joinPath(runDir, "Temp");
  } else {
    if (ini.sIniCellarFolder.empty()) ini.sIniCellarFolder = joinPath(ini.sUserDir, "Cellars");
    ini.IMG_DIR = joinPath(ini.CONFIG_DIR, "Images");
    ini.REF_DIR = joinPath(ini.CONFIG_DIR, "Ref");
    ini.TEMPLATE_DIR = joinPath(ini.CONFIG_DIR, "Templates");
    ini.HELP_DIR = joinPath(ini.CONFIG_DIR, "Help");
    ini.LOG_DIR = joinPath(ini.sUserDir, "Log");
    ini.TEMP_DIR = joinPath(ini.sUserDir, "Temp");
    ini.IniIsCustomFolders = false;
  }
  // The packages live in a folder of their own beside the program.
  ini.ZIP_DIR = packageFolder(runDir);

  // The user's own wine pictures are kept apart from IMG_DIR, also in the layout beside the
  // program.
  ini.WINE_IMAGE_DIR = joinPath(ini.sUserDir, "Images");
  ini.sIniCountryListFile = joinPath(ini.REF_DIR, "Country.txt");
  // Derived from the cellar folder, so it must come after that folder has been settled.
  ini.WINERY_DIR = joinPath(ini.sIniCellarFolder, "Wineries");

  // The help, image and reference folders are not made here. In the standard layout they appear
  // when their packages are unpacked into the settings folder.
  for (const std::string *folder :
       {&ini.sUserDir, &ini.CONFIG_DIR, &ini.sIniCellarFolder, &ini.LOG_DIR, &ini.TEMP_DIR,
        &ini.WINERY_DIR, &ini.TEMPLATE_DIR, &ini.WINE_IMAGE_DIR}) {
    UtilForceFolder(*folder);
  }

  // The user folder is not in this list and stays without a closing slash, so code that needs one
  // adds it.
  for (std::string *folder : {&ini.CONFIG_DIR, &ini.sIniCellarFolder, &ini.HELP_DIR, &ini.IMG_DIR,
                              &ini.LOG_DIR, &ini.REF_DIR, &ini.ZIP_DIR, &ini.TEMP_DIR,
                              &ini.TEMPLATE_DIR, &ini.WINERY_DIR, &ini.WINE_IMAGE_DIR}) {
    *folder = withTrailingSlash(*folder);
  }

  LogLine(ini.IniIsCustomFolders ? "---- Custom Folders ----" : "---- Standard Folders ----");
  logFolder("sUserDir          = ", ini.sUserDir);
  logFolder("IOCellarFolder    = ", ini.sIniCellarFolder);
  logFolder("_CONFIG_DIR       = ", ini.CONFIG_DIR);
  logFolder("_HELP_DIR         = ", ini.HELP_DIR);
  logFolder("_IMG_DIR          = ", ini.IMG_DIR);
  logFolder("_LOG_DIR          = ", ini.LOG_DIR);
  logFolder("_REF_DIR          = ", ini.REF_DIR);
  logFolder("_RUN_DIR          = ", ini.RUN_DIR);
  logFolder("_TEMP_DIR         = ", ini.TEMP_DIR);
  logFolder("_WINERY_DIR       = ", ini.WINERY_DIR);
  logFolder("_TEMPLATE_DIR     = ", ini.TEMPLATE_DIR);
  logFolder("_WINE_IMAGE_DIR   = ", ini.WINE_IMAGE_DIR);

  // The migration goes first. If the packages were unpacked before it, older templates would meet
  // shipped files of the same name and be moved in as "name (2)".
  UtilMigrateOldDataFolder();
  UtilFirstRunInstall();
}

// Runs to its end only while the new settings file is missing and an old one exists. Writing the
// new file is the last step and so marks the work as done; if that write fails, the next start
// tries again.
void UtilMigrateOldDataFolder() {
  TIniGlobals &ini = Ini();
  const bool custom = UtilIsCustomFolderInstall();
  // The older layout kept its data in the roaming application-data folder; a
  // system without that variable never had it.
  std::string oldFolder;
  if (custom) {
    // Serves only the log lines below, since the custom layout returns before anything is moved.
    oldFolder = ini.RUN_DIR;
  } else if (const char *appData = std::getenv("APPDATA"); appData && *appData) {
    oldFolder = withTrailingSlash(joinPath(std::string(appData), "Tapvel"));
  }
  LogLine("sOldDataFolder   = " + oldFolder);

  const std::string newIni = ini.CONFIG_DIR + "Tapvel.ini";
  std::string oldIni;
  if (!oldFolder.empty()) {
    oldIni = joinPath(oldFolder, "Config/Tapvel.ini");
    // The settings file may also lie in "ref", which is tried when "Config" has none.
    if (!fileExists(oldIni)) oldIni = joinPath(oldFolder, "ref/Tapvel.ini");
  }
  LogLine("sIniFilename      = " + newIni);
  LogLine("sOldIniFilename   = " + oldIni);
  if (custom || oldFolder.empty() || fileExists(newIni) || !fileExists(oldIni)) return;

  // The results are not looked at: an old folder that does not exist answers false and is simply
  // passed over.
  UtilMoveFolderContents(joinPath(oldFolder, "Cellars"), ini.sIniCellarFolder);
  UtilMoveFolderContents(joinPath(oldFolder, "Log"), ini.LOG_DIR);
  UtilMoveFolderContents(joinPath(oldFolder, "Templates"), ini.TEMPLATE_DIR);
  UtilMoveFolderContents(joinPath(oldFolder, "Temp"), ini.TEMP_DIR);

  std::string text;
  if (!ReadWholeFile(localPath(oldIni), text)) return;
  // The old folder ends in a slash, so its replacement must end in one too, or the next part of
  // each path would run into the folder name.
  const std::string replacement = ini.sUserDir + kSeparator;
  std::string result;
  size_t from = 0;
  // Copies the text up to each match, puts in the new folder and goes on behind the match. The
  // search stays in the old text, so a new path that contains the old one is not replaced again.
  for (size_t at = AnsiFindText(text, oldFolder); at != std::string::npos;
       at = AnsiFindText(text, oldFolder, from)) {
    result.append(text, from, at - from);
    result += replacement;
    from = at + oldFolder.size();
  }
  result.append(text, from, std::string::npos);
  std::string error;
  if (!AtomicWriteFile(localPath(newIni), result, &error)) {
    LogLine("UtilMigrateOldDataFolder: cannot write " + newIni + " " + error);
  }
}

// Entries already in the target keep their names and an incoming one of the same name gets a
// number. An empty source counts as success, a missing one as failure.
bool UtilMoveFolderContents(const std::string &from, const std::string &to) {
  const QDir source(qPath(withoutTrailingSlash(from)));
  if (!source.exists()) return false;
  const QString targetPath = qPath(withoutTrailingSlash(to));
  if (!QDir().mkpath(targetPath)) return false;
  const QDir target(targetPath);
  bool ok = true;
  for (const QString &entry :
       source.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
    const QString destination = target.filePath(freeNameIn(target, entry));
    // One entry that cannot be moved is logged and the others still go.
    if (!moveEntry(source.filePath(entry), destination)) {
      LogLine("UtilMoveFolderContents: cannot move " + fromQPath(source.filePath(entry)));
      ok = false;
    }
  }
  return ok;
}

void UtilFirstRunInstall() {
  TIniGlobals &ini = Ini();
  // Step 0 of 0 tells the hook that a first install is starting, before any package is looked at.
  if (!fileExists(ini.CONFIG_DIR + "Ref/Country.txt") && progressHook()) progressHook()(0, 0);
  bool ok = true;
  // Stops at the first package that fails. Steps are counted from 1 for the hook.
  for (int i = 0; i < kDataPackageCount && ok; ++i) {
    ok = UtilInstallZipPackage(kDataPackages[i].name, kDataPackages[i].checkFile, i + 1,
                               kDataPackageCount);
  }
  ini.IniInstallOK = ok;
  if (!ok) {
    LogLineFlush("Unable to install the latest database.");
    ConfirmMessage(
        "Unable to install the latest database.\r\n\r\n"
        "Please connect to the internet and restart Vintrova\r\n\r\n"
        "If that still fails, rename or delete your \"Documents/Tapvel/Config\" folder.\r\n");
  }
}

// Unpacks a package when its zip file's time stamp differs from the one noted at the last install,
// or when its check file is gone. For "Ref" the note is "RefDate.txt", which lies beside the "Ref"
// folder in the settings folder and not inside it.
bool UtilInstallZipPackage(const std::string &name, const std::string &checkFile, int step,
                           int stepCount) {
  TIniGlobals &ini = Ini();
  std::string zipFile = ini.ZIP_DIR + name + ".zip";
  const std::string tempZipFile = ini.TEMP_DIR + name + ".zip";
  const std::string dateFile = UtilInstallFolder() + name + "Date.txt";
  std::string lastDate;
  if (std::string text; fileExists(dateFile) && ReadWholeFile(localPath(dateFile), text)) {
    lastDate = trimmed(text);
  }
  const std::string zipUrl = ini.sIniDownloadFolderUrl + name + ".zip";
  LogLine("sZipFilename=" + zipFile);
  LogLine("sTempFolderZipFilename=" + tempZipFile);
  LogLine("sLastZipFilename=" + dateFile);
  LogLine("sLastZipFileDate=" + lastDate);
  LogLine("sZipUrl=" + zipUrl);

  // A copy in the "Startup" folder stands in when the zip file itself is not there.
  if (!fileExists(zipFile)) {
    zipFile = ini.ZIP_DIR + "Startup" + kSeparator + name + ".zip";
    LogLine("STARTUP sZipFilename=" + zipFile);
  }
  // With the noted date cleared the comparison below cannot match, so a folder that lost its files
  // is filled again from an unchanged zip file.
  if (!fileExists(UtilInstallFolder() + name + kSeparator + checkFile)) lastDate.clear();
  if (!fileExists(zipFile)) {
    LogLine("sZipFilename " + zipFile + " does not exist");
    // No zip file means nothing to install, not a failure, so the remaining packages get their
    // turn.
    return true;
  }

  // The whole time stamp is compared: a package rebuilt on the same day must
  // still count as new.
  std::string zipDate = fileTimeStamp(zipFile);
  LogLine(name + "sZipFileDate=" + zipDate);
  // A fixed text stands in for an unreadable stamp. It is noted like a date, so the package is
  // unpacked once and not at each start.
  if (zipDate.empty()) zipDate = zipUrl + " - Cannot Read Date";
  LogLine(name + "sLastZipFileDate=" + lastDate);
  if (zipDate == lastDate) return true;

  if (progressHook()) progressHook()(step, stepCount);
  std::string error;
  bool ok = UtilUnzip(zipFile, UtilInstallFolder() + name, {}, &error);
  // The date is noted only after the files are in place. After a failed unpacking the old note
  // stands, and the next start tries again.
  if (ok && !AtomicWriteFile(localPath(dateFile), zipDate + "\r\n", &error)) ok = false;
  if (!ok) {
    LogLine("UtilInstallZipPackage: " + error);
    ConfirmMessage("Cannot unzip " + zipFile);
  }
  return ok;
}

// Unpacks into a staging folder beside the target first, so that a damaged
// archive leaves the installed files as they were.
bool UtilUnzip(const std::string &zipFile, const std::string &targetFolder,
               const std::string &filter, std::string *error) {
  const std::string target = withoutTrailingSlash(targetFolder);
  UtilForceFolder(target);
  // The target has lost its closing slash by now, so "Config/Ref" gets "Config/Ref.unpacking" next
  // to it; with the slash the staging folder would lie inside the target.
  const QString staging = qPath(target + ".unpacking");
  // Files left by an interrupted run would otherwise be merged in with the new ones.
  QDir(staging).removeRecursively();
  bool ok = ZipExtractAll(localPath(zipFile), fromQPath(staging), filter, error);
  if (ok && !mergeInto(staging, qPath(target))) {
    if (error) *error = "cannot move the unpacked files into " + target;
    ok = false;
  }
  QDir(staging).removeRecursively();
  return ok;
}

// Removes the zip files when the stored download address differs from the present one. Copies in
// the "Startup" folder stay, so the install can still fall back on them.
void UtilDeleteOldZipPackages() {
  const TIniGlobals &ini = Ini();
  // A blank stored address says nothing about the packages, so they stay.
  if (ini.inisZippedDatabase.empty() || ini.inisZippedDatabase == ini.sIniDownloadFolderUrl) {
    return;
  }
  for (const TDataPackage &package : kDataPackages) {
    const std::string zipFile = ini.ZIP_DIR + package.name + ".zip";
    if (fileExists(zipFile) && QFile::remove(qPath(zipFile))) LogLine("Deleted " + zipFile);
  }
}

// Shows the folder variables as they stand, so it is complete only after UtilSetupFolders. The
// backup line follows the user's backup setting and not BACKUP_DIR.
std::string UtilFolderReport() {
  const TIniGlobals &ini = Ini();
  const std::string crlf = "\r\n";
  // The folder of the backup setting, else of the open cellar, else the cellar folder.
  const std::string backupFolder = IOCellarFolder(ini.sIniBackupDirectory);
  std::string text;
  text += std::string("Build ") + kIniProgramBuild + crlf + crlf;
  text += (ini.IniIsCustomFolders ? "---- Custom Folder Installation ---- "
                                  : "---- Standard Folder  Installation ----") +
          crlf + crlf;
  text += "USER Folder   = " + UtilUserFolder() + crlf;
  text += "BACKUP Folder = " + backupFolder + crlf;
  text += "CELLAR Folder = " + ini.sIniCellarFolder + crlf;
  text += "CONFIG Folder = " + ini.CONFIG_DIR + crlf;
  text += "HELP Folder   = " + ini.HELP_DIR + crlf;
  text += "IMG Folder    = " + ini.IMG_DIR + crlf;
  text += "LOG Folder    = " + ini.LOG_DIR + crlf;
  text += "REF Folder    = " + ini.REF_DIR + crlf;
  text += "RUN Folder    = " + ini.RUN_DIR + crlf;
  text += "TEMP Folder   = " + ini.TEMP_DIR + crlf;
  text += "WINERY Folder = " + ini.WINERY_DIR + crlf;
  text += "TEMPLATE Folder = " + ini.TEMPLATE_DIR + crlf;
  text += "WINE_IMAGE Folder = " + ini.WINE_IMAGE_DIR + crlf;
  return text;
}
