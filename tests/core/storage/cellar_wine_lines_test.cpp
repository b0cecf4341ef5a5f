#include "core/storage/cellar_wine_lines.h"

#include <gtest/gtest.h>

#include <QDir>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/model/list_record.h"
#include "core/model/stored_field_forms.h"
#include "core/storage/cellar_open_user.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/cellar_test_fixture.h"
#include "core/storage/multi_section_file.h"
#include "core/text/date_routines.h"

namespace {

// Damaged copies of a cellar opened by the user and closed, read back from
// the file the close left.
class CellarWineLinesTest : public CellarTest {
 protected:
  void SetUp() override {
    CellarTest::SetUp();
    StartupDone();
  }

  // The wine lines of a cellar file as the file holds them, split into
  // fields (the empty last ones too).
  static std::vector<TStringList> WinesInFile(const std::string &path) {
    TStringList lines;
    std::string name;
    std::array<TFileSection, 8> sections{};
    sections[0] = {&name, &lines};
    size_t strayBytes = 0;
    std::vector<TLineStraySpan> spans;
    EXPECT_TRUE(Str8ListsLoadFromFile(path, sections, nullptr, nullptr,
                                      IOCellarWineLineOptions(&strayBytes, &spans)));
    return WinesOf(lines);
  }

  // The wine lines after the column header, split into fields.
  static std::vector<TStringList> WinesOf(const TStringList &lines) {
    std::vector<TStringList> wines;
    for (int n = 1; n < lines.Count(); ++n) {
      TStringList fields = CsvSplit(lines[n]);
      // The split leaves off the empty field after a separator at the end.
      if (!lines[n].empty() && lines[n].back() == ',') fields.Add("");
      wines.push_back(fields);
    }
    return wines;
  }

  // The wines a cellar file's text holds as the opening reads them, and what
  // the user would be told of them ("" for nothing), read in memory.
  static std::vector<TStringList> WinesReadFrom(const std::string &text, const std::string &file,
                                                std::string &said) {
    TStringList lines;
    TWineLinesRead read;
    IOCellarReadWineLinesOfText(text, false, lines, read, {});
    said = read.Mends.empty() ? std::string() : IOCellarWineLineMendsText(read.Mends, file);
    return WinesOf(lines);
  }

