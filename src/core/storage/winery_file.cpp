/*
 * Holds the winery details and the pick lists in one state object for the run. Details enter the
 * list from the shared file when the winery folder changes; a save backs that file up, writes the
 * local file and copies it over the shared one, if DetailsChanged is set and ReadOnly is not. An
 * opening must call the pick list routines in order: reset, additions for the wines, sort. Between
 * reset and sort, upper-case sets find duplicates; afterwards an addition goes to its sorted place
 * by binary search. Window and guide are reached through hooks, tested before each call.
 */
#include "core/storage/winery_file.h"

#include <QFileInfo>
#include <QString>
#include <algorithm>

#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/model/guide_interface.h"
#include "core/model/list_record.h"
#include "core/storage/backups.h"
#include "core/storage/cellar_file.h"
#include "core/storage/cellar_side_files.h"
#include "core/storage/cellar_store.h"
#include "core/storage/multi_section_file.h"
#include "core/storage/pref_defaults.h"
#include "core/text/csv_codec.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/run_log.h"
#include "core/text/system_utils.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"

namespace {

const std::string kCRLF = "\r\n";

// The sizes offered when user field 2 is the bottle size.
constexpr std::array<std::string_view, 13> kBottleSizes = {
    "200 ml", "375 ml", "500 ml", "750 ml", "1.0 l",  "1.5 l", "2.25 l",
    "3.0 l",  "4.5 l",  "6.0 l",  "9.0 l",  "12.0 l", "18.0 l"};

// Captions count from 0, so item 1 names user field 2; with fewer than two captions the field is
// an ordinary text field.
bool bottleSizeCaption() {
  const TStringList &captions = Ini().inisUserFieldNames;
  return captions.Count() > 1 && AnsiSameText(trimBlanks(captions[1]), "Bottle Size");
}

// A bottle size in millilitres ("375 ml", "1.5 l", "75 cl"); -1 for a text
// that is no size.
double bottleSizeMl(std::string_view text) {
  // Splits the text into a leading number and a unit: "75 cl" gives 75 and "cl", so 750; "1,5 L"
  // gives 1.5 and "l", so 1500. A number without a unit, such as "750", is no size.
  text = trimBlanks(text);
  size_t digits = 0;
  while (digits < text.size() &&
         (IsAsciiDigit(text[digits]) || text[digits] == '.' || text[digits] == ','))
    ++digits;
  if (digits == 0) return -1;
  const std::string unit = AnsiLowerCase(trimBlanks(text.substr(digits)));
  bool read = false;
  // A decimal comma is read as a point. The scan above also lets through runs like "1.2.3", which
  // the conversion refuses, giving -1.
  const double amount = QString::fromLatin1(text.data(), static_cast<qsizetype>(digits))
                            .replace(',', '.')
                            .toDouble(&read);
  if (!read) return -1;
  if (unit == "ml") return amount;
  if (unit == "cl") return amount * 10;
  if (unit == "l") return amount * 1000;
  return -1;
}

// The order of the Bottle Size list: the empty entry, then the sizes from the
// smallest, as a user looks for one, then any other text.
bool bottleSizeBefore(const std::string &a, const std::string &b) {
  // 0 for the empty entry, 1 for a size, 2 for other text. Two texts that are no size both measure
  // -1, so they pass the comparison of sizes as equal and are ordered as text.
  const auto rank = [](const std::string &text, double ml) {
    return text.empty() ? 0 : ml < 0 ? 2 : 1;
  };
  const double x = bottleSizeMl(a);
  const double y = bottleSizeMl(b);
  if (rank(a, x) != rank(b, y)) return rank(a, x) < rank(b, y);
  if (x != y) return x < y;
  // Equal sizes still need an order: "750 ml" and "0.75 l" both measure 750 and stay two entries,
  // told apart by their text. The search in PickListAddUnique relies on this to find an existing
  // entry.
  return AnsiCompareText(a, b) < 0;
}

bool textBefore(const std::string &a, const std::string &b) { return AnsiCompareText(a, b) < 0; }

// The order a pick list keeps: the Bottle Size list by size, the others as text.
bool (*pickListOrder(const TStringList &list))(const std::string &, const std::string &) {
  // The list is recognised by its address, so only the program's own list of user field 2 is
  // ordered by size; a copy of it would be ordered as text.
  return &list == &PickLists().UserFields[1] && bottleSizeCaption() ? bottleSizeBefore : textBefore;
}

bool fileExists(const std::string &path) {
  return !path.empty() && QFileInfo(QString::fromStdString(path)).isFile();
}

bool isBlank(std::string_view text) { return trimBlanks(text).empty(); }

std::string detailsOf(const std::string &line) { return CsvItem(1, line); }

// Stops at one character, so a root folder "/" is kept.
std::string withoutTrailingSeparator(std::string folder) {
  while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  return folder;
}

std::string wineryFolder() {
  std::string folder = Ini().WINERY_DIR;
  // After this line the folder cannot be empty, which the call of back() below needs. The result
  // ends in a separator, so file names can be appended directly.
  if (folder.empty()) folder = IOCellarDefaultFolder() + "Wineries/";
  if (folder.back() != '/' && folder.back() != '\\') folder += '/';
  return folder;
}

std::string wineryBackupFileName() {
  return IOCellarFolder(Ini().sIniBackupDirectory) + "/" + IOCellarDatedBackupPrefix() +
         std::string(kBackupSeparator) + std::string(kWineryFileName);
}

// Each item of the delimited text becomes an entry of its own, with its own duplicate check.
void addSplitItems(TStringList &list, std::string_view delimited) {
  TStringList items;
  CsvSplit(delimited, items);
  for (const std::string &item : items) PickListAddUnique(list, item);
}

}  // namespace

