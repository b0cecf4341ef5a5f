#pragma once
// A throw-away home for benchmarks that work on real cellar files: the
// application object the store needs, fresh settings and the work, log and
// cellar folders inside a temporary folder that lives as long as the result.

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "core/settings/ini_config.h"
#include "core/text/ini_globals.h"

inline std::unique_ptr<QTemporaryDir> MakeBenchHome() {
  // The store gives up at once while no application object exists (the
  // program is ending), so the benchmarks make one for the whole run.
  static int argc = 1;
  static char name[] = "vintrova_bench";
  static char *argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
  auto dir = std::make_unique<QTemporaryDir>();
  const std::string home = dir->path().toStdString() + "/";
  ResetIniGlobals();
  IniDefaultUserFields();
  Ini().TEMP_DIR = home + "Temp/";
  Ini().LOG_DIR = home + "Log/";
  Ini().sIniCellarFolder = home + "Cellars/";
  for (const std::string &folder : {Ini().TEMP_DIR, Ini().LOG_DIR, Ini().sIniCellarFolder})
    QDir().mkpath(QString::fromStdString(folder));
  return dir;
}
