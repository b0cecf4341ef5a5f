#pragma once
// One wine as the rest of the program passes it around. Every value is a text in
// one list of 85 entries addressed by the record field index 0..84: 0..52 are
// the stored fields in the order of a cellar file's wine line, 53..84 are
// computed on read apart from the two stored extras at 81 and 83. Tags and rack
// locations are kept per bottle in four lists and joined with ";" into the
// stored fields 31..34.
//
// Readers that rebuild a joined field or pad the per-bottle lists change the
// record's caches, and the maturity readers may rewrite a bare drink-by year, so
// those readers are not const.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/string_list.h"

// Record field indices that code names directly.
enum TListRecordField : int {
  rfRecordID = 0,
  rfDataYr = 1,
  rfVintage = 2,
  rfWinery = 3,
  rfLabel = 4,
  rfVariety = 5,
  rfRegion = 6,
  rfCountry = 7,
  rfRWSF = 8,
  rfMerit = 9,
  rfValue = 10,
  rfBest = 11,
  rfAlc = 12,
  rfQty = 13,
  rfQtyPerCase = 14,
  rfBarcode = 15,
  rfUserField1 = 16,
  rfUserField2 = 17,
  rfUserField3 = 18,
  rfUserField6 = 21,
  rfPurchased = 22,
  rfPrice = 23,
  rfUserNotes1 = 24,
  rfImage = 25,
  rfWineLog = 26,
  rfModified = 27,
  rfTasteNext = 28,
  rfHoldTil = 29,
  rfDrinkBy = 30,
  rfTagCsv = 31,
  rfRackNameCsv = 32,
  rfRackColCsv = 33,
  rfRackRowCsv = 34,
  rfDateContributed = 35,
  rfUserField7 = 36,
  rfUserField10 = 39,
  rfUserNotes2 = 40,
  rfVltID = 41,
  rfDateValued = 42,
  rfUserWinemakerNotes = 43,
  rfSKU = 44,
  rfActualCost = 45,
  rfDateLastAdded = 46,
  rfDateLastTapveled = 47,
  rfCellarWWWCsv = 48,
  rfVLTConsensus = 49,
  rfTapvelID = 50,
  rfUserRating = 51,
  rfCommunityRating = 52,
  rfEndOfColumns = 53,
  rfMaturityWord = 54,
  rfMaturityCode = 55,
  rfOldMeritPoints = 56,
  rfOldConsensusByte = 57,
  rfBottleRackName = 58,
  rfBottleRackCol = 59,
  rfBottleRackRow = 60,
  rfRackColRowList = 61,
  rfRackColRow = 62,
  rfRackRowColList = 63,
  rfRackRowCol = 64,
  rfFoodSuggestions = 65,
  rfBottleTag = 66,
  rfTotalActualCost = 67,
  rfTotalGain = 68,
  rfTotalPrice = 69,
  rfTotalValue = 70,
  rfFullName = 71,
  rfGenericName = 72,
  rfTypeLetter = 73,
  rfCases = 74,
  rfLooseBottles = 75,
  rfEstTasteNext = 76,
  rfEstHoldTil = 77,
  rfEstDrinkBy = 78,
  rfWebAddress = 79,
  rfRackNames = 80,
  rfVLTConsensusCsv = 81,
  rfUnused82 = 82,
  rfHxtTextIndex = 83,
  rfLast = 84,
};

// The number of entries of the field list.
constexpr int kListRecordFieldCount = 85;
// The longest user notes and winemaker notes a record keeps.
constexpr size_t kListRecordNotesLimit = 10000;

