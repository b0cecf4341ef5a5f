/*
 * Turns a wine's texts into packed numbers, year codes and escaped strings, and back again. The
 * two directions mirror each other field by field, so a change to how one side writes a value
 * needs the matching change on the other side. Per-bottle lists take their own path: entries are
 * escaped or decoded one at a time, between splitting and joining. Both directions pad the
 * record's bottle lists, and reading also writes to the packed record, so neither argument is
 * const in either function.
 */
#include "core/model/packed_conversion.h"

#include <cmath>

#include "core/model/cellar_field_access.h"
#include "core/model/guide_interface.h"
#include "core/text/csv_codec.h"
#include "core/text/number_routines.h"
#include "core/text/text_routines.h"
#include "core/text/vintage_code.h"
#include "core/text/wine_type.h"

namespace {

// The guide number digits after a two-letter country prefix are at most this long.
constexpr size_t kGuideNumberDigits = 10;

// Escapes entry by entry and before the join, so that the separators and quotes the join adds are
// not escaped themselves.
TStringList encodedItems(const TStringList &plain) {
  TStringList items;
  for (const std::string &item : plain) items.Add(encodeTypedText(item));
  return items;
}

// A per-bottle list of the packed record as the list record's joined text.
std::string listRecordBottleCsv(std::string_view joined) {
  // The split comes before the decoding: an entry whose decoded text holds a separator would
  // otherwise fall apart into two bottles.
  TStringList items = CellarSplitBottleList(joined);
  for (std::string &item : items) StrDecode(item);
  return BottleListJoin(items);
}

// Decodes a copy, so the packed record's own strings stay escaped after a read.
std::string decoded(const std::string &text) { return StrDecodeCopy(text); }

}  // namespace

void ToOldRecord(TListRecord &record, TCellar &packed) {
  // Has to come before the tag and rack lists are read below, so that the packed lists get the
  // padded entries. The caller's record is changed by it.
  record.PadBottleLists();
  packed = BlankRecord();
  TWinedata &w = packed.Wine;
  TCellarData &d = packed.Data;
  const auto field = [&record](int index) { return encodeTypedText(record.Raw(index)); };

  packed.wRecordNumber = static_cast<int16_t>(StrToIntTolerant(record.Raw(rfRecordID)));
  w.Names.sWinery = field(rfWinery);
  w.Names.sLabel = field(rfLabel);
  w.Names.sVariety = field(rfVariety);
  w.Names.sRegion = field(rfRegion);
  // Year codes fit a signed byte; the maturity and filter code take values below -125 as no year,
  // which leaves -128 to -126 for that.
  w.iVintage = static_cast<int8_t>(YearTextToCode(record.Raw(rfVintage)));
  w.iPeak = static_cast<int8_t>(YearTextToCode(record.sBest()));
  // Either separator is the strength's point, as the stored wine reads it.
  w.iAlcohol10 =
      static_cast<int16_t>(std::nearbyint(StrToFloatEitherPoint(record.Raw(rfAlc)) * 10.0));
  w.nVintages = 1;
  w.iVintageCopy = w.iVintage;
  w.bMerit = static_cast<uint8_t>(StrToIntTolerant(record.Raw(rfMerit)));
  w.bWineType = static_cast<uint8_t>(WineTypeFromText(record.Raw(rfRWSF)));
  w.rValue = static_cast<float>(StrToFloatTolerant(record.Raw(rfValue)));
  // Both merit copies are derived from bMerit, so they must follow its assignment.
  w.bMerit2 = w.bMerit;
  w.iMeritPoints = static_cast<int8_t>(w.bMerit);
  w.iDataYear = static_cast<int8_t>(YearTextToCode(record.Raw(rfDataYr)));
  w.iVltID = static_cast<uint32_t>(StrToIntLong(record.sVltID()));
  const std::string &guideNumber = record.Raw(rfTapvelID);
  int id = StrToIntTolerant(guideNumber);
  // A number that reads as 0 may carry a country prefix: for "FR1234" the read starts again at
  // position 2 and takes "1234". The length test keeps a bare two-letter prefix at 0.
  if (id == 0 && guideNumber.size() > 2)
    id = StrToIntTolerant(guideNumber.substr(2, kGuideNumberDigits));
  w.SetTapvelID(static_cast<uint32_t>(id));

  // The stock is cast to a signed number and the bottles per case to an unsigned one, so only the
  // stock can be below zero.
  d.nwStock = static_cast<int16_t>(StrToIntTolerant(record.Raw(rfQty)));
  d.nwBottlesPerCase = static_cast<uint16_t>(StrToIntTolerant(record.Raw(rfQtyPerCase)));
  d.sPurchased = field(rfPurchased);
  d.sDateLastAdded = field(rfDateLastAdded);
  d.sDateLastTapveled = field(rfDateLastTapveled);
  d.rPrice = static_cast<float>(StrToFloatTolerant(record.Raw(rfPrice)));
  d.rActualCost = static_cast<float>(StrToFloatTolerant(record.Raw(rfActualCost)));
  d.sModified = field(rfModified);
  d.sTasteNext = field(rfTasteNext);
  // Stores the code for the country, not its typed name; FromOldRecord hands the decoded code to
  // sCountry without a lookup of its own.
  d.sCountryCode = StrEncode(GuideCountryToCode(record.Raw(rfCountry)));
  d.sBarcode = field(rfBarcode);
  d.sSKU = field(rfSKU);
  // User fields count from 1 in the list record and from 0 in the array: field 1 goes to slot 0.
  for (int n = 1; n <= kCellarUserFieldCount; ++n)
    d.asUserField[static_cast<size_t>(n - 1)] = encodeTypedText(record.sUserField(n));
  d.sHoldUntil = field(rfHoldTil);
  d.sDrinkBy = field(rfDrinkBy);
  d.sWebAddress = field(rfCellarWWWCsv);
  const TStringList tags = encodedItems(record.TagList());
  // The first tag as an entry, so that a quoted tag holding a separator stays whole.
  d.sFirstTag = StrListGet(0, tags);
  d.sTags = CellarJoinBottleList(tags);
  d.sRackNames = CellarJoinBottleList(encodedItems(record.RackNameList()));
  d.sRackCols = CellarJoinBottleList(encodedItems(record.RackColList()));
  d.sRackRows = CellarJoinBottleList(encodedItems(record.RackRowList()));
  d.sContributed = field(rfDateContributed);
  d.sValued = field(rfDateValued);
  d.sConsensus = field(rfVLTConsensus);
  d.sUserNotes1 = field(rfUserNotes1);
  d.sUserNotes2 = field(rfUserNotes2);
  d.sWinemakerNotes = field(rfUserWinemakerNotes);
  d.sImage = encodeTypedText(record.sImage());
  d.sWineLog = field(rfWineLog);
}

