/*
 * Runs the commands behind the main menu and checks what they leave behind: pages written to the
 * temporary folder, lines in the log, the clipboard file and the busy counters in Hub(). The
 * fixture points the help and template folders into the temporary home, so a test decides which
 * topics and templates exist by writing them first. Commands that can refuse are also checked to
 * leave the busy command count at 0.
 */
#include "core/commands/main_menu.h"

#include <gtest/gtest.h>

#include <QDir>

#include "core/commands/cellar_world_fixture.h"
#include "core/commands/main_help.h"
#include "core/model/field_id_enum.h"
#include "core/storage/wine_clipboard.h"
#include "core/text/system_utils.h"

namespace {

class MainMenuTest : public CellarWorldTest {
 protected:
  // The base set-up has to come first, because it prepares the home folder used here and could
  // otherwise replace these Ini() values. Both folders end in a slash since file names are
  // appended to them directly.
  void SetUp() override {
    CellarWorldTest::SetUp();
    Ini().HELP_DIR = Home() + "Help/";
    Ini().TEMPLATE_DIR = Home() + "Templates/";
    QDir().mkpath(QString::fromStdString(Ini().HELP_DIR + "How Do I"));
    QDir().mkpath(QString::fromStdString(Ini().TEMPLATE_DIR));
  }
  void write(const std::string &path, const std::string &text) { WriteBytes(path, text); }
};

TEST_F(MainMenuTest, HelpTopicsAreFoundIgnoringCase) {
  write(Ini().HELP_DIR + "How Do I/HowDoI-Contact Tapvel.htm", "<html/>");
  // The topic is asked for with a backslash, without an extension and with a different letter
  // case. The path that comes back has the spelling used on disk, which matters where file names
  // are case-sensitive.
  EXPECT_EQ(MainHelpTopicFile("How Do I\\HowdoI-Contact Tapvel"),
            Ini().HELP_DIR + "How Do I/HowDoI-Contact Tapvel.htm");
  EXPECT_EQ(MainHelpTopicFile("how do i/HOWDOI-CONTACT TAPVEL"),
            Ini().HELP_DIR + "How Do I/HowDoI-Contact Tapvel.htm");
  EXPECT_EQ(MainHelpTopicFile("How Do I\\Nothing"), "");
  EXPECT_EQ(MainHelpTopicFile("..\\..\\etc\\passwd"), "");

  // A missing topic opens a page that names it.
  DoMainHelpGlossary();
  std::string page;
  // The glossary was never written to this test's help folder, so the command has to fall back to
  // the page for missing topics.
  ASSERT_TRUE(ReadWholeFile(Ini().TEMP_DIR + "Help Topic Missing.html", page));
  EXPECT_NE(page.find("Glossary of Wine Terms\\Glossary of Wine Terms"), std::string::npos);
}

TEST_F(MainMenuTest, ShippedHelpHoldsEveryTopicTheMenusName) {
  // This leaves the temporary folder for the help files in the source tree. Topic names may differ
  // from the files in letter case, as the lookup ignores it.
  Ini().HELP_DIR = std::string(VINTROVA_TEST_DATA_DIR) + "/../../data/Help/";
  for (const char *topic :
       {"Getting Started\\Contents", "Getting Started\\Whats New",
        "Getting Started\\Getting Started", "How Do I\\How Do I",
        "Glossary of Wine Terms\\Glossary of Wine Terms", "Vintrova\\Information",
        "How Do I\\HowdoI-Contact Tapvel", "How Do I\\HowDoI-Search the web",
        "Vintrova\\Wine Values", "Vintrova\\Rules", "How Do I\\HowdoI-Print a Report"})
    EXPECT_FALSE(MainHelpTopicFile(topic).empty()) << topic;
}

TEST_F(MainMenuTest, HtmlViewEscapesTheWinesTexts) {
  // The template mixes a field's caption, [-Label Text-], with its value, [-label-], so one line
  // of the page becomes "Label: Reserve". The last placeholder names no field and must stay in the
  // page as it was typed.
  write(Ini().TEMPLATE_DIR + "Sample Wine Template.html",
        "<h1>[-Winery-]</h1><p>[-Label Text-]: [-label-]</p><p>[-Winemaker Notes-]</p>"
        "<p>[-No Such Field-]</p>");
  Ini().inisHtmlWineTemplate = Ini().TEMPLATE_DIR + "Sample Wine Template.html";
  TCellar wine = Wine("Acme & Sons", "Reserve", "Shiraz");
  // The "/n" is a slash and a letter, the line break mark inside a record's text, and not a
  // newline character.
  wine.Data.sWinemakerNotes = "<script>alert(1)</script>/nBright";
  OpenNewCellar({wine});

  const std::string file = DoMainViewSelectedWineInBrowserClick(1, wine);
  EXPECT_EQ(file, Ini().TEMP_DIR + "Sample Wine Template.html");
  const std::string page = FileBytes(file);
  // The raw tag must be gone while the <br> made from "/n" must be real markup, so escaping has to
  // come before the line breaks are put in. The other way round the page would show the break as
  // text.
  EXPECT_EQ(page.find("<script>"), std::string::npos);
  EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt;<br>Bright"), std::string::npos);
  EXPECT_NE(page.find("<h1>Acme &amp; Sons</h1>"), std::string::npos);
  EXPECT_NE(page.find("<p>Label: Reserve</p>"), std::string::npos);
  EXPECT_NE(page.find("[-No Such Field-]"), std::string::npos);
  // The opener takes the page from the temporary folder.
  EXPECT_EQ(UtilOpenUrlTarget("file://" + file), "file://" + file);
}

TEST_F(MainMenuTest, HtmlViewRefusals) {
  Ini().inisHtmlWineTemplate = "Missing.html";
  const TCellar wine = Wine("Acme", "Reserve", "Shiraz");
  // The cases follow the order of the checks: the page comes first, then the record, then the
  // template. Page 0 is refused even with a good wine, and only a good page with a good wine gets
  // as far as the missing file.
  const struct {
    int page;
    TCellar record;
    const char *message;
  } cases[] = {
      {0, wine, "Please select a wine on the Cellar or Add-Wine page"},
      {2, BlankRecord(), "Please select a wine"},
      {2, wine, "Cannot find template file at "},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(DoMainViewSelectedWineInBrowserClick(c.page, c.record), "");
    EXPECT_TRUE(Logged(c.message)) << c.message;
  }
  // A template name without a folder is looked for in TEMPLATE_DIR, and the message gives the full
  // path.
  EXPECT_TRUE(Logged("Cannot find template file at " + Ini().TEMPLATE_DIR + "Missing.html"));
  EXPECT_EQ(Hub().MainBusyCommand, 0);
}

TEST_F(MainMenuTest, SearchEngineFallsBackToTheFirstListedEngine) {
  // Each entry is a name and an address with a comma between them. "Empty" has no address, so
  // choosing it falls through to the first entry that has one, Bing. "other" matches its entry in
  // any letter case.
  Ini().inisMainSearchWWWList = TStringList{"Empty,", "Bing,http://b/", "Other,http://o/"};
  const struct {
    const char *chosen;
    const char *address;
  } cases[] = {{"other", "http://o/"}, {"Empty", "http://b/"}, {"Vinfind", "http://v/"}};
  // The custom engine is not in the list, so "Vinfind" can be found only through these two
  // settings.
  Ini().inisCustomSearchName = "Vinfind";
  Ini().inisCustomSearchURL = "http://v/";
  for (const auto &c : cases) {
    Ini().inisWwwSearch = c.chosen;
    EXPECT_EQ(MainSearchEngineAddressOrDefault(), c.address) << c.chosen;
  }
}

TEST_F(MainMenuTest, ClipboardKeepsOneRecordPerWine) {
  // The two records differ only in stock, 2 and 3, so they count as one wine and the clipboard
  // holds one record with a stock of 5.
  OpenNewCellar({Wine("Acme", "Reserve", "Shiraz", 2), Wine("Acme", "Reserve", "Shiraz", 3)});
  DoMainAddtoWineClipboard1Click({1, 2});
  // Until the mode is switched off, the IOCellar calls read the clipboard and not the open cellar,
  // which is why one record is counted here while the cellar has two.
  IOCellarClipboardModeOn();
  EXPECT_EQ(IOCellarRecordCount(), 1);
  TCellar merged;
  ASSERT_TRUE(IOCellarReadRecord({}, merged, 1));
  IOCellarClipboardModeOff();
  EXPECT_EQ(merged.Data.nwStock, 5);
  DoMainClearWineClipboard1Click();
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(IOCellarClipboardFileName())));
}

TEST_F(MainMenuTest, PrintWaitsForTheSchedulerTickButTheButtonDoesNot) {
  // With the tick set, the file menu's print does nothing yet, while the button prints at once
  // under the same tick.
  Hub().MainBusyTick = 1;
  DoMainFilePrint();
  EXPECT_FALSE(Logged("> DoMainPrint"));
  DoMainPrintButtonClick(1);
  EXPECT_TRUE(Logged("( Cellar Page View )"));
  // The tick is cleared by hand, as no scheduler runs in the test, and the menu command then goes
  // through.
  Hub().MainBusyTick = 0;
  DoMainMenuItemPrintSheetOfTagsClick();
  EXPECT_TRUE(Logged("( Print a Sheet of Tags )"));
  EXPECT_EQ(Hub().MainBusyCommand, 0);
}

}  // namespace
