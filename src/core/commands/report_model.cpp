/*
 * Holds the report form with its bands and elements, measures and wraps text in tenths of a
 * millimetre, and turns the form into pages of positioned items. TReportPack::Run drives the
 * printing: its event handler fills the form's controls, layoutBand measures a band from their
 * current state, and emitBand copies the result onto the last page of the document. The form is
 * the state shared between handler and pack, so a band has to be filled before it is laid out.
 * Text measuring goes through one process-wide set of hooks, with an estimate when no hook is
 * installed. A finished document no longer refers to the form and can be written out by
 * ReportDocumentHtml.
 */
#include "core/commands/report_model.h"

#include <algorithm>
#include <cmath>

#include "core/text/text_routines.h"
#include "platform/ansi_text.h"

namespace {

// Without a window to measure, a plain estimate keeps the layout sane: half
// an em per character and a line of 1.2 ems.
constexpr double kFallbackAdvance = 0.5;
constexpr double kFallbackLineHeight = 1.2;

double unitsOfFont(const TReportFont &font) { return ReportPoints(font.Size); }

// The default places of the form's parts at design time: the engine sets
// what matters for each run.
TReportControl makeControl(std::string name, TReportControlKind kind) {
  // Places and sizes stay 0 here. Until a width is set, layoutBand does not wrap the control's
  // text, even with WordWrap on.
  TReportControl control;
  control.Name = std::move(name);
  control.Kind = kind;
  return control;
}

// Labels start transparent, so emitBand gives them no background whatever their Color is, until
// Transparent is cleared.
TReportControl makeLabel(std::string name, std::string caption = {}) {
  TReportControl label = makeControl(std::move(name), TReportControlKind::Label);
  label.Caption = std::move(caption);
  label.Transparent = true;
  return label;
}

// Escaping has to come before the line breaks are replaced; the other way round, the inserted <br>
// tags would be escaped too and show up as text.
void appendHtmlText(std::string &out, std::string_view text) {
  std::string escaped = StrHtmlEscape(text);
  StrReplaceInPlace(escaped, "\n", "<br>");
  out += escaped;
}

// Fills the digits from the right, one nibble per step: 0x00FF80 puts 0 at position 6, 8 at
// position 5, and ends as "#00ff80". Bits above the lowest 24 are ignored, so kReportNoFill would
// come out as white and must be tested for beforehand.
std::string cssColor(uint32_t rgb) {
  static const char digits[] = "0123456789abcdef";
  std::string text = "#000000";
  for (int i = 0; i < 6; ++i) text[static_cast<size_t>(6 - i)] = digits[(rgb >> (4 * i)) & 0xF];
  return text;
}

// Ten units make a millimetre, so a page width of 2100 becomes "210.000000mm".
std::string mm(double units) { return std::to_string(units / kReportUnitsPerMm) + "mm"; }

}  // namespace

// ---- Units ----

double ReportPx(double pixels) { return pixels * kReportUnitsPerInch / kReportDesignPpi; }
// The inverse of ReportPx: 96 pixels are one inch or 254 units, so one pixel is about 2.65 units.
double ReportUnitsToPx(double units) { return units * kReportDesignPpi / kReportUnitsPerInch; }
// A point is 1/72 inch, which makes 10 points about 35.28 units.
double ReportPoints(double points) { return points * kReportUnitsPerInch / 72.0; }

// Sets all four flags anew instead of adding to them: "bu" gives bold and underline and clears
// italic and strikeout, and an empty string clears everything.
void ReportFontSetStyle(TReportFont &font, std::string_view letters) {
  const std::string upper = AnsiUpperCase(letters);
  font.Bold = upper.find('B') != std::string::npos;
  font.Italic = upper.find('I') != std::string::npos;
  font.Underline = upper.find('U') != std::string::npos;
  font.StrikeOut = upper.find('S') != std::string::npos;
}

