/*
 * Finds, files, deletes, sizes and uploads the picture that belongs to a wine. A `TWineImage`
 * works on the wine handed to `ListRecord`, which must come before any call that needs the wine;
 * its country and winery form the name, such as "AU Merlot", looked up in the images folder. File
 * handling runs on real files in the test's own folders. Uploads, renames and deletions go to the
 * loopback server of the base fixture, whose recorded requests show what was sent, or that nothing
 * was.
 */
#include "core/storage/wine_image.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <ctime>

#include "core/model/packed_conversion.h"
#include "core/model/page_records.h"
#include "core/storage/web_test_fixture.h"
#include "core/text/hub.h"

namespace {

// The smallest files that begin as pictures do.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "picture";
const std::string kJpeg = "\xFF\xD8\xFF\xE0jpeg";

class WineImageTest : public WebTest {
 protected:
  void SetUp() override {
    WebTest::SetUp();
    Ini().WINE_IMAGE_DIR = Home() + "Images/";
    Ini().IMG_DIR = Home() + "Program Images/";
    for (const std::string &folder : {Ini().WINE_IMAGE_DIR, Ini().IMG_DIR})
      QDir().mkpath(QString::fromStdString(folder));
    // The base set-up has already published the account once, before these two folders were named,
    // so it is published again.
    WebPublishAccount();
  }

