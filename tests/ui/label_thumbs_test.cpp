/*
 * Checks which picture the Cellar page's label slot shows for a wine: a file on disk, one fetched
 * from a loopback server, or a placeholder. ShowWines opens a cellar, lets the window's own
 * fetches end and ties grid rows to records; MainCellarDisplayWineFromRow then shows a row as the
 * page does. Fetches run on threads, so a test waits until ThumbThreadCount is 0 before it reads
 * the final ShownFile, the pixmap or the number of requests.
 */
#include "ui/label_thumbs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLabel>

#include "core/commands/ini_startup.h"
#include "core/commands/wine_list_display.h"
#include "core/model/grid_object.h"
#include "core/storage/image_threads.h"
#include "core/storage/list_cellar.h"
#include "core/storage/web_test_fixture.h"
#include "core/storage/wine_image.h"
#include "core/text/text_routines.h"
#include "ui/grid_view_widget.h"
#include "ui/label_picture_fixture.h"
#include "ui/page_display.h"
#include "ui/page_window_fixture.h"

namespace {

class LabelThumbsTest : public PageWindowTest {
 protected:
  void SetUp() override {
    PageWindowTest::SetUp();
    MakeImageAndLogFolders(Home());
    PointWebAt(server);
    Ini().inisRetrieveWineImagesFromServer = "Y";
    // The handler reads serverImage when a request arrives, not when it is set. The added 00 is
    // one more byte after the PNG; the stored file is expected to equal serverImage without it.
    server.SetHandler("IMAGEGET", [this](const TLoopbackRequest &) {
      return TLoopbackReply{200, "0,,,,,label.png," + StrToHex(serverImage) + "00"};
    });
  }
  void TearDown() override {
    // The threads use the window and this fixture's server, so they are stopped before either goes
    // away.
    ThumbThreadsStopAll();
    PageWindowTest::TearDown();
  }

  // Call this before RoomForThePicture or any display of a row: it creates the window and sets the
  // count the request checks start from.
  void ShowWines(const std::vector<TCellar> &wines) {
    OpenNewCellar(wines);
    Show();
    // What the window's own start fetched is over: the counts below are of
    // the fetches the test's steps start.
    ASSERT_TRUE(WaitUntil([] { return ThumbThreadCount() == 0; }));
    requestsBefore = ImageRequestsSoFar();
    form->ShowPage(1);
    TGridObject *grid = CellarGridObject();
    // Row 0 is the heading, so two wines need three rows. Row r is mapped to record r, which lets
    // the tests name a wine by its row.
    grid->SetRowCount(static_cast<int>(wines.size()) + 1);
    grid->SetColCount(1);
    for (size_t r = 1; r <= wines.size(); ++r) {
      grid->SetCell(0, static_cast<int>(r), "wine " + std::to_string(r));
      CellarDisplayState().RowRecordMap[r] = static_cast<int16_t>(r);
    }
  }
  // The country becomes part of the picture's file name: AU and Merlot give "AU Merlot.png" on
  // disk and "au merlot-thumb.png" for a fetched picture.
  static TCellar Australian(const std::string &winery) {
    TCellar wine = Wine(winery, "", "", 2);
    CellarSetField(wine, xID2005Country, 0, "AU");
    return wine;
  }
  QLabel *CellarImage() const { return form->findChild<QLabel *>("CellarLabelImage"); }
  // A window with room for a label picture beside the fields and the notes.
  void RoomForThePicture() {
    // The new size may arrive only with later events, so the panels are laid out once the width is
    // really 1600.
    form->resize(1600, 900);
    ASSERT_TRUE(WaitUntil([this] { return form->width() == 1600; }));
    form->MainLayoutDetailPanels();
    QApplication::processEvents();
  }
  // The image requests the server received since the window had started.
  int ImageRequests() const { return ImageRequestsSoFar() - requestsBefore; }
  // Counts from the server's start, including what the window fetched by itself; ImageRequests
  // takes that part off.
  int ImageRequestsSoFar() const {
    int count = 0;
    for (const std::string &command : server.Commands())
      if (command.find("IMAGEGET") != std::string::npos) ++count;
    return count;
  }

