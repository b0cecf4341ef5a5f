/*
 * Puts wine records on the cellar and Add Wine pages and clears those pages again. A grid row is
 * mapped to a record number, that record is read into the shared page record, and the page display
 * spreads it over the boxes, filling in some blanks of the record on the way. Widgets are found by
 * object name in the main window, while records, tag box state and links are shared through
 * accessor functions. The page fills run with the main busy screen blocked. MainInstallPageDisplay
 * connects the row display to the wine list's hook and has to run before that hook is used.
 */
#include "ui/page_display.h"
#include "ui/label_thumbs.h"

#include "ui/grid_view_widget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QPixmap>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextCursor>
#include <QTextEdit>

#include "core/commands/addwine_lookup.h"
#include "core/commands/bgnd_grid.h"
#include "core/commands/cellar_guide_values.h"
#include "core/commands/grid_columns.h"
#include "core/commands/hub_page_routines.h"
#include "core/commands/hub_wine_routines.h"
#include "core/commands/multi_select.h"
#include "core/commands/page_field_rules.h"
#include "core/commands/wine_list_display.h"
#include "core/guide/country_switch.h"
#include "core/guide/guide_load.h"
#include "core/guide/guide_lookup.h"
#include "core/guide/guide_notes.h"
#include "core/model/cellar_field_access.h"
#include "core/model/field_id_enum.h"
#include "core/model/grid_object.h"
#include "core/model/list_record.h"
#include "core/model/packed_conversion.h"
#include "core/model/page_records.h"
#include "core/storage/cellar_records.h"
#include "core/storage/cellar_store.h"
#include "core/storage/list_cellar.h"
#include "core/storage/wine_image.h"
#include "core/storage/winery_file.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/link_words.h"
#include "core/text/number_routines.h"
#include "core/text/run_log.h"
#include "core/text/text_routines.h"
#include "core/text/vintage_code.h"
#include "core/text/wine_type.h"
#include "platform/ansi_text.h"
#include "ui/main_window.h"
#include "ui/memo_helpers.h"
#include "ui/page_fields.h"
#include "ui/row_selection.h"

namespace {
// The notes pages' tab of the winery details, whose caption names the website.
constexpr int kWineryDetailsTab = 0;

// Looks the widget up by object name at each call. No main window, no child of that name, or a
// child of another class all give nullptr, which the setters below pass over.
template <typename W>
W *control(const char *name) {
  TMainForm *form = MainForm();
  return form == nullptr ? nullptr : form->findChild<W *>(QString::fromLatin1(name));
}

void setEdit(const char *name, const std::string &text) {
  if (auto *edit = control<QLineEdit>(name)) edit->setText(AnsiToQString(text));
}

void setCombo(const char *name, const std::string &text) {
  if (auto *combo = control<QComboBox>(name)) combo->setEditText(AnsiToQString(text));
}

std::string comboText(const char *name) {
  auto *combo = control<QComboBox>(name);
  return combo == nullptr ? std::string() : QStringToAnsi(combo->currentText());
}

// A code of -126 or lower means no year; -125 still counts as one.
bool isNoYear(int code) { return code < -125; }

// Alcohol is held in tenths, so 125 becomes 12.5; 0 gives an empty box rather than a zero.
std::string alcoholText(const TCellar &record) {
  return record.Wine.iAlcohol10 == 0 ? std::string()
                                     : StrFromFloatDecimals(1, record.Wine.iAlcohol10 / 10.0);
}

std::string regionText(const TCellar &record) {
  return StrDecodeCopy(RefRegionForGrouping(record));
}

// Bottles per case 0 takes the user's default; then cases, loose bottles and
// the total into the page's three quantity boxes.
void showQuantities(TCellar &record, const char *bottles, const char *cases, const char *total) {
  // Written into the record, not just shown, so the page's record now carries the user's case
  // size.
  if (record.Data.nwBottlesPerCase == 0)
    record.Data.nwBottlesPerCase =
        static_cast<uint16_t>(std::max(0, StrToIntTolerant(Ini().inisDefaultBottlesPerCase)));
  const int perCase = record.Data.nwBottlesPerCase;
  const int quantity = record.Data.nwStock;
  // With 12 per case a stock of 30 shows as 2 cases, 6 bottles and 30 in all. A case size still at
  // 0 avoids the division: 0 cases and 30 loose bottles.
  setEdit(cases, perCase > 0 ? std::to_string(quantity / perCase) : "0");
  setEdit(bottles, std::to_string(perCase > 0 ? quantity % perCase : quantity));
  setEdit(total, std::to_string(quantity));
}

// The first bottle (0 .. stock - 1) whose tag contains the text; -1 when none.
// An empty text matches the first bottle with a tag.
int bottleWithTagContaining(const TCellar &record, const std::string &text) {
  for (int bottle = 0; bottle < record.Data.nwStock; ++bottle) {
    const std::string tag = CellarBottleTag(record, bottle);
    // A part is enough: the text "12" finds a bottle tagged "A123" if no earlier bottle matches.
    if (!tag.empty() && AnsiFindText(tag, text) != std::string::npos) return bottle;
  }
  return -1;
}

void setTypeButtons(const char *prefix, int bits) {
  for (const TWineTypeButton &b : kWineTypeButtons) {
    const std::string name = std::string(prefix) + b.Word;
    if (auto *button = control<QAbstractButton>(name.c_str())) {
      // Set before setChecked(), which a button that is not checkable ignores.
      button->setCheckable(true);
      button->setChecked((bits & b.Bit) != 0);
    }
  }
}

// Red sits in the lowest byte and blue in the third: 0xFF8000 gives red 0, green 128, blue 255.
QColor windowsColor(uint32_t color) {
  return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>((color >> 16) & 0xFF));
}

