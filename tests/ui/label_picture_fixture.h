#pragma once

// What the label image tests of the window share: a real PNG picture's bytes
// and the images and log folders of the test home.

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QImage>
#include <string>

#include "core/settings/ini_config.h"

inline std::string PngBytes(int width, int height, Qt::GlobalColor colour = Qt::darkRed) {
  QImage picture(width, height, QImage::Format_RGB32);
  picture.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  return bytes.toStdString();
}

// The images and log folders under home, made and named in the settings.
inline void MakeImageAndLogFolders(const std::string &home) {
  Ini().WINE_IMAGE_DIR = home + "Images/";
  Ini().LOG_DIR = home + "Log/";
  for (const std::string &folder : {Ini().WINE_IMAGE_DIR, Ini().LOG_DIR})
    QDir().mkpath(QString::fromStdString(folder));
}