std::array<TStringList *, 19> TPickLists::All() {
  // The nine named lists fill places 0 to 8 and the user fields follow from 9. Rebuilding is
  // indexed by the same places, so a change of order here applies to both.
  std::array<TStringList *, 19> lists{&Barcodes, &Countries, &Wineries,    &Labels,  &Varieties,
                                      &Regions,  &RackNames, &RackColumns, &RackRows};
  for (size_t i = 0; i < UserFields.size(); ++i) lists[9 + i] = &UserFields[i];
  return lists;
}

TWineryState &WineryState() {
  static TWineryState state;
  return state;
}

// Assigns into the existing object, so references to the state and pointers to its lists stay
// valid. It also blanks LastWineryDir, so the next read merges the shared file again.
void ResetWineryState() { WineryState() = TWineryState{}; }

TPickLists &PickLists() { return WineryState().PickLists; }

TDropDownHooks &DropDownHooks() {
  static TDropDownHooks hooks;
  return hooks;
}

TWineryGuideHooks &WineryGuideHooks() {
  static TWineryGuideHooks hooks;
  return hooks;
}

// ---- Winery details ----

std::string IOCellarWineryKey(const TCellar &record) {
  const std::string &winery = record.Wine.Names.sWinery;
  if (winery.empty()) return {};
  return GuideValidCountryCode(record.Wine.Names.sRegion) + " " + winery;
}

int IOCellarWineryIndexOf(const std::string &key) {
  if (key.empty()) return -1;
  const TStringList &list = WineryState().WineryList;
  // The key is tried as it stands, then decoded, so a line whose first field holds the decoded
  // name is found too.
  const int at = CsvListIndexOfFirstField(key, list);
  if (at >= 0) return at;
  return CsvListIndexOfFirstField(StrDecodeCopy(key), list);
}

std::string IOCellarReadWineryDetails(const TCellar &record) {
  const int at = IOCellarWineryIndexOf(IOCellarWineryKey(record));
  return at < 0 ? std::string() : detailsOf(WineryState().WineryList[at]);
}

void IOCellarWriteWineryDetails(const TCellar &record, const std::string &details,
                                bool deleteWhenBlank) {
  // A record without a winery has no key and leaves both the list and the files alone.
  const std::string key = IOCellarWineryKey(record);
  if (key.empty()) return;
  TWineryState &state = WineryState();
  TStringList pair;
  pair.Add(key);
  pair.Add(details);
  const std::string line = CsvJoin(pair);
  const int at = IOCellarWineryIndexOf(key);
  if (at < 0) {
    if (!isBlank(details)) {
      state.WineryList.Add(line);
      state.DetailsChanged = true;
    }
  } else if (isBlank(details) && deleteWhenBlank) {
    state.WineryList.Delete(at);
    state.DetailsChanged = true;
  } else if (state.WineryList[at] != line) {
    // Reached only when the joined line differs, so writing the same details again does not mark
    // the list as changed.
    state.WineryList[at] = line;
    state.DetailsChanged = true;
  }
  // Called even when nothing changed here: a change left over from a failed save is still marked
  // and gets another try.
  IOCellarSaveWineries();
}