// Swaps the lowest and the third byte and keeps the middle one: pure red, 0x0000FF as a Windows
// colour, becomes 0xFF0000. The top byte is dropped.
uint32_t ReportRgbOfWindowsColor(uint32_t windowsColor) {
  return ((windowsColor & 0xFF) << 16) | (windowsColor & 0xFF00) | ((windowsColor >> 16) & 0xFF);
}

// ---- Measuring ----

TReportMeasureHooks &ReportMeasureHooks() {
  // One instance for the whole program, made on first use. Changing a hook affects every later
  // measurement, so text laid out before and after the change may not agree.
  static TReportMeasureHooks hooks;
  return hooks;
}

TReportTextSize ReportTextSize(std::string_view text, const TReportFont &font, int dpi) {
  const TReportMeasureHooks &hooks = ReportMeasureHooks();
  if (hooks.TextSize) return hooks.TextSize(text, font, dpi);
  const double em = unitsOfFont(font);
  // Counts bytes, which equals characters because the text is in a single-byte code page.
  return {static_cast<double>(text.size()) * em * kFallbackAdvance, em * kFallbackLineHeight};
}

// Cuts by bytes without regard to words. The result can be empty when not even the first character
// fits, so a caller that loops over the remainder must make its own progress.
std::string ReportFitText(std::string_view text, const TReportFont &font, double width, int dpi) {
  if (ReportTextSize(text, font, dpi).Width <= width) return std::string(text);
  // Widths grow with the length: the longest start that fits by halving.
  size_t low = 0;
  // From here on, the start of length high is too wide and the one of length low is taken to fit.
  // With ten characters of 17.64 units and a width of 60, the tries are 5 (too wide), 2 (fits), 3
  // (fits, 52.9) and 4 (too wide, 70.6), which leaves low at 3.
  size_t high = text.size();
  while (low + 1 < high) {
    const size_t middle = (low + high) / 2;
    if (ReportTextSize(text.substr(0, middle), font, dpi).Width <= width)
      low = middle;
    else
      high = middle;
  }
  return std::string(text.substr(0, low));
}

std::vector<std::string> ReportWrapText(std::string_view text, const TReportFont &font,
                                        double width, int dpi) {
  std::vector<std::string> lines;
  const double space = ReportTextSize(" ", font, dpi).Width;
  size_t start = 0;
  // The comparison includes the end of the text, so a text ending in a line break yields a last
  // empty line, and an empty text yields one empty line.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view paragraph = text.substr(start, end - start);
    // Lines may end in CR LF; the split is at the LF, so the CR is still attached and would be
    // measured and printed.
    if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
    std::string line;
    double lineWidth = 0.0;
    size_t at = 0;
    while (at < paragraph.size()) {
      size_t wordEnd = paragraph.find(' ', at);
      if (wordEnd == std::string_view::npos) wordEnd = paragraph.size();
      std::string word(paragraph.substr(at, wordEnd - at));
      at = wordEnd + 1;
      double wordWidth = ReportTextSize(word, font, dpi).Width;
      // The line's width is kept as a running sum of word and space widths, so that each word is
      // measured once rather than the whole line again for every word added.
      const double joined = line.empty() ? wordWidth : lineWidth + space + wordWidth;
      if (joined <= width) {
        if (!line.empty()) line += ' ';
        line += word;
        lineWidth = joined;
        continue;
      }
      if (!line.empty()) lines.push_back(std::move(line));
      // A moved-from string has an unspecified value, so it has to be cleared before line is used
      // again.
      line.clear();
      // A word wider than a line is broken where it reaches the edge.
      while (wordWidth > width && word.size() > 1) {
        std::string head = ReportFitText(word, font, width, dpi);
        // Takes at least one character even when none fits. Without this, nothing would be erased
        // from the word and the loop would never end.
        if (head.empty()) head = word.substr(0, 1);
        word.erase(0, head.size());
        lines.push_back(std::move(head));
        wordWidth = ReportTextSize(word, font, dpi).Width;
      }
      // The remainder of a broken word opens the next line and is not pushed yet, so the following
      // words can still join it.
      line = std::move(word);
      lineWidth = wordWidth;
    }
    lines.push_back(std::move(line));
    if (end == text.size()) break;
    start = end + 1;
  }
  return lines;
}

