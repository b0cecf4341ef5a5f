#pragma once
// Word search of the loaded wine guide and of the open cellar: the free text of
// the Search and Add Wine pages' search boxes (part of a wine's name in any
// order, perhaps a vintage year, or a scanned barcode) becomes a list of hits,
// and each hit a row of a wine grid. A wine is a hit when every word occurs in
// its text. This works on words, not on the search engine's filter record.
//
// User-interface thread only. The loops pump window messages, so a newer
// display request sets the hub's display-interrupt flag, which stops them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/string_list.h"

class TGridObject;
struct TCellar;

// Search targets of SearchForWine.
inline constexpr int kWordSearchCellar = 0;
inline constexpr int kWordSearchGuide = 1;
// The guide search stops adding hits after this many.
inline constexpr int kWordSearchGuideMaxHits = 50;

// One hit: a guide wine number or a cellar record number, and for a cellar
// search text that is one of the wine's tags, that bottle (-1 otherwise).
struct TWordSearchHit {
  int Number = 0;
  int Bottle = -1;
  bool operator==(const TWordSearchHit &) const = default;
};
using TWordSearchHits = std::vector<TWordSearchHit>;

// The hit list as text: numbers (";" and the bottle for a tag hit) joined by
// ",", with a line break after every 10th hit.
std::string SearchHitListText(const TWordSearchHits &hits);

// "-", ",", ";" and "&" become blanks; trimmed.
std::string SearchNormaliseText(std::string_view text);
// The upper-cased words of a normalised text; a part in double quotes is one word.
TStringList SearchWordsOf(std::string_view text);
// A wine's text as the words are looked for in it: as the user sees it
// (entities decoded, so "&#233;" and a stored byte are one letter) and in
// upper case. The guide and the cellar search compare through it alike.
void SearchFoldText(std::string_view text, std::string &folded);
// True when the folded text holds every word.
bool SearchHoldsAllWords(const std::string &folded, const TStringList &words);
// The first word that is a whole number above 1900 and below 2100; 0 when none.
int SearchFindVintage(std::string_view text);
// Removes the items that read as such a year.
void SearchDropYears(TStringList &words);

// Guide search in the country's guide (the guide is switched to it). barcode
// receives the text when it is a barcode of the guide.
TWordSearchHits SearchCountry(const std::string &text, const std::string &countryCode,
                              std::string &barcode);
// Cellar search over the wine lines; blank file: the open cellar.
TWordSearchHits SearchCellar(const std::string &text, const std::string &cellarFile,
                             bool allFields);
// Comma list of the country codes whose guide lists the barcode.
std::string SearchBarcodeCountries(const std::string &barcode);

// The entry: searches the guide (target 1) in the country, or the cellar
// (target 0) in the file, and writes each hit as a row of the grid. append
// keeps the grid's rows and adds after them. Answers the number of hits.
int SearchForWine(int target, TGridObject *grid, const std::string &text, bool allFields,
                  std::string &barcode, bool append, const std::string &countryOrCellar);

// Writes the column captions of the column list into row 0 of the grid and
// sizes it to one heading row.
void SearchSetGridColumns(TGridObject *grid, const TStringList &columns);
