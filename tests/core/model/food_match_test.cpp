/*
 * Checks how a TFood pairs foods and cooking styles with wine varietals, in both directions. One
 * direction goes from a food and style to the varietals that suit it best or as an alternate; the
 * other goes from varietals back to foods and to printable notes. Between them lies a table of
 * food groups, numbered 0 to 4, whose varietals are held as short codes such as "-Mt". The tests
 * compare exact texts, so order, separators and line ends are part of what they fix.
 */
#include "core/model/food_match.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace {

const std::string kBeefStyles =
    "Any,Bar-B-Que,Garlic,Herbs,Horseradish,Mushroom,Mustard,Onion,Pepper,Roast or "
    "Grilled,Tomato,Wine Sauce";

// Each line is a style followed by the foods it goes with, sorted, with "or" before the last one.
// The foods at Tomato are stored as "Chicken,Turkey,Pork,Pizza" and come out here as
// "Chicken,Pizza,Pork or Turkey". Every line ends in CR LF, the last one too.
const std::string kMerlotNotes =
    "Basil or Pesto Pasta or Vegetarian\r\n"
    "Garlic Pasta or Vegetarian\r\n"
    "Herb Beef,Lamb or Veal\r\n"
    "Parmesan Pasta or Vegetarian\r\n"
    "Tomato Chicken,Pizza,Pork or Turkey\r\n";

const std::string kRieslingAlternateNotes =
    "Hot and Spicy Chicken,Pizza,Pork or Turkey\r\n"
    "Pepper Chicken,Pork or Turkey\r\n"
    "Stir Fry or Ginger Pasta or Vegetarian\r\n";

}  // namespace

// One specific style gives its varietals joined by semicolons, in the order of the codes rather
// than sorted.
TEST(FoodMatch, VarietalsForAFoodAndStyle) {
  const TFood food;
  const struct {
    const char *food;
    const char *style;
    // Chooses the method under test: true asks for the alternate varietals, false for the best
    // ones.
    bool alternate;
    const char *varietals;
  } cases[] = {
      {"Beef", "Bar-B-Que", false, "White Zinfandel;Rose;Merlot;Cabernet Sauvignon;Aglianico"},
      {"beef", "BAR-B-QUE", false, "White Zinfandel;Rose;Merlot;Cabernet Sauvignon;Aglianico"},
      // "-SzZL" in the food table, "-SzZl" in the code table: codes match ignoring case.
      {"Lamb", "Bar-B-Que", true, "Shiraz;Syrah;Hermitage;Merlot;Zinfandel"},
      // A longer code is expanded whole, never broken up by a shorter one.
      {"Veal", "Mushroom", false, "Shiraz;Syrah;Hermitage;Nebbiolo"},
      {"Chicken", "Herbs", true,
       "Pinot Noir;Merlot;White Zinfandel;Rose;Grenache;Sparkling;Sparkling White;Champagne;"
       "Brut;Blanc de Blanc;Blanc de Noir"},
      {"Seafood", "Lemon", true, "Pinot Gris;Pinot Grigio;Pinot Blanc;Chardonnay"},
      {"Fish", "Pepper", true, "Chardonnay;Pinot Noir"},
      {"Pasta", "Tomato or Oragano", false, "Sangiovese"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.food) + " / " + c.style);
    EXPECT_EQ(c.alternate ? food.MatchAlternateVarietalCSV(c.food, c.style)
                          : food.MatchBestVarietalCSV(c.food, c.style),
              c.varietals);
  }
}

