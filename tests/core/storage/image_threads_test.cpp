/*
 * Runs picture upload and thumbnail fetch against a loopback web server, with the pictures in an
 * Images folder under the test's home. The upload tests open a cellar whose wines name pictures,
 * let the queue choose among them, then look at the requests the server recorded. The fetch tests
 * start a TThumbThread by hand and watch its callback and the thread count. Where a stop is
 * tested, the server stays silent and the test first waits for a request to arrive, so the stop
 * meets a transfer under way.
 */
#include "core/storage/image_threads.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "core/model/packed_conversion.h"
#include "core/storage/web_test_fixture.h"
#include "core/text/hub.h"
#include "core/text/text_routines.h"

namespace {

const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "picture";

class ImageThreadsTest : public WebTest {
 protected:
  void SetUp() override {
    WebTest::SetUp();
    Ini().WINE_IMAGE_DIR = Home() + "Images/";
    QDir().mkpath(QString::fromStdString(Ini().WINE_IMAGE_DIR));
    WebPublishAccount();
    Hub().MainStartupFinished = true;
    server.SetHandler("ASPXIMAGEUPLOAD", [](const TLoopbackRequest &) {
      return TLoopbackReply{200, "0,,,,,Thanks"};
    });
  }

  std::string Image(const std::string &name, const std::string &data = kPng) {
    const std::string path = Ini().WINE_IMAGE_DIR + name;
    WriteBytes(path, data);
    return path;
  }
  static TCellar Pictured(const std::string &winery, const std::string &image, uint32_t id = 0) {
    TCellar wine = Wine(winery, "", "");
    CellarSetField(wine, xID2005Country, 0, "AU");
    wine.Data.sImage = image;
    TListRecord list;
    FromOldRecord(list, wine);
    // An id of 0 leaves the record without one. The id is set on the list form and carried back
    // into the cellar record.
    if (id != 0) list.iTapvelID(id);
    ToOldRecord(list, wine);
    return wine;
  }
  // Filters out other commands, so a count covers picture uploads alone.
  std::vector<TLoopbackRequest> Uploads() const {
    std::vector<TLoopbackRequest> found;
    for (const TLoopbackRequest &request : server.Requests())
      if (request.Command() == "AspxIMAGEUPLOAD") found.push_back(request);
    return found;
  }
};

TEST_F(ImageThreadsTest, OnlyTheWinesOwnNewPicturesAreQueued) {
  // Only "label.png" qualifies: "au12345.jpg" is the wine's own country and id, "x-std.png" is
  // passed over, one name is already in the sent list, "LABEL.png" differs from a queued name only
  // in case, and the last is empty.
  OpenNewCellar({Pictured("Named", "au12345.jpg", 12345), Pictured("Linked", "label.png"),
                 Pictured("Server", "x-std.png"), Pictured("Sent", "sent before.png"),
                 Pictured("Again", "LABEL.png"), Pictured("None", "")});
  TStringList sent{"sent before.png"};
  TStringList lines;
  TWineImage image;
  image.sImagesToSendRecordCsvList(sent, lines);
  ASSERT_EQ(lines.Count(), 1);
  TListRecord queued;
  queued.FromCsv(lines[0]);
  EXPECT_EQ(queued.sWinery(), "Linked");
  // Queueing already adds the name to the sent list, which is what stops a repeat.
  EXPECT_EQ(sent, (TStringList{"sent before.png", "label.png"}));
}

TEST_F(ImageThreadsTest, TheUploadThreadSendsOnlyPicturesOfTheImagesFolder) {
  Image("label.png");
  Image("script.png", "#!/bin/sh\necho hi\n");
  const std::string outside = Home() + "Elsewhere/";
  QDir().mkpath(QString::fromStdString(outside));
  WriteBytes(outside + "secret.png", kPng);
  OpenNewCellar({Pictured("Linked", "label.png"), Pictured("Script", "script.png"),
                 Pictured("Outside", outside + "secret.png")});

  TWineImage image;
  // With true the uploads are over when the call returns, so the requests are read without
  // waiting.
  image.SendAllImagesInCellar(true);
  const std::vector<TLoopbackRequest> sent = Uploads();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].FileData, kPng);
  EXPECT_EQ(sent[0].Field("searchfor"), "AU Linked");
  EXPECT_EQ(ImageQueueRead(Ini().TEMP_DIR + kSendingImagesFile), TStringList{});
  // Refused pictures are recorded too, the outside one without its folder, so they are not tried
  // again.
  EXPECT_EQ(ImageQueueRead(Ini().TEMP_DIR + kSentImagesFile),
            (TStringList{"label.png", "script.png", "secret.png"}));

  // Sent once: a second pass queues nothing, though the queue is empty.
  image.SendAllImagesInCellar(true);
  EXPECT_EQ(Uploads().size(), 1u);
}