void loadNotes(const char *name, const std::string &stored) {
  MemoLoadWithLinks(stored, control<QTextEdit>(name));
}

std::string varietalNotes(const std::string &varieties, int typeBits) {
  return RefVarietalNotesOfVarieties(StrDecodeCopy(varieties), typeBits);
}

void showCellarCountry(const TCellar &record) {
  TPageDisplayState &page = PageDisplayState();
  const std::string code = record.Data.sCountryCode;
  std::string country = record.Wine.Names.sRegion.empty() ? code : IniCountryCodeToName(code);
  // Text under three letters is taken for a code and looked up. With no region a code "FR" reaches
  // this point as it is stored, while a longer text is shown unchanged.
  if (country.size() < 3) country = IniCountryCodeToName(country);
  // Raised just around the writes to the country box and lowered right after. When there is a
  // country but neither a winery in the box nor a code in the record, the box keeps its text.
  page.MainWritingCountry = true;
  if (country.empty())
    setCombo("sFieldCellarCountry", {});
  else if (!comboText("sFieldCellarWinery").empty() || !code.empty())
    setCombo("sFieldCellarCountry", country);
  page.MainWritingCountry = false;
}

void setWineryTabCaption(const char *notesPages, const std::string &text) {
  if (MainIsClosing()) return;
  if (auto *pages = control<QTabWidget>(notesPages))
    pages->setTabText(kWineryDetailsTab, AnsiToQString(text));
}

void showSearchTab(const char *notesPages) {
  // The notes pages hold no search tab of their own: the search box beside
  // them is what the "Search" tab shows, so it takes the focus instead.
  if (auto *pages = control<QTabWidget>(notesPages)) pages->setCurrentIndex(0);
}

void focusIfPossible(QWidget *widget) {
  // A widget on a tab that is not in front is not visible, so it is passed over and the focus
  // stays where it was.
  if (widget != nullptr && widget->isEnabled() && widget->isVisible()) widget->setFocus();
}

}  // namespace

TPageDisplayState &PageDisplayState() {
  static TPageDisplayState state;
  return state;
}

void ResetPageDisplayState() { PageDisplayState() = TPageDisplayState{}; }

// ---- Showing a wine ----

