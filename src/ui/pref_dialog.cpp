/*
 * Builds the tabbed options dialog in code, fills its controls from the global settings and writes
 * them back when the dialog is accepted. The pages are built first, with their controls registered
 * by name in m_controls; the click handlers are connected afterwards because they find the
 * controls by those names. Yes/no and print-option boxes travel through binding tables that
 * PrefTransferFlags walks in either direction, while the other values are copied one by one in
 * PrefLoadIniStrings and PrefSaveIniStrings. Some actions, such as most colour swatches and the
 * default note texts, write the settings at once, so Cancel does not take them back.
 * PrefShowOptions runs the sequence: load, choose a page, show modally, save on OK.
 */
#include "ui/pref_dialog.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QValueAxis>
#include <array>

#include "core/commands/cellar_guide_values.h"
#include "core/commands/field_select.h"
#include "core/commands/ini_startup.h"
#include "core/commands/main_help.h"
#include "core/commands/pref_options.h"
#include "core/model/field_ids.h"
#include "core/model/packed_record.h"
#include "core/settings/ini_config.h"
#include "core/storage/cellar_store.h"
#include "core/storage/pref_defaults.h"
#include "core/text/csv_codec.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/number_routines.h"
#include "core/text/run_log.h"
#include "core/text/system_utils.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"
#include "ui/number_boxes.h"
#include "ui/window_fit.h"

namespace {

// The settings hold ANSI std::string text and the controls hold QString; text crosses the border
// through q() on the way in and a() on the way out, so accented characters survive the round trip.
QString q(std::string_view text) { return AnsiToQString(text); }
std::string a(const QString &text) { return QStringToAnsi(text); }

// How a yes/no setting shows as a check box.
enum class TYesNoRule {
  YesOrY1,   // checked for "Y" or "Y1"
  BlankIsY,  // checked for "Y", "Y1" or blank
  UnlessN,   // checked unless "N"
  OnlyY,     // checked only for "Y"
};

// The rules differ for "Y1", blank and odd text. "Y1" is checked by all but OnlyY; blank is
// checked by BlankIsY and UnlessN; a text such as "X" is checked by UnlessN alone. The comparison
// is case-sensitive, so "y" is not "Y".
bool checkedBy(TYesNoRule rule, const std::string &value) {
  switch (rule) {
    case TYesNoRule::YesOrY1:
      return value == "Y" || value == "Y1";
    case TYesNoRule::BlankIsY:
      return value.empty() || value == "Y" || value == "Y1";
    case TYesNoRule::UnlessN:
      return value != "N";
    case TYesNoRule::OnlyY:
      return value == "Y";
  }
  // Each enumerator has returned above; this answers for a value outside the enum.
  return false;
}

// A length in characters for the edit box, not a number of vintages: up to four digits can be
// typed.
constexpr int kMaxVintagesEdit = 4;
constexpr int kTagEditLength = 12;
constexpr int kHideDecimalsEdit = 6;
// A heading row plus the ten user fields, so row n holds field n.
constexpr int kUserFieldRows = 11;
// A heading row plus the two user notes.
constexpr int kUserNotesRows = 3;
constexpr int kGridRowHeight = 20;
constexpr int kDefaultRowHeight = 19;
// The report font bounds, in points; the font button clamps to them both before and after its
// chooser.
constexpr int kReportFontMin = 8;
constexpr int kReportFontMax = 36;

// The blank item must stay first: applyHeaderCellRule empties a disabled cell by selecting index
// 0.
const QStringList kHeaderItems = {"",          "Cellar",      "Custom Text", "Date",
                                  "Date-Time", "Page Number", "Report Name", "Time"};

// The selectable field list with every "2005" removed.
QStringList fieldChoices() {
  // The ID lists are set up before sIniFieldChoices is read, so the choices come from the current
  // lists.
  IniInitialiseIDLists();
  QStringList items;
  for (const std::string &name : CsvSplit(Ini().sIniFieldChoices))
    items << q(StrReplace(name, "2005", ""));
  return items;
}

// The colour value of the settings (red in the low byte) as a Qt colour.
QColor toColor(int value) {
  // The bytes run the other way from an HTML colour: 0xED9564 gives red 0x64, green 0x95 and blue
  // 0xED, a light blue.
  return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}
// The inverse of toColor for the three colour bytes; any alpha of the chosen colour is dropped.
int fromColor(const QColor &color) {
  return color.red() | (color.green() << 8) | (color.blue() << 16);
}

// QColor::name() gives the "#rrggbb" form that a style sheet expects, so the stored number must go
// through toColor first.
void paintSwatch(QPushButton *swatch, int value) {
  swatch->setStyleSheet(QString("background-color: %1;").arg(toColor(value).name()));
}

// The colour chooser: Cancel answers the start colour.
int chooseColor(QWidget *parent, int start) {
  // The chooser opens on PrefColorStart(start), and the same value is the answer on Cancel. A
  // caller that stores the answer without looking therefore stores PrefColorStart's result, which
  // need not be the number it passed in.
  const QColor chosen = QColorDialog::getColor(toColor(PrefColorStart(start)), parent);
  return chosen.isValid() ? fromColor(chosen) : PrefColorStart(start);
}

// Shows a stored value in a combo box, whether or not it is in the list. MatchFixedString ignores
// case, so "cellar" finds "Cellar".
void selectOrSet(QComboBox *box, const std::string &value) {
  const int at = box->findText(q(value), Qt::MatchFixedString);
  if (box->isEditable()) {
    // An editable box first takes the stored text as it is, so a value missing from the list is
    // still shown and saved again; a match then replaces it with the list's own spelling.
    box->setEditText(q(value));
    if (at >= 0) box->setCurrentIndex(at);
  } else {
    // With no match the index is -1: the box shows nothing, and textOf gives a blank that the next
    // save stores.
    box->setCurrentIndex(at);
  }
}

std::string textOf(const QComboBox *box) { return a(box->currentText()); }

// A table cell nobody has filled has no item at all, so the null case reads as blank.
std::string cell(const QTableWidget *grid, int row, int column) {
  const QTableWidgetItem *item = grid->item(row, column);
  return item ? a(item->text()) : std::string();
}
// Each call puts a new item in the cell, and the table deletes the old one. Flags set on the old
// item are lost, so cells are made read-only after they are filled, not before.
void setCell(QTableWidget *grid, int row, int column, const std::string &text) {
  grid->setItem(row, column, new QTableWidgetItem(q(text)));
}

// The maturity preview's nominal wine: vintage code 0, best-year code 10.
constexpr int kPreviewBestCode = 10;
// One point of the preview curve: y is its height, and color has the settings' byte order with red
// in the low byte.
struct TPreviewPoint {
  double y;
  int color;
};
// The index is the age level passed to CellarAgebreak, so the order and the count of seven belong
// to that function. The heights rise from 0.0 to the peak of 1.0 at index 3 and fall back in
// mirror image.
constexpr std::array<TPreviewPoint, 7> kPreviewPoints = {{{0.0, 0xED9564},
                                                          {0.6, 0xED9564},
                                                          {0.9, 0x4CBB17},
                                                          {1.0, 0x00FF00},
                                                          {0.9, 0x00FF00},
                                                          {0.6, 0x008CFF},
                                                          {0.0, 0x0000FF}}};

// A page's scroll area asks for the whole page (and room for its scroll bar):
// the dialog opens as large as its pages need and scrolls only where the
// screen is smaller than that.
class TPageScroll : public QScrollArea {
 public:
  using QScrollArea::QScrollArea;
  QSize sizeHint() const override {
    const QWidget *page = widget();
    // Before setWidget there is no page to measure, so the stock hint is used.
    if (page == nullptr) return QScrollArea::sizeHint();
    const int frame = 2 * frameWidth();
    // The scroll bar's width is added even when no bar is needed; otherwise a bar that appears
    // would take that width from the page and force sideways scrolling too.
    return page->sizeHint() + QSize(frame + verticalScrollBar()->sizeHint().width(), frame);
  }
};

}  // namespace

// Ties a box to a yes/no setting by address, so the setting must stay where it is for as long as
// the dialog lives. The rule matters on loading alone; saving writes a plain "Y" or "N".
struct TPrefDialog::TCheckBinding {
  QCheckBox *box;
  std::string *setting;
  TYesNoRule rule;
};
// Ties a box to one entry of a print-options array; flag is the index of that entry.
struct TPrefDialog::TFlagBinding {
  QCheckBox *box;
  TPrintOptions *options;
  int flag;
};
// Ties a colour button to the number it shows. The number is either a global setting or the
// dialog's own m_reportHeaderColor, and painting treats both alike.
struct TPrefDialog::TSwatch {
  QPushButton *box;
  int *setting;
};

TPrefDialog::TPrefDialog(QWidget *parent) : QDialog(parent) {
  setObjectName("PrefDialog");
  setWindowTitle("Options");
  auto *layout = new QVBoxLayout(this);
  Pages = new QTabWidget(this);
  Pages->setObjectName("PrefPages");
  layout->addWidget(Pages);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  OKBtn = new QPushButton("OK", this);
  OKBtn->setObjectName("OKBtn");
  CancelBtn = new QPushButton("Cancel", this);
  CancelBtn->setObjectName("CancelBtn");
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  layout->addLayout(buttons);
  // Both buttons end in done(), which this class overrides, so either one can be refused while the
  // user field names do not pass the check.
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  // The order is fixed: connectActions looks up by name the controls that buildPages registers.
  buildPages();
  connectActions();
}

// Defined here, after the binding structs are complete, because destroying the containers that
// hold them needs their full types.
TPrefDialog::~TPrefDialog() = default;

// ---- Building ----

QWidget *TPrefDialog::addPage(const char *title) {
  // The page starts without a parent; setWidget below hands it to the scroll area, and addTab
  // hands that to the tab widget, so nothing has to be deleted by hand.
  auto *page = new QWidget;
  page->setObjectName(title);
  // Constructing the layout with the page installs it there. place() later casts page->layout() to
  // QFormLayout, so a page must not be given another kind of layout.
  new QFormLayout(page);
  // A page longer than the screen is high (a small screen, or twice the
  // scale) scrolls, so that OK and Cancel stay in sight below it.
  auto *scroll = new TPageScroll;
  scroll->setObjectName(QString(title) + "Scroll");
  // Lets the page grow with the dialog instead of staying at its own preferred size in a corner.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(page);
  Pages->addTab(scroll, title);
  return page;
}

