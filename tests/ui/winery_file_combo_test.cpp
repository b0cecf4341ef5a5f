// The drop-down rebuild of the open cellar filling real combo boxes.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <map>
#include <memory>
#include <vector>

#include "core/storage/cellar_test_fixture.h"
#include "core/storage/winery_file.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "ui/control_routines.h"

namespace {

// Gives the rebuild two real combo boxes, while the text fields are only entries in a map, so a
// test can set a field's text before the call and read it back afterwards.
class ComboListsTest : public CellarTest {
 protected:
  void SetUp() override {
    CellarTest::SetUp();
    ResetWineryState();
    // Hooks are global, so they go back to their defaults before this fixture adds its own.
    DropDownHooks() = TDropDownHooks{};
    WineryGuideHooks() = TWineryGuideHooks{};
    Ini().WINERY_DIR = Ini().sIniCellarFolder + "Wineries/";
    Ini().sIniBackupDirectory = Ini().BACKUP_DIR;
    QDir().mkpath(QString::fromStdString(Ini().WINERY_DIR));
    country = std::make_unique<QComboBox>();
    tag = std::make_unique<QComboBox>();
    // Controls are looked up by name on request; a name other than these two yields nullptr.
    DropDownInstallControls([this](std::string_view name) -> QObject * {
      if (name == "sFieldCellarCountry") return country.get();
      if (name == "sCellarTag") return tag.get();
      return nullptr;
    });
    TDropDownHooks &hooks = DropDownHooks();
    // Reading a name that was never set adds it to the map with an empty text.
    hooks.fieldText = [this](std::string_view name) { return fields[std::string(name)]; };
    hooks.setFieldText = [this](std::string_view name, const std::string &text) {
      fields[std::string(name)] = text;
    };
    // Counts its runs, so a test can tell whether a rebuild took place at all.
    hooks.fillFieldDropDowns = [this] {
      ++filled;
      // Refilling a drop-down clears what its field showed.
      for (auto &field : fields) field.second.clear();
    };
    // The tag list gets its values only here, so A1 and A2 in the tag box show that this hook ran
    // before the box was filled.
    hooks.fillTagDropDown = [] { Ini().inisCellarTagList = TStringList{"A1", "A2"}; };
    Ini().inisCountries = TStringList{"Australia", "France"};
  }
  void TearDown() override {
    // The hooks capture this fixture, so they must be gone before it is destroyed.
    DropDownHooks() = TDropDownHooks{};
    country.reset();
    tag.reset();
    ResetWineryState();
    CellarTest::TearDown();
  }

  std::unique_ptr<QComboBox> country;
  std::unique_ptr<QComboBox> tag;
  std::map<std::string, std::string> fields;
  int filled = 0;

  static std::vector<std::string> Items(const QComboBox &box) {
    std::vector<std::string> items;
    for (int i = 0; i < box.count(); ++i) items.push_back(box.itemText(i).toStdString());
    return items;
  }
};

TEST_F(ComboListsTest, RebuildFillsTheDropDownsAndKeepsTheShownTexts) {
  OpenNewCellar({});
  fields["sFieldCellarWinery"] = "Penfolds";
  fields["sFieldCellarRegion"] = "Barossa";
  CellarUpdateComboLists();
  EXPECT_EQ(filled, 1);
  // The two configured countries give three items, because a blank entry comes first.
  EXPECT_EQ(Items(*country), (std::vector<std::string>{"", "Australia", "France"}));
  EXPECT_EQ(Items(*tag), (std::vector<std::string>{"", "A1", "A2"}));
  // The fill hook has wiped both fields by now, so these texts survive only if the rebuild saved
  // them beforehand and wrote them back.
  EXPECT_EQ(fields["sFieldCellarWinery"], "Penfolds");
  EXPECT_EQ(fields["sFieldCellarRegion"], "Barossa");
  EXPECT_EQ(Hub().MainBusyScreen, 0);
  EXPECT_EQ(Hub().MainStatusText, "");
}

TEST_F(ComboListsTest, RebuildWaitsForAnOpenCellarAndAFreeScreen) {
  CellarUpdateComboLists();
  EXPECT_EQ(filled, 0) << "no cellar open";
  OpenNewCellar({});
  // The named guard lives until the test ends, so the call below runs while it is held.
  MainBlockScope busy(Hub().MainBusyScreen);
  CellarUpdateComboLists();
  EXPECT_EQ(filled, 0) << "a screen update is running";
  EXPECT_EQ(country->count(), 0);
}

}  // namespace
