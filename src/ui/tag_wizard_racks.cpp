/*
 * Turns pointer events, button clicks and rack-name choices into changes of the wizard's working
 * record and of the one or two racks on display. TagWizardConnectRacks hangs event filters and
 * signal handlers on the dialog's controls; the grid filters convert positions to grid coordinates
 * and call the left or right handler, which hands on to the shared press, move and release code.
 * What must last between events (the bottle being moved, the last pointer position, the paint
 * flags, the list's mode) is kept in TagWizard(), so a release depends on the press and moves
 * before it. Choices from the name lists pass through RackSetupAction, which runs a rack action or
 * displays the chosen rack.
 */
#include "ui/tag_wizard_racks.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <vector>

#include "core/commands/field_select.h"
#include "core/commands/tag_wizard_run.h"
#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/model/grid_object.h"
#include "core/model/rack_labels.h"
#include "core/model/wine_colours.h"
#include "core/storage/cellar_store.h"
#include "core/storage/rack_edit.h"
#include "core/storage/rack_placement.h"
#include "core/storage/tag_routines.h"
#include "core/storage/winery_file.h"
#include "core/text/csv_codec.h"
#include "core/text/file_routines.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/number_routines.h"
#include "core/text/run_log.h"
#include "core/text/system_utils.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"
#include "ui/page_switching.h"
#include "ui/rack_grid.h"
#include "ui/rack_highlight_dialog.h"
#include "ui/tag_wizard_dialog.h"

