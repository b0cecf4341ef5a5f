/*
 * Brings the program's shared state up at the start and takes it down at the end. IniStartup
 * creates the shared lists and then lets IniInitialiseVariables set addresses and folders, begin
 * the log, read the settings and load the guide, each step using what the earlier ones left.
 * Ini1stRunAfterInstall acts afterwards on two marks in the settings, inisCreateSampleCellar and
 * IniForceWrite. IniClose saves the settings before IniFinalization joins the registered workers
 * and clears the lists. Most data lives in the Ini() globals; the rest is one static TStartupState
 * and a worker list with its own mutex.
 */
#include "core/commands/ini_startup.h"

#include "core/commands/about_support.h"

#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "core/commands/bgnd_grid.h"
#include "core/commands/cellar_commands.h"
#include "core/commands/cellar_guide_values.h"
#include "core/commands/cellar_page_commands.h"
#include "core/commands/cellar_sort_commands.h"
#include "core/commands/hub_page_routines.h"
#include "core/commands/ini_sample_cellar.h"
#include "core/commands/progress_slots.h"
#include "core/commands/rule_transfer.h"
#include "core/commands/search_engine.h"
#include "core/commands/startup_window.h"
#include "core/commands/tapvel.h"
#include "core/commands/update_check.h"
#include "core/commands/web_open.h"
#include "core/commands/wine_list_display.h"
#include "core/commands/word_search.h"
#include "core/guide/guide_load.h"
#include "core/guide/guide_lookup.h"
#include "core/guide/guide_notes.h"
#include "core/guide/guide_values.h"
#include "core/guide/guide_wiring.h"
#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/model/guide_interface.h"
#include "core/model/page_records.h"
#include "core/settings/data_folders.h"
#include "core/settings/ini_config.h"
#include "core/storage/cellar_locks.h"
#include "core/storage/cellar_open_user.h"
#include "core/storage/cellar_records.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/cellar_side_files.h"
#include "core/storage/cellar_store.h"
#include "core/storage/multi_section_file.h"
#include "core/storage/rack_generate.h"
#include "core/storage/rack_placement.h"
#include "core/storage/record_sort.h"
#include "core/storage/rule_engine.h"
#include "core/storage/storage_wiring.h"
#include "core/storage/transaction_log.h"
#include "core/storage/undo.h"
#include "core/storage/web_protocol.h"
#include "core/storage/web_state.h"
#include "core/storage/wine_html.h"
#include "core/storage/wine_image.h"
#include "core/storage/winery_file.h"
#include "core/text/date_routines.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/run_log.h"
#include "core/text/system_utils.h"
#include "core/text/text_routines.h"

