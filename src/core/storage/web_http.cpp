#include "core/storage/web_http.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <memory>

#include "core/storage/web_progress.h"
#include "core/storage/web_protocol.h"
#include "core/storage/web_state.h"
#include "core/text/csv_codec.h"
#include "core/text/run_log.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"
#include "platform/atomic_file.h"

namespace {

constexpr std::string_view kLoopbackHost = "127.0.0.1";
// How often a request looks at its deadline and at the user's Cancel.
constexpr int kWatchStepMs = 100;

// Raised by every Cancel of the user: a request started before ends.
std::atomic<int> &cancelGeneration() {
  static std::atomic<int> generation{0};
  return generation;
}

bool startsWithText(std::string_view text, std::string_view start) {
  return text.size() >= start.size() && AnsiSameText(text.substr(0, start.size()), start);
}

bool onWindowThread() {
  const QCoreApplication *app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

// What came back of one request.
struct THttpResult {
  QByteArray body;
  int status = 0;
  std::string failure;  // blank after "200 OK"
  // The server answered, but this computer did not take the answer (too
  // large, or a redirect to another host).
  bool refused = false;
  // The request was sent whole: the server may have acted on it, whatever
  // came back.
  bool wentOut = false;
};

QNetworkRequest requestFor(const QUrl &url, const TWebSettings &settings) {
  QNetworkRequest request(url);
  request.setTransferTimeout(settings.TransferTimeoutMs);
  // A redirect is followed only to the same scheme, host and port: the
  // log-in's values never go to another host.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::SameOriginRedirectPolicy);
  request.setHeader(QNetworkRequest::UserAgentHeader,
                    QString::fromLatin1(settings.ProductName.empty() ? std::string("Vintrova")
                                                                     : settings.ProductName));
  return request;
}

// What a request may take: its whole time, and the size of its body. With
// a sink file the body goes there as it comes, never whole into memory.
struct TRequestLimits {
  int deadlineMs = 0;
  qint64 maxBytes = 0;
  std::string sinkFile;
};

// On the window thread, while a request waits: the user's input reaches only
// the progress window (its Cancel), never the windows the request serves.
class TInputGate : public QObject {
 public:
  TInputGate() { QCoreApplication::instance()->installEventFilter(this); }
  ~TInputGate() override { QCoreApplication::instance()->removeEventFilter(this); }
  TInputGate(const TInputGate &) = delete;
  TInputGate &operator=(const TInputGate &) = delete;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (!event->isInputEvent()) return false;
    const auto &accepts = WebProgressWindow().acceptsInput;
    return !(accepts && accepts(watched));
  }
};

// Waits in an event loop of this thread until the reply is in, the deadline
// has passed, the body grows beyond its limit or the user cancels. A loop
// the thread was told to leave (QThread::quit) ends at once, and the request
// is then given up.
THttpResult finish(QNetworkReply *reply, const TRequestLimits &limits) {
  THttpResult result;
  QFile sink;
  std::string given;  // why the request was given up
  bool tooLarge = false;
  qint64 received = 0;
  if (!limits.sinkFile.empty()) {
    sink.setFileName(AnsiToQString(limits.sinkFile));
    if (!sink.open(QIODevice::WriteOnly | QIODevice::Truncate))
      given = "cannot write " + limits.sinkFile;
  }
  const auto drain = [&] {
    if (!given.empty() || !reply->isOpen()) return;
    const QByteArray chunk = reply->readAll();
    received += chunk.size();
    if (limits.maxBytes > 0 && received > limits.maxBytes) {
      given = "the reply is larger than " + std::to_string(limits.maxBytes) + " bytes";
      tooLarge = true;
    } else if (sink.isOpen()) {
      if (sink.write(chunk) != chunk.size()) given = "cannot write " + limits.sinkFile;
    } else {
      result.body += chunk;
    }
    if (!given.empty()) reply->abort();
  };
  if (!given.empty()) reply->abort();
  // Watched for as long as this routine runs (the context ends with it).
  QObject progress;
  QObject::connect(reply, &QNetworkReply::uploadProgress, &progress,
                   [&result](qint64 sent, qint64 total) {
                     if (total > 0 && sent >= total) result.wentOut = true;
                   });
  if (!reply->isFinished()) {
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, drain);
    const QDeadlineTimer deadline(limits.deadlineMs > 0 ? limits.deadlineMs : -1);
    const int generation = cancelGeneration().load();
    QTimer watch;
    watch.setInterval(kWatchStepMs);
    QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
      if (deadline.hasExpired())
        given = "no whole answer within " + std::to_string(limits.deadlineMs) + " ms";
      else if (cancelGeneration().load() != generation)
        given = "cancelled by the user";
      else
        return;
      reply->abort();
    });
    watch.start();
    std::unique_ptr<TInputGate> gate;
    if (onWindowThread()) gate = std::make_unique<TInputGate>();
    loop.exec(QEventLoop::AllEvents);
  }
  if (!reply->isFinished()) {
    if (given.empty()) given = "stopped";
    reply->abort();
  }
  drain();
  sink.close();
  result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  // Any answer at all means the server had the request.
  if (result.status != 0) result.wentOut = true;
  // Where a redirect led: the network names it only for one it followed, so
  // a refused one is read from the answer's own "Location".
  QUrl redirect = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
  if (redirect.isEmpty()) redirect = QUrl::fromEncoded(reply->rawHeader("Location"));
  if (!given.empty()) {
    result.failure = given;
    result.refused = tooLarge;
  } else if (reply->error() == QNetworkReply::InsecureRedirectError ||
             (result.status >= 300 && result.status < 400)) {
    const QUrl target = redirect.isEmpty() ? QUrl() : reply->url().resolved(redirect);
    const std::string where = target.isEmpty()
                                  ? std::string("an address it did not give")
                                  : QStringToAnsi(target.toDisplayString(QUrl::RemoveUserInfo));
    result.failure = "the server sent the request on to " + where +
                     ", which is not the same server; it was not followed";
    result.refused = true;
  } else if (result.status != 200 || reply->error() != QNetworkReply::NoError) {
    const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    result.failure = result.status != 0 && result.status != 200
                         ? std::to_string(result.status) + " " + QStringToAnsi(reason)
                         : QStringToAnsi(reply->errorString());
    if (result.failure.empty()) result.failure = "no reply";
  }
  if (!result.failure.empty()) {
    LogLine("Web -- Except occurred - QNetworkReply Error message is " + result.failure);
    result.body.clear();
    if (!limits.sinkFile.empty()) QFile::remove(AnsiToQString(limits.sinkFile));
  }
  reply->deleteLater();
  return result;
}