// Names the control, puts it on the page's next row (beside its caption when
// it has one) and keeps it for Control().
template <class T>
T *TPrefDialog::place(QWidget *page, const char *name, const char *caption, T *control) {
  control->setObjectName(name);
  // The cast is unchecked and holds because addPage gives each page a form layout.
  auto *form = static_cast<QFormLayout *>(page->layout());
  // A null caption lets the control span the whole row, as check boxes and buttons do. An empty
  // string is not the same: it keeps the control in the field column beside an empty label.
  if (caption == nullptr)
    form->addRow(control);
  else
    form->addRow(q(caption), control);
  // The name is the only key that loading, saving and the handlers use. A second control placed
  // under the same name would take over the entry, and the first could no longer be reached
  // through it.
  m_controls[name] = control;
  return control;
}

QCheckBox *TPrefDialog::check(QWidget *page, const char *name, const char *caption) {
  // The caption goes on the box itself, so place() gets none and the box takes the full row.
  return place(page, name, nullptr, new QCheckBox(q(caption), page));
}

QLineEdit *TPrefDialog::edit(QWidget *page, const char *name, const char *caption, int maxLength) {
  auto *field = place(page, name, caption, new QLineEdit(page));
  // Zero means no limit of our own, and Qt's default length stays. It is used for paths and free
  // text.
  if (maxLength > 0) field->setMaxLength(maxLength);
  return field;
}

QLineEdit *TPrefDialog::number(QWidget *page, const char *name, const char *caption, int maxLength,
                               TNumberKind kind) {
  QLineEdit *field = edit(page, name, caption, maxLength);
  // The caption also names the value for the number box. It is trimmed because some captions, such
  // as "Young Rate (% pa) ", end in a space kept for the form's look.
  MainMakeNumberBox(field, kind, std::string(trimmed(caption)));
  return field;
}

QComboBox *TPrefDialog::combo(QWidget *page, const char *name, const char *caption,
                              const QStringList &items, bool editable) {
  auto *box = place(page, name, caption, new QComboBox(page));
  // An editable box can hold text outside its list, which the loading relies on for values such as
  // a rack name that is no longer listed; see selectOrSet.
  box->setEditable(editable);
  box->addItems(items);
  return box;
}

QPushButton *TPrefDialog::button(QWidget *page, const char *name, const char *caption) {
  return place(page, name, nullptr, new QPushButton(q(caption), page));
}

// With atOnce false the box gets no click handler here, and the caller must connect its own, as
// the report header colour does.
void TPrefDialog::swatch(QWidget *page, const char *name, const char *caption, int *setting,
                         bool atOnce) {
  auto *box = place(page, name, caption, new QPushButton(page));
  box->setFixedSize(40, 20);
  // The address is stored, not the colour, so showSwatches can repaint from the current value at
  // any time.
  m_swatches.push_back({box, setting});
  if (atOnce) {
    // A swatch click stores the chosen colour at once; OK never writes it.
    connect(box, &QPushButton::clicked, this, [this, setting] {
      // The lambda captured the pointer, so both reads see the colour as it is at the click, not
      // as it was when the page was built.
      PrefStoreColor(*setting, chooseColor(this, *setting));
      showSwatches();
    });
  }
}

void TPrefDialog::showSwatches() {
  for (const TSwatch &s : m_swatches) paintSwatch(s.box, *s.setting);
}

