/*
 * Checks the packed wine record: its blank values, the byte block shared with the guide, its names
 * and totals, and the conversion to a list record and back. The main path starts from a fully
 * filled packed wine, runs FromOldRecord and then ToOldRecord, and expects an equal record. Packed
 * texts hold entities and comma lists where the list record holds plain text and semicolon lists,
 * so the sample texts are full of separators and quotes.
 */
#include "core/model/packed_record.h"

#include <functional>
#include <string>
#include <vector>

#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/model/guide_interface.h"
#include "core/model/list_record.h"
#include "core/model/packed_conversion.h"
#include "core/text/ini_globals.h"
#include "support/test_support.h"

namespace {

// The image directory is a shared setting placed under the test's own home. It must be set before
// richWine runs, because that builds an image path from it.
class PackedRecordTest : public TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    ResetGuide();
    ListRecordNeighbours() = TListRecordNeighbours{};
    CellarClearBottleListCache();
    Ini().WINE_IMAGE_DIR = Home() + "Tapvel/WineImages/";
  }
  void TearDown() override {
    CellarClearBottleListCache();
    TempHomeTest::TearDown();
  }
};

TEST_F(PackedRecordTest, BlankRecordAndFilterHoldNoYear) {
  const TCellar &blank = BlankRecord();
  TCellar zero;
  // These three year codes are all that sets a blank record apart from a newly declared one. The
  // code is a signed byte of -127, which reads as 129 when unsigned (256 - 127).
  zero.Wine.iVintage = zero.Wine.iVintageCopy = zero.Wine.iPeak = kNoYearCode;
  EXPECT_EQ(blank, zero);
  EXPECT_EQ(static_cast<uint8_t>(blank.Wine.iVintage), 129);

  const TWineFilter &filter = BlankFilter();
  EXPECT_EQ(filter.Wine.bWineType, 31);
  EXPECT_EQ(filter.Wine.iVintage, kNoYearCode);
  EXPECT_EQ(filter.Wine.iPeak, kNoYearCode);
  // In a blank filter the vintage copy stays 0, unlike in a blank record, where it holds the
  // no-year code.
  EXPECT_EQ(filter.Wine.iVintageCopy, 0);
  EXPECT_EQ(filter.Data.nwStock, 0);
  EXPECT_EQ(filter.Criteria, nullptr);
}

// The wider numbers are made of differing bytes, so a wrong byte order or offset shows up. Reading
// the block back into a new TWinedata also covers members that no accessor here reads, such as
// wSpare and bMerit2.
TEST_F(PackedRecordTest, GuideBlockHasTheGuideWineLayout) {
  TWinedata w;
  w.wGuideWinery = 0x1234;
  w.wGuideLabel = 7;
  w.wGuideVariety = 9;
  w.iFirstVintage = 0x01020304;
  w.nVintages = 3;
  w.iVintageCopy = -5;
  w.bMerit = 90;
  w.bWineType = 16;
  w.rValue = 12.5F;
  w.iNotesEntry = 77;
  w.bMerit2 = 88;
  w.iDataYear = 24;
  w.bExtraRating = 1;
  w.bSpectator = 2;
  w.bDovrin = 3;
  w.bMelvar = 4;
  w.wSpare = 5;
  w.iVltID = 0xA0B0C0D0;
  w.SetConsensusIndex(0x123456);
  w.SetTapvelID(0xABCDEF);

  const TGuideWine block = w.GuideBlock();
  EXPECT_EQ(block.WineryNumber(), 0x1234);
  EXPECT_EQ(block.VintageChainStart(), 0x01020304);
  EXPECT_EQ(block.BaseVintageCode(), -5);
  EXPECT_EQ(block.Merit(), 90);
  EXPECT_EQ(block.TypeFlags(), 16);
  EXPECT_FLOAT_EQ(block.Value(), 12.5F);
  EXPECT_EQ(block.NotesEntry(), 77U);
  EXPECT_EQ(block.DataYearCode(), 24);
  EXPECT_EQ(block.VltID(), 0xA0B0C0D0U);
  EXPECT_EQ(RefGetConsensusIndex(block), 0x123456U);
  EXPECT_EQ(RefGetTapvelID(block), 0xABCDEFU);
  EXPECT_EQ(block.bytes[37], 0xEF);  // 24-bit numbers low byte first

  TWinedata back;
  back.SetGuideBlock(block);
  EXPECT_EQ(back, w);
  EXPECT_EQ(w.TapvelID(), 0xABCDEFU);
  // The leading 1 lies above bit 23 and is dropped, which leaves 0xABCDEF.
  w.SetTapvelID(0x1ABCDEF);  // only 24 bits are kept
  EXPECT_EQ(w.TapvelID(), 0xABCDEFU);
}

