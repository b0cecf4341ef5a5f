#pragma once
// Field access by identifier on the packed wine record: the one place where a
// packed record is read and written field by field, by field identifier
// (core/model/field_ids.h) and bottle index (0 = the first bottle).
//
// Per-bottle lists (tags, rack names, rack columns, rack rows) are kept in the
// record as delimited texts joined with ","; an entry holding ",", ";" or a
// double quote is quoted, so a tag or rack name with a separator reads back
// whole and never shifts the other bottles' entries. Readers accept lists
// joined with either separator. A process-wide split cache keeps the last
// split of each of the four lists, so reading bottle after bottle of one record
// splits each list once.
//
// User-interface thread only: the split cache, the consensus list that
// identifier "Consensus" may extend and the notes re-entry flag are unlocked.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/model/packed_record.h"
#include "core/model/wine_names.h"
#include "platform/string_list.h"

struct TRackRecord;

// ---- Reading and writing a field ----

// The field's text, decoded; blank for an identifier without a reading. The
// cellar file name (blank: the open cellar) only matters for "Cellar www",
// which may write the found web link back into the stored record.
std::string CellarGetFieldText(std::string_view cellarFile, const TCellar &record, int xID,
                               int bottle);
// CellarGetFieldText of the open cellar.
std::string CellarGetField(const TCellar &record, int xID, int bottle);
// Sets the field(s) the identifier names from the text; an identifier without
// a writing changes nothing.
void CellarSetField(TCellar &record, int xID, int bottle, std::string_view text);
// As CellarSetField, without an entry in the store's busy trace of its own:
// for the store's conversion of a whole line, a traced store routine itself,
// which sets every field of a record one after another.
void CellarSetFieldUntraced(TCellar &record, int xID, int bottle, std::string_view text);

// ---- The bottle-list split cache ----

// Blank keys and empty lists (the Cellar page is cleared).
void CellarClearBottleListCache();
// Keys that no record holds, so the next read splits again (a cellar opens).
void CellarInvalidateBottleListCache();
// Entry i of a per-bottle list of the record, decoded; blank beyond the end.
std::string CellarBottleTag(const TCellar &record, int bottle);
std::string CellarBottleRackName(const TCellar &record, int bottle);
std::string CellarBottleRackCol(const TCellar &record, int bottle);
std::string CellarBottleRackRow(const TCellar &record, int bottle);
// Where the bottle is: its tag, rack, column and row, and the wine's "User
// Field 1" (its location).
TBottleWhere CellarBottleWhere(const TCellar &record, int bottle);
// The rack the bottle's rack name names (an empty 12 x 12 rack when unknown).
void CellarBottleRack(const TCellar &record, int bottle, TRackRecord &rack);
// A per-bottle list joined as the packed record keeps it (items as stored).
std::string CellarJoinBottleList(const TStringList &items);
// A joined per-bottle text split into its items (as stored), either separator.
TStringList CellarSplitBottleList(std::string_view joined);

// ---- Small record routines ----

// The country code guessed from a country and a region text; blank when none.
std::string CellarGuessCountry(std::string_view country, std::string_view region);
// "/n" and the CR, LF and TAB entities as real characters; trailing TABs and
// the CRs after them cut.
std::string CellarUnescapeText(std::string_view text);
// The wine's notes from the wine guide, or blank (also while a call runs).
std::string CellarRefWineNotes(const TCellar &record);
// Removes a leading year (after this year - 15 and before 2100) and the blanks after it.
void CellarStripLeadingYear(std::string &text);
// The last bottle (0..stock-1) whose tag equals the tag exactly; 0 when none.
int CellarBottleIndexOfTag(std::string_view cellarFile, const TCellar &record,
                           std::string_view tag);
// The number of the first record of the open cellar with the filter's winery,
// label and variety; 0 when none.
int CellarIndexOfNames(const TWineFilter &filter);
// Fills an empty barcode from the same wine in the open or the alternate cellar.
void CellarFillBarcode(std::string_view cellarFile, TCellar &record);

// ---- What the field access reads of its neighbours ----
// The cellar store, the searches, the main window and the wine guide install
// these when they start. An uninstalled one reads as blank, 0 or "not found"
// and does nothing, so the field access works (and is tested) on its own.
struct TCellarFieldNeighbours {
  // Cellar store: the busy markers (call ids for crash reports).
  std::function<void(int callId)> busyEnter;
  std::function<void()> busyLeave;
  // Record n of the named cellar (blank: the open one) into the record.
  std::function<bool(std::string_view cellarFile, int n, TCellar &record)> readRecord;
  std::function<void(std::string_view cellarFile, const TCellar &record)> rewriteRecord;
  // The open cellar has changed.
  std::function<void()> setModified;
  // Records of the open cellar are numbered 1..recordCount().
  std::function<int()> recordCount;
  // Column of a field identifier in the open cellar's wine lines; -1 when none.
  std::function<int(int xID)> columnIndexOf;
  // The fields of wine line n of the open cellar, in their stored (escaped) form.
  std::function<void(int n, TStringList &fields)> readLineFields;
  // Entry of the record's winery in the guide's notes texts; 0 when none.
  std::function<uint32_t(const TCellar &record)> wineryNotesEntry;
  // The winery details of the record's winery in the cellar's winery list.
  std::function<std::string(const TCellar &record)> cellarWineryDetails;

  // Searches: the first wine matching the filter's names (scope 0 a cellar,
  // blank for the open one; scope 1 the wine guide), copied into the record.
  std::function<int(std::string_view cellarFile, TCellar &record, int scope,
                    const TWineFilter &filter)>
      findWine;
  // Main window: a guide wine's notes.
  std::function<std::string(int guideWine)> refWineNotes;

  // Wine guide: item n (1..20) of the winery details of the record's winery
  // (guide switched to the record's country).
  std::function<std::string(const TCellar &record, int item)> wineryDetailField;
  // Entry n of the guide's notes text; blank for 0.
  std::function<std::string(uint32_t entry)> readNotesEntry;
  std::function<std::string(const TCellar &record)> winerySentence;
  // Fills the record with the guide wine of that guide number; false when unknown.
  std::function<bool(uint32_t guideNumber, TCellar &record)> recordOfTapvelID;
};
TCellarFieldNeighbours &CellarFieldNeighbours();
