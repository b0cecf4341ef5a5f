/*
 * Works out what the clearing dialog proposes and blanks tags or rack places in the records. The
 * two cellar-wide removals check their bounds, then hand a per-record function to
 * clearEveryRecord, which asks, reads each record and stores the changed ones. That per-record
 * function alters only the TCellar it is given. An empty answer from clearEveryRecord means
 * nothing was started; after any other answer the caller must call endClearing, since the
 * hourglass and the progress job are still on.
 */
#include "core/storage/tag_clear.h"

#include <algorithm>
#include <optional>
#include <set>
#include <utility>

#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/model/list_record.h"
#include "core/model/rack_labels.h"
#include "core/model/rack_read.h"
#include "core/storage/cellar_store.h"
#include "core/storage/read_only_refusals.h"
#include "core/storage/tag_numbers.h"
#include "core/text/csv_codec.h"
#include "core/text/hub.h"
#include "core/text/main_progress.h"
#include "core/text/message_boxes.h"
#include "core/text/number_routines.h"
#include "core/text/run_log.h"
#include "core/text/text_routines.h"

namespace {

constexpr int kNoTagNumberHigh = 99999999;
constexpr const char *kAnyRackShown = "ALL racks";
constexpr const char *kCannotBeUndone = "\r\n\r\nThis cannot be undone.";
constexpr const char *kNegativeBounds =
    "Tag numbers start at 0.\r\n\r\nPlease enter a range of tag numbers that are not negative.";

int tagNumber(std::string_view tag) { return StrToIntTolerant(tag); }

std::string shownRackName(std::string_view rackName) {
  return rackName == kClearAnyRack ? std::string(kAnyRackShown) : std::string(rackName);
}

// The confirmed removal, under the busy counter the cellar-wide removals
// share (refused for a read-only cellar): clear runs on every record of the
// open cellar under progress job 18, and each record it changed is rewritten.
// Answers the sum of what clear answered; nothing when the removal did not run.
template <typename Clear>
std::optional<int> clearEveryRecord(const std::string &question, const std::string &logText,
                                    const std::string &caption, const std::string &message,
                                    Clear &&clear) {
  // Held until this function returns, so a second start during the question or the loop is turned
  // away. When the counter is not acquired, the read-only test is not reached.
  MainBlockScope busy(Hub().MainBusyCommand);
  if (!busy.Acquired() || MainRefuseIfReadOnly()) return std::nullopt;
  if (!ConfirmOKText(question + kCannotBeUndone)) return std::nullopt;
  LogLine(logText);
  // Nothing before this point needs ending, which is why the refusals above can simply return;
  // from here on endClearing has to follow.
  MainHourglassOn();
  const int count = IOCellarRecordCount();
  MainProgressStart(kProgressJobRemoval, 0, count, caption, message);
  int changed = 0;
  for (int n = 1; n <= count; ++n) {
    MainProgressStep(kProgressJobRemoval, n);
    TCellar record;
    if (!IOCellarReadRecord({}, record, n)) continue;
    const int cleared = clear(record);
    if (cleared <= 0) continue;
    IOCellarRewriteRecord({}, record, n);
    changed += cleared;
  }
  // 0 differs from the empty answer: the removal ran and found nothing, so the caller still has to
  // end the progress job.
  return changed;
}

void endClearing() {
  MainHourglassOff();
  MainResetCellarPage();
  MainProgressEnd(kProgressJobRemoval);
}

}  // namespace

// Low 0 doubles as "none found yet", so a number of 0 or less never becomes the lower bound. Tags
// "0007", "abc" and "12" read as 7, 0 and 12 and give 7 to 12; "abc" alone gives 0 to 99999999.
TClearTagRange ClearTagsProposedRange(const TStringList &tags) {
  TClearTagRange range;
  for (const std::string &tag : tags) {
    if (trimBlanks(tag).empty()) continue;
    const int number = tagNumber(tag);
    if (number > 0 && (range.Low == 0 || number < range.Low)) range.Low = number;
    range.High = std::max(range.High, number);
  }
  if (range.High == 0) range.High = kNoTagNumberHigh;
  return range;
}

TStringList ClearRackNameChoices() {
  std::set<std::string> seen;
  TStringList names;
  // The names are read from the stored lines, so a record still waiting to be written has to go
  // there first.
  IOCellarFlushDirtyRecord();
  const int count = IOCellarRecordCount();
  for (int n = 1; n <= count; ++n) {
    const TStringList racks =
        CellarSplitBottleList(StrDecodeCopy(IOCellarReadFieldOfLine(n, xID2005RackNames)));
    for (const std::string &rack : racks) {
      // One rack, however its bottles spell its name: the first spelling shows.
      std::string name = trimmed(rack);
      if (!name.empty() && seen.insert(RackNameKey(name)).second) names.Add(std::move(name));
    }
  }
  names.Sort();
  names.Insert(0, "");
  return names;
}

void ClearRackRangeLabels(std::string_view rackName, TStringList &columns, TStringList &rows) {
  TRackRecord rack;
  RackReadRack(rack, rackName, true);
  const TStringList picture = CsvSplit(rack.Picture);
  // The picture holds one item per rack row and one character per column: "...,..." gives 3
  // columns and 2 rows. An empty picture has no first item to measure.
  const int columnCount = picture.Empty() ? 0 : static_cast<int>(picture[0].size());
  columns.Clear();
  rows.Clear();
  for (int c = 1; c <= columnCount; ++c) columns.Add(RackColumnLabel(rack, c));
  for (int r = 1; r <= picture.Count(); ++r) rows.Add(RackRowLabel(rack, r));
}

