/*
 * Binds the fields of the Cellar and Add Wine pages to named handlers and holds the handlers'
 * bodies. MainInstallFieldEvents connects signals and event filters, which call the form's
 * RaiseHandler with a name; MainFieldEventHandlers supplies the table of names and functions. A
 * user's edit goes from the box into the page's record, and the page is shown again from that
 * record. Program writes hold Hub().MainBusyScreen, and many handlers stop when they find it held,
 * which keeps the two directions from feeding each other. The order of connection matters: the
 * reads of typed edits are bound last.
 */
#include "ui/field_events.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>
#include <deque>
#include <memory>
#include <string_view>
#include <utility>

#include "core/commands/add_wine.h"
#include "core/commands/addwine_lookup.h"
#include "core/commands/cellar_page_commands.h"
#include "core/commands/hub_page_routines.h"
#include "core/commands/hub_wine_routines.h"
#include "core/commands/page_commands.h"
#include "core/commands/page_entry.h"
#include "core/commands/page_field_rules.h"
#include "core/guide/country_switch.h"
#include "core/guide/guide_notes.h"
#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/model/packed_conversion.h"
#include "core/model/page_records.h"
#include "core/storage/cellar_records.h"
#include "core/storage/cellar_store.h"
#include "core/text/date_routines.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/number_routines.h"
#include "core/text/run_log.h"
#include "core/text/screen_cursor.h"
#include "core/text/text_routines.h"
#include "core/text/wine_type.h"
#include "platform/ansi_text.h"
#include "ui/grid_view_widget.h"
#include "ui/image_select_dialog.h"
#include "ui/label_image_window.h"
#include "ui/label_thumbs.h"
#include "ui/main_event_table.h"
#include "ui/main_handlers.h"
#include "ui/main_pages.h"
#include "ui/main_window.h"
#include "ui/main_window_commands.h"
#include "ui/memo_helpers.h"
#include "ui/menu_commands_more.h"
#include "ui/page_display.h"
#include "ui/page_events.h"
#include "ui/page_fields.h"
#include "ui/page_records_read.h"

