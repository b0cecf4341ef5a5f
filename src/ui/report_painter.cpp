/*
 * Puts a laid-out report on a printer, in a PDF file, in an image or in the preview window, and
 * gives the report engine the text, barcode and picture sizes it needs for the layout. Positions
 * in a document are in report units, and ReportPaintPage scales them to the dots of the device, so
 * print, image and preview share one drawing routine. The engine reaches this code through the
 * slots that ReportInstallWindowHooks fills. The measuring helpers keep widgets and caches in
 * function statics without a lock, so they belong to the user-interface thread.
 */
#include "ui/report_painter.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QHash>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QToolBar>
#include <QVBoxLayout>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>

#include "core/commands/file_dialog.h"
#include "core/commands/print_geometry.h"
#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/run_log.h"
#include "platform/ansi_text.h"
#include "platform/atomic_file.h"
#include "ui/barcode_controls.h"
#include "ui/flow_layout.h"
#include "ui/label_image_window.h"
#include "ui/window_fit.h"

namespace {

constexpr double kMetresPerInch = 0.0254;
// The sizing barcode's settings: Code 128 at its smallest magnification,
// the barcode of the tag layouts.
constexpr double kSizingMagnification = 0.2;
constexpr TBarCodeType kReportBarcodeType = TBarCodeType::Code128;
constexpr const char *kReportWindowTitle = "Tapveled Report";
constexpr const char *kBarcodeField = "Value";

// A size of zero or less becomes 10 points. The size is set in points, not pixels, so that it
// follows the resolution of the device the font is used on.
QFont qFont(const TReportFont &f) {
  QFont font(AnsiToQString(f.Name));
  font.setPointSizeF(f.Size > 0.0 ? f.Size : 10.0);
  font.setBold(f.Bold);
  font.setItalic(f.Italic);
  font.setUnderline(f.Underline);
  font.setStrikeOut(f.StrikeOut);
  return font;
}

// A paint device of the resolution, for the font metrics there.
const QImage &deviceOfDpi(int dpi) {
  // Entries of a std::map do not move, so a reference handed out stays good when another
  // resolution is added.
  static std::map<int, QImage> devices;
  auto found = devices.find(dpi);
  if (found != devices.end()) return found->second;
  QImage image(1, 1, QImage::Format_RGB32);
  // Qt images hold their resolution in dots per metre: 300 dpi is 300 / 0.0254, rounded to 11811.
  const int dotsPerMetre = static_cast<int>(std::lround(dpi / kMetresPerInch));
  image.setDotsPerMeterX(dotsPerMetre);
  image.setDotsPerMeterY(dotsPerMetre);
  return devices.emplace(dpi, image).first->second;
}

// One font at one resolution: its metrics, its line height and the widths of
// the texts measured in it so far (a report measures the same words, numbers
// and names again and again).
struct TTextHash {
  using is_transparent = void;
  // Together with std::equal_to<> this lets the width map be searched with a string_view, without
  // building a string for each lookup.
  size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};
// Height and Widths are in report units, already converted from the dots of the resolution.
// Metrics is null until measuredFont fills a new entry.
struct TMeasuredFont {
  std::unique_ptr<QFontMetricsF> Metrics;
  double Height = 0.0;
  std::unordered_map<std::string, double, TTextHash, std::equal_to<>> Widths;
};
// Widths kept per font before the cache starts again.
constexpr size_t kMeasuredWidthsKept = 200000;

// Finds or makes the entry of a font at a resolution. The font asked for last is compared first,
// which spares building the key while a run of texts shares one font. The kept pointer stays good
// because the map's entries do not move and none is erased.
TMeasuredFont &measuredFont(const TReportFont &font, int dpi) {
  static std::map<std::pair<int, std::string>, TMeasuredFont> fonts;
  static TReportFont lastFont;
  static int lastDpi = 0;
  static TMeasuredFont *last = nullptr;
  if (last != nullptr && dpi == lastDpi && font == lastFont) return *last;
  // The key ends in one digit per style, in the order bold, italic, underline, strikeout: a font
  // that is only bold ends in 1000.
  std::string key = font.Name + '|' + std::to_string(font.Size) + '|' + char('0' + font.Bold) +
                    char('0' + font.Italic) + char('0' + font.Underline) +
                    char('0' + font.StrikeOut);
  TMeasuredFont &measured = fonts[{dpi, std::move(key)}];
  if (!measured.Metrics) {
    measured.Metrics = std::make_unique<QFontMetricsF>(qFont(font), &deviceOfDpi(dpi));
    // Dots to report units: 50 dots at 300 dpi are a sixth of an inch, so a sixth of
    // kReportUnitsPerInch.
    measured.Height = measured.Metrics->height() * kReportUnitsPerInch / dpi;
  }
  lastFont = font;
  lastDpi = dpi;
  last = &measured;
  return measured;
}

TPrintBarcode &sizingBarcode() {
  // The screen's barcode that the engine fills to learn a symbol's width; it
  // is never shown.
  static QWidget *holder = nullptr;
  static TPrintBarcode *barcode = nullptr;
  if (barcode == nullptr) {
    holder = new QWidget;
    barcode = new TPrintBarcode(holder);
    barcode->setToolTip("(used for sizing for tags - never shown)");
    // The same type as the barcode ReportPaintPage prints. If the two differed, the layout would
    // reserve a width that does not belong to the printed symbol.
    barcode->SetBarCodeType(kReportBarcodeType);
    barcode->SetMagnification(kSizingMagnification);
    barcode->SetClearZone(true);
    barcode->SetAutoSizing(false);
  }
  return *barcode;
}

QLabel &logoImage() {
  // The report logo's panel, never shown: the fitting routine places the
  // picture there and the page header takes its size.
  static QWidget *panel = nullptr;
  static QLabel *image = nullptr;
  if (image == nullptr) {
    panel = new QWidget;
    panel->setObjectName("ReportLogoPanel");
    image = new QLabel(panel);
    image->setObjectName("ReportLogoImage");
  }
  return *image;
}

// Finds the file to show and the size it takes within the limits, in report units. The fitting
// works in whole screen pixels, so the limits are converted to pixels, dropping fractions, and the
// result is converted back. An empty picture comes back when no file is usable, the file does not
// exist or the fitted image has no size.
TReportPicture fitPicture(const std::string &file, const std::string &fallback, double widthLimit,
                          double heightLimit) {
  TReportPicture picture;
  picture.File = DoImageUsableFile(file, fallback, false);
  if (picture.File.empty() || !QFileInfo::exists(AnsiToQString(picture.File))) return {};
  QLabel &image = logoImage();
  DoImageFitInPanelCentred(file, fallback, &image, static_cast<int>(ReportUnitsToPx(widthLimit)), 0,
                           static_cast<int>(ReportUnitsToPx(heightLimit)), 0);
  // Read straight after the fitting: the label is shared, and the next picture fitted replaces
  // this one.
  const QSize size = image.pixmap().size();
  if (size.isEmpty()) return {};
  picture.Width = ReportPx(size.width());
  picture.Height = ReportPx(size.height());
  return picture;
}

// The page being painted, as the report barcode prints on it.
class TPagePrinter : public TQRReportPrinter {
 public:
  // The resolution is taken from the painter's device, across and down separately since they can
  // differ. The device must have its resolution set before this object is made.
  explicit TPagePrinter(QPainter &painter)
      : m_painter(painter),
        m_dpiX(painter.device()->logicalDpiX()),
        m_dpiY(painter.device()->logicalDpiY()) {}
  QPainter *Canvas() override { return &m_painter; }
  // Whole dots for the barcode; the lower-case pair below keeps the fractions for the rectangles
  // of ReportPaintPage.
  int X(double units) const override { return PrintScaleToDevice(units, m_dpiX); }
  int Y(double units) const override { return PrintScaleToDevice(units, m_dpiY); }
  double x(double units) const { return units * m_dpiX / kReportUnitsPerInch; }
  double y(double units) const { return units * m_dpiY / kReportUnitsPerInch; }

