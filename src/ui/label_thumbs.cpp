/*
 * Chooses the picture for each of four image slots and fetches it from the server when none is at
 * hand. Show takes a wine, looks for its file, puts that or a stand-by picture on screen through
 * place, and starts a TThumbThread if the slot is left waiting. SyncFinished later routes the
 * reply by its large and multi flags or by its page. The slots share one static TThumbs, and
 * m_lastShown keeps a slot from drawing the same wine twice.
 */
#include "ui/label_thumbs.h"

#include <QLabel>

#include "core/commands/ini_startup.h"
#include "core/model/packed_conversion.h"
#include "core/storage/image_threads.h"
#include "core/storage/plain_text_file.h"
#include "core/storage/web_protocol.h"
#include "core/storage/wine_image.h"
#include "core/text/csv_codec.h"
#include "core/text/file_routines.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/run_log.h"
#include "core/text/system_utils.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"
#include "ui/image_select_dialog.h"
#include "ui/label_image_window.h"
#include "ui/main_window.h"

namespace {

// The first two numbers are also compared with Hub().ActivePageNumber, so they must stay equal to
// the main window's page numbers.
constexpr int kCellarSlotPage = 1;
constexpr int kAddWineSlotPage = 2;
constexpr int kPopupSlotPage = 3;
constexpr int kSelectSlotPage = 4;
// The size the selection tiles ask of the server.
constexpr int kTileWidth = 98;
constexpr int kTileHeight = 131;
// The last shown name after Refresh: no wine is called that, so the next
// Show draws.
constexpr const char *kNoSuchWine = "No Such Wine";
// The window from which the wide logo shows.
constexpr int kWideWindow = 1024;

struct TThumbs {
  TThumb addWine{kAddWineSlotPage, "AddWine"};
  TThumb cellar{kCellarSlotPage, "Cellar"};
  TThumb popup{kPopupSlotPage, "Popup"};
  TThumb select{kSelectSlotPage, "Image Select"};

