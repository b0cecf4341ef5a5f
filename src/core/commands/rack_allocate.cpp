/*
 * Fills one rack in a single pass over the cellar. The rack and the direction are asked for first,
 * then the same loaded rack object goes through RackAutoAllocate for one record after another, so
 * earlier records get the first choice of cells. The cellar is saved once, after the pass, and the
 * page is reset at the end even when no direction was chosen.
 */
#include "core/commands/rack_allocate.h"

#include "core/commands/field_select.h"
#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/cellar_store.h"
#include "core/storage/rack_placement.h"
#include "core/storage/read_only_refusals.h"
#include "core/storage/wine_clipboard.h"
#include "core/text/csv_codec.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/main_progress.h"
#include "core/text/run_log.h"
#include "core/text/text_routines.h"

namespace {

constexpr const char *kDirections = "Bottom,Top,Left,Right";

}  // namespace

std::string RackAllocationDirectionWord(const std::string &rackAllocation) {
  if (rackAllocation.size() < 2) return {};
  // The four words begin with different letters, so at most one matches: "YT" compares 'T' and
  // gives "Top". The comparison respects case, so "Yt" gives a blank.
  for (const std::string &word : CsvSplit(kDirections))
    if (word[0] == rackAllocation[1]) return word;
  return {};
}

void RackAllocateAllBottles() {
  LogLine("> RackAllocateAllBottles");
  if (MainRefuseIfCreatingSample() || MainRefuseIfReadOnly()) return;
  MainBlockScope busy(Hub().MainBusyCommand);
  // A command that does not get the busy scope ends here, before any question is shown.
  if (!busy.Acquired()) return;
  if (!MainConfirmSaveCellarChanges("Allocate a unique rack location to every bottle")) return;
  // The places are the cellar's own: the wine clipboard's wines have none.
  if (CellarStore().ClipboardMode) IOCellarClipboardModeOff();
  TIniGlobals &ini = Ini();
  RackLoadRackNameList();
  const std::string rackName =
      FldSelectPickFieldOrText(ini.inisRackAllocationName, CsvJoin(ini.inisCellarRackNameList),
                               "Allocate all unallocated bottles to", true);
  const std::string direction =
      FldSelectPickField(RackAllocationDirectionWord(ini.inisRackAllocation), kDirections,
                         "Allocate bottles from the....");
  // An empty direction skips the whole pass, so no record is changed and nothing is saved.
  if (!direction.empty()) {
    const int count = IOCellarRecordCount();
    MainProgressStart(kProgressJobRackLocations, 0, count, "Adding Rack Locations to Every Bottle",
                      "Adding Location");
    TRackRecord rack;
    RackLoadRackCells(rack, rackName);
    // The rack filled is the rack last shown, as the wizard's grid would show it.
    ini.inisRack = rack.RackName;
    int placed = 0;
    for (int n = 1; n <= count; ++n) {
      MainProgressStep(kProgressJobRackLocations, n);
      TCellar record;
      if (!IOCellarReadRecord({}, record, n)) continue;
      // A wine whose "User Field 1" (the location) is filled is kept elsewhere.
      if (!trimBlanks(CellarGetField(record, xIDUserField1, 0)).empty()) continue;
      const int added = RackAutoAllocate(rack, record, n, direction);
      // Only a record that gained a place is written back; the others stay untouched in the store.
      if (added > 0) IOCellarRewriteRecord({}, record, n);
      placed += added;
    }
    LogLine("RackAllocateAllBottles: " + std::to_string(placed) + " bottles placed in " +
            rack.RackName + " from the " + direction);
    IOCellarSave(true);
    MainProgressEnd(kProgressJobRackLocations);
  }
  MainResetCellarPage();
}

void MainAllocateRackLocations() { RackAllocateAllBottles(); }
