/*
 * Keeps the wine list's columns and their widths in step as the user inserts, deletes, changes or
 * moves them, and handles the tag box and a few list menu commands. The columns and widths are two
 * parallel lists in the ini globals, matched by position, so an edit to one needs the same edit to
 * the other. The menu handlers start from the last clicked column, held in a shared click state,
 * and pass it to the insert and delete routines. Those edit the lists and schedule a delayed page
 * refresh, while a column move only rewrites the lists.
 */
#include "core/commands/grid_columns.h"

#include "core/commands/field_select.h"
#include "core/commands/hub_page_routines.h"
#include "core/commands/wine_list_display.h"
#include "core/model/field_ids.h"
#include "core/storage/cellar_store.h"
#include "core/text/csv_codec.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/message_table.h"
#include "core/text/number_routines.h"
#include "core/text/run_log.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"

namespace {

constexpr int kMsgRemindersShown = 1;
constexpr int kNewColumnWidth = 100;
constexpr int kResetDelayTicks = 2;
constexpr int kRemindersAll = 101;

// The list shows the new columns. A wine the page holds an edit of stays
// there: the columns change nothing of it.
void resetCellarPageNextTick() {
  // The page state is read when the delay ends, not when the column changes, so an edit begun in
  // between also gets the redisplay instead of the reset.
  RunAfterDelay(kResetDelayTicks, [] {
    if (Hub().CellarPageState == 2)
      CellarRedisplayAll();
    else
      MainResetCellarPage();
  });
}

}  // namespace

TCellarGridClick &CellarGridClick() {
  static TCellarGridClick click;
  return click;
}

TCellarTagBox &CellarTagBox() {
  static TCellarTagBox box;
  return box;
}

void DoMainsCellarTagDropDown() { CellarTagBox().CellarTagDropped = true; }

// Escape and Tab return before anything is touched, so the dropped flag survives them. Other keys
// mark the page as edited only while the busy block is free, but the box flags change either way.
void DoMainsCellarTagKeyPress(char key, const std::string &boxText) {
  constexpr char kEscape = 27;
  constexpr char kTab = 9;
  if (key == kEscape || key == kTab) return;
  if (MainBlockIsFree(Hub().MainBusyScreen)) {
    CellarPageUserEdited();
    MainUpdateButtons();
  }
  TCellarTagBox &box = CellarTagBox();
  // Only the first key after a drop-down stores the box text, because the flag is cleared just
  // below; later keys leave the stored tag alone.
  if (box.CellarTagDropped) box.CellarShownTag = boxText;
  box.CellarTagDropped = false;
  box.CellarTagTyped = true;
}

// Stores the text only if the list was dropped and no typed key has cleared the flag since.
void DoMainsCellarTagExit(const std::string &boxText) {
  TCellarTagBox &box = CellarTagBox();
  if (box.CellarTagDropped) box.CellarShownTag = boxText;
  box.CellarTagDropped = false;
}

// Blank items go first, so index counts in the compacted list. The last column is refused, an
// index past the end asks for a selection, and a negative one does nothing. The index comes back
// unchanged whether or not a column went, and widths may be null or shorter than the columns.
int MainDeleteColumn(int index, TStringList &columns, TStringList *widths) {
  StrListDeleteEmpty(columns);
  if (columns.Count() == 1) {
    ConfirmMessage("You cannot delete any more columns");
  } else if (index >= columns.Count()) {
    ConfirmMessage("Please select a column");
  } else if (index >= 0) {
    columns.Delete(index);
    if (widths != nullptr && index < widths->Count()) widths->Delete(index);
  }
  return index;
}

// Returns the position used, or -1 when the list is full, the pick is blank or the field is
// already shown. An index outside the list means append.
int MainInsertColumnIntoList(int index, const std::string &choices, TStringList &columns,
                             TStringList &widths) {
  StrListDeleteEmpty(columns);
  if (index < 0 || index > columns.Count()) index = columns.Count();
  if (columns.Count() >= kGridMaxColumns) {
    ConfirmMessage("You cannot display more columns");
    return -1;
  }
  const std::string current = index < columns.Count() ? columns[index] : std::string();
  const std::string picked =
      trimmed(FldSelectPickField(current, choices, "Select Field For This Column"));
  if (picked.empty()) return -1;
  for (const std::string &column : columns)
    if (AnsiSameText(IniCanonicalFieldName(column), IniCanonicalFieldName(picked))) {
      // Both names are compared in canonical form, so another spelling of a shown field also
      // counts as a duplicate.
      ConfirmMessage("This field is already displayed as a column");
      return -1;
    }
  columns.Insert(index, picked);
  while (widths.Count() < index) widths.Add(std::to_string(kNewColumnWidth));
  // The padding above makes this position exist: with one width and index 3, two widths of 100 are
  // added, then the new one lands at 3.
  widths.Insert(index, std::to_string(kNewColumnWidth));
  return index;
}

// After a refused or cancelled insert the clicked column becomes -1, which a later insert takes as
// append and a later delete ignores.
int MainInsertCellarColumn(int index, const std::string &choices) {
  TIniGlobals &ini = Ini();
  const int used = MainInsertColumnIntoList(index, choices, ini.inisCellarColumnList,
                                            ini.inisCellarColumnWidthList);
  CellarGridClick().CellarClickedCol = used;
  resetCellarPageNextTick();
  return used;
}

