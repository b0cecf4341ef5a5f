/*
 * Gives main-window commands a placeholder body that reports the call and does no other work: none
 * reads a control, changes a wine record or returns a result. A call takes one of two main paths:
 * a log line followed by a message to the user, or the log line alone for events that come too
 * often for a message. The mouse wheel takes neither. The functions share no state and may be
 * called in any order. They have external linkage, so a real body for a command has to replace the
 * one here; a second definition with the same signature would fail to link.
 */
#include "ui/main_pending_commands.h"

#include <string>

#include "core/text/message_boxes.h"
#include "core/text/run_log.h"

namespace {

// The path for deliberate acts such as menu picks and button clicks. The command must be a
// non-null, null-terminated string, because it is turned into a std::string; the callers here pass
// literals.
void notBuiltYet(const char *command) {
  // Written before the message is raised, so the command is already on record while the user reads
  // it. A call from DoMainUndo1Click logs "DoMainUndo1Click: not built yet".
  LogLine(std::string(command) + ": not built yet");
  // The same text serves all callers and leaves out the command, so the log line is what tells
  // which one was asked for.
  ConfirmMessage("Sorry - this command is not built yet in this version of Vintrova.");
}

// A field or wheel event fires many times a minute; a message each time
// would stop the user typing.
void notBuiltYetQuietly(const char *command) { LogLine(std::string(command) + ": not built yet"); }

}  // namespace

