/*
 * Reads and changes properties of controls that the caller holds as plain QObject pointers. kindOf
 * sorts a control by its Qt class, and each Obj routine serves a fixed set of kinds; for the
 * others it changes nothing and returns a neutral value. The property routines return the value
 * from before the call, and a marker value makes them read without writing. The Combo routines
 * treat QComboBox and TAdvEdit alike, mainly through itemsOf and replaceItems. The rest are check
 * box helpers, the hooks through which the drop-down code reaches its controls, and a word wrap
 * measured with a font.
 */
#include "ui/control_routines.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <array>
#include <cassert>
#include <initializer_list>

#include "core/model/wine_names.h"
#include "core/storage/winery_file.h"
#include "core/text/csv_codec.h"
#include "core/text/hub.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"
#include "ui/barcode_controls.h"
#include "ui/lookup_edit.h"

namespace {

// The design's control kinds, each played by one widget class.
enum class Kind {
  // The kind of a null pointer and of a widget that fits no other kind; no routine accepts it.
  Unknown,
  Form,
  AdvEdit,
  Button,
  CheckBox,
  ComboBox,
  Edit,
  GroupBox,
  ListBox,
  Label,
  // A QPlainTextEdit. A QTextEdit is a RichEdit even where its object name says memo, so ObjBold
  // leaves it alone.
  Memo,
  PageControl,
  Panel,
  PrintBarcode,
  QRBarcode,
  RichEdit,
  SpeedButton,
  TabSheet,
  StringGrid,
  SpinButton,
  DateTimePicker,
  CoolBar,
  Splitter,
  RadioButton,
  MenuItem,
};

// QTabWidget keeps its pages in an inner QStackedWidget, so a page's parent is the stack and its
// grandparent the tab widget. ObjCaption walks the same two steps.
bool isTabSheet(const QWidget *w) {
  const auto *stack = qobject_cast<const QStackedWidget *>(w->parentWidget());
  return stack != nullptr && qobject_cast<const QTabWidget *>(stack->parentWidget()) != nullptr;
}

// The order of the tests matters. A QDateTimeEdit is also a QAbstractSpinBox, so it must be met
// first to become a DateTimePicker. The tab-sheet test follows the class tests: a table used
// directly as a tab page is a StringGrid, while a bare QWidget or QFrame there is a TabSheet.
Kind kindOf(QObject *control) {
  if (control == nullptr) return Kind::Unknown;
  if (qobject_cast<QAction *>(control)) return Kind::MenuItem;
  auto *w = qobject_cast<QWidget *>(control);
  if (w == nullptr) return Kind::Unknown;
  if (qobject_cast<QDialog *>(w) || qobject_cast<QMainWindow *>(w)) return Kind::Form;
  if (qobject_cast<TPrintBarcode *>(w)) return Kind::PrintBarcode;
  if (qobject_cast<TQRBarcode *>(w)) return Kind::QRBarcode;
  if (qobject_cast<TAdvEdit *>(w)) return Kind::AdvEdit;
  if (qobject_cast<QLineEdit *>(w)) return Kind::Edit;
  if (qobject_cast<QPlainTextEdit *>(w)) return Kind::Memo;
  if (qobject_cast<QTextEdit *>(w)) return Kind::RichEdit;
  if (qobject_cast<QLabel *>(w)) return Kind::Label;
  if (qobject_cast<QCheckBox *>(w)) return Kind::CheckBox;
  if (qobject_cast<QRadioButton *>(w)) return Kind::RadioButton;
  if (qobject_cast<QPushButton *>(w)) return Kind::Button;
  if (qobject_cast<QToolButton *>(w)) return Kind::SpeedButton;
  if (qobject_cast<QComboBox *>(w)) return Kind::ComboBox;
  if (qobject_cast<QGroupBox *>(w)) return Kind::GroupBox;
  if (qobject_cast<QTableView *>(w)) return Kind::StringGrid;
  if (qobject_cast<QListView *>(w)) return Kind::ListBox;
  if (qobject_cast<QTabWidget *>(w)) return Kind::PageControl;
  if (qobject_cast<QDateTimeEdit *>(w)) return Kind::DateTimePicker;
  if (qobject_cast<QAbstractSpinBox *>(w)) return Kind::SpinButton;
  if (qobject_cast<QToolBar *>(w)) return Kind::CoolBar;
  if (qobject_cast<QSplitter *>(w)) return Kind::Splitter;
  if (isTabSheet(w)) return Kind::TabSheet;
  // A panel is a plain frame; the other frames (scroll areas, stacks) are not.
  if (w->metaObject() == &QFrame::staticMetaObject) return Kind::Panel;
  // A bare QWidget counts as a form only when it is a window; as an ordinary child it is Unknown.
  if (w->isWindow() && w->metaObject() == &QWidget::staticMetaObject) return Kind::Form;
  return Kind::Unknown;
}

bool isOneOf(Kind kind, std::initializer_list<Kind> kinds) {
  for (Kind k : kinds)
    if (k == kind) return true;
  return false;
}

// The design's Enabled and Visible are the control's own flags, not whether its
// parents let it show.
bool ownEnabled(const QWidget *w) { return !w->testAttribute(Qt::WA_Disabled); }
// isVisibleTo answers whether the control would show if its parent did, so a control on a tab page
// that is not in front still counts as visible unless it was hidden itself. A window is asked
// directly, since it does not show inside its parent.
bool ownVisible(const QWidget *w) {
  return w->isWindow() ? w->isVisible() : w->isVisibleTo(w->parentWidget());
}

// Answers before, then applies 1 (on) or 2 (off).
template <typename Setter>
bool yesNo(bool before, int setting, Setter set) {
  // A setting other than these two makes the call a pure read.
  if (setting == kObjOn) set(true);
  if (setting == kObjOff) set(false);
  return before;
}

QString toQ(const std::string &s) { return AnsiToQString(s); }
std::string toAnsi(const QString &s) { return QStringToAnsi(s); }

// Red sits in the low byte, then green, then blue: red 255, green 128, blue 0 gives 255 + 128 *
// 256 = 33023. Alpha is dropped, so tColorToColor returns an opaque colour.
TColor colorToTColor(const QColor &c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }
QColor tColorToColor(TColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// A line edit draws its text with the Text role and a label with WindowText; using the other role
// would miss the colour seen on screen.
QPalette::ColorRole fontColorRole(Kind kind) {
  return kind == Kind::Edit ? QPalette::Text : QPalette::WindowText;
}

enum class Edge { Left, Top, Width, Height };

// MenuItem must stay out of this list: geometry casts to QWidget, and an action is not one.
// RadioButton is not listed either, so its edges read as 0 and are not changed.
const std::initializer_list<Kind> kGeometryKinds = {
    Kind::Form,        Kind::AdvEdit,  Kind::Button,       Kind::CheckBox,   Kind::ComboBox,
    Kind::Edit,        Kind::GroupBox, Kind::ListBox,      Kind::Label,      Kind::Memo,
    Kind::PageControl, Kind::Panel,    Kind::PrintBarcode, Kind::QRBarcode,  Kind::RichEdit,
    Kind::SpeedButton, Kind::TabSheet, Kind::StringGrid,   Kind::SpinButton, Kind::DateTimePicker,
    Kind::CoolBar,     Kind::Splitter};

// A negative value only reads, so a control cannot be moved to a negative position through here.
// Each change keeps the other coordinate or dimension as it is.
int geometry(QObject *control, Edge edge, int value) {
  if (!isOneOf(kindOf(control), kGeometryKinds)) return 0;
  auto *w = static_cast<QWidget *>(control);
  int before = 0;
  switch (edge) {
    case Edge::Left:
      before = w->x();
      if (value >= 0) w->move(value, w->y());
      break;
    case Edge::Top:
      before = w->y();
      if (value >= 0) w->move(w->x(), value);
      break;
    case Edge::Width:
      before = w->width();
      if (value >= 0) w->resize(value, w->height());
      break;
    case Edge::Height:
      before = w->height();
      if (value >= 0) w->resize(w->width(), value);
      break;
  }
  return before;
}

// The design's cursor numbers and the shapes that stand for them.
struct CursorShape {
  int number;
  Qt::CursorShape shape;
};
// Some shapes stand under two numbers, so a number need not survive a write and a read: -18 sets
// the forbidden sign, which reads back as -13, the first match.
constexpr std::array<CursorShape, 19> kCursors = {{
    {0, Qt::ArrowCursor},          {-1, Qt::BlankCursor},     {-2, Qt::ArrowCursor},
    {-3, Qt::CrossCursor},         {-4, Qt::IBeamCursor},     {-6, Qt::SizeBDiagCursor},
    {-7, Qt::SizeVerCursor},       {-8, Qt::SizeFDiagCursor}, {-9, Qt::SizeHorCursor},
    {-10, Qt::UpArrowCursor},      {-11, Qt::WaitCursor},     {-12, Qt::DragMoveCursor},
    {-13, Qt::ForbiddenCursor},    {-14, Qt::SplitHCursor},   {-15, Qt::SplitVCursor},
    {-18, Qt::ForbiddenCursor},    {-19, Qt::BusyCursor},     {-20, Qt::WhatsThisCursor},
    {-21, Qt::PointingHandCursor},
}};

// A control without a cursor of its own answers 0. The search passes over entry 0, so an arrow
// that was set on the control reads as -2 and can be told from none being set.
int cursorNumber(const QWidget *w) {
  if (!w->testAttribute(Qt::WA_SetCursor)) return 0;
  const Qt::CursorShape shape = w->cursor().shape();
  // This shape is not in kCursors. It is answered with the read marker, which ObjCursor takes as
  // "leave unchanged" when it is handed back.
  if (shape == Qt::SizeAllCursor) return kCursorRead;
  for (const CursorShape &c : kCursors)
    if (c.number != 0 && c.shape == shape) return c.number;
  return 0;
}

// 0 removes the control's own cursor, so that it shows its parent's again. A number missing from
// kCursors changes nothing.
void setCursorNumber(QWidget *w, int number) {
  if (number == 0) {
    w->unsetCursor();
    return;
  }
  for (const CursorShape &c : kCursors) {
    if (c.number == number) {
      w->setCursor(c.shape);
      return;
    }
  }
}

// ---- Items of combo boxes and lookup edits ----

QStringList itemsOf(QObject *control) {
  if (auto *combo = qobject_cast<QComboBox *>(control)) {
    QStringList items;
    items.reserve(combo->count());
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    return items;
  }
  if (auto *lookup = qobject_cast<TAdvEdit *>(control)) return lookup->LookupItems();
  return {};
}

bool isComboKind(QObject *control) {
  return qobject_cast<QComboBox *>(control) != nullptr ||
         qobject_cast<TAdvEdit *>(control) != nullptr;
}

// Replaces the items in one update. An editable combo box keeps what the user
// typed; a drop-down list keeps its choice when the new items still hold it.
void replaceItems(QObject *control, const QStringList &items) {
  if (auto *combo = qobject_cast<QComboBox *>(control)) {
    // Taken before clear, which loses both the choice and the typed text.
    const QString text = combo->currentText();
    // Its own setting, not the one its window's hold lends it: restoring that
    // would keep it unpainted once the window paints again.
    const bool updates = !combo->testAttribute(Qt::WA_ForceUpdatesDisabled);
    combo->setUpdatesEnabled(false);
    {
      // Without the blocker, change handlers would run on the passing states between clear and the
      // restored choice.
      const QSignalBlocker blocker(combo);
      combo->clear();
      combo->addItems(items);
      // Qt may select the first item put into an empty list, so the index is set explicitly. A
      // drop-down whose old text is not among the new items, compared with case, ends with no
      // choice.
      combo->setCurrentIndex(combo->isEditable() ? -1 : items.indexOf(text));
      // Must come after the index, because index -1 empties the edit text.
      if (combo->isEditable()) combo->setEditText(text);
    }
    combo->setUpdatesEnabled(updates);
    return;
  }
  if (auto *lookup = qobject_cast<TAdvEdit *>(control)) lookup->SetLookupItems(items);
}

// The first of several matching items wins; -1 means none matches.
int indexOfIgnoringCase(const QStringList &items, const std::string &text) {
  for (int i = 0; i < items.size(); ++i)
    if (AnsiSameText(toAnsi(items[i]), text)) return i;
  return -1;
}

TStringList toStringList(const QStringList &items) {
  TStringList list;
  for (const QString &item : items) list.Add(toAnsi(item));
  return list;
}

}  // namespace

// ---- Control properties ----

bool ObjBold(QObject *control, int setting) {
  const Kind kind = kindOf(control);
  if (!isOneOf(kind, {Kind::Edit, Kind::Memo})) return false;
  auto *w = static_cast<QWidget *>(control);
  const QFont font = w->font();
  // True for any of the four styles, not just bold: an italic edit answers true. Both settings
  // also clear italic, underline and strike-out, so switching bold off leaves plain text.
  const bool styled = font.bold() || font.italic() || font.underline() || font.strikeOut();
  if (setting == kObjOn || setting == kObjOff) {
    QFont changed = font;
    changed.setBold(setting == kObjOn);
    changed.setItalic(false);
    changed.setUnderline(false);
    changed.setStrikeOut(false);
    w->setFont(changed);
    w->update();
  }
  return styled;
}

bool ObjChecked(QObject *control, int setting) {
  switch (kindOf(control)) {
    case Kind::CheckBox: {
      auto *box = static_cast<QCheckBox *>(control);
      return yesNo(box->isChecked(), setting, [box](bool on) { box->setChecked(on); });
    }
    case Kind::MenuItem: {
      auto *item = static_cast<QAction *>(control);
      return yesNo(item->isChecked(), setting, [item](bool on) {
        // An action shows a check mark only when it is checkable, so this comes first. It is also
        // set when the mark is switched off.
        item->setCheckable(true);
        item->setChecked(on);
      });
    }
    case Kind::SpeedButton:
      return ObjDown(control, setting);
    default:
      return false;
  }
}

bool ObjDown(QObject *control, int setting) {
  const Kind kind = kindOf(control);
  auto *button = qobject_cast<QAbstractButton *>(control);
  // A speed button of a group stays down: a checkable tool button, or a
  // checkable push button (the wine-type buttons of the pages).
  const bool grouped = kind == Kind::Button && button != nullptr && button->isCheckable();
  if (kind != Kind::SpeedButton && !grouped) return false;
  // A checkable button keeps its state in isChecked, another tool button only looks pressed
  // through isDown. The setter below must make the same choice, or a read would not see what was
  // written.
  const bool down = button->isCheckable() ? button->isChecked() : button->isDown();
  return yesNo(down, setting, [button](bool on) {
    if (button->isCheckable())
      button->setChecked(on);
    else
      button->setDown(on);
  });
}

bool ObjEnabled(QObject *control, int setting) {
  const Kind kind = kindOf(control);
  if (!isOneOf(kind, {Kind::CheckBox, Kind::ComboBox, Kind::Edit, Kind::Label, Kind::SpeedButton,
                      Kind::SpinButton}))
    return false;
  auto *w = static_cast<QWidget *>(control);
  // These kinds get their background written into their own palette, where it stays until the next
  // call. Calling setEnabled on them directly would leave the old colour behind. Speed and spin
  // buttons keep their colours.
  const bool colours = isOneOf(kind, {Kind::CheckBox, Kind::ComboBox, Kind::Edit, Kind::Label});
  return yesNo(ownEnabled(w), setting, [w, colours](bool on) {
    w->setEnabled(on);
    if (colours) {
      // The window colour for an enabled control, the button face for a greyed one.
      const QColor back = QApplication::palette().color(on ? QPalette::Base : QPalette::Button);
      QPalette palette = w->palette();
      palette.setColor(QPalette::Base, back);
      palette.setColor(QPalette::Window, back);
      w->setPalette(palette);
    }
  });
}

int ObjLeft(QObject *control, int value) { return geometry(control, Edge::Left, value); }
int ObjTop(QObject *control, int value) { return geometry(control, Edge::Top, value); }
int ObjWidth(QObject *control, int value) { return geometry(control, Edge::Width, value); }
int ObjHeight(QObject *control, int value) { return geometry(control, Edge::Height, value); }

std::string ObjFontName(QObject *control, const std::string &name) {
  if (!isOneOf(kindOf(control), {Kind::Label, Kind::Edit, Kind::SpeedButton})) return {};
  auto *w = static_cast<QWidget *>(control);
  QFont font = w->font();
  const std::string before = toAnsi(font.family());
  // An empty name is the read marker here.
  if (!name.empty()) {
    font.setFamily(toQ(name));
    w->setFont(font);
  }
  return before;
}

TColor ObjFontColor(QObject *control, TColor color) {
  const Kind kind = kindOf(control);
  // The read marker is also the answer for a kind that is not served, so a caller that hands the
  // answer back as a colour changes nothing.
  if (!isOneOf(kind, {Kind::CheckBox, Kind::Label, Kind::Edit, Kind::Panel})) return kFontColorRead;
  auto *w = static_cast<QWidget *>(control);
  const QPalette::ColorRole role = fontColorRole(kind);
  QPalette palette = w->palette();
  const TColor before = colorToTColor(palette.color(role));
  if (color != kFontColorRead) {
    palette.setColor(role, tColorToColor(color));
    // Qt passes a panel's palette on to its children, so those without a text colour of their own
    // change with it.
    w->setPalette(palette);
  }
  return before;
}

std::string ObjCaption(QObject *control, const std::string &caption) {
  const Kind kind = kindOf(control);
  // ComboText has a read marker of its own, kComboUnchanged. A combo box must be read with that
  // one, since kCaptionUnchanged would be taken as a text to write.
  if (kind == Kind::ComboBox) return ComboText(control, caption);
  const bool change = caption != kCaptionUnchanged;
  const QString text = toQ(caption);
  switch (kind) {
    case Kind::Button:
    case Kind::CheckBox:
    case Kind::SpeedButton:
    case Kind::RadioButton: {
      auto *button = static_cast<QAbstractButton *>(control);
      const std::string before = toAnsi(button->text());
      if (change) button->setText(text);
      return before;
    }
    case Kind::Edit: {
      auto *edit = static_cast<QLineEdit *>(control);
      const std::string before = toAnsi(edit->text());
      if (change) edit->setText(text);
      return before;
    }
    case Kind::GroupBox: {
      auto *group = static_cast<QGroupBox *>(control);
      const std::string before = toAnsi(group->title());
      if (change) group->setTitle(text);
      return before;
    }
    case Kind::Label: {
      auto *label = static_cast<QLabel *>(control);
      const std::string before = toAnsi(label->text());
      if (change) {
        label->setText(text);
        // A label that is not in a layout keeps its size when its text changes, so a label marked
        // by ObjAutoSize is fitted again here.
        if (label->property("autoSize").toBool()) label->adjustSize();
      }
      return before;
    }
    case Kind::TabSheet: {
      auto *page = static_cast<QWidget *>(control);
      // The casts hold because kindOf answers TabSheet only after isTabSheet has checked this very
      // chain of parents.
      auto *tabs = static_cast<QTabWidget *>(page->parentWidget()->parentWidget());
      const int index = tabs->indexOf(page);
      const std::string before = toAnsi(tabs->tabText(index));
      if (change) tabs->setTabText(index, text);
      return before;
    }
    default:
      // Memos, lookup edits and actions, among others, end here: they read as empty and are not
      // written. The text of a lookup edit goes through ComboText instead.
      return {};
  }
}

bool ObjAutoSize(QObject *control, int setting) {
  if (kindOf(control) != Kind::Label) return false;
  auto *label = static_cast<QLabel *>(control);
  // Qt labels have no auto size of their own: the flag is kept on the label and
  // an auto-sized label fits its text whenever the caption routine changes it.
  const QVariant stored = label->property("autoSize");
  const bool before = stored.isValid() ? stored.toBool() : false;
  // Switching on fits the label at once; switching off leaves it at its present size.
  return yesNo(before, setting, [label](bool on) {
    label->setProperty("autoSize", on);
    if (on) label->adjustSize();
  });
}

bool ObjVisible(QObject *control, int setting) {
  const Kind kind = kindOf(control);
  // Handled before the cast below, because an action is not a widget.
  if (kind == Kind::MenuItem) {
    auto *item = static_cast<QAction *>(control);
    return yesNo(item->isVisible(), setting, [item](bool on) { item->setVisible(on); });
  }
  // Line edits and combo boxes are not served: they answer false even while showing, and cannot be
  // hidden through here.
  if (!isOneOf(kind, {Kind::StringGrid, Kind::Button, Kind::CheckBox, Kind::Label, Kind::Panel,
                      Kind::SpeedButton}))
    return false;
  auto *w = static_cast<QWidget *>(control);
  return yesNo(ownVisible(w), setting, [w](bool on) { w->setVisible(on); });
}

int ObjCursor(QObject *control, int cursor) {
  if (!isOneOf(kindOf(control), {Kind::Label, Kind::SpeedButton})) return 0;
  auto *w = static_cast<QWidget *>(control);
  const int before = cursorNumber(w);
  if (cursor != kCursorRead) setCursorNumber(w, cursor);
  return before;
}

// ---- Combo boxes and lookup edits ----

std::string ComboItems(QObject *control, const std::string &items) {
  if (!isComboKind(control)) return {};
  // The old items come back as one CSV text, the same form in which new ones are passed in.
  const std::string before = CsvJoin(toStringList(itemsOf(control)));
  if (items != kComboUnchanged) {
    const TStringList fields = CsvSplit(items);
    QStringList replaced;
    for (const std::string &field : fields) replaced << toQ(field);
    replaceItems(control, replaced);
  }
  return before;
}

std::string ComboText(QObject *control, const std::string &text) {
  if (auto *combo = qobject_cast<QComboBox *>(control)) {
    const std::string before = toAnsi(combo->currentText());
    if (text == kComboUnchanged) return before;
    // An empty text clears the box and does not look for a blank item: the index becomes -1 even
    // when the list holds an empty entry.
    if (text.empty()) {
      combo->setCurrentIndex(-1);
      if (combo->isEditable()) combo->setEditText(QString());
      return before;
    }
    const QString wanted = toQ(text);
    // The exact match goes first, so that of two items differing only in case the right one is
    // taken. With the items Red and White, "red" has no exact match: an editable box then shows
    // "red", while a drop-down takes Red through the search below.
    const int exact = combo->findText(wanted, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (combo->isEditable()) {
      if (exact >= 0)
        combo->setCurrentIndex(exact);
      else
        combo->setEditText(wanted);
    } else if (exact >= 0) {
      combo->setCurrentIndex(exact);
    }
    // A drop-down list takes only its items: select the item the text names.
    if (combo->currentText() != wanted) {
      const int item = indexOfIgnoringCase(itemsOf(combo), text);
      // Without a match a drop-down keeps its previous choice; a caller that must know has to read
      // the text back.
      if (item >= 0) combo->setCurrentIndex(item);
    }
    return before;
  }
  if (auto *lookup = qobject_cast<TAdvEdit *>(control)) {
    const std::string before = toAnsi(lookup->text());
    if (text != kComboUnchanged && text != before) lookup->setText(toQ(text));
    return before;
  }
  return {};
}

void ComboFill(QObject *control, const TStringList &list, bool blankFirst) {
  if (!isComboKind(control)) return;
  QStringList items;
  // The blank is not doubled: France, Italy becomes blank, France, Italy, but a list that already
  // starts with an empty entry is taken as it is. An empty list gives a single blank.
  if (blankFirst && !(list.Count() > 0 && StrListItem(0, list).empty())) items << QString();
  for (int i = 0; i < list.Count(); ++i) items << toQ(StrListItem(i, list));
  replaceItems(control, items);
}

void ComboInsert(QObject *control, int position, const std::string &text) {
  if (auto *combo = qobject_cast<QComboBox *>(control)) {
    combo->insertItem(position, toQ(text));
  } else if (auto *lookup = qobject_cast<TAdvEdit *>(control)) {
    QStringList items = lookup->LookupItems();
    // QList::insert needs a position inside the list, so it is clamped as QComboBox::insertItem
    // does for itself. Position 9 in a list of 3 appends.
    items.insert(std::clamp<qsizetype>(position, 0, items.size()), toQ(text));
    lookup->SetLookupItems(items);
  }
}

// Does not look for the text first, so a caller that wants no duplicates checks with ComboIndexOf,
// as changeCellarTag does.
void ComboAdd(QObject *control, const std::string &text) {
  if (auto *combo = qobject_cast<QComboBox *>(control)) {
    combo->addItem(toQ(text));
  } else if (auto *lookup = qobject_cast<TAdvEdit *>(control)) {
    QStringList items = lookup->LookupItems();
    items << toQ(text);
    lookup->SetLookupItems(items);
  }
}

void ComboDelete(QObject *control, int position) {
  if (!isComboKind(control)) return;
  QStringList items = itemsOf(control);
  assert(position >= 0 && position < items.size() && "ComboDelete of an item that is not there");
  // In a release build the assertion is gone and a bad position is ignored.
  if (position < 0 || position >= items.size()) return;
  if (auto *combo = qobject_cast<QComboBox *>(control)) {
    combo->removeItem(position);
  } else if (auto *lookup = qobject_cast<TAdvEdit *>(control)) {
    items.removeAt(position);
    lookup->SetLookupItems(items);
  }
}

int ComboIndexOf(QObject *control, const std::string &text) {
  if (!isComboKind(control)) return -1;
  return indexOfIgnoringCase(itemsOf(control), text);
}

int ComboItemIndex(QObject *control, int position) {
  if (auto *combo = qobject_cast<QComboBox *>(control)) {
    const int before = combo->currentIndex();
    // A negative position only reads, and one past the end removes the choice: with 5 items, 4
    // selects the last and 5 selects none.
    if (position >= 0) combo->setCurrentIndex(position < combo->count() ? position : -1);
    return before;
  }
  if (auto *lookup = qobject_cast<TAdvEdit *>(control)) {
    const QStringList items = lookup->LookupItems();
    // The index of a lookup edit is worked out from its text, so a typed text that matches no item
    // answers -1.
    const int before = indexOfIgnoringCase(items, toAnsi(lookup->text()));
    if (position >= 0) lookup->setText(position < items.size() ? items[position] : QString());
    return before;
  }
  return -1;
}

int ComboIndexOfName(QObject *control, const std::string &name) {
  if (auto *combo = qobject_cast<QComboBox *>(control)) {
    // The search runs on a copy. What ListIndexOrAddProper puts behind the copy's old end is then
    // added to the box itself, which leaves the existing items in place.
    TStringList items = toStringList(itemsOf(combo));
    const int countBefore = items.Count();
    const int answer = ListIndexOrAddProper(items, StrProperCase(trimBlanks(name)));
    for (int i = countBefore; i < items.Count(); ++i) combo->addItem(toQ(items[i]));
    return answer;
  }
  if (auto *lookup = qobject_cast<TAdvEdit *>(control)) {
    const std::string proper = StrProperCase(trimBlanks(name));
    if (proper.empty()) return -1;
    const QStringList items = lookup->LookupItems();
    const int index = indexOfIgnoringCase(items, proper);
    if (index >= 0) return index;
    TStringList rebuilt = toStringList(items);
    // An empty list gets a blank at 0 first, so the new name goes to 1.
    if (rebuilt.Empty()) rebuilt.Add(std::string());
    rebuilt.Add(proper);
    ComboFill(lookup, rebuilt, false);
    // A name that was just added also answers -1; only one that was already listed gets its index.
    // So -1 does not tell the caller that the list still lacks the name.
    return -1;
  }
  return -1;
}

// ---- Check boxes and radio buttons ----

void CheckBoxSetChecked(QObject *control, bool checked) {
  if (auto *box = qobject_cast<QCheckBox *>(control)) box->setChecked(checked);
}

bool CheckBoxIsChecked(QObject *control) {
  auto *box = qobject_cast<QCheckBox *>(control);
  return box != nullptr && box->isChecked();
}

void RadioSetChecked(QObject *control, bool checked) {
  if (auto *radio = qobject_cast<QRadioButton *>(control)) radio->setChecked(checked);
}

bool RadioIsChecked(QObject *control) {
  auto *radio = qobject_cast<QRadioButton *>(control);
  return radio != nullptr && radio->isChecked();
}

std::string CheckBoxFromYesNo(QObject *checkBox, const std::string &text) {
  auto *box = qobject_cast<QCheckBox *>(checkBox);
  if (box == nullptr) return "N";
  const std::string word = AnsiUpperCase(text);
  // Any other word, and an empty text, leaves the tick as it is; the answer then reports the
  // present state.
  if (word == "Y" || word == "YES") box->setChecked(true);
  if (word == "N" || word == "NO" || word == "-") box->setChecked(false);
  // A greyed box answers "N" even when ticked: "yes" on a disabled box ticks it and still returns
  // "N".
  return box->isChecked() && ownEnabled(box) ? "Y" : "N";
}

// Each hook keeps its own copy of control and asks it again on every call, so a control is looked
// up when needed and a null answer is skipped. Whatever control captures must live as long as the
// hooks are in use.
void DropDownInstallControls(std::function<QObject *(std::string_view name)> control) {
  DropDownHooks().fillCountryAndTagLists = [control](const TStringList &countries,
                                                     const TStringList &tags) {
    if (QObject *country = control("sFieldCellarCountry")) ComboFill(country, countries, true);
    if (QObject *tag = control("sCellarTag")) {
      ComboItems(tag, CsvJoin(tags));
      // Goes in after the fill, so that the blank ends up at position 0, where changeCellarTag
      // expects it.
      ComboInsert(tag, 0, "");
    }
  };
  // The typed names survive the refill of their lists.
  DropDownHooks().fieldText = [control](std::string_view name) {
    QObject *field = control(name);
    return field != nullptr ? ComboText(field, "-nul-") : std::string();
  };
  DropDownHooks().setFieldText = [control](std::string_view name, const std::string &text) {
    if (QObject *field = control(name)) ComboText(field, text);
  };
  DropDownHooks().changeCellarTag = [control](const std::string &removed,
                                              const std::string &added) {
    auto *tag = qobject_cast<QComboBox *>(control("sCellarTag"));
    if (tag == nullptr) return;
    // The box may hold the very text being saved: it stays as typed.
    const QString typed = tag->currentText();
    MainBlockScope screen(Hub().MainBusyScreen);
    if (!removed.empty()) {
      const int at = ComboIndexOf(tag, removed);
      // Position 0 is the blank entry and -1 means not found; neither may be deleted.
      if (at > 0) ComboDelete(tag, at);
    }
    // The check ignores case, so a tag already listed in another case is not listed twice.
    if (!added.empty() && ComboIndexOf(tag, added) < 0) ComboAdd(tag, StrProperCase(added));
    if (tag->isEditable()) tag->setEditText(typed);
  };
}

// Appends to lines without clearing it. Each round takes at least one character off the rest, so
// the loop ends for any width, even 0. An empty text gives one empty line.
void CanvasWordWrap(std::string_view text, int width, TStringList &lines,
                    const QFontMetrics &surface) {
  auto widthOf = [&surface](std::string_view piece) {
    return surface.horizontalAdvance(AnsiToQString(piece));
  };
  std::string_view rest = text;
  while (!rest.empty() && widthOf(rest) > width) {
    // Grow a piece until it reaches the width; the line is the piece without
    // its last character, but at least one character so the wrap moves on.
    size_t length = 1;
    while (length < rest.size() && widthOf(rest.substr(0, length)) < width) ++length;
    // If "red wine b" is the first piece of "red wine bottle" to reach the width, length is 10 and
    // the candidate is the 9 characters "red wine ". Its last blank is at 8, so the line is "red
    // wine" and "bottle" goes on to the next round.
    const size_t candidate = length > 1 ? length - 1 : 1;
    const size_t blank = rest.substr(0, candidate).rfind(' ');
    if (blank != std::string_view::npos) {
      lines.Add(std::string(rest.substr(0, blank)));
      // The blank at the break belongs to neither line. One at position 0 yields an empty line and
      // is used up as well.
      rest.remove_prefix(blank + 1);
    } else {
      // A word too long for the width has no blank to break at and is cut in the middle.
      lines.Add(std::string(rest.substr(0, candidate)));
      rest.remove_prefix(candidate);
    }
  }
  lines.Add(std::string(rest));
}
