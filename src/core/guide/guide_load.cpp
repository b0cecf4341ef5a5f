#include "core/guide/guide_load.h"

#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <ctime>
#include <unordered_map>

#include "core/guide/guide_lookup.h"
#include "core/guide/guide_notes.h"
#include "core/model/guide_interface.h"
#include "core/storage/cellar_store.h"
#include "core/storage/multi_section_file.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/number_routines.h"
#include "core/text/run_log.h"
#include "core/text/system_utils.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"

namespace {

// Call ids of the guide's routines on the store's crash-report stack.
constexpr int kCallRefInitData = 1000;
constexpr int kCallReadWines = 1001;
constexpr int kCallReadVintages = 1002;
constexpr int kCallLoadList = 1003;
constexpr int kCallLoadWineries = 1004;

constexpr size_t kMaskBytes = 5;

QString localName(const std::string &path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}

// The guide's file names were written for a file system that ignores letter
// case ("USALABL.DAT" names "USAlabl.dat"). On Linux the name is matched
// against the folder's entries ignoring case; the exact name wins.
//
// Scanning the folder costs far more than the read it serves, and notes and
// regions are read for every wine of a walk, so each folder's files are kept by
// their upper-cased names while the folder stays the same one with the same
// modification time (adding, removing or renaming a file changes it).
struct TFolderListing {
  dev_t device = 0;
  ino_t inode = 0;
  int64_t changedNs = 0;
  int64_t listedNs = 0;
  std::unordered_map<std::string, std::string> byUpperName;
};

// A file system stamps a change with its own coarse clock (up to 2 s apart on
// some): a change made soon after the listing, within the same tick as the
// change before it, would leave the time as it was. Until the folder's last
// change is this much older than its listing, an answer is checked on disk.
constexpr int64_t kFolderSettleNs = 2'000'000'000;

std::unordered_map<std::string, TFolderListing> &folderListings() {
  static std::unordered_map<std::string, TFolderListing> listings;
  return listings;
}

int64_t nanoseconds(const timespec &t) {
  return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

std::string upperName(std::string_view name) {
  std::string upper(name);
  for (char &c : upper) c = AnsiUpperChar(c);
  return upper;
}

int64_t nowNs() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return nanoseconds(now);
}

void listFolder(const std::string &folder, const struct stat &info, TFolderListing &listing) {
  listing.device = info.st_dev;
  listing.inode = info.st_ino;
  listing.changedNs = nanoseconds(info.st_mtim);
  listing.listedNs = nowNs();
  listing.byUpperName.clear();
  // The first entry of the folder's order wins, as the scan it stands for did.
  for (const QString &entry : QDir(localName(folder)).entryList(QDir::Files)) {
    std::string name = QFile::encodeName(entry).toStdString();
    listing.byUpperName.try_emplace(upperName(name), std::move(name));
  }
}

bool isFileOnDisk(const std::string &path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string resolvedPath(const std::string &path) {
  if (path.empty() || QFileInfo(localName(path)).isFile()) return path;
  const size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    folderListings().erase(folder);
    return path;
  }
  TFolderListing &listing = folderListings()[folder];
  bool fresh = false;
  if (listing.listedNs == 0 || listing.device != info.st_dev || listing.inode != info.st_ino ||
      listing.changedNs != nanoseconds(info.st_mtim)) {
    listFolder(folder, info, listing);
    fresh = true;
  }
  const std::string prefix = slash == std::string::npos ? std::string() : folder;
  auto found = listing.byUpperName.find(upperName(name));
  if (!fresh && listing.listedNs - listing.changedNs < kFolderSettleNs) {
    // Once the folder has settled one more listing holds for good; before,
    // only an answer still found on disk is taken.
    const bool settledSince = nowNs() - listing.changedNs >= kFolderSettleNs;
    if (settledSince || found == listing.byUpperName.end() ||
        !isFileOnDisk(folder + found->second)) {
      listFolder(folder, info, listing);
      found = listing.byUpperName.find(upperName(name));
    }
  }
  return found == listing.byUpperName.end() ? path : prefix + found->second;
}

bool refFileExists(const std::string &path) {
  return !path.empty() && QFileInfo(localName(resolvedPath(path))).isFile();
}

bool readRefFile(const std::string &path, std::string &data) {
  data.clear();
  QFile file(localName(resolvedPath(path)));
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  data.assign(bytes.constData(), static_cast<size_t>(bytes.size()));
  return true;
}

// A list the installation does not hold is an empty list: the guide's files
// are the program's own, and a message naming one tells the user nothing.
bool loadFirstSection(const std::string &path, TStringList &list) {
  if (!refFileExists(path)) {
    list.Clear();
    return false;
  }
  std::string name;
  StrListLoadFromFile(resolvedPath(path), name, list);
  return true;
}

TStringList &sharedEmptyList() {
  static TStringList empty;
  empty.Clear();
  return empty;
}

bool terminating() { return Ini().IniIsTerminating; }

std::string countryFileName(std::string_view code, std::string_view name) {
  return Ini().REF_DIR + AnsiUpperCase(std::string(code) + std::string(name));
}

std::string sharedFileName(std::string_view name) { return Ini().REF_DIR + AnsiUpperCase(name); }

}  // namespace