namespace {

// The maker's hosts. Until the real ones are settled they are names of the
// reserved ".example" domain, which never resolve, so no request can reach a
// stranger's server. Every address goes through the online unit's normaliser
// before it is used.
const std::string kDownloadHost = std::string("https://download.") + kMakerDomain;
const std::string kWebHost = std::string("https://") + kMakerWebSite;
constexpr const char *kBannerRule = "========================================";

// Everything the start-up keeps outside the Ini() globals. The defaults matter, because
// IniResetStartup goes back to them by assigning a fresh object.
struct TStartupState {
  bool started = false;
  // Set as soon as the shut-down begins and cleared by the next IniStartup, so one run is
  // finalized once at most.
  bool finalized = false;
  TIniMakerDetails maker;
  TIniAddresses addresses;
  TIniPlaceholderPictures pictures;
  TRackCellGlyphs glyphs;
  TCellar blankRecord = BlankRecord();
  TWineFilter blankFilter = BlankFilter();
};

// A function static is built on first use, so the state is ready even when an accessor is called
// before IniStartup.
TStartupState &state() {
  static TStartupState s;
  return s;
}

// Workers are registered from their own threads' owners; the list itself is
// only touched under this lock.
struct TWorkerEntry {
  std::string name;
  // Must not return before the thread has ended, since the shared lists are cleared right after
  // it. It may be empty; the shut-down then skips the call.
  std::function<void()> stopAndJoin;
};
std::mutex &workersMutex() {
  static std::mutex m;
  return m;
}
std::vector<TWorkerEntry> &workers() {
  static std::vector<TWorkerEntry> list;
  return list;
}

// An empty path counts as a missing file. Paths are taken as text in the local 8-bit encoding, so
// a UTF-8 path with accents may not be found where that encoding differs.
bool fileExists(const std::string &path) {
  return !path.empty() && QFile::exists(QString::fromLocal8Bit(path.c_str()));
}

// A missing file is no error, and a failed removal is not reported; callers that depend on the
// result test the file again.
void deleteFile(const std::string &path) {
  if (fileExists(path)) QFile::remove(QString::fromLocal8Bit(path.c_str()));
}

// Accepts both kinds of slash, as paths here may be mixed: "C:\Wine/a.clr" gives "a.clr", and a
// path without a slash comes back whole.
std::string fileNamePart(const std::string &path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Keeps the closing slash, so a file name can be appended directly: "C:\Wine\a.clr" gives
// "C:\Wine\". A bare file name gives an empty string, which means no folder is known.
std::string folderPart(const std::string &path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The shared lists in the order the start-up creates them.
struct TNamedList {
  const char *name;
  // A pointer to member, not to a list: it is applied to Ini() when the list is used, which lets
  // the table be constexpr.
  TStringList TIniGlobals::*list;
};
// The four shared texts of the design's list set kept as plain texts here.
struct TNamedText {
  const char *name;
  std::string TIniGlobals::*text;
};

// The names are keys as well as log text: closeSharedLists finds an entry by comparing them with
// kCloseOrder.
constexpr TNamedText kSharedTexts[] = {
    {"_sIniLabels", &TIniGlobals::sIniLabels},
    {"_sIniSortedLabels", &TIniGlobals::sIniSortedLabels},
    {"_sIniThisWineryLabels", &TIniGlobals::sIniThisWineryLabels},
    {"_sWords", &TIniGlobals::sWords},
};

// A new list needs its line here and its name, spelled the same, in kCloseOrder. Without the
// second it is created at the start but not cleared at the shut-down.
constexpr TNamedList kSharedLists[] = {
    {"_inisSortByItemList", &TIniGlobals::inisSortByItemList},
    {"_inisReSortList", &TIniGlobals::inisReSortList},
    {"_inisSortList", &TIniGlobals::inisSortList},
    {"_inisRuleList", &TIniGlobals::inisRuleList},
    {"_inisReportList", &TIniGlobals::inisReportList},
    {"_inisBackupList", &TIniGlobals::inisBackupList},
    {"_inisCellarTagList", &TIniGlobals::inisCellarTagList},
    {"_inisCellarColumnList", &TIniGlobals::inisCellarColumnList},
    {"_inisAddWineColumnList", &TIniGlobals::inisAddWineColumnList},
    {"_inisCellarColumnWidthList", &TIniGlobals::inisCellarColumnWidthList},
    {"_inisAddWineColumnWidthList", &TIniGlobals::inisAddWineColumnWidthList},
    {"_inisCountries", &TIniGlobals::inisCountries},
    {"_inisCountryCode", &TIniGlobals::inisCountryCode},
    {"_inisXMLCountryCode", &TIniGlobals::inisXMLCountryCode},
    {"_inisCountryVCR", &TIniGlobals::inisCountryVCR},
    {"_inisRepWidestColumnString", &TIniGlobals::inisRepWidestColumnString},
    {"_inisUserFieldNames", &TIniGlobals::inisUserFieldNames},
    {"_inisUserFieldDefaults", &TIniGlobals::inisUserFieldDefaults},
    {"_inisOptionalFieldList", &TIniGlobals::inisOptionalFieldList},
    {"_inisIDList", &TIniGlobals::inisIDList},
    {"_inisUpperIDList", &TIniGlobals::inisUpperIDList},
    {"_inisCellarRackNameList", &TIniGlobals::inisCellarRackNameList},
    {"_inisMainSearchWWWList", &TIniGlobals::inisMainSearchWWWList},
    {"_inisRecentFileList", &TIniGlobals::inisRecentFileList},
    {"_inisMainCustomSearchFieldList", &TIniGlobals::inisMainCustomSearchFieldList},
    {"_inisInstalledFontList", &TIniGlobals::inisInstalledFontList},
};

// The order in which the shut-down frees them.
constexpr const char *kCloseOrder[] = {
    "_inisCountries",
    "_inisCountryCode",
    "_inisXMLCountryCode",
    "_inisCountryVCR",
    "_sIniLabels",
    "_sIniSortedLabels",
    "_sIniThisWineryLabels",
    "_sWords",
    "_inisRuleList",
    "_inisBackupList",
    "_inisReportList",
    "_inisReSortList",
    "_inisSortList",
    "_inisSortByItemList",
    "_inisCellarTagList",
    "_inisCellarColumnList",
    "_inisAddWineColumnList",
    "_inisCellarColumnWidthList",
    "_inisAddWineColumnWidthList",
    "_inisRepWidestColumnString",
    "_inisOptionalFieldList",
    "_inisUserFieldNames",
    "_inisUserFieldDefaults",
    "_inisIDList",
    "_inisUpperIDList",
    "_inisCellarRackNameList",
    "_inisMainSearchWWWList",
    "_inisRecentFileList",
    "_inisMainCustomSearchFieldList",
    "_inisInstalledFontList",
};

// Must run before anything fills the lists, such as the font list, the settings and the search
// sites.
void createSharedLists() {
  TIniGlobals &ini = Ini();
  for (const TNamedText &text : kSharedTexts) (ini.*text.text).clear();
  for (const TNamedList &list : kSharedLists) IniCreateStringList(ini.*list.list);
}

// Walks kCloseOrder and looks each name up in the two tables, so the order there alone decides the
// order of clearing. A name found in neither table is passed over without a message.
void closeSharedLists() {
  TIniGlobals &ini = Ini();
  for (const char *name : kCloseOrder) {
    const std::string_view wanted(name);
    bool done = false;
    for (const TNamedList &list : kSharedLists) {
      if (wanted == list.name) {
        IniCloseList(ini.*list.list, name);
        done = true;
      }
    }
    // The texts are looked at only when no list had the name; they have no IniCloseList, so the
    // log line and the clearing are done here.
    for (const TNamedText &text : kSharedTexts) {
      if (!done && wanted == text.name) {
        LogLine(std::string("IniClose ") + name, true);
        (ini.*text.text).clear();
      }
    }
  }
}

void setAddresses() {
  TIniAddresses &a = state().addresses;
  std::string download = kDownloadHost + "/Downloads/[year][mid]/";
  // The markers are filled at once for the download folder, which ends in "/Downloads/2027/" as
  // [mid] becomes nothing. The page addresses below keep their [year] marker in the stored text.
  StrReplaceInPlace(download, "[year]", "2027");
  StrReplaceInPlace(download, "[mid]", "");
  Ini().sIniDownloadFolderUrl = download;
  const std::string web = kWebHost;
  a.LatestStandard = web + "/latest_[year].htm";
  a.LatestCustomFolder = web + "/latest_[year]_customfolder.htm";
  a.LatestMac = web + "/latest_[year]_mac.htm";
  a.LatestTest = web + "/latest_test.htm";
  a.LatestBetaWindows = web + "/latest_beta_windows.htm";
  a.LatestBetaMac = web + "/latest_beta_mac.htm";
  a.LatestPatch = web + "/latest_patch.htm";
  a.ServerCommands = web + std::string(kWebConfigurationPath);
  // The server the web layer talks to. A trial server on this computer
  // (scripts/web-trial) stands in for the maker's: plain http to 127.0.0.1 only.
  TWebSettings settings = WebGetSettings();
  std::string server = web;
  const char *trial = std::getenv("VINTROVA_TRIAL_SERVER");
  if (trial != nullptr && std::string_view(trial).starts_with("http://127.0.0.1:")) {
    server = trial;
    settings.AllowLoopbackHttp = true;
    // Built a second time because the value above was made from the usual host; both server
    // addresses must name the same server.
    a.ServerCommands = server + std::string(kWebConfigurationPath);
  }
  // Only these fields change. The settings were read first and are stored back whole, so the build
  // and product name that InstallProgramHooks put there are kept.
  settings.ConfigurationAddress = a.ServerCommands;
  settings.SendInfoAddress = server + std::string(kWebSendInfoPath);
  WebSetSettings(settings);
}

void writeBanner() {
  const TIniGlobals &ini = Ini();
  char scale[32];
  std::snprintf(scale, sizeof scale, "%.2f", static_cast<double>(UtilScreenScale()));
  // 1048576 is 1024 x 1024, so 8589934592 bytes are logged as 8192 Mb; a remainder is cut off.
  const long long megabytes = static_cast<long long>(UtilTotalMemory() / 1048576);
  LogLine("");
  LogLine(kBannerRule);
  LogLine("=========== Program Started ============");
  LogLine(kBannerRule);
  LogLine("");
  LogLine("Date          = " + ini.sIniToday);
  LogLine("Run folder    = " + ini.RUN_DIR);
  LogLine("Program       = " + fileNamePart(UtilExeName()));
  LogLine(std::string("Build         = ") + kIniProgramBuild);
  LogLine("Screen Height = " + std::to_string(UtilWorkAreaHeight(-1)));
  LogLine("Screen Width  = " + std::to_string(UtilWorkAreaWidth(-1)));
  LogLine(std::string("Screen Scale  = ") + scale);
  LogLine("Memory    = " + std::to_string(megabytes) + " Mb");
  LogLine(kBannerRule);
}

// A configuration file left in the Ref folder (by an older installer) becomes
// the configuration file when none exists yet.
void locateIniFile() {
  TIniGlobals &ini = Ini();
  ini.sIniFile = ini.CONFIG_DIR + "Tapvel.ini";
  UtilSlashToBackslash(ini.sIniFile);
  // Taken before the copy below, which must not overwrite settings the user already has.
  ini.IniFileExisted = fileExists(ini.sIniFile);
  LogLine("Init: " + ini.sIniFile + (ini.IniFileExisted ? " Exists" : " does not exist"));
  const std::string refCopy = ini.REF_DIR + "Tapvel.ini";
  if (!ini.IniFileExisted && fileExists(refCopy)) {
    LogLine("Init: Copy " + refCopy + " to " + ini.sIniFile);
    // The source goes only once the copy is in place: a failed copy keeps it.
    if (!IOCellarCopyFile(refCopy, ini.sIniFile, false).empty()) {
      deleteFile(refCopy);
      LogLine("Init: " + refCopy + " deleted ");
    }
    // Asked of the disk again rather than set to true, so a failed copy leaves the flag false.
    ini.IniFileExisted = fileExists(ini.sIniFile);
  }
}

void loadSearchSites() {
  TIniGlobals &ini = Ini();
  // The path set with the guide files wins, and the standard name in the Ref folder is the
  // fallback. When the chosen file is missing the list stays as it was; a wrong set path does not
  // lead to the fallback.
  std::string path = RefFiles().sSearchWwwFile;
  if (path.empty()) path = ini.REF_DIR + "TapvelSearchWww.csv";
  if (!fileExists(path)) return;
  std::string name;
  StrListLoadFromFile(path, name, ini.inisMainSearchWWWList);
  LogLine("Init: Loaded " + path);
}

void removeOldWineClipboard() {
  const TIniGlobals &ini = Ini();
  const std::string clipboard = "Wine Clipboard.clr";
  IOCellarDeleteCellarFiles(ini.sIniCellarFolder + clipboard);
  // The user's cellar may lie outside the standard folder, so its own folder is cleared too. This
  // needs the settings to be read already. A blank inisCellar, as on the first run, gives no
  // folder and only the standard one is treated.
  const std::string cellarFolder = folderPart(ini.inisCellar);
  if (!cellarFolder.empty() && !StrSameText(cellarFolder, ini.sIniCellarFolder)) {
    IOCellarDeleteCellarFiles(cellarFolder + clipboard);
  }
}

void setPlaceholderPictures() {
  const std::string &dir = Ini().IMG_DIR;
  TIniPlaceholderPictures &p = state().pictures;
  p.Wait = dir + kImageWait;
  p.Blank = dir + kImageBlank;
  p.Upload = dir + kImageUpload;
  p.Tapveled200 = dir + kImageWideLogo;
  p.Tapveled = dir + kImageReportLogo;
  p.VTapveled = dir + kImageDefault;
  // An inch has 25.4 mm, so a screen of 96 pixels per inch gives about 3.78 pixels per mm.
  Ini().fIniPixelsPerMm = UtilPixelsPerInch() / 25.4;
}

// The sample path goes on top of the recent-cellars list, at most nine kept.
void recentCellarsAdd(const std::string &path) {
  TStringList &recent = Ini().inisRecentFileList;
  // Runs from the end because Delete moves the later entries down; counting upwards would skip the
  // entry after a deleted one.
  for (int i = recent.Count() - 1; i >= 0; --i) {
    if (StrSameText(recent[i], path)) recent.Delete(i);
  }
  // The old entry of the same path is gone by now, so it moves to the top instead of appearing
  // twice. With nine other cellars listed this makes ten, and the last one drops off.
  recent.Insert(0, path);
  while (recent.Count() > 9) recent.Delete(recent.Count() - 1);
}

// Builds the sample cellar and opens it; true when it is open.
bool createSampleCellar() {
  TIniGlobals &ini = Ini();
  MainSetStatus("Creating a small Sample Cellar");
  ConfirmMessage("Creating a small Sample Cellar\r\n\r\n(this will only take a short while)");
  ini.inisAccessPassword.clear();
  const std::string samplePath = ini.sIniCellarFolder + "Sample Cellar.clr";
  const std::string sampleLog = ini.sIniCellarFolder + "Sample Cellar.log";
  const std::string sampleLock = ini.sIniCellarFolder + "Sample Cellar.lok";

  // The sample build switches the guide through several countries, so the user's country is kept
  // here and loaded again afterwards.
  const std::string country = ini.inisCountry;
  UndoCantUndo();
  // IniCreateSampleCellar expects no cellar to be open, and the old sample may be the open one, so
  // it is closed before its files are deleted.
  IOCellarClose();
  for (const std::string &file : {samplePath, sampleLog, sampleLock}) deleteFile(file);
  MainHourglassOn();
  // An old sample that could not be deleted is not built over; the build is skipped and that
  // cellar is opened below as it stands.
  if (!fileExists(samplePath)) {
    IniCreateSampleCellar(samplePath);
    RefInitData(country);
    ini.inisCountry = country;
    recentCellarsAdd(samplePath);
    ConfirmMessage("Sample Cellar created.");
  }
  IniSetRefCountryDefault();
  MainHourglassOff();

  // Cleared whether or not the build worked, so a later start does not ask for the sample again
  // once the settings are saved.
  ini.inisCreateSampleCellar = "N";
  ini.IniIsNewVersion = false;
  MainHourglassOn();
  IOCellarFlushDirtyRecord();
  ini.inisAutosizeAddwineColumns = "Y";
  ini.inisAutosizeCellarColumns = "Y";
  // Ini1stRunAfterInstall turned the sounds off for the time of the build.
  Hub().MainSoundsOn = true;
  MainSetStatus("");
  MainHourglassOff();
  // A new user finds the sample's wines on the Cellar page at once; it is the
  // cellar the next start opens.
  if (!fileExists(samplePath)) return false;
  MainUserOpenCellar(samplePath);
  // The store is asked what is open, since the sample counts as open only when its own path is the
  // one loaded, not some other cellar.
  return CellarStore().IsOpen && CellarStore().sCellarFileName == samplePath;
}

}  // namespace

// Scheduler ticks until the relayout the first run asks for.
constexpr int kFirstRunRelayoutTicks = 2;

// ---- Hooks of the program ----

void InstallProgramHooks() {
  InstallStorageHooks();
  InstallSearchEngineHooks();
  InstallCellarGuideValuesHooks();
  InstallGuideHooks();
  InstallWineListDisplayHooks();
  InstallBgndGridHooks();
  InstallProgressSlots();
  // The Cellar page's word search lists its hits in the grid it is given.
  WineListDisplayHooks().searchCellarWords = [](TGridObject *grid, const std::string &text,
                                                bool allFields) {
    // The hook's caller passes no barcode and gets none back; the search wants a variable for it,
    // so a blank one is supplied and then dropped.
    std::string barcode;
    return SearchForWine(kWordSearchCellar, grid, text, allFields, barcode, false, {});
  };
  // The opening closes the start-up window, which sits above the store.
  CellarOpenUserHooks().hideSplash = StartupHide;
  // An undone change shows the wine's log as it is again.
  UndoHooks().MainShowCellarLog = MainShowCellarLog;
  // A rule moves a whole wine through the transfer between cellars.
  RuleEngineHooks().transfer = RuleTransferWine;
  // A bottle taken out on a rack grid is confirmed as every take-out is.
  RackPlacementHooks().confirmTakeOut = [](TCellar &record, const std::string &text) {
    return TapvelConfirmPopup(record, kRackTakeOutReminder, text, 1);
  };
  // The wine page shows the guide's winemaker notes of a wine without its own.
  HtmlHooks().guideWinemakerNotes = [](const TCellar &wine) {
    // The search for notes works with a filter, so the wine's values are laid over a blank one;
    // nothing of an earlier search can slip in.
    TWineFilter filter = BlankFilter();
    MainRecordToFilter(wine, filter);
    return LoadWinemakerNotes(wine, filter);
  };
  // What the web layer sends of the program with each command; the server's
  // address comes with the start-up (IniInitialiseVariables).
  TWebSettings settings = WebGetSettings();
  // Only the fields known here are changed in a copy of the current settings, so anything already
  // set in the web layer stays.
  settings.Build = kIniProgramBuild;
  settings.ProductName = kIniProductName;
  WebSetSettings(settings);
  WebOpenHooks().Login = WebOpenLogin;
  // Every pass over the settings asks whether the update check is due.
  IniSetUpdateDueCheck([] { WebCheckIfUpdateToday(); });
}

// ---- Single instance ----

std::string IniAlreadyRunningMessage(const TInstanceHolder &holder) {
  // The second paragraph needs a known holder. Process 0 or less leaves just the first line;
  // process 4120 with a blank host reads "It runs as process 4120 on this computer".
  std::string message = std::string(kIniProductName) + kIniAlreadyRunningSuffix;
  if (holder.Process > 0) {
    message += "\r\n\r\nIt runs as process " + std::to_string(holder.Process) + " on " +
               (holder.Host.empty() ? std::string("this computer") : holder.Host) +
               ", with the settings in " + UtilConfigFolder() + ".";
  }
  return message;
}

bool IniCheckSingleInstance(TInstanceHolder *holder) {
  return UtilAcquireSingleInstance(UtilConfigFolder(), kIniInstanceLockName, holder);
}

// ---- Start-up ----

void IniStartup() {
  TStartupState &s = state();
  // A second call does nothing. The flag stays set after the shut-down too, so a new run in the
  // same process must call IniResetStartup first.
  if (s.started) return;
  s.started = true;
  s.finalized = false;
  TIniGlobals &ini = Ini();

  // Stays false until the last line of this routine, so code that looks at it can tell a
  // half-built state from a finished one.
  Hub().MainStartupFinished = false;
  ini.IDListsReady = false;
  Hub().MainWideLayout = true;

  StartupShow();
  IniInitDates();

  ini.IniForceWrite = false;
  ini.IniInReadWrite = false;
  WineryState().DetailsChanged = false;

  // The guide objects live for the whole run; a new run starts them empty.
  RefResetLoaders();
  // Comes before the font list and IniInitialiseVariables, which both put entries into these
  // lists; creating them later could lose what was loaded.
  createSharedLists();
  IOCellarInitLists();

  UtilScreenFontList(ini.inisInstalledFontList);
  TRackCellGlyphs &glyphs = s.glyphs;
  // With Webdings installed the rack cells are drawn with that font's symbols for '=' and 'n'.
  // Without it those characters would show as plain text, so the letters o and O stand for empty
  // and full.
  glyphs.SymbolFont = ini.inisInstalledFontList.IndexOf("Webdings") >= 0;
  glyphs.Empty = glyphs.SymbolFont ? '=' : 'o';
  glyphs.Full = glyphs.SymbolFont ? 'n' : 'O';

  IniInitialiseVariables();

  deleteFile(ini.LOG_DIR + "TapvelWebError.Log");
  Hub().MainStartupFinished = true;
}

// The order is the point here: folders before the log and the settings file, the settings before
// whatever depends on the country or the cellar, and the guide after the country is settled.
void IniInitialiseVariables() {
  TIniGlobals &ini = Ini();
  setAddresses();
  IniIs256ColourScreen();
  ini.inisUserGlobalReadOnlyModePassword.clear();
  ini.inisAccessPassword.clear();
  IniResetDisplayDefaults();
  RefFiles().rCountryFactor = 1.0;

  Hub().AddWinePageState = 0;
  CellarPageReset();
  PageRecords().CellarPageRecord.wRecordNumber = 0;
  CellarStore().BusyDepth = 0;

  state().blankRecord = BlankRecord();
  state().blankFilter = BlankFilter();

  IniInitDates();
  // A program path set before the start-up (tests, a relocated run) is kept.
  UtilSetProgramPaths(UtilExeName());
  UtilSetupFoldersEntry();

  // The old log goes before the banner is written, so the log holds the current run only. LOG_DIR
  // has to be set by then, hence the folder set-up above.
  deleteFile(ini.LOG_DIR + "Tapvel.log");
  writeBanner();

  locateIniFile();

  LogLine("Init: IniInitRegVariables");
  IniInitRegVariables();
  LogLine(">Init: Read INI");
  // Without a good installation the settings are neither read here nor written further down, and
  // the values set so far remain.
  if (ini.IniInstallOK) IniReadWriteIniFile(kIniReadTag, {}, "READ IniInitialiseVariables");
  LogLine("<Init: Read INI");

  loadSearchSites();

  // Blanks around the stored values (an edited file) are no new version.
  ini.IniIsNewVersion = trimmed(IniProductVersion()) != trimmed(ini.inisVersion) ||
                        trimmed(kIniProgramBuild) != trimmed(ini.inisBuild);

  IniSetMakerDetails();

  if (ini.inisCreateSampleCellar == "Y") {
    // A first run differs from the stored version as well, but it is not an update, so the result
    // of the comparison is overruled.
    ini.IniIsNewVersion = false;
    IniFactoryDefaults();
    ini.inisCellar.clear();
    LogLineFlush(">Init: 1st run after installation");
    // Left set on purpose: Ini1stRunAfterInstall sees it, writes the settings once more after the
    // sample build, and clears it.
    ini.IniForceWrite = true;
    if (ini.IniInstallOK) IniReadWriteIniFile({}, ini.sIniFile, "WRITE IniInitialiseVariables");
    // Comes after the factory defaults, which could otherwise replace it, and before the guide is
    // loaded, so the first run starts with the USA guide.
    ini.inisCountry = "USA";
  }

  LogLine("Init: " + ini.inisCountry);
  LogWriteBuffer(true);
  RefInitData(ini.inisCountry);
  IniInitialiseIDLists();

  // The file may have been created by the write above, so the answer from locateIniFile can be out
  // of date.
  ini.IniFileExisted = fileExists(ini.sIniFile);
  removeOldWineClipboard();
  setPlaceholderPictures();
  LogLine("<Init: IniInitialiseVariables");
}

// Puts the module back to its state before IniStartup, so that a new run can start. The worker
// entries are dropped without being stopped; threads must have ended before this call.
void IniResetStartup() {
  state() = TStartupState{};
  IOCellarResetInitLists();
  std::lock_guard<std::mutex> lock(workersMutex());
  workers().clear();
}

// Gives the caller a copy to fill in, so the shared blank filter stays blank.
void IniBlankFilter(TWineFilter &filter) { filter = state().blankFilter; }

// The reference stays valid for the whole process, but IniInitialiseVariables and IniResetStartup
// assign new contents to it.
const TCellar &IniBlankWineRecord() { return state().blankRecord; }

void IniSetMakerDetails() {
  TIniMakerDetails &m = state().maker;
  m.CompanyName = "Vintrova";
  m.WebDomain = kMakerDomain;
  m.HelpDeskEmail = kSupportEmail;
  m.OrderPage = kMakerOrderPage;
  m.Extra1.clear();
  m.Extra2.clear();
}

// These four hand out references into the static state. Before the start-up they show default
// values, and after IniResetStartup they do so again.
const TIniMakerDetails &IniMakerDetails() { return state().maker; }
const TIniAddresses &IniAddresses() { return state().addresses; }
const TIniPlaceholderPictures &IniPlaceholderPictures() { return state().pictures; }
const TRackCellGlyphs &RackCellGlyphs() { return state().glyphs; }

// ---- First run ----

void Ini1stRunAfterInstall() {
  TIniGlobals &ini = Ini();
  bool sampleOpen = false;
  if (ini.inisCreateSampleCellar == "Y") {
    // The window lays itself out again once the sample cellar is in.
    Hub().CountdownResize = kFirstRunRelayoutTicks;
    Hub().MainSoundsOn = false;
    StartupHide();
    // Sets inisCreateSampleCellar to "N", so the write below stores that the sample has been dealt
    // with.
    sampleOpen = createSampleCellar();
  }
  if (ini.IniForceWrite) {
    LogLine(">Init: Init Reg");
    LogLine("Ini BeginWaitCursor");
    MainHourglassOn();
    if (ini.IniInstallOK) IniReadWriteIniFile({}, ini.sIniFile, "_fIni1stRunAfterInstall");
    // Set here as well because this part also runs without a sample build.
    Hub().CountdownResize = kFirstRunRelayoutTicks;
    // The opened sample cellar keeps its Cellar page in front.
    if (!sampleOpen) {
      LogLine("Ini Goto SearchPage");
      Hub().ActivePageNumber = 0;
    }
    LogLine("<Init: Init Reg");
    ini.IniForceWrite = false;
    MainHourglassOff();
  }
  LogLine("Ini EndWaitCursor");
}

// ---- Shut-down ----

void IniRegisterWorker(const std::string &name, std::function<void()> stopAndJoin) {
  std::lock_guard<std::mutex> lock(workersMutex());
  // Names need not be unique. Register a worker before the shut-down takes the list; an entry
  // added later is not waited for.
  workers().push_back({name, std::move(stopAndJoin)});
}

void IniUnregisterWorker(const std::string &name) {
  std::lock_guard<std::mutex> lock(workersMutex());
  // Removes every entry with this name, not just the newest. An unknown name changes nothing.
  std::erase_if(workers(), [&](const TWorkerEntry &w) { return w.name == name; });
}

void IniCloseList(TStringList &list, std::string_view name) {
  LogLine("IniClose " + std::string(name), true);
  list.Clear();
}

void IniClose() {
  TIniGlobals &ini = Ini();
  LogLine(">Init: Write INI");
  // Must come before IniFinalization, which empties the lists; written afterwards, the settings
  // would lose the recent cellars and the other lists they hold.
  if (ini.IniInstallOK) IniReadWriteIniFile({}, ini.sIniFile, "IniClose");
  LogLine("<Init: Write INI");
  IniFinalization();
}

void IniFinalization() {
  TStartupState &s = state();
  if (s.finalized) return;
  // Set before the work starts, so a call made again from within, or after a failure part way,
  // does not repeat it.
  s.finalized = true;
  try {
    LogLine("> IniFinalization");
    LogLine("  IniFinalization _IniIsTerminating");
    // Raised before the workers are stopped, so one that checks the flag can leave its loop
    // instead of being waited for through its whole job.
    Ini().IniIsTerminating = true;

    // Every worker thread is stopped and joined before the lists and guide
    // objects it may read are freed; a worker still running over freed lists
    // would read released memory.
    std::vector<TWorkerEntry> running;
    {
      std::lock_guard<std::mutex> lock(workersMutex());
      // The list is taken over under the lock, but the joins happen outside it. A worker that
      // calls IniUnregisterWorker as it ends would otherwise wait for the mutex while this thread
      // waits for the worker.
      running.swap(workers());
    }
    for (const TWorkerEntry &worker : running) {
      LogLine("Wait for " + worker.name, true);
      try {
        // An exception from one worker is swallowed here, so the remaining ones are still stopped.
        if (worker.stopAndJoin) worker.stopAndJoin();
      } catch (...) {
      }
    }

    LogLine("  IniFinalization _inisCountries", true);
    LogLine(Ini().inisCountries.Empty() ? "  IniFinalization _inisCountries not assigned"
                                        : "  IniFinalization _inisCountries assigned",
            true);
    // From here on no registered worker runs, and the lists can be emptied without a lock.
    closeSharedLists();

    LogLine("_IniRefWineries", true);
    IniRefWineries().Clear();
    LogLine("_IniRefVarietals", true);
    IniRefVarietals().Clear();
    LogLine("_IniRefsBarcodes", true);
    IniRefsBarcodes().Clear();
    LogLine("_IniRefsConsensus", true);
    IniRefsConsensus().Clear();
    LogLine("_IniRefsRegions", true);
    IniRefsRegions().Clear();

    LogLine("LoggerFinalization after ExistingImageUploadThread", true);
    // Comes last because each step above still writes to the log.
    LoggerFinalization();
  } catch (...) {
  }
}

std::string IniWebHostAddress() { return kWebHost; }
