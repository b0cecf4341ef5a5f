/*
 * Decodes label pictures, scales them into labels of a given size and runs the window that shows
 * one label large. The panel functions first settle which file is usable, then load it through a
 * one-picture cache, work out the fit and place the scaled pixmap. For the large window,
 * DoImageShowLabelImage leaves the wine as CSV in the popup slot and enters exec(); the window's
 * first showing queues DoImageFormActivate, which reads that CSV and has the slot show the wine.
 * DoImageShowLarge draws only while that form is registered.
 */
#include "ui/label_image_window.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "core/commands/ini_startup.h"
#include "core/model/packed_conversion.h"
#include "core/model/page_records.h"
#include "core/storage/wine_image.h"
#include "core/text/file_routines.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/run_log.h"
#include "core/text/system_utils.h"
#include "platform/ansi_text.h"
#include "ui/label_thumbs.h"
#include "ui/main_window.h"

namespace {

// The reminder that a better image replaced the one shown.
constexpr int kBetterImageReminder = 88;
constexpr const char *kBetterImageText =
    "This has been updated to a higher resolution or more recently uploaded image";

// Set only while DoImageShowLabelImage runs its form, which lives on the stack; the QPointer turns
// null if the form is destroyed first.
QPointer<TImageForm> &openForm() {
  static QPointer<TImageForm> form;
  return form;
}

QString qPath(const std::string &path) { return AnsiToQString(path); }

// An empty name counts as missing, which lets callers skip the load without an error message.
bool exists(const std::string &file) { return !file.empty() && QFileInfo::exists(qPath(file)); }

// The kind a failure names: "Png", "Bmp", or "Jpeg" for the other types.
std::string kindOf(const std::string &extension) {
  if (extension == ".png") return "Png";
  if (extension == ".bmp") return "Bmp";
  return "Jpeg";
}

// Gives the last suffix with its dot in lower case: "Label.JPG" becomes ".jpg", so it can be
// compared directly with the entries of kWineImageExtensions.
std::string lowerExtension(const std::string &file) {
  return AnsiLowerCase("." + QFileInfo(qPath(file)).suffix().toStdString());
}

// A page saved under a picture's name (a server's error page) is no picture.
bool isHtmlPage(const std::string &file) {
  // Only the first line is read, and at most 4096 bytes of it, so a large picture costs little
  // here. A file that cannot be opened is not called a page; the loader is left to report it.
  QFile in(qPath(file));
  if (!in.open(QIODevice::ReadOnly)) return false;
  return in.readLine(4096).contains(" html ");
}

// The last picture decoded, kept while its file is unchanged: the four
// slots of a wine show the same file, and each would decode it again. A file
// changed within a second of its decoding is decoded afresh, as a change in
// the same tick of the file system's clock would leave its times as they were.
class TDecodedPicture {
 public:
  // All conditions must hold: a picture is kept, the name is the same, the file's size and times
  // are unchanged, and the picture was settled when kept. On false the caller's picture is
  // untouched.
  bool Take(const std::string &file, QImage &picture) const {
    if (m_picture.isNull() || file != m_file || stampOf(file) != m_stamp || !m_settled)
      return false;
    picture = m_picture;
    return true;
  }
  void Keep(const std::string &file, const QImage &picture) {
    // A photo of many megapixels is not held on to.
    constexpr qsizetype kLargest = 16 * 1024 * 1024;
    // The limit is 16777216 bytes. At four bytes a pixel, 2048 by 2048 just fits, while 4000 by
    // 3000 needs 48000000 and is dropped. A null picture then makes Take miss, so the file is
    // decoded again at the next request.
    m_picture = picture.sizeInBytes() <= kLargest ? picture : QImage();
    m_file = file;
    m_stamp = stampOf(file);
    // The later of the two times counts. A file changed 400 ms before this point is not settled
    // and will be decoded again; one changed 1200 ms before is settled and can be reused.
    m_settled =
        QDateTime::currentMSecsSinceEpoch() - std::max(m_stamp.Modified, m_stamp.Changed) >= 1000;
  }