std::string RefResolvedFileName(const std::string &path) { return resolvedPath(path); }

bool RefFileExists(const std::string &path) { return refFileExists(path); }

void RefForgetFolderListings() { folderListings().clear(); }

TRefFileNames &RefFiles() {
  static TRefFileNames files;
  return files;
}

std::string RefCountryFileName(std::string_view code, std::string_view name) {
  return countryFileName(code, name);
}

bool RefCountryInstalled(std::string_view code) {
  if (trimmed(code).empty()) return false;
  for (const char *name : {"wine.ref", "labl.dat"})
    if (!QFileInfo(localName(resolvedPath(countryFileName(code, name)))).isFile()) return false;
  return true;
}

void IniSetRefFileNames(std::string_view code) {
  TRefFileNames &f = RefFiles();
  f.sRefFile = countryFileName(code, "wine.ref");
  f.sHxtFile = countryFileName(code, "wine.hxt");
  f.sVintFile = countryFileName(code, "vint.dat");
  f.sLablFile = countryFileName(code, "labl.dat");
  f.sTypeFile = countryFileName(code, "type.dat");
  f.sWiny1File = countryFileName(code, "winy1.dat");
  f.sWiny2File = countryFileName(code, "winy2.dat");
  f.sWiny3File = countryFileName(code, "winy3.dat");
  f.sWiny4File = countryFileName(code, "winy4.dat");
  f.sRegnFile = countryFileName(code, "regn.dat");
  f.sBarcFile = countryFileName(code, "barc.dat");
  f.sConsFile = countryFileName(code, "cons.dat");
  f.sWordFile = countryFileName(code, "word.dat");
  f.sCountryFile = sharedFileName("Country.txt");
  f.sVarietyDatFile = sharedFileName("Variety.dat");
  f.sVarietyIniFile = sharedFileName("Variety.ini");
  f.sResellerFile = sharedFileName("Reseller.txt");
  f.sSearchWwwFile = sharedFileName("TapvelSearchWww.csv");

  const TIniGlobals &ini = Ini();
  f.rCountryFactor = 1.0;
  const int at = ini.inisCountryCode.IndexOf(code);
  if (at >= 0 && at < ini.inisCountryVCR.Count()) {
    const double factor = StrToFloatTolerant(ini.inisCountryVCR[at]);
    // A factor of (nearly) 0 would wipe out every value shown.
    if (factor > 0.001) f.rCountryFactor = factor;
  }
}

void IniSetRefCountryDefault() {
  std::string &country = Ini().inisCountry;
  if (trimmed(country).empty() || country == "?") country = "USA";
  IniSetRefFileNames(country);
}

std::string RefVarietyFileName() {
  const std::string typeFile = RefFiles().sTypeFile;
  if (!refFileExists(typeFile)) return Ini().REF_DIR + "Variety.ini";
  const std::string first = trimmed(UtilFileFirstLine(resolvedPath(typeFile)));
  if (AnsiSameText(first, "WINETYPE.DAT") || AnsiSameText(first, "VARIETY.INI"))
    return Ini().REF_DIR + "Variety.ini";
  return typeFile;
}

// ---- TRefStringList ----

void TRefStringList::RefDataSource(std::string_view country, std::string_view dataFile,
                                   std::string_view keyword) {
  m_requestedCountry = std::string(country);
  m_dataFile = std::string(dataFile);
  m_keyword = std::string(keyword);
  m_loaded = m_requestedCountry == m_countryLoaded;
  m_dataFileRead = false;
}

