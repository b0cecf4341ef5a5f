#include "core/storage/multi_section_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <array>
#include <random>

#include "core/text/csv_codec.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/scripted_answerer.h"
#include "core/text/text_routines.h"
#include "platform/atomic_file.h"
#include "support/test_support.h"

namespace {

std::string readBytes(const std::string &path) {
  std::string data;
  ReadWholeFile(path, data);
  return data;
}

void writeBytes(const std::string &path, const std::string &data) {
  ASSERT_TRUE(AtomicWriteFile(path, data));
}

std::vector<std::string> readLines(std::string data, bool guard = true, bool plainForm = false) {
  TEscapedLineReader reader(std::move(data));
  std::vector<std::string> lines;
  std::string line;
  while (!reader.AtEnd() && StrReadEscapedLine(reader, line, guard, plainForm))
    lines.push_back(line);
  return lines;
}

}  // namespace

class MultiSectionFile : public TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    Ini().TEMP_DIR = Home() + "Temp/";
    QDir().mkpath(QString::fromStdString(Ini().TEMP_DIR));
  }
  ScriptedAnswerer answerer;
};

TEST_F(MultiSectionFile, LineEscapesRoundTrip) {
  const TStringList written{"?x", "!y", "z", "a+b", "c\\d", "", "\xE9"};
  const std::string path = Home() + "list.txt";
  ASSERT_TRUE(StrListSaveToFile(path, written, std::string(kNoMarker)));
  EXPECT_EQ(readBytes(path), "??x\r\n?!y\r\n?z\r\na&#43;b\r\nc\\\\d\r\n\r\n&#233;\r\n");

  std::string name(kNoMarker);
  TStringList read;
  EXPECT_TRUE(StrListLoadFromFile(path, name, read));
  EXPECT_EQ(read.Items(),
            (std::vector<std::string>{"?x", "!y", "z", "a&#43;b", "c\\d", "", "&#233;"}));
  for (int i = 0; i < read.Count(); ++i) EXPECT_EQ(StrDecodeCopy(read[i]), written[i]) << i;
}

// Every line without an "&#" of its own comes back unchanged from a single-list
// file (an "&#" in a list line is read as an entity by design).
TEST_F(MultiSectionFile, TypedLinesRoundTrip) {
  const std::string path = Home() + "typed.txt";
  const std::vector<std::string> chosen = {"R&+D", "&&+",  "a&\xE9+", "+&",
                                           "&",    "&+&+", "?&+",     "EOF"};
  std::mt19937 rng(14);
  const std::string alphabet = "&#+;~/n0123456789\xE9\xFF\x80?";
  std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<int> length(0, 12);
  for (int round = 0; round < 300; ++round) {
    TStringList written;
    if (round == 0) {
      for (const std::string &line : chosen) written.Add(line);
    }
    while (written.Count() < 20) {
      std::string line;
      for (int i = length(rng); i > 0; --i) line.push_back(alphabet[pick(rng)]);
      if (line.find("&#") == std::string::npos) written.Add(line);
    }
    ASSERT_TRUE(StrListSaveToFile(path, written, "Typed"));
    std::string name;
    TStringList read;
    ASSERT_TRUE(StrListLoadFromFile(path, name, read));
    EXPECT_EQ(name, "Typed");
    ASSERT_EQ(read.Count(), written.Count());
    for (int i = 0; i < read.Count(); ++i) ASSERT_EQ(StrDecodeCopy(read[i]), written[i]) << i;
  }
}