// ---- The form ----

TReportForm::TReportForm() {
  using K = TReportControlKind;
  Pageheader = makeControl("Pageheader", K::Band);
  QRLabelHeader = makeLabel("QRLabelHeader", "Cellar:");
  QRDate = makeControl("QRDate", K::SystemData);
  // Heading 14 is spelled with a small h, unlike its neighbours, which matters to anything that
  // compares Name exactly.
  for (int i = 0; i < kReportHeadingLabels; ++i)
    QRHead[static_cast<size_t>(i)] = makeLabel(i == 14 ? "QRhead14" : "QRHead" + std::to_string(i));
  QRLabelTitle = makeLabel("QRLabelTitle", "Tapvel");
  ReportHeaderImage = makeControl("ReportHeaderImage", K::Image);
  QRPageLabel = makeLabel("QRPageLabel", "Page");
  QRSysPageNo = makeControl("QRSysPageNo", K::SystemData);
  QRShape1 = makeControl("QRShape1", K::Shape);
  QRLabelReportname = makeLabel("QRLabelReportname");
  QRHdTopMid = makeLabel("QRHdTopMid");
  QRHdTopRH = makeLabel("QRHdTopRH");
  QRHdMidMid = makeLabel("QRHdMidMid");
  QRHdMidRH = makeLabel("QRHdMidRH");
  QRHdBotLH = makeLabel("QRHdBotLH");
  QRHdBotMid = makeLabel("QRHdBotMid");
  QRHdBotRH = makeLabel("QRHdBotRH");
  QRSummary = makeControl("QRSummary", K::Band);
  // The names count from 1 and the array from 0: QRSummaryLabel[0] is named "QRSummary1".
  for (int i = 0; i < kReportSummaryLabels; ++i)
    QRSummaryLabel[static_cast<size_t>(i)] = makeLabel("QRSummary" + std::to_string(i + 1));
  QRMemoAboveBand = makeControl("QRMemoAboveBand", K::Band);
  QRMemoAbove = makeControl("QRMemoAbove", K::RichText);
  QRRow = makeControl("QRRow", K::Band);
  QRLabelBorder = makeControl("QRLabelBorder", K::Shape);
  for (int i = 0; i < kReportDetailLabels; ++i)
    QRLabel[static_cast<size_t>(i)] = makeLabel("QRLabel" + std::to_string(i));
  QRMenuLabel = makeLabel("QRMenuLabel", "Menu");
  QRBarcode2 = makeControl("QRBarcode2", K::Barcode);
  QRBandFooter = makeControl("QRBandFooter", K::Band);
  QRMemoFooter = makeControl("QRMemoFooter", K::Memo);
  QRMemoBelowBand = makeControl("QRMemoBelowBand", K::Band);
  QRMemoBelow = makeControl("QRMemoBelow", K::RichText);
  // These three hold running text: wrapping breaks it at the control's width, and stretching lets
  // the control and its band grow with the number of lines.
  for (TReportControl *memo : {&QRMemoAbove, &QRMemoBelow, &QRMemoFooter}) {
    memo->Transparent = true;
    memo->WordWrap = true;
    memo->AutoStretch = true;
  }
  QRShape1.PenWidth = ReportPx(1);
  QRLabelBorder.PenWidth = ReportPx(1);
  // Both are left out of every row until they are switched on, since layoutBand skips elements
  // that are not enabled and visible.
  QRLabelBorder.Enabled = QRLabelBorder.Visible = false;
  QRBarcode2.Enabled = QRBarcode2.Visible = false;
}

