/*
 * Checks how start-up settles the data folders and unpacks the zipped data packages into them. A
 * test lays out zips, edited files or an old folder tree under Home(), runs the setup, and then
 * compares the Ini() globals, the files on disk, the messages recorded by answerer and the run
 * log. The program path has to be set before the setup runs, because the packages are looked for
 * beside the program; the fixture does that. Several tests run the setup more than once in the
 * same home, since what counts there is how a later start treats what an earlier one left.
 */
#include "core/settings/data_folders.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdlib>
#include <map>
#include <string>

#include "core/text/message_test_fixture.h"
#include "platform/zip_archive.h"

namespace {

// Paths are held as UTF-8 std::string, while Qt's file classes take QString.
QString q(const std::string &path) { return QString::fromStdString(path); }

// A file that cannot be opened gives "<missing>", so a failed comparison shows that the file was
// absent and not merely different.
std::string readFile(const std::string &path) {
  QFile file(q(path));
  if (!file.open(QIODevice::ReadOnly)) return "<missing>";
  return file.readAll().toStdString();
}

// Parent folders are made first because QFile does not create them. The file is opened without the
// Text flag, so "\r\n" reaches the disk byte for byte. A failed ASSERT leaves this helper but does
// not stop the test that called it.
void writeFile(const std::string &path, const std::string &text) {
  QDir().mkpath(QFileInfo(q(path)).absolutePath());
  QFile file(q(path));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(text.data(), static_cast<qint64>(text.size()));
}

// True for folders as well as files; the tests use it for both.
bool exists(const std::string &path) { return QFileInfo::exists(q(path)); }

void setModified(const std::string &path, const QDateTime &when) {
  QFile file(q(path));
  // ReadWrite keeps the contents, whereas WriteOnly alone would empty the zip before its time is
  // set.
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
}

// The check file of each package and the text the test packs into it.
const std::map<std::string, std::string> kCheckFiles = {
    {"Help", "Getting Started/Whats New.htm"},
    {"Images", "AboutTapvel.png"},
    {"Ref", "Country.txt"},
    {"Templates", "Sample Wine Template.html"},
};

// A home with a program folder: <home>/prog/vintrova and its packages beside it.
class DataFoldersTest : public MessageTest {
 protected:
  // The base fixture goes first, as Home() is used right after it. APPDATA is cleared so that a
  // value from the machine running the tests cannot point the setup at an old folder tree; the
  // test of the old layout sets it for itself.
  void SetUp() override {
    MessageTest::SetUp();
    StartupDone();
    ::unsetenv("APPDATA");
    m_program = Home() + "prog/";
    // This makes prog/ as well. Nothing is put at prog/vintrova; the path alone is handed over.
    QDir().mkpath(q(m_program + "packages"));
    UtilSetProgramPaths(m_program + "vintrova");
  }
  // Runs in the reverse order of SetUp: program paths first, then the base fixture.
  void TearDown() override {
    UtilSetProgramPaths();
    MessageTest::TearDown();
  }

  // Ends in a slash so that names can be appended; sUserDir holds the same folder without one.
  std::string Docs() const { return Home() + "Documents/Tapvel/"; }
  std::string Config() const { return Docs() + "Config/"; }
  std::string Packages() const { return m_program + "packages/"; }

