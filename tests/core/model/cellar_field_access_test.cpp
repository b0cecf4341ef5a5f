/*
 * Checks how wine fields are written from text and read back as text by numeric identifier.
 * CellarSetField parses and stores, CellarGetField formats or computes, and the tests compare both
 * with the fields of the TCellar record. Services outside the record, such as the open cellar, the
 * guide search and the changed mark, are reached through hooks in CellarFieldNeighbours(), which
 * the tests replace with lambdas. Hooks, rack list, caches and settings are global, so the fixture
 * resets the first three around each test.
 */
#include "core/model/cellar_field_access.h"

#include <QFile>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/model/field_ids.h"
#include "core/model/guide_interface.h"
#include "core/model/list_record.h"
#include "core/model/rack_read.h"
#include "core/text/csv_codec.h"
#include "core/text/ini_globals.h"
#include "core/text/number_routines.h"
#include "core/text/text_routines.h"
#include "platform/app_clock.h"
#include "support/test_support.h"

namespace {

// These overloads let one table column compare strings, floats and whole numbers as text.
std::string text(const std::string &s) { return s; }
std::string text(float v) { return StrFromFloatDecimals(2, v); }
// Takes the types not matched above. The cast makes one-byte fields print as numbers, where a
// plain char type would print as a character, but it would also cut off the fraction of a double.
template <typename T>
std::string text(T v) {
  return std::to_string(static_cast<long long>(v));
}

using Stored = std::function<std::string(const TCellar &)>;
// The expression is pasted after "r.", so a row can name a nested field, an array element or a
// getter call such as Wine.TapvelID().
#define STORED(expr) [](const TCellar &r) { return text(r.expr); }

// A named wine of 3 bottles with a value, so that no reading is blanked by the
// blank-wine rule.
TCellar namedWine() {
  TCellar r = BlankRecord();
  r.wRecordNumber = 4;
  r.Wine.Names = {"Alpha", "Reserve", "Shiraz", "Barossa"};
  // Year codes count from 2000, so both fields mean 2015. They are set together because a row may
  // look at either one.
  r.Wine.iVintage = r.Wine.iVintageCopy = 15;
  r.Wine.rValue = 20.0F;
  // Only the top bit is set. xIDRating leaves that bit out and therefore reads this wine as
  // unrated.
  r.Wine.bConsensusRating = 0x80;
  r.Data.nwStock = 3;
  r.Data.sCountryCode = "AU";
  // Bottle 0 starts with tag "A", which is why rows that write a later tag expect a list beginning
  // with "A".
  r.Data.sTags = "A";
  return r;
}

// The hooks, the rack list and the two caches outlive a test, so they are cleared both before and
// after it. Otherwise a rack or a split tag list from one test could answer a read in the next.
class CellarFieldAccessTest : public TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    ResetGuide();
    CellarFieldNeighbours() = TCellarFieldNeighbours{};
    // Must come after the hooks are reset, or the counter would be lost. The lambda captures the
    // fixture, so TearDown has to remove it before the fixture is destroyed.
    CellarFieldNeighbours().setModified = [this] { ++m_modified; };
    CellarRackList().Clear();
    RackClearRackCache();
    CellarClearBottleListCache();
  }
  void TearDown() override {
    CellarFieldNeighbours() = TCellarFieldNeighbours{};
    CellarRackList().Clear();
    RackClearRackCache();
    CellarClearBottleListCache();
    ResetGuide();
    TempHomeTest::TearDown();
  }
  int m_modified = 0;
};

// One row: the text written through one identifier, what an identifier reads
// back, and the stored field the write changed.
struct WriteReadCase {
  int writeID;
  int readID;
  // Counts from 0 and matters to the per-bottle identifiers; the numbered ones, such as xIDTag3,
  // name their bottle themselves.
  int bottle;
  std::string written;
  std::string read;
  // Looks at the record directly, since a reading may be formatted, computed or taken from another
  // field and would then not show what was stored.
  Stored stored;
  std::string storedText;
};