void MainDisplayCellarPageRecord() {
  // Paired with the MainUnblock at the end, so a return in between would leave the screen blocked.
  // The record is not just read here: the case size and the first tag may be filled in.
  MainBlock(Hub().MainBusyScreen);
  TCellar &record = PageRecords().CellarPageRecord;
  LogLine("    > MainDisplayCellarPageRecord " + CellarFullWineName(record));
  const TWineStrings &names = record.Wine.Names;
  setCombo("sFieldCellarWinery", StrDecodeCopy(names.sWinery));
  setCombo("sFieldCellarlabel", StrDecodeCopy(names.sLabel));
  setCombo("sFieldCellarvariety", StrDecodeCopy(names.sVariety));
  setCombo("sFieldCellarRegion", regionText(record));
  setEdit("sCellarVintage",
          isNoYear(record.Wine.iVintage) ? std::string() : CodeToYearText(record.Wine.iVintage));
  setEdit("sCellarBestAt", CodeToYearText(record.Wine.iPeak));
  setEdit("sCellarAlc", alcoholText(record));
  setEdit("sCellarVR", MainCellarMeritText(record));
  setEdit("sCellarValue", CellarGetField(record, xID2005Value, 0));
  MainSetCellarTypeButtons(record.Wine.bWineType);
  setEdit("sCellarBarcode", StrDecodeCopy(record.Data.sBarcode));
  showQuantities(record, "sCellarBottles", "sCellarCases", "sCellarTotal");
  // The tag: a blank current tag takes the first bottle tag holding the tag
  // box's text; the box then shows the bottle tag holding the current tag.
  auto *tagBox = control<QComboBox>("sCellarTag");
  if (record.Data.sFirstTag.empty()) {
    // Has to read the tag box before its text is replaced further down.
    const int bottle = bottleWithTagContaining(record, comboText("sCellarTag"));
    if (bottle >= 0) record.Data.sFirstTag = StrEncode(CellarBottleTag(record, bottle));
  }
  const std::string current = StrDecodeCopy(record.Data.sFirstTag);
  const int shown = current.empty() ? -1 : bottleWithTagContaining(record, current);
  MainFillCellarTagBox(record);
  if (tagBox != nullptr)
    tagBox->setEditText(AnsiToQString(shown >= 0 ? CellarBottleTag(record, shown) : current));
  CellarTagBox().CellarShownTag = current;
  MainSetupOptionFields();
  MemoLoadNote(CellarGetField(record, xID2005UserNotes1, 0), record.Data.sUserNotes1,
               control<QTextEdit>("sCellarNotes1"));
  MemoLoadNote(CellarGetField(record, xID2005UserNotes2, 0), record.Data.sUserNotes2,
               control<QTextEdit>("sCellarNotes2"));
  std::string winemaker = record.Data.sWinemakerNotes;
  // The record's own notes win; the lookup runs when they are empty and a winery or label is
  // known. The result is shown, but this function does not put it in the record.
  if (winemaker.empty() && (!names.sWinery.empty() || !names.sLabel.empty())) {
    TWineFilter filter = BlankFilter();
    MainCellarPageNameFilter(filter);
    winemaker = LoadWinemakerNotes(record, filter);
  }
  winemaker = RefRefreshVarietalNotes(winemaker, record);
  loadNotes("CellarWinemakerNotesMemo", winemaker);
  if (auto *log = control<QTextEdit>("MemoCellarLog"))
    log->setPlainText(AnsiToQString(StrReplace(IOCellarGetWineLog(record), "\r\n", "\n")));
  MainScrollCellarLogToEnd();
  if (auto *varietal = control<QTextEdit>("CellarVarietalNotes"))
    varietal->setPlainText(AnsiToQString(
        StrReplace(varietalNotes(names.sVariety, record.Wine.bWineType), "\r\n", "\n")));
  showCellarCountry(record);
  PageWineLinks().PageWineryLink[kCellarPage] =
      MemoFirstLink(control<QTextEdit>("CellarWineryDetailsMemo"));
  MainShowMaturity(control<QLabel>("LblCellarWineAge"), control<QWidget>("CellarButtonMaturity"),
                   record);
  ThumbShowPageWine(kCellarPage, record);
  LogLine("    < MainDisplayCellarPageRecord");
  MainUnblock(Hub().MainBusyScreen);
}

void MainDisplayCellarWine(int n) {
  // While a command works in another cellar, wine n is that cellar's.
  if (IOCellarUserCellarSetAside()) {
    LogLine("MainDisplayCellarWine " + std::to_string(n) + ": another cellar is open");
    return;
  }
  TPageRecords &records = PageRecords();
  TCellar &record = records.CellarPageRecord;
  IOCellarReadRecord({}, record, n);
  // A picture deleted since it was linked is forgotten, so nothing tries to show it.
  if (!record.Data.sImage.empty()) {
    TListRecord list;
    TCellar copy = record;
    FromOldRecord(list, copy);
    const std::string file = list.sImage();
    if (file.empty() || !QFileInfo::exists(AnsiToQString(file))) record.Data.sImage.clear();
  }
  // Taken before the display, which may fill in a case size and a tag: the copy keeps the wine as
  // it was read, apart from a dropped picture.
  records.CellarPageShown = record;
  MainDisplayCellarPageRecord();
}