// The order of the addPage calls decides the tab indexes, counted from 0. ShowPage relies on "Tags
// and Racks" being 3 and "Reports" being 11, so a page added, removed or moved before them must be
// matched there.
void TPrefDialog::buildPages() {
  TIniGlobals &g = Ini();
  // n is an index into the options array, not the row on the page: "Winery" stands first here but
  // is entry 4, while "Vintage" is entry 0.
  const auto flag = [this](QCheckBox *box, TPrintOptions &options, int n) {
    m_flags.push_back({box, &options, n});
  };
  // A box bound here is loaded and saved by PrefTransferFlags alone and needs no line of its own
  // in the load and save routines.
  const auto yesNo = [this](QCheckBox *box, std::string &setting, TYesNoRule rule) {
    m_checks.push_back({box, &setting, rule});
  };

  // Adding Wine.
  QWidget *page = addPage("Adding Wine");
  number(page, "PrefVintages", "Vintages to display", kMaxVintagesEdit, TNumberKind::Whole)
      ->setToolTip("Select how many vintages to display on the Wine Reference  page");
  edit(page, "PrefsAltReference", "Alternate cellar", 60);
  button(page, "ButtonPrefAddwineBrowse", "Browse");
  swatch(page, "PrefAddWineBGColor", "Background Color of Wines From Database",
         &g.IniReferenceColor, true);
  swatch(page, "PrefAltCellarBGColor", "Background Color of Wines From Your Cellar",
         &g.IniAlternateCellarColor, true);
  yesNo(check(page, "ChkPrefAltReference", "Display Wines From Database, Then From Cellar.."),
        g.inisAlternateCellarEnabled, TYesNoRule::YesOrY1);
  flag(check(page, "ChkPrefRefWinery", "Winery"), g.IniRefPrintOptions, 4);
  flag(check(page, "ChkPrefRefLabel", "Label"), g.IniRefPrintOptions, 5);
  flag(check(page, "ChkPrefRefVariety", "Variety"), g.IniRefPrintOptions, 6);
  flag(check(page, "ChkPrefRefVintage", "Vintage"), g.IniRefPrintOptions, 0);
  flag(check(page, "ChkPrefRefBestAt", "Best At"), g.IniRefPrintOptions, 1);
  flag(check(page, "ChkPrefRefVR", "Wine Merit"), g.IniRefPrintOptions, 2);
  flag(check(page, "ChkPrefRefValue", "Value"), g.IniRefPrintOptions, 3);
  flag(check(page, "ChkPrefRefWineNotes", "Wine Notes"), g.IniRefPrintOptions, 15);
  flag(check(page, "ChkPrefRefWineryDetails", "Winery Details"), g.IniRefPrintOptions, 19);
  flag(check(page, "ChkPrefWordWrap", "Wrap Text"), g.IniRefPrintOptions, 26);
  flag(check(page, "ChkPrefRefShadeAltLine", "Shade alternate lines"), g.IniRefPrintOptions, 27);
  // A count rather than a flag, so it stays out of the flag table; PrefTransferFlags handles it
  // apart, through kPrintOptionVintages.
  number(page, "sPrefRefVintagesPerWine", "Vintages per wine", 2, TNumberKind::Whole);
  yesNo(check(page, "ChkPrefCopyBarcodeToSKU", "Copy Barcode to SKU"), g.inisCopyBarcodeToSKU,
        TYesNoRule::YesOrY1);
  yesNo(check(page, "ChkPrefAddwinesClearAllFieldsOnEntry",
              "Clear all fields when entering the Add-Wine page"),
        g.inisAutoClearAllAddWineFields, TYesNoRule::YesOrY1);
  yesNo(
      check(page, "ChkPrefAddwinesClearAllFieldsAfterAdd", "Clear all fields after adding a wine"),
      g.inisAutoClearAllAddWineFieldsAfterAdd, TYesNoRule::YesOrY1);
  // The BlankIsY rule makes this an option that is on until the user turns it off: a setting
  // without a value shows as checked.
  yesNo(check(page, "PrefAddwineAutosize", "Automatically set column widths"),
        g.inisAutosizeAddwineColumns, TYesNoRule::BlankIsY);
  yesNo(check(page, "PrefAddWineAutosizeOnStartUp", "Automatically set column widths on Startup"),
        g.inisAutosizeAddWineColumnsOnStartup, TYesNoRule::BlankIsY);
  yesNo(check(page, "PrefAddVarietalNotesToWinemakerNotes",
              "Show Varietal Notes and Food Suggestions on the Winemaker Notes tab"),
        g.inisAddVarietalNotesToWinemakerNotes, TYesNoRule::BlankIsY);
  button(page, "BtnPrefAddWineDefaults", "Defaults");

  // Cellar.
  page = addPage("Cellar");
  swatch(page, "PrefCellarBGColor", "Background Color", &g.IniCellarColor, true);
  // Four characters could not hold the default 99999; six let a larger typed
  // value reach the bound OK applies.
  number(page, "sPrefHideDecimalsAbove", "Hide decimal places for values more than",
         kHideDecimalsEdit, TNumberKind::Whole);
  edit(page, "sPrefCellarsFolder", "Cellar Folder", 0);
  button(page, "ButtonCellarsFolder", "...");
  // This box and the three after it are placed but not bound, because they are loaded and saved by
  // name. This one stores "C" or blank instead of yes/no, and the others are loaded by UnlessN or
  // OnlyY.
  check(page, "ChkPrefCellarRegionCountry", "Show Country Code in the Region field");
  check(page, "ChkPrefCellarShowValueAfterClear",
        "Show Cellar Value in status line after clearing all fields");
  check(page, "ChkPrefCellarSelectPartialTagNumber",
        "Auto-select wine if partial tag entry in the search field defines a unique tag");
  check(page, "ChkPrefCellarHideZeroStockAfterClear",
        "Hide Records With Zero Stock in text searches and when clearing all fields");
  edit(page, "sPrefWineHtmlTemplate", "Wine Html Template", 0);
  button(page, "ButtonWineHtmlBrowse", "...");
  yesNo(check(page, "ChkPrefCellarSendWineInfo", "Anonymously contribute my wine names and images"),
        g.inisContributeWineNames, TYesNoRule::YesOrY1);
  button(page, "ButtonPrefSendWineNames", "Send Wine Names Now");
  yesNo(
      check(page, "ChkPrefCellarClearAllFields", "Clear all fields when entering the cellar page"),
      g.inisAutoClearAllCellarFields, TYesNoRule::YesOrY1);
  yesNo(check(page, "ChkPrefCellarClearAfterTapvel",
              "Clear all fields after tapveling a wine unless using the Rack Wizard"),
        g.inisAutoClearAllCellarFieldsAfterTapvel, TYesNoRule::YesOrY1);
  yesNo(check(page, "ChkPrefCellarClearAfterModify",
              "Clear all fields after modifying a wine record"),
        g.inisAutoClearAllCellarFieldsAfterModify, TYesNoRule::BlankIsY);
  yesNo(check(page, "PrefCellarAutosize", "Automatically set column widths"),
        g.inisAutosizeCellarColumns, TYesNoRule::BlankIsY);
  yesNo(check(page, "PrefCellarAutosizeOnStartUp", "Automatically set column widths on Startup"),
        g.inisAutosizeCellarColumnsOnStartup, TYesNoRule::BlankIsY);
  yesNo(check(page, "PrefSetGridBgndColor",
              "Show Wine Type and Maturity as Background Colors on Addwine and Cellar pages"),
        g.inisShowWineTypeAndMaturityAsBackgroundColors, TYesNoRule::BlankIsY);
  yesNo(check(page, "PrefRetrieveWineImages", "Retrieve Wine Images from Server"),
        g.inisRetrieveWineImagesFromServer, TYesNoRule::BlankIsY);
  button(page, "BtnPrefCellarDispDefaults", "Defaults");

  // Backup.
  page = addPage("Backup");
  edit(page, "sPrefBackupDirectory", "Backup Folder", 0);
  button(page, "ButtonBackupFolderBrowse", "Browse");
  check(page, "ChkPrefAutoSaveCellar", "Automatically Save Cellar Every");
  number(page, "sPrefSaveMinutes", "Minutes", 4, TNumberKind::Whole);
  yesNo(check(page, "ChkPrefCellarAutoBackupOnClose",
              "Backup latest changes when you CLOSE a cellar"),
        g.inisAutomaticallyBackupCellarOnClose, TYesNoRule::YesOrY1);
  yesNo(
      check(page, "ChkPrefCellarAutoBackup", "Automatically Backup Cellar when you OPEN a cellar"),
      g.inisAutomaticallyBackupCellar, TYesNoRule::YesOrY1);
  // The spin box bounds the value itself: a stored count of 40 would show, and then be saved, as
  // 30.
  place(page, "SpinKeepDailyBackups", "Daily Backup Copies Saved", new QSpinBox(page))
      ->setRange(1, 30);

  // Tags and Racks.
  page = addPage("Tags and Racks");
  // In these captions a single ampersand marks the keyboard shortcut and a doubled one shows as
  // one ampersand.
  check(page, "ChkPrefTagEnable", "&Allocate Tags && Racks");
  check(page, "ChkPrefTagAuto", "Automatically Allocate &Tags");
  // This box and the next behave as a pair of opposites although both are plain check boxes; the
  // handlers in connectActions keep exactly one of them checked after a click.
  check(page, "ChkPrefTag1Bottle", "1 Tag per &Bottle")->setToolTip("(max 12 bottles per record)");
  check(page, "ChkPrefTag1Record", "1 Tag per R&ecord");
  edit(page, "PrefsNextTag", "Next Tag No", kTagEditLength);
  edit(page, "PrefsLastTag", "Last Tag in Batch", kTagEditLength);
  edit(page, "PrefsNextTagToPrint", "Next Printable Tag To Print", kTagEditLength);
  check(page, "ChkPrefRackAuto", "Automatically Allocate Bottles &From The ...");
  // The box keeps the order of kPrefRackSides, since loading selects the side by the index that
  // PrefRackSideIndex gives.
  QStringList sides;
  for (const char *side : kPrefRackSides) sides << side;
  combo(page, "PrefRackComboAuto", "", sides, true);
  // Built empty: the rack names are filled in by PrefLoadIniStrings. The same holds for the two
  // default-rack boxes below.
  combo(page, "PrefRackComboName", "Default Rack...", {}, true);
  check(page, "CheckBoxPrefRackShowWineName",
        "Show Wine Name at the mouse position as the mouse moves over it");
  check(page, "CheckBoxPrefRackShowHint", "Show reminder to double click a bottle");
  check(page, "CheckBoxPrefRackDualView", "Open Rack Wizard in Dual View");
  combo(page, "PrefComboRacktoShowOnTheLeft", "Default Left Hand Rack", {}, true);
  combo(page, "PrefComboBoxRacktoShowOnTheRight", "Default Right Hand Rack", {}, true);
  swatch(page, "PrefRackUnavailableColor", "Unavailable Color", &g.IniRackUnavailableColor, true);
  swatch(page, "PrefRackHighlitColor", "Highlight Color", &g.IniRackHighlitColor, true);
  // Read once while the pages are built and used again for the web search fields. A user field
  // renamed in this dialog therefore shows under its new name in these lists only when the dialog
  // is next opened.
  const QStringList choices = fieldChoices();
  combo(page, "ComboPrefRackShowCustomField", "... Plus Custom Field", choices, true);

  // User Fields.
  page = addPage("User Fields");
  auto *fields = new QTableWidget(kUserFieldRows, 3, page);
  fields->setObjectName("PrefUserfieldGrid");
  auto *notes = new QTableWidget(kUserNotesRows, 3, page);
  notes->setObjectName("PrefUsernotesGrid");
  // The two tables do not pass through place(), so they are put into m_controls here; without that
  // Control() could not find them.
  for (QTableWidget *grid : {fields, notes}) {
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(kDefaultRowHeight);
    m_controls[a(grid->objectName())] = grid;
  }
  static_cast<QFormLayout *>(page->layout())->addRow("User Fields", fields);
  static_cast<QFormLayout *>(page->layout())->addRow("User Notes", notes);
  button(page, "BitBtn2", "Default Text");
  button(page, "BitBtn3", "Default Text");
  // lineEdit() exists only because the box is created editable; with false as the last argument it
  // would be null.
  MainMakeNumberBox(
      combo(page, "ComboDefaultBottlesPerCase", "Default Bottles/Case", {"1", "3", "6", "12"}, true)
          ->lineEdit(),
      TNumberKind::Whole, "Default Bottles/Case");
  button(page, "BtnDefaultUserNames", "Defaults");

  // Values and Ratings.
  page = addPage("Values and Ratings");
  number(page, "sPrefInflation", "Approximate Inflation (% pa)", 12, TNumberKind::Percent);
  number(page, "sPrefYoungRate", "Young Rate (% pa) ", 12, TNumberKind::Percent);
  number(page, "sPrefImprovingRate", "Improving Rate (% pa) ", 5, TNumberKind::Percent);
  number(page, "sPrefMatureRate", "Mature Rate (% pa) ", 5, TNumberKind::Percent);
  number(page, "sPrefAgedRate", "Aged Rate (% pa) ", 5, TNumberKind::Percent);
  // The view starts with an empty chart; loadMaturityPreview puts in the real one each time the
  // factors are loaded.
  place(page, "MainPrefGraphChart", nullptr, new QChartView(page))->setMinimumHeight(140);
  button(page, "SpeedButton1", "?");
  button(page, "BitBtn1", "Defaults");
  button(page, "ButtonPrefComputeCellarValue", "Estimate and Adjust Wine Values");

  // Passwords.
  page = addPage("Passwords");
  // The pairs and the captions below are matched by position, so a new password needs an entry at
  // the same place in both arrays.
  const std::array<std::pair<const char *, const char *>, 4> protections = {{
      {"PrefPasswordBtn", "LabelPrefGlobalPasswordEnabled"},
      {"PrefCellarPasswordBtn", "LabelPrefCellarPasswordEnabled"},
      {"PrefCellarAccessPasswordBtn", "LabelPrefCellarAccessPasswordEnabled"},
      {"PrefRecordDeletePasswordBtn", "LabelPrefRecordDeletePasswordEnabled"},
  }};
  const std::array<const char *, 4> captions = {
      "Read-Only-Mode Password", "Cellar Read-Only Password", "Cellar Access Password",
      "Record Deletion Password"};
  for (size_t n = 0; n < protections.size(); ++n) {
    auto *push = new QPushButton(captions[n], page);
    push->setObjectName(protections[n].first);
    // The text is fixed. Whether the password is set is told by showing or hiding the label, in
    // showPasswordLabels.
    auto *label = new QLabel("Enabled", page);
    label->setObjectName(protections[n].second);
    static_cast<QFormLayout *>(page->layout())->addRow(push, label);
    m_controls[protections[n].first] = push;
    m_controls[protections[n].second] = label;
  }

  // Sounds.
  page = addPage("Sounds");
  edit(page, "PrefsSoundAdd", "Adding Wine", 0);
  button(page, "SpeedButtonAddSound", "...");
  button(page, "SpeedButtonAddTestSound", "Test");
  edit(page, "PrefsSoundTapvel", "Tapveling Wine", 0);
  button(page, "SpeedButtonTapvelSound", "...");
  button(page, "SpeedButtonTapvelTestSound", "Test");

  // Exchange Rates.
  page = addPage("Exchange Rates");
  // The single row is a placeholder; loading sets one row for each country.
  auto *rates = place(page, "PrefGridExchangeRates", "International Exchange Rates",
                      new QTableWidget(1, 2, page));
  rates->setToolTip("Multiply the supplied reference information by this amount");
  rates->setHorizontalHeaderLabels({"Country", "Multiply by"});
  rates->verticalHeader()->hide();

  // General.
  page = addPage("General");
  combo(page, "PrefStartupPage", "Page to show on Startup",
        {"Search", "Add Wine", "Cellar", "Most Recent"}, true);
  QLineEdit *fontSize =
      combo(page, "PrefWineListFontSize", "Font Size of Wine List on Addwine and Cellar pages",
            {"8", "10", "12", "14", "18", "22", "26"}, true)
          ->lineEdit();
  fontSize->setMaxLength(2);
  MainMakeNumberBox(fontSize, TNumberKind::Whole,
                    "Font Size of Wine List on Addwine and Cellar pages");

  // Internet Search.
  page = addPage("Internet Search");
  combo(page, "EditCustomSearchDefault", "Default website to search", {}, false);
  edit(page, "EditCustomSearchName", "Custom Search Name", 0);
  edit(page, "EditCustomSearchURL", "Custom Search URL", 0);
  for (int n = 0; n < 5; ++n) {
    const std::string name = "EditCustomSearchField" + std::to_string(n);
    // place() registers the box under the blank name first. The real name is then given to the box
    // and to m_controls, and the blank entry is erased so that it does not linger. The blank item
    // put before the choices stands at index 0 and means "no field".
    QComboBox *box = combo(page, "", n == 0 ? "Fields to Include In Web Searches" : "",
                           QStringList{""} + choices, false);
    box->setObjectName(q(name));
    m_controls.erase("");
    m_controls[name] = box;
  }

  // Reports.
  page = addPage("Reports");
  combo(page, "PrefReportMenuGroupBy", "Group By", {"Country", "Country Plus Region", "Varietal"},
        false);
  // name + 10 skips the ten letters of "PrefHeader", so "PrefHeaderTopCentre" gets the caption
  // "TopCentre". A name with another prefix would be cut in the wrong place.
  for (const char *name :
       {"PrefHeaderTopCentre", "PrefHeaderTopRight", "PrefHeaderMidCentre", "PrefHeaderMidRight",
        "PrefHeaderBottomLeft", "PrefHeaderBottomCentre", "PrefHeaderBottomRight"})
    combo(page, name, name + 10, kHeaderItems, false);
  edit(page, "PrefHeaderCustomText", "Custom Text", 0);
  button(page, "Button1", "Font");
  // Bound to a member of the dialog, and not stored at once: this colour waits for a save, unlike
  // the other swatches.
  swatch(page, "PrefReportHeaderColor", "Header Color", &m_reportHeaderColor, false);
  auto *logo = place(page, "PrefReportLogoImage", "Logo", new QPushButton(page));
  logo->setFlat(true);
  logo->setFixedSize(98, 45);
  auto *footer = place(page, "PrefFooterText", "Footer", new QTextEdit(page));
  // The footer is saved through toPlainText(), so pasted formatting would be lost anyway; refusing
  // it keeps the box showing what is stored.
  footer->setAcceptRichText(false);
  footer->setMaximumHeight(60);
  number(page, "sPrefMonthsOfTransactions", "Keep Transactions for (Months)", 4,
         TNumberKind::Whole);
  combo(page, "PrefReportDefaultFontsize", "Default Font Size", {"10", "12", "14", "16", "18"},
        false);
  // The same entries 26 and 27 as on the first page, but in the cellar's print options rather than
  // the reference list's.
  flag(check(page, "ChkPrefCellarWordWrap", "Wrap Text"), g.IniCellarPrintOptions, 26);
  flag(check(page, "ChkPrefCellarShadeAltLine", "Shade Alternate Lines"), g.IniCellarPrintOptions,
       27);
  button(page, "ButtonDefaultReportHeader", "Defaults");
  button(page, "ButtonPreview", "Preview");
}

