/*
 * Binds the wine pages' edits, date pickers and drop-downs to TField objects and fills the option
 * slots from the field names in the settings. MainCreateFields finds the controls by object name;
 * until it has run, the slot accessors answer nullptr. MainSetupOptionFields then walks the slots
 * of both pages, and MainSetupOptionField gives each one its caption, list, text, enabled state
 * and visible controls from a page record. In the other direction, MainReadOptionField writes a
 * Cellar slot's text back into the record. The bindings live in one static TPageFields, and the
 * captions used so far in a pass are shared between calls, so slot order decides which of two
 * equal fields stays editable.
 */
#include "ui/page_fields.h"

#include "core/commands/wine_list_display.h"
#include "core/model/grid_object.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QValidator>
#include <algorithm>
#include <string_view>
#include <vector>

#include "core/commands/cellar_commands.h"
#include "core/commands/field_select.h"
#include "core/commands/hub_page_routines.h"
#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/model/page_records.h"
#include "core/model/wine_names.h"
#include "core/text/csv_codec.h"
#include "core/text/date_routines.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/number_routines.h"
#include "core/text/run_log.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"
#include "ui/control_routines.h"
#include "ui/lookup_edit.h"
#include "ui/main_pages.h"
#include "ui/main_window.h"
#include "ui/number_boxes.h"

namespace {

// A choices text equal to this marks a date field; it is not a list to offer.
constexpr const char *kDateFieldChoices = "Date_Field";
// The length "Show Fields" is padded to before a choice is stored, enough for the last Add Wine
// slot, 31.
constexpr int kShowFieldsEntries = 40;

// The controls the binding reads and writes: lookup edits, combo boxes and
// plain edits. Any other class reads as blank and ignores writes.
bool isEditKind(const QWidget *w) {
  return qobject_cast<const TAdvEdit *>(w) != nullptr ||
         qobject_cast<const QComboBox *>(w) != nullptr ||
         qobject_cast<const QLineEdit *>(w) != nullptr;
}

// isVisible is also false while a parent is hidden, so a control on a tab that is not in front
// cannot take the focus.
bool canFocus(const QWidget *w) {
  return w != nullptr && isEditKind(w) && w->isEnabled() && w->isVisible() &&
         w->focusPolicy() != Qt::NoFocus;
}

// Accepts null, which the QPointer members give for a control that was not found or has since been
// destroyed.
void setVisible(QWidget *w, bool visible) {
  if (w != nullptr) w->setVisible(visible);
}

}  // namespace

// ---- TField ----

TField::TField() { FieldClear(); }

// Binding stores the pointer only; the enabled state and visibility reach a new control when a
// later setter applies them.
void TField::SetField(QWidget *control) { m_field = control; }
void TField::SetDatePicker(QWidget *control) { m_datePicker = control; }
void TField::SetCombo(QWidget *control) { m_combo = control; }

// The drop-down flag alone chooses, with no fallback: a drop-down field without a bound combo has
// no active control, so its text reads as blank and SetText does nothing.
QWidget *TField::active() const { return m_isDropDown ? m_combo.data() : m_field.data(); }

std::string TField::Csv() const {
  QWidget *control = active();
  if (control == nullptr) return m_csv;
  return ComboItems(control, kComboUnchanged);
}

void TField::SetCsv(const std::string &csv) {
  // The comparison is with the list last assigned, not with the control's items, so an entry added
  // by FieldAddIfUnique stays when the same list is assigned again.
  if (csv == m_csv) return;
  m_csv = csv;
  if (QWidget *control = active()) ComboItems(control, csv);
}

std::string TField::Text() const {
  QWidget *control = active();
  return control != nullptr ? ComboText(control, kComboUnchanged) : std::string();
}

void TField::SetText(const std::string &text) {
  if (QWidget *control = active()) ComboText(control, text);
}

// A bound control that is no QDateTimeEdit counts as no picker: it reads as 0, and SetDate leaves
// it alone.
double TField::Date() const {
  auto *picker = qobject_cast<QDateTimeEdit *>(m_datePicker.data());
  return picker != nullptr ? dateFromQDate(picker->date()) : 0.0;
}

void TField::SetDate(double date) {
  if (auto *picker = qobject_cast<QDateTimeEdit *>(m_datePicker.data()))
    picker->setDate(qDateFromDate(date));
}

// The flag decides only whether the picker shows; Text still comes from the active control.
void TField::SetIsDate(bool isDate) {
  m_isDate = isDate;
  applyVisibility();
}

void TField::SetIsDropDown(bool isDropDown) {
  m_isDropDown = isDropDown;
  applyVisibility();
}

