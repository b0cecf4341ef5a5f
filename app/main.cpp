// Vintrova: a desktop wine-cellar manager.

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName("Vintrova");
  std::printf("Vintrova %s\n", "0.1.0");
  std::printf(
      "Built so far: the text core, messages and run log, settings and data folders,\n"
      "the wine model and cellar storage.\n"
      "Not built yet: import, the start-up sequence and the main window.\n");
  return 0;
}
