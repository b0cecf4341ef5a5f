#include "core/storage/cellar_wine_lines.h"

#include <gtest/gtest.h>

#include <QDir>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "core/model/list_record.h"
#include "core/storage/cellar_open_user.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/cellar_test_fixture.h"
#include "core/storage/multi_section_file.h"

namespace {

// Damaged copies of a cellar opened by the user and closed, read back from
// the file the close left.
class CellarWineLinesTest : public CellarTest {
 protected:
  void SetUp() override {
    CellarTest::SetUp();
    StartupDone();
  }

  // The wine lines of a cellar file as the file holds them, split into fields.
  static std::vector<TStringList> WinesInFile(const std::string &path) {
    TStringList lines;
    std::string name;
    std::array<TFileSection, 8> sections{};
    sections[0] = {&name, &lines};
    size_t strayBytes = 0;
    std::vector<TLineStraySpan> spans;
    EXPECT_TRUE(Str8ListsLoadFromFile(path, sections, nullptr, nullptr,
                                      IOCellarWineLineOptions(&strayBytes, &spans)));
    std::vector<TStringList> wines;
    for (int n = 1; n < lines.Count(); ++n) wines.push_back(CsvSplit(lines[n]));
    return wines;
  }

  // Opens the file as the user does, answers its message, and closes it:
  // what the user was told, or "" when nothing was said.
  std::string OpenAndClose(const std::string &path) {
    ForgetOpenCellar();
    const size_t asked = answerer->Asked().size();
    answerer->Answer(mrOk);
    EXPECT_TRUE(IOCellarEnsureOpen(path));
    std::string said;
    for (size_t k = asked; k < answerer->Asked().size(); ++k) said += answerer->Asked()[k].text;
    EXPECT_TRUE(IOCellarClose());
    // The copies of the file as it was that each repair keeps.
    QDir(QString::fromStdString(Ini().BACKUP_DIR)).removeRecursively();
    return said;
  }
};

// The sample cellar's wine 29 (2023 Cedar Cove Cellars Cove Gewurz, 3
// bottles, 3 tags, 3 rack places) between its neighbours, as the second of
// three wines.
constexpr const char *kSample = "storage/sample_wine_29.clr";

// The field of a line without quotes that the byte at `at` stands in, and
// where in it.
std::pair<int, size_t> fieldAt(const std::string &line, size_t at) {
  int field = 0;
  size_t start = 0;
  for (size_t i = 0; i < at && i < line.size(); ++i) {
    if (line[i] == ',') {
      ++field;
      start = i + 1;
    }
  }
  return {field, at - start};
}

// A field's stored text as the program reads it.
std::string fieldText(std::string_view stored) {
  std::string text;
  CsvFieldText({stored, false, true}, text);
  return text;
}

bool isTextColumn(int k) {
  return (k >= rfWinery && k <= rfCountry) || (k >= rfUserField1 && k <= rfUserField6) ||
         k == rfPurchased || k == rfUserNotes1 || k == rfImage || k == rfWineLog ||
         k == rfRackNameCsv || (k >= rfUserField7 && k <= rfUserNotes2) ||
         k == rfUserWinemakerNotes || k == rfSKU || k == rfCellarWWWCsv;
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

// One byte put into wine 29's line at every place in turn (a line feed, a
// comma or a quote inserted, the byte 0xE9 written over one), opened and
// closed: the wine keeps its fields in their places, its stock, tags and
// rack places among them. The byte stands in the field it fell in as the
// character it is, or goes where it only broke the line or stands in a
// field of a form of its own (a number, a date, a list); a stray comma
// among neighbouring texts may leave them split at another comma. No other
// wine changes, no wine is added or lost, and the user is told what became
// of the wine whenever its line was not whole.
TEST_F(CellarWineLinesTest, OneStrayByteAtEveryPlaceOfAWineLineLeavesTheWineInPlace) {
  const std::string whole = FileBytes(testsupport::TestDataPath(kSample));
  const std::string path = CellarPath("Sample Copy.clr");
  WriteBytes(path, whole);
  ASSERT_EQ(OpenAndClose(path), "");
  ASSERT_EQ(FileBytes(path), whole);
  const std::vector<TStringList> wines = WinesInFile(path);
  ASSERT_EQ(wines.size(), 3U);
  const size_t lineStart = whole.find("\r\n2,") + 2;
  const std::string line = whole.substr(lineStart, whole.find("\r\n", lineStart) - lineStart);
  ASSERT_EQ(line.find('"'), std::string::npos);
  const TStringList stored = CsvSplit(StrReplace(line, "/n", "&#047;n"));

  struct TKind {
    const char *what;
    char byte;
    bool over;  // written over a byte of the line, else put in before it
  };
  const auto started = std::chrono::steady_clock::now();
  int cases = 0;
  for (const TKind &kind : {TKind{"a line feed", '\n', false}, TKind{"a comma", ',', false},
                            TKind{"a quote", '"', false}, TKind{"0xE9", '\xE9', true}}) {
    for (size_t at = 0; at < line.size() + (kind.over ? 0 : 1); ++at) {
      SCOPED_TRACE(std::string(kind.what) + " at " + std::to_string(at));
      ++cases;
      std::string damaged = whole;
      if (kind.over) {
        damaged[lineStart + at] = kind.byte;
      } else {
        damaged.insert(lineStart + at, 1, kind.byte);
      }
      WriteBytes(path, damaged);
      const std::string said = OpenAndClose(path);
      const std::vector<TStringList> after = WinesInFile(path);
      ASSERT_EQ(after.size(), 3U) << said;
      EXPECT_EQ(after[0], wines[0]);
      EXPECT_EQ(after[2], wines[2]);
      const TStringList &wine = after[1];
      const TStringList &was = wines[1];
      ASSERT_EQ(wine.Count(), was.Count()) << CsvJoin(wine) << "\n" << said;
      // The field the byte fell in, as it reads with the byte in it.
      const auto [field, offset] = fieldAt(line, at);
      std::string withByte = was[field];
      if (kind.byte != ',' && kind.byte != '\n' && field < stored.Count() &&
          offset + (kind.over ? 1 : 0) <= stored[field].size()) {
        const std::string &text = stored[field];
        withByte = fieldText(text.substr(0, offset)) + kind.byte +
                   fieldText(text.substr(offset + (kind.over ? 1 : 0)));
      }
      for (int k = 1; k < wine.Count(); ++k) {
        if (sameField(k, wine[k], was[k])) continue;
        if (k == field && (wine[k] == withByte || kind.over)) continue;
        if (kind.byte == ',' && isTextColumn(k)) continue;
        ADD_FAILURE() << "field " << k << ": " << wine[k] << " where it was " << was[k] << "\n"
                      << CsvJoin(wine) << "\n"
                      << said;
      }
      // A stray comma among neighbouring texts: their text as it was, the
      // comma in it as the character it is ("/n" a comma split stays as it
      // reads).
      if (kind.byte == ',') {
        std::string texts;
        std::string wasTexts;
        for (int k = 1; k < wine.Count(); ++k) {
          if (!isTextColumn(k) || k == rfRackNameCsv) continue;
          texts += wine[k];
          wasTexts += was[k];
        }
        EXPECT_EQ(StrReplace(StrReplace(texts, ",", ""), "/n", "\r\n"), wasTexts);
      }
      // What the user is told: that the wine was kept, where its line was
      // not whole; nothing of a wine removed.
      // (A line feed before the line is the end of the line before; a comma
      // at its very end adds an empty field, which reads as none.)
      const bool broken = (kind.byte == '\n' && at > 0 && at < line.size()) ||
                          (kind.byte == ',' && at < line.size());
      if (broken) EXPECT_FALSE(said.empty());
      if (!said.empty()) {
        EXPECT_EQ(said.find("Record 2 ("), 0U) << said;
        EXPECT_NE(said.find(") of " + path + "\r\n"), std::string::npos) << said;
        EXPECT_TRUE(said.find(" was damaged and has been kept with its fields in their places.") !=
                        std::string::npos ||
                    said.find(" had an incorrect record number and has been renumbered.") !=
                        std::string::npos)
            << said;
        EXPECT_EQ(said.find("removed"), std::string::npos) << said;
      }
    }
  }
  std::cout << cases << " damaged copies in "
            << std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now() - started)
                   .count()
            << " ms\n";
}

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

// Damaged copies of a cellar of 300 wines: what a byte or two, a line of
// commas or a file without its "EOF" lines make of its wines, and what the
// user is told of them.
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
    bool bytesRead;    // wine 152 holds the stray bytes as the characters they are
  };
  std::string noEnds = whole;
  for (size_t at; (at = noEnds.find("\r\nEOF\r\n")) != std::string::npos;) noEnds.erase(at, 5);
  const std::string commas = std::string(whole).insert(end + 2, std::string(1000000, ',') + "\r\n");
  const size_t e = line.find("Cedar") + 1;
  const size_t semicolon = line.find(';', tags);
  const std::vector<TCase> cases = {
      {"two stray bytes fields apart", changed({{e, '\xEF'}, {semicolon, '\x95'}}), "", true},
      {"a stray byte in the record number and one in the tags",
       changed({{0, '\xB2'}, {tags + 2, '\xB3'}}),
       "Record 152 (2023 Cedar Cove Cellars Cove Gewurz) of " + path + "\r\n" +
           " had an incorrect record number and has been renumbered.",
       true},
      {"a line of a million commas", commas,
       "Record 153 of " + path + "\r\n had an incorrect format and has been removed.", false},
      {"no EOF lines", noEnds, "", false},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(path, c.bytes);
    const std::string said = OpenAndClose(path);
    if (c.said.empty()) {
      EXPECT_EQ(said, "");
    } else {
      EXPECT_EQ(said.find(c.said), 0U) << said;
      EXPECT_EQ(said.find("Record 151"), std::string::npos) << said;
    }
    const std::vector<TStringList> after = WinesInFile(path);
    ASSERT_EQ(after.size(), static_cast<size_t>(kWines));
    for (size_t n = 0; n < after.size(); ++n) {
      if (n == 151) continue;
      EXPECT_EQ(after[n], wines[n]) << n + 1;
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

}  // namespace
