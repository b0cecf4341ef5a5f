/*
 * Copies what is typed on the Cellar and Add Wine pages into the two page records, and writes
 * names and single boxes back to the screen. The two Update...FromScreen routines do the reading;
 * the Guarded forms run them under a block on MainBusyScreen and skip the read when the block is
 * not acquired. Names and codes enter the Cellar record through StrEncode but the Add Wine record
 * as plain text, so code shared by the pages has to know which it holds. A barcode scanned into
 * the winery box is moved to its own box on either page, a tag only on the Cellar page.
 * MainInstallPageRecordHooks passes these routines as callbacks to the hub, the scheduler and the
 * transfer and import commands.
 */
#include "ui/page_records_read.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTextEdit>
#include <algorithm>
#include <cmath>

#include "core/commands/cellar_commands.h"
#include "core/commands/cellar_page_access.h"
#include "core/commands/list_cellar_import.h"
#include "core/commands/scheduler.h"
#include "core/commands/wine_transfer.h"
#include "core/guide/country_switch.h"
#include "core/guide/guide_lookup.h"
#include "core/model/cellar_field_access.h"
#include "core/model/list_record.h"
#include "core/model/page_records.h"
#include "core/storage/cellar_store.h"
#include "core/storage/tag_numbers.h"
#include "core/text/csv_codec.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/link_words.h"
#include "core/text/number_routines.h"
#include "core/text/text_routines.h"
#include "core/text/vintage_code.h"
#include "core/text/wine_type.h"
#include "platform/ansi_text.h"
#include "ui/main_window.h"
#include "ui/memo_helpers.h"
#include "ui/page_display.h"
#include "ui/page_fields.h"

