#pragma once
// The wine clipboard and the merge of one wine into another cellar.
//
// The clipboard is a second list of wines beside the open cellar, kept in the
// store's clipboard lines. While clipboard mode is on, the store's record
// routines work on those lines instead of the cellar's wine lines. Leaving
// clipboard mode mirrors the lines into "Wine Clipboard.clr" in the default
// cellar folder (or deletes that file when the clipboard is empty), so that
// the routines reading other cellar files see it.
//
// IOCellarAddOrMergeWine is the one routine that copies a wine into another
// cellar or into the clipboard: it never makes two records of one wine (same
// full name and user fields 1 to 10, letter case ignored) but merges the
// incoming wine into the record that is there.
//
// User-interface thread only; each routine runs inside the store's busy bracket.

#include <functional>
#include <string>
#include <string_view>

#include "core/model/packed_record.h"

// The clipboard's file name, in the default cellar folder.
inline constexpr std::string_view kWineClipboardFileName = "Wine Clipboard.clr";

// The clipboard file's full path: the default cellar folder + its name.
std::string IOCellarClipboardFileName();

// Sets clipboard mode.
void IOCellarClipboardModeOn();
// Leaves clipboard mode: writes the clipboard file when the clipboard holds
// wines and changed, deletes it when the clipboard is empty.
void IOCellarClipboardModeOff();
// Adds or merges the wine into the clipboard; the file is written unless
// clipboard mode was on already. Answers the record's index, -1 on failure.
int IOCellarClipboardAddWine(const TCellar &wine);
// Empties the clipboard (its column header stays).
void IOCellarClipboardClear();
// Writes or deletes the clipboard file and leaves clipboard mode.
void IOCellarClipboardSave();

// Adds the wine to the cellar, or merges it into the first record of the same
// wine. The wine keeps its log: added, with its log; merged, the lines of its
// log that the record lacks join the record's. Answers the merged record's
// index, the new record's index, or -1 when nothing was added.
int IOCellarAddOrMergeWine(const std::string &cellarFile, const TCellar &wine);
// Merges the incoming wine into the existing record: stock added, incoming
// bottles first, notes merged, the image taken when the record has none.
void IOCellarMergeRecord(TCellar &existing, const TCellar &incoming);
// The two notes texts merged so that neither loses text (entity-escaped form).
std::string IOCellarMergeNotes(const std::string &first, const std::string &second);

// What the clipboard calls of units built after it; an uninstalled hook does
// nothing.
struct TWineClipboardHooks {
  // The winery details of the record's winery ("*" or blank: none).
  std::function<std::string(const TCellar &record)> wineryDetailsOfRecord;
};
TWineClipboardHooks &WineClipboardHooks();
