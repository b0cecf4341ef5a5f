#pragma once
// The restore options dialog's widget, TDlgRestore: one check box per item a
// restore can take, enabled where the backup file offers it. Made for each use.

#include <QDialog>
#include <array>

#include "core/commands/restore_options.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

class TDlgRestore : public QDialog {
  Q_OBJECT

 public:
  explicit TDlgRestore(QWidget *parent = nullptr);

  QGroupBox *GroupBoxCellar;
  QGroupBox *GroupBoxGlobal;
  QCheckBox *CheckBoxRecords;
  QCheckBox *CheckBoxLog;
  QCheckBox *CheckBoxWineries;
  QCheckBox *CheckBoxRacks;
  QCheckBox *CheckBoxRules;
  QCheckBox *CheckBoxReports;
  QCheckBox *CheckBoxBackups;
  QCheckBox *CheckBoxUserFieldnames;
  QCheckBox *CheckBoxConsolidate;
  QCheckBox *CheckBoxCompleteConfig;
  QCheckBox *CheckBoxRenameWinesWithID;
  QLabel *Label1;
  QPushButton *OKBtn;
  QPushButton *CancelBtn;

  // The boxes in the order of the answer's letters.
  std::array<QCheckBox *, kRestoreItemCount> Boxes() const;
  // Enables the available items' boxes and sets the ticks.
  void SetupFor(const TRestoreFlags &available, const TRestoreFlags &ticks);
  TRestoreFlags Ticks() const;

  void CheckBoxCompleteConfigClick();
  void Label1Click();

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
};

// Shows the dialog modally with the available items enabled and the ticks set;
// answers whether OK was pressed and leaves the final ticks in ticks.
bool RestoreShowDialog(const TRestoreFlags &available, TRestoreFlags &ticks);
