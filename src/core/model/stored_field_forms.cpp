#include "core/model/stored_field_forms.h"

#include <algorithm>
#include <array>

#include "core/model/field_ids.h"
#include "core/model/list_record.h"
#include "core/text/text_routines.h"

namespace {

// The years a wine record can hold, as CodeToYearText writes them.
constexpr std::string_view kFirstHeldYear = "1800";
constexpr std::string_view kLastHeldYear = "2199";
// The longest texts of the forms: a barcode, a tag, a column or row, the
// guide's numbers.
constexpr size_t kLongestBarcode = 64;
constexpr size_t kLongestTag = 24;
constexpr size_t kLongestPlace = 4;
constexpr size_t kLongestGuideId = 10;
constexpr size_t kLongestMonthWord = 12;
constexpr size_t kLongestDate = 24;
constexpr size_t kMostWholeDigits = 12;

bool isHigh(char c) { return static_cast<unsigned char>(c) >= 128; }

bool digitsUpTo(std::string_view text, size_t most) {
  return !text.empty() && text.size() <= most && StoredAllDigits(text);
}
bool heldYear(std::string_view text) {
  return text.size() == 4 && StoredAllDigits(text) && text >= kFirstHeldYear &&
         text <= kLastHeldYear;
}

// ---- The writer's forms ----

// StrFromFloat and its kin: an optional sign, whole digits, the decimal
// separator of the locale the file was written in and exactly `decimals`
// digits (from, to: the counts of decimals allowed).
bool fixedDecimals(std::string_view text, size_t wholeDigits, size_t from, size_t to) {
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  const size_t separator = text.find_first_of(".,");
  if (separator == std::string_view::npos) return from == 0 && digitsUpTo(text, wholeDigits);
  const std::string_view decimals = text.substr(separator + 1);
  return digitsUpTo(text.substr(0, separator), wholeDigits) &&
         decimals.size() >= std::max<size_t>(from, 1) && decimals.size() <= to &&
         StoredAllDigits(decimals);
}

// A month word of one of the languages the dates are written in: letters,
// the bytes of accented ones, and the "." and "'" some abbreviations end in.
bool monthWord(std::string_view text) {
  return text.size() >= 2 && text.size() <= kLongestMonthWord &&
         std::all_of(
             text.begin(), text.end(),
             [](char c) { return IsAsciiLetter(c) || isHigh(c) || c == '.' || c == '\''; }) &&
         (IsAsciiLetter(text.front()) || isHigh(text.front()));
}

// StrDateDMY: "dd mmm yyyy".
bool writtenDate(std::string_view text) {
  const size_t first = text.find(' ');
  const size_t last = text.rfind(' ');
  if (first != 2 || last == first) return false;
  return StoredAllDigits(text.substr(0, 2)) && monthWord(text.substr(3, last - 3)) &&
         heldYear(text.substr(last + 1));
}

// A code of letters and digits (a tag) of at most length characters.
bool codeOrEmpty(std::string_view text, size_t length) {
  return text.size() <= length && std::all_of(text.begin(), text.end(), [](char c) {
           return IsAsciiDigit(c) || IsAsciiLetter(c) || c == '-' || c == '_' || c == '.';
         });
}
template <typename Entry>
bool everyEntry(std::string_view list, Entry &&entry) {
  for (size_t from = 0;;) {
    const size_t to = std::min(list.find(';', from), list.size());
    if (!entry(trimBlanks(list.substr(from, to - from)))) return false;
    if (to == list.size()) return true;
    from = to + 1;
  }
}

bool barcodeText(std::string_view text) {
  return text.size() <= kLongestBarcode && text.find_first_of(";,\"") == std::string_view::npos;
}

// The guide number: its digits, after the two letters of its country where
// the sample and the guide's look-up write them.
bool guideNumber(std::string_view text) {
  if (text.size() > 2 && IsAsciiUpper(text[0]) && IsAsciiUpper(text[1])) text.remove_prefix(2);
  return digitsUpTo(text, kLongestGuideId);
}

// The parts of a short date between its separators, each given to part
// (false: the text is no date); the number of parts, or -1.
template <typename Part>
int dateParts(std::string_view text, Part &&part) {
  if (text.size() > kLongestDate) return -1;
  int parts = 0;
  for (size_t from = 0; from < text.size();) {
    const size_t to = std::min(text.find_first_of(" ./-", from), text.size());
    const std::string_view piece = text.substr(from, to - from);
    from = to + 1;
    if (piece.empty()) continue;
    ++parts;
    if (!part(piece)) return -1;
  }
  return parts;
}

// A date as typed: a day, a month and a year the record can hold, in digits
// or a month word, in any order and with any of the separators.
bool typedDate(std::string_view text) {
  bool year = false;
  const int parts = dateParts(text, [&year](std::string_view part) {
    if (part.size() == 4 && StoredAllDigits(part)) {
      year = true;
      return heldYear(part);
    }
    return digitsUpTo(part, 2) || monthWord(part);
  });
  return year && parts == 3;
}

// ---- Another writer's forms ----

bool integerOrEmpty(std::string_view text, size_t most = 20) {
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  return text.empty() || digitsUpTo(text, most);
}
bool anyAmount(std::string_view text) {
  if (text.empty()) return true;
  if (text.front() == '-') text.remove_prefix(1);
  if (text.empty() || text.size() > 20) return false;
  const size_t separator = text.find_first_of(".,");
  const std::string_view whole = text.substr(0, separator);
  const std::string_view decimals =
      separator == std::string_view::npos ? std::string_view() : text.substr(separator + 1);
  if (!(whole.empty() || StoredAllDigits(whole)) ||
      !(decimals.empty() || StoredAllDigits(decimals)))
    return false;
  return !whole.empty() || !decimals.empty();
}
bool isNamePart(std::string_view part) {
  return part.size() <= kLongestMonthWord && std::all_of(part.begin(), part.end(), [](char c) {
           return IsAsciiLetter(c) || isHigh(c);
         });
}
// A date in any short form ("14 Dec 2026", "14/12/2026", "2026-12-14") or a
// year: short, with a digit, and words or two separators, or four digits.
bool anyDate(std::string_view text) {
  if (text.empty() || (text.size() == 4 && StoredAllDigits(text))) return true;
  bool digits = false;
  bool year = false;
  bool name = false;
  const int parts = dateParts(text, [&](std::string_view part) {
    if (StoredAllDigits(part) && (part.size() <= 2 || part.size() == 4)) {
      digits = true;
      year = year || part.size() == 4;
      return true;
    }
    name = name || isNamePart(part);
    return isNamePart(part);
  });
  return digits && (year || name) && parts >= 2 && parts <= 4;
}
bool anyWord(std::string_view text) {
  return text.size() <= 24 && std::none_of(text.begin(), text.end(), [](char c) {
           return IsAsciiDigit(c) || c == ';' || c == ',' || c == '"';
         });
}

}  // namespace