namespace {
// Add Wine slots are numbered from 20, so that one number names both page and slot: 3 is slot 3 of
// the Cellar page, 23 is slot 3 of Add Wine. Cellar slots must stay below 20.
constexpr int kAddWineSlotBase = 20;
// Slot 12 of the Cellar page has a drop-down but no binding of its own.
constexpr int kUnboundCellarSlot = 12;
// Years the spin buttons keep to.
constexpr double kFirstYear = 1875;
constexpr double kLastYear = 2125;
// A shorter span than kFirstYear to kLastYear, for the Cellar page's peak spin.
constexpr double kCellarBestFirst = 1950;
constexpr double kCellarBestLast = 2050;
// Stand-ins in the spin table for this year and last year.
constexpr double kThisYear = -1e6;
// Both marks lie far below any year, so yearValue can tell them from a real default or limit by
// plain equality.
constexpr double kLastYearMark = -2e6;

// The control whose change is being handled, for the detail change's body.
QObject *&changeSender() {
  static QObject *sender = nullptr;
  return sender;
}

template <typename W = QWidget>
W *child(const QString &name) {
  // The widget is looked up anew at each call. The result is null without a form, without that
  // name or when the widget is not a W, so callers test it.
  TMainForm *form = MainForm();
  return form != nullptr ? form->findChild<W *>(name) : nullptr;
}

std::string textOf(const QString &name) {
  // A missing control, or one of another kind, reads as an empty text just as an empty box does.
  QWidget *w = child(name);
  if (auto *edit = qobject_cast<QLineEdit *>(w)) return QStringToAnsi(edit->text());
  if (auto *combo = qobject_cast<QComboBox *>(w)) return QStringToAnsi(combo->currentText());
  if (auto *memo = qobject_cast<QTextEdit *>(w)) return QStringToAnsi(memo->toPlainText());
  return {};
}

// A program write: change events find the screen counter held.
void setTextOf(const QString &name, const std::string &text) {
  // Whether the scope acquired the counter is not asked: the text is written even when a caller
  // already holds it.
  MainBlockScope screen(Hub().MainBusyScreen);
  QWidget *w = child(name);
  if (auto *edit = qobject_cast<QLineEdit *>(w)) edit->setText(AnsiToQString(text));
  if (auto *combo = qobject_cast<QComboBox *>(w)) combo->setEditText(AnsiToQString(text));
}

int thisYear() { return Ini().IniThisYear; }

// Resolved at each spin because the table is built only once. With IniThisYear 2024, kThisYear
// gives 2024, kLastYearMark gives 2023, and 1950 stays 1950.
double yearValue(double value) {
  if (value == kThisYear) return thisYear();
  if (value == kLastYearMark) return thisYear() - 1;
  return value;
}

// The field an option slot shows: entry n of "Show Fields".
std::string slotField(int slot) {
  // A slot beyond the configured list answers an empty text, which matches no field name.
  const TStringList &fields = Ini().inisOptionalFieldList;
  return slot >= 0 && slot < fields.Count() ? fields[slot] : std::string();
}

// Slot 3 with the prefix "sCellarOption" gives "sCellarOption3"; slot 23 loses the base of 20 and
// gives "sAddWineOption3".
QString slotControl(int slot, const char *cellarPrefix, const char *addWinePrefix) {
  if (slot >= kAddWineSlotBase) return addWinePrefix + QString::number(slot - kAddWineSlotBase);
  return cellarPrefix + QString::number(slot);
}

// Winemaker notes as the page reading keeps them: encoded, with real line
// breaks, which the cellar file writes as "/n". (A "/n" put in here would be
// written as the characters "/" and "n".)
std::string storedNotes(const QString &memoName) {
  auto *memo = child<QTextEdit>(memoName);
  if (memo == nullptr) return {};
  return IOCellarStoredNotes(QStringToAnsi(memo->toPlainText()));
}

// The notes box holds what the user typed, not the notes the program showed:
// for a wine without notes of its own those are the guide's.
bool notesTyped(const QString &memoName) { return MemoTyped(child<QTextEdit>(memoName)); }

// The way back from storedNotes: "/n" becomes a line break for display. The counter is held so
// that the memo's change handler does not store what the program shows, such as the guide's notes,
// as the wine's own.
void showNotes(const QString &memoName, const std::string &notes) {
  auto *memo = child<QTextEdit>(memoName);
  if (memo == nullptr) return;
  MainBlockScope screen(Hub().MainBusyScreen);
  memo->setPlainText(AnsiToQString(StrReplace(notes, "/n", "\n")));
}

// Called when the name or variety is edited: the ids belong to the wine as it was before. The rest
// of the record stays.
void forgetGuideIdentity(TCellar &record) {
  record.Wine.iVltID = 0;
  record.Wine.SetTapvelID(0);
}

void focusBox(const QString &name) {
  QWidget *w = child(name);
  if (w != nullptr && w->isEnabled() && w->isVisible()) w->setFocus();
}

double numberOf(const QString &name) {
  return StrToFloatTolerant(StrToDotDecimal(StrRemoveChar(trimmed(textOf(name)), '*')));
}

// ---- Spin buttons ----

enum class TSpinAfter {
  // The box is stepped and nothing else follows.
  None,
  AddWineVintage,
  AddWineBestAt,
  AddWineValue,
  AddWineStock,
  AddWineCases,
  AddWineTotal,
  CellarBestAt,
  CellarVintage,
  CellarTotal,
  CellarValue,
  CellarStock,
  CellarCases,
};

// One row per spin button. Control is also the stem of the handler names, so addSpinButtons and
// addSpinHandlers arrive at the same "SpinAddWineAlcUpClick". Step is multiplied by -1 or 1 for
// the direction.
struct TSpinDef {
  const char *Control;  // the spin button; its handlers add "DownClick" and "UpClick"
  const char *Box;
  double Step;
  // Fallback values handed to the step routine, one for each direction; spinBox resolves year
  // marks among them.
  double DefaultDown;
  double DefaultUp;
  double Upper;  // 0: none
  double Lower;
  // The box's text goes through MainWidenYearText before the step.
  bool WidenYear;
  TSpinAfter After;
};

const std::array<TSpinDef, 16> &spinDefs() {
  // Rows are addressed by index: spinHandler is instantiated with it, and runSpin takes row 8, the
  // Cellar peak, when the Cellar vintage moves. Inserting a row before that one would make the
  // vintage move another box.
  static const std::array<TSpinDef, 16> defs = {{
      {"SpinAddWineBestAt", "sAddWineBestAt", 1, kLastYearMark, kThisYear, kLastYear, kFirstYear,
       true, TSpinAfter::AddWineBestAt},
      {"SpinAddWineVintage", "sAddWineVintage", 1, kLastYearMark, kLastYearMark, kThisYear,
       kFirstYear, false, TSpinAfter::AddWineVintage},
      {"SpinAddWineValue", "sAddWineValue", 0.5, 15, 15, 0, 0, false, TSpinAfter::AddWineValue},
      {"SpinAddWineVintageRating", "sAddWineMerit", 5, 75, 75, 100, 1, false, TSpinAfter::None},
      {"SpinAddWineBottles", "sAddWineBottles", 1, 0, 0, 999, 0, false, TSpinAfter::AddWineStock},
      {"SpinAddWineCartons", "sAddWineCases", 1, 0, 0, 99, 0, false, TSpinAfter::AddWineCases},
      {"SpinAddWineTotal", "sAddWineTotal", 1, 0, 1, 999, 0, false, TSpinAfter::AddWineTotal},
      {"SpinAddWineAlc", "sAddWineAlc", 0.5, 12, 12, 100, 0.5, false, TSpinAfter::None},
      {"CellarbestSpin", "sCellarBestAt", 1, kLastYearMark, kThisYear, kCellarBestLast,
       kCellarBestFirst, true, TSpinAfter::CellarBestAt},
      {"CellarVintageSpin", "sCellarVintage", 1, kLastYearMark, kLastYearMark, kLastYear,
       kFirstYear, true, TSpinAfter::CellarVintage},
      {"SpinCellarTotal", "sCellarTotal", 1, 0, 1, 999, 0, false, TSpinAfter::CellarTotal},
      {"CellarvalueSpin", "sCellarValue", 0, 15, 15, 0, 0, false, TSpinAfter::CellarValue},
      {"CellarVRSpin", "sCellarVR", 5, 75, 75, 100, 1, false, TSpinAfter::None},
      {"CellarCasesSpin", "sCellarCases", 1, 0, 0, 99, 0, false, TSpinAfter::CellarCases},
      {"CellarBottlesSpin", "sCellarBottles", 1, 0, 0, 999, 0, false, TSpinAfter::CellarStock},
      {"SpinCellarAlc", "sCellarAlc", 0.5, 12, 12, 100, 0.5, false, TSpinAfter::None},
  }};
  return defs;
}

// A peak year before the vintage becomes the vintage year.
void keepPeakFromVintage(const char *bestAt, const char *vintage) {
  // With vintage 2015, a peak stepped down to 2014 is set back to 2015. A vintage that reads as 0
  // or less sets no floor.
  const double best = numberOf(bestAt);
  const double year = numberOf(vintage);
  if (year > 0 && best < year) setTextOf(bestAt, textOf(vintage));
}

// Steps the quantity in the record instead of the text of a box. Defaults and limits go in as they
// stand, without yearValue, so a row used here must hold no year marks.
void spinRecordField(TCellar &record, const TSpinDef &def, int direction) {
  MainSpinRecordField(record, xID2005Qty, def.Step * direction,
                      direction < 0 ? def.DefaultDown : def.DefaultUp, def.Upper, def.Lower);
}

void runSpin(int index, int direction);

void spinBox(const TSpinDef &def, int direction) {
  auto *box = child<QLineEdit>(def.Box);
  if (box == nullptr) return;
  // Widened first, so that the step starts from the full year.
  if (def.WidenYear) box->setText(AnsiToQString(MainWidenYearText(QStringToAnsi(box->text()))));
  // The new text is set with a plain setText, which raises the box's change handlers. On the
  // Cellar page the step thus reaches the record through DoMainCellarDetailsChanged, unless the
  // screen counter is held.
  MainSpinValue(box, def.Step * direction,
                yearValue(direction < 0 ? def.DefaultDown : def.DefaultUp), yearValue(def.Upper),
                def.Lower);
}

void runSpin(int index, int direction) {
  const TSpinDef &def = spinDefs()[static_cast<size_t>(index)];
  TPageRecords &records = PageRecords();
  // The cases that return do their whole work here; the others go on to spinBox and then to the
  // follow-ups in the second switch.
  switch (def.After) {
    // The vintage spin brings the guide's peak, merit and value for the new
    // vintage along with the year.
    case TSpinAfter::AddWineVintage:
      if (direction < 0)
        SpinAddWineVintageDownClick();
      else
        SpinAddWineVintageUpClick();
      return;
    case TSpinAfter::AddWineTotal:
      // The total is stepped in the record, and the box follows when the page is shown again from
      // it.
      spinRecordField(records.AddWinePageRecord, def, direction);
      MainDisplayAddWinePageRecord();
      focusBox("sAddWineTotal");
      return;
    case TSpinAfter::CellarTotal:
      // The page is read first because the display below rewrites the boxes from the record, and
      // an edit not yet read would be lost.
      MainReadCellarPageGuarded(false);
      spinRecordField(records.CellarPageRecord, def, direction);
      MainDisplayCellarPageRecord();
      MainCellarCasesToStock();
      focusBox(def.Control);
      return;
    case TSpinAfter::CellarValue:
      if (auto *box = child<QLineEdit>(def.Box)) {
        // MainSpinCellarValue works out the new text from the old one and the direction, so this
        // row's step of 0 and its limits are not consulted.
        box->setText(AnsiToQString(MainSpinCellarValue(QStringToAnsi(box->text()), direction)));
        focusBox(def.Box);
      }
      return;
    case TSpinAfter::AddWineCases:
      // Loose bottles are dropped when cases are stepped: 1 case and 5 bottles stepped up make 2
      // cases and 0 bottles, and the stock is worked out from those.
      setTextOf("sAddWineBottles", "0");
      break;
    case TSpinAfter::CellarCases:
      setTextOf("sCellarBottles", "0");
      break;
    default:
      break;
  }
  // Kept before the step, to tell afterwards whether the vintage moved.
  const std::string vintageBefore = textOf("sCellarVintage");
  spinBox(def, direction);
  switch (def.After) {
    case TSpinAfter::AddWineBestAt:
      // Only a downward step can push the peak under the vintage.
      if (direction < 0) keepPeakFromVintage("sAddWineBestAt", "sAddWineVintage");
      break;
    case TSpinAfter::CellarBestAt:
      if (direction < 0) keepPeakFromVintage("sCellarBestAt", "sCellarVintage");
      break;
    case TSpinAfter::AddWineValue:
      // The price takes over the record's value, so that the two agree after a spin.
      CellarSetField(records.AddWinePageRecord, xID2005Price, 0,
                     CellarGetField(records.AddWinePageRecord, xID2005Value, 0));
      break;
    case TSpinAfter::AddWineStock:
    case TSpinAfter::AddWineCases:
      MainAddWineCasesToStock();
      break;
    case TSpinAfter::CellarStock:
    case TSpinAfter::CellarCases:
      MainCellarCasesToStock();
      break;
    case TSpinAfter::CellarVintage: {
      // The peak moves with the vintage, one year for one year.
      MainBlockScope screen(Hub().MainBusyScreen);
      // A vintage text that did not change leaves the peak alone, and so does a peak box that
      // reads 1875 or less. With vintage 2010 and peak 2020, one step up gives 2011 and 2021.
      if (screen.Acquired() && numberOf("sCellarBestAt") > kFirstYear &&
          textOf("sCellarVintage") != vintageBefore)
        spinBox(spinDefs()[8], direction);
      break;
    }
    default:
      break;
  }
}

template <int I, int Direction>
void spinHandler() {
  // Index and direction are template arguments, so that each button gets a plain function without
  // captures for the handler table.
  runSpin(I, Direction);
}

// ---- Option slots ----

void pickerChange(int slot) {
  if (slot >= kAddWineSlotBase)
    MainAddWineDatePickerChange(slot);
  else
    MainCellarDatePickerChange(slot);
}

template <int Slot>
void pickerChangeHandler() {
  pickerChange(Slot);
}
template <int Slot>
void pickerEnterHandler() {
  MainDatePickerEnter(Slot);
}

void cellarOptionCloseUp(int slot) {
  // Only a slot that shows "Wine Type" goes on: its text is turned into type bits and the type
  // buttons are set from them.
  if (slot == kUnboundCellarSlot || !StrSameText(slotField(slot), "Wine Type")) return;
  {
    // The inner block ends this scope before MainRequestDisplay, so the counter is released by
    // then.
    MainBlockScope screen(Hub().MainBusyScreen);
    if (!screen.Acquired()) return;
    MainSetTypeButtons(true,
                       WineTypeFromText(trimmed(textOf("sCellarOption" + QString::number(slot)))));
  }
  MainRequestDisplay();
}

// ---- The event table's part ----

std::deque<std::string> &names() {
  // A deque does not move its elements when it grows at the end, so the pointers given out by keep
  // stay valid. A vector would move them when it reallocates, and short strings hold their
  // characters inside the moved object.
  static std::deque<std::string> kept;
  return kept;
}
// For names built at run time: the handler table and the connected lambdas hold only the pointer,
// so the text has to last for the whole run.
const char *keep(const std::string &name) {
  names().push_back(name);
  return names().back().c_str();
}

// Adds two handlers for each row by folding over the indices: row 8 gives
// "CellarbestSpinDownClick" with direction -1 and "CellarbestSpinUpClick" with direction 1. The
// names must match those that addSpinButtons raises.
template <size_t... I>
void addSpinHandlers(std::vector<TMainHandler> &handlers, std::index_sequence<I...>) {
  ((handlers.push_back({keep(std::string(spinDefs()[I].Control) + "DownClick"),
                        spinHandler<static_cast<int>(I), -1>, nullptr, nullptr}),
    handlers.push_back({keep(std::string(spinDefs()[I].Control) + "UpClick"),
                        spinHandler<static_cast<int>(I), 1>, nullptr, nullptr})),
   ...);
}

// Adds four handlers for each slot number. Those of Add Wine carry 20 + I, so
// "AddWineDateTimePicker3Change" runs pickerChange(23), and slotControl later turns 23 back into
// the box "sAddWineOption3".
template <size_t... I>
void addPickerHandlers(std::vector<TMainHandler> &handlers, std::index_sequence<I...>) {
  ((handlers.push_back({keep("CellarDateTimePicker" + std::to_string(I) + "Change"),
                        pickerChangeHandler<static_cast<int>(I)>, nullptr, nullptr}),
    handlers.push_back({keep("CellarDateTimePicker" + std::to_string(I) + "Enter"),
                        pickerEnterHandler<static_cast<int>(I)>, nullptr, nullptr}),
    handlers.push_back({keep("AddWineDateTimePicker" + std::to_string(I) + "Change"),
                        pickerChangeHandler<kAddWineSlotBase + static_cast<int>(I)>, nullptr,
                        nullptr}),
    handlers.push_back({keep("AddWineDateTimePicker" + std::to_string(I) + "Enter"),
                        pickerEnterHandler<kAddWineSlotBase + static_cast<int>(I)>, nullptr,
                        nullptr})),
   ...);
}

// ---- Binding ----

// The spin buttons of a number box: up over down, as high together as the box,
// in the holder the page built around it.
void addSpinButtons(TMainForm &form, const TSpinDef &def) {
  auto *box = form.findChild<QLineEdit *>(def.Box);
  QWidget *holder = box != nullptr ? box->parentWidget() : nullptr;
  auto *row = holder != nullptr ? qobject_cast<QHBoxLayout *>(holder->layout()) : nullptr;
  // Without the box, or a holder laid out in a row, no buttons are made.
  if (row == nullptr) return;
  auto *spin = new QWidget(holder);
  spin->setObjectName(def.Control);
  auto *buttons = new QVBoxLayout(spin);
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->setSpacing(0);
  const int height = box->sizeHint().height();
  const std::pair<const char *, Qt::ArrowType> parts[] = {{"UpClick", Qt::UpArrow},
                                                          {"DownClick", Qt::DownArrow}};
  for (const auto &[suffix, arrow] : parts) {
    auto *button = new QToolButton(spin);
    button->setObjectName(QString(def.Control) + (arrow == Qt::UpArrow ? "Up" : "Down"));
    button->setArrowType(arrow);
    button->setAutoRaise(true);
    // Clicking does not take the focus from a box being edited, so the click alone does not count
    // as leaving it.
    button->setFocusPolicy(Qt::NoFocus);
    // Integer division: for a box 25 high each button is 18 wide and 12 high, 24 for the pair.
    button->setFixedSize(height * 3 / 4, height / 2);
    const char *handler = keep(std::string(def.Control) + suffix);
    // The sender is the spin widget, which carries the control's name, and not the single arrow
    // button.
    QObject::connect(button, &QToolButton::clicked, &form,
                     [&form, spin, handler] { form.RaiseHandler(spin, handler); });
    buttons->addWidget(button);
  }
  row->addWidget(spin);
}

void bindChange(TMainForm &form, QWidget *w, const char *handler) {
  // A control the page does not have is skipped. The lambda stores the handler pointer as it is,
  // so the name must be a literal or come from keep.
  if (w == nullptr) return;
  const auto raise = [&form, w, handler] {
    changeSender() = w;
    form.RaiseHandler(w, handler);
    changeSender() = nullptr;
  };
  // Each kind announces a change by its own signal, and a widget of another kind stays unbound.
  // These signals also come from program writes, which is why handlers look at the screen counter.
  if (auto *edit = qobject_cast<QLineEdit *>(w))
    QObject::connect(edit, &QLineEdit::textChanged, &form, raise);
  else if (auto *combo = qobject_cast<QComboBox *>(w))
    QObject::connect(combo, &QComboBox::currentTextChanged, &form, raise);
  else if (auto *memo = qobject_cast<QTextEdit *>(w))
    QObject::connect(memo, &QTextEdit::textChanged, &form, raise);
}

// Watches a control for its focus entering, and a memo's viewport for presses.
class TFieldWatcher : public QObject {
 public:
  // The form is the parent, so the watcher does not outlive the form it refers to.
  TFieldWatcher(TMainForm &form, const char *handler, QEvent::Type type)
      : QObject(&form), m_form(form), m_handler(handler), m_type(type) {}