// Years are stored as signed codes from 2000: 1998 becomes -2, and 0 becomes -127, which reads as
// empty. Alcohol is kept in tenths, so 12.25 is stored as 122 and reads "12.2". xID_alc drops the
// sign of -13.5, while the percentage identifiers turn a negative number or 150 into 0.
TEST_F(CellarFieldAccessTest, WritesAndReadsBackEveryTableIdentifier) {
  // Several identifiers share a field but not its rules. A bottles-per-case of 0 becomes 12
  // through xIDBottlesCase but stays 0 through xID2005QtyCase. xIDUserField3 expands "1.5E+3" to
  // 1500 and xIDUser3 keeps the text. xIDBriefRegion adds to the region, giving "Barossa Valley",
  // where xIDRegion replaces it. A change that merges such identifiers will fail here.
  const std::vector<WriteReadCase> cases = {
      // Years and ratings.
      {xIDVintage, xIDVintage, 0, "2015", "2015", STORED(Wine.iVintageCopy), "15"},
      {xID2005Vintage, xID2005Vintage, 0, "1998", "1998", STORED(Wine.iVintage), "-2"},
      {xIDVintage, xIDVintage, 0, "0", "", STORED(Wine.iVintage), "-127"},
      {xIDPeak, xIDPeak, 0, "2022", "2022", STORED(Wine.iPeak), "22"},
      {xIDBest, xID2005Best, 0, "2030", "2030", STORED(Wine.iPeak), "30"},
      {xIDMerit, xIDMerit, 0, "5", "5", STORED(Wine.bMerit2), "5"},
      {xIDMerit_70, xIDMerit_70, 0, "90", "90", STORED(Wine.iMeritPoints), "90"},
      {xID2005Merit, xID2005Merit, 0, "65", "65", STORED(Wine.iMeritPoints), "65"},
      // "Rating" writes the merit but reads the consensus rating.
      {xIDRating, xIDRating, 0, "88", "", STORED(Wine.bMerit), "88"},
      {xIDAverageRating, xIDAverageRating, 0, "200", "72", STORED(Wine.bConsensusRating), "200"},
      {xIDDovrin, xIDDovrin, 0, "17", "17", STORED(Wine.bDovrin), "17"},
      {xIDMelvar, xIDMelvar, 0, "18", "18", STORED(Wine.bMelvar), "18"},
      {xIDSpectator, xIDSpectator, 0, "93", "93", STORED(Wine.bSpectator), "93"},
      {xID_mr, xID_mr, 0, "3", "3", STORED(Wine.bExtraRating), "3"},
      {xID_alc, xID_alc, 0, "-13.5", "13.5", STORED(Wine.iAlcohol10), "135"},
      {xIDPctAlcohol, xIDPctAlcohol, 0, "150", "0.0", STORED(Wine.iAlcohol10), "0"},
      {xID2005PctAlcohol, xID2005PctAlcohol, 0, "-13.5", "0.0", STORED(Wine.iAlcohol10), "0"},
      {xID2005PctAlcohol, xIDPctAlcohol, 0, "12.25", "12.2", STORED(Wine.iAlcohol10), "122"},
      {xID_asof, xID2005RefYr, 0, "2020", "2020", STORED(Wine.iDataYear), "20"},
      {xIDRefYr, xIDRefYr, 0, "2019", "2026", STORED(Wine.iDataYear), "19"},
      {xID2005RefYr, xID_asof, 0, "2018", "2018", STORED(Wine.iDataYear), "18"},
      // Money.
      {xIDValue, xIDValue, 0, "12.5", "12.50", STORED(Wine.rValue), "12.50"},
      {xIDNewDollar, xIDValue_163, 0, "7.25", "7.25", STORED(Wine.rValue), "7.25"},
      {xID2005Value, xID2005Value, 0, "30", "30.00", STORED(Wine.iDataYear), "26"},
      {xIDPrice, xIDPrice, 0, "9.99", "9.99", STORED(Data.rPrice), "9.99"},
      {xID2005Price, xID2005Price, 0, "0", "", STORED(Data.rPrice), "0.00"},
      {xIDActualCost, xIDActualCost, 0, "8", "8.00", STORED(Data.rActualCost), "8.00"},
      // Names, escaped in the record and decoded when read.
      {xIDWinery, xID2005Winery, 0, "Ch\xE2teau", "Ch\xE2teau", STORED(Wine.Names.sWinery),
       "Ch&#226;teau"},
      {xID2005Label, xIDLabel, 0, "A\\B", "A\\B", STORED(Wine.Names.sLabel), "A\\\\B"},
      {xIDVariety, xIDFirstVarietal, 0, "Shiraz,Grenache", "Shiraz", STORED(Wine.Names.sVariety),
       "Shiraz,Grenache"},
      {xIDRegion, xIDRegion, 0, "  Eden ", "Eden", STORED(Wine.Names.sRegion), "Eden"},
      {xIDFullRegion, xID2005Region, 0, " Eden", " Eden", STORED(Wine.Names.sRegion), " Eden"},
      {xIDBriefRegion, xIDFullRegion, 0, "Valley", "Barossa Valley", STORED(Wine.Names.sRegion),
       "Barossa Valley"},
      {xID2005Country, xID2005Country, 0, "NZ", "NZ", STORED(Data.sCountryCode), "NZ"},
      {xID_VLTCountryCode, xID_VLTCountryCode, 0, "France", "France", STORED(Data.sCountryCode),
       "France"},
      // Stock.
      {xIDStock, xIDStock, 0, "7", "7", STORED(Data.nwStock), "7"},
      {xIDQty, xIDQty, 0, "0", "", STORED(Data.nwStock), "0"},
      {xID2005Qty, xIDPlusMinus, 0, "-2", "-2", STORED(Data.nwStock), "-2"},
      {xIDTotalBottles, xIDTotalBottles, 0, "12", "12", STORED(Data.nwStock), "12"},
      {xIDBottlesCase, xIDBottlesCase, 0, "0", "12", STORED(Data.nwBottlesPerCase), "12"},
      {xIDQtyCase, xIDQtyCase, 0, "n/a", "12", STORED(Data.nwBottlesPerCase), "12"},
      {xID2005QtyCase, xID2005QtyCase, 0, "0", "0", STORED(Data.nwBottlesPerCase), "0"},
      {xIDQtyCase, xIDQtyCase, 0, "6", "6", STORED(Data.nwBottlesPerCase), "6"},
      // Type, codes and dates.
      {xIDWineType, xIDWineType, 0, "White", "White", STORED(Wine.bWineType), "2"},
      {xIDRwsb1, xIDRwsb1, 0, "s", "S", STORED(Wine.bWineType), "4"},
      {xID2005WineType, xID2005WineType, 0, "B", "B", STORED(Wine.bWineType), "16"},
      {xIDBarcode, xIDBarcode, 0, "9.31E+12", "9310000000000", STORED(Data.sBarcode),
       "9310000000000"},
      {xID2005Barcode, xIDBarcode, 0, "123,456", "123", STORED(Data.sBarcode), "123,456"},
      {xID2005Barcode, xID2005Barcode, 0, "123,456", "123,456", STORED(Data.sBarcode), "123,456"},
      {xIDSKU, xIDSKU, 0, "SK-1", "SK-1", STORED(Data.sSKU), "SK-1"},
      {xIDModified, xID2005Modified, 0, "01 Jan 2026", "01 Jan 2026", STORED(Data.sModified),
       "01 Jan 2026"},
      {xID2005Purchased, xIDPurchased, 0, "02 Feb 2020", "02 Feb 2020", STORED(Data.sPurchased),
       "02 Feb 2020"},
      {xIDTasteNext, xID2005TasteNext, 0, "2027", "2027", STORED(Data.sTasteNext), "2027"},
      {xIDHoldUntil, xID2005HoldUntil, 0, "2028", "2028", STORED(Data.sHoldUntil), "2028"},
      {xID2005DrinkBy, xIDDrinkBy, 0, "2035", "2035", STORED(Data.sDrinkBy), "2035"},
      {xIDDateAdded, xIDDateAdded, 0, "03 Mar 2026", "03 Mar 2026", STORED(Data.sDateLastAdded),
       "03 Mar 2026"},
      {xIDDateTapveled, xIDDateTapveled, 0, "04 Apr 2026", "04 Apr 2026",
       STORED(Data.sDateLastTapveled), "04 Apr 2026"},
      {xID2005Contributed, xID2005Contributed, 0, "05 May 2026", "05 May 2026",
       STORED(Data.sContributed), "05 May 2026"},
      {xID2005DateValued, xID2005DateValued, 0, "06 Jun 2026", "06 Jun 2026", STORED(Data.sValued),
       "06 Jun 2026"},
      {xID2005VltCurrency, xID2005VltCurrency, 0, "AUD", "AUD", STORED(Data.sVltCurrency), "AUD"},
      {xID2005VltWineID, xID2005VltWineID, 0, "W12345", "12345", STORED(Wine.iVltID), "12345"},
      {xIDID, xID2005RecordID, 0, "42", "42", STORED(wRecordNumber), "42"},
      // User fields.
      {xIDLocn, xIDUserField1, 0, "Bin 4", "Bin 4", STORED(Data.asUserField[0]), "Bin 4"},
      {xIDUser1_153, xID2005UserField1, 0, "Bin 5", "Bin 5", STORED(Data.asUserField[0]), "Bin 5"},
      {xIDBSize, xIDUserField2, 0, "750ml", "750ml", STORED(Data.asUserField[1]), "750ml"},
      {xIDUser2_154, xID2005UserField2, 0, "1l", "1l", STORED(Data.asUserField[1]), "1l"},
      {xIDUserField3, xIDUserField3, 0, "1.5E+3", "1500", STORED(Data.asUserField[2]), "1500"},
      {xIDUser3, xID2005UserField3, 0, "1.5E+3", "1.5E+3", STORED(Data.asUserField[2]), "1.5E+3"},
      {xIDUserField4, xID2005UserField4, 0, "u4", "u4", STORED(Data.asUserField[3]), "u4"},
      {xID2005UserField5, xIDUserField5, 0, "u5", "u5", STORED(Data.asUserField[4]), "u5"},
      {xIDUserField6, xID2005UserField6, 0, "u6", "u6", STORED(Data.asUserField[5]), "u6"},
      {xID2005UserField7, xID2005UserField7, 0, "u7", "u7", STORED(Data.asUserField[6]), "u7"},
      {xID2005UserField8, xID2005UserField8, 0, "u8", "u8", STORED(Data.asUserField[7]), "u8"},
      {xID2005UserField9, xID2005UserField9, 0, "u9", "u9", STORED(Data.asUserField[8]), "u9"},
      {xID2005UserField10, xID2005UserField10, 0, "u10", "u10", STORED(Data.asUserField[9]), "u10"},
      {xIDBottleSize, xIDBottleSize, 0, "750ml", "750ml", STORED(Data.asUserField[1]), "750 ml"},
      {xIDBottleSize, xIDBottleSize, 0, "1.5L", "1500ml", STORED(Data.asUserField[1]), "1.5 l"},
      {xIDBottleSize, xIDBottleSize, 0, "3l", "3000ml-J\xE9r", STORED(Data.asUserField[1]), "3 l"},
      {xID2005UserField2, xIDBottleSize, 0, "6 L", "6000ml-Imp", STORED(Data.asUserField[1]),
       "6 L"},
      // Notes, image and log: one-line forms out, line breaks in.
      {xIDNotes_105, xIDNotes, 0, "one/ntwo~three", "one/ntwo~three", STORED(Data.sUserNotes1),
       "one\r\ntwo\rthree"},
      {xID2005UserNotes1, xID2005UserNotes1, 0, "say \"hi\"/nbye\t\r\t", "say 'hi'/nbye",
       STORED(Data.sUserNotes1), "say \"hi\"\r\nbye"},
      {xID2005UserNotes2, xID2005UserNotes2, 0, "a&#013;&#010;b", "a/nb", STORED(Data.sUserNotes2),
       "a\r\nb"},
      {xIDWinemakerNotes, xIDWinemakerNotes, 0, "Rich & r\xEEpe", "Rich & r\xEEpe",
       STORED(Data.sWinemakerNotes), "Rich & r&#238;pe"},
      {xID2005Image, xIDImage, 0, "x.png", "x.png", STORED(Data.sImage), "x.png"},
      {xIDImage, xID2005Image, 0, "x.png", "", STORED(Data.sImage), ""},
      {xIDLog, xID2005Log, 0, "a/nb", "a\r\nb", STORED(Data.sWineLog), "a\r\nb"},
      {xID2005Log, xIDLog, 0, "a/nb", "a/nb", STORED(Data.sWineLog), "a/nb"},
      // Guide numbers and links.
      {xIDTapvelID, xIDTapvelID, 0, "au1234", "AU1234", STORED(Wine.TapvelID()), "1234"},
      {xIDTapvelID, xIDTapvelID, 0, "77", "AU77", STORED(Wine.TapvelID()), "77"},
      {xIDTapvelID, xIDTapvelID, 0, "NZ1234", "", STORED(Wine.TapvelID()), "0"},
      {xIDConsensus, xIDConsensus, 0, "Excellent", "Excellent", STORED(Wine.ConsensusIndex()), "1"},
      {xIDWineWww, xIDWineWww, 0, "www.a.com,2020", "www.a.com", STORED(Data.sWebAddress),
       "www.a.com,2020"},
      {xIDWww, xIDWww, 0, " www.a.com,2020", "www.a.com,2020", STORED(Data.sWebAddress),
       " www.a.com,2020"},
      {xIDBox, xIDBox, 0, "PO 5", "", STORED(sWineryDetailsList), ",PO 5"},
      {xIDHttp, xIDHttp, 0, "www.w.com", "", STORED(sWineryDetailsList),
       ",,,,,,,,,,,,,,,,www.w.com"},
      // Per-bottle lists: one bottle's entry, every entry, joined with ",".
      {xIDTag3, xIDTag3, 0, "x", "x", STORED(Data.sTags), "A,,x"},
      {xIDTag3, xIDTag2, 0, "x", "", STORED(Data.sTags), "A,,x"},
      {xIDTag, xIDTag1, 2, "1.2E+3", "1200", STORED(Data.sTags), "1200"},
      {xID2005TagN, xIDTag, 1, "B", "B", STORED(Data.sTags), "A,B"},
      {xID2005TagN, xID2005TagN, 1, "T,1", "T,1", STORED(Data.sTags), "A,\"T,1\""},
      {xID2005TagN, xID2005TagN, 0, "T;1", "T;1", STORED(Data.sTags), "\"T;1\""},
      {xID2005Tags, xID2005Tags, 0, "'A';B", "A;B", STORED(Data.sTags), "A,B"},
      {xID2005Tags, xID2005Tags, 0, "A,B,", "A;B", STORED(Data.sTags), "A,B"},
      {xID2005Tags, xIDTag2, 0, "A;\"B;C\";D", "B;C", STORED(Data.sTags), "A,B;C,D"},
      {xID2005RackNames, xIDRackName, 0, "'Bob's';x", "Bob's", STORED(Data.sRackNames), "Bob's,x"},
      {xIDRackName, xIDRackName, 1, " Main, Left ", "Main, Left", STORED(Data.sRackNames),
       ",\"Main, Left\""},
      {xID2005RackNames, xID2005RackNames, 0, "M;N", "M;N", STORED(Data.sRackNames), "M,N"},
      {xIDRackColumn, xIDRackColumn, 1, "07", "7", STORED(Data.sRackCols), ",7"},
      {xIDRackRow, xIDRackRow, 0, "0", "", STORED(Data.sRackRows), ""},
      {xID2005RackCols, xID2005RackCols, 0, "1;02;", "1;2", STORED(Data.sRackCols), "1,02"},
      {xID2005RackRows, xID2005RackRows, 0, "3;4", "3;4", STORED(Data.sRackRows), "3,4"},
  };
  // Per-bottle lists are stored with "," and handed out whole with ";". Writing the third tag onto
  // "A" fills the gap and gives "A,,x". An entry holding a separator is quoted in storage, so tag
  // "T,1" for bottle 1 gives A,"T,1". Empty entries at the end are dropped: "A,B," is stored as
  // "A,B".
  for (const WriteReadCase &c : cases) {
    // Names both identifiers and the written text when a row fails, since all rows share the same
    // two checks.
    SCOPED_TRACE(IniIDToFieldName(c.writeID) + " <- \"" + c.written + "\", read " +
                 IniIDToFieldName(c.readID));
    // A fresh record for each row keeps an earlier write from helping or spoiling a later one.
    TCellar r = namedWine();
    // xIDTag writes the first tag whatever bottle is given: with bottle 2, the list "A" becomes
    // "1200". Reading xIDTag does go by the bottle, so the next row but one finds "B" at bottle 1.
    CellarSetField(r, c.writeID, c.bottle, c.written);
    // The reading can differ from the text written. "1.5L" is stored as "1.5 l" and read as
    // "1500ml", and a line break stored in the notes is read as "/n" so that the text stays on one
    // line.
    EXPECT_EQ(CellarGetField(r, c.readID, c.bottle), c.read);
    EXPECT_EQ(c.stored(r), c.storedText);
  }
}

