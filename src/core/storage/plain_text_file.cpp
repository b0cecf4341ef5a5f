#include "core/storage/plain_text_file.h"

#include <sys/types.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "core/text/message_boxes.h"
#include "core/text/text_routines.h"
#include "platform/atomic_file.h"

namespace {

// Lines as the design's text files read them: up to a CR, whose line feed is
// consumed; a line feed alone stays in the line.
TStringList splitAtCR(const std::string &data) {
  TStringList lines;
  size_t start = 0;
  while (start < data.size()) {
    const size_t cr = data.find('\r', start);
    if (cr == std::string::npos) {
      lines.Add(data.substr(start));
      break;
    }
    lines.Add(data.substr(start, cr - start));
    start = cr + 1;
    if (start < data.size() && data[start] == '\n') ++start;
  }
  return lines;
}

// Reads one line of an open file up to a CR (its line feed consumed); false at
// the end of the file with nothing read.
bool readLineToCR(std::FILE *file, std::string &line) {
  line.clear();
  // The stream's own buffer is searched for the CR, rather than taking the
  // line a locked character at a time: an import reads thousands of lines.
  // One buffer serves every line, grown by getdelim as a longer line needs.
  struct TLineBuffer {
    char *data = nullptr;
    size_t capacity = 0;
    ~TLineBuffer() { std::free(data); }
  };
  static thread_local TLineBuffer held;
  const ssize_t got = ::getdelim(&held.data, &held.capacity, '\r', file);
  if (got <= 0) return false;
  const char *buffer = held.data;
  const bool endsInCr = buffer[got - 1] == '\r';
  line.assign(buffer, static_cast<size_t>(endsInCr ? got - 1 : got));
  // The buffer of an unusually long line is not kept for the rest of the run.
  constexpr size_t kKeptCapacity = 64 * 1024;
  if (held.capacity > kKeptCapacity) {
    std::free(held.data);
    held.data = nullptr;
    held.capacity = 0;
  }
  if (endsInCr) {
    const int next = std::fgetc(file);
    if (next != '\n' && next != EOF) std::ungetc(next, file);
  }
  return true;
}

std::string pendingSplit;
// Where the part of pendingSplit not yet handed out starts.
size_t pendingSplitAt = 0;

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void replaceAllCaseless(std::string &text, std::string_view find, std::string_view by) {
  StrReplaceInPlace(text, find, by);
}

}  // namespace

std::string StrReadTextFile(const std::string &fileName) {
  return StrReadTextFileSkipLines(fileName, 0);
}

std::string StrReadTextFileSkipLines(const std::string &fileName, int skip) {
  std::string data;
  if (!ReadWholeFile(fileName, data)) return {};
  const TStringList lines = splitAtCR(data);
  std::string out;
  out.reserve(data.size() + 2);
  for (int i = std::max(skip, 0); i < lines.Count(); ++i) {
    out += lines[i];
    out += "\r\n";
  }
  return out;
}

std::string StrReadFirstLine(const std::string &fileName) {
  std::FILE *file = std::fopen(fileName.c_str(), "rb");
  if (!file) return {};
  std::string line;
  readLineToCR(file, line);
  std::fclose(file);
  return line;
}

TStringList StrListFromFile(const std::string &fileName) {
  std::string data;
  if (!ReadWholeFile(fileName, data)) return {};
  return splitAtCR(data);
}

bool StrWriteTextFile(const std::string &fileName, std::string_view text) {
  std::string data(text);
  if (data.find('\r') == std::string::npos) data += "\r\n";
  if (!AtomicWriteFile(fileName, data)) {
    ConfirmError("Cannot save " + fileName);
    return false;
  }
  return true;
}

std::string StrHexToFile(const std::string &fileName, std::string_view hex,
                         std::string &errorText) {
  const bool quiet = !errorText.empty();
  // The server's hexadecimal image data ends with one pair that is not part of
  // the image; nothing is written when no more than one pair would remain.
  const size_t pairs = hex.size() / 2;
  std::string bytes;
  bool valid = pairs >= 3;
  if (valid) {
    bytes.reserve(pairs - 1);
    for (size_t i = 0; i + 1 < pairs; ++i) {
      const int hi = hexDigit(hex[2 * i]);
      const int lo = hexDigit(hex[2 * i + 1]);
      if (hi < 0 || lo < 0) {
        valid = false;
        break;
      }
      bytes.push_back(static_cast<char>(hi * 16 + lo));
    }
  }
  if (valid && AtomicWriteFile(fileName, bytes)) {
    errorText.clear();
    return {};
  }
  if (quiet) {
    errorText = "Cannot save " + fileName;
  } else {
    ConfirmError("Cannot save " + fileName);
    errorText.clear();
    return "Cannot save " + fileName;
  }
  return errorText;
}