// Bands are recognised by address, not by name or kind, so the argument must be this form's own
// member; a copy of a band or any other control gives an empty list. The pointers lead into the
// form and are valid as long as it lives.
std::vector<TReportControl *> TReportForm::Elements(const TReportControl &band) {
  std::vector<TReportControl *> list;
  if (&band == &Pageheader) {
    list = {&QRLabelHeader, &QRDate,      &QRLabelTitle, &ReportHeaderImage,
            &QRPageLabel,   &QRSysPageNo, &QRShape1,     &QRLabelReportname};
    for (TReportControl *cell : HeaderCells()) list.push_back(cell);
    for (TReportControl &heading : QRHead) list.push_back(&heading);
  } else if (&band == &QRSummary) {
    for (TReportControl &label : QRSummaryLabel) list.push_back(&label);
  } else if (&band == &QRMemoAboveBand) {
    list = {&QRMemoAbove};
  } else if (&band == &QRRow) {
    // The border comes first so that the labels that follow are drawn over it.
    list = {&QRLabelBorder, &QRMenuLabel};
    for (TReportControl &label : QRLabel) list.push_back(&label);
    list.push_back(&QRBarcode2);
  } else if (&band == &QRBandFooter) {
    list = {&QRMemoFooter};
  } else if (&band == &QRMemoBelowBand) {
    list = {&QRMemoBelow};
  }
  return list;
}

std::array<TReportControl *, 7> TReportForm::HeaderCells() {
  return {&QRHdTopMid, &QRHdTopRH, &QRHdMidMid, &QRHdMidRH, &QRHdBotLH, &QRHdBotMid, &QRHdBotRH};
}

bool QRControlEnabled(TReportControl *control, int action) {
  if (control == nullptr) return false;
  using K = TReportControlKind;
  const K kind = control->Kind;
  // Shapes are among the kinds left out, so QRLabelBorder has to be switched through its own
  // fields.
  if (kind != K::Label && kind != K::Band && kind != K::SystemData && kind != K::Barcode)
    return false;
  const bool before = control->Enabled;
  if (action == kReportOn || action == kReportOff) {
    control->Enabled = action == kReportOn;
    // Both flags are kept in step because layoutBand requires both for an element, while the pack
    // looks only at Enabled for a band.
    control->Visible = control->Enabled;
  }
  return before;
}

bool QRLabelAutoSize(TReportControl *label, int action) {
  if (label == nullptr) return false;
  const bool before = label->AutoSize;
  if (action == kReportOn || action == kReportOff) label->AutoSize = action == kReportOn;
  return before;
}

bool QRLabelAutoStretch(TReportControl *label, int action) {
  if (label == nullptr) return false;
  const bool before = label->AutoStretch;
  if (action == kReportOn || action == kReportOff) label->AutoStretch = action == kReportOn;
  return before;
}

std::string QRLabelAlignCode(TReportControl *label, std::string_view code) {
  if (label == nullptr) return "?";
  const char before = label->Alignment;
  // An empty code counts as "L" and does change the label. To ask without changing, pass a letter
  // outside C, L and R, such as "?".
  const char letter = code.empty() ? 'L' : UpCaseChar(code.front());
  if (letter == 'C' || letter == 'L' || letter == 'R') label->Alignment = letter;
  return std::string(1, before == 'C' || before == 'L' || before == 'R' ? before : '?');
}

std::string QRLabelCaption(TReportControl *label, std::string_view text) {
  if (label == nullptr) return {};
  std::string before = label->Caption;
  if (text != "?") label->Caption = std::string(text);
  return before;
}

TReportControl *ReportHeaderLabel(TReportForm &form, int index) {
  if (index < 0 || index >= kReportHeadingLabels) return nullptr;
  return &form.QRHead[static_cast<size_t>(index)];
}

