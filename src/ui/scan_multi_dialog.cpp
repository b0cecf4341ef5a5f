/*
 * Edits the settings for looking up wines in several cellars: one on/off box and, for each cellar
 * slot, a path edit with a browse button. ScanMultiShowDialog builds the dialog on the stack,
 * fills it from the stored settings, runs it modally and, if it was accepted, passes the box and
 * all the paths back in one call. ScanMultiBrowse, run by the browse buttons, puts a chosen file
 * into its row's edit and nowhere else, so the choice joins the stored cellars on OK. The paths
 * are ANSI strings outside the dialog and are converted at the edits.
 */
#include "ui/scan_multi_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/commands/cellar_commands.h"
#include "core/commands/file_dialog.h"
#include "core/commands/main_help.h"
#include "core/storage/cellar_side_files.h"
#include "core/text/ini_globals.h"
#include "platform/ansi_text.h"

namespace {

constexpr int kPathChars = 48;

void DoScanMultiButtonHelpClick() {
  MainShowHelpTopic("How Do I\\HowdoI-Tapvel Wines From Multiple Cellars using Wine Tags");
}

}  // namespace

TScanMultiDialog::TScanMultiDialog(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ScanMultiDialog"));
  setWindowTitle(QStringLiteral("Dialog"));
  setModal(true);
  auto *layout = new QVBoxLayout(this);
  auto *frame = new QFrame(this);
  frame->setFrameShape(QFrame::StyledPanel);
  auto *grid = new QGridLayout(frame);
  ChkMultiEnabled = new QCheckBox(QStringLiteral("Search wines from these cellars.."), frame);
  ChkMultiEnabled->setObjectName(QStringLiteral("ChkMultiEnabled"));
  grid->addWidget(ChkMultiEnabled, 0, 0, 1, 2);
  for (int i = 0; i < kScanMultiCellarCount; ++i) {
    const QString number = QString::number(i + 1);
    QLineEdit *edit = new QLineEdit(frame);
    edit->setObjectName(QStringLiteral("sMultiCellar") + number);
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('0')) * kPathChars);
    auto *browse = new QToolButton(frame);
    browse->setObjectName(QStringLiteral("MultiBrowse") + number);
    browse->setText(QStringLiteral("..."));
    browse->setToolTip(QStringLiteral("Browse"));
    // The lambda holds this row's edit pointer by value, so each button fills its own row; the
    // frame owns both widgets, so they live equally long.
    connect(browse, &QToolButton::clicked, this, [edit] { ScanMultiBrowse(edit); });
    sMultiCellar[static_cast<size_t>(i)] = edit;
    MultiBrowse[static_cast<size_t>(i)] = browse;
    // Row 0 holds the box, so cellar i sits in row i + 1.
    grid->addWidget(edit, i + 1, 0);
    grid->addWidget(browse, i + 1, 1);
  }
  grid->setColumnStretch(0, 1);
  layout->addWidget(frame);
  auto *buttons = new QHBoxLayout;
  ButtonHelp = new QPushButton(QStringLiteral("Help"), this);
  ButtonHelp->setObjectName(QStringLiteral("ButtonHelp"));
  ButtonHelp->setAutoDefault(false);
  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  // Keeps Enter on OK: an auto-default button would take over as the default while it has the
  // focus.
  CancelBtn->setAutoDefault(false);
  buttons->addWidget(ButtonHelp);
  buttons->addStretch(1);
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  layout->addLayout(buttons);
  connect(ButtonHelp, &QPushButton::clicked, this, DoScanMultiButtonHelpClick);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void ScanMultiShowDialog() {
  TScanMultiDialog dialog(QApplication::activeWindow());
  dialog.ChkMultiEnabled->setChecked(ScanMultiCellarEnabled());
  const std::array<std::string, kScanMultiCellarCount> cellars = ScanMultiCellars();
  for (size_t i = 0; i < cellars.size(); ++i)
    dialog.sMultiCellar[i]->setText(AnsiToQString(cellars[i]));
  // On Cancel or Escape the edits go with the dialog and the stored settings stay as they were.
  if (dialog.exec() != QDialog::Accepted) return;
  std::array<std::string, kScanMultiCellarCount> chosen;
  for (size_t i = 0; i < chosen.size(); ++i)
    chosen[i] = QStringToAnsi(dialog.sMultiCellar[i]->text());
  ScanStoreMultiCellars(dialog.ChkMultiEnabled->isChecked(), chosen);
}

void ScanMultiBrowse(QLineEdit *edit) {
  if (edit == nullptr) return;
  const std::string path = FileDialogOpen("Search wines from Cellar ...", IOCellarDefaultFolder(),
                                          "clr", kCellarDialogFilter, Ini().inisAlternateCellar);
  // An empty result, or a path with no file behind it, leaves the edit's text as it was.
  if (!path.empty() && QFileInfo::exists(AnsiToQString(path))) edit->setText(AnsiToQString(path));
}
