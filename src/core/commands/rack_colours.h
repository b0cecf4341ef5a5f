#pragma once
// The colour of a wine in a rack cell: its maturity colour, or the colour of
// its group (country, region, variety or a year) by the setting "Rack Show
// Maturity". Groups get their colours in the order the rack display meets
// them, so the rack display empties the group list before it colours a rack.
// Colours are Windows colour values: red in the low byte.

#include <cstdint>

#include "core/model/packed_record.h"
#include "platform/string_list.h"

class TListRecord;

// Groups that get a colour of their own; a further group shows black.
inline constexpr int kRackGroupColorCount = 8;
// A rack cell of a wine without a maturity stage, in maturity mode.
inline constexpr uint32_t kRackNoMaturityColor = 0xA1A1A1;

// The colour of group index (0..8); black for any other index (no group).
uint32_t RackHighlightColors(int index);

// The distinct group values met so far, in order of first appearance.
TStringList &RackGroupList();
// Empties the group list (the rack display, before it colours a rack).
void RackGroupListClear();

// The colour of the wine's group in the rack display.
uint32_t RackGroupColor(const TListRecord &wine);
// The colour of a rack cell holding the wine.
uint32_t RackRecordColor(const TCellar &record);