namespace {

// The separator and the four action texts are list entries and also the keys by which a choice is
// recognised, by exact comparison. A choice is trimmed and has its CSV separators turned to spaces
// first, so these texts must come through that unchanged.
constexpr const char *kSeparator = "------------------------";
constexpr const char *kCreateRack = "Create New Rack";
constexpr const char *kRenameRack = "Rename Rack";
constexpr const char *kDeleteRack = "Delete Rack";
constexpr const char *kDuplicateRack = "Duplicate Rack";
constexpr const char *kDifferentRack = "Please select a different rack";
constexpr const char *kCrLf = "\r\n";
// The reminder of the question before a rack is deleted.
constexpr int kDeleteRackReminder = 31;
constexpr int kDefaultRackSize = 12;
constexpr const char *kEmptyLocations = "Empty Locations";
// The highlight list's entries after "Empty Locations" and the modes they set.
constexpr std::pair<const char *, const char *> kHighlightModes[] = {
    {"Wines from the same Country (up to 8)", "Country"},
    {"Wines from the same Region (up to 8)", "Region"},
    {"Wines with the same Varietal (up to 8)", "Varietal"},
    {"Wines with the same Hold-til year (up to 8)", "HoldTil"},
    {"Wines with the same Peak year (up to 8)", "Peak"},
    {"Wines with the same Drink-by year (up to 8)", "DrinkBy"},
};
// The grids scroll by one while the pointer, a button held, is this close to
// an edge (at most).
constexpr int kScrollMargin = 20;

// Where the last press placed a bottle: its double click must not offer the
// bottle it has just placed for taking out.
struct TPressPlaced {
  // Compared by address with the rack under the double click; null, the state after a reset,
  // matches no rack.
  const TRackRecord *rack = nullptr;
  int column = 0;
  int row = 0;
};
// One shared value for the whole program run. A left press empties it and fills it again only if
// that press located a bottle; the deferred double click reads it and empties it afterwards.
TPressPlaced &pressPlaced() {
  static TPressPlaced placed;
  return placed;
}

QString q(const std::string &text) { return AnsiToQString(text); }

TTagDialog *dialog() { return TagWizardDialog(); }

// The list's text for a rack name, and back.
QString shownName(const std::string &name) {
  return trimBlanks(name).empty() ? QString::fromLatin1(kUnnamedRackText) : q(name);
}
// Only the exact unnamed text becomes the blank name. Test for a cancelled choice before calling
// this, because afterwards a cancel and the unnamed rack look the same.
std::string chosenName(const QString &text) {
  return text == QLatin1String(kUnnamedRackText) ? std::string() : QStringToAnsi(text);
}

// The right rack's Active flag counts only while two racks are shown, so a flag still set in the
// single view gives the left rack.
TRackRecord &activeRack() {
  TTagWizardState &w = TagWizard();
  return w.RightRack.Active && w.TwoRackView ? w.RightRack : w.LeftRack;
}
// Decides by address: the argument has to be the wizard's own LeftRack or RightRack. A copy of the
// left record would not be recognised and would get the left rack itself as its other.
TRackRecord &otherRack(const TRackRecord &rack) {
  TTagWizardState &w = TagWizard();
  return &rack == &w.LeftRack ? w.RightRack : w.LeftRack;
}

TRackGridWidget *gridOf(const TRackRecord &rack) { return RackGridOf(rack); }

// The rack names the lists offer: the rack list's, the wine's own and the
// pick list's, each once, the blank one for the unnamed rack, sorted.
TStringList rackNames() {
  // The names are gathered in a copy, so what is added here never reaches the settings' list.
  // Additions are trimmed and compared without regard to case: with "Cellar" already there,
  // "cellar " is dropped and the first spelling stays. The blank name is added last but sorts to
  // the front.
  RackLoadRackNameList();
  TStringList names = Ini().inisCellarRackNameList;
  const auto addUnique = [&names](const std::string &name) {
    const std::string t = trimmed(name);
    for (const std::string &n : names)
      if (AnsiSameText(n, t)) return;
    names.Add(t);
  };
  const TCellar &record = TagWizard().Record;
  for (int b = 0; b < record.Data.nwStock; ++b) addUnique(CellarBottleRackName(record, b));
  for (const std::string &name : PickLists().RackNames) addUnique(name);
  addUnique("");
  std::sort(names.begin(), names.end(),
            [](const std::string &a, const std::string &b) { return AnsiCompareText(a, b) < 0; });
  return names;
}

// The two side lists show the names in proper case, the floating list shows them as stored. Both
// still find their current entry, because fillCombo matches without regard to case.
TStringList comboList(bool properCase) {
  TStringList list;
  for (const std::string &name : rackNames()) list.Add(properCase ? StrProperCase(name) : name);
  list.Add(kSeparator);
  for (const char *action : {kCreateRack, kRenameRack, kDeleteRack, kDuplicateRack})
    list.Add(action);
  return list;
}

void fillCombo(QComboBox *combo, const TStringList &items, const std::string &current) {
  // Clearing and refilling moves the current index several times; with signals blocked no listener
  // takes that for a choice. A current name that is not in the list gives -1 from findText, which
  // is raised to 0, the first entry.
  const QSignalBlocker block(combo);
  combo->clear();
  for (const std::string &item : items) combo->addItem(shownName(item));
  const int at = combo->findText(shownName(current), Qt::MatchFixedString);
  combo->setCurrentIndex(std::max(at, 0));
}

// EditedRow counts the tag grid's rows from 1, bottles count from 0: row 3 is bottle 2. With no
// row edited (0 or -1) the answer is 0, which is also the first bottle, so callers must check the
// mode and the stock before they write to it.
int bottleOfEditedRow() {
  const TTagWizardState &w = TagWizard();
  return w.EditedRow > 0 ? w.EditedRow - 1 : 0;
}

// Tests and also tells the user, so it is called only where a change is about to follow. The rack
// actions call it after the test for an empty answer: whoever cancels the prompt gets no message.
bool refusedReadOnly() {
  if (!IOCellarIsReadOnly()) return false;
  ConfirmMessage(RackReadOnlyMessage());
  return true;
}

// The present value is offered as the answer. The result has no bounds here; a caller that needs a
// range has to clamp it.
int numberAnswer(const std::string &caption, const std::string &prompt, int current) {
  return StrToIntTolerant(trimmed(UtilInputBox(caption, prompt, std::to_string(current))));
}

// Separators become spaces because rack names are joined into CSV lines, where a separator inside
// a name would split it. An empty result stands for a blank answer and for Cancel alike, and
// callers end the action on it.
std::string nameAnswer(const std::string &caption, const std::string &prompt) {
  return trimmed(CsvSeparatorsToSpaces(UtilInputBox(caption, prompt, "")));
}

// An empty list first receives the blank name, which stands for the unnamed rack: adding "Cellar"
// to an empty list leaves "" and "Cellar". A name already present in another case is not added
// again.
void addRackName(const std::string &name) {
  TStringList &names = Ini().inisCellarRackNameList;
  if (names.Empty()) names.Add("");
  for (const std::string &n : names)
    if (AnsiSameText(n, name)) return;
  names.Add(name);
}

// Asks for a name, and for an existing rack only selects it, unless the other grid already shows
// it. For a new name the rack is registered and displayed first and its size asked afterwards, so
// the sizes are applied to a rack that is already on display.
void createRack(TRackRecord &rack, TRackRecord &other, int bottle) {
  TTagWizardState &w = TagWizard();
  std::string name = nameAnswer(kCreateRack, "New Rack Name");
  LogEvent(nullptr, "TagAndRackGrid Create New Rack " + name);
  if (name.empty() || refusedReadOnly()) return;
  // Written before anything else, because the same record is about to be filled with another rack.
  RackWriteDisplayedRack(rack);
  name = StrProperCase(name);
  if (RackIsRackInUse(name, true)) {
    if (w.TwoRackView && RackSameName(other.RackName, name))
      ConfirmError(kDifferentRack);
    else
      RackApplyChoice(rack, name, bottle);
    return;
  }
  addRackName(name);
  RackGetSetRackCsv(name, CsvJoin(TStringList{name}));
  RackDisplayRack(rack, name, false);
  const int columns = std::clamp(
      numberAnswer(name + " Rack Size", "Number of Columns", kDefaultRackSize), 1, kRackMaxColumns);
  // Rows are asked for as the user counts them, while the grid has one row for each bottle in
  // depth: 12 rows with a depth of 2 make 24 grid rows. That is why only the product is clamped,
  // and an answer of 0 rows still gives 1.
  const int rows = numberAnswer(name + " Rack Size", "Number of Rows", kDefaultRackSize);
  const int depth =
      std::clamp(numberAnswer(name + " Rack Depth", "Row Depth (bottles)", 1), 1, kRackMaxDepth);
  rack.RowDepth = depth;
  RackResizeDisplayedRack(rack, columns, std::clamp(rows * depth, 1, kRackMaxRows));
  rack.RackName = name;
  rack.PictureChanged = true;
  RackWriteDisplayedRack(rack);
  IOCellarSetModified();
  RackDisplayRack(rack, name, false);
}

void renameRack(TRackRecord &rack) {
  TTagWizardState &w = TagWizard();
  // The unnamed rack is listed by its text: a blank answer is Cancel, which
  // ends the action (the blank name would rename every unnamed bottle).
  TStringList listed;
  // The list is built from the shown texts, so the unnamed rack can be picked here. The delete
  // list uses the bare names, where a blank pick means Cancel and the unnamed rack therefore
  // cannot be deleted.
  for (const std::string &name : rackNames()) listed.Add(QStringToAnsi(shownName(name)));
  const std::string picked = trimmed(FldSelectPickItem(QStringToAnsi(shownName(w.PopupRack)),
                                                       CsvJoin(listed), "Rename Rack From", true));
  if (picked.empty()) return;
  // Past the Cancel test an empty old name is a real choice, the unnamed rack.
  const std::string old = chosenName(q(picked));
  LogEvent(nullptr, "TagAndRackGrid Rename Rack " + old);
  std::string name = nameAnswer("Rename Rack " + old + " To", "New Rack Name");
  LogEvent(nullptr, "TagAndRackGrid Rename Rack to " + name);
  if (name.empty() || refusedReadOnly()) return;
  name = StrProperCase(name);
  if (RackIsRackInUse(name, false)) {
    ConfirmMessage("Sorry, Rack " + name + " already exists in another record");
    return;
  }
  // The working record and the rack on display take the new name before the cellar does. If the
  // cellar's rename reports false the action ends there: the new name is not added to the list and
  // the old rack is not deleted.
  RackRenameInRecord(w.Record, old, name);
  if (RackSameName(w.PopupRack, old)) w.PopupRack = name;
  rack.PictureChanged = true;
  RackWriteDisplayedRack(rack);
  if (!RackRenameInCellar(old, name)) return;
  addRackName(name);
  RackDisplayRack(rack, name, false);
  // The unnamed rack has to stay available for bottles without a rack name, so only a named rack
  // is deleted after its bottles have moved to the new name.
  if (!trimBlanks(old).empty()) RackDeleteRack(old);
  rack.PictureChanged = true;
  IOCellarSetModified();
}

void deleteRack(TRackRecord &rack) {
  TTagWizardState &w = TagWizard();
  const std::string name =
      trimmed(FldSelectPickItem(w.PopupRack, CsvJoin(rackNames()), kDeleteRack, true));
  LogEvent(nullptr, "TagAndRackGrid Delete Rack " + name);
  if (name.empty() || refusedReadOnly()) return;
  // The refusal comes before the question, so a rack that still counts as in use is never offered
  // for confirmation.
  if (RackIsRackInUse(name, true)) {
    ConfirmMessage(name + " still contains some bottles." + kCrLf + kCrLf +
                   "Please remove all bottles from " + name + " before deleting it.");
    return;
  }
  if (ConfirmYesNo(kDeleteRackReminder, "Delete Rack " + name + " ?") != mrYes) return;
  RackRenameInRecord(w.Record, name, "");
  RackDeleteRack(name);
  if (RackSameName(w.PopupRack, name)) w.PopupRack.clear();
  TStringList &picks = PickLists().RackNames;
  // Runs from the end because each Delete moves the later entries down: with matches at 2 and 3, a
  // forward loop would delete 2 and then step over the other match, now also at 2.
  for (int i = picks.Count() - 1; i >= 0; --i)
    if (RackSameName(picks[i], name)) picks.Delete(i);
  // A grid that showed the deleted rack shows the first rack of the list.
  rack.PictureChanged = false;
  const std::string shown = RackSameName(rack.RackName, name) ? std::string() : rack.RackName;
  RackDisplayRack(rack, shown, false);
  IOCellarSetModified();
}

// Copies a shape by renaming: the displayed record is stored under its own name, given the new
// name and stored again, so both racks exist with the same layout. If the new name is already in
// use that rack is selected instead and no shape is copied.
void duplicateRack(TRackRecord &rack, int bottle) {
  std::string name = nameAnswer("Duplicate Rack Shape To New Rack", "New Rack Name");
  LogEvent(nullptr, "TagAndRackGrid Duplicate Rack to " + name);
  if (name.empty() || refusedReadOnly()) return;
  RackWriteDisplayedRack(rack);
  name = StrProperCase(name);
  if (RackIsRackInUse(name, true)) {
    RackApplyChoice(rack, name, bottle);
    return;
  }
  addRackName(name);
  RackGetSetRackCsv(name, CsvJoin(TStringList{name}));
  // The shape, the unavailable cells and the style go to the new rack.
  rack.RackName = name;
  rack.PictureChanged = true;
  RackWriteDisplayedRack(rack);
  RackDisplayRack(rack, name, false);
  IOCellarSetModified();
}

void scrollToFirstColumn(TRackRecord &rack) {
  if (TRackGridWidget *grid = gridOf(rack)) grid->horizontalScrollBar()->setValue(0);
}

// The press of a drag placed a bottle when the wine has one located more.
int locatedBottles() { return RackCountLocatedBottles(TagWizard().Record); }

void setDragCursor(TRackRecord &rack, bool moving) {
  if (TRackGridWidget *grid = gridOf(rack))
    grid->viewport()->setCursor(moving ? Qt::ClosedHandCursor : Qt::ArrowCursor);
}

// A position in the left grid over the right grid, in the right grid's
// positions; false when it is not over it.
bool overOtherGrid(const TRackRecord &from, int x, int y, int &ox, int &oy) {
  TRackGridWidget *source = gridOf(from);
  TRackGridWidget *target = gridOf(otherRack(from));
  if (!TagWizard().TwoRackView || source == nullptr || target == nullptr || !target->isVisible())
    return false;
  // The way goes through screen positions, since each grid counts from its own corner. With the
  // left grid at screen x 100 and the right one at 500, x 450 in the left grid is screen x 550 and
  // so x 50 in the right one. The same works from right to left; ox and oy are set only when the
  // answer is true.
  const QPoint at = target->mapFromGlobal(source->mapToGlobal(QPoint(x, y)));
  if (!target->rect().contains(at)) return false;
  ox = at.x();
  oy = at.y();
  return true;
}

void scrollNearEdges(TRackRecord &rack, int x, int y) {
  TRackGridWidget *grid = gridOf(rack);
  if (grid == nullptr) return;
  // The viewport's place inside the grid, so the headers lie outside it: scrolling back starts
  // once the pointer is over a header or beyond, scrolling on starts within the margin before the
  // edge. The margin is a quarter cell between 1 and 20: a width of 40 gives 10, a width of 200
  // gives 20 and a width of 3 gives 1.
  const QRect cells = grid->viewport()->geometry();
  const int marginX = std::min(kScrollMargin, std::max(rack.CellWidth / 4, 1));
  const int marginY = std::min(kScrollMargin, std::max(rack.CellHeight / 4, 1));
  QScrollBar *h = grid->horizontalScrollBar();
  QScrollBar *v = grid->verticalScrollBar();
  if (x < cells.left() && rack.IsLeft) h->setValue(h->value() - h->singleStep());
  if (y < cells.top()) v->setValue(v->value() - v->singleStep());
  // With two racks shown the left grid does not scroll on at its right edge, because a drag
  // towards the right grid crosses that edge. For the same reason only the left rack scrolls back
  // at its left edge.
  if (x > cells.right() - marginX && !(rack.IsLeft && TagWizard().TwoRackView))
    h->setValue(h->value() + h->singleStep());
  if (y > cells.bottom() - marginY) v->setValue(v->value() + v->singleStep());
}

// The grids' pointer, as the grids' viewports and headers report it.
class TRackPointer : public QObject {
 public:
  TRackPointer(TRackGridWidget *grid, bool left, QObject *parent)
      : QObject(parent), m_grid(grid), m_left(left) {}