TEST(FoodMatch, AnyOrUnknownStyleGivesEveryVarietalOfTheGroup) {
  const TFood food;
  // The styles are joined by commas and so are the varietals within each style, so a varietal that
  // suits several styles is repeated; Merlot stands here twice. The leading comma comes from the
  // first style, "Any", which has no varietals of its own. "Curry" is no beef style and gives the
  // same text as "Any".
  const std::string everyBeefBest =
      ",White Zinfandel,Rose,Merlot,Cabernet Sauvignon,Aglianico,Zinfandel,Abouriou,Agiorgitiko,"
      "Merlot,Cabernet Sauvignon,Shiraz,Syrah,Hermitage,Nebbiolo,Cabernet Sauvignon,Cabernet "
      "Sauvignon,Zinfandel,Cabernet Sauvignon,Bordeaux,Meritage,Red Blend,Zinfandel,Cabernet "
      "Sauvignon";
  EXPECT_EQ(food.MatchBestVarietalCSV("Beef", "Any"), everyBeefBest);
  EXPECT_EQ(food.MatchBestVarietalCSV("Beef", "Curry"), everyBeefBest);
  // An unknown food is taken as Beef, Lamb, Veal.
  EXPECT_EQ(food.MatchBestVarietalCSV("Sushi", "Any"), everyBeefBest);
}

TEST(FoodMatch, FoodsStylesAndGroups) {
  const TFood food;
  // With false the foods come group by group: Beef, Lamb, Veal are group 0, Pasta and Vegetarian
  // 1, Fish and Seafood 2, Chicken, Turkey and Pork 3, Pizza 4. With true they are sorted.
  EXPECT_EQ(food.MatchFoodCSV(false),
            "Beef,Lamb,Veal,Pasta,Vegetarian,Fish,Seafood,Chicken,Turkey,Pork,Pizza");
  EXPECT_EQ(food.MatchFoodCSV(true),
            "Beef,Chicken,Fish,Lamb,Pasta,Pizza,Pork,Seafood,Turkey,Veal,Vegetarian");
  EXPECT_EQ(food.MatchFoodStyleCSV("Unknown"), kBeefStyles);
  EXPECT_EQ(food.MatchFoodStyleCSV("PIZZA"),
            "Any,Bar-B-Que,Garlic,Herbs,Hot and Spicy,Onion,Tomato");

  // An unknown or empty name gives group 0, the same as Beef, so the number alone can't tell a
  // caller that the food was found.
  const std::pair<const char *, int> groups[] = {{"Beef", 0},    {"veal", 0}, {"Vegetarian", 1},
                                                 {"Seafood", 2}, {"Pork", 3}, {"Pizza", 4},
                                                 {"Sushi", 0},   {"", 0}};
  for (const auto &[name, group] : groups) EXPECT_EQ(food.MatchFoodGroup(name), group) << name;
}

TEST(FoodMatch, ColumnsAsStoredAndExpanded) {
  const TFood food;
  // Column 3 holds the alternate codes, one entry per style and unexpanded. The ninth entry,
  // "-PGCy", is the one for Lemon, which expands to Pinot Gris, Pinot Grigio, Pinot Blanc and
  // Chardonnay.
  EXPECT_EQ(food.MatchAbreviatedStringCSV(2, 3), ",-PG,-SB,-PG,-PNMt,-PG,-PG,-SB,-PGCy,-CyPN");
  // The column number iFood() also serves as the group number here, and the answer is the foods of
  // group 0.
  EXPECT_EQ(food.MatchAbreviatedStringCSV(food.iFood(), food.iFood()), "Beef,Lamb,Veal");
  EXPECT_EQ(food.MatchStringCSV(0, food.iStyle()), kBeefStyles);
  // Column 2 holds the best varietals, and entries line up with the styles of the group. Pizza has
  // seven styles, so there are seven entries, the empty one for "Any" first and Merlot for Tomato
  // last. Commas part the styles and semicolons the varietals of one style.
  EXPECT_EQ(food.MatchStringCSV(4, 2),
            ",White Zinfandel;Rose;Merlot;Cabernet Sauvignon;Aglianico,Chardonnay,Chardonnay,"
            "White Zinfandel;Rose;Aglianico,Chardonnay,Merlot");
  // Groups run from 0 to 4 and columns from 0 to 3; one past either end gives an empty text.
  EXPECT_EQ(food.MatchAbreviatedStringCSV(5, 0), "");
  EXPECT_EQ(food.MatchStringCSV(0, 4), "");
}

