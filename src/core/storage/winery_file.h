#pragma once
// The winery details shared by all of the user's cellars, and the drop-down
// pick lists fed from the cellar's wines.
//
// The winery list holds one delimited line per winery: the winery key (country
// code, a blank, the winery name) and the details text. It lives for the whole
// run. It is merged from "Wineries.csv" in the winery folder the first time
// that folder is visited, mirrored by "Local_Winery.csv" in the work folder and
// written into every cellar file as its "Extra Winery Details" section. The
// list in memory always wins over the files.
//
// The pick lists feed the drop-downs of the pages and the search fields; the
// pages reach them through the hooks below (an uninstalled hook does nothing).
// User-interface thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/model/packed_record.h"
#include "platform/string_list.h"

class TListRecord;

inline constexpr std::string_view kWineryFileName = "Wineries.csv";
inline constexpr std::string_view kLocalWineryFileName = "Local_Winery.csv";

// The program-wide pick lists, each without duplicates (compared ignoring
// case). While Sorted is set, additions keep each list sorted.
struct TPickLists {
  TStringList Barcodes;
  TStringList Countries;
  TStringList Wineries;
  TStringList Labels;
  TStringList Varieties;
  TStringList Regions;
  TStringList RackNames;
  TStringList RackColumns;
  TStringList RackRows;
  std::array<TStringList, kCellarUserFieldCount> UserFields;  // user fields 1 to 10
  bool Sorted = false;
  // While an opening feeds every wine in, the upper-case form of each list's
  // items, in the order of All(); empty otherwise.
  std::vector<std::unordered_set<std::string>> Rebuilding;

  // Every list in order: barcodes, countries, wineries, labels, varieties,
  // regions, rack names, rack columns, rack rows, user fields 1 to 10.
  std::array<TStringList *, 19> All();
};

// The winery details state of the run.
struct TWineryState {
  TStringList WineryList;
  // The winery folder whose shared file was merged last.
  std::string LastWineryDir;
  bool DetailsChanged = false;
  // The shared file exists but could not be read: neither file is written.
  bool ReadOnly = false;
  TPickLists PickLists;
};

TWineryState &WineryState();
// A fresh state (tests; a new run).
void ResetWineryState();
TPickLists &PickLists();

// What the drop-down rebuild reaches of the main window and its pages. The
// window logic installs these; an uninstalled one does nothing (or reads blank).
struct TDropDownHooks {
  // MainFillFieldDropDowns: the Cellar page's winery, label, variety and region
  // drop-downs from the pick lists.
  std::function<void()> fillFieldDropDowns;
  // TagFillTagDropDown of the open cellar: refills Ini().inisCellarTagList.
  std::function<void()> fillTagDropDown;
  // A bottle of the open cellar changed its tag: the Cellar page's tag box
  // loses the old tag and gains the new one (either may be blank), keeping
  // the text typed in it.
  std::function<void(const std::string &removed, const std::string &added)> changeCellarTag;
  // Refills the Cellar page's country drop-down (a blank first) and its tag
  // drop-down (a blank, then the tags); DropDownInstallControls in ui installs it.
  std::function<void(const TStringList &countries, const TStringList &tags)> fillCountryAndTagLists;
  // The text of a bound Cellar page field by name, and its writer.
  std::function<std::string(std::string_view field)> fieldText;
  std::function<void(std::string_view field, const std::string &text)> setFieldText;
};
TDropDownHooks &DropDownHooks();

// What the winery routines call of the wine guide, installed by the guide.
struct TWineryGuideHooks {
  // RefWineryHxtEntryNumber: the "wine.hxt" entry of a guide winery number.
  std::function<uint32_t(int guideWinery)> wineryHxtEntryNumber;
};
TWineryGuideHooks &WineryGuideHooks();

// ---- Winery details ----

// The winery key of a record: the country code taken from its region, a blank
// and the winery; blank for a record without a winery.
std::string IOCellarWineryKey(const TCellar &record);
// Index of the key's line in the winery list; -1 for a blank key or none.
int IOCellarWineryIndexOf(const std::string &key);
// The details text of the record's winery; blank when none.
std::string IOCellarReadWineryDetails(const TCellar &record);
// Adds, replaces or (blank details with deleteWhenBlank) removes the winery's
// line, then saves the winery files.
void IOCellarWriteWineryDetails(const TCellar &record, const std::string &details,
                                bool deleteWhenBlank);
// The shared winery file of the current winery folder, and the local copy.
std::string IOCellarWineryFileName();
std::string IOCellarLocalWineryFileName();
// Merges the shared winery file into the winery list, once per winery folder.
void IOCellarReadWineryFile();
// Drops lines without details and, when the list changed, writes the winery
// files. True unless a write failed (the list then stays marked as changed).
bool IOCellarSaveWineries();
// The record's winery entry in the guide's notes texts; 0 when none.
uint32_t IOCellarWineryHxtEntryNumber(const TCellar &record);

// ---- Pick lists ----

// Adds the trimmed, decoded text unless the list holds it (ignoring case); an
// empty text is added once as an empty item.
void PickListAddUnique(TStringList &list, std::string_view text);
// Adds a packed record's values to the pick lists.
void IOCellarAddToDropDownLists(const TCellar &record);
// The same for a wine record (the opening feeds the lists this way).
void IOCellarAddListRecordToDropDownLists(TListRecord &record);
// The same for a wine line read where it stands: field(k) is the text of its
// field k (a TListRecordField).
void IOCellarAddWineLineToDropDownLists(const std::function<std::string_view(int)> &field);
// Empties the pick lists for a cellar being opened and makes them sorted; all
// but the first two get one empty entry, and the bottle-size user field gets its
// standard sizes. The values added until IOCellarSortPickLists go in unsorted:
// an opening adds every wine's, and a list kept sorted item by item would move
// thousands of barcodes for each one added.
void IOCellarResetPickLists();
// Sorts each pick list once, after the opening's wines are in.
void IOCellarSortPickLists();
// Rebuilds the main window's drop-down lists while a cellar is open.
void CellarUpdateComboLists();

// Makes the field access read a record's winery details from the cellar's
// winery list. Start-up calls it once.
void IOCellarInstallWineryHooks();