// The limits of a request: a transfer of a file (attached or received) may
// take longer than a command.
TRequestLimits limitsFor(const TWebSettings &settings, bool transfer,
                         const std::string &sink = {}) {
  TRequestLimits limits;
  limits.deadlineMs = transfer ? settings.TransferDeadlineMs : settings.RequestDeadlineMs;
  limits.maxBytes = settings.MaxReplyBytes;
  limits.sinkFile = sink;
  return limits;
}

QUrl urlOf(const std::string &address) { return QUrl(AnsiToQString(address), QUrl::StrictMode); }

bool usable(const QUrl &url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && !url.host().isEmpty() && (scheme == "https" || scheme == "http");
}

bool unreachable() {
  TWebLock lock;
  return lock.Web().Unreachable;
}

QByteArray bytesOf(std::string_view text) {
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// A file name as a header may carry it: no quote, no line break.
QByteArray headerFileName(const std::string &path) {
  std::string name = path.substr(path.find_last_of("/\\") + 1);
  for (char &c : name)
    if (c == '"' || c == '\r' || c == '\n') c = '_';
  return bytesOf(name);
}

void addField(QHttpMultiPart &form, const std::string &name, const std::string &value) {
  QHttpPart part;
  part.setHeader(QNetworkRequest::ContentDispositionHeader,
                 QByteArray("form-data; name=\"") + bytesOf(name) + "\"");
  part.setBody(bytesOf(value));
  form.append(part);
}

}  // namespace

QNetworkAccessManager &WebThreadNetworkManager() {
  thread_local QPointer<QNetworkAccessManager> manager;
  if (!manager) {
    manager = new QNetworkAccessManager;
    if (onWindowThread())
      manager->setParent(QCoreApplication::instance());
    else
      QObject::connect(QThread::currentThread(), &QThread::finished, manager, &QObject::deleteLater,
                       Qt::DirectConnection);
  }
  return *manager;
}

