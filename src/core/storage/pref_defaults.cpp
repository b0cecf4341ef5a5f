/*
 * Puts the print options and the report header of the shared settings object back to fixed values,
 * and corrects the backup folder setting in the same object. Everything is written straight into
 * Ini() and nothing is saved here. Ini().IMG_DIR and Ini().BACKUP_DIR must be filled in before the
 * header reset and the folder repair run, because both copy them into settings.
 */
#include "core/storage/pref_defaults.h"

#include <QFile>
#include <QFileInfo>
#include <initializer_list>

#include "core/storage/cellar_side_files.h"
#include "core/text/ini_globals.h"
#include "core/text/run_log.h"
#include "platform/ansi_text.h"

namespace {

void setFlags(TPrintOptions &options, std::initializer_list<int> entries, uint8_t value) {
  for (int entry : entries) options[static_cast<size_t>(entry)] = value;
}

// Keeps at least one character, so "/" stays "/", while "C:\Cellars\" becomes "C:\Cellars".
std::string withoutTrailingSlash(std::string path) {
  while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  return path;
}

}  // namespace

void PrefCellarPrintOptionDefaults() {
  TPrintOptions &options = Ini().IniCellarPrintOptions;
  setFlags(options, {0, 1, 2, 3, 4, 5, 6, 8}, 1);
  // Entries in neither list, such as 9 to 12, keep the value they had, so this is not a full reset
  // of the array.
  setFlags(options, {7, 13, 14, 15, 16, 17, 18, 23, 24, 26, 27}, 0);
  options[kPrintOptionVintages] = 1;
}

void PrefGuidePrintOptionDefaults() {
  TPrintOptions &options = Ini().IniRefPrintOptions;
  setFlags(options, {0, 1, 2, 3, 4, 5, 6}, 1);
  setFlags(options, {7, 14, 15, 19, 20, 26, 27}, 0);
  options[kPrintOptionVintages] = 1;
}

std::string PrefDefaultReportFooter() {
  return "Disclaimer: Tapveled Software makes no claim to the accuracy or suitability of the "
         "information supplied with Vintrova.";
}

void PrefDefaultReportHeader() {
  TIniGlobals &ini = Ini();
  // The file name is appended directly, so IMG_DIR has to end with its own separator.
  ini.inisReportLogo = ini.IMG_DIR + "tapveled.jpg";
  ini.inisReportHeaderTopCentre = "Custom Text";
  ini.inisReportHeaderTopRight = "Date";
  ini.inisReportHeaderMidCentre.clear();
  ini.inisReportHeaderMidRight = "Report Name";
  ini.inisReportHeaderBottomLeft.clear();
  ini.inisReportHeaderBottomCentre = "Cellar";
  ini.inisReportHeaderBottomRight = "Page Number";
  ini.inisReportHeaderFontName = "Arial";
  ini.inisReportHeaderFontSize = "18";
  ini.IniReportHeaderFontColor = 128;
  ini.inisReportHeaderFontBold.clear();
  ini.inisReportHeaderFontItalic.clear();
  ini.inisReportSummaryFontsize = "10";
  ini.inisReportFooterText = PrefDefaultReportFooter();
}

void PrefDefaults() {
  PrefCellarPrintOptionDefaults();
  PrefGuidePrintOptionDefaults();
  PrefDefaultReportHeader();
}

void PrefCheckBackupDirectory() {
  TIniGlobals &ini = Ini();
  std::string &folder = ini.sIniBackupDirectory;
  // Clearing is enough here: the empty test that follows turns the blank into BACKUP_DIR. The
  // search respects case and matches anywhere in the path.
  if (folder.find("Program Files") != std::string::npos) folder.clear();
  if (folder.empty() ||
      AnsiSameText(withoutTrailingSlash(folder), withoutTrailingSlash(IOCellarDefaultFolder()))) {
    folder = ini.BACKUP_DIR;
  } else if (folder != ini.BACKUP_DIR) {
    // Backups must never land in the cellar folder itself or in a folder that is
    // gone; the standard backups folder always exists after the folder setup.
    if (!QFileInfo(QFile::decodeName(QByteArray::fromStdString(folder))).isDir())
      folder = ini.BACKUP_DIR;
  }
  LogLine("_sIniBackupDirectory is " + folder);
}