  // Watches only: it returns false on every path, so the grid and its headers still handle the
  // event themselves.
  bool eventFilter(QObject *watched, QEvent *event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
      return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    auto *source = qobject_cast<QWidget *>(watched);
    if (source == nullptr) return false;
    // The watched widget may be the cell viewport or a header's viewport, each with its own
    // origin. All positions are mapped to the grid widget, the one coordinate system the handlers
    // use and overOtherGrid maps from.
    const QPoint at = source->mapTo(m_grid, mouse->position().toPoint());
    switch (type) {
      case QEvent::MouseButtonPress:
        if (m_left)
          DoTagDialogRackLeftGridMouseDown(mouse->button(), at.x(), at.y());
        else
          DoTagDialogRackRightGridMouseDown(mouse->button(), at.x(), at.y());
        break;
      case QEvent::MouseMove: {
        // A move event carries the held buttons in buttons(); its button() is always empty.
        // Presses and releases use button(), the one that changed.
        const bool held = (mouse->buttons() & Qt::LeftButton) != 0;
        if (m_left)
          DoTagDialogRackLeftGridMouseMove(held, at.x(), at.y());
        else
          DoTagDialogRackRightGridMouseMove(held, at.x(), at.y());
        break;
      }
      case QEvent::MouseButtonRelease: {
        if (mouse->button() != Qt::LeftButton) break;
        const bool shift = (mouse->modifiers() & Qt::ShiftModifier) != 0;
        if (m_left)
          DoTagDialogRackLeftGridMouseUp(shift, at.x(), at.y());
        else
          DoTagDialogRackRightGridMouseUp(shift, at.x(), at.y());
        break;
      }
      case QEvent::MouseButtonDblClick:
        // Qt delivers a double click as press, release, double click, release, with no second
        // press event. The handler takes no position, so it is stored here for it.
        TagWizard().MouseX = at.x();
        TagWizard().MouseY = at.y();
        if (m_left)
          DoTagDialogRackLeftGridDblClick();
        else
          DoTagDialogRackRightGridDblClick();
        break;
      default:
        break;
    }
    return false;
  }

 private:
  TRackGridWidget *m_grid;
  bool m_left;
};

// The headers have viewports of their own that the cell viewport's filter does not see, so each
// gets the same filter. The owner deletes the filter, and the filter keeps a bare pointer to the
// grid.
void watchPointer(TRackGridWidget *grid, bool left, QObject *owner) {
  auto *pointer = new TRackPointer(grid, left, owner);
  grid->viewport()->installEventFilter(pointer);
  for (QHeaderView *header : {grid->horizontalHeader(), grid->verticalHeader()})
    header->viewport()->installEventFilter(pointer);
}

// A swatch or its check box chooses the marker.
class TSwatchClick : public QObject {
 public:
  TSwatchClick(std::function<void()> action, QObject *parent)
      : QObject(parent), m_action(std::move(action)) {}
  bool eventFilter(QObject *, QEvent *event) override {
    // A label has no clicked signal, so the release of a mouse button serves as the click. The
    // event still goes on to the widget.
    if (event->type() == QEvent::MouseButtonRelease) m_action();
    return false;
  }

 private:
  std::function<void()> m_action;
};

}  // namespace

// ---- The rack name lists ----

namespace {

// The floating list: closed without a choice, it gives the focus back.
class TFloatingRackCombo : public QComboBox {
 public:
  explicit TFloatingRackCombo(QWidget *parent) : QComboBox(parent) {}
  void hidePopup() override {
    QComboBox::hidePopup();
    // Qt closes the list before it reports the chosen entry. Waiting for the next turn of the
    // event loop lets the choice handler run and hide the combo first; if the combo is still
    // visible then, nothing was chosen. The timer is tied to the combo and dies with it.
    QTimer::singleShot(0, this, [this] {
      if (isVisible()) DoTagDialogPopUpRackNameComboBoxExit();
    });
  }
};

}  // namespace

QComboBox *RackMakeFloatingCombo(QWidget *parent) {
  auto *combo = new TFloatingRackCombo(parent);
  combo->setObjectName("PopUpRackNameComboBox");
  combo->hide();
  return combo;
}

TRackNameCombo::TRackNameCombo(const QString &name, bool left, QWidget *parent)
    : QComboBox(parent), m_left(left) {
  setObjectName(name);
  setEditable(false);
  setMinimumContentsLength(18);
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  // The activated signal comes from the user alone, and also when the current entry is picked
  // again, so refills do not trigger it. The rack is made active first because the change handler
  // works on the active one. The text is taken out of the list before the call, as the handler
  // refills the list.
  connect(this, &QComboBox::activated, this, [this](int index) {
    TTagWizardState &w = TagWizard();
    w.PopupMode = TRackPopupMode::RackCombo;
    RackSetActiveRack(m_left ? 0 : 1);
    DoTagDialogPopUpRackNameComboBoxChange(chosenName(itemText(index)));
  });
}

// The names are read again each time the list opens, since other actions may have added or removed
// racks. PopupRack remembers the rack shown at that moment and becomes the preselected entry if
// Rename or Delete is chosen.
void TRackNameCombo::showPopup() {
  TTagWizardState &w = TagWizard();
  LogEvent(this, m_left ? "sRackLeftProperNameEnter" : "sRackRightProperNameEnter");
  if (m_left && w.DuplicatesShown) RackRemoveDuplicateHighlight();
  RackSetActiveRack(m_left ? 0 : 1);
  w.PopupMode = TRackPopupMode::RackCombo;
  w.PopupRack = (m_left ? w.LeftRack : w.RightRack).RackName;
  DoTagRackSetupComboItemList(true);
  QComboBox::showPopup();
}