bool StoredAllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), IsAsciiDigit);
}

std::string_view StoredListEntry(std::string_view list, int b) {
  size_t from = 0;
  for (int k = 0; k < b; ++k) {
    from = list.find(';', from);
    if (from == std::string_view::npos) return {};
    ++from;
  }
  return trimBlanks(list.substr(from, std::min(list.find(';', from), list.size()) - from));
}

int StoredListEntries(std::string_view list) {
  return list.empty() ? 0 : 1 + static_cast<int>(std::count(list.begin(), list.end(), ';'));
}

bool StoredRatingOrEmpty(std::string_view text, size_t wholeDigits) {
  return text.empty() || fixedDecimals(text, wholeDigits, 0, 2);
}

namespace {

// Each stored field's form, by field, beside what writes it.
constexpr std::array<TStoredFieldForm, kStoredFieldCount> kFieldForms = {
    TStoredFieldForm::RecordNumber,    // 0 Record ID: the wine's number
    TStoredFieldForm::Year,            // 1 Ref Yr: CodeToYearText
    TStoredFieldForm::Year,            // 2 Vintage: CodeToYearText
    TStoredFieldForm::Text,            // 3 Winery
    TStoredFieldForm::Text,            // 4 Label
    TStoredFieldForm::Text,            // 5 Variety
    TStoredFieldForm::Text,            // 6 Region
    TStoredFieldForm::Text,            // 7 Country
    TStoredFieldForm::TypeLetter,      // 8 Wine Type: WineTypeLetter, RefTypeLetter
    TStoredFieldForm::Merit,           // 9 Merit: StrFromInt of its byte
    TStoredFieldForm::Money,           // 10 Value: StrFromFloat
    TStoredFieldForm::Year,            // 11 Best: CodeToYearText
    TStoredFieldForm::Alcohol,         // 12 %Alcohol: StrFromFloatOrBlank(1, ...)
    TStoredFieldForm::Stock,           // 13 Qty: StrFromInt
    TStoredFieldForm::BottlesPerCase,  // 14 Qty/Case: StrFromIntOrBlank
    TStoredFieldForm::Barcode,         // 15 Barcode: between apostrophes by the save
    TStoredFieldForm::Text,            // 16 Location (User Field 1)
    TStoredFieldForm::Text,            // 17 Bottle Size (User Field 2)
    TStoredFieldForm::Text,            // 18 User Field 3
    TStoredFieldForm::Text,            // 19 User Field 4
    TStoredFieldForm::Text,            // 20 User Field 5
    TStoredFieldForm::Text,            // 21 User Field 6
    TStoredFieldForm::Date,            // 22 Purchased: StrDateDMY
    TStoredFieldForm::Money,           // 23 Price: StrFromFloat
    TStoredFieldForm::Text,            // 24 User Notes 1
    TStoredFieldForm::Text,            // 25 Image
    TStoredFieldForm::Text,            // 26 Log
    TStoredFieldForm::Date,            // 27 Modified: StrDateDMY
    TStoredFieldForm::YearOrDate,      // 28 Taste Next: the estimate's year
    TStoredFieldForm::YearOrDate,      // 29 Hold Until: the estimate's year
    TStoredFieldForm::YearOrDate,      // 30 Drink By: the estimate's year
    TStoredFieldForm::TagList,         // 31 Tags: BottleListJoin
    TStoredFieldForm::RackNameList,    // 32 Rack Names: BottleListJoin
    TStoredFieldForm::PlaceList,       // 33 Rack Cols: BottleListJoin
    TStoredFieldForm::PlaceList,       // 34 Rack Rows: BottleListJoin
    TStoredFieldForm::Date,            // 35 Contributed: StrDateDMY
    TStoredFieldForm::Text,            // 36 User Field 7
    TStoredFieldForm::Text,            // 37 User Field 8
    TStoredFieldForm::Text,            // 38 User Field 9
    TStoredFieldForm::Text,            // 39 User Field 10
    TStoredFieldForm::Text,            // 40 User Notes 2
    TStoredFieldForm::GuideWineId,     // 41 VltWineID: StrFromInt64OrBlank
    TStoredFieldForm::Date,            // 42 Date Valued: StrDateDMY
    TStoredFieldForm::Text,            // 43 Winemaker Notes
    TStoredFieldForm::Text,            // 44 SKU
    TStoredFieldForm::Money,           // 45 Actual Cost: StrFromFloat
    TStoredFieldForm::Date,            // 46 Date Added: StrDateDMY
    TStoredFieldForm::Date,            // 47 Date Tapveled: StrDateDMY
    TStoredFieldForm::Text,            // 48 www.
    TStoredFieldForm::Rating,          // 49 Average Rating: the guide's
    TStoredFieldForm::GuideNumber,     // 50 TapvelID: the guide number
};
static_assert(kFieldForms[rfRWSF] == TStoredFieldForm::TypeLetter &&
                  kFieldForms[rfPurchased] == TStoredFieldForm::Date &&
                  kFieldForms[rfRackNameCsv] == TStoredFieldForm::RackNameList &&
                  kFieldForms[rfDateLastTapveled] == TStoredFieldForm::Date &&
                  kFieldForms[rfTapvelID] == TStoredFieldForm::GuideNumber,
              "the forms stand in the order of the stored fields");

}  // namespace

