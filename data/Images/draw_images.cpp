// Draws the program's pictures into the folder named on the command line: the
// start-up picture "AboutTapvel.png", the report logo "tapveled.png" and
// "tapveled.jpg", the logos of an empty label slot ("tapvel.png", the wide
// "200xtapveled.png") and the default picture "vtapveled.png", and the label
// tiles "200x250wait.png" (an image is being fetched), "200x250blank.png" (an
// empty tile) and "200x250upload.png" (no image yet: click to add one), and the
// eight frames "waiting1.png" .. "waiting8.png" of the web cellar's wait
// window, and the tag layout designer's "tagshape.jpg" (a printable bottle
// tag's outline, 54 x 72 mm at 96 pixels per inch) and "notag.jpg" (a plain
// label without one). Each
// is written under one lower-case name, the one the program reads. Shapes
// only, so no font is needed at build time.

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <cstdio>

namespace {

// A wine bottle and a filled glass side by side inside the box.
void drawEmblem(QPainter &painter, const QRectF &box) {
  const qreal h = box.height();
  const qreal unit = h / 10.0;
  const qreal bottleLeft = box.center().x() - 2.6 * unit;
  const qreal bottleWidth = 1.8 * unit;
  const qreal top = box.top() + 0.6 * unit;
  const qreal bottom = box.bottom() - 0.6 * unit;

  QPainterPath bottle;
  const qreal neckWidth = 0.6 * unit;
  const qreal neckLeft = bottleLeft + (bottleWidth - neckWidth) / 2;
  const qreal shoulder = top + 3.2 * unit;
  bottle.moveTo(neckLeft, top);
  bottle.lineTo(neckLeft + neckWidth, top);
  bottle.lineTo(neckLeft + neckWidth, top + 2.0 * unit);
  bottle.cubicTo(neckLeft + neckWidth, shoulder - 0.4 * unit, bottleLeft + bottleWidth,
                 shoulder - 0.6 * unit, bottleLeft + bottleWidth, shoulder);
  bottle.lineTo(bottleLeft + bottleWidth, bottom);
  bottle.lineTo(bottleLeft, bottom);
  bottle.lineTo(bottleLeft, shoulder);
  bottle.cubicTo(bottleLeft, shoulder - 0.6 * unit, neckLeft, shoulder - 0.4 * unit, neckLeft,
                 top + 2.0 * unit);
  bottle.closeSubpath();
  painter.setPen(QPen(QColor(20, 40, 20), qMax<qreal>(1.0, unit / 8)));
  painter.setBrush(QColor(30, 80, 40));
  painter.drawPath(bottle);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(245, 235, 205));
  painter.drawRect(
      QRectF(bottleLeft + 0.2 * unit, shoulder + 1.2 * unit, bottleWidth - 0.4 * unit, 2.2 * unit));

  const qreal glassCentre = box.center().x() + 1.6 * unit;
  const qreal bowlHalf = 1.3 * unit;
  const qreal bowlTop = top + 2.4 * unit;
  const qreal bowlBottom = bowlTop + 3.0 * unit;
  QPainterPath bowl;
  bowl.moveTo(glassCentre - bowlHalf, bowlTop);
  bowl.lineTo(glassCentre + bowlHalf, bowlTop);
  bowl.cubicTo(glassCentre + bowlHalf, bowlBottom, glassCentre + 0.2 * unit, bowlBottom,
               glassCentre, bowlBottom);
  bowl.cubicTo(glassCentre - 0.2 * unit, bowlBottom, glassCentre - bowlHalf, bowlBottom,
               glassCentre - bowlHalf, bowlTop);
  QPainterPath wine;
  wine.addRect(QRectF(glassCentre - bowlHalf, bowlTop + 1.2 * unit, 2 * bowlHalf, 3.0 * unit));
  painter.setBrush(QColor(150, 10, 40));
  painter.drawPath(bowl.intersected(wine));
  painter.setPen(QPen(QColor(230, 230, 240), qMax<qreal>(1.0, unit / 6)));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(bowl);
  painter.drawLine(QPointF(glassCentre, bowlBottom), QPointF(glassCentre, bottom - 0.3 * unit));
  painter.drawLine(QPointF(glassCentre - 0.9 * unit, bottom - 0.15 * unit),
                   QPointF(glassCentre + 0.9 * unit, bottom - 0.15 * unit));
}

QImage drawPicture(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient background(0, 0, 0, height);
  background.setColorAt(0.0, QColor(120, 0, 20));
  background.setColorAt(1.0, QColor(60, 0, 10));
  painter.fillRect(image.rect(), background);
  drawEmblem(painter, QRectF(0, 0, width, height));
  painter.end();
  return image;
}

