#include "core/text/system_utils.h"
#include "core/text/text_routines.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>
#include <cstdio>
#include <memory>

#include "core/text/ini_globals.h"
#include "core/text/message_boxes.h"
#include "core/text/message_driver.h"
#include "core/text/run_log.h"
#include "core/text/window_interface.h"
#include "platform/ansi_text.h"
#include "platform/atomic_file.h"
#include "platform/string_list.h"

namespace {

// The pump runs on the first call and then on every 4th, so that long loops can
// call it per item without spending their time in the event loop.
constexpr int kPumpEvery = 4;
int pumpCountdown = 0;
long pumpCount = 0;
// The holds of the user's input that live now.
int userInputHolds = 0;

// The block copy's buffer size, the fallback when the stream copy fails.
constexpr size_t kCopyBlock = 2048;
// The longest address text SendEmail looks at.
constexpr size_t kMaxMailText = 999;

std::unique_ptr<QLockFile> instanceLock;

QString toPath(const std::string &path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}
std::string fromPath(const QString &path) { return QFile::encodeName(path).toStdString(); }

std::string withSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// Every occurrence of from, left to right and not overlapping, ignoring case.
std::string replaceAllText(std::string_view text, std::string_view from, std::string_view to) {
  std::string result;
  size_t pos = 0;
  while (true) {
    const size_t hit = AnsiFindText(text, from, pos);
    if (hit == std::string_view::npos) break;
    result.append(text.substr(pos, hit - pos));
    result.append(to);
    pos = hit + from.size();
  }
  result.append(text.substr(pos));
  return result;
}

bool startsWithText(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && AnsiSameText(text.substr(0, prefix.size()), prefix);
}

// The file lies inside folder (both resolved, links followed).
bool isInsideFolder(const QString &file, const std::string &folder) {
  if (folder.empty()) return false;
  const QString base = QFileInfo(toPath(folder)).canonicalFilePath();
  const QString path = QFileInfo(file).canonicalFilePath();
  return !base.isEmpty() && !path.isEmpty() && path.startsWith(base + "/");
}

}  // namespace

// ---- Message pump and run state ----

void UtilProcessMessages(bool force) {
  QCoreApplication *app = QCoreApplication::instance();
  if (!app || QThread::currentThread() != app->thread()) return;
  if (force) pumpCountdown = 0;
  if (pumpCountdown <= 0) {
    pumpCountdown = kPumpEvery;
    ++pumpCount;
    try {
      QCoreApplication::processEvents(userInputHolds > 0 ? QEventLoop::ExcludeUserInputEvents
                                                         : QEventLoop::AllEvents);
    } catch (...) {
      // An event handler's failure must not end the loop that pumped.
    }
  }
  --pumpCountdown;
}

void UtilYield() { UtilProcessMessages(false); }

bool UtilIsTerminating() { return Ini().IniIsTerminating || !QCoreApplication::instance(); }

long UtilPumpCount() { return pumpCount; }

void UtilResetMessagePump() {
  pumpCountdown = 0;
  userInputHolds = 0;
}

UtilUserInputHold::UtilUserInputHold() { ++userInputHolds; }
UtilUserInputHold::~UtilUserInputHold() { --userInputHolds; }
bool UtilUserInputHeld() { return userInputHolds > 0; }

// ---- Dialogs ----

std::string UtilInputBox(std::string_view caption, std::string_view prompt,
                         std::string_view defaultText) {
  std::string text(defaultText);
  if (!UtilInputQuery(caption, prompt, text)) return std::string(defaultText);
  return text;
}

bool UtilInputQuery(std::string_view caption, std::string_view prompt, std::string &text) {
  MessageRequest request;
  request.kind = MessageKind::Input;
  request.caption = caption;
  request.text = prompt;
  request.type = mtCustom;
  request.buttons = mbOKCancel;
  request.defaultText = text;
  const MessageAnswer answer = PresentMessage(request);
  if (answer.result != mrOk) return false;
  text = answer.input;
  return true;
}

// ---- Screen ----

int UtilPixelsPerInch() {
  TWindowInterface *window = Window();
  return window ? window->PixelsPerInch() : 96;
}

float UtilScreenScale() { return static_cast<float>(UtilPixelsPerInch()) / 96.0f; }

int UtilWorkAreaHeight(int monitor) {
  TWindowInterface *window = Window();
  return window ? window->WorkAreaHeight(monitor) : 0;
}