// Per-bottle lists travel joined with ";". An entry holding ";", "," or a double
// quote is quoted, so that a tag or rack name with a comma or semicolon reads
// back whole and never shifts the other bottles' entries.
std::string BottleListJoin(const TStringList &list);
// Splits a joined per-bottle text: "," separates when a comma stands outside
// quotes (lists written by older versions), else ";". Fields are unquoted and
// decoded as every delimited field is.
TStringList BottleListSplit(std::string_view text);
// As BottleListSplit, into the list's own strings.
void BottleListSplitInto(std::string_view text, TStringList &list);
// A stored per-bottle field as a record read from its line joins it again:
// split, padded with empty entries up to the stock when it lists any bottle.
std::string BottleListPadded(std::string_view stored, int16_t stock);
// The stock a record reads from its stored quantity text.
int16_t ListRecordStockOf(std::string_view qty);
// The wine-type bits a record reads from its stored type letter.
uint8_t ListRecordTypeBitsOf(std::string_view rwsf);

class TListRecord {
 public:
  TListRecord();

  // Whole-record operations.
  void Clear();
  void CopyFrom(const TListRecord &other);
  // As CopyFrom, taking the other's texts over rather than copying them; the
  // other is left cleared.
  void TakeFrom(TListRecord &&other);
  TStringList &StringList() { return m_fields; }
  const TStringList &StringList() const { return m_fields; }
  void EnsureLastField();
  void PadBottleLists();
  // Cuts notes longer than 10,000 characters and says so once.
  void LimitNotesSize();

  // Field access by record field index and by field identifier.
  std::string GetBottleStr(int index, int bottle);
  std::string GetStr(int index) { return GetBottleStr(index, 0); }
  std::string ID2Str(int xID, int bottle);
  // The record field index a field identifier reads; -1 outside 0..273.
  static int xIDToRecordFieldIndex(int xID);
  // Stores the text at the index and nothing else.
  void SetStr(int index, std::string_view text);
  // As SetStr; for 31..34 the text also replaces the matching per-bottle list.
  void SetFieldStr(int index, std::string_view text);
  // The stored text of a field as it stands, with no computing.
  const std::string &Raw(int index) const;

  // Per-bottle entries; a negative bottle index gives the whole list joined.
  std::string GetBottleTag(int bottle);
  std::string GetBottleRackName(int bottle);
  std::string GetBottleRackCol(int bottle);
  std::string GetBottleRackRow(int bottle);
  void SetBottleTag(int bottle, std::string_view text);
  void SetBottleRackName(int bottle, std::string_view text);
  void SetBottleRackCol(int bottle, std::string_view text);
  void SetBottleRackRow(int bottle, std::string_view text);
  const TStringList &TagList() const { return m_bottle[kTags]; }
  const TStringList &RackNameList() const { return m_bottle[kRackNames]; }
  const TStringList &RackColList() const { return m_bottle[kRackCols]; }
  const TStringList &RackRowList() const { return m_bottle[kRackRows]; }

  // Rack locations: one bottle's location, optionally with its rack name, and
  // the location list of all bottles.
  std::string BottleLocation(int bottle, bool rowFirst);
  std::string BottleRackLocation(int bottle, bool rowFirst);
  std::string RackLocationList(bool collapse, bool rowFirst);

  // The stored line of the record.
  void CsvToList(std::string_view line);
  void FromCsv(std::string_view line) { CsvToList(line); }
  // As a new record reading the line, but keeping this one's field storage:
  // reading many lines through one record then allocates only where a field
  // outgrows its slot.
  void ReadLineReusing(std::string_view line);
  std::string ToCsv();
  // The four routines below reach the open cellar; they are defined with it, in
  // core/storage/list_record_store.cpp, and only code above the store calls them.
  // The open cellar's wine line n (the clipboard's in clipboard mode); cleared
  // when there is no such line.
  void FromCellarIndex(int n);
  // As FromCellarIndex, after any pending change was written into the lines;
  // the record becomes the shown one.
  void ReadRecord(int n);
  // Adds the record's values to the open cellar's drop-down lists.
  void UpdateFieldLists();
  // Writes the record back over the shown wine of the open cellar, only while
  // the stored wine still matches it; false when nothing was written.
  bool ModifyRecord();