int MainCellarRowToRecord(int row) {
  // Keeps the index inside RowRecordMap; the answer 0 means no wine, so callers test for above 0.
  if (row < 1 || row > kCellarGridMaxMappedRow) return 0;
  bool blank = true;
  if (TGridObject *grid = CellarGridObject()) {
    // Stops at the first cell with text. A row past the grid's end, or no grid at all, leaves
    // blank true, and the map is then not asked.
    for (int col = 0; row < grid->RowCount() && col < grid->ColCount() && blank; ++col)
      blank = trimmed(grid->GetCell(col, row)).empty();
  }
  if (blank) return 0;
  return CellarDisplayState().RowRecordMap[static_cast<size_t>(row)];
}

int MainCellarDisplaySelectedRow() {
  MainBlockScope screen(Hub().MainBusyScreen);
  if (!screen.Acquired()) return 0;
  const int n = MainCellarRowToRecord(CellarGridClick().CellarShownRow);
  if (n > 0) MainDisplayCellarWine(n);
  return n;
}

void MainCellarDisplayWineFromRow(int row, const std::string &tag) {
  // The grid's rows are the user's cellar's wines, not those of the cellar a
  // transfer has open (a key released after its file dialog lands here).
  if (IOCellarUserCellarSetAside()) {
    LogLine("MainCellarDisplayWineFromRow " + std::to_string(row) + ": another cellar is open");
    return;
  }
  if (!CellarPageMayReplace("MainCellarDisplayWineFromRow")) return;
  TPageDisplayState &page = PageDisplayState();
  THub &hub = Hub();
  // Raised after the last early return, so the lowering at the end is reached on each path.
  page.CellarShowingRow = true;
  // Set first, because MainCellarDisplaySelectedRow takes the row from here and not as a
  // parameter.
  CellarGridClick().CellarShownRow = row;
  if (row >= 1) {
    LogLine("  > MainCellarDisplayWineFromRow " + std::to_string(row) + " : " + tag);
    const int n = MainCellarDisplaySelectedRow();
    if (n > 0) {
      PageRecords().CellarPageRecord.wRecordNumber = static_cast<int16_t>(n);
      TCellar &record = PageRecords().CellarPageRecord;
      LogLine("ReadRecord MainCellarDisplayWineFromRow " + std::to_string(n));
      TCellar &rowRecord = page.CellarRowRecord;
      // A second, separate read: the page's record may have been filled in by the display, while
      // this one stays as stored until its notes are refreshed, and those are then copied to the
      // page's record.
      IOCellarReadRecord({}, rowRecord, n);
      MainRefreshRowNotes(rowRecord);
      record.Data.sWinemakerNotes = rowRecord.Data.sWinemakerNotes;
      {
        MainBlockScope screen(hub.MainBusyScreen);
        // The caller's tag wins; without one, the text the display left in the tag box counts.
        const std::string shownTag = tag.empty() ? comboText("sCellarTag") : tag;
        auto *tagBox = control<QComboBox>("sCellarTag");
        if (!shownTag.empty()) {
          if (tagBox != nullptr) tagBox->setEditText(AnsiToQString(shownTag));
          record.Data.sFirstTag = StrEncode(shownTag);
          const int bottle = bottleWithTagContaining(record, shownTag);
          // No bottle with that tag gives -1, which becomes bottle 0, because the field is
          // unsigned.
          record.Data.wAccessBottleIndex = static_cast<uint16_t>(std::max(bottle, 0));
          MainSetupOptionFields();
        } else if (tagBox != nullptr && tagBox->count() > 0) {
          tagBox->setCurrentIndex(0);
        }
        CellarTagBox().CellarShownTag = shownTag;
        MainShowMaturity(control<QLabel>("LblCellarWineAge"),
                         control<QWidget>("CellarButtonMaturity"), rowRecord);
      }
      PageWineLinks().PageWineCountry[kCellarPage] =
          IniValidCountryCode(rowRecord.Data.sCountryCode);
      // The winery details follow the wine now shown: until the winery
      // display has run for it, the details box is not this wine's.
      if (auto *consensus = control<QWidget>("ButtonCellarConsensus")) consensus->setEnabled(false);
      BgndRestartDisplay();
      MainRequestDisplayNow();
      // A picture of the wine kept under an older name is filed under the
      // wine's image name, in the stored record too, and sent.
      TListRecord wine;
      FromOldRecord(wine, rowRecord);
      wine.sRecordID(std::to_string(n));
      TWineImage image;
      image.ListRecord(wine);
      // When the call answers true, the list record is converted back, so the thumbnail below is
      // drawn from the updated row record.
      if (image.UploadExistingImageFile(true, true)) ToOldRecord(wine, rowRecord);
      ThumbShowPageWine(kCellarPage, rowRecord);
      CellarPageShowsWine();
      MainUpdateButtons();
      // The highlighted rows follow the wine shown: a wine shown from a row
      // outside the selection (the popup's right click, the keys, a search)
      // becomes the selection, so the rows the commands act on and the wine
      // on the page never disagree.
      TMainForm *form = MainForm();
      TGridViewWidget *grid = form != nullptr ? form->StringGridCellarWines : nullptr;
      const bool highlighted = grid != nullptr && grid->selectionModel() != nullptr &&
                               grid->selectionModel()->isRowSelected(row, QModelIndex());
      // A row in either selection leaves that selection whole, so moving among highlighted rows
      // does not reduce it to one.
      if (!MultiSelect().IsSelected(row) && !highlighted) {
        MultiSelect().Clear();
        MultiSelect().Select(row, 0);
        MainPaintCellarSelection();
      }
      if (grid != nullptr) grid->viewport()->update();
      MainScrollCellarLogToEnd();
      if (auto *notes = control<QTabWidget>("CellarNotesPages")) {
        const int wanted = StrToIntTolerant(Ini().inisDefaultCellarPage);
        // 0 opens tab 1, and a number past the end opens the last tab: with five tabs, 9 becomes
        // 4.
        notes->setCurrentIndex(wanted == 0 ? 1 : std::min(wanted, notes->count() - 1));
      }
    }
    // Copied again, since tag, bottle and notes changed after MainDisplayCellarWine made its copy.
    // This runs for a row without a wine too.
    PageRecords().CellarPageShown = PageRecords().CellarPageRecord;
    LogLine("  < MainCellarDisplayWineFromRow " +
            CellarFullWineName(PageRecords().CellarPageRecord));
  }
  page.CellarShowingRow = false;
  MainUpdateButtons();
}

