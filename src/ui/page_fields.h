#pragma once
// Field binding and the pages' option slots.
//
// A TField binds one field of a wine page to up to three controls: an edit (a
// lookup edit or a combo box), a date picker and a drop-down. The page code
// reads and writes the field's text, value list and date through the binding
// and never asks which control is in use; the binding decides which controls
// show. It owns none of them.
//
// The main window keeps 32 bindings: winery, label, variety and region and the
// twelve option slots of the Cellar page (slots 0..11) and of the Add Wine page
// (slots 20..31). Entry n of the setting "Show Fields" names the field of slot
// n; a slot is set up for its field from its page record.

#include <QPointer>
#include <array>
#include <string>

#include "core/model/packed_record.h"

class QLabel;
class QWidget;
class TMainForm;

class TField {
 public:
  TField();

  QWidget *Field() const { return m_field; }
  void SetField(QWidget *control);
  QWidget *DatePicker() const { return m_datePicker; }
  void SetDatePicker(QWidget *control);
  QWidget *Combo() const { return m_combo; }
  void SetCombo(QWidget *control);

  // The active control's list as comma text; the value list last assigned
  // when no active control is bound. Assigning the list it already holds
  // leaves the control alone.
  std::string Csv() const;
  void SetCsv(const std::string &csv);
  // The active control's text; "-nul-" leaves it unchanged.
  std::string Text() const;
  void SetText(const std::string &text);
  // The picker's date; 0 without a picker.
  double Date() const;
  void SetDate(double date);

  bool IsDate() const { return m_isDate; }
  void SetIsDate(bool isDate);
  bool IsDropDown() const { return m_isDropDown; }
  void SetIsDropDown(bool isDropDown);
  bool Enabled() const { return m_enabled; }
  // Enables or disables the bound controls at once, even while updating.
  void SetEnabled(bool enabled);
  bool Visible() const { return m_visible; }
  void SetVisible(bool visible);
  void SetComboHint(const std::string &hint);
  void SetDatePickerHint(const std::string &hint);

  // Empties the texts of the edit and the drop-down; the picker keeps its date.
  void FieldClear();
  // Adds the value, proper-cased, to the edit's list when no item equals it
  // ignoring case; answers the old index, or -1 when it was added.
  int FieldAddIfUnique(const std::string &value);
  // The visibility rule waits until FieldEndUpdate.
  void FieldBeginUpdate();
  void FieldEndUpdate();
  int FieldIndexOf(const std::string &value) const;
  bool FieldCanFocus() const;
  void FieldSetFocus();

 private:
  QWidget *active() const;
  void applyVisibility();

  QPointer<QWidget> m_field;
  QPointer<QWidget> m_datePicker;
  QPointer<QWidget> m_combo;
  std::string m_csv;
  bool m_isDate = false;
  bool m_isDropDown = false;
  bool m_enabled = true;
  bool m_visible = true;
  bool m_updating = false;
};

// ---- The pages' bindings ----

inline constexpr int kCellarFirstSlot = 0;
inline constexpr int kAddWineFirstSlot = 20;
inline constexpr int kPageSlotCount = 12;

struct TPageFields {
  TField CellarWinery, CellarLabel, CellarVariety, CellarRegion;
  TField AddWineWinery, AddWineLabel, AddWineVariety, AddWineRegion;
  std::array<TField, kPageSlotCount> CellarSlots;
  std::array<TField, kPageSlotCount> AddWineSlots;
  std::array<QPointer<QLabel>, kPageSlotCount> CellarLabels;
  std::array<QPointer<QLabel>, kPageSlotCount> AddWineLabels;
  bool Created = false;
};
TPageFields &PageFields();

// Creates the 32 bindings on the main window's page controls.
void MainCreateFields(TMainForm &form);
void MainFreeFields();

// Slot n: 0..12 a Cellar slot (12 has none), else Add Wine slot n - 20; nullptr
// when there is none.
TField *MainOptionField(int n);
QLabel *MainOptionLabel(int n);
// Slot i (0..11) of one page; nullptr otherwise.
TField *MainCellarOptionField(int i);
TField *MainAddWineOptionField(int i);
QLabel *MainCellarOptionLabel(int i);
QLabel *MainAddWineOptionLabel(int i);

// The identifier of the field that "Show Fields" names for slot n; -1 none.
int MainSlotFieldID(int n);
// The bottle whose tag is the record's current tag; 0 when blank or not found.
int MainCurrentTagBottle(const TCellar &record);

// Sets up all 24 slots from the two page records and the captions that follow
// the settings.
void MainSetupOptionFields();
// Sets up slot n from the record.
void MainSetupOptionField(const TCellar &record, int n);
// Slot n's text as the page readings store it: a sum of money with either
// decimal point read as the point (typedToDotDecimal), any other field as typed.
std::string MainOptionFieldTyped(int n);
// Writes Cellar slot n's text into CellarPageRecord (enabled slots only).
void MainReadOptionField(int n);
// Lets the user choose the field slot n shows (a click on its label).
void MainChooseSlotField(int n);
// MainSetupOptionFields, then both wine grids take the wine list font size.
void MainSetupGridsAndFields();
