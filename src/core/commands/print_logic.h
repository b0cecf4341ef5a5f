#pragma once
// The print dialog's work that needs no widget: the current definition and
// the chosen records, the lists the dialog shows, the page settings it stores
// and shows in millimetres or inches, and what Print and Preview do for each
// report and built-in view (the cellar summary, the page views, selected
// tags, a run of barcoded tags, a sheet of tags) on the report engine.
// The dialog itself (src/ui/print_dialog) reads its controls into
// TPrintFormData and shows what these routines answer.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/packed_record.h"
#include "core/storage/list_cellar.h"
#include "core/storage/rule_or_report.h"

// The built-in views the dialog handles by name.
inline constexpr const char *kPrintCellarSummary = "( Cellar Summary )";
inline constexpr const char *kPrintCellarPageView = "( Cellar Page View )";
inline constexpr const char *kPrintAddWinePageView = "( Add Wine Page View )";
inline constexpr const char *kPrintSelectedTags = "( Selected Tags )";
inline constexpr const char *kPrintBarcodedTags = "( Print Barcoded Tags )";
inline constexpr const char *kPrintSheetOfTags = "( Print a Sheet of Tags )";
inline constexpr const char *kPrintCellarChanges = "( Cellar Changes )";

// The paper box's names, in order; the position is the paper size code.
inline constexpr std::array<const char *, 28> kPrintPaperNames = {
    "Default",   "Letter", "LetterSmall", "Tabloid", "Ledger", "Legal",  "Statement",
    "Executive", "A3",     "A4",          "A4Small", "A5",     "B4",     "B5",
    "Folio",     "Quarto", "qr10X14",     "qr11X17", "Note",   "Env9",   "Env10",
    "Env11",     "Env12",  "Env14",       "CSheet",  "DSheet", "ESheet", "Custom"};
inline constexpr const char *kPrintOrientations[] = {"Portrait", "Landscape"};

// The five views the dialog keeps: no template to edit, never remembered as
// the last report chosen.
bool DoPrintIsDialogView(std::string_view name);

// What the dialog's controls hold when a routine reads them.
struct TPrintFormData {
  std::string ReportName;
  std::string Printer;
  int OrientationIndex = 0;  // 0 portrait, 1 landscape
  std::string Paper;
  // Lengths as the edits show them, in the unit of the radio buttons.
  std::string Top, Bottom, Left, Right;
  std::string CustomWidth, CustomHeight;
  bool Millimetres = false;
  // The first-tag grid: its first tag position and its number of cells.
  int FirstTagPosition = 0;
  int SheetCells = 12;
};

// What the dialog shows of the current definition's page settings.
struct TPrintPageSettings {
  bool IsTagPrint = false;
  bool ReportWizardEnabled = true;
  int SheetColumns = 3;
  int SheetRows = 4;
  bool Millimetres = false;
  std::string Orientation;  // "Portrait" or "Landscape"
  std::string Paper;
  std::string Top, Bottom, Left, Right;
  std::string CustomWidth, CustomHeight;
  bool CustomEnabled = false;
};

// The unit's state for the run: the dialog's definition, the records it was
// given, the last report chosen, and its busy counter.
struct TPrintState {
  std::unique_ptr<TRuleOrReport> Definition;
  std::string LastReportName;
  TListCellar PrintList;
  TCellar SelectedTagsRecord = BlankRecord();
  int Busy = 0;
  bool FirstActivation = false;
  // The printer the "Printer" setting chose for the printer box.
  std::string PrinterShown;
};
TPrintState &PrintState();
void ResetPrintState();

// ---- Opening ----

// Steps of the opening that need no window: the name (blank: "Report Name"),
// the paper setting, the current definition made from the tag defaults and
// the name read into it, the records copied, the engine prepared. The name.
std::string DoPrintOpen(const std::string &name, TListCellar *records);
// The end of an opening: "Report Name" takes the definition's name when the
// dialog was opened without one.
void DoPrintClosed(bool namedOnOpening);
// The report box's items (templates in list order, the given name when it is
// not among them) and the name to select.
std::vector<std::string> DoPrintFillReportList(const std::string &name, std::string &selected);
// The printer to select among the printers (the box's items: the default
// printer first, "PDF file" last): the one "Printer" names, else the first;
// note says why a named printer was not found.
int DoPrintChoosePrinter(const std::vector<std::string> &printers, std::string &note);

// ---- Page settings ----

std::string DoPrintMmToFormValue(std::string_view text);
// A length text converted between the units (two decimals); a text that
// still shows its setting (in millimetres) shows the setting in the new unit.
std::string DoPrintConvertLength(std::string_view text, const std::string &settingMm,
                                 bool toMillimetres);
// What the dialog shows for the definition.
TPrintPageSettings DoPrintShowPageSettings(TRuleOrReport &definition);
// The radio buttons turned to the unit form.Millimetres says: the six
// lengths, shown in the other unit, in that one.
TPrintPageSettings DoPrintRadioMillimetersClick(const TPrintFormData &form);
// The paper box changed: the paper setting (tag or report) takes it; whether
// the custom size is enabled, and the margins to show.
TPrintPageSettings DoPrintComboPaperSizeChange(const TPrintFormData &form, bool tagPrint);
// Stores the form's page settings (tag or report page).
void DoPrintSaveFormData(const TPrintFormData &form);
void DoPrintApplyTagPageSettings(const TPrintFormData &form);
void DoPrintApplyReportPageSettings(const TPrintFormData &form);
void DoPrintFactoryPageDefaults();
void DoPrintButtonFactoryDefaultClick(bool millimetres);
void DoPrintButtonSaveAsDefaultClick(const TPrintFormData &form);
// The first-tag position of a cell: down each column, then along them.
int DoPrintFirstTagPositionOf(int column, int row, int rows);

// ---- Print and Preview ----

enum class TPrintClickResult { Close, StayOpen, FocusPrinter, FocusReport };
TPrintClickResult DoPrintButtonClick(const TPrintFormData &form, bool preview);

void PrintSelectedTags(const std::string &definition, bool preview, int firstTag);
// A run of new tags; false when nothing was printed or previewed (a question
// or the file name cancelled).
bool DoPrintBarcodedTags(const std::string &definition, bool preview, int firstTag, int cells);
// The start proposed for new tags: "Tag Next", or the tag after the last one
// printed when that one is of the same series and not below it.
std::string DoPrintProposedTagStart();
// Asks for the tag range of a sheet and fills it into the definition's
// filter; false when the user cancelled.
bool DoPrintSheetOfTags(std::string &definition, int cells);
// The summary lines of the open cellar (varieties, types and the total).
std::string DoPrintCellarSummary();
// The records of a saved report, filtered and sorted, into the engine's list.
void DoPrintPrepareReport(TRuleOrReport &definition);
std::string DoPrintMenuSortList(TRuleOrReport &definition);
void DoPrintMenuGrouping(TRuleOrReport &definition);
void DoPrintWineTagDefaults(TRuleOrReport &definition);