void MainDisplayFirstCellarRow() {
  MainCellarDisplayWineFromRow(1, {});
  if (MainCellarRowToRecord(1) > 0) CellarPageShowsWine();
}

void MainDisplayAddWinePageRecord() {
  TCellar &record = PageRecords().AddWinePageRecord;
  LogLine("> MainDisplayAddWinePageRecord " + CellarFullWineName(record));
  MainBlock(Hub().MainBusyScreen);
  // Here a missing vintage blanks the best-at year and the alcohol as well; the cellar page blanks
  // the vintage alone.
  const bool noVintage = isNoYear(record.Wine.iVintage);
  setEdit("sAddWineVintage", noVintage ? std::string() : CodeToYearText(record.Wine.iVintage));
  setEdit("sAddWineBestAt", noVintage ? std::string() : CodeToYearText(record.Wine.iPeak));
  setEdit("sAddWineAlc", noVintage ? std::string() : alcoholText(record));
  const int points = RatingScaleToPoints(record.Wine.iMeritPoints, record.Wine.bMerit);
  setEdit("sAddWineMerit", MainMeritText(points, record));
  const TWineStrings &names = record.Wine.Names;
  setCombo("sAddWineWinery", StrDecodeCopy(names.sWinery));
  setCombo("sAddWineLabel", StrDecodeCopy(names.sLabel));
  setCombo("sAddWineVariety", StrDecodeCopy(names.sVariety));
  setCombo("sAddWineRegion", regionText(record));
  setEdit("sAddWineValue", CellarGetField(record, xIDValue, 0));
  MainSetAddWineTypeButtons(record.Wine.bWineType);
  setCombo("sAddWineCountry", IniCountryCodeToName(record.Data.sCountryCode));
  setEdit("sAddwineBarcode", StrDecodeCopy(record.Data.sBarcode));
  showQuantities(record, "sAddWineBottles", "sAddWineCases", "sAddWineTotal");
  MainSetupOptionFields();
  std::string winemaker =
      record.Data.sWinemakerNotes.empty() ? record.sGuideWineNotes : record.Data.sWinemakerNotes;
  winemaker = RefRefreshVarietalNotes(winemaker, record);
  // The winery's details: the cellar's own, else those typed on the page for
  // this winery, else the guide's.
  std::string details = IOCellarReadWineryDetails(record);
  if (details.empty()) {
    // Read before loadNotes() overwrites the memo further down. Line ends become commas, so the
    // first line or the first comma ends the name: "Oak Hill, open daily" is compared as "Oak
    // Hill". Details that start with another winery's name are dropped.
    std::string typed;
    MemoGetText(control<QTextEdit>("AddWineWineryDetails"), typed);
    std::string first = StrReplace(typed, "\r\n", ",");
    StrReplaceInPlace(first, "\n", ",");
    first = first.substr(0, first.find(','));
    if (!typed.empty() && AnsiSameText(trimmed(first), StrDecodeCopy(names.sWinery)))
      details = typed;
  }
  if (details.empty()) details = RefGuideWineryDetailsText(record, true);
  loadNotes("AddWineWinemakerNotes", winemaker);
  loadNotes("AddWineWineryDetails", details);
  loadNotes("AddWineNotes1", CellarGetField(record, xID2005UserNotes1, 0));
  loadNotes("AddWineNotes2", CellarGetField(record, xID2005UserNotes2, 0));
  // Must follow the loading of the details, from which the link is taken.
  PageWineLinks().PageWineryLink[kAddWinePage] =
      MemoFirstLink(control<QTextEdit>("AddWineWineryDetails"));
  if (auto *varietal = control<QTextEdit>("AddWineVarietalNotes"))
    varietal->setPlainText(AnsiToQString(
        StrReplace(RefVarietalNotesOfVarieties(comboText("sAddWineVariety"), record.Wine.bWineType),
                   "\r\n", "\n")));
  MainShowMaturity(control<QLabel>("LblAddWineWineAge"), control<QWidget>("ButtonAddwineMaturity"),
                   record);
  if (auto *consensus = control<QWidget>("ButtonAddwineConsensus"))
    consensus->setEnabled(record.Wine.ConsensusIndex() != 0);
  ThumbShowPageWine(kAddWinePage, record);
  LogLine("< MainDisplayAddWinePageRecord");
  MainUnblock(Hub().MainBusyScreen);
}