// Covers identifiers that only compute, one that refuses the text, and numbers outside the table.
// Comparing the whole record also catches a write that lands in a neighbouring field.
TEST_F(CellarFieldAccessTest, IdentifiersWithoutWritingLeaveTheRecordAlone) {
  for (int id : std::initializer_list<int>{xID_10, xIDWineName, xIDCases, xIDFullName, xIDImage,
                                           xIDEndNames, -1, 500}) {
    TCellar r = namedWine();
    CellarSetField(r, id, 0, "123");
    EXPECT_EQ(r, namedWine()) << id;
  }
  EXPECT_EQ(CellarGetField(namedWine(), xIDEndNames, 0), "");
  EXPECT_EQ(CellarGetField(namedWine(), -1, 0), "");
}

TEST_F(CellarFieldAccessTest, ChangesToServiceFieldsMarkTheCellarChanged) {
  TCellar r = namedWine();
  CellarSetField(r, xIDWinery, 0, "x");
  // An ordinary field such as the winery does not set the changed mark by itself. The four service
  // fields do, once per write.
  EXPECT_EQ(m_modified, 0);
  for (int id : {xID2005Contributed, xID2005DateValued, xID2005VltCurrency, xID2005VltWineID})
    CellarSetField(r, id, 0, "1");
  EXPECT_EQ(m_modified, 4);
}

