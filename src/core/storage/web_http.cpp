#include "core/storage/web_http.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>
#include <QUrl>

#include "core/storage/web_protocol.h"
#include "core/storage/web_state.h"
#include "core/text/csv_codec.h"
#include "core/text/run_log.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"
#include "platform/atomic_file.h"

namespace {

constexpr std::string_view kLoopbackHttp = "http://127.0.0.1";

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
};

QNetworkRequest requestFor(const QUrl &url, const TWebSettings &settings) {
  QNetworkRequest request(url);
  request.setTransferTimeout(settings.TransferTimeoutMs);
  // Redirects are followed, but never from https to plain http.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setHeader(QNetworkRequest::UserAgentHeader,
                    QString::fromLatin1(settings.ProductName.empty() ? std::string("Vintrova")
                                                                     : settings.ProductName));
  return request;
}

// Waits in an event loop of this thread until the reply is in. A loop the
// thread was told to leave (QThread::quit) ends at once, and the request is
// then given up.
THttpResult finish(QNetworkReply *reply) {
  THttpResult result;
  if (!reply->isFinished()) {
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec(onWindowThread() ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents);
  }
  if (!reply->isFinished()) reply->abort();
  result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (reply->isOpen()) result.body = reply->readAll();
  if (result.status != 200 || reply->error() != QNetworkReply::NoError) {
    const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    result.failure = result.status != 0 && result.status != 200
                         ? std::to_string(result.status) + " " + QStringToAnsi(reason)
                         : QStringToAnsi(reply->errorString());
    if (result.failure.empty()) result.failure = "no reply";
    LogLine("Web -- Except occurred - QNetworkReply Error message is " + result.failure);
  }
  reply->deleteLater();
  return result;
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
  const bool loopback = startsWithText(text, kLoopbackHttp) &&
                        (text.size() == kLoopbackHttp.size() || text[kLoopbackHttp.size()] == ':' ||
                         text[kLoopbackHttp.size()] == '/');
  if (loopback && WebGetSettings().AllowLoopbackHttp) return text;
  return "https://" + text.substr(7);
}

void WebPostMultipart(const std::string &url, const std::string &file, const TStringList &names,
                      const TStringList &values, std::string &reply, std::string &statusText) {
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
  const THttpResult result = finish(pending);
  reply.assign(result.body.constData(), static_cast<size_t>(result.body.size()));
  LogLine("< WebPostMultipart Post");
  LogLine("response=" +
          (result.failure.empty() ? std::string("200 OK") : result.failure.substr(0, 60)));
  statusText = result.failure;
  LogLine("< WebPostMultipart ");
}

bool WebGetUrlToFile(const std::string &url, const std::string &target, std::string *error) {
  if (unreachable()) return false;
  const std::string normalised = WebNormaliseUrl(url);
  const QUrl address = urlOf(normalised);
  const auto fail = [&](const std::string &why) {
    if (error) *error = "Cannot open URL " + normalised + " (" + why + ")";
    return false;
  };
  if (!usable(address)) return fail("no address");
  const THttpResult result =
      finish(WebThreadNetworkManager().get(requestFor(address, WebGetSettings())));
  if (!result.failure.empty()) return fail(result.failure);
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
