#include "core/commands/report_engine.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

#include "core/commands/cellar_guide_values.h"
#include "core/commands/cellar_names.h"
#include "core/commands/file_dialog.h"
#include "core/commands/print_geometry.h"
#include "core/commands/report_rows.h"
#include "core/commands/search_engine.h"
#include "core/commands/wine_list_display.h"
#include "core/guide/guide_lookup.h"
#include "core/guide/guide_notes.h"
#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/model/grid_object.h"
#include "core/model/packed_conversion.h"
#include "core/model/packed_filter.h"
#include "core/model/tag_list.h"
#include "core/storage/cellar_store.h"
#include "core/storage/record_sort.h"
#include "core/storage/rule_csv.h"
#include "core/storage/tag_numbers.h"
#include "core/storage/transaction_log.h"
#include "core/storage/wine_image.h"
#include "core/text/barcode_encode.h"
#include "core/text/csv_codec.h"
#include "core/text/date_routines.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/number_routines.h"
#include "core/text/run_log.h"
#include "core/text/text_routines.h"
#include "core/text/vintage_code.h"
#include "core/text/wine_type.h"
#include "platform/ansi_text.h"
#include "platform/app_clock.h"

namespace {

// Flat items of the definition line.
constexpr int kItemName = 0;
constexpr int kItemFilter = 2;
constexpr int kItemType = 10;
constexpr int kItemFontSize = 12;
constexpr int kItemOptions = 13;
constexpr int kItemFields = 14;
constexpr int kItemSort = 15;

// Gaps of the column layout, in design pixels.
constexpr double kColumnGap = 3.0;
constexpr double kRightToLeftGap = 9.0;
constexpr double kBarcodeHeight = 18.0;
constexpr double kLogoWidth = 98.0;
constexpr double kLogoHeight = 45.0;
constexpr double kHeaderRightGap = 10.0;
constexpr double kNoteWidthShare = 0.9;

// Tag barcodes print in Code 128, the symbology of the report's barcode. A
// symbol wider than its tag is printed with a narrower module, keeping quiet
// zones of 10 modules on the tag; one that would need a module below the
// narrowest a printer holds (0.19 mm) is left off, and the print asks first.
constexpr TBarCodeType kTagBarcodeType = TBarCodeType::Code128;
constexpr double kBarcodeQuietModules = 10.0;
constexpr double kLeastBarcodeModule = 1.9;  // units
// A tag's text is printed in a smaller font down to this size to stay on its tag.
constexpr double kLeastTagFontSize = 1.0;
// The tags a question names at most.
constexpr size_t kUnfitTagsNamed = 20;

constexpr const char *kNeverMatch = "Never Match This";
constexpr const char *kBarcodeFont = "Barcode:";
constexpr const char *kTextField = "Text:";

// Cell colours.
constexpr uint32_t kMaroon = 0x800000;
constexpr uint32_t kPink = 0xFFCCCC;
constexpr uint32_t kTeal = 0x008080;
constexpr uint32_t kPurple = 0x800080;
constexpr uint32_t kShade = 0xE3E3E3;  // the system's three-dimensional light
constexpr uint32_t kCornflower = 0x6495ED;
constexpr uint32_t kMaturityGreen = 0x17BB4C;
constexpr uint32_t kMaturityRed = 0xFF0000;

// The page print options of the options dialog: word wrap and alternate
// shading (flags 27 and 28 counted from 1).
constexpr size_t kPrintOptionWordWrap = 26;
constexpr size_t kPrintOptionShadeAlternate = 27;

TReportEngine &E() { return ReportEngine(); }
TReportForm &F() { return *ReportEngine().Form; }

std::string item(int index) { return RuleCsvGetItem(index, E().Definition); }
bool contains(const std::string &text, std::string_view word) {
  return text.find(word) != std::string::npos;
}
bool isTagKind(int kind) { return kind == kReportKindWineTags || kind == kReportKindLabels; }
bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}
double px(double pixels) { return ReportPx(pixels); }
int dpi() { return E().Device.Dpi; }
double textHeight(double size) { return ReportTextHeight(size, dpi()); }
double mmSetting(const std::string &text) {
  return StrToFloatTolerant(StrToDotDecimal(text)) * kReportUnitsPerMm;
}

// The logo's height in the page header; without a picture its box keeps the
// header's rows apart.
double logoHeight() {
  const double height = F().ReportHeaderImage.Height;
  return height > 0.0 ? height : px(kLogoHeight);
}

bool sameName(std::string_view a, std::string_view b) { return AnsiSameText(a, b); }

// ---- Deriving the kind ----

void deriveKind() {
  TReportEngine &e = E();
  const std::string type = item(kItemType);
  const std::string options = item(kItemOptions);
  int kind = kReportKindContents;
  if (contains(type, "Cellar Transactions")) kind = kReportKindTransactions;
  if (contains(type, "Cellar Menu")) kind = kReportKindMenu;
  if (contains(type, "Wine Tags")) kind = kReportKindWineTags;
  if (contains(type, "Cellar Record Labels")) kind = kReportKindLabels;
  if (contains(type, "Rack Contents")) kind = kReportKindRackContents;
  if (contains(type, "List Report")) kind = kReportKindList;
  if (contains(type, "Cellar Contents") && options.size() >= 6 && options[5] == 'Y')
    kind = kReportKindPerTag;
  if (type == "0") kind = kReportKindCellarPage;
  if (type == "1") kind = kReportKindAddWinePage;
  e.Kind = kind;
  e.PassCount = 0;
}

// ---- Page layout ----

void setBandsEnabled(bool on) {
  TReportForm &f = F();
  for (TReportControl *band : {&f.Pageheader, &f.QRMemoAboveBand, &f.QRRow, &f.QRSummary,
                               &f.QRBandFooter, &f.QRMemoBelowBand})
    QRControlEnabled(band, on ? kReportOn : kReportOff);
}

void resetColumns() {
  for (TReportColumn &c : E().Columns) {
    c = TReportColumn();
    c.FontSize = E().FontSize;
  }
}

void placeSideBySide(int count);

// Column i of the field list: name, width and alignment; the places follow.
void readColumns() {
  TReportEngine &e = E();
  const TStringList fields = CsvSplit(item(kItemFields));
  const int count = std::min(fields.Count(), kReportColumnCount);
  for (int i = 0; i < count; ++i) {
    const TStringList f = CsvSplit(fields[i]);
    TReportColumn &c = e.Columns[static_cast<size_t>(i)];
    c.Name = StrListItem(0, f);
    c.xID = IniFieldNameToID(c.Name);
    c.Width = px(StrToFloatTolerant(StrListItem(1, f)));
    if (e.Kind == kReportKindWineTags) {
      const double size = StrToFloatTolerant(StrListItem(7, f));
      if (size > 0.0) c.FontSize = size;
      c.Height = textHeight(c.FontSize);
    }
    const std::string align = AnsiUpperCase(StrListItem(3, f).substr(0, 1));
    if (!align.empty()) {
      c.Align = align[0];
    } else if (e.Kind == kReportKindList) {
      c.Align = 'L';
    } else {
      c.Align = ReportRightAlignedByDefault(c.Name) ? 'R' : 'L';
      if (c.xID == xIDMerit) c.xID = xIDMerit_70;
    }
    const std::string fontName = StrListItem(6, f);
    if (!fontName.empty()) c.FontName = fontName;
    c.Style = StrListItem(8, f);
  }
  placeSideBySide(count);
}

// The room between column i - 1 and column i: the gap, more after a
// right-aligned column before one that is not, less after a left-aligned one
// before one that is not.
double spaceBefore(int i) {
  TReportEngine &e = E();
  double space = px(kColumnGap);
  if (e.Kind == kReportKindList) return space;
  const char previous = e.Columns[static_cast<size_t>(i - 1)].Align;
  const char align = e.Columns[static_cast<size_t>(i)].Align;
  if (previous == 'R' && align != 'R') space += px(kRightToLeftGap);
  if (previous == 'L' && align != 'L') space -= px(kColumnGap);
  return space;
}

// The first count columns side by side from the left indent, with the
// spaces that keep right- and left-aligned neighbours apart; what passes the
// printable width is cut.
void placeSideBySide(int count) {
  TReportEngine &e = E();
  const double edge = e.PrintableWidth;
  double running = 0.0;
  for (int i = 0; i < count; ++i) {
    TReportColumn &c = e.Columns[static_cast<size_t>(i)];
    if (i > 0) running += spaceBefore(i) - px(kColumnGap);
    c.Left = running;
    if (c.Left >= edge) {
      c.Width = 0.0;
    } else if (c.Left + c.Width + px(kColumnGap) >= edge) {
      c.Width = edge - c.Left;
      running = edge;
    } else {
      running = c.Left + c.Width + px(kColumnGap);
    }
  }
}

TReportFont columnFont(const TReportColumn &c) {
  TReportFont font;
  font.Name = c.FontName;
  font.Size = c.FontSize > 0.0 ? c.FontSize : E().FontSize;
  ReportFontSetStyle(font, c.Style);
  return font;
}

void setLabelFont(TReportControl &label, const TReportColumn &c) { label.Font = columnFont(c); }

void setupLabels() {
  TReportEngine &e = E();
  TReportForm &f = F();
  for (int i = 0; i < kReportColumnCount; ++i) {
    const TReportColumn &c = e.Columns[static_cast<size_t>(i)];
    TReportControl &detail = *ReportDetailLabel(f, i);
    TReportControl &heading = f.QRHead[static_cast<size_t>(i)];
    setLabelFont(detail, c);
    detail.Left = c.Left;
    detail.Top = 0.0;
    detail.Height = textHeight(detail.Font.Size);
    heading.Height = detail.Height;
    heading.Font = detail.Font;
    for (TReportControl *label : {&detail, &heading}) {
      QRControlEnabled(label, kReportOff);
      label->Transparent = false;
    }
    detail.WordWrap = false;
    detail.AutoStretch = false;
  }
}

