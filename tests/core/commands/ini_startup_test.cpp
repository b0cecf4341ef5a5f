#include "core/commands/ini_startup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <atomic>
#include <thread>
#include <vector>

#include "core/commands/cellar_world_fixture.h"
#include "core/guide/guide_load.h"
#include "core/model/guide_interface.h"
#include "core/settings/data_folders.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/cellar_store.h"
#include "core/storage/web_queue.h"
#include "core/storage/winery_file.h"
#include "core/text/message_test_fixture.h"
#include "core/text/system_utils.h"
#include "platform/atomic_file.h"

namespace {

std::string builtAppFolder() {
  return QCoreApplication::applicationDirPath().toStdString() + "/../app/";
}

bool exists(const std::string &path) { return QFile::exists(QString::fromStdString(path)); }

std::string fileText(const std::string &path) {
  std::string text;
  ReadWholeFile(path, text);
  return text;
}

}  // namespace

// A run of the start-up in a throw-away home, with the program folder of the
// build (so that the real data packages are unpacked).
class StartupTest : public MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    resetUnits();
    if (!exists(builtAppFolder() + "packages/Ref.zip")) GTEST_SKIP() << "packages not built";
    UtilSetProgramPaths(builtAppFolder() + "vintrova");
    InstallProgramHooks();
  }
  void TearDown() override {
    resetUnits();
    UtilSetProgramPaths();
    MessageTest::TearDown();
  }
  static void resetUnits() {
    IniResetStartup();
    runlog::Reset();
    ResetCellarStore();
    ResetCellarSaveState();
    ResetWebQueue();
    ResetWineryState();
    ResetGuide();
    RefResetLoaders();
    UtilReleaseSingleInstance();
  }

  std::string UserDir() const { return Home() + "Documents/Tapvel/"; }
  std::string ConfigFile() const { return UserDir() + "Config/Tapvel.ini"; }
  // A configuration file that is no first run, with extra lines in [Program].
  void WriteConfig(const std::string &path, const std::string &programLines) const {
    QDir().mkpath(QString::fromStdString(path.substr(0, path.rfind('/'))));
    ASSERT_TRUE(AtomicWriteFile(path, "[Program]\r\nCreate Sample Cellar=N\r\n" + programLines +
                                          "[Reference]\r\nCountry=USA\r\n"));
  }
};

TEST_F(StartupTest, FirstStartLaysOutFoldersUnpacksPackagesAndWritesBanner) {
  IniStartup();

  EXPECT_TRUE(Ini().IniInstallOK);
  EXPECT_TRUE(Hub().MainStartupFinished);
  for (const char *sub : {"Config/Ref/Country.txt", "Config/Templates", "Config/Help",
                          "Config/Images", "Cellars", "Backups", "Log", "Temp"}) {
    EXPECT_TRUE(exists(UserDir() + sub)) << sub;
  }
  const std::string log = RunLog();
  const size_t banner = log.find("=========== Program Started ============");
  ASSERT_NE(banner, std::string::npos);
  for (const std::string &line : std::vector<std::string>{
           "Date          = 14 Dec 2026", "Program       = vintrova", "Build         = 202611260",
           "Memory    = ", "Init: " + ConfigFile() + " does not exist",
           ">Init: 1st run after installation", "<Init: IniInitialiseVariables"}) {
    EXPECT_NE(log.find(line, banner), std::string::npos) << line;
  }
  // The first run writes the factory settings at once, and the guide country
  // starts as "USA".
  EXPECT_TRUE(exists(ConfigFile()));
  EXPECT_EQ(Ini().inisCountry, "USA");
  EXPECT_FALSE(Ini().IniIsNewVersion);
  EXPECT_TRUE(Ini().IniForceWrite);
}

