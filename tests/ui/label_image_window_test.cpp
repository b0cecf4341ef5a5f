#include "ui/label_image_window.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QThread>

#include "support/test_support.h"
#include "ui/label_picture_fixture.h"

namespace {

class LabelImageWindowTest : public TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    MakeImageAndLogFolders(Home());
  }
  static void Write(const std::string &path, const std::string &bytes) {
    QFile out(QString::fromStdString(path));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(out.write(bytes.data(), static_cast<qint64>(bytes.size())),
              static_cast<qint64>(bytes.size()));
  }
  static QSize Loaded(const std::string &path) {
    QImage picture;
    EXPECT_TRUE(DoImageLoadPicture(picture, path));
    return picture.size();
  }
};

TEST_F(LabelImageWindowTest, APictureChangedAfterItWasLoadedIsLoadedAfresh) {
  const std::string file = Ini().WINE_IMAGE_DIR + "au merlot.png";
  Write(file, PngBytes(40, 20));
  // A file left alone for more than a second, whose picture the program keeps.
  const QFileInfo info(QString::fromStdString(file));
  const auto age = [&info] {
    return info.fileTime(QFileDevice::FileMetadataChangeTime).msecsTo(QDateTime::currentDateTime());
  };
  for (int waited = 0; age() < 1100 && waited < kConditionWaitMs; waited += 50) QThread::msleep(50);
  EXPECT_EQ(Loaded(file), QSize(40, 20));
  EXPECT_EQ(Loaded(file), QSize(40, 20));
  // Rewritten in place, and rewritten again at once.
  Write(file, PngBytes(30, 60));
  EXPECT_EQ(Loaded(file), QSize(30, 60));
  Write(file, PngBytes(60, 30));
  EXPECT_EQ(Loaded(file), QSize(60, 30));
}

// A picture of two colours saved with a palette of one bit per pixel shows in
// its colours in a page's slot, also made much smaller: scaled as it stands
// it kept one bit per pixel and lost its palette (black and white).
TEST_F(LabelImageWindowTest, APaletteOfOneBitShowsInItsColoursWhenFitted) {
  QImage picture(200, 300, QImage::Format_Mono);
  picture.setColorTable({qRgb(255, 255, 255), qRgb(128, 16, 32)});
  picture.fill(1);
  for (int y = 100; y < 200; ++y)
    for (int x = 0; x < 200; ++x) picture.setPixel(x, y, 0);
  const std::string file = Ini().WINE_IMAGE_DIR + "au shiraz.png";
  ASSERT_TRUE(picture.save(QString::fromStdString(file), "PNG"));
  QLabel slot;
  slot.resize(20, 30);
  DoImageFitInPanelCentred(file, file, &slot, slot.width(), 0, slot.height(), 0);
  const QImage shown = slot.pixmap().toImage();
  ASSERT_FALSE(shown.isNull());
  // The top third dark red, the middle white.
  for (const auto &[y, colour] : {std::pair{shown.height() / 6, qRgb(128, 16, 32)},
                                  std::pair{shown.height() / 2, qRgb(255, 255, 255)}})
    for (int x = 1; x < shown.width() - 1; ++x)
      ASSERT_EQ(shown.pixel(x, y) & 0xFFFFFF, static_cast<QRgb>(colour) & 0xFFFFFF)
          << x << "," << y;
}

}  // namespace
