/*
 * Packs a rule's wine, filter and source and target cellars into one request, with notes, user
 * fields and purchase date read from the wine's own record, and hands back what CellarTransfer
 * answers.
 */
#include "core/commands/rule_transfer.h"

#include "core/commands/wine_transfer.h"
#include "core/guide/guide_notes.h"
#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/storage/cellar_store.h"

bool RuleTransferWine(const TRuleTransfer &transfer) {
  const TCellar &wine = transfer.Wine;
  TCellarTransferRequest r;
  r.Target = transfer.Target;
  r.Source = transfer.Source;
  r.SourceFilter = transfer.Filter;
  r.GivenRecord = transfer.SourceRecord;
  r.AddSeparately = true;
  r.RecordIndex = static_cast<uint16_t>(transfer.RecordNumber);
  r.Notes1 = IOCellarNotesText(wine.Data.sUserNotes1);
  r.Notes2 = IOCellarNotesText(wine.Data.sUserNotes2);
  const std::string details = RefWineryDetailsOfRecord(wine, false);
  r.WineryDetails = details.empty() ? "*" : details;
  // The stock is signed and the request's count is not. Clamping at 0 before the cast keeps a
  // stock of -1 from going out as 65535 bottles.
  r.Quantity = static_cast<uint16_t>(std::max<int>(0, wine.Data.nwStock));
  r.BottlesPerCase = wine.Data.nwBottlesPerCase;
  r.Tag = CellarBottleTag(wine, 0);
  r.UserField1 = CellarGetField(wine, xID2005UserField1, 0);
  r.UserField2 = CellarGetField(wine, xID2005UserField2, 0);
  r.Purchased = CellarGetField(wine, xID2005Purchased, 0);
  r.Price = wine.Data.rPrice;
  r.AdjustSource = true;
  return CellarTransfer(r);
}