TStringList &TRefStringList::StringList() {
  if (terminating()) return sharedEmptyList();
  // A list without a source (a guide filled in memory) is used as it stands.
  if (!m_loaded && !m_dataFile.empty()) load();
  return *m_list;
}

void TRefStringList::Clear() {
  m_list->Clear();
  m_requestedCountry.clear();
  m_keyword.clear();
  m_countryLoaded.clear();
  m_loadedFile.clear();
  m_loaded = false;
  m_dataFileRead = false;
}

void TRefStringList::load() {
  if (terminating()) return;
  TCellarBusyScope busy(kCallLoadList);
  LogLine("> TRef: TRef_sDataFilename " + m_dataFile);
  std::string fileToLoad;
  if (m_keyword.empty()) {
    fileToLoad = m_dataFile;
  } else if (refFileExists(m_dataFile)) {
    LogLine("  TRef: Assign TRef_sDataFilename " + m_dataFile);
    LogLine("  TRef: Reset TRef_sDataFilename " + m_dataFile);
    std::string data;
    if (!readRefFile(m_dataFile, data)) {
      ErrorMsg(311, "Cannot read " + m_dataFile);
    } else {
      TEscapedLineReader reader(std::move(data));
      std::string first;
      StrReadEscapedLine(reader, first, false);
      first = AnsiUpperCase(trimmed(first));
      LogLine("  TRef: 1st Line (sFilename) " + first);
      LogLine("  TRef: TRef_sLoadedFilename " + m_loadedFile);
      if (first != AnsiUpperCase(m_keyword)) {
        fileToLoad = m_dataFile;
      } else {
        const size_t slash = m_dataFile.find_last_of('/');
        const std::string folder =
            slash == std::string::npos ? std::string() : m_dataFile.substr(0, slash + 1);
        const std::string shared = folder + first;
        // Countries that share the variety list keep the one already read.
        if (!AnsiSameText(shared, m_loadedFile)) fileToLoad = shared;
      }
    }
  }

  if (!fileToLoad.empty()) {
    m_list->Clear();
    m_list->Add({});
    if (refFileExists(fileToLoad)) {
      loadFirstSection(fileToLoad, *m_list);
      StrListEncodeLines(*m_list);
      if (AnsiSameText(m_keyword, "VARIETY.INI") && !m_list->Empty()) (*m_list)[0].clear();
    }
    m_loadedFile = fileToLoad;
    LogLine("  TRef: NEW TRef_sLoadedFilename " + fileToLoad);
    m_dataFileRead = true;
    LogLine("< TRef: " + fileToLoad);
  } else {
    LogLine("< TRef: Unable to load " + m_dataFile);
  }
  m_countryLoaded = m_requestedCountry;
  m_loaded = true;
}

// ---- TRefData ----

void TRefData::RefDataLoad(std::string_view country) {
  if (terminating() || country.empty() || country == m_countryRequested) return;
  RefCloseTextFile();
  m_countryRequested = std::string(country);
  IniSetRefFileNames(country);
  ClearAZWineryList();
  m_namesCountry.clear();
  m_namesLoaded = false;
  m_regionsLoaded = false;
  m_ilTextLoaded = false;
  m_dataYrLoaded = false;
}

TStringList &TRefData::sWineryName() {
  if (terminating()) return sharedEmptyList();
  TStringList &names = Guide().wineryNames;
  if (m_countryRequested.empty()) return names;
  if (m_namesLoaded && m_namesCountry == m_countryRequested) return names;
  TCellarBusyScope busy(kCallLoadWineries);
  LogLine("> TRef: Load WineryNames");
  names.Clear();
  loadFirstSection(RefFiles().sWiny1File, names);
  if (!names.Empty() && !names[0].empty()) {
    // The file holds the scrambled names in the stored (escaped) form: a "+"
    // or "\\" that the scramble produced must be read back before unscrambling.
    for (std::string &line : names) line = StrScramble(StrDecodeCopy(line));
    if (names[0] == "-") names[0].clear();
  }
  StrListEncodeLines(names);
  m_namesLoaded = true;
  m_namesCountry = m_countryRequested;
  InitWineryExists();
  LogLine("< TRef: Load WineryNames");
  return names;
}