void DoTagRackSetupComboItemList(bool readRacks) {
  TTagDialog *d = dialog();
  // With readRacks false the call does nothing. Otherwise both side lists are filled, the right
  // one also while it is hidden, so it is right when the split view appears.
  if (d == nullptr || !readRacks) return;
  const TTagWizardState &w = TagWizard();
  const TStringList items = comboList(true);
  LogLine("DoTagRackSetupComboItemList sCSV=[" + CsvJoin(items) + "]");
  LogLine("_RackLeftRack.RackName=" + w.LeftRack.RackName);
  fillCombo(d->sRackLeftProperName, items, w.LeftRack.RackName);
  fillCombo(d->sRackRightProperName, items, w.RightRack.RackName);
}

void RackShowPopupRackCombo(TRackPopupMode mode, int left, int top, const std::string &rackName,
                            int width) {
  TTagDialog *d = dialog();
  if (d == nullptr) return;
  TTagWizardState &w = TagWizard();
  w.PopupMode = mode;
  w.PopupRack = rackName;
  QComboBox *combo = d->PopUpRackNameComboBox;
  // Filled before it is placed, because the size hint depends on the entries. The requested width
  // is only a minimum: 80 asked with a hint of 140 gives 140.
  fillCombo(combo, comboList(false), rackName);
  combo->setGeometry(left, top, std::max(width, combo->sizeHint().width()),
                     combo->sizeHint().height());
  combo->show();
  combo->raise();
  combo->setFocus();
  combo->showPopup();
}

void DoTagDialogPopUpRackNameComboBoxChange(const std::string &choice) {
  TTagDialog *d = dialog();
  TTagWizardState &w = TagWizard();
  LogEvent(nullptr, "PopUpRackNameComboBoxChange");
  const std::string chosen = trimmed(CsvSeparatorsToSpaces(choice));
  TRackRecord &rack = activeRack();
  // Taken before RackSetupAction, which may open prompts and refills the tag grid, so that the
  // choice goes to the row it was made for.
  const int row = w.EditedRow;
  RackSetupAction(chosen, rack, otherRack(rack));
  if (w.PopupMode == TRackPopupMode::RackCombo) {
    // A side list only changes which rack is shown. From the tag grid the name also goes to the
    // edited bottle, row 1 being bottle 0; the separator and the four actions are left out because
    // they are not rack names, and a row outside 1 to nwStock has no bottle.
    RackRequestResize();
  } else if (row >= 1 && row <= w.Record.Data.nwStock && chosen != kSeparator &&
             chosen != kCreateRack && chosen != kRenameRack && chosen != kDeleteRack &&
             chosen != kDuplicateRack) {
    CellarSetField(w.Record, xIDRackName, row - 1, StrProperCase(chosen));
    TagFillTagGrid();
    if (d != nullptr) d->TagAndRackGrid->setFocus();
  }
  if (d != nullptr) d->PopUpRackNameComboBox->hide();
  DoTagRackSetupComboItemList(true);
}

void DoTagDialogPopUpRackNameComboBoxExit() {
  TTagDialog *d = dialog();
  if (d == nullptr) return;
  TTagWizardState &w = TagWizard();
  if (w.PopupMode == TRackPopupMode::TagRow) d->TagAndRackGrid->setFocus();
  DoTagRackSetupComboItemList(true);
  if (w.TwoRackView) RackSetActiveRack(1);
  d->PopUpRackNameComboBox->hide();
}

// The blank choice is a valid one, the unnamed rack, and goes the way of the other names. The
// separator matches no branch, so it only scrolls the rack back and refills the tag grid.
void RackSetupAction(const std::string &choice, TRackRecord &rack, TRackRecord &other) {
  const int bottle = bottleOfEditedRow();
  if (choice == kCreateRack) {
    createRack(rack, other, bottle);
  } else if (choice == kRenameRack) {
    renameRack(rack);
  } else if (choice == kDeleteRack) {
    deleteRack(rack);
  } else if (choice == kDuplicateRack) {
    duplicateRack(rack, bottle);
  } else if (choice != kSeparator) {
    const std::string name = StrProperCase(choice);
    LogEvent(nullptr, "TagAndRackGrid Select Rack " + name);
    // The same rack must not stand in both grids: each side has a record of its own, and the two
    // would be edited and written apart.
    if (TagWizard().TwoRackView && RackSameName(other.RackName, name)) {
      ConfirmError(kDifferentRack);
    } else {
      RackApplyChoice(rack, name, bottle);
    }
  }
  scrollToFirstColumn(rack);
  TagFillTagGrid();
}

void RackApplyChoice(TRackRecord &rack, const std::string &rackName, int bottleIndex) {
  TTagWizardState &w = TagWizard();
  RackDisplayRack(rack, rackName, true);
  // Only a choice made for a tag row also moves the bottle. The range test matters because
  // bottleOfEditedRow gives 0 when no row is edited: with no bottles in stock, 0 is not below 0
  // and nothing is written.
  if (w.PopupMode == TRackPopupMode::TagRow && bottleIndex >= 0 &&
      bottleIndex < w.Record.Data.nwStock)
    CellarSetField(w.Record, xIDRackName, bottleIndex, StrProperCase(rackName));
  RackScrollToWine(rack, w.Record);
  DoTagRackSetupComboItemList(true);
}

// ---- The paint marker ----

void RackSetPaintMode(uint32_t marker) {
  // Shows which marker is in use but does not set MarkEmpty or MarkUnavailable, which decide
  // whether a press paints; the callers set those first.
  TTagWizardState &w = TagWizard();
  w.PaintMarker = marker;
  TTagDialog *d = dialog();
  if (d == nullptr) return;
  const std::pair<QLabel *, uint32_t> swatches[] = {
      {d->RackThisWineColor, kRackThisWineMarker},
      {d->RackUsedColor, kRackOtherWineMarker},
      {d->RackEmptyColor, kRackEmptyMarker},
      {d->RackUnavailableColor, RackUnavailableMarker()}};
  for (const auto &[label, colour] : swatches)
    label->setFrameShape(colour == marker ? QFrame::Box : QFrame::NoFrame);
  // The old value is put back rather than false, so a call made while the dialog is already
  // filling its controls does not end that state early.
  const bool filling = d->Filling;
  d->Filling = true;
  d->CheckThisWine->setChecked(marker == kRackThisWineMarker || marker == kRackOtherWineMarker);
  d->CheckEmpty->setChecked(marker == kRackEmptyMarker);
  d->CheckUnavailable->setChecked(marker == RackUnavailableMarker());
  d->Filling = filling;
}

void DoTagDialogCheckThisWineClick() {
  LogEvent(nullptr, "CheckThisWineClick");
  TTagWizardState &w = TagWizard();
  // With both flags off the grid leaves painting, and a press selects, places or moves bottles
  // again.
  w.MarkEmpty = false;
  w.MarkUnavailable = false;
  RackSetPaintMode(kRackThisWineMarker);
}

void DoTagDialogCheckEmptyClick() {
  LogEvent(nullptr, "CheckEmptyClick");
  TTagWizardState &w = TagWizard();
  // Choosing this marker already counts as a change of the cellar and of the left rack, before a
  // cell is painted. The two Mark flags exclude each other, so each handler clears the other one.
  IOCellarSetModified();
  w.LeftRack.PictureChanged = true;
  w.MarkEmpty = true;
  w.MarkUnavailable = false;
  RackSetPaintMode(kRackEmptyMarker);
}

void DoTagDialogCheckUnavailableClick() {
  LogEvent(nullptr, "CheckUnavailableClick");
  TTagWizardState &w = TagWizard();
  IOCellarSetModified();
  w.LeftRack.PictureChanged = true;
  w.MarkUnavailable = true;
  w.MarkEmpty = false;
  RackSetPaintMode(RackUnavailableMarker());
}

// ---- The pointer ----

