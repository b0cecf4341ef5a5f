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
