#include "platform/mem_ini_file.h"

#include <sys/stat.h>

#include "platform/ansi_text.h"
#include "platform/atomic_file.h"

namespace {

// The configuration file holds the password settings: it is readable by its
// owner only, as a cellar with a password is.
constexpr unsigned kNewIniFileMode = kPrivateFileMode;

std::string_view trimmed(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

// "[name]" (after blanks) names a section; the name is what stands inside.
bool isHeader(std::string_view line, std::string &name) {
  const std::string_view t = trimmed(line);
  if (t.size() < 2 || t.front() != '[') return false;
  const size_t close = t.find(']');
  if (close == std::string_view::npos) return false;
  name = std::string(trimmed(t.substr(1, close - 1)));
  return true;
}

bool isComment(std::string_view t) { return !t.empty() && (t.front() == ';' || t.front() == '#'); }

}  // namespace

TMemIniFile::TMemIniFile(std::string path) : m_path(std::move(path)) {
  m_sections.push_back(Section{});
  struct stat info {};
  if (::stat(m_path.c_str(), &info) != 0) return;  // a missing file is an empty one
  std::string data;
  if (!ReadWholeFile(m_path, data)) {
    m_open = false;
    return;
  }
  SetText(data);
  m_modified = false;
}

void TMemIniFile::SetText(std::string_view text) {
  m_sections.clear();
  m_sections.push_back(Section{});
  Section *current = &m_sections.front();
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view raw = text.substr(pos, end - pos);
    pos = end + 1;
    if (end < text.size() && text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;

    std::string name;
    if (isHeader(raw, name)) {
      // A section that stands twice reads as one: its later lines join the first.
      current = findSection(name);
      if (!current) {
        m_sections.push_back(Section{name, std::string(raw), {}});
        current = &m_sections.back();
      }
      continue;
    }
    Line line{std::string(raw), {}, false};
    const std::string_view t = trimmed(raw);
    const size_t eq = raw.find('=');
    if (!isComment(t) && eq != std::string_view::npos && eq > 0) {
      line.key = std::string(trimmed(raw.substr(0, eq)));
      line.isEntry = !line.key.empty();
    }
    current->lines.push_back(std::move(line));
  }
  m_modified = true;
}

TMemIniFile::Section *TMemIniFile::findSection(std::string_view name) {
  for (size_t i = 1; i < m_sections.size(); ++i)
    if (AnsiSameText(m_sections[i].name, name)) return &m_sections[i];
  return nullptr;
}

const TMemIniFile::Section *TMemIniFile::findSection(std::string_view name) const {
  return const_cast<TMemIniFile *>(this)->findSection(name);
}

bool TMemIniFile::SectionExists(std::string_view section) const {
  return findSection(section) != nullptr;
}

bool TMemIniFile::ValueExists(std::string_view section, std::string_view key) const {
  const Section *s = findSection(section);
  if (!s) return false;
  const std::string_view k = trimmed(key);
  for (const Line &line : s->lines)
    if (line.isEntry && AnsiSameText(line.key, k)) return true;
  return false;
}

std::string TMemIniFile::ReadString(std::string_view section, std::string_view key,
                                    std::string_view fallback) const {
  const Section *s = findSection(section);
  if (s) {
    const std::string_view k = trimmed(key);
    for (const Line &line : s->lines)
      if (line.isEntry && AnsiSameText(line.key, k))
        return std::string(trimmed(std::string_view(line.raw).substr(line.raw.find('=') + 1)));
  }
  return std::string(fallback);
}

namespace {

// A value cannot span lines: a line break would cut the entry and turn the rest
// into a stray line. Each one is kept as the two characters "\n", the form the
// settings already use for the report footer.
std::string oneLine(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\r' || value[i] == '\n') {
      if (value[i] == '\r' && i + 1 < value.size() && value[i + 1] == '\n') ++i;
      out += "\\n";
    } else {
      out += value[i];
    }
  }
  return out;
}

}  // namespace

void TMemIniFile::WriteString(std::string_view section, std::string_view key,
                              std::string_view rawValue) {
  const std::string value = oneLine(rawValue);
  const std::string k(trimmed(key));
  Section *s = findSection(section);
  if (!s) {
    // A new section goes at the end, after a blank line when the file has text.
    Section &last = m_sections.back();
    const bool endsInText =
        last.lines.empty() ? !last.header.empty() : !trimmed(last.lines.back().raw).empty();
    if (endsInText) last.lines.push_back(Line{});
    m_sections.push_back(
        Section{std::string(trimmed(section)), "[" + std::string(trimmed(section)) + "]", {}});
    s = &m_sections.back();
  }
  for (Line &line : s->lines) {
    if (line.isEntry && AnsiSameText(line.key, k)) {
      const std::string raw = line.key + "=" + std::string(value);
      if (raw != line.raw) {
        line.raw = raw;
        m_modified = true;
      }
      return;
    }
  }
  // A new key goes after the section's last entry, before trailing blank lines.
  size_t at = s->lines.size();
  while (at > 0 && !s->lines[at - 1].isEntry) --at;
  if (at == 0) {
    // No entry yet: after any comments that directly follow the header.
    while (at < s->lines.size() && isComment(trimmed(s->lines[at].raw))) ++at;
  }
  s->lines.insert(s->lines.begin() + static_cast<std::ptrdiff_t>(at),
                  Line{k + "=" + std::string(value), k, true});
  m_modified = true;
}

void TMemIniFile::DeleteKey(std::string_view section, std::string_view key) {
  Section *s = findSection(section);
  if (!s) return;
  const std::string_view k = trimmed(key);
  const auto before = s->lines.size();
  std::erase_if(s->lines,
                [&](const Line &line) { return line.isEntry && AnsiSameText(line.key, k); });
  if (s->lines.size() != before) m_modified = true;
}

std::vector<std::string> TMemIniFile::ReadSection(std::string_view section) const {
  std::vector<std::string> keys;
  if (const Section *s = findSection(section))
    for (const Line &line : s->lines)
      if (line.isEntry) keys.push_back(line.key);
  return keys;
}

std::vector<std::string> TMemIniFile::ReadSections() const {
  std::vector<std::string> names;
  for (size_t i = 1; i < m_sections.size(); ++i) names.push_back(m_sections[i].name);
  return names;
}

std::string TMemIniFile::Text() const {
  std::string out;
  for (const Section &s : m_sections) {
    if (!s.header.empty()) out += s.header + "\r\n";
    for (const Line &line : s.lines) out += line.raw + "\r\n";
  }
  return out;
}

bool TMemIniFile::UpdateFile(std::string *error) {
  if (!AtomicWriteFile(m_path, Text(), error, kNewIniFileMode)) return false;
  m_modified = false;
  m_open = true;
  return true;
}