TEST_F(MultiSectionFile, SectionsNamesAndTrailerRoundTrip) {
  const TStringList wines{"wine 1,a", "wine 2,b"}, log{"log line"}, racks;
  std::array<std::pair<std::string, const TStringList *>, 8> out{};
  out[0] = {"TapvelCellar,1", &wines};
  out[1] = {"Cellar Log", &log};
  out[2] = {"Racks", &racks};
  const std::string path = Home() + "cellar.clr";
  // The trailer as older cellar files hold it: its "+" as it stands.
  ASSERT_TRUE(Str8ListsSaveToFile(path, 3, out, "Config", "key=value\r\nother=1+2\r\n"));
  EXPECT_EQ(readBytes(path),
            "TapvelCellar,1\r\nwine 1,a\r\nwine 2,b\r\nEOF\r\nCellar Log\r\nlog line\r\nEOF\r\n"
            "Racks\r\nEOF\r\nConfig\r\nkey=value\r\nother=1+2\r\nEOF\r\n");

  std::string n1, n2, n3, header;
  TStringList l1, l2, l3;
  std::array<TFileSection, 8> in{};
  in[0] = {&n1, &l1};
  in[1] = {&n2, &l2};
  in[2] = {&n3, &l3};
  std::string trailerName = "Config", trailer;
  TStr8ListsLoadOptions options;
  options.returnHeader = true;
  options.plainPlusSection = "Config";
  ASSERT_TRUE(Str8ListsLoadFromFile(path, in, &trailerName, &trailer, options, &header));
  EXPECT_EQ(header, "TapvelCellar,1");
  EXPECT_EQ(l1, wines);
  EXPECT_EQ(n2, "Cellar Log");
  EXPECT_EQ(l2, log);
  EXPECT_EQ(n3, "Racks");
  EXPECT_EQ(l3.Count(), 0);
  EXPECT_EQ(trailer, "key=value\r\nother=1+2\r\n");
}

TEST_F(MultiSectionFile, ContentLineEofStaysInItsSection) {
  const TStringList first{"a", "EOF", "b"}, second{"c"};
  std::array<std::pair<std::string, const TStringList *>, 8> out{};
  out[0] = {"One", &first};
  out[1] = {"Two", &second};
  const std::string path = Home() + "eof.txt";
  ASSERT_TRUE(Str8ListsSaveToFile(path, 2, out, "", ""));
  std::string n1, n2;
  TStringList l1, l2;
  std::array<TFileSection, 8> in{};
  in[0] = {&n1, &l1};
  in[1] = {&n2, &l2};
  std::string n3 = "stale";
  TStringList l3{"stale"};
  in[2] = {&n3, &l3};  // more lists than the file has sections
  ASSERT_TRUE(Str8ListsLoadFromFile(path, in, nullptr, nullptr, {}));
  EXPECT_TRUE(n3.empty());
  EXPECT_EQ(l3.Count(), 0);
  ASSERT_EQ(l1.Count(), 3);
  EXPECT_EQ(StrDecodeCopy(l1[1]), "EOF");
  EXPECT_EQ(l2.Items(), std::vector<std::string>{"c"});
}

TEST_F(MultiSectionFile, MissingFileGivesOneEmptyLinePerListAndAMessage) {
  std::string n1, n2;
  TStringList l1{"old"}, l2;
  std::array<TFileSection, 8> in{};
  in[0] = {&n1, &l1};
  in[1] = {&n2, &l2};
  EXPECT_FALSE(Str8ListsLoadFromFile(Home() + "nothing.clr", in, nullptr, nullptr, {}));
  EXPECT_EQ(l1.Items(), std::vector<std::string>{""});
  EXPECT_EQ(l2.Items(), std::vector<std::string>{""});
  // The error reaches the message driver, which puts it on the status line.
  EXPECT_EQ(Hub().MainStatusText, "Cannot Open " + Home() + "nothing.clr");

  std::string name = "x";
  TStringList list{"y"};
  EXPECT_FALSE(StrListLoadFromFile(Home() + "nothing.txt", name, list));
  EXPECT_TRUE(name.empty());
  EXPECT_EQ(list.Count(), 0);
}

