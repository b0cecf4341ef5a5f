#include "core/storage/saved_wine_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/model/field_ids.h"
#include "core/model/list_record.h"
#include "core/storage/cellar_store.h"
#include "core/storage/multi_section_file.h"
#include "core/text/text_routines.h"
#include "support/test_support.h"

namespace {

class SavedWineLinesTest : public TempHomeTest {};

TListRecord wine(int stock, const std::string &barcode) {
  TListRecord rec;
  rec.sRecordID("5");
  rec.sWinery("Ch\xE2teau \"Big\", Estate");
  rec.sLabel("R&\xE9serve &#233; \\\\share\\x ~ typed /n");
  rec.sUserNotes1("lone LF\nlone CR\rpair\r\n  & air");
  rec.sQty(std::to_string(stock));
  rec.sBarcode(barcode);
  return rec;
}

// A line written from its record and kept for the save gives the save the
// same bytes and bottles as reading the stored line back and writing it again.
TEST_F(SavedWineLinesTest, AKeptLineIsWhatTheSaveWouldWorkOut) {
  const auto withTags = [](TListRecord rec, std::vector<std::string> tags) {
    for (size_t b = 0; b < tags.size(); ++b) rec.SetBottleTag(static_cast<int>(b), tags[b]);
    rec.SetBottleRackName(0, "Main; left");
    rec.SetBottleRackCol(0, "2");
    rec.SetBottleRackRow(0, "B");
    return rec;
  };
  const std::vector<std::pair<std::string, TListRecord>> cases = {
      {"plain", wine(2, "'0930'")},
      {"no bottle lists", wine(0, "'1'")},
      {"one entry per bottle", withTags(wine(3, "'1'"), {"T,1", "", "T\"3\";~"})},
      {"trailing empty entries", withTags(wine(3, "'1'"), {"T1", "", ""})},
      {"entries with line breaks", withTags(wine(2, "'1'"), {"a\nb", " lead"})},
      {"more entries than bottles", withTags(wine(1, "'1'"), {"T1", "", ""})},
      {"barcode without apostrophes", wine(2, "0930")},
      {"empty barcode", wine(2, "")},
      {"barcode to quote", wine(2, "09,30")},
      {"barcode to escape", wine(2, "09&#30 ~")},
      {"last field set",
       [] {
         TListRecord rec = wine(1, "'1'");
         rec.SetStr(rfLast, "x");
         return rec;
       }()},
      {"stock with a line break", wine(1, "'1'")},
  };
  int n = 0;
  for (auto [name, record] : cases) {
    SCOPED_TRACE(name);
    if (name == "stock with a line break") record.SetStr(rfQty, "1\n");
    ++n;
    const std::string line = record.ToCsv();
    const std::string stored = StrEncode(line);
    SavedWineLineKeepWritten(n, stored, line, record);
    const TSavedWineLine &saved = SavedWineLine(n, stored);
    EXPECT_EQ(saved.Written, StrContentLineFileForm(SavedWineLineText(stored)));
    const TWineLineBottles bottles = WineLineBottles(stored);
    EXPECT_EQ(saved.Bottles.TypeBits, bottles.TypeBits);
    ASSERT_EQ(saved.Bottles.Spots.size(), bottles.Spots.size());
    for (size_t k = 0; k < bottles.Spots.size(); ++k) {
      EXPECT_EQ(saved.Bottles.Spots[k].Rack, bottles.Spots[k].Rack);
      EXPECT_EQ(saved.Bottles.Spots[k].Row, bottles.Spots[k].Row);
      EXPECT_EQ(saved.Bottles.Spots[k].Col, bottles.Spots[k].Col);
    }
  }
}

// A line of raw fields, as they stand between its commas: by default a line
// as the save writes it, with notes and a log holding line breaks.
std::string lineWith(const std::vector<std::pair<size_t, std::string>> &changes) {
  std::vector<std::string> fields = {"3",
                                     "2024",
                                     "2018",
                                     "Winery",
                                     "Label",
                                     "Merlot",
                                     "Region",
                                     "France",
                                     "R",
                                     "90",
                                     "45.50",
                                     "2028",
                                     "13.5",
                                     "2",
                                     "12",
                                     "'0930'",
                                     "",
                                     "",
                                     "",
                                     "",
                                     "",
                                     "",
                                     "01 Mar 2021",
                                     "38.00",
                                     "\"N, o/nline two\"",
                                     "",
                                     "01 Mar 2021 - Added/n02 Feb 2025 - Changed",
                                     "",
                                     "2025",
                                     "2026",
                                     "2032",
                                     "T1;T2",
                                     "Main;Main",
                                     "1;2",
                                     "A;B",
                                     "",
                                     "x"};
  for (const auto &[k, raw] : changes) {
    if (fields.size() <= k) fields.resize(k + 1);
    fields[k] = raw;
  }
  std::string line;
  for (size_t k = 0; k < fields.size(); ++k) line += (k > 0 ? "," : "") + fields[k];
  return line;
}

void expectSavedAsRecordWritesIt(const std::vector<std::pair<std::string, std::string>> &cases) {
  for (const auto &[name, stored] : cases) {
    SCOPED_TRACE(name);
    const TSavedWineLine &saved = SavedWineLine(0, stored);
    EXPECT_EQ(saved.Written, StrContentLineFileForm(SavedWineLineText(stored)));
    EXPECT_EQ(saved.Bottles, WineLineBottles(stored));
  }
}

// Lines as files written elsewhere hold them: the save writes each as reading
// it into a record and writing that back does, whichever way it works it out.
TEST_F(SavedWineLinesTest, AnyLineSavesAsItsRecordWritesIt) {
  const auto with = lineWith;
  expectSavedAsRecordWritesIt({
      {"as the save writes it", with({})},
      {"barcode without apostrophes", with({{15, "0930"}})},
      {"quoted plain fields", with({{3, "\"W, and Sons\""}, {4, "\" lead\""}, {5, "\"V\""}})},
      {"doubled quotes", with({{3, "\"\"\"q\"\"\""}, {4, "a\"b"}})},
      {"escapes in fields",
       with({{16, "a/nb"}, {17, "c~d"}, {18, "e&#233;f"}, {19, "g\\\\h"}, {20, "i&j"}})},
      {"blanks around fields", with({{3, " W "}, {4, "  L"}, {5, "\" V\" "}})},
      {"trailing empty fields", with({{36, ""}, {37, ""}, {38, ""}})},
      {"nothing after the barcode", with({{16, ""}}).substr(0, with({}).find(",'0930'") + 7)},
      {"fewer fields than the barcode", "1,2,W,L"},
      {"lists shorter than the stock", with({{13, "3"}})},
      {"lists longer than the stock", with({{13, "1"}})},
      {"list with empty entries", with({{31, "T1;;"}})},
      {"list entry with a comma", with({{31, "\"T,1;T2\""}})},
      {"stock not a number", with({{13, "x"}})},
      {"barcode to quote", with({{15, "\"9,3\""}})},
      {"barcode with a quote", with({{15, "9\"\"3"}})},
      {"many fields", with({{90, "y"}})},
      {"last field set", with({{84, "y"}})},
  });
}

// A line whose fields already stand as the writer writes them is saved as it
// stands, and so is such a field of any other line; any field the writer
// would spell otherwise must still come out as reading and writing the line
// gives it. Each field is tried alone, in a line otherwise as the save
// writes it and in ones with an entity before or after it.
TEST_F(SavedWineLinesTest, AFieldIsSavedAsItStandsOnlyWhereWritingGivesTheSame) {
  constexpr size_t kNotes = 24;
  constexpr size_t kLast = 36;
  struct Case {
    std::string name;
    size_t field;
    std::string raw;
  };
  std::vector<Case> fields = {
      {"line breaks", kNotes, "a/nb/n/nc"},
      {"line break in either case", kNotes, "a/Nb"},
      {"slash before a line break", kNotes, "a//nb"},
      {"slash not before n", kNotes, "1/2 and/or /"},
      {"slash before a quote", kNotes, "\"a/\"\"n, b\""},
      {"tilde", kNotes, "a~b"},
      {"ampersand", kNotes, "R&D"},
      {"entity", kNotes, "caf&#233;"},
      {"backslash", kNotes, "a\\b"},
      {"doubled backslash", kNotes, "a\\\\b"},
      {"quote in an unquoted field", kNotes, "a\"b"},
      {"doubled quotes without a comma", kNotes, "\"say \"\"hi\"\"\""},
      {"doubled quotes with a comma", kNotes, "\"say \"\"hi\"\", ok/n\""},
      {"quotes the writer leaves off", kNotes, "\"plain/n\""},
      {"leading blank", kNotes, "\" lead/n\""},
      {"leading blanks unquoted", kNotes, "  lead/n"},
      {"trailing blank", kNotes, "trail/n "},
      {"blank after a quoted field", kNotes, "\"a, b\" "},
      {"text after the closing quote", kNotes, "\"a, b\"c"},
      {"tab in quotes", kNotes, "\"a\tb, c\""},
      {"bytes above 127", kNotes, "caf\xE9/nd\xFBt"},
      {"plus", kNotes, "1+1/n"},
      {"empty quoted field", kNotes, "\"\""},
      {"quote left open at the end", kLast, "\"open, end"},
      {"quoted barcode without apostrophes", rfBarcode, "\"0930\""},
      {"barcode with a line break", rfBarcode, "09/n30"},
      {"empty barcode", rfBarcode, ""},
  };
  // The same at every place of a block of bytes, in the line and at its end.
  for (const size_t field : {kNotes, kLast}) {
    for (size_t pad = 0; pad < 16; ++pad) {
      for (const std::string raw : {"&#65;", "a\"b", "a\\\\b", "a~b", "a/Nb"})
        fields.push_back(
            {raw + " after " + std::to_string(pad), field, std::string(pad, 'x') + raw});
    }
  }
  std::vector<std::pair<std::string, std::string>> cases = {
      {"comma after the last field", lineWith({}) + ","},
      {"blank before the first field", " " + lineWith({})},
  };
  for (const Case &c : fields) {
    cases.emplace_back(c.name, lineWith({{c.field, c.raw}}));
    cases.emplace_back(c.name + ", entity before", lineWith({{4, "Ros&#233;"}, {c.field, c.raw}}));
    cases.emplace_back(c.name + ", entity after", lineWith({{c.field, c.raw}, {40, "&#233;"}}));
  }
  expectSavedAsRecordWritesIt(cases);
}

// The entry kept for the open cellar's line serves the save while the line is
// as it was; any write of the line, even to text of the same length, makes the
// save work it out again.
TEST_F(SavedWineLinesTest, AKeptStoreLineServesUntilTheLineIsWritten) {
  ResetCellarStore();
  TStoreLines &lines = CellarStore().Lines;
  const auto savedForm = [](const std::string &stored) {
    return StrContentLineFileForm(SavedWineLineText(stored));
  };
  const std::vector<std::pair<std::string, TListRecord>> cases = {
      {"plain", wine(2, "'0930'")},
      {"barcode without apostrophes", wine(2, "0930")},
      {"trailing empty entries",
       [] {
         TListRecord rec = wine(3, "'1'");
         rec.SetBottleTag(0, "T1");
         return rec;
       }()},
  };
  for (auto [name, record] : cases) {
    SCOPED_TRACE(name);
    const std::string line = record.ToCsv();
    lines = TStringList{"header", StrEncode(line)};
    SavedWineLineKeepWritten(1, std::as_const(lines)[1], line, record);
    EXPECT_EQ(SavedWineLine(1, lines[1]).Written, savedForm(lines[1]));

    lines[1].replace(0, 1, "7");  // the record number, same length
    EXPECT_EQ(SavedWineLine(1, lines[1]).Written, savedForm(lines[1]));
    lines[1] = StrEncode(wine(2, "'0931'").ToCsv());
    EXPECT_EQ(SavedWineLine(1, lines[1]).Written, savedForm(lines[1]));
  }
  ResetCellarStore();
}

}  // namespace