// ---- Loading and saving ----

void TPrefDialog::PrefTransferFlags(bool save) {
  // One walk for both directions: save true copies the boxes to the settings, false copies the
  // settings to the boxes. The two must stay in one place so that a bound option cannot be loaded
  // without also being saved.
  TIniGlobals &g = Ini();
  for (const TCheckBinding &c : m_checks) {
    // Saving normalises the text: a "Y1" that was shown as checked is stored as "Y", and a blank
    // under YesOrY1 is stored as "N". A blank under BlankIsY becomes an explicit "Y".
    if (save)
      *c.setting = c.box->isChecked() ? "Y" : "N";
    else
      c.box->setChecked(checkedBy(c.rule, *c.setting));
  }
  for (const TFlagBinding &f : m_flags) {
    if (save)
      (*f.options)[f.flag] = f.box->isChecked() ? 1 : 0;
    else
      f.box->setChecked((*f.options)[f.flag] != 0);
  }
  auto *perWine = Control<QLineEdit>("sPrefRefVintagesPerWine");
  auto *keep = Control<QSpinBox>("SpinKeepDailyBackups");
  if (save) {
    // The clamp keeps the count within one byte and above zero: a blank box reads as 0 and is
    // stored as 1.
    g.IniRefPrintOptions[kPrintOptionVintages] =
        static_cast<uint8_t>(std::clamp(StrToIntTolerant(a(perWine->text())), 1, 99));
    // Two comma-separated items in one setting, for example "Y,7"; the loading branch reads the
    // count back as item 1, counted from 0.
    g.inisBackupNewFileDaily = "Y," + std::to_string(keep->value());
    // Asked only for a change the user made, not for a blank read as "Y".
    if (Control<QCheckBox>("PrefSetGridBgndColor")->isChecked() != m_backgroundAtLoad)
      ConfirmOK(0, "Please restart Vintrova to apply changed settings");
  } else {
    // A stored 0 means that no count was set and shows as 1, the least the save accepts.
    const int perWineValue = g.IniRefPrintOptions[kPrintOptionVintages];
    perWine->setText(QString::number(perWineValue == 0 ? 1 : perWineValue));
    // "Y,7" gives 7. A setting without a second item, or with 0 there, falls back to 5 copies.
    const int kept = StrToIntTolerant(CsvItem(1, g.inisBackupNewFileDaily));
    keep->setValue(kept < 1 ? 5 : kept);
    // The state as shown, after the blank-is-yes rule, is what the save compares with. It is taken
    // last, once the loop above has set the box.
    m_backgroundAtLoad = Control<QCheckBox>("PrefSetGridBgndColor")->isChecked();
  }
}

void TPrefDialog::PrefDisplayIniUsernameStrings() {
  TIniGlobals &g = Ini();
  auto *fields = Control<QTableWidget>("PrefUserfieldGrid");
  auto *notes = Control<QTableWidget>("PrefUsernotesGrid");
  const float scale = UtilScreenScale();
  LogLine("Screen Scale = " + StrFromFloat(scale));
  for (QTableWidget *grid : {fields, notes}) {
    // The number column stays at 36 pixels on any screen, while the other two grow with the scale:
    // at 1.5 they become 180 wide. They do not go below 30.
    const std::array<int, 3> widths = {36, 120, 120};
    for (int c = 0; c < 3; ++c)
      grid->setColumnWidth(c, c == 0 ? 36 : std::max(30, static_cast<int>(widths[c] * scale)));
    for (int r = 0; r < grid->rowCount(); ++r) grid->setRowHeight(r, kGridRowHeight);
  }
  setCell(fields, 0, 1, "Field Name");
  setCell(fields, 0, 2, "Default Value");
  // Field n is entry n - 1 of both lists. The count is tested first, so a list shorter than ten
  // shows blanks for the missing fields.
  for (int n = 1; n <= 10; ++n) {
    setCell(fields, n, 0, std::to_string(n));
    setCell(fields, n, 1, g.inisUserFieldNames.Count() >= n ? g.inisUserFieldNames[n - 1] : "");
    setCell(fields, n, 2,
            g.inisUserFieldDefaults.Count() >= n ? g.inisUserFieldDefaults[n - 1] : "");
  }
  setCell(notes, 0, 1, "Notes Name");
  setCell(notes, 0, 2, " ");
  // The two note names follow the ten field names in the same list: note 1 is entry 10 and note 2
  // is entry 11, which is why at least n + 10 entries are required.
  for (int n = 1; n <= 2; ++n) {
    setCell(notes, n, 0, std::to_string(n));
    setCell(notes, n, 1, g.inisUserFieldNames.Count() >= n + 10 ? g.inisUserFieldNames[n + 9] : "");
  }
  // Locks the heading row and the number column. It has to run after the filling, because each
  // setCell brings a new, editable item. Cells without an item, such as the notes' third column
  // below the heading, are passed over.
  for (QTableWidget *grid : {fields, notes}) {
    for (int r = 0; r < grid->rowCount(); ++r) {
      for (int c = 0; c < 3; ++c) {
        QTableWidgetItem *item = grid->item(r, c);
        if (item && (r == 0 || c == 0)) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
      }
    }
  }
  // Zero or unreadable text shows as 12 bottles; any other stored text is shown as it is, even
  // when the list lacks it.
  selectOrSet(
      Control<QComboBox>("ComboDefaultBottlesPerCase"),
      StrToIntTolerant(g.inisDefaultBottlesPerCase) == 0 ? "12" : g.inisDefaultBottlesPerCase);
}

