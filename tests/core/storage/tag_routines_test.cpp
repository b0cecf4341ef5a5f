#include "core/storage/tag_routines.h"

#include <gtest/gtest.h>

#include "core/storage/cellar_test_fixture.h"

namespace {

class TagRoutinesTest : public CellarTest {
 protected:
  void SetUp() override {
    CellarTest::SetUp();
    // Messages reach the answerer at once, as with the main window up.
    StartupDone();
  }
  static TCellar Tagged(const std::string &label, int stock, const std::vector<std::string> &tags,
                        const std::vector<std::string> &racks = {}) {
    TCellar wine = Wine("Acme", label, "Shiraz", stock);
    for (size_t i = 0; i < tags.size(); ++i)
      CellarSetField(wine, xID2005TagN, static_cast<int>(i), tags[i]);
    for (size_t i = 0; i < racks.size(); ++i)
      CellarSetField(wine, xIDRackName, static_cast<int>(i), racks[i]);
    return wine;
  }
};

TEST_F(TagRoutinesTest, BottleOfTag) {
  struct Case {
    std::vector<std::string> tags;
    int stock;
    std::string tag;
    int bottle;
  } cases[] = {
      {{"A1", "A2"}, 2, "A2", 1},
      {{"A1", "A2"}, 2, " a1 ", 0},
      {{"0042", "43"}, 2, "42", 0},
      {{"42", "43"}, 2, "0042", 0},
      {{"0", "1"}, 2, "000", 0},
      // A tag twice in one wine: the last bottle that carries it.
      {{"B7", "B7", "C1"}, 3, "B7", 1},
      // Not found is not bottle 0.
      {{"A1", "A2"}, 2, "A3", -1},
      {{"A1", ""}, 2, "", -1},
      {{"A1", "A2", "A9"}, 2, "A9", -1},  // beyond the stock
  };
  for (const Case &c : cases)
    EXPECT_EQ(CellarFindBottleOfTag(Tagged("T", c.stock, c.tags), c.tag), c.bottle) << c.tag;
  EXPECT_TRUE(TagSameTag("007", "7"));
  EXPECT_FALSE(TagSameTag("A7", "A07"));
}

TEST_F(TagRoutinesTest, CountsTaggedAndPlacedBottlesInStock) {
  TCellar wine = Tagged("T", 4, {"A1", "", "A3", "A4", "A5"}, {"", "Rack 1", "", "", "Rack 2"});
  // A column or a row alone is a location too (the unnamed rack's).
  CellarSetField(wine, xIDRackColumn, 2, "3");
  CellarSetField(wine, xIDRackRow, 3, "2");
  EXPECT_EQ(TagCountTaggedBottles(wine), 3);
  EXPECT_EQ(RackCountLocatedBottles(wine), 3);
}

TEST_F(TagRoutinesTest, InUseMessageAdvisesByCode) {
  EXPECT_EQ(TagInUseMessage('Y'),
            "\" is already used in this cellar as a tag\r\n\r\n"
            "Change \"Next Tag\" on the Add Wine preference page");
  EXPECT_EQ(TagInUseMessage('N'),
            "\" is already used in this cellar as a tag\r\n\r\nPlease enter another tag");
  EXPECT_EQ(TagInUseMessage('X'), "");
}

TEST_F(TagRoutinesTest, ReplaceTagRefusesATagUsedElsewhere) {
  OpenNewCellar({Tagged("One", 2, {"K1", "K2"}), Tagged("Two", 2, {"M1", ""})});
  TCellar two;
  IOCellarReadRecord({}, two, 2);
  struct Case {
    std::string from, to;
    bool ok;
    std::vector<std::string> after;
  } cases[] = {
      {"M1", "M5", true, {"M5", ""}},
      {"M1", "k2", false, {"M1", ""}},   // another wine's tag, in another case
      {"M1", "M1", true, {"M1", ""}},    // spelt alike: nothing to do
      {"M1", "m1", true, {"m1", ""}},    // the same tag spelt anew is stored so
      {"M1", "0M1", true, {"0M1", ""}},  // also with leading zeros
      {"X9", "M5", true, {"M1", ""}},    // no bottle carries it
      {"M1", "", true, {"", ""}},        // the tag taken off
  };
  for (const Case &c : cases) {
    TCellar record = two;
    answerer.reset();
    answerer = std::make_unique<ScriptedAnswerer>();
    EXPECT_EQ(TagReplaceTag(record, c.from, c.to, TagInUseMessage('N')), c.ok) << c.to;
    EXPECT_EQ((std::vector<std::string>{CellarBottleTag(record, 0), CellarBottleTag(record, 1)}),
              c.after)
        << c.to;
    if (!c.ok)
      EXPECT_EQ(
          answerer->Last().text,
          "Tag \"k2\" is already used in this cellar as a tag\r\n\r\nPlease enter another tag");
  }
}

}  // namespace