std::string IOCellarWineryFileName() { return wineryFolder() + std::string(kWineryFileName); }

std::string IOCellarLocalWineryFileName() {
  return Ini().TEMP_DIR + std::string(kLocalWineryFileName);
}

void IOCellarReadWineryFile() {
  TWineryState &state = WineryState();
  const std::string folder = wineryFolder();
  // The folder is noted before the file is read, so a failed read is not repeated on the next
  // call; only another folder or a reset state leads to a new read.
  if (folder == state.LastWineryDir) return;
  state.LastWineryDir = folder;

  const std::string shared = IOCellarWineryFileName();
  MainSetStatus("Please wait... Reading Winery Information");
  LogLine("Reading Winery.csv - OldCount=" + std::to_string(state.WineryList.Count()) + ":" +
          shared);
  // Read-only belongs to the folder just entered. A missing shared file does not set it, so the
  // first save can create the file.
  state.ReadOnly = false;
  if (fileExists(shared)) {
    std::string name;
    TStringList lines;
    // A failed load bars saving, since a list lacking the file's lines would otherwise replace the
    // file.
    if (!StrListLoadFromFile(shared, name, lines)) state.ReadOnly = true;
    LogLine("NewWinery - Count=" + std::to_string(lines.Count()));
    // The details already in memory win over the file's.
    for (const std::string &line : lines) {
      if (isBlank(line)) continue;
      // Looks in the list as it grows, so of two lines with the same key in the file the first one
      // stays. Merging does not set DetailsChanged: reading alone causes no write.
      if (IOCellarWineryIndexOf(CsvItem(0, line)) < 0) state.WineryList.Add(line);
    }
  }
  LogLine("Read Winery.csv - NewCount=" + std::to_string(state.WineryList.Count()));
  if (state.ReadOnly) {
    LogLine("Winery.csv set to Read-Only");
    ConfirmMessage("Unable to read Winery datafile" + kCRLF + kCRLF +
                   " Restart Vintrova if you need to make changes in the \"Winery\" tab");
  }
  MainSetStatus("");
}

bool IOCellarSaveWineries() {
  TWineryState &state = WineryState();
  TStringList &list = state.WineryList;
  // Runs from the end, so a deletion does not shift the lines still to be looked at. It comes
  // before the test of DetailsChanged because dropping a line is itself a change to be written.
  for (int i = list.Count() - 1; i >= 0; --i) {
    if (isBlank(detailsOf(list[i]))) {
      list.Delete(i);
      state.DetailsChanged = true;
    }
  }
  // A read-only list also returns true: nothing was tried, so nothing failed, and DetailsChanged
  // keeps its value.
  if (!state.DetailsChanged || state.ReadOnly) return true;

  LogLine("Backup Winery info");
  // The backup's name is built from this setting, so an empty one is dealt with before
  // wineryBackupFileName runs.
  if (Ini().sIniBackupDirectory.empty()) PrefCheckBackupDirectory();
  const std::string shared = IOCellarWineryFileName();
  const std::string backup = wineryBackupFileName();
  UtilForceFolder(IOCellarFolder(backup));
  // Must come before the copy below overwrites the shared file; on a first save there is nothing
  // to back up.
  if (fileExists(shared)) IOCellarCopyFile(shared, backup, true);

  LogLine("Save local");
  const std::string local = IOCellarLocalWineryFileName();
  // The list is written to the local file first, so a failure while writing leaves the shared file
  // untouched.
  const bool localWritten = StrListSaveToFile(local, list, std::string(kWineryDetailsSection));
  bool ok = localWritten;
  if (localWritten) {
    LogLine("Copy local to external wineries");
    UtilForceFolder(withoutTrailingSeparator(wineryFolder()));
    // An empty result of the copy counts as failure.
    ok = !IOCellarCopyFile(local, shared, true).empty();
  } else {
    // A local file left from an earlier save is older than the list: it must
    // not replace the shared file. The list stays marked for the next save.
    ConfirmMessage("Unable to save the winery details to " + local);
    if (fileExists(shared)) {
      LogLine("Copy external to local wineries");
      IOCellarCopyFile(shared, local, true);
    }
  }
  // Cleared only once the shared file has been replaced; after a failure the flag makes the next
  // save try again.
  if (ok) state.DetailsChanged = false;
  return ok;
}

