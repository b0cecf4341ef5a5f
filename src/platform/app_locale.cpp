/*
 * Holds one process-wide set of number and date conventions, which starts as the English values
 * and is replaced whole by SetAppLocale. SystemAppLocale only builds a set from QLocale; it takes
 * effect once a caller installs it.
 */
#include "platform/app_locale.h"

#include <QLocale>

#include "platform/ansi_text.h"

namespace {

TAppLocale &current() {
  static TAppLocale locale = EnglishAppLocale();
  return locale;
}

// Turns a QLocale date format ("dd.MM.yyyy") into the design's lower-case form
// ("dd.mm.yyyy") and finds its separator.
std::string designDateFormat(const QString &qtFormat, char &separator) {
  std::string out;
  separator = '/';
  // Spaces and other characters are dropped and the last separator met wins: "d. M. yyyy" gives
  // "d.m.yyyy" with '.'.
  for (QChar ch : qtFormat) {
    const char c = static_cast<char>(ch.toLatin1());
    if (c == 'd' || c == 'M' || c == 'y') {
      out.push_back(c == 'M' ? 'm' : c);
    } else if (c == '/' || c == '.' || c == '-') {
      out.push_back(c);
      separator = c;
    }
  }
  return out.empty() ? std::string("dd/mm/yyyy") : out;
}

}  // namespace

const TAppLocale &AppLocale() { return current(); }

// Assigns into the shared object, so references already obtained from AppLocale show the new
// values.
void SetAppLocale(const TAppLocale &locale) { current() = locale; }

TAppLocale EnglishAppLocale() {
  TAppLocale l;
  l.ShortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  l.LongMonthNames = {"January", "February", "March",     "April",   "May",      "June",
                      "July",    "August",   "September", "October", "November", "December"};
  return l;
}

TAppLocale SystemAppLocale() {
  const QLocale q = QLocale::system();
  TAppLocale l;
  const QString dec = q.decimalPoint();
  // Qt returns a string here; one that is not exactly one UTF-16 unit falls back to the default.
  l.DecimalSeparator = dec.size() == 1 ? UnicodeToAnsiChar(dec.at(0).unicode()) : '.';
  const QString group = q.groupSeparator();
  l.ThousandSeparator = group.size() == 1 ? UnicodeToAnsiChar(group.at(0).unicode()) : ',';
  for (int m = 0; m < 12; ++m) {
    // QLocale counts months from 1, the array from 0; "janv." is stored as "janv".
    l.ShortMonthNames[m] = QStringToAnsi(q.monthName(m + 1, QLocale::ShortFormat).remove('.'));
    l.LongMonthNames[m] = QStringToAnsi(q.monthName(m + 1, QLocale::LongFormat));
  }
  l.ShortDateFormat = designDateFormat(q.dateFormat(QLocale::ShortFormat), l.DateSeparator);
  return l;
}