  TLoopbackServer server;
  int requestsBefore = 0;
  // Has to be a real PNG, since the first test expects a pixmap made from it.
  std::string serverImage = PngBytes(40, 20, Qt::red);
};

TEST_F(LabelThumbsTest, AnImageOnlyOnTheServerIsShownOnceFetched) {
  ShowWines({Australian("Merlot")});
  RoomForThePicture();
  MainCellarDisplayWineFromRow(1, "");
  // The display does not wait for the server: the wait picture stands in the slot until the fetch
  // ends.
  EXPECT_EQ(ThumbCellar().ShownFile(), IniPlaceholderPictures().Wait);
  ASSERT_TRUE(WaitUntil([] { return ThumbThreadCount() == 0; }));
  const std::string fetched = Ini().WINE_IMAGE_DIR + "au merlot-thumb.png";
  EXPECT_EQ(ThumbCellar().ShownFile(), fetched);
  EXPECT_EQ(FileBytes(fetched), serverImage);
  EXPECT_FALSE(CellarImage()->pixmap().isNull());
  EXPECT_FALSE(ThumbCellar().IsImageAdd);

  // Shown again: the file on disk, no second request.
  ThumbCellar().ClearPreviousImage();
  // Without the clear above, the same wine would count as already drawn and the file on disk would
  // not be looked up again.
  MainCellarDisplayWineFromRow(1, "");
  EXPECT_EQ(ThumbCellar().ShownFile(), fetched);
  EXPECT_EQ(ImageRequests(), 1);
}

TEST_F(LabelThumbsTest, TheSameWineTwiceDrawsOnce) {
  ShowWines({Australian("Merlot")});
  RoomForThePicture();
  // Written before the first display, so the wine's picture is found on disk and no request is
  // needed.
  WriteBytes(Ini().WINE_IMAGE_DIR + "AU Merlot.png", PngBytes(30, 30, Qt::blue));
  MainCellarDisplayWineFromRow(1, "");
  // A pixmap's cacheKey changes when another pixmap takes its place, so an equal key means the
  // label was not drawn again, even though the file is the same in each case.
  const qint64 first = CellarImage()->pixmap().cacheKey();
  MainCellarDisplayWineFromRow(1, "");
  EXPECT_EQ(CellarImage()->pixmap().cacheKey(), first);
  ThumbCellar().ClearPreviousImage();
  MainCellarDisplayWineFromRow(1, "");
  EXPECT_NE(CellarImage()->pixmap().cacheKey(), first);
  EXPECT_EQ(ImageRequests(), 0);
}

TEST_F(LabelThumbsTest, AFetchThatEndsAfterTheUserLeftThePageIsDropped) {
  server.AddFault(TLoopbackFault::Of(TLoopbackFault::Kind::Hold, "IMAGEGET"));
  ShowWines({Australian("Merlot")});
  MainCellarDisplayWineFromRow(1, "");
  // Leaving the page before the server holds the request would test a fetch that never started.
  ASSERT_TRUE(WaitUntil([this] { return server.HeldCount() == 1; }));
  form->ShowPage(2);
  server.ReleaseHeld();
  ASSERT_TRUE(WaitUntil([] { return ThumbThreadCount() == 0; }));
  // The late picture must not reach the slot, which still names the wait picture of the display
  // before.
  EXPECT_EQ(ThumbCellar().ShownFile(), IniPlaceholderPictures().Wait);
}

TEST_F(LabelThumbsTest, NothingIsFetchedWhileTheWizardRunsOrWhenTheUserSaidNo) {
  ShowWines({Australian("Merlot"), Australian("Shiraz")});
  // The wizard's state is shared by the program, so it is switched off again before the second
  // half, which tests the setting alone.
  TagWizardSetRunning(true);
  MainCellarDisplayWineFromRow(1, "");
  EXPECT_EQ(ThumbCellar().ShownFile(), IniPlaceholderPictures().Blank);
  TagWizardSetRunning(false);
  Ini().inisRetrieveWineImagesFromServer = "N";
  // Row 2 is another wine, so this display cannot be skipped as a repeat of the first.
  MainCellarDisplayWineFromRow(2, "");
  EXPECT_EQ(ThumbCellar().ShownFile(), IniPlaceholderPictures().Upload);
  EXPECT_TRUE(ThumbCellar().IsImageAdd);
  EXPECT_EQ(ThumbThreadCount(), 0);
  EXPECT_EQ(ImageRequests(), 0);
}

// The window's relayout shows the page slots again: an empty one takes the
// logo that fits the new width.
TEST_F(LabelThumbsTest, TheRelayoutGivesAnEmptySlotTheLogoOfTheWidth) {
  Ini().IMG_DIR = Home() + "img/";
  ShowWines({Australian("Merlot")});
  form->resize(1023, 700);
  form->MainBgndResize();
  TListRecord none;
  // An empty record empties the slot. Show is not called again below, so the changes of logo come
  // from MainBgndResize alone.
  ThumbCellar().Show(none);
  EXPECT_EQ(ThumbCellar().ShownFile(), Ini().IMG_DIR + kImageLogo);
  // The window stands at 1023, so starting with 1024 makes each pass cross the limit, once up and
  // once down.
  for (const int width : {1024, 1023}) {
    SCOPED_TRACE(width);
    form->resize(width, 700);
    form->MainBgndResize();
    EXPECT_EQ(ThumbCellar().ShownFile(),
              width >= 1024 ? IniPlaceholderPictures().Tapveled200 : Ini().IMG_DIR + kImageLogo);
  }
}

// The record's image field names a file of the images folder only: a path to
// a picture elsewhere shows nothing of it.
TEST_F(LabelThumbsTest, APathOutsideTheImagesFolderIsNotShown) {
  // With fetching off, a picture that is not found ends at the upload placeholder at once, with no
  // thread to wait for.
  Ini().inisRetrieveWineImagesFromServer = "N";
  const std::string outside = Home() + "Elsewhere/";
  QDir().mkpath(QString::fromStdString(outside));
  // A valid picture, so that it is the folder and not an unreadable file that keeps it from being
  // shown.
  WriteBytes(outside + "secret.png", PngBytes(10, 10, Qt::green));
  TCellar wine = Australian("Merlot");
  wine.Data.sImage = outside + "secret.png";
  ShowWines({wine});
  MainCellarDisplayWineFromRow(1, "");
  EXPECT_EQ(ThumbCellar().ShownFile(), IniPlaceholderPictures().Upload);
}

}  // namespace
