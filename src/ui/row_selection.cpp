#include "ui/row_selection.h"

#include "ui/grid_view_widget.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>

#include "core/commands/addwine_lookup.h"
#include "core/commands/cellar_sort_commands.h"
#include "core/commands/grid_columns.h"
#include "core/commands/multi_select.h"
#include "core/commands/search_engine.h"
#include "core/commands/wine_list_display.h"
#include "core/guide/country_switch.h"
#include "core/model/grid_object.h"
#include "core/model/page_records.h"
#include "core/text/csv_codec.h"
#include "core/text/date_routines.h"
#include "core/text/file_routines.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/message_driver.h"
#include "core/text/message_table.h"
#include "core/text/run_log.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"
#include "ui/main_window.h"
#include "ui/page_display.h"
#include "ui/page_events.h"

namespace {
// A press put off while a display is replaced comes back when the ninth
// scheduler tick of 100 ms would run.
constexpr int kDelayedPressMs = 900;
// Ticks that log their progress after a click on a Cellar grid row.
constexpr int kDebugTicks = 20;
// The message shown when a sort or save holds the cellar.
constexpr int kCannotSortMessage = 86;

// One press of the Cellar grid waiting to be replayed.
struct TDelayedMouseDown {
  bool Waiting = false;
  TMainInput Input;
};
TDelayedMouseDown &delayedMouseDown() {
  static TDelayedMouseDown delayed;
  return delayed;
}

// A timer of its own rather than the hub's two delayed-callback slots: a
// later request there may take the slot over, and the press would be lost.
QPointer<QTimer> &replayTimer() {
  static QPointer<QTimer> timer;
  return timer;
}

void saveColWidths(const char *grid) {
  if (TGridObject *object = MainGridObjectNamed(grid)) object->SaveColWidths();
}

bool cellarMouseDown(const TMainInput &input);

void replayMouseDown() {
  TDelayedMouseDown &delayed = delayedMouseDown();
  if (!delayed.Waiting) return;
  LogLine("===================== DELAYED Mouse Down");
  const TMainInput input = delayed.Input;
  // Emptied first: a press put off again waits as the only one.
  delayed.Waiting = false;
  cellarMouseDown(input);
}

bool cellarMouseDown(const TMainInput &input) {
  TMainForm *form = MainForm();
  THub &hub = Hub();
  TGridClickState &state = GridClickState();
  if (form == nullptr) return true;
  // Only a display that is running is being replaced; the interrupt flag alone
  // stays set from the last request and would put every press off.
  if ((hub.MainDisplayInterrupt && hub.MainDisplayRunning) || state.CellarMouseDownBusy) {
    delayedMouseDown() = {true, input};
    if (replayTimer() != nullptr) replayTimer()->start();
    CellarSearchAbortIfRunning();
    LogLine("===================== DELAY Mouse Down");
    return true;
  }
  state.CellarMouseDownBusy = true;
  Confirm().ClearStatus();
  // A press on a heading shows no wine: a double click there sorts, and the
  // sort asks about an edit in its own words.
  const bool onWine = form->StringGridCellarWines->rowAt(input.Pos.y()) > 0;
  if (onWine && !MainConfirmSaveCellarChanges("Display another wine")) {
    // Cancel: the press goes no further, so the row shown stays the
    // selected one and no popup opens over the edit.
    state.CellarMouseDownBusy = false;
    return false;
  }
  LogLine(">===================== Cellar Mouse Down " + std::to_string(input.Pos.x()));
  CellarSearchAbortIfRunning();
  TGridViewWidget *grid = form->StringGridCellarWines;
  TCellarGridClick &click = CellarGridClick();
  click.CellarClickedCol = grid->columnAt(input.Pos.x());
  const int row = grid->rowAt(input.Pos.y());
  click.CellarShownRow = row;
  const TShiftState shift = MainShiftStateOf(input);
  TMultiSelect &selection = MultiSelect();
  if (row > 0) {
    if (selection.Count() == 0)
      grid->setCurrentIndex(grid->model()->index(row, std::max(click.CellarClickedCol, 0)));
    selection.Select(row, shift);
    MainPaintCellarSelection();
  }
  if ((shift & kShiftShift) != 0 && row > 0) form->Menu("MainPopupCellarMenu")->popup(input.Global);
  const bool plainLeft =
      (shift & ~static_cast<TShiftState>(kShiftLeft)) == 0 && (shift & kShiftLeft) != 0;
  if (plainLeft) {
    {
      MainBlockScope command(hub.MainBusyCommand);
      if (command.Acquired() && row > 0) {
        hub.MainDebugTickCount = kDebugTicks;
        MainCellarDisplayWineFromRow(row, "");
        LogLine("ReadRecord Mousedown Debug");
        grid->viewport()->update();
        if (hub.CellarPageState == 2) MainTapvelOrModify();
      }
    }
    MainBlockScope command(hub.MainBusyCommand);
    if (command.Acquired()) {
      saveColWidths("StringGridCellarWines");
      MainSetStatus("");
    }
  }
  LogLine("<===================== Cellar Mouse Down " + std::to_string(row));
  state.CellarMouseDownBusy = false;
  return true;
}

}  // namespace