struct ReadCase {
  const char *name;
  // Changes the named wine before the reading; an empty body means that the wine is read as it
  // stands.
  std::function<void(TCellar &)> setUp;
  int xID;
  int bottle;
  std::string read;
};

TEST_F(CellarFieldAccessTest, ComputedReadings) {
  // Puts one number into all three merit fields, because a reading may take any of them. On the
  // short scale 5 reads as 5, or as 65 points, while 6 has no points. On the points scale 90 reads
  // as 90 points, or as merit 7. The number 20 fits neither and reads as empty.
  const auto merit = [](int m) {
    return [m](TCellar &r) {
      r.Wine.bMerit = r.Wine.bMerit2 = static_cast<uint8_t>(m);
      r.Wine.iMeritPoints = static_cast<int8_t>(m);
    };
  };
  // Replaces the whole record, so no winery, label or variety is left. The value, type and
  // modified date are set on purpose: they must still read as empty, while the region and the user
  // field are shown.
  const auto blankWine = [](TCellar &r) {
    r = BlankRecord();
    r.Wine.Names.sRegion = "Barossa";
    r.Data.asUserField[0] = "Bin";
    r.Data.sModified = "01 Jan 2026";
    r.Wine.rValue = 5.0F;
    r.Wine.bWineType = 1;
  };
  // 14 bottles at 6 to a case make 2 full cases, or 12 bottles, and 2 loose ones.
  const auto caseOf14 = [](TCellar &r) {
    r.Data.nwStock = 14;
    r.Data.nwBottlesPerCase = 6;
  };
  // The totals use the 3 bottles in stock: 3 x 20 is 60, and with a cost of 8 the gain is 3 x (20
  // - 8) = 36. Code -125 is the lowest that counts as a year, 1875, and -126 reads as empty. The
  // id 3,000,000,000 is above the signed 32-bit limit of 2,147,483,647, so it must be formatted as
  // unsigned.
  const std::vector<ReadCase> cases = {
      {"blank wine: vintage", blankWine, xIDVintage, 0, ""},
      {"blank wine: label", blankWine, xIDLabel, 0, ""},
      {"blank wine: value", blankWine, xIDValue, 0, ""},
      {"blank wine: modified", blankWine, xIDModified, 0, ""},
      {"blank wine: wine type", blankWine, xIDWineType, 0, ""},
      {"blank wine: winery", blankWine, xIDWinery, 0, ""},
      {"blank wine: region", blankWine, xIDRegion, 0, "Barossa"},
      {"blank wine: user field", blankWine, xIDUserField1, 0, "Bin"},
      {"merit 5", merit(5), xIDMerit, 0, "5"},
      {"merit 5 points", merit(5), xID2005Merit, 0, "65"},
      {"merit 6 points", merit(6), xID2005Merit, 0, ""},
      {"merit 90", merit(90), xIDMerit, 0, "7"},
      {"merit 90 points", merit(90), xID2005Merit, 0, "90"},
      {"merit 20", merit(20), xIDMerit, 0, ""},
      {"cases without per case", [](TCellar &r) { r.Data.nwStock = 7; }, xIDCases, 0, "0"},
      {"bottles without per case", [](TCellar &r) { r.Data.nwStock = 7; }, xIDBottles, 0, "7"},
      {"cases", caseOf14, xIDCases, 0, "2"},
      {"loose bottles", caseOf14, xIDBottles, 0, "2"},
      {"total value", [](TCellar &) {}, xIDTotalValue, 0, "60.00"},
      {"total price", [](TCellar &r) { r.Data.rPrice = 10; }, xIDTotalPrice, 0, "30.00"},
      {"total cost", [](TCellar &r) { r.Data.rActualCost = 8; }, xIDTotalActualCost, 0, "24.00"},
      {"total gain", [](TCellar &r) { r.Data.rActualCost = 8; }, xIDTotalGain, 0, "36.00"},
      {"value 0", [](TCellar &r) { r.Wine.rValue = 0; }, xIDValue, 0, ""},
      {"decimals hidden above 10",
       [](TCellar &r) {
         Ini().inisHideDecimalsAbove = "10";
         r.Wine.rValue = 12.5F;
       },
       xIDValue, 0, "12"},
      {"full name", [](TCellar &r) { r.Wine.Names.sLabel = ""; }, xIDFullName, 0,
       "2015 Alpha Shiraz"},
      {"xml name", [](TCellar &r) { r.Wine.Names.sLabel = " "; }, xID_XMLName, 0, "Alpha Shiraz"},
      {"wine name decoded", [](TCellar &r) { r.Wine.Names.sWinery = "Ch&#226;teau"; }, xIDWineName,
       0, "2015 Ch\xE2teau Reserve Shiraz"},
      {"country code", [](TCellar &) {}, xIDCountry, 0, "AU"},
      {"vintages", [](TCellar &r) { r.Wine.nVintages = 1; }, xID_nVintages, 0, "1"},
      {"record number", [](TCellar &) {}, xIDID, 0, "4"},
      {"codes below -125 are no year", [](TCellar &r) { r.Wine.iVintage = -126; }, xIDVintage, 0,
       ""},
      {"lowest year code", [](TCellar &r) { r.Wine.iVintage = -125; }, xIDVintage, 0, "1875"},
      {"no data year", [](TCellar &r) { r.Wine.iDataYear = kNoYearCode; }, xID2005RefYr, 0, "0"},
      {"vlt number above 31 bits", [](TCellar &r) { r.Wine.iVltID = 3000000000U; },
       xID2005VltWineID, 0, "3000000000"},
      {"tapvel id of a lower-case country",
       [](TCellar &r) {
         r.Data.sCountryCode = "au";
         r.Wine.SetTapvelID(99);
       },
       xIDTapvelID, 0, "AU99"},
      {"wine type of bits", [](TCellar &r) { r.Wine.bWineType = 16; }, xIDWineType, 0, "Blush"},
      {"rating keeps the top bit out", [](TCellar &r) { r.Wine.bConsensusRating = 0x85; },
       xIDRating, 0, "5"},
      {"average rating 0", [](TCellar &) {}, xIDAverageRating, 0, "0"},
      {"estimate without peak", [](TCellar &) {}, xIDEst_DrinkBy, 0, ""},
      {"maturity without peak", [](TCellar &) {}, xIDMaturity, 0, ""},
      {"tag beyond the list", [](TCellar &) {}, xIDTag12, 0, ""},
      {"food for no variety", [](TCellar &r) { r.Wine.Names.sVariety = ""; }, xIDFoodSuggestions, 0,
       ""},
      {"unused 255", [](TCellar &) {}, xIDFoodSuggestionStyles, 0, ""},
  };
  for (const ReadCase &c : cases) {
    SCOPED_TRACE(c.name);
    // One case changes this global setting. It is cleared before setUp runs, so that case can
    // still set it and the following cases do not inherit it.
    Ini().inisHideDecimalsAbove.clear();
    TCellar r = namedWine();
    c.setUp(r);
    EXPECT_EQ(CellarGetField(r, c.xID, c.bottle), c.read);
  }
}