TStoredFieldForm StoredFieldForm(int k) {
  return k >= 0 && k < kStoredFieldCount ? kFieldForms[static_cast<size_t>(k)]
                                         : TStoredFieldForm::Text;
}

bool StoredFieldIsText(int k) {
  const TStoredFieldForm form = StoredFieldForm(k);
  return form == TStoredFieldForm::Text || form == TStoredFieldForm::RackNameList;
}

namespace {

// Text in a field of the form: as the writer writes it, or (lenient) as
// another writer may, which writes numbers without decimals, dates in any
// short form and any word for the wine type.
bool inForm(TStoredFieldForm form, std::string_view text, bool lenient, bool typedDates) {
  text = trimBlanks(text);
  switch (form) {
    case TStoredFieldForm::Text:
    case TStoredFieldForm::RackNameList:
      return true;
    case TStoredFieldForm::RecordNumber:
      return lenient ? integerOrEmpty(text) : digitsUpTo(text, 9);
    case TStoredFieldForm::Year:
      return text.empty() || (lenient ? text.size() == 4 && StoredAllDigits(text) : heldYear(text));
    case TStoredFieldForm::TypeLetter:
      return lenient ? anyWord(text)
                     : text.size() == 1 &&
                           std::string_view("RWBSF?C").find(text[0]) != std::string_view::npos;
    case TStoredFieldForm::Merit:
      return lenient ? integerOrEmpty(text) : text.empty() || digitsUpTo(text, 3);
    case TStoredFieldForm::Money:
      return lenient ? anyAmount(text)
                     : text.empty() || fixedDecimals(text, kMostWholeDigits, 2, 2);
    case TStoredFieldForm::Alcohol:
      return lenient ? anyAmount(text) : text.empty() || fixedDecimals(text, 3, 1, 1);
    case TStoredFieldForm::Stock:
      return integerOrEmpty(text, lenient ? 20 : 5) && (lenient || !text.empty());
    case TStoredFieldForm::BottlesPerCase:
      return lenient ? integerOrEmpty(text) : text.empty() || digitsUpTo(text, 5);
    case TStoredFieldForm::Barcode:
      return lenient ? barcodeText(text)
                     : text.empty() || (text.size() >= 2 && text.front() == '\'' &&
                                        text.back() == '\'' && barcodeText(text));
    case TStoredFieldForm::Date:
      return lenient ? anyDate(text)
                     : text.empty() || writtenDate(text) || (typedDates && typedDate(text));
    case TStoredFieldForm::YearOrDate:
      return lenient ? anyDate(text)
                     : text.empty() || heldYear(text) || writtenDate(text) ||
                           (typedDates && typedDate(text));
    case TStoredFieldForm::TagList:
      return everyEntry(text, [](std::string_view tag) { return codeOrEmpty(tag, kLongestTag); });
    case TStoredFieldForm::PlaceList:
      return everyEntry(text, [lenient](std::string_view place) {
        return lenient ? codeOrEmpty(place, 8) : place.empty() || digitsUpTo(place, kLongestPlace);
      });
    case TStoredFieldForm::GuideWineId:
      return lenient ? integerOrEmpty(text) : text.empty() || digitsUpTo(text, kLongestGuideId);
    case TStoredFieldForm::Rating:
      return lenient ? anyAmount(text) : StoredRatingOrEmpty(text, 3);
    case TStoredFieldForm::GuideNumber:
      return text.empty() || (lenient ? codeOrEmpty(text, 16) && text.find_first_of("0123456789") !=
                                                                     std::string_view::npos
                                      : guideNumber(text));
  }
  return true;
}

}  // namespace