// The first run's later step builds the sample cellar from the shipped guide,
// opens it, puts it on top of the recent cellars and writes the settings again.
TEST_F(StartupTest, FirstRunWorkCreatesSampleCellarAndEndsFirstRun) {
  IniStartup();
  Ini().inisRecentFileList.Add("/elsewhere/Old.clr");
  Ini1stRunAfterInstall();

  const std::string sample = UserDir() + "Cellars/Sample Cellar.clr";
  EXPECT_TRUE(exists(sample));
  EXPECT_TRUE(CellarStore().IsOpen);
  EXPECT_EQ(CellarStore().sCellarFileName, sample);
  EXPECT_GE(IOCellarRecordCount(), 40);
  ASSERT_EQ(Ini().inisRecentFileList.Count(), 2);
  EXPECT_EQ(Ini().inisRecentFileList[0], sample);
  EXPECT_EQ(Ini().inisCreateSampleCellar, "N");
  EXPECT_FALSE(Ini().IniForceWrite);
  EXPECT_TRUE(Hub().MainSoundsOn);
  EXPECT_NE(fileText(ConfigFile()).find("Create Sample Cellar=N"), std::string::npos);
  EXPECT_TRUE(Logged(">IniReadWriteIniFile: from _fIni1stRunAfterInstall"));

  // A later start is no first run: the sample stays as the user left it.
  ASSERT_TRUE(AtomicWriteFile(sample, fileText(sample) + "kept"));
  Ini1stRunAfterInstall();
  EXPECT_NE(fileText(sample).find("kept"), std::string::npos);
}

TEST_F(StartupTest, StartupRunsOnceAndShutdownWritesConfigurationAndEndsLog) {
  IniStartup();
  const std::string logFile = LogFileName();
  Ini().inisTagNext = "4242";
  IniStartup();  // a second call prepares nothing again
  EXPECT_EQ(Ini().inisTagNext, "4242");

  IniClose();
  EXPECT_TRUE(Ini().IniIsTerminating);
  EXPECT_NE(fileText(ConfigFile()).find("Tag Next=4242"), std::string::npos);
  EXPECT_EQ(Ini().inisCountries.Count(), 0);
  EXPECT_FALSE(runlog::LoggingOn());
  const std::string log = fileText(logFile);
  for (const char *line : {">Init: Write INI", "> IniFinalization", "IniClose _inisCountries",
                           "IniClose _inisInstalledFontList", "_IniRefsRegions"}) {
    EXPECT_NE(log.find(line), std::string::npos) << line;
  }
}

TEST_F(StartupTest, ConfigurationFileInRefFolderIsMovedIntoPlaceAndRead) {
  const std::string refCopy = UserDir() + "Config/Ref/Tapvel.ini";
  WriteConfig(refCopy, "Tag Next=7654321\r\n");

  IniStartup();

  EXPECT_FALSE(exists(refCopy));
  EXPECT_TRUE(exists(ConfigFile()));
  EXPECT_TRUE(Ini().IniFileExisted);
  EXPECT_EQ(Ini().inisTagNext, "7654321");
  EXPECT_TRUE(Logged("Init: Copy " + refCopy + " to " + ConfigFile()));
}

TEST_F(StartupTest, NewVersionFlagComparesTrimmedVersionAndBuild) {
  struct Case {
    const char *version;
    const char *build;
    bool isNew;
  } cases[] = {
      {"  Vintrova 2027 ", " 202611260  ", false},
      {"Vintrova 2027", "202611260", false},
      {"Vintrova 2027", "202611259", true},
      {"Vintrova 2026", "202611260", true},
      {"", "", true},
  };
  for (const Case &c : cases) {
    resetUnits();
    ResetIniGlobals();
    UtilSetProgramPaths(builtAppFolder() + "vintrova");
    WriteConfig(ConfigFile(),
                std::string("Version=") + c.version + "\r\nBuild=" + c.build + "\r\n");
    IniStartup();
    EXPECT_EQ(Ini().IniIsNewVersion, c.isNew) << c.version << "|" << c.build;
  }
}

TEST_F(StartupTest, PreviousRunsWineClipboardIsRemoved) {
  const std::string clipboard = UserDir() + "Cellars/Wine Clipboard.clr";
  const std::string clipboardLog = UserDir() + "Cellars/Wine Clipboard.log";
  WriteConfig(ConfigFile(), "");
  QDir().mkpath(QString::fromStdString(UserDir() + "Cellars"));
  ASSERT_TRUE(AtomicWriteFile(clipboard, "TapvelCellar\r\n"));
  ASSERT_TRUE(AtomicWriteFile(clipboardLog, "Cellar Log,2027\r\n"));

  IniStartup();

  EXPECT_FALSE(exists(clipboard));
  EXPECT_FALSE(exists(clipboardLog));
}

