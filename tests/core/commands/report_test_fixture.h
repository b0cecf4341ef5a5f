/*
 * Gives report tests a way to run the engine and inspect what it laid out. SetUp replaces the
 * engine's global hooks with ones that record into the fixture's members, so a full run ends in
 * the document list, while Build skips the output step and returns the document itself. The text
 * helpers then search either kind of document. Fixed measures and 96 dpi make positions the same
 * on every machine.
 */
#pragma once
// Reports on real cellars without a window: the program's wiring below the
// window, a fixed-pitch measure in place of the printer's font metrics, and
// an output slot that keeps every document the engine hands over.

#include <algorithm>
#include <string>
#include <vector>

#include "core/commands/cellar_world_fixture.h"
#include "core/commands/report_engine.h"
#include "core/commands/report_model.h"
#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"

class ReportTest : public CellarWorldTest {
 protected:
  // Every character 0.6 em wide, lines 1.2 em high; barcodes 10 pixels a character.
  static void InstallFixedPitchMeasure() {
    // Widths follow from the length alone: "Shiraz" at size 10 is 6 times 6 points, or 36 points
    // wide, and 12 points high. The length is counted in bytes, which equals the characters for
    // plain ASCII text.
    TReportMeasureHooks &m = ReportMeasureHooks();
    m.TextSize = [](std::string_view text, const TReportFont &font, int) {
      return TReportTextSize{static_cast<double>(text.size()) * ReportPoints(font.Size * 0.6),
                             ReportPoints(font.Size * 1.2)};
    };
    m.BarcodeWidth = [](std::string_view text) {
      return ReportPx(10.0 * static_cast<double>(text.size()));
    };
  }

  // The hooks are global and capture this object. GoogleTest creates a new fixture for each test,
  // so they have to be set again here every time.
  void SetUp() override {
    CellarWorldTest::SetUp();
    InstallFixedPitchMeasure();
    ReportHooks().OpenDevice = [this](const TReportTarget &target, TReportDevice &device,
                                      std::string &) {
      targets.push_back(target);
      device = TReportDevice();
      device.Dpi = 96;
      return true;
    };
    ReportHooks().Output = [this](const TReportDocument &document, const TReportTarget &,
                                  bool preview, const std::function<void()> &printed,
                                  std::string &error) {
      // The document is kept before the outcome is decided, so failed and previewed runs can be
      // inspected too.
      documents.push_back(document);
      if (failOutput) {
        error = "The report could not be written to /nowhere/report.pdf.";
        return TReportOutcome::Failed;
      }
      // A preview does not count as printed yet. The callback is stored so that a test can call it
      // later, as printing from the preview would; a direct print calls it at once.
      if (preview) {
        previewPrint = printed;
        return TReportOutcome::Previewed;
      }
      printed();
      return TReportOutcome::Printed;
    };
    Ini().inisPrinter = kReportPdfPrinter;
    Ini().inisReportSummaryFontsize = "10";
    FileDialogHooks().Answer = [this](const TFileDialogRequest &) {
      return TFileDialogAnswer(Home() + "report.pdf");
    };
  }

  // A definition line: name, filter rows, type, font size, options, fields
  // and sort list; setup items as a list.
  static std::string Definition(const std::string &type, const std::string &options,
                                const TStringList &fields, const std::string &setup = {},
                                const TStringList &filter = {}, const std::string &name = "Test",
                                const std::string &sort = {}) {
    // The report part is joined first and becomes a single quoted item of the outer line.
    // RuleCsvGetItem numbers its parts from 10: type 10, setup 11, font size 12, options 13,
    // fields 14 and sort 15.
    const std::string report =
        CsvJoin(TStringList{type, setup, "10", options, CsvJoin(fields), sort});
    return CsvJoin(TStringList{name, "Y", CsvJoin(filter), "", "", "", "---", report});
  }

  // The run prepared for the definition, as a document at 96 ppi.
  static TReportDocument Build(const std::string &definition) {
    // Reportsetup has to come first: ReportBuildDocument is given only the device and takes the
    // definition from the prepared run.
    Reportsetup(definition, BlankFilter());
    TReportDevice device;
    device.Dpi = 96;
    return ReportBuildDocument(device);
  }

  static std::vector<std::string> Texts(const TReportDocument &document) {
    std::vector<std::string> texts;
    for (const TReportPage &page : document.Pages)
      for (const TReportItem &item : page.Items)
        if (item.Kind == TReportItemKind::Text) texts.push_back(item.Text);
    return texts;
  }
  // Pages count from 0, and a page that does not exist throws std::out_of_range.
  static std::vector<std::string> PageTexts(const TReportDocument &document, size_t page) {
    std::vector<std::string> texts;
    for (const TReportItem &item : document.Pages.at(page).Items)
      if (item.Kind == TReportItemKind::Text) texts.push_back(item.Text);
    return texts;
  }
  static int Count(const std::vector<std::string> &texts, const std::string &text) {
    return static_cast<int>(std::count(texts.begin(), texts.end(), text));
  }
  // The text item showing the text.
  static const TReportItem *Find(const TReportDocument &document, const std::string &text) {
    // The first match in page order wins. The pointer points into the document, so the caller must
    // keep that document in a variable while using it.
    for (const TReportPage &page : document.Pages)
      for (const TReportItem &item : page.Items)
        if (item.Kind == TReportItemKind::Text && item.Text == text) return &item;
    return nullptr;
  }

  static TCellar PricedWine(const std::string &winery, const std::string &label,
                            const std::string &variety, int stock, const std::string &price,
                            const std::string &value) {
    TCellar wine = Wine(winery, label, variety, stock);
    CellarSetField(wine, xID2005Price, 0, price);
    CellarSetField(wine, xID2005Value, 0, value);
    return wine;
  }

  bool Told(const std::string &text) const {
    // Searches every message asked so far for a part of its text, so one from an earlier step of
    // the same test also counts.
    for (const AskedMessage &asked : answerer->Asked())
      if (asked.text.find(text) != std::string::npos) return true;
    return false;
  }

  std::vector<TReportTarget> targets;
  std::vector<TReportDocument> documents;
  // Empty until a preview has run; calling it before that throws std::bad_function_call.
  std::function<void()> previewPrint;
  // Set this before the run. It is tested ahead of the preview flag, so a preview fails as well.
  bool failOutput = false;
};
