#pragma once
// The configuration unit's globals: every setting loaded from "Tapvel.ini", the
// data folders, today's date values and the shared lists. They live together in
// one object, reached everywhere as Ini(); tests start from a fresh one through
// ResetIniGlobals(). Names are the design's without its leading underscore.

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "platform/string_list.h"

// The value-calculation settings, in the order of the packed record the guide's
// estimate takes: "Calculate", then the factors; two factors have no key.
struct TValueFactors {
  int16_t Calculate = 0;
  double Rating = 0.0;     // "Factor Rating"
  double Inflation = 0.0;  // "Factor Inflation"
  double Young = 0.0;      // "Factor Young"
  double Improve = 0.0;    // "Factor Improve"
  double Unused1 = 0.0;
  double Unused2 = 0.0;
  double Mature = 0.0;  // "Factor Mature"
  double Aged = 0.0;    // "Factor Aged"
};

// One print-option set: entries 0..31 are switches (0 or 1), except entry 21,
// the number of vintages to print; entry 32 is spare.
using TPrintOptions = std::array<uint8_t, 33>;
inline constexpr int kPrintOptionVintages = 21;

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
  // The cellar folder (setting "Cellar Folder"), ending in "/"; a blank one
  // gets the default when the folders are laid out.
  std::string sIniCellarFolder;
  // REF_DIR + "Country.txt".
  std::string sIniCountryListFile;

  // Settings of "Tapvel.ini", in the order the configuration pass walks them.
  // Each comment names the key and section (P "Program", C "Cellar",
  // R "Reference"); texts hold Windows-1252 bytes.
  std::string sIniFile;                   // the configuration file's path
  std::string inisVersion;                // "Version" P, as read (the program's is written)
  std::string inisBuild;                  // "Build" P, as read
  std::string inisZippedDatabase;         // "Zipped Database" P, as read
  int IniPage = 0;                        // "Page" P
  std::string inisCellar;                 // "Cellar" C: the cellar open at shut-down
  TPrintOptions IniCellarPrintOptions{};  // "Print Options" C, "Print Vintages" C
  bool IniCellarPrintOption26 = false;    // entry 26 of the cellar set, for the options dialog
  TValueFactors IniValueFactors;          // "Calculate" and "Factor ..." C
  double IniValueRange = 0.0;             // "Value Range" C
  std::string inisDefaultBottlesPerCase = "12";  // "Default Bottles Per Case" R
  std::string inisCountry;                       // "Country" R
  double IniInflationFactor = 0.0;               // "Inflation Factor" R
  double IniImproveFactor = 0.0;                 // "Improve Factor" R
  int IniMaxWines = 0;                           // "MaxWines" R
  int IniMaxVintages = 0;                        // "Max Vintages" R
  std::string inisActiveCellar;                  // "Active Cellar" P
  TPrintOptions IniRefPrintOptions{};            // "Print Options" R, "Print Vintages" R
  int IniWinelistFontSize = 12;                  // "Winelist Font Size" P
  // Printer and pages, all P.
  std::string inisPrinter;                             // "Printer"
  std::string inisTagPageOrientation;                  // "Tag Page Orientation"
  std::string inisTagPageSize;                         // "Tag Page Size"
  int IniPrinterOrientation = 0;                       // "Printer Orientation"
  std::string inisPrinterPageSize;                     // "Printer Page Size"
  std::string inisPrinterMmOrInches;                   // "Printer mm or Inches"
  std::string inisPrinterCustomWidth = "150";          // "Printer Custom Width(mm)"
  std::string inisPrinterCustomHeight = "250";         // "Printer Custom Height(mm)"
  std::string inisPrinterCustomTopMargin = "10.0";     // "Printer Custom Top Margin(mm)"
  std::string inisPrinterCustomBottomMargin = "10.0";  // "Printer Custom Bottom Margin(mm)"
  std::string inisPrinterCustomLeftMargin = "20.0";    // "Printer Custom Left Margin(mm)"
  std::string inisPrinterCustomRightMargin = "10.0";   // "Printer Custom Right Margin(mm)"
  std::string inisPrinterTopMargin = "10.0";           // "Printer Top Margin(mm)"
  std::string inisPrinterBottomMargin = "10.0";        // "Printer Bottom Margin(mm)"
  std::string inisPrinterLeftMargin = "10.0";          // "Printer Left Margin(mm)"
  std::string inisPrinterRightMargin = "10.0";         // "Printer Right Margin(mm)"
  std::string inisPrinterLeftIndent = "0.1";           // "Printer Left Indent(mm)"
  std::string inisPrinterRightIndent = "0.1";          // "Printer Right Indent(mm)"
  // Report header and templates, all P.
  std::string inisReportHeaderTopCentre;     // "Report Header Top Centre"
  std::string inisReportHeaderTopRight;      // "Report Header Top Right"
  std::string inisReportHeaderMidCentre;     // "Report Header Mid Centre"
  std::string inisReportHeaderMidRight;      // "Report Header Mid Right"
  std::string inisReportHeaderBottomLeft;    // "Report Header Bottom Left"
  std::string inisReportHeaderBottomCentre;  // "Report Header Bottom Centre"
  std::string inisReportHeaderBottomRight;   // "Report Header Bottom Right"
  std::string inisReportHeaderFontName;      // "Report Header Font Name"
  std::string inisReportHeaderFontSize;      // "Report Header Font Size"
  int IniReportHeaderFontColor = 128;        // "Report Header Font Color"
  std::string inisReportHeaderFontBold;      // "Report Header Font Bold"
  std::string inisReportHeaderFontItalic;    // "Report Header Font Italic"
  std::string inisReportName;                // "Report Name"
  std::string inisReportMenuGroupBy;         // "Report Menu Group By"
  std::string inisReportHeaderText;          // "Report Header Text"
  std::string inisReportFooterText;          // "Report Footer Text"
  std::string inisReportLogo;                // "Report Logo"
  std::string inisReportSummaryFontsize;     // "Report Summary Fontsize"
  std::string inisHtmlWineTemplate;          // "Html Wine Template"
  std::string inisHtmlWinelistHeader;        // "Html Winelist Header"
  // The wine-list body and footer templates: settings without a key or reader.
  std::string inisHtmlWinelistBody;
  std::string inisHtmlWinelistFooter;
  std::string inisSoundAddWine;     // "Sound Add Wine" P
  std::string inisSoundTapvelWine;  // "Sound Tapvel Wine" P
  // Group B.
  std::string inisCreateSampleCellar;  // "Create Sample Cellar" P
  // "Prompts" P is PromptFlags below.
  std::string inisTagDefaultFieldsPrintable;         // "Tag Default Fields Printable" P
  std::string inisTagDefaultFieldsAdhesive;          // "Tag Default Fields Adhesive" P
  std::string inisTagDefaultUnits;                   // "Tag Default Units" P
  std::string inisTagDefaultHeight;                  // "Tag Default Height" P
  std::string inisTagDefaultWidth;                   // "Tag Default Width" P
  std::string inisTagDefaultGapHeight;               // "Tag Default GapHeight" P
  std::string inisTagDefaultGapWidth;                // "Tag Default GapWidth" P
  std::string inisTagDefaultOffsetTop;               // "Tag Default OffsetTop" P
  std::string inisTagDefaultOffsetLeft;              // "Tag Default OffsetLeft" P
  std::string inisTagDefaultColumns;                 // "Tag Default Columns" P
  std::string inisTagDefaultRows;                    // "Tag Default Rows" P
  std::string inisTagDefaultFieldlistCsv;            // "Tag Default Fieldlist Csv" P
  std::string inisPreviousPrintedTag;                // "Previous Printed Tag" P
  std::string inisPrintTagsByDefault;                // "Print Tags By Default" P
  std::string inisTagPageTopOffsetPrintable;         // "Tag Page Top Offset Printable" P
  std::string inisTagPageLeftOffsetPrintable;        // "Tag Page Left Offset Printable" P
  std::string inisTagPageTopOffsetAdhesive;          // "Tag Page Top Offset Adhesive" P
  std::string inisTagPageLeftOffsetAdhesive;         // "Tag Page Left Offset Adhesive" P
  std::string inisAutomaticallyBackupCellar;         // "Automatically Backup Cellar" C
  std::string inisAutomaticallyBackupCellarOnClose;  // "Automatically Backup Cellar On Close" C
  std::string inisBackupNewFileDaily;                // "Backup New File Daily" C
  // Colours: Windows colour values, red in the low byte. All P.
  int IniCellarColor = 0xFFFFFF;                        // "Cellar Color"
  int IniAlternateCellarColor = 0x80FFFF;               // "Alternate Cellar Color"
  int IniReferenceColor = 0xFFFFFF;                     // "Reference Color"
  int IniRackLocationColor = 0xA0A0A0;                  // "Rack Location Color"
  int IniRackUnavailableColor = 0xF0CAA6;               // "Rack Unavailable Color"
  int IniRackHighlitColor = 0x00FFFF;                   // "Rack Highlit Color"
  std::string inisRack;                                 // "Rack" P
  std::string inisRackAllocationName;                   // "Rack Allocation Name" P
  std::string inisRackAllocation;                       // "Rack Allocation" P
  std::string inisRackShowHint;                         // "Rack Show Hint" P
  std::string inisRackShowWineNames;                    // "Rack Show Wine Names" P
  std::string inisRackDualView;                         // "Rack Dual View" P
  std::string inisRackRightRack;                        // "Rack Right Rack" P
  std::string inisRackLeftRack;                         // "Rack Left Rack" P
  std::string inisRackShowMaturity;                     // "Rack Show Maturity" P
  std::string inisAlternateCellar;                      // "Alternate Cellar" P
  std::string inisAlternateCellarEnabled;               // "Alternate Cellar Enabled" P
  std::string inisCopyBarcodeToSKU;                     // "Copy Barcode To SKU" P
  std::string inisAutoClearAllAddWineFields;            // "Auto Clear All Add Wine Fields" P
  std::string inisAutoClearAllAddWineFieldsAfterAdd;    // "... After Add" P
  std::string inisAutoClearAllCellarFields;             // "Auto Clear All Cellar Fields" P
  std::string inisAutoClearAllCellarFieldsAfterTapvel;  // "... After Tapvel" P
  std::string inisAutoClearAllCellarFieldsAfterModify;  // "... After Modify" P
  std::string inisAutosizeAddwineColumns;               // "Autosize Addwine Columns" P
  std::string inisAutosizeAddWineColumnsOnStartup;      // "Autosize AddWine Columns On Startup" P
  std::string inisAutosizeCellarColumns;                // "Autosize Cellar Columns" P
  std::string inisAutosizeCellarColumnsOnStartup;       // "Autosize Cellar Columns On Startup" P
  std::string inisAddVarietalNotesToWinemakerNotes;     // "Add Varietal Notes to Winemaker Notes" P
  std::string inisRetrieveWineImagesFromServer;         // "Retrieve Wine Images From Server" P
  // "Show Wine Type and Maturity as Background Colors" P, and the grids' switch.
  std::string inisShowWineTypeAndMaturityAsBackgroundColors;
  bool fIniShowTypeColors = true;
  std::string inisIgnoreBuild;           // "Ignore Build" P
  std::string inisStartPage;             // "Start Page" P
  std::string inisMostRecentStartPage;   // "Most Recent Start Page" P
  std::string inisTapvelAppendNoteTo;    // "Tapvel Append Note To" P
  std::string inisTapvelAppendNoteText;  // "Tapvel Append Note Text" P
  std::string inisContributeWineNames;   // "Contribute Wine Names" P
  // Passwords, all P. The read-only, access and record-deletion passwords
  // hold the salted hash of the configuration file (see IniSetLocalPassword);
  // the web account's holds clear text, which the server needs, kept in the
  // desktop's secret store (see IniSecretsInStore). The user's entry for the
  // read-only password is not stored.
  std::string inisGlobalReadOnlyModePassword;      // "Password"
  std::string inisUserGlobalReadOnlyModePassword;  // entered in this run
  std::string inisAccessPassword;                  // "Access Password"
  std::string inisRecordDeletionPassword;          // "Record Deletion Password"
  std::string inisWebCellarPassword;               // "Web Cellar Account Password"
  std::string inisWebCellarAccountName;            // "Web Cellar Account Name"
  std::string inisCellarHideZeroStock;             // "Cellar Hide Zero Stock" P
  std::string inisCellarShowValue;                 // "Cellar Show Value" P
  std::string inisSelectPartiallyEnteredTags;      // "Select Partially Entered Tags" P
  std::string inisHideDecimalsAbove;               // "Hide Decimals Above" P
  std::string inisCellarAutosaveEnabled;           // "Cellar Autosave Enabled" P
  std::string inisCellarAutosaveMinutes;           // "Cellar Autosave Minutes" P
  int IniAutosaveSeconds = 300;                    // the autosave interval it gives
  std::string inisWwwSearch;                       // "www Search" P
  std::string inisDefaultCellarPage;               // "Default Cellar Page" P
  std::string inisDefaultAddWinePage;              // "Default Add Wine Page" P
  std::string inisRackCustomMouseover;             // "Rack Custom Mouseover" P
  std::string inisRackCustomMouseoverExists;       // "Rack Custom Mouseover Exists" P
  std::string inisTagEnable;                       // "Tag Enable" P
  std::string inisTagNext;                         // "Tag Next" P
  std::string inisTagLast;                         // "Tag Last" P
  std::string inisTagPerBottle;                    // "Tag Per Bottle" P
  std::string inisReSortAddToList;                 // "ReSort Add To List" P
  std::string inisDateCheckedForUpdate;            // "Date Checked For Update" P
  std::string inisDateCheckedForContribute;        // "Date Checked For Contribute" P
  std::string inisUpdateState;                     // "Update State" P
  std::string inisRestorePlusCodedCellar;          // "Restore Plus Coded Cellar" P
  // Window geometry, all P except the two "Notes Page Index" keys.
  int IniFormState = 0;                     // "Form State": 1 maximised
  int IniFormTop = 0;                       // "Form Top"
  int IniFormLeft = 0;                      // "Form Left"
  int IniFormWidth = 800;                   // "Form Width"
  int IniFormHeight = 600;                  // "Form Height"
  int IniScanFormTop = 0;                   // "ScanForm Top"
  int IniScanFormLeft = 0;                  // "ScanForm Left"
  std::string inisGraphTopLeftHeightWidth;  // "Graph TopLeftHeightWidth"
  int IniCellarDetailsHeight = 258;         // "Cellar Details Height"
  int IniWineDetailsHeight = 258;           // "Wine Details Height"
  int IniCellarNotesPageIndex = 0;          // "Notes Page Index" C
  int IniRefNotesPageIndex = 0;             // "Notes Page Index" R
  int IniRackWizardState = 0;               // "Rack Wizard State"
  int IniRackWizardTop = 0;                 // "Rack Wizard Top"
  int IniRackWizardLeft = 0;                // "Rack Wizard Left"
  int IniRackWizardWidth = 0;               // "Rack Wizard Width"
  int IniRackWizardHeight = 0;              // "Rack Wizard Height"
  std::string inisRegionFormat;             // "Region Format" C
  std::string inisSpeedBarcode;             // "Speed Barcode" P
  std::string inisMultiCellars;             // "Multi Cellars" P
  std::string inisMultiCellarEnabled;       // "Multi Cellar Enabled" P
  int IniMonthsOfTransactions = 12;         // "Months of Transactions" C
  std::string inisVLTRatingOrMerit;         // "VLT Rating or Merit" P
  std::string inisCustomSearchURL;          // "Custom Search URL" P
  std::string inisCustomSearchName;         // "Custom Search Name" P
  std::string inisCustomInstallFolder;      // "Custom Install Folder" P
  std::string inisImageSelectFolder;        // "Image Select Folder" P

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

  // Setting "Prompts": one reminder letter per reminder number, letter n at
  // position n - 1 ("Y" show, "N" never, "y" remembered Yes, "n" remembered No).
  std::string PromptFlags;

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
  TStringList StyleAndFoodList;
  // The identifier name lists and field-choice texts are built (once per run).
  bool IDListsReady = false;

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
  // The passwords the desktop's secret store holds, by setting key, as read
  // or written in this run (the configuration file names the store in their
  // place): a write pass stores one again only when it changed.
  std::map<std::string, std::string> IniSecretsInStore;
};

// The one settings object of the run.
TIniGlobals &Ini();
// Back to a freshly constructed object (tests).
void ResetIniGlobals();

void IniDefaultUserFields();