TReportControl *ReportDetailLabel(TReportForm &form, int index) {
  if (index < 0 || index >= kReportDetailLabels) return nullptr;
  return &form.QRLabel[static_cast<size_t>(index)];
}

double ReportTextHeight(double fontSize, int dpi) {
  TReportFont font;
  // A fresh font is used, so the measure is for the default face in its plain style, not for the
  // font of a particular label.
  font.Size = fontSize + 1.0;
  return ReportTextSize("Yy", font, dpi).Height;
}

// ---- HTML ----

std::string ReportDocumentHtml(const TReportDocument &document) {
  // The text bytes are copied without conversion, so the declared charset has to match the
  // Windows-1252 text of the items.
  std::string out = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"windows-1252\">\n<title>";
  appendHtmlText(out, document.Title);
  out +=
      "</title>\n<style>\n.page{position:relative;margin:8px auto;border:1px solid #888;"
      "overflow:hidden;background:#fff}\n.page div{position:absolute;overflow:hidden;"
      "white-space:pre}\n</style>\n</head>\n<body>\n";
  for (const TReportPage &page : document.Pages) {
    // The page box is positioned relative and the items absolute, so an item's left and top count
    // from its page's corner, as they do in the document.
    out += "<div class=\"page\" style=\"width:" + mm(document.Device.PageWidth) +
           ";height:" + mm(document.Device.PageHeight) + "\">\n";
    for (const TReportItem &item : page.Items) {
      std::string style = "left:" + mm(item.Left) + ";top:" + mm(item.Top) +
                          ";width:" + mm(item.Width) + ";height:" + mm(item.Height);
      switch (item.Kind) {
        case TReportItemKind::Text: {
          style += ";font-family:'" + StrHtmlEscape(item.Font.Name) + "'";
          style += ";font-size:" + std::to_string(item.Font.Size) + "pt";
          if (item.Font.Bold) style += ";font-weight:bold";
          if (item.Font.Italic) style += ";font-style:italic";
          if (item.Font.Underline) style += ";text-decoration:underline";
          style += ";line-height:" + mm(item.LineHeight);
          style += ";color:" + cssColor(item.Color);
          if (item.Background != kReportNoFill) style += ";background:" + cssColor(item.Background);
          // Any letter other than R and C, including "?", falls back to left.
          style += std::string(";text-align:") + (item.Alignment == 'R'   ? "right"
                                                  : item.Alignment == 'C' ? "center"
                                                                          : "left");
          out += "<div style=\"" + style + "\">";
          appendHtmlText(out, item.Text);
          out += "</div>\n";
          break;
        }
        case TReportItemKind::Fill:
          out +=
              "<div style=\"" + style + ";background:" + cssColor(item.Background) + "\"></div>\n";
          break;
        case TReportItemKind::Line:
        case TReportItemKind::Frame:
          // A line draws only the top edge of its box, a frame all four.
          out += "<div style=\"" + style + ";border" +
                 (item.Kind == TReportItemKind::Line ? "-top" : "") + ":1px solid " +
                 cssColor(item.Color) + "\"></div>\n";
          break;
        case TReportItemKind::Picture:
          out += "<div style=\"" + style + "\"><img src=\"";
          appendHtmlText(out, item.Text);
          out += "\" style=\"width:100%;height:100%\" alt=\"\"></div>\n";
          break;
        case TReportItemKind::Barcode:
          out += "<div style=\"" + style + ";font-family:monospace\">";
          appendHtmlText(out, item.Text);
          out += "</div>\n";
          break;
      }
    }
    out += "</div>\n";
  }
  out += "</body>\n</html>\n";
  return out;
}

// ---- The band printer ----

