#pragma once
// The About box, TAboutBox: the program's version and build, the maker's
// addresses with its web site and support e-mail as links, and the manual
// update check. Made for each use.

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

class TAboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutBox(QWidget *parent = nullptr);

  QFrame *Panel1;
  QLabel *ProgramIcon;
  QLabel *Version;
  QLabel *Build;
  QLabel *MakerName;
  QLabel *MakerStreet;
  QLabel *MakerTown;
  QLabel *MakerCountry;
  QLabel *LabelWww;
  QLabel *LabelEmail;
  QLabel *ResellerLabel;
  QLabel *DownloadedFrom;
  QPushButton *ButtonCheckForUpdate;
  QPushButton *OKButton;

  // Loads "AboutTapvel.png" of the images folder; every error leaves no picture.
  void FormActivate();
  void LabelWwwClick();
  void DownloadedFromClick();
  void LabelEmailClick();
  void ButtonCheckForUpdateClick();
  void MakerNameClick();
  // Places DownloadedFrom right after its label.
  void PlaceDownloadedFrom();

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void showEvent(QShowEvent *event) override;
};

// The main window's About command: fills, shows and frees the box; its modal result.
int AboutShow(QWidget *owner);