int UtilWorkAreaWidth(int monitor) {
  TWindowInterface *window = Window();
  return window ? window->WorkAreaWidth(monitor) : 0;
}

int UtilMainFormMonitor() {
  TWindowInterface *window = Window();
  return window ? window->MainFormMonitor() : 0;
}

std::string UtilMonitorList() {
  TWindowInterface *window = Window();
  return window ? window->MonitorList() : std::string();
}

void UtilScreenFontList(TStringList &list) {
  list.Clear();
  if (TWindowInterface *window = Window()) window->ScreenFontList(list);
  UtilYield();
}

// ---- Folders ----

std::string UtilMediaFolder() {
  if (!Ini().RUN_DIR.empty()) return withSlash(Ini().RUN_DIR) + "Media/";
  return withSlash(fromPath(QCoreApplication::applicationDirPath())) + "Media/";
}

std::string UtilSpecialFolder(int number) {
  // The Windows shell folders by number; those Linux has a standard place for
  // come from QStandardPaths, the others are blank.
  using SP = QStandardPaths;
  std::string folder;
  auto location = [](SP::StandardLocation where) { return fromPath(SP::writableLocation(where)); };
  switch (number) {
    case 0:
      folder = location(SP::DesktopLocation);
      break;
    case 2:
      folder = location(SP::ApplicationsLocation);
      break;
    case 4:
      folder = location(SP::DocumentsLocation);
      break;
    case 5:
      folder = location(SP::GenericConfigLocation);
      break;
    case 6:
      folder = location(SP::FontsLocation);
      break;
    case 10:
      folder = location(SP::GenericCacheLocation);
      break;
    case 16:
      folder = location(SP::GenericDataLocation);
      break;
    case 19:
      folder = location(SP::TempLocation);
      break;
    default:
      break;
  }
  if (folder.empty()) return UtilMediaFolder();
  return withSlash(folder);
}