namespace {

// One element as measured for one printing of its band. Control points into the form and is not
// owned. LineHeight stays 0 for elements that are not text, which printDetailBand uses to tell
// that there is nothing to split.
struct TPlacedElement {
  const TReportControl *Control = nullptr;
  std::vector<std::string> Lines;
  double Height = 0.0;
  double LineHeight = 0.0;
};

struct TBandLayout {
  double Height = 0.0;
  std::vector<TPlacedElement> Elements;
};

bool isText(const TReportControl &control) {
  using K = TReportControlKind;
  return control.Kind == K::Label || control.Kind == K::Memo || control.Kind == K::RichText ||
         control.Kind == K::SystemData;
}

// Measures a band from the form's present state without changing the form. The result goes stale
// as soon as a handler alters the band, so it has to be made again after any event that may do so.
TBandLayout layoutBand(TReportForm &form, const TReportControl &band, int dpi) {
  TBandLayout layout;
  layout.Height = band.Height;
  for (const TReportControl *element : form.Elements(band)) {
    if (!element->Enabled || !element->Visible) continue;
    TPlacedElement placed;
    placed.Control = element;
    placed.Height = element->Height;
    if (isText(*element)) {
      placed.LineHeight = ReportTextSize("Yy", element->Font, dpi).Height;
      // Treated apart because ReportWrapText would return one empty line, and a stretching control
      // would then take up a line's height for no text.
      if (element->Caption.empty())
        placed.Lines.clear();
      else if (element->WordWrap && element->Width > 0.0)
        placed.Lines = ReportWrapText(element->Caption, element->Font, element->Width, dpi);
      else
        placed.Lines = {element->Caption};
      if (element->AutoStretch)
        placed.Height =
            std::max(placed.Height, placed.LineHeight * static_cast<double>(placed.Lines.size()));
      // Only text elements push the band's bottom down. Shapes, images and barcodes have to fit
      // within the band's own height.
      layout.Height = std::max(layout.Height, element->Top + placed.Height);
    }
    layout.Elements.push_back(std::move(placed));
  }
  return layout;
}

std::string joinLines(const std::vector<std::string> &lines) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += '\n';
    text += lines[i];
  }
  return text;
}

void emitBand(std::vector<TReportItem> &items, const TReportControl &band,
              const TBandLayout &layout, double left, double top) {
  using K = TReportControlKind;
  // The fill is emitted before the elements so that it lies beneath them, and it uses the laid-out
  // height so that it covers a stretched band too. A white band needs none.
  if (!band.Transparent && band.Color != kReportWhite) {
    TReportItem fill;
    fill.Kind = TReportItemKind::Fill;
    fill.Left = left;
    fill.Top = top;
    fill.Width = band.Width;
    fill.Height = layout.Height;
    fill.Background = band.Color;
    items.push_back(std::move(fill));
  }
  for (const TPlacedElement &placed : layout.Elements) {
    const TReportControl &e = *placed.Control;
    TReportItem item;
    item.Left = left + e.Left;
    item.Top = top + e.Top;
    item.Width = e.Width;
    item.Height = placed.Height;
    switch (e.Kind) {
      case K::Label:
      case K::Memo:
      case K::RichText:
      case K::SystemData: {
        const bool filled = !e.Transparent && e.Color != kReportWhite;
        std::string text = joinLines(placed.Lines);
        // Here continue moves on to the next element, so nothing is emitted. An empty text with a
        // background colour is still kept, because its coloured box shows.
        if (text.empty() && !filled) continue;
        item.Kind = TReportItemKind::Text;
        item.Text = std::move(text);
        item.Font = e.Font;
        item.LineHeight = placed.LineHeight;
        item.Color = e.FontColor;
        item.Background = filled ? e.Color : kReportNoFill;
        item.Alignment = e.Alignment;
        break;
      }
      case K::Shape:
        // A shape no higher than two pen widths is taken for a rule. With a pen of one design
        // pixel (2.65 units), that means a height of up to 5.29 units.
        item.Kind = e.Height <= e.PenWidth * 2.0 ? TReportItemKind::Line : TReportItemKind::Frame;
        if (item.Kind == TReportItemKind::Line) item.Height = e.PenWidth;
        item.Color = kReportBlack;
        break;
      case K::Image:
        if (e.Caption.empty()) continue;
        item.Kind = TReportItemKind::Picture;
        item.Text = e.Caption;
        break;
      case K::Barcode:
        if (e.Caption.empty()) continue;
        item.Kind = TReportItemKind::Barcode;
        item.Text = e.Caption;
        break;
      case K::Band:
        continue;
    }
    items.push_back(std::move(item));
  }
}

}  // namespace

