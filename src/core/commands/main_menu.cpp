/*
 * Carries out the menu and tool-bar commands on what the window passes in: the page, a wine or the
 * selected rows. Commands that can be entered twice take a busy counter through MainBlockScope and
 * return at once when they don't get it. The others mostly hand over to the print, help, undo,
 * clipboard and storage routines, with the hourglass shown around slower work. Choices such as the
 * search engine are kept in the Ini() settings, which later calls read back.
 */
#include "core/commands/main_menu.h"

#include <QDir>
#include <QFileInfo>

#include "core/commands/cellar_commands.h"
#include "core/commands/field_select.h"
#include "core/commands/ini_startup.h"
#include "core/commands/main_help.h"
#include "core/commands/print_entry.h"
#include "core/commands/print_logic.h"
#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/settings/data_folders.h"
#include "core/storage/cellar_save_close.h"
#include "core/storage/cellar_store.h"
#include "core/storage/undo.h"
#include "core/storage/wine_clipboard.h"
#include "core/storage/wine_html.h"
#include "core/storage/winery_file.h"
#include "core/text/csv_codec.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/run_log.h"
#include "core/text/system_utils.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"
#include "platform/atomic_file.h"

namespace {

// Looks a name up in the user's engine list, where column 0 of each CSV line is the name and
// column 1 the address. Letter case is ignored, the first match wins, and an unknown name gives
// blank.
std::string engineAddress(const std::string &name) {
  for (const std::string &line : Ini().inisMainSearchWWWList) {
    if (AnsiSameText(CsvItem(0, line), name)) return CsvItem(1, line);
  }
  return {};
}

}  // namespace

// ---- Printing ----

void DoMainPrint(const std::string &report) {
  // A print never starts inside a scheduler tick that pumps messages.
  if (Hub().MainBusyTick > 0) return;
  LogLine("> DoMainPrint");
  DoPrintShowPrintDialogFor(report);
  LogLine("< DoMainPrint");
}

void DoMainFilePrint() { DoMainPrint({}); }
void DoMainReports1Click() { DoMainPrint({}); }
void DoMainMenuItemPrintSheetOfTagsClick() { DoMainPrint("( Print a Sheet of Tags )"); }
void DoMainPrintBlankTags1Click() { DoMainPrint("( Print Barcoded Tags )"); }

// Holds the command counter while the dialog is open, so a second click during that time does
// nothing. Pages other than Cellar and Add Wine pass a blank report.
void DoMainPrintButtonClick(int page) {
  MainBlockScope command(Hub().MainBusyCommand);
  if (!command.Acquired()) return;
  DoPrintShowPrintDialogFor(page == kCellarPage    ? kPrintCellarPageView
                            : page == kAddWinePage ? kPrintAddWinePageView
                                                   : "");
}

// ---- Exit, undo and help ----

void DoMainFileExit() { MainFileExit(); }

void DoMainEditUndo() {
  // Saved first, the edit would be the change the undo takes back.
  if (MainConfirmLoseCellarChanges("Undo")) MainEditUndo();
}

// The cellar is saved whether or not the undo took anything back; the result tells only of the
// undo, not of the save.
bool MainEditUndo() {
  MainHourglassOn();
  const bool undone = UndoUndo();
  IOCellarSave(false);
  MainHourglassOff();
  return undone;
}

void DoMainHelpContents() { MainShowHelpTopic("Getting Started\\Contents"); }
void DoMainWhatsNew1Click() { MainShowHelpTopic("Getting Started\\Whats New"); }
void DoMainGettingStarted1Click() { MainShowHelpTopic("Getting Started\\Getting Started"); }
void DoMainHowDoIClick() { MainShowHelpTopic("How Do I\\How Do I"); }
void DoMainHelpGlossary() { MainShowHelpTopic("Glossary of Wine Terms\\Glossary of Wine Terms"); }
void DoMainHelpInformation() { MainShowHelpTopic("Vintrova\\Information"); }
void DoMainContactTapvel1Click() { MainShowHelpTopic("How Do I\\HowdoI-Contact Tapvel"); }

// ---- The HTML view ----

std::string MainWineHtmlFile() {
  // Only the last suffix is dropped: a template "Red.Wine.htm" gives the page "Red.Wine.html".
  const QFileInfo info(AnsiToQString(Ini().inisHtmlWineTemplate));
  return Ini().TEMP_DIR + QStringToAnsi(info.completeBaseName()) + ".html";
}

