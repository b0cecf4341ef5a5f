#pragma once
// The small window "Web Cellar Progress" that asks the user to wait while a
// web cellar is opened, created or synchronised in the foreground. Its logic
// (when to show, animate and hide it) is the core's (core/storage/web_progress);
// this unit draws it and installs the slots the logic reaches it through.

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QWidget;

class TfWebUploadDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TfWebUploadDialog(QWidget *parent = nullptr);

  QWidget *PanelWaiting;
  QLabel *LabelWaiting;
  QLabel *WebWaitImage;
  QPlainTextEdit *fWebFileListMemo;
  QProgressBar *WebProgressBar;
  QPushButton *ButtonCancel;

 protected:
  void showEvent(QShowEvent *event) override;
  void changeEvent(QEvent *event) override;
};

// The one window of the run, owned by the main window and made with it; null
// before the main window exists and after it is gone.
TfWebUploadDialog *WebProgressDialog();
// Fills the core's window slots (the program's wiring runs it).
void WebProgressInstallWindow();
