/*
 * Turns a request record into a QFileDialog and its result into one of three answers: nullopt when
 * no widget application runs, an empty string when the user cancels or nothing is selected, and
 * otherwise the first selected path.
 */
#include "ui/file_dialog_window.h"

#include <QApplication>
#include <QFileDialog>
#include <QStringList>

#include "platform/ansi_text.h"

TFileDialogAnswer FileDialogShowWindow(const TFileDialogRequest &request) {
  if (qobject_cast<QApplication *>(QCoreApplication::instance()) == nullptr) return std::nullopt;
  QFileDialog dialog(QApplication::activeWindow(), AnsiToQString(request.Title),
                     AnsiToQString(request.InitialDir));
  const bool save = request.Kind == TFileDialogKind::Save;
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // Qt appends this to a name typed without an extension: with "txt", "notes" comes back as
  // "notes.txt".
  if (!request.DefaultExt.empty()) dialog.setDefaultSuffix(AnsiToQString(request.DefaultExt));
  QStringList filters;
  for (const std::string &filter : FileDialogNameFilters(request.Filter))
    filters << AnsiToQString(filter);
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  if (!request.FileName.empty()) dialog.selectFile(AnsiToQString(request.FileName));
  if (dialog.exec() != QDialog::Accepted) return std::string{};
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return std::string{};
  return QStringToAnsi(chosen.first());
}
