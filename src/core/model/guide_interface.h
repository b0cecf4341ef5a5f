#pragma once
// How the rest of the program reaches the loaded wine guide: the 40-byte guide
// wine block, the in-memory tables of the loaded country and the look-ups that
// answer a guide wine number (1.._iWines) or -1 when none is found.
//
// The guide files store the block little-endian with 24-bit fields at odd
// offsets; it is decoded byte by byte, never through a cast to a packed
// structure, so the layout does not depend on the compiler's packing or on the
// machine's byte order.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/string_list.h"

constexpr size_t kGuideWineSize = 40;

// Offsets of the guide wine block.
namespace guideblock {
constexpr size_t kWinery = 0;
constexpr size_t kLabel = 2;
constexpr size_t kVariety = 4;
constexpr size_t kVintageChainStart = 6;
constexpr size_t kVintageCount = 10;
constexpr size_t kBaseVintageCode = 11;
constexpr size_t kMerit = 12;
constexpr size_t kTypeFlags = 13;
constexpr size_t kValue = 14;
constexpr size_t kNotesEntry = 18;
constexpr size_t kBaseMerit = 22;
constexpr size_t kDataYearCode = 23;
constexpr size_t kBottleSizeFactor = 24;
constexpr size_t kBarcodeGroup = 28;
constexpr size_t kVltID = 30;
constexpr size_t kConsensusIndex = 34;
constexpr size_t kTapvelID = 37;
}  // namespace guideblock

// One guide wine: the 40 bytes as the guide's wine file and the packed wine
// record hold them.
struct TGuideWine {
  std::array<uint8_t, kGuideWineSize> bytes{};

  uint16_t WineryNumber() const { return u16(guideblock::kWinery); }
  uint16_t LabelNumber() const { return u16(guideblock::kLabel); }
  uint16_t VarietyNumber() const { return u16(guideblock::kVariety); }
  int32_t VintageChainStart() const {
    return static_cast<int32_t>(u32(guideblock::kVintageChainStart));
  }
  uint8_t VintageCount() const { return bytes[guideblock::kVintageCount]; }
  int8_t BaseVintageCode() const {
    return static_cast<int8_t>(bytes[guideblock::kBaseVintageCode]);
  }
  uint8_t Merit() const { return bytes[guideblock::kMerit]; }
  uint8_t TypeFlags() const { return bytes[guideblock::kTypeFlags]; }
  float Value() const;
  uint32_t NotesEntry() const { return u32(guideblock::kNotesEntry); }
  uint8_t BaseMerit() const { return bytes[guideblock::kBaseMerit]; }
  int8_t DataYearCode() const { return static_cast<int8_t>(bytes[guideblock::kDataYearCode]); }
  uint8_t BottleSizeFactor() const { return bytes[guideblock::kBottleSizeFactor]; }
  uint16_t BarcodeGroup() const { return u16(guideblock::kBarcodeGroup); }
  uint32_t VltID() const { return u32(guideblock::kVltID); }
  uint32_t ConsensusIndex() const { return u24(guideblock::kConsensusIndex); }
  uint32_t TapvelID() const { return u24(guideblock::kTapvelID); }

  void SetWineryNumber(uint16_t v) { put16(guideblock::kWinery, v); }
  void SetLabelNumber(uint16_t v) { put16(guideblock::kLabel, v); }
  void SetVarietyNumber(uint16_t v) { put16(guideblock::kVariety, v); }
  void SetTypeFlags(uint8_t v) { bytes[guideblock::kTypeFlags] = v; }
  void SetValue(float v);
  void SetDataYearCode(int8_t v) { bytes[guideblock::kDataYearCode] = static_cast<uint8_t>(v); }
  void SetBarcodeGroup(uint16_t v) { put16(guideblock::kBarcodeGroup, v); }
  void SetVltID(uint32_t v) { put32(guideblock::kVltID, v); }
  void SetConsensusIndex(uint32_t v) { put24(guideblock::kConsensusIndex, v); }
  void SetTapvelID(uint32_t v) { put24(guideblock::kTapvelID, v); }

  bool operator==(const TGuideWine &) const = default;