// Tag and label sheets: the sheet's set-up in place of the per-kind table.
void setupSheet() {
  TReportEngine &e = E();
  TReportForm &f = F();
  // Zero rows or columns count as one; every length is in units from here on,
  // whatever the template's unit.
  const TSheetGeometry sheet = PrintSheetGeometry(e.Definition);
  if (Ini().inisTagPerBottle == "Y") e.Filter.Data.bFlags |= kFilterPerBottle;
  for (TReportControl *band :
       {&f.Pageheader, &f.QRMemoAboveBand, &f.QRMemoBelowBand, &f.QRSummary, &f.QRBandFooter})
    QRControlEnabled(band, kReportOff);
  // A sheet has no footer, bordered or not: the border is drawn on each label's
  // own band, and a footer would take the last row's room and print its text
  // on the labels.
  e.RowsPerSheet = sheet.Rows;
  const double labelHeight = PrintLabelUnits(sheet.Height);
  const double labelWidth = PrintLabelUnits(sheet.Width);
  TReportPageLayout &page = f.Page;
  page.LeftMargin = PrintLabelUnits(sheet.OffsetLeft);
  page.TopMargin = PrintLabelUnits(sheet.OffsetTop);
  page.RightMargin = 0.0;
  page.BottomMargin = 0.0;
  // The gap width stands between the labels of a row (the left offset taken
  // off it would overlap the columns of a sheet offset further than its gap).
  page.ColumnSpace = PrintLabelUnits(sheet.GapWidth);
  page.Columns = sheet.Columns;
  page.ColumnWidth = labelWidth;
  f.QRMemoAboveBand.Height = 0.0;
  e.RowPitch = PrintLabelUnits(sheet.GapHeight);
  e.CarriedHeight = 0.0;
  f.QRRow.Left = 0.0;
  f.QRRow.Width = labelWidth;
  f.QRRow.Height = std::floor(labelHeight);
  f.QRMemoBelowBand.Left = 0.0;
  f.QRMemoBelowBand.Width = labelWidth;
  f.QRMemoBelowBand.Height = std::floor(e.RowPitch);
  QRControlEnabled(&f.QRMemoBelowBand, kReportOn);
  f.QRMemoBelow.Caption.clear();
  e.EmptyPositions = sheet.StartLabel;
  f.QRLabelBorder.Left = 0.0;
  f.QRLabelBorder.Top = 0.0;
  f.QRLabelBorder.Height = f.QRRow.Height - px(2);
  f.QRLabelBorder.Width = labelWidth;
  e.ColouredCells = e.WineNotes = e.WineryDetails = e.ShadeAlternate = false;
  e.OneLine = true;
  for (TReportControl &label : f.QRLabel) {
    label.Transparent = true;
    label.AutoSize = true;
    label.AutoStretch = false;
    label.WordWrap = false;
  }
}

void pageLayout() {
  TReportEngine &e = E();
  TReportForm &f = F();
  const TIniGlobals &ini = Ini();
  const double pageWidth = e.Device.PageWidth;
  TReportPageLayout &page = f.Page;
  page = TReportPageLayout();
  page.Columns = 1;
  page.ColumnSpace = 0.0;
  // The margin and indent settings are millimetres whatever unit the
  // definition uses: they are stored so by the print dialog.
  if (AnsiUpperCase(ini.inisPrinterPageSize) == "CUSTOM") {
    page.BottomMargin = mmSetting(ini.inisPrinterCustomBottomMargin);
    page.LeftMargin = mmSetting(ini.inisPrinterCustomLeftMargin);
    page.RightMargin = mmSetting(ini.inisPrinterCustomRightMargin);
    page.TopMargin = mmSetting(ini.inisPrinterCustomTopMargin);
  } else {
    page.BottomMargin = mmSetting(ini.inisPrinterBottomMargin);
    page.LeftMargin = mmSetting(ini.inisPrinterLeftMargin);
    page.RightMargin = mmSetting(ini.inisPrinterRightMargin);
    page.TopMargin = mmSetting(ini.inisPrinterTopMargin);
  }
  if (isTagKind(e.Kind))
    page.BottomMargin = page.LeftMargin = page.RightMargin = page.TopMargin = 1;
  LogLine("Margins=" + StrFromFloatDecimals(1, page.LeftMargin) + ", " +
          StrFromFloatDecimals(1, page.RightMargin) + ", " + StrFromFloatDecimals(1, pageWidth) +
          ", " + StrFromFloatDecimals(1, pageWidth));
  e.LeftIndent = mmSetting(ini.inisPrinterLeftIndent);
  e.PrintableWidth =
      std::max(0.0, pageWidth - e.LeftIndent - mmSetting(ini.inisPrinterRightIndent) -
                        page.LeftMargin - page.RightMargin);
  for (TReportControl *band : {&f.Pageheader, &f.QRRow, &f.QRBandFooter, &f.QRMemoAboveBand,
                               &f.QRMemoBelowBand, &f.QRSummary}) {
    band->Left = e.LeftIndent;
    band->Width = e.PrintableWidth;
  }
  f.QRLabelHeader.Width = e.PrintableWidth;
  f.QRShape1.Width = e.PrintableWidth;
  setBandsEnabled(true);
  QRControlEnabled(&f.QRBarcode2, kReportOff);
  QRControlEnabled(&f.QRMenuLabel, kReportOff);
  f.QRRow.Color = kReportWhite;
  f.QRLabelBorder.Enabled = f.QRLabelBorder.Visible = false;

  // The logo, fitted into its box with its aspect kept.
  TReportPicture logo;
  if (ReportMeasureHooks().FitPicture)
    logo = ReportMeasureHooks().FitPicture(ini.inisReportLogo, ini.IMG_DIR + kImageReportLogo,
                                           px(kLogoWidth), px(kLogoHeight));
  f.ReportHeaderImage.Caption = logo.File;
  f.ReportHeaderImage.Width = logo.Width;
  f.ReportHeaderImage.Height = logo.Height;
  f.ReportHeaderImage.Left = 0.0;
  f.ReportHeaderImage.Top = 0.0;
  f.QRLabelReportname.Top = px(kLogoHeight + 4);

  double size = StrToFloatTolerant(item(kItemFontSize));
  if (size <= 0.0) size = StrToIntTolerant(ini.inisReportSummaryFontsize);
  if (size <= 0.0) size = 10.0;
  e.FontSize = size;
  resetColumns();

  const std::string &groupBy = ini.inisReportMenuGroupBy;
  e.GroupFieldID = IniFieldNameToID(groupBy == "Country"               ? "Country"
                                    : groupBy == "Country Plus Region" ? "Country+Region"
                                                                       : "First Varietal");
  e.GroupValue = kNeverMatch;

  e.Criteria = CsvSplit(item(kItemFilter));
  if (!e.Criteria.Empty()) e.Filter.Criteria = &e.Criteria;

  std::string options = item(kItemOptions);
  options.resize(std::max<size_t>(options.size(), 7), ' ');
  e.ColouredCells = options[0] != 'N';
  e.WineNotes = options[1] == 'Y';
  e.WineryDetails = options[2] == 'Y';
  e.ShadeAlternate = options[3] == 'Y';
  e.OneLine = options[4] != 'Y';
  e.OneLinePerTag = options[5] == 'Y';
  if (e.OneLinePerTag) e.Filter.Data.bFlags |= kFilterPerBottle;
  e.OneRecordOnly = options[6] == 'Y' || contains(item(kItemName), "( Selected Tags )");
  e.AlternateToggle = false;

  readColumns();
  setupLabels();

  e.RunMode = kReportRunCellar;
  e.Title = ini.inisReportHeaderText;
  f.ReportTitle = e.Title;
  e.CurrentIndex = -1;

  QRControlEnabled(&f.QRMemoAboveBand, kReportOn);
  QRControlEnabled(&f.QRMemoBelowBand, kReportOn);
  f.QRMemoAbove.Width = f.QRMemoBelow.Width = e.PrintableWidth * kNoteWidthShare;
  switch (e.Kind) {
    case kReportKindCellarPage:
    case kReportKindAddWinePage: {
      if (e.Kind == kReportKindAddWinePage) e.RunMode = kReportRunGuide;
      // The page's own search filter, with the criteria the definition carries.
      TWineFilter &page = SearchState().PageFilters[e.Kind == kReportKindCellarPage ? 1 : 2];
      TStringList *criteria = e.Filter.Criteria;
      e.Filter = page;
      if (page.Criteria != nullptr) e.Criteria = *page.Criteria;
      e.Filter.Criteria = criteria != nullptr || page.Criteria != nullptr ? &e.Criteria : nullptr;
      break;
    }
    case kReportKindContents:
      break;
    case kReportKindTransactions:
      e.RunMode = kReportRunLogfile;
      e.WineNotes = e.WineryDetails = false;
      break;
    case kReportKindMenu:
    case kReportKindRackContents:
      QRControlEnabled(&f.QRMemoAboveBand, kReportOff);
      QRControlEnabled(&f.QRSummary, kReportOff);
      QRControlEnabled(&f.QRBandFooter, kReportOff);
      break;
    case kReportKindWineTags:
    case kReportKindLabels:
      setupSheet();
      break;
    case kReportKindList:
      QRControlEnabled(&f.QRMemoAboveBand, kReportOff);
      f.QRMemoAboveBand.Height = 0.0;
      QRControlEnabled(&f.QRSummary, kReportOff);
      break;
    case kReportKindPerTag:
      QRControlEnabled(&f.QRMemoAboveBand, kReportOff);
      break;
    default:
      e.Kind = kReportKindContents;
      break;
  }
  if (!isTagKind(e.Kind)) {
    f.QRRow.Height = textHeight(e.FontSize);
    f.QRMemoBelowBand.Height = f.QRMemoAboveBand.Height = 0.0;
  }
  f.QRSummary.Height = textHeight(e.FontSize) + px(4);
}

// ---- Resetting a run (the report's before-print step) ----

