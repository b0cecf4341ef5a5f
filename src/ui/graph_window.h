#pragma once
// The graph window as far as the main window's graph commands need it: a
// modal window over the open cellar that draws the cellar's contents per
// vintage and wine type. The other kinds open the same window with their
// title until they are drawn.

#include <string>

#include "core/model/packed_record.h"

// Opens the graph window on the open cellar (filtered by the filter, or on
// the one wine it names with oneWine). kind: "Contents", "Added", "Tapveled",
// "Total", "Gantt", "Maturity" or "Consensus"; xAxis "G" by vintage, "P" by
// best year; measure "B" bottles, "W" wines, "V" value, "A" average value.
void GraphShowGraph(const std::string &kind, const std::string &xAxis, const std::string &measure,
                    bool oneWine, const TWineFilter &filter);