 private:
  QPainter &m_painter;
  int m_dpiX;
  int m_dpiY;
};

// The row's value the report barcode is bound to.
class TBarcodeValue : public TBarcodeDataSource {
 public:
  // Set by ReportPaintPage before each barcode is prepared, so one barcode object can print one
  // text after another. FieldText need not look at the name, as HasField accepts a single one.
  std::string Value;
  bool HasField(const std::string &name) const override { return name == kBarcodeField; }
  std::string FieldText(const std::string &) const override { return Value; }
};

Qt::Alignment alignmentOf(char code) {
  switch (code) {
    case 'R':
      return Qt::AlignRight;
    case 'C':
      return Qt::AlignHCenter;
    default:
      return Qt::AlignLeft;
  }
}

// The value is read as red, green, blue from the high byte down: 0xFF0000 is red.
QColor rgb(uint32_t color) { return QColor::fromRgb(color | 0xFF000000U); }

QString qPath(const std::string &path) { return AnsiToQString(path); }

// Turns null by itself once the form, which deletes itself on closing, is gone.
QPointer<TReportPreviewForm> &previewForm() {
  static QPointer<TReportPreviewForm> form;
  return form;
}

// A PDF is chosen by a reserved printer name, not by a flag; a PdfFile alone does not make a
// target a PDF.
bool isPdf(const TReportTarget &target) { return target.Printer == kReportPdfPrinter; }

}  // namespace