void resetRun() {
  TReportEngine &e = E();
  TReportForm &f = F();
  ++e.PassCount;
  e.PreviousIndex = 0;
  e.CurrentIndex = -1;
  e.StockTotal = 0;
  e.ValueTotal = e.PriceTotal = e.CostTotal = 0.0;
  QRControlEnabled(&f.QRSummary, kReportOff);
  for (TReportControl &label : f.QRSummaryLabel) QRControlEnabled(&label, kReportOff);
  f.QRSummary.Left = 0.0;
  e.PrintedRows = 0;
  e.PassedPositions = 0;
  e.Done = false;
  e.SheetRow = 0;
  e.CarriedHeight = 0.0;
  e.LastPage = 1;
  e.LastColumn = 0;
  e.RowPosition = 0;
  e.PrintListPosition = 0;
  e.Bottle = 0;
  e.LastWinery.clear();
  e.LastNotesRecord = -1;
  e.PrintedTag.clear();
  std::string footer = Ini().inisReportFooterText;
  StrReplaceInPlace(footer, "\\n", "\n");
  f.QRMemoFooter.Caption = footer;
  f.QRMemoFooter.FontColor = kReportBlack;
  f.QRMemoFooter.Width = e.PrintableWidth;
  f.QRBandFooter.Height = textHeight(e.FontSize);
  if (isTagKind(e.Kind)) return;

  // The rule line under the headings, with the headings standing on it.
  const double lineHeight = textHeight(e.FontSize);
  f.QRShape1.PenWidth = px(e.FontSize >= 12.0 ? 2 : 1);
  const double logoBottom = f.ReportHeaderImage.Top + logoHeight();
  const double gap = std::max(px(4), f.QRLabelReportname.Top - logoBottom);
  f.QRShape1.Left = 0.0;
  f.QRShape1.Width = f.Pageheader.Width;
  f.QRShape1.Top = std::round(f.QRLabelReportname.Top + 4 * gap + 2 * lineHeight);
  f.QRShape1.Height = f.QRShape1.PenWidth;
  f.Pageheader.Height = f.QRShape1.Top + px(8);
  for (TReportControl &heading : f.QRHead) heading.Top = f.QRShape1.Top - heading.Height;
}

// ---- Cells ----

bool isBarcodeColumn(const TReportColumn &c) { return startsWith(c.FontName, kBarcodeFont); }

// The row has one barcode: that of the first barcode column.
int firstBarcodeColumn() {
  for (int i = 0; i < kReportColumnCount; ++i)
    if (isBarcodeColumn(E().Columns[static_cast<size_t>(i)])) return i;
  return -1;
}

// Fields whose text is never cut: a tag or a rack location cut short names
// another bottle or another place.
bool keptWhole(const TReportColumn &c) {
  const int id = c.xID;
  return id == xIDTag || (id >= xIDTag1 && id <= xIDTag12) ||
         (id >= xID2005Tags && id <= xID2005RackRows) || (id >= xIDRacks && id <= xIDRack) ||
         (id >= xIDRackRowColumnList && id <= xIDRackColumnRow);
}

// A cell's text wraps where the report asks for it, on a list report, and in
// a column that is kept whole; elsewhere it is cut to one line.
bool wrapsCell(const TReportColumn &c) {
  return !E().OneLine || E().Kind == kReportKindList || keptWhole(c);
}

// Fits the text into detail or heading label i (the text fitting step); a
// heading stays on one line.
void fitText(TReportControl &label, int i, const std::string &text, bool heading = false) {
  TReportEngine &e = E();
  const TReportColumn &c = e.Columns[static_cast<size_t>(i)];
  QRControlEnabled(&label, kReportOn);
  label.Left = c.Left;
  label.Caption.clear();
  double available = c.Left >= e.PrintableWidth ? 0.0 : c.Width;
  if (i + 1 < kReportColumnCount && !isTagKind(e.Kind)) {
    const TReportColumn &next = e.Columns[static_cast<size_t>(i + 1)];
    if (!next.Name.empty() && next.Left > c.Left && next.Left < c.Left + available)
      available = next.Left - c.Left - px(kColumnGap);
  }
  available = std::max(0.0, available);
  label.Width = available;
  QRLabelAlignCode(&label, std::string(1, c.Align == '?' ? 'L' : c.Align));
  if (available <= 0.0) return;
  if (wrapsCell(c) && !heading && !isTagKind(e.Kind)) {
    label.WordWrap = true;
    label.AutoStretch = true;
    QRLabelCaption(&label, text);
    return;
  }
  label.WordWrap = false;
  label.AutoStretch = false;
  if (isBarcodeColumn(c)) return;
  QRLabelCaption(&label, ReportFitText(text, label.Font, available, dpi()));
  // A cut text shows its start.
  if (label.Caption.size() < text.size()) label.Alignment = 'L';
}

// The width of a value's barcode as the screen's sizing barcode draws it.
double barcodeWidth(const std::string &value) {
  return ReportMeasureHooks().BarcodeWidth ? ReportMeasureHooks().BarcodeWidth(value) : px(100);
}

// The modules of the tag barcode of a value, quiet zones aside.
double tagBarcodeModules(const std::string &value) {
  double modules = 0.0;
  for (const TBarcodeElement &element : BarcodeEncode(kTagBarcodeType, value).elements)
    modules += element.iWidth;
  return modules;
}

// The widest module with which the value's symbol and its quiet zones fit
// on a tag of the width.
double tagBarcodeModule(const std::string &value, double tagWidth) {
  return tagWidth / (tagBarcodeModules(value) + 2 * kBarcodeQuietModules);
}

// Whether the value's barcode prints on a tag of the width: as wide as the
// screen draws it, or narrowed to a module a printer holds.
bool tagBarcodeFits(const std::string &value, double tagWidth) {
  return barcodeWidth(value) <= tagWidth ||
         tagBarcodeModule(value, tagWidth) >= kLeastBarcodeModule;
}

// The barcode of a column: centred on the column's left, shown only for a
// value; the column's text label gives way to it.
void placeBarcode(int i, const std::string &value) {
  TReportEngine &e = E();
  TReportForm &f = F();
  const TReportColumn &c = e.Columns[static_cast<size_t>(i)];
  TReportControl &label = *ReportDetailLabel(f, i);
  label.Caption.clear();
  label.Width = 0.0;
  QRControlEnabled(&label, kReportOff);
  if (value.empty()) return;
  double width = barcodeWidth(value);
  double left = std::max(0.0, c.Left - width / 2);
  if (isTagKind(e.Kind)) {
    // The symbol stays on its own tag: moved in from the tag's right edge, or,
    // wider than the tag, narrowed to fit it between its quiet zones.
    const double tagWidth = f.QRRow.Width;
    if (!tagBarcodeFits(value, tagWidth)) return;
    if (width > tagWidth) {
      width = tagBarcodeModule(value, tagWidth) * tagBarcodeModules(value);
      left = (tagWidth - width) / 2;
    } else {
      left = std::clamp(c.Left - width / 2, 0.0, tagWidth - width);
    }
  }
  TReportControl &barcode = f.QRBarcode2;
  barcode.Caption = value;
  barcode.Width = width;
  barcode.Height = px(kBarcodeHeight);
  barcode.Top = c.Top;
  barcode.Left = left;
  QRControlEnabled(&barcode, kReportOn);
}

uint32_t typeBackground(const TCellar &record, uint32_t &text) {
  const int bits = record.Wine.bWineType;
  if (bits & kWineTypeRed) {
    text = kReportWhite;
    return kMaroon;
  }
  if (bits & kWineTypeWhite) {
    text = kReportBlack;
    return kReportWhite;
  }
  if (bits & kWineTypeBlush) {
    text = kReportBlack;
    return kPink;
  }
  if (bits & kWineTypeSparkling) {
    text = kReportWhite;
    return kTeal;
  }
  text = kReportWhite;
  return kPurple;
}

void fillCell(int i, const std::string &text, const std::string &caption, bool heading) {
  TReportEngine &e = E();
  TReportForm &f = F();
  const TReportColumn &c = e.Columns[static_cast<size_t>(i)];
  TReportControl &label = *ReportDetailLabel(f, i);
  if (heading) {
    e.GroupValue = kNeverMatch;
    TReportControl &head = f.QRHead[static_cast<size_t>(i)];
    QRControlEnabled(&head, kReportOn);
    head.Alignment = label.Alignment;
    fitText(head, i, caption, true);
    head.Alignment = c.Align == 'L' ? 'L' : c.Align == 'R' ? 'R' : 'C';
    head.WordWrap = false;
    head.Transparent = true;
    return;
  }
  label.Color = kReportWhite;
  label.FontColor = kReportBlack;
  label.Transparent = false;
  if (e.ShadeAlternate && e.AlternateToggle) {
    label.Color = kShade;
    f.QRRow.Color = kShade;
  }
  if (e.ColouredCells && e.Kind != kReportKindList) {
    const TCellar &record = e.Record;
    if ((sameName(c.Name, "Variety") || sameName(c.Name, "Wine Type") ||
         sameName(c.Name, "Wine Name")) &&
        !record.Wine.Names.sVariety.empty()) {
      label.Color = typeBackground(record, label.FontColor);
    } else if (sameName(c.Name, "Peak") || sameName(c.Name, "Maturity") ||
               sameName(c.Name, "Drink By")) {
      const uint32_t maturity = ReportRgbOfWindowsColor(CellarMaturityColor(record));
      if (maturity != kReportWhite) label.Color = maturity;
      label.FontColor =
          maturity == kCornflower || maturity == kMaturityGreen || maturity == kMaturityRed
              ? kReportWhite
              : kReportBlack;
    }
  }
  if (label.Color == kReportWhite) label.Transparent = true;
  const std::string shown = c.Left >= f.Pageheader.Width ? std::string() : text;
  if (isBarcodeColumn(c) && i == firstBarcodeColumn()) {
    placeBarcode(i, shown);
    return;
  }
  fitText(label, i, shown);
}

// ---- Notes ----

std::string decodedNotes(const std::string &stored) {
  return StrDecodeCopy(CellarUnescapeText(stored));
}