TEST_F(CellarFieldAccessTest, EstimatedYearsFollowTheDrinkingWindow) {
  // Returns the years for tasting next, holding and drinking by, in that order. std::stoi throws
  // on empty text, so a vintage and a peak are needed; without a peak these identifiers read as
  // empty.
  const auto years = [](int vintageCode, int peakCode) {
    TCellar r = namedWine();
    r.Wine.iVintage = static_cast<int8_t>(vintageCode);
    r.Wine.iPeak = static_cast<int8_t>(peakCode);
    return std::vector<int>{std::stoi(CellarGetField(r, xIDEst_TasteNext, 0)),
                            std::stoi(CellarGetField(r, xIDEst_HoldTil, 0)),
                            std::stoi(CellarGetField(r, xIDEst_DrinkBy, 0))};
  };
  // A 2025 with its peak in 2045 has its window ahead of the test year 2026. Tasting may fall in
  // the same year as the end of holding, but drinking by must be later.
  const std::vector<int> young = years(25, 45);
  EXPECT_GT(young[0], 2026);
  EXPECT_LE(young[0], young[1]);
  EXPECT_LT(young[1], young[2]);
  // A wine past its first break is to be tasted now, not in the past.
  const std::vector<int> old = years(0, 20);
  EXPECT_EQ(old[0], 2026);
  // Only the tasting year is moved up to the present. The hold year of this 2000 vintage stays in
  // the past.
  EXPECT_LT(old[1], 2026);
}

TEST_F(CellarFieldAccessTest, TagsWithSeparatorsStayWithTheirBottles) {
  TCellar r = namedWine();
  // The named wine brings a tag "A"; an empty list makes the stored text depend on the writes
  // below alone.
  r.Data.sTags.clear();
  CellarSetField(r, xID2005TagN, 0, "T1");
  CellarSetField(r, xID2005TagN, 1, "a,b");
  CellarSetField(r, xID2005TagN, 2, "c;d");
  CellarSetField(r, xIDRackName, 0, "Left;Top");
  CellarSetField(r, xIDRackName, 1, "Right, Low");
  // A name that consists of quotes and a letter shows that its own quotes are told apart from
  // those added around an entry.
  CellarSetField(r, xIDRackName, 2, "\"Q\"");
  // Another record's read in between must not disturb the cached split.
  EXPECT_EQ(CellarGetField(namedWine(), xIDTag, 1), "");
  const std::vector<std::string> tags = {"T1", "a,b", "c;d"};
  const std::vector<std::string> racks = {"Left;Top", "Right, Low", "\"Q\""};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(CellarGetField(r, xID2005TagN, i), tags[static_cast<size_t>(i)]);
    EXPECT_EQ(CellarGetField(r, xIDRackName, i), racks[static_cast<size_t>(i)]);
  }
  EXPECT_EQ(CellarBottleIndexOfTag({}, r, "c;d"), 2);

  // The joined form read and written back as a whole keeps every entry.
  TCellar copy = namedWine();
  // Here ";" is both the joining character and part of "c;d". The joined text must quote such an
  // entry, or it would come back as two and the list would no longer match the bottles.
  CellarSetField(copy, xID2005Tags, 0, CellarGetField(r, xID2005Tags, 0));
  CellarSetField(copy, xID2005RackNames, 0, CellarGetField(r, xID2005RackNames, 0));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(CellarGetField(copy, xID2005TagN, i), tags[static_cast<size_t>(i)]);
    EXPECT_EQ(CellarGetField(copy, xIDRackName, i), racks[static_cast<size_t>(i)]);
  }
  // A single tag holding ";" stays one tag.
  TCellar single = namedWine();
  CellarSetField(single, xIDTag, 0, "x;y");
  EXPECT_EQ(CellarGetField(single, xIDTag2, 0), "");
  EXPECT_EQ(CellarGetField(single, xIDTag1, 0), "x;y");
  // The first tag is also kept in a field of its own, which a write through xIDTag must bring up
  // to date.
  EXPECT_EQ(single.Data.sFirstTag, "x;y");
}

// Both wines have record number 4 and start with the same empty list. A cached split recognised by
// those two things alone would hand the first wine's tags to the second.
TEST_F(CellarFieldAccessTest, TwoWinesWithEmptyTagsGetOnlyTheirOwnTags) {
  TCellar first = namedWine();
  TCellar second = namedWine();
  first.Data.sTags.clear();
  second.Data.sTags.clear();
  CellarSetField(first, xID2005TagN, 0, "F1");
  CellarSetField(first, xID2005TagN, 1, "F2");
  CellarSetField(second, xID2005TagN, 1, "S2");
  EXPECT_EQ(first.Data.sTags, "F1,F2");
  // Writing bottle 1 of an empty list leaves an empty entry for bottle 0, so the tag keeps its
  // place.
  EXPECT_EQ(second.Data.sTags, ",S2");
  EXPECT_EQ(CellarGetField(first, xIDTag2, 0), "F2");
  EXPECT_EQ(CellarGetField(second, xIDTag1, 0), "");

  // A cleared or invalidated cache splits again.
  CellarInvalidateBottleListCache();
  EXPECT_EQ(CellarGetField(first, xIDTag1, 0), "F1");
  CellarClearBottleListCache();
  EXPECT_EQ(CellarGetField(second, xIDTag2, 0), "S2");
}

