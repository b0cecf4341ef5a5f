/*
 * Builds the modal About dialog and routes clicks on its labels. AboutShow creates the box, fills
 * in the texts known at run time, places the last link by the measured widths and then runs the
 * dialog; the picture is loaded when the show event arrives. Labels have no click signal, so
 * eventFilter watches them and calls the matching click method, while the two buttons use ordinary
 * signals. The pointer shape is set through MainScreenCursor, outside the dialog, and is put back
 * when the box closes.
 */
#include "ui/about_box.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "core/commands/about_support.h"
#include "core/commands/update_check.h"
#include "core/model/field_ids.h"
#include "core/settings/data_folders.h"
#include "core/settings/ini_config.h"
#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/run_log.h"
#include "core/text/screen_cursor.h"
#include "core/text/system_utils.h"
#include "platform/ansi_text.h"

namespace {

constexpr int kPictureWidth = 191;
constexpr int kPictureHeight = 90;

// The object name lets the label be found with findChild and style sheets.
QLabel *makeLabel(QWidget *parent, const char *name, const QString &text) {
  auto *label = new QLabel(text, parent);
  label->setObjectName(name);
  return label;
}

// Gives the look of a link and nothing more; the click is handled in eventFilter, which must know
// the label by its pointer.
QLabel *makeLink(QWidget *parent, const char *name, const QString &text) {
  QLabel *label = makeLabel(parent, name, text);
  QFont font = label->font();
  font.setUnderline(true);
  label->setFont(font);
  label->setStyleSheet(QStringLiteral("color: blue"));
  label->setMouseTracking(true);
  return label;
}

}  // namespace

TAboutBox::TAboutBox(QWidget *parent) : QDialog(parent) {
  setObjectName("AboutBox");
  setWindowTitle(QStringLiteral("About Vintrova"));
  // setWindowFlags replaces the whole set, so the title bar and close button have to be named
  // along with the fixed-size hint.
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setModal(true);

  // The controls are plain pointers that belong to their Qt parents and are deleted with the box.
  Panel1 = new QFrame(this);
  Panel1->setObjectName("Panel1");
  Panel1->setFrameShape(QFrame::StyledPanel);
  ProgramIcon = makeLabel(Panel1, "ProgramIcon", {});
  // The fixed size keeps the space reserved, so the layout is the same when no picture loads.
  ProgramIcon->setFixedSize(kPictureWidth, kPictureHeight);
  ProgramIcon->setAlignment(Qt::AlignCenter);
  Version = makeLabel(Panel1, "Version", {});
  Build = makeLabel(Panel1, "Build", {});
  MakerName = makeLabel(Panel1, "MakerName", QString::fromLatin1(kMakerName));
  MakerStreet = makeLabel(Panel1, "MakerStreet", QString::fromLatin1(kMakerStreet));
  MakerTown = makeLabel(Panel1, "MakerTown", QString::fromLatin1(kMakerTown));
  MakerCountry = makeLabel(Panel1, "MakerCountry", QString::fromLatin1(kMakerCountry));
  LabelWww = makeLink(Panel1, "LabelWww", QString::fromLatin1(kMakerWebSite));
  LabelEmail = makeLink(Panel1, "LabelEmail", QString::fromLatin1(kSupportEmail));
  ResellerLabel = makeLabel(Panel1, "ResellerLabel", QStringLiteral("Downloaded from "));
  DownloadedFrom = makeLink(Panel1, "DownloadedFrom", {});
  ButtonCheckForUpdate = new QPushButton(QStringLiteral("Check For Updates"), Panel1);
  ButtonCheckForUpdate->setObjectName("ButtonCheckForUpdate");
  OKButton = new QPushButton(QStringLiteral("OK"), Panel1);
  OKButton->setObjectName("OKButton");
  OKButton->setDefault(true);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(ButtonCheckForUpdate, &QPushButton::clicked, this, &TAboutBox::ButtonCheckForUpdateClick);

  // Without mouse tracking Qt sends moves only while a button is held down. A new clickable label
  // has to be added here as well as in eventFilter.
  for (QWidget *watched : std::initializer_list<QWidget *>{
           this, Panel1, ProgramIcon, Version, Build, MakerName, MakerStreet, MakerTown,
           MakerCountry, LabelWww, LabelEmail, ResellerLabel, DownloadedFrom, OKButton}) {
    watched->setMouseTracking(true);
    watched->installEventFilter(this);
  }

  auto *addresses = new QVBoxLayout();
  for (QLabel *label :
       {Version, Build, MakerName, MakerStreet, MakerTown, MakerCountry, LabelWww, LabelEmail})
    addresses->addWidget(label);
  // The link stands where the label ends; PlaceDownloadedFrom puts it there.
  auto *reseller = new QWidget(Panel1);
  // This holder has no layout to size it, so its height is set here and its width in
  // PlaceDownloadedFrom. The two labels were made on Panel1 and move into it.
  reseller->setMinimumHeight(ResellerLabel->sizeHint().height());
  ResellerLabel->setParent(reseller);
  DownloadedFrom->setParent(reseller);
  addresses->addWidget(reseller);
  auto *buttons = new QHBoxLayout();
  buttons->addWidget(ButtonCheckForUpdate);
  buttons->addStretch();
  buttons->addWidget(OKButton);
  auto *grid = new QGridLayout(Panel1);
  grid->addWidget(ProgramIcon, 0, 0, Qt::AlignTop);
  grid->addLayout(addresses, 0, 1);
  grid->addLayout(buttons, 1, 0, 1, 2);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Panel1);
  setMinimumSize(407, 184);
}

