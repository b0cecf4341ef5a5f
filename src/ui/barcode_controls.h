#pragma once
// The barcode controls: TPrintBarcode draws a barcode on screens and printers,
// and the user drags and resizes it with the mouse; TQRBarcode is the
// printable barcode element of a report band. Both lay their symbol out with
// the encoder of core/text/barcode_encode and paint the steps it answers. The
// control routines read and set their position and size like those of any
// other control.
//
// A text a symbology cannot carry, lower-case Code 39 for one, draws only the
// too-small outline (and nothing on another surface), and Warning() says why;
// an EAN whose own check digit is wrong is drawn and warned about.

#include <QColor>
#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <string>

#include "core/text/barcode_encode.h"

class QPainter;
class QRubberBand;

// The EAN digits' face: a sans face with the metrics of the one the tag
// layouts were made with (Debian's fonts-liberation2).
inline constexpr const char *kBarcodeDigitFontFamily = "Liberation Sans";
// Only the first 280 characters of a barcode's text stay.
inline constexpr size_t kBarcodeMaxTextLength = 280;

// The painters. Each lays its symbology out in context and, given a surface,
// paints it there; without one it only fills in the context (the control's
// new size among it).
void DrawCode39(TBarcodeDrawContext &context, QPainter *surface, const std::string &text);
void DrawInterleaved2Of5(TBarcodeDrawContext &context, QPainter *surface, const std::string &text);
void DrawITF14(TBarcodeDrawContext &context, QPainter *surface, const std::string &text);
void DrawPostNet(TBarcodeDrawContext &context, QPainter *surface, TBarCodeType type,
                 const std::string &text);
void DrawFIM(TBarcodeDrawContext &context, QPainter *surface, char letter);
void DrawEAN(TBarcodeDrawContext &context, QPainter *surface, const std::string &text);
void DrawCode128(TBarcodeDrawContext &context, QPainter *surface, const std::string &text,
                 bool ean128);
// Replays the steps a painter put into context.
void PaintBarcodeSteps(const TBarcodeDrawContext &context, QPainter &surface);

// The data a control's field binding reads: a record's fields by name.
class TBarcodeDataSource {
 public:
  virtual ~TBarcodeDataSource() = default;
  virtual bool HasField(const std::string &name) const = 0;
  virtual std::string FieldText(const std::string &name) const = 0;
};

// What the two controls share: the symbol's settings, the warning, and
// painting itself through DrawBarcode.
class TBarcodeControl : public QWidget {
  Q_OBJECT

 public:
  // Windows-1252 text; only its first 280 characters stay.
  const std::string &Text() const { return m_text; }
  void SetText(const std::string &text);
  TBarCodeType BarCodeType() const { return m_type; }
  void SetBarCodeType(TBarCodeType type);
  bool ClearZone() const { return m_clearZone; }
  void SetClearZone(bool on);
  QColor BarColor() const { return m_barColor; }
  void SetBarColor(const QColor &color);
  QColor Color() const { return m_color; }  // the background
  void SetColor(const QColor &color);

  // Why the barcode would not scan as its text; empty when it would.
  std::string Warning() const;

  // Draws on target at ppi pixels per inch (below 5: the screen's). Without
  // a target, or with a painter on the control itself, the control draws on
  // itself.
  virtual void DrawBarcode(QPainter *target, int ppi) = 0;

 protected:
  TBarcodeControl(QWidget *parent, const char *text, TBarCodeType type, int leastWidth);
  // A setting changed: show it.
  virtual void SettingChanged() = 0;
  // The context's colours and quiet zones from the settings.
  void FillSettings(TBarcodeDrawContext &context) const;
  // The painter of the type, or the outline alone for a text it cannot carry.
  void DrawSymbol(TBarcodeDrawContext &context, QPainter *surface) const;
  void paintEvent(QPaintEvent *event) override;

 private:
  std::string m_text;
  TBarCodeType m_type;
  bool m_clearZone = true;
  QColor m_barColor = Qt::black;
  QColor m_color = Qt::white;
};

class TPrintBarcode : public TBarcodeControl {
  Q_OBJECT

 public:
  explicit TPrintBarcode(QWidget *parent = nullptr);

