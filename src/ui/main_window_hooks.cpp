// What the hub, the message driver and the cellar commands reach of the main
// window. Every slot finds the window through MainForm() and does nothing
// before it exists or after it is gone.

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QUrl>

#include "core/commands/cellar_commands.h"
#include "core/commands/cellar_page_commands.h"
#include "core/commands/cellar_restore_export.h"
#include "core/commands/grid_columns.h"
#include "core/commands/guide_update.h"
#include "core/commands/main_form.h"
#include "core/commands/main_help.h"
#include "core/commands/print_entry.h"
#include "core/commands/print_geometry.h"
#include "core/commands/record_maintenance.h"
#include "core/commands/scan_logic.h"
#include "core/commands/scheduler.h"
#include "core/commands/tag_wizard_run.h"
#include "core/commands/tapvel.h"
#include "core/commands/web_open.h"
#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/settings/ini_config.h"
#include "core/storage/cellar_open_user.h"
#include "core/storage/undo.h"
#include "core/storage/web_progress.h"
#include "core/storage/wine_image.h"
#include "core/storage/winery_file.h"
#include "core/text/hub.h"
#include "core/text/message_driver.h"
#include "platform/ansi_text.h"
#include "ui/add_wine_window.h"
#include "ui/command_availability.h"
#include "ui/confirm_tapvel.h"
#include "ui/control_routines.h"
#include "ui/image_select_dialog.h"
#include "ui/label_image_window.h"
#include "ui/label_report_dialog.h"
#include "ui/main_window.h"
#include "ui/memo_helpers.h"
#include "ui/menu_commands_more.h"
#include "ui/page_display.h"
#include "ui/page_events.h"
#include "ui/page_fields.h"
#include "ui/page_records_read.h"
#include "ui/page_switching.h"
#include "ui/print_dialog.h"
#include "ui/rack_grid.h"
#include "ui/report_painter.h"
#include "ui/rules_dialog.h"
#include "ui/scan_window.h"
#include "ui/tag_wizard_dialog.h"
#include "ui/web_cellar_dialog.h"
#include "ui/web_progress_dialog.h"

namespace {

template <typename Action>
auto onForm(Action action) {
  return [action](auto &&...args) {
    if (TMainForm *form = MainForm()) action(*form, args...);
  };
}

void fillCombo(TMainForm &form, const char *name, const TStringList &items,
               const QString &first = QString(), bool withFirst = false) {
  auto *combo = form.findChild<QComboBox *>(name);
  if (combo == nullptr) return;
  MainBlockScope screen(Hub().MainBusyScreen);
  const QString text = combo->currentText();
  QStringList choices;
  choices.reserve(items.Count() + 1);
  if (withFirst) choices << first;
  for (int i = 0; i < items.Count(); ++i) choices << AnsiToQString(items[i]);
  combo->clear();
  combo->addItems(choices);
  combo->setEditText(text);
}

// The start pages are local files; a hand-over that is no file address is
// dropped rather than shown.
void showStartPage(TMainForm &form, const char *browserName, const std::string &url) {
  auto *browser = form.findChild<QTextBrowser *>(browserName);
  const QUrl address(AnsiToQString(url));
  if (browser == nullptr || !address.isLocalFile()) return;
  browser->setSearchPaths({QFileInfo(address.toLocalFile()).absolutePath()});
  browser->setSource(address);
}

// The tab of the winery's own website.
constexpr int kWineryWebsitePageIndex = 3;

// The Add Wine name drop-downs the background load fills again.
constexpr const char *kAddWineNameBoxes[] = {"sAddWineWinery", "sAddWineLabel", "sAddWineVariety",
                                             "sAddWineRegion"};

}  // namespace