void TField::SetEnabled(bool enabled) {
  m_enabled = enabled;
  // Hidden controls are switched too, so a later change between edit and drop-down finds them in
  // the right state.
  for (QWidget *w : {m_field.data(), m_datePicker.data(), m_combo.data()})
    if (w != nullptr) w->setEnabled(enabled);
  applyVisibility();
}

void TField::SetVisible(bool visible) {
  m_visible = visible;
  applyVisibility();
}

void TField::SetComboHint(const std::string &hint) {
  for (QWidget *w : {m_field.data(), m_combo.data()})
    if (w != nullptr) w->setToolTip(AnsiToQString(hint));
}

void TField::SetDatePickerHint(const std::string &hint) {
  if (m_datePicker != nullptr) m_datePicker->setToolTip(AnsiToQString(hint));
}

// A disabled field that is no drop-down field shows its disabled drop-down
// beside its edit, as the page has always done.
void TField::applyVisibility() {
  // While an update runs, the setters only store their flags; FieldEndUpdate calls this once with
  // the final values.
  if (m_updating) return;
  // For example, an enabled date field that is no drop-down shows edit and picker and hides the
  // combo; an enabled drop-down field without a date shows the combo alone.
  setVisible(m_field, m_visible && !m_isDropDown);
  setVisible(m_datePicker, m_visible && m_isDate);
  setVisible(m_combo, m_visible && (m_isDropDown || !m_enabled));
}

// The constructor calls this too, when no control is bound yet and there is nothing to empty.
void TField::FieldClear() {
  for (QWidget *w : {m_field.data(), m_combo.data()})
    if (w != nullptr) ComboText(w, "");
}

int TField::FieldAddIfUnique(const std::string &value) {
  const std::string items = m_field != nullptr ? ComboItems(m_field, kComboUnchanged) : "";
  TStringList list;
  if (!items.empty()) CsvSplit(items, list);
  for (int i = 0; i < list.Count(); ++i)
    if (AnsiSameText(list[i], value)) return i;
  // A list that starts from nothing gets a blank first item: adding "merlot" to it gives a blank
  // followed by "Merlot".
  if (list.Count() == 0) list.Add("");
  const std::string name = StrProperCase(trimBlanks(value));
  // A value of blanks alone adds no name, and the answer is still -1.
  if (!name.empty()) list.Add(name);
  if (QWidget *control = active()) ComboItems(control, CsvJoin(list));
  return -1;
}

// This is a flag, not a counter: the first FieldEndUpdate ends the wait even if begins were
// nested.
void TField::FieldBeginUpdate() { m_updating = true; }

void TField::FieldEndUpdate() {
  m_updating = false;
  applyVisibility();
}

int TField::FieldIndexOf(const std::string &value) const {
  if (m_field == nullptr) return -1;
  TStringList list;
  CsvSplit(ComboItems(m_field, kComboUnchanged), list);
  return list.IndexOf(value);
}

bool TField::FieldCanFocus() const {
  if (m_isDropDown && m_combo != nullptr) return canFocus(m_combo);
  return canFocus(m_field);
}

// Only the kind of control is checked here, not whether it is enabled or visible;
// MainChooseSlotField asks FieldCanFocus first.
void TField::FieldSetFocus() {
  QWidget *target = m_isDropDown ? m_combo.data() : m_field.data();
  if (target != nullptr && isEditKind(target)) target->setFocus();
}

// ---- The pages' bindings ----

namespace {

// The captions of the slots already set up on the page being walked. A caption found here marks
// its field as shown before.
struct TSetupState {
  std::vector<std::string> CaptionsInUse;
};

TSetupState &setupState() {
  static TSetupState state;
  return state;
}

// Answers nullptr when no child has that name or the child is of another class; the field then
// simply stays unbound.
template <typename W>
W *control(TMainForm &form, const QString &name) {
  return form.findChild<W *>(name);
}

// Slot 3 of the Cellar page, for instance, binds "sCellarOptionEdit3", "sCellarOption3" and
// "CellarDateTimePicker3", with the label "sCellarOption3Label".
void bindSlot(TMainForm &form, TField &field, QPointer<QLabel> &label, const QString &prefix,
              const QString &picker, int i) {
  const QString n = QString::number(i);
  field.SetField(control<QWidget>(form, prefix + "OptionEdit" + n));
  field.SetCombo(control<QWidget>(form, prefix + "Option" + n));
  field.SetDatePicker(control<QWidget>(form, picker + n));
  label = control<QLabel>(form, prefix + "Option" + n + "Label");
}

// Shortens captions to fit the label: "Rack Row-Column List" becomes "Rack R-C List". The search
// for a field shown twice compares these short forms.
std::string slotCaption(int id) {
  std::string caption = IniFieldCaption(id);
  caption = StrReplace(caption, "Row-Column", "R-C");
  return StrReplace(caption, "Column-Row", "C-R");
}

bool isWineTypeName(std::string_view name) {
  return name == "Wine Type" || name == "2005Wine Type";
}

// A page without that tab control, or with too few tabs, is left as it is.
void setTabCaption(TMainForm &form, const char *pages, int tab, const std::string &caption) {
  if (auto *notes = form.findChild<QTabWidget *>(pages))
    if (tab < notes->count()) notes->setTabText(tab, AnsiToQString(caption));
}

}  // namespace

