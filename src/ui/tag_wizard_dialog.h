#pragma once
// The Tag and Rack Wizard, TTagDialog: one wine's bottles in a tag grid on
// the left (a tick, the tag, the rack, the column and the row of each
// bottle) and one or two racks beside it (ui/rack_grid), where bottles are
// placed by a click, moved by dragging and taken out by a double click, and
// racks are created, renamed, resized and painted. The run behind it, with
// the working record and what OK keeps, is core/commands/tag_wizard_run; the
// rack-side handlers are in ui/tag_wizard_racks. Made on first use and kept
// for the run of the program.

#include <QDialog>

#include "ui/field_input.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QToolButton;
class QGroupBox;
class QWidget;
class TRackGridPanel;
class TRackNameCombo;

class TTagDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TTagDialog(QWidget *parent = nullptr);

  // The tag side.
  QWidget *PanelTagsLeft;
  QLabel *MemoRackHelp;  // the help on racks, shown in place of the tags
  QGroupBox *GroupBoxTags;
  QCheckBox *TagLabelAll;
  QTableWidget *TagAndRackGrid;
  QWidget *PanelBottomTagButtons;
  QPushButton *TagClearButton;
  QPushButton *ButtonClearRack;
  QPushButton *TagAutoButton;
  QPushButton *RackAllocateButton;
  QPushButton *TagPrintButton;
  QPushButton *RackButtonInsertColumnOrRow;
  QPushButton *ButtonHighlightRack;
  QPushButton *ButtonHighlightMultiples;
  QPushButton *ButtonResizeRack;
  QPushButton *ButtonHelpTags;
  // The rack side.
  QGroupBox *GroupBoxRack;
  QLabel *LabelRackname;
  TRackNameCombo *sRackLeftProperName;
  TRackNameCombo *sRackRightProperName;
  QPushButton *ButtonSearch;
  QToolButton *RackMaturity;
  QPushButton *ButtonHighlightRack2;
  QPushButton *ButtonLegend;
  QLabel *LabelRackHelp;  // how to place, move and take out bottles
  TRackGridPanel *PanelRack;
  QWidget *PanelRackBottom;
  QCheckBox *CheckThisWine;
  QCheckBox *CheckEmpty;
  QCheckBox *CheckUnavailable;
  QLabel *RackThisWineColor;
  QLabel *RackUsedColor;
  QLabel *RackEmptyColor;
  QLabel *RackUnavailableColor;
  QCheckBox *CheckBoxColAlphabetic;
  QCheckBox *CheckBoxRowAlphabetic;
  QCheckBox *CheckBoxColOneAtLeft;
  QCheckBox *CheckboxRowOneAtTop;
  QLabel *RackRowDepthLabel;
  QSpinBox *RackRowDepthSpinEdit;
  QComboBox *PopUpRackNameComboBox;  // the floating rack-name list
  // The bottom.
  QLabel *LabelDescription;
  QCheckBox *CheckBoxPromptEnable;
  QPushButton *ButtonHelpRacks;
  QPushButton *ButtonSplitView;
  QPushButton *ButtonSingleRackView;
  QPushButton *ButtonSetupTagsandRacks;
  QPushButton *ButtonRackSummary;
  QPushButton *OKBtn;
  QPushButton *CancelBtn;

  // True while the dialog fills its own controls: their change handlers wait.
  bool Filling = false;

  // The close box keeps the edits (Cancel on a read-only cellar); Esc and
  // Cancel discard them.
  void reject() override;
  // The duplicate-tag check, run once the event that asks for it is over.
  void QueueDuplicateTagCheck();

 protected:
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  bool m_closingByFrame = false;
  bool m_duplicateCheckQueued = false;
  TKeysDown m_gridKeys;
};

// The dialog while it exists, else null; DoTagCreateTagDialog makes it.
TTagDialog *TagWizardDialog();
TTagDialog *DoTagCreateTagDialog();
// Forgets the dialog (tests).
void ResetTagWizardDialog();

// The run's dialog (TagWizardHooks().ShowDialog): laid out for the run,
// shown modally; true unless cancelled.
bool TagWizardShowDialog();
// Lays the dialog out for the run without showing it: the grids bound to the
// wizard's racks, the racks drawn, the tag grid filled (the benchmark
// paints it offscreen after this).
void TagWizardSetupDialog();
// Stores the dialog's window state and bounds in the settings.
void TagWizardStoreBounds();

// The tag grid, the check column, the caption and the tag buttons from the
// working record (TagShowTags of the rack grids calls it).
void TagFillTagGrid();
void TagShowTagCheckBoxes();
void TagEnableTagButtons();
// Commits the tag grid's Tag, Column and Row cells into the working record and
// shows the wine's bottles in the racks again.
void DoTagDialogTagAndRackGridKeyUp(int key);