TEST_F(CellarFieldAccessTest, RackLabelsAndLocationsUseEachBottlesRack) {
  TCellar any = namedWine();
  // The rack list belongs to the cellar and not to a wine, so writing it through one record
  // changes it for the others. In a definition the third and fourth items choose letters for
  // columns and for rows, and the fifth is the depth of a row.
  CellarSetField(any, xIDRacks, 0, "\"Main,,Y,N,2,Y,Y\",\"Side,,N,Y,1,Y,Y\"");
  EXPECT_EQ(CellarRackList().sRackList().Count(), 2);
  EXPECT_EQ(Ini().inisCellarRackNameList.IndexOf("Side"), 1);
  // Counts the write of the rack list. The bottle positions written below do not add to it, so the
  // count is 2 only after a new rack is made at the end.
  EXPECT_EQ(m_modified, 1);

  TCellar r = namedWine();
  // The rack name has to be written before the column and row, because the bottle's rack decides
  // how those numbers are turned into labels.
  CellarSetField(r, xIDRackName, 0, "Main");
  CellarSetField(r, xIDRackColumn, 0, "7");  // Main has alphabetic columns
  // Two bottles share a row, so place 6 is the second bottle of row 3 and is stored as "3 B".
  CellarSetField(r, xIDRackRow, 0, "6");     // and rows two deep
  CellarSetField(r, xIDRackName, 1, "Side");
  CellarSetField(r, xIDRackColumn, 1, "G");  // Side has numeric columns
  CellarSetField(r, xIDRackRow, 1, "2");     // and alphabetic rows
  CellarSetField(r, xIDRackName, 2, "Side");
  CellarSetField(r, xIDRackColumn, 2, "3");
  CellarSetField(r, xIDRackRow, 2, "0");
  // The record holds the finished labels. Column 7 became "G" in Main, "G" became 7 in Side, and a
  // row of 0 is stored as an empty entry.
  EXPECT_EQ(r.Data.sRackCols, "G,7,3");
  EXPECT_EQ(r.Data.sRackRows, "3 B,B,");

  EXPECT_EQ(CellarGetField(r, xIDRackColumn, 0), "G");
  EXPECT_EQ(CellarGetField(r, xIDRackRow, 0), "3 B");
  EXPECT_EQ(CellarGetField(r, xIDRackRow, 1), "B");
  EXPECT_EQ(CellarGetField(r, xID2005RackCols, 0), "G;7;3");
  // The stored text ends in an empty entry for bottle 2, which the joined reading leaves off.
  EXPECT_EQ(CellarGetField(r, xID2005RackRows, 0), "3 B;B");
  EXPECT_EQ(CellarGetField(r, xIDRackRowColumn, 0), "Main:3 B-G");
  EXPECT_EQ(CellarGetField(r, xIDRackColumnRow, 1), "Side:7-B");
  // The third bottle is in the same rack as the second, so the rack name is not repeated. Its row
  // is empty: row first gives just "3", column first gives "3-".
  EXPECT_EQ(CellarGetField(r, xIDRackRowColumnList, 0), "Main:3 B-G;Side:B-7;3");
  EXPECT_EQ(CellarGetField(r, xIDRackColumnRowList, 0), "Main:G-3 B;Side:7-B;3-");
  EXPECT_EQ(CellarGetField(r, xIDRack, 1), "Side,,N,Y,1,Y,Y");
  EXPECT_EQ(CellarGetField(r, xIDRacks, 0), "\"Main,,Y,N,2,Y,Y\",\"Side,,N,Y,1,Y,Y\"");

  // A name that is not in the rack list is added to it as a new rack, bottle 2 is moved there, and
  // the cellar is marked as changed.
  CellarSetField(r, xIDRack, 2, "Third");
  EXPECT_EQ(CellarRackList().sRackList().Count(), 3);
  EXPECT_EQ(CellarGetField(r, xIDRack, 2), "Third");
  EXPECT_EQ(m_modified, 2);
}

