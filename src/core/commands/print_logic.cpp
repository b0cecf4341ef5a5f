/*
 * Carries the print dialog from opening to printing. DoPrintOpen loads the definition and keeps a
 * copy of the chosen records in PrintState; the page-setting functions show the settings in
 * millimetres or inches and write back what the user changed; DoPrintButtonClick saves the form,
 * reads the chosen report anew and hands it to the code that prints it. Lengths stay in the
 * settings as millimetre texts, whatever unit is shown. Prints of tags and wines fill the report
 * engine's PrintList before RunNamedReport runs, and a sort order set for a report is reset after
 * it.
 */
#include "core/commands/print_logic.h"

#include <algorithm>
#include <cmath>

#include "core/commands/record_maintenance.h"
#include "core/commands/report_engine.h"
#include "core/commands/report_rows.h"
#include "core/commands/rule_dialog_logic.h"
#include "core/commands/scheduler.h"
#include "core/commands/tapvel.h"
#include "core/guide/guide_load.h"
#include "core/guide/guide_values.h"
#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/model/packed_conversion.h"
#include "core/model/page_records.h"
#include "core/model/wine_names.h"
#include "core/storage/cellar_store.h"
#include "core/storage/record_sort.h"
#include "core/storage/rule_engine.h"
#include "core/storage/tag_numbers.h"
#include "core/storage/transaction_log.h"
#include "core/storage/undo.h"
#include "core/text/csv_codec.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/main_progress.h"
#include "core/text/message_boxes.h"
#include "core/text/number_routines.h"
#include "core/text/run_log.h"
#include "core/text/system_utils.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"

namespace {

constexpr const char *kCustomPaper = "Custom";
constexpr const char *kNoTagsLeft = "------";
constexpr const char *kSheetFirstToken = "(TagSheetFirstTag)";
constexpr const char *kSheetLastToken = "(TagSheetLastTag)";
// The sheet shape of a tag print whose setup has no columns or rows.
constexpr int kDefaultSheetColumns = 3;
constexpr int kDefaultSheetRows = 4;
// The cellar summary's progress job.
constexpr int kSummaryProgressJob = 14;

TPrintState &S() { return PrintState(); }
// The definition is made on first use, so the save functions also work before DoPrintOpen or after
// ResetPrintState; they then see a newly constructed one.
TRuleOrReport &definition() {
  if (!S().Definition) S().Definition = std::make_unique<TRuleOrReport>();
  return *S().Definition;
}

std::string twoDecimals(double value) { return StrFromFloatDecimals(2, value); }

std::string lengthToMm(std::string_view text, bool millimetres) {
  return millimetres ? std::string(text) : StrInchToMm(text);
}
std::string mmToLength(std::string_view text, bool millimetres) {
  return millimetres ? std::string(text) : StrMmToInch(text);
}

// Any text other than "mm", blank included, means inches.
bool showsMillimetres() { return AnsiSameText(Ini().inisPrinterMmOrInches, "mm"); }

// The margin settings (in millimetres) of the custom paper, or of the named
// papers.
struct TMarginSettings {
  // These are references into Ini(): storing through one of them changes the setting itself, even
  // where the struct is const.
  std::string &Top, &Bottom, &Left, &Right;
};
TMarginSettings marginSettings(bool custom) {
  TIniGlobals &ini = Ini();
  if (custom)
    return {ini.inisPrinterCustomTopMargin, ini.inisPrinterCustomBottomMargin,
            ini.inisPrinterCustomLeftMargin, ini.inisPrinterCustomRightMargin};
  return {ini.inisPrinterTopMargin, ini.inisPrinterBottomMargin, ini.inisPrinterLeftMargin,
          ini.inisPrinterRightMargin};
}

// The margins of the paper in the shown unit: the custom paper's own, or
// those of the named papers.
void showMargins(TPrintPageSettings &shown, bool custom, bool millimetres) {
  const TMarginSettings margins = marginSettings(custom);
  const auto unit = [&](const std::string &mm) { return mmToLength(mm, millimetres); };
  shown.Top = unit(margins.Top);
  shown.Bottom = unit(margins.Bottom);
  shown.Left = unit(margins.Left);
  shown.Right = unit(margins.Right);
}

// A length edit's text into its setting. Inches show two decimals, so a
// length read back from what was shown would move the setting by the
// rounding (150 mm shows as 5.91 in and reads back as 150.11): a text that
// still shows the setting leaves it as it is; a typed one is stored from its
// unit.
void storeLength(std::string &settingMm, std::string_view text, bool millimetres) {
  if (text != mmToLength(settingMm, millimetres)) settingMm = lengthToMm(text, millimetres);
}

// Blank and "Default" become the same "A4" that paperShown gives for a blank setting, so
// storeChoice sees no change and the setting stays blank.
std::string paperOf(const TPrintFormData &form) {
  return form.Paper == "Default" || form.Paper.empty() ? std::string("A4") : form.Paper;
}

// What the dialog shows for the settings: a blank paper ("A4" wherever it is
// read) or tag orientation shows its default, and the report orientation -1
// (none chosen yet) shows as landscape.
std::string paperShown(const std::string &setting) {
  return setting.empty() ? std::string("A4") : setting;
}
std::string tagOrientationShown() {
  const std::string &setting = Ini().inisTagPageOrientation;
  return setting.empty() ? std::string(kPrintOrientations[0]) : setting;
}
int reportOrientationShown() { return Ini().IniPrinterOrientation != 0 ? 1 : 0; }

// The dialog writes back only what the user changed: a choice that is still
// the one its setting shows leaves the setting as it is (blank stays blank
// and takes its default wherever it is read).
void storeChoice(std::string &setting, const std::string &chosen, const std::string &shown) {
  if (chosen != shown) setting = chosen;
}

// The unit of the lengths, and the printer: the box still showing the
// printer that "Printer" chose leaves the setting, which may name a printer
// not there today, or none (the default printer).
void storeUnitAndPrinter(const TPrintFormData &form) {
  TIniGlobals &ini = Ini();
  // Compared as a yes or no, so the setting's text is rewritten only when the unit really changed.
  if (form.Millimetres != showsMillimetres())
    ini.inisPrinterMmOrInches = form.Millimetres ? "mm" : "";
  storeChoice(ini.inisPrinter, form.Printer, S().PrinterShown);
}

// A line of the cellar summary: name, bottles, price and value.
struct TSummaryLine {
  std::string Name;
  int Bottles = 0;
  double Price = 0.0;
  double Value = 0.0;
};

// Names match without regard to case, so "merlot" adds to a line "Merlot". A name with no line yet
// gets one at the end, which leaves the lines already there in their order.
void addTo(std::vector<TSummaryLine> &lines, const std::string &name, int bottles, double price,
           double value) {
  auto found = std::find_if(lines.begin(), lines.end(), [&](const TSummaryLine &line) {
    return AnsiSameText(line.Name, name);
  });
  if (found == lines.end()) found = lines.insert(lines.end(), TSummaryLine{name});
  found->Bottles += bottles;
  found->Price += price;
  found->Value += value;
}

void appendLines(TStringList &out, const std::vector<TSummaryLine> &lines) {
  // Lines without bottles are left out, so varieties and types that were listed beforehand but are
  // not in stock do not print.
  for (const TSummaryLine &line : lines)
    if (line.Bottles != 0)
      out.Add(CsvJoin(TStringList{line.Name, StrFromInt(line.Bottles), twoDecimals(line.Price),
                                  twoDecimals(line.Value)}));
}

}  // namespace