// ---- Measuring ----

TReportTextSize ReportMeasureText(std::string_view text, const TReportFont &font, int dpi) {
  // The size is that of a single line in report units, whatever the text holds; breaking it into
  // lines is left to the caller.
  TMeasuredFont &measured = measuredFont(font, dpi);
  auto found = measured.Widths.find(text);
  if (found == measured.Widths.end()) {
    // At the limit the font's whole cache is dropped and fills again. Callers are not affected,
    // because they get numbers and not references into it.
    if (measured.Widths.size() >= kMeasuredWidthsKept) measured.Widths.clear();
    const double width =
        measured.Metrics->horizontalAdvance(AnsiToQString(text)) * kReportUnitsPerInch / dpi;
    found = measured.Widths.emplace(std::string(text), width).first;
  }
  return {found->second, measured.Height};
}

// Gives the width the text's symbol takes, in report units. The symbol is drawn, onto no canvas,
// before the width is read, so that the width belongs to this text and not to the one measured
// before.
double ReportBarcodeWidth(std::string_view text) {
  TPrintBarcode &barcode = sizingBarcode();
  barcode.SetText(std::string(text));
  barcode.DrawBarcode(nullptr, 0);
  return barcode.WidthInInches() * kReportUnitsPerInch;
}

// ---- Pages ----

QPageSize ReportPageSize(const TReportTarget &target) {
  // The print dialog's paper names, as the page sizes they stand for.
  static const std::map<std::string, QPageSize::PageSizeId> papers = {
      {"Default", QPageSize::A4},
      {"Letter", QPageSize::Letter},
      {"LetterSmall", QPageSize::Letter},
      {"Tabloid", QPageSize::Tabloid},
      {"Ledger", QPageSize::Ledger},
      {"Legal", QPageSize::Legal},
      {"Statement", QPageSize::Statement},
      {"Executive", QPageSize::Executive},
      {"A3", QPageSize::A3},
      {"A4", QPageSize::A4},
      {"A4Small", QPageSize::A4},
      {"A5", QPageSize::A5},
      {"B4", QPageSize::JisB4},
      {"B5", QPageSize::JisB5},
      {"Folio", QPageSize::Folio},
      {"Quarto", QPageSize::Quarto},
      {"qr10X14", QPageSize::Imperial10x14},
      {"qr11X17", QPageSize::Tabloid},
      {"Note", QPageSize::Letter},
      {"Env9", QPageSize::Envelope9},
      {"Env10", QPageSize::Comm10E},
      {"Env11", QPageSize::Envelope11},
      {"Env12", QPageSize::Envelope12},
      {"Env14", QPageSize::Envelope14},
      {"CSheet", QPageSize::AnsiC},
      {"DSheet", QPageSize::AnsiD},
      {"ESheet", QPageSize::AnsiE}};
  // Tested before the table, since the size comes from the target itself. ExactMatch keeps Qt from
  // replacing a size close to a standard paper with that paper.
  if (target.Paper == "Custom")
    return QPageSize(
        QSizeF(target.CustomWidth / kReportUnitsPerMm, target.CustomHeight / kReportUnitsPerMm),
        QPageSize::Millimeter, "Custom", QPageSize::ExactMatch);
  // A name not in the table prints on A4, as "Default" does.
  const auto found = papers.find(target.Paper);
  return QPageSize(found != papers.end() ? found->second : QPageSize::A4);
}

