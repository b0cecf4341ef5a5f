#include "ui/rules_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <string>
#include <vector>

#include "core/commands/cellar_sort_commands.h"
#include "core/commands/field_select.h"
#include "core/commands/file_dialog.h"
#include "core/commands/grid_columns.h"
#include "core/commands/report_engine.h"
#include "core/commands/rule_dialog_logic.h"
#include "core/commands/scheduler.h"
#include "core/commands/tapvel.h"
#include "core/commands/wine_list_display.h"
#include "core/model/grid_object.h"
#include "core/storage/cellar_records.h"
#include "core/storage/list_cellar.h"
#include "core/storage/rule_csv.h"
#include "core/storage/rule_engine.h"
#include "core/storage/rule_or_report.h"
#include "core/storage/transaction_log.h"
#include "core/storage/undo.h"
#include "ui/grid_view_widget.h"
#include "ui/page_window_fixture.h"
#include "ui/print_dialog.h"
#include "ui/tag_layout_dialog.h"
#include "ui/when_shown.h"

namespace {

constexpr const char *kCRLF = "\r\n";

// The rules and reports dialog over the main window, wired as the program
// wires it; the scheduler's ticks are the test's own (Ticks).
class RulesDialogTest : public PageWindowTest {
 protected:
  void SetUp() override {
    PageWindowTest::SetUp();
    Ini().inisCreateSampleCellar = "N";
    MainSetDefaultCellarColumns();
    Ini().inisRuleList = TStringList{kRuleHeadingLine};
    Ini().inisReportList.Clear();
    RuleEnsureHeadings();
    ReportSeedReportList();
  }

  static std::vector<TCellar> Wines(int n, int stock = 6) {
    std::vector<TCellar> wines;
    for (int i = 0; i < n; ++i)
      wines.push_back(Wine("Winery " + std::to_string(100 + i), "Label", "Shiraz", stock));
    return wines;
  }

  // Shows the window on an open cellar and lets the test give the ticks.
  void ShowOn(const std::vector<TCellar> &wines) {
    OpenNewCellar(wines, "Home.clr");
    IOCellarSave(true);
    Show();
    StartTicking();
    // Only the test's own ticks run the scheduler: a preview drawn by the
    // window's timer could pump the test's next step into its fill.
    if (QTimer *ticks = MainTimer("Timer1")) ticks->stop();
  }

  // Waits until the shown dialog's activation has run and its first preview
  // (if any) has been drawn by the scheduler.
  static void WaitActivated() {
    ASSERT_TRUE(QTest::qWaitFor([] { return RuleDialogState().Activated; }, kConditionWaitMs));
    if (Hub().CountdownRules > 0) Ticks(2);
  }

  static void Pick(QComboBox *combo, const QString &text) {
    const int at = combo->findText(text);
    ASSERT_GE(at, 0) << text.toStdString();
    combo->setCurrentIndex(at);
    emit combo->activated(at);
  }

  static std::string Selected(TRuleDialog *d) {
    const QList<QListWidgetItem *> items = d->RuleListRuleNames->selectedItems();
    return items.isEmpty() ? std::string() : items.first()->text().toStdString();
  }

  static void Click(QAbstractButton *button) { button->click(); }

  // The data rows the preview shows.
  static int PreviewRows(TRuleDialog *d) { return d->PreviewGrid()->RowCount() - 1; }

  void OpenRules(std::function<void(TRuleDialog *)> action) {
    bool shown = false;
    WhenShown<TRuleDialog>([&](TRuleDialog *d) {
      WaitActivated();
      shown = true;
      action(d);
    });
    form->RaiseHandler(nullptr, "MenuRulesClick");
    EXPECT_TRUE(shown);
  }

  void OpenReports(std::function<void(TRuleDialog *)> action, const std::string &name = "") {
    bool shown = false;
    WhenShown<TRuleDialog>([&](TRuleDialog *d) {
      WaitActivated();
      shown = true;
      action(d);
    });
    RuleReportDlg(name);
    EXPECT_TRUE(shown);
  }

