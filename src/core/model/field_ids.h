#pragma once
// Field identifiers: the numbers 0..273, each with a fixed name, by which grid
// columns, sort keys, filter criteria, rule, report, tag and label fields, the
// column heading of a cellar file and the headings of imported files name a
// field of a wine. Several identifiers may read the same record field; those
// that read none serve the packed record, other programs' import headings,
// report columns or markers.
//
// Names are Windows-1252 bytes. Identifiers whose names begin with "2005" are
// shown and written without that prefix, and every look-up by name accepts a
// name with or without it. The user's own captions for user fields 1 to 10 and
// user notes 1 and 2 (Ini().inisUserFieldNames) stand beside the field names
// and are turned back into them before a look-up.

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "core/model/field_id_enum.h"
#include "platform/string_list.h"

inline constexpr int kFieldIDCount = 274;
// The record field index of an identifier that reads no field of the record.
inline constexpr int kNoRecordField = 84;
// CellarColumnIDs: the 51 stored fields and three end markers.
inline constexpr int kCellarColumnIDCount = 54;
inline constexpr int kStoredFieldCount = 51;

// The identifier names constant, in identifier order ("end-names" last).
extern const std::array<std::string_view, kFieldIDCount> kFieldIDNames;
// The record field index of TListRecord that each identifier reads.
extern const std::array<int, kFieldIDCount> IDFieldIndexTable;
// Entries 0..50: the identifiers of the stored fields 0..50 in order, whose
// names without "2005" form a cellar file's column heading; entries 51..53 are
// "EndExport", which ends the list for its readers.
extern const std::array<int, kCellarColumnIDCount> CellarColumnIDs;
// User fields 1 to 10 (UserFieldIDs[0] is user field 1) and user notes 1 and 2.
extern const std::array<int, 10> UserFieldIDs;
extern const std::array<int, 2> UserNotesIDs;
// Identifier and its item of Ini().inisUserFieldNames (0..9 user fields 1..10,
// 10 and 11 user notes 1 and 2).
extern const std::array<std::pair<int, int>, 18> kUserCaptionItems;

// The lists behind the field-choice and default-column texts, as stored: one or
// two leading negative entries, the identifiers, a negative entry at the end.
extern const std::span<const int> kFieldChoiceIDs;
extern const std::span<const int> kBarcodeFieldChoiceIDs;
extern const std::span<const int> kTransactionFieldChoiceIDs;
extern const std::span<const int> kDefaultCellarColumnIDs;
extern const std::span<const int> kDefaultAddWineColumnIDs;
extern const std::span<const int> kDefaultMenuFieldIDs;
extern const std::span<const int> kDefaultTransactionFieldIDs;
extern const std::span<const int> kDefaultRackFieldIDs;

// The record field index the identifier reads (kNoRecordField for none); -1 for
// an identifier outside 0..273.
int xIDToRecordFieldIndex(int id);
// The identifier's name with a leading "2005" removed: the form written as a
// heading; blank outside 0..273. Needs no built lists.
std::string fieldExportName(int id);
// The item of Ini().inisUserFieldNames that captions a user-field or user-notes
// identifier, or -1 for any other identifier.
int userCaptionItem(int id);

// Builds Ini().inisIDList, Ini().inisUpperIDList and the eight field-choice and
// default-column texts, once per run (Ini().IDListsReady).
void IniInitialiseIDLists();
// The identifier's name; blank for an identifier outside 0..273.
std::string IniIDToFieldName(int id);
// Name (or a user's caption) to identifier, ignoring letter case and accepting a
// name without its "2005"; "Merit" answers 70. -1 for an empty or unknown name.
int IniFieldNameToID(std::string_view name);
// The lowest identifier whose name is exactly the name or "2005" + the name
// (letter case counts; no captions, no "Merit" rule); -1 when none.
int IniFieldNameToIDExact(std::string_view name);
// A user's caption back to its field's name ("User Field 3", "2005User Notes 1");
// any other name unchanged.
std::string IniCanonicalFieldName(std::string_view name);
// "User Field 1 (Location)" back to "User Field 1"; other names unchanged.
std::string IniStripFieldCaption(std::string_view name);
// Every item replaced by IniStripFieldCaption(IniCanonicalFieldName(item)).
void IniNormaliseFieldNameList(TStringList &list);
// The user's caption for a user-field or user-notes identifier, else the name
// as it stands ("2005" included).
std::string IniFieldCaption(int id);
// "User Field 1 (Location)" for the user fields and notes, every "2005" removed.
std::string IniFieldNameWithCaption(int id);
// The display form of a field name: "2005" removed, user fields and notes with
// their caption.
std::string IniDecoratedFieldName(std::string_view name);
// The heading of a column item: a "Text:" item unchanged, else the caption of
// its field (blank for an unknown name).
std::string IniColumnCaption(std::string_view item);
void IniColumnCaptions(TStringList &list);
// Comma text of an empty first item and the names of the list's identifiers
// (leading negative entries skipped, up to the next negative entry).
std::string IniIDListToCommaText(std::span<const int> ids);
// The add-wine page's columns back to their defaults.
void IniDefaultAddWineColumns();
// The cellar page's columns and both pages' column widths back to their defaults.
void DefaultCellarColumns();
// The product's version label.
std::string IniProductVersion();
