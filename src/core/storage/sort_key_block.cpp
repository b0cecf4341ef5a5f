/*
 * Keeps the key texts of the last sort by line index, so a later sort on the same fields in the
 * same context can reuse them. Serve has to run before the sort looks up slots, because it may
 * drop the texts or move them. A stamp of 0 marks a line without texts.
 */
#include "core/storage/sort_key_block.h"

#include <algorithm>

TSortKeyTexts &TSortKeyBlock::Serve(std::span<const int> fieldIDs, std::string_view context) {
  if (!std::equal(fieldIDs.begin(), fieldIDs.end(), m_fieldIDs.begin(), m_fieldIDs.end()) ||
      context != m_context) {
    Clear();
    m_fieldIDs.assign(fieldIDs.begin(), fieldIDs.end());
    m_context = context;
    m_texts = TSortKeyTexts(m_fieldIDs.size());
  }
  const size_t kept = static_cast<size_t>(
      std::count_if(m_stamps.begin(), m_stamps.end(), [](uint64_t stamp) { return stamp != 0; }));
  // With 100 lines kept, 264 items still pass and the 265th brings a rebuild.
  if (m_texts.Items() > 2 * kept + 64) compact();
  return m_texts;
}

void TSortKeyBlock::Keep(int index, uint64_t stamp, uint32_t slot) {
  const auto i = static_cast<size_t>(index);
  if (i >= m_stamps.size()) {
    m_stamps.resize(i + 1, 0);
    m_slots.resize(i + 1, 0);
  }
  m_stamps[i] = stamp;
  m_slots[i] = slot;
}

void TSortKeyBlock::Reorder(std::span<const int> from) {
  std::vector<uint64_t> stamps(from.size(), 0);
  std::vector<uint32_t> slots(from.size(), 0);
  for (size_t i = 0; i < from.size(); ++i) {
    const auto k = static_cast<size_t>(from[i]);
    // A line past the end of the stamps had no texts, so its new place keeps stamp 0.
    if (k >= m_stamps.size()) continue;
    stamps[i] = m_stamps[k];
    slots[i] = m_slots[k];
  }
  m_stamps.swap(stamps);
  m_slots.swap(slots);
}

void TSortKeyBlock::Clear() {
  m_fieldIDs.clear();
  m_context.clear();
  m_texts = TSortKeyTexts();
  m_stamps.clear();
  m_slots.clear();
}

void TSortKeyBlock::compact() {
  TSortKeyTexts texts(m_texts.Keys());
  texts.Reserve(m_stamps.size(), m_texts.Bytes());
  for (size_t i = 0; i < m_stamps.size(); ++i) {
    if (m_stamps[i] == 0) continue;
    const uint32_t slot = texts.Open();
    for (size_t k = 0; k < texts.Keys(); ++k) texts.Append(m_texts.Text(m_slots[i], k));
    // Slots index the offsets, so with two keys the copied items get 0, 3, 6 and so on.
    m_slots[i] = slot;
  }
  m_texts = std::move(texts);
}