// The one object lives until the program ends and is only ever assigned to in place, so a TField
// pointer from MainOptionField does not dangle after MainFreeFields; it points to an unbound
// field.
TPageFields &PageFields() {
  static TPageFields fields;
  return fields;
}

// The names must match the form's object names exactly, including case as in "sFieldCellarlabel",
// because findChild is case-sensitive. A renamed control would leave its field unbound without an
// error.
void MainCreateFields(TMainForm &form) {
  TPageFields &f = PageFields();
  f.AddWineWinery.SetField(control<QWidget>(form, "sAddWineWinery"));
  f.AddWineLabel.SetField(control<QWidget>(form, "sAddWineLabel"));
  f.AddWineVariety.SetField(control<QWidget>(form, "sAddWineVariety"));
  f.AddWineRegion.SetField(control<QWidget>(form, "sAddWineRegion"));
  f.CellarWinery.SetField(control<QWidget>(form, "sFieldCellarWinery"));
  f.CellarLabel.SetField(control<QWidget>(form, "sFieldCellarlabel"));
  f.CellarVariety.SetField(control<QWidget>(form, "sFieldCellarvariety"));
  f.CellarRegion.SetField(control<QWidget>(form, "sFieldCellarRegion"));
  for (int i = 0; i < kPageSlotCount; ++i) {
    const auto at = static_cast<size_t>(i);
    bindSlot(form, f.AddWineSlots[at], f.AddWineLabels[at], "sAddWine", "AddWineDateTimePicker", i);
    bindSlot(form, f.CellarSlots[at], f.CellarLabels[at], "sCellar", "CellarDateTimePicker", i);
  }
  f.Created = true;
}

// Drops the pointers and flags and turns Created off. The controls belong to the window and keep
// their texts.
void MainFreeFields() { PageFields() = TPageFields{}; }

// The range is checked before the array is indexed, so callers may pass numbers that are no slot,
// as MainOptionField does.
TField *MainCellarOptionField(int i) {
  if (i < 0 || i >= kPageSlotCount || !PageFields().Created) return nullptr;
  return &PageFields().CellarSlots[static_cast<size_t>(i)];
}

TField *MainAddWineOptionField(int i) {
  if (i < 0 || i >= kPageSlotCount || !PageFields().Created) return nullptr;
  return &PageFields().AddWineSlots[static_cast<size_t>(i)];
}

QLabel *MainCellarOptionLabel(int i) {
  if (i < 0 || i >= kPageSlotCount || !PageFields().Created) return nullptr;
  return PageFields().CellarLabels[static_cast<size_t>(i)];
}

QLabel *MainAddWineOptionLabel(int i) {
  if (i < 0 || i >= kPageSlotCount || !PageFields().Created) return nullptr;
  return PageFields().AddWineLabels[static_cast<size_t>(i)];
}

// For example, 3 is Cellar slot 3 and 23 is Add Wine slot 3. 12 goes to the Cellar accessor and 15
// becomes -5 for the Add Wine one; both are refused with nullptr.
TField *MainOptionField(int n) {
  if (n >= 0 && n <= kPageSlotCount) return MainCellarOptionField(n);
  return MainAddWineOptionField(n - kAddWineFirstSlot);
}

QLabel *MainOptionLabel(int n) {
  if (n >= 0 && n <= kPageSlotCount) return MainCellarOptionLabel(n);
  return MainAddWineOptionLabel(n - kAddWineFirstSlot);
}

// The settings list may end before slot n. The -1 then makes MainSetupOptionField show the slot
// without caption or text.
int MainSlotFieldID(int n) {
  const TStringList &fields = Ini().inisOptionalFieldList;
  if (n < 0 || n >= fields.Count()) return -1;
  return IniFieldNameToID(fields[n]);
}

