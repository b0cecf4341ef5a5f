#include "window_installation.h"

#include <QGuiApplication>

#include "core/commands/field_select.h"
#include "core/commands/file_dialog.h"
#include "core/commands/guide_update.h"
#include "core/commands/restore_options.h"
#include "core/commands/startup_window.h"
#include "core/text/message_driver.h"
#include "ui/field_select_dialog.h"
#include "ui/file_dialog_window.h"
#include "ui/main_window.h"
#include "ui/message_form.h"
#include "ui/restore_options_dialog.h"
#include "ui/update_dialog.h"
#include "ui/window_side.h"

void InstallWindowSide() {
  InstallWindow(&WidgetWindow());
  // Nobody can see a dialog on the offscreen platform, so there no question
  // waits for an answer that never comes.
  if (QGuiApplication::platformName() != QLatin1String("offscreen"))
    SetWindowMessagePresenter(&WidgetMessagePresenter());
  StartupInstallWidget();
  FldSelectHooks().ShowDialog = FldSelectShowDialog;
  FileDialogHooks().ShowWindow = FileDialogShowWindow;
  RestoreOptions().ShowDialog = RestoreShowDialog;
  UpdateHooks().ShowDialog = UpdateShowDialog;
  // The main window's side of the hub, the message driver and the commands.
  MainInstallWindowHooks();
}
