#pragma once
// The packed wine record: a wine as fixed-width numbers and texts, the form in
// which a wine travels between the open cellar and the rules, reports, racks and
// searches. TListRecord is the other form; packed_conversion.h converts.
//
// Texts hold the entity-escaped form of stored values (StrEncode): a reader of
// a single field decodes it (CellarGetField does). Year codes are the one-byte
// codes of core/text/vintage_code.h: year - 2000 as a signed byte, -127 meaning no
// year; codes below -125 read back as no year.
//
// The 40 bytes from the guide winery number to the guide number are the guide
// block: the layout of one wine of the wine guide's wine list. GuideBlock() and
// SetGuideBlock() move them between the two forms, so a guide wine is copied
// into a packed record as one block.

#include <array>
#include <cstdint>
#include <string>

#include "core/model/guide_interface.h"
#include "core/model/wine_colours.h"
#include "core/text/vintage_code.h"

class TStringList;

// The four name texts of a wine.
struct TWineStrings {
  std::string sWinery;
  std::string sLabel;
  std::string sVariety;
  std::string sRegion;

  bool operator==(const TWineStrings &) const = default;
};

// A 24-bit number kept low byte first.
using TInt24Bytes = std::array<uint8_t, 3>;
uint32_t int24Of(const TInt24Bytes &bytes);
TInt24Bytes int24Bytes(uint32_t value);

struct TWinedata {
  TWineStrings Names;
  // The guide block.
  uint16_t wGuideWinery = 0;   // position in the guide's winery list (0 in cellar wines)
  uint16_t wGuideLabel = 0;    // position in the guide's label list
  uint16_t wGuideVariety = 0;  // position in the guide's variety list
  int32_t iFirstVintage = 0;   // first entry of the wine in the guide's vintage list
  uint8_t nVintages = 0;       // vintages the guide holds; 1 in a cellar wine
  int8_t iVintageCopy = 0;     // kept equal to iVintage by every writer of the vintage
  uint8_t bMerit = 0;          // also the scale of the merit points
  uint8_t bWineType = 0;       // wine-type bits (core/text/wine_type.h)
  float rValue = 0.0F;         // value of one bottle
  uint32_t iNotesEntry = 0;    // entry of the guide's notes text; 0 none
  uint8_t bMerit2 = 0;         // merit used as points when iMeritPoints is 0
  int8_t iDataYear = 0;        // year code of the year the value refers to
  uint8_t bExtraRating = 0;    // identifier "_mr"
  uint8_t bSpectator = 0;
  uint8_t bDovrin = 0;
  uint8_t bMelvar = 0;
  uint16_t wSpare = 0;
  uint32_t iVltID = 0;            // the wine's number in the VLT data service
  TInt24Bytes aConsensusIndex{};  // position in the guide's consensus list
  TInt24Bytes aTapvelID{};        // the wine's guide number
  // After the guide block.
  int8_t iVintage = 0;           // year code of the vintage
  int8_t iPeak = 0;              // year code of the year the wine is at its best
  int8_t iMeritPoints = 0;       // merit points as set through the Merit identifiers
  int16_t iAlcohol10 = 0;        // alcohol in tenths of a percent, 0 to 1000
  uint8_t bConsensusRating = 0;  // low 7 bits the average rating; the top bit is kept

  uint32_t ConsensusIndex() const { return int24Of(aConsensusIndex); }
  void SetConsensusIndex(uint32_t v) { aConsensusIndex = int24Bytes(v); }
  uint32_t TapvelID() const { return int24Of(aTapvelID); }
  void SetTapvelID(uint32_t v) { aTapvelID = int24Bytes(v); }
  // The guide block as a guide wine entry, and back.
  TGuideWine GuideBlock() const;
  void SetGuideBlock(const TGuideWine &block);

  bool operator==(const TWinedata &) const = default;
};

inline constexpr int kCellarUserFieldCount = 10;

