#include "screenshot_grab.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <cstdio>

#include "core/commands/scheduler.h"
#include "core/text/hub.h"

namespace {

// After the first paint the scheduler still finishes the start-up (the
// background load with a first run's sample cellar, the first display); the
// picture waits until it has, looking this often.
constexpr int kSettleStepMs = 250;
// A program that never paints a window gets no picture, but it ends.
constexpr int kGiveUpMs = 30000;

// The window to grab: the main window when there is one, else the active
// window, else the largest visible top-level window.
QWidget *windowToGrab() {
  QWidget *largest = nullptr;
  for (QWidget *widget : QApplication::topLevelWidgets()) {
    if (!widget->isVisible()) continue;
    if (qobject_cast<QMainWindow *>(widget)) return widget;
    if (!largest || widget->width() * widget->height() > largest->width() * largest->height())
      largest = widget;
  }
  if (QWidget *active = QApplication::activeWindow()) return active;
  return largest;
}

class TScreenshotGrab : public QObject {
 public:
  explicit TScreenshotGrab(QString file) : QObject(qApp), m_file(std::move(file)) {
    qApp->installEventFilter(this);
    QTimer::singleShot(kGiveUpMs, this, [this] { grabAndQuit(); });
  }

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (!m_armed && event->type() == QEvent::Paint && watched->isWidgetType() &&
        qobject_cast<QMainWindow *>(static_cast<QWidget *>(watched)->window())) {
      m_armed = true;
      auto *settle = new QTimer(this);
      connect(settle, &QTimer::timeout, this, [this] {
        const THub &hub = Hub();
        // The window paints again once the start's quick ticks are over.
        const QWidget *window = windowToGrab();
        if (Scheduler().BgndLoadDone && hub.CountdownPageDisplay == 0 && !hub.MainDisplayRunning &&
            hub.CountdownStartPages == 0 && window != nullptr && window->updatesEnabled())
          grabAndQuit();
      });
      settle->start(kSettleStepMs);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  void grabAndQuit() {
    if (m_done) return;
    m_done = true;
    QWidget *window = windowToGrab();
    const bool saved = window && window->grab().save(m_file, "PNG");
    if (saved)
      std::printf("Screenshot of %s written to %s\n", qPrintable(window->objectName()),
                  qPrintable(m_file));
    else
      std::fprintf(stderr, "No window to grab into %s\n", qPrintable(m_file));
    QCoreApplication::exit(saved ? 0 : 1);
  }

  QString m_file;
  bool m_armed = false;
  bool m_done = false;
};

}  // namespace

void InstallScreenshotGrab() {
  const QString file = qEnvironmentVariable("VINTROVA_SCREENSHOT");
  if (!file.isEmpty()) new TScreenshotGrab(file);
}