uint32_t IOCellarWineryHxtEntryNumber(const TCellar &record) {
  const auto &entry = WineryGuideHooks().wineryHxtEntryNumber;
  return entry ? entry(record.Wine.wGuideWinery) : 0;
}

// ---- Pick lists ----

void PickListAddUnique(TStringList &list, std::string_view text) {
  std::string item = StrDecodeCopy(trimBlanks(text));
  // Trimmed a second time because decoding can uncover blanks at the ends.
  item = std::string(trimBlanks(item));
  TPickLists &lists = PickLists();
  // Between reset and sort, the upper-case set decides and the item is simply appended. "Merlot"
  // followed by "MERLOT" adds only the first, since both are "MERLOT" in the set. A list that is
  // not one of All() takes the ordinary path below.
  if (!lists.Rebuilding.empty()) {
    const auto all = lists.All();
    const auto at = std::find(all.begin(), all.end(), &list);
    if (at != all.end()) {
      auto &known = lists.Rebuilding[static_cast<size_t>(at - all.begin())];
      if (known.insert(AnsiUpperCase(item)).second) list.Add(std::move(item));
      return;
    }
  }
  if (!lists.Sorted) {
    if (list.IndexOf(item) < 0) list.Add(std::move(item));
    return;
  }
  // A sorted list is searched by halves: the opening adds every wine's values.
  auto &items = list.Items();
  // Needs the list to be sorted by this very order. The place found is that of an equal entry if
  // there is one, otherwise the place where the new item keeps the order.
  const auto at = std::lower_bound(items.begin(), items.end(), item, pickListOrder(list));
  if (at != items.end() && AnsiCompareText(*at, item) == 0) return;
  items.insert(at, std::move(item));
}

void IOCellarAddToDropDownLists(const TCellar &record) {
  TPickLists &lists = PickLists();
  // Leading zeros are dropped first, so barcodes that differ only in them make one entry.
  PickListAddUnique(lists.Barcodes, StrStripLeadingZeros(trimBlanks(record.Data.sBarcode)));
  PickListAddUnique(lists.Countries, record.Data.sCountryCode);
  PickListAddUnique(lists.Wineries, record.Wine.Names.sWinery);
  PickListAddUnique(lists.Labels, record.Wine.Names.sLabel);
  // Decoded before the split, so separators the stored text holds encoded part varieties as well.
  addSplitItems(lists.Varieties, StrDecodeCopy(record.Wine.Names.sVariety));
  PickListAddUnique(lists.Regions, RefRegionName(record.Wine.Names.sRegion));
  for (size_t i = 0; i < lists.UserFields.size(); ++i)
    PickListAddUnique(lists.UserFields[i], record.Data.asUserField[i]);
  addSplitItems(lists.RackNames, CellarGetField(record, xID2005RackNames, 0));
}

namespace {
// A wine's values into the pick lists: field(k) reads field k of its line,
// rackNames are its bottles' racks.
template <typename Field>
void addWineFields(const Field &field, const TStringList &rackNames) {
  TPickLists &lists = PickLists();
  PickListAddUnique(lists.Barcodes, StrStripLeadingZeros(trimBlanks(field(rfBarcode))));
  PickListAddUnique(lists.Countries, field(rfCountry));
  PickListAddUnique(lists.Wineries, field(rfWinery));
  PickListAddUnique(lists.Labels, field(rfLabel));
  addSplitItems(lists.Varieties, StrDecodeCopy(field(rfVariety)));
  PickListAddUnique(lists.Regions, RefRegionName(field(rfRegion)));
  for (int i = 0; i < kCellarUserFieldCount; ++i) {
    // The field numbers run in two blocks: i = 5 gives rfUserField1 + 5, i = 6 gives rfUserField7
    // and i = 9 gives rfUserField7 + 3.
    const int k = i < 6 ? rfUserField1 + i : rfUserField7 + i - 6;
    PickListAddUnique(lists.UserFields[static_cast<size_t>(i)], field(k));
  }
  // A wine's bottles mostly lie in one rack: its name is added once.
  for (int i = 0; i < rackNames.Count(); ++i)
    if (i == 0 || rackNames[i] != rackNames[i - 1])
      PickListAddUnique(lists.RackNames, StrListItem(i, rackNames));
}
}  // namespace

