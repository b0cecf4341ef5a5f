#include "ui/rack_highlight_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <string>
#include <vector>

#include "core/commands/rack_colours.h"
#include "platform/ansi_text.h"
#include "ui/rack_grid_fixture.h"
#include "ui/when_shown.h"

namespace {

// The legend of the racks highlighted by an attribute of their wines, filled
// from a real drawing of the rack.
class RackHighlightTest : public RackGridTest {
 protected:
  // One bottle per wine in the rack "Main", in record order along row 1;
  // each wine gets its own value of the field.
  void DrawWines(int xID, const std::vector<std::string> &values, const std::string &mode) {
    std::vector<TCellar> wines;
    for (size_t i = 0; i < values.size(); ++i) {
      TCellar wine = Bottles("Winery " + std::to_string(i + 1), "Red",
                             {{"Main", std::to_string(i + 1), "1", ""}});
      CellarSetField(wine, xID, 0, values[i]);
      wines.push_back(wine);
    }
    OpenNewCellar(wines);
    SetRacks({"Main,\"oooooooooo\",N,N,1,Y,Y"});
    Ini().inisRackShowMaturity = mode;
    RackDisplayRack(TagWizard().LeftRack, "Main", false);
  }

  // What the legend shows: each visible row's value and swatch colour.
  struct TRow {
    std::string value;
    uint32_t colour;
    bool operator==(const TRow &) const = default;
    friend void PrintTo(const TRow &row, std::ostream *out) {
      *out << row.value << " " << std::hex << row.colour;
    }
  };
  static std::vector<TRow> Shown(const std::string &mode, bool years) {
    std::vector<TRow> rows;
    WhenShown<TRackHighlight>([&](TRackHighlight *d) {
      EXPECT_EQ(d->windowTitle(), "Highlit Colors");
      for (int k = 0; k < TRackHighlight::kRows; ++k)
        if (d->RackHighlight[k]->isVisibleTo(d))
          rows.push_back({QStringToAnsi(d->RackHighlight[k]->text()),
                          RackHighlightSwatchColor(d->RackColor[k])});
      EXPECT_TRUE(d->Label7->isVisibleTo(d));
      EXPECT_EQ(d->Label7->text(), "Other");
      rows.push_back({"Other", RackHighlightSwatchColor(d->RackColor[TRackHighlight::kRows])});
      QTest::mouseClick(d->Button1, Qt::LeftButton);
    });
    ShowRackHighlight("Highlit Colors", mode, years);
    return rows;
  }
};

// Three countries give three rows, named, in the order the drawing met them,
// and the "Other" row.
TEST_F(RackHighlightTest, CountriesInTheOrderMet) {
  Ini().inisCountryCode = TStringList{"AUS", "FRA", "ITA"};
  Ini().inisCountries = TStringList{"Australia", "France", "Italy"};
  DrawWines(xID2005Country, {"Italy", "Australia", "Italy", "France"}, "Country");
  EXPECT_EQ(Shown("Country", false),
            (std::vector<TRow>{
                {"Italy", 0x008000}, {"Australia", 0x00FF00}, {"France", 0x99CCFF}, {"Other", 0}}));
  EXPECT_EQ(Background(TagWizard().LeftRack, 3, 1), 0x008000U);
}

// Drink-by years in 2026 (the fixture's today): the years before it make one
// group, "Before 2026", and each year keeps the colour of its place in the
// order met.
TEST_F(RackHighlightTest, YearsSortedWithTheYearsGoneByFirst) {
  DrawWines(xID2005DrinkBy, {"01 Jun 2020", "01 Jun 2029", "01 Jun 2026"}, "DrinkBy");
  EXPECT_EQ(Shown("DrinkBy", true),
            (std::vector<TRow>{
                {"Before 2026", 0x008000}, {"2026", 0x00FF00}, {"2029", 0x99CCFF}, {"Other", 0}}));
}

// Only eight values get a colour: the ninth wine's bottle shows black, the
// colour of "Other". A blank mode shows no legend.
TEST_F(RackHighlightTest, NinthValueShowsAsOther) {
  DrawWines(
      xID2005Variety,
      {"Merlot", "Shiraz", "Pinot", "Gamay", "Syrah", "Malbec", "Riesling", "Muscat", "Tannat"},
      "Varietal");
  const std::vector<TRow> rows = Shown("Varietal", false);
  ASSERT_EQ(rows.size(), 9U);
  EXPECT_EQ(rows[7].value, "Muscat");
  EXPECT_EQ(Background(TagWizard().LeftRack, 9, 1), rows[8].colour);
  EXPECT_EQ(rows[8].colour, 0U);
  // The sky blue of the seventh value is not the unavailable colour's marker.
  EXPECT_EQ(State(TagWizard().LeftRack, 7, 1), TRackCellState::OtherWine);
  EXPECT_EQ(TagWizard().LeftRack.Cell(7, 1), 7);

  ShowRackHighlight("Highlit Colors", "", false);
  EXPECT_FALSE(RackHighlightForm()->isVisible());
}

}  // namespace