QPageLayout::Orientation ReportOrientation(const TReportTarget &target) {
  return target.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

// Prepares a printer for measuring, previewing and printing alike, so that the three agree on
// paper and orientation. A PDF target without a file name is accepted, because opening a device
// and previewing need the page only.
void ReportSetupPrinter(QPrinter &printer, const TReportTarget &target) {
  if (isPdf(target)) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    if (!target.PdfFile.empty()) printer.setOutputFileName(qPath(target.PdfFile));
  } else {
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(AnsiToQString(target.Printer));
  }
  printer.setDocName(kReportWindowTitle);
  QReportApplyPrinterSettings(printer);
  // Full page and no margins put the origin in the corner of the paper, from which the items'
  // positions count.
  printer.setFullPage(true);
  printer.setPageLayout(QPageLayout(ReportPageSize(target), ReportOrientation(target),
                                    QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
}

// Paints the items in their stored order, a later one over an earlier one. An index outside the
// document paints nothing. The painter's state is saved and restored, so the fonts, pens and
// brushes set here do not reach the caller.
void ReportPaintPage(QPainter &painter, const TReportDocument &document, int index) {
  if (index < 0 || index >= static_cast<int>(document.Pages.size())) return;
  TPagePrinter page(painter);
  TBarcodeValue value;
  std::unique_ptr<TQRBarcode> barcode;
  // Lives for one page: a picture used several times on it is decoded once. A picture that cannot
  // be read is kept as a null image and so is not tried again.
  QHash<QString, QImage> pictures;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  for (const TReportItem &item : document.Pages[static_cast<size_t>(index)].Items) {
    // In device dots with their fractions, for everything but the barcode, which takes report
    // units.
    const QRectF r(page.x(item.Left), page.y(item.Top), page.x(item.Width), page.y(item.Height));
    switch (item.Kind) {
      case TReportItemKind::Fill:
        painter.fillRect(r, rgb(item.Background));
        break;
      case TReportItemKind::Text: {
        if (item.Background != kReportNoFill) painter.fillRect(r, rgb(item.Background));
        painter.setFont(qFont(item.Font));
        painter.setPen(rgb(item.Color));
        const double lineHeight = page.y(item.LineHeight);
        // The text is broken at its own line ends only, and each line stands at a multiple of the
        // item's line height, not of the font's spacing on this device, so the lines fall where
        // the layout put them.
        const QStringList lines = AnsiToQString(item.Text).split('\n');
        for (int i = 0; i < lines.size(); ++i) {
          const QRectF line(r.x(), r.y() + i * lineHeight, r.width(), lineHeight);
          // Leaves out lines that start at or below the bottom edge, with half a dot allowed for
          // rounding. In a box 100 dots high with lines of 50 the tops are 0, 50 and 100, and the
          // third is dropped. A line that starts higher is drawn even if it ends below the box.
          if (line.top() >= r.bottom() - 0.5) break;
          painter.drawText(line, alignmentOf(item.Alignment) | Qt::AlignTop | Qt::TextSingleLine,
                           lines[i]);
        }
        break;
      }
      case TReportItemKind::Line:
        // A rule is a filled rectangle at least one dot high: one that scales to 0.4 dots would
        // otherwise be lost on a coarse device.
        painter.fillRect(QRectF(r.x(), r.y(), r.width(), std::max(1.0, r.height())),
                         rgb(item.Color));
        break;
      case TReportItemKind::Frame:
        // The pen is one screen pixel wide at the device's scale, and no thinner than one dot. It
        // is centred on the rectangle's edge, so half of it lies outside.
        painter.setPen(QPen(rgb(item.Color), std::max(1.0, page.x(ReportPx(1)))));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r);
        break;
      case TReportItemKind::Picture: {
        const QString path = qPath(item.Text);
        auto found = pictures.find(path);
        if (found == pictures.end()) {
          QImageReader reader(path);
          // The format is told from the file's contents, so a picture with the wrong ending still
          // loads.
          reader.setDecideFormatFromContent(true);
          found = pictures.insert(path, reader.read());
        }
        // Stretched to the item's rectangle; the proportions were settled when the layout fitted
        // the picture. An unreadable picture leaves its place blank.
        if (!found->isNull()) painter.drawImage(r, *found);
        break;
      }
      case TReportItemKind::Barcode:
        // Set up at the first barcode of the page and used for the others, as only the bound value
        // and the size change.
        if (!barcode) {
          barcode = std::make_unique<TQRBarcode>();
          barcode->SetBarCodeType(kReportBarcodeType);
          barcode->SetBarColor(Qt::black);
          barcode->SetColor(Qt::white);
          barcode->SetDataSet(&value);
          barcode->SetDataField(kBarcodeField);
          barcode->Loaded();
          barcode->SetReportPrinter(&page);
        }
        // The new text has to be in place before Prepare, since the barcode is bound to this value
        // and not handed the text.
        value.Value = item.Text;
        barcode->Prepare();
        // In report units, unlike r: the barcode scales through the page printer set above, and
        // device dots here would be scaled twice.
        barcode->SetSize(QRectF(item.Left, item.Top, item.Width, item.Height));
        barcode->Print(0.0, 0.0);
        break;
    }
  }
  // Detaches the barcode from the local page printer before either goes out of scope.
  if (barcode) barcode->SetReportPrinter(nullptr);
  painter.restore();
}

void QReportApplyPrinterSettings(QPrinter &printer) {
  LogLine(" TReportForm.QReportApplyPrinterSettings");
  printer.setColorMode(QPrinter::Color);
}

QImage ReportPaintToImage(const TReportDocument &document, int index, int dpi) {
  const int width = PrintScaleToDevice(document.Device.PageWidth, dpi);
  const int height = PrintScaleToDevice(document.Device.PageHeight, dpi);
  // At least one pixel each way: a page without a size would give a null image, which cannot be
  // painted on.
  QImage image(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
  // Has to come before the painting, which scales by the resolution the image reports. 96 dpi is
  // stored as 3780 dots per metre and reads back as 96.
  const int dotsPerMetre = static_cast<int>(std::lround(dpi / kMetresPerInch));
  image.setDotsPerMeterX(dotsPerMetre);
  image.setDotsPerMeterY(dotsPerMetre);
  // A new image's pixels are not initialised, and the items do not cover the whole page.
  image.fill(Qt::white);
  QPainter painter(&image);
  ReportPaintPage(painter, document, index);
  return image;
}

// Prints the pages in order with one painter, so that they form one print job. On failure error
// holds a sentence for the user, naming the file or the printer when the job could not begin.
bool ReportPrintDocument(const TReportDocument &document, QPrinter &printer, std::string &error) {
  QPainter painter;
  if (!painter.begin(&printer)) {
    error = printer.outputFormat() == QPrinter::PdfFormat
                ? "The report could not be written to " +
                      QStringToAnsi(QDir::toNativeSeparators(printer.outputFileName())) + "."
                : "The report could not be sent to the printer " +
                      QStringToAnsi(printer.printerName()) + ".";
    return false;
  }
  for (int i = 0; i < static_cast<int>(document.Pages.size()); ++i) {
    // Starting the painter has opened the first page, so a new page is asked for from the second
    // on. The message counts from 1: a failure at i = 2 names page 3.
    if (i > 0 && !printer.newPage()) {
      error = "The report could not be printed: the printer stopped at page " +
              std::to_string(i + 1) + ".";
      painter.end();
      return false;
    }
    ReportPaintPage(painter, document, i);
  }
  // The last output can still fail while the job is being closed, so the result of end() counts
  // too.
  if (!painter.end()) {
    error = "The report could not be printed.";
    return false;
  }
  return true;
}

namespace {

// Why a PDF file could not be written where the user asked, for the user to
// choose another name.
std::string pdfWriteReason(const QString &path, int error) {
  const QFileInfo file(path);
  const QString folder = QDir::toNativeSeparators(file.absolutePath());
  QString reason;
  // Tested ahead of the error number, because a folder in the file's place explains the failure
  // whichever number came back.
  if (file.isDir()) {
    reason = QStringLiteral("that is a folder");
  } else if (error == ENOENT || error == ENOTDIR) {
    // The nearest part of the path that exists says which it is.
    QFileInfo part(file.absolutePath());
    // Climbs until a part exists, or stops at the root, which is its own parent. For
    // /data/notes.txt/out/Report.pdf, with notes.txt a file, it starts at /data/notes.txt/out,
    // finds nothing there and stops at /data/notes.txt, which the message then names.
    while (!part.exists() && part.absoluteFilePath() != part.absolutePath())
      part = QFileInfo(part.absolutePath());
    if (part.exists() && !part.isDir())
      reason = QDir::toNativeSeparators(part.absoluteFilePath()) +
               QStringLiteral(" is a file, not a folder");
    else
      reason = QStringLiteral("there is no folder ") + folder;
  } else if (error == EACCES || error == EPERM) {
    reason = QStringLiteral("you may not write in the folder ") + folder;
  } else if (error == EROFS) {
    reason = QStringLiteral("the folder ") + folder + QStringLiteral(" cannot be written to");
  } else {
    reason = QString::fromLocal8Bit(std::strerror(error));
  }
  return QStringToAnsi(reason) + ". Choose another file name.";
}

}  // namespace

bool ReportPrintOnTarget(const TReportTarget &target, const std::string &what,
                         const std::function<bool(QPrinter &, std::string &)> &paint,
                         std::string &error) {
  // A real printer is painted on directly. It is tested first, since a printer chosen earlier may
  // be gone by now.
  if (!isPdf(target)) {
    QPrinter printer(QPrinter::HighResolution);
    ReportSetupPrinter(printer, target);
    if (!printer.isValid()) {
      error = "The printer " + target.Printer + " cannot be found.";
      return false;
    }
    return paint(printer, error);
  }
  // The PDF goes to a file beside the target first, which then takes the
  // target's place: a failed print leaves no half-written file behind.
  const std::string failed = "The " + what + " could not be written to " + target.PdfFile;
  if (target.PdfFile.empty()) {
    error = failed + ".";
    return false;
  }
  const QString path = QFileInfo(qPath(target.PdfFile)).absoluteFilePath();
  // Starts true so that, if the write fails before fill is called, the failure counts as one of
  // the file and gets the system's reason.
  bool painted = true;
  // Prints to the temporary name it is given, on a copy of the target. Its result tells the writer
  // whether the print succeeded and the file may take the target's place.
  const auto fill = [&](const std::string &temporary) {
    TReportTarget partTarget = target;
    // The writer works with file names in the system's encoding, the target with ANSI text, so the
    // name is converted on the way in and on the way out.
    partTarget.PdfFile = QStringToAnsi(QFile::decodeName(temporary.c_str()));
    QPrinter printer(QPrinter::HighResolution);
    ReportSetupPrinter(printer, partTarget);
    painted = paint(printer, error);
    return painted;
  };
  if (!AtomicWriteByName(QFile::encodeName(path).toStdString(), fill)) {
    // Copied first, because building the message calls functions that can change errno.
    const int why = errno;
    // If the painting failed, errno does not tell why, and the painter's own message would name
    // the temporary file; the plain sentence replaces it.
    error = painted ? failed + ": " + pdfWriteReason(path, why) : failed + ".";
    return false;
  }
  LogLine("The " + what + " written to " + target.PdfFile);
  return true;
}

bool ReportPrintToTarget(const TReportDocument &document, const TReportTarget &target,
                         std::string &error) {
  return ReportPrintOnTarget(
      target, "report",
      [&document](QPrinter &printer, std::string &failed) {
        return ReportPrintDocument(document, printer, failed);
      },
      error);
}

// ---- The preview window ----

TReportPreviewForm::TReportPreviewForm(TReportDocument document, TReportTarget target,
                                       std::function<void()> printed, QWidget *parent)
    : QDialog(parent),
      m_document(std::move(document)),
      m_target(std::move(target)),
      m_printed(std::move(printed)),
      m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
  setObjectName("ReportForm");
  setWindowTitle(kReportWindowTitle);
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowModality(Qt::ApplicationModal);
  // The preview's printer gets a copy without the file name, so that it is not pointed at the
  // user's PDF file.
  TReportTarget shown = m_target;
  shown.PdfFile.clear();
  ReportSetupPrinter(*m_printer, shown);
  // Only the copy is switched to PDF. m_target keeps the chosen printer, so Print still goes there
  // and reports that it cannot be found.
  if (!isPdf(shown) && !m_printer->isValid()) {
    // A printer that has gone shows the pages as they would print.
    shown.Printer = kReportPdfPrinter;
    ReportSetupPrinter(*m_printer, shown);
  }

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // Three groups of tools, which wrap onto further rows where the window is
  // too narrow for them: every tool stays in sight.
  auto *tools = new QWidget(this);
  tools->setObjectName("ReportPreviewTools");
  auto *groups = new TFlowLayout(tools);
  groups->setContentsMargins(0, 0, 0, 0);
  groups->setSpacing(0);
  QToolBar *group = nullptr;
  // Makes the toolbar that later calls of add fill. It has to be called before the first add, as
  // group is null until then.
  const auto startGroup = [&](const char *name) {
    group = new QToolBar(tools);
    group->setObjectName(name);
    group->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    groups->addWidget(group);
  };
  const auto add = [&](const char *name, const char *icon, const QString &text, auto slot) {
    QAction *action = group->addAction(QIcon::fromTheme(icon), text);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, slot);
    return action;
  };
  startGroup("ReportPreviewFileTools");
  add("PrintAction", "document-print", "Print", [this] { PrintClick(); });
  add("SavePdfAction", "document-save-as", "Save as PDF...", [this] { SavePdfClick(); });
  add("SaveHtmlAction", "text-html", "Save as HTML...", [this] { SaveHtmlClick(); });
  add("SaveRtfAction", "x-office-document", "Save as RTF...", [this] { SaveRtfClick(); });
  startGroup("ReportPreviewPageTools");
  add("FirstPageAction", "go-first", "First", [this] { showPage(1); });
  add("PreviousPageAction", "go-previous", "Previous",
      [this] { showPage(m_preview->currentPage() - 1); });
  add("NextPageAction", "go-next", "Next", [this] { showPage(m_preview->currentPage() + 1); });
  add("LastPageAction", "go-last", "Last", [this] { showPage(m_preview->pageCount()); });
  m_pageLabel = new QLabel(this);
  m_pageLabel->setObjectName("PageLabel");
  group->addWidget(m_pageLabel);
  startGroup("ReportPreviewViewTools");
  add("ZoomInAction", "zoom-in", "Zoom In", [this] { m_preview->zoomIn(); });
  add("ZoomOutAction", "zoom-out", "Zoom Out", [this] { m_preview->zoomOut(); });
  add("FitWidthAction", "zoom-fit-width", "Fit Width", [this] { m_preview->fitToWidth(); });
  group->addSeparator();
  add("CloseAction", "window-close", "Close", [this] { close(); });
  layout->addWidget(tools);

  m_preview = new QPrintPreviewWidget(m_printer.get(), this);
  m_preview->setObjectName("ReportPreview");
  // The widget asks for the pages through this signal whenever it builds the preview; the label
  // follows when it reports a change, since the page count is known only then.
  connect(m_preview, &QPrintPreviewWidget::paintRequested, this,
          [this](QPrinter *printer) { paintRequested(printer); });
  connect(m_preview, &QPrintPreviewWidget::previewChanged, this, [this] { updatePageLabel(); });
  layout->addWidget(m_preview, 1);
  // Makes this the form that ReportPreviewForm gives out, in place of an earlier one.
  previewForm() = this;
  resize(900, 700);
}