std::string WebNormaliseUrl(std::string_view url) {
  const std::string text(trimmed(url));
  if (!startsWithText(text, "http://")) return text;
  // The host as the network reads it: "http://127.0.0.1:80@elsewhere" goes
  // to elsewhere.
  const QUrl parsed(AnsiToQString(text), QUrl::StrictMode);
  const bool loopback = parsed.isValid() && parsed.userInfo().isEmpty() &&
                        parsed.host() == QLatin1String(kLoopbackHost.data(), kLoopbackHost.size());
  if (loopback && WebGetSettings().AllowLoopbackHttp) return text;
  return "https://" + text.substr(7);
}

void WebCancelRequests() {
  LogLine("Web: the user cancels the running requests");
  ++cancelGeneration();
}

void WebPostMultipart(const std::string &url, const std::string &file, const TStringList &names,
                      const TStringList &values, std::string &reply, std::string &statusText,
                      const std::string &sinkFile, bool *refused, bool *wentOut) {
  if (refused) *refused = false;
  if (wentOut) *wentOut = false;
  LogLine("> WebPostMultipart ");
  reply.clear();
  statusText.clear();
  if (unreachable()) {
    reply = WebCannotConnectReply();
    LogLine("< WebPostMultipart ");
    return;
  }
  const TWebSettings settings = WebGetSettings();
  const QUrl address = urlOf(WebNormaliseUrl(url));
  if (!usable(address)) {
    statusText = "no server address";
    LogLine("< WebPostMultipart " + statusText);
    return;
  }
  auto form = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
  for (int i = 0; i < names.Count(); ++i) {
    const std::string value = i < values.Count() ? values[i] : std::string();
    LogLine(" WebPostMultipart " + std::to_string(i) + " : " + names[i] + " : " +
            WebRedactedValue(names[i], value));
    addField(*form, names[i], value);
  }
  if (!file.empty()) {
    LogLine("Web -> Add File");
    std::string data;
    if (!ReadWholeFile(file, data)) {
      statusText = "cannot read " + file;
      LogLine("< WebPostMultipart " + statusText);
      return;
    }
    addField(*form, "file_to_upload", file);
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QByteArray("form-data; name=\"file_to_upload\"; filename=\"") +
                       headerFileName(file) + "\"");
    part.setHeader(QNetworkRequest::ContentTypeHeader, "application/octet-stream");
    part.setBody(bytesOf(data));
    form->append(part);
    LogLine("Web <- Add File");
  }
  LogLine("> WebPostMultipart Post " + url);
  QNetworkReply *pending =
      WebThreadNetworkManager().post(requestFor(address, settings), form.get());
  form.release()->setParent(pending);
  const THttpResult result =
      finish(pending, limitsFor(settings, !file.empty() || !sinkFile.empty(), sinkFile));
  reply.assign(result.body.constData(), static_cast<size_t>(result.body.size()));
  LogLine("< WebPostMultipart Post");
  LogLine("response=" +
          (result.failure.empty() ? std::string("200 OK") : result.failure.substr(0, 60)));
  statusText = result.failure;
  if (refused) *refused = result.refused;
  if (wentOut) *wentOut = result.wentOut;
  LogLine("< WebPostMultipart ");
}

bool WebGetUrlToFile(const std::string &url, const std::string &target, std::string *error,
                     std::string *refusal) {
  if (refusal) refusal->clear();
  if (unreachable()) return false;
  const std::string normalised = WebNormaliseUrl(url);
  const QUrl address = urlOf(normalised);
  const auto fail = [&](const std::string &why) {
    if (error) *error = "Cannot open URL " + normalised + " (" + why + ")";
    return false;
  };
  if (!usable(address)) return fail("no address");
  const TWebSettings settings = WebGetSettings();
  const THttpResult result = finish(WebThreadNetworkManager().get(requestFor(address, settings)),
                                    limitsFor(settings, false));
  if (!result.failure.empty()) {
    if (refusal && result.refused) *refusal = result.failure;
    return fail(result.failure);
  }
  std::string why;
  if (!AtomicWriteFile(
          target,
          std::string_view(result.body.constData(), static_cast<size_t>(result.body.size())), &why))
    return fail(why);
  return true;
}

std::string WebRedactedValue(std::string_view name, std::string_view value) {
  if (value.empty()) return {};
  if (AnsiSameText(name, "check") || AnsiFindText(name, "pass") != std::string::npos) return "***";
  return std::string(value);
}

std::string WebRedactedReply(const std::string &reply) {
  TStringList fields = CsvSplit(reply);
  if (fields.Count() <= 2 || fields[2].empty()) return reply;
  fields[2] = "***";
  return CsvJoin(fields);
}
