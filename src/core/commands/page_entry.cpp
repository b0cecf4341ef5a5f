/*
 * Works out the values behind the wine entry pages: spinning a number up or down, turning cases
 * and bottles into stock, filling a new Add Wine record and checking a label image. Record fields
 * are read and written as text by field number through CellarGetField and CellarSetField. The
 * contribution part works in two passes: Collect gathers the lines and record numbers, then
 * MarkRecords dates those same records. The numbers must still name the same records when the
 * second pass runs.
 */
#include "core/commands/page_entry.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <cmath>

#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/storage/cellar_store.h"
#include "core/text/csv_codec.h"
#include "core/text/ini_globals.h"
#include "core/text/main_progress.h"
#include "core/text/number_routines.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"

namespace {

constexpr int kMaxCases = 999;
constexpr int kDefaultBottlesPerCase = 12;
constexpr int kWhiteStart = 16711422;  // shown as white
constexpr int kWhite = 16777215;

// Checks characters only, not their order: "-" fails for want of a digit and "1e3" for its letter.
bool readsAsNumber(const std::string &text) {
  const std::string t = trimmed(text);
  if (t.empty()) return false;
  bool digit = false;
  for (char c : t) {
    if (c >= '0' && c <= '9')
      digit = true;
    else if (c != '.' && c != '-' && c != '+')
      return false;
  }
  return digit;
}

}  // namespace

// Steps the number in a text and puts back a trailing "*" if the text held one; a "$" is dropped.
// "$20*" with step 0.5 becomes 20.5 with its star. Blank or "n/a" gives the fallback itself,
// without the step. Other unreadable text starts from the fallback when that is above 0; otherwise
// it comes back unchanged with written false.
std::string MainSpinText(const std::string &text, double step, double fallback, double maximum,
                         double minimum, bool &written) {
  written = true;
  const std::string t = trimmed(text);
  // A step of 1 or more in either direction gives whole numbers: "12.6" with step 1 becomes 13.6
  // and is shown as "14".
  const bool whole = step >= 1 || step <= -1;
  const auto format = [whole](double value) {
    return trimmed(whole ? std::to_string(std::lround(value)) : StrFromFloatDecimals(2, value));
  };
  if (t.empty() || t == "n/a") return format(fallback);
  std::string number = StrRemoveChar(t, '$');
  const bool starred = number.find('*') != std::string::npos;
  number = StrRemoveChar(number, '*');
  const std::string dotted = typedToDotDecimal(number);
  double value = 0;
  if (readsAsNumber(dotted)) {
    value = StrToFloatTolerant(dotted) + step;
  } else {
    written = fallback > 0;
    value = fallback + step;
    if (!written) return text;
  }
  // A maximum of 0 means no upper limit. The minimum then still applies if it is 0 or above, while
  // a negative one is ignored.
  if (maximum != 0) {
    if (value > maximum) value = maximum;
    if (value < minimum) value = minimum;
  }
  if (minimum >= 0 && value < minimum) value = minimum;
  return format(value) + (starred ? "*" : "");
}

void MainSpinRecordField(TCellar &record, int xID, double step, double fallback, double maximum,
                         double minimum) {
  bool written = false;
  const std::string text =
      MainSpinText(CellarGetField(record, xID, 0), step, fallback, maximum, minimum, written);
  // Text that couldn't be spun leaves the field untouched.
  if (written) CellarSetField(record, xID, 0, text);
}

std::string MainSpinCellarValue(const std::string &text, int direction) {
  const double value = typedDecimalValue(text);
  // The step follows the value before the change: 100 goes down by 5 to 95, but 95 goes up by 1 to
  // 96. Below 25 the step is 0.5.
  double step = value >= 100 ? 5 : value >= 25 ? 1 : 0.5;
  if (direction < 0) step = -step;
  bool written = false;
  // Blank text gives 15. The two zeros mean no upper limit and a floor of 0.
  return MainSpinText(text, step, 15, 0, 0, written);
}

// Normalizes what was typed so that fewer bottles than a full case remain, stores the total in the
// record and returns the pair to show. With 12 per case, 2 cases and 30 bottles become 4 cases and
// 6 bottles, a stock of 54. Negative entries count as 0.
TCasesAndBottles MainCasesToStock(const std::string &bottlesText, const std::string &casesText,
                                  TCellar &record) {
  int bottles = std::max(0, StrToIntTolerant(trimmed(bottlesText)));
  int cases = std::max(0, StrToIntTolerant(trimmed(casesText)));
  if (cases >= 1000) cases = kMaxCases;
  // The divisor below must not be 0, so a record without a case size uses 12.
  const int perCase =
      record.Data.nwBottlesPerCase > 0 ? record.Data.nwBottlesPerCase : kDefaultBottlesPerCase;
  cases += bottles / perCase;
  bottles %= perCase;
  record.Data.nwStock = static_cast<int16_t>(cases * perCase + bottles);
  return {cases, bottles};
}