TEST_F(MultiSectionFile, ReadsTheCompactFormAndBackReferences) {
  // "?" then the end-marked CR reads as an empty line; "ab" end-marked by 0xE3 is "abc".
  EXPECT_EQ(readLines("?\x8D"
                      "ab\xE3"),
            (std::vector<std::string>{"", "abc"}));
  // A "+" adds 128 to the next character; "\\" gives one backslash.
  EXPECT_EQ(readLines("a+ib\\\\c\r\n"), std::vector<std::string>{"a\xE9"
                                                                 "b\\c"});

  TStringList list{"Chateau ", "Vieux", std::string("\x80\x00", 2) + "Margaux",
                   std::string("\x80\x05", 2) + "tail"};
  EXPECT_EQ(StrExpandPrefixCode(list, 2), "Chateau Margaux");
  EXPECT_EQ(StrExpandPrefixCode(list, 3), "tail");  // line 5 of a four-line list

  // Eleven nested references end in the empty text.
  TStringList chain{"base"};
  for (int i = 0; i < 12; ++i) {
    chain.Add(std::string{static_cast<char>(0x80), static_cast<char>(i)} + "+");
  }
  EXPECT_EQ(StrExpandPrefixCode(chain, 1), "base+");
  EXPECT_EQ(StrExpandPrefixCode(chain, 12), std::string(11, '+'));
}

TEST_F(MultiSectionFile, ExpandsReferencesWhenLoading) {
  const std::string path = Home() + "compact.txt";
  writeBytes(path, std::string("Name\r\nRed wine\r\n\x80\x00", 18) + " of Spain\r\n");
  std::string name;
  TStringList list;
  ASSERT_TRUE(StrListLoadFromFile(path, name, list));
  EXPECT_EQ(name, "Name");
  EXPECT_EQ(list.Items(), (std::vector<std::string>{"Red wine", "Red wine of Spain"}));
}

TEST_F(MultiSectionFile, LineWithoutLineEndAtTheEndIsDropped) {
  const std::string path = Home() + "cut.txt";
  writeBytes(path, "Name\r\nwhole\r\ncut sho");
  std::string name;
  TStringList list;
  ASSERT_TRUE(StrListLoadFromFile(path, name, list));
  EXPECT_EQ(list.Items(), std::vector<std::string>{"whole"});
}

TEST_F(MultiSectionFile, FailedSaveLeavesTheTargetAsItWas) {
  const std::string path = Home() + "keep.clr";
  writeBytes(path, "old cellar\r\n");
  Ini().TEMP_DIR = Home() + "Temp/";
  AtomicWriteInjectFailureAfter(4);
  EXPECT_FALSE(StrListSaveToFile(path, TStringList{"new content"}, "Name"));
  AtomicWriteInjectFailureAfter(-1);
  EXPECT_EQ(readBytes(path), "old cellar\r\n");

  // A save that succeeds leaves no temporaries behind.
  EXPECT_TRUE(StrListSaveToFile(path, TStringList{"new"}, "Name"));
  EXPECT_EQ(readBytes(path), "Name\r\nnew\r\n");
  EXPECT_TRUE(QDir(QString::fromStdString(Ini().TEMP_DIR)).entryList(QDir::Files).isEmpty());
}

// The work folder is only a place for the "Prewrite " copy: one removed
// while the program runs is made again, and the file is written in its own
// folder when the work folder cannot take the copy.
TEST_F(MultiSectionFile, SaveNeedsNoWorkFolderOfItsOwn) {
  const std::string path = Home() + "keep.clr";
  writeBytes(path, "old cellar\r\n");
  Ini().TEMP_DIR = Home() + "Temp/";
  EXPECT_TRUE(StrListSaveToFile(path, TStringList{"one"}, "Name"));
  ASSERT_TRUE(QDir(QString::fromStdString(Ini().TEMP_DIR)).removeRecursively());
  EXPECT_TRUE(StrListSaveToFile(path, TStringList{"two"}, "Name"));
  EXPECT_EQ(readBytes(path), "Name\r\ntwo\r\n");
  EXPECT_TRUE(QDir(QString::fromStdString(Ini().TEMP_DIR)).exists());

  // A "folder" that is a file cannot be made: the copy goes beside the file.
  Ini().TEMP_DIR = Home() + "not a folder/";
  writeBytes(Home() + "not a folder", "a file");
  EXPECT_TRUE(StrListSaveToFile(path, TStringList{"three"}, "Name"));
  EXPECT_EQ(readBytes(path), "Name\r\nthree\r\n");
  QStringList left = QDir(QString::fromStdString(Home())).entryList(QDir::Files);
  left.sort();
  EXPECT_EQ(left, (QStringList{"keep.clr", "not a folder"}));
}

