#pragma once
// A wine's label image on disk and on the maker's server: how image files are
// named and found in the images folder, which files the program may delete,
// the sizes a picture takes when it is fitted into a panel or the label image
// window, and TWineImage, which finds a wine's image, files a linked picture
// under the wine's image name and sends the image commands IMAGEUPLOAD,
// IMAGERENAME and IMAGEDELETE.
//
// Label images live in the images folder (Ini().WINE_IMAGE_DIR) as base name +
// variant + extension: no variant for a picture the user linked or uploaded,
// "-std" for the server's large image, "-thumb" for its small one. Nothing
// here decodes a picture: whether a file holds one is asked of the window's
// decoders through TWineImageHooks. Window thread, apart from the sends.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/guide_interface.h"
#include "core/model/list_record.h"
#include "platform/string_list.h"

// The picture types a label image is kept in, in the order they are preferred.
inline constexpr std::string_view kWineImageExtensions[] = {".png", ".jpg", ".jpeg", ".gif",
                                                            ".bmp"};
inline constexpr std::string_view kWineImageStd = "-std";
inline constexpr std::string_view kWineImageThumb = "-thumb";

// What the images need of the window: its picture decoders.
struct TWineImageHooks {
  // True when the file decodes as a picture the program can show (not
  // larger than kWineImageMostPixels). Uninstalled, a file counts as a
  // picture when it begins as a PNG, JPEG, GIF or BMP file does.
  std::function<bool(const std::string &file)> PictureDecodes;
};
// The most pixels a label picture may have, and on either side.
inline constexpr long long kWineImageMostPixels = 40000000;
inline constexpr int kWineImageMostSide = 10000;
// Why a file is not taken as a label picture.
inline constexpr std::string_view kWineImageNotShown =
    "is no picture that can be shown (a label picture has at most 10,000 pixels a side and "
    "40 million in all)";
TWineImageHooks &WineImageHooks();
bool WineImagePictureDecodes(const std::string &file);

// ---- Names and folders ----

// The file name a stored image path stands for: a path written on another
// computer ("C:TapvelImages:au 12") is cut to the text after "TapvelImages",
// and every path to the text after its last "\", "/" or ":".
std::string WineImageForeignPath(std::string_view path);
// The file name without folder and extension, "-thumb" and "-std" removed.
std::string WineImageHint(const std::string &file);
// True when the path names a file directly inside the folder (ignoring the
// letter case of the folder, never through ".." or a link out of it).
bool WineImageIsInFolder(const std::string &path, const std::string &folder);

// The fixed pictures of the program's images folder (Ini().IMG_DIR), each
// under one lower-case name.
inline constexpr const char *kImageLogo = "tapvel.png";            // an empty wine, narrow window
inline constexpr const char *kImageWideLogo = "200xtapveled.png";  // the same, wide window
inline constexpr const char *kImageReportLogo = "tapveled.png";    // the report-logo fallback
inline constexpr const char *kImageWait = "200x250wait.png";       // while an image is fetched
inline constexpr const char *kImageBlank = "200x250blank.png";     // an empty tile
inline constexpr const char *kImageUpload = "200x250upload.png";   // no image: click to add one
inline constexpr const char *kImageDefault = "vtapveled.png";      // the last fallback of a panel
inline constexpr const char *kImageTagShape = "tagshape.jpg";      // a printable tag's outline
inline constexpr const char *kImageNoTag = "notag.jpg";            // a label: no outline

// Deletes the file unless it is keep (ignoring case). Only files inside the
// images folder or the work folder are ever deleted.
void DoImageDeleteOtherFile(const std::string &keep, const std::string &file);
// Deletes every other variant and extension of the file's base name in its
// folder: the base with "-thumb", "-std" and no variant, each with every
// picture extension, keeping the file itself.
void DoImageDeleteVariants(const std::string &file);

// Files a picture the user chose for the wine in the images folder under the
// wine's image name (".jpeg" kept as ".jpg"), replacing the wine's other
// images there. The new file's path; blank, with the reason in error, when
// the wine has no name or the copy failed.
std::string WineImageFilePicture(TListRecord &record, const std::string &file,
                                 std::string *error = nullptr);

