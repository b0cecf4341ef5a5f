// The start pages of the two browser pages, made from the template
// "startup.htm" of the reference folder. The template holds both pages: the
// parts only the winery page shows stand between "[start-www]" and "[end-www]",
// the parts only the search page shows between "[start-search]" and
// "[end-search]".

#include "core/commands/ini_startup.h"
#include "core/commands/scheduler.h"
#include "core/storage/plain_text_file.h"
#include "core/text/ini_globals.h"
#include "core/text/run_log.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"

namespace {

const char kTemplateName[] = "startup.htm";
const char kStartWww[] = "[start-www]";
const char kEndWww[] = "[end-www]";
const char kStartSearch[] = "[start-search]";
const char kEndSearch[] = "[end-search]";
const char kStartMap[] = "[start-map]";
const char kEndMap[] = "[end-map]";

// Removes every section from a start marker through the next end marker after
// it. A start marker without an end after it keeps the rest of the page: a
// damaged template loses no text, and its stray markers are deleted below.
std::string removeSections(std::string text, std::string_view start, std::string_view end) {
  size_t from = 0;
  for (;;) {
    const size_t begin = AnsiFindText(text, start, from);
    if (begin == std::string::npos) break;
    const size_t close = AnsiFindText(text, end, begin + start.size());
    if (close == std::string::npos) break;
    text.erase(begin, close + end.size() - begin);
    from = begin;
  }
  return text;
}

std::string deleteMarkers(std::string text, std::string_view a, std::string_view b) {
  StrReplaceInPlace(text, a, "");
  StrReplaceInPlace(text, b, "");
  return text;
}

// The page keeps the sections between the kept markers and drops the others;
// no marker of either kind is left to show.
std::string startPage(const std::string &text, std::string_view dropStart, std::string_view dropEnd,
                      std::string_view keepStart, std::string_view keepEnd) {
  std::string page = removeSections(text, dropStart, dropEnd);
  // The map section opens as it closes: its text shows, its markers do not.
  StrReplaceInPlace(page, kStartMap, kEndMap);
  page = deleteMarkers(std::move(page), kEndMap, kEndMap);
  page = deleteMarkers(std::move(page), keepStart, keepEnd);
  return deleteMarkers(std::move(page), dropStart, dropEnd);
}

}  // namespace

std::string MainWineryHtmlFile() { return Ini().TEMP_DIR + "Winery.html"; }

std::string MainSearchHtmlFile() { return Ini().TEMP_DIR + "Search.html"; }

bool MainMakeStartPages() {
  const std::string templateFile = Ini().REF_DIR + kTemplateName;
  std::string text = StrReadTextFile(templateFile);
  if (text.empty()) {
    LogLine("Missing " + templateFile);
    return false;
  }
  StrReplaceInPlace(text, "[order]", IniMakerDetails().OrderPage);
  StrReplaceInPlace(text, "[images]", Ini().IMG_DIR);
  StrReplaceInPlace(text, "[WineImages]", Ini().WINE_IMAGE_DIR);
  const std::string winery = startPage(text, kStartSearch, kEndSearch, kStartWww, kEndWww);
  const std::string search = startPage(text, kStartWww, kEndWww, kStartSearch, kEndSearch);
  const bool wineryWritten = StrWriteTextFile(MainWineryHtmlFile(), winery);
  return StrWriteTextFile(MainSearchHtmlFile(), search) && wineryWritten;
}