// ---- The unit's state ----

bool DoPrintIsDialogView(std::string_view name) {
  // For these names the report wizard is disabled and LastReportName is not updated. The
  // comparison is exact, case included.
  for (const char *view : {kPrintCellarSummary, kPrintCellarPageView, kPrintAddWinePageView,
                           kPrintSelectedTags, kPrintBarcodedTags})
    if (name == view) return true;
  return false;
}

TPrintState &PrintState() {
  static TPrintState state;
  return state;
}

void ResetPrintState() {
  TPrintState &s = PrintState();
  s.Definition.reset();
  s.LastReportName.clear();
  s.PrintList.Clear();
  s.SelectedTagsRecord = BlankRecord();
  s.Busy = 0;
  s.FirstActivation = false;
  s.PrinterShown.clear();
}

// ---- Opening ----

std::string DoPrintOpen(const std::string &name, TListCellar *records) {
  TPrintState &s = S();
  const std::string chosen = name.empty() ? Ini().inisReportName : name;
  s.Definition = std::make_unique<TRuleOrReport>();
  // The global tag defaults go in first, so that whatever ReadReport sets takes precedence over
  // them.
  s.Definition->FromGlobalTagDefaults();
  s.Definition->ReadReport(chosen);
  s.PrintList.Clear();
  s.SelectedTagsRecord = BlankRecord();
  if (records != nullptr) {
    records->CopyTo(s.PrintList);
    // Record 1 is the one read, so the count must be above 1; otherwise SelectedTagsRecord stays
    // blank.
    if (s.PrintList.Count() > 1) ToOldRecord(*s.PrintList.SelectRecord(1), s.SelectedTagsRecord);
  }
  Reportsetup(s.Definition->ToCsv(), BlankFilter());
  s.FirstActivation = true;
  return chosen;
}

void DoPrintClosed(bool namedOnOpening) {
  TPrintState &s = S();
  s.FirstActivation = false;
  // Opened without a name, the dialog started from this setting, so the report it ends on is
  // stored for the next such opening. Opened on a named report, it leaves the setting alone.
  if (!namedOnOpening && s.Definition) Ini().inisReportName = s.Definition->sName();
}

std::vector<std::string> DoPrintFillReportList(const std::string &name, std::string &selected) {
  std::vector<std::string> names;
  for (const std::string &line : Ini().inisReportList) {
    const std::string item = CsvItem(0, line);
    if (item.empty() || item == "Name") continue;
    names.push_back(item);
  }
  // A name the list lacks is added at the end, so that the selected name can be found among the
  // names.
  if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
    names.push_back(name);
  selected = name.empty() ? S().LastReportName : name;
  return names;
}

