#pragma once
// The configuration unit's globals: every setting loaded from "Tapvel.ini", the
// data folders, today's date values and the shared lists. They live together in
// one object, reached everywhere as Ini(); tests start from a fresh one through
// ResetIniGlobals(). Names are the design's without its leading underscore.

#include <string>

#include "platform/string_list.h"

struct TIniGlobals {
  // Today, refreshed by IniInitDates.
  int IniThisYear = 0;
  double IniThisYearFraction = 0.0;
  int IniThisVintageCode = 0;
  std::string sIniToday;

  // Data folders; each ends in "/" (sUserDir excepted).
  std::string sUserDir;
  std::string RUN_DIR;
  std::string CONFIG_DIR;
  std::string HELP_DIR;
  std::string IMG_DIR;
  std::string REF_DIR;
  std::string TEMPLATE_DIR;
  std::string ZIP_DIR;
  std::string LOG_DIR;
  std::string TEMP_DIR;
  std::string BACKUP_DIR;
  std::string WINERY_DIR;
  std::string WINE_IMAGE_DIR;
  std::string sIniBackupDirectory;

  // Start-up state.
  bool IniIsTerminating = false;
  bool IniInstallOK = false;
  bool IniIsCustomFolders = false;
  bool IniFileExisted = false;
  bool IniIsNewVersion = false;
  bool IniInReadWrite = false;
  bool IniForceWrite = false;
  bool fIni1stRunAfterInstall = false;
  double fIniPixelsPerMm = 4.0;

  // Shared lists.
  TStringList inisUserFieldNames;
  TStringList inisUserFieldDefaults;
  TStringList inisIDList;
  TStringList inisUpperIDList;
  TStringList inisCountryCode;
  TStringList inisXMLCountryCode;
  TStringList inisCountryVCR;
  TStringList inisCountries;
  TStringList inisRuleList;
  TStringList inisReportList;
  TStringList inisCellarRackNameList;
  TStringList inisCellarColumnList;
  TStringList inisCellarColumnWidthList;
  TStringList inisAddWineColumnList;
  TStringList inisAddWineColumnWidthList;
  TStringList inisCellarTagList;
  TStringList inisSortList;
  TStringList inisReSortList;
  TStringList inisSortByItemList;
  TStringList inisRecentFileList;
  TStringList inisOptionalFieldList;
  TStringList inisMainSearchWWWList;
  TStringList inisMainCustomSearchFieldList;
  TStringList inisInstalledFontList;
  TStringList inisBackupList;
  TStringList inisRepWidestColumnString;
  TStringList inisWebCellarAccountName;
  TStringList inisWebCellarPassword;
  TStringList inisGlobalReadOnlyModePassword;
  TStringList inisUserGlobalReadOnlyModePassword;
  TStringList StyleAndFoodList;

  std::string sIniLabels;
  std::string sIniSortedLabels;
  std::string sIniThisWineryLabels;
  std::string sIniDefaultCellarColumns;
  std::string sIniDefaultAddWineColumns;
  std::string sIniTransactionFieldChoices;
  std::string sIniFieldChoices;
  std::string sIniDefaultTransactionFields;
  std::string sIniDefaultRackFields;
  std::string sIniDefaultMenuFields;
  std::string sIniBarcodeFieldChoices;
  std::string sIniDownloadFolderUrl;
  std::string sWords;
  int iWines = 0;
};

// The one settings object of the run.
TIniGlobals &Ini();
// Back to a freshly constructed object (tests).
void ResetIniGlobals();