// Copies the settings into the controls. It can run more than once in the life of the dialog,
// since the Cellar page's Defaults button calls it again, so it clears each list before filling it
// and overwrites whatever was typed but not saved.
void TPrefDialog::PrefLoadIniStrings() {
  // Held for the whole filling, so that code testing MainBusyScreen does not take these changes
  // for the user's.
  MainBlockScope screen(Hub().MainBusyScreen);
  TIniGlobals &g = Ini();
  // Runs before the first control is filled, so the boxes show the settings as it leaves them.
  PrefFillBlankSettings();

  // Adding Wine.
  Control<QLineEdit>("PrefVintages")
      ->setText(g.IniMaxVintages == 0 ? QString() : QString::number(g.IniMaxVintages));
  Control<QLineEdit>("PrefsAltReference")->setText(q(g.inisAlternateCellar));
  showSwatches();

  // Cellar.
  Control<QLineEdit>("sPrefHideDecimalsAbove")
      ->setText(QString::number(StrToIntTolerant(g.inisHideDecimalsAbove)));
  Control<QLineEdit>("sPrefCellarsFolder")->setText(q(g.sIniCellarFolder));
  Control<QCheckBox>("ChkPrefCellarRegionCountry")->setChecked(g.inisRegionFormat == "C");
  // UnlessN: a blank setting shows as checked here, while the partial-tag box below needs an exact
  // "Y".
  Control<QCheckBox>("ChkPrefCellarShowValueAfterClear")
      ->setChecked(checkedBy(TYesNoRule::UnlessN, g.inisCellarShowValue));
  Control<QCheckBox>("ChkPrefCellarSelectPartialTagNumber")
      ->setChecked(checkedBy(TYesNoRule::OnlyY, g.inisSelectPartiallyEnteredTags));
  Control<QCheckBox>("ChkPrefCellarHideZeroStockAfterClear")
      ->setChecked(checkedBy(TYesNoRule::UnlessN, g.inisCellarHideZeroStock));
  Control<QLineEdit>("sPrefWineHtmlTemplate")->setText(q(g.inisHtmlWineTemplate));

  // Backup.
  Control<QLineEdit>("sPrefBackupDirectory")->setText(q(g.sIniBackupDirectory));
  Control<QCheckBox>("ChkPrefAutoSaveCellar")
      ->setChecked(checkedBy(TYesNoRule::UnlessN, g.inisCellarAutosaveEnabled));
  Control<QLineEdit>("sPrefSaveMinutes")->setText(q(g.inisCellarAutosaveMinutes));

  // Tags and Racks.
  Control<QCheckBox>("ChkPrefTagEnable")->setChecked(PrefTagsEnabled());
  Control<QCheckBox>("ChkPrefTagAuto")->setChecked(PrefTagsAuto());
  Control<QCheckBox>("ChkPrefTag1Bottle")->setChecked(PrefTagPerBottle());
  // One setting feeds both boxes, so they start as opposites.
  Control<QCheckBox>("ChkPrefTag1Record")->setChecked(!PrefTagPerBottle());
  Control<QLineEdit>("PrefsNextTag")->setText(q(g.inisTagNext));
  Control<QLineEdit>("PrefsLastTag")->setText(q(g.inisTagLast));
  // This text is worked out for display; what the settings keep is the previously printed tag. The
  // save therefore writes it back only if the user typed here.
  Control<QLineEdit>("PrefsNextTagToPrint")->setText(q(PrefNextTagToPrintShown()));
  Control<QCheckBox>("ChkPrefRackAuto")->setChecked(PrefRackAuto());
  Control<QComboBox>("PrefRackComboAuto")->setCurrentIndex(PrefRackSideIndex(g.inisRackAllocation));
  QStringList racks;
  for (const std::string &rack : g.inisCellarRackNameList) racks << q(rack);
  // The boxes are emptied first because a second load would otherwise list each rack twice. The
  // choices are set afterwards, since clearing also clears the current text.
  for (const char *name :
       {"PrefRackComboName", "PrefComboRacktoShowOnTheLeft", "PrefComboBoxRacktoShowOnTheRight"}) {
    auto *box = Control<QComboBox>(name);
    box->clear();
    box->addItems(racks);
  }
  selectOrSet(Control<QComboBox>("PrefRackComboName"), g.inisRackAllocationName);
  selectOrSet(Control<QComboBox>("PrefComboRacktoShowOnTheLeft"), g.inisRackLeftRack);
  selectOrSet(Control<QComboBox>("PrefComboBoxRacktoShowOnTheRight"), g.inisRackRightRack);
  Control<QCheckBox>("CheckBoxPrefRackShowWineName")
      ->setChecked(checkedBy(TYesNoRule::UnlessN, g.inisRackShowWineNames));
  Control<QCheckBox>("CheckBoxPrefRackShowHint")
      ->setChecked(checkedBy(TYesNoRule::UnlessN, g.inisRackShowHint));
  Control<QCheckBox>("CheckBoxPrefRackDualView")
      ->setChecked(checkedBy(TYesNoRule::OnlyY, g.inisRackDualView));
  // Dual view needs two racks: with one or none, its box and the right-hand rack are greyed but
  // keep and save their values.
  const bool dual = racks.size() > 1;
  Control<QCheckBox>("CheckBoxPrefRackDualView")->setEnabled(dual);
  Control<QComboBox>("PrefComboBoxRacktoShowOnTheRight")->setEnabled(dual);
  selectOrSet(Control<QComboBox>("ComboPrefRackShowCustomField"),
              IniDecoratedFieldName(g.inisRackCustomMouseover));
  // The tag box was set by the program above, which raises no click, so the greying that depends
  // on it has to be done here.
  enableTagControls();

  // User Fields.
  PrefDisplayIniUsernameStrings();

  // Values and Ratings.
  loadFactors();

  // Passwords.
  showPasswordLabels();

  // Sounds.
  Control<QLineEdit>("PrefsSoundAdd")->setText(q(PrefSoundShown(g.inisSoundAddWine)));
  Control<QLineEdit>("PrefsSoundTapvel")->setText(q(PrefSoundShown(g.inisSoundTapvelWine)));

  // Exchange Rates.
  auto *rates = Control<QTableWidget>("PrefGridExchangeRates");
  // Repainting is paused while the rows are filled and must be turned on again below, or the table
  // would stay frozen.
  rates->setUpdatesEnabled(false);
  rates->setRowCount(g.inisCountries.Count());
  for (int r = 0; r < g.inisCountries.Count(); ++r) {
    setCell(rates, r, 0, g.inisCountries[r]);
    // The country is the key by which the save finds the rate again, so the user may not edit it.
    // The flag comes after setCell because that call makes a new item.
    rates->item(r, 0)->setFlags(rates->item(r, 0)->flags() & ~Qt::ItemIsEditable);
    // The list of rates may be shorter than the list of countries; a country beyond its end is
    // shown as for a blank rate.
    setCell(rates, r, 1,
            PrefExchangeRateShown(r < g.inisCountryVCR.Count() ? g.inisCountryVCR[r] : ""));
    rates->setRowHeight(r, kGridRowHeight);
  }
  rates->setUpdatesEnabled(true);

  // General.
  selectOrSet(Control<QComboBox>("PrefStartupPage"), g.inisStartPage);
  selectOrSet(Control<QComboBox>("PrefWineListFontSize"), std::to_string(g.IniWinelistFontSize));

  // Internet Search.
  Control<QLineEdit>("EditCustomSearchName")->setText(q(g.inisCustomSearchName));
  Control<QLineEdit>("EditCustomSearchURL")->setText(q(g.inisCustomSearchURL));
  // Setting the name above rebuilds the site list by itself only when the text changed. A blank or
  // unchanged name raises no signal, so the list is built here in any case.
  rebuildDefaultSiteList();
  for (int n = 0; n < 5; ++n) {
    auto *box = Control<QComboBox>("EditCustomSearchField" + std::to_string(n));
    const std::string item = n < g.inisMainCustomSearchFieldList.Count()
                                 ? g.inisMainCustomSearchFieldList[n]
                                 : std::string();
    // A field that is missing from the setting or from the choices gives -1, which becomes 0, the
    // blank item.
    box->setCurrentIndex(std::max(0, box->findText(q(item), Qt::MatchFixedString)));
  }

  // Reports.
  selectOrSet(Control<QComboBox>("PrefReportMenuGroupBy"), g.inisReportMenuGroupBy);
  // Twelve months is the least shown: a stored 6 appears as 12.
  Control<QLineEdit>("sPrefMonthsOfTransactions")
      ->setText(QString::number(std::max(12, g.IniMonthsOfTransactions)));
  selectOrSet(Control<QComboBox>("PrefReportDefaultFontsize"), g.inisReportSummaryFontsize);
  loadReportHeader();

  // The bound boxes come last, and with them the remembered background choice that the save
  // compares with.
  PrefTransferFlags(false);
}

