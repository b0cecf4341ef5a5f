#include "ui/main_window_commands.h"

#include <QComboBox>
#include <QLabel>
#include <QTabWidget>
#include <set>

#include "core/commands/addwine_lookup.h"
#include "core/commands/guide_update.h"
#include "core/commands/main_menu.h"
#include "core/commands/record_maintenance.h"
#include "core/commands/search_engine.h"
#include "core/commands/wine_transfer.h"
#include "core/storage/list_cellar.h"
#include "core/text/hub.h"
#include "platform/ansi_text.h"
#include "ui/about_box.h"
#include "ui/food_dialog.h"
#include "ui/grid_view_widget.h"
#include "ui/main_graph_commands.h"
#include "ui/main_window.h"
#include "ui/page_display.h"
#include "ui/page_fields.h"
#include "ui/pref_dialog.h"

namespace {
// The options dialog opens on its first page, "Adding Wine".
constexpr int kOptionsFirstPage = 0;

std::string controlText(const char *name) {
  TMainForm *form = MainForm();
  if (form == nullptr) return {};
  if (auto *label = form->findChild<QLabel *>(name)) return QStringToAnsi(label->text());
  return {};
}

}  // namespace

int MainCurrentPage() {
  TMainForm *form = MainForm();
  return form != nullptr ? form->WinePages->currentIndex() : Hub().ActivePageNumber;
}

std::vector<int> MainSelectedCellarRecords() {
  std::vector<int> records;
  TMainForm *form = MainForm();
  if (form == nullptr) return records;
  std::set<int> rows;
  for (const QModelIndex &index : form->StringGridCellarWines->selectionModel()->selectedIndexes())
    rows.insert(index.row());
  const auto &map = CellarDisplayState().RowRecordMap;
  for (int row : rows)
    if (row >= 0 && row < static_cast<int>(map.size()) && map[row] > 0) records.push_back(map[row]);
  return records;
}

void DoMainPreferences1Click() {
  MainBlockScope command(Hub().MainBusyCommand);
  // The slots and the grids follow the settings the dialog changed.
  if (command.Acquired() && PrefShowOptions(kOptionsFirstPage)) MainSetupGridsAndFields();
}

void DoMainUpdateCellar1Click() {
  if (MainRefuseIfCreatingSample()) return;
  {
    MainBlockScope command(Hub().MainBusyCommand);
    if (!command.Acquired() || !UpdateCellarFromGuide()) return;
  }
  MainResetCellarPage();
}

void DoMainFoodMatch1Click() {
  MainBlockScope command(Hub().MainBusyCommand);
  if (!command.Acquired()) return;
  // The match starts from the whole list of the page, not the wine or the
  // search shown before; it lists the cellar's wines in the Cellar page's
  // place unless the Add Wine page asks.
  if (Hub().ActivePageNumber != kAddWinePage &&
      !MainConfirmSaveCellarChanges("Match food and wine"))
    return;
  MainResetPageDisplay();
  FoodShow();
}

void DoMainHelpAbout() { AboutShow(MainForm()); }

void DoMainSpeedButtonContentsClick() { DoMainCellarContents1Click(); }
void DoMainSpeedButtonAddedClick() { DoMainAddedtoCellarGraph1Click(); }
void DoMainSpeedButtonTapveledClick() { DoMainTapveledfromCellarGraph1Click(); }
void DoMainSpeedButtonGanttClick() { DoMainCellarTimelineGraph1Click(); }

void DoMainMenuRemoveEntriesWithZeroStockClick() { MainRemoveZeroStockRecords(); }
void DoMainMenuMoveEntriesWithZeroStockClick() { MainMoveZeroStockRecords(); }
void DoMainMoveAllEntriestoCellar1Click() { CellarTransferAllWines(); }
void DoMainAllocateTagPerRecordClick() { MainAllocateTagNumbers(false); }
void DoMainAllocate1Click() { MainAllocateTagNumbers(true); }
// 0 asks the user for the first number.
void DoMainAllocateaUniqueSKUtoeachrecord1Click() { MainAllocateSKUs(0); }

void MainPrintButtonClick() { DoMainPrintButtonClick(MainCurrentPage()); }

void MainSpeedButtonEmailClick() {
  TMainForm *form = MainForm();
  if (form == nullptr) return;
  DoMainSpeedButtonEmailClick(QStringToAnsi(form->Action("SpeedButtonEmail")->toolTip()));
}

// The winery's own site of the page's wine; the maker's site for a page
// without one.
void MainSpeedButtonWWWClick() { DoMainSpeedButtonWWWClick(MainPageWineryLink(MainCurrentPage())); }

std::string MainPageWineryLink(int page) {
  const TPageWineLinks &links = PageWineLinks();
  const int pages = static_cast<int>(std::size(links.PageWineryLink));
  return page >= 0 && page < pages ? links.PageWineryLink[page] : std::string();
}

void MainSearchWWWComboChange() {
  TMainForm *form = MainForm();
  if (form != nullptr)
    DoMainSearchWWWComboChange(QStringToAnsi(form->SearchWWWCombo->currentText()));
}

void MainAddtoWineClipboard1Click() { DoMainAddtoWineClipboard1Click(MainSelectedCellarRecords()); }

void MainLabelRatingOrMeritClick() {
  const std::string caption = DoMainLabelRatingOrMeritClick(controlText("LabelAddwineMerit"));
  TMainForm *form = MainForm();
  if (caption.empty() || form == nullptr) return;
  for (const char *name : {"LabelCellMerit", "LabelAddwineMerit"})
    if (auto *label = form->findChild<QLabel *>(name)) label->setText(AnsiToQString(caption));
}

void MainMaturityCurveGraph1Click() {
  // A wine is shown on the Cellar page once its page state leaves "empty".
  DoMainMaturityCurveGraph1Click(MainCurrentPage(), Hub().CellarPageState != 0,
                                 SearchState().PageFilters[kAddWinePage]);
}
