#pragma once
// The window side of the report engine: text measured with the target
// device's font metrics, report documents drawn with QPainter on a printer,
// a PDF file, the preview or an image, and the preview window "Tapveled
// Report" with its print and save buttons. Barcodes are drawn by the report
// barcode (TQRBarcode) against the page being painted.

#include <QDialog>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <functional>
#include <string>

#include "core/commands/report_engine.h"
#include "core/commands/report_model.h"

class QLabel;
class QPainter;
class QPrinter;
class QPrintPreviewWidget;

// The one-line size of a text in units on a device of dpi dots per inch.
TReportTextSize ReportMeasureText(std::string_view text, const TReportFont &font, int dpi);
// The width of the text's barcode as the screen's sizing barcode draws it, in units.
double ReportBarcodeWidth(std::string_view text);

// The paper of a target: its page size and orientation.
QPageSize ReportPageSize(const TReportTarget &target);
QPageLayout::Orientation ReportOrientation(const TReportTarget &target);
// Sets up the printer for the target: the printer or the PDF file, the paper,
// the orientation, the whole page to draw on.
void ReportSetupPrinter(QPrinter &printer, const TReportTarget &target);
// Reports print in colour.
void QReportApplyPrinterSettings(QPrinter &printer);

// Draws page index of the document on the painter, whose device gives the
// resolution.
void ReportPaintPage(QPainter &painter, const TReportDocument &document, int index);
// Page index as an image at dpi dots per inch.
QImage ReportPaintToImage(const TReportDocument &document, int index, int dpi);
// Prints every page on the printer; false (error says why) when the printer
// or the file cannot be written.
bool ReportPrintDocument(const TReportDocument &document, QPrinter &printer, std::string &error);
// Prints on the target (set up by ReportSetupPrinter) what paint draws on the
// printer it is given; paint answers false, with error, when it cannot. A PDF
// file is written whole or not at all; what names the work in its messages
// ("report").
bool ReportPrintOnTarget(const TReportTarget &target, const std::string &what,
                         const std::function<bool(QPrinter &printer, std::string &error)> &paint,
                         std::string &error);
// Prints the document on the target; a PDF file is written whole or not at all.
bool ReportPrintToTarget(const TReportDocument &document, const TReportTarget &target,
                         std::string &error);

// The preview window of a document.
class TReportPreviewForm : public QDialog {
  Q_OBJECT

 public:
  TReportPreviewForm(TReportDocument document, TReportTarget target, std::function<void()> printed,
                     QWidget *parent = nullptr);
  ~TReportPreviewForm() override;

  const TReportDocument &Document() const { return m_document; }
  QPrintPreviewWidget *Preview() const { return m_preview; }

  // The buttons: print on the target, save as PDF, HTML or RTF.
  void PrintClick();
  void SavePdfClick();
  void SaveHtmlClick();
  void SaveRtfClick();

 protected:
  void closeEvent(QCloseEvent *event) override;

 private:
  void paintRequested(QPrinter *printer);
  void showPage(int page);
  void updatePageLabel();

  TReportDocument m_document;
  TReportTarget m_target;
  std::function<void()> m_printed;
  std::unique_ptr<QPrinter> m_printer;
  QPrintPreviewWidget *m_preview = nullptr;
  QLabel *m_pageLabel = nullptr;
};

// The preview window last opened (tests look at it); nullptr when closed.
TReportPreviewForm *ReportPreviewForm();

// Fills the report engine's measuring and output slots.
void ReportInstallWindowHooks();
