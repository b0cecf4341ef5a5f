#pragma once
// The sort dialog, TSortDialog: up to six fields, each ascending or
// descending, and an apply mode. From the main window it edits the cellar's
// own sort request and sorts the cellar at once; the report dialogs use it to
// edit a report's sort list. Made for each use.

#include <QDialog>
#include <array>
#include <functional>
#include <string>

#include "platform/string_list.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

inline constexpr int kSortDialogKeys = 6;

class TSortDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TSortDialog(QWidget *parent = nullptr);

  // Key k (0-based): its group box, field drop-down and the two directions.
  std::array<QGroupBox *, kSortDialogKeys> GroupBoxes{};
  std::array<QComboBox *, kSortDialogKeys> Sortby{};
  std::array<QRadioButton *, kSortDialogKeys> Ascending{};
  std::array<QRadioButton *, kSortDialogKeys> Descending{};
  QCheckBox *AlwaysSort;
  QLabel *LabelApplySort;
  QComboBox *ComboApplySort;
  QCheckBox *ChkAddToReSortList;
  QPushButton *ButtonClear;
  QPushButton *ButtonRuleHelp;
  QPushButton *OKBtn;
  QPushButton *CancelBtn;

  // Shows the request (apply mode, then six field and direction pairs).
  void SetRequest(const TStringList &request);
  // The request as the dialog holds it: always 13 items.
  TStringList Request() const;

  void ButtonRuleHelpClick();
  void ButtonClearClick();
};

// Empties the six fields and checks every "Ascending".
void SortDialogClear(TSortDialog &dialog);
void SortHelp();
// The dialog on the request; with a caption (a report's sort) the first group
// shows it and the cellar is not sorted. True when confirmed with OK.
bool SortGuardedDlg(const std::string &caption, TStringList &request);
// SortGuardedDlg under the user-command counter; false when it was taken.
bool SortDlg(const std::string &caption, TStringList &request);

// Test seam: runs on the dialog in place of its modal loop and answers its result.
void SortDialogSetRunner(std::function<int(TSortDialog &)> runner);

// "Sort Cellar by Multiple Fields" and the sort button.
void DoMainMultipleFieldSortClick();
// Re-sort menu entry n (1..9).
void DoMainReSortClick(int n);
void DoMainReSort1Click();
void DoMainReSort2Click();
void DoMainReSort3Click();
void DoMainReSort4Click();
void DoMainReSort5Click();
void DoMainReSort6Click();
void DoMainReSort7Click();
void DoMainReSort8Click();
void DoMainReSort9Click();