void buildNotes() {
  TReportEngine &e = E();
  TReportForm &f = F();
  f.QRMemoAbove.Caption.clear();
  f.QRMemoBelow.Caption.clear();
  for (TReportControl *band : {&f.QRMemoAboveBand, &f.QRMemoBelowBand}) {
    band->Height = px(1);
    QRControlEnabled(band, kReportOff);
  }
  const int kind = e.Kind;
  if (kind == kReportKindCellarPage || kind == kReportKindAddWinePage ||
      kind == kReportKindTransactions)
    return;
  const int recordNumber = e.Record.wRecordNumber;
  if (recordNumber == e.LastNotesRecord && e.PerBottleRow) return;
  e.LastNotesRecord = recordNumber;
  const TCellar &record = e.Record;
  std::string text;
  const std::string winery = StrDecodeCopy(record.Wine.Names.sWinery);
  if (e.WineryDetails && !AnsiSameText(winery, e.LastWinery)) {
    const std::string details = RefWineryDetailsOfRecord(record, false);
    if (!details.empty()) text += details;
  }
  e.LastWinery = winery;
  if (!text.empty()) text += '\n';
  if (e.WineNotes) {
    std::string notes = record.Data.sWinemakerNotes;
    if (notes.empty()) {
      TWineFilter filter = IOCellarFilterFromRecord(record);
      notes = LoadWinemakerNotes(record, filter);
    }
    // A wine without notes gets no empty heading.
    if (!notes.empty()) text += "Winemaker Notes\n" + decodedNotes(notes) + "\n";
    const std::pair<int, const std::string *> users[] = {
        {xID2005UserNotes1, &record.Data.sUserNotes1},
        {xID2005UserNotes2, &record.Data.sUserNotes2}};
    for (const auto &[xID, stored] : users)
      if (!stored->empty()) text += IniFieldCaption(xID) + "\n" + decodedNotes(*stored) + "\n";
  }
  if (text.empty() || trimmed(text).empty()) return;
  if (text.back() != '\n') text += '\n';
  const bool below = kind == kReportKindMenu || kind == kReportKindRackContents ||
                     kind == kReportKindList || kind == kReportKindPerTag;
  TReportControl &band = below ? f.QRMemoBelowBand : f.QRMemoAboveBand;
  TReportControl &memo = below ? f.QRMemoBelow : f.QRMemoAbove;
  memo.Caption = below ? text : "\n\n\n" + trimmed(text);
  memo.Font.Size = e.FontSize;
  memo.Left = 0.0;
  memo.Top = 0.0;
  memo.Width = e.PrintableWidth * kNoteWidthShare;
  QRControlEnabled(&band, kReportOn);
  (below ? e.NoteBelow : e.NoteAbove) = memo.Caption;
}

// ---- Totals ----

void addTotals(int quantity) {
  TReportEngine &e = E();
  const double value = e.Record.Wine.rValue;
  const double price = e.Record.Data.rPrice;
  const double cost = e.Record.Data.rActualCost;
  e.StockTotal += quantity;
  e.ValueTotal += quantity * value;
  e.PriceTotal += quantity * (price > 0.0 ? price : cost > 0.0 ? cost : value);
  e.CostTotal += quantity * (cost > 0.0 ? cost : price > 0.0 ? price : value);
}

std::string moneyText(double amount) { return trimmed(StrFromFloat(amount)); }

// Whether the report prints totals under the columns that carry one.
bool showsTotals() {
  const TReportEngine &e = E();
  const int kind = e.Kind;
  if (kind == kReportKindMenu || isTagKind(kind) || kind == kReportKindRackContents ||
      kind == kReportKindList)
    return false;
  return e.RunMode == kReportRunCellar || e.RunMode == kReportRunLogfile;
}

// The totals so far, each with the name of the column it stands under.
using TSummaryTotals = std::array<std::pair<const char *, std::string>, kReportSummaryLabels>;
TSummaryTotals summaryTotals() {
  const TReportEngine &e = E();
  const double gain = e.ValueTotal - std::max(e.PriceTotal, e.CostTotal);
  std::string stock = StrFromInt(e.StockTotal);
  if (e.Kind == kReportKindTransactions && e.StockTotal > 0) stock = "+" + stock;
  return {{{"Value", moneyText(e.ValueTotal)},
           {"Price", moneyText(e.PriceTotal)},
           {"Stock", stock},
           {"Total Price", moneyText(e.PriceTotal)},
           {"Total Value", moneyText(e.ValueTotal)},
           {"Total Gain", moneyText(gain)},
           {"Actual Cost", moneyText(e.CostTotal)}}};
}

TReportFont totalFont(const TReportColumn &c) {
  TReportFont font;
  font.Name = c.FontName;
  font.Size = c.FontSize;
  return font;
}

// ---- Filling a row ----

std::string joinedBottleList(const std::string &stored) {
  std::string joined;
  for (const std::string &entry : CellarSplitBottleList(stored)) {
    const std::string text = StrDecodeCopy(entry);
    if (text.empty()) continue;
    if (!joined.empty()) joined += ", ";
    joined += text;
  }
  return joined;
}

std::string headingText(const TReportColumn &c) {
  if (E().Kind == kReportKindList) return c.Name;
  return IniFieldCaption(c.xID == xIDMerit ? xIDMerit_70 : c.xID);
}

std::string cellText(const TReportColumn &c) {
  TReportEngine &e = E();
  const TCellar &r = e.Record;
  if (!e.PerBottleRow) {
    // A whole wine shows all of its bottles.
    if (sameName(c.Name, "Tag")) return TagBottleTagsText(r);
    if (sameName(c.Name, "Rack Name")) return joinedBottleList(r.Data.sRackNames);
    if (sameName(c.Name, "Rack Column")) return joinedBottleList(r.Data.sRackCols);
    if (sameName(c.Name, "Rack Row")) return joinedBottleList(r.Data.sRackRows);
  }
  if (sameName(c.Name, "Region")) return RefRegionForGrouping(r);
  std::string text = CellarGetFieldText(e.CellarFile, r, c.xID, e.PerBottleRow ? e.Bottle : 0);
  if (e.Kind == kReportKindTransactions && sameName(c.Name, "Stock") && StrToIntTolerant(text) > 0)
    text = "+" + trimmed(text);
  return text;
}

void rowHeight() {
  TReportForm &f = F();
  double tallest = 0.0;
  for (TReportControl &label : f.QRLabel) {
    if (label.Enabled) tallest = std::max(tallest, label.Height);
    label.Top = 0.0;
  }
  f.QRRow.Height = tallest + px(1);
}

// The wine type a menu's group stands under (the menu is sorted by it first).
std::string groupType() {
  const std::string type = CellarGetFieldText(E().CellarFile, E().Record, xIDWineType, 0);
  return trimmed(type).empty() ? std::string("Unassigned") : type;
}

std::string groupValue() {
  return CellarGetFieldText(E().CellarFile, E().Record, E().GroupFieldID, 0);
}

// A group is its value under its wine type: a variety found under two types
// gets a heading under each, and both headings name their type.
std::string groupKey() { return groupValue() + '\t' + groupType(); }

void menuGroup() {
  TReportEngine &e = E();
  TReportForm &f = F();
  const std::string key = groupKey();
  if (key == e.GroupValue) return;
  e.GroupValue = key;
  std::string value = groupValue();
  if (e.MixedTypeGroups.count(value) != 0) value += " (" + groupType() + ")";
  TReportControl &menu = f.QRMenuLabel;
  QRControlEnabled(&menu, kReportOn);
  menu.Top = 0.0;
  menu.Color = e.ShadeAlternate && e.AlternateToggle ? kShade : kReportWhite;
  menu.FontColor = kReportBlack;
  menu.Transparent = false;
  menu.Left = 0.0;
  menu.Width = f.QRRow.Width;
  menu.Font = TReportFont();
  menu.Font.Size = std::floor(1.5 * e.FontSize);
  menu.Alignment = 'L';
  QRLabelAutoSize(&menu, kReportOn);
  QRLabelAutoStretch(&menu, kReportOn);
  menu.Caption = value;
  menu.Height = textHeight(menu.Font.Size);
  f.QRRow.Color = menu.Color;
  const double heading = menu.Height;
  for (TReportControl &label : f.QRLabel) label.Top += 2 * heading;
  menu.Top = std::floor(heading * 4 / 5);
  f.QRRow.Height = f.QRLabel[kReportDetailLabels - 1].Height + 2 * heading;
}

// The bottles the row adds to the totals: the wine's stock, or one bottle.
int rowQuantity() {
  const int stock = E().Record.Data.nwStock;
  if (E().OneLinePerTag) return stock < 1 ? -1 : 1;
  return stock;
}

void fillRow(bool heading) {
  TReportEngine &e = E();
  TReportForm &f = F();
  if (!heading) e.AlternateToggle = !e.AlternateToggle;
  if (!heading) buildNotes();
  QRControlEnabled(&f.QRRow, kReportOn);
  // The headings of a new page leave the row that waits for it as it is.
  if (!heading) {
    QRControlEnabled(&f.QRMenuLabel, kReportOff);
    f.QRRow.Color = kReportWhite;
    QRControlEnabled(&f.QRBarcode2, kReportOff);
  }
  for (int i = 0; i < kReportColumnCount; ++i) {
    const TReportColumn &c = e.Columns[static_cast<size_t>(i)];
    if (e.Kind == kReportKindList) {
      if (heading && !c.Name.empty()) fillCell(i, {}, headingText(c), true);
      continue;
    }
    if (c.xID < 0) continue;
    fillCell(i, heading ? std::string() : cellText(c), headingText(c), heading);
  }
  if (heading) return;
  addTotals(rowQuantity());
  rowHeight();
  if (e.Kind == kReportKindMenu) menuGroup();
}

// ---- The row step ----

bool filterNamesAWine() {
  const TWineStrings &names = E().Filter.Wine.Names;
  return !names.sWinery.empty() || !names.sLabel.empty() || !names.sVariety.empty() ||
         !names.sRegion.empty();
}

int rowLimit() {
  const int kind = E().Kind;
  return kind == kReportKindRackContents || kind == kReportKindList || kind == kReportKindPerTag
             ? kReportLongRowLimit
             : kReportRowLimit;
}

// Counts the row; past the limit the report ends with the rows so far.
bool withinLimit() {
  TReportEngine &e = E();
  if (++e.PrintedRows <= rowLimit()) return true;
  ConfirmMsg(26, "Maximum of " + StrFromInt(rowLimit()) + " wines per report");
  LogCloseLogfile();
  e.PrintedRows = 0;
  e.CurrentIndex = -1;
  e.Done = true;
  return false;
}

bool columnShows(const std::initializer_list<const char *> names) {
  for (const TReportColumn &c : E().Columns)
    for (const char *name : names)
      if (sameName(c.Name, name)) return true;
  return false;
}

bool readPreparedRow(TStringList &rows, bool rackRows) {
  TReportEngine &e = E();
  if (e.RowPosition >= rows.Count()) return false;
  const TReportRowRef row =
      rackRows ? ReportRowOfRackLine(rows[e.RowPosition]) : ReportRowOfTagLine(rows[e.RowPosition]);
  ++e.RowPosition;
  TCellar record;
  if (!IOCellarReadRecord(e.CellarFile, record, row.Record)) return false;
  record.wRecordNumber = static_cast<int16_t>(row.Record);
  e.Record = std::move(record);
  e.Bottle = row.Bottle;
  e.PerBottleRow = true;
  return true;
}

