#include "core/text/csv_codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/text/text_routines.h"

namespace {

using Items = std::vector<std::string>;

Items itemsOf(const TStringList &list) { return list.Items(); }

TStringList listOf(const Items &items) {
  TStringList list;
  for (const auto &s : items) list.Add(s);
  return list;
}

// What a field reads back as: every line end (CR LF, lone CR or lone LF) as CR LF.
std::string withCrLfLineEnds(const std::string &text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      out += "\r\n";
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// The items read back must be the written ones; only a trailing empty item may
// be missing, because a separator at the very end of a line adds no field.
void expectReadsBack(const Items &written, const TStringList &read, const std::string &line) {
  ASSERT_LE(read.Count(), static_cast<int>(written.size())) << "line: " << line;
  for (size_t i = 0; i < written.size(); ++i) {
    const std::string got = static_cast<int>(i) < read.Count() ? read[static_cast<int>(i)] : "";
    ASSERT_EQ(got, withCrLfLineEnds(written[i])) << "item " << i << " of line: " << line;
  }
}

struct SplitCase {
  const char *text;
  Items fields;
};

class CsvSplitTable : public ::testing::TestWithParam<SplitCase> {};

TEST_P(CsvSplitTable, ReadsFields) {
  const SplitCase &c = GetParam();
  EXPECT_EQ(itemsOf(CsvSplit(c.text)), c.fields) << "text: " << c.text;
  // The fields where they stand read the same; a plain one is its bytes.
  std::vector<TCsvFieldView> views;
  CsvSplitViews(c.text, views);
  Items viewed;
  for (const TCsvFieldView &view : views) {
    std::string text = "stale";
    CsvFieldText(view, text);
    if (view.Plain()) EXPECT_EQ(view.Raw, text) << "text: " << c.text;
    viewed.push_back(text);
  }
  EXPECT_EQ(viewed, c.fields) << "text: " << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    CsvSplit, CsvSplitTable,
    ::testing::Values(SplitCase{"", {}}, SplitCase{",", {""}}, SplitCase{"a,", {"a"}},
                      SplitCase{"a,b,", {"a", "b"}}, SplitCase{"a,,b", {"a", "", "b"}},
                      SplitCase{"a, ,b", {"a", "", "b"}}, SplitCase{",a", {"", "a"}},
                      // Leading blanks of a field are skipped, trailing ones belong to it.
                      SplitCase{"  a ,b", {"a ", "b"}},
                      // Without a comma anywhere the separator is ";".
                      SplitCase{"a;b;c", {"a", "b", "c"}},
                      // A comma anywhere, even inside quotes, makes "," the separator.
                      SplitCase{"\"x;y\";\"1,2\"", {"x;y", ";\"1", "2\""}},
                      SplitCase{"\"a\"\"b\",c", {"a\"b", "c"}}, SplitCase{"\"abc", {"abc"}},
                      SplitCase{"\"a\"x,b", {"a", "x", "b"}},
                      // A TAB or line break between fields acts as a separator.
                      SplitCase{"a\tb", {"a", "b"}}, SplitCase{"a\r\nb,c", {"a", "b", "c"}},
                      // Lines of the older writer: "/n" and "~" are line breaks, entities decode.
                      SplitCase{"x/ny,z", {"x\r\ny", "z"}}, SplitCase{"x/Ny", {"x\r\ny"}},
                      SplitCase{"a~b", {"a\rb"}}, SplitCase{"A&#66;C,x", {"ABC", "x"}},
                      SplitCase{"a\\\\b", {"a\\b"}}, SplitCase{"caf&#233;", {"caf\xE9"}}));

// Long fields are scanned several bytes at a time: a byte that ends a field,
// needs decoding or closes a quote counts wherever it stands in one.
TEST(CsvSplit, SpecialBytesAnywhereInALongField) {
  struct Insert {
    std::string stored;
    bool quoted;
    std::string reads;  // what the insert reads as, or "" where it splits
  };
  const std::vector<Insert> inserts = {
      {"/n", false, "\r\n"}, {"~", false, "\r"},   {"&#66;", false, "B"}, {"\\\\", false, "\\"},
      {"/n", true, "\r\n"},  {"&#66;", true, "B"}, {"\"\"", true, "\""},  {",", true, ","},
      {",", false, ""},      {"\t", false, ""}};
  const std::string letters = "abcdefghijklmopqrstuvwxyzABCDEFGHIJ";
  for (size_t k = 1; k < letters.size(); ++k) {
    const std::string before = letters.substr(0, k);
    const std::string after = letters.substr(k);
    for (const Insert &insert : inserts) {
      const std::string body = before + insert.stored + after;
      const std::string line = (insert.quoted ? "\"" + body + "\"" : body) + ",z";
      const Items expected = insert.reads.empty() ? Items{before, after, "z"}
                                                  : Items{before + insert.reads + after, "z"};
      EXPECT_EQ(itemsOf(CsvSplit(line)), expected) << line;
      std::vector<TCsvFieldView> views;
      CsvSplitViews(line, views);
      Items viewed;
      for (const TCsvFieldView &view : views) {
        std::string text;
        CsvFieldText(view, text);
        if (view.Plain()) EXPECT_EQ(view.Raw, text) << line;
        viewed.push_back(text);
      }
      EXPECT_EQ(viewed, expected) << line;
    }
    // A NUL ends the text wherever it stands.
    EXPECT_EQ(itemsOf(CsvSplit(before + std::string(1, '\0') + after + ",z")), Items{before});
  }
}

// A field that ends before an escape within the same stretch of bytes reads
// as it stands, whether it ends at a comma or at its closing quote.
TEST(CsvSplit, FieldEndingBeforeAnEscapeStaysPlain) {
  const std::string letters = "abcdefghijklmopqrstuvwxyzABCDEFGHIJ";
  for (size_t k = 0; k < letters.size(); ++k) {
    const std::string field = letters.substr(0, k);
    for (const std::string &stored : {field, "\"" + field + "\""}) {
      const std::string line = stored + ",x/ny&#66;~z\\\\w,end";
      std::vector<TCsvFieldView> views;
      CsvSplitViews(line, views);
      ASSERT_EQ(views.size(), 3u) << line;
      EXPECT_TRUE(views[0].Plain()) << line;
      EXPECT_EQ(views[0].Raw, field) << line;
      EXPECT_FALSE(views[1].Plain()) << line;
      std::string text;
      CsvFieldText(views[1], text);
      EXPECT_EQ(text, "x\r\nyB\rz\\w") << line;
    }
  }
}

// The split read one byte at a time, as plainly as it can be written: what
// the fast split must find, field for field and flag for flag.
std::vector<TCsvFieldView> referenceSplit(char separator, std::string_view text) {
  text = text.substr(0, text.find('\0'));
  const auto isBlank = [&](char c) {
    return c != separator && static_cast<unsigned char>(c) >= 1 &&
           static_cast<unsigned char>(c) <= 32;
  };
  const auto needsDecoding = [](char c) { return c == '/' || c == '~' || c == '&' || c == '\\'; };
  std::vector<TCsvFieldView> fields;
  size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  while (i < text.size()) {
    TCsvFieldView field;
    size_t start = i;
    size_t end = i;
    if (text[i] == '"') {
      start = end = i + 1;
      while (end < text.size()) {
        if (text[end] == '"' && end + 1 < text.size() && text[end + 1] == '"') {
          field.Doubled = true;
          end += 2;
        } else if (text[end] == '"') {
          break;
        } else {
          ++end;
        }
      }
      i = std::min(end + 1, text.size());
    } else {
      while (end < text.size() && text[end] != separator &&
             static_cast<unsigned char>(text[end]) >= 32)
        ++end;
      i = end;
    }
    field.Raw = text.substr(start, std::min(end, text.size()) - start);
    for (char c : field.Raw) field.Escaped = field.Escaped || needsDecoding(c);
    fields.push_back(field);
    while (i < text.size() && isBlank(text[i])) ++i;
    if (i < text.size() && text[i] == separator) ++i;
    while (i < text.size() && isBlank(text[i])) ++i;
  }
  return fields;
}

// Compares the split of line with the reference, both as views and as texts.
void expectSplitLikeReference(const std::string &line) {
  const char separator = line.find(',') != std::string::npos ? ',' : ';';
  const std::vector<TCsvFieldView> expected = referenceSplit(separator, line);
  std::vector<TCsvFieldView> views;
  CsvSplitViews(line, views);
  ASSERT_EQ(views.size(), expected.size()) << testing::PrintToString(line);
  for (size_t k = 0; k < views.size(); ++k) {
    EXPECT_EQ(views[k].Raw, expected[k].Raw) << k << " of " << testing::PrintToString(line);
    EXPECT_EQ(views[k].Doubled, expected[k].Doubled) << k << " of " << testing::PrintToString(line);
    EXPECT_EQ(views[k].Escaped, expected[k].Escaped) << k << " of " << testing::PrintToString(line);
  }
  for (const char other : {separator, ' ', '&'}) {
    const std::vector<TCsvFieldView> reference = referenceSplit(other, line);
    Items texts;
    for (const TCsvFieldView &view : reference) {
      texts.emplace_back();
      CsvFieldText(view, texts.back());
    }
    TStringList list;
    CsvSplitInto(other, line, list);
    EXPECT_EQ(itemsOf(list), texts) << "'" << other << "' in " << testing::PrintToString(line);
  }
}

// The split looks at a line 64 bytes at a time: quotes, doubled quotes,
// separators and escapes on either side of those edges, and random lines full
// of them, split as the byte-by-byte reading does.
TEST(CsvSplit, SplitsAsTheByteByByteReading) {
  const std::vector<std::string> marks = {"\"",
                                          "\"\"",
                                          "\",\"",
                                          "\"\"\"",
                                          ",",
                                          ";",
                                          "\t",
                                          " , ",
                                          "/n",
                                          "&#66;",
                                          "~",
                                          "\\\\",
                                          "\",x\"",
                                          "\"a\"b",
                                          "\x01",
                                          "\xFF\"",
                                          std::string("\0,z", 3)};
  for (const size_t edge : {size_t{64}, size_t{128}}) {
    for (size_t before = edge - 3; before <= edge + 1; ++before) {
      for (const std::string &mark : marks) {
        for (const std::string &head : {std::string(), std::string("\"")}) {
          std::string line = head + std::string(before - head.size(), 'w') + mark + "tail,end";
          expectSplitLikeReference(line);
          expectSplitLikeReference(line + "\"");
          expectSplitLikeReference(line.substr(0, before + 1));
        }
      }
    }
  }
  std::mt19937 rng(44);
  const std::string alphabet = "\",;\"\" \t\r\n/&~\\#n0a\x01\xE9";
  std::uniform_int_distribution<size_t> length(0, 200);
  std::uniform_int_distribution<size_t> pick(0, 3 * alphabet.size());
  for (int round = 0; round < 3000; ++round) {
    std::string line(length(rng), 'x');
    for (char &c : line) {
      const size_t k = pick(rng);
      if (k < alphabet.size()) c = alphabet[k];
    }
    expectSplitLikeReference(line);
    if (::testing::Test::HasFailure()) return;
  }
}

TEST(CsvSplit, ExplicitSeparators) {
  TStringList list;
  CsvSplitInto('=', "Country=France", list);
  EXPECT_EQ(itemsOf(list), (Items{"Country", "France"}));
  // With a blank as separator, two blanks enclose an empty field.
  CsvSplitInto(' ', "red  wine", list);
  EXPECT_EQ(itemsOf(list), (Items{"red", "", "wine"}));
}

TEST(CsvSplit, ReusedListKeepsNoStaleFields) {
  TStringList list;
  CsvSplit("one,two,three,four", list);
  CsvSplit("a,b", list);
  EXPECT_EQ(itemsOf(list), (Items{"a", "b"}));
  CsvSplit("", list);
  EXPECT_TRUE(list.Empty());
}

TEST(CsvSplit, TextTakenFromTheSameListIsReadWhole) {
  TStringList list{"x,y,z"};
  CsvSplit(list[0], list);
  EXPECT_EQ(itemsOf(list), (Items{"x", "y", "z"}));
}

struct JoinCase {
  Items items;
  const char *line;
};

class CsvJoinTable : public ::testing::TestWithParam<JoinCase> {};

TEST_P(CsvJoinTable, WritesLineThatReadsBack) {
  const JoinCase &c = GetParam();
  const std::string line = CsvJoin(listOf(c.items));
  EXPECT_EQ(line, c.line);
  expectReadsBack(c.items, CsvSplit(line), line);
}

INSTANTIATE_TEST_SUITE_P(
    CsvJoin, CsvJoinTable,
    ::testing::Values(JoinCase{{}, ""},
                      JoinCase{{"plain", "a,b", "say \"hi\"", "line1\r\nline2"},
                               "plain,\"a,b\",\"say \"\"hi\"\"\",line1/nline2"},
                      JoinCase{{"cr\rlf\n"}, "cr/nlf/n"},
                      // A lone item holding ";" would be read with ";" as separator.
                      JoinCase{{"a;b"}, "\"a;b\""}, JoinCase{{"a;b", "c"}, "a;b,c"},
                      // What the reader would change is written as an entity.
                      JoinCase{{"/home/nora/cellar", "Y/N"}, "/home&#047;nora/cellar,Y&#047;N"},
                      JoinCase{{"a/n", "~"}, "a&#047;n,&#126;"},
                      JoinCase{{"&#44;", ""}, "&#038;#44;,"}, JoinCase{{"R&D", "&"}, "R&D,&"},
                      JoinCase{{"a&\xE9", "a&\tb"}, "a&\xE9,a&#038;&#009;b"},
                      // A lone item is read with ";" as separator: the ";" of an entity, or
                      // of one the stored-value escape adds for a byte above 127, needs quotes.
                      JoinCase{{"Y/N"}, "\"Y&#047;N\""}, JoinCase{{"Ros\xE9"}, "\"Ros\xE9\""},
                      JoinCase{{"/home/ann"}, "/home/ann"},
                      JoinCase{{" lead", "trail "}, "\" lead\",trail "},
                      JoinCase{{"C:\\wine"}, "C:\\wine"},
                      JoinCase{{"\\\\srv", ""}, "&#092;&#092;&#092;&#092;srv,"}));

TEST(CsvJoin, TrimmedDropsTrailingEmptyItems) {
  EXPECT_EQ(CsvJoinTrimmed(TStringList{"x", "", ""}), "x");
  EXPECT_EQ(CsvJoinTrimmed(TStringList{"", "", ""}), "");
  EXPECT_EQ(CsvJoinTrimmed(TStringList{"", "y", ""}), ",y");
  EXPECT_EQ(CsvJoin(TStringList{"x", "", ""}), "x,,");
}

TEST(CsvJoin, OtherSeparatorsAndRawJoin) {
  EXPECT_EQ(CsvJoinList(';', TStringList{"1", "2;3", "4"}, true, false), "1;\"2;3\";4");
  // A comma would make the reader split at commas; it is written as an entity.
  const std::string tags = CsvJoinList(';', TStringList{"A1", "B,2"}, true, false);
  EXPECT_EQ(tags, "A1;\"B&#044;2\"");
  EXPECT_EQ(itemsOf(CsvSplit(tags)), (Items{"A1", "B,2"}));
  // An entity holding the separator is quoted.
  TStringList query;
  CsvSplitInto('&', CsvJoinList('&', TStringList{"a~b", "c"}, true, false), query);
  EXPECT_EQ(itemsOf(query), (Items{"a~b", "c"}));
  // Without quoting nothing is escaped but line breaks.
  EXPECT_EQ(CsvJoinList(',', TStringList{"a,b", "c\nd~"}, false, false), "a,b,c/nd~");
}

TEST(CsvQuoteField, QuotesOnlyForSeparatorOrQuote) {
  EXPECT_EQ(CsvQuoteField(',', "plain ; text"), "plain ; text");
  EXPECT_EQ(CsvQuoteField(',', "a,b"), "\"a,b\"");
  EXPECT_EQ(CsvQuoteField(';', "12\" rack"), "\"12\"\" rack\"");
}

TEST(CsvJoin, TypedTextComesBackUnchanged) {
  const Items typed = {"/home/nora/Documents/Tapvel",
                       "Y/N",
                       "y/n",
                       "~",
                       "&#44;",
                       "&#",
                       "a&#66x",
                       "&&#",
                       "  two leading blanks",
                       "\\\\server\\share",
                       "back\\\\\\slashes",
                       "tab\there",
                       "semi;colon",
                       "quote \" and , comma",
                       "Ch\xE2teau d'Yquem + 1",
                       "line\r\nbreak\rand\nmore",
                       "|_|",
                       ""};
  for (const auto &text : typed) {
    for (const Items &items : {Items{text}, Items{text, "next"}, Items{"first", text}}) {
      const std::string line = CsvJoin(listOf(items));
      expectReadsBack(items, CsvSplit(line), line);
      // A stored cellar line is the joined line put through the entity escape.
      const std::string stored = StrEncode(line);
      expectReadsBack(items, CsvSplit(stored), stored);
    }
  }
}

// Random bytes, weighted towards the characters the codec treats specially.
std::string randomText(std::mt19937 &rng) {
  static const std::string kSpecial = "/nN~&#;,\"\\ \t\r\n0123456789'+|_\xE9\x01";
  std::uniform_int_distribution<int> length(0, 14);
  std::uniform_int_distribution<int> pick(0, 99);
  std::uniform_int_distribution<int> special(0, static_cast<int>(kSpecial.size()) - 1);
  std::uniform_int_distribution<int> anyByte(0, 255);
  std::string text;
  const int n = length(rng);
  for (int i = 0; i < n; ++i) {
    text.push_back(pick(rng) < 70 ? kSpecial[static_cast<size_t>(special(rng))]
                                  : static_cast<char>(anyByte(rng)));
  }
  return text;
}

TEST(CsvJoin, RandomTextComesBackUnchanged) {
  std::mt19937 rng(20261214);
  std::uniform_int_distribution<int> itemCount(1, 4);
  for (int round = 0; round < 4000; ++round) {
    Items items;
    const int n = itemCount(rng);
    for (int i = 0; i < n; ++i) items.push_back(randomText(rng));
    const std::string line = CsvJoin(listOf(items));
    expectReadsBack(items, CsvSplit(line), line);
    const std::string stored = StrEncode(line);
    expectReadsBack(items, CsvSplit(stored), stored);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST(CsvJoin, RandomTextComesBackThroughSemicolonLists) {
  std::mt19937 rng(7);
  for (int round = 0; round < 2000; ++round) {
    const Items items = {randomText(rng), randomText(rng), randomText(rng)};
    const std::string line = CsvJoinList(';', listOf(items), true, false);
    expectReadsBack(items, CsvSplit(line), line);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST(StrListItem, ReadsBlankPlaceholders) {
  const TStringList list{"|_|", "a|_b", "abc", "|_|x|_", ""};
  EXPECT_EQ(StrListItem(0, list), " ");
  EXPECT_EQ(StrListItem(1, list), "a b");
  EXPECT_EQ(StrListItem(2, list), "abc");
  EXPECT_EQ(StrListItem(3, list), " x ");
  EXPECT_EQ(StrListItem(-1, list), "");
  EXPECT_EQ(StrListItem(5, list), "");
  EXPECT_EQ(StrListGet(0, list), "|_|");
  EXPECT_EQ(StrListCountNonEmpty(TStringList{"a", "", "|_|", ""}), 2);
}

TEST(StrListPut, PadsWithEmptyItems) {
  TStringList list;
  StrListPut("d", 3, list);
  EXPECT_EQ(itemsOf(list), (Items{"", "", "", "d"}));
  StrListPut("b", 1, list);
  EXPECT_EQ(itemsOf(list), (Items{"", "b", "", "d"}));
}

TEST(StrListPut, NegativeIndexLeavesTheListAlone) {
  for (int index : {-1, -2, -1000, std::numeric_limits<int>::min()}) {
    TStringList list{"a", "b"};
    StrListPut("x", index, list);
    EXPECT_EQ(itemsOf(list), (Items{"a", "b"})) << index;
  }
}

TEST(StrListDeleteEmpty, KeepsOrderAndPlaceholders) {
  TStringList list{"", "a", "", "|_|", "b", ""};
  StrListDeleteEmpty(list);
  EXPECT_EQ(itemsOf(list), (Items{"a", "|_|", "b"}));
}

TEST(CsvItem, ReadsOneField) {
  EXPECT_EQ(CsvItem(1, "a,\"b,c\",d"), "b,c");
  EXPECT_EQ(CsvItem(2, "x;|_|;z"), "z");
  EXPECT_EQ(CsvItem(1, "x;|_|;z"), " ");
  EXPECT_EQ(CsvItem(0, "Y/N;b"), "Y\r\n");
  EXPECT_EQ(CsvItem(5, "a,b"), "");
  EXPECT_EQ(CsvItem(-1, "a,b"), "");
}

TEST(CsvSetItem, AlwaysAnswersCommaLine) {
  EXPECT_EQ(CsvSetItem("v", 2, "a;b"), "a,b,v");
  EXPECT_EQ(CsvSetItem("v", 4, "a"), "a,,,,v");
  EXPECT_EQ(CsvSetItem("v", -1, "a;b"), "a,b");
  EXPECT_EQ(CsvSetItem("x,y", 0, "a,b"), "\"x,y\",b");
}

TEST(CsvDeleteItem, DeletesOnlyExistingFields) {
  EXPECT_EQ(CsvDeleteItem(5, "a,b"), "a,b");
  EXPECT_EQ(CsvDeleteItem(-1, "a;b"), "a,b");
  EXPECT_EQ(CsvDeleteItem(0, "a,b,c"), "b,c");
}

TEST(CsvIndexOf, IgnoresLetterCaseAccentsIncluded) {
  EXPECT_EQ(CsvIndexOf("B", "a,b,c"), 1);
  EXPECT_EQ(CsvIndexOf("\xC9T\xC9", "x;\xE9t\xE9"), 1);
  EXPECT_EQ(CsvIndexOf("z", "a,b"), -1);
}

TEST(CsvFirstItem, RawTextBeforeFirstSeparator) {
  EXPECT_EQ(CsvFirstItem(","), ",");
  EXPECT_EQ(CsvFirstItem("a;b,c"), "a;b");
  EXPECT_EQ(CsvFirstItem("a;b"), "a");
  EXPECT_EQ(CsvFirstItem("abc"), "abc");
  EXPECT_EQ(CsvFirstItem("\"q,r\",s"), "\"q");
  EXPECT_EQ(CsvFirstItem(""), "");
}

TEST(CsvListIndexOfFirstField, FindsLineByName) {
  const TStringList lines{"Zinfandel,1", "ab", "bodega alta,2", "Bodega Alta Reserve,3"};
  // The key's first field is a quoted name; the line has it in other case.
  EXPECT_EQ(CsvListIndexOfFirstField("\"BODEGA ALTA\",x", lines), 2);
  // The whole key line may be the name.
  EXPECT_EQ(CsvListIndexOfFirstField("ZINFANDEL", lines), 0);
  // Short lines are always compared.
  EXPECT_EQ(CsvListIndexOfFirstField("AB", lines), 1);
  EXPECT_EQ(CsvListIndexOfFirstField("Merlot", lines), -1);
  // A line of three or more characters that begins with another letter is
  // passed over, even when its first field would match.
  EXPECT_EQ(CsvListIndexOfFirstField("bodega alta", TStringList{" bodega alta,9"}), -1);
}

TEST(CsvQuoteAllFields, TurnsTypedWordsIntoTerms) {
  EXPECT_EQ(CsvQuoteAllFields("red   wine  \"pinot noir\"", ' '),
            "\"red\",\"wine\",\"pinot noir\"");
  EXPECT_EQ(CsvQuoteAllFields("a,\"b\",c", ','), "\"a\",\"b\",\"c\"");
  EXPECT_EQ(CsvQuoteAllFields("", ' '), "");
  EXPECT_EQ(CsvQuoteAllFields("   ", ' '), "\"\"");
  EXPECT_EQ(CsvQuoteAllFields("\"open", ' '), "\"open\"");
}

TEST(CsvTidying, SeparatorsAndPrefixes) {
  EXPECT_EQ(CsvTrimTrailingSeparators("a,b;,;"), "a,b");
  EXPECT_EQ(CsvTrimTrailingSeparators(",;"), "");
  EXPECT_EQ(CsvSeparatorsToSpaces(" a,b;c,\t"), "a b c");
  EXPECT_EQ(StrStripLeadingE("Ee123"), "123");
  EXPECT_EQ(StrStripLeadingE("123E"), "123E");
  EXPECT_EQ(StrStripLeadingE("E"), "");
  EXPECT_EQ(StrListToLines(TStringList{"a", "b,c"}), "a\r\nb,c\r\n");
}

}  // namespace