// Each body passes its own name as a literal. The compiler doesn't check that the two agree, so a
// renamed function needs its literal changed as well or the log will point to the wrong command.
void DoMainCellar1Click() { notBuiltYet("DoMainCellar1Click"); }
void DoMainWineClipboard1Click() { notBuiltYet("DoMainWineClipboard1Click"); }
void DoMainWineReference1Click() { notBuiltYet("DoMainWineReference1Click"); }
void DoMainViewSelectedWineInBrowserClick() { notBuiltYet("DoMainViewSelectedWineInBrowserClick"); }
void DoMainBasicFieldsintopofpage1Click() { notBuiltYet("DoMainBasicFieldsintopofpage1Click"); }
void DoMainExtendedFieldsintopofpage1Click() {
  notBuiltYet("DoMainExtendedFieldsintopofpage1Click");
}
void DoMainRefresh1Click() { notBuiltYet("DoMainRefresh1Click"); }
void DoMainLoadcountrydatabase1Click() { notBuiltYet("DoMainLoadcountrydatabase1Click"); }
void DoMainAllocateaUniqueRackLocationtoEveryBottle1Click() {
  notBuiltYet("DoMainAllocateaUniqueRackLocationtoEveryBottle1Click");
}
void DoMainRemoveRackOrTagInformationClick() {
  notBuiltYet("DoMainRemoveRackOrTagInformationClick");
}
void DoMainRecreatetheSampleCellar1Click() { notBuiltYet("DoMainRecreatetheSampleCellar1Click"); }
void DoMainWatchtheVideoClick() { notBuiltYet("DoMainWatchtheVideoClick"); }
void DoMainCheckwebforversionupdatesClick() { notBuiltYet("DoMainCheckwebforversionupdatesClick"); }
void DoMainCopyImagetoClipboard1Click() { notBuiltYet("DoMainCopyImagetoClipboard1Click"); }
void DoMainPasteImagefromClipboard1Click() { notBuiltYet("DoMainPasteImagefromClipboard1Click"); }
void DoMainViewWineClipboard1Click() { notBuiltYet("DoMainViewWineClipboard1Click"); }
void DoMainMenuCellarSortClick() { notBuiltYet("DoMainMenuCellarSortClick"); }
void DoMainMenuCellarSortbyClick() { notBuiltYet("DoMainMenuCellarSortbyClick"); }
void DoMainMenuCellarAutofitcolumnwidthClick() {
  notBuiltYet("DoMainMenuCellarAutofitcolumnwidthClick");
}
void DoMainMenuCellarAutofitallcolumnwidthsClick() {
  notBuiltYet("DoMainMenuCellarAutofitallcolumnwidthsClick");
}
void DoMainMenuCellarDefaultColumnsClick() { notBuiltYet("DoMainMenuCellarDefaultColumnsClick"); }
void DoMainTransfer1bottleto1Click() { notBuiltYet("DoMainTransfer1bottleto1Click"); }
void DoMainMenuCopyRecordtoCellarClick() { notBuiltYet("DoMainMenuCopyRecordtoCellarClick"); }
void DoMainMoveAllWinesInThisRecordtoCellar1Click() {
  notBuiltYet("DoMainMoveAllWinesInThisRecordtoCellar1Click");
}
void DoMainMoveThisRecordtoCellar1Click() { notBuiltYet("DoMainMoveThisRecordtoCellar1Click"); }
void DoMainMenuCellarDeleteRecordClick() { notBuiltYet("DoMainMenuCellarDeleteRecordClick"); }
void DoMainPrintTagsForSelectedRecordsClick() {
  notBuiltYet("DoMainPrintTagsForSelectedRecordsClick");
}
void DoMainAddtoWineClipboard2Click() { notBuiltYet("DoMainAddtoWineClipboard2Click"); }
void DoMainCopyImagetoClipboard2Click() { notBuiltYet("DoMainCopyImagetoClipboard2Click"); }
void DoMainPasteImagefromClipboard2Click() { notBuiltYet("DoMainPasteImagefromClipboard2Click"); }
void DoMainMainAddwineSmallFontsClick() { notBuiltYet("DoMainMainAddwineSmallFontsClick"); }
void DoMainMainAddwineAutofitThisColumnWidthClick() {
  notBuiltYet("DoMainMainAddwineAutofitThisColumnWidthClick");
}
void DoMainMainAddwineAutofitAllColumnWidthsClick() {
  notBuiltYet("DoMainMainAddwineAutofitAllColumnWidthsClick");
}
void DoMainMainAddwineDisplayAllWinesClick() {
  notBuiltYet("DoMainMainAddwineDisplayAllWinesClick");
}
void DoMainUndo1Click() { notBuiltYet("DoMainUndo1Click"); }
// The edit commands of the popup take no argument and, as they stand, leave the text, the
// selection and the clipboard untouched.
void DoMainPopupRichEditCutClick() { notBuiltYet("DoMainPopupRichEditCutClick"); }
void DoMainPopupRichEditCopyClick() { notBuiltYet("DoMainPopupRichEditCopyClick"); }
void DoMainPopupRichEditPasteClick() { notBuiltYet("DoMainPopupRichEditPasteClick"); }
void DoMainPopupRichEditDeleteClick() { notBuiltYet("DoMainPopupRichEditDeleteClick"); }
void DoMainPopupRichEditSelectAllClick() { notBuiltYet("DoMainPopupRichEditSelectAllClick"); }
void DoMainSpeedButtonTapvelOrModifyClick() { notBuiltYet("DoMainSpeedButtonTapvelOrModifyClick"); }
void DoMainMainPictureButtonClick() { notBuiltYet("DoMainMainPictureButtonClick"); }
void DoMainMenuRulesClick() { notBuiltYet("DoMainMenuRulesClick"); }
void DoMainSpeedButtonClearMostClick() { notBuiltYet("DoMainSpeedButtonClearMostClick"); }
// Shared by both wine pages: buildSearchBar binds the "Clear Search" button of the Cellar and of
// Add Wine to SpeedButtonClearAllClick. A real body must find out for itself which page is meant,
// since no sender is passed in.
void DoMainSpeedButtonClearAllClick() { notBuiltYet("DoMainSpeedButtonClearAllClick"); }
void DoMainSpeedButtonBarcodeClick() { notBuiltYet("DoMainSpeedButtonBarcodeClick"); }
void DoMainSpeedButtonTagsClick() { notBuiltYet("DoMainSpeedButtonTagsClick"); }
void DoMainSpeedButtonAddAWineClick() { notBuiltYet("DoMainSpeedButtonAddAWineClick"); }
void DoMainSpeedButtonViewWineClick() { notBuiltYet("DoMainSpeedButtonViewWineClick"); }
void DoMainSpeedButtonClearOtherWinesClick() {
  notBuiltYet("DoMainSpeedButtonClearOtherWinesClick");
}
// Comes with key presses in the search box, so it logs without a message, which would interrupt
// typing. The line has the same form as the one from notBuiltYetQuietly, so one search of the log
// for "not built yet" finds both.
void DoMainSearchForKeyPress() { LogLine("DoMainSearchForKeyPress: not built yet"); }
void DoMainButtonSearchCellarClick() { notBuiltYet("DoMainButtonSearchCellarClick"); }
void DoMainButtonSearchCellarAllClick() { notBuiltYet("DoMainButtonSearchCellarAllClick"); }
void DoMainButtonSearchCountryClick() { notBuiltYet("DoMainButtonSearchCountryClick"); }
void DoMainButtonSearchAllCountriesClick() { notBuiltYet("DoMainButtonSearchAllCountriesClick"); }
void DoMainButtonSearchSelectCountryClick() { notBuiltYet("DoMainButtonSearchSelectCountryClick"); }
// The Cellar has one function for each wine type. addTypeRow joins "ButtonCellar", the type's word
// and "Click", so the word "Red" leads to ButtonCellarRedClick; a new word in kWineTypeButtons
// needs a handler of the matching name.
void DoMainButtonCellarRedClick() { notBuiltYet("DoMainButtonCellarRedClick"); }
void DoMainButtonCellarWhiteClick() { notBuiltYet("DoMainButtonCellarWhiteClick"); }
void DoMainButtonCellarSparklingClick() { notBuiltYet("DoMainButtonCellarSparklingClick"); }
void DoMainButtonCellarBlushClick() { notBuiltYet("DoMainButtonCellarBlushClick"); }
void DoMainButtonCellarOtherClick() { notBuiltYet("DoMainButtonCellarOtherClick"); }
// Add Wine has one function for all its type buttons. MainSetAddWineTypeButtons has already run
// when the handler is raised, so the chosen type is to be read from the buttons, not from an
// argument.
void DoMainButtonAddWineRWSFClick() { notBuiltYet("DoMainButtonAddWineRWSFClick"); }
// The four search handlers get their names from the button names in TPageNames plus "Click", so
// renaming a button there also changes the handler it asks for.
void DoMainButtonCellarSearchClick() { notBuiltYet("DoMainButtonCellarSearchClick"); }
void DoMainButtonCellarSearchAllClick() { notBuiltYet("DoMainButtonCellarSearchAllClick"); }
void DoMainButtonAddWineSearchClick() { notBuiltYet("DoMainButtonAddWineSearchClick"); }
void DoMainButtonAddWineSearchAllClick() { notBuiltYet("DoMainButtonAddWineSearchAllClick"); }
void DoMainStringGridCellarWinesMouseDown() { notBuiltYet("DoMainStringGridCellarWinesMouseDown"); }
void DoMainxxxStringGridCellarWinesDblClick() {
  notBuiltYet("DoMainxxxStringGridCellarWinesDblClick");
}
// Key releases repeat as the user moves through the rows with the keyboard, so both grids' key-up
// handlers only log, while their mouse-down handlers also show the message.
void DoMainStringGridCellarWinesKeyUp() {
  LogLine("DoMainStringGridCellarWinesKeyUp: not built yet");
}
void DoMainStringGridAddWineWinesMouseDown() {
  notBuiltYet("DoMainStringGridAddWineWinesMouseDown");
}
void DoMainStringGridAddWineWinesKeyUp() {
  LogLine("DoMainStringGridAddWineWinesKeyUp: not built yet");
}
void DoMainSearchWWWButtonClick() { notBuiltYet("DoMainSearchWWWButtonClick"); }
void DoMainWinePagesChange() { LogLine("DoMainWinePagesChange: not built yet"); }
void DoMainMainPopupCellarMenuPopup() { LogLine("DoMainMainPopupCellarMenuPopup: not built yet"); }
// Raised from the tab widget's currentChanged signal. buildNotesPages connects it after adding the
// tabs, so filling the widget doesn't raise it; a later change of tab does, whether made by the
// user or by code.
void DoMainCellarNotesPagesChange() { LogLine("DoMainCellarNotesPagesChange: not built yet"); }
void DoMainAddWineNotesPagesChange() { LogLine("DoMainAddWineNotesPagesChange: not built yet"); }
// Bound to the "Consensus" button of both wine pages, again with no sender to tell them apart.
void DoMainButtonConsensusClick() { notBuiltYet("DoMainButtonConsensusClick"); }
// Raised by a mouse press on the "Region" caption of the Cellar page, not on the drop-down below
// it. The next function is its Add Wine counterpart.
void DoMainsCellarRegionLabelClick() { notBuiltYet("DoMainsCellarRegionLabelClick"); }
void DoMainLabelRefRegionClick() { notBuiltYet("DoMainLabelRefRegionClick"); }
void DoMainCellarBarcodeImageClick() { notBuiltYet("DoMainCellarBarcodeImageClick"); }
// Bound to the Cellar label that reads "Scan Tag". addTypeRow gives this label its handler by an
// explicit case; the other scan labels use their own name plus "Click".
void DoMainImage2Click() { notBuiltYet("DoMainImage2Click"); }
void DoMainAddWineBarcodeImageClick() { notBuiltYet("DoMainAddWineBarcodeImageClick"); }
void DoMainsFieldCellarSearchKeyPress() {
  LogLine("DoMainsFieldCellarSearchKeyPress: not built yet");
}
void DoMainsFieldAddWineSearchKeyPress() {
  LogLine("DoMainsFieldAddWineSearchKeyPress: not built yet");
}
// Like the key-press handlers above, a text change can come with each character typed, so it is
// logged without a message.
void DoMainsFieldCellarSearchChange() { LogLine("DoMainsFieldCellarSearchChange: not built yet"); }
void DoMainsFieldAddWineSearchChange() {
  LogLine("DoMainsFieldAddWineSearchChange: not built yet");
}
void DoMainFormDestroy() { notBuiltYet("DoMainFormDestroy"); }
void DoMainPanelCellarDetailsResize() { notBuiltYet("DoMainPanelCellarDetailsResize"); }
void DoMainPanelAddWineDetailsResize() { notBuiltYet("DoMainPanelAddWineDetailsResize"); }
void DoMainCellarLabelImageMouseDown() { notBuiltYet("DoMainCellarLabelImageMouseDown"); }
void DoMainAddWineLabelImageMouseDown() { notBuiltYet("DoMainAddWineLabelImageMouseDown"); }
// One function for each slot's caption, numbered from 0 while the captions count from 1: slot 3
// reads "Option 4" and asks for sCellarOption3LabelClick. The numbers run to 11 because
// kMainOptionSlots is 12; raising that constant makes addOptionSlots ask for names beyond those
// defined here.
void DoMainsCellarOption0LabelClick() { notBuiltYet("DoMainsCellarOption0LabelClick"); }
void DoMainsCellarOption1LabelClick() { notBuiltYet("DoMainsCellarOption1LabelClick"); }
void DoMainsCellarOption2LabelClick() { notBuiltYet("DoMainsCellarOption2LabelClick"); }
void DoMainsCellarOption3LabelClick() { notBuiltYet("DoMainsCellarOption3LabelClick"); }
void DoMainsCellarOption4LabelClick() { notBuiltYet("DoMainsCellarOption4LabelClick"); }
void DoMainsCellarOption5LabelClick() { notBuiltYet("DoMainsCellarOption5LabelClick"); }
void DoMainsCellarOption6LabelClick() { notBuiltYet("DoMainsCellarOption6LabelClick"); }
void DoMainsCellarOption7LabelClick() { notBuiltYet("DoMainsCellarOption7LabelClick"); }
void DoMainsCellarOption8LabelClick() { notBuiltYet("DoMainsCellarOption8LabelClick"); }
void DoMainsCellarOption9LabelClick() { notBuiltYet("DoMainsCellarOption9LabelClick"); }
void DoMainsCellarOption10LabelClick() { notBuiltYet("DoMainsCellarOption10LabelClick"); }
void DoMainsCellarOption11LabelClick() { notBuiltYet("DoMainsCellarOption11LabelClick"); }
void DoMainsAddWineOption0LabelClick() { notBuiltYet("DoMainsAddWineOption0LabelClick"); }
void DoMainsAddWineOption1LabelClick() { notBuiltYet("DoMainsAddWineOption1LabelClick"); }
void DoMainsAddWineOption2LabelClick() { notBuiltYet("DoMainsAddWineOption2LabelClick"); }
void DoMainsAddWineOption3LabelClick() { notBuiltYet("DoMainsAddWineOption3LabelClick"); }
void DoMainsAddWineOption4LabelClick() { notBuiltYet("DoMainsAddWineOption4LabelClick"); }
void DoMainsAddWineOption5LabelClick() { notBuiltYet("DoMainsAddWineOption5LabelClick"); }
void DoMainsAddWineOption6LabelClick() { notBuiltYet("DoMainsAddWineOption6LabelClick"); }
void DoMainsAddWineOption7LabelClick() { notBuiltYet("DoMainsAddWineOption7LabelClick"); }
void DoMainsAddWineOption8LabelClick() { notBuiltYet("DoMainsAddWineOption8LabelClick"); }
void DoMainsAddWineOption9LabelClick() { notBuiltYet("DoMainsAddWineOption9LabelClick"); }
void DoMainsAddWineOption10LabelClick() { notBuiltYet("DoMainsAddWineOption10LabelClick"); }
void DoMainsAddWineOption11LabelClick() { notBuiltYet("DoMainsAddWineOption11LabelClick"); }
// Raised from the drop-down's activated signal, so it follows a pick by the user, even of the
// entry already shown. Setting the entry from code doesn't raise it, nor does closing the list
// without a pick.
void DoMainsCellarOption0CloseUp() { notBuiltYet("DoMainsCellarOption0CloseUp"); }
void DoMainsCellarOption1CloseUp() { notBuiltYet("DoMainsCellarOption1CloseUp"); }
void DoMainsCellarOption2CloseUp() { notBuiltYet("DoMainsCellarOption2CloseUp"); }
void DoMainsCellarOption3CloseUp() { notBuiltYet("DoMainsCellarOption3CloseUp"); }
void DoMainsCellarOption4CloseUp() { notBuiltYet("DoMainsCellarOption4CloseUp"); }
void DoMainsCellarOption5CloseUp() { notBuiltYet("DoMainsCellarOption5CloseUp"); }
void DoMainsCellarOption6CloseUp() { notBuiltYet("DoMainsCellarOption6CloseUp"); }
void DoMainsCellarOption7CloseUp() { notBuiltYet("DoMainsCellarOption7CloseUp"); }
void DoMainsCellarOption8CloseUp() { notBuiltYet("DoMainsCellarOption8CloseUp"); }
void DoMainsCellarOption9CloseUp() { notBuiltYet("DoMainsCellarOption9CloseUp"); }
void DoMainsCellarOption10CloseUp() { notBuiltYet("DoMainsCellarOption10CloseUp"); }
void DoMainsCellarOption11CloseUp() { notBuiltYet("DoMainsCellarOption11CloseUp"); }
void DoMainsAddWineOption0CloseUp() { notBuiltYet("DoMainsAddWineOption0CloseUp"); }
void DoMainsAddWineOption1CloseUp() { notBuiltYet("DoMainsAddWineOption1CloseUp"); }
void DoMainsAddWineOption2CloseUp() { notBuiltYet("DoMainsAddWineOption2CloseUp"); }
void DoMainsAddWineOption3CloseUp() { notBuiltYet("DoMainsAddWineOption3CloseUp"); }
void DoMainsAddWineOption4CloseUp() { notBuiltYet("DoMainsAddWineOption4CloseUp"); }
void DoMainsAddWineOption5CloseUp() { notBuiltYet("DoMainsAddWineOption5CloseUp"); }
void DoMainsAddWineOption6CloseUp() { notBuiltYet("DoMainsAddWineOption6CloseUp"); }
void DoMainsAddWineOption7CloseUp() { notBuiltYet("DoMainsAddWineOption7CloseUp"); }
void DoMainsAddWineOption8CloseUp() { notBuiltYet("DoMainsAddWineOption8CloseUp"); }
void DoMainsAddWineOption9CloseUp() { notBuiltYet("DoMainsAddWineOption9CloseUp"); }
void DoMainsAddWineOption10CloseUp() { notBuiltYet("DoMainsAddWineOption10CloseUp"); }
void DoMainsAddWineOption11CloseUp() { notBuiltYet("DoMainsAddWineOption11CloseUp"); }