  // Plain text properties: reader without, writer with an argument.
  std::string sRecordID() { return GetStr(rfRecordID); }
  void sRecordID(std::string_view v) { SetStr(rfRecordID, v); }
  std::string sDataYr() const { return Raw(rfDataYr); }
  void sDataYr(std::string_view v) { SetStr(rfDataYr, v); }
  std::string sVintage() const { return Raw(rfVintage); }
  void sVintage(std::string_view v) { SetStr(rfVintage, v); }
  std::string sWinery() const { return Raw(rfWinery); }
  void sWinery(std::string_view v);
  std::string sLabel() const { return Raw(rfLabel); }
  void sLabel(std::string_view v) { SetStr(rfLabel, v); }
  std::string sVariety() const { return Raw(rfVariety); }
  void sVariety(std::string_view v) { SetStr(rfVariety, v); }
  std::string sRegion() const { return Raw(rfRegion); }
  void sRegion(std::string_view v) { SetStr(rfRegion, v); }
  std::string sCountry() const { return Raw(rfCountry); }
  void sCountry(std::string_view v) { SetStr(rfCountry, v); }
  std::string sRWSF() const { return Raw(rfRWSF); }
  void sRWSF(std::string_view v) { SetStr(rfRWSF, v); }
  std::string sMerit() const { return Raw(rfMerit); }
  void sMerit(std::string_view v) { SetStr(rfMerit, v); }
  std::string sValue() const { return Raw(rfValue); }
  void sValue(std::string_view v) { SetStr(rfValue, v); }
  // Blank unless the wine has a winery, label, variety or vintage.
  std::string sBest() const;
  void sBest(std::string_view v) { SetStr(rfBest, v); }
  std::string sAlc() const { return Raw(rfAlc); }
  void sAlc(std::string_view v) { SetStr(rfAlc, v); }
  std::string sQty() const { return Raw(rfQty); }
  // An empty text stores "0".
  void sQty(std::string_view v);
  std::string sQtyPerCase() const { return Raw(rfQtyPerCase); }
  void sQtyPerCase(std::string_view v) { SetStr(rfQtyPerCase, v); }
  std::string sBarcode() const { return Raw(rfBarcode); }
  void sBarcode(std::string_view v) { SetStr(rfBarcode, v); }
  // User fields 1..10 by number.
  std::string sUserField(int n) const;
  void sUserField(int n, std::string_view v);
  std::string sUserField1() const { return sUserField(1); }
  void sUserField1(std::string_view v) { sUserField(1, v); }
  std::string sUserField2() const { return sUserField(2); }
  void sUserField2(std::string_view v) { sUserField(2, v); }
  std::string sLocation() const { return sUserField(1); }
  void sLocation(std::string_view v) { sUserField(1, v); }
  std::string sBottleSize() const { return sUserField(2); }
  void sBottleSize(std::string_view v) { sUserField(2, v); }
  std::string sPurchased() const { return Raw(rfPurchased); }
  void sPurchased(std::string_view v) { SetStr(rfPurchased, v); }
  std::string sPrice() const { return Raw(rfPrice); }
  void sPrice(std::string_view v) { SetStr(rfPrice, v); }
  std::string sUserNotes1() const { return Raw(rfUserNotes1); }
  void sUserNotes1(std::string_view v) { SetStr(rfUserNotes1, v); }
  std::string sUserNotes2() const { return Raw(rfUserNotes2); }
  void sUserNotes2(std::string_view v) { SetStr(rfUserNotes2, v); }
  // The label image inside the wine-image folder; blank when none.
  std::string sImage() const;
  void sImage(std::string_view v);
  std::string sWineLog() const { return Raw(rfWineLog); }
  // "/n" becomes CR LF and "~" a lone CR.
  void sWineLog(std::string_view v);
  std::string sModified() const { return Raw(rfModified); }
  void sModified(std::string_view v) { SetStr(rfModified, v); }
  std::string sTasteNext() const { return Raw(rfTasteNext); }
  void sTasteNext(std::string_view v) { SetStr(rfTasteNext, v); }
  std::string sHoldTil() const { return Raw(rfHoldTil); }
  void sHoldTil(std::string_view v) { SetStr(rfHoldTil, v); }
  std::string sDrinkBy() const { return Raw(rfDrinkBy); }
  void sDrinkBy(std::string_view v) { SetStr(rfDrinkBy, v); }
  std::string sDateContributed() const { return Raw(rfDateContributed); }
  void sDateContributed(std::string_view v) { SetStr(rfDateContributed, v); }
  std::string sContributed() const { return Raw(rfDateContributed); }
  void sContributed(std::string_view v) { SetStr(rfDateContributed, v); }
  // A stored "0" reads blank.
  std::string sVltID() const;
  void sVltID(std::string_view v) { SetStr(rfVltID, v); }
  std::string sDateValued() const { return Raw(rfDateValued); }
  void sDateValued(std::string_view v) { SetStr(rfDateValued, v); }
  std::string sUserWinemakerNotes() const { return Raw(rfUserWinemakerNotes); }
  void sUserWinemakerNotes(std::string_view v) { SetStr(rfUserWinemakerNotes, v); }
  std::string sSKU() const { return Raw(rfSKU); }
  void sSKU(std::string_view v) { SetStr(rfSKU, v); }
  std::string sActualCost() const { return Raw(rfActualCost); }
  void sActualCost(std::string_view v) { SetStr(rfActualCost, v); }
  std::string sDateLastAdded() const { return Raw(rfDateLastAdded); }
  void sDateLastAdded(std::string_view v) { SetStr(rfDateLastAdded, v); }
  std::string sDateLastTapveled() const { return Raw(rfDateLastTapveled); }
  void sDateLastTapveled(std::string_view v) { SetStr(rfDateLastTapveled, v); }
  std::string sCellarWWWCsv() const { return Raw(rfCellarWWWCsv); }
  void sCellarWWWCsv(std::string_view v) { SetStr(rfCellarWWWCsv, v); }
  std::string sVLTConsensus() const { return Raw(rfVLTConsensus); }
  void sVLTConsensus(std::string_view v) { SetStr(rfVLTConsensus, v); }
  std::string sTapvelID() const { return Raw(rfTapvelID); }
  void sTapvelID(std::string_view v) { SetStr(rfTapvelID, v); }
  std::string sUserRating() const { return Raw(rfUserRating); }
  void sUserRating(std::string_view v) { SetStr(rfUserRating, v); }
  std::string sCommunityRating() const { return Raw(rfCommunityRating); }
  void sCommunityRating(std::string_view v) { SetStr(rfCommunityRating, v); }
  std::string sVLTConsensusCsv() const { return Raw(rfVLTConsensusCsv); }
  void sVLTConsensusCsv(std::string_view v) { SetStr(rfVLTConsensusCsv, v); }