  // A package zip whose check file holds "name version".
  void MakePackage(const std::string &name, const std::string &version,
                   const std::string &folder = {}) {
    // A folder passed in has to end in a slash, since the name is appended as it stands. Without
    // one the zip goes beside the program.
    const std::string zip = (folder.empty() ? Packages() : folder) + name + ".zip";
    QDir().mkpath(QFileInfo(q(zip)).absolutePath());
    std::string error;
    // The second entry is not a check file. The damaged-zip test reads it to see that the rest of
    // an installed folder survived too.
    ASSERT_TRUE(
        ZipCreate(zip, {{kCheckFiles.at(name), name + " " + version}, {"extra.txt", "x"}}, &error))
        << error;
    // Every zip made gets a later time stamp than the one before.
    setModified(zip, QDateTime(QDate(2026, 12, 1), QTime(9, 0)).addSecs(60 * ++m_made));
  }
  // The map runs in name order, so Help, Images, Ref and Templates get stamps one minute apart, in
  // that order.
  void MakeAllPackages(const std::string &version) {
    for (const auto &[name, check] : kCheckFiles) MakePackage(name, version);
  }
  // Looks in the standard configuration folder, so it does not fit the custom installation, whose
  // test reads beside the program instead.
  std::string Installed(const std::string &name) const {
    return readFile(Config() + name + "/" + kCheckFiles.at(name));
  }

  std::string m_program;
  // Raised before it is used: the first zip of a test is stamped 09:01 and the fifth 09:05. Zips
  // written within the same second would otherwise be hard to tell apart by time.
  int m_made = 0;
};

}  // namespace

// Goes through UtilSetupFoldersEntry, while the other tests call UtilSetupFolders directly.
TEST_F(DataFoldersTest, FirstStartLaysOutStandardFoldersAndInstallsEveryPackage) {
  MakeAllPackages("v1");
  UtilSetupFoldersEntry();

  const TIniGlobals &ini = Ini();
  EXPECT_FALSE(ini.IniIsCustomFolders);
  EXPECT_TRUE(ini.IniInstallOK);
  EXPECT_EQ(ini.RUN_DIR, m_program);
  // The user folder has no closing slash, unlike the folders below it, which get names appended.
  EXPECT_EQ(ini.sUserDir, Home() + "Documents/Tapvel");
  EXPECT_EQ(ini.BACKUP_DIR, Docs() + "Backups/");
  EXPECT_EQ(ini.CONFIG_DIR, Config());
  EXPECT_EQ(ini.sIniCellarFolder, Docs() + "Cellars/");
  EXPECT_EQ(ini.HELP_DIR, Config() + "Help/");
  EXPECT_EQ(ini.IMG_DIR, Config() + "Images/");
  EXPECT_EQ(ini.REF_DIR, Config() + "Ref/");
  EXPECT_EQ(ini.TEMPLATE_DIR, Config() + "Templates/");
  EXPECT_EQ(ini.LOG_DIR, Docs() + "Log/");
  EXPECT_EQ(ini.TEMP_DIR, Docs() + "Temp/");
  EXPECT_EQ(ini.WINE_IMAGE_DIR, Docs() + "Images/");
  EXPECT_EQ(ini.WINERY_DIR, Docs() + "Cellars/Wineries/");
  EXPECT_EQ(ini.ZIP_DIR, Packages());
  EXPECT_EQ(ini.sIniCountryListFile, Config() + "Ref/Country.txt");
  // HELP_DIR, IMG_DIR and REF_DIR are not in this list; the package loop below covers them by
  // reading a file out of each.
  for (const std::string &folder :
       {ini.BACKUP_DIR, ini.CONFIG_DIR, ini.sIniCellarFolder, ini.LOG_DIR, ini.TEMP_DIR,
        ini.WINERY_DIR, ini.TEMPLATE_DIR, ini.WINE_IMAGE_DIR}) {
    EXPECT_TRUE(QFileInfo(q(folder)).isDir()) << folder;
  }

  for (const auto &[name, check] : kCheckFiles) {
    EXPECT_EQ(Installed(name), name + " v1");
    EXPECT_FALSE(readFile(Config() + name + "Date.txt").empty());
    EXPECT_FALSE(exists(Config() + name + ".unpacking")) << "staging folder left behind";
  }
  // A start that goes well must not put any message before the user.
  EXPECT_TRUE(answerer->Asked().empty());
  EXPECT_TRUE(Logged("---- Standard Folders ----"));
  EXPECT_TRUE(Logged("_CONFIG_DIR       = " + Config()));
}