void MainInstallWindowHooks() {
  THub &hub = Hub();
  TMainHooks &h = hub.Hooks;
  h.ClearAll = onForm([](TMainForm &, int) { ClearAll(); });
  h.MainTapvelOrSaveCellarPage = MainTapvelOrSaveCellarPage;
  h.MainDoHourglassOn = MainDoHourglassOn;
  h.MainDoHourglassOff = MainDoHourglassOff;
  h.MainDoRefreshPage = onForm([](TMainForm &f) { f.ShowPage(f.WinePages->currentIndex()); });
  h.MainDoUpdateButtons = onForm([](TMainForm &f) {
    f.UpdateButtons();
    MainDoUpdateButtons();
  });
  h.MainDoResetCellarPage = MainDoResetCellarPage;
  hub.CloseQuery = DoMainFormCloseQuery;
  // Whether a file holds a picture is asked of the window's decoders; one
  // too large to show counts as none.
  WineImageHooks().PictureDecodes = [](const std::string &file) {
    return DoImagePictureDecodes(file) && DoImagePictureFits(file);
  };

  TConfirmWindowHooks confirm;
  confirm.paintStatusLine = onForm(
      [](TMainForm &f, const std::string &text) { f.StatusText->setText(AnsiToQString(text)); });
  confirm.paintProgressPanel = onForm(
      [](TMainForm &f, const std::string &text) { f.ProgressPanel->setText(AnsiToQString(text)); });
  confirm.progressBarVisible = [] { return MainForm() && MainForm()->ProgressBar->isVisible(); };
  confirm.setProgressBarVisible =
      onForm([](TMainForm &f, bool visible) { f.ProgressBar->setVisible(visible); });
  confirm.setProgressBar =
      onForm([](TMainForm &f, const std::string &hint, int minimum, int maximum, int position) {
        f.ProgressBar->setToolTip(AnsiToQString(hint));
        f.ProgressBar->setRange(minimum, maximum);
        f.ProgressBar->setValue(position);
      });
  Confirm().SetWindowHooks(std::move(confirm));

  TCellarCommandHooks &c = CellarCommandHooks();
  c.MainLayoutCoolBar = onForm([](TMainForm &f) { f.MainLayoutCoolBar(); });
  c.MainFocusPageField = MainFocusPageField;
  c.MainShowPageIndex = MainShowPageIndex;
  c.MainShowCellarPage = onForm([](TMainForm &f) { f.ShowPage(kCellarPageIndex); });
  c.CellarCaption = onForm([](TMainForm &f) { f.UpdateCellarCaption(); });
  c.ReopenMenuChanged = onForm([](TMainForm &f, const std::vector<std::string> &captions) {
    f.SetReopenCaptions(captions);
  });

  TRestoreExportHooks &r = RestoreExportHooks();
  // A command raises New Cellar itself: the event log names no sender.
  r.fileNew = onForm([](TMainForm &f) { f.RaiseHandler(nullptr, "FileNew"); });
  r.cellarPageCaption = MainCellarTabCaption;
  r.resetPageDisplay = MainRequestDisplay;

  TDropDownHooks &d = DropDownHooks();
  d.fillFieldDropDowns = MainFillFieldDropDowns;
  DropDownInstallControls([](std::string_view name) -> QObject * {
    TMainForm *form = MainForm();
    return form != nullptr ? form->findChild<QObject *>(AnsiToQString(name)) : nullptr;
  });

  TSchedulerWindowHooks &w = Scheduler().Window;
  w.MainBgndResize = onForm([](TMainForm &f) { f.MainBgndResize(); });
  w.MainFormHasFocus = [] { return MainForm() != nullptr && MainForm()->isActiveWindow(); };
  w.MainSetPageOrder = onForm([](TMainForm &f) { f.MainSetPageOrder(); });
  w.ShowHelpTopic = [](const std::string &topic) { MainShowHelpTopic(topic); };
  w.MainClearAddWineFields = onForm([](TMainForm &f) {
    f.ClearAddWinePage();
    MainBlockScope screen(Hub().MainBusyScreen);
    for (const char *name : kAddWineNameBoxes)
      if (auto *combo = f.findChild<QComboBox *>(name)) combo->clear();
  });
  w.FillAddWineDropDowns = onForm([](TMainForm &f, const TBgndInitLists &lists) {
    fillCombo(f, "sAddWineVariety", lists.Varieties);
    auto *country = f.findChild<QComboBox *>("sAddWineCountry");
    if (country != nullptr && country->count() == 0) {
      fillCombo(f, "sAddWineCountry", lists.Countries);
      fillCombo(f, "sFieldCellarCountry", lists.Countries, QString(), true);
    }
    fillCombo(f, "sAddWineWinery", lists.Wineries);
    fillCombo(f, "sAddWineRegion", lists.Regions);
  });
  w.AfterDropDowns = onForm([](TMainForm &f) {
    MainBlockScope screen(Hub().MainBusyScreen);
    if (auto *bottles = f.findChild<QLineEdit *>("sCellarBottles")) bottles->setText("0");
    MainSetupOptionFields();
  });
  w.CaptionWineryWebsiteTabs = onForm(
      [](TMainForm &f) { f.WinePages->setTabText(kWineryWebsitePageIndex, "Winery Website"); });
  w.ShowWineryWebsitePage =
      onForm([](TMainForm &f, const std::string &url) { showStartPage(f, "WineryBrowser", url); });
  w.ShowWebSearchPage =
      onForm([](TMainForm &f, const std::string &url) { showStartPage(f, "SearchBrowser", url); });
  w.StartupTicksEnded = onForm([](TMainForm &f) { f.EndStartPaintHold(); });
  // The rules and reports dialog's mini preview runs on the scheduler's tick.
  w.RuleTimerRefresh = RuleTimerRefresh;
  // The scanning window's poll: live look-ups and the queued tags.
  w.ScanTimerTick = ScanTimerTick;
  ScanInstallWindowHooks();
  w.ActiveTabPageNumber = [] {
    return MainForm() != nullptr ? MainForm()->WinePages->currentIndex() : Hub().ActivePageNumber;
  };

  TRecordMaintenanceHooks &m = RecordMaintenanceHooks();
  m.showWineLog = onForm([](TMainForm &f, const std::string &text) {
    // Showing the log is no edit of the wine.
    MainBlockScope screen(Hub().MainBusyScreen);
    MemoSetText(f.findChild<QWidget *>("MemoCellarLog"), text);
  });
  // The Search page's cellar search, as if the user had typed the text there.
  m.searchCellarFor = onForm([](TMainForm &f, const std::string &text) {
    if (auto *searchFor = f.findChild<QLineEdit *>("SearchFor")) {
      MainBlockScope screen(Hub().MainBusyScreen);
      searchFor->setText(AnsiToQString(text));
    }
    f.ShowPage(0);
    f.RaiseHandler(f.findChild<QObject *>("ButtonSearchCellar"), "ButtonSearchCellarClick");
  });

  TUpdateHooks &u = UpdateHooks();
  u.ShowCellarWine = onForm([](TMainForm &f, const TCellar &wine) {
    MainBlockScope screen(Hub().MainBusyScreen);
    const std::pair<const char *, int> fields[] = {{"sFieldCellarWinery", xID2005Winery},
                                                   {"sFieldCellarlabel", xID2005Label},
                                                   {"sFieldCellarvariety", xID2005Variety},
                                                   {"sFieldCellarRegion", xID2005Region}};
    for (const auto &[name, xID] : fields)
      if (auto *combo = f.findChild<QComboBox *>(name))
        combo->setEditText(AnsiToQString(CellarGetField(wine, xID, 0)));
  });

  TCellarOpenUserHooks &o = CellarOpenUserHooks();
  o.clearCellarPage = MainClearCellarPage;
  o.cellarCaption = onForm([](TMainForm &f) { f.UpdateCellarCaption(); });
  o.displayWines = MainRequestDisplay;
  // A web cellar's opening and creation ask for the wait window; the "Cellar,
  // Web Cellar" command shows the web-cellar dialog.
  o.webProgressBegin = WebProgressBegin;
  o.webProgressEnd = WebProgressEnd;
  WebProgressInstallWindow();
  WebOpenHooks().Dialog = WebOpenShowDialog;
  // A cellar opened forgets the wine shown from the grid of the one before.
  o.forgetCellarPageRecord = [] {
    CellarGridClick().CellarShownRow = 0;
    PageDisplayState().CellarRowRecord = BlankRecord();
  };
  r.displayCellarPageRecord = MainDisplayCellarPageRecord;
  CellarPageWindowHooks().addWineFieldChanged = [](bool) { MainAddWineFieldChanged(); };
  UndoHooks().MainSetLastShownRecord = [](const TCellar &record) {
    PageDisplayState().CellarRowRecord = record;
  };
  // Showing a wine: a Cellar grid row's wine comes onto the Cellar page.
  MainInstallPageDisplay();

  MainInstallPageRecordHooks();

  InstallTapvelWindowHooks();
  AddWineInstallWindowHooks();
  // The rack grids draw what the placement changes and run the scheduler's
  // two rack slots.
  RackInstallGridHooks();
  // The Tag and Rack Wizard's dialog.
  TagWizardHooks().ShowDialog = TagWizardShowDialog;
  // Reports measure their text for the printer and print or preview there;
  // every print starts in the print dialog.
  ReportInstallWindowHooks();
  PrintHooks().ShowPrintDialog = DoPrintShowPrintDialog;
  UndoHooks().MainSetUndoButton = MainSetUndoButton;
  IniSetWindowGeometrySource(MainWindowGeometry);
  // A sheet of tags or labels asks where on the sheet to start.
  LabelSheetHooks().SelectFirstTag = [](const std::string &definition) {
    std::string chosen;
    LblReportSelectFirstTag(definition, chosen);
    return chosen;
  };
}
