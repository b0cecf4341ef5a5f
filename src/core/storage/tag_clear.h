#pragma once
// Removing tag numbers or rack locations from the bottles of every record of
// the open cellar in one go, without changing any stock: the logic behind the
// "Remove Bottle Tag Numbers Or Rack Locations" dialog.
//
// A tag's number is its text read as a whole number (a tag that is no number,
// or has 10 or more characters, counts as 0). Rack names compare exactly, so a
// rack spelt in another letter case is another rack; columns and rows compare
// as the numbers their labels read as. Removing an entry blanks it in place,
// so the other bottles keep their entries. Each removal rewrites the changed
// records in the open cellar and leaves the file to the next save; nothing
// of it can be undone, which the confirmations say.

#include <string>
#include <string_view>

#include "core/model/packed_record.h"
#include "platform/string_list.h"

// The rack name that matches a bottle in any rack; messages name it "ALL racks".
inline constexpr std::string_view kClearAnyRack = "~Clear~Any~Rack~";

// The range the dialog proposes from the cellar tag list: the smallest tag
// number above 0 (0 when none) and the largest (99999999 when that is 0).
struct TClearTagRange {
  int Low = 0;
  int High = 0;
};
TClearTagRange ClearTagsProposedRange(const TStringList &tags);
// The rack names the bottles of the open cellar name, each spelling once
// (removals compare names exactly), sorted ignoring case, after a blank entry
// for the unnamed rack: the rack choice, made afresh from the wines.
TStringList ClearRackNameChoices();
// The column and row labels 1..n and 1..m of the rack, in its own style: n
// the length of its picture's first row, m its number of rows (a name not in
// the rack list reads as the empty 12 x 12 rack).
void ClearRackRangeLabels(std::string_view rackName, TStringList &columns, TStringList &rows);

// Blanks the record's tags (the list of fieldId, the tags' identifier) whose
// numbers lie in low..high; true when one was. Negative bounds change nothing.
bool ClearTagsFromRecord(TCellar &record, int fieldId, int low, int high);
// The confirmed removal of the tags numbered low..high from every record,
// then the tag lists rebuilt and the closing message. Negative bounds are
// refused with a message, as is a read-only cellar; a second removal started
// while one runs does nothing.
void ClearTagsFromCellar(int fieldId, const std::string &what, const std::string &description,
                         int low, int high);
// "Remove Tag Numbers Between": the two typed bounds read as numbers, put in
// order, and ClearTagsFromCellar on the tag list.
void ClearTagsRemoveTagRange(const std::string &fromText, const std::string &toText);

// Blanks the rack name, column and row of the record's bottles in stock that
// lie in the rack (exactly; any rack for kClearAnyRack) within rowLow..rowHigh
// and columnLow..columnHigh; the tags stay. A label that reads as no positive
// number lies outside every range. Answers the number of bottles changed.
int ClearRackLocationsFromRecord(TCellar &record, std::string_view rackName, int rowLow,
                                 int rowHigh, int columnLow, int columnHigh);
// The confirmed removal of those locations from every record, the four bounds
// given as labels; the closing message counts the bottles changed.
void ClearRackLocationsFromCellar(const std::string &rackName, const std::string &rowFrom,
                                  const std::string &rowTo, const std::string &columnFrom,
                                  const std::string &columnTo);
