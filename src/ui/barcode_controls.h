#pragma once
// The barcode controls: TPrintBarcode draws a barcode on screens and printers,
// TQRBarcode is the printable barcode element of a report band. The control
// routines read and set their position and size like those of any other control.

#include <QWidget>

class TPrintBarcode : public QWidget {
  Q_OBJECT

 public:
  explicit TPrintBarcode(QWidget *parent = nullptr);
};

class TQRBarcode : public QWidget {
  Q_OBJECT

 public:
  explicit TQRBarcode(QWidget *parent = nullptr);
};
