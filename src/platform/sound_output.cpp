/*
 * Plays a sound file or the system beep on the application's main thread; calls from other
 * threads, or before the application object exists, make no sound. Once an observer is set, it
 * receives a short text for each request instead, whatever the thread, and nothing is played.
 */
#include "platform/sound_output.h"

#include <QCoreApplication>
#include <QFile>
#include <QSoundEffect>
#include <QThread>
#include <QUrl>

// Defined beside the widgets (beep_window.cpp).
void platformBeep();

namespace {

std::function<void(const std::string &)> soundObserver;

bool onMainThread() {
  return QCoreApplication::instance() &&
         QThread::currentThread() == QCoreApplication::instance()->thread();
}

}  // namespace

void PlaySoundFile(const std::string &path) {
  if (soundObserver) {
    soundObserver("file:" + path);
    return;
  }
  if (!onMainThread()) return;
  // One effect for the run: it must outlive the call to finish playing.
  static QSoundEffect *effect = new QSoundEffect(QCoreApplication::instance());
  // The effect is shared, so a new sound cuts off one still playing.
  effect->stop();
  effect->setSource(QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(path))));
  effect->play();
}

void PlaySystemBeep(int kind) {
  if (soundObserver) {
    soundObserver("beep:" + std::to_string(kind));
    return;
  }
  if (onMainThread()) platformBeep();
}

void SetSoundObserver(std::function<void(const std::string &)> observer) {
  soundObserver = std::move(observer);
}
