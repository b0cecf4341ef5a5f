#include "core/commands/ini_sample_cellar.h"

#include <cstdint>

#include "core/commands/ini_startup.h"
#include "core/commands/search_engine.h"
#include "core/commands/tag_wizard_run.h"
#include "core/guide/country_switch.h"
#include "core/guide/guide_lookup.h"
#include "core/guide/guide_notes.h"
#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/model/guide_interface.h"
#include "core/model/tag_list.h"
#include "core/storage/cellar_open_user.h"
#include "core/storage/cellar_records.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/cellar_store.h"
#include "core/storage/tag_wizard.h"
#include "core/storage/winery_file.h"
#include "core/text/date_routines.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/main_progress.h"
#include "core/text/message_driver.h"
#include "core/text/message_table.h"
#include "core/text/number_routines.h"
#include "core/text/run_log.h"
#include "core/text/system_utils.h"
#include "core/text/text_routines.h"
#include "core/text/vintage_code.h"

namespace {

// The progress job the sample build owns, and its range.
constexpr int kSampleProgressMax = 60;
// The reminder of the wizard on added wines, off while the sample is made, and
// the reminder that is always off, with which the wizard's run is unseen.
constexpr int kSampleWizardReminder = 21;
constexpr int kSampleHiddenReminder = 2;
// A guide label that reads as a year after this is a vintage, not a label.
constexpr int kLabelYearLimit = 1990;
// The winery-details item that marks a winery the sample must not show.
constexpr int kExcludedWineryDetail = 7;

struct TSampleState {
  // The generator keeps the sample the same on every run for the same guide:
  // a fixed 32-bit linear congruential sequence, independent of the C library.
  uint32_t seed = kIniSampleSeed;
  TCellar record = BlankRecord();
  // Stands in for the Add Wine page's notes box while the sample is built.
  std::string notesBox;
  int added = 0;
};

TSampleState &state() {
  static TSampleState s;
  return s;
}

// 0 .. n - 1; 0 for n <= 0.
int randomBelow(int n) {
  uint32_t &seed = state().seed;
  seed = seed * 134775813U + 1U;
  if (n <= 0) return 0;
  return static_cast<int>((static_cast<uint64_t>(seed) * static_cast<uint32_t>(n)) >> 32);
}

std::string guideNotes(const TCellar &record) {
  if (record.Wine.iNotesEntry != 0)
    return RefReadWineHxtEntry(static_cast<int>(record.Wine.iNotesEntry));
  return record.sGuideWineNotes;
}

bool usableSampleWine(const TCellar &record) {
  // A guide entry without a winery is a placeholder, not a wine.
  if (record.Wine.Names.sWinery.empty()) return false;
  if (record.Wine.rValue == 0.0F) return false;
  if (record.Wine.iPeak == kNoYearCode) return false;
  if (StrToIntTolerant(record.Wine.Names.sLabel) > kLabelYearLimit) return false;
  if (trimmed(guideNotes(record)).empty()) return false;
  return trimmed(RefGetWineryDetailField(record, kExcludedWineryDetail)).empty();
}

std::string dateDaysAgo(int days) { return StrDateDMY(dateToday() - days); }

}  // namespace

void IniRandomSeed(unsigned seed) { state().seed = seed; }

int IniRandomFrom1(int n) { return 1 + (n > 1 ? randomBelow(n - 1) : 0); }

TCellar &IniSampleRecord() { return state().record; }

bool IniSamplePickGuideWine(const std::string &country) {
  if (!StrSameText(Guide().sCountry, country)) IniSwitchRefCountry(country);
  const int n = GuideWineCount();
  if (n < 1) return false;
  IniRandomFrom1(n - 1);
  int i = IniRandomFrom1(n - 1);
  TCellar &record = IniSampleRecord();
  record = BlankRecord();
  // A guide without a fitting wine must not keep us looping: the number of
  // tries is bounded.
  for (int tries = 0; tries < kIniSamplePickLimit; ++tries) {
    if (i >= n - 1) i = IniRandomFrom1(n - 2);
    if (i < 1 || i > n) return false;
    ID2Record(i, 0, record);
    ++i;
    if (usableSampleWine(record)) return true;
  }
  LogLine("IniSamplePickGuideWine: no usable guide wine of " + country);
  return false;
}

void IniSampleAddWines(const std::string &country, int count) {
  for (int i = 1; i <= count; ++i) {
    UtilProcessMessages();
    if (UtilIsTerminating()) return;
    if (IniSamplePickGuideWine(country)) {
      const TCellar picked = IniSampleRecord();
      const int days = 350 - (350 * i) / count;
      IniSampleAddWine(country, picked.Wine.Names.sWinery, picked.Wine.Names.sLabel, days,
                       CodeToYear(picked.Wine.iVintage));
    }
    mainProgressStepOne(kProgressJobSampleCellar);
  }
}

