#include "core/model/stored_field_forms.h"

#include <algorithm>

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
constexpr size_t kMostWholeDigits = 12;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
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
         std::all_of(text.begin(), text.end(),
                     [](char c) { return isLetter(c) || isHigh(c) || c == '.' || c == '\''; }) &&
         (isLetter(text.front()) || isHigh(text.front()));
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
           return isDigit(c) || isLetter(c) || c == '-' || c == '_' || c == '.';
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
  if (text.size() > 2 && isUpper(text[0]) && isUpper(text[1])) text.remove_prefix(2);
  return digitsUpTo(text, kLongestGuideId);
}

// A date as typed: a day, a month and a year the record can hold, in digits
// or a month word, in any order and with any of the separators.
bool typedDate(std::string_view text) {
  if (text.size() > 24) return false;
  int parts = 0;
  bool year = false;
  for (size_t from = 0; from < text.size();) {
    const size_t to = std::min(text.find_first_of(" ./-", from), text.size());
    const std::string_view part = text.substr(from, to - from);
    from = to + 1;
    if (part.empty()) continue;
    ++parts;
    if (part.size() == 4 && StoredAllDigits(part)) {
      if (!heldYear(part)) return false;
      year = true;
    } else if (!(digitsUpTo(part, 2) || monthWord(part))) {
      return false;
    }
  }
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
  return part.size() <= kLongestMonthWord &&
         std::all_of(part.begin(), part.end(), [](char c) { return isLetter(c) || isHigh(c); });
}
// A date in any short form ("14 Dec 2026", "14/12/2026", "2026-12-14") or a
// year: short, with a digit, and words or two separators, or four digits.
bool anyDate(std::string_view text) {
  if (text.empty() || (text.size() == 4 && StoredAllDigits(text))) return true;
  if (text.size() > 24) return false;
  int parts = 0;
  bool digits = false;
  bool year = false;
  bool name = false;
  for (size_t from = 0; from < text.size();) {
    const size_t to = std::min(text.find_first_of(" ./-", from), text.size());
    const std::string_view part = text.substr(from, to - from);
    from = to + 1;
    if (part.empty()) continue;
    ++parts;
    if (StoredAllDigits(part) && (part.size() <= 2 || part.size() == 4)) {
      digits = true;
      year = year || part.size() == 4;
    } else if (isNamePart(part)) {
      name = true;
    } else {
      return false;
    }
  }
  return digits && (year || name) && parts >= 2 && parts <= 4;
}
bool anyWord(std::string_view text) {
  return text.size() <= 24 && std::none_of(text.begin(), text.end(), [](char c) {
           return isDigit(c) || c == ';' || c == ',' || c == '"';
         });
}

}  // namespace

bool StoredAllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), isDigit);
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

TStoredFieldForm StoredFieldForm(int k) {
  switch (k) {
    case rfRecordID:
      return TStoredFieldForm::RecordNumber;
    case rfDataYr:
    case rfVintage:
    case rfBest:
      return TStoredFieldForm::Year;
    case rfRWSF:
      return TStoredFieldForm::TypeLetter;
    case rfMerit:
      return TStoredFieldForm::Merit;
    case rfValue:
    case rfPrice:
    case rfActualCost:
      return TStoredFieldForm::Money;
    case rfAlc:
      return TStoredFieldForm::Alcohol;
    case rfQty:
      return TStoredFieldForm::Stock;
    case rfQtyPerCase:
      return TStoredFieldForm::BottlesPerCase;
    case rfBarcode:
      return TStoredFieldForm::Barcode;
    case rfPurchased:
    case rfModified:
    case rfDateContributed:
    case rfDateValued:
    case rfDateLastAdded:
    case rfDateLastTapveled:
      return TStoredFieldForm::Date;
    case rfTasteNext:
    case rfHoldTil:
    case rfDrinkBy:
      return TStoredFieldForm::YearOrDate;
    case rfTagCsv:
      return TStoredFieldForm::TagList;
    case rfRackNameCsv:
      return TStoredFieldForm::RackNameList;
    case rfRackColCsv:
    case rfRackRowCsv:
      return TStoredFieldForm::PlaceList;
    case rfVltID:
      return TStoredFieldForm::GuideWineId;
    case rfVLTConsensus:
      return TStoredFieldForm::Rating;
    case rfTapvelID:
      return TStoredFieldForm::GuideNumber;
    default:
      return TStoredFieldForm::Text;
  }
}