TEST_F(CellarFieldAccessTest, GuessCountry) {
  // The two lists run in parallel, so the name at an index goes with the code at the same index.
  Ini().inisCountries = {"Australia", "New Zealand", "United States"};
  Ini().inisCountryCode = {"AUS", "NZ", "USA"};
  const struct {
    const char *country;
    const char *region;
    const char *answer;
  } cases[] = {
      {"USA", "NZ Marlborough", "NZ"},
      {"USA", "U.S.A.", "USA"},
      {"USA", "", ""},
      {"AUS", "England", "UK"},
      {"AUS", "Australia", "AUS"},
      {"AUS", "AUS Barossa", "AUS"},
      {"AUS", "Nowhere", ""},
      {"TST", "NZ Marlborough", "TST"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(CellarGuessCountry(c.country, c.region), c.answer) << c.country << " " << c.region;
  // Without codes there is nothing to compare with, so the given country comes back unchanged.
  Ini().inisCountryCode.Clear();
  EXPECT_EQ(CellarGuessCountry("France", "NZ x"), "France");
}

TEST_F(CellarFieldAccessTest, UnescapeText) {
  // "/n" becomes a full line break and "~" a lone carriage return, which is kept even at the end.
  EXPECT_EQ(CellarUnescapeText("a/nb~"), "a\r\nb\r");
  EXPECT_EQ(CellarUnescapeText("x\ty\t"), "x\ty");
  // Tabs at the end are removed together with the carriage returns among them. The tab between x
  // and y stays, and so does a final carriage return when the text has no tab, as the last line
  // shows.
  EXPECT_EQ(CellarUnescapeText("x\ty\t\r\t\r"), "x\ty");
  EXPECT_EQ(CellarUnescapeText("a&#013;&#010;b&#009;c"), "a\r\nb\tc");
  EXPECT_EQ(CellarUnescapeText("no tab\r"), "no tab\r");
}

TEST_F(CellarFieldAccessTest, StripLeadingYear) {
  // Fixes the present at June 2020, so that 2019 counts as last year and 2150 lies far ahead
  // whenever the test is run.
  SetFixedAppClock(QDateTime(QDate(2020, 6, 1), QTime(12, 0)));
  const struct {
    const char *in;
    const char *out;
  } cases[] = {{"2009 Shiraz", "Shiraz"},
               {"2001 Shiraz", "2001 Shiraz"},
               {"1999 Old", "1999 Old"},
               {"2150 x", "2150 x"},
               {"2019", ""},
               {"", ""}};
  for (const auto &c : cases) {
    std::string t = c.in;
    // Works on the string in place. A year with nothing after it leaves an empty string, and an
    // empty string is accepted.
    CellarStripLeadingYear(t);
    EXPECT_EQ(t, c.out) << c.in;
  }
}

TEST_F(CellarFieldAccessTest, BottleIndexOfTagAnswersTheLastBottle) {
  TCellar r = namedWine();
  r.Data.nwStock = 4;
  r.Data.sTags = "X,Y,X,Z";
  // X is on bottles 0 and 2, and the later one is the answer.
  EXPECT_EQ(CellarBottleIndexOfTag({}, r, "X"), 2);
  EXPECT_EQ(CellarBottleIndexOfTag({}, r, "Z"), 3);
  // Case matters, so "x" is not found. Not found and an empty tag both give 0, which is also the
  // index of the first bottle, so a caller cannot tell these apart by the answer.
  EXPECT_EQ(CellarBottleIndexOfTag({}, r, "x"), 0);
  EXPECT_EQ(CellarBottleIndexOfTag({}, r, ""), 0);
  r.Data.nwStock = 3;  // bottles beyond the stock are not looked at
  EXPECT_EQ(CellarBottleIndexOfTag({}, r, "Z"), 0);
}

// A cellar of packed records standing in for the open cellar store.
struct FakeStore {
  std::vector<TCellar> records;  // record n at n - 1
  int rewrites = 0;
  int busy = 0;

  // The hooks capture this object, so it must stay in place for as long as the tested code may
  // call them. Hooks not set here keep their state, which lets a test add its own afterwards.
  void install() {
    TCellarFieldNeighbours &n = CellarFieldNeighbours();
    n.busyEnter = [this](int) { ++busy; };
    n.busyLeave = [this] { --busy; };
    n.recordCount = [this] { return static_cast<int>(records.size()); };
    // Turns an identifier into its position in the stored line, in the order of CellarColumnIDs,
    // or -1 when it is not stored. readLineFields below must use the same order.
    n.columnIndexOf = [](int id) {
      for (int i = 0; i < kStoredFieldCount; ++i)
        if (CellarColumnIDs[static_cast<size_t>(i)] == id) return i;
      return -1;
    };
    // Rebuilds the line as a cellar file would hold it. CellarGetField decodes the text, so it is
    // encoded again to give a search the escaped form. Records count from 1.
    n.readLineFields = [this](int i, TStringList &fields) {
      fields.Clear();
      const TCellar &r = records[static_cast<size_t>(i - 1)];
      for (int k = 0; k < kStoredFieldCount; ++k)
        fields.Add(StrEncode(CellarGetField(r, CellarColumnIDs[static_cast<size_t>(k)], 0)));
    };
    // Refuses numbers outside 1 to the record count, and then leaves the caller's record
    // untouched.
    n.readRecord = [this](std::string_view, int i, TCellar &r) {
      if (i < 1 || i > static_cast<int>(records.size())) return false;
      r = records[static_cast<size_t>(i - 1)];
      return true;
    };
    // Finds the place by the record's own number without checking it, so test records must be
    // numbered from 1 in list order.
    n.rewriteRecord = [this](std::string_view, const TCellar &r) {
      records[static_cast<size_t>(r.wRecordNumber - 1)] = r;
      ++rewrites;
    };
  }
};

TCellar wineNamed(const char *winery, const char *label, const char *barcode) {
  TCellar r = namedWine();
  // The names go through the field access so that letters outside ASCII are escaped as in a real
  // record. The barcode is assigned directly, which lets a test store a single blank.
  CellarSetField(r, xIDWinery, 0, winery);
  CellarSetField(r, xIDLabel, 0, label);
  r.Data.sBarcode = barcode;
  return r;
}

TEST_F(CellarFieldAccessTest, IndexOfNamesAndFillBarcodeUseTheOpenCellar) {
  FakeStore store;
  store.records = {wineNamed("Beta", "One", "111"), wineNamed("Ch\xE2teau", "Two", "222"),
                   wineNamed("Gamma", "Three", "")};
  // The named wine is number 4 in every copy; the numbers are changed to match the places in the
  // store.
  for (size_t i = 0; i < store.records.size(); ++i)
    store.records[i].wRecordNumber = static_cast<int16_t>(i + 1);
  store.install();

  TWineFilter filter = BlankFilter();
  // The empty region matches although the stored wines have "Barossa", so an empty name sets no
  // condition. The answer is a record number from 1, and 0 means no match, as for "two", which
  // differs only in case.
  filter.Wine.Names = {"Ch\xE2teau", "Two", "Shiraz", ""};
  EXPECT_EQ(CellarIndexOfNames(filter), 2);
  filter.Wine.Names.sLabel = "two";
  EXPECT_EQ(CellarIndexOfNames(filter), 0);

  // A barcode of one blank counts as empty and is filled in; a real one, as in the next case, is
  // kept even when the cellar has another.
  TCellar wine = wineNamed("Ch\xE2teau", "Two", " ");
  CellarFillBarcode({}, wine);
  EXPECT_EQ(wine.Data.sBarcode, "222");
  TCellar kept = wineNamed("Beta", "One", "999");
  CellarFillBarcode({}, kept);
  EXPECT_EQ(kept.Data.sBarcode, "999");
  TCellar noBarcode = wineNamed("Gamma", "Three", "");
  CellarFillBarcode({}, noBarcode);
  EXPECT_EQ(noBarcode.Data.sBarcode, "");
  // Each entry into the busy state must have been left again, also when the search found nothing.
  EXPECT_EQ(store.busy, 0);
}

TEST_F(CellarFieldAccessTest, FillBarcodeFallsBackToTheAlternateCellar) {
  FakeStore store;
  // The store has no records, so the search of the open cellar finds nothing and the alternate
  // cellar gets its turn.
  store.install();
  const std::string alternate = Home() + "Other.clr";
  // The alternate path should name an existing file. It can be empty, because the findWine hook
  // below gives the answer for it.
  QFile file(QString::fromStdString(alternate));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  Ini().inisAlternateCellar = alternate;
  Ini().inisAlternateCellarEnabled = "Y";
  std::string searched;
  // Stands in for the search of another cellar: it notes what it was asked, puts the barcode into
  // the record it was given, and returns a non-zero number for a match.
  CellarFieldNeighbours().findWine = [&](std::string_view cellar, TCellar &r, int scope,
                                         const TWineFilter &f) {
    searched = std::string(cellar) + "|" + std::to_string(scope) + "|" + f.Wine.Names.sWinery;
    r.Data.sBarcode = "777";
    return 5;
  };
  TCellar wine = wineNamed("Delta", "Four", "");
  CellarFillBarcode({}, wine);
  EXPECT_EQ(wine.Data.sBarcode, "777");
  EXPECT_EQ(searched, alternate + "|0|Delta");

  // Not when the alternate cellar is the one given.
  TCellar same = wineNamed("Delta", "Four", "");
  // The given cellar is the alternate one here, so no second search is made and the barcode stays
  // empty.
  CellarFillBarcode(alternate, same);
  EXPECT_EQ(same.Data.sBarcode, "");
}

TEST_F(CellarFieldAccessTest, CellarWebLinkIsFoundOnceAndWrittenBack) {
  FakeStore store;
  TCellar wine = namedWine();
  wine.wRecordNumber = 1;
  store.records = {wine};
  store.install();
  // The guide year is stored behind the link, as ",2024", and tells a later read whether the link
  // was looked up for the current guide.
  Guide().iDataYear = 2024;
  CellarFieldNeighbours().cellarWineryDetails = [](const TCellar &) {
    return std::string("Visit us at www.alpha.com.au/wines?x=1 today");
  };
  // The link ends before "?". This identifier leaves a blank after it, while xIDCellarWww gives
  // the link alone.
  EXPECT_EQ(CellarGetField(wine, xID_Userwww, 0), "www.alpha.com.au/wines ");
  EXPECT_EQ(CellarGetField(wine, xIDCellarWww, 0), "www.alpha.com.au/wines");
  // Two readings have been made, but the record was written back just once.
  EXPECT_EQ(store.rewrites, 1);
  EXPECT_EQ(store.records[0].Data.sWebAddress, "www.alpha.com.au/wines,2024");
  EXPECT_EQ(wine.Data.sWebAddress, "");  // the given record is only read

  // A link found for this guide year is answered as stored.
  EXPECT_EQ(CellarGetField(store.records[0], xIDCellarWww, 0), "www.alpha.com.au/wines");
  EXPECT_EQ(store.rewrites, 1);

  // A stored record of another wine is not overwritten.
  store.records[0].Wine.Names.sWinery = "Other";
  store.records[0].Data.sWebAddress.clear();
  EXPECT_EQ(CellarGetField(wine, xIDCellarWww, 0), "www.alpha.com.au/wines");
  EXPECT_EQ(store.rewrites, 1);

  // Nothing is read or written while the program closes.
  Ini().IniIsTerminating = true;
  EXPECT_EQ(CellarGetField(wine, xIDCellarWww, 0), "");
}

// A link ends at a blank, "~", a line break or a written-out "\n". The first one in the text is
// taken, so the file link wins over the web address behind it. Without a link the answer is empty
// and has no blank added.
TEST_F(CellarFieldAccessTest, WebLinksFromTexts) {
  const struct {
    const char *details;
    const char *link;
  } cases[] = {
      {"file://c/x.htm and www.b.com", "file://c/x.htm "},
      {"see www.a.com~more", "www.a.com "},
      {"www.a.com\r\nnext", "www.a.com "},
      {"www.a.com\\nnext", "www.a.com "},
      {"no link here", ""},
  };
  for (const auto &c : cases) {
    CellarFieldNeighbours().cellarWineryDetails = [&c](const TCellar &) {
      return std::string(c.details);
    };
    EXPECT_EQ(CellarGetField(namedWine(), xID_Userwww, 0), c.link) << c.details;
  }
  const std::string longLink = "www." + std::string(200, 'x');
  CellarFieldNeighbours().cellarWineryDetails = [&](const TCellar &) { return longLink; };
  // A very long link is cut to 98 characters before the blank is added, so 204 characters become
  // 99.
  EXPECT_EQ(CellarGetField(namedWine(), xID_Userwww, 0), longLink.substr(0, 98) + " ");
}

TEST_F(CellarFieldAccessTest, NotesComeFromTheGuideInOrder) {
  TCellarFieldNeighbours &n = CellarFieldNeighbours();
  n.readNotesEntry = [](uint32_t entry) { return "entry " + std::to_string(entry); };
  n.winerySentence = [](const TCellar &) { return std::string("sentence"); };
  std::vector<int> vintagesSearched;
  // Answers only the search without a vintage, so the caller has to try the wine's own vintage
  // first and then any. Scope 1 is checked on each call.
  n.findWine = [&](std::string_view, TCellar &, int scope, const TWineFilter &f) {
    EXPECT_EQ(scope, 1);
    vintagesSearched.push_back(f.Wine.iVintage);
    // Re-entry while a look-up runs answers blank.
    EXPECT_EQ(CellarRefWineNotes(namedWine()), "");
    return f.Wine.iVintage == kNoYearCode ? 8 : 0;
  };
  n.refWineNotes = [](int guideWine) { return "guide wine " + std::to_string(guideWine); };

  TCellar r = namedWine();
  r.Wine.iNotesEntry = 3;
  EXPECT_EQ(CellarGetField(r, xIDWineNotes, 0), "entry 3");
  r.Wine.iNotesEntry = 0;
  r.sGuideWineNotes = "carried";
  EXPECT_EQ(CellarGetField(r, xIDNotes_74, 0), "carried");
  r.sGuideWineNotes.clear();
  // With no entry number and no carried text, xIDWineNotes stops here. xIDNotes_74 goes on to
  // search the guide, so both recorded searches come from the one reading below.
  EXPECT_EQ(CellarGetField(r, xIDWineNotes, 0), "");
  EXPECT_EQ(CellarGetField(r, xIDNotes_74, 0), "guide wine 8");
  EXPECT_EQ(vintagesSearched, (std::vector<int>{15, kNoYearCode}));
  n.wineryNotesEntry = [](const TCellar &) { return 9U; };
  // The winery's notes entry comes before the guide search, so the answer changes from wine 8 to
  // entry 9.
  EXPECT_EQ(CellarGetField(r, xIDNotes_74, 0), "entry 9");
  EXPECT_EQ(CellarGetField(r, xIDWineryNotes, 0), "entry 9");
  EXPECT_EQ(CellarGetField(r, xIDWineryNotes_72, 0), "entry 9");
  // Without these two hooks only the texts carried by the record and the winery sentence remain.
  // xIDWineryNotes prefers the carried text and xIDWineryNotes_72 the sentence. xIDNotes_74 gives
  // the sentence only once the wine has no variety.
  n.wineryNotesEntry = nullptr;
  n.findWine = nullptr;
  r.sGuideWineryNotes = "winery notes";
  EXPECT_EQ(CellarGetField(r, xIDWineryNotes, 0), "winery notes");
  EXPECT_EQ(CellarGetField(r, xIDWineryNotes_72, 0), "sentence");
  EXPECT_EQ(CellarGetField(r, xIDNotes_74, 0), "");
  r.Wine.Names.sVariety.clear();
  EXPECT_EQ(CellarGetField(r, xIDNotes_74, 0), "sentence");
}

TEST_F(CellarFieldAccessTest, WineryDetailsItemsComeFromTheGuide) {
  CellarFieldNeighbours().wineryDetailField = [](const TCellar &, int item) {
    return "a b " + std::to_string(item);
  };
  TCellar r = namedWine();
  EXPECT_EQ(CellarGetField(r, xIDBox, 0), "a b 1");
  EXPECT_EQ(CellarGetField(r, xID_UserWine, 0), "a b 20");
  // Blanks are taken out of mail and web addresses, so "a b 6" reads "ab6", while the other items
  // keep theirs. The number shows which item of the winery details the identifier asked for.
  EXPECT_EQ(CellarGetField(r, xIDEmail, 0), "ab6");
  EXPECT_EQ(CellarGetField(r, xIDHttp, 0), "ab16");
  EXPECT_EQ(CellarGetField(r, xID_cEmail, 0), "ab12");
  EXPECT_EQ(CellarGetField(r, xID_Tapvelwww, 0), "");
}

}  // namespace

namespace {

TEST_F(CellarFieldAccessTest, ListRecordReadsRacksAndWebLinkThroughTheFieldAccess) {
  CellarRackList().SetRackList({"Main,,Y,N,1,Y,Y"});
  // The rack list was replaced directly, so rack data cached from an earlier list must be dropped
  // before a label is read.
  RackClearRackCache();
  CellarFieldNeighbours().cellarWineryDetails = [](const TCellar &) {
    return std::string("www.alpha.com");
  };
  TListRecord record;
  record.sWinery("Alpha");
  record.sQty("1");
  record.SetBottleRackName(0, "Main");
  // Main has letters for its columns, so column 7 is read as "G", while the row stays a number and
  // gives "G-2". The rack name must already be set for this.
  record.SetBottleRackCol(0, "7");
  record.SetBottleRackRow(0, "2");
  EXPECT_EQ(record.GetStr(rfRackColRow), "G-2");
  // The list record answers with the whole quoted definition of the rack and not just the name
  // that was set.
  EXPECT_EQ(record.GetStr(rfRackNames), "\"Main,,Y,N,1,Y,Y\"");
  EXPECT_EQ(record.GetStr(rfWebAddress), "www.alpha.com");
}

}  // namespace