bool IniSampleAddWine(const std::string &country, const std::string &winery,
                      const std::string &label, int days, int vintageYear) {
  TWineFilter filter;
  IniBlankFilter(filter);
  filter.Wine.Names.sWinery = winery;
  filter.Wine.Names.sLabel = label;
  filter.Wine.iVintage = static_cast<int8_t>(VintageToCode(vintageYear));
  filter.Wine.iVintageCopy = filter.Wine.iVintage;
  // Only a listed country's guide is loaded; an unlisted one keeps the loaded
  // guide rather than replacing it with a placeholder.
  if (!StrSameText(Guide().sCountry, country)) IniSwitchRefCountry(country);

  TCellar &record = IniSampleRecord();
  record = BlankRecord();
  if (CellarFindWine({}, record, {}, filter, 0, 1, 1, kSearchReference) <= 0) return false;

  state().notesBox = StrDecodeCopy(guideNotes(record));
  IOCellarAddToDropDownLists(record);
  return IniSampleAddRecord(days) > 0;
}

int IniSampleAddRecord(int days) {
  TIniGlobals &ini = Ini();
  TCellar &record = IniSampleRecord();
  const int bottles = 1 + randomBelow(9);
  const std::string purchased = dateDaysAgo(days);
  const float value = record.Wine.rValue;

  CellarSetField(record, xID2005Qty, 0, std::to_string(bottles));
  CellarSetField(record, xID2005Purchased, 0, purchased);
  CellarSetField(record, xIDBottlesCase, 0, ini.inisDefaultBottlesPerCase);
  CellarSetField(record, xID2005UserField1, 0, "");
  CellarSetField(record, xID2005UserField2, 0, "750 ml");
  CellarSetField(record, xID2005Modified, 0, purchased);
  record.Data.rPrice = value;
  record.Data.rActualCost = value + 1.0F;

  std::string notes = state().notesBox;
  if (!trimmed(notes).empty()) {
    notes = "Sample wine notes from supplied database...\r\n\r\n" + notes;
  }
  CellarSetField(record, xIDNotes, 0, notes);

  const std::string barcodes = CellarGetField(record, xID2005Barcode, 0);
  const size_t comma = barcodes.find(',');
  CellarSetField(record, xID2005Barcode, 0, barcodes.substr(0, comma));
  CellarSetField(record, xID2005TasteNext, 0, CellarGetField(record, xIDEst_TasteNext, 0));
  CellarSetField(record, xID2005HoldUntil, 0, CellarGetField(record, xIDEst_HoldTil, 0));
  CellarSetField(record, xID2005DrinkBy, 0, CellarGetField(record, xIDEst_DrinkBy, 0));

  // The wizard gives the new wine its tags and its places in the sample rack,
  // unseen (its reminder is always off).
  SetPromptFlag(kSampleWizardReminder, 'N');
  TagEditTags({}, record, 0, kSampleHiddenReminder, kTagNoActivationMessage, kTagEntryAddOrSave, 0,
              {});
  SetPromptFlag(kSampleWizardReminder, 'Y');

  const int index = IOCellarAddRecord({}, record, 0, "*", "*");
  if (index <= 0) return -1;

  const int takeOuts = IniRandomFrom1(bottles);
  for (int k = 0; k < takeOuts; ++k) {
    TCellar stored = BlankRecord();
    if (!IOCellarReadRecord({}, stored, index)) break;
    TCellar changed = stored;
    changed.Data.nwStock = static_cast<int16_t>(changed.Data.nwStock - 1);
    TagPackBottleLists(changed);
    CellarSetField(changed, xID2005Modified, 0, dateDaysAgo(IniRandomFrom1(days)));
    if (!IOCellarModifyRecord({}, changed, index, stored, "*", "*", false)) break;
  }
  ++state().added;
  return index;
}

int IniCreateSampleCellar(const std::string &path) {
  TIniGlobals &ini = Ini();
  TSampleState &s = state();
  IniRandomSeed(kIniSampleSeed);
  s.added = 0;
  IOCellarCreateCellar(path);
  MainSetStatus("Please wait...Creating a sample cellar");
  LogLine(">Ini: Create sample");

  MainProgressStart(kProgressJobSampleCellar, 1, kSampleProgressMax, "Creating Sample Cellar", "");

  const std::string rackName = ini.inisRackAllocationName;
  const std::string rackAllocation = ini.inisRackAllocation;
  ini.inisRackAllocationName = "Sample Rack";
  ini.inisRackAllocation = "YLeft";

  if (GuideWineCount() > 1) {
    IniSampleAddWines("AUS", 19);
    IniSampleAddWine("AUS", "Penfolds", "Bin 95 Grange", 320, 2006);
    IniSampleAddWines("CAN", 10);
    IniSampleAddWines("NZ", 10);
    IniSampleAddWines("USA", 20);
  }

  ini.inisRackAllocation = "NBottom";
  LogLine("<Ini: Create sample");
  IOCellarClose();
  MainProgressEnd(kProgressJobSampleCellar);
  ini.inisRackAllocationName = rackName;
  ini.inisRackAllocation = rackAllocation;
  return s.added;
}