TReportPreviewForm::~TReportPreviewForm() = default;

void TReportPreviewForm::paintRequested(QPrinter *printer) {
  // Starting the painter opens the first page, so the loop asks for a new one from the second page
  // on, as in ReportPrintDocument.
  QPainter painter(printer);
  for (int i = 0; i < static_cast<int>(m_document.Pages.size()); ++i) {
    if (i > 0) printer->newPage();
    ReportPaintPage(painter, m_document, i);
  }
}

// The preview tells of a page it scrolls to, not of one it is sent to.
void TReportPreviewForm::showPage(int page) {
  // Pages count from 1. A number before the first page or after the last leaves the preview where
  // it is, so Previous and Next need no test of their own.
  m_preview->setCurrentPage(page);
  updatePageLabel();
}

void TReportPreviewForm::updatePageLabel() {
  m_pageLabel->setText(
      QString(" Page %1 of %2 ").arg(m_preview->currentPage()).arg(m_preview->pageCount()));
}

void TReportPreviewForm::closeEvent(QCloseEvent *event) {
  LogLine(" TReportForm.FormClose");
  QDialog::closeEvent(event);
}

void TReportPreviewForm::PrintClick() {
  // A copy, so a file name chosen here is not kept and the next Print asks again.
  TReportTarget target = m_target;
  if (isPdf(target)) {
    target.PdfFile = FileDialogSave("Print to a PDF File", Ini().sIniCellarFolder, "pdf",
                                    "PDF Files (*.pdf)|*.pdf", "Report.pdf");
    // An empty name means that the user cancelled.
    if (target.PdfFile.empty()) return;
  }
  std::string error;
  if (!ReportPrintToTarget(m_document, target, error)) {
    ConfirmMessage(error);
    return;
  }
  // Runs after a print that succeeded, and again for each further one while the window is open.
  if (m_printed) m_printed();
}

