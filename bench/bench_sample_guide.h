#pragma once
// The sample wine guide the program ships, written into the bench home's
// reference folder and loaded as the program loads the saved country's guide
// at start-up, with the country list beside it.

#include <QDir>
#include <QFile>
#include <string>

#include "core/guide/country_list.h"
#include "core/guide/guide_description.h"
#include "core/guide/guide_load.h"
#include "core/settings/ini_config.h"
#include "core/text/ini_globals.h"

inline std::string BenchFileText(const char *path) {
  QFile file(QString::fromUtf8(path));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll().toStdString();
}

// Writes the sample guide and the country list into refDir (ending in "/").
inline void WriteSampleGuide(const std::string &refDir) {
  QDir().mkpath(QString::fromStdString(refDir));
  TGuideDescription guide;
  std::string error;
  RefReadGuideDescription(BenchFileText(VINTROVA_SAMPLE_GUIDE_PATH), guide, error);
  RefWriteGuideDescription(guide, refDir);
  QFile::copy(QString::fromUtf8(VINTROVA_COUNTRY_LIST_PATH),
              QString::fromStdString(refDir + "Country.txt"));
}

// Loads the country list and the Australian guide from refDir.
inline void LoadSampleGuide(const std::string &refDir) {
  Ini().REF_DIR = refDir;
  Ini().IniInstallOK = true;
  IniLoadCountryList();
  RefInitData("AUS");
}

// Both, in a reference folder of the bench home.
inline void InstallSampleGuide() {
  const std::string refDir = Ini().TEMP_DIR + "../Ref/";
  WriteSampleGuide(refDir);
  LoadSampleGuide(refDir);
}
