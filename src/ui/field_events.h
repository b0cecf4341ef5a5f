#pragma once
// The change, exit, key, spin, picker, click and mouse events of the Cellar
// and Add Wine pages' fields: they keep the page records in step with the
// controls, mark a shown Cellar wine as modified, ask for a page display and
// step numbers with the spin buttons.

#include <string>
#include <vector>

struct TMainHandler;
class TMainForm;
class QLineEdit;

// Adds the spin buttons beside their boxes and binds the page fields' events.
void MainInstallFieldEvents(TMainForm &form);
// The handlers of the page fields that the event table lists after its own.
const std::vector<TMainHandler> &MainFieldEventHandlers();

// Steps the box's number; a blank, "n/a" or unreadable box takes the default.
void MainSpinValue(QLineEdit *edit, double step, double fallback, double maximum, double minimum);
// Folds loose bottles and cases into the page record's stock and shows it.
void MainAddWineCasesToStock();
void MainCellarCasesToStock();
// Date pickers of option slots (0..11 Cellar, 20..31 Add Wine).
void MainDatePickerEnter(int slot);
void MainAddWineDatePickerChange(int slot);
void MainCellarDatePickerChange(int slot);
// The type buttons of a page take the wine-type bits.
void MainSetTypeButtons(bool cellar, int bits);

void DoMainCellarWineryChange();
void DoMainsFieldCellarlabelChange();
void DoMainsFieldCellarRegionChange();
void DoMainsFieldCellarvarietyChange();
void DoMainsCellarVariety2015Exit();
void DoMainsFieldCellarCountryChange();
void DoMainCellarDetailsChanged();
void DoMainsCellarBarcodeChange();
void DoMainsAddwineBarcodeChange();
void DoMainsCellarBottlesChange();
void DoMainCellarWinemakerNotesMemoChange();
void DoMainCellarWinemakerNotesMemoMouseDown();
void DoMainCellarVarietalNotesMouseDown();
void DoMainAddWineVarietalNotesMouseDown();
void DoMainAddWineNameChange();
void DoMainsAddWineVariety2015Exit();
void DoMainAddWineNotesChange();
void DoMainAddWineWinemakerNotesChange();
void DoMainAddWineWinemakerNotesMouseDown();
void DoMainButtonAddWineSaveClick();
void DoMainButtonAddWineClearFieldsClick();
void DoMainStringGridAddWineWinesMouseMove();
void DoMainDefaultMouseMove();