// ---- Parts of a page ----

void MainShowMaturity(QLabel *panel, QWidget *button, const TCellar &record) {
  if (TMainForm *form = MainForm()) form->update();
  const TMaturityLabel label = MainMaturityLabel(record);
  if (panel != nullptr) {
    panel->setText(AnsiToQString(label.Word));
    // A QLabel paints no background of its own, so without this the palette's Window colour would
    // not show.
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    // Without a maturity to show, the panel takes the application's light colour and stays
    // visible; the button is hidden.
    palette.setColor(QPalette::Window, label.Shown
                                           ? windowsColor(label.PanelColor)
                                           : QApplication::palette().color(QPalette::Light));
    palette.setColor(QPalette::WindowText, windowsColor(label.TextColor));
    panel->setPalette(palette);
    panel->setVisible(true);
  }
  if (button != nullptr) button->setVisible(label.Shown);
}

void MainSetCellarTypeButtons(int typeBits) { setTypeButtons("ButtonCellar", typeBits); }
void MainSetAddWineTypeButtons(int typeBits) { setTypeButtons("ButtonAddWine", typeBits); }

void MainFillCellarTagBox(const TCellar &record) {
  const TWineStrings &names = record.Wine.Names;
  // A record without names leaves the box alone. That keeps the list of known tags that
  // MainCellarClearAll puts in before it displays a blank record.
  if (names.sWinery.empty() && names.sLabel.empty() && names.sVariety.empty()) return;
  auto *box = control<QComboBox>("sCellarTag");
  if (box == nullptr) return;
  // Acquired() is not asked: MainDisplayCellarPageRecord calls this with the screen already
  // blocked, and the box has to be filled all the same.
  MainBlockScope screen(Hub().MainBusyScreen);
  // Saved because clear() empties the edit too, and the first added item can put its own text
  // there.
  const QString text = box->currentText();
  box->clear();
  for (int bottle = 0; bottle < record.Data.nwStock; ++bottle) {
    // Bottles without a tag get no entry and equal tags get one each, so an entry's position is
    // not a bottle's number.
    const std::string tag = CellarGetField(record, xID2005TagN, bottle);
    if (!trimmed(tag).empty()) box->addItem(AnsiToQString(tag));
  }
  box->setEditText(text);
}