 protected:
  bool eventFilter(QObject *watched, QEvent *e) override {
    if (e->type() == m_type) {
      QObject *sender = watched;
      // Mouse presses arrive at a memo's viewport; the handler is given the memo around it as the
      // sender.
      if (auto *w = qobject_cast<QWidget *>(watched))
        if (auto *memo = qobject_cast<QTextEdit *>(w->parentWidget())) sender = memo;
      m_form.RaiseHandler(sender, m_handler);
    }
    // The base class answers false, so the event still reaches its widget.
    return QObject::eventFilter(watched, e);
  }

 private:
  TMainForm &m_form;
  const char *m_handler;
  QEvent::Type m_type;
};

void watch(TMainForm &form, QObject *target, const char *handler, QEvent::Type type) {
  if (target != nullptr) target->installEventFilter(new TFieldWatcher(form, handler, type));
}

void bindPickers(TMainForm &form, bool cellar) {
  for (int i = 0; i < kMainOptionSlots; ++i) {
    const QString name =
        (cellar ? "CellarDateTimePicker" : "AddWineDateTimePicker") + QString::number(i);
    auto *picker = form.findChild<QDateEdit *>(name);
    if (picker == nullptr) continue;
    const char *change = keep(name.toStdString() + "Change");
    // dateChanged comes from a setDate in code as well, so code that only shows a date has to
    // block the picker's signals.
    QObject::connect(picker, &QDateEdit::dateChanged, &form,
                     [&form, picker, change] { form.RaiseHandler(picker, change); });
    watch(form, picker, keep(name.toStdString() + "Enter"), QEvent::FocusIn);
  }
}

}  // namespace

