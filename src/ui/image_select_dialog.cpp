/*
 * Runs the modal dialog in which a wine gets its label picture, either one of five server images
 * or a file of the user's own. DoImageSelectDlg registers the form, copies the wine into the
 * shared selection record and starts the selection slot, whose results fill the tiles through free
 * functions that look the form up and leave the tiles alone when none is open. A click on a tile
 * fetches that image at full size; the Add tile files a picture locally first and tells the server
 * afterwards. Both paths write the picture into the selection record and then into the active
 * page's wine.
 */
#include "ui/image_select_dialog.h"

#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <memory>
#include <utility>

#include "core/commands/file_dialog.h"
#include "core/commands/hub_page_routines.h"
#include "core/commands/ini_startup.h"
#include "core/model/packed_conversion.h"
#include "core/model/page_records.h"
#include "core/storage/cellar_side_files.h"
#include "core/storage/web_http.h"
#include "core/storage/web_protocol.h"
#include "core/storage/wine_image.h"
#include "core/text/file_routines.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/run_log.h"
#include "core/text/system_utils.h"
#include "platform/ansi_text.h"
#include "ui/label_image_window.h"
#include "ui/label_thumbs.h"
#include "ui/main_window.h"

namespace {

// Pairs of a label and its patterns, parted by bars; the patterns within one pair are parted by
// semicolons.
constexpr const char *kPictureFilter =
    "All Pictures (*.bmp,*.gif,*.jpg,*.png)|*.bmp;*.gif;*.jpg;*.jpeg;*.png|Bitmap (*.bmp)|*.bmp;|"
    "Graphic Interchange Format (*.gif)|*.gif;|JPEG File Interchange Format (*.jpg, "
    "*.jpeg)|*.jpg;*.jpeg|Portable Network Graphics (*.png)|*.png|All Files (*.*)|*.*";
// Where the picture dialog starts when its folder cannot be read.
constexpr const char *kRootFolder = "/";
// The largest picture file the server takes.
constexpr int64_t kMaxPictureBytes = 4000000;
// DoImageSelectShowTiles puts this text back after DoImageSelectClearTiles has blanked the label
// for the wait.
constexpr const char *kHintText =
    "Click on an image to select it - or press \"Add\" to upload a new image";
// The maker's sibling web site, which lists a wine's images for its staff.
constexpr const char *kImageListSite = "https://images.vintrova.example";

// The form lives on the stack of DoImageSelectDlg. A QPointer turns null by itself when the form
// is destroyed, so even an exception that unwinds the form leaves no dangling pointer for the
// DoImageSelect functions.
QPointer<TFormImageSelect> &openForm() {
  static QPointer<TFormImageSelect> form;
  return form;
}

// Empty until ImageSelectRecord is first called, then kept for the rest of the run, so the record
// can be used with no dialog open.
std::unique_ptr<TListRecord> &selectionRecord() {
  static std::unique_ptr<TListRecord> record;
  return record;
}

const std::string kCrLf2 = "\r\n\r\n";

// Keeps the closing slash: "/home/a/b.png" gives "/home/a/". A name without a slash gives an empty
// string, which DoImageAddClick treats as no remembered folder.
std::string folderOf(const std::string &file) {
  const size_t cut = file.find_last_of('/');
  return cut == std::string::npos ? std::string() : file.substr(0, cut + 1);
}

// The active page's wine becomes the selection record.
void takeActivePageWine(TListRecord &record) {
  // Any page but the Cellar page takes the Add Wine branch, so DoImageOpenSelectForPage checks the
  // page before it calls this. Only a cellar wine is given its record number as wID here.
  TPageRecords &pages = PageRecords();
  if (Hub().ActivePageNumber == kCellarPage) {
    TCellar copy = pages.CellarPageRecord;
    FromOldRecord(record, copy);
    record.wID(pages.CellarPageRecord.wRecordNumber);
  } else {
    TCellar copy = pages.AddWinePageRecord;
    FromOldRecord(record, copy);
  }
}

// On a page other than these two nothing is drawn.
void showOnActivePage(TListRecord &record) {
  if (Hub().ActivePageNumber == kCellarPage) {
    ThumbCellar().ClearPreviousImage();
    ThumbCellar().Show(record);
  } else if (Hub().ActivePageNumber == kAddWinePage) {
    ThumbAddWine().Show(record);
  }
}

}  // namespace

// ---- The form ----