  // The POSTNET types also switch AutoSizing on.
  void SetBarCodeType(TBarCodeType type);
  double HeightInInches() const;
  void SetHeightInInches(double inches);
  double WidthInInches() const;
  void SetWidthInInches(double inches);
  double TopInInches() const;
  void SetTopInInches(double inches);
  double LeftInInches() const;
  void SetLeftInInches(double inches);
  bool AutoPosition() const { return m_autoPosition; }
  void SetAutoPosition(bool on) { m_autoPosition = on; }
  bool AutoSizing() const { return m_autoSizing; }
  void SetAutoSizing(bool on) { m_autoSizing = on; }
  double Magnification() const { return m_magnification; }
  // Kept only for the types that scale (EAN, Code 128), within their limits.
  void SetMagnification(double value);

  // The field binding: when the source reports a change (DataChange), the
  // text becomes the named field's, padded for EAN-13, EAN-8 and ITF-14.
  const std::string &DataField() const { return m_dataField; }
  void SetDataField(const std::string &name) { m_dataField = name; }
  void SetDataSource(TBarcodeDataSource *source) { m_dataSource = source; }
  void DataChange();

  // A printer's or PDF writer's painter brings its own resolution. On
  // itself the control takes the size its symbol asks for.
  void DrawBarcode(QPainter *target, int ppi) override;

 signals:
  // The owner's mouse handlers: the press and moves before the control's own
  // dragging, the release after it, so that it sees the new place and size.
  void MouseDown(QMouseEvent *event);
  void MouseMove(QMouseEvent *event);
  void MouseUp(QMouseEvent *event);

 protected:
  void SettingChanged() override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  void setCursorByPlace(QPoint at);

  bool m_autoPosition = false;
  bool m_autoSizing = true;
  double m_magnification = 1.0;
  std::string m_dataField;
  TBarcodeDataSource *m_dataSource = nullptr;

  // Dragging: the press point, the rectangle at the press and the new one
  // (left, top, right, bottom in the parent), which edges move, and the band
  // that shows the new rectangle.
  bool m_movable = true;
  bool m_dragging = false;
  QPoint m_pressPoint;
  QRect m_startRect;
  QRect m_newRect;
  bool m_dragLeft = false;
  bool m_dragTop = false;
  bool m_dragRight = false;
  bool m_dragBottom = false;
  bool m_dragMove = false;
  QPointer<QRubberBand> m_band;
};

// What the report barcode needs of the report it prints on: the page's
// painter and the conversion of report units to the page's pixels.
class TQRReportPrinter {
 public:
  virtual ~TQRReportPrinter() = default;
  virtual QPainter *Canvas() = 0;
  virtual int X(double units) const = 0;
  virtual int Y(double units) const = 0;
};

class TQRBarcode : public TBarcodeControl {
  Q_OBJECT

 public:
  explicit TQRBarcode(QWidget *parent = nullptr);

  // The bound field: DataSet's field named DataField, looked up after
  // loading, at report preparation and when DataField changes.
  const std::string &DataField() const { return m_dataField; }
  void SetDataField(const std::string &name);
  void SetDataSet(TBarcodeDataSource *dataSet) { m_dataSet = dataSet; }
  bool IsBound() const { return m_bound; }
  void Loaded();
  void Prepare();

  // The report it prints on, and its place and size there in report units.
  void SetReportPrinter(TQRReportPrinter *printer) { m_printer = printer; }
  QRectF Size() const { return m_size; }
  void SetSize(const QRectF &size) { m_size = size; }
  // Prints the barcode of the bound field (or the text) on the report's
  // page, the band placed at (bandX, bandY) report units.
  void Print(double bandX, double bandY);

  // A report page's painter brings the page's resolution.
  void DrawBarcode(QPainter *target, int ppi) override;

 protected:
  void SettingChanged() override { update(); }

 private:
  void bindField();
  void drawAt(QPainter *target, int ppi, const QRect &place);

  std::string m_dataField;
  TBarcodeDataSource *m_dataSet = nullptr;
  bool m_bound = false;
  TQRReportPrinter *m_printer = nullptr;
  QRectF m_size;
};
