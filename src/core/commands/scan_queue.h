#pragma once
// Queued tag actions and the search for a tag over other cellars.
//
// In queued tag mode of the scanning window each Enter only queues a tag
// action; the window's ticks take one action at a time off the queue, turn it
// back into a wine record and take out the bottle that carries the tag. A tag
// that the open cellar does not hold is looked for in up to four other
// cellars ("Multi Cellars", searched when "Multi Cellar Enabled" is "Y"),
// which are opened for the take-out; the cellar that was open is opened again
// afterwards, however the action ends. Each cellar's ".Taglist" side file
// serves as a quick index of its tags.
//
// An action is kept as its fields, not as one line of text, so that a tag or
// a name holding "," or "=" comes back whole; its line form, for the run log,
// quotes each item as the CSV writer does. User-interface thread only.

#include <array>
#include <string>
#include <vector>

#include "core/model/packed_record.h"

// The action the scanning window queues.
inline constexpr const char *kScanActionTapvel = "Tapvel";
// The other cellars searched for a tag.
inline constexpr int kScanMultiCellarCount = 4;
// What a queued action adds to the progress bar's maximum.
inline constexpr int kScanProgressPerAction = 10;

struct TScanActionField {
  int xID = -1;
  std::string Name;  // the field's name without "2005"
  std::string Value;
};

// One tag action: the action word, the cellar it names (blank for none) and
// the record's fields in the order its line lists them.
struct TScanTagAction {
  std::string Action;
  std::string Cellar;
  std::vector<TScanActionField> Fields;
};

// The queue of the run: actions only ever appended, taken in order by the
// read index, emptied only once every one has been read.
struct TScanQueue {
  std::vector<TScanTagAction> Actions;
  int ReadIndex = 0;
  bool HasUnread() const { return ReadIndex < static_cast<int>(Actions.size()); }
};
TScanQueue &ScanQueue();
void ResetScanQueue();

// The field's text of the record (bottle 1's) appended to the action when it
// is not blank.
void ScanAddActionField(TScanTagAction &action, const TCellar &record, int xID);
// The action of a record: its tag, barcode, vintage, stock (when above 0),
// price, winery, label, variety and region.
TScanTagAction ScanTagActionOf(const std::string &cellar, const TCellar &record,
                               const std::string &action);
// "Action=Tapvel,Tag=0123,Qty=1": the line form, each item quoted when it
// holds the separator or a quote.
std::string ScanTagActionLine(const TScanTagAction &action);
// Fills a blank record from the action's fields and answers the trimmed
// action word.
std::string ScanParseTagAction(const TScanTagAction &action, TCellar &record);

// Appends the record's action to the queue, logs "Tag Add Q:" + its line and
// raises the progress bar's maximum by 10.
void ScanQueueTagAction(const std::string &cellar, const TCellar &record,
                        const std::string &action);
// When every queued action has been read: the queue emptied and the progress
// bar reset (0 of 1) and shown.
void ScanResetQueueWhenDone();
// Takes the next unread action (a "Tapvel" takes its bottle out); the cellar
// open before it is open again afterwards. False when none was unread.
bool ScanReadTagQueue();
// Takes out the bottle of one tag action's record: the open cellar first,
// then the other cellars; the result goes on top of the scan log.
void ScanTapvelQueuedTag(const TCellar &record);
// True when the cellar (blank: the open one) holds the tag, compared as
// TagSameTag does. The open cellar's tags are checked as they stand now; for
// another cellar its ".Taglist" side file is read, made first (which opens
// that cellar) when it is missing. A cellar that cannot be opened holds none.
bool ScanCellarHasTag(const std::string &cellar, const std::string &tag);
// Deletes the ".Taglist" files of the open cellar and of the other cellars.
void ScanDeleteTagIndexFiles();
// The bar's next position after a processed action: the smallest multiple
// of 10 above position + 2.
int ScanProgressAfterAction(int position);

// ---- The other cellars ----

// "Multi Cellar Enabled" is "Y".
bool ScanMultiCellarEnabled();
// Items 1 to 4 of "Multi Cellars", trimmed.
std::array<std::string, kScanMultiCellarCount> ScanMultiCellars();
// Stores the settings as the dialog's OK does.
void ScanStoreMultiCellars(bool enabled,
                           const std::array<std::string, kScanMultiCellarCount> &cellars);
// The other cellars to search: enabled and not all blank.
bool ScanSearchOtherCellars();
// "  from the cellar " + its name under the scan log's top line: the user is
// told where a bottle of another cellar came from.
void ScanLogFromCellar(const std::string &cellar);
// The other cellar a bottle was taken out of is saved at once, while it is
// open: a save that fails there is said in the scan log, before the first
// cellar takes its place (which would leave the change behind).
void ScanSaveOtherCellar(const std::string &cellar, const std::string &tag);