// Runs through its refusals first, each before the hourglass goes on, so an early return has no
// cursor to restore. Then the template is expanded with the record, written to the temporary
// folder and opened. A blank result means that no page was opened.
std::string DoMainViewSelectedWineInBrowserClick(int page, const TCellar &record) {
  if (MainRefuseIfCreatingSample()) return {};
  MainBlockScope command(Hub().MainBusyCommand);
  if (!command.Acquired()) return {};
  if (page != kCellarPage && page != kAddWinePage) {
    ConfirmMessage("Please select a wine on the Cellar or Add-Wine page");
    return {};
  }
  const TWineStrings &names = record.Wine.Names;
  // One of the three names is enough; only a record with all of them blank counts as no wine.
  if (trimmed(names.sWinery + names.sLabel + names.sVariety).empty()) {
    ConfirmMessage("Please select a wine");
    return {};
  }
  // Just the file name of the setting is used, so a folder stored with it is ignored and the
  // template is looked for in TEMPLATE_DIR.
  const std::string templateFile =
      Ini().TEMPLATE_DIR +
      QStringToAnsi(QFileInfo(AnsiToQString(Ini().inisHtmlWineTemplate)).fileName());
  std::string templateText;
  if (!QFileInfo(AnsiToQString(templateFile)).isFile() ||
      !ReadWholeFile(templateFile, templateText)) {
    ConfirmMessage("Cannot find template file at " + templateFile);
    return {};
  }
  MainHourglassOn();
  const std::string file = MainWineHtmlFile();
  QDir().mkpath(AnsiToQString(Ini().TEMP_DIR));
  std::string error;
  const bool written = AtomicWriteFile(file, HtmlExpandTemplate({}, record, templateText), &error);
  // Switched off before the result is tested, so the error box doesn't appear under the hourglass.
  MainHourglassOff();
  if (!written) {
    ConfirmError("Cannot write " + file + " " + error);
    return {};
  }
  UtilOpenUrl("file://" + file);
  // The window installs this hook; it may be unset, as when no window runs.
  if (CellarCommandHooks().MainFocusPageField) CellarCommandHooks().MainFocusPageField();
  return file;
}

// ---- Search engines ----

std::string MainSearchEngineAddress() {
  const TIniGlobals &g = Ini();
  if (g.inisWwwSearch != g.inisCustomSearchName) return engineAddress(g.inisWwwSearch);
  return g.inisCustomSearchURL;
}

std::string MainSearchEngineAddressOrDefault() {
  std::string address = MainSearchEngineAddress();
  // No engine is built in: the first of the user's list that has an address.
  for (const std::string &line : Ini().inisMainSearchWWWList) {
    // A chosen engine with an address ends the loop at once. Otherwise it stops after the first
    // line whose second column is filled, and the result stays blank when no line has one.
    if (!address.empty()) break;
    address = CsvItem(1, line);
  }
  return address;
}

void DoMainSearchWWWComboChange(const std::string &text) {
  // A change arriving while the screen counter is held is dropped, and the stored engine stays as
  // it was.
  MainBlockScope screen(Hub().MainBusyScreen);
  if (!screen.Acquired()) return;
  Ini().inisWwwSearch = text;
  // The choice is kept even when it has no address; the help page then tells the user about
  // searching the web.
  if (MainSearchEngineAddress().empty()) MainShowHelpTopic("How Do I\\HowDoI-Search the web");
}

// ---- Wine clipboard ----

void DoMainAddtoWineClipboard1Click(const std::vector<int> &records) {
  if (records.empty()) return;
  MainHourglassOn();
  // The wines are read in full before clipboard mode goes on, because the numbers belong to the
  // open cellar. A record that can't be read is left out and the rest are still added.
  std::vector<TCellar> wines;
  for (int index : records) {
    TCellar wine;
    if (IOCellarReadRecord({}, wine, index)) wines.push_back(wine);
  }
  IOCellarClipboardModeOn();
  for (const TCellar &wine : wines) IOCellarClipboardAddWine(wine);
  IOCellarClipboardModeOff();
  MainHourglassOff();
}

bool DoMainAddtoWineClipboard2Click(const TCellar &record) {
  // The question comes before the clipboard is touched, so a cancel leaves both it and the page as
  // they were.
  if (!MainConfirmSaveCellarChanges("Add to the wine clipboard")) return false;
  MainHourglassOn();
  IOCellarClipboardAddWine(record);
  MainHourglassOff();
  MainResetCellarPage();
  return true;
}

void DoMainClearWineClipboard1Click() { IOCellarClipboardClear(); }

// ---- E-mail and web ----

void DoMainSpeedButtonEmailClick(const std::string &hintAddress) {
  // Without a winery address the mail program opens a message for the user to address.
  SendEmail(hintAddress.find('@') != std::string::npos ? hintAddress : std::string(), "", "", "");
}

void DoMainSpeedButtonWWWClick(const std::string &pageLink) {
  const std::string link = trimmed(pageLink);
  UtilOpenUrl(link.empty() ? IniWebHostAddress() : link);
}

void DoMainSpeedButtonTapvelWwwClick() { UtilOpenUrl(IniWebHostAddress()); }

// ---- Labels and other items ----

std::string DoMainLabelRatingOrMeritClick(const std::string &current) {
  const std::string answer =
      FldSelectPickItem(current, "Rating,Merit", "Display Wine Merit or Consensus Rating", true);
  // A blank answer returns before the setting is stored and the page refreshed, so the old caption
  // remains valid.
  if (trimmed(answer).empty()) return {};
  Ini().inisVLTRatingOrMerit = answer;
  MainRefreshPage();
  return answer;
}

void DoMainResetDefaultCellarFolder1Click() {
  // Runs before the message is built, so the message names the folder as the reset left it.
  UtilSetupFolders();
  ConfirmMessage("Default folder used for new Cellars has been reset to " + Ini().sIniCellarFolder);
}

void DoMainClearCellarHistory2Click() {
  TStringList &list = Ini().inisRecentFileList;
  list.Clear();
  const std::string open = CellarStore().sCellarFileName;
  // The open cellar goes back in as the only entry; with none open the list stays empty.
  if (!open.empty()) list.Add(open);
  // Called last, since the Reopen menu has to reflect the list after the change.
  if (CellarCommandHooks().ReopenMenuChanged)
    CellarCommandHooks().ReopenMenuChanged(MainReopenCaptions());
}
