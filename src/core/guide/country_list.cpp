#include "core/guide/country_list.h"

#include <QFile>
#include <QFileInfo>

#include "core/guide/guide_load.h"
#include "core/storage/cellar_store.h"
#include "core/text/csv_codec.h"
#include "core/text/ini_globals.h"
#include "core/text/number_routines.h"
#include "core/text/run_log.h"

namespace {

// A factor of (nearly) 0 would wipe out every guide value shown, so it counts
// as no conversion; any other factor, below 1 too, is kept as the file gives it.
constexpr double kSmallestFactor = 0.001;

std::string countryFactor(const TStringList &fields) {
  const std::string factor = fields.Count() > 3 ? fields[3] : std::string();
  return StrToFloatTolerant(factor) > kSmallestFactor ? factor : std::string("1.0");
}

}  // namespace

std::string IniCountryListFileName() {
  const TIniGlobals &ini = Ini();
  return ini.sIniCountryListFile.empty() ? ini.REF_DIR + "Country.txt" : ini.sIniCountryListFile;
}

void IniLoadCountryList() {
  TIniGlobals &ini = Ini();
  IniSetRefCountryDefault();
  const TRefFileNames &files = RefFiles();
  LogLine(">Init:Ref file=" + files.sRefFile);
  LogLine(">Init:Hxt file=" + files.sHxtFile);
  LogLine(">Init:Vint file=" + files.sVintFile);
  LogLine(">Init:Labl file=" + files.sLablFile);
  LogLine(">Init:Type file=" + files.sTypeFile);
  LogLine(">Init:Winy1 file=" + files.sWiny1File);
  LogLine(">Init:Winy2 file=" + files.sWiny2File);
  LogLine(">Init:Winy3 file=" + files.sWiny3File);
  LogLine(">Init:Winy4 file=" + files.sWiny4File);
  LogLine(">Init:Regn file=" + files.sRegnFile);
  LogLine(">Init:Barc file=" + files.sBarcFile);
  LogLine(">Init:Cons file=" + files.sConsFile);

  const std::string path = IniCountryListFileName();
  const QString localName = QFile::decodeName(QByteArray::fromStdString(path));
  if (!QFileInfo(localName).isFile()) return;
  // Wines read from here on read country names against the new list.
  IOCellarCountryContextChanged();
  ini.inisCountries.Clear();
  ini.inisCountryCode.Clear();
  ini.inisXMLCountryCode.Clear();
  ini.inisCountryVCR.Clear();
  // Without a successful data installation the list stays empty.
  if (!ini.IniInstallOK) return;

  TStringList lines;
  if (!lines.LoadFromFile(path)) {
    LogLine("IniLoadCountryList: cannot read " + path);
    return;
  }
  for (const std::string &line : lines) {
    const TStringList fields = CsvSplit(line);
    const std::string name = StrListGet(0, fields);
    if (name.empty() || ini.inisCountries.IndexOf(name) >= 0) continue;
    const std::string code = StrListGet(1, fields);
    ini.inisCountries.Add(name);
    ini.inisCountryCode.Add(code);
    ini.inisXMLCountryCode.Add(code);
    ini.inisCountryVCR.Add(countryFactor(fields));
  }
}