void TagRackStringGridMouseMove(TRackRecord &rack, bool leftHeld, int x, int y) {
  TTagWizardState &w = TagWizard();
  // A move lifts the block that a double click puts on further presses; the queued double click
  // itself still runs, as it does not look at this flag.
  w.DoubleClickPending = false;
  const int column = RackColumnAtX(rack, x);
  const int row = RackRowAtY(rack, y);
  const bool onCell = column > 0 && row > 0;
  // Stored before the calls below, because RackGridSelectLocation takes its cell from MouseX and
  // MouseY and not from arguments. Cells count from 1; 0 or less means a header or no cell.
  w.MouseX = x;
  w.MouseY = y;
  if (leftHeld && onCell && w.EntryKind != kTagEntryAddWinePage && !w.ReadOnly) {
    if (w.MarkEmpty || w.MarkUnavailable) {
      // Painting by dragging: each cell once.
      RackSelectRackColRow(rack, column, row, w.PaintMarker, true, false, false, false);
    } else if (w.DragFill && rack.Cell(column, row) == kRackCellEmpty && RackLastBottleUnplaced()) {
      LogLine("TagRackStringGridMouseMove RackWineIDs  iCol,iRow = " + std::to_string(column) +
              ", " + std::to_string(row));
      RackGridSelectLocation(rack);
    }
  }
  if (leftHeld && w.EntryKind != kTagEntryAddWinePage) scrollNearEdges(rack, x, y);
  if (TRackGridWidget *grid = gridOf(rack)) {
    if (!onCell)
      grid->viewport()->setCursor(Qt::ArrowCursor);
    else if (w.MovingBottle < 0)
      grid->viewport()->setCursor(Qt::PointingHandCursor);
  }
}

void RackGridMouseDown(TRackRecord &rack, Qt::MouseButton button, int x, int y) {
  TTagWizardState &w = TagWizard();
  if (w.EntryKind == kTagEntryAddWinePage) return;
  w.MouseX = x;
  w.MouseY = y;
  if (w.MarkEmpty || w.MarkUnavailable || w.PaintMarker == RackUnavailableMarker())
    rack.PictureChanged = true;
  // A press in a rack ends the work on a tag row: with -1 a later choice from the name list no
  // longer goes to a bottle.
  if (w.EditedRow >= 0) w.EditedRow = -1;
  const int column = RackColumnAtX(rack, x);
  const int row = RackRowAtY(rack, y);
  if (button == Qt::LeftButton) {
    pressPlaced() = {};
    if (column <= 0 || row <= 0) return;
    // Minus one means that no bottle of this wine is being moved; the release and the cursor both
    // go by this value. It is set before the read-only test, which clears it again.
    w.MovingBottle = RackBottleAt(rack, column, row);
    if (w.MovingBottle >= 0) LogLine("Rack: Move Bottle " + std::to_string(w.MovingBottle));
    const int value = rack.Cell(column, row);
    if (value == kRackCellEmpty || value == kRackCellUnavailable) {
      RackSetGridHints(1);
      w.DragFill = true;
    } else if (w.MovingBottle >= 0) {
      RackSetGridHints(3);
    }
    if (w.ReadOnly) {
      w.MovingBottle = -1;
    } else if (w.MarkEmpty || w.MarkUnavailable) {
      w.LastColumn = -1;
      RackSelectRackColRow(rack, column, row, w.PaintMarker, false, true, false, false);
    } else {
      // The number of located bottles is compared around the call, as the call itself does not say
      // whether it placed one: 4 before and 5 after means this press did, and its cell is
      // remembered for the double click.
      const int before = locatedBottles();
      RackGridSelectLocation(rack);
      if (locatedBottles() > before) pressPlaced() = {&rack, column, row};
    }
  } else if (button == Qt::RightButton) {
    const std::string text = RackHoverCell(rack, x, y);
    if (!trimBlanks(text).empty()) {
      RackShowBottomDescription(text);
      if (Ini().inisRackShowWineNames != "N") ConfirmMessage(text);
    }
  }
  setDragCursor(rack, w.MovingBottle >= 0);
}

void RackGridSelectLocation(TRackRecord &rack) {
  TTagWizardState &w = TagWizard();
  // Does nothing while the main command is blocked, so a click handled in the middle of a redraw
  // cannot change the record.
  if (w.EntryKind == kTagEntryAddWinePage || !MainBlockIsFree(Hub().MainBusyCommand)) return;
  const int column = RackColumnAtX(rack, w.MouseX);
  const int row = RackRowAtY(rack, w.MouseY);
  if (column <= 0 || row <= 0) return;
  const int value = rack.Cell(column, row);
  if (value == kRackCellEmpty) {
    if (!w.ReadOnly) RackSelectLocationCell(rack, column, row);
  } else if (value >= 0 && value != w.Record.wRecordNumber) {
    switch (w.EntryKind) {
      case kTagEntryTakeOut:
        ConfirmMessage("Please complete tapveling this wine before selecting another one");
        break;
      case kTagEntryAddOrSave:
        ConfirmMessage("Please complete adding this wine before selecting another one");
        break;
      case kTagEntryCellarPage:
        // MovingBottle is an index into the present record. It is cleared before the switch, or
        // the coming release would move that bottle of the new wine.
        w.MovingBottle = -1;
        TagWizardSwitchToWine(value);
        break;
      default:
        break;
    }
  }
  TagShowTagCheckBoxes();
}

// MouseX and MouseY must already be in the drop rack's coordinates; the left and right release
// handlers see to that. Dragging state is cleared at the end whether or not a bottle was moved, so
// the next press starts afresh.
void RackGridMouseUp(TRackRecord &sourceRack, bool shift, TRackRecord &dropRack) {
  TTagWizardState &w = TagWizard();
  const int bottle = w.MovingBottle;
  if (w.EntryKind != kTagEntryAddWinePage && bottle >= 0 && bottle < w.Record.Data.nwStock &&
      !w.ReadOnly) {
    const int targetColumn = RackColumnAtX(dropRack, w.MouseX);
    const int targetRow = RackRowAtY(dropRack, w.MouseY);
    // The source is read from the bottle's own labels and not from the press position.
    const int sourceColumn = RackLabelToNumber(CellarBottleRackCol(w.Record, bottle));
    const int sourceRow = RackLabelToNumber(CellarBottleRackRow(w.Record, bottle));
    const bool onRack = targetColumn >= 1 && targetRow >= 1 &&
                        targetColumn <= dropRack.ColumnCount && targetRow <= dropRack.RowCount;
    // A release on the bottle's own cell is a plain click and moves nothing. In another rack the
    // same numbers are a real move: column 3, row 2 to column 3, row 2 there.
    const bool moved =
        &dropRack != &sourceRack || targetColumn != sourceColumn || targetRow != sourceRow;
    if (onRack && moved) {
      std::string message;
      if (!shift) {
        IOCellarInvalidateBottleListCache();
        // Both racks are drawn anew before the move so that it starts from current cells; when
        // both sides have the same name one display is enough. With Shift held the several-bottle
        // move runs instead, which is given the source cell and no bottle index.
        RackDisplayRack(sourceRack, sourceRack.RackName, true);
        if (!RackSameName(sourceRack.RackName, dropRack.RackName))
          RackDisplayRack(dropRack, dropRack.RackName, true);
        message = RackMoveBottle(sourceRack, dropRack, bottle, sourceColumn, sourceRow,
                                 targetColumn, targetRow);
      } else {
        LogLineFlush();
        message =
            RackMoveBottles(sourceRack, dropRack, sourceColumn, sourceRow, targetColumn, targetRow);
      }
      if (!message.empty()) ConfirmOKText(message);
      TagFillTagGrid();
    }
  }
  WaitCursorSet(0);
  RackSetGridHints(1);
  w.MovingBottle = -1;
  w.DragFill = false;
  w.CrossRackDrag = false;
  setDragCursor(sourceRack, false);
  if (Ini().inisRackShowWineNames == "N") RackShowBottomDescription({});
}

void DoTagDialogRackLeftGridMouseDown(Qt::MouseButton button, int x, int y) {
  TTagWizardState &w = TagWizard();
  // Between a double click and its deferred work presses are ignored, so they cannot start a drag
  // that the work would then disturb.
  if (w.DoubleClickPending) return;
  if (w.DuplicatesShown) DoTagDialogButtonHighlightMultiplesClick();
  LogLine("   Rack: Left Down - x=" + std::to_string(x) + ", y=" + std::to_string(y));
  RackSetActiveRack(0);
  RackGridMouseDown(w.LeftRack, button, x, y);
}