// The dropped file isn't opened or copied; its name only reaches the log. A drop leaves two log
// lines, first the one with the file name, then the usual one from notBuiltYet, which takes only a
// command name.
void MainDropImageOnCellarWine(const std::string &file) {
  LogLine("MainDropImageOnCellarWine " + file);
  notBuiltYet("MainDropImageOnCellarWine");
}
void MainDropImageOnAddWine(const std::string &file) {
  LogLine("MainDropImageOnAddWine " + file);
  notBuiltYet("MainDropImageOnAddWine");
}
// Returns nothing, and no page is saved by the call, so a caller must not count on the record
// having been stored.
void MainTapvelOrSaveCellarPage() { notBuiltYet("MainTapvelOrSaveCellarPage"); }

// The wheel logs nothing at all: a line per notch would bury the run log.
void DoMainIntellimouse1wheel() {}
// The four country handlers belong together: bindComboEvents forms their names from
// "sAddWineCountry" plus Change, Exit, Select and KeyPress. One pick from the list can raise both
// Change and Select; picking the entry already shown raises Select alone.
void DoMainsAddWineCountryChange() { notBuiltYetQuietly("DoMainsAddWineCountryChange"); }
void DoMainsAddWineCountryExit() { notBuiltYetQuietly("DoMainsAddWineCountryExit"); }
void DoMainsAddWineCountrySelect() { notBuiltYetQuietly("DoMainsAddWineCountrySelect"); }
void DoMainsAddWineCountryKeyPress() { notBuiltYetQuietly("DoMainsAddWineCountryKeyPress"); }
// Follows currentTextChanged, which Qt emits for typed text and for text set by code alike, so
// filling the page can raise it too.
void DoMainsCellarTagChange() { notBuiltYetQuietly("DoMainsCellarTagChange"); }
// Raised when focus leaves a quantity box. Bottles, cases and total are not recomputed here; each
// keeps what was typed.
void DoMainsCellarBottlesExit() { notBuiltYetQuietly("DoMainsCellarBottlesExit"); }
void DoMainsCellarCasesExit() { notBuiltYetQuietly("DoMainsCellarCasesExit"); }
void DoMainsCellarTotalExit() { notBuiltYetQuietly("DoMainsCellarTotalExit"); }
void DoMainsAddWineBottlesExit() { notBuiltYetQuietly("DoMainsAddWineBottlesExit"); }
void DoMainsAddWineCasesExit() { notBuiltYetQuietly("DoMainsAddWineCasesExit"); }
void DoMainsAddWineTotalExit() { notBuiltYetQuietly("DoMainsAddWineTotalExit"); }
// Only the Add Wine year boxes have their exit handlers here. The typed year is neither checked
// nor completed.
void DoMainsAddWineVintageExit() { notBuiltYetQuietly("DoMainsAddWineVintageExit"); }
void DoMainsAddWineBestAtExit() { notBuiltYetQuietly("DoMainsAddWineBestAtExit"); }
void DoMainAddWineWineryDetailsExit() { notBuiltYetQuietly("DoMainAddWineWineryDetailsExit"); }
// Shared by four Cellar memos: winery details, winemaker notes and the two user notes. Despite its
// name it is bound through BindKeyPress, and it gets neither the key nor the memo as an argument.
void DoMainsCellarNotesKeyDown() { notBuiltYetQuietly("DoMainsCellarNotesKeyDown"); }