// Tries the setting as an exact name, then as a place in the list, then takes the first printer.
// Answers -1 when there is no printer at all. A blank setting gets the first printer without a
// note, since nothing the user chose is missing.
int DoPrintChoosePrinter(const std::vector<std::string> &printers, std::string &note) {
  note.clear();
  if (printers.empty()) return -1;
  const std::string &setting = Ini().inisPrinter;
  for (size_t i = 0; i < printers.size(); ++i)
    if (printers[i] == setting) return static_cast<int>(i);
  // Older configuration files kept the printer's place in the list.
  const std::string digits = StrKeepDigits(setting);
  // Only one to three digits count as a place, numbered from 0: among three printers "2" picks the
  // third, while "7" falls through to the first with a note. Exact names were tried before, so a
  // printer whose name is a number is still found by it.
  if (!setting.empty() && digits == setting && digits.size() < 4) {
    const int place = StrToIntTolerant(setting);
    if (place < static_cast<int>(printers.size())) return place;
  }
  if (!setting.empty())
    note = "The printer \"" + setting + "\" is not available: \"" + printers.front() +
           "\" is chosen instead.";
  return 0;
}

// ---- Page settings ----

std::string DoPrintMmToFormValue(std::string_view text) {
  return mmToLength(text, showsMillimetres());
}

std::string DoPrintConvertLength(std::string_view text, const std::string &settingMm,
                                 bool toMillimetres) {
  // An untouched text is shown again from its setting rather than converted, so switching back and
  // forth between the units adds no rounding. The text is still in the unit being left, which is
  // why it is compared under the opposite of toMillimetres.
  if (text == mmToLength(settingMm, !toMillimetres)) return mmToLength(settingMm, toMillimetres);
  return toMillimetres ? StrInchToMm(text) : StrMmToInch(text);
}

TPrintPageSettings DoPrintShowPageSettings(TRuleOrReport &definition) {
  const TIniGlobals &ini = Ini();
  TPrintPageSettings shown;
  shown.IsTagPrint = definition.IsReportTags();
  shown.ReportWizardEnabled = !DoPrintIsDialogView(definition.sName());
  shown.SheetColumns = StrToIntTolerant(definition.sReportSetupColumns());
  shown.SheetRows = StrToIntTolerant(definition.sReportSetupRows());
  // Columns and rows are replaced together: a setup of 2 columns and 0 rows shows as 3 by 4, not
  // as 2 by 4.
  if (shown.SheetColumns <= 0 || shown.SheetRows <= 0) {
    shown.SheetColumns = kDefaultSheetColumns;
    shown.SheetRows = kDefaultSheetRows;
  }
  shown.Millimetres = showsMillimetres();
  if (shown.IsTagPrint) {
    shown.Orientation = tagOrientationShown();
    shown.Paper = paperShown(ini.inisTagPageSize);
  } else {
    shown.Orientation = kPrintOrientations[reportOrientationShown()];
    shown.Paper = paperShown(ini.inisPrinterPageSize);
  }
  shown.CustomWidth = DoPrintMmToFormValue(ini.inisPrinterCustomWidth);
  shown.CustomHeight = DoPrintMmToFormValue(ini.inisPrinterCustomHeight);
  // Paper must be filled by now, since it decides both whether the custom size can be edited and
  // which set of margins is shown.
  shown.CustomEnabled = shown.Paper == kCustomPaper;
  showMargins(shown, shown.CustomEnabled, shown.Millimetres);
  return shown;
}

// The form arrives with the new unit in Millimetres while its texts are still in the old one.
// Nothing is stored here, and only the paper, the unit and the lengths of the answer are filled;
// its other fields keep their initial values.
TPrintPageSettings DoPrintRadioMillimetersClick(const TPrintFormData &form) {
  const TIniGlobals &ini = Ini();
  const TMarginSettings margins = marginSettings(form.Paper == kCustomPaper);
  const auto unit = [&](const std::string &text, const std::string &settingMm) {
    return DoPrintConvertLength(text, settingMm, form.Millimetres);
  };
  TPrintPageSettings shown;
  shown.Paper = form.Paper;
  shown.Millimetres = form.Millimetres;
  shown.Top = unit(form.Top, margins.Top);
  shown.Bottom = unit(form.Bottom, margins.Bottom);
  shown.Left = unit(form.Left, margins.Left);
  shown.Right = unit(form.Right, margins.Right);
  shown.CustomWidth = unit(form.CustomWidth, ini.inisPrinterCustomWidth);
  shown.CustomHeight = unit(form.CustomHeight, ini.inisPrinterCustomHeight);
  return shown;
}

