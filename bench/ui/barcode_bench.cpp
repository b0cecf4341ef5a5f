// Printing the tag barcodes of a 4,000-wine cellar: every wine's tag encoded
// as Code 128 and painted by the report band's barcode into one PDF page
// stream, the writer's finishing of the page included. The aim is under
// 200 ms.

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <cmath>
#include <string>

#include "../bench_widgets.h"
#include "ui/barcode_controls.h"

namespace {

constexpr int kWines = 4000;

[[maybe_unused]] const bool g_application = [] {
  MakeWidgetApplication();
  return true;
}();

// Report units are tenths of a millimetre, as on a tag sheet.
class PdfReportPrinter : public TQRReportPrinter {
 public:
  explicit PdfReportPrinter(QPdfWriter &writer) : m_painter(&writer), m_ppi(writer.resolution()) {}
  QPainter *Canvas() override { return &m_painter; }
  int X(double units) const override { return int(std::lround(units / 254.0 * m_ppi)); }
  int Y(double units) const override { return X(units); }
  QPainter &painter() { return m_painter; }

 private:
  QPainter m_painter;
  int m_ppi;
};

// The wine being printed: its tag is the field the barcode is bound to.
class TagField : public TBarcodeDataSource {
 public:
  std::string tag;
  bool HasField(const std::string &name) const override { return name == "Tag"; }
  std::string FieldText(const std::string &) const override { return tag; }
};

void BM_PrintTagBarcodesToPdf(benchmark::State &state) {
  TagField field;
  TQRBarcode barcode;
  barcode.SetBarCodeType(TBarCodeType::Code128);
  barcode.SetDataSet(&field);
  barcode.SetDataField("Tag");
  barcode.Prepare();
  // A barcode 30 mm wide and 5 mm high at the tag's top left.
  barcode.SetSize(QRectF(20, 20, 300, 50));
  size_t bytes = 0;
  for (auto _ : state) {
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    QPdfWriter writer(&pdf);
    {
      PdfReportPrinter printer(writer);
      barcode.SetReportPrinter(&printer);
      for (int wine = 0; wine < kWines; ++wine) {
        field.tag = std::to_string(1001 + wine);
        // Tags of 40 x 7 mm, five across, as many rows as the page holds.
        barcode.Print(400.0 * (wine % 5), 70.0 * ((wine / 5) % 38));
      }
      barcode.SetReportPrinter(nullptr);
    }
    bytes = pdf.data().size();
  }
  state.counters["pdf_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PrintTagBarcodesToPdf)->Unit(benchmark::kMillisecond);

}  // namespace
