#pragma once
// The report's page model. A report is laid out on a form of bands and labels
// (the page header, the rows with their note bands, the summary and the
// footer); the report engine sets the labels' texts, places and fonts for each
// row, and the band printer (TReportPack) stacks the bands into pages and
// columns. What comes out is a document: pages of positioned texts, fills,
// lines, pictures and barcodes, measured for the device that will print it.
// Nothing here paints: the window layer draws a document on a printer, a PDF
// file, the preview or an image.
//
// One unit throughout: tenths of a millimetre ("units"). The lengths stored
// in report definitions and tag layouts are pixels of the 96 ppi screen they
// were designed on (ReportPx turns them into units); sizes in points are
// turned by ReportPoints.
//
// Text is measured through a slot the window fills with the font metrics of
// the target device's resolution, so that the preview and the print of one
// document break their pages alike.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// ---- Units ----

inline constexpr double kReportUnitsPerMm = 10.0;
inline constexpr double kReportUnitsPerInch = 254.0;
// Report definitions and tag layouts hold pixels of a screen of this resolution.
inline constexpr double kReportDesignPpi = 96.0;
// Design pixels to units, and back.
double ReportPx(double pixels);
double ReportUnitsToPx(double units);
// Points to units.
double ReportPoints(double points);

// ---- Fonts and measured text ----

struct TReportFont {
  std::string Name = "Times New Roman";
  double Size = 10.0;  // points
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  bool operator==(const TReportFont &) const = default;
};
// The style letters of a definition ("B", "I", "U", "S", anywhere) on a font.
void ReportFontSetStyle(TReportFont &font, std::string_view letters);

// Colours as 0xRRGGBB.
inline constexpr uint32_t kReportBlack = 0x000000;
inline constexpr uint32_t kReportWhite = 0xFFFFFF;
// A Windows colour value (red in the low byte) as 0xRRGGBB.
uint32_t ReportRgbOfWindowsColor(uint32_t windowsColor);

struct TReportTextSize {
  double Width = 0.0;
  double Height = 0.0;
};
// A picture fitted into a box: the file that is shown and its size in units.
struct TReportPicture {
  std::string File;
  double Width = 0.0;
  double Height = 0.0;
};

// What the report measures through the window (MainInstallWindowHooks fills
// it; tests install a fixed-pitch measure).
struct TReportMeasureHooks {
  // The size of the text on one line in the font, in units, on a device of
  // dpi dots per inch. Text is Windows-1252.
  std::function<TReportTextSize(std::string_view text, const TReportFont &font, int dpi)> TextSize;
  // The width of a barcode of the text as the screen's sizing barcode draws
  // it, in units.
  std::function<double(std::string_view text)> BarcodeWidth;
  // The picture shown for a file (the fallback when the file is missing or
  // empty) fitted into widthLimit x heightLimit units, its aspect kept.
  std::function<TReportPicture(const std::string &file, const std::string &fallback,
                               double widthLimit, double heightLimit)>
      FitPicture;
};
TReportMeasureHooks &ReportMeasureHooks();

TReportTextSize ReportTextSize(std::string_view text, const TReportFont &font, int dpi);
// The text broken into lines no wider than width: at line breaks, then
// between words, and inside a word that is wider than a line on its own.
std::vector<std::string> ReportWrapText(std::string_view text, const TReportFont &font,
                                        double width, int dpi);
// The longest start of the text whose one-line width is at most width.
std::string ReportFitText(std::string_view text, const TReportFont &font, double width, int dpi);

// ---- The device ----

// The page of the target device and its resolution.
struct TReportDevice {
  double PageWidth = 2100.0;
  double PageHeight = 2970.0;
  int Dpi = 1200;
};

// ---- The form: bands and labels ----

enum class TReportControlKind : uint8_t {
  Band,
  Label,
  SystemData,
  Shape,
  Image,
  Memo,
  RichText,
  Barcode,
};

