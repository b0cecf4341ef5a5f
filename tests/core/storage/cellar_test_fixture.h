#pragma once
// A fresh cellar store in a temporary home for each storage test: the program's
// state reset (the test main's ResetProgramState), the storage wired as the
// program wires it, the work, cellar, backup and winery folders made, and a
// scripted answerer in front of the user. Helpers make wines and small cellars
// on real files.

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <string>
#include <vector>

#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/model/rack_read.h"
#include "core/storage/cellar_file.h"
#include "core/storage/cellar_store.h"
#include "core/storage/storage_wiring.h"
#include "core/storage/web_queue.h"
#include "core/text/csv_codec.h"
#include "core/text/message_test_fixture.h"
#include "core/text/text_routines.h"
#include "platform/atomic_file.h"

// While it lives, this process cannot write files beyond the given size: a
// write that would pass it fails with EFBIG ("File too large"), as a full disk
// fails one with ENOSPC.
class TFileSizeLimit {
 public:
  explicit TFileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &m_previous);
    m_previousSignal = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = m_previous;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~TFileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &m_previous);
    ::signal(SIGXFSZ, m_previousSignal);
  }
  TFileSizeLimit(const TFileSizeLimit &) = delete;
  TFileSizeLimit &operator=(const TFileSizeLimit &) = delete;

 private:
  rlimit m_previous{};
  sighandler_t m_previousSignal = SIG_DFL;
};

class CellarTest : public MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    InstallStorageHooks();
    Ini().TEMP_DIR = Home() + "Temp/";
    Ini().sIniCellarFolder = Home() + "Cellars/";
    Ini().BACKUP_DIR = Home() + "Backups/";
    Ini().WINERY_DIR = Home() + "Wineries/";
    Ini().sUserDir = Home() + "Tapvel";
    IniDefaultUserFields();
    for (const std::string &folder : {Ini().TEMP_DIR, Ini().sIniCellarFolder, Ini().BACKUP_DIR})
      QDir().mkpath(QString::fromStdString(folder));
  }

  std::string CellarPath(const std::string &name = "Test Cellar.clr") const {
    return Ini().sIniCellarFolder + name;
  }

  // A wine with the given names and stock; other fields blank.
  static TCellar Wine(const std::string &winery, const std::string &label,
                      const std::string &variety, int stock = 6) {
    TCellar record = BlankRecord();
    CellarSetField(record, xID2005Winery, 0, winery);
    CellarSetField(record, xID2005Label, 0, label);
    CellarSetField(record, xID2005Variety, 0, variety);
    CellarSetField(record, xID2005Qty, 0, std::to_string(stock));
    return record;
  }

  // Appends the wine as a new last record of the open cellar (the way the
  // record-adding command does: an empty line, then the write).
  static int AddWine(const TCellar &wine) {
    IOCellarFlushDirtyRecord();
    CellarStore().Lines.Add("");
    const int index = CellarStore().Lines.Count() - 1;
    TCellar copy = wine;
    copy.wRecordNumber = static_cast<int16_t>(index);
    EXPECT_TRUE(IOCellarWriteRecord({}, copy, index, false, false));
    IOCellarFlushDirtyRecord();
    return index;
  }

  // Creates, opens and fills a cellar; the cellar stays open, unsaved.
  void OpenNewCellar(const std::vector<TCellar> &wines,
                     const std::string &name = "Test Cellar.clr") {
    ASSERT_TRUE(IOCellarCreateEmptyCellar(CellarPath(name)));
    ASSERT_TRUE(IOCellarEnsureOpen(CellarPath(name)));
    for (const TCellar &wine : wines) AddWine(wine);
  }

  // Forgets the open cellar without saving, as a new run would start.
  static void ForgetOpenCellar() {
    ResetCellarStore();
    CellarRackList().Clear();
    Ini().inisActiveCellar.clear();
  }

  static std::string FileBytes(const std::string &path) {
    std::string data;
    ReadWholeFile(path, data);
    return data;
  }
  static void WriteBytes(const std::string &path, const std::string &data) {
    ASSERT_TRUE(AtomicWriteFile(path, data));
  }

  // The id of a process that ran and has ended.
  static pid_t EndedProcessId() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
  }

  // The names in a folder (files only).
  static std::vector<std::string> FilesIn(const std::string &folder) {
    std::vector<std::string> names;
    for (const QString &name : QDir(QString::fromStdString(folder)).entryList(QDir::Files))
      names.push_back(name.toStdString());
    return names;
  }

  // Record n of the open cellar as stored.
  static TCellar Stored(int n) {
    TCellar record;
    IOCellarReadRecord({}, record, n);
    return record;
  }
  // The tags of the record's bottles in stock.
  static std::vector<std::string> Tags(const TCellar &record) {
    std::vector<std::string> tags;
    for (int b = 0; b < record.Data.nwStock; ++b) tags.push_back(CellarBottleTag(record, b));
    return tags;
  }
  // The places of stored record n's bottles in stock, as "rack/column/row".
  static std::vector<std::string> Spots(int n) {
    const TCellar record = Stored(n);
    std::vector<std::string> spots;
    for (int b = 0; b < record.Data.nwStock; ++b)
      spots.push_back(CellarBottleRackName(record, b) + "/" + CellarBottleRackCol(record, b) + "/" +
                      CellarBottleRackRow(record, b));
    return spots;
  }

  // The stored texts of every column of a record.
  static std::string Columns(const TCellar &record) {
    return IOCellarRecordToCsv({}, record, IOCellarColumnList());
  }
};