bool StoredTypedDate(std::string_view text) {
  text = trimBlanks(text);
  return typedDate(text) && !writtenDate(text);
}

bool StoredFieldInForm(int k, std::string_view text, bool typedDates) {
  return inForm(StoredFieldForm(k), text, false, typedDates);
}

bool StoredFieldInLenientForm(int k, std::string_view text) {
  return inForm(StoredFieldForm(k), text, true, false);
}

bool StoredFieldDamagedInForm(int k, std::string_view text) {
  std::string_view allowed = "0123456789 ./-'abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  size_t longest = 24;
  switch (StoredFieldForm(k)) {
    case TStoredFieldForm::Text:
    case TStoredFieldForm::RackNameList:
      return true;
    case TStoredFieldForm::Date:
    case TStoredFieldForm::YearOrDate:
      break;
    case TStoredFieldForm::RecordNumber:
    case TStoredFieldForm::Year:
    case TStoredFieldForm::Merit:
    case TStoredFieldForm::Stock:
    case TStoredFieldForm::BottlesPerCase:
    case TStoredFieldForm::GuideWineId:
      allowed = "0123456789- ";
      break;
    case TStoredFieldForm::Money:
    case TStoredFieldForm::Alcohol:
    case TStoredFieldForm::Rating:
      allowed = "0123456789-., ";
      break;
    case TStoredFieldForm::TypeLetter:
      allowed = "RWBSF?C";
      longest = 1;
      break;
    case TStoredFieldForm::TagList:
    case TStoredFieldForm::PlaceList:
      allowed = "0123456789;-_. abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
      longest = std::string_view::npos;
      break;
    case TStoredFieldForm::GuideNumber:
      allowed = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
      break;
    case TStoredFieldForm::Barcode:
      return text.size() <= kLongestBarcode * 2 &&
             text.find_first_of(";,\"") == std::string_view::npos;
  }
  size_t printable = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte >= 128) continue;
    if (allowed.find(c) == std::string_view::npos) return false;
    ++printable;
  }
  return printable <= longest;
}