// The answer is the whole code whose expansion contains the name, so it may cover other varietals
// too: Nebbiolo gives "-SzNo", which also stands for Shiraz, Syrah and Hermitage. A name without a
// code comes back as itself, capitalised.
TEST(FoodMatch, VarietalCodes) {
  const TFood food;
  const std::pair<const char *, const char *> cases[] = {
      {"Merlot", "-Mt"},
      {"Grenache", "-SzMtGe"},
      {"Rose", "-WZ"},
      {"cabernet sauvignon", "-CS"},
      {"CHARDONNAY", "-Cy"},
      {"Nebbiolo", "-SzNo"},
      {"White Riesling", "-Rg"},
      {"Red Blend", "-CSBM"},
      {"Sparkling", "-PNMtGeSW"},
      {"tempranillo", "Tempranillo"},
  };
  for (const auto &[name, code] : cases) EXPECT_EQ(food.MatchVarietalAbbr(name), code) << name;
}

TEST(FoodMatch, FoodsForVarietals) {
  const TFood food;
  // Foods of several varietals are merged, sorted and listed once. "Ros\xE9" is written with its
  // accented letter as a single byte, and still finds foods.
  const std::pair<const char *, const char *> cases[] = {
      {"Merlot", "Beef,Chicken,Lamb,Pasta,Pizza,Pork,Turkey,Veal,Vegetarian"},
      {"Chardonnay", "Chicken,Fish,Pasta,Pizza,Pork,Seafood,Turkey,Vegetarian"},
      {"Ros\xE9", "Chicken,Fish,Pizza,Pork,Seafood,Turkey"},
      // An empty varietal between two others suggests nothing of its own.
      {"Merlot,,Shiraz", "Beef,Chicken,Lamb,Pasta,Pizza,Pork,Turkey,Veal,Vegetarian"},
      {"Tempranillo", ""},
      {"", ""},
  };
  for (const auto &[varietals, foods] : cases) {
    EXPECT_EQ(food.VarietalToFoodGroupCSV(varietals), foods) << varietals;
  }
  // With false the pair gives nothing, although both varietals suit Chicken. With true it gives
  // the union: the nine foods of Merlot plus Fish and Seafood from Chardonnay.
  EXPECT_EQ(food.MatchBestFoodCSV("Merlot,Chardonnay", false), "");
  EXPECT_EQ(food.MatchBestFoodCSV("Merlot,Chardonnay", true),
            "Beef,Chicken,Fish,Lamb,Pasta,Pizza,Pork,Seafood,Turkey,Veal,Vegetarian");
  EXPECT_EQ(food.MatchBestFoodCSV("Merlot", false),
            "Beef,Chicken,Lamb,Pasta,Pizza,Pork,Turkey,Veal,Vegetarian");
}

TEST(FoodMatch, NotesLines) {
  const TFood food;
  EXPECT_EQ(food.NotesText("Merlot", false), kMerlotNotes);
  EXPECT_EQ(food.NotesText("Riesling", false), "");
  // An empty varietal pairs with no style.
  EXPECT_EQ(food.NotesText("Merlot,,Riesling", false), kMerlotNotes);
  EXPECT_EQ(food.NotesText("Riesling", true), kRieslingAlternateNotes);
  // Style codes are searched as plain text, so "SB" is also found inside "-CSBM".
  EXPECT_EQ(food.NotesText("Sauvignon Blanc", false),
            "Butter Fish or Seafood\r\n"
            "Grilled Light Fish or Seafood\r\n"
            "Herb Fish or Seafood\r\n"
            "Italian Dressing Pasta or Vegetarian\r\n"
            "Lemon Chicken,Fish,Pork,Seafood or Turkey\r\n"
            "Mustard Chicken,Pork or Turkey\r\n"
            "Roast or Grilled Beef,Lamb or Veal\r\n");
  // Each notes line becomes one CSV item without its line end. Only items that contain a comma are
  // quoted, so the last one stays bare.
  EXPECT_EQ(food.NotesCsv("Riesling", true),
            "\"Hot and Spicy Chicken,Pizza,Pork or Turkey\",\"Pepper Chicken,Pork or Turkey\","
            "Stir Fry or Ginger Pasta or Vegetarian");
}