void DoTagDialogRackRightGridMouseDown(Qt::MouseButton button, int x, int y) {
  TTagWizardState &w = TagWizard();
  if (w.DoubleClickPending) return;
  LogLine("   Rack: Right Down - x=" + std::to_string(x) + ", y=" + std::to_string(y));
  RackSetActiveRack(1);
  RackGridMouseDown(w.RightRack, button, x, y);
}

// Qt keeps sending the moves of a held button to the widget that was pressed, so a drag over the
// right grid still arrives here with positions beyond the left one. These are converted and
// handled as moves in the right grid.
void DoTagDialogRackLeftGridMouseMove(bool leftHeld, int x, int y) {
  TTagWizardState &w = TagWizard();
  int ox = 0;
  int oy = 0;
  // A drag that leaves the left grid for the right one goes on there.
  if (leftHeld && overOtherGrid(w.LeftRack, x, y, ox, oy)) {
    w.CrossRackDrag = true;
    TagRackStringGridMouseMove(w.RightRack, leftHeld, ox, oy);
    return;
  }
  TagRackStringGridMouseMove(w.LeftRack, leftHeld, x, y);
}

void DoTagDialogRackRightGridMouseMove(bool leftHeld, int x, int y) {
  TTagWizardState &w = TagWizard();
  int ox = 0;
  int oy = 0;
  if (leftHeld && overOtherGrid(w.RightRack, x, y, ox, oy)) {
    w.CrossRackDrag = true;
    TagRackStringGridMouseMove(w.LeftRack, leftHeld, ox, oy);
    return;
  }
  TagRackStringGridMouseMove(w.RightRack, leftHeld, x, y);
}

void DoTagDialogRackLeftGridMouseUp(bool shift, int x, int y) {
  TTagWizardState &w = TagWizard();
  int ox = 0;
  int oy = 0;
  if (overOtherGrid(w.LeftRack, x, y, ox, oy)) {
    // The extra move stores the position in the right grid's coordinates, which RackGridMouseUp
    // reads for the drop cell. Source and drop rack then differ, which makes it a move between
    // racks.
    TagRackStringGridMouseMove(w.RightRack, true, ox, oy);
    w.CrossRackDrag = true;
    RackGridMouseUp(w.LeftRack, shift, w.RightRack);
    return;
  }
  w.MouseX = x;
  w.MouseY = y;
  RackGridMouseUp(w.LeftRack, shift, w.LeftRack);
}

void DoTagDialogRackRightGridMouseUp(bool shift, int x, int y) {
  TTagWizardState &w = TagWizard();
  int ox = 0;
  int oy = 0;
  if (overOtherGrid(w.RightRack, x, y, ox, oy)) {
    TagRackStringGridMouseMove(w.LeftRack, true, ox, oy);
    w.CrossRackDrag = true;
    RackGridMouseUp(w.RightRack, shift, w.LeftRack);
    return;
  }
  w.MouseX = x;
  w.MouseY = y;
  RackGridMouseUp(w.RightRack, shift, w.RightRack);
}

namespace {

// The double click runs once the events of the click that made it are done.
void doubleClick(bool left) {
  TTagWizardState &w = TagWizard();
  w.DoubleClickPending = true;
  // Copied now, because a move before the timer fires overwrites MouseX and MouseY; the deferred
  // part puts them back before it uses them.
  const int x = w.MouseX;
  const int y = w.MouseY;
  QTimer::singleShot(0, [left, x, y] {
    TTagWizardState &w = TagWizard();
    // The wizard's run may have ended before the timer fires, and the record and racks are then no
    // longer to be touched.
    if (!w.Running) return;
    TRackRecord &rack = left ? w.LeftRack : w.RightRack;
    LogLine(left ? "   Rack: Left Double Click" : "   Rack: Right Double Click");
    try {
      RackSetActiveRack(left ? 0 : 1);
      w.MouseX = x;
      w.MouseY = y;
      const TPressPlaced placed = pressPlaced();
      // Rack, column and row must all match. If the first press placed a bottle in column 4, row
      // 2, a double click there does nothing more; on another cell, or on a bottle that was there
      // before, it acts.
      const bool justPlaced = placed.rack == &rack && placed.column == RackColumnAtX(rack, x) &&
                              placed.row == RackRowAtY(rack, y);
      if (w.EntryKind != kTagEntryAddWinePage && !justPlaced) RackGridDblClick(rack);
      TagFillTagGrid();
    } catch (...) {
      LogLine("Rack: the double click failed");
    }
    pressPlaced() = {};
    w.DoubleClickPending = false;
    LogLine(left ? "<- Rack: Left Double Click" : "<- Rack: Right Double Click");
  });
}

}  // namespace

void DoTagDialogRackLeftGridDblClick() { doubleClick(true); }
void DoTagDialogRackRightGridDblClick() { doubleClick(false); }

void DoTagDialogFormMouseMove() {
  TTagWizardState &w = TagWizard();
  // Reached with a drag still open, this ends it; without one, moves over the form cost nothing.
  if (w.MovingBottle < 0 && !w.DragFill) return;
  RackEndPointer();
  w.DragFill = false;
}

// ---- Buttons of the rack side ----

void RackClearSearchMarks(TRackRecord &rack) {
  TRackGridWidget *grid = gridOf(rack);
  if (grid == nullptr || rack.Grid == nullptr) return;
  // Works in display positions, where 0 holds the labels. Each cell shown as this wine becomes
  // another wine's, the wizard's own bottles included, so that after a search only the matches
  // stand out.
  for (int c = 1; c < rack.Grid->ColCount(); ++c) {
    for (int r = 1; r < rack.Grid->RowCount(); ++r) {
      if (grid->cellState(c, r) != TRackCellState::ThisWine) continue;
      grid->setCellState(c, r, TRackCellState::OtherWine);
      RackShowCell(rack, c, r, rack.Grid->GetCellFontColor(c, r), kRackOtherWineMarker);
    }
  }
}

void DoTagDialogButtonSearchClick() {
  LogEvent(nullptr, "ButtonSearchClick");
  TTagWizardState &w = TagWizard();
  const std::string winery =
      trimmed(ConfirmInputBox("Highlight Bottles", "Highlight bottles from winery..", ""));
  if (winery.empty()) return;
  RackClearSearchMarks(w.LeftRack);
  if (w.TwoRackView) RackClearSearchMarks(w.RightRack);
  const int count = IOCellarRecordCount();
  const uint32_t highlit = static_cast<uint32_t>(Ini().IniRackHighlitColor);
  const auto mark = [&](TRackRecord &rack, const TCellar &record, int index, bool left) {
    TRackGridWidget *grid = gridOf(rack);
    if (grid == nullptr) return;
    for (int b = 0; b < record.Data.nwStock; ++b) {
      if (!RackSameName(CellarBottleRackName(record, b), rack.RackName)) continue;
      const int c = RackLabelToNumber(CellarBottleRackCol(record, b));
      const int r = RackLabelToNumber(CellarBottleRackRow(record, b));
      // Leaves out bottles without a location and those whose labels lie beyond the rack's present
      // size.
      if (c <= 0 || r <= 0 || c > rack.ColumnCount || r > rack.RowCount) continue;
      const uint32_t colour = WineTypeColor(record.Wine.bWineType);
      RackSetCellColor(rack, c, r, index, kRackThisWineMarker, colour);
      // The rack's own numbers and the grid's positions are two systems: RackSetCellColor takes c
      // and r, the grid's state and drawing take the converted gc and gr.
      const int gc = RackDisplayColumn(rack, c);
      const int gr = RackDisplayRow(rack, r, rack.RowCount + 1);
      grid->setCellState(gc, gr, TRackCellState::ThisWine);
      RackShowCell(rack, gc, gr, colour, left ? 0 : highlit);
    }
  };
  for (int n = 1; n <= count; ++n) {
    // Events are handled between records to keep the dialog alive during a long scan. The user may
    // close it meanwhile, so Running is tested before the racks are used again.
    MainPumpAndIsClosing();
    if (!w.Running) return;
    TCellar record;
    // The wizard's own wine comes from the working record, since its edits are not in the store
    // yet. Records that cannot be read are skipped.
    if (n == w.Record.wRecordNumber) {
      record = w.Record;
    } else if (!IOCellarReadRecord({}, record, n)) {
      continue;
    }
    if (!StrContainsText(winery, CellarGetField(record, xID2005Winery, 0))) continue;
    mark(w.LeftRack, record, n, true);
    if (w.TwoRackView) mark(w.RightRack, record, n, false);
  }
  if (w.LeftRack.Grid != nullptr) w.LeftRack.Grid->Repaint();
  if (w.RightRack.Grid != nullptr) w.RightRack.Grid->Repaint();
}