  // Returns the full path, the form in which the searches answer.
  std::string Image(const std::string &name, const std::string &data = kPng) {
    const std::string path = Ini().WINE_IMAGE_DIR + name;
    WriteBytes(path, data);
    return path;
  }
  static bool Exists(const std::string &path) {
    return QFile::exists(QString::fromStdString(path));
  }
  // Country and winery give the picture name "AU Merlot"; the tests add an ID where one matters.
  static TListRecord Merlot() {
    TListRecord wine;
    wine.sCountry("AU");
    wine.sWinery("Merlot");
    return wine;
  }
  // Picks out the picture commands by the capitals "IMAGE", so other traffic of the web layer does
  // not disturb the counts.
  std::vector<TLoopbackRequest> ImageCommands() const {
    std::vector<TLoopbackRequest> found;
    for (const TLoopbackRequest &request : server.Requests())
      if (request.Command().find("IMAGE") != std::string::npos) found.push_back(request);
    return found;
  }
};

// `base` may carry a foreign path in front of the name; `variant` is the ending wanted between the
// name and the extension, blank for the plain picture.
struct SearchCase {
  const char *base;
  const char *variant;
  const char *found;  // file name in the images folder; blank for none
};

TEST_F(WineImageTest, SearchFindsTheFirstCandidateIgnoringCase) {
  for (const char *name : {"au merlot.jpg", "au merlot-thumb.png", "x-std.png", "x.bmp",
                           "au 12.jpg", "Mixed Case-STD.PNG"})
    Image(name);
  Image("empty.png", "");
  // Lies one folder above the images, where "../outside" would lead if the dots were followed.
  WriteBytes(Home() + "outside.png", kPng);
  const SearchCase cases[] = {
      {"AU Merlot", "", "au merlot.jpg"},
      {"AU Merlot", "-thumb", "au merlot-thumb.png"},
      {"x", "", "x.bmp"},  // a plain name before "-std"
      {"x", "-big", ""},
      {"C:TapvelImages:au 12", "", "au 12.jpg"},
      {"mixed case", "-std", "Mixed Case-STD.PNG"},
      {"empty", "", ""},
      {"../outside", "", ""},
      {"", "", ""},
  };
  // No wine is set, because this search works from its arguments alone.
  TWineImage image;
  for (const SearchCase &c : cases) {
    const std::string expected = *c.found ? Ini().WINE_IMAGE_DIR + c.found : "";
    // The answer has the spelling found on disk, not the one asked for: "mixed case" gives "Mixed
    // Case-STD.PNG". A variant that is missing gives nothing, even when the plain picture exists.
    EXPECT_EQ(image.sSearchForImageFile(c.base, c.variant), expected) << c.base << c.variant;
  }
  // Passing over a file must not delete it.
  EXPECT_TRUE(Exists(Ini().WINE_IMAGE_DIR + "empty.png"));
  EXPECT_TRUE(Exists(Home() + "outside.png"));
}

TEST_F(WineImageTest, ASearchSeesFilesAddedOrRemovedAfterAnEarlierSearch) {
  const std::string folder = Ini().WINE_IMAGE_DIR;
  TWineImage image;
  // A folder last changed long ago, whose listing the search keeps, and one
  // changed a moment ago.
  for (const bool longAgo : {true, false}) {
    SCOPED_TRACE(longAgo ? "folder changed long ago" : "folder changed a moment ago");
    // The second pass needs no preparation: removing the file at the end of the first pass has
    // just changed the folder.
    if (longAgo) {
      const timespec dayAgo{time(nullptr) - 24 * 60 * 60, 0};
      const timespec times[2] = {dayAgo, dayAgo};
      // Must come before the first search, so that the search meets a folder with an old time.
      // Adding the file then gives the folder a new time, which makes a kept listing out of date.
      ASSERT_EQ(utimensat(AT_FDCWD, folder.c_str(), times, 0), 0);
    }
    // This miss must not be remembered once the file appears.
    EXPECT_EQ(image.sSearchForImageFile("AU Merlot", ""), "");
    const std::string file = Image("AU Merlot.png");
    EXPECT_EQ(image.sSearchForImageFile("au merlot", ""), file);
    ASSERT_TRUE(QFile::remove(QString::fromStdString(file)));
    EXPECT_EQ(image.sSearchForImageFile("au merlot", ""), "");
  }
}

// Drive, colon, backslash and slash forms all come down to the last part, so a path from elsewhere
// cannot choose a folder. The hint also drops the extension and the "-Thumb" ending.
TEST_F(WineImageTest, ForeignPathsBecomeFileNames) {
  EXPECT_EQ(WineImageForeignPath("C:TapvelImages:au 12"), "au 12");
  EXPECT_EQ(WineImageForeignPath("c:\\Users\\ann\\TapvelImages\\au 12.jpg"), "au 12.jpg");
  EXPECT_EQ(WineImageForeignPath("/etc/passwd"), "passwd");
  EXPECT_EQ(WineImageForeignPath("../../x.png"), "x.png");
  EXPECT_EQ(WineImageHint("/a/AU 12-Thumb.jpg"), "AU 12");
}

TEST_F(WineImageTest, ExistingImageIsTheWinesAndNeverALogoCopy) {
  TListRecord wine = Merlot();
  TWineImage image;
  image.ListRecord(wine);
  EXPECT_EQ(image.sExistingImageFile(), "");
  const std::string file = Image("AU Merlot.png");
  EXPECT_EQ(image.sExistingImageFile(), file);

  // A copy of the logo stands for no image, and stays where it is; a picture
  // merely of the logo's size is the wine's.
  WriteBytes(Ini().IMG_DIR + kImageLogo, kPng);
  EXPECT_EQ(image.sExistingImageFile(), "");
  EXPECT_TRUE(Exists(file));
  // As many bytes as the logo, 15, but different ones, so the contents have to decide.
  WriteBytes(file, std::string(kPng.size(), 'x'));
  EXPECT_EQ(image.sExistingImageFile(), file);
}

TEST_F(WineImageTest, DeletingVariantsKeepsTheFileAndEverythingOutsideTheFolders) {
  const std::string kept = Image("au 12-std.jpg");
  for (const char *name : {"au 12.png", "au 12-thumb.jpg", "AU 12.GIF", "au 13.png"}) Image(name);
  const std::string outside = Home() + "Elsewhere/";
  QDir().mkpath(QString::fromStdString(outside));
  WriteBytes(outside + "au 12.png", kPng);

  // The variants share the base name "au 12" whatever their ending, extension or letter case. The
  // file passed in stays, and "au 13" is another picture.
  DoImageDeleteVariants(kept);
  EXPECT_EQ(FilesIn(Ini().WINE_IMAGE_DIR),
            (std::vector<std::string>{"au 12-std.jpg", "au 13.png"}));

  // The first call would reach "au 12.png" as a variant and the second names it directly; neither
  // may touch a file outside the program's folders.
  DoImageDeleteVariants(outside + "au 12-std.jpg");
  DoImageDeleteOtherFile({}, outside + "au 12.png");
  EXPECT_TRUE(Exists(outside + "au 12.png"));
}

TEST_F(WineImageTest, ALinkOutOfTheImagesFolderIsOutside) {
  const std::string outside = Home() + "secret.png";
  WriteBytes(outside, kPng);
  const std::string link = Ini().WINE_IMAGE_DIR + "au 12.png";
  ASSERT_TRUE(QFile::link(QString::fromStdString(outside), QString::fromStdString(link)));
  // The link's name is inside the folder but its target is not, so the place it leads to must
  // count.
  EXPECT_FALSE(WineImageIsInFolder(link, Ini().WINE_IMAGE_DIR));
  EXPECT_TRUE(WineImageIsInFolder(Image("au 13.png"), Ini().WINE_IMAGE_DIR));
  EXPECT_FALSE(WineImageIsInFolder(Ini().WINE_IMAGE_DIR + "../secret.png", Ini().WINE_IMAGE_DIR));
  // "au 12.png" is a variant name of this picture, so the deletion comes upon the link; the file
  // behind it must survive.
  DoImageDeleteVariants(Image("au 12-std.png"));
  EXPECT_TRUE(Exists(outside));
}

struct FitCase {
  int width, height, widthLimit, left, heightLimit;
  TImageFit fit;
};

// 200x100 is scaled to the width limit: 98 wide, 49 high. 100x200 would be 196 high at that width,
// so the height limit 131 rules and the width is 131 * 100 / 200 = 65, cut down. The left edge
// moves by half the spare width plus 1: (98 - 65) / 2 = 16, then 17.
TEST_F(WineImageTest, FittingKeepsTheAspectInsideTheLimits) {
  const FitCase cases[] = {
      {200, 100, 98, 0, 131, {1, 0, 98, 49}},
      {100, 200, 98, 0, 131, {17, 0, 65, 131}},
      {100, 0, 98, 10, 131, {11, 0, 98, 98}},  // no height: square
  };
  for (const FitCase &c : cases) {
    const TImageFit fit =
        DoImageFitInPanelSize(c.width, c.height, c.widthLimit, c.left, c.heightLimit);
    EXPECT_EQ(std::tie(fit.Left, fit.Width, fit.Height),
              std::tie(c.fit.Left, c.fit.Width, c.fit.Height))
        << c.width << "x" << c.height;
  }
  // On a page the picture is centred down the label box, never above it.
  const TImageFit page = DoImageFitInPanelCentredSize(200, 100, 200, 0, 200, 40);
  EXPECT_EQ(std::tie(page.Left, page.Top, page.Width, page.Height),
            std::make_tuple(0, 86, 200, 100));
  EXPECT_EQ(DoImageFitInPanelCentredSize(100, 100, 200, 0, 200, 40).Top, 40);

  const TImageFit large = DoImageShowLargeSize(1200, 400, 1024, 768, 130, 8, 200, 100);
  // The width is 1024 - 130 - 2 * 8 = 878 and the height 878 * 400 / 1200 = 292, cut down.
  EXPECT_EQ(std::tie(large.Width, large.Height), std::make_tuple(878, 292));
  EXPECT_EQ(large.Left, 0);  // 200 + 878 passes the work area's width
  EXPECT_EQ(large.Top, 100);
  // Here the height rules: 688 * 400 / 2000 gives 137, cut down. The left edge stays at 10, since
  // 10 + 137 fits the width.
  const TImageFit tall = DoImageShowLargeSize(400, 2000, 1024, 768, 130, 8, 10, 10);
  EXPECT_EQ(std::tie(tall.Left, tall.Top, tall.Width, tall.Height),
            std::make_tuple(10, 0, 137, 688));
}

TEST_F(WineImageTest, UploadRefusalsSendNothing) {
  TListRecord wine = Merlot();
  TWineImage image;
  image.ListRecord(wine);
  // The name is refused although the bytes are a proper picture's beginning.
  EXPECT_EQ(image.UploadImage(Image("AU 12-Thumb.jpg", kJpeg)),
            "98,,,,,Cannot upload -Std or -Thumb images");
  EXPECT_EQ(image.UploadImage(""), "98,,,,,");
  // The extension says picture but the contents do not, so the contents are checked before
  // anything is sent.
  const std::string script = Image("label.png", "#!/bin/sh\necho hi\n");
  EXPECT_EQ(image.UploadImage(script), "98,,,,,Cannot upload " + script);
  // Changing `wine` takes effect without another `ListRecord`: the image object works on the
  // caller's record, which must therefore outlive it.
  wine.sCountry("---");
  EXPECT_EQ(image.UploadImage(Image("label.jpg", kJpeg)),
            "98,,,,,Cannot upload non country specific images");
  EXPECT_TRUE(ImageCommands().empty());
}

// The handlers are found ignoring letter case, and the one for deletion also answers the command
// with "-2" at its end.
TEST_F(WineImageTest, UploadRenameAndDeleteSendTheWinesFields) {
  server.SetHandler("ASPXIMAGEUPLOAD", [](const TLoopbackRequest &) {
    return TLoopbackReply{200, "0,,,,,Thanks"};
  });
  server.SetHandler("ASPXIMAGERENAME", [](const TLoopbackRequest &) {
    return TLoopbackReply{200, "0,,,,,Renamed"};
  });
  server.SetHandler("ASPXIMAGEDELETE", [](const TLoopbackRequest &) {
    return TLoopbackReply{200, "0,,,,,Gone"};
  });
  TListRecord wine = Merlot();
  wine.sTapvelID("4711");
  TWineImage image;
  image.ListRecord(wine);
  const std::string file = Image("au4711.jpg", kJpeg);
  EXPECT_EQ(image.UploadImage(file), "0,,,,,Thanks");
  TListRecord other = Merlot();
  other.sWinery("Shiraz");
  other.sTapvelID("4712");
  // The wine set earlier names the picture to rename; `other` supplies the new name, country plus
  // ID, "AU4712".
  EXPECT_EQ(image.Rename(other), "0,,,,,Renamed");
  // The comma must not reach the server: the name is sent as "AU Merlot Cabernet".
  wine.sWinery("Merlot, Cabernet");
  EXPECT_EQ(image.DeleteImageFromServer(2), "0,,,,,Gone");

  const std::vector<TLoopbackRequest> sent = ImageCommands();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].FieldNames(), (std::vector<std::string>{"command", "client", "build", "cc",
                                                            "id", "searchfor", "file_to_upload"}));
  EXPECT_EQ(sent[0].Command(), "AspxIMAGEUPLOAD");
  EXPECT_EQ(sent[0].Field("client"), "Vintrova");
  EXPECT_EQ(sent[0].Field("id"), "AU4711");
  EXPECT_EQ(sent[0].Field("searchfor"), "AU Merlot");
  EXPECT_EQ(sent[0].FileData, kJpeg);
  EXPECT_EQ(sent[1].Command(), "AspxIMAGERENAME");
  EXPECT_EQ(sent[1].Field("imagetoname"), "AU4712");
  EXPECT_EQ(sent[2].Command(), "AspxIMAGEDELETE-2");
  EXPECT_EQ(sent[2].Field("searchfor"), "AU Merlot Cabernet");
}