bool StoredFieldIsText(int k) {
  const TStoredFieldForm form = StoredFieldForm(k);
  return form == TStoredFieldForm::Text || form == TStoredFieldForm::RackNameList;
}

bool StoredFieldInForm(int k, std::string_view text, bool typedDates) {
  text = trimBlanks(text);
  switch (StoredFieldForm(k)) {
    case TStoredFieldForm::Text:
    case TStoredFieldForm::RackNameList:
      return true;
    case TStoredFieldForm::RecordNumber:
      return digitsUpTo(text, 9);
    case TStoredFieldForm::Year:
      return text.empty() || heldYear(text);
    case TStoredFieldForm::TypeLetter:
      return text.size() == 1 &&
             std::string_view("RWBSF?C").find(text[0]) != std::string_view::npos;
    case TStoredFieldForm::Merit:
      return text.empty() || digitsUpTo(text, 3);
    case TStoredFieldForm::Money:
      return text.empty() || fixedDecimals(text, kMostWholeDigits, 2, 2);
    case TStoredFieldForm::Alcohol:
      return text.empty() || fixedDecimals(text, 3, 1, 1);
    case TStoredFieldForm::Stock:
      return integerOrEmpty(text, 5) && !text.empty();
    case TStoredFieldForm::BottlesPerCase:
      return text.empty() || digitsUpTo(text, 5);
    case TStoredFieldForm::Barcode:
      return text.empty() ||
             (text.size() >= 2 && text.front() == '\'' && text.back() == '\'' && barcodeText(text));
    case TStoredFieldForm::Date:
      return text.empty() || writtenDate(text) || (typedDates && typedDate(text));
    case TStoredFieldForm::YearOrDate:
      return text.empty() || heldYear(text) || writtenDate(text) || (typedDates && typedDate(text));
    case TStoredFieldForm::TagList:
      return everyEntry(text, [](std::string_view tag) { return codeOrEmpty(tag, kLongestTag); });
    case TStoredFieldForm::PlaceList:
      return everyEntry(text, [](std::string_view place) {
        return place.empty() || digitsUpTo(place, kLongestPlace);
      });
    case TStoredFieldForm::GuideWineId:
      return text.empty() || digitsUpTo(text, kLongestGuideId);
    case TStoredFieldForm::Rating:
      return StoredRatingOrEmpty(text, 3);
    case TStoredFieldForm::GuideNumber:
      return text.empty() || guideNumber(text);
  }
  return true;
}

bool StoredFieldInLenientForm(int k, std::string_view text) {
  text = trimBlanks(text);
  switch (StoredFieldForm(k)) {
    case TStoredFieldForm::Text:
    case TStoredFieldForm::RackNameList:
      return true;
    case TStoredFieldForm::RecordNumber:
    case TStoredFieldForm::Stock:
    case TStoredFieldForm::GuideWineId:
    case TStoredFieldForm::Merit:
    case TStoredFieldForm::BottlesPerCase:
      return integerOrEmpty(text);
    case TStoredFieldForm::Year:
      return text.empty() || (text.size() == 4 && StoredAllDigits(text));
    case TStoredFieldForm::TypeLetter:
      return anyWord(text);
    case TStoredFieldForm::Money:
    case TStoredFieldForm::Alcohol:
    case TStoredFieldForm::Rating:
      return anyAmount(text);
    case TStoredFieldForm::Barcode:
      return barcodeText(text);
    case TStoredFieldForm::Date:
    case TStoredFieldForm::YearOrDate:
      return anyDate(text);
    case TStoredFieldForm::TagList:
      return everyEntry(text, [](std::string_view tag) { return codeOrEmpty(tag, kLongestTag); });
    case TStoredFieldForm::PlaceList:
      return everyEntry(text, [](std::string_view place) { return codeOrEmpty(place, 8); });
    case TStoredFieldForm::GuideNumber:
      return text.empty() ||
             (codeOrEmpty(text, 16) && text.find_first_of("0123456789") != std::string_view::npos);
  }
  return true;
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