int nextSearchRow() {
  TReportEngine &e = E();
  const bool guide = e.RunMode == kReportRunGuide;
  const int target = guide ? kSearchReference : kSearchCellar;
  int vintages = 1;
  if (guide) {
    const TWinedata &w = e.Filter.Wine;
    const bool restricted = w.iVintage != kNoYearCode || w.iPeak != kNoYearCode || w.bMerit != 0 ||
                            w.iMeritPoints != 0 || w.rValue != 0.0F;
    vintages = restricted ? 99 : std::max<int>(1, Ini().IniRefPrintOptions[kPrintOptionVintages]);
  }
  TCellar record;
  const int found =
      CellarSearchNext(e.CellarFile, record, {}, e.Filter, std::max(0, e.PreviousIndex),
                       guide ? Ini().IniMaxWines : 0, vintages, target);
  if (found > 0) {
    e.Record = std::move(record);
    e.PerBottleRow = (e.Filter.Data.bFlags & kFilterPerBottle) != 0 && !guide;
    e.Bottle = e.PerBottleRow ? e.Record.Data.wAccessBottleIndex : 0;
  }
  return found;
}

void noMoreRows() {
  TReportEngine &e = E();
  LogCloseLogfile();
  if (e.PrintedRows <= 1 || filterNamesAWine()) {
    if (e.Kind == kReportKindRackContents)
      ConfirmMessage("No wines have been allocated to a rack");
    else
      ConfirmMsg(25, "Hint: Clear all fields to see more wines in the report");
  }
  e.Done = true;
}

int findRow();

bool rowStep() {
  TReportEngine &e = E();
  e.NoteAbove.clear();
  e.NoteBelow.clear();
  if (e.Done) {
    LogLine(" DoReport LastRecord");
    e.PrintedRows = 0;
    LogCloseLogfile();
    LogLine(" DoReport LastRecord Logfile closed");
    return false;
  }
  e.PreviousIndex = e.CurrentIndex;
  const int found = findRow();
  e.CurrentIndex = found;
  if (found <= 0) {
    noMoreRows();
    return false;
  }
  if (!withinLimit()) return false;
  fillRow(false);
  return true;
}

// The next row of the report into the run's record: its index, 0 or less
// when there is none.
int findRow() {
  TReportEngine &e = E();
  int found = 0;
  switch (e.Kind) {
    case kReportKindTransactions: {
      TCellar record;
      const bool lookUpPrice = columnShows({"Value", "Price", "Total Value", "Total Price"});
      const bool lookUpDates = columnShows({"Date Added", "Date Tapveled"});
      found =
          ReportNextTransaction(e.CellarFile, e.Filter, lookUpPrice, lookUpDates, record) ? 1 : 0;
      if (found > 0) {
        e.Record = std::move(record);
        e.PerBottleRow = false;
        e.Bottle = 0;
      }
      break;
    }
    case kReportKindRackContents:
      found = readPreparedRow(e.RackRows, true) ? e.RowPosition : 0;
      break;
    case kReportKindPerTag:
      found = readPreparedRow(e.TagRows, false) ? e.RowPosition : 0;
      break;
    default:
      found = nextSearchRow();
      break;
  }
  return found;
}

// ---- The list step ----

bool listStep() {
  TReportEngine &e = E();
  TReportForm &f = F();
  if (e.Done || e.RowPosition >= e.ListLines.Count()) {
    e.Done = true;
    return false;
  }
  const TStringList items = CsvSplit(e.ListLines[e.RowPosition++]);
  if (!withinLimit()) return false;
  QRControlEnabled(&f.QRRow, kReportOn);
  for (TReportControl &label : f.QRLabel) QRControlEnabled(&label, kReportOff);
  const int count = std::min(items.Count(), kReportColumnCount);
  for (int i = 0; i < count; ++i) {
    TReportControl &label = *ReportDetailLabel(f, i);
    label.Color = kReportWhite;
    label.Transparent = true;
    label.AutoSize = false;
    fitText(label, i, items[i]);
  }
  rowHeight();
  // A blank line keeps a line's height: it sets the groups of a summary apart.
  f.QRRow.Height = std::max(f.QRRow.Height, textHeight(e.FontSize) + px(1));
  return true;
}

// ---- Column widths from the texts ----

// What a column's texts need: the widest on one line, the widest word, and
// the heading's width.
struct TColumnNeed {
  double Text = 0.0;
  double Word = 0.0;
  double Heading = 0.0;
};

// The columns whose widths follow their texts: those that print a field (or
// a list report's items), barcodes aside.
bool fitsToText(const TReportColumn &c) {
  if (isBarcodeColumn(c)) return false;
  return E().Kind == kReportKindList ? !c.Name.empty() : c.xID >= 0;
}

// With words, also the widest word: only a page too narrow for the texts
// needs it, and it costs a measure of every word.
void measureText(TColumnNeed &need, const std::string &text, const TReportFont &font, bool words) {
  const double width = ReportTextSize(text, font, dpi()).Width;
  need.Text = std::max(need.Text, width);
  if (!words || width <= need.Word) return;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find_first_of(" \n", at);
    if (end == std::string::npos) end = text.size();
    if (end > at) {
      const std::string_view word = std::string_view(text).substr(at, end - at);
      need.Word = std::max(need.Word, ReportTextSize(word, font, dpi()).Width);
    }
    at = end + 1;
  }
}

// Goes through the rows the report will print, before the first page and
// without printing them: the columns measure their texts, and a menu learns
// which group values stand under more than one wine type.
void measureRows(std::array<TColumnNeed, kReportColumnCount> &needs, bool words) {
  TReportEngine &e = E();
  const TCellar record = e.Record;
  const int bottle = e.Bottle;
  const bool perBottle = e.PerBottleRow;
  std::array<TReportFont, kReportColumnCount> fonts;
  for (size_t i = 0; i < fonts.size(); ++i) fonts[i] = columnFont(e.Columns[i]);
  std::map<std::string, std::string> typeOfGroup;
  e.MixedTypeGroups.clear();
  e.StockTotal = 0;
  e.ValueTotal = e.PriceTotal = e.CostTotal = 0.0;
  LogCloseLogfile();
  e.CurrentIndex = -1;
  e.PreviousIndex = 0;
  e.RowPosition = 0;
  for (int rows = 0; rows < rowLimit(); ++rows) {
    if (e.Kind == kReportKindList) {
      if (e.RowPosition >= e.ListLines.Count()) break;
      const TStringList items = CsvSplit(e.ListLines[e.RowPosition++]);
      for (int i = 0; i < std::min(items.Count(), kReportColumnCount); ++i)
        measureText(needs[static_cast<size_t>(i)], items[i], fonts[static_cast<size_t>(i)], words);
      continue;
    }
    e.PreviousIndex = e.CurrentIndex;
    e.CurrentIndex = findRow();
    if (e.CurrentIndex <= 0) break;
    for (size_t i = 0; i < needs.size(); ++i)
      if (fitsToText(e.Columns[i])) measureText(needs[i], cellText(e.Columns[i]), fonts[i], words);
    addTotals(rowQuantity());
    if (e.Kind == kReportKindMenu) {
      const auto [found, added] = typeOfGroup.emplace(groupValue(), groupType());
      if (!added && found->second != groupType()) e.MixedTypeGroups.insert(found->first);
    }
  }
  LogCloseLogfile();
  // The totals stand under their columns too (the run starts them again).
  if (showsTotals())
    for (size_t i = 0; i < needs.size(); ++i)
      for (const auto &[name, total] : summaryTotals())
        if (fitsToText(e.Columns[i]) && sameName(e.Columns[i].Name, name))
          measureText(needs[i], total, totalFont(e.Columns[i]), words);
  e.CurrentIndex = -1;
  e.PreviousIndex = 0;
  e.RowPosition = 0;
  e.Record = record;
  e.Bottle = bottle;
  e.PerBottleRow = perBottle;
}

// Widths between the lower and upper bounds whose sum is at most room, the
// widest cut back first: false when the lower bounds alone take more.
bool shareRoom(const std::vector<double> &lower, const std::vector<double> &upper, double room,
               std::vector<double> &widths) {
  const auto total = [&](double cap) {
    double sum = 0.0;
    for (size_t i = 0; i < lower.size(); ++i) sum += std::max(lower[i], std::min(upper[i], cap));
    return sum;
  };
  if (total(0.0) > room) return false;
  double low = 0.0;
  double high = *std::max_element(upper.begin(), upper.end());
  for (int step = 0; step < 50 && high - low > 0.01; ++step) {
    const double middle = (low + high) / 2;
    (total(middle) <= room ? low : high) = middle;
  }
  widths.resize(lower.size());
  for (size_t i = 0; i < lower.size(); ++i) widths[i] = std::max(lower[i], std::min(upper[i], low));
  return true;
}