void TReportPreviewForm::SavePdfClick() {
  TReportTarget target = m_target;
  // Saves as PDF even if the report was meant for a printer. The printed callback is not run, as
  // saving does not count as printing.
  target.Printer = kReportPdfPrinter;
  target.PdfFile = FileDialogSave("Save the Report as PDF", Ini().sIniCellarFolder, "pdf",
                                  "PDF Files (*.pdf)|*.pdf", "Report.pdf");
  if (target.PdfFile.empty()) return;
  std::string error;
  if (!ReportPrintToTarget(m_document, target, error)) ConfirmMessage(error);
}

void TReportPreviewForm::SaveHtmlClick() {
  const std::string path = FileDialogSave("Save the Report as HTML", Ini().sIniCellarFolder, "html",
                                          "HTML Files (*.html;*.htm)|*.html;*.htm", "Report.html");
  if (path.empty()) return;
  std::string error;
  // The whole page text is built first and then written atomically, so a failed write does not
  // leave half a file under the chosen name.
  if (!AtomicWriteFile(path, ReportDocumentHtml(m_document), &error))
    ConfirmMessage("The report could not be written to " + path + ". " + error);
}

void TReportPreviewForm::SaveRtfClick() {
  ConfirmMessage(
      "Vintrova cannot save a report as RTF. Save it as PDF or HTML, which word processors "
      "open as well.");
}

