// The Tag and Rack Wizard opened on a wine of a 4,000-wine cellar with two
// full 500-cell racks side by side, and painted offscreen: the run's set-up
// (the working record, both racks' cells read from the cellar), the dialog
// laid out with its tag grid and both rack grids, and one paint of it (aim:
// under 100 ms).

#include <benchmark/benchmark.h>

#include <QPixmap>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "../bench_cellar.h"
#include "../bench_home.h"
#include "../bench_widgets.h"
#include "core/commands/ini_startup.h"
#include "core/commands/tag_wizard_run.h"
#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/cellar_store.h"
#include "core/storage/tag_wizard.h"
#include "ui/rack_grid.h"
#include "ui/tag_wizard_dialog.h"

namespace {

constexpr int kWines = 4000;
constexpr int kRackColumns = 25;
constexpr int kRackRows = 20;
constexpr const char *kRacks[] = {"Left Rack", "Right Rack"};

[[maybe_unused]] const bool g_application = [] {
  MakeWidgetApplication();
  return true;
}();

// The cellar's first 1,000 bottles fill the two racks, one bottle to a cell.
void writeTwoRackCellar(const std::string &path) {
  WriteBenchCellar(path, kWines);
  std::string rows;
  for (int row = 0; row < kRackRows; ++row)
    rows += std::string(rows.empty() ? "" : ",") + std::string(kRackColumns, 'o');
  TStringList racks = CellarRackList().sRackList();
  for (const char *name : kRacks)
    racks.Add(CsvJoin(TStringList{name, rows, "N", "N", "1", "Y", "Y"}));
  TCellar unused = BlankRecord();
  CellarSetField(unused, xIDRacks, 0, CsvJoin(racks));
  constexpr int cells = kRackColumns * kRackRows;
  int placed = 0;
  for (int n = 1; n <= IOCellarRecordCount() && placed < 2 * cells; ++n) {
    TCellar record;
    IOCellarReadRecord({}, record, n);
    for (int b = 0; b < record.Data.nwStock && placed < 2 * cells; ++b, ++placed) {
      const int cell = placed % cells;
      CellarSetField(record, xIDRackName, b, kRacks[placed / cells]);
      CellarSetField(record, xIDRackColumn, b, std::to_string(cell % kRackColumns + 1));
      CellarSetField(record, xIDRackRow, b, std::to_string(cell / kRackColumns + 1));
    }
    IOCellarRewriteRecord({}, record, n);
  }
  IOCellarSaveCellarFile({}, "", false, "", false);
  OpenBenchCellar(path);
}

std::unique_ptr<QTemporaryDir> &benchHome() {
  static std::unique_ptr<QTemporaryDir> home = [] {
    auto made = MakeBenchHome();
    InstallProgramHooks();
    RackInstallGridHooks();
    IniInitialiseIDLists();
    Ini().inisCreateSampleCellar = "N";
    Ini().inisRackDualView = "Y";
    Ini().inisRackLeftRack = kRacks[0];
    Ini().inisRackRightRack = kRacks[1];
    writeTwoRackCellar(Ini().sIniCellarFolder + "Two Racks.clr");
    return made;
  }();
  return home;
}

void TagWizardOpenAndPaint(benchmark::State &state) {
  benchHome();
  // A wine whose bottles lie in the left rack, on the Cellar page's run.
  TCellar wine;
  IOCellarReadRecord({}, wine, 2);
  wine.wRecordNumber = 2;
  bool painted = false;
  TagWizardHooks().ShowDialog = [&painted] {
    TagWizardSetupDialog();
    TTagDialog *dialog = TagWizardDialog();
    dialog->show();
    QPixmap picture = dialog->grab();
    benchmark::DoNotOptimize(picture);
    dialog->hide();
    painted = !picture.isNull();
    return false;
  };
  for (auto _ : state) {
    TCellar record = wine;
    TagEditTags({}, record, 0, 0, kTagNoActivationMessage, kTagEntryCellarPage, 0, {});
  }
  const TTagWizardState &w = TagWizard();
  if (!painted || !w.TwoRackView || w.LeftRack.ColumnCount != kRackColumns ||
      w.RightRack.RowCount != kRackRows)
    state.SkipWithError("the wizard did not show both racks");
  ResetTagWizardDialog();
}
BENCHMARK(TagWizardOpenAndPaint)->Unit(benchmark::kMillisecond);

}  // namespace