  // Opens the file as the user does, answers its message, and closes it:
  // what the user was told, or "" when nothing was said.
  std::string OpenAndClose(const std::string &path) {
    ForgetOpenCellar();
    const size_t asked = answerer->Asked().size();
    answerer->Answer(mrOk);
    IOCellarEnsureOpen(path);
    std::string said;
    for (size_t k = asked; k < answerer->Asked().size(); ++k) said += answerer->Asked()[k].text;
    IOCellarClose();
    // The copies of the file as it was that each repair keeps.
    QDir(QString::fromStdString(Ini().BACKUP_DIR)).removeRecursively();
    return said;
  }
};

// The sample cellar's wine 29 (2023 Cedar Cove Cellars Cove Gewurz, 3
// bottles, 3 tags, 3 places in "Sample Rack") between its neighbours, as the
// second of three wines.
constexpr const char *kSample = "storage/sample_wine_29.clr";
constexpr const char *kDamagedWine = "Record 2 (2023 Cedar Cove Cellars Cove Gewurz) of ";

// The fields a user types: where a separator among them was lost or put in,
// they may part their text at another place.
bool isFreeText(int k) {
  return (k >= rfWinery && k <= rfCountry) || (k >= rfUserField1 && k <= rfUserField6) ||
         k == rfUserNotes1 || k == rfImage || k == rfWineLog ||
         (k >= rfUserField7 && k <= rfUserNotes2) || k == rfUserWinemakerNotes || k == rfSKU ||
         k == rfCellarWWWCsv;
}

// The same field, a per-bottle list compared bottle by bottle (a save
// lists every bottle in stock).
bool sameField(int k, const std::string &a, const std::string &b) {
  if (k < rfTagCsv || k > rfRackRowCsv) return a == b;
  const auto bottles = [](const std::string &list) {
    std::vector<std::string> entries = BottleListSplit(list).Items();
    while (!entries.empty() && entries.back().empty()) entries.pop_back();
    return entries;
  };
  return bottles(a) == bottles(b);
}

// Field k of a wine's fields; "" where the line leaves it off.
std::string fieldText(const TStringList &fields, int k) {
  return k < fields.Count() ? fields[k] : std::string();
}

// The fields of two wines that differ, the record number apart.
std::set<int> changedFields(const TStringList &wine, const TStringList &was) {
  std::set<int> changed;
  if (wine == was) return changed;
  for (int k = 1; k < std::max(wine.Count(), was.Count()); ++k)
    if (!sameField(k, fieldText(wine, k), fieldText(was, k))) changed.insert(k);
  return changed;
}

// The damaged fields and the free texts beside them, which a damaged
// separator among them may leave parted elsewhere.
std::set<int> withFreeTextsBeside(const std::set<int> &fields) {
  std::set<int> grown = fields;
  for (const int k : fields) {
    if (!isFreeText(k)) continue;
    for (int j = k - 1; j >= 0 && isFreeText(j); --j) grown.insert(j);
    for (int j = k + 1; j < kStoredFieldCount && isFreeText(j); ++j) grown.insert(j);
  }
  return grown;
}

// One damaged copy of the sample cellar, and what its opening may do.
struct TDamage {
  enum TKind {
    Wine,     // wine 2's line is damaged
    NoWine,   // a line that is no wine stands among the wines
    CutShort  // the file ends early
  };
  std::string what;
  std::string bytes;
  TKind kind = Wine;
  std::set<int> fields;  // Wine: the fields the damage stands in
  bool whole = false;    // Wine: the line keeps its fields' count, and is read whole
  // Wine, whole: a quote taken out of a field of a form of its own is a mend
  // that may be told.
  bool toldIfWhole = false;
};

// The copies the sweep opens: each kind of damage at each place of wine 2's
// line where it can stand.
std::vector<TDamage> damagedCopies(const std::string &whole) {
  const size_t start = whole.find("\r\n2,") + 2;
  const size_t end = whole.find("\r\n", start);
  const std::string line = whole.substr(start, end - start);
  EXPECT_EQ(line.find('"'), std::string::npos);
  // Where each field of the line starts.
  std::vector<size_t> starts = {0};
  for (size_t at = line.find(','); at != std::string::npos; at = line.find(',', at + 1))
    starts.push_back(at + 1);
  const int fields = static_cast<int>(starts.size());
  EXPECT_EQ(fields, kStoredFieldCount);
  const auto fieldLength = [&](int k) {
    return (k + 1 < fields ? starts[static_cast<size_t>(k) + 1] - 1 : line.size()) -
           starts[static_cast<size_t>(k)];
  };
  const auto damaged = [&](size_t at, const std::string &bytes, size_t over) {
    std::string text = whole;
    text.replace(start + at, over, bytes);
    return text;
  };
  std::vector<TDamage> copies;
  const auto name = [](const std::string &what, int k, size_t at) {
    return what + " " + std::to_string(k) +
           (at == std::string::npos ? "" : "@" + std::to_string(at));
  };
  for (int k = 0; k + 1 < fields; ++k) {
    // A letter, a digit and a "+" over the separator after field k, and a
    // CR and an LF over it.
    const size_t separator = starts[static_cast<size_t>(k) + 1] - 1;
    for (const char *byte : {"x", "5", "+", "\r", "\n"}) {
      const bool lineEnd = byte[0] == '\r' || byte[0] == '\n';
      copies.push_back({name(std::string("over separator ") + (lineEnd ? "(line end)" : byte), k,
                             std::string::npos),
                        damaged(separator, byte, 1), TDamage::Wine,
                        lineEnd ? std::set<int>{} : std::set<int>{k, k + 1}, false});
    }
  }
  for (int k = 0; k < fields; ++k) {
    // A NUL put into each field: a character of it.
    const size_t at = starts[static_cast<size_t>(k)] + std::min<size_t>(1, fieldLength(k));
    copies.push_back({name("NUL in field", k, std::string::npos),
                      damaged(at, std::string(1, '\0'), 0),
                      TDamage::Wine,
                      {k},
                      true});
  }
  for (const int k : {rfPurchased, rfModified, rfTasteNext, rfHoldTil, rfDrinkBy, rfDateLastAdded,
                      rfDateLastTapveled}) {
    // A CR and an LF put into each date, and over each of its bytes.
    for (size_t i = 1; i < fieldLength(k); ++i) {
      for (const char *byte : {"\r", "\n"}) {
        const size_t at = starts[static_cast<size_t>(k)] + i;
        copies.push_back(
            {name("line end in date", k, i), damaged(at, byte, 0), TDamage::Wine, {}, false});
        copies.push_back(
            {name("line end over date", k, i), damaged(at, byte, 1), TDamage::Wine, {k}, false});
      }
    }
  }
  for (const size_t i : {size_t{1}}) {
    // A line end after each byte of the record number.
    copies.push_back({name("line end after the record number's byte", 0, i),
                      damaged(i, "\n", 0),
                      TDamage::Wine,
                      {},
                      false});
  }
  for (const int k : {rfDataYr, rfVintage, rfValue, rfBest, rfAlc, rfQtyPerCase, rfPrice, rfTagCsv,
                      rfRackColCsv, rfRackRowCsv, rfActualCost}) {
    // A stray comma inside each number and each per-bottle list.
    for (size_t i = 1; i < fieldLength(k); ++i)
      copies.push_back({name("comma in field", k, i),
                        damaged(starts[static_cast<size_t>(k)] + i, ",", 0),
                        TDamage::Wine,
                        {k},
                        false});
  }
  // Damage in the last field (the guide number): each kind of byte, put in
  // before each of its bytes and after the last.
  const int last = fields - 1;
  for (size_t i = 0; i <= fieldLength(last); ++i) {
    for (const std::string &byte :
         std::vector<std::string>{"x", "5", "+", std::string(1, '\0'), "\n", ",", "\"", "\xE9"}) {
      // Only a comma or a line end changes its line's count of fields; a
      // line end at the line's end only ends it.
      const bool whole = byte != "," && (byte != "\n" || i == fieldLength(last));
      copies.push_back({name("byte " + std::to_string(static_cast<unsigned char>(byte[0])) +
                                 " in the last field",
                             last, i),
                        damaged(starts[static_cast<size_t>(last)] + i, byte, 0),
                        TDamage::Wine,
                        {last},
                        whole,
                        byte == "\""});
    }
  }
  // A long line of one kind of byte after wine 2 and before the column header.
  constexpr size_t kLong = 64 << 10;
  const size_t header = whole.find("\r\n") + 2;
  for (const char byte : {',', '"', '+', '~', '\x80', '\xFF', '\0', 'a'}) {
    const std::string junk = std::string(kLong, byte) + "\r\n";
    const std::string kind = std::to_string(static_cast<unsigned char>(byte));
    copies.push_back({"a long line of byte " + kind + " after wine 2",
                      std::string(whole).insert(end + 2, junk),
                      TDamage::NoWine,
                      {},
                      false});
    copies.push_back({"a long line of byte " + kind + " before the header",
                      std::string(whole).insert(header, junk),
                      TDamage::NoWine,
                      {},
                      false});
  }
  // The file cut at the end of each line, and inside it.
  size_t from = 0;
  for (size_t at = whole.find("\r\n"); at != std::string::npos; at = whole.find("\r\n", from)) {
    const size_t lineEnd = at + 2;
    if ((from + lineEnd) / 2 > from)
      copies.push_back({"cut inside the line ending at " + std::to_string(lineEnd),
                        whole.substr(0, (from + lineEnd) / 2),
                        TDamage::CutShort,
                        {},
                        false});
    if (lineEnd < whole.size())
      copies.push_back({"cut at " + std::to_string(lineEnd),
                        whole.substr(0, lineEnd),
                        TDamage::CutShort,
                        {},
                        false});
    from = lineEnd;
  }
  return copies;
}

// Every kind of damage at every place of one wine's line, each copy opened
// and closed by the program and judged field by field: no untouched wine
// changes, no wine is invented, the damaged wine is kept with only its
// damaged fields changed (free texts beside a lost or stray separator may
// part elsewhere) or removed and named, every wine line is written with
// every field of the header, and every mend is told: the user learns of
// every wine mended or removed, of every line removed that was no wine, and
// of a file that ends early, and of nothing else.
TEST_F(CellarWineLinesTest, EveryDamageOfAWineLineIsKeptRightOrRemovedAndTold) {
  const std::string whole = FileBytes(testsupport::TestDataPath(kSample));
  const std::string path = CellarPath("Sample Copy.clr");
  WriteBytes(path, whole);
  ASSERT_EQ(OpenAndClose(path), "");
  ASSERT_EQ(FileBytes(path), whole);
  const std::vector<TStringList> wines = WinesInFile(path);
  ASSERT_EQ(wines.size(), 3U);
  // After the Backups section a file may end: the settings' section is the
  // only one a cellar file may lack.
  const size_t completeAt = whole.find("Backups\r\nEOF\r\n") + 14;

  std::map<std::string, int> outcomes;
  for (const TDamage &copy : damagedCopies(whole)) {
    SCOPED_TRACE(copy.what);
    WriteBytes(path, copy.bytes);
    const std::string said = OpenAndClose(path);
    const std::vector<TStringList> after = WinesInFile(path);
    for (const TStringList &wine : after) EXPECT_EQ(wine.Count(), kStoredFieldCount);
    ASSERT_LE(after.size(), 3U) << "a wine was invented\n" << said;

    if (copy.kind == TDamage::CutShort) {
      if (copy.bytes.size() >= completeAt && copy.what.starts_with("cut at")) {
        EXPECT_EQ(said, "");
      } else if (copy.bytes.size() < whole.find("\r\n")) {
        EXPECT_NE(said.find("Cellar file format incorrect"), std::string::npos) << said;
        continue;
      } else {
        EXPECT_NE(said.find(path + " ends early: "), std::string::npos) << said;
      }
      // The wines before the cut are as they were.
      for (size_t n = 0; n < after.size(); ++n) EXPECT_EQ(after[n], wines[n]) << n + 1;
      ++outcomes["cut short"];
      continue;
    }
    if (copy.kind == TDamage::NoWine) {
      ASSERT_EQ(after.size(), 3U) << said;
      for (size_t n = 0; n < 3; ++n) EXPECT_EQ(after[n], wines[n]) << n + 1;
      EXPECT_TRUE(said.find("A line after Record 2 (") == 0 ||
                  said.find("A line before the first wine of ") == 0)
          << said;
      EXPECT_NE(said.find(" was no part of any wine and has been removed."), std::string::npos);
      ++outcomes["a line that is no wine removed"];
      continue;
    }
    // The untouched wines: wine 3 may be numbered 2 after wine 2 went.
    ASSERT_GE(after.size(), 2U) << said;
    EXPECT_EQ(after.front(), wines[0]);
    EXPECT_TRUE(changedFields(after.back(), wines[2]).empty()) << CsvJoin(after.back());
    if (after.size() == 2) {
      // Removed, and named.
      EXPECT_EQ(said.find(kDamagedWine + path +
                          "\r\n had an incorrect format and has been "
                          "removed."),
                0U)
          << said;
      EXPECT_NE(said.find("The lines removed are kept in that \"Before Repair\" copy."),
                std::string::npos);
      ++outcomes["removed"];
      continue;
    }
    const std::set<int> changed = changedFields(after[1], wines[1]);
    const std::set<int> allowed = copy.whole ? copy.fields : withFreeTextsBeside(copy.fields);
    for (const int k : changed) {
      EXPECT_TRUE(allowed.count(k))
          << "field " << k << ": " << after[1][k] << " where it was " << wines[1][k] << "\n"
          << CsvJoin(after[1]) << "\n"
          << said;
    }
    if (copy.whole && !copy.fields.count(rfRecordID) && (!copy.toldIfWhole || said.empty())) {
      // A stray byte in a whole line is a character of its field: no mend.
      EXPECT_EQ(said, "");
      ++outcomes["whole"];
    } else if (said.find("Record 2 (") == 0) {
      EXPECT_TRUE(said.find(" was damaged and has been kept") != std::string::npos ||
                  said.find(" had an incorrect record number and has been renumbered.") !=
                      std::string::npos)
          << said;
      ++outcomes["kept"];
    } else {
      // Only a line that was no part of the wine went (a whole line in
      // sequence is never joined): the wine is named by it.
      EXPECT_EQ(said.find("A line after Record 2 (2023 Cedar Cove Cellars Cove Gewurz) of "), 0U)
          << said;
      ++outcomes["kept, a piece after it removed"];
    }
  }
  for (const auto &[outcome, count] : outcomes) std::cout << count << " " << outcome << "\n";
}

// A text as a message of a test shows it: its line ends and stray bytes
// escaped, a long one cut.
std::string Shown(const std::string &text) {
  std::string shown;
  for (const char c : text.substr(0, 200)) {
    const auto byte = static_cast<unsigned char>(c);
    shown += byte >= 32 && byte < 127 ? std::string(1, c) : "\\x" + std::to_string(byte);
  }
  return text.size() > 200 ? shown + "..." : shown;
}

// The wines of three shapes, each between others: wine 2 with bottles in a
// rack, a log and a guide number (the sample's wine 29), wine 3 with a
// Location and a Bottle Size before empty user fields, and wine 4 with most
// fields full, one of them quoted.
constexpr const char *kShapes = "storage/wine_shapes.clr";

// A cellar of the given number of wines in the sample's form: its three wines
// again and again, each with a number, tags and rack places of its own.
std::string SampleCellarOf(int count) {
  std::string sample;
  ReadWholeFile(testsupport::TestDataPath(kSample), sample);
  std::vector<std::string> lines;
  for (size_t from = 0; from < sample.size();) {
    const size_t to = sample.find("\r\n", from);
    lines.push_back(sample.substr(from, to - from));
    from = to + 2;
  }
  std::string bytes = lines[0] + "\r\n" + lines[1] + "\r\n";
  int tag = 1000000;
  for (int n = 1; n <= count; ++n) {
    TStringList fields = CsvSplit(lines[static_cast<size_t>(2 + (n - 1) % 3)]);
    fields[rfRecordID] = std::to_string(n);
    const int stock = std::stoi(fields[rfQty]);
    std::string tags, names, cols, rows;
    for (int b = 0; b < stock; ++b) {
      const std::string sep = b > 0 ? ";" : "";
      tags += sep + std::to_string(tag++);
      names += sep + "Sample Rack";
      cols += sep + std::to_string(1 + (tag % 12));
      rows += sep + std::to_string(1 + (tag / 12) % 12);
    }
    fields[rfTagCsv] = tags;
    fields[rfRackNameCsv] = names;
    fields[rfRackColCsv] = cols;
    fields[rfRackRowCsv] = rows;
    bytes += CsvJoin(fields) + "\r\n";
  }
  for (size_t k = 5; k < lines.size(); ++k) bytes += lines[k] + "\r\n";
  return bytes;
}

// What one stray byte at one place of a wine's line made of it.
enum class TStrayOutcome { Whole, Kept, Removed };

// A field's text without the stray byte, as it stands or as its entity.
std::string withoutStray(std::string text, char stray) {
  char entity[8];
  std::snprintf(entity, sizeof entity, "&#%03u;", static_cast<unsigned char>(stray));
  for (size_t at; (at = text.find(entity)) != std::string::npos;) text.erase(at, strlen(entity));
  std::erase(text, stray);
  return text;
}

// True when a per-bottle list or the guide number of a damaged wine holds
// what it held, each bottle's entry where it was. The stray byte stood at
// byte `at` of the field (npos: on a separator beside it), over `over` of
// its bytes: the byte it stood over may be lost, but for a separator of the
// list, and the stray byte may stand as a character.
bool keptInPlace(int k, const std::string &kept, const std::string &was, size_t at, size_t over,
                 char stray) {
  const std::string text = withoutStray(kept, stray);
  if (sameField(k, text, was)) return true;
  if (at >= was.size() || was[at] == ';') return false;
  return sameField(k, text, std::string(was).erase(at, over));
}

// One stray byte at every place of a few wines' lines: a comma, a quote and a
// line feed put in before each byte (and after the last), and a byte above
// 127, a carriage return and a line feed written over each. The wines are the
// three of different shapes and, for the bytes written over others, the tenth
// of a cellar of the sample's wines, whose record number and racks' columns
// have two digits and whose guide number is digits alone. The copies
// are read in memory, as the opening reads a file, and judged as the sweep
// above judges them, more strictly: a kept wine changed only in the fields the
// byte stood in or beside (free texts beside it only where the message says
// that texts may part elsewhere), each bottle's tag and place and the guide
// number where they were, no other wine changed, none invented, every removed
// wine named. A byte written over another, or a line feed put in, never
// removes the wine; a comma or a quote put in does at a tenth of the places
// at most.
TEST_F(CellarWineLinesTest, OneStrayByteAtEveryPlaceOfAWineKeepsItOrNamesIt) {
  const std::string file = "Shapes.clr";
  struct TSwept {
    std::string text;
    std::vector<size_t> damaged;  // the wines swept, by index
    bool overOnly;                // only bytes written over others
    std::vector<TStringList> wines;
  };
  // The tenth wine's guide number has no country letters, as the guide's
  // look-up may write it: its digits read as a rating's too.
  std::string generated = SampleCellarOf(11);
  const size_t tenthEnd = generated.find("\r\n", generated.find("\r\n10,") + 2);
  generated.erase(generated.rfind(",CA", tenthEnd) + 1, 2);
  std::vector<TSwept> swept = {
      {FileBytes(testsupport::TestDataPath(kShapes)), {1, 2, 3}, false, {}},
      {generated, {9}, true, {}}};
  std::string said;
  for (TSwept &s : swept) {
    s.wines = WinesReadFrom(s.text, file, said);
    ASSERT_EQ(said, "");
    for (const TStringList &wine : s.wines) ASSERT_EQ(wine.Count(), kStoredFieldCount);
  }
  ASSERT_EQ(swept[0].wines.size(), 5U);
  ASSERT_EQ(swept[1].wines[9][rfTapvelID], "2008");

  struct TKind {
    const char *name;
    char byte;  // 0: a byte above 127
    bool over;  // written over the byte there, else put in before it
    std::map<TStrayOutcome, int> outcomes;
  };
  std::vector<TKind> kinds = {{"comma", ',', false, {}},
                              {"quote", '"', false, {}},
                              {"line feed", '\n', false, {}},
                              {"byte above 127 over a byte", 0, true, {}},
                              {"carriage return over a byte", '\r', true, {}},
                              {"line feed over a byte", '\n', true, {}}};
  for (const TSwept &s : swept) {
    const std::string &whole = s.text;
    const std::vector<TStringList> &wines = s.wines;
    for (const size_t damaged : s.damaged) {
      const std::string number = std::to_string(damaged + 1);
      const size_t start = whole.find("\r\n" + number + ",") + 2;
      const std::string line = whole.substr(start, whole.find("\r\n", start) - start);
      // The field each byte of the line stands in, quotes counted, and where
      // each field starts.
      std::vector<int> fieldAt(line.size() + 1, 0);
      std::vector<size_t> starts = {0};
      {
        int k = 0;
        bool quoted = false;
        for (size_t i = 0; i < line.size(); ++i) {
          fieldAt[i] = k;
          if (line[i] == '"') quoted = !quoted;
          if (line[i] == ',' && !quoted) {
            ++k;
            starts.push_back(i + 1);
          }
        }
        fieldAt[line.size()] = k;
      }
      const std::string named = "Record " + number + " (" + IOCellarWineLineName(wines[damaged]);
      for (TKind &kind : kinds) {
        if (s.overOnly && !kind.over) continue;
        int removed = 0;
        const size_t places = kind.over ? line.size() : line.size() + 1;
        for (size_t at = 0; at < places; ++at) {
          std::string text = whole;
          std::set<int> fields;
          // A few of the bytes above 127 in turn.
          const char stray = kind.byte ? kind.byte : static_cast<char>(0x80 + (at * 37) % 128);
          if (kind.over) {
            text[start + at] = stray;
            fields = {fieldAt[at], at + 1 < line.size() ? fieldAt[at + 1] : fieldAt[at]};
          } else {
            text.insert(start + at, 1, stray);
            // Put in before a separator, it may belong to the field before it
            // as well as after it.
            fields = {fieldAt[at], at > 0 ? fieldAt[at - 1] : 0};
          }
          SCOPED_TRACE(std::string(kind.name) + " at byte " + std::to_string(at) + " of wine " +
                       number);
          const std::vector<TStringList> after = WinesReadFrom(text, file, said);
          ASSERT_LE(after.size(), wines.size()) << "a wine was invented\n" << Shown(said);
          for (const TStringList &wine : after) EXPECT_EQ(wine.Count(), kStoredFieldCount);
          if (after.size() < wines.size()) {
            ++removed;
            ++kind.outcomes[TStrayOutcome::Removed];
            ASSERT_EQ(after.size(), wines.size() - 1) << Shown(said);
            EXPECT_EQ(said.find("Record " + number + " ("), 0U) << Shown(said);
            EXPECT_NE(said.find(" had an incorrect format and has been removed."),
                      std::string::npos)
                << Shown(said);
            for (size_t n = 0; n < after.size(); ++n) {
              const size_t was = n < damaged ? n : n + 1;
              EXPECT_TRUE(changedFields(after[n], wines[was]).empty()) << Shown(CsvJoin(after[n]));
            }
            continue;
          }
          for (size_t n = 0; n < after.size(); ++n) {
            if (n != damaged)
              EXPECT_TRUE(changedFields(after[n], wines[n]).empty())
                  << n + 1 << ": " << Shown(CsvJoin(after[n])) << "\n"
                  << Shown(said);
          }
          const TStringList &wine = after[damaged];
          const std::set<int> changed = changedFields(wine, wines[damaged]);
          const bool inPlaces = said.find(
                                    " was damaged and has been kept with its fields in their "
                                    "places.") != std::string::npos;
          const std::set<int> allowed =
              said.empty() || inPlaces ? fields : withFreeTextsBeside(fields);
          for (const int k : changed) {
            EXPECT_TRUE(allowed.count(k)) << "field " << k << ": " << Shown(fieldText(wine, k))
                                          << " where it was " << Shown(wines[damaged][k]) << "\n"
                                          << Shown(said);
          }
          for (const int k : {rfTagCsv, rfRackNameCsv, rfRackColCsv, rfRackRowCsv, rfTapvelID}) {
            if (!fields.count(k)) continue;
            const size_t from = starts[static_cast<size_t>(k)];
            const size_t inField = at >= from ? at - from : std::string::npos;
            const std::string kept = fieldText(wine, k);
            EXPECT_TRUE(keptInPlace(k, kept, wines[damaged][k], inField, kind.over ? 1 : 0, stray))
                << "field " << k << ": " << Shown(kept) << " where it was "
                << Shown(wines[damaged][k]) << "\n"
                << Shown(said);
          }
          if (said.empty()) {
            ++kind.outcomes[TStrayOutcome::Whole];
            continue;
          }
          ++kind.outcomes[TStrayOutcome::Kept];
          // A wine whose name the byte took a character of is named as read.
          const bool inName =
              fields.count(rfVintage) || fields.count(rfWinery) || fields.count(rfLabel);
          EXPECT_EQ(said.find(inName ? "Record " + number + " (" : named), 0U) << Shown(said);
          EXPECT_TRUE(said.find(" was damaged and has been kept") != std::string::npos ||
                      (fields.count(rfRecordID) &&
                       said.find(" had an incorrect record number and has been renumbered.") !=
                           std::string::npos))
              << Shown(said);
        }
        if (kind.over || kind.byte == '\n') {
          EXPECT_EQ(removed, 0) << kind.name << " in wine " << number;
        } else {
          EXPECT_LE(removed * 10, static_cast<int>(places)) << kind.name << " in wine " << number;
        }
      }
    }
  }
  for (TKind &kind : kinds) {
    std::cout << kind.name << ": " << kind.outcomes[TStrayOutcome::Whole] << " whole, "
              << kind.outcomes[TStrayOutcome::Kept] << " kept and told, "
              << kind.outcomes[TStrayOutcome::Removed] << " removed\n";
  }
}

// What the writer puts into each field tells where one stray byte stands: a
// comma in a name, a byte above 127 or a "+" over a separator, a line end in
// the guide number, a quote before the record number or a rack's name, a
// comma among empty fields, and a date as a user typed it; and where two
// placements in the writer's forms part free texts that are not neighbours
// differently, the wine is removed and named.
TEST_F(CellarWineLinesTest, TheWritersFormsTellWhereAStrayByteStands) {
  const std::string whole = FileBytes(testsupport::TestDataPath(kShapes));
  const std::string file = "Shapes.clr";
  std::string said;
  const std::vector<TStringList> wines = WinesReadFrom(whole, file, said);
  ASSERT_EQ(said, "");
  ASSERT_EQ(wines.size(), 5U);
  const std::string inPlaces = " was damaged and has been kept with its fields in their places.";
  const std::string removed = " had an incorrect format and has been removed.";
  struct TCase {
    const char *what;
    int wine;             // the damaged wine's number
    std::string was;      // bytes of its line
    std::string becomes;  // and what the damage makes of them
    std::string told;     // the message's sentence on the wine; "": none
    // The guide number kept where a line end took the place of one of its
    // bytes, which is lost; "": the guide number as it was.
    std::string guide = {};
  };
  // Wine 3 with a Purchased date typed as a user may type it.
  const std::string typed = StrReplace(whole, ",05 Feb 2026,70.00,", ",5/2/2026,70.00,");
  const std::vector<TCase> cases = {
      {"a comma in the winery", 2, "Cedar Cove", "C,edar Cove", inPlaces},
      {"a byte above 127 over the separator before the wine type", 2, "Canada,W", "Canada\xE9W",
       inPlaces},
      {"a plus over a separator before the value", 2, "W,,22.00", "W,+22.00", inPlaces},
      {"a line feed in the guide number", 2, ",CA2007\r\n", ",CA\n2007\r\n", inPlaces},
      {"a quote before the record number", 2, "\r\n2,2026,", "\r\n\"2,2026,", inPlaces},
      {"a quote at the start of the racks' names", 2, ",Sample Rack;", ",\"Sample Rack;", inPlaces},
      {"a quote in a rack's name", 2, ",Sample Rack;", ",Sam\"ple Rack;", inPlaces},
      {"a comma among empty user fields", 3, "750 ml,,,,,", "750 ml,,,,,,", inPlaces},
      {"a comma in the bottle size beside a location", 3, "Cellar,750 ml", "Cellar,75,0 ml",
       inPlaces},
      {"a letter over a separator between texts with fields between them", 4, "Sahota.,,,rita",
       "Sahota.,,Drita", removed},
      // A byte the writer never writes in a list, over one of its separators,
      // stands where that separator was: each bottle keeps its tag and place.
      {"a byte above 127 over a separator of the tags", 2, "1000122;", "1000122\xE9", inPlaces},
      {"a NUL over a separator of the rack rows", 2, ",18;1;2,",
       std::string(",18\0"
                   "1;2,",
                   8),
       inPlaces},
      {"a line feed over a separator of the racks' names", 2, "Sample Rack;Sample Rack,",
       "Sample Rack\nSample Rack,", inPlaces},
      {"a carriage return over a separator of the rack columns", 2, ",4;5;5,", ",4\r5;5,",
       inPlaces},
      // The guide number stays the wine's, whatever took the place of the
      // separator before it or of one of its bytes.
      {"a line feed over the separator before the guide number", 2, ",0,CA2007\r\n",
       ",0\nCA2007\r\n", inPlaces},
      {"a byte above 127 over the separator before the guide number", 2, ",0,CA2007\r\n",
       ",0\xE9"
       "CA2007\r\n",
       inPlaces},
      {"a carriage return over the guide number's first byte", 2, ",CA2007\r\n", ",\rA2007\r\n",
       inPlaces, "A2007"},
      {"a line feed over the guide number's second letter", 2, ",CA2007\r\n", ",C\n2007\r\n",
       inPlaces, "C2007"},
  };
  for (const bool typedDate : {false, true}) {
    const std::string &text = typedDate ? typed : whole;
    const std::vector<TStringList> before = WinesReadFrom(text, file, said);
    ASSERT_EQ(said, "");
    for (const TCase &c : cases) {
      SCOPED_TRACE(std::string(c.what) + (typedDate ? " (a typed date)" : ""));
      const std::string number = std::to_string(c.wine);
      const size_t start = text.find("\r\n" + number + ",");
      const size_t at = text.find(c.was, start);
      ASSERT_NE(at, std::string::npos);
      const std::string damaged = std::string(text).replace(at, c.was.size(), c.becomes);
      const std::vector<TStringList> after = WinesReadFrom(damaged, file, said);
      const std::string named = "Record " + number + " (" +
                                IOCellarWineLineName(before[static_cast<size_t>(c.wine) - 1]) +
                                ") of " + file + "\r\n";
      EXPECT_EQ(said.find(named + c.told), 0U) << Shown(said);
      if (c.told == removed) {
        ASSERT_EQ(after.size(), before.size() - 1);
        continue;
      }
      ASSERT_EQ(after.size(), before.size());
      TStringList expected = before[static_cast<size_t>(c.wine) - 1];
      if (!c.guide.empty()) expected[rfTapvelID] = c.guide;
      for (size_t n = 0; n < after.size(); ++n) {
        const bool damagedWine = n + 1 == static_cast<size_t>(c.wine);
        EXPECT_TRUE(changedFields(after[n], damagedWine ? expected : before[n]).empty())
            << n + 1 << ": " << Shown(CsvJoin(after[n]));
      }
    }
  }
}

// The reader places a damaged line by the forms of the fields, so every field
// the save writes is in its form: wines made from what a user types, saved,
// and each field of each line as the file holds it tested as a damaged line's
// would be.
TEST_F(CellarWineLinesTest, EveryFieldTheSaveWritesIsInItsForm) {
  const auto wine = [](const std::vector<std::pair<int, std::string>> &typed, int stock) {
    TCellar record = Wine("Cedar Cove Cellars", "Cove Gewurz", "Gewurztraminer", stock);
    for (const auto &[id, text] : typed) CellarSetField(record, id, 0, text);
    return record;
  };
  const std::string today = StrDateDMY(dateToday());
  OpenNewCellar({
      wine({{xID2005Vintage, "2019"},
            {xID2005Best, "2030"},
            {xID2005Country, "Canada"},
            {xID2005WineType, "White"},
            {xID2005Merit, "92"},
            {xID2005Value, "45"},
            {xID2005PctAlcohol, "13.5"},
            {xID2005QtyCase, "6"},
            {xID2005Barcode, "9300000000001"},
            {xID2005Purchased, today},
            {xID2005Price, "39.5"},
            {xIDActualCost, "40"},
            {xID2005Tags, "1000122;1000123;1000124"},
            {xID2005RackNames, "Main;Main;Main"},
            {xID2005RackCols, "1;2;3"},
            {xID2005RackRows, "2;2;2"},
            {xID2005VltWineID, "123456"},
            {xIDTapvelID, "2007"}},
           3),
      wine({{xID2005WineType, "Sparkling"}, {xID2005PctAlcohol, "12"}, {xID2005Value, "0"}}, 0),
      wine({{xID2005WineType, "?"}, {xID2005Vintage, "1999"}, {xID2005Merit, ""}}, 1),
  });
  ASSERT_TRUE(IOCellarSaveCellarFile({}, "", false, "", false));
  ASSERT_TRUE(IOCellarClose());
  const std::vector<TStringList> wines = WinesInFile(CellarPath());
  ASSERT_EQ(wines.size(), 3U);
  for (const TStringList &fields : wines) {
    ASSERT_EQ(fields.Count(), kStoredFieldCount);
    for (int k = 0; k < kStoredFieldCount; ++k)
      EXPECT_TRUE(StoredFieldInForm(k, fields[k])) << k << ": " << fields[k];
  }
}

// Damaged copies of a cellar of 300 wines: what a byte or two, a stray line
// end, a line of commas, a file without its "EOF" lines and one cut short
// make of its wines, and what the user is told of them.
TEST_F(CellarWineLinesTest, DamagedCopiesOfALargerCellarKeepEveryWine) {
  constexpr int kWines = 300;
  const std::string whole = SampleCellarOf(kWines);
  const std::string path = CellarPath("Larger.clr");
  WriteBytes(path, whole);
  ASSERT_EQ(OpenAndClose(path), "");
  const std::vector<TStringList> wines = WinesInFile(path);
  ASSERT_EQ(wines.size(), static_cast<size_t>(kWines));
  const auto lineOf = [&whole](int n) {
    const size_t start = whole.find("\r\n" + std::to_string(n) + ",") + 2;
    return std::pair{start, whole.find("\r\n", start)};
  };
  // Wine 152 is the sample's wine 29.
  const auto [start, end] = lineOf(152);
  const std::string line = whole.substr(start, end - start);
  const size_t tags = line.find(",1000") + 1;
  ASSERT_EQ(line.substr(line.find(',') + 1, 4), "2026");
  const auto changed = [&](std::initializer_list<std::pair<size_t, char>> bytes) {
    std::string text = whole;
    for (const auto &[at, byte] : bytes) text[start + at] = byte;
    return text;
  };
  struct TCase {
    const char *what;
    std::string bytes;
    std::string said;  // what the message begins with; "" for none
    int wines;         // the wines the close leaves
    bool bytesRead;    // wine 152 holds the stray bytes as the characters they are
  };
  std::string noEnds = whole;
  for (size_t at; (at = noEnds.find("\r\nEOF\r\n")) != std::string::npos;) noEnds.erase(at, 5);
  const std::string commas = std::string(whole).insert(end + 2, std::string(1000000, ',') + "\r\n");
  const size_t e = line.find("Cedar") + 1;
  // The second bottle's tag: a byte over the separator before it would be
  // read as that separator.
  const size_t secondTag = line.find(';', tags) + 1;
  const std::string wine152 = "Record 152 (2023 Cedar Cove Cellars Cove Gewurz) of " + path;
  const std::vector<TCase> cases = {
      {"two stray bytes fields apart", changed({{e, '\xEF'}, {secondTag, '\x95'}}), "", kWines,
       true},
      {"a stray byte in the record number and one in the tags",
       changed({{0, '\xB2'}, {tags + 2, '\xB3'}}),
       wine152 + "\r\n had an incorrect record number and has been renumbered.", kWines, true},
      {"a line end after the record number's first digit",
       std::string(whole).insert(start + 1, "\n"),
       wine152 + "\r\n was damaged and has been kept with its fields in their places.", kWines,
       false},
      // The "15" is no end of wine 151's guide number.
      {"a line end over the record number's last digit", changed({{2, '\n'}}),
       wine152 + "\r\n was damaged and has been kept with its fields in their places.", kWines,
       false},
      {"a line of a million commas", commas,
       "A line after " + wine152 + "\r\n was no part of any wine and has been removed.", kWines,
       false},
      {"no EOF lines", noEnds, "", kWines, false},
      {"cut in wine 152's log", whole.substr(0, start + line.find("Tapveled")),
       path + " ends early: the last wine read whole is Record 151 (", 151, false},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(path, c.bytes);
    const std::string said = OpenAndClose(path);
    if (c.said.empty()) {
      EXPECT_EQ(said, "");
    } else {
      EXPECT_EQ(said.find(c.said), 0U) << said;
      if (c.wines == kWines) EXPECT_EQ(said.find("Record 151 (2022"), std::string::npos) << said;
    }
    const std::vector<TStringList> after = WinesInFile(path);
    ASSERT_EQ(after.size(), static_cast<size_t>(c.wines));
    for (size_t n = 0; n < after.size(); ++n) {
      if (n == 151) continue;
      EXPECT_EQ(after[n], wines[n]) << n + 1;
    }
    if (c.wines < 152) {
      EXPECT_NE(said.find("Record 152 (2023 Cedar Cove Cellars Cove Gewurz) of " + path +
                          "\r\n was cut short by the end of the file and has been removed."),
                std::string::npos)
          << said;
      continue;
    }
    TStringList expected = wines[151];
    if (c.bytesRead) {
      const size_t from = lineOf(152).first;
      expected = CsvSplit(c.bytes.substr(from, c.bytes.find("\r\n", from) - from));
      expected[rfRecordID] = "152";
    }
    for (int k = 0; k < expected.Count(); ++k)
      EXPECT_TRUE(sameField(k, after[151][k], expected[k])) << k << ": " << after[151][k];
    EXPECT_EQ(IOCellarReadRacksSection(path).find("Sample Rack,"), 1U);
  }
  // The close wrote the sections of the file that lost its "EOF" lines whole.
  EXPECT_NE(FileBytes(path).find("\r\nEOF\r\nCellar Log\r\n"), std::string::npos);
}

// A comma after the first digit of a bottle's rack row ("11;1;2" read as
// "1" and "1;1;2"): both ways of placing the fields give lists of three
// bottles, but the cellar's rack has twelve columns, so only one of them puts
// every bottle in it (the other reads a column 51).
TEST_F(CellarWineLinesTest, TheCellarsRacksTellWhereAListsNumbersBelong) {
  std::string whole = FileBytes(testsupport::TestDataPath(kSample));
  const size_t at = whole.find(",1;2;3,3;3;3,");
  ASSERT_NE(at, std::string::npos);
  whole.replace(at, 13, ",4;5;5,11;1;2,");
  const std::string path = CellarPath("Rows.clr");
  WriteBytes(path, whole);
  ASSERT_EQ(OpenAndClose(path), "");
  const std::vector<TStringList> wines = WinesInFile(path);
  WriteBytes(path, std::string(whole).insert(at + 8, ","));
  // A rule's look at the file's stock reads it with its racks too.
  TStringList lines;
  TWineLinesRead read;
  ASSERT_TRUE(IOCellarReadWineLines(path, lines, &read));
  ASSERT_EQ(read.Mends.size(), 1U);
  EXPECT_EQ(read.Mends[0].Kind, TWineLineMend::Kept);
  const int n = read.Mends[0].Line;
  ASSERT_TRUE(n >= 1 && n < lines.Count());
  const TStringList looked = CsvSplit(lines[n]);

  const std::string said = OpenAndClose(path);
  EXPECT_EQ(said.find(kDamagedWine + path +
                      "\r\n was damaged and has been kept with its fields in their places."),
            0U)
      << said;
  EXPECT_EQ(WinesInFile(path), wines);
  for (const int k : {rfRackNameCsv, rfRackColCsv, rfRackRowCsv, rfTagCsv})
    EXPECT_EQ(looked[k], wines[static_cast<size_t>(n) - 1][k]) << k;
}

// A rule's look at another cellar's stock reads only as far as its racks:
// a file cut among its wines is told, and the wine cut short is not taken;
// one that ends after them has lost no wine, and nothing is told.
TEST_F(CellarWineLinesTest, AReadOfTheWinesAloneTellsOnlyACutAmongThem) {
  const std::string whole = FileBytes(testsupport::TestDataPath(kSample));
  const std::string path = CellarPath("Cut.clr");
  WriteBytes(path, whole);
  TStringList all;
  ASSERT_TRUE(IOCellarReadWineLines(path, all, nullptr));
  ASSERT_GE(all.Count(), 3);

  const size_t winesEnd = whole.find("\r\nEOF\r\n") + 7;
  WriteBytes(path, whole.substr(0, winesEnd));
  TStringList lines;
  TWineLinesRead read;
  ASSERT_TRUE(IOCellarReadWineLines(path, lines, &read));
  EXPECT_TRUE(read.Mends.empty());
  EXPECT_EQ(lines, all);

  // Cut inside the last wine's line.
  WriteBytes(path, whole.substr(0, winesEnd - 20));
  ASSERT_TRUE(IOCellarReadWineLines(path, lines, &read));
  ASSERT_EQ(read.Mends.size(), 2U);
  EXPECT_EQ(read.Mends[0].Kind, TWineLineMend::EndsEarly);
  EXPECT_EQ(read.Mends[0].Line, all.Count() - 2);
  EXPECT_EQ(read.Mends[1].Kind, TWineLineMend::CutShort);
  EXPECT_EQ(lines.Count(), all.Count() - 1);
}

}  // namespace
