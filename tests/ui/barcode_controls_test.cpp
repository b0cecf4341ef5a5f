/*
 * Tests the barcode controls from their settings down to the pixels they paint. Most tests make a
 * control on the fixture's window, set type and text, and then read back its properties, its
 * geometry or an image it was drawn on. The helpers count and group the pixels that are not white,
 * so expected bar positions can be written as plain numbers. The last test closes the loop by
 * giving saved images to an outside decoder, zbarimg, which has to be installed.
 */
#include "ui/barcode_controls.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QRubberBand>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <map>

#include "support/test_support.h"

namespace {

// A data source held in a map. FieldText throws for a name that is not there, so a control that
// skips the HasField question fails its test instead of getting an empty text.
class Fields : public TBarcodeDataSource {
 public:
  std::map<std::string, std::string> values;
  bool HasField(const std::string &name) const override { return values.count(name) > 0; }
  std::string FieldText(const std::string &name) const override { return values.at(name); }
};

QImage whitePage(int width, int height, int ppi = 96) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  // Images keep their resolution in dots per metre: 96 ppi becomes 3780 and 300 ppi becomes 11811,
  // which Qt turns back into 96 and 300 when asked for the logical dpi.
  const int perMetre = static_cast<int>(std::lround(ppi / 0.0254));
  image.setDotsPerMeterX(perMetre);
  image.setDotsPerMeterY(perMetre);
  return image;
}

// The columns of one row of an image that are not white, as runs of
// [first, last] pixel.
std::vector<std::pair<int, int>> darkRuns(const QImage &image, int row) {
  std::vector<std::pair<int, int>> runs;
  for (int x = 0; x < image.width(); ++x) {
    if (image.pixel(x, row) == qRgb(255, 255, 255)) continue;
    // A pixel right after the last run lengthens it, and one after a gap starts a new run. Dark
    // pixels at 4, 5 and 9 give {4, 5} and {9, 9}.
    if (!runs.empty() && runs.back().second == x - 1)
      runs.back().second = x;
    else
      runs.push_back({x, x});
  }
  return runs;
}

// Whatever is not pure white counts, so a single stray grey pixel is noticed too.
int darkPixels(const QImage &image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) != qRgb(255, 255, 255);
  return n;
}

// A page that a report prints on: report units are tenths of a millimetre
// on an image of the given resolution.
class ImageReportPrinter : public TQRReportPrinter {
 public:
  // The painter is open on the image for as long as this object lives, so the tests close its
  // scope before they read the pixels.
  explicit ImageReportPrinter(QImage &image) : m_painter(&image), m_ppi(image.logicalDpiX()) {}
  QPainter *Canvas() override { return &m_painter; }
  // An inch is 254 tenths of a millimetre. At 300 ppi, 150 units are 177.17 pixels and round to
  // 177; 340 units are 401.57 and round to 402.
  int X(double units) const override { return int(std::lround(units / 254.0 * m_ppi)); }
  int Y(double units) const override { return X(units); }

 private:
  QPainter m_painter;
  int m_ppi;
};

// The window is the parent of the controls, which are locals of the test body. They are destroyed
// before this member is, so the window never tries to delete an object on the stack.
class BarcodeControls : public ::testing::Test {
 protected:
  QWidget window;
  void SetUp() override { window.resize(600, 400); }
};

}  // namespace

TEST_F(BarcodeControls, DefaultsAndTextLimit) {
  TPrintBarcode print(&window);
  EXPECT_EQ(print.Text(), "1234");
  EXPECT_EQ(print.BarCodeType(), TBarCodeType::Interleaved2Of5);
  EXPECT_TRUE(print.ClearZone());
  EXPECT_TRUE(print.AutoSizing());
  EXPECT_FALSE(print.AutoPosition());
  EXPECT_EQ(print.Color(), QColor(Qt::white));
  EXPECT_GE(print.width(), 100);
  TQRBarcode report(&window);
  EXPECT_EQ(report.Text(), "12");
  EXPECT_EQ(report.BarCodeType(), TBarCodeType::Code39);
  EXPECT_GE(report.width(), 120);

  const std::string long300(300, '7');
  print.SetText(long300);
  report.SetText(long300);
  EXPECT_EQ(print.Text().size(), 280u);
  EXPECT_EQ(report.Text().size(), 280u);
}