TEST_F(PackedRecordTest, NamesAndTotals) {
  TCellar r = BlankRecord();
  // Entity 226 becomes the byte 0xE2, the double space shrinks to one, and the empty last name
  // adds no trailing space.
  r.Wine.Names = {"Ch&#226;teau  X", "Grand", "Merlot", ""};
  r.Wine.iVintage = 12;
  r.Wine.rValue = 20.5F;
  r.Data.rPrice = 10.0F;
  r.Data.rActualCost = 8.0F;
  r.Data.nwStock = 4;
  r.Data.asUserField[0] = "Bin 3";
  r.Data.asUserField[9] = "ten";
  EXPECT_EQ(CellarWineName(r), "Ch\xE2teau X Grand Merlot");
  EXPECT_EQ(CellarFullWineName(r), "2012 Ch\xE2teau X Grand Merlot");
  // Each user field adds its own bar even when empty, so the eight blank ones between the first
  // and the tenth keep their places.
  EXPECT_EQ(CellarWineNameWithUserFields(r), "2012 Ch\xE2teau X Grand Merlot|Bin 3|||||||||ten");
  EXPECT_FLOAT_EQ(CellarTotalValue(r), 82.0F);
  EXPECT_FLOAT_EQ(CellarTotalPrice(r), 40.0F);
  EXPECT_FLOAT_EQ(CellarTotalActualCost(r), 32.0F);
  // Gain is measured against the actual cost and not the price: 82 - 32 = 50.
  EXPECT_FLOAT_EQ(CellarTotalGain(r), 50.0F);
  EXPECT_EQ(CellarMaturityColor(r), 0xFFFFFFU);  // no peak, no window
}

// A rich cellar wine as the store keeps it: every field the list record carries
// set, and the fields it does not carry as a conversion leaves them.
TCellar richWine(int variant) {
  // Variants differ in record number, vintage and type, and variant 2 also has mostly blank bottle
  // lists. Only values that a conversion reproduces are used, otherwise the round trip could not
  // end in an equal record.
  TCellar r = BlankRecord();
  TWinedata &w = r.Wine;
  TCellarData &d = r.Data;
  r.wRecordNumber = static_cast<int16_t>(10 + variant);
  w.Names = {"Ch&#226;teau d'Yquem", "Lur-Saluces \\\\ \"Premier\"", "S&#233;millon, Sauvignon",
             "France Bordeaux - Sauternes"};
  w.nVintages = 1;
  // Codes below zero are years before 2000: variants 0 to 2 give 1997, 1998 and 1999.
  w.iVintage = w.iVintageCopy = static_cast<int8_t>(-3 + variant);
  w.iPeak = 25;
  // The second merit copy and the merit points must equal the merit, because conversion fills all
  // three from one number.
  w.bMerit = w.bMerit2 = 95;
  w.iMeritPoints = 95;
  w.bWineType = variant == 0 ? 2 : 1;
  w.rValue = 350.25F;
  w.iDataYear = 24;
  w.iVltID = 123456789;
  w.SetTapvelID(654321);
  w.iAlcohol10 = 135;
  d.nwStock = 3;
  d.nwBottlesPerCase = 6;
  d.sPurchased = "01 Mar 2020";
  d.sDateLastAdded = "02 Mar 2020";
  d.sDateLastTapveled = "03 Apr 2024";
  d.rPrice = 299.99F;
  d.rActualCost = 280.5F;
  d.sModified = "14 Dec 2026";
  d.sTasteNext = "2027";
  d.sCountryCode = "FR";
  d.sBarcode = "3760000000001,3760000000002";
  d.sSKU = "SKU/1";
  for (size_t i = 0; i < d.asUserField.size(); ++i)
    d.asUserField[i] = "field " + std::to_string(i + 1) + (i == 0 ? " ~ &#233;" : "");
  d.sHoldUntil = "2030";
  d.sDrinkBy = "01 Jun 2045";
  d.sWebAddress = "www.yquem.fr,2024";
  TStringList tags = {"T1", "T,2", "T;3"};
  // Tags and racks contain both the comma of the packed lists and the semicolon of the list
  // record, so joining has to protect them. There are three entries to match the stock of 3.
  TStringList racks = {"Main, Left", "Main, Left", "Side;B"};
  TStringList cols = {"A", "B", "3"};
  TStringList rows = {"1", "2 B", ""};
  // Leading blanks must keep their places, so that x still belongs to the third bottle.
  if (variant == 2) {
    tags = {"", "", "x"};
    racks = {"", "", ""};
  }
  d.sFirstTag = tags[0];
  d.sTags = CellarJoinBottleList(tags);
  d.sRackNames = CellarJoinBottleList(racks);
  d.sRackCols = CellarJoinBottleList(cols);
  d.sRackRows = CellarJoinBottleList(rows);
  d.sContributed = "05 May 2025";
  d.sValued = "06 Jun 2025";
  d.sConsensus = "Outstanding";
  d.sUserNotes1 = "First line&#013;&#010;second line with \"quotes\", commas; and /n";
  d.sUserNotes2 = "Tasted&#013;&#010;&#013;&#010;twice \\\\ &#233;t&#233;";
  d.sWinemakerNotes = "Botrytis&#013;&#010;Honey";
  d.sImage = Ini().WINE_IMAGE_DIR + "yquem.png";
  d.sWineLog = "01 Mar 2020 - 3 Bottles Added&#013;&#010;03 Apr 2024 - 1 Bottle Tapveled";
  return r;
}

