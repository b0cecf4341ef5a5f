// The start-up window's widget: a plain frameless label centred on the screen.

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <memory>

#include "core/commands/startup_window.h"
#include "platform/ansi_text.h"

namespace {

std::unique_ptr<QLabel> &splash() {
  static std::unique_ptr<QLabel> label;
  return label;
}

}  // namespace

void StartupInstallWidget() {
  TStartupWindowHooks &hooks = StartupWindowHooks();
  hooks.show = [] {
    // Widgets need a QApplication; a console run has none.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()) || splash()) return;
    auto label = std::make_unique<QLabel>();
    label->setObjectName("StartupWindow");
    label->setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumSize(360, 120);
    label->setText("Vintrova");
    label->adjustSize();
    // Centred by the program itself: without a window manager nothing else
    // would move it from the screen's corner.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
      label->move(screen->availableGeometry().center() - label->rect().center());
    label->show();
    splash() = std::move(label);
  };
  hooks.hide = [] { splash().reset(); };
  hooks.setText = [](const std::string &text) {
    if (splash()) splash()->setText("Vintrova\n" + AnsiToQString(text));
  };
}