TGridClickState &GridClickState() {
  static TGridClickState state;
  return state;
}

void ResetGridClickState() {
  GridClickState() = TGridClickState{};
  delayedMouseDown() = TDelayedMouseDown{};
}

TGridObject *MainGridObjectNamed(const std::string &name) {
  TGridObjectRegistry &reg = GridObjects();
  const int used =
      std::min(reg.GridObjectNames.Count(), static_cast<int>(reg.GridObjectList.size()));
  for (int i = 1; i < used; ++i)
    if (AnsiSameText(reg.GridObjectNames[i], name))
      return reg.GridObjectList[static_cast<size_t>(i)].get();
  return nullptr;
}

bool MainAddWineGridClickRunning() { return GridClickState().AddWineMouseDownBusy; }

void MainPaintCellarSelection() {
  TMainForm *form = MainForm();
  if (form == nullptr) return;
  TGridViewWidget *grid = form->StringGridCellarWines;
  QItemSelection rows;
  const int lastColumn = std::max(grid->colCount() - 1, 0);
  for (const std::string &row : MultiSelect().SelectedRows()) {
    const int r = std::stoi(row);
    if (r >= grid->rowCount()) continue;
    rows.select(grid->model()->index(r, 0), grid->model()->index(r, lastColumn));
  }
  grid->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
}

void MainInstallRowSelection(TMainForm &form) {
  // The rows the user selects are the run's selection, painted in the grid's
  // selection colour; the grid itself selects nothing.
  auto *timer = new QTimer(&form);
  timer->setSingleShot(true);
  timer->setInterval(kDelayedPressMs);
  QObject::connect(timer, &QTimer::timeout, &form, replayMouseDown);
  replayTimer() = timer;
  TGridViewWidget *cellar = form.StringGridCellarWines;
  cellar->setSelectionMode(QAbstractItemView::NoSelection);
  QObject::connect(cellar->selectionModel(), &QItemSelectionModel::currentChanged, &form,
                   [](const QModelIndex &current) {
                     DoMainStringGridCellarWinesSelectCell(current.column(), current.row());
                   });
  QObject::connect(form.StringGridAddWineWines->selectionModel(),
                   &QItemSelectionModel::currentChanged, &form, [](const QModelIndex &current) {
                     DoMainStringGridAddWineWinesSelectCell(current.column(), current.row());
                   });
}

void DoMainStringGridCellarWinesMouseDown() { MainCellarGridPress(); }

bool MainCellarGridPress() {
  // A copy: the question the press may raise is answered by a click of its
  // own, which becomes the last input.
  const TMainInput press = MainLastInput();
  return cellarMouseDown(press);
}

void DoMainStringGridCellarWinesSelectCell(int, int row) { CellarGridClick().CellarShownRow = row; }

void DoMainStringGridAddWineWinesSelectCell(int, int row) {
  GridClickState().AddWineClickedRow = row;
}