  // Chooses the report in the print dialog's box as the user would.
  static void setCurrentReport(TFormPrint *print, const char *name) {
    const int at = print->ComboReportName->findText(name);
    ASSERT_GE(at, 0) << name;
    print->ComboReportName->setCurrentIndex(at);
    emit print->ComboReportName->textActivated(name);
  }

  // A new rule through New, named by the answer to its question.
  void NewRule(TRuleDialog *d, const std::string &name) {
    answerer->AnswerInput(name);
    Click(d->RuleNewBtn);
    EXPECT_EQ(Selected(d), name);
  }
};

}  // namespace

// The journey of a new rule: New, one criteria row, an event, Save, Close;
// the rules list holds it with six rows.
TEST_F(RulesDialogTest, ANewRuleFromTheRulesMenuIsKept) {
  ShowOn(Wines(2));
  OpenRules([&](TRuleDialog *d) {
    EXPECT_EQ(d->windowTitle(), "Rules");
    EXPECT_EQ(d->RuleRuleBox->title(), "Rules");
    EXPECT_FALSE(d->ReportBox2->isVisible());
    EXPECT_TRUE(d->RuleEventBox->isVisible());
    EXPECT_EQ(d->RuleEnabledCheckBox->text(), "Rule Enabled");
    NewRule(d, "Smith wines");
    EXPECT_EQ(d->RuleEnabledCheckBox->text(), "Smith wines Enabled");
    Pick(d->RuleFilterField[0], "Winery");
    EXPECT_EQ(d->RuleFilterTest[0]->currentText(), "Contains");
    QTest::keyClicks(d->RuleFilterValue[0], "Smith");
    Pick(d->sRuleEvent, "Tapveled");
    Click(d->RuleEnabledCheckBox);
    Click(d->RuleSaveBtn);
    EXPECT_EQ(answerer->Last().text, "Saved");
    Click(d->OKBtn);
    EXPECT_FALSE(d->isVisible());
  });
  const std::string line = RuleFindRule("Smith wines", Ini().inisRuleList);
  EXPECT_EQ(RuleCsvGetItem(1, line), "Y");
  EXPECT_EQ(RuleCsvGetItem(2, line),
            "\"Winery,Contains,Smith,And\",\",,,\",\",,,\",\",,,\",\",,,\",\",,,\"");
  EXPECT_EQ(RuleCsvGetItem(3, line), "Tapveled,");
  EXPECT_EQ(Ini().inisRuleList[0], kRuleHeadingLine);
}

// Reports with nothing current and no "Report Name" show "[ Inventory
// Check ]" and its preview; opening it changes nothing, Cancel keeps the
// caller's line.
TEST_F(RulesDialogTest, ReportsOpenOnInventoryCheckAndChangeNothing) {
  ShowOn(Wines(3));
  RuleCurrentCsv().clear();
  Ini().inisReportName.clear();
  const TStringList reports = Ini().inisReportList;
  CellarStore().IsChanged = false;
  OpenReports([&](TRuleDialog *d) {
    EXPECT_EQ(d->windowTitle(), "Reports");
    EXPECT_EQ(Selected(d), "[ Inventory Check ]");
    EXPECT_EQ(RuleCsvName(RuleCurrentCsv()), "[ Inventory Check ]");
    EXPECT_TRUE(d->ReportBox2->isVisible());
    EXPECT_FALSE(d->RuleEventBox->isVisible());
    EXPECT_EQ(d->sReportType->currentText(), "Cellar Contents");
    EXPECT_EQ(PreviewRows(d), 3);
    // Clicking another name shows it without storing anything.
    d->RuleListRuleNames->clearSelection();
    d->RuleListRuleNames->findItems("[ Menu ]", Qt::MatchExactly).first()->setSelected(true);
    EXPECT_EQ(d->sReportType->currentText(), "Cellar Menu");
    EXPECT_FALSE(CellarStore().IsChanged);
    EXPECT_EQ(RuleWorkingList(), reports);
  });
  EXPECT_EQ(RuleCurrentCsv(), "");
  EXPECT_EQ(Ini().inisReportList, reports);
  EXPECT_FALSE(CellarStore().IsChanged);
}

