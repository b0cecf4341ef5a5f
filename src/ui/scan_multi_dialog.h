#pragma once
// The settings of the search for a tag over other cellars, TScanMultiDialog:
// whether the scanning window looks for a tag its open cellar does not hold
// in up to four other cellars, and which. Made for each opening; OK stores the
// settings, Cancel stores nothing.

#include <QDialog>
#include <array>

#include "core/commands/scan_queue.h"

class QCheckBox;
class QDialogButtonBox;
class QLineEdit;
class QPushButton;
class QToolButton;

class TScanMultiDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TScanMultiDialog(QWidget *parent = nullptr);

  QCheckBox *ChkMultiEnabled;
  std::array<QLineEdit *, kScanMultiCellarCount> sMultiCellar{};
  std::array<QToolButton *, kScanMultiCellarCount> MultiBrowse{};
  QPushButton *ButtonHelp;
  QPushButton *OKBtn;
  QPushButton *CancelBtn;
};

// Shows the dialog over the scanning window and stores the settings on OK.
void ScanMultiShowDialog();
// The file-open dialog for a cellar; the edit takes the path of a file that exists.
void ScanMultiBrowse(QLineEdit *edit);
