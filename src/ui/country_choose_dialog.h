#pragma once
// The country-choice dialog's widget, TLoadCountryDlg: a combo box of the
// listed countries under a short note. Made once and kept for the run.

#include <QDialog>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

class TLoadCountryDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TLoadCountryDlg(QWidget *parent = nullptr);

  QFrame *Bevel1;
  QLabel *Label1;
  QComboBox *sInitCountry;
  QLabel *Label2;
  QLabel *Label3;
  QLabel *Label4;
  QPushButton *OKBtn;
  QPushButton *CancelBtn;
};

// The run's dialog, made on first use; nullptr without a QApplication.
TLoadCountryDlg *LoadCountryDlg();
