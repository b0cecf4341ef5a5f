#pragma once
// Writes small wine guides through the guide's own writer (the one the guide
// generator uses), so that the tests load real files.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/guide/guide_load.h"
#include "core/guide/guide_writer.h"
#include "core/model/guide_interface.h"
#include "core/storage/multi_section_file.h"
#include "core/text/date_routines.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/run_log.h"
#include "core/text/text_routines.h"
#include "platform/string_list.h"
#include "support/test_support.h"

namespace guidetest {

// The writer the guide generator uses; a test guide is a TGuideFiles.
using TTestGuide = TGuideFiles;

inline void WriteBytes(const std::string &path, const std::string &bytes) {
  ASSERT_TRUE(RefWriteFileBytes(path, bytes)) << path;
}

inline std::string PackGuideWine(const TGuideWine &wine) { return RefPackWineRecord(wine); }

// A list file: its name line, then the lines. A "type.dat" redirects to a
// shared list by the name in its first line.
inline void WriteList(const std::string &path, const TStringList &list,
                      const std::string &name = "List") {
  WriteBytes(path, RefListFileBytes(list, name));
}

// Writes the guide of one country into refDir, its names in mixed letter case
// ("AUSlabl.dat"), as installations hold them.
inline void WriteTestGuide(const std::string &refDir, const std::string &code,
                           const TTestGuide &guide) {
  ASSERT_TRUE(RefWriteGuideFiles(refDir, code, guide));
}

inline TGuideWine Wine(uint16_t winery, uint16_t label, uint16_t variety) {
  TGuideWine wine;
  wine.SetWineryNumber(winery);
  wine.SetLabelNumber(label);
  wine.SetVarietyNumber(variety);
  return wine;
}

inline void SetChain(TGuideWine &wine, int32_t start, uint8_t count) {
  for (size_t i = 0; i < 4; ++i)
    wine.bytes[guideblock::kVintageChainStart + i] =
        static_cast<uint8_t>(static_cast<uint32_t>(start) >> (8 * i));
  wine.bytes[guideblock::kVintageCount] = count;
}

// Everything the run log holds so far: the day's file and the waiting lines.
inline std::string LogText() {
  std::string text;
  QFile file(QString::fromStdString(LogFileName()));
  if (file.open(QIODevice::ReadOnly)) text = file.readAll().toStdString();
  return text + runlog::BufferedText();
}

// A temporary home with an empty guide, a fresh run log and hub, and the
// reference folder "Ref/" inside the home, installed and ready for files.
class GuideFilesTest : public TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    ResetGuide();
    RefResetLoaders();
    ResetHub();
    runlog::Reset();
    IniInitDates();
    Ini().REF_DIR = Home() + "Ref/";
    Ini().IniInstallOK = true;
    QDir().mkpath(QString::fromStdString(Ini().REF_DIR));
  }
  void TearDown() override {
    ResetGuide();
    RefResetLoaders();
    TempHomeTest::TearDown();
  }
};

}  // namespace guidetest
