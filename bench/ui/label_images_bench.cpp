// A wine's label image in its four places (the Cellar and Add Wine pages, the
// label image window, a selection tile) from local files: the images folder
// of a 4,000-wine cellar searched for the wine's image, the picture loaded
// and fitted into each place. The aim is under 30 ms, so that stepping
// through the Cellar grid shows each wine's label at once.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>

#include "../bench_widgets.h"
#include "core/storage/wine_image.h"
#include "core/text/ini_globals.h"
#include "ui/label_image_window.h"

namespace {

void BM_ShowLabelImageInFourPlaces(benchmark::State &state) {
  MakeWidgetApplication();
  QTemporaryDir home;
  Ini().WINE_IMAGE_DIR = home.path().toStdString() + "/Images/";
  QDir().mkpath(QString::fromStdString(Ini().WINE_IMAGE_DIR));
  // One label picture per wine of the cellar, the size a phone's photo of a
  // label is scaled to.
  QImage picture(600, 800, QImage::Format_RGB32);
  picture.fill(Qt::darkRed);
  const QString folder = QString::fromStdString(Ini().WINE_IMAGE_DIR);
  const QString first = folder + "AU Winery 0.jpg";
  picture.save(first, "JPG", 85);
  for (int n = 1; n < 4000; ++n) QFile::copy(first, folder + QString("AU Winery %1.jpg").arg(n));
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