// Printed columns take the width their texts need within the page: the
// definition's width where the page has room for it, the texts' where it has
// not. Where even that is too wide, the columns that wrap narrow first, down
// to their widest word, then those that cut; only a page too narrow for the
// words cuts into them, and never into a tag or a rack location.
void fitColumnsToTexts() {
  TReportEngine &e = E();
  int count = 0;
  for (int i = 0; i < kReportColumnCount; ++i)
    if (!e.Columns[static_cast<size_t>(i)].Name.empty()) count = i + 1;
  if (count == 0) return;
  std::array<TColumnNeed, kReportColumnCount> needs;
  for (int i = 0; i < count; ++i) {
    const TReportColumn &c = e.Columns[static_cast<size_t>(i)];
    if (fitsToText(c))
      needs[static_cast<size_t>(i)].Heading =
          ReportTextSize(headingText(c), columnFont(c), dpi()).Width;
  }
  measureRows(needs, false);
  // A hair of room for the rounding of the device's glyphs.
  const double slack = px(1);
  double room = e.PrintableWidth;
  for (int i = 1; i < count; ++i) room -= spaceBefore(i);
  // The widths the definition gives (placing the columns cut those that
  // passed the page); a column of width 0 stays hidden.
  const TStringList fields = CsvSplit(item(kItemFields));
  std::vector<size_t> fitted;
  std::vector<double> given, wanted;
  for (int i = 0; i < count; ++i) {
    TReportColumn &c = e.Columns[static_cast<size_t>(i)];
    c.Width = px(StrToFloatTolerant(StrListItem(1, CsvSplit(fields[i]))));
    if (!fitsToText(c) || c.Width <= 0.0) {
      room -= c.Width;
      continue;
    }
    const TColumnNeed &need = needs[static_cast<size_t>(i)];
    fitted.push_back(static_cast<size_t>(i));
    given.push_back(c.Width);
    wanted.push_back(std::max(need.Text, need.Heading) + slack);
  }
  if (fitted.empty() || room <= 0.0) {
    placeSideBySide(count);
    return;
  }
  const auto sum = [](const std::vector<double> &widths) {
    return std::accumulate(widths.begin(), widths.end(), 0.0);
  };
  std::vector<double> widths(fitted.size());
  for (size_t k = 0; k < fitted.size(); ++k) widths[k] = std::max(given[k], wanted[k]);
  if (sum(widths) > room) {
    if (sum(wanted) <= room) {
      // Every text fits: what is left goes back to the columns the
      // definition made wider than their texts.
      double spare = 0.0;
      for (size_t k = 0; k < fitted.size(); ++k) spare += std::max(0.0, given[k] - wanted[k]);
      const double share = (room - sum(wanted)) / spare;
      for (size_t k = 0; k < fitted.size(); ++k)
        widths[k] = wanted[k] + std::max(0.0, given[k] - wanted[k]) * share;
    } else {
      // The texts are too wide for the page: the columns narrow down to
      // their words, which the rows are gone through again to measure.
      measureRows(needs, true);
      std::vector<double> words, whole, kept;
      for (size_t k = 0; k < fitted.size(); ++k) {
        const TReportColumn &c = e.Columns[fitted[k]];
        const TColumnNeed &need = needs[fitted[k]];
        words.push_back(std::max(need.Word, need.Heading) + slack);
        whole.push_back(keptWhole(c) ? words.back() : 0.0);
        kept.push_back(wrapsCell(c) ? words.back() : wanted[k]);
      }
      if (!shareRoom(kept, wanted, room, widths) && !shareRoom(words, kept, room, widths) &&
          !shareRoom(whole, words, room, widths))
        widths = whole;
    }
  }
  for (size_t k = 0; k < fitted.size(); ++k) e.Columns[fitted[k]].Width = widths[k];
  placeSideBySide(count);
}

// ---- Tags and labels ----

// What a field of a label shows for the wine's bottle.
std::string labelFieldValue(const TReportColumn &c, const TCellar &wine, int bottle) {
  if (startsWith(c.Name, kTextField)) return c.Name.substr(std::string_view(kTextField).size());
  if (isBarcodeColumn(c) && sameName(c.Name, "Tag"))
    return CellarGetFieldText(E().CellarFile, wine, xID2005TagN, bottle);
  if (c.xID >= 0) return CellarGetFieldText(E().CellarFile, wine, c.xID, bottle);
  return {};
}

// The fields of the definition become the columns of one label, each with
// its value for the wine's bottle.
void fillLabel(const TCellar &wine, int bottle) {
  TReportEngine &e = E();
  TReportForm &f = F();
  e.Record = wine;
  e.Bottle = bottle;
  e.PerBottleRow = true;
  const TStringList fields = CsvSplit(item(kItemFields));
  for (int i = 0; i < kReportColumnCount; ++i) {
    TReportColumn &c = e.Columns[static_cast<size_t>(i)];
    c = TReportColumn();
    TReportControl &label = *ReportDetailLabel(f, i);
    label.Caption.clear();
    if (i >= fields.Count()) continue;
    const TStringList field = CsvSplit(fields[i]);
    c.Name = StrListItem(0, field);
    c.xID = IniFieldNameToID(c.Name);
    c.Width = px(StrToFloatTolerant(StrListItem(1, field)));
    c.Left = px(StrToFloatTolerant(StrListItem(4, field)));
    c.Top = px(StrToFloatTolerant(StrListItem(5, field)));
    c.FontSize = StrToFloatTolerant(StrListItem(7, field));
    if (c.FontSize <= 0.0) c.FontSize = 10.0;
    const std::string align = AnsiUpperCase(StrListItem(3, field).substr(0, 1));
    c.Align = align.empty() ? 'L' : align[0];
    const std::string fontName = StrListItem(6, field);
    if (!fontName.empty()) c.FontName = fontName;
    c.Style = StrListItem(8, field);
    c.Height = textHeight(c.FontSize);
    label.Caption = labelFieldValue(c, wine, bottle);
  }
}

// A tag's field as wide as its text, which stays on the tag: where it would
// run past the tag's right edge (into the next tag, or off the page) it is
// printed whole in a smaller font.
void fitOnTag(TReportControl &label, const TReportColumn &c) {
  const double room = F().QRRow.Width - c.Left;
  if (room <= 0.0) {
    label.Caption.clear();
    return;
  }
  double width = ReportTextSize(label.Caption, label.Font, dpi()).Width;
  while (width > room && label.Font.Size > kLeastTagFontSize) {
    const double size = std::floor(label.Font.Size * room / width * 10.0) / 10.0;
    label.Font.Size = std::max(kLeastTagFontSize, std::min(size, label.Font.Size - 0.1));
    width = ReportTextSize(label.Caption, label.Font, dpi()).Width;
  }
  if (width > room) label.Caption = ReportFitText(label.Caption, label.Font, room, dpi());
  label.Width = std::min(std::max(c.Width, width), room);
}

// Places the columns' labels and the barcode with the values they hold.
void placeColumns() {
  TReportEngine &e = E();
  TReportForm &f = F();
  const bool tags = isTagKind(e.Kind);
  for (int i = 0; i < kReportColumnCount; ++i) {
    TReportColumn &c = e.Columns[static_cast<size_t>(i)];
    TReportControl &label = *ReportDetailLabel(f, i);
    if (!tags && i > 0 && c.Left == 0.0 && !c.Name.empty()) {
      const TReportColumn &previous = e.Columns[static_cast<size_t>(i - 1)];
      c.Left = previous.Left + previous.Width + px(kColumnGap);
      if (c.Align == '?') c.Align = ReportRightAlignedByDefault(c.Name) ? 'R' : 'L';
    }
    const std::string value = label.Caption;
    if (c.Height > 0.0) label.Height = c.Height;
    label.Width = c.Width;
    label.Left = c.Left;
    label.Top = c.Top;
    setLabelFont(label, c);
    QRLabelAlignCode(&label, std::string(1, c.Align == '?' ? 'L' : c.Align));
    QRLabelAlignCode(&f.QRHead[static_cast<size_t>(i)], std::string(1, label.Alignment));
    if (tags) {
      // A tag's label is sized to its text: a tag number is never cut short
      // because the printer's font runs wider than the designer's.
      label.Transparent = true;
      label.AutoSize = true;
      label.AutoStretch = false;
      label.WordWrap = false;
      label.Caption = value;
      if (c.Width > 0.0) fitOnTag(label, c);
    }
    QRControlEnabled(&label, c.Width > 0.0 ? kReportOn : kReportOff);
    if (isBarcodeColumn(c) && i == firstBarcodeColumn()) placeBarcode(i, value);
    if (tags && !c.Name.empty())
      LogLine(StrFromInt(i) + ": V=" + value + "[" + label.Caption + "] T=" +
              StrFromInt(std::lround(label.Top)) + " L=" + StrFromInt(std::lround(label.Left)) +
              " W=" + StrFromInt(std::lround(label.Width)) +
              " H=" + StrFromInt(std::lround(label.Height)));
  }
}

// The last tag printed, as "Previous Printed Tag" will take it once printed.
// It never goes back to a lower number: a sheet of new tags goes on after
// it, and would print numbers already on paper. Only a run of new tags of
// another series (another text before the number) takes it there.
void notePrintedTag(const TCellar &wine, int bottle) {
  TReportEngine &e = E();
  const std::string tag = CellarGetField(wine, xID2005TagN, bottle);
  if (tag.empty()) return;
  const std::string &before = e.PrintedTag.empty() ? Ini().inisPreviousPrintedTag : e.PrintedTag;
  if (TagCompareNumbers(before, tag) < 0 ||
      (e.UpdateLastTag && TagSeries(before) != TagSeries(tag)))
    e.PrintedTag = tag;
}

int listedWines() {
  const int count = E().PrintList.Count();
  return count > 0 ? count - 1 : 0;
}

// Whether another label comes: a position left empty, a bottle of the run's
// wine, or a wine of the prepared list. The sheet moves on to a new column
// only for one.
bool labelRemains() {
  const TReportEngine &e = E();
  if (e.Done) return false;
  if (e.PassedPositions < e.EmptyPositions) return true;
  if (e.OneRecordOnly && listedWines() == 0) return e.Bottle < e.Record.Data.nwStock;
  return e.PrintListPosition < listedWines();
}

bool tagStep() {
  TReportEngine &e = E();
  TReportForm &f = F();
  if (!labelRemains()) {
    e.Done = true;
    e.CurrentIndex = -1;
    e.PassedPositions = 0;
    return false;
  }
  if (TReportPack *pack = e.Pack) {
    const bool samePlace = pack->PageNumber() == e.LastPage && pack->Column() == e.LastColumn;
    if (e.SheetRow >= e.RowsPerSheet && samePlace) pack->NewColumn();
    if (e.SheetRow >= e.RowsPerSheet || !samePlace) {
      e.SheetRow = 0;
      e.CarriedHeight = 0.0;
    }
    e.LastPage = pack->PageNumber();
    e.LastColumn = pack->Column();
  }
  ++e.SheetRow;
  f.QRMemoBelowBand.Height = ReportSheetGap(e.SheetRow, e.RowPitch, e.CarriedHeight);
  for (TReportControl &label : f.QRLabel) QRControlEnabled(&label, kReportOff);
  QRControlEnabled(&f.QRBarcode2, kReportOff);
  f.QRLabelBorder.Enabled = f.QRLabelBorder.Visible = false;
  ++e.PassedPositions;
  if (e.PassedPositions <= e.EmptyPositions) return true;

  TCellar wine;
  int bottle = 0;
  const int listed = listedWines();
  bool taken = false;
  // One wine's bottles, when no prepared list names the wines.
  if (e.OneRecordOnly && listed == 0) {
    if (e.Bottle < e.Record.Data.nwStock) {
      wine = e.Record;
      bottle = e.Bottle++;
      taken = true;
    }
  } else if (e.PrintListPosition < listed) {
    ++e.PrintListPosition;
    TListRecord &entry = *e.PrintList.SelectRecord(e.PrintListPosition);
    wine = BlankRecord();
    ToOldRecord(entry, wine);
    taken = true;
  }
  if (!taken) {
    e.Done = true;
    e.CurrentIndex = -1;
    e.PassedPositions = 0;
    return false;
  }
  if (LabelSheet().ShowBorders) f.QRLabelBorder.Enabled = f.QRLabelBorder.Visible = true;
  const int keepBottle = e.Bottle;
  const TCellar runWine = e.Record;
  fillLabel(wine, bottle);
  placeColumns();
  notePrintedTag(wine, bottle);
  // The one-record print goes on with the run's wine.
  if (e.OneRecordOnly && listed == 0) {
    e.Record = runWine;
    e.Bottle = keepBottle;
  }
  return true;
}

