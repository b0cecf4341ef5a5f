#pragma once
// The system's list of texts: an ordered, unsorted list of Windows-1252 strings
// with the name=value helpers that settings and protocol lines use. Look-ups by
// text ignore letter case, as the stored files expect.

#include <string>
#include <string_view>
#include <vector>

class TStringList {
 public:
  TStringList() = default;
  TStringList(std::initializer_list<std::string> items) : m_items(items) {}

  int Count() const { return static_cast<int>(m_items.size()); }
  bool Empty() const { return m_items.empty(); }
  std::string &operator[](int i) { return m_items.at(static_cast<size_t>(i)); }
  const std::string &operator[](int i) const { return m_items.at(static_cast<size_t>(i)); }

  int Add(std::string s);
  void Insert(int index, std::string s);
  void Delete(int index);
  void Clear() { m_items.clear(); }
  void Exchange(int a, int b);

  // Index of the first entry equal to s ignoring case, or -1.
  int IndexOf(std::string_view s) const;
  // Index of the first "name=value" entry whose name equals name ignoring case, or -1.
  int IndexOfName(std::string_view name) const;
  std::string Names(int index) const;
  std::string ValueFromIndex(int index) const;
  std::string Values(std::string_view name) const;
  // Sets name=value; an empty value removes the entry.
  void SetValue(std::string_view name, std::string_view value);

  // The entries, each followed by CR LF.
  std::string Text() const;
  // Splits on CR LF, LF or a lone CR; a final line end adds no entry.
  void SetText(std::string_view text);
  // The entries joined with ","; an entry holding a character of code 32 or below,
  // a comma or a double quote is put in double quotes with inner quotes doubled.
  // A list of one empty entry gives "\"\"".
  std::string CommaText() const;
  // Replaces the entries by the items of a comma text (blanks around items and
  // unquoted blanks end an item, as the settings files were written).
  void SetCommaText(std::string_view text);
  bool LoadFromFile(const std::string &path);
  // Written atomically; false when the write failed.
  bool SaveToFile(const std::string &path) const;

  // Sort ignoring case (Windows-1252 folding), stable.
  void Sort();

  std::vector<std::string> &Items() { return m_items; }
  const std::vector<std::string> &Items() const { return m_items; }
  auto begin() { return m_items.begin(); }
  auto end() { return m_items.end(); }
  auto begin() const { return m_items.begin(); }
  auto end() const { return m_items.end(); }
  bool operator==(const TStringList &other) const = default;

 private:
  std::vector<std::string> m_items;
};