// Wine and picture would both pass the checks, so the missing configuration alone stops the
// upload. The answer is blank rather than a "98" refusal, which keeps the two cases apart.
TEST_F(WineImageTest, UploadWhileTheServerIsDownAnswersNothing) {
  server.SetConfigurationHttpStatus(404);
  TListRecord wine = Merlot();
  TWineImage image;
  image.ListRecord(wine);
  EXPECT_EQ(image.UploadImage(Image("label.jpg", kJpeg)), "");
  EXPECT_TRUE(ImageCommands().empty());
}

TEST_F(WineImageTest, ALinkedPictureIsFiledUnderTheWinesNameAndStored) {
  OpenNewCellar({Wine("Merlot", "", "")});
  TCellar shown = Stored(1);
  CellarSetField(shown, xID2005Country, 0, "AU");
  shown.wRecordNumber = 1;
  IOCellarRewriteRecord({}, shown, 1);
  // Read again after the rewrite, so that the page shows the record with its country.
  PageRecords().CellarPageRecord = Stored(1);
  PageRecords().CellarPageRecord.wRecordNumber = 1;
  PutCellarPage(1);

  Image("old name.png");
  TCellar packed = Stored(1);
  // Set on this copy and not in the cellar, so the image name read back at the end can come only
  // from the call being tested.
  packed.Data.sImage = "old name.png";
  TListRecord wine;
  FromOldRecord(wine, packed);
  // Ties the list record to cellar record 1, where the new name is expected.
  wine.sRecordID("1");
  TWineImage image;
  image.ListRecord(wine);
  EXPECT_TRUE(image.UploadExistingImageFile(true, false));
  // The call renames the picture after the wine and puts the full new path into the caller's
  // record.
  EXPECT_EQ(wine.sImage(), Ini().WINE_IMAGE_DIR + "AU Merlot.png");
  EXPECT_EQ(FileBytes(wine.sImage()), kPng);
  TCellar stored = Stored(1);
  TListRecord storedWine;
  FromOldRecord(storedWine, stored);
  EXPECT_EQ(storedWine.sImage(), wine.sImage());
  // Filed once: a second call finds the file in place.
  EXPECT_FALSE(image.UploadExistingImageFile(true, false));
}

}  // namespace
