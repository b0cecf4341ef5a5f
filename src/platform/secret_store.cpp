#include "platform/secret_store.h"

#include <qt6keychain/keychain.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

namespace {

// The service the program's secrets are filed under in the store.
const QString kServiceName = QStringLiteral("Vintrova");
// The longest one question to the bus daemon waits.
constexpr int kBusQuestionMs = 1000;
// The names a secret store answers under on the session bus: the freedesktop
// Secret Service and the KWallet daemons.
constexpr const char *kStoreNames[] = {"org.freedesktop.secrets", "org.kde.kwalletd6",
                                       "org.kde.kwalletd5", "org.kde.kwalletd"};

std::optional<bool> &storeFound() {
  static std::optional<bool> found;
  return found;
}

// A session bus is named: by DBUS_SESSION_BUS_ADDRESS, or by the user's bus
// socket that the system's session manager keeps. Without either there is
// none, and none is tried: an automatic launch could start a bus of its own.
bool sessionBusNamed() {
  const char *address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address && *address) return true;
  const char *runtime = std::getenv("XDG_RUNTIME_DIR");
  return runtime && *runtime && QFileInfo::exists(QString::fromLocal8Bit(runtime) + "/bus");
}

// The bus daemon's answer to one question; nothing when it gives none in time.
std::optional<QVariantList> askBus(QDBusConnection &bus, const QString &method,
                                   const QVariantList &arguments) {
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
      QStringLiteral("org.freedesktop.DBus"), method);
  call.setArguments(arguments);
  const QDBusMessage reply = bus.call(call, QDBus::Block, kBusQuestionMs);
  if (reply.type() != QDBusMessage::ReplyMessage) return std::nullopt;
  return reply.arguments();
}

bool askForStore(QDBusConnection &bus) {
  const std::optional<QVariantList> startable =
      askBus(bus, QStringLiteral("ListActivatableNames"), {});
  const QStringList names =
      startable && !startable->isEmpty() ? startable->first().toStringList() : QStringList();
  for (const char *name : kStoreNames) {
    if (names.contains(QLatin1String(name))) return true;
    const std::optional<QVariantList> owned =
        askBus(bus, QStringLiteral("NameHasOwner"), {QString::fromLatin1(name)});
    if (owned && !owned->isEmpty() && owned->first().toBool()) return true;
  }
  return false;
}

bool lookForStore() {
  if (!QCoreApplication::instance() || !sessionBusNamed()) return false;
  QDBusConnection bus = QDBusConnection::sessionBus();
  return bus.isConnected() && askForStore(bus);
}

TSecretStatus statusOf(QKeychain::Error error) {
  switch (error) {
    case QKeychain::NoError:
      return TSecretStatus::Ok;
    case QKeychain::EntryNotFound:
      return TSecretStatus::NotFound;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
      return TSecretStatus::NoService;
    default:
      return TSecretStatus::Failed;
  }
}

// Runs the job and waits for its answer on a local event loop, at most
// kSecretStoreWaitMs. The job frees itself once it finished, also after the
// wait gave up on it; done then sees it no more.
TSecretStatus runJob(QKeychain::Job *job, const std::function<void(QKeychain::Job *)> &done) {
  struct TOutcome {
    bool finished = false;
    QKeychain::Error error = QKeychain::OtherError;
  };
  const auto outcome = std::make_shared<TOutcome>();
  const auto answer = std::make_shared<std::function<void(QKeychain::Job *)>>(done);
  QEventLoop loop;
  QObject::connect(job, &QKeychain::Job::finished, job, [outcome, answer](QKeychain::Job *job) {
    outcome->finished = true;
    outcome->error = job->error();
    if (*answer) (*answer)(job);
    *answer = nullptr;
  });
  QObject::connect(job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
  QTimer::singleShot(kSecretStoreWaitMs, &loop, &QEventLoop::quit);
  job->setAutoDelete(true);
  job->start();
  if (!outcome->finished) loop.exec(QEventLoop::ExcludeUserInputEvents);
  if (!outcome->finished) {
    *answer = nullptr;
    return TSecretStatus::Failed;
  }
  return statusOf(outcome->error);
}

}  // namespace

bool SecretStoreAvailable() {
  if (!storeFound()) storeFound() = lookForStore();
  return *storeFound();
}

TSecretStatus SecretStoreRead(const std::string &name, std::string &value) {
  if (!SecretStoreAvailable()) return TSecretStatus::NoService;
  auto *job = new QKeychain::ReadPasswordJob(kServiceName);
  job->setKey(QString::fromStdString(name));
  QByteArray data;
  const TSecretStatus status = runJob(job, [&data](QKeychain::Job *finished) {
    data = static_cast<QKeychain::ReadPasswordJob *>(finished)->binaryData();
  });
  if (status == TSecretStatus::Ok) value.assign(data.constData(), static_cast<size_t>(data.size()));
  return status;
}

TSecretStatus SecretStoreWrite(const std::string &name, const std::string &value) {
  if (!SecretStoreAvailable()) return TSecretStatus::NoService;
  auto *job = new QKeychain::WritePasswordJob(kServiceName);
  job->setKey(QString::fromStdString(name));
  job->setBinaryData(QByteArray(value.data(), static_cast<qsizetype>(value.size())));
  return runJob(job, nullptr);
}

TSecretStatus SecretStoreDelete(const std::string &name) {
  if (!SecretStoreAvailable()) return TSecretStatus::NoService;
  auto *job = new QKeychain::DeletePasswordJob(kServiceName);
  job->setKey(QString::fromStdString(name));
  return runJob(job, nullptr);
}

void SecretStoreForget() { storeFound().reset(); }