void MainScrollCellarLogToEnd() {
  auto *log = control<QTextEdit>("MemoCellarLog");
  if (log == nullptr || !log->isVisible() || log->document()->isEmpty()) return;
  QTextCursor cursor = log->textCursor();
  cursor.movePosition(QTextCursor::End);
  log->setTextCursor(cursor);
  log->ensureCursorVisible();
}

void MainClearAddWineImage() {
  ThumbAddWine().ClearPreviousImage();
  if (auto *label = control<QLabel>("AddWineLabelImage")) {
    label->clear();
    label->setToolTip({});
  }
}

void MainClearAddWineWineryDetails() {
  MainBlockScope screen(Hub().MainBusyScreen);
  MemoClear(control<QTextEdit>("AddWineWineryDetails"));
}

void MainCellarWineryTabCaption(const std::string &text) {
  setWineryTabCaption("CellarNotesPages", text);
}

void MainAddWineWineryTabCaption(const std::string &text) {
  setWineryTabCaption("AddWineNotesPages", text);
}

void MainCellarShowWinemakerNotes(const std::string &notes) {
  MainBlockScope screen(Hub().MainBusyScreen);
  // The winery details are cleared whatever the notes are, while empty notes leave the notes memo
  // as it was; MainCellarClearAll passes none to get just the clearing.
  MemoClear(control<QTextEdit>("CellarWineryDetailsMemo"));
  if (!notes.empty()) loadNotes("CellarWinemakerNotesMemo", notes);
}

void BlankCellarLabelImage() {
  ThumbCellar().ClearPreviousImage();
  if (auto *label = control<QLabel>("CellarLabelImage")) {
    label->clear();
    label->setToolTip({});
  }
}

void MainShowCellarSearchTab() { showSearchTab("CellarNotesPages"); }
void MainShowAddWineSearchTab() { showSearchTab("AddWineNotesPages"); }

int MainMenuIndexOf(const QMenu *menu, const std::string &text) {
  if (menu == nullptr) return -1;
  const QList<QAction *> items = menu->actions();
  // The search goes on after a match, so of equal captions the last one counts. text() returns a
  // copy, so the action keeps its "&"; unlike MenuFindItem the comparison is exact, case included.
  int found = -1;
  for (int i = 0; i < items.size(); ++i)
    if (QStringToAnsi(items[i]->text().remove('&')) == text) found = i;
  return found;
}

// ---- Page resets ----

void MainCellarClearAll(int) {
  if (MainForm() == nullptr) return;
  THub &hub = Hub();
  // Asked before anything is touched: a refusal leaves the page as it was.
  if (!CellarPageCleared("MainCellarClearAll")) return;
  PageRecords().CellarPageRecord.wRecordNumber = 0;
  MainResortIfPending();
  MainClearSearch();
  LogLine("> Clearall: Get Tag list");
  if (auto *tagBox = control<QComboBox>("sCellarTag")) {
    MainBlockScope screen(hub.MainBusyScreen);
    tagBox->clear();
    // The empty entry at index 0 is what the box starts on, so no tag is chosen.
    tagBox->addItem(QString());
    for (const std::string &tag : Ini().inisCellarTagList) tagBox->addItem(AnsiToQString(tag));
    tagBox->setCurrentIndex(0);
  }
  MainCellarShowWinemakerNotes({});
  TPageRecords &records = PageRecords();
  TCellar &record = records.CellarPageRecord;
  record = BlankRecord();
  // Copied ahead of the defaults below, so CellarPageShown holds the bare blank record without the
  // default case size, notes or stock.
  records.CellarPageShown = record;
  record.Data.nwBottlesPerCase =
      static_cast<uint16_t>(std::max(0, StrToIntTolerant(Ini().inisDefaultBottlesPerCase)));
  const TStringList &defaults = Ini().inisUserFieldDefaults;
  // Entries 10 and 11 are read, so at least 12 are needed. "/n" in a default stands for a line
  // break: "red/ndry" fills two lines.
  if (defaults.Count() > 11) {
    record.Data.sUserNotes1 = IOCellarStoredNotes(StrReplace(defaults[10], "/n", "\r\n"));
    record.Data.sUserNotes2 = IOCellarStoredNotes(StrReplace(defaults[11], "/n", "\r\n"));
  }
  record.Data.sWinemakerNotes.clear();
  // The page then starts at one bottle; with 12 per case showQuantities makes that 0 cases, 1
  // bottle and 1 in all.
  if (Ini().inisCellarHideZeroStock == "Y") record.Data.nwStock = 1;
  MainDisplayCellarPageRecord();
  {
    MainBlockScope screen(hub.MainBusyScreen);
    setCombo("sFieldCellarCountry", {});
    setEdit("sFieldCellarSearch", {});
  }
  // The remainder maps the page number to a slot from 0 to 4; it is the active page's slot, which
  // need not be the cellar's.
  PageWineLinks().PageWineryLink[hub.ActivePageNumber % 5].clear();
  PageWineLinks().PageWineEmail[hub.ActivePageNumber % 5].clear();
  LogLine("  Clearall: BlankCellarLabelImage");
  BlankCellarLabelImage();
  LogLine("  Clearall: ClearFastCacheLists");
  CellarClearBottleListCache();
  LogLine("< Clearall");
}