// The foods half of such a line already starts with "Fish"; keeping the word in the style would
// give "Grilled Dark Fish Fish or Seafood".
TEST(FoodMatch, FishStylesDropTheWordFish) {
  const TFood food;
  EXPECT_EQ(food.NotesText("Pinot Noir", true),
            "Garlic Pasta or Vegetarian\r\n"
            "Grilled Dark Fish or Seafood\r\n"
            "Herb Chicken,Pizza,Pork or Turkey\r\n"
            "Pepper Fish or Seafood\r\n");
}

TEST(FoodMatch, AlternatesLeaveOutWhatIsAlreadySuggestedAsBest) {
  const TFood food;
  // Merlot alone is an alternate for garlic chicken and pizza...
  EXPECT_NE(food.NotesText("Merlot", true).find("Garlic Chicken,Pizza,Pork or Turkey\r\n"),
            std::string::npos);
  // ...which Chardonnay already suits best, so with both it is not offered again.
  const std::string both = food.NotesText("Merlot,Chardonnay", true);
  EXPECT_EQ(both.find("Garlic"), std::string::npos) << both;

  TStringList styles;
  TStringList foods;
  // Fills two parallel lists: foods[i] holds the foods for styles[i], in stored order and without
  // the "or" of the notes.
  food.StyleAndFoodList(styles, foods, false, "Merlot");
  ASSERT_EQ(styles.Count(), foods.Count());
  const int tomato = styles.IndexOf("Tomato");
  // IndexOf gives a negative number when the style is missing, so the test must stop here before
  // that number is used as an index.
  ASSERT_GE(tomato, 0);
  EXPECT_EQ(foods[tomato], "Chicken,Turkey,Pork,Pizza");
}

TEST(FoodMatch, NotesWithHeadings) {
  const TFood food;
  EXPECT_EQ(food.NotesWithHeading("Merlot", 1), "Suggested Food:\r\n" + kMerlotNotes +
                                                    "\r\nAlternative Food:\r\n" +
                                                    food.NotesText("Merlot", true));
  // Riesling has no best pairing, so its alternates move up under the first heading and no second
  // section follows.
  EXPECT_EQ(food.NotesWithHeading("Riesling", 2),
            "Suggested Food:\r\n" + kRieslingAlternateNotes + "\r\n");
}

// The type bits matter once the varietal is unknown. A single bit of 1, 2 or 4 gives notes, under
// a heading that ends in a space instead of a colon, while 8 and the combination 3 give an empty
// text.
TEST(FoodMatch, UnknownVarietalsFallBackOnTheWineTypeBlend) {
  const TFood food;
  const struct {
    int typeBits;
    std::string notes;
  } cases[] = {
      {1, "Suggested Food \r\nRoast or Grilled Beef,Lamb or Veal\r\n\r\n"},
      {2,
       "Suggested Food \r\nButter Fish or Seafood\r\nGrilled Light Fish or Seafood\r\nLemon "
       "Fish or Seafood\r\n\r\n"},
      // Sparkling has no best pairing: its alternate notes stand in.
      {4, "Suggested Food \r\nHerb Chicken,Pork or Turkey\r\n\r\n"},
      {8, ""},
      {3, ""},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(food.NotesWithHeading("Tempranillo", c.typeBits), c.notes) << c.typeBits;
  }
  // Only the heading is compared: "Suggested Food " is 15 characters and CR LF makes 17. The notes
  // after it are left open.
  EXPECT_EQ(food.NotesWithHeading("Tempranillo", 16).substr(0, 17), "Suggested Food \r\n");
}