// The record keeps the tag encoded, so it is decoded before the search. A negative answer from the
// search is turned into bottle 0.
int MainCurrentTagBottle(const TCellar &record) {
  const std::string tag = StrDecodeCopy(record.Data.sFirstTag);
  if (trimBlanks(tag).empty()) return 0;
  return std::max(0, CellarBottleIndexOfTag("", record, tag));
}

namespace {

// Used both for the validator and for MainOptionFieldTyped, so that what a slot accepts and how
// its text is read go by the same list.
bool isMoneyField(int id) { return id == xIDPrice || id == xID2005Price || id == xIDActualCost; }

// A slot showing a sum of money takes what the page's money boxes take: a
// letter typed there is refused at once, not dropped without a word when the
// page is read. The slot's one validator is kept for the fields that need it.
void keepMoneyOnly(QWidget *control, bool money, int n) {
  auto *edit = qobject_cast<QLineEdit *>(control);
  if (edit == nullptr) return;
  auto *validator = edit->findChild<QValidator *>("MoneyValidator");
  // Runs once per edit: later set-ups find the validator by its object name, so the refusal
  // message is not hooked up a second time.
  if (money && validator == nullptr) {
    validator = MainNumberValidator(edit, "Price");
    validator->setObjectName("MoneyValidator");
    // What it refuses is said under the field the slot shows then.
    MainSayRefusedTyping(edit, "Price", [n] {
      const int id = MainSlotFieldID(n);
      return id >= 0 ? slotCaption(id) : std::string("Price");
    });
  }
  // A null validator lifts the restriction when the slot turns to another kind of field; the
  // object stays with the edit for later use.
  QValidator *wanted = money ? validator : nullptr;
  if (edit->validator() != wanted) edit->setValidator(wanted);
}

}  // namespace

// The drop-down flag is set before the list and the text, because it chooses the control that
// SetCsv and SetText write to. Each call adds its caption to the shared list, so a pass over a
// page has to start with that list empty.
void MainSetupOptionField(const TCellar &record, int n) {
  TField *field = MainOptionField(n);
  if (field == nullptr) return;
  QLabel *label = MainOptionLabel(n);
  field->FieldBeginUpdate();
  const int id = MainSlotFieldID(n);
  const std::string name = id >= 0 ? IniIDToFieldName(id) : std::string();
  const std::string caption = id >= 0 ? slotCaption(id) : std::string();
  if (label != nullptr) label->setText(AnsiToQString(caption));

  // The search is for a part of the name, so "2005User Field 7" counts as a user field as well.
  const bool listField = name.find("User Field") != std::string::npos || name == "Bottles/Case";
  const std::string choices = MainFieldChoicesCsv(id);
  // User fields and "Bottles/Case" become drop-downs even with an empty list. Of the other fields
  // with a list, only "Wine Type" and "Rack Name" do; the rest keep the edit and get the list
  // there. A date field, or one without choices, has its list emptied.
  if (listField || (choices != kDateFieldChoices && !choices.empty())) {
    field->SetIsDate(false);
    field->SetIsDropDown(listField || name == "Wine Type" || name == "Rack Name");
    field->SetCsv(choices);
  } else {
    field->SetIsDropDown(false);
    field->SetCsv("");
  }
  keepMoneyOnly(field->Field(), isMoneyField(id), n);

  std::string text;
  if (isWineTypeName(name)) {
    text = WineTypeWord("", record.Wine.bWineType);
    // A type without a word comes back as "?" and is shown as blank.
    if (text == "?") text.clear();
  } else if (id >= 0) {
    text = CellarGetField(record, id, MainCurrentTagBottle(PageRecords().CellarPageRecord));
  }
  field->SetText(text);

  // A field shown twice on a page is editable only in its first slot, so one
  // reading of the page cannot write two values into it.
  std::vector<std::string> &inUse = setupState().CaptionsInUse;
  // An empty caption counts too: of several slots without a field, only the first on the page
  // stays enabled.
  bool twice = false;
  for (const std::string &c : inUse) twice = twice || c == caption;
  field->SetEnabled(!twice);
  if (field->DatePicker() != nullptr) field->SetIsDate(choices == kDateFieldChoices);
  inUse.push_back(caption);

  if (label != nullptr) label->setToolTip("Select which Field to display");
  field->SetComboHint("Selectable Field");
  field->SetDatePickerHint("Select a date");
  field->FieldEndUpdate();
}

