#include "ui/label_image_window.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>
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

}  // namespace