// The form is held by reference and must outlive the pack; the device is copied.
TReportPack::TReportPack(TReportForm &form, const TReportDevice &device)
    : m_form(form), m_device(device) {}

double TReportPack::columnLeft() const {
  const TReportPageLayout &p = m_form.Page;
  const int columns = std::max(1, p.Columns);
  double width = p.ColumnWidth;
  // On a 2100 wide page with margins of 100, two columns and a space of 50, each column gets (2100
  // - 200 - 50) / 2 = 925 units, and the second one starts at 100 + 975 = 1075.
  if (width <= 0.0)
    width = (m_device.PageWidth - p.LeftMargin - p.RightMargin - (columns - 1) * p.ColumnSpace) /
            columns;
  return p.LeftMargin + m_column * (width + p.ColumnSpace);
}

// The lowest place a row band may reach. It depends on m_footerHeight, so it is valid only after
// startPage has measured the footer for the page.
double TReportPack::bodyBottom() const {
  return m_device.PageHeight - m_form.Page.BottomMargin - m_footerHeight;
}

void TReportPack::startPage(TReportBandEvents &events) {
  m_document.Pages.emplace_back();
  // Page number and column are set before the header event, so a handler that asks PageNumber() or
  // Column() already gets those of the new page.
  ++m_pageNumber;
  m_column = 0;
  m_y = m_form.Page.TopMargin;
  // The footer's room is reserved before any row is placed, but its texts are set only in
  // finishPage. FooterBeforePrint must therefore keep the footer within this height for it to stay
  // clear of the rows.
  m_footerHeight = m_form.QRBandFooter.Enabled
                       ? layoutBand(m_form, m_form.QRBandFooter, m_device.Dpi).Height
                       : 0.0;
  if (m_form.Pageheader.Enabled) {
    events.PageHeaderBeforePrint();
    // Asked again because the handler may have switched the header off for this page.
    if (m_form.Pageheader.Enabled) {
      const TBandLayout layout = layoutBand(m_form, m_form.Pageheader, m_device.Dpi);
      emitBand(m_document.Pages.back().Items, m_form.Pageheader, layout,
               m_form.Page.LeftMargin + m_form.Pageheader.Left, m_y);
      m_y += layout.Height;
    }
  }
  // Further columns of the page start here, below the header, which is printed once per page at
  // the left margin.
  m_columnTop = m_y;
}

void TReportPack::finishPage(TReportBandEvents &events) {
  if (!m_form.QRBandFooter.Enabled) return;
  events.FooterBeforePrint();
  const TBandLayout layout = layoutBand(m_form, m_form.QRBandFooter, m_device.Dpi);
  // Placed upwards from the bottom margin by its final height, so its lower edge stays put
  // whatever its height.
  emitBand(m_document.Pages.back().Items, m_form.QRBandFooter, layout,
           m_form.Page.LeftMargin + m_form.QRBandFooter.Left,
           m_device.PageHeight - m_form.Page.BottomMargin - layout.Height);
}

// With two columns, the first call on a page goes to column 1 at the same top; the second closes
// the page with its footer and starts a new one, which fires the footer and header events.
void TReportPack::nextColumn(TReportBandEvents &events) {
  if (m_column + 1 < std::max(1, m_form.Page.Columns)) {
    ++m_column;
    m_y = m_columnTop;
    return;
  }
  finishPage(events);
  startPage(events);
}

