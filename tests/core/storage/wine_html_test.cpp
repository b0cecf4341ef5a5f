#include "core/storage/wine_html.h"

#include <gtest/gtest.h>

#include "core/text/ini_globals.h"
#include "support/test_support.h"

using WineHtmlTest = TempHomeTest;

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
