#include "core/storage/tag_numbers.h"

#include <gtest/gtest.h>

#include "core/storage/cellar_side_files.h"
#include "core/storage/cellar_test_fixture.h"
#include "core/storage/multi_section_file.h"
#include "core/storage/tag_routines.h"
#include "core/storage/winery_file.h"

namespace {

class TagNumbersTest : public CellarTest {
 protected:
  void SetUp() override {
    CellarTest::SetUp();
    // Messages reach the answerer at once, as with the main window up.
    StartupDone();
  }
  static TCellar Tagged(const std::string &label, int stock, const std::vector<std::string> &tags) {
    TCellar wine = Wine("Acme", label, "Shiraz", stock);
    for (size_t i = 0; i < tags.size(); ++i)
      CellarSetField(wine, xID2005TagN, static_cast<int>(i), tags[i]);
    return wine;
  }
  const std::string suffix = TagInUseMessage('N');
};

// Tag numbers are their digits read as whole numbers of any length: leading
// zeros and the letters around them do not count, and a number past what an
// int or 64 bits hold compares and counts as it reads.
TEST(TagNumbers, CompareAndCountAsWholeNumbersOfAnyLength) {
  const struct {
    const char *a;
    const char *b;
    int order;
  } compared[] = {
      {"3000000005", "3000000010", -1},
      {"3000000010", "2147483647", 1},
      {"T0050", "T98", -1},
      {"0000012", "12", 0},
      {"A-0012", "12", 0},
      {"", "0", 0},
      {"99999999999999999999", "100000000000000000000", -1},
      {"123456789012345678902", "123456789012345678901", 1},
  };
  for (const auto &c : compared) {
    EXPECT_EQ(TagCompareNumbers(c.a, c.b), c.order) << c.a << " " << c.b;
    EXPECT_EQ(TagCompareNumbers(c.b, c.a), -c.order) << c.b << " " << c.a;
  }
  const struct {
    const char *tag;
    int64_t delta;
    const char *sum;
  } counted[] = {
      {"3000000005", 1, "3000000006"},
      {"99999999999999999999", 1, "100000000000000000000"},
      {"100000000000000000000", -1, "99999999999999999999"},
      {"T0041", 1, "42"},
      {"3000000005", 12, "3000000017"},
      {"1", -1, "0"},
      {"", -1, "0"},
      {"", 1, "1"},
  };
  for (const auto &c : counted) EXPECT_EQ(TagNumberPlus(c.tag, c.delta), c.sum) << c.tag;
}

// A tag's series is what stands before its number, whatever its letter case;
// digits inside it belong to it.
TEST(TagNumbers, ASeriesIsTheTextBeforeTheNumber) {
  const std::pair<const char *, const char *> series[] = {
      {"1000311", ""}, {"t0098", "T"}, {" B7-12 ", "B7-"}, {"Cave", "CAVE"}, {"", ""}};
  for (const auto &[tag, expected] : series) EXPECT_EQ(TagSeries(tag), expected) << tag;
}

// A tag is taken when any other bottle of the cellar carries it, written any
// way that reads as the same tag, including one given earlier in this run and
// not yet written, and another bottle of the same wine.
TEST_F(TagNumbersTest, ATagIsGivenToOneBottleOfTheCellarOnly) {
  OpenNewCellar({Tagged("One", 2, {"", ""}), Tagged("Two", 2, {"42", ""}), Tagged("Three", 1, {})});
  TCellar one = Stored(1);
  ASSERT_TRUE(TagSetBottleTag({}, one, 0, "T5", suffix));
  TCellar three = Stored(3);
  struct Case {
    std::string tag;
    bool free;
  } cases[] = {{"T5", false}, {"t05", true}, {"0042", false}, {" 42 ", false}, {"T6", true}};
  for (const Case &c : cases) {
    answerer.reset();
    answerer = std::make_unique<ScriptedAnswerer>();
    TCellar record = three;
    EXPECT_EQ(TagSetBottleTag({}, record, 0, c.tag, suffix), c.free) << c.tag;
    EXPECT_EQ(CellarBottleTag(record, 0), c.free ? trimmed(c.tag) : "") << c.tag;
    if (!c.free)
      EXPECT_EQ(answerer->Last().text,
                "Tag \"" + trimmed(c.tag) +
                    "\" is already used in this cellar as a tag\r\n\r\nPlease enter another tag");
  }
  // The wine's own other bottle counts, before the wine is written.
  EXPECT_FALSE(TagSetBottleTag({}, one, 1, "t5", suffix));
  EXPECT_EQ(Tags(one), (std::vector<std::string>{"T5", ""}));
  // Respelling a bottle's own tag is no conflict.
  EXPECT_TRUE(TagSetBottleTag({}, one, 0, "t0005", suffix));

  // A tag written by another path (the record store) is seen at the next test.
  TCellar two = Stored(2);
  CellarSetField(two, xID2005TagN, 1, "K9");
  ASSERT_TRUE(IOCellarWriteRecord({}, two, 2, false, false));
  const size_t asked = answerer->Asked().size();
  EXPECT_FALSE(TagIsTagAvailable({}, three, -1, nullptr, "K9", ""));
  // No message without a suffix; a tag the wizard's record had is free.
  EXPECT_EQ(answerer->Asked().size(), asked);
  TagWizardRecordTags() = TStringList{"k9"};
  EXPECT_TRUE(TagIsTagAvailable({}, three, -1, nullptr, "K9", ""));
  const TStringList several{"A1", "42"};
  EXPECT_FALSE(TagIsTagAvailable({}, three, -1, &several, "", ""));
}

// Taking a tag off a bottle frees it for another wine and takes the bottle's
// rack place too; the Cellar page's tag list and box follow.
TEST_F(TagNumbersTest, SettingATagKeepsTheListsInStep) {
  OpenNewCellar({Tagged("One", 1, {"A1"}), Tagged("Two", 1, {})});
  TagFillTagDropDown({});
  EXPECT_EQ(Ini().inisCellarTagList, TStringList{"A1"});
  std::vector<std::pair<std::string, std::string>> boxChanges;
  DropDownHooks().changeCellarTag = [&](const std::string &removed, const std::string &added) {
    boxChanges.emplace_back(removed, added);
  };
  TCellar one = Stored(1);
  CellarSetField(one, xIDRackName, 0, "Cellar");
  CellarSetField(one, xIDRackColumn, 0, "2");
  ASSERT_TRUE(TagSetBottleTag({}, one, 0, "", suffix));
  EXPECT_EQ(CellarBottleRackName(one, 0), "");
  EXPECT_EQ(CellarBottleRackCol(one, 0), "");
  ASSERT_TRUE(IOCellarWriteRecord({}, one, 1, false, false));
  TCellar two = Stored(2);
  ASSERT_TRUE(TagSetBottleTag({}, two, 0, "a1", suffix));
  EXPECT_EQ(Ini().inisCellarTagList, TStringList{"A1"});
  const std::vector<std::pair<std::string, std::string>> expected{{"A1", ""}, {"", "a1"}};
  EXPECT_EQ(boxChanges, expected);
  // Another cellar's file given: the page's lists stay as they are.
  boxChanges.clear();
  ASSERT_TRUE(TagSetBottleTag(CellarStore().sCellarFileName, two, 0, "B7", suffix));
  EXPECT_TRUE(boxChanges.empty());
}

TEST_F(TagNumbersTest, TagListSideFileAndDropDown) {
  OpenNewCellar({Wine("Acme", "Plain", "Shiraz", 2)});
  TagBuildTagList({});
  EXPECT_EQ(FileBytes(IOCellarTaglistFileName(CellarPath())), "\r\n");

  TagAddTagsToList("b12;  b12 ;x-ray;");
  EXPECT_EQ(Ini().inisCellarTagList.Items(), (std::vector<std::string>{"B12", "X-Ray"}));
}

TEST_F(TagNumbersTest, BottleTagsAreSetAndFoundInStock) {
  TCellar wine = Tagged("One", 3, {});
  TagSetBottleTags(wine, TStringList{"\"A'1", "B2"});
  EXPECT_EQ(Tags(wine), (std::vector<std::string>{"A1", "B2", ""}));
  EXPECT_EQ(TagFindMatchingTag(wine, "b"), "B2");
  EXPECT_EQ(TagFindMatchingTag(wine, ""), "A1");
  EXPECT_EQ(TagFindMatchingTag(wine, "C"), "");
}

}  // namespace