TEST_F(BarcodeControls, MagnificationIsKeptOnlyWhereItScales) {
  // Code 39 and POSTNET stay at 1.0 whatever is set. The EAN types are held between 0.8 and 2.0
  // and Code 128 between 0.2 and 1.25, while a value inside the range is kept as given. The type
  // is set first because the limits depend on it.
  const struct {
    TBarCodeType type;
    double set;
    double kept;
  } cases[] = {
      {TBarCodeType::Code39, 0.5, 1.0},  {TBarCodeType::EAN13, 0.5, 0.8},
      {TBarCodeType::EAN13, 3.0, 2.0},   {TBarCodeType::EAN, 1.5, 1.5},
      {TBarCodeType::Code128, 0.1, 0.2}, {TBarCodeType::Code128, 2.0, 1.25},
      {TBarCodeType::EAN128, 0.7, 0.7},  {TBarCodeType::PostNet, 0.9, 1.0},
  };
  for (const auto &c : cases) {
    TPrintBarcode barcode(&window);
    barcode.SetBarCodeType(c.type);
    barcode.SetMagnification(c.set);
    EXPECT_DOUBLE_EQ(barcode.Magnification(), c.kept) << int(c.type) << " " << c.set;
  }
  // POSTNET switches sizing from the resolution on; Code 128 leaves it so.
  TPrintBarcode barcode(&window);
  // Turned off by hand first, so that the true seen after the change to POSTNET can only come from
  // that change.
  barcode.SetAutoSizing(false);
  barcode.SetBarCodeType(TBarCodeType::PostNet);
  EXPECT_TRUE(barcode.AutoSizing());
  barcode.SetBarCodeType(TBarCodeType::Code128);
  EXPECT_TRUE(barcode.AutoSizing());
}

TEST_F(BarcodeControls, InchesFollowTheScreensResolution) {
  TPrintBarcode barcode(&window);
  // The numbers below hold at 96 pixels an inch alone, so another resolution stops the test here.
  ASSERT_EQ(barcode.logicalDpiX(), 96);
  barcode.setGeometry(48, 24, 121, 30);
  // 121 / 96 is 1.2604, reported to two decimals.
  EXPECT_DOUBLE_EQ(barcode.WidthInInches(), 1.26);
  EXPECT_DOUBLE_EQ(barcode.LeftInInches(), 0.5);
  EXPECT_DOUBLE_EQ(barcode.TopInInches(), 0.25);
  barcode.SetHeightInInches(0.5);
  barcode.SetWidthInInches(2.0);
  barcode.SetLeftInInches(1.0);
  barcode.SetTopInInches(0.1);
  // Inches are rounded to whole pixels: a top of 0.1 is 9.6 pixels and becomes 10.
  EXPECT_EQ(barcode.geometry(), QRect(96, 10, 192, 48));
}

TEST_F(BarcodeControls, BoundFieldsArePaddedByType) {
  Fields fields;
  fields.values["2005Barcode"] = "12345";
  fields.values["Tag"] = "123";
  TPrintBarcode barcode(&window);
  barcode.SetDataSource(&fields);
  barcode.SetDataField("2005Barcode");
  barcode.SetBarCodeType(TBarCodeType::EAN13);
  // EAN-13 is filled with zeros on the left to 12 digits, the length before the check digit, so
  // "12345" gets seven of them. EAN-8 is filled to 7 in the same way, and plain EAN takes the
  // field as it is. DataChange reads the field afresh, so zeros from an earlier type do not
  // linger.
  barcode.DataChange();
  EXPECT_EQ(barcode.Text(), "000000012345");
  barcode.SetBarCodeType(TBarCodeType::EAN);
  barcode.DataChange();
  EXPECT_EQ(barcode.Text(), "12345");
  barcode.SetDataField("Tag");
  barcode.SetBarCodeType(TBarCodeType::EAN8);
  barcode.DataChange();
  EXPECT_EQ(barcode.Text(), "0000123");
  // A field the source does not have leaves the text alone.
  barcode.SetDataField("Nothing");
  barcode.DataChange();
  EXPECT_EQ(barcode.Text(), "0000123");

  TQRBarcode report(&window);
  report.SetDataSet(&fields);
  // Being bound takes both a data set and a field that the set really has.
  report.SetDataField("Nothing");
  EXPECT_FALSE(report.IsBound());
  report.SetDataField("Tag");
  EXPECT_TRUE(report.IsBound());
  report.SetDataSet(nullptr);
  report.Prepare();
  EXPECT_FALSE(report.IsBound());
}