TEST_F(ImageThreadsTest, StoppingCutsAnUploadToASilentServerShort) {
  server.AddFault(TLoopbackFault::Of(TLoopbackFault::Kind::Silent, "AspxIMAGEUPLOAD"));
  Image("label.png");
  OpenNewCellar({Pictured("Linked", "label.png")});
  TWineImage image;
  image.SendAllImagesInCellar(false);
  ImageUploadStartNow();
  ASSERT_TRUE(WaitUntil([this] { return !Uploads().empty(); }));
  ImageUploadThreadStop();
}

TEST_F(ImageThreadsTest, AFetchedImageEqualsTheServersBytesAndComesBackOnTheWindowThread) {
  // A zero byte and 0xFF check that binary data survives the hex transfer; the length 7 keeps the
  // zero from ending the string.
  const std::string picture = kPng + std::string("\0\xFF tail", 7);
  server.SetHandler("IMAGEGET", [&picture](const TLoopbackRequest &) {
    // The server's data ends with one pair that is not part of the image.
    return TLoopbackReply{200, "0,,,,,label.png," + StrToHex(picture) + "00"};
  });
  TListRecord wine;
  wine.sCountry("TST");
  wine.sTapvelID("4711");
  auto *thread = new TThumbThread;
  thread->RecordCsv = wine.ToCsv();
  thread->Wine = WebImageWineOf(wine, "-thumb");
  thread->Page = 1;
  std::string result;
  bool onWindowThread = false;
  // The callback writes to locals by reference, so the test must not return before the thread
  // count is 0.
  thread->SyncFinished = [&](TThumbThread &done) {
    result = done.ResultFile;
    onWindowThread = QThread::currentThread() == QCoreApplication::instance()->thread();
  };
  thread->SetIsStarted(true);
  ASSERT_TRUE(WaitUntil([] { return ThumbThreadCount() == 0; }));
  EXPECT_TRUE(onWindowThread);
  // TST and 4711 with the "-thumb" suffix give "ts4711-thumb", just as AU and 12345 give
  // "au12345".
  EXPECT_EQ(result, Ini().WINE_IMAGE_DIR + "ts4711-thumb.png");
  EXPECT_EQ(FileBytes(result), picture);
}

TEST_F(ImageThreadsTest, AFetchStoppedAtTheEndHandsNothingBack) {
  server.AddFault(TLoopbackFault::Of(TLoopbackFault::Kind::Silent, "IMAGEGET"));
  TListRecord wine;
  wine.sCountry("TST");
  wine.sTapvelID("4711");
  auto *thread = new TThumbThread;
  thread->RecordCsv = wine.ToCsv();
  thread->Wine = WebImageWineOf(wine, "-thumb");
  bool called = false;
  thread->SyncFinished = [&called](TThumbThread &) { called = true; };
  thread->SetIsStarted(true);
  ASSERT_TRUE(WaitUntil([this] { return server.RequestCount() >= 2; }));
  ThumbThreadsStopAll();
  // Lets a callback still waiting in the event queue run; without this the check below could pass
  // too early.
  QCoreApplication::processEvents();
  EXPECT_FALSE(called);
  EXPECT_EQ(ThumbThreadCount(), 0);
}

}  // namespace
