#include "core/commands/rack_allocate.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/commands/cellar_world_fixture.h"
#include "core/commands/field_select.h"

namespace {

class RackAllocateTest : public CellarWorldTest {
 protected:
  struct Question {
    std::string caption, current;
    std::vector<std::string> items;
  };

  void SetUp() override {
    CellarWorldTest::SetUp();
    Ini().inisRackAllocationName = "Cellar";
    Ini().inisRackAllocation = "YTop";
  }

  // The two field-select questions answered with the rack and the direction.
  void AnswerWith(const std::string &rack, const std::string &direction) {
    FldSelectHooks().Answer = [this, rack, direction](TFldSelectMode, const std::string &current,
                                                      const std::vector<std::string> &items,
                                                      const std::string &caption) {
      asked.push_back({caption, current, items});
      return asked.size() == 1 ? rack : direction;
    };
  }

  // Smith with 3 bottles, Jones kept elsewhere ("User Field 1"), Brown with
  // one of two bottles placed, Green with 3: one more bottle than the 2 x 3
  // rack "Cellar" has cells, saved and opened again as a new run would.
  void OpenCellar(const std::string &name = "Test Cellar.clr") {
    cellar = name;
    TCellar jones = Wine("Jones", "Hill", "Merlot", 2);
    CellarSetField(jones, xIDUserField1, 0, "Garage shelf");
    TCellar brown = Wine("Brown", "Block 5", "Shiraz", 2);
    CellarSetField(brown, xIDRackName, 0, "Cellar");
    CellarSetField(brown, xIDRackColumn, 0, "1");
    CellarSetField(brown, xIDRackRow, 0, "1");
    OpenNewCellar({Wine("Smith", "Reserve", "Shiraz", 3), jones, brown,
                   Wine("Green", "Estate", "Grenache", 3)},
                  name);
    TCellar unused = BlankRecord();
    CellarSetField(unused, xIDRacks, 0, CsvJoin({CsvJoin({"Cellar", "oo,oo,oo"})}));
    ASSERT_TRUE(IOCellarSave(true));
  }

  // Every record's bottle places as "column/row", from the cellar file.
  std::vector<std::string> StoredPlaces() {
    ForgetOpenCellar();
    EXPECT_TRUE(IOCellarEnsureOpen(CellarPath(cellar)));
    std::vector<std::string> out;
    for (int n = 1; n <= IOCellarRecordCount(); ++n) {
      TCellar record;
      IOCellarReadRecord({}, record, n);
      std::string places;
      for (int b = 0; b < record.Data.nwStock; ++b)
        places += (b > 0 ? " " : "") + CellarGetField(record, xIDRackColumn, b) + "/" +
                  CellarGetField(record, xIDRackRow, b);
      out.push_back(places);
    }
    return out;
  }

  std::vector<Question> asked;
  std::string cellar;
};

// The rack and the direction are asked; every free bottle of every wine not
// kept elsewhere goes into the rack from the left, wine after wine, until the
// rack is full; the cellar is saved with the places.
TEST_F(RackAllocateTest, FillsTheRackWineAfterWineAndSaves) {
  OpenCellar();
  AnswerWith("Cellar", "Left");
  MainAllocateRackLocations();

  ASSERT_EQ(asked.size(), 2U);
  EXPECT_EQ(asked[0].caption, "Allocate all unallocated bottles to");
  EXPECT_EQ(asked[0].current, "Cellar");
  EXPECT_EQ(asked[0].items, (std::vector<std::string>{"Cellar"}));
  EXPECT_EQ(asked[1].caption, "Allocate bottles from the....");
  EXPECT_EQ(asked[1].current, "Top");
  EXPECT_EQ(asked[1].items, (std::vector<std::string>{"Bottom", "Top", "Left", "Right"}));
  EXPECT_TRUE(answerer->Asked().empty());
  EXPECT_FALSE(CellarStore().IsChanged);
  EXPECT_EQ(Ini().inisRack, "Cellar");

  EXPECT_EQ(StoredPlaces(), (std::vector<std::string>{"1/2 1/3 2/1", "/ /", "1/1 2/2", "2/3 / /"}));
}

// A cancelled direction, a read-only cellar and the sample cellar being made
// leave every bottle where it was.
TEST_F(RackAllocateTest, RefusalsAndCancelPlaceNothing) {
  const struct {
    const char *name;
    std::function<void()> arrange;
    size_t questions;
    std::string message;
  } cases[] = {
      {"no direction", [] {}, 2, ""},
      {"read-only", [] { CellarStore().FileReadOnly = true; }, 0,
       "Sorry, This Cellar is Read-Only."},
      {"sample", [] { Ini().inisCreateSampleCellar = "Y"; }, 0,
       "Please wait until the sample cellar has been created"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    OpenCellar(std::string(c.name) + ".clr");
    asked.clear();
    answerer.reset();
    answerer = std::make_unique<ScriptedAnswerer>();
    c.arrange();
    AnswerWith("Cellar", "");
    RackAllocateAllBottles();
    EXPECT_EQ(asked.size(), c.questions);
    if (c.message.empty()) {
      EXPECT_TRUE(answerer->Asked().empty());
    } else {
      EXPECT_EQ(answerer->Last().text.substr(0, c.message.size()), c.message);
    }
    CellarStore().FileReadOnly = false;
    Ini().inisCreateSampleCellar = "N";
    EXPECT_EQ(StoredPlaces(), (std::vector<std::string>{"/ / /", "/ /", "1/1 /", "/ / /"}));
    ForgetOpenCellar();
  }
}

TEST(RackAllocationDirection, WordOfTheSettingsSecondLetter) {
  const std::pair<const char *, const char *> cases[] = {{"YL", "Left"},  {"NBottom", "Bottom"},
                                                         {"YTop", "Top"}, {"YR", "Right"},
                                                         {"Y", ""},       {"YX", ""}};
  for (const auto &[setting, word] : cases) EXPECT_EQ(RackAllocationDirectionWord(setting), word);
}

}  // namespace
