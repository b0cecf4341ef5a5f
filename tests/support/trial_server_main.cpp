// The tests' web-cellar server on 127.0.0.1, on its own for trying the program
// by hand (scripts/web-trial): prints its address, then serves until it is
// stopped. It starts with no account: the program's "Create New Account"
// makes one.

#include <QCoreApplication>
#include <cstdio>

#include "support/loopback_server.h"

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  TLoopbackServer server;
  std::printf("%s\n", server.BaseUrl().c_str());
  std::fflush(stdout);
  return QCoreApplication::exec();
}