// A change arms the scheduler's countdown; the preview is drawn by the tick
// that brings it down, through the slot the program installs, and not before.
TEST_F(RulesDialogTest, PreviewRefreshesOnTheTickThatBringsTheCountdownDown) {
  ShowOn(Wines(25));
  ASSERT_TRUE(static_cast<bool>(Scheduler().Window.RuleTimerRefresh));
  OpenReports([&](TRuleDialog *d) {
    EXPECT_EQ(PreviewRows(d), kRulePreviewWines);
    Click(d->ReportShadeAltWines);
    EXPECT_EQ(Hub().CountdownRules, kRulePreviewCountdown);
    EXPECT_EQ(RuleCsvGetItem(13, RuleCurrentCsv()), "NNNNNN");
    EXPECT_EQ(PreviewRows(d), 1);
    Ticks(1);
    EXPECT_EQ(PreviewRows(d), kRulePreviewWines);
    EXPECT_EQ(RulePendingPreview(), "");
    // A filter row narrows it.
    Pick(d->RuleFilterAnd[1], "And");
    Pick(d->RuleFilterField[1], "Winery");
    QTest::keyClicks(d->RuleFilterValue[1], "Winery 12");
    Ticks(1);
    EXPECT_EQ(PreviewRows(d), 5);  // Winery 120 to 124
  });
}

// The preview lists the report's wines into its own grid: the Cellar page
// lists again by its own filter afterwards, not by the report's.
TEST_F(RulesDialogTest, APreviewLeavesTheCellarPageItsOwnFilter) {
  IOCellarInitLists();  // as the program starts: every page listed by the blank filter
  ShowOn(Wines(25));
  form->WinePages->setCurrentIndex(kCellarPage);
  OpenReports([&](TRuleDialog *d) {
    Pick(d->RuleFilterAnd[1], "And");
    Pick(d->RuleFilterField[1], "Winery");
    QTest::keyClicks(d->RuleFilterValue[1], "Winery 12");
    Ticks(3);
    EXPECT_EQ(PreviewRows(d), 5);
    Click(d->CancelBtn);
  });
  CellarRedisplayAll();
  EXPECT_EQ(CellarDisplayState().DisplayedCount, 25);
}

// At most 50 transactions.
TEST_F(RulesDialogTest, TransactionPreviewShowsAtMostFifty) {
  ShowOn(Wines(1, 1));
  for (int stock = 2; stock < 60; ++stock) {
    TCellar stored;
    IOCellarReadRecord({}, stored, 1);
    TCellar changed = stored;
    changed.Data.nwStock = static_cast<int16_t>(stock);
    ASSERT_TRUE(IOCellarModifyRecord({}, changed, 1, stored, "*", "*", false));
  }
  OpenReports(
      [&](TRuleDialog *d) {
        EXPECT_EQ(d->sReportType->currentText(), "Cellar Transactions");
        EXPECT_EQ(PreviewRows(d), kRulePreviewTransactions);
      },
      "[ Wines Added ]");
}

// New refuses a name in use; a picked date goes into the row as dd mmm yyyy.
TEST_F(RulesDialogTest, DuplicateNamesAreRefusedAndDatesAreWrittenOut) {
  ShowOn(Wines(1));
  Ini().inisRuleList.Add(RulePreviousWinesLine(CellarPath("Previous Wines.clr")));
  OpenRules([&](TRuleDialog *d) {
    NewRule(d, "Dated");
    answerer->AnswerInput("dated");
    Click(d->RuleNewBtn);
    EXPECT_EQ(answerer->Last().text,
              std::string("dated already exists.") + kCRLF + kCRLF + "Please choose another name.");
    EXPECT_EQ(d->RuleListRuleNames->count(), 2);

    Pick(d->RuleFilterField[0], "Purchased");
    EXPECT_TRUE(d->RuleFilterDateTimePicker[0]->isVisible());
    EXPECT_EQ(d->RuleFilterTest[0]->currentText(), "Is More or Equal To");
    d->RuleFilterDateTimePicker[0]->setDate(QDate(2024, 3, 5));
    EXPECT_EQ(d->RuleFilterValue[0]->text(), "05 Mar 2024");
    EXPECT_EQ(CsvSplit(CsvItem(0, RuleCsvGetItem(2, RuleCurrentCsv()))),
              (TStringList{"Purchased", ">=", "05 Mar 2024", "And"}));

    // The automatic rule is neither deleted nor renamed.
    d->RuleListRuleNames->clearSelection();
    d->RuleListRuleNames->findItems(kRulePreviousWines, Qt::MatchExactly)
        .first()
        ->setSelected(true);
    Click(d->RuleDeleteBtn);
    EXPECT_EQ(answerer->Last().text.rfind("[ Previous Wines ] is created automatically.", 0), 0u);
    EXPECT_EQ(d->RuleListRuleNames->count(), 2);
  });
}