TStringList &TRefData::siWineryRegion() {
  if (terminating()) return sharedEmptyList();
  TStringList &list = Guide().wineryRegions;
  if (!m_regionsLoaded && !m_countryRequested.empty()) {
    LogLine("> TRef: Load iWineryRegions");
    loadFirstSection(RefFiles().sWiny2File, list);
    m_regionsLoaded = true;
    LogLine("< TRef: Load iWineryRegions");
  }
  return list;
}

TStringList &TRefData::siWineryILText() {
  if (terminating()) return sharedEmptyList();
  // No details are looked up while the user types and a page display waits.
  if (Hub().CountdownPageDisplay > 0) return sharedEmptyList();
  TStringList &list = Guide().wineryILText;
  if (!m_ilTextLoaded && !m_countryRequested.empty()) {
    loadFirstSection(RefFiles().sWiny3File, list);
    m_ilTextLoaded = true;
  }
  return list;
}

TStringList &TRefData::siWineryDataYr() {
  if (terminating()) return sharedEmptyList();
  TStringList &list = Guide().wineryDataYr;
  if (!m_dataYrLoaded && !m_countryRequested.empty()) {
    LogLine("> TRef: Load iWineryDataYr");
    loadFirstSection(RefFiles().sWiny4File, list);
    StrListEncodeLines(list);
    m_dataYrLoaded = true;
    LogLine("< TRef: Load iWineryDataYr");
  }
  return list;
}

bool TRefData::RefWineryExists(std::string_view name) {
  if (terminating() || name.empty()) return false;
  const TStringList &names = sWineryName();
  if (m_letters[static_cast<size_t>(RefInitialSlot(name))].IndexOf(name) >= 0) return true;
  return names.IndexOf(name) >= 0;
}

void TRefData::InitWineryExists() {
  ClearAZWineryList();
  for (const std::string &name : Guide().wineryNames)
    if (!name.empty()) m_letters[static_cast<size_t>(RefInitialSlot(name))].Add(name);
}

void TRefData::ClearAZWineryList() {
  for (TStringList &letter : m_letters) letter.Clear();
}

void TRefData::Clear() {
  Guide().wineryNames.Clear();
  Guide().wineryRegions.Clear();
  Guide().wineryILText.Clear();
  Guide().wineryDataYr.Clear();
  ClearAZWineryList();
  m_countryRequested.clear();
  m_namesCountry.clear();
  m_namesLoaded = false;
  m_regionsLoaded = false;
  m_ilTextLoaded = false;
  m_dataYrLoaded = false;
}

// ---- The guide objects ----

TRefStringList &IniRefVarietals() {
  static TRefStringList list(Guide().varietals);
  return list;
}
TRefStringList &IniRefsBarcodes() {
  static TRefStringList list(Guide().barcodes);
  return list;
}
TRefStringList &IniRefsConsensus() {
  static TRefStringList list(Guide().consensus);
  return list;
}
TRefStringList &IniRefsRegions() {
  static TRefStringList list(Guide().regions);
  return list;
}
TRefData &IniRefWineries() {
  static TRefData data;
  return data;
}

void RefResetLoaders() {
  RefForgetFolderListings();
  // Without a source the lists stay as a caller fills them.
  for (TRefStringList *list :
       {&IniRefVarietals(), &IniRefsBarcodes(), &IniRefsConsensus(), &IniRefsRegions()}) {
    list->Clear();
    list->RefDataSource({}, {}, {});
  }
  IniRefWineries().Clear();
  RefFiles() = TRefFileNames{};
  RefNormaliseForget();
  RefResetNotes();
}

// ---- Loading ----

size_t RefUnpackWineRecord(const uint8_t *data, size_t size, size_t pos,
                           std::array<uint8_t, 40> &out) {
  out.fill(0);
  if (pos + kMaskBytes > size) return 0;
  const uint8_t *masks = data + pos;
  size_t at = pos + kMaskBytes;
  for (size_t j = 0; j < out.size(); ++j) {
    if ((masks[j / 8] >> (j % 8)) & 1) {
      if (at >= size) return 0;
      out[j] = data[at++];
    }
  }
  return at - pos;
}

