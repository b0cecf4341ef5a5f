#pragma once
// Filters on the packed wine record: one TCellar tested against one
// TWineFilter without building a TListFilter. First the filter's fixed fields
// (names, wine type, stock, year codes, merit, alcohol, amounts, user fields,
// rack locations), then its criteria lines in the language of list_filter.h,
// with a bottle-by-bottle pass for tag and rack criteria.
//
// The record's wine data changes only when the caller asks for the failing
// bottles to be stripped; a bottle match only moves the record's bottle index
// to the bottle that matched. User-interface thread only.

#include <cstddef>

#include "core/model/packed_record.h"

// True when the record passes the filter.
//  forceBottles: run the bottle-by-bottle pass even when the filter's flags
//    say not to (kFilterNoBottlePass).
//  clearFoodCache: drop the shared food-match varietals first.
//  criteriaOnly: skip the fixed fields and start the criteria from true.
//  stripBottles: remove from the record every bottle that fails a
//    bottle-by-bottle criterion.
bool CellarIsFilterMatch(TCellar &record, const TWineFilter &filter, bool forceBottles,
                         bool clearFoodCache, bool criteriaOnly, bool stripBottles);
// The food match of a filter whose criteria are a food-match request.
bool CellarIsFoodMatch(const TCellar &record, const TWineFilter &filter);
// The cellar search's quick test of the record's current bottle.
bool CellarIsBottleMatch(TCellar record, const TWineFilter &filter);
// Drops the shared food-match varietals.
void CellarClearFoodMatchCache();

// True when the field's text comes from the wine's names, its own dates
// (not those of the last bottle added or taken out) and its numbers only,
// none of which a brief read of a wine leaves out.
bool CellarFieldReadsNoLongText(int xID);
// True when testing a wine against the filter reads none of the texts a brief
// read leaves out: no criterion names another field, it is no food match, and
// the filter asks for no rack place.
bool CellarFilterReadsNoLongText(const TWineFilter &filter);
// How many leading bytes of a record testing a wine against the filter reads:
// the fixed fields the filter sets and the fields its criteria name, which a
// walk over the wines asks the memory for ahead; the whole record where that
// is not known.
size_t CellarFilterRecordReach(const TWineFilter &filter);