TReportPreviewForm *ReportPreviewForm() { return previewForm().data(); }

// ---- The slots ----

namespace {

// Sets up a printer only to learn the page size in report units and the resolution for the layout;
// nothing is printed. A real printer must be both known to the system and valid, or the user is
// told to choose another.
bool openDevice(const TReportTarget &target, TReportDevice &device, std::string &error) {
  QPrinter printer(QPrinter::HighResolution);
  ReportSetupPrinter(printer, target);
  if (!isPdf(target) &&
      (QPrinterInfo::printerInfo(AnsiToQString(target.Printer)).isNull() || !printer.isValid())) {
    error = "The printer \"" + target.Printer +
            "\" cannot be found. Choose another printer, or \"" + kReportPdfPrinter + "\".";
    return false;
  }
  // The layout's rectangle already follows the orientation: A4 in landscape gives 297 by 210 mm.
  const QRectF page = printer.pageLayout().fullRect(QPageLayout::Millimeter);
  device.PageWidth = PrintPageUnits(page.width() * kReportUnitsPerMm);
  device.PageHeight = PrintPageUnits(page.height() * kReportUnitsPerMm);
  device.Dpi = printer.resolution() > 0 ? printer.resolution() : 1200;
  return true;
}

TReportOutcome output(const TReportDocument &document, const TReportTarget &target, bool preview,
                      const std::function<void()> &printed, std::string &error) {
  // A preview returns at once, with the outcome Previewed. The printed callback goes to the form
  // and runs only if the user prints from there, while a direct print runs it here.
  if (preview) {
    // Closes an open preview first, so that a new report takes its place instead of adding a
    // second window.
    if (TReportPreviewForm *old = ReportPreviewForm()) old->close();
    // The dialog in front becomes the parent, so the preview opens above it; without one the
    // preview has no parent.
    QWidget *parent = QApplication::activeModalWidget();
    auto *form = new TReportPreviewForm(document, target, printed, parent);
    // The whole work area, also where no window manager maximizes it.
    form->setGeometry(ScreenWorkArea(form));
    form->showMaximized();
    return TReportOutcome::Previewed;
  }
  if (!ReportPrintToTarget(document, target, error)) return TReportOutcome::Failed;
  if (printed) printed();
  return TReportOutcome::Printed;
}

}  // namespace

// Stores plain functions in the engine's slots, so calling it again changes nothing.
void ReportInstallWindowHooks() {
  TReportMeasureHooks &m = ReportMeasureHooks();
  m.TextSize = ReportMeasureText;
  m.BarcodeWidth = ReportBarcodeWidth;
  m.FitPicture = fitPicture;
  TReportHooks &h = ReportHooks();
  h.OpenDevice = openDevice;
  h.Output = output;
}