// A rule made in the dialog runs: the last bottle taken out moves to the
// target cellar. One whose target is the open cellar is refused on saving.
TEST_F(RulesDialogTest, ARuleMadeInTheDialogMovesTheLastBottle) {
  OpenNewCellar({}, "Old Wines.clr");
  IOCellarSave(true);
  ASSERT_TRUE(IOCellarClose());
  const std::string target = CellarPath("Old Wines.clr");
  ShowOn({Wine("Hill", "Reserve", "Shiraz", 1)});
  const std::string home = CellarPath("Home.clr");
  OpenRules([&](TRuleDialog *d) {
    NewRule(d, "Gone");
    Pick(d->RuleFilterField[0], "Stock");
    Pick(d->RuleFilterTest[0], "Is Equal To");
    QTest::keyClicks(d->RuleFilterValue[0], "0");
    Pick(d->sRuleEvent, "Tapveled");
    Pick(d->sRuleAction, "Move wine");
    Click(d->RuleEnabledCheckBox);
    // No target is refused, as a move there would never happen.
    Click(d->RuleSaveBtn);
    EXPECT_NE(answerer->Last().text.find("it has no target cellar"), std::string::npos)
        << answerer->Last().text;
    Click(d->OKBtn);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(RuleFindRule("Gone", Ini().inisRuleList), "");
    // The open cellar as the target is refused.
    FileDialogHooks().Answer = [&](const TFileDialogRequest &request) {
      EXPECT_EQ(request.Title, "Select Wine Cellar");
      EXPECT_EQ(request.Filter, "Cellar (*.clr)|*.clr");
      return TFileDialogAnswer(home);
    };
    Click(d->ButtonRuleActionBrowse);
    EXPECT_EQ(d->sRuleActionCellar->text().toStdString(), home);
    Click(d->OKBtn);
    EXPECT_NE(answerer->Last().text.find("is the cellar that is open"), std::string::npos);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(RuleFindRule("Gone", Ini().inisRuleList), "");
    // So is its bare name typed by hand; another cellar's bare name is saved
    // as the file of the cellars' folder that the "..." button would give.
    d->sRuleActionCellar->clear();
    QTest::keyClicks(d->sRuleActionCellar, "Home.clr");
    Click(d->RuleSaveBtn);
    EXPECT_NE(answerer->Last().text.find("is the cellar that is open"), std::string::npos);
    EXPECT_EQ(RuleFindRule("Gone", Ini().inisRuleList), "");
    d->sRuleActionCellar->clear();
    QTest::keyClicks(d->sRuleActionCellar, "Old Wines.clr");
    Click(d->OKBtn);
    EXPECT_FALSE(d->isVisible());
  });
  TWineFilter filter;
  TRuleParts rule;
  ASSERT_TRUE(RuleParseRule(RuleFindRule("Gone", Ini().inisRuleList), filter, rule));
  EXPECT_EQ(rule.TargetCellar, target);

  TCellar wine;
  IOCellarReadRecord({}, wine, 1);
  answerer->Answer(mrOk);  // "Tapvel one bottle of ...?"
  MainTapvelABottle(wine, 1, 0, false);
  EXPECT_EQ(RuleRemovedRecordNumber(), 1);
  // Where the wine went, below what happened.
  EXPECT_EQ(answerer->Last().text,
            "1 bottle of Hill Reserve Shiraz taken out\r\n\r\n"
            "Hill Reserve Shiraz has been moved to " +
                target);
  EXPECT_EQ(IOCellarRecordCount(home), 0);
  EXPECT_EQ(IOCellarRecordCount(target), 1);
  TCellar moved;
  IOCellarReadRecord({}, moved, 1);
  EXPECT_EQ(moved.Wine.Names.sWinery, "Hill");
}

