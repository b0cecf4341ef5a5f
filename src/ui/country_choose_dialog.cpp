/*
 * Runs a modal choice of country and hands the accepted name on. InitCountryChoose asks
 * LoadCountryDlg for the kept dialog, refills its combo box from the ini settings and executes it.
 * Only after OK does the text go to InitCountryChosen and the answer become true.
 */
#include "ui/country_choose_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/guide/country_switch.h"
#include "platform/ansi_text.h"

namespace {

constexpr int kComboMaxLength = 47;
constexpr int kComboRows = 25;

}  // namespace

TLoadCountryDlg::TLoadCountryDlg(QWidget *parent) : QDialog(parent) {
  setObjectName("LoadCountryDlg");
  setWindowTitle(kProductName);
  setFixedSize(313, 214);

  Bevel1 = new QFrame(this);
  Bevel1->setObjectName("Bevel1");
  Bevel1->setFrameShape(QFrame::Box);
  Bevel1->setFrameShadow(QFrame::Sunken);
  Bevel1->setGeometry(8, 8, 297, 161);

  Label1 = new QLabel("Select the wine Country of Origin", this);
  Label1->setObjectName("Label1");
  Label1->setGeometry(24, 22, 265, 17);

  sInitCountry = new QComboBox(this);
  sInitCountry->setObjectName("sInitCountry");
  sInitCountry->setEditable(true);
  // A typed country stays in the edit line and is not added to the items.
  sInitCountry->setInsertPolicy(QComboBox::NoInsert);
  sInitCountry->lineEdit()->setMaxLength(kComboMaxLength);
  sInitCountry->setMaxVisibleItems(kComboRows);
  sInitCountry->setToolTip("Country");
  sInitCountry->setGeometry(24, 44, 170, 25);

  Label2 = new QLabel("Note:", this);
  Label2->setObjectName("Label2");
  Label2->setGeometry(24, 90, 265, 17);
  Label3 = new QLabel("You can change the selected country", this);
  Label3->setObjectName("Label3");
  Label3->setGeometry(24, 110, 265, 17);
  Label4 = new QLabel("at any time on the \"Add Wine\" page", this);
  Label4->setObjectName("Label4");
  Label4->setGeometry(24, 130, 265, 17);

  OKBtn = new QPushButton("OK", this);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setDefault(true);
  OKBtn->setGeometry(72, 178, 75, 25);
  CancelBtn = new QPushButton("Cancel", this);
  CancelBtn->setObjectName("CancelBtn");
  CancelBtn->setGeometry(166, 178, 75, 25);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

TLoadCountryDlg *LoadCountryDlg() {
  // Kept to the end of the run and never freed: a widget must not outlive the
  // application object, which ends with the process.
  static TLoadCountryDlg *dialog = nullptr;
  // The cast fails for a plain QCoreApplication too, as no widget can be made without a
  // QApplication.
  if (!qobject_cast<QApplication *>(QCoreApplication::instance())) return nullptr;
  if (!dialog) dialog = new TLoadCountryDlg;
  return dialog;
}

bool InitCountryChoose() {
  TLoadCountryDlg *dialog = LoadCountryDlg();
  if (!dialog) return false;
  const TIniGlobals &ini = Ini();
  // The dialog is kept between calls, so without this the second call would list the names twice.
  dialog->sInitCountry->clear();
  for (const std::string &name : ini.inisCountries)
    dialog->sInitCountry->addItem(AnsiToQString(name));
  // The box is editable, so a name that is not among the items is shown all the same.
  dialog->sInitCountry->setCurrentText(AnsiToQString(IniCountryCodeToName(ini.inisCountry)));
  // Cancel and closing the window end here, before InitCountryChosen is told of anything.
  if (dialog->exec() != QDialog::Accepted) return false;
  // This may be typed text that is not in the list.
  InitCountryChosen(QStringToAnsi(dialog->sInitCountry->currentText()));
  return true;
}
