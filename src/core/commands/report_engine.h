#pragma once
// The report engine: one definition line (a report template, a built-in view,
// a tag or label sheet) laid out on the report form and fed row by row from
// the open cellar, its transaction log, a prepared list of wines or lines of
// text, with columns, colours, group headings, notes and totals; then
// measured for the target device into a document that the window previews or
// prints (a printer or a PDF file).
//
// One report runs at a time: the engine's state is one set for the program.
// User-interface thread only.

#include <array>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "core/commands/report_model.h"
#include "core/model/packed_record.h"
#include "core/storage/list_cellar.h"
#include "platform/string_list.h"

// Report kinds (the definition's type, and -8 for contents one line per tag).
inline constexpr int kReportKindCellarPage = 0;
inline constexpr int kReportKindAddWinePage = 1;
inline constexpr int kReportKindContents = -1;
inline constexpr int kReportKindTransactions = -2;
inline constexpr int kReportKindMenu = -3;
inline constexpr int kReportKindWineTags = -4;
inline constexpr int kReportKindLabels = -5;
inline constexpr int kReportKindRackContents = -6;
inline constexpr int kReportKindList = -7;
inline constexpr int kReportKindPerTag = -8;

// Rows per report: the cellar's wine limit, and the limit of the kinds that
// list bottles or lines.
inline constexpr int kReportRowLimit = 4000;
inline constexpr int kReportLongRowLimit = 20000;
inline constexpr int kReportColumnCount = 21;

// Run modes: where the rows come from.
inline constexpr int kReportRunCellar = 0;
inline constexpr int kReportRunGuide = 1;
inline constexpr int kReportRunLogfile = 4;

// The printer entry that prints into a PDF file.
inline constexpr const char *kReportPdfPrinter = "PDF file";

// One column of the report (or one field of a tag): units and points.
struct TReportColumn {
  int xID = -1;
  double Width = 0.0;
  double Height = 0.0;
  double Left = 0.0;
  double Top = 0.0;
  double FontSize = 10.0;
  char Align = '?';
  std::string Name;
  std::string FontName = "Times New Roman";
  std::string Style;
};

// Where a report goes: the printer (or "PDF file" and its file), the paper
// (a name of the print dialog's paper list; "Custom" with its size) and the
// orientation.
struct TReportTarget {
  std::string Printer;
  std::string PdfFile;
  std::string Paper = "A4";
  bool Landscape = false;
  double CustomWidth = 1500.0;  // units
  double CustomHeight = 2500.0;
};
// The target the print settings name, for reports or for tag sheets.
TReportTarget ReportTargetFromSettings(bool tags);

enum class TReportOutcome { Printed, Previewed, Cancelled, Failed };

// What the engine reaches of the window (filled by MainInstallWindowHooks).
struct TReportHooks {
  // The page size and resolution of the target; false, with the reason in
  // error, when it cannot print there.
  std::function<bool(const TReportTarget &target, TReportDevice &device, std::string &error)>
      OpenDevice;
  // Prints the document on the target, or shows it in the preview window.
  // printed runs each time the document reached the printer or the file
  // (from the preview window too); error says why a print failed.
  std::function<TReportOutcome(const TReportDocument &document, const TReportTarget &target,
                               bool preview, const std::function<void()> &printed,
                               std::string &error)>
      Output;
};
TReportHooks &ReportHooks();

// The engine's state for the run.
struct TReportEngine {
  TReportEngine();
  ~TReportEngine();
  TReportEngine(const TReportEngine &) = delete;
  TReportEngine &operator=(const TReportEngine &) = delete;

  std::string Definition;
  // The working filter and the criteria rows it points to.
  TWineFilter Filter = BlankFilter();
  TStringList Criteria;
  std::string CellarFile;  // blank: the open cellar
  TCellar Record = BlankRecord();
  int Bottle = 0;
  bool PerBottleRow = false;
  int Kind = kReportKindContents;
  std::array<TReportColumn, kReportColumnCount> Columns;
  int RunMode = kReportRunCellar;
  std::string Title;

