#include "platform/secret_store.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <cstdlib>

#include "support/test_support.h"

namespace {

class SecretStore : public TempHomeTest {
 protected:
  static void ExpectNoStore() {
    EXPECT_FALSE(SecretStoreAvailable());
    std::string value = "kept";
    EXPECT_EQ(SecretStoreRead("Web Cellar Account Password", value), TSecretStatus::NoService);
    EXPECT_EQ(value, "kept");
    EXPECT_EQ(SecretStoreWrite("Web Cellar Account Password", "tiger"), TSecretStatus::NoService);
    EXPECT_EQ(SecretStoreDelete("Web Cellar Account Password"), TSecretStatus::NoService);
  }
};

// A session without a bus (a headless machine, CI): every call says at once
// that no store runs, and nothing is tried.
TEST_F(SecretStore, WithoutASessionBusNoStoreRuns) { ExpectNoStore(); }

// A session bus of its own, with nothing on it that can start: the store is
// looked for there and not found; a name a store answers under is found.
TEST_F(SecretStore, IsLookedForOnTheSessionBus) {
  const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
  if (daemon.isEmpty()) GTEST_SKIP() << "dbus-daemon is not installed";
  // A bus that offers no service to start, so that no keyring the machine
  // has installed is started for the test.
  const std::string config = Home() + "bus.conf";
  QFile file(QString::fromStdString(config));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\""
              " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
              "<busconfig><type>session</type><listen>unix:dir=" +
              Home() +
              "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
              "<allow send_destination=\"*\"/><allow receive_sender=\"*\"/><allow own=\"*\"/>"
              "</policy></busconfig>\n")
                 .c_str());
  file.close();
  QProcess bus;
  const auto stop = qScopeGuard([&bus] {
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    bus.kill();
    bus.waitForFinished();
  });
  bus.start(daemon, {"--config-file=" + QString::fromStdString(config), "--nofork", "--nopidfile",
                     "--print-address=1"});
  ASSERT_TRUE(bus.waitForStarted());
  while (!bus.canReadLine()) ASSERT_TRUE(bus.waitForReadyRead());
  const QString address = QString::fromLocal8Bit(bus.readLine().trimmed());
  ::setenv("DBUS_SESSION_BUS_ADDRESS", address.toLocal8Bit().constData(), 1);

  ExpectNoStore();

  QDBusConnection owner = QDBusConnection::sessionBus();
  ASSERT_TRUE(owner.isConnected());
  ASSERT_TRUE(owner.registerService("org.freedesktop.secrets"));
  SecretStoreForget();
  EXPECT_TRUE(SecretStoreAvailable());
  // A name that gives nothing back: the call comes back, without a secret.
  std::string value = "kept";
  EXPECT_NE(SecretStoreRead("Web Cellar Account Password", value), TSecretStatus::Ok);
  EXPECT_EQ(value, "kept");
  owner.unregisterService("org.freedesktop.secrets");
}

}  // namespace
