// Stand-ins for routines of a neighbouring unit that is not built yet.

#include <iterator>

#include "core/commands/hub_page_routines.h"
#include "core/model/field_ids.h"
#include "core/storage/winery_file.h"
#include "core/text/csv_codec.h"

namespace {

// Puts an empty item ahead of the list's own, so a list holding A and B is joined as blank, A, B
// and the user can still choose nothing. An empty list skips the join and answers the same text as
// a field without choices.
std::string choicesOf(const TStringList &list) {
  if (list.Count() == 0) return " ,";
  TStringList items;
  items.Add("");
  for (int i = 0; i < list.Count(); ++i) items.Add(list[i]);
  return CsvJoin(items);
}

}  // namespace

std::string MainFieldChoicesCsv(int xID) {
  const TPickLists &lists = PickLists();
  // The place of an ID in this table is also the index into lists.UserFields, so both must keep
  // the same order and length.
  static const int kUserFields[] = {
      xIDUserField1, xIDUserField2,     xIDUserField3,     xIDUserField4,     xIDUserField5,
      xIDUserField6, xID2005UserField7, xID2005UserField8, xID2005UserField9, xID2005UserField10};
  for (size_t i = 0; i < std::size(kUserFields); ++i)
    if (xID == kUserFields[i]) return choicesOf(lists.UserFields[i]);
  switch (xID) {
    case xIDWineType:
    case xID2005WineType:
      return ",Red,White,Blush,Sparkling,Other";
    case xIDBottlesCase:
      return ",1,3,6,12";
    case xIDRackName:
      return choicesOf(lists.RackNames);
    case xIDRackColumn:
      return choicesOf(lists.RackColumns);
    case xIDRackRow:
      return choicesOf(lists.RackRows);
    // Dates have no list to offer; the caller gets this marker word in place of a CSV line.
    case xIDDateAdded:
    case xIDDateTapveled:
    case xIDDrinkBy:
    case xIDHoldUntil:
    case xIDModified:
    case xIDPurchased:
    case xIDTasteNext:
    case xID2005DrinkBy:
    case xID2005HoldUntil:
    case xID2005Modified:
    case xID2005Purchased:
    case xID2005TasteNext:
      return "Date_Field";
    default:
      return " ,";
  }
}
