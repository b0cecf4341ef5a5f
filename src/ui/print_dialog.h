#pragma once
// The print dialog "Print" (TFormPrint): the report or view to print, the
// printer (the machine's printers and "PDF file"), the paper, orientation and
// margins or a custom page in millimetres or inches, and for tags the first
// tag of a part-used sheet; Print and Preview hand the prepared definition to
// the report engine. The logic behind the handlers is in
// core/commands/print_logic.

#include <QDialog>
#include <string>
#include <vector>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class TGridViewWidget;
class TListCellar;
struct TPrintFormData;

class TFormPrint : public QDialog {
  Q_OBJECT

 public:
  explicit TFormPrint(QWidget *parent = nullptr);
  ~TFormPrint() override;

  QToolButton *PrintButton;
  QToolButton *PreviewButton;
  QToolButton *ButtonReportWizard;
  QComboBox *ComboReportName;
  QComboBox *sRepSetupPrinter;
  QLabel *PrinterNote;
  QComboBox *ComboOrientation;
  QComboBox *ComboPaperSize;
  QLabel *Label3;
  QLineEdit *sRepSetupCustomPaperLeft;
  QLineEdit *sRepSetupCustomPaperRight;
  QLineEdit *sRepSetupCustomPaperTop;
  QLineEdit *sRepSetupCustomPaperBottom;
  QRadioButton *RadioInches;
  QRadioButton *RadioMillimeters;
  QGroupBox *RepSetupCustomPaperSize;
  QLineEdit *sRepSetupCustomPaperWidth;
  QLineEdit *sRepSetupCustomPaperHeight;
  QGroupBox *GroupBoxTags;
  QToolButton *ButtonTagLayout;
  QLabel *LabelSelectFirstTag;
  TGridViewWidget *Print_LblReportGrid;
  QPushButton *ButtonFactoryDefault;
  QPushButton *ButtonSaveAsDefault;
  QPushButton *CancelBtn;

  // What the controls hold, for the logic.
  TPrintFormData FormData() const;
  // The four margin edits and their labels.
  void SetMarginsEnabled(bool enabled);
  // The first-tag grid: its shape, and the position clicked (0: the first).
  void SetSheet(int columns, int rows);
  int FirstTagPosition() const { return m_firstTag; }
  void SelectFirstTag(int column, int row);

 protected:
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;

 private:
  QWidget *m_marginWidgets[8] = {};
  int m_columns = 3;
  int m_rows = 4;
  int m_firstTag = 0;
};

// Opens the dialog on a report or view (blank: the "Report Name" setting)
// with the chosen records (nullptr: none); refused while it is open.
void DoPrintShowPrintDialog(const std::string &name, TListCellar *records);
// Makes the dialog when it does not exist yet.
void DoPrintCreatePrintDialog();
// The dialog once made (tests drive it); nullptr before.
TFormPrint *PrintForm();

// The handlers' routines.
void FormPrintActivate();
void DoPrintFillPrinterList();
// The printer box's items: the machine's printers, the default one first, and
// "PDF file" last.
std::vector<std::string> DoPrintPrinterList();
// The printer the dialog chooses from the "Printer" setting (note says why a
// named printer was not found).
std::string DoPrintChosenPrinter(std::string &note);
void DoPrintShowPageSettings();
void DoPrintComboPaperSizeChange();
void DoPrintComboReportNameChange();
void DoPrintRadioMillimetersClick();
void DoPrintPrint_LblReportGridMouseDown(int column, int row);
// The position of the first tag clicked in the grid (0 before any click).
int DoPrintFirstTagPosition();
void DoPrintButtonClick(bool preview);
void DoPrintButtonReportWizardClick();
void DoPrintButtonTagLayoutClick();
void DoPrintFormCloseQuery();