// Stores the paper at once instead of waiting for the save. The margins in the answer come from
// the settings of the chosen paper, the custom set for "Custom" and the shared set for the named
// papers, so margins typed but not yet saved are not in it.
TPrintPageSettings DoPrintComboPaperSizeChange(const TPrintFormData &form, bool tagPrint) {
  std::string &paper = tagPrint ? Ini().inisTagPageSize : Ini().inisPrinterPageSize;
  storeChoice(paper, form.Paper, paperShown(paper));
  TPrintPageSettings shown;
  shown.IsTagPrint = tagPrint;
  shown.Paper = form.Paper;
  shown.Millimetres = form.Millimetres;
  shown.CustomEnabled = form.Paper == kCustomPaper;
  // The margins in the unit the radio buttons show now.
  showMargins(shown, shown.CustomEnabled, form.Millimetres);
  return shown;
}

void DoPrintSaveFormData(const TPrintFormData &form) {
  LogLine("DoPrintSaveFormData: Save selected printer, Orientation and Papersize");
  TIniGlobals &ini = Ini();
  // The texts are read in the form's unit and not in that of the unit setting, which can still
  // hold the old one until storeUnitAndPrinter runs further down.
  storeLength(ini.inisPrinterCustomWidth, form.CustomWidth, form.Millimetres);
  storeLength(ini.inisPrinterCustomHeight, form.CustomHeight, form.Millimetres);
  // The definition held at this moment decides which settings are written. On a print click that
  // is the one from before ReadReport loads the chosen report.
  if (definition().IsReportTags())
    DoPrintApplyTagPageSettings(form);
  else
    DoPrintApplyReportPageSettings(form);
}

// Orientation and paper go to the tag settings, which are separate from those of the reports. The
// form's margins are not stored for a tag print. An orientation index other than 1 counts as 0.
void DoPrintApplyTagPageSettings(const TPrintFormData &form) {
  TIniGlobals &ini = Ini();
  storeUnitAndPrinter(form);
  storeChoice(ini.inisTagPageOrientation, kPrintOrientations[form.OrientationIndex == 1 ? 1 : 0],
              tagOrientationShown());
  storeChoice(ini.inisTagPageSize, paperOf(form), paperShown(ini.inisTagPageSize));
}

void DoPrintApplyReportPageSettings(const TPrintFormData &form) {
  TIniGlobals &ini = Ini();
  storeUnitAndPrinter(form);
  // The paper has to be stored before the margins: the next step picks the margin set by this
  // setting, and in the other order the form's margins could land in the set of the previous
  // paper.
  storeChoice(ini.inisPrinterPageSize, paperOf(form), paperShown(ini.inisPrinterPageSize));
  const TMarginSettings margins = marginSettings(ini.inisPrinterPageSize == kCustomPaper);
  storeLength(margins.Top, form.Top, form.Millimetres);
  storeLength(margins.Bottom, form.Bottom, form.Millimetres);
  storeLength(margins.Left, form.Left, form.Millimetres);
  storeLength(margins.Right, form.Right, form.Millimetres);
  // "Printer Orientation" starts at -1, shown as landscape, until one is chosen.
  if (form.OrientationIndex != reportOrientationShown())
    ini.IniPrinterOrientation = form.OrientationIndex == 1 ? 1 : 0;
  // DoPrintFillReportList selects this name when the dialog opens without one. A dialog view does
  // not replace it.
  if (!form.ReportName.empty() && !DoPrintIsDialogView(form.ReportName))
    S().LastReportName = form.ReportName;
  definition().set_sReportSetupStartlabel(StrFromInt(form.FirstTagPosition));
}

// Sets the shared margins of the named papers to 10 mm; the custom margins and the tag settings
// stay as they are. An orientation already chosen is kept, so a caller that wants 0 in any case
// must store it itself, as the factory button does.
void DoPrintFactoryPageDefaults() {
  TIniGlobals &ini = Ini();
  if (ini.IniPrinterOrientation < 0) ini.IniPrinterOrientation = 0;
  ini.inisPrinterPageSize = "A4";
  ini.inisPrinterTopMargin = ini.inisPrinterBottomMargin = ini.inisPrinterLeftMargin =
      ini.inisPrinterRightMargin = "10";
}

// The caller's unit is kept: the button resets paper, orientation and margins, but not the choice
// between millimetres and inches.
void DoPrintButtonFactoryDefaultClick(bool millimetres) {
  TIniGlobals &ini = Ini();
  ini.inisTagPageOrientation = "Portrait";
  ini.inisTagPageSize = "A4";
  ini.IniPrinterOrientation = 0;
  ini.inisPrinterPageSize = "A4";
  ini.inisPrinterMmOrInches = millimetres ? "mm" : "";
  DoPrintFactoryPageDefaults();
}

// Stores without the comparison storeChoice makes, so a setting that was blank now holds the shown
// value as an explicit choice.
void DoPrintButtonSaveAsDefaultClick(const TPrintFormData &form) {
  Ini().inisTagPageOrientation = kPrintOrientations[form.OrientationIndex == 1 ? 1 : 0];
  Ini().inisTagPageSize = form.Paper;
}

// Counts down the columns, the same numbering PlaceOf undoes: column 2 and row 1 with 4 rows give
// 2 x 4 + 1 = 9. A negative column or row counts as 0, and fewer than 1 row as 1.
int DoPrintFirstTagPositionOf(int column, int row, int rows) {
  return std::max(0, column) * std::max(1, rows) + std::max(0, row);
}

