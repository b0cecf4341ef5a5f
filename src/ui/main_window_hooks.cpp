// What the hub, the message driver and the cellar commands reach of the main
// window. Every slot finds the window through MainForm() and does nothing
// before it exists or after it is gone.

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QTabWidget>

#include "core/commands/cellar_commands.h"
#include "core/commands/cellar_restore_export.h"
#include "core/commands/main_form.h"
#include "core/storage/cellar_open_user.h"
#include "core/storage/winery_file.h"
#include "core/text/hub.h"
#include "core/text/message_driver.h"
#include "platform/ansi_text.h"
#include "ui/control_routines.h"
#include "ui/main_window.h"

namespace {

template <typename Action>
auto onForm(Action action) {
  return [action](auto &&...args) {
    if (TMainForm *form = MainForm()) action(*form, args...);
  };
}

void fillCombo(TMainForm &form, const char *name, const TStringList &items) {
  auto *combo = form.findChild<QComboBox *>(name);
  if (combo == nullptr) return;
  MainBlockScope screen(Hub().MainBusyScreen);
  const QString text = combo->currentText();
  combo->clear();
  for (int i = 0; i < items.Count(); ++i) combo->addItem(AnsiToQString(items[i]));
  combo->setEditText(text);
}

}  // namespace

void MainInstallWindowHooks() {
  THub &hub = Hub();
  TMainHooks &h = hub.Hooks;
  h.ClearAll = onForm([](TMainForm &f, int) { f.ClearAddWinePage(); });
  h.MainTapvelOrSaveCellarPage = [] {
    if (TMainForm *form = MainForm()) form->RaiseHandler(nullptr, "SpeedButtonTapvelOrModifyClick");
  };
  h.MainDoHourglassOn = MainDoHourglassOn;
  h.MainDoHourglassOff = MainDoHourglassOff;
  h.MainDoRefreshPage = onForm([](TMainForm &f) { f.ShowPage(f.WinePages->currentIndex()); });
  h.MainDoUpdateButtons = onForm([](TMainForm &f) { f.UpdateButtons(); });
  h.MainDoResetCellarPage = onForm([](TMainForm &f) { f.ResetCellarPage(); });
  hub.CloseQuery = DoMainFormCloseQuery;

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
  c.MainFocusPageField = onForm([](TMainForm &f) {
    if (QWidget *page = f.WinePages->currentWidget()) page->setFocus();
  });
  c.MainShowPageIndex = onForm([](TMainForm &f, int index) { f.ShowPage(index); });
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
  d.fillFieldDropDowns = onForm([](TMainForm &f) {
    const TPickLists &lists = PickLists();
    fillCombo(f, "sFieldCellarWinery", lists.Wineries);
    fillCombo(f, "sFieldCellarlabel", lists.Labels);
    fillCombo(f, "sFieldCellarvariety", lists.Varieties);
    fillCombo(f, "sFieldCellarRegion", lists.Regions);
  });
  DropDownInstallControls([](std::string_view name) -> QObject * {
    TMainForm *form = MainForm();
    return form != nullptr ? form->findChild<QObject *>(AnsiToQString(name)) : nullptr;
  });

  TCellarOpenUserHooks &o = CellarOpenUserHooks();
  o.clearCellarPage = onForm([](TMainForm &f) { f.ResetCellarPage(); });
  o.cellarCaption = onForm([](TMainForm &f) { f.UpdateCellarCaption(); });
  o.displayWines = MainRequestDisplay;
}