TEST_F(DataFoldersTest, SecondStartLeavesUnchangedPackagesAlone) {
  MakeAllPackages("v1");
  UtilSetupFolders();
  // A user's change to an installed file survives a start with the same zips.
  writeFile(Config() + "Ref/Country.txt", "edited");
  // Unpacking Ref again would put "Ref v1" back, so the word "edited" shows that the package was
  // left alone.
  UtilSetupFolders();
  EXPECT_EQ(Installed("Ref"), "edited");
  EXPECT_TRUE(Ini().IniInstallOK);

  // A missing check file forces the package in again, same time stamp or not.
  QFile::remove(q(Config() + "Help/Getting Started/Whats New.htm"));
  UtilSetupFolders();
  EXPECT_EQ(Installed("Help"), "Help v1");
  // The forced install concerns one package: Ref still holds the edit although Help was unpacked
  // again.
  EXPECT_EQ(Installed("Ref"), "edited");
}

// The two zips differ by one hour on the same day, 08:00 and 09:00, so a comparison of dates
// without the time would miss the new one.
TEST_F(DataFoldersTest, NewerZipIsInstalledEvenWhenBuiltTheSameDay) {
  MakeAllPackages("v1");
  const QDateTime morning(QDate(2026, 12, 14), QTime(8, 0, 0));
  setModified(Packages() + "Ref.zip", morning);
  UtilSetupFolders();
  ASSERT_EQ(Installed("Ref"), "Ref v1");

  MakePackage("Ref", "v2");
  // MakePackage stamped this fifth zip 09:05 on 1 December, which is before the morning of the
  // 14th, so it has to be stamped again to count as newer.
  setModified(Packages() + "Ref.zip", morning.addSecs(3600));
  UtilSetupFolders();
  EXPECT_EQ(Installed("Ref"), "Ref v2");
  EXPECT_EQ(Installed("Help"), "Help v1");
}

TEST_F(DataFoldersTest, DateFileWithTrailingBlanksStillMatches) {
  MakeAllPackages("v1");
  UtilSetupFolders();
  const std::string date = readFile(Config() + "RefDate.txt");
  // Keeps the first line of the date file and adds three blanks and two line ends. If these
  // spoiled the match, Ref would be unpacked again and the edit below would be lost.
  writeFile(Config() + "RefDate.txt", date.substr(0, date.find_first_of("\r\n")) + "   \n\n");
  writeFile(Config() + "Ref/Country.txt", "edited");
  UtilSetupFolders();
  EXPECT_EQ(Installed("Ref"), "edited");
}

// An absent zip counts as nothing to do and not as a failure: it is logged, no message is shown
// and no package folder is made.
TEST_F(DataFoldersTest, WithoutAnyZipEveryStepSucceeds) {
  UtilSetupFolders();
  EXPECT_TRUE(Ini().IniInstallOK);
  EXPECT_FALSE(exists(Config() + "Help"));
  EXPECT_TRUE(Logged("does not exist"));
  EXPECT_TRUE(answerer->Asked().empty());
}

// The packages folder itself holds no zip here, so the installed text can come from its Startup
// subfolder alone.
TEST_F(DataFoldersTest, ZipsInTheStartupFolderAreInstalled) {
  for (const auto &[name, check] : kCheckFiles) MakePackage(name, "boxed", Packages() + "Startup/");
  UtilSetupFolders();
  EXPECT_TRUE(Ini().IniInstallOK);
  EXPECT_EQ(Installed("Templates"), "Templates boxed");
}