// ---- Page entry routines ----

void MainSpinValue(QLineEdit *edit, double step, double fallback, double maximum, double minimum) {
  if (edit == nullptr) return;
  bool written = false;
  // When MainSpinText reports nothing written, the box is not set and its change handlers do not
  // run. The focus goes to the box either way.
  const std::string text =
      MainSpinText(QStringToAnsi(edit->text()), step, fallback, maximum, minimum, written);
  if (written) edit->setText(AnsiToQString(text));
  if (edit->isEnabled() && edit->isVisible()) edit->setFocus();
}

namespace {
void casesToStock(const char *bottles, const char *cases, TCellar &record) {
  MainBlockScope screen(Hub().MainBusyScreen);
  // Both texts are read before either box is written, as the result shares the bottles out anew
  // between the two.
  const TCasesAndBottles result = MainCasesToStock(textOf(bottles), textOf(cases), record);
  setTextOf(bottles, std::to_string(result.Bottles));
  setTextOf(cases, std::to_string(result.Cases));
}
}  // namespace

void MainAddWineCasesToStock() {
  casesToStock("sAddWineBottles", "sAddWineCases", PageRecords().AddWinePageRecord);
  MainDisplayAddWinePageRecord();
}

void MainCellarCasesToStock() {
  TCellar &record = PageRecords().CellarPageRecord;
  // Taken before casesToStock is given the record, so that a change to the stock can be seen
  // afterwards.
  const auto stock = record.Data.nwStock;
  const auto perCase = record.Data.nwBottlesPerCase;
  casesToStock("sCellarBottles", "sCellarCases", record);
  MainDisplayCellarPageRecord();
  // Leaving the box with the stock the wine has is no edit: a command or a
  // page change that leaves it after a save finds nothing to save.
  if (record.Data.nwStock != stock || record.Data.nwBottlesPerCase != perCase) {
    MainUpdateButtonsDeferred(true);
  } else {
    MainUpdateButtons();
    MainRequestDisplaySoon();
  }
}

void MainDatePickerEnter(int slot) {
  const QString field = slotControl(slot, "sCellarOption", "sAddWineOption");
  // An empty slot is given today's date before the picker is set from it.
  if (trimmed(textOf(field)).empty()) setTextOf(field, StrDateDMY(dateToday()));
  auto *picker =
      child<QDateEdit>(slotControl(slot, "CellarDateTimePicker", "AddWineDateTimePicker"));
  const double date = StrToDateTolerant(textOf(field));
  // A slot text that does not read as a date leaves the picker as it was.
  if (picker == nullptr || date <= 0) return;
  MainBlockScope screen(Hub().MainBusyScreen);
  // Without the blocker, dateChanged would run pickerToSlot and write the date back into the slot
  // as if the user had chosen it.
  const QSignalBlocker quiet(picker);
  picker->setDate(qDateFromDate(date));
}

namespace {
void pickerToSlot(int slot) {
  auto *picker =
      child<QDateEdit>(slotControl(slot, "CellarDateTimePicker", "AddWineDateTimePicker"));
  if (picker == nullptr) return;
  // The slot's text changes as if the user had typed it, so its change event runs.
  auto *combo = child<QComboBox>(slotControl(slot, "sCellarOption", "sAddWineOption"));
  if (combo != nullptr)
    combo->setEditText(AnsiToQString(StrDateDMY(dateFromQDate(picker->date()))));
}
}  // namespace

void MainAddWineDatePickerChange(int slot) { pickerToSlot(slot); }
void MainCellarDatePickerChange(int slot) { pickerToSlot(slot); }

void MainSetTypeButtons(bool cellar, int bits) {
  if (cellar)
    MainSetCellarTypeButtons(bits);
  else
    MainSetAddWineTypeButtons(bits);
}

// ---- Cellar page name fields ----

namespace {
// The program fills the name fields under the screen counter.
bool writingNameFields() { return Hub().MainBusyScreen > 0; }

void cellarNameChanged(bool winery) {
  // Checked before anything is cleared, as showing a wine writes these same fields.
  if (writingNameFields()) return;
  MainClearSearch();
  BlankCellarLabelImage();
  // Only an emptied winery clears the winemaker notes; a changed one keeps them.
  if (winery && trimmed(textOf("sFieldCellarWinery")).empty()) MainCellarShowWinemakerNotes("");
  MainUpdateButtonsDeferred(true);
}
}  // namespace

void DoMainCellarWineryChange() { cellarNameChanged(true); }
void DoMainsFieldCellarlabelChange() { cellarNameChanged(false); }

void DoMainsFieldCellarRegionChange() {
  MainClearFilter();
  const std::string region = textOf("sFieldCellarRegion");
  // The prefix is looked up only when the text ends with a space, that is, when a word has just
  // been finished, so half a word does not switch the country. setTextOf holds the screen counter,
  // so the country's own change handler returns at once.
  if (!region.empty() && region.back() == ' ') {
    const std::string name = IniCountryCodeToName(IniCountryTextPrefix(region));
    if (!name.empty() && IniValidCountryCode(IniCountryTextPrefix(region)) != "")
      setTextOf("sFieldCellarCountry", name);
  }
  DoMainsFieldCellarlabelChange();
}

void DoMainsFieldCellarvarietyChange() {
  if (writingNameFields()) return;
  TCellar &record = PageRecords().CellarPageRecord;
  IOCellarLimitNotesSize(record);
  // The memo may be showing the guide's notes when the record has none of its own, so it is
  // emptied before the page is read.
  if (record.Data.sWinemakerNotes.empty()) showNotes("CellarWinemakerNotesMemo", "");
  // Compared before the page is read: afterwards the record would hold the box's variety and no
  // difference would show.
  if (textOf("sFieldCellarvariety") != record.Wine.Names.sVariety) forgetGuideIdentity(record);
  MainReadCellarPageGuarded(true);
  showNotes("CellarVarietalNotes",
            RefVarietalNotesOfVarieties(record.Wine.Names.sVariety, record.Wine.bWineType));
  MainRefreshRowNotes(record);
  showNotes("CellarWinemakerNotesMemo", record.Data.sWinemakerNotes);
}

void DoMainsCellarVariety2015Exit() {
  TCellar &record = PageRecords().CellarPageRecord;
  forgetGuideIdentity(record);
  // The tidied list is written under the screen counter, so the variety's change handler returns
  // early. The varietal notes are therefore looked up here, from the box and not from the record.
  setTextOf("sFieldCellarvariety", StrTidyCommaList(textOf("sFieldCellarvariety")));
  showNotes("CellarVarietalNotes",
            RefVarietalNotesOfVarieties(textOf("sFieldCellarvariety"), record.Wine.bWineType));
}

void DoMainsFieldCellarCountryChange() {
  if (Hub().MainBusyScreen > 0) return;
  MainReadCellarPageGuarded(true);
  MainClearSearch();
  TCellar &record = PageRecords().CellarPageRecord;
  // Copied after the read, so it holds the country just chosen along with the other fields on
  // screen. Putting it back undoes whatever the calls in between change in the record.
  const TCellar kept = record;
  {
    MainBlockScope screen(Hub().MainBusyScreen);
    if (screen.Acquired()) {
      MainClearSearch();
      BlankCellarLabelImage();
      MainUpdateButtonsDeferred(true);
    }
  }
  record = kept;
  MainDisplayCellarPageRecord();
  CellarPageUserEdited();
}

