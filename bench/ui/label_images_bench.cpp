// A wine's label image in its four places (the Cellar and Add Wine pages, the
// label image window, a selection tile) from local files: the images folder
// of a 4,000-wine cellar searched for the wine's image, the picture loaded
// and fitted into each place. The aim is under 30 ms, so that stepping
// through the Cellar grid shows each wine's label at once.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QThread>

#include "../bench_widgets.h"
#include "core/storage/wine_image.h"
#include "core/text/ini_globals.h"
#include "ui/label_image_window.h"

namespace {

// The images folder of a 4,000-wine cellar, one label picture per wine, the
// size a phone's photo of a label is scaled to; made once for every run.
const QTemporaryDir &cellarImages() {
  static QTemporaryDir home;
  static bool made = false;
  if (made) return home;
  made = true;
  const QString folder = home.path() + "/Images/";
  QDir().mkpath(folder);
  QImage picture(600, 800, QImage::Format_RGB32);
  picture.fill(Qt::darkRed);
  const QString first = folder + "AU Winery 0.jpg";
  picture.save(first, "JPG", 85);
  for (int n = 1; n < 4000; ++n) QFile::copy(first, folder + QString("AU Winery %1.jpg").arg(n));
  // The pictures were saved well before the user steps through the cellar:
  // the program trusts what it read of a file or folder only once a second
  // has passed since its last change.
  const QFileInfo last(folder + "AU Winery 3999.jpg");
  const auto age = [&last] {
    return last.fileTime(QFileDevice::FileMetadataChangeTime).msecsTo(QDateTime::currentDateTime());
  };
  while (age() < 1100) QThread::msleep(100);
  return home;
}

void BM_ShowLabelImageInFourPlaces(benchmark::State &state) {
  MakeWidgetApplication();
  Ini().WINE_IMAGE_DIR = cellarImages().path().toStdString() + "/Images/";
  TListRecord wine;
  wine.sCountry("AU");
  wine.sWinery("Winery 2718");
  QLabel places[4];
  const QSize sizes[4] = {{200, 250}, {200, 250}, {600, 600}, {98, 131}};
  for (int i = 0; i < 4; ++i) places[i].resize(sizes[i]);
  for (auto _ : state) {
    for (int i = 0; i < 4; ++i) {
      TWineImage image;
      image.ListRecord(wine);
      const std::string file = image.sExistingImageFile();
      DoImageFitInPanelCentred(file, file, &places[i], sizes[i].width(), 0, sizes[i].height(), 0);
    }
  }
  if (places[0].pixmap().isNull()) state.SkipWithError("the label was not shown");
}
BENCHMARK(BM_ShowLabelImageInFourPlaces)->Unit(benchmark::kMillisecond);

}  // namespace
