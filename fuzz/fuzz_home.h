#pragma once
// The throw-away home every fuzz target runs in: an application object (the
// store gives up without one) and a temporary folder, both living until the
// process ends, and the settings reset with their folders inside it.

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <string>

#include "core/settings/ini_config.h"
#include "core/text/ini_globals.h"

// Answers the folder of the home, ending in "/".
inline std::string FuzzPrepareHome(const char *programName) {
  static int argc = 1;
  static std::string name = programName;
  static char *argv[] = {name.data(), nullptr};
  new QCoreApplication(argc, argv);
  static QTemporaryDir home;
  const std::string dir = home.path().toStdString() + "/";
  ResetIniGlobals();
  IniDefaultUserFields();
  Ini().TEMP_DIR = dir + "Temp/";
  Ini().LOG_DIR = dir + "Log/";
  Ini().sIniCellarFolder = dir + "Cellars/";
  for (const std::string &folder : {Ini().TEMP_DIR, Ini().LOG_DIR, Ini().sIniCellarFolder})
    QDir().mkpath(QString::fromStdString(folder));
  return dir;
}