std::string StrReadLineSplitLF(std::FILE *file) {
  if (pendingSplitAt >= pendingSplit.size()) {
    StrResetLineSplitLF();
    std::string line;
    const bool read = readLineToCR(file, line);
    if (!read || (line.empty() && std::feof(file))) return "EOF";
    if (line.find('\n') == std::string::npos) return line;
    pendingSplit = std::move(line);
  }
  // The part handed out stays in place: a file whose lines end in LF alone
  // is one long line here, and cutting each line off its front would move
  // the rest of the file once per line.
  const auto lf = pendingSplit.find('\n', pendingSplitAt);
  if (lf == std::string::npos) {
    std::string rest = pendingSplit.substr(pendingSplitAt);
    StrResetLineSplitLF();
    return rest;
  }
  std::string answer = pendingSplit.substr(pendingSplitAt, lf - pendingSplitAt);
  pendingSplitAt = lf + 1;
  return answer;
}

void StrResetLineSplitLF() {
  pendingSplit.clear();
  pendingSplitAt = 0;
}

std::string StrFoldAccents(std::string_view text) {
  std::string out(text);
  for (size_t i = 0; i < out.size(); ++i) {
    if (static_cast<unsigned char>(out[i]) == 195) {
      out[i] = 'e';
      if (i + 1 < out.size() && static_cast<unsigned char>(out[i + 1]) == 169) out[i + 1] = ' ';
    }
  }
  static const std::array<std::pair<const char *, char>, 18> groups = {{
      {"\xE1\xE0\xE1\xE2\xE3\xE4\xE5\xE6", 'a'},
      {"\xE7", 'c'},
      {"\xE9\xE8\xE9\xEA\xEB", 'e'},
      {"\xEC\xED\xEE\xEF", 'i'},
      {"\xF1", 'n'},
      {"\xF2\xF3\xF4\xF5\xF6", 'o'},
      {"\xF9\xFA\xFB\xFC", 'u'},
      {"\xFD\xFF", 'y'},
      {"\xC0\xC1\xC2\xC3\xC4\xC5", 'A'},
      {"\xC7", 'C'},
      {"\xC8\xC9\xCA\xCB", 'E'},
      {"\xCC\xCD\xCE\xCF", 'I'},
      {"\xD1", 'N'},
      {"\xD2\xD3\xD4\xD5\xD6", 'O'},
      {"\xD9\xDA\xDB\xDC", 'U'},
      {"\xDD", 'Y'},
      {"\x95", '-'},
      {"\xBA", 'o'},
  }};
  // The replacements ignore letter case, so the small letters' rows also fold
  // the capitals, to small plain letters, as the stored texts were folded.
  for (const auto &[from, to] : groups) {
    for (const char *p = from; *p; ++p) {
      replaceAllCaseless(out, std::string_view(p, 1), std::string_view(&to, 1));
    }
  }
  return out;
}

std::string StrStripHtml(std::string_view text, bool longList) {
  if (text.empty()) return {};
  static const std::pair<const char *, const char *> common[] = {
      {"<b>", ""},    {"</b>", ""},    {"<br>", ""},    {"<br />", ""}, {"<p>", ""},
      {"</p>", ""},   {"http://", ""}, {"&nbsp;", " "}, {"&amp;", "&"}, {"&quot;", "\""},
      {"&nbsp", " "}, {"&amp", "&"},   {"&quot", "\""}};
  static const std::pair<const char *, const char *> longer[] = {
      {"&#009;", " "},   {"&#010;", " "},  {"&#013;", " "}, {"&#045;", "-"}, {"&#45;", "-"},
      {"&#133;", " "},   {"&#145;", "'"},  {"&#146;", "'"}, {"&#150;", "-"}, {"&#151;", " "},
      {"&#153;", " "},   {"&#160;", " "},  {"&#169;", "'"}, {"&#186;", " "}, {"&#189;", " "},
      {"&#244;", "o"},   {"&#232;", "e"},  {"&#776;", "e"}, {"&#770;", " "}, {"&#8467;", ""},
      {"&#61615;", " "}, {"&#61616;", ""}, {"<p>", ""}};
  std::string out(text);
  for (const auto &[find, by] : common) StrReplaceInPlace(out, find, by);
  if (longList) {
    for (const auto &[find, by] : longer) StrReplaceInPlace(out, find, by);
  } else {
    StrReplaceInPlace(out, "<p>", "");
  }
  StrEncodeInPlace(out);
  return out;
}

void StrDecodeHtmlEntities(std::string &text) {
  if (text.find("&#") == std::string::npos) return;
  for (const auto &[entity, replacement] : TextSharedLists().HtmlEntityPairs) {
    StrReplaceInPlace(text, entity, replacement);
  }
}