// The control sizes itself to its symbol even while hidden, where the report
// engine asks it for a tag barcode's width.
TEST_F(BarcodeControls, OwnSurfaceTakesTheSymbolsSize) {
  TPrintBarcode barcode(&window);
  barcode.hide();
  barcode.SetBarCodeType(TBarCodeType::Code128);
  barcode.SetMagnification(0.2);
  barcode.SetText("1234567");
  // A null painter stands for the control's own surface. The width is seven characters of 11
  // modules, 13 for the stop and 10 clear on either side: 77 + 13 + 20 = 110 pixels.
  barcode.DrawBarcode(nullptr, 0);
  // Module 1 at 96 ppi and 0.2; start C, 12, 34, 56, Code B, "7", check.
  EXPECT_EQ(barcode.width(), 11 * 7 + 13 + 2 * 10);
  EXPECT_EQ(barcode.height(), 32);
  barcode.SetBarCodeType(TBarCodeType::EAN13);
  barcode.SetText("400638133393");
  barcode.DrawBarcode(nullptr, 0);
  // An EAN-13 symbol has 95 modules of bars and spaces, and its clear zones bring that to 113,
  // here at one pixel a module.
  EXPECT_EQ(barcode.width(), 113 * 1);
  EXPECT_EQ(barcode.height(), 66 * 1);
}

TEST_F(BarcodeControls, UnreadableTextsDrawOnlyTheOutlineAndSayWhy) {
  TPrintBarcode barcode(&window);
  // With sizing off the control keeps its 200 x 40 pixels, which puts the frame's sides at columns
  // 0 and 199.
  barcode.SetAutoSizing(false);
  barcode.SetBarCodeType(TBarCodeType::Code39);
  barcode.setGeometry(10, 10, 200, 40);
  // Code 39 has capital letters but no small ones, so "ab" is refused where "AB" further down is
  // drawn.
  barcode.SetText("ab");
  EXPECT_NE(barcode.Warning().find("\"ab\""), std::string::npos);
  // On its own surface a frame in the bar colour.
  const QImage own = barcode.grab().toImage();
  EXPECT_EQ(darkRuns(own, 20), (std::vector<std::pair<int, int>>{{0, 0}, {199, 199}}));
  // On another surface nothing at all.
  QImage page = whitePage(400, 200);
  {
    QPainter painter(&page);
    barcode.DrawBarcode(&painter, 0);
  }
  EXPECT_EQ(darkPixels(page), 0);
  barcode.SetText("AB");
  EXPECT_TRUE(barcode.Warning().empty());
  {
    QPainter painter(&page);
    barcode.DrawBarcode(&painter, 0);
  }
  EXPECT_GT(darkPixels(page), 0);
  // An EAN with a wrong check digit still draws, with a warning.
  barcode.SetBarCodeType(TBarCodeType::EAN13);
  // The check digit follows from the first twelve: 20 from the odd places plus 3 x 23 from the
  // even ones is 89, and 1 more reaches the next ten.
  barcode.SetText("4006381333932");
  EXPECT_NE(barcode.Warning().find("should be 1"), std::string::npos);
}

TEST_F(BarcodeControls, DraggingMovesAndResizesButNeverBelowNinePixels) {
  window.show();
  TPrintBarcode barcode(&window);
  barcode.setGeometry(100, 100, 120, 40);
  barcode.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kConditionWaitMs));
  QRect seenOnRelease;
  // Keeps the geometry as a MouseUp listener sees it, which shows that the new size is in place
  // before the signal goes out.
  QObject::connect(&barcode, &TPrintBarcode::MouseUp,
                   [&](QMouseEvent *) { seenOnRelease = barcode.geometry(); });
  const auto drag = [&](QPoint from, QPoint to) {
    QTest::mousePress(&barcode, Qt::LeftButton, {}, from);
    // The move is built by hand so that it reports the left button as held down, which is what
    // makes it part of a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), barcode.mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&barcode, &move);
    QTest::mouseRelease(&barcode, Qt::LeftButton, {}, to);
  };
  // The right edge (within 3 pixels of width - 4) dragged 30 to the right.
  drag({116, 20}, {146, 22});
  // The pointer also went 2 pixels down, but a drag on the right edge changes the width alone.
  EXPECT_EQ(barcode.geometry(), QRect(100, 100, 150, 40));
  EXPECT_EQ(seenOnRelease, QRect(100, 100, 150, 40));
  // Dragged in the middle: it moves.
  drag({60, 20}, {70, 5});
  // The control moves by the pointer's way, 10 right and 15 up, and keeps its size.
  EXPECT_EQ(barcode.geometry(), QRect(110, 85, 150, 40));
  // The right edge dragged to 8 pixels from the left: nothing changes.
  drag({146, 20}, {4, 20});
  // From 146 to 4 is 142 pixels, which would leave a width of 150 - 142 = 8, one below the least
  // allowed.
  EXPECT_EQ(barcode.geometry(), QRect(110, 85, 150, 40));
  // The band is gone after each drag.
  EXPECT_TRUE(window.findChildren<QRubberBand *>().isEmpty());
}

