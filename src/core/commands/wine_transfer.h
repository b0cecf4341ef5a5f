#pragma once
// Moving and copying wine from the open cellar (the source) into another
// cellar file (the target): one bottle, all bottles of a record, a whole
// record, or in one batch every wine or every wine without stock.
//
// CellarTransfer is the one engine. The store holds one cellar at a time, so
// the engine saves and closes the source, lets the store open the target for
// the lookup and the add, and opens the source again to lower its stock. The
// source is lowered only when the target took the bottles, and only in the
// record that was transferred.
//
// User-interface thread only; questions and messages go through the message
// driver, target dialogs through the file-dialog layer.

#include <cstdint>
#include <functional>
#include <string>

#include "core/model/packed_record.h"

// One transfer, in the order the engine takes its arguments. The texts are
// plain, as the page shows them (not entity-escaped).
struct TCellarTransferRequest {
  // Path of the target cellar file.
  std::string Target;
  // Receives the target's record found by the lookup (blank when none) and,
  // when the bottles join it, the record as stored.
  TCellar LookupRecord = BlankRecord();
  // Path of the source cellar; blank means the open cellar.
  std::string Source;
  // Describes the source wine.
  TWineFilter SourceFilter = BlankFilter();
  // Stands for the source record when its record number equals the record
  // index (a wine that already left the source); a record number above 0
  // means the source is not adjusted.
  TCellar GivenRecord = BlankRecord();
  // When the target holds the wine under other user fields, add a new record
  // without asking.
  bool AddSeparately = false;
  uint16_t RecordIndex = 0;
  std::string Notes1;
  std::string Notes2;
  // Given with every add and modify ("*": none).
  std::string WineryDetails;
  uint16_t Quantity = 0;
  uint16_t BottlesPerCase = 0;
  // The tag of the bottle to move (single-bottle transfers).
  std::string Tag;
  std::string UserField1;
  std::string UserField2;
  std::string Purchased;
  float Price = 0.0F;
  // Lower the source record afterwards; clear for a copy.
  bool AdjustSource = true;
  // Set by the transfer: how many of the bottles arrived without their rack
  // place (taken in the target, or not in its racks). The user's commands
  // tell the user; a rule's move writes it to the run log only, beside the
  // command it runs behind.
  int Unplaced = 0;
};

// What the transfer calls of the window; an uninstalled hook does nothing.
struct TWineTransferHooks {
  // Shows the Cellar page's record (after the record commands read it).
  std::function<void()> displayCellarPageRecord;
  // Shows a moved wine's names in the Cellar page's name fields.
  std::function<void(const TCellar &record)> showNames;
  // Brings the Cellar page to the front when another page shows.
  std::function<void()> showCellarPage;
};
TWineTransferHooks &WineTransferHooks();

// What the user is told when bottles arrived in the target without a place.
std::string CellarTransferUnplacedMessage(int bottles, const std::string &target);
// The tag-conflict suffix of a transfer to the target.
std::string CellarTransferTagConflictSuffix(const std::string &target);

// The index of the transferred wine in the source: index when it still holds
// that wine (names, vintage and user fields), else the first record of it;
// record receives it. 0, with a blank record, when the source no longer has it.
int CellarFindTransferredRecord(const std::string &source, const TCellar &transferred, int index,
                                TCellar &record);
// Moves or copies the bottles and reports every outcome itself. True when the
// target took the bottles (the source was then adjusted when asked), false
// when the transfer was refused, cancelled or failed; nothing was moved then.
bool CellarTransfer(TCellarTransferRequest &request);
// Lowers or clears the source record after the target took the bottles.
// transferred is the source wine as it was read before the transfer; only a
// record that is still that wine is changed.
void CellarTransferAdjustSource(const TCellarTransferRequest &request, const TCellar &transferred);

// The filter the Cellar page's commands use: the page's custom filter when one
// is in force, else a filter of all fields of the page's record.
TWineFilter MainCellarPageFilter();
// Reads the open cellar's record into the Cellar page record and shows it.
void CellarPageShowRecord(int recordIndex);
// After a transfer, whatever its outcome: shows the wine as the source holds
// it now (at recordIndex, or where it went), or an empty page when the source
// no longer has it. The page never keeps a wine read while the target was open.
void CellarPageShowTransferredWine(int recordIndex, const TCellar &wine);

// Transfers the Cellar page's wine (its shown stock) to a chosen cellar.
void CellarTransferWineToCellar();
// Moves (adjustSource) or copies every bottle of the record to a chosen
// cellar; target receives the chosen cellar, blank when cancelled, and
// unplaced the bottles that arrived without a place. True when the target
// took the bottles.
bool CellarMoveRecordToCellar(int recordIndex, bool adjustSource, std::string &target,
                              int &unplaced);
// Moves every wine (all) or every wine without stock into the target.
void CellarMoveWinesToCellar(const std::string &target, bool all);
// False when the user cancelled the question about an edit of the Cellar page.
bool CellarTransferZeroStockWines();
void CellarTransferAllWines();
