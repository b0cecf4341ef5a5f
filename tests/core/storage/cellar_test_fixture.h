#pragma once
// A fresh cellar store in a temporary home for each storage test: the work,
// cellar and backup folders made, the settings, hub, message driver, run log,
// rack list and web queue reset, and a scripted answerer in front of the user.
// Helpers make wines and small cellars on real files.

#include <QDir>
#include <string>
#include <vector>

#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/model/rack_read.h"
#include "core/storage/cellar_file.h"
#include "core/storage/cellar_store.h"
#include "core/storage/web_queue.h"
#include "core/text/csv_codec.h"
#include "core/text/message_test_fixture.h"
#include "core/text/text_routines.h"
#include "platform/atomic_file.h"

class CellarTest : public MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    ResetCellarStore();
    ResetWebQueue();
    CellarRackList().Clear();
    CellarFileHooks() = TCellarFileHooks{};
    CellarStoreHooks() = TCellarStoreHooks{};
    Ini().TEMP_DIR = Home() + "Temp/";
    Ini().sIniCellarFolder = Home() + "Cellars/";
    Ini().BACKUP_DIR = Home() + "Backups/";
    Ini().sUserDir = Home() + "Tapvel";
    IniDefaultUserFields();
    for (const std::string &folder : {Ini().TEMP_DIR, Ini().sIniCellarFolder, Ini().BACKUP_DIR})
      QDir().mkpath(QString::fromStdString(folder));
  }
  void TearDown() override {
    AtomicWriteInjectFailureAfter(-1);
    ResetCellarStore();
    CellarRackList().Clear();
    MessageTest::TearDown();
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

  // The stored texts of every column of a record.
  static std::string Columns(const TCellar &record) {
    return IOCellarRecordToCsv({}, record, IOCellarColumnList());
  }
};
