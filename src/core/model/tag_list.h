#pragma once
// Bottle tags of one record: keeping a wine's four per-bottle lists (tag, rack
// name, rack column, rack row) packed and parallel, ordering the bottles,
// reading the tags out, and clearing the tags and rack places. Entry i of each
// list belongs to bottle i; "packed" means the four lists have the same
// length, no entry is blank in all four, and there are no more entries than
// bottles in stock. Nothing here reads the open cellar.

#include <string>
#include <string_view>

#include "core/model/packed_record.h"
#include "platform/string_list.h"

class TListRecord;

// Packs the record's per-bottle lists in place.
void TagPackBottleLists(TCellar &record);
// The same, as the cellar store calls it on every record it writes.
void TagTidyBottleLists(const std::string &cellarFile, TCellar &record);

// The sort key of bottle b: tag, rack name, column and row numbers (4 digits)
// and the bottle index (3 digits), each but the last followed by "z~".
std::string TagBottleSortKey(const TCellar &record, int bottle);
// Orders the bottles in stock by their sort keys (ignoring case), then packs.
void TagSortBottles(TCellar &record);

// The non-blank tags of the bottles in stock, in bottle order.
void TagGetBottleTags(const TCellar &record, TStringList &tags);
// Those tags joined by ", ", double quotes removed.
std::string TagBottleTagsText(const TCellar &record);

// Clearing: every tag, every rack place (name, column and row), or both.
void TagClearRecordTags(TCellar &record);
void TagClearListRecordTags(TListRecord &record);
void RackClearRecordLocations(TCellar &record);
void RackClearListRecordLocations(TListRecord &record);
void RackClearRecordTagsAndLocations(TCellar &record);
void RackClearListRecordTagsAndLocations(TListRecord &record);