// ---- The wines of a print ----

void DoPrintWineTagDefaults(TRuleOrReport &d) {
  // Report types without "Wine Tags" in their name return here, with the definition and the
  // settings untouched.
  if (d.sReportType().find("Wine Tags") == std::string::npos) return;
  // The label mark picks one of the two default field lists. The same choice is kept in
  // inisPrintTagsByDefault, "N" for labels and "Y" for tags, so the call changes a setting as well
  // as the definition.
  const bool label = d.sReportSetupIsLabel() == "Y";
  TRuleOrReport scratch;
  scratch.FromCsv(label ? Ini().inisTagDefaultFieldsAdhesive : Ini().inisTagDefaultFieldsPrintable);
  // An empty default list is not copied; the report then keeps its own fields.
  if (scratch.iReportFieldCount() > 0) d.set_sReportFieldListCsv(scratch.sReportFieldListCsv());
  if (label) {
    d.set_sReportSetupIsLabel("Y");
    Ini().inisPrintTagsByDefault = "N";
  } else {
    d.set_sReportSetupIsTag("Y");
    Ini().inisPrintTagsByDefault = "Y";
  }
}

std::string DoPrintMenuSortList(TRuleOrReport &d) {
  if (d.sReportType().find("Cellar Menu") == std::string::npos) return d.sReportSortCsv();
  const std::string &groupBy = Ini().inisReportMenuGroupBy;
  std::vector<const char *> names;
  if (groupBy == "Country")
    names = {"Wine Type", "Country", "First Varietal", "Variety",
             "Winery",    "Label",   "Vintage",        "Value"};
  else if (groupBy == "Country Plus Region")
    names = {"Wine Type", "Country+Region", "First Varietal", "Variety",
             "Winery",    "Label",          "Vintage",        "Value"};
  else
    names = {"Wine Type", "First Varietal", "Variety", "Winery", "Label", "Vintage", "Value"};
  // Item 0 is blank, and key k has its name at item 1 + 2k and its direction at 2 + 2k.
  // DoPrintMenuGrouping reads the names by these places, so the leading blank must stay.
  TStringList list;
  list.Add("");
  for (const char *name : names) {
    list.Add(name);
    list.Add("Down");
  }
  return CsvJoin(list);
}

// Sets the cellar's sort order for the report. Character k of direction belongs to keys[k], and
// places without a key stay -1. The order outlives this call, so the caller has to reset it after
// the print.
void DoPrintMenuGrouping(TRuleOrReport &d) {
  TSortKeyIDs keys;
  keys.fill(-1);
  std::string direction;
  if (d.sReportType().find("Cellar Menu") == std::string::npos) {
    const TStringList sort = CsvSplit(d.sReportSortCsv());
    // At most four keys are used here. A blank or "Up" direction gives a space and any other word
    // an R: the items blank, Winery, Down, Vintage, Up start the directions with R and a space.
    for (int k = 0; k < 4; ++k) {
      keys[static_cast<size_t>(k)] = IniFieldNameToID(StrListItem(1 + 2 * k, sort));
      const std::string way = StrListItem(2 + 2 * k, sort);
      direction += way.empty() || way == "Up" ? ' ' : 'R';
    }
  } else {
    const TStringList sort = CsvSplit(DoPrintMenuSortList(d));
    // The second bound ends the shorter name list: seven names make 15 items, so key 6 reads item
    // 13, while key 7 would read item 15, one past the last.
    for (int k = 0; k < kSortKeyCount && 1 + 2 * k < sort.Count(); ++k) {
      keys[static_cast<size_t>(k)] = IniFieldNameToID(sort[1 + 2 * k]);
      direction += ' ';
    }
  }
  TCellar work;
  IOCellarAccessSETSortOrder({}, work, direction, keys);
}

// Fills the engine's PrintList with the sorted entries that pass the report's filter, which has to
// happen before RunNamedReport. The definition is changed too: it receives the sort list used.
void DoPrintPrepareReport(TRuleOrReport &d) {
  MainHourglassOn();
  TListCellar all;
  all.StringlistToListCellar(CellarStore().Lines, true);
  TListCellar entries;
  // Any setting but "N", blank included, gives one entry a bottle. A report whose
  // sReportOptionOneLineperTag is "Y" gets them even with "N".
  const bool perBottle = Ini().inisTagPerBottle != "N" || d.sReportOptionOneLineperTag() == "Y";
  // Bottles are split before the selection, so with one entry a bottle the filter is applied to
  // bottles and not to whole wines.
  if (perBottle)
    all.ExpandBottleListTo(entries);
  else
    all.CopyTo(entries);
  TWineFilter filter = BlankFilter();
  TRuleParts parts;
  RuleParseRule(d.ToCsv(), filter, parts);
  TListCellar &printList = ReportEngine().PrintList;
  entries.SelectTo(printList, filter);
  // Kept in the definition so that the grouping and the printed line follow the same order as the
  // list.
  d.set_sReportSortCsv(DoPrintMenuSortList(d));
  printList.SortBy(d.sReportSortCsv());
  MainHourglassOff();
}

