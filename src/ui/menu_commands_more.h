#pragma once
// The commands of the main window's menus, tool bar, popup menus and page
// controls that work on what the pages show: the searches of the three wine
// pages, the Clear buttons and the clearing of the Add Wine page, the notes
// tabs, the wine clipboard's view, the rich-edit popup, the Cellar grid's
// popup and the record commands on its rows, the scanning, tags and picture
// entries, and the layout items of the View menu. Each is named "DoMain" and
// its handler's name where the event table calls it. User-interface thread.

#include <string>

// ---- Search commands ----

// Enables or disables the four search buttons of the Search page together.
void MainSetSearchButtons(bool enabled);
// Empties SearchFor, enables the search buttons and shows the Search page.
void MainShowSearchPage();
// The Search page's cellar search (all fields or names only).
void MainSearchCellar(bool allFields);
// The Cellar page's own search box.
void MainSearchCellarPage(bool allFields);
// The guide search of this country or of all countries into the Add Wine grid.
void MainSearchCountry(const std::string &text, bool allCountries);
// Loads the named country's guide when it is listed and not loaded.
void MainSelectCountry(const std::string &countryName);
// The Add Wine country box chose a listed country: the page's wine is kept
// and shown again under that country.
void MainAddWineSelectCountry(const std::string &countryName);
// The delayed Add Wine search after a clear that kept a winery.
void MainDelayedAddWineSearch();

void DoMainButtonSearchCellarClick();
void DoMainButtonSearchCellarAllClick();
void DoMainButtonCellarSearchClick();
void DoMainButtonCellarSearchAllClick();
void DoMainsFieldCellarSearchKeyPress();
void DoMainsFieldCellarSearchChange();
void DoMainButtonSearchCountryClick();
void DoMainButtonSearchAllCountriesClick();
void DoMainButtonAddWineSearchClick();
void DoMainButtonAddWineSearchAllClick();
void DoMainsFieldAddWineSearchKeyPress();
void DoMainsFieldAddWineSearchChange();
void DoMainButtonSearchSelectCountryClick();
void DoMainLoadcountrydatabase1Click();
void DoMainCellarNotesPagesChange();
void DoMainAddWineNotesPagesChange();
void DoMainSearchWWWButtonClick();
void DoMainWatchtheVideoClick();

// ---- Clearing the pages ----

// Clears the Add Wine page's record and fields (not while the program ends).
void MainClearAddWineFields();
// Clears the whole Add Wine page; the hub's ClearAll hook.
void ClearAll();
// Clears the Add Wine page but for the winery, region and country.
void MainClearMost();
void MainDelayedClearMost();

void DoMainSpeedButtonClearAllClick();
void DoMainSpeedButtonClearMostClick();
void DoMainSpeedButtonClearOtherWinesClick();

// ---- Page commands ----

void DoMainCellar1Click();
void DoMainWineReference1Click();
// Shows the wine clipboard's wines on the Cellar page.
void MainShowClipboardWine();
void DoMainWineClipboard1Click();
void DoMainViewWineClipboard1Click();
void DoMainAddtoWineClipboard2Click();
void DoMainViewSelectedWineInBrowserClick();
void DoMainSpeedButtonViewWineClick();
void DoMainButtonConsensusClick();
void DoMainsCellarRegionLabelClick();
void DoMainLabelRefRegionClick();
void DoMainRefresh1Click();
void DoMainBasicFieldsintopofpage1Click();
void DoMainExtendedFieldsintopofpage1Click();
void DoMainRecreatetheSampleCellar1Click();
void DoMainCheckwebforversionupdatesClick();
void DoMainMenuRulesClick();

// ---- Pictures, scanning and tags ----

void DoMainCopyImagetoClipboard1Click();
void DoMainPasteImagefromClipboard1Click();
void DoMainCopyImagetoClipboard2Click();
void DoMainPasteImagefromClipboard2Click();
void DoMainMainPictureButtonClick();
// Links a chosen picture file to the Cellar page's wine, or clears its link.
void MainLinkLabelImage();
void DoMainSpeedButtonBarcodeClick();
void DoMainCellarBarcodeImageClick();
void DoMainImage2Click();
void DoMainAddWineBarcodeImageClick();
void DoMainSpeedButtonTagsClick();
// The Tag and Rack Wizard on the Cellar page's and the Add Wine page's wine
// (the "Tags & Racks" button); the Cellar page then shows the wine as the
// wizard left it, in its grid row too. Without a wine it says so.
void MainRunTagWizard();
void AddWineRunTagWizard();

// ---- The rich-edit popup ----

void DoMainUndo1Click();
void DoMainPopupRichEditCutClick();
void DoMainPopupRichEditCopyClick();
void DoMainPopupRichEditPasteClick();
void DoMainPopupRichEditDeleteClick();
void DoMainPopupRichEditSelectAllClick();

// ---- The grids' popup menus and the record commands on their rows ----

void DoMainMainPopupCellarMenuPopup();
void DoMainMenuCellarSortClick();
void DoMainMenuCellarSortbyClick();
void DoMainMenuCellarAutofitcolumnwidthClick();
void DoMainMenuCellarAutofitallcolumnwidthsClick();
void DoMainMenuCellarDefaultColumnsClick();
void DoMainTransfer1bottleto1Click();
void DoMainMenuCopyRecordtoCellarClick();
void DoMainMoveAllWinesInThisRecordtoCellar1Click();
void DoMainMoveThisRecordtoCellar1Click();
void DoMainMenuCellarDeleteRecordClick();
void DoMainPrintTagsForSelectedRecordsClick();
void DoMainAllocateaUniqueRackLocationtoEveryBottle1Click();
void DoMainRemoveRackOrTagInformationClick();
void DoMainMainAddwineSmallFontsClick();
void DoMainMainAddwineAutofitThisColumnWidthClick();
void DoMainMainAddwineAutofitAllColumnWidthsClick();
void DoMainMainAddwineDisplayAllWinesClick();

// ---- Page entry routines of the window ----

class QLineEdit;
class QLabel;

// Steps the Cellar page's value box up (direction > 0) or down.
void MainSpinCellarValue(int direction);
void MainRedisplayAddWinePage();
void MainRedisplayCellarPage();
void MainUpdateButtonsLater();
void MainUpdateButtonsAndRequestLater();
// Every guide vintage of the Add Wine page's wine in the Add Wine grid.
void MainAddWineShowAllVintages();
// The colour dialog from the start colour; the start colour on cancel.
int MainChooseColor(int start);
// The barcode picture's hint says whether the check digit is right.
void MainBarcodeHint(const std::string &barcode, QLabel *picture);