// Cancel keeps the lists and the line that was current.
TEST_F(RulesDialogTest, CancelWritesNothingBack) {
  ShowOn(Wines(1));
  RuleCurrentCsv() = "Caller,Y";
  OpenRules([&](TRuleDialog *d) {
    NewRule(d, "Not kept");
    Click(d->CancelBtn);
  });
  EXPECT_EQ(Ini().inisRuleList, TStringList{kRuleHeadingLine});
  EXPECT_EQ(RuleCurrentCsv(), "Caller,Y");
}

// The column menu removes a column; Reset brings the factory columns back.
TEST_F(RulesDialogTest, ColumnMenuAndReset) {
  ShowOn(Wines(2));
  OpenReports([&](TRuleDialog *d) {
    ASSERT_EQ(d->Columns.size(), 2u);
    DoRulePrintPreviewReportGridMouseDown(0, 0);
    d->RulePopupMenu->findChild<QAction *>("DeleteThisColumn1")->trigger();
    ASSERT_EQ(d->Columns.size(), 1u);
    EXPECT_EQ(d->PreviewGrid()->ColCount(), 1);
    const std::string saved = RuleFindRule("[ Inventory Check ]", Ini().inisReportList);
    EXPECT_EQ(CsvSplit(RuleCsvGetItem(14, saved)).Count(), 1);

    // A column inserted before the clicked one, from the fields offered.
    std::string caption;
    FldSelectHooks().Answer = [&](TFldSelectMode, const std::string &,
                                  const std::vector<std::string> &, const std::string &asked) {
      caption = asked;
      return std::string("Vintage");
    };
    DoRulePrintPreviewReportGridMouseDown(0, 3);
    d->RulePopupMenu->findChild<QAction *>("Insertacolumnbeforethiscoulmn1")->trigger();
    EXPECT_EQ(caption, "Select Field For This Column");
    ASSERT_EQ(d->Columns.size(), 2u);
    EXPECT_EQ(CsvItem(0, d->Columns[0].Item), "Vintage");
    EXPECT_EQ(
        CsvSplit(RuleCsvGetItem(14, RuleFindRule("[ Inventory Check ]", Ini().inisReportList)))
            .Count(),
        2);

    Click(d->RuleResetButton);
    EXPECT_EQ(d->Columns.size(), 2u);
    EXPECT_EQ(CsvItem(0, d->Columns[0].Item), "Stock");
    EXPECT_EQ(CsvItem(0, d->Columns[1].Item), "Wine Name");
  });
}

// The preview of tag reports lists wines only with a barcode column, whose
// cells then read "[Barcode]".
TEST_F(RulesDialogTest, TagPreviewsNeedABarcodeColumn) {
  ShowOn(Wines(3));
  QWidget window;
  auto *view = new TGridViewWidget(QStringLiteral("PreviewUnderTest"), &window);
  GridObjectSetup(view, 1, 2, 0, 1, 18);
  TGridObject *grid = GridObjectOf(view);
  const auto line = [](const std::string &columns) {
    const std::string filter = CsvJoin({CsvJoin({"Stock", ">", "0", "And"})});
    const std::string rule = CsvJoin({"Tags", "Y", filter, "", "", "", "---"});
    return RuleCsvSetItem(14, RuleCsvSetItem(10, rule, "Report Wine Tags"), columns);
  };
  RuleReportTimerDisplayWines(line("\"Tag,15,17,L,102,251,Barcode:,10,\",\"Winery,100\""), grid);
  EXPECT_EQ(grid->RowCount(), 4);
  EXPECT_EQ(grid->GetCell(0, 1), "[Barcode]");
  EXPECT_EQ(grid->GetCell(1, 1), "Winery 100");
  RuleReportTimerDisplayWines(line("\"Tag,15\",\"Winery,100\""), grid);
  EXPECT_LE(grid->RowCount(), 2);
  EXPECT_EQ(grid->GetCell(1, 1), "");
}