// ---- The views ----

void PrintSelectedTags(const std::string &definitionLine, bool preview, int firstTag) {
  TRuleOrReport d;
  d.FromCsv(definitionLine);
  d.set_sReportSetupStartlabel(StrFromInt(firstTag));
  d.set_sReportOptionOneRecordOnly("Y");
  const std::string line = d.ToCsv();
  LogLine("PrintSelectedTags:" + line);
  // The engine gets a copy, so the records taken when the dialog opened remain in the print state.
  S().PrintList.CopyTo(ReportEngine().PrintList);
  RunNamedReport(kPrintSelectedTags, BlankRecord(), line, false, preview, false);
}

// Proposes the tag after the last printed one when that has reached or passed the next tag of the
// same series. With 100 as next and 120 as last printed, the tag after 120 is proposed; with 90 as
// last printed, it stays 100. When nothing was printed, no tags are left or the series differ, the
// setting is proposed as it is.
std::string DoPrintProposedTagStart() {
  const TIniGlobals &ini = Ini();
  const std::string &next = ini.inisTagNext;
  const std::string last = trimmed(ini.inisPreviousPrintedTag);
  if (last.empty() || next == kNoTagsLeft || TagSeries(last) != TagSeries(next) ||
      TagCompareNumbers(last, next) < 0)
    return next;
  return TagNextTag(last);
}

bool DoPrintBarcodedTags(const std::string &definitionLine, bool preview, int firstTag, int cells) {
  std::string answer = StrFromInt(std::max(1, cells));
  if (!UtilInputQuery(kPrintBarcodedTags, "Number of Tags", answer)) return false;
  const int count = StrToIntTolerant(answer);
  // A count of 0 or less, or a text that is no number, ends the print like a cancel. No setting
  // has changed yet, and none does until the second question is answered.
  if (count <= 0) return false;
  TIniGlobals &ini = Ini();
  const std::string proposed = DoPrintProposedTagStart();
  answer = proposed;
  if (!UtilInputQuery(kPrintBarcodedTags, "Starting Tag Number", answer)) return false;
  // Example for the steps below: with 100 as the next tag and 121 proposed, accepting 121 leaves
  // the setting at 100, while typing 130 stores 130.
  std::string start;
  if (answer != kNoTagsLeft) start = MainNormaliseTagStart(answer);
  // The typed start is the next tag from then on. The tags after those
  // printed, taken as proposed, leave it: the bottles still to be numbered
  // take the printed tags in order.
  if (answer != proposed || proposed == ini.inisTagNext)
    ini.inisTagNext = answer == kNoTagsLeft ? answer : start;
  // The run of tags, one entry a bottle of a blank wine. Each entry is one
  // bottle: an entry carrying the stock of the whole run would pad its bottle
  // lists to thousands of entries, and a run of 4,000 tags to 16 million.
  TCellar record = BlankRecord();
  CellarSetField(record, xID2005Qty, 0, "1");
  CellarSetField(record, xIDTag, 0, start);
  TListRecord base;
  FromOldRecord(base, record);
  TListCellar &printList = ReportEngine().PrintList;
  printList.Clear();
  std::string tag = start;
  // Each entry is a fresh copy of the blank wine with its own tag: a count of 3 from 100 gives 100
  // and the two tags that follow it.
  for (int b = 0; b < count; ++b) {
    TListRecord entry;
    entry.CopyFrom(base);
    entry.SetBottleTag(0, tag);
    printList.Add(entry, 0, "*");
    tag = TagNextTag(tag);
  }
  TRuleOrReport d;
  d.FromCsv(definitionLine);
  d.set_sReportSetupStartlabel(StrFromInt(firstTag));
  d.set_sReportOptionOneRecordOnly("Y");
  // The answer of the report run is passed on; the print click keeps the dialog open when it is
  // false, just as after a cancelled question.
  return RunNamedReport(kPrintBarcodedTags, BlankRecord(), d.ToCsv(), false, preview, true);
}

// Asks for the first tag and the number of tags, then writes the resulting range into the
// definition line in place of the two tokens. The line is changed only after both answers, so a
// cancel leaves it as it was.
bool DoPrintSheetOfTags(std::string &line, int cells) {
  const TTapvelWindowHooks &page = TapvelWindowHooks();
  // The proposal falls back in steps: the page's tag box, the first bottle of the Cellar page's
  // record, then the tag after the last printed one. With none of these the question starts blank,
  // and a blank answer ends the print.
  std::string first = page.tagBoxText ? page.tagBoxText() : std::string();
  if (trimmed(first).empty()) first = CellarBottleTag(PageRecords().CellarPageRecord, 0);
  if (trimmed(first).empty() && !Ini().inisPreviousPrintedTag.empty())
    first = TagNumberPlus(Ini().inisPreviousPrintedTag, 1);
  if (!UtilInputQuery(kPrintSheetOfTags, "First Tag Number to Print", first) ||
      trimmed(first).empty())
    return false;
  // The proposal is the number of cells passed in, at least 1. An answer that reads as 0 ends the
  // print.
  std::string maximum = StrFromInt(std::max(1, cells));
  if (!UtilInputQuery(kPrintSheetOfTags, "Maximum Number of Tags", maximum) ||
      StrToIntTolerant(maximum) == 0)
    return false;
  const std::string last = TagNumberPlus(first, StrToIntTolerant(maximum));
  StrReplaceInPlace(line, kSheetFirstToken, first);
  StrReplaceInPlace(line, kSheetLastToken, last);
  return true;
}

