/*
 * Holds the one window pointer, null until installed; nothing here deletes it, so ownership stays
 * with the installer.
 */
#include "core/text/window_interface.h"

namespace {

TWindowInterface *&installed() {
  static TWindowInterface *window = nullptr;
  return window;
}

}  // namespace

TWindowInterface *Window() { return installed(); }

TWindowInterface *InstallWindow(TWindowInterface *window) {
  TWindowInterface *previous = installed();
  installed() = window;
  return previous;
}