// ---- Cellar page details ----

void DoMainsCellarBarcodeChange() {
  {
    // The inner block releases the counter before DoMainCellarDetailsChanged, which has to acquire
    // it and would otherwise return without reading the edit.
    MainBlockScope screen(Hub().MainBusyScreen);
    if (TMainForm *form = MainForm())
      MainBarcodeHint(textOf("sCellarBarcode"), form->findChild<QLabel *>("CellarBarcodeImage"));
  }
  DoMainCellarDetailsChanged();
}

void DoMainsAddwineBarcodeChange() {
  // Handled on the next tick: a scanner types the code a key at a time.
  RunAfterDelay(2, [] {
    // The scope stands inside the delayed call, since one opened outside would have ended before
    // the call runs.
    MainBlockScope screen(Hub().MainBusyScreen);
    MainAddWineFieldChanged();
    if (TMainForm *form = MainForm())
      MainBarcodeHint(textOf("sAddwineBarcode"), form->findChild<QLabel *>("AddWineBarcodeImage"));
  });
}

void DoMainCellarDetailsChanged() {
  MainClearFilter();
  // Only the user's own edits go on: a page the program fills (holding the
  // screen counter) would otherwise mark the wine it shows as modified.
  MainBlockScope screen(Hub().MainBusyScreen);
  if (!screen.Acquired()) return;
  // A typed price is a change of the wine like any other: the save keeps it.
  // Leaving the wine unmodified let the save report success and drop it.
  // The edit reaches the record at once: this change event holds the screen
  // counter, so the page is read here rather than through the guarded reader,
  // which would find the counter taken and read nothing.
  UpdateCellarPageRecordFromScreen(false);
  MainCellarFieldChanged();
  // The buttons are set from the record just read, while the counter is still held.
  MainSetTypeButtons(true, PageRecords().CellarPageRecord.Wine.bWineType);
  MainRequestDisplay();
  MainUpdateButtonsDeferred(false);
}

void DoMainsCellarNotesKeyDown() {
  changeSender() = MainLastInput().Target;
  DoMainCellarDetailsChanged();
  changeSender() = nullptr;
}

void DoMainsCellarBottlesChange() { DoMainCellarDetailsChanged(); }

void DoMainsCellarTagChange() {
  MainClearFilter();
  // The tag goes straight into the record, without a reading of the whole page.
  PageRecords().CellarPageRecord.Data.sFirstTag = textOf("sCellarTag");
  MainRequestDisplaySoon();
}

void DoMainCellarWinemakerNotesMemoChange() {
  // showNotes holds the counter while it writes, so notes shown by the program stop here and are
  // not stored as the wine's own.
  MainBlockScope screen(Hub().MainBusyScreen);
  if (!screen.Acquired()) return;
  MainCellarFieldChanged();
  PageRecords().CellarPageRecord.Data.sWinemakerNotes = storedNotes("CellarWinemakerNotesMemo");
}

void DoMainCellarWinemakerNotesMemoMouseDown() {
  // Notes the user did not type may be the guide's, and storing them would make them the wine's
  // own.
  if (notesTyped("CellarWinemakerNotesMemo"))
    PageRecords().CellarPageRecord.Data.sWinemakerNotes = storedNotes("CellarWinemakerNotesMemo");
}

void DoMainCellarVarietalNotesMouseDown() {
  if (auto *notes = child("CellarNotesPages")) notes->setFocus();
}
void DoMainAddWineVarietalNotesMouseDown() {
  if (auto *notes = child("AddWineNotesPages")) notes->setFocus();
}

// ---- Option slots ----

#define VINTROVA_SLOT_BODIES(i)                                         \
  void DoMainsCellarOption##i##CloseUp() { cellarOptionCloseUp(i); }    \
  void DoMainsAddWineOption##i##CloseUp() { MainRequestDisplay(); }     \
  void DoMainsCellarOption##i##LabelClick() { MainChooseSlotField(i); } \
  void DoMainsAddWineOption##i##LabelClick() { MainChooseSlotField(kAddWineSlotBase + i); }
// The number is pasted into the function names, so it has to be a literal and no loop can stand
// in. Slot 3 gives DoMainsAddWineOption3LabelClick, which chooses the field for slot 23.
VINTROVA_SLOT_BODIES(0)
VINTROVA_SLOT_BODIES(1)
VINTROVA_SLOT_BODIES(2)
VINTROVA_SLOT_BODIES(3)
VINTROVA_SLOT_BODIES(4)
VINTROVA_SLOT_BODIES(5)
VINTROVA_SLOT_BODIES(6)
VINTROVA_SLOT_BODIES(7)
VINTROVA_SLOT_BODIES(8)
VINTROVA_SLOT_BODIES(9)
VINTROVA_SLOT_BODIES(10)
VINTROVA_SLOT_BODIES(11)
#undef VINTROVA_SLOT_BODIES

// ---- Add Wine page ----

void DoMainAddWineNameChange() {
  // The ids and the image belong to the wine as it was named before, so a change of winery, label
  // or variety drops them.
  TCellar &record = PageRecords().AddWinePageRecord;
  forgetGuideIdentity(record);
  record.Data.sImage.clear();
}

void DoMainsAddWineVariety2015Exit() {
  TCellar &record = PageRecords().AddWinePageRecord;
  IOCellarLimitNotesSize(record);
  forgetGuideIdentity(record);
  record.Data.sImage.clear();
  setTextOf("sAddWineVariety", StrTidyCommaList(textOf("sAddWineVariety")));
  // Read after the list is tidied, so that the record, and the look-ups below that use it, have
  // the tidied varieties.
  MainReadAddWinePageGuarded(true);
  MainRefreshRowNotes(record);
  showNotes("AddWineVarietalNotes",
            RefVarietalNotesOfVarieties(record.Wine.Names.sVariety, record.Wine.bWineType));
  // Asked once the ids are cleared and the new variety is in the record, so that the notes suit
  // the record as it now stands.
  const std::string notes = CellarRefWineNotes(record);
  record.sGuideWineNotes = notes;
  record.Data.sWinemakerNotes = notes;
  MainRefreshRowNotes(record);
  showNotes("AddWineWinemakerNotes", record.Data.sWinemakerNotes);
}

void DoMainAddWineNotesChange() {
  MainReadAddWinePageGuarded(false);
  Hub().AddWinePageState = 1;
}

void DoMainAddWineWinemakerNotesChange() {
  MainBlockScope screen(Hub().MainBusyScreen);
  if (!screen.Acquired()) return;
  PageRecords().AddWinePageRecord.Data.sWinemakerNotes = storedNotes("AddWineWinemakerNotes");
}

void DoMainAddWineWinemakerNotesMouseDown() {
  if (!notesTyped("AddWineWinemakerNotes")) return;
  const std::string notes = storedNotes("AddWineWinemakerNotes");
  TCellar &record = PageRecords().AddWinePageRecord;
  if (notes != record.Data.sWinemakerNotes) record.Data.sWinemakerNotes = notes;
}

