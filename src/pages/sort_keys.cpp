#include "pages/sort_keys.h"

#include <QDate>
#include <cstdio>

#include "foundation/date_routines.h"
#include "foundation/text_routines.h"

namespace {

// Where an undated wine sorts: after every date a wine can carry.
const QDate kUndatedSortDate(2199, 12, 1);

std::string trimmedCopy(std::string_view text) { return std::string(trimBlanks(text)); }

}  // namespace

std::string CellarSortDateKey(std::string_view dateText) {
  const std::string t = trimmedCopy(dateText);
  const QDate date =
      (t.empty() || t == "." || t == "-") ? kUndatedSortDate : qDateFromDate(StrToDateTolerant(t));
  char key[32];
  std::snprintf(key, sizeof key, "%04d%02d%02d", date.year(), date.month(), date.day());
  return key;
}
