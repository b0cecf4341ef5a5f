// Opening the Options dialog: building its twelve pages, loading every
// setting into them and showing it. The aim is well under 100 ms, so that
// the dialog appears at once.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "../bench_widgets.h"
#include "core/settings/ini_config.h"
#include "core/storage/pref_defaults.h"
#include "core/text/ini_globals.h"
#include "ui/pref_dialog.h"

namespace {

void BM_OpenOptionsDialog(benchmark::State &state) {
  MakeWidgetApplication();
  QTemporaryDir home;
  ResetIniGlobals();
  IniDefaultUserFields();
  IniResetDisplayDefaults();
  IniDefaultValueFactors();
  PrefDefaults();
  const std::string folder = home.path().toStdString() + "/";
  Ini().TEMP_DIR = folder + "Temp/";
  Ini().LOG_DIR = folder + "Log/";
  Ini().sIniCellarFolder = folder + "Cellars/";
  QDir().mkpath(QString::fromStdString(Ini().LOG_DIR));
  // A country list of the size the shipped guide's list has.
  for (int n = 0; n < 60; ++n) {
    Ini().inisCountries.Add("Country " + std::to_string(n));
    Ini().inisCountryVCR.Add("1.0");
  }
  for (auto _ : state) {
    TPrefDialog dialog;
    dialog.PrefLoadIniStrings();
    dialog.show();
    QApplication::processEvents();
    dialog.hide();
  }
}
BENCHMARK(BM_OpenOptionsDialog)->Unit(benchmark::kMillisecond);

}  // namespace