namespace {
// A year box whose text can be refused: the page whose record is read again, the box's name and
// the caption used in the message.
struct TYearBox {
  int Page;
  const char *Box;
  const char *Caption;
};
constexpr TYearBox kYearBoxes[] = {{kCellarPage, "sCellarVintage", "Vintage"},
                                   {kCellarPage, "sCellarBestAt", "Peak"},
                                   {kAddWinePage, "sAddWineVintage", "Vintage"},
                                   {kAddWinePage, "sAddWineBestAt", "Peak"}};

// A year box keeps the last year the page took in it: what the program
// showed there, or what the box was left holding.
constexpr const char *kTakenYearProperty = "takenYear";
// And the Cellar page's state and the box's text when the user began on the
// box (it took the keyboard, or was left with a year taken): a year refused
// and put back then leaves the page as it was.
constexpr const char *kEntryStateProperty = "entryPageState";
constexpr const char *kEntryTextProperty = "entryText";

void beginOnYear(QLineEdit *edit) {
  // Kept as properties of the box, so each box remembers its own starting point for as long as it
  // exists.
  edit->setProperty(kEntryStateProperty, static_cast<int>(Hub().CellarPageState));
  edit->setProperty(kEntryTextProperty, edit->text());
}

// The Cellar page's year boxes note where the user began on them.
class TYearEntry : public QObject {
 public:
  // The box is both parent and watched object, so the filter is deleted along with it.
  explicit TYearEntry(QLineEdit *edit) : QObject(edit), m_edit(edit) {
    edit->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject *watched, QEvent *e) override {
    if (e->type() == QEvent::FocusIn) beginOnYear(m_edit);
    return QObject::eventFilter(watched, e);
  }

 private:
  QLineEdit *m_edit;
};

void takeYear(QLineEdit *edit, const char *caption) {
  const QString text = edit->text();
  // A refused text is not taken, so the property goes on holding the last accepted year.
  if (MainRefusedYearMessage(caption, QStringToAnsi(text)).empty())
    edit->setProperty(kTakenYearProperty, text);
}

// A year the record cannot keep would be stored as no year without a word:
// the box shows the year the wine had again, so nothing of the wine is lost
// to the refusal, and the user is told.
void refuseUnkeptYear(const TYearBox &year) {
  auto *edit = child<QLineEdit>(year.Box);
  if (edit == nullptr) return;
  const std::string message = MainRefusedYearMessage(year.Caption, QStringToAnsi(edit->text()));
  if (message.empty()) {
    // An accepted year becomes the one to fall back on. On the Cellar page the starting point
    // moves up to it as well, so a later refusal is compared with this text and not with an older
    // one.
    takeYear(edit, year.Caption);
    if (year.Page == kCellarPage) beginOnYear(edit);
    return;
  }
  // With 2015 taken and a refused year typed over it, the box shows 2015 again. The write holds
  // the screen counter, so the detail handler does not treat it as an edit.
  setTextOf(year.Box, QStringToAnsi(edit->property(kTakenYearProperty).toString()));
  // The refused text has already gone to MainReadTypedPageEdit key by key, so the record is
  // brought back in line with the restored box.
  MainReadTypedPageEdit(year.Page);
  // The year put back is no edit: a wine shown unchanged when the user began
  // on the box is the stored wine again, and no command asks to save it.
  if (year.Page == kCellarPage && Hub().CellarPageState == 2 &&
      edit->property(kEntryStateProperty).toInt() == 1 &&
      edit->text() == edit->property(kEntryTextProperty).toString()) {
    // Reached, for example, when the box held "2015" in state 1 on entry, the typing raised the
    // state to 2 and "2015" is back. If an edit elsewhere had already made the state 2 on entry,
    // the test fails and that edit stays pending.
    CellarPageEditDropped();
    MainUpdateButtons();
  }
  // Box, record and page state are settled before the message comes up.
  ConfirmMessage(message);
  RefuseFieldLeft();
}

// What the program writes into a year box is a year the wine has; what the
// user types is taken only once the box is left.
void keepTakenYears(TMainForm &form) {
  for (const TYearBox &year : kYearBoxes) {
    auto *edit = form.findChild<QLineEdit *>(year.Box);
    if (edit == nullptr) continue;
    takeYear(edit, year.Caption);
    if (year.Page == kCellarPage) new TYearEntry(edit);
    // One flag for each box, shared by its two lambdas, which live on after this loop. setText
    // does not emit textEdited, so spin steps and setTextOf count as program writes and are taken
    // at once, while typed text waits for the exit handler.
    auto typed = std::make_shared<bool>(false);
    QObject::connect(edit, &QLineEdit::textEdited, &form, [typed] { *typed = true; });
    QObject::connect(edit, &QLineEdit::textChanged, &form, [typed, edit, caption = year.Caption] {
      if (!std::exchange(*typed, false)) takeYear(edit, caption);
    });
  }
}

void refuseUnkeptYear(const char *box) {
  // Compared as text, since equal literals need not share one address.
  for (const TYearBox &year : kYearBoxes)
    if (std::string_view(year.Box) == box) refuseUnkeptYear(year);
}
}  // namespace

void DoMainsAddWineVintageExit() {
  // Widened before the check. This is a program write, so an acceptable year is already taken here
  // by the connection from keepTakenYears; a refused one leaves the taken year as it was, ready to
  // be put back by the next call.
  setTextOf("sAddWineVintage", MainWidenYearText(textOf("sAddWineVintage")));
  refuseUnkeptYear("sAddWineVintage");
}
void DoMainsAddWineBestAtExit() {
  setTextOf("sAddWineBestAt", MainWidenYearText(textOf("sAddWineBestAt")));
  refuseUnkeptYear("sAddWineBestAt");
}
void DoMainsCellarVintageExit() { refuseUnkeptYear("sCellarVintage"); }
void DoMainsCellarBestAtExit() { refuseUnkeptYear("sCellarBestAt"); }

void DoMainsAddWineCountryChange() {
  // Held throughout the switch, so that changes to this box made while the country is being
  // selected are ignored.
  MainBlockScope command(Hub().MainBusyCommand);
  if (!command.Acquired()) return;
  auto *country = child<QComboBox>("sAddWineCountry");
  if (country == nullptr) return;
  const QString name = country->currentText();
  // The match ignores letter case but needs the whole name, so a name still being typed does not
  // switch the country until it is complete.
  if (name.isEmpty() || country->findText(name, Qt::MatchFixedString) < 0) return;
  const std::string code = IniCountryToCode(QStringToAnsi(name));
  // Choosing the country already in use starts no switch.
  if (!code.empty() && !StrSameText(code, Ini().inisCountry))
    MainAddWineSelectCountry(QStringToAnsi(name));
}

void DoMainsAddWineCountrySelect() { DoMainsAddWineCountryChange(); }

void DoMainsAddWineCountryExit() {
  auto *country = child<QComboBox>("sAddWineCountry");
  TMainForm *form = MainForm();
  if (country == nullptr || form == nullptr) return;
  std::vector<std::string> items;
  for (int i = 0; i < country->count(); ++i) items.push_back(QStringToAnsi(country->itemText(i)));
  const std::string choice = MainCountryChoice(QStringToAnsi(country->currentText()), items);
  if (choice.empty()) return;
  {
    // setCurrentIndex would signal a change by itself, but not when the index stays the same. With
    // the signals blocked and the handler raised explicitly below, it is raised once in either
    // case.
    const QSignalBlocker quiet(country);
    country->setCurrentIndex(country->findText(AnsiToQString(choice), Qt::MatchExactly));
  }
  form->RaiseHandler(country, "sAddWineCountryChange");
}

void DoMainsAddWineCountryKeyPress() {
  const int key = MainLastInput().Key;
  // These keys finish the entry, so they act like leaving the box; other keys do nothing here.
  if (key == Qt::Key_Tab || key == Qt::Key_Return || key == Qt::Key_Enter)
    DoMainsAddWineCountryExit();
}

void DoMainButtonAddWineSaveClick() { MainAddWineToCellar(); }

void DoMainButtonAddWineClearFieldsClick() {
  LogLine("AddWineClearFields");
  MainClearAddWinePage();
}

// ---- Quantity boxes ----

void DoMainsAddWineTotalExit() { MainDisplayAddWinePageRecord(); }
// Cases and Bottles are worked out together whichever of them is left, while leaving Total only
// shows the page again from its record.
void DoMainsAddWineCasesExit() { MainAddWineCasesToStock(); }
void DoMainsAddWineBottlesExit() { MainAddWineCasesToStock(); }
void DoMainsCellarTotalExit() { MainDisplayCellarPageRecord(); }
void DoMainsCellarCasesExit() { MainCellarCasesToStock(); }
void DoMainsCellarBottlesExit() { MainCellarCasesToStock(); }