// Writes the controls into the settings; Preview uses it as well as OK. The numbered steps depend
// on their order in places: the user field names of step 1 must be stored before step 6 rebuilds
// the lists that contain them.
void TPrefDialog::PrefSaveIniStrings() {
  MainBlockScope screen(Hub().MainBusyScreen);
  TIniGlobals &g = Ini();

  // 1. User fields, notes, bottles per case, months of transactions, region format.
  auto *fields = Control<QTableWidget>("PrefUserfieldGrid");
  auto *notes = Control<QTableWidget>("PrefUsernotesGrid");
  while (g.inisUserFieldNames.Count() < 12) g.inisUserFieldNames.Add("");
  while (g.inisUserFieldDefaults.Count() < 12) g.inisUserFieldDefaults.Add("");
  // Both lists have been padded to twelve entries, so the indexes exist. A name cleared by the
  // user keeps its old value, but a cleared default is stored as blank: emptying all of row 3
  // leaves name 2 unchanged and blanks default 2.
  for (int n = 1; n <= 10; ++n) {
    if (!trimmed(cell(fields, n, 1)).empty()) g.inisUserFieldNames[n - 1] = cell(fields, n, 1);
    g.inisUserFieldDefaults[n - 1] = cell(fields, n, 2);
  }
  // Note rows 1 and 2 go to entries 10 and 11, with the same rule for blanks. Their default texts
  // are absent here because the two Default Text buttons store them directly.
  for (int n = 1; n <= 2; ++n) {
    if (!trimmed(cell(notes, n, 1)).empty()) g.inisUserFieldNames[n + 9] = cell(notes, n, 1);
  }
  g.inisDefaultBottlesPerCase = textOf(Control<QComboBox>("ComboDefaultBottlesPerCase"));
  g.IniMonthsOfTransactions =
      PrefMonthsOfTransactions(a(Control<QLineEdit>("sPrefMonthsOfTransactions")->text()));
  g.inisRegionFormat = Control<QCheckBox>("ChkPrefCellarRegionCountry")->isChecked() ? "C" : "";

  // 2. Autosave.
  PrefSaveAutosave(a(Control<QLineEdit>("sPrefSaveMinutes")->text()),
                   Control<QCheckBox>("ChkPrefAutoSaveCellar")->isChecked());

  // 3. Zero stock, cellar value, partial tags, hide decimals, HTML template.
  const auto yn = [this](const char *name) {
    // An explicit "N" is needed, not a blank: the boxes loaded by UnlessN would come back checked
    // from a blank.
    return std::string(Control<QCheckBox>(name)->isChecked() ? "Y" : "N");
  };
  g.inisCellarHideZeroStock = yn("ChkPrefCellarHideZeroStockAfterClear");
  g.inisCellarShowValue = yn("ChkPrefCellarShowValueAfterClear");
  g.inisSelectPartiallyEnteredTags = yn("ChkPrefCellarSelectPartialTagNumber");
  g.inisHideDecimalsAbove =
      PrefHideDecimalsAbove(a(Control<QLineEdit>("sPrefHideDecimalsAbove")->text()));
  g.inisHtmlWineTemplate = a(Control<QLineEdit>("sPrefWineHtmlTemplate")->text());

  // 4. The cellars folder.
  PrefSaveCellarsFolder(a(Control<QLineEdit>("sPrefCellarsFolder")->text()));

  // 5. Tags and racks, rack display, vintages, alternate cellar.
  g.inisTagEnable = PrefTagEnableValue(Control<QCheckBox>("ChkPrefTagEnable")->isChecked(),
                                       Control<QCheckBox>("ChkPrefTagAuto")->isChecked());
  // Only this box of the pair is stored; the per-record box is its opposite and is worked out
  // again on loading.
  g.inisTagPerBottle = yn("ChkPrefTag1Bottle");
  g.inisTagNext = PrefNextTagStored(a(Control<QLineEdit>("PrefsNextTag")->text()));
  g.inisTagLast = PrefLastTagStored(a(Control<QLineEdit>("PrefsLastTag")->text()));
  const std::string toPrint = a(Control<QLineEdit>("PrefsNextTagToPrint")->text());
  // Without typing, the stored previous tag stays as it is instead of being worked back from the
  // text shown. A box the user emptied leaves it alone too.
  if (m_nextTagToPrintTyped && !trimmed(toPrint).empty())
    g.inisPreviousPrintedTag = PrefPreviousPrintedTagStored(toPrint);
  // A single "Y" or "N" with the side's text straight after it, without a separator; the loading
  // passes the whole text to PrefRackSideIndex.
  g.inisRackAllocation = yn("ChkPrefRackAuto") + textOf(Control<QComboBox>("PrefRackComboAuto"));
  g.inisRackAllocationName = textOf(Control<QComboBox>("PrefRackComboName"));
  g.inisRackShowWineNames = yn("CheckBoxPrefRackShowWineName");
  g.inisRackShowHint = yn("CheckBoxPrefRackShowHint");
  g.inisRackDualView = yn("CheckBoxPrefRackDualView");
  g.inisRackLeftRack = textOf(Control<QComboBox>("PrefComboRacktoShowOnTheLeft"));
  g.inisRackRightRack = textOf(Control<QComboBox>("PrefComboBoxRacktoShowOnTheRight"));
  // Undoes what IniDecoratedFieldName added for display, so the setting holds the plain field name
  // and not the caption the box shows.
  g.inisRackCustomMouseover = IniStripFieldCaption(
      IniCanonicalFieldName(textOf(Control<QComboBox>("ComboPrefRackShowCustomField"))));
  // A blank box is the least number of vintages, 1, as a 0 is read: a 0 in
  // the file would be taken for a file without the setting, whose start puts
  // the value factors back to their defaults.
  g.IniMaxVintages = std::max(1, StrToIntTolerant(a(Control<QLineEdit>("PrefVintages")->text())));
  g.inisAlternateCellar = a(Control<QLineEdit>("PrefsAltReference")->text());

  // 6. User field names may have changed: the column list keeps plain names.
  IniInitialiseIDLists();
  IniNormaliseFieldNameList(g.inisCellarColumnList);

  // 7. The binder table.
  PrefTransferFlags(true);

  // 8. The backup folder.
  PrefSaveBackupFolder(a(Control<QLineEdit>("sPrefBackupDirectory")->text()));

  // 9. Start page, font size, sounds, rates, factors, web search, reports.
  g.inisStartPage = textOf(Control<QComboBox>("PrefStartupPage"));
  const int fontSize = StrToIntTolerant(textOf(Control<QComboBox>("PrefWineListFontSize")));
  // A blank or unreadable size becomes 12.
  g.IniWinelistFontSize = fontSize == 0 ? 12 : fontSize;
  g.inisSoundAddWine = PrefSoundStored(a(Control<QLineEdit>("PrefsSoundAdd")->text()));
  g.inisSoundTapvelWine = PrefSoundStored(a(Control<QLineEdit>("PrefsSoundTapvel")->text()));
  auto *rates = Control<QTableWidget>("PrefGridExchangeRates");
  for (int r = 0; r < rates->rowCount(); ++r) {
    // The rate is stored by country name and not by row number, so it reaches the right entry even
    // if the list's order is no longer that of the table. A name not found is skipped.
    const int at = g.inisCountries.IndexOf(cell(rates, r, 0));
    if (at < 0) continue;
    while (g.inisCountryVCR.Count() <= at) g.inisCountryVCR.Add("");
    // The padding above makes this index valid: for entry 5 of a list of three, three blanks are
    // added first.
    g.inisCountryVCR[at] = cell(rates, r, 1);
  }
  PrefRecomputeRateFactor();
  TValueFactors &f = g.IniValueFactors;
  f.Inflation = PrefFactorStored(a(Control<QLineEdit>("sPrefInflation")->text()));
  f.Young = PrefFactorStored(a(Control<QLineEdit>("sPrefYoungRate")->text()));
  f.Improve = PrefFactorStored(a(Control<QLineEdit>("sPrefImprovingRate")->text()));
  f.Mature = PrefFactorStored(a(Control<QLineEdit>("sPrefMatureRate")->text()));
  f.Aged = PrefFactorStored(a(Control<QLineEdit>("sPrefAgedRate")->text()));
  g.inisWwwSearch = textOf(Control<QComboBox>("EditCustomSearchDefault"));
  g.inisCustomSearchName = a(Control<QLineEdit>("EditCustomSearchName")->text());
  g.inisCustomSearchURL = a(Control<QLineEdit>("EditCustomSearchURL")->text());
  while (g.inisMainCustomSearchFieldList.Count() < 5) g.inisMainCustomSearchFieldList.Add("");
  // The five fields keep their positions: a box left blank stores a blank instead of moving the
  // later ones up.
  for (int n = 0; n < 5; ++n)
    g.inisMainCustomSearchFieldList[n] =
        textOf(Control<QComboBox>("EditCustomSearchField" + std::to_string(n)));
  g.inisReportMenuGroupBy = textOf(Control<QComboBox>("PrefReportMenuGroupBy"));
  g.inisReportSummaryFontsize = textOf(Control<QComboBox>("PrefReportDefaultFontsize"));
  g.inisReportHeaderTopCentre = textOf(Control<QComboBox>("PrefHeaderTopCentre"));
  g.inisReportHeaderTopRight = textOf(Control<QComboBox>("PrefHeaderTopRight"));
  g.inisReportHeaderMidCentre = textOf(Control<QComboBox>("PrefHeaderMidCentre"));
  g.inisReportHeaderMidRight = textOf(Control<QComboBox>("PrefHeaderMidRight"));
  g.inisReportHeaderBottomLeft = textOf(Control<QComboBox>("PrefHeaderBottomLeft"));
  g.inisReportHeaderBottomCentre = textOf(Control<QComboBox>("PrefHeaderBottomCentre"));
  g.inisReportHeaderBottomRight = textOf(Control<QComboBox>("PrefHeaderBottomRight"));
  g.inisReportHeaderText = a(Control<QLineEdit>("PrefHeaderCustomText")->text());
  // The font comes from the members that loading and the font button fill, not from the edit box,
  // whose own font may have a size the user did not choose.
  g.inisReportHeaderFontName = m_customTextFontName;
  // Size 0 means that no size was chosen and is stored as blank, which the next load turns back
  // into 0.
  g.inisReportHeaderFontSize =
      m_customTextFontSize == 0 ? "" : std::to_string(m_customTextFontSize);
  g.IniReportHeaderFontColor = m_reportHeaderColor;
  // Bold and italic are stored only for a style of nothing else.
  g.inisReportHeaderFontBold.clear();
  g.inisReportHeaderFontItalic.clear();
  // The member covers strike-out as well as underline. A font that is bold and underlined thus
  // leaves both settings blank, and comes back as plain.
  if (!m_customTextUnderline) {
    if (m_customTextBold) g.inisReportHeaderFontBold = "Y";
    if (m_customTextItalic) g.inisReportHeaderFontItalic = "Y";
  }
  g.inisReportLogo = m_pendingLogo;
  // The settings keep Windows line ends while the edit box works with "\n"; loadReportHeader makes
  // the opposite change.
  g.inisReportFooterText =
      StrReplace(a(Control<QTextEdit>("PrefFooterText")->toPlainText()), "\n", "\r\n");
}

// Used at loading and after the value defaults. The preview is redrawn here so that the numbers
// and the curve are refreshed together.
void TPrefDialog::loadFactors() {
  const TValueFactors &f = Ini().IniValueFactors;
  Control<QLineEdit>("sPrefInflation")->setText(q(PrefFactorShown(f.Inflation)));
  Control<QLineEdit>("sPrefYoungRate")->setText(q(PrefFactorShown(f.Young)));
  Control<QLineEdit>("sPrefImprovingRate")->setText(q(PrefFactorShown(f.Improve)));
  Control<QLineEdit>("sPrefMatureRate")->setText(q(PrefFactorShown(f.Mature)));
  Control<QLineEdit>("sPrefAgedRate")->setText(q(PrefFactorShown(f.Aged)));
  loadMaturityPreview();
}

void TPrefDialog::loadMaturityPreview() {
  // A blank record given just what the curve needs: vintage code 0, in both copies, and the
  // best-year code, so that no wine of the user's cellar influences the picture.
  TCellar nominal = BlankRecord();
  nominal.Wine.iVintage = 0;
  nominal.Wine.iVintageCopy = 0;
  nominal.Wine.iPeak = kPreviewBestCode;
  auto *curve = new QLineSeries;
  curve->setObjectName("MainPrefMaturitySeries");
  auto *points = new QScatterSeries;
  for (size_t level = 0; level < kPreviewPoints.size(); ++level) {
    // The x of each point is the age break of that level and the y its fixed height. Both series
    // get the same points: one draws the line, the other the dots on it.
    const double x = CellarAgebreak(nominal, static_cast<int>(level));
    curve->append(x, kPreviewPoints[level].y);
    points->append(x, kPreviewPoints[level].y);
  }
  // A scatter series has one colour for all its dots, taken from the peak at index 3.
  points->setColor(toColor(kPreviewPoints[3].color));
  auto *chart = new QChart;
  chart->legend()->hide();
  if (IniIs256ColourScreen()) chart->setBackgroundBrush(QColor(0x80, 0x80, 0x80));
  // The chart owns the series from here on; the view in turn takes the chart below.
  chart->addSeries(curve);
  chart->addSeries(points);
  // The axes get their ranges from the series, so these must have been added first.
  chart->createDefaultAxes();
  auto *view = Control<QChartView>("MainPrefGraphChart");
  // setChart gives the previous chart back to the caller, so it is fetched before the exchange and
  // deleted after it; otherwise each reload would leave one behind.
  QChart *old = view->chart();
  view->setChart(chart);
  delete old;
}