void DoMainStringGridAddWineWinesMouseDown() {
  TMainForm *form = MainForm();
  TGridClickState &state = GridClickState();
  const TMainInput input = MainLastInput();
  Confirm().ClearStatus();
  if (form == nullptr || (MainShiftStateOf(input) & kShiftRight) != 0 || state.AddWineMouseDownBusy)
    return;
  state.AddWineMouseDownBusy = true;
  form->update();
  TGridViewWidget *grid = form->StringGridAddWineWines;
  state.AddWineClickedCol = grid->columnAt(input.Pos.x());
  const int row = grid->rowAt(input.Pos.y());
  state.AddWineClickedRow = row;
  if (row > 0) {
    if (input.Modifiers & Qt::ShiftModifier)
      form->Menu("MainPopupAddwineMenu")->popup(input.Global);
    grid->viewport()->update();
  }
  {
    MainBlockScope command(Hub().MainBusyCommand);
    if (command.Acquired()) {
      int countryColumn = -1;
      for (int c = 0; c < grid->colCount(); ++c) {
        if (grid->cell(c, 0) == "Country") countryColumn = c;
      }
      if (countryColumn >= 0) {
        MainHourglassOn();
        const std::string country = row > 0 ? grid->cell(countryColumn, row) : std::string();
        if (!country.empty()) {
          IniSwitchRefCountry(country);
          PageRecords().AddWinePageRecord.Data.sCountryCode = Ini().inisCountry;
        }
        QApplication::processEvents();
        MainHourglassOff();
      }
      const std::string typed = MainTypedAddWineBarcode();
      LogLine("-> Display from row " + typed);
      AddWineLookUpGridRow(row, typed);
      LogLine("<- Display from row");
      TCellar &record = PageRecords().AddWinePageRecord;
      record.Data.sPurchased = StrDateDMY(dateToday());
      if (!typed.empty() && record.Data.sBarcode.empty()) {
        LogLine("- Display User Entered Barcode from row " + typed);
        {
          MainBlockScope screen(Hub().MainBusyScreen);
          record.Data.sBarcode = typed;
          if (Ini().inisCopyBarcodeToSKU == "Y") record.Data.sSKU = typed;
        }
        MainDisplayAddWinePageRecord();
      }
      MainCancelDisplay();
      if (state.AddWineShowAllFlag)
        state.AddWineShowAllFlag = false;
      else
        saveColWidths("StringGridAddWineWines");
      EndWaitCursor();
    }
  }
  state.AddWineMouseDownBusy = false;
}

void DoMainStringGridCellarWinesKeyUp() {
  TMainForm *form = MainForm();
  if (form == nullptr) return;
  if (Hub().CellarPageState == 2) MainTapvelOrModify();
  MainCellarDisplayWineFromRow(CellarGridClick().CellarShownRow, "");
  CellarTagBox().CellarTagTyped = false;
  TGridViewWidget *grid = form->StringGridCellarWines;
  if (Hub().ActivePageNumber == kCellarPage && grid->isEnabled() && grid->isVisible())
    grid->setFocus();
}

void DoMainStringGridAddWineWinesKeyUp() {
  TMainForm *form = MainForm();
  if (form == nullptr) return;
  AddWineLookUpGridRow(GridClickState().AddWineClickedRow,
                       PageRecords().AddWinePageRecord.Data.sBarcode);
  TGridViewWidget *grid = form->StringGridAddWineWines;
  if (Hub().ActivePageNumber == kAddWinePage && grid->isEnabled() && grid->isVisible())
    grid->setFocus();
}

void DoMainxxxStringGridCellarWinesDblClick() {
  TMainForm *form = MainForm();
  if (form == nullptr) return;
  LogLine("> Doubleclick");
  THub &hub = Hub();
  // A row's press has asked about an edit already; a heading's sort asks.
  TGridViewWidget *grid = form->StringGridCellarWines;
  const TMainInput &input = MainLastInput();
  const int row = grid->rowAt(input.Pos.y());
  if (row > 0 || grid->rowCount() <= 2) return;
  MainBlockScope sort(hub.MainBusySort);
  if (!sort.Acquired()) {
    ConfirmMessage(MessageText(kCannotSortMessage));
    return;
  }
  CellarSetColumnMap(CsvJoin(Ini().inisCellarColumnList));
  MainCellarSortByKey(CellarGridClick().CellarClickedCol);
}
