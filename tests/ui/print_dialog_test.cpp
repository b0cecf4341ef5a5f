#include "ui/print_dialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "core/commands/cellar_world_fixture.h"
#include "core/commands/field_select.h"
#include "core/commands/print_logic.h"
#include "core/commands/tag_layout.h"
#include "core/storage/rule_or_report.h"
#include "ui/report_painter.h"
#include "ui/tag_layout_dialog.h"
#include "ui/when_shown.h"

namespace {

class PrintDialogTest : public CellarWorldTest {
 protected:
  void SetUp() override {
    CellarWorldTest::SetUp();
    ReportInstallWindowHooks();
    Ini().inisPrinter = kReportPdfPrinter;
    Ini().inisPrinterMmOrInches = "mm";
    Ini().TEMPLATE_DIR = Home() + "Templates/";
    OpenNewCellar({Wine("Smith", "Reserve", "Shiraz", 2)});
  }
  void TearDown() override {
    delete PrintForm();
    CellarWorldTest::TearDown();
  }
  // The field list of a definition line.
  static std::string Fields(const std::string &line) {
    TRuleOrReport definition;
    definition.FromCsv(line);
    return definition.sReportFieldListCsv();
  }
};

// "Tag Layout" opens the designer on the tag view shown; a layout saved there
// becomes the default tag template, and Cancel keeps the one before.
TEST_F(PrintDialogTest, TagLayoutOpensTheDesignerOnTheTagsShown) {
  FldSelectHooks().Answer = [](TFldSelectMode, const std::string &,
                               const std::vector<std::string> &,
                               const std::string &) { return std::string("Text:Cellar door"); };
  int designed = 0;
  WhenShown<TFormPrint>([&designed](TFormPrint *print) {
    EXPECT_EQ(print->ComboReportName->currentText(), "( Print a Sheet of Tags )");
    ASSERT_TRUE(print->ButtonTagLayout->isEnabled());
    WhenShown<TLabelDlg>([&designed](TLabelDlg *d) {
      ++designed;
      EXPECT_TRUE(d->TagMode);
      EXPECT_FALSE(d->PrintButton->isVisible());
      d->SpeedButtonText->click();
      QTest::mouseClick(d->BtnOK, Qt::LeftButton);
    });
    print->ButtonTagLayout->click();
    WhenShown<TLabelDlg>([&designed](TLabelDlg *d) {
      ++designed;
      d->ButtonDefaultTag->click();
      QTest::mouseClick(d->CancelBtn, Qt::LeftButton);
    });
    print->ButtonTagLayout->click();
    print->reject();
  });
  DoPrintShowPrintDialog("( Print a Sheet of Tags )", nullptr);
  EXPECT_EQ(designed, 2);
  EXPECT_NE(Fields(Ini().inisTagDefaultFieldsPrintable).find("Text:Cellar door"),
            std::string::npos);
}

}  // namespace