// ---- Fitting ----

// Where a fitted picture goes and how large it is, in pixels.
struct TImageFit {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
};
// A picture of the size fitted into a box of the width and height limits with
// its aspect kept, centred across from left (DoImageFitInPanel).
TImageFit DoImageFitInPanelSize(int pictureWidth, int pictureHeight, int widthLimit, int left,
                                int heightLimit);
// The same for a page's label box (DoImageFitInPanelCentred): across as
// above unless left is 0, down centred in the box from boxTop, never above it.
TImageFit DoImageFitInPanelCentredSize(int pictureWidth, int pictureHeight, int widthLimit,
                                       int left, int heightLimit, int boxTop);
// The label image window's picture (DoImageShowLarge): the picture's size cut
// to the work area less the buttons' column and the margins, and to its height
// less 80, with its aspect kept. Left and Top are 0 when the window at
// (windowLeft, windowTop) must move to the screen's edge to show it, else the
// window's own.
TImageFit DoImageShowLargeSize(int pictureWidth, int pictureHeight, int workWidth, int workHeight,
                               int buttonWidth, int panelLeft, int windowLeft, int windowTop);

// ---- The server's view of a wine ----

// The identifying fields of the image commands: the country code, the id
// (the wine's TapvelID, with the code's first two letters in front when it is
// a number above 0) and the search name.
struct TWineImageIdentity {
  std::string Code;
  std::string Id;
  std::string SearchFor;
};
TWineImageIdentity WineImageIdentity(TListRecord &record);

// An upload as prepared on the window thread and sent from any thread.
struct TWineImageUpload {
  std::string File;
  TStringList Names;
  TStringList Values;
  // A reply line when the upload was refused before anything was sent.
  std::string Refusal;
};

// ---- TWineImage ----

class TWineImage {
 public:
  TWineImage();
  TWineImage(const TWineImage &) = delete;
  TWineImage &operator=(const TWineImage &) = delete;

  // The wine the object works on: its own empty record, or the caller's
  // record once assigned, which stays the caller's.
  TListRecord &ListRecord() { return *m_record; }
  void ListRecord(TListRecord &record) { m_record = &record; }
  bool IsSaveChangesToCellar = true;
  bool IsUploadImageToServer = true;
  // Empties the record and sets both flags.
  void Clear();

  // The image of the base name and variant ("", "-std" or "-thumb") in the
  // images folder; blank when none. Empty files are passed over.
  std::string sSearchForImageFile(std::string_view baseName, std::string_view variant);
  // The wine's image, tried under each of its base names; blank when none, and
  // for a file that is one of the program's logos byte for byte.
  std::string sExistingImageFile();
  // Files a picture of the wine kept under another name in the images folder
  // under the wine's image name; with save, the shown Cellar wine's stored
  // record takes the new name; with upload the picture is sent. True when it
  // was filed.
  bool UploadExistingImageFile(bool save, bool upload);
  // Sends the file as the wine's image; the reply line, blank when the server
  // could not be set up.
  std::string UploadImage(const std::string &file);
  // The two halves of UploadImage: the refusals and fields (window thread) and
  // the post (any thread).
  TWineImageUpload UploadImagePrepare(const std::string &file);
  static std::string UploadImageSend(const TWineImageUpload &upload);
  // Renames the wine's server images to the other wine's names.
  std::string Rename(TListRecord &other);
  // Deletes server image n of the wine; reply keeps its value when nothing
  // was posted.
  std::string DeleteImageFromServer(int n, const std::string &reply = {});

  // The upload queue (image_threads.cpp).
  // Adds the record line of every open-cellar wine whose picture was never
  // queued, and its name to the sent list.
  void sImagesToSendRecordCsvList(TStringList &sent, TStringList &lines);
  // Queues the record lines for the upload thread; with wait, returns once
  // the thread has worked through the queue.
  void SendAllImagesInList(const TStringList &lines, bool wait);
  // Queues every picture of the open cellar not queued before.
  void SendAllImagesInCellar(bool wait);

 private:
  std::vector<std::string> baseNames();
  TListRecord m_own;
  TListRecord *m_record = &m_own;
};
