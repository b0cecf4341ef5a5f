/*
 * Converts a wine's guide fields to and from the guide's byte layout, supplies the shared blank
 * record and blank filter, and derives names, totals and maturity from a packed record. The two
 * block methods mirror each other, so a change of offset or width in one needs the same change in
 * the other. The name and maturity functions gather fields from the record and hand them to
 * overloads that take plain values.
 */
#include "core/model/packed_record.h"

#include <cstring>

#include "core/model/wine_names.h"

namespace {

// Little-endian helpers over the guide block bytes; the layout never depends on
// the compiler's packing or the machine's byte order.
void put(std::array<uint8_t, kGuideWineSize> &b, size_t at, uint32_t v, int width) {
  // Low byte first, and bits above the width are dropped: 0x1234 with width 2 stores 0x34, then
  // 0x12.
  for (int i = 0; i < width; ++i)
    b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t get(const std::array<uint8_t, kGuideWineSize> &b, size_t at, int width) {
  // Starting from zero leaves the bytes above the width clear, so a 3-byte field reads back as 0
  // to 16777215.
  uint32_t v = 0;
  for (int i = 0; i < width; ++i)
    v |= static_cast<uint32_t>(b[at + static_cast<size_t>(i)]) << (8 * i);
  return v;
}

uint32_t floatBits(float f) {
  uint32_t bits = 0;
  // Copies the bit pattern rather than converting the number, so 1.0F gives 0x3F800000 and not 1.
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

float bitsFloat(uint32_t bits) {
  float f = 0.0F;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// Offsets of the guide block that the guide's own accessors do not name.
constexpr size_t kSpectatorOffset = 25;
constexpr size_t kDovrinOffset = 26;
constexpr size_t kMelvarOffset = 27;

TCellar makeBlankRecord() {
  TCellar record;
  BlankNewRecord(record);
  return record;
}

TWineFilter makeBlankFilter() {
  TWineFilter filter;
  // A zeroed filter would not mean "any": year code 0 is the year 2000, so the codes need their
  // no-year value.
  filter.Wine.bWineType = kAnyWineType;
  filter.Wine.iVintage = kNoYearCode;
  filter.Wine.iPeak = kNoYearCode;
  return filter;
}

}  // namespace

uint32_t int24Of(const TInt24Bytes &bytes) {
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16;
}

TInt24Bytes int24Bytes(uint32_t value) {
  // Bits 24 to 31 are lost: 0x01020304 becomes 04, 03, 02 and reads back as 0x020304.
  return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
          static_cast<uint8_t>(value >> 16)};
}

TGuideWine TWinedata::GuideBlock() const {
  using namespace guideblock;
  TGuideWine block;
  auto &b = block.bytes;
  put(b, kWinery, wGuideWinery, 2);
  put(b, kLabel, wGuideLabel, 2);
  put(b, kVariety, wGuideVariety, 2);
  put(b, kVintageChainStart, static_cast<uint32_t>(iFirstVintage), 4);
  b[kVintageCount] = nVintages;
  // The signed code goes in as its two's complement byte: 1999 is code -1, stored as 255, and the
  // int8_t cast in SetGuideBlock restores -1.
  b[kBaseVintageCode] = static_cast<uint8_t>(iVintageCopy);
  b[kMerit] = bMerit;
  b[kTypeFlags] = bWineType;
  put(b, kValue, floatBits(rValue), 4);
  put(b, kNotesEntry, iNotesEntry, 4);
  b[kBaseMerit] = bMerit2;
  b[kDataYearCode] = static_cast<uint8_t>(iDataYear);
  b[kBottleSizeFactor] = bExtraRating;
  b[kSpectatorOffset] = bSpectator;
  b[kDovrinOffset] = bDovrin;
  b[kMelvarOffset] = bMelvar;
  put(b, kBarcodeGroup, wSpare, 2);
  put(b, kVltID, iVltID, 4);
  put(b, kConsensusIndex, ConsensusIndex(), 3);
  put(b, kTapvelID, TapvelID(), 3);
  return block;
}

// Overwrites the guide fields only. The names and the fields after the block, iVintage and iPeak
// among them, keep their values, so a caller taking over a guide wine's vintage must set iVintage
// itself.
void TWinedata::SetGuideBlock(const TGuideWine &block) {
  using namespace guideblock;
  const auto &b = block.bytes;
  wGuideWinery = static_cast<uint16_t>(get(b, kWinery, 2));
  wGuideLabel = static_cast<uint16_t>(get(b, kLabel, 2));
  wGuideVariety = static_cast<uint16_t>(get(b, kVariety, 2));
  iFirstVintage = static_cast<int32_t>(get(b, kVintageChainStart, 4));
  nVintages = b[kVintageCount];
  iVintageCopy = static_cast<int8_t>(b[kBaseVintageCode]);
  bMerit = b[kMerit];
  bWineType = b[kTypeFlags];
  rValue = bitsFloat(get(b, kValue, 4));
  iNotesEntry = get(b, kNotesEntry, 4);
  bMerit2 = b[kBaseMerit];
  iDataYear = static_cast<int8_t>(b[kDataYearCode]);
  bExtraRating = b[kBottleSizeFactor];
  bSpectator = b[kSpectatorOffset];
  bDovrin = b[kDovrinOffset];
  bMelvar = b[kMelvarOffset];
  wSpare = static_cast<uint16_t>(get(b, kBarcodeGroup, 2));
  iVltID = get(b, kVltID, 4);
  SetConsensusIndex(get(b, kConsensusIndex, 3));
  SetTapvelID(get(b, kTapvelID, 3));
}

void BlankNewRecord(TCellar &record) {
  // Only these three codes are written; in a record already used, the other fields would keep
  // their old contents.
  record.Wine.iVintage = kNoYearCode;
  record.Wine.iVintageCopy = kNoYearCode;
  record.Wine.iPeak = kNoYearCode;
}

const TCellar &BlankRecord() {
  // Built on the first call and shared from then on, so callers copy it before changing anything.
  static const TCellar blank = makeBlankRecord();
  return blank;
}

const TWineFilter &BlankFilter() {
  static const TWineFilter blank = makeBlankFilter();
  return blank;
}

std::string CellarWineName(const TCellar &record) {
  const TWineStrings &n = record.Wine.Names;
  return ::CellarWineName(n.sWinery, n.sLabel, n.sVariety);
}

std::string CellarFullWineName(const TCellar &record) {
  const TWineStrings &n = record.Wine.Names;
  // The year comes from iVintage, not from the copy in the guide block.
  return ::CellarFullWineName(CodeToYearText(record.Wine.iVintage), n.sWinery, n.sLabel,
                              n.sVariety);
}

std::string CellarWineNameWithUserFields(const TCellar &record) {
  const TWineStrings &n = record.Wine.Names;
  return ::CellarWineNameWithUserFields(CodeToYearText(record.Wine.iVintage), n.sWinery, n.sLabel,
                                        n.sVariety, record.Data.asUserField);
}

float CellarTotalValue(const TCellar &record) {
  return static_cast<float>(record.Data.nwStock) * record.Wine.rValue;
}

float CellarTotalPrice(const TCellar &record) {
  return static_cast<float>(record.Data.nwStock) * record.Data.rPrice;
}

float CellarTotalActualCost(const TCellar &record) {
  return static_cast<float>(record.Data.nwStock) * record.Data.rActualCost;
}

float CellarTotalGain(const TCellar &record) {
  // Measured against actual cost, not price: 12 bottles worth 20 each that cost 15 each give 240 -
  // 180 = 60.
  return CellarTotalValue(record) - CellarTotalActualCost(record);
}

TMaturityWindow CellarMaturityWindow(const TCellar &record) {
  TMaturityWindow window;
  window.vintageCode = record.Wine.iVintage;
  window.bestCode = record.Wine.iPeak;
  // Both texts are passed on as stored, without decoding here.
  window.holdUntil = record.Data.sHoldUntil;
  window.drinkBy = record.Data.sDrinkBy;
  return window;
}

double CellarAgebreak(const TCellar &record, int level) {
  // The window is rebuilt on each call, so changes to the record's dates take effect at once.
  return ::CellarAgebreak(CellarMaturityWindow(record), level);
}

uint32_t CellarMaturityColor(const TCellar &record) {
  return ::CellarMaturityColor(CellarMaturityWindow(record));
}