TEST_F(PackedRecordTest, PackedWineSurvivesTheListRecordAndBack) {
  for (int variant = 0; variant < 3; ++variant) {
    SCOPED_TRACE(variant);
    const TCellar original = richWine(variant);
    // FromOldRecord may write to the record it reads, so it gets a copy and the original stays fit
    // for comparison.
    TCellar packed = original;
    TListRecord list;
    FromOldRecord(list, packed);
    TCellar back;
    ToOldRecord(list, back);
    EXPECT_EQ(back.Wine, original.Wine);
    EXPECT_EQ(back.Data, original.Data);
    // This also covers the members that lie outside Wine and Data.
    EXPECT_EQ(back, original);
    // The list record holds the plain texts.
    EXPECT_EQ(list.sWinery(), "Ch\xE2teau d'Yquem");
    EXPECT_EQ(list.sUserNotes1().substr(0, 12), "First line\r\n");
    EXPECT_EQ(list.GetBottleTag(2), variant == 2 ? "x" : "T;3");
  }
}

TEST_F(PackedRecordTest, ListRecordFieldsReadTheSameThroughBothForms) {
  TCellar packed = richWine(0);
  TListRecord list;
  FromOldRecord(list, packed);
  const struct {
    int xID;
    int bottle;
  } reads[] = {{4, 0},   {5, 0},   {6, 0},   {0, 0},   {1, 0},  {8, 0},   {215, 1},
               {216, 2}, {216, 0}, {183, 0}, {192, 0}, {17, 0}, {210, 0}, {211, 0}};
  for (const auto &c : reads)
    EXPECT_EQ(CellarGetField(packed, c.xID, c.bottle), list.ID2Str(c.xID, c.bottle)) << c.xID;
}

TEST_F(PackedRecordTest, ConversionDetails) {
  TListRecord list;
  list.sWinery("W");
  list.sValue("12.5");
  list.sMerit("90");
  list.sTapvelID("AU1234");
  list.sAlc("13.45");
  list.sQty("2");
  list.sTagCSV("A;B");
  list.sCountry("NZ");
  TCellar packed;
  ToOldRecord(list, packed);
  EXPECT_EQ(packed.Wine.TapvelID(), 1234U);
  EXPECT_EQ(packed.Wine.iAlcohol10, 134);  // 134.5 rounds to even
  EXPECT_EQ(packed.Wine.iMeritPoints, 90);
  EXPECT_EQ(packed.Wine.bMerit2, 90);
  EXPECT_EQ(packed.Wine.nVintages, 1);
  EXPECT_EQ(packed.Wine.iVintage, kNoYearCode);
  EXPECT_EQ(packed.Data.sFirstTag, "A");
  EXPECT_EQ(packed.Data.sTags, "A,B");
  EXPECT_TRUE(packed.sGuideWineryDetails.empty());

  packed.Wine.iMeritPoints = 70;
  packed.Wine.bConsensusRating = 0x85;
  TListRecord back;
  FromOldRecord(back, packed);
  // The value comes back padded on the left to eight characters with two decimals.
  EXPECT_EQ(back.sValue(), "   12.50");
  EXPECT_EQ(back.Raw(rfOldMeritPoints), "70");
  EXPECT_EQ(back.Raw(rfOldConsensusByte), "133");
  EXPECT_EQ(back.sTapvelID(), "1234");
  EXPECT_EQ(back.sRWSF(), "F");  // no type reads as other
  EXPECT_EQ(back.sAlc(), "13.4");
  EXPECT_EQ(packed.Wine.bMerit2, 70);  // the reading sets the second copy
  EXPECT_EQ(back.sQtyPerCase(), "");
  EXPECT_EQ(back.sBest(), "");
}

}  // namespace

// Text exactly as a user typed it survives the packed form and back, including
// what looks like an entity, a Linux path, "Y/N" and "~".
TEST_F(PackedRecordTest, TypedTextSurvivesThePackedForm) {
  // In the source, four backslashes stand for two in the text. The entity-like entries must stay
  // as typed and not turn into a comma or an accented letter.
  const std::string typed[] = {"&#44;",  "see /home/nora/notes", "Y/N",        "~ approx", "R&\xE9",
                               "a\\\\b", "&#233; literal",       "100% & more"};
  for (const std::string &text : typed) {
    SCOPED_TRACE(text);
    TListRecord list;
    list.sLabel(text);
    list.sUserNotes1(text);
    TCellar packed;
    ToOldRecord(list, packed);
    TListRecord back;
    FromOldRecord(back, packed);
    EXPECT_EQ(back.sLabel(), text);
    EXPECT_EQ(back.sUserNotes1(), text);

    // The same text also has to survive a direct write and read of one field, without a list
    // record in between.
    TCellar viaField = BlankRecord();
    CellarSetField(viaField, xIDLabel, 0, text);
    EXPECT_EQ(CellarGetField(viaField, xIDLabel, 0), text);
  }
}
