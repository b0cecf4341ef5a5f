#include "core/storage/wine_html.h"

#include <string>

#include "core/text/ini_globals.h"

void HtmlSetDefaultTemplateNames() {
  TIniGlobals &ini = Ini();
  const struct {
    std::string *setting;
    const char *file;
  } defaults[] = {
      {&ini.inisHtmlWineTemplate, "Sample Wine Template.html"},
      {&ini.inisHtmlWinelistHeader, "Sample Winelist Header.txt"},
      {&ini.inisHtmlWinelistBody, "Sample Winelist Body.txt"},
      {&ini.inisHtmlWinelistFooter, "Sample Winelist Footer.txt"},
  };
  for (const auto &entry : defaults) {
    if (entry.setting->empty()) *entry.setting = ini.TEMPLATE_DIR + entry.file;
  }
}
