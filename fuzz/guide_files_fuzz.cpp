// The guide's files may come from a download, so every one of them is outside
// input. Each input replaces one file of the sample guide (its first byte names
// the file, its place in kRefCountryFileNames; 13 names "VarietalNotes.hxt"),
// then the guide is loaded and every look-up runs over it: the wine records and
// their vintage chains, the list files, the winery details and the coded texts.
//
//   guide_files_fuzz <folder of seeds written by make_guide --fuzz-seeds>

#include <QByteArray>
#include <QFile>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "core/text/csv_codec.h"
#include "core/text/ini_globals.h"
#include "core/text/text_routines.h"
#include "fuzz_home.h"
#include "core/guide/country_list.h"
#include "core/guide/guide_description.h"
#include "core/model/guide_interface.h"
#include "core/guide/guide_load.h"
#include "core/guide/guide_lookup.h"
#include "core/guide/guide_notes.h"
#include "core/guide/guide_values.h"

namespace {

const std::string kCountry = "AUS";
// How many wines of an input are looked at, so that one input stays quick.
constexpr int kWinesLooked = 64;

std::map<std::string, std::string> &sampleFiles() {
  static std::map<std::string, std::string> files;
  return files;
}

std::string fileName(uint8_t selector) {
  if (selector < kRefCountryFileNames.size()) return kCountry + kRefCountryFileNames[selector];
  return "VarietalNotes.hxt";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  const std::string home = FuzzPrepareHome("guide_files_fuzz");
  Ini().REF_DIR = home + "Ref/";
  Ini().IniInstallOK = true;
  QFile description(VINTROVA_SAMPLE_GUIDE);
  if (!description.open(QIODevice::ReadOnly)) std::abort();
  TGuideDescription guide;
  std::string error;
  if (!RefReadGuideDescription(description.readAll().toStdString(), guide, error) ||
      !RefWriteGuideDescription(guide, Ini().REF_DIR))
    std::abort();
  for (const auto &[code, files] : guide.countries)
    if (code == kCountry)
      for (const auto &[name, bytes] : RefGuideFileBytes(files)) sampleFiles()[code + name] = bytes;
  QFile notes(QString::fromStdString(Ini().REF_DIR + "VarietalNotes.hxt"));
  if (notes.open(QIODevice::ReadOnly))
    sampleFiles()["VarietalNotes.hxt"] = notes.readAll().toStdString();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  const std::string name = fileName(data[0] % (kRefCountryFileNames.size() + 1));
  const std::string path = Ini().REF_DIR + name;
  if (!RefWriteFileBytes(path, std::string(reinterpret_cast<const char *>(data + 1), size - 1)))
    return 0;

  ResetGuide();
  RefInitData(kCountry);
  RefDataValidityCheck();
  const int wines = GuideWineCount();
  for (int i = 0; i <= wines + 1 && i < kWinesLooked; ++i) {
    TCellar record;
    for (const int year : {0, 1990, 2013, 2100}) ID2Record(i, year, record);
    if (i > wines) continue;
    const TGuideWine &wine = Guide().amWine[static_cast<size_t>(i)];
    for (int k = 0; k < wine.VintageCount() + 2 && k < 300; ++k) {
      const TVintageEntry entry = RefVintageEntry(wine.VintageChainStart(), k);
      RefEstimateWineValue(wine, entry, RefDefaultValueFactors(), true);
    }
    RefWineNameOfIndex(i);
    RefReadWineHxtEntry(static_cast<int>(wine.NotesEntry()));
    RefIndexOfBarcode(CsvFirstItem(record.Data.sBarcode));
    RefIndexOfWineryLabelVariety(record.Wine.Names.sWinery, record.Wine.Names.sLabel,
                                 record.Wine.Names.sVariety);
    RefClearWineryDetailsCache({});
    RefGuideWineryDetailsText(record, false);
    RefWinerySentence(record);
  }
  RefVarietalNotesOfVarieties("Shiraz,Merlot", 1);

  // The next input starts from the sample guide again.
  RefWriteFileBytes(path, sampleFiles()[name]);
  return 0;
}
