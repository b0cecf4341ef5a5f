/*
 * Hands each sound to the observer if one is set, otherwise to the window; off the main thread or
 * without a window it is dropped.
 */
#include "core/text/sound_output.h"

#include <QCoreApplication>
#include <QThread>

#include "core/text/window_interface.h"

namespace {

std::function<void(const std::string &)> soundObserver;

bool onMainThread() {
  return QCoreApplication::instance() &&
         QThread::currentThread() == QCoreApplication::instance()->thread();
}

}  // namespace

void PlaySoundFile(const std::string &path) {
  // Tested before the thread check, so sounds requested off the main thread are observed too.
  if (soundObserver) {
    soundObserver("file:" + path);
    return;
  }
  if (!onMainThread()) return;
  if (TWindowInterface *window = Window()) window->PlaySoundFile(path);
}

void PlaySystemBeep(int kind) {
  if (soundObserver) {
    soundObserver("beep:" + std::to_string(kind));
    return;
  }
  if (!onMainThread()) return;
  if (TWindowInterface *window = Window()) window->PlaySystemBeep(kind);
}

void SetSoundObserver(std::function<void(const std::string &)> observer) {
  // An empty function brings real playback back.
  soundObserver = std::move(observer);
}