bool ClearTagsFromRecord(TCellar &record, int fieldId, int low, int high) {
  // A negative bound would otherwise stand for "every tag" while the question
  // named a range.
  if (low < 0 || high < 0) return false;
  TStringList tags = BottleListSplit(CellarGetField(record, fieldId, 0));
  bool changed = false;
  for (std::string &tag : tags.Items()) {
    if (trimBlanks(tag).empty()) continue;
    const int number = tagNumber(tag);
    // Both bounds are included. A tag that is no number reads as 0, so a range starting at 0 takes
    // it too.
    if (number < low || number > high) continue;
    // Blanked, not deleted, because a tag belongs to its bottle by position: 5, 12, 20 with the
    // range 10 to 15 becomes 5, blank, 20.
    tag.clear();
    changed = true;
  }
  if (changed) CellarSetField(record, fieldId, 0, BottleListJoin(tags));
  return changed;
}

void ClearTagsFromCellar(int fieldId, const std::string &what, const std::string &description,
                         int low, int high) {
  if (low < 0 || high < 0) {
    ConfirmMessage(kNegativeBounds);
    return;
  }
  const std::optional<int> cleared = clearEveryRecord(
      "Are you sure you want to remove " + description + " from bottles in this cellar?",
      "Remove " + description, "Remove " + what, "Removing " + what + " From Bottles",
      [&](TCellar &record) { return ClearTagsFromRecord(record, fieldId, low, high) ? 1 : 0; });
  if (!cleared) return;
  // Both lists are read from the stored lines, so they can be rebuilt only after the records were
  // rewritten. The blank name means the open cellar.
  TagBuildTagList({});
  TagFillTagDropDown({});
  endClearing();
  ConfirmMessage(description + " have been removed from bottles in this cellar");
}

void ClearTagsRemoveTagRange(const std::string &fromText, const std::string &toText) {
  int low = StrToIntTolerant(fromText);
  int high = StrToIntTolerant(toText);
  // Ordered before the text is made, so typing 20 and 5 asks about 5 to 20. A negative bound ends
  // up in low and is refused in ClearTagsFromCellar.
  if (high < low) std::swap(low, high);
  ClearTagsFromCellar(
      xID2005Tags, "Tag Numbers",
      "Tag Numbers betweeen " + std::to_string(low) + " and " + std::to_string(high), low, high);
}

int ClearRackLocationsFromRecord(TCellar &record, std::string_view rackName, int rowLow,
                                 int rowHigh, int columnLow, int columnHigh) {
  const bool anyRack = rackName == kClearAnyRack;
  // Three parallel lists, one item per bottle. They are changed apart from the record, so the
  // bottle reads in the loop still see the places as they were.
  TStringList names = CellarSplitBottleList(record.Data.sRackNames);
  TStringList cols = CellarSplitBottleList(record.Data.sRackCols);
  TStringList rows = CellarSplitBottleList(record.Data.sRackRows);
  int changed = 0;
  for (int b = 0; b < record.Data.nwStock; ++b) {
    if (!anyRack && !RackSameName(CellarBottleRackName(record, b), rackName)) continue;
    const int row = RackLabelToNumber(CellarBottleRackRow(record, b));
    const int column = RackLabelToNumber(CellarBottleRackCol(record, b));
    // The tests against 1 keep out a bottle without a readable place even when a lower bound is 0.
    if (row < 1 || column < 1 || row < rowLow || row > rowHigh || column < columnLow ||
        column > columnHigh)
      continue;
    // A list can hold fewer items than the stock; there is nothing to blank for a bottle past its
    // end.
    for (TStringList *list : {&names, &cols, &rows})
      if (b < list->Count()) (*list)[b].clear();
    ++changed;
  }
  if (changed > 0) {
    record.Data.sRackNames = CellarJoinBottleList(names);
    record.Data.sRackCols = CellarJoinBottleList(cols);
    record.Data.sRackRows = CellarJoinBottleList(rows);
  }
  return changed;
}

void ClearRackLocationsFromCellar(const std::string &rackName, const std::string &rowFrom,
                                  const std::string &rowTo, const std::string &columnFrom,
                                  const std::string &columnTo) {
  const std::string shown = shownRackName(rackName);
  for (const std::string *bound : {&rowFrom, &rowTo, &columnFrom, &columnTo}) {
    if (!trimBlanks(*bound).empty()) continue;
    ConfirmMessage("Please enter a range of Rack Locations to clear from " + shown);
    return;
  }
  // Labels are compared as numbers, so from "5" to "2" becomes 2 to 5.
  const auto ordered = [](const std::string &a, const std::string &b) {
    const int first = RackLabelToNumber(a);
    const int second = RackLabelToNumber(b);
    return std::pair<int, int>(std::min(first, second), std::max(first, second));
  };
  const std::pair<int, int> rows = ordered(rowFrom, rowTo);
  const std::pair<int, int> columns = ordered(columnFrom, columnTo);
  const std::optional<int> removed = clearEveryRecord(
      "Are you sure you want to remove selected bottle locations from " + shown + " ?",
      "Remove rack locations from " + shown, "Remove Locations", "Removing Bottles From " + shown,
      [&](TCellar &record) {
        return ClearRackLocationsFromRecord(record, rackName, rows.first, rows.second,
                                            columns.first, columns.second);
      });
  if (!removed) return;
  endClearing();
  ConfirmMessage(*removed > 0 ? std::to_string(*removed) + " rack locations removed from " + shown
                              : "No occupied rack locations found in " + shown);
}