// The shared lists are freed only once every worker thread has ended.
TEST_F(StartupTest, FinalizationJoinsWorkersBeforeFreeingSharedLists) {
  Ini().inisCountries.Add("Australia");
  std::atomic<bool> stop{false};
  std::atomic<bool> listsWereIntactAtJoin{false};
  std::thread worker([&] {
    while (!stop) {
      if (Ini().inisCountries.Count() != 1) return;
      std::this_thread::yield();
    }
  });
  IniRegisterWorker("TestWorker", [&] {
    stop = true;
    worker.join();
    listsWereIntactAtJoin = Ini().inisCountries.Count() == 1;
  });

  IniFinalization();
  IniFinalization();  // runs once

  EXPECT_FALSE(worker.joinable());
  EXPECT_TRUE(listsWereIntactAtJoin);
  EXPECT_EQ(Ini().inisCountries.Count(), 0);
  EXPECT_TRUE(UtilIsTerminating());
}

// Single instance, with the built program: the lock is held here, as a first
// copy would hold it, and a second copy is started.
class SingleInstanceTest : public StartupTest {
 protected:
  std::string Program() const { return builtAppFolder() + "vintrova"; }

  // A copy that runs keeps its window open until the system asks it to end:
  // once its run log exists it is sent SIGTERM, and it closes in order.
  // home: the copy's own home folder (blank: this test's).
  int RunProgram(std::string &errors, bool runsItsWindow = false,
                 const std::string &home = {}) const {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    if (!home.empty()) {
      env.insert("HOME", QString::fromStdString(home));
      env.insert("XDG_CONFIG_HOME", QString::fromStdString(home + ".config"));
      env.insert("XDG_DATA_HOME", QString::fromStdString(home + ".local/share"));
      env.insert("XDG_CACHE_HOME", QString::fromStdString(home + ".cache"));
    }
    const std::string config =
        (home.empty() ? UserDir() : home + "Documents/Tapvel/") + "Config/Tapvel.ini";
    process.setProcessEnvironment(env);
    process.start(QString::fromStdString(Program()), {});
    if (runsItsWindow) {
      // Its configuration file is written at once by a first run.
      while (process.state() != QProcess::NotRunning && !exists(config))
        process.waitForFinished(100);
      process.terminate();
    }
    if (!process.waitForFinished(120000)) return -1;
    errors = process.readAllStandardError().toStdString();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  }
};

TEST_F(SingleInstanceTest, SecondCopyEndsBeforePreparingAnything) {
  if (!exists(Program())) GTEST_SKIP() << "program not built";
  ASSERT_TRUE(IniCheckSingleInstance());

  std::string errors;
  EXPECT_EQ(RunProgram(errors), 1);
  EXPECT_NE(errors.find("Vintrova is already running."), std::string::npos) << errors;
  // It says where the first copy runs.
  EXPECT_NE(errors.find("It runs as process " + std::to_string(QCoreApplication::applicationPid()) +
                        " on " + QSysInfo::machineHostName().toStdString()),
            std::string::npos)
      << errors;
  EXPECT_FALSE(exists(UserDir() + "Log"));
  EXPECT_FALSE(exists(ConfigFile()));

  // A copy with a home (and so a configuration folder) of its own runs.
  const std::string otherHome = Home() + "other/";
  EXPECT_EQ(RunProgram(errors, true, otherHome), 0) << errors;
  EXPECT_TRUE(exists(otherHome + "Documents/Tapvel/Config/Tapvel.ini"));

  // Once the first copy ends, the next start runs and writes its banner.
  UtilReleaseSingleInstance();
  EXPECT_EQ(RunProgram(errors, true), 0) << errors;
  const QStringList logs =
      QDir(QString::fromStdString(UserDir() + "Log")).entryList({"Tapvel *.log"});
  ASSERT_EQ(logs.size(), 1);
  EXPECT_NE(fileText(UserDir() + "Log/" + logs[0].toStdString())
                .find("=========== Program Started ============"),
            std::string::npos);
  EXPECT_TRUE(exists(ConfigFile()));
}

// The program's wiring fills the Cellar page's tag list when the drop-down
// lists are built: the tags of the records in order, until it holds more than
// fifty.
class ProgramHooksTest : public CellarWorldTest {};

TEST_F(ProgramHooksTest, DropDownListsFillTheTagList) {
  std::vector<TCellar> wines;
  for (int n = 1; n <= 60; ++n) {
    TCellar wine = Wine("Acme", "L" + std::to_string(n), "Shiraz", 1);
    CellarSetField(wine, xID2005TagN, 0, "t" + std::to_string(n));
    wines.push_back(wine);
  }
  OpenNewCellar(wines);
  CellarUpdateComboLists();
  const TStringList &tags = Ini().inisCellarTagList;
  ASSERT_EQ(tags.Count(), 51);
  EXPECT_EQ(tags[0], "T1");
  EXPECT_EQ(tags[50], "T51");
}