// A pale label tile with a thin frame, for the three tile states.
QImage drawTile() {
  QImage image(200, 250, QImage::Format_RGB32);
  image.fill(QColor(246, 242, 232));
  QPainter painter(&image);
  painter.setPen(QPen(QColor(200, 190, 170), 2));
  painter.drawRect(QRectF(1, 1, 198, 248));
  return image;
}

// Three dots: an image is on its way.
QImage drawWaitTile() {
  QImage image = drawTile();
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(150, 10, 40));
  for (int i = -1; i <= 1; ++i) painter.drawEllipse(QPointF(100 + 30 * i, 125), 8, 8);
  return image;
}

// A plus in a circle: the wine has no image; a click adds one.
QImage drawUploadTile() {
  QImage image = drawTile();
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(150, 10, 40), 8, Qt::SolidLine, Qt::RoundCap));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(QPointF(100, 125), 50, 50);
  painter.drawLine(QPointF(100, 95), QPointF(100, 155));
  painter.drawLine(QPointF(70, 125), QPointF(130, 125));
  return image;
}

// One frame of the wait animation: eight dots on a ring on a transparent
// ground, the frame's dot full and the ones before it fading.
QImage drawWaitingFrame(int frame, int frames) {
  constexpr int kSize = 55;
  QImage image(kSize, kSize, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  const QPointF centre(kSize / 2.0, kSize / 2.0);
  const qreal ring = kSize * 0.36;
  const qreal dot = kSize * 0.09;
  for (int i = 0; i < frames; ++i) {
    const qreal angle = 2 * M_PI * i / frames - M_PI / 2;
    const int behind = (frame - 1 - i + frames) % frames;
    QColor colour(150, 10, 40);
    colour.setAlphaF(behind == 0 ? 1.0 : qMax(0.15, 0.8 - 0.15 * behind));
    painter.setBrush(colour);
    painter.drawEllipse(centre + QPointF(ring * std::cos(angle), ring * std::sin(angle)),
                        behind == 0 ? dot * 1.3 : dot, behind == 0 ? dot * 1.3 : dot);
  }
  painter.end();
  return image;
}

// A bottle tag that hangs on the neck: a card with rounded corners, the hole
// for the neck near its top and the slit that lets it on.
QImage drawTagShape() {
  QImage image(204, 272, QImage::Format_RGB32);
  image.fill(QColor(236, 236, 236));
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF card(3.5, 3.5, 197, 265);
  painter.setPen(QPen(QColor(90, 90, 90), 2));
  painter.setBrush(Qt::white);
  painter.drawRoundedRect(card, 14, 14);
  const QPointF hole(102, 46);
  painter.setBrush(QColor(236, 236, 236));
  painter.drawEllipse(hole, 27, 27);
  painter.drawLine(QPointF(102, 4.5), QPointF(102, 46 - 27));
  painter.setPen(QPen(QColor(170, 170, 170), 1, Qt::DashLine));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(card.adjusted(8, 8, -8, -8), 9, 9);
  painter.end();
  return image;
}

// A label: plain, as white as the designer's panel.
QImage drawNoTag() {
  QImage image(204, 272, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

}  // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  if (!QDir().mkpath(folder.path())) return 1;
  const QImage about = drawPicture(191, 90);
  const QImage logo = drawPicture(196, 90);
  struct TPicture {
    const char *name;
    QImage image;
  };
  const TPicture pictures[] = {
      {"AboutTapvel.png", about},
      {"tapveled.png", logo},
      {"tapvel.png", drawPicture(100, 125)},
      {"200xtapveled.png", drawPicture(200, 250)},
      {"vtapveled.png", drawPicture(90, 196)},
      {"200x250wait.png", drawWaitTile()},
      {"200x250blank.png", drawTile()},
      {"200x250upload.png", drawUploadTile()},
  };
  bool ok = true;
  for (const TPicture &p : pictures)
    ok = p.image.save(folder.filePath(QString::fromLatin1(p.name)), "PNG") && ok;
  ok = logo.save(folder.filePath(QStringLiteral("tapveled.jpg")), "JPG", 90) && ok;
  ok = drawTagShape().save(folder.filePath(QStringLiteral("tagshape.jpg")), "JPG", 90) && ok;
  ok = drawNoTag().save(folder.filePath(QStringLiteral("notag.jpg")), "JPG", 90) && ok;
  constexpr int kWaitingFrames = 8;
  for (int frame = 1; frame <= kWaitingFrames; ++frame)
    ok = drawWaitingFrame(frame, kWaitingFrames)
             .save(folder.filePath(QStringLiteral("waiting%1.png").arg(frame)), "PNG") &&
         ok;
  if (!ok) std::fprintf(stderr, "cannot write the pictures into %s\n", argv[1]);
  return ok ? 0 : 1;
}
