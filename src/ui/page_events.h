#pragma once
// The page control's change logic and the window, key and mouse events that
// steer the page display: every page switch runs PageChange; typing keeps
// pushing the display back; the Search page's field searches on Enter; the
// detail panels are laid out at the next scheduler tick.

#include <QPoint>
#include <QString>
#include <Qt>
#include <string>

#include "core/commands/multi_select.h"

class TMainForm;
class QObject;

// The last mouse press or key press the window received, recorded before any
// handler runs, so that handlers without arguments can ask for the button,
// the modifier keys, the position or the key.
struct TMainInput {
  QObject *Target = nullptr;
  Qt::MouseButton Button = Qt::NoButton;
  Qt::MouseButtons Buttons;
  Qt::KeyboardModifiers Modifiers;
  QPoint Pos;     // in the target's coordinates
  QPoint Global;  // on the screen
  int Key = 0;
  QString Text;
};
const TMainInput &MainLastInput();
void MainSetLastInput(const TMainInput &input);
// The shift state of a recorded press, as the grid selection reads it.
TShiftState MainShiftStateOf(const TMainInput &input);

// Installs the input recorder, the panels' resize events and the page field
// events of the pages on the window.
void MainInstallPageEvents(TMainForm &form);

// Runs the page-change logic (WinePagesChange).
void PageChange();
// Fills the Winery Website or Web Search tab (page 3 or 4) with the address
// for the wine of the wine page last shown, and its button that opens it.
void MainShowBrowserTab(int page);
void DoMainWineryBrowserOpenClick();
void DoMainSearchBrowserOpenClick();
void DoMainWinePagesChange();
void DoMainPanelCellarDetailsResize();
void DoMainPanelAddWineDetailsResize();
void DoMainFormDestroy();
void DoMainzzzWinePagesMouseMove();
void DoMainLblWineAgeMouseMove();
void DoMainCellarNotesPagesMouseMove();
void DoMainAddWineNotesPagesMouseMove();
// Key down and up in the page fields: the display waits for the user to pause.
void MainDefaultKeyUpRestartDisplay();
void DoMainSearchForKeyPress();
void DoMainsAddwineBarcodeKeyPress();
// The barcode typed into the Add Wine page's barcode field, as kept while
// typing; the Add Wine page's clear forgets it.
std::string &MainTypedAddWineBarcode();
void DoMainAddWineWineryDetailsExit();
// The Add Wine page was changed by the program: its record, state and display follow.
void MainAddWineFieldChanged();
// The Cellar page's winery, label, region and variety lists from the open cellar.
void MainFillFieldDropDowns();