// Answers one CSV text whose items are lines in CSV form themselves: the varieties, a blank, the
// types, a blank and the total. The print click splits it into these lines again, so joining and
// splitting must stay a pair.
std::string DoPrintCellarSummary() {
  // The page-view print holds the command block; the summary reads the
  // cellar all the same rather than printing an empty page.
  MainBlockScope command(Hub().MainBusyCommand);
  std::vector<TSummaryLine> varieties;
  // Listing the varieties beforehand fixes the order of their lines. A variety found in the cellar
  // but not in this list gets its line after them.
  for (const std::string &variety : MainVarietyChoices(RefVarietyFileName()))
    if (!trimmed(variety).empty()) varieties.push_back({variety});
  std::vector<TSummaryLine> types;
  for (const char *type : {"Red", "White", "Sparkling", "Blush", "Other", "Unassigned"})
    types.push_back({type});
  const int count = IOCellarRecordCount();
  MainProgressStart(kSummaryProgressJob, 0, count, "Computing Values", "Computing");
  int bottles = 0;
  double price = 0.0;
  double value = 0.0;
  for (int n = 1; n <= count; ++n) {
    MainProgressStep(kSummaryProgressJob, n);
    UtilProcessMessages();
    TCellar record;
    // Records are numbered from 1. One that cannot be read or has no bottle in stock enters
    // neither the lines nor the totals.
    if (!IOCellarReadRecord({}, record, n) || record.Data.nwStock < 1) continue;
    const int stock = record.Data.nwStock;
    double estimate = RefEstimateRecordValue(record);
    // A wine the guide does not know keeps the value it has.
    if (estimate <= 0.0) estimate = record.Wine.rValue;
    // Three bottles at a price of 10.00, without an estimate and with a kept value of 12.00, add
    // 3, 30.00 and 36.00 to their variety, their type and the totals.
    const double bottlePrice = record.Data.rPrice;
    // A variety named like a wine type ("Red") stays a variety line.
    addTo(varieties, StrProperCase(CellarGetField(record, xIDVariety, 0)), stock,
          stock * bottlePrice, stock * estimate);
    std::string type = WineTypeWord("", record.Wine.bWineType);
    if (type == "?") type = "Unassigned";
    auto known = std::find_if(types.begin(), types.end(),
                              [&](const TSummaryLine &line) { return line.Name == type; });
    // A type word without a line of its own is counted as Unassigned too. No type line is added
    // during the loop, and the type lines still add up to the total.
    if (known == types.end()) type = "Unassigned";
    addTo(types, type, stock, stock * bottlePrice, stock * estimate);
    bottles += stock;
    price += stock * bottlePrice;
    value += stock * estimate;
  }
  MainProgressEnd(kSummaryProgressJob);
  TStringList lines;
  appendLines(lines, varieties);
  lines.Add("");
  appendLines(lines, types);
  lines.Add("");
  lines.Add("Total," + StrFromInt(bottles) + "," + twoDecimals(price) + "," + twoDecimals(value));
  return CsvJoin(lines);
}

// ---- Print and Preview ----

