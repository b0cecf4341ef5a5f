#pragma once
// The key texts of a sort, item after item in one block, and what the open
// cellar keeps of them between sorts.
//
// A sort reads every wine's key texts; a sort after a sort reads the same
// texts again. The open cellar keeps the texts of the last sort by line,
// with the stamp of the line they were made from: one compare with the
// line's stamp proves them current, and the walk reads them from one block
// instead of reaching each wine's record.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/storage/store_lines.h"

// The texts of items with the same number of keys each, one block of bytes.
class TSortKeyTexts {
 public:
  explicit TSortKeyTexts(size_t keys = 0) : m_keys(keys) {}

  size_t Keys() const { return m_keys; }
  // Starts an item, whose Keys() texts follow by Append; answers its slot.
  uint32_t Open() {
    m_offsets.push_back(static_cast<uint32_t>(m_arena.size()));
    return static_cast<uint32_t>(m_offsets.size() - 1);
  }
  void Append(std::string_view text) {
    m_arena.append(text);
    m_offsets.push_back(static_cast<uint32_t>(m_arena.size()));
  }
  std::string_view Text(uint32_t slot, size_t key) const {
    const uint32_t start = m_offsets[slot + key];
    return std::string_view(m_arena).substr(start, m_offsets[slot + key + 1] - start);
  }
  // How many items were opened.
  size_t Items() const { return m_offsets.size() / (m_keys + 1); }
  void Reserve(size_t items, size_t bytes) {
    m_offsets.reserve(items * (m_keys + 1));
    m_arena.reserve(bytes);
  }
  size_t Bytes() const { return m_arena.size(); }

 private:
  size_t m_keys;
  std::string m_arena;
  // Per item: where its first text starts, then where each text ends.
  std::vector<uint32_t> m_offsets;
};

// The open cellar's key texts of its last sort, by line index.
class TSortKeyBlock {
 public:
  // Makes the block keep the texts of these fields, worked out under this
  // context (what the texts depend on besides the wine); texts of other
  // fields or of another context are dropped. Answers the block's texts, to
  // which the sort adds the items it works out.
  TSortKeyTexts &Serve(std::span<const int> fieldIDs, std::string_view context);
  const TSortKeyTexts &Texts() const { return m_texts; }
  // True, with the slot of line index's texts, when they were made from the
  // text the line bears now.
  bool Find(const TStoreLines &lines, int index, uint32_t &slot) const {
    const auto i = static_cast<size_t>(index);
    if (i >= m_stamps.size() || index >= lines.Count() || m_stamps[i] == 0 ||
        m_stamps[i] != lines.Stamp(index))
      return false;
    slot = m_slots[i];
    return true;
  }
  // The texts at slot were made from the text of line index that bore stamp.
  void Keep(int index, uint64_t stamp, uint32_t slot);
  // Line i now holds the text (and stamp) that line from[i] held.
  void Reorder(std::span<const int> from);
  // Line index took a new stamp for a change that no key text reads (its
  // record number): texts made from the old text stay the line's.
  void Restamp(int index, uint64_t before, uint64_t after) {
    const auto i = static_cast<size_t>(index);
    if (i < m_stamps.size() && m_stamps[i] == before && before != 0) m_stamps[i] = after;
  }
  void Clear();

 private:
  // Copies the texts still kept into a fresh block, in line order, once a
  // block holds more texts no line keeps than texts it keeps.
  void compact();

  std::vector<int> m_fieldIDs;
  std::string m_context;
  TSortKeyTexts m_texts;
  // By line index: the stamp the texts were made from (0: none), their slot.
  std::vector<uint64_t> m_stamps;
  std::vector<uint32_t> m_slots;
};
