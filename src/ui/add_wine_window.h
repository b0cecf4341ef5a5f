#pragma once
// The window's side of adding wines: the Add Wine page's boxes for the core's
// look-up and add, the add button and the search box's typing.

// Installs the Add Wine page slots (called by MainInstallWindowHooks).
void AddWineInstallWindowHooks();

// The add button ("Next") of the tool bar.
void DoMainSpeedButtonAddAWineClick();
// A key released in the Add Wine search box.
void DoMainsFieldAddWineSearchKeyUp();
