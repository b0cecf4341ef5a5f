/*
 * Keeps the lines and their stamps as two parallel lists, so a change to one is matched at the
 * same index in the other. New or rewritten text takes a fresh stamp from NewStamps, while
 * Exchange and Reorder carry the old stamps along with the texts.
 */
#include "core/storage/store_lines.h"

#include <atomic>
#include <cassert>

uint64_t TStoreLines::NewStamps(size_t count) {
  // Starts at 1: a kept entry's stamp of 0 matches no line.
  static std::atomic<uint64_t> next{1};
  // With next at 10, a count of 3 answers 10 for the stamps 10 to 12 and leaves 13. Relaxed order
  // is enough, since the numbers only have to be distinct.
  return next.fetch_add(count, std::memory_order_relaxed);
}

void TStoreLines::stampAll() {
  m_stamps.resize(static_cast<size_t>(m_list.Count()));
  const uint64_t first = NewStamps(m_stamps.size());
  for (size_t i = 0; i < m_stamps.size(); ++i) m_stamps[i] = first + i;
}

TStoreLines &TStoreLines::operator=(const TStringList &lines) {
  m_list = lines;
  stampAll();
  return *this;
}

TStoreLines &TStoreLines::operator=(TStringList &&lines) {
  m_list = std::move(lines);
  stampAll();
  return *this;
}

int TStoreLines::Add(std::string s) {
  m_stamps.push_back(NewStamps(1));
  return m_list.Add(std::move(s));
}

void TStoreLines::Insert(int index, std::string s) {
  m_list.Insert(index, std::move(s));
  m_stamps.insert(m_stamps.begin() + index, NewStamps(1));
}

void TStoreLines::Delete(int index) {
  // An index out of range is ignored here, while Erase asserts its range.
  if (index < 0 || index >= Count()) return;
  m_list.Delete(index);
  m_stamps.erase(m_stamps.begin() + index);
}

void TStoreLines::Erase(int first, int last) {
  assert(0 <= first && first <= last && last <= Count());
  std::vector<std::string> &lines = m_list.Items();
  lines.erase(lines.begin() + first, lines.begin() + last);
  m_stamps.erase(m_stamps.begin() + first, m_stamps.begin() + last);
}

void TStoreLines::Clear() {
  m_list.Clear();
  m_stamps.clear();
}

void TStoreLines::Exchange(int a, int b) {
  m_list.Exchange(a, b);
  std::swap(m_stamps[static_cast<size_t>(a)], m_stamps[static_cast<size_t>(b)]);
}

void TStoreLines::Set(int index, std::string s) {
  m_list[index] = std::move(s);
  m_stamps[static_cast<size_t>(index)] = NewStamps(1);
}

void TStoreLines::Reorder(std::span<const int> from) {
  assert(from.size() == m_stamps.size());
  std::vector<std::string> &lines = m_list.Items();
  std::vector<std::string> sorted(lines.size());
  std::vector<uint64_t> stamps(lines.size());
  for (size_t i = 0; i < from.size(); ++i) {
    const auto k = static_cast<size_t>(from[i]);
    sorted[i] = std::move(lines[k]);
    stamps[i] = m_stamps[k];
  }
  lines.swap(sorted);
  m_stamps.swap(stamps);
}
