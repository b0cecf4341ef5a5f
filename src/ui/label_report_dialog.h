#pragma once
// "Select First Tag" (TLabelReportDlg): before a sheet of tags or labels is
// printed, the sheet's columns and rows are shown as a grid, and a click on a
// cell picks the first position to print, so that a part-used sheet can be fed
// again. Positions count down the first column, then down the next.

#include <QDialog>
#include <string>

class QCheckBox;
class QLabel;
class QPushButton;
class TGridViewWidget;

class TLabelReportDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TLabelReportDlg(QWidget *parent = nullptr);
  ~TLabelReportDlg() override;

  QLabel *Label1;
  TGridViewWidget *LblReportGrid;
  QCheckBox *CheckBoxShowBorder;
  QPushButton *OKBtn;
  QPushButton *CancelBtn;

  // The template with its start position; the grid drawn for its sheet.
  void Setup(const std::string &definition);
  // A click on the cell: the positions before it grey (used), it teal, the
  // rest white; the start position becomes its number.
  void SelectCell(int column, int row);
  const std::string &Definition() const { return m_definition; }

 private:
  std::string m_definition;
  int m_columns = 1;
  int m_rows = 1;
};

// Shows the dialog for the template. OK: result is the template with its
// start position, and the report's border choice is the check box's. Cancel:
// result is blank. Answers whether the user chose OK.
bool LblReportSelectFirstTag(const std::string &definition, std::string &result);