void TReportPack::printDetailBand(TReportBandEvents &events, const TReportControl &band) {
  TBandLayout layout = layoutBand(m_form, band, m_device.Dpi);
  // A band that is too high even for an empty column is not moved on, since the next column would
  // be no better and the pack would produce empty pages without end.
  const bool columnUsed = m_y > m_columnTop;
  // Set before nextColumn so that the page header's handler can learn through BandWaiting() which
  // band will follow it.
  m_waiting = &band;
  if (m_y + layout.Height > bodyBottom() && columnUsed) {
    nextColumn(events);
    // The new page's header may have changed the band (a menu's group
    // heading goes with the first row of a page).
    layout = layoutBand(m_form, band, m_device.Dpi);
  }
  const double room = bodyBottom() - m_y;
  const bool isNote = &band == &m_form.QRMemoAboveBand || &band == &m_form.QRMemoBelowBand;
  // A note longer than a whole column goes on over the next ones, line by line.
  while (isNote && layout.Height > room && !layout.Elements.empty() &&
         layout.Elements.front().LineHeight > 0.0) {
    TPlacedElement &note = layout.Elements.front();
    const double free = bodyBottom() - m_y - note.Control->Top;
    // Whole lines only: 2500 free units and a line height of 42 give 59 lines. The loop ends when
    // not one line fits or when all remaining lines do, and what is left is then emitted below in
    // one piece.
    const size_t fit = free > 0.0 ? static_cast<size_t>(free / note.LineHeight) : 0;
    if (fit == 0 || fit >= note.Lines.size()) break;
    // The part is a copy, so cutting its lines leaves the full list in layout, from which the
    // printed lines are then removed.
    TBandLayout part = layout;
    part.Elements.front().Lines.resize(fit);
    part.Elements.front().Height = note.LineHeight * static_cast<double>(fit);
    part.Height = note.Control->Top + part.Elements.front().Height;
    emitBand(m_document.Pages.back().Items, band, part, columnLeft() + band.Left, m_y);
    note.Lines.erase(note.Lines.begin(), note.Lines.begin() + static_cast<std::ptrdiff_t>(fit));
    note.Height = note.LineHeight * static_cast<double>(note.Lines.size());
    layout.Height = note.Control->Top + note.Height;
    // m_y is not advanced after a part, because moving on sets it to the top of the next column
    // anyway. The rest of the note is kept in layout and is not read from the form again.
    nextColumn(events);
  }
  m_waiting = nullptr;
  emitBand(m_document.Pages.back().Items, band, layout, columnLeft() + band.Left, m_y);
  m_y += layout.Height;
}

void TReportPack::NewColumn() {
  // m_events is set only during Run, so outside it the call does nothing. Called from NeedData, it
  // takes effect before the new row's bands are placed.
  if (m_events != nullptr) nextColumn(*m_events);
}

TReportDocument TReportPack::Run(TReportBandEvents &events) {
  m_document = TReportDocument();
  m_document.Device = m_device;
  m_pageNumber = 0;
  m_events = &events;
  // Comes before the title is read and the first page is laid out, so the handler can still set
  // the title, margins, columns and bands.
  events.BeforePrint();
  m_document.Title = m_form.ReportTitle;
  startPage(events);
  while (events.NeedData()) {
    for (const TReportControl *band :
         {&m_form.QRMemoAboveBand, &m_form.QRRow, &m_form.QRMemoBelowBand})
      if (band->Enabled) printDetailBand(events, *band);
  }
  events.SummaryBeforePrint();
  // Tested after the event so that the handler can switch the summary on or off. It is placed like
  // a row, in the current column, and may itself cause a new column or page.
  if (m_form.QRSummary.Enabled) printDetailBand(events, m_form.QRSummary);
  finishPage(events);
  m_events = nullptr;
  // The document is a member, so a plain return would copy it; the move hands over its pages. Run
  // resets the document at its start, so the pack can be run again.
  return std::move(m_document);
}
