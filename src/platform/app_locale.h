#pragma once
// The one place that says how numbers and dates look to this user: the decimal
// separator, month names and the short date format. The program takes them from
// the system's QLocale; tests install fixed English values.

#include <array>
#include <string>

struct TAppLocale {
  char DecimalSeparator = '.';
  char ThousandSeparator = ',';
  char DateSeparator = '/';
  // Windows-1252 bytes, as every core text.
  std::array<std::string, 12> ShortMonthNames;
  std::array<std::string, 12> LongMonthNames;
  std::string ShortDateFormat = "dd/mm/yyyy";
};

// The locale in force.
const TAppLocale &AppLocale();
// Replace the locale in force (tests, or the start-up sequence).
void SetAppLocale(const TAppLocale &locale);
// Fixed English values with "." as decimal separator: what tests run with.
TAppLocale EnglishAppLocale();
// Read from the system's QLocale.
TAppLocale SystemAppLocale();