  TThumbs() { configure(); }
  // Clear resets the large, multi and active flags, so this has to run after it. The popup and
  // select slots start inactive, and Refresh then only marks them for redrawing.
  void configure() {
    popup.IsGetLarge = true;
    popup.iImageWidth(600);
    popup.iImageHeight(600);
    popup.IsActive = false;
    select.IsGetMulti = true;
    select.iImageWidth(kTileWidth);
    select.iImageHeight(kTileHeight);
    select.IsActive = false;
  }
};

// The slots are built on the first call and live until the program ends, which the fetch callbacks
// rely on.
TThumbs &thumbs() {
  static TThumbs places;
  return places;
}

// Only an exact "Y" turns fetching on; an empty or lower-case value counts as off.
bool retrievesFromServer() { return Ini().inisRetrieveWineImagesFromServer == "Y"; }

// Answers null before the main window exists, so callers check the result. A page other than the
// Cellar's gets the Add Wine label.
QLabel *pageLabel(int page) {
  TMainForm *form = MainForm();
  if (form == nullptr) return nullptr;
  return form->findChild<QLabel *>(page == kCellarSlotPage ? "CellarLabelImage"
                                                           : "AddWineLabelImage");
}

// Cuts at the last slash of either kind: "img\red/a.jpg" gives "a.jpg", and a bare name comes back
// whole.
std::string fileNameOf(const std::string &path) {
  const size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The images of a multi fetch, written into the work folder in server order.
TStringList writeMultiImages(const TResponse &reply) {
  // The reply carries two parallel comma lists, extensions in its message and pictures as hex in
  // its data, matched by index.
  TStringList extensions;
  TStringList data;
  CsvSplitInto(',', reply.sMessage(), extensions);
  CsvSplitInto(',', reply.sHexData(), data);
  TStringList files;
  // Takes five pictures at most and stops at the end of the shorter list, so an extension without
  // data is never read.
  for (int i = 0; i < 5 && i < extensions.Count() && i < data.Count(); ++i) {
    // Brings the extension to the form of the known list: " JPG" becomes ".jpg".
    std::string extension = AnsiLowerCase(trimmed(extensions[i]));
    if (!extension.empty() && extension[0] != '.') extension = "." + extension;
    bool picture = false;
    for (std::string_view e : kWineImageExtensions) picture = picture || extension == e;
    if (!picture || data[i].empty()) continue;
    // Numbered by the files kept so far, so a rejected picture leaves no gap: if the second of
    // three is broken, the third becomes "wine image 2".
    const std::string file =
        Ini().TEMP_DIR + "wine image " + std::to_string(files.Count() + 1) + extension;
    std::string error;
    // A non-empty answer means the file was not written.
    if (!StrHexToFile(file, data[i], error).empty()) continue;
    // Only a file that decodes is offered; a broken one is our own and goes.
    if (FileSizeOf(file) > 0 && WineImagePictureDecodes(file))
      files.Add(file);
    else
      DoImageDeleteOtherFile({}, file);
  }
  return files;
}

}  // namespace

TThumb::TThumb(int page, const char *name) : m_page(page) {
  Clear();
  sDebugThumbName = name;
}

// Leaves the page number, the image size, the shown file and PopupRecord alone; ResetThumbs sets
// the first and last of these itself.
void TThumb::Clear() {
  m_imageIsLogo = false;
  IsImageAdd = true;
  IsImageEnable = true;
  IsImageWait = false;
  m_lastShown.clear();
  m_current = sLogoImage();
  m_recordCsv.clear();
  m_wineName.clear();
  IsGetLarge = false;
  IsGetMulti = false;
  IsActive = true;
}

void TThumb::sRecordCsv(const std::string &line) {
  TListRecord record;
  record.FromCsv(line);
  const std::string name = record.sGenericWineName();
  if (name.empty()) {
    m_imageIsLogo = false;
    IsImageAdd = true;
    IsImageWait = false;
    m_recordCsv.clear();
    m_wineName.clear();
    return;
  }
  // The same wine keeps its first record line, so a fetch under way for it still matches in
  // SyncFinished.
  if (name == m_wineName) return;
  m_imageIsLogo = false;
  IsImageAdd = true;
  IsImageWait = false;
  m_recordCsv = line;
  m_wineName = name;
  m_current.clear();
}

// Without an images folder there is no logo and the answer is empty. A main window 1024 or more
// wide gets the wide logo; a narrower one, or none, gets the file in the folder.
std::string TThumb::sLogoImage() const {
  const std::string &dir = Ini().IMG_DIR;
  if (dir.empty()) return {};
  TMainForm *form = MainForm();
  if (form != nullptr && form->width() >= kWideWindow) return IniPlaceholderPictures().Tapveled200;
  return dir + kImageLogo;
}

// An empty m_recordCsv gives a record without a name, so an active slot without a wine draws the
// logo again.
void TThumb::Refresh(bool show) {
  m_lastShown = kNoSuchWine;
  TListRecord record;
  record.FromCsv(m_recordCsv);
  if (show && IsActive) Show(record);
}

void TThumb::Resize() { Refresh(true); }

void TThumb::Show(TListRecord &record) {
  if (UtilIsTerminating() || !IsImageEnable) return;
  m_current.clear();
  sRecordCsv(record.ToCsv());
  const std::string name = record.sGenericWineName();
  // Compares names only: a changed record of the same wine is not redrawn until Refresh or
  // ClearPreviousImage resets m_lastShown.
  if (name == m_lastShown) return;
  m_imageIsLogo = true;
  IsImageWait = false;
  IsImageAdd = false;
  std::string large;
  m_lastShown = name;
  const TIniPlaceholderPictures &pictures = IniPlaceholderPictures();
  if (name.empty()) {
    m_current = sLogoImage();
  } else if (!record.Raw(rfImage).empty()) {
    // The record names a file of the images folder only (TListRecord::sImage).
    const std::string path = record.sImage();
    // The upload placeholder named in a record is not a picture of the wine, so the search goes on
    // as if the field were blank.
    if (!AnsiSameText(fileNameOf(path), fileNameOf(pictures.Upload)) && FileSizeOf(path) > 0)
      m_current = path;
  }
  if (m_current.empty() && !name.empty()) {
    record.SearchForTapvelId();
    // The selection slot wants the server's choices, so it does not look for one existing file.
    if (!IsGetMulti) {
      TWineImage image;
      image.ListRecord(record);
      m_current = image.sExistingImageFile();
      // A thumbnail is too small for the large slot. It is kept in large to be shown meanwhile,
      // and m_current is emptied so that the code below starts a fetch.
      if (retrievesFromServer() && IsGetLarge &&
          AnsiFindText(fileNameOf(m_current), kWineImageThumb) != std::string::npos) {
        large = m_current;
        m_recordCsv = record.ToCsv();
        m_current.clear();
      }
    }
    if (!m_current.empty()) {
      IsImageWait = false;
      IsImageAdd = false;
    }
  }
  // No wine and no logo to show: nothing is fetched for a wine without a name.
  if (m_current.empty() && !name.empty()) {
    const bool wizard = TagWizardIsRunning();
    m_current = wizard ? pictures.Blank : pictures.Wait;
    IsImageWait = !wizard;
    IsImageAdd = true;
    // With fetching off nothing will arrive, so the upload picture replaces the waiting one and
    // the slot stops waiting.
    if (!retrievesFromServer()) {
      IsImageWait = false;
      m_current = pictures.Upload;
    }
  }
  // Must come before the thread test: for the selection slot, place itself sets IsImageWait.
  place(m_current, large);
  if (IsImageWait && !TagWizardIsRunning()) {
    auto *thread = new TThumbThread;
    thread->RecordCsv = m_recordCsv;
    // The guide is read here, on the window thread; the fetch gets plain values.
    thread->Wine =
        WebImageWineOf(record, std::string(IsGetLarge ? kWineImageStd : kWineImageThumb));
    thread->Large = IsGetLarge;
    thread->Multi = IsGetMulti;
    thread->Height = m_height;
    thread->Width = m_width;
    // The page slots have no configured size, so they ask for the label's present one; popup and
    // select keep theirs, 600 by 600 and 98 by 131.
    if (QLabel *label = (m_page == kCellarSlotPage || m_page == kAddWineSlotPage)
                            ? pageLabel(m_page)
                            : nullptr) {
      thread->Height = label->height();
      thread->Width = label->width();
    }
    // A page slot's fetch belongs to the page showing now.
    thread->Page = m_page;
    if ((m_page == kCellarSlotPage || m_page == kAddWineSlotPage) && IsActive)
      thread->Page = Hub().ActivePageNumber;
    TThumb *slot = this;
    // The callback holds the slot's address, so a slot must outlive its fetch.
    thread->SyncFinished = [slot](TThumbThread &done) { slot->SyncFinished(done); };
    thread->SetIsStarted(true);
  }
  m_current.clear();
}

void TThumb::place(const std::string &file, const std::string &largeCandidate) {
  m_shownFile = file;
  switch (m_page) {
    case kCellarSlotPage:
    case kAddWineSlotPage:
      if (QLabel *label = pageLabel(m_page))
        DoImageFitInPanelCentred(file, file, label, label->width(), 0, label->height(), 0);
      break;
    case kPopupSlotPage:
      // A thumbnail already on disk is shown in preference to the waiting picture.
      m_shownFile = largeCandidate.empty() ? file : largeCandidate;
      DoImageShowLarge(m_shownFile, false);
      break;
    case kSelectSlotPage:
      DoImageSelectClearTiles();
      m_current = IniPlaceholderPictures().Wait;
      // Makes Show start the fetch even when the record's own picture was found.
      IsImageWait = true;
      break;
    default:
      break;
  }
}

// Runs on the window thread. It finds the receiving slot from the reply and thumbs(), not from the
// slot it is called on.
void TThumb::SyncFinished(TThumbThread &thread) {
  LogLine("> Thread SyncFinished... ");
  if (!thread.Message.empty() && thread.Message != "TThumbThread") ConfirmError(thread.Message);
  TThumbs &places = thumbs();
  // If the popup is inactive by now, the reply falls through to the page branch, where page 3
  // belongs to no slot and the picture is not shown.
  if (thread.Large && places.popup.IsActive) {
    LogLine("  Thread SyncFinished:Popup");
    const std::string result = thread.ResultFile;
    if (!result.empty()) {
      // Without "-std" the hint is the base name that the wine's thumbnail is searched by; the
      // large picture replaces that small copy.
      const std::string base = StrReplace(WineImageHint(result), "-std", "");
      TWineImage image;
      const std::string thumb = image.sSearchForImageFile(base, kWineImageThumb);
      DoImageDeleteOtherFile(result, thumb);
      places.popup.m_shownFile = result;
      DoImageShowLarge(result, true);
    }
  } else if (thread.Multi && places.select.IsActive) {
    LogLine("  Thread SyncFinished:getMulti");
    const TResponse reply(thread.MultiReply);
    places.select.IsImageWait = false;
    if (reply.sStatus() != kWebStatusOk)
      DoImageSelectServerFailed(thread.MultiReply);
    else
      DoImageSelectShowTiles(writeMultiImages(reply));
  } else if (Hub().ActivePageNumber == thread.Page) {
    const std::string &upload = IniPlaceholderPictures().Upload;
    std::string result = thread.ResultFile;
    LogLine("  Thread SyncFinished:Image " + result + " : " + upload);
    const bool noImage = result.empty() || result == upload;
    if (noImage) result = upload;
    TThumb *slot = nullptr;
    if (thread.Page == kAddWineSlotPage && places.addWine.IsActive) slot = &places.addWine;
    if (thread.Page == kCellarSlotPage && places.cellar.IsActive) slot = &places.cellar;
    // If the user has moved on to another wine, the lines differ and the late picture is dropped.
    if (slot != nullptr && slot->m_recordCsv == thread.RecordCsv) {
      slot->IsImageAdd = noImage;
      slot->IsImageWait = false;
      slot->place(result, {});
    }
  }
  LogLine("< Thread SyncFinished... ");
}

TThumb &ThumbAddWine() { return thumbs().addWine; }
TThumb &ThumbCellar() { return thumbs().cellar; }
TThumb &ThumbPopup() { return thumbs().popup; }
TThumb &ThumbSelect() { return thumbs().select; }

void ThumbRefreshAll() {
  for (TThumb *slot : {&ThumbAddWine(), &ThumbCellar(), &ThumbPopup(), &ThumbSelect()})
    slot->Refresh(true);
}

// The order matters: Clear wipes the flags that configure then sets again for popup and select.
void ResetThumbs() {
  TThumbs &places = thumbs();
  for (TThumb *slot : {&places.addWine, &places.cellar, &places.popup, &places.select}) {
    slot->Clear();
    slot->PopupRecord.clear();
  }
  places.addWine.iPage(kAddWineSlotPage);
  places.cellar.iPage(kCellarSlotPage);
  places.popup.iPage(kPopupSlotPage);
  places.select.iPage(kSelectSlotPage);
  places.configure();
}

void ThumbShowPageWine(int page, const TCellar &record) {
  TListRecord wine;
  // The conversion gets a copy, so the page's own record is not touched.
  TCellar copy = record;
  FromOldRecord(wine, copy);
  (page == kCellarSlotPage ? ThumbCellar() : ThumbAddWine()).Show(wine);
}