void IOCellarAddListRecordToDropDownLists(TListRecord &record) {
  record.PadBottleLists();
  addWineFields([&record](int k) -> std::string_view { return record.Raw(k); },
                record.RackNameList());
}

void IOCellarAddWineLineToDropDownLists(const std::function<std::string_view(int)> &field) {
  TStringList racks;
  BottleListSplitInto(field(rfRackNameCsv), racks);
  addWineFields(field, racks);
}

void IOCellarResetPickLists() {
  TPickLists &lists = PickLists();
  lists.Sorted = true;
  const auto all = lists.All();
  for (size_t i = 0; i < all.size(); ++i) {
    all[i]->Clear();
    // Places 0 and 1 are the barcodes and countries, which start without an empty entry; they get
    // one only if a wine's value is empty.
    if (i >= 2) all[i]->Add("");
  }
  if (bottleSizeCaption())
    for (std::string_view size : kBottleSizes) PickListAddUnique(lists.UserFields[1], size);
  // Makes additions go in unsorted from here on. It follows the standard sizes, and the sets are
  // then filled from the lists, so a wine's "750 ML" or empty value does not add a second entry.
  lists.Rebuilding.assign(all.size(), {});
  for (size_t i = 0; i < all.size(); ++i)
    for (const std::string &item : *all[i]) lists.Rebuilding[i].insert(AnsiUpperCase(item));
}

void IOCellarSortPickLists() {
  TPickLists &lists = PickLists();
  // Without a reset before it there is nothing to sort, so a repeated call does no harm.
  if (lists.Rebuilding.empty()) return;
  // Ends the unsorted additions; the sort right after gives the lists the order that
  // PickListAddUnique searches by.
  lists.Rebuilding.clear();
  for (TStringList *list : lists.All())
    std::stable_sort(list->Items().begin(), list->Items().end(), pickListOrder(*list));
}

void CellarUpdateComboLists() {
  // Waiting events run first and may change the state, so whether a cellar is open is tested only
  // afterwards.
  UtilProcessMessages();
  if (!CellarStore().IsOpen) return;
  // Change events of the fields are ignored while the lists are refilled.
  MainBlockScope screen(Hub().MainBusyScreen);
  // Gives up when the block is already taken. Once acquired, it is held until the routine returns,
  // through the writing back of the texts.
  if (!screen.Acquired()) return;
  const TDropDownHooks &hooks = DropDownHooks();

  MainSetStatus("Please wait... Creating dropdown lists");
  static constexpr std::array<std::string_view, 4> kKeptFields = {
      "sFieldCellarWinery", "sFieldCellarlabel", "sFieldCellarvariety", "sFieldCellarRegion"};
  std::array<std::string, 4> kept;
  if (hooks.fieldText) {
    // The four texts are taken before any list is refilled and written back at the end, so a
    // refill cannot lose what stands in the fields.
    for (size_t i = 0; i < kKeptFields.size(); ++i) kept[i] = hooks.fieldText(kKeptFields[i]);
  }

  LogLine("Start Combo dropdown lists");
  // Must run before fillCountryAndTagLists, which is handed the tag list this hook refills.
  if (hooks.fillTagDropDown) hooks.fillTagDropDown();
  LogLine("Tag lists done");
  if (hooks.fillFieldDropDowns) hooks.fillFieldDropDowns();

  if (hooks.fillCountryAndTagLists)
    hooks.fillCountryAndTagLists(Ini().inisCountries, Ini().inisCellarTagList);

  // Goes together with fieldText: were only this hook installed, the kept texts would be blank and
  // blanks would be written.
  if (hooks.setFieldText) {
    for (size_t i = 0; i < kKeptFields.size(); ++i) hooks.setFieldText(kKeptFields[i], kept[i]);
  }
  LogLine("End sorting dropdown lists");
  MainSetStatus("");
}

void IOCellarInstallWineryHooks() {
  // The lambdas capture nothing and look the state up at each call, so they stay valid after
  // ResetWineryState.
  TCellarFieldNeighbours &fields = CellarFieldNeighbours();
  fields.cellarWineryDetails = [](const TCellar &record) {
    return IOCellarReadWineryDetails(record);
  };
  fields.wineryNotesEntry = [](const TCellar &record) {
    return IOCellarWineryHxtEntryNumber(record);
  };
}
