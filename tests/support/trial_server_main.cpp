// The tests' web-cellar server on 127.0.0.1, on its own for trying the program
// by hand (scripts/web-trial) and for the journeys: prints its address, then
// serves until it is stopped. It starts with no account: the program's
// "Create New Account" makes one. A line "down" on its input makes it refuse
// every connection, as a stopped server does, and "up" makes it take them
// again on the same address with everything it held; each is acknowledged
// with the same word on its output.

#include <unistd.h>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <string>

#include "support/loopback_server.h"

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  TLoopbackServer server;
  std::printf("%s\n", server.BaseUrl().c_str());
  std::fflush(stdout);
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  std::string pending;
  QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
    char buffer[256];
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got <= 0) {
      input.setEnabled(false);
      return;
    }
    pending.append(buffer, static_cast<size_t>(got));
    for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
      const std::string word = pending.substr(0, end);
      pending.erase(0, end + 1);
      if (word != "down" && word != "up") continue;
      server.SetListening(word == "up");
      std::printf("%s\n", word.c_str());
      std::fflush(stdout);
    }
  });
  return QCoreApplication::exec();
}