  // Options of the definition.
  bool ColouredCells = true;
  bool WineNotes = false;
  bool WineryDetails = false;
  bool ShadeAlternate = false;
  bool OneLine = true;
  bool OneLinePerTag = false;
  bool OneRecordOnly = false;
  bool AlternateToggle = false;

  // Run counters.
  int CurrentIndex = -1;
  int PreviousIndex = 0;
  int PrintedRows = 0;
  bool Done = false;
  int PassCount = 0;
  // Sheets: rows per sheet column, the row within it, the row pitch (units)
  // and the gap heights given so far, label positions to leave empty and
  // passed, the pack's place last seen.
  int RowsPerSheet = 1;
  int SheetRow = 0;
  double RowPitch = 0.0;
  double CarriedHeight = 0.0;
  int EmptyPositions = 0;
  int PassedPositions = 0;
  int LastPage = 0;
  int LastColumn = 0;

  // Totals.
  int StockTotal = 0;
  double ValueTotal = 0.0;
  double PriceTotal = 0.0;
  double CostTotal = 0.0;

  double FontSize = 10.0;
  double PrintableWidth = 0.0;  // units
  double LeftIndent = 0.0;

  // Prepared rows and lines.
  TStringList RackRows;
  TStringList TagRows;
  TStringList ListLines;
  int RowPosition = 0;
  // The wines of a tag print, prepared by the print dialog; first entry 1.
  TListCellar PrintList;
  int PrintListPosition = 0;

  std::string NoteAbove;
  std::string NoteBelow;
  std::string LastWinery;
  int LastNotesRecord = -1;
  int GroupFieldID = -1;
  std::string GroupValue;
  // A menu's group values found under more than one wine type: their
  // headings name the type.
  std::set<std::string> MixedTypeGroups;

  // The run prints new tags: "Previous Printed Tag" follows them into
  // their series. Any run moves it on to its highest tag once printed.
  bool UpdateLastTag = false;
  std::string PrintedTag;
  // A print asked of QPreview that reached neither its printer nor its file
  // (its file dialog cancelled, a file that could not be written), so that
  // its caller keeps what the user tries again from. Its caller clears it.
  bool PrintMissed = false;

  TReportDevice Device;
  std::unique_ptr<TReportForm> Form;
  TReportPack *Pack = nullptr;
};
TReportEngine &ReportEngine();
// Back to the state of a fresh start (the form is made again on first use).
void ResetReportEngine();

// Runs a report from a definition: the wine is the run's current wine (the
// one-record tag print), lines the rows of a list report. With
// chooseFirstTag a sheet asks for its first tag. A printed sheet moves
// "Previous Printed Tag" on to its highest tag, never back; with
// updateLastTag (a sheet of new tags) also to a series of its own. False when
// nothing was printed or previewed (cancelled, or it could not print).
bool RunNamedReport(const std::string &name, const TCellar &wine, const std::string &definition,
                    bool chooseFirstTag, bool preview, bool updateLastTag,
                    const TStringList *lines = nullptr);
// Prints the wine grid of page 1 (Cellar) or 2 (Add Wine) as it is shown.
void PrintCurrentView(int page, bool preview);
// The fields whose columns stand right-aligned unless the definition says.
bool ReportRightAlignedByDefault(std::string_view name);
// Prepares a run of the definition (blank: the current one) with the filter.
void Reportsetup(const std::string &definition, const TWineFilter &filter);
// Previews or prints the prepared run; true when it was shown or printed.
bool QPreview(bool preview);

// The report form's events, as the band printer raises them: the run's reset,
// the next row (false: no more), the page header, the summary and the footer.
void QReportBeforePrint();
bool QReportNeedData();
void PageheaderBeforePrint();
void QRSummaryBeforePrint();
void QRBandFooterBeforePrint();

// The prepared run as a document measured for the device (QPreview's step;
// benchmarks and tests call it directly).
TReportDocument ReportBuildDocument(const TReportDevice &device);
// The gap below sheet row n (from 1) for a row pitch: whole units, one more
// where the rows would otherwise fall behind; carried adds up the gaps.
double ReportSheetGap(int n, double pitch, double &carried);
