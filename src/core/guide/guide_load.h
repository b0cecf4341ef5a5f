#pragma once
// Loading one country's wine guide from the reference folder: the file names of
// a country, the two packed files (the wine table "wine.ref" and the vintage
// table "vint.dat"), the list files read on demand through TRefStringList and
// TRefData, the load itself with its fall-backs to "USA" and to a placeholder
// guide of one blank wine, and the check that refuses damaged data.
//
// The loaded tables live in Guide() (guide_interface.h): Guide().amWine is the
// wine table, Guide().labels the label list, Guide().varietals, barcodes,
// consensus and regions the four lists, Guide().wineryNames and its three
// parallel lists the winery lists.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/string_list.h"

// The vintage table: slot 0 the header, then 4-byte vintage entries.
inline constexpr int kVintageSlots = 250001;
inline constexpr int kVintageSlotSize = 4;
// Header byte 2 of a sound vintage file.
inline constexpr uint8_t kVintageHeaderMark = 7;
// The wine table grows by this many records at a time.
inline constexpr int kWineArrayStep = 20000;

// The paths of the loaded country's guide files, as IniSetRefFileNames builds them.
struct TRefFileNames {
  std::string sRefFile;      // "wine.ref"
  std::string sHxtFile;      // "wine.hxt"
  std::string sVintFile;     // "vint.dat"
  std::string sLablFile;     // "labl.dat"
  std::string sTypeFile;     // "type.dat"
  std::string sWiny1File;    // "winy1.dat"
  std::string sWiny2File;    // "winy2.dat"
  std::string sWiny3File;    // "winy3.dat"
  std::string sWiny4File;    // "winy4.dat"
  std::string sRegnFile;     // "regn.dat"
  std::string sBarcFile;     // "barc.dat"
  std::string sConsFile;     // "cons.dat"
  std::string sWordFile;     // "word.dat"
  std::string sCountryFile;  // shared "Country.txt"
  std::string sVarietyDatFile;
  std::string sVarietyIniFile;
  std::string sResellerFile;
  std::string sSearchWwwFile;  // "TapvelSearchWww.csv"
  // Guide values are multiplied by it to show them in the user's currency.
  double rCountryFactor = 1.0;
};
TRefFileNames &RefFiles();

// The path of a per-country guide file: REF_DIR + code + name, upper-cased.
// Only the part below REF_DIR is upper-cased: the folder of a Linux path keeps
// its own letter case.
std::string RefCountryFileName(std::string_view code, std::string_view name);
// True when the country's guide is installed: its wine file and its label
// list are in the reference folder. Country.txt names every country the
// program knows; only some of their guides are installed.
bool RefCountryInstalled(std::string_view code);
// The path of an existing guide file whose name differs only in letter case
// (installations name "USALABL.DAT" as "USAlabl.dat"); the path itself when
// there is none.
std::string RefResolvedFileName(const std::string &path);
// True when the guide file is in the reference folder (in any letter case).
bool RefFileExists(const std::string &path);
// Drops the folder listings behind RefResolvedFileName; a new guide load and
// every write into the reference folder take fresh ones.
void RefForgetFolderListings();
// Builds every guide path of a country and its exchange factor.
void IniSetRefFileNames(std::string_view code);
// The guide country becomes "USA" when blank or "?"; then its file names.
void IniSetRefCountryDefault();
// The file holding the country's variety list, for the variety drop-down.
std::string RefVarietyFileName();

// A guide list read on demand from its data file. A redirect keyword names a
// shared file that the data file's first line can point to ("VARIETY.INI").
class TRefStringList {
 public:
  explicit TRefStringList(TStringList &list) : m_list(&list) {}
  void RefDataSource(std::string_view country, std::string_view dataFile,
                     std::string_view keyword = {});
  // The list, loaded first when needed; an empty list while terminating.
  TStringList &StringList();
  void Clear();
  bool RefDatafileRead() const { return m_dataFileRead; }
  const std::string &DataFileName() const { return m_dataFile; }
  const std::string &LoadedFileName() const { return m_loadedFile; }

 private:
  void load();

  std::string m_requestedCountry;
  TStringList *m_list;
  std::string m_dataFile;
  std::string m_keyword;
  std::string m_countryLoaded;
  std::string m_loadedFile;
  bool m_loaded = false;
  bool m_dataFileRead = false;
};

// The winery lists of the loaded country ("winy1.dat" to "winy4.dat"), read on
// first use, and the initial-letter lists behind RefWineryExists.
class TRefData {
 public:
  void RefDataLoad(std::string_view country);
  TStringList &sWineryName();
  TStringList &siWineryRegion();
  TStringList &siWineryILText();
  TStringList &siWineryDataYr();
  bool RefWineryExists(std::string_view name);
  void InitWineryExists();
  void ClearAZWineryList();
  void Clear();
  const std::string &sCountryLoaded() const { return m_countryRequested; }

 private:
  std::string m_countryRequested;
  std::string m_namesCountry;
  bool m_namesLoaded = false;
  bool m_regionsLoaded = false;
  bool m_ilTextLoaded = false;
  bool m_dataYrLoaded = false;
  std::array<TStringList, 26> m_letters;
};

// The five guide objects of the run.
TRefStringList &IniRefVarietals();
TRefStringList &IniRefsBarcodes();
TRefStringList &IniRefsConsensus();
TRefStringList &IniRefsRegions();
TRefData &IniRefWineries();
// Back to nothing loaded (with ResetGuide).
void RefResetLoaders();

// Loads the guide of a country (see the fall-backs above); nothing without a
// data installation.
void RefInitData(std::string_view country);
void ReadWineRecordsViaStream();
void RefReadVintages();
// True when the loaded guide is usable; else the message is on the status line.
bool RefDataValidityCheck();

// Decodes one mask-packed wine record at data[pos]; answers the bytes used, or
// 0 when the data ends before the record does.
size_t RefUnpackWineRecord(const uint8_t *data, size_t size, size_t pos,
                           std::array<uint8_t, 40> &out);
