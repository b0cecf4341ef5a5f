#include "core/text/run_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <QObject>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <deque>
#include <mutex>

#include "core/text/date_routines.h"
#include "core/text/ini_globals.h"
#include "core/text/system_utils.h"
#include "platform/ansi_text.h"
#include "platform/app_clock.h"

namespace {

// A burst of logging must not grow memory: a line that arrives while this many
// lines wait is dropped.
constexpr size_t kMaxBufferedLines = 101;
// The file is opened on the first call of LogWriteBuffer and then on every 10th,
// and each batch writes at most 50 lines, so logging costs the caller little.
constexpr int kWriteEvery = 10;
constexpr int kLinesPerBatch = 50;
// LogLineFlush gives up after this many batches.
constexpr int kMaxFlushRounds = 100;
// A text longer than this lets waiting window messages through first.
constexpr size_t kLongLine = 200;

struct TLogger {
  // Guards everything below. Lines come from the user-interface thread and from
  // the worker threads; the batch writer holds it while it writes, so a line that
  // arrives meanwhile waits for the batch instead of being lost.
  std::mutex mutex;
  bool loggingOn = true;
  bool writing = false;
  bool bufferExists = true;
  std::deque<std::string> buffer;
  int countdown = 0;
};

TLogger &logger() {
  static TLogger instance;
  return instance;
}

bool terminatingUnlessForced(bool force) { return !force && UtilIsTerminating(); }

// Today as "dd mmm yyyy", the day text that names the file.
std::string dayText() {
  if (Ini().sIniToday.empty()) IniInitDates();
  return Ini().sIniToday;
}

// A blank log folder becomes Documents/Tapvel/Log/, created when missing.
void resolveLogFolder() {
  if (!Ini().LOG_DIR.empty()) return;
  const std::string tapvel = UtilDocumentsFolder() + "/Tapvel";
  UtilForceFolder(tapvel);
  const std::string log = tapvel + "/Log";
  UtilForceFolder(log);
  Ini().LOG_DIR = log + "/";
  IniInitDates();
}

std::string fileNameOfDay() { return Ini().LOG_DIR + "Tapvel " + dayText() + ".log"; }

// Writes up to one batch from the front of the buffer in one append; the
// caller holds the mutex. A line leaves the buffer only once it is written
// whole, so a failed write keeps it for the next batch.
void writeBatch(TLogger &log) {
  // A link planted in the log folder is never followed.
  const int fd =
      ::open(fileNameOfDay().c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return;
  const size_t lineCount = std::min<size_t>(kLinesPerBatch, log.buffer.size());
  std::string batch;
  for (size_t i = 0; i < lineCount; ++i) batch.append(log.buffer[i]).append("\r\n");
  size_t written = 0;
  while (written < batch.size()) {
    const ssize_t n = ::write(fd, batch.data() + written, batch.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  ::close(fd);
  for (size_t done = 0; !log.buffer.empty();) {
    done += log.buffer.front().size() + 2;
    if (done > written) break;
    log.buffer.pop_front();
  }
}

}  // namespace

std::string LogTimeStamp() {
  // Written digit by digit: a sort or an import logs a line per wine, and a
  // formatted print per line cost more than the rest of the logging.
  const QTime now = AppTimeOfDay();
  if (!now.isValid()) return "0:00.00.000 ";
  char stamp[16];
  char *at = stamp;
  const auto digits = [&at](int value, int width) {
    for (int shift = width - 1; shift >= 0; --shift) {
      int divisor = 1;
      for (int i = 0; i < shift; ++i) divisor *= 10;
      *at++ = static_cast<char>('0' + value / divisor % 10);
    }
  };
  const int hour = now.hour();
  digits(hour, hour >= 10 ? 2 : 1);
  *at++ = ':';
  digits(now.minute(), 2);
  *at++ = '.';
  digits(now.second(), 2);
  *at++ = '.';
  digits(now.msec(), 3);
  *at++ = ' ';
  return std::string(stamp, at);
}

void LogLine(std::string_view text, bool force) {
  TLogger &log = logger();
  {
    std::lock_guard lock(log.mutex);
    if (!log.loggingOn) return;
  }
  if (text.size() > kLongLine) UtilProcessMessages(false);
  {
    // A line the full buffer would drop is not stamped: a sort or an import
    // logs a line per wine, far more than the buffer holds.
    std::lock_guard lock(log.mutex);
    if (!log.bufferExists || log.buffer.size() >= kMaxBufferedLines) return;
  }
  std::string line = LogTimeStamp();
  line.append(text);
  std::lock_guard lock(log.mutex);
  if (!log.loggingOn || log.writing || terminatingUnlessForced(force)) return;
  if (log.bufferExists && log.buffer.size() < kMaxBufferedLines)
    log.buffer.push_back(std::move(line));
}

void LogLineText(std::string_view text) { LogLine(text, false); }

void LogWriteBuffer(bool force) {
  TLogger &log = logger();
  std::lock_guard lock(log.mutex);
  if (!log.loggingOn || terminatingUnlessForced(force) || !log.bufferExists || log.writing) return;
  log.writing = true;
  if (log.countdown > 0) --log.countdown;
  resolveLogFolder();
  if (log.countdown == 0) {
    log.countdown = kWriteEvery;
    if (!log.buffer.empty()) writeBatch(log);
  }
  log.writing = false;
}

void LogLineFlush(std::string_view text, bool force) {
  TLogger &log = logger();
  try {
    {
      std::lock_guard lock(log.mutex);
      if (!log.loggingOn || terminatingUnlessForced(force) || log.writing) return;
      log.bufferExists = true;
    }
    if (!text.empty()) LogLineKept(text, force);
    for (int round = 0; round < kMaxFlushRounds; ++round) {
      {
        std::lock_guard lock(log.mutex);
        if (log.buffer.empty()) break;
      }
      LogWriteBuffer(force);
      UtilProcessMessages(false);
      std::lock_guard lock(log.mutex);
      if (terminatingUnlessForced(force) || log.writing) break;
      log.bufferExists = true;
    }
  } catch (...) {
    // Logging never reports a failure of its own.
  }
}

void LogLineKept(std::string_view text, bool force) {
  TLogger &log = logger();
  std::string line = LogTimeStamp();
  line.append(text);
  std::lock_guard lock(log.mutex);
  if (!log.loggingOn || log.writing || !log.bufferExists || terminatingUnlessForced(force)) return;
  if (log.buffer.size() >= kMaxBufferedLines) resolveLogFolder();
  for (int round = 0; round < kMaxFlushRounds && log.buffer.size() >= kMaxBufferedLines; ++round) {
    const size_t before = log.buffer.size();
    writeBatch(log);
    if (log.buffer.size() == before) break;  // the file takes nothing now
  }
  if (log.buffer.size() < kMaxBufferedLines) log.buffer.push_back(std::move(line));
}

void LogEvent(const QObject *sender, std::string_view handler) {
  try {
    if (sender)
      LogLine("== EVENT: " + QStringToAnsi(sender->objectName()) + " " + std::string(handler));
    else
      LogLine("== EVENT: NoSender " + std::string(handler));
  } catch (...) {
  }
}

void LogTrace(std::string_view text) { LogLine("==== Trace " + std::string(text)); }

void LogLogin(std::string_view text) { LogLine("==== Login: " + std::string(text)); }

void LoggerFinalization() {
  // The worker threads have stopped by now: write what they and the shut-down
  // left behind, so the record of the end of the run is not lost.
  LogLineFlush({}, true);
  TLogger &log = logger();
  std::lock_guard lock(log.mutex);
  log.loggingOn = false;
  log.bufferExists = false;
  log.buffer.clear();
}

std::string LogFileName() {
  std::lock_guard lock(logger().mutex);
  resolveLogFolder();
  return fileNameOfDay();
}

namespace runlog {

void Reset() {
  TLogger &log = logger();
  std::lock_guard lock(log.mutex);
  log.loggingOn = true;
  log.writing = false;
  log.bufferExists = true;
  log.buffer.clear();
  log.countdown = 0;
}

bool LoggingOn() {
  std::lock_guard lock(logger().mutex);
  return logger().loggingOn;
}

size_t BufferedLineCount() {
  std::lock_guard lock(logger().mutex);
  return logger().buffer.size();
}

int WriteCountdown() {
  std::lock_guard lock(logger().mutex);
  return logger().countdown;
}

std::string BufferedText() {
  std::lock_guard lock(logger().mutex);
  std::string text;
  for (const std::string &line : logger().buffer) text += line + "\r\n";
  return text;
}

}  // namespace runlog