// ---- Mouse ----

void DoMainStringGridAddWineWinesMouseMove() {
  MainResetCursor();
  TMainForm *form = MainForm();
  if (form == nullptr) return;
  // Rebuilt at each move, so the tip names the country now in the box.
  const std::string hint = "Click on the wine from " + textOf("sAddWineCountry") +
                           " to select it, or right-click for menu";
  form->StringGridAddWineWines->viewport()->setToolTip(AnsiToQString(hint));
}
void DoMainDefaultMouseMove() { MainResetCursor(); }

void DoMainIntellimouse1wheel() {
  TMainForm *form = MainForm();
  if (form == nullptr || Hub().ActivePageNumber != kAddWinePage) return;
  QWidget *winery = form->findChild<QWidget *>("sAddWineWinery");
  TGridViewWidget *grid = form->StringGridAddWineWines;
  // Focus passes to the grid only from an empty winery box; once something is typed there, it
  // stays.
  if (winery == nullptr || !winery->hasFocus() || !trimmed(textOf("sAddWineWinery")).empty())
    return;
  if (grid->isEnabled() && grid->isVisible()) grid->setFocus();
}

// ---- Installation ----

namespace {
// Every box, drop-down, type button and date picker of a page's fields takes
// what the user does into the page's record at once. The page is shown again
// from its record by many events (leaving Bottles, Cases or Total, a spin, a
// look-up); the page display's own reading waits for a pause in the typing,
// so without this a redraw right after typing put back what the record held.
// Program writes change no record here: they hold the screen counter, or
// raise none of these user signals.
void bindTypedEditReads(TMainForm &form, const char *fieldsPanel, int page) {
  auto *fields = form.findChild<QWidget *>(fieldsPanel);
  if (fields == nullptr) return;
  const auto read = [page] { MainReadTypedPageEdit(page); };
  // The search is recursive, so it also finds the edit lines inside editable combo boxes and date
  // pickers. Typing in those is covered here, and the loops below add choices from a list, clicks
  // and dates.
  for (QLineEdit *edit : fields->findChildren<QLineEdit *>()) {
    // Read after the box's own change handlers, which compare the box with
    // the record: textEdited comes before textChanged, so it only marks.
    auto typed = std::make_shared<bool>(false);
    QObject::connect(edit, &QLineEdit::textEdited, &form, [typed] { *typed = true; });
    QObject::connect(edit, &QLineEdit::textChanged, &form, [typed, read] {
      if (std::exchange(*typed, false)) read();
    });
  }
  // activated comes from a choice by the user; setting the index or the text in code does not
  // raise it.
  for (QComboBox *combo : fields->findChildren<QComboBox *>())
    QObject::connect(combo, &QComboBox::activated, &form, read);
  // setChecked does not raise clicked, so setting the type buttons from the record causes no read.
  for (QPushButton *button : fields->findChildren<QPushButton *>())
    if (button->isCheckable()) QObject::connect(button, &QPushButton::clicked, &form, read);
  // The handler connected by bindPickers runs first and puts the date into the option slot; this
  // read then finds it there.
  for (QDateEdit *picker : fields->findChildren<QDateEdit *>())
    QObject::connect(picker, &QDateEdit::dateChanged, &form, read);
}
}  // namespace

void MainInstallFieldEvents(TMainForm &form) {
  // Qt runs the slots of one signal in the order they were connected, so the order of the calls
  // below decides which handler sees a change first.
  for (const TSpinDef &def : spinDefs()) addSpinButtons(form, def);
  bindPickers(form, true);
  bindPickers(form, false);
  const auto w = [&form](const char *name) { return form.findChild<QWidget *>(name); };
  bindChange(form, w("sFieldCellarWinery"), "CellarWineryChange");
  bindChange(form, w("sFieldCellarlabel"), "sFieldCellarlabelChange");
  bindChange(form, w("sFieldCellarRegion"), "sFieldCellarRegionChange");
  bindChange(form, w("sFieldCellarvariety"), "sFieldCellarvarietyChange");
  bindChange(form, w("sFieldCellarCountry"), "sFieldCellarCountryChange");
  bindChange(form, w("sCellarBarcode"), "sCellarBarcodeChange");
  bindChange(form, w("sAddwineBarcode"), "sAddwineBarcodeChange");
  form.BindExit(w("sFieldCellarvariety"), "sCellarVariety2015Exit");
  for (const char *name :
       {"sCellarVintage", "sCellarBestAt", "sCellarValue", "sCellarVR", "sCellarAlc",
        "sCellarBottles", "sCellarCases", "sCellarTotal", "CellarWineryDetailsMemo",
        "sCellarNotes1", "sCellarNotes2", "MemoCellarLog"})
    bindChange(form, w(name), "CellarDetailsChanged");
  // Both names are tried for each number, and bindChange passes over a control that is missing.
  // The built name has to last only for the look-up, while the handler name is a literal because
  // its pointer is kept.
  for (int i = 0; i < kMainOptionSlots; ++i) {
    bindChange(form, w(qPrintable("sCellarOption" + QString::number(i))), "CellarDetailsChanged");
    bindChange(form, w(qPrintable("sCellarOptionEdit" + QString::number(i))),
               "CellarDetailsChanged");
  }
  // activated is sent even when the country picked is the one already shown, a case in which no
  // text change comes.
  if (auto *country = form.findChild<QComboBox *>("sFieldCellarCountry"))
    QObject::connect(country, &QComboBox::activated, &form, [&form, country] {
      changeSender() = country;
      form.RaiseHandler(country, "CellarDetailsChanged");
      changeSender() = nullptr;
    });
  bindChange(form, w("CellarWinemakerNotesMemo"), "CellarWinemakerNotesMemoChange");
  form.BindKeyPress(w("CellarWinemakerNotesMemo"), "sCellarNotesKeyDown");
  for (const char *name : {"sAddWineWinery", "sAddWineLabel", "sAddWineVariety"})
    bindChange(form, w(name), "AddWineNameChange");
  form.BindExit(w("sAddWineVariety"), "sAddWineVariety2015Exit");
  bindChange(form, w("AddWineNotes1"), "AddWineNotesChange");
  bindChange(form, w("AddWineNotes2"), "AddWineNotesChange");
  bindChange(form, w("AddWineWinemakerNotes"), "AddWineWinemakerNotesChange");
  form.BindKeyPress(w("AddWineWinemakerNotes"), "AddWineWinemakerNotesKeyPress");
  form.BindKeyPress(w("sAddwineBarcode"), "sAddwineBarcodeKeyPress");
  // The winemaker notes open links and the rich-edit popup like the other memos.
  for (const char *name : {"CellarWinemakerNotesMemo", "AddWineWinemakerNotes"})
    if (auto *memo = form.findChild<QTextEdit *>(name)) {
      form.BindRichEdit(memo);
      // Presses go to the viewport and not to the memo itself, so the viewport is watched.
      watch(form, memo->viewport(), keep(std::string(name) + "MouseDown"),
            QEvent::MouseButtonPress);
    }
  for (const char *name : {"CellarVarietalNotes", "AddWineVarietalNotes"})
    if (auto *memo = form.findChild<QTextEdit *>(name))
      watch(form, memo->viewport(), keep(std::string(name) + "MouseDown"),
            QEvent::MouseButtonPress);
  if (TGridViewWidget *grid = form.StringGridAddWineWines) {
    // Without tracking, Qt sends mouse moves only while a button is held down.
    grid->setMouseTracking(true);
    watch(form, grid->viewport(), "StringGridAddWineWinesMouseMove", QEvent::MouseMove);
  }
  // Moving over the pages, the notes tabs, the wine age or the details panel
  // puts back the ordinary cursor a link or a busy spell may have left.
  const std::pair<const char *, const char *> moves[] = {
      {"WinePages", "zzzWinePagesMouseMove"},
      {"CellarNotesPages", "CellarNotesPagesMouseMove"},
      {"AddWineNotesPages", "AddWineNotesPagesMouseMove"},
      {"LblCellarWineAge", "LblCellarWineAgeMouseMove"},
      {"LblAddWineWineAge", "LblAddWineWineAgeMouseMove"},
      {"PanelAddWineDetails", "PanelAddWineDetailsMouseMove"},
  };
  for (const auto &[name, handler] : moves)
    if (auto *widget = form.findChild<QWidget *>(name)) {
      widget->setMouseTracking(true);
      watch(form, widget, handler, QEvent::MouseMove);
    }
  keepTakenYears(form);
  // Last, so that the handlers bound above run before the page is read.
  bindTypedEditReads(form, "PanelCellarDetailsFields", kCellarPage);
  bindTypedEditReads(form, "PanelAddWineDetailsFields", kAddWinePage);
}