void MainSetupOptionFields() {
  THub &hub = Hub();
  // Held for the whole pass and released by the last statement; an early return added in between
  // would leave the screen blocked.
  MainBlock(hub.MainBusyScreen);
  std::vector<std::string> &inUse = setupState().CaptionsInUse;
  inUse.clear();
  const TPageRecords &records = PageRecords();
  for (int n = 0; n < kPageSlotCount; ++n) MainSetupOptionField(records.CellarPageRecord, n);
  // Emptied between the pages, so a field shown on both the Cellar and the Add Wine page is
  // editable on each.
  inUse.clear();
  for (int n = 0; n < kPageSlotCount; ++n)
    MainSetupOptionField(records.AddWinePageRecord, kAddWineFirstSlot + n);
  inUse.clear();
  if (TMainForm *form = MainForm()) {
    const std::string notes1 = IniFieldCaption(xID2005UserNotes1);
    const std::string notes2 = IniFieldCaption(xID2005UserNotes2);
    constexpr int kNotes1Tab = 3;
    constexpr int kNotes2Tab = 4;
    for (const char *pages : {"CellarNotesPages", "AddWineNotesPages"}) {
      setTabCaption(*form, pages, kNotes1Tab, notes1);
      setTabCaption(*form, pages, kNotes2Tab, notes2);
    }
    const std::string &merit = Ini().inisVLTRatingOrMerit;
    if (!merit.empty())
      for (const char *name : {"LabelCellMerit", "LabelAddwineMerit"})
        if (auto *label = form->findChild<QLabel *>(name)) label->setText(AnsiToQString(merit));
  }
  MainUnblock(hub.MainBusyScreen);
}

// With a money field in the slot, a typed "12,50" comes out as "12.50". A slot that does not exist
// gives blank text.
std::string MainOptionFieldTyped(int n) {
  const TField *field = MainOptionField(n);
  if (field == nullptr) return {};
  return isMoneyField(MainSlotFieldID(n)) ? typedToDotDecimal(field->Text()) : field->Text();
}

// Skipping disabled slots keeps the second showing of a field from overwriting what was typed in
// the first.
void MainReadOptionField(int n) {
  if (n < 0 || n >= kPageSlotCount) return;
  TField *field = MainCellarOptionField(n);
  if (field == nullptr || !field->Enabled()) return;
  TCellar &record = PageRecords().CellarPageRecord;
  // The typed text goes in as typed: no markup strip, which would turn a typed
  // address or "&amp;" into something else on the next save.
  CellarSetField(record, MainSlotFieldID(n), MainCurrentTagBottle(record), MainOptionFieldTyped(n));
}

void MainChooseSlotField(int n) {
  // Padding makes fields[n] a valid entry even when the setting was saved with fewer names than n.
  TStringList &fields = Ini().inisOptionalFieldList;
  while (fields.Count() < kShowFieldsEntries) fields.Add("");
  if (n < 0 || n >= kShowFieldsEntries) return;
  static const char *const kSlotChoices =
      ",Actual Cost,Bottles/Case,Date Added,Date Tapveled,Drink By,Hold Until,Modified,Price,"
      "Purchased,Rack Name,Rack Column,Rack Column-Row,Rack Column-Row List,Rack Row,"
      "Rack Row-Column,Rack Row-Column List,SKU,Taste Next,User Field 1,User Field 2,"
      "User Field 3,User Field 4,User Field 5,User Field 6,2005User Field 7,2005User Field 8,"
      "2005User Field 9,2005User Field 10,2005Wine Type";
  const std::string picked = FldSelectPickField(fields[n], kSlotChoices, "Select Field To Display");
  // The choices begin with a blank item. A blank answer keeps the field the slot had.
  if (!trimBlanks(picked).empty()) fields[n] = picked;
  LogLine("MainChooseSlotField " + std::to_string(n) + " " + fields[n]);
  // The whole set is done again, not just slot n, since the new choice can create or remove a
  // duplicate elsewhere on the page.
  MainSetupOptionFields();
  TField *field = MainOptionField(n);
  // The focus moves only for a Cellar slot while that page is in front. A slot shown as a
  // drop-down gets none, because its edit is hidden.
  if (field == nullptr || Hub().ActivePageNumber != kCellarPageIndex || n >= kPageSlotCount) return;
  QWidget *edit = field->Field();
  if (edit != nullptr && edit->isEnabled() && edit->isVisible() && field->FieldCanFocus())
    field->FieldSetFocus();
}

void MainSetupGridsAndFields() {
  MainSetupOptionFields();
  if (MainForm() == nullptr) return;
  // A font size of 0 or less in the settings becomes 1.
  for (TGridObject *grid : {CellarGridObject(), AddWineGridObject()})
    if (grid != nullptr) grid->SetFontSize(std::max(1, Ini().IniWinelistFontSize));
}