// Plain runs are read several bytes at a time: an escape, a line end or the
// end mark of the compact form counts wherever it stands in a long line.
TEST_F(MultiSectionFile, EscapesAnywhereInALongLine) {
  const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (size_t k = 1; k < letters.size(); ++k) {
    const std::string before = letters.substr(0, k);
    const std::string after = letters.substr(k);
    struct Case {
      std::string stored;
      std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"\\\\", {before + "\\" + after, "next"}},
        {"\\+", {before + "+" + after, "next"}},
        {"&x", {before + "&x" + after, "next"}},
        {"\r\n", {before, after, "next"}},
        {"\n", {before, after, "next"}},
        // A byte above 127 ends the line, its low seven bits the last byte.
        {"\xE1", {before + "a", after, "next"}}};
    for (const Case &c : cases)
      EXPECT_EQ(readLines(before + c.stored + after + "\r\nnext\r\n"), c.lines) << k << c.stored;
  }
}

// A byte that either escape writes otherwise, anywhere in a long line, is
// escaped: the line reads back as written.
TEST_F(MultiSectionFile, BytesToEscapeAnywhereInALongLineRoundTrip) {
  const std::string path = Home() + "long.txt";
  const std::string letters = "abcdefghijklmnopqrstuvwxyz'ABCDEFGHIJKLMNOPQRSTUVWXYZ&0123";
  for (const char special : {'+', '\\', '\x01', '\t', '\xE9', '\x80', '\xFF', '&'}) {
    TStringList written;
    for (size_t k = 0; k < letters.size(); ++k)
      written.Add(letters.substr(0, k) + special + letters.substr(k));
    ASSERT_TRUE(StrListSaveToFile(path, written, "Long"));
    std::string name;
    TStringList read;
    ASSERT_TRUE(StrListLoadFromFile(path, name, read));
    ASSERT_EQ(read.Count(), written.Count());
    for (int i = 0; i < read.Count(); ++i)
      EXPECT_EQ(StrDecodeCopy(read[i]), written[i]) << static_cast<int>(special) << " at " << i;
  }
}

// A file is read a piece at a time: an escape, an entity, a line end or the
// compact form's end mark split between two pieces reads as it does whole,
// and so does the count of its lines.
TEST_F(MultiSectionFile, EscapesSplitBetweenPiecesOfTheFile) {
  const std::string path = Home() + "pieces.txt";
  const std::string header = "Pieces\r\n";
  for (const std::string stored : {"\\\\", "\\+", "+a", "&#233;", "&x", "\r\n", "\n", "\xE1"}) {
    for (size_t edge = 0; edge < 4; ++edge) {
      // The stored sequence starts this many bytes before the first piece ends.
      const size_t filler = kFilePieceBytes - header.size() - edge;
      const std::string bytes =
          header + std::string(filler, 'x') + stored + "tail\r\n" + std::string(100, 'y') + "\r\n";
      writeBytes(path, bytes);
      std::vector<std::string> whole = readLines(bytes);
      ASSERT_FALSE(whole.empty());
      whole.erase(whole.begin());
      std::string name;
      TStringList read;
      ASSERT_TRUE(StrListLoadFromFile(path, name, read));
      EXPECT_EQ(name, "Pieces");
      EXPECT_EQ(read.Items(), whole) << edge << " " << stored;
      if (stored == "\r\n") EXPECT_EQ(StrCountLinesTilFirstEOF(path), 4) << edge;
    }
  }
}