// Must run after both texts are set, because it measures them. With a label 110 wide and a link
// 150 wide, the link goes to x = 110 and the holder is kept at least 260 wide.
void TAboutBox::PlaceDownloadedFrom() {
  ResellerLabel->adjustSize();
  DownloadedFrom->adjustSize();
  ResellerLabel->move(0, 0);
  DownloadedFrom->move(ResellerLabel->x() + ResellerLabel->width(), 0);
  ResellerLabel->parentWidget()->setMinimumWidth(DownloadedFrom->x() + DownloadedFrom->width());
}

void TAboutBox::FormActivate() {
  const QString path = AnsiToQString(Ini().IMG_DIR + "AboutTapvel.png");
  QFile file(path);
  // A missing or unreadable file ends here without a message; load below catches a file that is no
  // picture.
  if (!file.open(QIODevice::ReadOnly)) return;
  file.close();
  QPixmap picture;
  if (!picture.load(path)) return;
  // Fits the picture inside the label without distortion: one of 382 by 90 is halved to 191 by 45,
  // as the width is the tighter limit.
  ProgramIcon->setPixmap(
      picture.scaled(ProgramIcon->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TAboutBox::LabelWwwClick() { UtilOpenUrl(kMakerWebSite); }

// The label shows kMakerWebSite, set in AboutShow, but the click opens kMakerOrderPage.
void TAboutBox::DownloadedFromClick() { UtilOpenUrl(kMakerOrderPage); }

// Runs SupportSendConfiguration rather than opening the address the label shows.
void TAboutBox::LabelEmailClick() { SupportSendConfiguration(); }

void TAboutBox::ButtonCheckForUpdateClick() { WebUserCheckForUpdate(); }

// The maker's name reacts to a click though it is not styled as a link.
void TAboutBox::MakerNameClick() { ConfirmOK(0, UtilFolderReport()); }

bool TAboutBox::eventFilter(QObject *watched, QEvent *event) {
  const bool isLink = watched == LabelWww || watched == LabelEmail || watched == DownloadedFrom;
  if (event->type() == QEvent::MouseMove) {
    MainScreenCursor(isLink ? crHandPoint : crDefault);
  } else if (event->type() == QEvent::MouseButtonRelease) {
    // Acts on the release. Qt may pass an ignored release on to the parent, but a parent matches
    // none of these tests, so the handler runs once.
    if (watched == LabelWww) LabelWwwClick();
    if (watched == DownloadedFrom) DownloadedFromClick();
    if (watched == LabelEmail) LabelEmailClick();
    if (watched == MakerName) MakerNameClick();
  }
  // The event is not swallowed here; the base class decides, so the controls still get their
  // normal handling.
  return QDialog::eventFilter(watched, event);
}

void TAboutBox::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  FormActivate();
}

int AboutShow(QWidget *owner) {
  auto box = std::make_unique<TAboutBox>(owner);
  box->Version->setText(AnsiToQString(IniProductVersion()).trimmed());
  box->Build->setText(QStringLiteral("Build ") + QString::fromLatin1(kIniProgramBuild));
  box->DownloadedFrom->setText(QString::fromLatin1(kMakerWebSite));
  // Needs the text set on the line above and must come before exec, which returns only when the
  // box is closed.
  box->PlaceDownloadedFrom();
  const int result = box->exec();
  // The box can close while the hand pointer is set, and that setting would outlive it.
  MainScreenCursor(crDefault);
  return result;
}
