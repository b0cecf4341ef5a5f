/*
 * Runs the image select dialog, the adding of a picture and the label window against a loopback
 * server that takes the place of the image server. Each test prepares the server's replies or
 * faults and a wine, then calls the program's own entry point, such as DoImageSelectDlg or
 * DoImageAddClick. WhenShown has to be given its callback before that call, as the callback looks
 * at the window while it is open and copies out what the checks afterwards need. File dialogs are
 * answered through FileDialogHooks, and messages to the user are collected by the answerer.
 */
#include "ui/image_select_dialog.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include "core/commands/file_dialog.h"
#include "core/model/packed_conversion.h"
#include "core/model/page_records.h"
#include "core/storage/image_threads.h"
#include "core/storage/web_test_fixture.h"
#include "core/text/text_routines.h"
#include "ui/label_image_window.h"
#include "ui/label_picture_fixture.h"
#include "ui/label_thumbs.h"
#include "ui/page_window_fixture.h"
#include "ui/when_shown.h"

namespace {

class ImageSelectTest : public PageWindowTest {
 protected:
  void SetUp() override {
    PageWindowTest::SetUp();
    MakeImageAndLogFolders(Home());
    PointWebAt(server);
  }
  void TearDown() override {
    // The thumbnail threads are stopped first, while the fixture's server and the rest of what the
    // test set up are still there.
    ThumbThreadsStopAll();
    PageWindowTest::TearDown();
  }

  // The server holds count images of every wine.
  void ServerHolds(int count) {
    server.SetHandler("ASPXIMAGEGETMULTI", [count](const TLoopbackRequest &) {
      std::string extensions;
      std::string data;
      for (int i = 0; i < count; ++i) {
        extensions += std::string(i ? "," : "") + ".png";
        data += std::string(i ? "," : "") + StrToHex(PngBytes(20 + i, 30)) + "00";
      }
      return TLoopbackReply{200, "0,,,,,\"" + extensions + "\",\"" + data + "\""};
    });
  }
  // The user adds a picture of their own to the Add Wine page's Merlot; the file.
  std::string AddPictureOnTheAddWinePage() {
    Show();
    form->ShowPage(2);
    TListRecord wine = Merlot();
    // The wine is put into the page's record directly, after the page is shown, so that adding a
    // picture finds a wine there.
    ToOldRecord(wine, PageRecords().AddWinePageRecord);
    const std::string picture = Home() + "label.png";
    WriteBytes(picture, PngBytes(30, 40));
    // The hook outlives this method, hence the copy of the path in the lambda.
    FileDialogHooks().Answer = [picture](const TFileDialogRequest &) {
      return TFileDialogAnswer(picture);
    };
    DoImageAddClick(true);
    return picture;
  }
  // Country and winery together give "AU Merlot", the name the tests expect both in the server's
  // search field and in the file name of a kept picture.
  static TListRecord Merlot() {
    TListRecord wine;
    wine.sCountry("AU");
    wine.sWinery("Merlot");
    return wine;
  }

