#pragma once
// The dialog "Select Wine Image": up to five label images the server holds
// for a wine, one of which the user picks as the wine's image, an Add tile
// that uploads a picture file of the user's own, and a button that reports
// the server's images as inappropriate or faulty. The images arrive through
// the selection slot (ui/label_thumbs).

#include <QDialog>
#include <string>

#include "core/model/list_record.h"
#include "platform/string_list.h"

class QFrame;
class QLabel;
class QPushButton;
class QStatusBar;
class QGridLayout;

class TFormImageSelect : public QDialog {
  Q_OBJECT

 public:
  explicit TFormImageSelect(QWidget *parent = nullptr);

  // Tiles 0..4 show server images 1..5; tile 5 is the Add tile.
  QFrame *Panel[6];
  QLabel *Image[6];
  QLabel *LabelHint;
  QPushButton *ButtonReportImage;
  QPushButton *OKBtn;
  QStatusBar *SelectImageStatusLineText;
  // The grid column the Add tile stands in (1 middle, 2 right).
  int AddTileColumn() const;
  void PlaceAddTile(bool right);

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  QGridLayout *m_grid;
  bool m_doubleClicked = false;
};

inline constexpr int DoImageTileWidth() { return 98; }
inline constexpr int DoImageTileHeight() { return 131; }

// The open dialog; null when none is open.
TFormImageSelect *ImageSelectForm();
// The wine the dialog was opened for, kept after it closes.
TListRecord &ImageSelectRecord();

void DoImageSelectDlg(TListRecord &wine);
void DoImageSelectStatus(const std::string &text);
void DoImageSelectClearTiles();
void DoImageSelectShowTiles(const TStringList &files);
// The images could not be fetched (the reply says why): the dialog says so
// and offers only the user's own picture.
void DoImageSelectServerFailed(const std::string &reply);
void DoImageSelectSetTile(int tile, const std::string &file);
void DoImageSelectClick(int number);
// A tile's double click adds nothing to the click it begins with.
void DoImageSelectDblClick();
// Picks a picture file and uploads it as the wine's image.
void DoImageAddClick(bool fromPage);
// Uploads the picture as the active page wine's image; the reply line.
std::string DoImageSendImageFile(const std::string &file);
void DoImageReportImageClick();
// The picture is small enough to show: at most kWineImageMostSide pixels a
// side and kWineImageMostPixels in all, read from its header alone.
bool DoImagePictureFits(const std::string &file);
