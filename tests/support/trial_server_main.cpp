// The tests' web-cellar server on 127.0.0.1, on its own for trying the program
// by hand (scripts/web-trial): prints its address, then serves until it is
// stopped. With a name and a password it starts with that account; otherwise
// the program's "Create New Account" makes one.

#include <QCoreApplication>
#include <cstdio>

#include "core/text/text_routines.h"
#include "platform/ansi_text.h"
#include "support/loopback_server.h"

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  if (argc != 1 && argc != 3) {
    std::fprintf(stderr, "usage: %s [account password]\n", argv[0]);
    return 2;
  }
  TLoopbackServer server;
  if (argc == 3) server.AddAccount(AnsiLowerCase(argv[1]), StrScrambleHex(argv[2]), argv[2]);
  std::printf("%s\n", server.BaseUrl().c_str());
  std::fflush(stdout);
  return QCoreApplication::exec();
}