void TPrefDialog::loadReportHeader() {
  const TIniGlobals &g = Ini();
  // The logo is kept apart from the setting until a save, so a picture chosen and then cancelled
  // changes nothing.
  m_pendingLogo = g.inisReportLogo;
  // Top cells come first. A change in one of the first four boxes can run applyHeaderCellRule,
  // which may blank a lower cell; the cells still to come then get their stored values as the loop
  // reaches them.
  for (const auto &[name, value] :
       std::initializer_list<std::pair<const char *, const std::string *>>{
           {"PrefHeaderTopCentre", &g.inisReportHeaderTopCentre},
           {"PrefHeaderTopRight", &g.inisReportHeaderTopRight},
           {"PrefHeaderMidCentre", &g.inisReportHeaderMidCentre},
           {"PrefHeaderMidRight", &g.inisReportHeaderMidRight},
           {"PrefHeaderBottomLeft", &g.inisReportHeaderBottomLeft},
           {"PrefHeaderBottomCentre", &g.inisReportHeaderBottomCentre},
           {"PrefHeaderBottomRight", &g.inisReportHeaderBottomRight}}) {
    auto *box = Control<QComboBox>(name);
    // A stored text that is not among the items leaves the box without a choice, which is saved as
    // blank.
    box->setCurrentIndex(box->findText(q(*value), Qt::MatchFixedString));
  }
  auto *text = Control<QLineEdit>("PrefHeaderCustomText");
  text->setText(q(g.inisReportHeaderText));
  m_customTextFontName = g.inisReportHeaderFontName;
  m_customTextFontSize = StrToIntTolerant(g.inisReportHeaderFontSize);
  m_customTextBold = g.inisReportHeaderFontBold == "Y";
  m_customTextItalic = g.inisReportHeaderFontItalic == "Y";
  // Underline has no setting of its own, so it starts as false and becomes true only through the
  // font button.
  m_customTextUnderline = false;
  m_reportHeaderColor = g.IniReportHeaderFontColor;
  // Starting from the box's own font keeps its size, so a large report size does not swell the
  // edit line at loading; the size is held in m_customTextFontSize.
  QFont font = text->font();
  if (!m_customTextFontName.empty()) font.setFamily(q(m_customTextFontName));
  font.setBold(m_customTextBold);
  font.setItalic(m_customTextItalic);
  text->setFont(font);
  // The header colour was replaced just above and its swatch still shows the earlier one.
  showSwatches();
  Control<QTextEdit>("PrefFooterText")
      ->setPlainText(q(StrReplace(g.inisReportFooterText, "\r\n", "\n")));
  // Repeated at the end, when the font size and all the cells have their loaded values.
  applyHeaderCellRule();
  showReportLogo();
}

void TPrefDialog::applyHeaderCellRule() {
  const std::array<const char *, 4> cells = {"PrefHeaderMidCentre", "PrefHeaderMidRight",
                                             "PrefHeaderBottomCentre", "PrefHeaderBottomRight"};
  // Asks which of the four cells may be used, given the font size and the two upper rows. The
  // answers are in the order of the cells array above, so the two must be kept in step.
  const std::array<bool, 4> enabled = PrefHeaderCellsEnabled(
      m_customTextFontSize, textOf(Control<QComboBox>("PrefHeaderTopCentre")),
      textOf(Control<QComboBox>("PrefHeaderTopRight")),
      textOf(Control<QComboBox>("PrefHeaderMidCentre")),
      textOf(Control<QComboBox>("PrefHeaderMidRight")));
  for (size_t n = 0; n < cells.size(); ++n) {
    auto *box = Control<QComboBox>(cells[n]);
    box->setEnabled(enabled[n]);
    // A cell that may not be used is also emptied, so no hidden value is saved. Emptying a middle
    // cell raises its change signal and runs this method again; that ends because selecting the
    // blank item a second time raises nothing.
    if (!enabled[n]) box->setCurrentIndex(0);
  }
}

void TPrefDialog::showReportLogo() {
  auto *logo = Control<QPushButton>("PrefReportLogoImage");
  QString file = q(m_pendingLogo);
  // A path that is no existing file, or that contains " html ", shows the placeholder picture.
  // m_pendingLogo is left as it is, so the placeholder's path is not saved in its place.
  if (!QFileInfo(file).isFile() || file.contains(" html ", Qt::CaseInsensitive))
    file = q(IniPlaceholderPictures().Tapveled);
  const QPixmap picture(file);
  logo->setIcon(QIcon(picture));
  // Fits the picture into 98 by 45 in its own proportions: 200 by 100 becomes 90 by 45. A picture
  // that could not be read gets an empty size.
  logo->setIconSize(picture.isNull() ? QSize()
                                     : picture.size().scaled(98, 45, Qt::KeepAspectRatio));
}

void TPrefDialog::enableTagControls() {
  const bool on = Control<QCheckBox>("ChkPrefTagEnable")->isChecked();
  // The enabling box itself is not in the list, or it could not be turned on again. The names must
  // be spelled as in buildPages, because the lookup below checks nothing.
  for (const char *name :
       {"ChkPrefTagAuto", "ChkPrefTag1Bottle", "ChkPrefTag1Record", "PrefsNextTag", "PrefsLastTag",
        "PrefsNextTagToPrint", "ChkPrefRackAuto", "PrefRackComboAuto", "PrefRackComboName"})
    m_controls[name]->setEnabled(on);
}

void TPrefDialog::rebuildDefaultSiteList() {
  auto *box = Control<QComboBox>("EditCustomSearchDefault");
  // An empty box means the first filling, when the stored site is wanted. Later the user's present
  // choice is kept, since this runs at each letter typed into the custom name.
  const std::string wanted = box->count() == 0 ? Ini().inisWwwSearch : textOf(box);
  const std::string custom = a(Control<QLineEdit>("EditCustomSearchName")->text());
  box->clear();
  // Each line is comma-separated, and its first item is the name shown.
  for (const std::string &line : Ini().inisMainSearchWWWList) box->addItem(q(CsvItem(0, line)));
  // The custom site is offered only when it has a name, and stands after the listed ones.
  if (!trimmed(custom).empty()) box->addItem(q(custom));
  // If the wanted site is no longer in the list, for example after its custom name was altered,
  // the first one is selected.
  box->setCurrentIndex(std::max(0, box->findText(q(wanted), Qt::MatchFixedString)));
}

void TPrefDialog::showPasswordLabels() {
  Control<QLabel>("LabelPrefGlobalPasswordEnabled")
      ->setVisible(PrefPasswordIsSet(TPrefPassword::GlobalReadOnly));
  Control<QLabel>("LabelPrefCellarPasswordEnabled")
      ->setVisible(PrefPasswordIsSet(TPrefPassword::CellarReadOnly));
  Control<QLabel>("LabelPrefCellarAccessPasswordEnabled")
      ->setVisible(PrefPasswordIsSet(TPrefPassword::CellarAccess));
  Control<QLabel>("LabelPrefRecordDeletePasswordEnabled")
      ->setVisible(PrefPasswordIsSet(TPrefPassword::RecordDeletion));
}

// Plays what the box contains now, saved or not, so a sound can be tried before OK.
void TPrefDialog::playSound(QLineEdit *field) { MainPlaySound(4, a(field->text())); }

void TPrefDialog::chooseSound(QLineEdit *field) {
  const QString current = field->text();
  // The chooser opens beside the present file, or in the media folder when the box is blank.
  const QString folder =
      current.isEmpty() ? q(UtilMediaFolder()) : QFileInfo(current).absolutePath();
  const QString chosen =
      QFileDialog::getOpenFileName(this, "Select a sound", folder, "Sounds (*.wav);;All Files (*)");
  // A cancelled choice or a path that is no file leaves the box alone. The sound is played in
  // either case, so after a cancel one hears the old one.
  if (!chosen.isEmpty() && QFileInfo(chosen).isFile()) field->setText(chosen);
  playSound(field);
}

// ---- Actions ----

