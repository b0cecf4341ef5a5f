#include "core/text/file_routines.h"

#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <QDateTime>
#include <QThread>
#include <cctype>
#include <cstdio>

#include "core/text/run_log.h"
#include "core/text/screen_cursor.h"
#include "core/text/system_utils.h"
#include "platform/ansi_text.h"
#include "platform/app_locale.h"
#include "platform/string_list.h"

namespace {

// How long FileSizeRetry gives a writer to finish before it reads again.
constexpr unsigned long kSizeRetryMs = 100;

int hourglassDepth = 0;

size_t nameStart(const std::string &path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? 0 : slash + 1;
}

bool fileExists(const std::string &fileName) {
  struct stat info {};
  return !fileName.empty() && ::stat(fileName.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

// A date in the locale's short date format: d, dd, m, mm, mmm, mmmm, yy and yyyy
// are replaced, everything else is copied.
std::string formatShortDate(const QDate &date) {
  const TAppLocale &locale = AppLocale();
  const std::string &format = locale.ShortDateFormat;
  std::string out;
  char number[8];
  for (size_t i = 0; i < format.size();) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(format[i])));
    size_t run = 1;
    while (i + run < format.size() &&
           std::tolower(static_cast<unsigned char>(format[i + run])) == c)
      ++run;
    if (c == 'd') {
      std::snprintf(number, sizeof number, run >= 2 ? "%02d" : "%d", date.day());
      out += number;
    } else if (c == 'm') {
      const size_t month = static_cast<size_t>(date.month() - 1);
      if (run >= 4)
        out += locale.LongMonthNames[month];
      else if (run == 3)
        out += locale.ShortMonthNames[month];
      else {
        std::snprintf(number, sizeof number, run == 2 ? "%02d" : "%d", date.month());
        out += number;
      }
    } else if (c == 'y') {
      std::snprintf(number, sizeof number, run <= 2 ? "%02d" : "%04d",
                    run <= 2 ? date.year() % 100 : date.year());
      out += number;
    } else {
      out.append(format, i, run);
    }
    i += run;
  }
  return out;
}

}  // namespace

// ---- Files ----

std::string FileDefaultPath(const std::string &fileName, const std::string &defaultFolder) {
  if (fileName.find_first_of("/\\") != std::string::npos) return fileName;
  return defaultFolder + fileName;
}

std::string FileChangeExt(const std::string &fileName, std::string_view newExt) {
  // Only the name's own extension changes: a folder that happens to hold the same
  // text (say "Backup.clr files/") must keep its name, or the file moves.
  const size_t start = nameStart(fileName);
  const size_t dot = fileName.rfind('.');
  if (dot == std::string::npos || dot < start) return fileName;
  return fileName.substr(0, dot) + std::string(newExt);
}

std::string FileDateText(const std::string &fileName) {
  struct stat info {};
  if (!fileExists(fileName) || ::stat(fileName.c_str(), &info) != 0) return {};
  const QDateTime modified = QDateTime::fromSecsSinceEpoch(info.st_mtime);
  return formatShortDate(modified.date()) + " " +
         modified.time().toString("hh:mm:ss").toStdString();
}

int64_t FileSizeOf(const std::string &fileName) {
  if (!fileExists(fileName)) return -1;
  return UtilFileSize(fileName);
}

int64_t FileSizeRetry(const std::string &fileName) {
  const int64_t size = FileSizeOf(fileName);
  if (size > 0) return size;
  LogLineFlush("Filesize ZERO for " + fileName);
  if (!fileExists(fileName)) return size;
  QThread::msleep(kSizeRetryMs);
  UtilProcessMessages(true);
  const int64_t again = FileSizeOf(fileName);
  if (again <= 0) LogLine("Filesize STILL ZERO after delay for " + fileName);
  return again;
}

bool FileExistsNonEmpty(const std::string &fileName) {
  // An empty file is only reported: it may be one another process is about to
  // fill, and the caller decides what to do with it.
  if (!fileExists(fileName)) return false;
  return FileSizeRetry(fileName) != 0;
}

void FileDeleteIfExists(const std::string &fileName) {
  if (fileExists(fileName)) ::unlink(fileName.c_str());
}

void FileDelete(const std::string &fileName) {
  if (!fileName.empty()) ::unlink(fileName.c_str());
}

// ---- The nested hourglass ----

int WaitCursorPush() {
  const int before = MainScreenCursor(crHourGlass);
  ++hourglassDepth;
  return before;
}

int WaitCursorPop() {
  if (hourglassDepth > 0) --hourglassDepth;
  return MainScreenCursor(hourglassDepth > 0 ? crHourGlass : crDefault);
}

void EndWaitCursor() {
  hourglassDepth = 0;
  MainScreenCursor(crDefault);
  MainResetCursor();
}

int WaitCursorSet(int cursor) {
  if (MainScreenCursor(-1) != crHourGlass) MainScreenCursor(cursor);
  return cursor;
}

int WaitCursorDepth() { return hourglassDepth; }

// ---- Display ----

std::string WindowsVersion() {
  struct utsname name {};
  if (::uname(&name) != 0) return "0.0";
  int major = 0, minor = 0;
  std::sscanf(name.release, "%d.%d", &major, &minor);
  return std::to_string(major) + "." + std::to_string(minor);
}