TEST_F(DataFoldersTest, DamagedZipReportsAndKeepsTheInstalledFolders) {
  MakeAllPackages("v1");
  UtilSetupFolders();
  ASSERT_TRUE(Ini().IniInstallOK);

  // A newer Ref.zip that is cut short, and a newer Templates.zip after it.
  MakePackage("Ref", "v2");
  const std::string bytes = readFile(Packages() + "Ref.zip");
  // A zip ends with a closing record of at least 22 bytes, so cutting off 30 is sure to damage it.
  writeFile(Packages() + "Ref.zip", bytes.substr(0, bytes.size() - 30));
  MakePackage("Templates", "v2");
  UtilSetupFolders();

  EXPECT_FALSE(Ini().IniInstallOK);
  // An ASSERT, because the lines below index both messages. The first names the zip that failed,
  // the second tells the user what to do.
  ASSERT_EQ(answerer->Asked().size(), 2u);
  EXPECT_EQ(answerer->Asked()[0].text, "Cannot unzip " + Packages() + "Ref.zip");
  // rfind with position 0 can match at the very start and nowhere else, so a result of 0 means
  // "begins with".
  EXPECT_EQ(answerer->Asked()[1].text.rfind("Unable to install the latest database.\r\n\r\n"
                                            "Please connect to the internet and restart Vintrova",
                                            0),
            0u);
  EXPECT_TRUE(Logged("Unable to install the latest database."));
  // The installed version stays whole and is tried again at the next start;
  // the installation stopped before the later package.
  EXPECT_EQ(Installed("Ref"), "Ref v1");
  // The other file of the package is intact too, so the failed unpacking did not touch the
  // installed folder.
  EXPECT_EQ(readFile(Config() + "Ref/extra.txt"), "x");
  EXPECT_FALSE(exists(Config() + "Ref.unpacking"));
  EXPECT_EQ(Installed("Templates"), "Templates v1");
  EXPECT_TRUE(QFileInfo(q(Ini().LOG_DIR)).isDir());
  EXPECT_TRUE(QFileInfo(q(Ini().sIniCellarFolder)).isDir());

  MakePackage("Ref", "v3");
  UtilSetupFolders();
  EXPECT_TRUE(Ini().IniInstallOK);
  EXPECT_EQ(Installed("Ref"), "Ref v3");
  // The v2 zip passed over by the failed start goes in now without having been made again.
  EXPECT_EQ(Installed("Templates"), "Templates v2");
}

TEST_F(DataFoldersTest, ZipWithAnEscapingEntryIsRefused) {
  // Built directly, since MakePackage packs a fixed pair of entries. From Config/Help/ or
  // Config/Help.unpacking/, "../.." leads to Docs(), which is where evil.txt would land.
  ASSERT_TRUE(ZipCreate(Packages() + "Help.zip",
                        {{"Getting Started/Whats New.htm", "new"}, {"../../evil.txt", "evil"}}));
  UtilSetupFolders();
  EXPECT_FALSE(Ini().IniInstallOK);
  EXPECT_FALSE(exists(Docs() + "evil.txt"));
  EXPECT_FALSE(exists(Config() + "evil.txt"));
  // The harmless entry comes first in the zip and still must not appear: one bad entry refuses the
  // whole package.
  EXPECT_FALSE(exists(Config() + "Help/Getting Started/Whats New.htm"));
}

TEST_F(DataFoldersTest, ConfigFolderBesideTheProgramMakesACustomInstallation) {
  // The folder has to exist before the setup runs, as its presence is what selects the custom
  // layout.
  QDir().mkpath(q(m_program + "Config"));
  MakeAllPackages("v1");
  UtilSetupFolders();
  const TIniGlobals &ini = Ini();
  EXPECT_TRUE(ini.IniIsCustomFolders);
  // The user folder, the backups and the wine images stay under Documents even in a custom
  // installation.
  EXPECT_EQ(ini.sUserDir, Home() + "Documents/Tapvel");
  EXPECT_EQ(ini.BACKUP_DIR, Docs() + "Backups/");
  EXPECT_EQ(ini.CONFIG_DIR, m_program + "Config/");
  EXPECT_EQ(ini.sIniCellarFolder, m_program + "Cellars/");
  EXPECT_EQ(ini.HELP_DIR, m_program + "Help/");
  EXPECT_EQ(ini.IMG_DIR, m_program + "Images/");
  EXPECT_EQ(ini.REF_DIR, m_program + "Ref/");
  EXPECT_EQ(ini.LOG_DIR, m_program + "Log/");
  EXPECT_EQ(ini.TEMP_DIR, m_program + "Temp/");
  EXPECT_EQ(ini.TEMPLATE_DIR, m_program + "Config/Templates/");
  EXPECT_EQ(ini.WINE_IMAGE_DIR, Docs() + "Images/");
  // The package goes into Config/Ref/ here too, not into the folder that REF_DIR names.
  EXPECT_EQ(readFile(m_program + "Config/Ref/Country.txt"), "Ref v1");
  EXPECT_TRUE(Logged("---- Custom Folders ----"));
}

