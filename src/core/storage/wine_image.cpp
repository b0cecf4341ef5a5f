/*
 * Finds a wine's picture in the images folder, files new pictures there, works out their size and
 * place on screen, and sends upload, rename and delete commands to a server. A lookup builds
 * candidate names from the wine's record and matches them against one folder listing, shared by
 * the whole process and guarded by a mutex; a blank path means no picture. Server commands collect
 * field names and values in two parallel lists, pass through one posting routine and come back as
 * a reply line, the form local refusals take too. Deletions pass one check that the file lies
 * directly in the images or temporary folder.
 */
#include "core/storage/wine_image.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "core/model/packed_conversion.h"
#include "core/model/page_records.h"
#include "core/storage/cellar_records.h"
#include "core/storage/cellar_store.h"
#include "core/storage/web_http.h"
#include "core/storage/web_protocol.h"
#include "core/storage/web_state.h"
#include "core/text/file_routines.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/number_routines.h"
#include "core/text/run_log.h"
#include "core/text/system_utils.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"
#include "platform/atomic_file.h"

namespace {

QString qPath(const std::string &path) { return QString::fromStdString(path); }

bool isFile(const std::string &path) { return !path.empty() && QFileInfo(qPath(path)).isFile(); }

// A colon counts as a separator too, so "C:label.jpg" gives "label.jpg"; a path ending in a
// separator gives a blank name.
std::string fileNameOf(std::string_view path) {
  const size_t cut = path.find_last_of("/\\:");
  return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

// The closing slash stays on, so the result can be compared with a folder setting or put before a
// file name as it is. Without a "/" the folder is blank.
std::string folderOf(const std::string &path) {
  const size_t cut = path.find_last_of('/');
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// The dot is kept: "label.jpg" gives ".jpg". The folder is cut off first, so the dot in
// "v1.2/label" does not count as one.
std::string extensionOf(const std::string &name) {
  const std::string file = fileNameOf(name);
  const size_t dot = file.find_last_of('.');
  return dot == std::string::npos ? std::string() : file.substr(dot);
}

// Drops the folder as well, and just the last extension: "pics/red.2.jpg" gives "red.2".
std::string withoutExtension(const std::string &name) {
  const std::string file = fileNameOf(name);
  const size_t dot = file.find_last_of('.');
  return dot == std::string::npos ? file : file.substr(0, dot);
}

// The list is compared with lower-case text, so its entries must be lower case and start with the
// dot.
bool isPictureExtension(const std::string &extension) {
  const std::string lower = AnsiLowerCase(extension);
  return std::any_of(std::begin(kWineImageExtensions), std::end(kWineImageExtensions),
                     [&lower](std::string_view e) { return lower == e; });
}

// Every "-thumb" and "-std" removed, ignoring case.
std::string withoutVariants(std::string text) {
  for (std::string_view variant : {kWineImageThumb, kWineImageStd}) {
    // The search resumes at the cut, because erasing moves the following text there; two variants
    // in a row both go.
    for (size_t at = AnsiFindText(text, variant); at != std::string::npos;
         at = AnsiFindText(text, variant, at))
      text.erase(at, variant.size());
  }
  return text;
}

// The names of the files directly inside the folder, as they are.
std::vector<std::string> filesIn(const std::string &folder) {
  std::vector<std::string> names;
  if (folder.empty()) return names;
  const QStringList entries = QDir(qPath(folder)).entryList(QDir::Files | QDir::Hidden);
  names.reserve(static_cast<size_t>(entries.size()));
  for (const QString &entry : entries) names.push_back(entry.toStdString());
  return names;
}

using TNamesByLower = std::unordered_map<std::string, std::string>;

// The images folder's listing by lower-case name, kept while the folder is
// unchanged: every slot that shows a wine searches the folder for it, and a
// cellar's folder holds thousands of pictures. A file added or removed changes
// the folder's modification time. A listing taken within a second of that
// time is used once only, as a change in the same tick of the file system's
// clock would leave the time as it was.
class TFolderListing {
 public:
  // The folder's files by lower-case name, each name as it is on disk.
  std::shared_ptr<const TNamesByLower> Names(const std::string &folder) {
    // The lock covers the check and the relisting. Callers go on reading after it is released,
    // which works because a published map is const and gets replaced, not altered.
    const std::lock_guard<std::mutex> lock(m_mutex);
    // The time is read before the listing. A file added while the folder is being listed then
    // leaves a newer time on disk than the one stored, and the next call lists again.
    const qint64 modified = modifiedAt(folder);
    if (m_names && m_settled && modified >= 0 && modified == m_modified && folder == m_folder)
      return m_names;
    const qint64 listedAt = QDateTime::currentMSecsSinceEpoch();
    // A fresh map is filled instead of the old one, which another thread may still be reading
    // through its own pointer.
    auto names = std::make_shared<TNamesByLower>();
    for (std::string &name : filesIn(folder)) {
      std::string lower = AnsiLowerCase(name);
      // The first of names differing only in case, as a walk of the listing
      // would find it.
      names->emplace(std::move(lower), std::move(name));
    }
    m_names = std::move(names);
    m_folder = folder;
    m_modified = modified;
    // With a folder changed at 10000 ms, a listing taken at 10400 is 400 ms old and serves this
    // call alone; one taken at 11000 reaches the 1000 ms and is kept. An unreadable time, or one
    // ahead of the clock, never settles.
    m_settled = modified >= 0 && listedAt - modified >= 1000;
    return m_names;
  }

 private:
  // Answers -1 when the time cannot be read, which makes Names list the folder afresh.
  static qint64 modifiedAt(const std::string &folder) {
    const QDateTime time = QFileInfo(qPath(folder)).fileTime(QFileDevice::FileModificationTime);
    return time.isValid() ? time.toMSecsSinceEpoch() : -1;
  }

  std::mutex m_mutex;
  // The folder m_names was taken from; asking for another folder drops the listing.
  std::string m_folder;
  qint64 m_modified = -1;
  bool m_settled = false;
  std::shared_ptr<const TNamesByLower> m_names;
};

TFolderListing &imagesFolderListing() {
  static TFolderListing listing;
  return listing;
}

// The sizes are compared first, so files of different length are not read at all. Both reads must
// succeed, so a file that cannot be read equals nothing.
bool sameBytes(const std::string &a, const std::string &b) {
  if (FileSizeOf(a) != FileSizeOf(b)) return false;
  std::string left;
  std::string right;
  return ReadWholeFile(a, left) && ReadWholeFile(b, right) && left == right;
}

// The gate of DoImageDeleteOtherFile. A file in a subfolder of either folder does not pass.
bool mayDeleteIn(const std::string &file) {
  const TIniGlobals &ini = Ini();
  return WineImageIsInFolder(file, ini.WINE_IMAGE_DIR) || WineImageIsInFolder(file, ini.TEMP_DIR);
}

// Cuts towards zero, so a side computed from a limit does not round up past it.
int truncated(double value) { return static_cast<int>(std::trunc(value)); }

// width / height, 1 when the height is 0.
double aspectOf(int width, int height) {
  return height == 0 ? 1.0 : static_cast<double>(width) / static_cast<double>(height);
}

// The width and height limits shrunk to the aspect.
void shrinkToAspect(double ratio, int widthLimit, int heightLimit, int &width, int &height) {
  width = widthLimit;
  height = heightLimit;
  const double box = heightLimit == 0 ? 0.0 : static_cast<double>(widthLimit) / heightLimit;
  // The box is compared with the picture's ratio to see which side binds. A 300 x 400 picture
  // (0.75) in a 200 x 200 box (1.0) keeps the height and gets width 150; a 400 x 200 one (2.0)
  // keeps the width and gets height 100. Smaller pictures are enlarged to the box as well.
  if (heightLimit != 0 && box >= ratio)
    width = truncated(ratio * heightLimit);
  else if (ratio != 0.0)
    height = truncated(widthLimit / ratio);
}

// The fields every image command starts with: command, client, build, cc, id.
void commandFields(TWineImageIdentity &who, const std::string &command, TStringList &names,
                   TStringList &values) {
  // Names and values are paired by position, so each name must be followed by its value. Callers
  // append their own fields after these.
  const TWebSettings settings = WebGetSettings();
  names.Add("command");
  values.Add(command);
  names.Add("client");
  values.Add(settings.ProductName);
  names.Add("build");
  values.Add(settings.Build);
  names.Add("cc");
  values.Add(who.Code);
  names.Add("id");
  values.Add(who.Id);
}

// Gives a local refusal the shape of a server reply, so callers handle both in the same way.
std::string refusedReply(std::string_view message) {
  return WebReplyLine(kWebStatusCannotConnect, message);
}

// Posts the fields (and the file, when given) to the command endpoint; the
// reply line, or "98" with the failure text.
std::string postImageCommand(const std::string &file, const TStringList &names,
                             const TStringList &values, const std::string &failure) {
  // Nothing thrown while posting gets past this function; it too becomes a reply line.
  try {
    std::string reply;
    std::string statusText;
    WebPostMultipart(WebStateSnapshot().CommandEndpoint, file, names, values, reply, statusText);
    // An empty reply counts as a failure even when the transport reports no trouble.
    if (!statusText.empty() || trimmed(reply).empty()) {
      LogLine("Image command: " + failure + " " + statusText);
      // The reply says why, as far as the line told.
      return refusedReply(failure + " (" + (statusText.empty() ? "no reply" : statusText) + ")");
    }
    // Trimmed before decoding, so blanks and line breaks encoded within the reply survive.
    return StrUrlDecode(trimmed(reply));
  } catch (...) {
    return refusedReply("Exception: " + failure);
  }
}

bool serverUsable() {
  // The setup runs before the endpoint is looked at, and any text it returns means the commands
  // cannot be used.
  if (!WebSetupWebCommandURLs().empty()) return false;
  return !WebStateSnapshot().CommandEndpoint.empty();
}

bool serverMarkedUnreachable() { return WebStateSnapshot().Unreachable; }

}  // namespace

// ---- Hooks ----

TWineImageHooks &WineImageHooks() {
  static TWineImageHooks hooks;
  return hooks;
}

// The installed hook decides when there is one. Otherwise the first bytes must match a known
// picture signature, whatever the extension says; whether the rest can be drawn is not examined.
bool WineImagePictureDecodes(const std::string &file) {
  if (WineImageHooks().PictureDecodes) return WineImageHooks().PictureDecodes(file);
  std::string head;
  if (!ReadWholeFile(file, head) || head.size() < 4) return false;
  static constexpr std::string_view kMagic[] = {"\x89PNG", "\xFF\xD8\xFF", "GIF8", "BM"};
  return std::any_of(std::begin(kMagic), std::end(kMagic),
                     [&head](std::string_view magic) { return head.starts_with(magic); });
}

// ---- Names and folders ----

std::string WineImageForeignPath(std::string_view path) {
  std::string text(path);
  static constexpr std::string_view kForeignFolder = "TapvelImages";
  if (AnsiSameText(std::string_view(text).substr(0, 2), "C:") &&
      text.find('\\') == std::string::npos) {
    // Matters when the separators are gone: "C:", this folder name and "red.jpg" run together
    // would otherwise lose just the "C:" and keep the folder name in front of the file name.
    const size_t at = AnsiFindText(text, kForeignFolder);
    if (at != std::string::npos) text = text.substr(at + kForeignFolder.size());
  }
  // Only a file name is ever taken: a stored path, from this computer or any
  // other, never points the program outside its images folder.
  return fileNameOf(text);
}

// The name all variants of a picture share: "pics/Red-Std.jpg" gives "Red".
std::string WineImageHint(const std::string &file) {
  return withoutVariants(withoutExtension(file));
}

bool WineImageIsInFolder(const std::string &path, const std::string &folder) {
  if (path.empty() || folder.empty()) return false;
  const size_t slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") return false;
  // The folder must be given with its closing "/", as folderOf returns it. Case is ignored, and a
  // file in a subfolder fails because its folder text is longer.
  if (!AnsiSameText(folderOf(path), folder)) return false;
  // A link inside the folder that leads out of it counts as outside.
  const QFileInfo info(qPath(path));
  // With nothing on disk to resolve, the path's text alone decides.
  if (!info.exists()) return true;
  const QString real = info.canonicalFilePath();
  const QString realFolder = QFileInfo(qPath(folder)).canonicalFilePath();
  // The added "/" keeps a folder "/img2" from passing as "/img", and the remainder must hold no
  // further "/", so the resolved file lies directly inside.
  return !realFolder.isEmpty() && real.startsWith(realFolder + "/") &&
         !real.mid(realFolder.size() + 1).contains('/');
}

void DoImageDeleteOtherFile(const std::string &keep, const std::string &file) {
  // The names are compared ignoring case, since two spellings can mean the same file on some file
  // systems and the kept file would go with the other.
  if (file.empty() || AnsiSameText(keep, file) || !isFile(file)) return;
  if (!mayDeleteIn(file)) {
    LogLine("DoImageDeleteOtherFile: kept " + file + " (outside the program's folders)");
    return;
  }
  FileDelete(file);
}

// Removes the other forms of a picture and keeps the given file itself. For "red.jpg" that is
// "red", "red-std" and "red-thumb" with each known extension; whole names are compared, so
// "red-old.jpg" stays.
void DoImageDeleteVariants(const std::string &file) {
  const std::string folder = folderOf(file);
  if (folder.empty()) return;
  const std::string base = AnsiLowerCase(WineImageHint(file));
  if (base.empty()) return;
  std::vector<std::string> doomed;
  for (std::string_view variant : {kWineImageThumb, kWineImageStd, std::string_view()})
    for (std::string_view extension : kWineImageExtensions)
      doomed.push_back(base + std::string(variant) + std::string(extension));
  // The folder is walked instead of trying each doomed name, because the names on disk may be in
  // another case.
  for (const std::string &name : filesIn(folder)) {
    const std::string lower = AnsiLowerCase(name);
    if (std::find(doomed.begin(), doomed.end(), lower) != doomed.end())
      DoImageDeleteOtherFile(file, folder + name);
  }
}

// Files a picture under the wine's own name and answers its new path, or blank with the reason in
// error, which may be null. The steps run from reading to checking to writing, so a failure leaves
// the wine's earlier pictures in place.
std::string WineImageFilePicture(TListRecord &record, const std::string &file, std::string *error) {
  std::string extension = AnsiLowerCase(extensionOf(file));
  // One spelling for both, so the same wine does not end up with a ".jpeg" beside a ".jpg".
  if (extension == ".jpeg") extension = ".jpg";
  const std::string name = record.sWineImageFilenameNoExtent("");
  const std::string &folder = Ini().WINE_IMAGE_DIR;
  if (name.empty() || folder.empty()) {
    if (error != nullptr) *error = "the wine has no name";
    return {};
  }
  const std::string target = folder + name + extension;
  std::string data;
  // The content is held in memory before anything is written, so the source may be the target
  // itself.
  if (!ReadWholeFile(file, data)) {
    if (error != nullptr) *error = "Cannot find " + file;
    return {};
  }
  // Only a picture the program can show is kept.
  if (!WineImagePictureDecodes(file)) {
    if (error != nullptr) *error = file + " " + std::string(kWineImageNotShown);
    return {};
  }
  if (!AtomicWriteFile(target, data, error)) return {};
  // Older variants go after the new file is written; before that they may be the wine's only
  // picture.
  DoImageDeleteVariants(target);
  return target;
}

// ---- Fitting ----

TImageFit DoImageFitInPanelSize(int pictureWidth, int pictureHeight, int widthLimit, int left,
                                int heightLimit) {
  TImageFit fit;
  shrinkToAspect(aspectOf(pictureWidth, pictureHeight), widthLimit, heightLimit, fit.Width,
                 fit.Height);
  // Centres the picture across the panel: at width 150 in a limit of 200 with left 10, this is 25
  // + 10 + 1 = 36.
  fit.Left = (widthLimit - fit.Width) / 2 + left + 1;
  return fit;
}

TImageFit DoImageFitInPanelCentredSize(int pictureWidth, int pictureHeight, int widthLimit,
                                       int left, int heightLimit, int boxTop) {
  TImageFit fit;
  shrinkToAspect(aspectOf(pictureWidth, pictureHeight), widthLimit, heightLimit, fit.Width,
                 fit.Height);
  fit.Left = std::max(left, 0);
  // A left of 0 means no centring, and the picture stays at the edge.
  if (left != 0) fit.Left = (widthLimit - fit.Width) / 2 + left + 1;
  // Sits 4 above the middle but never above the box. With a box top of 20 and a limit of 200, a
  // height of 100 gives 20 + 50 - 4 = 66, while a height of 196 would give 18 and is held at 20.
  fit.Top = std::max(boxTop + (heightLimit - fit.Height) / 2 - 4, boxTop);
  return fit;
}

// Shrinks a picture to the work area but never enlarges it. The width is limited first; the height
// step can only narrow it further, so both limits hold. With limits of 1200 x 720, a 2000 x 1000
// picture becomes 1200 x 600.
TImageFit DoImageShowLargeSize(int pictureWidth, int pictureHeight, int workWidth, int workHeight,
                               int buttonWidth, int panelLeft, int windowLeft, int windowTop) {
  int width = pictureWidth;
  int height = pictureHeight;
  if (height == 0) width = height = 100;
  const double ratio = aspectOf(width, height);
  const int widthLimit = workWidth - buttonWidth - 2 * panelLeft;
  if (width > widthLimit) {
    width = widthLimit;
    height = truncated(width / ratio);
  }
  const int heightLimit = workHeight - 80;
  if (height > heightLimit) {
    height = heightLimit;
    width = truncated(height * ratio);
  }
  TImageFit fit;
  fit.Width = width;
  fit.Height = height;
  // A window that would run past the limit moves to the edge: top 200 plus height 600 passes 720,
  // so it opens at 0.
  fit.Top = windowTop + height > heightLimit ? 0 : windowTop;
  fit.Left = windowLeft + width > workWidth ? 0 : windowLeft;
  return fit;
}

// ---- The server's view of a wine ----

TWineImageIdentity WineImageIdentity(TListRecord &record) {
  TWineImageIdentity who;
  who.Code = GuideCountryToCode(record.sCountry());
  who.Id = record.sTapvelID();
  // A plain number gets the first two letters of the country code in front: "1234" with a code
  // starting "FR" becomes "FR1234". Other ids stay as they are.
  if (StrToIntTolerant(who.Id) > 0) who.Id = who.Code.substr(0, 2) + who.Id;
  who.SearchFor = StrWineFileName(record.sGenericWineName(), record.sCountry());
  return who;
}

// ---- TWineImage ----

TWineImage::TWineImage() { Clear(); }

// Points the record back at the object's own blank one, so a record set from outside is no longer
// used.
void TWineImage::Clear() {
  m_own.Clear();
  m_record = &m_own;
  IsSaveChangesToCellar = true;
  IsUploadImageToServer = true;
}

std::string TWineImage::sSearchForImageFile(std::string_view baseName, std::string_view variant) {
  // The two-character break is replaced first; the other way round a stray "\r" would stay in the
  // name.
  std::string name = StrReplace(StrReplace(baseName, "\r\n", "/n"), "\n", "/n");
  if (!name.empty()) name = WineImageForeignPath(name);
  if (name.empty()) return {};
  name = AnsiLowerCase(name);
  std::vector<std::string_view> variants;
  // The order is the preference: a plain file with any extension comes before a "-std" one, and
  // that before a "-thumb" one. An unknown variant finds nothing.
  if (variant.empty())
    variants = {std::string_view(), kWineImageStd, kWineImageThumb};
  else if (AnsiSameText(variant, kWineImageStd) || AnsiSameText(variant, kWineImageThumb))
    variants = {variant};
  else
    return {};
  const std::string &folder = Ini().WINE_IMAGE_DIR;
  if (folder.empty()) return {};
  // The pointer is held through the loops, so the listing outlives a replacement by another
  // thread.
  const std::shared_ptr<const TNamesByLower> listed = imagesFolderListing().Names(folder);
  for (std::string_view v : variants) {
    for (std::string_view extension : kWineImageExtensions) {
      const std::string wanted = name + AnsiLowerCase(v) + std::string(extension);
      const auto hit = listed->find(wanted);
      if (hit == listed->end()) continue;
      const std::string file = folder + hit->second;
      // An empty file (a download cut short) is passed over, never shown.
      if (FileSizeOf(file) > 0) return file;
    }
  }
  return {};
}

// Candidate names in order of preference, the first with a usable file winning. The name from
// sWineImageFilenameNoExtent is tried just for a wine with an id.
std::vector<std::string> TWineImage::baseNames() {
  TListRecord &record = ListRecord();
  std::vector<std::string> names;
  const std::string plain = record.sCountryPlusWineName("");
  names.push_back(StrWineFileName(plain, record.sCountry()));
  names.push_back(plain);
  if (!record.sTapvelID().empty()) names.push_back(record.sWineImageFilenameNoExtent(""));
  return names;
}

std::string TWineImage::sExistingImageFile() {
  if (UtilIsTerminating()) return {};
  // The first name with a file settles the answer; if that file is a logo copy, the later names
  // are not tried.
  for (const std::string &base : baseNames()) {
    const std::string found = sSearchForImageFile(base, {});
    if (found.empty()) continue;
    // A copy of the program's own logo stands for no image. It is left where
    // it is: only a byte-for-byte copy is a logo, and the user's files are
    // never deleted on a guess.
    for (const char *logo : {kImageLogo, kImageReportLogo})
      if (sameBytes(found, Ini().IMG_DIR + logo)) return {};
    return found;
  }
  return {};
}

// Copies the record's picture into the images folder under the wine's name, then on request saves
// the new path to the cellar and uploads the file. The source file stays where it is. True means a
// copy was made and, where the stored record was compared, that it held the same wine.
bool TWineImage::UploadExistingImageFile(bool save, bool upload) {
  if (UtilIsTerminating()) return false;
  TListRecord &record = ListRecord();
  const TIniGlobals &ini = Ini();
  const std::string imageName = record.sWineImageFilenameNoExtent("");
  if (imageName.empty() || ini.WINE_IMAGE_DIR.empty()) return false;
  std::string source = record.sImage();
  std::string target = ini.WINE_IMAGE_DIR + imageName + extensionOf(source);
  // Without a usable picture in the record, one named after country and wine in IMG_DIR is taken,
  // ".jpg" before ".png".
  if (!isFile(source) || !isPictureExtension(extensionOf(source))) {
    source.clear();
    for (const char *extension : {".jpg", ".png"}) {
      const std::string older =
          ini.IMG_DIR + record.sCountry() + " " + record.sGenericWineName() + extension;
      if (!ini.IMG_DIR.empty() && isFile(older)) {
        source = older;
        target = ini.WINE_IMAGE_DIR + imageName + extension;
        break;
      }
    }
  }
  bool moved = false;
  // A picture already at the target is never overwritten, and a source that is the target needs no
  // copy.
  if (!source.empty() && !AnsiSameText(source, target) && !QFileInfo::exists(qPath(target))) {
    std::string data;
    std::string error;
    if (ReadWholeFile(source, data) && AtomicWriteFile(target, data, &error)) {
      record.sImage(target);
      moved = true;
    } else {
      LogLine("UploadExistingImageFile: cannot copy " + source + " to " + target + " " + error);
    }
  }
  TPageRecords &pages = PageRecords();
  const int shown = pages.CellarPageRecord.wRecordNumber;
  const THub &hub = Hub();
  // The stored record is touched only while the cellar page shows this very record, in page state
  // 1 or 2.
  if (moved && save && shown > 0 && (hub.CellarPageState == 1 || hub.CellarPageState == 2) &&
      StrToIntTolerant(record.sRecordID()) == shown) {
    TCellar stored = BlankRecord();
    LogLine(">ReadRecord UploadExistingImageFile");
    if (IOCellarReadRecord({}, stored, shown)) {
      TListRecord storedList;
      TCellar copy = stored;
      FromOldRecord(storedList, copy);
      LogLine("<ReadRecord UploadExistingImageFile " + storedList.sImage());
      // A blank field matches anything, and a shorter text matches a longer stored one: "Merlot"
      // is within "Merlot Reserve".
      const auto within = [](const std::string &mine, const std::string &theirs) {
        return mine.empty() || AnsiFindText(theirs, mine) != std::string::npos;
      };
      const bool sameWine = within(record.sWinery(), storedList.sWinery()) &&
                            within(record.sLabel(), storedList.sLabel()) &&
                            within(record.sVariety(), storedList.sVariety());
      if (!sameWine) {
        // The number now belongs to another wine, so the record is not rewritten, and clearing the
        // flag skips the upload too.
        moved = false;
      } else if (!AnsiSameText(storedList.sImage(), record.sImage())) {
        storedList.sImage(record.sImage());
        storedList.sModified(Ini().sIniToday);
        TCellar changed = BlankRecord();
        ToOldRecord(storedList, changed);
        IOCellarRewriteRecord({}, changed, shown);
        // The page holds its own copy of the record, which must carry the same path as the store.
        pages.CellarPageRecord.Data.sImage = changed.Data.sImage;
      }
    }
  }
  if (moved && upload && !UtilIsTerminating()) {
    WaitCursorPush();
    UploadImage(record.sImage());
    WaitCursorPop();
  }
  return moved;
}

// Reads all that an upload needs from the record, so that UploadImageSend works from the result
// alone. A non-blank Refusal means there is nothing to send.
TWineImageUpload TWineImage::UploadImagePrepare(const std::string &file) {
  TWineImageUpload upload;
  upload.File = file;
  TListRecord &record = ListRecord();
  if (file.empty()) {
    upload.Refusal = refusedReply({});
    return upload;
  }
  const std::string name = fileNameOf(file);
  // Variants are refused by file name, ignoring case, before the file itself is looked at.
  if (AnsiFindText(name, kWineImageThumb) != std::string::npos ||
      AnsiFindText(name, kWineImageStd) != std::string::npos) {
    upload.Refusal = refusedReply("Cannot upload -Std or -Thumb images");
    return upload;
  }
  const std::string country = record.sCountry();
  if (country.empty() || country == "---") {
    upload.Refusal = refusedReply("Cannot upload non country specific images");
    return upload;
  }
  // Only a picture goes to the server, whatever its name says.
  if (!isFile(file) || !WineImagePictureDecodes(file)) {
    upload.Refusal = refusedReply("Cannot upload " + file);
    return upload;
  }
  TWineImageIdentity who = WineImageIdentity(record);
  commandFields(who, "AspxIMAGEUPLOAD", upload.Names, upload.Values);
  upload.Names.Add("searchfor");
  upload.Values.Add(who.SearchFor);
  LogLine("> TWineImage.UploadImage " + file);
  LogLine("> TWineImage.UploadImage Filename=" + file);
  LogLine("> TWineImage.UploadImage Wine=" + who.SearchFor);
  return upload;
}

// Answers the refusal as it is, blank when the program is ending or no server is set up, and
// otherwise the reply line.
std::string TWineImage::UploadImageSend(const TWineImageUpload &upload) {
  if (!upload.Refusal.empty()) return upload.Refusal;
  if (UtilIsTerminating() || !serverUsable()) return {};
  if (serverMarkedUnreachable()) return refusedReply("Cannot connect to the Tapvel Website");
  const std::string reply =
      postImageCommand(upload.File, upload.Names, upload.Values, "Cannot upload " + upload.File);
  LogLine("< TWineImage.UploadImage response " + WebRedactedReply(reply));
  return reply;
}

// Preparing comes first, so a refused file is reported even when no server is set up.
std::string TWineImage::UploadImage(const std::string &file) {
  const TWineImageUpload upload = UploadImagePrepare(file);
  if (upload.Refusal.empty() && (UtilIsTerminating() || !serverUsable())) return {};
  return UploadImageSend(upload);
}

// Called on the wine as it was, with other as the wine it becomes. Nothing is sent unless the wine
// gains an id or its file name changes, and the reply is then whatever the setup gave.
std::string TWineImage::Rename(TListRecord &other) {
  if (UtilIsTerminating()) return {};
  std::string reply = WebSetupWebCommandURLs();
  if (!reply.empty() || WebStateSnapshot().CommandEndpoint.empty()) return reply;
  TListRecord &record = ListRecord();
  const std::string country = record.sCountry();
  std::string from = StrWineFileName(record.sGenericWineName(), country);
  std::string to = StrWineFileName(other.sGenericWineName(), country);
  const bool gainsId = record.sTapvelID().empty() && !other.sTapvelID().empty();
  // A change in case alone is no rename, nor is one where a name is blank or contains "_nv_".
  const bool namesDiffer = !AnsiSameText(from, to) && !from.empty() && !to.empty() &&
                           AnsiFindText(from, "_nv_") == std::string::npos &&
                           AnsiFindText(to, "_nv_") == std::string::npos;
  if (!gainsId && !namesDiffer) return reply;
  const std::string code = GuideCountryToCode(country);
  const auto prefixed = [&code](const std::string &id) {
    return StrToIntTolerant(id) != 0 ? code.substr(0, 2) + id : id;
  };
  const std::string oldId = prefixed(record.sTapvelID());
  const std::string newId = prefixed(other.sTapvelID());
  // A new id takes the place of the name as the target: a wine without an id that gains "1234",
  // with a code starting "FR", is renamed to "FR1234".
  if (!other.sTapvelID().empty() && newId != oldId) to = newId;
  LogLine("TWineImage Rename [" + oldId + "]" + from + " to " + "[" + newId + "]" + to);
  LogLine("Rename Image [" + oldId + "] " + from + " To " + to);
  // The command carries the old id, as the picture is still filed under it.
  TWineImageIdentity who{code, oldId, {}};
  TStringList names;
  TStringList values;
  commandFields(who, "AspxIMAGERENAME", names, values);
  names.Add("searchfor");
  values.Add(StrWineFileName(from, code));
  names.Add("imagetoname");
  values.Add(StrWineFileName(to, code));
  return postImageCommand({}, names, values,
                          "Cannot rename image to [" + other.sTapvelID() + "] " + to);
}

// The number becomes part of the command, so 2 sends "AspxIMAGEDELETE-2". When nothing can be
// sent, the caller's reply comes back unchanged.
std::string TWineImage::DeleteImageFromServer(int n, const std::string &reply) {
  if (UtilIsTerminating() || !serverUsable()) return reply;
  TListRecord &record = ListRecord();
  TWineImageIdentity who = WineImageIdentity(record);
  TStringList names;
  TStringList values;
  commandFields(who, "AspxIMAGEDELETE-" + std::to_string(n), names, values);
  names.Add("searchfor");
  // Commas are taken out of the wine name before the file name is built, unlike in the upload's
  // search text.
  values.Add(StrWineFileName(StrReplace(record.sGenericWineName(), ",", ""), who.Code));
  return postImageCommand({}, names, values, "Cannot delete image");
}