const std::vector<TMainHandler> &MainFieldEventHandlers() {
  // Built on the first call and kept, so the names stored through keep are added only once here.
  static const std::vector<TMainHandler> handlers = [] {
    // An entry without a body names another handler in its third field, as
    // "sCellarOption30LabelClick" does.
    std::vector<TMainHandler> h = {
        {"CellarWineryChange", DoMainCellarWineryChange, nullptr, nullptr},
        {"sFieldCellarlabelChange", DoMainsFieldCellarlabelChange, nullptr, nullptr},
        {"sFieldCellarRegionChange", DoMainsFieldCellarRegionChange, nullptr, nullptr},
        {"sFieldCellarvarietyChange", DoMainsFieldCellarvarietyChange, nullptr, nullptr},
        {"sCellarVariety2015Exit", DoMainsCellarVariety2015Exit, nullptr, nullptr},
        {"sFieldCellarCountryChange", DoMainsFieldCellarCountryChange, nullptr, nullptr},
        {"sCellarBarcodeChange", DoMainsCellarBarcodeChange, nullptr, nullptr},
        {"sAddwineBarcodeChange", DoMainsAddwineBarcodeChange, nullptr, nullptr},
        {"CellarDetailsChanged", DoMainCellarDetailsChanged, nullptr, nullptr},
        {"sCellarBottlesChange", DoMainsCellarBottlesChange, nullptr, nullptr},
        {"sCellarOption30CloseUp", [] { cellarOptionCloseUp(kUnboundCellarSlot); }, nullptr,
         nullptr},
        {"sCellarOption30LabelClick", nullptr, "sCellarOption10LabelClick", nullptr},
        {"CellarWinemakerNotesMemoChange", DoMainCellarWinemakerNotesMemoChange, nullptr, nullptr},
        {"CellarWinemakerNotesMemoKeyPress", DoMainCellarWinemakerNotesMemoChange, nullptr,
         nullptr},
        {"CellarWinemakerNotesMemoMouseDown", DoMainCellarWinemakerNotesMemoMouseDown, nullptr,
         nullptr},
        {"CellarVarietalNotesMouseDown", DoMainCellarVarietalNotesMouseDown, nullptr, nullptr},
        {"AddWineVarietalNotesMouseDown", DoMainAddWineVarietalNotesMouseDown, nullptr, nullptr},
        {"AddWineNameChange", DoMainAddWineNameChange, nullptr, nullptr},
        {"sAddWineVariety2015Exit", DoMainsAddWineVariety2015Exit, nullptr, nullptr},
        {"AddWineNotesChange", DoMainAddWineNotesChange, nullptr, nullptr},
        {"AddWineWinemakerNotesChange", DoMainAddWineWinemakerNotesChange, nullptr, nullptr},
        {"AddWineWinemakerNotesKeyPress", DoMainAddWineWinemakerNotesChange, nullptr, nullptr},
        {"AddWineWinemakerNotesMouseDown", DoMainAddWineWinemakerNotesMouseDown, nullptr, nullptr},
        {"ButtonAddWineSaveClick", DoMainButtonAddWineSaveClick, nullptr, nullptr},
        {"ButtonAddWineClearFieldsClick", DoMainButtonAddWineClearFieldsClick, nullptr, nullptr},
        {"sAddwineBarcodeKeyPress", DoMainsAddwineBarcodeKeyPress, nullptr, nullptr},
        // Mouse moves log nothing: a line per move would bury the run log.
        {"StringGridAddWineWinesMouseMove", DoMainStringGridAddWineWinesMouseMove, nullptr, ""},
        {"FormMouseMove", DoMainDefaultMouseMove, nullptr, ""},
        {"HandPointMouseMove", DoMainDefaultMouseMove, nullptr, ""},
        {"DefaultMouseMove", DoMainDefaultMouseMove, nullptr, ""},
        {"PanelAddWineDetailsMouseMove", DoMainDefaultMouseMove, nullptr, ""},
        {"zzzWinePagesMouseMove", DoMainzzzWinePagesMouseMove, nullptr, ""},
        {"LblCellarWineAgeMouseMove", DoMainLblWineAgeMouseMove, nullptr, ""},
        {"LblAddWineWineAgeMouseMove", DoMainLblWineAgeMouseMove, nullptr, ""},
        {"CellarNotesPagesMouseMove", DoMainCellarNotesPagesMouseMove, nullptr, ""},
        {"AddWineNotesPagesMouseMove", DoMainAddWineNotesPagesMouseMove, nullptr, ""},
    };
    // 16 is the number of rows in spinDefs and has to follow it: buttons of a row past this count
    // would raise names that get no handler here.
    addSpinHandlers(h, std::make_index_sequence<16>());
    addPickerHandlers(h, std::make_index_sequence<kMainOptionSlots>());
    return h;
  }();
  return handlers;
}

// ---- Label images ----

namespace {
void labelImageMouseDown(bool cellarImage) {
  const TMainInput input = MainLastInput();
  // The active page decides which record, image slot and wine test are used; cellarImage only
  // chooses the wording of the log.
  const bool cellar = Hub().ActivePageNumber == kCellarPage;
  const TCellar &record = cellar ? PageRecords().CellarPageRecord : PageRecords().AddWinePageRecord;
  TListRecord wine;
  // The conversion is given a copy, so it cannot alter the page's own record.
  TCellar copy = record;
  FromOldRecord(wine, copy);
  const bool hasWine = cellar ? MainCellarHasWine() : !trimmed(wine.sGenericWineName()).empty();
  TThumb &slot = cellar ? ThumbCellar() : ThumbAddWine();
  if (input.Button == Qt::RightButton && hasWine) {
    // While another command holds the counter, the click is dropped.
    MainBlockScope command(Hub().MainBusyCommand);
    if (!command.Acquired()) return;
    LogLine(std::string(cellarImage ? "Cellar" : "AddWine") + " label image: image selection");
    // The right button leads to adding an image only on the Add Wine page, when its slot has
    // IsImageAdd set; otherwise the selection dialog opens.
    if (!cellar && slot.IsImageAdd)
      DoImageAddClick(true);
    else
      DoImageSelectDlg(wine);
    return;
  }
  // A right click without a wine ends here as well.
  if (input.Button != Qt::LeftButton) return;
  if (!hasWine) {
    DoMainHelpAbout();
    return;
  }
  LogLine(std::string(cellarImage ? "Cellar" : "AddWine") + " label image: image slot");
  if (slot.IsImageAdd)
    DoImageAddClick(true);
  else
    DoImageShowLabelImage();
  if (cellar) {
    // The image may have been changed by the call above, so the slot forgets the previous one
    // before it is drawn again for the wine.
    ThumbCellar().ClearPreviousImage();
    ThumbCellar().Show(wine);
  }
}
}  // namespace

void DoMainCellarLabelImageMouseDown() { labelImageMouseDown(true); }
void DoMainAddWineLabelImageMouseDown() { labelImageMouseDown(false); }