TEST_F(DataFoldersTest, ChosenCellarFolderStaysAndWineriesFollowIt) {
  // Given without a closing slash on purpose; the setup adds it, and WINERY_DIR is built from the
  // result.
  Ini().sIniCellarFolder = Home() + "MyCellars";
  UtilSetupFolders();
  EXPECT_EQ(Ini().sIniCellarFolder, Home() + "MyCellars/");
  EXPECT_EQ(Ini().WINERY_DIR, Home() + "MyCellars/Wineries/");
  EXPECT_TRUE(QFileInfo(q(Home() + "MyCellars/Wineries")).isDir());
}

TEST_F(DataFoldersTest, OldLayoutIsMovedOnceAndItsPathsRewritten) {
  const std::string appData = Home() + "AppData/Roaming";
  ::setenv("APPDATA", appData.c_str(), 1);
  const std::string old = appData + "/Tapvel/";
  // Both values lie under the old root, but the first spells it TAPVEL, so the rewriting of paths
  // has to ignore letter case.
  writeFile(old + "Config/Tapvel.ini", "[Cellar]\r\nCellar=" + appData +
                                           "/TAPVEL/Cellars/Home.clr\r\nBackup Directory=" + old +
                                           "Backups/\r\n");
  writeFile(old + "Cellars/Home.clr", "home cellar");
  writeFile(old + "Log/Tapvel 01 Jan 2025.log", "old log");
  // Takes the name that the old cellar file would have in the new place, which forces the move to
  // pick another.
  writeFile(Docs() + "Cellars/Home.clr", "a cellar already here");

  UtilSetupFolders();
  ::unsetenv("APPDATA");

  EXPECT_EQ(readFile(Config() + "Tapvel.ini"),
            "[Cellar]\r\nCellar=" + Docs() + "Cellars/Home.clr\r\nBackup Directory=" + Docs() +
                "Backups/\r\n");
  EXPECT_EQ(readFile(Docs() + "Cellars/Home.clr"), "a cellar already here");
  // A clash of names costs neither file: the one already there keeps its name and the one moved in
  // gets " (2)".
  EXPECT_EQ(readFile(Docs() + "Cellars/Home (2).clr"), "home cellar");
  EXPECT_EQ(readFile(Docs() + "Log/Tapvel 01 Jan 2025.log"), "old log");
  // The old file is gone, so it was moved and not copied.
  EXPECT_FALSE(exists(old + "Cellars/Home.clr"));

  // Once the new configuration file exists, the old one is never read again.
  writeFile(old + "Cellars/Later.clr", "later");
  ::setenv("APPDATA", appData.c_str(), 1);
  UtilSetupFolders();
  ::unsetenv("APPDATA");
  EXPECT_FALSE(exists(Docs() + "Cellars/Later.clr"));
}