std::string UtilDocumentsFolder() {
  return fromPath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

void UtilForceFolder(const std::string &path) {
  if (path.empty()) return;
  QDir().mkpath(toPath(path));
}

// ---- Mail and links ----

std::string UtilDefaultMailAddress() {
  // No account registry here: the mail program's command stands in, as it does
  // on Windows when no account address is set.
  return fromPath(QStandardPaths::findExecutable("xdg-email"));
}

TMailCommand UtilMailCommand(std::string_view subject, std::string_view body,
                             std::string_view attachment, std::string_view recipientAddress) {
  TMailCommand command;
  command.Program = "xdg-email";
  auto utf8 = [](std::string_view ansi) { return AnsiToQString(ansi).toStdString(); };
  command.Arguments.push_back("--utf8");
  if (!trimmed(subject).empty()) {
    command.Arguments.push_back("--subject");
    command.Arguments.push_back(utf8(subject));
  }
  if (!trimmed(body).empty()) {
    command.Arguments.push_back("--body");
    command.Arguments.push_back(utf8(body));
  }
  if (!trimmed(attachment).empty()) {
    command.Arguments.push_back("--attach");
    command.Arguments.push_back(std::string(attachment));
  }
  if (!trimmed(recipientAddress).empty()) {
    // As a mailto address with everything but the address characters escaped,
    // so that a stored text can neither pose as an option nor add header fields.
    const QByteArray encoded =
        QUrl::toPercentEncoding(AnsiToQString(trimmed(recipientAddress)), "@.+-_");
    command.Arguments.push_back("mailto:" + encoded.toStdString());
  }
  return command;
}

void SendMail(std::string_view subject, std::string_view body, std::string_view attachment,
              std::string_view senderName, std::string_view senderAddress,
              std::string_view recipientName, std::string_view recipientAddress) {
  // xdg-email cannot set the sender: the mail program uses its own account.
  (void)senderName;
  (void)senderAddress;
  LogLineFlush("SendMail: RecipientName= [" + std::string(recipientName) + "] RecipientEMail= [" +
               std::string(recipientAddress) + "] Client= [" + UtilDefaultMailAddress() + "]");
  const TMailCommand command = UtilMailCommand(subject, body, attachment, recipientAddress);
  QStringList arguments;
  for (const std::string &argument : command.Arguments) arguments << toPath(argument);
  int code = -1;
  QProcess process;
  process.start(QString::fromStdString(command.Program), arguments);
  if (process.waitForStarted()) {
    process.waitForFinished(60000);
    if (process.exitStatus() == QProcess::NormalExit && process.state() == QProcess::NotRunning)
      code = process.exitCode();
  }
  if (code != 0) ConfirmError("Problem sending mail (" + std::to_string(code) + ").");
  LogLine("SendMail: Result= " + std::to_string(code));
}

void SendMailTo(std::string_view recipientAddress, std::string_view subject, std::string_view body,
                std::string_view attachment) {
  SendMail(subject, body, attachment, "", "", "", recipientAddress);
}

void SendEmail(std::string_view text, std::string_view subject, std::string_view body,
               std::string_view attachment) {
  std::string mail = AnsiLowerCase(text);
  const size_t at = mail.find('@');
  if (at != std::string::npos) {
    size_t start = at;
    while (start > 0 && static_cast<unsigned char>(mail[start - 1]) > 32) --start;
    // Only the word that holds the address: the words after it are not part of it.
    size_t end = at;
    while (end < mail.size() && static_cast<unsigned char>(mail[end]) > 32) ++end;
    mail = mail.substr(start, std::min(end - start, kMaxMailText));
  }
  if (startsWithText(mail, "email:"))
    mail = replaceAllText(mail, "email:", "mailto:");
  else if (!startsWithText(mail, "mailto:"))
    mail = "mailto:" + mail;
  LogLine("SendEmail: " + mail);
  const std::string address = trimmed(replaceAllText(mail, "mailto:", ""));
  SendMailTo(address, subject, body, attachment);
}

std::string UtilOpenUrlTarget(std::string_view address) {
  std::string target = replaceAllText(replaceAllText(address, "?&", "?"), "++", "+");
  target = trimmed(target);
  if (target.empty()) return {};
  if (startsWithText(target, "http://") || startsWithText(target, "https://") ||
      startsWithText(target, "mailto:"))
    return target;
  if (startsWithText(target, "www.")) return "http://" + target;
  // Local files open only inside the program's own help and template folders,
  // and the pages it writes itself into its temporary folder (the HTML view of
  // a wine, a missing help topic).
  std::string path = target;
  if (startsWithText(path, "file://")) path = path.substr(7);
  const QString file = toPath(path);
  const QString suffix = QFileInfo(file).suffix().toLower();
  const bool ownPage = (suffix == QLatin1String("html") || suffix == QLatin1String("htm")) &&
                       isInsideFolder(file, Ini().TEMP_DIR);
  if (ownPage || isInsideFolder(file, Ini().HELP_DIR) || isInsideFolder(file, Ini().TEMPLATE_DIR))
    return "file://" + fromPath(QFileInfo(file).canonicalFilePath());
  return {};
}

void UtilOpenUrl(std::string_view address) {
  const std::string target = UtilOpenUrlTarget(address);
  UtilYield();
  if (target.empty()) {
    LogLine("UtilOpenUrl refused: " + std::string(address));
    return;
  }
  const QUrl url = startsWithText(target, "file://")
                       ? QUrl::fromLocalFile(toPath(target.substr(7)))
                       : QUrl(AnsiToQString(target), QUrl::TolerantMode);
  TWindowInterface *window = Window();
  if (window == nullptr || window->OpenUrl(url)) return;
  // Nothing on this computer opens it (no web browser, no desktop's opener):
  // the user asked for it and is told.
  LogLine("UtilOpenUrl failed: " + target);
  ConfirmError("Vintrova could not open " + target +
               "\r\n\r\nNo web browser or other program that opens it was found on this "
               "computer.");
}

// ---- Priority ----

// Only a worker thread's priority goes down: raising it again needs a nice
// limit that allows it, and without one the window thread would stay slow
// for the rest of the run.
void UtilPriorityBelowNormal() {
  const QCoreApplication *app = QCoreApplication::instance();
  if (app == nullptr || QThread::currentThread() == app->thread()) return;
  ::setpriority(PRIO_PROCESS, 0, 10);
}

void UtilPriorityNormal() { ::setpriority(PRIO_PROCESS, 0, 0); }

// ---- System facts ----

int64_t UtilTotalMemory() {
  struct sysinfo info {};
  if (::sysinfo(&info) != 0) return 0;
  return static_cast<int64_t>(info.totalram) * static_cast<int64_t>(info.mem_unit);
}

std::string UtilUserName() {
  const passwd *entry = ::getpwuid(::geteuid());
  if (!entry || !entry->pw_name || !*entry->pw_name) return "Unknown";
  return entry->pw_name;
}

std::string UtilOsVersion() {
  struct utsname name {};
  if (::uname(&name) != 0) return {};
  return std::string(name.sysname) + " " + name.release;
}

// ---- Single instance ----

// The lock lives in the folder the copies would share, so two copies of two
// users, homes or displays never refuse each other, and two machines sharing
// a home folder do. A lock of a copy that ended without removing it is taken
// over; one held on another machine is not.
bool UtilAcquireSingleInstance(const std::string &folder, std::string_view name,
                               TInstanceHolder *holder) {
  if (instanceLock && instanceLock->isLocked()) return true;
  const QString dir = QString::fromLocal8Bit(folder.c_str());
  QDir().mkpath(dir);
  instanceLock = std::make_unique<QLockFile>(dir + "/" + AnsiToQString(name) + ".lock");
  instanceLock->setStaleLockTime(0);
  if (instanceLock->tryLock(0)) return true;
  if (holder != nullptr) {
    qint64 pid = 0;
    QString host;
    QString application;
    if (instanceLock->getLockInfo(&pid, &host, &application)) {
      holder->Host = QStringToAnsi(host);
      holder->Process = pid;
    }
  }
  instanceLock.reset();
  return false;
}

void UtilReleaseSingleInstance() { instanceLock.reset(); }

// ---- Files ----

std::string UtilFileFirstLine(const std::string &path) {
  std::FILE *file = std::fopen(path.c_str(), "rb");
  if (!file) return {};
  std::string line;
  for (int c = std::fgetc(file); c != EOF && c != '\r' && c != '\n'; c = std::fgetc(file))
    line += static_cast<char>(c);
  std::fclose(file);
  return trimmed(line);
}

// A copy is never open to more people than its source: the copy of a
// private cellar stays private. The owner keeps reading and writing it.
static unsigned copyModeLimit(const std::string &source) {
  struct stat info {};
  if (::stat(source.c_str(), &info) != 0) return kAnyFileMode;
  return (info.st_mode & 0777) | 0600;
}

bool UtilFileCopyStream(const std::string &source, const std::string &target) {
  std::string data;
  if (!ReadWholeFile(source, data)) return false;
  return AtomicWriteFile(target, data, nullptr, copyModeLimit(source));
}

bool UtilFileCopyBlocks(const std::string &source, const std::string &target) {
  const int in = ::open(source.c_str(), O_RDONLY);
  if (in < 0) return false;
  // Into a temporary beside the target, renamed over it once complete, so that a
  // failed copy never leaves a half-written target.
  const std::string temporary = target + ".copying";
  const int out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                         static_cast<mode_t>(copyModeLimit(source) & 0777));
  if (out < 0) {
    ::close(in);
    return false;
  }
  char block[kCopyBlock];
  bool endedOnEmptyRead = false;
  while (true) {
    const ssize_t got = ::read(in, block, sizeof block);
    if (got == 0) {
      endedOnEmptyRead = true;
      break;
    }
    if (got < 0 || ::write(out, block, static_cast<size_t>(got)) != got) break;
  }
  ::close(in);
  const bool closed = ::fsync(out) == 0 && ::close(out) == 0;
  if (endedOnEmptyRead && closed && ::rename(temporary.c_str(), target.c_str()) == 0) return true;
  ::unlink(temporary.c_str());
  return false;
}

bool UtilFileCopy(const std::string &source, const std::string &target) {
  if (!QFileInfo::exists(toPath(source))) {
    LogLineFlush("UtilFileCopy " + source + " does not exist");
    return false;
  }
  if (UtilFileCopyStream(source, target)) return true;
  LogLine("UtilFileCopy via Stream from " + source + " to " + target + " failed");
  if (UtilFileCopyBlocks(source, target)) return true;
  LogLine("UtilFileCopy via Buffer from " + source + " to " + target + " failed");
  return false;
}

int64_t UtilFileAge(const std::string &path) {
  struct stat info {};
  if (path.empty() || ::stat(path.c_str(), &info) != 0) return -1;
  return static_cast<int64_t>(info.st_mtime);
}

int64_t UtilFileSize(const std::string &path) {
  struct stat info {};
  if (path.empty() || ::stat(path.c_str(), &info) != 0) return -1;
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0 || ::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    if (fd >= 0) ::close(fd);
    LogLineFlush("Exception occurred accessing using stream " + path);
    return -1;
  }
  ::close(fd);
  return static_cast<int64_t>(info.st_size);
}
