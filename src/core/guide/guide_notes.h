#pragma once
// The guide's long texts: winery details and winemaker notes stored in the
// country's "wine.hxt", coded against the country's word dictionary
// "word.dat"; the details cache of one winery and the texts built from it.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/model/packed_record.h"

class TStringList;

// Byte limits of the texts of a details entry.
inline constexpr int kHxtNotesLimit = 9999;
inline constexpr int kHxtFieldLimit = 10000;
// Fields of a winery-details entry; 30 holds the winery notes.
inline constexpr int kWineryDetailFields = 24;
inline constexpr int kWineryNotesField = 30;

// Token values of the coded texts: a one-byte token is 128 + its value, a
// two-byte token b1 b2 (b1 below 128) has the value b1 * 256 + b2 - 7.
inline constexpr int kTokenEnd = 0;
inline constexpr int kTokenLiteral = 2;
inline constexpr int kTokenRef24 = 6;
inline constexpr int kTokenRef16 = 7;
inline constexpr int kTokenHighWord = 8;
inline constexpr int kHighWordBase = 32761;
inline constexpr int kTwoByteTokenOffset = 7;

// ---- The open ".hxt" file ----

bool RefOpenTextFile(const std::string &path);
void RefCloseTextFile();
// The path of the open file; blank when none.
const std::string &RefOpenTextFileName();

// ---- Decoding ----

// Word n of the loaded dictionary ("word.dat", first line word 1).
std::string RefWordOfDictionary(int n, int depth = 0);
// The text at start (0: where the last text ended), at most limit bytes.
std::string RefDecodeHxtText(int start, int limit, int stop = 0);
// Trimmed, with the words of the country's dictionary (the guide country's
// when blank).
std::string RefDecodeHxtTextTrimmed(int start, int limit, int stop, std::string_view country);
// The trimmed text followed by CR LF.
std::string RefDecodeHxtEntry(int start, int limit);
// The entry at position of the file; blank for position 0 or a missing file.
std::string RefReadHxtEntry(int position, const std::string &file);
// The same for the loaded guide's "wine.hxt" (a wine's winemaker notes).
std::string RefReadWineHxtEntry(int position);
// The details position of a guide winery; 0 when unknown.
int RefWineryHxtEntryNumber(int wineryNumber);

// ---- Winery details ----

void RefGetWineryDetails(const TCellar &record, bool normalise);
// Fields 0 to 23 (0 to 31 with all) of the record's winery into the list.
void RefWineryDetailsToList(const TCellar &record, TStringList &list, bool normalise, bool all);
std::string RefGetWineryDetailField(const TCellar &record, int field);
// The cellar's own details of the wine's winery, else the guide's block.
std::string RefWineryDetailsOfRecord(const TCellar &record, bool normalise);
std::string RefGuideWineryDetailsText(const TCellar &record, bool normalise);
// "Established in ..., <winery> produces wines from <region>."
std::string RefWinerySentence(const TCellar &record);
void RefClearWineryDetailsCache(std::string_view wineryName);

// ---- Varietal notes ("VarietalNotes.hxt") ----

void RefLoadVarietalNotes();
// The notes of a comma-separated variety list, with related varieties and
// the suggested food.
std::string RefVarietalNotesOfVarieties(std::string_view varieties, int wineTypeBits);
// Blank, or the heading "Varietal Notes:" and the notes, after two line ends.
std::string RefVarietalNotesBlock(std::string_view varieties, int wineTypeBits);
// Takes a wine's varietal block out of its (escaped) notes.
void RefRemoveVarietalNotes(std::string &notes, std::string_view varieties, int wineTypeBits);
std::string RefRemoveVarietalNotesCopy(std::string_view notes, std::string_view varieties,
                                       int wineTypeBits);
// The notes with the current block at their end, when the setting asks for it.
std::string RefRefreshVarietalNotes(std::string_view notes, const TCellar &record);
// Forgets the cache, the open file and the dictionary (tests, country switch).
void RefResetNotes();