void MainCellarClearAndRedisplay() {
  if (MainIsClosing()) return;
  if (auto *consensus = control<QWidget>("ButtonCellarConsensus")) consensus->setEnabled(false);
  MainCellarClearAll(0);
  // The deferred update asks for a display: the cleared page lists the
  // whole cellar, not the wine or the search shown before.
  MainUpdateButtonsDeferred(true);
}

void MainDoResetCellarPage() {
  TMainForm *form = MainForm();
  if (form == nullptr) return;
  MainHourglassOn();
  {
    // The scope ends before the focus and status calls. When the screen is already blocked the
    // clearing is skipped, yet the rest still runs.
    MainBlockScope screen(Hub().MainBusyScreen);
    if (screen.Acquired()) MainCellarClearAndRedisplay();
  }
  MainHourglassOff();
  MainFocusPageField();
  MainSetStatus({});
  // The grid shows the cellar as it now stands (after a sort, an undo, a close)
  // at the next ticks: a cellar-wide change is one command, not typing, so
  // nothing is worth waiting for.
  form->UpdateCellarCaption();
  MainRequestDisplayNow();
}

void MainFocusPageField() {
  TMainForm *form = MainForm();
  if (form == nullptr) return;
  const int page = Hub().ActivePageNumber;
  const int tab = form->WinePages->currentIndex();
  if (page == 0) {
    focusIfPossible(form->WinePages);
    focusIfPossible(control<QWidget>("SearchFor"));
  } else if (page == kCellarPage) {
    // The active page and the tab in front can differ: the search box is the goal when they agree,
    // the winery box otherwise.
    focusIfPossible(
        control<QWidget>(tab == kCellarPage ? "sFieldCellarSearch" : "sFieldCellarWinery"));
  } else if (page == kAddWinePage) {
    focusIfPossible(
        control<QWidget>(tab == kAddWinePage ? "sFieldAddWineSearch" : "sAddWineWinery"));
  }
}

void MainResetPageDisplay() {
  THub &hub = Hub();
  TMainForm *form = MainForm();
  // -1 equals no page's tab, so without a window the parts that touch the tabs are left out.
  const int tab = form == nullptr ? -1 : form->WinePages->currentIndex();
  if (hub.ActivePageNumber == 0) {
    MainRefreshPage();
  } else if (hub.ActivePageNumber == kCellarPage) {
    MainBlockReset(hub.MainBusyScreen);
    MainCellarClearAndRedisplay();
    if (tab == kCellarPage) {
      MainShowCellarSearchTab();
      MainBlockScope screen(hub.MainBusyScreen);
      setEdit("sFieldCellarSearch", {});
      MainFocusPageField();
    }
  } else if (hub.ActivePageNumber == kAddWinePage && RefDataValidityCheck()) {
    // A failed RefDataValidityCheck() skips the clearing, while the status and link below are
    // still reset.
    MainBlockReset(hub.MainBusyScreen);
    MainClearAddWinePage();
    if (tab == kAddWinePage) {
      MainShowAddWineSearchTab();
      MainBlockScope screen(hub.MainBusyScreen);
      setEdit("sFieldAddWineSearch", {});
      MainFocusPageField();
    }
  }
  MainSetStatus({});
  // Each override cursor is one level on a stack and one restore takes off one level, so the loop
  // below runs until none is left.
  PageWineLinks().PageWineryLink[hub.ActivePageNumber % 5].clear();
  while (QApplication::overrideCursor() != nullptr) QApplication::restoreOverrideCursor();
}

void MainInstallPageDisplay() {
  // Callers that go through this hook reach the row display without including its header; it has
  // to be set before they first use it, and setting it again changes nothing.
  WineListDisplayHooks().showCellarWineFromRow = MainCellarDisplayWineFromRow;
}