TEST_F(BarcodeControls, CursorShowsWhichEdgeAPressWouldGrab) {
  TPrintBarcode barcode(&window);
  barcode.setGeometry(0, 0, 100, 40);
  // Corners get the diagonal cursors, sides the straight ones. The points lie close to the borders
  // of the zones: at x 95 the corner still holds at y 1 and has become the plain right edge at y
  // 2.
  const struct {
    QPoint at;
    Qt::CursorShape shape;
  } cases[] = {
      {{1, 1}, Qt::SizeFDiagCursor}, {{1, 38}, Qt::SizeBDiagCursor},
      {{1, 20}, Qt::SizeHorCursor},  {{95, 1}, Qt::SizeBDiagCursor},
      {{95, 2}, Qt::SizeHorCursor},  {{95, 36}, Qt::SizeFDiagCursor},
      {{50, 1}, Qt::SizeVerCursor},  {{50, 37}, Qt::SizeVerCursor},
      {{50, 20}, Qt::ArrowCursor},
  };
  for (const auto &c : cases) {
    // Sent straight to the control with no button held, so the window need not be shown and no
    // drag begins.
    QMouseEvent move(QEvent::MouseMove, QPointF(c.at), barcode.mapToGlobal(QPointF(c.at)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&barcode, &move);
    EXPECT_EQ(barcode.cursor().shape(), c.shape) << c.at.x() << "," << c.at.y();
  }
}

TEST_F(BarcodeControls, ReportBarcodePrintsTheBoundFieldAtTheBandsPlace) {
  Fields fields;
  fields.values["Tag"] = "12345";
  TQRBarcode report(&window);
  report.SetBarCodeType(TBarCodeType::PostnetZip);
  report.SetDataSet(&fields);
  report.SetDataField("Tag");
  // The place on the screen, in pixels, is unlike the printed size set next, and printing must
  // leave it as it was.
  report.setGeometry(3, 4, 120, 30);
  // 20 x 10 mm at 5 mm, 4 mm in a band at 10 mm, 30 mm, on a 300 ppi page.
  report.SetSize(QRectF(50, 40, 200, 100));
  QImage page = whitePage(800, 600, 300);
  {
    ImageReportPrinter printer(page);
    report.SetReportPrinter(&printer);
    // The band's place is added to the control's own: 100 + 50 = 150 across and 300 + 40 = 340
    // down, in tenths of a millimetre.
    report.Print(100, 300);
    // The printer is a local of this block, so the control lets go of it before it is destroyed.
    report.SetReportPrinter(nullptr);
  }
  EXPECT_EQ(report.Text(), "12345");
  EXPECT_EQ(report.geometry(), QRect(3, 4, 120, 30));
  // POSTNET at the page's 300 ppi: bars 7 pixels in a 14-pixel pitch, the
  // first at X(150) = 177, the tall bars reaching from Y(340) = 402.
  const std::vector<std::pair<int, int>> bars = darkRuns(page, 402 + 37);
  // Five digits and the check digit make six groups of five bars, with one frame bar at each end:
  // 32.
  ASSERT_EQ(bars.size(), 6u * 5 + 2);
  EXPECT_EQ(bars.front(), std::make_pair(177, 183));
  EXPECT_EQ(bars[1].first - bars[0].first, 14);
  EXPECT_EQ(darkRuns(page, 401).size(), 0u);
  // The top row meets tall bars alone: the two frame bars and two in each of the six digits, 14 in
  // all.
  EXPECT_EQ(darkRuns(page, 402).size(), 2u + 6 * 2);
}

// Spaces are painted, on whatever the surface held: a grey page shows
// through nowhere inside the symbol, and the bars come out as many modules
// wide as the symbol says.
TEST_F(BarcodeControls, PaintsEveryBarAndSpaceOverWhatWasThere) {
  const struct {
    TBarCodeType type;
    const char *text;
    int greyLeft;
  } cases[] = {{TBarCodeType::Code128, "Tag 1234567", 0},
               {TBarCodeType::Interleaved2Of5, "1234", 0},
               // 113 modules of 3 pixels in 400.
               {TBarCodeType::EAN13, "400638133393", 400 - 113 * 3}};
  for (const auto &c : cases) {
    TQRBarcode report(&window);
    report.SetBarCodeType(c.type);
    report.SetText(c.text);
    report.setGeometry(10, 5, 400, 100);
    QImage page = whitePage(500, 200);
    // Grey in place of white, so that a space left unpainted can be told from one painted white.
    page.fill(Qt::gray);
    {
      QPainter painter(&page);
      report.DrawBarcode(&painter, 0);
    }
    // The symbol is encoded a second time here, to hold the painted bars against its elements.
    const TBarcodeSymbol symbol = BarcodeEncode(c.type, c.text);
    int drawnBars = 0, grey = 0, firstBar = -1;
    std::vector<int> barWidths;
    for (int x = 10; x < 410; ++x) {
      const QRgb pixel = page.pixel(x, 30);
      grey += pixel == QColor(Qt::gray).rgb();
      const bool bar = pixel == qRgb(0, 0, 0);
      // A black pixel whose left neighbour is not black opens a new bar. This has to come before
      // the count below, which adds to the last bar in the list.
      if (bar && (x == 10 || page.pixel(x - 1, 30) != qRgb(0, 0, 0))) barWidths.push_back(0);
      if (bar) ++barWidths.back(), firstBar = firstBar < 0 ? x : firstBar;
    }
    for (const TBarcodeElement &e : symbol.elements) drawnBars += e.bBar;
    EXPECT_EQ(grey, c.greyLeft) << c.text;
    if (c.type == TBarCodeType::Code128) {
      // The module is the largest whole number of pixels that fits: 11 modules for each value and
      // 13 for the stop. Twelve values would make 145 modules, and 400 / 145 gives 2 pixels.
      const int module = 400 / (11 * int(symbol.values.size()) + 13);
      ASSERT_EQ(barWidths.size(), size_t(drawnBars)) << c.text;
      size_t k = 0;
      // The painted runs are bars only, so the index moves on for bars and passes over the spaces.
      for (const TBarcodeElement &e : symbol.elements)
        if (e.bBar) EXPECT_EQ(barWidths[k++], e.iWidth * module) << c.text;
    }
  }
}

// A scanner's decoder reads back what our painter draws at 300 ppi.
TEST_F(BarcodeControls, ScannerReadsWhatThePainterDraws) {
  const QString zbarimg = QStandardPaths::findExecutable("zbarimg");
  ASSERT_FALSE(zbarimg.isEmpty()) << "zbarimg (zbar-tools, see scripts/deps)";
  // The decoder returns the full symbol, so some texts come back longer. The EAN types gain their
  // check digit, Interleaved 2 of 5 gets a leading zero because it encodes digits in pairs, and
  // ITF-14 gets both: "123456789012" is read as 0, the twelve digits and check digit 8.
  const struct {
    TBarCodeType type;
    const char *text;
    const char *read;
  } cases[] = {
      {TBarCodeType::EAN13, "400638133393", "4006381333931"},
      {TBarCodeType::EAN8, "9638507", "96385074"},
      {TBarCodeType::Code39, "WINE-42", "WINE-42"},
      {TBarCodeType::Code128, "Tag 1234567", "Tag 1234567"},
      {TBarCodeType::Code128, "cellar/B7", "cellar/B7"},
      {TBarCodeType::EAN128, "0112345678901231", "0112345678901231"},
      {TBarCodeType::Interleaved2Of5, "1234567", "01234567"},
      {TBarCodeType::ITF14, "123456789012", "01234567890128"},
  };
  QTemporaryDir dir;
  for (const auto &c : cases) {
    TPrintBarcode barcode(&window);
    barcode.setGeometry(20, 20, 300, 60);
    barcode.SetBarCodeType(c.type);
    // Types that do not go down to 0.5 keep their own least value, so EAN is drawn at 0.8 and Code
    // 39 at 1.0.
    barcode.SetMagnification(0.5);
    barcode.SetText(c.text);
    QImage page = whitePage(2000, 500);
    {
      QPainter painter(&page);
      // The image itself is marked as 96 ppi, so the resolution to draw for is passed in.
      barcode.DrawBarcode(&painter, 300);
    }
    const QString path = dir.filePath(QString("%1.png").arg(int(c.type)));
    ASSERT_TRUE(page.save(path));
    QProcess zbar;
    // With --raw the decoder leaves out the name of the barcode type, so its output can be
    // compared with the text directly.
    zbar.start(zbarimg, {"--raw", "-q", path});
    ASSERT_TRUE(zbar.waitForFinished(60000));
    EXPECT_EQ(zbar.readAllStandardOutput().trimmed().toStdString(), c.read) << c.text;
  }
}