// The tags of the run whose barcodes cannot print on their tags, in print order.
std::vector<std::string> unfitTagBarcodes() {
  TReportEngine &e = E();
  const TStringList fields = CsvSplit(item(kItemFields));
  TReportColumn barcode;
  for (int i = 0; i < std::min(fields.Count(), kReportColumnCount) && barcode.Name.empty(); ++i) {
    const TStringList field = CsvSplit(fields[i]);
    if (!startsWith(StrListItem(6, field), kBarcodeFont)) continue;
    barcode.Name = StrListItem(0, field);
    barcode.xID = IniFieldNameToID(barcode.Name);
    barcode.FontName = StrListItem(6, field);
  }
  std::vector<std::string> unfit;
  if (barcode.Name.empty()) return unfit;
  const double tagWidth = PrintSheetGeometry(e.Definition).Width;
  const auto check = [&](const TCellar &wine, int bottle) {
    const std::string value = labelFieldValue(barcode, wine, bottle);
    if (!value.empty() && !tagBarcodeFits(value, tagWidth)) unfit.push_back(value);
  };
  const int listed = listedWines();
  if (e.OneRecordOnly && listed == 0) {
    for (int b = 0; b < e.Record.Data.nwStock; ++b) check(e.Record, b);
    return unfit;
  }
  for (int n = 1; n <= listed; ++n) {
    TCellar wine = BlankRecord();
    ToOldRecord(*e.PrintList.SelectRecord(n), wine);
    check(wine, 0);
  }
  return unfit;
}

// Before a sheet prints: the tags whose barcodes would not scan are named,
// and the user chooses to print them without their barcodes or not at all.
bool acceptUnfitTagBarcodes() {
  if (!isTagKind(E().Kind)) return true;
  const std::vector<std::string> unfit = unfitTagBarcodes();
  if (unfit.empty()) return true;
  std::string names;
  for (size_t i = 0; i < unfit.size() && i < kUnfitTagsNamed; ++i)
    names += (i > 0 ? ", " : "") + unfit[i];
  if (unfit.size() > kUnfitTagsNamed)
    names += " and " + StrFromInt(static_cast<int>(unfit.size() - kUnfitTagsNamed)) + " more";
  const double width = PrintSheetGeometry(E().Definition).Width / kReportUnitsPerMm;
  return ConfirmYesNo(0, "These tags are too long for a barcode that a scanner can read on a tag " +
                             StrFromFloatDecimals(1, width) + " mm wide:\n\n" + names +
                             "\n\nPrint the tags without these barcodes?") == mrYes;
}

// ---- The page header ----

std::string headerCellText(const std::string &name, TReportControl &cell) {
  TReportEngine &e = E();
  const TIniGlobals &ini = Ini();
  const auto date = [] { return StrDateDMY(dateToday()); };
  const auto time = [] { return AppNow().time().toString("h:mm AP").toStdString(); };
  if (AnsiSameText(name, "Cellar"))
    return e.RunMode == kReportRunCellar || e.RunMode == kReportRunLogfile ? CellarCaptionText()
                                                                           : std::string();
  if (AnsiSameText(name, "Custom Text")) {
    cell.Font.Name = ini.inisReportHeaderFontName.empty() ? "Arial" : ini.inisReportHeaderFontName;
    const double size = StrToFloatTolerant(ini.inisReportHeaderFontSize);
    if (size > 0.0) cell.Font.Size = size;
    cell.FontColor = ReportRgbOfWindowsColor(static_cast<uint32_t>(ini.IniReportHeaderFontColor));
    cell.Font.Bold = ini.inisReportHeaderFontBold == "Y";
    cell.Font.Italic = ini.inisReportHeaderFontItalic == "Y";
    return ini.inisReportHeaderText;
  }
  if (AnsiSameText(name, "Date")) return date();
  if (AnsiSameText(name, "Time")) return time();
  if (AnsiSameText(name, "Date-Time")) return date() + "  " + time();
  if (AnsiSameText(name, "Page Number"))
    return "Page " + StrFromInt(e.Pack != nullptr ? e.Pack->PageNumber() : 1);
  if (AnsiSameText(name, "Report Name")) return item(kItemName);
  return {};
}

void pageHeader() {
  TReportEngine &e = E();
  TReportForm &f = F();
  const TIniGlobals &ini = Ini();
  MainSetStatus("");
  const std::array<const std::string *, 7> settings = {
      &ini.inisReportHeaderTopCentre,  &ini.inisReportHeaderTopRight,
      &ini.inisReportHeaderMidCentre,  &ini.inisReportHeaderMidRight,
      &ini.inisReportHeaderBottomLeft, &ini.inisReportHeaderBottomCentre,
      &ini.inisReportHeaderBottomRight};
  const std::array<TReportControl *, 7> cells = f.HeaderCells();
  // Rows: top, top, middle, middle, bottom, bottom, bottom; places across:
  // centre, right, centre, right, left, centre, right.
  const char rows[7] = {'T', 'T', 'M', 'M', 'B', 'B', 'B'};
  const char across[7] = {'C', 'R', 'C', 'R', 'L', 'C', 'R'};
  double topPlace = 0.0;
  double bottomPlace = 0.0;
  for (int k = 0; k < 7; ++k) {
    TReportControl &cell = *cells[static_cast<size_t>(k)];
    cell.Font = TReportFont();
    cell.Font.Name = "Arial";
    cell.Font.Size = e.FontSize;
    cell.FontColor = kReportBlack;
    cell.Transparent = true;
    cell.Caption = headerCellText(*settings[static_cast<size_t>(k)], cell);
    QRControlEnabled(&cell, cell.Caption.empty() ? kReportOff : kReportOn);
    const TReportTextSize size = ReportTextSize(cell.Caption, cell.Font, dpi());
    cell.Width = size.Width;
    cell.Height = size.Height;
    if (rows[k] == 'T') {
      double top = ReportPoints(cell.Font.Size) - cell.Height;
      if (cell.Font.Size < 20.0) top = std::round(top / 2);
      cell.Top = std::max(0.0, top);
      topPlace = cell.Top;
    } else if (rows[k] == 'B') {
      cell.Top = logoHeight() + px(2);
      bottomPlace = cell.Top;
    }
    const double width = e.PrintableWidth;
    cell.Left = across[k] == 'L'   ? 0.0
                : across[k] == 'C' ? (width - cell.Width) / 2
                                   : width - cell.Width - px(kHeaderRightGap);
  }
  for (int k = 0; k < 7; ++k) {
    TReportControl &cell = *cells[static_cast<size_t>(k)];
    if (rows[k] == 'M') cell.Top = std::round((topPlace + bottomPlace) / 2);
    LogLine("T:" + StrFromInt(std::lround(cell.Top)) + " L:" + StrFromInt(std::lround(cell.Left)) +
            " W:" + StrFromInt(std::lround(cell.Width)) + " C:" + cell.Caption + " | " +
            cell.Caption);
  }
  for (TReportControl *fixed : {&f.QRLabelTitle, &f.QRLabelHeader, &f.QRLabelReportname,
                                &f.QRPageLabel, &f.QRSysPageNo, &f.QRDate}) {
    QRControlEnabled(fixed, kReportOff);
    fixed->Caption.clear();
  }
  f.QRSysPageNo.Left = f.QRDate.Left = 2 * e.PrintableWidth;
  for (int i = 0; i < kReportDetailLabels; ++i)
    QRControlEnabled(ReportHeaderLabel(f, i), kReportOff);
  fillRow(true);
  // A menu's row that moved to this page carries its group's heading: the
  // one it had, or the group's heading again, above the row.
  if (e.Kind == kReportKindMenu && e.Pack != nullptr && e.Pack->BandWaiting() == &f.QRRow) {
    if (f.QRMenuLabel.Enabled)
      e.GroupValue = groupKey();
    else
      menuGroup();
  }
}

// ---- The summary ----

void summaryBeforePrint() {
  TReportEngine &e = E();
  TReportForm &f = F();
  if (!showsTotals()) return;
  const TSummaryTotals totals = summaryTotals();
  for (const TReportColumn &c : e.Columns) {
    for (int k = 0; k < kReportSummaryLabels; ++k) {
      if (!sameName(c.Name, totals[static_cast<size_t>(k)].first)) continue;
      TReportControl &label = f.QRSummaryLabel[static_cast<size_t>(k)];
      label.Left = c.Left;
      label.Width = c.Width;
      label.Top = px(2);
      label.Font = totalFont(c);
      label.Height = textHeight(c.FontSize);
      label.Transparent = true;
      QRLabelCaption(&label, totals[static_cast<size_t>(k)].second);
      QRLabelAlignCode(&label, std::string(1, c.Align == '?' ? 'R' : c.Align));
      QRControlEnabled(&label, kReportOn);
      QRControlEnabled(&f.QRSummary, kReportOn);
      f.QRSummary.Left = f.Pageheader.Left;
      if (ReportUnitsToPx(label.Width) < label.Font.Size) QRControlEnabled(&label, kReportOff);
    }
  }
}

// The report form's events reach the engine's steps.
class TEngineEvents : public TReportBandEvents {
 public:
  void BeforePrint() override { QReportBeforePrint(); }
  bool NeedData() override { return QReportNeedData(); }
  void PageHeaderBeforePrint() override { PageheaderBeforePrint(); }
  void SummaryBeforePrint() override { QRSummaryBeforePrint(); }
  void FooterBeforePrint() override { QRBandFooterBeforePrint(); }
};

std::string pdfFileName() {
  std::string name = StrFilenameSafe(RuleCsvGetItem(kItemName, E().Definition));
  if (trimmed(name).empty()) name = "Report";
  return name + ".pdf";
}

}  // namespace