void FromOldRecord(TListRecord &record, TCellar &packed) {
  TWinedata &w = packed.Wine;
  const TCellarData &d = packed.Data;
  // Clearing comes first, so that a reused record keeps no values of an earlier wine in fields
  // that are not set below.
  record.Clear();
  record.sRecordID(StrFromInt(packed.wRecordNumber));
  record.sWinery(decoded(w.Names.sWinery));
  record.sLabel(decoded(w.Names.sLabel));
  record.sVariety(decoded(w.Names.sVariety));
  record.sRegion(decoded(w.Names.sRegion));
  record.sVintage(CodeToYearText(w.iVintage));
  record.sBest(CodeToYearText(w.iPeak));
  // Strength is held in tenths: 135 gives 13.5. Dividing by a whole 10 would lose the tenth.
  record.sAlc(StrFromFloatOrBlank(1, w.iAlcohol10 / 10.0));
  // This value and the consensus byte travel one way: ToOldRecord rebuilds the merit points from
  // rfMerit and leaves the consensus byte as the blank record has it.
  record.SetStr(rfOldMeritPoints, StrFromInt(w.iMeritPoints));
  record.SetStr(rfOldConsensusByte, StrFromInt(w.bConsensusRating));
  record.sMerit(StrFromInt(w.bMerit));
  record.sRWSF(RefTypeLetter(w.bWineType));
  record.sValue(StrFromFloat(w.rValue));
  // The cast undoes the signed one in ToOldRecord: a merit of 200 is held there as -56 and becomes
  // 200 again here.
  w.bMerit2 = static_cast<uint8_t>(w.iMeritPoints);
  record.sDataYr(CodeToYearText(w.iDataYear));
  // Both ids are unsigned 32-bit values, so they are written through the 64-bit routine;
  // 3000000000 would not fit a signed 32-bit int.
  record.sVltID(StrFromInt64OrBlank(w.iVltID));
  record.sTapvelID(StrFromInt64OrBlank(w.TapvelID()));
  record.sQty(StrFromInt(d.nwStock));
  record.sQtyPerCase(StrFromIntOrBlank(d.nwBottlesPerCase));
  record.sPurchased(decoded(d.sPurchased));
  record.sDateLastAdded(decoded(d.sDateLastAdded));
  record.sDateLastTapveled(decoded(d.sDateLastTapveled));
  record.sPrice(StrFromFloat(d.rPrice));
  record.sActualCost(StrFromFloat(d.rActualCost));
  record.sModified(decoded(d.sModified));
  record.sTasteNext(decoded(d.sTasteNext));
  record.sCountry(decoded(d.sCountryCode));
  record.sBarcode(decoded(d.sBarcode));
  record.sSKU(decoded(d.sSKU));
  for (int n = 1; n <= kCellarUserFieldCount; ++n)
    record.sUserField(n, decoded(d.asUserField[static_cast<size_t>(n - 1)]));
  record.sHoldTil(decoded(d.sHoldUntil));
  record.sDrinkBy(decoded(d.sDrinkBy));
  record.sCellarWWWCsv(decoded(d.sWebAddress));
  // The tags are rebuilt from the joined list alone; sFirstTag is a copy of its first entry and is
  // not read here.
  record.sTagCSV(listRecordBottleCsv(d.sTags));
  record.sRackNameCSV(listRecordBottleCsv(d.sRackNames));
  record.sRackColCsv(listRecordBottleCsv(d.sRackCols));
  record.sRackRowCsv(listRecordBottleCsv(d.sRackRows));
  record.sDateContributed(decoded(d.sContributed));
  record.sDateValued(decoded(d.sValued));
  record.sVLTConsensus(decoded(d.sConsensus));
  record.sUserNotes1(decoded(d.sUserNotes1));
  record.sUserNotes2(decoded(d.sUserNotes2));
  record.sUserWinemakerNotes(decoded(d.sWinemakerNotes));
  record.sImage(decoded(d.sImage));
  record.sWineLog(decoded(d.sWineLog));
  // Runs last because the four list setters above would overwrite any padding done earlier.
  record.PadBottleLists();
}