void ReadWineRecordsViaStream() {
  TCellarBusyScope busy(kCallReadWines);
  LogLine("> Ref: ReadWineRecordsViaStream");
  TGuideState &g = Guide();
  Ini().iWines = 0;
  g.amWine.assign(1, TGuideWine{});
  const std::string &path = RefFiles().sRefFile;
  std::string data;
  if (refFileExists(path) && readRefFile(path, data)) {
    LogLine(" Filesize " + path + "=" + StrFromInt(static_cast<int64_t>(data.size())));
    const auto *bytes = reinterpret_cast<const uint8_t *>(data.data());
    const size_t size = data.size();
    size_t pos = 0;
    std::array<uint8_t, 40> record{};
    int wines = 0;
    while (size > 0 && pos < size - 1) {
      const size_t used = RefUnpackWineRecord(bytes, size, pos, record);
      if (used == 0) {
        // A record cut short by the end of the file is dropped whole.
        LogLine("  Ref: RefInitData 4 Vintages - Zero Bytes read");
        LogLine("  Ref: " + path + " ends inside wine " + StrFromInt(wines + 1) + " at byte " +
                StrFromInt(static_cast<int64_t>(pos)) + " of " +
                StrFromInt(static_cast<int64_t>(size)));
        break;
      }
      ++wines;
      if (static_cast<int>(g.amWine.size()) - 1 <= wines) {
        g.amWine.resize(static_cast<size_t>(wines + kWineArrayStep));
        LogLine("  Set _amWine Length to " + StrFromInt(static_cast<int64_t>(g.amWine.size()) - 1));
      }
      g.amWine[static_cast<size_t>(wines)] = GuideWineFromBytes(record.data());
      pos += used;
    }
    Ini().iWines = wines;
  }
  LogLine("< Ref: ReadWineRecordsViaStream");
}

void RefReadVintages() {
  TCellarBusyScope busy(kCallReadVintages);
  LogLine("> Ref: RefInitData 4 Vintages");
  TGuideState &g = Guide();
  const std::string &path = RefFiles().sVintFile;
  std::string data;
  if (refFileExists(path) && readRefFile(path, data)) {
    LogLine(" Filesize " + path + "=" + StrFromInt(static_cast<int64_t>(data.size())));
    g.vintages.assign(static_cast<size_t>(kVintageSlots) * kVintageSlotSize, 0);
    const size_t size = data.size();
    if (size >= kVintageSlotSize) {
      std::copy_n(data.data(), kVintageSlotSize, g.vintages.begin());
      g.iVintageCount = 1;
      g.iDataYear = 2000 + static_cast<int8_t>(g.vintages[0]);
      size_t pos = kVintageSlotSize;
      // Slots beyond the table's capacity are never looked up; a slot cut short
      // by the end of the file is left out.
      while (pos + kVintageSlotSize <= size && g.iVintageCount < kVintageSlots) {
        std::copy_n(
            data.data() + pos, kVintageSlotSize,
            g.vintages.begin() + static_cast<ptrdiff_t>(g.iVintageCount) * kVintageSlotSize);
        ++g.iVintageCount;
        pos += kVintageSlotSize;
      }
      if (pos < size) {
        LogLine("  Ref: RefInitData 4 Vintages - Zero Bytes read");
        // Say plainly that the table was cut, and where.
        LogLine(g.iVintageCount >= kVintageSlots
                    ? "  Ref: " + path + " holds more vintages than the table's " +
                          StrFromInt(kVintageSlots - 1) + "; read up to byte " +
                          StrFromInt(static_cast<int64_t>(pos)) + " of " +
                          StrFromInt(static_cast<int64_t>(size))
                    : "  Ref: " + path + " ends inside a vintage entry at byte " +
                          StrFromInt(static_cast<int64_t>(pos)) + " of " +
                          StrFromInt(static_cast<int64_t>(size)));
      }
    }
  }
  LogLine("< Ref: RefInitData 4 Vintages");
}

namespace {

void buildInitialIndex() {
  TGuideState &g = Guide();
  const int wines = Ini().iWines;
  g.firstOfInitial.fill(0);
  g.lastOfInitial.fill(wines - 1);
  LogLine("  Ref: A-Z iWines=" + StrFromInt(wines));
  const TStringList &names = IniRefWineries().sWineryName();
  std::array<bool, 26> seen{};
  for (int i = 1; i <= wines && i < static_cast<int>(g.amWine.size()); ++i) {
    const int w = g.amWine[static_cast<size_t>(i)].WineryNumber();
    if (w >= names.Count() || names[w].empty()) continue;
    const auto slot = static_cast<size_t>(RefInitialSlot(names[w]));
    if (!seen[slot]) g.firstOfInitial[slot] = i;
    seen[slot] = true;
    g.lastOfInitial[slot] = i;
  }
  g.initialIndexReady = true;
}

}  // namespace

