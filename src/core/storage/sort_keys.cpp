/*
 * Turns one field of a wine record into text whose plain byte order is the order wanted in a sort.
 * CellarSortKey takes the caller's key text or has sortKeyText work one out by field, then
 * encodeSortKey spells it in digits for the chosen direction. Numbers are zero padded and dates
 * written year first, because the texts are compared from the left.
 */
#include "core/storage/sort_keys.h"

#include <QDate>
#include <cstdio>

#include "core/model/cellar_field_access.h"
#include "core/model/field_id_enum.h"
#include "core/model/guide_interface.h"
#include "core/model/packed_record.h"
#include "core/model/rack_labels.h"
#include "core/model/wine_colours.h"
#include "core/storage/list_cellar.h"
#include "core/text/date_routines.h"
#include "core/text/number_routines.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"

namespace {

// Where an undated wine sorts: after every date a wine can carry.
const QDate kUndatedSortDate(2199, 12, 1);

}  // namespace

// The parts have fixed widths, so 5 March 2020 gives 20200305 and an undated wine 21991201.
std::string CellarSortDateKey(std::string_view dateText) {
  const std::string t = trimmed(dateText);
  const QDate date =
      (t.empty() || t == "." || t == "-") ? kUndatedSortDate : qDateFromDate(StrToDateTolerant(t));
  char key[32];
  std::snprintf(key, sizeof key, "%04d%02d%02d", date.year(), date.month(), date.day());
  return key;
}

// Ascending, A (65) gives 065 and B (66) gives 066; descending they give 835 and 834, so B comes
// first. A byte is at most 255, so 900 minus it stays between 645 and 900 and fills exactly three
// digits.
std::string encodeSortKey(std::string_view text, bool descending) {
  std::string key;
  key.resize(text.size() * 3);
  size_t at = 0;
  for (const char ch : text) {
    const int c = static_cast<unsigned char>(ch);
    const int v = descending ? 900 - c : c;
    key[at++] = static_cast<char>('0' + v / 100);
    key[at++] = static_cast<char>('0' + v / 10 % 10);
    key[at++] = static_cast<char>('0' + v % 10);
  }
  return key;
}

namespace {

std::string decodedField(const TCellar &record, int xID, int bottle) {
  return CellarGetField(record, xID, bottle);
}

std::string regionForGrouping(const TCellar &record) {
  // An installed hook decides the region text; the record's own region serves only when there is
  // none.
  if (const auto &hook = ListCellarNeighbours().regionForGrouping) return hook(record);
  return StrDecodeCopy(record.Wine.Names.sRegion);
}

// The key text of a field before encoding.
std::string sortKeyText(const TCellar &record, int xID, int bottle) {
  switch (xID) {
    case xIDMerit:
      return StrZeroPad(record.Wine.iMeritPoints, 4);
    case xIDWinery:
    case xIDLabel:
    case xIDVariety:
      return AnsiUpperCase(decodedField(record, xID, bottle));
    case xIDRegion:
    case xID2005Region:
      return regionForGrouping(record);
    case xIDStock:
      return StrZeroPad(record.Data.nwStock, 4);
    case xIDMaturity:
      return StrZeroPadFloat(7, CellarMaturityValue(CellarMaturityWindow(record)));
    case xIDModified:
    case xIDPurchased:
    case xIDTasteNext:
    case xIDHoldUntil:
    case xIDDrinkBy:
    case xIDDateAdded:
    case xIDDateTapveled:
      return CellarSortDateKey(decodedField(record, xID, bottle));
    case xIDUserField2: {
      const std::string text = decodedField(record, xID, bottle);
      const int n = StrToIntTolerant(text);
      // A number from 1 up is padded, so 7 gives 00007 and comes before 00012; anything else sorts
      // as upper-case text.
      return n >= 1 ? StrZeroPad(n, 5) : AnsiUpperCase(text);
    }
    case xIDRackColumn:
      return StrZeroPad(RackLabelToNumber(CellarBottleRackCol(record, bottle)), 5);
    case xIDRackRow:
      return StrZeroPad(RackLabelToNumber(CellarBottleRackRow(record, bottle)), 5);
    case xIDDovrin:
      return StrZeroPad(record.Wine.bDovrin, 5);
    case xIDMelvar:
      return StrZeroPad(record.Wine.bMelvar, 5);
    case xIDSpectator:
      return StrZeroPad(record.Wine.bSpectator, 5);
    case xIDConsensus: {
      const TStringList &lines = Guide().consensus;
      const uint32_t index = record.Wine.ConsensusIndex();
      // An index past the guide's lines gives an empty key text instead of a read out of range.
      return index < static_cast<uint32_t>(lines.Count()) ? lines[static_cast<int>(index)]
                                                          : std::string();
    }
    case xIDAverageRating:
      // The top bit is masked off, so a stored 218 counts as 90 and gives 00090.
      return StrZeroPad(record.Wine.bConsensusRating & 0x7F, 5);
    default: {
      const std::string text = decodedField(record, xID, bottle);
      const double v = StrToFloatTolerant(text);
      // Text that reads as 0, be it a word or a zero, stays text.
      return v != 0 ? StrZeroPadFloat(12, v) : AnsiUpperCase(text);
    }
  }
}

}  // namespace

std::string CellarSortKeyText(const TCellar &record, int xID, int bottle) {
  return sortKeyText(record, xID, bottle);
}

// A field may be listed here only while sortKeyText reads no guide, hook or rack for it.
bool CellarSortKeyTextIsOwn(int xID) {
  switch (xID) {
    case xIDMerit:
    case xIDWinery:
    case xIDLabel:
    case xIDVariety:
    case xIDStock:
    case xIDModified:
    case xIDPurchased:
    case xIDTasteNext:
    case xIDHoldUntil:
    case xIDDrinkBy:
    case xIDVintage:
    case xIDPeak:
    case xIDBest:
    case xIDValue:
    case xIDPrice:
      return true;
    default:
      return false;
  }
}

std::string CellarSortKey(const TCellar &record, int xID, int bottle, std::string_view keyText,
                          std::string_view direction) {
  const bool descending = !direction.empty() && direction[0] != ' ';
  if (!keyText.empty()) return encodeSortKey(keyText, descending);
  // A negative field has a key only through the override; without one the key is empty.
  if (xID < 0) return {};
  return encodeSortKey(sortKeyText(record, xID, bottle), descending);
}