 private:
  struct TStamp {
    qint64 Size = -1;
    qint64 Modified = -1;
    qint64 Changed = -1;
    bool operator==(const TStamp &) const = default;
  };
  // Something that is not a file gives -1 in all three fields, which cannot equal the stamp of a
  // real file, whose size is at least 0. The metadata time is included because a file's
  // modification time can be set back after its content changed.
  static TStamp stampOf(const std::string &file) {
    const QFileInfo info(AnsiToQString(file));
    if (!info.isFile()) return {};
    const auto at = [&info](QFileDevice::FileTime which) {
      const QDateTime time = info.fileTime(which);
      return time.isValid() ? time.toMSecsSinceEpoch() : -1;
    };
    return {info.size(), at(QFileDevice::FileModificationTime),
            at(QFileDevice::FileMetadataChangeTime)};
  }

  std::string m_file;
  TStamp m_stamp;
  bool m_settled = false;
  QImage m_picture;
};

// One picture for the whole program: loading a different file replaces it.
TDecodedPicture &lastDecoded() {
  static TDecodedPicture last;
  return last;
}

// Returns an empty pixmap when there is no picture or no room, which leaves the label blank. The
// fit's width and height are taken exactly as given, so keeping the proportions is up to whoever
// worked out the fit.
QPixmap fitted(const QImage &picture, const TImageFit &fit) {
  if (picture.isNull() || fit.Width <= 0 || fit.Height <= 0) return {};
  // Every decoded picture is scaled in 32 bits: a palette image (a 1-bit PNG,
  // say) scaled as it stands keeps its two colours and shows as a checker.
  const QImage colours = picture.convertToFormat(
      picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  return QPixmap::fromImage(
      colours.scaled(fit.Width, fit.Height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void placePicture(QLabel *image, const QImage &picture, const TImageFit &fit,
                  const std::string &file) {
  // Only the fit's Width and Height are used here; the label's centre alignment places the pixmap
  // within it.
  image->clear();
  image->setAlignment(Qt::AlignCenter);
  image->setPixmap(fitted(picture, fit));
  image->setToolTip(AnsiToQString(WineImageHint(file)));
  image->show();
}

}  // namespace

// Reads the header only: the format is recognised from the content and a size is found. The pixels
// are not decoded, so a file damaged further on can pass here and still fail in
// DoImageLoadPicture.
bool DoImagePictureDecodes(const std::string &file) {
  QImageReader reader(qPath(file));
  reader.setDecideFormatFromContent(true);
  return reader.canRead() && reader.size().isValid();
}

// An empty name or an extension not in the list returns false silently, while a missing file or a
// failed decoding is reported to the user. The caller's picture is left as it was in the early
// returns and set to null when decoding fails.
bool DoImageLoadPicture(QImage &picture, const std::string &file) {
  if (file.empty()) return false;
  if (!exists(file)) {
    ConfirmMessage("Cannot find " + file);
    return false;
  }
  const std::string extension = lowerExtension(file);
  bool known = false;
  for (std::string_view e : kWineImageExtensions) known = known || extension == e;
  if (!known) return false;
  // Asked before the wait cursor and the log lines, so a reused picture causes neither.
  if (lastDecoded().Take(file, picture)) return true;
  WaitCursorPush();
  LogLine("> Display Image: " + file);
  QImageReader reader(qPath(file));
  // The extension only decides whether the file is tried and how a failure is worded. The decoder
  // goes by the content, so a JPEG saved as ".png" still loads.
  reader.setDecideFormatFromContent(true);
  QImage loaded;
  const bool ok = reader.read(&loaded);
  LogLine("< Display Image: " + file);
  // The cursor is restored before any error message, so the user does not answer a message box
  // under a wait cursor.
  WaitCursorPop();
  if (ok) {
    lastDecoded().Keep(file, loaded);
    picture = loaded;
    return true;
  }
  // The file is the user's or the server's: it is reported, never deleted.
  picture = QImage();
  ConfirmError("Invalid " + kindOf(extension) + " Format or Cannot Open " + file);
  return false;
}

// Tries the file, then the fallback, then the default placeholder if useDefault is set. The file
// is dropped when it is missing, empty or an HTML page; the fallback is taken unchecked. With no
// usable name and useDefault false the result is empty.
std::string DoImageUsableFile(const std::string &file, const std::string &fallback,
                              bool useDefault) {
  std::string chosen = file;
  if (!chosen.empty() && (FileSizeOf(chosen) <= 0 || isHtmlPage(chosen))) chosen.clear();
  if (chosen.empty()) chosen = fallback;
  if (chosen.empty() && useDefault) chosen = IniPlaceholderPictures().VTapveled;
  return chosen;
}

void DoImageFitInPanel(const std::string &file, const std::string &fallback, QLabel *image,
                       int widthLimit, int left, int heightLimit) {
  if (image == nullptr) return;
  const std::string shown = DoImageUsableFile(file, fallback, true);
  QImage picture;
  // The check comes first because DoImageLoadPicture would put up a "Cannot find" message. Without
  // a picture the size is 0 by 0 and the label ends up blank.
  if (exists(shown)) DoImageLoadPicture(picture, shown);
  const TImageFit fit =
      DoImageFitInPanelSize(picture.width(), picture.height(), widthLimit, left, heightLimit);
  placePicture(image, picture, fit, shown);
}

void DoImageFitInPanelCentred(const std::string &file, const std::string &fallback, QLabel *image,
                              int widthLimit, int left, int heightLimit, int top) {
  if (image == nullptr) return;
  // Unlike DoImageFitInPanel, no default placeholder is asked for: without a usable file or a
  // fallback the label stays blank.
  const std::string shown = DoImageUsableFile(file, fallback, false);
  QImage picture;
  if (exists(shown)) DoImageLoadPicture(picture, shown);
  const TImageFit fit = DoImageFitInPanelCentredSize(picture.width(), picture.height(), widthLimit,
                                                     left, heightLimit, top);
  placePicture(image, picture, fit, shown);
}

// ---- The label image window ----

TImageForm::TImageForm(QWidget *parent) : QDialog(parent) {
  setObjectName("ImageForm");
  setWindowTitle("Vintrova Label");
  auto *layout = new QHBoxLayout(this);
  PanelLabelImage = new QFrame(this);
  PanelLabelImage->setObjectName("PanelLabelImage");
  PanelLabelImage->setFrameStyle(QFrame::Panel | QFrame::Raised);
  auto *panelLayout = new QVBoxLayout(PanelLabelImage);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  LabelImage = new QLabel(PanelLabelImage);
  LabelImage->setObjectName("LabelImage");
  LabelImage->setAlignment(Qt::AlignCenter);
  // The label fills the panel, which DoImageShowLarge fixes at the fit's size. The frame takes a
  // little of that room, and scaling the contents makes the pixmap fill what is left.
  LabelImage->setScaledContents(true);
  panelLayout->addWidget(LabelImage);
  layout->addWidget(PanelLabelImage, 1);
  auto *buttons = new QVBoxLayout;
  OKButton = new QPushButton("OK", this);
  OKButton->setObjectName("OKButton");
  OKButton->setDefault(true);
  ButtonImageSelect = new QPushButton("Select Another Image", this);
  ButtonImageSelect->setObjectName("ButtonImageSelect");
  Image1 = new QLabel(this);
  Image1->setObjectName("Image1");
  buttons->addWidget(OKButton);
  buttons->addWidget(ButtonImageSelect);
  buttons->addWidget(Image1);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(ButtonImageSelect, &QPushButton::clicked, this, [] { DoImageButtonImageSelectClick(); });
}

void TImageForm::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  // Shown for the first time: the window fills itself (its activation on a
  // desktop, which a display without a window manager never reports).
  if (!m_activated) {
    // The flag is set before the call is queued, so hiding and showing the window again does not
    // fill it twice. The queued call runs once control is back in the event loop, after this show
    // event is done, and is dropped if the form is destroyed before then.
    m_activated = true;
    QMetaObject::invokeMethod(
        this, [] { DoImageFormActivate(); }, Qt::QueuedConnection);
  }
}

TImageForm *ImageForm() { return openForm().data(); }

// Does nothing when the window is not open or the file is empty, missing or unreadable. Opening
// the file as a test first avoids the error message DoImageLoadPicture would give for one that
// cannot be opened.
void DoImageShowLarge(const std::string &file, bool showReminder) {
  TImageForm *form = ImageForm();
  if (file.empty() || form == nullptr || FileSizeOf(file) <= 0) return;
  QFile readable(qPath(file));
  if (!readable.open(QIODevice::ReadOnly)) return;
  readable.close();
  QImage picture;
  DoImageLoadPicture(picture, file);
  // The fit is worked out from the screen's free area, the OK button's width and the window's
  // present position, so it gives a place for the window as well as a size for the picture.
  const QRect work = form->screen()->availableGeometry();
  const int panelLeft = form->layout()->contentsMargins().left();
  const TImageFit fit =
      DoImageShowLargeSize(picture.width(), picture.height(), work.width(), work.height(),
                           form->OKButton->sizeHint().width(), panelLeft, form->x(), form->y());
  form->LabelImage->setPixmap(fitted(picture, fit));
  // The panel gets its fixed size before adjustSize(), which shrinks or grows the window around
  // it. The reminder comes last, so its message box appears over the new picture.
  form->PanelLabelImage->setFixedSize(fit.Width, fit.Height);
  form->move(fit.Left, fit.Top);
  form->adjustSize();
  form->update();
  if (showReminder) ConfirmMsg(kBetterImageReminder, kBetterImageText);
}

namespace {

// The active page's wine: the Cellar page's while it is active, else the Add
// Wine page's.
TListRecord activePageWine(bool emptyOtherwise) {
  TPageRecords &pages = PageRecords();
  const int page = Hub().ActivePageNumber;
  TListRecord wine;
  // With emptyOtherwise false, any page but Add Wine gives the Cellar page's wine. With it true, a
  // page that is neither of the two gives an empty record.
  if (page == kCellarPage || (!emptyOtherwise && page != kAddWinePage)) {
    TCellar copy = pages.CellarPageRecord;
    FromOldRecord(wine, copy);
  } else if (page == kAddWinePage || !emptyOtherwise) {
    TCellar copy = pages.AddWinePageRecord;
    FromOldRecord(wine, copy);
  }
  return wine;
}

}  // namespace

void DoImageShowLabelImage() {
  TThumb &popup = ThumbPopup();
  // The slot is cleared before its new settings are made, and PopupRecord, the registered form and
  // IsActive are all in place before exec(), because DoImageFormActivate runs inside exec() and
  // depends on them.
  popup.iPage(3);
  popup.Clear();
  popup.IsGetLarge = true;
  popup.iImageWidth(600);
  popup.iImageHeight(600);
  TListRecord wine = activePageWine(false);
  popup.PopupRecord = wine.ToCsv();
  TImageForm form(MainForm());
  openForm() = &form;
  form.ButtonImageSelect->setVisible(true);
  popup.ClearPreviousImage();
  popup.IsActive = true;
  form.exec();
  // Once exec() returns the slot is made inactive and the form unregistered, so a picture arriving
  // later finds no form in DoImageShowLarge and is ignored.
  popup.IsActive = false;
  openForm() = nullptr;
}

void DoImageFormActivate() {
  TImageForm *form = ImageForm();
  if (form == nullptr) return;
  TThumb &popup = ThumbPopup();
  // The wine is rebuilt from the CSV text DoImageShowLabelImage stored, so the window shows the
  // wine it was opened for without asking the pages again.
  TListRecord wine;
  wine.FromCsv(popup.PopupRecord);
  form->setWindowTitle(AnsiToQString(wine.sGenericWineName()));
  popup.Show(wine);
}

// This click is handled inside the form's exec(). Closing the form and opening the select dialog
// from a delayed call lets the handler return and DoImageShowLabelImage finish, instead of running
// one modal dialog within the other.
void DoImageButtonImageSelectClick() {
  if (TImageForm *form = ImageForm()) form->close();
  RunAfterDelay(2, [] { DoImageOpenSelectForPage(); });
}