struct TCellarData {
  int16_t nwStock = 0;
  uint16_t nwBottlesPerCase = 0;
  uint16_t wAccessBottleIndex = 0;  // the bottle a caller refers to
  uint8_t bFlags = 0;               // 0 in a wine; filter options in a TWineFilter
  std::string sPurchased;
  std::string sDateLastAdded;     // "dd mmm yyyy" of the last stock increase
  std::string sDateLastTapveled;  // "dd mmm yyyy" of the last stock decrease
  float rPrice = 0.0F;
  float rActualCost = 0.0F;
  std::string sModified;
  std::string sTasteNext;
  std::string sCountryCode;
  std::string sFirstTag;  // the first bottle's tag
  std::string sBarcode;   // one or more barcodes as delimited fields
  std::string sSKU;
  std::array<std::string, kCellarUserFieldCount> asUserField;  // user fields 1 to 10
  std::string sHoldUntil;
  std::string sDrinkBy;
  std::string sWebAddress;  // delimited: the web link and the guide year it was found for
  // Per-bottle lists, one delimited entry per bottle.
  std::string sTags;
  std::string sRackNames;
  std::string sRackCols;
  std::string sRackRows;
  std::string sContributed;
  std::string sValued;
  std::string sVltCurrency;
  std::string sConsensus;
  std::string sUserNotes1;
  std::string sUserNotes2;
  std::string sWinemakerNotes;
  std::string sImage;
  std::string sWineLog;

  bool operator==(const TCellarData &) const = default;
};

struct TCellar {
  int16_t wRecordNumber = 0;  // the wine's line number in its cellar
  TWinedata Wine;
  TCellarData Data;
  // Texts a guide wine carries; empty in a record converted from TListRecord.
  std::string sGuideWineryDetails;
  std::string sWineryDetailsList;  // delimited winery-details items
  std::string sGuideWineryNotes;
  std::string sGuideWineNotes;

  bool operator==(const TCellar &) const = default;
};

// Filter bits of TCellarData::bFlags in a filter.
inline constexpr uint8_t kFilterModifiedBefore = 1;
inline constexpr uint8_t kFilterModifiedAfter = 2;
inline constexpr uint8_t kFilterNoBottlePass = 4;

// The old filter record: the fields of a wine used as filter values (see the
// blank filter for the values that mean "any").
struct TWineFilter {
  TWinedata Wine;
  TCellarData Data;
  TStringList *Criteria = nullptr;  // criteria lines; not owned
  int32_t iSearchPosition = 0;      // record number where the last search step stopped
  int8_t iHitCount = 0;             // hits counted by the search, up to 127
};

// Wine-type bits that mean "any type" in a filter.
inline constexpr uint8_t kAnyWineType = 31;

// The blank record: all zero except the vintage, vintage copy and peak codes,
// which hold no year. Conversions and searches start from a copy of it.
const TCellar &BlankRecord();
// Turns a record just as its constructor left it into the blank record,
// without the copy of every text that assigning BlankRecord() costs.
void BlankNewRecord(TCellar &record);
// The blank filter: all zero except wine-type bits 31 and the vintage and peak
// codes, which hold no year (any).
const TWineFilter &BlankFilter();

// ---- Names, totals and maturity of a packed record ----

// Winery, label and variety joined with blanks, decoded.
std::string CellarWineName(const TCellar &record);
// Vintage, winery, label and variety, decoded; for run-log lines and messages.
std::string CellarFullWineName(const TCellar &record);
// The full name and user fields 1 to 10, each after "|": the key of a wine.
std::string CellarWineNameWithUserFields(const TCellar &record);
// Stock times value, price and actual cost, in single precision.
float CellarTotalValue(const TCellar &record);
float CellarTotalPrice(const TCellar &record);
float CellarTotalActualCost(const TCellar &record);
float CellarTotalGain(const TCellar &record);
// The drinking window of the record (vintage, peak, hold until, drink by).
TMaturityWindow CellarMaturityWindow(const TCellar &record);
double CellarAgebreak(const TCellar &record, int level);
uint32_t CellarMaturityColor(const TCellar &record);