TPrintClickResult DoPrintButtonClick(const TPrintFormData &form, bool preview) {
  LogLine(" > DoPrintButtonClick");
  TRuleOrReport scratch;
  scratch.FromGlobalTagDefaults();
  // The form is saved before the checks, so its page settings are kept even when the click ends
  // for want of a printer or a report.
  DoPrintSaveFormData(form);
  if (trimmed(form.Printer).empty()) {
    ConfirmMessage("Please Select a Printer");
    return TPrintClickResult::FocusPrinter;
  }
  if (trimmed(form.ReportName).empty()) {
    ConfirmMessage("Please Select a Report to print");
    return TPrintClickResult::FocusReport;
  }
  // The print goes to the printer the box shows: the setting names it.
  Ini().inisPrinter = form.Printer;
  TRuleOrReport &d = definition();
  const std::string &name = form.ReportName;
  // Cleared before the run because the check at the end reads it: a miss left over from an earlier
  // print would keep the dialog open after a good one.
  ReportEngine().PrintMissed = false;
  d.ReadReport(name);
  LogLine("DoPrintButtonClick 0 " + d.ToCsv());
  // ReadReport has just loaded the definition anew, so the start position is set again from the
  // form; the one a save wrote before cannot be relied on.
  d.set_sReportSetupStartlabel(StrFromInt(form.FirstTagPosition));
  LogLine("DoPrintButtonClick 1 " + d.ToCsv());
  LogLine("DoPrintButtonClick 2 " + d.sReportSetupIsLabel());
  DoPrintWineTagDefaults(d);
  // A preview leaves the dialog open and a print closes it, unless a branch below decides
  // otherwise: selected tags close it in both cases, and a barcoded print that answers false keeps
  // it open.
  TPrintClickResult result = preview ? TPrintClickResult::StayOpen : TPrintClickResult::Close;
  // Copied after the save, so this is the unit the form was left in.
  const std::string units = Ini().inisPrinterMmOrInches;
  if (name == kPrintCellarChanges) {
    // Nothing to print.
  } else if (name == kPrintCellarSummary) {
    const TStringList lines = CsvSplit(DoPrintCellarSummary());
    RunNamedReport(name, BlankRecord(), BuildListReportFields("Cellar Summary"), true, preview,
                   false, &lines);
  } else if (name == kPrintCellarPageView || name == kPrintAddWinePageView) {
    PrintCurrentView(name == kPrintCellarPageView ? kCellarPage : kAddWinePage, preview);
  } else if (name == kPrintSelectedTags) {
    d.ReportSetTagLayout(units);
    LogLine("DoPrintButtonClick 3 " + d.ToCsv());
    PrintSelectedTags(d.ToCsv(), preview, form.FirstTagPosition);
    result = TPrintClickResult::Close;
  } else if (name == kPrintBarcodedTags) {
    d.ReportSetTagLayout(units);
    LogLine("DoPrintButtonClick 4 " + d.ToCsv());
    if (!DoPrintBarcodedTags(d.ToCsv(), preview, form.FirstTagPosition, form.SheetCells))
      result = TPrintClickResult::StayOpen;
  } else {
    LogLine(" > DoPrint " + name);
    if (name == kPrintSheetOfTags) {
      // DoPrintSheetOfTags works by replacing tokens in the definition's text. The filter is
      // therefore taken from the factory report, not from the stored one, and the definition goes
      // out as a line and is read back once the tags are filled in.
      TRuleOrReport factory;
      factory.DefaultReport(kPrintSheetOfTags, false);
      d.set_sFilterCsv(factory.sFilterCsv());
      d.ReportSetTagLayout(units);
      DoPrintWineTagDefaults(d);
      std::string line = d.ToCsv();
      if (!DoPrintSheetOfTags(line, form.SheetCells)) {
        LogLine(" < DoPrintButtonClick");
        return TPrintClickResult::StayOpen;
      }
      d.FromCsv(line);
      DoPrintWineTagDefaults(d);
      // The save at the start went by the definition held before ReadReport, which may have been
      // no tag print. The tag settings are stored here whichever it was.
      DoPrintApplyTagPageSettings(form);
    }
    LogLine("DoPrintButtonClick 5 " + d.ToCsv());
    // Filter and sort order are settled here, before the tag setup is replaced below.
    DoPrintPrepareReport(d);
    const bool tags = d.IsReportTags();
    if (tags) {
      const bool label = d.sReportSetupIsLabel() == "Y";
      scratch.FromCsv(label ? Ini().inisTagDefaultFieldsAdhesive
                            : Ini().inisTagDefaultFieldsPrintable);
      if (label) {
        Ini().inisPrintTagsByDefault = "N";
      } else {
        d.set_sReportSetupIsTag("Y");
        Ini().inisPrintTagsByDefault = "Y";
      }
      // The whole setup is replaced by that of the default, so the label or tag mark, the layout
      // and the start position have to be set again after it. The label mark had to be read before
      // this line.
      d.set_sReportSetup(scratch.sReportSetup());
      if (label)
        d.set_sReportSetupIsLabel("Y");
      else
        d.set_sReportSetupIsTag("Y");
      // From here the unit setting follows the tag setup and no longer the form: "M" gives
      // millimetres, anything else inches. The layout is then made in that unit.
      Ini().inisPrinterMmOrInches = d.sReportSetupUnits() == "M" ? "mm" : "";
      d.ReportSetTagLayout(Ini().inisPrinterMmOrInches);
      d.set_sReportSetupStartlabel(StrFromInt(form.FirstTagPosition));
    }
    // The reports dialog opened next shows the report printed.
    RuleCurrentCsv() = d.ToCsv();
    // The sort order set here lasts until IOCellarAccessResetSortOrder below. A return added
    // between the two would leave the cellar in the report's order.
    DoPrintMenuGrouping(d);
    UndoCantUndo();
    LogCloseLogfile();
    LogLine(" BeforeReportPrintReport");
    RunNamedReport(name, BlankRecord(), d.ToCsv(), false, preview, false);
    LogLine("  AfterReportPrintReport");
    IOCellarAccessResetSortOrder();
    LogLine("  After IOCellarAccessResetSortOrder");
    LogCloseLogfile();
    LogLine("  After CloseLogFile");
  }
  // A print that reached neither its printer nor its file leaves the dialog
  // open, for another file name or printer.
  if (!preview && ReportEngine().PrintMissed) result = TPrintClickResult::StayOpen;
  LogLine(" < DoPrintButtonClick");
  return result;
}