// Print Preview stores the report and runs it into the preview window, its
// wines in the report's sort order.
TEST_F(RulesDialogTest, PrintPreviewRunsTheReportInItsSortOrder) {
  ShowOn(Wines(3));
  Ini().inisPrinter = kReportPdfPrinter;
  std::vector<std::string> texts;
  ReportHooks().Output = [&](const TReportDocument &document, const TReportTarget &, bool preview,
                             const std::function<void()> &, std::string &) {
    EXPECT_TRUE(preview);
    for (const TReportPage &page : document.Pages)
      for (const TReportItem &item : page.Items)
        if (item.Text.rfind("Winery 1", 0) == 0) texts.push_back(item.Text);
    return TReportOutcome::Previewed;
  };
  OpenReports([&](TRuleDialog *d) {
    // As the sort dialog leaves it.
    RuleDialogState().SortList = TStringList{"", "Winery", "Down"};
    Click(d->ButtonPrintReport);
  });
  EXPECT_EQ(texts.size(), 3u);
  if (texts.size() == 3u) {
    EXPECT_EQ(texts.front().substr(0, 10), "Winery 102");
    EXPECT_EQ(texts.back().substr(0, 10), "Winery 100");
  }
  EXPECT_EQ(RuleCsvGetItem(15, RuleFindRule("[ Inventory Check ]", Ini().inisReportList)),
            ",Winery,Down");
}

// A "Wine Tags" report prints through the tag layout: Cancel there keeps the
// report's layout, a layout kept there becomes the report's.
TEST_F(RulesDialogTest, WineTagsOpenTheTagLayout) {
  ShowOn(Wines(2));
  OpenReports([&](TRuleDialog *d) {
    answerer->AnswerInput("My Tags");
    Click(d->RuleNewBtn);
    d->sReportType->setCurrentText("Wine Tags");
    answerer->Answer(mrNo);  // no default columns
    emit d->sReportType->activated(d->sReportType->currentIndex());
    EXPECT_FALSE(d->ButtonReportSetup->isEnabled());
    const std::string before = RuleFindRule("My Tags", RuleWorkingList());

    bool designed = false;
    WhenShown<TLabelDlg>([&](TLabelDlg *tags) {
      designed = true;
      tags->CancelBtn->click();
    });
    Click(d->ButtonPrintReport);
    EXPECT_TRUE(designed);
    EXPECT_EQ(RuleCsvGetItem(14, RuleFindRule("My Tags", RuleWorkingList())),
              RuleCsvGetItem(14, before));
    EXPECT_EQ(ReportEngine().PrintList.Count(), 1 + 12);  // a tag a bottle

    std::string fields;
    WhenShown<TLabelDlg>([&](TLabelDlg *tags) {
      tags->ButtonDefaultLabel4x14->click();
      tags->SpeedButtonSave->click();
      tags->BtnOK->click();
    });
    FileDialogHooks().Answer = [&](const TFileDialogRequest &) {
      return TFileDialogAnswer(Home() + "My.tag");
    };
    Click(d->ButtonPrintReport);
    const std::string after = RuleFindRule("My Tags", RuleWorkingList());
    EXPECT_NE(RuleCsvGetItem(14, after), RuleCsvGetItem(14, before));
    EXPECT_EQ(RuleCsvGetItem(10, after), "Report Wine Tags");
  });
}

// The print dialog's Report Wizard opens the reports dialog on the report
// chosen there; a report made there is then the print dialog's choice.
TEST_F(RulesDialogTest, ThePrintDialogsReportWizardOpensTheReports) {
  ShowOn(Wines(2));
  std::string opened;
  std::string chosen;
  WhenShown<TFormPrint>([&](TFormPrint *print) {
    setCurrentReport(print, "[ Menu ]");
    WhenShown<TRuleDialog>([&](TRuleDialog *d) {
      WaitActivated();
      opened = Selected(d);
      NewRule(d, "Fresh");
      Click(d->OKBtn);
    });
    Click(print->ButtonReportWizard);
    chosen = print->ComboReportName->currentText().toStdString();
  });
  DoPrintShowPrintDialog("", nullptr);
  EXPECT_EQ(opened, "[ Menu ]");
  EXPECT_EQ(chosen, "Fresh");
  EXPECT_NE(RuleFindRule("Fresh", Ini().inisReportList), "");
}