TFormImageSelect::TFormImageSelect(QWidget *parent) : QDialog(parent) {
  setObjectName("FormImageSelect");
  setWindowTitle("Select Wine Image");
  auto *layout = new QVBoxLayout(this);
  m_grid = new QGridLayout;
  // Five image tiles and the Add tile are built alike; only the first five get their grid cell
  // here, by i / 3 and i % 3, so tile 4 stands in row 1, column 1. Panel[5] is left to
  // PlaceAddTile, as its cell changes with the number of images.
  for (int i = 0; i < 6; ++i) {
    Panel[i] = new QFrame(this);
    Panel[i]->setObjectName(QString("Panel%1").arg(i + 1));
    Panel[i]->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto *inner = new QVBoxLayout(Panel[i]);
    Image[i] = new QLabel(Panel[i]);
    Image[i]->setObjectName(QString("Image%1").arg(i + 1));
    Image[i]->setAlignment(Qt::AlignCenter);
    Image[i]->setFixedSize(DoImageTileWidth(), DoImageTileHeight());
    // A QLabel has no clicked signal, so the mouse events are caught in eventFilter, which finds
    // the tile by comparing the label's pointer.
    Image[i]->installEventFilter(this);
    inner->addWidget(Image[i]);
    if (i < 5) m_grid->addWidget(Panel[i], i / 3, i % 3);
  }
  PlaceAddTile(false);
  layout->addLayout(m_grid);
  LabelHint =
      new QLabel("Click on an image to select it, or press \"Add\" to upload a new image", this);
  LabelHint->setObjectName("LabelHint");
  ButtonReportImage = new QPushButton("Report Inappropriate or Faulty Image", this);
  ButtonReportImage->setObjectName("ButtonReportImage");
  OKBtn = new QPushButton("OK", this);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setDefault(true);
  SelectImageStatusLineText = new QStatusBar(this);
  SelectImageStatusLineText->setObjectName("SelectImageStatusLineText");
  SelectImageStatusLineText->setSizeGripEnabled(false);
  layout->addWidget(LabelHint);
  layout->addWidget(ButtonReportImage);
  layout->addWidget(OKBtn);
  layout->addWidget(SelectImageStatusLineText);
  // OK only closes the dialog. A picture is taken by the click on its tile, so leaving this way
  // changes no wine.
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(ButtonReportImage, &QPushButton::clicked, this, [] { DoImageReportImageClick(); });
}

// Asks the layout itself where the Add tile stands, so the answer cannot drift from what
// PlaceAddTile did; -1 means the panel is not in the grid.
int TFormImageSelect::AddTileColumn() const {
  int row = 0;
  int column = 0;
  int rowSpan = 0;
  int columnSpan = 0;
  const int at = m_grid->indexOf(Panel[5]);
  if (at < 0) return -1;
  m_grid->getItemPosition(at, &row, &column, &rowSpan, &columnSpan);
  return column;
}

// The Add tile and tile 4 share the cell in row 1, column 1. With right false, tiles 3 and 4 are
// hidden and the Add tile takes that cell; with right true, both are shown and it moves to column
// 2. Hiding and moving must go together or two panels would overlap. Removing a panel the grid
// does not hold does nothing, so the constructor can use this for the first placing too.
void TFormImageSelect::PlaceAddTile(bool right) {
  m_grid->removeWidget(Panel[5]);
  m_grid->addWidget(Panel[5], 1, right ? 2 : 1);
  Panel[3]->setVisible(right);
  Panel[4]->setVisible(right);
}