namespace {
// In tenths of a percent, so this is 100 %.
constexpr int kMaxAlcohol10 = 1000;
constexpr int kMaxMerit = 100;
// The Cellar page raises a lower merit to this, except 0; the Add Wine page keeps low values as
// typed.
constexpr int kLowestMerit = 50;
// The top bit of bConsensusRating is a flag of its own; the rating is in the seven bits below it.
constexpr uint8_t kRatingFlag = 0x80;
constexpr uint8_t kRatingBits = 0x7F;

// Answers nullptr when there is no main window as well as when no control has the name, so callers
// test one result for both.
QWidget *pageControl(const char *name) {
  TMainForm *form = MainForm();
  return form != nullptr ? form->findChild<QWidget *>(name) : nullptr;
}

// The text of a page box, whatever kind of control it is; blank when the page
// has no such control.
std::string boxText(const char *name) {
  QWidget *w = pageControl(name);
  if (auto *combo = qobject_cast<QComboBox *>(w)) return QStringToAnsi(combo->currentText());
  if (auto *edit = qobject_cast<QLineEdit *>(w)) return QStringToAnsi(edit->text());
  std::string text;
  MemoGetText(w, text);
  return text;
}

void setBoxText(const char *name, const std::string &text) {
  QWidget *w = pageControl(name);
  if (w == nullptr) return;
  // setText and setEditText emit their change signals before they return, so the block has to be
  // held across the write.
  MainBlockScope screen(Hub().MainBusyScreen);
  if (auto *combo = qobject_cast<QComboBox *>(w))
    combo->setEditText(AnsiToQString(text));
  else if (auto *edit = qobject_cast<QLineEdit *>(w))
    edit->setText(AnsiToQString(text));
  else
    MemoSetText(w, text);
}

bool buttonDown(const char *name) {
  auto *button = qobject_cast<QAbstractButton *>(pageControl(name));
  if (button == nullptr) return false;
  // A checkable button counts when checked, a plain one only while it is being held down.
  return button->isCheckable() ? button->isChecked() : button->isDown();
}

// Trimmed items joined by ", ", one trailing comma dropped.
std::string tidyCommaList(std::string_view text) {
  // For example, " Merlot ,Syrah, " is trimmed to "Merlot ,Syrah,", loses its last comma and comes
  // out as "Merlot, Syrah". Without that step the comma would leave an empty last item.
  std::string t(trimBlanks(text));
  if (!t.empty() && t.back() == ',') t.pop_back();
  TStringList items;
  CsvSplitInto(',', t, items);
  std::string out;
  for (int i = 0; i < items.Count(); ++i) {
    if (i > 0) out += ", ";
    out += std::string(trimBlanks(items[i]));
  }
  return out;
}

// The bits are combined, so a wine with both Red and Sparkling pressed gets both. The prefix
// "ButtonCellar" with "Red" looks up "ButtonCellarRed"; a button the page lacks counts as not
// pressed.
uint8_t typeButtonBits(const char *prefix) {
  const std::pair<const char *, int> buttons[] = {{"Red", kWineTypeRed},
                                                  {"White", kWineTypeWhite},
                                                  {"Blush", kWineTypeBlush},
                                                  {"Sparkling", kWineTypeSparkling},
                                                  {"Other", kWineTypeOther}};
  int bits = 0;
  for (const auto &[type, bit] : buttons)
    if (buttonDown((std::string(prefix) + type).c_str())) bits |= bit;
  return static_cast<uint8_t>(bits);
}

// Vintage, wine type and best year, the same on both pages.
void readYearsAndType(TCellar &record, const char *vintageBox, const char *bestBox,
                      const char *buttonPrefix, bool flag) {
  const int vintage = YearTextToCode(boxText(vintageBox));
  record.Wine.iVintage = static_cast<int8_t>(vintage);
  record.Wine.iVintageCopy = static_cast<int8_t>(vintage);
  // Both callers set the type to 0 and then read the option slots. Without the flag, a type that a
  // slot has put there is therefore kept, and the buttons count only when it is still 0; with the
  // flag the buttons win.
  if (flag || record.Wine.bWineType == 0) record.Wine.bWineType = typeButtonBits(buttonPrefix);
  record.Wine.iPeak = static_cast<int8_t>(YearTextToCode(boxText(bestBox)));
}

// Only the number is replaced: 90 typed over a rating whose flag is set gives 0xDA, which is 0x80
// with 0x5A.
void setRating(TCellar &record, int typed) {
  uint8_t &rating = record.Wine.bConsensusRating;
  rating = static_cast<uint8_t>((rating & kRatingFlag) | (typed & kRatingBits));
}

// Any other setting text, an empty one included, means that the number typed is stored as a
// rating.
bool meritMode() { return Ini().inisVLTRatingOrMerit == "Merit"; }

// Tenths of a percent, positive, at most 100 %. The small allowance keeps a
// typed 12.3 at 123 where binary fractions would truncate it to 122.
int16_t alcoholOf(const std::string &text) {
  // A typed -12.5 gives 125, and 140 gives 1000. The limit is applied before the cast, so a large
  // number cannot overflow the 16 bits.
  const double tenths = std::fabs(typedDecimalValue(text) * 10.0) + 1e-6;
  return static_cast<int16_t>(std::min<double>(kMaxAlcohol10, std::trunc(tenths)));
}

// Alcohol, value and quantity, the same on both pages.
void readNumbers(TCellar &record, const char *alcoholBox, const char *valueBox,
                 const char *totalBox) {
  record.Wine.iAlcohol10 = alcoholOf(boxText(alcoholBox));
  record.Wine.rValue = static_cast<float>(typedDecimalValue(boxText(valueBox)));
  // A negative quantity is stored as 0.
  record.Data.nwStock = static_cast<int16_t>(std::max(0, StrToIntTolerant(boxText(totalBox))));
  // The default from the settings fills in only where the record has no number yet, so a value
  // already there, for instance from an option slot, is kept.
  if (record.Data.nwBottlesPerCase == 0)
    record.Data.nwBottlesPerCase =
        static_cast<uint16_t>(std::max(0, StrToIntTolerant(Ini().inisDefaultBottlesPerCase)));
}

// Reads the region from the record, so callers store the typed text in sRegion first and then
// assign the answer over it. A blank region is returned as it is, without a search of the region
// list.
std::string regionOf(TCellar &record) {
  if (trimBlanks(record.Wine.Names.sRegion).empty()) return record.Wine.Names.sRegion;
  return RefRegionFromRegionList(record);
}

// A scanner that typed its code into the winery box: the code is the barcode
// box's text followed by the winery's, when it is all digits and its check
// digit holds.
bool isTypedBarcode(const std::string &code) {
  // std::all_of is true for an empty string, so that case needs its own answer.
  if (code.empty()) return false;
  if (!std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  return MainBarcodeCheckDigitOk(code);
}

bool openCellarHasTag(const std::string &tag) {
  const std::string &cellar = CellarStore().sCellarFileName;
  if (cellar.empty()) return false;
  TCellarTagList &list = CellarTagList();
  // The tag list is kept between calls and belongs to one cellar file. It is built again when
  // another cellar is open, so that a tag is not looked up in the wrong one.
  if (list.BuiltFor != cellar) TagBuildTagList(cellar);
  return list.Tags.IndexOf(tag) > 0;
}

void clearWineryBinding(TField &winery) {
  MainBlockScope screen(Hub().MainBusyScreen);
  winery.SetText("");
}

// The notes the user typed, stored as typed: no markup strip, so a typed
// address or "&amp;" comes back exactly on the next display.
std::string typedNotes(const char *box) { return IOCellarStoredNotes(boxText(box)); }

// A wine's note as a Cellar notes box holds it, in the form the record keeps
// it. The box shows the note with an empty line after it; while that is what
// it shows, it stands for the note as read, and once edited for the text
// without that line, so that the save, the transfers and the page's add of a
// new wine write the note and never the line.
std::string cellarPageNotes(const char *box) {
  const auto *memo = qobject_cast<const QTextEdit *>(pageControl(box));
  std::string note;
  if (MemoLoadedNote(memo, note)) return note;
  // Only an edited note has its plus signs written as "&#43;". An untouched note is returned as it
  // was loaded, so merely reading the page does not change it.
  return StrReplace(IOCellarStoredNotes(MemoEditedNote(memo)), "+", "&#43;");
}

}  // namespace

// The record is updated in place: members that no slot or box on the page covers keep their
// values.
void UpdateCellarPageRecordFromScreen(bool flag) {
  TPageFields &f = PageFields();
  TCellar &record = PageRecords().CellarPageRecord;
  record.Wine.bWineType = 0;
  // The slots come first, so where a slot and a fixed box write the same member, the box read
  // later has the last word. MainReadOptionField also picks the bottle by sFirstTag, which must
  // still be the tag from before this reading; the tag box is read further down.
  for (int n = 0; n < kPageSlotCount; ++n) MainReadOptionField(n);

  TWineStrings &names = record.Wine.Names;
  names.sWinery = StrEncode(f.CellarWinery.Text());
  names.sLabel = StrEncode(f.CellarLabel.Text());
  names.sVariety = StrEncode(tidyCommaList(f.CellarVariety.Text()));
  names.sRegion = StrEncode(f.CellarRegion.Text());
  names.sRegion = regionOf(record);

  const std::string country = boxText("sFieldCellarCountry");
  // A blank country gives a blank code and is not looked up.
  record.Data.sCountryCode =
      trimBlanks(country).empty() ? std::string() : IniCountryToCode(country);
  readYearsAndType(record, "sCellarVintage", "sCellarBestAt", "ButtonCellar", flag);

  const int typed = StrToIntTolerant(boxText("sCellarVR"));
  int points = typed;
  // Traced through: 0 stays 0, 30 becomes 50, 88 stays 88 and 120 becomes 100. Zero is left out of
  // the lower limit so that a wine can have no merit.
  if (typed > 99)
    points = kMaxMerit;
  else if (typed != 0 && typed < kLowestMerit)
    points = kLowestMerit;
  record.Wine.iMeritPoints = static_cast<int8_t>(points);
  if (meritMode()) {
    record.Wine.bMerit = static_cast<uint8_t>(points);
    record.Wine.bMerit2 = static_cast<uint8_t>(points);
  } else {
    // The rating takes the number as typed, not the bounded points: with 30 in the box,
    // iMeritPoints holds 50 and the rating 30.
    setRating(record, typed);
  }

  readNumbers(record, "sCellarAlc", "sCellarValue", "sCellarTotal");
  record.Data.sBarcode = StrEncode(boxText("sCellarBarcode"));
  record.Data.sFirstTag = StrEncode(boxText("sCellarTag"));
  record.Data.sUserNotes1 = cellarPageNotes("sCellarNotes1");
  record.Data.sUserNotes2 = cellarPageNotes("sCellarNotes2");
  record.Data.sWineLog = typedNotes("MemoCellarLog");
  // For a wine without notes of its own the box shows the guide's, and it
  // adds the guide's varietal notes: the wine keeps its own notes until the
  // user types in the box.
  if (MemoTyped(pageControl("CellarWinemakerNotesMemo")))
    record.Data.sWinemakerNotes = typedNotes("CellarWinemakerNotesMemo");
}

void UpdateAddWinePageRecordFromScreen(bool flag) {
  TPageFields &f = PageFields();
  TCellar &record = PageRecords().AddWinePageRecord;
  record.wRecordNumber = 0;
  record.Wine.bWineType = 0;
  for (int i = 0; i < kPageSlotCount; ++i) {
    TField *slot = MainAddWineOptionField(i);
    if (slot != nullptr && slot->Enabled())
      CellarSetField(record, MainSlotFieldID(kAddWineFirstSlot + i), 0,
                     MainOptionFieldTyped(kAddWineFirstSlot + i));
  }

  TWineStrings &names = record.Wine.Names;
  // No StrEncode here, unlike on the Cellar page, which is why the winery can be joined to the
  // barcode below without decoding.
  names.sWinery = f.AddWineWinery.Text();
  names.sLabel = f.AddWineLabel.Text();
  names.sVariety = tidyCommaList(f.AddWineVariety.Text());
  names.sRegion = f.AddWineRegion.Text();
  names.sRegion = regionOf(record);
  record.Data.sCountryCode = IniCountryToCode(boxText("sAddWineCountry"));
  readYearsAndType(record, "sAddWineVintage", "sAddWineBestAt", "ButtonAddWine", flag);

  const int typed = StrToIntTolerant(boxText("sAddWineMerit"));
  if (meritMode()) {
    // Here 30 stays 30, where the Cellar page would make it 50; -5 becomes 0 and 120 becomes 100.
    // On this page iMeritPoints is written only in merit mode.
    const int points = std::clamp(typed, 0, kMaxMerit);
    record.Wine.iMeritPoints = static_cast<int8_t>(points);
    record.Wine.bMerit2 = static_cast<uint8_t>(points);
  } else {
    setRating(record, typed);
  }

  readNumbers(record, "sAddWineAlc", "sAddWineValue", "sAddWineTotal");
  record.Data.sBarcode = boxText("sAddwineBarcode");
  record.Data.sUserNotes1 = typedNotes("AddWineNotes1");
  record.Data.sUserNotes2 = typedNotes("AddWineNotes2");

  if (!trimBlanks(names.sWinery).empty()) {
    // Leading zeros are dropped before the test, and the shortened code is also what is stored: an
    // empty barcode box and the winery "0123" are tested as "123". An ordinary winery name fails
    // the digit test and stays where it is.
    const std::string code = StrStripLeadingZeros(record.Data.sBarcode + names.sWinery);
    if (isTypedBarcode(code)) {
      record.Data.sBarcode = code;
      // The winery is cleared in the record as well as in its box, before the record is displayed
      // again; otherwise the digits would still be the wine's winery.
      names.sWinery.clear();
      clearWineryBinding(f.AddWineWinery);
      setBoxText("sAddwineBarcode", code);
      MainDisplayAddWinePageRecord();
    }
  }
  record.sGuideWineryDetails = std::string(trimBlanks(boxText("AddWineWineryDetails")));
}

// Reads without taking the block on MainBusyScreen itself. A page that is neither of the two is
// ignored.
void UpdatePageRecordFromScreen(int page, bool flag) {
  if (page == kCellarPage) UpdateCellarPageRecordFromScreen(flag);
  if (page == kAddWinePage) UpdateAddWinePageRecordFromScreen(flag);
}

void MainReadCellarPageGuarded(bool flag) {
  {
    MainBlockScope screen(Hub().MainBusyScreen);
    // When the screen is busy nothing else happens either: no move of a scanned code and no new
    // set-up of the slots.
    if (!screen.Acquired()) return;
    UpdateCellarPageRecordFromScreen(flag);
  }
  TCellar &record = PageRecords().CellarPageRecord;
  TField &winery = PageFields().CellarWinery;
  // The record holds the winery encoded, while the barcode and tag tests need the text as the user
  // sees it.
  std::string typed = StrDecodeCopy(record.Wine.Names.sWinery);
  if (!trimBlanks(typed).empty()) {
    const std::string code = StrDecodeCopy(record.Data.sBarcode) + typed;
    if (isTypedBarcode(code)) {
      record.Data.sBarcode = code;
      record.Wine.Names.sWinery.clear();
      // Emptied so that the tag test below does not take the same digits for a tag as well.
      typed.clear();
      clearWineryBinding(winery);
      setBoxText("sCellarBarcode", code);
      MainDisplayCellarPageRecord();
    }
  }
  if (!trimBlanks(typed).empty()) {
    // A tag scanned into the winery box is joined to the text already in the tag box. It is
    // accepted only when the open cellar knows the result, so a normal winery name is left alone.
    const std::string tag = StrDecodeCopy(record.Data.sFirstTag) + typed;
    if (openCellarHasTag(tag)) {
      record.Data.sFirstTag = StrEncode(tag);
      record.Wine.Names.sWinery.clear();
      clearWineryBinding(winery);
      setBoxText("sCellarTag", tag);
      MainDisplayCellarPageRecord();
    }
  }
  // Done after any scanned code has been moved, so the slots show the record as it finally stands.
  MainSetupOptionFields();
}

void MainReadAddWinePageGuarded(bool flag) {
  MainBlockScope screen(Hub().MainBusyScreen);
  if (screen.Acquired()) UpdateAddWinePageRecordFromScreen(flag);
}

void MainReadTypedPageEdit(int page) {
  if (page == kAddWinePage) {
    MainReadAddWinePageGuarded(false);
    return;
  }
  if (page != kCellarPage) return;
  // The Cellar page as its detail changes read it: no rescue of a scanned
  // code and no set-up of the option slots, which would move the caret of
  // the slot being typed in.
  MainBlockScope screen(Hub().MainBusyScreen);
  if (screen.Acquired()) UpdateCellarPageRecordFromScreen(false);
}

namespace {

void setCellarNames(const std::string &winery, const std::string &label,
                    const std::string &variety) {
  THub &hub = Hub();
  MainBlockScope screen(hub.MainBusyScreen);
  // The flag is up just while the three texts are written, so code reached through their change
  // signals can tell these writes from typing.
  hub.MainWritingNameFields = true;
  TPageFields &f = PageFields();
  // Both kinds of record pass their names encoded, so they are decoded for display. Region and
  // country are not touched.
  f.CellarWinery.SetText(StrDecodeCopy(winery));
  f.CellarLabel.SetText(StrDecodeCopy(label));
  f.CellarVariety.SetText(StrDecodeCopy(variety));
  hub.MainWritingNameFields = false;
}

}  // namespace

void MainSetCellarNameFieldsFromRecord(const TCellar &record) {
  const TWineStrings &names = record.Wine.Names;
  setCellarNames(names.sWinery, names.sLabel, names.sVariety);
}

void MainSetCellarNameFieldsFromListRecord(TListRecord &record) {
  setCellarNames(record.sWinery(), record.sLabel(), record.sVariety());
}

// The state follows the winery, label and variety; a region alone does not count as an entry. With
// all three blank it is 0, and with text in one of them 0 becomes 1. State 2 survives further
// typing and is left only when all three are blank.
void MainAddWineEntryState() {
  const TPageFields &f = PageFields();
  const bool blank = trimBlanks(f.AddWineWinery.Text()).empty() &&
                     trimBlanks(f.AddWineLabel.Text()).empty() &&
                     trimBlanks(f.AddWineVariety.Text()).empty();
  int &state = Hub().AddWinePageState;
  if (blank)
    state = 0;
  else if (state != 2)
    state = 1;
  MainUpdateButtons();
}

// The callbacks fetch the records and the window each time they run and keep no pointers to them.
// Installing replaces the callbacks set before.
void MainInstallPageRecordHooks() {
  TMainPageRecordAccess &access = Hub().PageRecords;
  access.AddWineVintageCode = [] { return int{PageRecords().AddWinePageRecord.Wine.iVintage}; };
  access.CellarShownWinery = [] { return PageRecords().CellarPageShown.Wine.Names.sWinery; };
  access.CellarRecordWinery = [] { return PageRecords().CellarPageRecord.Wine.Names.sWinery; };
  // Makes the edited record the shown one too, after which the two winery callbacks above give the
  // same name.
  access.CellarAcceptRecord = [] {
    TPageRecords &records = PageRecords();
    records.CellarPageShown = records.CellarPageRecord;
  };
  access.CellarDropEdit = [] {
    const int n = PageRecords().CellarPageRecord.wRecordNumber;
    // A wine without a record number cannot be displayed again by number, and an unmodified page
    // has no edit to drop; both are left alone.
    if (n <= 0 || Hub().CellarPageState != kCellarPageModified) return;
    MainDisplayCellarWine(n);
    CellarPageEditDropped();
    MainUpdateButtons();
  };

  TSchedulerWindowHooks &w = Scheduler().Window;
  // Uses the guarded forms, so a scheduler tick that comes while the screen is busy skips the
  // reading. The flag is false, which lets a wine type chosen in an option slot stand.
  w.UpdatePageRecordFromScreen = [](int page) {
    if (page == kCellarPage) MainReadCellarPageGuarded(false);
    if (page == kAddWinePage) MainReadAddWinePageGuarded(false);
  };
  w.AddWineEntryState = MainAddWineEntryState;

  // Shared by the transfer and import callbacks; without a main window it does nothing.
  auto showCellarPage = [] {
    if (TMainForm *form = MainForm()) form->ShowPage(kCellarPageIndex);
  };
  TWineTransferHooks &t = WineTransferHooks();
  t.displayCellarPageRecord = MainDisplayCellarPageRecord;
  t.showNames = MainSetCellarNameFieldsFromRecord;
  t.showCellarPage = showCellarPage;
  TImportHooks &i = ImportHooks();
  i.showCellarPage = showCellarPage;
  i.showWine = MainSetCellarNameFieldsFromListRecord;

  // Static because the callbacks installed below go on using the table after this function has
  // returned.
  static const std::pair<TPageBox, const char *> kBoxes[] = {
      {TPageBox::CellarNotes1, "sCellarNotes1"},
      {TPageBox::CellarNotes2, "sCellarNotes2"},
      {TPageBox::CellarWineryDetails, "CellarWineryDetailsMemo"},
      {TPageBox::CellarTag, "sCellarTag"},
      {TPageBox::AddWineNotes1, "AddWineNotes1"}};
  auto nameOf = [](TPageBox box) {
    for (const auto &[b, name] : kBoxes)
      if (b == box) return name;
    return "";
  };
  PageBoxHooks().boxText = [nameOf](TPageBox box) {
    // The two Cellar notes go through cellarPageNotes, so the caller does not get the extra empty
    // line the box shows. IOCellarNotesText then turns the stored form back into text.
    if (box == TPageBox::CellarNotes1 || box == TPageBox::CellarNotes2)
      return IOCellarNotesText(cellarPageNotes(nameOf(box)));
    return boxText(nameOf(box));
  };
  PageBoxHooks().setBoxText = [nameOf](TPageBox box, const std::string &text) {
    setBoxText(nameOf(box), text);
  };
}
