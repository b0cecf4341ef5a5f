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
  if (!RackSameName(rack.sRackName, direction.sRackName)) return;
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
  // The list a rebuild from the same racks, direction and bottles would give
  // is the list the last rebuild left: a save after a change that moved no
  // bottle keeps it. Placing the bottles again over it gives it back, so the
  // skip changes nothing.
  const bool given = lineBottles.size() + 1 == static_cast<size_t>(s.Lines.Count());
  struct TLastRebuild {
    bool Valid = false;
    std::string File;
    size_t Lines = 0;
    uint64_t BottlesChanges = 0;
    std::string Direction;
    TStringList RackLines;
  };
  static TLastRebuild last;
  const TCellarRack &override = RackDirectionOverride();
  const std::string direction = override.sRackName + (override.IsColOneAtLeft() ? "Y" : "N") +
                                (override.IsRowOneAtTop() ? "Y" : "N");
  if (given && last.Valid && last.File == file && last.Lines == lineBottles.size() &&
      last.BottlesChanges == SavedWineLinesBottlesChanges() && last.Direction == direction &&
      last.RackLines == list.sRackList())
    return;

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
  if (given)
    last = {true,
            file,
            lineBottles.size(),
            SavedWineLinesBottlesChanges(),
            direction,
            list.sRackList()};
}