void MainDeleteCellarColumn(int index) {
  TIniGlobals &ini = Ini();
  MainDeleteColumn(index, ini.inisCellarColumnList, &ini.inisCellarColumnWidthList);
  CellarGridClick().CellarClickedCol = index;
  resetCellarPageNextTick();
}

void MainCellarColumnMoved(int from, int to) {
  MainBlockScope screen(Hub().MainBusyScreen);
  TStringList &columns = Ini().inisCellarColumnList;
  TStringList &widths = Ini().inisCellarColumnWidthList;
  // Blank items before the last one would shift the grid's columns against the list.
  for (int i = columns.Count() - 2; i >= 0; --i) {
    // Walking down from the end keeps the positions still to be checked valid after a delete.
    if (!trimBlanks(columns[i]).empty()) continue;
    columns.Delete(i);
    if (i < widths.Count() - 1) widths.Delete(i);
  }
  int items = 0;
  for (const std::string &column : columns)
    if (!trimBlanks(column).empty()) ++items;
  if (from < 0 || to < 0 || from >= items || to >= items) return;
  while (widths.Count() < items) widths.Add(std::to_string(kNewColumnWidth));
  // Copies are taken before the inserts below shift the items.
  const std::string field = columns[from];
  const std::string width = widths[from];
  if (to < from) {
    columns.Insert(to, field);
    widths.Insert(to, width);
    // The insert in front pushed the original one to the right. Moving 3 to 1 in A,B,C,D gives
    // A,D,B,C,D, and deleting position 4 leaves A,D,B,C.
    columns.Delete(from + 1);
    widths.Delete(from + 1);
  } else {
    // Moving right, the copy goes behind the target and the original keeps its position. Moving 0
    // to 2 in A,B,C,D gives A,B,C,A,D, then B,C,A,D; equal positions leave the order as it was.
    columns.Insert(to + 1, field);
    widths.Insert(to + 1, width);
    columns.Delete(from);
    widths.Delete(from);
  }
}

std::string MainColumnFieldChoices() {
  TStringList names;
  for (int id : IOCellarColumnList()) names.Add(IniIDToFieldName(id));
  return CsvJoin(names);
}

void DoMainMenuCellarDeleteColumnClick() {
  const int clicked = CellarGridClick().CellarClickedCol;
  if (StrListCountNonEmpty(Ini().inisCellarColumnList) <= 1) {
    ConfirmMessage("You cannot delete any more columns");
  } else if (clicked >= 0) {
    MainDeleteCellarColumn(clicked);
  }
}

void DoMainMenuCellarInsertColumnClick() {
  MainBlockScope screen(Hub().MainBusyScreen);
  MainInsertCellarColumn(CellarGridClick().CellarClickedCol, MainColumnFieldChoices());
}

// Inserting before deleting means a cancelled pick leaves the old column in place, and a list with
// a single column can still be changed, since it briefly holds two. With column 2 clicked, the new
// field takes 2, the old one at 3 is deleted, and 2 is the clicked column again.
void DoMainMenuCellarChangeColumnClick() {
  const int inserted =
      MainInsertCellarColumn(CellarGridClick().CellarClickedCol, MainColumnFieldChoices());
  if (inserted < 0) return;
  // The old column moved one to the right of the new one.
  CellarGridClick().CellarClickedCol = inserted + 1;
  DoMainMenuCellarDeleteColumnClick();
  CellarGridClick().CellarClickedCol = inserted;
}

// Replaces the column list only; the widths stay as they are and no page refresh is scheduled
// here.
void MainSetDefaultCellarColumns() {
  IniInitialiseIDLists();
  Ini().inisCellarColumnList.SetCommaText(Ini().sIniDefaultCellarColumns);
  IniNormaliseFieldNameList(Ini().inisCellarColumnList);
}

void DoMainMenuCellarSmallFontsClick() {
  const std::string picked =
      FldSelectPickItem("", ",8,10,12,14,18,22,26", "Font size of Wine List", true);
  const int size = StrToIntTolerant(picked);
  // A size of zero or less, or the one already in use, ends the command without a restart.
  if (size <= 0 || size == Ini().IniWinelistFontSize) return;
  Ini().IniWinelistFontSize = size;
  ConfirmMessage("Restart Vintrova to apply the new font size");
  MainFileExit();
}

const TStringList &MainPopupSingleRowCaptions() {
  static const TStringList captions{"Sort Cellar by This Column",
                                    "Sort Cellar by ...",
                                    "Small Fonts",
                                    "Autofit This Column Width",
                                    "Autofit All Column Widths",
                                    "Insert a Column ...",
                                    "Change This Column",
                                    "Remove This Column",
                                    "Display Default Columns",
                                    "Move 1 Bottle to Cellar ...",
                                    "Tapvel a Bottle",
                                    "Tags and Racks",
                                    "Copy All Bottles in This Record to Cellar ...",
                                    "Move All Bottles in This Record to Cellar ...",
                                    "Move This Record to Cellar ..."};
  return captions;
}

std::string MainPopupDeleteCaption(bool single) {
  return single ? "Delete This Record" : "Delete Selected Records";
}

void DoMainShowAllOptionalPrompts1Click() {
  // Overwrites the whole flag string, so reminders hidden one by one come back too.
  Ini().PromptFlags = std::string(kRemindersAll, 'Y');
  ConfirmMsg(0, MessageText(kMsgRemindersShown));
}

void DoMainHideAllOptionalPrompts1Click() {
  MainHideAllReminders();
  ConfirmMessage(
      "To show optional reminders again, use the menu command\r\n\r\n"
      "         'Tools, Show All Optional Reminders'");
}