void DoTagDialogButtonHighlightRackClick() {
  LogEvent(nullptr, "ButtonHighlightRackClick");
  TTagWizardState &w = TagWizard();
  TIniGlobals &ini = Ini();
  RackRemoveDuplicateHighlight();
  TStringList list;
  list.Add(kEmptyLocations);
  for (const auto &[entry, mode] : kHighlightModes) list.Add(entry);
  const std::string current =
      w.LastHighlightChoice.empty() ? kEmptyLocations : w.LastHighlightChoice;
  const std::string choice =
      FldSelectPickItem(current, CsvJoin(list), "Highlight Locations...", true);
  if (!choice.empty()) w.LastHighlightChoice = choice;
  // A maturity view ("Y") survives only the choice of Empty Locations. Each other answer, Cancel
  // included, clears the mode; the loop below then sets the chosen one. After Cancel no entry
  // matches, and "Y" returns if the maturity button is still ticked.
  if (ini.inisRackShowMaturity != "Y") ini.inisRackShowMaturity.clear();
  if (choice != kEmptyLocations) {
    ini.inisRackShowMaturity.clear();
    RackClearHighlight(w.LeftRack, false);
    if (w.TwoRackView) RackClearHighlight(w.RightRack, false);
  }
  w.EmptyHighlit = false;
  if (choice == kEmptyLocations) {
    w.EmptyHighlit = true;
    RackHighlightEmpty(w.LeftRack);
    if (w.TwoRackView) RackHighlightEmpty(w.RightRack);
    return;
  }
  bool years = false;
  for (const auto &[entry, mode] : kHighlightModes) {
    if (choice != entry) continue;
    ini.inisRackShowMaturity = mode;
    years = std::string_view(mode) == "HoldTil" || std::string_view(mode) == "Peak" ||
            std::string_view(mode) == "DrinkBy";
  }
  TTagDialog *d = dialog();
  if (choice.empty() && d != nullptr && d->RackMaturity->isChecked())
    ini.inisRackShowMaturity = "Y";
  {
    // Blocked only for the redraw; the braces lift the block before the colour list is shown.
    MainBlockScope busy(Hub().MainBusyCommand);
    RackDisplayRack(w.LeftRack, w.LeftRack.RackName, true);
    if (w.TwoRackView) RackDisplayRack(w.RightRack, w.RightRack.RackName, true);
  }
  ShowRackHighlight("Highlit Colors", ini.inisRackShowMaturity, years);
}

void DoTagDialogButtonHighlightMultiplesClick() {
  LogEvent(nullptr, "ButtonHighlightMultiplesClick");
  TTagWizardState &w = TagWizard();
  w.EmptyHighlit = false;
  if (w.DuplicatesShown) {
    RackRemoveDuplicateHighlight();
  } else {
    RackClearHighlight(w.LeftRack, false);
    RackCheckDuplicateLocations(w.LeftRack);
  }
  if (TTagDialog *d = dialog())
    d->ButtonHighlightMultiples->setText(q(RackDuplicateButtonCaption()));
}

void DoTagDialogButtonResizeRackClick() {
  TTagWizardState &w = TagWizard();
  TRackRecord &rack = w.LeftRack;
  if (refusedReadOnly()) return;
  // RowCount counts each bottle in depth, so it is divided to offer the number the user knows: 24
  // grid rows with a depth of 2 are offered as 12. The clamp keeps the divisor at 1 or more.
  const int depth = std::clamp(rack.RowDepth, 1, kRackMaxDepth);
  const int columns =
      numberAnswer(rack.RackName + " Rack Size", "Number of Columns", rack.ColumnCount);
  const int rows =
      numberAnswer(rack.RackName + " Rack Size", "Number of Rows", rack.RowCount / depth);
  RackSetLeftRackSize(columns, rows, depth);
}

void DoTagDialogRackButtonInsertColumnOrRowClick() {
  LogEvent(nullptr, "RackButtonInsertColumnOrRowClick");
  TTagWizardState &w = TagWizard();
  TRackRecord &rack = w.LeftRack;
  if (refusedReadOnly()) return;
  const std::string name =
      trimBlanks(rack.RackName).empty() ? std::string("this rack") : rack.RackName;
  const std::vector<std::string> operations(std::begin(kRackShapeOperations),
                                            std::end(kRackShapeOperations));
  const std::string choice = MainInputComboDlg(
      "Insert or Remove Column or Row", "Insert or Remove a Column or Row to " + name, operations);
  if (choice.empty()) return;
  TRackGridWidget *grid = gridOf(rack);
  // The scroll position is kept across the change of shape, so the user still sees the part of the
  // rack being edited.
  const int top = grid != nullptr ? grid->verticalScrollBar()->value() : 0;
  const int left = grid != nullptr ? grid->horizontalScrollBar()->value() : 0;
  RackInsertOrRemove(choice);
  if (grid != nullptr) {
    grid->verticalScrollBar()->setValue(top);
    grid->horizontalScrollBar()->setValue(left);
  }
  TagFillTagGrid();
}

void DoTagDialogRackRowDepthSpinEditChange(int depth) {
  TTagDialog *d = dialog();
  // Setting the spin box from code also raises its change signal. Without this test
  // TagWizardShowRackControls, called below, would lead back here.
  if (d == nullptr || d->Filling) return;
  LogEvent(d->RackRowDepthSpinEdit, "RackRowDepthSpinEditChange");
  RackSetRowDepth(TagWizard().LeftRack, depth);
  TagWizardShowRackControls();
  TagFillTagGrid();
}

// The letter names the style: C for alphabetic columns, R for alphabetic rows, L for column one at
// the left, T for row one at the top. For C and R the value is already turned round from the
// "Numeric" boxes.
void DoTagDialogLabelStyleClick(char which, bool value) {
  TTagDialog *d = dialog();
  if (d == nullptr || d->Filling) return;
  RackSetLabelStyle(activeRack(), which, value);
  TagWizardShowRackControls();
  TagFillTagGrid();
}

void DoTagDialogButtonSplitViewClick() {
  LogEvent(nullptr, "ButtonSplitViewClick");
  TTagWizardState &w = TagWizard();
  const TStringList names = rackNames();
  if (names.Count() < 2) {
    ConfirmError("You must have at least two Racks to display");
    return;
  }
  // Painting ends here because the marker boxes are hidden in the split view, where it could not
  // be switched off with them.
  w.MarkEmpty = false;
  w.MarkUnavailable = false;
  RackRemoveDuplicateHighlight();
  RackShowSplitView(false);
  RackDisplayRack(w.LeftRack, w.LeftRack.RackName, true);
  // The first listed name that the left grid does not show. With "", "Bar" and "Cellar", a left
  // rack "Bar" gives the unnamed rack and an unnamed left rack gives "Bar".
  const std::string right = RackSameName(names[0], w.LeftRack.RackName) ? names[1] : names[0];
  RackDisplayRack(w.RightRack, right, true);
  RackSetActiveRack(1);
  RackRequestResize();
  TagWizardShowRackControls();
}