 private:
  uint16_t u16(size_t at) const;
  uint32_t u24(size_t at) const;
  uint32_t u32(size_t at) const;
  void put16(size_t at, uint16_t v);
  void put24(size_t at, uint32_t v);
  void put32(size_t at, uint32_t v);
};

// A guide wine decoded from 40 raw bytes (as read from the wine file).
TGuideWine GuideWineFromBytes(const uint8_t *raw);

// The loaded country's guide. Until a guide is loaded it holds no wines, and
// every look-up answers "not found".
struct TGuideState {
  // Wine number N is element N; element 0 is all zero.
  std::vector<TGuideWine> amWine{TGuideWine{}};
  std::string sCountry;
  int iDataYear = 0;
  TStringList wineryNames;
  TStringList wineryRegions;
  TStringList labels;
  TStringList varietals;
  TStringList regions;
  TStringList barcodes;
  TStringList consensus;
  // The parallel winery lists: region number, details position, data year.
  TStringList wineryILText;
  TStringList wineryDataYr;
  // The labels sorted once for the pick lists.
  TStringList sortedLabels;
  // The vintage table (4-byte slots, slot 0 the header) and its slots in use.
  std::vector<uint8_t> vintages;
  int iVintageCount = 0;
  // Per initial letter A..Z: the first and the last wine of its wineries.
  std::array<int, 26> firstOfInitial{};
  std::array<int, 26> lastOfInitial{};
  // Set once a load built the index; a guide filled in memory scans everything.
  bool initialIndexReady = false;
  // The word dictionary of the ".hxt" texts (word N is item N - 1) and the
  // country it was read for.
  TStringList words;
  std::string wordsCountry;
};
TGuideState &Guide();
// Back to the empty guide data (tests); RefResetLoaders forgets the loaders too.
void ResetGuide();
// The number of wines of the loaded guide (_iWines).
int GuideWineCount();

// Guide numbers.
uint32_t RefGetTapvelID(const TGuideWine &wine);
void RefSetTapvelID(TGuideWine &wine, uint32_t id);
uint32_t RefGetConsensusIndex(const TGuideWine &wine);
void RefSetConsensusIndex(TGuideWine &wine, uint32_t index);
// The number of a guide number text: a short or digit-first text read whole,
// otherwise the text after its two country letters.
int RefParseWineIDText(std::string_view text);

// The letter slot 0..25 of a name's initial: below "A" counts as "A", above "Z"
// as "Z".
int RefInitialSlot(std::string_view name);

// Look-ups: a guide wine number, or -1 when none (0 where said).
int RefIndexOfTapvelID(int id);
int RefIndexOfVLTID(uint32_t id);
int RefIndexOfWineryNumber(int n);
int RefIndexOfBarcode(std::string_view code);
// 0 when not found.
int RefIndexOfWineryLabelVariety(std::string_view winery, std::string_view label,
                                 std::string_view variety);
// Position of a winery in the guide's winery names ignoring case, -1 when absent.
int RefWineryNumberOf(std::string_view name);
// The region number of a guide winery; 0 beyond the list.
int RefWineryRegionNumber(int wineryNumber);
int RefFirstIndexOfInitial(std::string_view name);
int RefLastIndexOfInitial(std::string_view name);

// "R", "W", "B", "S", "F" by the first flag set in that order; "?" for none and
// for all five.
std::string RefTypeLetter(uint8_t typeFlags);

// Regions for display: the leading country code, and for the countries with
// states the state, dropped.
std::string RefRegionName(std::string_view region);
std::string RefRegionAfterDash(std::string_view region);
std::string RefRegionBeforeDash(std::string_view region);

// The country code a text starts with ("AT" for Austria).
std::string GuideCountryTextPrefix(std::string_view text);
// A listed country code for a text: its prefix when listed, else the guide
// country when listed, else "AUS"; the prefix itself while no list is loaded.
// "TST", the test country, stays as it is.
std::string GuideValidCountryCode(std::string_view text);
// The code of a country name or of a code of the loaded country list; blank
// when the list does not hold it.
std::string GuideCountryToCodeStrict(std::string_view text);
// A country name or code to a listed code; an unknown name gives the guide
// country's code.
std::string GuideCountryToCode(std::string_view text);
