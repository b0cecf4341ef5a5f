#pragma once
// The open cellar's lines (line 0 the column header, line n wine n), each
// with a stamp that names the text it holds. Every write of a line, by
// whatever call, gives it a stamp never given before in the run; a line that
// moves takes its stamp along. What is worked out from a line and kept by its
// index records the stamp it was made from and is current exactly while the
// line still bears that stamp: one compare proves it, where comparing the
// line with a copy would read the cellar's bytes twice over on every pass.
//
// Nothing hands out a line to be written in place: a line is written through
// this class only, so no write can keep an old stamp.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/string_list.h"

class TStoreLines {
 public:
  // Line i of a list that may be written: reads as the line's text, and an
  // assignment or a replace writes the line through the list.
  class TLineRef {
   public:
    TLineRef(TStoreLines &lines, int index) : m_lines(lines), m_index(index) {}
    TLineRef(const TLineRef &) = default;

    TLineRef &operator=(std::string text) {
      m_lines.Set(m_index, std::move(text));
      return *this;
    }
    TLineRef &operator=(const TLineRef &other) { return *this = std::string(other.Text()); }
    template <typename... Args>
    TLineRef &replace(Args &&...args) {
      m_lines.Edit(m_index, [&](std::string &line) { line.replace(std::forward<Args>(args)...); });
      return *this;
    }

    const std::string &Text() const { return std::as_const(m_lines)[m_index]; }
    operator const std::string &() const { return Text(); }
    operator std::string_view() const { return Text(); }
    size_t size() const { return Text().size(); }
    bool empty() const { return Text().empty(); }
    std::string substr(size_t pos = 0, size_t count = std::string::npos) const {
      return Text().substr(pos, count);
    }

    friend bool operator==(const TLineRef &line, std::string_view text) {
      return line.Text() == text;
    }

   private:
    TStoreLines &m_lines;
    int m_index;
  };

  using const_iterator = std::vector<std::string>::const_iterator;
  using iterator = const_iterator;
  using value_type = std::string;

  TStoreLines() = default;
  TStoreLines &operator=(const TStringList &lines);
  TStoreLines &operator=(TStringList &&lines);

  int Count() const { return m_list.Count(); }
  bool Empty() const { return m_list.Empty(); }
  const std::string &operator[](int i) const { return m_list[i]; }
  TLineRef operator[](int i) {
    (void)m_list[i];  // the same range check as a read
    return TLineRef(*this, i);
  }
  // The stamp of line i's text; never 0, which a kept entry may use for none.
  uint64_t Stamp(int i) const { return m_stamps.at(static_cast<size_t>(i)); }

  int Add(std::string s);
  void Insert(int index, std::string s);
  void Delete(int index);
  // Deletes the lines first up to (not including) last.
  void Erase(int first, int last);
  void Clear();
  void Exchange(int a, int b);
  void Set(int index, std::string s);
  // Hands line index to edit (a callable taking std::string &) and gives the
  // line a new stamp; answers what edit answers.
  template <typename EditLine>
  decltype(auto) Edit(int index, EditLine &&edit) {
    std::string &line = m_list[index];
    m_stamps[static_cast<size_t>(index)] = NewStamps(1);
    return std::forward<EditLine>(edit)(line);
  }
  // Puts the lines in a new order: line i takes the text and stamp that line
  // from[i] had. from must name each line once.
  void Reorder(std::span<const int> from);

  std::string Text() const { return m_list.Text(); }
  const TStringList &List() const { return m_list; }
  operator const TStringList &() const { return m_list; }
  const std::vector<std::string> &Items() const { return m_list.Items(); }
  const_iterator begin() const { return m_list.Items().begin(); }
  const_iterator end() const { return m_list.Items().end(); }

  bool operator==(const TStoreLines &other) const { return m_list == other.m_list; }
  friend bool operator==(const TStoreLines &lines, const TStringList &list) {
    return lines.m_list == list;
  }

  // The first of count stamps given to no line before, in this run.
  static uint64_t NewStamps(size_t count);

 private:
  void stampAll();

  TStringList m_list;
  std::vector<uint64_t> m_stamps;
};
