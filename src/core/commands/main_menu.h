#pragma once
// The bodies of the main menu's and tool bar's commands that need no widget:
// printing entry points, undo, the HTML view of a wine, the search-engine
// choice, the wine clipboard, the e-mail and web buttons, the Merit label and
// a few menu items. Each is named "DoMain" and its handler's name; the window
// passes what it shows (the page, the page's wine, the selected rows).

#include <string>
#include <vector>

#include "core/model/packed_record.h"

// ---- Printing ----

// Opens the print dialog on the report (blank: the last report used); does
// nothing while a scheduler tick runs.
void DoMainPrint(const std::string &report);
void DoMainFilePrint();
void DoMainReports1Click();
void DoMainMenuItemPrintSheetOfTagsClick();
void DoMainPrintBlankTags1Click();
// The tool-bar print button: the page's own view, under the command counter.
void DoMainPrintButtonClick(int page);

// ---- Exit, undo and help ----

void DoMainFileExit();
void DoMainEditUndo();
// The main window's undo, the cellar saved after it; false when the pending
// action could not be taken back.
bool MainEditUndo();
void DoMainHelpContents();
void DoMainWhatsNew1Click();
void DoMainGettingStarted1Click();
void DoMainHowDoIClick();
void DoMainHelpGlossary();
void DoMainHelpInformation();
void DoMainContactTapvel1Click();

// ---- The HTML view of a wine ----

// The page file the view writes for the template setting: the temporary
// folder + the template's base name + ".html".
std::string MainWineHtmlFile();
// Shows the wine of the page (1 Cellar, 2 Add Wine) in the browser; answers
// the page file written, blank when refused.
std::string DoMainViewSelectedWineInBrowserClick(int page, const TCellar &record);

// ---- Web search engines ----

// The address of the chosen engine ("www Search"), or "Custom Search URL"
// when the custom engine is chosen.
std::string MainSearchEngineAddress();
// The same, falling back to the first engine of the list that has an address.
std::string MainSearchEngineAddressOrDefault();
// The engine drop-down changed.
void DoMainSearchWWWComboChange(const std::string &text);

// ---- Wine clipboard ----

// Adds the records (numbers of the open cellar) to the clipboard; same wines merge.
void DoMainAddtoWineClipboard1Click(const std::vector<int> &records);
// False when the user cancelled the question about an edit of the Cellar page.
bool DoMainAddtoWineClipboard2Click(const TCellar &record);
void DoMainClearWineClipboard1Click();

// ---- E-mail and web buttons ----

// The e-mail button: to the address of its hint (the page's winery e-mail);
// without one the mail program's new message is left for the user to address.
void DoMainSpeedButtonEmailClick(const std::string &hintAddress);
// The web button: the page's winery link, or the maker's site.
void DoMainSpeedButtonWWWClick(const std::string &pageLink);
void DoMainSpeedButtonTapvelWwwClick();

// ---- Labels and other menu items ----

// The Merit label: "Rating" or "Merit" chosen into "VLT Rating or Merit";
// answers the new caption, blank when nothing changed.
std::string DoMainLabelRatingOrMeritClick(const std::string &current);
void DoMainResetDefaultCellarFolder1Click();
// Empties the recent-cellars list but for the open cellar.
void DoMainClearCellarHistory2Click();
