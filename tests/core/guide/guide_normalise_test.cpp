/*
 * Checks how typed winery, label and variety names are brought into the guide's form by
 * RefNormaliseWineNames and its list-record counterpart. The fixture puts a few wineries,
 * varieties and one label into the global guide; names found there are treated differently from
 * unlisted ones, and country and wine type also change the result. The normaliser remembers its
 * last result and skips equal names, so RefNormaliseForget has to run before a test that expects
 * fresh work.
 */
#include <gtest/gtest.h>

#include "core/guide/guide_load.h"
#include "core/guide/guide_lookup.h"
#include "core/model/guide_interface.h"
#include "core/model/list_record.h"
#include "core/text/ini_globals.h"
#include "support/test_support.h"

namespace {

struct Names {
  std::string winery;
  std::string label;
  std::string variety;
  // Compares the three names with letter case, so a case difference fails a test.
  bool operator==(const Names &) const = default;
};

// GoogleTest finds this function through the namespace of Names and uses it to print failed
// comparisons readably.
void PrintTo(const Names &n, std::ostream *os) {
  *os << "{" << n.winery << " | " << n.label << " | " << n.variety << "}";
}

class NormaliseTest : public TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    ResetGuide();
    RefResetLoaders();
    TGuideState &g = Guide();
    g.sCountry = "AUS";
    Ini().inisCountry = "AUS";
    Ini().inisCountries = {"Argentina", "Australia"};
    // Parallel to inisCountries: AUS stands for Australia, the country word removed from labels
    // below.
    Ini().inisCountryCode = {"ARG", "AUS"};
    g.wineryNames = {"", "Penfolds", "Yalumba Estate"};
    g.varietals = {"", "Shiraz", "Grenache", "Viognier", "Riesling"};
    g.labels = {"", "Grange"};
  }
  void TearDown() override {
    ResetGuide();
    RefResetLoaders();
    TempHomeTest::TearDown();
  }

  static Names normalised(const Names &in, const std::string &country = "AUS", uint8_t type = 1,
                          bool search = false) {
    // Without this, a case whose names equal the last result would come back unchanged.
    RefNormaliseForget();
    TCellar record = BlankRecord();
    record.Wine.Names.sWinery = in.winery;
    record.Wine.Names.sLabel = in.label;
    record.Wine.Names.sVariety = in.variety;
    record.Data.sCountryCode = country;
    record.Wine.bWineType = type;
    RefNormaliseWineNames(record, search);
    return {record.Wine.Names.sWinery, record.Wine.Names.sLabel, record.Wine.Names.sVariety};
  }
};

}  // namespace

TEST_F(NormaliseTest, UnlistedWineriesAreCleanedAndListedOnesKept) {
  struct Case {
    Names in;
    Names out;
  };
  // Penfolds is in the guide and Smallwinery is not. So "Australia Smallwinery Shiraz Reserve"
  // shrinks to "Reserve", while the same kind of label under Penfolds stays whole. "South
  // Australia" shows that a country name inside a region is not cut out.
  const Case cases[] = {
      // Written the other way round, with a comma.
      {{"Mondavi, Robert", "Napa Reserve", "Cabernet Sauvignon"},
       {"Robert Mondavi", "Napa Reserve", "Cabernet Sauvignon"}},
      // A company suffix after the comma keeps the order.
      {{"Acme, Inc", "Cuvee", "Shiraz"}, {"Acme, Inc", "Cuvee", "Shiraz"}},
      // Country, winery and variety words leave the label.
      {{"smallwinery", "Australia Smallwinery Shiraz Reserve", "Shiraz"},
       {"Smallwinery", "Reserve", "Shiraz"}},
      // A listed winery keeps its label as typed.
      {{"penfolds", "Australia Penfolds Shiraz Grange", "Shiraz"},
       {"Penfolds", "Australia Penfolds Shiraz Grange", "Shiraz"}},
      // A regional label keeps the country name.
      {{"Smallwinery", "South Australia", "Shiraz"}, {"Smallwinery", "South Australia", "Shiraz"}},
      {{"Penfolds", "wine", "Shiraz"}, {"Penfolds", "", "Shiraz"}},
      // Company words go from the winery.
      {{"Tiny Pty Ltd", "Bin 8", "Shiraz"}, {"Tiny", "Bin 8", "Shiraz"}},
  };
  for (const Case &c : cases) EXPECT_EQ(normalised(c.in), c.out) << c.in.winery;

  // An Italian wine's "Ch " ends as "Chianti ".
  EXPECT_EQ(normalised({"ch bello", "Riserva", "Sangiovese"}, "IT").winery, "Chianti Bello");
}

