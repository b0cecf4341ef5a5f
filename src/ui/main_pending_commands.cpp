#include "ui/main_pending_commands.h"

#include <string>

#include "core/text/message_boxes.h"
#include "core/text/run_log.h"

namespace {

void notBuiltYet(const char *command) {
  LogLine(std::string(command) + ": not built yet");
  ConfirmMessage("Sorry - this command is not built yet in this version of Vintrova.");
}

}  // namespace

void DoMainCellar1Click() { notBuiltYet("DoMainCellar1Click"); }
void DoMainWineClipboard1Click() { notBuiltYet("DoMainWineClipboard1Click"); }
void DoMainWineReference1Click() { notBuiltYet("DoMainWineReference1Click"); }
void DoMainViewSelectedWineInBrowserClick() { notBuiltYet("DoMainViewSelectedWineInBrowserClick"); }
void DoMainWineryMap1Click() { notBuiltYet("DoMainWineryMap1Click"); }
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
void DoMainPopupRichEditCutClick() { notBuiltYet("DoMainPopupRichEditCutClick"); }
void DoMainPopupRichEditCopyClick() { notBuiltYet("DoMainPopupRichEditCopyClick"); }
void DoMainPopupRichEditPasteClick() { notBuiltYet("DoMainPopupRichEditPasteClick"); }
void DoMainPopupRichEditDeleteClick() { notBuiltYet("DoMainPopupRichEditDeleteClick"); }
void DoMainPopupRichEditSelectAllClick() { notBuiltYet("DoMainPopupRichEditSelectAllClick"); }
void DoMainSpeedButtonTapvelOrModifyClick() { notBuiltYet("DoMainSpeedButtonTapvelOrModifyClick"); }
void DoMainMainPictureButtonClick() { notBuiltYet("DoMainMainPictureButtonClick"); }
void DoMainMenuRulesClick() { notBuiltYet("DoMainMenuRulesClick"); }
void DoMainSpeedButtonClearMostClick() { notBuiltYet("DoMainSpeedButtonClearMostClick"); }
void DoMainSpeedButtonClearAllClick() { notBuiltYet("DoMainSpeedButtonClearAllClick"); }
void DoMainSpeedButtonBarcodeClick() { notBuiltYet("DoMainSpeedButtonBarcodeClick"); }
void DoMainSpeedButtonTagsClick() { notBuiltYet("DoMainSpeedButtonTagsClick"); }
void DoMainSpeedButtonAddAWineClick() { notBuiltYet("DoMainSpeedButtonAddAWineClick"); }
void DoMainSpeedButtonViewWineClick() { notBuiltYet("DoMainSpeedButtonViewWineClick"); }
void DoMainSpeedButtonClearOtherWinesClick() {
  notBuiltYet("DoMainSpeedButtonClearOtherWinesClick");
}
void DoMainButtonSearchCellarClick() { notBuiltYet("DoMainButtonSearchCellarClick"); }
void DoMainButtonSearchCellarAllClick() { notBuiltYet("DoMainButtonSearchCellarAllClick"); }
void DoMainButtonSearchCountryClick() { notBuiltYet("DoMainButtonSearchCountryClick"); }
void DoMainButtonSearchAllCountriesClick() { notBuiltYet("DoMainButtonSearchAllCountriesClick"); }
void DoMainButtonSearchSelectCountryClick() { notBuiltYet("DoMainButtonSearchSelectCountryClick"); }
void DoMainButtonCellarRedClick() { notBuiltYet("DoMainButtonCellarRedClick"); }
void DoMainButtonCellarWhiteClick() { notBuiltYet("DoMainButtonCellarWhiteClick"); }
void DoMainButtonCellarSparklingClick() { notBuiltYet("DoMainButtonCellarSparklingClick"); }
void DoMainButtonCellarBlushClick() { notBuiltYet("DoMainButtonCellarBlushClick"); }
void DoMainButtonCellarOtherClick() { notBuiltYet("DoMainButtonCellarOtherClick"); }
void DoMainButtonAddWineRWSFClick() { notBuiltYet("DoMainButtonAddWineRWSFClick"); }
void DoMainButtonCellarSearchClick() { notBuiltYet("DoMainButtonCellarSearchClick"); }
void DoMainButtonCellarSearchAllClick() { notBuiltYet("DoMainButtonCellarSearchAllClick"); }
void DoMainButtonAddWineSearchClick() { notBuiltYet("DoMainButtonAddWineSearchClick"); }
void DoMainButtonAddWineSearchAllClick() { notBuiltYet("DoMainButtonAddWineSearchAllClick"); }
void DoMainSearchWWWButtonClick() { notBuiltYet("DoMainSearchWWWButtonClick"); }
void DoMainMainPopupCellarMenuPopup() { LogLine("DoMainMainPopupCellarMenuPopup: not built yet"); }
void DoMainCellarNotesPagesChange() { LogLine("DoMainCellarNotesPagesChange: not built yet"); }
void DoMainAddWineNotesPagesChange() { LogLine("DoMainAddWineNotesPagesChange: not built yet"); }
void DoMainButtonConsensusClick() { notBuiltYet("DoMainButtonConsensusClick"); }
void DoMainsCellarRegionLabelClick() { notBuiltYet("DoMainsCellarRegionLabelClick"); }
void DoMainLabelRefRegionClick() { notBuiltYet("DoMainLabelRefRegionClick"); }
void DoMainCellarBarcodeImageClick() { notBuiltYet("DoMainCellarBarcodeImageClick"); }
void DoMainImage2Click() { notBuiltYet("DoMainImage2Click"); }
void DoMainAddWineBarcodeImageClick() { notBuiltYet("DoMainAddWineBarcodeImageClick"); }
void DoMainsFieldCellarSearchKeyPress() {
  LogLine("DoMainsFieldCellarSearchKeyPress: not built yet");
}
void DoMainsFieldAddWineSearchKeyPress() {
  LogLine("DoMainsFieldAddWineSearchKeyPress: not built yet");
}
void DoMainsFieldCellarSearchChange() { LogLine("DoMainsFieldCellarSearchChange: not built yet"); }
void DoMainsFieldAddWineSearchChange() {
  LogLine("DoMainsFieldAddWineSearchChange: not built yet");
}

void MainDropImageOnCellarWine(const std::string &file) {
  LogLine("MainDropImageOnCellarWine " + file);
  notBuiltYet("MainDropImageOnCellarWine");
}
void MainDropImageOnAddWine(const std::string &file) {
  LogLine("MainDropImageOnAddWine " + file);
  notBuiltYet("MainDropImageOnAddWine");
}
void MainTapvelOrSaveCellarPage() { notBuiltYet("MainTapvelOrSaveCellarPage"); }
