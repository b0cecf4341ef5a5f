#pragma once
// The dialog that removes tag numbers or rack locations from the bottles of
// every record of the open cellar, TFormClearTagsOrRacks ("Remove Bottle Tag
// Numbers Or Rack Locations"). Each of its five buttons runs one cellar-wide
// removal of core/storage/tag_clear.h, with its own confirmation; the dialog
// stays open until OK. Made for each opening, nothing is kept between them.

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTextEdit;

class TFormClearTagsOrRacks : public QDialog {
  Q_OBJECT

 public:
  explicit TFormClearTagsOrRacks(QWidget *parent = nullptr);

  QGroupBox *GroupTags;
  QPushButton *ButtonRemoveTagRange;
  QLineEdit *EditClearTagFrom;
  QLineEdit *EditClearTagTo;
  QPushButton *ButtonRemoveAllTags;

  QGroupBox *GroupRack;
  QPushButton *ButtonRemoveSelectedRackLocations;
  QComboBox *ComboRackName;
  QComboBox *ClearRowFrom;
  QComboBox *ClearRowTo;
  QComboBox *ClearColFrom;
  QComboBox *ClearColTo;
  QPushButton *ButtonRemoveRackName;

  QGroupBox *GroupAllRacks;
  QPushButton *ButtonRemoveAllRacks;

  QTextEdit *Memo3;
  QPushButton *OKButton;

  // Set while the dialog fills its own controls; the change handlers then do nothing.
  bool Filling = false;

 protected:
  void showEvent(QShowEvent *event) override;
};

// The Tools menu's "Remove Bottle Tag or Rack Information ...": builds the
// dialog over the main window with the proposed tag range and the rack names,
// shows it modally and frees it.
void DoClearTagsShowDialog();
// The handlers of the open dialog's buttons and of its rack choice.
void DoClearTagsRemoveTagRange();
void DoClearTagsRemoveAllTags();
void DoClearTagsRackNameChange();
void DoClearTagsRemoveSelectedRackLocations();
void DoClearTagsRemoveRackName();
void DoClearTagsRemoveAllRacks();
