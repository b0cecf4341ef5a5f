#pragma once
// A wine's label picture on screen: loading a picture file by its type,
// fitting it into a page's label box or a tile with its aspect kept, and the
// large label image window "Vintrova Label" (TImageForm) with its "Select
// Another Image" button. The sizes come from core/storage/wine_image; files
// are only ever read here, never deleted.

#include <QDialog>
#include <string>

class QFrame;
class QLabel;
class QPushButton;

// True when the file decodes as a picture (the images' decoder check).
bool DoImagePictureDecodes(const std::string &file);

// Loads the file into the picture by its extension. An empty name does
// nothing; a missing file shows "Cannot find " + file, an undecodable one
// "Invalid <kind> Format or Cannot Open " + file and empties the picture.
bool DoImageLoadPicture(QImage &picture, const std::string &file);

// The picture a panel shows for the file: the file unless it is empty,
// missing or an HTML page saved under a picture's name; else the fallback;
// with useDefault, else the program's default picture.
std::string DoImageUsableFile(const std::string &file, const std::string &fallback,
                              bool useDefault);

// Fits the picture into the image control, its aspect kept inside the width
// and height limits, and sets the control's hint (a selection tile).
void DoImageFitInPanel(const std::string &file, const std::string &fallback, QLabel *image,
                       int widthLimit, int left, int heightLimit);
// The same for a page's label box.
void DoImageFitInPanelCentred(const std::string &file, const std::string &fallback, QLabel *image,
                              int widthLimit, int left, int heightLimit, int top);

class TImageForm : public QDialog {
  Q_OBJECT

 public:
  explicit TImageForm(QWidget *parent = nullptr);

  QFrame *PanelLabelImage;
  QLabel *LabelImage;
  QPushButton *OKButton;
  QPushButton *ButtonImageSelect;
  QLabel *Image1;

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  bool m_activated = false;
};

// The open label image window; null when none is open.
TImageForm *ImageForm();

// Shows the file in the label image window, sized to the screen; with the
// reminder, tells the user a better image arrived.
void DoImageShowLarge(const std::string &file, bool showReminder);
// Opens the label image window for the active page's wine.
void DoImageShowLabelImage();
void DoImageFormActivate();
void DoImageButtonImageSelectClick();
// The image selection for the active page's wine.
void DoImageOpenSelectForPage();