// In the plain form of a cellar file a stray byte (a control byte, a byte
// above 127) found bare in a damaged line stays in its line as its entity:
// the line reads as the characters it held, split into the same fields.
TEST_F(MultiSectionFile, PlainFormKeepsStrayBytesInTheirLine) {
  const struct {
    std::string stored;
    std::string line;
    std::vector<std::string> fields;  // CsvSplit of the line
  } cases[] = {
      {"a\xE9"
       "b,c",
       "a&#233;b,c",
       {"a\xE9"
        "b",
        "c"}},
      {"\xE9x,y", "&#233;x,y", {"\xE9x", "y"}},
      {"a\x0E\t\x1A\x10"
       "b,c",
       "a&#014;&#009;&#026;&#016;b,c",
       {"a\x0E\t\x1A\x10"
        "b",
        "c"}},
      {std::string("a\0b,c", 5), "a&#000;b,c", {std::string("a\0b", 3), "c"}},
      // An "&" or an entity left open before a stray byte reads as before.
      {"R&\x0E,c", "R&#038;&#014;,c", {"R&\x0E", "c"}},
      {"R&&\x97,c", "R&#038;&#038;&#151;,c", {"R&&\x97", "c"}},
      {"&#65\x11,c", "&#65;&#017;,c", {"A\x11", "c"}},
      // A line whose bytes above 127 all form UTF-8 reads as the characters
      // they encode (one Windows-1252 has not as "?"); its control bytes
      // stay stray bytes. One that does not reads byte by byte.
      {"Ch\xC3\xA2teau M\xC3\xBCller,c",
       "Ch&#226;teau M&#252;ller,c",
       {"Ch\xE2teau M\xFCller", "c"}},
      {"\xE2\x82\xAC\x0E\xE4\xB8\xAD,c", "&#128;&#014;?,c", {"\x80\x0E?", "c"}},
      {"\xC3\xA9\xE9,c", "&#195;&#169;&#233;,c", {"\xC3\xA9\xE9", "c"}},
      // The escapes of the format still apply.
      {"a+ib\\\\c,d",
       "a&#233;b\\c,d",
       {"a\xE9"
        "b\\c",
        "d"}},
  };
  for (const auto &c : cases) {
    const std::vector<std::string> lines = readLines(c.stored + "\r\nnext\r\n", true, true);
    ASSERT_EQ(lines, (std::vector<std::string>{c.line, "next"})) << c.stored;
    EXPECT_EQ(CsvSplit(lines[0]).Items(), c.fields) << c.stored;
  }
  // Read in the compact form, the same bytes end lines there.
  EXPECT_EQ(readLines("a\xE9"
                      "b\r\n"),
            (std::vector<std::string>{"ai", "b"}));

  // Anywhere in a long line, and split between two pieces of the file.
  const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ,0123456789";
  for (const char stray : {'\x0E', '\xE9', '\x1A'}) {
    for (size_t k = 1; k < letters.size(); ++k) {
      const std::string line = letters.substr(0, k) + stray + letters.substr(k);
      EXPECT_EQ(readLines(line + "\r\n", true, true), std::vector<std::string>{StrEncode(line)})
          << k << " " << static_cast<int>(stray);
    }
    const std::string path = Home() + "pieces.clr";
    const std::string header = "Pieces\r\n";
    for (size_t edge = 0; edge < 3; ++edge) {
      const std::string filler(kFilePieceBytes - header.size() - edge, 'x');
      writeBytes(path, header + filler + "&" + stray + "tail\r\nnext\r\n");
      std::string name;
      TStringList read;
      std::array<TFileSection, 8> sections{};
      sections[0] = {&name, &read};
      TStr8ListsLoadOptions options;
      options.plainForm = true;
      ASSERT_TRUE(Str8ListsLoadFromFile(path, sections, nullptr, nullptr, options));
      ASSERT_EQ(read.Count(), 2) << edge;
      EXPECT_EQ(StrDecodeCopy(read[0]), filler + "&" + stray + "tail") << edge;
    }
  }
}