// ---- The report form's events ----

void QReportBeforePrint() {
  LogLine(" TReportForm.QReportBeforePrint");
  resetRun();
}

bool QReportNeedData() {
  const int kind = ReportEngine().Kind;
  if (isTagKind(kind)) return tagStep();
  if (kind == kReportKindList) return listStep();
  return rowStep();
}

void PageheaderBeforePrint() { pageHeader(); }

void QRSummaryBeforePrint() { summaryBeforePrint(); }

void QRBandFooterBeforePrint() {
  LogLine("Print Footer");
  const TReportPageLayout &page = ReportEngine().Form->Page;
  LogLine("Margins=" + StrFromFloatDecimals(1, page.LeftMargin) + ", " +
          StrFromFloatDecimals(1, page.RightMargin));
}

// ---- The engine's state ----

TReportEngine::TReportEngine() = default;
TReportEngine::~TReportEngine() = default;

namespace {
std::unique_ptr<TReportEngine> &engineHolder() {
  static std::unique_ptr<TReportEngine> engine = std::make_unique<TReportEngine>();
  return engine;
}
}  // namespace

TReportEngine &ReportEngine() { return *engineHolder(); }
void ResetReportEngine() { engineHolder() = std::make_unique<TReportEngine>(); }

TReportHooks &ReportHooks() {
  static TReportHooks hooks;
  return hooks;
}

TReportTarget ReportTargetFromSettings(bool tags) {
  const TIniGlobals &ini = Ini();
  TReportTarget target;
  target.Printer = ini.inisPrinter;
  if (tags) {
    target.Paper = ini.inisTagPageSize;
    target.Landscape = ini.inisTagPageOrientation == "Landscape";
  } else {
    target.Paper = ini.inisPrinterPageSize;
    target.Landscape = ini.IniPrinterOrientation != 0;
  }
  if (target.Paper.empty() || target.Paper == "Default") target.Paper = "A4";
  const auto custom = [](const std::string &mmText) {
    return std::max(1000.0, std::round(mmSetting(mmText)));
  };
  target.CustomWidth = custom(ini.inisPrinterCustomWidth);
  target.CustomHeight = custom(ini.inisPrinterCustomHeight);
  return target;
}

double ReportSheetGap(int n, double pitch, double &carried) {
  const double whole = std::floor(pitch);
  double gap = whole;
  if (std::floor(n * pitch) - (whole + carried) > 1.0) gap += 1.0;
  carried += gap;
  return gap;
}

namespace {
void applyPrintedTag(const std::string &tag) {
  if (tag.empty()) return;
  Ini().inisPreviousPrintedTag = tag;
  LogLine("Report Previous Printed Tag=" + tag);
}

// What a report run changes outside the engine lasts for that run only, so
// that the next print starts from its own definition: the visiting order its
// caller set goes back to file order, the pages keep the filters they were
// listed by (the run's own walks, bottle by bottle for a rack report, would
// take their place) and the first-tag dialog's border choice ends. The
// document is complete before any window shows it, so nothing after the run
// needs them; a search after a preview finds the wines in file order.
class TReportRunScope {
 public:
  TReportRunScope() = default;
  ~TReportRunScope() {
    IOCellarAccessResetSortOrder();
    LabelSheet().ShowBorders = false;
  }
  TReportRunScope(const TReportRunScope &) = delete;
  TReportRunScope &operator=(const TReportRunScope &) = delete;

 private:
  const TPageFiltersKept m_pageFilters;
};
}  // namespace

void Reportsetup(const std::string &definition, const TWineFilter &filter) {
  TReportEngine &e = ReportEngine();
  LogLine("> Report: Reportsetup " + definition);
  if (!definition.empty()) e.Definition = definition;
  const TStringList *criteria = filter.Criteria;
  TStringList rows = criteria != nullptr ? *criteria : TStringList();
  e.Filter = filter;
  e.Criteria = std::move(rows);
  e.Filter.Criteria = criteria != nullptr ? &e.Criteria : nullptr;
  e.PrintedRows = 0;
  if (!e.Form) {
    LogLine("> Report: Repsetup init");
    MainHourglassOn();
    e.Form = std::make_unique<TReportForm>();
    MainHourglassOff();
    LogLine("< Report: Repsetup init");
  }
  deriveKind();
  pageLayout();
  resetRun();
  LogLine("ReportSetupGlobalVars");
  placeColumns();
  LogLine("< Report: Reportsetup: " + e.Definition);
}

TReportDocument ReportBuildDocument(const TReportDevice &device) {
  TReportEngine &e = ReportEngine();
  if (!e.Form) e.Form = std::make_unique<TReportForm>();
  e.Device = device;
  deriveKind();
  pageLayout();
  // The bottle lists are built once per layout, before the first row.
  e.RackRows.Clear();
  e.TagRows.Clear();
  if (e.Kind == kReportKindRackContents)
    e.RackRows =
        ReportRackContentsRows(e.CellarFile, e.Filter, CsvItem(0, item(kItemSort)) == "Row");
  if (e.Kind == kReportKindPerTag)
    e.TagRows = ReportPerTagRows(e.CellarFile, e.Filter, item(kItemSort));
  if (!isTagKind(e.Kind)) fitColumnsToTexts();
  TReportPack pack(*e.Form, device);
  TEngineEvents events;
  e.Pack = &pack;
  TReportDocument document = pack.Run(events);
  e.Pack = nullptr;
  LogCloseLogfile();
  return document;
}

bool QPreview(bool preview) {
  TReportEngine &e = ReportEngine();
  LogLine(" > DoReport QPreview");
  deriveKind();
  e.PrintListPosition = 0;
  if (!preview) e.PrintMissed = true;
  if (Ini().inisPrinter.empty()) {
    ConfirmMessage("Please select a printer");
    return false;
  }
  const TReportHooks &hooks = ReportHooks();
  TReportTarget target = ReportTargetFromSettings(isTagKind(e.Kind));
  if (!preview && target.Printer == kReportPdfPrinter) {
    target.PdfFile = FileDialogSave("Print to a PDF File", Ini().sIniCellarFolder, "pdf",
                                    "PDF Files (*.pdf)|*.pdf", pdfFileName());
    if (target.PdfFile.empty()) {
      LogLine(" < DoReport QPreview: no PDF file chosen");
      return false;
    }
  }
  std::string error;
  TReportDevice device;
  if (!hooks.OpenDevice || !hooks.Output || !hooks.OpenDevice(target, device, error)) {
    ConfirmMessage(error.empty() ? "The report cannot be printed: there is no printer to print on."
                                 : error);
    LogLine(" < DoReport QPreview: " + error);
    return false;
  }
  MainHourglassOn();
  const TReportDocument document = ReportBuildDocument(device);
  MainHourglassOff();
  const std::string tag = e.PrintedTag;
  const TReportOutcome outcome = hooks.Output(
      document, target, preview, [tag] { applyPrintedTag(tag); }, error);
  if (outcome == TReportOutcome::Failed)
    ConfirmMessage(error.empty() ? "The report could not be printed." : error);
  if (outcome == TReportOutcome::Printed) e.PrintMissed = false;
  LogLine(" < DoReport QPreview");
  MainSetStatus("");
  return outcome == TReportOutcome::Printed || outcome == TReportOutcome::Previewed;
}

bool RunNamedReport(const std::string &name, const TCellar &wine, const std::string &definition,
                    bool chooseFirstTag, bool preview, bool updateLastTag,
                    const TStringList *lines) {
  TReportEngine &e = ReportEngine();
  const TReportRunScope run;
  LogLine("RunNamedReport: " + name);
  e.UpdateLastTag = updateLastTag;
  e.Definition = definition;
  e.Record = wine;
  e.Bottle = 0;
  e.ListLines = lines != nullptr ? *lines : TStringList();
  std::string line = definition;
  const std::string type = RuleCsvGetItem(kItemType, line);
  if (chooseFirstTag && (contains(type, "Wine Tags") || contains(type, "Cellar Record Labels"))) {
    line = LblSelectFirstTag(line);
    e.Definition = line;
  }
  if (line.empty()) return false;
  MainHourglassOn();
  Reportsetup(line, BlankFilter());
  LogLine(" main: QRepsetup");
  MainHourglassOff();
  if (!acceptUnfitTagBarcodes()) return false;
  const bool shown = QPreview(preview);
  MainSetStatus("");
  return shown;
}

void PrintCurrentView(int page, bool preview) {
  const TReportRunScope run;
  MainHourglassOn();
  MainSetStatus("Please wait....");
  const bool cellarPage = page == 1;
  TGridObject *grid = cellarPage ? CellarGridObject() : AddWineGridObject();
  const TPrintOptions &print = cellarPage ? Ini().IniCellarPrintOptions : Ini().IniRefPrintOptions;
  std::string options = "YNNNNNN";
  if (print[kPrintOptionShadeAlternate] != 0) options[3] = 'Y';
  if (print[kPrintOptionWordWrap] != 0) options[4] = 'Y';
  TStringList fields;
  int fontSize = 10;
  if (grid != nullptr) {
    fontSize = grid->iFontSize;
    for (int col = 0; col < grid->ColCount(); ++col)
      fields.Add(CsvJoin(TStringList{grid->GetCell(col, 0), StrFromInt(grid->GetColWidth(col))}));
  }
  const std::string report = CsvJoin(
      TStringList{cellarPage ? "0" : "1", "", StrFromInt(fontSize), options, CsvJoin(fields), ""});
  const TWineFilter &slot = SearchState().PageFilters[cellarPage ? 1 : 2];
  const std::string criteria = slot.Criteria != nullptr ? CsvJoin(*slot.Criteria) : std::string();
  const std::string line = CsvJoin(TStringList{"", "", criteria, "", "", "", "", report});
  Reportsetup(line, slot);
  LogLine(" main: QRepsetup");
  QPreview(preview);
  MainHourglassOff();
  MainSetStatus("");
}

bool ReportRightAlignedByDefault(std::string_view name) {
  static const char *const names[] = {
      "Vintage",      "Peak",        "Merit",         "Value",       "Stock",      "Price",
      "Total Price",  "Total Value", "Total Gain",    "Taste Next",  "Hold Until", "Drink By",
      "Bottles/Case", "Cases",       "Total Bottles", "Actual Cost", "Date Added", "Date Tapveled"};
  for (const char *n : names)
    if (AnsiSameText(name, n)) return true;
  return false;
}