TCellar MainNewAddWineRecord() {
  TCellar record = BlankRecord();
  const TIniGlobals &ini = Ini();
  record.Data.sPurchased = ini.sIniToday;
  record.Data.nwStock = 1;
  const int perCase = StrToIntTolerant(ini.inisDefaultBottlesPerCase);
  record.Data.nwBottlesPerCase =
      static_cast<uint16_t>(perCase > 0 ? perCase : kDefaultBottlesPerCase);
  // The user defaults are one list: positions 0 to 9 fill the ten user fields, whose numbers run
  // on from xID2005UserField1, and positions 10 and 11 fill the two notes.
  constexpr int kUserFields = 10;
  for (int i = 0; i < kUserFields; ++i)
    CellarSetField(record, xID2005UserField1 + i, 0, StrListGet(i, ini.inisUserFieldDefaults));
  CellarSetField(record, xID2005UserNotes1, 0, StrListGet(kUserFields, ini.inisUserFieldDefaults));
  CellarSetField(record, xID2005UserNotes2, 0,
                 StrListGet(kUserFields + 1, ini.inisUserFieldDefaults));
  return record;
}

int MainChooseColorStart(int start) { return start == kWhiteStart ? kWhite : start; }

// Recognizes PNG, JPEG, GIF and BMP by their first bytes, whatever the file is called. A file that
// can't be opened is no image.
bool MainIsImageFile(const std::string &path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return false;
  // Twelve bytes cover the longest signature, which has eight; a shorter file fails the size test
  // in starts instead of being read past its end.
  const QByteArray head = file.read(12);
  const auto starts = [&head](const char *magic, int n) {
    return head.size() >= n && std::equal(magic, magic + n, head.constData());
  };
  return starts("\x89PNG\r\n\x1a\n", 8) || starts("\xFF\xD8\xFF", 3) || starts("GIF87a", 6) ||
         starts("GIF89a", 6) || starts("BM", 2);
}

std::string MainLinkLabelImageRefusal(const std::string &path) {
  const std::string lower = AnsiLowerCase(path);
  static const std::array<const char *, 5> kExtensions = {".bmp", ".gif", ".jpeg", ".jpg", ".png"};
  bool named = false;
  for (const char *ext : kExtensions) {
    const std::string e(ext);
    // The size is tested first because the unsigned subtraction would wrap for a name shorter than
    // the extension.
    if (lower.size() >= e.size() && lower.compare(lower.size() - e.size(), e.size(), e) == 0)
      named = true;
  }
  // The name alone proves nothing: a renamed file of another kind is refused too.
  if (!named || !MainIsImageFile(path)) return "Linked file must be an image file";
  return {};
}

// The order of the numbers sets the order of the columns. Records equal in these twelve fields
// give the same line, which is how duplicates are found.
std::string MainInfoContributeLine(const TCellar &record) {
  static const std::array<int, 12> kIds = {174, 170, 220, 173, 171, 172,
                                           175, 182, 169, 178, 208, 245};
  TStringList fields;
  for (int id : kIds) fields.Add(CellarGetField(record, id, 0));
  return CsvJoin(fields) + ",[br]";
}

void MainInfoContributeAddLine(const std::string &line, TStringList &list) {
  if (line.empty()) return;
  for (const std::string &item : list)
    if (item == line) return;
  list.Add(line);
}

// Record numbers start at 1. A wine whose line is already in the list adds no second line, but its
// number is still kept so that it gets marked too.
void MainInfoContributeCollect(TStringList &list, std::vector<int> &records) {
  const int count = IOCellarRecordCount();
  for (int n = 1; n <= count; ++n) {
    MainProgressStep(kProgressJobContribution, n);
    TCellar record;
    IOCellarReadRecord({}, record, n);
    // A filled field means the record was contributed before.
    if (!CellarGetField(record, xID2005Contributed, 0).empty()) continue;
    MainInfoContributeAddLine(MainInfoContributeLine(record), list);
    records.push_back(n);
  }
}

// The date written here is what makes the next collection skip these records.
void MainInfoContributeMarkRecords(const std::vector<int> &records, const std::string &date) {
  for (int n : records) {
    TCellar record;
    // Each record is read afresh so that only this field changes; one that can't be read is
    // skipped, not overwritten with a blank.
    if (!IOCellarReadRecord({}, record, n)) continue;
    CellarSetField(record, xID2005Contributed, 0, date);
    IOCellarRewriteRecord({}, record, n);
  }
}