TEST_F(NormaliseTest, VarietiesBecomeTheGuidesForms) {
  struct Case {
    const char *variety;
    uint8_t type;
    const char *expected;
  };
  // A slash becomes a comma, a year is dropped, and short or misspelt names are replaced. Wine
  // type 2 turns the Chardonnay blend into "White Blend".
  const Case cases[] = {
      {"shiraz/viognier", 1, "Shiraz, Viognier"},
      {"Grenache Blend", 1, "Grenache"},
      {"Chardonnay blend", 2, "White Blend"},
      {"Merlot 2019", 1, "Merlot"},
      {"Cab Sav, Merlot", 1, "Cabernet Sauvignon, Merlot"},
      {"Reisling", 2, "Riesling"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(normalised({"Penfolds", "Grange", c.variety}, "AUS", c.type).variety, c.expected)
        << c.variety;

  // Guide and record both change to FR, and the same blend now becomes "Blanc".
  Guide().sCountry = "FR";
  EXPECT_EQ(normalised({"Penfolds", "Grange", "Chardonnay blend"}, "FR", 2).variety, "Blanc");
}

TEST_F(NormaliseTest, TheLastResultIsLeftUntouched) {
  TCellar record = BlankRecord();
  record.Wine.Names = {"Mondavi, Robert", "Reserve", "Merlot", ""};
  RefNormaliseForget();
  RefNormaliseWineNames(record, false);
  ASSERT_EQ(record.Wine.Names.sWinery, "Robert Mondavi");
  // The same names in another letter case are not worked on again.
  record.Wine.Names.sWinery = "ROBERT MONDAVI";
  record.Wine.Names.sVariety = "merlot";
  RefNormaliseWineNames(record, false);
  EXPECT_EQ(record.Wine.Names.sWinery, "ROBERT MONDAVI");
  EXPECT_EQ(record.Wine.Names.sVariety, "merlot");
}

TEST_F(NormaliseTest, SearchFindsTheGuidesWinery) {
  // The search flag is what allows the typed name to be completed to the guide's winery.
  EXPECT_EQ(normalised({"Yalumba", "", "Riesling"}, "AUS", 2, true).winery, "Yalumba Estate");
  // A label typed as the winery swaps into place when one guide winery has it.
  TGuideWine grange;
  // Winery 1 is Penfolds and label 1 is Grange. The wine links the two, and iWines must be raised
  // so that the search reaches it.
  grange.SetWineryNumber(1);
  grange.SetLabelNumber(1);
  Guide().amWine.push_back(grange);
  Ini().iWines = 1;
  const Names swapped = normalised({"Grange", "", "Shiraz"}, "AUS", 1, true);
  EXPECT_EQ(swapped.winery, "Penfolds");
  EXPECT_EQ(swapped.label, "Grange");
}

TEST_F(NormaliseTest, WineTypeFromTheLabel) {
  TCellar record = BlankRecord();
  // The wine type is not set here; the 4 expected below follows from "Sparkling" in the label.
  record.Wine.Names = {"Smallwinery", "Sparkling Cuvee", "Pinot Noir", ""};
  RefNormaliseForget();
  RefNormaliseWineNames(record, false);
  EXPECT_EQ(record.Wine.bWineType, 4);
  EXPECT_TRUE(RefLabelHasBrandWord("Black Rabbit"));
  // "Rabbit" without the word before it is not enough.
  EXPECT_FALSE(RefLabelHasBrandWord("Rabbit"));
}

TEST_F(NormaliseTest, ListRecordNamesAreNormalisedInPlace) {
  TListRecord record;
  record.sWinery("Mondavi, Robert");
  record.sLabel("Reserve");
  record.sVariety("merlot");
  RefNormaliseForget();
  // The names are read from the list record and written back to it, with the same rules as for a
  // TCellar.
  RefNormaliseListRecordNames(record, false);
  EXPECT_EQ(record.sWinery(), "Robert Mondavi");
  EXPECT_EQ(record.sVariety(), "Merlot");
}
