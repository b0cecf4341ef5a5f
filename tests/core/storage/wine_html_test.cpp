#include "core/storage/wine_html.h"

#include <gtest/gtest.h>

#include "core/storage/cellar_test_fixture.h"
#include "core/storage/winery_file.h"
#include "core/text/ini_globals.h"

namespace {

class WineHtmlTest : public CellarTest {
 protected:
  // A wine of the open cellar with a vintage, a region and a web link.
  TCellar Shown(const std::string &link = "www.acme.example") {
    TCellar wine = Wine("Acme & Sons", "Reserve", "Shiraz", 3);
    CellarSetField(wine, xIDVintage, 0, "2018");
    CellarSetField(wine, xID2005Region, 0, "Barossa Valley");
    wine.Data.sWebAddress = CsvJoin(TStringList{link, "2026"});
    OpenNewCellar({wine});
    IOCellarReadRecord({}, wine, 1);
    return wine;
  }
};

TEST_F(WineHtmlTest, BlankTemplateSettingsGetTheSampleFiles) {
  TIniGlobals &ini = Ini();
  ini.TEMPLATE_DIR = "/data/Templates/";
  ini.inisHtmlWinelistHeader = "/mine/Header.txt";
  HtmlSetDefaultTemplateNames();
  EXPECT_EQ(ini.inisHtmlWineTemplate, "/data/Templates/Sample Wine Template.html");
  EXPECT_EQ(ini.inisHtmlWinelistHeader, "/mine/Header.txt");
  EXPECT_EQ(ini.inisHtmlWinelistBody, "/data/Templates/Sample Winelist Body.txt");
  EXPECT_EQ(ini.inisHtmlWinelistFooter, "/data/Templates/Sample Winelist Footer.txt");
}

TEST_F(WineHtmlTest, TokensBecomeTheWinesValuesAndCaptions) {
  TCellar wine = Shown();
  wine.Data.sUserNotes1 = "Note with [-Vintage-] in it";
  const std::string brief = HtmlFieldValue({}, wine, xIDBriefRegion);
  ASSERT_FALSE(brief.empty());
  const struct {
    const char *page;
    std::string expected;
  } cases[] = {
      {"<h1>[-vINTAGE-] [-Winery-]</h1>", "<h1>2018 Acme &amp; Sons</h1>"},
      {"[-Label Text-]: [-Label-]", "Label: Reserve"},
      {"[-Region-]|[-2005Region-]", brief + "|" + brief},
      // An unknown name stays, the tokens after it are still expanded.
      {"[-Bogus-] [-Variety-] [-Bogus-]", "[-Bogus-] Shiraz [-Bogus-]"},
      // A "[-" without its "-]" ends the expansion there.
      {"[-Variety-] [-Label-] [-Winery [-Vintage", "Shiraz Reserve [-Winery [-Vintage"},
      // A value holding a token is not expanded again.
      {"[-User Notes 1-]|[-Vintage-]", "Note with [-Vintage-] in it|2018"},
  };
  for (const auto &c : cases) EXPECT_EQ(HtmlExpandTemplate({}, wine, c.page), c.expected) << c.page;
}

TEST_F(WineHtmlTest, LineBreaksBecomeBreaksOfTheEscapedLines) {
  TCellar wine = Shown();
  IOCellarWriteWineryDetails(wine, "Family owned\r\nSince <1900>\r\nOpen daily", false);
  wine.Data.sWinemakerNotes = "Dark fruit/nLong finish";
  EXPECT_EQ(HtmlExpandTemplate({}, wine, "[-Winery Details-]|[-Winemaker Notes-]"),
            "Family owned<br>Since &lt;1900&gt;<br>Open daily|Dark fruit<br>Long finish");
}

// The "http:" token is an address a page links to: only http, https and
// mailto, a bare address as http.
TEST_F(WineHtmlTest, WebAddressLinksOnlyToWebAndMail) {
  const struct {
    const char *link;
    const char *expected;
  } cases[] = {
      {"https://acme.example/wines", "https://acme.example/wines"},
      {"HTTP://acme.example", "HTTP://acme.example"},
      {"mailto:cellar@acme.example", "mailto:cellar@acme.example"},
      {"www.acme.example/a\"b", "http://www.acme.example/a&quot;b"},
      {"javascript:alert(1)", ""},
      {"file:///etc/passwd", ""},
      // "/n" is a line break of notes, never of an address: a path keeps it.
      {"http://acme.example/news/napa", "http://acme.example/news/napa"},
      {"http://acme.example/~ann/", "http://acme.example/~ann/"},
  };
  for (const auto &c : cases) {
    ForgetOpenCellar();
    const TCellar wine = Shown(c.link);
    EXPECT_EQ(HtmlExpandTemplate({}, wine, "<a href=\"[-http:-]\">"),
              std::string("<a href=\"") + c.expected + "\">")
        << c.link;
  }
}

}  // namespace