TEST_F(DataFoldersTest, OldPackagesAreDeletedByNameOnlyWhenTheAddressChanged) {
  MakeAllPackages("v1");
  writeFile(Packages() + "Unrelated.zip", "keep me");
  UtilSetupFolders();

  Ini().sIniDownloadFolderUrl = "https://example.test/Downloads/2027/";
  // Equal addresses mean that the zips are still current, and the call deletes nothing.
  Ini().inisZippedDatabase = Ini().sIniDownloadFolderUrl;
  UtilDeleteOldZipPackages();
  EXPECT_TRUE(exists(Packages() + "Help.zip"));

  // The addresses now differ, so the four known packages go, while a zip with another name stays.
  Ini().inisZippedDatabase = "https://example.test/Downloads/2026/";
  UtilDeleteOldZipPackages();
  for (const auto &[name, check] : kCheckFiles) EXPECT_FALSE(exists(Packages() + name + ".zip"));
  EXPECT_EQ(readFile(Packages() + "Unrelated.zip"), "keep me");
  // The installed data stays, and with no zip left the next start is content.
  EXPECT_EQ(Installed("Images"), "Images v1");
  UtilSetupFolders();
  EXPECT_TRUE(Ini().IniInstallOK);
}

TEST_F(DataFoldersTest, FolderReportListsEveryFolder) {
  UtilSetupFolders();
  // Set after the setup, so the report has to show the chosen backup directory and not BACKUP_DIR.
  // Its line drops the closing slash, which the other folders keep.
  Ini().sIniBackupDirectory = Home() + "Safe/Backups/";
  const std::string report = UtilFolderReport();
  // The two blanks before "Installation" belong to the expected text.
  EXPECT_EQ(
      report.rfind("Build 202611260\r\n\r\n---- Standard Folder  Installation ----\r\n\r\n", 0),
      0u);
  EXPECT_NE(report.find("BACKUP Folder = " + Home() + "Safe/Backups\r\n"), std::string::npos);
  EXPECT_NE(report.find("CONFIG Folder = " + Config() + "\r\n"), std::string::npos);
  EXPECT_NE(report.find("WINE_IMAGE Folder = " + Docs() + "Images/\r\n"), std::string::npos);
}

TEST_F(DataFoldersTest, InstallProgressReachesTheStartupWindow) {
  MakeAllPackages("v1");
  std::vector<std::pair<int, int>> steps;
  UtilSetInstallProgressHook([&steps](int step, int count) { steps.emplace_back(step, count); });
  UtilSetupFolders();
  // The list gathers steps from both starts, so a package installed again by the second would show
  // up as extra entries.
  UtilSetupFolders();
  // The hook holds a reference to the local list, so it has to be removed before the test returns.
  UtilSetInstallProgressHook({});
  EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{0, 0}, {1, 4}, {2, 4}, {3, 4}, {4, 4}}));
}

// The packages the build makes: each holds its check file and unpacks cleanly.
TEST_F(DataFoldersTest, ShippedPackagesInstall) {
  const std::string shipped =
      QCoreApplication::applicationDirPath().toStdString() + "/../app/packages/";
  // Ref.zip stands for the whole set: without it the test is skipped, but once it is there a lack
  // of any other package is a failure.
  if (!exists(shipped + "Ref.zip")) GTEST_SKIP() << "the data packages are not built";
  for (const auto &[name, check] : kCheckFiles) {
    ASSERT_TRUE(QFile::copy(q(shipped + name + ".zip"), q(Packages() + name + ".zip")));
  }
  UtilSetupFolders();
  EXPECT_TRUE(Ini().IniInstallOK);
  for (const auto &[name, check] : kCheckFiles) {
    EXPECT_TRUE(exists(Config() + name + "/" + check)) << name;
  }
  // These files are relied on by name elsewhere; tapveled.jpg, for one, is the default report
  // logo.
  EXPECT_TRUE(exists(Ini().IMG_DIR + "tapveled.jpg"));
  EXPECT_TRUE(exists(Ini().TEMPLATE_DIR + "Sample Winelist Header.txt"));
  EXPECT_NE(readFile(Ini().REF_DIR + "Country.txt").find("Australia,AUS"), std::string::npos);
}