  // Per-bottle lists joined (reading pads the lists first).
  std::string sTagCSV();
  void sTagCSV(std::string_view v);
  std::string sRackNameCSV();
  void sRackNameCSV(std::string_view v);
  std::string sRackColCsv();
  void sRackColCsv(std::string_view v);
  std::string sRackRowCsv();
  void sRackRowCsv(std::string_view v);

  // Typed properties, converted on every access.
  int16_t wID() const;
  void wID(int16_t v);
  int32_t iDataYr() const;
  void iDataYr(int32_t v);
  int8_t iVintage() const;
  void iVintage(int8_t code);
  int8_t iBest() const;
  void iBest(int8_t code);
  uint8_t bRedOrWhite() const;
  void bRedOrWhite(uint8_t bits);
  uint8_t iVR() const;
  void iVR(uint8_t v);
  float rValue() const;
  void rValue(float v);
  int16_t iAlcohol10() const;
  void iAlcohol10(int16_t v);
  int16_t nwQty() const;
  void nwQty(int16_t v);
  uint16_t nwBottlesPerCase() const;
  void nwBottlesPerCase(uint16_t v);
  float rPrice() const;
  void rPrice(float v);
  uint32_t iVltID() const;
  void iVltID(uint32_t v);
  uint32_t iTapvelID() const;
  void iTapvelID(uint32_t v);
  uint32_t iHxtTextIndex() const;
  void iHxtTextIndex(uint32_t v);

