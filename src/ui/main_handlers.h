/*
 * Gathers the declarations the event table needs to name the main window's handlers. Its own
 * DoMain functions take nothing and return nothing, which is the TMainCommand signature, so their
 * addresses can stand in a TMainHandler. The included headers bring in further commands; of the
 * graph commands, the maturity and consensus ones take a page and a filter and so do not fit that
 * signature directly.
 */
#pragma once
// The commands built so far are declared with their own units.
#include "core/commands/cellar_sort_commands.h"
#include "core/commands/grid_columns.h"
#include "core/commands/main_menu.h"
#include "core/commands/sort_request.h"
#include "ui/main_graph_commands.h"
#include "ui/menu_commands_more.h"
#include "ui/sort_dialog.h"
// The window's handler bodies that live in the page and event units, declared
// here once for the event table.

#include <string>

// Keep a new handler free of parameters and of a return value, or its address no longer converts
// to TMainCommand.
void DoMainWineryMap1Click();
void DoMainSpeedButtonTapvelOrModifyClick();
void DoMainSpeedButtonAddAWineClick();
void DoMainMainPictureButtonClick();
void DoMainMenuRulesClick();
void DoMainSpeedButtonClearMostClick();
void DoMainSpeedButtonClearAllClick();
void DoMainSpeedButtonBarcodeClick();
void DoMainSpeedButtonTagsClick();
void DoMainSpeedButtonViewWineClick();
void DoMainSpeedButtonClearOtherWinesClick();
void DoMainSearchForKeyPress();
void DoMainButtonCellarRedClick();
void DoMainButtonCellarWhiteClick();
void DoMainButtonCellarSparklingClick();
void DoMainButtonCellarBlushClick();
void DoMainButtonCellarOtherClick();
void DoMainButtonAddWineRWSFClick();
// The signature carries no cell, mouse button or key, so a grid handler can't learn them from its
// caller's arguments.
void DoMainStringGridCellarWinesMouseDown();
void DoMainxxxStringGridCellarWinesDblClick();
void DoMainStringGridCellarWinesKeyUp();
void DoMainStringGridAddWineWinesMouseDown();
void DoMainStringGridAddWineWinesKeyUp();
void DoMainWinePagesChange();
void DoMainFormDestroy();
void DoMainPanelCellarDetailsResize();
void DoMainPanelAddWineDetailsResize();
void DoMainCellarLabelImageMouseDown();
void DoMainAddWineLabelImageMouseDown();
// Options run from 0 to 11 on both pages. No index is passed, so the number is in the function's
// name and each label has a function of its own.
void DoMainsCellarOption0LabelClick();
void DoMainsCellarOption1LabelClick();
void DoMainsCellarOption2LabelClick();
void DoMainsCellarOption3LabelClick();
void DoMainsCellarOption4LabelClick();
void DoMainsCellarOption5LabelClick();
void DoMainsCellarOption6LabelClick();
void DoMainsCellarOption7LabelClick();
void DoMainsCellarOption8LabelClick();
void DoMainsCellarOption9LabelClick();
void DoMainsCellarOption10LabelClick();
void DoMainsCellarOption11LabelClick();
void DoMainsAddWineOption0LabelClick();
void DoMainsAddWineOption1LabelClick();
void DoMainsAddWineOption2LabelClick();
void DoMainsAddWineOption3LabelClick();
void DoMainsAddWineOption4LabelClick();
void DoMainsAddWineOption5LabelClick();
void DoMainsAddWineOption6LabelClick();
void DoMainsAddWineOption7LabelClick();
void DoMainsAddWineOption8LabelClick();
void DoMainsAddWineOption9LabelClick();
void DoMainsAddWineOption10LabelClick();
void DoMainsAddWineOption11LabelClick();
// Closing an option's list is a separate event from clicking its label, with the same numbers 0 to
// 11.
void DoMainsCellarOption0CloseUp();
void DoMainsCellarOption1CloseUp();
void DoMainsCellarOption2CloseUp();
void DoMainsCellarOption3CloseUp();
void DoMainsCellarOption4CloseUp();
void DoMainsCellarOption5CloseUp();
void DoMainsCellarOption6CloseUp();
void DoMainsCellarOption7CloseUp();
void DoMainsCellarOption8CloseUp();
void DoMainsCellarOption9CloseUp();
void DoMainsCellarOption10CloseUp();
void DoMainsCellarOption11CloseUp();
// A further option on both pages would need four declarations: a label click and a close-up for
// each page.
void DoMainsAddWineOption0CloseUp();
void DoMainsAddWineOption1CloseUp();
void DoMainsAddWineOption2CloseUp();
void DoMainsAddWineOption3CloseUp();
void DoMainsAddWineOption4CloseUp();
void DoMainsAddWineOption5CloseUp();
void DoMainsAddWineOption6CloseUp();
void DoMainsAddWineOption7CloseUp();
void DoMainsAddWineOption8CloseUp();
void DoMainsAddWineOption9CloseUp();
void DoMainsAddWineOption10CloseUp();
void DoMainsAddWineOption11CloseUp();

// The label image dropped on the Cellar or the Add Wine page.
void MainDropImageOnCellarWine(const std::string &file);
// Both drop functions take the file's path, so they can't stand in the table as a TMainCommand and
// need a direct call.
void MainDropImageOnAddWine(const std::string &file);
// The Cellar page's take-out-or-save action.
void MainTapvelOrSaveCellarPage();

// Events that come with every key or turn of the wheel: until their commands
// are built they only leave a line in the run log, never a message.
void DoMainIntellimouse1wheel();
// The country box has four separate events, for change, exit, select and key press, each with its
// own function.
void DoMainsAddWineCountryChange();
void DoMainsAddWineCountryExit();
void DoMainsAddWineCountrySelect();
void DoMainsAddWineCountryKeyPress();
void DoMainsCellarTagChange();
// Bottles, cases and total each have their own exit function on both pages, so a change to how one
// quantity is handled concerns six functions.
void DoMainsCellarBottlesExit();
void DoMainsCellarCasesExit();
void DoMainsCellarTotalExit();
void DoMainsAddWineBottlesExit();
void DoMainsAddWineCasesExit();
void DoMainsAddWineTotalExit();
void DoMainsAddWineVintageExit();
void DoMainsAddWineBestAtExit();
void DoMainsCellarVintageExit();
void DoMainsCellarBestAtExit();
void DoMainAddWineWineryDetailsExit();
void DoMainsCellarNotesKeyDown();
