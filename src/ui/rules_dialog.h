#pragma once
// The rules and reports dialog, TRuleDialog. In rule mode ("Rules", the Rules
// menu and button) it edits the rules: name list, enabled box, six criteria
// rows, the event with its cellar and the action with its target cellar. In
// report mode ("Reports", the print dialog's report wizard) it edits the
// report templates: the same criteria rows, the print style and a mini
// preview of the first wines the report would print, with a column menu.
//
// One dialog for the whole run, made on first use. Its logic without widgets
// (the line built from the controls, the working list, the preview's fill)
// is core/commands/rule_dialog_logic; here are the widgets and the handlers,
// each under the name the design gives it.

#include <QDialog>
#include <array>
#include <string>
#include <vector>

#include "core/commands/rule_dialog_logic.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QToolButton;
class TGridObject;
class TGridViewWidget;

class TRuleDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TRuleDialog(QWidget *parent = nullptr);

  QGroupBox *RuleRuleBox;
  QListWidget *RuleListRuleNames;
  QToolButton *RuleNewBtn;
  QToolButton *RuleDeleteBtn;
  QToolButton *RuleRenameBtn;
  QToolButton *RuleCopyBtn;
  QToolButton *RuleSaveBtn;
  QToolButton *RuleResetButton;
  QToolButton *ButtonRefresh;
  QCheckBox *RuleEnabledCheckBox;
  QPushButton *ButtonPrintReport;

  QGroupBox *RuleWineBox;
  std::array<QComboBox *, kRuleFilterRows> RuleFilterAnd{};
  std::array<QComboBox *, kRuleFilterRows> RuleFilterField{};
  std::array<QComboBox *, kRuleFilterRows> RuleFilterTest{};
  std::array<QLineEdit *, kRuleFilterRows> RuleFilterValue{};
  std::array<QDateEdit *, kRuleFilterRows> RuleFilterDateTimePicker{};

  QGroupBox *RuleEventBox;
  QComboBox *sRuleEvent;
  QLineEdit *sRuleEventCellar;
  QPushButton *ButtonRuleEventBrowse;
  QGroupBox *RuleActionBox;
  QComboBox *sRuleAction;
  QLineEdit *sRuleActionCellar;
  QPushButton *ButtonRuleActionBrowse;

  QGroupBox *ReportBox3;
  QComboBox *sReportType;
  QPushButton *ButtonSortReport;
  QLabel *LabelFontsize;
  QComboBox *ReportFontSize;
  // The print-style boxes in the order of their option letters.
  std::array<QCheckBox *, kRuleReportOptions> ReportOptions{};
  QCheckBox *ReportColoredBackground;
  QCheckBox *ReportWineNotes;
  QCheckBox *ReportWineryDetails;
  QCheckBox *ReportShadeAltWines;
  QCheckBox *ReportWordWrap;
  QCheckBox *ReportOneLinePerTag;

  QGroupBox *ReportBox2;
  TGridViewWidget *PrintPreviewReportGrid;
  QMenu *RulePopupMenu;

  QPushButton *OKBtn;
  QPushButton *CancelBtn;
  QPushButton *ButtonRuleClearFields;
  QPushButton *ButtonRuleHelp;
  QPushButton *ButtonReportSetup;

  // The preview grid's shadow object.
  TGridObject *PreviewGrid() const;
  // The preview's columns, left to right: each its stored column item (name
  // first) and the width the grid shows it at. The grid is their view.
  std::vector<TRuleDialogColumn> Columns;

 protected:
  void showEvent(QShowEvent *event) override;
  bool event(QEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void done(int result) override;
};

// Makes the dialog once, over the main window.
void DoRuleCreateRuleDialog();
// The rules dialog (the Rules menu and button); true when closed with Close.
bool RuleRulesDlg();
// The reports dialog on the report templates; a non-blank name is stored in
// the "Report Name" setting first, and on Close the setting becomes the name
// selected. True when closed with Close.
bool RuleReportDlg(const std::string &reportName);
// The scheduler's preview step (flag on), the column change command's and the
// close's (flag off): a pending preview runs, else the line is rebuilt.
void RuleTimerRefresh(bool flag);

// ---- The dialog's routines (each handler forwards to one) ----

void DoRuleRuleChange(bool withPreview);
void DoRuleRuleListRuleNamesClick();
void DoRuleRuleNewBtnClick();
void DoRuleRuleDeleteBtnClick();
void DoRuleRuleRenameBtnClick();
void DoRuleRuleCopyBtnClick();
// Stores the line being edited and writes the working list back; false when
// the rule's target is refused (nothing stored).
bool DoRuleSaveRuleOrReport(bool saySaved);
void DoRuleRuleResetButtonClick();
void DoRuleButtonRefreshClick();
void DoRuleButtonRuleClearFieldsClick();
void DoRuleButtonRuleHelpClick();
void DoRuleButtonReportSetupClick();
void DoRuleOKBtnClick();
void DoRuleButtonRuleEventBrowseClick();
void DoRuleButtonRuleActionBrowseClick();
void DoRuleRuleFilterDateTimePickerChange(int row);
void DoRuleRuleFilterFieldChange();
void DoRuleRuleFilterValueChange();
void DoRuleRuleFilterTestChange();
void DoRuleButtonSortReportClick();
void DoRuleButtonPrintReportClick();
// The tag layout designer on the current "Wine Tags" report; a layout saved
// there becomes the report's.
void DoRuleButtonTagLayoutClick();
void DoRuleReportFontSizeChange();
void DoRulesReportTypeChange();
void DoRulePrintPreviewReportGridMouseDown(int col, int row);
void DoRulePrintPreviewReportGridMouseUp();
void DoRuleInsertacolumnbeforethiscoulmn1Click();
void DoRuleChangeThisColumn1Click();
void DoRuleDeleteThisColumn1Click();
void DoRuleDisplayDefaultColumns1Click();
void DoRuleAutofitThisColumnWidth1Click();
void DoRuleAutofitAllColumnWidths1Click();
void DoRuleFormActivate();
void DoRuleFormShow();
void DoRuleFormClose();
void DoRuleFormResize();
