#pragma once
// Dates as the records keep them: day-number values (days since 30 Dec 1899, the
// fraction being the time of day; 0 means no date), shown and stored as
// "dd mmm yyyy" with the locale's month abbreviations. The reader accepts the
// month words of nine languages, because a cellar file keeps whatever locale it
// was written under.

#include <QDate>
#include <string>
#include <string_view>

// ---- Day-number values ----

// The day number of a date; 0 for an invalid date.
double dateFromYmd(int year, int month, int day);
double dateFromQDate(const QDate &date);
// The calendar date of a day number (the time of day ignored).
QDate qDateFromDate(double date);
// Today (the injectable clock) as a day number without time.
double dateToday();
// Now (the injectable clock) as a day number with time of day.
double dateTimeNow();

// ---- The routines ----

// Date value of a typed or stored text, 0 when none.
double StrToDateTolerant(std::string_view text);
// The date as "dd mmm yyyy".
std::string StrDateDMY(double date);
// The year of the text's date; empty for an empty text, for the no-year number
// -127 and for a text that is no date.
std::string StrYearOfDate(std::string_view text);
// Two-digit years to four: up to 50 is 20xx, 51 to 99 is 19xx.
std::string StrYear2To4(std::string_view text);
// A year with a fraction (2020.5) as a date; today for a negative value.
double DateFromFractionalYear(double yearFraction);
// Refreshes today's values in the settings object and makes "dd mmm yyyy" the
// short date format.
void IniInitDates();
// 1-based position of the first date separator (".", "/", "-", ":", "," or a
// blank); 0 when there is none.
int DateSeparatorPos(std::string_view text);