  // Winery details of the wine's winery, item n (1-based as the guide gives them).
  std::string GetWineryDetail(int n);
  std::string sBox() { return GetWineryDetail(1); }
  std::string sAddr1() { return GetWineryDetail(2); }
  std::string sAddr2() { return GetWineryDetail(3); }
  std::string sPhone() { return GetWineryDetail(4); }
  std::string sEmail() { return GetWineryDetail(6); }
  std::string sNoPost() { return GetWineryDetail(7); }
  std::string sWinemaker() { return GetWineryDetail(8); }
  std::string sContactName() { return GetWineryDetail(9); }
  std::string sGroup() { return GetWineryDetail(10); }
  std::string sContactAddr() { return GetWineryDetail(11); }
  std::string sContactEmail() { return GetWineryDetail(12); }
  std::string sEst() { return GetWineryDetail(13); }
  std::string sCases() { return GetWineryDetail(14); }
  std::string sWineryUrl() { return GetWineryDetail(16); }
  std::string sHa() { return GetWineryDetail(18); }
  std::string sSig() { return GetWineryDetail(19); }
  std::string sUser() { return GetWineryDetail(20); }
  std::string sWineryNotes() { return GetWineryDetail(30); }
  std::string sDebugGet() { return GetWineryDetail(30); }
  const TStringList &WineryDetailsCache() const { return m_wineryDetails; }

  // Names.
  std::string sWineName();
  std::string sGenericWineName();
  std::string sCountryPlusWineName(std::string_view suffix);
  std::string sWineImageFilenameNoExtent(std::string_view suffix);
  std::string sRegionWineryName();

  // From the wine guide.
  void FromRefIndex(int n);
  void ReadRefRecord(int n) { FromRefIndex(n); }
  void SearchForTapvelId();

  // The maturity model (maturity.cpp).
  double Agebreak(int n);
  double rMaturity();
  std::string sMaturityColorCodeChar();
  uint32_t MaturityColor();
  static uint32_t MaturityColorCodeToColor(std::string_view code);
  uint32_t VarietyColor() const;

  // Free for callers; the record itself does not use them.
  uint16_t iAccessBottleIndex = 0;
  uint8_t bAccessControl = 0;
  std::string sTag;

 private:
  enum BottleList { kTags = 0, kRackNames = 1, kRackCols = 2, kRackRows = 3 };

  bool isNamed() const;
  // What CopyFrom gives: the record as written into its line and read back.
  void readAsFromItsLine();
  std::string getBottleItem(BottleList which, int bottle);
  void setBottleItem(BottleList which, int bottle, std::string_view text);
  void setBottleCsv(BottleList which, std::string_view text);
  std::string joinedBottleCsv(BottleList which);
  std::string moneyField(double amount) const;
  std::string estimatedYear(int breakNumber);
  std::string noStockOr(const std::string &text) const;

  TStringList m_fields;
  TStringList m_bottle[4];
  TStringList m_wineryDetails;
  uint8_t m_stale[4] = {1, 1, 1, 1};
};

// What the record reads from the wine guide, which sits above it: the
// winery details of its winery. The guide installs the reader at start-up;
// an uninstalled reader gives blank.
struct TListRecordNeighbours {
  void (*wineryDetails)(std::string_view country, std::string_view winery,
                        TStringList &out) = nullptr;
};
TListRecordNeighbours &ListRecordNeighbours();
