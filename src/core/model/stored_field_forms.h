#pragma once
// The form of each stored field of a wine line: what the program writes into
// it, stood beside the routine that writes it. A reader of a damaged line
// places its fields by these forms, so each one says exactly what the writer
// makes and nothing more: a value the program never writes into a field does
// not fit there.

#include <string_view>

enum class TStoredFieldForm {
  Text,            // typed by the user: any character
  RecordNumber,    // StrFromInt of the wine's number
  Year,            // CodeToYearText: "" or four digits
  TypeLetter,      // WineTypeLetter, RefTypeLetter: one of "RWBSF?" ("C": older files)
  Merit,           // StrFromInt, StrFromIntOrBlank: up to three digits
  Money,           // StrFromFloat: digits, the decimal separator and two decimals
  Alcohol,         // StrFromFloatOrBlank(1, ...): digits and one decimal
  Stock,           // StrFromInt: never empty
  BottlesPerCase,  // StrFromIntOrBlank
  Barcode,         // between apostrophes, as the save writes every barcode
  Date,            // StrDateDMY: "dd mmm yyyy" in the month words of the locale
  YearOrDate,      // the drinking window: a year (the estimates) or a date
  TagList,         // BottleListJoin of the bottles' tags
  RackNameList,    // BottleListJoin of the racks' names
  PlaceList,       // BottleListJoin of the bottles' columns or rows
  GuideWineId,     // StrFromInt64OrBlank of the guide's wine id
  Rating,          // the guide's average rating: a number with up to two decimals
  GuideNumber,     // the guide number: digits after a two-letter country prefix
};

// The form of stored field k; the fields after the stored ones (the stored
// extras) are texts.
TStoredFieldForm StoredFieldForm(int k);
// True when field k is typed by the user and may hold any character.
bool StoredFieldIsText(int k);

// True when text is a date in a form a user may type but the writer does not
// write ("5/2/2026"): a line holding one may have dates of that form.
bool StoredTypedDate(std::string_view text);
// True when text is in the form the program writes field k in (blanks around
// it allowed: an import writes amounts right-aligned). typedDates: a date as a
// user types it into a date's slot, or an import brings it, which the program
// keeps as it stands: any short form with a year ("14/12/2026").
bool StoredFieldInForm(int k, std::string_view text, bool typedDates = false);
// The same, leniently, for a line of another writer, which may write numbers
// without decimals, dates in any short form and any word for the wine type.
bool StoredFieldInLenientForm(int k, std::string_view text);
// True when field k, holding damage (bytes below 32 or above 127), holds
// nothing else but the characters its form is written with.
bool StoredFieldDamagedInForm(int k, std::string_view text);

// Helpers the readers of the lists share.
bool StoredAllDigits(std::string_view text);
// Entry b of a per-bottle list, trimmed; "" beyond its end.
std::string_view StoredListEntry(std::string_view list, int b);
// The entries of a per-bottle list (0 for an empty one).
int StoredListEntries(std::string_view list);
// An amount with at most wholeDigits before the separator and up to two
// decimals (empty allowed): a stored extra's rating, as the writer puts it.
bool StoredRatingOrEmpty(std::string_view text, size_t wholeDigits);