// The plain form counts each line's separators as it takes its bytes: the
// commas outside quotes and the quotes, whatever the runs the line is read
// in (entities and stray bytes end them), the blocks it spans and the pieces
// of the file it lies in; a comma an escape gave is not counted so.
TEST_F(MultiSectionFile, PlainFormCountsEachLinesSeparatorsAsItReadsThem) {
  // The commas outside quotes and the quotes of a line as read.
  const auto reference = [](std::string_view line) {
    TLineCommas counts;
    bool inside = false;
    for (const char c : line) {
      if (c == '"') {
        ++counts.Quotes;
        inside = !inside;
      } else if (c == ',' && !inside) {
        ++counts.Commas;
      }
    }
    return counts;
  };
  std::string longLine;
  for (int k = 0; k < 600; ++k) longLine += k % 7 == 0 ? "\"q,u\"\"o,te\"," : "field,";
  const std::vector<std::string> stored = {
      "1,2,3",         "a,\"b,c\",d", "a,\"b\"\"c, d\",e,\"\"", "Cuv&#233;e No. 1,x,\"y, z\"",
      "a\xE9,b\x0E,c", longLine,      std::string(5000, ','),   "no separators",
  };
  const std::string path = Home() + "counts.clr";
  for (const size_t filler : {size_t{0}, kFilePieceBytes - 40}) {
    std::string bytes = "Counts\r\n";
    if (filler > 0) bytes += std::string(filler, 'x') + "\r\n";
    for (const std::string &line : stored) bytes += line + "\r\n";
    // An escape that gives a comma.
    bytes += "a\\,b,c\r\nEOF\r\n";
    writeBytes(path, bytes);
    std::string name;
    TStringList read;
    std::array<TFileSection, 8> sections{};
    sections[0] = {&name, &read};
    std::vector<TLineStraySpan> spans;
    std::vector<TLineCommas> commas;
    TStr8ListsLoadOptions options;
    options.plainForm = true;
    options.straySpans = &spans;
    options.lineCommas = &commas;
    ASSERT_TRUE(Str8ListsLoadFromFile(path, sections, nullptr, nullptr, options));
    ASSERT_EQ(commas.size(), static_cast<size_t>(read.Count()));
    for (int i = 0; i + 1 < read.Count(); ++i) {
      SCOPED_TRACE(read[i].substr(0, 40));
      const TLineCommas expected = reference(read[i]);
      EXPECT_TRUE(commas[static_cast<size_t>(i)].Counted);
      EXPECT_EQ(commas[static_cast<size_t>(i)].Commas, expected.Commas);
      EXPECT_EQ(commas[static_cast<size_t>(i)].Quotes, expected.Quotes);
    }
    EXPECT_FALSE(commas.back().Counted);
  }
}

// A file that opens but cannot be read is refused as a whole: here the
// process's own memory as a file, whose first page no process maps.
TEST_F(MultiSectionFile, UnreadableFileIsRefusedWithAMessage) {
  const std::string unreadable = "/proc/self/mem";
  std::string name = "old";
  TStringList read{"old"};
  EXPECT_FALSE(StrListLoadFromFile(unreadable, name, read));
  EXPECT_EQ(read.Count(), 0);
  EXPECT_TRUE(name.empty());
  EXPECT_EQ(Hub().MainStatusText.rfind("Cannot read " + unreadable, 0), 0u) << Hub().MainStatusText;
  EXPECT_EQ(StrCountLinesTilFirstEOF(unreadable), 0);
}

TEST_F(MultiSectionFile, CountsLinesUntilTheFirstEof) {
  const std::string path = Home() + "count.txt";
  // Lines end as the file's reader ends them: an escaped line end or one
  // after "+" goes on, one after "&" or a byte above 127 ends the line.
  const std::pair<std::string, int> cases[] = {{"one\r\ntwo\r\nEOF\r\nthree\r\n", 2},
                                               {"a&\r\nEOF\r\n", 1},
                                               {"a+\r\nb\r\nEOF\r\n", 2},
                                               {"a\\\r\nb\r\nEOF\r\n", 2},
                                               {"EO\\F\r\nx\r\n", 0},
                                               {"x\xC5OF\r\nEOF\r\n", 2},
                                               {"\n\n\rEOF", 3}};
  for (const auto &[bytes, lines] : cases) {
    writeBytes(path, bytes);
    EXPECT_EQ(StrCountLinesTilFirstEOF(path), lines) << bytes;
  }
  EXPECT_EQ(StrFileLineCount(Home() + "missing.txt"), 0);

  std::string many;
  for (int i = 0; i < 130000; ++i) many += "x\r\n";
  writeBytes(path, many);
  EXPECT_EQ(StrCountLinesTilFirstEOF(path), 0);
}