void DoTagDialogButtonSingleRackViewClick() {
  LogEvent(nullptr, "ButtonSingleRackViewClick");
  TTagWizardState &w = TagWizard();
  // The right rack's edits are stored before its grid is taken away.
  RackWriteDisplayedRack(w.RightRack);
  RackShowSplitView(true);
  RackDisplayRack(w.LeftRack, w.LeftRack.RackName, true);
  RackRequestResize();
  TagWizardShowRackControls();
}

void DoTagDialogButtonLegendClick() {
  LogEvent(nullptr, "ButtonLegendClick");
  const std::string &mode = Ini().inisRackShowMaturity;
  // With one of the highlight modes on, its colour list is shown. No mode, or the maturity view
  // "Y", matches no entry and gives the general explanation.
  for (const auto &[entry, highlight] : kHighlightModes) {
    if (mode != highlight) continue;
    const bool years = mode == "HoldTil" || mode == "Peak" || mode == "DrinkBy";
    ShowRackHighlight("Highlit Colors", mode, years);
    return;
  }
  ConfirmMessage(
      std::string("This Wine: a large disc on light grey is a bottle of this wine.") + kCrLf +
      "In Use: a small disc is a bottle of another wine." + kCrLf +
      "Empty: a plain grey location holds no bottle." + kCrLf +
      "Unavailable: a coloured location cannot hold a bottle." + kCrLf + kCrLf +
      "With \"Highlight Locations...\" the bottles take the colour of their wine's country, "
      "region, varietal or year, and this button then lists what each colour stands for.");
}

void TagWizardShowRackControls() {
  TTagDialog *d = dialog();
  if (d == nullptr) return;
  const TTagWizardState &w = TagWizard();
  const TRackRecord &rack = w.RightRack.Active && w.TwoRackView ? w.RightRack : w.LeftRack;
  const bool filling = d->Filling;
  d->Filling = true;
  // The boxes read "Numeric", the opposite of what the record stores. The four style boxes follow
  // the active rack, while the depth is always the left rack's, as its change handler also works
  // on that one.
  d->CheckBoxColAlphabetic->setChecked(!rack.ColumnsAlphabetic);
  d->CheckBoxRowAlphabetic->setChecked(!rack.RowsAlphabetic);
  d->CheckBoxColOneAtLeft->setChecked(rack.ColumnOneAtLeft);
  d->CheckboxRowOneAtTop->setChecked(rack.RowOneAtTop);
  d->RackRowDepthSpinEdit->setValue(std::clamp(w.LeftRack.RowDepth, 1, kRackMaxDepth));
  const bool one = !w.TwoRackView;
  const bool addWinePage = w.EntryKind == kTagEntryAddWinePage;
  d->PanelTagsLeft->setVisible(one);
  d->sRackRightProperName->setVisible(!one);
  d->ButtonSplitView->setVisible(one);
  d->ButtonSingleRackView->setVisible(!one);
  for (QWidget *control : std::initializer_list<QWidget *>{
           d->CheckBoxColAlphabetic, d->CheckBoxRowAlphabetic, d->CheckBoxColOneAtLeft,
           d->CheckboxRowOneAtTop, d->RackRowDepthLabel, d->RackRowDepthSpinEdit})
    control->setVisible(one);
  for (QWidget *control :
       std::initializer_list<QWidget *>{d->CheckThisWine, d->CheckEmpty, d->CheckUnavailable})
    control->setVisible(one && !addWinePage);
  d->ButtonHighlightRack2->setVisible(!one);
  d->ButtonHighlightMultiples->setText(q(RackDuplicateButtonCaption()));
  d->Filling = filling;
}

// To be called once for a dialog whose controls exist: a second call would add further filters and
// connections, and each click would then act twice.
void TagWizardConnectRacks(TTagDialog *d) {
  watchPointer(d->PanelRack->RackLeftGrid, true, d);
  watchPointer(d->PanelRack->RackRightGrid, false, d);
  QObject::connect(d->ButtonSearch, &QPushButton::clicked, d, [d] {
    LogEvent(d->ButtonSearch, "ButtonSearchClick");
    DoTagDialogButtonSearchClick();
  });
  for (QPushButton *b : {d->ButtonHighlightRack, d->ButtonHighlightRack2})
    QObject::connect(b, &QPushButton::clicked, d, [b] {
      LogEvent(b, "ButtonHighlightRackClick");
      DoTagDialogButtonHighlightRackClick();
    });
  QObject::connect(d->ButtonHighlightMultiples, &QPushButton::clicked, d, [d] {
    LogEvent(d->ButtonHighlightMultiples, "ButtonHighlightMultiplesClick");
    DoTagDialogButtonHighlightMultiplesClick();
  });
  QObject::connect(d->ButtonResizeRack, &QPushButton::clicked, d,
                   [] { DoTagDialogButtonResizeRackClick(); });
  QObject::connect(d->RackButtonInsertColumnOrRow, &QPushButton::clicked, d, [d] {
    LogEvent(d->RackButtonInsertColumnOrRow, "RackButtonInsertColumnOrRowClick");
    DoTagDialogRackButtonInsertColumnOrRowClick();
  });
  QObject::connect(d->RackRowDepthSpinEdit, &QSpinBox::valueChanged, d,
                   [](int depth) { DoTagDialogRackRowDepthSpinEditChange(depth); });
  const std::pair<QCheckBox *, char> styles[] = {{d->CheckBoxColAlphabetic, 'C'},
                                                 {d->CheckBoxRowAlphabetic, 'R'},
                                                 {d->CheckBoxColOneAtLeft, 'L'},
                                                 {d->CheckboxRowOneAtTop, 'T'}};
  for (const auto &[box, which] : styles) {
    QObject::connect(box, &QCheckBox::clicked, d, [box, which = which](bool checked) {
      LogEvent(box, box->objectName().toStdString() + "Click");
      // "Numeric Columns" and "Numeric Rows" ticked: not alphabetic.
      DoTagDialogLabelStyleClick(which, which == 'C' || which == 'R' ? !checked : checked);
    });
  }
  // A click has already flipped the box when this runs; the handler sets all three from the
  // marker, so clicking a ticked box leaves it ticked.
  QObject::connect(d->CheckThisWine, &QCheckBox::clicked, d, [d] {
    if (!d->Filling) DoTagDialogCheckThisWineClick();
  });
  QObject::connect(d->CheckEmpty, &QCheckBox::clicked, d, [d] {
    if (!d->Filling) DoTagDialogCheckEmptyClick();
  });
  QObject::connect(d->CheckUnavailable, &QCheckBox::clicked, d, [d] {
    if (!d->Filling) DoTagDialogCheckUnavailableClick();
  });
  d->RackThisWineColor->installEventFilter(new TSwatchClick(DoTagDialogCheckThisWineClick, d));
  // The click is dropped on a read-only cellar, because the handler marks the cellar as modified
  // at once.
  d->RackEmptyColor->installEventFilter(new TSwatchClick(
      [] {
        if (!IOCellarIsReadOnly()) DoTagDialogCheckEmptyClick();
      },
      d));
  d->RackUnavailableColor->installEventFilter(new TSwatchClick(
      [] {
        if (!IOCellarIsReadOnly()) DoTagDialogCheckUnavailableClick();
      },
      d));
  QObject::connect(d->ButtonSplitView, &QPushButton::clicked, d,
                   [] { DoTagDialogButtonSplitViewClick(); });
  QObject::connect(d->ButtonSingleRackView, &QPushButton::clicked, d,
                   [] { DoTagDialogButtonSingleRackViewClick(); });
  QObject::connect(d->ButtonLegend, &QPushButton::clicked, d,
                   [] { DoTagDialogButtonLegendClick(); });
  QObject::connect(d->PopUpRackNameComboBox, &QComboBox::activated, d, [d](int index) {
    DoTagDialogPopUpRackNameComboBoxChange(chosenName(d->PopUpRackNameComboBox->itemText(index)));
  });
  d->LabelRackname->installEventFilter(new TSwatchClick(
      [d] {
        LogEvent(d->LabelRackname, "LabelRacknameClick");
        d->sRackLeftProperName->showPopup();
      },
      d));
}
