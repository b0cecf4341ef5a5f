// The folder picker of the system utilities.

#include <QDir>
#include <QFile>
#include <QFileDialog>

#include "core/text/system_utils.h"

std::string UtilSelectDirectory(std::string_view startFolder, std::string_view caption) {
  // The caption is not shown, as on the platform this stands in for.
  (void)caption;
  const QString start = startFolder.empty()
                            ? QDir::homePath()
                            : QFile::decodeName(QByteArray(
                                  startFolder.data(), static_cast<qsizetype>(startFolder.size())));
  // Qt's own dialog lets the user create a folder, and asks for its name first.
  const QString chosen = QFileDialog::getExistingDirectory(
      nullptr, QString(), start, QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
  return QFile::encodeName(chosen).toStdString();
}