  TLoopbackServer server;
};

// What the dialog should look like for a number of images: the column of the Add tile, and whether
// Panel[3] is shown.
struct TileCase {
  int images;
  int addColumn;
  bool moreTiles;
};

TEST_F(ImageSelectTest, TheAddTileFollowsTheServersImages) {
  Show();
  for (const TileCase &c : {TileCase{3, 1, false}, TileCase{5, 2, true}}) {
    SCOPED_TRACE(c.images);
    ServerHolds(c.images);
    // Begins with a column no tile can have, so a callback that did not get through fails the
    // checks below. An ASSERT inside the callback leaves just the callback, not the test.
    int column = -1;
    bool moreTiles = false;
    int hints = 0;
    WhenShown<TFormImageSelect>([&](TFormImageSelect *form) {
      // The images come in after the dialog is up; the tiles have their final places once
      // IsImageWait is cleared.
      ASSERT_TRUE(QTest::qWaitFor([] { return !ThumbSelect().IsImageWait; }, 20000));
      column = form->AddTileColumn();
      moreTiles = form->Panel[3]->isVisibleTo(form);
      // A tile that holds an image carries a hint starting with "wine image", so the hints add up
      // to the number of images received.
      for (int i = 0; i < 5; ++i) hints += form->Image[i]->toolTip().startsWith("wine image");
    });
    TListRecord wine = Merlot();
    DoImageSelectDlg(wine);
    EXPECT_EQ(column, c.addColumn);
    EXPECT_EQ(moreTiles, c.moreTiles);
    EXPECT_EQ(hints, c.images);
    EXPECT_FALSE(ThumbSelect().IsActive);
  }
}

// A double click on a tile is one click, as the window system reports it: a
// click, the second press as a double click, and its release.
TEST_F(ImageSelectTest, ADoubleClickOnATileIsOneClick) {
  Show();
  ServerHolds(3);
  // Holding the reply keeps the dialog waiting for its images, the state in which a click on a
  // tile brings up the message counted below.
  server.AddFault(TLoopbackFault::Of(TLoopbackFault::Kind::Hold, "AspxIMAGEGETMULTI-5"));
  size_t waits = 0;
  WhenShown<TFormImageSelect>([&](TFormImageSelect *form) {
    // Once the server holds the request the dialog is certain to be waiting, whatever the speed of
    // the machine.
    ASSERT_TRUE(QTest::qWaitFor([this] { return server.HeldCount() == 1; }, 20000));
    ASSERT_TRUE(ThumbSelect().IsImageWait);
    QLabel *tile = form->Image[0];
    QTest::mouseClick(tile, Qt::LeftButton);
    QTest::mouseDClick(tile, Qt::LeftButton);
    QTest::mouseRelease(tile, Qt::LeftButton);
    for (const AskedMessage &asked : answerer->Asked())
      waits += asked.text == "Please wait for images to be loaded";
    // The reply is let go and the wait seen to its end before the dialog is closed.
    server.ReleaseHeld();
    ASSERT_TRUE(QTest::qWaitFor([] { return !ThumbSelect().IsImageWait; }, 20000));
    form->reject();
  });
  TListRecord wine = Merlot();
  DoImageSelectDlg(wine);
  // Two messages would mean that the second press had counted as a click of its own.
  EXPECT_EQ(waits, 1U);
}

// The files hold just the letter x, so the outcome rests on their size: 4000001 bytes is refused,
// 4000000 passes on to the check for a wine, and 0 is reported as empty.
TEST_F(ImageSelectTest, APictureFileIsCheckedBeforeAnythingIsSent) {
  Show();
  struct Case {
    std::string name;
    size_t bytes;
    std::string message;
  };
  const std::string folder = Home() + "Pictures/";
  QDir().mkpath(QString::fromStdString(folder));
  const Case cases[] = {
      {"big.jpg", 4000001, "Please select a smaller file (less than 4Mb"},
      {"empty.png", 0, folder + "empty.png is empty"},
      // Accepted at the limit: with no wine on the page it goes no further.
      {"limit.jpg", 4000000, "Please select a wine first"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(folder + c.name, std::string(c.bytes, 'x'));
    FileDialogHooks().Answer = [&](const TFileDialogRequest &) {
      return TFileDialogAnswer(folder + c.name);
    };
    // The number of messages so far is the index of the next one, so the check reads the first
    // message of this round.
    const size_t asked = answerer->Asked().size();
    DoImageAddClick(true);
    ASSERT_GT(answerer->Asked().size(), asked);
    EXPECT_EQ(answerer->Asked()[asked].text, c.message);
    // The folder is remembered even when the file chosen in it is refused.
    EXPECT_EQ(Ini().inisImageSelectFolder, folder);
  }
  for (const std::string &command : server.Commands()) EXPECT_NE(command, "AspxIMAGEUPLOAD");
}

TEST_F(ImageSelectTest, AnUnreadablePictureFolderIsSaidAndTheDialogTriedOnceFromTheRoot) {
  Show();
  // This folder is not created, so it cannot be read.
  const std::string gone = Home() + "Removed card/";
  Ini().inisImageSelectFolder = gone;
  struct Case {
    bool rootShows;  // the second dialog shows (and is cancelled)
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {true, {"Unable to access " + gone}},
      {false, {"Unable to access " + gone, "Unable to access /"}},
  };
  for (const Case &c : cases) {
    ResetFileDialogHooks();
    FileDialogHooks().Answer = [&c](const TFileDialogRequest &) {
      // An empty name is a dialog that was cancelled; no value at all is a dialog that could not
      // be shown, which brings the second message, about "/".
      return c.rootShows ? TFileDialogAnswer(std::string()) : std::nullopt;
    };
    const size_t before = answerer->Asked().size();
    DoImageAddClick(true);
    std::vector<std::string> messages;
    for (size_t i = before; i < answerer->Asked().size(); ++i)
      messages.push_back(answerer->Asked()[i].text);
    EXPECT_EQ(messages, c.messages);
    // One request per round: the missing folder is reported without a dialog being asked for, and
    // the root is tried once.
    ASSERT_EQ(FileDialogHooks().Asked.size(), 1u);
    EXPECT_EQ(FileDialogHooks().Asked[0].InitialDir, "/");
  }
  // A failed attempt leaves the remembered folder as it was.
  EXPECT_EQ(Ini().inisImageSelectFolder, gone);
}

TEST_F(ImageSelectTest, AnAddedPictureIsSentAsTheAddWinePagesWine) {
  server.SetHandler("ASPXIMAGEUPLOAD", [](const TLoopbackRequest &) {
    return TLoopbackReply{200, "0,,,,,Thanks"};
  });
  // Set before the picture is added, as the setting decides that a copy is kept in WINE_IMAGE_DIR.
  Ini().inisRetrieveWineImagesFromServer = "N";
  const std::string picture = AddPictureOnTheAddWinePage();
  // A successful upload passes without a message.
  EXPECT_TRUE(answerer->Asked().empty());
  const std::vector<TLoopbackRequest> requests = server.Requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.back().Command(), "AspxIMAGEUPLOAD");
  EXPECT_EQ(requests.back().Field("searchfor"), "AU Merlot");
  // Not retrieved from the server: the picture is kept here under the wine's name.
  EXPECT_EQ(FileBytes(Ini().WINE_IMAGE_DIR + "AU Merlot.png"), FileBytes(picture));
}

TEST_F(ImageSelectTest, AnAddedPictureStaysWithTheWineWhenTheServerCannotTakeIt) {
  // The upload is answered with HTTP status 500, and the message to the user has to name that
  // number.
  server.AddFault(TLoopbackFault::Http("AspxIMAGEUPLOAD", 500));
  const std::string picture = AddPictureOnTheAddWinePage();
  // Kept first, under the wine's name and in its image field; then told why
  // the server did not take it.
  EXPECT_EQ(FileBytes(Ini().WINE_IMAGE_DIR + "AU Merlot.png"), FileBytes(picture));
  TListRecord shown;
  // The image path is read from the page's record, so it is the wine on the page, and not just the
  // folder, that must know of the picture.
  TCellar page = PageRecords().AddWinePageRecord;
  FromOldRecord(shown, page);
  EXPECT_EQ(shown.sImage(), Ini().WINE_IMAGE_DIR + "AU Merlot.png");
  ASSERT_FALSE(answerer->Asked().empty());
  EXPECT_NE(answerer->Last().text.find("could not be sent to the server"), std::string::npos)
      << answerer->Last().text;
  EXPECT_NE(answerer->Last().text.find("500"), std::string::npos) << answerer->Last().text;
}

TEST_F(ImageSelectTest, WithoutTheServerTheDialogSaysSoAndOffersAPictureOfYourOwn) {
  // The request for images fails, so no tile can be filled from the server.
  server.AddFault(TLoopbackFault::Http("AspxIMAGEGETMULTI-5", 500));
  Show();
  std::string status;
  std::string hint;
  bool addShown = false;
  WhenShown<TFormImageSelect>([&](TFormImageSelect *dialog) {
    // The wait has to end on a failure as well; if it did not, this would run into its limit of 20
    // seconds.
    ASSERT_TRUE(QTest::qWaitFor([] { return !ThumbSelect().IsImageWait; }, 20000));
    status = dialog->SelectImageStatusLineText->currentMessage().toStdString();
    hint = dialog->LabelHint->text().toStdString();
    // Adding a picture must stay possible when nothing came from the server.
    addShown = dialog->Panel[5]->isVisibleTo(dialog);
    dialog->reject();
  });
  TListRecord wine = Merlot();
  DoImageSelectDlg(wine);
  EXPECT_NE(status.find("The image server cannot be reached"), std::string::npos) << status;
  EXPECT_NE(hint.find("Press \"Add\""), std::string::npos) << hint;
  EXPECT_TRUE(addShown);
}

TEST_F(ImageSelectTest, TheLabelWindowShowsTheCellarWinesPicture) {
  Ini().inisRetrieveWineImagesFromServer = "N";
  // Stored under the wine's name before the window opens, as this is where the picture is looked
  // up for the wine on the cellar page.
  WriteBytes(Ini().WINE_IMAGE_DIR + "AU Merlot.png", PngBytes(300, 100));
  Show();
  form->ShowPage(1);
  TListRecord wine = Merlot();
  ToOldRecord(wine, PageRecords().CellarPageRecord);
  QString title;
  QSize picture;
  WhenShown<TImageForm>([&](TImageForm *window) {
    // The window can be up before its picture is, so the size is taken once there is a pixmap.
    ASSERT_TRUE(QTest::qWaitFor([window] { return !window->LabelImage->pixmap().isNull(); },
                                kConditionWaitMs));
    title = window->windowTitle();
    picture = window->LabelImage->pixmap().size();
  });
  DoImageShowLabelImage();
  // The title is the winery alone, without the country that is part of the file name.
  EXPECT_EQ(title, "Merlot");
  EXPECT_EQ(picture, QSize(300, 100));
  EXPECT_FALSE(ThumbPopup().IsActive);
  // After closing, no window is registered any more, and the popup's state is back to inactive.
  EXPECT_EQ(ImageForm(), nullptr);
}

}  // namespace
