/*
 * Opens the real About box and checks its texts, its picture and the message behind the maker's
 * name. Each test hands its checks to WhenShown first and then calls AboutShow, which returns the
 * dialog's result, so the checks run while the box is open. The fixture gives each test an empty
 * images folder under its own home.
 */
#include "ui/about_box.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "core/commands/about_support.h"
#include "core/settings/ini_config.h"
#include "core/text/message_test_fixture.h"
#include "ui/when_shown.h"

namespace {

class AboutBoxTest : public MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    StartupDone();
    Ini().IMG_DIR = Home() + "Images/";
    QDir().mkpath(QString::fromStdString(Ini().IMG_DIR));
  }
};

TEST_F(AboutBoxTest, ShowsVersionBuildAndTheDownloadLinkAfterItsLabel) {
  WhenShown<TAboutBox>([](TAboutBox *box) {
    EXPECT_EQ(box->windowTitle(), "About Vintrova");
    EXPECT_EQ(box->Version->text(), "Vintrova 2027");
    EXPECT_EQ(box->Build->text(), QString("Build ") + kIniProgramBuild);
    EXPECT_EQ(box->DownloadedFrom->text(), kMakerWebSite);
    EXPECT_EQ(box->DownloadedFrom->x(), box->ResellerLabel->x() + box->ResellerLabel->width());
    EXPECT_TRUE(box->LabelEmail->font().underline());
    // No picture file: no picture and no message.
    EXPECT_TRUE(box->ProgramIcon->pixmap().isNull());
    QTest::mouseClick(box->OKButton, Qt::LeftButton);
  });
  EXPECT_EQ(AboutShow(nullptr), QDialog::Accepted);
  EXPECT_TRUE(answerer->Asked().empty());
}

TEST_F(AboutBoxTest, ThePictureComesFromTheImagesFolder) {
  QImage picture(40, 20, QImage::Format_RGB32);
  picture.fill(Qt::darkRed);
  // Saved before the box opens; the first test leaves the folder empty and expects no picture.
  ASSERT_TRUE(picture.save(QString::fromStdString(Ini().IMG_DIR + "AboutTapvel.png")));
  WhenShown<TAboutBox>([](TAboutBox *box) { EXPECT_FALSE(box->ProgramIcon->pixmap().isNull()); });
  AboutShow(nullptr);
}

TEST_F(AboutBoxTest, TheMakersNameShowsTheFolderReportAndChangesNothing) {
  // The answer is queued before the click that brings up the message.
  answerer->Answer(mrOk);
  WhenShown<TAboutBox>([](TAboutBox *box) { QTest::mouseClick(box->MakerName, Qt::LeftButton); });
  AboutShow(nullptr);
  ASSERT_FALSE(answerer->Asked().empty());
  // rfind with position 0 can match at the start alone, so this asks that the report begins with
  // "Build ".
  EXPECT_EQ(answerer->Last().text.rfind("Build ", 0), 0U);
}

}  // namespace
