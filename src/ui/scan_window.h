#pragma once
// The scanning window TFormScan: a barcode scanner types each code into its
// code field and presses Enter. It opens in one of three modes (add by the
// bottle's barcode, immediate take-out by the tag, queued take-out by the
// tag) and is modal; its handlers only forward to the scanning logic
// (core/commands/scan_logic.h), which reaches the controls by name through
// the slots this unit installs. One window at a time, made for each opening.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTextEdit;
class QToolButton;

class TFormScan : public QDialog {
  Q_OBJECT

 public:
  explicit TFormScan(QWidget *parent = nullptr);

  QToolButton *SpeedButtonTagTapvel;
  QToolButton *SpeedButtonBarcodeAdd;
  QToolButton *SpeedButtonUndo;
  QToolButton *SpeedButtonClearAll;
  QToolButton *SpeedButtonAddAWine;
  QToolButton *SpeedButtonTapvelOrModify;
  QToolButton *ButtonHelp;
  QLabel *LabelBarcodeOrTag;
  QLineEdit *ScanBarcodeOrTagField;
  QLineEdit *ScanVintageField;
  QLineEdit *sScanBottles;
  QLineEdit *ScanPriceField;
  QComboBox *sScanCountryField;
  QLineEdit *ScanDateTapveled;
  QDateEdit *ScanTapveledDatePicker;
  QCheckBox *ScanShowTagsRacks;
  QPushButton *ButtonMultiCellars;
  QCheckBox *ScanTestScanOnly;
  QProgressBar *ScanProgressBar;
  QTextEdit *ScanBarcodeLog;
  QGroupBox *GroupBoxScanWineDescription;
  QComboBox *ScanWineryField;
  QComboBox *ScanLabelField;
  QComboBox *ScanVarietyField;
  QComboBox *ScanRegionField;

  // The close query, then the close (also for Escape and the close box).
  void done(int result) override;

 protected:
  bool event(QEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
};

// The entry points; each answers whether the window closed with OK.
// Add mode: the Add Wine page's barcode picture, the tool bar's barcode
// button off the Cellar page.
bool ScanAddWinesByBarcode();
// Queued tag mode when "Speed Barcode" is "Tag" (a blank setting becomes
// "Tag"), immediate take-out for any other value: the Cellar page's barcode
// picture and the tool bar's barcode button on the Cellar page.
bool ScanTapvelWines();
// Queued tag mode: the Cellar page's "Scan Tag" button.
bool ScanTapvelWinesByTag();
// The window in the mode of the two flags: (0, 1) add, (0, 0) immediate
// take-out, (1, 0) queued tag.
bool ScanShowScanDialog(int tagFlag, int addFlag);
// The open scanning window; null when none.
TFormScan *ScanForm();

// The four name boxes from the Cellar page's lists in the take-out modes,
// else from the Add Wine page's (with an empty label list).
void ScanFillNameLists();
// Installs the scanning logic's window slots.
void ScanInstallWindowHooks();