// Qt sends a double click as press, release, double click, release. The first release does the
// work, the double click event sets m_doubleClicked, and the last release finds the flag, clears
// it and stops. Returning true keeps the event from the label; events of other kinds go on to
// QDialog.
bool TFormImageSelect::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::MouseButtonDblClick) {
    for (int i = 0; i < 6; ++i) {
      if (watched != Image[i]) continue;
      m_doubleClicked = true;
      if (i < 5) DoImageSelectDblClick();
      return true;
    }
  }
  if (event->type() == QEvent::MouseButtonRelease) {
    for (int i = 0; i < 6; ++i) {
      if (watched != Image[i]) continue;
      // A double click is one click: the release that ends it picks nothing
      // again (no second fetch, no second "please wait").
      if (std::exchange(m_doubleClicked, false)) return true;
      // Tiles count from 0 and the server's images from 1, so tile 0 asks for image 1 and tile 4
      // for image 5.
      if (i == 5)
        DoImageAddClick(false);
      else
        DoImageSelectClick(i + 1);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

TFormImageSelect *ImageSelectForm() { return openForm().data(); }

// The record is made on first use and its address then stays the same: DoImageSelectDlg copies a
// new wine into it instead of replacing it, so a reference held by a running routine stays valid.
TListRecord &ImageSelectRecord() {
  std::unique_ptr<TListRecord> &record = selectionRecord();
  if (!record) record = std::make_unique<TListRecord>();
  return *record;
}

// ---- The routines ----

void DoImageSelectDlg(TListRecord &wine) {
  try {
    TFormImageSelect form(MainForm());
    // The form has to be registered before the first status line and before Refresh, because
    // whatever reports progress finds the dialog through ImageSelectForm and is dropped while that
    // is null.
    openForm() = &form;
    ImageSelectRecord().CopyFrom(wine);
    DoImageSelectStatus("Retrieving Images");
    TThumb &slot = ThumbSelect();
    slot.IsGetMulti = true;
    // The slot gets its wine as CSV text and is made active before Refresh starts the fetch.
    // exec() then blocks until a tile, OK or the window's closing ends the dialog.
    slot.sRecordCsv(ImageSelectRecord().ToCsv());
    slot.IsActive = true;
    slot.Refresh(true);
    form.exec();
  } catch (...) {
    LogLine("DoImageSelectDlg: failed");
  }
  // Reached after a normal close and after a caught exception alike, so the slot does not stay
  // active for a dialog that is gone.
  ThumbSelect().IsActive = false;
  openForm() = nullptr;
}

void DoImageSelectStatus(const std::string &text) {
  if (TFormImageSelect *form = ImageSelectForm())
    form->SelectImageStatusLineText->showMessage(AnsiToQString(text));
}

void DoImageSelectClearTiles() {
  TFormImageSelect *form = ImageSelectForm();
  if (form == nullptr) return;
  // Only the five image tiles show the waiting picture; the Add tile keeps what it has.
  for (int i = 0; i < 5; ++i) DoImageSelectSetTile(i, IniPlaceholderPictures().Wait);
  DoImageSelectStatus("Retrieving Images from server");
  form->LabelHint->clear();
}

void DoImageSelectServerFailed(const std::string &reply) {
  TFormImageSelect *form = ImageSelectForm();
  if (form == nullptr) return;
  const TResponse response(reply);
  // No picture of this wine on the server yet: the tiles stay empty.
  if (response.sStatus() == kWebStatusNotOnServer) {
    // DoImageSelectShowTiles blanks the status line, so the message has to be set after it. It
    // also ends the wait cursor, which is why this branch can return early.
    DoImageSelectShowTiles({});
    DoImageSelectStatus("The server has no picture of this wine yet");
    return;
  }
  // An empty name makes DoImageSelectSetTile show the blank placeholder, which clears the waiting
  // pictures left by DoImageSelectClearTiles.
  for (int i = 0; i < 5; ++i) DoImageSelectSetTile(i, "");
  DoImageSelectSetTile(5, IniPlaceholderPictures().Upload);
  form->PlaceAddTile(false);
  const std::string why = response.sMessage();
  DoImageSelectStatus("The image server cannot be reached" + (why.empty() ? "" : ": " + why));
  form->LabelHint->setText("Press \"Add\" to choose a picture of your own for this wine");
  EndWaitCursor();
}

void DoImageSelectShowTiles(const TStringList &files) {
  if (TFormImageSelect *form = ImageSelectForm()) {
    // Tiles past the end of the list are blanked, and files after the fifth are not shown.
    for (int i = 0; i < 5; ++i) DoImageSelectSetTile(i, i < files.Count() ? files[i] : "");
    DoImageSelectSetTile(5, IniPlaceholderPictures().Upload);
    // The top row holds three images, so up to three leave the second row to the Add tile in the
    // middle. With four, tiles 3 and 4 both appear, tile 4 blank, and the Add tile goes to the
    // right.
    form->PlaceAddTile(files.Count() >= 4);
    DoImageSelectStatus("");
    form->LabelHint->setText(kHintText);
  }
  EndWaitCursor();
}

void DoImageSelectSetTile(int tile, const std::string &file) {
  TFormImageSelect *form = ImageSelectForm();
  if (form == nullptr || tile < 0 || tile > 5) return;
  const std::string &blank = IniPlaceholderPictures().Blank;
  DoImageFitInPanel(file.empty() ? blank : file, blank, form->Image[tile], DoImageTileWidth(), 0,
                    DoImageTileHeight());
}

// Takes a server image number from 1 to 5. The click is refused while the slot is still loading;
// otherwise the image is fetched at 600 by 600, put into the selection record and handed to the
// active page, and the dialog closes.
void DoImageSelectClick(int number) {
  if (ThumbSelect().IsImageWait) {
    ConfirmMessage("Please wait for images to be loaded");
  } else {
    TListRecord &record = ImageSelectRecord();
    WaitCursorPush();
    DoImageSelectStatus("Retrieving Image from server");
    MainSetStatus("Retrieving Image from server");
    std::string message;
    const std::string file = WebGetImage(WebImageWineOf(record, std::string(kWineImageStd)), 600,
                                         600, true, number, message);
    ThumbRefreshAll();
    record.sImage(file);
    if (Hub().ActivePageNumber == kCellarPage) {
      // The stored wine takes the picture, nothing of the page's edit; one
      // the cellar did not take (the user was told) is not shown as its own.
      if (!file.empty() && MainLinkCellarWineImage(file)) ThumbCellar().Show(record);
    } else if (Hub().ActivePageNumber == kAddWinePage) {
      ThumbAddWine().Show(record);
    }
    if (!file.empty()) DoImageDeleteVariants(file);
    DoImageSelectStatus("");
    MainSetStatus("");
    WaitCursorPop();
    // The form is looked up again here instead of being held across the fetch, and accept() ends
    // the exec() that DoImageSelectDlg is waiting in.
    if (TFormImageSelect *form = ImageSelectForm()) form->accept();
  }
  if (Hub().ActivePageNumber == kCellarPage) {
    ThumbCellar().ClearPreviousImage();
    ThumbCellar().Show(ImageSelectRecord());
  }
}

// Left empty on purpose: the release before the double click has already picked the image.
void DoImageSelectDblClick() {}

// With fromPage true the call comes from a page and not from the dialog, so the sending message is
// left out and no form is accepted at the end.
void DoImageAddClick(bool fromPage) {
  std::string folder = Ini().inisImageSelectFolder;
  if (folder.empty()) folder = UtilDocumentsFolder();
  // A folder that cannot be read (a removed card, a lost share) is said so,
  // and the dialog tried once more from the file system's root.
  TFileDialogAnswer chosen;
  // An answer ends the loop, even one that holds an empty path; the test for an empty file then
  // returns without a message. Only when there is no answer is the folder reported and the next
  // one tried.
  for (const std::string &from : {folder, std::string(kRootFolder)}) {
    const QFileInfo start(AnsiToQString(from));
    if (start.isDir() && start.isReadable() && start.isExecutable())
      chosen = FileDialogExecute({TFileDialogKind::Open, {}, from, "*.*", kPictureFilter, {}});
    if (chosen) break;
    ConfirmMessage("Unable to access " + from);
  }
  const std::string file = chosen.value_or(std::string());
  if (file.empty()) return;
  // Stored before the size checks, so the next dialog opens in this folder even if the file is
  // then refused.
  Ini().inisImageSelectFolder = folderOf(file);
  // Exactly 4000000 bytes still passes and 4000001 is refused. Zero and negative sizes are told
  // apart because an empty file and one that cannot be found get different messages.
  const int64_t size = FileSizeOf(file);
  if (size > kMaxPictureBytes) {
    ConfirmMessage("Please select a smaller file (less than 4Mb");
    return;
  }
  if (size == 0) {
    ConfirmMessage(file + " is empty");
    return;
  }
  if (size < 0) {
    ConfirmMessage("Cannot find " + file);
    return;
  }
  if (!fromPage) DoImageSelectStatus("Sending Image To Server");
  WaitCursorPush();
  LogLine("DoImageAddClick: Send image " + file);
  const std::string reply = DoImageSendImageFile(file);
  WaitCursorPop();
  DoImageSelectStatus("");
  // Blank: nothing was kept, and the user has been told why.
  if (reply.empty()) return;
  const TResponse response(reply);
  if (response.sStatus() != kWebStatusOk) {
    const std::string why = response.sMessage();
    ConfirmMessage(file +
                   " is now the wine's label picture on this computer, but it could not be "
                   "sent to the server" +
                   (why.empty() ? " (status " + response.sStatus() + ")" : " (" + why + ")") + "." +
                   kCrLf2 + "The picture stays with the wine.");
  }
  // The dialog closes even when the server refused the picture, since by now the wine has it on
  // this computer.
  if (!fromPage)
    if (TFormImageSelect *form = ImageSelectForm()) form->accept();
}

// Returns an empty string only when the picture was not taken and the user has been told; once it
// is kept there is a reply to read. DoImageAddClick relies on this to tell a local failure from a
// server one.
std::string DoImageSendImageFile(const std::string &file) {
  TListRecord &record = ImageSelectRecord();
  // The selection record is filled again from the active page, so the picture goes to the wine
  // shown there now and not to the one the dialog was opened with.
  takeActivePageWine(record);
  if (record.sGenericWineName().empty()) {
    ConfirmMessage("Please select a wine first");
    return {};
  }
  // The picture becomes the wine's first, in the images folder and in its
  // image field; the server is told after, and whatever it answers the
  // picture stays.
  std::string error;
  const std::string kept = WineImageFilePicture(record, file, &error);
  if (kept.empty()) {
    ConfirmMessage("Unable to use " + file + kCrLf2 + error);
    return {};
  }
  record.sImage(kept);
  TPageRecords &pages = PageRecords();
  if (Hub().ActivePageNumber == kCellarPage) {
    // The stored wine takes the picture, nothing of the page's edit: that
    // stays an edit, for the user's save or the question to decide.
    if (!MainLinkCellarWineImage(kept)) return {};
  } else if (Hub().ActivePageNumber == kAddWinePage) {
    // The page's record is copied, updated from the selection record and assigned back whole, so
    // whatever ToOldRecord does not write keeps the page's value.
    TCellar packed = pages.AddWinePageRecord;
    ToOldRecord(record, packed);
    pages.AddWinePageRecord = packed;
  }
  ThumbRefreshAll();
  showOnActivePage(record);
  WaitCursorPush();
  TWineImage image;
  image.ListRecord(record);
  std::string reply = image.UploadImage(kept);
  // A silent upload becomes a "cannot connect" reply. Left empty, it would read to DoImageAddClick
  // as a picture that was never kept, and the user would hear nothing of the failed upload.
  if (reply.empty()) reply = WebCannotConnectReply();
  WaitCursorPop();
  return reply;
}

void DoImageReportImageClick() {
  // The report concerns the wine in the selection record, not one particular tile, and goes out as
  // a support mail whose reply status decides which message the user sees.
  TListRecord &record = ImageSelectRecord();
  const std::string body = "Check for appropriateness - " + record.sCountry() + " [" +
                           record.sTapvelID() + "] " + record.sGenericWineName() + kCrLf2 +
                           WebNormaliseUrl(std::string(kImageListSite) + "/ImageList.aspx") +
                           "?cc=" + record.sCountry() + "&Id=" + record.sTapvelID() +
                           "&SearchFor=" + record.sGenericWineName() + kCrLf2;
  const std::string reply =
      WebEmailSupport("Vintrova Image reported by " + Ini().inisWebCellarAccountName, body);
  const TResponse response(reply);
  if (response.sStatus() != kWebStatusOk)
    ConfirmMessage("Unable to report the image!" + kCrLf2 + response.sMessage());
  else
    ConfirmMessage("Thank you, our staff will review the appropriateness of these images");
}

void DoImageOpenSelectForPage() {
  TListRecord wine;
  const int page = Hub().ActivePageNumber;
  // On other pages the record stays empty and the dialog opens without a wine. A local record is
  // used because DoImageSelectDlg does the copying into the shared one.
  if (page == kCellarPage || page == kAddWinePage) takeActivePageWine(wine);
  DoImageSelectDlg(wine);
}

bool DoImagePictureFits(const std::string &file) {
  // The format is taken from the content, not the file's extension. An unknown size counts as not
  // fitting. The width is widened to long long before the multiplication, as the product of two
  // int sides could overflow.
  QImageReader reader(AnsiToQString(file));
  reader.setDecideFormatFromContent(true);
  const QSize size = reader.size();
  return size.isValid() && size.width() <= kWineImageMostSide &&
         size.height() <= kWineImageMostSide &&
         static_cast<long long>(size.width()) * size.height() <= kWineImageMostPixels;
}
