// Draws the program's icon into the folder named on the command line: the
// scalable "vintrova.svg" and "vintrova-<size>.png" for each size the desktop
// asks for. Both come from the one list of shapes below, so the picture stays
// the same at every size.
//
// A glass of red wine on a burgundy tile, laid out on a 256 x 256 grid.

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr double kGrid = 256.0;
const int kSizes[] = {16, 24, 32, 48, 64, 128, 256};

// One step of an outline: M (move), L (line), C (cubic, three points), Z (close).
struct TStep {
  char op;
  double p[6];
};

struct TShape {
  const char *colour;
  std::vector<TStep> path;
};

// The tile, the glass, the wine, the stem and the foot, back to front.
const std::vector<TShape> &shapes() {
  static const std::vector<TShape> list = {
      {"#7a1f3d",
       {{'M', {64, 16}},
        {'L', {192, 16}},
        {'C', {218, 16, 240, 38, 240, 64}},
        {'L', {240, 192}},
        {'C', {240, 218, 218, 240, 192, 240}},
        {'L', {64, 240}},
        {'C', {38, 240, 16, 218, 16, 192}},
        {'L', {16, 64}},
        {'C', {16, 38, 38, 16, 64, 16}},
        {'Z', {}}}},
      {"#f6eef0",
       {{'M', {80, 48}},
        {'L', {176, 48}},
        {'C', {184, 116, 168, 152, 128, 158}},
        {'C', {88, 152, 72, 116, 80, 48}},
        {'Z', {}}}},
      {"#b3264f",
       {{'M', {86, 92}},
        {'L', {170, 92}},
        {'C', {170, 128, 156, 146, 128, 150}},
        {'C', {100, 146, 86, 128, 86, 92}},
        {'Z', {}}}},
      {"#f6eef0",
       {{'M', {121, 156}}, {'L', {135, 156}}, {'L', {135, 198}}, {'L', {121, 198}}, {'Z', {}}}},
      {"#f6eef0",
       {{'M', {84, 206}},
        {'C', {84, 192, 172, 192, 172, 206}},
        {'C', {172, 214, 84, 214, 84, 206}},
        {'Z', {}}}},
  };
  return list;
}

QPainterPath painterPath(const std::vector<TStep> &steps) {
  QPainterPath path;
  for (const TStep &s : steps) {
    switch (s.op) {
      case 'M':
        path.moveTo(s.p[0], s.p[1]);
        break;
      case 'L':
        path.lineTo(s.p[0], s.p[1]);
        break;
      case 'C':
        path.cubicTo(s.p[0], s.p[1], s.p[2], s.p[3], s.p[4], s.p[5]);
        break;
      default:
        path.closeSubpath();
        break;
    }
  }
  return path;
}

std::string svgPath(const std::vector<TStep> &steps) {
  std::string d;
  for (const TStep &s : steps) {
    if (!d.empty()) d += ' ';
    d += s.op;
    const int count = s.op == 'C' ? 6 : s.op == 'Z' ? 0 : 2;
    for (int i = 0; i < count; ++i) d += (i ? "," : "") + std::to_string(static_cast<int>(s.p[i]));
  }
  return d;
}

bool writeSvg(const QString &file) {
  std::string svg =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
      "viewBox=\"0 0 256 256\">\n";
  for (const TShape &shape : shapes())
    svg +=
        "  <path fill=\"" + std::string(shape.colour) + "\" d=\"" + svgPath(shape.path) + "\"/>\n";
  svg += "</svg>\n";
  QFile out(file);
  return out.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
         out.write(svg.data(), static_cast<qint64>(svg.size())) == static_cast<qint64>(svg.size());
}

bool writePng(const QString &file, int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(size / kGrid, size / kGrid);
  painter.setPen(Qt::NoPen);
  for (const TShape &shape : shapes()) {
    painter.setBrush(QColor(QString::fromLatin1(shape.colour)));
    painter.drawPath(painterPath(shape.path));
  }
  painter.end();
  return image.save(file, "PNG");
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QDir folder(QString::fromLocal8Bit(argv[1]));
  if (!folder.mkpath(QStringLiteral("."))) return 1;
  bool ok = writeSvg(folder.filePath(QStringLiteral("vintrova.svg")));
  for (int size : kSizes)
    ok = writePng(folder.filePath(QStringLiteral("vintrova-%1.png").arg(size)), size) && ok;
  return ok ? 0 : 1;
}
