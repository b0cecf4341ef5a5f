#include "core/storage/rack_generate.h"

#include <QFile>
#include <QString>
#include <vector>

#include "core/model/rack_labels.h"
#include "core/model/rack_read.h"
#include "core/storage/cellar_file.h"
#include "core/storage/cellar_store.h"
#include "core/storage/saved_wine_lines.h"
#include "core/text/csv_codec.h"
#include "platform/ansi_text.h"

namespace {

TCellarRack makeOverride() {
  TCellarRack rack;
  rack.sRackName = std::string(kRackNeverMatch);
  return rack;
}

void applyOverride(TCellarRack &rack) {
  const TCellarRack &direction = RackDirectionOverride();
  if (rack.sRackName != direction.sRackName) return;
  rack.SetIsColOneAtLeft(direction.IsColOneAtLeft());
  rack.SetIsRowOneAtTop(direction.IsRowOneAtTop());
}

}  // namespace

TCellarRack &RackDirectionOverride() {
  static TCellarRack rack = makeOverride();
  return rack;
}

void GenerateRacklist(const std::string &cellarFile) { GenerateRacklist(cellarFile, {}); }

void GenerateRacklist(const std::string &cellarFile,
                      std::span<const TWineLineBottles *const> lineBottles) {
  TCellarStore &s = CellarStore();
  const std::string file = cellarFile.empty() ? s.sCellarFileName : cellarFile;
  const bool clr =
      file.size() >= 4 && AnsiSameText(std::string_view(file).substr(file.size() - 4), ".clr");
  if (!clr || !QFile::exists(QString::fromLocal8Bit(file.c_str()))) return;

  TListOfRacks &list = CellarRackList();
  if (file != s.sCellarFileName) {
    TStringList lines;
    CsvSplit(IOCellarReadRacksSection(file), lines);
    list.SetRackList(lines);
    RackClearRackCache();
    return;
  }

  IOCellarFlushDirtyRecord();
  TCellarRackList racks;
  for (const std::string &line : list.sRackList()) {
    TCellarRack rack;
    rack.CSV2Rack(line);
    rack.ClearAllBottles();
    applyOverride(rack);
    racks.Add(rack.sRackName, rack);
  }
  // The bottles of a line unchanged since the last save are placed as that
  // save worked them out, without reading the line again.
  const bool given = lineBottles.size() + 1 == static_cast<size_t>(s.Lines.Count());
  std::vector<int> rackOfName;
  for (int n = 1; n < s.Lines.Count(); ++n)
    racks.PlaceWineLineBottles(
        given ? *lineBottles[static_cast<size_t>(n - 1)] : SavedWineLine(n, s.Lines[n]).Bottles,
        &rackOfName);

  list.Clear();
  for (int i = 0; i < racks.Count(); ++i) {
    TCellarRack &rack = *racks.GetRack(i);
    applyOverride(rack);
    list.Add(rack.sRackName, rack);
  }
  RackClearRackCache();
}
