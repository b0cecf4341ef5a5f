#include "core/storage/wine_html.h"

#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/storage/winery_file.h"
#include "core/text/ini_globals.h"
#include "core/text/run_log.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"

namespace {

// Field identifiers the tokens and values treat apart.
constexpr int kIdRegion = 7;
constexpr int kId2005Region = 173;
constexpr int kIdBriefRegion = 76;
constexpr int kIdHttp = 45;
constexpr int kIdCellarWww = 224;
constexpr int kIdWineryDetails = 19;
constexpr int kIdWinemakerNotes = 210;
// The web addresses of a wine ("_Userwww" to "Cellar www"): "/n" is the line
// break of notes and details, never of an address, where it is a path's "/n"
// ("http://acme.example/news" holds one).
constexpr int kIdFirstAddress = 220;
constexpr int kIdLastAddress = 224;

constexpr const char *kOpen = "[-";
constexpr const char *kClose = "-]";
constexpr const char *kCaptionSuffix = " Text";

// The text escaped line by line, each line break a "<br>".
std::string pageText(std::string value) {
  StrReplaceInPlace(value, "\r\n", "\n");
  std::string page;
  size_t start = 0;
  for (size_t end = value.find('\n');; end = value.find('\n', start)) {
    page += StrHtmlEscape(
        value.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    page += "<br>";
    start = end + 1;
  }
  return page;
}

// A web address that a page may link to; blank for any other scheme (a
// "javascript:" or "file:" address in a wine's texts must not become a link).
std::string linkAddress(const std::string &text) {
  const std::string address(trimBlanks(text));
  if (address.empty()) return {};
  for (const char *scheme : {"http://", "https://", "mailto:"})
    if (AnsiFindText(address, scheme) == 0) return address;
  const size_t colon = address.find(':');
  const size_t slash = address.find('/');
  if (colon == std::string::npos || (slash != std::string::npos && slash < colon))
    return "http://" + address;
  LogLine("HtmlFieldValue: no link to " + address);
  return {};
}

// Replaces every "[-" token "-]" from position at on (ignoring case); answers
// the position after the first inserted value.
size_t replaceToken(std::string &text, const std::string &token, const std::string &value,
                    size_t at) {
  const std::string marker = kOpen + token + kClose;
  size_t next = at;
  for (size_t p = AnsiFindText(text, marker, at); p != std::string::npos;
       p = AnsiFindText(text, marker, p)) {
    text.replace(p, marker.size(), value);
    p += value.size();
    if (next == at) next = p;
  }
  return next;
}

}  // namespace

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

std::string HtmlExpandTemplate(const std::string &cellarFile, const TCellar &wine,
                               const std::string &templateText) {
  return HtmlReplaceFieldTokens(cellarFile, wine, templateText);
}

std::string HtmlReplaceFieldTokens(const std::string &cellarFile, const TCellar &wine,
                                   const std::string &templateText) {
  std::string text = templateText;
  size_t p = text.find(kOpen);
  while (p != std::string::npos) {
    const size_t e = text.find(kClose, p + 2);
    if (e == std::string::npos) break;
    const std::string token = text.substr(p + 2, e - p - 2);
    const size_t caption = AnsiFindText(token, kCaptionSuffix);
    if (caption != std::string::npos) {
      const std::string name =
          token.substr(0, caption) + token.substr(caption + std::string(kCaptionSuffix).size());
      const std::string value = IniFieldNameToID(name) > 0 ? IniColumnCaption(name) : name;
      p = replaceToken(text, token, StrHtmlEscape(value), p);
    } else {
      int id = IniFieldNameToID(token);
      if (id == kId2005Region || id == kIdRegion) id = kIdBriefRegion;
      if (id == kIdHttp) id = kIdCellarWww;
      if (id < 0) {
        ++p;
      } else {
        p = replaceToken(text, token, HtmlFieldValue(cellarFile, wine, id), p);
      }
    }
    p = text.find(kOpen, p);
  }
  return text;
}

std::string HtmlFieldValue(const std::string &cellarFile, const TCellar &wine, int id) {
  std::string value = CellarGetFieldText(cellarFile, wine, id, 0);
  if (id == kIdWinemakerNotes && trimBlanks(value).empty() && HtmlHooks().guideWinemakerNotes)
    value = HtmlHooks().guideWinemakerNotes(wine);
  if (id == kIdWineryDetails) {
    const std::string details = IOCellarReadWineryDetails(wine);
    if (!details.empty()) value = details;
  }
  if (id == kIdCellarWww) value = linkAddress(value);
  if (id < kIdFirstAddress || id > kIdLastAddress) StrReplaceInPlace(value, "/n", "\n");
  return pageText(value);
}

THtmlHooks &HtmlHooks() {
  static THtmlHooks hooks;
  return hooks;
}