// One band or one element of a band. Places are in units; an element's place
// is counted from its band's top left.
struct TReportControl {
  std::string Name;
  TReportControlKind Kind = TReportControlKind::Label;
  bool Enabled = true;
  bool Visible = true;
  double Left = 0.0;
  double Top = 0.0;
  double Width = 0.0;
  double Height = 0.0;
  // A label's caption, a memo's or rich text's lines joined by "\n", a
  // barcode's value, an image's file.
  std::string Caption;
  TReportFont Font;
  uint32_t FontColor = kReportBlack;
  uint32_t Color = kReportWhite;
  bool Transparent = false;
  // "L", "R", "C"; "?" for another alignment.
  char Alignment = 'L';
  bool AutoSize = false;
  bool AutoStretch = false;
  bool WordWrap = false;
  double PenWidth = 0.0;  // a shape's line, units
};

// Actions of the control operations.
inline constexpr int kReportAsk = 0;
inline constexpr int kReportOn = 1;
inline constexpr int kReportOff = 2;

// The page as the pack lays bands on it.
struct TReportPageLayout {
  double LeftMargin = 100.0;
  double RightMargin = 100.0;
  double TopMargin = 100.0;
  double BottomMargin = 100.0;
  int Columns = 1;
  double ColumnSpace = 0.0;
  // 0: the width between the margins shared by the columns.
  double ColumnWidth = 0.0;
};

inline constexpr int kReportHeadingLabels = 22;
inline constexpr int kReportDetailLabels = 21;
inline constexpr int kReportSummaryLabels = 7;

// The report form "Tapveled Report": every band and element the engine sets.
struct TReportForm {
  TReportForm();
  TReportForm(const TReportForm &) = delete;
  TReportForm &operator=(const TReportForm &) = delete;

  TReportPageLayout Page;
  std::string ReportTitle;

  TReportControl Pageheader;
  TReportControl QRLabelHeader;
  TReportControl QRDate;
  std::array<TReportControl, kReportHeadingLabels> QRHead;
  TReportControl QRLabelTitle;
  TReportControl ReportHeaderImage;
  TReportControl QRPageLabel;
  TReportControl QRSysPageNo;
  TReportControl QRShape1;
  TReportControl QRLabelReportname;
  TReportControl QRHdTopMid, QRHdTopRH, QRHdMidMid, QRHdMidRH, QRHdBotLH, QRHdBotMid, QRHdBotRH;

  TReportControl QRSummary;
  std::array<TReportControl, kReportSummaryLabels> QRSummaryLabel;  // QRSummary1..7

  TReportControl QRMemoAboveBand;
  TReportControl QRMemoAbove;
  TReportControl QRRow;
  TReportControl QRLabelBorder;
  std::array<TReportControl, kReportDetailLabels> QRLabel;
  TReportControl QRMenuLabel;
  TReportControl QRBarcode2;
  TReportControl QRBandFooter;
  TReportControl QRMemoFooter;
  TReportControl QRMemoBelowBand;
  TReportControl QRMemoBelow;

  // The elements of a band, in drawing order.
  std::vector<TReportControl *> Elements(const TReportControl &band);
  // The seven header cells, top centre first.
  std::array<TReportControl *, 7> HeaderCells();
};

// Enables (1) or disables (2) a label, band, system-data field or barcode,
// also making it visible exactly when enabled, or only asks (0); the state
// before. Any other kind is left alone and answers false.
bool QRControlEnabled(TReportControl *control, int action);
// Whether a label sizes itself to its text; the state before.
bool QRLabelAutoSize(TReportControl *label, int action);
// Whether a label grows downwards for wrapped text; the state before.
bool QRLabelAutoStretch(TReportControl *label, int action);
// Sets the alignment from the code's first letter ("C", "L", "R"; blank is
// "L"; another letter leaves it); the code before ("?" for another alignment).
std::string QRLabelAlignCode(TReportControl *label, std::string_view code);
// Sets the caption unless the text is "?"; the caption before.
std::string QRLabelCaption(TReportControl *label, std::string_view text);
// Heading label 0..21 and detail label 0..20; nullptr outside.
TReportControl *ReportHeaderLabel(TReportForm &form, int index);
TReportControl *ReportDetailLabel(TReportForm &form, int index);
// The height of "Yy" at the size plus one point in the form's font.
double ReportTextHeight(double fontSize, int dpi);

