// The contents report of a 4,000-wine cellar with every wine's notes and the
// totals, as the program prints it: the page model measured for a PDF file
// (aim under 100 ms), the whole PDF written (aim under 3 s and 150 MB), and
// the first page of its preview from nothing (aim under 300 ms). And a sheet
// run of 4,000 barcoded tags into a PDF file (aim under 3 s).

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "../bench_cellar.h"
#include "../bench_home.h"
#include "../bench_widgets.h"
#include "core/commands/file_dialog.h"
#include "core/commands/ini_startup.h"
#include "core/commands/print_logic.h"
#include "core/commands/report_engine.h"
#include "core/text/csv_codec.h"
#include "core/text/message_driver.h"
#include "ui/report_painter.h"

namespace {

constexpr int kWines = 4000;

[[maybe_unused]] const bool g_application = [] {
  MakeWidgetApplication();
  return true;
}();

// The cellar, the program's measuring and printing, and the report's line.
struct TReportBench {
  std::unique_ptr<QTemporaryDir> home = MakeBenchHome();
  std::string definition;
  TReportTarget target;

  TReportBench() {
    InstallProgramHooks();
    IniInitialiseIDLists();
    WriteBenchCellar(Ini().sIniCellarFolder + "Report.clr", kWines);
    ReportInstallWindowHooks();
    Ini().inisPrinter = kReportPdfPrinter;
    Ini().inisReportSummaryFontsize = "10";
    Ini().inisReportHeaderTopCentre = "Report Name";
    Ini().inisReportHeaderBottomRight = "Page Number";
    const std::string fields =
        CsvJoin(TStringList{"Stock,51", "Price,80", "Value,80", "Wine Name,500", "Total Value,80"});
    definition = CsvJoin(TStringList{
        "[ Inventory Value ]", "Y", CsvJoin(TStringList{"Stock,>,0,And"}), "", "", "", "---",
        CsvJoin(TStringList{"Report Cellar Contents", "", "10", "YYNYNN", fields, ""})});
    target = ReportTargetFromSettings(false);
    target.PdfFile = home->filePath("report.pdf").toStdString();
  }

  TReportDevice device() const {
    TReportDevice d;
    std::string error;
    ReportHooks().OpenDevice(target, d, error);
    return d;
  }
  TReportDocument build() const {
    Reportsetup(definition, BlankFilter());
    return ReportBuildDocument(device());
  }
};

TReportBench &bench() {
  static TReportBench made;
  return made;
}

void BM_ReportPageModel(benchmark::State &state) {
  TReportBench &b = bench();
  size_t pages = 0;
  for (auto _ : state) pages = b.build().Pages.size();
  state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK(BM_ReportPageModel)->Unit(benchmark::kMillisecond);

void BM_ReportPdf(benchmark::State &state) {
  TReportBench &b = bench();
  for (auto _ : state) {
    const TReportDocument document = b.build();
    std::string error;
    if (!ReportPrintToTarget(document, b.target, error)) state.SkipWithError(error.c_str());
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  state.counters["pdf_mb"] =
      static_cast<double>(QFileInfo(QString::fromStdString(b.target.PdfFile)).size()) / 1e6;
}
BENCHMARK(BM_ReportPdf)->Unit(benchmark::kMillisecond);

void BM_ReportFirstPreviewPage(benchmark::State &state) {
  TReportBench &b = bench();
  for (auto _ : state) {
    const TReportDocument document = b.build();
    benchmark::DoNotOptimize(ReportPaintToImage(document, 0, 96));
  }
}
BENCHMARK(BM_ReportFirstPreviewPage)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// A sheet run of 4,000 new barcoded tags (T0001 to T4000) on the printable
// tag layout, as the print dialog's "( Print Barcoded Tags )" prints it: the
// run's entries, the page model and the PDF file (aim under 3 s).
void BM_BarcodedTagsPdf(benchmark::State &state) {
  TReportBench &b = bench();
  constexpr int kTags = 4000;
  const std::string fields =
      CsvJoin(TStringList{"Tag,33,68,L,102,247,Barcode:,10,", "Vintage,49,68,L,15,155,Arial,16,",
                          "Winery,178,68,L,15,178,Arial,10,", "Tag,111,68,L,53,223,Arial,18,"});
  const std::string definition = CsvJoin(TStringList{
      "( Print Barcoded Tags )", "Y", "", "", "", "", "---",
      CsvJoin(TStringList{"Report Wine Tags", "M,72.00,54.00,0.00,0.00,0.00,24.50,3,4,0", "10",
                          "NNNNNYY", fields, ""})});
  // The two questions are answered with OK: they keep what they offer.
  struct TKeepOffered : MessagePresenter {
    MessageAnswer Present(const MessageRequest &request) override {
      MessageAnswer answer;
      answer.result = mrOk;
      answer.input = request.defaultText;
      return answer;
    }
  } keep;
  MessagePresenter *before = SetMessagePresenter(&keep);
  const std::string pdf = b.home->filePath("tags.pdf").toStdString();
  FileDialogHooks().Answer = [pdf](const TFileDialogRequest &) { return TFileDialogAnswer(pdf); };
  size_t pages = 0;
  for (auto _ : state) {
    Ini().inisTagNext = "T0001";
    Ini().inisPreviousPrintedTag.clear();
    DoPrintBarcodedTags(definition, false, 0, kTags);
    pages = ReportEngine().PrintList.Count() - 1;
  }
  FileDialogHooks().Answer = nullptr;
  SetMessagePresenter(before);
  state.counters["tags"] = static_cast<double>(pages);
  state.counters["pdf_mb"] =
      static_cast<double>(QFileInfo(QString::fromStdString(pdf)).size()) / 1e6;
}
BENCHMARK(BM_BarcodedTagsPdf)->Unit(benchmark::kMillisecond);

}  // namespace
