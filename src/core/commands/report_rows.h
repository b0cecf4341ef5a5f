#pragma once
// Where the rows of a report come from when they are not the open cellar's
// wines in search order: the cellar's transaction log (transaction reports),
// every located bottle in rack order (rack contents), every bottle in a
// chosen sort order (contents one line per tag), and lines of text that the
// caller composed (list reports, whose definitions are built here).

#include <string>

#include "core/model/packed_record.h"
#include "platform/string_list.h"

// A prepared row: a record number and a bottle index.
struct TReportRowRef {
  int Record = 0;
  int Bottle = 0;
};

// The next line of the cellar's transaction log (blank: the open cellar's)
// after the read cursor that matches the filter, as a record; false at the
// end (a blank line, "EOF" or no log). The log stays open between calls;
// LogCloseLogfile ends the walk. With lookUpPrice a line whose price is 0
// takes the price of the matching cellar wine; with lookUpDates its two dates.
bool ReportNextTransaction(const std::string &cellarFile, const TWineFilter &filter,
                           bool lookUpPrice, bool lookUpDates, TCellar &record);

// Every located bottle that matches the filter (vintage and best year any,
// bottle by bottle): "rack,column+1000,row+1000,record,bottle" lines (row
// before column when rowFirst), sorted as text ignoring case.
TStringList ReportRackContentsRows(const std::string &cellarFile, const TWineFilter &filter,
                                   bool rowFirst);
// Every bottle that matches the filter (vintage and best year any, bottle by
// bottle) in the order of the sort list (up to six field names, each with
// its direction): "record,bottle" lines.
TStringList ReportPerTagRows(const std::string &cellarFile, const TWineFilter &filter,
                             const std::string &sortCsv);
// The record and bottle of a prepared row (a rack row carries them as items
// 3 and 4, a per-tag row as items 0 and 1).
TReportRowRef ReportRowOfRackLine(const std::string &line);
TReportRowRef ReportRowOfTagLine(const std::string &line);

// The definition of a built-in list report: "Wines Updated", "Rack Summary"
// or "Cellar Summary" (any other name has no field list).
std::string BuildListReportFields(const std::string &listName);