// ---- The document ----

enum class TReportItemKind : uint8_t { Text, Fill, Line, Frame, Picture, Barcode };

// One thing on a page. Places are units from the page's top left corner.
struct TReportItem {
  TReportItemKind Kind = TReportItemKind::Text;
  double Left = 0.0;
  double Top = 0.0;
  double Width = 0.0;
  double Height = 0.0;
  // Text: its lines joined by "\n" (Windows-1252); Picture: the file;
  // Barcode: the value.
  std::string Text;
  TReportFont Font;
  double LineHeight = 0.0;
  uint32_t Color = kReportBlack;  // text, line, frame or bars
  // A text's background; a fill's colour. kReportNoFill: none.
  uint32_t Background = 0xFFFFFFFFU;
  char Alignment = 'L';
};
inline constexpr uint32_t kReportNoFill = 0xFFFFFFFFU;

struct TReportPage {
  std::vector<TReportItem> Items;
};

struct TReportDocument {
  TReportDevice Device;
  std::string Title;
  std::vector<TReportPage> Pages;
};

// The document as one HTML file: each page a box of its size with its texts,
// fills and lines in place (pictures and barcodes as their files and values).
std::string ReportDocumentHtml(const TReportDocument &document);

// ---- The band printer ----

// What the pack asks of the engine while it prints.
class TReportBandEvents {
 public:
  virtual ~TReportBandEvents() = default;
  virtual void BeforePrint() = 0;
  // Fills the row bands with the next row; false when there is none.
  virtual bool NeedData() = 0;
  virtual void PageHeaderBeforePrint() = 0;
  virtual void SummaryBeforePrint() = 0;
  virtual void FooterBeforePrint() = 0;
};

// Prints the form into a document: the page header at each page's top, the
// footer at its foot, for each row the note band above, the row and the band
// below (in the page's columns, top to bottom, then the next column), and
// the summary band after the last row.
class TReportPack {
 public:
  TReportPack(TReportForm &form, const TReportDevice &device);
  TReportDocument Run(TReportBandEvents &events);

  // The page being printed, from 1.
  int PageNumber() const { return m_pageNumber; }
  // The column of the page being filled, from 0.
  int Column() const { return m_column; }
  // Moves on to the top of the next column (the next page after the last
  // column) before the next row; only while the pack runs.
  void NewColumn();
  // The band that waits to be placed while the pack moves on to a new column
  // or page (its page header is printed before it); nullptr between bands.
  const TReportControl *BandWaiting() const { return m_waiting; }

 private:
  double columnLeft() const;
  double bodyBottom() const;
  void startPage(TReportBandEvents &events);
  void finishPage(TReportBandEvents &events);
  void nextColumn(TReportBandEvents &events);
  // The band's height with its stretching elements grown.
  double bandHeight(const TReportControl &band);
  void placeBand(const TReportControl &band, double left, double top, double height);
  void placeBandSplitting(TReportBandEvents &events, const TReportControl &band);
  void printDetailBand(TReportBandEvents &events, const TReportControl &band);

  TReportForm &m_form;
  TReportDevice m_device;
  TReportDocument m_document;
  int m_pageNumber = 0;
  int m_column = 0;
  double m_y = 0.0;
  double m_columnTop = 0.0;
  double m_footerHeight = 0.0;
  TReportBandEvents *m_events = nullptr;
  const TReportControl *m_waiting = nullptr;
};