void TPrefDialog::connectActions() {
  TIniGlobals &g = Ini();
  // Passing this as the context ends each connection together with the dialog, which matters
  // because the actions capture it. The name must already have been registered by buildPages.
  const auto onClick = [this](const char *name, auto action) {
    connect(Control<QPushButton>(name), &QPushButton::clicked, this, action);
  };

  // The browse buttons only fill their edit boxes; the setting itself waits for a save.
  onClick("ButtonPrefAddwineBrowse", [this] {
    const QString chosen =
        QFileDialog::getOpenFileName(this, "Display wines from Cellar on Add Wine page",
                                     q(Ini().sIniCellarFolder), "Cellar (*.clr)");
    if (!chosen.isEmpty() && QFileInfo(chosen).isFile())
      Control<QLineEdit>("PrefsAltReference")->setText(chosen);
  });
  onClick("ButtonWineHtmlBrowse", [this] {
    const QString chosen =
        QFileDialog::getOpenFileName(this, "Select Wine HtmlTemplate", q(Ini().TEMPLATE_DIR),
                                     "Html Files (*.htm *.html);;All Files (*)");
    if (!chosen.isEmpty()) Control<QLineEdit>("sPrefWineHtmlTemplate")->setText(chosen);
  });
  onClick("ButtonCellarsFolder", [this] {
    auto *field = Control<QLineEdit>("sPrefCellarsFolder");
    std::string chosen =
        UtilSelectDirectory(a(field->text()), "Select folder where cellars etc will be saved");
    while (!chosen.empty() && chosen.back() == '/') chosen.pop_back();
    // The folder always ends in exactly one slash: "/wine/cellars//" becomes "/wine/cellars/". An
    // answer of slashes alone is stripped to nothing and, like a cancel, leaves the box unchanged.
    if (!chosen.empty()) field->setText(q(chosen + "/"));
  });
  onClick("ButtonBackupFolderBrowse", [this] {
    auto *field = Control<QLineEdit>("sPrefBackupDirectory");
    const std::string chosen =
        UtilSelectDirectory(PrefBackupChooserStart(a(field->text())),
                            "Select folder where automatic backups will be saved");
    if (!chosen.empty()) field->setText(q(chosen));
  });
  onClick("BtnPrefAddWineDefaults", [this] {
    PrefAddWineDefaults();
    PrefTransferFlags(false);
    // The swatches show what is stored, so the dialog never shows a colour
    // that Cancel or OK would not keep.
    showSwatches();
  });
  onClick("BtnPrefCellarDispDefaults", [this] {
    PrefCellarDefaults();
    PrefTransferFlags(false);
    // Reloads each page and not just this one, so values typed elsewhere in the dialog and not yet
    // saved are replaced by the stored ones.
    PrefLoadIniStrings();
    MainRequestDisplaySoon();
  });
  // clicked is raised by the user and not by setChecked, which is why loading calls
  // enableTagControls itself.
  connect(Control<QCheckBox>("ChkPrefTagEnable"), &QCheckBox::clicked, this,
          [this] { enableTagControls(); });
  // Keeps the pair opposite in both directions: unchecking this box checks the other. If the
  // screen is already marked busy, the partner is left alone.
  connect(Control<QCheckBox>("ChkPrefTag1Bottle"), &QCheckBox::clicked, this, [this](bool on) {
    MainBlockScope screen(Hub().MainBusyScreen);
    if (screen.Acquired()) Control<QCheckBox>("ChkPrefTag1Record")->setChecked(!on);
  });
  connect(Control<QCheckBox>("ChkPrefTag1Record"), &QCheckBox::clicked, this, [this](bool on) {
    MainBlockScope screen(Hub().MainBusyScreen);
    if (screen.Acquired()) Control<QCheckBox>("ChkPrefTag1Bottle")->setChecked(!on);
  });
  auto *nextTag = Control<QLineEdit>("PrefsNextTag");
  // textEdited is raised by typing but not by setText, so filling the box at loading does not
  // count as an edit.
  connect(nextTag, &QLineEdit::textEdited, this, [this] { m_nextTagTyped = true; });
  connect(nextTag, &QLineEdit::editingFinished, this, [this, nextTag] {
    // Leaving the box without having typed must not rewrite its text. The mark is cleared before
    // the rewrite, so each edit is normalised once.
    if (!m_nextTagTyped) return;
    m_nextTagTyped = false;
    nextTag->setText(q(PrefNextTagStored(a(nextTag->text()))));
  });
  // This mark is not cleared afterwards: once the user has typed, each later save considers the
  // box.
  connect(Control<QLineEdit>("PrefsNextTagToPrint"), &QLineEdit::textEdited, this,
          [this] { m_nextTagToPrintTyped = true; });
  onClick("BitBtn2", [] {
    // A reference straight into the settings: the edited text is stored as soon as the editor
    // returns, whatever ends the dialog. Entry 10 belongs to note 1 and entry 11, in the next
    // handler, to note 2. Tabs become spaces.
    std::string &note = Ini().inisUserFieldDefaults[10];
    note = StrReplace(FldSelectEditText(note, "Default text for User Notes 1"), "\t", " ");
  });
  onClick("BitBtn3", [] {
    std::string &note = Ini().inisUserFieldDefaults[11];
    note = StrReplace(FldSelectEditText(note, "Default text for User Notes 2"), "\t", " ");
  });
  onClick("BtnDefaultUserNames", [this] {
    PrefUserNameDefaults();
    // The tables are filled again from the settings, which also replaces names typed but not
    // saved.
    PrefDisplayIniUsernameStrings();
  });
  onClick("SpeedButton1", [] { MainShowHelpTopic("Vintrova\\Wine Values"); });
  onClick("BitBtn1", [this] {
    PrefValueDefaults();
    loadFactors();
  });
  onClick("ButtonPrefComputeCellarValue", [] {
    // The recalculation needs the command counter the dialog's opening holds.
    MainBlockReleaseScope released(Hub().MainBusyCommand);
    if (ConfirmOK(20, "")) IOCellarComputeWineValues();
  });
  const std::array<std::pair<const char *, TPrefPassword>, 4> passwords = {{
      {"PrefPasswordBtn", TPrefPassword::GlobalReadOnly},
      {"PrefCellarPasswordBtn", TPrefPassword::CellarReadOnly},
      {"PrefCellarAccessPasswordBtn", TPrefPassword::CellarAccess},
      {"PrefRecordDeletePasswordBtn", TPrefPassword::RecordDeletion},
  }};
  for (const auto &[name, kind] : passwords) {
    // A plain copy is captured because a structured binding cannot be captured by a lambda before
    // C++20.
    const TPrefPassword which = kind;
    onClick(name, [this, which] {
      PrefPasswordButton(which);
      // The button may have set or removed the password, so the labels are brought up to date
      // afterwards.
      showPasswordLabels();
    });
  }
  onClick("SpeedButtonAddSound", [this] { chooseSound(Control<QLineEdit>("PrefsSoundAdd")); });
  onClick("SpeedButtonTapvelSound",
          [this] { chooseSound(Control<QLineEdit>("PrefsSoundTapvel")); });
  onClick("SpeedButtonAddTestSound", [this] { playSound(Control<QLineEdit>("PrefsSoundAdd")); });
  onClick("SpeedButtonTapvelTestSound",
          [this] { playSound(Control<QLineEdit>("PrefsSoundTapvel")); });
  auto *rates = Control<QTableWidget>("PrefGridExchangeRates");
  connect(rates, &QTableWidget::itemChanged, this, [](QTableWidgetItem *item) {
    // The country column is also filled through items and must not be treated as a rate.
    if (item->column() != 1) return;
    const QString edited = q(PrefExchangeRateEdited(a(item->text())));
    // Setting the text raises itemChanged again. The comparison ends that: the second pass finds
    // the text already in its edited form and stops. This needs PrefExchangeRateEdited to leave
    // its own results unchanged.
    if (edited != item->text()) item->setText(edited);
  });
  // textChanged, unlike textEdited, also reports the program's own setText, so loading a custom
  // name rebuilds the list too.
  connect(Control<QLineEdit>("EditCustomSearchName"), &QLineEdit::textChanged, this,
          [this] { rebuildDefaultSiteList(); });
  onClick("PrefReportLogoImage", [this] {
    const QString chosen =
        QFileDialog::getOpenFileName(this, "Select Logo", q(Ini().WINE_IMAGE_DIR),
                                     "JPEG Pictures (*.jpg *.jpeg);;All Pictures (*.bmp *.gif "
                                     "*.jpg *.jpeg *.png);;All Files (*)");
    if (chosen.isEmpty()) return;
    m_pendingLogo = a(chosen);
    showReportLogo();
  });
  onClick("Button1", [this] {
    auto *text = Control<QLineEdit>("PrefHeaderCustomText");
    QFont start = text->font();
    // The chooser needs a valid size: a member of 0, no size chosen yet, opens at 8.
    start.setPointSize(std::clamp(m_customTextFontSize, kReportFontMin, kReportFontMax));
    bool ok = false;
    QFont chosen = QFontDialog::getFont(&ok, start, this);
    if (!ok) return;
    // The chooser itself has no bounds, so its answer is clamped: 48 points become 36.
    chosen.setPointSize(std::clamp(chosen.pointSize(), kReportFontMin, kReportFontMax));
    m_customTextFontName = a(chosen.family());
    m_customTextFontSize = chosen.pointSize();
    m_customTextBold = chosen.bold();
    m_customTextItalic = chosen.italic();
    // Strike-out is counted as underline because both make the style one that the save does not
    // store.
    m_customTextUnderline = chosen.underline() || chosen.strikeOut();
    text->setFont(chosen);
    // The font size decides which header cells may be used, so the rule is applied again.
    applyHeaderCellRule();
  });
  onClick("PrefReportHeaderColor", [this] {
    // Goes to the member alone; the setting follows with the next save.
    m_reportHeaderColor = chooseColor(this, m_reportHeaderColor);
    showSwatches();
  });
  // Only the cells that the rule reads are connected. The bottom cells are results of it and
  // decide nothing.
  for (const char *name :
       {"PrefHeaderTopCentre", "PrefHeaderTopRight", "PrefHeaderMidCentre", "PrefHeaderMidRight"})
    connect(Control<QComboBox>(name), &QComboBox::currentTextChanged, this,
            [this] { applyHeaderCellRule(); });
  onClick("ButtonDefaultReportHeader", [this] {
    PrefDefaultReportHeader();
    loadReportHeader();
  });
  onClick("ButtonPreview", [this] {
    // The report engine runs under the command counter the opening holds.
    MainBlockReleaseScope released(Hub().MainBusyCommand);
    // The report is drawn from the settings, so the dialog's values are stored first. A later
    // Cancel does not bring the former values back.
    PrefSaveIniStrings();
    PrefPreviewReport();
  });
  onClick("ButtonPrefSendWineNames", [] { PrefSendWineNamesNow(); });
  (void)g;
}

// ---- Closing ----

bool TPrefDialog::FormCloseQuery() {
  auto *fields = Control<QTableWidget>("PrefUserfieldGrid");
  auto *notes = Control<QTableWidget>("PrefUsernotesGrid");
  // The same order as the stored name list: ten field names, then the two note names in entries 10
  // and 11.
  std::array<std::string, 12> names;
  for (int n = 0; n < 10; ++n) names[n] = cell(fields, n + 1, 1);
  for (int n = 0; n < 2; ++n) names[n + 10] = cell(notes, n + 1, 1);
  // The check may alter the names it is given; this copy tells which ones it changed.
  const std::array<std::string, 12> typed = names;
  const std::string message = PrefCheckUserFieldNames(names);
  // Only the altered names are written back. Field n goes to row n + 1, while names 10 and 11 go
  // to rows 1 and 2 of the notes, hence n - 9.
  for (int n = 0; n < 12; ++n) {
    if (names[n] == typed[n]) continue;
    if (n < 10)
      setCell(fields, n + 1, 1, names[n]);
    else
      setCell(notes, n - 9, 1, names[n]);
  }
  // An empty message means that the names passed; any other keeps the dialog open.
  return message.empty();
}

// OK, Cancel, Escape and the window's close button all pass through here in QDialog, so the names
// are checked whichever way the user leaves.
void TPrefDialog::done(int result) {
  if (!FormCloseQuery()) return;
  QDialog::done(result);
}

void TPrefDialog::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  // Its frame known now, the dialog fits the screen with it.
  if (!event->spontaneous()) FitOnScreen(this);
}

// Page 1 opens tab 3, "Tags and Racks", and page 2 opens tab 11, "Reports"; any other number opens
// the first tab. The tab numbers follow the order in buildPages.
void TPrefDialog::ShowPage(int page) { Pages->setCurrentIndex(page == 1 ? 3 : page == 2 ? 11 : 0); }

// Opens the options on a page and answers true when the user accepted them. False means a cancel,
// or that the options were open already.
bool PrefShowOptions(int page) {
  MainBlockScope options(Hub().MainBusyOptions);
  // The scope is held until this function returns, so a second call made while the dialog runs
  // ends here.
  if (!options.Acquired()) return false;
  TPrefDialog dialog;
  // Loading comes before the resizing below, so the size hint is taken with the controls filled.
  dialog.PrefLoadIniStrings();
  dialog.ShowPage(page);
  // As large as its pages ask, as far as the screen goes.
  dialog.resize(dialog.sizeHint());
  FitOnScreen(&dialog);
  const bool ok = dialog.exec() == QDialog::Accepted;
  if (ok) {
    // exec() has only hidden the dialog, and its controls still hold the user's values. They are
    // stored before PrefAfterOK, so that it finds the new settings.
    dialog.PrefSaveIniStrings();
    PrefAfterOK();
  }
  return ok;
}
