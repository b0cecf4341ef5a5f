#include "ui/barcode_controls.h"

TPrintBarcode::TPrintBarcode(QWidget *parent) : QWidget(parent) {}

TQRBarcode::TQRBarcode(QWidget *parent) : QWidget(parent) {}
