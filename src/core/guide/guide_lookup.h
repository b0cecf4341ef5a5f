#pragma once
// Look-ups over the loaded guide that give whole wine records: a guide wine as a
// packed record with the vintage asked for, the vintage chains, the wine of a
// guide number or of names, the guide's own forms of winery names, and the
// clean-up of typed names towards the guide's forms before they are compared.
// The plain number look-ups are in guide_interface.h.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/model/packed_record.h"

class TListRecord;
class TStringList;

// The six vintage bytes of a wine: as the vintage table stores them and as the
// packed record carries them after the guide block.
struct TVintageEntry {
  int8_t iVintage = -127;  // vintage code
  int8_t iBest = -127;     // best (peak) code
  uint8_t bRating = 0;     // vintage rating 0..7
  int16_t iAlcohol10 = 0;
  uint8_t bCarried = 0;

  bool operator==(const TVintageEntry &) const = default;
};

// Entry k of the vintage chain that starts at slot chainStart.
TVintageEntry RefVintageEntry(int chainStart, int k);
// The vintage bytes of a record, and back.
TVintageEntry RefVintageOfRecord(const TCellar &record);
void RefSetVintageOfRecord(TCellar &record, const TVintageEntry &entry);

// Guide wine n as a record, with the vintage of year (the latest when year <= 0).
void ID2Record(int n, int year, TCellar &out);
// The guide wine with that guide number; the blank record when none.
void RefRecordOfTapvelID(int tapvelID, int year, TCellar &out);
// The wine number by names (0 when none), copied into out.
int RefFindWineByNames(TCellar &out, std::string_view winery, std::string_view label,
                       std::string_view variety);
// RefFindWineByNames with the filter's winery, label and variety.
int RefIndexOfNames(TCellar &out, const TWineFilter &filter);

// The first wine after i whose winery differs from wine i's; _iWines when none.
int RefNextWineryIndex(int i);
// The wine numbers of a winery (decimal texts, increasing); answers its number.
int RefWineIndexesOfWinery(std::string_view name, TStringList &out);
// Searchable text of guide wine i: winery, label, variety, barcodes, region.
std::string RefWineNameOfIndex(int i);
int RefSameIndex(int i);

// Guide numbers as text: two country letters and the number.
void RefSetTapvelIDFromText(TCellar &record, std::string_view text);
std::string RefTapvelIDText(const TCellar &record);

// Regions of records.
std::string RefRegionOfRecord(const TCellar &record);
std::string RefRegionFromRegionList(const TCellar &record);
std::string RefRegionFromRegionListOfListRecord(const TListRecord &record);
std::string RefRegionForGrouping(const TCellar &record);
std::string RefRegionForGroupingOfListRecord(const TListRecord &record);

// ---- Matching a cellar wine to the guide ----

// The guide wine of a record by guide number, VLT id, barcode, then names;
// stores the guide's consensus index and text (and variety) on the record.
// -1 when none.
int RefConsensusIndexOfVLTIDorBarcode(TCellar &record);
// The guide wine found by normalised names, or -1; the record is unchanged.
int RefIndexOfFuzzy(const TCellar &record);

// ---- Food matching under guide names ----

std::string RefMatchFoodStyleCsv(std::string_view food);
std::string RefVarietalToFoodGroupCsv(std::string_view varietal);
std::string RefMatchBestVarietalCsv(std::string_view food, std::string_view style);
std::string RefMatchAlternateVarietalCsv(std::string_view food, std::string_view style);

// ---- Winery names ----

// True when the guide lists the winery (letter lists first).
bool RefWineryKnown(std::string_view name);
// The guide's form of a winery name; blank when none.
std::string RefMatchWineryName(std::string_view name);
std::string RefProperCaseWinery(std::string_view name);
// The name becomes exactly fixed when it begins with it (ignoring case).
std::string RefFixNameStart(std::string_view name, std::string_view fixed);
// The guide's winery for a typed name, trying the generic winery words; blank
// when none.
std::string RefResolveWineryName(std::string_view name);
std::string RefWineryWithWord(std::string_view name, std::string_view word, bool testPlain);
std::string RefWineryByWords(std::string_view name, bool testPlain);
// A variety reduced for comparison: "Blend" for blends and generic styles.
std::string RefBlendVariety(std::string_view variety);

// ---- Name normalisation ----

// Rewrites the record's winery, label and variety towards the guide's forms.
// With search set the guide is searched for the winery and for the wine.
void RefNormaliseWineNames(TCellar &record, bool search);
void RefNormaliseVariety(TCellar &record);
void RefNormaliseListRecordNames(TListRecord &record, bool search);
bool RefLabelHasBrandWord(std::string_view label);
// Forgets the last normalised names (tests, and after a country switch).
void RefNormaliseForget();

// The guide search that normalisation uses to learn whether a wine with the
// record's names is in the guide; installed by the search unit. Without it the
// search finds nothing.
using TGuideWineSearch = std::function<bool(const TCellar &record)>;
void RefSetGuideWineSearch(TGuideWineSearch search);