void RefInitData(std::string_view country) {
  TIniGlobals &ini = Ini();
  if (!ini.IniInstallOK) return;
  TCellarBusyScope busy(kCallRefInitData);
  LogLine("> Ref: RefInitData " + RefFiles().sRefFile);
  // A guide installed or removed since the last load must be seen.
  RefForgetFolderListings();
  TGuideState &g = Guide();
  ini.inisCountry = trimmed(country);
  IniSetRefCountryDefault();

  g.labels.Clear();
  bool haveLabels = loadFirstSection(RefFiles().sLablFile, g.labels);
  if (!haveLabels) {
    LogLine("  Ref: RefInitData - Change to USA from " + ini.inisCountry);
    ini.inisCountry = "USA";
    IniSetRefCountryDefault();
    g.labels.Clear();
    haveLabels = loadFirstSection(RefFiles().sLablFile, g.labels);
  }
  g.sCountry = ini.inisCountry;
  // Wines read from here on read guide numbers against this country.
  IOCellarCountryContextChanged();
  StrListEncodeLines(g.labels);
  g.sortedLabels = g.labels;
  g.sortedLabels.Sort();
  UtilProcessMessages();

  LogLine("> Ref: RefInitData 1");
  const TRefFileNames &files = RefFiles();
  IniRefVarietals().RefDataSource(ini.inisCountry, files.sTypeFile, "VARIETY.INI");
  IniRefsBarcodes().RefDataSource(ini.inisCountry, files.sBarcFile);
  IniRefsConsensus().RefDataSource(ini.inisCountry, files.sConsFile);
  IniRefsRegions().RefDataSource(ini.inisCountry, files.sRegnFile);

  g.vintages.assign(static_cast<size_t>(kVintageSlots) * kVintageSlotSize, 0);
  g.iVintageCount = 0;
  g.iDataYear = ini.IniThisYear;
  LogLine("> Ref: RefInitData 4 Wine Vintages " + ini.inisCountry);
  if (refFileExists(files.sVintFile)) RefReadVintages();
  UtilProcessMessages();
  ReadWineRecordsViaStream();
  // The winery lists follow the guide actually loaded: after a fall-back to
  // "USA" the requested country's lists would not match the wines.
  IniRefWineries().RefDataLoad(ini.inisCountry);
  LogLine("> Ref: RefInitData 6");

  if (!haveLabels) {
    ini.iWines = 1;
    g.amWine.assign(2, TGuideWine{});
    g.iVintageCount = 1;
    g.vintages[0] = 0;
    g.vintages[1] = 0;
    g.vintages[2] = kVintageHeaderMark;
    g.vintages[3] = 0;
  }
  buildInitialIndex();
  // The record conversions read the guide's lists directly, so they are read
  // with the guide rather than on their first use.
  IniRefVarietals().StringList();
  IniRefsBarcodes().StringList();
  IniRefsConsensus().StringList();
  IniRefsRegions().StringList();
  IniRefWineries().siWineryRegion();
  IniRefWineries().siWineryDataYr();
  RefNormaliseForget();

  LogLine("  Ref: RefDataValidityCheck");
  RefDataValidityCheck();
  LogLine("< Ref: RefInitData");
}

bool RefDataValidityCheck() {
  TGuideState &g = Guide();
  std::string message;
  if (Ini().RUN_DIR.find("/private/") != std::string::npos) {
    message =
        "INCOMPLETE INSTALLATION:\r\n\r\nClose Vintrova then\r\ndrag the downloaded app to your "
        "applications folder.";
    ConfirmMessage(message);
  } else if (Ini().iWines > 0 && (g.vintages.size() < 3 || g.vintages[2] != kVintageHeaderMark)) {
    LogLine("< Vintage File: " + RefFiles().sVintFile);
    message = "FATAL DATABASE ERROR:\r\n\r\nReboot then re-install Vintrova.";
    // Cut the guide to one wine so that nothing reads the damaged tables.
    g.iVintageCount = 1;
    Ini().iWines = 1;
    if (g.amWine.size() < 2) g.amWine.resize(2);
  }
  if (message.empty()) return true;
  MainSetStatus(message);
  return false;
}
