/*
 * Keeps an ordered list of strings that also serves as a table of name=value lines, and converts
 * it to and from two text forms: one item per line, and a single comma-separated line with
 * quoting. Name lookups split an item at its first '=', so a value may itself contain one. Loading
 * and saving use the line form.
 */
#include "platform/string_list.h"

#include <algorithm>
#include <cassert>

#include "platform/ansi_text.h"
#include "platform/atomic_file.h"

int TStringList::Add(std::string s) {
  m_items.push_back(std::move(s));
  return Count() - 1;
}

void TStringList::Insert(int index, std::string s) {
  assert(index >= 0 && index <= Count());
  m_items.insert(m_items.begin() + index, std::move(s));
}

void TStringList::Delete(int index) {
  // An index out of range is ignored; SetValue relies on this when it passes -1 for a name that is
  // absent.
  if (index >= 0 && index < Count()) m_items.erase(m_items.begin() + index);
}

void TStringList::Exchange(int a, int b) {
  std::swap(m_items.at(static_cast<size_t>(a)), m_items.at(static_cast<size_t>(b)));
}

int TStringList::IndexOf(std::string_view s) const {
  for (int i = 0; i < Count(); ++i) {
    if (AnsiSameText(m_items[static_cast<size_t>(i)], s)) return i;
  }
  return -1;
}

int TStringList::IndexOfName(std::string_view name) const {
  for (int i = 0; i < Count(); ++i) {
    const std::string &item = m_items[static_cast<size_t>(i)];
    const auto eq = item.find('=');
    if (eq != std::string::npos && AnsiSameText(std::string_view(item).substr(0, eq), name)) {
      return i;
    }
  }
  return -1;
}

std::string TStringList::Names(int index) const {
  const std::string &item = (*this)[index];
  const auto eq = item.find('=');
  return eq == std::string::npos ? std::string() : item.substr(0, eq);
}

std::string TStringList::ValueFromIndex(int index) const {
  const std::string &item = (*this)[index];
  const auto eq = item.find('=');
  return eq == std::string::npos ? std::string() : item.substr(eq + 1);
}

// An absent name and a name with nothing after its '=' both give an empty string; IndexOfName
// tells them apart.
std::string TStringList::Values(std::string_view name) const {
  const int i = IndexOfName(name);
  return i < 0 ? std::string() : ValueFromIndex(i);
}

// An empty value removes the entry instead of storing "name=". Only the first entry of that name
// is replaced or removed; later duplicates stay.
void TStringList::SetValue(std::string_view name, std::string_view value) {
  const int i = IndexOfName(name);
  if (value.empty()) {
    Delete(i);
    return;
  }
  std::string line = std::string(name) + "=" + std::string(value);
  if (i < 0) {
    Add(std::move(line));
  } else {
    (*this)[i] = std::move(line);
  }
}

std::string TStringList::Text() const {
  std::string out;
  for (const auto &s : m_items) {
    out += s;
    out += "\r\n";
  }
  return out;
}

void TStringList::SetText(std::string_view text) {
  m_items.clear();
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // CR LF, CR and LF each end one line: "a\r\n\nb" gives "a", an empty item and "b". A break at
    // the very end adds no further item.
    if (text[i] == '\r' || text[i] == '\n') {
      m_items.emplace_back(text.substr(start, i - start));
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  if (start < text.size()) m_items.emplace_back(text.substr(start));
}

std::string TStringList::CommaText() const {
  // An empty list gives empty text, so a single empty item needs the quotes to be read back as an
  // item.
  if (m_items.size() == 1 && m_items[0].empty()) return "\"\"";
  std::string out;
  for (size_t i = 0; i < m_items.size(); ++i) {
    const std::string &item = m_items[i];
    if (i > 0) out += ',';
    const bool quote = std::any_of(item.begin(), item.end(), [](char c) {
      return static_cast<unsigned char>(c) <= ' ' || c == ',' || c == '"';
    });
    if (!quote) {
      out += item;
      continue;
    }
    out += '"';
    for (char c : item) {
      if (c == '"') out += '"';
      out += c;
    }
    out += '"';
  }
  return out;
}

// Blanks separate items just as commas do, unless quoted: a b,"c ""d""", gives a, b, c "d" and,
// for the closing comma, an empty item.
void TStringList::SetCommaText(std::string_view text) {
  m_items.clear();
  const auto isBlank = [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 1 && u <= ' ';
  };
  size_t p = 0;
  // A NUL ends the text, as it did for the files' original writer.
  const size_t n = std::min(text.size(), text.find('\0'));
  while (p < n && isBlank(text[p])) ++p;
  while (p < n) {
    std::string item;
    if (text[p] == '"') {
      ++p;
      while (p < n) {
        if (text[p] == '"') {
          if (p + 1 < n && text[p + 1] == '"') {
            item += '"';
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        item += text[p++];
      }
    } else {
      const size_t start = p;
      while (p < n && !isBlank(text[p]) && text[p] != ',') ++p;
      item.assign(text.substr(start, p - start));
    }
    m_items.push_back(std::move(item));
    while (p < n && isBlank(text[p])) ++p;
    if (p < n && text[p] == ',') {
      // A comma at the very end still stands for one more, empty, entry.
      if (p + 1 == n) m_items.emplace_back();
      do {
        ++p;
      } while (p < n && isBlank(text[p]));
    }
  }
}

bool TStringList::LoadFromFile(const std::string &path) {
  std::string data;
  if (!ReadWholeFile(path, data)) return false;
  SetText(data);
  return true;
}

bool TStringList::SaveToFile(const std::string &path) const {
  return AtomicWriteFile(path, Text());
}

void TStringList::Sort() {
  // The stable sort leaves items that compare equal in their previous order.
  std::stable_sort(m_items.begin(), m_items.end(), [](const std::string &a, const std::string &b) {
    return AnsiCompareText(a, b) < 0;
  });
}
